/*
 * Implements the shared parts of ActiveElement: its enumerated items, its four lock lists and the
 * keyword helpers, plus attribute access for any panel object. The keyword helpers translate
 * between texts and indexes of elementKeywords, whose positions are the ElementKeyword values. In
 * the lock lists, only lockedBy affects the widget. The first record added sets the value and
 * disables the element. Removing the last one re-enables the element, unless a branch holds it,
 * and reapplies the stored value. The other lists are bookkeeping that callers move records
 * between with the take methods. The property helpers send a name to the element's own attributes
 * when the object is an ActiveElement, and to the Qt property otherwise.
 */
#include "activeelement.h"

#include "elementcapabilities.h"
#include "elementhost.h"

ElementHost::~ElementHost() = default;

ActiveElement::~ActiveElement() = default;

// The hash is keyed by key, so adding key 2 twice keeps only the second text and value.
void ActiveElement::addItem(const QString &text, const QString &value, int key)
{
    m_items.insert(key, ElementItem{text, value, key});
}

// The order must match ElementKeyword, because the lookups return the position k as
// ElementKeyword(k). Entry 0, "value", also serves as the answer when no keyword is found.
const QStringList elementKeywords = {
    QStringLiteral("value"),      QStringLiteral("label"),     QStringLiteral("index"),
    QStringLiteral("definevalue"), QStringLiteral("typeinfo"), QStringLiteral("interval"),
    QStringLiteral("run"),        QStringLiteral("register"),  QStringLiteral("module"),
    QStringLiteral("registername"), QStringLiteral("address"), QStringLiteral("column"),
    QStringLiteral("row"),        QStringLiteral("insertmode"), QStringLiteral("singlestep"),
    QStringLiteral("func"),       QStringLiteral("sendloop"),  QStringLiteral("delete"),
    QStringLiteral("deleteall"),  QStringLiteral("sendusb"),   QStringLiteral("load"),
    QStringLiteral("loadat"),     QStringLiteral("save"),      QStringLiteral("export"),
    QStringLiteral("image"),      QStringLiteral("color"),     QStringLiteral("visible"),
    QStringLiteral("enabled"),    QStringLiteral("x"),         QStringLiteral("y"),
    QStringLiteral("min"),        QStringLiteral("max"),       QStringLiteral("textcolor"),
    QStringLiteral("update"),
};

ElementKeyword keywordIndexOf(const QString &text)
{
    // No keyword holds a "=": the one a text starts with ends where its
    // first "=" is. Most texts (numbers, names) have none.
    const int equals = text.indexOf(QLatin1Char('='));
    // This catches both a text with no "=" (-1) and one starting with "=" (0), since no keyword is
    // empty. For "index=2", equals is 5, so only the five-letter "index" can match, giving
    // KeywordIndex. For "value=3" the result is KeywordValue, the same as for a text with no
    // keyword.
    if (equals <= 0)
        return KeywordValue;
    for (int k = 0; k < elementKeywords.size(); ++k) {
        const QString &word = elementKeywords.at(k);
        if (word.size() == equals && text.startsWith(word))
            return ElementKeyword(k);
    }
    return KeywordValue;
}

QString &stripKeyword(QString &text, ElementKeyword keyword)
{
    // Without a "=" the text holds no keyword to remove.
    if (keyword >= 0 && keyword < elementKeywords.size() && text.contains(QLatin1Char('=')))
        text.remove(elementKeywords.at(keyword) + QLatin1Char('='));
    return text;
}

ElementKeyword keywordSuffixIndexOf(const QString &text)
{
    // No keyword holds a ".": a text ends with "." and a keyword exactly when
    // what follows its last "." is that keyword.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    // "MODE.label" yields KeywordLabel. "MODE" has no dot, and for "1.5" the suffix "5" is no
    // keyword, so both yield KeywordValue.
    if (dot < 0)
        return KeywordValue;
    const QStringRef suffix = text.midRef(dot + 1);
    for (int k = 0; k < elementKeywords.size(); ++k) {
        if (suffix == elementKeywords.at(k))
            return ElementKeyword(k);
    }
    return KeywordValue;
}

QString &stripKeywordSuffix(QString &text, ElementKeyword keyword)
{
    // Removes every ".keyword", so "MODE.label" with KeywordLabel becomes "MODE". No "contains"
    // test is needed, because the pattern itself holds the dot.
    if (keyword >= 0 && keyword < elementKeywords.size())
        text.remove(QLatin1Char('.') + elementKeywords.at(keyword));
    return text;
}

// ---------------------------------------------------------------------------
// Lock lists

static int indexOfName(const QList<LockRecord> &list, const QString &name)
{
    // This is a linear search for the first record with exactly this name, returning -1 when there
    // is none.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return i;
    }
    return -1;
}

static void removeAllNamed(QList<LockRecord> &list, const QString &name)
{
    // Uses the erase-remove idiom, so every record with the name goes, not just the first.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&name](const LockRecord &record) { return record.name == name; }),
               list.end());
}

static QStringList namesOf(const QList<LockRecord> &list)
{
    QStringList names;
    names.reserve(list.size());
    for (const LockRecord &record : list)
        names.append(record.name);
    return names;
}

void ActiveElement::addLock(const QString &name, const QString &value, ElementKeyword kind)
{
    // This is measured before the append. Only the lock added to an empty list acts on the widget;
    // later locks only queue behind it, and their values are not applied here.
    const bool first = m_lockedBy.isEmpty();
    m_lockedBy.append(LockRecord{name, value, kind});
    if (!first)
        return;
    // The lock in force sets the value first; only then are enable requests ignored.
    setValue(value, kind);
    enable(false);
    m_locked = true;
}

void ActiveElement::addLocking(const QString &name, const QString &value, ElementKeyword kind)
{
    m_locking.append(LockRecord{name, value, kind});
}

void ActiveElement::addWaitingToLock(const QString &name, const QString &value, ElementKeyword kind)
{
    m_waitingToLock.append(LockRecord{name, value, kind});
}

void ActiveElement::addWaitingToBeLockedBy(const QString &name, const QString &value)
{
    m_waitingToBeLockedBy.append(LockRecord{name, value, KeywordValue});
}

void ActiveElement::removeLock(const QString &name)
{
    // Removes every record of this name. While any other lock remains the widget is left
    // untouched, so only the removal of the last lock clears m_locked, re-enables and restores the
    // value. m_locked falls before enable(true), the mirror of the order in addLock.
    removeAllNamed(m_lockedBy, name);
    if (!m_lockedBy.isEmpty())
        return;
    m_locked = false;
    // An element inside a switched-off tree branch stays disabled.
    if (!m_disabledByBranch)
        enable(true);
    reapplyStoredValue();
}

bool ActiveElement::removeLocking(const QString &name)
{
    // Unlike removeLock, only the first record with the name is removed, and the result tells
    // whether one was found.
    const int index = indexOfName(m_locking, name);
    if (index < 0)
        return false;
    m_locking.removeAt(index);
    return true;
}

void ActiveElement::removeWaitingToLock(const QString &name)
{
    removeAllNamed(m_waitingToLock, name);
}

void ActiveElement::removeWaitingToBeLockedBy(const QString &name)
{
    removeAllNamed(m_waitingToBeLockedBy, name);
}

LockRecord ActiveElement::takeFirstWaitingToBeLockedBy()
{
    // An empty list gives a default LockRecord (empty name and value, KeywordValue), which the
    // caller can tell apart by its empty name.
    return m_waitingToBeLockedBy.isEmpty() ? LockRecord() : m_waitingToBeLockedBy.takeFirst();
}

QList<LockRecord> ActiveElement::takeWaitingToBeLockedByValue(const QString &value)
{
    QList<LockRecord> taken;
    QList<LockRecord> kept;
    // Splits the list by exact value match; both parts keep their original order.
    for (const LockRecord &record : qAsConst(m_waitingToBeLockedBy))
        (record.value == value ? taken : kept).append(record);
    m_waitingToBeLockedBy = kept;
    return taken;
}

LockRecord ActiveElement::takeWaitingToLock(const QString &name)
{
    const int index = indexOfName(m_waitingToLock, name);
    // Takes only the first record with the name, or returns a default record when there is none.
    return index < 0 ? LockRecord() : m_waitingToLock.takeAt(index);
}

bool ActiveElement::isLockedBy(const QString &name) const
{
    return indexOfName(m_lockedBy, name) >= 0;
}

bool ActiveElement::isLockedToOtherValue(const QString &value) const
{
    // Only the lock in force is compared, and an unlocked element answers false. Locked to "1",
    // the value "1" gives false and "0" gives true.
    return !m_lockedBy.isEmpty() && m_lockedBy.first().value != value;
}

QStringList ActiveElement::lockedByNames() const
{
    return namesOf(m_lockedBy);
}

QStringList ActiveElement::lockingNames() const
{
    return namesOf(m_locking);
}

bool ActiveElement::renameLockPartner(const QString &oldName, const QString &newName)
{
    bool changed = false;
    // Searches all four lists and renames every match, without stopping at the first.
    for (QList<LockRecord> *records : {&m_locking, &m_lockedBy, &m_waitingToLock, &m_waitingToBeLockedBy}) {
        for (LockRecord &record : *records) {
            if (record.name == oldName) {
                record.name = newName;
                changed = true;
            }
        }
    }
    return changed;
}

void ActiveElement::clearLocks()
{
    // Neither enable nor setValue is called, so the widget keeps whatever value and enabled state
    // it had.
    m_locked = false;
    m_lockedBy.clear();
    m_locking.clear();
    m_waitingToLock.clear();
    m_waitingToBeLockedBy.clear();
    m_disabledByBranch = false;
}

// ---------------------------------------------------------------------------
// Tool tip

QVariant elementPropertyOf(const QObject *object, const char *name)
{
    if (!object)
        return QVariant();
    // The const_cast is needed because activeElementOf takes a non-const object; the element is
    // only read here.
    if (ActiveElement *element = activeElementOf(const_cast<QObject *>(object)))
        return element->elementProperty(name);
    return object->property(name);
}

void setElementPropertyOf(QObject *object, const char *name, const QVariant &value)
{
    if (!object)
        return;
    if (ActiveElement *element = activeElementOf(object))
        element->setElementProperty(name, value);
    else
        object->setProperty(name, value);
}

QList<QByteArray> elementPropertyNamesOf(QObject *object)
{
    if (!object)
        return {};
    QList<QByteArray> names;
    if (AttributedElement *attributed = capabilityOf<AttributedElement>(activeElementOf(object)))
        names = attributed->elementPropertyNames();
    // The element's own names come first in their order, and dynamic properties are appended only
    // when not already listed, so no name appears twice.
    for (const QByteArray &name : object->dynamicPropertyNames()) {
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// ---------------------------------------------------------------------------

QString ActiveElement::header()
{
    // Read through elementProperty, so it is the element's kept attribute. An invalid QVariant
    // gives an empty string.
    return elementProperty("header").toString();
}
