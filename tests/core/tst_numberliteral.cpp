/*
 * Qt Test suite for the number-literal helpers. It checks how text is sorted into notation codes,
 * and how literals become decimal text or unsigned 32-bit values written in a chosen notation. It
 * also checks that a true zero is told apart from a value that overflowed to "0". Most checks are
 * table-driven: each slot ending in _data declares columns and rows, and QtTest runs the slot of
 * the same name once per row, reading them with QFETCH. Two tests instead compare results over
 * edge strings plus 20000 random strings from a fixed seed, so a failure can be reproduced. The
 * classifier, raw pattern checks, parser and formatter are checked against one another, so
 * changing one shows up in several tests.
 */
#include "numberliteral.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

// QtTest runs each private slot as a test, and moc handles Q_OBJECT through the .moc file included
// at the end, which is how the slots are found by name.
class TestNumberLiteral : public QObject
{
    Q_OBJECT

private slots:
    void classifiesNotation_data();
    void classifiesNotation();
    void matchesHexAndDecimalPatternsOnRawText_data();
    void matchesHexAndDecimalPatternsOnRawText();
    void agreesWithAnchoredPatterns();
    void integerValueAgreesWithParsedText();
    void parsesToDecimalText_data();
    void parsesToDecimalText();
    void convertsByKnownNotation_data();
    void convertsByKnownNotation();
    void formatsAsUnsigned32_data();
    void formatsAsUnsigned32();
    void formatThenParseRoundTrips();
    void formatAcceptsNullValuePointer();
    void zeroIsToldFromAnOverflow_data();
    void zeroIsToldFromAnOverflow();
};

void TestNumberLiteral::classifiesNotation_data()
{
    // QFETCH must use the same type as the column, so codes are stored as int and every row casts
    // its enum value with int(...).
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    // decimal
    QTest::newRow("plain") << "42" << int(DecimalLiteral);
    QTest::newRow("negative") << "-7" << int(DecimalLiteral);
    QTest::newRow("surrounding blanks") << "  42  " << int(DecimalLiteral);
    // Before matching, the text is trimmed and every "(", ")" and "u" is dropped wherever it
    // stands, so "(42u)" and "u12" both become "42".
    QTest::newRow("parentheses and u") << "(42u)" << int(DecimalLiteral);
    QTest::newRow("u anywhere is removed") << "u12" << int(DecimalLiteral);
    QTest::newRow("leading zeros") << "007" << int(DecimalLiteral);
    // Only a minus may come before decimal digits, so a plus sign leaves the text as other text.
    QTest::newRow("plus sign is no decimal") << "+5" << int(OtherText);

    // 0x
    QTest::newRow("hex upper digits") << "0x1F" << int(HexLiteral);
    QTest::newRow("hex lower digits") << "0x1f" << int(HexLiteral);
    QTest::newRow("hex in parentheses with u") << "(0x20u)" << int(HexLiteral);
    // Hex is judged by form alone, so seventeen digits do not fit 64 bits but still count as hex.
    QTest::newRow("hex beyond 64 bits still hex") << "0x1FFFFFFFFFFFFFFFF" << int(HexLiteral);
    // The prefix must be a lower-case x and must begin the cleaned text, so an upper-case X or a
    // leading sign makes it other text.
    QTest::newRow("capital X prefix") << "0X1F" << int(OtherText);
    QTest::newRow("sign before prefix") << "-0x10" << int(OtherText);
    QTest::newRow("prefix without digits") << "0x" << int(OtherText);
    QTest::newRow("non-hex digit") << "0x1G" << int(OtherText);

    // floats
    QTest::newRow("fraction") << "2.5" << int(FractionLiteral);
    QTest::newRow("fraction in parentheses") << "(2.5)" << int(FractionLiteral);
    // A fraction needs digits on both sides of a single dot and takes no sign or exponent.
    QTest::newRow("signed fraction") << "-1.5" << int(OtherText);
    QTest::newRow("no integer digits") << ".5" << int(OtherText);
    QTest::newRow("no fraction digits") << "1." << int(OtherText);
    QTest::newRow("exponent") << "1e3" << int(OtherText);

    // 0b
    QTest::newRow("binary") << "0b1010" << int(BinaryLiteral);
    // Leading blanks are trimmed before the binary check, as for decimals.
    QTest::newRow("binary with blank") << " 0b11" << int(BinaryLiteral);
    QTest::newRow("binary digit 2") << "0b102" << int(OtherText);
    QTest::newRow("capital B prefix") << "0B1" << int(OtherText);

    // other text and empty
    QTest::newRow("define name") << "MODE" << int(OtherText);
    QTest::newRow("quoted text") << "\"abc\"" << int(OtherText);
    QTest::newRow("formula") << "a+1" << int(OtherText);
    // Blanks-only text and "(u)" clean down to nothing, yet they count as other text rather than
    // empty, because the empty check runs on the raw text.
    QTest::newRow("blanks only") << "   " << int(OtherText);
    QTest::newRow("only u and parentheses") << "(u)" << int(OtherText);
    QTest::newRow("empty") << "" << int(EmptyText);
    // A line feed in first place counts as empty, because the "^.+$" test needs a character that
    // "." accepts right at the start, and "." does not accept a line feed.
    QTest::newRow("begins with a line break") << "\nabc" << int(EmptyText);
}

void TestNumberLiteral::classifiesNotation()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(numberLiteralFormat(text), code);
}

void TestNumberLiteral::matchesHexAndDecimalPatternsOnRawText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<bool>("decimal");

    // Unlike numberLiteralFormat, these checks see the raw text, with no trimming and no removal
    // of "(", ")" or "u".
    QTest::newRow("hex") << "0x1F" << true << false;
    QTest::newRow("hex with parentheses and u") << "(0x1Fu)" << true << false;
    // The opening parenthesis, the "u" and the closing parenthesis are each optional on their own,
    // so an unbalanced "(0x1F" still matches.
    QTest::newRow("hex with opening parenthesis only") << "(0x1F" << true << false;
    QTest::newRow("hex with a blank") << " 0x1F" << false << false;
    QTest::newRow("hex capital X") << "0X1F" << false << false;
    QTest::newRow("hex without digits") << "0x" << false << false;
    QTest::newRow("decimal") << "12" << false << true;
    QTest::newRow("negative decimal") << "-12" << false << true;
    // The trailing u that classification strips is not accepted here, nor is a leading blank.
    QTest::newRow("decimal with u") << "12u" << false << false;
    QTest::newRow("decimal with a blank") << " 12" << false << false;
    QTest::newRow("lone minus") << "-" << false << false;
    // Arabic-Indic digits do not count, because \d in a QRegularExpression matches only ASCII
    // digits unless Unicode properties are switched on.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0661\u0662") << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestNumberLiteral::matchesHexAndDecimalPatternsOnRawText()
{
    QFETCH(QString, text);
    QFETCH(bool, hex);
    QFETCH(bool, decimal);
    QCOMPARE(isHexLiteral(text), hex);
    QCOMPARE(isDecimalLiteral(text), decimal);
}

// The notations are told apart by hand; these anchored patterns are their
// definition, final line feed included.
static int referenceFormat(const QString &text)
{
    // Without the multiline option, "$" also matches just before one final line feed, so "12\n"
    // matches and "12\n\n" does not; the hand-written checks must accept exactly the same.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+$"));
    static const QRegularExpression hex(QStringLiteral("^\\(?0x[0-9a-fA-F]+u?\\)?$"));
    static const QRegularExpression fraction(QStringLiteral("^\\d+\\.\\d+$"));
    static const QRegularExpression binary(QStringLiteral("^0b[0-1]+$"));
    // This pattern runs on the raw text, not the cleaned one, so it separates other text from
    // empty text even when cleaning leaves nothing.
    static const QRegularExpression any(QStringLiteral("^.+$"));
    QString cleaned;
    // The text is trimmed first, then each "(", ")" and "u" is removed wherever it stands. For
    // example, " (0x1Fu) " becomes "0x1F", while "0xu" becomes "0x", which matches no notation.
    for (const QChar c : text.trimmed()) {
        if (c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('u'))
            cleaned.append(c);
    }
    // The first pattern that matches decides the code.
    if (decimal.match(cleaned).hasMatch())
        return DecimalLiteral;
    if (hex.match(cleaned).hasMatch())
        return HexLiteral;
    if (fraction.match(cleaned).hasMatch())
        return FractionLiteral;
    if (binary.match(cleaned).hasMatch())
        return BinaryLiteral;
    return any.match(text).hasMatch() ? OtherText : EmptyText;
}

void TestNumberLiteral::agreesWithAnchoredPatterns()
{
    // These strings are ones random generation rarely produces: final and doubled line feeds,
    // carriage returns, the U+2028 line separator, unbalanced or doubled parentheses, repeated u
    // and bare prefixes.
    const QStringList edges{QStringLiteral("12\n"), QStringLiteral("12\n\n"), QStringLiteral("\n"),
                            QStringLiteral("0x1F\n"), QStringLiteral("(0x1Fu)\n"), QStringLiteral("0x1F\r"),
                            QStringLiteral("1.5\n"), QStringLiteral("0b10\n"), QStringLiteral("a\nb"),
                            QStringLiteral("a\rb"), QString(QChar(0x2028)), QStringLiteral("x\n"),
                            QStringLiteral("0xu"), QStringLiteral("0x1uu"), QStringLiteral("((0x1))"),
                            QStringLiteral("0x1)"), QStringLiteral("-"), QStringLiteral("--1"),
                            QStringLiteral("1.2.3"), QStringLiteral("0b"), QStringLiteral("0b2")};
    // The alphabet holds characters from every notation plus blanks, line breaks and a non-ASCII
    // digit, so random strings mix near-valid literals with confusing ones.
    const QString alphabet = QStringLiteral("0123456789abfABFxbu().- \n\r") + QChar(0x0661) + QChar(0x2028);
    QStringList texts = edges;
    // A fixed seed gives the same 20000 strings on every run, so a failing string can be
    // reproduced.
    QRandomGenerator random(36);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // bounded(8) gives lengths 0 to 7, so empty strings are among the inputs.
        const int length = random.bounded(8);
        for (int c = 0; c < length; ++c)
            text += alphabet.at(random.bounded(alphabet.size()));
        texts << text;
    }
    // qAsConst keeps the range loop from detaching the shared QStringList.
    for (const QString &text : qAsConst(texts)) {
        QCOMPARE(numberLiteralFormat(text), referenceFormat(text));
        // The raw-text checks are compared with the same two patterns applied to the unmodified
        // text, without trimming or cleaning.
        static const QRegularExpression decimal(QStringLiteral("^-?\\d+$"));
        static const QRegularExpression hex(QStringLiteral("^\\(?0x[0-9a-fA-F]+u?\\)?$"));
        QCOMPARE(isDecimalLiteral(text), decimal.match(text).hasMatch());
        QCOMPARE(isHexLiteral(text), hex.match(text).hasMatch());
    }
}

// The integer value without the decimal text is what the decimal text reads
// back as, for every notation and beyond the 64-bit ranges.
void TestNumberLiteral::integerValueAgreesWithParsedText()
{
    // These are boundary values around the signed and unsigned 64-bit limits in decimal, hex and
    // binary, plus padded zeros, a negative zero, trailing line feeds and texts that clean down to
    // nothing.
    QStringList texts{QStringLiteral("9223372036854775807"), QStringLiteral("9223372036854775808"),
                      QStringLiteral("-9223372036854775808"), QStringLiteral("-9223372036854775809"),
                      QStringLiteral("18446744073709551616"), QStringLiteral("0x7FFFFFFFFFFFFFFF"),
                      QStringLiteral("0x8000000000000000"), QStringLiteral("(0xFFFFFFFFFFFFFFFFu)"),
                      QStringLiteral("0b") + QString(64, QLatin1Char('1')), QStringLiteral(" (12u) "),
                      QStringLiteral("1.5"), QStringLiteral(""), QStringLiteral("u"), QStringLiteral("()"),
                      QStringLiteral("999999999999999999"), QStringLiteral("-999999999999999999"),
                      QStringLiteral("0xFFFFFFFFFFFFFFF"), QStringLiteral("0xfffffffffffffff"),
                      QStringLiteral("000000000000000000007"), QStringLiteral("0x0000000000000000001"),
                      QStringLiteral("-0"), QStringLiteral("12\n"), QStringLiteral("0x1f\n")};
    const QString alphabet = QStringLiteral("0123456789abfABFxbu().- \n") + QChar(0x0661);
    QRandomGenerator random(3601);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Every fourth string may be up to 23 characters long, which allows digit runs that
        // overflow 64 bits.
        const int length = random.bounded(i % 4 == 0 ? 24 : 8);
        for (int c = 0; c < length; ++c)
            text += alphabet.at(random.bounded(alphabet.size()));
        texts << text;
    }
    for (const QString &text : qAsConst(texts)) {
        // Starting at -1 means a code left unwritten cannot pass by matching a valid one.
        int code = -1;
        const qint64 value = integerLiteralValue(text, &code);
        QCOMPARE(code, numberLiteralFormat(text));
        const bool integer = code == DecimalLiteral || code == HexLiteral || code == BinaryLiteral;
        // toLongLong gives 0 when the decimal text does not fit qint64, so values above that range
        // expect 0. For example, "0x8000000000000000" parses to "9223372036854775808", which reads
        // back as 0. Fractions and other text also expect 0.
        QCOMPARE(value, integer ? parseNumberLiteral(text).toLongLong() : 0);
    }
}

// Integers come out as plain decimal text and values outside the 64-bit ranges as "0", while text
// in no known notation comes back unchanged.
void TestNumberLiteral::parsesToDecimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // decimal
    QTest::newRow("plain") << "42" << "42";
    QTest::newRow("surrounding blanks") << "  42  " << "42";
    QTest::newRow("negative") << "-7" << "-7";
    QTest::newRow("leading zeros") << "007" << "7";
    QTest::newRow("minus zero") << "-0" << "0";
    // Positive values may reach the unsigned 64-bit limit, but negative ones only go down to the
    // signed 64-bit minimum; one step past either limit gives "0".
    QTest::newRow("largest unsigned 64") << "18446744073709551615" << "18446744073709551615";
    QTest::newRow("beyond unsigned 64") << "18446744073709551616" << "0";
    QTest::newRow("twenty nines") << "99999999999999999999" << "0";
    QTest::newRow("smallest signed 64") << "-9223372036854775808" << "-9223372036854775808";
    QTest::newRow("below signed 64") << "-9223372036854775809" << "0";

    // parentheses and trailing "u"
    QTest::newRow("decimal in parentheses with u") << "(12u)" << "12";
    QTest::newRow("decimal with u") << "12u" << "12";
    QTest::newRow("u before digits") << "u12" << "12";
    QTest::newRow("hex in parentheses with u") << "(0x1Fu)" << "31";
    QTest::newRow("fraction in parentheses") << "(2.5)" << "2.5";
    QTest::newRow("binary with blank") << " 0b11" << "3";
    QTest::newRow("binary in parentheses with u") << "(0b11u)" << "3";

    // 0x
    QTest::newRow("hex") << "0x1F" << "31";
    QTest::newRow("hex lower case") << "0xff" << "255";
    // Hex is read as unsigned, so setting bit 31 gives 2147483648, not a negative number.
    QTest::newRow("hex bit 31 stays unsigned") << "0x80000000" << "2147483648";
    QTest::newRow("hex all 64 bits") << "0xFFFFFFFFFFFFFFFF" << "18446744073709551615";
    QTest::newRow("hex beyond 64 bits") << "0x10000000000000000" << "0";

    // floats
    QTest::newRow("trailing zero dropped") << "2.50" << "2.5";
    // Fractions are written with six significant digits and switch to exponent form when the
    // integer part needs more, so 1234567.5 becomes "1.23457e+06".
    QTest::newRow("six significant digits") << "3.14159265" << "3.14159";
    QTest::newRow("exponent form beyond six digits") << "1234567.5" << "1.23457e+06";
    // Four hundred nines exceed the double range, which also gives "0".
    QTest::newRow("fraction beyond double range")
        << QString(QString(400, QLatin1Char('9')) + QStringLiteral(".5")) << "0";

    // 0b
    QTest::newRow("binary") << "0b1010" << "10";
    QTest::newRow("binary zero") << "0b0" << "0";
    QTest::newRow("binary 64 ones")
        << QString(QStringLiteral("0b") + QString(64, QLatin1Char('1'))) << "18446744073709551615";
    QTest::newRow("binary 65 ones")
        << QString(QStringLiteral("0b") + QString(65, QLatin1Char('1'))) << "0";

    // other text and empty
    QTest::newRow("sign before prefix unchanged") << "-0x10" << "-0x10";
    QTest::newRow("capital X unchanged") << "0X1F" << "0X1F";
    QTest::newRow("signed fraction unchanged") << "-1.5" << "-1.5";
    QTest::newRow("define name unchanged") << "MODE" << "MODE";
    QTest::newRow("blanks only unchanged") << "   " << "   ";
    QTest::newRow("empty") << "" << "";
}

void TestNumberLiteral::parsesToDecimalText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(parseNumberLiteral(text), expected);
}

// Here the caller supplies the code instead of having it detected. Decimals must fit signed 32
// bits, while hex and binary may use all 32 bits as unsigned.
void TestNumberLiteral::convertsByKnownNotation_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // decimal: signed 32-bit
    QTest::newRow("decimal") << int(DecimalLiteral) << "42" << "42";
    QTest::newRow("decimal smallest int") << int(DecimalLiteral) << "-2147483648" << "-2147483648";
    // 2147483648 is one past the signed 32-bit maximum, so it gives "0" under the decimal code,
    // while the same value in hex is kept.
    QTest::newRow("decimal beyond int") << int(DecimalLiteral) << "2147483648" << "0";
    QTest::newRow("decimal in parentheses with u") << int(DecimalLiteral) << "(12u)" << "12";
    // The given code is applied even when the text does not fit it, so a name under the decimal
    // code gives "0".
    QTest::newRow("decimal code on a name") << int(DecimalLiteral) << "abc" << "0";

    // 0x: all 32 bits, unsigned
    QTest::newRow("hex") << int(HexLiteral) << "0x10" << "16";
    QTest::newRow("hex largest int") << int(HexLiteral) << "0x7FFFFFFF" << "2147483647";
    QTest::newRow("hex bit 31 stays unsigned") << int(HexLiteral) << "0x80000000" << "2147483648";
    QTest::newRow("hex all 32 bits") << int(HexLiteral) << "0xFFFFFFFF" << "4294967295";
    QTest::newRow("hex beyond 32 bits") << int(HexLiteral) << "0x100000000" << "0";
    QTest::newRow("hex in parentheses with u") << int(HexLiteral) << "(0x10u)" << "16";

    // floats
    QTest::newRow("fraction") << int(FractionLiteral) << "2.50" << "2.5";
    QTest::newRow("fraction six digits") << int(FractionLiteral) << "1234567.5" << "1.23457e+06";

    // 0b: all 32 bits, unsigned
    QTest::newRow("binary") << int(BinaryLiteral) << "0b101" << "5";
    QTest::newRow("binary largest int")
        << int(BinaryLiteral) << QString(QStringLiteral("0b") + QString(31, QLatin1Char('1')))
        << "2147483647";
    QTest::newRow("binary bit 31 stays unsigned")
        << int(BinaryLiteral) << QString(QStringLiteral("0b1") + QString(31, QLatin1Char('0')))
        << "2147483648";

    // other codes
    QTest::newRow("other text unchanged") << int(OtherText) << " MODE " << " MODE ";
    QTest::newRow("empty code") << int(EmptyText) << "42" << "";
    QTest::newRow("negative code") << -1 << "42" << "";
    QTest::newRow("unknown code") << 9 << "42" << "";
}

void TestNumberLiteral::convertsByKnownNotation()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(convertLiteralByFormat(code, text), expected);
}

// The text is read into an unsigned 32-bit value, stored through the pointer and written back in
// the notation of the code. The prefix flag adds "0x" or "0b", and hex digits come out in lower
// case.
void TestNumberLiteral::formatsAsUnsigned32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<quint32>("value");

    QTest::newRow("hex with prefix") << "(0x1Fu)" << int(HexLiteral) << true << "0x1f" << 31u;
    QTest::newRow("hex without prefix") << "255" << int(HexLiteral) << false << "ff" << 255u;
    QTest::newRow("hex zero") << "0" << int(HexLiteral) << true << "0x0" << 0u;
    QTest::newRow("hex bit 31") << "0x80000000" << int(HexLiteral) << true << "0x80000000"
                                << 0x80000000u;
    QTest::newRow("hex largest") << "4294967295" << int(HexLiteral) << true << "0xffffffff"
                                 << 0xffffffffu;
    // 4294967296 is 2^32, one past the range, so both the returned text and the stored value
    // become 0; negative and fractional input do the same.
    QTest::newRow("beyond 32 bits gives 0") << "4294967296" << int(HexLiteral) << true << "0x0"
                                            << 0u;
    QTest::newRow("negative gives 0") << "-1" << int(DecimalLiteral) << false << "0" << 0u;
    QTest::newRow("fraction gives 0") << "2.5" << int(DecimalLiteral) << false << "0" << 0u;
    // The decimal and fraction codes both write plain decimal, and the prefix flag does not change
    // them.
    QTest::newRow("decimal from hex") << "0x10" << int(DecimalLiteral) << true << "16" << 16u;
    QTest::newRow("fraction code writes decimal") << "0x10" << int(FractionLiteral) << true
                                                  << "16" << 16u;
    QTest::newRow("binary with prefix") << "0b101" << int(BinaryLiteral) << true << "0b101" << 5u;
    QTest::newRow("binary without prefix") << "5" << int(BinaryLiteral) << false << "101" << 5u;
    // Other text comes back unchanged, but its value is still stored: 0 for "abc" and 16 for
    // "0x10". The empty code returns an empty string yet still stores the value.
    QTest::newRow("other text unchanged") << "abc" << int(OtherText) << true << "abc" << 0u;
    QTest::newRow("other text keeps value") << "0x10" << int(OtherText) << true << "0x10" << 16u;
    QTest::newRow("empty code") << "0x10" << int(EmptyText) << true << "" << 16u;
}

void TestNumberLiteral::formatsAsUnsigned32()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(bool, prefix);
    QFETCH(QString, expected);
    QFETCH(quint32, value);

    quint32 stored = 12345; // must be overwritten, also with 0
    // The stored value is checked even in rows where the returned text is unchanged or empty.
    QCOMPARE(formatNumberLiteral(text, &stored, code, prefix), expected);
    QCOMPARE(stored, value);
}

// Whatever notation a number is written in, reading it back gives the number.
void TestNumberLiteral::formatThenParseRoundTrips()
{
    // Zero, one, the signed 32-bit maximum, bit 31 alone and all ones cover the edges of the
    // unsigned 32-bit range.
    const quint32 values[] = {0u, 1u, 2u, 12345u, 0x7fffffffu, 0x80000000u, 0xdeadbeefu,
                              0xffffffffu};
    for (const quint32 v : values) {
        const QString decimal = QString::number(v);
        // Each integer notation, written with its prefix, must store the value and parse back to
        // the same decimal text; for example, 0x80000000 is written as "0x80000000" and reads back
        // as "2147483648".
        for (const int code : {int(DecimalLiteral), int(HexLiteral), int(BinaryLiteral)}) {
            quint32 parsed = 0;
            const QString written = formatNumberLiteral(decimal, &parsed, code, true);
            QCOMPARE(parsed, v);
            QCOMPARE(parseNumberLiteral(written), decimal);
        }
        // arg with base 16 writes lower-case hex without padding, so 0xdeadbeef gives
        // "(0xdeadbeefu)", a form the classifier must still call hex.
        const QString cStyle = QStringLiteral("(0x%1u)").arg(v, 0, 16);
        QCOMPARE(numberLiteralFormat(cStyle), int(HexLiteral));
        QCOMPARE(parseNumberLiteral(cStyle), decimal);
    }
}

// When there is no place to store the value, the text must still be formatted and returned.
void TestNumberLiteral::formatAcceptsNullValuePointer()
{
    QCOMPARE(formatNumberLiteral(QStringLiteral("7"), nullptr, DecimalLiteral, false),
             QStringLiteral("7"));
}

void TestNumberLiteral::zeroIsToldFromAnOverflow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("zero");
    QTest::newRow("decimal zero") << "0" << true;
    QTest::newRow("hex zero in parentheses") << "(0x0u)" << true;
    QTest::newRow("binary zero") << "0b000" << true;
    QTest::newRow("negative fraction zero") << "-0.0" << true;
    QTest::newRow("one") << "1" << false;
    // "(", ")" and "u" count nowhere; the sign and the prefix only in front.
    QTest::newRow("empty") << "" << true;
    // Text with no digits at all, whether empty or a bare prefix, counts as zero.
    QTest::newRow("prefix only") << " 0x " << true;
    // Dropping the "u" turns "0ux00" into "0x00", and dropping the parentheses turns "(-0x0)" into
    // a signed hex zero.
    QTest::newRow("u inside the prefix") << "0ux00" << true;
    QTest::newRow("negative hex zero") << "(-0x0)" << true;
    // A minus or prefix after the first digit is not skipped, so these rows count as non-zero.
    QTest::newRow("minus inside") << "0-0" << false;
    QTest::newRow("prefix not in front") << "00x0" << false;
    QTest::newRow("hex digit after zero prefix") << "0x0a" << false;
    // Both of these exceed 64 bits (the decimal one is 2^70), so they parse to "0" but are not
    // zero.
    QTest::newRow("hex beyond 64 bits") << "0x1FFFFFFFFFFFFFFFF" << false;
    QTest::newRow("decimal beyond 64 bits") << "1180591620717411303424" << false;
}

void TestNumberLiteral::zeroIsToldFromAnOverflow()
{
    QFETCH(QString, text);
    QFETCH(bool, zero);
    QCOMPARE(isZeroLiteral(text), zero);
    // Both forms read as "0"; only a real zero is one.
    if (!zero && text.size() > 16)
        QCOMPARE(parseNumberLiteral(text), QStringLiteral("0"));
}

// This generates main() without creating an application object, which these tests do not need.
QTEST_APPLESS_MAIN(TestNumberLiteral)
#include "tst_numberliteral.moc"
