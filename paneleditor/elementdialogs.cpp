// The table dialogs of the panel editor for actions, combo items, plot
// curves and register table columns.
#include "elementdialogs.h"

#include "elementeditorkinds.h"
#include "quillpanel.h"
#include "propertydelegates.h"
#include "kindedits.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// The text of a cell; empty for a cell never filled.
static QString cell(const QStandardItemModel *model, int row, int column)
{
    // An index outside the model is invalid, so its data converts to an empty string. Rows added
    // by the base insertLine have only their first item, and cell reads their other columns as
    // empty.
    return model->index(row, column).data(Qt::EditRole).toString();
}

static QStandardItem *textItem(const QString &text)
{
    // The item has no owner until it is appended, after which the model owns it.
    return new QStandardItem(text);
}

// ---------------------------------------------------------------------------
// Common frame

ElementTableDialog::ElementTableDialog(QWidget *element, QWidget *parent, const QStringList &columns)
    : QDialog(parent)
    , m_view(new QTableView(this))
    , m_model(new QStandardItemModel(0, columns.size()))
    , m_element(element)
{
    // The model is built without a parent in the initialiser list. Parenting it here makes it die
    // with the dialog.
    m_model->setParent(this); // goes with the dialog
    m_model->setHorizontalHeaderLabels(columns);
    m_view->setAlternatingRowColors(true);
    m_view->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The two extra buttons emit released into the virtual insertLine and deleteLine, so
    // subclasses change what Insert does.
    QPushButton *insert = buttons->addButton(tr("Insert"), QDialogButtonBox::ActionRole);
    QPushButton *remove = buttons->addButton(tr("Delete"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(insert, &QPushButton::released, this, &ElementTableDialog::insertLine);
    connect(remove, &QPushButton::released, this, &ElementTableDialog::deleteLine);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ElementTableDialog::finishTable(int columns)
{
    // The count is capped by the model's columns. EditItemsDialog passes 5 but has 4 columns, so
    // only 4 are resized.
    for (int column = 0; column < columns && column < m_model->columnCount(); ++column)
        m_view->resizeColumnToContents(column);
}

void ElementTableDialog::insertLine()
{
    // The base row has one empty item; the cells after it stay missing until edited.
    m_model->appendRow(textItem(QString()));
}

void ElementTableDialog::deleteLine()
{
    const QModelIndex current = m_view->currentIndex();
    // Without a current cell nothing is removed.
    if (current.isValid())
        m_model->removeRow(current.row());
}

// ---------------------------------------------------------------------------
// Actions

enum ActionColumn { IndexColumn, EventColumn, CmdColumn, DataColumn, RecDataColumn, DelayColumn, CondColumn };
// The Index item carries the real map key under this role, apart from the text it shows, so a row
// can be filed back under its key on Ok.
static constexpr int keyRole = Qt::UserRole + 1;

EditActionsDialog::EditActionsDialog(QWidget *element, QWidget *parent)
    : ElementTableDialog(element, parent,
                         {QStringLiteral("Index"), QStringLiteral("Event"), QStringLiteral("Cmd"),
                          QStringLiteral("Data"), QStringLiteral("RecData"), QStringLiteral("Delay"),
                          QStringLiteral("Cond")})
    , m_holder(element)
{
    setWindowTitle(tr("Actions of the UI element %1").arg(element ? element->objectName() : QString()));
    // Some kinds file their actions elsewhere (a radio button's are its group's).
    const ElementEditorKind *kind = elementEditorKindOf(element);
    // The kind may hand over another object to hold the actions, along with the key under which
    // this element's actions are filed.
    if (kind && kind->actionHolder) {
        QString key;
        if (QObject *holder = kind->actionHolder(element, &key)) {
            m_holder = holder;
            m_defaultKey = key;
        }
    }

    // "data" is read as a map from key to a flat list of action fields.
    const QVariantMap map = elementPropertyOf(m_holder, "data").toMap();
    if (m_defaultKey.isEmpty())
        m_defaultKey = map.size() == 1 ? map.firstKey() : QStringLiteral("0");
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QVariantList list = it.value().toList();
        int i = 0;
        // The list is read in triples of "event_command", condition and data, and a partial triple
        // at the end is ignored. For example,
        // ["clicked_sendUSB","","X","R","100","changed_setDef","c","d"] gives two rows. The first
        // row takes "R" and "100" as receive data and delay.
        while (i + 2 < list.size()) {
            const QString actionKey = list.at(i).toString();
            // "clicked_sendUSB" splits at its first "_" into "clicked" and "sendUSB". Any later
            // "_" stays in the command.
            const QString event = actionKey.section(QLatin1Char('_'), 0, 0);
            const QString command = actionKey.section(QLatin1Char('_'), 1);
            QString receive;
            QString delay;
            const QString condition = list.at(i + 1).toString();
            const QString data = list.at(i + 2).toString();
            i += 3;
            // After the triple, sendUSB takes two more fields only when both exist.
            if (command == QLatin1String("sendUSB") && i + 1 < list.size()) {
                receive = list.at(i).toString();
                delay = list.at(i + 1).toString();
                i += 2;
            }
            // The key is shown only when the map has two or more keys; otherwise the cell shows
            // "---". keyRole holds the real key either way.
            auto *index = textItem(map.size() >= 2 ? it.key() : QStringLiteral("---"));
            index->setData(it.key(), keyRole);
            m_model->appendRow({index, textItem(event), textItem(command), textItem(data), textItem(receive),
                                textItem(delay), textItem(condition)});
        }
    }

    // The events the kind offers, each with its number among all events.
    static const QStringList allEvents = {QStringLiteral("checked"),  QStringLiteral("unchecked"),
                                          QStringLiteral("selected"), QStringLiteral("unselected"),
                                          QStringLiteral("changed"),  QStringLiteral("clicked")};
    // The value of each offered event is its position in allEvents, or -1 when the event is not
    // among them.
    QList<ChoiceEntry> events;
    for (const QString &event : kind ? kind->actionEvents : QStringList())
        events.append({event, int(allEvents.indexOf(event))});
    m_view->setItemDelegateForColumn(EventColumn, new ComboBoxActionDelegate(this, events));
    m_view->setItemDelegateForColumn(
        CmdColumn, new ComboBoxActionDelegate(this, {{QStringLiteral("sendUSB"), 0},
                                                     {QStringLiteral("setDef"), 1},
                                                     {QStringLiteral("resetGUI"), 2},
                                                     {QStringLiteral("loadFile"), 3},
                                                     {QStringLiteral("startProgram"), 4},
                                                     {QStringLiteral("runScript"), 5}}));
    // Only the first five columns are sized; Delay and Cond keep their default widths.
    finishTable(5);
}

void EditActionsDialog::accept()
{
    // When the holder has gone, nothing is written, but the dialog still closes as accepted.
    if (m_holder) {
        QVariantMap map;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QString event = cell(m_model, row, EventColumn);
            const QString command = cell(m_model, row, CmdColumn);
            if (event.isEmpty() && command.isEmpty())
                continue; // an inserted row left empty
            // The key the action was filed under; a number written into
            // "Index" files it there; a new row goes to the element's key.
            QString key = m_model->index(row, IndexColumn).data(keyRole).toString();
            bool number = false;
            const QString written = cell(m_model, row, IndexColumn).trimmed();
            written.toInt(&number);
            if (number)
                key = written;
            if (key.isEmpty())
                key = m_defaultKey;
            // Rows with the same key are appended to one list, in table order.
            QVariantList list = map.value(key).toList();
            list << event + QLatin1Char('_') + command << cell(m_model, row, CondColumn)
                 << cell(m_model, row, DataColumn);
            // The two extra fields are written only for sendUSB, matching the way the constructor
            // reads them.
            if (command == QLatin1String("sendUSB"))
                list << cell(m_model, row, RecDataColumn) << cell(m_model, row, DelayColumn);
            map.insert(key, list);
        }
        // An empty table writes an invalid QVariant rather than an empty map.
        setElementPropertyOf(m_holder, "data", map.isEmpty() ? QVariant() : QVariant(map));
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Combo items

static const QString hideMark = QStringLiteral("$$$HIDE$$$");
static const QString itemSeparator = QStringLiteral("#$#");

EditItemsDialog::EditItemsDialog(QWidget *combo, QWidget *parent)
    : ElementTableDialog(combo, parent,
                         {QStringLiteral("Text"), QStringLiteral("Value"), QStringLiteral("Override"),
                          QStringLiteral("Hide")})
{
    setWindowTitle(tr("Items of the Combobox %1").arg(combo ? combo->objectName() : QString()));
    const QVariantList entries = elementPropertyOf(combo, "itemText").toList();
    for (const QVariant &entry : entries) {
        const QString text = entry.toString();
        // The split uses the last separator, so a label may itself contain "#$#". "Low#$#0" gives
        // label "Low" and value "0"; "Plain" gives label "Plain" and an empty value.
        const int split = text.lastIndexOf(itemSeparator);
        QString label = split < 0 ? text : text.left(split);
        const QString value = split < 0 ? QString() : text.mid(split + itemSeparator.size());
        QString hide;
        // A leading hide mark is taken off the label and shown as "1" in Hide.
        if (label.startsWith(hideMark)) {
            label = label.mid(hideMark.size());
            hide = QStringLiteral("1");
        }
        // Override always starts empty, and accept never reads it.
        m_model->appendRow({textItem(label), textItem(value), textItem(QString()), textItem(hide)});
    }
    // finishTable(5) resizes at most the four columns that exist.
    finishTable(5);
}

void EditItemsDialog::accept()
{
    QList<QPair<QString, QString>> items;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QString text = cell(m_model, row, 0);
        const QString hide = cell(m_model, row, 3).trimmed();
        // Any Hide value other than empty or "0" hides the item. The mark is added once, even if
        // the text already starts with it.
        if (!hide.isEmpty() && hide != QLatin1String("0") && !text.startsWith(hideMark))
            text.prepend(hideMark);
        items.append({text, cell(m_model, row, 1)});
    }
    replaceComboItems(m_element.data(), items);
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Plot curves

EditCurvesDialog::EditCurvesDialog(QWidget *plot, QWidget *parent, Panel *panel)
    : ElementTableDialog(plot, parent,
                         {QStringLiteral("Index"), QStringLiteral("Label"), QStringLiteral("Color"),
                          QStringLiteral("Data")})
    , m_panel(panel)
{
    setWindowTitle(tr("Curves within the plot element"));
    int number = 0;
    // The Index column counts from 0 in plot order; each curve's texts fill the columns after it.
    for (const QStringList &curve : plotCurveRows(plot)) {
        QList<QStandardItem *> items{textItem(QString::number(number++))};
        for (const QString &text : curve)
            items.append(textItem(text));
        m_model->appendRow(items);
    }
    finishTable(4);
}

// Unlike the base Insert, this adds a real curve to the plot at once, with source "MYDATA", and
// registers it with the panel. An empty row back means nothing was added, and the table stays as
// it is.
void EditCurvesDialog::insertLine()
{
    const QString source = QStringLiteral("MYDATA");
    const QStringList row = addPlotCurve(m_element.data(), source, [this, &source](QwtPlotCurve *curve) {
        if (m_panel)
            m_panel->registries().addCurve(source, curve);
    });
    if (row.isEmpty())
        return;
    QList<QStandardItem *> items;
    for (const QString &text : row)
        items.append(textItem(text));
    m_model->appendRow(items);
}

void EditCurvesDialog::accept()
{
    QList<QStringList> rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList cells;
        // All four columns are passed on, Index included.
        for (int column = 0; column < 4; ++column)
            cells << cell(m_model, row, column);
        rows.append(cells);
    }
    // A curve whose source changed takes the samples of its new source.
    editPlotCurves(m_element.data(), rows, [this](QwtPlotCurve *curve, const QString &source) {
        if (m_panel) {
            m_panel->registries().removeCurve(curve);
            if (!source.isEmpty())
                m_panel->registries().addCurve(source, curve);
        }
    });
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Register table columns

EditColumnsDialog::EditColumnsDialog(QWidget *table, QWidget *parent)
    : ElementTableDialog(table, parent,
                         {QStringLiteral("Index"), QStringLiteral("Label"), QStringLiteral("Type"),
                          QStringLiteral("Tooltip"), QStringLiteral("Width"), QStringLiteral("Format"),
                          QStringLiteral("Default"), QStringLiteral("Source")})
{
    setWindowTitle(tr("Columns within the table element"));
    // Rows are numbered 0, 1, … in Index. accept uses that number to choose the declared column it
    // edits.
    const QList<QStringList> columns = declaredColumnRows(table);
    for (int i = 0; i < columns.size(); ++i) {
        QList<QStandardItem *> items{textItem(QString::number(i))};
        for (const QString &text : columns.at(i))
            items.append(textItem(text));
        m_model->appendRow(items);
    }
    // Seven of the eight columns are sized, which leaves Source at its default width.
    finishTable(7);
}

// The override ignores Insert, so the table cannot gain rows; Delete still removes rows, and a
// removed row's column is simply not edited.
void EditColumnsDialog::insertLine()
{
    // The number of columns is fixed when the table is built.
}

void EditColumnsDialog::accept()
{
    // Rows whose Index is not a whole number are skipped. Columns 1 to 7 go to the declared column
    // with that number.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        bool ok = false;
        const int index = cell(m_model, row, 0).toInt(&ok);
        if (!ok)
            continue;
        QStringList cells;
        for (int column = 1; column <= 7; ++column)
            cells << cell(m_model, row, column);
        editDeclaredColumnRow(m_element.data(), index, cells);
    }
    QDialog::accept();
}
