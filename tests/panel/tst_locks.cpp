// Locks between elements on small panels of our own: locking and releasing,
// waiting elements served in order, the conflict report and the header
// export it stops, the lock check of the post-load set-up and circular locks.
// The lock graph's drawing is tested in tests/lockgraph.
#include "checkbox.h"
#include "lockdialog.h"
#include "reportplace.h"
#include "shellfixture.h"
#include "spinbox.h"
#include "valuechangewatch.h"
#include "widgets.h"

#include <QtTest>

// Exercises the panel's locks through a ShellFixture rebuilt for every test. Check boxes whose
// lockon names a target are checked and unchecked, and the tests compare the target's value,
// enabled state, lock lists, tooltips, the waiting-lock table, the conflict count, and the console
// and error lines. waitingLine rebuilds the exact conflict warning so console lines can be
// compared whole, and red is the prefix every load-time lock check line starts with, used to pick
// those lines from the console. The later tests load panels whose lockon conditions the post-load
// check reports, and walk the circular-lock lines and the blocks of the lock graph.
static const QString red = QStringLiteral("<font color=\"red\"> <b>XML Error: </b></font><b>");

// The conflict warning for define, with the waiting and the locking names.
static QString waitingLine(const QString &define, const QStringList &waiting, const QStringList &lockers,
                           int count)
{
    // Makes each name an anchor whose href and text are the name, joined by " and ". For example
    // {"F", "E"} gives <a href="F">F</a> and <a href="E">E</a>.
    const auto links = [](const QStringList &names) {
        QStringList list;
        for (const QString &name : names)
            list << QStringLiteral("<a href=\"%1\">%1</a>").arg(name);
        return list.join(QStringLiteral(" and "));
    };
    // A count of 1 reads "1 conflict" and 2 reads "2 conflicts".
    return QStringLiteral("<font color=\"red\"><b>Warning: </font></b> <a href=\"%1\">%1</a> is waiting to be "
                          "locked by %2 and is locked by %3 (%4 %5 in current project)<br>")
        .arg(define, links(waiting), links(lockers), QString::number(count),
             count < 2 ? QStringLiteral("conflict") : QStringLiteral("conflicts"));
}

class TestLocks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checkBoxLocksSpinBoxWhileChecked();
    void defaultStateLocksAtLoad();
    void conflictingLockWaitsAndIsReportedOnce();
    void waitersAreServedInOrderOfValue();
    void secondLockerKeepsTheTargetLocked();
    void waiterThatGivesUpClearsTheConflict();
    void waitingLockStopsHeaderExport();
    void invalidLocksAreReported();
    void toggleButtonWaiterIsServed();
    // While a watch is set, the setDef or lock that last changed a watched
    // value is named.
    void watchNamesWhatChangedAValue();

    void lockCheckLines_data();
    void lockCheckLines();
    void circularLockIsReported();
    void cycleBesideTheOriginEnds();
    void demoPanelLocksCleanly();

private:
    // Check boxes that each lock B (a spin box 0..10, default 3) to a value.
    void loadLockers(const QStringList &lockers);
    void setChecked(const QString &define, bool on);

    // Replaced in init, so each test starts with an empty panel, console and error list.
    std::unique_ptr<ShellFixture> f;
};

void TestLocks::init()
{
    f = std::make_unique<ShellFixture>();
}

void TestLocks::cleanup()
{
    f.reset();
}

// Each entry is "name:lockon", so "A:B=5" makes check box A with lockon "B=5". B always comes
// last, and the console and errors are cleared so a test sees only what its own steps cause.
void TestLocks::loadLockers(const QStringList &lockers)
{
    QString body = QStringLiteral("<verticalcontainer>");
    for (const QString &locker : lockers) {
        const QStringList parts = locker.split(QLatin1Char(':'));
        body += QStringLiteral("<checkbox define=\"%1\" lockon=\"%2\"/>").arg(parts.at(0), parts.at(1));
    }
    body += QStringLiteral("<spinbox define=\"B\" range=\"0;10\" default=\"3\"/></verticalcontainer>");
    QVERIFY(f->load(body));
    f->clearConsole();
    f->clearErrors();
}

void TestLocks::setChecked(const QString &define, bool on)
{
    CheckBox *box = f->widget<CheckBox>(define);
    // A failing QVERIFY here returns from this helper only; the test itself goes on.
    QVERIFY(box);
    box->setChecked(on);
}

void TestLocks::checkBoxLocksSpinBoxWhileChecked()
{
    loadLockers({"A:B=5"});
    auto *spin = f->widget<SpinBox>("B");
    QVERIFY(spin->isEnabled());

    setChecked("A", true);
    QCOMPARE(f->value("B"), QString("5"));
    QVERIFY(!spin->isEnabled());
    QCOMPARE(f->element("B")->lockedByNames(), QStringList{"A"});
    QCOMPARE(f->element("A")->lockingNames(), QStringList{"B"});
    // The tooltips list what a value is locked by and what an element locks, one name per line.
    QVERIFY(toolTipShown(spin).contains("Locked by: \nA\n"));
    QVERIFY(toolTipShown(f->widget<CheckBox>("A")).contains("Locking: \nB\n"));

    setChecked("A", false);
    QCOMPARE(f->value("B"), QString("3")); // the stored value again
    QVERIFY(spin->isEnabled());
    QVERIFY(!f->element("B")->isLocked());
    QVERIFY(f->element("A")->lockingNames().isEmpty());
    QCOMPARE(f->consoleLines(), QStringList());
    QCOMPARE(f->errors(), QStringList());
}

void TestLocks::defaultStateLocksAtLoad()
{
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"A\" default=\"1\" lockon=\"B=7\"/>"
                    "<spinbox define=\"B\" range=\"0;10\" default=\"3\"/></verticalcontainer>"));
    QCOMPARE(f->value("B"), QString("7"));
    QVERIFY(!f->widget<SpinBox>("B")->isEnabled());
    // The box checked by default locks B to 7 at load, while B's own stored value stays its
    // default, 3.
    QCOMPARE(f->element("B")->storedValueText(), QString("3"));
}

void TestLocks::conflictingLockWaitsAndIsReportedOnce()
{
    loadLockers({"A:B=1", "C:B=2"});
    setChecked("A", true);
    setChecked("C", true);

    // C wants a different value from the holder A, so C waits while A keeps B at 1.
    QCOMPARE(f->value("B"), QString("1"));
    QCOMPARE(f->element("B")->lockedByNames(), QStringList{"A"});
    QCOMPARE(f->panel->locks().waitingLocks(), (QHash<QString, QStringList>{{"B", {"C"}}}));
    QCOMPARE(f->panel->locks().conflictCount(), 1);
    QCOMPARE(f->consoleLines(), QStringList{waitingLine("B", {"C"}, {"A"}, 1)});
    QVERIFY(toolTipShown(f->widget<SpinBox>("B")).contains("Waiting to be locked by: \nC\n"));
    QVERIFY(toolTipShown(f->widget<CheckBox>("C")).contains("Waiting to lock: \nB\n"));

    // The same request again: one more waiting record, but no second line.
    f->clearConsole();
    // The repeated request adds a second record on C but no second name in the panel's table.
    f->widget<CheckBox>("C")->emitSendLock("B=2");
    QCOMPARE(f->element("C")->waitingToLock().size(), 2);
    QCOMPARE(f->panel->locks().waitingLocks().value("B"), QStringList{"C"});
    QCOMPARE(f->consoleLines(), QStringList());

    // The holder sending its own lock again changes nothing.
    f->widget<CheckBox>("A")->emitSendLock("B=1");
    QCOMPARE(f->element("B")->lockedByNames(), QStringList{"A"});
    QCOMPARE(f->element("A")->locking().size(), 1);
    QCOMPARE(f->consoleLines(), QStringList());
}

void TestLocks::waitersAreServedInOrderOfValue()
{
    loadLockers({"A:B=1", "C:B=2", "E:B=2", "F:B=3"});
    setChecked("A", true);
    setChecked("C", true);
    setChecked("F", true);
    setChecked("E", true);
    // Waiters are listed in the order they asked: C, F, then E.
    QCOMPARE(f->panel->locks().waitingLocks().value("B"), (QStringList{"C", "F", "E"}));
    QCOMPARE(f->panel->locks().conflictCount(), 3);

    f->clearConsole();
    setChecked("A", false);
    // C is served first, E wants the same value and joins; F keeps waiting.
    QCOMPARE(f->value("B"), QString("2"));
    QCOMPARE(f->element("B")->lockedByNames(), (QStringList{"C", "E"}));
    QVERIFY(f->element("C")->waitingToLock().isEmpty());
    QVERIFY(f->element("E")->waitingToLock().isEmpty());
    QCOMPARE(f->element("F")->waitingToLock().size(), 1);
    QCOMPARE(f->panel->locks().waitingLocks(), (QHash<QString, QStringList>{{"B", {"F"}}}));
    // The release gives three reports in this order. The first is sent after C takes B, with F and
    // E still waiting and 2 conflicts. The other two are sent after E, wanting C's value 2, joins
    // C, leaving F alone with 1 conflict.
    QCOMPARE(f->consoleLines(), (QStringList{waitingLine("B", {"F", "E"}, {"C"}, 2),
                                             waitingLine("B", {"F"}, {"C", "E"}, 1),
                                             waitingLine("B", {"F"}, {"C", "E"}, 1)}));
}

void TestLocks::secondLockerKeepsTheTargetLocked()
{
    loadLockers({"A:B=1", "D:B=1"});
    setChecked("A", true);
    // D asks for the value A already holds, so D joins as a second holder and nothing waits.
    setChecked("D", true);
    QCOMPARE(f->element("B")->lockedByNames(), (QStringList{"A", "D"}));
    QVERIFY(f->panel->locks().waitingLocks().isEmpty());

    setChecked("A", false);
    // With D still holding, B keeps the value 1 and stays disabled after A lets go.
    QCOMPARE(f->element("B")->lockedByNames(), QStringList{"D"});
    QCOMPARE(f->value("B"), QString("1"));
    QVERIFY(!f->widget<SpinBox>("B")->isEnabled());
    QCOMPARE(f->consoleLines(), QStringList());
}

void TestLocks::waiterThatGivesUpClearsTheConflict()
{
    loadLockers({"A:B=1", "C:B=2", "E:B=3"});
    setChecked("A", true);
    setChecked("C", true);
    setChecked("E", true);
    f->clearConsole();

    setChecked("E", false);
    // E withdraws: the warning is sent again with C as the only waiter and a count of 1.
    QVERIFY(f->element("E")->waitingToLock().isEmpty());
    QCOMPARE(f->element("B")->waitingToBeLockedBy().size(), 1);
    QCOMPARE(f->consoleLines(), QStringList{waitingLine("B", {"C"}, {"A"}, 1)});

    f->clearConsole();
    setChecked("C", false);
    QVERIFY(f->panel->locks().waitingLocks().isEmpty());
    // The last waiter withdraws: a green line reports the conflict cleared, and A keeps its lock.
    QCOMPARE(f->consoleLines(),
             QStringList{"<font color=\"green\"><b>Conflict cleared:</font></b> B  (0 conflicts remaining)<br>"});
    QCOMPARE(f->element("B")->lockedByNames(), QStringList{"A"});
}

void TestLocks::waitingLockStopsHeaderExport()
{
    loadLockers({"A:B=1", "C:B=2"});
    setChecked("A", true);
    setChecked("C", true);
    f->clearConsole();

    // A conflict on any element stops the whole export and names the element.
    QVERIFY(!f->exportHeaders(true));
    QCOMPARE(f->consoleLines(), QStringList{"<font color=\"red\"><b>Warning: </font></b> Could not export headerfiles. "
                                            "<a href=\"B\">B</a> is in a conflicted state!<br>"});

    setChecked("C", false);
    f->clearConsole();
    // Once C unchecks, nothing waits any more and the same export succeeds without a line.
    QVERIFY(f->exportHeaders(true));
    QCOMPARE(f->consoleLines(), QStringList());
}

void TestLocks::invalidLocksAreReported()
{
    // A lockon of the panel that names no element, sent when its box is checked.
    loadLockers({"A:B=1", "N:NOPE=1"});
    CheckBox *a = f->widget<CheckBox>("A");

    setChecked("N", true);
    // Named where the element with the lock was written.
    int placed = 0;
    // withoutPanelPlaces removes the place where each report was written and counts, in placed,
    // the lines that carried one.
    QCOMPARE(withoutPanelPlaces(f->errors(), &placed), QStringList{"XML ERROR!\nInvalid lock: \"NOPE=1\""});
    QCOMPARE(placed, 1);
    // Not from an element.
    f->clearErrors();
    // A lock sent straight to the panel comes from no element, so its report carries no place and
    // compares as it stands.
    f->panel->on_sendLock("B=1");
    QCOMPARE(f->errors(), QStringList{"XML ERROR!\nInvalid lock: \"B=1\""});
    QVERIFY(!f->element("B")->isLocked());
    // Each report reached the console too.
    QCOMPARE(f->consoleLines().filter(QStringLiteral("Invalid lock")).size(), 2);

    // Malformed texts, and every unlock that cannot be carried out, pass silently.
    f->clearErrors();
    f->clearConsole();
    // A text without "=", one with two "=", an unlock of an unknown name and an unlock nobody
    // holds all pass with no report.
    a->emitSendLock("B");
    a->emitSendLock("B=1=2");
    emit signalsOf(a)->sendUnlock("NOPE=1");
    emit signalsOf(a)->sendUnlock("B");
    f->panel->on_sendUnlock("B=1");
    QCOMPARE(f->errors(), QStringList());
    QVERIFY(!f->element("B")->isLocked());
    QCOMPARE(f->consoleLines(), QStringList());
}

void TestLocks::toggleButtonWaiterIsServed()
{
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"A\" lockon=\"B=1\"/>"
                    "<togglebutton define=\"T\" label=\"T\" lockon=\"B=2\"/>"
                    "<spinbox define=\"B\" range=\"0;10\" default=\"3\"/></verticalcontainer>"));
    // The toggle button is reached through its QObject. Being checkable, it sends its lock when
    // checked, as a check box does.
    auto *toggle = qobject_cast<QAbstractButton *>(objectOf(f->element("T")));
    QVERIFY(toggle);
    QVERIFY(toggle->isCheckable());
    setChecked("A", true);
    toggle->setChecked(true);
    QCOMPARE(f->panel->locks().waitingLocks().value("B"), QStringList{"T"});

    setChecked("A", false);
    QCOMPARE(f->element("B")->lockedByNames(), QStringList{"T"});
    QCOMPARE(f->value("B"), QString("2"));
    QVERIFY(f->panel->locks().waitingLocks().isEmpty());
}

// ---------------------------------------------------------------------------
// The lock check of the post-load set-up

// The elements the lockon conditions of A name.
static const char lockTargets[] =
    "<checkbox define=\"C\"/><spinbox define=\"S\" range=\"0;10\"/>"
    "<hexspinbox define=\"H\" range=\"0;0x3F\"/><checkbox define=\"ON_VALUE\"/>"
    "<doublespinbox define=\"D\" range=\"0;1\"/><slider define=\"SL\" range=\"0;10\"/>"
    "<edit define=\"E\"/>"
    "<combo define=\"M\"><item label=\"Slow\" value=\"1\"/><item label=\"Fast\" value=\"2\"/></combo>"
    "<radio define=\"R\"><radiobutton label=\"One\" value=\"1\"/><radiobutton label=\"Two\" value=\"0x2\"/></radio>";

void TestLocks::watchNamesWhatChangedAValue()
{
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"A\" lockon=\"B=5\"/>"
                    "<checkbox define=\"S\" setDef=\"B=8\"/><checkbox define=\"K\" setDef=\"B=8\"/>"
                    "<spinbox define=\"B\" range=\"0;10\" default=\"3\"/></verticalcontainer>"));
    QObject *b = objectOf(f->element("B"));
    ValueChangeWatch watch;
    watch.watch(b);
    // The watch notes causes only while it is set on the panel.
    f->panel->setChangeWatch(&watch);

    setChecked("S", true);
    QCOMPARE(f->value("B"), QString("8"));
    QCOMPARE(watch.cause(b), QString("setDef of S"));
    // A setDef of nobody named (a script's): the cause is not known.
    f->panel->setDefs().applySetDef("B=2");
    QCOMPARE(watch.cause(b), QString());
    setChecked("A", true);
    QCOMPARE(f->value("B"), QString("5"));
    QCOMPARE(watch.cause(b), QString("lock of A"));
    setChecked("A", false);
    // Releasing the lock restores 2, the value the plain setDef left before A locked B.
    QCOMPARE(f->value("B"), QString("2"));
    QCOMPARE(watch.cause(b), QString("release of the lock of A"));
    setChecked("K", true);
    QCOMPARE(watch.cause(b), QString("setDef of K"));
    // A setDef that leaves the value as it is changes nothing.
    setChecked("S", false);
    setChecked("S", true);
    QCOMPARE(watch.cause(b), QString("setDef of K"));

    // Without the watch on the panel nothing is noted.
    f->panel->setChangeWatch(nullptr);
    setChecked("A", true);
    QCOMPARE(f->value("B"), QString("5"));
    QCOMPARE(watch.cause(b), QString("setDef of K"));
}

// Each row is A's lockon against the elements of lockTargets, with the check lines expected for
// it.
void TestLocks::lockCheckLines_data()
{
    QTest::addColumn<QString>("lockon");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("check box value 1") << "C=1" << QStringList();
    QTest::newRow("check box value 2") << "C=2" << QStringList{red + "A wants to lock C to 2.<br>"};
    QTest::newRow("check box value that is no number") << "C=yes" << QStringList{red + "A wants to lock C to yes.<br>"};
    // A value that names an element is accepted for a check box.
    QTest::newRow("value naming an element") << "C=ON_VALUE" << QStringList();
    QTest::newRow("unknown target") << "X=1" << QStringList{red + "A wants to lock X to 1.<br>"};
    QTest::newRow("unknown label target") << "X.label=1" << QStringList{red + "A wants to lock X.label to 1.<br>"};
    QTest::newRow("spin box in range") << "S=10" << QStringList();
    QTest::newRow("spin box out of range") << "S=11" << QStringList{red + "A wants to lock S to 11.<br>"};
    // A spin box takes a decimal value only. The radio row below compares 2 with 0x2 as numbers.
    QTest::newRow("spin box hex value") << "S=0x5" << QStringList{red + "A wants to lock S to 0x5.<br>"};
    // A label lock on a spin box gives two lines: one for the label on that kind of element and
    // one for the value.
    QTest::newRow("label on a spin box")
        << "S.label=On"
        << QStringList{red + "A wants to lock label on spinbox: S.label=On.<br>", red + "A wants to lock S.label to On.<br>"};
    QTest::newRow("label on a hex spin box")
        << "H.label=1"
        << QStringList{red + "A wants to lock label on hexspinbox: H.label=1.<br>", red + "A wants to lock H.label to 1.<br>"};
    QTest::newRow("without equals") << "C" << QStringList{red + "Found lockon without \"=\" at definition of: A<br>"};
    // Conditions are split on ";" and each one is checked, so only the failing S=20 is reported.
    QTest::newRow("every condition checked") << "C=1;S=20" << QStringList{red + "A wants to lock S to 20.<br>"};
    // Everything after the first "=" is the value, so "1=1" is checked and refused.
    QTest::newRow("value after the first equals") << "C=1=1" << QStringList{red + "A wants to lock C to 1=1.<br>"};
    QTest::newRow("double spin box in range") << "D=0.5" << QStringList();
    QTest::newRow("double spin box out of range") << "D=1.5" << QStringList{red + "A wants to lock D to 1.5.<br>"};
    QTest::newRow("label on a double spin box")
        << "D.label=x"
        << QStringList{red + "A wants to lock label on doublespinbox: D.label=x.<br>", red + "A wants to lock D.label to x.<br>"};
    QTest::newRow("combo item text") << "M.label=Fast" << QStringList();
    QTest::newRow("combo item text unknown") << "M.label=fast" << QStringList{red + "A wants to lock M.label to fast.<br>"};
    QTest::newRow("combo item value") << "M=2" << QStringList();
    QTest::newRow("combo text is no value") << "M=Fast" << QStringList{red + "A wants to lock M to Fast.<br>"};
    QTest::newRow("radio label") << "R.label=Two" << QStringList();
    QTest::newRow("radio hex value compared as a number") << "R=2" << QStringList();
    QTest::newRow("radio value unknown") << "R=9" << QStringList{red + "A wants to lock R to 9.<br>"};
    QTest::newRow("edit takes any text") << "E=whatever" << QStringList();
    // A lock sets a slider as any other element: a value in its range holds.
    QTest::newRow("slider in range") << "SL=1" << QStringList();
    QTest::newRow("slider out of range") << "SL=11" << QStringList{red + "A wants to lock SL to 11.<br>"};
    // A lock on an item's place: the index is a whole number.
    QTest::newRow("combo item index") << "M.index=1" << QStringList();
    QTest::newRow("combo index no number") << "M.index=one" << QStringList{red + "A wants to lock M.index to one.<br>"};
}

void TestLocks::lockCheckLines()
{
    QFETCH(QString, lockon);
    QFETCH(QStringList, lines);
    // The lockon text is escaped before it goes into the XML attribute.
    QVERIFY(f->load(QStringLiteral("<verticalcontainer><checkbox define=\"A\" lockon=\"%1\"/>%2</verticalcontainer>")
                        .arg(lockon.toHtmlEscaped(), QLatin1String(lockTargets))));
    QStringList checkLines;
    for (const QString &line : f->consoleLines()) {
        // Only the check lines count here; circular-lock lines are tested on their own below.
        if (line.startsWith(red) && !line.contains("Circular"))
            checkLines << line;
    }
    QCOMPARE(checkLines, lines);
    // The check looks up without adding.
    QVERIFY(!f->panel->registries().elementExists("X"));
}

void TestLocks::circularLockIsReported()
{
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"A\" lockon=\"B=1\"/>"
                    "<checkbox define=\"B\" lockon=\"A=1\"/></verticalcontainer>"));
    QStringList circular;
    for (const QString &line : f->consoleLines()) {
        if (line.contains("Circular"))
            circular << line;
    }
    // Each element of the circle reports it, starting from itself, so the A-B circle gives two
    // lines.
    QCOMPARE(circular, (QStringList{red + "Circular lock A --> B --> A.<br>", red + "Circular lock B --> A --> B.<br>"}));
}

void TestLocks::cycleBesideTheOriginEnds()
{
    // A locks B, B locks C, C locks B: the walk from A enters a circle that
    // does not come back to A. It must end; the circle is reported from B and C.
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"A\" lockon=\"B=1\"/>"
                    "<checkbox define=\"B\" lockon=\"C=1\"/><checkbox define=\"C\" lockon=\"B=1\"/>"
                    "</verticalcontainer>"));
    QStringList circular;
    for (const QString &line : f->consoleLines()) {
        if (line.contains("Circular"))
            circular << line;
    }
    QCOMPARE(circular, (QStringList{red + "Circular lock B --> C --> B.<br>", red + "Circular lock C --> B --> C.<br>"}));

    // The walk from A drew B, C and B again, then stopped.
    QStringList chainOfA;
    // Blocks come in the order they were drawn. A block without a source, after the first, starts
    // the next chain, so the loop stops there.
    for (QNEBlock *block : f->panel->locks().lockGraph()->blocks()) {
        if (!block->sourceBlock() && !chainOfA.isEmpty())
            break;
        chainOfA << block->name();
    }
    QCOMPARE(chainOfA, (QStringList{"A", "B", "C", "B"}));
}

void TestLocks::demoPanelLocksCleanly()
{
    // Opens the demo panel from the examples directory and expects neither an XML error line nor
    // any error.
    QVERIFY(f->open(QStringLiteral(QUILLMATE_EXAMPLES "/demo.xml")));
    for (const QString &line : f->consoleLines())
        QVERIFY2(!line.contains("XML Error"), qPrintable(line));
    QCOMPARE(f->errors(), QStringList());
    // The oscillator, on by default, holds the power mode at run.
    QCOMPARE(f->element("DEMO_POWER_MODE")->lockedByNames(), QStringList{"DEMO_OSC_ENABLE"});
    QCOMPARE(f->element("DEMO_POWER_MODE")->value(KeywordLabel, 0), QString("Run"));
    QStringList starts;
    // Collects each chain's first block with its output ports; the check needs both
    // DEMO_OSC_ENABLE and DEMO_UART_PARITY to start one through "on".
    for (QNEBlock *block : f->panel->locks().lockGraph()->blocks()) {
        if (!block->sourceBlock())
            starts << block->name() + ":" + block->outputPortNames().join(',');
    }
    QVERIFY2(starts.contains("DEMO_OSC_ENABLE:on") && starts.contains("DEMO_UART_PARITY:on"),
             qPrintable(starts.join(' ')));
}

QTEST_MAIN(TestLocks)
#include "tst_locks.moc"
