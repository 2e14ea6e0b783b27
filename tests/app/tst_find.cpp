/*
 * Qt Test suite for how the main window's element finder finds panel elements and highlights them
 * for a while. Before each test, init makes a fresh TestEnvironment and a shown MainWindow, and
 * cleanup destroys them. A test asks for a mark through raiseElement, raiseWidget, raiseDefine or
 * a search through the modal FindDialog. It then lets the event loop apply the mark, because the
 * finder keeps a mark pending until then. The test reads the finder's mark record (widget, tree
 * item, timer id, saved style sheet) and the dispatcher's timer list, and it ends a mark at once
 * by sending the timer event itself instead of waiting 5000 ms.
 */
#include "boxcontainers.h"
#include "buttongroup.h"
#include "checkbox.h"
#include "contrast.h"
#include "finddialog.h"
#include "mainwindow.h"
#include "panelxml.h"
#include "quillpanel.h"
#include "tabwidget.h"
#include "testenvironment.h"
#include "treewidget.h"
#include "treewidgetitem.h"
#include "windowelementfinder.h"
#include "windowoptions.h"
#include "windowpanelshell.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Exact sheet expected on a widget marked by style sheet; tests compare whole strings, so any
// change in spacing or colour text in the finder's sheet breaks them.
static const QString blue = QStringLiteral("background-color: rgb(0,0,255); color: #ffffff;");
// What the mark's sheet adds for a kind the style draws with a gradient of
// its own: a border that makes the sheet fill it blue.
static const QString buttonFrame = QStringLiteral(" border: 1px solid #ffffff; padding: 3px 8px;");
// Same white border as buttonFrame with narrower padding, expected after blue on combo boxes.
static const QString comboFrame = QStringLiteral(" border: 1px solid #ffffff; padding: 1px 4px;");

// QTest runs each private slot as a test, with init before and cleanup after each one; a slot
// ending in _data supplies the rows for the slot of the same name.
class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void findDialogKeepsTheAcceptedName();
    void searchNeedsTheExactName_data();
    void searchNeedsTheExactName();

    void markLastsUntilItsTimer();
    void aSecondMarkRestoresTheFirst();
    void revealOpensTheTabPage();
    void deepTreeRowsAreSelectedUnlessDisabled();
    void radioGroupIsMarkedByItsCheckedButton();
    void raiseWidgetMarksOtherWidgetsRed();
    void aMarkOutlivesItsPanelSafely();
    void onlyTheLastOfManyRaisesIsApplied();
    void aMarkNotYetAppliedEnds_data();
    void aMarkNotYetAppliedEnds();
    void aWindowNotShownKeepsItsLook();
    void aWidgetGoneBeforeItsMarkIsSkipped();
    void everyElementKindIsFoundAndMarked_data();
    void everyElementKindIsFoundAndMarked();
    void elementsWithoutValueAreFoundByName_data();
    void elementsWithoutValueAreFoundByName();

private:
    // The highlight timer as the event dispatcher knows it (interval -1 when none).
    int highlightInterval(Qt::TimerType *type = nullptr) const;
    // Ends the current mark exactly as its timer would, so tests need not wait the 5000 ms
    // interval.
    void fireHighlightTimer();
    // Lets the event loop apply the mark asked for last; false when it does not.
    bool applyMark() const;

    // Created before the window in init and reset after it in cleanup.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
};

void TestFind::init()
{
    env = std::make_unique<TestEnvironment>();
    window = std::make_unique<MainWindow>(quietOptions());
    // Marks are applied in a window that is shown.
    window->show();
}

void TestFind::cleanup()
{
    // Reset in the reverse order of init, so the window never outlives the environment it was
    // built in.
    window.reset();
    env.reset();
}

int TestFind::highlightInterval(Qt::TimerType *type) const
{
    // Lists only the timers started on the finder object; the one whose id equals the mark's
    // stored timerId is the highlight timer.
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&window->elementFinder());
    for (const auto &timer : timers) {
        if (timer.timerId == window->elementFinder().mark().timerId) {
            if (type)
                *type = timer.timerType;
            return timer.interval;
        }
    }
    // No match, e.g. once a mark has ended and its timerId has gone back to 0.
    return -1;
}

void TestFind::fireHighlightTimer()
{
    // Carries the mark's stored id; sendEvent delivers it synchronously, so the finder's timer
    // handling has run before the next line.
    QTimerEvent event(window->elementFinder().mark().timerId);
    QCoreApplication::sendEvent(&window->elementFinder(), &event);
}

bool TestFind::applyMark() const
{
    // qWaitFor spins the event loop until nothing is pending or its default 5 s timeout passes,
    // returning false on timeout.
    return QTest::qWaitFor([this] { return !window->elementFinder().markPending(); });
}

void TestFind::findDialogKeepsTheAcceptedName()
{
    // The completer ignores case: the prefix "mo" completes to "MODE", even though a search needs
    // the exact case.
    FindDialog dialog({"MODE", "LEVEL"});
    QCOMPARE(dialog.windowTitle(), QString("Find a GUI element"));
    QCompleter *completer = dialog.lineEdit()->completer();
    completer->setCompletionPrefix("mo");
    QCOMPARE(completer->currentCompletion(), QString("MODE"));

    // An empty edit stores nothing; the dialog still closes.
    dialog.show();
    // An empty edit still accepts the dialog, and text() stays empty.
    dialog.findButton()->click();
    QVERIFY(dialog.text().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    dialog.show();
    dialog.lineEdit()->setText("mode");
    dialog.findButton()->click();
    // After an accept the typed text is kept in text() while the edit is cleared and the dialog
    // hidden, so a reopened dialog starts empty.
    QCOMPARE(dialog.text(), QString("mode"));
    QVERIFY(dialog.lineEdit()->text().isEmpty());
    QVERIFY(!dialog.isVisible());
}

void TestFind::searchNeedsTheExactName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    // Only the full name in its exact case finds the element; other case, a prefix or empty text
    // leave nothing marked.
    QTest::newRow("exact") << "MODE" << true;
    QTest::newRow("other case") << "mode" << false;
    QTest::newRow("prefix") << "MOD" << false;
    QTest::newRow("nothing typed") << "" << false;
}

void TestFind::searchNeedsTheExactName()
{
    QFETCH(QString, typed);
    QFETCH(bool, found);
    auto *other = new CheckBox("LEVEL", "Level", window.get());
    auto *mode = new CheckBox("MODE", "Mode", window.get());
    // Clears the registries first, so the two names set below are the only ones a search can
    // match.
    window->panel()->registries().forgetAllElements();
    window->panel()->registries().appendElement(other);
    window->panel()->registries().appendElement(mode);
    window->panel()->registries().setElementNames(QStringList{"LEVEL", "MODE"});

    bool asked = false;
    // search() runs the modal dialog in its own loop, so the answer is queued as a zero-delay
    // timer that fires inside that loop; it finds the dialog as the active modal widget, types and
    // clicks Find, and asked proves it ran.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<FindDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        asked = true;
        dialog->lineEdit()->setText(typed);
        dialog->findButton()->click();
    });
    window->elementFinder().search();
    QVERIFY(asked);
    QVERIFY(applyMark());
    // Nothing found leaves the mark's widget null and the box without a sheet.
    QCOMPARE(window->elementFinder().mark().widget.data(), found ? static_cast<QWidget *>(mode) : nullptr);
    QCOMPARE(mode->styleSheet(), found ? blue : QString());
}

void TestFind::markLastsUntilItsTimer()
{
    auto *mode = new CheckBox("MODE", "Mode", window.get());
    mode->setStyleSheet("color: red;");
    // The box's own red sheet is replaced by blue while marked and saved to be put back.
    window->elementFinder().raiseElement(mode);
    QVERIFY(applyMark());
    QCOMPARE(mode->styleSheet(), blue);
    Qt::TimerType type = Qt::PreciseTimer;
    // The highlight runs 5000 ms on a coarse timer; type starts as PreciseTimer so the check
    // proves it was overwritten.
    QCOMPARE(highlightInterval(&type), 5000);
    QCOMPARE(type, Qt::CoarseTimer);

    // Ending the mark restores the saved sheet, zeroes timerId and kills the timer, so none stays
    // registered on the finder.
    fireHighlightTimer();
    QCOMPARE(mode->styleSheet(), QString("color: red;"));
    QCOMPARE(window->elementFinder().mark().timerId, 0);
    QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&window->elementFinder()).size(), 0);

    // A colour set after the mark ended survives a later cancel.
    mode->setStyleSheet("color: green;");
    // With no mark left, a cancel has nothing to restore and the later green sheet stays.
    window->panelShell().cancelHighlight();
    QCOMPARE(mode->styleSheet(), QString("color: green;"));
}

void TestFind::aSecondMarkRestoresTheFirst()
{
    auto *first = new CheckBox("FIRST", "First", window.get());
    auto *label = new QLabel("plain", window.get());
    auto *second = new CheckBox("SECOND", "Second", window.get());
    first->setStyleSheet("color: red;");
    window->elementFinder().raiseElement(first);
    // Two raises with no event loop between them: the first is never applied, so its red sheet is
    // never touched.
    window->elementFinder().raiseElement(second);
    QVERIFY(applyMark());
    QCOMPARE(first->styleSheet(), QString("color: red;"));
    QCOMPARE(second->styleSheet(), blue);
    QCOMPARE(highlightInterval(), 5000);
    // Only one highlight timer exists, for the second box.
    QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&window->elementFinder()).size(), 1);

    // A widget that is no form element keeps its style sheet and is marked by palette.
    const QPalette before = label->palette();
    // Marking the label ends the box's mark, putting its empty sheet back.
    window->elementFinder().raiseWidget(label);
    QVERIFY(applyMark());
    QCOMPARE(second->styleSheet(), QString());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::red));
    // A cancel gives back the label's whole palette, not only the Window colour.
    window->panelShell().cancelHighlight();
    QCOMPARE(label->palette(), before);
}

void TestFind::revealOpensTheTabPage()
{
    auto *tabs = new TabWidget(window.get());
    tabs->createVerticalWidget("One", -1);
    VerticalWidget *page = tabs->createVerticalWidget("Two", -1);
    CheckBox *mode = page->createCheckBox("MODE", "Mode", -1);
    // Containers run outermost first: the tab widget, then the page holding the box.
    mode->setContainers({tabs, page});
    QCOMPARE(tabs->currentIndex(), 0);

    // The tab switch happens during the raise itself, before the event loop applies the mark.
    window->elementFinder().raiseElement(mode);
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(page));
    QVERIFY(applyMark());
    QCOMPARE(mode->styleSheet(), blue);
}

// Tree > Power > Boost > Deep > GAIN: Power lies two places before the
// innermost container, so an enabled GAIN is only selected.
void TestFind::deepTreeRowsAreSelectedUnlessDisabled()
{
    auto *tree = new TreeWidget(window.get());
    TreeWidgetItem *power = tree->addBranch("Power", nullptr);
    TreeWidgetItem *boost = power->addBranch("Boost", nullptr);
    TreeWidgetItem *deep = boost->addBranch("Deep", nullptr);
    CheckBox *gain = deep->createCheckBox("GAIN", "Gain", -1);
    // Outermost first, so Power is two places before Deep, the innermost container.
    gain->setContainers({tree, power, boost, deep});
    QTreeWidgetItem *row = deep->child(0);
    // The check box is the item widget in column 1 of Deep's first child row.
    QCOMPARE(tree->view()->itemWidget(row, 1), static_cast<QWidget *>(gain));

    // The raise expands every branch and makes the row current, and no highlight timer is running
    // right after it.
    window->elementFinder().raiseElement(gain);
    QVERIFY(power->isExpanded() && boost->isExpanded() && deep->isExpanded());
    QCOMPARE(tree->view()->currentItem(), row);
    QCOMPARE(gain->styleSheet(), QString());
    QCOMPARE(window->elementFinder().mark().timerId, 0);

    gain->setEnabled(false);
    // Once disabled, the same raise marks both the widget and its row, and the mark records that
    // row as its item.
    window->elementFinder().raiseElement(gain);
    QVERIFY(applyMark());
    QCOMPARE(gain->styleSheet(), blue);
    QCOMPARE(window->elementFinder().mark().item, row);
    QCOMPARE(row->background(0).color(), QColor(Qt::blue));
    // Ending the mark resets column 0 to the default brush and the widget to its empty sheet.
    fireHighlightTimer();
    QCOMPARE(row->background(0), QBrush());
    QCOMPARE(gain->styleSheet(), QString());
}

void TestFind::radioGroupIsMarkedByItsCheckedButton()
{
    auto *page = new VerticalWidget(window.get());
    auto *group = new ButtonGroup("SPEED", window.get());
    QRadioButton *slow = page->createRadioButton("Slow", -1);
    QRadioButton *fast = page->createRadioButton("Fast", -1);
    group->addRadioButton(slow, "Slow", "0");
    group->addRadioButton(fast, "Fast", "1");
    // The group's only container is the page holding both buttons.
    group->setContainers({page});

    window->elementFinder().raiseElement(group); // nothing checked: nothing to mark
    QCOMPARE(window->elementFinder().mark().timerId, 0);
    fast->setChecked(true);
    // The mark goes to the checked button, not the group; the unchecked button stays plain.
    window->elementFinder().raiseElement(group);
    QVERIFY(applyMark());
    QCOMPARE(window->elementFinder().mark().widget.data(), static_cast<QWidget *>(fast));
    QCOMPARE(fast->styleSheet(), blue);
    QCOMPARE(slow->styleSheet(), QString());
}

void TestFind::raiseWidgetMarksOtherWidgetsRed()
{
    auto *label = new QLabel("note", window.get());
    // A widget that is no form element is marked through its palette.
    window->elementFinder().raiseWidget(label);
    QVERIFY(applyMark());
    // The text is red too, as dark as it must be to read on the window.
    const QColor page = window->palette().color(QPalette::Window);
    // Window and Button turn pure red in every colour group; the text roles keep hue 0, with a
    // contrast against the window's own colour from readableTextContrast up to but not including
    // 0.5 above it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
            QCOMPARE(label->palette().color(group, role), QColor(Qt::red));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
            const QColor text = label->palette().color(group, role);
            QCOMPARE(text.hue(), 0);
            QVERIFY(contrastRatio(text, page) >= readableTextContrast);
            QVERIFY(contrastRatio(text, page) < readableTextContrast + 0.5);
        }
    }
    QCOMPARE(highlightInterval(), 5000);

    // Element widgets are marked blue by the editor as well.
    auto *mode = new CheckBox("MODE", "Mode", window.get());
    // A form element passed to raiseWidget still gets the blue sheet, and the label's red mark
    // ends.
    window->elementFinder().raiseWidget(mode);
    QVERIFY(applyMark());
    QCOMPARE(mode->styleSheet(), blue);
    QVERIFY(label->palette().color(QPalette::Window) != QColor(Qt::red));
    // A cancel restores the box's empty sheet and clears the mark's widget.
    window->panelShell().cancelHighlight();
    QCOMPARE(mode->styleSheet(), QString());
    QVERIFY(!window->elementFinder().mark().widget.data());
}

void TestFind::aMarkOutlivesItsPanelSafely()
{
    auto *tree = new TreeWidget(window.get());
    TreeWidgetItem *branch = tree->addBranch("Branch", nullptr);
    CheckBox *gain = branch->createCheckBox("GAIN", "Gain", -1);
    gain->setContainers({tree, branch});
    window->elementFinder().raiseElement(gain);
    QVERIFY(applyMark());
    QVERIFY(window->elementFinder().mark().item);

    // Deleting the tree also deletes its row item and the check box inside it.
    delete tree; // the panel is replaced while the mark runs
    // The timer fires after both are gone; afterwards the mark's widget and item both read null.
    fireHighlightTimer();
    QVERIFY(!window->elementFinder().mark().widget.data());
    QVERIFY(!window->elementFinder().mark().item);
}

// Raises without the event loop between them, as a script's lines run:
// each brings its element into view at once, only the last is marked, and
// the widgets raised before it keep their look, their own style sheet too.
void TestFind::onlyTheLastOfManyRaisesIsApplied()
{
    auto *tabs = new TabWidget(window.get());
    VerticalWidget *one = tabs->createVerticalWidget("One", -1);
    VerticalWidget *two = tabs->createVerticalWidget("Two", -1);
    CheckBox *first = one->createCheckBox("FIRST", "First", -1);
    first->setContainers({tabs, one});
    CheckBox *second = two->createCheckBox("SECOND", "Second", -1);
    second->setContainers({tabs, two});
    auto *label = new QLabel("plain", window.get());
    auto *last = new CheckBox("LAST", "Last", window.get());
    auto *earlier = new CheckBox("EARLIER", "Earlier", window.get());
    first->setStyleSheet("color: red;");
    earlier->setStyleSheet("color: green;");
    const QPalette labelBefore = label->palette();
    WindowElementFinder &finder = window->elementFinder();
    // A mark applied first, so the later raises must end it.
    finder.raiseElement(earlier);
    QVERIFY(applyMark());
    QCOMPARE(earlier->styleSheet(), blue);

    // Each raise switches the tab at once, even though no mark is applied yet.
    finder.raiseElement(second);
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(two));
    finder.raiseElement(first);
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(one));
    finder.raiseWidget(label);
    finder.raiseElement(last);
    // After five raises one mark is still pending, and none of the raised widgets has changed.
    QVERIFY(finder.markPending());
    QCOMPARE(first->styleSheet(), QString("color: red;"));
    QCOMPARE(second->styleSheet(), QString());
    QCOMPARE(last->styleSheet(), QString());

    // Applying the last mark also ends the earlier applied one, giving back the green sheet.
    QVERIFY(applyMark());
    QCOMPARE(last->styleSheet(), blue);
    QCOMPARE(finder.mark().widget.data(), static_cast<QWidget *>(last));
    QCOMPARE(earlier->styleSheet(), QString("color: green;"));
    QCOMPARE(first->styleSheet(), QString("color: red;"));
    QCOMPARE(second->styleSheet(), QString());
    QCOMPARE(label->palette(), labelBefore);
    QCOMPARE(highlightInterval(), 5000);
    // One timer only, for the last mark.
    QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&finder).size(), 1);
    fireHighlightTimer();
    QCOMPARE(last->styleSheet(), QString());
}

void TestFind::aMarkNotYetAppliedEnds_data()
{
    QTest::addColumn<int>("end");
    // How the pending mark is ended: 0 cancels through the panel shell, 1 forgets the panel mark,
    // 2 raises a null widget.
    QTest::newRow("cancelled") << 0;
    QTest::newRow("next panel read") << 1;
    QTest::newRow("raise of no widget") << 2;
}

// A mark asked for and ended before the event loop runs is never applied:
// neither the widget nor its tree row change, and no timer stays.
void TestFind::aMarkNotYetAppliedEnds()
{
    QFETCH(int, end);
    auto *tree = new TreeWidget(window.get());
    TreeWidgetItem *branch = tree->addBranch("Branch", nullptr);
    CheckBox *gain = branch->createCheckBox("GAIN", "Gain", -1);
    gain->setContainers({tree, branch});
    gain->setStyleSheet("color: red;");
    QTreeWidgetItem *row = branch->child(0);
    WindowElementFinder &finder = window->elementFinder();
    finder.raiseElement(gain);
    // The raise leaves the mark pending until the event loop runs.
    QVERIFY(finder.markPending());
    if (end == 0)
        window->panelShell().cancelHighlight();
    else if (end == 1)
        finder.forgetPanelMark();
    else
        finder.raiseWidget(nullptr);
    QVERIFY(!finder.markPending());

    // Gives the event loop time to run; the ended mark must not appear late.
    QTest::qWait(20);
    QCOMPARE(gain->styleSheet(), QString("color: red;"));
    QCOMPARE(row->background(0), QBrush());
    QVERIFY(!finder.mark().widget.data());
    QVERIFY(!finder.mark().item);
    QCOMPARE(finder.mark().timerId, 0);
    QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&finder).size(), 0);
}

// A raise into a window that is not shown changes nothing there until the
// window is shown; it still ends the mark shown before.
void TestFind::aWindowNotShownKeepsItsLook()
{
    auto *shown = new CheckBox("SHOWN", "Shown", window.get());
    // A top-level widget never shown; its children are deleted with it at the end of the test.
    QWidget hidden;
    auto *mode = new CheckBox("MODE", "Mode", &hidden);
    mode->setStyleSheet("color: red;");
    auto *label = new QLabel("note", &hidden);
    const QPalette before = label->palette();
    WindowElementFinder &finder = window->elementFinder();
    finder.raiseElement(shown);
    QVERIFY(applyMark());
    QCOMPARE(shown->styleSheet(), blue);

    // The raise into the hidden window ends the shown mark, yet leaves no marked widget and no
    // timer, while applyMark still reports nothing pending.
    finder.raiseElement(mode);
    QVERIFY(applyMark());
    QCOMPARE(mode->styleSheet(), QString("color: red;"));
    QCOMPARE(shown->styleSheet(), QString());
    QVERIFY(!finder.mark().widget.data());
    QCOMPARE(finder.mark().timerId, 0);
    // The label's palette is left alone too, and the finder keeps no timer.
    finder.raiseWidget(label);
    QVERIFY(applyMark());
    QCOMPARE(label->palette(), before);
    QVERIFY(!finder.mark().widget.data());
    QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&finder).size(), 0);

    // Shown (as a batch run shows its window when its script is through),
    // the window gets the mark asked for last, and only that one.
    hidden.show();
    // Showing is handled through events, so the test polls until the label, the last one asked
    // for, is marked.
    QTRY_COMPARE(finder.mark().widget.data(), static_cast<QWidget *>(label));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(mode->styleSheet(), QString("color: red;"));
    window->panelShell().cancelHighlight();
    QCOMPARE(label->palette(), before);

    // A mark that waits for its window is dropped by a cancel.
    hidden.hide();
    finder.raiseElement(mode);
    QVERIFY(applyMark());
    window->panelShell().cancelHighlight();
    hidden.show();
    QTest::qWait(20);
    QCOMPARE(mode->styleSheet(), QString("color: red;"));
    QVERIFY(!finder.mark().widget.data());
}

// The widget, or the tree of its row, may go before the event loop applies
// its mark: nothing is marked then.
void TestFind::aWidgetGoneBeforeItsMarkIsSkipped()
{
    WindowElementFinder &finder = window->elementFinder();
    auto *mode = new CheckBox("MODE", "Mode", window.get());
    finder.raiseElement(mode);
    // The widget goes before the event loop runs; applyMark still reports done, and nothing is
    // marked or timed.
    delete mode;
    QVERIFY(applyMark());
    QVERIFY(!finder.mark().widget.data());
    QCOMPARE(finder.mark().timerId, 0);

    auto *tree = new TreeWidget(window.get());
    TreeWidgetItem *branch = tree->addBranch("Branch", nullptr);
    CheckBox *gain = branch->createCheckBox("GAIN", "Gain", -1);
    gain->setContainers({tree, branch});
    finder.raiseElement(gain);
    // Deleting the tree takes the row and the check box with it before the mark is applied.
    delete tree;
    QVERIFY(applyMark());
    QVERIFY(!finder.mark().widget.data());
    QVERIFY(!finder.mark().item);
    QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&finder).size(), 0);
}

void TestFind::everyElementKindIsFoundAndMarked_data()
{
    QTest::addColumn<QString>("element");
    // The define attribute value, used to find the element and raise it.
    QTest::addColumn<QString>("define");
    QTest::addColumn<bool>("byStyleSheet");
    // By style sheet: the whole sheet after the blue.
    QTest::addColumn<QString>("frame");
    // The frame column is empty for kinds whose sheet is only the blue; the combo box and the
    // toggle button add their border.
    QTest::newRow("check box") << "<checkbox define=\"X\" label=\"x\"/>" << "X" << true << "";
    QTest::newRow("combo box") << "<combo define=\"X\"><item label=\"a\" value=\"0\"/></combo>" << "X" << true
                               << comboFrame;
    QTest::newRow("spin box") << "<spinbox define=\"X\" range=\"0;9\"/>" << "X" << true << "";
    QTest::newRow("hex spin box") << "<hexspinbox define=\"X\" range=\"0x0;0xF\"/>" << "X" << true << "";
    QTest::newRow("double spin box") << "<doublespinbox define=\"X\" range=\"0;1\"/>" << "X" << true << "";
    QTest::newRow("slider") << "<slider define=\"X\" range=\"0;9\"/>" << "X" << true << "";
    QTest::newRow("knob") << "<knob define=\"X\" range=\"0;9\"/>" << "X" << false << "";
    QTest::newRow("line edit") << "<edit define=\"X\"/>" << "X" << false << "";
    QTest::newRow("text edit") << "<editbox define=\"X\"/>" << "X" << false << "";
    QTest::newRow("toggle button") << "<togglebutton define=\"X\" label=\"x\"/>" << "X" << true << buttonFrame;
    QTest::newRow("radio group")
        << "<radio define=\"X\" default=\"1\"><radiobutton label=\"a\" value=\"0\"/>"
           "<radiobutton label=\"b\" value=\"1\"/></radio>"
        << "X" << false << "";
    QTest::newRow("register view") << "<registerview define=\"X\"/>" << "X" << false << "";
    QTest::newRow("register table") << "<table define=\"X\"/>" << "X" << false << "";
    QTest::newRow("formula label") << "<math define=\"X\" formula=\"1+1\"/>" << "X" << false << "";
}

// Each kind on the second page of a tab: the search opens the page and marks
// the element (by style sheet where the program's style sheet colours the
// kind, else by palette), and the end of the mark gives its look back.
void TestFind::everyElementKindIsFoundAndMarked()
{
    QFETCH(QString, element);
    QFETCH(QString, define);
    QFETCH(bool, byStyleSheet);
    QFETCH(QString, frame);
    // The panel holds a tab container: a page with a plain text, then the element on the second
    // page, so a find has to switch tabs.
    const QString path = writeTestFile(
        env->path(QStringLiteral("kinds.xml")),
        signedPanelText(QStringLiteral("<tabcontainer><verticalcontainer label=\"One\"><text label=\"first\"/>"
                                       "</verticalcontainer><verticalcontainer label=\"Two\">%1"
                                       "</verticalcontainer></tabcontainer>")
                            .arg(element)));
    QVERIFY(window->panelOpen().open(path));
    // Loading alone is not enough; the loaded configuration is set up before the element can be
    // looked up by its define.
    window->panelOpen().initLoadedConfiguration(true);
    ActiveElement *found = window->panel()->getActiveElement(define);
    QVERIFY(found);
    auto *tabs = window->findChild<TabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->currentIndex(), 0);

    // Raising by define switches to the second page at once, before the mark is applied.
    window->elementFinder().raiseDefine(define);
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(applyMark());
    QVERIFY(window->elementFinder().mark().timerId != 0);
    QWidget *marked = window->elementFinder().mark().widget.data();
    QVERIFY(marked);
    // The sheet saved before marking, compared after the mark ends.
    const QString styleBefore = window->elementFinder().mark().styleSheet;
    if (byStyleSheet) {
        QVERIFY2(marked->styleSheet().startsWith(blue), qPrintable(marked->styleSheet()));
        // The whole sheet is blue followed by the kind's frame, nothing more.
        QCOMPARE(marked->styleSheet(), blue + frame);
    } else
        QCOMPARE(marked->palette().color(QPalette::Window), QColor(Qt::blue));
    fireHighlightTimer();
    QCOMPARE(window->elementFinder().mark().timerId, 0);
    if (byStyleSheet)
        QCOMPARE(marked->styleSheet(), styleBefore);
    else
        QVERIFY(marked->palette().color(QPalette::Window) != QColor(Qt::blue));
}

void TestFind::elementsWithoutValueAreFoundByName_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("byStyleSheet");
    QTest::addColumn<QString>("frame");
    // Only the push button is marked by sheet here, with the button frame; the rest by palette.
    QTest::newRow("push button") << "<button label=\"Go\"/>" << true << buttonFrame;
    QTest::newRow("LED") << "<led data=\"X\" bitmask=\"0x1\"/>" << false << "";
    QTest::newRow("dial") << "<dial data=\"X\"/>" << false << "";
    QTest::newRow("thermometer") << "<thermo data=\"X\"/>" << false << "";
    QTest::newRow("plot") << "<plot/>" << false << "";
}

// Each kind without define on the second page of a tab: the find dialog
// offers its generated name, and the search opens the page and marks it.
void TestFind::elementsWithoutValueAreFoundByName()
{
    QFETCH(QString, element);
    QFETCH(bool, byStyleSheet);
    QFETCH(QString, frame);
    const QString path = writeTestFile(
        env->path(QStringLiteral("named.xml")),
        signedPanelText(QStringLiteral("<tabcontainer><verticalcontainer label=\"One\"><text label=\"first\"/>"
                                       "</verticalcontainer><verticalcontainer label=\"Two\">%1"
                                       "</verticalcontainer></tabcontainer>")
                            .arg(element)));
    QVERIFY(window->panelOpen().open(path));
    window->panelOpen().initLoadedConfiguration(true);
    // Each row's panel yields exactly one named widget, under a name generated for it.
    const QStringList names = window->panel()->registries().namedWidgetNames();
    QCOMPARE(names.size(), 1);
    const QString name = names.first();
    // The generated name is also among the element names, so the find dialog can offer it, and it
    // is the widget's object name.
    QVERIFY(window->panel()->registries().elementNames.contains(name));
    QWidget *widget = window->panel()->registries().namedWidget(name);
    QVERIFY(widget);
    QCOMPARE(widget->objectName(), name);
    auto *tabs = window->findChild<TabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->currentIndex(), 0);

    // Answers the modal dialog from inside its loop, as in searchNeedsTheExactName.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<FindDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->lineEdit()->setText(name);
        dialog->findButton()->click();
    });
    window->elementFinder().search();
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(applyMark());
    // The search marks the named widget itself, after switching to its page.
    QCOMPARE(window->elementFinder().mark().widget.data(), widget);
    if (byStyleSheet) {
        QVERIFY2(widget->styleSheet().startsWith(blue), qPrintable(widget->styleSheet()));
        QCOMPARE(widget->styleSheet(), blue + frame);
    } else
        QCOMPARE(widget->palette().color(QPalette::Window), QColor(Qt::blue));
}

// Builds the application object, runs every slot and ends with the test result; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestFind)
#include "tst_find.moc"
