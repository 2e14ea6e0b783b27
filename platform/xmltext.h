#pragma once

#include <QByteArray>
#include <QString>

// Appends text as the character data of an XML element, escaped exactly as
// QXmlStreamWriter::writeCharacters escapes it ("&lt;", "&gt;", "&amp;",
// "&quot;"; line breaks and tabs as they are). Writers that build a large
// document with a fixed layout use it in place of the stream writer, whose
// per-call bookkeeping costs more than the text itself.
void appendXmlText(QString &out, const QString &text);

// The same text as UTF-8 with every line end (CR LF, CR alone, LF) made LF:
// appends to out exactly the bytes that appendXmlText's text gives through
// QString::toUtf8 and XmlFileKind::withLineFeeds. Writers that build a large
// document as the bytes it is stored as use it, without a second copy of the
// whole document in UTF-16.
void appendXmlTextUtf8(QByteArray &out, const QString &text);
