// The reader's single steps that need no panel, called on PanelXmlReader:
// each reaches the part that reads the attribute, with the attribute's rule.

#include "panelxmlreader.h"

#include <QXmlStreamAttributes>
#include <QtTest>

// Each row names one static reader of PanelXmlReader, the attributes passed to it and its answer
// as text; no panel is read.
class TestReaderEntryPoints : public QObject
{
    Q_OBJECT

private slots:
    // One attribute reader per row: the attributes written, what it gives.
    void attributeReaders_data();
    void attributeReaders();
};

namespace {
// Builds attributes from name and value pairs in order; an odd last entry without a value is
// dropped, as i + 1 must be in range.
QXmlStreamAttributes attributes(const QStringList &pairs)
{
    QXmlStreamAttributes result;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        result.append(pairs.at(i), pairs.at(i + 1));
    return result;
}

// The reader's answer for a row, as text.
QString answer(const QString &reader, const QXmlStreamAttributes &written)
{
    // "group.h" is the group's header that readHeader falls back on when no header attribute is
    // written.
    if (reader == QLatin1String("readHeader"))
        return PanelXmlReader::readHeader(written, QStringLiteral("group.h"));
    // Labels are joined with |, so an empty label shows as ||.
    if (reader == QLatin1String("readHeaderLabels"))
        return PanelXmlReader::readHeaderLabels(written).join(QLatin1Char('|'));
    if (reader == QLatin1String("readColumns"))
        return QString::number(PanelXmlReader::readColumns(written));
    // true asks for the integer default, false for the value default.
    if (reader == QLatin1String("readFormat integer"))
        return QString::fromLatin1(PanelXmlReader::readFormat(written, true));
    if (reader == QLatin1String("readFormat"))
        return QString::fromLatin1(PanelXmlReader::readFormat(written, false));
    if (reader == QLatin1String("readSize")) {
        // ok starts false, so a readSize that leaves it unset shows as bad.
        bool ok = false;
        const QSize size = PanelXmlReader::readSize(written, &ok);
        return QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(ok ? "ok" : "bad");
    }
    // An unknown reader name gives a text that no row expects, so a misspelled row fails.
    return QStringLiteral("no reader %1").arg(reader);
}
} // namespace

void TestReaderEntryPoints::attributeReaders_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("expected");

    QTest::newRow("header: own") << "readHeader" << QStringList{"header", "own.h"} << "own.h";
    // An empty header attribute is returned as empty, not replaced by the group's.
    QTest::newRow("header: empty wins over the group") << "readHeader" << QStringList{"header", ""} << "";
    QTest::newRow("header: the group's") << "readHeader" << QStringList{} << "group.h";
    QTest::newRow("header labels: split at ;") << "readHeaderLabels" << QStringList{"headerlabels", "a;b;;c"}
                                              << "a|b||c";
    QTest::newRow("columns: decimal") << "readColumns" << QStringList{"columns", "3"} << "3";
    QTest::newRow("columns: absent") << "readColumns" << QStringList{} << "-1";
    // -1, as when absent: the hexadecimal "0x3" is refused.
    QTest::newRow("columns: no decimal") << "readColumns" << QStringList{"columns", "0x3"} << "-1";
    QTest::newRow("format: written") << "readFormat" << QStringList{"format", "%5.1f"} << "%5.1f";
    QTest::newRow("format: register default") << "readFormat integer" << QStringList{} << "%d";
    QTest::newRow("format: value default") << "readFormat" << QStringList{} << "%4.2f";
    QTest::newRow("size: two numbers") << "readSize" << QStringList{"size", "40;20"} << "40x20 ok";
    // One part is not enough: the size is -1x-1 and ok is false.
    QTest::newRow("size: one part") << "readSize" << QStringList{"size", "40"} << "-1x-1 bad";
}

void TestReaderEntryPoints::attributeReaders()
{
    QFETCH(QString, reader);
    QFETCH(QStringList, written);
    QFETCH(QString, expected);
    QCOMPARE(answer(reader, attributes(written)), expected);
}

// No application object is made; the static readers need none.
QTEST_APPLESS_MAIN(TestReaderEntryPoints)
#include "tst_readerentrypoints.moc"
