// PanelTableReader: register tables and their columns.
#include "paneltablereader.h"

#include "container.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "table.h"

#include <QXmlStreamReader>

#include <limits>

using namespace PanelXml;

// A decimal whole number, *ok false when it is none within [0, highest].
// What does not convert gives 0.
static int boundedNumber(const QString &text, int highest, bool *ok)
{
    const int number = text.trimmed().toInt(ok, 10);
    *ok = *ok && number >= 0 && number <= highest;
    return number;
}

void PanelTableReader::readTable(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    Table *table = parent->createTable(define, readLabel(attributes), -1);
    table->setHost(m_panel);
    // The rows and columns are what projects and the C export of the table
    // hold: a number or name that does not read is a mistake, never a guess
    // (an attribute the table or a column passes over is one too).
    // A number beyond 16 bits keeps its low 16 bits.
    quint16 rows = 2;
    if (has(attributes, "numrows")) {
        bool ok = false;
        rows = quint16(boundedNumber(text(attributes, "numrows"), std::numeric_limits<quint16>::max(), &ok));
        if (!ok)
            panelMistake(tr("\"numrows\" of the table is not a whole number (\"%1\"; expected a decimal number of "
                            "rows, 0 to 65535):")
                             .arg(text(attributes, "numrows").toHtmlEscaped()),
                         define);
    }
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

    const QString owner = define.isEmpty() ? table->objectName() : define;
    int columns = 0;
    while (m_xml->readNextStartElement()) {
        if (m_xml->name() != QLatin1String("column")) {
            skipUnreadChild(QStringLiteral("table"), owner);
            continue;
        }
        const PanelAttributeLog::Scope scope(QStringLiteral("column"));
        const QXmlStreamAttributes column = m_xml->attributes();
        const PanelAttributeReads reads(column);
        const FilePlace place = currentPlace();
        checkAttributeNames(column, QStringLiteral("column"));
        const QString label = text(column, "label");
        const QString type = text(column, "type");
        const int typeCode = tableColumnType(type);
        if (typeCode == TableColumnUnknown)
            panelMistake(tr("Column type \"%1\" of column \"%2\" is none a table has (expected regname, address, "
                            "func, value, delay, answer, comment, delete or math.&lt;name&gt;):")
                             .arg(type.toHtmlEscaped(), label.toHtmlEscaped()),
                         owner);
        if (typeCode == TableColumnMath)
            checkLater(LaterCheck::TableSource, label, text(column, "source"), owner);
        qint16 width = 100;
        if (!text(column, "columnwidth").isEmpty()) {
            bool ok = false;
            width = qint16(boundedNumber(text(column, "columnwidth"), std::numeric_limits<qint16>::max(), &ok));
            if (!ok)
                panelMistake(tr("\"columnwidth\" of column \"%1\" is not a whole number (\"%2\"; expected pixels, 0 "
                                "to 32767, where 0 makes its cells read only):")
                                 .arg(label.toHtmlEscaped(), text(column, "columnwidth").toHtmlEscaped()),
                             owner);
        }
        // An eleventh and later column is counted, not described.
        table->setColumn(columns, typeCode, label, text(column, "tooltip"), text(column, "format"), width,
                         text(column, "default"), text(column, "source"));
        ++columns;
        m_xml->skipCurrentElement();
        reportUnreadAttributes(reads, QStringLiteral("column"), owner, place);
    }
    // The model holds only the columns the table can describe.
    table->buildModel(std::min(columns, int(Table::MaxColumns)), rows);
    m_panel->wiring().connectToMathLabels(table);
    m_panel->wiring().connectChangedByUser(table);
}
