#include "tabwidget.h"

#include "absolutewidget.h"
#include "boxcontainers.h"
#include "container.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "gridwidget.h"
#include "treewidget.h"

#include <QLayout>
#include <QStringList>
#include <QVariant>

static const char selectListProperty[] = "selectsetdef";
static const char unselectListProperty[] = "unselectsetdef";

template <typename Page>
static bool connectPage(QTabWidget *tabs, QWidget *widget)
{
    auto *page = qobject_cast<Page *>(widget);
    if (page)
        QObject::connect(tabs, &QTabWidget::currentChanged, page, &Page::childSetDef);
    return page;
}

bool TabWidget::connectPageSetDef(QTabWidget *tabs, QWidget *page)
{
    return tabs
        && (connectPage<AbsoluteWidget>(tabs, page) || connectPage<GridWidget>(tabs, page)
            || connectPage<GroupBox>(tabs, page) || connectPage<HorizontalWidget>(tabs, page)
            || connectPage<VerticalWidget>(tabs, page) || connectPage<TreeWidget>(tabs, page));
}

TabWidget::TabWidget(QWidget *parent)
    : QTabWidget(parent)
    , WidgetContainer(this)
{
    m_updateRelease.setSingleShot(true);
    m_updateRelease.setInterval(0);
    connect(&m_updateRelease, &QTimer::timeout, this, &TabWidget::releaseUpdates);
}

void TabWidget::releaseUpdates()
{
    if (!isVisible()) {
        m_releaseWhenShown = true;
        return;
    }
    m_releaseWhenShown = false;
    setUpdatesEnabled(true);
}

void TabWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    // Held while the first page is all there is, the widgets built into the
    // pages are held as they are made: a script's first page switch in a
    // batch run finds nothing left to walk.
    if (count() == 1 && updatesEnabled() && !m_updateRelease.isActive() && !window()->isVisible()) {
        setUpdatesEnabled(false);
        m_releaseWhenShown = true;
    }
}

void TabWidget::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    if (m_releaseWhenShown)
        releaseUpdates();
}

bool TabWidget::connectPageRefresh(QObject *receiver, void (QObject::*slot)())
{
    QObject::connect(this, &TabWidget::updateMathLabels, receiver, slot, Qt::UniqueConnection);
    return true;
}

QList<QWidget *> TabWidget::pages() const
{
    QList<QWidget *> tabs;
    tabs.reserve(count());
    for (int i = 0; i < count(); ++i)
        tabs.append(widget(i));
    return tabs;
}

void TabWidget::connectChangedTab()
{
    connect(this, &QTabWidget::currentChanged, this, &TabWidget::changedTab);
}

void TabWidget::connectUpdateSizes()
{
    connect(this, &QTabWidget::currentChanged, this, &TabWidget::updateSizes);
    m_fitsCurrentPage = true;
}

void TabWidget::fitToCurrentPage()
{
    if (m_fitsCurrentPage && currentIndex() >= 0)
        fitPages(currentIndex());
}

void TabWidget::changedTab(int index)
{
    Q_UNUSED(index)
    emit updateMathLabels();
}

void TabWidget::updateSizes(int index)
{
    fitPages(index);
    emit updateMathLabels();
}

void TabWidget::fitPages(int index)
{
    for (int i = 0; i < count(); ++i) {
        if (i != index)
            widget(i)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    if (QWidget *page = widget(index)) {
        page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        page->resize(page->sizeHint());
        page->adjustSize();
    }
}

void TabWidget::showChild(Container *child)
{
    auto *page = dynamic_cast<QWidget *>(child);
    if (!page || page == currentWidget())
        return;
    const int index = tabIndexOf(page);
    if (index < 0)
        return;
    // The page stack holds its updates around each switch, which walks every
    // widget of every page twice. Pages shown one after another without the
    // event loop between them (a script's lines) share one hold instead,
    // released when the loop runs again and paints the page shown last, or,
    // in a tab widget not on screen, when it shows.
    if (updatesEnabled() && !m_updateRelease.isActive()) {
        setUpdatesEnabled(false);
        m_updateRelease.start();
    }
    // In a window not shown yet (a batch run) the page is laid out when the
    // window shows, not on the switch: a script that visits every page would
    // otherwise lay out the whole panel in passing.
    QLayout *layout = window()->isVisible() ? nullptr : page->layout();
    const bool layoutEnabled = layout && layout->isEnabled();
    if (layoutEnabled)
        layout->setEnabled(false);
    setCurrentIndex(index);
    if (layoutEnabled)
        layout->setEnabled(true);
}

int TabWidget::tabIndexOf(QWidget *page) const
{
    const auto hint = m_tabIndexHints.constFind(page);
    if (hint != m_tabIndexHints.constEnd() && widget(*hint) == page)
        return *hint;
    const int index = indexOf(page);
    if (index >= 0)
        m_tabIndexHints.insert(page, index);
    else
        m_tabIndexHints.remove(page);
    return index;
}

void TabWidget::placeChild(QWidget *child, const QString &title, int pos)
{
    Q_UNUSED(pos)
    addTab(child, title);
}

WidgetContainer::CaptionRule TabWidget::captionRule(CaptionedKind kind) const
{
    const bool titleOnly = kind == CaptionedKind::CheckBox || kind == CaptionedKind::ToggleButton;
    return CaptionRule{!titleOnly, true};
}

void TabWidget::runPageSelectLists(QObject *sender, QWidget *page)
{
    if (auto *tabs = qobject_cast<TabWidget *>(sender))
        tabs->runSelectLists(page);
}

static void runSetDefList(ElementHost *host, const QWidget *page, const char *property)
{
    if (!host)
        return;
    const QStringList items = page->property(property).toStringList();
    for (const QString &item : items) {
        if (!item.isEmpty())
            host->requestSetDef(item);
    }
}

// Every connected page runs this once per tab change, in tab order.
void TabWidget::runSelectLists(QWidget *page)
{
    const int index = tabIndexOf(page);
    if (index < 0)
        return;
    if (page == lastPage) {
        runSetDefList(host(), page, unselectListProperty);
    } else if (page == currentWidget()) {
        runSetDefList(host(), page, selectListProperty);
        currentPage = page;
    }
    // The last page with lists finishes the change. A page without lists never
    // ran its select list, so when it is shown nothing is due at the next change.
    if (!laterPageHasSelectLists(index))
        lastPage = currentPage == currentWidget() ? currentPage : nullptr;
}

bool TabWidget::laterPageHasSelectLists(int index) const
{
    for (int i = index + 1; i < count(); ++i) {
        const QWidget *page = widget(i);
        if (page->property(selectListProperty).isValid() || page->property(unselectListProperty).isValid())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

QList<QWidget *> tabPages(QWidget *container)
{
    auto *tabs = qobject_cast<TabWidget *>(container);
    return tabs ? tabs->pages() : QList<QWidget *>();
}

void setTabTitle(QWidget *container, QWidget *page, const QString &title)
{
    if (auto *tabs = qobject_cast<TabWidget *>(container)) {
        const int tab = tabs->pageIndexOf(page);
        if (tab >= 0)
            tabs->setTabText(tab, title);
    }
}

ElementKind tabWidgetKind()
{
    ElementKind kind;
    kind.className = "TabWidget";
    kind.factorySlot = 27;
    // The reader builds it itself, so no element name finds it here; the
    // writer writes its element name.
    kind.writtenName = "tabcontainer";
    kind.container = true;
    kind.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createTabWidget(d, -1);
    };
    return kind;
}

ElementEditorKind tabWidgetEditorKind()
{
    ElementEditorKind kind;
    kind.className = "TabWidget";
    kind.icon = "Tab";
    kind.pages = &tabPages;
    kind.setPageTitle = &setTabTitle;
    kind.title = [](const QObject *) { return QStringLiteral("Tab"); };
    kind.entry = editorEntry("Tab", 3, 4, "Tab", "");
    return kind;
}

[[maybe_unused]] const bool tabWidgetRegistered =
    registerElementKind(tabWidgetKind()) && registerElementEditorKind(tabWidgetEditorKind());

} // namespace
