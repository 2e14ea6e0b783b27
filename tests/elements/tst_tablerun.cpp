// Running a register table's rows over the Tyk link, against a
// pseudo-terminal peer that plays the adapter on a COM port.
#include "contrast.h"
#include "dataclass.h"
#include "errorreporter.h"
#include "quillpanel.h"
#include "programversion.h"
#include "ptypeer.h"
#include "table.h"
#include "testenvironment.h"
#include "testshell.h"
#include "tyklink.h"

#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QtTest>

#include <memory>

// A window stand-in whose Tyk link is a COM port: the peer's pseudo-terminal.
class LinkShell : public TestShell
{
public:
    // The slave name of this test's pseudo-terminal, set in init; while it is empty, no link is
    // created.
    QString port;
    std::unique_ptr<TykLink> link;
    int linksMade = 0;

    // A link is made only when the caller asks for one, none exists yet and a port is known; later
    // calls return the same link. linksMade lets the tests check that a run makes one link, or
    // none. The short reply timeout keeps the silent-peer test quick.
    TykLink *tykLinkForTables(bool create) override
    {
        if (!link && create && !port.isEmpty()) {
            link = std::make_unique<TykLink>(port, QString());
            link->setReplyTimeout(150);
            ++linksMade;
        }
        return link.get();
    }
};

// init gives each test a new peer, panel and variables, and cleanup tears them down again.
class TestTableRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsRunWithAnswersAndTargets();
    void sendListItems_data();
    void sendListItems();
    void peerThatNeverAnswersStopsTheRun();
    void runsThatSendNothing_data();
    void runsThatSendNothing();
    void invalidTargetStopsTheRun();
    void stopRequestEndsTheRun();

private:
    std::unique_ptr<Table> makeTable(const QString &sendFormat, const QString &recFormat);
    QString consoleText() const;

    TestEnvironment m_env;
    LinkShell m_shell;
    std::unique_ptr<Panel> m_panel;
    std::unique_ptr<PtyPeer> m_peer;
    // The pointers are not owned here; index 0 to 3 follows the names registered in init:
    // $ADDRESS$, $VALUE$, $FUNC$, RESULT.
    QList<DataClass *> m_variables;
};

void TestTableRun::initTestCase()
{
    readProgramVersion();
}

void TestTableRun::init()
{
    m_env.installPrompt({});
    ErrorReporter::instance().setSinks(false, true, false);
    // Console messages arrive as HTML and are collected in the shell; consoleText turns them into
    // plain text.
    ErrorReporter::instance().setConsoleSink([this](const QString &html) { m_shell.console << html; });
    m_shell.reset();
    // The link and the count from the previous test are dropped, so linksMade counts only this
    // test's links.
    m_shell.link.reset();
    m_shell.linksMade = 0;
    m_peer = std::make_unique<PtyPeer>();
    QVERIFY(m_peer->isValid());
    m_shell.port = m_peer->slaveName();
    m_panel = std::make_unique<Panel>(&m_shell);
    // These are the names that the send and receive formats refer to; the panel's registry owns
    // the objects.
    for (const char *name : {"$ADDRESS$", "$VALUE$", "$FUNC$", "RESULT"}) {
        auto *variable = new DataClass(QLatin1String(name));
        m_variables << variable;
        m_panel->registries().setDataClass(QLatin1String(name), variable);
    }
}

void TestTableRun::cleanup()
{
    // The peer goes first, then the link on its port, then the panel that owns the variables; the
    // pointers in m_variables are cleared only after that, once they no longer point anywhere.
    m_peer.reset();
    m_shell.link.reset();
    // The variables were the panel's and went with it.
    m_panel.reset();
    m_variables.clear();
    // The sink captures this, so it is removed before the next test installs a new one.
    ErrorReporter::instance().setConsoleSink(nullptr);
}

std::unique_ptr<Table> TestTableRun::makeTable(const QString &sendFormat, const QString &recFormat)
{
    auto table = std::make_unique<Table>(QStringLiteral("SEQ"));
    table->setHost(m_panel.get());
    table->setColumn(0, TableColumnRegName, "Register", {}, {}, 120, {}, {});
    table->setColumn(1, TableColumnAddress, "Address", {}, {}, 60, {}, {});
    table->setColumn(2, TableColumnFunc, "Func", {}, {}, 40, {}, {});
    table->setColumn(3, TableColumnValue, "Value", {}, {}, 60, {}, {});
    table->setColumn(4, TableColumnDelay, "Delay", {}, {}, 40, {}, {});
    table->setColumn(5, TableColumnAnswer, "Answer", {}, {}, 80, {}, {});
    table->setColumn(6, TableColumnComment, "Comment", {}, {}, 100, {}, {});
    table->buildModel(7, 3);
    table->setSendFormat(sendFormat);
    table->setRecFormat(recFormat);
    return table;
}

QString TestTableRun::consoleText() const
{
    QTextDocument document;
    document.setHtml(m_shell.console.join(QString()));
    return document.toPlainText();
}

void TestTableRun::rowsRunWithAnswersAndTargets()
{
    // Row 0 sends 57, its func as 1 byte (01), its address as 4 bytes high byte first (00000020),
    // and its value as 2 bytes low byte first (3412): 8 bytes. The reply AA 0102 is shown as "AA
    // 0102 ", and the 2-byte part goes into RESULT.
    auto table = makeTable(QStringLiteral("0x57;1:$FUNC$;4:$ADDRESS$;-2:$VALUE$"), QStringLiteral("1:%02X;2:%04X|RESULT"));
    table->loadValue(QStringLiteral("M.R,0x20,1,0x1234,5,;M.S,0x24,0,7,0,;"));
    table->selectLine(0);

    QByteArray received;
    // For each row the peer reads exactly the 8 request bytes, then answers with the 3 bytes that
    // the receive format expects.
    m_peer->play([&received](PtyPeer &peer) {
        received += peer.readExactly(8);
        peer.write(QByteArray::fromHex("AA0102"));
        received += peer.readExactly(8);
        peer.write(QByteArray::fromHex("BB0304"));
    });
    table->setValue(QString(), KeywordSendUsb);
    m_peer->join();

    QCOMPARE(received.toHex(), QByteArray("5701000000203412" "5700000000240700"));
    QCOMPARE(table->cellText(0, 5), QStringLiteral("AA 0102 "));
    QCOMPARE(table->cellText(1, 5), QStringLiteral("BB 0304 "));
    // RESULT keeps the second row's 0x0304, and $ADDRESS$ keeps the last row's 0x24: the variables
    // hold the values of the last row run.
    QCOMPARE(m_variables.at(3)->value(), 0x0304u); // RESULT
    QCOMPARE(m_variables.at(0)->value(), 0x24u);    // $ADDRESS$ of the last row
    QCOMPARE(table->lastRegisterNames(), (QStringList{"M.S", "M.R"}));
    // The cursor returns to row 0, where the run started.
    QCOMPARE(int(table->currentRowIndex()), 0);
    QVERIFY(!table->isRunning());
    QCOMPARE(m_shell.linksMade, 1);
}

void TestTableRun::sendListItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("bytes"); // hexadecimal
    QTest::addColumn<QString>("error"); // what the user is told; empty: nothing
    // With no count, one byte is sent: 0x1234 gives only 34. A positive count sends that many
    // bytes high byte first, and a negative count sends them low byte first.
    QTest::newRow("hex without count") << "0x1234" << "34" << "";
    QTest::newRow("hex, count 2") << "2:0x1234" << "1234" << "";
    QTest::newRow("hex, count -2") << "-2:0x1234" << "3412" << "";
    // A decimal value honours its count as a sendUSB list does.
    QTest::newRow("decimal, count 2") << "2:18" << "0012" << "";
    // 300 is 0x12c, sent as four bytes high byte first: 0000012c.
    QTest::newRow("decimal 300, count 4") << "4:300" << "0000012c" << "";
    QTest::newRow("binary") << "0b101" << "05" << "";
    // The row's value 9 reaches $VALUE$ before the send, so 2:$VALUE$ gives 0009.
    QTest::newRow("variable") << "2:$VALUE$" << "0009" << "";
    // An item that is no value is told and sends nothing; the row still goes.
    QTest::newRow("no value") << "0x01;NOSUCH" << "01" << "Send USB: Cannot convert 'NOSUCH'";
}

void TestTableRun::sendListItems()
{
    QFETCH(QString, item);
    QFETCH(QString, bytes);
    QFETCH(QString, error);
    auto table = makeTable(item, QStringLiteral("%02X"));
    table->loadValue(QStringLiteral("M.R,0x20,1,9,0,;"));
    QByteArray received;
    // Two hex digits per byte: the peer reads exactly as many bytes as the expected string holds.
    const int count = int(bytes.size() / 2);
    m_peer->play([&received, count](PtyPeer &peer) {
        received = peer.readExactly(count);
        // The one-byte reply fits the %02X format, so every case must show the answer "01 ".
        peer.write(QByteArray::fromHex("01"));
    });
    table->setValue(QString(), KeywordSendUsb);
    m_peer->join();
    QCOMPARE(QString::fromLatin1(received.toHex()), bytes);
    QCOMPARE(table->cellText(0, 5), QStringLiteral("01 "));
    if (error.isEmpty())
        QVERIFY2(!consoleText().contains(QLatin1String("Cannot convert")), qPrintable(consoleText()));
    else
        QVERIFY2(consoleText().contains(error), qPrintable(consoleText()));
}

void TestTableRun::peerThatNeverAnswersStopsTheRun()
{
    // The receive format expects two bytes, but the peer reads the request and never answers, so
    // only the reply timeout can end the row.
    auto table = makeTable(QStringLiteral("0x01"), QStringLiteral("%02X;%02X"));
    table->loadValue(QStringLiteral("M.R,0x20,1,9,0,;M.S,0x20,1,9,0,;"));
    m_peer->play([](PtyPeer &peer) { peer.readExactly(1); });
    QElapsedTimer clock;
    clock.start();
    table->setValue(QString(), KeywordSendUsb);
    m_peer->join();
    QVERIFY2(clock.elapsed() < 20000, "the run must not hang");
    QVERIFY(!table->isRunning());
    QVERIFY(consoleText().contains(QStringLiteral("no complete reply to row 0 (M.R)")));
    QCOMPARE(table->cellText(0, 5), QString());
    // The failed row stays marked, its text readable on the mark whatever
    // the palette's text colour.
    const QStandardItem *marked = table->tableModel()->item(0, 0);
    // The failed row keeps a cyan background, and its text colour must meet the readable contrast
    // ratio against it.
    QCOMPARE(marked->background().color(), QColor(Qt::cyan));
    QVERIFY(contrastRatio(marked->foreground().color(), Qt::cyan) >= readableTextContrast);
}

void TestTableRun::runsThatSendNothing_data()
{
    QTest::addColumn<QString>("sendFormat");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("loops");
    QTest::addColumn<bool>("linkMade");
    // In every case the link is still made, but no byte reaches the peer.
    QTest::newRow("empty send format") << "" << "M.R,0x20,1,9,0,;" << 1 << true;
    QTest::newRow("first row without name") << "0x01" << ",0x20,1,9,0,;" << 1 << true;
    QTest::newRow("sendloop 0") << "0x01" << "M.R,0x20,1,9,0,;" << 0 << true;
}

void TestTableRun::runsThatSendNothing()
{
    QFETCH(QString, sendFormat);
    QFETCH(QString, rows);
    QFETCH(int, loops);
    QFETCH(bool, linkMade);
    auto table = makeTable(sendFormat, QStringLiteral("%02X"));
    table->loadValue(rows);
    table->setValue(QString::number(loops), KeywordSendLoop);
    table->setValue(QStringLiteral("1"), KeywordRow);
    // A width of 57 set before the run shows whether the run touches the column widths at all.
    table->setColumnWidth(0, 57);
    table->setValue(QString(), KeywordSendUsb);
    // Waiting up to 200 for one byte and getting none shows that nothing was sent.
    QCOMPARE(m_peer->readExactly(1, 200), QByteArray());
    QCOMPARE(m_shell.linksMade, linkMade ? 1 : 0);
    QCOMPARE(int(table->currentRowIndex()), 1); // the cursor is back
    // With an empty send format the run changes nothing, not even the widths; otherwise column 0
    // is back at the 120 that makeTable set.
    if (sendFormat.isEmpty())
        QCOMPARE(table->columnWidth(0), 57); // not even the widths change
    else
        QCOMPARE(table->columnWidth(0), 120);
}

void TestTableRun::invalidTargetStopsTheRun()
{
    // NOSUCH is not a registered variable, so storing the reply fails after row 0 has been
    // answered.
    auto table = makeTable(QStringLiteral("0x01"), QStringLiteral("%02X|NOSUCH"));
    table->loadValue(QStringLiteral("M.R,0x20,1,9,0,;M.S,0x20,1,9,0,;"));
    int requests = 0;
    m_peer->play([&requests](PtyPeer &peer) {
        // The peer answers every request with 05 until no byte arrives within 400; one request
        // shows that row 1 was never sent.
        while (peer.readExactly(1, 400).size() == 1) {
            ++requests;
            peer.write(QByteArray::fromHex("05"));
        }
    });
    table->setValue(QString(), KeywordSendUsb);
    m_peer->join();
    QCOMPARE(requests, 1);
    QVERIFY(consoleText().contains(QStringLiteral("Invalid value in recdata: \"NOSUCH\"")));
    // The reply that could not be stored is not written as the row's answer either.
    QCOMPARE(table->cellText(0, 5), QString());
}

void TestTableRun::stopRequestEndsTheRun()
{
    // Row 0 waits 300 ms after its reply; a stop requested meanwhile ends
    // the run before row 1 is sent.
    auto table = makeTable(QStringLiteral("0x01"), QStringLiteral("%02X"));
    table->loadValue(QStringLiteral("M.R,0x20,1,9,300,;M.S,0x20,1,9,0,;"));
    int requests = 0;
    m_peer->play([&requests](PtyPeer &peer) {
        // The 600 wait lets the peer see whether a second request follows the 300 delay.
        while (peer.readExactly(1, 600).size() == 1) {
            ++requests;
            peer.write(QByteArray::fromHex("05"));
        }
    });
    // The timer fires while setValue is still running the rows, during row 0's 300 delay.
    QTimer::singleShot(100, table.get(), [&table] { table->stopRun(); });
    table->setValue(QString(), KeywordSendUsb);
    m_peer->join();
    QCOMPARE(requests, 1);
    QVERIFY(!table->isRunning());
    // The stop does not undo what row 0 already did: its answer stays in the row.
    QCOMPARE(table->cellText(0, 5), QStringLiteral("05 "));
}

QTEST_MAIN(TestTableRun)
#include "tst_tablerun.moc"
