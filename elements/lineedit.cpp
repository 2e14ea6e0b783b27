/*
 * Implements a one-line text element whose holdsText check decides which texts may become its
 * value. A numeric edit gets a NumberValidator that accepts number literals or finite
 * floating-point numbers, and lets partial text through while the user types. A text change runs
 * through two handlers. valueChanged runs the setDef and runScript actions through runSendData and
 * then marks the element modified. valueChangedByUser records a script line, raises changedByUser
 * and keeps the text in m_storedValue. setValue, loadValue, resetToDefault and the define path of
 * applyText check holdsText first, then report or refuse any text it rejects.
 */
#include "lineedit.h"

#include "container.h"
#include "definevalue.h"
#include "direntry.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "kindedits.h"
#include "numberliteral.h"

#include <QColor>
#include <QPalette>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {

// A number as a numeric edit holds it: a literal of the panel notations
// within 64 bits (10, -3, 0x1F, (0x20u), 0b101, 2.5), or another finite
// floating-point number (-0.5, 1e3).
bool isNumberText(const QString &text)
{
    // A parse that comes out as "0" is taken only when the text itself is a zero literal, so a
    // literal of these notations that parses to "0" from nonzero text is not a number.
    const int notation = numberLiteralFormat(text);
    if (notation == DecimalLiteral || notation == HexLiteral || notation == FractionLiteral
        || notation == BinaryLiteral)
        return parseNumberLiteral(text) != QLatin1String("0") || isZeroLiteral(text);
    // Every other notation falls back to floating-point parsing of the trimmed text; the
    // finiteness check rejects infinite and NaN results.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// A numeric edit's typing rule: a number or nothing is a value; text that may
// still become a number is let through while typing; anything else is refused.
class NumberValidator : public QValidator
{
public:
    using QValidator::QValidator;

    // Partial text that the pattern can still complete, such as "0x" or "(-", is Intermediate;
    // text with a character outside the pattern, such as "1z", is Invalid. The cursor position
    // plays no part.
    State validate(QString &input, int &pos) const override
    {
        Q_UNUSED(pos)
        if (input.isEmpty() || isNumberText(input))
            return Acceptable;
        // Built once and shared by every validator; it only shapes text while it is typed, and
        // isNumberText decides the final value.
        static const QRegularExpression start(QStringLiteral(
            "^\\s*\\(?[-+]?(0[xb]?)?[0-9a-fA-F]*\\.?[0-9]*([eE][-+]?[0-9]*)?u?\\)?\\s*$"));
        return start.match(input).hasMatch() ? Intermediate : Invalid;
    }
};

} // namespace

// The name becomes the object name, which the recorded Set lines use.
LineEdit::LineEdit(const QString &name, QWidget *parent)
    : QLineEdit(parent)
    , TextElement(this)
{
    setObjectName(name);
}

// A directory entry is a plain LineEdit named after its define, with no numeric rule.
QWidget *newDirEntryElement(const QString &define, QWidget *parent)
{
    return new LineEdit(define, parent);
}

// The connections initialize makes again, whoever the receiver.
void LineEdit::disconnectUserSignals()
{
    // Every receiver of both signals is cut off; initialize connects them again with
    // UniqueConnection, so calling initialize repeatedly never doubles a handler.
    QObject::disconnect(this, &QLineEdit::textEdited, nullptr, nullptr);
    QObject::disconnect(this, &QLineEdit::textChanged, nullptr, nullptr);
}

void LineEdit::initialize()
{
    connect(this, &QLineEdit::textEdited, this, &LineEdit::valueChangedByUser, Qt::UniqueConnection);
    connect(this, &QLineEdit::textChanged, this, &LineEdit::valueChanged, Qt::UniqueConnection);
    updateToolTip();
    installConfirmation(this);
}

// A validator the panel set already is kept; switching off removes only this edit's own number
// validator. The validator is parented to the edit and reused on the next switch-on.
void LineEdit::setNumeric(bool on)
{
    m_numeric = on;
    if (on && !validator()) {
        if (!m_numberValidator)
            m_numberValidator = new NumberValidator(this);
        setValidator(m_numberValidator);
    } else if (!on && validator() == m_numberValidator) {
        setValidator(nullptr);
    }
}

// The checks run in a fixed order: the numeric rule, then the validator as if the text were typed
// in full, then the input mask. For example, on a numeric edit "0x1F" passes all three, while
// "abc" fails the first check even though the validator would call it Intermediate.
bool LineEdit::holdsText(const QString &text) const
{
    // A validator of the panel's own takes the number validator's place.
    if (m_numeric && !text.isEmpty() && !isNumberText(text))
        return false;
    if (const QValidator *rule = validator()) {
        // The check runs on a copy with the cursor at its end, because validate takes the text by
        // non-const reference.
        QString typed = text;
        int position = typed.size();
        if (rule->validate(typed, position) != QValidator::Acceptable)
            return false;
    }
    if (!inputMask().isEmpty()) {
        // The mask keeps what fits it and drops the rest; the text must come
        // through whole and complete.
        QLineEdit masked;
        // A scratch QLineEdit applies the mask, so this edit's own text and signals stay
        // untouched.
        masked.setInputMask(inputMask());
        masked.setText(text);
        if (!masked.hasAcceptableInput() || masked.text() != text)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Change paths

void LineEdit::valueChanged(const QString &text)
{
    // The actions run first; when they fail, or the edit goes away, the change is not marked
    // modified.
    Q_UNUSED(text)
    if (!runSendData())
        return;
    markModified();
    updateToolTip();
}

void LineEdit::valueChangedByUser(const QString &text)
{
    // The line edit writes its value right after the comma.
    if (host() && host()->isRecording() && hasFocus()) {
        const QString line = QStringLiteral("Set(%1,%2)").arg(objectName(), text);
        host()->recordScriptLine(line, line);
    }
    // Raising changedByUser may delete this edit, so the guard must be checked before the member
    // is written.
    ElementGuard guard(this, host());
    signalState().raise(&ElementSignals::changedByUser);
    if (!guard.alive())
        return;
    m_storedValue = text;
}

void LineEdit::sendData(const QString &text)
{
    Q_UNUSED(text)
    runSendData();
}

bool LineEdit::runSendData()
{
    // runActions returns false when the edit went away during the actions; the math labels are
    // refreshed only after the actions succeed, and the guard is checked again because that
    // refresh may remove the edit too.
    ElementGuard guard(this, host());
    ActionRules rules;
    rules.kinds = QStringList{QStringLiteral("setDef"), QStringLiteral("runScript")};
    rules.signalEvent = QStringLiteral("changed");
    if (!runActions(guard, rules))
        return false;
    signalState().raise(&ElementSignals::updateMathLabels);
    return guard.alive();
}

void LineEdit::enable(bool on)
{
    enableUnlessLocked(this, on);
}

// ---------------------------------------------------------------------------
// Values

QString LineEdit::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    switch (keyword) {
    case KeywordValue:
        // A numeric edit reports its literal as decimal text, so "0x1F" gives "31"; the define
        // value always stays the text as typed.
        return m_numeric ? parseNumberLiteral(text()) : text();
    case KeywordDefineValue:
        return text();
    case KeywordTypeInfo:
        return QStringLiteral("LineEdit");
    default:
        return unsupportedKeyword(keyword);
    }
}

void LineEdit::setValue(const QString &text, ElementKeyword keyword)
{
    if (keyword == KeywordValue) {
        if (!holdsText(text)) {
            reportInvalidSetValue(this, text);
            return;
        }
        // Not blocked: the actions run.
        setText(text);
        return;
    }
    // Only KeywordColor is handled here, as a decimal QRgb; any other keyword leaves ok false and
    // is reported. For example, "16711680" is 0xFF0000 and paints the base red.
    bool ok = false;
    const QRgb rgb = keyword == KeywordColor ? text.toUInt(&ok, 10) : 0;
    if (!ok) {
        reportInvalidSetValue(this, text);
        return;
    }
    QPalette colors = palette();
    colors.setBrush(QPalette::Base, QColor(rgb));
    setPalette(colors);
}

void LineEdit::loadValue(const QString &text)
{
    // The text is set with signals blocked, so loading runs no actions and records nothing, but it
    // still becomes the stored value.
    if (!holdsText(text)) {
        reportInvalidLoadValue(this, text);
        return;
    }
    {
        const QSignalBlocker blocker(this);
        setText(text);
    }
    m_storedValue = text;
}

// An empty default is never a problem; otherwise the message says whether the numeric rule or the
// validator and mask refused the text.
QString LineEdit::defaultProblem()
{
    const QString text = elementProperty("my_default").toString();
    if (text.isEmpty() || holdsText(text))
        return QString();
    if (m_numeric && !isNumberText(text))
        return QStringLiteral("Default value \"%1\" is not a number (expected a number literal)").arg(text);
    return QStringLiteral("Default value \"%1\" is refused by the edit's validator or input mask").arg(text);
}

// An empty default clears the field. setText is not blocked here, so a real change runs the
// actions through textChanged.
void LineEdit::resetToDefault()
{
    const QString text = elementProperty("my_default").toString();
    if (!text.isEmpty() && !holdsText(text)) {
        // The panel reader names the default as a mistake; the edit keeps
        // its text.
        reportInvalidSetValue(this, text);
        m_storedValue = this->text();
        return;
    }
    m_storedValue = text;
    // The field never shows its default cut off.
    const int width = fontMetrics().horizontalAdvance(m_storedValue) + 10;
    if (width > minimumWidth())
        setMinimumWidth(width);
    setText(m_storedValue);
}

void LineEdit::reapplyStoredValue()
{
    setText(m_storedValue);
}

QString LineEdit::storedValueText()
{
    return m_storedValue;
}

// On the define path the text is set with signals blocked, and both handlers are then called
// directly. The user path therefore runs first, and the actions run exactly once, even when the
// text did not change.
ApplyResult LineEdit::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    if (rule == ApplyRule::Define) {
        // The field's typing rule holds for a define value too.
        if (!holdsText(text))
            return ApplyResult::refused(ApplyResult::InvalidValue);
        if (beforeChange)
            beforeChange();
        setSignalsBlocked(this, [&] { setText(text); });
        valueChangedByUser(text);
        valueChanged(text);
        return ApplyResult::applied();
    }
    // A disabled edit ignores the text but still reports success.
    if (!isEnabled())
        return ApplyResult::applied();
    if (beforeChange)
        beforeChange();
    // setText emits textChanged only for a different text, so for the same text the actions are
    // started by hand. textEdited never fires for a programmatic setText, so the user handler is
    // always called directly.
    const bool same = this->text() == text;
    setText(text);
    if (same)
        valueChanged(text);
    valueChangedByUser(text);
    return ApplyResult::applied();
}

bool editLineEditRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    return editTextElementRow(qobject_cast<LineEdit *>(element), row, value, writes);
}

void listLineEditRows(QWidget *element, QStringList *rows)
{
    listTextElementRows(qobject_cast<LineEdit *>(element), rows);
}

// This uses the same pattern as applyText's non-define path, without the enabled check.
bool LineEdit::takeChosenFile(const QString &file)
{
    // The text change runs the actions once; the user's slot keeps the value.
    const bool same = text() == file;
    setText(file);
    if (same)
        valueChanged(file);
    valueChangedByUser(file);
    return true;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind lineEditKind()
{
    ElementKind kind;
    kind.className = "LineEdit";
    kind.factorySlot = 24;
    kind.xmlNames = QStringList{"edit"};
    kind.events = QStringList{"changed_sendUSB", "changed_setDef", "changed_runScript"};
    kind.recorded = kind.styledColours = kind.textOnBase = true;
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createLineEdit(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind lineEditEditorKind()
{
    ElementEditorKind kind;
    kind.className = "LineEdit";
    kind.icon = "LineEdit";
    kind.editRow = &editLineEditRow;
    kind.listRows = &listLineEditRows;
    kind.entry = editorEntry("LineEdit", 12, 18, "LineEditDefine", "LineEdit");
    return kind;
}

// The editor kind is registered only when the element kind registration returns true, at static
// initialisation.
[[maybe_unused]] const bool lineEditRegistered =
    registerElementKind(lineEditKind()) && registerElementEditorKind(lineEditEditorKind());

} // namespace
