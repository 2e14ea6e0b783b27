// Symscan's outcome codes and names, and the log object's mask filter.

#include "clog.h"

#include <QtTest>

using namespace Symscan;

namespace {

// Each line the log passes to recordLine, as its mask and text, in the order printed; cleanup
// empties it after every test function.
QList<QPair<unsigned long, QByteArray>> printed;
void recordLine(unsigned long mask, const char *text)
{
    printed << qMakePair(mask, QByteArray(text));
}

} // namespace

class tst_SymscanLog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void everyCodeHasItsName_data();
    void everyCodeHasItsName();
    void otherNumbersAreUnknown();
    void maskFiltersEntries();
    void noCallbackNoCall();
    void oneLibraryInstance();
};

// Runs after each test function. m_ulLogMask is static, so a mask one test narrows would otherwise
// filter the entries of every later test.
void tst_SymscanLog::cleanup()
{
    CLog::m_ulLogMask = 0xFFFFFFFFul;
    printed.clear();
}

void tst_SymscanLog::everyCodeHasItsName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("name");
    // The index into this array is the code, so the rows run from code 0 to code 43, one per name.
    const char *const names[] = {
        "Success", "NoDwarfInfo", "NotStatic", "NotFound", "SelectIPError", "SelectByUSBSNError",
        "OpenExError", "ExecCommandError", "ConnectError", "DownloadFileError", "UnknownFileformat",
        "CantOpenBinaryFile", "CantOpenReadElfTxt", "NoElfFile", "NoSvdFile", "NotImplemented",
        "GeneralError", "SerialPortCouldntOpen", "SerialPortCouldntOpen", "SerialPortCouldntSetupComm",
        "CouldntGetCommState", "CouldntSetCommState", "CouldntSetTimeout", "SerialPortCouldntWrite",
        "SerialPortWriteMismatch", "SerialPortWriteBadLen", "SerialPortClosed", "SerialPortCouldntRead",
        "WSAStartupFailed", "GetAddrInfoFailed", "CreateSocketFailed", "SocketConnectFailed",
        "SocketSendFailed", "SocketReceiveFailed", "SocketShutdownFailed", "USBOpenFailed",
        "USBWriteFailed", "USBReadFailed", "PCANInitFailed", "PCANWriteFailed", "PCANReadFailed",
        "SvdDeviceTooLarge", "NoStorage", "SplitDwarfInfo",
    };
    for (int code = 0; code < int(std::size(names)); ++code)
        QTest::addRow("%d", code) << code << QByteArray(names[code]);
}

void tst_SymscanLog::everyCodeHasItsName()
{
    QFETCH(int, code);
    QFETCH(QByteArray, name);
    QCOMPARE(QByteArray(CLog::ErrorCodeToString(code)), name);
}

void tst_SymscanLog::otherNumbersAreUnknown()
{
    // One past the last code, -1 and 0xFFFFFFFF all fall outside the name table and must give the
    // fallback text. GeneralError checks that a code inside the table still gets its own name.
    QCOMPARE(QByteArray(CLog::ErrorCodeToString(CLog::SplitDwarfInfo + 1)), QByteArray("Unknown Error"));
    QCOMPARE(QByteArray(CLog::ErrorCodeToString(-1)), QByteArray("Unknown Error"));
    QCOMPARE(QByteArray(CLog::ErrorCodeToString(0xFFFFFFFFu)), QByteArray("Unknown Error"));
    QCOMPARE(QByteArray(CLog::ErrorCodeToString(CLog::GeneralError)), QByteArray("GeneralError"));
}

void tst_SymscanLog::maskFiltersEntries()
{
    CLog log;
    log.SetPrintCallback(recordLine);
    // With mask 0x2, 0x1 & 0x2 is zero, so the first entry is dropped. 0x3 and 0x2 both have bit
    // 0x2 set, so they print.
    CLog::m_ulLogMask = 0x2;
    log.AddEntry(0x1, "x");
    QVERIFY(printed.isEmpty());
    log.AddEntry(0x3, "x");
    // An outcome code passed instead of text is printed as its name.
    log.AddEntry(0x2, CLog::NotFound);
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed.at(0), qMakePair(0x3ul, QByteArray("x")));
    QCOMPARE(printed.at(1), qMakePair(0x2ul, QByteArray("NotFound")));
}

void tst_SymscanLog::noCallbackNoCall()
{
    CLog log;
    // With no callback set yet, AddEntry prints nothing and the test goes on.
    log.AddEntry(0x1, "nowhere");
    log.SetPrintCallback(recordLine);
    CLog copy;
    copy = log; // copies the callback
    copy.AddEntry(0x1, "copied");
    // Clearing the original's callback leaves the copy's in place, so only "copied" reaches
    // printed.
    log.SetPrintCallback(nullptr);
    log.AddEntry(0x1, "nowhere");
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed.at(0).second, QByteArray("copied"));
    QCOMPARE(CLog::m_usNrOfBytesPerLine, (unsigned short)16);
}

void tst_SymscanLog::oneLibraryInstance()
{
    // GetLogInstance must return a non-null pointer, and the same one on every call.
    QVERIFY(GetLogInstance());
    QCOMPARE(GetLogInstance(), GetLogInstance());
}

// Runs the slots without an application object, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(tst_SymscanLog)
#include "tst_symscanlog.moc"
