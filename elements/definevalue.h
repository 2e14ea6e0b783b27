#pragma once

#include "activeelement.h"
#include "elementcapabilities.h"

#include <QSignalBlocker>
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

// The readings of a text that the element kinds share when they apply it
// (SettableElement::applyText).

// A define value as an integer: a decimal, hexadecimal or binary literal as
// panels and C headers write them ((0x20u), 0b101), read by the literal
// parser. False for text, fractions and values beyond 64 bits.
bool readDefineInteger(const QString &value, qint64 *number);

// A define value as a floating-point number: an integer literal as above, a
// fraction, or another finite number as C writes it (-0.5, 1e3). False for
// text, NaN and the infinities.
bool readDefineReal(const QString &value, double *number);

// A whole number as the script's set commands write it: decimal digits with
// an optional sign, within 64 bits. False for anything else (abc, 0x10, 2.5,
// an empty text).
bool readUserInteger(const QString &text, qint64 *number);
// A number as the script's set commands write it for the floating-point
// kinds: a decimal integer or fraction (-0.5, 1e3). False for text,
// hexadecimal, NaN and the infinities.
bool readUserReal(const QString &text, double *number);

// The whole number a text gives in the form its door writes: a define value
// (readDefineInteger) by ApplyRule::Define, a script's decimal number
// (readUserInteger) by ApplyRule::User.
bool readIntegerByRule(const QString &text, ApplyRule rule, qint64 *number);
// The same for the floating-point kinds (readDefineReal, readUserReal).
bool readRealByRule(const QString &text, ApplyRule rule, double *number);

// The largest value a register field of width bits holds (2^width - 1);
// 0 for no width, the largest 64-bit number for 63 bits and more.
qint64 fieldLargestValue(int width);

// Whether a field of width bits holds value (0..fieldLargestValue(width)).
inline bool fieldHolds(qint64 value, int width)
{
    return value >= 0 && value <= fieldLargestValue(width);
}

// Runs set on the object with its signals blocked, so that its change path
// runs once, from the caller, and not a second time from the widget.
template <typename Set>
void setSignalsBlocked(QObject *object, Set set)
{
    const QSignalBlocker blocker(object);
    set();
}

// Sets a numeric widget as a user would. Its own value signal runs the user's
// change path (the recorder line, the actions, the modified mark) once; a
// value the widget already shows emits nothing, so the path is run here
// instead.
template <typename Widget, typename Value>
void setNumericByUser(Widget *widget, Value value, void (Widget::*byUser)(Value))
{
    const auto before = widget->value();
    widget->setValue(value);
    if (widget->value() == before)
        (widget->*byUser)(widget->value());
}

// Applies a value that the numeric kind's gate has taken. By define: set
// with the widget's signals blocked, then the kind's change path (and its
// value signal where that path does not emit it itself). As a user: through
// setNumericByUser, unless the widget is disabled.
template <typename Widget, typename Value>
ApplyResult applyNumber(Widget *widget, Value value, ApplyRule rule, const std::function<void()> &beforeChange,
                        void (Widget::*byUser)(Value), bool emitValueChanged)
{
    if (rule == ApplyRule::Define) {
        if (beforeChange)
            beforeChange();
        setSignalsBlocked(widget, [&] { widget->setValue(value); });
        (widget->*byUser)(value);
        if (emitValueChanged)
            widget->valueChanged(value);
        return ApplyResult::applied();
    }
    if (!widget->isEnabled())
        return ApplyResult::applied();
    if (beforeChange)
        beforeChange();
    setNumericByUser<Widget, Value>(widget, value, byUser);
    return ApplyResult::applied();
}
