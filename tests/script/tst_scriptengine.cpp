// The script interpreter on its own, over a host of the test's own: the line
// frame, the core command families, loops, nested runs, the output log, and
// the macro recorder.
#include "checkbox.h"
#include "combobox.h"
#include "consolelines.h"
#include "consolelinks.h"
#include "doublespinbox.h"
#include "errorreporter.h"
#include "fakeelement.h"
#include "hexspinbox.h"
#include "lineedit.h"
#include "scriptengine.h"
#include "scripttesthost.h"
#include "spinbox.h"
#include "testenvironment.h"
#include "togglebutton.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Qt Test runs each private slot as one test case, calling init before and cleanup after every
// one. Each test therefore starts with a new engine, a reset host and an empty temporary folder,
// and the fields below hold that per-test fixture.
class TestScriptEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Each *_data slot fills a table of rows. Qt Test runs the slot of the same name without the
    // suffix once per row, and that slot reads the columns through QFETCH.
    void frameLines_data();
    void frameLines();
    void parametersAreTheCommaSections_data();
    void parametersAreTheCommaSections();
    void lineNumbersAreSixteenBit();
    void countingLoops_data();
    void countingLoops();
    void directoryLoopVisitsMatchesSortedWithoutCase();
    void directoryLoopWithoutMatchSkipsTheBlock();
    void fileLinesAndTheirEncodings_data();
    void fileLinesAndTheirEncodings();
    void loopsGoBackOverBlocksLargerThanAReadOfTheFile();
    void linesOverTheLimitArePassedOver_data();
    void linesOverTheLimitArePassedOver();
    void longLinesReachTheConsoleCut();
    void assertions_data();
    void assertions();
    void nestedRunsKeepTheirStateAndTheCount();
    void scriptThatRunsItselfIsRefusedBeyondTheDepth();
    void endOfRunStopsAtAFalseLine();
    void exitHandsTheCountToTheHost();
    void actionTextsRunEachPartAndHandPythonOn();
    void singleStepAnsweredNoStopsTheRun();
    void waitKeepsTheEventLoopRunning();
    void outputOptionsSetTheReporterAndQuietMode();
    void generatedTestInputIsReproducibleAndValid();
    void dumpsListElementsAndVariables();
    void unreadableFilesAreReported();
    void recorderWritesHeaderLinesAndTrailer();
    void recorderStaysOffWhenTheFileCannotBeOpened();
    void runsStoppedBeforeTheirEndFail();

private:
    // Writes the lines into the test's temporary folder and returns the full path, or an empty
    // text when the file cannot be opened.
    QString writeScript(const QString &name, const QStringList &lines);
    // Lines printed by the PROBE command of the test: "probe[<parameters>]<line>".
    QStringList probes() const;

    // Rebuilt in every init. Its installPrompt supplies the scripted answers that
    // singleStepAnsweredNoStopsTheRun reads back from the prompt's transcript.
    std::unique_ptr<TestEnvironment> env;
    // A new temporary folder per test, holding the scripts, logs and generated files. The engine's
    // relative names resolve in it once a run or the test makes it current.
    std::unique_ptr<QTemporaryDir> dir;
    // Created after the host is reset and then pointed at it. Destroyed first in cleanup, before
    // the elements and variables given to the host are deleted.
    std::unique_ptr<ScriptEngine> engine;
    // Kept as a member and reassigned in init, so it outlives the engine that holds its address.
    // host.console collects every line the engine and the reporter's console sink print.
    ScriptTestHost host;
    // Elements created with new by a test and registered with the host; cleanup deletes them.
    QList<FakeElement *> fakes;
    // Variables created with new and put into host.variables; cleanup deletes them.
    QList<DataClass *> owned;
};

// Builds the fixture in dependency order. The host is reset before the engine receives its
// address, and the reporter's console sink is set before any command can report.
void TestScriptEngine::init()
{
    env = std::make_unique<TestEnvironment>();
    dir = std::make_unique<QTemporaryDir>();
    // Assigning a fresh host drops whatever console lines, variables, elements and flags the
    // previous test left, since the member itself is not recreated.
    host = ScriptTestHost();
    engine = std::make_unique<ScriptEngine>();
    engine->setHost(&host);
    // The reporter is a process-wide singleton, so its sinks are put back to one fixed state at
    // the start of every test. outputOptionsSetTheReporterAndQuietMode changes them and restores
    // them with this same call.
    ErrorReporter::instance().setSinks(false, true, false);
    // HTML sent to the console sink lands in host.console next to the engine's own prints. That is
    // why the expected console lists mix script errors and probe lines.
    ErrorReporter::instance().setConsoleSink([this](const QString &html) { host.console << html; });
    // A command of the test: prints its parameter text, line number and "$DIR$".
    engine->addCommands({{"PROBE", -1, [this](ScriptEngine &e, const ScriptCall &call) {
                              // The parameter text is printed untouched and the line number as
                              // given. Each row can then check how a line was split and which
                              // number the run gave it.
                              e.consolePrint(QStringLiteral("probe[%1]%2").arg(call.parameters).arg(call.lineNumber));
                              return true;
                          }},
                         {"RUNFILE", 1, [](ScriptEngine &e, const ScriptCall &call) {
                              // Starts a nested run of the named file; a relative name such as
                              // inner.script resolves because the running script's folder is
                              // current. The nested result is dropped and true returned, so an
                              // inner failure does not itself stop the outer line.
                              e.runFile(call.parameter(0));
                              return true;
                          }},
                         {"STOP", -1, [](ScriptEngine &, const ScriptCall &) { return false; }}});
}

// Undoes what init and the tests changed that outlives the fixture: the singleton's sink, the
// engine, the heap objects and the current folder.
void TestScriptEngine::cleanup()
{
    // Drops the lambda that captures this, so the singleton keeps no callback into the fixture
    // between tests.
    ErrorReporter::instance().setConsoleSink(nullptr);
    // The engine goes before the elements and variables it reached through the host are deleted.
    engine.reset();
    qDeleteAll(fakes);
    fakes.clear();
    qDeleteAll(owned);
    owned.clear();
    // Several tests make the temporary folder current. Moving away means no later test starts
    // inside a folder that the next init replaces.
    QDir::setCurrent(QDir::tempPath());
}

QString TestScriptEngine::writeScript(const QString &name, const QStringList &lines)
{
    QFile file(dir->filePath(name));
    // Truncate lets a test write the same name again with new lines.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // Lines are joined with LF and end with one more LF. fileLinesAndTheirEncodings shows that a
    // last line end starts no line, so the final LF adds no empty line to the run.
    file.write(lines.join('\n').toUtf8() + '\n');
    return file.fileName();
}

QStringList TestScriptEngine::probes() const
{
    // Anchored at the start so only PROBE output counts. Script errors begin with a font tag and
    // never match.
    return host.console.filter(QRegularExpression("^probe\\["));
}

// Expected text of a missing-parameter report: %1 is the whole line and %2, used twice, is its
// number. The file slot after $xmlopen$ is empty because frameLines calls executeLine outside any
// file; tests that run a file put its path there.
static const QString missingParameter =
    "<font color=\"red\"> <b>Script Error: </b></font><b>Missing parameter: %1 in <b><a href=\"$xmlopen$$-n%2$-c1\">"
    "file</a> line %2</b><b><br>";
// Expected text of an unknown-command report: %1 is the line without its trailing comment, %2 the
// whole line and %3 the number. The "unknown keyword" row shows this with NOSUCH(1) and NOSUCH(1)
// // x.
static const QString unknownCommand =
    "<font color=\"red\"> <b>Script Error: </b></font><b>Unknown command: %1 in line %2 <b><a href=\"$xmlopen$$-n%3$-c1\">"
    "file</a> line %3</b><b><br>";

// A parameter is the i-th ","-section of the text as it stands, empty
// sections counted; past the last one it is a null text.
void TestScriptEngine::parametersAreTheCommaSections_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("one") << QStringLiteral("PLAIN_1");
    QTest::newRow("two, spaces kept") << QStringLiteral("PLAIN_1, 0");
    QTest::newRow("empty sections") << QStringLiteral(",a,,b,");
    QTest::newRow("only commas") << QStringLiteral(",,,");
    QTest::newRow("quoted text with commas") << QStringLiteral("T, \"x,y\", 3");
}

void TestScriptEngine::parametersAreTheCommaSections()
{
    QFETCH(QString, parameters);
    ScriptCall call;
    call.parameters = parameters;
    // Indices from -3 to 6 reach past both the first and the last section, and QString::section
    // counts negative indices from the end, so parameter(i) must follow that rule. For ",a,,b,"
    // the sections are "", a, "", b, "", and index 5 is past them all.
    for (int i = -3; i < 7; ++i) {
        const QString expected = parameters.section(QLatin1Char(','), i, i);
        const QString found = call.parameter(i);
        QCOMPARE(found, expected);
        // QString's equality treats a null and an empty text as equal, so nullness is compared
        // separately to tell a missing parameter from an empty one.
        QCOMPARE(found.isNull(), expected.isNull());
    }
}

void TestScriptEngine::frameLines_data()
{
    // Each row's line is run as number 5. console is everything printed and result is what
    // executeLine returns.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("console");
    QTest::addColumn<bool>("result");

    // A comment-only line is echoed without its leading spaces and with its HTML escaped, and it
    // counts as a success.
    QTest::newRow("comment only") << "   // only a note <b>" << QStringList{"// only a note &lt;b&gt;<br>"} << true;
    // A single character and a blank line run nothing and print nothing.
    QTest::newRow("one character") << "X" << QStringList() << true;
    QTest::newRow("empty") << "   " << QStringList() << true;
    // Command names ignore case, while the parameters keep their case and the space after the
    // comma.
    QTest::newRow("any case") << "pRoBe(a, 1)" << QStringList{"probe[a, 1]5"} << true;
    // The trailing comment is echoed before the command itself runs.
    QTest::newRow("comment after a command") << "PROBE(x) // later"
                                             << QStringList{"// later<br>", "probe[x]5"} << true;
    // With a space before "(" the keyword does not match. The whole text is reported as unknown,
    // yet the line still returns true.
    QTest::newRow("space before the parenthesis")
        << "PROBE (a, 1)" << QStringList{unknownCommand.arg("PROBE (a, 1)", "PROBE (a, 1)", "5")} << true;
    QTest::newRow("unknown keyword") << "NOSUCH(1) // x"
                                     << QStringList{"// x<br>", unknownCommand.arg("NOSUCH(1)", "NOSUCH(1) // x", "5")}
                                     << true;
    // Without a closing parenthesis the last character is dropped as if it were one, so 100 reads
    // as 10. With no parenthesis at all the same happens to the keyword text, so PROBE gives PROB.
    QTest::newRow("no closing parenthesis") << "PROBE(100" << QStringList{"probe[10]5"} << true;
    // Only the last ")" closes the list; inner parentheses and the text after it stay in the
    // parameter text.
    QTest::newRow("last parenthesis only") << "PROBE(f(a)) b" << QStringList{"probe[f(a) b]5"} << true;
    QTest::newRow("no parenthesis at all") << "PROBE" << QStringList{"probe[PROB]5"} << true;
    // An empty section where a value is needed is a missing parameter. The line is reported and
    // executeLine returns false, unlike an unknown command.
    QTest::newRow("missing parameter") << "LOOPSTART(V,0,,3)"
                                       << QStringList{missingParameter.arg("LOOPSTART(V,0,,3)", "5")} << false;
    QTest::newRow("too few parameters") << "SETTYKCHECK(0)" << QStringList{missingParameter.arg("SETTYKCHECK(0)", "5")}
                                        << false;
    // SETOUTPUTOPTIONS reports its empty first parameter as missing even though a second one
    // follows.
    QTest::newRow("own check of the output options")
        << "SETOUTPUTOPTIONS(,log)" << QStringList{missingParameter.arg("SETOUTPUTOPTIONS(,log)", "5")} << false;
    // These commands are accepted and print nothing.
    QTest::newRow("accepted and ignored") << "SETTRIGGERLOCK(1)" << QStringList() << true;
    QTest::newRow("save mcs data") << "SAVEMCSDATA(x)" << QStringList() << true;
    // For MessageBox, "//" belongs to the text rather than starting a comment, so nothing is
    // echoed.
    QTest::newRow("message box keeps //") << "MessageBox(a // b)" << QStringList() << true;
    // Unknown lines are quoted with their HTML escaped, quotes included, so raw markup never
    // reaches the console.
    QTest::newRow("html in an unknown line") << "<i>x</i>"
                                             << QStringList{unknownCommand.arg("&lt;i&gt;x&lt;/i&gt;", "&lt;i&gt;x&lt;/i&gt;", "5")}
                                             << true;
    QTest::newRow("unterminated junk") << "((((\"\\" << QStringList{unknownCommand.arg("((((&quot;\\", "((((&quot;\\", "5")} << true;
}

void TestScriptEngine::frameLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, console);
    QFETCH(bool, result);
    // Each row runs one line as number 5 and checks both the return value and everything printed.
    QCOMPARE(engine->executeLine(line, 5), result);
    QCOMPARE(host.console, console);
}

void TestScriptEngine::lineNumbersAreSixteenBit()
{
    // 40000 is kept in 16 bits as 40000 - 65536 = -25536, and that is the number the report shows;
    // -1 passes through as -1.
    engine->executeLine("NOSUCH", 40000);
    QVERIFY(host.console.last().endsWith("line -25536</b><b><br>"));
    engine->executeLine("PROBE()", -1);
    QCOMPARE(host.console.last(), QStringLiteral("probe[]-1"));
}

void TestScriptEngine::countingLoops_data()
{
    // loop is LOOPSTART's parameter text, after is the variable's value once the loop has ended,
    // and refused says whether a "Loop step 0" report is expected.
    QTest::addColumn<QString>("loop");
    QTest::addColumn<QStringList>("values"); // the variable in each pass
    QTest::addColumn<uint>("after");
    QTest::addColumn<bool>("refused");

    // The end is exclusive and checked after each pass. 0, 1 and 2 run, and the variable is left
    // at 3, the first value not run.
    QTest::newRow("0 to 3") << "V, 0, 1, 3" << QStringList{"0", "1", "2"} << 3u << false;
    // The body runs once even when start equals end; the step then takes the variable to 6.
    QTest::newRow("runs once") << "V, 5, 1, 5" << QStringList{"5"} << 6u << false;
    QTest::newRow("step 2") << "V, 0, 2, 5" << QStringList{"0", "2", "4"} << 6u << false;
    // A step of 0 is reported, the body runs once with 7 and the variable is not advanced.
    QTest::newRow("step 0 is refused") << "V, 7, 0, 10" << QStringList{"7"} << 7u << true;
    // The counter is 32-bit unsigned and -1 reads as 4294967295. After 4294967294, adding 4 wraps
    // to 2, which ends the loop instead of going round again.
    QTest::newRow("wrapping counter ends")
        << "V, 4294967290, 4, -1" << QStringList{"4294967290", "4294967294"} << 2u << false;
    // 4294967293 and 4294967294 run; then the counter reaches 4294967295, equal to the end, and
    // stops there.
    QTest::newRow("negative end") << "V, 4294967293, 1, -1" << QStringList{"4294967293", "4294967294"} << 4294967295u
                                  << false;
}

void TestScriptEngine::countingLoops()
{
    QFETCH(QString, loop);
    QFETCH(QStringList, values);
    QFETCH(uint, after);
    QFETCH(bool, refused);
    // The loop variable must exist in the host. LOOPSTART writes to it and SHOWV prints it on each
    // pass.
    auto *variable = new DataClass("V");
    owned << variable;
    host.variables.insert("V", variable);
    engine->addCommands({{"SHOWV", 0, [this, variable](ScriptEngine &e, const ScriptCall &) {
                              e.consolePrint("V=" + QString::number(variable->value()));
                              return true;
                          }}});
    // LOOPSTOP is written without parentheses, and a single PROBE(end) proves the run continues
    // past the loop exactly once.
    const QString file = writeScript("loop.script", {"LOOPSTART(" + loop + ")", "SHOWV()", "LOOPSTOP", "PROBE(end)"});
    QVERIFY(engine->runFile(file));
    QStringList seen = host.console.filter(QRegularExpression("^V="));
    // Strips "V=" so the values compare with the row's plain numbers.
    for (QString &text : seen)
        text.remove(0, 2);
    QCOMPARE(seen, values);
    QCOMPARE(variable->value(), after);
    QCOMPARE(host.console.filter("Loop step 0").size(), refused ? 1 : 0);
    QCOMPARE(probes().size(), 1);
}

void TestScriptEngine::directoryLoopVisitsMatchesSortedWithoutCase()
{
    // Four empty files: three end in .xml in some letter case and one does not.
    for (const char *name : {"b.xml", "A.xml", "c.txt", "C.XML"})
        QVERIFY(QFile(dir->filePath(name)).open(QIODevice::WriteOnly));
    engine->addCommands({{"SHOWDIR", 0, [this](ScriptEngine &e, const ScriptCall &) {
                              e.consolePrint("dir=" + host.dirEntry);
                              return true;
                          }}});
    const QString file = writeScript("dirs.script", {"DIRLOOPSTART(*.xml)", "SHOWDIR()", "DIRLOOPSTOP", "PROBE(end)"});
    QDir::setCurrent(QDir::tempPath()); // the run makes the script's folder current
    QVERIFY(engine->runFile(file));
    // Matching ignores case, so C.XML is in and c.txt is out. The order A, b, C is sorted without
    // regard to case.
    QCOMPARE(host.console.filter("dir="), (QStringList{"dir=A.xml", "dir=b.xml", "dir=C.XML"}));
    // Lines are counted as they run: the block ran three times.
    QCOMPARE(probes(), QStringList{"probe[end]8"});
    QCOMPARE(engine->current().dirLoop.entry, QString()); // the run's state went with it
}

void TestScriptEngine::directoryLoopWithoutMatchSkipsTheBlock()
{
    const QString file = writeScript("none.script", {"DIRLOOPSTART(*.none)", "PROBE(block)", "DirLoopStop // end",
                                                     "PROBE(after)"});
    // A stale entry shows the run clears the host's directory entry even when no file matched.
    host.dirEntry = "old";
    QVERIFY(engine->runFile(file));
    QCOMPARE(probes(), QStringList{"probe[after]2"});
    QCOMPARE(host.dirEntry, QString());
}

// Script files as bytes: their line ends and encodings, and lines that do
// not fit into one read of the file.
void TestScriptEngine::fileLinesAndTheirEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("probes");

    // UTF-16 with its byte-order mark, in either byte order.
    const auto utf16 = [](const QString &text, bool bigEndian) {
        // After the byte-order mark, each character is split into its high and low byte and
        // written in the chosen order.
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    const QString umlaut = QString::fromUtf8("\xC3\xA4");
    // LF, CR LF and a lone CR each end one line, and a last line without a line end still runs.
    QTest::newRow("LF, CR LF and CR alone") << QByteArray("PROBE(a)\nPROBE(b)\r\nPROBE(c)\rPROBE(d)")
                                            << QStringList{"probe[a]1", "probe[b]2", "probe[c]3", "probe[d]4"};
    QTest::newRow("empty lines count, a last line end starts no line")
        << QByteArray("PROBE(a)\r\n\r\n\n\rPROBE(b)\n") << QStringList{"probe[a]1", "probe[b]5"};
    // An empty file runs without error and prints nothing.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // The UTF-8 mark is dropped only at the file's start; the same bytes inside a line stay in the
    // parameter text.
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBFPROBE(\xC3\xA4)\nPROBE(\xEF\xBB\xBFx)")
                                         << QStringList{"probe[" + umlaut + "]1", QString::fromUtf8("probe[\xEF\xBB\xBFx]2")};
    // Both byte orders are recognised from the mark and use the same line ends as single-byte
    // text.
    QTest::newRow("UTF-16, little-endian") << utf16("PROBE(" + umlaut + ")\r\nPROBE(b)\rPROBE(c)", false)
                                           << QStringList{"probe[" + umlaut + "]1", "probe[b]2", "probe[c]3"};
    QTest::newRow("UTF-16, big-endian") << utf16("PROBE(" + umlaut + ")\nPROBE(b)\n", true)
                                        << QStringList{"probe[" + umlaut + "]1", "probe[b]2"};
    // 300000 bytes on one line must still arrive as one line.
    const QByteArray longLine = "PROBE(" + QByteArray(300000, 'x') + ")";
    QTest::newRow("a line longer than a read of the file")
        << longLine + "\nPROBE(end)" << QStringList{"probe[" + QString(300000, 'x') + "]1", "probe[end]2"};
    // The CR is the last byte of one read and the LF the first of the next.
    const QByteArray filled = "PROBE(" + QByteArray(65535 - 7, 'y') + ")";
    QTest::newRow("CR LF across two reads") << filled + "\r\nPROBE(b)"
                                            << QStringList{"probe[" + QString(65535 - 7, 'y') + "]1", "probe[b]2"};
}

void TestScriptEngine::fileLinesAndTheirEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, probes);
    QFile file(dir->filePath("bytes.script"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Confirms every byte was written before the run reads the file.
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    QVERIFY(engine->runFile(file.fileName()));
    QCOMPARE(this->probes(), probes);
}

// A loop goes back, and a directory loop without a match skips ahead, over
// more lines than one read of the file holds.
void TestScriptEngine::loopsGoBackOverBlocksLargerThanAReadOfTheFile()
{
    QStringList block;
    // 20000 numbered lines make each block far longer than one read.
    for (int i = 0; i < 20000; ++i)
        block << QStringLiteral("SETTRIGGER(%1)").arg(i);
    const QString file = writeScript("blocks.script", QStringList{"LOOPSTART(V, 0, 1, 3)", "PROBE(in)"} + block
                                                          + QStringList{"LOOPSTOP", "DIRLOOPSTART(*.none)",
                                                                        "PROBE(skipped)"}
                                                          + block + QStringList{"DIRLOOPSTOP", "PROBE(end)"});
    // The file must exceed 4 x 65536 bytes for the jumps to cross reads.
    QVERIFY(QFileInfo(file).size() > 4 * 65536);
    QDir::setCurrent(dir->path());
    QVERIFY(engine->runFile(file));
    QStringList seen = probes();
    for (QString &probe : seen)
        probe = probe.section(']', 0, 0) + ']';
    // Three passes of the counting loop (V = 0, 1, 2), nothing from the skipped directory block,
    // then the end.
    QCOMPARE(seen, (QStringList{"probe[in]", "probe[in]", "probe[in]", "probe[end]"}));
}

// Lines longer than the reader reads: each is a script error of its line,
// named with its length, and the run goes on with the line after it, which
// reads as it would without the long line before it.
void TestScriptEngine::linesOverTheLimitArePassedOver_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("probes");
    QTest::addColumn<QStringList>("refused"); // "<bytes> bytes, line <n>"

    // The reader's byte limit, which the report checked below names as 16777216 bytes.
    const int limit = ScriptLineReader::maxLineBytes;
    // Pads so that "PROBE(" plus the text plus ")" is exactly limit bytes: 7 bytes of frame plus
    // limit - 7 x's.
    const QString atLimit(limit - int(qstrlen("PROBE()")), QLatin1Char('x'));
    QTest::newRow("a line of the limit runs")
        << "PROBE(" + atLimit.toLatin1() + ")\nPROBE(b)" << QStringList{"probe[" + atLimit + "]1", "probe[b]2"}
        << QStringList();
    QTest::newRow("one byte over the limit") << QByteArray(limit + 1, 'x') + "\nPROBE(b)\n"
                                             << QStringList{"probe[b]2"}
                                             << QStringList{QStringLiteral("%1 bytes, line 1").arg(limit + 1)};
    // Several reads of the file past the limit; CR LF and CR alone end it.
    QTest::newRow("far over, CR LF") << "PROBE(a)\r\n" + QByteArray(limit + 200000, 'y') + "\r\nPROBE(b)\rPROBE(c)"
                                     << QStringList{"probe[a]1", "probe[b]3", "probe[c]4"}
                                     << QStringList{QStringLiteral("%1 bytes, line 2").arg(limit + 200000)};
    // A file of only NULs over the limit is one refused line and runs nothing.
    QTest::newRow("NUL bytes, no line end") << QByteArray(limit + 100, '\0') << QStringList()
                                            << QStringList{QStringLiteral("%1 bytes, line 1").arg(limit + 100)};
    QTest::newRow("two in a row") << QByteArray(limit + 1, 'x') + "\n" + QByteArray(limit + 2, 'z') + "\nPROBE(b)"
                                  << QStringList{"probe[b]3"}
                                  << QStringList{QStringLiteral("%1 bytes, line 1").arg(limit + 1),
                                                 QStringLiteral("%1 bytes, line 2").arg(limit + 2)};
    // UTF-16: the limit counts bytes, and the lines after the long one
    // keep their two-byte units in step.
    QByteArray utf16("\xFF\xFE");
    // limit / 2 + 1 two-byte units is 16777216 / 2 + 1 = 8388609 units, or 16777218 bytes, which
    // is limit + 2 as the row expects; the mark is not counted.
    const QString text = QStringLiteral("PROBE(a)\n") + QString(limit / 2 + 1, QChar(0x00E4))
                         + QStringLiteral("\nPROBE(\u00e4)");
    for (const QChar c : text)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QTest::newRow("UTF-16 LE") << utf16 << QStringList{"probe[a]1", QStringLiteral("probe[\u00e4]3")}
                               << QStringList{QStringLiteral("%1 bytes, line 2").arg(limit + 2)};
    // A loop goes back over a long line as over any other.
    QTest::newRow("in a loop") << "LOOPSTART(V, 0, 1, 2)\n" + QByteArray(limit + 1, 'x') + "\nPROBE(in)\nLOOPSTOP\nPROBE(end)"
                               << QStringList{"probe[in]3", "probe[in]6", "probe[end]8"}
                               << QStringList{QStringLiteral("%1 bytes, line 2").arg(limit + 1),
                                              QStringLiteral("%1 bytes, line 5").arg(limit + 1)};
}

void TestScriptEngine::linesOverTheLimitArePassedOver()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, probes);
    QFETCH(QStringList, refused);
    QFile file(dir->filePath("long.script"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    // Drops the test's own copy of the long data before the run.
    bytes.clear();
    QVERIFY(engine->runFile(file.fileName()));
    QCOMPARE(this->probes(), probes);
    // Captures the byte count (1), the line number in the link (2) and the line number in the text
    // (3). The 16 MiB figure is written into the pattern, so a different limit needs a different
    // pattern.
    static const QRegularExpression tooLong(QStringLiteral(
        "^<font color=\"red\"> <b>Script Error: </b></font><b>Line too long, not run: (\\d+) bytes, more than the "
        "16777216 bytes \\(16 MiB\\) a script line may have, in <b><a href=\"\\$xmlopen\\$[^\"]*long\\.script\\$-n(\\d+)"
        "\\$-c1\">file</a> line (\\d+)</b><b><br>$"));
    QStringList seen;
    for (const QString &line : qAsConst(host.console)) {
        const QRegularExpressionMatch match = tooLong.match(line);
        if (match.hasMatch()) {
            // The link and the text must name the same line.
            QCOMPARE(match.captured(2), match.captured(3));
            seen << QStringLiteral("%1 bytes, line %2").arg(match.captured(1), match.captured(3));
        } else {
            // Any other console line must be short or a probe, so no refused line reaches the
            // console in full.
            QVERIFY2(line.size() < 1024 || line.startsWith("probe["), qPrintable(line.left(200)));
        }
    }
    QCOMPARE(seen, refused);
    // Each refused line is one script error and counts in the exit code.
    QCOMPARE(engine->scriptErrorCount(), refused.size());
    QCOMPARE(engine->exitCode(), refused.size());
}

// A long line echoed as a comment, or quoted by an error report, reaches the
// console cut: the echo keeps the console's length, a quote a short part,
// and the report still ends with its link to the line.
void TestScriptEngine::longLinesReachTheConsoleCut()
{
    const int length = 300000;
    // Each "<" becomes &lt; on the console, which lets the check show that the cut counts
    // characters before escaping.
    const QString comment = "// " + QString(length, QLatin1Char('<'));
    const QString unknown = "NOSUCH" + QString(length, QLatin1Char('&'));
    const QString file = writeScript("long.script", {comment, unknown, "PROBE(end)"});
    QVERIFY(engine->runFile(file));
    QCOMPARE(host.console.size(), 3);
    const QString echoNote = QStringLiteral(" <i>[line cut: %1 characters, the first %2 shown]</i><br>")
                                 .arg(comment.size())
                                 .arg(maxConsoleLineLength);
    // The echo keeps maxConsoleLineLength source characters, "// " plus max - 3 "<", followed by a
    // note with the full length 300003 and the limit.
    QCOMPARE(host.console.at(0), "// " + QStringLiteral("&lt;").repeated(maxConsoleLineLength - 3) + echoNote);
    // The quote is cut to maxQuotedLineLength source characters, NOSUCH plus max - 6 "&", each
    // escaped to &amp;. Unlike the echo's note, this note has no <br>.
    const QString quote = QStringLiteral("NOSUCH") + QStringLiteral("&amp;").repeated(ScriptEngine::maxQuotedLineLength - 6)
                          + QStringLiteral(" <i>[line cut: %1 characters, the first %2 shown]</i>")
                                .arg(unknown.size())
                                .arg(ScriptEngine::maxQuotedLineLength);
    QCOMPARE(host.console.at(1), QString(unknownCommand)
                                     .replace(QStringLiteral("$xmlopen$$-n%3$-c1"), filePositionLink(file, "2", "1"))
                                     .arg(quote, quote, "2"));
    // The finished report already fits the console cut, so cutting it again leaves it unchanged,
    // link included.
    QCOMPARE(cutConsoleLines(host.console.at(1)), host.console.at(1));
    QCOMPARE(host.console.at(2), QStringLiteral("probe[end]3"));
    // Only the unknown command is an error; the long comment is not.
    QCOMPARE(engine->scriptErrorCount(), 1);
}

void TestScriptEngine::assertions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("console"); // the last console line
    QTest::addColumn<QString>("plain");   // the output log; empty for none
    QTest::addColumn<int>("failed");

    // Verdict markup as the console shows it; the log gets plain OK or FAILED.
    const QString ok = "<font color=\"green\">OK</b></font><br>";
    const QString failed = "<font color=\"red\">FAILED</b></font><br>";
    // The expected value has two decimals, so 10.2567 is cut to 10.25 before comparing. It is cut,
    // not rounded, since rounding would give 10.26.
    QTest::newRow("cut to the expected decimals") << "ASSERT(Speed, value, 10.25)"
                                                  << "Assert(Speed(10.25)<b> ==  10.25) " + ok
                                                  << "Assert(Speed(10.25) == 10.25) OK\n" << 0;
    // Without a dot nothing is cut, and 10.2567 differs from 10.
    QTest::newRow("no cut without a dot") << "ASSERT(Speed, value, 10)"
                                          << "Assert(Speed(10.2567)<b> ==  10) " + failed
                                          << "Assert(Speed(10.2567) == 10) FAILED\n" << 1;
    // The element holds 0xFF and shows as 255, so the actual side is converted from a literal.
    QTest::newRow("actual read as a literal") << "ASSERT(Mask, value, 255)" << "Assert(Mask(255)<b> ==  255) " + ok
                                              << "Assert(Mask(255) == 255) OK\n" << 0;
    // The expected side is compared as written, so 255 against 0xFF fails.
    QTest::newRow("expected not converted") << "ASSERT(Mask, value, 0xFF)"
                                            << "Assert(Mask(255)<b> ==  0xFF) " + failed
                                            << "Assert(Mask(255) == 0xFF) FAILED\n" << 1;
    // Labels compare without regard to case, and the selector 2 names the label as well.
    QTest::newRow("label ignores case") << "ASSERT(Mode, label, ON)" << "Assert(Mode(On)<b> ==  ON) " + ok
                                        << "Assert(Mode(On) == ON) OK\n" << 0;
    QTest::newRow("number form 2 is the label") << "ASSERT(Mode, 2, on)" << "Assert(Mode(On)<b> ==  on) " + ok
                                                << "Assert(Mode(On) == on) OK\n" << 0;
    // Line edit text compares with case.
    QTest::newRow("line edit keeps case") << "ASSERT(Text, value, abc)" << "Assert(Text(ABC)<b> ==  abc) " + failed
                                          << "Assert(Text(ABC) == abc) FAILED\n" << 1;
    // An expected text naming an element is replaced by that element's value, here Copy's 255.
    QTest::newRow("expected names an element") << "ASSERT(Mask, value, Copy)"
                                               << "Assert(Mask(255)<b> ==  255) " + ok << "Assert(Mask(255) == 255) OK\n"
                                               << 0;
    // Variables are looked up before elements, and their selector is not used.
    QTest::newRow("variable first, selector unused") << "ASSERT(Var1, label, 5)" << "Assert(Var1(5)<b> ==  5) " + ok
                                                     << "Assert(Var1(5) == 5) OK\n" << 0;
    // A variable against a non-number fails; two non-numbers compare as text and fail when they
    // differ.
    QTest::newRow("variable against a non-number fails") << "ASSERT(Var0, value, zero)"
                                                         << "Assert(Var0(0)<b> ==  zero) " + failed
                                                         << "Assert(Var0(0) == zero) FAILED\n" << 1;
    QTest::newRow("two non-numbers fail") << "ASSERT(Word, value, xyz)" << "Assert(Word(abc)<b> ==  xyz) " + failed
                                          << "Assert(Word(abc) == xyz) FAILED\n" << 1;
    // A check that cannot be evaluated fails, with the reason on its line.
    QTest::newRow("unknown define fails")
        << "ASSERT(Nope, value, 1)"
        << "Assert(Nope()<b> ==  1) <font color=\"red\">FAILED</b></font> (no element or variable Nope, line 3)<br>"
        << "Assert(Nope() == 1) FAILED (no element or variable Nope, line 3)\n" << 1;
    QTest::newRow("lock on an unknown name fails")
        << "ASSERTLOCK(Nope, 0)" << "AssertLock(Nope<b> ==   0) <font color=\"red\">FAILED</b></font> (no element Nope, line 3)<br>"
        << "AssertLock(Nope ==  0) FAILED (no element Nope, line 3)\n" << 1;
    // A .label suffix on the name is dropped before the lookup.
    QTest::newRow("lock with a keyword suffix") << "ASSERTLOCK(Mode.label, 0)" << "AssertLock(Mode<b> ==   0) " + ok
                                                << "AssertLock(Mode ==  0) OK\n" << 0;
    // Elements are enabled unless the test disables them, as it does for Text.
    QTest::newRow("enabled") << "ASSERTENABLED(Speed, 1)" << "AssertEnabled(Speed<b> ==   1) " + ok
                             << "AssertEnabled(Speed ==  1) OK\n" << 0;
    QTest::newRow("disabled") << "ASSERTENABLED(Text, 1)" << "AssertEnabled(Text<b> ==   1) " + failed
                              << "AssertEnabled(Text ==  1) FAILED\n" << 1;
    QTest::newRow("enabled on an unknown name fails")
        << "ASSERTENABLED(Nope, 0)" << "AssertEnabled(Nope<b> ==   0) <font color=\"red\">FAILED</b></font> (no element Nope, line 3)<br>"
        << "AssertEnabled(Nope ==  0) FAILED (no element Nope, line 3)\n" << 1;
    // A table check on an element that is not a table fails with "no table".
    QTest::newRow("table value on no table fails")
        << "ASSERTTABLEVALUE(Speed, 0, 0, 1)"
        << "AssertTableValue(Speed,  0,  0,  1)<b> ==  ) <font color=\"red\">FAILED</b></font> (no table Speed, line 3)<br>"
        << "AssertTableValue(Speed,  0,  0,  1) ==  FAILED (no table Speed, line 3)\n" << 1;
}

void TestScriptEngine::assertions()
{
    QFETCH(QString, line);
    QFETCH(QString, console);
    QFETCH(QString, plain);
    QFETCH(int, failed);

    // Registers a fake with the host: values[0] holds the value text the checks read and values[4]
    // the type name.
    auto element = [this](const QString &name, const QString &type, const QString &value) {
        auto *fake = new FakeElement(name);
        fake->values[0] = value;
        fake->values[4] = type;
        fakes << fake;
        host.add(name, fake);
        return fake;
    };
    element("Speed", "DoubleSpinBox", "10.2567");
    element("Mask", "SpinBox", "0xFF");
    element("Copy", "SpinBox", "255");
    element("Word", "ComboBox", "abc");
    // values[1] is the label that the label checks read.
    element("Mode", "ButtonGroup", "1")->values[1] = "On";
    element("Text", "LineEdit", "ABC")->setEnabled(false);
    auto *var1 = new DataClass("Var1");
    var1->setValue(5);
    auto *var0 = new DataClass("Var0");
    owned << var1 << var0;
    host.variables.insert("Var1", var1);
    host.variables.insert("Var0", var0);

    const QString log = dir->filePath("out.log");
    // Set before the run, so the log holds exactly that run's verdict lines.
    engine->setOutputLogName(log);
    const QString file = writeScript("assert.script", {"PROBE(1)", "PROBE(2)", line});
    QVERIFY(engine->runFile(file));
    const QString last = host.console.last();
    if (console.isEmpty()) {
        QCOMPARE(last, QStringLiteral("probe[2]2"));
    } else {
        QString expected = console;
        // Reports link to the file with each ":" in its path written as $$$COLON$$$, so the
        // expected link is built the same way.
        expected.replace("$xmlopen$$", "$xmlopen$" + QString(file).replace(":", "$$$COLON$$$") + "$");
        QCOMPARE(last, expected);
    }
    QCOMPARE(engine->failedAssertCount(), failed);
    QFile out(log);
    QVERIFY(out.open(QIODevice::ReadOnly | QIODevice::Text));
    // The verdict, from the log's first byte.
    QCOMPARE(QString::fromUtf8(out.readAll()), plain);
}

void TestScriptEngine::nestedRunsKeepTheirStateAndTheCount()
{
    auto *fake = new FakeElement("A");
    fake->values[0] = "1";
    fakes << fake;
    host.add("A", fake);
    const QString log = dir->filePath("nested.log");
    engine->setOutputLogName(log);
    // Inner: one failing ASSERT, since A is 1 and not 2, and one unknown command. The outer loop
    // runs it twice.
    const QString inner = writeScript("inner.script", {"SETWAITTIME(0)", "ASSERT(A, value, 2)", "NOSUCH"});
    // Outer lines as counted: ASSERT 1, LOOPSTART 2, RUNFILE 3, LOOPSTOP 4, RUNFILE 5, LOOPSTOP 6,
    // ASSERT 7, NOSUCH 8. A against 3 fails and A against 1 passes.
    const QString outer = writeScript("outer.script", {"ASSERT(A, value, 3)", "LOOPSTART(X, 0, 1, 2)",
                                                       "RUNFILE(inner.script)", "LOOPSTOP", "ASSERT(A, value, 1)",
                                                       "NOSUCH"});
    QVERIFY(engine->runFile(outer));
    // 1 + 2 x inner: the inner runs do not reset the count of the outer batch.
    QCOMPARE(engine->failedAssertCount(), 3);
    // The unknown commands (2 x inner, 1 outer) count in the exit code too.
    QCOMPARE(engine->scriptErrorCount(), 3);
    // The exit code is failed checks plus script errors: 3 + 3 = 6.
    QCOMPARE(engine->exitCode(), 6);
    const QStringList unknown = host.console.filter("Unknown command");
    QCOMPARE(unknown.size(), 3);
    QVERIFY(unknown.at(0).contains("inner.script$-n3$"));
    QVERIFY(unknown.at(2).contains("outer.script$-n8$")); // the outer counter went on
    QFile out(log);
    QVERIFY(out.open(QIODevice::ReadOnly | QIODevice::Text));
    // The four verdicts, nothing else.
    QCOMPARE(QString::fromUtf8(out.readAll()).count('\n'), 4);
    // Once the run is over, the engine names no script file and has closed the output log.
    QCOMPARE(engine->scriptFile(), QString());
    QVERIFY(!engine->outputLogOpen());
}

void TestScriptEngine::scriptThatRunsItselfIsRefusedBeyondTheDepth()
{
    // Each run prints, then starts itself again until the engine refuses to nest deeper.
    const QString self = writeScript("self.script", {"PROBE(in)", "RUNFILE(self.script)"});
    QVERIFY(engine->runFile(self));
    // One probe per allowed level, and a single refusal rather than one per level.
    QCOMPARE(probes().size(), ScriptEngine::maxRunDepth);
    QCOMPARE(host.console.filter("nested deeper than 16").size(), 1);
    // Every level has unwound by the time runFile returns.
    QCOMPARE(engine->runDepth(), 0);
}

void TestScriptEngine::endOfRunStopsAtAFalseLine()
{
    const QString file = writeScript("stop.script", {"PROBE(a)", "STOP", "PROBE(b)"});
    // STOP's false ends the run at once: runFile returns false and PROBE(b) never runs.
    QVERIFY(!engine->runFile(file));
    QCOMPARE(probes(), QStringList{"probe[a]1"});
}

void TestScriptEngine::exitHandsTheCountToTheHost()
{
    auto *fake = new FakeElement("A");
    fakes << fake;
    host.add("A", fake);
    engine->setOutputLogName(dir->filePath("exit.log"));
    // Each of the 300 loop passes adds one failed check before EXIT(2).
    const QString file = writeScript("exit.script", {"LOOPSTART(N, 0, 1, 300)", "ASSERT(A, value, 1)", "LOOPSTOP",
                                                     "EXIT(2)", "PROBE(after)"});
    // The test host throws ExitCalled instead of returning, so a normal return from runFile means
    // EXIT never reached the host.
    try {
        engine->runFile(file);
        QFAIL("EXIT returned");
    } catch (const ScriptTestHost::ExitCalled &exit) {
        QCOMPARE(exit.closeMode, 2);
        QCOMPARE(exit.exitCode, 255); // 300 failures, kept to 8 bits
    }
    QVERIFY(!engine->outputLogOpen()); // closed before the window goes
    QVERIFY(probes().isEmpty());
}

void TestScriptEngine::actionTextsRunEachPartAndHandPythonOn()
{
    engine->runText("PROBE(a, 1);;PROBE(b)");
    QCOMPARE(probes(), (QStringList{"probe[a, 1]0", "probe[b]2"}));

    host.console.clear();
    engine->runText("python:print(1)"); // no Python: nothing happens
    QVERIFY(host.console.isEmpty());

    QStringList ran;
    // The runner records what it is given and fails any code containing x, returning a two-line
    // error.
    engine->setPythonRunner([&ran](const QString &code, QString *error) {
        ran << code;
        *error = "NameError: x\nline 2";
        return !code.contains('x');
    });
    // The python: prefix ignores case.
    engine->runText("PYTHON:print(1)");
    engine->runText("python:x");
    const QString file = writeScript("code.py", {"print(2)"});
    // A prefix followed by a file's path hands the runner the file's contents, trailing LF
    // included.
    engine->runText("python:" + file);
    QCOMPARE(ran, (QStringList{"print(1)", "x", "print(2)\n"}));
    // Only the failing run reports, with the error's line break turned into <br>.
    QCOMPARE(host.console, QStringList{"<font color=\"red\"> <b>Python Error: </b></font>NameError: x<br>line 2<br>"});
}

void TestScriptEngine::singleStepAnsweredNoStopsTheRun()
{
    const QString file = writeScript("step.script", {"SETSINGLESTEP(1)", "PROBE(a)", "PROBE(b)"});
    // Prompts are shown only when the host is not quiet.
    host.quiet = false;
    // Answers the first prompt with "no" and records every prompt's text.
    NonInteractivePrompt *prompt = env->installPrompt({"no"});
    // Answering no before the first command stops the run: nothing runs and runFile returns false.
    QVERIFY(!engine->runFile(file));
    QVERIFY(probes().isEmpty());
    QCOMPARE(prompt->transcript().size(), 1);
    QVERIFY(prompt->transcript().first().contains("Continue with next command ?"));

    // Quiet runs never ask; a new file starts without single step.
    host.quiet = true;
    QVERIFY(engine->runFile(file));
    QCOMPARE(probes().size(), 2);
    host.quiet = false;
    // A new file starts without single step, so no further prompt is added.
    const QString plain = writeScript("plain.script", {"PROBE(c)"});
    QVERIFY(engine->runFile(plain));
    QCOMPARE(prompt->transcript().size(), 1);

    // MessageBox shows its first parameter, "//" included, unless quiet.
    QVERIFY(engine->executeLine("MESSAGEBOX(a // b, c)", 1));
    QCOMPARE(prompt->transcript().last(), QStringLiteral("Message from batchfile: a // b"));
}

void TestScriptEngine::waitKeepsTheEventLoopRunning()
{
    bool fired = false;
    // A 5 ms timer that can fire only if WAIT processes events while it waits.
    QTimer::singleShot(5, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(engine->executeLine("WAIT(60)", 1));
    QVERIFY(fired);
    // A lower bound just under the 60 requested.
    QVERIFY(clock.elapsed() >= 55);
    clock.restart();
    QVERIFY(engine->executeLine("WAIT(0)", 1));
    QVERIFY(engine->executeLine("WAIT(-5)", 1));
    // Far below any wait a negative count taken as unsigned would give.
    QVERIFY(clock.elapsed() < 10000);
}

void TestScriptEngine::outputOptionsSetTheReporterAndQuietMode()
{
    ErrorReporter &reporter = ErrorReporter::instance();
    // The empty trailing section gives no log file. The resulting sinks match the state init set,
    // and the run is not quiet.
    QVERIFY(engine->executeLine("SETOUTPUTOPTIONS(65538,)", 1));
    QVERIFY(!reporter.reportsToConsole());
    QVERIFY(reporter.reportsToMessageBox());
    QVERIFY(!reporter.reportsToLogFile());
    QVERIFY(!host.quiet);

    QDir::setCurrent(dir->path());
    // With 1 and a log name, console and log file output are on, message boxes are off and the run
    // is quiet.
    QVERIFY(engine->executeLine("SETOUTPUTOPTIONS(1, run.log)", 1));
    QVERIFY(reporter.reportsToConsole());
    QVERIFY(!reporter.reportsToMessageBox());
    QVERIFY(reporter.reportsToLogFile());
    QVERIFY(host.quiet);
    QVERIFY(QFileInfo::exists(dir->filePath(" run.log"))); // taken as it stands
    // Closes the log and puts the singleton's sinks back as init set them, so later tests start
    // from the same state.
    closeLogFile();
    reporter.setSinks(false, true, false);

    QVERIFY(engine->executeLine("SETTYKCHECK(0, 0)", 1));
    // The first parameter becomes the host's I/O check mode.
    QCOMPARE(host.ioCheckMode, quint16(0));
    QVERIFY(engine->executeLine("SETTYKLOGGING(2,1,tyk.log)", 1));
    // The three parameters are handed to the host as they stand.
    QCOMPARE(host.tykLogging, (QStringList{"2", "1", "tyk.log"}));
    QVERIFY(engine->executeLine("LOGSETDEFS(1)", 1));
    QVERIFY(host.logSetDefs);
}

void TestScriptEngine::generatedTestInputIsReproducibleAndValid()
{
    // The parent owns the widgets and deletes them when the test ends, so they are not added to
    // fakes.
    QWidget parent;
    auto *combo = new ComboBox("Combo", &parent);
    // The qualified call uses QComboBox's own addItems, not any override in ComboBox.
    combo->QComboBox::addItems({"a", "b", "c"});
    auto *high = new SpinBox("High", &parent);
    high->setRange(40000, 50000);
    auto *hex = new HexSpinBox("Hex", &parent);
    hex->setRange(0, 15);
    auto *negative = new DoubleSpinBox("Neg", &parent);
    negative->setRange(-10, -1);
    const QList<QObject *> objects{combo, new CheckBox("Check", "c", &parent), high, hex, negative,
                                   new ToggleButton("Toggle", "t", &parent), new LineEdit("Edit", &parent)};
    for (QObject *object : objects)
        host.add(object->objectName(), activeElementOf(object));

    QDir::setCurrent(dir->path());
    // Runs one generate line and reads the file back, returning "missing" when nothing was
    // written.
    auto generate = [this](const QString &line, const QString &file) {
        engine->executeLine(line, 1);
        QFile in(dir->filePath(file));
        return in.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(in.readAll()) : QString("missing");
    };
    // The same seed gives the same file, and a different seed a different one.
    const QString first = generate("GENERATETESTINPUT(a.script, 7)", "a.script");
    QCOMPARE(generate("GENERATETESTINPUT(b.script, 7)", "b.script"), first);
    QVERIFY(generate("GENERATETESTINPUT(c.script, 8)", "c.script") != first);

    const QStringList lines = first.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8); // the hex spin box is a spin box too
    // Every line except the toggle's must have the form Set(name, value).
    QRegularExpression set("^Set\\((\\w+), (\\w+)\\)$");
    for (const QString &line : lines) {
        if (line.contains("Clicked(")) {
            // The toggle's click may be written as a comment line.
            QVERIFY(line == "Clicked(Toggle)" || line == "//Clicked(Toggle)");
            continue;
        }
        const QRegularExpressionMatch m = set.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        const QString name = m.captured(1);
        const long long value = m.captured(2).toLongLong();
        // Each value must fit its widget: Combo one of its three items, Check 0 or 1, Hex below
        // 15.
        if (name == "Combo")
            QVERIFY(value >= 0 && value < 3);
        else if (name == "Check")
            QVERIFY(value == 0 || value == 1);
        else if (name == "High")
            QVERIFY(value > 32767 - 1 && value <= 40000); // hi below lo
        else if (name == "Hex")
            QVERIFY(value >= 0 && value < 15);
        else if (name == "Neg")
            QVERIFY(value >= 0 && value < 32767);
        else
            QCOMPARE(line, QStringLiteral("Set(Edit, TestText)"));
    }
    // No seed reads as 0; a file that cannot be written is reported, the run goes on.
    QVERIFY(engine->executeLine("GENERATETESTINPUT(" + dir->filePath("no/such/x.script") + ")", 1));
    QVERIFY(host.console.last().contains("Cannot open file"));
}

void TestScriptEngine::dumpsListElementsAndVariables()
{
    // values[1] is the label, which DUMP prints for selector 2.
    auto element = [this](const QString &name, const QString &value) {
        auto *fake = new FakeElement(name);
        fake->values[0] = value;
        fake->values[4] = "FakeElement";
        fake->values[1] = name + " label";
        fakes << fake;
        host.add(name, fake);
        return fake;
    };
    element("b", "2");
    element("B", "3")->setEnabled(false);
    element("a", "1");
    // Of these names only Var appears in the DUMPALL file; the others are left out.
    for (const char *name : {"Var", "$ADDRESS$", "$FUNC$", "$VALUE$", "dummy_define"}) {
        auto *variable = new DataClass(name);
        variable->setValue(9);
        owned << variable;
        host.variables.insert(name, variable);
    }
    QDir::setCurrent(dir->path());
    // DUMPALL sorts elements with case, so B comes before a and a before b. Each element shows its
    // type and value, D when disabled or E when enabled, and variables follow the elements.
    QVERIFY(engine->executeLine("DUMPALL(all.txt)", 1));
    QFile all(dir->filePath("all.txt"));
    QVERIFY(all.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(all.readAll()),
             QStringLiteral("B(FakeElement) == 3 (U/D)\na(FakeElement) == 1 (U/E)\nb(FakeElement) == 2 (U/E)\nVar == 9\n"));

    host.console.clear();
    // Selector 0 on a variable gives its value; on element a, 2 gives the label and 9 the value.
    // An unknown name prints nothing, and DUMP without a selector is a missing parameter that
    // returns false.
    engine->executeLine("DUMP(Var, 0)", 1);
    engine->executeLine("DUMP(a, 2)", 1);
    engine->executeLine("DUMP(a, 9)", 1);
    engine->executeLine("DUMP(nothing, 0)", 1);
    QVERIFY(!engine->executeLine("DUMP(Var)", 1));
    QCOMPARE(host.console.mid(0, 3),
             (QStringList{"Dump(Var<b>) == 9<br>",
                          "Dump(a.Label<b>) == a label <font color=\"red\">     </b></font><br>",
                          "Dump(a.Value<b>) == 1 <font color=\"red\">     </b></font><br>"}));
    QCOMPARE(host.console.size(), 4); // nothing for an unknown name, then the missing parameter

    host.console.clear();
    engine->executeLine("DUMPOBJECTS", 1);
    // DUMPOBJECTS lists elements in the order they were added, unsorted.
    QCOMPARE(host.console, (QStringList{"b(FakeElement) == 2<br>", "B(FakeElement) == 3<br>", "a(FakeElement) == 1<br>"}));
    host.console.clear();
    engine->executeLine("VERSION()", 1);
    QCOMPARE(host.console, QStringList{"Version    : 2.5.0.720<br>Executable : exe<br>Current dir: cur<br>Script dir : "
                                       "scripts<br>Work dir   : work<br>XML dir    : xml<br>Tyk dir    : tyk<br>Current "
                                       "XML: panel.xml<br>Current svd: chip.svd<br>Current mig: %1 mig<br>"});
}

void TestScriptEngine::unreadableFilesAreReported()
{
    // A missing script is reported and the run fails.
    QVERIFY(!engine->runFile(dir->filePath("missing.script")));
    QVERIFY(host.console.last().contains("Cannot open file"));
    // An output log that cannot be opened keeps the script from running.
    const QString file = writeScript("ok.script", {"PROBE(x)"});
    engine->setOutputLogName(dir->filePath("no/such/dir/out.log"));
    QVERIFY(!engine->runFile(file));
    QVERIFY(probes().isEmpty());
}

void TestScriptEngine::recorderWritesHeaderLinesAndTrailer()
{
    MacroRecorder &recorder = engine->recorder();
    QStringList echoed;
    recorder.setEcho([&echoed](const QString &html) { echoed << html; });
    const QString file = dir->filePath("rec.script");
    QString error;
    // Opening the file writes the header naming the panel, then a SetWaitTime(10) line.
    QVERIFY(recorder.startFile(file, "/panels/demo.xml", &error));
    QVERIFY(recorder.isRecording());
    recorder.record("Set(A, 1)", "Set(A, 1)");
    recorder.insertLine("Wait(5)");
    // The comment attaches to the next recorded line as //why.
    recorder.setComment("why");
    recorder.record("Clicked(B)", "Clicked(B)");
    // Stopping writes //Exit(2) as a commented trailer.
    recorder.stopFile();
    QVERIFY(!recorder.isRecording());
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(in.readAll()),
             QStringLiteral("//Macro recorded with XML /panels/demo.xml\nSetWaitTime(10)\nSet(A, 1)\nWait(5)\n"
                            "Clicked(B)//why\n//Exit(2)\n"));
    // Only recorded and inserted lines are echoed, each with <br>; the header and trailer are not.
    QCOMPARE(echoed, (QStringList{"Set(A, 1)<br>", "Wait(5)<br>", "Clicked(B)//why<br>"}));
}

void TestScriptEngine::recorderStaysOffWhenTheFileCannotBeOpened()
{
    MacroRecorder &recorder = engine->recorder();
    QString error;
    QVERIFY(!recorder.startFile(dir->filePath("no/such/rec.script"), "p.xml", &error));
    // A failed open fills the error text and leaves recording off. The later calls find no file
    // and write nothing.
    QVERIFY(!error.isEmpty());
    QVERIFY(!recorder.isRecording());
    recorder.stopFile(); // nothing to write to, nothing happens
    recorder.record("Set(A, 1)", "Set(A, 1)");
    QVERIFY(!recorder.isRecording());
}

void TestScriptEngine::runsStoppedBeforeTheirEndFail()
{
    // ENDRUN ends the run as a last line would, yet still returns false, which sets it apart from
    // STOP.
    engine->addCommands({{"ENDRUN", -1, [](ScriptEngine &e, const ScriptCall &) {
                              e.endRun();
                              return false;
                          }}});
    // A line that stops the run leaves lines unrun: the run fails with no count.
    QVERIFY(!engine->runFile(writeScript("stop.script", {"PROBE(a)", "STOP", "PROBE(b)"})));
    // STOP leaves lines unrun: there is no script error, yet the exit code is 1.
    QCOMPARE(engine->scriptErrorCount(), 0);
    QVERIFY(engine->runStoppedEarly());
    QCOMPARE(engine->exitCode(), 1);
    // The next outermost run starts anew; END ends a run as its last line would.
    QVERIFY(!engine->runFile(writeScript("end.script", {"PROBE(a)", "ENDRUN", "PROBE(b)"})));
    QVERIFY(!engine->runStoppedEarly());
    // Ending through END leaves the run not stopped early with exit code 0, though runFile returns
    // false.
    QCOMPARE(engine->exitCode(), 0);
    // An inner script that stops early fails the outer run; an inner END does not.
    writeScript("innerstop.script", {"STOP", "PROBE(c)"});
    // RUNFILE drops the inner result, so the outer runFile succeeds; only runStoppedEarly shows
    // the inner stop.
    QVERIFY(engine->runFile(writeScript("outer.script", {"RUNFILE(innerstop.script)", "PROBE(d)"})));
    QVERIFY(engine->runStoppedEarly());
    writeScript("innerend.script", {"ENDRUN", "PROBE(e)"});
    QVERIFY(engine->runFile(writeScript("outer2.script", {"RUNFILE(innerend.script)", "PROBE(f)"})));
    QVERIFY(!engine->runStoppedEarly());
    // PROBE(f) runs once, because the inner END ended only the inner run.
    QCOMPARE(probes().filter("probe[f]").size(), 1);
    // An error found before the run (its panel could not be used) is
    // counted by the next outermost run, once.
    engine->addScriptErrorBeforeRun();
    const QString plain = writeScript("plain.script", {"PROBE(g)"});
    QVERIFY(engine->runFile(plain));
    // The early error is counted by this run alone: the exit code is 1 here and 0 on the next run.
    QCOMPARE(engine->scriptErrorCount(), 1);
    QCOMPARE(engine->exitCode(), 1);
    QVERIFY(engine->runFile(plain));
    QCOMPARE(engine->exitCode(), 0);
}

// Qt Test's main macro creates the application object and runs every private slot in turn.
QTEST_MAIN(TestScriptEngine)
#include "tst_scriptengine.moc"
