#pragma once

#include <QString>

class QTextCursor;

// Inserts at the cursor a piece of HTML made only of the inline markup the
// program's own lines use: text, the entities &amp; &lt; &gt; &quot; &apos;
// &nbsp; and numeric ones, <b>, <i> and <font color="...">, with their
// closing tags. What it inserts is what QTextCursor::insertHtml inserts for
// that text, without building a document of it first. Returns false and
// inserts nothing for anything else (another tag or attribute, a line break,
// a space at either end, white space other than the blank), which the caller
// then inserts through insertHtml. Blanks in a row are folded into one, as
// the HTML reading folds them.
bool insertInlineHtml(QTextCursor &cursor, const QString &html);
