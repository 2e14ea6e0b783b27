#pragma once

#include <QAbstractSpinBox>
#include <QWidget>

class QLineEdit;
class WideSpinBoxEditor;

// A spin box over 64-bit integers: QSpinBox's behaviour (range, single step,
// prefix and suffix, validation, stepping, wrapping, keyboard tracking, the
// correction of a text it cannot take) for qint64 values, which a register
// of 32 unsigned bits needs and an int cannot hold.
//
// A panel holds thousands of these, and a Qt spin box builds a line edit in
// its constructor: most of what a panel's open and close cost. So the box
// keeps its value, range and texts itself and, at rest, draws itself as the
// spin box would (through one hidden spin box all boxes share). Its editor,
// a spin box of Qt's covering it, is made when the user comes to it: the
// pointer entering, a press, the focus, a key or the wheel, or anything
// that needs a line edit (lineEdit()). From then on the box and the editor
// are one spin box: the editor reads and steps the box's value, and the
// box's event filters see the wheel and the presses first. A box under a
// style sheet (its own or a parent's) or another style than the
// application's gets its editor when it is polished, so that the sheet
// draws it as before. Assistive technology reads a box at rest through an
// interface of the box's own (widespinboxaccessible.h): its value, range
// and text, without an editor.
class WideSpinBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(qint64 minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(qint64 maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(qint64 singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(qint64 value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(bool wrapping READ wrapping WRITE setWrapping)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool keyboardTracking READ keyboardTracking WRITE setKeyboardTracking)
    Q_PROPERTY(QString text READ text)

public:
    explicit WideSpinBox(QWidget *parent = nullptr);
    ~WideSpinBox() override;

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

    // What QAbstractSpinBox offers, kept by the box and handed to its editor.
    bool wrapping() const { return m_wrapping; }
    void setWrapping(bool on);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    bool keyboardTracking() const { return m_keyboardTracking; }
    void setKeyboardTracking(bool on);
    QAbstractSpinBox::CorrectionMode correctionMode() const { return m_correctionMode; }
    void setCorrectionMode(QAbstractSpinBox::CorrectionMode mode);
    bool isGroupSeparatorShown() const { return m_groupSeparatorShown; }
    void setGroupSeparatorShown(bool shown);
    QAbstractSpinBox::ButtonSymbols buttonSymbols() const { return m_buttonSymbols; }
    void setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool hasFrame() const { return m_frame; }
    void setFrame(bool on);

    // The text shown: while the user types, the typed one.
    QString text() const;

    // The value's text without prefix and suffix: decimal in the box's
    // locale, without group separators unless they are shown.
    virtual QString textFromValue(qint64 value) const;
    // The number a text gives, prefix and suffix allowed; 0 when it is none.
    virtual qint64 valueFromText(const QString &text) const;
    // A decimal number in the range is acceptable; a text that more typing
    // can make one (empty, a sign, a number short of the range) intermediate.
    virtual QValidator::State validate(QString &input, int &pos) const;
    // Takes out group separators.
    virtual void fixup(QString &input) const;
    // Takes a typed text not yet taken first (no step when it is not
    // acceptable), then steps; beyond the range it stops at the bound, or
    // with wrapping goes on from the other bound once it stood at this one.
    virtual void stepBy(int steps);
    // Leaves the prefix and suffix in the line edit.
    void clear();

    // The editor's line edit; the editor is made now if it is not there yet.
    QLineEdit *lineEdit() const;
    // The editor, made now if need be.
    QAbstractSpinBox *editor() const;
    // Whether the editor has been made.
    bool hasEditor() const { return m_editor != nullptr; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Bounded into the range; valueChanged when the value changes. The text
    // shows the value afterwards, also where typing had changed it.
    void setValue(qint64 value);

signals:
    void valueChanged(qint64 value);

protected:
    // What the up and down buttons may do.
    QAbstractSpinBox::StepEnabled stepEnabled() const;

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    friend class WideSpinBoxEditor;
    enum class Emit { IfChanged, Always, Never };

    qint64 bounded(qint64 value) const { return qBound(m_minimum, value, m_maximum); }
    // The text without prefix and suffix, trimmed.
    QString stripped(const QString &text) const;
    // A decimal number in the box's locale, group separators allowed where
    // the range reaches four digits.
    qint64 readDecimal(const QString &digits, bool *ok) const;
    // The whole text of a value: prefix, number, suffix.
    QString valueText() const { return m_prefix + textFromValue(m_value) + m_suffix; }
    // m_value := value (bounded), the text shown again, then valueChanged as
    // policy says.
    void changeValue(qint64 value, Emit policy, bool showText = true);
    // Shows the value in the editor's line edit; typing not yet taken gives
    // way.
    void showValueText();
    // Takes the line edit's text as the value: a text that is not acceptable,
    // even after fixup, is corrected as correctionMode says.
    void interpretText(Emit policy);
    // The line edit's text changed by typing (or by its owner).
    void editorTextChanged(const QString &text);
    void invalidateSizeHints();
    QSize measured(bool minimum) const;
    // Whether the box must be drawn by an editor of its own: under a style
    // sheet or a style of its own.
    bool needsEditor() const;
    // Hands a mouse event that reached the box at rest to the editor, to the
    // child under the pointer as the window would have.
    void forwardMouse(QMouseEvent *event);
    // Hands an event to the editor as if it had reached it.
    void forward(QEvent *event);
    // Whether the box's event filters let an event that reached the editor
    // through.
    bool filtersPass(QEvent *event);
    // Keeps a setting of the box and hands it to the editor if there is one.
    template <typename T, typename Setter>
    void keep(T &kept, T value, Setter setter);
    // Whether the event is input the editor left, on its way up: then it
    // goes on to the box's parent.
    bool passedOn(QEvent *event);

    WideSpinBoxEditor *m_editor = nullptr;
    qint64 m_value = 0;
    qint64 m_minimum = 0;
    qint64 m_maximum = 99;
    qint64 m_singleStep = 1;
    QString m_prefix;
    QString m_suffix;
    bool m_wrapping = false;
    bool m_readOnly = false;
    bool m_keyboardTracking = true;
    bool m_groupSeparatorShown = false;
    bool m_frame = true;
    QAbstractSpinBox::CorrectionMode m_correctionMode = QAbstractSpinBox::CorrectToPreviousValue;
    QAbstractSpinBox::ButtonSymbols m_buttonSymbols = QAbstractSpinBox::UpDownArrows;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    mutable QSize m_sizeHint;
    mutable QSize m_minimumSizeHint;
    // The line edit holds typing not yet taken as the value.
    bool m_textPending = false;
    // An event on its way from the box to its editor, or from the editor
    // through the box's event filters.
    bool m_forwarding = false;
    bool m_probing = false;
    // The editor left the input now reaching the box; it came back while
    // being forwarded.
    bool m_propagating = false;
    bool m_returned = false;
    bool m_probeReached = false;
};
