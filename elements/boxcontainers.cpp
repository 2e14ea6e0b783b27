#include "boxcontainers.h"

#include "activeelement.h"
#include "container.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "kindedits.h"
#include "tabwidget.h"
#include "widgetcapabilities.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QResizeEvent>
#include <QVBoxLayout>

template <class Layout>
static QBoxLayout *installBox(QWidget *container, int margin)
{
    // Set up before the container takes it: a new layout counts as laid out,
    // so the first invalidation would post a layout request to the
    // container. Invalidated while it has no parent, the layout posts none;
    // it is laid out when the container is shown or resized, as it would
    // be on that request. A large panel builds tens of thousands of
    // containers, and every posted request is compared with the whole
    // event queue.
    auto *layout = new Layout;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->invalidate();
    container->setLayout(layout);
    return layout;
}

GroupBox::GroupBox(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
    , WidgetContainer(this, installBox<QHBoxLayout>(this, 4))
{
}

void GroupBox::childSetDef(int index)
{
    Q_UNUSED(index)
    TabWidget::runPageSelectLists(sender(), this);
}

HorizontalWidget::HorizontalWidget(QWidget *parent)
    : QFrame(parent)
    , WidgetContainer(this, installBox<QHBoxLayout>(this, 0))
{
    setAutoFillBackground(true);
}

void HorizontalWidget::childSetDef(int index)
{
    Q_UNUSED(index)
    TabWidget::runPageSelectLists(sender(), this);
}

void HorizontalWidget::resizeEvent(QResizeEvent *event)
{
    const QString file = property("image").toString().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!file.isEmpty()) {
        QPixmap image(file);
        if (!image.isNull())
            image = image.scaled(event->size(), Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
        QPalette background = palette();
        background.setBrush(QPalette::Window, image);
        setPalette(background);
    }
    QFrame::resizeEvent(event);
}

VerticalWidget::VerticalWidget(QWidget *parent)
    : QWidget(parent)
    , WidgetContainer(this, installBox<QVBoxLayout>(this, 2))
{
}

void VerticalWidget::childSetDef(int index)
{
    Q_UNUSED(index)
    TabWidget::runPageSelectLists(sender(), this);
}

bool editGroupBoxRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    Q_UNUSED(writes)
    auto *group = qobject_cast<GroupBox *>(element);
    if (!group || row != QLatin1String("Label"))
        return false;
    group->setTitle(value);
    // The common "my_label" carries it to the file.
    setElementPropertyOf(group, "my_label", value);
    return true;
}

int GroupBox::layoutIndexOf(QWidget *child) const
{
    return indexInLayout(child);
}

int HorizontalWidget::layoutIndexOf(QWidget *child) const
{
    return indexInLayout(child);
}

int VerticalWidget::layoutIndexOf(QWidget *child) const
{
    return indexInLayout(child);
}

void addChildStretch(QWidget *child)
{
    QWidget *parent = child->parentWidget();
    if (!qobject_cast<VerticalWidget *>(parent) && !qobject_cast<HorizontalWidget *>(parent))
        return;
    auto *box = qobject_cast<QBoxLayout *>(parent->layout());
    const int index = box ? box->indexOf(child) : -1;
    if (index >= 0)
        box->addStretch(index);
}

// ---------------------------------------------------------------------------
// The kinds: their rows of the kind table and the parts the panel editor shows.

namespace {

ElementKind verticalWidgetKind()
{
    ElementKind kind;
    kind.className = "VerticalWidget";
    kind.factorySlot = 32;
    // The reader builds it itself, so no element name finds it here; the
    // writer writes its element name.
    kind.writtenName = "verticalcontainer";
    kind.container = true;
    kind.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createVerticalWidget(d, -1);
    };
    return kind;
}

ElementEditorKind verticalWidgetEditorKind()
{
    ElementEditorKind kind;
    kind.className = "VerticalWidget";
    kind.icon = "Vertical";
    kind.childrenInLayout = true;
    kind.title = [](const QObject *) { return QStringLiteral("Vertical"); };
    kind.entry = editorEntry("Vertical", 0, 1, "Vertical", "");
    return kind;
}

ElementKind horizontalWidgetKind()
{
    ElementKind kind;
    kind.className = "HorizontalWidget";
    kind.factorySlot = 30;
    // The reader builds it itself, so no element name finds it here; the
    // writer writes its element name.
    kind.writtenName = "horizontalcontainer";
    kind.container = true;
    kind.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createHorizontalWidget(d, -1);
    };
    return kind;
}

ElementEditorKind horizontalWidgetEditorKind()
{
    ElementEditorKind kind;
    kind.className = "HorizontalWidget";
    kind.icon = "Horizontal";
    kind.childrenInLayout = true;
    kind.title = [](const QObject *) { return QStringLiteral("Horizontal"); };
    kind.entry = editorEntry("Horizontal", 1, 2, "Horizontal", "");
    return kind;
}

ElementKind groupBoxKind()
{
    ElementKind kind;
    kind.className = "GroupBox";
    kind.factorySlot = 29;
    // The reader builds it itself, so no element name finds it here; the
    // writer writes its element name.
    kind.writtenName = "groupcontainer";
    kind.container = true;
    kind.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createGroupBox(d, -1);
    };
    return kind;
}

ElementEditorKind groupBoxEditorKind()
{
    ElementEditorKind kind;
    kind.className = "GroupBox";
    kind.icon = "Group";
    kind.childrenInLayout = true;
    kind.title = &titleFromTitle;
    kind.titleFollowsLabel = true;
    kind.editRow = &editGroupBoxRow;
    kind.entry = editorEntry("Group", 5, 6, "Group", "");
    return kind;
}

[[maybe_unused]] const bool verticalWidgetRegistered =
    registerElementKind(verticalWidgetKind()) && registerElementEditorKind(verticalWidgetEditorKind());

[[maybe_unused]] const bool horizontalWidgetRegistered =
    registerElementKind(horizontalWidgetKind()) && registerElementEditorKind(horizontalWidgetEditorKind());

[[maybe_unused]] const bool groupBoxRegistered =
    registerElementKind(groupBoxKind()) && registerElementEditorKind(groupBoxEditorKind());

} // namespace
