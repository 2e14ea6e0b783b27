// The panel reset on small panels of our own: defaults back, locks rebuilt
// from the defaults, variables reset, the project marked modified, and every
// element connected once however often the reset runs.
#include "checkbox.h"
#include "dataclass.h"
#include "shellfixture.h"
#include "spinbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QtTest>

// Qt Test runs each private slot as a test, and init and cleanup wrap every test function and
// every data row, so each one starts from a new ShellFixture with nothing loaded.
class TestReset : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void resetRestoresTheStateAfterALoad();
    void locksFollowTheDefaults_data();
    void locksFollowTheDefaults();
    void conflictsFollowTheDefaults_data();
    void conflictsFollowTheDefaults();
    void repeatedResetsConnectEveryActionOnce();
    void resetFlagsHoldOnlyWhileItRuns();
    void panelWithoutElements();
    void resetFromAnElementAction();

private:
    // The setDef lines the panel echoed since the console was cleared.
    QStringList setDefLines() const;

    std::unique_ptr<ShellFixture> f;
};

void TestReset::init()
{
    f = std::make_unique<ShellFixture>();
}

void TestReset::cleanup()
{
    f.reset();
}

// Keeps the console's order and drops every line not starting with "setDef(". The echo needs the
// panel's setDef logging switched on, as runEveryAction does.
QStringList TestReset::setDefLines() const
{
    QStringList lines;
    for (const QString &line : f->consoleLines()) {
        if (line.startsWith("setDef("))
            lines << line;
    }
    return lines;
}

void TestReset::resetRestoresTheStateAfterALoad()
{
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"EN\" default=\"1\"/>"
                    "<spinbox define=\"CNT\" range=\"0;100\" default=\"20\"/></verticalcontainer>"));
    // A variable registered by hand carries its default in the my_default property. The reset is
    // expected to put 0x11 back in place of the 3 set below.
    auto *variable = new DataClass("VAR");
    variable->setProperty("my_default", "0x11");
    f->panel->registries().setDataClass("VAR", variable);
    variable->setValue(3);
    // Both elements leave their defaults (EN 1 to 0, CNT 20 to 42). The disable done by hand below
    // is a state the reset must also undo.
    f->panel->setDef("EN=0;CNT=42");
    f->widget<SpinBox>("CNT")->setEnabled(false);
    // Cleared so the check after the reset can only pass if the reset itself marks the project
    // modified.
    f->shell->modified = false;

    f->panel->resetGUI();
    QCOMPARE(f->value("EN"), QString("1"));
    QCOMPARE(f->value("CNT"), QString("20"));
    QCOMPARE(f->element("CNT")->storedValueText(), QString("20"));
    QVERIFY(f->widget<SpinBox>("CNT")->isEnabled());
    QCOMPARE(variable->value(), 0x11u);
    QVERIFY(f->shell->modified);
    QVERIFY(!f->panel->flags().loading);
    QVERIFY(!f->panel->resetInProgress());
    QCOMPARE(f->errors(), QStringList());
}

// Each row gives A's default and whether B should be locked once the reset rebuilds the locks from
// that default.
void TestReset::locksFollowTheDefaults_data()
{
    QTest::addColumn<QString>("lockerDefault");
    QTest::addColumn<bool>("locked");
    QTest::newRow("default unchecked: unlocked") << "0" << false;
    QTest::newRow("default checked: locked again") << "1" << true;
}

void TestReset::locksFollowTheDefaults()
{
    QFETCH(QString, lockerDefault);
    QFETCH(bool, locked);
    QVERIFY(f->load(QStringLiteral("<verticalcontainer><checkbox define=\"A\" default=\"%1\" lockon=\"B=5\"/>"
                                   "<spinbox define=\"B\" range=\"0;10\" default=\"3\"/></verticalcontainer>")
                        .arg(lockerDefault)));
    // Locked by the user now, whatever the default.
    f->widget<CheckBox>("A")->setChecked(false);
    // Unchecking first makes the check a real change, which emits the signal that sets up the lock
    // even in the row where A already starts checked.
    f->widget<CheckBox>("A")->setChecked(true);
    QCOMPARE(f->element("B")->lockedByNames(), QStringList{"A"});

    f->panel->resetGUI();
    // With default 0 the reset unchecks A, so B is free and returns to its own default 3. With
    // default 1, A stays checked and the lock forces B to 5 and disables it.
    QCOMPARE(f->element("B")->isLocked(), locked);
    QCOMPARE(f->element("A")->lockingNames(), locked ? QStringList{"B"} : QStringList());
    QCOMPARE(f->value("B"), locked ? QString("5") : QString("3"));
    QCOMPARE(f->widget<SpinBox>("B")->isEnabled(), !locked);

    // The locks work as after a load.
    f->widget<CheckBox>("A")->setChecked(!locked);
    QCOMPARE(f->element("B")->isLocked(), !locked);
    QCOMPARE(f->panel->locks().conflictCount(), 0);
}

void TestReset::conflictsFollowTheDefaults_data()
{
    QTest::addColumn<QString>("defaults");
    QTest::addColumn<bool>("conflict");
    QTest::newRow("defaults free of conflict") << "0" << false;
    QTest::newRow("defaults in conflict") << "1" << true;
}

// A locks B to 1 and C locks B to 2, so both checked is one conflict. The reset must rebuild it
// only when both defaults are checked.
void TestReset::conflictsFollowTheDefaults()
{
    QFETCH(QString, defaults);
    QFETCH(bool, conflict);
    QVERIFY(f->load(QStringLiteral("<verticalcontainer><checkbox define=\"A\" default=\"%1\" lockon=\"B=1\"/>"
                                   "<checkbox define=\"C\" default=\"%1\" lockon=\"B=2\"/>"
                                   "<spinbox define=\"B\" range=\"0;10\"/></verticalcontainer>")
                        .arg(defaults)));
    f->widget<CheckBox>("A")->setChecked(true);
    f->widget<CheckBox>("C")->setChecked(true);
    QCOMPARE(f->panel->locks().conflictCount(), 1);

    // In the conflict row, C ends with one pending lock on its waiting list, and exporting headers
    // is expected to fail while the conflict stands.
    f->panel->resetGUI();
    QCOMPARE(f->panel->locks().conflictCount(), conflict ? 1 : 0);
    QCOMPARE(f->element("C")->waitingToLock().size(), conflict ? 1 : 0);
    QCOMPARE(f->exportHeaders(true), !conflict);
}

// Every kind of value element with an action that sets OUT, and a lock.
static const char actionPanel[] =
    "<verticalcontainer>"
    "<checkbox define=\"EN\" lockon=\"CNT=9\"><action event=\"checked\" cmd=\"setDef\" data=\"OUT=1\"/></checkbox>"
    "<spinbox define=\"CNT\" range=\"0;100\" default=\"20\">"
    "<action event=\"changed\" cmd=\"setDef\" data=\"OUT=2\"/></spinbox>"
    "<combo define=\"M\"><item label=\"a\"/><item label=\"b\">"
    "<action event=\"selected\" cmd=\"setDef\" data=\"OUT=3\"/></item></combo>"
    "<radio define=\"R\"><radiobutton label=\"x\"/><radiobutton label=\"y\">"
    "<action event=\"selected\" cmd=\"setDef\" data=\"OUT=4\"/></radiobutton></radio>"
    "<togglebutton define=\"T\" label=\"T\"><action event=\"checked\" cmd=\"setDef\" data=\"OUT=5\"/></togglebutton>"
    "<doublespinbox define=\"D\" range=\"0;10\"><action event=\"changed\" cmd=\"setDef\" data=\"OUT=6\"/>"
    "</doublespinbox>"
    "<spinbox define=\"OUT\" range=\"0;100\"/></verticalcontainer>";

// Changes every element once, the way a user does, and lists the setDef
// texts that ran, sorted.
static QStringList runEveryAction(ShellFixture &f)
{
    // With logging on, every setDef an action runs echoes its text to the console, which is how
    // the actions are counted.
    f.panel->setDefs().setLogSetDefs(true);
    f.clearConsole();
    // Clicking EN also locks CNT at 9 through its lockon, so the lock lists can be counted later.
    f.widget<QCheckBox>("EN")->click();
    f.widget<SpinBox>("CNT")->setValue(33);
    f.widget<QComboBox>("M")->setCurrentIndex(1);
    // The radio element's object is a QButtonGroup. Its button 1 is "y", the one with the action.
    auto *group = qobject_cast<QButtonGroup *>(objectOf(f.element("R")));
    group->button(1)->click();
    f.widget<QPushButton>("T")->click();
    f.widget<QDoubleSpinBox>("D")->setValue(2.5);
    QStringList lines;
    for (const QString &line : f.consoleLines()) {
        if (line.startsWith("setDef("))
            lines << line;
    }
    // Sorted so the order the signals arrive in does not matter. An action connected twice would
    // show as a duplicate line.
    lines.sort();
    f.panel->setDefs().setLogSetDefs(false);
    return lines;
}

void TestReset::repeatedResetsConnectEveryActionOnce()
{
    QStringList warnings;
    // Static because a lambda given to qInstallMessageHandler may not capture. It reaches the
    // local list through this pointer.
    static QStringList *sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        // Only warnings are kept, since QObject::disconnect warns when asked to cut a connection
        // that is not there.
        if (type == QtWarningMsg && sink)
            sink->append(text);
    });

    QVERIFY(f->load(QLatin1String(actionPanel)));
    const QStringList afterLoad = runEveryAction(*f);
    QCOMPARE(afterLoad, (QStringList{"setDef(OUT=1)<br>", "setDef(OUT=2)<br>", "setDef(OUT=3)<br>",
                                     "setDef(OUT=4)<br>", "setDef(OUT=5)<br>", "setDef(OUT=6)<br>"}));
    QCOMPARE(f->element("CNT")->lockedBy().size(), 1);

    // Reloaded, then reset twice. Each reset disconnects and reconnects, so a connection made
    // without cutting the old one would run an action twice.
    QVERIFY(f->load(QLatin1String(actionPanel)));
    f->panel->resetGUI();
    f->panel->resetGUI();
    QCOMPARE(runEveryAction(*f), afterLoad);
    QCOMPARE(f->element("CNT")->lockedBy().size(), 1);
    QCOMPARE(f->element("EN")->locking().size(), 1);

    qInstallMessageHandler(previous);
    sink = nullptr;
    // Every signal the reset cuts exists.
    for (const QString &warning : warnings)
        QVERIFY2(!warning.contains("disconnect"), qPrintable(warning));
}

void TestReset::resetFlagsHoldOnlyWhileItRuns()
{
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"EN\"/></verticalcontainer>"));
    QStringList seen;
    // updateMathLabels fires while the reset runs. Each emission records both flags, with true
    // printing as 1.
    connect(signalsOf(f->widget<CheckBox>("EN")), &ElementSignals::updateMathLabels, this, [this, &seen] {
        seen << QStringLiteral("%1 %2").arg(f->panel->resetInProgress()).arg(f->panel->flags().loading);
    });
    f->panel->resetGUI();
    QVERIFY(!seen.isEmpty());
    // Every recorded pair must be "1 1": both flags are up for each emission during the reset, not
    // only for some of them.
    QCOMPARE(seen.count("1 1"), seen.size());
    QVERIFY(!f->panel->resetInProgress());
    QVERIFY(!f->panel->flags().loading);
}

void TestReset::panelWithoutElements()
{
    QVERIFY(f->load("<verticalcontainer/>"));
    // Even a panel with no elements has the dummy_define variable registered, and the reset still
    // sets it back to 0.
    DataClass *dummy = f->panel->registries().variablesByName.value("dummy_define");
    QVERIFY(dummy);
    dummy->setValue(9);
    f->shell->modified = false;
    f->panel->resetGUI();
    QCOMPARE(dummy->value(), 0u);
    QVERIFY(f->shell->modified);
}

void TestReset::resetFromAnElementAction()
{
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"EN\" default=\"1\"/>"
                    "<button label=\"Defaults\"><action event=\"clicked\" cmd=\"resetGUI\"/></button>"
                    "</verticalcontainer>"));
    f->panel->setDef("EN=0");
    QPushButton *button = nullptr;
    for (QPushButton *candidate : f->panelWidget()->findChildren<QPushButton *>()) {
        if (candidate->text() == "Defaults")
            button = candidate;
    }
    QVERIFY(button);
    // The click runs the resetGUI action, which puts EN back from 0 to its default 1.
    button->click();
    QCOMPARE(f->value("EN"), QString("1"));
}

QTEST_MAIN(TestReset)
#include "tst_reset.moc"
