// The decoded text of the files the program reads: every line end made LF
// in one pass, whatever mix of CR LF, CR and LF the file holds and however
// many line ends there are.
#include "xmlfilekind.h"

#include <QtTest>

class TestXmlFileKind : public QObject
{
    Q_OBJECT

private slots:
    void lineEndsBecomeLineFeeds_data();
    void lineEndsBecomeLineFeeds();
    void manyLineEndsAsTheTwoReplacements();
    void decodedTextOfALargeProject();
};

void TestXmlFileKind::lineEndsBecomeLineFeeds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no line end") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("LF only") << QStringLiteral("a\nb\n") << QStringLiteral("a\nb\n");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    QTest::newRow("CR alone") << QStringLiteral("a\rb\r") << QStringLiteral("a\nb\n");
    QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\n\nb");
    QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
    QTest::newRow("CR first and last") << QStringLiteral("\r\na\r") << QStringLiteral("\na\n");
    QTest::newRow("only CRs") << QStringLiteral("\r\r\r") << QStringLiteral("\n\n\n");
    QTest::newRow("non-ASCII around") << QStringLiteral("\u00fc\r\n\u20ac\r") << QStringLiteral("\u00fc\n\u20ac\n");
}

void TestXmlFileKind::lineEndsBecomeLineFeeds()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(XmlFileKind::withLineFeeds(text), expected);
    // The byte form says the same for ASCII-compatible bytes.
    QCOMPARE(QString::fromUtf8(XmlFileKind::withLineFeeds(text.toUtf8())), expected);
}

// More line ends than one batch of QString::replace, mixed: the result is
// what replacing CR LF and then CR gives.
void TestXmlFileKind::manyLineEndsAsTheTwoReplacements()
{
    const QStringList ends{QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\r\n")};
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("line %1").arg(i) + ends.at(i % ends.size());
    QString expected = text;
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString shared = text; // the conversion leaves other copies alone
    QCOMPARE(XmlFileKind::withLineFeeds(text), expected);
    QCOMPARE(shared, text);
}

void TestXmlFileKind::decodedTextOfALargeProject()
{
    QByteArray bytes("\xEF\xBB\xBF\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qlmpxml>\r\n");
    for (int i = 0; i < 20000; ++i)
        bytes += "    <define>A" + QByteArray::number(i) + "</define>\r\n";
    bytes += "</qlmpxml>";
    const QString text = XmlFileKind::decodedText(bytes);
    QVERIFY(text.startsWith(QLatin1String("<?xml")));
    QVERIFY(!text.contains(QLatin1Char('\r')));
    QCOMPARE(text.count(QLatin1Char('\n')), 20000 + 2);
    QVERIFY(text.endsWith(QLatin1String("A19999</define>\n</qlmpxml>")));
}

QTEST_GUILESS_MAIN(TestXmlFileKind)
#include "tst_xmlfilekind.moc"
