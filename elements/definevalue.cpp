#include "definevalue.h"

#include "numberliteral.h"

#include <cmath>
#include <limits>

bool readDefineInteger(const QString &value, qint64 *number)
{
    // One reading of the literal: its notation and its value, 0 when the
    // value does not fit a signed 64-bit number (then the literal must be
    // a zero for the 0 to stand).
    int notation = EmptyText;
    const qint64 read = integerLiteralValue(value, &notation);
    if (notation != DecimalLiteral && notation != HexLiteral && notation != BinaryLiteral)
        return false;
    if (read == 0 && !isZeroLiteral(value))
        return false;
    *number = read;
    return true;
}

bool readDefineReal(const QString &value, double *number)
{
    qint64 integer = 0;
    if (readDefineInteger(value, &integer)) {
        *number = double(integer);
        return true;
    }
    const int notation = numberLiteralFormat(value);
    if (notation != FractionLiteral && notation != OtherText)
        return false;
    // A fraction is read whole, not through the parser's six digits.
    QString text = value.trimmed();
    if (notation == FractionLiteral)
        text.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char('u'));
    bool ok = false;
    *number = text.toDouble(&ok);
    return ok && std::isfinite(*number);
}

qint64 fieldLargestValue(int width)
{
    if (width < 1)
        return 0;
    return width < 63 ? (qint64(1) << width) - 1 : std::numeric_limits<qint64>::max();
}

bool readUserInteger(const QString &text, qint64 *number)
{
    bool ok = false;
    // Base 10 only: "0x10" is no number here.
    *number = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

bool readUserReal(const QString &text, double *number)
{
    bool ok = false;
    *number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*number);
}

bool readIntegerByRule(const QString &text, ApplyRule rule, qint64 *number)
{
    return rule == ApplyRule::Define ? readDefineInteger(text, number) : readUserInteger(text, number);
}

bool readRealByRule(const QString &text, ApplyRule rule, double *number)
{
    return rule == ApplyRule::Define ? readDefineReal(text, number) : readUserReal(text, number);
}
