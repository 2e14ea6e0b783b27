// The decoded text of the files the program reads: every line end made LF
// in one pass, whatever mix of CR LF, CR and LF the file holds and however
// many line ends there are; the bytes an XML reader is handed, their
// byte-order mark before their declaration; bytes that are no text, said
// where they stand and why.
#include "xmlfilekind.h"
#include "xmlfilereader.h"

#include <QBuffer>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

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
    void faultsAreSaidWhereTheyStand_data();
    void faultsAreSaidWhereTheyStand();
    void theStreamStopsAtTheFaultWhereverItIs();
    void unpairedSurrogatesOfWideText_data();
    void unpairedSurrogatesOfWideText();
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
        XmlFileReader file;
        QXmlStreamReader device;
        QXmlStreamReader &xml = input == Device ? device : file;
        if (input == Device)
            XmlFileKind::setXmlDevice(device, &buffer);
        else
            file.setFileData(data);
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

void TestXmlFileKind::faultsAreSaidWhereTheyStand_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // the characters before the fault on its line
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("elements"); // read before the reader stops

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n<b/>\n";
    const QStringList ab{"a", "b"};
    QTest::newRow("encoded surrogate") << head + "<c x=\"ab\xED\xA0\x80\"/></a>" << 4 << 8
                                       << "Bytes ED A0 80 encode the surrogate U+D800, which is no character." << ab;
    QTest::newRow("overlong NUL") << head + "<c x=\"ab\xC0\x80\"/></a>" << 4 << 8
                                  << "Bytes C0 80 are an overlong UTF-8 form of U+0000." << ab;
    QTest::newRow("overlong of three bytes") << head + "<c x=\"\xE0\x80\xAF\"/></a>" << 4 << 6
                                             << "Bytes E0 80 AF are an overlong UTF-8 form of U+002F." << ab;
    QTest::newRow("beyond U+10FFFF") << head + "<c x=\"\xF4\x90\x80\x80\"/></a>" << 4 << 6
                                     << "Bytes F4 90 80 80 encode U+110000, beyond the last character U+10FFFF." << ab;
    QTest::newRow("Latin-1 byte") << head + "<c>Gr\xF6\xDF" "e</c></a>" << 4 << 5
                                  << "Byte 0xF6 is never part of UTF-8." << QStringList{"a", "b", "c"};
    QTest::newRow("lead cut short by the next byte") << head + "<c x=\"caf\xE9s\"/></a>" << 4 << 9
                                                     << "Byte 0xE9 starts a UTF-8 sequence of 3 bytes, cut short by "
                                                        "byte 0x73."
                                                     << ab;
    QTest::newRow("cut short by the end") << head + "</a>\n\xE2\x82" << 5 << 0
                                          << "Byte 0xE2 starts a UTF-8 sequence of 3 bytes, cut short by the end of "
                                             "the file."
                                          << ab;
    QTest::newRow("continuation byte alone") << head + "<c>\x80</c></a>" << 4 << 3
                                             << "Byte 0x80 continues no UTF-8 sequence." << QStringList{"a", "b", "c"};
    QTest::newRow("byte never in UTF-8") << head + "<c>\xFF</c></a>" << 4 << 3 << "Byte 0xFF is never part of UTF-8."
                                         << QStringList{"a", "b", "c"};
    // Counted as the reader counts: CR LF and CR end a line once, a
    // character beyond the first plane is two code units, a byte-order mark
    // none.
    QTest::newRow("after CR LF and CR") << QByteArray("<a>\r\n<b/>\r<c>x\xFF</c></a>") << 3 << 4
                                        << "Byte 0xFF is never part of UTF-8." << QStringList{"a", "b", "c"};
    QTest::newRow("after characters of two and four bytes")
        << head + "<c x=\"\xC3\xA9\xF0\x9F\x98\x80\xFF\"/></a>" << 4 << 9 << "Byte 0xFF is never part of UTF-8." << ab;
    QTest::newRow("after the mark") << QByteArray("\xEF\xBB\xBF<a x=\"\xFF\"/>") << 1 << 6
                                    << "Byte 0xFF is never part of UTF-8." << QStringList();
    // Where the reader names another place or another error for what it
    // cannot decode: in a comment (the line it started on), in a name (the
    // end of the document).
    QTest::newRow("in a comment over lines") << head + "<!-- one\ntwo \xFF -->\n</a>" << 5 << 4
                                             << "Byte 0xFF is never part of UTF-8." << ab;
    QTest::newRow("at the start of a name") << head + "<\xFF" "c/></a>" << 4 << 1 << "Byte 0xFF is never part of UTF-8."
                                            << ab;
    QTest::newRow("in an end tag") << head + "<c></\xFF></a>" << 4 << 5 << "Byte 0xFF is never part of UTF-8."
                                   << QStringList{"a", "b", "c"};
}

// The fault's place and why, and a reader over the bytes reads what comes
// before it and stops there: its error is the fault's, at the same place.
void TestXmlFileKind::faultsAreSaidWhereTheyStand()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, reason);
    QFETCH(QStringList, elements);

    const XmlFileKind::DecodeFault fault = XmlFileKind::firstDecodeFault(bytes);
    QVERIFY(fault.found);
    QCOMPARE(fault.line, qint64(line));
    QCOMPARE(fault.column, qint64(column));
    QCOMPARE(fault.reason, reason);

    XmlFileReader xml(bytes);
    QStringList read;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            read << xml.name().toString();
    }
    QCOMPARE(read, elements);
    QVERIFY(xml.hasError());
    QVERIFY(xml.stoppedAtFault());
    QCOMPARE(xml.errorText(), QStringLiteral("Encountered incorrectly encoded content. ") + reason);
    QCOMPARE(xml.errorLineNumber(), qint64(line));
    QCOMPARE(xml.errorColumnNumber(), qint64(column));
    // The decoded text of a project says the same.
    XmlFileKind::DecodeFault decoded;
    QVERIFY(XmlFileKind::decodedText(bytes, &decoded).isEmpty());
    QCOMPARE(decoded.line, fault.line);
    QCOMPARE(decoded.column, fault.column);
}

// A byte that is no UTF-8 put at every place of a panel's text past its first
// bytes: the reader stops at its line and column, as the text before it
// counts them, and what it read before is the text's.
void TestXmlFileKind::theStreamStopsAtTheFaultWhereverItIs()
{
    const QByteArray text = "<?xml version=\"1.0\"?>\r\n<zelmlcfg version=\"2.0.0\">\r\n  <!-- a\rcomment -->\n"
                            "  <verticalcontainer label=\"Gr\xC3\xB6\xC3\x9F\x65 \xF0\x9F\x98\x80\">\n"
                            "    <edit define=\"A\" default=\"x\xE2\x82\xAC\"/><![CDATA[ c\nd ]]>\n"
                            "  </verticalcontainer>\n</zelmlcfg>\n";
    for (int at = 4; at <= text.size(); ++at) {
        // Not inside a character of several bytes.
        if (at < text.size() && (uchar(text.at(at)) & 0xC0) == 0x80)
            continue;
        const QByteArray bytes = text.left(at) + "\xFF" + text.mid(at);
        const QString before = QString::fromUtf8(text.left(at));
        const int lineStart =
            std::max(before.lastIndexOf(QLatin1Char('\n')), before.lastIndexOf(QLatin1Char('\r'))) + 1;
        const qint64 line = before.count(QLatin1Char('\n')) + before.count(QLatin1Char('\r'))
            - before.count(QLatin1String("\r\n")) + 1;
        XmlFileReader xml(bytes);
        while (!xml.atEnd())
            xml.readNext();
        const QString where = QStringLiteral("a fault at byte %1").arg(at);
        QVERIFY2(xml.stoppedAtFault(), qPrintable(where));
        QCOMPARE(xml.errorLineNumber(), line);
        QCOMPARE(xml.errorColumnNumber(), qint64(before.size() - lineStart));
    }
}

void TestXmlFileKind::unpairedSurrogatesOfWideText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line"); // 0: none
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("reason");

    const auto utf16 = [](const QString &text) {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text)
            bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
        return bytes;
    };
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>\r\n");
    QTest::newRow("high half alone")
        << utf16(head + QStringLiteral("<b x=\"ab") + QChar(0xD800) + QStringLiteral("cd\"/></a>")) << 3 << 8
        << "Code unit 0xD800 is half of a surrogate pair without its other half, no character.";
    QTest::newRow("low half alone") << utf16(head + QChar(0xDC01) + QStringLiteral("</a>")) << 3 << 0
                                    << "Code unit 0xDC01 is half of a surrogate pair without its other half, no "
                                       "character.";
    QTest::newRow("a pair") << utf16(head + QStringLiteral("\U0001F600</a>")) << 0 << 0 << QString();
    QTest::newRow("UTF-8") << QByteArray("<a>\xED\xA0\x80</a>") << 0 << 0 << QString();
}

// In a UTF-16 file half of a surrogate pair is no character: asUtf8 says
// where it stands and why, and its UTF-8 form holds "?" there.
void TestXmlFileKind::unpairedSurrogatesOfWideText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, reason);
    XmlFileKind::DecodeFault unpaired;
    const QByteArray utf8 = XmlFileKind::asUtf8(bytes, &unpaired);
    QCOMPARE(XmlFileKind::asUtf8(bytes), utf8);
    QCOMPARE(unpaired.found, line > 0);
    if (line == 0)
        return;
    QCOMPARE(unpaired.line, qint64(line));
    QCOMPARE(unpaired.column, qint64(column));
    QCOMPARE(unpaired.reason, reason);
    QVERIFY(utf8.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!XmlFileKind::firstDecodeFault(utf8).found);
}

QTEST_GUILESS_MAIN(TestXmlFileKind)
#include "tst_xmlfilekind.moc"
