/*
 * Shows the register model as a two-column tree inside an inner tree view that is kept the size of
 * the element. `rebuild` empties the standard item model and refills it from the module table.
 * Modules, registers and fields each come in name order, with their descriptions as tool tips.
 * When values are shown, each register and field row also gets the value of the host's element
 * bound to its dotted path. Setting the value with `KeywordValue`, or calling `initialize`, runs
 * `rebuild`; a user change is recorded and signalled first, and is kept only if the element still
 * exists afterwards.
 */
#include "svdtree.h"

#include "container.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "registermodel.h"

#include <QStandardItemModel>

#include <algorithm>

namespace {

// Copies the keys of any container with a `keys()` method and sorts them, so the tree's order does
// not depend on hash order; QString compares by UTF-16 code units, so "R10" comes before "R2".
template <typename Table>
QStringList sortedKeys(const Table &table)
{
    QStringList keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

SvdTree::SvdTree(const QString &name, QWidget *parent)
    : QTreeView(parent)
    , ValueElement(this)
    , m_innerView(new QTreeView(this))
    , m_model(new QStandardItemModel(0, 2, this))
{
    setObjectName(name);
    // The element is only the frame of its inner view: no header, scroll
    // bars or border of its own around the tree.
    setHeaderHidden(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_innerView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setHorizontalHeaderLabels({tr("Name"), tr("Value")});
    // Matches the element's size at construction; `resizeEvent` and `rebuild` keep it matched
    // afterwards.
    m_innerView->setFixedSize(size());
}

void SvdTree::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The inner view fills the element as the layout sizes it.
    m_innerView->setFixedSize(size());
}

QStandardItem *SvdTree::valueItem(const QString &define) const
{
    // Without a host, or with no element bound to the path, the value cell is an empty item, so
    // the row still has two cells.
    ActiveElement *element = host() ? host()->getActiveElement(define) : nullptr;
    return new QStandardItem(element ? element->value(KeywordValue, 1) : QString());
}

void SvdTree::rebuild()
{
    m_innerView->setFixedSize(size());
    // Removes every module row together with its registers and fields, so each rebuild starts from
    // an empty model while the model object itself is kept.
    m_model->removeRows(0, m_model->rowCount());

    if (m_moduleTable) {
        for (const QString &moduleName : sortedKeys(*m_moduleTable)) {
            // A module named like a define is a panel define's register path
            // root only in name: the element stands for it already.
            if (host() && host()->getActiveElement(moduleName))
                continue;
            // A key whose record is null gets no row at all.
            const ModuleRecord *module = m_moduleTable->value(moduleName);
            if (!module)
                continue;
            auto *moduleItem = new QStandardItem(moduleName);
            moduleItem->setToolTip(module->description);
            m_model->appendRow(moduleItem);

            for (const QString &registerName : sortedKeys(module->registers)) {
                const RegisterRecord *reg = module->registers.value(registerName);
                if (!reg)
                    continue;
                // Module "M" and register "R" give "M.R", and a field "F" of that register gives
                // "M.R.F"; these are the defines `valueItem` looks up.
                const QString registerPath = moduleName + QLatin1Char('.') + registerName;
                auto *registerItem = new QStandardItem(registerName);
                registerItem->setToolTip(reg->description);
                if (m_showValues)
                    moduleItem->appendRow({registerItem, valueItem(registerPath)});
                else
                    moduleItem->appendRow(registerItem);

                for (const QString &fieldName : sortedKeys(reg->fields)) {
                    const FieldRecord *field = reg->fields.value(fieldName);
                    if (!field)
                        continue;
                    QString toolTip = field->description;
                    // Each enumerated value adds a line such as "-name: description" below the
                    // field's description.
                    for (const EnumeratedValue &entry : field->enumeratedValues)
                        toolTip += QStringLiteral("\n-") + entry.name + QStringLiteral(": ") + entry.description;
                    auto *fieldItem = new QStandardItem(fieldName);
                    fieldItem->setToolTip(toolTip);
                    if (m_showValues)
                        registerItem->appendRow(
                            {fieldItem, valueItem(registerPath + QLatin1Char('.') + fieldName)});
                    else
                        registerItem->appendRow(fieldItem);
                }
            }
        }
    }

    // The model is set again after refilling; `expandAll` runs afterwards so every module and
    // register is open.
    m_innerView->setModel(m_model);
    m_innerView->repaint();
    m_innerView->expandAll();
    m_innerView->setColumnHidden(1, !m_showValues);
    // Only the name column is fitted to its text.
    m_innerView->resizeColumnToContents(0);
}

void SvdTree::setValue(const QString &text, ElementKeyword keyword)
{
    // Only `KeywordValue` rebuilds; every other keyword does nothing.
    Q_UNUSED(text)
    if (keyword == KeywordValue)
        rebuild();
}

QString SvdTree::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    if (keyword == KeywordTypeInfo)
        return QStringLiteral("SvdTree");
    // Every keyword except `KeywordTypeInfo` is handed to `unsupportedKeyword`.
    return unsupportedKeyword(keyword);
}

void SvdTree::initialize()
{
    rebuild();
}

void SvdTree::enable(bool on)
{
    enableUnlessLocked(this, on);
}

void SvdTree::valueChanged(const QString &text)
{
    Q_UNUSED(text)
    updateToolTip();
}

void SvdTree::valueChangedByUser(const QString &text)
{
    recordSet(this, text);
    // The signal's receivers may destroy this element; the guard reports that, and the stored text
    // is then never written.
    ElementGuard guard(this, host());
    signalState().raise(&ElementSignals::changedByUser);
    if (!guard.alive())
        return;
    m_storedText = text;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind svdTreeKind()
{
    ElementKind kind;
    kind.className = "SvdTree";
    kind.factorySlot = 25;
    kind.xmlNames = QStringList{"svdtree"};
    return kind;
}

// Registers the element kind at static initialization; no editor kind is registered for this
// element.
[[maybe_unused]] const bool svdTreeRegistered = registerElementKind(svdTreeKind());

} // namespace
