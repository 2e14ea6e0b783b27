// The panel reader's builders of logs (with their logitem columns) and
// timers, on small panels of our own, and a timer logged by a log from the
// panel file on.

#include "readerfixture.h"
#include "errorreporter.h"
#include "loglabel.h"
#include "quillpanel.h"
#include "panelconnections.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "programversion.h"
#include "timerlabel.h"

#include <QLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Tests for the log and timer builders. One fixture and one directory are shared, and every read
// writes panel.xml again.
class TestLogTimerBuilders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void logAttributesAndColumns();
    void logMessages();
    void timerAttributesAndActions();
    void namelessAndHiddenTimers();
    void timerLoggedFromThePanelFile();

private:
    bool read(const QByteArray &elements);
    QWidget *root() const { return fx->root(); }
    template <class T>
    T *find(const QString &name) const
    {
        return root() ? root()->findChild<T *>(name) : nullptr;
    }
    // Empty pieces are skipped, so a trailing newline adds no line to compare.
    QStringList consoleLines() const { return fx->consoleText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // Whether the element's signal is connected to the panel's slot; drops it.
    template <typename Slot>
    bool connected(QObject *element, void (ElementSignals::*signal)(), Slot slot) const
    {
        // `disconnect` returns true only when the connection existed and removes it. Each pair can
        // be checked only once per read.
        return QObject::disconnect(signalsOf(element), signal, &fx->panel, slot);
    }
    // An element's display refreshes are listed by its signals, and its user
    // changes reported to the panel, without a connection per element.
    bool connected(QObject *element, void (ElementSignals::*signal)(), Panel::RefreshSlot slot) const
    {
        // When the slot has the `Panel::RefreshSlot` type, this non-template overload is chosen.
        // Refreshes and user changes are asked of the panel's wiring, since they have no
        // connection per element.
        if (signal == &ElementSignals::updateMathLabels)
            return fx->panel.wiring().runsRefresh(signalsOf(element), slot);
        if (signal == &ElementSignals::changedByUser && slot == &Panel::changed)
            return fx->panel.wiring().reportsChangedByUser(element);
        return QObject::disconnect(signalsOf(element), signal, &fx->panel, slot);
    }
    template <typename Slot>
    bool connected(QObject *element, ElementSignals::TextSignal signal, Slot slot) const
    {
        // For signals with a text parameter, which the overloads above do not take.
        return QObject::disconnect(signalsOf(element), signal, &fx->panel, slot);
    }

    std::unique_ptr<ReaderFixture> fx;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestLogTimerBuilders::initTestCase()
{
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestLogTimerBuilders::init()
{
    ErrorReporter::instance().setSinks(true, false, false);
}

void TestLogTimerBuilders::cleanupTestCase()
{
    fx.reset();
}

bool TestLogTimerBuilders::read(const QByteArray &elements)
{
    return fx->readPanelFile(dir->filePath(QStringLiteral("panel.xml")),
                             verticalPanelText(QString::fromUtf8(elements)));
}

// ---------------------------------------------------------------------------
// Logs

void TestLogTimerBuilders::logAttributesAndColumns()
{
    // The filename uses a backslash, and the delimiter is a character code. B has data but no
    // label, `<note>` is no known element, and only A and C have both data and label.
    QVERIFY(read("<log define=\"LOG\" label=\"Data\" filename=\"logs\\run.log\" append=\"0\" console=\"1\""
                 " delimiter=\"59\" timestamp=\"2\" type=\"csv\">"
                 "<logitem data=\"A\" label=\"Temp\"/>"
                 "<logitem data=\"B\"><action event=\"changed\" cmd=\"setDef\" data=\"X=1\"/></logitem>"
                 "<note data=\"N\" label=\"Note\"/>"
                 "<logitem data=\"C\" label=\"Volt\"/>"
                 "</log>"
                 "<log define=\"PLAIN\" delimiter=\";\" timestamp=\"x\"/>"
                 "<log define=\"ACTIONS\"><logitem data=\"D\" label=\"D\">"
                 "<action event=\"changed\" cmd=\"setDef\" data=\"Y=1\"/></logitem></log>"
                 "<spinbox define=\"A\"/><spinbox define=\"C\"/><spinbox define=\"D\"/><checkbox define=\"Y\"/>"));
    auto *log = find<LogLabel>(QStringLiteral("LOG"));
    QVERIFY(log);
    QCOMPARE(log->text(), QStringLiteral("0"));
    // The backslash in the filename is turned into "/".
    QCOMPARE(log->fileName(), QStringLiteral("logs/run.log"));
    QVERIFY(!log->appends());
    QVERIFY(log->console());
    // The delimiter 59 is taken as a character code, giving ';'.
    QCOMPARE(log->delimiter(), ';');
    QCOMPARE(log->timeStampKind(), quint8(2));
    QCOMPARE(log->type(), QStringLiteral("csv"));
    // The item without a label is no column, nor is the element of another name.
    QCOMPARE(log->itemCount(), 2);
    QVERIFY(log->hasLogItem(QStringLiteral("A")) && log->hasLogItem(QStringLiteral("C")));
    QVERIFY(!log->hasLogItem(QStringLiteral("B")) && !log->hasLogItem(QStringLiteral("N")));
    // The `data` property holds the data of the last column, C.
    QCOMPARE(log->elementProperty("data").toString(), QStringLiteral("C"));
    QCOMPARE(fx->panel.registries().logItemsByData.value(QStringLiteral("A")), QList<QObject *>{log});
    QCOMPARE(fx->panel.registries().logItemsByData.value(QStringLiteral("C")), QList<QObject *>{log});
    QVERIFY(!fx->panel.registries().logItemsByData.contains(QStringLiteral("B")));
    // A log is named by its define but bound to none.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("LOG")));

    // Defaults, and numbers that are no decimal numbers.
    auto *plain = find<LogLabel>(QStringLiteral("PLAIN"));
    // The defaults are append on and console off. ";" written as a character and "x" as a
    // timestamp are not decimal numbers, so both count 0.
    QVERIFY(plain->appends());
    QVERIFY(!plain->console());
    QCOMPARE(plain->delimiter(), '\0');
    QCOMPARE(plain->timeStampKind(), quint8(0));
    QCOMPARE(plain->fileName(), QString());

    // A column's actions are filed under its number.
    auto *actions = find<LogLabel>(QStringLiteral("ACTIONS"));
    // The first column's actions are filed under "0". Each action is three entries: event_cmd, an
    // empty string, and its data.
    QCOMPARE(actions->elementProperty("data").toMap().value(QStringLiteral("0")).toStringList(),
             QStringList({"changed_setDef", "", "Y=1"}));
    // Each passed over with a word: the element no kind has is a mistake.
    QCOMPARE(consoleLines(),
             (QStringList{"XML Warning: <logitem> without \"data\" or \"label\" is not read, it logs nothing: LOG (file "
                          "line 5, column 168)",
                          "XML Error: Unknown element, not read: <note> (file line 5, column 256)"}));
}

void TestLogTimerBuilders::logMessages()
{
    // The first log has no define; TWICE logs A twice.
    QVERIFY(read("<log label=\"Nameless\"><logitem data=\"A\" label=\"Temp\"/></log>"
                 "<log define=\"TWICE\" delimiter=\"44\">"
                 "<logitem data=\"A\" label=\"First\"/>"
                 "<logitem data=\"A\" label=\"Again\"/>"
                 "<logitem data=\"B\" label=\"Second\"/></log><spinbox define=\"A\"/><spinbox define=\"B\"/>"));
    QCOMPARE(consoleLines(),
             QStringList({"XML Warning: Log without define is not allowed: (file line 5, column 22)",
                          "XML Warning: Source logged twice in one log, the second column is not added: A "
                          "(file line 5, column 161)"}));
    // The log is built all the same; the second column of A is not.
    auto *twice = find<LogLabel>(QStringLiteral("TWICE"));
    // The count of 2 is First and Second; the repeated A, Again, is dropped.
    QCOMPARE(twice->itemCount(), 2);
    QCOMPARE(fx->panel.registries().logItemsByData.value(QStringLiteral("A")).count(twice), 1);
    // The log without a define is built all the same, which makes two logs.
    QCOMPARE(root()->findChildren<LogLabel *>().size(), 2);
}

// ---------------------------------------------------------------------------
// Timers

void TestLogTimerBuilders::timerAttributesAndActions()
{
    // BLINK and the LED checkbox sit inside a header, while ONCE does not. ONCE writes its
    // interval in hexadecimal.
    QVERIFY(read("<header file=\"timers.h\">"
                 "<timer define=\"BLINK\" label=\"Blink\" run=\"1\" singleShot=\"0\" interval=\"250\">"
                 "<action event=\"changed\" cmd=\"setDef\" data=\"LED=1\"/>"
                 "<action event=\"changed\" cmd=\"sendUSB\" data=\"1\" recdata=\"2\" delay=\"5\"/>"
                 "<action event=\"changed\" cmd=\"resetGUI\" data=\"\"/>"
                 "<action event=\"clicked\" cmd=\"runScript\" data=\"s.qsc\"/>"
                 "</timer><checkbox define=\"LED\"/></header>"
                 "<timer define=\"ONCE\" singleShot=\"2\" interval=\"0x10\" run=\"0\"/>"));
    auto *blink = find<TimerLabel>(QStringLiteral("BLINK"));
    QVERIFY(blink);
    QCOMPARE(blink->text(), QStringLiteral("0"));
    QVERIFY(blink->runs());
    QVERIFY(!blink->isSingleShot());
    QCOMPARE(blink->defaultInterval(), 250);
    QCOMPARE(blink->interval(), 250);
    QVERIFY(!blink->isRunning()); // started by the post-load set-up
    QCOMPARE(blink->elementProperty("run").toString(), QStringLiteral("1"));
    QCOMPARE(blink->elementProperty("singleShot").toString(), QStringLiteral("0"));
    QCOMPARE(blink->elementProperty("interval").toString(), QStringLiteral("250"));
    QCOMPARE(blink->header(), QStringLiteral("timers.h"));
    QCOMPARE(fx->panel.registries().timersByName.value(QStringLiteral("BLINK")), static_cast<QObject *>(blink));
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("BLINK")), static_cast<ActiveElement *>(blink));
    // Groups differ in length: sendUSB carries data, recdata and delay, and resetGUI keeps its
    // empty data as "". The warned clicked event is still listed.
    QCOMPARE(blink->elementProperty("data").toMap().value(QStringLiteral("0")).toStringList(),
             QStringList({"changed_setDef", "", "LED=1", "changed_sendUSB", "", "1", "2", "5", "changed_resetGUI",
                          "", "", "clicked_runScript", "", "s.qsc"}));

    QVERIFY(connected(blink, &ElementSignals::changed_setDef, &Panel::setDef));
    QVERIFY(connected(blink, &ElementSignals::changed_sendUSB, &Panel::sendUSB));
    // Giving recdata connects `recData` as well as `sendUSB`.
    QVERIFY(connected(blink, &ElementSignals::changed_recData, &Panel::recData));
    // The walk sends the clicked runScript as changed_runScript: it reaches the panel.
    QVERIFY(connected(blink, &ElementSignals::changed_runScript, &Panel::runScript));
    // `resetGUI` is expected to have no connection to the panel.
    QVERIFY(!connected(blink, &ElementSignals::changed_resetGUI, &Panel::resetGUI));
    // The wiring must list every one of these refresh slots for the timer.
    for (const char *slot : {"on_updateMathLabel", "on_updateLED", "on_updateSvgImage", "on_updateCurve",
                             "on_updateSourceDisplays", "on_updateLog"})
        QVERIFY2(connected(blink, &ElementSignals::updateMathLabels, refreshSlot(slot)), slot);
    // A timer's changes are not reported to the panel as user changes.
    QVERIFY(!connected(blink, &ElementSignals::changedByUser, &Panel::changed));

    auto *once = find<TimerLabel>(QStringLiteral("ONCE"));
    QVERIFY(!once->runs());
    QVERIFY(once->isSingleShot());
    // The interval is a decimal number; anything else counts 0.
    QCOMPARE(once->defaultInterval(), 0);
    // singleShot "2" counts as single shot, while the property keeps the written text.
    QCOMPARE(once->elementProperty("singleShot").toString(), QStringLiteral("2"));
    // The property holds the number used, "0", not the written "0x10".
    QCOMPARE(once->elementProperty("interval").toString(), QStringLiteral("0"));

    // An interval written in another notation is a mistake of the panel.
    QCOMPARE(consoleLines(), QStringList({"XML Warning: Can't use event \"clicked\" in UI element \"Timer\" BLINK "
                                          "(file line 5, column 321)",
                                          "XML Error: \"interval\" of the timer is not a whole number (\"0x10\"; "
                                          "expected a decimal number of milliseconds): ONCE (file line 5, column 423)"}));
}

void TestLogTimerBuilders::namelessAndHiddenTimers()
{
    // The first and third timers have no define, and the hidden one sits between them.
    QVERIFY(read("<timer interval=\"5\"/>"
                 "<timer define=\"HIDDEN\" visible=\"false\" run=\"1\" interval=\"10\"/>"
                 "<timer/>"));
    const QList<TimerLabel *> timers = root()->findChildren<TimerLabel *>();
    QCOMPARE(timers.size(), 3);
    auto *first = timers.at(0);
    auto *hidden = find<TimerLabel>(QStringLiteral("HIDDEN"));
    auto *third = timers.at(2);
    QVERIFY(first->objectName().startsWith(QLatin1String("TIMER_")));
    // Names without a define count up, so the third timer takes the next number after the first.
    // For example, after "TIMER_7" it is "TIMER_8"; `mid(6)` skips "TIMER_".
    QCOMPARE(third->objectName(), QStringLiteral("TIMER_%1").arg(first->objectName().mid(6).toInt() + 1));

    // Without a define a timer is known by its name: set, started and
    // stopped like the others, with no header of its own.
    QCOMPARE(fx->panel.getActiveElement(first->objectName()), static_cast<ActiveElement *>(first));
    QCOMPARE(fx->panel.registries().timersByName.value(first->objectName()), static_cast<QObject *>(first));
    QCOMPARE(first->host(), static_cast<ElementHost *>(&fx->panel));
    QVERIFY(first->header().isEmpty());
    QVERIFY(fx->panel.registries().moduleTable.isEmpty() || !fx->panel.getModule(first->objectName()));
    // All three timers are active elements, the hidden one included.
    QCOMPARE(fx->panel.getAllElements().size(), 3);

    // The hidden timer is in no layout, but goes with the panel.
    QCOMPARE(hidden->parentWidget(), root());
    QCOMPARE(root()->layout()->indexOf(hidden), -1);
    QVERIFY(hidden->isHidden());
    QVERIFY(fx->panel.registries().invisibleElements.contains(hidden));
    QCOMPARE(fx->panel.registries().timersByName.value(QStringLiteral("HIDDEN")), static_cast<QObject *>(hidden));
    QCOMPARE(hidden->host(), static_cast<ElementHost *>(&fx->panel));
    QVERIFY(hidden->runs());
    QCOMPARE(consoleLines(), QStringList());

    // The name made for a timer without a define works in `setDef` like a define, and `stopTimers`
    // stops it again.
    fx->panel.setDef(first->objectName() + QStringLiteral(".run=1"));
    QVERIFY(first->isRunning());
    fx->panel.stopTimers();
    QVERIFY(!first->isRunning());
}

void TestLogTimerBuilders::timerLoggedFromThePanelFile()
{
    // The file named with "\" as a panel made on Windows names it.
    QString logFile = dir->filePath(QStringLiteral("ticks.log"));
    // Any file from an earlier run is removed, so the content compared comes from this read alone.
    QFile::remove(logFile);
    QString written = logFile;
    written.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // TICK ticks every millisecond and stops itself on its first change. OTHER never runs.
    QVERIFY(read(QStringLiteral("<timer define=\"TICK\" interval=\"1\" run=\"1\">"
                                "<action event=\"changed\" cmd=\"setDef\" data=\"TICK.run=0\"/></timer>"
                                "<timer define=\"OTHER\"/>"
                                "<log define=\"LOG\" filename=\"%1\" delimiter=\"59\">"
                                "<logitem data=\"OTHER\" label=\"Other\"/>"
                                "<logitem data=\"TICK\" label=\"Ticks\"/></log>")
                     .arg(written)
                     .toUtf8()));
    auto *tick = find<TimerLabel>(QStringLiteral("TICK"));
    QVERIFY(tick);
    // The post-load set-up starts the timers; the first timeout stops this one.
    for (ActiveElement *element : fx->panel.getAllElements())
        element->initialize();
    QTRY_VERIFY_WITH_TIMEOUT(!tick->isRunning(), 5000);
    // A counter of 1 shows the timer stopped after exactly one timeout.
    QCOMPARE(tick->counter(), 1);
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The header joins the labels with ';'. The one row was written when TICK turned 1, and
    // OTHER's column in it is empty.
    QCOMPARE(file.readAll(), QByteArray("Other;Ticks\n;1\n"));
}

// Supplies `main`, which creates the application object and runs each private slot in order.
QTEST_MAIN(TestLogTimerBuilders)
#include "tst_logtimerbuilders.moc"
