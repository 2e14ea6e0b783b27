#pragma once

// Small helpers the panel reader's files share; not part of its interface.

#include "activeelement.h"
#include "elementsignals.h"
#include "panelattributelog.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamAttributes>

namespace PanelXml {

// The first attribute of that qualified name, as QXmlStreamAttributes finds
// it; nullptr when absent. Written out here: an element's readers ask for
// some thirty names among its few attributes, and most differ in length.
// Every reader asks through it, so an open PanelAttributeLog sees each name
// and the element's PanelAttributeReads each attribute read.
inline const QXmlStreamAttribute *attributeNamed(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    PanelAttributeLog::note(name);
    const int size = name.size();
    const char *wanted = name.data();
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringRef written = attribute.qualifiedName();
        if (written.size() != size)
            continue;
        // Compared here character by character: the names are short, and
        // most that have the same length differ in their first character.
        const QChar *chars = written.unicode();
        int i = 0;
        while (i < size && chars[i].unicode() == uchar(wanted[i]))
            ++i;
        if (i == size) {
            PanelAttributeReads::note(&attribute);
            return &attribute;
        }
    }
    return nullptr;
}

// The attribute's text; empty when absent.
inline QString text(const QXmlStreamAttributes &attributes, const char *name)
{
    const QXmlStreamAttribute *attribute = attributeNamed(attributes, QLatin1String(name));
    return attribute ? attribute->value().toString() : QString();
}

// The attribute's text without a copy; a null reference when absent.
inline QStringRef attributeValue(const QXmlStreamAttributes &attributes, const char *name)
{
    const QXmlStreamAttribute *attribute = attributeNamed(attributes, QLatin1String(name));
    return attribute ? attribute->value() : QStringRef();
}

inline bool has(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributeNamed(attributes, QLatin1String(name)) != nullptr;
}

inline ActiveElement *asActiveElement(QObject *object)
{
    return activeElementOf(object);
}

// Element properties go through the element's own property operation when it
// is a value element, else onto the Qt object itself.
inline void setElementProperty(QObject *element, const char *name, const QVariant &value)
{
    if (ActiveElement *active = asActiveElement(element))
        active->setElementProperty(name, value);
    else
        element->setProperty(name, value);
}

inline QVariant elementProperty(QObject *element, const char *name)
{
    if (ActiveElement *active = asActiveElement(element))
        return active->elementProperty(name);
    return element->property(name);
}

// Whether the element raises the signal of that name ("sendLock", "checked_setDef").
inline bool raisesSignal(const QObject *element, const QString &name)
{
    const ElementSignalState *signalState = signalStateOf(element);
    return signalState && signalState->raises(name);
}

// The object name of an element that may have no define: the define, else
// the kind's prefix and the next number of that kind's counter (for the
// whole run, as the other generated names).
inline QString definedOrNumberedName(const QString &define, const char *prefix, int *counter)
{
    if (!define.isEmpty())
        return define;
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg((*counter)++);
}

// Why the written value of a combo box item or a radio button is no value
// a 32-bit register field takes: no number, a fraction, or a number beyond
// 32 bits (below the signed 32-bit minimum or above the unsigned 32-bit
// maximum), as the end of a sentence naming the value ("is not a number
// (expected ...)"). Empty when it is one, its decimal text then through
// *decimal.
QString itemValueProblem(const QString &written, QString *decimal);

// A start condition split at its operator.
struct StartCondition {
    bool equality = true;
    QStringList parts; // name and value as written; not two: no condition
};
StartCondition splitStartCondition(const QString &condition);

// A step written as a hexadecimal or decimal integer literal.
bool integerStep(const QString &step, int *value);

} // namespace PanelXml
