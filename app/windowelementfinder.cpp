// Finding a panel element, bringing it into view and marking it for a few
// seconds.
#include "windowelementfinder.h"

#include "windowpinmapping.h"

#include "container.h"
#include "contrast.h"
#include "elementcapabilities.h"
#include "elementkinds.h"
#include "finddialog.h"
#include "quillpanel.h"
#include "treewidgetitem.h"
#include "windowpinmapping.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <utility>

// How long a mark stays.
static constexpr int highlightMilliseconds = 5000;

void WindowElementFinder::search()
{
    FindDialog dialog(m_panel.registries().elementNames, m_pins.portMappingDialog());
    dialog.exec();
    const QString name = dialog.text();
    if (name.isEmpty())
        return;
    // Exact and case-sensitive, although the completer offers names in any case.
    for (ActiveElement *element : qAsConst(m_panel.getAllElements())) {
        if (PanelNames::getObjectName(element) == name) {
            raiseElement(element);
            return;
        }
    }
    // Buttons, LEDs, pictures, dials, thermometers and plots have no value
    // and are known by their names only.
    if (QWidget *widget = m_panel.registries().namedWidget(name))
        raiseNamedWidget(widget);
}

void WindowElementFinder::raiseNamedWidget(QWidget *widget)
{
    // The containers around the widget, outermost first: each opens the
    // page or branch that holds the next, the innermost the widget's row.
    QList<Container *> chain;
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *container = dynamic_cast<Container *>(ancestor))
            chain.prepend(container);
    }
    for (int i = 0; i + 1 < chain.size(); ++i)
        chain.at(i)->showChild(chain.at(i + 1));
    if (!chain.isEmpty())
        chain.last()->showWidget(widget);
    requestMark(widget, Qt::blue);
}

void WindowElementFinder::raiseDefine(const QString &define)
{
    if (define.isEmpty())
        return;
    if (ActiveElement *element = m_panel.getActiveElement(define))
        raiseElement(element);
}

// The widget that stands for an element: the element itself, or the widget
// that shows an element of no widget (a radio group's checked button; null
// when none is checked).
static QWidget *elementWidget(ActiveElement *element)
{
    if (auto *widget = qobject_cast<QWidget *>(objectOf(element)))
        return widget;
    if (const MemberWidgetsElement *group = interfaceCast<MemberWidgetsElement>(objectOf(element)))
        return group->currentMember();
    return nullptr;
}

// The colour a widget's text is drawn on: its own window where it fills it,
// the page of a text field, else what shows through from its parents.
static QColor textBackground(const QWidget *widget, const QPalette &palette)
{
    if (widget->autoFillBackground())
        return palette.color(QPalette::Window);
    const ElementKind *kind = elementKindOf(widget);
    if ((kind && kind->textOnBase) || qobject_cast<const QAbstractScrollArea *>(widget))
        return palette.color(QPalette::Base);
    for (const QWidget *at = widget->parentWidget(); at; at = at->parentWidget()) {
        if (at->autoFillBackground() || at->isWindow())
            return at->palette().color(at->backgroundRole());
    }
    return palette.color(QPalette::Window);
}

// The mark over a widget's palette: window and button in the colour, the
// text in the colour too, moved just far enough toward black or white to
// read on what it is drawn on (a dark palette's window, the mark itself
// where the widget fills its window); a button's text reads on the mark.
static void fillPalette(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setBrush(role, QBrush(colour)); // every colour group
    const QColor text = readableTextColor(textBackground(widget, palette), colour);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setBrush(role, QBrush(text));
    palette.setBrush(QPalette::ButtonText, QBrush(readableTextColor(colour)));
    widget->setPalette(palette);
}

void WindowElementFinder::requestMark(QWidget *widget, const QColor &other, QTreeWidget *tree)
{
    m_pending = {widget, other, tree};
    // A zero timer, not a posted call: the script lines deliver the posted
    // events after each line, but timers fire only when the event loop runs.
    if (m_applyTimerId == 0)
        m_applyTimerId = startTimer(0);
}

void WindowElementFinder::dropPendingMark()
{
    if (m_applyTimerId != 0)
        killTimer(m_applyTimerId);
    m_applyTimerId = 0;
    waitForWindow(nullptr);
    m_pending = {};
}

void WindowElementFinder::waitForWindow(QWidget *window)
{
    if (m_awaitedWindow == window)
        return;
    if (m_awaitedWindow)
        m_awaitedWindow->removeEventFilter(this);
    m_awaitedWindow = window;
    if (window)
        window->installEventFilter(this);
}

bool WindowElementFinder::eventFilter(QObject *watched, QEvent *event)
{
    // Shown, the window gets the mark once its show is through.
    if (watched == m_awaitedWindow && event->type() == QEvent::Show) {
        waitForWindow(nullptr);
        if (m_applyTimerId == 0)
            m_applyTimerId = startTimer(0);
    }
    return QObject::eventFilter(watched, event);
}

void WindowElementFinder::applyPendingMark()
{
    if (m_applyTimerId != 0)
        killTimer(m_applyTimerId);
    m_applyTimerId = 0;
    // A new mark always ends the one before, shown or not.
    endAppliedMark();
    QWidget *widget = m_pending.widget.data();
    // A window nobody sees keeps its look until it is shown (a batch run
    // shows its window when its script is through); the widget may be gone
    // already.
    if (widget && !widget->window()->isVisible()) {
        waitForWindow(widget->window());
        return;
    }
    const PendingMark pending = std::exchange(m_pending, {});
    waitForWindow(nullptr);
    if (!widget)
        return;
    markWidget(widget, pending.colour);
    if (pending.tree)
        markRow(pending.tree, widget);
}

void WindowElementFinder::markRow(QTreeWidget *tree, const QWidget *widget)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *row = *it;
        if (tree->itemWidget(row, 1) == widget) {
            row->setBackground(0, QBrush(Qt::blue));
            row->setForeground(0, QBrush(readableTextColor(QColor(Qt::blue))));
            m_mark.item = row;
            m_mark.tree = tree;
            return;
        }
    }
}

void WindowElementFinder::markWidget(QWidget *widget, const QColor &other)
{
    if (const ElementKind *kind = editableKind(widget, true)) {
        // By style sheet: the program's style sheet would hide a palette
        // change. The digits on the mark take a colour that reads on it.
        const QString text = readableTextColor(QColor(Qt::blue)).name();
        QString sheet = QStringLiteral("background-color: rgb(0,0,255); color: %1;").arg(text);
        // A button or combo box would be drawn with the style's gradient,
        // lighter than the blue the text was chosen for: with a border of
        // its own the sheet fills it with the blue itself.
        if (kind->markPadding)
            sheet += QStringLiteral(" border: 1px solid %1; padding: %2;").arg(text, QLatin1String(kind->markPadding));
        widget->setStyleSheet(sheet);
    } else {
        m_mark.palette = widget->palette();
        fillPalette(widget, other);
    }
    m_mark.widget = widget;
    m_mark.timerId = startTimer(highlightMilliseconds, Qt::CoarseTimer);
}

void WindowElementFinder::raiseElement(ActiveElement *element)
{
    if (!element)
        return;
    // Each container opens the page or branch that holds the next one.
    const QList<Container *> chain = element->containers();
    bool inTreeBranch = false;
    for (int i = 0; i + 1 < chain.size(); ++i) {
        chain.at(i)->showChild(chain.at(i + 1));
        if (i + 2 < chain.size() && chain.at(i)->treeRow())
            inTreeBranch = true;
    }
    Container *innermost = chain.isEmpty() ? nullptr : chain.last();

    QWidget *widget = elementWidget(element);
    if (!widget)
        return;
    // An element shown by a widget of its own: the container shows the
    // entry that holds that widget.
    if (innermost && static_cast<QObject *>(widget) != objectOf(element))
        innermost->showWidget(widget);
    // Deep in a tree, the selected row is the mark of an enabled element.
    if (widget->isEnabled() && inTreeBranch) {
        innermost->showWidget(widget);
        return;
    }

    // The row beside the widget in a tree branch is marked with it.
    TreeWidgetItem *branch = treeRowOf(innermost);
    requestMark(widget, Qt::blue, branch ? branch->treeWidget() : nullptr);
}

void WindowElementFinder::raiseWidget(QWidget *widget)
{
    if (widget)
        requestMark(widget, Qt::red);
    else
        cancelHighlight();
}

void WindowElementFinder::cancelHighlight()
{
    dropPendingMark();
    endAppliedMark();
}

// Ends the applied mark at once, however it ends: the timer goes, the widget
// and the tree row get their look back, and nothing stays remembered. A mark
// restored twice could undo a colour set after it.
void WindowElementFinder::endAppliedMark()
{
    if (m_mark.timerId != 0)
        killTimer(m_mark.timerId);
    m_mark.timerId = 0;
    if (m_mark.widget) {
        if (editableKind(m_mark.widget, false))
            m_mark.widget->setStyleSheet(m_mark.styleSheet);
        else
            m_mark.widget->setPalette(m_mark.palette);
    }
    // A row of a tree that was since replaced is gone with its view.
    if (m_mark.item && m_mark.tree) {
        m_mark.item->setBackground(0, QBrush());
        m_mark.item->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_mark.widget = nullptr;
    m_mark.item = nullptr;
    m_mark.tree = nullptr;
}

void WindowElementFinder::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_applyTimerId) {
        applyPendingMark();
        return;
    }
    // The end of the applied mark leaves one asked for since to its timer.
    if (event->timerId() == m_mark.timerId) {
        endAppliedMark();
        return;
    }
    // Every timer of the finder is single-shot.
    killTimer(event->timerId());
}

void WindowElementFinder::forgetPanelMark()
{
    dropPendingMark();
    m_mark.timerId = 0;
    m_mark.item = nullptr;
}

const ElementKind *WindowElementFinder::editableKind(QWidget *widget, bool rememberStyle)
{
    const ElementKind *kind = elementKindOf(widget);
    if (!kind || !kind->editable)
        return nullptr;
    if (rememberStyle)
        m_mark.styleSheet = widget->styleSheet();
    return kind;
}
