/*
 * Shows one register of a module as a one-row table. Each field gets a column, highest bits first,
 * reserved columns fill the gaps, and each column is edited through a combo, check-box or spin-box
 * delegate. setValue drives the view by keyword: a value waits in a slot shared by every view, a
 * module name is taken from another element, and a register selection builds the table from the
 * pending value or the register's reset value. Column widths follow the view's pixels per bit, and
 * header text is shortened to fit each column. Reading the value composes it from the cells, and
 * commitEditedValue stores it and records a script line.
 */
#include "registerview.h"

#include "container.h"
#include "contrast.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "numberliteral.h"
#include "registermodel.h"
#include "registerviewdelegates.h"

#include <QBrush>
#include <QButtonGroup>
#include <QHeaderView>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>

// Shared by every RegisterView: a value set before a register is selected waits here for the next
// selectRegister, which then clears it.
quint64 RegisterView::s_pendingValue = 0;
bool RegisterView::s_pendingValueSet = false;

namespace {

// The register value as a number: a decimal text from parseNumberLiteral,
// a negative one as its two's complement; 0 for anything else.
quint64 registerNumber(const QString &decimal)
{
    bool ok = false;
    // "4294967295" parses unsigned; "-1" fails there and becomes 0xFFFFFFFFFFFFFFFF below.
    const quint64 value = decimal.toULongLong(&ok, 10);
    if (ok)
        return value;
    const qint64 negative = decimal.toLongLong(&ok, 10);
    return ok ? quint64(negative) : 0;
}

// A register's table: a header shows the form of its text the view fitted
// to the column (ShownHeaderRole), the item keeps the full text.
class RegisterTableModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    // For horizontal display text, a fitted form stored on the header item wins over its full
    // text.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            if (const QStandardItem *item = horizontalHeaderItem(section)) {
                const QVariant shown = item->data(RegisterView::ShownHeaderRole);
                if (shown.isValid())
                    return shown;
            }
        }
        return QStandardItemModel::headerData(section, orientation, role);
    }

    // Puts a register's table (a header item and a cell a column, one row)
    // in place of the one it holds, as one reset: a view showing the model
    // takes the new table in one go, without a signal per column or item.
    void replaceTable(const QList<QStandardItem *> &headers, const QList<QStandardItem *> &cells)
    {
        // The blocker mutes the per-item signals in between, and the reset makes views reread
        // everything at once.
        beginResetModel();
        {
            const QSignalBlocker quiet(this);
            // Dropping all columns first removes the old items; then one row and the new column
            // count are laid out.
            setColumnCount(0);
            setRowCount(1);
            setColumnCount(headers.size());
            for (int c = 0; c < headers.size(); ++c) {
                // The model takes each header and cell item, so cells must be at least as long as
                // headers.
                setHorizontalHeaderItem(c, headers.at(c));
                setItem(0, c, cells.at(c));
            }
        }
        endResetModel();
    }
};

// The narrower forms of a header's bit range line, widest first; none for
// another line.
QStringList narrowerBitForms(const QString &line)
{
    // "[7..4] R/W" gives "[7..4] R/W", then "[7..4] RW", then "[7..4]".
    static const QRegularExpression bitLine(QStringLiteral("^\\[([0-9.]+)\\] (R/[OW])$"));
    const QRegularExpressionMatch match = bitLine.match(line);
    if (!match.hasMatch())
        return {};
    const QString bits = match.captured(1);
    const QString access = match.captured(2);
    return {bits + QLatin1Char(' ') + access, bits + QLatin1Char(' ') + QString(access).remove(QLatin1Char('/')),
            bits};
}

} // namespace

QString RegisterView::fittedHeaderText(const QString &text, const QFontMetrics &metrics, int width)
{
    // Each line is fitted on its own: a line that fits stays, and a bit line tries its shorter
    // forms first.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (metrics.horizontalAdvance(line) <= width)
            continue;
        const QStringList forms = narrowerBitForms(line);
        const auto fits = std::find_if(forms.cbegin(), forms.cend(), [&](const QString &form) {
            return metrics.horizontalAdvance(form) <= width;
        });
        if (fits != forms.cend())
            line = *fits;
        else
            line = metrics.elidedText(forms.isEmpty() ? line : forms.last(), Qt::ElideRight, width);
    }
    return lines.join(QLatin1Char('\n'));
}

int RegisterView::headerTextRoom(int width) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    // The room left inside the header margin on both sides, with two pixels spare, never below 0.
    return std::max(0, width - 2 * margin - 2);
}

void RegisterView::fitHeaderText(int c, int width)
{
    QStandardItem *header = m_model ? m_model->horizontalHeaderItem(c) : nullptr;
    // An unknown column, or one already fitted to this width, is skipped, so repeated
    // sectionResized calls cost little.
    if (!header || c >= m_fittedHeaderWidths.size() || m_fittedHeaderWidths.at(c) == width)
        return;
    m_fittedHeaderWidths[c] = width;
    const QString shown = fittedHeaderText(header->text(), horizontalHeader()->fontMetrics(), headerTextRoom(width));
    // Set only on a change, since setData makes the header repaint.
    if (header->data(ShownHeaderRole).toString() != shown)
        header->setData(shown, ShownHeaderRole);
}

RegisterView::RegisterView(const QString &name, QWidget *parent)
    : QTableView(parent)
    , ValueElement(this)
{
    setObjectName(name);
}

RegisterView::~RegisterView() = default;

void RegisterView::clearPendingValue()
{
    s_pendingValue = 0;
    s_pendingValueSet = false;
}

void RegisterView::setReadWriteBuddy(const QString &name, quint32 value)
{
    m_buddyName = name;
    m_buddyValue = value;
}

void RegisterView::setValue(const QString &text, ElementKeyword keyword)
{
    switch (keyword) {
    case KeywordValue: {
        QString source = text;
        const ElementKeyword suffix = keywordSuffixIndexOf(source);
        // No suffix counts as the value suffix (keyword 0), and strips it.
        QString name = source;
        stripKeywordSuffix(name, suffix);
        // The stripped text names another element; when that element exists, its value replaces
        // the text, but only for the value suffix.
        ActiveElement *other = host() ? host()->getActiveElement(name) : nullptr;
        if (other)
            source = suffix == KeywordValue ? other->value(KeywordValue, 1) : QString();
        // A text of its own that is no whole number is no register value:
        // it is refused, never taken as 0. (Another element's keyword other
        // than its value reads as empty, which is 0.)
        const QString decimal = parseNumberLiteral(source);
        // Another element's value is taken as it comes; a text of its own must parse as a whole
        // number, unsigned or signed.
        bool number = other != nullptr;
        if (!number)
            decimal.toULongLong(&number, 10);
        if (!number)
            decimal.toLongLong(&number, 10);
        if (!number) {
            reportInvalidSetValue(this, text);
            return;
        }
        // The value only waits for the next register selection; the cells shown stay as they are.
        s_pendingValue = registerNumber(decimal);
        s_pendingValueSet = true;
        break;
    }
    case KeywordModule: {
        QString name = text;
        stripKeywordSuffix(name, KeywordModule);
        ActiveElement *other = host() ? host()->getActiveElement(name) : nullptr;
        if (!other)
            return;
        const QString module = other->value(KeywordModule, 1);
        // A module the host does not know leaves the former module in place.
        if (host()->getModule(module))
            m_moduleName = module;
        break;
    }
    case KeywordRegister:
        selectRegister(text);
        break;
    default:
        break;
    }
}

void RegisterView::selectRegister(const QString &text)
{
    if (!host())
        return;
    ModuleRecord *module = host()->getModule(m_moduleName);
    QString name;
    // With the register-name suffix, the name comes from another element's register name and needs
    // a module; otherwise it comes from the named element's label.
    const bool byRegisterName = keywordSuffixIndexOf(text) == KeywordRegisterName;
    if (byRegisterName) {
        if (!module)
            return;
        QString elementName = text;
        stripKeywordSuffix(elementName, KeywordRegisterName);
        ActiveElement *other = host()->getActiveElement(elementName);
        name = other ? other->value(KeywordRegisterName, 1) : QString();
        // An empty name falls back to the register already shown.
        if (name.isEmpty())
            name = m_registerName;
    } else {
        ActiveElement *other = host()->getActiveElement(text);
        name = other ? other->value(KeywordLabel, 1) : QString();
    }
    RegisterRecord *reg = (module && !name.isEmpty()) ? module->getRegister(name) : nullptr;
    if (!reg)
        return;

    // The fields, highest first.
    QList<Column> columns;
    int highestMsb = -1;
    for (auto it = reg->fields.constBegin(); it != reg->fields.constEnd(); ++it) {
        const FieldRecord *field = it.value();
        Column column;
        column.name = it.key();
        column.field = field;
        column.msb = field->msb();
        // A negative lsb counts as 0, and an msb below the lsb is raised to it, so each column
        // spans at least one bit.
        column.lsb = std::max(field->lsb(), 0);
        column.readOnly = field->readOnly;
        if (column.msb < column.lsb)
            column.msb = column.lsb;
        highestMsb = std::max(highestMsb, column.msb);
        columns.append(column);
    }
    // The stable sort keeps fields with the same msb in map order.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column &a, const Column &b) { return a.msb > b.msb; });

    // An SVD file may leave the size out (or inherit it): such a register
    // is shown as 32 bits wide, or as wide as its highest field reaches.
    int size = reg->size();
    if (size <= 0)
        size = std::max(32, highestMsb + 1);
    // A register too wide is not shown, and the former table stays.
    if (size > maximumRegisterSize || highestMsb >= maximumRegisterSize)
        return;
    // The size reaches at least the highest field: size 8 with a field at bit 11 gives 12.
    size = std::max(size, highestMsb + 1);

    // Reserved gaps, walking up from the lowest field.
    const auto reservedColumn = [](int msb, int lsb) {
        Column column;
        column.name = QStringLiteral("reserved");
        column.msb = msb;
        column.lsb = lsb;
        column.readOnly = true;
        return column;
    };
    int previousMsb = -1;
    // Walks from the lowest field up; a gap becomes a reserved column placed after the field, that
    // is, below it in bits. For fields [7..4] and [1..0], reaching [7..4] with a previous msb of 1
    // adds [3..2]. The walk stops once a field reaches the top bit.
    for (int i = columns.size() - 1; i >= 0; --i) {
        const Column field = columns.at(i);
        if (previousMsb + 1 < field.lsb)
            columns.insert(i + 1, reservedColumn(field.lsb - 1, previousMsb + 1));
        previousMsb = field.msb;
        if (previousMsb == size - 1)
            break;
    }
    // No fields give one reserved column for the whole register; otherwise the bits above the
    // highest field become one column at the front.
    if (columns.isEmpty())
        columns.append(reservedColumn(size - 1, 0));
    else if (columns.first().msb < size - 1)
        columns.prepend(reservedColumn(size - 1, columns.first().msb + 1));

    m_registerName = name;
    m_registerAddress = quint32(reg->address);
    // With the register-name suffix the cells start from the pending value, or 0; a selection by
    // label starts from the reset value cut to 32 bits and marks it pending, so the cell loop uses
    // it.
    m_value = s_pendingValueSet ? s_pendingValue : 0;
    if (!byRegisterName) {
        m_value = quint32(reg->resetValue);
        s_pendingValueSet = true;
    }
    m_registerSize = size;
    m_columnCount = columns.size();
    // Whole pixels per bit: 330 pixels over 32 bits give 10, leaving 10 pixels unused.
    m_bitWidthUnit = width() / size;
    m_columnLsb.fill(0, m_columnCount);
    m_columnBits.fill(0, m_columnCount);
    // -1 marks each header as not yet fitted to any width.
    m_fittedHeaderWidths.fill(-1, m_columnCount);

    // The table's items, put in place at once below.
    QList<QStandardItem *> headers;
    QList<QStandardItem *> cells;
    const QFontMetrics headerMetrics = horizontalHeader()->fontMetrics();
    const int narrowestColumn = horizontalHeader()->minimumSectionSize();
    QList<QAbstractItemDelegate *> delegates;
    for (int c = 0; c < m_columnCount; ++c) {
        const Column &column = columns.at(c);
        const QString access = column.readOnly ? QStringLiteral("R/O") : QStringLiteral("R/W");
        const QString description = column.field ? column.field->description : QString();
        auto *header = new QStandardItem;
        const QString bits = column.msb == column.lsb ? QStringLiteral("[%1]").arg(column.lsb)
                                                      : QStringLiteral("[%1..%2]").arg(column.msb).arg(column.lsb);
        header->setText(QStringLiteral("%1\n%2 %3").arg(column.name, bits, access));
        // The full header, whatever the column shows of it, and the field's
        // description.
        header->setToolTip(description.isEmpty()
                               ? QStringLiteral("%1 %2 %3").arg(column.name, bits, access)
                               : QStringLiteral("%1 %2 %3\n%4").arg(column.name, bits, access, description));
        if (column.readOnly) {
            const QColor readOnlyColor(Qt::red);
            header->setBackground(QBrush(readOnlyColor));
            header->setForeground(QBrush(readableTextColor(readOnlyColor)));
        }
        const int width = column.msb - column.lsb + 1;
        // The header as its column shows it, fitted once to the width the
        // column gets below (the header makes no column narrower than its
        // minimum).
        const int columnWidth = std::max(width * m_bitWidthUnit, narrowestColumn);
        header->setData(fittedHeaderText(header->text(), headerMetrics, headerTextRoom(columnWidth)),
                        ShownHeaderRole);
        m_fittedHeaderWidths[c] = columnWidth;
        headers.append(header);

        m_columnLsb[c] = column.lsb;
        m_columnBits[c] = width;
        // The field's bits shifted down: value 0xA5 with [7..4] gives 0xA.
        quint64 fieldValue = (m_value & bitRangeMask(column.msb, column.lsb)) >> column.lsb;

        auto *cell = new QStandardItem;
        const QList<EnumeratedValue> values =
            column.field ? column.field->enumeratedValues : QList<EnumeratedValue>();
        if (values.isEmpty()) {
            // Without a pending value, a plain field shows 0.
            if (!s_pendingValueSet)
                fieldValue = 0;
            cell->setText(QString::number(fieldValue));
        } else {
            // Without a pending value, the first listed enumerated value is put into m_value, and
            // the cell looks for the entry whose value is 0, falling back to the first entry.
            if (!s_pendingValueSet) {
                m_value |= (quint64(quint32(values.first().value)) << column.lsb) & bitRangeMask(column.msb, column.lsb);
                fieldValue = 0;
            }
            EnumeratedValue chosen = values.first();
            for (const EnumeratedValue &value : values) {
                if (quint64(quint32(value.value)) == fieldValue) {
                    chosen = value;
                    break;
                }
            }
            cell->setText(ComboBoxDelegate::itemText(chosen, width));
            fieldValue = quint32(chosen.value);
        }
        // The same number goes in both roles; composeValue reads Qt::UserRole.
        cell->setData(QVariant::fromValue<qulonglong>(fieldValue), Qt::UserRole + 1);
        cell->setData(QVariant::fromValue<qulonglong>(fieldValue), Qt::UserRole);
        cells.append(cell);

        // Enumerations get a combo box, a one-bit field a check box, and a wider field a spin box
        // given its bit range.
        if (!values.isEmpty())
            delegates.append(new ComboBoxDelegate(column.readOnly, values, width, this));
        else if (width == 1)
            delegates.append(new CheckBoxDelegate(column.readOnly, this));
        else
            delegates.append(new SpinBoxDelegate(column.readOnly, column.lsb, column.msb, this));
    }

    // The new columns' delegates, then the new table in place of the one
    // shown: the view keeps its model and takes the new table as a reset of
    // it (setting a model of its own for every register would connect the
    // view anew each time). The previous delegates go.
    const int previousColumns = m_model ? m_model->columnCount() : 0;
    const QList<QAbstractItemDelegate *> oldDelegates = m_delegates;
    m_delegates = delegates;
    // Columns the new table lacks get a null delegate, so none keeps pointing at an old delegate
    // that is about to be deleted.
    for (int c = 0; c < m_columnCount; ++c)
        setItemDelegateForColumn(c, delegates.at(c));
    for (int c = m_columnCount; c < previousColumns; ++c)
        setItemDelegateForColumn(c, nullptr);
    // The model made on the first selection is reused for every later one.
    if (m_model) {
        static_cast<RegisterTableModel *>(m_model)->replaceTable(headers, cells);
    } else {
        auto *model = new RegisterTableModel(this);
        model->replaceTable(headers, cells);
        m_model = model;
        setModel(model);
    }
    // deleteLater frees the old delegates after control returns to the event loop, not while the
    // view may still be calling them.
    for (QAbstractItemDelegate *old : oldDelegates)
        old->deleteLater();
    for (int c = 0; c < m_columnCount; ++c)
        setColumnWidth(c, m_columnBits.at(c) * m_bitWidthUnit);

    // This selection has used up the pending value.
    s_pendingValueSet = false;
    // The height is fixed to the header, the one row and a small margin.
    const int height = horizontalHeader()->height() + rowHeight(0) + 4;
    setMinimumHeight(height);
    setMaximumHeight(height);
    // Tells the buddy whether any column is writable.
    applyBuddy(std::all_of(columns.cbegin(), columns.cend(), [](const Column &c) { return c.readOnly; }));
}

void RegisterView::applyBuddy(bool allReadOnly)
{
    if (m_buddyName.isEmpty() || !host())
        return;
    ActiveElement *buddy = host()->getActiveElement(m_buddyName);
    if (!qobject_cast<QButtonGroup *>(objectOf(buddy)))
        return;
    // A register with no writable column sets the button group to the buddy value; otherwise the
    // group gets 1 or 0 from the remembered state, which is then read back from the group.
    buddy->setValue(allReadOnly ? QString::number(m_buddyValue) : QString::number(m_readWriteState ? 1 : 0),
                    KeywordValue);
    m_readWriteState = buddy->value(KeywordValue, 1).toUInt() == m_buddyValue;
}

quint64 RegisterView::composeValue() const
{
    quint64 value = 0;
    if (!m_model)
        return value;
    // Bounded by both the view's and the model's column counts.
    for (int c = 0; c < m_columnCount && c < m_model->columnCount(); ++c) {
        const int lsb = m_columnLsb.at(c);
        const int msb = lsb + m_columnBits.at(c) - 1;
        const quint64 field = m_model->item(0, c)->data(Qt::UserRole).toULongLong();
        // Each field is shifted to its lsb and masked, so a value too large for its cell cannot
        // reach other fields: 3 in [4..4] sets bit 4 only.
        value |= (field << lsb) & bitRangeMask(msb, lsb);
    }
    return value;
}

void RegisterView::loadValue(const QString &)
{
}

QString RegisterView::value(ElementKeyword keyword, int)
{
    switch (keyword) {
    case KeywordValue:
        m_value = composeValue();
        return QString::number(m_value);
    case KeywordDefineValue:
        return QString();
    case KeywordTypeInfo:
        return QStringLiteral("RegView");
    case KeywordRegisterName:
        // The module and register names joined by a dot.
        return m_moduleName + QLatin1Char('.') + m_registerName;
    case KeywordAddress:
        return QString::number(m_registerAddress);
    default:
        reportUnsupportedValueKind(this, keyword);
        return QString();
    }
}

QString RegisterView::storedValueText()
{
    return QString();
}

void RegisterView::initialize()
{
    verticalHeader()->hide();
    // A single click opens the cell's editor.
    connect(this, &QTableView::clicked, this, &RegisterView::onTableClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int c, int, int width) { fitHeaderText(c, width); });
    updateToolTip();
}

bool RegisterView::acceptsBitRange(int, int)
{
    return true;
}

void RegisterView::onTableClicked(const QModelIndex &index)
{
    if (index.isValid())
        edit(index);
}

void RegisterView::enable(bool on)
{
    setEnabled(on);
}

void RegisterView::commitEditedValue()
{
    m_value = composeValue();
    updateToolTip();
    if (host() && host()->isRecording()) {
        // Records the composed value in decimal.
        const QString line = QStringLiteral("SetRegViewValue(%1, %2)").arg(objectName()).arg(m_value);
        host()->recordScriptLine(line, line);
    }
}

void RegisterView::resizeEvent(QResizeEvent *event)
{
    // Widths follow a resize only after the first one and once a register is shown: 640 pixels
    // over 32 bits give 20 per bit.
    if (event->oldSize().isValid() && m_bitWidthUnit != 0 && m_registerSize > 0) {
        m_bitWidthUnit = event->size().width() / m_registerSize;
        for (int c = 0; c < m_columnCount; ++c)
            setColumnWidth(c, m_bitWidthUnit * m_columnBits.at(c));
    }
    QTableView::resizeEvent(event);
}

bool registerViewModuleOf(const ActiveElement *element, QString *module)
{
    // Returns false, leaving module untouched, when the element is not a register view.
    auto *view = qobject_cast<RegisterView *>(objectOf(element));
    if (!view)
        return false;
    *module = view->moduleName();
    return true;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind registerViewKind()
{
    ElementKind kind;
    kind.className = "RegisterView";
    kind.factorySlot = 8;
    kind.xmlNames = QStringList{"registerview"};
    kind.recorded = true;
    kind.setDefValueAsWritten = true;
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createRegisterView(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind registerViewEditorKind()
{
    ElementEditorKind kind;
    kind.className = "RegisterView";
    kind.icon = "RegView";
    kind.entry = editorEntry("RegView", 26, 30, "RegViewDefine", "RegView");
    return kind;
}

// Runs at static initialisation; the editor kind is registered only if the element kind was.
[[maybe_unused]] const bool registerViewRegistered =
    registerElementKind(registerViewKind()) && registerElementEditorKind(registerViewEditorKind());

} // namespace
