#pragma once

#include "elementcapabilities.h"
#include "numericelement.h"

#include <QSpinBox>

// A value kind of the test tree, added the way a new kind of the program is:
// its class, its row and its registration in its own files, nothing else. A
// level is bound to a define and holds a whole number from 0 to 100; -d, a
// project's define lines and the script's Set and setValue set it.
class ExampleLevel : public QSpinBox, public IntegerElement, public SettableElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement AttributedElement SettableElement LockableElement RangedElement DefineBitsElement FieldValuesElement)

public:
    static constexpr int lowest = 0;
    static constexpr int highest = 100;

    explicit ExampleLevel(const QString &name, QWidget *parent = nullptr);

    // The widget's own value and setter stay reachable beside the element's.
    using QSpinBox::setValue;
    using QSpinBox::value;

    void setValue(const QString &text, ElementKeyword keyword) override;
    QString value(ElementKeyword keyword, int flag) override;
    ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) override;
    // The spin values' command sets it too.
    QString userSetCommand() const override { return QStringLiteral("setValue"); }
    void initialize() override;
    void disconnectUserSignals() override;
    void makeReadOnly() override { ignoreUserInput(this); }
    bool prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit) override;

    qint64 heldMinimum() const override { return lowest; }
    qint64 heldMaximum() const override { return highest; }

public slots:
    void enable(bool on) override { setEnabled(on); }
    void valueChangedByUser(int value);

protected:
    qint64 widgetValue() const override { return QSpinBox::value(); }
    void setWidgetValue(qint64 value) override { QSpinBox::setValue(int(value)); }
    qint64 widgetMinimum() const override { return minimum(); }
    qint64 widgetMaximum() const override { return maximum(); }
    void setWidgetRange(qint64 minimum, qint64 maximum) override { setRange(int(minimum), int(maximum)); }
};

// Adds the level's row to the kind table ("level" in panel XML, "Level" in
// the editor's Add menu); false when it is there already.
bool registerExampleLevel();
