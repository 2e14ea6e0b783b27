// Table: the commands sent to the element (its setValue, the keyword being
// the command) and the script engine's entry.
#include "table.h"
#include "elementslog.h"

#include "dataclass.h"
#include "elementhost.h"
#include "mathlabel.h"
#include "numberliteral.h"
#include "registermodel.h"
#include "registerview.h"
#include "tablehost.h"

#include <QFileInfo>
#include <QStandardItemModel>

#include <cmath>

namespace {

// The number a panel text gives as unsigned decimal: its literal value, 0
// for anything else.
quint64 unsignedNumber(const QString &text)
{
    // Turns the commands a Table receives, each a keyword with a text, into edits of its row model
    // and its cursor, and also serves the script commands for table files and cells.
    // runTableCommand first resolves the text through resolveArgument, which may read another
    // panel element's value or formula result, and then dispatches on the keyword to helpers that
    // write the row at or just above m_currentRow. appendOperationRow writes a new row and moves
    // the cursor past it, so fillAddress and fillRegisterName, which fill the row above the
    // cursor, work on the row it just wrote. Several helpers also publish numbers into host
    // variables such as $VALUE$, $FUNC$ and $ADDRESS$.
    const QString decimal = parseNumberLiteral(text);
    bool ok = false;
    const quint64 value = decimal.toULongLong(&ok);
    if (ok)
        return value;
    // A negative decimal text such as -1 fails the unsigned read, so its signed value is
    // reinterpreted: -1 gives 18446744073709551615. Text that reads as neither gives 0.
    const qint64 negative = decimal.toLongLong(&ok);
    return ok ? quint64(negative) : 0;
}

} // namespace

QString Table::resolveArgument(const QString &text, ElementKeyword keyword)
{
    QString name = text;
    // Once the keyword's suffix is stripped, the text names an element. The unstripped text is
    // kept as the literal argument for the case where no other element has that name.
    stripKeywordSuffix(name, keyword);
    ElementHost *panel = host();
    ActiveElement *element = panel ? panel->getActiveElement(name) : nullptr;
    // Neither a missing element nor the table itself is read, so a plain number or the table's own
    // name passes through unchanged.
    if (!element || element == this)
        return text;
    // A send-loop count takes the element's shown value as it is, without evaluating any formula.
    if (keyword == KeywordSendLoop)
        return element->value(KeywordValue, 1);
    double result = 0.0;
    if (formulaResultOf(element, panel, &result)) {
        // Values that become cell positions or define values are rounded down to whole numbers:
        // 2.7 gives "2" and -0.5 gives "-1".
        if (keyword == KeywordDefineValue || keyword == KeywordColumn || keyword == KeywordRow)
            return QString::number(qint64(std::floor(result)));
        // Other keywords first show the result on the source element and then take its shown value
        // text.
        showFormulaResult(element, result);
        return element->value(KeywordValue, 1);
    }
    // An element without a formula result answers the same keyword the table was sent.
    return element->value(keyword, 1);
}

void Table::runTableCommand(const QString &text, ElementKeyword keyword)
{
    const QString argument = resolveArgument(text, keyword);
    // A decimal argument reads as before; hexadecimal and binary literals
    // (setDef hands the table its value text unchanged) read as numbers too.
    const qint64 n = parseNumberLiteral(argument.trimmed()).toLongLong();
    // n is 0 when the resolved text reads as no number. A column, row, flag or loop command whose
    // argument did not resolve to a number therefore falls back to 0.
    switch (keyword) {
    case KeywordValue:
        appendOperationRow(argument, n);
        break;
    case KeywordDefineValue:
        writeDefineValue(argument);
        break;
    case KeywordRegisterName:
        // The raw text is passed along as well, because the register view to consult is found by
        // the element name inside it.
        fillRegisterName(text, argument);
        break;
    case KeywordAddress:
        fillAddress(argument);
        break;
    case KeywordColumn:
        moveCursor(&m_currentColumn, n, "column");
        break;
    case KeywordRow:
        moveCursor(&m_currentRow, n, "row");
        break;
    case KeywordInsertMode:
        m_insertMode = n != 0;
        break;
    case KeywordSingleStep:
        m_singleStep = n != 0;
        break;
    case KeywordFunc:
        // The unresolved text is kept and later written into the function column of each row
        // appended afterward.
        m_funcText = text;
        break;
    case KeywordSendLoop:
        // The count is cut to 16 bits, so 65536 becomes 0.
        m_sendLoop = quint16(n);
        break;
    case KeywordDelete:
        qCDebug(lcElements) << "Delete row " << m_currentRow;
        // A cursor at or past the last row removes nothing, but the row is still re-selected.
        if (m_currentRow < m_model->rowCount())
            m_model->removeRow(m_currentRow);
        selectRow(m_currentRow);
        break;
    case KeywordDeleteAll:
        // Rebuilding the model with the configured column and row counts drops every row. The
        // cursor and the selection then return to the top.
        buildModel(m_columnCount, m_rowCount);
        spreadColumnWidths(width());
        m_currentRow = 0;
        m_currentColumn = 0;
        selectRow(0);
        break;
    case KeywordSendUsb:
        // A second send while rows are running is refused, and the method returns before the
        // column widths are refitted.
        if (m_running) {
            qCWarning(lcElements) << "Table" << objectName() << ": rows are being run already";
            return;
        }
        if (m_sendFormat.isEmpty()) {
            // Without a send format the link is made, nothing else happens.
            if (TableHost *services = tableHost())
                services->tableTykLink(true);
            return;
        }
        runRows();
        break;
    case KeywordLoad:
    case KeywordLoadAt:
    case KeywordSave:
    case KeywordExport:
        // A cancelled or failed file command returns without refitting the column widths.
        if (!fileCommand(keyword))
            return;
        break;
    default:
        break;
    }
    // Every command that gets this far refits the column widths to the new contents.
    fitColumnWidths();
}

void Table::moveCursor(int *index, qint64 n, const char *what)
{
    // A number below 0 or past the rows a table may grow to leaves the
    // cursor where it is.
    if (n < 0 || n > MaxGrownRows) {
        // Columns are bounded by the same row limit, since both cursors share this check. An n
        // equal to MaxGrownRows is still accepted.
        qCWarning(lcElements) << "Table" << objectName() << ": no" << what << n;
        return;
    }
    *index = int(n);
}

void Table::appendOperationRow(const QString &argument, qint64 n)
{
    Q_UNUSED(argument)
    TableHost *services = tableHost();
    const int valueColumn = columnOfType(TableColumnValue);
    // The value is written in the value column's display format. Without a value column it is
    // plain decimal, so n = 255 gives "255".
    const QString valueText = valueColumn < 0 ? QString::number(n) : formatTableNumber(m_columns[valueColumn].format, n);
    // $VALUE$ receives the shown text read back as a number and cut to unsigned int.
    if (DataClass *variable = services ? services->tableVariable(QStringLiteral("$VALUE$")) : nullptr)
        variable->setValue(uint(unsignedNumber(valueText)));
    // In insert mode an empty row opens at the cursor, or at the end when the cursor lies past the
    // last row, so existing rows shift down instead of being overwritten.
    if (m_insertMode)
        m_model->insertRow(std::min<int>(m_currentRow, m_model->rowCount()));
    const int row = m_currentRow;
    putText(row, TableColumnValue, valueText, false);

    // A column's own default text takes priority. An empty one falls back to the default derived
    // from the column's format.
    const auto defaultOf = [this](int type) {
        const TableColumn &c = m_columns[columnOfType(type)];
        return c.defaultText.isEmpty() ? formatTableDefault(c.format) : c.defaultText;
    };
    if (hasColumnOfType(TableColumnDelay) && columnOfType(TableColumnDelay) >= 0)
        putText(row, TableColumnDelay, defaultOf(TableColumnDelay), false);
    if (hasColumnOfType(TableColumnFunc) && columnOfType(TableColumnFunc) >= 0) {
        if (DataClass *variable = services ? services->tableVariable(QStringLiteral("$FUNC$")) : nullptr)
            variable->setValue(uint(unsignedNumber(m_funcText)));
        // The text from the last Func command fills the cell; without one, the column default is
        // used.
        putText(row, TableColumnFunc, m_funcText.isEmpty() ? defaultOf(TableColumnFunc) : m_funcText, false);
    }
    if (hasColumnOfType(TableColumnAnswer))
        putText(row, TableColumnAnswer, QString(), true);
    if (hasColumnOfType(TableColumnComment) && columnOfType(TableColumnComment) >= 0)
        putText(row, TableColumnComment, m_columns[columnOfType(TableColumnComment)].defaultText, false);
    // The cursor moves past the new row, so Address and RegisterName commands that follow fill
    // this row as the one above the cursor.
    ++m_currentRow;
    selectRow(m_currentRow);
    setFocus();
}

void Table::writeDefineValue(const QString &argument)
{
    // The cursor column supplies the format only when it lies inside the column table; otherwise
    // the argument is written as given.
    const QString format =
        m_currentColumn >= 0 && m_currentColumn < MaxColumns ? m_columns[m_currentColumn].format : QString();
    // With a format, the argument is read as an unsigned decimal number, which gives 0 when the
    // text is not one.
    const QString text = format.isEmpty() ? argument : formatTableNumber(format, qint64(argument.toULongLong()));
    putItem(m_currentRow, m_currentColumn, makeItem(text, true));
}

void Table::fillAddress(const QString &argument)
{
    const int column = columnOfType(TableColumnAddress);
    // The address takes the value of any number literal and is then shown in the address column's
    // format.
    const qint64 number = qint64(unsignedNumber(argument));
    const QString text = column < 0 ? QString::number(number) : formatTableNumber(m_columns[column].format, number);
    // The address belongs to the row above the cursor, which is the row the last value command
    // appended. With the cursor on row 0 no cell is written, but $ADDRESS$ is still set.
    if (m_currentRow > 0)
        putText(m_currentRow - 1, TableColumnAddress, text, true);
    TableHost *services = tableHost();
    if (DataClass *variable = services ? services->tableVariable(QStringLiteral("$ADDRESS$")) : nullptr)
        variable->setValue(uint(unsignedNumber(text)));
}

void Table::fillRegisterName(const QString &text, const QString &argument)
{
    if (m_currentRow == 0)
        return; // no row above the cursor
    QStandardItem *item = makeItem(argument, true);
    ElementHost *panel = host();
    QString name = text;
    stripKeywordSuffix(name, KeywordRegisterName);
    ActiveElement *element = panel ? panel->getActiveElement(name) : nullptr;
    QString moduleName;
    // When the named element is a register view, its module's register record supplies the tool
    // tip. Any other element or name uses the general register description.
    if (registerViewModuleOf(element, &moduleName)) {
        ModuleRecord *module = panel->getModule(moduleName);
        // For a qualified name only the second dot-separated part is looked up: "MOD.REG" gives
        // "REG" and "A.B.C" gives "B".
        QString registerName = argument.contains(QLatin1Char('.')) ? argument.section(QLatin1Char('.'), 1, 1) : argument;
        if (const RegisterRecord *record = module ? module->getRegister(registerName) : nullptr)
            item->setToolTip(record->description);
    } else {
        item->setToolTip(registerDescription(argument));
    }
    // The cursor steps back so that refreshFieldToolTip works on the row above it, and it is
    // restored afterward.
    --m_currentRow;
    const int nameColumn = columnOfType(TableColumnRegName);
    // The item is handed to the model only when a name column exists; otherwise it is deleted
    // here.
    if (nameColumn >= 0)
        putItem(m_currentRow, nameColumn, item);
    else
        delete item;
    refreshFieldToolTip(m_currentRow);
    ++m_currentRow;
    selectRow(m_currentRow);

    // Bounding the loop by MaxColumns keeps m_columns from being indexed past its end when the
    // model has more columns.
    for (int c = 0; c < std::min<int>(m_model->columnCount(), MaxColumns); ++c) {
        // Each math column copies its source element's current value into the row above the
        // cursor, recomputing the formula first when the source has one.
        if (m_columns[c].type != TableColumnMath || !panel)
            continue;
        ActiveElement *source = panel->getActiveElement(m_columns[c].source);
        if (!source)
            continue;
        double result = 0.0;
        if (formulaResultOf(source, panel, &result))
            showFormulaResult(source, result);
        putItem(m_currentRow - 1, c, makeItem(source->value(KeywordValue, 1), true));
    }
}

// ---------------------------------------------------------------------------
// Script entry

bool Table::runScriptCommand(const QString &command, const QStringList &arguments, QString *message)
{
    // Command names match in any letter case, but argument counts must match exactly.
    const QString name = command.toUpper();
    const auto fail = [message](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    const auto needs = [&](int count) { return arguments.size() == count; };
    // Row and column arguments accept any literal that parseNumberLiteral reads, so "0x10" gives
    // 16.
    const auto number = [&arguments](int i, bool *ok) { return parseNumberLiteral(arguments.at(i).trimmed()).toInt(ok); };
    bool ok1 = false;
    bool ok2 = false;
    if (name == QLatin1String("LOADTABLE") || name == QLatin1String("LOADATTABLE")
        || name == QLatin1String("SAVETABLE")) {
        if (!needs(1))
            return fail(QStringLiteral("%1 needs a file name").arg(name));
        // Backslashes become forward slashes before the file is opened.
        const QString file = arguments.at(0).trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
        // LOADTABLE clears the rows before loading, LOADATTABLE loads without clearing, and
        // SAVETABLE writes the current rows.
        const bool ok = name == QLatin1String("LOADTABLE") ? resetAndLoadTable(file)
            : name == QLatin1String("LOADATTABLE")          ? loadTable(file)
                                                            : saveTable(file);
        return ok || fail(QStringLiteral("%1 failed for %2").arg(name, file));
    }
    if (name == QLatin1String("SETTABLELINE")) {
        // With the wrong number of arguments ok1 stays false, so the command fails with its usage
        // message.
        const int row = needs(1) ? number(0, &ok1) : 0;
        if (!ok1 || row < 0)
            return fail(QStringLiteral("SETTABLELINE needs a row number"));
        selectLine(row);
        return true;
    }
    if (name == QLatin1String("SETTABLEVALUE") || name == QLatin1String("ASSERTTABLEVALUE")) {
        const int row = needs(3) ? number(0, &ok1) : 0;
        const int column = needs(3) ? number(1, &ok2) : 0;
        if (!ok1 || !ok2 || row < 0 || column < 0)
            return fail(QStringLiteral("%1 needs a row, a column and a value").arg(name));
        const QString value = arguments.at(2).trimmed();
        if (name == QLatin1String("SETTABLEVALUE")) {
            setCellValue(row, column, value);
            return true;
        }
        const QString actual = cellText(row, column);
        // The comparison ignores letter case, so "0xFF" matches "0xff".
        if (actual.compare(value, Qt::CaseInsensitive) == 0)
            return true;
        // In a numeric column, two literals with the same value also match, such as "0x10" and
        // "16".
        if (isNumericColumn(column) && parseNumberLiteral(actual) == parseNumberLiteral(value))
            return true;
        return fail(QStringLiteral("%1 row %2 column %3 is \"%4\", not \"%5\"")
                        .arg(objectName())
                        .arg(row)
                        .arg(column)
                        .arg(actual, value));
    }
    // The unknown-command message quotes the command as it was given, not upper-cased.
    return fail(QStringLiteral("Unknown table command %1").arg(command));
}
