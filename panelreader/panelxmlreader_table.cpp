// PanelXmlReader: the register table and its columns.
#include "panelxmlreader.h"

#include "container.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "table.h"

#include <QXmlStreamReader>

using namespace PanelXml;

// Builds the table and then reads its child elements as columns. The row count defaults to 2;
// because only the low 16 bits are kept, numrows="70000" gives 70000 - 65536 = 4464 rows. The
// model is built only after every child element has been read.
void PanelXmlReader::readTable(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    Table *table = parent->createTable(define, readLabel(attributes), -1);
    table->setHost(m_panel);

    // Numbers that do not convert give 0; numrows keeps its low 16 bits.
    const auto rows = has(attributes, "numrows") ? quint16(text(attributes, "numrows").toInt()) : quint16(2);
    // The formats are kept as properties only when written. The setters below get empty text when
    // a format is absent.
    static const char *const formats[] = {"sendformat", "recformat", "tooltiprecformat"};
    for (const char *name : formats) {
        if (has(attributes, name))
            table->setProperty(name, text(attributes, name));
    }
    table->setSendFormat(text(attributes, "sendformat"));
    table->setRecFormat(text(attributes, "recformat"));
    table->setToolTipRecFormat(text(attributes, "tooltiprecformat"));
    readDefineAttributes(attributes, table, header, define);
    readCommonAttributes(attributes, table);

    int columns = 0;
    // This returns false at the table's end tag. Any child element that is not a column is skipped
    // whole, together with its content.
    while (m_xml->readNextStartElement()) {
        if (m_xml->name() != QLatin1String("column")) {
            m_xml->skipCurrentElement();
            continue;
        }
        // Columns are numbered from 0 in document order.
        const QXmlStreamAttributes column = m_xml->attributes();
        checkAttributeNames(column, QStringLiteral("column"));
        // An absent or empty width gives 100, while text that does not convert gives 0.
        const QString width = text(column, "columnwidth");
        // An eleventh and later column is counted, not described.
        table->setColumn(columns, tableColumnType(text(column, "type")), text(column, "label"),
                         text(column, "tooltip"), text(column, "format"),
                         width.isEmpty() ? qint16(100) : qint16(width.toInt()), text(column, "default"),
                         text(column, "source"));
        ++columns;
        // Skipping to the column's end makes the next read start at the following sibling.
        m_xml->skipCurrentElement();
    }
    // The model holds only the columns the table can describe.
    table->buildModel(std::min(columns, int(Table::MaxColumns)), rows);
    // The table is wired only once its model exists.
    m_panel->wiring().connectToMathLabels(table);
    m_panel->wiring().connectChangedByUser(table);
}
