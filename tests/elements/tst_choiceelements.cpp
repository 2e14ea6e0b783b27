// The two choice elements: the radio group (ButtonGroup) and the combo box.

#include "buttongroup.h"
#include "checkbox.h"
#include "combobox.h"
#include "elementfixture.h"
#include "eventfilters.h"
#include "registermodel.h"
#include "widgets.h"

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

// A Qt Test class: QTest runs each private slot in declaration order, calls init before and
// cleanup after every one, and feeds each slot from the _data slot of the same name, one call per
// row.
class TestChoiceElements : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole run, so the fixture built here is shared by every test and must be
    // reset between them.
    void initTestCase();
    void init();
    void cleanup();

    // Shared literal rules
    void integerLiterals_data();
    void integerLiterals();
    void defineValueTexts_data();
    void defineValueTexts();

    // Both kinds: an index by rule, and the values a bit field cannot hold
    void indexTextsByRule_data();
    void indexTextsByRule();
    // Checks which entry values a bit field of a given width cannot hold, for both element kinds.
    void valuesBeyondField();

    // Radio group: buttons, values and labels
    void buttonsJoinInOrderOfAddition();
    void groupFindsButtons_data();
    void groupFindsButtons();
    void unknownLabelAddsNothing();
    void groupFollowsAReference();
    void groupValues();
    void groupWithoutValuesReportsTheIndex();
    void groupSetValueRunsTheProgramsChange();
    void groupLoadValue_data();
    void groupLoadValue();
    void groupResetToDefault_data();
    void groupResetToDefault();
    // Checks that returning to the stored value replays the stored button's locks after a program
    // change.
    void groupReappliesItsStoredValue();

    // Radio group: actions and locks
    void switchingButtonsRunsBothButtonsActions();
    void sameButtonReportedAgain();
    void disabledGroupOnlyRefreshesFormulas();
    void groupSendLocksOfOneButton();
    void lockedGroupRemembersEnableRequests();
    void groupInitializeAndToolTips();
    void groupSetByDefineKeepsTheValue();
    // Checks that a group deleted by a slot of its own action signal stops acting at once.
    void groupDeletedInItsOwnAction();

    // Combo box: items and values
    void comboStartsFocusedAndWheelGuarded();
    void hiddenItemsAreNotAppended();
    void comboFindsItems_data();
    void comboFindsItems();
    void comboValues();
    void comboLoadValue_data();
    void comboLoadValue();
    void comboResetToDefault_data();
    void comboResetToDefault();
    void comboReappliesItsStoredValue();
    void duplicateWarnings_data();
    void duplicateWarnings();

    // Combo box: enumerated values of an SVD field
    void enumeratedValuesFillPlaceholders();
    void hiddenEnumeratedValues();

    // Combo box: module listing
    void moduleListing();
    void moduleListingFromAnotherList();
    void registerDefaultListsTheModule();
    void referencedListingWithNothingListedChangesNothing();

    // Combo box: actions and locks
    void choosingAnItemRunsBothItemsActions();
    void emptiedListIsIgnored();
    void disabledComboOnlyRefreshesFormulas();
    void comboUserChangeIsRecorded();
    void comboLocks();
    void lockedComboStaysDisabled();
    void branchReachesBothByName();

private:
    // Builds a radio group of count buttons whose labels and values come from the lists as far as
    // they reach; missing entries stay empty.
    ButtonGroup *group(int count, const QStringList &labels = {}, const QStringList &values = {});
    // Builds a combo box with one item per text; items past the end of values take their own index
    // as value.
    ComboBox *combo(const QStringList &texts, const QStringList &values = {});

    // Built once in initTestCase and reset in init, so reports, console text, the recorder and the
    // modified flag start empty in each test.
    std::unique_ptr<ElementFixture> fx;
    // Parent of every element and widget a test creates; the pointers that group and combo return
    // are valid only until cleanup destroys it.
    std::unique_ptr<QWidget> top;
};

void TestChoiceElements::initTestCase()
{
    fx = std::make_unique<ElementFixture>();
}

void TestChoiceElements::init()
{
    // Clears what the previous test left in the shared fixture, so checks such as fx->reported or
    // fx->transcript see only this test's messages.
    fx->reset();
    // A fresh parent per test, so elements from one test never meet the next.
    top = std::make_unique<QWidget>();
}

void TestChoiceElements::cleanup()
{
    // Deleting the parent also deletes every child element, including panel-registered ones,
    // before the next test builds its own.
    top.reset();
}

// A group named G of count radio buttons in the top widget; buttons are
// labelled and valued as far as the lists go.
ButtonGroup *TestChoiceElements::group(int count, const QStringList &labels, const QStringList &values)
{
    // The name G is what reports, recorded lines and button object names are built from, e.g.
    // "Set(G, 2)" or "GSlow".
    auto *result = new ButtonGroup(QStringLiteral("G"), top.get());
    // Ties the group to the fixture's panel, whose reports, registered elements and defines the
    // tests inspect.
    result->setHost(&fx->panel);
    // The header shows up in each tool tip as "Header: cfg.h".
    result->setElementProperty("header", QStringLiteral("cfg.h"));
    for (int i = 0; i < count; ++i) {
        // Button i shows "Text<i>", which stands in as the label of a button added without one
        // (button 1 of a group reads "Text1").
        auto *button = new QRadioButton(QStringLiteral("Text%1").arg(i), top.get());
        // Stacks the buttons 30 pixels apart so that shown buttons do not overlap when they are
        // clicked.
        button->move(0, 30 * i);
        // QStringList::value returns an empty string past the end, so a short list leaves later
        // buttons without label or value.
        result->addRadioButton(button, labels.value(i), values.value(i));
    }
    return result;
}

ComboBox *TestChoiceElements::combo(const QStringList &texts, const QStringList &values)
{
    // The name C is the one quoted in the combo box's reports, e.g. "Trying to set \"C\" to
    // invalid value".
    auto *box = new ComboBox(QStringLiteral("C"), top.get());
    box->setHost(&fx->panel);
    box->setElementProperty("header", QStringLiteral("cfg.h"));
    for (int i = 0; i < texts.size(); ++i)
        box->appendItem(texts.at(i), values.value(i, QString::number(i)));
    return box;
}

// ---------------------------------------------------------------------------
// Both kinds

// An index applied by a rule: a define value in any integer notation, a
// script's as a decimal number. A text that is no such number is an invalid
// value, an index the element does not have one out of range; both leave the
// element at its first entry.
void TestChoiceElements::indexTextsByRule_data()
{
    QTest::addColumn<bool>("define");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("index");

    // Kept as int so the rows and the QCOMPARE below compare plain numbers instead of enum values.
    const int applied = ApplyResult::Applied;
    const int invalid = ApplyResult::InvalidValue;
    const int outside = ApplyResult::IndexOutOfRange;
    // The user rule tolerates the leading blank: " 2" is read as 2, the last of three entries.
    QTest::newRow("user, the last") << false << " 2" << applied << 2;
    QTest::newRow("user, text") << false << "abc" << invalid << 0;
    // The user rule reads decimals only, so a hex text counts as no number at all rather than as
    // index 1.
    QTest::newRow("user, hex") << false << "0x1" << invalid << 0;
    QTest::newRow("user, fraction") << false << "1.5" << invalid << 0;
    QTest::newRow("user, empty") << false << "" << invalid << 0;
    // "-1" is a number, so it is out of range rather than invalid.
    QTest::newRow("user, negative") << false << "-1" << outside << 0;
    QTest::newRow("user, too high") << false << "3" << outside << 0;
    // 2^32 does not fit an int and is treated as no number, not as an index out of range.
    QTest::newRow("user, beyond int") << false << "4294967296" << invalid << 0;
    // The define rule accepts hex and binary notation, unlike the user rule in the rows above.
    QTest::newRow("define, hex") << true << "0x2" << applied << 2;
    QTest::newRow("define, binary") << true << "0b1" << applied << 1;
    QTest::newRow("define, text") << true << "abc" << invalid << 0;
    QTest::newRow("define, too high") << true << "3" << outside << 0;
}

void TestChoiceElements::indexTextsByRule()
{
    QFETCH(bool, define);
    QFETCH(QString, text);
    QFETCH(int, outcome);
    QFETCH(int, index);

    // Both elements get three entries, so the highest valid index reported for an out-of-range
    // text is 2.
    ComboBox *box = combo({"Off", "Low", "High"});
    ButtonGroup *g = group(3, {"Slow", "Medium", "Fast"});
    box->initialize();
    g->initialize();
    // Resetting both to their first entry is what lets every failing row expect index 0
    // afterwards.
    box->resetToDefault();
    g->resetToDefault();
    const ApplyRule rule = define ? ApplyRule::Define : ApplyRule::User;
    // The same text goes through the shared SettableElement interface of each element, so both
    // kinds must agree on every row.
    for (SettableElement *element : {interfaceCast<SettableElement>(box), interfaceCast<SettableElement>(g)}) {
        bool changed = false;
        // The callback may run only when the text was applied; a refused text must not signal a
        // change.
        const ApplyResult result = element->applyText(text, rule, [&changed] { changed = true; });
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(changed, outcome == ApplyResult::Applied);
        // For an index out of range the result also names the highest valid index, count minus
        // one.
        if (outcome == ApplyResult::IndexOutOfRange)
            QCOMPARE(result.last, 2);
    }
    QCOMPARE(box->currentIndex(), index);
    QCOMPARE(g->checkedId(), index);
}

// The item and button values that a register field of the width cannot
// hold, which the panel reader names as mistakes.
void TestChoiceElements::valuesBeyondField()
{
    ComboBox *box = combo({"a", "b", "c", "d"}, {"0", "3", "7", "-1"});
    // Width 2 holds 0 to 3, so 7 and the negative -1 are named, in item order and with their
    // labels.
    QCOMPARE(box->valuesBeyondField(2), (QStringList{"Item value 7 of \"c\"", "Item value -1 of \"d\""}));
    // Width 3 holds 0 to 7, so only the negative value is left.
    QCOMPARE(box->valuesBeyondField(3), QStringList{"Item value -1 of \"d\""});
    ButtonGroup *g = group(3, {"Slow", "Medium", "Fast"}, {"0x10", "1", "2"});
    // Values are read as numbers first, so "0x10" is named as 16; width 1 holds only 0 and 1,
    // which also rules out 2.
    QCOMPARE(g->valuesBeyondField(1), (QStringList{"Button value 16 of \"Slow\"", "Button value 2 of \"Fast\""}));
    QCOMPARE(g->valuesBeyondField(5), QStringList());
    // At width 32 nothing is named, just as at width 5 for values up to 16.
    QCOMPARE(g->valuesBeyondField(32), QStringList());
}

// ---------------------------------------------------------------------------
// Shared literal rules

void TestChoiceElements::integerLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<int>("indexOfThree"); // indexFromLiteral(text, 3)

    QTest::newRow("decimal") << "2" << "2" << 2;
    // "0x10" becomes "16", yet 16 is not an index among three entries, so indexFromLiteral gives
    // -1.
    QTest::newRow("hex") << "0x10" << "16" << -1;
    // The C form, with parentheses and an unsigned suffix, is read like a plain hex literal.
    QTest::newRow("hex in C form") << "(0x2u)" << "2" << 2;
    QTest::newRow("negative") << "-1" << "-1" << -1;
    QTest::newRow("at the count") << "3" << "3" << -1;
    // A literal wider than 64 bits yields an empty text instead of a wrapped number.
    QTest::newRow("beyond 64 bits") << "0x1FFFFFFFFFFFFFFFF" << "" << -1;
    // The largest unsigned 64-bit value still comes back whole in decimal.
    QTest::newRow("large decimal") << "18446744073709551615" << "18446744073709551615" << -1;
    QTest::newRow("fraction") << "1.5" << "" << -1;
    // integerLiteralText rejects binary, although the define rule of applyText accepts "0b1".
    QTest::newRow("binary") << "0b1" << "" << -1;
    QTest::newRow("text") << "one" << "" << -1;
    QTest::newRow("empty") << "" << "" << -1;
}

void TestChoiceElements::integerLiterals()
{
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    QFETCH(int, indexOfThree);
    QCOMPARE(integerLiteralText(text), decimal);
    QCOMPARE(indexFromLiteral(text, 3), indexOfThree);
}

void TestChoiceElements::defineValueTexts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<QString>("define");

    // An lsb of -1 leaves the value unshifted.
    QTest::newRow("whole define") << "5" << -1 << "5";
    // 3 shifted left by 4 bits: 3 × 16 = 48.
    QTest::newRow("shifted") << "3" << 4 << "48";
    // 1 << 32 = 4294967296, so the shift is done in 64 bits and does not wrap at 32.
    QTest::newRow("past bit 31") << "1" << 32 << "4294967296";
    // 4294967295 << 31 = 2^63 − 2^31 = 9223372034707292160, still inside 64 bits.
    QTest::newRow("a 32-bit value at bit 31") << "4294967295" << 31 << "9223372034707292160";
    // A shift of 64 bits or more gives 0 rather than an undefined result.
    QTest::newRow("beyond 64 bits of shift") << "1" << 64 << "0";
    // -1 is taken as 0xFFFFFFFF before shifting: 4294967295 × 16 = 68719476720.
    QTest::newRow("negative as its 32-bit pattern") << "-1" << 4 << "68719476720";
    // A value that is no number yields "0", also for an empty value in the next row.
    QTest::newRow("no number") << "x" << -1 << "0";
    QTest::newRow("empty") << "" << 2 << "0";
}

void TestChoiceElements::defineValueTexts()
{
    QFETCH(QString, value);
    QFETCH(int, lsb);
    QFETCH(QString, define);
    QCOMPARE(defineValueText(value, lsb), define);
}

// ---------------------------------------------------------------------------
// Radio group: buttons, values and labels

void TestChoiceElements::buttonsJoinInOrderOfAddition()
{
    // Button 1 has neither label nor value, which the checks below use for the fallbacks.
    ButtonGroup *g = group(3, {"Slow", "", "Fast"}, {"0x10", "", "7"});
    QCOMPARE(g->buttons().size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(g->id(g->buttons().at(i)), i);
    // The value is kept as written in the userData property, hex included.
    QCOMPARE(g->button(0)->property("userData").toString(), QStringLiteral("0x10"));
    // A button without a value takes its id as value.
    QCOMPARE(g->button(1)->property("userData").toString(), QStringLiteral("1"));
    // Object names join the group name and the label; an unlabelled button gets the group name
    // alone.
    QCOMPARE(g->button(0)->objectName(), QStringLiteral("GSlow"));
    QCOMPARE(g->button(1)->objectName(), QStringLiteral("G"));
    QCOMPARE(g->buttonForLabel(QStringLiteral("Fast")), g->button(2));

    // buttonValue reports the decimal form, so "0x10" reads "16".
    QCOMPARE(g->buttonValue(0), QStringLiteral("16"));
    QCOMPARE(g->buttonValue(1), QStringLiteral("1"));
    // Ids past either end give an empty text rather than failing.
    QCOMPARE(g->buttonValue(3), QString());
    QCOMPARE(g->buttonValue(-1), QString());
    QCOMPARE(g->buttonLabel(0), QStringLiteral("Slow"));
    // buttonLabel falls back to the button's text when no label was given.
    QCOMPARE(g->buttonLabel(1), QStringLiteral("Text1")); // no label: the text
    QCOMPARE(g->buttonLabel(3), QString());
}

void TestChoiceElements::groupFindsButtons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keyword");
    QTest::addColumn<int>("index");

    // Buttons: Slow = 0x10, (Text1) = 1, Fast = abc
    QTest::newRow("hex value by its number") << "16" << 0 << 0;
    QTest::newRow("hex value as written") << "0x10" << 0 << 0;
    QTest::newRow("hex value in C form") << "(0x10u)" << 0 << 0;
    // Button 1's empty value became its id, so "1" finds it.
    QTest::newRow("default value is the id") << "1" << 0 << 1;
    // A value that is no number is matched as text.
    QTest::newRow("text value") << "abc" << 0 << 2;
    QTest::newRow("unknown value") << "5" << 0 << -1;
    QTest::newRow("label") << "Fast" << 1 << 2;
    QTest::newRow("button text without label") << "Text1" << 1 << 1;
    QTest::newRow("unknown label") << "Medium" << 1 << -1;
    // Index lookups accept decimal and hex but nothing outside 0 to 2.
    QTest::newRow("index") << "1" << 2 << 1;
    QTest::newRow("hex index") << "0x2" << 2 << 2;
    QTest::newRow("index at the count") << "3" << 2 << -1;
    QTest::newRow("negative index") << "-1" << 2 << -1;
    QTest::newRow("index no number") << "one" << 2 << -1;
    // Keyword 3 is neither value, label nor index and finds nothing.
    QTest::newRow("other keyword") << "1" << 3 << -1;
}

void TestChoiceElements::groupFindsButtons()
{
    QFETCH(QString, text);
    QFETCH(int, keyword);
    QFETCH(int, index);

    ButtonGroup *g = group(3, {"Slow", "", "Fast"}, {"0x10", "", "abc"});
    // The int column is cast back to ElementKeyword for the lookup.
    QCOMPARE(g->indexFromText(text, ElementKeyword(keyword)), index);
    if (keyword == KeywordValue)
        QCOMPARE(g->indexOfUserData(text) >= 0, index >= 0 && text != QLatin1String("(0x10u)"));
}

void TestChoiceElements::unknownLabelAddsNothing()
{
    ButtonGroup *g = group(2, {"A", "B"});
    // Looking up an unknown label, directly or through indexFromText, must leave the group's
    // labels as they were.
    QCOMPARE(g->indexOfLabel(QStringLiteral("Z")), -1);
    QCOMPARE(g->indexFromText(QStringLiteral("Z"), KeywordLabel), -1);
    // An empty label finds no labelled button, also after the lookups above.
    QCOMPARE(g->indexOfLabel(QString()), -1);
    // The existing labels still resolve afterwards.
    QCOMPARE(g->indexOfLabel(QStringLiteral("B")), 1);
}

void TestChoiceElements::groupFollowsAReference()
{
    ButtonGroup *g = group(3, {"Off", "On", "Auto"}, {"0", "1", "2"});
    // A second element the group can refer to by name once it is registered with the panel.
    auto *other = new ComboBox(QStringLiteral("OTHER"), top.get());
    other->setHost(&fx->panel);
    // Being the only item, it is current, so OTHER's value is "1", its label "Auto" and its index
    // 0.
    other->appendItem(QStringLiteral("Auto"), QStringLiteral("1"));
    fx->panel.registerElement(QStringLiteral("OTHER"), other);

    // A bare element name copies that element's value "1", which selects button 1.
    g->setValue(QStringLiteral("OTHER"), KeywordValue);
    QCOMPARE(g->checkedId(), 1);
    // OTHER.label gives "Auto", which the label keyword finds at button 2.
    g->setValue(QStringLiteral("OTHER.label"), KeywordLabel);
    QCOMPARE(g->checkedId(), 2);
    // OTHER.index gives 0, selecting button 0.
    g->setValue(QStringLiteral("OTHER.index"), KeywordIndex);
    QCOMPARE(g->checkedId(), 0);
}

void TestChoiceElements::groupValues()
{
    ButtonGroup *g = group(3, {"Slow", "", "Fast"}, {"3", "", "-1"});
    // With no button checked, value and label are empty and the index is "-1".
    QCOMPARE(g->value(KeywordValue, 0), QString());
    QCOMPARE(g->value(KeywordLabel, 0), QString());
    QCOMPARE(g->value(KeywordIndex, 0), QStringLiteral("-1"));
    QCOMPARE(g->value(KeywordTypeInfo, 0), QStringLiteral("ButtonGroup"));

    g->button(0)->setChecked(true);
    // With lsb 4 the define value of button 0 is 3 << 4 = 48.
    g->setElementProperty("lsb", 4);
    QCOMPARE(g->value(KeywordValue, 0), QStringLiteral("3"));
    QCOMPARE(g->value(KeywordLabel, 0), QStringLiteral("Slow"));
    QCOMPARE(g->value(KeywordIndex, 0), QStringLiteral("0"));
    QCOMPARE(g->value(KeywordDefineValue, 0), QStringLiteral("48"));
    g->button(1)->setChecked(true);
    // Button 1 has no label, so its text "Text1" is returned.
    QCOMPARE(g->value(KeywordLabel, 0), QStringLiteral("Text1"));

    // The interval keyword is not supported here: an empty text and a report.
    QCOMPARE(g->value(KeywordInterval, 0), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type")));
    QVERIFY(g->acceptsBitRange(31, 0));
    // The group accepts any bit range, even the unset pair -1, -1.
    QVERIFY(g->acceptsBitRange(-1, -1));
}

void TestChoiceElements::groupWithoutValuesReportsTheIndex()
{
    // No values at all, so every button's value is its id.
    ButtonGroup *g = group(3);
    g->initialize();
    // The window must be shown and active for setFocus to give the button real focus, which
    // decides whether a click is recorded.
    QVERIFY(showAndActivate(top.get()));
    QString recorded;
    // Sends the recorder's output into the local string so the recorded lines can be compared.
    fx->shell.recorder.stream().setString(&recorded);
    fx->shell.console.clear();

    g->button(2)->setFocus();
    // A click on the focused button counts as the user's choice: it is recorded, echoed to the
    // console and stored.
    g->button(2)->click();
    QCOMPARE(g->value(KeywordValue, 0), QStringLiteral("2"));
    QCOMPARE(recorded, QStringLiteral("Set(G, 2)\n"));
    QVERIFY(fx->consoleText().contains(QStringLiteral("Set(G, 2)")));
    QCOMPARE(g->storedValueText(), QStringLiteral("2"));

    // Without the focus (a script, a setDef) nothing is recorded.
    recorded.clear();
    auto *other = new QLineEdit(top.get());
    // Moving the focus away makes the next click count as a program change, which is not recorded.
    other->setFocus();
    g->button(0)->click();
    QCOMPARE(recorded, QString());
}

void TestChoiceElements::groupSetValueRunsTheProgramsChange()
{
    ButtonGroup *g = group(2, {}, {"5", "6"});
    // The data property maps a button's id, as text, to its list of actions; here button 1 gets
    // one selected_setDef.
    g->setElementProperty("data", QVariantMap{{"1", QVariantList{"selected_setDef", "", "X=1"}}});
    g->initialize();
    SignalLog log(g);
    // Setting by value "6" selects button 1 and runs its selected action as a program change,
    // without changedByUser.
    g->setValue(QStringLiteral("6"), KeywordValue);
    QCOMPARE(log.actions(), QStringList{"selected_setDef(X=1)"});
    QVERIFY(log.entries.contains(QStringLiteral("updateMathLabels()")));
    QVERIFY(!log.entries.contains(QStringLiteral("changedByUser()")));
    QVERIFY(fx->shell.modified);
    // The program's change does not become the stored value.
    QCOMPARE(g->storedValueText(), QStringLiteral("5"));

    log.clear();
    // "7" matches no value: no signal at all, button 1 stays checked and a report names the text.
    g->setValue(QStringLiteral("7"), KeywordValue);
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(g->checkedId(), 1);
    QVERIFY(fx->reported(QStringLiteral("Trying to set \"G\" to invalid value \"7\"")));
}

void TestChoiceElements::groupLoadValue_data()
{
    QTest::addColumn<QString>("text");
    // An expected -1 means the load is refused and the loaded button 1 must remain.
    QTest::addColumn<int>("checked"); // -1: reported, button 1 stays checked

    // Buttons: 0x10, 5, 9
    QTest::newRow("value") << "5" << 1;
    QTest::newRow("hex value by its number") << "16" << 0;
    // "2" is no button's value, so it is taken as an index: button 2, stored as its value "9".
    QTest::newRow("index when no value matches") << "2" << 2;
    // As an index, 3 is past the last button of three and is refused.
    QTest::newRow("index at the count") << "3" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("no number") << "fast" << -1;
}

void TestChoiceElements::groupLoadValue()
{
    QFETCH(QString, text);
    QFETCH(int, checked);

    ButtonGroup *g = group(3, {}, {"0x10", "5", "9"});
    // Buttons 0 and 2 have actions, so a load landing on either would show in the log if loads ran
    // actions.
    g->setElementProperty("data", QVariantMap{{"0", QVariantList{"selected_setDef", "", "X=1"}},
                                              {"2", QVariantList{"selected_setDef", "", "Y=1"}}});
    g->initialize();
    // Starts every row from button 1, value "5", both checked and stored.
    g->loadValue(QStringLiteral("5"));
    SignalLog log(g);
    g->loadValue(text);
    QVERIFY(log.entries.isEmpty()); // a load runs no actions
    if (checked < 0) {
        QCOMPARE(g->checkedId(), 1);
        QCOMPARE(g->storedValueText(), QStringLiteral("5"));
        QVERIFY(fx->reported(QStringLiteral("Trying to load \"G\" with invalid value \"%1\"").arg(text)));
    } else {
        QCOMPARE(g->checkedId(), checked);
        // A successful load stores the button's value in decimal, e.g. "16" for "0x10".
        QCOMPARE(g->storedValueText(), g->buttonValue(checked));
        // An accepted load reports nothing.
        QVERIFY(fx->transcript().isEmpty());
    }
}

void TestChoiceElements::groupResetToDefault_data()
{
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<int>("checked"); // button 1 is checked before
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("error");

    // Buttons: Slow = 0x10, Medium = 1, Fast = 2
    QTest::newRow("empty") << "" << 0 << "16" << false;
    QTest::newRow("value") << "2" << 2 << "2" << false;
    // The value= prefix reads the hex text as a number and finds the button written "0x10".
    QTest::newRow("value prefix, hex") << "value=0x10" << 0 << "16" << false;
    // The label Fast selects button 2, stored as its value "2".
    QTest::newRow("label") << "label=Fast" << 2 << "2" << false;
    QTest::newRow("index") << "index=0" << 0 << "16" << false;
    // Refused: the group keeps its button, also as the value a project saves.
    QTest::newRow("index beyond the group") << "index=7" << 1 << "1" << true;
    QTest::newRow("unknown label") << "label=Turbo" << 1 << "1" << true;
}

void TestChoiceElements::groupResetToDefault()
{
    QFETCH(QString, defaultText);
    QFETCH(int, checked);
    QFETCH(QString, stored);
    QFETCH(bool, error);

    ButtonGroup *g = group(3, {"Slow", "Medium", "Fast"}, {"0x10", "1", "2"});
    g->setElementProperty("data", QVariantMap{{"2", QVariantList{"selected_setDef", "", "X=1"}},
                                              {"0", QVariantList{"selected_setDef", "", "Y=1"}}});
    g->initialize();
    // Button 1 is checked and stored before each reset, the state a refused default must leave.
    g->loadValue(QStringLiteral("1"));
    g->setElementProperty("my_default", defaultText);
    SignalLog log(g);
    g->resetToDefault();
    // A reset never runs actions, though buttons 0 and 2 have some.
    QVERIFY(log.actions().isEmpty()); // a reset runs no actions
    QCOMPARE(g->checkedId(), checked);
    QCOMPARE(g->storedValueText(), stored);
    // The report quotes the default without its keyword prefix, e.g. "7" for "index=7", so the
    // keyword is stripped here as well.
    QString shown = defaultText;
    stripKeyword(shown, keywordIndexOf(shown));
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"G\" to invalid value \"%1\"").arg(shown)), error);

    // After an invalid default there is nothing to show again.
    log.clear();
    // Reapplying after the reset must keep the same button, accepted default or not.
    g->reapplyStoredValue();
    QCOMPARE(g->checkedId(), checked);
}

void TestChoiceElements::groupReappliesItsStoredValue()
{
    ButtonGroup *g = group(3);
    g->setElementProperty("locks", QVariantMap{{"1", QStringList{"L=1"}}});
    g->initialize();
    // Loading button 1 stores it; the setValue below then moves to button 2 without storing.
    g->loadValue(QStringLiteral("1"));
    g->setValue(QStringLiteral("2"), KeywordValue);
    SignalLog log(g);
    g->reapplyStoredValue();
    // Reapplying returns to the stored button 1.
    QCOMPARE(g->checkedId(), 1);
    // The change path runs, then the stored button's locks are sent once more.
    QCOMPARE(log.actions(), QStringList({"sendLock(L=1)", "sendLock(L=1)"}));
    QCOMPARE(log.entries.last(), QStringLiteral("sendLock(L=1)"));
}

// ---------------------------------------------------------------------------
// Radio group: actions and locks

void TestChoiceElements::switchingButtonsRunsBothButtonsActions()
{
    // Two labelled buttons with actions for both selection and deselection, plus locks and default
    // defines.
    ButtonGroup *g = group(2, {"A", "B"});
    g->setElementProperty(
        "data", QVariantMap{
                    {"0", QVariantList{"selected_setDef", "", "A=on", "unselected_setDef", "", "A=off",
                                       "unselected_sendUSB", "", "0A", "rA", "", "unselected_runScript", "", "s"}},
                    {"1", QVariantList{"selected_sendUSB", "", "0B", "rB", "", "selected_setDef", "0", "never",
                                       "unselected_setDef", "", "B=off", "selected_setDef", "", "B=on"}}});
    // Each button's locks are sent when it becomes selected and unlocked when it stops being
    // selected.
    g->setElementProperty("locks", QVariantMap{{"0", QStringList{"LA=1", "LA2=1"}}, {"1", QStringList{"LB=1"}}});
    // The default_setdef entries are sent after every change, in their listed order.
    g->setElementProperty("default_setdef", QStringList{"D=1", "E=2"});
    // Loading button 0 before initialize makes it the checked and stored button the click moves
    // away from.
    g->loadValue(QStringLiteral("0"));
    g->initialize();
    SignalLog log(g);

    g->button(1)->click();
    // The group reports the unchecked old button too; only the new one counts.
    QCOMPARE(log.actions(), QStringList({"selected_sendUSB(0B)", "selected_recData(rB)", "selected_setDef(B=on)",
                                         "unselected_setDef(A=off)", "unselected_sendUSB(0A)",
                                         "selected_recData(rA)", "sendUnlock(LA=1)", "sendUnlock(LA2=1)",
                                         "sendLock(LB=1)", "selected_setDef(D=1)", "selected_setDef(E=2)"}));
    // One change refreshes formulas once, although the group reports both the old and the new
    // button.
    QCOMPARE(log.entries.count(QStringLiteral("updateMathLabels()")), 1);
    // A user's click is stored: button 1, whose value is its id.
    QCOMPARE(g->storedValueText(), QStringLiteral("1"));

    // And back.
    log.clear();
    g->button(0)->click();
    // Going back runs A's selected actions and B's unselected ones; B has no deselection sendUSB,
    // so none appears.
    QCOMPARE(log.actions(), QStringList({"selected_setDef(A=on)", "unselected_setDef(B=off)", "sendUnlock(LB=1)",
                                         "sendLock(LA=1)", "sendLock(LA2=1)", "selected_setDef(D=1)",
                                         "selected_setDef(E=2)"}));
}

void TestChoiceElements::sameButtonReportedAgain()
{
    ButtonGroup *g = group(2);
    g->setElementProperty("data", QVariantMap{{"1", QVariantList{"selected_setDef", "", "on",
                                                                 "unselected_setDef", "", "off"}}});
    g->setElementProperty("locks", QVariantMap{{"1", QStringList{"L=1"}}});
    g->loadValue(QStringLiteral("1"));
    SignalLog log(g);
    // Reporting the checked button again runs both its selected and unselected actions and
    // releases, then resends, its own locks.
    g->sendData(1);
    QCOMPARE(log.actions(), QStringList({"selected_setDef(on)", "unselected_setDef(off)", "sendUnlock(L=1)",
                                         "sendLock(L=1)"}));
}

void TestChoiceElements::disabledGroupOnlyRefreshesFormulas()
{
    ButtonGroup *g = group(2);
    g->setElementProperty("data", QVariantMap{{"1", QVariantList{"selected_setDef", "", "on"}}});
    g->setElementProperty("locks", QVariantMap{{"1", QStringList{"L=1"}}});
    // Disabling the group disables each of its buttons.
    g->enable(false);
    QVERIFY(!g->button(0)->isEnabled());
    SignalLog log(g);
    g->sendData(1);
    // A disabled group refreshes formulas only: no actions and no locks.
    QCOMPARE(log.entries, QStringList{"updateMathLabels()"});

    // Indexes outside the group do the same.
    g->enable(true);
    log.clear();
    // Ids past the last button or below zero behave the same, even when enabled.
    g->sendData(2);
    g->sendData(-1);
    QCOMPARE(log.entries, QStringList({"updateMathLabels()", "updateMathLabels()"}));
}

void TestChoiceElements::groupSendLocksOfOneButton()
{
    ButtonGroup *g = group(2);
    g->setElementProperty("locks", QVariantMap{{"0", QStringList{"L0=1"}}, {"1", QStringList{"L1=1"}}});
    g->loadValue(QStringLiteral("1"));
    SignalLog log(g);

    // A null button sends nothing, not even changedByUser.
    g->sendLocks(true, nullptr);
    QVERIFY(log.entries.isEmpty());
    // Locking an unchecked button only reports the change.
    g->sendLocks(true, g->button(0)); // unchecked: nothing to lock
    QCOMPARE(log.entries, QStringList{"changedByUser()"});
    log.clear();
    g->sendLocks(true, g->button(1));
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendLock(L1=1)"}));
    log.clear();
    // Unlocking does not require the button to be checked: button 0's lock is released though
    // button 1 is checked.
    g->sendLocks(false, g->button(0));
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendUnlock(L0=1)"}));

    log.clear();
    // applyLocks locks the checked button, here button 1.
    g->applyLocks();
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendLock(L1=1)"}));
    log.clear();
    // emitSendLock passes its text straight on, without changedByUser.
    g->emitSendLock(QStringLiteral("W=2"));
    QCOMPARE(log.entries, QStringList{"sendLock(W=2)"});
}

void TestChoiceElements::lockedGroupRemembersEnableRequests()
{
    ButtonGroup *g = group(2, {}, {"0", "1"});
    g->setElementProperty("locks", QVariantMap{{"1", QStringList{"L=1"}}});
    g->initialize();
    // A lock holding value "1" checks button 1 and disables every button.
    g->addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    QCOMPARE(g->checkedId(), 1);
    QVERIFY(g->lockInForce());
    QVERIFY(!g->button(0)->isEnabled());
    QVERIFY(!g->button(1)->isEnabled());

    SignalLog log(g);
    // Enabling during a lock leaves the buttons disabled but remembers the request.
    g->enable(true);
    QVERIFY(!g->button(0)->isEnabled()); // still locked
    // Because the last request was enable(true), applyLocks still sends button 1's lock.
    g->applyLocks();                       // but the request counts
    QCOMPARE(log.actions(), QStringList{"sendLock(L=1)"});

    log.clear();
    g->enable(false);
    // After enable(false) applyLocks sends nothing.
    g->applyLocks();
    QVERIFY(log.entries.isEmpty());

    g->enable(true);
    // Removing the lock applies the remembered enable(true), so both buttons come back enabled.
    g->removeLock(QStringLiteral("A"));
    QVERIFY(!g->lockInForce());
    QVERIFY(g->button(0)->isEnabled());
    QVERIFY(g->button(1)->isEnabled());
}

void TestChoiceElements::groupInitializeAndToolTips()
{
    ButtonGroup *g = group(3, {"A", "B", "C"});
    // Button 1 checked and button 2 disabled before initialize, to see which buttons initialize
    // reports.
    g->button(1)->setChecked(true);
    g->button(2)->setEnabled(false);
    QSignalSpy toggled0(g->button(0), &QAbstractButton::toggled);
    QSignalSpy toggled1(g->button(1), &QAbstractButton::toggled);
    QSignalSpy toggled2(g->button(2), &QAbstractButton::toggled);
    // A confirmation text set before initialize; the checks below expect the same tool tip on
    // every button.
    g->setElementProperty("confirmation", QStringLiteral("Sure?"));
    fx->panel.registries().addMathLabel({QStringLiteral("G")}, nullptr);
    SignalLog log(g);
    g->initialize();
    // Only enabled, unchecked buttons report their unchecked state at start.
    QCOMPARE(toggled0.count(), 1);
    QCOMPARE(toggled1.count(), 0);
    QCOMPARE(toggled2.count(), 0);
    // initialize refreshes formulas exactly once.
    QCOMPARE(log.entries, QStringList{"updateMathLabels()"});
    for (QAbstractButton *button : g->buttons()) {
        // Every button shows the group's current value, the id 1 of the checked button, and the
        // header.
        QCOMPARE(toolTipShown(button), QStringLiteral("G = 1\nHeader: cfg.h\n"));
        // Each button gets its own input event recorder.
        QVERIFY(button->findChild<QInputEventRecorder *>());
    }
    // Initializing twice connects once.
    g->initialize();
    log.clear();
    g->button(0)->click();
    // One click gives one changedByUser after two initialize calls, so the second added no
    // connections.
    QCOMPARE(log.entries.count(QStringLiteral("changedByUser()")), 1);
    // After the click all tool tips follow the new value, even that of the disabled button.
    QCOMPARE(toolTipShown(g->button(2)), QStringLiteral("G = 0\nHeader: cfg.h\n"));
}

void TestChoiceElements::groupSetByDefineKeepsTheValue()
{
    // A -d define value, as the saved project must hold it.
    ButtonGroup *g = group(3, {}, {"5", "6", "7"});
    g->setElementProperty("data", QVariantMap{{"2", QVariantList{"selected_setDef", "", "X=1"}}});
    g->initialize();
    // Registered with the panel so that the defines can find G by name.
    fx->panel.registerElement(QStringLiteral("G"), g);
    SignalLog log(g);
    // The define text "2" is applied as an index, so it selects button 2, whose value 7 becomes
    // the stored value.
    QVERIFY(fx->panel.defines().setElementByDefine(QStringLiteral("G"), QStringLiteral("2")));
    QCOMPARE(g->checkedId(), 2);
    QCOMPARE(g->storedValueText(), QStringLiteral("7"));
    // Unlike setValue, setting by define runs the action and counts as changedByUser, once.
    QCOMPARE(log.actions(), QStringList{"selected_setDef(X=1)"});
    QCOMPARE(log.entries.count(QStringLiteral("changedByUser()")), 1);
}

void TestChoiceElements::groupDeletedInItsOwnAction()
{
    // QPointer becomes null when the group is deleted, which is what the check below relies on.
    QPointer<ButtonGroup> g = group(2);
    g->setElementProperty("data", QVariantMap{{"1", QVariantList{"selected_setDef", "", "A", "selected_setDef", "", "B"}},
                                              {"0", QVariantList{"unselected_setDef", "", "C"}}});
    g->setElementProperty("locks", QVariantMap{{"1", QStringList{"L=1"}}});
    g->initialize();
    QStringList seen;
    connect(signalsOf(g.data()), &ElementSignals::selected_setDef, this, [&](const QString &data) {
        seen << data;
        // Deleting the group inside its first selected action; the later action B, the unselected
        // C and lock L=1 must not follow.
        delete g.data();
    });
    connect(signalsOf(g.data()), &ElementSignals::unselected_setDef, this, [&](const QString &data) { seen << data; });
    connect(signalsOf(g.data()), &ElementSignals::sendLock, this, [&](const QString &data) { seen << data; });
    {
        // With the group's signals blocked, checking button 1 reaches no action; the call below
        // enters the change path exactly once.
        const QSignalBlocker blocker(g.data());
        g->button(1)->setChecked(true);
    }
    // Entered at the group's own slot, as the group reports the button.
    g->valueChanged(g->button(1));
    // The group is gone, only action A ran, and the deleted group did not mark the shell modified.
    QVERIFY(g.isNull());
    QCOMPARE(seen, QStringList{"A"});
    QVERIFY(!fx->shell.modified);
}

// ---------------------------------------------------------------------------
// Combo box: items and values

void TestChoiceElements::comboStartsFocusedAndWheelGuarded()
{
    ComboBox *box = combo({"A", "B", "C"});
    QCOMPARE(box->objectName(), QStringLiteral("C"));
    // Strong focus: the combo box takes focus by click or tab, not by wheel.
    QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
    // The wheel over a closed combo without the focus leaves its item.
    box->setCurrentIndex(1);
    // A closed combo box without focus takes no wheel event in either direction.
    QVERIFY(!wheelTaken(box));
    QVERIFY(!wheelTaken(box, -1));
    QCOMPARE(box->currentIndex(), 1);
}

void TestChoiceElements::hiddenItemsAreNotAppended()
{
    // An item whose text starts with the upper-case hide mark is skipped, together with its value.
    ComboBox *box = combo({"A", "$$$HIDE$$$3", "B", "$$$hide$$$"}, {"0", "3", "1", "2"});
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(1), QStringLiteral("B"));
    // B keeps its own value "1", so values stay paired with texts after a skipped item.
    QCOMPARE(box->itemData(1).toString(), QStringLiteral("1"));
    QCOMPARE(box->itemText(2), QStringLiteral("$$$hide$$$")); // the mark is case-sensitive

    // An empty tip sets no tool tip data on the last item.
    box->setLastItemToolTip(QString());
    QCOMPARE(box->itemData(2, Qt::ToolTipRole), QVariant());
    box->setLastItemToolTip(QStringLiteral("tip"));
    QCOMPARE(box->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("tip"));
    // A tip goes to the last item only.
    QCOMPARE(box->itemData(1, Qt::ToolTipRole), QVariant());
}

void TestChoiceElements::comboFindsItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keyword");
    QTest::addColumn<int>("index");

    // Items: One = 1, Sixteen = 0x10 (as written), Seventeen = 17, Four = 4, Last = -2
    QTest::newRow("value") << "1" << 0 << 0;
    // "16" does not match the item written "0x10", since item values are not converted; the radio
    // group does match this case.
    QTest::newRow("values compare as text") << "16" << 0 << -1;
    // "0x11" becomes "17" and so finds Seventeen.
    QTest::newRow("hex text read as its number") << "0x11" << 0 << 2;
    QTest::newRow("negative value") << "-2" << 0 << 4;
    // A text that is no literal finds no value, though it is a label.
    QTest::newRow("value no literal") << "Four" << 0 << -1;
    QTest::newRow("label") << "Four" << 1 << 3;
    QTest::newRow("label is case-sensitive") << "four" << 1 << -1;
    // Index 4 is the last of five items.
    QTest::newRow("last index") << "4" << 2 << 4;
    QTest::newRow("index at the count") << "5" << 2 << -1;
    QTest::newRow("hex index") << "0x1" << 2 << 1;
    QTest::newRow("negative index") << "-1" << 2 << -1;
    QTest::newRow("other keyword") << "1" << 3 << -1;
}

void TestChoiceElements::comboFindsItems()
{
    QFETCH(QString, text);
    QFETCH(int, keyword);
    QFETCH(int, index);

    ComboBox *box = combo({"One", "Sixteen", "Seventeen", "Four", "Last"}, {"1", "0x10", "17", "4", "-2"});
    QCOMPARE(box->indexFromText(text, ElementKeyword(keyword)), index);
    box->setCurrentIndex(1);
    // Setting starts from item 1, which a refused text must leave current.
    box->setValue(text, ElementKeyword(keyword));
    QCOMPARE(box->currentIndex(), index < 0 ? 1 : index);
    // Only a refused text is reported, quoting it as given.
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"C\" to invalid value \"%1\"").arg(text)), index < 0);
}

void TestChoiceElements::comboValues()
{
    ComboBox *box = combo({});
    QCOMPARE(box->value(KeywordValue, 0), QString());
    QCOMPARE(box->value(KeywordLabel, 0), QString());
    // An empty combo box gives empty texts and index "-1".
    QCOMPARE(box->value(KeywordIndex, 0), QStringLiteral("-1"));
    // A combo box that lists no module reports an empty module name.
    QCOMPARE(box->value(KeywordModule, 0), QString());

    box->appendItem(QStringLiteral("Off"), QStringLiteral("0"));
    box->appendItem(QStringLiteral("High"), QStringLiteral("3"));
    box->setCurrentIndex(1);
    // With lsb 2 the define value of item value 3 is 3 << 2 = 12.
    box->setElementProperty("lsb", 2);
    QCOMPARE(box->value(KeywordValue, 0), QStringLiteral("3"));
    QCOMPARE(box->value(KeywordLabel, 0), QStringLiteral("High"));
    QCOMPARE(box->value(KeywordIndex, 0), QStringLiteral("1"));
    QCOMPARE(box->value(KeywordDefineValue, 0), QStringLiteral("12"));
    QCOMPARE(box->value(KeywordTypeInfo, 0), QStringLiteral("ComboBox"));
    // Every keyword so far was supported, so nothing is reported yet.
    QVERIFY(!fx->reported(QStringLiteral("Can not return")));
    QCOMPARE(box->value(KeywordRegisterName, 0), QString());
    // The register name keyword is not supported here: an empty text and a report.
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type")));
    QVERIFY(box->acceptsBitRange(3, 0));
}

void TestChoiceElements::comboLoadValue_data()
{
    QTest::addColumn<QString>("text");
    // An expected -1 means the load is refused and item 1 stays current.
    QTest::addColumn<int>("index"); // -1: reported, item 1 stays current

    // Items: A = 10, B = 20, C = 2
    QTest::newRow("value") << "20" << 1;
    // "2" is item C's value and also index 2, so either reading gives item 2.
    QTest::newRow("value before index") << "2" << 2;
    // No item has value "0", so "0" is read as index 0.
    QTest::newRow("index") << "0" << 0;
    QTest::newRow("index at the count") << "3" << -1;
    QTest::newRow("negative index") << "-1" << -1;
    QTest::newRow("no number") << "A" << -1;
}

void TestChoiceElements::comboLoadValue()
{
    QFETCH(QString, text);
    QFETCH(int, index);

    ComboBox *box = combo({"A", "B", "C"}, {"10", "20", "2"});
    box->setElementProperty("data", QVariantMap{{"0", QVariantList{"selected_setDef", "", "X"}},
                                                {"2", QVariantList{"selected_setDef", "", "Y"}}});
    box->initialize();
    // Every row starts from item 1, current and stored as "20".
    box->loadValue(QStringLiteral("20"));
    SignalLog log(box);
    box->loadValue(text);
    QVERIFY(log.entries.isEmpty());
    if (index < 0) {
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(box->storedValueText(), QStringLiteral("20"));
        QVERIFY(fx->reported(QStringLiteral("Trying to load \"C\" with invalid value \"%1\"").arg(text)));
    } else {
        QCOMPARE(box->currentIndex(), index);
        // An accepted load stores the item's value as written.
        QCOMPARE(box->storedValueText(), box->itemData(index).toString());
    }
}

void TestChoiceElements::comboResetToDefault_data()
{
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<int>("index"); // item 1 is current before
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("error");

    // Items: Off = 0, Low = 5, High = 0x10 as 16
    QTest::newRow("empty") << "" << 0 << "0" << false;
    QTest::newRow("value") << "16" << 2 << "16" << false;
    // The value= prefix reads "0x10" as 16, which matches the item value written "16".
    QTest::newRow("hex value") << "value=0x10" << 2 << "16" << false;
    QTest::newRow("label") << "label=Off" << 0 << "0" << false;
    QTest::newRow("index") << "index=2" << 2 << "16" << false;
    // Refused: the list keeps its item, also as the value a project saves.
    QTest::newRow("index beyond the list") << "index=3" << 1 << "5" << true;
    QTest::newRow("value not in the list") << "7" << 1 << "5" << true;
}

void TestChoiceElements::comboResetToDefault()
{
    QFETCH(QString, defaultText);
    QFETCH(int, index);
    QFETCH(QString, stored);
    QFETCH(bool, error);

    ComboBox *box = combo({"Off", "Low", "High"}, {"0", "5", "16"});
    box->setElementProperty("data", QVariantMap{{"0", QVariantList{"selected_setDef", "", "X"}},
                                                {"2", QVariantList{"selected_setDef", "", "Y"}}});
    box->initialize();
    // Item 1 is current and stored before each reset.
    box->loadValue(QStringLiteral("5"));
    box->setElementProperty("my_default", defaultText);
    SignalLog log(box);
    box->resetToDefault();
    // A reset runs no actions, though items 0 and 2 have some.
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(box->currentIndex(), index);
    QCOMPARE(box->storedValueText(), stored);
    QString shown = defaultText;
    // The report quotes the default without its keyword prefix, e.g. "3" for "index=3".
    stripKeyword(shown, keywordIndexOf(shown));
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"C\" to invalid value \"%1\"").arg(shown)), error);
}

void TestChoiceElements::comboReappliesItsStoredValue()
{
    ComboBox *box = combo({"A", "B", "C"});
    box->setElementProperty("data", QVariantMap{{"1", QVariantList{"selected_setDef", "", "back"}}});
    box->initialize();
    // Loading stores item 1; setting by index then moves to item 2 without storing.
    box->loadValue(QStringLiteral("1"));
    box->setValue(QStringLiteral("2"), KeywordIndex);
    SignalLog log(box);
    box->reapplyStoredValue();
    // Reapplying returns to item 1, runs its action and keeps "1" stored.
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(log.actions(), QStringList{"selected_setDef(back)"});
    QCOMPARE(box->storedValueText(), QStringLiteral("1"));
}

void TestChoiceElements::duplicateWarnings_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("none") << QStringList{"A", "B"} << QStringList{"0", "1"} << QStringList{};
    QTest::newRow("texts") << QStringList{"A", "A", "B"} << QStringList{"0", "1", "2"} << QStringList{"texts"};
    QTest::newRow("values") << QStringList{"A", "B"} << QStringList{"1", "1"} << QStringList{"values"};
    // Both kinds of duplicate are warned about, each once.
    QTest::newRow("both") << QStringList{"A", "A"} << QStringList{"1", "1"} << QStringList{"values", "texts"};
}

void TestChoiceElements::duplicateWarnings()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, values);
    QFETCH(QStringList, warnings);

    // Cleared so the console holds only the warnings of this one combo box.
    fx->shell.console.clear();
    // The name contains a colon, so the escaped form can be checked in the HTML.
    auto *box = new ComboBox(QStringLiteral("P:Q"), top.get());
    box->setHost(&fx->panel);
    for (int i = 0; i < texts.size(); ++i)
        box->appendItem(texts.at(i), values.at(i));
    // Duplicates are looked for here, after all items are in, so the console is read afterwards.
    box->initialize();
    const QString html = fx->consoleHtml();
    const QString plain = fx->consoleText();
    for (const QString &what : {QStringLiteral("values"), QStringLiteral("texts")}) {
        const QString line = QStringLiteral("XML Warning: Combobox P:Q has duplicate %1.").arg(what);
        // Each warning line appears exactly once when expected and not at all otherwise.
        QCOMPARE(plain.count(line), warnings.contains(what) ? 1 : 0);
    }
    if (!warnings.isEmpty())
        QVERIFY(html.contains(QStringLiteral("P$$$COLON$$$Q")));
}

// ---------------------------------------------------------------------------
// Combo box: enumerated values of an SVD field

void TestChoiceElements::enumeratedValuesFillPlaceholders()
{
    // The panel's items: a plain one, a placeholder by name, one by value with
    // and one without an override text, and one no value fills.
    ComboBox *box = combo({"First", "$$$OVERRIDE$$$FAST", "$$$OVERRIDE$$$2", "$$$OVERRIDE$$$3", "$$$OVERRIDE$$$9"},
                          {"100", "101", "102", "103", "109"});
    // Overrides are keyed by enumerated name or by value; the empty text for 3 leaves the
    // description in use.
    box->setElementProperty("override", QVariantMap{{"FAST", "Quick"}, {"2", "Two"}, {"3", ""}, {"9", "Nine"}});
    // The action belongs to list position 1, the FAST placeholder, and must follow whatever fills
    // it.
    box->setElementProperty("data", QVariantMap{{"1", QVariantList{"selected_setDef", "", "fast"}}});

    // Each call adds an enumerated value: its name, its description and its number.
    box->addItem(QStringLiteral("FAST"), QStringLiteral("Fast clock"), 1);
    box->addItem(QStringLiteral("MEDIUM"), QStringLiteral("Medium clock"), 2);
    box->addItem(QStringLiteral("SLOW"), QStringLiteral("Slow clock"), 3);
    box->addItem(QStringLiteral("OFF"), QStringLiteral("Turned off"), 0);

    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString();
    // Each placeholder is filled in its own place, so its actions stay with it.
    QCOMPARE(shown, QStringList({"First=100", "Quick=1", "Two=2", "Slow clock=3", "$$$OVERRIDE$$$9=109",
                                 "Turned off=0"}));
    // items() holds the four added enumerated values keyed by number; entry 1 keeps FAST's name
    // and description.
    QCOMPARE(box->items().size(), 4);
    QCOMPARE(box->items().value(1).text, QStringLiteral("FAST"));
    QCOMPARE(box->items().value(1).value, QStringLiteral("Fast clock"));
    QCOMPARE(box->items().value(0).key, 0);

    box->initialize();
    SignalLog log(box);
    // Value "1" now selects position 1, so the action set up for that position runs.
    box->setValue(QStringLiteral("1"), KeywordValue);
    QCOMPARE(log.actions(), QStringList{"selected_setDef(fast)"});
}

void TestChoiceElements::hiddenEnumeratedValues()
{
    ComboBox *box = combo({"Shown"}, {"7"});
    // RESERVED is hidden by its name and SPARE by its value 5.
    box->setElementProperty("override", QVariantMap{{"RESERVED", "$$$HIDE$$$"}, {"5", "$$$HIDE$$$"}});
    box->addItem(QStringLiteral("RESERVED"), QStringLiteral("Do not use"), 4);
    box->addItem(QStringLiteral("SPARE"), QStringLiteral("Spare"), 5);
    box->addItem(QStringLiteral("ON"), QStringLiteral("On"), 1);
    // A value without a description is shown by its name.
    box->addItem(QStringLiteral("IDLE"), QString(), 2);
    // The two hidden values add no item: Shown, On and IDLE remain.
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(1), QStringLiteral("On"));
    QCOMPARE(box->itemText(2), QStringLiteral("IDLE"));
    QList<int> keys = box->items().keys();
    std::sort(keys.begin(), keys.end());
    // Hidden values are also left out of items(), so only 1 and 2 are keys; sorted because the
    // order of keys is not checked.
    QCOMPARE(keys, (QList<int>{1, 2}));
    box->updateToolTip();
    // The tool tip lists each enumerated value as description, name and number, without the hidden
    // ones.
    QVERIFY(toolTipShown(box).contains(QStringLiteral("Enumerated Values: \nOn ON 1\n")));
    QVERIFY(!toolTipShown(box).contains(QStringLiteral("RESERVED")));
}

// ---------------------------------------------------------------------------
// Combo box: module listing

// A module GPIO with registers at offsets 8 and 4, one without size, and a
// module combo box MODS showing GPIO.
static ComboBox *moduleSetUp(Panel *panel, QWidget *top)
{
    // Filled in by addModule; the lambda below captures it by value, so it must be made after that
    // call.
    ModuleRecord *module = nullptr;
    panel->addModule(module, QStringLiteral("GPIO"));
    const auto add = [module](const char *name, int address, int bits, const char *description) {
        RegisterRecord *reg = module->addRegister(QStringLiteral("gpio.h"), QLatin1String(name));
        reg->address = address;
        // A size of 0 leaves the register without a size, as for GHOST.
        if (bits)
            reg->setSize(bits);
        reg->description = QLatin1String(description);
    };
    add("CTRL", 8, 32, "Control");
    add("DATA", 4, 32, "Data");
    // SHADOW shares DATA's offset 4 but is only 16 bits wide.
    add("SHADOW", 4, 16, "Shadow of data");
    add("GHOST", 0, 0, "Not sized");
    auto *modules = new ComboBox(QStringLiteral("MODS"), top);
    modules->appendItem(QStringLiteral("UART"), QStringLiteral("0"));
    modules->appendItem(QStringLiteral("GPIO"), QStringLiteral("1"));
    // GPIO is current, so MODS names that module.
    modules->setCurrentIndex(1);
    // Registered so that other elements can list the module MODS shows.
    panel->registerElement(QStringLiteral("MODS"), modules);
    return modules;
}

void TestChoiceElements::moduleListing()
{
    moduleSetUp(&fx->panel, top.get());
    ComboBox *box = combo({"old"});
    // Naming MODS with the register keyword replaces the items with GPIO's registers.
    box->setValue(QStringLiteral("MODS"), KeywordRegister);
    QStringList listed;
    for (int i = 0; i < box->count(); ++i) {
        listed << box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString() + QLatin1Char('/')
                + box->itemData(i, Qt::ToolTipRole).toString();
    }
    // Registers are listed by offset with the offset as value and the description as tool tip;
    // GHOST has no size and is left out, and DATA precedes SHADOW at the same offset.
    QCOMPARE(listed, QStringList({"DATA=4/Data", "SHADOW=4/Shadow of data", "CTRL=8/Control"}));
    QCOMPARE(box->moduleName(), QStringLiteral("GPIO"));
    QCOMPARE(box->value(KeywordModule, 0), QStringLiteral("GPIO"));
    // A successful listing reports nothing.
    QVERIFY(fx->transcript().isEmpty());

    // Keyword 8 sets nothing; unknown elements and modules change nothing.
    box->setValue(QStringLiteral("UART"), KeywordModule);
    // An element name that is not registered changes nothing.
    box->setValue(QStringLiteral("NOBODY"), KeywordRegister);
    auto *other = combo({"UART"});
    other->setObjectName(QStringLiteral("OTHER"));
    fx->panel.registerElement(QStringLiteral("OTHER"), other);
    // OTHER shows UART, which is no known module, so the listing stays.
    box->setValue(QStringLiteral("OTHER"), KeywordRegister);
    // Still the three GPIO registers and the same module.
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->moduleName(), QStringLiteral("GPIO"));
    QVERIFY(fx->transcript().isEmpty());
}

void TestChoiceElements::moduleListingFromAnotherList()
{
    moduleSetUp(&fx->panel, top.get());
    ComboBox *first = combo({});
    first->setValue(QStringLiteral("MODS"), KeywordRegister);
    // Registered as C so the second combo box can refer to it.
    fx->panel.registerElement(QStringLiteral("C"), first);
    auto *second = new ComboBox(QStringLiteral("SECOND"), top.get());
    second->setHost(&fx->panel);
    // C.module gives the module the first combo box lists, GPIO, and lists it again.
    second->setValue(QStringLiteral("C.module"), KeywordRegister);
    QCOMPARE(second->count(), 3);
    QCOMPARE(second->moduleName(), QStringLiteral("GPIO"));

    // A label copied from the other list.
    first->setCurrentIndex(2);
    // C.label gives "CTRL", which the label keyword finds in the second list.
    second->setValue(QStringLiteral("C.label"), KeywordLabel);
    QCOMPARE(second->currentText(), QStringLiteral("CTRL"));
    QVERIFY(fx->transcript().isEmpty());
}

void TestChoiceElements::registerDefaultListsTheModule()
{
    moduleSetUp(&fx->panel, top.get());
    ComboBox *box = combo({});
    // A register= default lists the module shown by MODS on reset.
    box->setElementProperty("my_default", QStringLiteral("register=MODS"));
    box->setElementProperty("data", QVariantMap{{"0", QVariantList{"selected_setDef", "", "first"}}});
    box->initialize();
    SignalLog log(box);
    // Unlike other resets, this one runs actions: the refill picks item 0.
    box->resetToDefault();
    QCOMPARE(box->count(), 3);
    // Three registers are listed and the first is current.
    QCOMPARE(box->currentIndex(), 0);
    // The refill reports item 0, and the default sends it once more.
    QCOMPARE(log.actions(), QStringList({"selected_setDef(first)", "selected_setDef(first)"}));
    QVERIFY(fx->transcript().isEmpty());
}

void TestChoiceElements::referencedListingWithNothingListedChangesNothing()
{
    // A combo box listing no module, so C.module gives an empty name.
    ComboBox *lister = combo({});
    fx->panel.registerElement(QStringLiteral("C"), lister);
    auto *box = new ComboBox(QStringLiteral("B"), top.get());
    box->setHost(&fx->panel);
    box->appendItem(QStringLiteral("x"), QStringLiteral("0"));
    // The empty module name changes nothing and reports nothing; item 0 stays.
    box->setValue(QStringLiteral("C.module"), KeywordLabel);
    QVERIFY(fx->transcript().isEmpty());
    QCOMPARE(box->currentIndex(), 0);
}

// ---------------------------------------------------------------------------
// Combo box: actions and locks

void TestChoiceElements::choosingAnItemRunsBothItemsActions()
{
    ComboBox *box = combo({"A", "B", "C"});
    box->setElementProperty(
        "data",
        QVariantMap{{"0", QVariantList{"selected_setDef", "", "A=on", "unselected_setDef", "", "A=off",
                                       "unselected_sendUSB", "", "0A", "rA", "", "unselected_runScript", "", "sA",
                                       "unselected_loadFile", "", "fA", "unselected_startProgram", "", "p"}},
                    {"2", QVariantList{"selected_sendUSB", "", "0C", "rC", "", "selected_setDef", "0", "never",
                                       "selected_runScript", "", "sC", "selected_loadFile", "", "fC",
                                       "selected_resetGUI", "", "", "unselected_setDef", "", "C=off"}}});
    // Item 0 has one lock and item 2 two, so the switch releases one and sends two.
    box->setElementProperty("locks", QVariantMap{{"0", QStringList{"LA=1"}}, {"2", QStringList{"LC=1", "LC2=2"}}});
    box->setElementProperty("default_setdef", QStringList{"D=1"});
    // After initialize item 0 is current and stored, so the change below leaves item 0.
    box->initialize();
    SignalLog log(box);

    // A program change from item 0 to item 2.
    box->setCurrentIndex(2);
    // Order: item 2's selected actions, item 0's unselected ones, item 0's lock released, item 2's
    // locks sent, then the default define.
    QCOMPARE(log.actions(),
             QStringList({"selected_sendUSB(0C)", "selected_recData(rC)", "selected_runScript(sC)",
                          "selected_loadFile(fC)", "unselected_setDef(A=off)", "unselected_sendUSB(0A)",
                          "selected_recData(rA)", "selected_runScript(sA)", "selected_loadFile(fA)",
                          "sendUnlock(LA=1)", "sendLock(LC=1)", "sendLock(LC2=2)", "selected_setDef(D=1)"}));
    // Formulas are refreshed after everything else.
    QCOMPARE(log.entries.last(), QStringLiteral("updateMathLabels()"));
    QVERIFY(fx->shell.modified);
    // A program's change is not stored.
    QCOMPARE(box->storedValueText(), QStringLiteral("0"));
}

void TestChoiceElements::emptiedListIsIgnored()
{
    ComboBox *box = combo({"A", "B"});
    box->setElementProperty("locks", QVariantMap{{"1", QStringList{"L=1"}}});
    box->initialize();
    // Item 1, with its lock, is current before the list is cleared.
    box->setCurrentIndex(1);
    SignalLog log(box);
    // Clearing the list leaves no current item and emits nothing.
    box->clear();
    QVERIFY(log.entries.isEmpty());
    // The list filled again reports item 0 after the item chosen before.
    box->appendItem(QStringLiteral("X"), QStringLiteral("0"));
    QCOMPARE(log.actions(), QStringList{"sendUnlock(L=1)"});
}

void TestChoiceElements::disabledComboOnlyRefreshesFormulas()
{
    ComboBox *box = combo({"A", "B"});
    box->setElementProperty("data", QVariantMap{{"1", QVariantList{"selected_setDef", "", "on"}}});
    box->setElementProperty("locks", QVariantMap{{"1", QStringList{"L=1"}}});
    box->initialize();
    // Disabled after initialize, so the change below takes the disabled path.
    box->enable(false);
    SignalLog log(box);
    box->setCurrentIndex(1);
    // A disabled combo box refreshes formulas only: no action and no lock.
    QCOMPARE(log.entries, QStringList{"updateMathLabels()"});
    log.clear();
    box->applyLocks();
    // A disabled combo box sends no locks either.
    QVERIFY(log.entries.isEmpty());
}

void TestChoiceElements::comboUserChangeIsRecorded()
{
    ComboBox *box = combo({"A", "B", "C"});
    box->initialize();
    // The window must be active for the box to hold real focus, which decides whether the
    // activation is recorded.
    QVERIFY(showAndActivate(top.get()));
    QString recorded;
    fx->shell.recorder.stream().setString(&recorded);
    // The recorder adds this comment after the next recorded line.
    fx->shell.recorder.setComment(QStringLiteral("note"));
    box->setFocus();
    SignalLog log(box);
    // The user's choice: the widget changes, then reports the activation.
    box->setCurrentIndex(2);
    // The activated signal is emitted by hand, after the index change, in the order the widget
    // uses for a user's choice.
    emit box->activated(2);
    // Recorded with the item's value "2" and the comment appended.
    QCOMPARE(recorded, QStringLiteral("Set(C, 2)//note\n"));
    QCOMPARE(log.entries.count(QStringLiteral("changedByUser()")), 1);
    // A user's choice is stored.
    QCOMPARE(box->storedValueText(), QStringLiteral("2"));

    recorded.clear();
    box->clearFocus();
    // Without focus the activation is not recorded.
    emit box->activated(1);
    QCOMPARE(recorded, QString());
}

void TestChoiceElements::comboLocks()
{
    ComboBox *box = combo({"A", "B"});
    box->setElementProperty("locks", QVariantMap{{"0", QStringList{"L0=1"}}, {"1", QStringList{"L1=1"}}});
    // Loading makes item 1 current; it has lock L1.
    box->loadValue(QStringLiteral("1"));
    SignalLog log(box);
    // The combo box locks its current item, with changedByUser first.
    box->sendLocks(true);
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendLock(L1=1)"}));
    log.clear();
    box->sendLocks(false);
    // Unlocking also applies to the current item.
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendUnlock(L1=1)"}));
    log.clear();
    box->applyLocks();
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendLock(L1=1)"}));
    log.clear();
    box->emitSendLock(QStringLiteral("W=1"));
    // emitSendLock passes its text on without changedByUser.
    QCOMPARE(log.entries, QStringList{"sendLock(W=1)"});
}

void TestChoiceElements::lockedComboStaysDisabled()
{
    ComboBox *box = combo({"A", "B"}, {"0", "1"});
    box->initialize();
    // A lock holding value "1" selects item 1 and disables the box.
    box->addLock(QStringLiteral("X"), QStringLiteral("1"), KeywordValue);
    QCOMPARE(box->currentIndex(), 1);
    QVERIFY(!box->isEnabled());
    box->enable(true);
    // Enabling while locked has no visible effect.
    QVERIFY(!box->isEnabled());
    box->removeLock(QStringLiteral("X"));
    // Removing the lock applies the remembered enable request.
    QVERIFY(box->isEnabled());
    QCOMPARE(box->currentIndex(), 0); // the stored value again
}

void TestChoiceElements::branchReachesBothByName()
{
    // The tree branch switch finds these methods through the meta-object.
    ButtonGroup *g = group(2);
    g->setElementProperty("locks", QVariantMap{{"1", QStringList{"G=1"}}});
    // Button 1 is checked, so its lock G=1 is the one released below.
    g->loadValue(QStringLiteral("1"));
    ComboBox *box = combo({"A"});
    // Item 0, current as the only item, has lock C=1.
    box->setElementProperty("locks", QVariantMap{{"0", QStringList{"C=1"}}});
    SignalLog groupLog(g);
    SignalLog boxLog(box);
    QAbstractButton *button = g->button(1);
    // invokeMethod finds only slots and invokable methods, so the call succeeds only if sendLocks
    // is in the meta-object with these exact argument types; a direct connection runs it before
    // the return.
    QVERIFY(QMetaObject::invokeMethod(g, "sendLocks", Qt::DirectConnection, Q_ARG(bool, false),
                                      Q_ARG(QAbstractButton *, button)));
    QVERIFY(QMetaObject::invokeMethod(box, "sendLocks", Qt::DirectConnection, Q_ARG(bool, true)));
    // Each call reaches only its own element: one unlock from the group, one lock from the combo
    // box.
    QCOMPARE(groupLog.actions(), QStringList{"sendUnlock(G=1)"});
    QCOMPARE(boxLog.actions(), QStringList{"sendLock(C=1)"});
    QVERIFY(g->metaObject()->indexOfMethod("emitSendLock(QString)") >= 0);
    // emitSendLock must be reachable by its normalized signature on both kinds.
    QVERIFY(box->metaObject()->indexOfMethod("emitSendLock(QString)") >= 0);
}

// Creates the application and runs every slot of the test class.
QTEST_MAIN(TestChoiceElements)
#include "tst_choiceelements.moc"
