// The one writer of the text files we make: the disk form of a text (CR LF
// line ends from every line end, no doubled CR), a write of the bytes a file
// holds already, the targets it refuses, and the file it writes being the
// file it checked, its temporary files (names that fit, leftovers, signals),
// a write in place cut short, a relative name without a working folder. The
// log rule of the write guard.
#include "inplacewrite.h"
#include "temporaryfiles.h"
#include "textfilewriter.h"
#include "writeguard.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestTextFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void diskBytes_data();
    void diskBytes();
    void sameBytesOnlyRenewTheTime();
    void ownBytesAreNeverRefused_data();
    void ownBytesAreNeverRefused();
    void diskBytesInAnotherEncoding();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void tableFilesReplaceOnlyTableFiles_data();
    void tableFilesReplaceOnlyTableFiles();
    void writesThroughALinkInsideItsFolder();
    void keepsPermissionsAndFailsOnReadOnlyFiles();
    void linkSwappedInIsNeverFollowed();
    void linkPutInDuringTheCheckIsNeverFollowed_data();
    void linkPutInDuringTheCheckIsNeverFollowed();
    void logRule_data();
    void logRule();
    void temporaryNamesFitEveryName_data();
    void temporaryNamesFitEveryName();
    void leftoversOfKilledWritesAreRemoved();
    void streamThroughStandardOutput();
    void streamReopenedChecksAnotherFile();
    void signalsRemoveOpenTemporaries_data();
    void signalsRemoveOpenTemporaries();
    void inPlaceWriteCutShortKeepsTheOldContent_data();
    void inPlaceWriteCutShortKeepsTheOldContent();
    void relativeNamesNeedTheWorkingFolder();
};

static QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

static bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void TestTextFileWriter::diskBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("disk");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("no line end") << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("line feeds") << QByteArray("a\nbc\n") << QByteArray("a\r\nbc\r\n");
    QTest::newRow("only line feeds") << QByteArray("\n\n") << QByteArray("\r\n\r\n");
    QTest::newRow("last line open") << QByteArray("a\n\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("CR LF already") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone CR ends its line") << QByteArray("a\rb\n\r") << QByteArray("a\r\nb\r\n\r\n");
    QTest::newRow("CR-only lines") << QByteArray("<a\rb=\"1\"/>\r") << QByteArray("<a\r\nb=\"1\"/>\r\n");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("UTF-8") << QByteArray("\xc3\xbc\n\xe2\x82\xac") << QByteArray("\xc3\xbc\r\n\xe2\x82\xac");
}

void TestTextFileWriter::diskBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, disk);
    QCOMPARE(TextFileWriter::diskBytes(text), disk);
    QCOMPARE(TextFileWriter::diskBytes(QString::fromUtf8(text)), disk);
}

static ino_t inodeOf(const QString &fileName)
{
    struct stat info {};
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 ? info.st_ino : 0;
}

// Written again with the bytes it holds, a file keeps its content and itself
// (no replacement) and only its modification time moves on; any difference,
// also of the same length, replaces it.
void TestTextFileWriter::sameBytesOnlyRenewTheTime()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("out.h"));
    auto write = [&](const QString &text) {
        TextFileWriter writer(name, WrittenKind::Header);
        writer.setText(text);
        return writer.write();
    };
    auto age = [&] {
        QFile file(name);
        return file.open(QIODevice::ReadWrite)
            && file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-2), QFileDevice::FileModificationTime);
    };
    auto content = [&] {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(-60);

    QVERIFY(write(QStringLiteral("#define A 1\n")));
    const ino_t first = inodeOf(name);
    QVERIFY(first != 0);
    QVERIFY(age());
    QVERIFY(write(QStringLiteral("#define A 1\n")));
    QCOMPARE(content(), QByteArray("#define A 1\r\n"));
    QCOMPARE(inodeOf(name), first);
    QVERIFY(QFileInfo(name).lastModified().toUTC() > recent);

    QVERIFY(age());
    QVERIFY(write(QStringLiteral("#define A 2\n")));
    QCOMPARE(content(), QByteArray("#define A 2\r\n"));
    QVERIFY(inodeOf(name) != first);
    QVERIFY(QFileInfo(name).lastModified().toUTC() > recent);

    QVERIFY(write(QStringLiteral("#define A 22\n")));
    QCOMPARE(content(), QByteArray("#define A 22\r\n"));
}

// A file that holds exactly the bytes about to be written is taken for a file
// of the kind written, whatever its content looks like: written again, it
// only gets a new time. Other content that looks like another kind is still
// refused.
void TestTextFileWriter::ownBytesAreNeverRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("table text that looks like a header") << QStringLiteral("#define A 1\n");
    QTest::newRow("table text that looks like XML") << QStringLiteral("<?xml version=\"1.0\"?><a/>\n");
}

void TestTextFileWriter::ownBytesAreNeverRefused()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("out.csv"));
    auto write = [&](const QString &written) {
        TextFileWriter writer(name, WrittenKind::Csv);
        writer.setText(written);
        return writer.write() && !writer.refused();
    };
    QVERIFY(write(text));
    const ino_t first = inodeOf(name);
    QVERIFY(write(text));
    QCOMPARE(inodeOf(name), first);
    QCOMPARE(readAll(name), TextFileWriter::diskBytes(text));
    QVERIFY(!write(QStringLiteral("a,b\n")));
    QCOMPARE(readAll(name), TextFileWriter::diskBytes(text));
}

// A file that keeps its encoding: its byte-order mark first, every line end
// (a CR alone too) as CR LF in that encoding, and a word when a character
// has no form in it.
void TestTextFileWriter::diskBytesInAnotherEncoding()
{
    const QString text = QString::fromUtf8("<a\rb=\"\xc3\xbc\"\n/>\r\n");
    const QString crLf = QString::fromUtf8("<a\r\nb=\"\xc3\xbc\"\r\n/>\r\n");
    bool encoded = false;
    QTextCodec *utf16 = QTextCodec::codecForName("UTF-16BE");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QCOMPARE(TextFileWriter::diskBytes(text, utf16, "\xFE\xFF", &encoded),
             QByteArray("\xFE\xFF") + utf16->fromUnicode(crLf.constData(), crLf.size(), &state));
    QVERIFY(encoded);
    QTextCodec *latin1 = QTextCodec::codecForName("ISO-8859-1");
    QCOMPARE(TextFileWriter::diskBytes(text, latin1, QByteArray(), &encoded), QByteArray("<a\r\nb=\"\xfc\"\r\n/>\r\n"));
    QVERIFY(encoded);
    TextFileWriter::diskBytes(QString::fromUtf8("\xe2\x82\xac"), latin1, QByteArray(), &encoded);
    QVERIFY(!encoded);
}

// A FIFO, a folder or a device in the target's place is refused at once:
// never opened for reading (a FIFO would wait for a writer for ever).
void TestTextFileWriter::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("written");
    QTest::newRow("FIFO, header") << "fifo" << int(WrittenKind::Header);
    QTest::newRow("FIFO, project") << "fifo" << int(WrittenKind::Project);
    QTest::newRow("FIFO, table") << "fifo" << int(WrittenKind::Table);
    QTest::newRow("FIFO, panel") << "fifo" << int(WrittenKind::Panel);
    QTest::newRow("FIFO through a link") << "fifo link" << int(WrittenKind::Project);
    QTest::newRow("folder") << "folder" << int(WrittenKind::Project);
}

void TestTextFileWriter::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(int, written);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("target"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
    else
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QString name = fifo;
    if (kind == QLatin1String("fifo link")) {
        name = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(QStringLiteral("target"), name));
    }
    WriteTarget target;
    target.fileName = name;
    target.kind = WrittenKind(written);
    QVERIFY(!WriteGuard::refusal(target).isEmpty());
    TextFileWriter writer(name, WrittenKind(written));
    writer.setText(QStringLiteral("<qlmpxml/>\n"));
    QVERIFY(!writer.write());
    QVERIFY2(writer.refused(), qPrintable(writer.errorString()));
    QVERIFY(writer.errorString().contains(QLatin1String("not a regular file")));
    struct stat status {};
    QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &status) == 0);
    QVERIFY(kind == QLatin1String("folder") ? S_ISDIR(status.st_mode) : S_ISFIFO(status.st_mode));
}

static QByteArray qlmp(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qlmpxml version=\"1.0\">\r\n<XmlFile>p.xml</XmlFile>\r\n"
           "<ActiveElements>\r\n" + entries + "</ActiveElements>\r\n</qlmpxml>\r\n";
}

// A table file (qlmpxml, one Table entry and nothing else) is replaced by a
// table file; any other qlmpxml file is a project, which a table never
// replaces, while a project may replace either.
void TestTextFileWriter::tableFilesReplaceOnlyTableFiles_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("tableMay");
    QTest::addColumn<bool>("projectMay");
    const QByteArray table = "<Table><define>T</define><value>R,0,0,1,0,;</value></Table>\r\n";
    const QByteArray spin = "<SpinBox><define>S</define><value>1</value></SpinBox>\r\n";
    QTest::newRow("table file") << qlmp(table) << true << true;
    QTest::newRow("table file, large value")
        << qlmp("<Table><define>T</define><value>" + QByteArray(200000, 'x') + "</value></Table>") << true << true;
    QTest::newRow("project of one spin box") << qlmp(spin) << false << true;
    QTest::newRow("project of a table and more") << qlmp(table + spin) << false << true;
    QTest::newRow("project of two tables") << qlmp(table + table) << false << true;
    QTest::newRow("project without elements") << qlmp(QByteArray()) << false << true;
    QTest::newRow("project without ActiveElements")
        << QByteArray("<?xml version=\"1.0\"?><qlmpxml><XmlFile>p.xml</XmlFile></qlmpxml>") << false << true;
    QTest::newRow("table file cut short") << qlmp(table).left(130) << false << true;
    QTest::newRow("panel") << QByteArray("<zelmlcfg version=\"2.0.0\"/>") << false << false;
}

void TestTextFileWriter::tableFilesReplaceOnlyTableFiles()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, tableMay);
    QFETCH(bool, projectMay);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.qlmp"));
    for (const WrittenKind kind : {WrittenKind::Table, WrittenKind::Project}) {
        QVERIFY(writeFile(name, existing));
        TextFileWriter writer(name, kind);
        writer.setText(QString::fromUtf8(qlmp("<Table><define>T</define><value>new</value></Table>\n")));
        const bool may = kind == WrittenKind::Table ? tableMay : projectMay;
        QCOMPARE(writer.write(), may);
        QCOMPARE(writer.refused(), !may);
        QCOMPARE(readAll(name) == existing, !may);
    }
}

// A link the guard allows (it stays in its folder) is resolved once: the file
// it leads to is replaced, the link stays a link.
void TestTextFileWriter::writesThroughALinkInsideItsFolder()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.h"));
    const QString link = dir.filePath(QStringLiteral("link.h"));
    QVERIFY(writeFile(real, "#define A 1\r\n"));
    QVERIFY(QFile::link(QStringLiteral("real.h"), link));
    TextFileWriter writer(link, WrittenKind::Header);
    writer.setText(QStringLiteral("#define A 2\n"));
    QVERIFY2(writer.write(), qPrintable(writer.errorString()));
    QCOMPARE(readAll(real), QByteArray("#define A 2\r\n"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2); // no temporary left
}

// The replacement keeps the old file's permissions; a file that may not be
// written stays as it is and the write fails.
void TestTextFileWriter::keepsPermissionsAndFailsOnReadOnlyFiles()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("cfg.h"));
    QVERIFY(writeFile(name, "#define A 1\r\n"));
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0640) == 0);
    TextFileWriter writer(name, WrittenKind::Header);
    writer.setText(QStringLiteral("#define A 2\n"));
    QVERIFY(writer.write());
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(name).constData(), &status) == 0);
    QCOMPARE(int(status.st_mode & 07777), 0640);
    if (::geteuid() == 0)
        QSKIP("root may write any file");

    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0444) == 0);
    writer.setText(QStringLiteral("#define A 3\n"));
    QVERIFY(!writer.write());
    QVERIFY(writer.openFailed());
    QCOMPARE(readAll(name), QByteArray("#define A 2\r\n"));
}

// While files are written again and again, a second thread keeps swapping
// the target's name between a file and a link to a file in another folder:
// the other folder's file is never written, nor does its name change kind.
void TestTextFileWriter::linkSwappedInIsNeverFollowed()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    const QString name = dir.filePath(QStringLiteral("work/cfg.h"));
    const QString victim = dir.filePath(QStringLiteral("elsewhere/cfg.h"));
    const QByteArray kept = "#define KEPT 1\r\n";
    QVERIFY(writeFile(victim, kept));
    QVERIFY(writeFile(name, kept));

    const QByteArray target = QFile::encodeName(name);
    const QByteArray fileTemp = QFile::encodeName(dir.filePath(QStringLiteral("work/.file")));
    const QByteArray linkTemp = QFile::encodeName(dir.filePath(QStringLiteral("work/.link")));
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        while (!stop.load()) {
            ::unlink(linkTemp.constData());
            if (::symlink("../elsewhere/cfg.h", linkTemp.constData()) == 0
                && ::rename(linkTemp.constData(), target.constData()) == 0)
                ++swaps;
            if (writeFile(QFile::decodeName(fileTemp), kept) && ::rename(fileTemp.constData(), target.constData()) == 0)
                ++swaps;
        }
    });
    int written = 0;
    // Writes for a second and a half (the window between a check and a second
    // lookup of the name is short), and on until the swapper swapped often.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; (clock.elapsed() < 1500 || swaps.load() < 1000) && i < 1000000; ++i) {
        TextFileWriter writer(name, WrittenKind::Header);
        // Every other write holds the bytes there already (only a new time).
        writer.setText(i % 2 ? QStringLiteral("#define KEPT 1\n") : QStringLiteral("#define A %1\n").arg(i));
        if (writer.write())
            ++written;
    }
    stop = true;
    swapper.join();
    QVERIFY(swaps.load() >= 1000);
    QVERIFY(written > 0);
    QCOMPARE(readAll(victim), kept);
    QVERIFY(!QFileInfo(victim).isSymLink());
    const QStringList left = QDir(dir.filePath(QStringLiteral("work")))
                                 .entryList(QDir::Files | QDir::System | QDir::Hidden)
                                 .filter(QStringLiteral(".qlm-"));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' ')))); // no temporary left
}

// The same without luck: the link takes the name's (or its folder's) place
// while the guard asks for the protected files, after the name was resolved.
// The write is refused; the file the link leads to stays as it was.
void TestTextFileWriter::linkPutInDuringTheCheckIsNeverFollowed_data()
{
    QTest::addColumn<QString>("swapped"); // below work/
    QTest::addColumn<QString>("linkTarget");
    QTest::newRow("the file") << "sub/cfg.h" << "../../elsewhere/cfg.h";
    QTest::newRow("its folder") << "sub" << "../elsewhere";
}

void TestTextFileWriter::linkPutInDuringTheCheckIsNeverFollowed()
{
    QFETCH(QString, swapped);
    QFETCH(QString, linkTarget);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work/sub")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    const QString name = dir.filePath(QStringLiteral("work/sub/cfg.h"));
    const QString victim = dir.filePath(QStringLiteral("elsewhere/cfg.h"));
    const QByteArray kept = "#define KEPT 1\r\n";
    QVERIFY(writeFile(victim, kept));
    QVERIFY(writeFile(name, kept));
    const QString place = dir.filePath(QStringLiteral("work/") + swapped);
    const QString link = dir.filePath(QStringLiteral("work/.link"));
    QVERIFY(QFile::link(linkTarget, link));

    int calls = 0;
    WriteGuard::setProtectedFiles(this, [&](WrittenKind) {
        if (calls++ == 0) {
            if (swapped == QLatin1String("sub"))
                QDir(place).removeRecursively();
            ::rename(QFile::encodeName(link).constData(), QFile::encodeName(place).constData());
        }
        return WriteGuard::ProtectedFiles{};
    });
    TextFileWriter writer(name, WrittenKind::Header);
    writer.setFolder(dir.filePath(QStringLiteral("work")));
    writer.setText(QStringLiteral("#define A 2\n"));
    const bool written = writer.write();
    WriteGuard::clearProtectedFiles(this);
    QVERIFY(calls > 0);
    QVERIFY(QFileInfo(place).isSymLink());
    QVERIFY(!written);
    QVERIFY2(writer.refused(), qPrintable(writer.errorString()));
    QCOMPARE(readAll(victim), kept);
}

// What a log may be written to: a new file, an earlier log, a FIFO or a
// character device; never an input of the run, nor a panel, project, table,
// SVD file, script, header or binary file by content, nor a folder. A log of
// ours is known by its lines alone.
void TestTextFileWriter::logRule_data()
{
    QTest::addColumn<QByteArray>("existing"); // "<fifo>", "<folder>", "<none>" or the file's bytes
    QTest::addColumn<bool>("input");          // the run reads it
    QTest::addColumn<bool>("allowed");
    QTest::newRow("new file") << QByteArray("<none>") << false << true;
    QTest::newRow("earlier output log") << QByteArray("// note\nAssert(A(1) == 1) OK\n") << false << true;
    QTest::newRow("earlier console log")
        << QByteArray("<font color=\"blue\"><b>Saved project: </font></b>a.qlmp<br>\n") << false << true;
    // A FAILED verdict with its reason ends in ")" as a script line does:
    // the output log's lines are known by their form.
    QTest::newRow("output log of a failed assertion")
        << QByteArray("Assert(NO_SUCH() == 1) FAILED (no element or variable NO_SUCH, line 1)\n") << false << true;
    QTest::newRow("output log of every verdict form")
        << QByteArray("// SETOUTPUTOPTIONS(1,)\nAssert(A(1) == 1) OK\nAssertTableValue(T, 1, 2, 3) == 4 FAILED\n"
                      "AssertLock(A == 1) OK\nAssertEnabled(B == 0) FAILED (no element B, line 7)\n")
        << false << true;
    QTest::newRow("console log")
        << QByteArray("Invalid lock: \"x\"\n<font color=\"red\">XML Error</font><br>\n") << false << true;
    QTest::newRow("our log, but an input of the run") << QByteArray("// note\n") << true << false;
    QTest::newRow("a script with a verdict-like comment")
        << QByteArray("// Assert(A(1) == 1) OK\nASSERT(A, 1)\n") << false << false;
    QTest::newRow("plain text") << QByteArray("notes\n") << false << true;
    QTest::newRow("empty file") << QByteArray("") << false << true;
    QTest::newRow("FIFO") << QByteArray("<fifo>") << false << true;
    QTest::newRow("an input of the run") << QByteArray("notes\n") << true << false;
    QTest::newRow("script") << QByteArray("// run\nLOAD(a.qlmp)\nASSERT(A, 1)\nEXIT(2)\n") << false << false;
    QTest::newRow("script of one bare call") << QByteArray("END()\r\n") << false << false;
    QTest::newRow("header") << QByteArray("/* cfg */\n#ifndef CFG_H\n#define CFG_H\n#endif\n") << false << false;
    QTest::newRow("panel") << QByteArray("<?xml version=\"1.0\"?>\n<zelmlcfg version=\"2.0.0\"/>\n") << false << false;
    QTest::newRow("SVD file") << QByteArray("<?xml version=\"1.0\"?>\n<device><name>X</name></device>\n") << false
                              << false;
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) << false << false;
    QTest::newRow("project") << qlmp("<SpinBox><define>S</define></SpinBox>") << false << false;
    QTest::newRow("table file") << qlmp("<Table><define>T</define></Table>") << false << false;
    QTest::newRow("folder") << QByteArray("<folder>") << false << false;
}

void TestTextFileWriter::logRule()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, input);
    QFETCH(bool, allowed);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("run.log"));
    if (existing == "<fifo>")
        QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
    else if (existing == "<folder>")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("run.log")));
    else if (existing != "<none>")
        QVERIFY(writeFile(name, existing));
    // An input named by a hard link or a symbolic link is the same file.
    const QString link = dir.filePath(QStringLiteral("input-link"));
    if (existing == "<none>" || existing == "<fifo>" || existing == "<folder>")
        QVERIFY(QFile::link(QStringLiteral("run.log"), link));
    else
        QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(link).constData()) == 0);
    WriteTarget target;
    target.fileName = name;
    target.kind = WrittenKind::OutputLog;
    if (input)
        target.inputs = QStringList{link};
    const QString reason = WriteGuard::refusal(target);
    QVERIFY2(reason.isEmpty() == allowed, qPrintable(reason));
    WriteTarget null = target;
    null.fileName = QStringLiteral("/dev/null");
    QCOMPARE(WriteGuard::refusal(null), QString());
    if (!allowed)
        return;
    QString error;
    bool refused = false;
    if (existing == "<fifo>") {
        // Nobody reads it: the open fails at once instead of waiting.
        QCOMPARE(WriteGuard::openStream(target, WriteGuard::StreamStart::Empty, &error, &refused), -1);
        QVERIFY(!error.isEmpty());
        QVERIFY(!refused);
        // With a reader the log goes to it.
        const int reader = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        const int fd = WriteGuard::openStream(target, WriteGuard::StreamStart::Empty, &error, &refused);
        QVERIFY2(fd >= 0, qPrintable(error));
        QCOMPARE(::write(fd, "x\n", 2), ssize_t(2));
        char got[4] = {};
        QCOMPARE(::read(reader, got, sizeof got), ssize_t(2));
        QCOMPARE(QByteArray(got, 2), QByteArray("x\n"));
        ::close(fd);
        ::close(reader);
        return;
    }
    // Written only and emptied first, with nothing added: exactly its lines.
    const int fd = WriteGuard::openStream(target, WriteGuard::StreamStart::Empty, &error, &refused);
    QVERIFY2(fd >= 0, qPrintable(error));
    const QByteArray verdict = "Assert(X() == 1) FAILED (no element or variable X, line 2)\n";
    QCOMPARE(::write(fd, verdict.constData(), size_t(verdict.size())), ssize_t(verdict.size()));
    ::close(fd);
    QCOMPARE(readAll(name), verdict);
    // And so the next run's to write again.
    QCOMPARE(WriteGuard::refusal(target), QString());
    // Appended to, it keeps what it holds.
    const int appended = WriteGuard::openStream(target, WriteGuard::StreamStart::Append, &error, &refused);
    QVERIFY2(appended >= 0, qPrintable(error));
    QCOMPARE(::write(appended, "// more\n", 8), ssize_t(8));
    ::close(appended);
    QCOMPARE(readAll(name), verdict + "// more\n");
}

// A streamed file whose name is the file standard output or standard error
// writes to (/dev/stdout, a file the shell redirected there) is written
// through that descriptor: nothing the shell wrote before is emptied.
void TestTextFileWriter::streamThroughStandardOutput()
{
    QTemporaryDir dir;
    const QString shellFile = dir.filePath(QStringLiteral("ci.log"));
    QVERIFY(writeFile(shellFile, "earlier\n"));
    const int saved = ::dup(STDOUT_FILENO);
    const int shell = ::open(QFile::encodeName(shellFile).constData(), O_WRONLY | O_APPEND);
    QVERIFY(saved >= 0 && shell >= 0);
    ::fflush(stdout);
    ::dup2(shell, STDOUT_FILENO);
    ::close(shell);
    QString error;
    bool refused = false;
    bool written = true;
    for (const QString &name : {QStringLiteral("/dev/stdout"), shellFile}) {
        WriteTarget target;
        target.fileName = name;
        target.kind = WrittenKind::ConsoleLog;
        const int fd = WriteGuard::openStream(target, WriteGuard::StreamStart::Empty, &error, &refused);
        written = written && fd > STDERR_FILENO && ::write(fd, "log\n", 4) == 4;
        if (fd >= 0)
            ::close(fd);
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(readAll(shellFile), QByteArray("earlier\nlog\nlog\n"));
}

// A writer that opens its file for every line (a log element) is checked
// once for its own file; a name that leads to another file by now is
// checked again.
void TestTextFileWriter::streamReopenedChecksAnotherFile()
{
    QTemporaryDir dir;
    WriteTarget target;
    target.fileName = dir.filePath(QStringLiteral("samples.csv"));
    target.kind = WrittenKind::ElementLog;
    WriteGuard::CheckedFile known;
    QString error;
    bool refused = false;
    for (const QByteArray &line : {QByteArray("a;b\n"), QByteArray("c;d\n")}) {
        const int fd = WriteGuard::openStream(target, WriteGuard::StreamStart::Append, &error, &refused, &known);
        QVERIFY2(fd >= 0, qPrintable(error));
        QCOMPARE(::write(fd, line.constData(), size_t(line.size())), ssize_t(line.size()));
        ::close(fd);
    }
    QCOMPARE(readAll(target.fileName), QByteArray("a;b\nc;d\n"));
    // A panel put in its place is no file of the log's.
    QVERIFY(QFile::remove(target.fileName));
    QVERIFY(writeFile(target.fileName, "<?xml version=\"1.0\"?>\n<zelmlcfg version=\"2.0.0\"/>\n"));
    QCOMPARE(WriteGuard::openStream(target, WriteGuard::StreamStart::Append, &error, &refused, &known), -1);
    QVERIFY(refused);
}

// Every entry of a folder, hidden ones too.
static QStringList entries(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A name of any length the file system takes is written: its temporary
// file's name is short, and known as that file's temporary and no other's.
void TestTextFileWriter::temporaryNamesFitEveryName_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("short") << 3;
    QTest::newRow("240 bytes") << 240;
    QTest::newRow("250 bytes") << 250;
    QTest::newRow("255 bytes, the longest") << 255;
    QTest::newRow("255 bytes, two-byte characters") << -255;
}

void TestTextFileWriter::temporaryNamesFitEveryName()
{
    QFETCH(int, length);
    QTemporaryDir dir;
    // "ü" is two bytes in UTF-8.
    const QString base = length > 0 ? QString(length - 2, QLatin1Char('n')) : QString((-length - 3) / 2, QChar(0xfc)) + 'n';
    const QString name = base + QStringLiteral(".h");
    QCOMPARE(QFile::encodeName(name).size(), qAbs(length));
    TextFileWriter writer(dir.filePath(name), WrittenKind::Header);
    writer.setText(QStringLiteral("#define A 1\n"));
    QVERIFY2(writer.write(), qPrintable(writer.errorString()));
    writer.setText(QStringLiteral("#define A 2\n"));
    QVERIFY2(writer.write(), qPrintable(writer.errorString()));
    QCOMPARE(readAll(dir.filePath(name)), QByteArray("#define A 2\r\n"));
    QCOMPARE(entries(dir.path()), QStringList{name});

    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    TemporaryFile temporary(folder, QFile::encodeName(name));
    QVERIFY(temporary.create(0600));
    QVERIFY(temporary.name().size() <= 32);
    QVERIFY(TemporaryFiles::belongsTo(temporary.name(), QFile::encodeName(name)));
    QVERIFY(!TemporaryFiles::belongsTo(temporary.name(), QFile::encodeName(name) + 'x'));
    temporary.remove();
    ::close(folder);
    QCOMPARE(entries(dir.path()), QStringList{name});
}

// A temporary that a killed run left (nobody holds it) is removed by the
// next write of its file; the temporary of a write still running, another
// file's and files that only look alike stay.
void TestTextFileWriter::leftoversOfKilledWritesAreRemoved()
{
    QTemporaryDir dir;
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    // A run killed while it wrote: a child that ends without a word.
    const auto leftBehind = [&](const QByteArray &target) {
        int channel[2];
        if (::pipe(channel) != 0)
            return QByteArray();
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            TemporaryFile temporary(folder, target);
            if (temporary.create(0666) && ::write(temporary.fd(), "<half", 5) == 5)
                (void)!::write(channel[1], temporary.name().constData(), size_t(temporary.name().size()));
            ::_exit(0);
        }
        ::close(channel[1]);
        char name[64] = {};
        const ssize_t got = child > 0 ? ::read(channel[0], name, sizeof name - 1) : -1;
        ::close(channel[0]);
        int status = 0;
        if (child > 0)
            ::waitpid(child, &status, 0);
        return got > 0 ? QByteArray(name, int(got)) : QByteArray();
    };
    const QByteArray killed = leftBehind("cfg.h");
    const QByteArray killedToo = leftBehind("cfg.h");
    const QByteArray another = leftBehind("other.h");
    QVERIFY(!killed.isEmpty() && !killedToo.isEmpty() && !another.isEmpty());
    QByteArray upperCase = killed;
    upperCase[upperCase.size() - 5] = 'Z';
    const QStringList alike{QStringLiteral("cfg.h.tmp"), QStringLiteral(".qlm-cfg.h.tmp"),
                            QString::fromLatin1(QByteArray(killed).replace(".tmp", ".txt")),
                            QString::fromLatin1(upperCase)};
    for (const QString &name : alike)
        QVERIFY(writeFile(dir.filePath(name), "mine\n"));
    TemporaryFile running(folder, "cfg.h");
    QVERIFY(running.create(0666));

    TextFileWriter writer(dir.filePath(QStringLiteral("cfg.h")), WrittenKind::Header);
    writer.setText(QStringLiteral("#define A 1\n"));
    QVERIFY2(writer.write(), qPrintable(writer.errorString()));
    QStringList expected = alike + QStringList{QStringLiteral("cfg.h"), QString::fromLatin1(another),
                                               QString::fromLatin1(running.name())};
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
    for (const QString &name : alike)
        QCOMPARE(readAll(dir.filePath(name)), QByteArray("mine\n"));
    running.remove();
    ::close(folder);
}

// A program ended by SIGINT, SIGTERM or SIGHUP removes the temporary it has
// open, and ends as the signal would have ended it; a signal ignored from
// the start (nohup) stays ignored; one that comes during a write in place
// waits for its end.
void TestTextFileWriter::signalsRemoveOpenTemporaries_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("ignored");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("SIGINT") << int(SIGINT) << false << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false << false;
    QTest::newRow("SIGHUP under nohup") << int(SIGHUP) << true << false;
    QTest::newRow("SIGTERM during a write in place") << int(SIGTERM) << false << true;
}

void TestTextFileWriter::signalsRemoveOpenTemporaries()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, ignored);
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QByteArray folderName = QFile::encodeName(dir.path());
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // A program starts with the default actions (the test's own handlers
        // are inherited here).
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            std::signal(number, SIG_DFL);
        if (ignored)
            std::signal(signalNumber, SIG_IGN);
        TemporaryFiles::removeOnSignals();
        const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        TemporaryFile temporary(folder, "out.h");
        if (folder < 0 || !temporary.create(0666) || ::write(temporary.fd(), "#define", 7) != 7)
            ::_exit(3);
        if (inPlace) {
            const TemporaryFiles::SignalsDeferred deferred;
            ::raise(signalNumber);
            // Still running: the write in place ends.
            const int whole = ::openat(folder, "out.h", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (whole < 0 || ::write(whole, "#define A 1\r\n", 13) != 13)
                ::_exit(4);
        } else {
            ::raise(signalNumber);
        }
        // Still running: the temporary stays for the test to see.
        temporary.keep();
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    if (ignored) {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(entries(dir.path()).size(), 1);
    } else {
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), signalNumber);
        QCOMPARE(entries(dir.path()), inPlace ? QStringList{QStringLiteral("out.h")} : QStringList());
        if (inPlace)
            QCOMPARE(readAll(dir.filePath(QStringLiteral("out.h"))), QByteArray("#define A 1\r\n"));
    }
}

// A write in place that cannot go to its end (here the file size limit)
// leaves the file with its old content, never half of each.
void TestTextFileWriter::inPlaceWriteCutShortKeepsTheOldContent_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("limit"); // bytes a file may reach; 0: none
    QTest::addColumn<bool>("written");
    QTest::newRow("longer") << 1000 << 3000 << 0 << true;
    QTest::newRow("shorter") << 3000 << 1000 << 0 << true;
    QTest::newRow("longer than the limit") << 1000 << 3000 << 2048 << false;
    QTest::newRow("the old length at the limit") << 2048 << 3000 << 2048 << false;
}

void TestTextFileWriter::inPlaceWriteCutShortKeepsTheOldContent()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(int, limit);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("cfg.h"));
    const QByteArray old(oldSize, 'o');
    const QByteArray bytes(newSize, 'n');
    QVERIFY(writeFile(name, old));
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    rlimit before {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (limit > 0) {
        rlimit cut = before;
        cut.rlim_cur = rlim_t(limit);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &cut) == 0);
    }
    int error = 0;
    const InPlaceWrite::Outcome outcome = InPlaceWrite::rewrite(fd, bytes, old, &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ::close(fd);
    if (written) {
        QCOMPARE(int(outcome), int(InPlaceWrite::Outcome::Written));
        QCOMPARE(readAll(name), bytes);
    } else {
        QCOMPARE(int(outcome), int(InPlaceWrite::Outcome::Restored));
        QCOMPARE(error, EFBIG);
        QCOMPARE(readAll(name), old);
    }
}

// A relative name is the working folder's: with that folder removed the
// write fails and says so, and nothing is written anywhere.
void TestTextFileWriter::relativeNamesNeedTheWorkingFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    struct BackHome {
        QString path = QDir::currentPath();
        ~BackHome() { QDir::setCurrent(path); }
    } home;
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("gone"))));
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("gone")));

    TextFileWriter writer(QStringLiteral("cfg.h"), WrittenKind::Header);
    writer.setText(QStringLiteral("#define A 1\n"));
    QVERIFY(!writer.write());
    QVERIFY(writer.wholeMessage());
    QCOMPARE(writer.errorString(), QStringLiteral("The working folder no longer exists; cfg.h is not written."));
    QVERIFY(QDir::setCurrent(home.path));
    QCOMPARE(entries(dir.path()), QStringList());
    QVERIFY(!QFile::exists(QStringLiteral("cfg.h")));
}

QTEST_GUILESS_MAIN(TestTextFileWriter)
#include "tst_textfilewriter.moc"
