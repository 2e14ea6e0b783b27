/*
 * Defines a badge element kind, a boxed label that shows its label text followed by an optional
 * unit, and registers it for the panel reader and the panel editor. The reader builds and places
 * the widget through createBadge, then reads its unit through readBadgeAttributes. The editor
 * lists the badge's rows as "Name!value" strings through listBadgeRows and sends an edited row
 * back through editBadgeRow, which changes the widget and records the attribute to write.
 * registerExampleKind returns true only when both registrations succeed.
 */
#include "examplekind.h"

#include "container.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"

#include <QXmlStreamAttributes>

ExampleBadge::ExampleBadge(const QString &label, QWidget *parent)
    : QLabel(parent)
    , m_label(label)
{
    setFrameShape(QFrame::Box);
    // The text is shown at construction, so a badge shows its label before any unit has been read.
    showText();
}

void ExampleBadge::setLabel(const QString &label)
{
    m_label = label;
    showText();
}

void ExampleBadge::setUnit(const QString &unit)
{
    m_unit = unit;
    showText();
}

void ExampleBadge::showText()
{
    // Example: label "Speed" with unit "rpm" shows "Speed rpm"; with an empty unit it shows
    // "Speed", with no trailing space.
    setText(m_unit.isEmpty() ? m_label : m_label + QLatin1Char(' ') + m_unit);
}

namespace {

QWidget *createBadge(Container *parent, const QString &define, const QString &caption, int pos)
{
    auto *badge = new ExampleBadge(caption);
    // The define text becomes the object name, although the kind is registered with countsAsDefine
    // false.
    badge->setObjectName(define);
    parent->addWidget(badge, pos);
    return badge;
}

void readBadgeAttributes(QWidget *element, const QXmlStreamAttributes &attributes)
{
    // A missing "unit" attribute converts to an empty string, which clears any unit already set.
    if (auto *badge = qobject_cast<ExampleBadge *>(element))
        badge->setUnit(attributes.value(QLatin1String("unit")).toString());
}

void listBadgeRows(QWidget *element, QStringList *rows)
{
    if (auto *badge = qobject_cast<ExampleBadge *>(element))
        *rows << QStringLiteral("Label!") + badge->label() << QStringLiteral("Unit!") + badge->unit();
}

bool editBadgeRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *badge = qobject_cast<ExampleBadge *>(element);
    if (!badge)
        return false;
    // Each handled row changes the widget and appends the attribute to write; an unknown row or a
    // widget that is not a badge returns false.
    if (row == QLatin1String("Label")) {
        badge->setLabel(value);
        writes->append({QStringLiteral("label"), value});
        return true;
    }
    if (row == QLatin1String("Unit")) {
        badge->setUnit(value);
        writes->append({QStringLiteral("unit"), value});
        return true;
    }
    return false;
}

} // namespace

bool registerExampleKind()
{
    // What the reader and the writer know of it.
    ElementKind badge;
    badge.className = "ExampleBadge";
    badge.xmlNames = QStringList{QStringLiteral("badge")};
    badge.countsAsDefine = false;
    badge.create = &createBadge;
    badge.readAttributes = &readBadgeAttributes;
    badge.readAttributeNames = QStringList{QStringLiteral("unit")};
    // What the panel editor shows of it: no type code of the program's, the
    // Add menu's last place.
    ElementEditorKind shown;
    shown.className = badge.className;
    shown.icon = "Text";
    shown.title = &titleFromText;
    shown.titleFollowsLabel = true;
    shown.listRows = &listBadgeRows;
    shown.editRow = &editBadgeRow;
    shown.entry = editorEntry("Badge", -1, 40, "BadgeDefine", "Badge");
    shown.entry.labelled = true;
    // && short-circuits: if the reader's row is refused, the editor's row is never registered.
    return registerElementKind(badge) && registerElementEditorKind(shown);
}
