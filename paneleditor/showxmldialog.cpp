// ShowXMLDialog: the window, the element tree, selection and saving.
#include "showxmldialog.h"

#include "activeelement.h"
#include "container.h"
#include "dataclass.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "quillpanel.h"
#include "panelxmlrecord.h"
#include "panelxmlwriter.h"
#include "prompt.h"
#include "xmlpropertiesdialog.h"

#include <QApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// Builds the resource path from name, e.g. "Var" gives ":/images/Var.png"; the Add menu passes
// each kind's menu text here, so that text also names the icon file.
static QIcon editorIcon(const QString &name)
{
    return QIcon(QStringLiteral(":/images/%1.png").arg(name));
}

// Exact, case-sensitive matches only; the constructor leaves variables with these names out of the
// tree.
static bool isReservedVariable(const QString &name)
{
    return name == QLatin1String("$FUNC$") || name == QLatin1String("$VALUE$")
        || name == QLatin1String("$ADDRESS$") || name == QLatin1String("dummy_define");
}

// The panel model behind a root widget: the host of its root container.
static Panel *panelOf(QWidget *root)
{
    // Only root itself and its direct children are searched, root first; the first Container whose
    // host is a Panel wins, and null root or no match gives null.
    if (!root)
        return nullptr;
    QList<QWidget *> candidates{root};
    candidates += root->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *candidate : candidates) {
        if (auto *container = dynamic_cast<Container *>(candidate)) {
            if (auto *panel = dynamic_cast<Panel *>(container->host()))
                return panel;
        }
    }
    return nullptr;
}

QMyTreeView::QMyTreeView(ShowXMLDialog *editor, QWidget *parent)
    : QTreeView(parent)
    , m_editor(editor)
{
}

// Drags from outside the tree get the default handling. For moves inside the tree the base handler
// is not called, so rows move only as far as handleDrop moves them; the indicator position is
// passed as the int that the DropOnItem to DropOnViewport values number.
void QMyTreeView::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        QTreeView::dropEvent(event);
        return;
    }
    m_editor->handleDrop(event, int(dropIndicatorPosition()));
}

ShowXMLDialog::ShowXMLDialog(QWidget *panelRoot, QWidget *parent, Panel *panel)
    : QDialog(parent)
    , m_panelRoot(panelRoot)
    , m_panel(panel ? panel : panelOf(panelRoot))
{
    setWindowTitle(tr("Show the current loaded XML as a tree"));
    resize(450, 700);
    auto *layout = new QVBoxLayout;

    m_treeView = new QMyTreeView(this, this);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setDragDropMode(QAbstractItemView::InternalMove);
    m_treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_treeView->setDragEnabled(true);
    m_treeView->setAcceptDrops(true);
    m_treeView->setDropIndicatorShown(true);
    m_treeView->setHeaderHidden(true);

    m_treeModel = new QStandardItemModel(this);
    // The tree is filled in a fixed order at the root level: the panel's visible elements, then
    // the hidden elements, then the target variables.
    if (m_panelRoot)
        buildEditorTree(m_panelRoot, m_treeModel->invisibleRootItem(), -1);
    if (m_panel) {
        for (QObject *hidden : qAsConst(m_panel->registries().invisibleElements)) {
            // Registry entries that are not widgets get no tree item.
            if (hidden && hidden->isWidgetType())
                buildEditorTree(hidden, m_treeModel->invisibleRootItem(), -1);
        }
        for (auto it = m_panel->registries().variablesByName.constBegin(); it != m_panel->registries().variablesByName.constEnd(); ++it) {
            if (it.value() && !isReservedVariable(it.value()->objectName()))
                addVarItem(it.value());
        }
    }
    // The model is attached only after it is filled, and expandAll near the end runs after that so
    // it reaches every row.
    m_treeView->setModel(m_treeModel);
    layout->addWidget(m_treeView);

    m_propertyView = new QTableView(this);
    m_propertyView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_propertyModel = new QStandardItemModel(0, 2, this);
    m_propertyView->setModel(m_propertyModel);
    auto *attributeHeader = new QStandardItem(QStringLiteral("Attribute"));
    attributeHeader->setToolTip(QStringLiteral("Attribute of GUI element"));
    m_propertyModel->setHorizontalHeaderItem(0, attributeHeader);
    auto *valueHeader = new QStandardItem(QStringLiteral("Value"));
    valueHeader->setToolTip(QStringLiteral("Current setting"));
    m_propertyModel->setHorizontalHeaderItem(1, valueHeader);
    m_propertyView->setColumnWidth(0, 200);
    m_propertyView->setColumnWidth(1, 100);
    // Only the view's default delegate is connected here, so closeEditor runs whenever one of its
    // cell editors closes, edited or not.
    connect(m_propertyView->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            &ShowXMLDialog::closeEditor);
    m_propertyView->setAlternatingRowColors(true);
    m_propertyView->setFixedHeight(250);
    layout->addWidget(m_propertyView);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *expand = buttons->addButton(QStringLiteral("Expand all"), QDialogButtonBox::ActionRole);
    QPushButton *properties = buttons->addButton(QStringLiteral("Properties"), QDialogButtonBox::ActionRole);
    QPushButton *save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    setLayout(layout);

    m_contextMenu = new QMenu(QStringLiteral("Menu"), this);
    QMenu *add = m_contextMenu->addMenu(QStringLiteral("Add"));
    // The kinds' entries from the kind table, the layout containers first,
    // then the target variable.
    bool containers = true;
    // Assumes the kind table lists containers first: a single separator goes in before the first
    // kind that is not a container, e.g. kinds box, box, label give box, box, separator, label.
    for (const ElementKind *kind : addableElementKinds()) {
        if (containers && !kind->container) {
            add->addSeparator();
            containers = false;
        }
        const QString text = QLatin1String(elementEditorKindNamed(QLatin1String(kind->className))->entry.menuText);
        connect(add->addAction(editorIcon(text), text), &QAction::triggered, this,
                [this, kind] { addElement(*kind); });
    }
    connect(add->addAction(editorIcon(QStringLiteral("Var")), QStringLiteral("Var")), &QAction::triggered, this,
            &ShowXMLDialog::addVar);
    connect(m_contextMenu->addAction(QStringLiteral("Remove")), &QAction::triggered, this,
            &ShowXMLDialog::removeWidget);
    connect(m_contextMenu->addAction(QStringLiteral("Copy")), &QAction::triggered, this, &ShowXMLDialog::copy);
    connect(m_contextMenu->addAction(QStringLiteral("Paste")), &QAction::triggered, this, &ShowXMLDialog::paste);

    connect(m_treeView, &QTreeView::clicked, this, &ShowXMLDialog::on_clicked);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_treeView, &QWidget::customContextMenuRequested, this, &ShowXMLDialog::onCustomContextMenu);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(expand, &QPushButton::released, this, &ShowXMLDialog::expandAll);
    connect(properties, &QPushButton::released, this, &ShowXMLDialog::editProperties);
    connect(save, &QPushButton::released, this, &ShowXMLDialog::saveXML);

    m_treeView->expandAll();
    // Clicks into the panel select elements in the tree. The filter goes
    // with the window (destructor), so closed editors stop watching.
    qApp->installEventFilter(this);
}

ShowXMLDialog::~ShowXMLDialog()
{
    // The filter was installed on the whole application, so it must be removed here or a deleted
    // dialog would still receive events.
    qApp->removeEventFilter(this);
}

// ---------------------------------------------------------------------------
// Tree

QObject *ShowXMLDialog::objectAt(const QModelIndex &index) const
{
    // Any address not in m_objects, or whose object has been deleted, yields a null QPointer and
    // so null.
    if (!index.isValid())
        return nullptr;
    const quint64 address = index.data(AddressRole).toULongLong();
    return m_objects.value(address).data();
}

QModelIndex ShowXMLDialog::indexOf(const QObject *object) const
{
    // m_items keeps the first item built for an object, so this returns that row even if the
    // object was built twice.
    QStandardItem *item = object ? m_items.value(quint64(quintptr(object))) : nullptr;
    return item ? item->index() : QModelIndex();
}

// The child widgets of a container in the order it shows them.
static QList<QObject *> orderedChildren(QObject *object)
{
    // There are three cases. Paged containers return their pages, box containers return their
    // layout's widgets in layout order, and everything else returns its raw QObject children,
    // which can include layouts and other non-elements that buildEditorTree flattens.
    QList<QObject *> children;
    auto *widget = qobject_cast<QWidget *>(object);
    const ElementKind *kind = elementKindOf(object);
    if (!kind || !kind->container)
        return object->children();
    const ElementEditorKind *shown = elementEditorKindNamed(QLatin1String(kind->className));
    if (shown && shown->pages) {
        // Only the pages are listed, and any other children of the container are left out.
        for (QWidget *page : shown->pages(widget))
            children.append(page);
        return children;
    }
    // The box containers place their children in a layout; an absolute
    // container and a tree have none to go by.
    const bool layoutOrder = shown && shown->childrenInLayout;
    if (widget && layoutOrder && widget->layout()) {
        QLayout *layout = widget->layout();
        // Layout items that hold no widget, such as spacers and nested layouts, are skipped.
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget *child = layout->itemAt(i)->widget())
                children.append(child);
        }
        return children;
    }
    return object->children();
}

// An object becomes an item only when its kind has an editor entry with an icon; otherwise it gets
// no row and its children are built straight under parent. Containers then recurse through
// orderedChildren, and leaves show a tooltip of their name or formula.
QStandardItem *ShowXMLDialog::buildEditorTree(QObject *object, QStandardItem *parent, int pos)
{
    if (!object || !parent)
        return nullptr;
    QString text;
    QString icon;
    QString toolTip = object->objectName();
    bool container = true;
    auto *widget = qobject_cast<QWidget *>(object);
    const ElementKind *kind = elementKindOf(object);
    const ElementEditorKind *shown = kind ? elementEditorKindNamed(QLatin1String(kind->className)) : nullptr;
    if (shown && shown->icon) {
        container = kind->container;
        icon = QLatin1String(shown->icon);
        text = shown->title ? shown->title(object) : object->objectName();
        if (shown->formulaToolTip) {
            // "expression" takes precedence, and "formula" is read only when it is empty.
            toolTip = elementPropertyOf(object, "expression").toString();
            if (toolTip.isEmpty())
                toolTip = elementPropertyOf(object, "formula").toString();
        }
    }
    if (icon.isEmpty()) {
        // No element: what it holds is shown under the nearest known container.
        if (widget || object->children().size())
            for (QObject *child : object->children())
                buildEditorTree(child, parent, -1);
        return nullptr;
    }
    auto *item = new QStandardItem(editorIcon(icon), text);
    if (!container)
        item->setToolTip(toolTip);
    // The object's address serves as the key for both hashes and is stored in the item itself, so
    // objectAt and indexOf can map items and objects to each other.
    const quint64 address = quint64(quintptr(object));
    item->setData(address, AddressRole);
    m_objects.insert(address, object);
    // m_objects is overwritten each time, but m_items keeps the first item for an address.
    if (!m_items.contains(address))
        m_items.insert(address, item);
    // Containers always append, whatever pos is. A leaf is inserted at pos only when 0 ≤ pos ≤
    // rowCount: with 5 rows, pos 2 inserts at row 2, while pos 7 or -1 appends.
    if (container || pos < 0 || pos > parent->rowCount())
        parent->appendRow(item);
    else
        parent->insertRow(pos, item);
    if (container) {
        const QList<QObject *> children = orderedChildren(object);
        for (QObject *child : children)
            buildEditorTree(child, item, -1);
    }
    return item;
}

// Variables are always appended at the root. VarRole marks their items so that a click on one
// shows no properties, and unlike buildEditorTree this overwrites any m_items entry.
void ShowXMLDialog::addVarItem(QObject *variable)
{
    auto *item = new QStandardItem(editorIcon(QStringLiteral("Var")), variable->objectName());
    const quint64 address = quint64(quintptr(variable));
    item->setData(address, AddressRole);
    item->setData(VarMark, VarRole);
    m_objects.insert(address, variable);
    m_items.insert(address, item);
    m_treeModel->invisibleRootItem()->appendRow(item);
}

// ---------------------------------------------------------------------------
// Selection

void ShowXMLDialog::on_clicked(const QModelIndex &)
{
    // Reads the view's current index rather than the clicked one passed in, which usually match.
    const QModelIndex index = m_treeView->currentIndex();
    m_currentItem = m_treeModel->itemFromIndex(index);
    if (index.data(VarRole).toInt() == VarMark) {
        // For a variable the table is emptied and m_selectedWidget is left as it was.
        m_propertyModel->removeRows(0, m_propertyModel->rowCount());
        return;
    }
    QObject *object = objectAt(index);
    // A non-widget object gives null, and fillPropertyTable receives that null.
    m_selectedWidget = qobject_cast<QWidget *>(object);
    fillPropertyTable(m_selectedWidget);
    if (m_selectedWidget && m_services.highlight)
        m_services.highlight(m_selectedWidget);
}

// Each entry of m_propertyRows is "name!value" for the row with the same index. An edit is applied
// only when the cell's new text differs from the recorded value, and the record is then updated to
// whatever the cell finally shows.
void ShowXMLDialog::closeEditor(QWidget *, QAbstractItemDelegate::EndEditHint)
{
    const QModelIndex index = m_propertyView->currentIndex();
    const QString name = m_propertyModel->index(index.row(), 0).data().toString();
    // The row editors (actions, items, columns, ...) may have changed
    // references of their own, whatever the row now shows.
    if (name != QLatin1String("Define"))
        m_references.markStale();
    // Column 0 holds the attribute name, so only value cells are applied.
    if (!index.isValid() || index.column() == 0 || !m_selectedWidget)
        return;
    const QString value = index.data().toString();
    // Takes the text between the first and second '!', e.g. "min!0" gives "0".
    const QString shown = m_propertyRows.value(index.row()).section(QLatin1Char('!'), 1, 1);
    if (value == shown)
        return; // nothing changed (a cancelled dialog, an unchanged text)
    setAttribute(m_selectedWidget, name, value);
    // setAttribute may delete the element, and the QPointer is then null.
    if (!m_selectedWidget)
        return;
    // Rows without an effect of their own, and a refused name, show the
    // element as it is.
    static const QStringList passive{
        QStringLiteral("define"), QStringLiteral("suffix"), QStringLiteral("Items"),
        QStringLiteral("Curves"), QStringLiteral("Columns"), QStringLiteral("action"),
    };
    // These rows are applied through their own row editors, so the cell is put back to its
    // recorded text. A Define row shows the name the element really took, which is the old name if
    // the new one was refused.
    if (passive.contains(name))
        m_propertyModel->setData(index, shown);
    else if (name == QLatin1String("Define"))
        m_propertyModel->setData(index, m_selectedWidget->objectName());
    if (index.row() < m_propertyRows.size())
        m_propertyRows[index.row()] = name + QLatin1Char('!') + m_propertyModel->data(index).toString();
}

// The filter sees every event in the application. A mouse move over any widget updates the status
// line and remembers that widget, and a later press selects its tree item if the widget lies in
// this panel. It returns false, so every event still reaches its target.
bool ShowXMLDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        if (m_services.showStatus)
            m_services.showStatus(hoverStatus(static_cast<QWidget *>(watched)));
        m_lastHovered = static_cast<QWidget *>(watched);
    } else if (event->type() == QEvent::MouseButtonPress && m_lastHovered && m_panelRoot
               && contains(m_panelRoot, m_lastHovered)) {
        // The press uses the last hovered widget rather than the watched object, and widgets
        // without their own item are not looked up through elementUnder.
        const QModelIndex index = indexOf(m_lastHovered);
        if (index.isValid()) {
            m_treeView->setCurrentIndex(index);
            m_selectedWidget = m_lastHovered;
            fillPropertyTable(m_lastHovered);
        }
    }
    return false;
}

// Walks up the parent chain to the nearest widget that the tree shows, e.g. from a spin box's line
// edit up to the spin box. Comparing against the stored QPointer also fails for a deleted object
// whose address has been reused.
QWidget *ShowXMLDialog::elementUnder(QWidget *widget) const
{
    for (QWidget *each = widget; each; each = each->parentWidget()) {
        if (m_objects.value(quint64(quintptr(each))) == each)
            return each;
    }
    return nullptr;
}

QString ShowXMLDialog::hoverStatus(QWidget *widget) const
{
    const QWidget *element = elementUnder(widget);
    if (!element)
        return QString();
    const QString kind = QLatin1String(element->metaObject()->className());
    // Gives the class name alone for an unnamed element, and otherwise the class name, a space and
    // the object name.
    return element->objectName().isEmpty() ? kind : kind + QLatin1Char(' ') + element->objectName();
}

void ShowXMLDialog::onCustomContextMenu(const QPoint &point)
{
    // A right-click on empty space below the rows opens no menu.
    if (m_treeView->indexAt(point).isValid())
        m_contextMenu->exec(m_treeView->viewport()->mapToGlobal(point));
}

void ShowXMLDialog::expandAll()
{
    m_treeView->expandAll();
}

void ShowXMLDialog::editProperties()
{
    // A run without a user answers every dialog with cancel.
    if (!Prompt::instance().isInteractive())
        return;
    XMLPropertiesDialog dialog(m_panel, this);
    dialog.exec();
}

// ---------------------------------------------------------------------------
// Saving

bool ShowXMLDialog::savePanel(const QString &path)
{
    // The root or panel may have been deleted since construction, since both are QPointers.
    if (!m_panelRoot || !m_panel) {
        reportError(tr("The panel of this editor is no longer open: nothing is saved."));
        return false;
    }
    PanelXmlWriter writer(m_panel, m_panelRoot);
    QString error;
    if (!writer.save(path, &error)) {
        // A refused file is named in the message already.
        if (error.startsWith(QLatin1String("Cannot save")))
            reportError(error);
        else
            reportCannotOpenFile(path, error);
        return false;
    }
    // Warnings do not fail the save; they are only logged.
    for (const QString &warning : writer.warnings())
        logMessage(warning);
    // panelSaved is notified only after a successful write.
    if (m_services.panelSaved)
        m_services.panelSaved(path);
    return true;
}

void ShowXMLDialog::saveXML()
{
    // Without a workingDir service the dialog opens in its default folder.
    const QString dir = m_services.workingDir ? m_services.workingDir() : QString();
    const QString path =
        Prompt::instance().saveFileName(this, tr("Save GUI XML"), dir, tr("GUI Files (*.xml)"));
    // A cancelled dialog changes nothing, the working folder included.
    if (path.isEmpty())
        return;
    // The working folder is updated before writing, so it changes even when the save then fails.
    if (m_services.setWorkingDir)
        m_services.setWorkingDir(QFileInfo(path).absolutePath());
    savePanel(path);
}
