// The target commands with the script engine's host over a panel of our own:
// DOWNLOAD against the J-Link simulator, WRITEBSL and READBSL with the Intel
// HEX reader on objcopy's output of our own ELF file.
#include "elfhexfixture.h"
#include "hexrecords.h"
#include "jlink.h"
#include "jlinksim.h"
#include "scriptshellfixture.h"

#include <QtTest>

using namespace HexRecords;

// init points the J-Link loader at the simulator library and a log file in m_dir, then loads it
// and resets it. cleanup destroys the fixture, unloads the library and unsets the variables, so
// each case starts from a fresh load.
class TstScriptCommandsTarget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void downloadFlashesAcceptedImages_data();
    void downloadFlashesAcceptedImages();
    void failedDownloadStopsTheRun_data();
    void failedDownloadStopsTheRun();
    void writeBslReadsObjcopyOutput();
    void writeBslReportsBadLines();

private:
    QStringList simulatorLog() const;
    std::unique_ptr<ScriptShellFixture> f;
    QTemporaryDir m_dir;
};

void TstScriptCommandsTarget::init()
{
    QVERIFY(m_dir.isValid());
    JLink::unloadJLinkDll();
    // The environment variables are set before loadJLinkDll, so the load picks up the simulator
    // path and the log path.
    qputenv("QUILLMATE_JLINK_LIBRARY", JLINKSIM_PATH);
    qputenv("JLINKSIM_LOG", m_dir.filePath(QStringLiteral("jlink.log")).toLocal8Bit());
    qunsetenv("JLINKSIM_FAIL");
    // The simulator stays loaded between cases: its state and log start anew.
    QVERIFY(!JLink::loadJLinkDll(false));
    // jlinksim_reset can only be resolved while the library is loaded, so it comes right after the
    // load.
    auto reset = reinterpret_cast<JLinkSimReset>(JLink::resolveJLinkFunction("jlinksim_reset"));
    QVERIFY(reset);
    reset();
    f = std::make_unique<ScriptShellFixture>();
    QVERIFY(f->load(QLatin1String(panelBody)));
    f->clearConsole();
    f->clearErrors();
}

void TstScriptCommandsTarget::cleanup()
{
    f.reset();
    JLink::unloadJLinkDll();
    qunsetenv("JLINKSIM_LOG");
    qunsetenv("JLINKSIM_FAIL");
    qunsetenv("QUILLMATE_JLINK_LIBRARY");
}

// Returns one entry per non-empty log line, keeping only the text before the first '(' (the called
// function's name). If there is no log file, the result is empty.
QStringList TstScriptCommandsTarget::simulatorLog() const
{
    QFile log(m_dir.filePath(QStringLiteral("jlink.log")));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList names;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names << line.section(QLatin1Char('('), 0, 0);
    return names;
}

// Decides whether DOWNLOAD flashes a file from its name alone. The ending is matched regardless of
// case, non-ASCII names are accepted, and .elf and .s28 are passed over.
void TstScriptCommandsTarget::downloadFlashesAcceptedImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("flashed");
    QTest::newRow("upper-case ending") << "fw.HEX" << true;
    QTest::newRow("name with non-ASCII letters") << "früh.hex" << true;
    QTest::newRow("ELF file is passed over") << "fw.elf" << false;
    QTest::newRow("s28 is no image ending") << "fw.s28" << false;
}

void TstScriptCommandsTarget::downloadFlashesAcceptedImages()
{
    QFETCH(QString, name);
    QFETCH(bool, flashed);
    const QByteArray image = QByteArray::fromHex("0102030405060708090a");
    // Record type 4 sets the upper 16 address bits to 0x0800, so the data record at 0x0100 lands
    // at 0x08000100, the address peeked below. Type 1 ends the file.
    const QString path = writeFile(m_dir.filePath(name), record(4, 0, QByteArray::fromHex("0800"))
                                                             + record(0, 0x0100, image) + record(1, 0, {}));
    QVERIFY(!path.isEmpty());
    // executeLine returns true even when the file is passed over and nothing is flashed.
    QVERIFY(f->executeLine(QStringLiteral("DOWNLOAD(%1)").arg(path), 1));
    const QStringList calls = simulatorLog();
    if (!flashed) {
        QVERIFY(!calls.contains(QStringLiteral("JLINK_DownloadFile")));
        return;
    }
    // Only the calls from the first JLINKARM_Reset on are compared. Earlier calls, such as opening
    // and connecting, are not pinned.
    const QStringList tail = calls.mid(calls.indexOf(QStringLiteral("JLINKARM_Reset")));
    QCOMPARE(tail, (QStringList{"JLINKARM_Reset", "JLINKARM_BeginDownload", "JLINK_DownloadFile",
                                "JLINKARM_EndDownload", "JLINKARM_Reset", "JLINKARM_Go", "JLINKARM_Close"}));
    auto peek = reinterpret_cast<JLinkSimPeek>(JLink::resolveJLinkFunction("jlinksim_peek"));
    QVERIFY(peek);
    char flash[10] = {};
    // Reads back the 10 bytes at 0x08000100 from the simulator's flash to prove that the image
    // arrived at its traced address.
    QCOMPARE(peek(0x08000100, 10, flash), 0);
    QCOMPARE(QByteArray(flash, 10), image);
}

void TstScriptCommandsTarget::failedDownloadStopsTheRun_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QByteArray>("failing");
    QTest::addColumn<QString>("message");
    QTest::newRow("no library") << QByteArray("/nonexistent/libjlinkarm.so") << QByteArray()
                                << "the target is not connected";
    QTest::newRow("no connection") << QByteArray(JLINKSIM_PATH) << QByteArray("JLINKARM_Connect")
                                   << "the target is not connected";
    QTest::newRow("download refused") << QByteArray(JLINKSIM_PATH) << QByteArray("JLINK_DownloadFile")
                                      << "Download of";
}

void TstScriptCommandsTarget::failedDownloadStopsTheRun()
{
    QFETCH(QByteArray, library);
    QFETCH(QByteArray, failing);
    QFETCH(QString, message);
    // A case either tells the loaded simulator to fail one named function, or unloads it and
    // points the loader at a library path that does not exist. The library is unloaded first
    // because it stays loaded from init.
    if (!failing.isEmpty()) {
        auto fail = reinterpret_cast<JLinkSimFail>(JLink::resolveJLinkFunction("jlinksim_fail"));
        QVERIFY(fail);
        fail(failing.constData());
    } else {
        JLink::unloadJLinkDll();
        qputenv("QUILLMATE_JLINK_LIBRARY", library);
    }
    const QString path = writeFile(m_dir.filePath(QStringLiteral("fw.hex")), record(0, 0, "ab") + record(1, 0, {}));
    // Each kind of failure makes DOWNLOAD return false, which stops the run.
    QVERIFY(!f->executeLine(QStringLiteral("DOWNLOAD(%1)").arg(path), 4));
    QVERIFY2(f->consoleLines().join(QString()).contains(message), qPrintable(f->consoleLines().join('\n')));
    // Even when the download is refused, the connection is still closed: JLINKARM_Close is the
    // last logged call.
    if (failing == "JLINK_DownloadFile")
        QCOMPARE(simulatorLog().last(), QStringLiteral("JLINKARM_Close"));
}

void TstScriptCommandsTarget::writeBslReadsObjcopyOutput()
{
    const QString hex = ElfHexFixture::buildHex(m_dir.path(), QStringLiteral("fw"), {});
    QVERIFY(!hex.isEmpty());
    bool ok = false;
    // Maps each loadable address of the ELF to its byte. The blocks read below are flattened into
    // the same form, so the comparison does not depend on how the reader splits blocks.
    const QMap<quint32, quint8> expected = ElfHexFixture::loadableBytes(m_dir.path(), QStringLiteral("fw.elf"), &ok);
    QVERIFY(ok);
    QVERIFY(f->executeLine(QStringLiteral("SET(HEX_PATH, %1)").arg(hex), 1));
    // READBSL reads the element and nothing more.
    QVERIFY(f->executeLine(QStringLiteral("READBSL(HEX_PATH)"), 2));
    QVERIFY(f->host.scriptIntelHexBlocks().isEmpty());
    QVERIFY(f->executeLine(QStringLiteral("WRITEBSL(HEX_PATH)"), 3));
    QMap<quint32, quint8> image;
    for (const IntelHexBlock &block : qAsConst(f->host.scriptIntelHexBlocks())) {
        for (int i = 0; i < block.data.size(); ++i)
            image.insert(block.startAddress + quint32(i), quint8(block.data.at(i)));
    }
    QVERIFY(image == expected);
    // A second read appends.
    const int blocks = f->host.scriptIntelHexBlocks().size();
    QVERIFY(f->executeLine(QStringLiteral("WRITEBSL(HEX_PATH)"), 4));
    // The second WRITEBSL adds as many blocks again instead of replacing them, doubling the count.
    QCOMPARE(f->host.scriptIntelHexBlocks().size(), 2 * blocks);
    QVERIFY(f->consoleLines().join(QString()).indexOf(QLatin1String("Script Error")) < 0);
}

void TstScriptCommandsTarget::writeBslReportsBadLines()
{
    QByteArray bad = record(0, 0x10, "abcd");
    // Swaps one character near the end of the record between '0' and another digit. The reader
    // then reports a checksum mismatch on the file's second line.
    bad[bad.size() - 3] = bad.at(bad.size() - 3) == '0' ? '1' : '0';
    const QString path = writeFile(m_dir.filePath(QStringLiteral("bad.hex")), record(0, 0, "wxyz") + bad);
    QVERIFY(f->executeLine(QStringLiteral("SET(HEX_PATH, %1)").arg(path), 1));
    // WRITEBSL returns true despite the bad line: the error goes to the console and the run goes
    // on.
    QVERIFY(f->executeLine(QStringLiteral("WRITEBSL(HEX_PATH)"), 9));
    const QString console = f->consoleLines().join(QString());
    QVERIFY2(console.contains(QStringLiteral("bad.hex line 2: checksum mismatch")), qPrintable(console));
    // The block before the bad line stays.
    QCOMPARE(f->host.scriptIntelHexBlocks().size(), 1);
    QCOMPARE(f->host.scriptIntelHexBlocks().first().data, QByteArray("wxyz"));

    // An element that is no edit element gives no path: the open fails.
    f->clearConsole();
    QVERIFY(f->executeLine(QStringLiteral("WRITEBSL(SB)"), 10));
    QVERIFY(f->consoleLines().join(QString()).contains(QLatin1String("Cannot open Intel HEX file")));
    // With an empty argument, executeLine returns false.
    QVERIFY(!f->executeLine(QStringLiteral("WRITEBSL()"), 11));
}

QTEST_MAIN(TstScriptCommandsTarget)
#include "tst_scriptcommands_target.moc"
