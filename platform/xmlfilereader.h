#pragma once

#include "xmlfilekind.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

class QIODevice;

// A stream reader over the whole bytes of an XML file, as the program reads
// every one (a panel, an included file, an SVD file, a catalog, a pin mapping,
// a parameter map, a table file): a byte-order mark (UTF-8, UTF-16 or UTF-32,
// either byte order) names their encoding, whatever encoding the declaration
// names (left alone, the reader would follow a declaration of
// encoding="UTF-8" in a UTF-16 file and fail on its first line); bytes
// without a mark the reader decodes as it does by itself, by the declaration,
// else as UTF-8.
//
// Bytes that are no text in their encoding end the stream where they stand,
// not where the reader happened to decode them: what comes before them is
// read, and the reader's error is theirs, which errorText(),
// errorLineNumber() and errorColumnNumber() give in the reader's words and
// with why, at their place (the reader itself may name the end of the
// document, or the line a comment around them started on). Valid bytes cost
// a scan that finds none.
class XmlFileReader : public QXmlStreamReader
{
public:
    XmlFileReader();
    explicit XmlFileReader(const QByteArray &bytes);
    ~XmlFileReader();
    XmlFileReader(const XmlFileReader &) = delete;
    XmlFileReader &operator=(const XmlFileReader &) = delete;

    // Starts the reader afresh on the whole bytes of a file.
    void setFileData(const QByteArray &bytes);
    // The same for bytes whose fault was looked for already (decodeFault()
    // of another reader over them): no second look.
    void setFileData(const QByteArray &bytes, const XmlFileKind::DecodeFault &fault);
    // The same for what is left to read of a device.
    void setFileDevice(QIODevice *device);

    // The first fault of the bytes (found false for none).
    const XmlFileKind::DecodeFault &decodeFault() const { return m_fault; }
    // Whether the reader's error is that fault.
    bool stoppedAtFault() const;
    // The reader's error as a message about it gives it: errorString() and
    // its place, or the fault's text (XmlFileKind::faultText) and place.
    QString errorText() const;
    qint64 errorLineNumber() const;
    qint64 errorColumnNumber() const;

private:
    void start(const QByteArray &bytes, const XmlFileKind::DecodeFault *known);

    // What the reader reads of the bytes.
    std::unique_ptr<QIODevice> m_source;
    XmlFileKind::DecodeFault m_fault;
};
