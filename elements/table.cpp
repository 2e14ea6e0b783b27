/*
 * Holds a register table of typed columns in a QStandardItemModel. Up to `MaxColumns` columns can
 * be declared, and `m_columnByType` maps each column type to the column that has it, kept current
 * by `setColumn`. `buildModel` creates the model with default cells. The cell writers go through
 * `columnOfType` and `putItem`, and the saved value is written by `storedValueText` and read back
 * by `loadValue`, either from row 0 or at the cursor, overwriting or inserting. Tool tips come
 * from the host's register model: the register's description, and a per-field breakdown of the
 * value column. The free functions let the panel editor and scripts read and edit columns and
 * cells through `qobject_cast`, and write the `<column>` XML.
 */
#include "table.h"

#include "container.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "kindedits.h"
#include "numberliteral.h"
#include "registermodel.h"
#include "tablehost.h"

#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QXmlStreamWriter>

#include <algorithm>

TableHost::~TableHost() = default;

// ---------------------------------------------------------------------------
// Construction, columns, model

Table::Table(const QString &name, QWidget *parent)
    : QTableView(parent)
    , ValueElement(this)
{
    setObjectName(name);
    // Every type starts unmapped, so `columnOfType` returns -1 until `setColumn` declares a column
    // of that type.
    std::fill(std::begin(m_columnByType), std::end(m_columnByType), NoColumn);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragDropOverwriteMode(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(this, &QTableView::clicked, this, &Table::onTableClicked);
    connect(this, &QTableView::pressed, this, &Table::onTablePressed);
    // An empty model exists from the start, so `m_model` is not null before `buildModel` replaces
    // it.
    m_model = new QStandardItemModel(this);
    setModel(m_model);
}

Table::~Table() = default;

TableHost *Table::tableHost() const
{
    return host() ? host()->tableHost() : nullptr;
}

void Table::setColumn(int index, int type, const QString &label, const QString &tooltip, const QString &format,
                      qint16 width, const QString &defaultText, const QString &source)
{
    // An index outside 0..MaxColumns-1 is ignored without any change.
    if (index < 0 || index >= MaxColumns)
        return;
    TableColumn &c = m_columns[index];
    c.type = type;
    c.label = label;
    c.tooltip = tooltip;
    c.format = format;
    c.width = width;
    c.defaultText = defaultText;
    c.source = source;
    // A slot that changes its type (the editor's columns dialog) no longer
    // stands for its former type.
    for (int &slot : m_columnByType) {
        if (slot == index)
            slot = NoColumn;
    }
    // `TableColumnUnknown` (-1) and codes above `TableColumnMath` get no map slot.
    if (type >= 0 && type <= TableColumnMath)
        m_columnByType[type] = index;
    // `declaredColumnCount` only grows here, to the largest index set so far; `buildModel` then
    // sets it to the model's column count.
    m_columnCount = std::max(m_columnCount, index);
}

QStandardItem *Table::makeItem(const QString &text, bool readOnly) const
{
    auto *item = new QStandardItem(text);
    item->setEditable(!readOnly);
    return item;
}

bool Table::isReadOnlyType(int column) const
{
    if (column < 0 || column >= MaxColumns)
        return false;
    const int type = m_columns[column].type;
    // Register-name, address and answer cells, and every cell of a zero-width column, cannot be
    // edited.
    return type == TableColumnRegName || type == TableColumnAddress || type == TableColumnAnswer
        || m_columns[column].width == 0;
}

void Table::buildModel(int columns, int rows)
{
    // The new model is fully created and given to the view before the old one is deleted, so the
    // view never points at a deleted model.
    auto *model = new QStandardItemModel(rows, columns, this);
    m_columnCount = columns;
    m_rowCount = rows;
    QStandardItemModel *old = m_model;
    m_model = model;
    setModel(model);
    delete old;

    for (int c = 0; c < columns; ++c) {
        const TableColumn column = this->column(c);
        auto *header = new QStandardItem(column.label);
        header->setToolTip(column.tooltip);
        model->setHorizontalHeaderItem(c, header);
        // A negative declared width is shown as 0.
        setColumnWidth(c, std::max<int>(0, column.width));
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            model->setItem(r, c, defaultItem(c));
    }
}

QStandardItem *Table::defaultItem(int c) const
{
    const TableColumn column = this->column(c);
    QStandardItem *item = nullptr;
    // Register-name and answer cells are read only and comment cells editable; the delete column
    // gets only an icon. Any other type takes its default text, or `formatTableDefault` of its
    // format when there is none, and only address cells are read only.
    switch (column.type) {
    case TableColumnRegName:
    case TableColumnAnswer:
    case TableColumnComment:
        item = makeItem(column.defaultText, column.type != TableColumnComment);
        break;
    case TableColumnDelete:
        item = new QStandardItem(QIcon(QStringLiteral(":/images/remove.png")), QString());
        item->setSizeHint(QSize(250, -1));
        item->setEditable(false);
        break;
    default:
        item = makeItem(column.defaultText.isEmpty() ? formatTableDefault(column.format) : column.defaultText,
                        column.type == TableColumnAddress);
        break;
    }
    // A zero-width column overrides every case above.
    if (column.width == 0)
        item->setEditable(false);
    return item;
}

bool Table::hasColumnOfType(int type) const
{
    // Scans the stored types directly instead of the map, so it also finds a type that a later
    // `setColumn` moved away from an earlier column.
    for (int c = 0; c < std::min<int>(m_columnCount, MaxColumns); ++c) {
        if (m_columns[c].type == type)
            return true;
    }
    return false;
}

int Table::columnOfType(int type) const
{
    // -1 both for a code outside 0..8 and for a type no column declares.
    if (type < 0 || type > TableColumnMath || m_columnByType[type] == NoColumn)
        return -1;
    return m_columnByType[type];
}

bool Table::isNumericColumn(int c) const
{
    // c is read as a column type first, then as the index of a declared column.
    if (c < 0 || c > TableColumnMath || m_columnByType[c] == NoColumn || c >= MaxColumns)
        return false;
    const int type = m_columns[c].type;
    return type == TableColumnAddress || type == TableColumnFunc || type == TableColumnValue
        || type == TableColumnDelay || type == TableColumnMath;
}

QString Table::cellText(int row, int column) const
{
    // A cell outside the model, or never filled, reads as empty text.
    const QStandardItem *item = m_model->item(row, column);
    return item ? item->text() : QString();
}

QString Table::typedText(int row, int type) const
{
    const int c = columnOfType(type);
    return c < 0 ? QString() : cellText(row, c);
}

void Table::putItem(int row, int column, QStandardItem *item)
{
    // A rejected item is deleted here, because the caller has handed it over. A row past the end
    // is accepted only below `MaxGrownRows`.
    if (row < 0 || column < 0 || column >= m_model->columnCount()
        || (row >= m_model->rowCount() && row >= MaxGrownRows)) {
        delete item;
        return;
    }
    // Example: with 5 rows, a write to row 9 sets the count to 10, and rows 5 to 8 are left
    // without items.
    if (row >= m_model->rowCount())
        m_model->setRowCount(row + 1);
    // An item replaced in place is looked for among all the model's items
    // once it is out of its slot (a search over the whole table for every
    // cell); taken out first, it is found where it stands.
    delete m_model->takeItem(row, column);
    m_model->setItem(row, column, item);
}

void Table::putText(int row, int type, const QString &text, bool readOnly)
{
    const int c = columnOfType(type);
    // Without a column of that type nothing is written and no item is made.
    if (c >= 0)
        putItem(row, c, makeItem(text, readOnly || m_columns[c].width == 0));
}

void Table::selectLine(int row)
{
    if (row < 0)
        return;
    m_currentRow = row;
    selectRow(m_currentRow);
}

void Table::setCellValue(int row, int c, const QString &value)
{
    if (row < 0 || c < 0)
        return;
    // The cursor moves and the row is selected even when the type has no column.
    m_currentRow = row;
    m_currentColumn = c;
    selectRow(m_currentRow);
    // c is a column type here and is mapped to the column index.
    const int column = columnOfType(c);
    if (column < 0)
        return;
    // The cell is read only by the type of the column it lands in.
    putItem(row, column, makeItem(value, isReadOnlyType(column)));
    // A new value is decoded again into the value cell's per-field tool tip.
    if (c == TableColumnValue)
        refreshFieldToolTip(row);
}

// ---------------------------------------------------------------------------
// Register tool tips

static QString modulePart(const QString &path)
{
    // "M.R[2].F" gives "M"; text without a dot is returned whole.
    return path.section(QLatin1Char('.'), 0, 0);
}

static QString registerPart(const QString &path)
{
    // Without a dot there is no register part. "M.R[2].F" gives "R": the index in brackets is
    // dropped.
    if (!path.contains(QLatin1Char('.')))
        return QString();
    QString name = path.section(QLatin1Char('.'), 1, 1);
    const int bracket = name.indexOf(QLatin1Char('['));
    return bracket >= 0 ? name.left(bracket) : name;
}

static RegisterRecord *registerOf(ElementHost *host, const QString &path)
{
    // Null when there is no host or the module is not found.
    ModuleRecord *module = host ? host->getModule(modulePart(path)) : nullptr;
    return module ? module->getRegister(registerPart(path)) : nullptr;
}

QString Table::registerDescription(const QString &path) const
{
    const RegisterRecord *record = registerOf(host(), path);
    return record ? record->description : QString();
}

void Table::refreshFieldToolTip(int row)
{
    const int valueColumn = columnOfType(TableColumnValue);
    if (valueColumn < 0)
        return;
    // Text that does not read as a number gives 0 from `toULongLong`, so the fields are then shown
    // as 0.
    const QString number = parseNumberLiteral(cellText(row, valueColumn));
    setFieldToolTip(number.toULongLong(), row, valueColumn, typedText(row, TableColumnRegName));
}

void Table::setFieldToolTip(quint64 value, int row, int column, const QString &registerPath)
{
    QStandardItem *item = m_model->item(row, column);
    if (!item)
        return;
    const RegisterRecord *record = registerOf(host(), registerPath);
    if (!record) {
        item->setToolTip(tr("Can't evaluate without valid register."));
        return;
    }
    // The fields are copied and sorted by msb, highest first, so the tool tip lists the register
    // from its top bits down.
    QList<const FieldRecord *> fields;
    for (const FieldRecord *field : record->fields)
        fields << field;
    std::sort(fields.begin(), fields.end(),
              [](const FieldRecord *a, const FieldRecord *b) { return a->msb() > b->msb(); });
    QString text;
    for (const FieldRecord *field : qAsConst(fields)) {
        const int msb = field->msb();
        const int lsb = field->lsb();
        // A field without a bit range is shown as 0. Otherwise the value is masked by the field's
        // range and shifted down by lsb.
        const quint64 fieldValue = msb < 0 || lsb < 0 ? 0 : (value & bitRangeMask(msb, lsb)) >> lsb;
        QString range;
        // Example: msb 5 and lsb 4 give "[5..4]: " and a width of 2; msb and lsb both 3 give "[3]:
        // ".
        if (msb < 0 || lsb < 0)
            range = QStringLiteral(": ");
        else if (msb == lsb)
            range = QStringLiteral("[%1]: ").arg(msb);
        else
            range = QStringLiteral("[%1..%2]: ").arg(msb).arg(lsb);
        // Without a bit range the field's own width is used for the binary padding.
        const int width = msb >= 0 && lsb >= 0 ? msb - lsb + 1 : field->width();
        if (field->enumeratedValues.isEmpty()) {
            // No names to show: the field's value in decimal and in base 2.
            text += range + QStringLiteral("%1 (0b%2)\n").arg(fieldValue).arg(fieldValue, std::max(width, 1), 2,
                                                                            QLatin1Char('0'));
            continue;
        }
        // When no enumerated value matches, the first one is shown.
        const EnumeratedValue *chosen = &field->enumeratedValues.first();
        for (const EnumeratedValue &entry : field->enumeratedValues) {
            // The entry's value is widened through qint64 so it compares as the same 64-bit
            // pattern as the field value.
            if (quint64(qint64(entry.value)) == fieldValue) {
                chosen = &entry;
                break;
            }
        }
        text += range + chosen->name;
        if (width > 1)
            text += QStringLiteral(" (0b%1)").arg(quint32(chosen->value), width, 2, QLatin1Char('0'));
        text += QLatin1Char('\n');
    }
    item->setToolTip(text);
}

// ---------------------------------------------------------------------------
// Saved value

QString Table::storedValueText()
{
    // This order is the saved format, and `fillRows` reads the parts back in the same order.
    static const int types[] = {TableColumnRegName, TableColumnAddress, TableColumnFunc,
                                TableColumnValue, TableColumnDelay, TableColumnComment};
    QList<QStringList> rows;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList row;
        // A type the table has no column for saves as empty text, so every row always has six
        // parts.
        for (int type : types)
            row << typedText(r, type);
        rows << row;
    }
    return joinTableRows(rows);
}

void Table::loadRows(const QString &text)
{
    QList<QStringList> rows = splitTableRows(text);
    // Nothing after the last ";" is no row.
    if (!rows.isEmpty() && rows.last() == QStringList{QString()})
        rows.removeLast();
    if (rows.isEmpty())
        return;
    // Every saved row keeps its place: a row that is not taken still counts,
    // so the rows after it land where they were saved. The rows the file
    // needs are made in one step (one row at a time costs the view's header a
    // pass over all its sections each); rows the load adds get the column
    // defaults.
    const int first = std::min(m_loadAtCurrentRow ? m_currentRow : 0, m_model->rowCount());
    const int count = rows.size();
    int addedAt = 0;
    int added = 0;
    // Insert mode at the cursor pushes existing rows down by the whole load. Otherwise rows are
    // overwritten from `first` and only the overflow is added: with 10 rows, first 8 and 5 saved
    // rows, 3 rows are added at row 10.
    if (m_insertMode && m_loadAtCurrentRow) {
        addedAt = first;
        added = count;
    } else if (first + count > m_model->rowCount()) {
        addedAt = m_model->rowCount();
        added = first + count - addedAt;
    }
    if (added > 0)
        m_model->insertRows(addedAt, added);
    // Then the cells, with the view told once: Qt 5's item model announces
    // every item it is given as a layout change, which the view answers with
    // a pass over all rows. The rows exist already, so nothing but cell data
    // changes while the model is silent.
    // The cells the file fills are made once, with their text; the other
    // cells of added rows get the column defaults afterwards.
    {
        // The blocker restores the model's signals when this scope ends, before `dataChanged` is
        // emitted below.
        const QSignalBlocker silent(m_model);
        fillRows(rows, first);
        // Added rows get defaults only in the cells `fillRows` left empty, such as answer, delete
        // or math columns, or rows skipped for a wrong part count.
        for (int r = addedAt; r < addedAt + added; ++r) {
            for (int c = 0; c < m_model->columnCount(); ++c) {
                if (!m_model->item(r, c))
                    m_model->setItem(r, c, defaultItem(c));
            }
        }
    }
    if (m_model->columnCount() > 0) {
        // One notice covers both the filled rows and the added ones; in the example above that is
        // rows 8 to 12.
        const int top = added > 0 ? std::min(first, addedAt) : first;
        const int bottom = std::max(first + count, addedAt + added) - 1;
        emit m_model->dataChanged(m_model->index(top, 0), m_model->index(bottom, m_model->columnCount() - 1));
    }
}

void Table::fillRows(const QList<QStringList> &rows, int first)
{
    static const int types[] = {TableColumnRegName, TableColumnAddress, TableColumnFunc,
                                TableColumnValue, TableColumnDelay, TableColumnComment};
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &parts = rows.at(i);
        // A row without exactly six parts is skipped but keeps its index, so later rows still land
        // at first + i.
        if (parts.size() != 6)
            continue;
        const int row = first + i;
        // A row without a register name (an unused row) comes back as it
        // was saved; only rows with a register get their tool tips.
        const bool named = !parts.at(0).isEmpty();
        for (int k = 0; k < 6; ++k) {
            const int c = columnOfType(types[k]);
            if (c < 0)
                continue;
            // `putItem` deletes the item it replaces, so a reload does not keep the old cells.
            QStandardItem *item = makeItem(parts.at(k), isReadOnlyType(c));
            if (named && types[k] == TableColumnRegName)
                item->setToolTip(registerDescription(parts.at(k)));
            putItem(row, c, item);
        }
        if (named)
            refreshFieldToolTip(row);
    }
}

void Table::loadValue(const QString &text)
{
    // Only the element's own signals are blocked for the load, and the previous blocking state is
    // restored.
    const bool blocked = blockSignals(true);
    loadRows(text);
    blockSignals(blocked);
}

QString Table::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    switch (keyword) {
    case KeywordValue:
    case KeywordDefineValue:
        // The value keywords read the cursor row; a row without a cell reads as empty.
        return typedText(m_currentRow, TableColumnValue);
    case KeywordLabel:
        return typedText(m_currentRow, TableColumnRegName);
    case KeywordModule:
        return modulePart(typedText(m_currentRow, TableColumnRegName));
    case KeywordRegisterName:
        return registerPart(typedText(m_currentRow, TableColumnRegName));
    case KeywordTypeInfo:
        return QStringLiteral("Table");
    default:
        return unsupportedKeyword(keyword);
    }
}

bool Table::acceptsBitRange(int msb, int lsb)
{
    // Only the whole define, given as -1 and -1, is accepted.
    return msb == -1 && lsb == -1;
}

void listTableRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<Table *>(element);
    if (!e)
        return;
    rows->append(QStringLiteral("Columns!") + editorDetailsText());
}

bool Table::renameDefineSources(const QString &oldName, const QString &newName)
{
    bool changed = false;
    for (int i = 0; i < declaredColumnCount(); ++i) {
        const TableColumn c = column(i);
        // Only math columns whose source is exactly `oldName` change; `setColumn` rewrites the
        // whole column with the same type, so the type map stays the same.
        if (c.type == TableColumnMath && c.source == oldName) {
            setColumn(i, c.type, c.label, c.tooltip, c.format, c.width, c.defaultText, newName);
            changed = true;
        }
    }
    return changed;
}

QStringList Table::defineSources() const
{
    QStringList sources;
    for (int i = 0; i < declaredColumnCount(); ++i) {
        const TableColumn c = column(i);
        if (c.type == TableColumnMath)
            sources.append(c.source);
    }
    return sources;
}

QList<TableColumn> declaredColumnsOf(QWidget *element)
{
    QList<TableColumn> columns;
    if (auto *table = qobject_cast<Table *>(element)) {
        for (int i = 0; i < table->declaredColumnCount(); ++i)
            columns.append(table->column(i));
    }
    return columns;
}

bool readTableCell(QObject *element, int row, int column, int *rows, int *columns, QString *text,
                   bool *numericColumn)
{
    auto *table = qobject_cast<Table *>(element);
    return table && table->readCell(row, column, rows, columns, text, numericColumn);
}

int Table::tableRowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

bool Table::readCell(int row, int column, int *rows, int *columns, QString *text, bool *numericColumn) const
{
    *rows = m_model ? m_model->rowCount() : 0;
    *columns = m_model ? m_model->columnCount() : 0;
    if (row >= 0 && row < *rows && column >= 0 && column < *columns) {
        *text = cellText(row, column);
        *numericColumn = isNumericColumn(column);
    }
    return true;
}

bool editDeclaredColumn(QWidget *element, int index, const TableColumn &column)
{
    auto *table = qobject_cast<Table *>(element);
    // The index must be below both the declared count and `MaxColumns`.
    if (!table || index < 0 || index >= table->declaredColumnCount() || index >= Table::MaxColumns)
        return false;
    table->setColumn(index, column.type, column.label, column.tooltip, column.format, column.width,
                     column.defaultText, column.source);
    if (QStandardItemModel *model = table->tableModel()) {
        // Only the header label is updated in the model; the new width is stored but not applied
        // to the view here.
        if (index < model->columnCount())
            model->setHeaderData(index, Qt::Horizontal, column.label);
    }
    return true;
}

void Table::loadRecordInto(ActiveElement *element, const QString &value)
{
    auto *other = qobject_cast<Table *>(objectOf(element));
    // A table loading a record takes this table's load position for that one load and is reset to
    // 0 afterwards; other elements simply load the value.
    const quint8 loadAt = m_loadAtCurrentRow;
    if (other)
        other->m_loadAtCurrentRow = loadAt;
    element->loadValue(value);
    if (other)
        other->m_loadAtCurrentRow = 0;
}

QString columnTypeName(int type)
{
    static const char *const names[] = {"regname", "address", "func",   "value", "delay",
                                        "answer",  "comment", "delete", "math"};
    // Names are indexed by type code 0..8, so any other code gives empty text; this is the keyword
    // written to the XML.
    return type >= 0 && type < int(sizeof names / sizeof *names) ? QLatin1String(names[type]) : QString();
}

QList<QStringList> declaredColumnRows(QWidget *element)
{
    QList<QStringList> rows;
    for (const TableColumn &column : declaredColumnsOf(element)) {
        // Cell order is label, type, tooltip, width, format, default, source, which
        // `editDeclaredColumnRow` reads back by the same indices.
        rows.append({column.label, columnTypeName(column.type), column.tooltip, QString::number(column.width),
                     column.format, column.defaultText, column.source});
    }
    return rows;
}

bool editDeclaredColumnRow(QWidget *element, int index, const QStringList &cells)
{
    // As the table has it now: an earlier row may have set the same column.
    const QList<TableColumn> columns = declaredColumnsOf(element);
    if (index < 0 || index >= columns.size())
        return false;
    TableColumn column;
    // A missing cell reads as empty text; an unknown type keyword gives -1.
    column.type = tableColumnType(cells.value(1));
    column.label = cells.value(0);
    column.tooltip = cells.value(2);
    column.format = cells.value(4);
    bool widthOk = false;
    const int width = cells.value(3).toInt(&widthOk);
    // Width text that is not a number keeps the current width, and numbers are clamped to fit
    // qint16: "-5" gives 0 and "40000" gives 32767.
    column.width = widthOk ? qint16(qBound(0, width, 32767)) : columns.at(index).width;
    column.defaultText = cells.value(5);
    column.source = cells.value(6);
    return editDeclaredColumn(element, index, column);
}

void writeTableColumns(QWidget *widget, QXmlStreamWriter &xml)
{
    for (const TableColumn &column : declaredColumnsOf(widget)) {
        // Empty texts are left out, while type and columnwidth are always written.
        xml.writeEmptyElement(QStringLiteral("column"));
        if (!column.label.isEmpty())
            xml.writeAttribute(QStringLiteral("label"), column.label);
        if (!column.tooltip.isEmpty())
            xml.writeAttribute(QStringLiteral("tooltip"), column.tooltip);
        xml.writeAttribute(QStringLiteral("type"), columnTypeName(column.type));
        xml.writeAttribute(QStringLiteral("columnwidth"), QString::number(column.width));
        if (!column.format.isEmpty())
            xml.writeAttribute(QStringLiteral("format"), column.format);
        if (!column.defaultText.isEmpty())
            xml.writeAttribute(QStringLiteral("default"), column.defaultText);
        if (!column.source.isEmpty())
            xml.writeAttribute(QStringLiteral("source"), column.source);
    }
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind tableKind()
{
    ElementKind kind;
    kind.className = "Table";
    kind.factorySlot = 9;
    kind.xmlNames = QStringList{"table"};
    kind.events = QStringList{"changed_sendUSB", "changed_setDef"};
    kind.recorded = true;
    // Creation goes through the container, which places the table at the given position.
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createTable(d, c, at);
    };
    kind.takesDefine = true;
    kind.writeContent = &writeTableColumns;
    kind.setDefValueAsWritten = true;
    return kind;
}

ElementEditorKind tableEditorKind()
{
    ElementEditorKind kind;
    kind.className = "Table";
    kind.icon = "Table";
    kind.listRows = &listTableRows;
    kind.entry = editorEntry("Table", 27, 31, "TableDefine", "Table");
    return kind;
}

// Because `&&` short-circuits, the editor kind is registered only if the element kind was.
[[maybe_unused]] const bool tableRegistered =
    registerElementKind(tableKind()) && registerElementEditorKind(tableEditorKind());

} // namespace
