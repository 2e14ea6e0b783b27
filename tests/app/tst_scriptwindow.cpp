// The window's script actions on a small panel of our own: the Script tab,
// the menu's batch run, action texts, external programs, the "$DIR$"
// element of directory loops, and the macro recorder's file.
#include "panelfixture.h"

#include "addscriptcommanddialog.h"
#include "macrorecorder.h"
#include "scriptengine.h"
#include "windowpanelshell.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextEdit>

// Drives the main window's script features against a small panel built from panelBody. Each test
// gets a fresh PanelFixture from init, which loads the panel and then empties both consoles and
// the error list, so later checks see only what that test produced. Script lines reach the window
// in several ways: the Script tab, the script runner (files, single lines, recording) and the
// panel shell (action texts, external programs). The checks then read back console text,
// failed-assertion counts, element values and written files. The panel holds a checkbox, a
// spinbox, an edit, two bit fields of the one register CLK.CTRL and a two-row table, named below
// by their defines.
static const char panelBody[] =
    "<verticalcontainer>"
    "<checkbox define=\"CB\" default=\"1\"/>"
    "<spinbox define=\"SB\" range=\"0;100\" default=\"5\"/>"
    "<edit define=\"ED\" default=\"Start\"/>"
    "<spinbox define=\"CLK.CTRL[3:0]\" range=\"0;15\" default=\"2\"/>"
    "<spinbox define=\"CLK.CTRL[7:4]\" range=\"0;15\" default=\"1\"/>"
    "<table define=\"TBL\" numrows=\"2\">"
    "<column type=\"value\" label=\"Value\" default=\"0x10\"/>"
    "<column type=\"regname\" label=\"Register\"/>"
    "</table>"
    "</verticalcontainer>";

class TestScriptWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void scriptTabRunsTheTypedLine();
    void batchFileFromTheMenuRunsWithItsFolderCurrent();
    void actionTextsRunEveryPart();
    void programOutputReachesTheConsole();
    void directoryLoopSetsTheDirElement();
    void recordingWritesHeaderAndTrailer();
    void recordFileThatCannotBeOpenedLeavesRecordingOff();
    void addCommandDialogInsertsTheCheckedCommand();
    void registerValueAssertions();
    void tableAssertionsCheckTheirIndexes_data();
    void tableAssertionsCheckTheirIndexes();

private:
    // Looks the console browser up by its object name on every call, so the text includes
    // everything written since init cleared it.
    QString consoleText() const { return f->window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText(); }
    QString writeFile(const QString &name, const QStringList &lines);
    std::unique_ptr<PanelFixture> f;
};

void TestScriptWindow::init()
{
    // A new fixture per test; clearing after the load means console and error checks see only the
    // output of the test's own steps.
    f = std::make_unique<PanelFixture>();
    QVERIFY(f->load(QLatin1String(panelBody)));
    f->window->clearConsole();
    f->clearConsole();
    f->clearErrors();
}

void TestScriptWindow::cleanup()
{
    // Releases the fixture so the next init starts from a fresh window and panel.
    f.reset();
}

QString TestScriptWindow::writeFile(const QString &name, const QStringList &lines)
{
    // The file goes under the test environment's directory; the full path is returned, or an empty
    // string if the file cannot be opened.
    QFile file(f->env->path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // Lines are joined with newlines and one more newline ends the last, so {"a", "b"} is written
    // as "a\nb\n" in UTF-8.
    file.write(lines.join('\n').toUtf8() + '\n');
    return file.fileName();
}

void TestScriptWindow::scriptTabRunsTheTypedLine()
{
    // The Script tab's input is found by object name; keyClicks types the command and Return runs
    // it.
    auto *input = f->window->findChild<QTextEdit *>("scriptInput");
    QVERIFY(input);
    QTest::keyClicks(input, "assert(SB, value, 5)");
    QTest::keyClick(input, Qt::Key_Return);
    // SB's default 5 matches the expected 5, so the console reports OK.
    QVERIFY2(consoleText().contains("Assert(SB(5) == 5) OK"), qPrintable(consoleText()));
    QTest::keyClicks(input, "Nothing(1)");
    QTest::keyClick(input, Qt::Key_Return);
    // An unknown command typed in the tab is reported with its text, and the line number at the
    // end of the report is -1.
    QVERIFY(f->consoleLines().last().contains("Unknown command: Nothing(1) in line Nothing(1) "));
    QVERIFY(f->consoleLines().last().endsWith("line -1</b><b><br>"));
}

void TestScriptWindow::batchFileFromTheMenuRunsWithItsFolderCurrent()
{
    // The script sits in its own batch folder so the test can see that a relative name such as
    // dump.txt resolves against that folder.
    QDir(f->env->path("batch")).mkpath(".");
    const QString script = writeFile("batch/run.script", {"ASSERT(ED, value, start)", "DUMPALL(dump.txt)"});
    // The prompt is primed with the script path, so the file dialog behind runChosenFile returns
    // it without a user.
    f->env->installPrompt({script});
    f->window->scriptRunner().runChosenFile();
    QCOMPARE(f->window->scripts().failedAssertCount(), 1); // line edits compare with case
    // DUMPALL(dump.txt) lands in batch rather than the starting directory, because the run made
    // the script's folder current.
    QVERIFY(QFileInfo::exists(f->env->path("batch/dump.txt")));
    // The script's folder is still current after the run ends.
    QCOMPARE(QDir::currentPath(), QFileInfo(script).absolutePath());
}

void TestScriptWindow::actionTextsRunEveryPart()
{
    // Both assertions run even though the first passes and the second fails, and the unknown last
    // part is still reached and reported.
    f->window->panelShell().runScript("ASSERT(CB, value, 1);;ASSERT(CB, value, 0);NOSUCH");
    QVERIFY(consoleText().contains("Assert(CB(1) == 1) OK"));
    QVERIFY(consoleText().contains("Assert(CB(1) == 0) FAILED"));
    QVERIFY(f->consoleLines().last().contains("Unknown command: NOSUCH in line NOSUCH <b><a href=\"$xmlopen$$-n3$-c1\">"));
}

void TestScriptWindow::programOutputReachesTheConsole()
{
    // printf gets escaped newlines, so the program prints two lines and each becomes its own
    // console line ending in <br>.
    f->window->panelShell().startProgram("/usr/bin/printf one\\ntwo\\n");
    QCOMPARE(f->consoleLines(), (QStringList{"one<br>", "two<br>"}));
    f->clearConsole();
    f->window->panelShell().startProgram(f->env->path("no-such-program") + " x");
    // A program that cannot be started writes nothing to the console.
    QVERIFY(f->consoleLines().isEmpty());
}

void TestScriptWindow::directoryLoopSetsTheDirElement()
{
    QDir(f->env->path("dirs")).mkpath(".");
    // The two files are created empty; only their names matter to the loop.
    for (const char *name : {"b.txt", "A.txt"})
        QVERIFY(QFile(f->env->path(QString("dirs/") + name)).open(QIODevice::WriteOnly));
    // The loop sets $DIR$ to each matching name in turn and runs the assertion once per name.
    const QString script = writeFile("dirs/loop.script", {"DIRLOOPSTART(*.txt)", "ASSERT($DIR$, value, A.txt)",
                                                          "DIRLOOPSTOP"});
    // The open made the hidden element; the loop sets that one and makes none.
    const auto dirElements = [this] {
        // The hidden element is a direct child of the window, so only direct children named $DIR$
        // are counted.
        return f->window->findChildren<QWidget *>(QStringLiteral("$DIR$"), Qt::FindDirectChildrenOnly);
    };
    QCOMPARE(dirElements().size(), 1);
    ActiveElement *opened = f->window->panel()->getActiveElement(QStringLiteral("$DIR$"));
    // objectOf turns the ActiveElement into a QObject so it can be compared with the widget
    // findChildren returned.
    QCOMPARE(objectOf(opened), static_cast<QObject *>(dirElements().first()));
    QVERIFY(dirElements().first()->isHidden());
    QVERIFY(f->window->scriptRunner().runFile(script));
    // The second pass saw b.txt, which fails the assertion written for A.txt.
    QCOMPARE(f->window->scripts().failedAssertCount(), 1);
    // After the loop, $DIR$ keeps the name from the last pass, b.txt.
    QCOMPARE(f->value("$DIR$"), QStringLiteral("b.txt"));
    QCOMPARE(dirElements().size(), 1);
    // The lookup returns the very element the open made, so the loop reused it.
    QCOMPARE(f->window->panel()->getActiveElement(QStringLiteral("$DIR$")), opened);

    // Each panel opened gets a fresh one, still one.
    QVERIFY(f->load(QLatin1String(panelBody)));
    // Reloading replaces the element: there is still exactly one, and its value starts empty
    // instead of carrying b.txt over.
    QCOMPARE(dirElements().size(), 1);
    QVERIFY(f->window->panel()->getActiveElement(QStringLiteral("$DIR$")));
    QCOMPARE(f->value("$DIR$"), QString());
}

void TestScriptWindow::recordingWritesHeaderAndTrailer()
{
    const QString file = f->env->path("rec.script");
    // The prompt answers the recorder's save dialog with rec.script.
    f->env->installPrompt({file});
    // startStopRecording toggles: the first call asks for the file and starts, and the second
    // stops.
    f->window->scriptRunner().startStopRecording();
    QVERIFY(f->window->panelShell().isRecording());
    f->window->panelShell().recordScriptLine("Set(SB, 7)", "Set(SB, 7)");
    f->window->scriptRunner().startStopRecording();
    QVERIFY(!f->window->panelShell().isRecording());
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The expected file is a header naming the panel's XML file, SetWaitTime(10), the recorded
    // line, and a commented-out Exit(2) trailer written on stop.
    QCOMPARE(QString::fromUtf8(in.readAll()), "//Macro recorded with XML " + f->window->panel()->header().xmlFile
                                                  + "\nSetWaitTime(10)\nSet(SB, 7)\n//Exit(2)\n");
    QVERIFY(consoleText().contains("Starting macro recording"));
    QVERIFY(consoleText().contains("Macro recording stopped"));
}

void TestScriptWindow::recordFileThatCannotBeOpenedLeavesRecordingOff()
{
    // A path inside missing folders cannot be opened, so recording must stay off.
    f->env->installPrompt({f->env->path("no/such/dir/rec.script")});
    f->window->scriptRunner().startStopRecording();
    QVERIFY(!f->window->panelShell().isRecording());
    // The prompt's transcript keeps the messages it showed, and exactly one Cannot open file
    // message is expected.
    QCOMPARE(f->env->prompt()->transcript().filter("Cannot open file").size(), 1);
    QVERIFY(!consoleText().contains("Starting macro recording"));
    // Cancelling the file dialog leaves it off as well.
    f->env->installPrompt({});
    f->window->scriptRunner().startStopRecording();
    QVERIFY(!f->window->panelShell().isRecording());
}

void TestScriptWindow::addCommandDialogInsertsTheCheckedCommand()
{
    MacroRecorder &recorder = f->window->scripts().recorder();
    const QString file = f->env->path("dialog.script");
    // The recorder is started directly, with no toggle and no file dialog; the dialog below writes
    // into this same recorder.
    QVERIFY(recorder.startFile(file, "p.xml", nullptr));
    AddScriptCommandDialog dialog(recorder, f->window.get());
    // Each name is a radio button's object name and, for commands that take text, also the prefix
    // of its line edit's name.
    const QStringList names{"MessageBox", "Comment", "SetWaitTime", "Wait", "SetSingleStep", "Clear"};
    auto *insert = dialog.findChild<QPushButton *>("insertButton");
    QVERIFY(insert);
    for (int row = 0; row < names.size(); ++row) {
        auto *radio = dialog.findChild<QRadioButton *>(names.at(row));
        QVERIFY(radio);
        // Typing the row number gives each inserted line a distinct argument, from MessageBox(0)
        // through SetSingleStep(4); Clear has no edit and is ticked directly.
        if (auto *edit = dialog.findChild<QLineEdit *>(names.at(row) + "Text")) {
            QTest::keyClicks(edit, QString::number(row)); // typing selects the row
            QVERIFY(radio->isChecked());
        } else {
            radio->setChecked(true);
        }
        QTest::mouseClick(insert, Qt::LeftButton);
    }
    auto *comment = dialog.findChild<QLineEdit *>("commentForNextLine");
    comment->setText("note");
    QTest::mouseClick(insert, Qt::LeftButton); // Clear again, and the comment for the next line
    // The recorder holds the comment and attaches it to the next recorded line, which gives
    // Set(SB, 1)//note.
    QCOMPARE(recorder.comment(), QStringLiteral("note"));
    recorder.record("Set(SB, 1)", "Set(SB, 1)");
    recorder.stopFile();
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Comment is inserted as a // line and Clear takes no argument; the same header,
    // SetWaitTime(10) and //Exit(2) frame the lines as in the window's recording.
    QCOMPARE(QString::fromUtf8(in.readAll()),
             QStringLiteral("//Macro recorded with XML p.xml\nSetWaitTime(10)\nMessageBox(0)\n//1\nSetWaitTime(2)\n"
                            "Wait(3)\nSetSingleStep(4)\nClear()\nClear()\nSet(SB, 1)//note\n//Exit(2)\n"));
}

void TestScriptWindow::registerValueAssertions()
{
    // The sum of the register's bit fields: 2 + (1 << 4).
    QVERIFY(f->window->scriptRunner().executeLine("ASSERT(CLK.CTRL[3:0], registervalue, 18)", 1));
    // With 5 as the second argument, the console still shows the register value 18, which fails
    // against 19.
    QVERIFY(f->window->scriptRunner().executeLine("ASSERT(CLK.CTRL[7:4], 5, 19)", 2));
    // An element of no register cannot pass.
    QVERIFY(f->window->scriptRunner().executeLine("ASSERT(SB, registervalue, 0)", 3));
    // executeLine returns true for failed assertions as well; a failure shows only in the console
    // text and the failed count.
    QCOMPARE(consoleText(), QStringLiteral("Assert(CLK.CTRL[3:0](18) == 18) OK\nAssert(CLK.CTRL[7:4](18) == 19) FAILED\n"
                                           "Assert(SB() == 0) FAILED (no register for SB, line 3)\n"));
    // Two failures: the line expecting 19 and the SB line.
    QCOMPARE(f->window->scripts().failedAssertCount(), 2);
}

void TestScriptWindow::tableAssertionsCheckTheirIndexes_data()
{
    // Each row gives the line to run, the console verdict expected after trimming, and text
    // expected in the error list, where empty means no errors.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("error");

    // The cell default 0x10 reads as 16, and the expected value written in hex is echoed as 16
    // too.
    QTest::newRow("hex against the cell") << "ASSERTTABLEVALUE(TBL, 0, 0, 0x10)" << "AssertTableValue(TBL, 0, 0, 16) == 16) OK"
                               << "";
    QTest::newRow("numeric column") << "ASSERTTABLEVALUE(TBL, 1, 0, 16)" << "AssertTableValue(TBL, 1, 0, 16) == 16) OK"
                                    << "";
    QTest::newRow("wrong value") << "ASSERTTABLEVALUE(TBL, 1, 0, 17)" << "AssertTableValue(TBL, 1, 0, 17) == 16) FAILED"
                                 << "";
    // Row 5 of a two-row table is outside 0..1; the assertion fails with an empty actual value and
    // also raises an index error.
    QTest::newRow("row out of range") << "ASSERTTABLEVALUE(TBL, 5, 0, 1)" << "AssertTableValue(TBL, 5, 0, 1) == ) FAILED (no cell 5, 0 in TBL, line 1)"
                                      << "Index for TBL.AssertTableValue (5) is out of allowed range: 0..1";
    QTest::newRow("negative column") << "ASSERTTABLEVALUE(TBL, 0, -1, 1)"
                                     << "AssertTableValue(TBL, 0, -1, 1) == ) FAILED (no cell 0, -1 in TBL, line 1)"
                                     << "Index for TBL.AssertTableValue (-1) is out of allowed range: 0..1";
    // A name that is no table cannot hold the value: a failure, not silence.
    QTest::newRow("no table") << "ASSERTTABLEVALUE(SB, 0, 0, 1)"
                              << "AssertTableValue(SB, 0, 0, 1) == ) FAILED (no table SB, line 1)" << "";
}

void TestScriptWindow::tableAssertionsCheckTheirIndexes()
{
    QFETCH(QString, line);
    QFETCH(QString, verdict);
    QFETCH(QString, error);
    QVERIFY(f->window->scriptRunner().executeLine(line, 1));
    if (verdict.isEmpty())
        QVERIFY(consoleText().isEmpty());
    else
        QCOMPARE(consoleText().trimmed(), verdict);
    // For rows with no error text the error list must stay empty, so an in-range assertion that
    // raised an error would fail here.
    if (error.isEmpty())
        QVERIFY(f->errors().isEmpty());
    else
        QVERIFY2(f->errors().join('\n').contains(error), qPrintable(f->errors().join('\n')));
}

QTEST_MAIN(TestScriptWindow)
#include "tst_scriptwindow.moc"
