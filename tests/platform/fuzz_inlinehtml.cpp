// Random inline markup through the console's own reading of it, under the
// sanitizers: what it inserts is what Qt's HTML reading inserts, and what it
// leaves to that reading it does not touch.
#include "inlinehtml.h"
#include "richtextruns.h"

#include <QRandomGenerator>
#include <QtTest>

#include <iterator>

namespace {

const char *const atoms[] = {
    "<b>", "</b>", "<i>", "</i>", "<B>", "</I>", "<font color=\"blue\">", "<font color='#00ff00'>",
    "<font color=\"nocolour\">", "<font color=\"", "</font>", "<a href=\"x\">", "</a>", "<br>", "<u>", "<",
    ">", "<b", "</", " ", "  ", "\t", "\n", "a", "bc", ":", "/tmp/x.h", "\xC3\xA9", "&amp;", "&lt;", "&gt;",
    "&quot;", "&apos;", "&nbsp;", "&#32;", "&#x41;", "&#9;", "&#0;", "&#55296;", "&#xFFFFFFFFF;", "&", "&bogus;",
    "&#;", "&#x;", "\xEF\xB7\x90" /* U+FDD0 */, "\xEF\xB7\x91" /* U+FDD1 */, "\xEF\xBF\xBC" /* U+FFFC */,
    "\xE2\x80\xA9" /* U+2029 */, "\xE2\x80\x8B" /* U+200B */, "\xEF\xBB\xBF" /* U+FEFF */,
    "\xF0\x9F\x94\xA7" /* U+1F527 */,
};

} // namespace

class FuzzInlineHtml : public QObject
{
    Q_OBJECT

private slots:
    void randomMarkupInsertsWhatTheHtmlReadingInserts()
    {
        QRandomGenerator random(20261214);
        int taken = 0;
        for (int round = 0; round < 20000; ++round) {
            QString html;
            const int count = int(random.bounded(10)) + 1;
            for (int i = 0; i < count; ++i)
                html += QString::fromUtf8(atoms[random.bounded(int(std::size(atoms)))]);
            QTextDocument document;
            QTextCursor cursor(&document);
            cursor.insertText(QStringLiteral("x"));
            const QString before = richTextRuns(document);
            if (!insertInlineHtml(cursor, html)) {
                QVERIFY2(richTextRuns(document) == before, qPrintable(html));
                continue;
            }
            ++taken;
            QVERIFY2(richTextRuns(document) == runsOfInsertedHtml(html), qPrintable(html));
        }
        // The pass says something only when it reaches the inserting side.
        QVERIFY(taken > 1000);
    }
};

QTEST_MAIN(FuzzInlineHtml)
#include "fuzz_inlinehtml.moc"
