#include "numberliteral.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Trimmed, without any "(", ")" or "u": the form the notations are told
// apart by ("(0x20u)" -> "0x20", "(12u)" -> "12").
QString cleanedLiteral(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Most literals have nothing to remove: they are shared, not copied.
    const auto removed = [](QChar c) { return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('u'); };
    if (std::none_of(trimmed.cbegin(), trimmed.cend(), removed))
        return trimmed;
    QString cleaned;
    cleaned.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('u'))
            cleaned.append(c);
    }
    return cleaned;
}

// The literal checks below are written out by hand: they run for every
// number of a panel, where a regular expression match costs more than the
// rest of the element's attribute. Like an anchored pattern ending in "$",
// each accepts one line feed after the literal.

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The length of text without one line feed at its end.
int lengthBeforeFinalNewline(const QString &text)
{
    return text.endsWith(QLatin1Char('\n')) ? text.size() - 1 : text.size();
}

// The end of a run of characters that pass isPart, from index i on.
template <typename Predicate>
int runEnd(const QString &text, int i, int end, Predicate isPart)
{
    while (i < end && isPart(text.at(i)))
        ++i;
    return i;
}

bool isFractionLiteral(const QString &text)
{
    // \d+\.\d+
    const int end = lengthBeforeFinalNewline(text);
    const int integral = runEnd(text, 0, end, isAsciiDigit);
    if (integral == 0 || integral >= end || text.at(integral) != QLatin1Char('.'))
        return false;
    const int fraction = runEnd(text, integral + 1, end, isAsciiDigit);
    return fraction > integral + 1 && fraction == end;
}

bool isBinaryLiteral(const QString &text)
{
    // 0b[0-1]+
    const int end = lengthBeforeFinalNewline(text);
    if (!text.startsWith(QLatin1String("0b")))
        return false;
    const int digits = runEnd(text, 2, end, [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('1'); });
    return digits > 2 && digits == end;
}

bool isAnyText(const QString &text)
{
    // .+ : at least one character and no line feed but a final one.
    const int end = lengthBeforeFinalNewline(text);
    const int lineFeed = text.indexOf(QLatin1Char('\n'));
    return end > 0 && (lineFeed < 0 || lineFeed >= end);
}

QString withoutBinaryPrefix(const QString &text)
{
    return text.startsWith(QLatin1String("0b")) ? text.mid(2) : text;
}

// A fraction in "%g" style with 6 significant digits; "0" when the text does
// not convert (beyond the range of a double included).
QString fractionText(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return QString::number(ok ? value : 0.0, 'g', 6);
}

QString signed32Text(const QString &text, int base)
{
    bool ok = false;
    const int value = text.toInt(&ok, base);
    return QString::number(ok ? value : 0);
}

// Hexadecimal and binary literals name bit patterns: all 32 bits count, so
// bit 31 set gives a large positive number, never 0 or a negative one.
QString unsigned32Text(const QString &text, int base)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, base);
    return QString::number(ok ? value : 0u);
}

} // namespace

bool isDecimalLiteral(const QString &text)
{
    // -?\d+
    const int end = lengthBeforeFinalNewline(text);
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int digits = runEnd(text, start, end, isAsciiDigit);
    return digits > start && digits == end;
}

bool isHexLiteral(const QString &text)
{
    // \(?0x[0-9a-fA-F]+u?\)?
    const int end = lengthBeforeFinalNewline(text);
    int i = text.startsWith(QLatin1Char('(')) ? 1 : 0;
    if (text.midRef(i, 2) != QLatin1String("0x"))
        return false;
    i += 2;
    const int digits = runEnd(text, i, end, isAsciiHexDigit);
    if (digits == i)
        return false;
    i = digits;
    if (i < end && text.at(i) == QLatin1Char('u'))
        ++i;
    if (i < end && text.at(i) == QLatin1Char(')'))
        ++i;
    return i == end;
}

// numberLiteralFormat on text whose cleaned form the caller has already.
static int formatOfCleaned(const QString &text, const QString &cleaned)
{
    if (isDecimalLiteral(cleaned))
        return DecimalLiteral;
    if (isHexLiteral(cleaned))
        return HexLiteral;
    if (isFractionLiteral(cleaned))
        return FractionLiteral;
    if (isBinaryLiteral(cleaned))
        return BinaryLiteral;
    if (isAnyText(text))
        return OtherText;
    return EmptyText;
}

int numberLiteralFormat(const QString &text)
{
    return formatOfCleaned(text, cleanedLiteral(text));
}

// An unsigned conversion as parseNumberLiteral's decimal text read back as
// a signed 64-bit number: 0 when it failed or does not fit.
static qint64 asSigned64(qulonglong value, bool ok)
{
    return ok && value <= qulonglong(std::numeric_limits<qint64>::max()) ? qint64(value) : 0;
}

bool shortDigitsValue(QStringView digits, int base, qulonglong *value)
{
    const qsizetype count = digits.size();
    if (count < 1 || count > (base == 16 ? 15 : 18))
        return false;
    qulonglong number = 0;
    for (const QChar character : digits) {
        const ushort c = character.unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        number = number * qulonglong(base) + qulonglong(digit);
    }
    *value = number;
    return true;
}

qint64 integerLiteralValue(const QString &text, int *code)
{
    const QString cleaned = cleanedLiteral(text);
    *code = formatOfCleaned(text, cleaned);
    bool ok = false;
    qulonglong digits = 0;
    switch (*code) {
    case DecimalLiteral:
        if (shortDigitsValue(QStringView(cleaned).mid(cleaned.startsWith(QLatin1Char('-')) ? 1 : 0), 10, &digits))
            return cleaned.startsWith(QLatin1Char('-')) ? -qint64(digits) : qint64(digits);
        if (cleaned.startsWith(QLatin1Char('-'))) {
            const qlonglong value = cleaned.toLongLong(&ok, 10);
            return ok ? value : 0;
        } else {
            const qulonglong value = cleaned.toULongLong(&ok, 10);
            return asSigned64(value, ok);
        }
    case HexLiteral: {
        if (shortDigitsValue(QStringView(cleaned).mid(2), 16, &digits))
            return qint64(digits);
        const qulonglong value = cleaned.toULongLong(&ok, 16);
        return asSigned64(value, ok);
    }
    case BinaryLiteral: {
        const qulonglong value = cleaned.midRef(2).toULongLong(&ok, 2);
        return asSigned64(value, ok);
    }
    default:
        return 0;
    }
}

QString parseNumberLiteral(const QString &text)
{
    const int code = numberLiteralFormat(text);
    // Fractions and binary literals are converted from the cleaned text like
    // the integers, so "(2.5)" and " 0b11" keep their values.
    const QString cleaned = cleanedLiteral(text);
    bool ok = false;
    switch (code) {
    case DecimalLiteral:
        if (cleaned.startsWith(QLatin1Char('-'))) {
            const qlonglong value = cleaned.toLongLong(&ok, 10);
            return QString::number(ok ? value : 0);
        } else {
            const qulonglong value = cleaned.toULongLong(&ok, 10);
            return QString::number(ok ? value : 0);
        }
    case HexLiteral: {
        const qulonglong value = cleaned.toULongLong(&ok, 16);
        return QString::number(ok ? value : 0);
    }
    case FractionLiteral:
        return fractionText(cleaned);
    case BinaryLiteral: {
        const qulonglong value = cleaned.mid(2).toULongLong(&ok, 2);
        return QString::number(ok ? value : 0);
    }
    case OtherText:
        return text;
    default:
        return QString();
    }
}

QString convertLiteralByFormat(int code, const QString &text)
{
    // Cleaned as numberLiteralFormat saw it, so "(0x10u)" gives "16" here too.
    const QString cleaned = cleanedLiteral(text);
    switch (code) {
    case DecimalLiteral:
        return signed32Text(cleaned, 10);
    case HexLiteral:
        return unsigned32Text(cleaned, 16);
    case FractionLiteral:
        return fractionText(cleaned);
    case BinaryLiteral:
        return unsigned32Text(withoutBinaryPrefix(cleaned), 2);
    case OtherText:
        return text;
    default:
        return QString();
    }
}

QString formatNumberLiteral(const QString &text, quint32 *value, int code, bool prefix)
{
    bool ok = false;
    quint32 number = parseNumberLiteral(text).toUInt(&ok, 10);
    if (!ok)
        number = 0;
    if (value)
        *value = number;

    switch (code) {
    case DecimalLiteral:
    case FractionLiteral:
        return QString::number(number);
    case HexLiteral:
        return (prefix ? QStringLiteral("0x") : QString()) + QString::number(number, 16);
    case BinaryLiteral:
        return (prefix ? QStringLiteral("0b") : QString()) + QString::number(number, 2);
    case OtherText:
        return text;
    default:
        return QString();
    }
}

bool isZeroLiteral(const QString &text)
{
    // The characters that count, "(", ")" and "u" left out, gathered without
    // a copy on the heap: every range bound of 0 of a panel comes here.
    const QString trimmed = text.trimmed();
    QVarLengthArray<QChar, 64> digits;
    for (const QChar c : trimmed) {
        if (c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('u'))
            digits.append(c);
    }
    int start = !digits.isEmpty() && digits.at(0) == QLatin1Char('-') ? 1 : 0;
    if (digits.size() - start >= 2 && digits.at(start) == QLatin1Char('0')
        && (digits.at(start + 1) == QLatin1Char('x') || digits.at(start + 1) == QLatin1Char('b')))
        start += 2;
    return std::all_of(digits.cbegin() + start, digits.cend(),
                       [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
}

qint64 wholeNumber(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

bool startsWithMinusSign(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return c == QLatin1Char('-');
    }
    return false;
}
