#include "xmlfilekind.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <functional>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough to hold the declaration, comments and the root start tag of any
// file the program writes.
constexpr qint64 headBytes = 64 * 1024;

QTextCodec *codecOf(const QByteArray &bytes)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec *byMark = QTextCodec::codecForUtfText(bytes, nullptr);
    if (byMark)
        return byMark;
    // Without a mark the declaration's encoding counts; it is ASCII text in
    // every encoding the program meets.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(400)));
    if (match.hasMatch()) {
        if (QTextCodec *named = QTextCodec::codecForName(match.captured(1).toLatin1()))
            return named;
    }
    return utf8;
}

// The decoded text as decodedText gives it: no byte-order mark, LF line
// ends, no blanks before the first "<".
QString readableText(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text = XmlFileKind::withLineFeeds(std::move(text));
    // A byte-order mark among the leading blanks is dropped with them (an
    // XML reader skips it too).
    int start = 0;
    while (start < text.size() && (text.at(start).isSpace() || text.at(start) == QChar(0xFEFF)))
        ++start;
    text.remove(0, start);
    return text;
}

// The bytes as "ED A0 80".
QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// The place of the end of text, as an XML stream reader counts it: every line
// end (CR LF, CR, LF) once, the column in UTF-16 code units.
void placeInText(const QString &text, XmlFileKind::DecodeFault *fault)
{
    qint64 line = 1;
    qint64 lineStart = 0;
    const QChar *chars = text.constData();
    const qint64 size = text.size();
    for (qint64 i = 0; i < size; ++i) {
        if (chars[i] == QLatin1Char('\r') && i + 1 < size && chars[i + 1] == QLatin1Char('\n'))
            ++i;
        if (chars[i] == QLatin1Char('\n') || chars[i] == QLatin1Char('\r')) {
            ++line;
            lineStart = i + 1;
        }
    }
    fault->line = line;
    fault->column = size - lineStart;
    fault->characters = size;
}

// The length of the well-formed UTF-8 sequence that starts at s (1 to 4
// bytes, of which available are there); 0 when none does.
int utf8SequenceLength(const uchar *s, qint64 available)
{
    const uchar lead = s[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;  // the range of the second byte
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        low = 0xA0; // below: an overlong form
    } else if (lead == 0xED) {
        length = 3;
        high = 0x9F; // above: a surrogate
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        low = 0x90; // below: an overlong form
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        high = 0x8F; // above: beyond U+10FFFF
    } else {
        return 0;
    }
    if (available < length || s[1] < low || s[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF)
            return 0;
    }
    return length;
}

// Why the bytes at s (available of them) start no well-formed UTF-8 sequence;
// cutByEnd set when they would, but the bytes end too soon.
QString utf8FaultReason(const uchar *s, qint64 available, bool *cutByEnd)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("XmlFileKind", text); };
    const auto byte = [](uchar value) {
        return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    const uchar lead = s[0];
    if (lead >= 0x80 && lead <= 0xBF)
        return tr("Byte %1 continues no UTF-8 sequence.").arg(byte(lead));
    // Whatever follows, these would start a code point beyond U+10FFFF.
    if (lead >= 0xF5)
        return tr("Byte %1 is never part of UTF-8.").arg(byte(lead));
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    int complete = 1;
    while (complete < length && complete < available && s[complete] >= 0x80 && s[complete] <= 0xBF)
        ++complete;
    if (complete < length) {
        *cutByEnd = complete == available;
        return complete < available
            ? tr("Byte %1 starts a UTF-8 sequence of %2 bytes, cut short by byte %3.")
                  .arg(byte(lead))
                  .arg(length)
                  .arg(byte(s[complete]))
            : tr("Byte %1 starts a UTF-8 sequence of %2 bytes, cut short by the end of the file.")
                  .arg(byte(lead))
                  .arg(length);
    }
    uint codePoint = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (s[i] & 0x3F);
    const QString written = hexBytes(QByteArray(reinterpret_cast<const char *>(s), length));
    const QString named =
        QStringLiteral("U+") + QString::number(codePoint, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    static const uint shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < shortest[length])
        return tr("Bytes %1 are an overlong UTF-8 form of %2.").arg(written, named);
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return tr("Bytes %1 encode the surrogate %2, which is no character.").arg(written, named);
    return tr("Bytes %1 encode %2, beyond the last character U+10FFFF.").arg(written, named);
}

// The first fault of bytes decoded as UTF-8 (behind their byte-order mark, if
// any): one scan that stops there, eight bytes at a time while they are ASCII.
XmlFileKind::DecodeFault firstUtf8Fault(const QByteArray &bytes)
{
    XmlFileKind::DecodeFault fault;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    const qint64 begin = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qint64 at = begin;
    while (at < size) {
        while (at + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + at, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            at += 8;
        }
        if (at >= size)
            break;
        const int length = utf8SequenceLength(data + at, size - at);
        if (length == 0)
            break;
        at += length;
    }
    if (at >= size)
        return fault;
    fault.found = true;
    fault.offset = at;
    fault.reason = utf8FaultReason(data + at, size - at, &fault.cutByEnd);
    // The place: the lines and the characters before the fault on its line.
    qint64 line = 1;
    qint64 column = 0;
    qint64 characters = 0;
    for (qint64 i = begin; i < at; ++i) {
        const uchar c = data[i];
        if ((c & 0xC0) == 0x80)
            continue;
        // A character beyond the first plane is two code units.
        const int units = c >= 0xF0 ? 2 : 1;
        characters += units;
        if (c == '\r' && i + 1 < at && data[i + 1] == '\n') {
            ++i;
            ++characters;
        }
        if (c == '\n' || c == '\r') {
            ++line;
            column = 0;
        } else {
            column += units;
        }
    }
    fault.line = line;
    fault.column = column;
    fault.characters = characters;
    return fault;
}

} // namespace

namespace XmlFileKind {

qint64 headSize()
{
    return headBytes;
}

QByteArray head(const QString &fileName, bool *ok)
{
    return contents(fileName, headBytes, ok);
}

QByteArray readDescriptor(int fd, qint64 limit, bool *ok)
{
    QByteArray bytes;
    *ok = true;
    while (bytes.size() < limit) {
        // Growing as the file turns out longer: a small file costs a small
        // buffer.
        const qint64 chunk = qMin<qint64>(limit - bytes.size(), qBound<qint64>(4096, bytes.size(), 1 << 24));
        const int had = bytes.size();
        bytes.resize(had + int(chunk));
        const ssize_t got = ::read(fd, bytes.data() + had, size_t(chunk));
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        bytes.resize(had + int(qMax<ssize_t>(got, 0)));
        if (got < 0)
            *ok = false;
        if (got <= 0)
            break;
    }
    return bytes;
}

QByteArray contents(const QString &fileName, qint64 limit, bool *ok)
{
    *ok = false;
    // Not blocking: a FIFO put in the file's place after a look at it must
    // not hold the program; the type is checked on what was opened.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return QByteArray();
    struct stat info {};
    QByteArray bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        bytes = readDescriptor(fd, qMin<qint64>(limit, qint64(info.st_size) + 1), ok);
    ::close(fd);
    return *ok ? bytes : QByteArray();
}

QString withLineFeeds(QString text)
{
    // One pass in place: QString::replace moves the rest of the text once
    // for every thousand line ends it shortens, which for a large project
    // costs more than reading it.
    const int first = text.indexOf(QLatin1Char('\r'));
    if (first < 0)
        return text;
    QChar *data = text.data();
    const int size = text.size();
    int to = first;
    for (int from = first; from < size; ++from) {
        if (data[from] == QLatin1Char('\r')) {
            data[to++] = QLatin1Char('\n');
            if (from + 1 < size && data[from + 1] == QLatin1Char('\n'))
                ++from;
        } else {
            data[to++] = data[from];
        }
    }
    text.truncate(to);
    return text;
}

QByteArray withLineFeeds(const QByteArray &bytes)
{
    if (QTextCodec *wide = QTextCodec::codecForUtfText(bytes, nullptr)) {
        if (wide->mibEnum() != 106) { // not UTF-8: CR and LF are wider than a byte
            QTextCodec::ConverterState decodeState(QTextCodec::IgnoreHeader);
            QTextCodec::ConverterState encodeState(QTextCodec::IgnoreHeader);
            const int mark = wide->mibEnum() == 1017 || wide->mibEnum() == 1018 || wide->mibEnum() == 1019 ? 4 : 2;
            const QString text = withLineFeeds(wide->toUnicode(bytes.constData() + mark, bytes.size() - mark, &decodeState));
            // Bytes that do not decode are kept as they are: the reader reports them.
            if (decodeState.invalidChars > 0 || decodeState.remainingChars > 0)
                return bytes;
            return bytes.left(mark) + wide->fromUnicode(text.constData(), text.size(), &encodeState);
        }
    }
    if (!bytes.contains('\r'))
        return bytes;
    QByteArray result = bytes;
    result.replace("\r\n", "\n");
    result.replace('\r', '\n');
    return result;
}

DecodeFault firstDecodeFault(const QByteArray &bytes)
{
    QTextCodec *codec = codecOf(bytes);
    if (codec->mibEnum() == 106)
        return firstUtf8Fault(bytes);
    DecodeFault fault;
    {
        QTextCodec::ConverterState whole;
        codec->toUnicode(bytes.constData(), bytes.size(), &whole);
        if (whole.invalidChars == 0 && whole.remainingChars == 0)
            return fault;
    }
    // Decoded a block at a time; the block that holds the first fault is
    // decoded again a byte at a time to find its place.
    constexpr int block = 64 * 1024;
    int faultyBlock = bytes.size();
    {
        QTextCodec::ConverterState state;
        for (int at = 0; at < bytes.size(); at += block) {
            codec->toUnicode(bytes.constData() + at, qMin(block, bytes.size() - at), &state);
            if (state.invalidChars > 0) {
                faultyBlock = at;
                break;
            }
        }
    }
    QTextCodec::ConverterState state;
    QString text = codec->toUnicode(bytes.constData(), faultyBlock, &state);
    // The bytes of a character begun but not complete yet belong to the fault.
    int at = faultyBlock;
    int pending = state.remainingChars;
    for (; at < bytes.size(); ++at) {
        const QString more = codec->toUnicode(bytes.constData() + at, 1, &state);
        // What the faulty byte gave is not part of the good text.
        if (state.invalidChars > 0)
            break;
        text += more;
        pending = more.isEmpty() ? pending + 1 : 0;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    fault.found = true;
    fault.offset = qMax(0, at - pending);
    fault.cutByEnd = at >= bytes.size();
    placeInText(text, &fault);
    const QByteArray faulty = bytes.mid(int(fault.offset), qMax(1, at + 1 - int(fault.offset)));
    const QString name = QString::fromLatin1(codec->name());
    fault.reason = at >= bytes.size()
        ? QCoreApplication::translate("XmlFileKind", "Bytes %1 are a character of %2 cut short by the end of the file.")
              .arg(hexBytes(faulty), name)
        : QCoreApplication::translate("XmlFileKind", "Bytes %1 are no text in %2.").arg(hexBytes(faulty), name);
    return fault;
}

QString faultText(const DecodeFault &fault)
{
    // In the stream reader's own words (and translation).
    const QString words = QCoreApplication::translate("QXmlStream", "Encountered incorrectly encoded content.");
    return fault.reason.isEmpty() ? words : words + QLatin1Char(' ') + fault.reason;
}

QString readerText(const QByteArray &bytes)
{
    return codecOf(bytes)->toUnicode(bytes);
}

QString markedText(const QByteArray &bytes, bool *ok)
{
    *ok = false;
    QTextCodec *marked = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!marked)
        return QString();
    QTextCodec::ConverterState state;
    QString text = marked->toUnicode(bytes.constData(), bytes.size(), &state);
    *ok = state.invalidChars == 0 && state.remainingChars == 0;
    return *ok ? text : QString();
}

void setXmlDevice(QXmlStreamReader &reader, QIODevice *device)
{
    if (device && QTextCodec::codecForUtfText(device->peek(4), nullptr)) {
        reader.setDevice(nullptr);
        const QByteArray bytes = device->readAll();
        bool ok = false;
        const QString text = markedText(bytes, &ok);
        // Bytes the mark's encoding does not allow go as they are, for the
        // reader to refuse.
        if (ok)
            reader.addData(text);
        else
            reader.addData(bytes);
        return;
    }
    reader.setDevice(device);
}

// The first code unit of text that is half of a surrogate pair without its
// other half, with its place; found false for none.
static DecodeFault firstUnpairedSurrogate(const QString &text)
{
    DecodeFault fault;
    const QChar *chars = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (!chars[i].isSurrogate())
            continue;
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        fault.found = true;
        placeInText(text.left(i), &fault);
        fault.reason = QCoreApplication::translate("XmlFileKind", "Code unit 0x%1 is half of a surrogate pair without "
                                                                  "its other half, no character.")
                           .arg(QString::number(chars[i].unicode(), 16).toUpper());
        return fault;
    }
    return fault;
}

QByteArray asUtf8(const QByteArray &bytes)
{
    DecodeFault unpaired;
    return asUtf8(bytes, &unpaired);
}

QByteArray asUtf8(const QByteArray &bytes, DecodeFault *unpairedSurrogate)
{
    *unpairedSurrogate = DecodeFault();
    QTextCodec *marked = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!marked || marked->mibEnum() == 106)
        return bytes;
    QTextCodec::ConverterState state;
    const QString text = marked->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return bytes;
    *unpairedSurrogate = firstUnpairedSurrogate(text);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString decodedText(const QByteArray &bytes)
{
    return readableText(codecOf(bytes)->toUnicode(bytes));
}

QString decodedText(const QByteArray &bytes, DecodeFault *fault)
{
    QTextCodec::ConverterState state;
    QString text = codecOf(bytes)->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0) {
        *fault = DecodeFault();
        return readableText(std::move(text));
    }
    *fault = firstDecodeFault(bytes);
    return QString();
}

bool looksLikeXml(const QByteArray &bytes)
{
    // The first kilobyte tells unless it is all blanks.
    const QByteArray head = bytes.left(int(headBytes));
    const QString start = decodedText(head.left(1024));
    if (!start.isEmpty() || head.size() <= 1024)
        return start.startsWith(QLatin1Char('<'));
    return decodedText(head).startsWith(QLatin1Char('<'));
}

// The root element's name in the decoded start of a file. premature tells
// whether the text ended before the root's start tag did.
static QString rootElementOfText(const QString &text, bool *premature)
{
    QXmlStreamReader xml(text);
    // A start tag cut by the end of the head reads as "premature end": the
    // name is known once the tag is complete, which the head allows for.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            return xml.name().toString();
        if (token == QXmlStreamReader::Invalid)
            break;
    }
    *premature = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    return QString();
}

QString rootElement(const QByteArray &bytes)
{
    // Mostly the root's start tag follows the declaration in the first few
    // hundred bytes, nearly always within the first few kilobytes; the whole
    // text is decoded only when it is not. A part that ends inside the tag
    // reads as cut short and the next, larger part is read. (A text reader
    // ignores the declared encoding: the text is decoded already.)
    bool premature = false;
    for (const int part : {512, 4096}) {
        if (bytes.size() <= part)
            break;
        const QString root = rootElementOfText(decodedText(bytes.left(part)), &premature);
        if (!premature)
            return root;
    }
    return rootElementOfText(decodedText(bytes), &premature);
}

QString rootElementOfFile(const QString &fileName)
{
    bool ok = false;
    const QByteArray head = XmlFileKind::head(fileName, &ok);
    return ok ? rootElement(head) : QString();
}

bool isTableFile(const QByteArray &bytes)
{
    QXmlStreamReader xml(decodedText(bytes));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("qlmpxml"))
        return false;
    int activeLists = 0;
    int entries = 0;
    bool onlyTables = true;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("ActiveElements")) {
            xml.skipCurrentElement();
            continue;
        }
        ++activeLists;
        while (xml.readNextStartElement()) {
            ++entries;
            if (xml.name() != QLatin1String("Table"))
                onlyTables = false;
            xml.skipCurrentElement();
        }
    }
    // A file that cannot be read to its end is nobody's table file.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError() && activeLists == 1 && entries == 1 && onlyTables;
}

static QStringList firstLines(const QByteArray &head)
{
    QStringList lines = decodedText(head).split(QLatin1Char('\n'));
    // A head cut off by its size may end inside a line: that line is not
    // judged.
    if (head.size() >= headBytes && lines.size() > 1)
        lines.removeLast();
    return lines.mid(0, 400);
}

namespace {

enum class ScriptLine { Blank, Call, Keyword, Other };

// What one line of a script is, with its comment left out.
ScriptLine scriptLine(const QString &line)
{
    static const QRegularExpression command(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\s*\\(.*\\))?$"));
    QString text = line.trimmed();
    if (text.startsWith(QLatin1String("python:"), Qt::CaseInsensitive))
        return ScriptLine::Call;
    const int comment = text.indexOf(QLatin1String("//"));
    if (comment >= 0 && !text.startsWith(QLatin1String("MessageBox"), Qt::CaseInsensitive))
        text = text.left(comment).trimmed();
    if (text.isEmpty())
        return ScriptLine::Blank;
    if (!command.match(text).hasMatch())
        return ScriptLine::Other;
    return text.endsWith(QLatin1Char(')')) ? ScriptLine::Call : ScriptLine::Keyword;
}

// Whether every line matches one of the forms, with at least one line that
// is no blank or comment; a cut last line is not judged.
bool everyLineIn(const QByteArray &head, const std::function<bool(const QString &)> &form, bool *any)
{
    *any = false;
    if (isBinary(head))
        return false;
    for (const QString &line : firstLines(head)) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        if (!form(text))
            return false;
        *any = true;
    }
    return true;
}

} // namespace

bool looksLikeScript(const QByteArray &head)
{
    if (isBinary(head))
        return false;
    int calls = 0;
    for (const QString &line : firstLines(head)) {
        switch (scriptLine(line)) {
        case ScriptLine::Other:
            return false;
        case ScriptLine::Call:
            ++calls;
            break;
        case ScriptLine::Blank:
        case ScriptLine::Keyword:
            break;
        }
    }
    return calls > 0;
}

bool isScriptText(const QByteArray &head)
{
    if (looksLikeXml(head))
        return false;
    bool any = false;
    return everyLineIn(head, [](const QString &line) { return scriptLine(line) != ScriptLine::Other; }, &any);
}

bool looksLikeDump(const QByteArray &head)
{
    // "Name(TypeInfo) == value (L/E)" for an element, "name == value" for a
    // target variable. No name starts with "//": such a line is a comment
    // (an output log's, a script's).
    static const QRegularExpression element(QStringLiteral("^\\S+\\([A-Za-z0-9_]*\\) == .* \\([LU]/[ED]\\)$"));
    static const QRegularExpression variable(QStringLiteral("^\\S+ == [0-9]+$"));
    bool any = false;
    return everyLineIn(
               head,
               [](const QString &line) {
            return !line.startsWith(QLatin1String("//"))
                && (element.match(line).hasMatch() || variable.match(line).hasMatch());
        },
               &any)
        && any;
}

bool looksLikeOutputLog(const QByteArray &head)
{
    // A script's comments and the verdicts of its assertions, with the
    // reason of a verdict that could not be evaluated.
    static const QRegularExpression verdict(
        QStringLiteral("^Assert(TableValue|Lock|Enabled)?\\(.*(OK|FAILED)( \\(.*, line -?[0-9]+\\))?$"));
    bool verdicts = false;
    bool any = false;
    const bool form = everyLineIn(
        head,
        [&verdicts](const QString &line) {
            if (line.startsWith(QLatin1String("//")))
                return true;
            const bool isVerdict = verdict.match(line).hasMatch();
            verdicts = verdicts || isVerdict;
            return isVerdict;
        },
        &any);
    return form && verdicts;
}

bool looksLikeCHeader(const QByteArray &head)
{
    if (isBinary(head))
        return false;
    static const QRegularExpression directive(
        QStringLiteral("^\\s*#\\s*(define|undef|ifndef|ifdef|if|elif|else|endif|include|pragma|error)\\b"));
    for (const QString &line : firstLines(head)) {
        if (directive.match(line).hasMatch())
            return true;
    }
    return false;
}

bool isBinary(const QByteArray &head)
{
    // UTF-16 text holds NULs too; its mark tells it.
    if (QTextCodec::codecForUtfText(head, nullptr))
        return false;
    return head.contains('\0');
}

} // namespace XmlFileKind
