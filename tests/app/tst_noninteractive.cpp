// The runs that end inside start-up (-g, -s, -x), run as child processes of
// the real program.
#include "panelmistakes.h"
#include "panelxml.h"
#include "programrun.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Qt Test case whose every slot starts the program as a child process, through run or runProgram,
// and judges it only from outside: exit code, standard output and error, and the files left in a
// scratch folder. Each _data slot fills a table whose columns the matching slot reads with QFETCH.
// Placeholders in a row, such as FOLDER, OUT, SCRIPT or MKDIR, become real paths or actions in the
// test slot before the run starts.
class TestNonInteractive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void usageIsPrintedAndTheRunGoesOn();
    // "-?" alone: the usage on standard output and the end, with or without
    // a display variable, offscreen too.
    void usageAloneEnds_data();
    void usageAloneEnds();
    void errorsReachTheConsoleLogWithQuiet();
    // A failed open says why, once, and the file dialog a user would get
    // leaves no trace line.
    void failedOpenSaysWhyOnceWithoutTheChoice_data();
    void failedOpenSaysWhyOnceWithoutTheChoice();
    void batchFileRunsBeforeTheExit();
    void scriptValuesAnElementCannotHoldAreRefused();
    void relativeFileNamesAreTakenFromTheStartDirectory();
    void projectAndHeadersFromAPanel_data();
    void projectAndHeadersFromAPanel();
    void failedWritesExitWithOne_data();
    void failedWritesExitWithOne();
    void runsOnDoubtfulInput_data();
    void runsOnDoubtfulInput();
    void fragmentIncludeIsReadWhole();
    // Batch runs nobody can close: they end by themselves and count every failure.
    void unattendedBatchRuns_data();
    void unattendedBatchRuns();
    // Without a display: runs that end by themselves take the offscreen
    // platform, an interactive start says so in one line.
    void runsWithoutADisplay_data();
    void runsWithoutADisplay();
    // Nothing but what the user needs on standard error.
    void noDebugTracesOnStandardError();
    // A -d item no element takes fails a header run before anything is written.
    void refusedDefineItemsFailTheRun_data();
    void refusedDefineItemsFailTheRun();
    // On the demo panel: each -d item is applied at once with the actions it
    // starts, and must still hold when the run writes; one the panel's own
    // actions replace fails the run, named with what replaced it.
    void defineItemsHoldOrTheRunFails_data();
    void defineItemsHoldOrTheRunFails();
    // An include without a file name is named as such, with its place.
    void emptyIncludeIsNamed();
    // A mistake in the panel fails a header run: reported with its place,
    // nothing written, exit 1; a batch run counts it and writes nothing.
    void panelMistakesFailAHeaderRun_data();
    void panelMistakesFailAHeaderRun();
    void validPanelsWriteTheirHeaders_data();
    void validPanelsWriteTheirHeaders();
    void fullRegisterValueGoesThroughAProject();
    void examplePanelsRunClean_data();
    void examplePanelsRunClean();
    void savesAtExitCount_data();
    void savesAtExitCount();

private:
    // A fresh directory holding copies of the panel and project fixtures.
    QString fixtureCopy(const QString &name);
    // A fresh directory holding a copy of the demo panel with its files.
    QString demoCopy();
    // Returns the whole file, or an empty array when the file cannot be opened. A missing file
    // therefore reads like an empty one, and a contains() check on it then fails.
    static QByteArray fileBytes(const QString &path);

    // What the tests read back from one child run. run overwrites all four fields from the
    // ProgramRun it gets, so the defaults never reach a check.
    struct Result {
        bool finished = false;
        int exitCode = -1;
        QString stdErr;
        QString stdOut;
    };
    // Starts the program with arguments in workingDir, or in the scratch folder when that is
    // empty, handing it the config folder made in initTestCase. adjust may change the child's
    // environment before the start.
    Result run(const QStringList &arguments, const QString &workingDir = QString(),
               const std::function<void(QProcessEnvironment &)> &adjust = {});

    // Scratch folder shared by every slot of one test object. Slots that need untouched inputs
    // make numbered subfolders of it (fixturesN, demoN, cleanN), so rows never see each other's
    // files.
    QTemporaryDir dir;
};

// The environment of a run with only the display variable and the platform
// given (an empty display: none; a null platform: unset).
static std::function<void(QProcessEnvironment &)> displayAndPlatform(const QString &display,
                                                                      const QString &platform)
{
    // The lambda captures display and platform by value, so the returned function still works
    // after the caller's strings are gone.
    return [display, platform](QProcessEnvironment &environment) {
        // All three variables are removed first, so nothing of the test's own environment leaks
        // into the child. WAYLAND_DISPLAY is never put back, which leaves DISPLAY as the only
        // display a run can see.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        // An empty display means no DISPLAY variable at all, not a DISPLAY set to an empty value.
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        // The test is isNull, not isEmpty. QStringLiteral("") is empty but not null, so rows with
        // an empty platform get QT_QPA_PLATFORM present with no text, while QString() leaves it
        // unset.
        if (!platform.isNull())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    };
}

void TestNonInteractive::initTestCase()
{
    // Every later slot writes below dir, so a scratch folder that could not be made ends the whole
    // case here.
    QVERIFY(dir.isValid());
    // config is handed to every run, both through run and through the direct runProgram calls, so
    // it must exist before the first start.
    QDir(dir.path()).mkpath("config");
    // mkpath also makes work on the way. work/sub serves the relative-path test and the catalog
    // fixture.
    QDir(dir.path()).mkpath("work/sub");
    // Opening for writing creates the file with no bytes, and QFile closes it when panel goes out
    // of scope. exitCodes checks after every row that it still exists with size 0.
    QFile panel(dir.filePath("work/sub/not-a-panel.txt"));
    QVERIFY(panel.open(QIODevice::WriteOnly));
}

TestNonInteractive::Result TestNonInteractive::run(const QStringList &arguments, const QString &workingDir,
                                                   const std::function<void(QProcessEnvironment &)> &adjust)
{
    // Nothing may wait on a dialog: a run that does not end is a failure.
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), arguments,
                                      workingDir.isEmpty() ? dir.path() : workingDir, dir.filePath("config"), 30000,
                                      adjust);
    Result result;
    result.finished = run.finished;
    result.exitCode = run.exitCode;
    result.stdErr = run.stdErr;
    result.stdOut = run.stdOut;
    return result;
}

void TestNonInteractive::exitCodes_data()
{
    // Each row holds a command line, the exit code expected, and a text that standard error must
    // hold. An empty text asks nothing of standard error.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdErrContains");

    // Without a file, -x and -g both end with 0, so a start with nothing to do is no failure.
    QTest::newRow("-x without a file") << QStringList{"-x"} << 0 << "";
    QTest::newRow("-g without a file exports nothing") << QStringList{"-g"} << 0 << "";
    // The "Could not find" dialog is answered with cancel.
    QTest::newRow("-x with a missing panel") << QStringList{"missing.xml", "-x"} << 1
                                             << "Could not find missing.xml!";
    // Relative names are resolved in the run's working folder, here the scratch folder, which
    // never holds a missing.xml.
    QTest::newRow("-g with a missing panel") << QStringList{"-g", "missing.xml"} << 1
                                             << "Could not find missing.xml!";
    QTest::newRow("-g with a missing project") << QStringList{"-g", "missing.qlmp"} << 1
                                               << "Cannot open file";
    // -s with neither a file to open nor a name to save under has nothing to write, and the run
    // fails with 1.
    QTest::newRow("-s without any name is refused") << QStringList{"-s"} << 1 << "Cannot save";
    QTest::newRow("-s never overwrites a non-project file")
        << QStringList{"-s", "work/sub/not-a-panel.txt"} << 1 << "Not a panel";
    // notes.txt is never created, yet the row expects Not a panel, so the file type is refused
    // without the file being needed.
    QTest::newRow("-x with an unknown file type") << QStringList{"-x", "notes.txt"} << 1
                                                   << "Not a panel";
}

void TestNonInteractive::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdErrContains);
    // No working folder is given, so the scratch folder is the working folder, and the rows'
    // relative names resolve there.
    const Result result = run(arguments);
    QVERIFY2(result.finished, "the run did not end by itself");
    QCOMPARE(result.exitCode, exitCode);
    if (!stdErrContains.isEmpty())
        QVERIFY2(result.stdErr.contains(stdErrContains), qPrintable(result.stdErr));
    // This check runs in every row, not only the -s one: no row may create, replace or fill the
    // empty not-a-panel.txt.
    QVERIFY(QFile::exists(dir.filePath("work/sub/not-a-panel.txt")));
    QCOMPARE(QFileInfo(dir.filePath("work/sub/not-a-panel.txt")).size(), 0);
}

void TestNonInteractive::usageIsPrintedAndTheRunGoesOn()
{
    // -? comes first and -x after it. The usage is printed, and the run still reaches -x and ends
    // with 0 instead of stopping at the help.
    const Result result = run({"-?", "-x"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    // The usage goes to standard output, and its first two lines are matched exactly. Standard
    // error must not carry it at all.
    QVERIFY2(result.stdOut.startsWith("Usage: Quillmate <Filename.xml | Filename.qlmp> [options]\nOptions:\n"),
             qPrintable(result.stdOut));
    QVERIFY(result.stdOut.contains("  -?\t\tHelp\n"));
    QVERIFY2(!result.stdErr.contains("Usage"), qPrintable(result.stdErr));
}

void TestNonInteractive::usageAloneEnds_data()
{
    QTest::addColumn<QString>("display"); // DISPLAY; empty: unset
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; null: unset
    QTest::addColumn<QStringList>("arguments");

    // unset is a null QString, which displayAndPlatform turns into no QT_QPA_PLATFORM variable at
    // all.
    const QString unset;
    QTest::newRow("no display variable") << QString() << unset << QStringList{"-?"};
    // :917 is a display nobody serves, so a run that tried to connect there would fail.
    QTest::newRow("a display that cannot be reached") << QStringLiteral(":917") << unset << QStringList{"-?"};
    QTest::newRow("offscreen") << QString() << QStringLiteral("offscreen") << QStringList{"-?"};
    QTest::newRow("offscreen, a display variable") << QStringLiteral(":917") << QStringLiteral("offscreen")
                                                   << QStringList{"-?"};
    QTest::newRow("QT_QPA_PLATFORM empty") << QString() << QStringLiteral("") << QStringList{"-?"};
    QTest::newRow("QT_QPA_PLATFORM a blank") << QString() << QStringLiteral(" ") << QStringList{"-?"};
    // -q and -k around -? change neither the output nor the end: the help alone still ends the run
    // with 0.
    QTest::newRow("with options that do nothing alone") << QString() << QStringLiteral("offscreen")
                                                        << QStringList{"-q", "-?", "-k"};
}

void TestNonInteractive::usageAloneEnds()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);
    const auto adjust = displayAndPlatform(display, platform);
    const Result result = run(arguments, QString(), adjust);
    QVERIFY2(result.finished, "the run did not end by itself");
    // Every row ends with 0, whatever the display, because printing the usage needs no window.
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
    // The whole of standard output is compared, so one extra line, blank or tab fails the row.
    // Tabs align the option column.
    QCOMPARE(result.stdOut, QStringLiteral("Usage: ") + QString::fromLatin1(
        "Quillmate <Filename.xml | Filename.qlmp> [options]\n"
        "Options:\n"
        "  -g\t\tGenerate header files (non-interactive)\n"
        "  -q\t\tQuiet mode\n"
        "  -c<Outfile>\tSet console logging file\n"
        "  -d<Define>=<Value>;...\tSet GUI element to value\n"
        "  -iIncludePath;...\tSet include paths\n"
        "  -s[<qlmpFile>]\tSave configuration file, with correct Hash, and generate header files\n"
        "  -b<Batchfile>\tRun batchfile\n"
        "  -o<Outfile>\tSet output logging file\n"
        "  -k\t\tEnable Keil uVision integration\n"
        "  -x\t\tTerminate program after Keil integration\n"
        "  -?\t\tHelp\n"));
    // The no-display line is what an interactive start prints when it cannot show its window (see
    // runsWithoutADisplay). -? alone must never get that far.
    QVERIFY2(!result.stdErr.contains(QLatin1String("no display")), qPrintable(result.stdErr));
}

void TestNonInteractive::errorsReachTheConsoleLogWithQuiet()
{
    // The log path is absolute, inside the scratch folder. missing.script is relative and resolves
    // in the run's working folder, which is also the scratch folder.
    const QString log = dir.filePath("console.log");
    // -b names a script that does not exist, and that is the error under test. -x lets the run end
    // by itself.
    const Result result = run({"-q", "-c" + log, "-x", "-bmissing.script"});
    QVERIFY(result.finished);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // The log names the script's absolute path, then a colon and the reason.
    QVERIFY2(text.contains("Cannot open file " + dir.filePath("missing.script") + ":"), qPrintable(text));
    // With -q the console sink is on, so the log line carries the console's <br>.
    QVERIFY(text.contains("<br>\n"));
    // -q: no message box; a run that ends by itself still shows its errors
    // on standard error, once.
    QCOMPARE(result.stdErr.count("Cannot open file " + dir.filePath("missing.script") + ":"), 1);

    // Prompts of the run land in the log too.
    const QString promptLog = dir.filePath("prompts.log");
    // The outcome of this run is not checked. Only what it wrote into the prompts log is.
    run({"-q", "-c" + promptLog, "-x", "missing.xml"});
    QFile prompts(promptLog);
    QVERIFY(prompts.open(QIODevice::ReadOnly));
    const QString promptText = QString::fromLatin1(prompts.readAll());
    // The log holds both the question with its reason and the answer given: the open is abandoned
    // with a was-not-opened line.
    QVERIFY2(promptText.contains("Could not find missing.xml!: The panel file " + dir.filePath("missing.xml")
                                 + " does not exist."),
             qPrintable(promptText));
    QVERIFY2(promptText.contains(dir.filePath("missing.xml") + " was not opened"), qPrintable(promptText));
}

void TestNonInteractive::failedOpenSaysWhyOnceWithoutTheChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason"); // FOLDER for the run's folder

    // Relative names resolve in the scratch folder, the working folder of these runs.
    QTest::newRow("missing panel") << QStringList{"-g", "missing.xml"}
                                   << "Could not find missing.xml!: The panel file FOLDER/missing.xml does not exist.";
    // catalog.xml is written by the test slot with a <catalog> root. It is well-formed XML, but it
    // is no panel.
    QTest::newRow("not a panel") << QStringList{"-g", "work/sub/catalog.xml"}
                                 << "Could not read catalog.xml!: FOLDER/work/sub/catalog.xml could not be read as a "
                                    "panel: The file is no panel: its root element is <catalog>, not <zelmlcfg>.";
    // The include's report is the one line that names the missing file, with
    // the line that includes it; the choice of another file says no reason
    // of its own.
    QTest::newRow("missing include") << QStringList{"-g", "work/broken.xml"}
                                     << "Cannot open file FOLDER/work/missing_part.xml:\nNo such file or directory\n"
                                        "(FOLDER/work/broken.xml line 4, column 9)\n";
}

void TestNonInteractive::failedOpenSaysWhyOnceWithoutTheChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    // Both files are written again for every row. WriteOnly truncates, so their bytes are the same
    // whichever row runs first.
    QFile catalog(dir.filePath("work/sub/catalog.xml"));
    QVERIFY(catalog.open(QIODevice::WriteOnly));
    catalog.write("<?xml version=\"1.0\"?>\n<catalog/>\n");
    catalog.close();
    QFile broken(dir.filePath("work/broken.xml"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The include element sits on the fourth line of these bytes, the line the expected report
    // names.
    broken.write("<?xml version=\"1.0\"?>\n<zelmlcfg version=\"2.0.0\">\n<verticalcontainer>\n"
                 "<include>missing_part.xml</include>\n</verticalcontainer>\n</zelmlcfg>\n");
    broken.close();

    const Result result = run(arguments);
    QVERIFY2(result.finished, "the run did not end by itself");
    QCOMPARE(result.exitCode, 1);
    // FOLDER in the expected text becomes the scratch folder's path, the folder the relative names
    // were resolved in.
    reason.replace("FOLDER", dir.path());
    // The check is count == 1, not contains: the same report printed twice fails the row.
    QVERIFY2(result.stdErr.count(reason) == 1, qPrintable(result.stdErr));
    if (reason.contains("missing_part.xml")) {
        QVERIFY2(result.stdErr.count("missing_part.xml") == 1, qPrintable(result.stdErr));
        QVERIFY2(result.stdErr.contains("Cannot read file " + dir.filePath("work/broken.xml") + ":\n"
                                        + dir.filePath("work/broken.xml") + " line 4"),
                 qPrintable(result.stdErr));
    }
    // The file dialog that was not shown leaves no line (its folder and filter).
    QVERIFY2(!result.stdErr.contains("*.xml (*.xml)"), qPrintable(result.stdErr));
}

void TestNonInteractive::batchFileRunsBeforeTheExit()
{
    const QString script = dir.filePath("batch.script");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("// a comment\nNOSUCHCOMMAND(1)\n");
    file.close();
    const QString log = dir.filePath("batch.log");
    // -q with -c sends the console's lines into batch.log. -x after -b lets the run end by itself
    // once the script is done.
    const Result result = run({"-q", "-c" + log, "-b" + script, "-x"});
    QVERIFY(result.finished);
    // The unknown command counts: the script's failures are the run's too.
    QCOMPARE(result.exitCode, 1);
    QFile logFile(log);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(logFile.readAll());
    QVERIFY2(text.contains("Unknown command: NOSUCHCOMMAND(1) in line NOSUCHCOMMAND(1)"), qPrintable(text));
    QVERIFY(text.contains("line 2"));
}

// A batch run sets elements with the values they can hold and refuses the
// others: each refusal is reported, counted in the exit code, and leaves the
// element as it was; the export writes what the elements hold.
void TestNonInteractive::scriptValuesAnElementCannotHoldAreRefused()
{
    // A folder of its own, so the gate.h written by EXPORT lies beside gate.xml and nowhere near
    // other slots' headers.
    const QString folder = dir.filePath("gate");
    QVERIFY(QDir().mkpath(folder));
    const QString panel = QDir(folder).filePath("gate.xml");
    {
        QFile file(panel);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // H spans the full 32-bit range, 0x0 to 0xFFFFFFFF, and starts at 0x1. A takes 0 to 100
        // and starts at 5.
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n<verticalcontainer>\n"
                   "<hexspinbox define=\"H\" header=\"gate.h\" range=\"0x0;0xFFFFFFFF\" default=\"0x1\"/>\n"
                   "<spinbox define=\"A\" header=\"gate.h\" range=\"0;100\" default=\"5\"/>\n"
                   "</verticalcontainer>\n</zelmlcfg>\n");
    }
    const QString script = QDir(folder).filePath("gate.script");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SETVALUE(H,4294967295)\nSET(H,0xFFFFFFFF)\nSET(A,abc)\nSET(A,200)\n"
                   "ASSERT(A, value, 5)\nASSERT(H, value, 4294967295)\nEXPORT()\n");
    }
    // No -g, -s or -x: the panel and the script are the whole run, so the exit code is the number
    // of script errors.
    const Result result = run({panel, "-q", "-b" + script});
    QVERIFY2(result.finished, "the run did not end by itself");
    // Three refusals, each a script error of its line; the assertions hold.
    QVERIFY2(result.exitCode == 3, qPrintable(result.stdErr));
    // Each refusal is looked for twice: once for the value refused, once for the script line it
    // came from, with the script's absolute path and line number.
    for (const QString &line : {QStringLiteral("Trying to set \"H\" to invalid value \"0xFFFFFFFF\""),
                                QStringLiteral("came from SET(H,0xFFFFFFFF) (%1 line 2)").arg(script),
                                QStringLiteral("Trying to set \"A\" to invalid value \"abc\""),
                                QStringLiteral("came from SET(A,abc) (%1 line 3)").arg(script),
                                QStringLiteral("Trying to set \"A\" to invalid value \"200\""),
                                QStringLiteral("came from SET(A,200) (%1 line 4)").arg(script),
                                QStringLiteral("0 failed assertion(s), 3 script error(s)")})
        QVERIFY2(result.stdErr.contains(line), qPrintable(line + "\n" + result.stdErr));
    const QByteArray header = fileBytes(QDir(folder).filePath("gate.h"));
    QVERIFY2(header.contains("#define H (0xFFFFFFFF) /*decimal 4294967295*/"), header.constData());
    QVERIFY2(header.contains("#define A (0x5) /*decimal 5*/"), header.constData());
}

void TestNonInteractive::relativeFileNamesAreTakenFromTheStartDirectory()
{
    // Start-up changes to the program directory; the file named relative to the
    // caller's directory must still be the one reported.
    const QString log = dir.filePath("relative.log");
    // The working folder is dir/work. So ../relative.log names dir/relative.log, and
    // sub/missing.script names dir/work/sub/missing.script, which the test never writes.
    const Result result = run({"-q", "-c../relative.log", "-x", "-bsub/missing.script"},
                              dir.filePath("work"));
    QVERIFY(result.finished);
    QFile file(log);
    // If the program resolved the log name against its own folder, this open would fail: the log
    // must sit where the caller's working folder points.
    QVERIFY2(file.open(QIODevice::ReadOnly), "the log file was not written where it was asked for");
    const QString text = QString::fromLatin1(file.readAll());
    QVERIFY2(text.contains("Cannot open file " + dir.filePath("work/sub/missing.script")), qPrintable(text));
}

QString TestNonInteractive::fixtureCopy(const QString &name)
{
    // Each call takes the next number (fixtures1, fixtures2, and so on), so no call sees files an
    // earlier row left behind. The counter lives as long as the test process.
    static int count = 0;
    const QString sub = dir.filePath(QStringLiteral("fixtures%1").arg(++count));
    QDir().mkpath(sub);
    // Both fixtures are copied whatever name is asked for, so a project copy always finds its
    // panel beside it.
    for (const char *file : {"panel.xml", "reordered.qlmp"})
        QFile::copy(QStringLiteral(QUILLMATE_FIXTURES "/project/") + file, QDir(sub).filePath(file));
    // Only the path is built here. Nothing checks that name was among the files copied.
    return QDir(sub).filePath(name);
}

QString TestNonInteractive::demoCopy()
{
    // A counter of its own, separate from fixtureCopy's, numbering demo1, demo2 and so on.
    static int count = 0;
    const QString sub = dir.filePath(QStringLiteral("demo%1").arg(++count));
    QDir().mkpath(sub);
    // The demo panel gets the three other files copied beside it, so what it names resolves inside
    // the copy, and runs never write into the examples folder.
    for (const char *file : {"demo.xml", "demo_parameters.xml", "demo_catalog.xml", "pins_chip.xml"})
        QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/") + file, QDir(sub).filePath(file));
    return QDir(sub).filePath(QStringLiteral("demo.xml"));
}

QByteArray TestNonInteractive::fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestNonInteractive::projectAndHeadersFromAPanel_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("projectLine"); // in out.qlmp; empty: no project expected
    QTest::addColumn<QByteArray>("headerLine");  // in cfg.h

    // OUT becomes the absolute path of out.qlmp in the row's folder, so -sOUT is a single argument
    // naming the project to save. The default 42 appears as 0x2A in the header.
    QTest::newRow("-s: project and headers") << "panel.xml" << QStringList{"-sOUT"}
                                             << QByteArray("<value>42</value>") << QByteArray("#define LEVEL (0x2A)");
    // -g alone writes headers and no project. The empty projectLine makes the slot check that
    // out.qlmp does not exist.
    QTest::newRow("-g: headers of a panel") << "panel.xml" << QStringList{"-g"} << QByteArray()
                                            << QByteArray("#define LEVEL (0x2A)");
    // The project fixture brings its own value, 7, in place of the panel's default 42.
    QTest::newRow("-g: headers of a project") << "reordered.qlmp" << QStringList{"-g"} << QByteArray()
                                              << QByteArray("#define LEVEL (0x7)");
    // The expected project text spans two lines: the saved project uses CR LF line ends and
    // indents value below define.
    QTest::newRow("-d reaches -s") << "panel.xml" << QStringList{"-sOUT", "-dLEVEL=7;ENABLE=0"}
                                   << QByteArray("<define>LEVEL</define>\r\n            <value>7</value>")
                                   << QByteArray("#define ENABLE (0x0)");
    // Two separate -d options add up. LEVEL 16 is written as 0x10, with its decimal in a comment
    // after it.
    QTest::newRow("-d reaches -g") << "panel.xml" << QStringList{"-g", "-dLEVEL=16", "-dENABLE=0"}
                                   << QByteArray() << QByteArray("#define LEVEL (0x10) /*decimal 16*/");
}

void TestNonInteractive::projectAndHeadersFromAPanel()
{
    QFETCH(QString, input);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, projectLine);
    QFETCH(QByteArray, headerLine);
    // A fresh copy for each row, so headers left by an earlier row cannot satisfy a later one.
    const QString file = fixtureCopy(input);
    const QString folder = QFileInfo(file).path();
    const QString project = QDir(folder).filePath("out.qlmp");
    // replaceInStrings works inside each argument, so -sOUT becomes -s followed directly by the
    // project path.
    options.replaceInStrings("OUT", project);
    const Result result = run(QStringList{file} + options);
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
    if (!projectLine.isEmpty()) {
        const QByteArray bytes = fileBytes(project);
        QVERIFY2(bytes.contains(projectLine), bytes.constData());
        // The project starts with an XML declaration naming UTF-8, and its first line ends with CR
        // LF.
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    } else {
        QVERIFY(!QFile::exists(project));
    }
    const QByteArray header = fileBytes(QDir(folder).filePath("cfg.h"));
    QVERIFY2(header.contains(headerLine), header.constData());
    // The header's last line closes its include guard, also with CR LF, so a header cut short
    // fails here.
    QVERIFY(header.contains("#endif /* CFG_H */\r\n"));
    // The fixture panel also writes a second header, adc_setup.h, in every row.
    QVERIFY(QFile::exists(QDir(folder).filePath("adc_setup.h")));
}

void TestNonInteractive::failedWritesExitWithOne_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("stdErrContains");
    // A path below a plain file cannot be created.
    QTest::newRow("-s into a path that cannot exist")
        << QStringList{"-s" + QStringLiteral("FOLDER/panel.xml/out.qlmp")} << "Cannot open file";
    // cfg.h is a directory here: that header cannot be written, the others are.
    QTest::newRow("-g with a header that cannot be written") << QStringList{"-g", "MKDIR"} << "";
    QTest::newRow("-s with a header that cannot be written") << QStringList{"-sFOLDER/out.qlmp", "MKDIR"} << "";
}

void TestNonInteractive::failedWritesExitWithOne()
{
    QFETCH(QStringList, options);
    QFETCH(QString, stdErrContains);
    const QString file = fixtureCopy("panel.xml");
    const QString folder = QFileInfo(file).path();
    // MKDIR is a marker, not an argument. removeAll takes it out of the command line and reports
    // whether it was there, and only then is a directory named cfg.h made.
    if (options.removeAll("MKDIR") > 0)
        QVERIFY(QDir(folder).mkdir("cfg.h"));
    options.replaceInStrings("FOLDER", folder);
    const Result result = run(QStringList{file} + options);
    QVERIFY2(result.finished, "the run did not end by itself");
    // Every row ends with 1: a header that cannot be written fails the run even when the other
    // header was written.
    QCOMPARE(result.exitCode, 1);
    if (!stdErrContains.isEmpty())
        QVERIFY2(result.stdErr.contains(stdErrContains), qPrintable(result.stdErr));
    // cfg.h must not be a regular file afterwards: either it was never written, or it is still the
    // directory the row made.
    QVERIFY(!QFileInfo(QDir(folder).filePath("cfg.h")).isFile());
}

// Every file below folder with its bytes, by path relative to folder.
static QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    // Subdirectories are walked too, so a header or project that a run puts into sub or hdr is
    // seen.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened is recorded as ? rather than skipped, so it still counts as
        // present. Keys are relative paths, so the before and after maps compare name by name.
        contents.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                          : QByteArray("?"));
    }
    return contents;
}

// The folder as it was but for newFiles, each of them written: no other
// file added or changed.
static void verifyOnlyNewFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                               const QStringList &newFiles)
{
    // Only the after map is walked. Each file not named in newFiles must have existed before, with
    // the very same bytes.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A file in newFiles may be new or rewritten, and its bytes are not compared. This is what
        // lets the -s over a project row overwrite old.qlmp.
        if (newFiles.contains(it.key()))
            continue;
        QVERIFY2(before.contains(it.key()), qPrintable("unexpected file " + it.key()));
        QVERIFY2(before.value(it.key()) == it.value(), qPrintable(it.key() + " changed"));
    }
    // Each name in newFiles must exist after the run, so listing a file asserts that it was
    // written.
    for (const QString &name : newFiles)
        QVERIFY2(after.contains(name), qPrintable(name + " was not written"));
}

void TestNonInteractive::runsOnDoubtfulInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("options");   // "FOLDER" stands for the run's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdErrContains");
    QTest::addColumn<QStringList>("newFiles");  // every file the run may add; the others stay as they were

    // written is the project plus both headers of the fixture panel; headers is the two headers
    // alone, for -g rows.
    const QStringList written{"out.qlmp", "cfg.h", "adc_setup.h"};
    const QStringList headers{"cfg.h", "adc_setup.h"};
    // A panel read that stopped early fails the run, and nothing is written.
    QTest::newRow("-s on a panel cut short") << "cut.xml" << QStringList{"-q", "-sFOLDER/out.qlmp"} << 1
                                             << "XML not well-formed" << QStringList();
    QTest::newRow("-g on a panel cut short") << "cut.xml" << QStringList{"-g"} << 1 << "XML not well-formed"
                                             << QStringList();
    QTest::newRow("-s on a panel cut short after its root container")
        << "tail.xml" << QStringList{"-sFOLDER/out.qlmp"} << 1 << "XML not well-formed" << QStringList();
    // deep.xml nests 70 containers, above the limit of 64 that the expected message names.
    QTest::newRow("-s on a panel nested beyond the limit") << "deep.xml" << QStringList{"-q", "-sFOLDER/out.qlmp"}
                                                           << 1 << "nested deeper than 64" << QStringList();
    // include.xml includes half.xml, whose elements are never closed, and the report must name the
    // half file.
    QTest::newRow("-s on a panel with a broken include") << "include.xml" << QStringList{"-sFOLDER/out.qlmp"} << 1
                                                         << "half.xml" << QStringList();
    QTest::newRow("-s on an entity bomb") << "bomb.xml" << QStringList{"-q", "-sFOLDER/out.qlmp"} << 1
                                          << "XML not well-formed" << QStringList();
    QTest::newRow("-g on a project of a panel cut short") << "cut.qlmp" << QStringList{"-q", "-g"} << 1
                                                          << "XML not well-formed" << QStringList();
    // Warnings only warn.
    // An element name no kind has is a mistake in the panel: nothing is written.
    QTest::newRow("-s on a panel with unknown elements and a stale checksum")
        << "stale.xml" << QStringList{"-q", "-sFOLDER/out.qlmp"} << 1 << "Unknown element, not read: <gadget>"
        << QStringList();
    // unsigned.xml starts with its version element and carries no checksum. It is used anyway,
    // with a warning and exit 0, and all three files are written.
    QTest::newRow("-s on an unsigned panel that starts with its version")
        << "unsigned.xml" << QStringList{"-q", "-sFOLDER/out.qlmp"} << 0
        << "File FOLDER/unsigned.xml has been manipulated\nDo not use it!" << written;
    // -s writes projects only.
    QTest::newRow("-s onto the panel itself") << "panel.xml" << QStringList{"-q", "-sFOLDER/panel.xml"} << 1
                                              << "it is the panel" << QStringList();
    // notes.txt holds plain text, and -s must not replace it.
    QTest::newRow("-s onto a file that is no project") << "panel.xml" << QStringList{"-sFOLDER/notes.txt"} << 1
                                                       << "not a project file" << QStringList();
    QTest::newRow("-s onto a header") << "panel.xml" << QStringList{"-q", "-sFOLDER/old.h"} << 1
                                      << "not a project file" << QStringList();
    // cfg.h is a header the panel writes itself, so saving the project under that name is refused
    // before anything is written.
    QTest::newRow("-s onto a header the run writes") << "panel.xml" << QStringList{"-q", "-sFOLDER/cfg.h"} << 1
                                                    << "writes its header file cfg.h there" << QStringList();
    // old.qlmp is already a project of panel.xml, so -s overwrites it. It is listed among the new
    // files so that its changed bytes pass.
    QTest::newRow("-s over a project") << "panel.xml" << QStringList{"-q", "-sFOLDER/old.qlmp"} << 0
                                       << "Saved project" << QStringList{"old.qlmp", "cfg.h", "adc_setup.h"};
    // What a build script is told.
    QTest::newRow("-c log that cannot be opened") << "panel.xml" << QStringList{"-q", "-cFOLDER/no/log.txt", "-g"}
                                                  << 1 << "Cannot open file" << QStringList();
    QTest::newRow("-b script that does not exist") << "panel.xml" << QStringList{"-q", "-bFOLDER/none.script", "-g"}
                                                   << 1 << "none.script" << QStringList();
    // missing.qlmp is never written. With -q and no -c, the reason must still reach standard
    // error.
    QTest::newRow("-q failure without -c") << "missing.qlmp" << QStringList{"-q", "-g"} << 1 << "Cannot open file"
                                           << QStringList();
    // unknown.qlmp holds an entry, GONE, that the panel lacks. The entry is reported and skipped,
    // LEVEL is taken, and both headers are written.
    QTest::newRow("project entries without an element") << "unknown.qlmp" << QStringList{"-q", "-g"} << 0
                                                        << "Project entry matches no element: GONE = 1" << headers;
    // A project changed under its checksum, or without one, is said to be so
    // and used as it is.
    QTest::newRow("-g on a project changed under its checksum")
        << "manipulated.qlmp" << QStringList{"-q", "-g"} << 0
        << "File FOLDER/manipulated.qlmp has been manipulated\nDo not use it!" << headers;
    QTest::newRow("-g on a project without its checksum") << "nochecksum.qlmp" << QStringList{"-q", "-g"} << 0
                                                          << "No checksum element found in FOLDER/nochecksum.qlmp"
                                                          << headers;
    // The project goes into sub while its panel stays in the row's folder. It is saved with a
    // warning, and the headers are written beside the project.
    QTest::newRow("project saved away from its panel") << "panel.xml" << QStringList{"-q", "-sFOLDER/sub/out.qlmp"}
                                                       << 0 << "its panel panel.xml must be at"
                                                       << QStringList{"sub/out.qlmp", "sub/cfg.h", "sub/adc_setup.h"};
    // A batch run uses a panel only when it was read to its end: the home
    // panel takes its place, the failed open counts, and no export or save
    // writes from what was built (writes.script: EXPORT, SAVE over old.qlmp,
    // SAVESORTED to out.qlmp, EXIT(2); the refused export and each refused
    // save count too).
    QTest::newRow("-b: LOAD of a panel cut short writes nothing")
        << "panel.xml" << QStringList{"-q", "-bFOLDER/loadcut.script"} << 4 << "XML not well-formed" << QStringList();
    QTest::newRow("-b: the run's own panel cut short writes nothing")
        << "cut.xml" << QStringList{"-q", "-bFOLDER/writes.script"} << 4 << "XML not well-formed" << QStringList();
    QTest::newRow("-b: the run's own project of a panel cut short writes nothing")
        << "cut.qlmp" << QStringList{"-q", "-bFOLDER/writes.script"} << 4 << "XML not well-formed" << QStringList();
    QTest::newRow("-b: LOAD of a panel with a broken include writes nothing")
        << "panel.xml" << QStringList{"-q", "-bFOLDER/loadinclude.script"} << 4 << "half.xml" << QStringList();
    QTest::newRow("-b: a button's loadFile of a panel cut short writes nothing")
        << "loader.xml" << QStringList{"-q", "-bFOLDER/clickcut.script"} << 4 << "XML not well-formed"
        << QStringList();
    // reload.script loads the whole panel after cut.xml failed to open. Its SAVE writes out.qlmp
    // and both headers, and the exit code is 1, for the failed open of cut.xml.
    QTest::newRow("-b: a whole panel after a cut one is used again")
        << "cut.xml" << QStringList{"-q", "-bFOLDER/reload.script"} << 1 << "Saved project"
        << QStringList{"out.qlmp", "cfg.h", "adc_setup.h"};
    // An include found in none of the folders names them, in search order.
    QTest::newRow("an include found in no -i folder names the folders searched")
        << "nowhere.xml" << QStringList{"-q", "-iFOLDER/sub;FOLDER/other", "-g"} << 1
        << "Folders searched for gone-part.xml, in this order: FOLDER; FOLDER/sub; FOLDER/other" << QStringList();
}

void TestNonInteractive::runsOnDoubtfulInput()
{
    QFETCH(QString, input);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, stdErrContains);
    QFETCH(QStringList, newFiles);

    // Only the folder of a fresh fixture copy is kept. Every input below is written into it.
    const QString folder = QFileInfo(fixtureCopy("panel.xml")).path();
    // sub is made for the row that saves its project away from its panel.
    QVERIFY(QDir(folder).mkpath("sub"));
    const QByteArray panel = fileBytes(QDir(folder).filePath("panel.xml"));
    // body runs from the first <verticalcontainer> up to, but not including, </zelmlcfg>: the
    // root's elements, without the root tag or anything before the container.
    const QByteArray body = panel.mid(panel.indexOf("<verticalcontainer>"),
                                      panel.indexOf("</zelmlcfg>") - panel.indexOf("<verticalcontainer>"));
    QByteArray nested;
    // 70 levels of containers around one check box, beyond the 64 that the deep.xml row expects as
    // the limit.
    for (int i = 0; i < 70; ++i)
        nested += "<verticalcontainer>";
    nested += "<checkbox define=\"DEEP\"/>";
    for (int i = 0; i < 70; ++i)
        nested += "</verticalcontainer>";
    // Entity a holds 24 characters. Each of b to k holds ten references to the entity before it,
    // so &k; would expand to 24 × 10^10 characters, that is 240 000 000 000, if it were read in
    // full.
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE zelmlcfg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaa\">";
    // level - 1 is the letter before, so b refers to a, c to b, and k to j.
    for (char level = 'b'; level <= 'k'; ++level)
        bomb += QByteArray("<!ENTITY ") + level + " \"" + QByteArray("&").append(char(level - 1)).append(';').repeated(10)
            + "\">";
    // Every <verticalcontainer> gains an edit whose default is &k;. mid cuts at the offset of
    // <zelmlcfg in the unreplaced panel, which stays correct only while every <verticalcontainer>
    // comes after that tag. The original declaration is dropped in favour of the DOCTYPE above.
    bomb += "]>\n" + QByteArray(panel).replace("<verticalcontainer>", "<verticalcontainer><edit define=\"T\" default=\"&k;\"/>")
                          .mid(panel.indexOf("<zelmlcfg"));
    // Project template: XML marks where the panel name goes, replaced per file below. GONE has no
    // element in the panel; LEVEL has one.
    const QByteArray project = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qlmpxml version=\"2.5.0\">"
                               "<XmlFile>XML</XmlFile><XmlVersion>V1.2.3</XmlVersion><ActiveElements>"
                               "<CheckBox><define>GONE</define><value>1</value><dispValue>1</dispValue></CheckBox>"
                               "<SpinBox><define>LEVEL</define><value>7</value><dispValue>7</dispValue></SpinBox>"
                               "</ActiveElements></qlmpxml>";
    // QMap keeps its keys sorted, so the files are written in name order. FOLDER inside a value is
    // replaced only when it is written.
    const QMap<QString, QByteArray> files{
        {"cut.xml", panel.left(panel.indexOf("<spinbox define=\"LEVEL\"") + 20)},
        {"tail.xml", panel.left(panel.indexOf("</zelmlcfg>") + 3)},
        {"deep.xml", QByteArray(panel).replace("</verticalcontainer>", nested + "</verticalcontainer>")},
        {"include.xml", QByteArray(panel).replace("</verticalcontainer>",
                                                  "<include x=\"1\">half.xml</include></verticalcontainer>")},
        {"half.xml", "<groupcontainer><checkbox define=\"FIRST\"/><checkbox define=\"SECOND\""},
        {"bomb.xml", bomb},
        {"stale.xml", QByteArray(panel).replace("<verticalcontainer>", "<verticalcontainer><gadget colour=\"1\"/>")},
        {"unsigned.xml", "<zelmlcfg version=\"2.0.0\"><version label=\"V1.2.3\"/>" + body + "</zelmlcfg>"},
        {"notes.txt", "notes\n"},
        {"old.h", "#define OLD 1\n"},
        {"old.qlmp", QByteArray(project).replace("XML", "panel.xml")},
        {"cut.qlmp", QByteArray(project).replace("XML", "cut.xml")},
        {"unknown.qlmp", QByteArray(project).replace("XML", "panel.xml")},
        {"nochecksum.qlmp", QByteArray(project).replace("XML", "panel.xml")},
        {"manipulated.qlmp", QByteArray(project)
                                 .replace("XML", "panel.xml")
                                 .replace("<XmlFile>", "<checksum>" + QByteArray(64, '0') + "</checksum><XmlFile>")},
        {"writes.script", "EXPORT\nSAVE(FOLDER/old.qlmp)\nSAVESORTED(FOLDER/out.qlmp)\nEXIT(2)\n"},
        {"loadcut.script", "LOAD(cut.xml)\nEXPORT\nSAVE(FOLDER/old.qlmp)\nSAVESORTED(FOLDER/out.qlmp)\nEXIT(2)\n"},
        {"loadinclude.script", "LOAD(include.xml)\nEXPORT\nSAVE(FOLDER/old.qlmp)\nSAVESORTED(FOLDER/out.qlmp)\nEXIT(2)\n"},
        {"reload.script", "LOAD(panel.xml)\nSAVE(FOLDER/out.qlmp)\nEXIT(2)\n"},
        {"clickcut.script", "CLICKED(GO)\nEXPORT\nSAVE(FOLDER/old.qlmp)\nSAVESORTED(FOLDER/out.qlmp)\nEXIT(2)\n"},
        {"loader.xml", QByteArray(panel).replace("</verticalcontainer>",
                                                 "<button define=\"GO\" label=\"Go\"><action event=\"clicked\" "
                                                 "cmd=\"loadFile\" data=\"cut.xml\"/></button></verticalcontainer>")},
        {"nowhere.xml", QByteArray(panel).replace("</verticalcontainer>",
                                                  "<include x=\"1\">gone-part.xml</include></verticalcontainer>")},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(QDir(folder).filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QFile::encodeName gives the folder as local 8-bit bytes, matching the QByteArray being
        // written, so FOLDER inside scripts and panels becomes the real path.
        file.write(QByteArray(it.value()).replace("FOLDER", QFile::encodeName(folder)));
    }
    // The snapshot is taken after all inputs are written, so only what the run itself adds or
    // changes can differ.
    const QMap<QString, QByteArray> before = folderContents(folder);

    options.replaceInStrings("FOLDER", folder);
    stdErrContains.replace("FOLDER", folder);
    // Each run has its time limit: one that waits on anything fails.
    const Result result = run(QStringList{QDir(folder).filePath(input)} + options);
    QVERIFY2(result.finished, "the run did not end by itself");
    // The message shows the exit code together with standard error, since QVERIFY2 prints only its
    // own text.
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QStringLiteral("exit code %1\n%2").arg(result.exitCode).arg(result.stdErr)));
    // FOLDER in the expected text was replaced above, because several messages carry absolute
    // paths.
    QVERIFY2(result.stdErr.contains(stdErrContains), qPrintable(result.stdErr));
    // No window is ever shown, so nothing is brought to the front either.
    QVERIFY2(!result.stdErr.contains("does not support"), qPrintable(result.stdErr));

    verifyOnlyNewFiles(before, folderContents(folder), newFiles);
}

// ---------------------------------------------------------------------------
// Unattended batch runs (offscreen, no -g/-s/-x): each row is a panel, a
// script (bytes as written; empty: no -b), the options, the exit code, and
// lines the -o log, standard error and the -c log must hold (a row with -c
// lines runs with -c). A row whose process does not end within its time
// limit fails.

void TestNonInteractive::unattendedBatchRuns_data()
{
    QTest::addColumn<QString>("panel");        // in the row's folder
    QTest::addColumn<QByteArray>("script");    // FOLDER stands for the row's folder
    QTest::addColumn<QStringList>("options");  // besides -b and -o
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("logLines");   // in the -o log
    QTest::addColumn<QStringList>("stdErrLines"); // on standard error
    QTest::addColumn<QStringList>("consoleLogLines"); // in the -c log

    // quiet is just -q, the option most rows share.
    const QStringList quiet{"-q"};
    QTest::newRow("a missing parameter stops the run and counts")
        << "panel.xml" << QByteArray("ASSERT(LEVEL, value, 42)\nLOAD()\nASSERT(LEVEL, value, 42)\n") << quiet << 1
        << QStringList{"Assert(LEVEL(42) == 42) OK"} << QStringList{"Missing parameter: LOAD() in FOLDER/run.script line 2"}
        << QStringList();
    QTest::newRow("LOAD of a generated header: home panel, the run goes on")
        << "panel.xml" << QByteArray("LOAD(FOLDER/old.h)\n// after the load\n") << quiet << 1 << QStringList{"// after the load"}
        << QStringList{"Cannot read file FOLDER/old.h", "Could not load FOLDER/old.h in FOLDER/run.script line 1", "// after the load"}
        << QStringList();
    QTest::newRow("LOAD of a FIFO is refused")
        << "panel.xml" << QByteArray("LOAD(FOLDER/fifo.xml)\nVERSION()\n") << quiet << 1 << QStringList()
        << QStringList{"Cannot open file FOLDER/fifo.xml:\nNot a regular file", "Version    : "}
        << QStringList();
    // The row's -o replaces the default one. Its folder, no, does not exist, and that alone fails
    // the run.
    QTest::newRow("-o into a missing folder")
        << "panel.xml" << QByteArray("ASSERT(LEVEL, value, 42)\n") << QStringList{"-q", "-oFOLDER/no/out.log"} << 1
        << QStringList() << QStringList{"Cannot open file FOLDER/no/out.log"}
        << QStringList();
    // An empty script means the default -b is never added. The row's own -b names a script that
    // does not exist.
    QTest::newRow("a missing -b file")
        << "panel.xml" << QByteArray() << QStringList{"-q", "-bFOLDER/none.script"} << 1 << QStringList()
        << QStringList{"Cannot open file FOLDER/none.script", "exit code 1"}
        << QStringList();
    // Lines ended by CR alone are still three commands. The second assertion fails because ENABLE
    // is 1, and EXIT(2) does not clear that failure from the exit code.
    QTest::newRow("CR-only line ends")
        << "panel.xml" << QByteArray("ASSERT(LEVEL, value, 42)\rASSERT(ENABLE, value, 0)\rEXIT(2)\r") << quiet << 1
        << QStringList{"Assert(LEVEL(42) == 42) OK", "Assert(ENABLE(1) == 0) FAILED"} << QStringList()
        << QStringList();
    // The run's own panel that does not open counts, as a failed LOAD does.
    QTest::newRow("a FIFO panel is refused")
        << "fifo.xml" << QByteArray("ASSERT(LEVEL, value, 42)\n") << quiet << 2
        << QStringList{"Assert(LEVEL() == 42) FAILED (no element or variable LEVEL, line 1)"}
        << QStringList{"Cannot open file FOLDER/fifo.xml:\nNot a regular file"}
        << QStringList();
    // No -q here: the manipulated warning goes to standard error, and the run still ends with 0.
    QTest::newRow("an unsigned panel without -q")
        << "unsigned.xml" << QByteArray("ASSERT(LEVEL, value, 42)\n") << QStringList() << 0
        << QStringList{"Assert(LEVEL(42) == 42) OK"} << QStringList{"File FOLDER/unsigned.xml has been manipulated"}
        << QStringList();
    QTest::newRow("SELECTDATA shows no catalog")
        << "panel.xml" << QByteArray("SELECTDATA(catalog.xml)\nASSERT(LEVEL, value, 42)\n") << quiet << 0
        << QStringList{"Assert(LEVEL(42) == 42) OK"} << QStringList{"Catalog not shown: FOLDER/catalog.xml"}
        << QStringList();
    // Four lines, each failing in its own way: no such element, no such lock, no such table, and
    // no register behind LEVEL. The exit code is 4.
    QTest::newRow("assertions on names that do not exist fail")
        << "panel.xml"
        << QByteArray("ASSERT(NO_SUCH, value, 1)\nASSERTLOCK(NO_SUCH, 0)\nASSERTTABLEVALUE(NO_SUCH, 0, 0, 1)\n"
                      "ASSERT(LEVEL, registervalue, 42)\n")
        << quiet << 4
        << QStringList{"Assert(NO_SUCH() == 1) FAILED (no element or variable NO_SUCH, line 1)",
                       "AssertLock(NO_SUCH ==  0) FAILED (no element NO_SUCH, line 2)",
                       "AssertTableValue(NO_SUCH,  0,  0,  1) ==  FAILED (no table NO_SUCH, line 3)",
                       "Assert(LEVEL() == 42) FAILED (no register for LEVEL, line 4)"}
        << QStringList{"exit code 4"}
        << QStringList();
    QTest::newRow("a mistyped command counts")
        << "panel.xml" << QByteArray("ASERT(LEVEL, value, 42)\nASSERT(LEVEL, value, 42)\n") << quiet << 1
        << QStringList{"Assert(LEVEL(42) == 42) OK"} << QStringList{"Unknown command: ASERT(LEVEL, value, 42)"}
        << QStringList();
    // Unknown command, unknown element and one failed assertion make three, and EXIT(2) does not
    // replace that count.
    QTest::newRow("script errors count in EXIT's code")
        << "panel.xml" << QByteArray("NOSUCH()\nSETVALUE(NOPE, 1)\nASSERT(LEVEL, value, 1)\nEXIT(2)\n") << quiet << 3
        << QStringList{"Assert(LEVEL(42) == 1) FAILED"} << QStringList{"Unknown element: NOPE in line SETVALUE(NOPE, 1)"}
        << QStringList();
    // In button.xml, GO's click runs setDef LEVEL=7 and TOGGLE's check runs setDef ENABLE=0. Each
    // assertion on the next line already sees the change.
    QTest::newRow("CLICKED has acted when the next line runs")
        << "button.xml" << QByteArray("CLICKED(GO)\nASSERT(LEVEL, value, 7)\nSETCHECKED(TOGGLE, 1)\n"
                                      "ASSERT(ENABLE, value, 0)\n")
        << quiet << 0 << QStringList{"Assert(LEVEL(7) == 7) OK", "Assert(ENABLE(0) == 0) OK"} << QStringList()
        << QStringList();
    QTest::newRow("CLICKED of a name that does not exist")
        << "button.xml" << QByteArray("CLICKED(NOPE)\n") << quiet << 1 << QStringList()
        << QStringList{"Unknown element: NOPE in line CLICKED(NOPE)"}
        << QStringList();
    QTest::newRow("console output of a quiet run reaches standard error")
        << "panel.xml" << QByteArray("VERSION()\n// a note\nASSERT(LEVEL, value, 42)\n") << quiet << 0
        << QStringList{"// a note"} << QStringList{"Version    : 2.5.0", "// a note", "Assert(LEVEL(42) ==  42) OK"}
        << QStringList();
    // parammap.xml points its parametermap at panel.xml, which is a panel, not a parameter map.
    // The run reports it and still ends with 0.
    QTest::newRow("a parameter map of another kind is reported")
        << "parammap.xml" << QByteArray("ASSERT(LEVEL, value, 42)\n") << quiet << 0 << QStringList()
        << QStringList{"not a parameter map"}
        << QStringList();
    // many.qlmp holds GONE0 to GONE299, 300 entries that no element has. The row expects GONE199
    // named one by one and the remaining 100 summed up in one line. There is no script; -g ends
    // the run.
    QTest::newRow("a project with many unknown entries logs a bounded list")
        << "many.qlmp" << QByteArray() << QStringList{"-q", "-g"} << 0 << QStringList()
        << QStringList{"Project entry matches no element: GONE199 = 1", "Project entries matching no element: 100 more"}
        << QStringList();
    // A COM port that cannot be opened fails each script line whose send
    // needed it, once however often the send retried.
    const QString noPort = "Tyk: Serial port FOLDER/noport: cannot open (No such file or directory)";
    QTest::newRow("a COM port that does not exist counts")
        << "tyk.xml" << QByteArray("CLICKED(GO)\nASSERT(LEVEL, value, 42)\n") << quiet << 1
        << QStringList{"Assert(LEVEL(42) == 42) OK"} << QStringList{noPort, "1 script error(s)"}
        << QStringList{noPort};
    // old.h exists but is a plain file, not a terminal. Each of the two clicks fails, making 2,
    // and EXIT(0) does not clear them.
    QTest::newRow("a COM port that is no terminal counts on each line that needs it")
        << "notty.xml" << QByteArray("CLICKED(GO)\nCLICKED(GO)\nEXIT(0)\n") << quiet << 2 << QStringList()
        << QStringList{"Tyk: Serial port FOLDER/old.h: cannot open"}
        << QStringList{"Tyk: Serial port FOLDER/old.h: cannot open"};
    // Header generation does not need the adapter: said, not failed.
    QTest::newRow("-g reports a COM port that cannot be opened")
        << "tykcheck.xml" << QByteArray() << QStringList{"-q", "-g"} << 0 << QStringList() << QStringList{noPort}
        << QStringList{noPort};
    // NOPE=1 is refused. In LEVEL=7;GONE=2 only GONE is refused while LEVEL is set, so the
    // assertion holds and the count is 2.
    QTest::newRow("SETDEF of an unknown define counts")
        << "panel.xml" << QByteArray("SETDEF(NOPE=1)\nSETDEF(LEVEL=7;GONE=2)\nASSERT(LEVEL, value, 7)\n") << quiet << 2
        << QStringList{"Assert(LEVEL(7) == 7) OK"}
        << QStringList{"Invalid value in setdef: \"NOPE=1\"", "Invalid value in setdef: \"GONE=2\"", "2 script error(s)"}
        << QStringList{"Invalid value in setdef: \"NOPE=1\"", "Invalid value in setdef: \"GONE=2\""};
    QTest::newRow("SELECTDATA of a missing catalog counts")
        << "panel.xml" << QByteArray("SELECTDATA(none.xml)\nASSERT(LEVEL, value, 42)\n") << quiet << 1
        << QStringList{"Assert(LEVEL(42) == 42) OK"} << QStringList{"Cannot open file FOLDER/none.xml", "1 script error(s)"}
        << QStringList{"Cannot open file FOLDER/none.xml"};
    // This cut.xml is the catalog written in this slot, <catalog><record with no end, not the
    // panel of runsOnDoubtfulInput.
    QTest::newRow("SELECTDATA of a catalog cut short counts")
        << "panel.xml" << QByteArray("SELECTDATA(cut.xml)\n") << quiet << 1 << QStringList()
        << QStringList{"Cannot read file FOLDER/cut.xml"} << QStringList{"Cannot read file FOLDER/cut.xml"};
    // An empty header name is refused like a header outside the working
    // directory: a mistake of the panel, its define would be missing from
    // the headers; a header run writes nothing.
    QTest::newRow("an empty header name fails a header run")
        << "emptyheader.xml" << QByteArray() << QStringList{"-q", "-g"} << 1 << QStringList()
        << QStringList{"XML Error: Empty header file name, the define is not written: ENABLE (FOLDER/emptyheader.xml "
                       "line 6,",
                       "The panel has 1 mistake(s)"}
        << QStringList{"Empty header file name, the define is not written: <a href=\"ENABLE\">ENABLE</a>"};
    // The blank header of ENABLE and the header group with an empty file name make two mistakes.
    QTest::newRow("a header group without a file name fails a header run")
        << "noheader.xml" << QByteArray() << QStringList{"-q", "-g"} << 1 << QStringList()
        << QStringList{"XML Error: Header group without a file name, its defines are not written  (FOLDER/noheader.xml "
                       "line 1,",
                       "The panel has 2 mistake(s)"}
        << QStringList{"Header group without a file name, its defines are not written"};
    // A run that stops before its end fails, whatever it counted until then:
    // the single-step question has no one to say "Yes".
    QTest::newRow("SETSINGLESTEP without a user stops the run and fails")
        << "panel.xml" << QByteArray("SETSINGLESTEP(1)\nASSERT(LEVEL, value, 1)\nASSERT(ENABLE, value, 0)\n")
        << QStringList() << 1 << QStringList() << QStringList{"SingleStep: Continue with next command ?", "exit code 1"}
        << QStringList();
    // Same script as the row above, but with -q. Both assertions run and fail, 42 against 1 and 1
    // against 0, which counts 2.
    QTest::newRow("SETSINGLESTEP in a quiet run asks nothing and counts the assertions")
        << "panel.xml" << QByteArray("SETSINGLESTEP(1)\nASSERT(LEVEL, value, 1)\nASSERT(ENABLE, value, 0)\n") << quiet
        << 2 << QStringList{"Assert(LEVEL(42) == 1) FAILED", "Assert(ENABLE(1) == 0) FAILED"}
        << QStringList{"exit code 2"} << QStringList();
    // Two failed assertions, then SETOUTPUTOPTIONS() with no parameter stops the run, making 3.
    // The fourth line would fail too and make 4, so exit 3 shows it never ran.
    QTest::newRow("a stopping error after failed assertions keeps their count")
        << "panel.xml" << QByteArray("ASSERT(LEVEL, value, 1)\nASSERT(ENABLE, value, 0)\nSETOUTPUTOPTIONS()\n"
                                     "ASSERT(LEVEL, value, 2)\n")
        << quiet << 3 << QStringList{"Assert(ENABLE(1) == 0) FAILED"} << QStringList{"exit code 3"} << QStringList();
    // The assertion after END would fail, since 42 is not 1. Exit 0 shows it never ran.
    QTest::newRow("END ends the run as its last line would")
        << "panel.xml" << QByteArray("ASSERT(LEVEL, value, 42)\nEND\nASSERT(LEVEL, value, 1)\n") << quiet << 0
        << QStringList{"Assert(LEVEL(42) == 42) OK"} << QStringList{"exit code 0"} << QStringList();
    // Where a missing file was looked for: the message as it stands, then
    // the folders in the order they were searched (a script runs in its own
    // folder, which is its working folder too).
    const QString scripts = QFileInfo(QStringLiteral(QUILLMATE_BINARY)).absolutePath() + "/scripts";
    QTest::newRow("a project whose panel is missing names the folders searched")
        << "gone.qlmp" << QByteArray("VERSION()\n") << quiet << 1 << QStringList()
        << QStringList{"Could not find \"" + scripts + "/gone.xml\".\nPlease check script folder settings.",
                       "Folders searched for gone.xml, in this order: FOLDER; " + scripts}
        << QStringList();
    QTest::newRow("LOAD of a missing file names the folders searched")
        << "panel.xml" << QByteArray("LOAD(nothere.xml)\n") << quiet << 1 << QStringList()
        << QStringList{"Could not find nothere.xml!",
                       "Folders searched for nothere.xml, in this order: FOLDER; " + scripts,
                       "Could not load nothere.xml in FOLDER/run.script line 1"}
        << QStringList();
    // table.xml holds a table REGS. The CSV name is searched for the same way, and the open error
    // names its path in the scripts folder.
    QTest::newRow("LOADTABLE of a missing file names the folders searched")
        << "table.xml" << QByteArray("LOADTABLE(REGS, nothere.csv)\n") << quiet << 1 << QStringList()
        << QStringList{"Cannot open file " + scripts + "/nothere.csv",
                       "Folders searched for nothere.csv, in this order: FOLDER; " + scripts}
        << QStringList();
}

void TestNonInteractive::unattendedBatchRuns()
{
    QFETCH(QString, panel);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, logLines);
    QFETCH(QStringList, stdErrLines);
    QFETCH(QStringList, consoleLogLines);

    // A fresh fixture copy for each row. The signed panel's text serves as the base for several of
    // the files below.
    const QString folder = QFileInfo(fixtureCopy("panel.xml")).path();
    const QByteArray signedPanel = fileBytes(QDir(folder).filePath("panel.xml"));
    const QByteArray body = signedPanel.mid(signedPanel.indexOf("<verticalcontainer>"),
                                            signedPanel.indexOf("</zelmlcfg>") - signedPanel.indexOf("<verticalcontainer>"));
    // Builds a panel whose GO button runs a sendUSB action with LEVEL as recdata. The port and the
    // check element are the only parts that differ between tyk.xml, notty.xml and tykcheck.xml.
    const auto tykPanel = [](const QByteArray &port, const QByteArray &check) {
        return "<zelmlcfg version=\"2.0.0\"><version label=\"V1.2.3\"/><ioconfig port=\"" + port + "\"/>" + check
            + "<verticalcontainer><spinbox define=\"LEVEL\" range=\"0;100\" default=\"42\"/>"
              "<button define=\"GO\" label=\"Go\"><action event=\"clicked\" cmd=\"sendUSB\" data=\"0xA5\" "
              "recdata=\"LEVEL\"/></button></verticalcontainer></zelmlcfg>";
    };
    QByteArray entries;
    // 300 entries named GONE0 to GONE299, none of which the panel has.
    for (int i = 0; i < 300; ++i)
        entries += "<CheckBox><define>GONE" + QByteArray::number(i) + "</define><value>1</value></CheckBox>";
    const QMap<QString, QByteArray> files{
        {"old.h", "#ifndef CFG_H\n#define CFG_H\n#define LEVEL (0x2A)\n#endif\n"},
        {"unsigned.xml", "<zelmlcfg version=\"2.0.0\"><version label=\"V1.2.3\"/>" + body + "</zelmlcfg>"},
        {"button.xml", "<zelmlcfg version=\"2.0.0\"><version label=\"V1.2.3\"/><verticalcontainer>"
                       "<checkbox define=\"ENABLE\" default=\"1\"/><spinbox define=\"LEVEL\" range=\"0;100\" default=\"42\"/>"
                       "<button define=\"GO\" label=\"Go\"><action event=\"clicked\" cmd=\"setDef\" data=\"LEVEL=7\"/></button>"
                       "<togglebutton define=\"TOGGLE\" label=\"Toggle\">"
                       "<action event=\"checked\" cmd=\"setDef\" data=\"ENABLE=0\"/></togglebutton>"
                       "</verticalcontainer></zelmlcfg>"},
        {"parammap.xml", "<zelmlcfg version=\"2.0.0\"><version label=\"V1.2.3\"/>"
                         "<parametermap file=\"panel.xml\"/>" + body + "</zelmlcfg>"},
        {"many.qlmp", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qlmpxml version=\"2.5.0\"><XmlFile>panel.xml</XmlFile>"
                      "<XmlVersion>V1.2.3</XmlVersion><ActiveElements>" + entries + "</ActiveElements></qlmpxml>"},
        {"catalog.xml", "<catalog/>"},
        {"cut.xml", "<catalog><record"},
        {"tyk.xml", tykPanel("FOLDER/noport", "<iocheck mode=\"0\"/>")},
        {"notty.xml", tykPanel("FOLDER/old.h", "<iocheck mode=\"0\"/>")},
        {"tykcheck.xml", tykPanel("FOLDER/noport", "<iocheck mode=\"2\"/>")},
        {"emptyheader.xml", QByteArray(signedPanel).replace("header=\"cfg.h\" default=\"1\"", "header=\"\" default=\"1\"")},
        {"noheader.xml", "<zelmlcfg version=\"2.0.0\"><version label=\"V1.2.3\"/><verticalcontainer>"
                         "<checkbox define=\"ENABLE\" header=\" \" default=\"1\"/><header file=\"\">"
                         "<spinbox define=\"LEVEL\" range=\"0;100\" default=\"42\"/></header>"
                         "</verticalcontainer></zelmlcfg>"},
        {"gone.qlmp", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qlmpxml version=\"2.5.0\"><XmlFile>gone.xml</XmlFile>"
                      "<XmlVersion>V1.2.3</XmlVersion><ActiveElements/></qlmpxml>"},
        {"table.xml", "<zelmlcfg version=\"2.0.0\"><version label=\"V1.2.3\"/><verticalcontainer>"
                      "<table define=\"REGS\" numrows=\"2\"/></verticalcontainer></zelmlcfg>"},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(QDir(folder).filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(it.value()).replace("FOLDER", QFile::encodeName(folder)));
    }
    // mkfifo makes fifo.xml as a named pipe, readable and writable by the owner only, and returns
    // 0 on success. Every row gets the pipe, whether it uses it or not.
    QCOMPARE(mkfifo(QFile::encodeName(QDir(folder).filePath("fifo.xml")).constData(), 0600), 0);

    const QString log = QDir(folder).filePath("out.log");
    // Defaults: the panel first, then an -o log in the row's folder. Rows with a script add -b,
    // and rows with console lines add -c.
    QStringList arguments{QDir(folder).filePath(panel), "-o" + log};
    if (!script.isEmpty()) {
        QFile file(QDir(folder).filePath("run.script"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // FOLDER in the script becomes the folder's path before writing, as with the panel files.
        file.write(QByteArray(script).replace("FOLDER", QFile::encodeName(folder)));
        arguments << "-b" + file.fileName();
    }
    const QString consoleLog = QDir(folder).filePath("console.log");
    if (!consoleLogLines.isEmpty())
        arguments << "-c" + consoleLog;
    options.replaceInStrings("FOLDER", folder);
    // A -o or -b of the row replaces the default one.
    for (const QString &option : qAsConst(options)) {
        // The match uses the first two characters of the row's option, so -oFOLDER/no/out.log
        // drops the default -o. A panel path never starts with a dash, and the row's options are
        // appended only later, so they are never dropped themselves.
        if (option.startsWith("-o") || option.startsWith("-b"))
            arguments.erase(std::remove_if(arguments.begin(), arguments.end(),
                                           [&option](const QString &a) { return a.startsWith(option.left(2)); }),
                            arguments.end());
    }
    // runProgram is called directly, with a limit of 20000 and no environment change; the working
    // folder is the scratch folder.
    const ProgramRun result = runProgram(QStringLiteral(QUILLMATE_BINARY), arguments + options, dir.path(),
                                         dir.filePath("config"), 20000);
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QStringLiteral("exit code %1\n%2").arg(result.exitCode).arg(result.stdErr)));
    // Both logs are read with fromUtf8. A log that was never written reads as empty, which passes
    // only when its list is empty.
    const QString logText = QString::fromUtf8(fileBytes(log));
    // line is a copy, so replacing FOLDER in it leaves the table's row unchanged.
    for (QString line : qAsConst(logLines))
        QVERIFY2(logText.contains(line.replace("FOLDER", folder)), qPrintable(logText));
    for (QString line : qAsConst(stdErrLines))
        QVERIFY2(result.stdErr.contains(line.replace("FOLDER", folder)), qPrintable(result.stdErr));
    const QString consoleLogText = QString::fromUtf8(fileBytes(consoleLog));
    for (QString line : qAsConst(consoleLogLines))
        QVERIFY2(consoleLogText.contains(line.replace("FOLDER", folder)), qPrintable(consoleLogText));
}


// A panel that takes part of its elements from a fragment with placeholders
// runs as the same panel written out whole: same exit, same console, same
// header.
void TestNonInteractive::fragmentIncludeIsReadWhole()
{
    // %1 is the label of the group and the check box, %2 the channel's number. arg("Channel", "3")
    // gives the define CH3_EN.
    const QString channel = QStringLiteral("<groupcontainer label=\"%1\"><checkbox define=\"CH%2_EN\" "
                                           "header=\"cfg.h\" default=\"1\" label=\"%1\"/></groupcontainer>");
    const QString before = QStringLiteral("<verticalcontainer>"
                                          "<spinbox define=\"LEVEL\" header=\"cfg.h\" range=\"0;100\" default=\"42\"/>");
    const QString after = QStringLiteral("<spinbox define=\"LAST\" header=\"cfg.h\" range=\"0;9\" default=\"3\"/>"
                                         "</verticalcontainer>");
    const QString version = QStringLiteral("<version label=\"V1.0\"/>");
    // Two panels meant to read alike: whole has the channel written in, while included has an
    // include element whose name and port attributes fill parts/channel.xml.
    const QMap<QString, QByteArray> panels{
        {"whole", signedPanelText(before + channel.arg("Channel", "3") + after, version)},
        {"included", signedPanelText(before + "<include name=\"Channel\" port=\"3\">parts/channel.xml</include>" + after,
                                     version)},
    };
    QMap<QString, QString> consoles;
    QMap<QString, QByteArray> headers;
    // Each panel runs in a folder of its own, named by its key, which is also its working folder.
    for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
        const QString folder = dir.filePath(it.key());
        QVERIFY(QDir().mkpath(folder + "/parts"));
        QFile part(folder + "/parts/channel.xml");
        QVERIFY(part.open(QIODevice::WriteOnly));
        // The part keeps $name$ and $port$ where the whole panel has Channel and 3. The include's
        // attributes fill them in.
        part.write(channel.arg("$name$", "$port$").toUtf8());
        part.close();
        QFile panel(folder + "/panel.xml");
        QVERIFY(panel.open(QIODevice::WriteOnly));
        panel.write(it.value());
        panel.close();

        // The working folder is the panel's folder, so the relative include and cfg.h resolve
        // there.
        const Result result = run({folder + "/panel.xml", "-g"}, folder);
        QVERIFY2(result.finished, "the run did not end by itself");
        QVERIFY2(result.exitCode == 0, qPrintable(it.key() + ":\n" + result.stdErr));
        // Each folder's path becomes FOLDER, so the two standard errors can be compared as text.
        consoles[it.key()] = QString(result.stdErr).replace(folder, "FOLDER");
        headers[it.key()] = fileBytes(folder + "/cfg.h");
    }
    QVERIFY2(!consoles["included"].contains("not well-formed"), qPrintable(consoles["included"]));
    // After that replacement, the two console outputs must match character for character.
    QCOMPARE(consoles["included"], consoles["whole"]);
    QVERIFY2(headers["included"].contains("#define CH3_EN (0x1)"), headers["included"].constData());
    QCOMPARE(headers["included"], headers["whole"]);
}

void TestNonInteractive::runsWithoutADisplay_data()
{
    QTest::addColumn<QString>("display"); // DISPLAY; empty: unset
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; null: unset
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdErrLine"); // a line standard error must hold; empty: none asked

    // The two expected lines differ only in the reason in brackets: no variable set, or a
    // connection that failed.
    const QString noVariable = QStringLiteral(
        "Quillmate: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
        "run headless with -g, -s, -x or -b, or set QT_QPA_PLATFORM=offscreen.");
    const QString unreachable = QStringLiteral(
        "Quillmate: no display to show the window on (cannot connect to the display); "
        "run headless with -g, -s, -x or -b, or set QT_QPA_PLATFORM=offscreen.");
    // A display number nobody serves on this machine.
    const QString nobody = QStringLiteral(":917");
    const QString unset;
    // empty is not null, so displayAndPlatform sets QT_QPA_PLATFORM to an empty value rather than
    // leaving it unset.
    const QString empty = QStringLiteral("");
    // -s rows use OUT and -b rows use SCRIPT, both replaced in the test slot.
    QTest::newRow("-g, no display variable") << QString() << unset << QStringList{"-g"} << 0 << QString();
    QTest::newRow("-s, no display variable") << QString() << unset << QStringList{"-sOUT"} << 0 << QString();
    QTest::newRow("-b, no display variable") << QString() << unset << QStringList{"-bSCRIPT"} << 0 << QString();
    QTest::newRow("-g, a display that cannot be reached") << nobody << unset << QStringList{"-g"} << 0 << QString();
    // No options means an interactive start: it needs a window, so it ends with 1 and the one
    // line.
    QTest::newRow("interactive, no display variable") << QString() << unset << QStringList() << 1 << noVariable;
    QTest::newRow("interactive, a display that cannot be reached")
        << nobody << unset << QStringList() << 1 << unreachable;
    // An empty platform name counts as none.
    QTest::newRow("-g, QT_QPA_PLATFORM empty, no display variable")
        << QString() << empty << QStringList{"-g"} << 0 << QString();
    QTest::newRow("-b, QT_QPA_PLATFORM empty, no display variable")
        << QString() << empty << QStringList{"-bSCRIPT"} << 0 << QString();
    QTest::newRow("interactive, QT_QPA_PLATFORM empty, no display variable")
        << QString() << empty << QStringList() << 1 << noVariable;
    // So does a name of blanks only, which Qt would refuse as no platform.
    QTest::newRow("-g, QT_QPA_PLATFORM a blank, no display variable")
        << QString() << QStringLiteral(" ") << QStringList{"-g"} << 0 << QString();
    QTest::newRow("-b, QT_QPA_PLATFORM blanks and a tab, no display variable")
        << QString() << QStringLiteral(" \t ") << QStringList{"-bSCRIPT"} << 0 << QString();
    QTest::newRow("interactive, QT_QPA_PLATFORM a blank, no display variable")
        << QString() << QStringLiteral(" ") << QStringList() << 1 << noVariable;
}

void TestNonInteractive::runsWithoutADisplay()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, stdErrLine);
    const QString file = fixtureCopy("panel.xml");
    const QString folder = QFileInfo(file).path();
    const QString project = QDir(folder).filePath("out.qlmp");
    const QString script = QDir(folder).filePath("run.script");
    {
        QFile batch(script);
        QVERIFY(batch.open(QIODevice::WriteOnly));
        // LEVEL is 42 in the fixture panel, so the -b rows' script passes and those rows end with
        // 0.
        batch.write("ASSERT(LEVEL, value, 42)\n");
    }
    options.replaceInStrings("OUT", project);
    options.replaceInStrings("SCRIPT", script);
    const auto adjust = displayAndPlatform(display, platform);
    const Result result = run(QStringList{file} + options, QString(), adjust);
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.stdErr));
    // No row may show the platform failing to start, whatever the environment.
    QVERIFY2(!result.stdErr.contains(QLatin1String("could not be initialized")), qPrintable(result.stdErr));
    if (!stdErrLine.isEmpty())
        QVERIFY2(result.stdErr.split(QLatin1Char('\n')).contains(stdErrLine), qPrintable(result.stdErr));
    if (exitCode != 0) {
        // An interactive start that could not show its window wrote nothing.
        QVERIFY(!QFile::exists(QDir(folder).filePath("cfg.h")));
        return;
    }
    // Only rows with exit 0 get here, and each has options, so first() never sees an empty list. A
    // -b run exports nothing, so it has no header to check.
    if (options.first().startsWith(QLatin1String("-b")))
        return;
    const QByteArray header = fileBytes(QDir(folder).filePath("cfg.h"));
    QVERIFY2(header.contains("#define LEVEL (0x2A)"), header.constData());
    // -s also saves the project.
    if (options.first().startsWith(QLatin1String("-s")))
        QVERIFY(QFile::exists(project));
}

void TestNonInteractive::noDebugTracesOnStandardError()
{
    const QString file = fixtureCopy("panel.xml");
    const QString folder = QFileInfo(file).path();
    const QString runtime = QDir(folder).filePath("runtime");
    QVERIFY(QDir().mkpath(runtime));
    // The runtime folder gets owner-only permissions, the mode Qt expects of XDG_RUNTIME_DIR, so
    // Qt's own warning about it stays off standard error.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto environment = [&runtime](QProcessEnvironment &env) {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // QT_LOGGING_RULES is removed, so the test's own environment cannot switch the traces on.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
    };
    const Result result = run(QStringList{file, "-g", "-q", "-dLEVEL=16", "-dENABLE=0"}, QString(), environment);
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.stdErr));
    // The -d items would be traced as LEVEL / 16 and ENABLE / 0, and neither may appear under
    // default logging.
    QVERIFY2(!result.stdErr.contains(QLatin1String("LEVEL / 16")), qPrintable(result.stdErr));
    QVERIFY2(!result.stdErr.contains(QLatin1String("ENABLE / 0")), qPrintable(result.stdErr));
    QVERIFY(fileBytes(QDir(folder).filePath("cfg.h")).contains("#define LEVEL (0x10)"));

    // The traces are there for whoever switches their category on.
    const Result traced = run(QStringList{file, "-g", "-q", "-dLEVEL=16"}, QString(),
                              [&](QProcessEnvironment &env) {
                                  // environment is applied first, for the runtime folder and the
                                  // removed rule, and then the rule is inserted.
                                  environment(env);
                                  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillmate.app.debug=true"));
                              });
    QVERIFY2(traced.finished && traced.exitCode == 0, qPrintable(traced.stdErr));
    QVERIFY2(traced.stdErr.contains(QLatin1String("LEVEL / 16")), qPrintable(traced.stdErr));
}

void TestNonInteractive::refusedDefineItemsFailTheRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("stdErrLines"); // each a line of standard error

    // An unknown define is said once: the script form's line and where the
    // value came from.
    QTest::newRow("-g, unknown define") << QStringList{"-g", "-dNOPE=1"}
                                        << QStringList{"Value refused: \"1\" came from the -d item NOPE=1"};
    QTest::newRow("-s, unknown define among good ones")
        << QStringList{"-sOUT", "-dLEVEL=7;NOPE = 3;ENABLE=0"}
        << QStringList{"Value refused: \"3\" came from the -d item NOPE = 3"};
    // Known defines with values their elements refuse. The run fails with 1 and writes nothing,
    // and no particular line is asked for.
    QTest::newRow("-g, value out of range") << QStringList{"-g", "-dLEVEL=999"} << QStringList();
    QTest::newRow("-x, check box takes 0 or 1") << QStringList{"-x", "-dENABLE=2"} << QStringList();
}

void TestNonInteractive::refusedDefineItemsFailTheRun()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, stdErrLines);
    const QString file = fixtureCopy("panel.xml");
    const QString folder = QFileInfo(file).path();
    const QString project = QDir(folder).filePath("out.qlmp");
    options.replaceInStrings("OUT", project);
    const Result result = run(QStringList{file} + options);
    QVERIFY2(result.finished, "the run did not end by itself");
    // Every row fails with 1, and afterwards neither header nor the project exists.
    QVERIFY2(result.exitCode == 1, qPrintable(result.stdErr));
    QVERIFY(!QFile::exists(QDir(folder).filePath("cfg.h")));
    QVERIFY(!QFile::exists(QDir(folder).filePath("adc_setup.h")));
    QVERIFY(!QFile::exists(project));
    // Expected lines are compared with whole lines of standard error.
    const QStringList lines = result.stdErr.split(QLatin1Char('\n'));
    for (const QString &line : qAsConst(stdErrLines))
        QVERIFY2(lines.contains(line), qPrintable(result.stdErr));
    if (!stdErrLines.isEmpty()) {
        // The line of the script form says it, once, and nothing else does.
        QCOMPARE(result.stdErr.count(QLatin1String("Script Error: Unknown define: NOPE in line")), 1);
        // NOPE appears twice in all: once in the script-form line, once in the Value refused line.
        QCOMPARE(result.stdErr.count(QLatin1String("NOPE")), 2);
    }
}

void TestNonInteractive::defineItemsHoldOrTheRunFails_data()
{
    QTest::addColumn<QStringList>("options");    // OUT stands for a project file in the run's folder
    QTest::addColumn<QString>("stdErrLine");     // a line of standard error; empty: none asked
    QTest::addColumn<QByteArrayList>("written"); // lines of the headers written; empty: the run fails

    // DEMO_PLL_ENABLE checked sets DEMO_PLL_MULT to 4; DEMO_LOCK_PLL checked
    // locks DEMO_PLL_ENABLE to 0; DEMO_LEVEL above 60 sets DEMO_GAIN to 0.
    QTest::newRow("a toggle button is set before the headers are written")
        << QStringList{"-g", "-dDEMO_LOCK_PLL=1"} << QString()
        << QByteArrayList{"#define DEMO_LOCK_PLL (0x1)", "#define DEMO_PLL_ENABLE (0x0)"};
    // MULT=7 is applied, then ENABLE=1 starts a setDef that sets MULT to 4. When the run writes,
    // MULT no longer holds 7, so the run fails.
    QTest::newRow("a setDef replaces an earlier item")
        << QStringList{"-g", "-dDEMO_PLL_MULT=7;DEMO_PLL_ENABLE=1"}
        << "-d item DEMO_PLL_MULT=7 was changed to 4 by the panel (setDef of DEMO_PLL_ENABLE)" << QByteArrayList();
    // The order is reversed: ENABLE=1 sets MULT to 4 first, then MULT=7 is applied and holds. The
    // empty item after the last ; is skipped.
    QTest::newRow("the item after the setDef holds, a trailing ; is harmless")
        << QStringList{"-g", "-dDEMO_PLL_ENABLE=1;DEMO_PLL_MULT=7;"} << QString()
        << QByteArrayList{"#define DEMO_PLL_MULT (0x7)", "#define DEMO_PLL_ENABLE (0x1)"};
    // The later -d MULT=5 replaces the earlier 7, and the header shows 0x5.
    QTest::newRow("the last item for an element counts")
        << QStringList{"-g", "-dDEMO_PLL_MULT=7;DEMO_PLL_ENABLE=1", "-dDEMO_PLL_MULT=5"} << QString()
        << QByteArrayList{"#define DEMO_PLL_MULT (0x5)"};
    // ENABLE=1 comes first, then LOCK_PLL=1 locks ENABLE to 0. The earlier item is overridden, and
    // the run fails.
    QTest::newRow("a lock replaces an earlier item")
        << QStringList{"-g", "-dDEMO_PLL_ENABLE=1;DEMO_LOCK_PLL=1"}
        << "-d item DEMO_PLL_ENABLE=1 was changed to 0 by the panel (lock of DEMO_LOCK_PLL)" << QByteArrayList();
    // The lock is already in force, so ENABLE=1 is refused at once.
    QTest::newRow("an item against a lock in force")
        << QStringList{"-g", "-dDEMO_LOCK_PLL=1;DEMO_PLL_ENABLE=1"}
        << "-d item DEMO_PLL_ENABLE=1: DEMO_PLL_ENABLE is locked to 0 by DEMO_LOCK_PLL" << QByteArrayList();
    QTest::newRow("an item the lock in force allows")
        << QStringList{"-g", "-dDEMO_LOCK_PLL=1;DEMO_PLL_ENABLE=0"} << QString()
        << QByteArrayList{"#define DEMO_LOCK_PLL (0x1)", "#define DEMO_PLL_ENABLE (0x0)"};
    // GAIN=5, then LEVEL=62, above 60, sets GAIN to 0. With -s, no project is saved and no header
    // is written.
    QTest::newRow("-s writes no project either")
        << QStringList{"-sOUT", "-dDEMO_GAIN=5;DEMO_LEVEL=62"}
        << "-d item DEMO_GAIN=5 was changed to 0 by the panel (setDef of DEMO_LEVEL)" << QByteArrayList();
    QTest::newRow("no \"=\"") << QStringList{"-g", "-dDEMO_PLL_MULT"}
                             << "-d item DEMO_PLL_MULT: an \"=\" and a value were expected (NAME=VALUE)"
                             << QByteArrayList();
    QTest::newRow("a blank for the \"=\"")
        << QStringList{"-x", "-dDEMO_PLL_ENABLE=1;DEMO_PLL_MULT 7"}
        << "-d item DEMO_PLL_MULT 7: an \"=\" and a value were expected (NAME=VALUE)" << QByteArrayList();
    QTest::newRow("no name") << QStringList{"-g", "-d=7"} << "-d item =7: no define name before the \"=\""
                             << QByteArrayList();
    // An empty value: the text of a text element, no number.
    QTest::newRow("an empty text") << QStringList{"-g", "-dDEMO_BOARD_NAME="} << QString()
                                   << QByteArrayList{"#define DEMO_BOARD_NAME \r\n"};
    // For a number element, the same empty value is refused.
    QTest::newRow("an empty number") << QStringList{"-g", "-dDEMO_PLL_MULT="}
                                     << "Can not set DEMO_PLL_MULT to invalid value \"\"" << QByteArrayList();
}

void TestNonInteractive::defineItemsHoldOrTheRunFails()
{
    QFETCH(QStringList, options);
    QFETCH(QString, stdErrLine);
    QFETCH(QByteArrayList, written);
    // A fresh demo copy for each row.
    const QString file = demoCopy();
    const QString folder = QFileInfo(file).path();
    const QString project = QDir(folder).filePath("out.qlmp");
    options.replaceInStrings("OUT", project);
    const Result result = run(QStringList{file} + options);
    QVERIFY2(result.finished, "the run did not end by itself");
    if (!stdErrLine.isEmpty())
        QVERIFY2(result.stdErr.split(QLatin1Char('\n')).contains(stdErrLine), qPrintable(result.stdErr));
    // All .h files in the copied folder, whichever headers the demo writes.
    const QStringList headers = QDir(folder).entryList({"*.h"}, QDir::Files);
    if (written.isEmpty()) {
        QVERIFY2(result.exitCode == 1, qPrintable(result.stdErr));
        // A failed row leaves no header at all, and no project.
        QCOMPARE(headers, QStringList());
        QVERIFY(!QFile::exists(project));
        return;
    }
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
    // The headers are read together, so an expected line may be in any one of them.
    QByteArray all;
    for (const QString &header : headers)
        all += fileBytes(QDir(folder).filePath(header));
    for (const QByteArray &line : qAsConst(written))
        QVERIFY2(all.contains(line), qPrintable(QString::fromLatin1(line + " not written:\n" + all)));
}

void TestNonInteractive::emptyIncludeIsNamed()
{
    const QString folder = QFileInfo(fixtureCopy("panel.xml")).path();
    const QString file = QDir(folder).filePath("inc.xml");
    {
        QFile panel(file);
        QVERIFY(panel.open(QIODevice::WriteOnly));
        panel.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n"
                    "    <verticalcontainer>\n"
                    "        <spinbox define=\"LEVEL\" header=\"cfg.h\" range=\"0;100\" default=\"42\"/>\n"
                    "        <include file=\"part.xml\"/>\n"
                    "    </verticalcontainer>\n</zelmlcfg>\n");
    }
    const Result result = run(QStringList{file, "-g"});
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == 1, qPrintable(result.stdErr));
    // The header run fails before cfg.h is written, even though LEVEL, before the include, is
    // fine.
    QVERIFY(!QFile::exists(QDir(folder).filePath("cfg.h")));
    QVERIFY2(result.stdErr.contains(QStringLiteral("The include names no file (the file name is the text of the "
                                                   "include element)  (%1 line 5,")
                                        .arg(file)),
             qPrintable(result.stdErr));
    // Nothing was opened in its place.
    QVERIFY2(!result.stdErr.contains(QLatin1String("Not a regular file")), qPrintable(result.stdErr));
}

// ---------------------------------------------------------------------------
// EXIT(1) saves as the window's close does: a save it makes that is refused
// or fails is no success, and the exit code counts it. Each row is a script
// run unattended on the panel, the answers the prompt gives, the exit code, a
// text on standard error, and every file the run may add or change.

void TestNonInteractive::savesAtExitCount_data()
{
    QTest::addColumn<QByteArray>("script");    // FOLDER stands for the row's folder
    QTest::addColumn<QString>("answers");      // the prompt's answers, ";"-separated
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdErrContains");
    QTest::addColumn<QStringList>("newFiles"); // the others stay as they were

    // SETFILENAME sets the name EXIT(1) saves under. A good name writes the project and both
    // headers.
    QTest::newRow("a save that succeeds")
        << QByteArray("SETFILENAME(FOLDER/good.qlmp)\nEXIT(1)\n") << "" << 0 << "Saved project"
        << QStringList{"good.qlmp", "cfg.h", "adc_setup.h"};
    // EXIT(2) ends without saving, so even the panel's own name as the file name writes nothing.
    QTest::newRow("EXIT(2) saves nothing") << QByteArray("SETFILENAME(FOLDER/panel.xml)\nEXIT(2)\n") << "" << 0 << ""
                                           << QStringList();
    QTest::newRow("the panel as the project is refused")
        << QByteArray("SETFILENAME(FOLDER/panel.xml)\nEXIT(1)\n") << "" << 1 << "it is the panel" << QStringList();
    // hdr/cfg.h is made in the test slot with a project's root element. That header is refused
    // while out.qlmp and adc_setup.h are written, and the exit code is 1.
    QTest::newRow("a header refused")
        << QByteArray("SETFILENAME(FOLDER/hdr/out.qlmp)\nEXIT(1)\n") << "" << 1 << "FOLDER/hdr/cfg.h"
        << QStringList{"hdr/out.qlmp", "hdr/adc_setup.h"};
    // No SETFILENAME, so EXIT(1) asks for a Save-as name. The prompt's answer gives the panel's
    // path, which is refused.
    QTest::newRow("a refused Save-as name") << QByteArray("EXIT(1)\n") << "FOLDER/panel.xml" << 1 << "it is the panel"
                                            << QStringList();
    // An empty answer gives no name: the save does not happen, and Save Configuration is reported.
    QTest::newRow("no Save-as name") << QByteArray("EXIT(1)\n") << "" << 1 << "Save Configuration" << QStringList();
    QTest::newRow("a save that cannot be written")
        << QByteArray("SETFILENAME(FOLDER/none/out.qlmp)\nEXIT(1)\n") << "" << 1 << "FOLDER/none/out.qlmp"
        << QStringList();
    // /dev/full opens for writing but fails every write, so this failure comes while writing, not
    // while opening.
    QTest::newRow("a save onto a full device") << QByteArray("SETFILENAME(/dev/full)\nEXIT(1)\n") << "" << 1
                                               << "/dev/full" << QStringList();
    // Two failed assertions plus the refused save make 3.
    QTest::newRow("failed assertions and a refused save")
        << QByteArray("ASSERT(LEVEL, value, 1)\nASSERT(ENABLE, value, 0)\nSETFILENAME(FOLDER/panel.xml)\nEXIT(1)\n")
        << "" << 3 << "it is the panel" << QStringList();
}

void TestNonInteractive::savesAtExitCount()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, answers);
    QFETCH(int, exitCode);
    QFETCH(QString, stdErrContains);
    QFETCH(QStringList, newFiles);

    // A fresh fixture folder, with an hdr subfolder for the refused-header row.
    const QString folder = QFileInfo(fixtureCopy("panel.xml")).path();
    QVERIFY(QDir(folder).mkpath("hdr"));
    // A header name taken by a file of another kind: that header is refused.
    QFile taken(QDir(folder).filePath("hdr/cfg.h"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    // A qlmpxml root in a file named cfg.h: the save must not overwrite it as a header.
    taken.write("<qlmpxml version=\"2.5.0\"/>\n");
    taken.close();
    QFile file(QDir(folder).filePath("run.script"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // replace changes the fetched script in place. The path bytes come from QFile::encodeName.
    file.write(script.replace("FOLDER", QFile::encodeName(folder)));
    file.close();
    // The snapshot is taken after hdr/cfg.h and run.script are written, so both count as files
    // that were there before.
    const QMap<QString, QByteArray> before = folderContents(folder);

    answers.replace("FOLDER", folder);
    const ProgramRun result =
        runProgram(QStringLiteral(QUILLMATE_BINARY), {QDir(folder).filePath("panel.xml"), "-b" + file.fileName()},
                   dir.path(), dir.filePath("config"), 20000, [&answers](QProcessEnvironment &environment) {
                       // The answers reach the child through the prompt-answers variable,
                       // ;-separated. An empty value is the row's empty answer.
                       environment.insert("QUILLMATE_PROMPT_ANSWERS", answers);
                   });
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QStringLiteral("exit code %1\n%2").arg(result.exitCode).arg(result.stdErr)));
    // stdErrContains is rewritten in place. An empty text is contained in any standard error, so
    // rows that ask nothing pass here.
    QVERIFY2(result.stdErr.contains(stdErrContains.replace("FOLDER", folder)), qPrintable(result.stdErr));

    verifyOnlyNewFiles(before, folderContents(folder), newFiles);
}

void TestNonInteractive::panelMistakesFailAHeaderRun_data()
{
    // The element and message columns, and their rows, come from addPanelMistakeRows: one mistaken
    // element per row.
    addPanelMistakeRows();
}

void TestNonInteractive::panelMistakesFailAHeaderRun()
{
    QFETCH(QString, element);
    QFETCH(QString, message);
    const QString folder = QFileInfo(fixtureCopy("panel.xml")).path();
    const QString file = QDir(folder).filePath("mistake.xml");
    {
        QFile panel(file);
        QVERIFY(panel.open(QIODevice::WriteOnly));
        panel.write(panelWithMistake(element));
    }
    const QString header = QDir(folder).filePath("t.h");
    const QString where = QStringLiteral("%1 (%2 line 5,").arg(message, file);
    // Three starts on the same panel: -g, -s into m.qlmp, and -x. Each must fail with 1 and write
    // neither t.h nor m.qlmp.
    for (const QStringList &options : {QStringList{"-g"}, QStringList{"-s" + QDir(folder).filePath("m.qlmp")},
                                       QStringList{"-x"}}) {
        const Result result = run(QStringList{file} + options);
        QVERIFY2(result.finished, "the run did not end by itself");
        QVERIFY2(result.exitCode == 1, qPrintable(options.first() + ": " + result.stdErr));
        QVERIFY2(result.stdErr.contains(where), qPrintable(result.stdErr));
        QVERIFY(!QFile::exists(header));
        QVERIFY(!QFile::exists(QDir(folder).filePath("m.qlmp")));
    }

    // A batch run opens the panel and counts each of its mistakes as a
    // script error; EXPORT, SAVE and SIGN are refused, write nothing, and
    // count as well.
    const QString script = QDir(folder).filePath("mistake.script");
    {
        QFile batch(script);
        QVERIFY(batch.open(QIODevice::WriteOnly));
        // LOAD, then EXPORT, SAVE and SIGN of the same panel; %1 is the panel and %2 the project.
        batch.write(QStringLiteral("LOAD(%1)\nEXPORT()\nSAVE(%2)\nSIGN(%1)\n")
                        .arg(file, QDir(folder).filePath("m.qlmp"))
                        .toUtf8());
    }
    const QByteArray panelBytes = fileBytes(file);
    // No panel argument: the script's LOAD is what opens the mistaken panel.
    const Result batch = run(QStringList{"-q", "-b" + script});
    QVERIFY2(batch.finished, "the batch run did not end by itself");
    QVERIFY2(batch.stdErr.contains(where), qPrintable(batch.stdErr));
    // The panel is loaded in spite of its mistakes, so no Could not load line may appear.
    QVERIFY2(!batch.stdErr.contains(QStringLiteral("Could not load")), qPrintable(batch.stdErr));
    // The number of mistakes is read from the refused export's message, since the row table does
    // not give it.
    const QRegularExpression counted(QStringLiteral("Cannot export the header files:\nThe panel has (\\d+) mistake"));
    const QRegularExpressionMatch mistakes = counted.match(batch.stdErr);
    QVERIFY2(mistakes.hasMatch(), qPrintable(batch.stdErr));
    // Each mistake counts, plus the three refused commands, so a panel with 2 mistakes ends with
    // 5.
    QVERIFY2(batch.exitCode == mistakes.captured(1).toInt() + 3, qPrintable(batch.stdErr));
    for (const QString &refused : {QStringLiteral("Cannot save the project to %1:\nThe panel has ").arg(QDir(folder).filePath("m.qlmp")),
                                   QStringLiteral("Cannot sign %1:\nThe panel has ").arg(file)})
        QVERIFY2(batch.stdErr.contains(refused), qPrintable(batch.stdErr));
    QVERIFY(!QFile::exists(header));
    QVERIFY(!QFile::exists(QDir(folder).filePath("m.qlmp")));
    // SIGN was refused, so the panel's bytes are unchanged.
    QCOMPARE(fileBytes(file), panelBytes);
}

void TestNonInteractive::validPanelsWriteTheirHeaders_data()
{
    QTest::addColumn<QString>("element");      // the fifth line of the panel (panelWithMistake)
    QTest::addColumn<QByteArray>("included");  // inc.xml beside the panel, when not empty
    QTest::addColumn<QByteArray>("headerLine"); // in t.h
    QTest::addColumn<QString>("warning");       // the one XML line the run prints; empty: none

    // 0xFFFFFFFF is both the default and the top of the range, and it is written in full, with
    // decimal 4294967295.
    QTest::newRow("every bit of a 32-bit register")
        << "<hexspinbox define=\"T_B\" header=\"t.h\" range=\"0x0;0xFFFFFFFF\" default=\"0xFFFFFFFF\"/>" << QByteArray()
        << QByteArray("#define T_B (0xFFFFFFFF) /*decimal 4294967295*/") << QString();
    // A define value is the register's 32 bits: a negative number as its two's complement.
    QTest::newRow("signed and unsigned 32-bit ends")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"-2147483648;4294967295\" default=\"-2147483648\"/>"
        << QByteArray() << QByteArray("#define T_B (0x80000000) /*decimal 2147483648*/") << QString();

    // Every target a setDef list may name, with the keywords its table takes.
    QTest::newRow("container visible")
        << "<verticalcontainer define=\"T_BOX\"><checkbox define=\"T_B\" header=\"t.h\" default=\"1\""
           " setDef=\"T_BOX.visible=0\"/></verticalcontainer>"
        << QByteArray() << QByteArray("#define T_B (0x1)") << QString();
    QTest::newRow("push button enabled")
        << "<button define=\"T_BTN\" label=\"Go\"/><checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_BTN.enabled=0\"/>"
        << QByteArray() << QByteArray("#define T_B (0x0)") << QString();
    QTest::newRow("LED visible")
        << "<led define=\"T_LED\" data=\"T_A\"/><checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_LED.visible=0\"/>"
        << QByteArray() << QByteArray("#define T_B (0x0)") << QString();
    QTest::newRow("tab container index")
        << "<tabcontainer define=\"Pages\"><verticalcontainer label=\"One\"/><verticalcontainer label=\"Two\"/>"
           "</tabcontainer><checkbox define=\"T_B\" header=\"t.h\" setDef=\"Pages.index=1\"/>"
        << QByteArray() << QByteArray("#define T_B (0x0)") << QString();
    QTest::newRow("plot key")
        << "<plot define=\"T_P\"/><checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_P.maxX=500;T_P.reset=1\"/>"
        << QByteArray() << QByteArray("#define T_B (0x0)") << QString();
    QTest::newRow("range bound and value keyword")
        << "<checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_A.max=5;T_A.value=0x3\"/>" << QByteArray()
        << QByteArray("#define T_A (0x1)") << QString();
    // setDef and lockon name T_LATER before it is declared. The panel is still valid, and T_LATER
    // keeps its default 2.
    QTest::newRow("forward reference")
        << "<checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_LATER=3\" lockon=\"T_LATER=4\"/>"
           "<spinbox define=\"T_LATER\" header=\"t.h\" range=\"0;10\" default=\"2\"/>"
        << QByteArray() << QByteArray("#define T_LATER (0x2)") << QString();
    // T_C's default is the item labelled b, whose value is 4, so the header holds 0x4.
    QTest::newRow("value of another element")
        << "<checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_A=T_C;T_A=T_C.index\"/>"
           "<combo define=\"T_C\" header=\"t.h\" default=\"label=b\"><item label=\"a\" value=\"3\"/>"
           "<item label=\"b\" value=\"4\"/></combo>"
        << QByteArray() << QByteArray("#define T_C (0x4)") << QString();
    // T_C has no default, so it takes its first item, a, with value 3.
    QTest::newRow("label and index locks")
        << "<combo define=\"T_C\" header=\"t.h\"><item label=\"a\" value=\"3\"/><item label=\"b\" value=\"4\"/></combo>"
           "<checkbox define=\"T_B\" header=\"t.h\" lockon=\"T_C.label=b\"/>"
           "<checkbox define=\"T_D\" header=\"t.h\" lockon=\"T_C.index=0\"/>"
        << QByteArray() << QByteArray("#define T_C (0x3)") << QString();
    // included is written as inc.xml beside the panel. T_INC comes from there and keeps its
    // default 5.
    QTest::newRow("target inside an include")
        << "<include>inc.xml</include><checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_INC=7\" lockon=\"T_INC=1\"/>"
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n"
                      "<spinbox define=\"T_INC\" header=\"t.h\" range=\"0;10\" default=\"5\"/>\n</zelmlcfg>\n")
        << QByteArray("#define T_INC (0x5)") << QString();
    // Two fields of register M.R: bits 7 to 4 hold 2 and bit 0 holds 1, so 2 << 4 | 1 = 0x21 is
    // written as M_R.
    QTest::newRow("register path with bit ranges")
        << "<spinbox define=\"M.R[7:4]\" header=\"t.h\" range=\"0;15\" default=\"2\"/>"
           "<checkbox define=\"M.R[0]\" header=\"t.h\" default=\"1\"/>"
        << QByteArray() << QByteArray("#define M_R (0x21)") << QString();
    QTest::newRow("tab container named by its label")
        << "<tabcontainer label=\"Pages\"><verticalcontainer label=\"One\"/><verticalcontainer label=\"Two\"/>"
           "</tabcontainer><checkbox define=\"T_B\" header=\"t.h\" setDef=\"Pages.index=1\"/>"
        << QByteArray() << QByteArray("#define T_B (0x0)") << QString();
    QTest::newRow("start condition that does not hold")
        << "<checkbox define=\"T_B\" header=\"t.h\" startcond=\"T_X==1\"/>" << QByteArray()
        << QByteArray("#define T_A (0x1)") << QString();

    // Reports that change no written value: a warning with its place, the run goes on.
    QTest::newRow("LED data naming nothing")
        << "<led define=\"T_LED\" data=\"T_NOPE\"/>" << QByteArray() << QByteArray("#define T_A (0x1)")
        << "XML Warning: data of T_LED names no element or variable, it shows nothing: T_NOPE";
    QTest::newRow("plot curve naming nothing")
        << "<plot define=\"T_P\"><curve data=\"T_NOPE\"/></plot>" << QByteArray() << QByteArray("#define T_A (0x1)")
        << "XML Warning: curve data of T_P names no element or variable, it shows nothing: T_NOPE";
    QTest::newRow("keyword an LED does nothing with")
        << "<led define=\"T_LED\" data=\"T_A\"/><checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_LED.color=255\"/>"
        << QByteArray() << QByteArray("#define T_B (0x0)")
        << "XML Warning: setDef of T_B sets \"color\", which T_LED does not have, so it does nothing: T_LED.color";
    QTest::newRow("setDef list ending in ;")
        << "<checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_A=2;\"/>" << QByteArray()
        << QByteArray("#define T_B (0x0)") << "XML Warning: setDef of T_B ends with an empty item: T_A=2;";
    // A formula label in no header that no written value reads.
    QTest::newRow("formula naming nothing, read by nothing written")
        << "<math define=\"T_M\" formula=\"T_NOPE+1\"/>" << QByteArray() << QByteArray("#define T_A (0x1)")
        << "XML Warning: Formula of T_M names no element or variable: T_NOPE";
    QTest::newRow("formula that does not parse, read by nothing written")
        << "<math define=\"T_M\" formula=\"2B\"/><led define=\"T_LED\" data=\"T_M\"/>" << QByteArray()
        << QByteArray("#define T_A (0x1)") << "XML Warning: Formula \"2B\" does not parse (\"2B\" is no number): T_M";
    QTest::newRow("formula reading itself, read by nothing written")
        << "<math define=\"T_M\" formula=\"T_M+T_A\"/>" << QByteArray() << QByteArray("#define T_A (0x1)")
        << "XML Warning: Formula of T_M reads its own value: T_M";
    QTest::newRow("item of a spin box")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0;10\"><item label=\"a\" value=\"1\"/></spinbox>"
        << QByteArray() << QByteArray("#define T_B (0x0)")
        << "XML Warning: <item> inside <spinbox> is not read, <spinbox> has no <item>: T_B";
    QTest::newRow("selectsetdef of no tab page")
        << "<checkbox define=\"T_B\" header=\"t.h\" selectsetdef=\"T_A=2\"/>" << QByteArray()
        << QByteArray("#define T_B (0x0)")
        << "XML Warning: selectsetdef of <checkbox> does nothing: only a page of a tab container sets it when selected: T_B";
    // The fragment's define is T_F$n$ with n=1, so T_F1, which the warning names as the first
    // define that goes into no header.
    QTest::newRow("fragment in a header group")
        << "<header file=\"t.h\"><include n=\"1\">inc.xml</include></header>"
        << QByteArray("<checkbox define=\"T_F$n$\" default=\"1\"/>") << QByteArray("#define T_A (0x1)")
        << "XML Warning: inc.xml is included as a fragment (with placeholders): its elements do not take the header "
           "file \"t.h\" of the group, 1 define(s) of it go into no header, the first: T_F1";
    QTest::newRow("value element without a define")
        << "<checkbox header=\"t.h\"/>" << QByteArray() << QByteArray("#define T_A (0x1)")
        << "XML Warning: Checkbox without define is not allowed:  ";
    // Attributes of the schema an element or item does not read.
    QTest::newRow("select list of a combo item")
        << "<combo define=\"T_C\" header=\"t.h\" default=\"1\"><item label=\"a\" value=\"0\" "
           "selectsetdef=\"T_A=2\"/><item label=\"b\" value=\"1\"/></combo>"
        << QByteArray() << QByteArray("#define T_C (0x1)")
        << "XML Warning: Attribute \"selectsetdef\" of <item> is not read: T_C";
    QTest::newRow("default of a radio button")
        << "<radio define=\"T_R\" header=\"t.h\"><radiobutton label=\"a\" value=\"0\"/><radiobutton label=\"b\" "
           "value=\"2\" default=\"1\"/></radio>"
        << QByteArray() << QByteArray("#define T_R (0x0)")
        << "XML Warning: Attribute \"default\" of <radiobutton> is not read: <radiobutton>";
    // An interval of -5 is taken as 0 with a warning, not refused.
    QTest::newRow("negative interval of a timer")
        << "<timer define=\"T_T\" interval=\"-5\" run=\"0\"/>" << QByteArray() << QByteArray("#define T_A (0x1)")
        << "XML Warning: \"interval\" of the timer is negative (\"-5\"; expected a decimal number of milliseconds, 0 "
           "or more), it is taken as 0: T_T";
}

void TestNonInteractive::validPanelsWriteTheirHeaders()
{
    QFETCH(QString, element);
    QFETCH(QByteArray, included);
    QFETCH(QByteArray, headerLine);
    QFETCH(QString, warning);
    const QString folder = QFileInfo(fixtureCopy("panel.xml")).path();
    const QString file = QDir(folder).filePath("valid.xml");
    {
        QFile panel(file);
        QVERIFY(panel.open(QIODevice::WriteOnly));
        panel.write(panelWithMistake(element));
    }
    // inc.xml is written only for rows that give its bytes.
    if (!included.isEmpty()) {
        QFile include(QDir(folder).filePath("inc.xml"));
        QVERIFY(include.open(QIODevice::WriteOnly));
        include.write(included);
    }
    const Result result = run({file, QStringLiteral("-g")});
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
    const QByteArray header = fileBytes(QDir(folder).filePath("t.h"));
    QVERIFY2(header.contains(headerLine), header.constData());
    // Only lines containing XML followed by a blank, that is XML Error and XML Warning reports,
    // are kept; the rest of standard error is ignored.
    const QStringList lines = result.stdErr.split(QLatin1Char('\n')).filter(QStringLiteral("XML "));
    if (warning.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("%1 (%2 line 5,").arg(warning, file)), qPrintable(lines.first()));
    }
}

void TestNonInteractive::fullRegisterValueGoesThroughAProject()
{
    // Set from the command line, saved, and read back from the project alone.
    const QString folder = QFileInfo(fixtureCopy("panel.xml")).path();
    // panelWithMistake supplies the panel around the element. Here the full-range hex spin box has
    // no default.
    const QString file = QDir(folder).filePath("wide.xml");
    {
        QFile panel(file);
        QVERIFY(panel.open(QIODevice::WriteOnly));
        panel.write(panelWithMistake("<hexspinbox define=\"T_B\" header=\"t.h\" range=\"0x0;0xFFFFFFFF\"/>"));
    }
    const QString project = QDir(folder).filePath("wide.qlmp");
    // -d sets T_B to 0xFFFFFFFF and -s saves it. The project must hold the value as 4294967295.
    const Result save = run({file, "-s" + project, QStringLiteral("-dT_B=0xFFFFFFFF")});
    QVERIFY2(save.finished && save.exitCode == 0, qPrintable(save.stdErr));
    QVERIFY2(fileBytes(project).contains("4294967295"), fileBytes(project).constData());
    // The t.h written by the save is removed, so the header checked below can only come from the
    // second run.
    QVERIFY(QFile::remove(QDir(folder).filePath("t.h")));
    // Only the project is named: the panel is found through it, and the value must come from the
    // project.
    const Result load = run({project, QStringLiteral("-g")});
    QVERIFY2(load.finished && load.exitCode == 0, qPrintable(load.stdErr));
    QVERIFY2(fileBytes(QDir(folder).filePath("t.h")).contains("#define T_B (0xFFFFFFFF) /*decimal 4294967295*/"),
             fileBytes(QDir(folder).filePath("t.h")).constData());
}

void TestNonInteractive::examplePanelsRunClean_data()
{
    QTest::addColumn<QString>("panel");
    // The panels of examples/ (the data files beside them are no panels) and the fixtures.
    for (const char *name : {"demo.xml", "registers.xml", "pins.xml", "python.xml", "catalog.xml", "table_registers.xml"})
        QTest::newRow(name) << QStringLiteral(QUILLMATE_EXAMPLES "/%1").arg(QLatin1String(name));
    for (const char *name : {"panel.xml", "novalues.xml"})
        QTest::newRow(name) << QStringLiteral(QUILLMATE_FIXTURES "/project/%1").arg(QLatin1String(name));
}

void TestNonInteractive::examplePanelsRunClean()
{
    QFETCH(QString, panel);
    // A copy of the panel's whole folder: the files it names lie beside it.
    static int count = 0;
    const QString folder = dir.filePath(QStringLiteral("clean%1").arg(++count));
    QDir().mkpath(folder);
    const QFileInfo source(panel);
    // Every file of the panel's folder is copied, but not its subfolders, so the files a panel
    // names lie beside it.
    for (const QFileInfo &file : QDir(source.path()).entryInfoList(QDir::Files))
        QVERIFY(QFile::copy(file.filePath(), QDir(folder).filePath(file.fileName())));
    // The working folder is the copy, so headers and relative names stay inside it.
    const Result result = run({QDir(folder).filePath(source.fileName()), QStringLiteral("-g")}, folder);
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
    // Neither an XML Error nor any mistake report may appear. Warnings are not checked.
    QVERIFY2(!result.stdErr.contains(QStringLiteral("XML Error")), qPrintable(result.stdErr));
    QVERIFY2(!result.stdErr.contains(QStringLiteral("mistake")), qPrintable(result.stdErr));
    // The headers are written: nothing says none were.
    QVERIFY2(!result.stdErr.contains(QStringLiteral("No headerfiles written")), qPrintable(result.stdErr));
}

// The test process needs no GUI of its own; only the child programs it starts pick a platform.
QTEST_GUILESS_MAIN(TestNonInteractive)
#include "tst_noninteractive.moc"
