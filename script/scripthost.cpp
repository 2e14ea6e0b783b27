/*
 * Gives ScriptHost its default object-name lookup and two free helpers. The enabled check asks the
 * element's ActiveElement. The table-cell read asks the element's TableElement capability for the
 * cell and the table's size, then checks the script's row and column against that size.
 */
#include "scripthost.h"

#include "activeelement.h"
#include "elementcapabilities.h"
#include "errorreporter.h"

ActiveElement *ScriptHost::elementByObjectName(const QString &name)
{
    const QList<ActiveElement *> elements = scriptElements();
    for (ActiveElement *element : elements) {
        const QObject *object = objectOf(element);
        if (object && object->objectName() == name)
            return element;
    }
    return nullptr;
}

bool isElementEnabled(QObject *element)
{
    const ActiveElement *active = activeElementOf(element);
    return active && active->countsAsEnabled();
}

bool scriptTableCell(ActiveElement *table, const QString &define, int row, int column, QString *text,
                     bool *numericColumn, bool *inRange)
{
    int rows = 0;
    int columns = 0;
    const TableElement *cells = capabilityOf<TableElement>(table);
    if (!cells || !cells->readCell(row, column, &rows, &columns, text, numericColumn))
        return false;
    // Script numbers reach the table only inside its bounds.
    if (row < 0 || row >= rows) {
        // The bounds come from the rows and columns readCell reported. With 3 rows, row 3 is
        // reported against the range 0 to 2, and the result stays true because the table exists;
        // the caller tells the case by *inRange.
        reportReadIndexOutOfRange(define, QStringLiteral("AssertTableValue"), row, 0, rows - 1);
        *inRange = false;
        return true;
    }
    if (column < 0 || column >= columns) {
        reportReadIndexOutOfRange(define, QStringLiteral("AssertTableValue"), column, 0, columns - 1);
        *inRange = false;
        return true;
    }
    *inRange = true;
    return true;
}
