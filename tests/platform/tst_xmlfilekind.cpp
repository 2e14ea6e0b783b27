// The decoded text of the files the program reads: every line end made LF
// in one pass, whatever mix of CR LF, CR and LF the file holds and however
// many line ends there are; the bytes an XML reader is handed, their
// byte-order mark before their declaration.
#include "xmlfilekind.h"

#include <QBuffer>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>

class TestXmlFileKind : public QObject
{
    Q_OBJECT

private slots:
    void lineEndsBecomeLineFeeds_data();
    void lineEndsBecomeLineFeeds();
    void manyLineEndsAsTheTwoReplacements();
    void decodedTextOfALargeProject();
    void readersTakeTheByteOrderMark_data();
    void readersTakeTheByteOrderMark();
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

void TestXmlFileKind::readersTakeTheByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // the reader's error; empty: none

    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"DECLARED\"?>\r\n<panel>\r\n"
                                        "  <label text=\"Gr\u00f6\u00dfe 5 \u00b5s\"/>\r\n</panel>\r\n");
    const auto encoded = [&text](const char *codec, const QByteArray &mark, const char *declared) {
        const QString declaredText = QString(text).replace(QLatin1String("DECLARED"), QLatin1String(declared));
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        return mark
               + QTextCodec::codecForName(codec)->fromUnicode(declaredText.constData(), declaredText.size(), &state);
    };
    const QByteArray le("\xFF\xFE");
    const QByteArray be("\xFE\xFF");
    const QByteArray utf8("\xEF\xBB\xBF");
    QTest::newRow("UTF-16 LE, declared UTF-8") << encoded("UTF-16LE", le, "UTF-8") << QString();
    QTest::newRow("UTF-16 BE, declared UTF-8") << encoded("UTF-16BE", be, "UTF-8") << QString();
    QTest::newRow("UTF-16 LE, declared UTF-16") << encoded("UTF-16LE", le, "UTF-16") << QString();
    QTest::newRow("UTF-16 BE, declared ISO-8859-1") << encoded("UTF-16BE", be, "ISO-8859-1") << QString();
    QTest::newRow("UTF-8 with its mark, declared UTF-16") << encoded("UTF-8", utf8, "UTF-16") << QString();
    // Without a mark the declaration counts, as before.
    QTest::newRow("no mark, declared UTF-8") << encoded("UTF-8", QByteArray(), "UTF-8") << QString();
    QTest::newRow("no mark, declared ISO-8859-1") << encoded("ISO-8859-1", QByteArray(), "ISO-8859-1") << QString();
    // A byte the mark's encoding does not allow is the reader's to report.
    QByteArray broken = encoded("UTF-8", utf8, "UTF-8");
    broken.replace("Gr\xC3\xB6", "Gr\xF6");
    QTest::newRow("UTF-8 with its mark, a Latin-1 byte")
        << broken << QStringLiteral("Encountered incorrectly encoded content.");
}

// Read from the bytes, from a device over them and from their UTF-8 form,
// the document is the same, and readerText is the text the reader's
// character offsets count in.
void TestXmlFileKind::readersTakeTheByteOrderMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    enum Input { Bytes, Device, Utf8 };
    for (const Input input : {Bytes, Device, Utf8}) {
        QByteArray data = input == Utf8 ? XmlFileKind::asUtf8(bytes) : bytes;
        if (input == Utf8 && !QTextCodec::codecForUtfText(bytes, nullptr))
            QCOMPARE(data, bytes);
        const QString readerText = XmlFileKind::readerText(data);
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QXmlStreamReader xml;
        if (input == Device)
            XmlFileKind::setXmlDevice(xml, &buffer);
        else
            XmlFileKind::addXmlData(xml, data);
        QStringList starts;
        QString label;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            starts << xml.name().toString();
            label = xml.attributes().value(QLatin1String("text")).toString();
            // The start tag ends just before the reader's offset.
            QVERIFY2(readerText.left(int(xml.characterOffset())).endsWith(QLatin1Char('>')), qPrintable(readerText));
        }
        QCOMPARE(xml.errorString(), error);
        if (!error.isEmpty())
            continue;
        QCOMPARE(starts, (QStringList{"panel", "label"}));
        QCOMPARE(label, QStringLiteral("Gr\u00f6\u00dfe 5 \u00b5s"));
        QVERIFY(readerText.startsWith(QLatin1String("<?xml")));
        QVERIFY(readerText.endsWith(QLatin1String("</panel>\r\n")));
    }
}

QTEST_GUILESS_MAIN(TestXmlFileKind)
#include "tst_xmlfilekind.moc"
