// ShowXMLDialog: adding, removing and moving elements, and target variables.
#include "showxmldialog.h"
#include "paneleditorlog.h"

#include "activeelement.h"
#include "container.h"
#include "dataclass.h"
#include "elementcapabilities.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "kindedits.h"
#include "quillpanel.h"
#include "panelxmlrecord.h"
#include "panelxmlwriter.h"
#include "pollentries.h"
#include "prompt.h"
#include "registermodel.h"

#include <QBoxLayout>
#include <QDropEvent>
#include <QInputDialog>
#include <QStandardItemModel>

namespace {

// False for null and for any object that is not a Container; the check is a dynamic_cast, so any
// class deriving from Container counts.
bool isContainerWidget(const QObject *object)
{
    return object && dynamic_cast<const Container *>(object) != nullptr;
}

} // namespace

QString ShowXMLDialog::defaultDefineName(const ElementKind &kind) const
{
    // Tries base_0, base_1, … in turn and keeps the first one no element uses. For example, with
    // B_0 and B_1 taken the result is B_2. Without a panel, B_0 is returned at once.
    const QString base = QLatin1String(elementEditorKindNamed(QLatin1String(kind.className))->entry.defineBase);
    QString candidate;
    // If every number up to 9999 is taken, the loop ends with base_9999 as the candidate.
    for (int number = 0; number <= 9999; ++number) {
        candidate = base + QLatin1Char('_') + QString::number(number);
        if (!m_panel || !m_panel->registries().elementExists(candidate))
            break;
    }
    return candidate;
}

QWidget *ShowXMLDialog::addToGroup(const ElementEditorKind &kind, QObject *group, Container *container,
                                   const QString &text, int pos)
{
    // Collects the attributes the kind's hook reports for the new button, so they can be written
    // into its record.
    AttributeWrites attributes;
    // Null when the kind has no addToGroup hook or the hook creates nothing; no record is made
    // then.
    QWidget *element = kind.addToGroup ? kind.addToGroup(group, container, text, pos, &attributes) : nullptr;
    if (!element)
        return nullptr;
    // A fresh record holding only the element name and the hook's attributes replaces any record
    // the element had.
    PanelXmlRecord::Element record;
    record.name = PanelXmlWriter::elementNameOf(element);
    for (const auto &attribute : qAsConst(attributes))
        record.set(attribute.first, attribute.second);
    PanelXmlRecord::setRecord(element, record);
    return element;
}

QWidget *ShowXMLDialog::createElement(Container *parent, const ElementKind &kind, int pos, QObject *group)
{
    // Null when there is no parent, the kind cannot create, or it has no editor entry.
    const ElementEditorKind *shown = elementEditorKindNamed(QLatin1String(kind.className));
    if (!parent || !kind.create || !shown)
        return nullptr;
    const EditorEntry &entry = shown->entry;
    // A new element may name defines (a radio button its group's).
    m_references.markStale();
    const QString text = QLatin1String(entry.caption);
    // Joining an existing group gives the button no define of its own, so no default define is
    // chosen on this path.
    if (entry.joinsRadioGroup && group)
        return addToGroup(*shown, group, parent, text, pos);
    // The default define is used both as the widget's name and, where the kind takes one, as the
    // recorded define.
    const QString name = defaultDefineName(kind);
    QWidget *widget = kind.create(parent, name, text, pos);
    if (!widget)
        return nullptr;

    // What the writer saves of the new element until its properties are edited.
    PanelXmlRecord::Element record;
    record.name = PanelXmlWriter::elementNameOf(widget);
    if (kind.takesDefine)
        record.set(QStringLiteral("define"), name);
    if (!text.isEmpty() && entry.labelled)
        record.set(QStringLiteral("label"), text);
    // The entry's fixed attributes are set last, so they override define or label if they share a
    // name.
    for (const auto &attribute : entry.attributes)
        record.set(QLatin1String(attribute.first), QLatin1String(attribute.second));

    // An element of a grouped kind starts a group of its own, which holds
    // its define.
    QObject *startedGroup = nullptr;
    if (shown->startGroup) {
        // The parent is passed as the group's owner; if the cast gives nothing, the widget's
        // parent widget is used.
        QObject *owner = dynamic_cast<QObject *>(parent);
        AttributeWrites attributes;
        startedGroup = shown->startGroup(widget, name, text, owner ? owner : widget->parentWidget(), &attributes);
        // The group record carries the define, and the register field is bound to the group's
        // active element, not the button's.
        if (startedGroup) {
            PanelXmlRecord::Element groupRecord;
            groupRecord.name = PanelXmlWriter::elementNameOf(startedGroup);
            groupRecord.set(QStringLiteral("define"), name);
            PanelXmlRecord::setRecord(startedGroup, groupRecord);
            for (const auto &attribute : qAsConst(attributes))
                record.set(attribute.first, attribute.second);
            if (m_panel) {
                if (ActiveElement *element = activeElementOf(startedGroup))
                    m_panel->defines().assignRegisterField(name, QString(), element, false);
            }
        }
    }
    PanelXmlRecord::setRecord(widget, record);
    // Only a widget that started no group gets its own register field, so a define is never bound
    // twice.
    if (m_panel && !startedGroup) {
        if (ActiveElement *element = activeElementOf(widget))
            m_panel->defines().assignRegisterField(name, QString(), element, false);
    }
    return widget;
}

bool ShowXMLDialog::addElement(const QString &xmlName)
{
    // True means a kind with that XML name was found, even if adding it then stops early, for
    // example on a variable row.
    for (const ElementKind *kind : addableElementKinds()) {
        if (kind->xmlName() == xmlName) {
            addElement(*kind);
            return true;
        }
    }
    return false;
}

void ShowXMLDialog::addElement(const ElementKind &kind)
{
    const QModelIndex current = m_treeView->currentIndex();
    QObject *object = objectAt(current);
    // Nothing is added while no element or a target variable row is selected.
    if (!object || current.data(VarRole).toInt() == VarMark)
        return;
    QStandardItem *item = m_treeModel->itemFromIndex(current);
    QWidget *created = nullptr;
    QStandardItem *createdItem = nullptr;
    // On a container the new element is appended at the end of the container and of its tree item.
    if (auto *container = dynamic_cast<Container *>(object)) {
        created = createElement(container, kind, -1);
        createdItem = buildEditorTree(created, item, -1);
    } else {
        const QModelIndex parentIndex = current.parent();
        auto *parentContainer = dynamic_cast<Container *>(objectAt(parentIndex));
        if (!parentContainer)
            return;
        QObject *parentObject = objectAt(parentIndex);
        // Starts from the selected element's place among its parent's QObject children, or the end
        // if it is not there.
        int position = parentObject->children().indexOf(object);
        if (position < 0)
            position = parentObject->children().size();
        // The layout position of the element, where the container has a layout.
        const int layoutPosition = indexInContainer(qobject_cast<QWidget *>(parentObject),
                                                    qobject_cast<QWidget *>(object));
        // Where the container reports a layout index, that index replaces the child index as the
        // insertion place.
        if (layoutPosition >= 0)
            position = layoutPosition;
        // An element added beside a member of a group may join that group
        // (a radio button beside a button of a radio group).
        const ElementEditorKind *beside = elementEditorKindOf(object);
        QObject *group = beside && beside->joinableGroup ? beside->joinableGroup(qobject_cast<QWidget *>(object))
                                                         : nullptr;
        created = createElement(parentContainer, kind, position, group);
        // The item is inserted at the selected item's row under the parent item.
        createdItem = buildEditorTree(created, m_treeModel->itemFromIndex(parentIndex), current.row());
    }
    if (!created)
        return;
    if (!createdItem) {
        // A radio button stands in the tree through its own item.
        createdItem = buildEditorTree(created, item, -1);
    }
    if (createdItem) {
        // Selects the new item and runs the click handler on it, as a click on the item would.
        m_treeView->setCurrentIndex(createdItem->index());
        on_clicked(createdItem->index());
    }
    if (m_panel)
        m_panel->markModified(nullptr);
}

// ---------------------------------------------------------------------------
// Target variables

void ShowXMLDialog::addVar()
{
    // Without an interactive prompt no dialog is shown and nothing is added.
    if (!Prompt::instance().isInteractive())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Enter name of new var"), tr("Var name:"),
                                               QLineEdit::Normal, QString(), &ok);
    // A cancelled dialog adds nothing; an accepted name is checked by addVariable.
    if (ok)
        addVariable(name);
}

bool ShowXMLDialog::addVariable(const QString &name)
{
    // Names that are blank after trimming are refused, but the name is stored untrimmed.
    if (!m_panel || !m_panelRoot || name.trimmed().isEmpty())
        return false;
    // A second variable of a name would leave the first one unreachable.
    if (m_panel->registries().variablesByName.contains(name) || m_panel->registries().elementExists(name)
        || name == QLatin1String("$FUNC$") || name == QLatin1String("$VALUE$")
        || name == QLatin1String("$ADDRESS$") || name == QLatin1String("dummy_define")) {
        reportError(tr("A variable cannot be named %1: the name is in use.").arg(name));
        return false;
    }
    // The variable is parented to the panel, so the panel's object tree owns and deletes it.
    auto *variable = new DataClass(name);
    variable->setParent(m_panel);
    m_panel->registries().setDataClass(name, variable);
    // The writer saves it in the root container.
    QWidget *root = m_panelRoot;
    // When the panel root is not a container, the first direct child that is one holds the var
    // record; if none is, the root itself is used.
    if (!isContainerWidget(root)) {
        for (QWidget *child : m_panelRoot->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (isContainerWidget(child)) {
                root = child;
                break;
            }
        }
    }
    // The var record is appended to the root's xmlInline list, keeping earlier entries in order.
    QVariantList list = root->property("xmlInline").toList();
    PanelXmlRecord::Element record;
    record.name = QStringLiteral("var");
    record.set(QStringLiteral("define"), name);
    list.append(record.toVariant());
    root->setProperty("xmlInline", list);
    // The new variable gets its item in the editor tree.
    addVarItem(variable);
    return true;
}

// ---------------------------------------------------------------------------
// Removing

bool ShowXMLDialog::contains(const QObject *ancestor, const QObject *widget)
{
    // Walks up the parent chain starting at widget itself, so an object counts as containing
    // itself; a null widget gives false.
    for (const QObject *each = widget; each; each = each->parent()) {
        if (each == ancestor)
            return true;
    }
    return false;
}

// Every object the removal takes with it: the object, what it contains, and
// the groups (of radio buttons) all of whose members go; those groups are
// added to groups too.
static QList<QObject *> objectsGoingWith(QObject *object, QList<QObject *> *groups)
{
    // The object first, then all its descendants.
    QList<QObject *> objects{object};
    objects += object->findChildren<QObject *>();
    // The object's own kind is checked too, last, because it may belong to a group.
    QList<QObject *> members = objects.mid(1);
    members.append(object);
    for (QObject *member : qAsConst(members)) {
        const ElementEditorKind *kind = elementEditorKindOf(member);
        auto *widget = qobject_cast<QWidget *>(member);
        if (!kind || !kind->groupOf || !widget)
            continue;
        QList<QObject *> together;
        QObject *group = kind->groupOf(widget, &together);
        // A group already in the list is skipped, which also keeps a group from being added twice.
        if (!group || objects.contains(group))
            continue;
        // A group goes only when each of its members is going. A radio group with buttons A and B
        // stays when only A is removed, but goes with a container that holds both.
        bool allGoing = true;
        for (QObject *other : qAsConst(together))
            allGoing = allGoing && (other == object || objects.contains(other));
        if (allGoing) {
            objects.append(group);
            groups->append(group);
        }
    }
    return objects;
}

void ShowXMLDialog::removeWidget()
{
    if (m_services.cancelHighlight)
        m_services.cancelHighlight();
    const QModelIndex current = m_treeView->currentIndex();
    QObject *object = objectAt(current);
    // Nothing happens when the selected row maps to no object.
    if (!object)
        return;
    // Target variable rows: refused while a formula reads the variable; otherwise unregistered,
    // forgotten and deleted.
    if (current.data(VarRole).toInt() == VarMark) {
        if (m_panel) {
            const QString name = object->objectName();
            // Nothing has changed yet when the refusal returns.
            if (m_panel->feedsFormula(name)) {
                reportError(tr("%1 is not removed: a formula reads it.").arg(name));
                return;
            }
            // The polling thread must not meet a variable that is going.
            if (m_services.stopPolling)
                m_services.stopPolling();
            // Polling is stopped only around the registry removal and restarted right after.
            m_panel->registries().removeElement(object);
            if (m_services.startPolling)
                m_services.startPolling();
        }
        // Items and objects are keyed by the object's address, so the entry is dropped before the
        // object is deleted.
        m_objects.remove(quint64(quintptr(object)));
        forgetItems(m_treeModel->itemFromIndex(current));
        m_treeModel->removeRow(current.row());
        delete object;
        return;
    }
    // Items without a parent item are never removed.
    if (!current.parent().isValid())
        return; // the root container and the hidden elements stay

    // Refused while something else of the panel names what would go.
    QList<QObject *> groups;
    // All refusal checks below run before anything is unregistered, so a refusal leaves the panel
    // unchanged.
    const QList<QObject *> going = objectsGoingWith(object, &groups);
    QStringList defines;
    for (QObject *each : going) {
        // Only active elements with a name count as defines that others may read.
        if (activeElementOf(each) && !each->objectName().isEmpty())
            defines << each->objectName();
    }
    if (m_panel) {
        for (const QString &define : qAsConst(defines)) {
            // A formula outside the removed set that reads one of the defines blocks the removal.
            const QList<FormulaElement *> readers = m_panel->registries().mathLabelsByDefine.value(define);
            for (FormulaElement *formula : readers) {
                QWidget *reader = formula ? formula->formulaWidget() : nullptr;
                if (!going.contains(reader)) {
                    reportError(tr("%1 is not removed: the formula of %2 reads it.")
                                    .arg(define, reader->objectName()));
                    return;
                }
            }
            for (ActiveElement *other : qAsConst(m_panel->getAllElements())) {
                QObject *otherObject = objectOf(other);
                if (!otherObject || going.contains(otherObject))
                    continue;
                // Each lock condition is read up to its first '='. For example, "LED_1 = 1" names
                // LED_1.
                const QVariantMap locks = other->elementProperty("locks").toMap();
                for (const QVariant &list : locks) {
                    for (const QString &condition : list.toStringList()) {
                        if (condition.section(QLatin1Char('='), 0, 0).trimmed() == define) {
                            reportError(tr("%1 is not removed: %2 locks on it.")
                                            .arg(define, otherObject->objectName()));
                            return;
                        }
                    }
                }
            }
        }
        // A register shared with an element that stays cannot be given back in part.
        for (ModuleRecord *module : qAsConst(m_panel->registries().moduleTable)) {
            if (!module)
                continue;
            for (RegisterRecord *reg : qAsConst(module->registers)) {
                if (!reg)
                    continue;
                bool mine = false;
                bool others = false;
                // mine is set if any element holding this register goes, others if any holding
                // element stays.
                for (ActiveElement *holder : reg->elementsByMask()) {
                    const bool goes = going.contains(objectOf(holder));
                    mine = mine || goes;
                    others = others || !goes;
                }
                // For example, a register held by A, which goes, and B, which stays, refuses the
                // removal of A.
                if (mine && others) {
                    reportError(tr("%1 is not removed: it shares its register with elements that stay.")
                                    .arg(object->objectName()));
                    return;
                }
            }
        }
    }

    if (m_panel) {
        // Every object in the going set, including groups, is taken out of the registries before
        // anything is deleted.
        for (QObject *each : going)
            m_panel->registries().removeElement(each);
    }
    // The selection and the copied element are cleared when they lie inside the removed subtree.
    if (m_selectedWidget && contains(object, m_selectedWidget))
        m_selectedWidget = nullptr;
    if (m_copied && contains(object, m_copied))
        m_copied = nullptr;
    m_references.markStale();
    // The map entries of the object and its descendants are dropped before deletion.
    forgetTree(object, m_treeModel->itemFromIndex(current));
    m_treeModel->removeRow(current.row(), current.parent());
    // The property rows shown for the removed element are cleared.
    m_propertyModel->removeRows(0, m_propertyModel->rowCount());
    // Groups of the buttons go with them.
    for (QObject *group : qAsConst(groups)) {
        // Groups that are descendants of the object are deleted with it; only the others are
        // deleted here.
        if (!contains(object, group))
            delete group;
    }
    // The widget is detached from its parent widget before it is deleted.
    if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setParent(nullptr);
    delete object;
    if (m_panel)
        m_panel->markModified(nullptr);
}

void ShowXMLDialog::forgetTree(QObject *object, QStandardItem *item)
{
    // Entries are keyed by the object's address as an integer.
    m_objects.remove(quint64(quintptr(object)));
    for (QObject *child : object->findChildren<QObject *>())
        m_objects.remove(quint64(quintptr(child)));
    forgetItems(item);
}

void ShowXMLDialog::forgetItems(QStandardItem *item)
{
    if (!item)
        return;
    // An entry is erased only when it points to this very item, so an entry that another item now
    // holds for the same address stays.
    const auto entry = m_items.find(item->data(AddressRole).toULongLong());
    if (entry != m_items.end() && entry.value() == item)
        m_items.erase(entry);
    // Recurses into every child item.
    for (int row = 0; row < item->rowCount(); ++row)
        forgetItems(item->child(row));
}

// ---------------------------------------------------------------------------
// Moving

int ShowXMLDialog::indexInContainer(QWidget *container, QWidget *w)
{
    // -1 for a null widget or a non-container; otherwise the container's own layout index of w.
    auto *holder = dynamic_cast<Container *>(container);
    if (!holder || !w)
        return -1;
    return holder->layoutIndexOf(w);
}

bool ShowXMLDialog::moveElement(QWidget *element, QWidget *target, int pos)
{
    auto *container = dynamic_cast<Container *>(target);
    // Refuses a target that is the element itself or lies inside it.
    if (!element || !container || contains(element, target)) {
        if (element && target)
            logMessage(tr("%1 cannot go into itself.").arg(element->objectName()));
        return false;
    }
    const QModelIndex oldIndex = indexOf(element);
    const QModelIndex targetIndex = indexOf(target);
    // The element and target must both have tree items, and the element must not be a top-level
    // item.
    if (!oldIndex.isValid() || !targetIndex.isValid() || !oldIndex.parent().isValid())
        return false;
    // The widget is moved in the panel first; the tree is rebuilt only if the move took effect.
    container->addWidget(element, pos);
    // Containers that take rows only from their factories (tree containers)
    // leave the element where it was: the tree stays as it is too.
    if (!contains(target, element))
        return false;
    element->show();
    // The tree follows the panel: the element's item is built again in its new place.
    forgetTree(element, m_treeModel->itemFromIndex(oldIndex));
    m_treeModel->removeRow(oldIndex.row(), oldIndex.parent());
    // The target's index is looked up again, because removing the old row can shift rows.
    const QModelIndex newParent = indexOf(target);
    QStandardItem *parentItem = m_treeModel->itemFromIndex(newParent);
    // The row: after the items of the elements that stand before it.
    int row = -1;
    const int layoutIndex = indexInContainer(target, element);
    if (layoutIndex >= 0 && parentItem) {
        row = 0;
        // The row comes after the last item whose element stands earlier in the layout. For
        // example, siblings at layout 0, 1 and 3 with the element at 2 give row 2.
        for (int i = 0; i < parentItem->rowCount(); ++i) {
            auto *sibling = qobject_cast<QWidget *>(objectAt(parentItem->child(i)->index()));
            const int siblingIndex = indexInContainer(target, sibling);
            if (siblingIndex >= 0 && siblingIndex < layoutIndex)
                row = i + 1;
        }
    }
    // With no layout index, row -1 is passed and the item is appended.
    QStandardItem *item = buildEditorTree(element, parentItem, row);
    // Container items are appended; they go to their place as well.
    if (item && parentItem && row >= 0 && item->row() != row)
        parentItem->insertRow(row, parentItem->takeRow(item->row()));
    if (item)
        m_treeView->setCurrentIndex(item->index());
    m_treeView->expandAll();
    if (m_panel)
        m_panel->markModified(nullptr);
    return true;
}

void ShowXMLDialog::handleDrop(QDropEvent *event, int position)
{
    if (m_services.cancelHighlight)
        m_services.cancelHighlight();
    const QModelIndex targetIndex = m_treeView->indexAt(event->pos());
    auto *target = qobject_cast<QWidget *>(objectAt(targetIndex));
    // The editor moves rows itself, in step with the panel.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // A drop on the viewport or on a row without a widget only cancels the highlight.
    if (position == DropOnViewport || !target)
        return;
    // Guarded pointers, so an element deleted during an earlier move is skipped.
    QList<QPointer<QWidget>> moving;
    for (const QModelIndex &index : m_treeView->selectionModel()->selectedIndexes()) {
        auto *element = qobject_cast<QWidget *>(objectAt(index));
        // Top-level items are never moved.
        if (element && index.parent().isValid())
            moving.append(element);
    }
    // Names for the debug line only; the position is clamped to 0–3 before indexing.
    static const char *const positionNames[] = {"OnItem", "AboveItem", "BelowItem", "OnViewport"};
    for (const QPointer<QWidget> &element : moving) {
        if (!element)
            continue;
        qCDebug(lcPanelEditor) << "Dropping " << element->objectName() << positionNames[qBound(0, position, 3)] << target->objectName();
        if (position == DropOnItem) {
            // A drop onto a non-container ends the whole drop, including any elements not yet
            // moved.
            if (!isContainerWidget(target))
                return;
            moveElement(element, target, -1);
            continue;
        }
        const QModelIndex parentIndex = indexOf(target).parent();
        auto *holder = qobject_cast<QWidget *>(objectAt(parentIndex));
        // The target's parent must be a container, and an element is never placed beside itself.
        if (!isContainerWidget(holder) || element == target)
            continue;
        int pos = indexInContainer(holder, target);
        // A drop below goes one place after the target; if the target has no layout index, pos
        // stays -1.
        if (pos >= 0 && position == DropBelowItem)
            ++pos;
        // Moving down inside the same layout: the element's own place goes first.
        const int own = indexInContainer(holder, element);
        // For example, an element at 1 dropped below the target at 3 gives pos 4, lowered to 3
        // because taking the element out first shifts later places down.
        if (own >= 0 && pos > own)
            --pos;
        moveElement(element, holder, pos);
    }
}
