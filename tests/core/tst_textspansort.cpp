// The span sort puts the spans of one text in the order a comparison sort
// with QStringView's operator< gives them: on lines that begin alike, on
// empty and identical lines, on any code unit (surrogates and the units
// above them included), and when its partitions go too deep and it falls
// back to comparing.
#include "textspansort.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QVector>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

struct Span {
    int at = 0;
    int size = 0;
};

struct Lines {
    QString text;
    QVector<Span> spans;
};

Lines linesOf(const QStringList &lines)
{
    Lines result;
    for (const QString &line : lines) {
        result.spans.append({int(result.text.size()), int(line.size())});
        result.text += line;
    }
    return result;
}

QStringList textsOf(const Lines &lines)
{
    QStringList texts;
    for (const Span &span : lines.spans)
        texts << lines.text.mid(span.at, span.size);
    return texts;
}

// The order the sort must give: that of a comparison sort on the texts.
QStringList expectedOrder(QStringList lines)
{
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) { return QStringView(a) < QStringView(b); });
    return lines;
}

QString randomLine(QRandomGenerator &random, const QString &prefix, const QVector<ushort> &units, int longest)
{
    QString line = prefix;
    const int size = int(random.bounded(longest + 1));
    for (int i = 0; i < size; ++i)
        line += QChar(units.at(int(random.bounded(units.size()))));
    return line;
}

} // namespace

class TestTextSpanSort : public QObject
{
    Q_OBJECT

private slots:
    void givesTheOrderOfAComparisonSort_data();
    void givesTheOrderOfAComparisonSort();
    void fallsBackToComparingWhenPartitionsGoDeep();
};

void TestTextSpanSort::givesTheOrderOfAComparisonSort_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("none") << QStringList();
    QTest::newRow("one") << QStringList{QStringLiteral("#define A 1\n\n")};
    QTest::newRow("a line before the longer ones it begins")
        << QStringList{QStringLiteral("AB"), QStringLiteral("A"), QString(), QStringLiteral("ABC"), QStringLiteral("A")};
    QTest::newRow("defines") << QStringList{
        QStringLiteral("#define PLAIN_11 (1)\n\n"), QStringLiteral("#define PLAIN_3 (0)\n\n"),
        QStringLiteral("#define PLAIN_1 (1)\n\n"),  QStringLiteral("#define PLAIN_1_X (2)\n\n"),
        QStringLiteral("#define REG0 (0x1)\n\n"),   QStringLiteral("#define PLAIN_2 (\"#\")\n\n")};

    // Generated lines: many that begin alike, with few different units
    // (long equal runs), or with any unit.
    QRandomGenerator random(72);
    const QVector<ushort> few{'A', 'B', '_'};
    QVector<ushort> any;
    for (int i = 0; i < 64; ++i)
        any << ushort(random.bounded(0x10000));
    any << 0x0000 << 0xD800 << 0xDBFF << 0xDC00 << 0xDFFF << 0xE000 << 0xFFFF << ' ' << '#';
    struct Kind {
        const char *name;
        QString prefix;
        const QVector<ushort> *units;
        int longest;
    };
    const Kind kinds[] = {
        {"defines of few units", QStringLiteral("#define DEMO_PLL_"), &few, 12},
        {"short lines of few units", QString(), &few, 3},
        {"lines of any unit", QString(), &any, 20},
        {"long equal beginnings", QString(300, QLatin1Char('x')), &few, 4},
    };
    for (const Kind &kind : kinds) {
        for (int count : {13, 200, 5000}) {
            QStringList lines;
            for (int i = 0; i < count; ++i)
                lines << randomLine(random, kind.prefix, *kind.units, kind.longest);
            // Some lines twice.
            for (int i = 0; i < count / 10; ++i)
                lines << lines.at(int(random.bounded(count)));
            QTest::addRow("%s, %d lines", kind.name, count) << lines;
        }
    }
    QStringList identical;
    for (int i = 0; i < 400; ++i)
        identical << QString(500, QLatin1Char('#'));
    QTest::newRow("identical long lines") << identical;
}

void TestTextSpanSort::givesTheOrderOfAComparisonSort()
{
    QFETCH(QStringList, lines);
    Lines sorted = linesOf(lines);
    TextSpanSort::sort(sorted.text.constData(), sorted.spans.begin(), sorted.spans.end());
    QCOMPARE(textsOf(sorted), expectedOrder(lines));
}

// With no depth to spare the sort compares at once; with a little it
// partitions on a few units and then compares the rest of each line.
void TestTextSpanSort::fallsBackToComparingWhenPartitionsGoDeep()
{
    QRandomGenerator random(4);
    const QVector<ushort> units{'a', 'b', 'c', 'd'};
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines << randomLine(random, QStringLiteral("#define "), units, 10);
    for (int budget : {0, 1, 2, 3}) {
        Lines sorted = linesOf(lines);
        TextSpanSort::detail::sortFrom(sorted.text.constData(), sorted.spans.begin(), sorted.spans.end(), 0, budget);
        QCOMPARE(textsOf(sorted), expectedOrder(lines));
    }
}

QTEST_GUILESS_MAIN(TestTextSpanSort)
#include "tst_textspansort.moc"
