// The example panels as a user sees them in a shown window: every view is as
// large as the room it is given, shows what it holds and stays readable under
// a dark palette.

#include "lockdialog.h"
#include "mainwindow.h"
#include "quillpanel.h"
#include "panelfixture.h"
#include "pinmapping.h"
#include "pinmappingview.h"
#include "qgraphicschipitem.h"
#include "showxmldialog.h"
#include "spinbox.h"
#include "svddialog.h"
#include "svdtree.h"
#include "table.h"
#include "tabwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>

#include <memory>

class TestViews : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void svdTreeFillsItsElement();
    void svdDialogListsTheChipsPeripherals();
    void svdDialogAsWideAsItsLines();
    void lockGraphBlocksApartAndInsideTheDialog();
    void sequenceRowsShowFormulaValuesAndDeleteIcon();
    void pinChipFitsTheViewAfterEveryResize();
    void darkPaletteKeepsTextReadable();
    void editorStatusNamesElementsOnly();
    void firstTabLaidOutWhenShown_data();
    void firstTabLaidOutWhenShown();
    void branchActionsReachTheTreeOfTheShownPage();

private:
    // Copies the example files into the fixture's folder and opens the first
    // in a shown window of a fixed size.
    void openExample(const QStringList &files);
    // Makes the tab labelled label current and lets the layouts run.
    void showTab(const QString &label);

    std::unique_ptr<PanelFixture> m_fixture;
};

void TestViews::cleanup()
{
    m_fixture.reset();
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestViews::openExample(const QStringList &files)
{
    m_fixture = std::make_unique<PanelFixture>();
    QVERIFY(m_fixture->openShown(QStringLiteral(QUILLMATE_EXAMPLES), files));
    QCOMPARE(m_fixture->errors(), QStringList());
    QCoreApplication::processEvents();
}

void TestViews::showTab(const QString &label)
{
    if (!m_fixture->showTab(label))
        QFAIL(qPrintable(QStringLiteral("no tab ") + label));
}

void TestViews::svdTreeFillsItsElement()
{
    openExample({"registers.xml", "demo.svd"});
    showTab(QStringLiteral("Chip"));
    auto *tree = m_fixture->widget<SvdTree>(QStringLiteral("DEMO_SVD_TREE"));
    QVERIFY(tree);
    // The tree takes the room of its tab page, and its inner view all of it.
    QWidget *page = tree->parentWidget();
    QVERIFY2(tree->width() > page->width() * 9 / 10 && tree->height() > page->height() * 9 / 10,
             qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(tree->width()).arg(tree->height())
                            .arg(page->width()).arg(page->height())));
    QCOMPARE(tree->innerView()->geometry(), tree->rect());
    QVERIFY(tree->innerView()->model()->rowCount() > 0);

    // And follows it when the window grows.
    m_fixture->window->resize(m_fixture->window->width() - 100, m_fixture->window->height() - 100);
    QCoreApplication::processEvents();
    QCOMPARE(tree->innerView()->geometry(), tree->rect());
}

void TestViews::svdDialogListsTheChipsPeripherals()
{
    openExample({"registers.xml", "demo.svd"});
    auto *peripherals = m_fixture->widget<QComboBox>(QStringLiteral("$PERIPHERALS$"));
    QVERIFY(peripherals);
    QStringList expected;
    for (int i = 0; i < peripherals->count(); ++i)
        expected << peripherals->itemText(i);
    expected.sort();
    QVERIFY(!expected.isEmpty());

    ShowSvdDialog dialog(m_fixture->window->panel());
    QStringList listed;
    for (int row = 0; row < dialog.model()->rowCount(); ++row)
        listed << dialog.model()->item(row)->text().section(QStringLiteral(" ("), 0, 0);
    QCOMPARE(listed, expected);
}

// Every line of the tree, expanded, shows whole in the dialog as it opens.
void TestViews::svdDialogAsWideAsItsLines()
{
    openExample({"registers.xml", "demo.svd"});
    ShowSvdDialog dialog(m_fixture->window->panel());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeView *tree = dialog.treeView();
    tree->expandAll();
    QCoreApplication::processEvents();
    QVERIFY(dialog.width() <= dialog.screen()->availableGeometry().width());
    const QFontMetrics metrics(tree->font());
    int widest = 0;
    QStringList cut;
    for (QModelIndex index = dialog.model()->index(0, 0); index.isValid(); index = tree->indexBelow(index)) {
        const int right = tree->visualRect(index).left() + metrics.horizontalAdvance(index.data().toString());
        widest = std::max(widest, right);
        if (right > tree->viewport()->width())
            cut << index.data().toString();
    }
    QVERIFY(widest > 0);
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 px wide: ").arg(tree->viewport()->width()) + cut.join(", ")));
    // And as tall as its lines, where the screen has the room.
    const int screenHeight = dialog.screen()->availableGeometry().height();
    QVERIFY(dialog.height() <= screenHeight * 2 / 3);
    QModelIndex last = dialog.model()->index(0, 0);
    for (QModelIndex below = last; below.isValid(); below = tree->indexBelow(below))
        last = below;
    if (dialog.height() < screenHeight * 2 / 3)
        QVERIFY2(tree->visualRect(last).bottom() <= tree->viewport()->height(),
                 qPrintable(QStringLiteral("%1 in %2").arg(tree->visualRect(last).bottom()).arg(tree->viewport()->height())));
}

void TestViews::lockGraphBlocksApartAndInsideTheDialog()
{
    openExample({"demo.xml", "pins_chip.xml", "demo_catalog.xml", "demo_parameters.xml"});
    LockDialog *dialog = m_fixture->window->panel()->locks().lockGraph();
    QVERIFY(dialog);
    const QList<QNEBlock *> blocks = dialog->blocks();
    QVERIFY(blocks.size() >= 4);
    for (int i = 0; i < blocks.size(); ++i) {
        const QRectF a = blocks.at(i)->mapRectToScene(blocks.at(i)->outline());
        for (int j = i + 1; j < blocks.size(); ++j) {
            const QRectF b = blocks.at(j)->mapRectToScene(blocks.at(j)->outline());
            QVERIFY2(!a.intersects(b), qPrintable(blocks.at(i)->name() + QStringLiteral(" / ") + blocks.at(j)->name()));
        }
    }

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Sized to its graph: all of it in sight where the screen has the room
    // (a window frame and the task bar keep theirs), else as big as the
    // screen allows, the rest a scroll away.
    QGraphicsView *view = dialog->view();
    const QSize room = dialog->screen()->availableGeometry().size() - QSize(40, 80);
    const QSizeF graph = view->sceneRect().size();
    const bool fits = graph.width() <= view->viewport()->width() && graph.height() <= view->viewport()->height();
    if (fits) {
        for (QNEBlock *block : blocks) {
            const QRect shown = view->mapFromScene(block->mapRectToScene(block->outline())).boundingRect();
            QVERIFY2(view->viewport()->rect().contains(shown), qPrintable(block->name()));
        }
    } else {
        QVERIFY2(dialog->width() == room.width() || dialog->height() == room.height(),
                 qPrintable(QStringLiteral("%1 x %2 for a graph of %3 x %4")
                                .arg(dialog->width())
                                .arg(dialog->height())
                                .arg(graph.width())
                                .arg(graph.height())));
    }
    dialog->hide();

    // The toggle button's states have no names: its output says why.
    QNEBlock *toggle = nullptr;
    for (QNEBlock *block : blocks) {
        if (block->name() == QLatin1String("DEMO_LOCK_PLL") && !block->outputPortNames().isEmpty())
            toggle = block;
    }
    QVERIFY(toggle);
    for (QNEPort *port : toggle->ports()) {
        if (port->isOutput()) {
            QCOMPARE(port->portName(), QStringLiteral("???"));
            QVERIFY2(port->toolTip().contains(QLatin1String("ToggleButton")), qPrintable(port->toolTip()));
            QCOMPARE(port->label()->toolTip(), port->toolTip());
        }
    }
}

void TestViews::sequenceRowsShowFormulaValuesAndDeleteIcon()
{
    openExample({"demo.xml", "pins_chip.xml", "demo_catalog.xml", "demo_parameters.xml"});
    showTab(QStringLiteral("Sequence"));
    auto *table = m_fixture->widget<Table>(QStringLiteral("REG_SEQUENCE"));
    QVERIFY(table);
    int scaled = -1;
    int timeout = -1;
    for (int c = 0; c < Table::MaxColumns; ++c) {
        if (table->column(c).label == QLatin1String("Scaled"))
            scaled = c;
        if (table->column(c).label == QLatin1String("Timeout"))
            timeout = c;
    }
    const int remove = table->columnOfType(TableColumnDelete);
    QVERIFY(scaled >= 0 && timeout >= 0 && remove >= 0);
    // Every row has its delete icon.
    QVERIFY(!table->tableModel()->item(0, remove)->icon().isNull());

    QPushButton *add = nullptr;
    for (QPushButton *button : m_fixture->window->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Add a row"))
            add = button;
    }
    QVERIFY(add);
    // In a window wider than the declared widths fill.
    m_fixture->window->resize(m_fixture->window->width() * 2, m_fixture->window->height());
    QCoreApplication::processEvents();
    QVector<int> widths;
    for (int c = 0; c < table->tableModel()->columnCount(); ++c)
        widths << table->columnWidth(c);
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The columns keep the widths the view spread over its width (a pixel
    // or two apart where the spread is made again), not the declared ones.
    for (int c = 0; c < table->tableModel()->columnCount(); ++c)
        QVERIFY2(qAbs(table->columnWidth(c) - widths.at(c)) <= widths.at(c) / 20 + 1,
                 qPrintable(QStringLiteral("column %1: %2 after %3").arg(c).arg(table->columnWidth(c)).arg(widths.at(c))));
    // The math columns hold the formulas' values of the moment the row was added.
    QCOMPARE(table->cellText(0, 0), QStringLiteral("SEQ.GAIN"));
    QCOMPARE(table->typedText(0, TableColumnValue), QStringLiteral("0x00000004"));
    QCOMPARE(table->cellText(0, quint16(scaled)), QStringLiteral("100"));
    QCOMPARE(table->cellText(0, quint16(timeout)), QStringLiteral("45"));
    QVERIFY(!table->tableModel()->item(0, remove)->icon().isNull());
}

void TestViews::pinChipFitsTheViewAfterEveryResize()
{
    openExample({"demo.xml", "pins_chip.xml", "demo_catalog.xml", "demo_parameters.xml"});
    showTab(QStringLiteral("Pins"));
    auto *pins = m_fixture->window->findChild<PinMapping *>(QStringLiteral("PIN_VIEW"));
    QVERIFY(pins && pins->isVisible());
    QGraphicsView *view = pins->view();
    auto *panelArea = qobject_cast<QScrollArea *>(m_fixture->window->centralWidget());
    QVERIFY(panelArea);
    // At the start, after every resize of the window, larger or smaller, and
    // after the panel, larger than its window, is scrolled.
    const QSize scrolled(-1, 40);
    for (const QSize size : {QSize(), QSize(1600, 1000), QSize(1000, 700), scrolled, QSize(1400, 600),
                             QSize(1600, 1000)}) {
        if (size == scrolled) {
            QVERIFY(panelArea->verticalScrollBar()->maximum() > 0);
            panelArea->verticalScrollBar()->setValue(panelArea->verticalScrollBar()->value() + size.height());
        } else if (size.isValid()) {
            m_fixture->window->resize(size);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QString where = QStringLiteral("window %1x%2").arg(m_fixture->window->width()).arg(m_fixture->window->height());
        const QRect chip = view->mapFromScene(pins->chipItem()->sceneBoundingRect()).boundingRect();
        // In sight: inside the part of the view the window shows (a panel
        // larger than its window is cut by the window's scroll area).
        const QRect seen = view->viewport()->visibleRegion().boundingRect();
        QVERIFY2(seen.contains(chip),
                 qPrintable(QStringLiteral("%7: chip %1,%2 %3x%4 in %5,%6 %8x%9")
                                .arg(chip.x()).arg(chip.y()).arg(chip.width()).arg(chip.height())
                                .arg(seen.x()).arg(seen.y()).arg(where).arg(seen.width()).arg(seen.height())));
        // Fitted, not merely small: the chip spans most of the view one way.
        QVERIFY2(chip.width() > view->viewport()->width() / 2 || chip.height() > view->viewport()->height() / 2,
                 qPrintable(where));
    }
}

// The lightness of the colour behind a widget: the first of it and its
// parents that fills its background.
static int backgroundLightness(QWidget *widget)
{
    for (QWidget *at = widget; at; at = at->parentWidget()) {
        if (at->autoFillBackground() || at->isWindow())
            return at->palette().color(at->backgroundRole()).lightness();
    }
    return -1;
}

void TestViews::darkPaletteKeepsTextReadable()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Mid, QColor(90, 90, 90));
    QApplication::setPalette(dark);

    openExample({"demo.xml", "pins_chip.xml", "demo_catalog.xml", "demo_parameters.xml"});
    showTab(QStringLiteral("Display"));

    // Row labels of the panel.
    int labels = 0;
    for (QLabel *label : m_fixture->window->centralWidget()->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        ++labels;
        const int text = label->palette().color(label->foregroundRole()).lightness();
        QVERIFY2(qAbs(text - backgroundLightness(label)) > 100, qPrintable(label->text()));
    }
    QVERIFY(labels > 0);

    // The plot's axes.
    auto *plot = m_fixture->window->centralWidget()->findChild<QwtPlot *>();
    QVERIFY(plot && plot->isVisible());
    QwtScaleWidget *axis = plot->axisWidget(QwtPlot::yLeft);
    const int axisText = axis->palette().color(QPalette::Text).lightness();
    QVERIFY(qAbs(axisText - backgroundLightness(axis)) > 100);

    // A panel's push button without a colour of its own, as drawn.
    showTab(QStringLiteral("Clock"));
    QPushButton *pick = nullptr;
    for (QPushButton *button : m_fixture->window->centralWidget()->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Pick a board..."))
            pick = button;
    }
    QVERIFY(pick && pick->isVisible());
    const QImage button = pick->grab().toImage();
    const int buttonBackground = QColor(button.pixel(6, 4)).lightness();
    QVERIFY2(qAbs(pick->palette().color(QPalette::ButtonText).lightness() - buttonBackground) > 100,
             qPrintable(QStringLiteral("button background %1").arg(buttonBackground)));

    // "File" and "Extras" on the tool bar, as drawn.
    auto *bar = m_fixture->window->findChild<QToolBar *>(QStringLiteral("toolBar"));
    QVERIFY(bar);
    const QImage drawn = bar->grab().toImage();
    QVERIFY(!drawn.isNull());
    const int barBackground = QColor(drawn.pixel(2, drawn.height() / 2)).lightness();
    QToolButton *file = nullptr;
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("File"))
            file = button;
    }
    QVERIFY(file);
    const int buttonText = file->palette().color(QPalette::ButtonText).lightness();
    QVERIFY2(qAbs(buttonText - barBackground) > 100,
             qPrintable(QStringLiteral("text %1 on %2").arg(buttonText).arg(barBackground)));
}

// While the editor is open the status bar names the element under the
// cursor, and nothing over a part of a view that is no element.
void TestViews::editorStatusNamesElementsOnly()
{
    openExample({"demo.xml", "pins_chip.xml", "demo_catalog.xml", "demo_parameters.xml"});
    showTab(QStringLiteral("Clock"));
    MainWindow *window = m_fixture->window.get();
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    auto *spin = qobject_cast<SpinBox *>(objectOf(window->panel()->getActiveElement(QStringLiteral("DEMO_PLL_MULT"))));
    QVERIFY(area && spin);
    window->editGUI();
    const auto hover = [](QWidget *widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    };
    const QString named = QLatin1String(spin->metaObject()->className()) + QStringLiteral(" DEMO_PLL_MULT");
    hover(spin);
    QCOMPARE(window->statusBar()->currentMessage(), named);
    // Its editor and the editor's line edit are part of the spin box.
    hover(spin->editor());
    QCOMPARE(window->statusBar()->currentMessage(), named);
    hover(spin->lineEdit());
    QCOMPARE(window->statusBar()->currentMessage(), named);
    // The window's own scroll area holds no element.
    hover(area->viewport());
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    for (QWidget *widget : area->widget()->findChildren<QWidget *>()) {
        if (widget->objectName().startsWith(QLatin1String("qt_"))) {
            hover(widget);
            QVERIFY2(!window->statusBar()->currentMessage().contains(QLatin1String("qt_")),
                     qPrintable(window->statusBar()->currentMessage()));
        }
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<ShowXMLDialog *>(top)) {
            delete top;
            break;
        }
    }
}

void TestViews::firstTabLaidOutWhenShown_data()
{
    QTest::addColumn<bool>("shownBeforeOpen");
    QTest::newRow("window shown, then the open") << true;
    QTest::newRow("open, then the window shown") << false;
}

void TestViews::firstTabLaidOutWhenShown()
{
    QFETCH(bool, shownBeforeOpen);
    // A tab container that fits itself to its current page, as generated
    // panels have: a small first page and a second one thousands of pixels
    // tall, more than a window can draw.
    QString tall;
    for (int i = 0; i < 600; ++i)
        tall += QStringLiteral("<spinbox define=\"TALL_%1\"/>").arg(i);
    m_fixture = std::make_unique<PanelFixture>();
    m_fixture->window->resize(1280, 1000);
    if (shownBeforeOpen) {
        m_fixture->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fixture->window.get()));
    }
    QVERIFY(m_fixture->load(QStringLiteral("<tabcontainer label=\"Pages\" resize=\"1\">"
                                           "<gridcontainer columns=\"2\" label=\"First\">"
                                           "<stretch label=\"Speed\"/><spinbox define=\"SPEED\"/>"
                                           "<stretch label=\"Mode\"/><checkbox define=\"MODE\" label=\"On\"/>"
                                           "</gridcontainer>"
                                           "<verticalcontainer label=\"Second\">%1</verticalcontainer>"
                                           "</tabcontainer>")
                                .arg(tall)));
    if (!shownBeforeOpen) {
        // A window nobody sees yet shows the panel with itself.
        m_fixture->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fixture->window.get()));
    }

    // With the window shown (and, when it was shown before, with no event
    // run since the open): the first page is shown at its own size, its
    // widgets laid out inside it.
    auto *tabs = m_fixture->window->centralWidget()->findChild<TabWidget *>();
    QVERIFY(tabs);
    QWidget *page = tabs->currentWidget();
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("First"));
    QVERIFY(page->isVisible());
    // Not as tall as the tall page, which only counts once it is chosen.
    const int tallHeight = tabs->widget(1)->sizeHint().height();
    QVERIFY2(tabs->height() < tallHeight / 4,
             qPrintable(QStringLiteral("tabs %1 high beside a page of %2").arg(tabs->height()).arg(tallHeight)));
    for (const char *define : {"SPEED", "MODE"}) {
        auto *widget = m_fixture->widget<QWidget>(QLatin1String(define));
        QVERIFY(widget && widget->isVisible());
        QVERIFY(!widget->geometry().isEmpty());
        QVERIFY(page->rect().contains(QRect(widget->mapTo(page, QPoint()), widget->size())));
    }
}

// "Expand branch" and "Collapse branch" with no tree in focus: they open and
// close every branch of the tree on the root's page shown now, and only of
// that one.
void TestViews::branchActionsReachTheTreeOfTheShownPage()
{
    m_fixture = std::make_unique<PanelFixture>();
    QVERIFY(m_fixture->load(QStringLiteral("<tabcontainer label=\"Pages\">"
                                           "<verticalcontainer label=\"First\"><text label=\"x\"/></verticalcontainer>"
                                           "<treecontainer label=\"Tree\" headerlabels=\"a;b\">"
                                           "<checkbox uielement=\"branch\" define=\"OUTER\" label=\"Outer\">"
                                           "<branch label=\"Inner\"><spinbox define=\"LEAF\" label=\"Leaf\" range=\"0;9\"/>"
                                           "</branch></checkbox></treecontainer></tabcontainer>")));
    QCOMPARE(QApplication::focusWidget(), nullptr);
    auto *view = m_fixture->window->centralWidget()->findChild<QTreeWidget *>();
    QVERIFY(view);
    // Whether every row with rows below it is expanded (expanded) or none is.
    const auto allBranches = [view](bool expanded) {
        int branches = 0;
        for (QTreeWidgetItemIterator it(view); *it; ++it) {
            if ((*it)->childCount() == 0)
                continue;
            ++branches;
            if ((*it)->isExpanded() != expanded)
                return false;
        }
        return branches == 2;
    };
    QAction *expand = nullptr;
    QAction *collapse = nullptr;
    for (QAction *action : m_fixture->window->findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("&Expand branch"))
            expand = action;
        else if (action->text() == QStringLiteral("&Collapse branch"))
            collapse = action;
    }
    QVERIFY(expand && collapse);

    view->collapseAll();
    expand->trigger(); // the first page shows no tree
    QVERIFY(allBranches(false));
    QVERIFY(m_fixture->showTab(QStringLiteral("Tree")));
    expand->trigger();
    QVERIFY(allBranches(true));
    collapse->trigger();
    QVERIFY(allBranches(false));
}

QTEST_MAIN(TestViews)
#include "tst_views.moc"
