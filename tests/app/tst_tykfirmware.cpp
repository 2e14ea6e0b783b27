// The adapter's firmware version asked through a main window over the fake HID
// table, compared with the panel's range, and the update through the updater
// program (a script of our own standing in for it).
#include "fakehid.h"
#include "panelfixture.h"
#include "programversion.h"
#include "timerlabel.h"
#include "tyklink.h"
#include "tyktransport.h"
#include "windowtykadapter.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Each int becomes one byte through char(v), in the order given.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Major, minor and patch sit at bytes 2 to 4 of a six-byte reply. A reply of 0,0,2,1,7,0 is shown
// as 2.1.7.
QByteArray versionReply(int major, int minor, int patch)
{
    return bytes({0x00, 0x00, major, minor, patch, 0x00});
}

// A window whose Tyk link runs over the fake HID table with one adapter.
struct FirmwareFixture : PanelFixture {
    // One adapter is attached to the fake HID table, and the window's link is replaced by a
    // TykLink over an HidTransport on the fake API. The 50 reply timeout keeps the silent-adapter
    // cases short. Console and errors are cleared last, so output from the setup counts in no
    // check.
    FirmwareFixture()
    {
        FakeHid::reset();
        FakeHid::instance().attach(0, L"A1");
        auto transport = std::make_unique<HidTransport>(FakeHid::api(), [](const QStringList &) { return 0; });
        window->tykAdapter().replaceLink(new TykLink(std::move(transport)));
        window->tykAdapter().currentLink()->setReplyTimeout(50);
        clearConsole();
        clearErrors();
    }

    // The range goes into the panel header. A range of 0.0.0 to 0.0.0 is treated as no range, as
    // the quiet-mode test shows.
    void setRange(const QString &min, const QString &max) { window->panel()->editHeader().setFWVersionRange(min, max); }

    // The prompts since the last clear, as one text.
    QString prompts() const { return errors().join(QLatin1Char('\n')); }
    // The whole console log since the last clear (the version texts hold line feeds).
    QString console() const
    {
        // The log is flushed first so text still buffered in the open log file is on disk before
        // it is read.
        ErrorReporter::instance().logFile().flush();
        QFile log(ErrorReporter::instance().logFileName());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

// These are the verdict texts. tooLow and tooHigh are only prefixes: rangeCheck also expects the
// header's range text and "). " after them.
const QString tooLow = QStringLiteral("Version is too low for the currently loaded XML (needs ");
const QString tooHigh = QStringLiteral("Version is too high for the currently loaded XML (needs ");
const QString valid = QStringLiteral("Version is valid for the currently loaded XML.");
const QString noVersion = QStringLiteral("Currently loaded XML has no version to compare with.");
const QString notRetrieved = QStringLiteral("Could not retrieve firmware version.");

} // namespace

class TstTykFirmware : public QObject
{
    Q_OBJECT

private slots:
    void versionCompareGoesPartByPart_data();
    void versionCompareGoesPartByPart();
    void queryShowsVersionAndRequest();
    void rangeCheck_data();
    void rangeCheck();
    void quietModeIsSilentOnlyWhenValid();
    void noReplyIsAFailure();
    void failedRequestReconnectsOnce();
    void comPortPanelSendsNothing();
    void missingUpdater();
    void updaterRunsWithItsArguments_data();
    void updaterRunsWithItsArguments();
    void updateStartsThePanelsTimersAfresh();
};

// Every row is a case where comparing text or weighted sums could differ from comparing part by
// part. For example, 1.10.0 is below 2.0.0, and 1.300.0 beats 1.299.65535, where 65535 is the
// largest quint16.
void TstTykFirmware::versionCompareGoesPartByPart_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("equal") << "1.2.3" << "1.2.3" << 0;
    QTest::newRow("two-digit minor below next major") << "1.10.0" << "2.0.0" << -1;
    QTest::newRow("two-digit patch below next minor") << "1.0.10" << "1.1.0" << -1;
    QTest::newRow("major wins over minor") << "2.0.0" << "1.99.99" << 1;
    QTest::newRow("patch decides") << "3.4.6" << "3.4.5" << 1;
    QTest::newRow("16-bit parts") << "1.300.0" << "1.299.65535" << 1;
}

// Each version text is split at dots into three quint16 parts, so every row needs at least three
// parts. Both argument orders are checked, so swapping the arguments must negate the result.
void TstTykFirmware::versionCompareGoesPartByPart()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    quint16 left[3];
    quint16 right[3];
    const QStringList aParts = a.split(QLatin1Char('.'));
    const QStringList bParts = b.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        left[i] = quint16(aParts.at(i).toUInt());
        right[i] = quint16(bParts.at(i).toUInt());
    }
    QCOMPARE(versionCompare(left, right), result);
    QCOMPARE(versionCompare(right, left), -result);
}

// Exactly one reply is queued, so the query must get its answer from a single request.
void TstTykFirmware::queryShowsVersionAndRequest()
{
    FirmwareFixture f;
    FakeHid::instance().replies << bytes({0x00, 0x00, 0x02, 0x01, 0x07, 0x00});
    f.window->tykAdapter().queryFirmwareVersion(false);
    // The query writes exactly one report, with these three bytes.
    QCOMPARE(FakeHid::instance().written, QList<QByteArray>{bytes({0x00, 0x01, 0x10})});
    const QString shown = f.prompts();
    QVERIFY2(shown.contains(QStringLiteral("Tyk Firmware Version 2.1.7")), qPrintable(shown));
    // A panel without a range has nothing to compare with.
    QVERIFY2(shown.contains(noVersion), qPrintable(shown));
}

// Both ends of the range count as valid, as the first two rows show with 2.0.0 and 1.0.0 against
// 1.0.0 to 2.0.0.
void TstTykFirmware::rangeCheck_data()
{
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("equal to the maximum") << "1.0.0" << "2.0.0" << versionReply(2, 0, 0) << valid;
    QTest::newRow("equal to the minimum") << "1.0.0" << "2.0.0" << versionReply(1, 0, 0) << valid;
    QTest::newRow("below the minimum") << "1.0.0" << "2.0.0" << versionReply(0, 9, 9) << tooLow;
    QTest::newRow("above the maximum") << "1.0.0" << "2.0.0" << versionReply(2, 0, 1) << tooHigh;
    // Weighted sums would take 1.10.1 for 2.0.1 and let it pass.
    QTest::newRow("two-digit minor below the minimum") << "2.0.0" << "3.0.0" << versionReply(1, 10, 1) << tooLow;
    // 1.10.0 against a maximum of 1.9.0 is too high because minor 10 exceeds 9, even though the
    // text "1.10.0" sorts before "1.9.0".
    QTest::newRow("two-digit minor above the maximum") << "1.0.0" << "1.9.0" << versionReply(1, 10, 0) << tooHigh;
}

// Each row gets a new fixture, so only that row's reply is queued. Failure verdicts must also
// carry the header's range text followed by ").".
void TstTykFirmware::rangeCheck()
{
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QByteArray, reply);
    QFETCH(QString, verdict);
    FirmwareFixture f;
    f.setRange(min, max);
    FakeHid::instance().replies << reply;
    f.window->tykAdapter().queryFirmwareVersion(false);
    const QString shown = f.prompts();
    QVERIFY2(shown.contains(verdict), qPrintable(shown));
    if (verdict != valid)
        QVERIFY2(shown.contains(f.window->panel()->header().fwVersionRangeText() + QStringLiteral(").")), qPrintable(shown));
}

// With quiet set, 1.5.0 inside 1.0.0 to 2.0.0 leaves neither a prompt nor a version line in the
// console. 3.0.0 also raises no prompt, but the version and the tooHigh verdict are written to the
// console.
void TstTykFirmware::quietModeIsSilentOnlyWhenValid()
{
    FirmwareFixture f;
    f.setRange(QStringLiteral("1.0.0"), QStringLiteral("2.0.0"));
    FakeHid::instance().replies << versionReply(1, 5, 0);
    f.window->tykAdapter().queryFirmwareVersion(true);
    QVERIFY(f.prompts().isEmpty());
    QVERIFY2(!f.console().contains(QStringLiteral("Tyk Firmware Version")), qPrintable(f.console()));

    FakeHid::instance().replies << versionReply(3, 0, 0);
    f.window->tykAdapter().queryFirmwareVersion(true);
    QVERIFY(f.prompts().isEmpty());
    QVERIFY2(f.console().contains(QStringLiteral("Tyk Firmware Version 3.0.0")), qPrintable(f.console()));
    QVERIFY2(f.console().contains(tooHigh), qPrintable(f.console()));

    // Without a range the quiet query still says so.
    f.setRange(QStringLiteral("0.0.0"), QStringLiteral("0.0.0"));
    // The console is cleared so only the third query's output is searched.
    f.clearConsole();
    FakeHid::instance().replies << versionReply(1, 0, 0);
    f.window->tykAdapter().queryFirmwareVersion(true);
    QVERIFY2(f.console().contains(noVersion), qPrintable(f.console()));
}

void TstTykFirmware::noReplyIsAFailure()
{
    // A HID reply is always a whole report; an adapter that stays silent is
    // the failure seen there.
    FirmwareFixture f;
    // No reply is queued, so the adapter stays silent past the 50 timeout. In quiet mode the
    // failure goes to the console as orange HTML, not as a prompt.
    f.window->tykAdapter().queryFirmwareVersion(true);
    QVERIFY(f.prompts().isEmpty());
    QVERIFY2(f.console().contains(QStringLiteral("<font color=\"orange\">Could not retrieve firmware version.</font><br>")),
             qPrintable(f.console()));
    QVERIFY(!f.console().contains(QStringLiteral("Tyk Firmware Version")));
}

// failNextWrite makes the first write fail. The check on written shows that only the successful
// retry's report is recorded, and the queued 4.3.2 is still shown.
void TstTykFirmware::failedRequestReconnectsOnce()
{
    FirmwareFixture f;
    FakeHid &fake = FakeHid::instance();
    // The first write fails; the reconnect and the second try succeed.
    fake.failNextWrite = true;
    fake.replies << versionReply(4, 3, 2);
    f.window->tykAdapter().queryFirmwareVersion(false);
    QCOMPARE(fake.written, QList<QByteArray>{bytes({0x00, 0x01, 0x10})});
    QVERIFY2(f.prompts().contains(QStringLiteral("Tyk Firmware Version 4.3.2")), qPrintable(f.prompts()));

    // No answer at all after the retry: a failure, not a version.
    f.clearErrors();
    // Nothing is queued now, so even after the retry there is no answer and the notRetrieved text
    // is prompted.
    fake.written.clear();
    f.window->tykAdapter().queryFirmwareVersion(false);
    QVERIFY2(f.prompts().contains(notRetrieved), qPrintable(f.prompts()));
}

void TstTykFirmware::comPortPanelSendsNothing()
{
    FirmwareFixture f;
    // With a port name in the header, the query writes nothing to the HID table and only logs that
    // the panel doesn't use the adapter.
    f.window->panel()->editHeader().ioPortName = QStringLiteral("ttyUSB0");
    f.window->tykAdapter().queryFirmwareVersion(false);
    QVERIFY(FakeHid::instance().written.isEmpty());
    QVERIFY2(f.console().contains(QStringLiteral("Currently loaded XML doesn't use an Tyk.")), qPrintable(f.console()));
}

// The prompt answers "yes" to the connected question, but firmwarePath holds no Tyk-Updater.exe.
// So no file dialog is asked for and the link stays connected.
void TstTykFirmware::missingUpdater()
{
    FirmwareFixture f;
    f.env->installPrompt({QStringLiteral("yes")});
    f.clearErrors();
    f.window->tykAdapter().updateFirmware();
    const QString shown = f.prompts();
    QVERIFY2(shown.contains(QStringLiteral("Tyk is currently connected.")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Tyk-Updater.exe not found.")), qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("Open Firmware File")));
    // Nothing was taken down.
    QVERIFY(f.window->tykAdapter().currentLink()->isConnected());
}

// The script's exit code picks the verdict: 0 gives the success text and 3 gives "Update failed.".
void TstTykFirmware::updaterRunsWithItsArguments_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("succeeds") << 0 << "Update successfully finished\n(even if progress bar hasn't reached 100%).";
    QTest::newRow("reports an error") << 3 << "Update failed.";
}

// The updater written here is a shell script that prints each argument on its own line into
// argsFile and exits with the row's code. The prompt answers are "yes" and then a firmware path
// containing a blank, to show the path reaches the updater as one argument.
void TstTykFirmware::updaterRunsWithItsArguments()
{
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    FirmwareFixture f;
    const QString folder = WindowTykAdapter::firmwarePath();
    // mkpath also returns true when the folder already exists, so rows can share it.
    QVERIFY(QDir().mkpath(folder));
    const QString argsFile = f.env->path(QStringLiteral("updater-args.txt"));
    {
        // The inner scope closes the QFile when it ends, so the script is fully written before the
        // update runs it.
        QFile updater(folder + QStringLiteral("/Tyk-Updater.exe"));
        QVERIFY(updater.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // argsFile is single-quoted inside the script so a path with blanks still works as the
        // redirect target.
        updater.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1'\nexit %2\n")
                          .arg(argsFile)
                          .arg(exitCode)
                          .toUtf8());
        updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner);
    }
    const QString firmware = f.env->path(QStringLiteral("fw file.hex"));
    f.env->installPrompt({QStringLiteral("yes"), firmware});
    f.clearErrors();
    f.window->tykAdapter().updateFirmware();

    const QString shown = f.prompts();
    QVERIFY2(shown.contains(QStringLiteral("Open Firmware File")), qPrintable(shown));
    QVERIFY2(shown.contains(verdict), qPrintable(shown));
    QFile args(argsFile);
    QVERIFY(args.open(QIODevice::ReadOnly));
    // One argument each, the file name with its blank kept whole.
    QCOMPARE(QString::fromUtf8(args.readAll()), QStringLiteral("-FW=%1\n-NOZIP\n").arg(firmware));
    // The link is back after the update.
    QVERIFY(f.window->tykAdapter().currentLink()->isConnected());
}

// The panel's timers stop for the update and start afresh after it: the
// count from 0 at the default interval, running only as their run flag says
// (a timer started by hand stays stopped).
void TstTykFirmware::updateStartsThePanelsTimersAfresh()
{
    FirmwareFixture f;
    // RUNS has its run flag set and STILL does not, and both have an interval of 60000.
    QVERIFY(f.load(QStringLiteral("<verticalcontainer>"
                                  "<timer define=\"RUNS\" interval=\"60000\" run=\"1\"/>"
                                  "<timer define=\"STILL\" interval=\"60000\" run=\"0\"/>"
                                  "</verticalcontainer>")));
    auto *runs = f.widget<TimerLabel>(QStringLiteral("RUNS"));
    auto *still = f.widget<TimerLabel>(QStringLiteral("STILL"));
    QVERIFY(runs && still);
    // Changing the state by hand (counter 7, interval 500, STILL running) lets the checks below
    // tell a fresh start from kept state.
    runs->setValue(QStringLiteral("7"), KeywordValue);
    runs->setInterval(500);
    still->setRunning(true);
    QVERIFY(runs->isRunning() && still->isRunning());

    const QString folder = WindowTykAdapter::firmwarePath();
    QVERIFY(QDir().mkpath(folder));
    {
        QFile updater(folder + QStringLiteral("/Tyk-Updater.exe"));
        QVERIFY(updater.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This script only exits 0, so the update reports success.
        updater.write("#!/bin/sh\nexit 0\n");
        updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner);
    }
    f.env->installPrompt({QStringLiteral("yes"), f.env->path(QStringLiteral("fw.hex"))});
    f.clearErrors();
    f.window->tykAdapter().updateFirmware();
    QVERIFY2(f.prompts().contains(QStringLiteral("Update successfully finished")), qPrintable(f.prompts()));

    // Traced: the counter went from 7 to 0, the interval from 500 back to 60000, RUNS runs again
    // by its flag, and STILL is stopped even though it was started by hand.
    QCOMPARE(runs->counter(), 0);
    QCOMPARE(runs->interval(), 60000);
    QVERIFY(runs->isRunning());
    QVERIFY(!still->isRunning());
}

QTEST_MAIN(TstTykFirmware)
#include "tst_tykfirmware.moc"
