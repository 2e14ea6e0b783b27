/*
 * Tests the behaviour shared by panel elements: keyword prefix and suffix parsing, the four lock
 * lists and the order in which a lock drives an element, tool tips built from a section mask, the
 * bits a numeric element gives a register, condition evaluation, and the wheel and confirmation
 * event filters. LockProbe logs each call the lock code makes, so tests can compare exact
 * sequences. MouseCounter counts mouse events without consuming them. One ElementFixture lasts the
 * whole run and is reset before each test, while init creates a fresh top-level widget that
 * cleanup destroys together with every widget parented to it.
 */
#include "activeelement.h"
#include "checkbox.h"
#include "doublespinbox.h"
#include "elementconditions.h"
#include "elementfixture.h"
#include "eventfilters.h"
#include "hexspinbox.h"
#include "knob.h"
#include "lineedit.h"
#include "slider.h"
#include "spinbox.h"
#include "textedit.h"
#include "treewidget.h"
#include "treewidgetitem.h"
#include "widgets.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// An element that notes what the lock operations ask of it, and whether the
// lock flag was already set when enable() arrived.
class LockProbe : public QWidget, public ActiveElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement)
public:
    // The const_cast is needed because the interface wants a mutable object from a const method.
    QObject *elementObject() const override { return const_cast<LockProbe *>(this); }
    explicit LockProbe(const QString &name) { setObjectName(name); }
    void setValue(const QString &text, ElementKeyword keyword) override
    {
        // Logs the text and the keyword's number; for example KeywordLabel logs as
        // setValue(Fast,1).
        calls << QStringLiteral("setValue(%1,%2)").arg(text).arg(keyword);
        current = text;
    }
    void loadValue(const QString &) override {}
    QString value(ElementKeyword, int) override { return current; }
    QString storedValueText() override { return stored; }
    void initialize() override {}
    void enable(bool on) override
    {
        // Logs whether lockInForce was already true at the moment enable ran; the lock tests check
        // this order.
        calls << QStringLiteral("enable(%1) locked=%2").arg(int(on)).arg(int(lockInForce()));
        setEnabled(on);
    }
    void reapplyStoredValue() override
    {
        calls << QStringLiteral("reapply");
        // Copies stored into current, so a test sees the stored value come back once no lock
        // remains.
        current = stored;
    }
    void setElementProperty(const char *name, const QVariant &value) override { setProperty(name, value); }
    QVariant elementProperty(const char *name) override { return property(name); }
    bool acceptsBitRange(int, int) override { return true; }

    QStringList calls;
    QString current = QStringLiteral("0");
    QString stored = QStringLiteral("0");
signals:
    void updateMathLabels() override;
};

// Counts the presses and releases that get past the filters installed after it.
class MouseCounter : public QObject
{
public:
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Each bool adds 1 or 0. Returning false passes every event on, so counting never changes
        // what the widget receives.
        presses += event->type() == QEvent::MouseButtonPress;
        releases += event->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

class TestActiveElement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keywordParsing_data();
    void keywordParsing();

    void firstLockSetsValueThenDisablesThenFlags();
    void furtherLocksQueueBehindTheFirst();
    void removeLockDropsEveryRecordOfTheName();
    void branchKeepsAnUnlockedElementDisabled();
    void lockListQueries();
    void takeOperationsOnEmptyListsGiveEmptyRecords();

    void toolTipShowsSelectedSections_data();
    void toolTipShowsSelectedSections();
    void toolTipOfACheckBoxWithHeaderOnly();
    void toolTipRangeOfEachRangedKind_data();
    void toolTipRangeOfEachRangedKind();
    void fieldBitsSpellTheDefineValue_data();
    void fieldBitsSpellTheDefineValue();

    void conditions_data();
    void conditions();

    void wheelOnlyReachesAFocusedWidget();
    void confirmation_data();
    void confirmation();
    void replayedPressIsNotAskedAgain();
    void radioButtonAsksWithItsGroupsText();

    void accessibleStandInWhileNobodyListens();

private:
    // Created once because its constructor installs sinks on the ErrorReporter singleton and the
    // register model, and its destructor removes them.
    std::unique_ptr<ElementFixture> fx;
    // Parent of the widgets a test creates with top.get(); cleanup deletes them all at once.
    std::unique_ptr<QWidget> top;
};

void TestActiveElement::initTestCase()
{
    fx = std::make_unique<ElementFixture>();
}

void TestActiveElement::init()
{
    fx->reset();
    fx->panel.editHeader().toolTipSectionMask = 0xffff;
    top = std::make_unique<QWidget>();
}

void TestActiveElement::cleanup()
{
    top.reset();
}

// ---------------------------------------------------------------------------
// Keywords

void TestActiveElement::keywordParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("suffix");
    QTest::addColumn<int>("keyword");
    QTest::addColumn<QString>("stripped");

    // prefixes: keyword=text
    QTest::newRow("loadat is not load") << "loadat=5" << false << 21 << "5";
    QTest::newRow("index prefix") << "index=3" << false << 2 << "3";
    QTest::newRow("label prefix") << "label=Fast" << false << 1 << "Fast";
    QTest::newRow("no prefix") << "5" << false << 0 << "5";
    // Without "=" there is no prefix, so index3 gives 0 and is returned unchanged.
    QTest::newRow("prefix needs =") << "index3" << false << 0 << "index3";
    QTest::newRow("prefix is case-sensitive") << "Index=3" << false << 0 << "Index=3";
    // suffixes: name.keyword
    QTest::newRow("deleteall is not delete") << "X.deleteall" << true << 18 << "X";
    QTest::newRow("max") << "PLL.max" << true << 31 << "PLL";
    QTest::newRow("no suffix") << "MODE" << true << 0 << "MODE";
    QTest::newRow("suffix needs the dot") << "MODElabel" << true << 0 << "MODElabel";
    // Every occurrence of the suffix is removed, so A.label.label becomes A.
    QTest::newRow("every occurrence goes") << "A.label.label" << true << 1 << "A";
    QTest::newRow("last keyword") << "R.update" << true << 33 << "R";
    // Only the text after the last dot is taken as the keyword, so the name keeps its own dots.
    QTest::newRow("dots in the name") << "GPIO.CTRL.registername" << true << 9 << "GPIO.CTRL";
    QTest::newRow("suffix is case-sensitive") << "X.Label" << true << 0 << "X.Label";
    // A keyword that is not after the last dot is no suffix, and nothing is stripped.
    QTest::newRow("keyword before the last dot") << "X.label.Y" << true << 0 << "X.label.Y";
    QTest::newRow("dot at the end") << "X." << true << 0 << "X.";
    QTest::newRow("keyword without a dot") << "value" << true << 0 << "value";
}

void TestActiveElement::keywordParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, suffix);
    QFETCH(int, keyword);
    QFETCH(QString, stripped);

    // Guards the table size, because the expected numbers in the rows are positions in it.
    QCOMPARE(elementKeywords.size(), 34);
    const int found = suffix ? keywordSuffixIndexOf(text) : keywordIndexOf(text);
    QCOMPARE(found, keyword);
    QString rest = text;
    // Stripping uses the keyword just found, so every row with 0 expects the text back unchanged.
    QCOMPARE(suffix ? stripKeywordSuffix(rest, ElementKeyword(found)) : stripKeyword(rest, ElementKeyword(found)), stripped);
}

// ---------------------------------------------------------------------------
// Lock lists

void TestActiveElement::firstLockSetsValueThenDisablesThenFlags()
{
    LockProbe element(QStringLiteral("B"));
    element.addLock(QStringLiteral("A"), QStringLiteral("Fast"), KeywordLabel);

    // enable(false) must still find the flag clear, or an element that
    // honours the flag would ignore it and stay enabled.
    QCOMPARE(element.calls, QStringList({"setValue(Fast,1)", "enable(0) locked=0"}));
    QVERIFY(element.lockInForce());
    QVERIFY(element.isLocked());
    QVERIFY(!element.isEnabled());
}

void TestActiveElement::furtherLocksQueueBehindTheFirst()
{
    LockProbe element(QStringLiteral("B"));
    // The first lock sets the value to 1 and disables the element.
    element.addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    // A second locker with another value joins the list, but no further setValue or enable is
    // logged.
    element.addLock(QStringLiteral("C"), QStringLiteral("2"), KeywordValue);
    QCOMPARE(element.calls.size(), 2); // the second lock neither sets nor disables
    QCOMPARE(element.current, QStringLiteral("1"));
    // The check is against the value in force, 1: 2 differs from it and 1 does not.
    QVERIFY(element.isLockedToOtherValue(QStringLiteral("2")));
    QVERIFY(!element.isLockedToOtherValue(QStringLiteral("1")));

    // When the first locker goes, C holds the lock. C's value 2 is not applied, the element stays
    // disabled and no calls are logged.
    element.removeLock(QStringLiteral("A"));
    QVERIFY(element.lockInForce());
    QVERIFY(!element.isEnabled());
    QCOMPARE(element.current, QStringLiteral("1"));
    QCOMPARE(element.lockedByNames(), QStringList{"C"});
    QCOMPARE(element.calls.size(), 2);
}

void TestActiveElement::removeLockDropsEveryRecordOfTheName()
{
    LockProbe element(QStringLiteral("B"));
    // 7 is the stored value that reapply must restore once unlocked.
    element.stored = QStringLiteral("7");
    element.addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    // A duplicate record from the same name; removeLock must drop both records before the element
    // counts as unlocked.
    element.addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    element.calls.clear();

    element.removeLock(QStringLiteral("A"));
    QVERIFY(!element.lockInForce());
    QVERIFY(!element.isLocked());
    QVERIFY(element.isEnabled());
    // Unlocking enables the element with the flag already clear, then reapplies the stored value.
    QCOMPARE(element.calls, QStringList({"enable(1) locked=0", "reapply"}));
    QCOMPARE(element.current, QStringLiteral("7"));

    element.calls.clear();
    element.removeLock(QStringLiteral("nobody")); // an unlocked element: nothing is listed
    // Even with nothing listed, removeLock still runs the same enable and reapply pair.
    QCOMPARE(element.calls, QStringList({"enable(1) locked=0", "reapply"}));
}

void TestActiveElement::branchKeepsAnUnlockedElementDisabled()
{
    LockProbe element(QStringLiteral("B"));
    element.addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    element.setDisabledByBranch(true);
    element.calls.clear();

    element.removeLock(QStringLiteral("A"));
    // Only reapply runs: enable(1) is skipped while disabledByBranch is set, so the element stays
    // disabled even though the lock is gone.
    QCOMPARE(element.calls, QStringList{"reapply"});
    QVERIFY(!element.isEnabled());
    QVERIFY(!element.lockInForce());
}

void TestActiveElement::lockListQueries()
{
    LockProbe element(QStringLiteral("B"));
    // The locking list keeps duplicate names in the order added; removeLocking drops only the
    // first X.
    element.addLocking(QStringLiteral("X"), QStringLiteral("1"), KeywordValue);
    element.addLocking(QStringLiteral("Y"), QStringLiteral("1"), KeywordValue);
    element.addLocking(QStringLiteral("X"), QStringLiteral("2"), KeywordIndex);
    QCOMPARE(element.lockingNames(), QStringList({"X", "Y", "X"}));
    QVERIFY(element.removeLocking(QStringLiteral("X")));
    QCOMPARE(element.lockingNames(), QStringList({"Y", "X"}));
    // The X left is the one added with KeywordIndex, and kind holds that keyword's number, 2.
    QCOMPARE(element.locking().last().kind, 2);
    QVERIFY(!element.removeLocking(QStringLiteral("x"))); // case-sensitive

    element.addWaitingToLock(QStringLiteral("T"), QStringLiteral("1"), KeywordValue);
    element.addWaitingToLock(QStringLiteral("T"), QStringLiteral("2"), KeywordLabel);
    element.addWaitingToLock(QStringLiteral("U"), QStringLiteral("3"), KeywordValue);
    // Taking by name gives the first T record, value 1; removeWaitingToLock then clears the
    // remaining T.
    const LockRecord taken = element.takeWaitingToLock(QStringLiteral("T"));
    QCOMPARE(taken.value, QStringLiteral("1"));
    element.removeWaitingToLock(QStringLiteral("T"));
    QCOMPARE(element.waitingToLock().size(), 1);
    QCOMPARE(element.waitingToLock().first().name, QStringLiteral("U"));

    element.addWaitingToBeLockedBy(QStringLiteral("C"), QStringLiteral("2"));
    element.addWaitingToBeLockedBy(QStringLiteral("F"), QStringLiteral("3"));
    element.addWaitingToBeLockedBy(QStringLiteral("E"), QStringLiteral("2"));
    element.addWaitingToBeLockedBy(QStringLiteral("G"), QStringLiteral("2"));
    // With G removed, C, F and E are left. The first taken is C, and taking C's value 2 collects E
    // but not F, whose value is 3.
    element.removeWaitingToBeLockedBy(QStringLiteral("G"));
    const LockRecord first = element.takeFirstWaitingToBeLockedBy();
    QCOMPARE(first.name, QStringLiteral("C"));
    const QList<LockRecord> same = element.takeWaitingToBeLockedByValue(first.value);
    QCOMPARE(same.size(), 1);
    QCOMPARE(same.first().name, QStringLiteral("E"));
    QCOMPARE(element.waitingToBeLockedBy().size(), 1);
    QCOMPARE(element.waitingToBeLockedBy().first().name, QStringLiteral("F"));

    element.addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    QVERIFY(element.isLockedBy(QStringLiteral("A")));
    QVERIFY(!element.isLockedBy(QStringLiteral("a")));
    element.setDisabledByBranch(true);
    element.calls.clear();
    // clearLocks empties all four lists and clears both flags without calling enable, so the
    // widget stays disabled from the lock.
    element.clearLocks();
    QVERIFY(!element.lockInForce() && !element.disabledByBranch());
    QVERIFY(element.lockedBy().isEmpty() && element.locking().isEmpty() && element.waitingToLock().isEmpty()
            && element.waitingToBeLockedBy().isEmpty());
    QVERIFY(element.calls.isEmpty()); // the widget is not touched
    QVERIFY(!element.isEnabled());
}

void TestActiveElement::takeOperationsOnEmptyListsGiveEmptyRecords()
{
    LockProbe element(QStringLiteral("B"));
    // On empty lists, both take operations return a default record.
    for (const LockRecord &record :
         {element.takeFirstWaitingToBeLockedBy(), element.takeWaitingToLock(QStringLiteral("A"))}) {
        QVERIFY(record.name.isEmpty());
        QVERIFY(record.value.isEmpty());
        QCOMPARE(record.kind, 0);
    }
    QVERIFY(element.takeWaitingToBeLockedByValue(QStringLiteral("1")).isEmpty());
    QVERIFY(!element.isLockedToOtherValue(QStringLiteral("1")));
}

// ---------------------------------------------------------------------------
// Tool tip

void TestActiveElement::toolTipShowsSelectedSections_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<QString>("expected");

    // Each bit of the mask selects one section. The value line comes first as "name = value" and
    // is empty when not selected, so the bare result is a single newline.
    QTest::newRow("nothing") << quint32(0) << "\n";
    QTest::newRow("value") << quint32(0x1) << "PLL = 5\n";
    // The svd text joins the value line in parentheses even when the value itself is not selected.
    QTest::newRow("svd without value") << quint32(0x80) << " (RCC.CFGR.PLL)\n";
    QTest::newRow("value and svd") << quint32(0x81) << "PLL = 5 (RCC.CFGR.PLL)\n";
    QTest::newRow("locked by") << quint32(0x2) << "\nLocked by: \nA\nB\n";
    QTest::newRow("locking") << quint32(0x4) << "\nLocking: \nC\n";
    QTest::newRow("waiting to lock") << quint32(0x8) << "\nWaiting to lock: \nD\n";
    QTest::newRow("waiting to be locked by") << quint32(0x10) << "\nWaiting to be locked by: \nE\n";
    QTest::newRow("header") << quint32(0x100) << "\nHeader: cfg.h\n";
    QTest::newRow("default") << quint32(0x200) << "\nDefault: 4\n";
    // Enumerated values are listed by key, 0x0, 0x1, 0x2, not in the order addItem received them.
    QTest::newRow("enumerated values by key") << quint32(0x20)
                                              << "\nEnumerated Values: \n0x0 Off 0\n0x1 Slow 1\n0x2 Fast 2\n";
    // The container path skips the TreeWidget that is not on a tab page, then names the tab and
    // the branch.
    QTest::newRow("containers") << quint32(0x40) << "\nContainers: Clocks->PLL settings\n";
    QTest::newRow("range with unit") << quint32(0x400) << "\nRange: 0..255 MHz\n";
    QTest::newRow("tooltip text") << quint32(0x800) << "\nMultiplier\n";
    // Bits above 0xfff select nothing.
    QTest::newRow("bits above 0xfff do nothing") << quint32(0xffff0000) << "\n";
    // With every bit set, the sections come in a fixed order rather than bit order: enumerated
    // values (0x20) follow header (0x100) and default (0x200).
    QTest::newRow("all, in order") << quint32(0xffff)
                                   << "PLL = 5 (RCC.CFGR.PLL)\n"
                                      "Locked by: \nA\nB\n"
                                      "Locking: \nC\n"
                                      "Waiting to lock: \nD\n"
                                      "Waiting to be locked by: \nE\n"
                                      "Header: cfg.h\n"
                                      "Default: 4\n"
                                      "Enumerated Values: \n0x0 Off 0\n0x1 Slow 1\n0x2 Fast 2\n"
                                      "Containers: Clocks->PLL settings\n"
                                      "Range: 0..255 MHz\n"
                                      "Multiplier\n";
}

void TestActiveElement::toolTipShowsSelectedSections()
{
    QFETCH(quint32, mask);
    QFETCH(QString, expected);

    // A spin box on a tree branch, on a tab page.
    auto *tabs = new QTabWidget(top.get());
    auto *tree = new TreeWidget;
    tabs->addTab(tree, QStringLiteral("Clocks"));
    auto *branch = new TreeWidgetItem(tree->view());
    branch->setName(QStringLiteral("PLL settings"));
    auto *plain = new TreeWidget(top.get()); // not on a tab page: no name

    auto *spin = new SpinBox(QStringLiteral("PLL"), top.get());
    spin->setRange(0, 255);
    // Sets the number on the widget directly, bypassing the element's text setter.
    spin->WideSpinBox::setValue(5);
    spin->setElementProperty("svd", QStringLiteral("RCC.CFGR.PLL"));
    spin->setElementProperty("header", QStringLiteral("cfg.h"));
    spin->setElementProperty("my_default", QStringLiteral("4"));
    spin->setElementProperty("unit", QStringLiteral("MHz"));
    spin->setElementProperty("tooltip", QStringLiteral("Multiplier"));
    // The first lock sets its value: the spin box shows 5 again afterwards.
    spin->addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    spin->addLock(QStringLiteral("B"), QStringLiteral("1"), KeywordValue);
    spin->WideSpinBox::setValue(5);
    spin->addLocking(QStringLiteral("C"), QStringLiteral("2"), KeywordValue);
    spin->addWaitingToLock(QStringLiteral("D"), QStringLiteral("3"), KeywordValue);
    spin->addWaitingToBeLockedBy(QStringLiteral("E"), QStringLiteral("4"));
    // Added out of key order, so the expected text shows that the list is sorted by key.
    spin->addItem(QStringLiteral("Fast"), QStringLiteral("0x2"), 2);
    spin->addItem(QStringLiteral("Off"), QStringLiteral("0x0"), 0);
    spin->addItem(QStringLiteral("Slow"), QStringLiteral("0x1"), 1);
    spin->setContainers({plain, tree, branch});

    fx->panel.editHeader().toolTipSectionMask = mask;
    // The panel's mask was set to the same value just before, so the tip shown after updateToolTip
    // can be compared with the direct build.
    spin->setHost(&fx->panel);
    QCOMPARE(buildToolTip(spin, mask), expected);
    spin->updateToolTip();
    QCOMPARE(toolTipShown(spin), expected);
}

void TestActiveElement::toolTipOfACheckBoxWithHeaderOnly()
{
    CheckBox box(QStringLiteral("LOW_POWER"), QStringLiteral("Low power"));
    box.setChecked(true);
    box.setElementProperty("header", QStringLiteral("cfg.h"));
    // A checked check box spells 1. It has no range, so with every bit set only the value line and
    // the header appear.
    QCOMPARE(buildToolTip(&box, 0xffff), QStringLiteral("LOW_POWER = 1\nHeader: cfg.h\n"));
    QCOMPARE(box.header(), QStringLiteral("cfg.h"));

    // Without a range a unit stands alone on its line.
    box.setElementProperty("unit", QStringLiteral("V"));
    QCOMPARE(buildToolTip(&box, ToolTipRange), QStringLiteral("\n V\n"));
}

void TestActiveElement::toolTipRangeOfEachRangedKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("spin box") << "SpinBox" << "\nRange: -5..300\n";
    // A hex spin box's range is written in decimal: 16..255.
    QTest::newRow("hex spin box, in decimal") << "HexSpinBox" << "\nRange: 16..255\n";
    QTest::newRow("slider") << "Slider" << "\nRange: -20..40\n";
    // Floating bounds keep six significant digits, so 1234567.25 appears as 1.23457e+06.
    QTest::newRow("double spin box, six digits") << "DoubleSpinBox" << "\nRange: -0.5..1.23457e+06\n";
    // 3.14159265 appears as 3.14159.
    QTest::newRow("knob, six digits") << "Knob" << "\nRange: 0.25..3.14159\n";
    // A line edit has no range, so only the empty value line is left.
    QTest::newRow("line edit: none") << "LineEdit" << "\n";
}

void TestActiveElement::toolTipRangeOfEachRangedKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);

    std::unique_ptr<QWidget> widget;
    if (kind == "SpinBox") {
        auto *spin = new SpinBox("R");
        spin->setRange(-5, 300);
        widget.reset(spin);
    } else if (kind == "HexSpinBox") {
        auto *spin = new HexSpinBox("R");
        spin->setRange(16, 255);
        widget.reset(spin);
    } else if (kind == "Slider") {
        auto *slider = new Slider("R");
        slider->setRange(-20, 40);
        widget.reset(slider);
    } else if (kind == "DoubleSpinBox") {
        auto *spin = new DoubleSpinBox("R");
        spin->setRange(-0.5, 1234567.25);
        widget.reset(spin);
    } else if (kind == "Knob") {
        auto *knob = new Knob("R");
        knob->setScale(0.25, 3.14159265);
        widget.reset(knob);
    } else {
        widget.reset(new LineEdit("R"));
    }
    QCOMPARE(buildToolTip(activeElementOf(widget.get()), ToolTipRange), expected);
}

// A register's sum takes an element's value in its bits as a number where
// the kind gives one: shifted into place, it is the number the define
// value's text spells, at the full 64 bits.
void TestActiveElement::fieldBitsSpellTheDefineValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<bool>("numeric");

    // An lsb of -1 sets no lsb property, and the bits are compared unshifted with the whole define
    // value.
    QTest::newRow("spin box, whole register") << "SpinBox" << 7 << -1 << true;
    // Example: 5 at lsb 4 gives bits 5, which shift to 80 and must match the define value "80".
    QTest::newRow("spin box, shifted") << "SpinBox" << 5 << 4 << true;
    QTest::newRow("spin box, negative, whole register") << "SpinBox" << -3 << -1 << true;
    // The same -3 that is numeric on the whole register gives no bits once it sits in a field at
    // lsb 2.
    QTest::newRow("spin box, negative on a field: none") << "SpinBox" << -3 << 2 << false;
    // 3 shifted by 31 is 6442450944, which fits only because the shift is done in quint64.
    QTest::newRow("spin box, past bit 31") << "SpinBox" << 3 << 31 << true;
    // 1 shifted by 62 is 4611686018427387904.
    QTest::newRow("spin box, at bit 62") << "SpinBox" << 1 << 62 << true;
    QTest::newRow("hex spin box, shifted") << "HexSpinBox" << 0xA << 8 << true;
    QTest::newRow("slider") << "Slider" << 12 << 1 << true;
    // A set check box at bit 40 gives 1099511627776.
    QTest::newRow("check box, set") << "CheckBox" << 1 << 40 << true;
    QTest::newRow("check box, clear") << "CheckBox" << 0 << 3 << true;
    QTest::newRow("double spin box: text only") << "DoubleSpinBox" << 2 << -1 << false;
    QTest::newRow("line edit: text only") << "LineEdit" << 9 << -1 << false;
}

void TestActiveElement::fieldBitsSpellTheDefineValue()
{
    QFETCH(QString, kind);
    QFETCH(int, value);
    QFETCH(int, lsb);
    QFETCH(bool, numeric);

    std::unique_ptr<QWidget> widget;
    if (kind == "SpinBox" || kind == "HexSpinBox") {
        auto *spin = kind == "SpinBox" ? new SpinBox("R") : new HexSpinBox("R");
        // The range reaches -10 so that the negative rows are accepted.
        spin->setRange(-10, 100);
        spin->setValue(value);
        widget.reset(spin);
    } else if (kind == "Slider") {
        auto *slider = new Slider("R");
        slider->setRange(0, 40);
        slider->setValue(value);
        widget.reset(slider);
    } else if (kind == "CheckBox") {
        auto *box = new CheckBox("R", "r");
        box->setChecked(value != 0);
        widget.reset(box);
    } else if (kind == "DoubleSpinBox") {
        auto *spin = new DoubleSpinBox("R");
        spin->setValue(value);
        widget.reset(spin);
    } else {
        widget.reset(new LineEdit("R"));
    }
    ActiveElement *element = activeElementOf(widget.get());
    QVERIFY(element);
    // Rows with lsb -1 leave the element without an lsb property.
    if (lsb >= 0)
        element->setElementProperty("lsb", lsb);
    quint64 bits = 0;
    DefineBitsElement *numericKind = capabilityOf<DefineBitsElement>(element);
    // numeric holds only when the kind has the DefineBitsElement capability and fieldBits
    // succeeds.
    QCOMPARE(numericKind && numericKind->fieldBits(&bits), numeric);
    if (numeric)
        QCOMPARE(QString::number(lsb < 0 ? bits : bits << lsb), element->value(KeywordDefineValue, 1));
}

// ---------------------------------------------------------------------------
// Conditions

void TestActiveElement::conditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("holds");

    // An empty condition holds, and a plain number holds when it is not zero.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("element value") << "PLL == 5" << true;
    QTest::newRow("element value differs") << "PLL==6" << false;
    // 5*2-10 is 0, so the condition is false.
    QTest::newRow("arithmetic") << "PLL*2-10" << false;
    // text comparisons
    QTest::newRow("text equal") << "MODE==\"abc\"" << true;
    QTest::newRow("text equal, blanks") << "MODE == \"abc\"" << true;
    QTest::newRow("text not equal") << "MODE!=\"abc\"" << false;
    QTest::newRow("other text") << "MODE==\"xyz\"" << false;
    QTest::newRow("other text not equal") << "MODE!=\"xyz\"" << true;
    QTest::newRow("case-sensitive") << "MODE==\"ABC\"" << false;
    QTest::newRow("other operator") << "MODE<\"abc\"" << false;
    QTest::newRow("text edit equal") << "NOTE==\"hello\"" << true;
    QTest::newRow("text edit not equal") << "NOTE!=\"hello\"" << false;
    // PLL is a spin box, so a text comparison with it is false even though its value is 5.
    QTest::newRow("no line edit") << "PLL==\"5\"" << false;
    // A name that is not registered makes the comparison false.
    QTest::newRow("unknown element") << "NONE==\"abc\"" << false;
}

void TestActiveElement::conditions()
{
    QFETCH(QString, condition);
    QFETCH(bool, holds);

    SpinBox spin(QStringLiteral("PLL"));
    spin.WideSpinBox::setValue(5);
    LineEdit edit(QStringLiteral("MODE"));
    edit.setText(QStringLiteral("abc"));
    TextEdit note(QStringLiteral("NOTE"));
    note.setPlainText(QStringLiteral("hello"));
    // Registered under these names so that evaluateCondition can find them through the panel.
    fx->panel.registerElement(QStringLiteral("PLL"), &spin);
    fx->panel.registerElement(QStringLiteral("MODE"), &edit);
    fx->panel.registerElement(QStringLiteral("NOTE"), &note);

    QCOMPARE(evaluateCondition(condition, &fx->panel), holds);
    // These are stack objects of this test, so the panel must forget them before they are
    // destroyed.
    fx->panel.registries().forgetAllElements();
}

// ---------------------------------------------------------------------------
// Event filters

static QWheelEvent wheelUp(QWidget *widget)
{
    // The event sits at the widget's centre, with an angle delta of 120, one wheel notch, upward.
    const QPointF pos(widget->width() / 2.0, widget->height() / 2.0);
    return QWheelEvent(pos, widget->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
}

void TestActiveElement::wheelOnlyReachesAFocusedWidget()
{
    auto *other = new QLineEdit(top.get());
    auto *spin = new SpinBox(QStringLiteral("PLL"), top.get());
    spin->move(0, 40);
    spin->setRange(0, 100);
    // The window is made active so that setFocus can actually move focus.
    top->show();
    QApplication::setActiveWindow(top.get());
    QVERIFY(QTest::qWaitForWindowActive(top.get()));
    other->setFocus();
    QVERIFY(!spin->hasFocus());

    // While the spin box is unfocused, its value stays 0 and the event is left unaccepted, free to
    // propagate to a parent.
    QWheelEvent unfocused = wheelUp(spin);
    QApplication::sendEvent(spin, &unfocused);
    QCOMPARE(spin->value(), 0);
    QVERIFY(!unfocused.isAccepted());

    // A click gives the spin box focus, and the same wheel step then raises the value to 1.
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(5, spin->height() / 2));
    QVERIFY(spin->hasFocus());
    QWheelEvent focused = wheelUp(spin);
    QApplication::sendEvent(spin, &focused);
    QCOMPARE(spin->value(), 1);
}

void TestActiveElement::confirmation_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("releases");

    QTest::newRow("cancel") << "cancel" << false << 0 << 0;
    // No scripted answer acts like cancel: the withheld press never arrives.
    QTest::newRow("no answer is cancel") << "" << false << 0 << 0;
    QTest::newRow("ok") << "ok" << true << 1 << 1;
}

void TestActiveElement::confirmation()
{
    QFETCH(QString, answer);
    QFETCH(bool, checked);
    QFETCH(int, presses);
    QFETCH(int, releases);

    // The answer scripts the prompt; an empty answer scripts nothing.
    fx->reset(answer.isEmpty() ? QStringList() : QStringList{answer});
    auto *box = new CheckBox(QStringLiteral("ERASE"), QStringLiteral("Erase"), top.get());
    MouseCounter counter; // installed first, so it sees what passes the recorder
    box->installEventFilter(&counter);
    box->setElementProperty("confirmation", QStringLiteral("Erase the flash?"));
    box->initialize();
    top->show();

    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    QCOMPARE(fx->transcript(), QStringList{"Quillmate: Erase the flash?"});
    // The question is asked while the press is withheld, so the counter has seen nothing yet.
    QCOMPARE(counter.presses, 0);
    // After ok, one press and one release reach the box during processEvents, although the test
    // sent only a press; after cancel, neither arrives.
    QCoreApplication::processEvents();
    QCOMPARE(box->isChecked(), checked);
    QCOMPARE(counter.presses, presses);
    QCOMPARE(counter.releases, releases);
}

void TestActiveElement::replayedPressIsNotAskedAgain()
{
    // Two answers are scripted, but the replayed press must not use the second one.
    fx->reset({QStringLiteral("ok"), QStringLiteral("ok")});
    auto *box = new CheckBox(QStringLiteral("ERASE"), QStringLiteral("Erase"), top.get());
    box->setElementProperty("confirmation", QStringLiteral("Sure?"));
    box->initialize();
    top->show();

    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    // Other events reach the box before the replayed press does.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(box, &enter);
    QCoreApplication::processEvents();
    QVERIFY(box->isChecked());
    // Still one question: the replayed press got through even though Enter arrived before it.
    QCOMPARE(fx->transcript().size(), 1);

    // The next press of the user is asked about again.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    QCoreApplication::processEvents();
    QCOMPARE(fx->transcript().size(), 2);
    // The second ok replays a second click, which unchecks the box.
    QVERIFY(!box->isChecked());
}

void TestActiveElement::radioButtonAsksWithItsGroupsText()
{
    fx->reset({QStringLiteral("cancel")});
    auto *radio = new QRadioButton(QStringLiteral("Fast"), top.get());
    auto *group = new QButtonGroup(top.get());
    group->addButton(radio);
    // The question is set on the group, not on the button, and the radio still asks with it.
    setElementPropertyOf(group, "confirmation", QStringLiteral("Switch the clock?"));
    // A plain QRadioButton has no initialize, so the recorder is installed by hand; the radio is
    // its parent and deletes it.
    radio->installEventFilter(new QInputEventRecorder(radio));
    top->show();

    QTest::mousePress(radio, Qt::LeftButton, Qt::NoModifier, QPoint(5, radio->height() / 2));
    QCoreApplication::processEvents();
    QCOMPARE(fx->transcript(), QStringList{"Quillmate: Switch the clock?"});
    // Cancel keeps the withheld press away, so the radio stays unchecked.
    QVERIFY(!radio->isChecked());
}

// While no assistive technology listens, Qt's query for an element's
// interface (as a text change makes it) gets a stand-in bound to no object,
// which Qt keeps for nobody; a widget of Qt's own gets its real interface.
void TestActiveElement::accessibleStandInWhileNobodyListens()
{
    QVERIFY(!QAccessible::isActive());
    CheckBox first(QStringLiteral("FIRST"), QStringLiteral("First"), top.get());
    QCOMPARE(first.text(), QStringLiteral("First"));
    QAccessibleInterface *standIn = QAccessible::queryAccessibleInterface(&first);
    QVERIFY(standIn);
    QVERIFY(!standIn->isValid());
    QCOMPARE(standIn->object(), nullptr);
    QCOMPARE(standIn->role(), QAccessible::NoRole);

    CheckBox second(QStringLiteral("SECOND"), QStringLiteral("Second"), top.get());
    QAccessibleInterface *next = QAccessible::queryAccessibleInterface(&second);
    QVERIFY(next && !next->isValid());
    QCOMPARE(next->object(), nullptr);

    QCheckBox plain(QStringLiteral("Plain"), top.get());
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(&plain);
    QVERIFY(own && own->isValid());
    QCOMPARE(own->object(), &plain);
    QCOMPARE(own->role(), QAccessible::CheckBox);
    QCOMPARE(own->text(QAccessible::Name), QStringLiteral("Plain"));

    // A screen reader that comes later gets the elements' own interfaces,
    // the last stand-in's element too; one that goes again leaves them.
    QAccessible::setActive(true);
    QAccessibleInterface *real = QAccessible::queryAccessibleInterface(&second);
    QVERIFY(real && real->isValid());
    QCOMPARE(real->object(), &second);
    QCOMPARE(real->text(QAccessible::Name), QStringLiteral("Second"));
    QAccessibleInterface *firstReal = QAccessible::queryAccessibleInterface(&first);
    QVERIFY(firstReal && firstReal->isValid());
    QCOMPARE(firstReal->object(), &first);
    QAccessible::setActive(false);
    // Turning accessibility off again keeps the real interface: the same pointer comes back.
    QCOMPARE(QAccessible::queryAccessibleInterface(&second), real);
}

// QTEST_MAIN builds main, which runs the private slots in declared order, with init and cleanup
// around each test.
QTEST_MAIN(TestActiveElement)
#include "tst_activeelement.moc"
