#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// What assistive technology reads of a WideSpinBox: a spin box with its
// value, range, step and text, whether or not the box has made its editor.
// At rest the box answers itself, so that a screen reader walking through a
// panel does not make every box build its line edit; a request that moves
// the text cursor or the selection is the user coming to the box, which
// then makes its editor and hands the request on to the editor.
//
// The factory Qt asks for a box's interface (QAccessible::installFactory).
QAccessibleInterface *wideSpinBoxAccessible(const QString &className, QObject *object);
