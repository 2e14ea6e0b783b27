/*
 * Implements the value side of the one-bit elements on top of a QAbstractButton: the logical value
 * is the check state XOR the element's inversion, so checkStateFor and currentValue convert
 * between the two. Values arrive through three paths. setBitValue checks the button without
 * blocking signals, so the subclass's change path (bitChanged, then runSendData and
 * runStateActions) runs the actions. loadValue and resetToDefault block the button's signals and
 * write m_storedValue themselves. keepUserState records the user's choice as the stored value. An
 * ElementGuard lets each step stop once the element is destroyed by a signal it raised.
 */
#include "bitelement.h"

#include "definevalue.h"
#include "errorreporter.h"
#include "numberliteral.h"

#include <QAbstractButton>
#include <QSignalBlocker>


BitElement::BitElement(QAbstractButton *button, const char *typeName)
    : ValueElement(button), m_button(button), m_typeName(typeName)
{
}

// Leaves *bit untouched on refusal; a text that reads as 2, for example, is refused by holdsBit.
bool BitElement::takesBitText(const QString &text, ApplyRule rule, bool *bit)
{
    qint64 number = 0;
    if (!readIntegerByRule(text, rule, &number) || !holdsBit(number))
        return false;
    *bit = number == 1;
    return true;
}

bool BitElement::takesProjectBit(const QString &text, bool *bit)
{
    bool ok = false;
    // On a parse failure toLongLong yields 0, so *bit is false and ok decides the result.
    const qint64 number = text.toLongLong(&ok, 10);
    *bit = number == 1;
    return ok && holdsBit(number);
}

bool BitElement::currentValue()
{
    // Example: an inverted, unchecked button gives 0 != 1, so its value is 1.
    return m_button->isChecked() != isInverted();
}

bool BitElement::runSendData(bool checked)
{
    ElementGuard guard(m_button, host());
    // A disabled button skips its actions but still refreshes the formula labels.
    if (m_button->isEnabled() && !runStateActions(guard, checked))
        return false;
    signalState().raise(&ElementSignals::updateMathLabels);
    return guard.alive();
}

void BitElement::bitChanged(bool checked)
{
    // Stops before marking or touching members once the element has gone away.
    if (!runSendData(checked))
        return;
    markModified();
    updateToolTip();
}

void BitElement::keepUserState(bool checked)
{
    ElementGuard guard(m_button, host());
    signalState().raise(&ElementSignals::changedByUser);
    if (!guard.alive())
        return;
    // Stores the logical value, not the check state.
    m_storedValue = checked != isInverted();
}

bool BitElement::setCheckedAsUser(bool checked, const std::function<void()> &beforeChange)
{
    // Refusal returns before beforeChange, so the caller's hook runs only when the state will
    // really change.
    if (!m_button->isEnabled() || m_button->isChecked() == checked)
        return false;
    if (beforeChange)
        beforeChange();
    m_button->setChecked(checked);
    return true;
}

QString BitElement::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    switch (keyword) {
    case KeywordValue:
        return currentValue() ? QStringLiteral("1") : QStringLiteral("0");
    case KeywordDefineValue:
        return QString::number(defineValueOf(currentValue() ? 1 : 0, lsb()));
    case KeywordTypeInfo:
        return QLatin1String(m_typeName);
    default:
        return unsupportedKeyword(keyword);
    }
}

bool BitElement::fieldBits(quint64 *value)
{
    *value = currentValue() ? 1 : 0;
    return true;
}

void BitElement::setBitValue(const QString &text, ElementKeyword keyword)
{
    QString valueText = text;
    bool ok = false;
    bool bit = false;
    if (keyword == KeywordValue) {
        // The setDef door hands on its number literals in decimal.
        valueText = resolveReference(text);
        // The user rule reads only decimal, so a hex literal is refused here.
        ok = takesBitText(valueText, ApplyRule::User, &bit);
    } else if (keyword == KeywordDefineValue) {
        // Only the low 32 bits of a define value count.
        const qint64 v = qint64(quint32(fieldValueOf(text.toULongLong(&ok, 10), lsb())));
        ok = ok && holdsBit(v);
        bit = v == 1;
    }
    if (!ok) {
        reportInvalidSetValue(m_button, valueText);
        return;
    }
    // Not blocked: the program's change path runs the actions.
    m_button->setChecked(checkStateFor(bit));
}

void BitElement::loadValue(const QString &text)
{
    bool bit = false;
    if (!takesProjectBit(text, &bit)) {
        reportInvalidLoadValue(m_button, text);
        return;
    }
    {
        // Blocked so a project load runs no actions and sets no modified mark; because
        // keepUserState does not run, the stored value is set by hand below.
        const QSignalBlocker blocker(m_button);
        m_button->setChecked(checkStateFor(bit));
    }
    m_storedValue = bit;
}

void BitElement::resetToDefault()
{
    const QString text = elementProperty("my_default").toString();
    bool bit = false;
    // An empty default leaves bit false, so the element resets to 0.
    if (!text.isEmpty() && !takesBitText(text, ApplyRule::Define, &bit)) {
        // The panel reader names the default as a mistake; the button keeps
        // its state.
        reportInvalidSetValue(m_button, text);
        // The stored value follows whatever state the button already has.
        m_storedValue = currentValue();
        return;
    }
    m_storedValue = bit;
    const QSignalBlocker blocker(m_button);
    m_button->setChecked(checkStateFor(m_storedValue));
}

QString BitElement::defaultProblem()
{
    const QString text = elementProperty("my_default").toString();
    bool bit = false;
    // An empty default counts as no problem; it means 0.
    if (text.isEmpty() || takesBitText(text, ApplyRule::Define, &bit))
        return QString();
    return QStringLiteral("Default value \"%1\" is not 0 or 1").arg(text);
}

void BitElement::reapplyStoredValue()
{
    // Not blocked: the change path runs the actions of the stored state.
    m_button->setChecked(checkStateFor(m_storedValue));
}

QString BitElement::storedValueText()
{
    return m_storedValue ? QStringLiteral("1") : QStringLiteral("0");
}

bool BitElement::acceptsBitRange(int msb, int lsb)
{
    // At most one bit; -1, -1 (a whole define) counts as one.
    const int width = msb - lsb + 1;
    // Example: msb 3 and lsb 3 give width 1 and are accepted; msb 4 and lsb 3 give width 2 and are
    // refused.
    return width == 0 || width == 1;
}

void BitElement::applyLocks()
{
    if (m_button->isEnabled())
        sendLocks(true);
}

bool BitElement::acceptsLockValue(const QString &value, bool labelLock) const
{
    Q_UNUSED(labelLock)
    bool bit = false;
    // Example: "0x1" fails isDecimalLiteral and is refused even though it names 1.
    return isDecimalLiteral(value) && takesBitText(value, ApplyRule::User, &bit);
}
