#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class QXmlStreamReader;

// Recognising the files the program reads and writes by what they hold, not
// by their first line: an XML file may start with any declaration (double or
// single quotes, another encoding, none at all), with blank lines, with a
// byte-order mark (UTF-8 or UTF-16), and end its lines with LF, CR LF or CR.
namespace XmlFileKind {

// The text of XML bytes: decoded by their byte-order mark, else by the
// encoding their declaration names, else as UTF-8; without the byte-order
// mark, every line end (CR LF, CR) turned into LF and the blanks before the
// first "<" dropped (a declaration must come first for an XML reader).
QString decodedText(const QByteArray &bytes);

// Where the bytes first fail to decode in their encoding (decodedText's
// choice), counted as an XML stream reader counts its place: the line (from
// 1, every line end, CR LF, CR or LF, counted once) and the column (the
// characters before the fault on its line, as UTF-16 code units; a byte-order
// mark is no character) of the first bytes that are no text, their offset in
// the bytes, and why they are none. found is false for bytes that are valid
// throughout. A sequence cut short by the end of the bytes is a fault too.
// UTF-8 bytes (by far the most) are checked by a scan that stops at the first
// fault; other encodings are decoded.
struct DecodeFault {
    bool found = false;
    qint64 line = 0;
    qint64 column = 0;
    qint64 offset = -1;
    qint64 characters = 0; // before the fault, as a stream reader counts them (its characterOffset there)
    bool cutByEnd = false; // the bytes of a character cut short by the end of the bytes
    QString reason;        // a sentence: "Byte 0xFF is never part of UTF-8."
};
DecodeFault firstDecodeFault(const QByteArray &bytes);

// What an XML stream reader says of a fault, and why it is one:
// "Encountered incorrectly encoded content. Byte 0xFF is never part of UTF-8."
QString faultText(const DecodeFault &fault);

// Both at once, the bytes decoded only once when they are valid: the text
// as decodedText gives it, or an empty text and the first fault.
QString decodedText(const QByteArray &bytes, DecodeFault *fault);

// The text an XML reader reads from the bytes of an XML file (XmlFileReader):
// decoded by their byte-order mark, else by the encoding the declaration
// names, else as UTF-8; the mark is no part of it. Line ends and leading
// blanks stay as they are: the reader's character offsets count in this text.
QString readerText(const QByteArray &bytes);

// The text of bytes behind a byte-order mark (UTF-8, UTF-16 or UTF-32,
// either byte order) decoded by the mark, whatever encoding a declaration
// names; ok is false when there is no mark or the bytes do not decode in the
// mark's encoding.
QString markedText(const QByteArray &bytes, bool *ok);

// Sets a device to an XML reader (setDevice) as the reader is to take it: a
// device whose first bytes are a byte-order mark is read whole and the text
// handed on decoded by the mark (markedText), so that the reader does not
// follow a declaration of another encoding (encoding="UTF-8" in a UTF-16
// file would fail on its first line); any other is read by the reader as it
// goes. For a look at a file that reports no place: a whole file is read
// through an XmlFileReader.
void setXmlDevice(QXmlStreamReader &reader, QIODevice *device);

// The bytes of an XML file in UTF-8, for work on the bytes themselves
// (placeholders replaced, tags counted) that takes an ASCII-compatible
// encoding: bytes behind a UTF-16 or UTF-32 byte-order mark are decoded and
// encoded again behind the UTF-8 mark, which XmlFileReader follows as it
// does theirs; other bytes, and bytes the mark's encoding does not allow, are
// returned as they are.
QByteArray asUtf8(const QByteArray &bytes);
// The same, and where the decoded text of a UTF-16 or UTF-32 file first holds
// an unpaired surrogate (a code unit that is no character, which the UTF-8
// form holds as "?"): its line, column and why, no offset; found false for
// none, and always for other bytes.
QByteArray asUtf8(const QByteArray &bytes, DecodeFault *unpairedSurrogate);

// The text with every line end (CR LF, CR alone, LF) turned into LF.
QString withLineFeeds(QString text);

// The bytes in their own encoding with every line end turned into LF: a
// file with a UTF-16 or UTF-32 byte-order mark is decoded by it first (its
// CR and LF are more than one byte each) and encoded again behind the same
// mark; other bytes are taken as an ASCII-compatible encoding, in which a CR
// or LF byte is always that character.
QByteArray withLineFeeds(const QByteArray &bytes);

// Whether the decoded bytes start with "<": XML (or meant to be), as opposed
// to the older line-based files.
bool looksLikeXml(const QByteArray &bytes);

// The name of the root element of the XML bytes; empty when they are not
// well-formed up to that element.
QString rootElement(const QByteArray &bytes);

// The same for a file; empty when it cannot be read. Only the start of a
// large file is read.
QString rootElementOfFile(const QString &fileName);

// How many bytes head() reads.
qint64 headSize();

// The first bytes of a file, as much as the recognition here looks at; ok
// tells whether the file could be opened. Only a regular file is read: a
// FIFO or device is never opened for reading (ok is false).
QByteArray head(const QString &fileName, bool *ok);

// Up to limit bytes of a regular file, read the same way.
QByteArray contents(const QString &fileName, qint64 limit, bool *ok);

// Up to limit bytes of an open file, from its current position.
QByteArray readDescriptor(int fd, qint64 limit, bool *ok);

// Whether XML bytes (a whole file) are a table file: root qlmpxml whose
// ActiveElements holds exactly one Table entry and nothing else. Any other
// qlmpxml file is a project.
bool isTableFile(const QByteArray &bytes);

// Whether a file's first bytes read as a script (every line a command call,
// a bare keyword or a comment, at least one call) or as a C header (a line
// that is a preprocessor directive).
bool looksLikeScript(const QByteArray &head);
bool looksLikeCHeader(const QByteArray &head);

// Whether every line (of the first ones) is a script line: a command call,
// a bare keyword, a comment or blank; an empty file too. No XML or binary.
bool isScriptText(const QByteArray &head);

// Whether the lines are those DUMPALL writes: an element's
// "Name(TypeInfo) == value (L/E)" or a variable's "name == value".
bool looksLikeDump(const QByteArray &head);

// Whether the lines are those of a script run's output log (-o): comments
// of the script and the verdicts of its assertions, at least one verdict.
bool looksLikeOutputLog(const QByteArray &head);

// Whether a file's first bytes (head()) hold a NUL byte, as no text file does.
bool isBinary(const QByteArray &head);

} // namespace XmlFileKind
