// The console's limit on the length of one line: what is cut, where, the
// note that says so, and what is left alone.
#include "consolelines.h"

#include <QRegularExpression>
#include <QtTest>

class TestConsoleLines : public QObject
{
    Q_OBJECT

private slots:
    void linesAreCutAtTheirText_data();
    void linesAreCutAtTheirText();
    void shortHtmlIsNotCopied();
    void plainTextIsCutBeforeItIsEscaped();
    void tagsWithoutTheirEndAreReadInOnePass();
};

static const int limit = maxConsoleLineLength;

static QString note(qint64 length)
{
    return QStringLiteral(" <i>[line cut: %1 characters, the first %2 shown]</i>").arg(length).arg(limit);
}

void TestConsoleLines::linesAreCutAtTheirText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    const QString a(limit, QLatin1Char('a'));
    QTest::newRow("exactly the limit") << a + "<br>" << a + "<br>";
    QTest::newRow("one character more") << a + "b<br>" << a + note(limit + 1) + "<br>";
    QTest::newRow("no line break at the end") << a + "bc" << a + note(limit + 2);
    // Tags count nothing and a character reference counts one, whatever
    // their length in the HTML; the cut never splits either.
    const QString bold = QStringLiteral("<b>") + QString(limit - 1, QLatin1Char('a')) + "</b>";
    QTest::newRow("tags count nothing") << bold + "<font color=\"red\">x</font>"
                                        << bold + "<font color=\"red\">x</font>";
    QTest::newRow("a tag after the cut") << bold + "&lt;<font color=\"red\">x</font>"
                                         << bold + "&lt;" + note(limit + 1);
    QTest::newRow("references count one")
        << QString(limit - 1, QLatin1Char('a')) + "&amp;&#39;z" << QString(limit - 1, QLatin1Char('a')) + "&amp;"
                                                                      + note(limit + 2);
    // Each line on its own: the short lines around a long one stay, "<BR>"
    // ends a line as "<br>" does.
    QTest::newRow("one long line among short ones")
        << "first<br>" + a + a + "<BR>last<br>" << "first<br>" + a + note(2 * limit) + "<BR>last<br>";
    QTest::newRow("two long lines") << a + "1<br>" + a + "22" << a + note(limit + 1) + "<br>" + a + note(limit + 2);
    // A line cut before keeps its note, and is not cut again.
    const QString cut = a + note(5 * limit);
    QTest::newRow("cut before") << cut + "<br>" << cut + "<br>";
    // Text after the note is more of the line: the note is text then.
    const int noteText = note(5 * limit).remove(QStringLiteral("<i>")).remove(QStringLiteral("</i>")).size();
    QTest::newRow("cut before, more text after its note")
        << cut + " and more" << a + note(limit + noteText + int(qstrlen(" and more")));
}

void TestConsoleLines::linesAreCutAtTheirText()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    const QString result = cutConsoleLines(html);
    QCOMPARE(result.size(), expected.size());
    QCOMPARE(result, expected);
    // Cut once, a line stays as it is.
    QCOMPARE(cutConsoleLines(result), result);
}

void TestConsoleLines::shortHtmlIsNotCopied()
{
    const QString lines = QString(QStringLiteral("line<br>")).repeated(limit);
    const QString result = cutConsoleLines(lines);
    QCOMPARE(result.constData(), lines.constData());
}

// Plain text, escaped: "<" becomes four characters of HTML but one of text.
void TestConsoleLines::plainTextIsCutBeforeItIsEscaped()
{
    QCOMPARE(consoleHtml(QStringLiteral("a<b & \"c\"")), QStringLiteral("a&lt;b &amp; &quot;c&quot;"));
    const QString text = QString(3 * limit, QLatin1Char('<'));
    const QString html = consoleHtml(text);
    QCOMPARE(html, QStringLiteral("&lt;").repeated(limit) + note(3 * limit));
    QCOMPARE(cutConsoleLines(html), html);
    QCOMPARE(consoleHtml(QStringLiteral("abcdef"), 4),
             QStringLiteral("abcd <i>[line cut: 6 characters, the first 4 shown]</i>"));
}

// A line of some MiB of "<" that no ">" ends, and of "&" that no ";" ends:
// read in one pass, cut as text.
void TestConsoleLines::tagsWithoutTheirEndAreReadInOnePass()
{
    for (const QChar c : {QLatin1Char('<'), QLatin1Char('&')}) {
        const QString line(8 * 1024 * 1024, c);
        QCOMPARE(cutConsoleLines(line), QString(limit, c) + note(line.size()));
    }
}

QTEST_GUILESS_MAIN(TestConsoleLines)
#include "tst_consolelines.moc"
