/*
 * Checks the program's element containers under Qt Test: how each container's factories name,
 * parent and place their children, how grid and box layouts order them, how tab widgets pick, hold
 * and fit pages and run select lists, and how tree branches switch the rows below them on and off.
 * Stub elements built on ActiveElement write each lock they send or withdraw into one shared list,
 * and tab pages send select items to a shared FakeElementHost. init() empties both before every
 * test row, so each test sees only what it caused. initTestCase registers the stub kinds once,
 * which lets branch switching find their lock senders in the kind table. Each fixture owns a root
 * widget, and that root frees all the children its factories made.
 */
#include "absolutewidget.h"

#include <algorithm>
#include "activeelement.h"
#include "boxcontainers.h"
#include "buttongroup.h"
#include "checkbox.h"
#include "combobox.h"
#include "doublespinbox.h"
#include "elementcapabilities.h"
#include "elementkinds.h"
#include "gridwidget.h"
#include "hexspinbox.h"
#include "image.h"
#include "knob.h"
#include "led.h"
#include "lineedit.h"
#include "loglabel.h"
#include "mathlabel.h"
#include "myqwtplot.h"
#include "pinmapping.h"
#include "pushbutton.h"
#include "registerview.h"
#include "slider.h"
#include "spinbox.h"
#include "svdtree.h"
#include "table.h"
#include "tabwidget.h"
#include "text.h"
#include "textedit.h"
#include "timerlabel.h"
#include "togglebutton.h"
#include "treewidget.h"
#include "treewidgetitem.h"
#include "widespinbox.h"
#include "widgetcapabilities.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include "fakehost.h"

#include <QtTest>

#include <qwt_dial.h>
#include <qwt_thermo.h>

#include <functional>
#include <memory>

// What the stand-in elements were asked to do with their locks, in call order.
static QStringList lockRequests;

// An element stand-in: enable() honours the lock flag as the element classes do.
class ElementStub : public ActiveElement
{
public:
    // Keeps the widget that applyEnabled acts on. It may stay null, as it does for
    // StubButtonGroup, which then has to override applyEnabled so that nothing dereferences it.
    explicit ElementStub(QWidget *widget = nullptr)
        : m_widget(widget)
    {
    }
    // Returns the widget given at construction, so the button group stub answers with null.
    QObject *elementObject() const override { return m_widget; }
    // The value interface does nothing here: these tests watch only enabling and lock requests.
    void setValue(const QString &, ElementKeyword) override {}
    void loadValue(const QString &) override {}
    QString value(ElementKeyword, int) override { return QString(); }
    QString storedValueText() override { return QString(); }
    void initialize() override {}
    // While lockInForce() reports a lock, both enable and disable requests are dropped, so a
    // locked element keeps the state it had. branchKeepsLockedAndSwitchedOffElementsDisabled
    // relies on this when a branch comes on under a lock.
    void enable(bool on) override
    {
        if (!lockInForce())
            applyEnabled(on);
    }
    void setElementProperty(const char *, const QVariant &) override {}
    QVariant elementProperty(const char *) override { return QVariant(); }
    // Accepts every bit range, whatever its bounds.
    bool acceptsBitRange(int, int) override { return true; }
    void updateMathLabels() override {}

    // lock and unlock use the same name, so unlock removes exactly the lock that lock added; the
    // empty text and KeywordValue are simply passed on to addLock.
    void lock() { addLock(QStringLiteral("LOCK"), QString(), KeywordValue); }
    // What removing the element's last lock does.
    void unlock() { removeLock(QStringLiteral("LOCK")); }

protected:
    // The default for stubs that wrap a widget; it needs a non-null m_widget.
    virtual void applyEnabled(bool on) { m_widget->setEnabled(on); }
    // Appends one line to lockRequests in the form "name send|withdraw [button]". The branch tests
    // compare the whole list, so the order of calls matters.
    static void recordLocks(const QObject *element, bool on, const QString &button = QString())
    {
        // For MODE withdrawing with no button, the join gives "MODE withdraw " and trimmed() drops
        // the trailing space. For SPEED and button R1 the line is "SPEED withdraw R1".
        lockRequests << QStringList{element->objectName(), on ? "send" : "withdraw", button}.join(' ').trimmed();
    }

private:
    // Not owned: each stub that wraps a widget passes itself.
    QWidget *m_widget;
};

// A value element without lock requests.
class StubEdit : public QLineEdit, public ElementStub
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement)
public:
    // Passes itself as the widget, so enable() drives the line edit's own enabled state. It has no
    // sendLocks and no registered kind, so it never shows up in lockRequests.
    explicit StubEdit(const QString &name, QWidget *parent = nullptr)
        : QLineEdit(parent)
        , ElementStub(this)
    {
        // The object name is what recordLocks and the failure messages print.
        setObjectName(name);
    }
};

// The check box element used as a branch button in BranchFixture. Its sendLocks is reached through
// the "StubCheckBox" row that registerStubKinds adds to the kind table. Q_INTERFACES lets
// qobject_cast find its ActiveElement part.
class StubCheckBox : public QCheckBox, public ElementStub
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement)
public:
    // Made without a parent: it is parented when the tree takes it as a branch widget.
    explicit StubCheckBox(const QString &name)
        : ElementStub(this)
    {
        setObjectName(name);
    }
    // Invokable, so it can be reached through the meta-object as well as directly; it records a
    // request with no button.
    Q_INVOKABLE void sendLocks(bool on) { recordLocks(this, on); }
};

// A combo box element whose locks also go through a registered kind, under the name
// "StubComboBox".
class StubComboBox : public QComboBox, public ElementStub
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement)
public:
    explicit StubComboBox(const QString &name)
        : ElementStub(this)
    {
        setObjectName(name);
    }
    Q_INVOKABLE void sendLocks(bool on) { recordLocks(this, on); }
};

// A radio group element: enabling it enables its buttons.
class StubButtonGroup : public QButtonGroup, public ElementStub
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement)
public:
    // The parent is a plain QObject (the tree), because a QButtonGroup is no widget. ElementStub
    // therefore gets no widget, and enabling goes through the applyEnabled override below.
    explicit StubButtonGroup(const QString &name, QObject *parent)
        : QButtonGroup(parent)
    {
        setObjectName(name);
    }
    // Records one request per button, with the button's object name after the group's name. The
    // registered kind calls this only when it is given a button.
    Q_INVOKABLE void sendLocks(bool on, QAbstractButton *button) { recordLocks(this, on, button->objectName()); }

protected:
    // Enables or disables each member button in turn, since the group has no widget of its own.
    void applyEnabled(bool on) override
    {
        // A copy of the member list is taken before the loop walks it.
        const QList<QAbstractButton *> list = buttons();
        for (QAbstractButton *button : list)
            button->setEnabled(on);
    }
};

// Items of the pages' select lists, in the order they were sent.
// The panel the tab pages send their select lists to.
static FakeElementHost host;
// A reference into the host's own list, so clearing setDefItems empties what the host received.
// host is defined just above, so it is constructed before this binds.
static QStringList &setDefItems = host.setDefRequests;

// A container under test, built through the factories of a vertical root.
struct BuiltContainer {
    // Owns the whole tree of widgets: dropping it frees the container and every child the
    // factories made.
    std::unique_ptr<VerticalWidget> root;
    // Stays null when buildContainer is given a kind it does not know.
    Container *container = nullptr;
};

// Makes the chosen container through a fresh vertical root's factory, with text "L" and position
// -1. "branch" builds a tree and adds one branch without a branch widget, then hands that
// TreeWidgetItem back as the Container. A kind not listed leaves container null.
static BuiltContainer buildContainer(const QString &kind)
{
    BuiltContainer built{std::make_unique<VerticalWidget>(), nullptr};
    VerticalWidget *root = built.root.get();
    if (kind == "absolute")
        built.container = root->createAbsoluteWidget("L", -1);
    else if (kind == "grid")
        built.container = root->createGridWidget("L", -1);
    else if (kind == "group")
        built.container = root->createGroupBox("L", -1);
    else if (kind == "horizontal")
        built.container = root->createHorizontalWidget("L", -1);
    else if (kind == "vertical")
        built.container = root->createVerticalWidget("L", -1);
    else if (kind == "tab")
        built.container = root->createTabWidget("L", -1);
    else if (kind == "tree")
        built.container = root->createTreeWidget("L", -1);
    else if (kind == "branch")
        built.container = root->createTreeWidget("L", -1)->addBranch("B", nullptr);
    // The unique_ptr is moved out with the struct, so the root lives as long as the caller keeps
    // the result.
    return built;
}

// One entry for each kind buildContainer can build; the data-driven tests make one row from each.
static const QStringList allContainerKinds = {"absolute", "grid", "group", "horizontal",
                                              "vertical", "tab", "tree", "branch"};

using Factory = std::function<QWidget *(Container *, const QString &text)>;

// Every factory with the object name its child gets.
struct FactoryCase {
    // The name that factoryFor searches by and that data rows and failure messages use.
    QString kind;
    // Calls one Container factory with the given caption text.
    Factory create;
    // The object name the child is expected to carry. It is empty for the container factories and
    // the radio button, and also for Dial and Thermo even though "N" is passed to them.
    QString objectName;
};

// Built once in a function-local static. Each lambda calls one factory with name "N", the given
// text and position -1, which appends. Image also takes a file, which comes first in its argument
// list.
static const QList<FactoryCase> &factoryCases()
{
    static const QList<FactoryCase> cases = {
        {"PushButton", [](Container *c, const QString &t) -> QWidget * { return c->createPushButton("N", t, -1); }, "N"},
        {"Plot", [](Container *c, const QString &t) -> QWidget * { return c->createPlot("N", t, -1); }, "N"},
        {"Dial", [](Container *c, const QString &t) -> QWidget * { return c->createDial("N", t, -1); }, ""},
        {"Thermo", [](Container *c, const QString &t) -> QWidget * { return c->createThermo("N", t, -1); }, ""},
        {"TimerLabel", [](Container *c, const QString &t) -> QWidget * { return c->createTimerLabel("N", t, -1); }, "N"},
        {"LogLabel", [](Container *c, const QString &t) -> QWidget * { return c->createLogLabel("N", t, -1); }, "N"},
        {"RegisterView", [](Container *c, const QString &t) -> QWidget * { return c->createRegisterView("N", t, -1); }, "N"},
        {"Table", [](Container *c, const QString &t) -> QWidget * { return c->createTable("N", t, -1); }, "N"},
        {"RadioButton", [](Container *c, const QString &t) -> QWidget * { return c->createRadioButton(t, -1); }, ""},
        {"CheckBox", [](Container *c, const QString &t) -> QWidget * { return c->createCheckBox("N", t, -1); }, "N"},
        {"ToggleButton", [](Container *c, const QString &t) -> QWidget * { return c->createToggleButton("N", t, -1); }, "N"},
        {"ComboBox", [](Container *c, const QString &t) -> QWidget * { return c->createComboBox("N", t, -1); }, "N"},
        {"SpinBox", [](Container *c, const QString &t) -> QWidget * { return c->createSpinBox("N", t, -1); }, "N"},
        {"Slider", [](Container *c, const QString &t) -> QWidget * { return c->createSlider("N", t, -1); }, "N"},
        {"Knob", [](Container *c, const QString &t) -> QWidget * { return c->createKnob("N", t, -1); }, "N"},
        {"DoubleSpinBox", [](Container *c, const QString &t) -> QWidget * { return c->createDoubleSpinBox("N", t, -1); }, "N"},
        {"HexSpinBox", [](Container *c, const QString &t) -> QWidget * { return c->createHexSpinBox("N", t, -1); }, "N"},
        {"Image", [](Container *c, const QString &t) -> QWidget * { return c->createImage("pic.png", "N", t, -1); }, "N"},
        {"Led", [](Container *c, const QString &t) -> QWidget * { return c->createLed("N", t, -1); }, "N"},
        {"Text", [](Container *c, const QString &t) -> QWidget * { return c->createText("N", t, -1); }, "N"},
        {"TextEdit", [](Container *c, const QString &t) -> QWidget * { return c->createTextEdit("N", t, -1); }, "N"},
        {"MathLabel", [](Container *c, const QString &t) -> QWidget * { return c->createMathLabel("N", t, -1); }, "N"},
        {"LineEdit", [](Container *c, const QString &t) -> QWidget * { return c->createLineEdit("N", t, -1); }, "N"},
        {"SvdTree", [](Container *c, const QString &t) -> QWidget * { return c->createSvdTree("N", t, -1); }, "N"},
        {"PinMapping", [](Container *c, const QString &t) -> QWidget * { return c->createPinMapping("N", t, -1); }, "N"},
        {"TabWidget", [](Container *c, const QString &t) -> QWidget * { return c->createTabWidget(t, -1); }, ""},
        {"AbsoluteWidget", [](Container *c, const QString &t) -> QWidget * { return c->createAbsoluteWidget(t, -1); }, ""},
        {"GroupBox", [](Container *c, const QString &t) -> QWidget * { return c->createGroupBox(t, -1); }, ""},
        {"HorizontalWidget", [](Container *c, const QString &t) -> QWidget * { return c->createHorizontalWidget(t, -1); }, ""},
        {"GridWidget", [](Container *c, const QString &t) -> QWidget * { return c->createGridWidget(t, -1); }, ""},
        {"VerticalWidget", [](Container *c, const QString &t) -> QWidget * { return c->createVerticalWidget(t, -1); }, ""},
        {"TreeWidget", [](Container *c, const QString &t) -> QWidget * { return c->createTreeWidget(t, -1); }, ""},
    };
    // Returns a reference to the static list, so callers never copy the lambdas.
    return cases;
}

// A linear search by kind name. An unknown kind returns an empty std::function, and calling that
// throws std::bad_function_call.
static Factory factoryFor(const QString &kind)
{
    for (const FactoryCase &fc : factoryCases()) {
        if (fc.kind == kind)
            return fc.create;
    }
    return Factory();
}

// The text a child shows itself (button text, label text, group box title).
static QString captionOf(QWidget *widget)
{
    // Each widget matches at most one of these types. Any other widget gives an empty caption,
    // which is why the caption test leaves some kinds out.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        return group->title();
    return QString();
}

// The title of the tab or tree row that holds the widget; empty in a layout.
static QString titleOf(QWidget *widget)
{
    // Walks up the parents until the first tab widget or tree view. A tab page's direct parent is
    // the tab widget's internal stack, so the walk passes it to reach the QTabWidget. A widget
    // that is not a direct page gets index -1, whose tab text is empty.
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(up))
            return tabs->tabText(tabs->indexOf(widget));
        // For a tree, the holding row is the item whose column-1 item widget is this widget, and
        // its title is the text in column 0. The first tree found ends the walk even when no row
        // matches.
        if (auto *view = qobject_cast<QTreeWidget *>(up)) {
            for (QTreeWidgetItemIterator it(view); *it; ++it) {
                if (view->itemWidget(*it, 1) == widget)
                    return (*it)->text(0);
            }
            return QString();
        }
    }
    return QString();
}

// Finds the tree row whose column-1 widget is the given widget by scanning every item, or returns
// null. Its result is compared with currentItem and used to read row titles.
static QTreeWidgetItem *rowOf(TreeWidget *tree, QWidget *widget)
{
    for (QTreeWidgetItemIterator it(tree->view()); *it; ++it) {
        if (tree->view()->itemWidget(*it, 1) == widget)
            return *it;
    }
    return nullptr;
}

// The grid's cells in row-major order ("name@row,column"), then the next free cell.
static QString gridPicture(GridWidget *grid)
{
    // Reads each layout item's cell. Every item is expected to hold a widget.
    auto *layout = qobject_cast<QGridLayout *>(grid->layout());
    // A QMap keyed by (row, column) sorts row by row, so the picture does not depend on the order
    // in which items were inserted. Six children in the default 4 columns read "c0@0,0 … c3@0,3
    // c4@1,0 c5@1,1 next 1,2".
    QMap<QPair<int, int>, QString> cells;
    for (int i = 0; i < layout->count(); ++i) {
        int row, column, rowSpan, columnSpan;
        // The spans are read but not used.
        layout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        cells.insert({row, column}, layout->itemAt(i)->widget()->objectName());
    }
    QStringList parts;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        parts << QString("%1@%2,%3").arg(it.value()).arg(it.key().first).arg(it.key().second);
    // The next free cell comes from the grid's own counters, not from the layout.
    parts << QString("next %1,%2").arg(grid->nextRow()).arg(grid->nextColumn());
    return parts.join(' ');
}

// Lists the children's object names in layout order, separated by spaces. Every item is expected
// to hold a widget.
static QString boxOrder(QWidget *box)
{
    QStringList names;
    for (int i = 0; i < box->layout()->count(); ++i)
        names << box->layout()->itemAt(i)->widget()->objectName();
    return names.join(' ');
}

// Gives a page its select and unselect lists as properties and connects it to the tab widget's
// page changes. It also sets the bookkeeping the test reads back: the first page connected becomes
// lastPage, and each page adds one to setDefPageCount. A failed QVERIFY returns from this helper
// only, but QtTest still records the failure.
static void connectPage(TabWidget *tabs, QWidget *page, const QStringList &select,
                        const QStringList &unselect)
{
    page->setProperty("selectsetdef", select);
    page->setProperty("unselectsetdef", unselect);
    QVERIFY(TabWidget::connectPageSetDef(tabs, page));
    // lastPage is set only once, so later pages leave it alone.
    if (!tabs->lastPage)
        tabs->lastPage = page;
    ++tabs->setDefPageCount;
}

// A tree with one switchable branch:
//   POWER (check box branch, checked)
//     Level   LEVEL element
//     Mode    MODE combo box
//     Page    absolute page: INNER element, radio buttons R1 (checked) and R2 of group SPEED
//     Fast    radio button FAST of group RATE
//     Note    plain label
//     BOOST   (nested check box branch, unchecked)
//       Gain  GAIN element
//   Other     OTHER element outside the branch
struct BranchFixture {
    // Owns the tree. The stub widgets below are made without a parent and are handed to the tree
    // as rows or branch widgets.
    std::unique_ptr<TreeWidget> tree = std::make_unique<TreeWidget>();
    StubCheckBox *power = new StubCheckBox("POWER");
    StubCheckBox *boost = new StubCheckBox("BOOST");
    StubEdit *level = new StubEdit("LEVEL");
    StubComboBox *mode = new StubComboBox("MODE");
    // Made later, as a direct child of the absolute page, so it does not exist until the
    // constructor runs.
    StubEdit *inner = nullptr;
    StubEdit *gain = new StubEdit("GAIN");
    StubEdit *other = new StubEdit("OTHER");
    QLabel *note = new QLabel("note");
    // Both groups are made in the constructor, because their parent is the tree.
    StubButtonGroup *speed = nullptr;
    StubButtonGroup *rate = nullptr;
    QRadioButton *fast = nullptr;
    TreeWidgetItem *powerRow = nullptr;
    TreeWidgetItem *boostRow = nullptr;

    // The button groups exist before any row, so buttons can join them as they are made. POWER is
    // checked before its branch is added, so the branch starts on. lockRequests is cleared last,
    // so a test sees only the requests it causes itself.
    BranchFixture()
    {
        speed = new StubButtonGroup("SPEED", tree.get());
        rate = new StubButtonGroup("RATE", tree.get());
        power->setChecked(true);
        powerRow = tree->addBranch("Power", power);
        // The branch rows get names of their own, apart from their buttons' names.
        powerRow->setName("BRANCH_0");
        powerRow->addRow(level, "Level");
        powerRow->addRow(mode, "Mode");
        AbsoluteWidget *page = powerRow->createAbsoluteWidget("Page", -1);
        // INNER is parented straight to the page, not added as a row. It checks that switching
        // reaches elements inside a container row.
        inner = new StubEdit("INNER", page);
        for (const char *name : {"R1", "R2"}) {
            auto *radio = new QRadioButton(page);
            radio->setObjectName(name);
            speed->addButton(radio);
        }
        // R1 starts checked, so the group has a checked button when the branch switches.
        speed->buttons().first()->setChecked(true);
        fast = powerRow->createRadioButton("Fast", -1);
        fast->setObjectName("FAST");
        rate->addButton(fast);
        powerRow->addRow(note, "Note");
        // BOOST is left unchecked, so GAIN's row below it starts disabled even though POWER is on.
        boostRow = powerRow->addBranch("Boost", boost);
        boostRow->setName("BRANCH_1");
        boostRow->addRow(gain, "Gain");
        // OTHER sits outside POWER's branch, and every branch test expects it to stay untouched.
        tree->addRow(other, "Other");
        // Building the tree can send lock requests, so the list is cleared to leave it empty for
        // the test.
        lockRequests.clear();
    }

    // The elements below POWER that a switched-on branch enables.
    QList<ElementStub *> elementsUnderPower() const
    {
        // GAIN is left out because it hangs under the nested BOOST branch. NOTE is no element, and
        // FAST is a plain radio button whose element is the RATE group.
        return {level, mode, inner, speed, rate, boost};
    }
};

// Counts the layout requests a widget is sent.
class LayoutRequestCounter : public QObject
{
public:
    // The number of LayoutRequest events seen so far.
    int count = 0;

protected:
    // Counts LayoutRequest events and then hands every event on to the base class, so nothing is
    // filtered out.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Whether the two children lie apart from each other, each inside its container.
static bool laidOutApart(QWidget *first, QWidget *second)
{
    // The first child's parent bounds both children, so the two are expected to share that parent.
    const QRect inside = first->parentWidget()->rect();
    // The children must not overlap, must lie inside the parent and must have a size. A child
    // still at an empty geometry fails, so "not laid out yet" reads false.
    return !first->geometry().intersects(second->geometry()) && inside.contains(first->geometry())
        && inside.contains(second->geometry()) && !first->geometry().isEmpty() && !second->geometry().isEmpty();
}

// The stubs send their locks the way the program's lock senders do: through
// their kind's row in the kind table.
static void registerStubKinds()
{
    // Each entry pairs a class name with a switchLocks callback that casts the element back to its
    // stub and calls sendLocks.
    ElementKind check;
    check.className = "StubCheckBox";
    check.switchLocks = [](QObject *element, bool on, QAbstractButton *) {
        qobject_cast<StubCheckBox *>(element)->sendLocks(on);
    };
    ElementKind combo;
    combo.className = "StubComboBox";
    combo.switchLocks = [](QObject *element, bool on, QAbstractButton *) {
        qobject_cast<StubComboBox *>(element)->sendLocks(on);
    };
    ElementKind group;
    group.className = "StubButtonGroup";
    group.switchLocks = [](QObject *element, bool on, QAbstractButton *button) {
        // Calls without a button are skipped, so a group records only per-button requests, such as
        // the SPEED lines for R1 and R2.
        if (button)
            qobject_cast<StubButtonGroup *>(element)->sendLocks(on, button);
    };
    // Adds all three entries to the kind table through registerElementKind; initTestCase calls
    // this once.
    for (const ElementKind &kind : {check, combo, group})
        registerElementKind(kind);
}

class TestContainers : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so every branch test finds the stub kinds already
    // registered.
    void initTestCase() { registerStubKinds(); }
    void init();

    // Factories
    void factoriesNameAndOwnTheirChildren_data();
    void factoriesNameAndOwnTheirChildren();
    void everyKindIsFoundByTheCapabilitiesItHas();
    void everyKindAnswersForItsEnabledStateAndCutsItsSignals();
    void onlyTheEditsHoldText();
    void captionsAndTitlesPerContainer_data();
    void captionsAndTitlesPerContainer();
    void absoluteWidgetLeavesChildrenWhereTheyAre();
    void layoutIndexOfCountsInLaidOutContainersOnly_data();
    void layoutIndexOfCountsInLaidOutContainersOnly();
    void shownPageIsTheCurrentTabOnly_data();
    void shownPageIsTheCurrentTabOnly();
    void pageOperationsActOnTabPagesOnly_data();
    void pageOperationsActOnTabPagesOnly();

    // Grid and box placement
    void gridPlacement_data();
    void gridPlacement();
    void boxPlacement_data();
    void boxPlacement();
    void horizontalWidgetScalesItsImage();
    void boxLaysOutWhatItGotBeforeItWasShown_data();
    void boxLaysOutWhatItGotBeforeItWasShown();

    // Tabs
    void tabAddWidgetAppendsAnUntitledTab();
    void tabShowChildSelectsOnlyItsOwnPages();
    void tabShowChildFollowsMovedPages();
    void tabPagesShownBeforeTheWindowAreLaidOutWhenItShows();
    void tabSwitchesShareOneHoldOfUpdates();
    void tabHoldOffScreenLastsUntilShown();
    void tabUpdateSizesFollowsTheCurrentPage();
    void selectListsRunOnTabChanges_data();
    void selectListsRunOnTabChanges();
    void selectListsNeedATabWidgetSender();

    // Trees
    void treeRowsReparentAndTitleTheirWidgets();
    void branchOffDisablesEverythingBelowAndWithdrawsLocks();
    void branchOnRestoresAllButRowsBelowAnUncheckedNestedBranch();
    void branchKeepsLockedAndSwitchedOffElementsDisabled();
    void disabledBranchButtonCannotSwitchItsBranchOn();
    void showWidgetOpensTheChainDownToTheRow();
    void heldRowWidgetTakesItsRowWhenComplete();
    void heldRowOnAHiddenPageIsLaidOutWhenShown();
};

// QtTest calls this before every test function and every data row. Lock and select-item records
// from earlier tests are dropped.
void TestContainers::init()
{
    lockRequests.clear();
    setDefItems.clear();
}

// Factories

void TestContainers::factoriesNameAndOwnTheirChildren_data()
{
    // One row per container kind, named after the kind.
    QTest::addColumn<QString>("container");
    for (const QString &kind : allContainerKinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

// The windows a user could see: the hidden spin box that draws spin boxes at
// rest is none.
static int windowCount()
{
    // Top-level widgets marked WA_DontShowOnScreen are not counted, so only windows a user could
    // see remain.
    const QWidgetList tops = QApplication::topLevelWidgets();
    return int(std::count_if(tops.begin(), tops.end(),
                             [](const QWidget *top) { return !top->testAttribute(Qt::WA_DontShowOnScreen); }));
}

// Runs every factory against one container kind and checks the child's object name and that the
// root is its ancestor. The window count must not change: a factory that left its child parentless
// would add a top-level window.
void TestContainers::factoriesNameAndOwnTheirChildren()
{
    QFETCH(QString, container);
    BuiltContainer built = buildContainer(container);
    QVERIFY(built.container);
    // The count is taken after the container is built, so the container's own widgets are in the
    // baseline.
    const int topLevels = windowCount();

    for (const FactoryCase &fc : factoryCases()) {
        QWidget *child = fc.create(built.container, "Caption");
        QVERIFY2(child, qPrintable(fc.kind));
        QCOMPARE(child->objectName(), fc.objectName);
        // Owned inside the container (tree rows: inside the tree view), never a window.
        QVERIFY2(built.root->isAncestorOf(child), qPrintable(fc.kind));
        // Only the absolute container is expected to be the direct parent of its children. The
        // other containers need only hold them somewhere below the root.
        if (container == "absolute")
            QCOMPARE(child->parentWidget(), dynamic_cast<QWidget *>(built.container));
    }
    QCOMPARE(windowCount(), topLevels);

    // A radio button is a plain button, not an element; an image is built from (name, file).
    QWidget *radio = factoryFor("RadioButton")(built.container, "r");
    // The meta-object must be exactly QRadioButton's, not a subclass, so the factory adds no
    // element behind the button.
    QCOMPARE(radio->metaObject(), &QRadioButton::staticMetaObject);
    // The argument order is file, object name, label text, position; the object name must be the
    // second argument.
    Image *image = built.container->createImage("dir/file.png", "IMG", "Label", -1);
    QCOMPARE(image->objectName(), QString("IMG"));
}

// A capability is found through the kind's declared interfaces: one its
// class implements but does not declare would be passed over silently.
template <typename Capability>
static void compareCapability(ActiveElement *element, const char *capability, const char *kind)
{
    // Compares what the class implements (found with dynamic_cast) with what the lookup reports.
    // The message names the direction of the mismatch for the kind.
    const bool implemented = dynamic_cast<Capability *>(element) != nullptr;
    const bool found = capabilityOf<Capability>(element) != nullptr;
    QVERIFY2(found == implemented, qPrintable(QStringLiteral("%1 %2 %3").arg(QLatin1String(kind), QLatin1String(capability),
        implemented ? QStringLiteral("is implemented but not declared") : QStringLiteral("is declared but not implemented"))));
}

// The same for the capabilities of widgets, elements or not.
template <typename Capability>
static void compareWidgetCapability(QObject *object, const char *capability, const char *kind)
{
    // Uses interfaceCast on the QObject, so the check also covers widgets that are not elements.
    const bool implemented = dynamic_cast<Capability *>(object) != nullptr;
    const bool found = interfaceCast<Capability>(object) != nullptr;
    QVERIFY2(found == implemented, qPrintable(QStringLiteral("%1 %2 %3").arg(QLatin1String(kind), QLatin1String(capability),
        implemented ? QStringLiteral("is implemented but not declared") : QStringLiteral("is declared but not implemented"))));
}

// Builds one widget of each kind that has a create function, inside a vertical container, and
// checks every widget capability. The element capabilities are checked only when activeElementOf
// finds an element behind the widget.
void TestContainers::everyKindIsFoundByTheCapabilitiesItHas()
{
    BuiltContainer built = buildContainer(QStringLiteral("vertical"));
    bool anyElement = false;
    for (const ElementKind &kind : elementKinds()) {
        if (!kind.create)
            continue;
        // Object names are "CAP_" followed by the class name, so the children made in one
        // container have different names.
        QWidget *widget = kind.create(built.container, QStringLiteral("CAP_%1").arg(QLatin1String(kind.className)),
                                      QStringLiteral("Caption"), -1);
        QVERIFY2(widget, kind.className);
        compareWidgetCapability<OwnColourElement>(widget, "OwnColourElement", kind.className);
        compareWidgetCapability<CurveHoldingElement>(widget, "CurveHoldingElement", kind.className);
        compareWidgetCapability<MemberWidgetsElement>(widget, "MemberWidgetsElement", kind.className);
        compareWidgetCapability<LampElement>(widget, "LampElement", kind.className);
        compareWidgetCapability<ClickableWidget>(widget, "ClickableWidget", kind.className);
        compareWidgetCapability<FormulaElement>(widget, "FormulaElement", kind.className);
        compareWidgetCapability<BitsLampDisplay>(widget, "BitsLampDisplay", kind.className);
        compareWidgetCapability<ValueDrawingDisplay>(widget, "ValueDrawingDisplay", kind.className);
        compareWidgetCapability<ValueLogDisplay>(widget, "ValueLogDisplay", kind.className);
        compareWidgetCapability<HostedWidget>(widget, "HostedWidget", kind.className);
        compareWidgetCapability<IconWidget>(widget, "IconWidget", kind.className);
        compareWidgetCapability<NamedPlotDisplay>(widget, "NamedPlotDisplay", kind.className);
        ActiveElement *element = activeElementOf(widget);
        if (!element)
            continue;
        anyElement = true;
        compareCapability<SettableElement>(element, "SettableElement", kind.className);
        compareCapability<RangedElement>(element, "RangedElement", kind.className);
        compareCapability<LockableElement>(element, "LockableElement", kind.className);
        compareCapability<ItemListElement>(element, "ItemListElement", kind.className);
        compareCapability<DefineBitsElement>(element, "DefineBitsElement", kind.className);
        compareCapability<FieldValuesElement>(element, "FieldValuesElement", kind.className);
        compareCapability<TestInputElement>(element, "TestInputElement", kind.className);
        compareCapability<FileChoosingElement>(element, "FileChoosingElement", kind.className);
        compareCapability<ColouredElement>(element, "ColouredElement", kind.className);
        compareCapability<DefineSourcesElement>(element, "DefineSourcesElement", kind.className);
        compareCapability<AttributedElement>(element, "AttributedElement", kind.className);
        compareCapability<ClockedElement>(element, "ClockedElement", kind.className);
        compareCapability<TextValueElement>(element, "TextValueElement", kind.className);
        compareCapability<TableElement>(element, "TableElement", kind.className);
        compareCapability<RegisterShowingElement>(element, "RegisterShowingElement", kind.className);
        compareCapability<ValueSignalElement>(element, "ValueSignalElement", kind.className);
        // Stops at the first kind with a mismatch, so later kinds are not checked in that run.
        if (QTest::currentTestFailed())
            return;
    }
    // Fails if no kind produced an element, since the element checks would then have run zero
    // times.
    QVERIFY(anyElement);
}

// What the script's ASSERTENABLED and the panel reset asked of the element
// classes by name, now asked of every kind: whether its widget's enabled
// state is the element's (the others never count as enabled), and which of
// its widget's signals it cuts before initialize connects them again.
struct EnabledAndSignals {
    // Whether an enabled widget of this kind counts as an enabled element. Kinds missing from the
    // table get false.
    bool answersEnabled = false;
    // The widget signals the element has to disconnect, as metamethods.
    QList<QMetaMethod> userSignals;
};

// The table lists only kinds that answer for their enabled state. SpinBox and HexSpinBox share the
// WideSpinBox valueChanged entry. A kind missing here gets a default entry: not enabled and no
// signals.
static QHash<QString, EnabledAndSignals> enabledAndSignalsByKind()
{
    // A generic lambda, so each signal pointer type turns into its QMetaMethod.
    const auto signal = [](auto method) { return QMetaMethod::fromSignal(method); };
    const EnabledAndSignals spin{true, {signal(&WideSpinBox::valueChanged)}};
    return {
        {"ComboBox", {true, {signal(QOverload<int>::of(&QComboBox::currentIndexChanged)),
                             signal(QOverload<int>::of(&QComboBox::activated))}}},
        {"CheckBox", {true, {signal(&QCheckBox::clicked), signal(&QCheckBox::stateChanged)}}},
        {"ToggleButton", {true, {signal(&QPushButton::clicked), signal(&QPushButton::pressed),
                                 signal(&QPushButton::released)}}},
        {"SpinBox", spin},
        {"HexSpinBox", spin},
        {"DoubleSpinBox", {true, {signal(QOverload<double>::of(&QDoubleSpinBox::valueChanged))}}},
        {"LineEdit", {true, {signal(&QLineEdit::textEdited), signal(&QLineEdit::textChanged)}}},
        {"TextEdit", {true, {signal(&QTextEdit::textChanged)}}},
    };
}

// Connects a receiver to each signal, lets the element cut its signals and
// tells which signals still reach that receiver.
static QStringList signalsLeftConnected(ActiveElement *element, const QList<QMetaMethod> &userSignals)
{
    // A local receiver is connected to every listed signal with a zero-argument slot. A slot with
    // no parameters fits any signal's arguments.
    QObject *object = objectOf(element);
    QObject receiver;
    const QMetaMethod slot = receiver.metaObject()->method(receiver.metaObject()->indexOfSlot("deleteLater()"));
    for (const QMetaMethod &signal : userSignals)
        QObject::connect(object, signal, &receiver, slot);
    // The element has to cut its user signals here.
    element->disconnectUserSignals();
    QStringList left;
    for (const QMetaMethod &signal : userSignals) {
        // Only a connection that is still there can be cut again.
        if (QObject::disconnect(object, signal, &receiver, slot))
            left << QString::fromLatin1(signal.methodSignature());
    }
    return left;
}

// For each element kind, an enabled widget must count as enabled exactly when the table says so,
// and a disabled one never must. All of its listed signals must be cut.
void TestContainers::everyKindAnswersForItsEnabledStateAndCutsItsSignals()
{
    BuiltContainer built = buildContainer(QStringLiteral("vertical"));
    const QHash<QString, EnabledAndSignals> facts = enabledAndSignalsByKind();
    int answering = 0;
    for (const ElementKind &kind : elementKinds()) {
        if (!kind.create)
            continue;
        QWidget *widget = kind.create(built.container, QStringLiteral("EN_%1").arg(QLatin1String(kind.className)),
                                      QStringLiteral("Caption"), -1);
        ActiveElement *element = activeElementOf(widget);
        if (!element)
            continue;
        // value() gives the default entry for kinds that are not in the table.
        const EnabledAndSignals fact = facts.value(QLatin1String(kind.className));
        widget->setEnabled(true);
        QVERIFY2(element->countsAsEnabled() == fact.answersEnabled, kind.className);
        widget->setEnabled(false);
        QVERIFY2(!element->countsAsEnabled(), kind.className);
        answering += fact.answersEnabled ? 1 : 0;
        const QStringList left = signalsLeftConnected(element, fact.userSignals);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 keeps %2").arg(QLatin1String(kind.className), left.join(", "))));
    }
    // Each table entry must have matched one created kind that answered, so a kind dropped from
    // the program is noticed.
    QCOMPARE(answering, facts.size());

    // A radio group is no widget: its first button answers, and it cuts
    // the group's click and toggle signals.
    auto *group = new ButtonGroup(QStringLiteral("G"), built.root.get());
    QVERIFY(!group->countsAsEnabled());
    for (int i = 0; i < 2; ++i)
        group->addRadioButton(new QRadioButton(QStringLiteral("B%1").arg(i), built.root.get()), QString(), QString());
    QVERIFY(group->countsAsEnabled());
    // Disabling the first button alone makes the group count as disabled, even though the second
    // button is still enabled.
    group->button(0)->setEnabled(false);
    QVERIFY(!group->countsAsEnabled());
    const QList<QMetaMethod> groupSignals{
        QMetaMethod::fromSignal(QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked)),
        QMetaMethod::fromSignal(QOverload<QAbstractButton *, bool>::of(&QButtonGroup::buttonToggled))};
    QCOMPARE(signalsLeftConnected(group, groupSignals), QStringList());
    // Member widgets come in the order the buttons were added.
    QCOMPARE(group->memberWidgets(), (QList<QWidget *>{group->button(0), group->button(1)}));
    QCOMPARE(group->currentMember(), static_cast<QWidget *>(group->checkedButton()));
    group->button(1)->setChecked(true);
    QCOMPARE(group->currentMember(), static_cast<QWidget *>(group->button(1)));
    QCOMPARE(elementOfMember(group->button(1)), static_cast<QObject *>(group));
    // A radio button that belongs to no group maps to no element.
    QCOMPARE(elementOfMember(new QRadioButton(QStringLiteral("alone"), built.root.get())), static_cast<QObject *>(nullptr));
}

// The script's text commands and the conditions on text ask holdsText: the
// kinds whose value is text are the line and text edits, and only they.
void TestContainers::onlyTheEditsHoldText()
{
    // Builds one widget of each creatable kind and collects the kinds for which holdsText is true.
    BuiltContainer built = buildContainer(QStringLiteral("vertical"));
    QStringList holding;
    for (const ElementKind &kind : elementKinds()) {
        if (!kind.create)
            continue;
        QWidget *widget = kind.create(built.container, QStringLiteral("TXT_%1").arg(QLatin1String(kind.className)),
                                      QStringLiteral("Caption"), -1);
        QVERIFY2(widget, kind.className);
        if (holdsText(widget))
            holding << QLatin1String(kind.className);
    }
    // Sorted, so the result does not depend on the order of the kind table.
    holding.sort();
    QCOMPARE(holding, (QStringList{"LineEdit", "TextEdit"}));
    QLabel label;
    QVERIFY(!holdsText(&label));
    QVERIFY(!holdsText(nullptr));
}

void TestContainers::captionsAndTitlesPerContainer_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");

    // These kinds show the text given to their factory as their own caption when they sit in a
    // layout.
    const QStringList captioned = {"PushButton", "RadioButton", "CheckBox", "ToggleButton", "Text", "GroupBox"};
    // Layouts have no titles and show every caption.
    for (const QString &container : QStringList{"absolute", "grid", "group", "horizontal", "vertical"}) {
        for (const QString &kind : captioned)
            QTest::addRow("%s %s", qPrintable(container), qPrintable(kind)) << container << kind << "Go" << "";
    }
    // c: the child shows the text as caption; t: the text titles its tab or row.
    const QList<QPair<QString, QStringList>> titled = {
        //                          PushButton Radio CheckBox Toggle Text GroupBox ComboBox Image Vertical
        {"tab", {"ct", "ct", "t", "t", "ct", "ct", "t", "t", "t"}},
        {"tree", {"c", "t", "t", "c", "t", "c", "t", "t", "t"}},
        {"branch", {"ct", "t", "t", "t", "t", "c", "t", "t", "t"}},
    };
    // The captioned kinds come first, so an index below captioned.size() is a kind whose caption
    // can be read.
    const QStringList kinds = captioned + QStringList{"ComboBox", "Image", "VerticalWidget"};
    for (const auto &[container, rules] : titled) {
        for (int i = 0; i < kinds.size(); ++i) {
            // Example: a CheckBox in a tree has rule "t", so its expected caption is "" and its
            // title is "Go". A tree row takes the check box's text as its title.
            const bool hasCaption = i < captioned.size();
            QTest::addRow("%s %s", qPrintable(container), qPrintable(kinds.at(i)))
                << container << kinds.at(i)
                << (hasCaption && rules.at(i).contains('c') ? "Go" : "")
                << (rules.at(i).contains('t') ? "Go" : "");
        }
    }
}

void TestContainers::captionsAndTitlesPerContainer()
{
    QFETCH(QString, container);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, title);

    BuiltContainer built = buildContainer(container);
    QWidget *child = factoryFor(kind)(built.container, "Go");
    // captionOf cannot read a caption from these three kinds, so only their titles are compared.
    if (kind != "ComboBox" && kind != "Image" && kind != "VerticalWidget")
        QCOMPARE(captionOf(child), caption);
    QCOMPARE(titleOf(child), title);
}

void TestContainers::absoluteWidgetLeavesChildrenWhereTheyAre()
{
    AbsoluteWidget page;
    // The position given at creation and again to addWidget does not matter: the page has no
    // layout, so children stay at the geometry they were given.
    QwtDial *dial = page.createDial("D", "", 3);
    dial->setGeometry(40, 30, 80, 80);
    page.addWidget(dial, 0);
    QCOMPARE(page.layout(), nullptr);
    QCOMPARE(dial->parentWidget(), &page);
    QCOMPARE(dial->geometry(), QRect(40, 30, 80, 80));

    // A widget moved in from elsewhere becomes the page's child, where it was.
    QWidget elsewhere;
    auto *moved = new QWidget(&elsewhere);
    moved->setGeometry(5, 6, 20, 10);
    // A widget moved from another parent keeps its geometry, which is now relative to the page.
    page.addWidget(moved, -1);
    QCOMPARE(moved->parentWidget(), &page);
    QCOMPARE(moved->geometry(), QRect(5, 6, 20, 10));
}

void TestContainers::layoutIndexOfCountsInLaidOutContainersOnly_data()
{
    // Only the four containers with layouts give layout indexes; absolute, tab, tree and branch
    // give -1 for every child.
    QTest::addColumn<QString>("container");
    QTest::addColumn<bool>("laidOut");
    for (const QString &kind : allContainerKinds)
        QTest::newRow(qPrintable(kind)) << kind
                                        << (kind == "grid" || kind == "group" || kind == "horizontal"
                                            || kind == "vertical");
}

void TestContainers::shownPageIsTheCurrentTabOnly_data()
{
    QTest::addColumn<QString>("container");
    for (const QString &kind : allContainerKinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

// The page a container shows, which the window's branch actions look in: a
// tab widget's current tab, none for the containers that show all they hold.
void TestContainers::shownPageIsTheCurrentTabOnly()
{
    QFETCH(QString, container);
    BuiltContainer built = buildContainer(container);
    // A container with nothing in it shows no page, whatever its kind.
    QCOMPARE(built.container->shownPage(), nullptr);
    built.container->createVerticalWidget("One", -1);
    VerticalWidget *second = built.container->createVerticalWidget("Two", -1);
    auto *tabs = dynamic_cast<QTabWidget *>(built.container);
    // Only for a tab widget does the test switch to the second page before asking again.
    if (tabs)
        tabs->setCurrentWidget(second);
    QCOMPARE(built.container->shownPage(), tabs ? static_cast<QWidget *>(second) : nullptr);
}

void TestContainers::pageOperationsActOnTabPagesOnly_data()
{
    QTest::addColumn<QString>("container");
    for (const QString &kind : allContainerKinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

// What the panel asks a container of pages for (setDef's hidden pages and
// "index", the writer, the teardown): a tab widget's tabs with their titles;
// the containers that show all they hold have no pages and change nothing.
void TestContainers::pageOperationsActOnTabPagesOnly()
{
    QFETCH(QString, container);
    BuiltContainer built = buildContainer(container);
    // Every page operation is called on every kind. Non-tab kinds must answer -1, empty or null
    // and change nothing.
    Container *holder = built.container;
    VerticalWidget *first = holder->createVerticalWidget("One", -1);
    VerticalWidget *second = holder->createVerticalWidget("Two", -1);
    QWidget stranger;
    // Kept so the test can check after removePage that the page keeps its parent.
    QWidget *firstParent = first->parentWidget();
    const bool tabs = container == "tab";

    QCOMPARE(holder->showsPages(), tabs);
    QCOMPARE(holder->pages(), tabs ? (QList<QWidget *>{first, second}) : QList<QWidget *>());
    QCOMPARE(holder->pageIndexOf(second), tabs ? 1 : -1);
    QCOMPARE(holder->pageIndexOf(&stranger), -1);
    QCOMPARE(holder->pageTitle(1), tabs ? QStringLiteral("Two") : QString());
    // An index past the last page gives an empty title for every kind.
    QCOMPARE(holder->pageTitle(2), QString());
    QCOMPARE(holder->currentPageIndex(), tabs ? 0 : -1);

    // For non-tab kinds this call must do nothing, and the index stays -1.
    holder->setCurrentPageIndex(1);
    QCOMPARE(holder->currentPageIndex(), tabs ? 1 : -1);
    QCOMPARE(holder->shownPage(), tabs ? static_cast<QWidget *>(second) : nullptr);

    // A page taken off stays the container's child and comes back where it
    // is put, with the title it is given.
    holder->removePage(0);
    QCOMPARE(holder->pages(), tabs ? QList<QWidget *>{second} : QList<QWidget *>());
    QCOMPARE(holder->pageIndexOf(first), -1);
    QCOMPARE(first->parentWidget(), firstParent);
    // Putting the page back in front moves the current tab along with it, so "Two" is still the
    // page shown.
    holder->insertPage(0, first, QStringLiteral("Back"));
    QCOMPARE(holder->pages(), tabs ? (QList<QWidget *>{first, second}) : QList<QWidget *>());
    QCOMPARE(holder->pageTitle(0), tabs ? QStringLiteral("Back") : QString());
    QCOMPARE(holder->shownPage(), tabs ? static_cast<QWidget *>(second) : nullptr);

    // Only a page that runs select lists is connected to the page changes.
    QCOMPARE(holder->connectPageSetDef(first), tabs);
    // A plain widget that is not one of the container's pages is never connected.
    QVERIFY(!holder->connectPageSetDef(&stranger));
}

void TestContainers::layoutIndexOfCountsInLaidOutContainersOnly()
{
    QFETCH(QString, container);
    QFETCH(bool, laidOut);

    BuiltContainer built = buildContainer(container);
    // Two Leds are appended. In a laid-out container they take layout indexes 0 and 1 in the order
    // they were made.
    QWidget *first = built.container->createLed("A", "", -1);
    QWidget *second = built.container->createLed("B", "", -1);
    QWidget stranger;
    QCOMPARE(built.container->layoutIndexOf(first), laidOut ? 0 : -1);
    QCOMPARE(built.container->layoutIndexOf(second), laidOut ? 1 : -1);
    QCOMPARE(built.container->layoutIndexOf(&stranger), -1);
}

// Grid and box placement

void TestContainers::gridPlacement_data()
{
    // Each row builds the given number of Leds named c0, c1 and so on, applies one operation, and
    // compares the resulting picture.
    QTest::addColumn<int>("children");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QString>("picture");

    QTest::newRow("appends fill rows of 4")
        << 6 << "none" << 0 << "c0@0,0 c1@0,1 c2@0,2 c3@0,3 c4@1,0 c5@1,1 next 1,2";
    // The position is an index into the layout order. Inserting at 1 pushes c1 and c2 one cell on,
    // and the next free cell wraps to 1,0.
    QTest::newRow("factory insert at 1")
        << 3 << "insert" << 1 << "c0@0,0 new@0,1 c1@0,2 c2@0,3 next 1,0";
    QTest::newRow("factory insert at 0")
        << 3 << "insert" << 0 << "new@0,0 c0@0,1 c1@0,2 c2@0,3 next 1,0";
    // Index 5 falls after c4, so the new Led takes cell 1,1 and c5 moves to 1,2.
    QTest::newRow("insert into the second row")
        << 6 << "insert" << 5 << "c0@0,0 c1@0,1 c2@0,2 c3@0,3 c4@1,0 new@1,1 c5@1,2 next 1,3";
    QTest::newRow("insert at the end appends")
        << 3 << "insert" << 3 << "c0@0,0 c1@0,1 c2@0,2 new@0,3 next 1,0";
    QTest::newRow("insert past the end appends")
        << 3 << "insert" << 9 << "c0@0,0 c1@0,1 c2@0,2 new@0,3 next 1,0";
    // Any negative position appends, just as -1 does.
    QTest::newRow("other negative position appends")
        << 3 << "insert" << -3 << "c0@0,0 c1@0,1 c2@0,2 new@0,3 next 1,0";
    // addWidget on a child the grid already holds takes it out and puts it back at the position,
    // with no empty cell left behind.
    QTest::newRow("moving a child leaves no gap")
        << 5 << "move c3" << 0 << "c3@0,0 c0@0,1 c1@0,2 c2@0,3 c4@1,0 next 1,1";
    QTest::newRow("appending a child again moves it last")
        << 5 << "move c0" << -1 << "c1@0,0 c2@0,1 c3@0,2 c4@0,3 c0@1,0 next 1,1";
    QTest::newRow("two columns reflow")
        << 4 << "columns" << 2 << "c0@0,0 c1@0,1 c2@1,0 c3@1,1 next 2,0";
    // A column count below 1 keeps the default of 4.
    QTest::newRow("zero columns keep 4")
        << 5 << "columns" << 0 << "c0@0,0 c1@0,1 c2@0,2 c3@0,3 c4@1,0 next 1,1";
    QTest::newRow("absent column count keeps 4")
        << 5 << "columns" << -1 << "c0@0,0 c1@0,1 c2@0,2 c3@0,3 c4@1,0 next 1,1";
}

void TestContainers::gridPlacement()
{
    QFETCH(int, children);
    QFETCH(QString, operation);
    QFETCH(int, argument);
    QFETCH(QString, picture);

    VerticalWidget root;
    GridWidget *grid = root.createGridWidget("", -1);
    QCOMPARE(grid->columns(), 4);
    QList<Led *> leds;
    for (int i = 0; i < children; ++i)
        leds << grid->createLed(QString("c%1").arg(i), "", -1);

    // "none" does nothing; "insert" adds a Led called "new" at the argument position.
    if (operation == "insert") {
        grid->createLed("new", "", argument);
    } else if (operation.startsWith("move")) {
        // The index is read from the last character of the operation, so this works only for
        // single-digit names such as c3.
        grid->addWidget(leds.at(operation.rightRef(1).toInt()), argument);
    } else if (operation == "columns") {
        grid->setColumns(argument);
        // Asking for fewer than one column leaves 4 columns; any other count is taken as given.
        QCOMPARE(grid->columns(), argument < 1 ? 4 : argument);
    }
    QCOMPARE(gridPicture(grid), picture);
    // Moving a child leaves the count as it was; inserting adds one.
    QCOMPARE(grid->layout()->count(), children + (operation == "insert" ? 1 : 0));
}

void TestContainers::boxPlacement_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("order");

    // The three box containers share one set of expected orders.
    for (const QString &box : QStringList{"group", "horizontal", "vertical"}) {
        auto row = [&](const char *what, const QString &operation, int pos, const char *order) {
            QTest::addRow("%s %s", qPrintable(box), what) << box << operation << pos << order;
        };
        row("appends at -1", "insert", -1, "c0 c1 c2 new");
        row("inserts first at 0", "insert", 0, "new c0 c1 c2");
        row("inserts at 2", "insert", 2, "c0 c1 new c2");
        row("appends at the end", "insert", 3, "c0 c1 c2 new");
        row("appends past the end", "insert", 8, "c0 c1 c2 new");
        row("appends at another negative position", "insert", -4, "c0 c1 c2 new");
        // Re-adding the last child at position 0 moves c2 to the front instead of adding a second
        // entry.
        row("moves a child it holds", "move", 0, "c2 c0 c1");
    }
}

void TestContainers::boxPlacement()
{
    QFETCH(QString, container);
    QFETCH(QString, operation);
    QFETCH(int, pos);
    QFETCH(QString, order);

    BuiltContainer built = buildContainer(container);
    Container *box = built.container;
    Led *last = nullptr;
    // last ends as c2, which is the child the "move" rows place again.
    for (const char *name : {"c0", "c1", "c2"})
        last = box->createLed(name, "", -1);
    if (operation == "insert")
        box->createLed("new", "", pos);
    else
        box->addWidget(last, pos);
    // Container is not a QWidget, so the cast crosses to the widget side to reach the layout.
    QCOMPARE(boxOrder(dynamic_cast<QWidget *>(box)), QString(order));
}

void TestContainers::horizontalWidgetScalesItsImage()
{
    // The temporary directory and the image in it are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath("back.png");
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(file));

    HorizontalWidget plain;
    const QPalette before = plain.palette();
    // Reported as a resize to 100x100 from an invalid old size.
    QResizeEvent resize(QSize(100, 100), QSize());
    QApplication::sendEvent(&plain, &resize);
    // Without an "image" property the resize leaves the palette as it was.
    QCOMPARE(plain.palette(), before);

    // Scaled to cover the new size, keeping its aspect ratio.
    HorizontalWidget pictured;
    pictured.setProperty("image", file);
    QApplication::sendEvent(&pictured, &resize);
    const QPixmap brush = pictured.palette().brush(QPalette::Inactive, QPalette::Window).texture();
    // The 20x10 image is scaled to cover 100x100 at its 2:1 ratio: its height must reach 100,
    // which makes the width 200.
    QCOMPARE(brush.size(), QSize(200, 100));
    QCOMPARE(brush.toImage().pixelColor(5, 5), QColor(Qt::red));

    HorizontalWidget missing;
    missing.setProperty("image", dir.filePath("none.png"));
    QApplication::sendEvent(&missing, &resize);
    // An image file that does not exist leaves no texture in the window brush.
    QVERIFY(missing.palette().brush(QPalette::Window).texture().isNull());
}

// Tabs

void TestContainers::boxLaysOutWhatItGotBeforeItWasShown_data()
{
    QTest::addColumn<QString>("container");
    for (const char *kind : {"group", "horizontal", "vertical", "grid"})
        QTest::newRow(kind) << QString(kind);
}

// A box built out of sight asks for no layout pass of its own: its children
// are laid out when it is shown.
void TestContainers::boxLaysOutWhatItGotBeforeItWasShown()
{
    QFETCH(QString, container);
    // A top-level box of the given kind, owned here and not built through a factory.
    std::unique_ptr<QWidget> box;
    if (container == "group")
        box = std::make_unique<GroupBox>("L");
    else if (container == "horizontal")
        box = std::make_unique<HorizontalWidget>();
    else if (container == "grid")
        box = std::make_unique<GridWidget>();
    else
        box = std::make_unique<VerticalWidget>();
    LayoutRequestCounter requests;
    // The filter is installed before any child is added, so requests caused by the adds are
    // counted.
    box->installEventFilter(&requests);
    auto *boxContainer = dynamic_cast<Container *>(box.get());
    Text *first = boxContainer->createText("T1", "first text", -1);
    Text *second = boxContainer->createText("T2", "second text", -1);
    // Delivers every LayoutRequest that is waiting now, so any request the adds posted reaches the
    // counter before it is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(requests.count, 0);

    box->resize(400, 300);
    box->show();
    // Once the box is shown and exposed, both texts must have a place of their own inside it.
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY(laidOutApart(first, second));
}

void TestContainers::tabAddWidgetAppendsAnUntitledTab()
{
    TabWidget tabs;
    tabs.createAbsoluteWidget("First", -1);
    tabs.createAbsoluteWidget("Second", -1);
    auto *page = new QWidget;
    // The position passed to addWidget is ignored here: the page is appended as the third tab,
    // with an empty title.
    tabs.addWidget(page, 0);
    QCOMPARE(tabs.indexOf(page), 2);
    QCOMPARE(tabs.tabText(2), QString());
}

void TestContainers::tabShowChildSelectsOnlyItsOwnPages()
{
    VerticalWidget root;
    TabWidget *tabs = root.createTabWidget("", -1);
    tabs->createAbsoluteWidget("A", -1);
    GridWidget *second = tabs->createGridWidget("B", -1);
    AbsoluteWidget *elsewhere = root.createAbsoluteWidget("", -1);
    // A branch row that is not one of the tab widget's pages.
    TreeWidgetItem *row = root.createTreeWidget("", -1)->addBranch("x", nullptr);

    tabs->showChild(second);
    QCOMPARE(tabs->currentIndex(), 1);
    // showChild with something that is not one of its own pages leaves the current tab unchanged.
    tabs->showChild(elsewhere);
    tabs->showChild(row);
    QCOMPARE(tabs->currentIndex(), 1);
}

// The tab a page stands at is remembered from one showChild to the next; a
// page the editor moved, one taken out and one put back elsewhere are found
// where they stand now.
void TestContainers::tabShowChildFollowsMovedPages()
{
    VerticalWidget root;
    TabWidget *tabs = root.createTabWidget("", -1);
    AbsoluteWidget *first = tabs->createAbsoluteWidget("A", -1);
    GridWidget *second = tabs->createGridWidget("B", -1);
    VerticalWidget *third = tabs->createVerticalWidget("C", -1);

    tabs->showChild(third);
    QCOMPARE(tabs->currentWidget(), third);
    tabs->showChild(second);
    QCOMPARE(tabs->currentWidget(), second);
    // Showing pages does not move them: third is still at index 2.
    QCOMPARE(tabs->pageIndexOf(third), 2);

    tabs->removePage(0); // second and third move down a tab
    QCOMPARE(tabs->pageIndexOf(third), 1);
    tabs->showChild(third);
    QCOMPARE(tabs->currentWidget(), third);
    tabs->showChild(second);
    QCOMPARE(tabs->currentWidget(), second);

    tabs->insertPage(0, first, "A"); // back in front of them
    tabs->showChild(third);
    QCOMPARE(tabs->currentWidget(), third);
    QCOMPARE(tabs->currentIndex(), 2);

    tabs->removePage(tabs->pageIndexOf(second)); // no tab of this widget now
    QCOMPARE(tabs->pageIndexOf(second), -1);
    tabs->showChild(second);
    // A widget that has no tab now leaves the current page alone.
    QCOMPARE(tabs->currentWidget(), third);
    tabs->insertPage(1, second, "B");
    tabs->showChild(second);
    // Put back at index 1, the page is found at its new place.
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(tabs->currentWidget(), second);
}

// A window of tabs with two pages of a grid of check boxes each.
struct TabbedWindow {
    VerticalWidget root;
    TabWidget *tabs = nullptr;
    // The two grid pages, one per tab, titled P0 and P1.
    GridWidget *pages[2] = {};
    // The last check box added to each page; the layout tests compare its geometry.
    QCheckBox *lastBox[2] = {};

    TabbedWindow()
    {
        tabs = root.createTabWidget("", -1);
        for (int p = 0; p < 2; ++p) {
            pages[p] = tabs->createGridWidget(QStringLiteral("P%1").arg(p), -1);
            for (int i = 0; i < 12; ++i) {
                // Each box is made without a parent and handed to the grid. Twelve boxes in the
                // default 4 columns fill three rows.
                lastBox[p] = new QCheckBox(QStringLiteral("Box %1 of a page").arg(i));
                pages[p]->addWidget(lastBox[p], -1);
            }
        }
        // Given a size but not shown, so the window starts off screen.
        root.resize(500, 400);
    }
};

void TestContainers::tabPagesShownBeforeTheWindowAreLaidOutWhenItShows()
{
    // The second page shown while the window is hidden (as in a batch run),
    // and shown in a window already on the screen: once both are shown and
    // settled, its widgets sit in the same places.
    TabbedWindow hidden;
    hidden.tabs->showChild(hidden.pages[1]);
    QCOMPARE(hidden.tabs->currentIndex(), 1);
    // A page switched to while the window is hidden keeps its layout enabled, so it can be laid
    // out when the window shows.
    QVERIFY(hidden.pages[1]->layout()->isEnabled());
    hidden.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden.root));

    TabbedWindow shown;
    shown.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown.root));
    shown.tabs->showChild(shown.pages[1]);
    // Lets the queued layout work of the switch run before the geometries are compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QVERIFY(hidden.lastBox[1]->isVisible());
    QVERIFY(!hidden.lastBox[1]->geometry().isEmpty());
    // The page switched to before the window was shown ends with the same geometry as the page
    // switched to after.
    QCOMPARE(hidden.lastBox[1]->geometry(), shown.lastBox[1]->geometry());
    QCOMPARE(hidden.pages[1]->geometry(), shown.pages[1]->geometry());
}

void TestContainers::tabSwitchesShareOneHoldOfUpdates()
{
    // Switches without the event loop between them (script lines) hold the
    // tab widget's updates once; the loop's next pass releases them. A
    // posted-event delivery between the lines does not.
    TabbedWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    window.tabs->showChild(window.pages[1]);
    // A switch in a shown window holds the tab widget's updates right away.
    QVERIFY(!window.tabs->updatesEnabled());
    // Sending posted events is not a pass of the event loop, so the hold stays through the next
    // switch.
    QCoreApplication::sendPostedEvents();
    window.tabs->showChild(window.pages[0]);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QVERIFY(!window.tabs->updatesEnabled());
    // QTRY_VERIFY runs the event loop until the hold is released or the default timeout runs out.
    QTRY_VERIFY(window.tabs->updatesEnabled());
    QVERIFY(window.pages[0]->updatesEnabled());
    // The page shown already is no switch: nothing is held.
    window.tabs->showChild(window.pages[0]);
    QVERIFY(window.tabs->updatesEnabled());
}

void TestContainers::tabHoldOffScreenLastsUntilShown()
{
    // In a window not shown (a batch run) the hold outlasts the event loop:
    // released and taken again, it walked the whole tab widget twice per
    // pass of the loop for nothing on screen. The window's show releases it.
    TabbedWindow window;
    // Built off screen, the tab widget holds from its first page on: the
    // widgets of its pages are made held, and no switch walks them again.
    QVERIFY(!window.tabs->updatesEnabled());
    // The boxes of the page that is not shown are held as well, from the moment they were built.
    QVERIFY(!window.lastBox[1]->updatesEnabled());
    window.tabs->showChild(window.pages[1]);
    QVERIFY(!window.tabs->updatesEnabled());
    // qWait runs the event loop for 20 ms, and off screen the hold survives it.
    QTest::qWait(20);
    QVERIFY(!window.tabs->updatesEnabled());
    window.tabs->showChild(window.pages[0]);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QTest::qWait(20);
    QVERIFY(!window.tabs->updatesEnabled());

    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    // The window's show releases the hold without waiting for the event loop.
    QVERIFY(window.tabs->updatesEnabled());
    QVERIFY(window.pages[0]->updatesEnabled());
    QVERIFY(window.lastBox[0]->updatesEnabled());
    QVERIFY(window.lastBox[0]->isVisible());
    // Shown, the hold goes with the loop's next pass again.
    window.tabs->showChild(window.pages[1]);
    QVERIFY(!window.tabs->updatesEnabled());
    QTRY_VERIFY(window.tabs->updatesEnabled());
    QVERIFY(window.lastBox[1]->updatesEnabled());

    // A window shown before the loop runs is released by its show too.
    TabbedWindow early;
    // The switch comes before the show, and no event loop runs between them.
    early.tabs->showChild(early.pages[1]);
    early.root.show();
    QTRY_VERIFY(early.tabs->updatesEnabled());
    QVERIFY(early.lastBox[1]->updatesEnabled());

    // Built in a window on screen, nothing is held.
    VerticalWidget root;
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    // The tab widget is made after the root is already on screen, so no hold is taken while it is
    // built.
    TabWidget *tabs = root.createTabWidget("", -1);
    GridWidget *page = tabs->createGridWidget(QStringLiteral("P"), -1);
    auto *box = new QCheckBox(QStringLiteral("Box"));
    page->addWidget(box, -1);
    QVERIFY(tabs->updatesEnabled());
    QVERIFY(box->updatesEnabled());
}

void TestContainers::tabUpdateSizesFollowsTheCurrentPage()
{
    TabWidget tabs;
    VerticalWidget *large = tabs.createVerticalWidget("Large", -1);
    VerticalWidget *small = tabs.createVerticalWidget("Small", -1);
    large->addWidget(new QWidget, -1);
    small->addWidget(new QWidget, -1);
    // The large page's only child is fixed at 400x300 and the small page's at 60x40, so the two
    // size hints differ clearly.
    large->layout()->itemAt(0)->widget()->setFixedSize(400, 300);
    small->layout()->itemAt(0)->widget()->setFixedSize(60, 40);
    // Connects the tab widget's page changes to its size fitting; the spy counts the
    // updateMathLabels signal.
    tabs.connectUpdateSizes();
    QSignalSpy refresh(&tabs, &TabWidget::updateMathLabels);

    // Hidden pages no longer hold the tab widget open; the shown page is fitted.
    tabs.setCurrentIndex(1);
    QCOMPARE(small->size(), small->sizeHint());
    const QSize whileSmall = tabs.minimumSizeHint();
    // With the small page current, the large page hidden behind it no longer holds the minimum at
    // 400x300.
    QVERIFY2(whileSmall.width() < 400 && whileSmall.height() < 300,
             qPrintable(QString("%1x%2").arg(whileSmall.width()).arg(whileSmall.height())));
    tabs.setCurrentIndex(0);
    QCOMPARE(large->size(), large->sizeHint());
    QVERIFY(tabs.minimumSizeHint().width() >= 400);
    QVERIFY(tabs.minimumSizeHint().height() >= 300);
    // The hidden page ignores size hints horizontally, while the current page is back to Preferred
    // vertically.
    QCOMPARE(small->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(large->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    // One signal for each of the two page changes.
    QCOMPARE(refresh.count(), 2);
}

void TestContainers::selectListsRunOnTabChanges_data()
{
    // The page carrying the select lists is made with each container factory in turn, with
    // TreeWidget among them.
    QTest::addColumn<QString>("pageKind");
    for (const QString &kind : QStringList{"AbsoluteWidget", "GridWidget", "GroupBox", "HorizontalWidget",
                                           "VerticalWidget", "TreeWidget"})
        QTest::newRow(qPrintable(kind)) << kind;
}

// Pages A and B carry select lists, C (the last tab) none.
void TestContainers::selectListsRunOnTabChanges()
{
    QFETCH(QString, pageKind);
    VerticalWidget root;
    // Select items reach the shared host through the root.
    root.setHost(&host);
    TabWidget *tabs = root.createTabWidget("", -1);
    QWidget *a = factoryFor(pageKind)(tabs, "A");
    QWidget *b = tabs->createAbsoluteWidget("B", -1);
    QWidget *c = tabs->createAbsoluteWidget("C", -1);
    // The empty entry in A's select list is skipped: switching to A sends only A_ON=1 and A_LED=1.
    connectPage(tabs, a, {"A_ON=1", "", "A_LED=1"}, {"A_ON=0"});
    connectPage(tabs, b, {"B_ON=1"}, {"B_ON=0"});
    // A was connected first, so it is the lastPage.
    QCOMPARE(tabs->lastPage, a);

    tabs->setCurrentWidget(b);
    // Leaving A sends A's unselect list first, then B's select list.
    QCOMPARE(setDefItems, QStringList({"A_ON=0", "B_ON=1"}));
    QCOMPARE(tabs->currentPage, b);
    setDefItems.clear();
    tabs->setCurrentWidget(c);
    // C has no lists, so switching to it sends only B's unselect item.
    QCOMPARE(setDefItems, QStringList({"B_ON=0"}));
    setDefItems.clear();
    tabs->setCurrentWidget(a);
    // Leaving C sends nothing, so only A's select items follow.
    QCOMPARE(setDefItems, QStringList({"A_ON=1", "A_LED=1"}));
    setDefItems.clear();
    tabs->setCurrentWidget(b);
    QCOMPARE(setDefItems, QStringList({"A_ON=0", "B_ON=1"}));
}

void TestContainers::selectListsNeedATabWidgetSender()
{
    // A plain QTabWidget, not the program's TabWidget.
    QTabWidget plainTabs;
    auto *page = new AbsoluteWidget;
    plainTabs.addTab(page, "A");
    plainTabs.addTab(new QWidget, "B");
    page->setProperty("unselectsetdef", QStringList{"X=0"});
    page->setProperty("selectsetdef", QStringList{"X=1"});
    // Connecting succeeds here too, yet neither the page changes nor a direct childSetDef(0) send
    // any item to the host.
    QVERIFY(TabWidget::connectPageSetDef(&plainTabs, page));
    plainTabs.setCurrentIndex(1);
    plainTabs.setCurrentIndex(0);
    page->childSetDef(0);
    QVERIFY(setDefItems.isEmpty());
}

// Trees

void TestContainers::treeRowsReparentAndTitleTheirWidgets()
{
    TreeWidget tree;
    CheckBox *box = tree.createCheckBox("CB", "Enable", -1);
    // In a tree, the caption becomes the row title in column 0, and the check box itself is left
    // without text.
    QCOMPARE(rowOf(&tree, box)->text(0), QString("Enable"));
    QCOMPARE(box->text(), QString());

    // A branch's children start without a parent and end up inside the view.
    TreeWidgetItem *branch = tree.addBranch("Branch", nullptr);
    QCOMPARE(branch->childCount(), 0);
    Led *led = branch->createLed("L", "Lamp", -1);
    QCOMPARE(branch->childCount(), 1);
    QCOMPARE(branch->child(0)->text(0), QString("Lamp"));
    QVERIFY(tree.view()->isAncestorOf(led));

    // A branch widget asking for it starts expanded.
    auto *toggle = new QCheckBox;
    // The "expand" property makes the new branch start expanded, while its parent branch stays
    // collapsed.
    toggle->setProperty("expand", 1);
    TreeWidgetItem *open = branch->addBranch("Open", toggle);
    open->createLed("M", "", -1);
    QVERIFY(open->isExpanded());
    QVERIFY(!branch->isExpanded());
    QCOMPARE(open->parent(), branch);
}

void TestContainers::branchOffDisablesEverythingBelowAndWithdrawsLocks()
{
    BranchFixture f;
    // Unchecking POWER disables everything below it, including the nested BOOST button and the
    // GAIN row under it.
    f.power->setChecked(false);

    for (QWidget *widget : QList<QWidget *>{f.level, f.mode, f.inner, f.fast, f.note, f.boost, f.gain})
        QVERIFY2(!widget->isEnabled(), qPrintable(widget->objectName()));
    for (QAbstractButton *radio : f.speed->buttons())
        QVERIFY(!radio->isEnabled());
    for (ElementStub *element : f.elementsUnderPower())
        QVERIFY(element->disabledByBranch());
    QVERIFY(f.gain->disabledByBranch());
    // Every direct child row of POWER is disabled, and BOOST's own row is one of them.
    for (int i = 0; i < f.powerRow->childCount(); ++i)
        QVERIFY(f.powerRow->child(i)->isDisabled());
    QVERIFY(f.boostRow->child(0)->isDisabled());
    QVERIFY(f.other->isEnabled());
    QVERIFY(!f.other->disabledByBranch());

    // The requests follow the rows from top to bottom. LEVEL and INNER send none because StubEdit
    // has no kind, so the order is MODE, then SPEED once per button inside the Page row, then RATE
    // for FAST, then BOOST.
    QCOMPARE(lockRequests, QStringList({"MODE withdraw", "SPEED withdraw R1", "SPEED withdraw R2",
                                        "RATE withdraw FAST", "BOOST withdraw"}));
}

void TestContainers::branchOnRestoresAllButRowsBelowAnUncheckedNestedBranch()
{
    BranchFixture f;
    f.power->setChecked(false);
    lockRequests.clear();
    // The requests from switching off are cleared, so only those from switching on are compared.
    f.power->setChecked(true);

    for (QWidget *widget : QList<QWidget *>{f.level, f.mode, f.inner, f.fast, f.note, f.boost})
        QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
    for (ElementStub *element : f.elementsUnderPower())
        QVERIFY(!element->disabledByBranch());
    QVERIFY(!f.boostRow->isDisabled());
    QVERIFY(f.powerRow->isExpanded());
    // Switching on sends in the same top-to-bottom order as switching off withdraws.
    QCOMPARE(lockRequests, QStringList({"MODE send", "SPEED send R1", "SPEED send R2",
                                        "RATE send FAST", "BOOST send"}));

    // Below the unchecked nested branch everything stays off until it is checked.
    QVERIFY(!f.gain->isEnabled());
    QVERIFY(f.gain->disabledByBranch());
    QVERIFY(f.boostRow->child(0)->isDisabled());
    // Checking the nested branch alone enables GAIN and its row.
    f.boost->setChecked(true);
    QVERIFY(f.gain->isEnabled());
    QVERIFY(!f.gain->disabledByBranch());
    QVERIFY(!f.boostRow->child(0)->isDisabled());
}

void TestContainers::branchKeepsLockedAndSwitchedOffElementsDisabled()
{
    BranchFixture f;
    // Locked while the branch is off: freed later, it stays off with its branch,
    // also when it sits in a container row.
    f.power->setChecked(false);
    // Locking and unlocking while the branch is off must not enable anything: the branch keeps
    // them disabled.
    f.level->lock();
    f.inner->lock();
    f.level->unlock();
    f.inner->unlock();
    QVERIFY(!f.level->isEnabled());
    QVERIFY(!f.inner->isEnabled());

    // Locked when the branch comes on: stays disabled until freed.
    f.level->lock();
    // enable(true) from the branch reaches LEVEL while its lock is in force and is dropped, so
    // LEVEL stays disabled. INNER has no lock and comes on.
    f.power->setChecked(true);
    QVERIFY(!f.level->isEnabled());
    QVERIFY(f.inner->isEnabled());
    // Removing the last lock brings LEVEL back on, because its branch is on.
    f.level->unlock();
    QVERIFY(f.level->isEnabled());
}

void TestContainers::disabledBranchButtonCannotSwitchItsBranchOn()
{
    BranchFixture f;
    f.boost->setChecked(true);
    QVERIFY(f.gain->isEnabled());

    // A lock holds the nested button: turning it off still switches its rows off,
    // turning it on does nothing.
    f.boost->lock();
    f.boost->setChecked(false);
    QVERIFY(!f.gain->isEnabled());
    lockRequests.clear();
    // Checking BOOST while it is locked enables nothing and sends no lock requests.
    f.boost->setChecked(true);
    QVERIFY(!f.gain->isEnabled());
    QVERIFY(f.boostRow->child(0)->isDisabled());
    QVERIFY(lockRequests.isEmpty());
}

void TestContainers::showWidgetOpensTheChainDownToTheRow()
{
    BranchFixture f;
    // The tree is collapsed and nothing is current, so the walk has to open and select everything
    // itself.
    f.tree->view()->collapseAll();
    f.tree->view()->setCurrentItem(nullptr);

    // The go-to-element walk: showChild down the chain, showWidget on the innermost.
    const QList<Container *> chain = {f.tree.get(), f.powerRow, f.boostRow};
    // Each container on the chain shows the next one, from the tree down to BOOST's branch.
    for (int i = 0; i + 1 < chain.size(); ++i)
        chain.at(i)->showChild(chain.at(i + 1));
    chain.last()->showWidget(f.gain);
    QVERIFY(f.powerRow->isExpanded());
    QVERIFY(f.boostRow->isExpanded());
    // The innermost showWidget makes GAIN's row the current item.
    QCOMPARE(f.tree->view()->currentItem(), rowOf(f.tree.get(), f.gain));

    f.tree->showWidget(f.other);
    QCOMPARE(f.tree->view()->currentItem(), rowOf(f.tree.get(), f.other));
    // A widget the item does not hold changes nothing.
    f.boostRow->showWidget(f.other);
    QCOMPARE(f.tree->view()->currentItem(), rowOf(f.tree.get(), f.other));

    // The static call expands or collapses the given branch. Expanding also makes the branch row
    // the current item.
    TreeWidgetItem::setBranchExpanded(f.boostRow, false);
    QVERIFY(!f.boostRow->isExpanded());
    TreeWidgetItem::setBranchExpanded(f.boostRow, true);
    QVERIFY(f.boostRow->isExpanded());
    QCOMPARE(f.tree->view()->currentItem(), static_cast<QTreeWidgetItem *>(f.boostRow));
}

// A row can take its container once the container is built: the row is
// titled at once, the container joins it complete and is laid out there.
void TestContainers::heldRowWidgetTakesItsRowWhenComplete()
{
    TreeWidget tree;
    tree.resize(600, 400);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    TreeWidgetItem *branch = tree.addBranch("Branch", nullptr);
    branch->setExpanded(true);

    // The next row widget made is held back: its row gets a title at once, but no item widget
    // until attachHeldRowWidget.
    tree.holdNextRowWidget();
    HorizontalWidget *row = branch->createHorizontalWidget("Row", -1);
    QCOMPARE(branch->childCount(), 1);
    QCOMPARE(branch->child(0)->text(0), QString("Row"));
    QVERIFY(!tree.view()->itemWidget(branch->child(0), 1));
    Text *text = row->createText("T", "caption", -1);
    Led *led = row->createLed("L", "", -1);
    // The attach puts the finished container into its row, where it becomes visible and gets laid
    // out.
    tree.attachHeldRowWidget();
    QCOMPARE(tree.view()->itemWidget(branch->child(0), 1), row);
    QVERIFY(tree.view()->isAncestorOf(row));
    QVERIFY(row->isVisible());
    QTRY_VERIFY(laidOutApart(text, led));

    // One row only: the next one takes its widget at once.
    Led *next = branch->createLed("N", "Next", -1);
    QCOMPARE(tree.view()->itemWidget(branch->child(1), 1), next);

    // A container hidden on purpose while it was held stays hidden.
    tree.holdNextRowWidget();
    HorizontalWidget *hidden = tree.createHorizontalWidget("Hidden", -1);
    // Hiding the container while it is held keeps it hidden once it is attached.
    hidden->setVisible(false);
    tree.attachHeldRowWidget();
    QCOMPARE(rowOf(&tree, hidden)->text(0), QString("Hidden"));
    QVERIFY(hidden->isHidden());

    // A hold no row took ends with the attach; nothing is attached twice.
    tree.holdNextRowWidget();
    tree.attachHeldRowWidget();
    // A hold that no row used ends with the first attach, and a second attach changes nothing.
    tree.attachHeldRowWidget();
    Led *plain = tree.createLed("P", "Plain", -1);
    QCOMPARE(rowOf(&tree, plain)->text(0), QString("Plain"));
    // The first held row keeps the container it received earlier.
    QCOMPARE(rowOf(&tree, row), branch->child(0));

    // A held container that never took its row goes with the tree.
    QPointer<HorizontalWidget> orphan;
    {
        TreeWidget other;
        other.holdNextRowWidget();
        // A held container that is never attached belongs to the tree, so the tree's destruction
        // frees it, and the QPointer goes null.
        orphan = other.createHorizontalWidget("Orphan", -1);
        QVERIFY(orphan);
    }
    QVERIFY(orphan.isNull());
}

// A row container attached in a tree behind another tab page is laid out
// once that page is shown and its row opened.
void TestContainers::heldRowOnAHiddenPageIsLaidOutWhenShown()
{
    TabWidget tabs;
    // The first tab is a plain text, so the tree on the second tab starts out hidden.
    tabs.createText("FRONT", "front", -1);
    TreeWidget *tree = tabs.createTreeWidget("Tree", -1);
    tabs.resize(600, 400);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QVERIFY(!tree->isVisible());

    TreeWidgetItem *branch = tree->addBranch("Branch", nullptr);
    tree->holdNextRowWidget();
    HorizontalWidget *row = branch->createHorizontalWidget("Row", -1);
    Text *text = row->createText("T", "a caption long enough to need a text layout", -1);
    Led *led = row->createLed("L", "", -1);
    // The container is attached while its tree is not visible.
    tree->attachHeldRowWidget();
    QCOMPARE(tree->view()->itemWidget(branch->child(0), 1), row);

    tabs.setCurrentIndex(1);
    // The tree's page is shown and its branch opened; the row then has to become visible and lay
    // out its two children apart.
    branch->setExpanded(true);
    QTRY_VERIFY(row->isVisible());
    QTRY_VERIFY(laidOutApart(text, led));
}

// QTEST_MAIN makes the application object and runs every private slot in order. The moc include is
// needed because the Q_OBJECT classes are declared in this file.
QTEST_MAIN(TestContainers)
#include "tst_containers.moc"
