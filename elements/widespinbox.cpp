#include "widespinbox.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <limits>
#include <vector>

namespace {

// The widths of the boxes' bound texts, by font and resolution. A panel's
// spin boxes share a few ranges, and shaping a text to measure it costs many
// times a look-up, so each text is measured once. The cache is a child of the
// application, so the fonts it keeps go before the application does, and it
// stays small: past its size, texts are measured as before.
class TextWidths : public QObject
{
public:
    using QObject::QObject;

    static TextWidths *instance()
    {
        static QPointer<TextWidths> cache;
        if (!cache && QCoreApplication::instance())
            cache = new TextWidths(QCoreApplication::instance());
        return cache.data();
    }

    int width(const QFontMetrics &metrics, const QFont &font, int dpi, const QString &text)
    {
        Widths *widths = nullptr;
        for (Widths &entry : m_fonts) {
            if (entry.dpi == dpi && entry.font == font) {
                widths = &entry;
                break;
            }
        }
        if (!widths) {
            if (m_fonts.size() >= maxFonts)
                m_fonts.clear();
            m_fonts.push_back(Widths{font, dpi, {}});
            widths = &m_fonts.back();
        }
        const auto found = widths->byText.constFind(text);
        if (found != widths->byText.constEnd())
            return *found;
        const int measured = metrics.horizontalAdvance(text);
        if (widths->byText.size() < maxTexts)
            widths->byText.insert(text, measured);
        return measured;
    }

private:
    static constexpr size_t maxFonts = 8;
    static constexpr int maxTexts = 4096;

    struct Widths {
        QFont font;
        int dpi = 0;
        QHash<QString, int> byText;
    };
    std::vector<Widths> m_fonts;
};

// The line edit's validator: text typed over the prefix or the suffix gets
// them back, then the box decides (QSpinBox's own validator does the same
// with the prefix and suffix it keeps).
class AffixValidator : public QValidator
{
public:
    explicit AffixValidator(WideSpinBox *box)
        : QValidator(box)
        , m_box(box)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const QString prefix = m_box->prefix();
        const QString suffix = m_box->suffix();
        if (!prefix.isEmpty() && !input.startsWith(prefix)) {
            input.prepend(prefix);
            pos += prefix.size();
        }
        if (!suffix.isEmpty() && !input.endsWith(suffix))
            input.append(suffix);
        return m_box->validate(input, pos);
    }

    void fixup(QString &input) const override { m_box->fixup(input); }

private:
    WideSpinBox *m_box;
};

// step * steps, beyond 64 bits the nearest 64-bit number.
qint64 stepDistance(qint64 step, int steps)
{
    if (step == 0 || steps == 0)
        return 0;
    const qint64 limit = std::numeric_limits<qint64>::max() / qAbs(qint64(steps));
    if (step > limit)
        return steps > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return step * steps;
}

// value + distance, beyond 64 bits the nearest 64-bit number.
qint64 saturatedSum(qint64 value, qint64 distance)
{
    if (distance > 0 && value > std::numeric_limits<qint64>::max() - distance)
        return std::numeric_limits<qint64>::max();
    if (distance < 0 && value < std::numeric_limits<qint64>::min() - distance)
        return std::numeric_limits<qint64>::min();
    return value + distance;
}

} // namespace

WideSpinBox::WideSpinBox(QWidget *parent)
    : QAbstractSpinBox(parent)
{
}

// ---------------------------------------------------------------------------
// Value, range, step, prefix and suffix

void WideSpinBox::setValue(qint64 value)
{
    changeValue(value, Emit::IfChanged);
}

void WideSpinBox::changeValue(qint64 value, Emit policy, bool showText)
{
    const qint64 old = m_value;
    m_value = bounded(value);
    if (showText)
        showValueText();
    update();
    if (policy == Emit::Always || (policy == Emit::IfChanged && m_value != old))
        emit valueChanged(m_value);
}

void WideSpinBox::setRange(qint64 minimum, qint64 maximum)
{
    m_minimum = minimum;
    m_maximum = maximum < minimum ? minimum : maximum;
    invalidateSizeHints();
    if (bounded(m_value) != m_value)
        setValue(bounded(m_value));
}

void WideSpinBox::setMinimum(qint64 minimum)
{
    setRange(minimum, qMax(m_maximum, minimum));
}

void WideSpinBox::setMaximum(qint64 maximum)
{
    setRange(qMin(m_minimum, maximum), maximum);
}

void WideSpinBox::setSingleStep(qint64 step)
{
    if (step >= 0)
        m_singleStep = step;
}

void WideSpinBox::setPrefix(const QString &prefix)
{
    m_prefix = prefix;
    invalidateSizeHints();
    showValueText();
}

void WideSpinBox::setSuffix(const QString &suffix)
{
    m_suffix = suffix;
    invalidateSizeHints();
    showValueText();
}

// ---------------------------------------------------------------------------
// Texts

QString WideSpinBox::textFromValue(qint64 value) const
{
    const QLocale locale = this->locale();
    QString text = locale.toString(value);
    if (!isGroupSeparatorShown() && (value >= 1000 || value <= -1000))
        text.remove(locale.groupSeparator());
    return text;
}

QString WideSpinBox::stripped(const QString &text) const
{
    QStringRef part(&text);
    if (!m_prefix.isEmpty() && part.startsWith(m_prefix))
        part = part.mid(m_prefix.size());
    if (!m_suffix.isEmpty() && part.endsWith(m_suffix))
        part.chop(m_suffix.size());
    return part.trimmed().toString();
}

qint64 WideSpinBox::readDecimal(const QString &digits, bool *ok) const
{
    const QLocale locale = this->locale();
    qint64 number = locale.toLongLong(digits, ok);
    if (!*ok && (m_maximum >= 1000 || m_minimum <= -1000)) {
        const QString separator(locale.groupSeparator());
        if (digits.contains(separator) && !digits.contains(separator + separator)) {
            QString joined = digits;
            joined.remove(separator);
            number = locale.toLongLong(joined, ok);
        }
    }
    return *ok ? number : 0;
}

qint64 WideSpinBox::valueFromText(const QString &text) const
{
    bool ok = false;
    return readDecimal(stripped(text), &ok);
}

QValidator::State WideSpinBox::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    const QString digits = stripped(input);
    if (m_maximum != m_minimum
        && (digits.isEmpty() || (m_minimum < 0 && digits == QLatin1String("-"))
            || (m_maximum >= 0 && digits == QLatin1String("+"))))
        return QValidator::Intermediate;
    // "-0" would read 0: a range without negative numbers takes no minus sign.
    if (digits.startsWith(QLatin1Char('-')) && m_minimum >= 0)
        return QValidator::Invalid;
    bool ok = false;
    const qint64 number = readDecimal(digits, &ok);
    if (!ok)
        return QValidator::Invalid;
    if (number >= m_minimum && number <= m_maximum)
        return QValidator::Acceptable;
    // A number short of the range may still grow into it; one past it cannot.
    if (m_maximum == m_minimum || (number >= 0 && number > m_maximum) || (number < 0 && number < m_minimum))
        return QValidator::Invalid;
    return QValidator::Intermediate;
}

void WideSpinBox::fixup(QString &input) const
{
    if (!isGroupSeparatorShown())
        input.remove(locale().groupSeparator());
}

// ---------------------------------------------------------------------------
// The line edit

void WideSpinBox::layOutText() const
{
    if (m_textLaidOut)
        return;
    m_textLaidOut = true;
    auto *self = const_cast<WideSpinBox *>(this);
    // Until now nobody could type: the box reads its line edit from here on.
    lineEdit()->setValidator(new AffixValidator(self));
    connect(lineEdit(), &QLineEdit::textChanged, self, &WideSpinBox::editorTextChanged);
    self->showValueText();
}

void WideSpinBox::showValueText()
{
    if (!m_textLaidOut)
        return;
    m_textPending = false;
    QLineEdit *edit = lineEdit();
    const QString text = m_prefix + textFromValue(m_value) + m_suffix;
    if (edit->text() == text)
        return;
    // The cursor and the selection stay where they were within the number.
    const bool wasEmpty = edit->text().isEmpty();
    int cursor = edit->cursorPosition();
    const int selected = edit->selectedText().size();
    {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    cursor = qBound(m_prefix.size(), cursor, text.size() - m_suffix.size());
    if (selected > 0)
        edit->setSelection(cursor, selected);
    else
        edit->setCursorPosition(wasEmpty ? m_prefix.size() : cursor);
}

void WideSpinBox::editorTextChanged(const QString &text)
{
    m_textPending = true;
    if (!keyboardTracking())
        return;
    QString copy = text;
    int pos = lineEdit()->cursorPosition();
    if (validate(copy, pos) != QValidator::Acceptable)
        return;
    // Taken while typing: the text stays as typed unless validate changed it.
    changeValue(valueFromText(copy), Emit::IfChanged, copy != text);
    m_textPending = false;
}

void WideSpinBox::interpretText(Emit policy)
{
    if (!m_textLaidOut)
        return;
    QString text = lineEdit()->displayText();
    int pos = lineEdit()->cursorPosition();
    QValidator::State state = validate(text, pos);
    if (state != QValidator::Acceptable) {
        const QString before = text;
        fixup(text);
        if (text != before)
            state = validate(text, pos);
    }
    qint64 value = m_value;
    if (state == QValidator::Acceptable || correctionMode() == CorrectToNearestValue)
        value = valueFromText(text);
    changeValue(value, policy);
}

void WideSpinBox::clear()
{
    lineEdit()->setText(m_prefix + m_suffix);
    lineEdit()->setCursorPosition(m_prefix.size());
}

void WideSpinBox::keyPressEvent(QKeyEvent *event)
{
    // Typing starts after the prefix.
    if (!event->text().isEmpty() && lineEdit()->cursorPosition() < m_prefix.size())
        lineEdit()->setCursorPosition(m_prefix.size());
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        interpretText(keyboardTracking() ? Emit::Always : Emit::IfChanged);
    QAbstractSpinBox::keyPressEvent(event);
}

void WideSpinBox::focusOutEvent(QFocusEvent *event)
{
    if (m_textPending)
        interpretText(Emit::IfChanged);
    QAbstractSpinBox::focusOutEvent(event);
}

// ---------------------------------------------------------------------------
// Stepping

void WideSpinBox::stepBy(int steps)
{
    const qint64 old = m_value;
    bool step = true;
    if (m_textPending && m_textLaidOut) {
        QString text = lineEdit()->displayText();
        int pos = lineEdit()->cursorPosition();
        step = validate(text, pos) == QValidator::Acceptable;
        interpretText(Emit::Never);
    }
    const qint64 from = m_value;
    if (step) {
        qint64 target = saturatedSum(from, stepDistance(m_singleStep, steps));
        if (target > m_maximum)
            target = wrapping() && from == m_maximum ? m_minimum : m_maximum;
        else if (target < m_minimum)
            target = wrapping() && from == m_minimum ? m_maximum : m_minimum;
        changeValue(target, Emit::Never);
    }
    if (m_value != old)
        emit valueChanged(m_value);
    if (m_textLaidOut) {
        // The number selected, without prefix and suffix.
        const int end = lineEdit()->displayText().size() - m_suffix.size();
        lineEdit()->setSelection(end, -(end - m_prefix.size()));
    }
}

QAbstractSpinBox::StepEnabled WideSpinBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (wrapping())
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (m_value < m_maximum)
        enabled |= StepUpEnabled;
    if (m_value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

// ---------------------------------------------------------------------------
// Sizes and events

void WideSpinBox::invalidateSizeHints()
{
    m_sizeHint = QSize();
    m_minimumSizeHint = QSize();
    updateGeometry();
}

// Measured as QSpinBox measures: the wider of the range's two bound texts
// (each cut to 18 characters), with the prefix (and for the size hint the
// suffix) and a blank, in the line edit's height.
QSize WideSpinBox::measured(bool minimum) const
{
    ensurePolished();
    const QFontMetrics metrics(fontMetrics());
    const QString fixedContent = m_prefix + (minimum ? QString() : m_suffix) + QLatin1Char(' ');
    TextWidths *widths = TextWidths::instance();
    const QFont measuredFont = font();
    const int dpi = logicalDpiY();
    int width = 0;
    for (const qint64 bound : {m_minimum, m_maximum}) {
        QString text = textFromValue(bound);
        text.truncate(18);
        text += fixedContent;
        width = qMax(width, widths ? widths->width(metrics, measuredFont, dpi, text) : metrics.horizontalAdvance(text));
    }
    width += 2; // room for the blinking cursor
    const int height = minimum ? lineEdit()->minimumSizeHint().height() : lineEdit()->sizeHint().height();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, height), this);
}

QSize WideSpinBox::sizeHint() const
{
    if (m_sizeHint.isEmpty())
        m_sizeHint = measured(false);
    return m_sizeHint;
}

QSize WideSpinBox::minimumSizeHint() const
{
    if (m_minimumSizeHint.isEmpty())
        m_minimumSizeHint = measured(true);
    return m_minimumSizeHint;
}

void WideSpinBox::showEvent(QShowEvent *event)
{
    layOutText();
    QAbstractSpinBox::showEvent(event);
}

void WideSpinBox::changeEvent(QEvent *event)
{
    QAbstractSpinBox::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        invalidateSizeHints();
        break;
    case QEvent::LocaleChange:
        invalidateSizeHints();
        showValueText();
        break;
    default:
        break;
    }
}
