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

// The check state a define value gives a button: 0 or 1 in any integer
// notation; false for anything else.
bool readDefineBit(const QString &value, bool *checked);

// A number as the script's set commands read it: decimal only, anything else 0.
int readUserDecimal(const QString &text);
// The same for the kinds that hold numbers beyond int: any 64-bit decimal
// number (a spin box then takes the nearest one in its range).
qint64 readUserInteger(const QString &text);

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

// Applies a text to a numeric kind. By define: the number readDefine reads,
// inside the widget's range, set with the widget's signals blocked, then the
// kind's change path (and its value signal where that path does not emit it
// itself). As a user: userValue through setNumericByUser, unless the widget
// is disabled.
template <typename Widget, typename Value, typename Number>
ApplyResult applyNumberText(Widget *widget, const QString &text, ApplyRule rule,
                            bool (*readDefine)(const QString &, Number *), Value userValue,
                            const std::function<void()> &beforeChange, void (Widget::*byUser)(Value),
                            bool emitValueChanged)
{
    if (rule == ApplyRule::Define) {
        Number number{};
        if (!readDefine(text, &number) || number < widget->minimum() || number > widget->maximum())
            return ApplyResult::refused(ApplyResult::InvalidValue);
        if (beforeChange)
            beforeChange();
        const Value value = Value(number);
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
    setNumericByUser<Widget, Value>(widget, userValue, byUser);
    return ApplyResult::applied();
}
