#pragma once

#include "numericelement.h"
#include "widespinbox.h"

#include <limits>

// A spin box bound to a define. It holds every signed and every unsigned
// 32-bit number, so that a register of 32 bits has its whole range. Every
// change of the widget value, by the user or the program, runs its actions;
// it takes part in no locks, and a lock does not keep it disabled.
class SpinBox : public WideSpinBox, public IntegerElement, public SettableElement, public TestInputElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement AttributedElement SettableElement TestInputElement LockableElement RangedElement DefineBitsElement FieldValuesElement)

public:
    // The values a spin box can hold at all.
    static constexpr qint64 lowestValue = std::numeric_limits<qint32>::min();
    static constexpr qint64 highestValue = std::numeric_limits<quint32>::max();

    explicit SpinBox(const QString &name, QWidget *parent = nullptr);

    // The widget's own value and setter stay reachable beside the element's.
    using WideSpinBox::setValue;
    using WideSpinBox::value;

    void setValue(const QString &text, ElementKeyword keyword) override;
    ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) override;
    QString userSetCommand() const override { return QStringLiteral("setValue"); }
    QString value(ElementKeyword keyword, int flag) override;
    void initialize() override;
    void disconnectUserSignals() override;
    // GENERATETESTINPUT: a value in the range, within 0..32767.
    QList<TestInputLine> testInputLines() const override;
    void makeReadOnly() override { ignoreUserInput(this); }

    // The prefix the box shows ("0x" for a hexadecimal one). Like the whole
    // text, it reaches the line edit when the box makes its editor.
    QString shownPrefix() const { return prefix(); }
    void setShownPrefix(const QString &prefix) { setPrefix(prefix); }

    // setDef's "min" and "max" take the bound made whole, within what the
    // box holds.
    bool prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit) override;
    QString unlabelledKindName() const override { return QStringLiteral("spinbox"); }

    qint64 heldMinimum() const override { return lowestValue; }
    qint64 heldMaximum() const override { return highestValue; }

public slots:
    void sendData(qint64 value);
    void enable(bool on) override;
    void valueChanged(qint64 value);
    void valueChangedByUser(qint64 value);

protected:
    qint64 widgetValue() const override;
    void setWidgetValue(qint64 value) override;
    qint64 widgetMinimum() const override;
    qint64 widgetMaximum() const override;
    void setWidgetRange(qint64 minimum, qint64 maximum) override;
};
