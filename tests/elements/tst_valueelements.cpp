/*
 * Checks the value elements CheckBox and SpinBox, together with the attribute store and the action
 * list they share. Each test function builds elements with a fixed name under a fresh top widget
 * and hosts them on the fixture's panel. Their actions are given as a flat list, which
 * readElementActions splits into tuples. SignalLog records what an element emits, while the
 * fixture's shell collects reports, sent data, console lines, the modified flag and recorded
 * lines. The cases set loading apart from a program's change and a user's change, then cover
 * defaults, locks, bit fields, recording and elements removed while their own actions run.
 */
#include "checkbox.h"
#include "boxcontainers.h"
#include "elementfixture.h"
#include "eventfilters.h"
#include "hexspinbox.h"
#include "mathlabel.h"
#include "spinbox.h"
#include "valueelement.h"
#include "widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

// Counts the dynamic-property change events the watched object receives.
class PropertyEventCounter : public QObject
{
public:
    // The number of DynamicPropertyChange events seen. A test expects it to stay 0.
    int events = 0;

protected:
    // Returning false passes every event on. The comparison adds 1 only for a dynamic property
    // change.
    bool eventFilter(QObject *, QEvent *event) override
    {
        events += event->type() == QEvent::DynamicPropertyChange;
        return false;
    }
};

// Stands in for the main window's action slots: notes each request in order.
class ActionSink : public QObject
{
    Q_OBJECT
public:
    // Each call appends "kind:data", so the list shows the order in which the actions ran.
    QStringList requests;
public slots:
    // The slots take QString by value to match the pointer-to-member type used when they are
    // connected.
    void setDef(QString items) { requests << QStringLiteral("setDef:") + items; }
    void sendUSB(QString values) { requests << QStringLiteral("sendUSB:") + values; }
    void recData(QString values) { requests << QStringLiteral("recData:") + values; }
    void runScript(QString text) { requests << QStringLiteral("runScript:") + text; }
};

// QtTest suite. initTestCase builds the shared fixture, and init resets it and creates a fresh
// parent widget. cleanup deletes that widget together with every element built under it.
class TestValueElements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The shared action list
    // The element's attributes
    void attributesAreKeptWithoutPropertyEvents();
    void attributesNamedLikeAQtPropertyOfTheClassStayQts_data();
    void attributesNamedLikeAQtPropertyOfTheClassStayQts();
    void attributesOutsideTheTableAndOfOtherObjectsAreDynamicProperties();

    void actionListIsReadTupleByTuple_data();
    void actionListIsReadTupleByTuple();
    void fieldShifts();

    // CheckBox
    void checkBoxLoadAndValue_data();
    void checkBoxLoadAndValue();
    void checkBoxUserChangeStoresTheValue();
    void checkBoxSetValue_data();
    void checkBoxSetValue();
    void checkBoxCopiesAReferencedElement();
    void checkBoxDefineValue_data();
    void checkBoxDefineValue();
    void checkBoxUnsupportedKeyword();
    void checkBoxResetToDefault_data();
    void checkBoxResetToDefault();
    void checkBoxReappliesItsStoredValue();
    void checkBoxRunsActionsOfItsState_data();
    void checkBoxRunsActionsOfItsState();
    void checkBoxLockPart_data();
    void checkBoxLockPart();
    void disabledCheckBoxOnlyRefreshesFormulas();
    void checkBoxApplyLocks();
    void checkBoxAcceptsOneBit_data();
    void checkBoxAcceptsOneBit();
    void lockedCheckBoxStaysDisabled();

    // SpinBox
    void spinBoxStartsWideAndWheelGuarded();
    void spinBoxValues_data();
    void spinBoxValues();
    void spinBoxSetValueIsTheProgramsChange();
    void spinBoxRejectsValues_data();
    void spinBoxRejectsValues();
    void spinBoxLoadValue();
    void spinBoxResetToDefault_data();
    void spinBoxResetToDefault();
    void spinBoxUserChangeRunsEveryAction();
    void spinBoxAcceptsBitRange_data();
    void spinBoxAcceptsBitRange();
    void lockedSpinBoxIsEnabledOnRequest();

    // Shared paths
    void sendUsbDelayKeepsEventsFlowing();
    void recordsOnlyTheFocusedUsersChange_data();
    void recordsOnlyTheFocusedUsersChange();
    void changeMarksTheHeaderUnlessLoading();
    void initializeRefreshesFormulasAndToolTip();
    void actionsReachTheWindowsSlots();

    // An element that goes away inside its own action
    void deletedInItsOwnActionStopsTheWalk();
    void deletedDuringTheSendUsbWait();
    void spinBoxDeletedInItsOwnAction();
    void replacedPanelStopsTheWalk();

private:
    // Builds a check box named CB on the fixture's panel, with header cfg.h and an optional action
    // list.
    CheckBox *checkBox(const QVariantList &actions = {});
    // Builds a spin box named SB with the given range, header cfg.h and optional actions.
    SpinBox *spinBox(int min, int max, const QVariantList &actions = {});

    std::unique_ptr<ElementFixture> fx;
    // Parent of the elements a test builds. It is owned here, so resetting it deletes all of them.
    std::unique_ptr<QWidget> top;
};

void TestValueElements::initTestCase()
{
    fx = std::make_unique<ElementFixture>();
}

void TestValueElements::init()
{
    // Reset so that reports, the console and the modified flag start empty in every test.
    fx->reset();
    top = std::make_unique<QWidget>();
}

void TestValueElements::cleanup()
{
    top.reset();
}

CheckBox *TestValueElements::checkBox(const QVariantList &actions)
{
    // Every box is named CB, and the expected report texts and recorded lines depend on that name.
    auto *box = new CheckBox(QStringLiteral("CB"), QStringLiteral("Check"), top.get());
    box->setHost(&fx->panel);
    // The header lets a change mark cfg.h and adds "Header: cfg.h" to the tool tip.
    box->setElementProperty("header", QStringLiteral("cfg.h"));
    // An empty list sets no data attribute at all.
    if (!actions.isEmpty())
        box->setElementProperty("data", actionData(actions));
    return box;
}

SpinBox *TestValueElements::spinBox(int min, int max, const QVariantList &actions)
{
    auto *spin = new SpinBox(QStringLiteral("SB"), top.get());
    spin->setHost(&fx->panel);
    // The range is set before any value, so values outside it are refused or clamped.
    spin->setRange(min, max);
    spin->setElementProperty("header", QStringLiteral("cfg.h"));
    if (!actions.isEmpty())
        spin->setElementProperty("data", actionData(actions));
    return spin;
}

// ---------------------------------------------------------------------------
// The element's attributes

void TestValueElements::attributesAreKeptWithoutPropertyEvents()
{
    CheckBox *box = checkBox();
    // Installed before any attribute is set, so any dynamic property change would be counted.
    PropertyEventCounter counter;
    box->installEventFilter(&counter);
    const QVariantMap locks{{QStringLiteral("0"), QStringList{QStringLiteral("A=1")}}};
    box->setElementProperty("my_default", QStringLiteral("1"));
    box->setElementProperty("locks", locks);
    box->setElementProperty("lsb", 3);
    // Setting a name that exists replaces its value and keeps its place in the order.
    box->setElementProperty("my_default", QStringLiteral("0")); // replaced in place

    QCOMPARE(box->elementProperty("my_default"), QVariant(QStringLiteral("0")));
    QCOMPARE(box->elementProperty("locks"), QVariant(locks));
    QCOMPARE(box->elementProperty("lsb"), QVariant(3));
    // A name that was never set gives an invalid QVariant.
    QVERIFY(!box->elementProperty("svd").isValid());
    // Kept by the element: no dynamic property, no event, names in the order set.
    QCOMPARE(counter.events, 0);
    QVERIFY(box->dynamicPropertyNames().isEmpty());
    // Names come back in the order they were first set; header was set by the helper.
    QCOMPARE(box->elementPropertyNames(),
             (QList<QByteArray>{"header", "my_default", "locks", "lsb"}));
    // The free function reaches the same store as the member.
    QCOMPARE(elementPropertyOf(box, "lsb"), QVariant(3));

    // An invalid value removes the attribute, as it removes a dynamic property.
    box->setElementProperty("locks", QVariant());
    QVERIFY(!box->elementProperty("locks").isValid());
    QCOMPARE(box->elementPropertyNames(), (QList<QByteArray>{"header", "my_default", "lsb"}));
    // The free setter also removes the attribute when given an invalid value.
    setElementPropertyOf(box, "lsb", QVariant());
    QCOMPARE(box->elementPropertyNames(), (QList<QByteArray>{"header", "my_default"}));
    QCOMPARE(counter.events, 0);
}

void TestValueElements::attributesNamedLikeAQtPropertyOfTheClassStayQts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("kept");

    // A spin box's prefix and suffix are its own; a formula label has neither.
    QTest::newRow("spin box suffix") << "spin" << QByteArray("suffix") << false;
    QTest::newRow("spin box prefix") << "spin" << QByteArray("prefix") << false;
    // kept is true when the element's own store holds the name, and false when a Qt property of
    // the widget takes it.
    QTest::newRow("math label suffix") << "math" << QByteArray("suffix") << true;
    QTest::newRow("math label prefix") << "math" << QByteArray("prefix") << true;
    QTest::newRow("spin box my_default") << "spin" << QByteArray("my_default") << true;
}

void TestValueElements::attributesNamedLikeAQtPropertyOfTheClassStayQts()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, name);
    QFETCH(bool, kept);

    // Both pointers refer to the same object, one seen as an element and one as a widget.
    ValueElement *element = nullptr;
    QWidget *widget = nullptr;
    if (kind == QLatin1String("spin")) {
        SpinBox *spin = spinBox(0, 10);
        element = spin;
        widget = spin;
    } else {
        auto *math = new MathLabel(QStringLiteral("M"), top.get());
        element = math;
        widget = math;
    }
    element->setElementProperty(name.constData(), QStringLiteral(" mV"));
    QCOMPARE(element->elementProperty(name.constData()), QVariant(QStringLiteral(" mV")));
    // The element lists the name only when it keeps that name itself.
    QCOMPARE(capabilityOf<AttributedElement>(element)->elementPropertyNames().contains(name), kept);
    // What Qt sees: the widget's own property, or nothing at all.
    QCOMPARE(widget->property(name.constData()).toString(), kept ? QString() : QStringLiteral(" mV"));
    // In neither case does Qt get a dynamic property of that name.
    QVERIFY(!widget->dynamicPropertyNames().contains(name));
}

void TestValueElements::attributesOutsideTheTableAndOfOtherObjectsAreDynamicProperties()
{
    // A name no element keeps stays a dynamic property of the widget, still
    // reached through the element and listed with its attributes.
    CheckBox *box = checkBox();
    // sendformat is not among the names an element keeps, so it is stored as a dynamic property.
    box->setElementProperty("sendformat", QStringLiteral("%d"));
    QCOMPARE(box->property("sendformat"), QVariant(QStringLiteral("%d")));
    QCOMPARE(box->elementProperty("sendformat"), QVariant(QStringLiteral("%d")));
    // The list merges kept attributes and dynamic properties: header first, then sendformat.
    QCOMPARE(elementPropertyNamesOf(box), (QList<QByteArray>{"header", "sendformat"}));

    // An object that is no element keeps every attribute as a dynamic property.
    QLabel text;
    // A plain QLabel is no element, so the setter falls back to a dynamic property.
    setElementPropertyOf(&text, "tooltip", QStringLiteral("tip"));
    QCOMPARE(text.property("tooltip"), QVariant(QStringLiteral("tip")));
    QCOMPARE(elementPropertyOf(&text, "tooltip"), QVariant(QStringLiteral("tip")));
    QCOMPARE(elementPropertyNamesOf(&text), QList<QByteArray>{"tooltip"});
    // A null object yields an invalid value rather than a failure.
    QVERIFY(!elementPropertyOf(nullptr, "tooltip").isValid());
}

// ---------------------------------------------------------------------------
// The shared action list

void TestValueElements::actionListIsReadTupleByTuple_data()
{
    // Each row holds a flat list and the tuples expected from it.
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QStringList>("actions"); // event/kind/cond/data[/recdata/delay]

    // The key splits at its underscore, so checked_sendUSB gives event checked and kind sendUSB.
    // sendUSB takes five items (key, condition, data, reply, delay); the other kinds take three.
    QTest::newRow("three and five items")
        << QVariantList{"checked_setDef", "", "A=1", "checked_sendUSB", "X>1", "01", "r", "5", "unchecked_runScript", "", "s"}
        << QStringList{"checked/setDef//A=1", "checked/sendUSB/X>1/01/r/5", "unchecked/runScript//s"};
    // The last tuple has only two of its three items and is dropped.
    QTest::newRow("short last tuple dropped")
        << QVariantList{"checked_setDef", "", "A=1", "checked_setDef", ""} << QStringList{"checked/setDef//A=1"};
    // sendUSB needs five items, so four yield nothing.
    QTest::newRow("short sendUSB dropped")
        << QVariantList{"checked_sendUSB", "", "01", "r"} << QStringList{};
    // Without an underscore the whole key is the event and the kind is empty.
    QTest::newRow("key without kind")
        << QVariantList{"checked", "", "A=1"} << QStringList{"checked///A=1"};
    QTest::newRow("empty") << QVariantList{} << QStringList{};
}

void TestValueElements::actionListIsReadTupleByTuple()
{
    QFETCH(QVariantList, list);
    QFETCH(QStringList, actions);

    QStringList read;
    for (const ElementAction &a : readElementActions(actionData(list), QStringLiteral("0"))) {
        QStringList parts{a.event, a.kind, a.condition, a.data};
        // Only sendUSB adds its reply and delay to the joined text.
        if (a.kind == QLatin1String("sendUSB"))
            parts << a.recData << a.delay;
        read << parts.join(QLatin1Char('/'));
    }
    QCOMPARE(read, actions);
    // With "1" as the second argument, the same list yields no actions.
    QVERIFY(readElementActions(actionData(list), QStringLiteral("1")).isEmpty());
    // A value that is not a list yields nothing.
    QVERIFY(readElementActions(QVariant(QStringLiteral("junk")), QStringLiteral("0")).isEmpty());
}

void TestValueElements::fieldShifts()
{
    // defineValueOf shifts left by lsb, and -1 means no shift. So 1 at bit 4 is 16, and 1 at bit
    // 63 is the top bit.
    QCOMPARE(defineValueOf(1, -1), quint64(1));
    QCOMPARE(defineValueOf(1, 4), quint64(16));
    QCOMPARE(defineValueOf(1, 63), quint64(1) << 63);
    // A shift of 64 gives 0 instead of wrapping around.
    QCOMPARE(defineValueOf(1, 64), quint64(0));
    // fieldValueOf shifts right: 16 at bit 4 gives 1, and 1 at bit 4 gives 0.
    QCOMPARE(fieldValueOf(16, 4), quint64(1));
    QCOMPARE(fieldValueOf(1, 4), quint64(0));
    // A shift of 200 gives 0, and -1 leaves the value unchanged.
    QCOMPARE(fieldValueOf(~quint64(0), 200), quint64(0));
    QCOMPARE(fieldValueOf(5, -1), quint64(5));
}

// ---------------------------------------------------------------------------
// CheckBox values

void TestValueElements::checkBoxLoadAndValue_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("error");

    QTest::newRow("1") << false << "1" << true << "1" << "1" << false;
    QTest::newRow("0") << false << "0" << false << "0" << "0" << false;
    // With inverted set, value 1 shows unchecked and value 0 shows checked.
    QTest::newRow("inverted 1 shows unchecked") << true << "1" << false << "1" << "1" << false;
    QTest::newRow("inverted 0 shows checked") << true << "0" << true << "0" << "0" << false;
    // Only 0 and 1 load. 2, -1 and "on" make a report and leave value 0 with the stored text "0".
    QTest::newRow("2") << false << "2" << false << "0" << "0" << true;
    QTest::newRow("-1") << false << "-1" << false << "0" << "0" << true;
    QTest::newRow("text") << false << "on" << false << "0" << "0" << true;
}

void TestValueElements::checkBoxLoadAndValue()
{
    QFETCH(bool, inverted);
    QFETCH(QString, text);
    QFETCH(bool, checked);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(bool, error);

    CheckBox *box = checkBox({"checked_setDef", "", "A=1", "unchecked_setDef", "", "A=0"});
    box->setElementProperty("inverted", inverted);
    {
        const QSignalBlocker blocker(box);
        // Under the blocker the box reaches value 0 without emitting: unchecked, or checked when
        // inverted.
        box->setChecked(inverted); // value 0
    }
    SignalLog log(box);
    // Loading runs with the box's signals blocked, so the log stays empty even when the state
    // changes.
    box->loadValue(text);
    QCOMPARE(box->isChecked(), checked);
    QCOMPARE(box->value(KeywordValue, 0), value);
    QCOMPARE(box->storedValueText(), stored);
    QVERIFY(log.entries.isEmpty()); // loaded with signals blocked
    // The report quotes the rejected text.
    QCOMPARE(fx->reported(QStringLiteral("Trying to load \"CB\" with invalid value \"%1\"").arg(text)), error);
}

void TestValueElements::checkBoxUserChangeStoresTheValue()
{
    CheckBox *box = checkBox();
    // With inverted set, checked means value 0.
    box->setElementProperty("inverted", true);
    box->initialize();
    // Loading 1 leaves the inverted box unchecked and stores "1".
    box->loadValue(QStringLiteral("1"));
    QVERIFY(!box->isChecked());

    SignalLog log(box);
    // click is the user's path: the stored value follows it, and changedByUser is emitted once.
    box->click(); // the user checks it: value 0
    QCOMPARE(box->storedValueText(), QStringLiteral("0"));
    QCOMPARE(box->value(KeywordValue, 0), QStringLiteral("0"));
    QCOMPARE(log.entries.count(QStringLiteral("changedByUser()")), 1);

    // A program's change keeps the stored value.
    box->setValue(QStringLiteral("1"), KeywordValue);
    // The program's 1 unchecks the inverted box.
    QVERIFY(!box->isChecked());
    QCOMPARE(box->storedValueText(), QStringLiteral("0"));
    QCOMPARE(log.entries.count(QStringLiteral("changedByUser()")), 1);
}

void TestValueElements::checkBoxSetValue_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("lsb");
    // keyword is cast to ElementKeyword. The row names show 3 as define value, 1 as label and 2 as
    // index.
    QTest::addColumn<int>("keyword");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked"); // the box starts checked
    QTest::addColumn<bool>("error");

    QTest::newRow("0") << false << -1 << 0 << "0" << false << false;
    QTest::newRow("1") << false << -1 << 0 << "1" << true << false;
    QTest::newRow("inverted 0") << true << -1 << 0 << "0" << true << false;
    QTest::newRow("inverted 1") << true << -1 << 0 << "1" << false << false;
    QTest::newRow("2") << false << -1 << 0 << "2" << true << true;
    QTest::newRow("-1") << false << -1 << 0 << "-1" << true << true;
    QTest::newRow("x") << false << -1 << 0 << "x" << true << true;
    // With lsb 4 the define value is shifted right by 4. 1 gives 0, which unchecks; 16 gives 1,
    // which keeps the box checked.
    QTest::newRow("define value 1 at bit 4") << false << 4 << 3 << "1" << false << false;
    QTest::newRow("define value 16 at bit 4") << false << 4 << 3 << "16" << true << false;
    // 48 shifted right by 4 gives 3, neither 0 nor 1, so it is refused and the box stays checked.
    QTest::newRow("define value 48 at bit 4") << false << 4 << 3 << "48" << true << true;
    QTest::newRow("define value of a whole define") << false << -1 << 3 << "1" << true << false;
    // At bit 64 the shift gives 0, so the box unchecks.
    QTest::newRow("define value at bit 64") << false << 64 << 3 << "1" << false << false;
    // 4294967297 is 2^32 + 1, and its low 32 bits are 1.
    QTest::newRow("only the low 32 bits count") << false << -1 << 3 << "4294967297" << true << false;
    // Label and index are not keywords a check box takes, so both rows make a report.
    QTest::newRow("label") << false << -1 << 1 << "1" << true << true;
    QTest::newRow("index") << false << -1 << 2 << "0" << true << true;
}

void TestValueElements::checkBoxSetValue()
{
    QFETCH(bool, inverted);
    QFETCH(int, lsb);
    QFETCH(int, keyword);
    QFETCH(QString, text);
    QFETCH(bool, checked);
    QFETCH(bool, error);

    CheckBox *box = checkBox({"checked_setDef", "", "A=1", "unchecked_setDef", "", "A=0"});
    box->setElementProperty("inverted", inverted);
    box->setElementProperty("lsb", lsb);
    // Checked before initialize, so initialize starts from the checked state.
    box->setChecked(true);
    box->initialize();
    SignalLog log(box);

    box->setValue(text, ElementKeyword(keyword));
    // With signals on, a row that unchecks the box emits unchecked_setDef(A=0). A row that leaves
    // it checked emits no action.
    QCOMPARE(box->isChecked(), checked);
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"CB\" to invalid value \"%1\"").arg(text)), error);
    // Not blocked: a change runs the program's path, never the user's.
    QCOMPARE(log.actions(), checked ? QStringList() : QStringList{"unchecked_setDef(A=0)"});
    QVERIFY(!log.entries.contains(QStringLiteral("changedByUser()")));
}

void TestValueElements::checkBoxCopiesAReferencedElement()
{
    CheckBox *box = checkBox();
    auto *other = new SpinBox(QStringLiteral("OTHER"), top.get());
    other->setHost(&fx->panel);
    // A qualified call to the base widget's numeric setValue.
    other->WideSpinBox::setValue(1);
    // Registered so the check box can resolve the name OTHER.
    fx->panel.registerElement(QStringLiteral("OTHER"), other);

    // A bare element name reads that element's value, 1, which checks the box.
    box->setValue(QStringLiteral("OTHER"), KeywordValue);
    QVERIFY(box->isChecked());
    other->WideSpinBox::setValue(0);
    // "OTHER.value" reads the same value, which is now 0.
    box->setValue(QStringLiteral("OTHER.value"), KeywordValue);
    QVERIFY(!box->isChecked());
    // The other element cannot give a label: it reports, and the empty text is invalid here.
    box->setValue(QStringLiteral("OTHER.label"), KeywordValue);
    // The referenced element's own report comes first.
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type \"label\" from \"OTHER\"")));
    QVERIFY(fx->reported(QStringLiteral("Trying to set \"CB\" to invalid value \"\"")));
}

void TestValueElements::checkBoxDefineValue_data()
{
    QTest::addColumn<QVariant>("lsb");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("defineValue");

    // An lsb of -1 and an unset lsb both give the whole define, so checked is 1.
    QTest::newRow("whole define") << QVariant(-1) << true << "1";
    QTest::newRow("lsb not set") << QVariant() << true << "1";
    // At bit 4, checked gives 1 << 4 = 16 and unchecked gives 0.
    QTest::newRow("bit 4") << QVariant(4) << true << "16";
    QTest::newRow("bit 4, unchecked") << QVariant(4) << false << "0";
    // 1 << 63 is 9223372036854775808.
    QTest::newRow("bit 63") << QVariant(63) << true << "9223372036854775808";
    // At bit 64 the shift gives 0 even when the box is checked.
    QTest::newRow("bit 64") << QVariant(64) << true << "0";
}

void TestValueElements::checkBoxDefineValue()
{
    QFETCH(QVariant, lsb);
    QFETCH(bool, checked);
    QFETCH(QString, defineValue);

    CheckBox *box = checkBox();
    box->setElementProperty("lsb", lsb);
    box->setChecked(checked);
    QCOMPARE(box->value(KeywordDefineValue, 0), defineValue);
    QCOMPARE(box->value(KeywordTypeInfo, 0), QStringLiteral("CheckBox"));
}

void TestValueElements::checkBoxUnsupportedKeyword()
{
    CheckBox *box = checkBox();
    // A check box supports neither label nor index. Each returns an empty text and makes a report,
    // whatever the second argument.
    QCOMPARE(box->value(KeywordLabel, 0), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type \"label\" from \"CB\"")));
    QCOMPARE(box->value(KeywordIndex, 1), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type \"index\" from \"CB\"")));
}

void TestValueElements::checkBoxResetToDefault_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<bool>("checked"); // the box starts checked, stored 1
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("error");

    // The box starts checked with "1" stored. With no default it unchecks and stores "0", and an
    // inverted box shows that state as checked.
    QTest::newRow("no default") << false << "" << false << "0" << false;
    QTest::newRow("1") << false << "1" << true << "1" << false;
    QTest::newRow("0") << false << "0" << false << "0" << false;
    QTest::newRow("inverted 1") << true << "1" << false << "1" << false;
    QTest::newRow("inverted, no default") << true << "" << true << "0" << false;
    // A check box's my_default takes only a bare 0 or 1. "value=1", 2 and -1 make a report and
    // leave the box checked with "1" stored.
    QTest::newRow("no prefix accepted") << false << "value=1" << true << "1" << true;
    QTest::newRow("2") << false << "2" << true << "1" << true;
    QTest::newRow("-1") << false << "-1" << true << "1" << true;
}

void TestValueElements::checkBoxResetToDefault()
{
    QFETCH(bool, inverted);
    QFETCH(QString, defaultText);
    QFETCH(bool, checked);
    QFETCH(QString, stored);
    QFETCH(bool, error);

    CheckBox *box = checkBox({"checked_setDef", "", "A=1", "unchecked_setDef", "", "A=0"});
    box->setElementProperty("inverted", inverted);
    // Stores "1" before the box is checked and initialized.
    box->loadValue(QStringLiteral("1"));
    box->setChecked(true);
    box->initialize();
    // The default is set after initialize, so resetToDefault reads it when called.
    box->setElementProperty("my_default", defaultText);
    SignalLog log(box);

    box->resetToDefault();
    QCOMPARE(box->isChecked(), checked);
    QCOMPARE(box->storedValueText(), stored);
    // A reset to the default emits nothing, not even the actions of the new state.
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"CB\" to invalid value \"%1\"").arg(defaultText)), error);
}

void TestValueElements::checkBoxReappliesItsStoredValue()
{
    CheckBox *box = checkBox({"checked_setDef", "", "A=1"});
    box->initialize();
    // "1" is stored, then the program shows 0 without touching the stored value.
    box->loadValue(QStringLiteral("1"));
    box->setValue(QStringLiteral("0"), KeywordValue);
    SignalLog log(box);

    // Reapplying sets the stored 1 again with signals on, so the checked action runs.
    box->reapplyStoredValue();
    QVERIFY(box->isChecked());
    QCOMPARE(log.actions(), QStringList{"checked_setDef(A=1)"}); // not blocked
}

void TestValueElements::checkBoxRunsActionsOfItsState_data()
{
    QTest::addColumn<QVariantList>("actions");
    QTest::addColumn<QStringList>("onChecking");
    QTest::addColumn<QStringList>("onUnchecking");

    // The first click checks and the second unchecks. Each list holds the actions expected for
    // that click.
    QTest::newRow("one action per state")
        << QVariantList{"checked_setDef", "", "A", "unchecked_setDef", "", "B"}
        << QStringList{"checked_setDef(A)"} << QStringList{"unchecked_setDef(B)"};
    QTest::newRow("only an unchecked action")
        << QVariantList{"unchecked_setDef", "", "B"} << QStringList{} << QStringList{"unchecked_setDef(B)"};
    // "0" is false while "1" and "2>1" hold, so of the checked tuples only C runs.
    QTest::newRow("conditions")
        << QVariantList{"checked_setDef", "0", "A", "checked_setDef", "1", "C", "unchecked_setDef", "2>1", "B"}
        << QStringList{"checked_setDef(C)"} << QStringList{"unchecked_setDef(B)"};
    // A check box emits no runScript or loadFile. Those tuples are skipped whole, and the setDef
    // after them still runs.
    QTest::newRow("kinds a check box does not run are skipped with their items")
        << QVariantList{"checked_runScript", "", "x", "checked_loadFile", "", "f", "checked_setDef", "", "A"}
        << QStringList{"checked_setDef(A)"} << QStringList{};
    // The reply r1 follows the send as checked_recData, and the empty delay adds no wait.
    QTest::newRow("sendUSB sends, then names its reply")
        << QVariantList{"checked_sendUSB", "", "01 02", "r1", "", "checked_setDef", "", "A"}
        << QStringList{"checked_sendUSB(01 02)", "checked_recData(r1)", "checked_setDef(A)"} << QStringList{};
    QTest::newRow("any other event counts as unchecked")
        << QVariantList{"released_setDef", "", "B"} << QStringList{} << QStringList{};
    // The trailing sendUSB has four items and is dropped.
    QTest::newRow("short list")
        << QVariantList{"checked_setDef", "", "A", "checked_sendUSB", "", "01", "r"}
        << QStringList{"checked_setDef(A)"} << QStringList{};
}

void TestValueElements::checkBoxRunsActionsOfItsState()
{
    QFETCH(QVariantList, actions);
    QFETCH(QStringList, onChecking);
    QFETCH(QStringList, onUnchecking);

    CheckBox *box = checkBox(actions);
    box->initialize();
    SignalLog log(box);
    box->click();
    QCOMPARE(log.actions(), onChecking);
    // Cleared so that the second click's list stands alone.
    log.clear();
    box->click();
    QCOMPARE(log.actions(), onUnchecking);
}

void TestValueElements::checkBoxLockPart_data()
{
    QTest::addColumn<bool>("lockInverted");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QStringList>("entries");

    // Locking emits, in order: the state's action, a sendLock for each entry under "0", the
    // default_setdef items as checked_setDef, and then the formula refresh.
    const QStringList locking{"checked_setDef(A)", "sendLock(B=1)", "sendLock(C.label=Fast)",
                              "checked_setDef(X=1)", "updateMathLabels()"};
    // Releasing emits a sendUnlock for each entry, then the default_setdefinv items, then the
    // refresh. There is no unchecked action to run.
    const QStringList releasing{"sendUnlock(B=1)", "sendUnlock(C.label=Fast)", "checked_setDef(X=0)",
                                "updateMathLabels()"};
    QTest::newRow("checked locks") << false << true << locking;
    QTest::newRow("unchecked releases") << false << false << releasing;
    // lockinverted swaps which state locks, so here unchecking locks.
    QTest::newRow("lock-inverted, unchecked locks")
        << true << false
        << QStringList{"sendLock(B=1)", "sendLock(C.label=Fast)", "checked_setDef(X=1)", "updateMathLabels()"};
    QTest::newRow("lock-inverted, checked releases")
        << true << true
        << QStringList{"checked_setDef(A)", "sendUnlock(B=1)", "sendUnlock(C.label=Fast)",
                       "checked_setDef(X=0)", "updateMathLabels()"};
}

void TestValueElements::checkBoxLockPart()
{
    QFETCH(bool, lockInverted);
    QFETCH(bool, check);
    QFETCH(QStringList, entries);

    CheckBox *box = checkBox({"checked_setDef", "", "A"});
    box->setElementProperty("lockinverted", lockInverted);
    // Only the entries under "0" appear in the expected lists; D=1 under "1" never does.
    box->setElementProperty("locks", QVariantMap{{"0", QStringList{"B=1", "C.label=Fast"}},
                                                 {"1", QStringList{"D=1"}}});
    box->setElementProperty("default_setdef", QStringList{"X=1"});
    box->setElementProperty("default_setdefinv", QStringList{"X=0"});
    {
        const QSignalBlocker blocker(box);
        // The state is set silently, then sendData drives the path directly.
        box->setChecked(check);
    }
    SignalLog log(box);
    box->sendData(check);
    QCOMPARE(log.entries, entries);

    // The same through the widget.
    {
        // Reversing the state silently lets the next setChecked toggle it with signals on.
        const QSignalBlocker blocker(box);
        box->setChecked(!check);
    }
    box->initialize();
    log.clear();
    box->setChecked(check);
    // The widget's toggle reaches the same path and gives the same entries.
    QCOMPARE(log.entries, entries);
}

void TestValueElements::disabledCheckBoxOnlyRefreshesFormulas()
{
    CheckBox *box = checkBox({"checked_setDef", "", "A", "unchecked_setDef", "", "B"});
    box->setElementProperty("locks", QVariantMap{{"0", QStringList{"B=1"}}});
    box->setElementProperty("default_setdefinv", QStringList{"X=0"});
    box->initialize();
    // A disabled box runs no actions, locks or defaults.
    box->setEnabled(false);
    SignalLog log(box);
    box->setChecked(true);
    box->setChecked(false);
    // Each of the two changes only refreshes the formulas.
    QCOMPARE(log.entries, QStringList({"updateMathLabels()", "updateMathLabels()"}));
}

void TestValueElements::checkBoxApplyLocks()
{
    CheckBox *box = checkBox({"checked_setDef", "", "A"});
    box->setElementProperty("locks", QVariantMap{{"0", QStringList{"B=1", "C=2"}}});
    SignalLog log(box);

    box->applyLocks(); // unchecked: nothing to lock
    // Even with nothing to lock, applyLocks on an enabled box emits changedByUser.
    QCOMPARE(log.entries, QStringList{"changedByUser()"});
    log.clear();
    box->setChecked(true);
    log.clear();
    box->applyLocks();
    // Checked, the box sends each lock of its list in order, after changedByUser.
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendLock(B=1)", "sendLock(C=2)"}));
    log.clear();
    // sendLocks(false) releases the same entries, again after changedByUser.
    box->sendLocks(false);
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendUnlock(B=1)", "sendUnlock(C=2)"}));
    log.clear();
    box->setEnabled(false);
    // A disabled box's applyLocks emits nothing at all.
    box->applyLocks();
    QVERIFY(log.entries.isEmpty());

    log.clear();
    // emitSendLock emits one lock item as given.
    box->emitSendLock(QStringLiteral("D=3"));
    QCOMPARE(log.entries, QStringList{"sendLock(D=3)"});
}

void TestValueElements::checkBoxAcceptsOneBit_data()
{
    QTest::addColumn<int>("msb");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<bool>("accepted");

    // A check box takes a field of at most one bit, so msb - lsb + 1 must be 0 or 1. 3..3 is one
    // bit and 2..3 none; 4..3 is two bits and 1..3 gives -1.
    QTest::newRow("whole define") << -1 << -1 << true;
    QTest::newRow("one bit") << 3 << 3 << true;
    QTest::newRow("two bits") << 4 << 3 << false;
    QTest::newRow("no bit") << 2 << 3 << true;
    QTest::newRow("reversed") << 1 << 3 << false;
}

void TestValueElements::checkBoxAcceptsOneBit()
{
    QFETCH(int, msb);
    QFETCH(int, lsb);
    QFETCH(bool, accepted);
    QCOMPARE(checkBox()->acceptsBitRange(msb, lsb), accepted);
}

void TestValueElements::lockedCheckBoxStaysDisabled()
{
    CheckBox *box = checkBox();
    box->initialize();
    // A lock with value 1 checks the box and disables it.
    box->addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    QVERIFY(box->isChecked());
    QVERIFY(!box->isEnabled());
    // While the box is locked, enable(true) has no effect.
    box->enable(true);
    QVERIFY(!box->isEnabled());

    // The last lock gone, the box is enabled and shows its stored value again.
    box->removeLock(QStringLiteral("A"));
    QVERIFY(box->isEnabled());
    // No value was ever stored here, so the box unchecks.
    QVERIFY(!box->isChecked());
    box->enable(false);
    QVERIFY(!box->isEnabled());
}

// ---------------------------------------------------------------------------
// SpinBox

void TestValueElements::spinBoxStartsWideAndWheelGuarded()
{
    // Built on the stack without a parent or a host.
    SpinBox spin(QStringLiteral("SB"));
    QCOMPARE(spin.objectName(), QStringLiteral("SB"));
    // The default range runs from -0x40000000 to 0x40000000.
    QCOMPARE(spin.minimum(), -0x40000000);
    QCOMPARE(spin.maximum(), 0x40000000);
    // StrongFocus keeps the wheel from giving the box focus.
    QCOMPARE(spin.focusPolicy(), Qt::StrongFocus);
    // Without keyboard tracking, typing emits a change only when editing is finished, not on each
    // key.
    QVERIFY(!spin.keyboardTracking());

    // The wheel over a box without the focus scrolls the panel; with the
    // focus it steps the value.
    spin.setValue(5);
    // Without focus the wheel event is not taken, and the value stays 5.
    QVERIFY(!wheelTaken(&spin));
    QCOMPARE(spin.value(), 5);
    // The window is shown and activated so that setFocus gives real focus.
    QVERIFY(showAndActivate(&spin));
    spin.setFocus();
    QTRY_VERIFY(spin.hasFocus());
    // With focus, the wheel steps the value once: 5 becomes 6.
    QVERIFY(wheelTaken(&spin));
    QCOMPARE(spin.value(), 6);
}

void TestValueElements::spinBoxValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QVariant>("lsb");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("defineValue");

    QTest::newRow("whole define") << 3 << QVariant(-1) << "3" << "3";
    // A negative value's define value is its 32-bit unsigned form: 2^32 - 5 = 4294967291.
    QTest::newRow("negative") << -5 << QVariant(-1) << "-5" << "4294967291";
    // At bit 4 the define value is 3 << 4 = 48.
    QTest::newRow("field at bit 4") << 3 << QVariant(4) << "3" << "48";
    // Shifted at the 64 bits a register holds: a field at or past bit 31
    // keeps its high bits where they are.
    QTest::newRow("field at bit 36") << 3 << QVariant(36) << "3" << "206158430208";
    // 3 << 36 = 206158430208 in the row above. Here 3 << 31 = 6442450944, so the upper bit lands
    // on bit 32.
    QTest::newRow("bits past bit 31 stay") << 3 << QVariant(31) << "3" << "6442450944";
}

void TestValueElements::spinBoxValues()
{
    QFETCH(int, value);
    QFETCH(QVariant, lsb);
    QFETCH(QString, plain);
    QFETCH(QString, defineValue);

    SpinBox *spin = spinBox(-10, 10);
    spin->setElementProperty("lsb", lsb);
    spin->setValue(value);
    QCOMPARE(spin->value(KeywordValue, 0), plain);
    QCOMPARE(spin->value(KeywordDefineValue, 0), defineValue);
    QCOMPARE(spin->value(KeywordTypeInfo, 0), QStringLiteral("SpinBox"));
    // A HexSpinBox reports the same type name.
    QCOMPARE(HexSpinBox(QStringLiteral("H")).value(KeywordTypeInfo, 0), QStringLiteral("SpinBox"));
    // A spin box has no label keyword either.
    QCOMPARE(spin->value(KeywordLabel, 0), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type \"label\" from \"SB\"")));
}

void TestValueElements::spinBoxSetValueIsTheProgramsChange()
{
    SpinBox *spin = spinBox(0, 255, {"changed_setDef", "", "A"});
    spin->initialize();
    // "3" is stored before the program's change.
    spin->loadValue(QStringLiteral("3"));
    SignalLog log(spin);

    // The program's change shows 7 but keeps the stored "3".
    spin->setValue(QStringLiteral("7"), KeywordValue);
    QCOMPARE(spin->value(), 7);
    QCOMPARE(spin->storedValueText(), QStringLiteral("3"));
    // The widget's signals are blocked while its value and actions are set:
    // only the formula refresh after unblocking gets out.
    QCOMPARE(log.entries, QStringList{"updateMathLabels()"});
    // The program's change still marks the shell modified and rebuilds the tool tip.
    QVERIFY(fx->shell.modified);
    QVERIFY(toolTipShown(spin).startsWith(QStringLiteral("SB = 7\n")));
    // The mouse rests on the box's text: the event reaches the line edit
    // first and goes on to the box, which brings its tool tip up to date.
    spin->setValue(QStringLiteral("9"), KeywordValue);
    QLineEdit *edit = spin->lineEdit();
    QVERIFY(edit);
    QVERIFY(toolTipShown(edit).isEmpty());
    // The box's own tool tip reads 9, while its line edit shows none.
    QVERIFY(spin->toolTip().startsWith(QStringLiteral("SB = 9\n")));

    // A reference copies another element's value.
    auto *other = new SpinBox(QStringLiteral("OTHER"), top.get());
    other->setHost(&fx->panel);
    other->setValue(42);
    fx->panel.registerElement(QStringLiteral("OTHER"), other);
    // A bare element name copies that element's value, 42.
    spin->setValue(QStringLiteral("OTHER"), KeywordValue);
    QCOMPARE(spin->value(), 42);
}

void TestValueElements::spinBoxRejectsValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keyword");

    // The 0..255 box refuses 256, -1, a non-number and a hex literal. The define value and label
    // keywords are refused too.
    QTest::newRow("above the range") << "256" << 0;
    QTest::newRow("below the range") << "-1" << 0;
    QTest::newRow("no number") << "x" << 0;
    QTest::newRow("hexadecimal") << "0x10" << 0;
    QTest::newRow("define value") << "5" << 3;
    QTest::newRow("label") << "5" << 1;
}

void TestValueElements::spinBoxRejectsValues()
{
    QFETCH(QString, text);
    QFETCH(int, keyword);

    SpinBox *spin = spinBox(0, 255);
    // Set to 9 before the log starts, so the log sees only the rejected call.
    spin->setValue(9);
    SignalLog log(spin);
    // A refused text leaves 9, emits nothing and reports the text.
    spin->setValue(text, ElementKeyword(keyword));
    QCOMPARE(spin->value(), 9);
    QVERIFY(log.entries.isEmpty());
    QVERIFY(fx->reported(QStringLiteral("Trying to set \"SB\" to invalid value \"%1\"").arg(text)));
}

void TestValueElements::spinBoxLoadValue()
{
    SpinBox *spin = spinBox(0, 255, {"changed_setDef", "", "A"});
    spin->initialize();
    SignalLog log(spin);

    // Loading sets the value and the stored text without emitting.
    spin->loadValue(QStringLiteral("9"));
    QCOMPARE(spin->value(), 9);
    QCOMPARE(spin->storedValueText(), QStringLiteral("9"));
    QVERIFY(log.entries.isEmpty());

    // An out-of-range number, a word and an empty text are each refused with a report, leaving 9
    // and its stored text.
    for (const QString &bad : {QStringLiteral("256"), QStringLiteral("nine"), QStringLiteral("")}) {
        spin->loadValue(bad);
        QCOMPARE(spin->value(), 9);
        QCOMPARE(spin->storedValueText(), QStringLiteral("9"));
        QVERIFY(fx->reported(QStringLiteral("Trying to load \"SB\" with invalid value \"%1\"").arg(bad)));
    }
}

void TestValueElements::spinBoxResetToDefault_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<int>("shown"); // the spin box shows 3 before
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("error");

    // Each row starts from 3. Accepted defaults include a plain decimal, a "value=" prefix, a C
    // literal, a binary literal and a negative number.
    QTest::newRow("decimal") << 0 << 255 << "5" << 5 << "5" << false;
    QTest::newRow("value prefix") << 0 << 255 << "value=5" << 5 << "5" << false;
    // The parentheses and the u suffix are accepted, and 0x20 reads as 32.
    QTest::newRow("hex in C form") << 0 << 255 << "(0x20u)" << 32 << "32" << false;
    QTest::newRow("binary") << 0 << 255 << "0b101" << 5 << "5" << false;
    QTest::newRow("negative") << -5 << 5 << "-3" << -3 << "-3" << false;
    QTest::newRow("the maximum") << 0 << 255 << "0xFF" << 255 << "255" << false;
    // An empty default gives 0 when the range holds it, else the bound nearer zero: 10 for 10..20
    // and -5 for -10..-5.
    QTest::newRow("empty, minimum 10") << 10 << 20 << "" << 10 << "10" << false;
    QTest::newRow("empty, minimum -5") << -5 << 5 << "" << 0 << "0" << false;
    QTest::newRow("empty, all negative") << -10 << -5 << "" << -5 << "-5" << false;
    // A default the box cannot hold is refused, never clamped: the box keeps its value.
    QTest::newRow("hex above the range") << 0 << 255 << "0x7FFFFFFF" << 3 << "3" << true;
    // 0x7FFFFFFF in the row above and -3 here both fall outside 0..255.
    QTest::newRow("below the range") << 0 << 255 << "-3" << 3 << "3" << true;
    // A literal with 64 bits set does not fit.
    QTest::newRow("beyond 64 bits") << 0 << 255 << "0xFFFFFFFFFFFFFFFF" << 3 << "3" << true;
    QTest::newRow("label prefix") << 0 << 255 << "label=5" << 3 << "3" << true;
    QTest::newRow("no literal") << 0 << 255 << "fast" << 3 << "3" << true;
    // Refused. The earlier setValue(3) had already ended at the minimum of 10, and that value
    // stays shown and stored.
    QTest::newRow("no literal, minimum 10") << 10 << 20 << "fast" << 10 << "10" << true;
    // A fraction is no integer literal.
    QTest::newRow("fraction") << 0 << 255 << "2.5" << 3 << "3" << true;
}

void TestValueElements::spinBoxResetToDefault()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, defaultText);
    QFETCH(int, shown);
    QFETCH(QString, stored);
    QFETCH(bool, error);

    SpinBox *spin = spinBox(min, max);
    // An unblocked setValue takes the user's path, so it also stores the value it ends at.
    spin->setValue(3);
    spin->setElementProperty("my_default", defaultText);
    spin->resetToDefault();
    QCOMPARE(spin->value(), shown);
    QCOMPARE(spin->storedValueText(), stored);
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"SB\" to invalid value \"%1\"").arg(defaultText)), error);
}

void TestValueElements::spinBoxUserChangeRunsEveryAction()
{
    // selected_setDef still runs, as changed_setDef, because the event part is not checked. The
    // loadFile tuple gives no entry, the condition SB>4 holds at 5, and the setDef with condition
    // 0 is skipped.
    SpinBox *spin = spinBox(0, 255, {"changed_setDef", "", "A", "selected_setDef", "", "B",
                                     "changed_runScript", "", "S", "changed_loadFile", "", "f",
                                     "changed_sendUSB", "SB>4", "01", "r", "", "changed_setDef", "0", "C"});
    // Registered so the condition SB>4 can read the box's own value.
    fx->panel.registerElement(QStringLiteral("SB"), spin);
    spin->initialize();
    SignalLog log(spin);
    spin->setValue(5); // unblocked: the same path as the user's
    QCOMPARE(log.entries,
             QStringList({"changedByUser()", "changed_setDef(A)", "changed_setDef(B)", "changed_runScript(S)",
                          "changed_sendUSB(01)", "changed_recData(r)", "updateMathLabels()"}));
    // The user's path stores the new value.
    QCOMPARE(spin->storedValueText(), QStringLiteral("5"));

    // The reset to the stored value runs the same path.
    spin->setValue(QStringLiteral("9"), KeywordValue);
    log.clear();
    // After the program's 9, reapplying goes back to the stored 5 through the user's path.
    spin->reapplyStoredValue();
    QCOMPARE(spin->value(), 5);
    QCOMPARE(log.entries.first(), QStringLiteral("changedByUser()"));
}

void TestValueElements::spinBoxAcceptsBitRange_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("msb");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("newMax");

    const int wide = 0x40000000;
    // The default wide range with -1, -1 stays as it is.
    QTest::newRow("whole define") << -wide << wide << -1 << -1 << true << qint64(wide);
    // An msb of -1 is accepted without narrowing.
    QTest::newRow("only msb -1") << 0 << 255 << -1 << 3 << true << qint64(255);
    // From the default wide range, 8 bits narrow the maximum to 2^8 - 1 = 255.
    QTest::newRow("8 bits narrow a new range") << -wide << wide << 7 << 0 << true << qint64(255);
    // The widest fields: every number of theirs, up to 0xFFFFFFFF.
    QTest::newRow("31 bits") << -wide << wide << 30 << 0 << true << qint64(0x7FFFFFFF);
    // 32 bits give 0xFFFFFFFF, which is beyond int; hence the qint64 column.
    QTest::newRow("32 bits") << -wide << wide << 31 << 0 << true << qint64(0xFFFFFFFF);
    // With minimum 5 and the wide maximum, 4 bits narrow the maximum to 15.
    QTest::newRow("maximum still the first") << 5 << wide << 3 << 0 << true << qint64(15);
    // Bits 0..3 given in reverse leave no values, so the maximum becomes 0.
    QTest::newRow("reversed bits: no room") << -wide << wide << 0 << 3 << true << qint64(0);
    // A range already set is kept when the field holds it: 0..255 fits in 8 bits.
    QTest::newRow("range fits") << 0 << 255 << 8 << 1 << true << qint64(255);
    QTest::newRow("range exactly fits") << 0 << 255 << 7 << 0 << true << qint64(255);
    // 0..255 does not fit in 4 bits, whose top is 15, so it is refused and left as it was.
    QTest::newRow("range too wide") << 0 << 255 << 3 << 0 << false << qint64(255);
    // A negative minimum is refused for an unsigned field.
    QTest::newRow("negative minimum") << -1 << 15 << 3 << 0 << false << qint64(15);
}

void TestValueElements::spinBoxAcceptsBitRange()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, msb);
    QFETCH(int, lsb);
    QFETCH(bool, accepted);
    QFETCH(qint64, newMax);

    SpinBox *spin = spinBox(min, max);
    QCOMPARE(spin->acceptsBitRange(msb, lsb), accepted);
    QCOMPARE(spin->maximum(), newMax);
}

void TestValueElements::lockedSpinBoxIsEnabledOnRequest()
{
    SpinBox *spin = spinBox(0, 255);
    // A lock with value 4 sets the value and disables the box.
    spin->addLock(QStringLiteral("A"), QStringLiteral("4"), KeywordValue);
    QCOMPARE(spin->value(), 4);
    QVERIFY(!spin->isEnabled());
    // Unlike a check box, a locked spin box is enabled by enable(true), while the lock stays in
    // force.
    spin->enable(true);
    QVERIFY(spin->isEnabled());
    QVERIFY(spin->lockInForce());
}

// ---------------------------------------------------------------------------
// Shared paths

void TestValueElements::sendUsbDelayKeepsEventsFlowing()
{
    // The delay is long against a timer due at once: the timer fires inside
    // the wait, between the reply and the next action, however busy the
    // machine.
    CheckBox *box = checkBox({"checked_sendUSB", "", "01", "r", "500", "checked_setDef", "", "A"});
    box->initialize();
    SignalLog log(box);
    bool timerFired = false;
    QStringList actionsWhenTimerFired;
    // Due at once, but it runs only when events are processed.
    QTimer::singleShot(0, box, [&] {
        timerFired = true;
        actionsWhenTimerFired = log.actions();
    });
    // click runs the whole list before it returns.
    box->click();

    QCOMPARE(log.actions(), QStringList({"checked_sendUSB(01)", "checked_recData(r)", "checked_setDef(A)"}));
    QVERIFY2(timerFired, "the wait processes events");
    // The timer fired after the reply and before the setDef, so the 500 ms delay processed events.
    QCOMPARE(actionsWhenTimerFired, QStringList({"checked_sendUSB(01)", "checked_recData(r)"}));
    // log.times shows that the setDef came at least 500 ms after the log started.
    QVERIFY(log.times.at(log.entries.indexOf(QStringLiteral("checked_setDef(A)"))) >= 500);
}

void TestValueElements::recordsOnlyTheFocusedUsersChange_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("line");

    // Each row sets recording on or off, puts focus on the box or elsewhere, sets inverted and a
    // pending comment, and gives the line expected.
    QTest::newRow("focused user change") << true << true << false << "" << "Set(CB, 1)\n";
    // A pending comment is appended after "//".
    QTest::newRow("with the pending comment") << true << true << false << "warm start" << "Set(CB, 1)//warm start\n";
    // For an inverted box, checking records value 0.
    QTest::newRow("inverted box records its value") << true << true << true << "" << "Set(CB, 0)\n";
    QTest::newRow("not focused") << true << false << false << "" << "";
    QTest::newRow("not recording") << false << true << false << "" << "";
}

void TestValueElements::recordsOnlyTheFocusedUsersChange()
{
    QFETCH(bool, recording);
    QFETCH(bool, focused);
    QFETCH(bool, inverted);
    QFETCH(QString, comment);
    QFETCH(QString, line);

    // A line edit that can take the focus away from the box.
    auto *other = new QLineEdit(top.get());
    CheckBox *box = checkBox();
    // Moved apart so that the widgets do not overlap in the window on show.
    box->move(0, 40);
    box->setElementProperty("inverted", inverted);
    box->initialize();
    SpinBox *spin = spinBox(0, 255);
    spin->move(0, 80);
    spin->initialize();
    // Focus needs the top widget shown and active.
    QVERIFY(showAndActivate(top.get()));
    QString recorded;
    // Recording points the recorder's stream at a local string; without it nothing is captured.
    if (recording)
        fx->shell.recorder.stream().setString(&recorded);
    fx->shell.recorder.setComment(comment);
    // Cleared so that only this click's echo is checked.
    fx->shell.console.clear();

    (focused ? static_cast<QWidget *>(box) : other)->setFocus();
    // A click reaches the recorder only when the box has focus.
    box->click();
    QCOMPARE(recorded, line);
    const QString console = fx->consoleText();
    // The console echoes the recorded line exactly when there is one.
    QCOMPARE(console.contains(QStringLiteral("Set(CB")), !line.isEmpty());
    if (!line.isEmpty())
        QVERIFY(console.contains(line.trimmed()));

    // Program changes are never recorded.
    recorded.clear();
    // Neither program change is recorded, the second one even with focus.
    box->setValue(QStringLiteral("0"), KeywordValue);
    box->setFocus();
    box->setValue(QStringLiteral("1"), KeywordValue);
    QCOMPARE(recorded, QString());

    spin->setFocus();
    // An unblocked setValue on a focused spin box takes the user's path and is recorded.
    spin->setValue(12);
    const QString spinLine = QStringLiteral("Set(SB, 12)")
        + (comment.isEmpty() ? QString() : QStringLiteral("//") + comment) + QLatin1Char('\n');
    QCOMPARE(recorded, recording ? spinLine : QString());
}

void TestValueElements::changeMarksTheHeaderUnlessLoading()
{
    CheckBox *box = checkBox();
    box->initialize();
    // While the panel is loading, a user's click marks neither the shell as modified nor the
    // header as changed.
    fx->panel.editFlags().loading = true;
    box->click();
    QVERIFY(!fx->shell.modified);
    QVERIFY(fx->panel.header().changedHeaders.isEmpty());

    fx->panel.editFlags().loading = false;
    box->click();
    QVERIFY(fx->shell.modified);
    // Otherwise the box's header, cfg.h, is marked as changed.
    QCOMPARE(fx->panel.header().changedHeaders.value(QStringLiteral("cfg.h")), true);
}

void TestValueElements::initializeRefreshesFormulasAndToolTip()
{
    CheckBox *box = checkBox();
    // QSignalSpy watches the Qt toggled signal, which SignalLog does not record.
    QSignalSpy toggled(box, &QCheckBox::toggled);
    SignalLog log(box);
    box->initialize();
    // initialize emits toggled once for the unchecked start, yet the box emits none of its own
    // signals.
    QCOMPARE(toggled.count(), 1); // the unchecked state at start
    QVERIFY(log.entries.isEmpty());
    // The tool tip gives the name and value, then the header.
    QCOMPARE(toolTipShown(box), QStringLiteral("CB = 0\nHeader: cfg.h\n"));

    // A formula that names SB makes the spin box's initialize refresh the formulas.
    fx->panel.registries().addMathLabel({QStringLiteral("SB")}, nullptr);
    SpinBox *spin = spinBox(0, 9);
    SignalLog spinLog(spin);
    spin->initialize();
    QCOMPARE(spinLog.entries, QStringList{"updateMathLabels()"});
    // Without a confirmation there is no QInputEventRecorder child.
    QVERIFY(!spin->findChild<QInputEventRecorder *>());

    CheckBox *checked = checkBox();
    checked->setChecked(true);
    QSignalSpy checkedToggled(checked, &QCheckBox::toggled);
    checked->setElementProperty("confirmation", QStringLiteral("Sure?"));
    checked->initialize();
    // A box that is already checked does not emit toggled at initialize.
    QCOMPARE(checkedToggled.count(), 0);
    // A confirmation attribute gives the box a QInputEventRecorder child.
    QVERIFY(checked->findChild<QInputEventRecorder *>());
}

void TestValueElements::actionsReachTheWindowsSlots()
{
    CheckBox *box = checkBox({"checked_sendUSB", "", "01", "r", "", "checked_setDef", "", "A=1",
                              "unchecked_setDef", "", "A=0"});
    SpinBox *spin = spinBox(0, 9, {"changed_sendUSB", "", "02", "q", "", "changed_setDef", "", "B=1",
                                   "changed_runScript", "", "Wait(1)"});

    // The panel's wiring finds every signal the actions name.
    static QStringList warnings;
    warnings.clear();
    // The handler is a lambda without captures, which converts to QtMessageHandler, so it reaches
    // the static list. It collects the warnings a failed connection would print.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings.append(text); });
    const auto wire = [this](QObject *element, const QStringList &signalNames) {
        // The kind is the part after the first underscore, so checked_sendUSB gives sendUSB.
        for (const QString &name : signalNames)
            fx->panel.wiring().connectAction(name, name.section(QLatin1Char('_'), 1), element);
    };
    wire(box, {"checked_sendUSB", "checked_setDef", "unchecked_setDef"});
    wire(spin, {"changed_sendUSB", "changed_setDef", "changed_runScript"});
    // Restored before the comparison, so later test output is printed as usual.
    qInstallMessageHandler(previous);
    QCOMPARE(warnings, QStringList());

    // The same run-time names reach a receiver's slots, in action order.
    ActionSink receiver;
    for (QObject *element : {static_cast<QObject *>(box), static_cast<QObject *>(spin)}) {
        for (const char *event : {"checked", "unchecked", "changed"}) {
            const QList<QPair<const char *, void (ActionSink::*)(QString)>> kinds = {
                {"setDef", &ActionSink::setDef},
                {"sendUSB", &ActionSink::sendUSB},
                {"recData", &ActionSink::recData},
                {"runScript", &ActionSink::runScript}};
            for (const auto &kind : kinds) {
                const QString name = QLatin1String(event) + QLatin1Char('_') + QLatin1String(kind.first);
                // raises limits the connections to signals the element actually has.
                if (signalsOf(element)->raises(name))
                    connect(signalsOf(element), ElementSignals::actionSignal(name), &receiver, kind.second);
            }
        }
    }
    box->initialize();
    spin->initialize();
    // Two clicks check and then uncheck the box, and setValue(1) changes the spin box.
    box->click();
    box->click();
    spin->setValue(1);
    // First the box's checked list, then its unchecked setDef, then the spin box's list in order.
    QCOMPARE(receiver.requests, QStringList({"sendUSB:01", "recData:r", "setDef:A=1", "setDef:A=0",
                                             "sendUSB:02", "recData:q", "setDef:B=1", "runScript:Wait(1)"}));
    // Through the panel, what reaches beyond it goes on to the shell.
    QCOMPARE(fx->shell.sentUSB, QStringList({"01", "02"}));
    QCOMPARE(fx->shell.receivedData, QStringList({"r", "q"}));
    QCOMPARE(fx->shell.scripts, QStringList{"Wait(1)"});
}

// ---------------------------------------------------------------------------
// An element that goes away inside its own action

void TestValueElements::deletedInItsOwnActionStopsTheWalk()
{
    QPointer<CheckBox> box = checkBox({"checked_setDef", "", "A", "checked_setDef", "", "B"});
    // A lock that would be sent after the actions of the checked state.
    box->setElementProperty("locks", QVariantMap{{"0", QStringList{"L=1"}}});
    box->initialize();
    QStringList seen;
    connect(signalsOf(box.data()), &ElementSignals::checked_setDef, this, [&](const QString &data) {
        seen << data;
        // Deleting the box during its second action ends the walk, so no lock follows.
        if (data == QLatin1String("B"))
            delete box.data(); // a loadFile that opened another panel
    });
    connect(signalsOf(box.data()), &ElementSignals::sendLock, this, [&](const QString &data) { seen << data; });
    {
        const QSignalBlocker blocker(box.data());
        // Checked silently so that valueChanged can be entered directly.
        box->setChecked(true);
    }

    // Entered at the element's own slot: Qt's setChecked itself does not
    // survive a deletion inside stateChanged (the window deletes panels later).
    box->valueChanged(Qt::Checked);
    QVERIFY(box.isNull());
    QCOMPARE(seen, QStringList({"A", "B"})); // and no lock from a deleted box
    // The deleted box does not mark the shell modified.
    QVERIFY(!fx->shell.modified);
}

void TestValueElements::deletedDuringTheSendUsbWait()
{
    QPointer<CheckBox> box = checkBox({"checked_sendUSB", "", "01", "r", "40", "checked_setDef", "", "A"});
    box->initialize();
    QStringList seen;
    connect(signalsOf(box.data()), &ElementSignals::checked_setDef, this, [&](const QString &data) { seen << data; });
    {
        const QSignalBlocker blocker(box.data());
        box->setChecked(true);
    }
    // Fires 5 ms into the 40 ms sendUSB delay and deletes the box.
    QTimer::singleShot(5, this, [&] { delete box.data(); });
    box->valueChanged(Qt::Checked);
    QVERIFY(box.isNull());
    // The setDef after the delay never emits.
    QVERIFY(seen.isEmpty());
    QVERIFY(!fx->shell.modified);
}

void TestValueElements::spinBoxDeletedInItsOwnAction()
{
    QPointer<SpinBox> spin = spinBox(0, 9, {"changed_setDef", "", "A", "changed_runScript", "", "S"});
    spin->initialize();
    QStringList seen;
    connect(signalsOf(spin.data()), &ElementSignals::changed_setDef, this, [&](const QString &data) {
        seen << data;
        delete spin.data();
    });
    connect(signalsOf(spin.data()), &ElementSignals::changed_runScript, this, [&](const QString &data) { seen << data; });
    // Enters the user's path directly with 4. The box is deleted in its first action, so runScript
    // never emits.
    spin->valueChangedByUser(4);
    QVERIFY(spin.isNull());
    QCOMPARE(seen, QStringList{"A"});
}

void TestValueElements::replacedPanelStopsTheWalk()
{
    // The element sits in the shown panel; the action opens another panel,
    // and Qt deletes the old one only later.
    QWidget *panel = fx->panel.wiring().installRootContainer(new VerticalWidget);
    // Parented to the root on show, so replacing that root deletes the box later.
    QPointer<CheckBox> box = new CheckBox(QStringLiteral("CB"), QStringLiteral("Check"), panel);
    box->setHost(&fx->panel);
    box->setElementProperty("data", actionData({"checked_setDef", "", "A", "checked_setDef", "", "B"}));
    box->initialize();
    QStringList seen;
    connect(signalsOf(box.data()), &ElementSignals::checked_setDef, this, [&](const QString &data) {
        seen << data;
        // Installing a new root inside the action replaces the box's panel.
        fx->panel.wiring().installRootContainer(new VerticalWidget);
    });
    SignalLog log(box);

    box->setChecked(true);
    // The second action and the formula refresh do not run.
    QCOMPARE(seen, QStringList{"A"});
    QVERIFY(!log.entries.contains(QStringLiteral("updateMathLabels()")));
    QVERIFY(!box.isNull()); // still there until the event loop deletes it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box.isNull());
}

// QTEST_MAIN provides main(), which creates the application and runs each private slot.
QTEST_MAIN(TestValueElements)
#include "tst_valueelements.moc"
