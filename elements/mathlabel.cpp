/*
 * Parses and checks a formula label's display format, turns the label's double result into the
 * text it shows, and answers the panel's questions about that value. parseFormat splits a format
 * around its single conversion into FormatParts and refuses anything conversionAccepts does not
 * allow. setFormat stores the format and derives m_kind from the conversion. numberText parses
 * m_format again on each call and renders the value through textOf, which uses snprintf with a
 * rebuilt conversion, or binaryDigits for "%b". setValue stores, shows, runs the label's actions
 * and then announces the value; setLabelFormula tokenizes a new formula and marks the label
 * unusable when it does not parse.
 */
#include "mathlabel.h"

#include "consolelinks.h"
#include "container.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "expression.h"
#include "kindedits.h"
#include "numberliteral.h"

#include <QAtomicInt>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Width and precision of a display format are at most this big, so that a
// formatted number stays a few hundred characters long at most.
constexpr int maxFieldSize = 99;

// A display format taken apart around its one conversion.
struct FormatParts {
    QByteArray head;       // literal text before the conversion, "%%" read as "%"
    QByteArray flags;      // of "-+ #0"
    int width = -1;        // -1: none
    int precision = -1;    // -1: none
    bool longLong = false; // the "ll" modifier: all 64 bits of an integer
    bool hasLength = false; // "l" or "ll" written
    char conversion = 0;   // 0: a format the label does not show with
    QByteArray tail;       // literal text after it
};

// Reads a decimal field of at most maxFieldSize; false when it is bigger.
bool readField(const QByteArray &format, int &i, int *value)
{
    *value = 0;
    // Digits are read until a non-digit, and the limit is checked after each one. Example: "123"
    // gives 1, then 12, then 123, which is above 99, so the call returns false; "%99d" passes.
    while (i < format.size() && format.at(i) >= '0' && format.at(i) <= '9') {
        *value = *value * 10 + (format.at(i) - '0');
        if (*value > maxFieldSize)
            return false;
        ++i;
    }
    return true;
}

// Tests whether the flags, precision and length parsed so far suit the conversion. Any conversion
// not listed, such as 's' or 'c', is refused, so snprintf is only ever handed a double, a long
// long or an unsigned long long.
bool conversionAccepts(const FormatParts &parts)
{
    switch (parts.conversion) {
    // Flags are stored without duplicates, so this allows only none or a single '0'. "%8b" and
    // "%08b" pass; "%-8b", "%.3b" and "%lb" fail.
    case 'b': // the label's own rendering: zero fill and width only
        return parts.precision < 0 && !parts.hasLength
            && parts.flags.count('0') == parts.flags.size();
    case 'd':
    case 'i':
    case 'u':
        // '#' is refused for decimal integers; hex accepts every flag and length, "%#llx"
        // included.
        return !parts.flags.contains('#');
    case 'x':
    case 'X':
        return true;
    case 'f':
    case 'e':
    case 'g':
        // Floating conversions accept a single "l" but not "ll".
        return !parts.longLong;
    default:
        return false;
    }
}

// Walks the format once. Literal text goes to head until the conversion is seen and to tail after
// it. Any failure returns a default FormatParts whose conversion is 0: a second conversion, an
// oversize field, a '%' with nothing after it, or a refused combination. Example: "T=%-6.1f C"
// gives head "T=", flags "-", width 6, precision 1, conversion 'f' and tail " C".
FormatParts parseFormat(const QByteArray &format)
{
    static const QByteArray flagCharacters("-+ #0");
    FormatParts parts;
    bool seen = false;
    for (int i = 0; i < format.size();) {
        const char c = format.at(i);
        // This reference is chosen again for each character, so text switches from head to tail
        // right after the conversion is consumed.
        QByteArray &literal = seen ? parts.tail : parts.head;
        if (c != '%') {
            literal.append(c);
            ++i;
            continue;
        }
        // "%%" is tested before the second-conversion check, so a percent sign in the tail is
        // allowed.
        if (i + 1 < format.size() && format.at(i + 1) == '%') {
            literal.append('%');
            i += 2;
            continue;
        }
        if (seen)
            return FormatParts(); // a second conversion
        seen = true;
        ++i;
        // Repeated flags are kept once each, in the order first seen; "%--5d" stores "-".
        while (i < format.size() && flagCharacters.contains(format.at(i))) {
            if (!parts.flags.contains(format.at(i)))
                parts.flags.append(format.at(i));
            ++i;
        }
        // A width must start with 1 to 9, because a leading '0' has already been taken as a flag.
        // "%05d" therefore gives flag "0" and width 5.
        if (i < format.size() && format.at(i) >= '1' && format.at(i) <= '9'
            && !readField(format, i, &parts.width))
            return FormatParts();
        // A '.' with no digits after it, as in "%.f", leaves precision at 0.
        if (i < format.size() && format.at(i) == '.') {
            ++i;
            if (!readField(format, i, &parts.precision))
                return FormatParts();
        }
        if (format.mid(i, 2) == "ll") {
            parts.longLong = parts.hasLength = true;
            i += 2;
        } else if (i < format.size() && format.at(i) == 'l') {
            parts.hasLength = true;
            ++i;
        }
        // A format that ends after '%' or its modifiers, such as "50%" or "%5", has no conversion
        // and is refused.
        if (i >= format.size())
            return FormatParts();
        parts.conversion = format.at(i);
        ++i;
        if (!conversionAccepts(parts))
            return FormatParts();
    }
    // Plain text with no conversion at all is refused as well.
    if (!seen)
        return FormatParts();
    return parts;
}

// 'e', 'g' and the unusable marker 0 all fall through to General.
MathFormatKind kindOf(char conversion)
{
    switch (conversion) {
    case 'b':
        return MathFormatBinary;
    case 'd':
    case 'i':
    case 'u':
        return MathFormatInteger;
    case 'x':
    case 'X':
        return MathFormatHex;
    case 'f':
        return MathFormatFixed;
    default:
        return MathFormatGeneral;
    }
}

// The low 32 bits of n read as a signed number.
qint64 lowSigned32(qint64 n)
{
    // Example: n = 0x1FFFFFFFF has low bits 0xFFFFFFFF, which is above 0x7fffffff, so the result
    // is 0xFFFFFFFF - 2^32 = -1.
    const quint32 low = quint32(quint64(n));
    return low <= 0x7fffffffu ? qint64(low) : qint64(low) - 0x100000000LL;
}

// One checked conversion applied to one value of its type.
template <typename T>
QByteArray printed(const QByteArray &conversion, T value)
{
    // The first call, with a null buffer, only measures the output; a negative size means snprintf
    // failed, and the text is then empty. The second call writes into a buffer one byte larger so
    // the terminator fits, and the returned array leaves it out.
    const int size = std::snprintf(nullptr, 0, conversion.constData(), value);
    if (size < 0)
        return QByteArray();
    std::vector<char> buffer(size_t(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), conversion.constData(), value);
    return QByteArray(buffer.data(), size);
}

// The conversion of the parts, written for snprintf; integers always go as
// 64-bit values.
QByteArray conversionText(const FormatParts &parts)
{
    // The conversion is rebuilt from the checked parts, never copied from the user's text.
    // Example: "%5lx" becomes "%5llx", and "%ld" becomes "%lld".
    QByteArray conversion = "%" + parts.flags;
    if (parts.width >= 0)
        conversion += QByteArray::number(parts.width);
    if (parts.precision >= 0)
        conversion += "." + QByteArray::number(parts.precision);
    // Integer and hex conversions always get "ll" because printed passes them a long long or an
    // unsigned long long. The written length is dropped at this point; only parts.longLong decides
    // whether all 64 bits are shown.
    if (kindOf(parts.conversion) == MathFormatInteger || kindOf(parts.conversion) == MathFormatHex)
        conversion += "ll";
    return conversion + parts.conversion;
}

// base-2 digits of the low 32 bits, justified to the width and grouped by
// four from the right.
QByteArray binaryDigits(const FormatParts &parts, qint64 n)
{
    // The unsigned low 32 bits in base 2, with no leading zeros. Example: 10 with "%08b" gives
    // "1010", then "00001010", then "0000 1010". Padding happens only when the width exceeds the
    // digit count. Because the loop requires position > 0, no space is ever put in front.
    QByteArray digits = QByteArray::number(quint32(quint64(n)), 2);
    if (parts.width > digits.size())
        digits = digits.rightJustified(parts.width, parts.flags.contains('0') ? '0' : ' ');
    for (int position = digits.size() - 4; position > 0; position -= 4)
        digits.insert(position, ' ');
    return digits;
}

// Floating kinds go to snprintf as doubles. Integer kinds are first made whole, after infinities
// and NaN have been given their own text.
QString textOf(const FormatParts &parts, double value)
{
    const MathFormatKind kind = kindOf(parts.conversion);
    QByteArray number;
    if (kind == MathFormatFixed || kind == MathFormatGeneral) {
        number = printed(conversionText(parts), value);
    } else if (!std::isfinite(value)) {
        // No integer stands for these; show them as a double format would.
        number = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    } else if (kind == MathFormatBinary) {
        number = binaryDigits(parts, wholeNumber(value));
    } else {
        const qint64 n = wholeNumber(value);
        // Signed conversions without "ll" read the low 32 bits as signed, so a whole value of
        // 4294967301 shows as 5 under "%d". Unsigned and hex conversions without "ll" take the low
        // 32 bits as unsigned.
        const bool isSigned = parts.conversion == 'd' || parts.conversion == 'i';
        if (isSigned)
            number = printed(conversionText(parts), static_cast<long long>(parts.longLong ? n : lowSigned32(n)));
        else
            number = printed(conversionText(parts), static_cast<unsigned long long>(
                                                         parts.longLong ? quint64(n) : quint64(quint32(quint64(n)))));
    }
    // Head and tail are the format's own bytes, read back as Latin-1. This matches setFormat's
    // input, which the editor builds with toLatin1.
    return QString::fromLatin1(parts.head + number + parts.tail);
}

// 12.500000 shows as 12.5, 3.000 as 3.
QString withoutTrailingZeros(QString text)
{
    // Text without a '.' is returned unchanged, so "100" keeps its zeros. Trimming works on the
    // end of the whole text, so it reaches the number only when no literal tail follows it.
    if (!text.contains(QLatin1Char('.')))
        return text;
    static const QRegularExpression zeros(QStringLiteral("0+$"));
    static const QRegularExpression point(QStringLiteral("\\.$"));
    // Zeros are removed first, then a point left dangling: "3.000" becomes "3." and then "3".
    return text.remove(zeros).remove(point);
}

// Shared by all labels in the process. fetchAndAddOrdered returns the old value, so the first
// unnamed label is MATH_0, and concurrent constructors still get distinct numbers.
QAtomicInt unnamedLabels(0);

} // namespace

MathLabel::MathLabel(const QString &name, QWidget *parent)
    : QLabel(parent)
    , ValueElement(this)
{
    setObjectName(name.isEmpty() ? QStringLiteral("MATH_%1").arg(unnamedLabels.fetchAndAddOrdered(1)) : name);
}

char MathLabel::formatConversion(const QByteArray &format)
{
    // Returns 0 for any format parseFormat refuses.
    return parseFormat(format).conversion;
}

void MathLabel::setFormat(const QByteArray &format, const QByteArray &fallback)
{
    m_format = format;
    // An unusable format is logged with a link to the label. It is then replaced by fallback if
    // that parses, or else by defaultFormat.
    if (!parseFormat(format).conversion) {
        ::logMessage(QStringLiteral("<font color=\"red\"> <b>XML Error: </b></font><b>Unknown format in "
                                    "<a href=\"%1\">%2</a><br>")
                         .arg(linkTarget(objectName()), objectName()));
        m_format = parseFormat(fallback).conversion ? fallback : defaultFormat();
    }
    // The kind comes from the format actually kept, which is not always the one passed in.
    m_kind = kindOf(parseFormat(m_format).conversion);
    if (m_kind == MathFormatHex)
        setElementProperty("prefix", QStringLiteral("0x"));
}

// A label that never got a format keeps the General kind, matching the "%g" used here.
QString MathLabel::numberText(bool binaryAsDecimal) const
{
    // A label that never got a format shows the double in general notation.
    const FormatParts parts = parseFormat(m_format.isEmpty() ? QByteArrayLiteral("%g") : m_format);
    if (m_kind == MathFormatBinary) {
        // binaryAsDecimal is what value() passes. A NaN or infinite value falls through to textOf,
        // which shows "nan", "inf" or "-inf".
        if (binaryAsDecimal && std::isfinite(m_value))
            return QString::number(wholeNumber(m_value));
        return textOf(parts, m_value);
    }
    // Every other kind is trimmed. Example: "%4.2f" with 12.5 prints "12.50", which shows as
    // "12.5".
    return withoutTrailingZeros(textOf(parts, m_value));
}

void MathLabel::setValue(double value)
{
    m_value = value;
    // An unusable formula still stores the value. The label then shows an empty text, runs no
    // actions and announces nothing.
    if (m_formulaUnusable) {
        showNoValue();
        return;
    }
    // Uses the string overload, which adds the prefix and suffix and refreshes the tool tip.
    setValue(numberText(false), KeywordValue);
    // False means an action removed the label, so nothing after this point may touch it.
    if (!runActions())
        return;
    if (!objectName().isEmpty())
        updateMathLabels();
}

void MathLabel::showNoValue()
{
    setText(QString());
}

bool MathLabel::runActions()
{
    // The guard ties the action run to this element and its host; ValueElement::runActions reports
    // through it whether the label still exists.
    ElementGuard guard(this, host());
    ActionRules rules;
    // Only sendUSB and setDef actions on the "changed" event are run here.
    rules.kinds = QStringList{QStringLiteral("sendUSB"), QStringLiteral("setDef")};
    rules.signalEvent = QStringLiteral("changed");
    return ValueElement::runActions(guard, rules);
}

// ---------------------------------------------------------------------------
// ActiveElement

void MathLabel::setValue(const QString &text, ElementKeyword keyword)
{
    // Every keyword shows its text the same way.
    Q_UNUSED(keyword)
    setText(QStringLiteral("%1%2%3").arg(elementProperty("prefix").toString(), text,
                                         elementProperty("suffix").toString()));
    updateToolTip();
}

void MathLabel::loadValue(const QString &text)
{
    Q_UNUSED(text)
}

QString MathLabel::value(ElementKeyword keyword, int flag)
{
    switch (keyword) {
    case KeywordValue:
        // With flag set, the result is the shortest decimal form that reads back to the same
        // double, for example 0.1 gives "0.1". Without flag, it is the display form, with a space
        // before the unit and Binary given in decimal.
        if (flag)
            return QString::number(m_value, 'g', QLocale::FloatingPointShortest);
        return QStringLiteral("%1%2 %3").arg(elementProperty("prefix").toString(), numberText(true),
                                             elementProperty("suffix").toString());
    case KeywordDefineValue:
        // On a bit field, fieldBits supplies the value when it lies between 0 and 2^64 - 1.
        // Otherwise the whole number is used, and the result is read as signed.
        if (lsb() != -1) {
            quint64 bits = 0;
            if (fieldBits(&bits))
                return QString::number(defineValueOf(bits, lsb()));
            return QString::number(qint64(defineValueOf(quint64(wholeNumber(m_value)), lsb())));
        }
        // Fixed and General labels give the trimmed number as displayed, without prefix or unit.
        // Integer, Hex and Binary labels give the whole number in decimal.
        if (m_kind == MathFormatFixed || m_kind == MathFormatGeneral)
            return numberText(true);
        return QString::number(wholeNumber(m_value));
    case KeywordTypeInfo:
        return QStringLiteral("MathLabel");
    default:
        return unsupportedKeyword(keyword);
    }
}

QString MathLabel::writtenValueProblem() const
{
    if (m_formulaUnusable)
        return QStringLiteral("its formula does not parse, it has no value");
    if (!std::isfinite(m_value))
        return QStringLiteral("its formula gives %1")
            .arg(std::isnan(m_value) ? QStringLiteral("no number (NaN)")
                                     : m_value > 0 ? QStringLiteral("infinity") : QStringLiteral("minus infinity"));
    // An integer format writes a 64-bit number: a result beyond one would
    // be written clamped. (A fixed or general format writes the text it
    // shows, which the header writer checks as a literal.)
    const bool integerFormat = m_kind != MathFormatFixed && m_kind != MathFormatGeneral;
    // Bit-field labels skip this check because they write through fieldBits. -2^63 itself passes
    // and 2^63 does not, which is the qint64 range.
    if (integerFormat && lsb() == -1 && (m_value >= 0x1p63 || m_value < -0x1p63))
        return QStringLiteral("its formula gives %1, beyond what a 64-bit number holds")
            .arg(QString::number(m_value, 'g', QLocale::FloatingPointShortest));
    return QString();
}

bool MathLabel::fieldBits(quint64 *value)
{
    // Accepts any finite value above -1 and below 2^64. The cast truncates toward zero, so -0.5
    // gives 0 and 3.9 gives 3.
    if (lsb() == -1 || !std::isfinite(m_value) || m_value <= -1.0 || m_value >= 0x1p64)
        return false;
    *value = quint64(m_value);
    return true;
}

QString MathLabel::storedValueText()
{
    // A formula label keeps no stored value text.
    return QString();
}

void MathLabel::initialize() {}

void MathLabel::resetToDefault()
{
    // An empty default leaves the value as it is. Text that is not a number converts to 0, and
    // defaultProblem reports it.
    const QString text = elementProperty("my_default").toString();
    if (!text.isEmpty())
        setValue(text.toDouble());
}

QString MathLabel::defaultProblem()
{
    const QString text = elementProperty("my_default").toString();
    bool ok = false;
    if (text.isEmpty() || (text.toDouble(&ok), ok))
        return QString();
    return QStringLiteral("Default value \"%1\" is not a number").arg(text);
}

void MathLabel::enable(bool on)
{
    enableUnlessLocked(this, on);
}

bool MathLabel::acceptsBitRange(int msb, int lsb)
{
    // An end of -1 means no bit field; "max" is set to -1, which switches the range check off.
    if (msb == -1 || lsb == -1) {
        setElementProperty("max", -1);
        return true;
    }
    const int width = msb - lsb + 1;
    // A width of 64 or more would overflow the shift, so it gets all ones. A reversed range gives
    // 0. Example: msb 7, lsb 0 gives width 8 and max 255.
    const quint64 max = width >= 64 ? ~quint64(0) : width <= 0 ? 0 : (quint64(1) << width) - 1;
    setElementProperty("max", max);
    return true;
}

void MathLabel::updateToolTip()
{
    markModified();
    ValueElement::updateToolTip();
}

// The Label, Format and Unit rows are applied to the label and recorded as the attributes label,
// format and unit; Unit is kept in the "suffix" property. Any other row returns false and is not
// applied.
bool editMathLabelRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *math = qobject_cast<MathLabel *>(element);
    if (!math)
        return false;
    if (row == QLatin1String("Label")) {
        math->setText(value);
        writes->append({QStringLiteral("label"), value});
        return true;
    }
    if (row == QLatin1String("Format")) {
        // setFormat may report and replace an unusable format, but the attribute records the value
        // as typed.
        math->setFormat(value.toLatin1());
        writes->append({QStringLiteral("format"), value});
        return true;
    }
    if (row == QLatin1String("Unit")) {
        setElementPropertyOf(math, "suffix", value);
        writes->append({QStringLiteral("unit"), value});
        return true;
    }
    return false;
}

void listMathLabelRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<MathLabel *>(element);
    if (!e)
        return;
    // Rows are "Name!value"; the Expression row is listed here but is not edited by
    // editMathLabelRow.
    rows->append(QStringLiteral("Label!") + e->text());
    rows->append(QStringLiteral("Format!") + QString::fromLatin1(e->format()));
    rows->append(QStringLiteral("Expression!") + e->elementProperty("expression").toString());
    rows->append(QStringLiteral("Unit!") + e->elementProperty("suffix").toString());
}

bool formulaResultOf(ActiveElement *element, ElementHost *host, double *result)
{
    auto *label = qobject_cast<MathLabel *>(objectOf(element));
    if (!label)
        return false;
    bool ok = false;
    // Evaluates now without showing the result. A failed evaluation yields 0 and still returns
    // true, because the element is a formula label.
    const double value = host->evaluatePostfix(label->postfixTokens(), label->literals(), label->variables(), &ok);
    *result = ok ? value : 0.0;
    return true;
}

void showFormulaResult(ActiveElement *element, double result)
{
    if (auto *label = qobject_cast<MathLabel *>(objectOf(element)))
        label->setValue(result);
}

FormulaElement *setLabelFormula(QWidget *element, const QString &formula)
{
    auto *math = qobject_cast<MathLabel *>(element);
    if (!math)
        return nullptr;
    // Inner whitespace is removed before tokenizing: "a + b" becomes "a+b".
    QString written = formula.simplified();
    written.remove(QLatin1Char(' '));
    QStringList tokens;
    QStringList numbers;
    QStringList names;
    tokenizeExpression(written, &tokens, &numbers, &names, nullptr);
    // A formula that does not parse gives the label no value; a new one may.
    math->setFormulaUnusable(!formulaTextError(formula).isEmpty()
                             || !formulaSyntaxError(tokens, numbers, names).isEmpty());
    math->setPostfixTokens(infixToPostfix(tokens, numbers, names));
    math->setLiterals(numbers);
    math->setVariables(names);
    // "expression" keeps the formula as written, spaces included.
    math->setElementProperty("expression", formula);
    return math;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind mathLabelKind()
{
    ElementKind kind;
    kind.className = "MathLabel";
    kind.factorySlot = 23;
    kind.xmlNames = QStringList{"math"};
    kind.events = QStringList{"changed_sendUSB", "changed_recData", "changed_setDef"};
    kind.countsAsDefine = false;
    kind.styledColours = kind.styledTextColour = true;
    kind.liveAttribute = "formula";
    kind.liveProperty = "expression";
    kind.hiddenForm = true;
    kind.actionEventNames = QStringList{"changed"};
    kind.actionTypeName = "Math";
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createMathLabel(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind mathLabelEditorKind()
{
    ElementEditorKind kind;
    kind.className = "MathLabel";
    kind.icon = "MathLabel";
    kind.formulaToolTip = true;
    kind.actionEvents = QStringList{"changed"};
    kind.editRow = &editMathLabelRow;
    kind.listRows = &listMathLabelRows;
    kind.entry = editorEntry("MathLabel", 14, 20, "MathLabelDefine", "MathLabel");
    return kind;
}

// Both registrations run at static initialization. Because of &&, the editor kind is registered
// only if the kind itself was.
[[maybe_unused]] const bool mathLabelRegistered =
    registerElementKind(mathLabelKind()) && registerElementEditorKind(mathLabelEditorKind());

} // namespace
