#pragma once

#include <QAbstractSpinBox>

// A spin box over 64-bit integers: QSpinBox's behaviour (range, single step,
// prefix and suffix, validation, stepping, wrapping, keyboard tracking, the
// correction of a text it cannot take) for qint64 values, which a register
// of 32 unsigned bits needs and an int cannot hold.
//
// The box lays its text out when it is first shown, not while a panel is
// built: a text layout costs as much as a third of the spin box. Until then
// the line edit holds no text and the box reads nothing from it; value(),
// the range, the prefix, the signals and the measured sizes are the box's
// own throughout.
class WideSpinBox : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(qint64 minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(qint64 maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(qint64 singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(qint64 value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit WideSpinBox(QWidget *parent = nullptr);

    qint64 value() const { return m_value; }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }
    // A maximum below the minimum is raised to it; the value is moved into
    // the new range (and valueChanged emitted when that changes it).
    void setRange(qint64 minimum, qint64 maximum);
    // The other bound follows when the new one passes it.
    void setMinimum(qint64 minimum);
    void setMaximum(qint64 maximum);
    qint64 singleStep() const { return m_singleStep; }
    // A negative step is not taken.
    void setSingleStep(qint64 step);

    QString prefix() const { return m_prefix; }
    void setPrefix(const QString &prefix);
    QString suffix() const { return m_suffix; }
    void setSuffix(const QString &suffix);

    // The value's text without prefix and suffix: decimal in the box's
    // locale, without group separators unless they are shown.
    virtual QString textFromValue(qint64 value) const;
    // The number a text gives, prefix and suffix allowed; 0 when it is none.
    virtual qint64 valueFromText(const QString &text) const;
    // A decimal number in the range is acceptable; a text that more typing
    // can make one (empty, a sign, a number short of the range) intermediate.
    QValidator::State validate(QString &input, int &pos) const override;
    // Takes out group separators.
    void fixup(QString &input) const override;
    // Takes a typed text not yet taken first (no step when it is not
    // acceptable), then steps; beyond the range it stops at the bound, or
    // with wrapping goes on from the other bound once it stood at this one.
    void stepBy(int steps) override;
    // Leaves the prefix and suffix in the line edit.
    void clear() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Lays the text out now if it still waits for the first show.
    void layOutText() const;

public slots:
    // Bounded into the range; valueChanged when the value changes. The text
    // shows the value afterwards, also where typing had changed it.
    void setValue(qint64 value);

signals:
    void valueChanged(qint64 value);

protected:
    StepEnabled stepEnabled() const override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Return and Enter take the typed text, and so does the focus leaving.
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class Emit { IfChanged, Always, Never };

    qint64 bounded(qint64 value) const { return qBound(m_minimum, value, m_maximum); }
    // The text without prefix and suffix, trimmed.
    QString stripped(const QString &text) const;
    // A decimal number in the box's locale, group separators allowed where
    // the range reaches four digits.
    qint64 readDecimal(const QString &digits, bool *ok) const;
    // m_value := value (bounded), the text shown again when laid out, then
    // valueChanged as policy says.
    void changeValue(qint64 value, Emit policy, bool showText = true);
    // Shows the value in the line edit once the text is laid out; typing not
    // yet taken gives way.
    void showValueText();
    // Takes the line edit's text as the value: a text that is not acceptable,
    // even after fixup, is corrected as correctionMode says.
    void interpretText(Emit policy);
    // The line edit's text changed by typing (or by its owner).
    void editorTextChanged(const QString &text);
    void invalidateSizeHints();
    QSize measured(bool minimum) const;

    qint64 m_value = 0;
    qint64 m_minimum = 0;
    qint64 m_maximum = 99;
    qint64 m_singleStep = 1;
    QString m_prefix;
    QString m_suffix;
    mutable QSize m_sizeHint;
    mutable QSize m_minimumSizeHint;
    mutable bool m_textLaidOut = false;
    // The line edit holds typing not yet taken as the value.
    bool m_textPending = false;
};
