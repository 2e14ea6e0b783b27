// ShowXMLDialog: applying an edited property row to the live element. Each
// edit changes the widget through its own setters and is recorded where the
// panel XML writer reads it: the element's attributes and the record
// of the attributes the element was read or created with.
#include "showxmldialog.h"
#include "paneleditorlog.h"

#include "activeelement.h"
#include "container.h"
#include "definereferenceindex.h"
#include "elementcapabilities.h"
#include "elementeditorkinds.h"
#include "errorreporter.h"
#include "expression.h"
#include "expressionrename.h"
#include "kindedits.h"
#include "quillpanel.h"
#include "panelxmlrecord.h"
#include "panelxmlwriter.h"
#include "propertydelegates.h"

#include <QStandardItem>
#include <QStandardItemModel>
#include <QTreeWidget>

namespace {

// Sets one attribute of the element's record; an empty value removes it.
void recordAttribute(QObject *element, const QString &attribute, const QString &value)
{
    PanelXmlRecord::Element record = PanelXmlRecord::recordOf(element);
    if (!record.isValid())
        record.name = PanelXmlWriter::elementNameOf(element);
    if (!record.isValid())
        return;
    if (value.isEmpty())
        record.remove(attribute);
    else
        record.set(attribute, value);
    PanelXmlRecord::setRecord(element, record);
}

void renameRecordReferences(QObject *object, const QString &oldName, const QString &newName)
{
    PanelXmlRecord::Element record = PanelXmlRecord::recordOf(object);
    if (record.isValid() && renameSavedRecord(record, oldName, newName))
        PanelXmlRecord::setRecord(object, record);
}

void renameRecordReferences(QTreeWidgetItem *row, const QString &oldName, const QString &newName)
{
    PanelXmlRecord::Element record = PanelXmlRecord::recordOf(row);
    if (record.isValid() && renameSavedRecord(record, oldName, newName))
        PanelXmlRecord::setRecord(row, record);
}

// "true"/"false" in any letter case as "1"/"0"; any other text as it is.
QString boolText(const QString &value)
{
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return value;
}

// The "Pos" and "Sizepolicy" texts the writer reads, from the live widget.
void recordPos(QWidget *element)
{
    setElementPropertyOf(element, "Pos", QStringLiteral("%1;%2").arg(element->x()).arg(element->y()));
}

void recordSizePolicy(QWidget *element)
{
    const QSizePolicy policy = element->sizePolicy();
    setElementPropertyOf(element, "Sizepolicy", sizePolicyName(policy.horizontalPolicy()) + QLatin1Char(';')
                                           + sizePolicyName(policy.verticalPolicy()));
}

// A row the element's kind has of its own: applied and its attributes
// recorded; false when the kind has no such row.
bool editKindRow(QWidget *element, const QString &row, const QString &value)
{
    const ElementEditorKind *kind = elementEditorKindOf(element);
    AttributeWrites writes;
    if (!kind || !kind->editRow || !kind->editRow(element, row, value, &writes))
        return false;
    for (const auto &write : writes)
        recordAttribute(element, write.first, write.second);
    return true;
}

} // namespace

QWidget *ShowXMLDialog::currentElement() const
{
    return m_selectedWidget;
}

QString ShowXMLDialog::workingDir() const
{
    return m_services.workingDir ? m_services.workingDir() : QString();
}

void ShowXMLDialog::setCurrentItemText(const QString &text)
{
    if (QStandardItem *item = m_treeModel->itemFromIndex(indexOf(m_selectedWidget)))
        item->setText(text);
}

void ShowXMLDialog::setAttribute(QWidget *element, const QString &name, const QString &value)
{
    qCDebug(lcPanelEditor) << "setAttribute(" << name << ", " << value << ")";
    if (!element)
        return;
    // A rename keeps the index of references up to date; any other row may
    // add or change references.
    if (name != QLatin1String("Define"))
        m_references.markStale();
    ActiveElement *active = activeElementOf(element);

    if (name == QLatin1String("X")) {
        element->move(value.toInt(), element->y());
        recordPos(element);
    } else if (name == QLatin1String("Y")) {
        element->move(element->x(), value.toInt());
        recordPos(element);
    } else if (name == QLatin1String("Width") || name == QLatin1String("Height")) {
        QString old = elementPropertyOf(element, "Size").toString();
        if (!old.contains(QLatin1Char(';')))
            old = QStringLiteral("-1;-1");
        // A side is 0 to the largest size a widget can have.
        const int n = qBound(0, value.toInt(), QWIDGETSIZE_MAX);
        if (name == QLatin1String("Width")) {
            element->setFixedWidth(n);
            setElementPropertyOf(element, "Size", QString::number(n) + QLatin1Char(';') + old.section(QLatin1Char(';'), 1, 1));
        } else {
            element->setFixedHeight(n);
            setElementPropertyOf(element, "Size", old.section(QLatin1Char(';'), 0, 0) + QLatin1Char(';') + QString::number(n));
        }
    } else if (name == QLatin1String("SizePolH") || name == QLatin1String("SizePolV")) {
        QSizePolicy policy = element->sizePolicy();
        if (name == QLatin1String("SizePolH"))
            policy.setHorizontalPolicy(sizePolicyFromName(value));
        else
            policy.setVerticalPolicy(sizePolicyFromName(value));
        element->setSizePolicy(policy);
        recordSizePolicy(element);
    } else if (name == QLatin1String("Color")) {
        const QColor color = rowColour(value);
        if (color.isValid()) {
            setBrushEverywhere(element, colouredAsButton(element) ? QPalette::Button : QPalette::Window,
                               color);
            setElementPropertyOf(element, "Color", value);
        }
    } else if (name == QLatin1String("Define")) {
        renameElement(element, value);
    } else if (name == QLatin1String("default")) {
        setElementPropertyOf(element, "my_default", value);
        if (active)
            active->resetToDefault();
    } else if (name == QLatin1String("header") || name == QLatin1String("svd")) {
        setElementPropertyOf(element, name.toLatin1().constData(), value);
        if (name == QLatin1String("svd"))
            setElementPropertyOf(element, "my_svd", value); // what the writer saves
    } else if (name == QLatin1String("Readonly")) {
        const QString text = boolText(value);
        const bool readOnly = text.toInt() != 0;
        // The edits take it as their own read-only state.
        if (!editKindRow(element, name, text)) {
            element->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
            element->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::WheelFocus);
        }
        setElementPropertyOf(element, "my_readonly", text);
    } else if (name == QLatin1String("Label")) {
        setLabel(element, value);
    } else if (name == QLatin1String("Range")) {
        setRange(element, value);
    } else if (name == QLatin1String("Expression")) {
        setFormula(element, value);
    } else if (name == QLatin1String("run") || name == QLatin1String("singleShot")
               || name == QLatin1String("interval")) {
        editKindRow(element, name, value);
        setElementPropertyOf(element, name.toLatin1().constData(), value);
    } else if (name == QLatin1String("data") || name == QLatin1String("bitmask")) {
        setElementPropertyOf(element, name.toLatin1().constData(), value);
        recordAttribute(element, name, value);
    } else if (name == QLatin1String("OnColor") || name == QLatin1String("OffColor")) {
        // A LED and a toggle button show the colour themselves.
        if (!editKindRow(element, name, value))
            setElementPropertyOf(element, name.toLatin1().constData(), value);
        // The panel file keeps the colour as written: red;green;blue.
        QString written = value;
        written.replace(QLatin1Char(','), QLatin1Char(';'));
        recordAttribute(element, name.toLower(), written);
    } else if (name == QLatin1String("inverted")) {
        const int inverted = boolText(value).toInt();
        setElementPropertyOf(element, "inverted", inverted);
        PanelXmlRecord::Element record = PanelXmlRecord::recordOf(element);
        if (inverted)
            recordAttribute(element, QStringLiteral("role"), QStringLiteral("inverted"));
        else if (record.value(QStringLiteral("role")) == QLatin1String("inverted"))
            recordAttribute(element, QStringLiteral("role"), QString());
    } else {
        // The rows of some kinds only (a spin box's prefix, a plot's range,
        // a grid's columns, ...), in the kind's own file.
        editKindRow(element, name, value);
    }
    if (m_panel && active)
        m_panel->markModified(active);
}

void ShowXMLDialog::renameElement(QWidget *element, const QString &value)
{
    const QString old = element->objectName();
    if (value == old || !m_panel)
        return;
    // A name in use stays with its element or variable; an empty one would
    // leave the element without a define.
    if (value.isEmpty()) {
        reportError(tr("The define of %1 cannot be empty.").arg(old));
        return;
    }
    if (m_panel->registries().elementExists(value) || m_panel->registries().variablesByName.contains(value)) {
        reportError(tr("The define %1 cannot be used: the name is in use.").arg(value));
        return;
    }
    // An element without a define entry (a text, a container) only changes
    // its name.
    m_panel->registries().renameDefine(old, value);
    element->setObjectName(value);
    // The header entry follows the define.
    m_panel->registries().renameModule(old, value);
    m_panel->registries().renameElementName(old, value);
    // Formulas that read the old name read the new one, live and when saved.
    // Everything else that names it (displays, actions, conditions, setDef
    // lists, locks, table columns), live and in the records the writer saves:
    // renamed in what the index finds naming it, which then holds the new name.
    const DefineReferenceIndex::Holders holders = m_references.holdersOf(m_panel, m_panelRoot, old);
    m_panel->rename().carryDefineReferences(old, value, holders.live);
    renameSavedReferences(holders, old, value);
    m_references.update(holders);
    const QList<FormulaElement *> readers = m_panel->registries().mathLabelsByDefine.value(old);
    for (FormulaElement *reader : readers) {
        QWidget *label = reader ? reader->formulaWidget() : nullptr;
        if (!label || label == element)
            continue;
        const QString formula =
            renameFormulaReferences(elementPropertyOf(label, "expression").toString(), old, value);
        setFormula(label, formula);
        if (QStandardItem *item = m_treeModel->itemFromIndex(indexOf(label)))
            item->setToolTip(formula);
    }
    m_panel->registries().forgetUnreadOperand(old);
    // An image drawing names its values inside the drawing, which the panel
    // does not rewrite: say so rather than leave the image dark in silence.
    if (m_panel->registries().imagesByDefine.contains(old))
        reportError(tr("%1 is now %2, but an image drawing still shows %1: change the drawing to show %2.")
                        .arg(old, value));
    if (QStandardItem *item = m_treeModel->itemFromIndex(indexOf(element))) {
        if (item->text() == old)
            item->setText(value);
        item->setToolTip(value);
    }
}

void ShowXMLDialog::renameSavedReferences(const DefineReferenceIndex::Holders &holders, const QString &oldName,
                                          const QString &newName)
{
    for (QObject *object : holders.records)
        renameRecordReferences(object, oldName, newName);
    // Elements of a tree container keep their records on their rows.
    for (QTreeWidgetItem *row : holders.rows)
        renameRecordReferences(row, oldName, newName);
}

void ShowXMLDialog::setLabel(QWidget *element, const QString &value)
{
    if (editKindRow(element, QStringLiteral("Label"), value)) {
        // An entry titled by the element's text or title shows the new one.
        if (elementEditorKindOf(element)->titleFollowsLabel)
            setCurrentItemText(value);
    }
    if (dynamic_cast<Container *>(element)) {
        setElementPropertyOf(element, "my_label", value);
        // A page of a tab container: its tab shows the label.
        QWidget *up = element->parentWidget();
        QWidget *holder = up ? up->parentWidget() : nullptr;
        const ElementEditorKind *holderKind = elementEditorKindOf(holder);
        if (holderKind && holderKind->setPageTitle)
            holderKind->setPageTitle(holder, element, value);
    }
}

void ShowXMLDialog::setRange(QWidget *element, const QString &value)
{
    QString lowText;
    QString highText;
    if (!splitRangeRow(value, &lowText, &highText))
        return; // no high part: the range stays
    // Each ranged kind takes its own in its own file.
    editKindRow(element, QStringLiteral("Range"), value);
}

void ShowXMLDialog::setFormula(QWidget *element, const QString &value)
{
    FormulaElement *math = setLabelFormula(element, value);
    if (!math)
        return;
    recordAttribute(element, QStringLiteral("formula"), value);
    if (m_panel) {
        // The label is told of changes of the names it reads now.
        m_panel->registries().removeMathLabel(math);
        m_panel->registries().addMathLabel(math->formulaNames(), math);
    }
}
