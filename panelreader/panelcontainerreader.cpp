// PanelContainerReader: containers: the root container, box, grid and absolute containers, trees
// and tab containers.
#include "panelcontainerreader.h"

#include "absolutewidget.h"
#include "boxcontainers.h"
#include "gridwidget.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "programstate.h"
#include "tabwidget.h"
#include "treewidget.h"
#include "treewidgetitem.h"

#include <QBoxLayout>
#include <QTreeWidget>
#include <QXmlStreamReader>

using namespace PanelXml;

// Object names count per kind for the whole run, across panel loads
// (ProgramState holds the counters).

static QString nextName(const char *prefix, int &counter)
{
    // For example, with the prefix "TREE_" and a counter of 3, the result is "TREE_3" and the
    // counter becomes 4.
    return QLatin1String(prefix) + QString::number(counter++);
}

void PanelContainerReader::addStretch(QWidget *container)
{
    // Only box layouts take a stretch, and it goes at the layout's end at the time of the call.
    // Called before the content is read, it leads; called after, it trails.
    if (auto *box = qobject_cast<QBoxLayout *>(container->layout()))
        box->addStretch(0);
}

// The "desc" of a tab page is its tab's tool tip.
static void setPageToolTip(Container *parent, const QXmlStreamAttributes &attributes)
{
    // The page the parent just created is taken to be its last tab.
    auto *tabs = dynamic_cast<TabWidget *>(parent);
    if (tabs && has(attributes, "desc"))
        tabs->setTabToolTip(tabs->count() - 1, text(attributes, "desc"));
}

void PanelContainerReader::connectTabChanges(TabWidget *tabs, const QXmlStreamAttributes &attributes)
{
    // "resize" absent: the tab widget follows the changed tab; a non-zero
    // number: it fits itself to the current page; 0: neither.
    if (!has(attributes, "resize")) {
        tabs->connectChangedTab();
        return;
    }
    bool ok = false;
    // "0", or text that is not a number such as "yes", connects neither behaviour.
    if (text(attributes, "resize").toUInt(&ok) != 0 && ok) {
        tabs->connectUpdateSizes();
        fittingTabs.append(tabs);
    }
}

// The tree a tree container or a row of one belongs to; null for anything else.
static TreeWidget *treeOf(Container *container)
{
    if (auto *tree = dynamic_cast<TreeWidget *>(container))
        return tree;
    // For a row, the tree is the widget that holds the row's view.
    TreeWidgetItem *row = treeRowOf(container);
    QTreeWidget *view = row ? row->treeWidget() : nullptr;
    return view ? qobject_cast<TreeWidget *>(view->parentWidget()) : nullptr;
}

namespace {
// Puts a held row widget into its row when the container's build ends.
struct HeldRowWidget {
    TreeWidget *tree;
    // Runs when readBoxContainer returns, after the content and the trailing stretch, so the row
    // receives the finished container.
    ~HeldRowWidget()
    {
        if (tree)
            tree->attachHeldRowWidget();
    }
};
} // namespace

void PanelContainerReader::readBoxContainer(BoxKind kind, const QString &header, Container *parent,
                                      ButtonGroup *radioGroup)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString label = readLabel(attributes);
    const QString define = checkDuplicateDefine(attributes);

    // In a tree, the row takes the container once its content is built.
    TreeWidget *rowOwner = treeOf(parent);
    // Asked before the container is created, so that the container built next is the one held for
    // the row.
    if (rowOwner)
        rowOwner->holdNextRowWidget();
    const HeldRowWidget held{rowOwner};

    QWidget *widget = nullptr;
    Container *container = nullptr;
    // Each created type is both a QWidget and a Container, so both pointers are set. The object
    // name is taken from the kind's run-wide counter.
    const auto take = [&](auto *created, const char *prefix, int &counter) {
        widget = created;
        container = created;
        return nextName(prefix, counter);
    };
    QString objectName;
    switch (kind) {
    case BoxKind::Absolute:
        objectName = take(parent->createAbsoluteWidget(label, -1), "ABSOLUTE_", ProgramState::instance().absoluteCount);
        break;
    case BoxKind::Grid:
        objectName = take(parent->createGridWidget(label, -1), "GRID_", ProgramState::instance().gridCount);
        break;
    case BoxKind::Group:
        objectName = take(parent->createGroupBox(label, -1), "GROUP_", ProgramState::instance().groupCount);
        break;
    case BoxKind::Horizontal:
        objectName = take(parent->createHorizontalWidget(label, -1), "HORIZ_", ProgramState::instance().horizontalCount);
        break;
    case BoxKind::Vertical:
        objectName = take(parent->createVerticalWidget(label, -1), "VERT_", ProgramState::instance().verticalCount);
        break;
    }

    // Only group, horizontal and vertical boxes read "stretch". Bit 1 adds a leading stretch and
    // bit 2 a trailing one, so 3 gives both.
    const bool stretches = (kind == BoxKind::Group || kind == BoxKind::Horizontal
                            || kind == BoxKind::Vertical)
        && has(attributes, "stretch");
    const int stretch = stretches ? text(attributes, "stretch").toInt() : 0;
    if (stretch & 1)
        addStretch(widget);
    widget->setProperty("my_label", text(attributes, "label"));
    // The object name is always the generated one; a define only registers the container.
    widget->setObjectName(objectName);
    if (!define.isEmpty())
        m_panel->registries().setContainer(define, container);
    if (kind == BoxKind::Grid)
        static_cast<GridWidget *>(widget)->setColumns(readColumns(attributes));
    readCommonAttributes(attributes, widget);
    setPageToolTip(parent, attributes);
    // Read before the content, so the page is connected to its tab container before its children
    // exist.
    readSelectSetDef(attributes, parent, widget);
    // The radio group passes through, so buttons inside a box still join a surrounding radio.
    readElements(container, header, radioGroup);
    if (stretch & 2)
        addStretch(widget);
}

void PanelContainerReader::readTreeContainer(const QString &header, Container *parent, ButtonGroup *radioGroup)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString label = readLabel(attributes);
    const QString define = checkDuplicateDefine(attributes);
    TreeWidget *tree = parent->createTreeWidget(label, -1);
    // A tree is always named from its counter, even when it has a define.
    tree->setObjectName(nextName("TREE_", ProgramState::instance().treeCount));
    if (!define.isEmpty())
        m_panel->registries().setContainer(define, tree);
    tree->setHeaderLabels(readHeaderLabels(attributes));
    tree->setColumnWidths(readColumnWidths(attributes));
    readCommonAttributes(attributes, tree);
    setPageToolTip(parent, attributes);
    readSelectSetDef(attributes, parent, tree);
    readElements(tree, header, radioGroup);
}

void PanelContainerReader::readTabContainer(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString label = readLabel(attributes);
    const QString define = checkDuplicateDefine(attributes);
    TabWidget *tabs = parent->createTabWidget(label, -1);
    // The name is chosen in order: TAB_n without a label, then the define overrides it. With a
    // label and no define, the name stays as createTabWidget set it.
    if (label.isEmpty())
        tabs->setObjectName(nextName("TAB_", ProgramState::instance().tabCount));
    if (!define.isEmpty()) {
        tabs->setObjectName(define);
        m_panel->registries().setContainer(define, tabs);
    }
    // Name references to a tab container go by its label.
    if (!label.isEmpty())
        m_panel->registries().setTabWidget(label, tabs);
    connectTabChanges(tabs, attributes);
    readCommonAttributes(attributes, tabs);
    setPageToolTip(parent, attributes);
    // Tab switches feed the math labels.
    m_panel->wiring().connectToMathLabels(tabs);
    // Pages of a tab container do not join a radio group around it.
    readElements(tabs, header, nullptr);
}

void PanelContainerReader::warnIdleSelectLists(const QXmlStreamAttributes &attributes, const QString &name,
                                         Container *parent)
{
    if (!has(attributes, "selectsetdef") && !has(attributes, "unselectsetdef"))
        return;
    // The box and tree containers read them (readSelectSetDef), as pages of a tab container.
    static const QStringList pages = {QStringLiteral("absolutecontainer"), QStringLiteral("gridcontainer"),
                                      QStringLiteral("groupcontainer"),    QStringLiteral("horizontalcontainer"),
                                      QStringLiteral("verticalcontainer"), QStringLiteral("treecontainer")};
    // These page kinds, when placed in a tab container, read the lists themselves. Every other
    // case is warned, once for each list present.
    if (pages.contains(name) && dynamic_cast<TabWidget *>(parent))
        return;
    const QString define = text(attributes, "define");
    for (const char *list : {"selectsetdef", "unselectsetdef"}) {
        if (has(attributes, list))
            xmlMessage(tr("%1 of &lt;%2&gt; does nothing: only a page of a tab container sets it when selected:")
                           .arg(QLatin1String(list), name.toHtmlEscaped()),
                       define.isEmpty() ? QStringLiteral("<%1>").arg(name) : define, false);
    }
}

void PanelContainerReader::readSelectSetDef(const QXmlStreamAttributes &attributes, Container *parent,
                                      QWidget *page)
{
    if (!has(attributes, "selectsetdef") && !has(attributes, "unselectsetdef"))
        return;
    auto *tabs = dynamic_cast<TabWidget *>(parent);
    // No warning is given here; warnIdleSelectLists gives it.
    if (!tabs)
        return;
    const QString owner = page->objectName();
    // Both lists are checked and set even when only one is written. QString::split turns an absent
    // list into one empty entry.
    checkLater(LaterCheck::SetDefs, QStringLiteral("selectsetdef"), text(attributes, "selectsetdef"), owner);
    checkLater(LaterCheck::SetDefs, QStringLiteral("unselectsetdef"), text(attributes, "unselectsetdef"), owner);
    page->setProperty("selectsetdef", text(attributes, "selectsetdef").split(QLatin1Char(';')));
    page->setProperty("unselectsetdef", text(attributes, "unselectsetdef").split(QLatin1Char(';')));
    m_panel->wiring().connectTabSetDef(tabs, page);
    // lastPage is the first page that carries lists, and setDefPageCount counts those pages.
    if (!tabs->lastPage)
        tabs->lastPage = page;
    ++tabs->setDefPageCount;
}

void PanelContainerReader::readRootContainer()
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString name = m_xml->name().toString();
    // The root container is read apart from the containers below it: an
    // attribute log counts what the dispatcher's builders read.
    const PanelAttributeLog::Scope scope{QString()};
    const PanelAttributeReads reads(attributes);
    checkAttributeNames(attributes, name);
    // Read for every root kind but used only for horizontal and vertical roots, with the same bits
    // as readBoxContainer.
    const int stretch = text(attributes, "stretch").toInt();
    QWidget *root = nullptr;
    Container *container = nullptr;
    const auto install = [&](auto *widget, const char *objectName) {
        widget->setObjectName(QLatin1String(objectName));
        root = widget;
        container = widget;
    };

    if (name == QLatin1String("tabcontainer")) {
        TabWidget *tabs = m_panel->wiring().installRootContainer(new TabWidget);
        install(tabs, "TAB_ROOT");
        const QString label = readLabel(attributes);
        if (!label.isEmpty())
            m_panel->registries().setTabWidget(label, tabs);
        connectTabChanges(tabs, attributes);
    } else if (name == QLatin1String("absolutecontainer")) {
        install(m_panel->wiring().installRootContainer(new AbsoluteWidget), "ABSOLUTE_ROOT");
    } else if (name == QLatin1String("groupcontainer")) {
        install(m_panel->wiring().installRootContainer(new GroupBox(readLabel(attributes))), "GROUP_ROOT");
        // Only the group root keeps its raw label in "my_label".
        root->setProperty("my_label", text(attributes, "label"));
    } else if (name == QLatin1String("treecontainer")) {
        TreeWidget *tree = m_panel->wiring().installRootContainer(new TreeWidget);
        install(tree, "TREE_ROOT");
        tree->setHeaderLabels(readHeaderLabels(attributes));
        tree->setColumnWidths(readColumnWidths(attributes));
    } else if (name == QLatin1String("horizontalcontainer")) {
        install(m_panel->wiring().installRootContainer(new HorizontalWidget), "HORIZ_ROOT");
    } else if (name == QLatin1String("gridcontainer")) {
        GridWidget *grid = m_panel->wiring().installRootContainer(new GridWidget);
        install(grid, "GRID_ROOT");
        grid->setColumns(readColumns(attributes));
    } else {
        // Any other name, verticalcontainer included, gives a vertical root.
        install(m_panel->wiring().installRootContainer(new VerticalWidget), "VERT_ROOT");
    }

    // The root is no page of a tab container.
    warnIdleSelectLists(attributes, name, nullptr);
    const bool boxRoot = name == QLatin1String("horizontalcontainer")
        || name == QLatin1String("verticalcontainer");
    if (boxRoot && (stretch & 1))
        addStretch(root);
    readCommonAttributes(attributes, root);
    // Unread attributes are reported once the root's own attributes are read, before its content
    // is built.
    reportUnreadAttributes(reads, name, QStringLiteral("<%1>").arg(name), currentPlace());
    if (name == QLatin1String("tabcontainer"))
        m_panel->wiring().connectToMathLabels(root);
    // The content starts with no header and no radio group.
    readElements(container, QString(), nullptr);
    if (boxRoot && (stretch & 2))
        addStretch(root);
}
