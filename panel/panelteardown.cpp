#include "panelteardown.h"

#include "activeelement.h"
#include "container.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QWidget>

namespace {

bool placedByContainer(QObject *child)
{
    return child->isWidgetType() && (activeElementOf(child) || interfaceCast<Container>(child));
}

// Whether a container is among the widgets that `widget` places.
bool placesContainer(const QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (child->isWidgetType() && interfaceCast<Container>(child))
            return true;
    }
    return false;
}

// Deletes what the container `widget` holds, deepest first. The list of
// children is read afresh after each deletion: an element may take a
// sibling with it.
//
// A container that places elements only is left whole: its elements go
// with it, in the order they were placed, its layout first. Taken out one
// by one, each element was removed from the layout and announced to the
// container (a child event apiece) for nothing; below such a container
// there is no deep subtree for Qt to walk again.
void deleteContents(QWidget *widget)
{
    Container *container = interfaceCast<Container>(widget);
    if (!container)
        return;
    if (container->showsPages()) {
        // The pages stay with their container (taken out one by one, each
        // would change its tab bar); emptied, they go with it.
        const QList<QWidget *> pages = container->pages();
        for (QWidget *page : pages)
            deleteContents(page);
        return;
    }
    if (!placesContainer(widget))
        return;
    int i = 0;
    while (i < widget->children().size()) {
        QObject *child = widget->children().at(i);
        if (!placedByContainer(child)) {
            ++i;
            continue;
        }
        deleteContents(static_cast<QWidget *>(child));
        delete child;
    }
}

// Qt drops the events still posted to a widget when it is deleted, by a walk
// through the whole queue, once per widget. A panel built and never shown
// (a failed open, a header run) leaves a polish request for nearly every
// container it has: tens of thousands of walks through as many events.
// Those requests go here in one walk. A polish request only polishes early:
// any widget left is polished before it is shown or measured all the same.
void dropPendingPolishRequests()
{
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
}

} // namespace

void deletePanelWidget(QWidget *root)
{
    if (!root)
        return;
    if (root->isAncestorOf(QApplication::focusWidget()))
        root->hide();
    auto *area = qobject_cast<QScrollArea *>(root);
    // Without the scroll area's touch gesture, the events of the widgets
    // that go (a child removed, a widget hidden) pass no gesture filter.
    if (area)
        area->viewport()->ungrabGesture(Qt::PanGesture);
    dropPendingPolishRequests();
    // Its repaints are left on: switching them off walks every widget of
    // the panel once more before it goes, a pass through memory that costs
    // more than the repaint bookkeeping of the widgets it spares.
    if (QWidget *content = area ? area->widget() : root)
        deleteContents(content);
    delete root;
}
