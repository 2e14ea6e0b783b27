// PanelRename: a renamed define carried along by everything that names it:
// the displays registered under it, the actions, conditions, setDef lists and
// lockon conditions of every element, the setDef lists of tab pages, the lock
// records and the formula columns of register tables.
#include "panelrename.h"
#include "quillpanel.h"

#include "container.h"
#include "elementcapabilities.h"
#include "expressionrename.h"

#include <QSet>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

namespace {

// Moves the entries of a registry by source name from oldName to newName.
template <typename T>
QList<T *> moveUnder(QHash<QString, QList<T *>> &table, const QString &oldName, const QString &newName)
{
    const QList<T *> moved = table.take(oldName);
    if (!moved.isEmpty())
        table[newName].append(moved);
    return moved;
}

// The "data" property of a display that names its source.
void renameDataProperty(QObject *display, const QString &oldName, const QString &newName)
{
    if (display && display->property("data").toString() == oldName)
        display->setProperty("data", newName);
}

// The setDef lists of check boxes and combo boxes, and those a tab page
// runs when it is shown or left.
const char *const setDefListProperties[] = {"default_setdef", "default_setdefinv", "selectsetdef", "unselectsetdef"};

// The texts of a property value: a text, the entries of a list, the values
// of a map, each list or map taken apart in turn.
void appendTexts(const QVariant &value, QStringList *texts)
{
    switch (value.type()) {
    case QVariant::Map:
        for (const QVariant &entry : value.toMap())
            appendTexts(entry, texts);
        break;
    case QVariant::List:
    case QVariant::StringList:
        for (const QVariant &entry : value.toList())
            appendTexts(entry, texts);
        break;
    default:
        if (value.canConvert<QString>())
            texts->append(value.toString());
        break;
    }
}

void appendLockNames(const QList<LockRecord> &records, QStringList *texts)
{
    for (const LockRecord &record : records)
        texts->append(record.name);
}

// One entry of an action map: tuples of key, condition and data, five
// entries for sendUSB (receive data and delay follow).
QVariantList renameActions(QVariantList list, const QString &oldName, const QString &newName)
{
    int i = 0;
    while (i + 2 < list.size()) {
        const QString key = list.at(i).toString();
        const QString kind = key.section(QLatin1Char('_'), 1);
        list[i + 1] = renameFormulaReferences(list.at(i + 1).toString(), oldName, newName);
        const QString data = list.at(i + 2).toString();
        if (kind == QLatin1String("setDef"))
            list[i + 2] = renameAssignmentReferences(data, oldName, newName);
        i += 3;
        if (kind == QLatin1String("sendUSB")) {
            list[i - 1] = renameCountedNames(data, oldName, newName);
            if (i < list.size())
                list[i] = renameCountedNames(list.at(i).toString(), oldName, newName);
            i += 2;
        }
    }
    return list;
}

// The attributes of one panel object that name defines; true when one changed.
bool renameObjectReferences(QObject *object, const QString &oldName, const QString &newName)
{
    bool changed = false;
    const QVariant actions = elementPropertyOf(object, "data");
    if (actions.type() == QVariant::Map) {
        QVariantMap map = actions.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = renameActions(it.value().toList(), oldName, newName);
        if (map != actions.toMap()) {
            setElementPropertyOf(object, "data", map);
            changed = true;
        }
    }
    const QVariant locks = elementPropertyOf(object, "locks");
    if (locks.type() == QVariant::Map) {
        QVariantMap map = locks.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            QStringList conditions = it.value().toStringList();
            for (QString &condition : conditions)
                condition = renameAssignmentReferences(condition, oldName, newName);
            it.value() = conditions;
        }
        if (map != locks.toMap()) {
            setElementPropertyOf(object, "locks", map);
            changed = true;
        }
    }
    for (const char *name : setDefListProperties) {
        const QVariant value = elementPropertyOf(object, name);
        if (!value.isValid())
            continue;
        QStringList items = value.toStringList();
        for (QString &item : items)
            item = renameAssignmentReferences(item, oldName, newName);
        if (items != value.toStringList()) {
            setElementPropertyOf(object, name, items);
            changed = true;
        }
    }
    return changed;
}

// Every entry that is exactly oldName becomes newName.
void renameEntries(QStringList &names, const QString &oldName, const QString &newName)
{
    for (QString &name : names) {
        if (name == oldName)
            name = newName;
    }
}

} // namespace

QList<QObject *> PanelRename::defineReferenceHolders() const
{
    QList<QObject *> objects;
    QSet<QObject *> seen;
    const auto take = [&objects, &seen](QObject *object) {
        if (object && !seen.contains(object)) {
            seen.insert(object);
            objects.append(object);
        }
    };
    for (ActiveElement *element : m_panel.registries().elements())
        take(objectOf(element));
    for (QWidget *button : qAsConst(m_panel.registries().pushButtonsByName))
        take(button);
    for (QObject *timer : qAsConst(m_panel.registries().timersByName))
        take(timer);
    for (QObject *object : qAsConst(m_panel.registries().invisibleElements))
        take(object);
    for (Container *container : qAsConst(m_panel.registries().containersByName))
        take(dynamic_cast<QWidget *>(container));
    for (Container *tabs : qAsConst(m_panel.registries().tabWidgetsByName)) {
        const QList<QWidget *> pages = tabs ? tabs->pages() : QList<QWidget *>();
        for (QWidget *page : pages)
            take(page);
    }
    for (const HiddenTab &hidden : m_panel.setDefs().hiddenTabs())
        take(hidden.page);
    return objects;
}

QStringList PanelRename::defineReferenceTexts(QObject *holder)
{
    QStringList texts;
    if (!holder)
        return texts;
    for (const char *name : {"data", "locks"}) {
        const QVariant value = elementPropertyOf(holder, name);
        if (value.type() == QVariant::Map)
            appendTexts(value, &texts);
    }
    for (const char *name : setDefListProperties)
        appendTexts(elementPropertyOf(holder, name), &texts);
    if (ActiveElement *element = activeElementOf(holder)) {
        appendLockNames(element->locking(), &texts);
        appendLockNames(element->lockedBy(), &texts);
        appendLockNames(element->waitingToLock(), &texts);
        appendLockNames(element->waitingToBeLockedBy(), &texts);
        if (const DefineSourcesElement *sources = capabilityOf<DefineSourcesElement>(element))
            texts.append(sources->defineSources());
    }
    return texts;
}

QList<QObject *> PanelRename::lockPartnersOf(const QString &define) const
{
    QList<QObject *> partners;
    const ActiveElement *element = m_panel.getActiveElement(define);
    if (!element)
        return partners;
    for (const QList<LockRecord> *records :
         {&element->locking(), &element->lockedBy(), &element->waitingToLock(), &element->waitingToBeLockedBy()}) {
        for (const LockRecord &record : *records) {
            QObject *partner = objectOf(m_panel.getActiveElement(record.name));
            if (partner && !partners.contains(partner))
                partners.append(partner);
        }
    }
    return partners;
}

void PanelRename::carryDefineReferences(const QString &oldName, const QString &newName)
{
    carryDefineReferencesInto(oldName, newName, defineReferenceHolders());
}

void PanelRename::carryDefineReferences(const QString &oldName, const QString &newName, const QList<QObject *> &holders)
{
    // The lock records name the elements in the lock on either side: those
    // of the renamed element's partners name it.
    QList<QObject *> objects = holders;
    const QString renamed = m_panel.registries().elementExists(newName) ? newName : oldName;
    for (QObject *partner : lockPartnersOf(renamed)) {
        if (!objects.contains(partner))
            objects.append(partner);
    }
    carryDefineReferencesInto(oldName, newName, objects);
}

void PanelRename::carryDefineReferencesInto(const QString &oldName, const QString &newName,
                                            const QList<QObject *> &holders)
{
    if (oldName.isEmpty() || newName.isEmpty() || oldName == newName)
        return;

    // Displays look their source up by its name each time it changes.
    for (QObject *lamp : moveUnder(m_panel.registries().ledsByData, oldName, newName))
        renameDataProperty(lamp, oldName, newName);
    for (QObject *display : moveUnder(m_panel.registries().sourceDisplaysByData, oldName, newName)) {
        auto *shown = interfaceCast<SourceDisplayElement>(display);
        if (shown && shown->displaySource() == oldName)
            shown->setDisplaySource(newName);
    }
    for (QObject *object : moveUnder(m_panel.registries().logItemsByData, oldName, newName)) {
        if (ValueLogDisplay *log = interfaceCast<ValueLogDisplay>(object))
            log->renameLogItem(oldName, newName);
    }
    QSet<QwtPlot *> plots;
    for (QwtPlotCurve *curve : moveUnder(m_panel.registries().curvesByData, oldName, newName)) {
        if (curve && curve->plot())
            plots.insert(curve->plot());
    }
    for (QwtPlot *plot : qAsConst(plots)) {
        QStringList sources = plot->property("data").toStringList();
        renameEntries(sources, oldName, newName);
        plot->setProperty("data", sources);
    }

    // Everything that carries actions, conditions and locks.
    for (QObject *object : holders) {
        bool changed = renameObjectReferences(object, oldName, newName);
        ActiveElement *element = activeElementOf(object);
        if (!element)
            continue;
        changed |= element->renameLockPartner(oldName, newName);
        if (DefineSourcesElement *sources = capabilityOf<DefineSourcesElement>(element))
            changed |= sources->renameDefineSources(oldName, newName);
        if (changed)
            element->updateToolTip();
    }

    // The elements waiting for a lock, by the define they wait for.
    m_panel.locks().renameDefine(oldName, newName);
}
