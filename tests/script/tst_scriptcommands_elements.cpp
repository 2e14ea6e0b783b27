// The element commands on a panel of our own holding every class they set:
// each command as a row (command -> element value, the actions it ran, the
// report it gave), and the clicks and check changes of buttons.
#include "led.h"
#include "myqwtplot.h"
#include "scriptshellfixture.h"
#include "pushbutton.h"
#include "scriptengine.h"
#include "spinbox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

// Each action and setdef writes its own number into SINK, so the logged setDef line tells which
// one fired: CB on 1 and off 2, SB 3, DB 4, combo items A 5 and B 6, radio buttons A 7 and B 8, ED
// 9, BTN 10, SL 11, KN 12. Item C and TX have none, and TBL is the element no set command handles.
static const char panelBody[] =
    "<verticalcontainer>"
    "<spinbox define=\"SINK\" range=\"0;1000\" default=\"0\"/>"
    "<var define=\"LOOPV\" default=\"0\"/>"
    "<checkbox define=\"CB\" default=\"0\" setDef=\"SINK=1\" setDefInv=\"SINK=2\"/>"
    "<togglebutton define=\"TB\" label=\"T\" default=\"0\"/>"
    "<spinbox define=\"SB\" range=\"-10;100\" default=\"5\">"
    "<action event=\"changed\" cmd=\"setDef\" data=\"SINK=3\"/></spinbox>"
    "<doublespinbox define=\"DB\" range=\"-2;2000\" default=\"1.25\">"
    "<action event=\"changed\" cmd=\"setDef\" data=\"SINK=4\"/></doublespinbox>"
    "<slider define=\"SL\" range=\"0;50\" default=\"5\">"
    "<action event=\"changed\" cmd=\"setDef\" data=\"SINK=11\"/></slider>"
    "<knob define=\"KN\" range=\"0;100\" default=\"10\" integer=\"1\">"
    "<action event=\"changed\" cmd=\"setDef\" data=\"SINK=12\"/></knob>"
    "<combo define=\"CO\"><item label=\"A\" value=\"10\" setdef=\"SINK=5\"/>"
    "<item label=\"B\" value=\"20\" setdef=\"SINK=6\"/><item label=\"C\" value=\"30\"/></combo>"
    "<radio define=\"RA\"><radiobutton label=\"A\" setdef=\"SINK=7\"/>"
    "<radiobutton label=\"B\" setdef=\"SINK=8\"/></radio>"
    "<edit define=\"ED\" default=\"start\"><action event=\"changed\" cmd=\"setDef\" data=\"SINK=9\"/></edit>"
    "<editbox define=\"TX\" default=\"notes\"/>"
    "<table define=\"TBL\" numrows=\"2\"><column type=\"value\" label=\"Value\"/></table>"
    "<button define=\"BTN\" label=\"Go\"><action event=\"clicked\" cmd=\"setDef\" data=\"SINK=10\"/></button>"
    "</verticalcontainer>";

class TstScriptCommandsElements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandsSetElementsAsTheMouse_data();
    void commandsSetElementsAsTheMouse();
    void refusedValuesChangeNothing_data();
    void refusedValuesChangeNothing();
    void disabledElementsAreLeftAlone();
    void setCommandsReachTheirOwnElements_data();
    void setCommandsReachTheirOwnElements();
    void assertEnabledAsksEachElement_data();
    void assertEnabledAsksEachElement();
    void buttonChangesTakeEffectAtOnce();
    void setDefLockAndUnlockReachThePanel();
    void loopVariableStandsForItsValue();
    void recordedMacroReplays();
    void unnamedElementsAreReachedByTheirNames();

private:
    // The "setDef(...)" lines the actions printed since the last clear.
    QStringList setDefLines() const;
    // Built in init and dropped in cleanup, so each test function and each data row starts from
    // this panel at its defaults.
    std::unique_ptr<ScriptShellFixture> f;
};

void TstScriptCommandsElements::init()
{
    f = std::make_unique<ScriptShellFixture>();
    QVERIFY(f->load(QLatin1String(panelBody)));
    // LOGSETDEFS(1) makes the actions print their setDef lines to the console, where setDefLines
    // reads them; clearing the modified flag, the console and the errors afterwards leaves each
    // test only its own effects.
    QVERIFY(f->executeLine(QStringLiteral("LOGSETDEFS(1)"), 1));
    f->shell->modified = false;
    f->clearConsole();
    f->clearErrors();
}

void TstScriptCommandsElements::cleanup()
{
    f.reset();
}

QStringList TstScriptCommandsElements::setDefLines() const
{
    QStringList lines;
    // Other console lines, such as unknown-define messages, are passed over.
    for (const QString &line : f->consoleLines()) {
        if (line.startsWith(QLatin1String("setDef(")))
            lines << line.chopped(4);
    }
    return lines;
}

void TstScriptCommandsElements::commandsSetElementsAsTheMouse_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("define");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("setDefs");
    QTest::addColumn<QString>("report");

    const QStringList none;
    // By define
    QTest::newRow("check box on") << "SET(CB, 1)" << "CB" << "1" << QStringList{"setDef(SINK=1)"} << "";
    // CB starts at 0, so setting 0 changes nothing and runs no action.
    QTest::newRow("check box already as wanted") << "SET(CB, 0)" << "CB" << "0" << none << "";
    QTest::newRow("spin box, one send") << "SET(SB, 42)" << "SB" << "42" << QStringList{"setDef(SINK=3)"} << "";
    // Setting the value the spin box already shows still runs its changed action once.
    QTest::newRow("spin box, value it shows") << "SET(SB, 5)" << "SB" << "5" << QStringList{"setDef(SINK=3)"} << "";
    QTest::newRow("spin box, top of the range") << "SET(SB, 100)" << "SB" << "100" << QStringList{"setDef(SINK=3)"}
                                                << "";
    QTest::newRow("spin box, bottom of the range") << "SET(SB, -10)" << "SB" << "-10"
                                                   << QStringList{"setDef(SINK=3)"} << "";
    // The value reads back with two decimals.
    QTest::newRow("double spin box") << "SET(DB, 2.5)" << "DB" << "2.50" << QStringList{"setDef(SINK=4)"} << "";
    QTest::newRow("slider") << "SET(SL, 20)" << "SL" << "20" << QStringList{"setDef(SINK=11)"} << "";
    QTest::newRow("knob") << "SET(KN, 30)" << "KN" << "30" << QStringList{"setDef(SINK=12)"} << "";
    // Index 1 picks item B, with its value 20 and its setdef SINK=6.
    QTest::newRow("combo box") << "SET(CO, 1)" << "CO" << "20" << QStringList{"setDef(SINK=6)"} << "";
    // Three items allow indexes 0..2; after the refusal item A's 10 still stands.
    QTest::newRow("combo box index too high") << "SET(CO, 3)" << "CO" << "10" << none
                                              << "Index for CO.setItem (3) is out of allowed range: 0..2";
    QTest::newRow("combo box negative index") << "SET(CO, -1)" << "CO" << "10" << none
                                              << "Index for CO.setItem (-1) is out of allowed range: 0..2";
    QTest::newRow("radio group") << "SET(RA, 1)" << "RA" << "1" << QStringList{"setDef(SINK=8)"} << "";
    QTest::newRow("radio group negative index") << "SET(RA, -1)" << "RA" << "0" << none
                                                << "Index for RA.setRBItem (-1) is out of allowed range: 0..1";
    QTest::newRow("line edit") << "SET(ED, hello)" << "ED" << "hello" << QStringList{"setDef(SINK=9)"} << "";
    // The comma splits the argument: the line edit keeps "start", nothing runs, and no report is
    // given.
    QTest::newRow("line edit: a value with a comma is refused") << "SET(ED, a,b)" << "ED" << "start" << none << "";
    QTest::newRow("text edit") << "SET(TX, more text)" << "TX" << "more text" << none << "";
    // The row reads CB only to check that nothing else was touched.
    QTest::newRow("class SET does not handle") << "SET(TBL, 1)" << "CB" << "0" << none
                                               << "Can not use \"Set\" with parameter \"TBL\"";
    // By object name
    QTest::newRow("SETCHECKED") << "SETCHECKED(CB, 1)" << "CB" << "1" << QStringList{"setDef(SINK=1)"} << "";
    QTest::newRow("SETCHECKED on a spin box") << "SETCHECKED(SB, 1)" << "SB" << "5" << none
                                              << "Can not use \"setChecked\" with parameter \"SB\"";
    QTest::newRow("SETVALUE") << "SETVALUE(SB, 17)" << "SB" << "17" << QStringList{"setDef(SINK=3)"} << "";
    QTest::newRow("SETVALUE double") << "SETVALUE(DB, 7.75)" << "DB" << "7.75" << QStringList{"setDef(SINK=4)"}
                                     << "";
    QTest::newRow("SETVALUE on a combo box") << "SETVALUE(CO, 1)" << "CO" << "10" << none
                                             << "Can not use \"setValue\" with parameter \"CO\"";
    // An unknown name is passed over quietly: no report, and SB keeps 5.
    QTest::newRow("SETVALUE of no such name") << "SETVALUE(NOPE, 1)" << "SB" << "5" << none << "";
    // Item C has no setdef, so nothing is logged.
    QTest::newRow("SETITEM") << "SETITEM(CO, 2)" << "CO" << "30" << none << "";
    QTest::newRow("SETITEM index too high") << "SETITEM(CO, 9)" << "CO" << "10" << none
                                            << "Index for CO.setItem (9) is out of allowed range: 0..2";
    QTest::newRow("SETRBITEM") << "SETRBITEM(RA, 1)" << "RA" << "1" << QStringList{"setDef(SINK=8)"} << "";
    QTest::newRow("SETRBITEM index too high") << "SETRBITEM(RA, 2)" << "RA" << "0" << none
                                              << "Index for RA.setRBItem (2) is out of allowed range: 0..1";
    // SETTEXT keeps the space after the comma as part of the text, while SET(ED, hello) above
    // gives "hello".
    QTest::newRow("SETTEXT line edit, text as it stands") << "SETTEXT(ED, typed)" << "ED" << " typed" << QStringList{"setDef(SINK=9)"}
                                       << "";
    QTest::newRow("SETTEXT text edit") << "SETTEXT(TX,block)" << "TX" << "block" << none << "";
    QTest::newRow("SETTEXT on a check box") << "SETTEXT(CB, x)" << "CB" << "0" << none
                                            << "Can not use \"setText\" with parameter \"CB\"";
}

void TstScriptCommandsElements::commandsSetElementsAsTheMouse()
{
    QFETCH(QString, command);
    QFETCH(QString, define);
    QFETCH(QString, value);
    QFETCH(QStringList, setDefs);
    QFETCH(QString, report);

    // executeLine is true while the run may go on, which every row expects, refused ones included.
    QVERIFY(f->executeLine(command, 3));
    QCOMPARE(f->value(define), value);
    QCOMPARE(setDefLines(), setDefs);
    const QString reports = f->errors().join(QLatin1Char('\n'));
    // With no report expected there must be no error at all; otherwise the expected words only
    // need to appear among the errors.
    if (report.isEmpty())
        QVERIFY2(reports.isEmpty(), qPrintable(reports));
    else
        QVERIFY2(reports.contains(report), qPrintable(reports));
    // A change marks the project modified, as the mouse does.
    if (!setDefs.isEmpty())
        QVERIFY(f->shell->modified);
}

// A value the element cannot hold, read as the script writes numbers
// (decimal), is refused: reported once with its words, counted as the line's
// script error, and the element, its actions and the project stay as they were.
void TstScriptCommandsElements::refusedValuesChangeNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("define");
    QTest::addColumn<QString>("value"); // the element's value before and after
    QTest::addColumn<QString>("report");

    // The words of every refusal, filled with the define and the value as written.
    const QString invalid = QStringLiteral("Trying to set \"%1\" to invalid value \"%2\"");
    QTest::newRow("spin box, text") << "SET(SB, abc)" << "SB" << "5" << invalid.arg("SB", "abc");
    QTest::newRow("spin box, above the range") << "SET(SB, 200)" << "SB" << "5" << invalid.arg("SB", "200");
    QTest::newRow("spin box, below the range") << "SET(SB, -11)" << "SB" << "5" << invalid.arg("SB", "-11");
    // Only decimal is read, so "0x10" is refused even though 16 lies in the range.
    QTest::newRow("spin box, hex is no decimal") << "SET(SB, 0x10)" << "SB" << "5" << invalid.arg("SB", "0x10");
    QTest::newRow("spin box, fraction") << "SET(SB, 2.5)" << "SB" << "5" << invalid.arg("SB", "2.5");
    // An empty value is refused too, and quoted as "".
    QTest::newRow("spin box, empty") << "SET(SB, )" << "SB" << "5" << invalid.arg("SB", "");
    QTest::newRow("SETVALUE, hex") << "SETVALUE(SB, 0x10)" << "SB" << "5" << invalid.arg("SB", "0x10");
    QTest::newRow("double spin box, text") << "SET(DB, abc)" << "DB" << "1.25" << invalid.arg("DB", "abc");
    // The top of the range is 2000.
    QTest::newRow("double spin box, above the range") << "SET(DB, 2000.5)" << "DB" << "1.25"
                                                      << invalid.arg("DB", "2000.5");
    QTest::newRow("double spin box, hex") << "SET(DB, 0x10)" << "DB" << "1.25" << invalid.arg("DB", "0x10");
    QTest::newRow("slider, above the range") << "SET(SL, 51)" << "SL" << "5" << invalid.arg("SL", "51");
    QTest::newRow("slider, text") << "SET(SL, abc)" << "SL" << "5" << invalid.arg("SL", "abc");
    // The knob is marked integer, so fractions are refused.
    QTest::newRow("knob, fraction") << "SET(KN, 2.5)" << "KN" << "10" << invalid.arg("KN", "2.5");
    QTest::newRow("knob, above the scale") << "SET(KN, 101)" << "KN" << "10" << invalid.arg("KN", "101");
    QTest::newRow("combo box, text") << "SET(CO, abc)" << "CO" << "10" << invalid.arg("CO", "abc");
    QTest::newRow("SETITEM, hex") << "SETITEM(CO, 0x1)" << "CO" << "10" << invalid.arg("CO", "0x1");
    QTest::newRow("radio group, text") << "SET(RA, abc)" << "RA" << "0" << invalid.arg("RA", "abc");
    QTest::newRow("SETRBITEM, text") << "SETRBITEM(RA, one)" << "RA" << "0" << invalid.arg("RA", "one");
    // Check boxes and toggle buttons take only 0 or 1.
    QTest::newRow("check box, 2") << "SET(CB, 2)" << "CB" << "0" << invalid.arg("CB", "2");
    QTest::newRow("check box, text") << "SETCHECKED(CB, yes)" << "CB" << "0" << invalid.arg("CB", "yes");
    QTest::newRow("toggle button, 2") << "SET(TB, 2)" << "TB" << "0" << invalid.arg("TB", "2");
    QTest::newRow("toggle button, hex") << "SET(TB, 0x1)" << "TB" << "0" << invalid.arg("TB", "0x1");
}

void TstScriptCommandsElements::refusedValuesChangeNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, define);
    QFETCH(QString, value);
    QFETCH(QString, report);

    // Reading the value first lets the check after the line prove that nothing changed.
    QCOMPARE(f->value(define), value);
    QVERIFY(f->executeLine(command, 3));
    QCOMPARE(f->value(define), value);
    QCOMPARE(setDefLines(), QStringList());
    QVERIFY(!f->shell->modified);
    const QStringList reports = f->errors();
    // filter keeps the reports containing these words: exactly one must.
    QCOMPARE(reports.filter(report).size(), 1);
    // Counted since the fixture was built in init, this one refusal must be the only script error.
    QCOMPARE(f->engine().scriptErrorCount(), 1);
}

void TstScriptCommandsElements::disabledElementsAreLeftAlone()
{
    // Each widget is disabled directly, not through a script command.
    for (const char *define : {"CB", "SB", "CO", "ED"})
        qobject_cast<QWidget *>(objectOf(f->element(QLatin1String(define))))->setEnabled(false);
    for (const char *line : {"SET(CB, 1)", "SET(SB, 50)", "SET(CO, 2)", "SETTEXT(ED, x)"})
        QVERIFY(f->executeLine(QLatin1String(line), 1));
    QCOMPARE(f->value("CB"), QStringLiteral("0"));
    QCOMPARE(f->value("SB"), QStringLiteral("5"));
    QCOMPARE(f->value("CO"), QStringLiteral("10"));
    QCOMPARE(f->value("ED"), QStringLiteral("start"));
    // Nothing logged, nothing reported, and the project is not marked modified.
    QVERIFY(setDefLines().isEmpty());
    QVERIFY(f->errors().isEmpty());
    QVERIFY(!f->shell->modified);

    // The unknown define is a script error line; the run goes on.
    QVERIFY(f->executeLine(QStringLiteral("SET(NOPE, 1)"), 7));
    // The unknown define goes to the console, not to errors().
    QVERIFY(f->consoleLines().join(QString()).contains(QLatin1String("Unknown define: NOPE")));
    // A missing parameter stops the run.
    QVERIFY(!f->executeLine(QStringLiteral("SET(CB)"), 8));
}

// Each set command sets the elements that name it as theirs, Set every
// settable one; any other is refused with the command's word.
void TstScriptCommandsElements::setCommandsReachTheirOwnElements_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("define");
    QTest::addColumn<bool>("sets");
    // Each command paired with the defines it is meant to set.
    const QList<QPair<QString, QStringList>> own = {
        {"setChecked", {"CB", "TB"}}, {"setValue", {"SB", "DB"}}, {"setItem", {"CO"}},
        {"setRBItem", {"RA"}},        {"setText", {"ED", "TX"}},
    };
    // Eleven defines; SINK, LOOPV and BTN are left out.
    const QStringList defines = {"CB", "TB", "SB", "DB", "SL", "KN", "CO", "RA", "ED", "TX", "TBL"};
    // 5 commands times 11 defines make 55 rows, and the Set rows add 11 more, where only TBL is
    // refused.
    for (const auto &entry : own) {
        for (const QString &define : defines)
            QTest::addRow("%s %s", qPrintable(entry.first), qPrintable(define))
                << entry.first << define << entry.second.contains(define);
    }
    for (const QString &define : defines)
        QTest::addRow("Set %s", qPrintable(define)) << "Set" << define << (define != QLatin1String("TBL"));
}

void TstScriptCommandsElements::setCommandsReachTheirOwnElements()
{
    QFETCH(QString, command);
    QFETCH(QString, define);
    QFETCH(bool, sets);
    // The value 1 is valid for every element here, so a refusal can only come from the element's
    // kind.
    QVERIFY(f->executeLine(QStringLiteral("%1(%2, 1)").arg(command, define), 1));
    const QString refusal = QStringLiteral("Can not use \"%1\" with parameter \"%2\"").arg(command, define);
    // The refusal must appear exactly when the command is not meant for this element.
    QCOMPARE(f->errors().join(QLatin1Char('\n')).contains(refusal), !sets);
}

void TstScriptCommandsElements::assertEnabledAsksEachElement_data()
{
    QTest::addColumn<QString>("define");
    QTest::addColumn<bool>("answers");
    // The kinds that can be switched off answer with their widget (a radio
    // group with its first button); the others are never enabled.
    for (const char *define : {"CB", "TB", "SB", "DB", "CO", "RA", "ED", "TX"})
        QTest::newRow(define) << QString::fromLatin1(define) << true;
    for (const char *define : {"SL", "KN", "TBL"})
        QTest::newRow(define) << QString::fromLatin1(define) << false;
}

void TstScriptCommandsElements::assertEnabledAsksEachElement()
{
    QFETCH(QString, define);
    QFETCH(bool, answers);
    // The number of failed asserts that this one line added.
    const auto failedAfter = [this](const QString &line) {
        const int before = f->engine().failedAssertCount();
        f->executeLine(line, 1);
        return f->engine().failedAssertCount() - before;
    };
    // Elements that answer start enabled and must pass with 1; the others must pass with 0.
    QCOMPARE(failedAfter(QStringLiteral("ASSERTENABLED(%1, %2)").arg(define).arg(answers ? 1 : 0)), 0);
    // Switched off, every element reports itself disabled.
    f->element(define)->enable(false);
    QCOMPARE(failedAfter(QStringLiteral("ASSERTENABLED(%1, 0)").arg(define)), 0);
    // Asking for enabled now fails exactly once.
    QCOMPARE(failedAfter(QStringLiteral("ASSERTENABLED(%1, 1)").arg(define)), 1);
}

void TstScriptCommandsElements::buttonChangesTakeEffectAtOnce()
{
    // The next line sees what a button command did, without a WAIT.
    auto *toggle = f->widget<QPushButton>(QStringLiteral("TB"));
    QVERIFY(toggle);
    // The widget is checked as soon as the line returns.
    QVERIFY(f->executeLine(QStringLiteral("SETCHECKED(TB, 1)"), 1));
    QVERIFY(toggle->isChecked());

    // CLICKED on a toggle button's define toggles it at once.
    QVERIFY(f->executeLine(QStringLiteral("CLICKED(TB)"), 2));
    // The toggle button goes back from checked to unchecked.
    QVERIFY(!toggle->isChecked());

    // A push button's action has run when the command returns.
    QVERIFY(f->executeLine(QStringLiteral("CLICKED(BTN)"), 3));
    // The action logged SINK=10, and SINK already shows it.
    QCOMPARE(setDefLines(), QStringList{QStringLiteral("setDef(SINK=10)")});
    QCOMPARE(f->value("SINK"), QStringLiteral("10"));

    // No such button: a counted script error. A value element that is no
    // toggle button: reported.
    const int errors = f->engine().scriptErrorCount();
    QVERIFY(f->executeLine(QStringLiteral("CLICKED(NOBUTTON)"), 4));
    // The unknown button goes to the console, not to errors(), yet it counts as a script error.
    QVERIFY(f->errors().isEmpty());
    QVERIFY(f->consoleLines().join(QString()).contains(QLatin1String("Unknown element: NOBUTTON")));
    QCOMPARE(f->engine().scriptErrorCount(), errors + 1);
    // CB is a check box, not a toggle button: it is refused with a report.
    QVERIFY(f->executeLine(QStringLiteral("CLICKED(CB)"), 5));
    QVERIFY(f->errors().join(QString()).contains(QLatin1String("Can not use \"Clicked\" with parameter \"CB\"")));
}

void TstScriptCommandsElements::setDefLockAndUnlockReachThePanel()
{
    // Two assignments joined by ';' in one SETDEF both take effect, and they are logged as a
    // single line.
    QVERIFY(f->executeLine(QStringLiteral("SETDEF(SB=7;ED=set)"), 1));
    QCOMPARE(f->value("SB"), QStringLiteral("7"));
    QCOMPARE(f->value("ED"), QStringLiteral("set"));
    QCOMPARE(setDefLines().value(0), QStringLiteral("setDef(SB=7;ED=set)"));

    // A script is no element: the panel refuses a lock without a locking element.
    f->clearErrors();
    // The refusal is reported, and the run goes on.
    QVERIFY(f->executeLine(QStringLiteral("LOCK(CO=2)"), 2));
    QVERIFY(f->errors().join(QString()).contains(QLatin1String("Invalid lock: \"CO=2\"")));
    QVERIFY(!f->element(QStringLiteral("CO"))->isLocked());
    // UNLOCK of an element that is not locked leaves it as it was.
    QVERIFY(f->executeLine(QStringLiteral("UNLOCK(CO=2)"), 3));
    QVERIFY(!f->element(QStringLiteral("CO"))->isLocked());
    // An empty parameter stops the run.
    QVERIFY(!f->executeLine(QStringLiteral("LOCK()"), 4));
}

void TstScriptCommandsElements::loopVariableStandsForItsValue()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("loop.script"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The three set lines between LOOPSTART and LOOPSTOP each name LOOPV where a value goes.
    file.write("LOOPSTART(LOOPV, 2, 1, 2)\nSET(SB, LOOPV)\nSETITEM(CO, LOOPV)\nSETVALUE(SL, LOOPV)\nLOOPSTOP\n");
    file.close();
    QVERIFY(f->runFile(script));
    // After the loop LOOPV stands at 2: SB shows 2, and CO at index 2 shows item C's 30.
    QCOMPARE(f->value("SB"), QStringLiteral("2"));
    QCOMPARE(f->value("CO"), QStringLiteral("30"));
    // SETVALUE takes its value as it stands: LOOPV is no number, and SL no spin box.
    QVERIFY(f->errors().join(QString()).contains(QLatin1String("Can not use \"setValue\" with parameter \"SL\"")));
}

void TstScriptCommandsElements::recordedMacroReplays()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The window is shown and made active so that setFocus below takes effect.
    QWidget *view = f->panelWidget();
    view->show();
    QApplication::setActiveWindow(view);
    QVERIFY(QTest::qWaitForWindowActive(view));
    const QString macro = dir.filePath(QStringLiteral("macro.script"));
    QString error;
    // Recording goes into macro together with the panel's XML file; on failure error holds the
    // reason.
    QVERIFY2(f->engine().recorder().startFile(macro, f->panel->header().xmlFile, &error), qPrintable(error));

    // The user's changes, each on the focused widget: the lines recorded.
    const auto focus = [](QWidget *widget) {
        widget->setFocus();
        return QTest::qWaitFor([widget] { return widget->hasFocus(); });
    };
    auto *box = f->widget<QAbstractButton>(QStringLiteral("CB"));
    QVERIFY(focus(box));
    box->click();
    auto *spin = f->widget<SpinBox>(QStringLiteral("SB"));
    QVERIFY(focus(spin));
    spin->setValue(42);
    auto *combo = f->widget<QComboBox>(QStringLiteral("CO"));
    QVERIFY(focus(combo));
    // setCurrentIndex does not emit activated, the signal a user's pick sends, so the test emits
    // it for index 2.
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    auto *edit = f->widget<QLineEdit>(QStringLiteral("ED"));
    QVERIFY(focus(edit));
    // The typed keys add to "start", giving "startxy".
    QTest::keyClicks(edit, QStringLiteral("xy"));
    auto *toggle = f->widget<QAbstractButton>(QStringLiteral("TB"));
    QVERIFY(focus(toggle));
    // A mouse click on the toggle button is recorded as Clicked(TB), not as a Set.
    QTest::mouseClick(toggle, Qt::LeftButton);
    auto *group = qobject_cast<QButtonGroup *>(objectOf(f->element(QStringLiteral("RA"))));
    QVERIFY(group);
    QVERIFY(focus(group->button(1)));
    group->button(1)->click();
    // As the window ends a recording: the trailer, then the stream lets go.
    f->engine().recorder().stopFile();
    f->engine().recorder().stop();

    QFile file(macro);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    // The recorded forms; the line edit's text follows its comma with no space.
    for (const char *line : {"Set(CB, 1)", "Set(SB, 42)", "Set(CO, 2)", "Set(ED,startxy)", "Clicked(TB)", "Set(RA, 1)"})
        QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));

    // SINK holds the number of the last action that ran, so the replay must run the actions as
    // well as set the values.
    const QStringList defines{"CB", "SB", "CO", "ED", "TB", "RA", "SINK"};
    QStringList recorded;
    for (const QString &define : defines)
        recorded << f->value(define);
    // RESETGUI returns elements to their defaults; SB must move away from 42 so the replay has
    // something to restore.
    QVERIFY(f->executeLine(QStringLiteral("RESETGUI"), 1));
    QVERIFY(f->value("SB") != recorded.at(1));

    // Replayed, the lines bring every element back to what the user left.
    f->runFile(macro);
    QStringList replayed;
    for (const QString &define : defines)
        replayed << f->value(define);
    QCOMPARE(replayed, recorded);
}

// Buttons, LEDs, dials, thermometers and plots without define each keep an
// entry under their own name: a macro of clicks on unnamed buttons replays
// every click, and setDef reaches each of them.
void TstScriptCommandsElements::unnamedElementsAreReachedByTheirNames()
{
    // Loaded over the first panel: three buttons with no define, two sharing the label "Go" and
    // one with no label, plus LEDs, dials, thermos and plots in pairs, none with a define.
    QVERIFY(f->load(QLatin1String(
        "<verticalcontainer>"
        "<spinbox define=\"S1\" range=\"0;9\"/><spinbox define=\"S2\" range=\"0;9\"/>"
        "<spinbox define=\"S3\" range=\"0;9\"/>"
        "<button label=\"Go\"><action event=\"clicked\" cmd=\"setDef\" data=\"S1=1\"/></button>"
        "<button label=\"Go\"><action event=\"clicked\" cmd=\"setDef\" data=\"S2=1\"/></button>"
        "<button><action event=\"clicked\" cmd=\"setDef\" data=\"S3=1\"/></button>"
        "<led data=\"S1\" bitmask=\"0x1\"/><led data=\"S1\" bitmask=\"0x1\"/>"
        "<dial data=\"S1\"/><dial data=\"S2\"/><thermo data=\"S1\"/><thermo data=\"S2\"/>"
        "<plot/><plot/>"
        "</verticalcontainer>")));
    Panel *panel = f->panel.get();
    // Three entries: neither the shared label nor the missing one lets two buttons share a name.
    QList<QWidget *> buttons = panel->registries().pushButtonsByName.values();
    QCOMPARE(buttons.size(), 3);
    // Sorted by height on screen, top first, which puts them in the order the container lays them
    // out.
    std::sort(buttons.begin(), buttons.end(), [](QWidget *a, QWidget *b) {
        return a->y() < b->y();
    });
    QCOMPARE(panel->registries().ledsByName.size(), 2);
    QCOMPARE(panel->registries().dialsByName.size(), 2);
    QCOMPARE(panel->registries().thermosByName.size(), 2);
    QCOMPARE(panel->registries().plotsByName.size(), 2);
    const QList<QStringList> nameLists{panel->registries().ledsByName.keys(), panel->registries().dialsByName.keys(),
                                       panel->registries().thermosByName.keys(), panel->registries().plotsByName.keys()};
    // No table may hold an element under an empty name.
    for (const QStringList &names : nameLists)
        QVERIFY(!names.contains(QString()));

    // Recorded clicks on the three buttons, replayed on a reset panel.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QWidget *view = f->panelWidget();
    view->show();
    QApplication::setActiveWindow(view);
    QVERIFY(QTest::qWaitForWindowActive(view));
    const QString macro = dir.filePath(QStringLiteral("clicks.script"));
    QString error;
    QVERIFY2(f->engine().recorder().startFile(macro, panel->header().xmlFile, &error), qPrintable(error));
    for (QWidget *button : qAsConst(buttons)) {
        button->setFocus();
        QVERIFY(QTest::qWaitFor([button] { return button->hasFocus(); }));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    f->engine().recorder().stopFile();
    f->engine().recorder().stop();
    QFile file(macro);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    // Each click must be recorded under its own button's objectName.
    for (QWidget *button : qAsConst(buttons))
        QVERIFY2(text.contains(QStringLiteral("Clicked(%1)").arg(button->objectName())), qPrintable(text));

    QVERIFY(f->executeLine(QStringLiteral("RESETGUI"), 1));
    // Spin boxes with no default read 0 after the reset.
    QCOMPARE(QStringList({f->value("S1"), f->value("S2"), f->value("S3")}), QStringList({"0", "0", "0"}));
    f->runFile(macro);
    // QTRY_COMPARE keeps checking until the replayed actions show or its time runs out.
    QTRY_COMPARE(QStringList({f->value("S1"), f->value("S2"), f->value("S3")}), QStringList({"1", "1", "1"}));

    // setDef hides each of them by its name.
    f->clearErrors();
    QList<QWidget *> hidden;
    // The loop below takes QHash<QString, QWidget *>; the plot entries are copied into one of that
    // type.
    QHash<QString, QWidget *> plots;
    for (auto it = panel->registries().plotsByName.cbegin(); it != panel->registries().plotsByName.cend(); ++it)
        plots.insert(it.key(), it.value());
    for (const QHash<QString, QWidget *> &table : {panel->registries().dialsByName, panel->registries().thermosByName, plots}) {
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            QVERIFY(f->executeLine(QStringLiteral("SETDEF(%1.visible=0)").arg(it.key()), 1));
            hidden << it.value();
        }
    }
    // The LEDs are walked in a loop of their own.
    for (auto it = panel->registries().ledsByName.cbegin(); it != panel->registries().ledsByName.cend(); ++it) {
        QVERIFY(f->executeLine(QStringLiteral("SETDEF(%1.visible=0)").arg(it.key()), 1));
        hidden << it.value();
    }
    for (QWidget *button : qAsConst(buttons)) {
        QVERIFY(f->executeLine(QStringLiteral("SETDEF(%1.visible=0)").arg(button->objectName()), 1));
        hidden << button;
    }
    // No SETDEF line may be refused.
    QVERIFY2(f->errors().isEmpty(), qPrintable(f->errors().join('\n')));
    for (QWidget *widget : qAsConst(hidden))
        QVERIFY2(widget->isHidden(), qPrintable(widget->objectName()));
}

QTEST_MAIN(TstScriptCommandsElements)
#include "tst_scriptcommands_elements.moc"
