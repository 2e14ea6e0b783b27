/*
 * Keeps the panel editor's part of each element kind in a table, which registerElementEditorKind
 * fills while the kinds' files initialize, refusing a repeated class name, type code or menu
 * place. Lookups go by class name; elementEditorKindOf finds the class name through the object's
 * model kind. addableElementKinds sorts the entries that have a menu text by menu place and keeps
 * only kinds whose model part has a create function. There are also helpers for the colour rows of
 * the editor and for entry titles.
 */
#include "elementeditorkinds.h"

#include "elementkinds.h"

#include <QBrush>
#include <QObject>
#include <QWidget>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>

namespace {

QList<ElementEditorKind> &editorKindTable()
{
    // A function-local static is built at its first call, so registrations made from the static
    // initializers of other files find it ready whatever their order.
    static QList<ElementEditorKind> kinds;
    return kinds;
}

// Why a kind's editor part cannot join the table; empty when it can.
QString refusal(const ElementEditorKind &kind)
{
    if (!kind.className)
        return QStringLiteral("an editor kind without a class name");
    const QLatin1String name(kind.className);
    for (const ElementEditorKind &other : editorKindTable()) {
        const QLatin1String otherName(other.className);
        // The class name is checked against every registered part, whether or not it has a menu
        // entry.
        if (otherName == name)
            return QStringLiteral("%1 has an editor part already").arg(name);
        // Type codes and menu places can only clash between two kinds that both have a menu entry.
        if (!kind.entry.menuText || !other.entry.menuText)
            continue;
        // A type code of -1 stands for none and never clashes.
        if (kind.entry.typeCode >= 0 && kind.entry.typeCode == other.entry.typeCode)
            return QStringLiteral("%1 takes the editor's type code %2 of %3")
                .arg(name)
                .arg(kind.entry.typeCode)
                .arg(otherName);
        if (kind.entry.menuPlace == other.entry.menuPlace)
            return QStringLiteral("%1 takes the Add menu's place %2 of %3")
                .arg(name)
                .arg(kind.entry.menuPlace)
                .arg(otherName);
    }
    return QString();
}

} // namespace

EditorEntry editorEntry(const char *menuText, int typeCode, int menuPlace, const char *defineBase,
                        const char *caption)
{
    EditorEntry entry;
    entry.menuText = menuText;
    entry.typeCode = typeCode;
    entry.menuPlace = menuPlace;
    entry.defineBase = defineBase;
    entry.caption = caption;
    return entry;
}

bool registerElementEditorKind(const ElementEditorKind &kind)
{
    const QString refused = refusal(kind);
    if (!refused.isEmpty()) {
        // A refusal only warns and returns false; the kind stays out of the table.
        qWarning("Element kind not registered: %s", qPrintable(refused));
        return false;
    }
    editorKindTable().append(kind);
    return true;
}

const QList<ElementEditorKind> &elementEditorKinds()
{
    return editorKindTable();
}

const ElementEditorKind *elementEditorKindNamed(QLatin1String className)
{
    for (const ElementEditorKind &kind : editorKindTable()) {
        // The first part of that class name; refusal keeps names unique.
        if (QLatin1String(kind.className) == className)
            return &kind;
    }
    return nullptr;
}

const ElementEditorKind *elementEditorKindOf(const QObject *object)
{
    const ElementKind *kind = elementKindOf(object);
    return kind ? elementEditorKindNamed(QLatin1String(kind->className)) : nullptr;
}

QList<const ElementKind *> addableElementKinds()
{
    QList<const ElementEditorKind *> entries;
    for (const ElementEditorKind &kind : editorKindTable()) {
        if (kind.entry.menuText)
            entries << &kind;
    }
    // The sort is stable, so the table's registration order holds among equal places.
    std::stable_sort(entries.begin(), entries.end(), [](const ElementEditorKind *a, const ElementEditorKind *b) {
        return a->entry.menuPlace < b->entry.menuPlace;
    });
    QList<const ElementKind *> kinds;
    for (const ElementEditorKind *entry : entries) {
        const ElementKind *kind = elementKindNamed(QLatin1String(entry->className));
        // An entry without a model kind, or whose model kind lacks a create function, is left out
        // of the menu.
        if (kind && kind->create)
            kinds << kind;
    }
    return kinds;
}

QColor rowColour(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(';'));
    // Fewer than three parts give an invalid colour; for example, "255; 128;0" gives (255, 128, 0)
    // and fully opaque, and a part that does not read counts as 0.
    if (parts.size() < 3)
        return QColor();
    return QColor(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt(), parts.at(2).trimmed().toInt(), 255);
}

void setBrushEverywhere(QWidget *element, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = element->palette();
    // All three groups, so the colour stays the same when the window is inactive or the element is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, role, QBrush(color, Qt::SolidPattern));
    element->setPalette(palette);
}

bool colouredAsButton(const QObject *element)
{
    const ElementEditorKind *kind = elementEditorKindOf(element);
    return kind && kind->buttonColour;
}

QString titleFromText(const QObject *element)
{
    // An object without that property gives an empty title.
    return element->property("text").toString();
}

QString titleFromTitle(const QObject *element)
{
    return element->property("title").toString();
}
