#pragma once

#include "panelbindingreader.h"

// The read of one panel document: root and version, checksum, the top-level walk; a pasted fragment.
class PanelDocumentReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // Reads the whole panel from the open device (the caller keeps it).
    bool readXml(QIODevice *device);
    bool checkRootElement();
    // Checks the checksum when the root's first child is one; any other
    // first child stays unread for the caller. Warns itself when there is no
    // checksum element and returns true then.
    bool verifyChecksum();
    bool readTopLevel();
    // The bytes of the file being read as the passes over them take them:
    // UTF-8 with LF line ends. A code unit of a UTF-16 or UTF-32 file that
    // is no character (half of a surrogate pair) stays "?" in them, and is a
    // mistake of the panel, said at its place.
    QByteArray readableBytes(const QByteArray &bytes);
    // Why a failed read failed, as plain text for the user (the stream's
    // error: an include without a name or not found, a file not
    // well-formed, a version too new), for the choice of another file.
    QString failureReason() const;
    // Whether the read reported why it failed itself (every failure but a
    // file whose root element is no panel's: the version report it gets
    // does not say so).
    bool failureReported() const;
    // The position of the stream as console rich text (file link, line,
    // column), for the caller's "Cannot read file" line after a failed read.
    QString xmlErrorLink() const;
    // Reads elements given as panel XML inside one wrapping element into
    // parent, as an include reads a fragment: the panel editor's paste. False
    // when the text is not well-formed.
    bool readFragment(const QByteArray &bytes, Container *parent);
};
