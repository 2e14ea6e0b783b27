// Catalogs: flat lists of records from which the catalog dialog fills a panel.
#include "catalogreader.h"

#include <QIODevice>

CatalogReader::CatalogReader(QObject *owner)
    : owner(owner)
{
}

// A device that is not sequential is rewound first, so reading starts at the top. A root element
// other than "Catalog" is skipped, which yields no rows but still returns true unless the XML has
// an error.
bool CatalogReader::readCatalog(QIODevice *device)
{
    if (!device->isSequential())
        device->reset();
    m_xml.setFileDevice(device);
    if (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("Catalog"))
            readEntries();
        else
            m_xml.skipCurrentElement();
    }
    return !m_xml.hasError();
}

QString CatalogReader::xmlErrorString() const
{
    return tr("%1\nLine %2, column %3")
        .arg(m_xml.errorText())
        .arg(m_xml.errorLineNumber())
        .arg(m_xml.errorColumnNumber());
}

void CatalogReader::readEntries()
{
    // Stops at the end of the Catalog element; any child that is not a CatalogEntry is skipped
    // along with its content.
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("CatalogEntry")) {
            m_xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = m_xml.attributes();
        // Only the first entry names the columns; later entries add values by position only.
        if (firstEntry) {
            for (const QXmlStreamAttribute &attribute : attributes)
                columnNames.append(attribute.qualifiedName().toString());
            firstEntry = false;
        }
        QStringList row;
        row.reserve(attributes.size());
        for (const QXmlStreamAttribute &attribute : attributes)
            row.append(attribute.value().toString());
        rows.append(row);
        ++rowCount;
        // Skips whatever the entry contains, because only its attributes are read.
        m_xml.skipCurrentElement();
    }
}
