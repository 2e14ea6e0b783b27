// Every writer of the program against the files no writer may replace: the
// open panel, the running script, a hard link to a file the panel reads and
// an existing file of another kind are refused with the reason (a batch run
// counts each refusal); a new file is written. Run as child processes of the
// real program, each writer as a user reaches it (a script command, a
// command-line option, an element of the panel).
#include "programrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <climits>
#include <memory>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A panel that reads a disclaimer file, writes cfg.h (or HEADER) and logs
// LEVEL to LOGFILE when a log file is named.
const QByteArray panelTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <disclaimer file="notice.txt"/>
    <verticalcontainer>
        <spinbox define="LEVEL" header="HEADER" range="0;100" default="42"/>
        <table define="SEQ" numrows="2"/>
        LOG
    </verticalcontainer>
</zelmlcfg>
)";

const QByteArray otherPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <verticalcontainer>
        <spinbox define="OTHER" header="other.h" range="0;9" default="1"/>
    </verticalcontainer>
</zelmlcfg>
)";

enum class Situation { OpenPanel, RunningScript, HardLinkToPanelFile, OtherKind, NewFile };

QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool write(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}


// A folder of its own for a row: the runs in work/, their settings in config/.
struct RunFolder {
    QTemporaryDir dir;
    QString work = dir.filePath(QStringLiteral("work"));
    bool made = dir.isValid() && QDir(dir.path()).mkpath(QStringLiteral("config")) && QDir(work).mkpath(QStringLiteral("."));
    QString at(const QString &name) const { return QDir(work).filePath(name); }
    QString config() const { return dir.filePath(QStringLiteral("config")); }
};

} // namespace

class TestWriteGuard : public QObject
{
    Q_OBJECT

private slots:
    void everyWriterPassesTheGuard_data();
    void everyWriterPassesTheGuard();
    void noFileIsOpenedForWritingOutsideTheGuard();
    void consoleLogThroughStandardOutputKeepsEarlierLines();
    void workingFolderBeyondPathMaxWritesNothingElsewhere();
    void logsAndSavesAtTheGuardsEdges_data();
    void logsAndSavesAtTheGuardsEdges();
};

// A writer: the script line, panel log element or command-line option that
// writes TARGET, and the name TARGET must have.
struct Writer {
    const char *name;
    QByteArray scriptLine;   // in the batch script, before EXIT(0)
    QStringList options;     // command-line options (TARGET replaced)
    QByteArray logElement;   // the panel's log element
    bool header = false;     // the panel's header is TARGET
    const char *target = "target.xml";
};

void TestWriteGuard::everyWriterPassesTheGuard_data()
{
    QTest::addColumn<QByteArray>("scriptLine");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("logElement");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("situation");

    const QByteArray log = R"(<log define="LOG" filename="TARGET" append="APPEND"><logitem data="LEVEL" label="Level"/></log>)";
    const Writer writers[] = {
        {"SAVE", "SAVE(TARGET)", {}, {}},
        {"SAVESORTED", "SAVESORTED(TARGET)", {}, {}},
        {"SAVETABLE", "SAVETABLE(SEQ,TARGET)", {}, {}},
        {"EXPORT", "EXPORT", {}, {}, true},
        {"DUMPALL", "DUMPALL(TARGET)", {}, {}},
        {"GENERATETESTINPUT", "GENERATETESTINPUT(TARGET,1)", {}, {}},
        {"GENERATEXMLFROMSVD", "GENERATEXMLFROMSVD(demo.svd,1)", {}, {}, false, "demo_Generated.xml"},
        {"SETOUTPUTOPTIONS", "SETOUTPUTOPTIONS(1,TARGET)", {}, {}},
        {"SETTYKLOGGING", "SETTYKLOGGING(2,0,TARGET)", {}, {}},
        {"log element", "SET(LEVEL,5)", {}, QByteArray(log).replace("APPEND", "0")},
        {"log element, appending", "SET(LEVEL,5)", {}, QByteArray(log).replace("APPEND", "1")},
        {"-o", "// noted", {"-oTARGET"}, {}},
        {"-c", "SET(LEVEL,500)", {"-cTARGET"}, {}},
        {"-s", "", {"-sTARGET"}, {}},
    };
    const std::pair<Situation, const char *> situations[] = {
        {Situation::OpenPanel, "the open panel"},
        {Situation::RunningScript, "the running script"},
        {Situation::HardLinkToPanelFile, "a hard link to the panel's disclaimer"},
        {Situation::OtherKind, "a file of another kind"},
        {Situation::NewFile, "a new file"},
    };
    for (const Writer &writer : writers) {
        for (const auto &situation : situations) {
            // -s saves and ends before a script would run.
            if (writer.options.contains("-sTARGET") && situation.first == Situation::RunningScript)
                continue;
            QTest::addRow("%s onto %s", writer.name, situation.second)
                << writer.scriptLine << writer.options << writer.logElement << writer.header
                << QString::fromLatin1(writer.target) << int(situation.first);
        }
    }
}

void TestWriteGuard::everyWriterPassesTheGuard()
{
    QFETCH(QByteArray, scriptLine);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, logElement);
    QFETCH(bool, header);
    QFETCH(QString, target);
    QFETCH(int, situation);
    const RunFolder folder;
    QVERIFY(folder.made);
    const QString &work = folder.work;
    const auto at = [&folder](const QString &name) { return folder.at(name); };

    // Named whole: a relative table file name that does not exist is looked
    // for in the scripts folder.
    const QByteArray whole = QFile::encodeName(at(target));
    QByteArray panel = panelTemplate;
    panel.replace("HEADER", header ? target.toUtf8() : QByteArray("cfg.h"));
    panel.replace("LOG", QByteArray(logElement).replace("TARGET", whole));
    const QByteArray script = scriptLine.replace("TARGET", whole) + "\nEXIT(0)\n";
    QVERIFY(write(at("notice.txt"), "/* notice */\n"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/demo.svd"), at("demo.svd")));

    QString panelFile = at("panel.xml");
    QString scriptFile = at("run.script");
    switch (Situation(situation)) {
    case Situation::OpenPanel:
        panelFile = at(target);
        break;
    case Situation::RunningScript:
        scriptFile = at(target);
        break;
    case Situation::HardLinkToPanelFile:
        QVERIFY(::link(QFile::encodeName(at("notice.txt")).constData(), QFile::encodeName(at(target)).constData())
                == 0);
        break;
    case Situation::OtherKind:
        // A panel nobody opened; for the writer of panels, a script.
        QVERIFY(write(at(target), target.endsWith("_Generated.xml") ? QByteArray("LOAD(x.qlmp)\nEXIT(2)\n")
                                                                     : otherPanel));
        break;
    case Situation::NewFile:
        break;
    }
    QVERIFY(write(panelFile, panel));
    QVERIFY(write(scriptFile, script));
    const QByteArray before = readAll(at(target));

    // -s saves and ends before a script would run.
    const bool saveOnly = options.contains("-sTARGET");
    QStringList arguments{panelFile, "-q"};
    if (!saveOnly)
        arguments << "-b" + scriptFile;
    for (const QString &option : qAsConst(options))
        arguments << QString(option).replace("TARGET", at(target));
    const ProgramRun result = runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, work, folder.config());
    QVERIFY2(result.finished, "the run did not end by itself");
    const QString said = result.stdErr + result.stdOut;

    if (Situation(situation) == Situation::NewFile) {
        QVERIFY2(QFileInfo(at(target)).isFile(), qPrintable(said));
        QVERIFY2(!said.contains("Cannot save the") && !said.contains("Cannot write the log file"), qPrintable(said));
        return;
    }
    // Refused with the reason, left byte for byte, and counted.
    QCOMPARE(readAll(at(target)), before);
    QVERIFY2(said.contains("Cannot save the") || said.contains("Cannot write the log file"), qPrintable(said));
    QVERIFY2(result.exitCode >= 1, qPrintable(said));
}

// Files are opened for writing in one place: the write guard's writers. A
// writer added anywhere else (a QFile opened to write, an open() with a
// write flag, a C stream) fails here until it goes through the guard.
void TestWriteGuard::noFileIsOpenedForWritingOutsideTheGuard()
{
    const QStringList guardFiles{"platform/writeguard.cpp", "platform/textfilewriter.cpp",
                                 "platform/temporaryfiles.cpp"};
    const QRegularExpression writeOpen(
        QStringLiteral("QIODevice::(WriteOnly|Append|ReadWrite|Truncate)|\\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\\b|"
                       "\\bfopen\\s*\\(|std::ofstream|\\bcreat\\s*\\(|QSaveFile"));
    // What is no file: a buffer in memory, a child process's channels, a
    // serial port; and a descriptor the guard opened (openStream).
    const QRegularExpression noFile(
        QStringLiteral("\\b(buffer|bytes)\\.open\\(|QBuffer|\\bstart\\(|\\bport\\.open\\(|\\.open\\(fd,|WriteGuard::openStreamFile\\("));
    const QRegularExpression comment(QStringLiteral("//[^\\n]*"));
    QStringList offenders;
    const QDir source(QStringLiteral(QUILLMATE_SOURCE_DIR));
    for (const char *folder : {"app", "core", "elements", "lockgraph", "panel", "panelreader", "paneleditor",
                               "platform", "python", "script", "svdgenerator", "symscan", "targetlink"}) {
        QDirIterator files(source.filePath(QLatin1String(folder)), {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = source.relativeFilePath(path);
            if (guardFiles.contains(relative))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
            // Statement by statement: a call may spread over lines.
            const QString text = QString::fromUtf8(file.readAll()).replace(comment, QString());
            int from = 0;
            while (from < text.size()) {
                int end = text.indexOf(QLatin1Char(';'), from);
                if (end < 0)
                    end = text.size();
                const QString statement = text.mid(from, end - from);
                if (writeOpen.match(statement).hasMatch() && !noFile.match(statement).hasMatch()) {
                    const int line = text.leftRef(from).count(QLatin1Char('\n'))
                        + statement.leftRef(statement.size() - statement.trimmed().size()).count(QLatin1Char('\n'))
                        + 1;
                    offenders << QStringLiteral("%1:%2: %3").arg(relative).arg(line).arg(statement.simplified());
                }
                from = end + 1;
            }
        }
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join('\n')));
}

// A CI step that appends the log to its own file through /dev/stdout keeps
// what the file held: the log is written through the shell's descriptor.
void TestWriteGuard::consoleLogThroughStandardOutputKeepsEarlierLines()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("config"));
    QVERIFY(write(dir.filePath("panel.xml"), QByteArray(panelTemplate).replace("HEADER", "cfg.h").replace("LOG", "")));
    QVERIFY(write(dir.filePath("notice.txt"), "/* notice */\n"));
    const QString command = QStringLiteral(
        "printf 'earlier\\n' > ci.log; '%1' panel.xml -q -c/dev/stdout -g >> ci.log; "
        "{ echo step 1; '%1' panel.xml -q -c/dev/stdout -g; } > group.log")
                                .arg(QStringLiteral(QUILLMATE_BINARY));
    const ProgramRun result =
        runProgram(QStringLiteral("/bin/sh"), {"-c", command}, dir.path(), dir.filePath("config"));
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.stdErr));
    const QByteArray appended = readAll(dir.filePath("ci.log"));
    QVERIFY2(appended.startsWith("earlier\n") && appended.contains("Exported headerfile"), appended.constData());
    const QByteArray grouped = readAll(dir.filePath("group.log"));
    QVERIFY2(grouped.startsWith("step 1\n") && grouped.contains("Exported headerfile"), grouped.constData());
}

// A working folder deeper than PATH_MAX cannot be named: a relative name
// given there is not taken in the program's folder (or any other) instead;
// the run says why and writes nothing.
void TestWriteGuard::workingFolderBeyondPathMaxWritesNothingElsewhere()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("config"));
    QVERIFY(write(dir.filePath("panel.xml"), QByteArray(panelTemplate).replace("HEADER", "cfg.h").replace("LOG", "")));
    QVERIFY(write(dir.filePath("notice.txt"), "/* notice */\n"));
    const QString part(200, QLatin1Char('d'));
    const int depth = PATH_MAX / part.size() + 2;
    // Made and entered one part at a time: no name of it fits PATH_MAX.
    // The tree goes again the same way (rm takes it part by part).
    const QString command = QStringLiteral("top=$(pwd); for i in $(seq %1); do mkdir %2 && cd %2 || exit 9; done; "
                                           "'%3' '%4' -q -sx.qlmp; status=$?; cd \"$top\" && rm -rf %2; exit $status")
                                .arg(depth)
                                .arg(part, QStringLiteral(QUILLMATE_BINARY), dir.filePath("panel.xml"));
    const QFileInfo program(QStringLiteral(QUILLMATE_BINARY));
    const QStringList programFolderBefore = program.dir().entryList(QDir::Files);
    const ProgramRun result =
        runProgram(QStringLiteral("/bin/bash"), {"-c", command}, dir.path(), dir.filePath("config"));
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.stdErr.contains("Cannot use the working folder") && result.stdErr.contains("nothing is written"),
             qPrintable(result.stdErr.left(2000)));
    QCOMPARE(program.dir().entryList(QDir::Files), programFolderBefore);
    QVERIFY(!QFileInfo::exists(dir.filePath("cfg.h")));
}

// What stands in the way of a save's temporary names.
enum class Blocker { None, Folders, Links, HeldFiles, OtherUsersFiles };

// The edges of the guard, each as a user meets it: a rerun with the logs an
// earlier run wrote (whatever bytes its script carried into them), a log
// that has nowhere to go (a closed standard descriptor, a full device), and
// a save whose temporary names another user or program took.
void TestWriteGuard::logsAndSavesAtTheGuardsEdges_data()
{
    QTest::addColumn<QByteArray>("script");     // run.script; empty: none
    QTest::addColumn<QStringList>("options");   // after panel.xml -q
    QTest::addColumn<QString>("closed");        // the shell closes this descriptor ("", "1", "2")
    QTest::addColumn<int>("runs");              // the same command again and again
    QTest::addColumn<int>("exitCode");          // of every run
    QTest::addColumn<QString>("stdErrContains"); // of every run; empty: no "Cannot write"
    QTest::addColumn<int>("blocker");

    const QStringList logs{"-bWORK/run.script", "-cWORK/c.log", "-oWORK/o.log"};
    QTest::newRow("rerun after a line with a NUL byte")
        << QByteArray("SET(LEVEL,1)\nFOO\0BAR\nEXIT(0)\n", 29) << logs << "" << 2 << 1 << "" << int(Blocker::None);
    QTest::newRow("rerun after control characters and a lone CR")
        << QByteArray("// a\x01" "b\x1b" "[31m\x7f" "c\rd\nSET(LEVEL,\x02)\nASSERT(LEVEL\x03, value, 42)\nEXIT(0)\n")
        << logs << "" << 2 << 2 << "" << int(Blocker::None);
    QTest::newRow("rerun after a comment in a dump's form")
        << QByteArray("//LEVEL(SpinBox) == 42 (L/E)\n//x == 1\nEXIT(0)\n") << logs << "" << 2 << 0 << ""
        << int(Blocker::None);
    QTest::newRow("rerun after a directive at a line's start")
        << QByteArray("#define LEVEL 1\n  #include <x.h>\nEXIT(0)\n") << logs << "" << 2 << 2 << ""
        << int(Blocker::None);
    // Lines of random bytes (NUL, CR, invalid UTF-8, very long ones), made
    // in the test body.
    QTest::newRow("rerun after random lines") << QByteArray("RANDOM") << logs << "" << 2 << -1 << ""
                                              << int(Blocker::None);

    QTest::newRow("-c/dev/stdout with standard output closed")
        << QByteArray() << QStringList{"-g", "-c/dev/stdout"} << "1" << 1 << 1
        << "Cannot write the log file /dev/stdout:\nstandard output is closed." << int(Blocker::None);
    QTest::newRow("-o/dev/stdout with standard output closed")
        << QByteArray("EXIT(0)\n") << QStringList{"-bWORK/run.script", "-o/dev/stdout"} << "1" << 1 << 1
        << "Cannot write the log file /dev/stdout:\nstandard output is closed." << int(Blocker::None);
    // Nothing can be said then: the exit code alone tells.
    QTest::newRow("-c/dev/stderr with standard error closed")
        << QByteArray() << QStringList{"-g", "-c/dev/stderr"} << "2" << 1 << 1 << "" << int(Blocker::None);
    QTest::newRow("-c/dev/full, a header run")
        << QByteArray() << QStringList{"-g", "-c/dev/full"} << "" << 1 << 1
        << "Cannot write the log file /dev/full:\na write failed (No space left on device); the lines after it are lost."
        << int(Blocker::None);
    QTest::newRow("-c/dev/full, a batch run that passes")
        << QByteArray("ASSERT(LEVEL, value, 42)\nEXIT(0)\n") << QStringList{"-bWORK/run.script", "-c/dev/full"}
        << "" << 1 << 1 << "Cannot write the log file /dev/full:" << int(Blocker::None);
    QTest::newRow("-o/dev/full, a batch run that passes")
        << QByteArray("// noted\nASSERT(LEVEL, value, 42)\nEXIT(0)\n")
        << QStringList{"-bWORK/run.script", "-o/dev/full"} << "" << 1 << 1 << "Cannot write the log file /dev/full:"
        << int(Blocker::None);

    const QStringList save{"-sWORK/saved.qlmp"};
    QTest::newRow("temporary names taken by folders") << QByteArray() << save << "" << 2 << 0 << ""
                                                      << int(Blocker::Folders);
    QTest::newRow("temporary names taken by links") << QByteArray() << save << "" << 2 << 0 << ""
                                                    << int(Blocker::Links);
    QTest::newRow("temporary names held by another program") << QByteArray() << save << "" << 2 << 0 << ""
                                                             << int(Blocker::HeldFiles);
    QTest::newRow("temporary names taken by another user's read-only files")
        << QByteArray() << save << "" << 2 << 0 << "" << int(Blocker::OtherUsersFiles);
}

void TestWriteGuard::logsAndSavesAtTheGuardsEdges()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, options);
    QFETCH(QString, closed);
    QFETCH(int, runs);
    QFETCH(int, exitCode);
    QFETCH(QString, stdErrContains);
    QFETCH(int, blocker);
    if (Blocker(blocker) == Blocker::OtherUsersFiles && ::geteuid() != 0)
        QSKIP("another user's files can be made only by root");

    const RunFolder folder;
    QVERIFY(folder.made);
    const QString &work = folder.work;
    const auto at = [&folder](const QString &name) { return folder.at(name); };
    QVERIFY(write(at("panel.xml"), QByteArray(panelTemplate).replace("HEADER", "cfg.h").replace("LOG", "")));
    QVERIFY(write(at("notice.txt"), "/* notice */\n"));
    if (script == "RANDOM") {
        // Seeded: a failure is the same run again.
        QRandomGenerator random(20240601);
        script.clear();
        for (int line = 0; line < 60; ++line) {
            QByteArray bytes(random.bounded(line == 7 ? 70000 : 120), Qt::Uninitialized);
            for (char &byte : bytes) {
                byte = char(random.bounded(256));
                if (byte == '\n')
                    byte = ' ';
            }
            // Comments reach the output log as they are.
            script += (line % 3 == 0 ? "//" : "") + bytes + '\n';
        }
        script += "EXIT(0)\n";
    }
    if (!script.isEmpty())
        QVERIFY(write(at("run.script"), script));

    // The entries that stand where the save's temporaries would go, left as
    // they are whatever the save does.
    QStringList blocking;
    std::vector<std::unique_ptr<QFile>> held;
    const QByteArray tag = QCryptographicHash::hash("saved.qlmp", QCryptographicHash::Sha256).toHex().left(12);
    QVERIFY(write(at("victim.txt"), "not the program's\n"));
    for (int slot = 0; Blocker(blocker) != Blocker::None && slot < 16; ++slot) {
        const QString name = at(QStringLiteral(".qlm-%1-%2.tmp").arg(QString::fromLatin1(tag)).arg(slot, 0, 16));
        blocking << name;
        const QByteArray encoded = QFile::encodeName(name);
        switch (Blocker(blocker)) {
        case Blocker::Folders:
            QVERIFY(QDir().mkdir(name));
            break;
        case Blocker::Links:
            QVERIFY(::symlink(QFile::encodeName(at("victim.txt")).constData(), encoded.constData()) == 0);
            break;
        case Blocker::HeldFiles:
            // Files a running save holds: open and locked.
            held.push_back(std::make_unique<QFile>(name));
            QVERIFY(held.back()->open(QIODevice::WriteOnly));
            QVERIFY(::flock(held.back()->handle(), LOCK_EX | LOCK_NB) == 0);
            break;
        case Blocker::OtherUsersFiles:
            QVERIFY(write(name, "someone else's\n"));
            QVERIFY(::chown(encoded.constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(encoded.constData(), 0444) == 0);
            break;
        case Blocker::None:
            break;
        }
    }

    QStringList arguments{at("panel.xml"), "-q"};
    for (const QString &option : qAsConst(options))
        arguments << QString(option).replace("WORK", work);
    QString program = QStringLiteral(QUILLMATE_BINARY);
    if (!closed.isEmpty()) {
        // The shell closes the descriptor and starts the program in its place.
        arguments.prepend(program);
        arguments = QStringList{"-c", QStringLiteral("exec \"$0\" \"$@\" %1>&-").arg(closed)} + arguments;
        program = QStringLiteral("/bin/sh");
    }
    for (int round = 1; round <= runs; ++round) {
        const ProgramRun result = runProgram(program, arguments, work, folder.config());
        const QString said = QString::number(round) + ": " + result.stdErr;
        QVERIFY2(result.finished, "the run did not end by itself");
        if (exitCode >= 0)
            QVERIFY2(result.exitCode == exitCode, qPrintable(QString::number(result.exitCode) + " " + said));
        else
            QVERIFY2(result.exitCode >= 1 && result.exitCode <= 255, qPrintable(said));
        if (stdErrContains.isEmpty())
            QVERIFY2(!result.stdErr.contains("Cannot write"), qPrintable(said));
        else
            QVERIFY2(result.stdErr.contains(stdErrContains), qPrintable(said));
        if (closed == "2")
            QVERIFY2(result.stdErr.isEmpty(), qPrintable(said));
        // A rerun's logs hold its own lines from their first byte, as the
        // first run's did.
        if (options.contains("-cWORK/c.log")) {
            const QByteArray console = readAll(at("c.log"));
            QVERIFY2(console.startsWith("File ") || console.startsWith("<font"), console.left(200).constData());
            QVERIFY2(!console.contains('\0'), console.left(200).constData());
        }
    }
    if (Blocker(blocker) == Blocker::None)
        return;
    // Saved, byte for byte as in a folder where nothing stands in the way,
    // with every entry that was not the program's own left where it was.
    QVERIFY(write(at("victim.txt"), "not the program's\n"));
    const QByteArray saved = readAll(at("saved.qlmp"));
    QVERIFY(QDir(work).mkpath("clean"));
    QVERIFY(QFile::copy(at("panel.xml"), at("clean/panel.xml")));
    QVERIFY(QFile::copy(at("notice.txt"), at("clean/notice.txt")));
    const ProgramRun clean = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                        {at("clean/panel.xml"), "-q", "-s" + at("clean/saved.qlmp")}, at("clean"),
                                        folder.config());
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(saved, readAll(at("clean/saved.qlmp")));
    for (const QString &name : qAsConst(blocking))
        QVERIFY2(QFileInfo(name).exists() || QFileInfo(name).isSymLink(), qPrintable(name));
    QCOMPARE(readAll(at("victim.txt")), QByteArray("not the program's\n"));
    // No temporary of the program's own is left.
    const QStringList left = QDir(work).entryList({".qlm-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
    QCOMPARE(left.size(), blocking.size());
}

QTEST_GUILESS_MAIN(TestWriteGuard)
#include "tst_writeguard.moc"
