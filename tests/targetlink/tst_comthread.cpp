// The periodic exchange thread against a pseudo-terminal that plays the
// adapter, with this test's thread playing the window: it carries out the
// requests and the hand-overs that the exchange thread queues to it.
#include "dataclass.h"
#include "pollentries.h"
#include "pollingthreads.h"
#include "ptyadapter.h"
#include "tyklink.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <ctime>
#include <memory>
#include <pthread.h>

namespace {

// What the window does with the thread's signals, on this thread: sends the
// request text as bytes through the link, and keeps what was handed over.
class Window : public QObject
{
    Q_OBJECT
public:
    explicit Window(TykLink *link) : link(link) {}

    void sendUSB(const QString &values)
    {
        sent << values;
        if (link)
            link->transfer(values.toLatin1());
    }
    void recData(const QString &values)
    {
        received << values;
        replies << (link ? link->getReceivedData() : QByteArray());
    }

    TykLink *link;
    QStringList sent;
    QStringList received;
    QList<QByteArray> replies;
};

ComPollEntry exchangeEntry(const QString &send, const QString &receive, quint32 intervalMs, quint32 timeoutMs)
{
    ComPollEntry entry;
    entry.sendData = send;
    entry.receiveData = receive;
    entry.intervalMs = intervalMs;
    entry.timeoutMs = timeoutMs;
    return entry;
}

// A thread wired to window as the shell wires it to the main window.
struct Exchanges {
    Exchanges(QList<ComPollEntry *> entries, Window &window, std::function<TykLink *()> lookUp = {})
        : thread(running, std::move(entries),
                 lookUp ? std::move(lookUp) : std::function<TykLink *()>([&window] { return window.link; }))
    {
        QObject::connect(&thread, &SerialComThread::changed_sendUSB, &window, &Window::sendUSB,
                         Qt::QueuedConnection);
        QObject::connect(&thread, &SerialComThread::changed_recData, &window, &Window::recData,
                         Qt::QueuedConnection);
        // The worker's own CPU clock, taken on its first exchange.
        QObject::connect(
            &thread, &SerialComThread::exchangeStarted, &thread,
            [this](qint64) {
                clockid_t id;
                if (!clockKnown.load() && pthread_getcpuclockid(pthread_self(), &id) == 0) {
                    cpuClock = id;
                    clockKnown.store(true);
                }
            },
            Qt::DirectConnection);
    }
    ~Exchanges() { stop(); }

    void start()
    {
        running.store(true);
        thread.start();
    }
    void stop() { stopPollingThread(&thread, running); }
    // CPU time the worker has used so far, in ms; -1 before its first exchange.
    double cpuMs() const
    {
        if (!clockKnown.load())
            return -1;
        timespec spent{};
        clock_gettime(cpuClock, &spent);
        return spent.tv_sec * 1e3 + spent.tv_nsec / 1e6;
    }

    std::atomic_bool running{false};
    SerialComThread thread;
    std::atomic_bool clockKnown{false};
    clockid_t cpuClock{};
};

// Qt's complaints about objects used from the wrong thread come as warnings.
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}

} // namespace

class ComThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void neededReplyBytes_data();
    void neededReplyBytes();
    void exchangesOverThePortFromTheGuiThread();
    void entriesWithoutPeriodAreNeverSent();
    void staleReplyNeverAnswersTheNextRequest();
    void timeoutZeroLooksOnceAfterTheSend();
    void linkMadeLaterIsPickedUp();
    void sleepsBetweenExchanges();
    void stopWakesEveryWait();

private:
    QtMessageHandler m_previousHandler = nullptr;
};

void ComThreadTest::init()
{
    warnings.clear();
    m_previousHandler = qInstallMessageHandler(collectWarnings);
}

void ComThreadTest::cleanup()
{
    qInstallMessageHandler(m_previousHandler);
}

void ComThreadTest::neededReplyBytes_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("bytes");

    QTest::newRow("empty list") << "" << 0;
    QTest::newRow("counts and a plain item") << "2:A;?;4:B" << 7;
    QTest::newRow("negative count is its size") << "-2:B;1:C" << 3;
    QTest::newRow("empty items count one byte") << ";" << 2;
    QTest::newRow("count that is no number") << "x:5" << 0;
    QTest::newRow("three parts are one byte") << "2:a:b" << 1;
    QTest::newRow("zero count") << "0:A;1:B" << 1;
    QTest::newRow("huge counts stay in range") << "4000000000:A;4000000000:B" << 65535;
}

void ComThreadTest::neededReplyBytes()
{
    QFETCH(QString, list);
    QFETCH(int, bytes);
    QCOMPARE(int(SerialComThread::neededReplyBytes(list)), bytes);
}

// Requests go out and replies come back through the link on this thread; the
// worker only hands the lists over, so Qt never complains about the port.
void ComThreadTest::exchangesOverThePortFromTheGuiThread()
{
    PtyAdapter adapter;
    QVERIFY(adapter.peer.isValid());
    TykLink link(adapter.peer.slaveName());
    QVERIFY(link.isConnected());
    Window window(&link);
    ComPollEntry entry = exchangeEntry(QStringLiteral("AB"), QStringLiteral("2:A;?;4:B"), 20, 100);
    Exchanges exchanges({&entry}, window);
    exchanges.start();

    QTRY_VERIFY_WITH_TIMEOUT(window.received.size() >= 3, 5000);
    exchanges.stop();
    QCOMPARE(entry.neededBytes, quint16(7));
    QCOMPARE(window.received.first(), QStringLiteral("2:A;?;4:B"));
    QVERIFY(window.sent.size() >= window.received.size());
    // Each hand-over comes with the reply to its own request.
    for (int i = 1; i < window.replies.size(); ++i)
        QVERIFY(quint8(window.replies[i][0]) > quint8(window.replies[i - 1][0]));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void ComThreadTest::entriesWithoutPeriodAreNeverSent()
{
    PtyAdapter adapter;
    TykLink link(adapter.peer.slaveName());
    Window window(&link);
    ComPollEntry never = exchangeEntry(QStringLiteral("NN"), QStringLiteral("1:A"), 0, 100);
    ComPollEntry often = exchangeEntry(QStringLiteral("OO"), QStringLiteral("1:A"), 10, 100);
    Exchanges exchanges({&never, &often}, window);
    exchanges.start();

    QTRY_VERIFY_WITH_TIMEOUT(window.sent.size() >= 5, 5000);
    exchanges.stop();
    QVERIFY(!window.sent.contains(QStringLiteral("NN")));
    QCOMPARE(never.neededBytes, quint16(1));
}

// The link still holds a full reply of an earlier request when the adapter
// goes silent: the worker may look at the reply before this thread has sent
// the request, and must wait for the request's own reply, which never comes.
void ComThreadTest::staleReplyNeverAnswersTheNextRequest()
{
    PtyAdapter adapter;
    TykLink link(adapter.peer.slaveName());
    link.setReplyTimeout(30);
    QVERIFY(link.transfer("XX"));
    QCOMPARE(link.replyLength(), 64);
    adapter.setSilent(true);

    Window window(&link);
    ComPollEntry entry = exchangeEntry(QStringLiteral("AB"), QStringLiteral("4:A"), 10, 50);
    Exchanges exchanges({&entry}, window);
    exchanges.start();
    // The request waits in this thread's queue while the worker waits.
    QThread::msleep(100);
    QTRY_VERIFY_WITH_TIMEOUT(exchanges.thread.statistics().timeouts >= 2, 5000);
    exchanges.stop();
    QVERIFY(window.received.isEmpty());
    QCOMPARE(exchanges.thread.statistics().replies, quint64(0));
}

void ComThreadTest::timeoutZeroLooksOnceAfterTheSend()
{
    PtyAdapter adapter;
    TykLink link(adapter.peer.slaveName());
    Window window(&link);
    ComPollEntry entry = exchangeEntry(QStringLiteral("AB"), QStringLiteral("1:A"), 10, 0);
    Exchanges exchanges({&entry}, window);
    exchanges.start();

    QTRY_VERIFY_WITH_TIMEOUT(window.received.size() >= 2, 5000);
    exchanges.stop();
    QCOMPARE(window.received.first(), QStringLiteral("1:A"));
}

// Without a link the passes run but send nothing; a link the window makes
// later is used from then on.
void ComThreadTest::linkMadeLaterIsPickedUp()
{
    PtyAdapter adapter;
    TykLink link(adapter.peer.slaveName());
    Window window(nullptr);
    TykLink *current = nullptr;
    ComPollEntry entry = exchangeEntry(QStringLiteral("AB"), QStringLiteral("1:A"), 10, 100);
    Exchanges exchanges({&entry}, window, [&current] { return current; });
    exchanges.start();

    QTest::qWait(100);
    QVERIFY(window.sent.isEmpty());
    QCOMPARE(exchanges.thread.statistics().exchanges, quint64(0));

    current = &link;
    window.link = &link;
    QTRY_VERIFY_WITH_TIMEOUT(window.received.size() >= 2, 5000);
    exchanges.stop();
}

// A 20 ms period: an exchange about every period, not one per pass, and the
// worker spends most of the time asleep. The count is taken against the time
// it really took, so a slow host (a sanitizer build among other tests) only
// makes the run longer.
void ComThreadTest::sleepsBetweenExchanges()
{
    PtyAdapter adapter;
    TykLink link(adapter.peer.slaveName());
    Window window(&link);
    ComPollEntry entry = exchangeEntry(QStringLiteral("AB"), QStringLiteral("1:A"), 20, 100);
    Exchanges exchanges({&entry}, window);
    exchanges.start();

    QElapsedTimer wall;
    wall.start();
    QTRY_VERIFY_WITH_TIMEOUT(window.sent.size() >= 10, 10000);
    QTest::qWait(200);
    const double cpuMs = exchanges.cpuMs();
    const qint64 wallMs = wall.elapsed();
    exchanges.stop();

    // Never more often than the period allows (one extra for the first pass,
    // which sends at once).
    const int sent = window.sent.size();
    QVERIFY2(sent <= wallMs / 20 + 1, qPrintable(QStringLiteral("%1 in %2 ms").arg(sent).arg(wallMs)));
    QVERIFY(cpuMs >= 0);
    QVERIFY2(cpuMs < wallMs / 4.0, qPrintable(QStringLiteral("%1 ms of %2 ms").arg(cpuMs).arg(wallMs)));
}

// The stop wakes the worker from its sleep until a far due time and from the
// wait for a request this thread never carries out; nothing is terminated.
void ComThreadTest::stopWakesEveryWait()
{
    Window window(nullptr);
    TykLink *none = nullptr;

    {
        ComPollEntry slow = exchangeEntry(QStringLiteral("AB"), QStringLiteral("1:A"), 60000, 100);
        Exchanges exchanges({&slow}, window, [&none] { return none; });
        exchanges.start();
        QTest::qWait(50);
        QElapsedTimer stopping;
        stopping.start();
        exchanges.stop();
        QVERIFY(exchanges.thread.isFinished());
        QVERIFY(stopping.elapsed() < 5000);
    }

    PtyAdapter adapter;
    TykLink link(adapter.peer.slaveName());
    window.link = &link;
    ComPollEntry entry = exchangeEntry(QStringLiteral("AB"), QStringLiteral("1:A"), 10, 100);
    Exchanges exchanges({&entry}, window);
    exchanges.start();
    QTRY_VERIFY_WITH_TIMEOUT(exchanges.thread.statistics().exchanges >= 1, 5000);
    // This thread stops processing events: the worker sits waiting for its
    // next request to be carried out.
    QTRY_VERIFY_WITH_TIMEOUT(exchanges.thread.statistics().exchanges >= 2, 5000);
    QElapsedTimer stopping;
    stopping.start();
    exchanges.stop();
    QVERIFY(exchanges.thread.isFinished());
    QVERIFY(stopping.elapsed() < 5000);
}

// The window makes the thread only when some exchange has a period, carries
// out its requests and replies through its own link, and drops what a
// stopped thread left queued.
QTEST_MAIN(ComThreadTest)
#include "tst_comthread.moc"
