#pragma once

#include <QString>

class QTextCursor;

// Inserts at the cursor a piece of HTML made only of the inline markup the
// program's own lines use: text, the entities &amp; &lt; &gt; &quot; &apos;
// &nbsp; and numeric ones, <b>, <i> and <font color="...">, with their
// closing tags. What it inserts is what QTextCursor::insertHtml inserts for
// that text, without building a document of it first. Returns false and
// inserts nothing for anything else (another tag or attribute, a line break,
// white space that the HTML reading would fold), which the caller then
// inserts through insertHtml.
bool insertInlineHtml(QTextCursor &cursor, const QString &html);
