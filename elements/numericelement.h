#pragma once

#include "valueelement.h"

#include <functional>

// What the numeric elements (spin boxes, slider, double spin box, knob)
// share beside ValueElement: the "changed" action walk, the user's and the
// program's change paths, and the rules of defaults, bit fields and stored
// numbers.
class NumericElement : public ValueElement, public RangedElement, public LockableElement
{
public:
    // Empty: the kinds whose lockon on a label has a line of its own name themselves.
    QString unlabelledKindName() const override { return QString(); }

protected:
    // The range a new integer element has until the panel or a bit field
    // narrows it; a range still reaching either end counts as open.
    static constexpr int openLimit = 0x40000000;

    // acceptsBitRange of an element with the range [minimum, maximum] that
    // holds no number above highest: any field with -1 in it; a field whose
    // largest value (2^width - 1, or highest where that is less) the range
    // lies within; and, with narrow(largest value) called to make the range
    // [0, largest value], any field while the range is open.
    static bool acceptsBitField(int msb, int lsb, double minimum, double maximum, qint64 highest,
                                const std::function<void(qint64 limit)> &narrow);
    // A double as the shortest text that reads back to the same double.
    static QString exactText(double value);
    // Whether value is a number within [minimum, maximum] (NaN is not).
    static bool within(double value, double minimum, double maximum);
    // The default ("my_default") of an element holding integers, as a reset
    // reads it: a hexadecimal or decimal literal, optionally after "value=".
    enum class IntegerDefaultText {
        Empty,    // no default: the element starts at 0, or at the nearest value of its range
        Number,   // *number is the literal's value
        NoNumber, // any other text
    };
    IntegerDefaultText integerDefault(qint64 *number);
    // The bounds of [minimum, maximum] that a field of width bits cannot
    // hold, named for valuesBeyondField.
    static QStringList rangeBeyondField(double minimum, double maximum, int width);
    // defaultProblem of an element holding integers of [lowest, highest],
    // its range now [minimum, maximum]: the default read as
    // integerDefault reads it, and found no number, a number beyond
    // [lowest, highest] or one outside the range. Empty when it holds or is
    // empty.
    QString integerDefaultProblem(double minimum, double maximum, qint64 lowest, qint64 highest);

    // runsScripts: whether the element runs "runScript" actions.
    NumericElement(QWidget *widget, bool runsScripts);

    // sendData: the actions of the kinds the element runs (every event
    // applies; the signals are the "changed" ones), then the formula refresh.
    // False when the element went away on the way.
    bool runChangeActions();
    // valueChanged, the program's change path: the actions, then the
    // modified mark and the tool tip.
    void programChange();
    // The start of valueChangedByUser: the recorder line (consoleValue, when
    // given, on the console) and changedByUser(). False when the element went
    // away; the caller then returns at once.
    bool userChange(const QString &value, const QString &consoleValue = QString());
    // valueChangedByUser of the floating-point elements: the recorder line
    // with the exact number (the console's with six digits), then *stored :=
    // value and the program's change path.
    void doubleChangedByUser(double value, double *stored);
    // loadValue of the floating-point elements: a decimal number that holds
    // (the kind's gate) takes is shown through setWidget, signals blocked,
    // and becomes *stored as read; anything else is reported.
    void loadDouble(const QString &text, const std::function<bool(double)> &holds,
                    const std::function<void(double)> &setWidget, double *stored);
    // setValue's change: setWidget and the program's change path with the
    // element's signals blocked (so its actions send nothing), then the
    // formula refresh.
    void applyBlocked(const std::function<void()> &setWidget);

private:
    // The widget is the element's object (elementObject()).
    QWidget *widget() const;

    bool m_runsScripts;
};

// The integer elements (spin boxes and slider) over their widget's value and
// range: every change of the widget value runs the user's change path, and a
// lock does not keep them disabled.
class IntegerElement : public NumericElement, public DefineBitsElement, public FieldValuesElement
{
public:
    void loadValue(const QString &text) override;
    QString storedValueText() override;
    void resetToDefault() override;
    void reapplyStoredValue() override;
    bool acceptsBitRange(int msb, int lsb) override;
    // The tool tip's range: the widget's minimum and maximum in decimal.
    QString rangeToolTip() const override;
    QString defaultProblem() override;
    // A lockon condition or a setDef value locks or sets the element to a
    // decimal number it holds, never to a label.
    bool acceptsLockValue(const QString &value, bool labelLock) const override;
    // The range's bounds that a field of width bits cannot hold.
    QStringList valuesBeyondField(int width) const override;

    // The one gate of the integer kinds: whether the element can hold value,
    // a number within the widget's range. Every door asks it, each having
    // read the value in its own form (a default or -d value as a number
    // literal, a script's set value, a setDef value handed on by the panel
    // and a project value as decimal); a value
    // it refuses is reported and changes nothing.
    bool holdsInteger(qint64 value) const { return value >= widgetMinimum() && value <= widgetMaximum(); }
    // The widget value: its unsigned 32-bit pattern for a whole define.
    bool fieldBits(quint64 *value) override;

    // The values the element can hold at all: its range never reaches
    // beyond them.
    virtual qint64 heldMinimum() const = 0;
    virtual qint64 heldMaximum() const = 0;

protected:
    explicit IntegerElement(QWidget *widget);

    // The widget's own value and range.
    virtual qint64 widgetValue() const = 0;
    virtual void setWidgetValue(qint64 value) = 0;
    virtual qint64 widgetMinimum() const = 0;
    virtual qint64 widgetMaximum() const = 0;
    virtual void setWidgetRange(qint64 minimum, qint64 maximum) = 0;

    // value(): the widget value in decimal; the define value, the value's
    // unsigned 32-bit pattern shifted left by "lsb" (a 64-bit number);
    // typeName as type.
    QString integerValue(ElementKeyword keyword, const QString &typeName);
    // setValue once any reference is resolved: a decimal number the element
    // holds, keyword 0 only.
    void setIntegerValue(const QString &valueText, ElementKeyword keyword);
    // valueChangedByUser: records the value, keeps it as the stored value and
    // takes the program's change path.
    void integerChangedByUser(qint64 value);
    // The number text gives by rule when the element holds it, through
    // *number; false (nothing changed) for any other text.
    bool takesIntegerText(const QString &text, ApplyRule rule, qint64 *number) const;

private:
    qint64 m_storedValue = 0;
};
