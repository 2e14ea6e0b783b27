#include "xmltext.h"

#include "xmlfilekind.h"

#include <QXmlStreamWriter>

void appendXmlText(QString &out, const QString &text)
{
    const QChar *chars = text.constData();
    const int size = text.size();
    int plainFrom = 0;
    for (int i = 0; i < size; ++i) {
        const ushort u = chars[i].unicode();
        if (u >= 0x3f && u < 0xd800)
            continue;
        QLatin1String entity;
        switch (u) {
        case '<':
            entity = QLatin1String("&lt;");
            break;
        case '>':
            entity = QLatin1String("&gt;");
            break;
        case '&':
            entity = QLatin1String("&amp;");
            break;
        case '"':
            entity = QLatin1String("&quot;");
            break;
        default:
            if (u >= 0x20 && u < 0xd800)
                continue;
            // Control characters, surrogates and the non-characters: the
            // stream writer's own rules decide, for the rest of the text.
            out.append(chars + plainFrom, i - plainFrom);
            QXmlStreamWriter writer(&out);
            writer.writeCharacters(text.mid(i));
            return;
        }
        out.append(chars + plainFrom, i - plainFrom);
        out.append(entity);
        plainFrom = i + 1;
    }
    out.append(chars + plainFrom, size - plainFrom);
}

namespace {

// appendXmlTextUtf8 for any text: escaped as UTF-16, line ends made LF, then
// encoded.
void appendEscapedAsUtf8(QByteArray &out, const QString &text)
{
    QString escaped;
    appendXmlText(escaped, text);
    out += XmlFileKind::withLineFeeds(std::move(escaped)).toUtf8();
}

} // namespace

void appendXmlTextUtf8(QByteArray &out, const QString &text)
{
    // Most texts hold only characters below U+D800 that are written as they
    // are: those are encoded here, one to three bytes each. A text with any
    // other character (markup, control characters, line ends, anything from
    // U+D800 up) goes the long way as a whole.
    const QChar *chars = text.constData();
    const int size = text.size();
    const int start = out.size();
    out.resize(start + 3 * size);
    char *to = out.data() + start;
    int i = 0;
    for (; i < size; ++i) {
        const ushort u = chars[i].unicode();
        if (u < 0x80) {
            if (u < 0x20 || u == '<' || u == '>' || u == '&' || u == '"')
                break;
            *to++ = char(u);
        } else if (u < 0x800) {
            *to++ = char(0xc0 | (u >> 6));
            *to++ = char(0x80 | (u & 0x3f));
        } else if (u < 0xd800) {
            *to++ = char(0xe0 | (u >> 12));
            *to++ = char(0x80 | ((u >> 6) & 0x3f));
            *to++ = char(0x80 | (u & 0x3f));
        } else {
            break;
        }
    }
    if (i < size) {
        out.truncate(start);
        appendEscapedAsUtf8(out, text);
        return;
    }
    out.truncate(int(to - out.constData()));
}
