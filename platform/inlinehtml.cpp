#include "inlinehtml.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>

#include <vector>

namespace {

struct Run {
    QString text;
    QTextCharFormat format;
};

// An element open at a point of the text, with the format outside it.
struct OpenElement {
    QString name;
    QTextCharFormat outside;
};

bool isNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The character of the entity at html[at] ('&'), with *end past its ';';
// a null QChar for one this reader does not know.
QChar entityAt(const QString &html, int at, int *end)
{
    const int semicolon = html.indexOf(QLatin1Char(';'), at + 1);
    if (semicolon < 0 || semicolon - at > 10)
        return QChar();
    const QStringRef name = html.midRef(at + 1, semicolon - at - 1);
    *end = semicolon + 1;
    if (name == QLatin1String("amp"))
        return QLatin1Char('&');
    if (name == QLatin1String("lt"))
        return QLatin1Char('<');
    if (name == QLatin1String("gt"))
        return QLatin1Char('>');
    if (name == QLatin1String("quot"))
        return QLatin1Char('"');
    if (name == QLatin1String("apos"))
        return QLatin1Char('\'');
    if (name == QLatin1String("nbsp"))
        return QChar(QChar::Nbsp);
    if (name.size() >= 2 && name.at(0) == QLatin1Char('#')) {
        bool ok = false;
        const uint code = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X')
            ? name.mid(2).toUInt(&ok, 16)
            : name.mid(1).toUInt(&ok, 10);
        // Printable characters of the basic plane only: no control
        // character, surrogate or character that needs two.
        if (ok && code >= 0x20 && code < 0xD800 && code != 0x7F && !(code >= 0x80 && code < 0xA0))
            return QChar(ushort(code));
    }
    return QChar();
}

// Reads the tag at html[at] ('<'): *end past its '>', *closing for an end
// tag, *name lower-cased, *color the font's colour attribute. False for a
// tag of any other form.
bool readTag(const QString &html, int at, int *end, bool *closing, QString *name, QString *color)
{
    int i = at + 1;
    const int size = html.size();
    *closing = i < size && html.at(i) == QLatin1Char('/');
    if (*closing)
        ++i;
    const int nameStart = i;
    while (i < size && isNameChar(html.at(i)))
        ++i;
    if (i == nameStart)
        return false;
    *name = html.mid(nameStart, i - nameStart).toLower();
    color->clear();
    // At most one attribute, color, on a font start tag.
    if (!*closing && *name == QLatin1String("font") && i < size && html.at(i) == QLatin1Char(' ')) {
        ++i;
        const int keyStart = i;
        while (i < size && isNameChar(html.at(i)))
            ++i;
        if (html.midRef(keyStart, i - keyStart).compare(QLatin1String("color"), Qt::CaseInsensitive) != 0)
            return false;
        if (i >= size || html.at(i) != QLatin1Char('='))
            return false;
        ++i;
        if (i >= size || (html.at(i) != QLatin1Char('"') && html.at(i) != QLatin1Char('\'')))
            return false;
        const QChar quote = html.at(i);
        const int close = html.indexOf(quote, i + 1);
        if (close < 0)
            return false;
        *color = html.mid(i + 1, close - i - 1);
        // A named or #-written colour only; what else the HTML reading takes
        // (entities in the value, rgb(...)) goes through it.
        for (const QChar c : qAsConst(*color)) {
            if (!isNameChar(c) && c != QLatin1Char('#'))
                return false;
        }
        if (color->isEmpty() || !QColor::isValidColor(*color))
            return false;
        i = close + 1;
    }
    if (i >= size || html.at(i) != QLatin1Char('>'))
        return false;
    *end = i + 1;
    return true;
}

// The runs of the HTML, or false for markup this reader leaves to Qt's.
bool readRuns(const QString &html, std::vector<Run> *runs)
{
    std::vector<OpenElement> opened;
    QTextCharFormat format;
    QString text;
    // The last character taken: a space at the start is left to the HTML
    // reading, a space after a space is folded.
    QChar last;
    const auto endRun = [&] {
        if (!text.isEmpty())
            runs->push_back(Run{text, format});
        text.clear();
    };
    const int size = html.size();
    for (int i = 0; i < size;) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('<')) {
            int end = 0;
            bool closing = false;
            QString name;
            QString color;
            if (!readTag(html, i, &end, &closing, &name, &color))
                return false;
            const bool known =
                name == QLatin1String("b") || name == QLatin1String("i") || name == QLatin1String("font");
            if (!known)
                return false;
            endRun();
            if (closing) {
                // An end tag closes its element and every one opened inside
                // it; one with no element open is ignored.
                int match = int(opened.size()) - 1;
                while (match >= 0 && opened.at(size_t(match)).name != name)
                    --match;
                if (match >= 0) {
                    format = opened.at(size_t(match)).outside;
                    opened.resize(size_t(match));
                }
            } else {
                if (name == QLatin1String("font") && color.isEmpty())
                    return false;
                opened.push_back(OpenElement{name, format});
                if (name == QLatin1String("b"))
                    format.setFontWeight(QFont::Bold);
                else if (name == QLatin1String("i"))
                    format.setFontItalic(true);
                else
                    format.setForeground(QColor(color));
            }
            i = end;
            continue;
        }
        QChar taken = c;
        int next = i + 1;
        if (c == QLatin1Char('&')) {
            taken = entityAt(html, i, &next);
            if (taken.isNull())
                return false;
        } else if (c == QLatin1Char('>')) {
            return false;
        }
        if (taken == QLatin1Char(' ')) {
            if (last.isNull())
                return false;
            // A space after a space is folded into it, as the HTML reading
            // folds it (the verdicts' "==  1").
            if (last == QLatin1Char(' ')) {
                i = next;
                continue;
            }
        } else if (taken.isSpace() && taken != QChar(QChar::Nbsp)) {
            return false;
        } else if (taken.category() == QChar::Other_Control || taken.isSurrogate()) {
            return false;
        }
        text += taken;
        last = taken;
        i = next;
    }
    // A space at the end is left to the HTML reading too.
    if (last == QLatin1Char(' '))
        return false;
    endRun();
    return true;
}

} // namespace

bool insertInlineHtml(QTextCursor &cursor, const QString &html)
{
    std::vector<Run> runs;
    if (!readRuns(html, &runs))
        return false;
    for (const Run &run : runs)
        cursor.insertText(run.text, run.format);
    return true;
}
