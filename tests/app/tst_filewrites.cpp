// Every way of writing a file, aimed where it must not write: the loaded
// panel, the running script, a file of another kind, a path that leads out of
// its folder, a broken or oversized SVD file, a write cut short. Run as child
// processes of the real program; the files must stay byte for byte. And what
// a save keeps: the owner, group, mode, ACL and attributes of the file it
// replaces, no temporary file after a kill or a signal, names of any length,
// the folder named when it cannot be written, nothing written when the
// working folder is gone.
#include "programrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The default panel: two elements write cfg.h, and SEQ is the table that SAVETABLE saves. Its
// version label V1.2.3 matches the XmlVersion that projectOf writes.
const QByteArray panelText = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <version label="V1.2.3"/>
    <verticalcontainer>
        <checkbox define="ENABLE" header="cfg.h" default="1" label="Enable"/>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42"/>
        <table define="SEQ" numrows="2"/>
    </verticalcontainer>
</zelmlcfg>
)";

// A panel of one header in a subfolder.
const QByteArray subfolderPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <verticalcontainer>
        <spinbox define="LEVEL" header="inc/cfg.h" range="0;100" default="42"/>
    </verticalcontainer>
</zelmlcfg>
)";

// A panel bound to the SVD file chip.svd.
const QByteArray svdPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <svd file="chip.svd"/>
    <verticalcontainer>
        <spinbox define="CLK.CTRL" header="cfg.h" range="0;100" default="3"/>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42"/>
    </verticalcontainer>
</zelmlcfg>
)";

const QByteArray goodSvd = R"(<?xml version="1.0" encoding="utf-8"?>
<device><name>CHIP</name><peripherals>
<peripheral><name>CLK</name><baseAddress>0x40000000</baseAddress><registers>
<register><name>CTRL</name><addressOffset>0</addressOffset><size>32</size></register>
</registers></peripheral>
</peripherals></device>
)";

// One peripheral of 983040 registers and 200 derived from it: some 21 KB
// that would expand to about 197 million registers.
QByteArray svdBomb()
{
    // The %s in a name takes the index of a dim array. Fifteen cluster copies each hold a
    // 65536-register array, giving 15 × 65536 = 983040 registers in P0. Each derived peripheral
    // repeats that, so 201 × 983040 comes to 197591040.
    QByteArray text = "<?xml version=\"1.0\"?>\n<device><name>BOMB</name><peripherals>\n"
                      "<peripheral><name>P0</name><baseAddress>0</baseAddress><registers>\n"
                      "<cluster><name>C%s</name><dim>15</dim><dimIncrement>0x100000</dimIncrement>"
                      "<addressOffset>0</addressOffset>\n"
                      "<register><name>R%s</name><dim>65536</dim><dimIncrement>4</dimIncrement>"
                      "<addressOffset>0</addressOffset><size>32</size></register>\n"
                      "</cluster></registers></peripheral>\n";
    for (int i = 1; i <= 200; ++i)
        text += "<peripheral derivedFrom=\"P0\"><name>P" + QByteArray::number(i)
            + "</name><baseAddress>0</baseAddress></peripheral>\n";
    return text + "</peripherals></device>\n";
}

// CR LF line ends and a comment line make any rewrite of this header visible byte for byte.
const QByteArray oldHeader = "/* kept */\r\n#define LEVEL (0x1)\r\n";

} // namespace

class TestFileWrites : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void scriptWritesAimedWhereTheyMustNot_data();
    void scriptWritesAimedWhereTheyMustNot();
    void signingKeepsTheEncoding_data();
    void signingKeepsTheEncoding();
    void shortWritesLeaveTheOldFile_data();
    void shortWritesLeaveTheOldFile();
    void writesThroughSymbolicLinks_data();
    void writesThroughSymbolicLinks();
    void damagedSvdFailsUnattendedRuns_data();
    void damagedSvdFailsUnattendedRuns();
    void oversizedSvdEndsWithAnError_data();
    void oversizedSvdEndsWithAnError();
    void everyHeaderRefusedFailsTheRun();
    void projectFilesAreRecognisedByTheirContent_data();
    void projectFilesAreRecognisedByTheirContent();
    void tablesReplaceOnlyTableFiles_data();
    void tablesReplaceOnlyTableFiles();
    void logsNeverReplaceWhatTheRunReads_data();
    void logsNeverReplaceWhatTheRunReads();
    void rerunsWriteTheirLogsAgain_data();
    void rerunsWriteTheirLogsAgain();
    void logsNeverReplaceWhatThePanelReads_data();
    void logsNeverReplaceWhatThePanelReads();
    void relativeNamesAreTakenOnce_data();
    void relativeNamesAreTakenOnce();
    void nonRegularTargetsAreRefusedAtOnce_data();
    void nonRegularTargetsAreRefusedAtOnce();
    void linkSwappedInDuringSavesIsNeverFollowed_data();
    void linkSwappedInDuringSavesIsNeverFollowed();
    void scriptLogsNeverReplaceWhatIsLoaded_data();
    void scriptLogsNeverReplaceWhatIsLoaded();
    void savesKeepWhoMayUseTheFile_data();
    void savesKeepWhoMayUseTheFile();
    void unwritableFolderIsNamed();
    void namesOfEveryLengthAreSaved_data();
    void namesOfEveryLengthAreSaved();
    void interruptedSavesLeaveNoTemporary_data();
    void interruptedSavesLeaveNoTemporary();
    void goneWorkingFolderWritesNothing_data();
    void goneWorkingFolderWritesNothing();

private:
    // Every name is relative to work/. path(QString()) gives that folder with a trailing slash,
    // which callers chop before putting it in place of WORK.
    QString path(const QString &name) const { return m_dir->filePath(QStringLiteral("work/") + name); }
    void write(const QString &name, const QByteArray &bytes);
    // Copies of the example panels and the files they read into the work folder.
    void copyExamples();
    // Every file below the folder with its bytes (links as their targets).
    QMap<QString, QByteArray> contents() const;
    // Runs the program in the work folder; shell lines run before it (ulimit).
    ProgramRun run(QStringList arguments, const QString &shellSetup = QString());
    // Why the program cannot be run as a member of a team (user 1234 in the
    // group 2000); empty when it can, and the folders are open to it then.
    QString memberRunProblem();
    // Runs the program in the work folder as that member.
    ProgramRun runAsMember(const QStringList &arguments);
    // The program's temporary files in the work folder.
    QStringList temporaries() const;

    // A new root for every slot. config/ holds the program's settings and console log, work/ is
    // the folder the program runs in, and elsewhere/ lies outside it as the place no write may
    // reach.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileWrites::init()
{
    // Each slot starts with panel.xml and disclaimer.txt in work/ and nothing else there.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("config"));
    QVERIFY(QDir(m_dir->path()).mkpath("work"));
    QVERIFY(QDir(m_dir->path()).mkpath("elsewhere"));
    write("panel.xml", panelText);
    write("disclaimer.txt", "/* test */\n");
}

void TestFileWrites::write(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A short write fails the slot at once instead of leaving a partial fixture behind.
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void TestFileWrites::copyExamples()
{
    for (const char *name : {"demo.xml", "demo_parameters.xml", "demo_catalog.xml", "pins_chip.xml", "registers.xml",
                             "demo.svd", "catalog.xml", "demo_migration.txt"})
        QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/") + name, path(name)));
}

QMap<QString, QByteArray> TestFileWrites::contents() const
{
    QMap<QString, QByteArray> files;
    // QDir::System makes the walk include files that are not regular, such as links whose target
    // is gone. config/ is skipped because the program writes its settings and console log there on
    // every run.
    QDirIterator it(m_dir->path(), QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.contains(QLatin1String("/config/")))
            continue;
        QFile device(file);
        // Keys are relative to the root, such as work/cfg.h. A file that cannot be opened is
        // stored as ?, so it still counts as present.
        files.insert(QDir(m_dir->path()).relativeFilePath(file),
                     device.open(QIODevice::ReadOnly) ? device.readAll() : QByteArray("?"));
    }
    return files;
}

ProgramRun TestFileWrites::run(QStringList arguments, const QString &shellSetup)
{
    // The console log holds what a batch run says; it comes with stderr.
    const QString log = m_dir->filePath(QStringLiteral("config/console.log"));
    QFile::remove(log);
    // The console log option is appended after the caller's arguments.
    arguments << QStringLiteral("-c") + log;
    ProgramRun result;
    if (shellSetup.isEmpty()) {
        // Without shell lines, the binary runs directly in work/, with config/ passed as its
        // configuration folder.
        result = runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, path(QString()), m_dir->filePath("config"));
    } else {
        // The limits go to the program through the shell that sets them.
        const QStringList shell{QStringLiteral("-c"), shellSetup + QStringLiteral("; exec \"$0\" \"$@\""),
                                QStringLiteral(QUILLMATE_BINARY)};
        // Limited runs get 60 seconds before they count as not finished.
        result = runProgram(QStringLiteral("/bin/sh"), shell + arguments, path(QString()), m_dir->filePath("config"),
                            60000);
    }
    QFile console(log);
    // The console log is added to stderr, so a slot searches one text for its message; a run that
    // never wrote the log adds nothing.
    if (console.open(QIODevice::ReadOnly))
        result.stdErr += QString::fromUtf8(console.readAll());
    return result;
}

QString TestFileWrites::memberRunProblem()
{
    // Switching to user 1234 needs root, and setpriv performs the switch; either missing gives a
    // reason for skipping.
    if (::geteuid() != 0)
        return QStringLiteral("a run as another user needs root");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return QStringLiteral("setpriv (util-linux) is not installed");
    // The test's folders are its own; the member reaches its work and config.
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755);
    ::chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("config"))).constData(), 0777);
    // As the member, the probe checks that the binary is executable and panel.xml readable, which
    // fails if any folder on the way is closed to others.
    QProcess probe;
    probe.start(setpriv, {QStringLiteral("--reuid=1234"), QStringLiteral("--regid=1234"),
                          QStringLiteral("--groups=2000"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                          QStringLiteral("test -x \"$0\" && test -r \"$1\""), QStringLiteral(QUILLMATE_BINARY),
                          path(QStringLiteral("panel.xml"))});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("another user cannot run the program or read the test's files here "
                              "(a folder on their way is closed to others)");
    return QString();
}

ProgramRun TestFileWrites::runAsMember(const QStringList &arguments)
{
    const QString log = m_dir->filePath(QStringLiteral("config/console.log"));
    QFile::remove(log);
    // --reuid and --regid set user and group to 1234, and --groups makes 2000 the member's
    // supplementary group.
    const QStringList member{QStringLiteral("--reuid=1234"), QStringLiteral("--regid=1234"),
                             QStringLiteral("--groups=2000"), QStringLiteral(QUILLMATE_BINARY)};
    ProgramRun result = runProgram(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                                   member + arguments + QStringList{QStringLiteral("-c") + log}, path(QString()),
                                   m_dir->filePath("config"));
    // The console log is read back into stderr, as in run.
    QFile console(log);
    if (console.open(QIODevice::ReadOnly))
        result.stdErr += QString::fromUtf8(console.readAll());
    return result;
}

QStringList TestFileWrites::temporaries() const
{
    // Names beginning .qlm- count as the program's temporaries. Hidden is needed because the names
    // start with a dot, and System also lists any entry that is not a regular file.
    return QDir(path(QString())).entryList({QStringLiteral(".qlm-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// ---------------------------------------------------------------------------
// Script commands

void TestFileWrites::scriptWritesAimedWhereTheyMustNot_data()
{
    // Each row gives the script's file name, its commands and a phrase the refusal must print;
    // WORK is replaced by the work folder's path.
    QTest::addColumn<QString>("scriptName");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("stdErrContains");

    // The loaded panel.
    QTest::newRow("SAVE onto the loaded panel") << "run.script" << QStringList{"SAVE(panel.xml)"}
                                                << "it is the panel the project is made from";
    QTest::newRow("SAVESORTED onto the loaded panel")
        << "run.script" << QStringList{"SAVESORTED(WORK/panel.xml)"} << "it is the panel the project is made from";
    QTest::newRow("SAVETABLE onto the loaded panel") << "run.script" << QStringList{"SAVETABLE(SEQ, WORK/panel.xml)"}
                                                     << "it is the panel the project is made from";
    QTest::newRow("SIGN of the loaded panel") << "run.script" << QStringList{"SIGN(WORK/panel.xml)"}
                                              << "it is the panel the project is made from";
    // The running script.
    QTest::newRow("SAVE onto the running script") << "run.script" << QStringList{"SAVE(run.script)"}
                                                  << "it is the script that is running";
    QTest::newRow("SAVETABLE onto the running script")
        << "run.script" << QStringList{"SAVETABLE(SEQ, WORK/run.script)"} << "it is the script that is running";
    // EXPORT writes cfg.h, so naming the script cfg.h makes the running script the target.
    QTest::newRow("EXPORT onto the running script") << "cfg.h" << QStringList{"EXPORT"}
                                                    << "it is the script that is running";
    QTest::newRow("SIGN of the running script") << "run.script" << QStringList{"SIGN(WORK/run.script)"}
                                                << "it is the script that is running";
    // Files of another kind.
    QTest::newRow("SAVE onto a text file") << "run.script" << QStringList{"SAVE(notes.txt)"}
                                           << "not a project file (root element qlmpxml)";
    QTest::newRow("SAVE onto another panel") << "run.script" << QStringList{"SAVE(other.xml)"}
                                             << "not a project file (root element qlmpxml)";
    QTest::newRow("SAVETABLE onto a text file") << "run.script" << QStringList{"SAVETABLE(SEQ, WORK/notes.txt)"}
                                                << "not a table file (root element qlmpxml";
    QTest::newRow("SAVE onto a header the panel writes") << "run.script" << QStringList{"SAVE(cfg.h)"}
                                           << "the panel writes its header file cfg.h there";
    // COPYBLOB is done by the test: cfg.h is made binary before EXPORT reaches it.
    QTest::newRow("EXPORT over a binary header") << "run.script" << QStringList{"COPYBLOB(cfg.h)", "EXPORT"}
                                                 << "not a text file of that kind";
    QTest::newRow("SIGN of a binary file") << "run.script" << QStringList{"SIGN(WORK/blob.bin)"}
                                           << "not a panel file (root element zelmlcfg)";
    QTest::newRow("SIGN of a project") << "run.script" << QStringList{"SIGN(WORK/old.qlmp)"}
                                       << "not a panel file (root element zelmlcfg)";
    // The generator.
    QTest::newRow("GENERATEXMLFROMSVD of a broken SVD file")
        << "run.script" << QStringList{"GENERATEXMLFROMSVD(broken.svd, 1)"} << "No panel was generated";
    // For good.svd the generator writes good_Generated.xml, and that file is loaded first as the
    // panel.
    QTest::newRow("GENERATEXMLFROMSVD onto the loaded panel")
        << "run.script" << QStringList{"LOAD(WORK/good_Generated.xml)", "GENERATEXMLFROMSVD(good.svd, 1)"}
        << "it is the panel the project is made from";
    // COPYPROJECT puts a project under the generated name, so the generator finds a file of
    // another kind there.
    QTest::newRow("GENERATEXMLFROMSVD onto a project")
        << "run.script" << QStringList{"COPYPROJECT(good_Generated.xml)", "GENERATEXMLFROMSVD(good.svd, 0)"}
        << "not a panel file (root element zelmlcfg)";
}

void TestFileWrites::scriptWritesAimedWhereTheyMustNot()
{
    QFETCH(QString, scriptName);
    QFETCH(QStringList, lines);
    QFETCH(QString, stdErrContains);

    // A binary file: bytes from a simple formula, with a NUL forced at index 7.
    QByteArray blob(3000, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 7 + 3) % 251);
    blob[7] = '\0';
    write("blob.bin", blob);
    write("notes.txt", "notes, not a project\n");
    write("other.xml", panelText);
    const QByteArray project = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qlmpxml version=\"2.5.0\">\r\n"
                               "<XmlFile>panel.xml</XmlFile>\r\n</qlmpxml>";
    write("old.qlmp", project);
    write("broken.svd", "<device><name>X</name><peripherals><peripheral>");
    write("good.svd", goodSvd);
    write("good_Generated.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.2\">\n"
                                "<verticalcontainer/>\n</zelmlcfg>\n");
    // Two steps done by the test, not by the program.
    for (int i = 0; i < lines.size(); ++i) {
        // mid(9) drops COPYBLOB( and chopped(1) drops the closing bracket, so COPYBLOB(cfg.h)
        // gives cfg.h. removeAt followed by i-- keeps the loop on the line that moved up.
        if (lines.at(i).startsWith("COPYBLOB(")) {
            write(lines.at(i).mid(9).chopped(1), blob);
            lines.removeAt(i--);
        } else if (lines.at(i).startsWith("COPYPROJECT(")) {
            // COPYPROJECT( is 12 characters long, so the same cut gives the file name.
            write(lines.at(i).mid(12).chopped(1), project);
            lines.removeAt(i--);
        }
    }
    // WORK becomes the work folder without its trailing slash, so WORK/panel.xml is an absolute
    // path.
    lines.replaceInStrings("WORK", path(QString()).chopped(1));
    write(scriptName, (lines + QStringList{"EXIT(2)"}).join("\n").toUtf8() + "\n");

    const QMap<QString, QByteArray> before = contents();
    const ProgramRun result = run({path("panel.xml"), "-q", "-b" + path(scriptName)});
    QVERIFY2(result.finished, "the run did not end by itself");
    // Any exit code from 1 upward counts as the refusal failing the run.
    QVERIFY2(result.exitCode >= 1, qPrintable(result.stdErr));
    QVERIFY2(result.stdErr.contains(stdErrContains), qPrintable(result.stdErr));
    // Nothing that was there changed; nothing but the headers of the panel came.
    const QMap<QString, QByteArray> after = contents();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    for (const QString &name : after.keys())
        QVERIFY2(before.contains(name) || name == "work/cfg.h", qPrintable(name));
}

// ---------------------------------------------------------------------------
// Signing

void TestFileWrites::signingKeepsTheEncoding_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<bool>("readBack");

    // The UTF-8 row has no encoding in its declaration, so it relies on the XML default.
    QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << QByteArray()
                                << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << true;
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray() << QByteArray("<?xml version=\"1.0\"?>") << true;
    // The UTF-16 row is little-endian with its FF FE mark, written by the test ahead of the text.
    QTest::newRow("UTF-16 with its mark") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE")
                                          << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") << true;
}

void TestFileWrites::signingKeepsTheEncoding()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, declaration);
    QFETCH(bool, readBack);
    const QString text = QString::fromUtf8(declaration) + QString::fromUtf8(R"(
<zelmlcfg version="2.0.0">
    <verticalcontainer>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42" label="Größe é ü ß"/>
    </verticalcontainer>
</zelmlcfg>
)");
    QTextCodec *encoding = QTextCodec::codecForName(codec);
    QVERIFY(encoding);
    // IgnoreHeader stops the codec from adding a mark of its own, so the only mark in the file is
    // the row's.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = mark + encoding->fromUnicode(text.constData(), text.size(), &state);
    write("encoded.xml", bytes);
    write("sign.script", "SIGN(" + path("encoded.xml").toUtf8() + ")\nEXIT(2)\n");

    const ProgramRun signing = run({"-q", "-b" + path("sign.script")});
    QVERIFY(signing.finished);
    QVERIFY2(signing.exitCode == 0, qPrintable(signing.stdErr));
    QFile file(path("encoded.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray signedBytes = file.readAll();
    // The signed file must keep the same mark and decode with the same codec; the accented label
    // survives only if the file was rewritten in its own encoding.
    QVERIFY(signedBytes.startsWith(mark));
    const QString signedText = encoding->toUnicode(signedBytes.mid(mark.size()));
    QVERIFY2(signedText.contains(QString::fromUtf8("Größe é ü ß")), qPrintable(signedText));
    QVERIFY(signedText.contains("<checksum>"));
    QVERIFY(!signedText.contains(QString(64, '0')));

    // The program reads its own signature back.
    if (!readBack)
        return;
    // -g reads the panel and writes its headers, and the read must find the signature present and
    // matching.
    const ProgramRun reading = run({path("encoded.xml"), "-q", "-g"});
    QVERIFY(reading.finished);
    QVERIFY2(reading.exitCode == 0, qPrintable(reading.stdErr));
    QVERIFY2(!reading.stdErr.contains("manipulated"), qPrintable(reading.stdErr));
    QVERIFY2(!reading.stdErr.contains("No checksum"), qPrintable(reading.stdErr));
}

// ---------------------------------------------------------------------------
// Writes cut short

void TestFileWrites::shortWritesLeaveTheOldFile_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("target");

    // Each row names a command and the file it would replace.
    QTest::newRow("SAVE") << QStringList{"SAVE(old.qlmp)"} << "old.qlmp";
    QTest::newRow("EXPORT") << QStringList{"EXPORT"} << "cfg.h";
    QTest::newRow("SIGN") << QStringList{"SIGN(WORK/other.xml)"} << "other.xml";
    QTest::newRow("GENERATEXMLFROMSVD") << QStringList{"GENERATEXMLFROMSVD(big.svd, 1)"} << "big_Generated.xml";
}

void TestFileWrites::shortWritesLeaveTheOldFile()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, target);
    // Old files of their kind.
    const QByteArray padding = "<!--" + QByteArray(6000, 'x') + "-->\n";
    write("old.qlmp", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qlmpxml version=\"2.5.0\">\r\n" + padding
                          + "</qlmpxml>");
    write("cfg.h", oldHeader);
    write("other.xml", QByteArray(panelText).replace("</zelmlcfg>", padding + "</zelmlcfg>"));
    write("big_Generated.xml", panelText);
    // big.svd has 60 registers, so the generator has content to write.
    QByteArray svd = "<device><name>BIG</name><peripherals><peripheral><name>P</name><registers>";
    for (int i = 0; i < 60; ++i)
        svd += "<register><name>R" + QByteArray::number(i) + "</name><addressOffset>" + QByteArray::number(4 * i)
            + "</addressOffset><size>32</size></register>";
    write("big.svd", svd + "</registers></peripheral></peripherals></device>");
    lines.replaceInStrings("WORK", path(QString()).chopped(1));
    write("run.script", (lines + QStringList{"EXIT(2)"}).join("\n").toUtf8() + "\n");

    QFile old(path(target));
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    old.close();

    // No file may grow: every write here is cut short.
    const ProgramRun result = run({path("panel.xml"), "-q", "-b" + path("run.script")},
                                  QStringLiteral("trap '' XFSZ; ulimit -f 0"));
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode >= 1, qPrintable(result.stdErr));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), oldBytes);
}

// ---------------------------------------------------------------------------
// Where a write leads

void TestFileWrites::writesThroughSymbolicLinks_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("link");    // in work/
    QTest::addColumn<QString>("target");  // in elsewhere/, relative to the link's folder
    QTest::addColumn<QString>("victim");  // the file elsewhere that must stay

    // The dangling link's target does not exist yet; the program must not create it through the
    // link.
    QTest::newRow("header that is a link into another folder")
        << panelText << QStringList{"-g"} << "cfg.h" << "../elsewhere/cfg.h" << "elsewhere/cfg.h";
    QTest::newRow("header that is a dangling link into another folder")
        << panelText << QStringList{"-g"} << "cfg.h" << "../elsewhere/new.h" << "elsewhere/new.h";
    // The panel writes inc/cfg.h, and inc is a link to elsewhere/.
    QTest::newRow("header through a linked folder")
        << subfolderPanel << QStringList{"-g"} << "inc" << "../elsewhere" << "elsewhere/cfg.h";
    QTest::newRow("project that is a link into another folder")
        << panelText << QStringList{"-sWORK/out.qlmp"} << "out.qlmp" << "../elsewhere/out.qlmp"
        << "elsewhere/out.qlmp";
}

void TestFileWrites::writesThroughSymbolicLinks()
{
    QFETCH(QByteArray, panel);
    QFETCH(QStringList, options);
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, victim);
    write("panel.xml", panel);
    const QString victimPath = m_dir->filePath(victim);
    // Only the dangling row leaves the victim missing. A .qlmp victim gets a minimal project, and
    // the others get the old header.
    if (!victim.endsWith("new.h")) {
        QFile file(victimPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(victim.endsWith(".qlmp") ? "<?xml version=\"1.0\"?><qlmpxml/>" : oldHeader.constData());
    }
    // The link holds target as written, resolved from work/, so ../elsewhere/cfg.h points out of
    // the folder.
    QVERIFY(QFile::link(target, path(link)));
    // before stays a null array when the victim does not exist, which later means it must still
    // not exist.
    const QByteArray before = QFile::exists(victimPath) ? [&] {
        QFile file(victimPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }() : QByteArray();

    options.replaceInStrings("WORK", path(QString()).chopped(1));
    const ProgramRun result = run(QStringList{path("panel.xml"), "-q"} + options);
    QVERIFY2(result.finished, "the run did not end by itself");
    // Exactly 1, with a message about a path outside the folder.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.stdErr.contains("outside the folder"), qPrintable(result.stdErr));
    if (before.isNull()) {
        QVERIFY(!QFile::exists(victimPath));
    } else {
        QFile file(victimPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

// ---------------------------------------------------------------------------
// SVD files

void TestFileWrites::damagedSvdFailsUnattendedRuns_data()
{
    QTest::addColumn<QByteArray>("svd");
    QTest::addColumn<QString>("option");

    // Half of goodSvd ends in the middle of the document.
    const QByteArray cut = goodSvd.left(goodSvd.size() / 2);
    QTest::newRow("-g, SVD cut short") << cut << "-g";
    QTest::newRow("-s, SVD cut short") << cut << "-sWORK/panel.qlmp";
    QTest::newRow("-x, SVD cut short") << cut << "-x";
    // Closing registers with </register> leaves mismatched tags.
    QTest::newRow("-g, SVD not well-formed") << QByteArray(goodSvd).replace("</registers>", "</register>") << "-g";
    QTest::newRow("-g, empty SVD") << QByteArray() << "-g";
    QTest::newRow("-s, empty SVD") << QByteArray() << "-sWORK/panel.qlmp";
}

void TestFileWrites::damagedSvdFailsUnattendedRuns()
{
    QFETCH(QByteArray, svd);
    QFETCH(QString, option);
    write("panel.xml", svdPanel);
    write("chip.svd", svd);
    write("cfg.h", oldHeader);
    // panel.qlmp is there so that -s has a project of the panel to save over.
    write("panel.qlmp", "<?xml version=\"1.0\"?><qlmpxml><XmlFile>panel.xml</XmlFile></qlmpxml>");
    const QMap<QString, QByteArray> before = contents();

    // replace changes option in place, so WORK/panel.qlmp becomes an absolute path before it is
    // passed.
    const ProgramRun result = run({path("panel.xml"), "-q", option.replace("WORK", path(QString()).chopped(1))});
    QVERIFY2(result.finished, "the run did not end by itself");
    // Each unattended mode must fail with 1 and leave every file as it was, cfg.h and panel.qlmp
    // included.
    QCOMPARE(result.exitCode, 1);
    // The console link leads into the SVD file.
    QVERIFY2(result.stdErr.contains("chip.svd"), qPrintable(result.stdErr));
    QCOMPARE(contents(), before);
}

void TestFileWrites::oversizedSvdEndsWithAnError_data()
{
    QTest::addColumn<QStringList>("arguments"); // PANEL and SCRIPT stand for the files
    QTest::newRow("-g on a panel bound to it") << QStringList{"PANEL", "-q", "-g"};
    QTest::newRow("generated from it") << QStringList{"-q", "-bSCRIPT"};
}

void TestFileWrites::oversizedSvdEndsWithAnError()
{
    QFETCH(QStringList, arguments);
    const QByteArray bomb = svdBomb();
    // The file stays under 24 KB, so only its expansion can be too large, not its size on disk.
    QVERIFY(bomb.size() < 24 * 1024);
    write("panel.xml", svdPanel);
    write("chip.svd", bomb);
    write("cfg.h", oldHeader);
    write("run.script", "GENERATEXMLFROMSVD(chip.svd, 1)\nEXIT(2)\n");
    arguments.replaceInStrings("PANEL", path("panel.xml"));
    arguments.replaceInStrings("SCRIPT", path("run.script"));
    const QMap<QString, QByteArray> before = contents();

    // Far less memory than the expansion would take; an error, not a signal.
    const ProgramRun result = run(arguments, QStringLiteral("ulimit -v 2000000"));
    QVERIFY2(result.finished, "the run did not end by itself");
    QCOMPARE(result.exitCode, 1);
    // The limit is 1048576 registers and fields; P0 alone expands to 983040, and the whole file
    // far past that.
    QVERIFY2(result.stdErr.contains("more than 1048576 registers and fields"), qPrintable(result.stdErr));
    QVERIFY2(result.stdErr.contains("chip.svd"), qPrintable(result.stdErr));
    QCOMPARE(contents(), before);
}

// ---------------------------------------------------------------------------
// Headers refused

void TestFileWrites::everyHeaderRefusedFailsTheRun()
{
    // replace changes every header attribute, so both elements of panelText now write ../cfg.h,
    // one folder above work/.
    write("panel.xml", QByteArray(panelText).replace("header=\"cfg.h\"", "header=\"../cfg.h\""));
    const ProgramRun result = run({path("panel.xml"), "-q", "-g"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    // Each element whose header is refused is a mistake of the panel: the run writes nothing.
    QVERIFY2(result.stdErr.contains("Header file outside the working directory, not written: ../cfg.h ("),
             qPrintable(result.stdErr));
    // Two elements with refused headers give a count of 2.
    QVERIFY2(result.stdErr.contains("The panel has 2 mistake(s)"), qPrintable(result.stdErr));
    // The root folder is where ../cfg.h would have been written.
    QVERIFY(!QFile::exists(m_dir->filePath("cfg.h")));
}

// ---------------------------------------------------------------------------
// Project files

void TestFileWrites::projectFilesAreRecognisedByTheirContent_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // One SpinBox entry sets LEVEL to 7; the rows wrap it in different declarations, line ends and
    // encodings.
    const QByteArray body = "<qlmpxml version=\"2.5.0\">\n<XmlFile>panel.xml</XmlFile>\n<ActiveElements>\n"
                            "<SpinBox><define>LEVEL</define><value>7</value></SpinBox>\n"
                            "</ActiveElements>\n</qlmpxml>\n";
    QTest::newRow("declaration in single quotes") << "<?xml version='1.0' encoding='UTF-8'?>\n" + body;
    QTest::newRow("no declaration") << body;
    QTest::newRow("a blank first line") << "\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
    QTest::newRow("CR line ends") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body).replace('\n', '\r');
    QTest::newRow("CR LF line ends")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body).replace("\n", "\r\n");
    const QString text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + QString::fromUtf8(body);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xFF\xFE") + QTextCodec::codecForName("UTF-16LE")->fromUnicode(text.constData(), text.size(),
                                                                                      &state);
}

void TestFileWrites::projectFilesAreRecognisedByTheirContent()
{
    QFETCH(QByteArray, bytes);
    write("old.qlmp", bytes);
    // The project is the file argument, and -g writes the headers of the panel it names.
    const ProgramRun result = run({path("old.qlmp"), "-q", "-g"});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
    QVERIFY2(!result.stdErr.contains("Config_File"), qPrintable(result.stdErr));
    QFile header(path("cfg.h"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QByteArray written = header.readAll();
    // The header holds the project's value 7 as (0x7), which shows the file was read as a project
    // and not by its defaults.
    QVERIFY2(written.contains("#define LEVEL (0x7)"), written.constData());
}

// ---------------------------------------------------------------------------
// Table files

namespace {

// A project with CR LF line ends that names panel and holds entries inside ActiveElements.
QByteArray projectOf(const QByteArray &panel, const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qlmpxml version=\"2.5.0\">\r\n<XmlFile>" + panel
        + "</XmlFile>\r\n<XmlVersion>V1.2.3</XmlVersion>\r\n<ActiveElements>\r\n" + entries
        + "</ActiveElements>\r\n</qlmpxml>\r\n";
}

// A single Table entry for SEQ; a file made of only this entry is what counts as a table file.
const QByteArray tableEntry = "<Table><define>SEQ</define><value>R,0,0,1,0,;</value></Table>\r\n";
const QByteArray spinEntry = "<SpinBox><define>LEVEL</define><value>7</value><dispValue>7</dispValue></SpinBox>\r\n";

} // namespace

// A table file is the project layout with one Table entry and nothing else;
// SAVETABLE writes a new file or replaces such a file, never a project.
void TestFileWrites::tablesReplaceOnlyTableFiles_data()
{
    QTest::addColumn<QByteArray>("existing"); // empty: no file yet
    QTest::addColumn<bool>("written");

    QTest::newRow("over another panel's project") << projectOf("other.xml", spinEntry) << false;
    QTest::newRow("over the loaded panel's own project")
        << projectOf("panel.xml", "<CheckBox><define>ENABLE</define><value>1</value></CheckBox>\r\n" + spinEntry
                                      + tableEntry)
        << false;
    QTest::newRow("over a project of a table and one more entry") << projectOf("panel.xml", tableEntry + spinEntry)
                                                                  << false;
    QTest::newRow("over a project without elements") << projectOf("panel.xml", QByteArray()) << false;
    // The header lines of projectOf take 148 bytes, so 150 bytes stop two characters into the
    // Table entry.
    QTest::newRow("over a table file cut short") << projectOf("panel.xml", tableEntry).left(150) << false;
    QTest::newRow("over a table file") << projectOf("panel.xml", tableEntry) << true;
    // A table file of another panel may still be replaced: its shape decides, not the panel it
    // names.
    QTest::newRow("over a table file of another panel") << projectOf("other.xml", tableEntry) << true;
    QTest::newRow("a new file") << QByteArray() << true;
}

void TestFileWrites::tablesReplaceOnlyTableFiles()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, written);
    // An empty row means no file exists before the run.
    if (!existing.isEmpty())
        write("rows.qlmp", existing);
    write("run.script", "SAVETABLE(SEQ, " + path("rows.qlmp").toUtf8() + ")\nEXIT(2)\n");
    const QMap<QString, QByteArray> before = contents();

    const ProgramRun result = run({path("panel.xml"), "-q", "-b" + path("run.script")});
    QVERIFY2(result.finished, "the run did not end by itself");
    QFile file(path("rows.qlmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    if (written) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
        // A written file must differ from the old bytes, name SEQ and hold exactly one Table.
        QVERIFY2(after != existing && after.contains("<define>SEQ</define>"), after.constData());
        QCOMPARE(after.count("<Table>"), 1);
    } else {
        QVERIFY2(result.exitCode >= 1, qPrintable(result.stdErr));
        QVERIFY2(result.stdErr.contains("not a table file"), qPrintable(result.stdErr));
        // A refusal must say not a table file and change no file at all.
        QCOMPARE(contents(), before);
    }
}

// ---------------------------------------------------------------------------
// Logs

// -o and -c are checked before anything is opened: never the file argument,
// the panel a project argument names, the -b script; a refused log fails the
// run with 1 and leaves every file as it was. An earlier log (one of ours
// whatever its lines), a new file, a character device are fine.
void TestFileWrites::logsNeverReplaceWhatTheRunReads_data()
{
    QTest::addColumn<QString>("file");     // the file argument
    QTest::addColumn<QString>("option");   // the log option and its file
    QTest::addColumn<bool>("refused");

    QTest::newRow("-o onto the script") << "panel.xml" << "-oWORK/run.script" << true;
    QTest::newRow("-c onto the script") << "panel.xml" << "-cWORK/run.script" << true;
    QTest::newRow("-o onto the panel") << "panel.xml" << "-oWORK/panel.xml" << true;
    QTest::newRow("-c onto the panel") << "panel.xml" << "-cWORK/panel.xml" << true;
    QTest::newRow("-c onto the panel through a link") << "panel.xml" << "-cWORK/panel-link.xml" << true;
    QTest::newRow("-o onto the project argument") << "old.qlmp" << "-oWORK/old.qlmp" << true;
    QTest::newRow("-c onto the panel the project names") << "old.qlmp" << "-cWORK/panel.xml" << true;
    QTest::newRow("-o onto another script") << "panel.xml" << "-oWORK/other.script" << true;
    QTest::newRow("-c onto a header") << "panel.xml" << "-cWORK/old.h" << true;
    QTest::newRow("-o onto another project") << "panel.xml" << "-oWORK/other.qlmp" << true;
    QTest::newRow("-o onto a folder") << "panel.xml" << "-oWORK/sub" << true;
    // earlier.log holds an Assert OK line, and failed.log a comment line and a FAILED line, which
    // is output of the kind the program writes.
    QTest::newRow("-o onto an earlier log") << "panel.xml" << "-oWORK/earlier.log" << false;
    QTest::newRow("-c onto an earlier log") << "panel.xml" << "-cWORK/earlier.log" << false;
    // Known by their lines: the FAILED line ends in ")" as a script's.
    QTest::newRow("-o onto its log of a failed assertion") << "panel.xml" << "-oWORK/failed.log" << false;
    QTest::newRow("-c onto an output log of ours") << "panel.xml" << "-cWORK/failed.log" << false;
    // failed.txt holds the same FAILED line after a script command, and that command makes it a
    // script.
    QTest::newRow("-o onto a script that holds such a line") << "panel.xml" << "-oWORK/failed.txt" << true;
    QTest::newRow("-o onto a new file") << "panel.xml" << "-oWORK/new.log" << false;
    QTest::newRow("-c onto a character device") << "panel.xml" << "-c/dev/null" << false;
}

void TestFileWrites::logsNeverReplaceWhatTheRunReads()
{
    QFETCH(QString, file);
    QFETCH(QString, option);
    QFETCH(bool, refused);
    write("old.qlmp", projectOf("panel.xml", spinEntry));
    write("other.qlmp", projectOf("panel.xml", spinEntry));
    write("run.script", "// the run ran\nEXIT(2)\n");
    // other.script holds script commands without being the -b script, so it is refused as a script
    // of any kind.
    write("other.script", "// setup\nSETOUTPUTOPTIONS(1,)\nLOAD(x.qlmp)\nEND\n");
    write("old.h", oldHeader);
    write("earlier.log", "Assert(LEVEL(42) == 42) OK\n");
    const QByteArray failed = "Assert(NO_SUCH() == 1) FAILED (no element or variable NO_SUCH, line 1)\n";
    write("failed.log", "// the run ran\n" + failed);
    write("failed.txt", "ASSERT(NO_SUCH, value, 1)\n" + failed);
    // sub is a folder, and panel-link.xml is a link to the panel.
    QVERIFY(QDir(path(QString())).mkpath("sub"));
    QVERIFY(QFile::link("panel.xml", path("panel-link.xml")));
    const QMap<QString, QByteArray> before = contents();

    option.replace("WORK", path(QString()).chopped(1));
    // No other -c: the option is the run's only log of its kind.
    const ProgramRun result = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                         {path(file), "-q", "-b" + path("run.script"), option}, path(QString()),
                                         m_dir->filePath("config"));
    QVERIFY2(result.finished, "the run did not end by itself");
    if (refused) {
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.stdErr.contains("Cannot write the log file"), qPrintable(result.stdErr));
        // The run's script prints its comment line, so its absence shows the refusal came before
        // anything ran.
        QVERIFY2(!result.stdErr.contains("the run ran"), qPrintable(result.stdErr)); // nothing ran
        QCOMPARE(contents(), before);
    } else {
        QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
        // mid(2) drops the option letters, -o or -c, leaving the log's path.
        const QString log = option.mid(2);
        // /dev/null lies outside work/ and is not read back.
        if (log.startsWith(path(QString()))) {
            QFile written(log);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray text = written.readAll();
            // Emptied, then written: the -o log gets the script's comments.
            QVERIFY2(!text.contains("Assert("), text.constData());
            // A -c log only has to hold something, while the -o log must hold the script's comment
            // line.
            QVERIFY2(option.startsWith("-c") ? !text.isEmpty() : text.contains("the run ran"), text.constData());
        }
    }
}

// The same command line run twice: the second run writes the logs of the
// first again (known as ours by their lines alone), and ends as the first
// did; each log holds its lines from the first byte.
void TestFileWrites::rerunsWriteTheirLogsAgain_data()
{
    QTest::addColumn<QStringList>("arguments"); // WORK: the work folder
    QTest::addColumn<QByteArray>("script");     // run.script
    QTest::addColumn<QString>("log");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QByteArray>("logHolds"); // once, after each run
    QTest::addColumn<int>("exitCode");

    const QByteArray noSuch = "ASSERT(NO_SUCH, value, 1)\n";
    const QByteArray output = "Assert(NO_SUCH() == 1) FAILED";
    // An empty firstLine matches any start of the log.
    const QByteArray console; // a report, whichever comes first
    // The assertion names no element, so the run ends with 1; the -o log starts with the FAILED
    // line, and the message is expected exactly once.
    QTest::newRow("-o of an assertion naming nothing")
        << QStringList{"WORK/panel.xml", "-q", "-bWORK/run.script", "-oWORK/result.log"} << noSuch << "result.log"
        << output << QByteArray("Assert(NO_SUCH() == 1) FAILED (no element or variable NO_SUCH, line 1)\n") << 1;
    QTest::newRow("-c of the same run")
        << QStringList{"WORK/panel.xml", "-q", "-bWORK/run.script", "-cWORK/result.log"} << noSuch << "result.log"
        << console << QByteArray("without EXIT: 1 failed assertion(s)") << 1;
    // With both options, console.log is the one checked; result.log from -o is written as well.
    QTest::newRow("-c and -o of one run")
        << QStringList{"WORK/panel.xml", "-q", "-bWORK/run.script", "-oWORK/result.log", "-cWORK/console.log"}
        << noSuch << "console.log" << console << QByteArray("without EXIT: 1 failed assertion(s)") << 1;
    // A header run has no fixed text to look for and ends with 0.
    QTest::newRow("-c of a header run") << QStringList{"WORK/panel.xml", "-q", "-g", "-cWORK/result.log"}
                                        << QByteArray() << "result.log" << console << QByteArray() << 0;
    // The script names the log itself, and an unknown command gives the run its error and its exit
    // code 1.
    QTest::newRow("SETOUTPUTOPTIONS")
        << QStringList{"WORK/panel.xml", "-q", "-bWORK/run.script"}
        << QByteArray("SETOUTPUTOPTIONS(1,WORK/result.log)\nNOSUCHCOMMAND(1)\n") << "result.log" << console
        << QByteArray("Unknown command: NOSUCHCOMMAND(1)") << 1;
}

void TestFileWrites::rerunsWriteTheirLogsAgain()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, script);
    QFETCH(QString, log);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, logHolds);
    QFETCH(int, exitCode);
    const QString work = path(QString()).chopped(1);
    arguments.replaceInStrings("WORK", work);
    // replace changes script in place before it is written.
    write("run.script", script.replace("WORK", work.toUtf8()));

    // The second round runs over the logs the first round left, which must be taken as the run's
    // own and written again.
    for (int round = 1; round <= 2; ++round) {
        // No other -c: the logs are the run's own.
        const ProgramRun result =
            runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, path(QString()), m_dir->filePath("config"));
        QVERIFY2(result.finished, "the run did not end by itself");
        QVERIFY2(!result.stdErr.contains("Cannot write the log file"), qPrintable(result.stdErr));
        QVERIFY2(result.exitCode == exitCode, qPrintable(QString::number(round) + ": " + result.stdErr));
        QFile written(path(log));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY2(text.startsWith(firstLine), text.constData());
        QVERIFY2(!text.startsWith("Quillmate"), text.constData());
        // The expected text appears exactly once, so the second run emptied the log instead of
        // adding to it.
        if (!logHolds.isEmpty())
            QVERIFY2(text.count(logHolds) == 1, text.constData());
    }
}

// A log never replaces a file the panel (or the project's panel) reads or
// names, nor one it writes: checked once the panel's read has named its
// files, before anything runs or is written. The run ends with 1, says why on
// standard error and leaves every file as it was.
void TestFileWrites::logsNeverReplaceWhatThePanelReads_data()
{
    QTest::addColumn<QStringList>("arguments"); // WORK: the work folder
    QTest::addColumn<QString>("stdErrContains"); // empty: the log may be written

    // Builds a -g run of one panel in work/ with one log option.
    const auto run = [](const char *file, const QString &log) {
        return QStringList{QStringLiteral("WORK/") + file, "-q", "-g", log};
    };
    // demo.xml and the examples copied beside it name a pin mapping, a parameter map, a catalog,
    // an SVD file and a migration file to aim the log at.
    QTest::newRow("-c onto the pin mapping") << run("demo.xml", "-cWORK/pins_chip.xml") << "pin-mapping file";
    QTest::newRow("-o onto the pin mapping") << run("demo.xml", "-oWORK/pins_chip.xml") << "pin-mapping file";
    QTest::newRow("-c onto the parameter map") << run("demo.xml", "-cWORK/demo_parameters.xml") << "parameter map";
    QTest::newRow("-c onto the catalog") << run("demo.xml", "-cWORK/demo_catalog.xml") << "catalog";
    QTest::newRow("-c onto the SVD file") << run("registers.xml", "-cWORK/demo.svd") << "SVD file";
    QTest::newRow("-o onto the SVD file") << run("registers.xml", "-oWORK/demo.svd") << "SVD file";
    QTest::newRow("-c onto the migration file") << run("catalog.xml", "-cWORK/demo_migration.txt")
                                                << "migration file";
    // companions.xml names a disclaimer, an ELF file by absolute path, an image, an icon, an
    // include and two headers.
    QTest::newRow("-c onto an include") << run("companions.xml", "-cWORK/part.xml") << "included file";
    QTest::newRow("-c onto an image") << run("companions.xml", "-cWORK/pic.svg") << "an SVG file";
    QTest::newRow("-o onto an icon") << run("companions.xml", "-oWORK/icon.png") << "image";
    QTest::newRow("-c onto the ELF file") << run("companions.xml", "-cWORK/fw.elf") << "ELF file";
    QTest::newRow("-c onto the disclaimer") << run("companions.xml", "-cWORK/notice.txt") << "disclaimer file";
    QTest::newRow("-c onto the old header") << run("companions.xml", "-cWORK/cfg.h") << "header file";
    // new.h does not exist yet; it is refused because the panel writes it.
    QTest::newRow("-c onto a header not written yet") << run("companions.xml", "-cWORK/new.h") << "header file";
    // rows.qlmp is a table file of the companions panel.
    QTest::newRow("-c onto a table file") << run("companions.xml", "-cWORK/rows.qlmp") << "project or table file";
    QTest::newRow("-c onto the pin mapping of the project's panel")
        << run("demo.qlmp", "-cWORK/pins_chip.xml") << "pin-mapping file";
    QTest::newRow("-c onto an image, -s")
        << QStringList{"WORK/companions.xml", "-q", "-sWORK/out.qlmp", "-cWORK/pic.svg"} << "an SVG file";
    // The same runs with logs of their own write their files.
    QTest::newRow("demo with a log of its own") << run("demo.xml", "-cWORK/run.log") << "";
    QTest::newRow("companions with a log of its own") << run("companions.xml", "-cWORK/run.log") << "";
}

void TestFileWrites::logsNeverReplaceWhatThePanelReads()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stdErrContains);
    copyExamples();
    const QString work = path(QString()).chopped(1);
    write("demo.qlmp", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qlmpxml version=\"2.5.0\">\r\n"
                       "<XmlFile>demo.xml</XmlFile>\r\n<XmlVersion>1.0.0</XmlVersion>\r\n"
                       "<ActiveElements/>\r\n</qlmpxml>\r\n");
    // WORK in the ELF path becomes the work folder, giving that companion an absolute name.
    QByteArray companions = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <disclaimer file="notice.txt"/>
    <elf file="WORK/fw.elf"/>
    <verticalcontainer>
        <image define="PIC" file="pic.svg"/>
        <button label="Go" icon="icon.png"/>
        <include name="PART">part.xml</include>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42"/>
        <spinbox define="OTHER" header="new.h" range="0;100" default="1"/>
    </verticalcontainer>
</zelmlcfg>
)";
    write("companions.xml", companions.replace("WORK", work.toUtf8()));
    // The include's content is a single spinbox whose define comes from $name$.
    write("part.xml", "<spinbox define=\"$name$\" header=\"cfg.h\" range=\"0;9\" default=\"3\"/>\n");
    write("pic.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>\n");
    // Only the signature bytes of a PNG and of an ELF file, enough to mark those kinds.
    write("icon.png", QByteArray("\x89PNG\r\n\x1a\n", 8));
    write("fw.elf", QByteArray("\x7f" "ELF\x02\x01\x01", 7));
    write("notice.txt", "/* notice */\n");
    write("cfg.h", oldHeader);
    write("rows.qlmp", projectOf("companions.xml", tableEntry));
    const QMap<QString, QByteArray> before = contents();

    arguments.replaceInStrings("WORK", work);
    const ProgramRun result =
        runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, path(QString()), m_dir->filePath("config"));
    QVERIFY2(result.finished, "the run did not end by itself");
    // A run with a log of its own writes run.log and its headers, so the snapshot must change.
    if (stdErrContains.isEmpty()) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
        QVERIFY(QFileInfo(path("run.log")).isFile());
        QVERIFY(contents() != before);
        return;
    }
    QVERIFY2(result.exitCode == 1, qPrintable(result.stdErr));
    QVERIFY2(result.stdErr.contains("Cannot write the log file"), qPrintable(result.stdErr));
    QVERIFY2(result.stdErr.contains(stdErrContains), qPrintable(result.stdErr));
    // The file, and every other: no header, no project, no log.
    QCOMPARE(contents(), before);
}

// ---------------------------------------------------------------------------
// Relative names

// A relative name is the current folder's, taken once: the save moving the
// working folder into sub/ must not make it sub/sub/.
void TestFileWrites::relativeNamesAreTakenOnce_data()
{
    QTest::addColumn<QString>("command");
    // The answer is given only in the row where EXIT(1) asks for a name.
    QTest::addColumn<QString>("answer"); // to the Save-as question
    QTest::newRow("SAVESORTED") << "SAVESORTED(sub/x.qlmp)" << QString();
    QTest::newRow("SAVE") << "SAVE(sub/x.qlmp)" << QString();
    // EXIT(1) saves the project; without a name it asks for one.
    QTest::newRow("a relative Save-as answer") << "EXIT(1)" << "sub/x.qlmp";
}

void TestFileWrites::relativeNamesAreTakenOnce()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QVERIFY(QDir(path(QString())).mkpath("sub/sub"));
    const QByteArray other = projectOf("other.xml", spinEntry);
    // A project of another panel sits in sub/sub/x.qlmp; finding it overwritten would mean the
    // name was resolved twice.
    write("sub/sub/x.qlmp", other);
    write("run.script", command.toUtf8() + "\nEXIT(2)\n");

    const ProgramRun result = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                         {path("panel.xml"), "-q", "-b" + path("run.script")}, path(QString()),
                                         m_dir->filePath("config"), 30000, [&](QProcessEnvironment &environment) {
                                             // The Save-as answer reaches the program through
                                             // QUILLMATE_PROMPT_ANSWERS.
                                             if (!answer.isEmpty())
                                                 environment.insert("QUILLMATE_PROMPT_ANSWERS", answer);
                                         });
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
    QFile written(path("sub/x.qlmp"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The new file in sub/ must be a project of panel.xml.
    QVERIFY(written.readAll().contains("<XmlFile>panel.xml</XmlFile>"));
    QFile untouched(path("sub/sub/x.qlmp"));
    QVERIFY(untouched.open(QIODevice::ReadOnly));
    QCOMPARE(untouched.readAll(), other);
}

// ---------------------------------------------------------------------------
// FIFOs and other files that are not regular

// Every save onto a FIFO is refused without the FIFO being opened (which
// would wait for a writer for ever); CHECKXSD of a FIFO ends as well.
void TestFileWrites::nonRegularTargetsAreRefusedAtOnce_data()
{
    QTest::addColumn<QString>("fifo");
    QTest::addColumn<QStringList>("arguments"); // WORK: the work folder
    QTest::addColumn<QStringList>("lines");     // of the -b script, when there is one
    QTest::addColumn<QString>("stdErrContains");

    // Every save refusal shares this phrase; CHECKXSD reports with a capital N instead.
    const QString notRegular = "it is not a regular file";
    const QStringList batch{"WORK/panel.xml", "-q", "-bWORK/run.script"};
    QTest::newRow("SAVE") << "fifo.qlmp" << batch << QStringList{"SAVE(fifo.qlmp)"} << notRegular;
    QTest::newRow("SAVESORTED") << "fifo.qlmp" << batch << QStringList{"SAVESORTED(fifo.qlmp)"} << notRegular;
    QTest::newRow("SAVETABLE") << "fifo.qlmp" << batch << QStringList{"SAVETABLE(SEQ, WORK/fifo.qlmp)"} << notRegular;
    QTest::newRow("SIGN") << "fifo.xml" << batch << QStringList{"SIGN(WORK/fifo.xml)"} << notRegular;
    // EXPORT and -g write cfg.h, so the FIFO takes that name.
    QTest::newRow("EXPORT") << "cfg.h" << batch << QStringList{"EXPORT"} << notRegular;
    QTest::newRow("GENERATEXMLFROMSVD") << "good_Generated.xml" << batch
                                        << QStringList{"GENERATEXMLFROMSVD(good.svd, 1)"} << notRegular;
    QTest::newRow("CHECKXSD") << "fifo.xml" << batch << QStringList{"CHECKXSD(WORK/fifo.xml)"}
                              << "Not a regular file";
    QTest::newRow("-g onto a header") << "cfg.h" << QStringList{"WORK/panel.xml", "-q", "-g"} << QStringList()
                                      << notRegular;
    QTest::newRow("-s") << "fifo.qlmp" << QStringList{"WORK/panel.xml", "-q", "-sWORK/fifo.qlmp"} << QStringList()
                        << notRegular;
}

void TestFileWrites::nonRegularTargetsAreRefusedAtOnce()
{
    QFETCH(QString, fifo);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    QFETCH(QString, stdErrContains);
    write("good.svd", goodSvd);
    // The FIFO has no reader or writer; opening it for writing would block until a reader came.
    QVERIFY(::mkfifo(QFile::encodeName(path(fifo)).constData(), 0600) == 0);
    const QString work = path(QString()).chopped(1);
    lines.replaceInStrings("WORK", work);
    if (!lines.isEmpty())
        write("run.script", (lines + QStringList{"EXIT(2)"}).join("\n").toUtf8() + "\n");
    arguments.replaceInStrings("WORK", work);

    const ProgramRun result = run(arguments);
    // A run that opened the FIFO would wait until the deadline, so finished shows it was not
    // opened.
    QVERIFY2(result.finished, "the run waited on the FIFO");
    // A schema check reports what it finds and fails nothing.
    if (!lines.join(QString()).startsWith("CHECKXSD"))
        QVERIFY2(result.exitCode >= 1, qPrintable(result.stdErr));
    QVERIFY2(result.stdErr.contains(stdErrContains), qPrintable(result.stdErr));
    struct stat status {};
    // The name must still be a FIFO, not one replaced by a regular file.
    QVERIFY(::lstat(QFile::encodeName(path(fifo)).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
}

// ---------------------------------------------------------------------------
// A link swapped in while the program saves

// While a script saves 50 times, a second thread keeps swapping the target's
// name between a file of its own and a link to a file of the same name in
// another folder. Some saves are refused; the file in the other folder is
// never written.
void TestFileWrites::linkSwappedInDuringSavesIsNeverFollowed_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("victimBytes");
    QTest::newRow("project") << "out.qlmp" << "SAVE(out.qlmp)" << projectOf("other.xml", spinEntry);
    QTest::newRow("header") << "cfg.h" << "EXPORT" << oldHeader;
    QTest::newRow("table file") << "out.qlmp" << "SAVETABLE(SEQ, WORK/out.qlmp)" << projectOf("other.xml", tableEntry);
}

void TestFileWrites::linkSwappedInDuringSavesIsNeverFollowed()
{
    QFETCH(QString, target);
    QFETCH(QString, command);
    QFETCH(QByteArray, victimBytes);
    // The file of the same name in elsewhere/, which the link points to.
    const QString victim = m_dir->filePath("elsewhere/" + target);
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(victimBytes);
    }
    // The target starts as a regular file with the victim's bytes.
    write(target, victimBytes);
    command.replace("WORK", path(QString()).chopped(1));
    QStringList lines;
    // Fifty copies of one command give the swapper many saves to race against.
    for (int i = 0; i < 50; ++i)
        lines << command;
    write("run.script", (lines + QStringList{"EXIT(2)"}).join("\n").toUtf8() + "\n");

    // Each swap is one rename: the name is always either a file or a link.
    const QByteArray name = QFile::encodeName(path(target));
    const QByteArray fileTemp = QFile::encodeName(path(".swap-file"));
    const QByteArray linkTemp = QFile::encodeName(path(".swap-link"));
    const QByteArray linkTarget = QFile::encodeName("../elsewhere/" + target);
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        // Each round makes a link under a spare name and renames it over the target, waits 300 µs,
        // then writes a regular file under another spare name and renames it back.
        while (!stop.load()) {
            ::unlink(linkTemp.constData());
            if (::symlink(linkTarget.constData(), linkTemp.constData()) == 0
                && ::rename(linkTemp.constData(), name.constData()) == 0)
                ++swaps;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            QFile file(QFile::decodeName(fileTemp));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(victimBytes);
                file.close();
                if (::rename(fileTemp.constData(), name.constData()) == 0)
                    ++swaps;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    const ProgramRun result = run({path("panel.xml"), "-q", "-b" + path("run.script")});
    stop = true;
    swapper.join();
    QVERIFY2(result.finished, "the run did not end by itself");
    // More than ten swaps show the race took place while the saves were running.
    QVERIFY(swaps.load() > 10);
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), victimBytes);
    struct stat status {};
    // The victim keeps its bytes and is still a regular file, so it was neither written nor
    // replaced.
    QVERIFY(::lstat(QFile::encodeName(victim).constData(), &status) == 0 && S_ISREG(status.st_mode));
}

// ---------------------------------------------------------------------------
// A log named by the script

// SETOUTPUTOPTIONS checks its log against what is loaded when it runs: the
// panel, the project, the running scripts, the files the panel reads or
// writes, and files of those kinds. A refused log is reported, counts as a
// script error and changes nothing; a log of ours is written again.
void TestFileWrites::scriptLogsNeverReplaceWhatIsLoaded_data()
{
    QTest::addColumn<QString>("file"); // the file argument
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the loaded panel") << "panel.xml" << "WORK/panel.xml" << true;
    QTest::newRow("the loaded project") << "old.qlmp" << "WORK/old.qlmp" << true;
    QTest::newRow("the running script") << "panel.xml" << "WORK/run.script" << true;
    QTest::newRow("a header") << "panel.xml" << "WORK/old.h" << true;
    QTest::newRow("another panel") << "panel.xml" << "WORK/other.xml" << true;
    QTest::newRow("the loaded panel's pin mapping") << "demo.xml" << "WORK/pins_chip.xml" << true;
    QTest::newRow("the loaded panel's parameter map") << "demo.xml" << "WORK/demo_parameters.xml" << true;
    QTest::newRow("a header the loaded panel writes") << "demo.xml" << "WORK/demo_clock.h" << true;
    QTest::newRow("the loaded panel's SVD file") << "registers.xml" << "WORK/demo.svd" << true;
    QTest::newRow("the project's panel's pin mapping") << "demo.qlmp" << "WORK/pins_chip.xml" << true;
    QTest::newRow("a new log") << "panel.xml" << "WORK/run.log" << false;
    // ours.log holds a line in the console's HTML form, which is how the program's own logs look.
    QTest::newRow("a log of ours") << "panel.xml" << "WORK/ours.log" << false;
}

void TestFileWrites::scriptLogsNeverReplaceWhatIsLoaded()
{
    QFETCH(QString, file);
    QFETCH(QString, log);
    QFETCH(bool, refused);
    const QString work = path(QString()).chopped(1);
    log.replace("WORK", work);
    write("old.qlmp", projectOf("panel.xml", spinEntry));
    write("old.h", oldHeader);
    write("other.xml", panelText);
    write("ours.log", "<font color=\"red\"><b>Error: </b></font>Unknown command: LOAD(a.qlmp)<br>\n");
    write("demo.qlmp", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qlmpxml version=\"2.5.0\">\r\n"
                       "<XmlFile>demo.xml</XmlFile>\r\n<XmlVersion>1.0.0</XmlVersion>\r\n"
                       "<ActiveElements/>\r\n</qlmpxml>\r\n");
    copyExamples();
    // SETOUTPUTOPTIONS names the log, and the comment line after it gives an accepted log
    // something to hold.
    write("run.script", "SETOUTPUTOPTIONS(1," + log.toUtf8() + ")\n// logged\nEXIT(2)\n");
    const QMap<QString, QByteArray> before = contents();

    const ProgramRun result = run({path(file), "-q", "-b" + path("run.script")});
    QVERIFY2(result.finished, "the run did not end by itself");
    if (refused) {
        QVERIFY2(result.exitCode >= 1, qPrintable(result.stdErr));
        QVERIFY2(result.stdErr.contains("Cannot write the log file"), qPrintable(result.stdErr));
        QCOMPARE(contents(), before);
    } else {
        QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
        // An accepted log must exist as a file after the run.
        QVERIFY(QFileInfo(log).isFile());
    }
}

// ---------------------------------------------------------------------------
// What a save keeps

namespace {

// Who may use a file: its owner, group and mode, and every extended
// attribute (the ACL is system.posix_acl_access), as text to compare.
QString accessOf(const QString &name, ino_t *inode = nullptr)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat status {};
    // lstat and the l-variants look at a link itself, not at what it points to.
    if (::lstat(path.constData(), &status) != 0)
        return QStringLiteral("missing");
    if (inode)
        *inode = status.st_ino;
    // Owner and group, then the permission bits as four octal digits: uid 1234, gid 2000 and mode
    // 0664 give 1234:2000 0664.
    QString text = QStringLiteral("%1:%2 %3").arg(status.st_uid).arg(status.st_gid).arg(status.st_mode & 07777, 4, 8,
                                                                                      QLatin1Char('0'));
    QByteArray list(4096, '\0');
    // A failed or empty listing leaves the list empty, so a file without attributes gets just
    // owner, group and mode.
    const ssize_t size = ::llistxattr(path.constData(), list.data(), size_t(list.size()));
    list.truncate(size > 0 ? int(size) : 0);
    QList<QByteArray> names = list.split('\0');
    // Sorting makes the text independent of the order the file system lists attributes in.
    std::sort(names.begin(), names.end());
    for (const QByteArray &attribute : qAsConst(names)) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(4096, '\0');
        const ssize_t got = ::lgetxattr(path.constData(), attribute.constData(), value.data(), size_t(value.size()));
        value.truncate(got > 0 ? int(got) : 0);
        // Each attribute is added as its name and its value in hex.
        text += QStringLiteral(" %1=%2").arg(QString::fromLatin1(attribute), QString::fromLatin1(value.toHex()));
    }
    return text;
}

// Runs setfacl with arguments on name; why it could not, or empty.
QString setAcl(const QStringList &arguments, const QString &name)
{
    const QString setfacl = QStandardPaths::findExecutable(QStringLiteral("setfacl"));
    if (setfacl.isEmpty())
        return QStringLiteral("setfacl (acl) is not installed");
    QProcess process;
    process.start(setfacl, arguments + QStringList{name});
    // A failed run is taken to mean the file system has no ACLs, and its message is kept for the
    // skip.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("no ACL on this file system: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
}

} // namespace

// A save replaces the project by a file with its owner, group, mode, ACL and
// attributes; where the new file cannot have them (another user's project
// in a team's folder, saved by a member) the project is written in place.
// Either way nobody gains or loses access, and no temporary file stays.
void TestFileWrites::savesKeepWhoMayUseTheFile_data()
{
    QTest::addColumn<QString>("owner");      // "uid:gid"; empty: the test's own
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("acl");        // setfacl -m entries; empty: none
    QTest::addColumn<QByteArray>("attribute"); // value of user.origin; empty: none
    QTest::addColumn<QString>("folder");     // "group": root:2000 0775; "default acl": one the project came before
    QTest::addColumn<bool>("member");        // saved by user 1234 of the group 2000
    QTest::addColumn<bool>("inPlace");

    // Root replaces a project owned by 1234:1234, and the new file must be owned by them too.
    QTest::newRow("root saves another user's project")
        << "1234:1234" << 0640 << "" << QByteArray() << "" << false << false;
    QTest::newRow("an ACL on the project") << "" << 0640 << "u:1234:rw" << QByteArray() << "" << false << false;
    QTest::newRow("a user attribute on the project")
        << "" << 0644 << "" << QByteArray("team") << "" << false << false;
    // The folder's default ACL would give a new file an ACL the project never had.
    QTest::newRow("a default ACL on the folder, none on the project")
        << "" << 0644 << "" << QByteArray() << "default acl" << false << false;
    QTest::newRow("a member saves the group's project") << "1234:2000" << 0664 << "" << QByteArray() << "group"
                                                        << true << false;
    // The member cannot make a file owned by 1235, so the project is written in place and keeps
    // its inode.
    QTest::newRow("a member saves another member's project, with an ACL")
        << "1235:2000" << 0664 << "u:1236:r" << QByteArray() << "group" << true << true;
}

void TestFileWrites::savesKeepWhoMayUseTheFile()
{
    QFETCH(QString, owner);
    QFETCH(int, mode);
    QFETCH(QString, acl);
    QFETCH(QByteArray, attribute);
    QFETCH(QString, folder);
    QFETCH(bool, member);
    QFETCH(bool, inPlace);
    // Changing owners or a folder's group needs root.
    if ((!owner.isEmpty() || folder == QLatin1String("group")) && ::geteuid() != 0)
        QSKIP("owners and groups of other users need root");
    if (member) {
        const QString problem = memberRunProblem();
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
    }
    const QString project = path("out.qlmp");
    const QByteArray project8 = QFile::encodeName(project);
    write("out.qlmp", projectOf("panel.xml", spinEntry));
    if (!owner.isEmpty())
        QVERIFY(::chown(project8.constData(), owner.section(':', 0, 0).toUInt(), owner.section(':', 1).toUInt()) == 0);
    QVERIFY(::chmod(project8.constData(), mode_t(mode)) == 0);
    if (!acl.isEmpty()) {
        const QString problem = setAcl({QStringLiteral("-m"), acl}, project);
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
    }
    if (!attribute.isEmpty()
        && ::setxattr(project8.constData(), "user.origin", attribute.constData(), size_t(attribute.size()), 0) != 0)
        QSKIP(qPrintable(QStringLiteral("no user attributes on this file system: ") + qt_error_string(errno)));
    const QByteArray work = QFile::encodeName(path(QString()));
    if (folder == QLatin1String("group")) {
        // The folder is owned by root, group 2000, and the group may write in it.
        QVERIFY(::chown(work.constData(), 0, 2000) == 0);
        QVERIFY(::chmod(work.constData(), 0775) == 0);
    } else if (folder == QLatin1String("default acl")) {
        const QString problem = setAcl({QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:1234:rwx")},
                                       path(QString()));
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
    }
    ino_t inodeBefore = 0;
    const QString before = accessOf(project, &inodeBefore);

    // -dLEVEL=9 changes a value, so the save has something new to write.
    const QStringList arguments{path("panel.xml"), QStringLiteral("-q"), QStringLiteral("-dLEVEL=9"),
                                QStringLiteral("-s") + project};
    const ProgramRun result = member ? runAsMember(arguments) : run(arguments);
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
    ino_t inodeAfter = 0;
    QCOMPARE(accessOf(project, &inodeAfter), before);
    // A replaced file gets a new inode, so an equal inode means the write was made in place.
    QCOMPARE(inodeAfter == inodeBefore, inPlace);
    QFile saved(project);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(bytes.contains("<value>9</value>") && bytes.endsWith("</qlmpxml>"), bytes.constData());
    // No temporary may be left, whichever way the save went.
    QCOMPARE(temporaries(), QStringList());
}

// A folder the user may not write in is named as the reason, not the
// project the user may write; the project stays as it was.
void TestFileWrites::unwritableFolderIsNamed()
{
    // Root writes in any folder: the project is then the member's in root's
    // folder, saved by the member.
    const bool asMember = ::geteuid() == 0;
    if (asMember) {
        const QString problem = memberRunProblem();
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
    }
    const QByteArray old = projectOf("panel.xml", spinEntry);
    write("out.qlmp", old);
    if (asMember)
        QVERIFY(::chown(QFile::encodeName(path("out.qlmp")).constData(), 1234, 1234) == 0);
    const QByteArray work = QFile::encodeName(path(QString()));
    // Not root: the folder is made read-only with 0555. Root: the folder stays 0755 owned by root,
    // so only root may write in it, and the project belongs to member 1234.
    QVERIFY(::chmod(work.constData(), asMember ? 0755 : 0555) == 0);
    // Mode 0755 is restored on every exit from the slot, so the temporary folder can be removed.
    const auto reopen = qScopeGuard([work] { ::chmod(work.constData(), 0755); });
    const QMap<QString, QByteArray> before = contents();

    const QStringList arguments{path("panel.xml"), QStringLiteral("-q"), QStringLiteral("-dLEVEL=9"),
                                "-s" + path("out.qlmp")};
    const ProgramRun result = asMember ? runAsMember(arguments) : run(arguments);
    QVERIFY2(result.finished, "the run did not end by itself");
    QCOMPARE(result.exitCode, 1);
    // The message names the work folder without its trailing slash and gives the system's reason.
    const QString message = "Cannot write in the folder " + path(QString()).chopped(1) + ": Permission denied";
    QVERIFY2(result.stdErr.contains(message), qPrintable(result.stdErr));
    QCOMPARE(contents(), before);
}

// Every name the file system takes (up to 255 bytes) is saved and saved
// again: the temporary file's name is short, whatever the file's.
void TestFileWrites::namesOfEveryLengthAreSaved_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("header");
    // 245 p's plus .qlmp make 250 bytes, 250 plus .qlmp make 255, and 248 h's plus .h make 250.
    QTest::newRow("a project name of 250 bytes") << QString(245, 'p') + ".qlmp" << "cfg.h";
    QTest::newRow("a project name of 255 bytes") << QString(250, 'p') + ".qlmp" << "cfg.h";
    QTest::newRow("a header name of 250 bytes") << "out.qlmp" << QString(248, 'h') + ".h";
}

void TestFileWrites::namesOfEveryLengthAreSaved()
{
    QFETCH(QString, project);
    QFETCH(QString, header);
    write("panel.xml", QByteArray(panelText).replace("header=\"cfg.h\"", "header=\"" + header.toUtf8() + "\""));
    QStringList expected{QStringLiteral("work/panel.xml"), QStringLiteral("work/disclaimer.txt"), "work/" + project,
                         "work/" + header};
    expected.sort();
    // The second run saves over what the first one made.
    for (const QString &level : {QStringLiteral("-dLEVEL=9"), QStringLiteral("-dLEVEL=10")}) {
        const ProgramRun result = run({path("panel.xml"), QStringLiteral("-q"), level, "-s" + path(project)});
        QVERIFY2(result.finished, "the run did not end by itself");
        QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));
        const QMap<QString, QByteArray> files = contents();
        // Exactly these four files may exist after each run: no temporary and no other output.
        QCOMPARE(files.keys(), expected);
        // mid(8) drops -dLEVEL=, so the project must hold 9, then 10.
        QVERIFY(files.value("work/" + project).contains("<value>" + level.mid(8).toUtf8() + "</value>"));
        QVERIFY(files.value("work/" + header).contains("#define LEVEL"));
    }
}

namespace {

// An SVD file whose generated panel is some 28 MB.
QByteArray bigSvd()
{
    // Eight 4-bit fields at offsets 0 to 28 fill each 32-bit register; 20000 registers give 160000
    // fields, 180000 in all, which stays under the register limit.
    QByteArray fields;
    for (int i = 0; i < 8; ++i)
        fields += "<field><name>F" + QByteArray::number(i) + "</name><bitOffset>" + QByteArray::number(4 * i)
            + "</bitOffset><bitWidth>4</bitWidth></field>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device><name>BIG</name><peripherals>\n"
           "<peripheral><name>P</name><baseAddress>0x40000000</baseAddress><registers>\n"
           "<register><name>R%s</name><dim>20000</dim><dimIncrement>4</dimIncrement><addressOffset>0</addressOffset>"
           "<size>32</size><fields>" + fields + "</fields></register>\n"
           "</registers></peripheral>\n</peripherals></device>\n";
}

// Waits for a file whose name starts with prefix to be made in the folder
// an inotify descriptor watches; false when none came before the deadline
// or the process ended.
bool awaitCreation(int watch, const QByteArray &prefix, QProcess &process, QDeadlineTimer deadline)
{
    // The buffer is aligned for inotify_event so that events can be read in place.
    alignas(inotify_event) char buffer[8192];
    while (!deadline.hasExpired()) {
        pollfd ready{watch, POLLIN, 0};
        // poll waits 50 ms at a time; when nothing arrives, a process that has ended means no file
        // will come.
        if (::poll(&ready, 1, 50) <= 0) {
            if (process.state() == QProcess::NotRunning || process.waitForFinished(0))
                return false;
            continue;
        }
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; got > 0 && at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Each event is its fixed header followed by len bytes of name; events without a name
            // are passed over.
            if (event->len > 0 && QByteArray(event->name).startsWith(prefix))
                return true;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    return false;
}

} // namespace

// A save ended by SIGINT, SIGTERM or SIGHUP while it writes removes its
// temporary file and leaves the old file; one killed (SIGKILL), which
// nothing can catch, leaves it, and the next save of the file removes it.
// The program is stopped as soon as its temporary appears, the signal sent,
// and the program let go on.
void TestFileWrites::interruptedSavesLeaveNoTemporary_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGKILL, then a save") << int(SIGKILL);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestFileWrites::interruptedSavesLeaveNoTemporary()
{
    QFETCH(int, signalNumber);
    write("big.svd", bigSvd());
    write("run.script", "GENERATEXMLFROMSVD(big.svd, 1)\nEXIT(2)\n");
    const QString target = path("big_Generated.xml");
    const QByteArray old = panelText;

    // IN_NONBLOCK keeps read from waiting, since poll does the waiting.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // The watch reports every entry created in work/, which is where the program's temporary
    // appears.
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path(QString())).constData(), IN_CREATE) >= 0);
    // The program starts with the default action, also where this test was
    // started with the signal ignored.
    struct sigaction inherited {};
    ::sigaction(signalNumber, nullptr, &inherited);
    // The write is short: the stop may come after it, and the run is made again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        write("big_Generated.xml", old);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the GUI program start with no display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath("config"));
        environment.remove(QStringLiteral("QUILLMATE_NONINTERACTIVE"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(path(QString()));
        // Children inherit an ignored signal across exec, so the default action is set only around
        // the start and the test's own setting is restored right after.
        if (inherited.sa_handler == SIG_IGN)
            std::signal(signalNumber, SIG_DFL);
        process.start(QStringLiteral(QUILLMATE_BINARY), {path("panel.xml"), "-q", "-b" + path("run.script")});
        if (inherited.sa_handler == SIG_IGN)
            ::sigaction(signalNumber, &inherited, nullptr);
        QVERIFY(process.waitForStarted(10000));
        const pid_t pid = pid_t(process.processId());
        // Waits up to 60 seconds for the program's temporary to appear.
        const bool made = awaitCreation(watch, ".qlm-", process, QDeadlineTimer(60000));
        if (made)
            ::kill(pid, SIGSTOP);
        siginfo_t state {};
        // WNOWAIT leaves the child's state for QProcess to collect later, and CLD_STOPPED confirms
        // the stop took effect rather than an exit.
        const bool stopped = made && ::waitid(P_PID, id_t(pid), &state, WSTOPPED | WEXITED | WNOWAIT | __WALL) == 0
            && state.si_code == CLD_STOPPED;
        // Unless the program is stopped with exactly one temporary present, it is let run to its
        // end and the next attempt is made; made being false means no temporary appeared at all,
        // which fails the slot.
        if (!stopped || temporaries().size() != 1) {
            ::kill(pid, SIGCONT);
            QVERIFY(process.waitForFinished(60000));
            QVERIFY2(made, qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
            continue;
        }
        ::kill(pid, signalNumber);
        ::kill(pid, SIGCONT);
        QVERIFY(process.waitForFinished(30000));
        // The program must die by the signal, not end by itself.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.exitCode(), signalNumber);
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), old);
        }
        if (signalNumber != SIGKILL) {
            QCOMPARE(temporaries(), QStringList());
            return;
        }
        // What the kill left is removed by the next save of the file, and
        // only that is removed.
        QCOMPARE(temporaries().size(), 1);
        const ProgramRun again = run({path("panel.xml"), "-q", "-b" + path("run.script")});
        QVERIFY2(again.finished, "the run did not end by itself");
        QVERIFY2(again.exitCode == 0, qPrintable(again.stdErr));
        QCOMPARE(temporaries(), QStringList());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Over 20 MB shows that the second run wrote the whole generated panel.
        QVERIFY(file.size() > 20 * 1024 * 1024);
        QVERIFY(file.readAll().endsWith("</zelmlcfg>\r\n"));
        return;
    }
    // Reached only when all ten attempts finished writing before the program could be stopped.
    QSKIP("in ten runs the write ended before the program could be stopped");
}

// ---------------------------------------------------------------------------
// A working folder that is gone

// Started in a folder removed before it starts, a run that ends by itself
// fails with that reason and writes nothing, neither there nor in the
// program's own folder.
void TestFileWrites::goneWorkingFolderWritesNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // PANEL: the panel
    // With -s, a relative project name and no name at all are both tried; -b runs SAVE and EXPORT.
    QTest::newRow("-s with a relative project name") << QStringList{"PANEL", "-q", "-sx.qlmp"};
    QTest::newRow("-s") << QStringList{"PANEL", "-q", "-s"};
    QTest::newRow("-g") << QStringList{"PANEL", "-q", "-g"};
    QTest::newRow("-b") << QStringList{"PANEL", "-q", "-bSCRIPT"};
}

void TestFileWrites::goneWorkingFolderWritesNothing()
{
    QFETCH(QStringList, arguments);
    write("run.script", "SAVE(x.qlmp)\nEXPORT\nEXIT(2)\n");
    arguments.replaceInStrings("PANEL", path("panel.xml"));
    arguments.replaceInStrings("SCRIPT", path("run.script"));
    QVERIFY(QDir(m_dir->path()).mkdir("gone"));
    const QMap<QString, QByteArray> before = contents();

    // cd gone and rmdir ../gone remove the folder from inside it, and exec starts the program in a
    // folder that no longer exists.
    const QStringList shell{QStringLiteral("-c"), QStringLiteral("cd gone && rmdir ../gone && exec \"$0\" \"$@\""),
                            QStringLiteral(QUILLMATE_BINARY)};
    const ProgramRun result = runProgram(QStringLiteral("/bin/sh"), shell + arguments, m_dir->path(),
                                         m_dir->filePath("config"));
    QVERIFY2(result.finished, "the run did not end by itself");
    QCOMPARE(result.exitCode, 1);
    // The message names the removed folder's full path.
    const QString message = "The working folder " + m_dir->filePath("gone") + " no longer exists; nothing is written.";
    QVERIFY2(result.stdErr.contains(message), qPrintable(result.stdErr));
    QCOMPARE(contents(), before);
    // The binary's folder must not gain x.qlmp, panel.qlmp or cfg.h, the names these runs would
    // write.
    const QDir programFolder = QFileInfo(QStringLiteral(QUILLMATE_BINARY)).absoluteDir();
    for (const QString &name : {QStringLiteral("x.qlmp"), QStringLiteral("panel.qlmp"), QStringLiteral("cfg.h")})
        QVERIFY2(!programFolder.exists(name), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestFileWrites)
#include "tst_filewrites.moc"
