#include "consolelines.h"

#include <QRegularExpression>

namespace {

// The note that ends a cut line; cutLinePattern recognises it.
QString cutLineNote(qint64 length, int shown)
{
    return QStringLiteral(" <i>[line cut: %1 characters, the first %2 shown]</i>").arg(length).arg(shown);
}

const QRegularExpression &cutLinePattern()
{
    static const QRegularExpression note(
        QStringLiteral("\\A <i>\\[line cut: \\d+ characters, the first \\d+ shown\\]</i>\\z"));
    return note;
}

// The characters of a line of console HTML, one step at a time: a tag runs
// to its ">" and is no character of the text, a character reference ("&lt;",
// "&#39;") runs to its ";" and is one; anything else is itself.
class TextSteps
{
public:
    explicit TextSteps(const QStringRef &line) : m_line(line) {}
    bool atEnd() const { return m_at >= m_line.size(); }
    int position() const { return m_at; }
    // Steps over the next character or tag; true for a character.
    bool step()
    {
        const QChar c = m_line.at(m_at);
        if (c == QLatin1Char('<')) {
            // Looked for once for all the "<" before it: a line of "<"
            // without ">" is read in one pass too.
            if (m_close < m_at)
                m_close = closeFrom(m_at + 1);
            if (m_close < m_line.size()) {
                m_at = m_close + 1;
                return false;
            }
        } else if (c == QLatin1Char('&')) {
            int end = m_at + 1;
            while (end < m_line.size() && end - m_at <= 10
                   && (m_line.at(end).isLetterOrNumber() || m_line.at(end) == QLatin1Char('#')))
                ++end;
            if (end > m_at + 1 && end < m_line.size() && m_line.at(end) == QLatin1Char(';')) {
                m_at = end + 1;
                return true;
            }
        }
        ++m_at;
        return true;
    }

private:
    int closeFrom(int from) const
    {
        const int close = m_line.indexOf(QLatin1Char('>'), from);
        return close < 0 ? m_line.size() : close;
    }

    QStringRef m_line;
    int m_at = 0;
    int m_close = -1; // the next ">", or the line's size when there is none
};

// One line of console HTML, cut when its text is longer than the console
// shows.
void appendCutLine(QString &out, const QStringRef &line)
{
    qint64 characters = 0;
    int cut = -1; // where the text reached the limit
    for (TextSteps steps(line); !steps.atEnd();) {
        if (steps.step() && ++characters == maxConsoleLineLength)
            cut = steps.position();
    }
    if (characters <= maxConsoleLineLength || cutLinePattern().match(line.mid(cut)).hasMatch()) {
        out += line;
        return;
    }
    out += line.left(cut);
    out += cutLineNote(characters, maxConsoleLineLength);
}

} // namespace

QString cutConsoleLines(const QString &html)
{
    // HTML no longer than the limit holds no more text than that.
    if (html.size() <= maxConsoleLineLength)
        return html;
    const QLatin1String lineBreak("<br>");
    QString out;
    int copied = 0; // the HTML before this is in out
    for (int from = 0;;) {
        int end = html.indexOf(lineBreak, from, Qt::CaseInsensitive);
        if (end < 0)
            end = html.size();
        if (end - from > maxConsoleLineLength) {
            out += html.midRef(copied, from - copied);
            appendCutLine(out, html.midRef(from, end - from));
            copied = end;
        }
        if (end == html.size())
            break;
        from = end + lineBreak.size();
    }
    if (copied == 0)
        return html;
    out += html.midRef(copied);
    return out;
}

QString consoleHtml(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text.toHtmlEscaped();
    return text.left(limit).toHtmlEscaped() + cutLineNote(text.size(), limit);
}
