#pragma once

#include "elementcapabilities.h"

#include <QPalette>
#include <QString>

class QColor;
class QObject;
class QWidget;

// The element whose member object is (a radio button's group); null for an
// object that is no member of one.
QObject *elementOfMember(QObject *object);

// The panel reader's way of colouring a widget: its background filled, role
// (none for NoRole) set to colour in every colour group, then styleSheet (when
// not empty), then the palette.
void paintReaderColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour,
                       const QString &styleSheet = QString());

// The panel reader's "stretch" attribute of a child of a vertical or
// horizontal container: the container's box ends with a stretch whose factor
// is the child's index in it. A child of any other parent is left alone.
void addChildStretch(QWidget *child);
