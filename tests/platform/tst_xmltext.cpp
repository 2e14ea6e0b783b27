// The hand-built XML text of the project writer must escape every text as the
// XML stream writer does: the files are compared byte for byte with those
// the stream writer made.
#include "xmlfilekind.h"
#include "xmltext.h"

#include <QRandomGenerator>
#include <QXmlStreamWriter>
#include <QtTest>

// Each test builds the same text two ways, once with the code under test and once with a
// reference, and fails on the first difference.
class TestXmlText : public QObject
{
    Q_OBJECT

private slots:
    void escapesAsTheStreamWriter_data();
    void escapesAsTheStreamWriter();
    void everyCodeUnitAsTheStreamWriter();
    void randomTextsAsTheStreamWriter();
    void utf8AsTheTextEncoded_data();
    void utf8AsTheTextEncoded();
    void utf8EveryCodeUnitAsTheTextEncoded();

private:
    // The reference escaping is QXmlStreamWriter::writeCharacters, written into a string that
    // already holds the prefix.
    static QString byStreamWriter(const QString &prefix, const QString &text);
    static QString byAppend(const QString &prefix, const QString &text);
};

QString TestXmlText::byStreamWriter(const QString &prefix, const QString &text)
{
    QString out = prefix;
    QXmlStreamWriter writer(&out);
    writer.writeCharacters(text);
    return out;
}

// Starting from a non-empty prefix checks that appendXmlText adds after what the string holds
// rather than replacing it.
QString TestXmlText::byAppend(const QString &prefix, const QString &text)
{
    QString out = prefix;
    appendXmlText(out, text);
    return out;
}

// The UTF-8 form: the bytes the escaped text gives encoded, with its line ends
// made LF, appended after what the buffer holds.
static QByteArray byUtf8Append(const QByteArray &prefix, const QString &text)
{
    QByteArray out = prefix;
    appendXmlTextUtf8(out, text);
    return out;
}

// The UTF-8 reference takes three steps: escape as a QString, encode with toUtf8, then let
// XmlFileKind::withLineFeeds turn the line ends into LF.
static QByteArray byEscapedText(const QByteArray &prefix, const QString &text)
{
    QString escaped;
    appendXmlText(escaped, text);
    return prefix + XmlFileKind::withLineFeeds(escaped.toUtf8());
}

void TestXmlText::escapesAsTheStreamWriter_data()
{
    QTest::addColumn<QString>("text");
    // A null QString must also give the same result on both sides.
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("DEMO_PLL_MULT 0x1F");
    QTest::newRow("markup") << QStringLiteral("<p style=\"a\">x & y > z</p>");
    QTest::newRow("apostrophe") << QStringLiteral("it's");
    QTest::newRow("line breaks and tab") << QStringLiteral("a\nb\r\nc\td");
    QTest::newRow("control characters") << QStringLiteral("a\x01<b\x0b&c\x0c\x1f>");
    QTest::newRow("control first") << QStringLiteral("\x02");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße µA €");
    // fromUcs4 turns U+1F600 into two QChars, a well-formed surrogate pair between characters that
    // need no escaping and one that does.
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"a\U0001F600<b");
    // A surrogate half without its partner, next to characters that need escaping, must be treated
    // alike by both sides.
    QTest::newRow("lone high surrogate") << QString(QChar(0xd800)) + QStringLiteral("<x");
    QTest::newRow("lone low surrogate") << QStringLiteral("x&") + QString(QChar(0xdc00));
    QTest::newRow("non-characters") << QString(QChar(0xfffe)) + QChar(0xffff) + QChar(0xfffd);
    QTest::newRow("end of CDATA") << QStringLiteral("]]>");
}

void TestXmlText::escapesAsTheStreamWriter()
{
    QFETCH(QString, text);
    QCOMPARE(byAppend(QStringLiteral("<v>"), text), byStreamWriter(QStringLiteral("<v>"), text));
}

void TestXmlText::everyCodeUnitAsTheStreamWriter()
{
    // Each of the 65536 UTF-16 code units is placed between "a" and "&b", so the following & shows
    // that escaping goes on correctly after it.
    for (int u = 0; u <= 0xffff; ++u) {
        const QString text = QStringLiteral("a") + QChar(ushort(u)) + QStringLiteral("&b");
        const QString expected = byStreamWriter(QString(), text);
        const QString actual = byAppend(QString(), text);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("U+%1: %2 instead of %3").arg(u, 4, 16, QLatin1Char('0')).arg(actual, expected)));
    }
}

void TestXmlText::randomTextsAsTheStreamWriter()
{
    // Mixing plain, markup, control and non-ASCII characters with both surrogate halves lets
    // random texts form pairs, lone halves and CR LF runs.
    const QVector<ushort> alphabet{'a', 'Z', '0', ' ', '<', '>', '&', '"', '\'', '\t', '\n', '\r', 0x01,
                                   0x1f,  0x7f, 0xe9, 0x20ac, 0xd83d, 0xde00, 0xfffd, 0xfffe, 0xffff};
    // With the fixed seed, every run checks the same 3000 texts, so a failure repeats.
    QRandomGenerator random(36);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Lengths run from 0 to 23, so empty texts are among them.
        const int size = random.bounded(24);
        for (int i = 0; i < size; ++i)
            text += QChar(alphabet.at(random.bounded(alphabet.size())));
        QCOMPARE(byAppend(QStringLiteral("x"), text), byStreamWriter(QStringLiteral("x"), text));
        QCOMPARE(byUtf8Append(QByteArrayLiteral("x"), text), byEscapedText(QByteArrayLiteral("x"), text));
    }
}

void TestXmlText::utf8AsTheTextEncoded_data()
{
    escapesAsTheStreamWriter_data();
    // U+00E9 and U+07FF need two UTF-8 bytes, while U+0800, U+4E2D and U+D7FF need three, so each
    // boundary between encoding lengths is crossed.
    QTest::newRow("every length of encoding") << QStringLiteral("a\u00e9\u07ff\u0800\u4e2d\ud7ff");
    // CR alone, CR LF, LF CR and a final CR must each become what withLineFeeds makes of them.
    QTest::newRow("CR alone and CR LF") << QStringLiteral("a\rb\r\nc\n\rd\r");
    // A long text forces the buffer to grow many times.
    QTest::newRow("long plain") << QString(5000, QLatin1Char('x'));
}

void TestXmlText::utf8AsTheTextEncoded()
{
    QFETCH(QString, text);
    QCOMPARE(byUtf8Append(QByteArrayLiteral("<v>"), text), byEscapedText(QByteArrayLiteral("<v>"), text));
    // Appended to a buffer that holds more than it shows, the bytes are the same.
    QByteArray reserved("<w>");
    // The capacity now exceeds the three bytes held, so the append must not rely on size equalling
    // capacity.
    reserved.reserve(7);
    appendXmlTextUtf8(reserved, text);
    QCOMPARE(reserved, byEscapedText(QByteArrayLiteral("<w>"), text));
}

void TestXmlText::utf8EveryCodeUnitAsTheTextEncoded()
{
    for (int u = 0; u <= 0xffff; ++u) {
        // The trailing U+00E9 puts a two-byte character after each code unit, so a lone high
        // surrogate is followed by a non-surrogate.
        const QString text = QStringLiteral("a") + QChar(ushort(u)) + QStringLiteral("\u00e9b");
        const QByteArray expected = byEscapedText(QByteArray(), text);
        const QByteArray actual = byUtf8Append(QByteArray(), text);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("U+%1: %2 instead of %3")
                                 .arg(u, 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(actual.toHex()), QString::fromLatin1(expected.toHex()))));
    }
}

QTEST_GUILESS_MAIN(TestXmlText)
#include "tst_xmltext.moc"
