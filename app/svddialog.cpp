/*
 * Builds a read-only tree of the panel's register table, with modules over registers over fields,
 * each level sorted by name, and sizes the dialog to fit it. Modules that are themselves elements
 * are left out. Fields with no element bound at their module.register.field path are marked
 * yellow, with a text colour chosen to stay readable. A double click turns the row back into that
 * path by stripping each level's description, and emits elementActivated when the panel has an
 * element for it.
 */
#include "svddialog.h"

#include "contrast.h"
#include "quillpanel.h"
#include "registermodel.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

template <typename Table>
QStringList sortedKeys(const Table &table)
{
    // The tables are hashes with no fixed order; sorting keeps the tree in the same order from run
    // to run.
    QStringList keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

QString describedName(const QString &name, const QString &description)
{
    // pathOf cuts the text at its first " (" to get the name back: "UART (Serial port)" gives
    // "UART".
    return name + QStringLiteral(" (") + description + QLatin1Char(')');
}

} // namespace

ShowSvdDialog::ShowSvdDialog(Panel *panel, QWidget *parent)
    : QDialog(parent)
    , m_panel(panel)
    , m_tree(new QTreeView(this))
    , m_model(new QStandardItemModel(this))
{
    setWindowTitle(tr("Show the current loaded SVD as a tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The yellow marks are made for a white page: the tree keeps one.
    m_tree->setPalette(lightBasePalette(m_tree->palette()));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *expand = buttons->addButton(tr("Expand all"), QDialogButtonBox::ActionRole);
    connect(expand, &QPushButton::released, this, &ShowSvdDialog::expandAll);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_tree, &QTreeView::doubleClicked, this, &ShowSvdDialog::on_doubleClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);

    // buildTree runs after the palette change above, because it takes each mark's text colour from
    // the tree's palette. The model is then set on the view before sizing, because sizeHintForRow
    // reads the view's model.
    buildTree();
    m_tree->setModel(m_model);
    sizeToContent();
}

QSize ShowSvdDialog::treeContentSize() const
{
    const QFontMetrics metrics(m_tree->font());
    const int textMargin = 2 * (m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 1);
    int widest = 0;
    int lines = 0;
    // std::function lets the lambda call itself for each child. For each line's width: with a
    // decorated root and an indentation of 20, a level-1 item starts at 2 × 20 = 40 pixels. Its
    // text advance and the focus margin on both sides are added to that.
    std::function<void(const QStandardItem *, int)> visit = [&](const QStandardItem *item, int level) {
        const int indent = m_tree->rootIsDecorated() ? level + 1 : level;
        widest = std::max(widest, indent * m_tree->indentation() + metrics.horizontalAdvance(item->text()) + textMargin);
        ++lines;
        for (int row = 0; row < item->rowCount(); ++row)
            if (const QStandardItem *child = item->child(row))
                visit(child, level + 1);
    };
    for (int row = 0; row < m_model->rowCount(); ++row)
        visit(m_model->item(row), 0);
    // Every line is taken to be as high as the first row and at least the font's height. With an
    // empty model, only the font's height is used.
    const int lineHeight = m_model->rowCount() > 0 ? m_tree->sizeHintForRow(0) : metrics.height();
    return QSize(widest, lines * std::max(lineHeight, metrics.height()));
}

void ShowSvdDialog::sizeToContent()
{
    const QMargins margins = layout()->contentsMargins();
    // frames allows for the tree's border on both sides and for the width of a vertical scroll
    // bar.
    const int frames = 2 * m_tree->frameWidth() + m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree);
    // Without a screen, a 1024 by 768 area is assumed.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize hint = sizeHint();
    const QSize content = treeContentSize();
    const int width = content.width() + frames + margins.left() + margins.right();
    // The tree's lines expanded, and the rest of the dialog below them.
    const int height = hint.height() - m_tree->sizeHint().height() + content.height() + frames;
    // The size is never smaller than the dialog's own hint, never wider than 90% of the screen and
    // never taller than two thirds of it. On a 1000 by 900 screen, that is at most 900 by 600.
    resize(std::min(std::max(hint.width(), width), screen.width() * 9 / 10),
           std::min(std::max(hint.height(), height), screen.height() * 2 / 3));
}

void ShowSvdDialog::buildTree()
{
    // Without a panel the tree stays empty.
    if (!m_panel)
        return;
    const QHash<QString, ModuleRecord *> &modules = m_panel->registries().moduleTable;
    for (const QString &moduleName : sortedKeys(modules)) {
        const ModuleRecord *module = modules.value(moduleName);
        if (!module)
            continue;
        // Every define enters the table as a module of its own name: one that
        // an element holds ("$DIR$", "$PERIPHERALS$", the panel's plain
        // defines) is that element, not a peripheral of the chip.
        if (m_panel->getActiveElement(moduleName))
            continue;
        auto *moduleItem = new QStandardItem(describedName(moduleName, module->description));
        moduleItem->setToolTip(module->description);
        m_model->appendRow(moduleItem);

        for (const QString &registerName : sortedKeys(module->registers)) {
            const RegisterRecord *reg = module->registers.value(registerName);
            if (!reg)
                continue;
            auto *registerItem = new QStandardItem(describedName(registerName, reg->description));
            registerItem->setToolTip(reg->description);
            moduleItem->appendRow(registerItem);

            for (const QString &fieldName : sortedKeys(reg->fields)) {
                const FieldRecord *field = reg->fields.value(fieldName);
                if (!field)
                    continue;
                auto *fieldItem = new QStandardItem(fieldName);
                QStringList lines;
                for (const EnumeratedValue &entry : field->enumeratedValues)
                    lines << entry.name + QStringLiteral(" = ") + QString::number(entry.value)
                                 + QStringLiteral(": ") + entry.description;
                fieldItem->setToolTip(lines.join(QLatin1Char('\n')));
                const QString path = moduleName + QLatin1Char('.') + registerName + QLatin1Char('.') + fieldName;
                // The yellow mark flags a field whose full path has no element. The text colour is
                // picked against the mark so it stays readable.
                if (!m_panel->getActiveElement(path)) {
                    const QColor mark(Qt::yellow);
                    fieldItem->setBackground(QBrush(mark));
                    fieldItem->setForeground(
                        QBrush(readableTextColor(mark, m_tree->palette().color(QPalette::Text))));
                }
                registerItem->appendRow(fieldItem);
            }
        }
    }
}

QString ShowSvdDialog::pathOf(const QModelIndex &index) const
{
    QStringList parts;
    // At most three levels are collected, so a field row gives "module.register.field" and a
    // register row gives "module.register".
    for (QModelIndex at = index; at.isValid() && parts.size() < 3; at = at.parent()) {
        QString text = at.data(Qt::DisplayRole).toString();
        const int cut = text.indexOf(QStringLiteral(" ("));
        if (cut >= 0)
            text.truncate(cut);
        parts.prepend(text);
    }
    return parts.join(QLatin1Char('.'));
}

void ShowSvdDialog::on_doubleClicked(const QModelIndex &index)
{
    if (!m_panel || !index.isValid())
        return;
    // Nothing is emitted when the panel has no element under the path.
    if (ActiveElement *element = m_panel->getActiveElement(pathOf(index)))
        emit elementActivated(element);
}

void ShowSvdDialog::expandAll()
{
    m_tree->expandAll();
}
