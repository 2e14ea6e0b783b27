#include "widespinbox.h"

#include "widespinboxaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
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
    AffixValidator(WideSpinBox *box, QObject *parent)
        : QValidator(parent)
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

// A spin box of Qt's whose value, range and texts are a WideSpinBox's: the
// box's editor, and the shared renderer that draws boxes at rest.
class OpenSpinBox : public QAbstractSpinBox
{
public:
    using QAbstractSpinBox::QAbstractSpinBox;

    QLineEdit *edit() const { return lineEdit(); }
    void styleOption(QStyleOptionSpinBox *option) const { initStyleOption(option); }
    // What the buttons may do, for the renderer (the editor asks its box).
    StepEnabled steps = StepNone;

protected:
    StepEnabled stepEnabled() const override { return steps; }
};

class WideSpinBoxEditor : public OpenSpinBox
{
public:
    explicit WideSpinBoxEditor(WideSpinBox *box)
        : OpenSpinBox(box)
        , m_box(box)
    {
        setFocusPolicy(box->focusPolicy());
        setWrapping(box->m_wrapping);
        setReadOnly(box->m_readOnly);
        setKeyboardTracking(box->m_keyboardTracking);
        setCorrectionMode(box->m_correctionMode);
        setGroupSeparatorShown(box->m_groupSeparatorShown);
        setButtonSymbols(box->m_buttonSymbols);
        setAlignment(box->m_alignment);
        setFrame(box->m_frame);
        setGeometry(box->rect());
        edit()->setValidator(new AffixValidator(box, this));
        connect(edit(), &QLineEdit::textChanged, box, [box](const QString &text) { box->editorTextChanged(text); });
    }

    QValidator::State validate(QString &input, int &pos) const override { return m_box->validate(input, pos); }
    void fixup(QString &input) const override { m_box->fixup(input); }
    void stepBy(int steps) override { m_box->stepBy(steps); }
    void clear() override { m_box->clear(); }
    QSize sizeHint() const override { return m_box->sizeHint(); }
    QSize minimumSizeHint() const override { return m_box->minimumSizeHint(); }

protected:
    StepEnabled stepEnabled() const override { return m_box->stepEnabled(); }

    bool event(QEvent *event) override
    {
        m_box->m_propagating = false;
        switch (event->type()) {
        case QEvent::Wheel:
            // The box's wheel guard decides, as for a spin box of its own;
            // what it holds back goes on to the panel.
            if (!m_box->m_forwarding && !m_box->filtersPass(event)) {
                event->ignore();
                m_box->m_propagating = true;
                return false;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A confirmation asked for by the box holds the press back.
            if (!m_box->m_forwarding && !m_box->filtersPass(event)) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
        const bool done = OpenSpinBox::event(event);
        // Input the editor leaves goes on to the box, and through it on.
        m_box->m_propagating = isInput(event) && !(done && event->isAccepted());
        return done;
    }

    static bool isInput(const QEvent *event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Typing starts after the prefix.
        if (!event->text().isEmpty() && edit()->cursorPosition() < m_box->m_prefix.size())
            edit()->setCursorPosition(m_box->m_prefix.size());
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            m_box->interpretText(keyboardTracking() ? WideSpinBox::Emit::Always : WideSpinBox::Emit::IfChanged);
        OpenSpinBox::keyPressEvent(event);
    }

    // Return and Enter take the typed text, and so does the focus leaving.
    void focusOutEvent(QFocusEvent *event) override
    {
        if (m_box->m_textPending)
            m_box->interpretText(WideSpinBox::Emit::IfChanged);
        OpenSpinBox::focusOutEvent(event);
    }

private:
    WideSpinBox *m_box;
};

namespace {

// The hidden spin box that draws every box at rest, made with the first box
// and gone with the last.
class RestRenderer
{
public:
    static OpenSpinBox *get()
    {
        if (!s_box) {
            s_box = new OpenSpinBox;
            s_box->setAttribute(Qt::WA_DontShowOnScreen);
        }
        return s_box;
    }
    static void boxMade() { ++s_boxes; }
    static void boxGone()
    {
        if (--s_boxes == 0) {
            delete s_box;
            s_box = nullptr;
            s_paletteSet = false;
        }
    }
    // The renderer in the box's font, frame and buttons.
    static OpenSpinBox *measuring(const WideSpinBox *box)
    {
        OpenSpinBox *renderer = get();
        if (renderer->font() != box->font())
            renderer->setFont(box->font());
        if (renderer->hasFrame() != box->hasFrame())
            renderer->setFrame(box->hasFrame());
        if (renderer->buttonSymbols() != box->buttonSymbols())
            renderer->setButtonSymbols(box->buttonSymbols());
        return renderer;
    }
    // The palette the renderer draws with. The hidden renderer's window is
    // never active, and Qt draws some parts in the colours of the window's
    // state and some in the palette's current group: both of its groups for
    // an enabled box are the box's colours of its window's state.
    static void setPalette(OpenSpinBox *renderer, const QPalette &palette, bool active)
    {
        // A palette's key is never given to another one.
        if (s_paletteSet && s_lastPaletteKey == palette.cacheKey() && s_lastActive == active)
            return;
        s_lastPaletteKey = palette.cacheKey();
        s_lastActive = active;
        s_paletteSet = true;
        QPalette drawn = palette;
        const QPalette::ColorGroup state = active ? QPalette::Active : QPalette::Inactive;
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            drawn.setBrush(QPalette::Active, r, palette.brush(state, r));
            drawn.setBrush(QPalette::Inactive, r, palette.brush(state, r));
        }
        renderer->setPalette(drawn);
    }

private:
    static inline OpenSpinBox *s_box = nullptr;
    static inline int s_boxes = 0;
    static inline qint64 s_lastPaletteKey = 0;
    static inline bool s_lastActive = false;
    static inline bool s_paletteSet = false;
};

} // namespace

WideSpinBox::WideSpinBox(QWidget *parent)
    : QWidget(parent)
{
    // As QAbstractSpinBox sets itself up.
    setFocusPolicy(Qt::WheelFocus);
    setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed, QSizePolicy::SpinBox));
    setAttribute(Qt::WA_InputMethodEnabled);
    RestRenderer::boxMade();
    // Assistive technology reads the box at rest through an interface of
    // its own, which makes no editor.
    static const bool accessible = (QAccessible::installFactory(wideSpinBoxAccessible), true);
    Q_UNUSED(accessible)
}

WideSpinBox::~WideSpinBox()
{
    // The editor goes while the box is whole: it calls on the box.
    WideSpinBoxEditor *editor = m_editor;
    m_editor = nullptr;
    delete editor;
    RestRenderer::boxGone();
}

// ---------------------------------------------------------------------------
// The editor

QAbstractSpinBox *WideSpinBox::editor() const
{
    if (m_editor)
        return m_editor;
    auto *self = const_cast<WideSpinBox *>(this);
    self->m_editor = new WideSpinBoxEditor(self);
    // The editor takes the box's place in the tab order, and the focus.
    QWidget::setTabOrder(self, m_editor);
    self->setFocusProxy(m_editor);
    self->showValueText();
    if (isVisible())
        m_editor->show();
    return m_editor;
}

QLineEdit *WideSpinBox::lineEdit() const
{
    return static_cast<WideSpinBoxEditor *>(editor())->edit();
}

bool WideSpinBox::needsEditor() const
{
    return style() != QApplication::style();
}

bool WideSpinBox::filtersPass(QEvent *event)
{
    // The event goes through the box's filters, and no further: the editor
    // decides where it goes afterwards.
    const bool accepted = event->isAccepted();
    const bool noPropagation = testAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_NoMousePropagation);
    m_probing = true;
    m_probeReached = false;
    QCoreApplication::sendEvent(this, event);
    m_probing = false;
    setAttribute(Qt::WA_NoMousePropagation, noPropagation);
    event->setAccepted(accepted);
    return m_probeReached;
}

bool WideSpinBox::passedOn(QEvent *event)
{
    if (!m_propagating)
        return false;
    // Left by the editor: on to the box's parent, once.
    m_propagating = false;
    if (m_forwarding) {
        m_returned = true;
        event->accept();
    } else {
        event->ignore();
    }
    return true;
}

void WideSpinBox::forward(QEvent *event)
{
    if (passedOn(event))
        return;
    QAbstractSpinBox *target = editor();
    m_forwarding = true;
    m_returned = false;
    QCoreApplication::sendEvent(target, event);
    m_forwarding = false;
    if (m_returned)
        event->ignore();
}

void WideSpinBox::forwardMouse(QMouseEvent *event)
{
    if (passedOn(event))
        return;
    QAbstractSpinBox *box = editor();
    if (event->type() == QEvent::MouseButtonPress && (focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    QWidget *target = box->childAt(event->pos());
    if (!target)
        target = box;
    const QPointF local = target->mapFrom(this, event->pos());
    QMouseEvent copy(event->type(), local, event->windowPos(), event->screenPos(), event->button(),
                     event->buttons(), event->modifiers(), event->source());
    m_forwarding = true;
    m_returned = false;
    QCoreApplication::sendEvent(target, &copy);
    m_forwarding = false;
    event->setAccepted(copy.isAccepted() && !m_returned);
}

bool WideSpinBox::event(QEvent *event)
{
    if (m_probing) {
        m_probeReached = true;
        return true;
    }
    switch (event->type()) {
    case QEvent::Enter:
        if (!m_editor && isEnabled())
            editor();
        break;
    case QEvent::Polish: {
        const bool done = QWidget::event(event);
        if (!m_editor && needsEditor())
            editor();
        return done;
    }
    // Input reaches the box itself only at rest, or on its way up from the
    // editor: the editor takes it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        forwardMouse(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        forward(event);
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void WideSpinBox::focusInEvent(QFocusEvent *event)
{
    // The box has the focus only until its editor takes it: as the box's
    // focus proxy, the editor has it already, for another reason.
    QAbstractSpinBox *box = editor();
    const Qt::FocusReason reason = event->reason();
    if (!box->hasFocus())
        box->setFocus(reason);
    else if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        box->selectAll();
}

void WideSpinBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (m_editor)
        return;
    // Drawn as a spin box at rest draws: its value, not hovered, no focus.
    OpenSpinBox *renderer = RestRenderer::measuring(this);
    RestRenderer::setPalette(renderer, palette(), isActiveWindow());
    if (renderer->isEnabled() != isEnabled())
        renderer->setEnabled(isEnabled());
    if (renderer->layoutDirection() != layoutDirection())
        renderer->setLayoutDirection(layoutDirection());
    if (renderer->alignment() != m_alignment)
        renderer->setAlignment(m_alignment);
    if (renderer->isReadOnly() != m_readOnly)
        renderer->setReadOnly(m_readOnly);
    renderer->steps = stepEnabled();
    if (renderer->size() != size())
        renderer->resize(size());
    QLineEdit *edit = renderer->edit();
    edit->setText(valueText());
    edit->setCursorPosition(m_prefix.size());
    // Rendered into an image first: rendered straight through the box's
    // painter on screen, a widget of another window draws nothing.
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    renderer->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QPainter painter(this);
    painter.drawImage(QPoint(), image);
}

void WideSpinBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_editor)
        m_editor->setGeometry(rect());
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
    if (m_editor) {
        m_editor->update();
    } else {
        update();
        // The editor says its changes itself; at rest the box does.
        if (m_value != old && QAccessible::isActive()) {
            QAccessibleValueChangeEvent change(this, m_value);
            QAccessible::updateAccessibility(&change);
        }
    }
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

template <typename T, typename Setter>
void WideSpinBox::keep(T &kept, T value, Setter setter)
{
    kept = value;
    if (m_editor)
        (m_editor->*setter)(value);
}

void WideSpinBox::setWrapping(bool on)
{
    keep(m_wrapping, on, &QAbstractSpinBox::setWrapping);
    update();
}

void WideSpinBox::setReadOnly(bool on)
{
    keep(m_readOnly, on, &QAbstractSpinBox::setReadOnly);
    update();
}

void WideSpinBox::setKeyboardTracking(bool on)
{
    keep(m_keyboardTracking, on, &QAbstractSpinBox::setKeyboardTracking);
}

void WideSpinBox::setCorrectionMode(QAbstractSpinBox::CorrectionMode mode)
{
    keep(m_correctionMode, mode, &QAbstractSpinBox::setCorrectionMode);
}

void WideSpinBox::setGroupSeparatorShown(bool shown)
{
    keep(m_groupSeparatorShown, shown, &QAbstractSpinBox::setGroupSeparatorShown);
    invalidateSizeHints();
    showValueText();
}

void WideSpinBox::setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols)
{
    keep(m_buttonSymbols, symbols, &QAbstractSpinBox::setButtonSymbols);
    invalidateSizeHints();
    update();
}

void WideSpinBox::setAlignment(Qt::Alignment alignment)
{
    keep(m_alignment, alignment, &QAbstractSpinBox::setAlignment);
    update();
}

void WideSpinBox::setFrame(bool on)
{
    keep(m_frame, on, &QAbstractSpinBox::setFrame);
    invalidateSizeHints();
    update();
}

QString WideSpinBox::text() const
{
    return m_editor ? m_editor->text() : valueText();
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

void WideSpinBox::showValueText()
{
    m_textPending = false;
    if (!m_editor) {
        update();
        return;
    }
    QLineEdit *edit = m_editor->edit();
    const QString text = valueText();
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
    if (!m_keyboardTracking)
        return;
    QString copy = text;
    int pos = m_editor->edit()->cursorPosition();
    if (validate(copy, pos) != QValidator::Acceptable)
        return;
    // Taken while typing: the text stays as typed unless validate changed it.
    changeValue(valueFromText(copy), Emit::IfChanged, copy != text);
    m_textPending = false;
}

void WideSpinBox::interpretText(Emit policy)
{
    if (!m_editor)
        return;
    QString text = m_editor->edit()->displayText();
    int pos = m_editor->edit()->cursorPosition();
    QValidator::State state = validate(text, pos);
    if (state != QValidator::Acceptable) {
        const QString before = text;
        fixup(text);
        if (text != before)
            state = validate(text, pos);
    }
    qint64 value = m_value;
    if (state == QValidator::Acceptable || m_correctionMode == QAbstractSpinBox::CorrectToNearestValue)
        value = valueFromText(text);
    changeValue(value, policy);
}

void WideSpinBox::clear()
{
    QLineEdit *edit = lineEdit();
    edit->setText(m_prefix + m_suffix);
    edit->setCursorPosition(m_prefix.size());
}

// ---------------------------------------------------------------------------
// Stepping

void WideSpinBox::stepBy(int steps)
{
    const qint64 old = m_value;
    bool step = true;
    if (m_textPending && m_editor) {
        QString text = m_editor->edit()->displayText();
        int pos = m_editor->edit()->cursorPosition();
        step = validate(text, pos) == QValidator::Acceptable;
        interpretText(Emit::Never);
    }
    const qint64 from = m_value;
    if (step) {
        qint64 target = saturatedSum(from, stepDistance(m_singleStep, steps));
        if (target > m_maximum)
            target = m_wrapping && from == m_maximum ? m_minimum : m_maximum;
        else if (target < m_minimum)
            target = m_wrapping && from == m_minimum ? m_maximum : m_minimum;
        changeValue(target, Emit::Never);
    }
    if (m_value != old)
        emit valueChanged(m_value);
    if (m_editor) {
        // The number selected, without prefix and suffix.
        QLineEdit *edit = m_editor->edit();
        const int end = edit->displayText().size() - m_suffix.size();
        edit->setSelection(end, -(end - m_prefix.size()));
    }
}

QAbstractSpinBox::StepEnabled WideSpinBox::stepEnabled() const
{
    if (m_readOnly)
        return QAbstractSpinBox::StepNone;
    if (m_wrapping)
        return QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    QAbstractSpinBox::StepEnabled enabled = QAbstractSpinBox::StepNone;
    if (m_value < m_maximum)
        enabled |= QAbstractSpinBox::StepUpEnabled;
    if (m_value > m_minimum)
        enabled |= QAbstractSpinBox::StepDownEnabled;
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
    // At rest the shared renderer, in the box's font, frame and buttons,
    // measures as the editor would.
    const OpenSpinBox *box = m_editor ? static_cast<OpenSpinBox *>(m_editor) : RestRenderer::measuring(this);
    const int height = minimum ? box->edit()->minimumSizeHint().height() : box->edit()->sizeHint().height();
    QStyleOptionSpinBox option;
    box->styleOption(&option);
    return box->style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, height), box);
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

void WideSpinBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
        invalidateSizeHints();
        if (!m_editor && needsEditor())
            editor();
        break;
    case QEvent::FontChange:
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
