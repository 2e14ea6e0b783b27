// The target commands that go through the window's Tyk link, in a main
// window: SENDTASK against the fake HID adapter, SETTYKLOGGING.
#include "fakehid.h"
#include "hexrecords.h"
#include "panelfixture.h"
#include "tyklink.h"
#include "tyktransport.h"
#include "windowscripthost.h"
#include "windowtykadapter.h"

#include <QTextBrowser>
#include <QtTest>

using namespace HexRecords;

class TstWindowTargetCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendTaskNarrowsItsHeader();
    void tykLinkOfTheOtherCommands();

private:
    // Made fresh in init and destroyed in cleanup, so each test starts from a newly loaded panel
    // and window.
    std::unique_ptr<PanelFixture> f;
    // Holds the task.hex and tyk.log files written by the tests.
    QTemporaryDir m_dir;
};

void TstWindowTargetCommands::init()
{
    // A failed temporary folder would make every file path below invalid, so init stops here.
    QVERIFY(m_dir.isValid());
    f = std::make_unique<PanelFixture>();
    QVERIFY(f->load(QLatin1String(panelBody)));
    // Cleared after loading so a test's checks see only the output of its own commands.
    f->clearConsole();
    f->clearErrors();
}

void TstWindowTargetCommands::cleanup()
{
    f.reset();
}

void TstWindowTargetCommands::sendTaskNarrowsItsHeader()
{
    // Resets the fake device's state, including its queued replies and written reports, so an
    // earlier test's traffic cannot leak in.
    FakeHid::reset();
    FakeHid::instance().attach(0, L"A1");
    auto transport = std::make_unique<HidTransport>(FakeHid::api(), [](const QStringList &) { return 0; });
    // The window's adapter now uses a link over the fake HID device, so each report SENDTASK sends
    // lands in FakeHid's written list.
    f->window->tykAdapter().replaceLink(new TykLink(std::move(transport)));
    f->window->tykAdapter().currentLink()->setReplyTimeout(50);
    // Only one reply is queued, so only the first transfer is acknowledged; the second SENDTASK
    // gets none and, with the short timeout, fails quickly.
    FakeHid::instance().replies << QByteArray::fromHex("0055");

    const QString path = writeFile(m_dir.filePath(QStringLiteral("task.hex")),
                                   record(0, 0, QByteArray::fromHex("a1a2a3")) + record(1, 0, {}));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SENDTASK(%1, 300, 2, 1, 70000)").arg(path), 1));
    // One hex data record plus the end record still go out as a single report.
    QCOMPARE(FakeHid::instance().written.size(), 1);
    // 300 keeps its low 8 bits (44), 2 is a set flag, 70000 is no 16-bit number.
    QCOMPARE(FakeHid::instance().written.first().left(14),
             QByteArray::fromHex("000a012c010100000003" "03a1a2a3"));
    // The queued reply acknowledged the transfer, so no failure line was printed.
    QVERIFY(f->consoleLines().join(QString()).indexOf(QLatin1String("not sent")) < 0);

    // A transfer the adapter does not acknowledge is reported; the run goes on.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SENDTASK(%1, 1, 0, 1, 1)").arg(path), 2));
    QVERIFY(f->consoleLines().join(QString()).contains(QLatin1String("not sent")));
}

// SETTYKLOGGING that makes the link gives it the console (log mode bit 0);
// SENDTASK on a panel whose port is no Tyk says so and sends nothing.
void TstWindowTargetCommands::tykLinkOfTheOtherCommands()
{
    // A freshly loaded panel has no link until a command creates one.
    QVERIFY(!f->window->tykAdapter().currentLink());
    const QString log = m_dir.filePath(QStringLiteral("tyk.log"));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SETTYKLOGGING(1, 0, %1)").arg(log), 1));
    QVERIFY(f->window->tykAdapter().currentLink());
    // Cleared so the check below sees only what this one transfer logged.
    f->window->findChild<QTextBrowser *>(QStringLiteral("console"))->clear();
    f->window->tykAdapter().currentLink()->transfer(QByteArray::fromHex("0110"));
    const QString shown = f->window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText();
    QVERIFY2(shown.contains(QLatin1String("--> 0x01 0x10")), qPrintable(shown));

    // Reloads with a COM1 port, so the panel no longer uses a Tyk.
    QVERIFY(f->load(QString::fromLatin1(panelBody), QStringLiteral("<ioconfig port=\"COM1\"/>")));
    FakeHid::reset();
    FakeHid::instance().attach(0, L"A1");
    // A working HID link is installed anyway, so a wrongly sent task would show up in written.
    f->window->tykAdapter().replaceLink(new TykLink(
        std::make_unique<HidTransport>(FakeHid::api(), [](const QStringList &) { return 0; })));
    const QString path = writeFile(m_dir.filePath(QStringLiteral("task.hex")),
                                   record(0, 0, QByteArray::fromHex("a1a2a3")) + record(1, 0, {}));
    f->clearConsole();
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SENDTASK(%1, 1, 0, 1, 1)").arg(path), 2));
    const QString console = f->consoleLines().join(QString());
    QVERIFY2(console.contains(QLatin1String("Currently loaded XML doesn't use an Tyk.")), qPrintable(console));
    QVERIFY2(!console.contains(QLatin1String("not sent")), qPrintable(console));
    QVERIFY(FakeHid::instance().written.isEmpty());
    QString error;
    // The script host refuses it directly too, not only through the script line.
    QVERIFY(!f->window->scriptHost().scriptSendTask(path, 1, false, 1, 1, &error));
}

QTEST_MAIN(TstWindowTargetCommands)
#include "tst_windowtargetcommands.moc"
