#pragma once

#include "numericelement.h"
#include "elementcapabilities.h"

#include <qwt_knob.h>

// A rotary knob bound to a numeric define; its scale is the define's range.
// A value set by the program is cut to an integer, a project value is taken
// as it is. A lock does not keep it disabled.
class Knob : public QwtKnob, public NumericElement, public SettableElement, public FieldValuesElement,
             public DefineBitsElement, public OwnColourElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement AttributedElement SettableElement LockableElement RangedElement FieldValuesElement
                     DefineBitsElement OwnColourElement)

public:
    explicit Knob(const QString &name, QWidget *parent = nullptr);

    // The widget's own value and setter stay reachable beside the element's.
    using QwtKnob::setValue;
    using QwtKnob::value;

    void setValue(const QString &text, ElementKeyword keyword) override;
    ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) override;
    void loadValue(const QString &text) override;
    // The value as the shortest text that reads back to the same double; the
    // define value cut to an integer and shifted left by "lsb".
    QString value(ElementKeyword keyword, int flag) override;
    // The value cut to an integer; false when it is negative (written as it
    // is on a whole define, held by no bit field).
    bool fieldBits(quint64 *value) override;
    QString storedValueText() override;
    void initialize() override;
    // Never enabled for the script.
    bool countsAsEnabled() const override { return false; }
    // Its face is drawn in the Button role: every colour goes there.
    void takeReaderColour(const QString &rgb, const std::function<QColor()> &colour) override;
    bool backgroundInButtonRole() const override { return true; }
    void resetToDefault() override;
    void reapplyStoredValue() override;
    bool acceptsBitRange(int msb, int lsb) override;
    // The tool tip's range: the bounds with six significant digits.
    QString rangeToolTip() const override;
    // The default is read as an integer, as the reset reads it; the panel
    // gives a knob no range beyond int.
    QString defaultProblem() override;
    // A lockon condition or a setDef value sets the knob to a decimal number
    // in its scale (whole steps: a fraction is cut, as setValue cuts it),
    // never to a label.
    bool acceptsLockValue(const QString &value, bool labelLock) const override;

    // The one gate of the knob: whether it can hold value, a number within
    // its scale. Every door asks it, each having read the value in its own
    // form; a value it refuses is reported and changes nothing.
    bool holdsValue(double value) const { return within(value, minimum(), maximum()); }
    // The scale's bounds that a field of width bits cannot hold.
    QStringList valuesBeyondField(int width) const override;

    // setDef's "min" and "max" take the bound as it is.
    bool prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit) override;

public slots:
    void sendData(double value);
    void enable(bool on) override;
    void valueChanged(double value);
    void valueChangedByUser(double value);

private:
    // The value cut to an integer, within 2^62 either way.
    qint64 wholeValue() const;

    double m_storedValue = 0.0;
};
