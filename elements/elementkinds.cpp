/*
 * Keeps one table of element kinds that every other part of the program looks kinds up in, plus
 * small helpers for action events, attribute rows and action XML. registerElementKind inserts each
 * row into a list ordered by factory slot and then rebuilds a class-name hash over the rows. It
 * also bumps a generation counter, which makes the per-thread cache in elementKindOf drop entries
 * made before the registration. Lookups go by class name, by the XML name the writer writes, by
 * the XML name the reader reads, or by an object's class and its base classes.
 */
#include "elementkinds.h"

#include "activeelement.h"
#include "elementcapabilities.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QXmlStreamWriter>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <climits>

namespace {

// A function-local static, so registrations running in other files' static initialisers find the
// list constructed whatever order those files are initialised in.
QList<ElementKind> &kindTable()
{
    static QList<ElementKind> kinds;
    return kinds;
}

// The table's order: the factories' first, then the others as they came.
int orderKey(const ElementKind &kind)
{
    // A slot of 0 sorts after every factory kind. For example, kinds with slots 31, 0 and 18 end
    // up in the order 18, 31, 0.
    return kind.factorySlot > 0 ? kind.factorySlot : INT_MAX;
}

// Built from scratch, with values pointing at the list's rows, so it always matches the table as
// it stands.
QHash<QString, const ElementKind *> rowsByClass()
{
    QHash<QString, const ElementKind *> byClass;
    for (const ElementKind &kind : kindTable())
        byClass.insert(QLatin1String(kind.className), &kind);
    return byClass;
}

QHash<QString, const ElementKind *> &kindsByClass()
{
    // Built once, from the rows present at first use; registerElementKind replaces it whole after
    // each insert.
    static QHash<QString, const ElementKind *> table = rowsByClass();
    return table;
}

// Counts the registrations: a kind remembered from before one is looked up again.
std::atomic<unsigned> tableGeneration{0};

} // namespace

bool ElementKind::raises(const QString &signalName) const
{
    // The two lock signals are answered by the sendsLocks flag and never by the events list.
    if (signalName == QLatin1String("sendLock") || signalName == QLatin1String("sendUnlock"))
        return sendsLocks;
    return events.contains(signalName);
}

QString editorDetailsText()
{
    return QStringLiteral("<Doubleclick for details>");
}

QString attributeRow(QWidget *element, const char *row, const char *attribute)
{
    // The editor's row form "name!value": for row "File" and a property holding "a.png", the
    // result is "File!a.png".
    return QLatin1String(row) + QLatin1Char('!') + elementPropertyOf(element, attribute).toString();
}

QString ElementKind::xmlName() const
{
    // When writtenName is unset, the first reader name is used (the grid's is "gridcontainer");
    // with neither set, the result is an empty string.
    return writtenName ? QLatin1String(writtenName) : xmlNames.value(0);
}

const QList<ElementKind> &elementKinds()
{
    return kindTable();
}

bool registerElementKind(const ElementKind &kind)
{
    // Without a class name the row could never be found, so it is refused without a warning.
    if (!kind.className)
        return false;
    if (kindsByClass().contains(QLatin1String(kind.className))) {
        qWarning("Element kind not registered: %s has a row already", kind.className);
        return false;
    }
    QList<ElementKind> &kinds = kindTable();
    // The row goes before the first row with a greater key, so equal keys keep registration order.
    // A duplicate slot has an equal key, so the loop meets it before it can stop.
    int at = 0;
    for (; at < kinds.size(); ++at) {
        if (kind.factorySlot > 0 && kinds.at(at).factorySlot == kind.factorySlot) {
            qWarning("Element kind not registered: %s takes the factory slot %d of %s", kind.className,
                     kind.factorySlot, kinds.at(at).className);
            return false;
        }
        if (orderKey(kinds.at(at)) > orderKey(kind))
            break;
    }
    // The rows stay where they are (QList keeps each row of this size on its
    // own): the pointers handed out to them stay good.
    kinds.insert(at, kind);
    // Rebuilt so that the hash also holds the new row.
    kindsByClass() = rowsByClass();
    // Makes every thread's cached results in elementKindOf miss once. An object whose class was
    // cached as having no kind then finds the new one.
    ++tableGeneration;
    return true;
}

const ElementKind *elementKindNamed(QLatin1String className)
{
    return kindsByClass().value(className);
}

QStringList checkActionEvents()
{
    return {"checked_sendUSB",   "checked_recData",   "checked_setDef",
            "unchecked_sendUSB", "unchecked_recData", "unchecked_setDef"};
}

QStringList changeActionEvents()
{
    return {"changed_sendUSB", "changed_recData", "changed_setDef", "changed_runScript"};
}

const ElementKind *elementKindWrittenAs(const QString &xmlName)
{
    for (const ElementKind &kind : kindTable()) {
        // Either the written name or any of the reader's names matches; the first row in table
        // order wins.
        if ((kind.writtenName && xmlName == QLatin1String(kind.writtenName)) || kind.xmlNames.contains(xmlName))
            return &kind;
    }
    return nullptr;
}

void writeActionElements(QXmlStreamWriter &xml, const QVariantList &list)
{
    int i = 0;
    // Entries come as triples of action key, condition and data, and a partial triple at the end
    // is not written.
    while (i + 2 < list.size()) {
        const QString actionKey = list.at(i).toString();
        const int split = actionKey.indexOf(QLatin1Char('_'));
        // "checked_sendUSB" gives the event "checked" and the command "sendUSB"; a key without '_'
        // is all event, with an empty command.
        const QString event = split < 0 ? actionKey : actionKey.left(split);
        const QString command = split < 0 ? QString() : actionKey.mid(split + 1);
        const QString condition = list.at(i + 1).toString();
        const QString data = list.at(i + 2).toString();
        QString receive;
        QString delay;
        i += 3;
        // A sendUSB action takes two more entries: [checked_sendUSB, "", "01", "rx", "10"] writes
        // data 01, recdata rx and delay 10. If fewer than two entries follow, none are taken.
        if (command == QLatin1String("sendUSB") && i + 1 < list.size()) {
            receive = list.at(i).toString();
            delay = list.at(i + 1).toString();
            i += 2;
        }
        xml.writeEmptyElement(QStringLiteral("action"));
        xml.writeAttribute(QStringLiteral("event"), event);
        xml.writeAttribute(QStringLiteral("cmd"), command);
        // Empty values leave their attribute out, while event and cmd are always written.
        if (!data.isEmpty())
            xml.writeAttribute(QStringLiteral("data"), data);
        if (!receive.isEmpty())
            xml.writeAttribute(QStringLiteral("recdata"), receive);
        if (!delay.isEmpty())
            xml.writeAttribute(QStringLiteral("delay"), delay);
        if (!condition.isEmpty())
            xml.writeAttribute(QStringLiteral("cond"), condition);
    }
}

const ElementKind *elementKindOf(const QObject *object)
{
    if (!object)
        return nullptr;
    // Elements of one class come in runs (a panel's check boxes): the kind
    // found for a class is kept for the next object of it, per thread, so
    // that no class name is made a string again.
    struct Recent {
        const QMetaObject *meta;
        const ElementKind *kind;
        unsigned generation;
    };
    // A 16-entry direct-mapped cache for each thread, so lookups need no lock.
    static thread_local std::array<Recent, 16> recent{};
    const QMetaObject *objectMeta = object->metaObject();
    // The meta object's address, shifted right four bits and taken modulo 16, picks the slot; two
    // classes sharing a slot simply replace each other.
    Recent &slot = recent[(quintptr(objectMeta) >> 4) % recent.size()];
    const unsigned generation = tableGeneration.load(std::memory_order_relaxed);
    // A hit needs both the same class and the generation that was current when the entry was
    // stored.
    if (slot.meta == objectMeta && slot.generation == generation)
        return slot.kind;
    const ElementKind *found = nullptr;
    // Walks up the base classes, so a subclass of a kind counts as that kind; the nearest
    // registered ancestor wins.
    for (const QMetaObject *meta = objectMeta; meta && !found; meta = meta->superClass())
        found = kindsByClass().value(QLatin1String(meta->className()));
    // Null results are stored too, so a class with no kind is not searched again until the next
    // registration.
    slot = {objectMeta, found, generation};
    return found;
}

bool holdsText(const QObject *object)
{
    return interfaceCast<TextValueElement>(const_cast<QObject *>(object)) != nullptr;
}

const ElementKind *elementKindForXml(QStringView xmlName)
{
    // Looks only at the reader's names, so a container's written name such as "gridcontainer"
    // finds nothing here.
    for (const ElementKind &kind : kindTable()) {
        for (const QString &name : kind.xmlNames) {
            if (QStringView(name) == xmlName)
                return &kind;
        }
    }
    return nullptr;
}

bool splitRangeRow(const QString &value, QString *low, QString *high)
{
    // The first ".." splits the text, and both sides are trimmed: " 1 .. 10" gives "1" and "10".
    // Without "..", low and high are left untouched.
    const int split = value.indexOf(QLatin1String(".."));
    if (split < 0)
        return false;
    *low = value.left(split).trimmed();
    *high = value.mid(split + 2).trimmed();
    return true;
}
