#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class QTextCodec;
class QTextDecoder;

// The lines of a script file, read from the file as they are asked for: the
// memory a run takes does not grow with the file. "\r\n", "\n" and a lone
// "\r" each end a line, and a line end at the very end starts no further
// line. The text is decoded as a text stream reads it: a byte-order mark
// (UTF-8, UTF-16 or UTF-32) names its encoding, other files are in the
// locale's. A position is the place of a line's first byte in the file, for
// loops that read their block again. A line longer than maxLineBytes is not
// read: its bytes are passed over, whatever they are (NUL bytes, a file of no
// line end at all), so that a line never takes more memory than the limit.
// A script from a pipe (or a terminal) cannot be read again from a
// position: what it gave stays in memory, up to the input-file limit.
class ScriptLineReader
{
public:
    // The longest line read, in bytes of the file without its line end.
    static constexpr int maxLineBytes = 16 * 1024 * 1024;

    ScriptLineReader();
    ~ScriptLineReader();
    ScriptLineReader(const ScriptLineReader &) = delete;
    ScriptLineReader &operator=(const ScriptLineReader &) = delete;

    // Opens the file as a stream of input is opened (openInputStream); false with
    // the reason in *errorText when it may not or cannot be read.
    bool open(const QString &path, QString *errorText);
    // The next line without its end; false when the file has no more lines.
    // A line of more than maxLineBytes bytes is passed over to its end:
    // *line is empty then and lineTooLong() is true.
    bool readLine(QString *line);
    // Whether the line readLine() gave last was too long to be read.
    bool lineTooLong() const { return m_lineTooLong; }
    // The bytes of the line readLine() gave last, without its end.
    qint64 lineBytes() const { return m_lineBytes; }
    // Where the next line starts.
    qint64 position() const { return m_bufferStart + m_at; }
    // Reads on from a position that position() gave.
    void seek(qint64 position);

private:
    // At least `count` bytes after the read position in the buffer, reading
    // more of the file as needed; false when the file ends before.
    bool ensure(int count);
    // The code unit (one byte, or two or four in UTF-16 and UTF-32) at an
    // offset from the read position.
    quint32 unitAt(int offset) const;
    void resetDecoder();

    QFile m_file;
    QTextCodec *m_codec = nullptr;
    std::unique_ptr<QTextDecoder> m_decoder;
    int m_unitSize = 1;
    bool m_bigEndian = false;
    QByteArray m_buffer;      // bytes of the file from m_bufferStart on
    qint64 m_bufferStart = 0; // file position of m_buffer's first byte
    int m_at = 0;             // read position in m_buffer
    bool m_fileEnded = false;
    bool m_lineTooLong = false;
    qint64 m_lineBytes = 0;
};
