#pragma once

#include "numericelement.h"
#include "elementcapabilities.h"

#include <QSlider>

#include <limits>

// A slider bound to a define: the spin box's behaviour over the slider's
// value, except that a value set by the program never names another element.
// It holds what an int holds.
class Slider : public QSlider, public IntegerElement, public SettableElement, public OwnColourElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement AttributedElement SettableElement LockableElement RangedElement DefineBitsElement FieldValuesElement
                     OwnColourElement)

public:
    explicit Slider(const QString &name, QWidget *parent = nullptr);

    // The widget's own value and setter stay reachable beside the element's.
    using QSlider::setValue;
    using QSlider::value;

    void setValue(const QString &text, ElementKeyword keyword) override;
    ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) override;
    QString value(ElementKeyword keyword, int flag) override;
    void initialize() override;
    // Never enabled for the script.
    bool countsAsEnabled() const override { return false; }
    // The reader's colour goes to its own background role.
    void takeReaderColour(const QString &rgb, const std::function<QColor()> &colour) override;

    // setDef's "min" and "max" take the bound made whole, within the int range.
    bool prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit) override;

    qint64 heldMinimum() const override { return std::numeric_limits<int>::min(); }
    qint64 heldMaximum() const override { return std::numeric_limits<int>::max(); }

public slots:
    void sendData(int value);
    void enable(bool on) override;
    void valueChanged(int value);
    void valueChangedByUser(int value);

protected:
    qint64 widgetValue() const override;
    void setWidgetValue(qint64 value) override;
    qint64 widgetMinimum() const override;
    qint64 widgetMaximum() const override;
    void setWidgetRange(qint64 minimum, qint64 maximum) override;
};
