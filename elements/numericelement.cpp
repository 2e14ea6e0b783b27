#include "numericelement.h"

#include "definevalue.h"
#include "errorreporter.h"
#include "numberliteral.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <cmath>
#include <limits>

namespace {

// A default ("my_default") of an element holding integers, as read.
struct IntegerDefault {
    // No default at all: it counts 0.
    bool empty = false;
    // A hexadecimal, decimal or binary literal, optionally after "value=".
    bool literal = false;
    // The literal converted: a decimal one within the signed 64-bit range,
    // a hexadecimal one within the unsigned one.
    bool converted = false;
    // The number; a hexadecimal one beyond the signed 64-bit range gives its
    // largest value.
    qint64 number = 0;
    // The text without "value=".
    QString text;
};

// The one reading of an integer default, for the reset and for the check of
// the panel reader alike.
IntegerDefault readIntegerDefault(const QString &defaultText)
{
    IntegerDefault read;
    read.empty = defaultText.isEmpty();
    if (read.empty)
        return read;
    read.text = defaultText;
    // Most defaults are a few decimal digits and nothing else: read at once,
    // as the checks below would read them.
    quint64 plain = 0;
    if (shortDigitsValue(QStringView(defaultText), 10, &plain)) {
        read.literal = true;
        read.converted = true;
        read.number = qint64(plain);
        return read;
    }
    // And "0x" with a few hexadecimal digits, which fit the signed range.
    if (defaultText.startsWith(QLatin1String("0x"))
        && shortDigitsValue(QStringView(defaultText).mid(2), 16, &plain)) {
        read.literal = true;
        read.converted = true;
        read.number = qint64(plain);
        return read;
    }
    const ElementKeyword keyword = keywordIndexOf(read.text);
    stripKeyword(read.text, keyword);
    if (keyword == KeywordValue && isHexLiteral(read.text)) {
        read.literal = true;
        QString digits = read.text;
        digits.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char('u'));
        quint64 hex = 0;
        read.converted = shortDigitsValue(QStringView(digits).mid(2), 16, &hex);
        if (!read.converted)
            hex = digits.mid(2).toULongLong(&read.converted, 16);
        read.number = qint64(qMin<quint64>(hex, quint64(std::numeric_limits<qint64>::max())));
    } else if (keyword == KeywordValue && isDecimalLiteral(read.text)) {
        read.literal = true;
        // Most defaults are a few digits: read here, the rest by Qt.
        const bool negative = read.text.startsWith(QLatin1Char('-'));
        quint64 digits = 0;
        read.converted = shortDigitsValue(QStringView(read.text).mid(negative ? 1 : 0), 10, &digits);
        read.number = read.converted ? (negative ? -qint64(digits) : qint64(digits))
                                     : read.text.toLongLong(&read.converted, 10);
    } else if (keyword == KeywordValue && numberLiteralFormat(read.text) == BinaryLiteral) {
        read.literal = true;
        read.converted = readDefineInteger(read.text, &read.number);
    }
    if (!read.converted)
        read.number = 0;
    return read;
}

// A bound of a range in a message: a whole number in full, any other in
// its shortest exact form.
QString boundText(double bound)
{
    if (bound == std::trunc(bound) && qAbs(bound) < 0x1p53)
        return QString::number(qint64(bound));
    return QString::number(bound, 'g', QLocale::FloatingPointShortest);
}

} // namespace

NumericElement::NumericElement(QWidget *widget, bool runsScripts)
    : ValueElement(widget)
    , m_runsScripts(runsScripts)
{
}

QWidget *NumericElement::widget() const
{
    return static_cast<QWidget *>(ValueElement::elementObject());
}

bool NumericElement::acceptsBitField(int msb, int lsb, double minimum, double maximum, qint64 highest,
                                     const std::function<void(qint64 limit)> &narrow)
{
    if (msb == -1 || lsb == -1)
        return true;
    // Reversed bits leave no room at all; a field wider than the element
    // holds gives the most it holds.
    const int width = msb - lsb + 1;
    const qint64 limit = width < 1 ? 0 : width < 63 ? qMin((qint64(1) << width) - 1, highest) : highest;
    if (maximum == openLimit || minimum == -openLimit) {
        narrow(limit);
        return true;
    }
    return double(limit) >= maximum && minimum >= 0;
}

QString NumericElement::exactText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool NumericElement::within(double value, double minimum, double maximum)
{
    return value >= minimum && value <= maximum;
}

NumericElement::IntegerDefaultText NumericElement::integerDefault(qint64 *number)
{
    const IntegerDefault read = readIntegerDefault(elementProperty("my_default").toString());
    *number = read.number;
    if (read.empty)
        return IntegerDefaultText::Empty;
    return read.converted ? IntegerDefaultText::Number : IntegerDefaultText::NoNumber;
}

QStringList NumericElement::rangeBeyondField(double minimum, double maximum, int width)
{
    QStringList beyond;
    if (minimum < 0)
        beyond.append(QStringLiteral("Range minimum %1").arg(boundText(minimum)));
    if (maximum > double(fieldLargestValue(width)))
        beyond.append(QStringLiteral("Range maximum %1").arg(boundText(maximum)));
    return beyond;
}

QString NumericElement::integerDefaultProblem(double minimum, double maximum, qint64 lowest, qint64 highest)
{
    const QString defaultText = elementProperty("my_default").toString();
    const IntegerDefault read = readIntegerDefault(defaultText);
    if (read.empty)
        return QString();
    const bool held = read.converted && read.number >= lowest && read.number <= highest;
    if (read.literal && held && within(double(read.number), minimum, maximum))
        return QString();
    // The range is only ever text in a message: most defaults fit.
    const QString range = boundText(minimum) + QLatin1String("..") + boundText(maximum);
    if (!read.literal)
        return QStringLiteral("Default value \"%1\" is not a number (expected an integer in %2)")
            .arg(defaultText, range);
    if (!held)
        return QStringLiteral("Default value %1 is beyond what the element can hold (expected an integer in %2)")
            .arg(read.text, range);
    return QStringLiteral("Default value %1 is out of allowed range: %2").arg(read.text, range);
}

// ---------------------------------------------------------------------------
// Change paths

bool NumericElement::runChangeActions()
{
    ElementGuard guard(elementObject(), host());
    // The lists are made once: every change of the value passes here.
    static const QStringList changeKinds{QStringLiteral("sendUSB"), QStringLiteral("setDef")};
    static const QStringList changeKindsWithScripts{QStringLiteral("sendUSB"), QStringLiteral("setDef"),
                                                    QStringLiteral("runScript")};
    ActionRules rules;
    rules.kinds = m_runsScripts ? changeKindsWithScripts : changeKinds;
    rules.signalEvent = QStringLiteral("changed");
    if (!runActions(guard, rules))
        return false;
    updateMathLabels();
    return guard.alive();
}

void NumericElement::programChange()
{
    if (!runChangeActions())
        return;
    markModified();
    updateToolTip();
}

bool NumericElement::userChange(const QString &value, const QString &consoleValue)
{
    recordSet(widget(), value, consoleValue);
    ElementGuard guard(elementObject(), host());
    signalState().raise(&ElementSignals::changedByUser);
    return guard.alive();
}

void NumericElement::doubleChangedByUser(double value, double *stored)
{
    if (!userChange(exactText(value), QString::number(value, 'g', 6)))
        return;
    *stored = value;
    programChange();
}

void NumericElement::loadDouble(const QString &text, const std::function<bool(double)> &holds,
                                const std::function<void(double)> &setWidget, double *stored)
{
    double value = 0.0;
    if (!readUserReal(text, &value) || !holds(value)) {
        reportInvalidLoadValue(elementObject(), text);
        return;
    }
    {
        const QSignalBlocker blocker(elementObject());
        setWidget(value);
    }
    // The number as read, whatever the widget rounds it to.
    *stored = value;
}

void NumericElement::applyBlocked(const std::function<void()> &setWidget)
{
    ElementGuard guard(elementObject(), host());
    // Not a QSignalBlocker: an action may delete the element on the way, and
    // the state is then restored on nothing.
    QPointer<QObject> object = elementObject();
    const bool wasBlocked = object->blockSignals(true);
    setWidget();
    programChange();
    if (!object)
        return;
    object->blockSignals(wasBlocked);
    if (guard.alive())
        updateMathLabels();
}

// ---------------------------------------------------------------------------
// Integer elements

IntegerElement::IntegerElement(QWidget *widget)
    : NumericElement(widget, true)
{
}

void IntegerElement::integerChangedByUser(qint64 value)
{
    if (!userChange(QString::number(value)))
        return;
    m_storedValue = value;
    programChange();
}

QString IntegerElement::integerValue(ElementKeyword keyword, const QString &typeName)
{
    switch (keyword) {
    case KeywordValue:
        return QString::number(widgetValue());
    case KeywordDefineValue:
        // The unsigned 32-bit pattern, shifted at the full 64 bits a
        // register holds: a field at bit 31 or above keeps its high bits.
        return QString::number(defineValueOf(quint32(widgetValue()), lsb()));
    case KeywordTypeInfo:
        return typeName;
    default:
        return unsupportedKeyword(keyword);
    }
}

bool IntegerElement::fieldBits(quint64 *value)
{
    const qint64 v = widgetValue();
    // A whole define writes a negative value as its unsigned 32-bit
    // pattern; a bit field holds no negative value.
    if (lsb() < 0) {
        *value = quint32(v);
        return true;
    }
    if (v < 0)
        return false;
    *value = quint64(v);
    return true;
}

bool IntegerElement::takesIntegerText(const QString &text, ApplyRule rule, qint64 *number) const
{
    return readIntegerByRule(text, rule, number) && holdsInteger(*number);
}

void IntegerElement::setIntegerValue(const QString &valueText, ElementKeyword keyword)
{
    // The setDef door hands on its number literals in decimal, as the
    // program writes values.
    qint64 v = 0;
    if (keyword != KeywordValue || !readUserInteger(valueText, &v) || !holdsInteger(v)) {
        reportInvalidSetValue(elementObject(), valueText);
        return;
    }
    // Neither the user's path nor the recorder runs for a program's change.
    applyBlocked([this, v] { setWidgetValue(v); });
}

void IntegerElement::loadValue(const QString &text)
{
    // The project writer writes decimal numbers.
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    if (!ok || !holdsInteger(v)) {
        reportInvalidLoadValue(elementObject(), text);
        return;
    }
    {
        const QSignalBlocker blocker(elementObject());
        setWidgetValue(v);
    }
    m_storedValue = v;
}

void IntegerElement::resetToDefault()
{
    qint64 value = 0;
    switch (integerDefault(&value)) {
    case IntegerDefaultText::Empty:
        value = qBound(widgetMinimum(), qint64(0), widgetMaximum());
        break;
    case IntegerDefaultText::Number:
        if (holdsInteger(value))
            break;
        Q_FALLTHROUGH();
    case IntegerDefaultText::NoNumber:
        // The panel reader names the default as a mistake; the element keeps
        // the value it has.
        reportInvalidSetValue(elementObject(), elementProperty("my_default").toString());
        m_storedValue = widgetValue();
        return;
    }
    m_storedValue = value;
    setWidgetValue(value);
}

void IntegerElement::reapplyStoredValue()
{
    setWidgetValue(m_storedValue);
}

QString IntegerElement::storedValueText()
{
    return QString::number(m_storedValue);
}

bool IntegerElement::acceptsBitRange(int msb, int lsb)
{
    return acceptsBitField(msb, lsb, double(widgetMinimum()), double(widgetMaximum()), heldMaximum(),
                           [this](qint64 limit) { setWidgetRange(0, limit); });
}

QString IntegerElement::defaultProblem()
{
    return integerDefaultProblem(double(widgetMinimum()), double(widgetMaximum()), heldMinimum(), heldMaximum());
}

QString IntegerElement::rangeToolTip() const
{
    return QLatin1String("Range: ") + QString::number(widgetMinimum()) + QLatin1String("..")
        + QString::number(widgetMaximum());
}

bool IntegerElement::acceptsLockValue(const QString &value, bool labelLock) const
{
    qint64 number = 0;
    return !labelLock && readUserInteger(value, &number) && holdsInteger(number);
}

QStringList IntegerElement::valuesBeyondField(int width) const
{
    return rangeBeyondField(double(widgetMinimum()), double(widgetMaximum()), width);
}
