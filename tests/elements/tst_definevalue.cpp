// Integer define values: every literal notation a define may hold, read to
// its 64-bit value or refused, at the edges of the signed 64-bit range and
// with the written forms the headers use ("(0x20u)").
#include "definevalue.h"

#include <QtTest>

#include <limits>

class TestDefineValue : public QObject
{
    Q_OBJECT

private slots:
    void integers_data();
    void integers();
};

void TestDefineValue::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("value");

    // top and bottom are the qint64 limits used as expected values for the edge rows; a row marked
    // false carries 0, which integers() never compares because it only checks the value when the
    // text is read.
    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 bottom = std::numeric_limits<qint64>::min();
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("negative zero") << "-0" << true << qint64(0);
    QTest::newRow("zeros") << "000" << true << qint64(0);
    QTest::newRow("hex zero") << "0x0" << true << qint64(0);
    QTest::newRow("binary zero") << "0b0" << true << qint64(0);
    QTest::newRow("decimal") << "12" << true << qint64(12);
    // Ten, not eight: a leading zero does not switch to octal as it would in a C literal.
    QTest::newRow("leading zero is decimal") << "010" << true << qint64(10);
    QTest::newRow("negative") << "-12" << true << qint64(-12);
    QTest::newRow("blanks around") << " 7 " << true << qint64(7);
    QTest::newRow("header form") << "(12u)" << true << qint64(12);
    QTest::newRow("hex") << "0x1F" << true << qint64(31);
    QTest::newRow("hex header form") << "(0x20u)" << true << qint64(32);
    QTest::newRow("binary") << "0b101" << true << qint64(5);
    QTest::newRow("18 digits") << "999999999999999999" << true << qint64(999999999999999999);
    QTest::newRow("signed maximum") << "9223372036854775807" << true << top;
    // One past the maximum must be refused rather than wrap around to the minimum.
    QTest::newRow("beyond the signed maximum") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("signed minimum") << "-9223372036854775808" << true << bottom;
    QTest::newRow("below the signed minimum") << "-9223372036854775809" << false << qint64(0);
    QTest::newRow("hex signed maximum") << "0x7FFFFFFFFFFFFFFF" << true << top;
    // 0x8000000000000000 fits in 64 unsigned bits but not in qint64, so hex text is held to the
    // signed range too.
    QTest::newRow("hex beyond the signed maximum") << "0x8000000000000000" << false << qint64(0);
    QTest::newRow("hex beyond 64 bits") << "0x10000000000000000" << false << qint64(0);
    QTest::newRow("hex 15 digits") << "0xFFFFFFFFFFFFFFF" << true << qint64(0xFFFFFFFFFFFFFFF);
    // "0b1" followed by 64 zeros is 2 to the 64th, one bit wider than any 64-bit value.
    QTest::newRow("binary beyond 64 bits") << "0b1" + QString(64, QLatin1Char('0')) << false << qint64(0);
    QTest::newRow("fraction") << "1.5" << false << qint64(0);
    QTest::newRow("text") << "abc" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("hex without digits") << "0x" << false << qint64(0);
}

void TestDefineValue::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(qint64, value);

    // Starting from -1, a value no accepted row expects, makes a reader that reports success
    // without writing its output fail the compare.
    qint64 number = -1;
    QCOMPARE(readDefineInteger(text, &number), read);
    if (read)
        QCOMPARE(number, value);
    qint64 byRule = -1;
    // The rule-based reader with ApplyRule::Define must agree with readDefineInteger on every row,
    // both on acceptance and on the value.
    QCOMPARE(readIntegerByRule(text, ApplyRule::Define, &byRule), read);
    if (read)
        QCOMPARE(byRule, value);
}

QTEST_GUILESS_MAIN(TestDefineValue)
#include "tst_definevalue.moc"
