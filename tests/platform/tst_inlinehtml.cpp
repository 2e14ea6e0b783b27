// The inline markup of the program's own console lines, inserted without
// Qt's HTML reading: the same text in the same formats as that reading gives,
// and nothing at all for markup it leaves to that reading.
#include "inlinehtml.h"
#include "richtextruns.h"

#include <QtTest>

// Two data-driven checks. Markup that insertInlineHtml takes must give the runs the HTML reading
// gives, and markup it declines must leave the document untouched.
class TestInlineHtml : public QObject
{
    Q_OBJECT

private slots:
    void insertsWhatTheHtmlReadingInserts_data();
    void insertsWhatTheHtmlReadingInserts();
    void leavesOtherMarkupToTheHtmlReading_data();
    void leavesOtherMarkupToTheHtmlReading();
};

void TestInlineHtml::insertsWhatTheHtmlReadingInserts_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("exported header") << "<font color=\"blue\"><b>Exported headerfile:</b></font> /tmp/a b/cfg.h";
    // The end tags the other way round: </font> closes the bold text too.
    QTest::newRow("saved project") << "<font color=\"blue\"><b>Saved project: </font></b>/tmp/p.qlmp";
    // Each named entity must come out as the character the HTML reading makes of it.
    QTest::newRow("escaped names") << "<font color=\"orange\"><b>Warning: </b></font>A &amp; B &lt;c&gt; &quot;d&quot; &apos;";
    QTest::newRow("plain text") << "plain text";
    QTest::newRow("no-break spaces") << "a&nbsp;&nbsp;b&nbsp;";
    QTest::newRow("numeric entities") << "&#65;&#x42;&#X43;&#233;";
    // Tag and attribute names in any case and single-quoted colours are taken; an unquoted colour
    // in the other table is not.
    QTest::newRow("upper-case tags") << "<B>bold</B> <FONT COLOR='red'>red</FONT>";
    QTest::newRow("colour by number") << "<font color=\"#00aa00\">green</font> <font color='#123'>short</font>";
    QTest::newRow("italic inside bold") << "<b>bold <i>both</i></b><i> italic</i>";
    // Closing b closes the i opened inside it too, so the later </i> matches nothing open.
    QTest::newRow("end tag closes the inner ones") << "<b><i>both</b>none</i>none";
    QTest::newRow("end tag of nothing open") << "</b>text</font>";
    QTest::newRow("empty elements") << "<b></b><font color=\"red\"></font>x";
    QTest::newRow("space between elements") << "<b>a</b> <i>b</i>";
    QTest::newRow("non-Latin text") << "Fehler: Größe überschritten — 値";
    // Blanks in a row read as one.
    QTest::newRow("two spaces") << "a  b";
    QTest::newRow("three spaces") << "a   b";
    QTest::newRow("two spaces across a tag") << "<b>a </b> b";
    // A blank given as a reference right after a real blank must be read as the HTML reading reads
    // it.
    QTest::newRow("space as an entity after a space") << "a &#32;b";
    // Bold opens mid-line and closes inside the green font, with a doubled blank inside the bold
    // part.
    QTest::newRow("assert verdict") << "Assert(PLAIN_1(1)<b> ==  1) <font color=\"green\">OK</b></font>";
}

void TestInlineHtml::insertsWhatTheHtmlReadingInserts()
{
    QFETCH(QString, html);
    QTextDocument document;
    QTextCursor cursor(&document);
    // One character goes in first, so the insert lands after existing text, and the compared runs
    // cover that text as well.
    cursor.insertText(QStringLiteral("x"));
    // insertInlineHtml returns true when it takes the markup itself.
    QVERIFY(insertInlineHtml(cursor, html));
    QCOMPARE(richTextRuns(document), runsOfInsertedHtml(html));
}

void TestInlineHtml::leavesOtherMarkupToTheHtmlReading_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("link") << "see <a href=\"file:x\">x</a>";
    QTest::newRow("line break") << "a<br/>b";
    QTest::newRow("other tag") << "<span style=\"color:red\">a</span>";
    QTest::newRow("other font attribute") << "<font size=\"3\">a</font>";
    QTest::newRow("colour without quotes") << "<font color=red>a</font>";
    QTest::newRow("unknown colour") << "<font color=\"nocolour\">a</font>";
    QTest::newRow("unknown entity") << "a &bogus; b";
    QTest::newRow("ampersand alone") << "a & b";
    // The reference &#32; is taken in the other table, but a reference naming a control character
    // is declined.
    QTest::newRow("entity of a control character") << "a&#9;b";
    // Blanks at either end, tabs and line feeds are declined rather than collapsed here.
    QTest::newRow("space at the start") << " a";
    QTest::newRow("space at the end") << "a ";
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("line feed") << "a\nb";
    QTest::newRow("tag not closed") << "<b a";
    QTest::newRow("greater-than sign") << "a > b";
    QTest::newRow("comment") << "<!-- c -->a";
}

void TestInlineHtml::leavesOtherMarkupToTheHtmlReading()
{
    QFETCH(QString, html);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("x"));
    const QString before = richTextRuns(document);
    // Declined markup must return false before changing anything, so the runs equal those taken
    // before the call.
    QVERIFY(!insertInlineHtml(cursor, html));
    QCOMPARE(richTextRuns(document), before);
}

QTEST_MAIN(TestInlineHtml)
#include "tst_inlinehtml.moc"
