// The catalog dialog: filter table, record table, and the record applied to
// the panel's elements, images and plots by column name.
#include "selectfromcatalogdialog.h"
#include "applog.h"
#include "inputfile.h"

#include "activeelement.h"
#include "catalogreader.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "quillpanel.h"
#include "parameterrecord.h"
#include "prompt.h"
#include "windowtext.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointF>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double noLowerBound = -999999999.9;
constexpr double noUpperBound = 999999999.9;

} // namespace

MySortFilterProxyModel::MySortFilterProxyModel(SelectFromCatalogDialog *dialog)
    : QSortFilterProxyModel(dialog)
    , m_dialog(dialog)
{
}

// The row given is a row of the record model, which matches a reader row one to one, so the dialog
// can test the record directly.
bool MySortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent)
    return m_dialog->acceptsRow(sourceRow);
}

// The parts of the dialog's layout are parented by their layouts and group boxes, so the dialog
// owns them; the two item models and the proxy are owned through the dialog as their parent.
SelectFromCatalogDialog::SelectFromCatalogDialog(QWidget *parent, const QString &catalogFile, Panel *panel)
    : QDialog(parent)
    , m_panel(panel)
    , m_filterView(new QTableView)
    , m_filterModel(new QStandardItemModel(this))
    , m_recordModel(new QStandardItemModel(this))
    , m_recordView(new QTableView)
    , m_proxy(new MySortFilterProxyModel(this))
    , m_reader(std::make_unique<CatalogReader>(this))
{
    setWindowTitle(tr("Select a record from the database to fill in the values"));
    resize(800, 700);
    auto *filterBox = new QGroupBox(tr("Filter"));
    auto *filterLayout = new QVBoxLayout(filterBox);
    filterLayout->addWidget(m_filterView);
    auto *recordBox = new QGroupBox(tr("Database"));
    auto *recordLayout = new QVBoxLayout(recordBox);
    recordLayout->addWidget(m_recordView);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filterBox);
    layout->addWidget(recordBox);
    layout->addWidget(buttons);

    // Order matters: matchColumns needs the reader's column names, and both tables need
    // columnParameter, shownColumns and filterColumns from matchColumns.
    readCatalog(catalogFile);
    matchColumns();
    fillFilterTable();
    fillRecordTable();

    // These connections come after fillRecordTable because the view has a selection model only
    // once setModel has given it one. The clicked signal is used, so one click applies the row.
    connect(m_recordView, &QTableView::clicked, this, &SelectFromCatalogDialog::on_doubleClicked);
    connect(m_recordView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SelectFromCatalogDialog::on_selectionChanged);
    // Each time an editor in the filter table closes, the filters are rebuilt from all rows.
    connect(m_filterView->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            &SelectFromCatalogDialog::closeEditor);
}

SelectFromCatalogDialog::~SelectFromCatalogDialog() = default;

QStringList SelectFromCatalogDialog::columns() const
{
    return m_reader->columnNames;
}

QList<QStringList> SelectFromCatalogDialog::records() const
{
    return m_reader->rows;
}

// When the file cannot be opened, the failure is reported and no read is tried; a read error is
// only logged.
void SelectFromCatalogDialog::readCatalog(const QString &catalogFile)
{
    QFile file(catalogFile);
    QString openError;
    if (!openInputFile(file, QIODevice::ReadOnly | QIODevice::Text, &openError)) {
        reportCannotOpenFile(catalogFile, openError);
        return;
    }
    // A catalog that breaks off keeps the records before the fault.
    m_catalogRead = m_reader->readCatalog(&file);
    if (!m_catalogRead)
        logCannotReadFile(catalogFile, m_reader->xmlErrorString());
}

// For each catalog column, finds the first panel parameter whose id equals the column name.
// columnParameter gets exactly one entry per column, -1 when none matches. Example: columns
// ["a","b"] with parameter 0 having id "b", a nonzero display mask and a filter flag give
// columnParameter [-1, 0], shownColumns [1] and filterColumns [1]. Without a panel every entry is
// -1, which keeps both lists empty.
void SelectFromCatalogDialog::matchColumns()
{
    const QList<ParameterRecord> parameters = m_panel ? m_panel->header().parameterMap : QList<ParameterRecord>();
    const QStringList names = m_reader->columnNames;
    for (int c = 0; c < names.size(); ++c) {
        int match = -1;
        for (int p = 0; p < parameters.size(); ++p) {
            if (parameters.at(p).id == names.at(c)) {
                match = p;
                break;
            }
        }
        // Every column keeps its place: one without a parameter is typed
        // "other", neither shown nor filtered.
        columnParameter.append(match);
        if (match < 0)
            continue;
        if (parameters.at(match).displayMask != 0)
            shownColumns.append(c);
        if (parameters.at(match).filter)
            filterColumns.append(c);
    }
}

// Fills one filter row per filterable column, each with empty Min and Max cells. The tooltip adds
// the range when both bounds are set: comment "Speed", min "0", max "100", unit "rpm" gives "Speed
// (0..100rpm)".
void SelectFromCatalogDialog::fillFilterTable()
{
    m_filterModel->setColumnCount(2);
    m_filterModel->setHorizontalHeaderLabels({tr("Min"), tr("Max")});
    m_filterModel->setRowCount(filterColumns.size());
    for (int row = 0; row < filterColumns.size(); ++row) {
        const ParameterRecord &parameter = m_panel->header().parameterMap.at(columnParameter.at(filterColumns.at(row)));
        auto *header = new QStandardItem(parameter.text);
        QString tip = parameter.comment;
        if (!parameter.min.isEmpty() && !parameter.max.isEmpty())
            tip = parameter.comment + QStringLiteral(" (") + parameter.min + QStringLiteral("..") + parameter.max
                + parameter.unit + QLatin1Char(')');
        header->setToolTip(tip);
        m_filterModel->setVerticalHeaderItem(row, header);
        m_filterModel->setItem(row, 0, new QStandardItem);
        m_filterModel->setItem(row, 1, new QStandardItem);
    }
    m_filterView->setModel(m_filterModel);
    m_filterView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The view's height is capped at the header plus all rows plus 30, so the filter box does not
    // grow past its rows.
    int height = m_filterView->horizontalHeader()->sizeHint().height() + 30;
    for (int row = 0; row < filterColumns.size(); ++row)
        height += m_filterView->rowHeight(row);
    m_filterView->setMaximumHeight(height);
}

// Spaces in header text become line breaks to keep columns narrow. Cells past the end of a short
// record are shown empty.
void SelectFromCatalogDialog::fillRecordTable()
{
    m_recordModel->setColumnCount(shownColumns.size());
    for (int i = 0; i < shownColumns.size(); ++i) {
        const ParameterRecord &parameter = m_panel->header().parameterMap.at(columnParameter.at(shownColumns.at(i)));
        auto *header = new QStandardItem(QString(parameter.text).replace(QLatin1Char(' '), QLatin1Char('\n')));
        header->setToolTip(parameter.comment);
        m_recordModel->setHorizontalHeaderItem(i, header);
    }
    for (const QStringList &record : qAsConst(m_reader->rows)) {
        QList<QStandardItem *> items;
        for (int column : qAsConst(shownColumns)) {
            auto *item = new QStandardItem(column < record.size() ? record.at(column) : QString());
            item->setEditable(false);
            items.append(item);
        }
        // With no shown columns a single empty item is still appended, so the record model keeps
        // one row per reader row and proxy rows map back to reader rows.
        if (items.isEmpty())
            m_recordModel->appendRow(new QStandardItem);
        else
            m_recordModel->appendRow(items);
    }
    m_proxy->setSourceModel(m_recordModel);
    m_recordView->setModel(m_proxy);
    m_recordView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recordView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recordView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

const ParameterRecord *SelectFromCatalogDialog::parameterOf(int column) const
{
    // The panel may have been replaced meanwhile (an element's action can
    // load another panel): its map is no longer the one matched.
    const int index = columnParameter.value(column, -1);
    // Returns null for a column with no matched parameter or an index outside the current map.
    if (!m_panel || index < 0 || index >= m_panel->header().parameterMap.size())
        return nullptr;
    return &m_panel->header().parameterMap.at(index);
}

// Uses only the first space-separated token: " 12.5 mV" gives 12.5. Text that does not parse, or a
// value that is not finite, gives 0.
double SelectFromCatalogDialog::cellNumber(const QString &cell)
{
    const QString number = cell.trimmed().section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Rows with both bounds blank add no filter. For "float" and "ul32" columns the bounds are
// numbers; every other type filters by the Min text as a substring, and Max is ignored. When the
// parameter can no longer be found, the type is empty and the filter becomes a text filter.
void SelectFromCatalogDialog::updateFilters()
{
    filters.clear();
    for (int row = 0; row < filterColumns.size(); ++row) {
        const QString minText = m_filterModel->data(m_filterModel->index(row, 0)).toString().trimmed();
        const QString maxText = m_filterModel->data(m_filterModel->index(row, 1)).toString().trimmed();
        if (minText.isEmpty() && maxText.isEmpty())
            continue;
        const int column = filterColumns.at(row);
        const ParameterRecord *parameter = parameterOf(column);
        const QString type = parameter ? parameter->type : QString();
        CatalogFilter filter;
        filter.column = column;
        if (type == QLatin1String("float") || type == QLatin1String("ul32")) {
            filter.numeric = true;
            filter.min = minText.isEmpty() ? noLowerBound : cellNumber(minText);
            filter.max = maxText.isEmpty() ? noUpperBound : cellNumber(maxText);
        } else {
            filter.text = minText;
        }
        filters.append(filter);
    }
    m_proxy->refilter();
}

// A record must pass every filter. A numeric filter reads a missing or unparseable cell as 0, so
// Min "10" rejects it. A text filter matches case-insensitively anywhere in the cell, and empty
// text accepts all.
bool SelectFromCatalogDialog::acceptsRow(int row) const
{
    if (row < 0 || row >= m_reader->rows.size())
        return false;
    const QStringList &record = m_reader->rows.at(row);
    for (const CatalogFilter &filter : filters) {
        const QString cell = filter.column < record.size() ? record.at(filter.column) : QString();
        if (filter.numeric) {
            const double value = cellNumber(cell);
            if (value < filter.min || value > filter.max)
                return false;
        } else if (!filter.text.isEmpty() && !cell.contains(filter.text, Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

// Numeric types keep only the first token, and an empty cell gives "0"; the token is not checked
// further, so "12abc" stays as it is. A "URL" cell becomes an HTML link, with the parameter's
// comment as its text.
QString SelectFromCatalogDialog::elementValue(const QString &type, const QString &cell, const QString &comment)
{
    if (type == QLatin1String("float") || type == QLatin1String("ul32")) {
        const QString number = cell.trimmed().section(QLatin1Char(' '), 0, 0);
        return number.isEmpty() ? QStringLiteral("0") : number;
    }
    if (type == QLatin1String("URL"))
        return QStringLiteral("<a href=\"") + cell + QStringLiteral("\">") + comment + QStringLiteral("</a>");
    return cell;
}

// Each column is applied by its name: first to an active element of that name, else to an image,
// else to a plot. A name that matches none of them is skipped.
void SelectFromCatalogDialog::applyRecord(int row)
{
    if (!m_panel || row < 0 || row >= m_reader->rows.size())
        return;
    const QStringList record = m_reader->rows.at(row);
    const QStringList names = m_reader->columnNames;
    for (int c = 0; c < names.size(); ++c) {
        const QString &name = names.at(c);
        const QString cell = c < record.size() ? record.at(c) : QString();
        if (ActiveElement *element = m_panel->getActiveElement(name)) {
            QString type;
            QString comment;
            if (const ParameterRecord *parameter = parameterOf(c)) {
                type = parameter->type;
                comment = parameter->comment;
            }
            const QString value = elementValue(type, cell, comment);
            if (value.contains(QLatin1Char('=')) || value.contains(QLatin1Char(';'))) {
                // A link, or a text setDef would cut into items: set as
                // setDef sets a whole element, without its item syntax.
                QPointer<QObject> alive(objectOf(element));
                // The QPointer becomes null if setValue's effects destroy the element's object,
                // and loadValue is then not called.
                element->setValue(value, KeywordValue);
                if (alive)
                    element->loadValue(value);
            } else {
                // Here the value contains no '=' or ';', so a definition like "gain=12" is read as
                // one item.
                m_panel->setDef(QStringLiteral("%1=%2").arg(PanelNames::getObjectName(element), value));
            }
        } else if (auto *image = interfaceCast<ValueDrawingDisplay>(m_panel->registries().imagesByName.value(name, nullptr))) {
            // Images get the raw cell text, not a value passed through elementValue.
            image->showPicture(cell);
        } else if (auto *plot = interfaceCast<NamedPlotDisplay>(m_panel->registries().plotsByName.value(name, nullptr))) {
            fillPlot(plot, cell);
        }
    }
}

// Parses "x,y" pairs separated by ';': "1,2;3,4" gives (1,2) and (3,4). A pair without a comma
// gets y 0, and parts that are blank after trimming are skipped.
void SelectFromCatalogDialog::fillPlot(NamedPlotDisplay *plot, const QString &cell)
{
    QList<QPointF> points;
    for (const QString &point : cell.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (point.trimmed().isEmpty())
            continue;
        points.append(QPointF(cellNumber(point.section(QLatin1Char(','), 0, 0)),
                              cellNumber(point.section(QLatin1Char(','), 1, 1))));
    }
    plot->drawPoints(points);
}

// The index belongs to the proxy, so it is mapped back to the record model's row, which is also
// the reader row.
void SelectFromCatalogDialog::on_doubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    applyRecord(m_proxy->mapToSource(index).row());
}

// Only logs the sizes of the selection change; a record is applied through the clicked signal.
void SelectFromCatalogDialog::on_selectionChanged(QItemSelection selected, QItemSelection deselected)
{
    qCDebug(lcApp, "catalog selection: %d selected, %d deselected", int(selected.indexes().size()),
           int(deselected.indexes().size()));
}

// Every end of an edit rebuilds the filters, even one with no change.
void SelectFromCatalogDialog::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    Q_UNUSED(editor)
    Q_UNUSED(hint)
    updateFilters();
}

// QDir::filePath keeps an absolute catalog path as it is. Building the dialog already reads the
// catalog, so catalogRead is set even when the dialog is never shown. The function returns true
// only when the user accepts the dialog.
bool selectFromCatalog(QWidget *parent, Panel &panel, const QString &workingDir, const QString &catalogFile,
                       bool *catalogRead)
{
    const QString path = QDir(workingDir).filePath(catalogFile);
    panel.editHeader().addCompanionFile(path, windowTr("catalog"));
    SelectFromCatalogDialog dialog(parent, path, &panel);
    if (catalogRead)
        *catalogRead = dialog.catalogRead();
    // The dialog is modal: a run without a user only reads the catalog (its
    // errors are reported) and goes on.
    if (!Prompt::instance().isInteractive()) {
        ::logMessage(windowTr("<font color=\"orange\"><b>Catalog not shown: </b></font>%1 (no user to pick a record)<br>")
                         .arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
        return false;
    }
    return dialog.exec() == QDialog::Accepted;
}
