/*
 * Two helpers for panel widgets: finding the button group whose element a button belongs to, and
 * colouring a widget the panel reader's way.
 */
#include "widgetcapabilities.h"

#include <QAbstractButton>
#include <QBrush>
#include <QButtonGroup>
#include <QColor>
#include <QWidget>

QObject *elementOfMember(QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    QButtonGroup *group = button ? button->group() : nullptr;
    // Only a group that offers MemberWidgetsElement counts; a button outside any group, in a plain
    // group, or an object that is no button gives null.
    return interfaceCast<MemberWidgetsElement>(group) ? group : nullptr;
}

void paintReaderColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour, const QString &styleSheet)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    if (role != QPalette::NoRole) {
        const QBrush brush(colour);
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            palette.setBrush(QPalette::ColorGroup(group), role, brush);
    }
    if (!styleSheet.isEmpty())
        widget->setStyleSheet(styleSheet);
    widget->setPalette(palette);
}
