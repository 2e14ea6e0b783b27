#include "scriptlinereader.h"

#include "inputfile.h"

#include <QTextCodec>
#include <QTextDecoder>

#include <algorithm>

namespace {

// Bytes read from the file at a time.
constexpr int chunkSize = 64 * 1024;

// The codecs a byte-order mark names (their MIB numbers).
constexpr int utf8Mib = 106;
constexpr int utf16BigEndianMib = 1013;
constexpr int utf16LittleEndianMib = 1014;
constexpr int utf32BigEndianMib = 1018;
constexpr int utf32LittleEndianMib = 1019;

} // namespace

ScriptLineReader::ScriptLineReader() = default;

ScriptLineReader::~ScriptLineReader() = default;

bool ScriptLineReader::open(const QString &path, QString *errorText)
{
    m_file.setFileName(path);
    if (!openInputStream(m_file, QIODevice::ReadOnly, errorText))
        return false;
    ensure(4);
    QTextCodec *marked = QTextCodec::codecForUtfText(m_buffer.left(4), nullptr);
    m_codec = marked ? marked : QTextCodec::codecForLocale();
    int markSize = 0;
    switch (marked ? marked->mibEnum() : 0) {
    case utf8Mib:
        markSize = 3;
        break;
    case utf16BigEndianMib:
        m_bigEndian = true;
        Q_FALLTHROUGH();
    case utf16LittleEndianMib:
        m_unitSize = markSize = 2;
        break;
    case utf32BigEndianMib:
        m_bigEndian = true;
        Q_FALLTHROUGH();
    case utf32LittleEndianMib:
        m_unitSize = markSize = 4;
        break;
    default:
        break;
    }
    // The mark is no text: lines start after it.
    m_at = std::min(markSize, int(m_buffer.size()));
    resetDecoder();
    return true;
}

void ScriptLineReader::resetDecoder()
{
    // The mark was passed over already: a U+FEFF the text holds is kept.
    m_decoder = std::make_unique<QTextDecoder>(m_codec, QTextCodec::IgnoreHeader);
}

bool ScriptLineReader::ensure(int count)
{
    while (m_buffer.size() - m_at < count) {
        if (m_fileEnded)
            return false;
        // The bytes already read out go before the buffer grows; from a
        // pipe, which cannot go back, they stay for the loops that read
        // their block again.
        if (m_at > 0 && !m_file.isSequential()) {
            m_buffer.remove(0, m_at);
            m_bufferStart += m_at;
            m_at = 0;
        } else if (m_file.isSequential() && m_buffer.size() >= maxInputFileSize) {
            // What a pipe gives beyond the input limit is not read.
            m_fileEnded = true;
            return false;
        }
        const int kept = m_buffer.size();
        m_buffer.resize(kept + chunkSize);
        const qint64 read = m_file.read(m_buffer.data() + kept, chunkSize);
        m_buffer.resize(kept + int(std::max<qint64>(read, 0)));
        if (read <= 0)
            m_fileEnded = true;
    }
    return true;
}

quint32 ScriptLineReader::unitAt(int offset) const
{
    const auto *bytes = reinterpret_cast<const uchar *>(m_buffer.constData() + m_at + offset);
    quint32 unit = 0;
    for (int i = 0; i < m_unitSize; ++i) {
        const int shift = 8 * (m_bigEndian ? m_unitSize - 1 - i : i);
        unit |= quint32(bytes[i]) << shift;
    }
    return unit;
}

bool ScriptLineReader::readLine(QString *line)
{
    int length = 0; // bytes of the line before its end in the buffer
    int endSize = 0; // bytes of the line end
    qint64 passed = 0; // bytes of a line too long, passed over already
    while (endSize == 0 && ensure(length + m_unitSize)) {
        // The units the buffer holds, then more of the file.
        const int available = m_buffer.size() - m_at;
        for (; length + m_unitSize <= available; length += m_unitSize) {
            const quint32 unit = unitAt(length);
            if (unit == '\n' || unit == '\r') {
                endSize = m_unitSize;
                if (unit == '\r' && ensure(length + 2 * m_unitSize) && unitAt(length + m_unitSize) == '\n')
                    endSize += m_unitSize;
                break;
            }
        }
        // A line over the limit keeps no more of itself than one read of the
        // file: its end is looked for in the bytes that follow.
        if (endSize == 0 && passed + length > maxLineBytes) {
            passed += length;
            m_at += length;
            length = 0;
        }
    }
    // Without a line end the rest of the file is the last line.
    if (endSize == 0)
        length = m_buffer.size() - m_at;
    if (length == 0 && endSize == 0 && passed == 0)
        return false;
    m_lineBytes = passed + length;
    m_lineTooLong = m_lineBytes > maxLineBytes;
    if (m_lineTooLong) {
        m_at += length + endSize;
        line->clear();
        return true;
    }
    // The line end goes through the decoder too: a sequence the line leaves
    // unfinished is ended there, as it is in a text read whole.
    QString text = m_decoder->toUnicode(m_buffer.constData() + m_at, length + endSize);
    for (int units = endSize / m_unitSize; units > 0 && !text.isEmpty(); --units) {
        const QChar last = text.at(text.size() - 1);
        if (last != QLatin1Char('\n') && last != QLatin1Char('\r'))
            break;
        text.chop(1);
    }
    m_at += length + endSize;
    *line = text;
    return true;
}

void ScriptLineReader::seek(qint64 position)
{
    if (position >= m_bufferStart && position <= m_bufferStart + m_buffer.size()) {
        m_at = int(position - m_bufferStart);
    } else {
        m_buffer.clear();
        m_bufferStart = position;
        m_at = 0;
        m_fileEnded = !m_file.seek(position);
    }
    resetDecoder();
}
