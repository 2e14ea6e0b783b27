#pragma once

#include "numericelement.h"

#include <QDoubleSpinBox>

// A floating-point spin box bound to a whole define. It always writes and
// reads its numbers with a decimal point; its default decides the number of
// decimals shown. It takes part in locks only as a target.
class DoubleSpinBox : public QDoubleSpinBox,
                      public NumericElement, public SettableElement, public TestInputElement,
                      public ValueSignalElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement AttributedElement SettableElement TestInputElement LockableElement RangedElement
                     ValueSignalElement)

public:
    explicit DoubleSpinBox(const QString &name, QWidget *parent = nullptr);

    // The widget's own value and setter stay reachable beside the element's.
    using QDoubleSpinBox::setValue;
    using QDoubleSpinBox::value;

    void setValue(const QString &text, ElementKeyword keyword) override;
    ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) override;
    QString userSetCommand() const override { return QStringLiteral("setValue"); }
    void loadValue(const QString &text) override;
    QString value(ElementKeyword keyword, int flag) override;
    // The stored value as the shortest text that reads back to the same double.
    QString storedValueText() override;
    void initialize() override;
    void disconnectUserSignals() override;
    QMetaMethod valueChangedSignal() const override;
    void resetToDefault() override;
    // A default is a number (a hexadecimal literal too) within the range.
    QString defaultProblem() override;
    void reapplyStoredValue() override;
    bool acceptsBitRange(int msb, int lsb) override;
    // GENERATETESTINPUT: a whole value from the range, within 0..32767.
    QList<TestInputLine> testInputLines() const override;
    // The tool tip's range: the bounds with six significant digits.
    QString rangeToolTip() const override;
    void makeReadOnly() override { ignoreUserInput(this); }

    // The one gate of the double spin box: whether it can hold value, a
    // number within its range. Every door asks it, each having read the value
    // in its own form (a default or -d value as a number literal or fraction;
    // a script's set value, a setDef or lock value and a project value as a
    // decimal number); a value it refuses is reported and changes nothing.
    bool holdsNumber(double value) const { return within(value, minimum(), maximum()); }

    // setDef's "min" and "max" take the bound as it is. A lockon condition
    // locks the spin box to a number in its range, never to a label.
    bool prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit) override;
    bool acceptsLockValue(const QString &value, bool labelLock) const override;
    QString unlabelledKindName() const override { return QStringLiteral("doublespinbox"); }

public slots:
    void sendData(double value);
    void enable(bool on) override;
    void valueChanged(double value);
    void valueChangedByUser(double value);

private:
    double m_storedValue = 0.0;
};
