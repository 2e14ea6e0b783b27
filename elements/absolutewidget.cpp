#include "absolutewidget.h"

#include "container.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "tabwidget.h"

AbsoluteWidget::AbsoluteWidget(QWidget *parent)
    : QWidget(parent)
    , WidgetContainer(this)
{
}

void AbsoluteWidget::childSetDef(int index)
{
    Q_UNUSED(index)
    TabWidget::runPageSelectLists(sender(), this);
}

void AbsoluteWidget::placeChild(QWidget *child, const QString &title, int pos)
{
    Q_UNUSED(title)
    Q_UNUSED(pos)
    if (child && child->parentWidget() != this)
        child->setParent(this);
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind absoluteWidgetKind()
{
    ElementKind kind;
    kind.className = "AbsoluteWidget";
    kind.factorySlot = 28;
    // The reader builds it itself, so no element name finds it here; the
    // writer writes its element name.
    kind.writtenName = "absolutecontainer";
    kind.container = true;
    kind.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createAbsoluteWidget(d, -1);
    };
    return kind;
}

ElementEditorKind absoluteWidgetEditorKind()
{
    ElementEditorKind kind;
    kind.className = "AbsoluteWidget";
    kind.icon = "Absolute";
    kind.title = [](const QObject *) { return QStringLiteral("Absolute"); };
    kind.entry = editorEntry("Absolute", 4, 5, "Absolute", "");
    return kind;
}

[[maybe_unused]] const bool absoluteWidgetRegistered =
    registerElementKind(absoluteWidgetKind()) && registerElementEditorKind(absoluteWidgetEditorKind());

} // namespace
