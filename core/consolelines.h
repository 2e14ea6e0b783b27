#pragma once

#include <QString>

// The length of console lines. The console shows at most maxConsoleLineLength
// characters of any one line it is given, counted in the line's text (a tag
// counts nothing, a character reference one); a longer line is cut there and
// ends with a short note that says how long it was. A script line of some
// MiB, echoed or quoted, so costs the console no more than a line of 64 Ki.

constexpr int maxConsoleLineLength = 64 * 1024;

// The console keeps its last maxConsoleLines lines: the first go as more
// come, so that a run that reports millions of lines (a binary file run as
// a script) keeps to the memory of this many. The -c log keeps every line.
constexpr int maxConsoleLines = 100 * 1000;

// Console HTML ("<br>" ends each line) with every line longer than
// maxConsoleLineLength cut and noted; the HTML itself (shared, not copied)
// when no line is. A line cut before (consoleHtml) stays as it is.
QString cutConsoleLines(const QString &html);

// Plain text as console HTML: escaped, and, when it holds more than limit
// characters, only its first limit characters with the note of a cut line.
// The rest of the text is neither escaped nor copied.
QString consoleHtml(const QString &text, int limit = maxConsoleLineLength);
