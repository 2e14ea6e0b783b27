// The panel's registries, formula values, header values and change
// bookkeeping on a Panel with a test shell in place of the window.
#include "activeelement.h"
#include "dataclass.h"
#include "elementorder.h"
#include "fakeelement.h"
#include "errorreporter.h"
#include "led.h"
#include "quillpanel.h"
#include "mathlabel.h"
#include "pollentries.h"
#include "pushbutton.h"
#include "registermodel.h"
#include "scalegauges.h"
#include "tabwidget.h"
#include "timerlabel.h"
#include "testenvironment.h"
#include "testshell.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>
#include <qwt_dial.h>

#include <memory>


// Qt Test fixture that drives a Panel, built on a TestShell in place of the window, and checks its
// registries, formula value lookup, header fields, element order and read state. initTestCase
// builds the environment and shell once for the whole run. init runs before every test function:
// it installs a prompt with nothing in it, sends error reports to the message box path and builds
// a new Panel, so each test starts with empty tables. Tests register stack objects by pointer and
// check the tables directly. The order tests compare the panel's list, and an ElementOrder on its
// own, against a plain QList edited by takenAndAppended.
class TestRegistries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void lookupsNeverInsert();
    void getValue_data();
    void getValue();
    void unknownReferenceIsReportedOnce();
    void setAndAddSemantics();
    void mathLabelsListenToTheirNamesOnly();
    void firmwareRange_data();
    void firmwareRange();
    void registerPaths_data();
    void registerPaths();
    void addModuleKeepsTheFirst();
    void enumeratedValuesReachTheElement();
    void changedMovesTheElementToTheEnd();
    void orderAfterManyChangesIsTheOrderOfMovesInTurn();
    void elementsFoundByObjectName();
    void movesToTheEndAsTakeAndAppend_data();
    void movesToTheEndAsTakeAndAppend();
    void randomMovesAsTakeAndAppend();
    void randomEditsOfTheOrderKeepItsCounts();
    void headerValues();
    void removedElementLeavesEveryRegistry();
    void unregisterElementUndoesRegisterElement();
    void renamesFollowTheDefine();
    void readStateIsKeptAcrossAFragmentRead();

private:
    // Kept for the whole run; its prompt records every report, and path() gives the file path used
    // by headerValues.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TestShell> shell;
    // Replaced in init before each test and built on the shell's pointer, so cleanupTestCase
    // releases it before the shell.
    std::unique_ptr<Panel> panel;
};

void TestRegistries::initTestCase()
{
    env = std::make_unique<TestEnvironment>();
    shell = std::make_unique<TestShell>();
}

void TestRegistries::init()
{
    // An empty prompt each time, so a test that checks the transcript sees only its own reports.
    env->installPrompt({});
    // Reports go the message box way, which lands in the prompt's transcript, and not to the
    // console; unknownReferenceIsReportedOnce reads them back there.
    ErrorReporter::instance().setReportToMessageBox(true);
    ErrorReporter::instance().setReportToConsole(false);
    // A fresh panel: the last test's elements went with its stack.
    panel = std::make_unique<Panel>(shell.get());
}

void TestRegistries::cleanupTestCase()
{
    // Released first because the panel was built on shell.get().
    panel.reset();
    shell.reset();
}

void TestRegistries::lookupsNeverInsert()
{
    // Every lookup of an absent name returns null; the checks at the end show that none of them
    // added an empty entry to the tables.
    QVERIFY(!panel->getActiveElement("NOPE"));
    QVERIFY(!panel->registries().elementExists("NOPE"));
    QVERIFY(!panel->getModule("NOMOD"));
    QVERIFY(!panel->registries().getRegister("NOMOD", "R"));
    QVERIFY(panel->registries().elementsByDefine.isEmpty());
    QVERIFY(panel->registries().moduleTable.isEmpty());
}

void TestRegistries::getValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");
    // Plain numbers are read before any name lookup: "0x10" reads as hex, 16.
    QTest::newRow("hex") << "0x10" << 16.0f;
    QTest::newRow("float") << "12.5" << 12.5f;
    // A bare name reads the element's value at keyword index 0, "1"; ".label" reads index 1, "7";
    // ".address" reads index 10, "4096", as the values set in getValue show.
    QTest::newRow("element value") << "CHECK" << 1.0f;
    QTest::newRow("element label keyword") << "CHECK.label" << 7.0f;
    QTest::newRow("element address keyword") << "CHECK.address" << 4096.0f;
    // PAGES is the tab widget set in getValue, whose current page is set to 2.
    QTest::newRow("tab page index") << "PAGES.index" << 2.0f;
    // VAR holds 0xFFFFFFFF. Read as unsigned it is 4294967295, which rounds to 4294967296 as a
    // float. Read as signed it would be -1.
    QTest::newRow("variable with bit 31 stays positive") << "VAR" << 4294967296.0f;
    QTest::newRow("float variable") << "FVAR" << 0.25f;
}

void TestRegistries::getValue()
{
    QFETCH(QString, text);
    QFETCH(float, expected);
    // Every row sets up the same element, tabs and variables on the fresh panel that init gives
    // it.
    FakeElement check("CHECK");
    // Keys are keyword indexes: 0 is the plain value, 1 the label and 10 the address, matching the
    // rows above.
    check.values = {{0, "1"}, {1, "7"}, {10, "4096"}};
    panel->registerElement("CHECK", &check);
    TabWidget tabs;
    for (int i = 0; i < 3; ++i)
        tabs.addTab(new QWidget, QString::number(i));
    tabs.setCurrentIndex(2);
    panel->registries().setTabWidget("PAGES", &tabs);
    DataClass var("VAR");
    var.setValue(0xFFFFFFFFu);
    DataClass fvar("FVAR");
    // Marks the variable as a float one, so its float value, 0.25, is read instead of the integer.
    fvar.isFloat = 1;
    fvar.setFloatValue(0.25f);
    panel->registries().setDataClass("VAR", &var);
    panel->registries().setDataClass("FVAR", &fvar);

    QCOMPARE(panel->getValue(text), expected);
    // No valid reference reports anything.
    QVERIFY(env->prompt()->transcript().isEmpty());
}

void TestRegistries::unknownReferenceIsReportedOnce()
{
    FakeElement check("CHECK");
    panel->registerElement("CHECK", &check);
    // A registered element with an unknown keyword and a name no registry holds both read as 0.
    // Each adds exactly one line to the transcript, in the order read.
    QCOMPARE(panel->getValue("CHECK.typeinfo"), 0.0f);
    QCOMPARE(panel->getValue("NOBODY"), 0.0f);
    QCOMPARE(env->prompt()->transcript(),
             (QStringList{"Invalid value in formula: \"CHECK.typeinfo\"", "Invalid value in formula: \"NOBODY\""}));
}

void TestRegistries::setAndAddSemantics()
{
    TabWidget first, second;
    panel->registries().setTabWidget("T", &first);
    // setTabWidget replaces: the second widget under "T" wins.
    panel->registries().setTabWidget("T", &second);
    QCOMPARE(panel->registries().tabWidgetsByName.value("T"), static_cast<Container *>(&second));

    Led a("A"), b("B");
    panel->registries().addLed("D", &a);
    // addLed appends: both LEDs stay under "D", in the order added.
    panel->registries().addLed("D", &b);
    QCOMPARE(panel->registries().ledsByData.value("D"), (QList<QObject *>{&a, &b}));

    // A push button registered by name acts for the panel from then on.
    PushButton button("B", "Go");
    // Before registration the button has no host.
    QVERIFY(!button.host());
    panel->registries().setPushButton("B", &button);
    QCOMPARE(button.host(), static_cast<ElementHost *>(panel.get()));
    QCOMPARE(panel->registries().pushButtonsByName.value("B"), static_cast<QWidget *>(&button));
}

void TestRegistries::mathLabelsListenToTheirNamesOnly()
{
    MathLabel label("SUM");
    // An operand's keyword part is dropped, so "A.value" registers under "A". The label's own
    // name, "SUM", is not registered as something it listens to.
    panel->registries().addMathLabel({"A.value", "SUM", "B.label", "C"}, &label);
    MathLabel constant("CONST");
    // A label with no operands is filed under "dummy_define", as the last check shows.
    panel->registries().addMathLabel({}, &constant);
    QCOMPARE(panel->registries().mathLabelsByDefine.value("A"), QList<FormulaElement *>{&label});
    QCOMPARE(panel->registries().mathLabelsByDefine.value("B"), QList<FormulaElement *>{&label});
    QCOMPARE(panel->registries().mathLabelsByDefine.value("C"), QList<FormulaElement *>{&label});
    QVERIFY(!panel->registries().mathLabelsByDefine.contains("SUM"));
    QCOMPARE(panel->registries().mathLabelsByDefine.value("dummy_define"), QList<FormulaElement *>{&constant});
}

void TestRegistries::firmwareRange_data()
{
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("expected");
    // A wildcard reads 0 in the minimum and 255 in the maximum, and a part above 255 is clamped:
    // "1.*.300" gives 1.0.255.
    QTest::newRow("wildcards and clamping") << "1.*.300" << "*.*.*" << "V.1.0.255..V.255.255.255";
    QTest::newRow("plain") << "2.1.0" << "2.9.9" << "V.2.1.0..V.2.9.9";
    // Missing trailing parts count as wildcards: "2.2" as a minimum gives 2.2.0, and "3" as a
    // maximum gives 3.255.255.
    QTest::newRow("missing parts count as wildcards") << "2.2" << "3" << "V.2.2.0..V.3.255.255";
    // A part that is not a number reads 0 in either bound, so "1.y.3" gives 1.0.3.
    QTest::newRow("unreadable part is 0") << "x.1.2" << "1.y.3" << "V.0.1.2..V.1.0.3";
    // An empty string has one empty part, which reads 0; the two missing parts are wildcards,
    // giving 0.0.0 and 0.255.255.
    QTest::newRow("empty part reads 0, missing parts are wildcards") << "" << "" << "V.0.0.0..V.0.255.255";
}

void TestRegistries::firmwareRange()
{
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, expected);
    panel->editHeader().setFWVersionRange(min, max);
    QCOMPARE(panel->header().fwVersionRangeText(), expected);
}

void TestRegistries::registerPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("field");
    // Module is the text before the first dot. The register is the second part and the field the
    // third, each without its bracketed bit range.
    QTest::newRow("module only") << "GPIO" << "GPIO" << "" << "";
    QTest::newRow("register with bits") << "GPIO.CR[3:0]" << "GPIO" << "CR" << "";
    QTest::newRow("field") << "GPIO.CR.EN[2]" << "GPIO" << "CR" << "EN";
    // With four parts the third is not taken as a field.
    QTest::newRow("four parts have no field") << "A.B.C.D" << "A" << "B" << "";
}

void TestRegistries::registerPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, module);
    QFETCH(QString, reg);
    QFETCH(QString, field);
    QCOMPARE(PanelNames::getModuleName(path), module);
    QCOMPARE(PanelNames::getRegisterName(path), reg);
    QCOMPARE(PanelNames::getFieldName(path), field);
}

void TestRegistries::addModuleKeepsTheFirst()
{
    ModuleRecord *first = nullptr;
    // The first add returns true and fills the pointer.
    QVERIFY(panel->addModule(&first, "UART"));
    QVERIFY(first);
    ModuleRecord *second = nullptr;
    // A duplicate name returns false, leaves the out pointer null and keeps the first record in
    // the table.
    QVERIFY(!panel->addModule(&second, "UART"));
    QVERIFY(!second);
    QCOMPARE(panel->getModule("UART"), first);
}

void TestRegistries::enumeratedValuesReachTheElement()
{
    FakeElement mode("MODE");
    panel->registerElement("MODE", &mode);
    // For a registered define the item reaches the element at the given index, 1, and the call
    // returns true.
    QVERIFY(panel->registries().setEnumeratedValue("MODE", "Fast", "1", 1));
    // An unknown define returns false and does not create an element, as the last check confirms.
    QVERIFY(!panel->registries().setEnumeratedValue("OTHER", "Slow", "0", 0));
    QCOMPARE(mode.items().value(1).text, QString("Fast"));
    QVERIFY(!panel->registries().elementExists("OTHER"));
}

void TestRegistries::changedMovesTheElementToTheEnd()
{
    FakeElement a("A"), b("B");
    TimerLabel timer("TIMER");
    a.setProperty("header", "cfg.h");
    panel->registerElement("A", &a);
    panel->registerElement("B", &b);
    panel->registerElement("TIMER", &timer);
    // Clears the modified flag and the changed headers, so only the change below can set them.
    shell->modified = false;
    panel->editHeader().changedHeaders.clear();

    // Emitting linkActivated now stands for the element reporting a change to Panel::changed.
    connect(&a, &QLabel::linkActivated, panel.get(), &Panel::changed);
    emit a.linkActivated(QString());
    // The changed element moves from the front to the end of the list.
    QCOMPARE(panel->getAllElements(), (QList<ActiveElement *>{&b, &timer, &a}));
    // A's "header" property names the header file that the change marks as changed.
    QVERIFY(panel->header().changedHeaders.value("cfg.h"));
    QVERIFY(shell->modified);

    shell->modified = false;
    connect(&timer, &QLabel::linkActivated, panel.get(), &Panel::changed);
    // A TimerLabel's change neither marks the shell modified nor moves the timer in the list.
    emit timer.linkActivated(QString());
    QVERIFY(!shell->modified);
    QCOMPARE(panel->getAllElements(), (QList<ActiveElement *>{&b, &timer, &a}));
}

void TestRegistries::orderAfterManyChangesIsTheOrderOfMovesInTurn()
{
    // Changes, registrations, removals and reads in random turns: the list
    // is always what moving each changed element to the end in turn gives,
    // an element registered twice included (it moves its first place).
    std::vector<std::unique_ptr<FakeElement>> elements;
    // Twelve elements, each wired to Panel::changed like a real element reporting a change.
    for (int i = 0; i < 12; ++i) {
        elements.push_back(std::make_unique<FakeElement>(QStringLiteral("E%1").arg(i)));
        connect(elements.back().get(), &QLabel::linkActivated, panel.get(), &Panel::changed);
    }
    QList<ActiveElement *> expected;
    // A fixed seed makes the 3000 steps the same on every run.
    QRandomGenerator random(61);
    for (int step = 0; step < 3000; ++step) {
        FakeElement *element = elements.at(random.bounded(int(elements.size()))).get();
        // Case 0 appends, so an element can be listed twice. Case 1 removes every copy, case 2
        // compares, and the other seven cases in ten are changes.
        switch (random.bounded(10)) {
        case 0:
            panel->registries().appendElement(element);
            expected.append(element);
            break;
        case 1:
            panel->registries().removeElement(element);
            expected.removeAll(element);
            break;
        case 2:
            QCOMPARE(panel->getAllElements(), expected);
            break;
        default:
            emit element->linkActivated(QString());
            // Only the first copy moves to the end. A change from an element not in the list
            // leaves the expected list as it is.
            if (const int index = int(expected.indexOf(element)); index >= 0)
                expected.move(index, expected.size() - 1);
            break;
        }
    }
    QCOMPARE(panel->getAllElements(), expected);
}

void TestRegistries::elementsFoundByObjectName()
{
    // The twins share the object name "TWIN" but are registered under different defines.
    FakeElement a("A"), b("B"), twinA("TWIN"), twinB("TWIN");
    panel->registerElement("A", &a);
    panel->registerElement("B", &b);
    panel->registerElement("TWIN_1", &twinA);
    panel->registerElement("TWIN_2", &twinB);
    QCOMPARE(panel->registries().elementByObjectName("A"), static_cast<ActiveElement *>(&a));
    QCOMPARE(panel->registries().elementByObjectName("NONE"), nullptr);
    QCOMPARE(panel->registries().elementByObjectName(""), nullptr);
    // A shared name finds the first in the list, which a change reorders.
    QCOMPARE(panel->registries().elementByObjectName("TWIN"), static_cast<ActiveElement *>(&twinA));
    connect(&twinA, &QLabel::linkActivated, panel.get(), &Panel::changed);
    emit twinA.linkActivated(QString());
    // The change moved twinA to the end, so twinB is now the first "TWIN".
    QCOMPARE(panel->registries().elementByObjectName("TWIN"), static_cast<ActiveElement *>(&twinB));

    // A define rename carries the object name along; a name changed without
    // the panel is found too.
    a.setObjectName("A2");
    panel->registries().renameDefine("A", "A2");
    QCOMPARE(panel->registries().elementByObjectName("A2"), static_cast<ActiveElement *>(&a));
    QCOMPARE(panel->registries().elementByObjectName("A"), nullptr);
    // Changed behind the panel's back, and still found by the new name only: the lookup goes by
    // each element's current object name.
    b.setObjectName("B2");
    QCOMPARE(panel->registries().elementByObjectName("B"), nullptr);
    QCOMPARE(panel->registries().elementByObjectName("B2"), static_cast<ActiveElement *>(&b));

    // Elements that left the panel are not found.
    panel->registries().removeElement(&b);
    QCOMPARE(panel->registries().elementByObjectName("B2"), nullptr);
    // Unregistering by define also takes the element out of the lookup.
    panel->registries().unregisterElement("A2");
    QCOMPARE(panel->registries().elementByObjectName("A2"), nullptr);
    FakeElement late("LATE");
    panel->registries().appendElement(&late);
    QCOMPARE(panel->registries().elementByObjectName("LATE"), static_cast<ActiveElement *>(&late));
    // Elements added with appendElement alone are found, and forgetAllElements drops them as well.
    panel->registries().forgetAllElements();
    QCOMPARE(panel->registries().elementByObjectName("LATE"), nullptr);
}

// The letters of text as elements of the panel's list (appended as they
// come, so a letter twice is listed twice) or as the elements a project
// names; letters from "A" to "F".
static QList<ActiveElement *> elementsOf(const QString &text, FakeElement *const *letters)
{
    QList<ActiveElement *> elements;
    // Each letter indexes the six-entry array, 'A' being 0.
    for (const QChar letter : text)
        elements.append(letters[letter.unicode() - 'A']);
    return elements;
}

static QString lettersOf(const QList<ActiveElement *> &elements)
{
    QString text;
    // Joins object names, so a list reads back as letters such as "BDCA".
    for (ActiveElement *element : elements)
        text += objectOf(element)->objectName();
    return text;
}

// The list after each element was taken out and appended again, one by one,
// as the project reader once did for every record.
static QList<ActiveElement *> takenAndAppended(QList<ActiveElement *> list, const QList<ActiveElement *> &moved)
{
    for (ActiveElement *element : moved) {
        // indexOf finds the first copy only, so an element listed twice moves its first place:
        // "ABAC" with "A" gives "BAC" and then "BACA".
        const int index = list.indexOf(element);
        if (index < 0)
            continue;
        list.removeAt(index);
        list.append(element);
    }
    return list;
}

void TestRegistries::movesToTheEndAsTakeAndAppend_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "ABC" << "" << "ABC";
    QTest::newRow("all in order") << "ABCD" << "ABCD" << "ABCD";
    QTest::newRow("all reversed") << "ABCD" << "DCBA" << "DCBA";
    // C moves first, giving "ABDC", and then A, giving "BDCA".
    QTest::newRow("some") << "ABCD" << "CA" << "BDCA";
    QTest::newRow("one named twice") << "ABCD" << "ACA" << "BDCA";
    QTest::newRow("one not listed") << "ABC" << "EB" << "ACB";
    QTest::newRow("listed twice, named once") << "ABAC" << "A" << "BACA";
    // Each A in turn moves the first A still in the list: "BACA", "BCAA", then "BCAA" again.
    QTest::newRow("listed twice, named three times") << "ABAC" << "AAA" << "BCAA";
    QTest::newRow("listed twice, named twice among others") << "ABAC" << "ABA" << "CABA";
}

void TestRegistries::movesToTheEndAsTakeAndAppend()
{
    QFETCH(QString, listed);
    QFETCH(QString, moved);
    QFETCH(QString, expected);
    FakeElement a("A"), b("B"), c("C"), d("D"), e("E"), f("F");
    FakeElement *const letters[] = {&a, &b, &c, &d, &e, &f};
    for (ActiveElement *element : elementsOf(listed, letters))
        panel->registries().appendElement(element);
    // All names are handed over in one call, and it must give the same list as moving them one by
    // one.
    panel->registries().moveElementsToEnd(elementsOf(moved, letters));
    QCOMPARE(lettersOf(panel->getAllElements()), expected);
    // Also checks the reference itself against the table, so a wrong row cannot pass.
    QCOMPARE(lettersOf(takenAndAppended(elementsOf(listed, letters), elementsOf(moved, letters))), expected);
}

void TestRegistries::randomMovesAsTakeAndAppend()
{
    FakeElement a("A"), b("B"), c("C"), d("D"), e("E"), f("F");
    FakeElement *const letters[] = {&a, &b, &c, &d, &e, &f};
    QRandomGenerator random(61);
    // Each round lists 0 to 7 random letters and moves 0 to 9, duplicates included.
    for (int round = 0; round < 500; ++round) {
        QString listed;
        QString moved;
        for (int i = random.bounded(8); i > 0; --i)
            listed += QChar('A' + random.bounded(6));
        for (int i = random.bounded(10); i > 0; --i)
            moved += QChar('A' + random.bounded(6));
        // Empties the list so each round starts from nothing.
        panel->registries().forgetAllElements();
        for (ActiveElement *element : elementsOf(listed, letters))
            panel->registries().appendElement(element);
        panel->registries().moveElementsToEnd(elementsOf(moved, letters));
        // On failure the message shows the list, the moves and the panel's result.
        QVERIFY2(panel->getAllElements() == takenAndAppended(elementsOf(listed, letters), elementsOf(moved, letters)),
                 qPrintable(listed + " moved " + moved + " gives " + lettersOf(panel->getAllElements())));
    }
}

// Appends, removals, single moves and moves in turn, mixed at random, some
// elements listed more than once: the order and its membership answers
// follow a plain list edited the same way, before and after the list is
// first asked about its members.
void TestRegistries::randomEditsOfTheOrderKeepItsCounts()
{
    FakeElement a("A"), b("B"), c("C"), d("D"), e("E"), f("F");
    FakeElement *const letters[] = {&a, &b, &c, &d, &e, &f};
    // A different fixed seed from the tests above, again the same sequence on every run.
    QRandomGenerator random(83);
    for (int round = 0; round < 200; ++round) {
        // A fresh ElementOrder and model each round; steps records the edits for the failure
        // message.
        ElementOrder order;
        QList<ActiveElement *> model;
        QString steps;
        for (int step = 0; step < 40; ++step) {
            ActiveElement *element = letters[random.bounded(6)];
            const QString letter = lettersOf({element});
            // Append comes up twice as often as each of the other kinds of step.
            switch (random.bounded(6)) {
            case 0:
            case 1:
                order.append(element);
                model.append(element);
                steps += QLatin1Char('+') + letter;
                break;
            case 2: {
                const bool listed = model.contains(element);
                // moveToEnd returns whether the element was listed; only then does the model move
                // its first copy.
                QCOMPARE(order.moveToEnd(element), listed);
                if (listed) {
                    model.removeOne(element);
                    model.append(element);
                }
                steps += QLatin1Char('>') + letter;
                break;
            }
            case 3:
                // removeFirst takes out one copy, like QList::removeOne.
                order.removeFirst(element);
                model.removeOne(element);
                steps += QLatin1Char('-') + letter;
                break;
            case 4:
                // One time in four this removes every copy; otherwise it only checks membership,
                // which may be asked before the order has been read.
                if (random.bounded(4) == 0) {
                    order.remove(element);
                    model.removeAll(element);
                    steps += QLatin1Char('x') + letter;
                } else {
                    QCOMPARE(order.contains(element), model.contains(element));
                }
                break;
            default: {
                QList<ActiveElement *> moved;
                for (int i = random.bounded(4); i > 0; --i)
                    moved.append(letters[random.bounded(6)]);
                // Moves in turn must give what takenAndAppended gives the model.
                order.takeAndAppendInTurn(moved);
                model = takenAndAppended(model, moved);
                steps += QLatin1Char('*') + lettersOf(moved);
                break;
            }
            }
            // The same elements as often, settled or not; the order itself
            // read now and then, so that single moves pile up between reads.
            QList<ActiveElement *> unordered = order.unorderedList();
            QList<ActiveElement *> sortedModel = model;
            std::sort(unordered.begin(), unordered.end());
            std::sort(sortedModel.begin(), sortedModel.end());
            QCOMPARE(unordered, sortedModel);
            // The full order is compared on about one step in four and always on the last, so
            // several single moves can pile up between reads.
            if (random.bounded(4) == 0 || step == 39)
                QVERIFY2(order.list() == model,
                         qPrintable(steps + " gives " + lettersOf(order.list()) + ", not " + lettersOf(model)));
        }
        // Membership after the round, for all six letters, whether they were listed or not.
        for (ActiveElement *element : letters)
            QVERIFY2(order.contains(element) == model.contains(element), qPrintable(steps));
    }
}

void TestRegistries::headerValues()
{
    panel->editHeader().xmlVersion = "1.2.3";
    // Given a full path, the header keeps just the file name, as the check shows.
    panel->setXMLFile(env->path("panel.xml"));
    QCOMPARE(panel->header().xmlFileName(), QString("panel.xml"));
    // Naming a disclaimer file sets hasOwnDisclaimer.
    panel->setDisclaimerFile("mine.txt");
    QVERIFY(panel->header().hasOwnDisclaimer);
}

// An element, a formula label, a variable, an LED and a dial (through the
// display side its kind gives it) leave every list that names them; what
// names others stays.
void TestRegistries::removedElementLeavesEveryRegistry()
{
    FakeElement a("A"), b("B");
    panel->registerElement("A", &a);
    panel->registerElement("B", &b);
    panel->registries().setElementNames({"A", "B"});
    // A waits on X, and B waits on A and on C. After A is removed only B's wait on C is left: A's
    // entry goes and A leaves B's list.
    panel->locks().addWaitingLock("A", "X");
    panel->locks().addWaitingLock("B", "A");
    panel->locks().addWaitingLock("B", "C");
    MathLabel label("SUM");
    panel->registries().addMathLabel({"A", "B"}, &label);
    // Links the label with A in the overflow records, which the removal must clear.
    panel->locks().consoleOverflowWarning(&label, 10, "A", true);
    DataClass variable("V");
    panel->registries().setDataClass("V", &variable);
    VarPollEntry entry, other;
    // This entry targets the variable and is removed with it; the one with no target stays.
    entry.target = &variable;
    panel->registries().addVarPoll(&entry);
    panel->registries().addVarPoll(&other);
    Led led("L");
    panel->registries().addLed("A", &led);
    // The LED is filed both under the data name "A" and under its own name "L".
    panel->registries().setLED("L", &led);
    QwtDial dial, stays;
    for (QwtDial *each : {&dial, &stays}) {
        // Each dial gets a display child; addSourceDisplay files the display under the dial's
        // "data" property and returns that name.
        attachSourceDisplay(each);
        each->setProperty("data", "A");
        QCOMPARE(panel->registries().addSourceDisplay(each), QStringLiteral("A"));
    }
    ModuleRecord *module = nullptr;
    QVERIFY(panel->addModule(&module, "M"));
    // ONLY_A holds bits of A alone, and SHARED holds bits of A and of B.
    RegisterRecord *onlyA = module->addRegister(QString(), "ONLY_A");
    QVERIFY(onlyA->assignBits(&a, 3, 0));
    RegisterRecord *shared = module->addRegister(QString(), "SHARED");
    QVERIFY(shared->assignBits(&a, 3, 0));
    QVERIFY(shared->assignBits(&b, 7, 4));

    // removeElement takes any of these kinds through a plain QObject pointer.
    for (QObject *object : std::initializer_list<QObject *>{&a, &label, &variable, &led, &dial})
        panel->registries().removeElement(object);

    QCOMPARE(panel->registries().elementsByDefine.keys(), QStringList{"B"});
    QCOMPARE(panel->getAllElements(), QList<ActiveElement *>{&b});
    QCOMPARE(panel->registries().elementNames, QStringList{"B"});
    QCOMPARE(panel->locks().waitingLocks(), (QHash<QString, QStringList>{{"B", {"C"}}}));
    QVERIFY(panel->registries().mathLabelsByDefine.value("A").isEmpty());
    QVERIFY(panel->registries().mathLabelsByDefine.value("B").isEmpty());
    QVERIFY(panel->locks().overflowConflicts().isEmpty());
    QVERIFY(panel->locks().overflowCauses().isEmpty());
    QVERIFY(panel->registries().variablesByName.isEmpty());
    QCOMPARE(panel->registries().varPollList, QList<VarPollEntry *>{&other});
    QVERIFY(panel->registries().ledsByData.value("A").isEmpty());
    QVERIFY(panel->registries().ledsByName.isEmpty());
    const QList<QObject *> displays = panel->registries().sourceDisplaysByData.value("A");
    QCOMPARE(displays.size(), 1);
    // The display left under "A" is the one whose parent is the dial that was not removed.
    QCOMPARE(displays.first()->parent(), &stays);
    panel->registries().removeElement(&stays);
    QVERIFY(panel->registries().sourceDisplaysByData.value("A").isEmpty());
    // A register left with no element's bits is dropped from the module; one still holding B's
    // bits stays.
    QVERIFY(!module->registers.contains("ONLY_A"));
    QVERIFY(module->registers.contains("SHARED"));
    // ONLY_A is no longer in module->registers, so the test deletes the record itself.
    delete onlyA;
    // Nothing at all: nothing happens.
    panel->registries().removeElement(nullptr);
}

void TestRegistries::unregisterElementUndoesRegisterElement()
{
    FakeElement a("A"), b("B");
    panel->registerElement("A", &a);
    panel->registerElement("B", &b);
    panel->registries().unregisterElement("A");
    // An unknown define is a no-op.
    panel->registries().unregisterElement("NOPE");
    QCOMPARE(panel->registries().elementsByDefine.keys(), QStringList{"B"});
    QCOMPARE(panel->getAllElements(), QList<ActiveElement *>{&b});
    // Forgets the list and the define table together.
    panel->registries().forgetAllElements();
    QVERIFY(panel->registries().elementsByDefine.isEmpty());
    QVERIFY(panel->getAllElements().isEmpty());
}

void TestRegistries::renamesFollowTheDefine()
{
    ModuleRecord *module = nullptr;
    QVERIFY(panel->addModule(&module, "OLD"));
    // The record moves to the new key; the old name no longer finds it.
    panel->registries().renameModule("OLD", "NEW");
    QCOMPARE(panel->getModule("NEW"), module);
    QVERIFY(!panel->getModule("OLD"));
    // A name not in the table leaves it as it is.
    panel->registries().renameModule("NONE", "OTHER");
    QCOMPARE(panel->registries().moduleTable.keys(), QStringList{"NEW"});
    // The ordered list follows the table: a module renamed over another
    // takes its name, and the one pushed out leaves the list.
    ModuleRecord *other = nullptr;
    QVERIFY(panel->addModule(&other, "OTHER"));
    QCOMPARE(panel->registries().moduleOrder.size(), 2);
    QCOMPARE(panel->registries().moduleOrder.at(1).name, QStringLiteral("OTHER"));
    // Renaming OTHER over NEW puts OTHER's record under NEW. The module that held NEW leaves
    // moduleOrder, leaving one entry.
    panel->registries().renameModule("OTHER", "NEW");
    QCOMPARE(panel->getModule("NEW"), other);
    QCOMPARE(panel->registries().moduleOrder.size(), 1);
    QCOMPARE(panel->registries().moduleOrder.at(0).module, other);
    QCOMPARE(panel->registries().moduleOrder.at(0).name, QStringLiteral("NEW"));

    // Modules added after a rename are found by the next one.
    ModuleRecord *late = nullptr;
    QVERIFY(panel->addModule(&late, "LATE"));
    // A module added after an earlier rename is renamed in moduleOrder as well.
    panel->registries().renameModule("LATE", "LATER");
    QCOMPARE(panel->registries().moduleOrder.at(1).module, late);
    QCOMPARE(panel->registries().moduleOrder.at(1).name, QStringLiteral("LATER"));
    panel->registries().renameModule("NEW", "NEWEST");
    QCOMPARE(panel->registries().moduleOrder.at(0).name, QStringLiteral("NEWEST"));

    // Every entry of the name, renamed again and after the list grew.
    panel->registries().setElementNames({"OLD", "OLDER", "X", "OLD"});
    panel->registries().renameElementName("OLD", "NEW");
    QCOMPARE(panel->registries().elementNames, (QStringList{"NEW", "OLDER", "X", "NEW"}));
    // Names added later are renamed too, and a missing name changes nothing.
    panel->registries().addElementName("Y");
    panel->registries().renameElementName("NEW", "NEWER");
    panel->registries().renameElementName("Y", "Z");
    panel->registries().renameElementName("MISSING", "GONE");
    QCOMPARE(panel->registries().elementNames, (QStringList{"NEWER", "OLDER", "X", "NEWER", "Z"}));
    // setElementNames replaces the whole list.
    panel->registries().setElementNames({"A", "B"});
    panel->registries().renameElementName("B", "C");
    QCOMPARE(panel->registries().elementNames, (QStringList{"A", "C"}));

    MathLabel label("SUM");
    panel->registries().addMathLabel({"OLD"}, &label);
    // The operand stays known while the label is registered, even after forgetUnreadOperand.
    panel->registries().forgetUnreadOperand("OLD");
    QVERIFY(panel->feedsFormula("OLD"));
    panel->registries().removeMathLabel(&label);
    // Removing the label alone does not clear the operand; it takes a second forgetUnreadOperand.
    QVERIFY(panel->feedsFormula("OLD"));
    panel->registries().forgetUnreadOperand("OLD");
    QVERIFY(!panel->feedsFormula("OLD"));
}

// A paste reads a fragment with a reader that starts from an empty read
// state; the panel's own comes back whole, its exchange entries not deleted.
void TestRegistries::readStateIsKeptAcrossAFragmentRead()
{
    // Non-default values in the header and the registries, so the take can be seen to reset them.
    panel->editHeader().toolTipSectionMask = 0x5;
    panel->editHeader().ioPortName = "COM3";
    panel->editHeader().ioPortSettings = "9600";
    panel->editHeader().forumUrl = "https://forum.example.org/";
    // Heap allocated because a full reset deletes the panel's exchange entries, as the end of the
    // test checks.
    auto *exchange = new ComPollEntry;
    exchange->sendData = "1";
    panel->registries().addComPoll(exchange);
    VarPollEntry poll;
    panel->registries().addVarPoll(&poll);
    QObject hidden;
    panel->registries().addInvisibleElement(&hidden);

    // Taking the state leaves defaults behind: tool tip sections read 0xffff, the strings are
    // empty and the lists are empty.
    const PanelReadState kept = panel->loader().takeReadState();
    QCOMPARE(panel->toolTipSections(), 0xffffu);
    QVERIFY(panel->header().ioPortName.isEmpty());
    QVERIFY(panel->header().ioPortSettings.isEmpty());
    QVERIFY(panel->header().forumUrl.isEmpty());
    QVERIFY(panel->registries().comPollList.isEmpty());
    QVERIFY(panel->registries().varPollList.isEmpty());
    QVERIFY(panel->registries().invisibleElements.isEmpty());
    // The reader's own reset finds no entry of the panel's to delete.
    panel->loader().resetReadState();

    // Restoring brings back every value taken, and the exchange entry is the same object with its
    // data unchanged.
    panel->loader().restoreReadState(kept);
    QCOMPARE(panel->toolTipSections(), 0x5u);
    QCOMPARE(panel->header().ioPortName, QString("COM3"));
    QCOMPARE(panel->header().ioPortSettings, QString("9600"));
    QCOMPARE(panel->header().forumUrl, QString("https://forum.example.org/"));
    QCOMPARE(panel->registries().comPollList, QList<ComPollEntry *>{exchange});
    QCOMPARE(exchange->sendData, QString("1"));
    QCOMPARE(panel->registries().varPollList, QList<VarPollEntry *>{&poll});
    QCOMPARE(panel->registries().invisibleElements, QList<QObject *>{&hidden});

    // A whole read deletes the exchange entries of the panel before.
    panel->loader().resetReadState();
    QVERIFY(panel->registries().comPollList.isEmpty());
    QVERIFY(panel->registries().invisibleElements.isEmpty());
}

// Builds the application object and runs every private slot as a test.
QTEST_MAIN(TestRegistries)
#include "tst_registries.moc"
