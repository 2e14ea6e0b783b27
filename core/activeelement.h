#pragma once

#include "interfacecast.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class Container;
class ElementHost;

// One enumerated entry of an element (a combo item, an SVD enumerated value).
struct ElementItem {
    QString text;
    QString value;
    int key = 0;
};

// The keywords by which an element's value and properties are addressed:
// the indexes of elementKeywords, in its order.
enum ElementKeyword : int {
    KeywordValue = 0,
    KeywordLabel = 1,
    KeywordIndex = 2,
    KeywordDefineValue = 3,
    KeywordTypeInfo = 4,
    KeywordInterval = 5,
    KeywordRun = 6,
    KeywordRegister = 7,
    KeywordModule = 8,
    KeywordRegisterName = 9,
    KeywordAddress = 10,
    KeywordColumn = 11,
    KeywordRow = 12,
    KeywordInsertMode = 13,
    KeywordSingleStep = 14,
    KeywordFunc = 15,
    KeywordSendLoop = 16,
    KeywordDelete = 17,
    KeywordDeleteAll = 18,
    KeywordSendUsb = 19,
    KeywordLoad = 20,
    KeywordLoadAt = 21,
    KeywordSave = 22,
    KeywordExport = 23,
    KeywordImage = 24,
    KeywordColor = 25,
    KeywordVisible = 26,
    KeywordEnabled = 27,
    KeywordX = 28,
    KeywordY = 29,
    KeywordMin = 30,
    KeywordMax = 31,
    KeywordTextColor = 32,
    KeywordUpdate = 33,
};

// One entry of an element's lock lists: the other element's define, the value
// the lock imposes, and the keyword that value is written in (0 value,
// 1 label, 2 index).
struct LockRecord {
    QString name;
    QString value;
    ElementKeyword kind = KeywordValue;
};

// The forms an element's value is read in (the flag of value()).
enum class ValueForm {
    Shown = 0, // as the element shows it (a formula label's prefix, number and unit)
    Plain = 1, // the bare value (a formula label's number in its shortest form)
};

// The interface of every value-bearing panel element, implemented beside the
// element's Qt widget base. Registries, the panel reader, the script engine,
// setDef, locks and the editor reach elements only through it.
class ActiveElement
{
public:
    ActiveElement() = default;
    ActiveElement(const ActiveElement &) = delete;
    ActiveElement &operator=(const ActiveElement &) = delete;

    virtual ~ActiveElement();
    // The element's own Qt object (its widget, or a radio group's group).
    virtual QObject *elementObject() const = 0;
    // Set from text written in the given keyword (0 value, 1 label, 2 index, 3 define value).
    virtual void setValue(const QString &text, ElementKeyword keyword) = 0;
    // A value read from a project file; becomes the stored value.
    virtual void loadValue(const QString &text) = 0;
    // The current value in the given keyword (4: type name).
    virtual QString value(ElementKeyword keyword, int flag) = 0;
    virtual QString storedValueText() = 0;
    virtual void initialize() = 0;
    virtual void resetToDefault() {}
    virtual void applyLocks() {}
    virtual void enable(bool on) = 0;
    virtual void reapplyStoredValue() {}
    // The element's attributes ("data", "locks", "my_default", "lsb", ...):
    // kept by the element, not as properties of its Qt object. A name the
    // element does not keep is a property of the Qt object.
    virtual void setElementProperty(const char *name, const QVariant &value) = 0;
    virtual QVariant elementProperty(const char *name) = 0;
    // Whether the element can hold a register field of these bits (-1, -1: a whole define).
    virtual bool acceptsBitRange(int msb, int lsb) = 0;
    virtual void updateToolTip() {}
    virtual void addItem(const QString &text, const QString &value, int key);
    // Tells the formulas and displays that read the element that its value changed.
    virtual void updateMathLabels() = 0;
    // Cuts every connection of the widget signals that initialize connects
    // again, so that a panel reset never connects them twice. A kind that
    // connects none there keeps its connections.
    virtual void disconnectUserSignals() {}
    // Whether the element counts as enabled for the script (ASSERTENABLED,
    // DUMPALL): a kind that can be switched off answers; one that cannot is
    // never enabled.
    virtual bool countsAsEnabled() const { return false; }
    // The value a project file records: the stored value, without what is
    // the viewer's business rather than the project's.
    virtual QString projectValueText() { return storedValueText(); }

    // value() with the keyword and form named.
    QString valueText(ElementKeyword keyword, ValueForm form = ValueForm::Plain) { return value(keyword, int(form)); }
    // The class name the element reports (the typeinfo keyword).
    QString typeName() { return value(KeywordTypeInfo, int(ValueForm::Plain)); }

    // Lock lists. The first record of lockedBy is the lock in force; names and
    // values compare exactly. None of these reports anything.
    void addLock(const QString &name, const QString &value, ElementKeyword kind);
    void addLocking(const QString &name, const QString &value, ElementKeyword kind);
    void addWaitingToLock(const QString &name, const QString &value, ElementKeyword kind);
    void addWaitingToBeLockedBy(const QString &name, const QString &value);
    void removeLock(const QString &name);
    bool removeLocking(const QString &name);
    void removeWaitingToLock(const QString &name);
    void removeWaitingToBeLockedBy(const QString &name);
    LockRecord takeFirstWaitingToBeLockedBy();
    QList<LockRecord> takeWaitingToBeLockedByValue(const QString &value);
    LockRecord takeWaitingToLock(const QString &name);
    bool isLocked() const { return !m_lockedBy.isEmpty(); }
    bool isLockedBy(const QString &name) const;
    bool isLockedToOtherValue(const QString &value) const;
    QStringList lockedByNames() const;
    QStringList lockingNames() const;
    // Renames the other element in every lock record that names it; true
    // when one changed.
    bool renameLockPartner(const QString &oldName, const QString &newName);
    // Drops every lock record at once without touching the widget.
    void clearLocks();

    // The elements this element locks.
    const QList<LockRecord> &locking() const { return m_locking; }
    // The elements that lock this element; the first is the lock in force.
    const QList<LockRecord> &lockedBy() const { return m_lockedBy; }
    // Locks this element asked for while the other element was held by another.
    const QList<LockRecord> &waitingToLock() const { return m_waitingToLock; }
    // Locks by other elements that wait until this element is free.
    const QList<LockRecord> &waitingToBeLockedBy() const { return m_waitingToBeLockedBy; }
    // Set once the first lock has set the element's value and disabled it;
    // enable requests are ignored from then until the last lock goes.
    bool lockInForce() const { return m_locked; }
    // Set while a switched-off tree branch holds the element: removing the
    // last lock does not enable it again.
    bool disabledByBranch() const { return m_disabledByBranch; }
    void setDisabledByBranch(bool disabled) { m_disabledByBranch = disabled; }

    // The enumerated entries by key (addItem).
    const QHash<int, ElementItem> &items() const { return m_items; }

    // The C header file the element's define is written to (property "header").
    QString header();
    // The containers that hold the element, outermost first.
    QList<Container *> containers() const { return m_containers; }
    void setContainers(const QList<Container *> &containers) { m_containers = containers; }

    // The panel the element belongs to; null for an element on its own.
    ElementHost *host() const { return m_host; }
    void setHost(ElementHost *host) { m_host = host; }

private:
    QHash<int, ElementItem> m_items;
    QList<LockRecord> m_locking;
    QList<LockRecord> m_lockedBy;
    QList<LockRecord> m_waitingToLock;
    QList<LockRecord> m_waitingToBeLockedBy;
    QList<Container *> m_containers;
    ElementHost *m_host = nullptr;
    // Last, so that the flags of a derived element class share their word.
    bool m_locked = false;
    bool m_disabledByBranch = false;
};

// The sections of an element tool tip (bits of the panel's tooltipconfig).
enum ToolTipSection : quint32 {
    ToolTipValue = 0x1,
    ToolTipLockedBy = 0x2,
    ToolTipLocking = 0x4,
    ToolTipWaitingToLock = 0x8,
    ToolTipWaitingToBeLockedBy = 0x10,
    ToolTipEnumeratedValues = 0x20,
    ToolTipContainers = 0x40,
    ToolTipSvd = 0x80,
    ToolTipHeader = 0x100,
    ToolTipDefault = 0x200,
    ToolTipRange = 0x400,
    ToolTipText = 0x800,
};

// The keywords by which an element's value and properties are addressed, as a
// suffix of a reference (MODE.label) or a prefix of a value text (index=2).
extern const QStringList elementKeywords;

// Index of the first keyword k with text starting with k + "="; 0 when none.
ElementKeyword keywordIndexOf(const QString &text);
// Removes every occurrence of keyword + "=".
QString &stripKeyword(QString &text, ElementKeyword keyword);
// Index of the first keyword k with text ending with "." + k; 0 when none.
ElementKeyword keywordSuffixIndexOf(const QString &text);
// Removes every occurrence of "." + keyword.
QString &stripKeywordSuffix(QString &text, ElementKeyword keyword);

#define ActiveElement_iid "org.orvanta.Quillmate.ActiveElement"
Q_DECLARE_INTERFACE(ActiveElement, ActiveElement_iid)

// The Qt object of an element; null for no element.
inline QObject *objectOf(const ActiveElement *element)
{
    return element ? element->elementObject() : nullptr;
}

// The element interface of a Qt object; null when the object is no element.
inline ActiveElement *activeElementOf(QObject *object)
{
    return interfaceCast<ActiveElement>(object);
}

// An attribute of any panel object: the element's own when the object is an
// element, else the object's property of that name.
QVariant elementPropertyOf(const QObject *object, const char *name);
void setElementPropertyOf(QObject *object, const char *name, const QVariant &value);
// The attribute names of a panel object: those its element keeps, then the
// object's dynamic properties.
QList<QByteArray> elementPropertyNamesOf(QObject *object);
