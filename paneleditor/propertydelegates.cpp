// The row editors of the panel editor's property table.
#include "propertydelegates.h"
#include "paneleditorlog.h"

#include "activeelement.h"
#include "elementdialogs.h"
#include "elementeditorkinds.h"
#include "panelxmlrecord.h"
#include "panelxmlwriter.h"
#include "showxmldialog.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QStandardItemModel>
#include <QTableView>

// One table serves both directions of the mapping between lower-case names and policies.
static const struct {
    const char *name;
    QSizePolicy::Policy policy;
} policyNames[] = {
    {"fixed", QSizePolicy::Fixed},         {"minimum", QSizePolicy::Minimum},
    {"minimumexpanding", QSizePolicy::MinimumExpanding}, {"maximum", QSizePolicy::Maximum},
    {"preferred", QSizePolicy::Preferred}, {"expanding", QSizePolicy::Expanding},
    {"ignored", QSizePolicy::Ignored},
};

// A policy missing from the table is named "preferred".
QString sizePolicyName(QSizePolicy::Policy policy)
{
    for (const auto &entry : policyNames) {
        if (entry.policy == policy)
            return QLatin1String(entry.name);
    }
    return QStringLiteral("preferred");
}

// Names must match exactly and case-sensitively. An unknown name gives Minimum, not the Preferred
// that sizePolicyName falls back to.
QSizePolicy::Policy sizePolicyFromName(const QString &name)
{
    for (const auto &entry : policyNames) {
        if (name == QLatin1String(entry.name))
            return entry.policy;
    }
    return QSizePolicy::Minimum;
}

// The order of these choices differs from policyNames. ComboBoxActionDelegate stores each value
// under Qt::UserRole.
QList<ChoiceEntry> sizePolicyChoices()
{
    return {{QStringLiteral("fixed"), 0},     {QStringLiteral("expanding"), 7},
            {QStringLiteral("minimum"), 1},   {QStringLiteral("maximum"), 4},
            {QStringLiteral("preferred"), 5}, {QStringLiteral("minimumexpanding"), 3},
            {QStringLiteral("ignored"), 13}};
}

// The cell's edit-role and user-role data.
static void setCell(QAbstractItemModel *model, const QModelIndex &index, const QString &text)
{
    // Both roles get the same text, so a reader of either role sees the edited value.
    model->setData(index, text, Qt::EditRole);
    model->setData(index, text, Qt::UserRole);
}

// Sets one attribute of the element's record, so that the panel file keeps it.
static void recordAttribute(QObject *element, const QString &attribute, const QString &value)
{
    // When the element has no valid saved record yet, one is started under the name the writer
    // gives the element. If even that is invalid, nothing is recorded.
    PanelXmlRecord::Element record = PanelXmlRecord::recordOf(element);
    if (!record.isValid())
        record.name = PanelXmlWriter::elementNameOf(element);
    if (!record.isValid())
        return;
    record.set(attribute, value);
    // The whole record is stored back, with the one attribute set or replaced.
    PanelXmlRecord::setRecord(element, record);
}

// A dialog editor ends the cell's editing when it closes; the cell takes its
// data only from an accepted dialog.
static void endEditingOnClose(const QStyledItemDelegate *delegate, QDialog *dialog)
{
    // The delegate's const methods call this, and the signals must be emitted on the delegate,
    // hence the cast. commitData goes out only for an accepted dialog, while closeEditor goes out
    // for every result.
    auto *self = const_cast<QStyledItemDelegate *>(delegate);
    QObject::connect(dialog, &QDialog::finished, self, [self, dialog](int result) {
        if (result == QDialog::Accepted)
            emit self->commitData(dialog);
        emit self->closeEditor(dialog, QAbstractItemDelegate::NoHint);
    });
}

static bool accepted(QWidget *editor)
{
    auto *dialog = qobject_cast<QDialog *>(editor);
    // The setModelData methods check this themselves, so a commit that did not come from Ok writes
    // nothing.
    return dialog && dialog->result() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------
// Sub-dialogs

ActionDelegate::ActionDelegate(ShowXMLDialog *window)
    : QStyledItemDelegate(window)
    , m_window(window)
{
}

void ActionDelegate::closeWith(QWidget *dialog) const
{
    if (auto *d = qobject_cast<QDialog *>(dialog))
        endEditingOnClose(this, d);
}

QWidget *ActionDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The dialog belongs to the window, so it opens as a top-level window rather than inside the
    // cell.
    auto *dialog = new EditActionsDialog(m_window->currentElement(), m_window);
    closeWith(dialog);
    return dialog;
}

// Both are empty because the dialog reads the element itself and writes it on its own Ok.
void ActionDelegate::setEditorData(QWidget *, const QModelIndex &) const {}

void ActionDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

void ActionDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                          const QModelIndex &) const
{
    // A top-level editor needs global coordinates, so the cell's corner is mapped from the view's
    // viewport. The size is fixed at 520 by 350.
    QPoint corner = option.rect.topLeft();
    if (editor->isWindow() && editor->parentWidget() && m_window->propertyView())
        corner = m_window->propertyView()->viewport()->mapToGlobal(corner);
    editor->setGeometry(corner.x(), corner.y(), 520, 350);
}

QWidget *ColumnsDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *dialog = new EditColumnsDialog(m_window->currentElement(), m_window);
    closeWith(dialog);
    return dialog;
}

QWidget *CurvesDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The panel is passed on so that curves added or re-sourced in the dialog are registered with
    // it.
    auto *dialog =
        new EditCurvesDialog(m_window->currentElement(), m_window, m_window->panel());
    closeWith(dialog);
    return dialog;
}

QWidget *ItemsDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *dialog = new EditItemsDialog(m_window->currentElement(), m_window);
    closeWith(dialog);
    return dialog;
}

// ---------------------------------------------------------------------------
// Colour

ColorDelegate::ColorDelegate(quint16 kind, ShowXMLDialog *window)
    : QStyledItemDelegate(window)
    , m_kind(kind)
    , m_window(window)
{
}

QWidget *ColorDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The starting colour is the role the background uses: Button for elements coloured as
    // buttons, Window otherwise.
    auto *dialog = new QColorDialog(m_window);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    if (QWidget *element = m_window->currentElement())
        dialog->setCurrentColor(element->palette().color(colouredAsButton(element) ? QPalette::Button
                                                                                            : QPalette::Window));
    endEditingOnClose(this, dialog);
    return dialog;
}

void ColorDelegate::setEditorData(QWidget *, const QModelIndex &) const {}

void ColorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *dialog = qobject_cast<QColorDialog *>(editor);
    QWidget *element = m_window->currentElement();
    if (!dialog || !element || !accepted(editor))
        return;
    const QColor c = dialog->currentColor();
    QPalette palette = element->palette();
    QPalette::ColorRole role = QPalette::Highlight;
    // m_kind 0 sets the background and turns on autoFillBackground so that it is painted; 1 sets
    // ButtonText; any other value sets Highlight.
    if (m_kind == 0) {
        element->setAutoFillBackground(true);
        role = colouredAsButton(element) ? QPalette::Button : QPalette::Window;
    } else if (m_kind == 1) {
        role = QPalette::ButtonText;
    }
    // All three colour groups get the colour, so the element looks the same when inactive or
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, role, QBrush(c, Qt::SolidPattern));
    element->setPalette(palette);
    // The cell text is "red;green;blue"; pure red gives "255;0;0".
    const QString text = QStringLiteral("%1;%2;%3").arg(c.red()).arg(c.green()).arg(c.blue());
    setCell(model, index, text);
    // The background is the element's "Color"; the thermometer's colours
    // are kept under their rows' names when the row is applied.
    if (m_kind == 0)
        setElementPropertyOf(element, "Color", text);
}

// ---------------------------------------------------------------------------
// Font

FontDelegate::FontDelegate(ShowXMLDialog *window)
    : QStyledItemDelegate(window)
    , m_window(window)
{
}

QWidget *FontDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    qCDebug(lcPanelEditor) << "createEditor";
    QWidget *element = m_window->currentElement();
    // The dialog starts from the current element's font, or from a default font when no element is
    // selected.
    auto *dialog = new QFontDialog(element ? element->font() : QFont(), m_window);
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    endEditingOnClose(this, dialog);
    return dialog;
}

void FontDelegate::setEditorData(QWidget *, const QModelIndex &) const
{
    qCDebug(lcPanelEditor) << "setEditorData";
}

void FontDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    qCDebug(lcPanelEditor) << "setModelData";
    auto *dialog = qobject_cast<QFontDialog *>(editor);
    QWidget *element = m_window->currentElement();
    if (!dialog || !element || !accepted(editor))
        return;
    const QFont font = dialog->currentFont();
    // The font goes on the element, into its "my_font" property and into the cell, all as
    // QFont::toString.
    element->setFont(font);
    setElementPropertyOf(element, "my_font", font.toString());
    setCell(model, index, font.toString());
}

void FontDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const
{
    // The dialog is placed at the cell's corner in global coordinates and sized 420 by 500, like
    // ActionDelegate.
    QPoint corner = option.rect.topLeft();
    if (m_window->propertyView())
        corner = m_window->propertyView()->viewport()->mapToGlobal(corner);
    editor->setGeometry(corner.x(), corner.y(), 420, 500);
}

// ---------------------------------------------------------------------------
// Picture files

FileDelegate::FileDelegate(ShowXMLDialog *window)
    : QStyledItemDelegate(window)
    , m_window(window)
{
    qCDebug(lcPanelEditor) << "FileDelegate";
}

QWidget *FileDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    qCDebug(lcPanelEditor) << "createEditor";
    // The dialog opens in the window's working directory and lists only the image extensions
    // given.
    auto *dialog = new QFileDialog(m_window, tr("Select image file"), m_window->workingDir(),
                                   QStringLiteral("*.png *.gif *.jpg *.jpeg *.bmp"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    endEditingOnClose(this, dialog);
    return dialog;
}

void FileDelegate::setEditorData(QWidget *, const QModelIndex &) const
{
    qCDebug(lcPanelEditor) << "setEditorData";
}

void FileDelegate::applyFile(ShowXMLDialog *, QWidget *element, const QString &file)
{
    // An image shows the file; a slider, a toggle or push button draws itself with it.
    const ElementEditorKind *kind = elementEditorKindOf(element);
    AttributeWrites writes;
    // Nothing happens unless the kind has an editRow hook that accepts the "File" row. The
    // attribute writes it collects then go into the element's saved record, one by one.
    if (!kind || !kind->editRow || !kind->editRow(element, QStringLiteral("File"), file, &writes))
        return;
    for (const auto &write : writes)
        recordAttribute(element, write.first, write.second);
}

void FileDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    qCDebug(lcPanelEditor) << "setModelData";
    auto *dialog = qobject_cast<QFileDialog *>(editor);
    if (!dialog || !accepted(editor))
        return;
    const QStringList files = dialog->selectedFiles();
    // No selection, or an empty path, leaves element and cell unchanged.
    if (files.isEmpty() || files.first().isEmpty())
        return;
    const QString file = files.first();
    applyFile(m_window, m_window->currentElement(), file);
    setCell(model, index, file);
}

void FileDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const
{
    QPoint corner = option.rect.topLeft();
    if (m_window->propertyView())
        corner = m_window->propertyView()->viewport()->mapToGlobal(corner);
    editor->setGeometry(corner.x(), corner.y(), 420, 500);
}

// ---------------------------------------------------------------------------
// Choice lists

ComboBoxActionDelegate::ComboBoxActionDelegate(QObject *parent, const QList<ChoiceEntry> &choices)
    : QStyledItemDelegate(parent)
    , m_choices(choices)
{
}

QWidget *ComboBoxActionDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &) const
{
    // The box starts empty; setEditorData fills it on its first call.
    return new QComboBox(parent);
}

void ComboBoxActionDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    // The view calls again when the cell changes while the editor is open:
    // the list is filled and opened only the first time.
    const bool first = box->count() == 0;
    if (first) {
        for (const ChoiceEntry &choice : m_choices)
            box->addItem(choice.text, choice.value);
    }
    // The cell's text must match an entry exactly and case-sensitively; otherwise the index is -1
    // and nothing is selected.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (first)
        box->showPopup();
}

void ComboBoxActionDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    // The text goes under EditRole and the choice's number under UserRole.
    model->setData(index, box->currentText(), Qt::EditRole);
    model->setData(index, box->currentData().toInt(), Qt::UserRole);
}

ComboBoxDelegate2::ComboBoxDelegate2(const QList<ChoiceEntry> &choices, ShowXMLDialog *window)
    : ComboBoxActionDelegate(window, choices)
    , m_window(window)
{
}

void ComboBoxDelegate2::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Besides the cell, the attribute named in column 0 of the property view's current row is set
    // on the current element, using the value now in the current cell. A cell in column 0, or no
    // valid current cell, stops here.
    ComboBoxActionDelegate::setModelData(editor, model, index);
    QTableView *view = m_window->propertyView();
    const QModelIndex current = view ? view->currentIndex() : index;
    if (!current.isValid() || current.column() == 0)
        return;
    const QString name = current.sibling(current.row(), 0).data().toString();
    const QString value = current.data().toString();
    m_window->setAttribute(m_window->currentElement(), name, value);
}
