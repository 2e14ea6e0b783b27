// The memory polling thread against the J-Link simulator: periods, what is
// handed on, read errors, held-back writes, the stop, and the way values
// reach the GUI thread.
#include "dataclass.h"
#include "errorreporter.h"
#include "jlink.h"
#include "jlinksim.h"
#include "pollentries.h"
#include "pollingthreads.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Polling tests read and write from here upward; the helpers' returns of 0 show the simulator maps
// it.
constexpr quint32 ram = 0x20000000;
// Reads here fail, and that is what readErrorsAreSkippedAndReportedOnce counts.
constexpr quint32 unmapped = 0x40000000;
// The interval the tests use for entries read on every pass; periodsAreHonoured still expects at
// most one read per millisecond.
constexpr quint32 everyPass = 0xFFFFFFFF;

template <typename Fn>
Fn simulatorHelper(const char *name)
{
    // The resolved address is cast straight to the helper's signature, so a wrong Fn compiles but
    // misbehaves; initTestCase checks each result against null.
    return reinterpret_cast<Fn>(JLink::resolveJLinkFunction(name));
}

// A variable bound to simulated RAM, polled every `interval` ms.
struct Polled {
    // The entry and the variable point at each other through entry.target and variable.entry, so a
    // Polled has to stay where it was built while a poller uses it.
    Polled(const QString &name, quint32 address, quint32 size, quint32 interval)
        : variable(name)
    {
        entry.address = address;
        entry.byteSize = size;
        entry.intervalMs = interval;
        // An entry with period 0 starts as already read; one with a period starts unread, and the
        // tests check readDone to see whether a read ever succeeded.
        entry.readDone = interval == 0;
        entry.target = &variable;
        variable.entry = &entry;
    }

    DataClass variable;
    VarPollEntry entry;
};

// A polling thread over some entries, stopped when it goes.
class Poller
{
public:
    // m_running is declared before m_thread, so the atomic exists before the thread is constructed
    // with it; it is set true only after construction and before start().
    explicit Poller(const QList<VarPollEntry *> &entries)
        : m_thread(std::make_unique<SeggerThread>(m_running, entries))
    {
        m_running = true;
        m_thread->start();
    }
    // Stopping here also runs when a QVERIFY returns early, and it happens before the Polled
    // objects, declared earlier in each test, are destroyed.
    ~Poller() { stop(); }

    void stop() { stopPollingThread(m_thread.get(), m_running); }
    SeggerThread *thread() const { return m_thread.get(); }

private:
    std::atomic_bool m_running{false};
    std::unique_ptr<SeggerThread> m_thread;
};

} // namespace

// Receives a variable's updates on the GUI thread.
class Recorder : public QObject
{
    Q_OBJECT
public:
    QList<uint> values;
    bool allOnGuiThread = true;

public slots:
    void record()
    {
        // Once false it stays false; thread() is the thread the recorder was created on, the GUI
        // thread in the test.
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == thread();
        // Only senders that are DataClass objects are recorded; any other sender only takes part
        // in the thread check.
        if (auto *variable = qobject_cast<DataClass *>(sender()))
            values << variable->value();
    }
};

class SeggerThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void periodsAreHonoured();
    void unchangedValuesAreHandedOnOnlyWhenForced();
    void oneByteGivesExactlyTheByte();
    void polledValuesAreNotWrittenBack();
    void blocksAreReadWithoutSignals();
    void heldBackWriteGoesOutWithTheFirstPoll();
    void readErrorsAreSkippedAndReportedOnce();
    void stopEndsTheSleepAtOnce();
    void valuesReachTheGuiThreadInOrder();

private:
    void poke(quint32 address, const QByteArray &bytes) const;
    QByteArray peek(quint32 address, int count) const;
    // J-Link calls of the simulator's log that start with `prefix`.
    int loggedCalls(const QString &prefix) const;

    QTemporaryDir m_folder;
    QString m_callLog;
    QStringList m_reports;
    JLinkSimPeek m_peek = nullptr;
    JLinkSimPoke m_poke = nullptr;
    JLinkSimFail m_fail = nullptr;
    JLinkSimReset m_reset = nullptr;
};

void SeggerThreadTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_callLog = m_folder.filePath(QStringLiteral("calls.log"));
    // Both variables are set before the library is loaded, so the simulator logs its calls to the
    // temporary folder and is the library that gets loaded.
    qputenv("JLINKSIM_LOG", m_callLog.toLocal8Bit());
    qputenv("QUILLMATE_JLINK_LIBRARY", QByteArrayLiteral(JLINKSIM_PATH));
    JLink::unloadJLinkDll();
    // The test requires loadJLinkDll to return false here; the previous unload makes sure this
    // load starts from nothing.
    QVERIFY(!JLink::loadJLinkDll(false));
    m_peek = simulatorHelper<JLinkSimPeek>("jlinksim_peek");
    m_poke = simulatorHelper<JLinkSimPoke>("jlinksim_poke");
    m_fail = simulatorHelper<JLinkSimFail>("jlinksim_fail");
    m_reset = simulatorHelper<JLinkSimReset>("jlinksim_reset");
    QVERIFY(m_peek && m_poke && m_fail && m_reset);
    ErrorReporter::instance().setSinks(false, true, false);
    // Reports go to m_reports instead of the console, so tests can count them; init clears them.
    ErrorReporter::instance().setConsoleSink([this](const QString &line) { m_reports << line; });
}

void SeggerThreadTest::cleanupTestCase()
{
    // The sink captures this, so it is removed before the test object goes.
    ErrorReporter::instance().setConsoleSink(nullptr);
}

void SeggerThreadTest::init()
{
    // Each test starts with an empty call log, so the counts in loggedCalls cover only that test.
    m_reset(); // starts the call log anew
    m_reports.clear();
}

void SeggerThreadTest::poke(quint32 address, const QByteArray &bytes) const
{
    // A failing QCOMPARE returns from poke only, so the calling test goes on and fails later on
    // its own checks.
    QCOMPARE(m_poke(address, quint32(bytes.size()), bytes.constData()), 0);
}

QByteArray SeggerThreadTest::peek(quint32 address, int count) const
{
    QByteArray bytes(count, '\0');
    // An empty array on a failed read never equals the expected bytes, so the comparison fails.
    return m_peek(address, quint32(count), bytes.data()) == 0 ? bytes : QByteArray();
}

int SeggerThreadTest::loggedCalls(const QString &prefix) const
{
    QFile log(m_callLog);
    // -1 makes every count-based check fail when the log cannot be opened.
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    int count = 0;
    while (!log.atEnd()) {
        // The log is reread from the start on each call; the trailing comma in the prefixes pins
        // an exact address.
        if (QString::fromLatin1(log.readLine()).startsWith(prefix))
            ++count;
    }
    return count;
}

void SeggerThreadTest::periodsAreHonoured()
{
    Polled fast(QStringLiteral("FAST"), ram, 4, 20);
    Polled slow(QStringLiteral("SLOW"), ram + 4, 4, 100);
    Polled never(QStringLiteral("NEVER"), ram + 8, 4, 0);
    Polled always(QStringLiteral("ALWAYS"), ram + 12, 4, everyPass);
    QElapsedTimer elapsed;
    // The timer starts before the thread does and stops after it is stopped, so ms is an upper
    // bound on polling time. With ms = 600, up to 31 fast reads, 7 slow and 601 every-pass reads
    // are allowed.
    elapsed.start();
    {
        Poller poller({&fast.entry, &slow.entry, &never.entry, &always.entry});
        // Half a second at least; on a slow host (a sanitizer build among
        // other tests) until every entry has been read a few times.
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(loggedCalls(QStringLiteral("JLINKARM_ReadMem(0x20000004,")) >= 2
                                     && loggedCalls(QStringLiteral("JLINKARM_ReadMem(0x20000000,")) >= 5
                                     && loggedCalls(QStringLiteral("JLINKARM_ReadMem(0x2000000C,")) >= 20,
                                 10000);
        poller.stop();
    }
    const qint64 ms = elapsed.elapsed();
    const int fastReads = loggedCalls(QStringLiteral("JLINKARM_ReadMem(0x20000000,"));
    const int slowReads = loggedCalls(QStringLiteral("JLINKARM_ReadMem(0x20000004,"));
    const int alwaysReads = loggedCalls(QStringLiteral("JLINKARM_ReadMem(0x2000000C,"));
    // Never more often than the period allows; often enough to be polling at all.
    QVERIFY2(fastReads <= ms / 20 + 1 && fastReads >= 5, qPrintable(QString::number(fastReads)));
    QVERIFY2(slowReads <= ms / 100 + 1 && slowReads >= 2, qPrintable(QString::number(slowReads)));
    // Period 0 means the entry is never read.
    QCOMPARE(loggedCalls(QStringLiteral("JLINKARM_ReadMem(0x20000008,")), 0);
    // "Every pass" is read at most once a millisecond, not as fast as it can be.
    QVERIFY2(alwaysReads <= ms + 1 && alwaysReads >= 20, qPrintable(QString::number(alwaysReads)));
}

void SeggerThreadTest::unchangedValuesAreHandedOnOnlyWhenForced()
{
    // Both hold 0 in the target, which is also the variables' start value.
    poke(ram, QByteArray(8, '\0'));
    Polled plain(QStringLiteral("PLAIN"), ram, 4, 5);
    Polled forced(QStringLiteral("FORCED"), ram + 4, 4, 5);
    // Setting forceSet makes every read be handed on, even one that equals the last value.
    forced.entry.forceSet = 1;
    plain.variable.setValueFromBytes(QByteArray::fromHex("09")); // a default the target lacks
    QSignalSpy plainSpy(&plain.variable, &DataClass::updateLEDs);
    QSignalSpy forcedSpy(&forced.variable, &DataClass::updateLEDs);

    Poller poller({&plain.entry, &forced.entry});
    // The first read is handed on even though it equals the start word.
    QTRY_COMPARE(plainSpy.count(), 1);
    QCOMPARE(plain.variable.value(), 0u);
    // At least five forced updates mean the plain entry had time to be read several times; its
    // count staying at 1 shows unchanged words are not handed on again.
    QTRY_VERIFY(forcedSpy.count() >= 5);
    QCOMPARE(plainSpy.count(), 1);

    poke(ram, QByteArray::fromHex("01000000"));
    QTRY_COMPARE(plainSpy.count(), 2);
    QCOMPARE(plain.variable.value(), 1u);
    poller.stop();
    QVERIFY(plain.entry.readDone);
    // lastValue keeps the last word read.
    QCOMPARE(plain.entry.lastValue, 1u);
}

void SeggerThreadTest::oneByteGivesExactlyTheByte()
{
    poke(ram, QByteArray::fromHex("7fffffff"));
    Polled byte(QStringLiteral("BYTE"), ram, 1, 5);
    byte.variable.setValueFromBytes(QByteArray::fromHex("ffffffff"));
    Poller poller({&byte.entry});
    // Only the low byte of the little-endian word is taken. The all-ones start value shows the
    // upper bytes are cleared rather than kept.
    QTRY_COMPARE(byte.variable.value(), 0x7Fu);
}

void SeggerThreadTest::polledValuesAreNotWrittenBack()
{
    poke(ram, QByteArray::fromHex("23010000"));
    Polled shifted(QStringLiteral("SHIFTED"), ram, 4, 5);
    shifted.entry.bitShift = 4;
    shifted.entry.readDone = 1; // writable from the start
    Poller poller({&shifted.entry});
    // Bytes 23 01 00 00 read as the little-endian word 0x123, which the variable shows unchanged
    // with bitShift 4.
    QTRY_COMPARE(shifted.variable.value(), 0x0123u);
    poke(ram, QByteArray::fromHex("56040000"));
    QTRY_COMPARE(shifted.variable.value(), 0x0456u);
    poller.stop();
    QCOMPARE(peek(ram, 4), QByteArray::fromHex("56040000"));
    // Although readDone allowed writes from the start, updates that come from reads caused no
    // WriteMem at all.
    QCOMPARE(loggedCalls(QStringLiteral("JLINKARM_WriteMem")), 0);
}

void SeggerThreadTest::blocksAreReadWithoutSignals()
{
    poke(ram, QByteArray::fromHex("0102030405060708"));
    Polled block(QStringLiteral("BLOCK"), ram, 8, 5);
    // setSize gives the variable a block of its own, and only such a block is filled.
    block.variable.setSize(8);
    Polled noBlock(QStringLiteral("NOBLOCK"), ram + 16, 8, 5);
    QSignalSpy spy(&block.variable, &DataClass::updateLEDs);
    Poller poller({&block.entry, &noBlock.entry});
    QTRY_COMPARE(block.variable.buffer(), QByteArray::fromHex("0102030405060708"));
    poke(ram, QByteArray::fromHex("a1a2a3a4a5a6a7a8"));
    QTRY_COMPARE(block.variable.buffer(), QByteArray::fromHex("a1a2a3a4a5a6a7a8"));
    poller.stop();
    // Block contents arrive without any updateLEDs signal.
    QCOMPARE(spy.count(), 0);
    QVERIFY(block.entry.readDone);
    // A variable without a block of its own is not read at all.
    QCOMPARE(loggedCalls(QStringLiteral("JLINKARM_ReadMem(0x20000010,")), 0);
    QVERIFY(!noBlock.entry.readDone);
}

void SeggerThreadTest::heldBackWriteGoesOutWithTheFirstPoll()
{
    poke(ram, QByteArray::fromHex("11111111"));
    Polled held(QStringLiteral("HELD"), ram, 4, 5);
    // Set before the thread starts, the value waits as a pending write; the next check shows the
    // target is still untouched.
    held.variable.setValue(0x55);
    QCOMPARE(peek(ram, 4), QByteArray::fromHex("11111111"));
    Poller poller({&held.entry});
    // 0x55 reaches the target as the little-endian bytes 55 00 00 00.
    QTRY_COMPARE(peek(ram, 4), QByteArray::fromHex("55000000"));
    QTest::qWait(50);
    poller.stop();
    // The stale 0x11111111 was never handed on; the written value reads back.
    QCOMPARE(held.variable.value(), 0x55u);
    // Exactly one write: the pending value goes out once and is then cleared.
    QCOMPARE(loggedCalls(QStringLiteral("JLINKARM_WriteMem")), 1);
    QVERIFY(!held.variable.hasPendingWrite());
}

void SeggerThreadTest::readErrorsAreSkippedAndReportedOnce()
{
    poke(ram, QByteArray::fromHex("33000000"));
    Polled missing(QStringLiteral("MISSING"), unmapped, 4, 5);
    Polled good(QStringLiteral("GOOD"), ram, 4, 5);
    missing.variable.setValueFromBytes(QByteArray::fromHex("1234"));
    QSignalSpy missingSpy(&missing.variable, &DataClass::updateLEDs);

    Poller poller({&missing.entry, &good.entry});
    QTRY_COMPARE(good.variable.value(), 0x33u);
    QTRY_VERIFY(poller.thread()->statistics().readErrors >= 5);
    // At least five failed reads of the unmapped address gave a single report, which names the
    // variable and its address.
    QCOMPARE(m_reports.size(), 1);
    QVERIFY(m_reports.first().contains(QLatin1String("MISSING")));
    QVERIFY(m_reports.first().contains(QLatin1String("0x40000000")));

    // While every read fails nothing is handed on; polling goes on afterwards.
    m_fail("JLINKARM_ReadMem");
    const quint64 errors = poller.thread()->statistics().readErrors;
    poke(ram, QByteArray::fromHex("44000000"));
    QTRY_VERIFY(poller.thread()->statistics().readErrors >= errors + 10);
    QCOMPARE(good.variable.value(), 0x33u);
    // The second report comes from the new failure of the good entry.
    QTRY_COMPARE(m_reports.size(), 2);
    m_fail("");
    QTRY_COMPARE(good.variable.value(), 0x44u);

    poller.stop();
    // Events still queued after the stop are handled here, and no third report appears.
    QCoreApplication::processEvents();
    QCOMPARE(m_reports.size(), 2);
    // The failed entry keeps the value it had before polling, sends no signal and is never marked
    // read.
    QCOMPARE(missing.variable.value(), 0x1234u);
    QCOMPARE(missingSpy.count(), 0);
    QVERIFY(!missing.entry.readDone);
}

void SeggerThreadTest::stopEndsTheSleepAtOnce()
{
    // After its first read the entry would sleep 10 s, so a stop under 5 s shows the sleep is cut
    // short.
    Polled rare(QStringLiteral("RARE"), ram, 4, 10000);
    Poller poller({&rare.entry});
    QTRY_COMPARE(poller.thread()->statistics().reads, quint64(1));
    QElapsedTimer stopping;
    stopping.start();
    poller.stop();
    QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
    QVERIFY(poller.thread()->isFinished());

    // A thread with nothing to poll sleeps until it is stopped.
    Poller idle({});
    QTest::qWait(20);
    QVERIFY(idle.thread()->isRunning());
    stopping.restart();
    idle.stop();
    QVERIFY(stopping.elapsed() < 5000);
    QCOMPARE(idle.thread()->statistics().passes, quint64(0));
}

void SeggerThreadTest::valuesReachTheGuiThreadInOrder()
{
    poke(ram, QByteArray(4, '\0'));
    Polled counter(QStringLiteral("COUNTER"), ram, 4, everyPass);
    Recorder recorder;
    connect(&counter.variable, &DataClass::updateLEDs, &recorder, &Recorder::record);
    Poller poller({&counter.entry});

    // The target counts up on a thread of its own while the GUI thread runs
    // its event loop.
    const JLinkSimPoke pokeFn = m_poke;
    QScopedPointer<QThread> firmware(QThread::create([pokeFn] {
        for (quint32 i = 1; i <= 100; ++i) {
            // Each count goes to the target as 4 bytes of the host word, with 500 µs between
            // counts.
            pokeFn(ram, 4, &i);
            QThread::usleep(500);
        }
    }));
    firmware->start();
    // QTRY spins the event loop, which delivers the queued updates to record() on this thread.
    QTRY_VERIFY(!recorder.values.isEmpty() && recorder.values.last() == 100u);
    // The writer finishes before the poller stops, so 100 is the last value the target holds.
    firmware->wait();
    poller.stop();

    QVERIFY(recorder.allOnGuiThread);
    // Updates can be dropped under load, but those that arrive must never go backwards.
    QVERIFY(recorder.values.size() >= 10);
    for (int i = 1; i < recorder.values.size(); ++i)
        QVERIFY2(recorder.values.at(i - 1) <= recorder.values.at(i), qPrintable(QString::number(i)));
}

// A QCoreApplication main; its event loop carries both the QTRY waits and the cross-thread
// signals.
QTEST_GUILESS_MAIN(SeggerThreadTest)
#include "tst_seggerthread.moc"
