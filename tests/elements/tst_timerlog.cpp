// Timer labels (counter, interval, run and single-shot flags, reset, the
// action walk and walks that end when the timer or its panel goes away) and
// log labels (the lines in the file and on the console, time stamps, append
// or overwrite, columns, unopenable files) with the panel's log refresh.
#include "elementfixture.h"
#include "boxcontainers.h"
#include "dataclass.h"
#include "loglabel.h"
#include "timerlabel.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Runs as a QtTest suite. initTestCase builds one ElementFixture for the whole run. Before each
// test function, init resets that fixture and makes a fresh temporary folder. After each, cleanup
// unhooks and flushes what the test left behind.
class TestTimerLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // TimerLabel
    void namelessTimersAreNumbered();
    void valueKeywords();
    void runningTimerCountsAndShowsTheCount();
    void singleShotTimerFiresOncePerStart();
    void resetRestoresTheDefaultsButNotTheLabel();
    void setDefStartsStopsAndTimesTheTimer();
    void panelResetRestartsOnlyTimersThatRun_data();
    void panelResetRestartsOnlyTimersThatRun();
    void actionWalkEmitsChangedSignalsInOrder();
    void sendUsbDelayRunsNestedWalksToABoundedDepth();
    void walkEndsWhenTheTimerOrItsPanelGoes_data();
    void walkEndsWhenTheTimerOrItsPanelGoes();

    // LogLabel
    void logLines_data();
    void logLines();
    void appendKeepsTheOldContentOverwriteEmptiesIt();
    void consoleEchoOfALine();
    void sameSourceTwiceGetsOneColumn();
    void unopenableFileIsReportedOnce();
    void logValueKeywords();

    // Panel::on_updateLog
    void elementChangeIsLoggedVariableChangeIsNot();

private:
    // A vertical root container shown as the panel; its timers and logs
    // belong to the fixture's panel.
    VerticalWidget *showPanel();
    TimerLabel *addTimer(VerticalWidget *root, const QString &name);
    // Reads a file from the test's temporary folder, given its relative name.
    QByteArray fileBytes(const QString &name) const;

    std::unique_ptr<ElementFixture> fx;
    // Replaced in init, so each test function writes its logs to a folder of its own.
    std::unique_ptr<QTemporaryDir> dir;
};

// 2024-03-07 14:05:09.042 UTC, in the zone one hour east.
static QDateTime fixedTime()
{
    // A fixed clock for log labels. Its UTC form 14:05:09 and its 42 milliseconds are what the
    // expected log lines show.
    return QDateTime(QDate(2024, 3, 7), QTime(15, 5, 9, 42), Qt::OffsetFromUTC, 3600);
}

void TestTimerLog::initTestCase()
{
    fx = std::make_unique<ElementFixture>();
}

void TestTimerLog::init()
{
    // A reset fixture starts every test function from the same shell, panel, transcript and
    // console.
    fx->reset();
    // Set again for each test, after the fixture's reset and before any element is built.
    fx->shell.host = &fx->panel;
    // Assigning a new QTemporaryDir destroys the previous one, which removes its folder and every
    // log written there.
    dir = std::make_unique<QTemporaryDir>();
    // Every log path is built from this folder, so the test function stops here if the folder
    // could not be made.
    QVERIFY(dir->isValid());
}

void TestTimerLog::cleanup()
{
    // walkEndsWhenTheTimerOrItsPanelGoes stores a hook that captures locals of that test. Clearing
    // it keeps a later load from calling into a test that has finished.
    fx->shell.onLoadFile = nullptr;
    // Drops the panel's registrations so that names such as T or COUNT are free for the next test.
    fx->panel.registries().forgetAllElements();
    fx->shell.reset();
    // Objects handed to deleteLater, such as a replaced root container and its timers, are deleted
    // now instead of living on into the next test function.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

VerticalWidget *TestTimerLog::showPanel()
{
    // Returns the container it installs, so a test can create timers and logs inside the shown
    // root.
    return fx->panel.wiring().installRootContainer(new VerticalWidget);
}

TimerLabel *TestTimerLog::addTimer(VerticalWidget *root, const QString &name)
{
    // An empty name is allowed. Callers read the name the timer chose from its object name.
    TimerLabel *timer = root->createTimerLabel(name, QString(), -1);
    // Registered so that setDef items such as "T.run=1" can reach the timer by name.
    fx->panel.registerElement(timer->objectName(), timer);
    const QStringList kinds = {"setDef", "loadFile", "startProgram", "runScript", "sendUSB"};
    // Each kind is wired from the signal "changed_" plus that kind, for example changed_sendUSB to
    // the panel's sendUSB. A walk's other signals reach no panel action.
    for (const QString &kind : kinds)
        fx->panel.wiring().connectAction(QStringLiteral("changed_") + kind, kind, timer);
    return timer;
}

QByteArray TestTimerLog::fileBytes(const QString &name) const
{
    QFile file(dir->filePath(name));
    // A file that is missing or unreadable yields the text "<no file>". A comparison with expected
    // content then fails on a readable value instead of matching an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// ---------------------------------------------------------------------------
// TimerLabel

void TestTimerLog::namelessTimersAreNumbered()
{
    // The number runs for the whole process: only its steps are known.
    TimerLabel first{QString()};
    TimerLabel second{QString()};
    // A named timer takes no number, so the third nameless timer gets n + 2, not n + 3.
    TimerLabel named{QStringLiteral("BLINK")};
    TimerLabel third{QString()};
    QVERIFY(first.objectName().startsWith(QLatin1String("TIMER_")));
    // mid(6) drops the six characters of "TIMER_". If the first timer is TIMER_17, n is 17 and the
    // second must be TIMER_18.
    const int n = first.objectName().mid(6).toInt();
    QCOMPARE(second.objectName(), QStringLiteral("TIMER_%1").arg(n + 1));
    QCOMPARE(named.objectName(), QStringLiteral("BLINK"));
    QCOMPARE(third.objectName(), QStringLiteral("TIMER_%1").arg(n + 2));
    QCOMPARE(first.text(), QStringLiteral("0"));
}

void TestTimerLog::valueKeywords()
{
    TimerLabel timer(QStringLiteral("T"));
    timer.setDefaultInterval(100);
    // KeywordValue sets the counter, and without a bit position the define value is that counter.
    timer.setValue(QStringLiteral("42"), KeywordValue);
    QCOMPARE(timer.value(KeywordValue, 1), QStringLiteral("42"));
    QCOMPARE(timer.value(KeywordDefineValue, 1), QStringLiteral("42"));
    QCOMPARE(timer.value(KeywordTypeInfo, 1), QStringLiteral("TimerLabel"));
    // Setting the counter does not redraw the label.
    QCOMPARE(timer.text(), QStringLiteral("0"));
    // A text that is no number sets the counter to 0 rather than keeping 42. The transcript check
    // below shows it makes no report either.
    timer.setValue(QStringLiteral("many"), KeywordValue);
    QCOMPARE(timer.counter(), 0);

    QVERIFY(fx->transcript().isEmpty());
    // An unsupported keyword returns an empty text and makes a report naming both the keyword and
    // the timer.
    QCOMPARE(timer.value(KeywordLabel, 1), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type \"label\" from \"T\"")));

    // KeywordInterval changes only the current interval. The default stays 100 for the next reset,
    // and the timer stays stopped.
    timer.setValue(QStringLiteral("250"), KeywordInterval);
    QCOMPARE(timer.interval(), 250);
    QCOMPARE(timer.defaultInterval(), 100);
    QVERIFY(!timer.isRunning());
    // The run keyword starts the underlying QTimer with the interval set last, 250 ms, not with
    // the default.
    timer.setValue(QStringLiteral("1"), KeywordRun);
    QVERIFY(timer.isRunning());
    QCOMPARE(timer.findChild<QTimer *>()->interval(), 250);
    timer.setValue(QStringLiteral("0"), KeywordRun);
    QVERIFY(!timer.isRunning());
    // Other keywords are ignored without a report.
    const int reports = fx->transcript().size();
    // KeywordLabel is one of the ignored keywords: the counter stays 0 and the transcript gains
    // nothing.
    timer.setValue(QStringLiteral("7"), KeywordLabel);
    QCOMPARE(timer.counter(), 0);
    QCOMPARE(fx->transcript().size(), reports);
}

void TestTimerLog::runningTimerCountsAndShowsTheCount()
{
    TimerLabel timer(QStringLiteral("T"));
    // A 5 ms interval lets three timeouts arrive well inside the 5 second limit below.
    timer.setDefaultInterval(5);
    // initialize starts the timer only when the run flag is set, so it is the second call, after
    // setRun(true), that starts it.
    timer.initialize();
    QVERIFY(!timer.isRunning()); // without the run flag it waits to be started
    timer.setRun(true);
    timer.initialize();
    QVERIFY(timer.isRunning());
    // Runs the event loop until three timeouts have counted, and fails after 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(timer.counter() >= 3, 5000);
    timer.setRunning(false);
    const int count = timer.counter();
    // Each timeout redraws the label, so after the stop it shows the last counter.
    QCOMPARE(timer.text(), QString::number(count));
    // Thirty milliseconds is six intervals of 5 ms, and the counter must not move once the timer
    // is stopped.
    QTest::qWait(30);
    QCOMPARE(timer.counter(), count);
}

void TestTimerLog::singleShotTimerFiresOncePerStart()
{
    TimerLabel timer(QStringLiteral("T"));
    // A 1 ms single-shot timer with the run flag set fires once, soon after initialize.
    timer.setDefaultInterval(1);
    timer.setSingleShot(true);
    timer.setRun(true);
    timer.initialize();
    QTRY_COMPARE_WITH_TIMEOUT(timer.counter(), 1, 5000);
    // A 30 ms wait brings no second timeout: the single-shot timer stops itself after firing, as
    // isRunning confirms.
    QTest::qWait(30);
    QCOMPARE(timer.counter(), 1);
    QVERIFY(!timer.isRunning());
    // Starting it again gives exactly one more timeout, which takes the counter to 2.
    timer.setRunning(true);
    QTRY_COMPARE_WITH_TIMEOUT(timer.counter(), 2, 5000);
    QTest::qWait(30);
    QCOMPARE(timer.counter(), 2);
}

void TestTimerLog::resetRestoresTheDefaultsButNotTheLabel()
{
    TimerLabel timer(QStringLiteral("T"));
    timer.setDefaultInterval(1000);
    // Unlike setValue, IncrementCounter redraws the label, so five calls show "5".
    for (int i = 0; i < 5; ++i)
        timer.IncrementCounter();
    QCOMPARE(timer.text(), QStringLiteral("5"));
    timer.setInterval(20);

    // Without the run flag a reset leaves the timer stopped.
    timer.reset();
    // reset sets the counter to 0 but leaves the label on "5". It also takes the interval from 20
    // back to the default of 1000.
    QCOMPARE(timer.value(KeywordValue, 1), QStringLiteral("0"));
    QCOMPARE(timer.text(), QStringLiteral("5"));
    QCOMPARE(timer.interval(), 1000);
    QVERIFY(!timer.isRunning());

    // Back to 20 ms, so the next check can tell the default from the changed interval.
    timer.setInterval(20);
    timer.setRun(true);
    // With the run flag set, reset restarts the QTimer at the default interval of 1000, not at the
    // 20 set just before.
    timer.reset();
    QVERIFY(timer.isRunning());
    QCOMPARE(timer.findChild<QTimer *>()->interval(), 1000);
    // Counting goes on from the reset counter: 0 plus one shows "1".
    timer.IncrementCounter();
    QCOMPARE(timer.text(), QStringLiteral("1"));
}

void TestTimerLog::setDefStartsStopsAndTimesTheTimer()
{
    VerticalWidget *root = showPanel();
    TimerLabel *timer = addTimer(root, QString());
    const QString name = timer->objectName();
    timer->setDefaultInterval(1000);

    // The interval accepts a hexadecimal literal: 0x20 is 32 ms.
    fx->panel.setDef(name + QStringLiteral(".interval=0x20"));
    QCOMPARE(timer->interval(), 32);
    // Setting the interval does not start the timer; only the run item does.
    QVERIFY(!timer->isRunning());
    fx->panel.setDef(name + QStringLiteral(".run=1"));
    QVERIFY(timer->isRunning());
    QCOMPARE(timer->findChild<QTimer *>()->interval(), 32);
    fx->panel.setDef(name + QStringLiteral(".run=0"));
    QVERIFY(!timer->isRunning());
    // An item without a keyword sets the counter.
    fx->panel.setDef(name + QStringLiteral("=12"));
    QCOMPARE(timer->counter(), 12);
    QVERIFY(fx->transcript().isEmpty());
}

void TestTimerLog::panelResetRestartsOnlyTimersThatRun_data()
{
    QTest::addColumn<bool>("run");
    QTest::newRow("run flag set") << true;
    QTest::newRow("run flag clear") << false;
}

void TestTimerLog::panelResetRestartsOnlyTimersThatRun()
{
    QFETCH(bool, run);
    VerticalWidget *root = showPanel();
    TimerLabel *timer = addTimer(root, QStringLiteral("T"));
    // The default is 1 ms with a single shot, so a restart after the resets yields exactly one
    // timeout.
    timer->setDefaultInterval(1);
    timer->setSingleShot(true);
    timer->setRun(run);
    timer->initialize();
    timer->setValue(QStringLiteral("9"), KeywordValue);
    // Moves every value away from its default: counter 9, interval 5000, and running even when the
    // run flag is clear.
    timer->setInterval(5000);
    timer->setRunning(true);

    // Reset twice: every reset initialises the timer again.
    fx->panel.resetGUI();
    fx->panel.resetGUI();
    // The resets restore counter 0 and the default interval of 1 ms. The timer is left running
    // exactly when the row sets the run flag.
    QCOMPARE(timer->counter(), 0);
    QCOMPARE(timer->interval(), 1);
    QCOMPARE(timer->isRunning(), run);
    // A panel reset marks the shell as modified.
    QVERIFY(fx->shell.modified);
    if (!run) {
        // With the run flag clear nothing was restarted, so the counter is still 0 after 20 ms.
        QTest::qWait(20);
        QCOMPARE(timer->counter(), 0);
        return;
    }
    // One timeout counts once, however often the panel was reset.
    QTRY_COMPARE_WITH_TIMEOUT(timer->counter(), 1, 5000);
    QTest::qWait(20);
    QCOMPARE(timer->counter(), 1);
}

void TestTimerLog::actionWalkEmitsChangedSignalsInOrder()
{
    VerticalWidget *root = showPanel();
    TimerLabel *timer = addTimer(root, QStringLiteral("T"));
    // The event is not looked at; resetGUI has no timer signal; a condition
    // that does not hold skips its action.
    timer->setElementProperty(
        "data", actionData({"changed_setDef", "", "A=1",
                            "changed_resetGUI", "", "",
                            "changed_sendUSB", "", "1;2", "3:1", "0",
                            "clicked_loadFile", "", "next.xml",
                            "changed_runScript", "0", "never.qsc",
                            "changed_startProgram", "1", "tool.exe",
                            "changed_runScript", "", "go.qsc"}));
    // SignalLog records each signal the timer emits, in order, as text such as
    // "changed_setDef(A=1)".
    SignalLog log(timer);
    timer->IncrementCounter();
    // Most tuples take three items: event_kind, condition and data. sendUSB takes five: its data,
    // the reply data emitted as changed_recData, and a delay. clicked_loadFile comes out as
    // changed_loadFile. The runScript with condition "0" is skipped, the startProgram with
    // condition "1" runs, and updateMathLabels follows the last action.
    QCOMPARE(log.entries, QStringList({"changed_setDef(A=1)", "changed_sendUSB(1;2)", "changed_recData(3:1)",
                                       "changed_loadFile(next.xml)", "changed_startProgram(tool.exe)",
                                       "changed_runScript(go.qsc)", "updateMathLabels()"}));
    // The panel carries them out.
    QCOMPARE(fx->shell.sentUSB, QStringList{"1;2"});
    QCOMPARE(fx->shell.receivedData, QStringList{"3:1"});
    QCOMPARE(fx->shell.loadedFiles, QStringList{"next.xml"});
    QCOMPARE(fx->shell.programs, QStringList{"tool.exe"});
    QCOMPARE(fx->shell.scripts, QStringList{"go.qsc"});
    // The walk ran inside IncrementCounter, which also drew the new count.
    QCOMPARE(timer->text(), QStringLiteral("1"));
}

void TestTimerLog::sendUsbDelayRunsNestedWalksToABoundedDepth()
{
    // Built on the stack and never registered, so the test counts only the timer's own signals.
    TimerLabel timer(QStringLiteral("T"));
    // Each walk waits 300 ms, far longer than the timer's interval. Qt does
    // not deliver a timer's timeout while its last one is handled, but a
    // timer started again (as by T.run=1) runs its next walk inside the
    // waiting one.
    timer.setElementProperty("data", actionData({"changed_sendUSB", "", "S", "", "300",
                                                 "changed_setDef", "", "DONE=1"}));
    // sent counts walks that emitted sendUSB, and done counts walks that reached the setDef after
    // the wait. Their difference is the number of walks open at the same time.
    int sent = 0;
    int done = 0;
    int deepest = 0;
    connect(signalsOf(&timer), &ElementSignals::changed_sendUSB, &timer, [&] {
        ++sent;
        // For example, three walks sent and one finished gives a depth of 2. The setRunning below
        // restarts the timer from inside the walk, which lets the next walk nest, until 24 walks
        // have sent.
        deepest = qMax(deepest, sent - done);
        // Enough to go past any bound; then no more timeouts.
        timer.setRunning(sent < 24);
    });
    connect(signalsOf(&timer), &ElementSignals::changed_setDef, &timer, [&] { ++done; });
    // A 2 ms interval against a 300 ms wait means timeouts are always due while a walk waits.
    timer.setDefaultInterval(2);
    timer.setRun(true);
    timer.initialize();
    // Waits up to 30 seconds for all 24 walks to send and then finish.
    QTRY_VERIFY_WITH_TIMEOUT(sent == 24 && done == sent, 30000);
    QVERIFY2(deepest > 1, "walks nest during the wait");
    QVERIFY2(deepest <= 16, qPrintable(QStringLiteral("%1 walks nested").arg(deepest)));
    // Timeouts beyond the bound still count.
    QVERIFY(timer.counter() > sent);
}

void TestTimerLog::walkEndsWhenTheTimerOrItsPanelGoes_data()
{
    // Each row names how the walk is cut short. Either the panel is replaced or the timer is
    // deleted, and this happens either from a loadFile action or during a sendUSB delay.
    QTest::addColumn<QString>("how");
    QTest::newRow("an action opens another panel") << "replace panel";
    QTest::newRow("an action deletes the timer") << "delete timer";
    QTest::newRow("the timer is deleted during a send delay") << "delete while waiting";
    QTest::newRow("another panel opens during a send delay") << "replace while waiting";
}

void TestTimerLog::walkEndsWhenTheTimerOrItsPanelGoes()
{
    QFETCH(QString, how);
    // Rows ending in "while waiting" strike during a 100 ms sendUSB delay. The other rows strike
    // from inside a loadFile action.
    const bool waiting = how.endsWith(QLatin1String("while waiting"));
    const bool replace = how.startsWith(QLatin1String("replace"));

    VerticalWidget *root = showPanel();
    QPointer<TimerLabel> timer = addTimer(root, QStringLiteral("T"));
    // Tracks the panel widget on show. After a replace it must be deleted in the end.
    QPointer<QWidget> oldPanel = fx->shell.panelWidget();
    QVariantList actions;
    // Both lists end with a setDef that the walk must never reach.
    if (waiting)
        actions << "changed_sendUSB" << "" << "S" << "" << "100";
    else
        actions << "changed_loadFile" << "" << "next.xml";
    actions << "changed_setDef" << "" << "AFTER=1";
    timer->setElementProperty("data", actionData(actions));
    SignalLog log(timer);

    // What the load or the stray event does to the panel. The timer's walk
    // counts as running element code: the old panel then goes only later.
    bool walkCounted = false;
    // The lambda copies the QPointer, which still turns null when the timer goes, and holds
    // walkCounted by reference.
    const auto strike = [this, replace, timer, &walkCounted] {
        // Records whether, at the moment of the strike, the panel sees element code as running.
        walkCounted = fx->panel.elementCodeRunning();
        if (replace) {
            // A replace clears the panel, forgets its elements and installs a new root, which
            // changes the shell's panel widget.
            fx->panel.clear();
            fx->panel.registries().forgetAllElements();
            showPanel();
        } else {
            delete timer.data();
        }
    };
    // A local receiver: the connection and the posted strike go away with it when the test
    // function returns.
    QObject context;
    if (waiting) {
        // The sendUSB handler only posts the strike. The strike then runs from the event loop
        // during the 100 ms wait, not inside the emit.
        connect(signalsOf(timer), &ElementSignals::changed_sendUSB, &context,
                [&] { QTimer::singleShot(0, &context, strike); });
    } else {
        // Without a wait, the loadFile action calls the shell hook, so the strike happens inside
        // the action itself.
        fx->shell.onLoadFile = [strike](const QString &) { strike(); };
    }

    // Started as the program starts it: the timeout comes from the event loop.
    timer->setDefaultInterval(0);
    timer->setSingleShot(true);
    timer->setRun(true);
    timer->initialize();
    // Waits until the timer is gone or another panel is shown, whichever the row causes.
    QTRY_VERIFY_WITH_TIMEOUT(!timer || fx->shell.panelWidget() != oldPanel.data(), 5000);
    // Nothing of the walk after the strike: no later action, no refresh.
    QTest::qWait(waiting ? 150 : 10);
    // The 150 ms wait above outlasts the 100 ms delay, so a walk that had gone on would have
    // emitted this by now.
    QVERIFY(!log.entries.contains(QStringLiteral("changed_setDef(AFTER=1)")));
    QVERIFY(!log.entries.contains(QStringLiteral("updateMathLabels()")));
    // The setDef item would have set AFTER, but nothing under that name exists.
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("AFTER")) == nullptr);
    QVERIFY(walkCounted);
    QVERIFY(!fx->panel.elementCodeRunning());
    // Deletes what was handed to deleteLater. In the replace rows the old panel goes now and takes
    // the timer with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(timer.isNull());
    if (replace)
        QVERIFY(oldPanel.isNull());
}

// ---------------------------------------------------------------------------
// LogLabel

void TestTimerLog::logLines_data()
{
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<int>("stamp");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("file");

    // 00:30:05.007 at one hour east is 23:30:05 of the day before in UTC.
    const QDateTime afterMidnight(QDate(2024, 3, 8), QTime(0, 30, 5, 7), Qt::OffsetFromUTC, 3600);
    QTest::newRow("semicolons, no time stamp") << ';' << 0 << fixedTime() << QByteArray("Temp;Volt\n23;3300\n24;3300\n");
    QTest::newRow("tab by default") << '\t' << 0 << fixedTime() << QByteArray("Temp\tVolt\n23\t3300\n24\t3300\n");
    // Kind 1 writes the date and time in UTC ahead of the values, as 2024.03.07/14:05:09. The
    // label line gets no stamp column.
    QTest::newRow("date and time in UTC")
        << ';' << 1 << fixedTime()
        << QByteArray("Temp;Volt\n2024.03.07/14:05:09;23;3300\n2024.03.07/14:05:09;24;3300\n");
    // The stamp carries the UTC date 2024.03.07, although the local date is the 8th.
    QTest::newRow("UTC date of a local time after midnight")
        << ';' << 1 << afterMidnight
        << QByteArray("Temp;Volt\n2024.03.07/23:30:05;23;3300\n2024.03.07/23:30:05;24;3300\n");
    // Kind 2 writes the time with milliseconds in four digits, so 42 ms shows as 0042.
    QTest::newRow("time with milliseconds")
        << ',' << 2 << fixedTime() << QByteArray("Temp,Volt\n14:05:09:0042,23,3300\n14:05:09:0042,24,3300\n");
    // Any other kind, here 7, writes no stamp.
    QTest::newRow("unknown kind writes no stamp") << ';' << 7 << fixedTime() << QByteArray("Temp;Volt\n23;3300\n24;3300\n");
}

void TestTimerLog::logLines()
{
    QFETCH(char, delimiter);
    QFETCH(int, stamp);
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, file);

    LogLabel log(QStringLiteral("LOG"));
    QCOMPARE(log.text(), QStringLiteral("0"));
    log.setFileName(dir->filePath(QStringLiteral("data.log")));
    // The tab row never calls setDelimiter, so the tab it expects is the default.
    if (delimiter != '\t')
        log.setDelimiter(delimiter);
    log.setTimeStampKind(quint8(stamp));
    // The clock returns the row's fixed time, so the stamps are known in advance.
    log.setClock([now] { return now; });
    // addLogItem returns true for a new source. Label Temp takes its values from source A, and
    // Volt takes them from B.
    QVERIFY(log.addLogItem(QStringLiteral("Temp"), QStringLiteral("A")));
    QVERIFY(log.addLogItem(QStringLiteral("Volt"), QStringLiteral("B")));

    // Only the last column writes; an unknown source changes nothing.
    log.logValue(QStringLiteral("A"), QStringLiteral("23"));
    // A value for the first column alone writes nothing; the file is not even created.
    QVERIFY(!QFile::exists(log.fileName()));
    log.logValue(QStringLiteral("C"), QStringLiteral("99"));
    // The last column's value completes the line, so 23 and 3300 are written right after the label
    // line.
    log.logValue(QStringLiteral("B"), QStringLiteral("3300"));
    log.logValue(QStringLiteral("A"), QStringLiteral("24"));
    log.logValue(QStringLiteral("B"), QStringLiteral("3300"));
    // The file ends up with the label line and two value lines, each ended by "\n".
    QCOMPARE(fileBytes(QStringLiteral("data.log")), file);
    QVERIFY(fx->transcript().isEmpty());
    QVERIFY(fx->consoleHtml().isEmpty());
}

void TestTimerLog::appendKeepsTheOldContentOverwriteEmptiesIt()
{
    const QString path = dir->filePath(QStringLiteral("run.log"));
    // Each call builds a new log label and destroys it when the lambda returns.
    const auto run = [&path](bool append, const QStringList &values) {
        LogLabel log(QStringLiteral("LOG"));
        log.setFileName(path);
        log.setAppend(append);
        // "Ünits" is written in UTF-8, so the Ü appears as the bytes C3 9C.
        log.addLogItem(QStringLiteral("Ünits"), QStringLiteral("X"));
        for (const QString &value : values)
            log.logValue(QStringLiteral("X"), value);
    };
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old line\n");
    }
    run(true, {"1", "2"});
    // Append keeps "old line" and adds the label line before the first values.
    QCOMPARE(fileBytes(QStringLiteral("run.log")), QByteArray("old line\n\xc3\x9cnits\n1\n2\n"));
    // A new life of the element writes its labels again.
    run(true, {"µ"});
    // µ is C2 B5 in UTF-8.
    QCOMPARE(fileBytes(QStringLiteral("run.log")),
             QByteArray("old line\n\xc3\x9cnits\n1\n2\n\xc3\x9cnits\n\xc2\xb5\n"));
    // Overwrite empties the file at the first line only.
    run(false, {"5", "6"});
    // The overwrite run leaves only its own label line and values.
    QCOMPARE(fileBytes(QStringLiteral("run.log")), QByteArray("\xc3\x9cnits\n5\n6\n"));
}

void TestTimerLog::consoleEchoOfALine()
{
    LogLabel log(QStringLiteral("LOG"));
    log.setFileName(dir->filePath(QStringLiteral("echo.log")));
    log.setDelimiter(';');
    log.setTimeStampKind(LogLabel::TimeWithMilliseconds);
    // With the console flag set, each written line is also echoed to the shell's console.
    log.setConsole(true);
    log.setClock(fixedTime);
    log.addLogItem(QStringLiteral("Temp"), QStringLiteral("A"));
    log.addLogItem(QStringLiteral("Volt"), QStringLiteral("B"));
    log.logValue(QStringLiteral("A"), QStringLiteral("23"));
    log.logValue(QStringLiteral("B"), QStringLiteral("3300"));
    // The echo drops the delimiter. It starts with "</b>", puts a space after the stamp and after
    // each value, and ends with "<br>".
    QCOMPARE(fx->shell.console, QStringList{"</b>14:05:09:0042 23 3300 <br>"});
    QCOMPARE(fileBytes(QStringLiteral("echo.log")), QByteArray("Temp;Volt\n14:05:09:0042;23;3300\n"));

    // Date and time; values are text, not markup; no file needed.
    LogLabel bare(QStringLiteral("BARE"));
    bare.setConsole(true);
    bare.setTimeStampKind(LogLabel::DateAndTime);
    bare.setClock(fixedTime);
    bare.addLogItem(QStringLiteral("Text"), QStringLiteral("T"));
    bare.logValue(QStringLiteral("T"), QStringLiteral("<b>x</b>"));
    // The value "<b>x</b>" is escaped as &lt;b&gt;x&lt;/b&gt;.
    QCOMPARE(fx->shell.console.last(), QStringLiteral("</b>2024.03.07/14:05:09 &lt;b&gt;x&lt;/b&gt; <br>"));
    QVERIFY(fx->transcript().isEmpty());
}

void TestTimerLog::sameSourceTwiceGetsOneColumn()
{
    LogLabel log(QStringLiteral("LOG"));
    log.setFileName(dir->filePath(QStringLiteral("twice.log")));
    log.setDelimiter(';');
    QVERIFY(log.addLogItem(QStringLiteral("First"), QStringLiteral("A")));
    QVERIFY(log.addLogItem(QStringLiteral("Second"), QStringLiteral("B")));
    // A source that already has a column is refused whatever its label, and the count stays 2.
    QVERIFY(!log.addLogItem(QStringLiteral("Again"), QStringLiteral("A")));
    QCOMPARE(log.itemCount(), 2);
    log.logValue(QStringLiteral("A"), QStringLiteral("1"));
    log.logValue(QStringLiteral("B"), QStringLiteral("2"));
    QCOMPARE(fileBytes(QStringLiteral("twice.log")), QByteArray("First;Second\n1;2\n"));
}

void TestTimerLog::unopenableFileIsReportedOnce()
{
    // The folder "later" does not exist yet, so opening the file fails.
    const QString missing = dir->filePath(QStringLiteral("later/x.log"));
    LogLabel log(QStringLiteral("LOG"));
    log.setFileName(missing);
    log.addLogItem(QStringLiteral("N"), QStringLiteral("X"));
    log.logValue(QStringLiteral("X"), QStringLiteral("1"));
    log.logValue(QStringLiteral("X"), QStringLiteral("2"));
    QCOMPARE(fx->transcript().filter(QStringLiteral("Cannot open file ") + missing).size(), 1);

    // Once the folder is there the labels come first, then the line.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("later")));
    // The values 1 and 2 were lost, and the first write that succeeds starts with the label line
    // N.
    log.logValue(QStringLiteral("X"), QStringLiteral("3"));
    QCOMPARE(fileBytes(QStringLiteral("later/x.log")), QByteArray("N\n3\n"));
    // A new failure after a success is reported again.
    QVERIFY(QFile::remove(missing));
    QVERIFY(QDir(dir->path()).rmdir(QStringLiteral("later")));
    log.logValue(QStringLiteral("X"), QStringLiteral("4"));
    // This new failure is reported a second time, making two reports for the path.
    QCOMPARE(fx->transcript().filter(QStringLiteral("Cannot open file ") + missing).size(), 2);
}

void TestTimerLog::logValueKeywords()
{
    LogLabel log(QStringLiteral("LOG"));
    // A log label ignores KeywordValue: its value stays "0" and it keeps no stored value text.
    log.setValue(QStringLiteral("5"), KeywordValue);
    QCOMPARE(log.value(KeywordValue, 1), QStringLiteral("0"));
    QCOMPARE(log.value(KeywordTypeInfo, 1), QStringLiteral("LogLabel"));
    QCOMPARE(log.storedValueText(), QString());
    // It accepts a bit range, here bits 7 down to 3, and the index keyword makes a report.
    QVERIFY(log.acceptsBitRange(7, 3));
    QCOMPARE(log.value(KeywordIndex, 1), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type \"index\" from \"LOG\"")));
}

// ---------------------------------------------------------------------------
// Panel::on_updateLog

void TestTimerLog::elementChangeIsLoggedVariableChangeIsNot()
{
    // The timer COUNT feeds two logs. A third log, of the variable LEVEL, shows that a variable's
    // signal writes nothing.
    VerticalWidget *root = showPanel();
    TimerLabel *timer = addTimer(root, QStringLiteral("COUNT"));
    // Each log takes its values from one source and is registered with the panel under that
    // source's name.
    const auto addLog = [&](const QString &file, const QString &label, const QString &data) {
        LogLabel *log = root->createLogLabel(file, QString(), -1);
        log->setFileName(dir->filePath(file));
        log->addLogItem(label, data);
        fx->panel.registries().addLog(data, log);
        return log;
    };
    // Two logs of the timer, one of a target variable.
    addLog(QStringLiteral("count.log"), QStringLiteral("Count"), QStringLiteral("COUNT"));
    addLog(QStringLiteral("again.log"), QStringLiteral("Again"), QStringLiteral("COUNT"));
    LogLabel *levelLog = addLog(QStringLiteral("level.log"), QStringLiteral("Level"), QStringLiteral("LEVEL"));
    // With the console on, a stray write to the level log would also appear in the console.
    levelLog->setConsole(true);
    // Connects the timer's changes to every log registered under its name.
    fx->panel.wiring().connectElementToLogs(timer);
    DataClass level(QStringLiteral("LEVEL"));
    level.setValue(7);
    fx->panel.wiring().connectVariableToLogs(&level);

    emit level.updateLEDs();
    QCoreApplication::processEvents();
    // Even after queued events are processed, neither a file nor a console line exists for LEVEL.
    QVERIFY(!QFile::exists(levelLog->fileName()));
    QVERIFY(fx->consoleHtml().isEmpty());

    // Each increment writes one line to both logs, each under a single label line.
    timer->IncrementCounter();
    timer->IncrementCounter();
    QCOMPARE(fileBytes(QStringLiteral("count.log")), QByteArray("Count\n1\n2\n"));
    QCOMPARE(fileBytes(QStringLiteral("again.log")), QByteArray("Again\n1\n2\n"));
    QVERIFY(fx->transcript().isEmpty());
}

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot.
QTEST_MAIN(TestTimerLog)
#include "tst_timerlog.moc"
