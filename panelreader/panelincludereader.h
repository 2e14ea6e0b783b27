#pragma once

#include "paneldocumentreader.h"

// Includes: the included file found, its placeholders replaced, its elements read into the
// including container.
class PanelIncludeReader : public PanelDocumentReader
{
public:
    using PanelDocumentReader::PanelDocumentReader;
    QString findIncludedFile(const QString &name) const;
    // Ends the whole read after an include failed: the outer stream stops.
    void failRead(const QString &reason);
    bool readInclude(const QString &header, Container *parent);
    bool readIncludedXml(const QByteArray &bytes, const QString &header, Container *parent,
                         const QXmlStreamAttributes &attributes);
};
