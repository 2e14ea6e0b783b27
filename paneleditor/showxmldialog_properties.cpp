// ShowXMLDialog: the property table of the selected element, its rows built
// from the live widget and its element attributes.
#include "showxmldialog.h"

#include "activeelement.h"
#include "container.h"
#include "contrast.h"
#include "elementeditorkinds.h"
#include "errorreporter.h"
#include "propertydelegates.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

// Takes the policy as an int and casts it to QSizePolicy::Policy before calling the free function
// of the same name.
QString ShowXMLDialog::sizePolicyName(int policy)
{
    return ::sizePolicyName(QSizePolicy::Policy(policy));
}

// Builds one "name!value" string per table row, or an empty list for a null widget. The order is
// fixed: the name row ("Define" for an active element, "define" otherwise), the rows of the
// element's kind, the optional attribute rows, "action" for non-containers, then geometry, size
// policies, colour and font.
QStringList ShowXMLDialog::propertyRows(QWidget *widget)
{
    QStringList rows;
    if (!widget)
        return rows;
    const auto text = [widget](const char *name) { return elementPropertyOf(widget, name).toString(); };
    const auto always = [&rows, &text](const char *row, const char *property) {
        rows << QLatin1String(row) + QLatin1Char('!') + text(property);
    };
    // Adds a row only when the property's text is non-empty, so unset attributes get no row; the
    // property is read twice.
    const auto ifSet = [&rows, &text](const char *row, const char *property) {
        if (!text(property).isEmpty())
            rows << QLatin1String(row) + QLatin1Char('!') + text(property);
    };

    // Name.
    rows << (activeElementOf(widget) ? QStringLiteral("Define!") : QStringLiteral("define!")) + widget->objectName();

    // The rows of the element's kind.
    if (const ElementEditorKind *kind = elementEditorKindOf(widget); kind && kind->listRows)
        kind->listRows(widget, &rows);

    // Optional rows.
    const bool container = dynamic_cast<Container *>(widget) != nullptr;
    ifSet("suffix", "suffix");
    // A container always gets a Label row, even when "my_label" is empty.
    if (container)
        always("Label", "my_label");
    ifSet("default", "my_default");
    ifSet("header", "header");
    ifSet("svd", "svd");
    for (const char *name : {"minX", "maxX", "minY", "maxY", "oszi", "history", "xScaleFormat", "xLabel",
                             "yLabel", "autoScaleMinY", "autoScaleMaxY", "xFactor", "grid"})
        ifSet(name, name);
    ifSet("Readonly", "my_readonly");
    for (const char *name : {"inverted", "image", "Icon", "normalcolor", "alarmcolor", "alarmlevel", "orientation"})
        ifSet(name, name);

    // Only non-containers get an action row; its value comes from editorDetailsText(), not from a
    // widget property.
    if (!container)
        rows << QStringLiteral("action!") + editorDetailsText();

    // Geometry and look.
    rows << QStringLiteral("X!%1").arg(widget->x()) << QStringLiteral("Y!%1").arg(widget->y());
    rows << QStringLiteral("Width!%1").arg(widget->width()) << QStringLiteral("Height!%1").arg(widget->height());
    // Both policies go through sizePolicyName, so a row shows the policy's name rather than its
    // number.
    rows << QStringLiteral("SizePolH!") + sizePolicyName(widget->sizePolicy().horizontalPolicy());
    rows << QStringLiteral("SizePolV!") + sizePolicyName(widget->sizePolicy().verticalPolicy());
    // Widgets coloured as buttons report their Button colour; all others report their Window
    // colour.
    const QColor color = widget->palette().color(colouredAsButton(widget) ? QPalette::Button
                                                                                     : QPalette::Window);
    // The channels are joined by ';', so pure red gives "Color!255;0;0".
    rows << QStringLiteral("Color!%1;%2;%3").arg(color.red()).arg(color.green()).arg(color.blue());
    rows << QStringLiteral("Font!%1").arg(widget->font().toString());
    return rows;
}

// Returns a new delegate parented to the dialog for the row names that need a special editor, or
// null when the default editor will do; the match is case-sensitive. "normalcolor" and
// "alarmcolor" get ColorDelegates built with different first arguments than "Color".
QAbstractItemDelegate *ShowXMLDialog::rowDelegate(const QString &name)
{
    if (name == QLatin1String("SizePolH") || name == QLatin1String("SizePolV"))
        return new ComboBoxDelegate2(sizePolicyChoices(), this);
    if (name == QLatin1String("Font"))
        return new FontDelegate(this);
    if (name == QLatin1String("File") || name == QLatin1String("image") || name == QLatin1String("Icon"))
        return new FileDelegate(this);
    if (name == QLatin1String("Color"))
        return new ColorDelegate(0, this);
    if (name == QLatin1String("normalcolor"))
        return new ColorDelegate(1, this);
    if (name == QLatin1String("alarmcolor"))
        return new ColorDelegate(2, this);
    if (name == QLatin1String("action"))
        return new ActionDelegate(this);
    if (name == QLatin1String("Curves"))
        return new CurvesDelegate(this);
    if (name == QLatin1String("Columns"))
        return new ColumnsDelegate(this);
    if (name == QLatin1String("Items"))
        return new ItemsDelegate(this);
    return nullptr;
}

// Delegates are set per row index, so the old ones must be removed before the rows are rebuilt;
// otherwise a new row at the same index would keep its predecessor's editor. The old delegate
// objects stay alive as children of the dialog.
void ShowXMLDialog::fillPropertyTable(QWidget *widget)
{
    for (int row = 0; row < m_propertyModel->rowCount(); ++row)
        m_propertyView->setItemDelegateForRow(row, nullptr);
    m_propertyRows.clear();
    m_propertyModel->removeRows(0, m_propertyModel->rowCount());
    m_propertyRows = propertyRows(widget);
    // The names are shown greyed out (not editable) on both row colours; the
    // palette's grey for disabled text may not read on them, so they take
    // the nearest grey that does.
    const QPalette palette = m_propertyView->palette();
    // Four backgrounds: Base and AlternateBase of both the Active and the Inactive groups, because
    // alternating rows can show either colour.
    QVector<QColor> rowColours;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        rowColours << palette.color(group, QPalette::Base) << palette.color(group, QPalette::AlternateBase);
    // Starts from the palette's disabled text grey and takes the nearest grey that
    // readableTextColor finds readable on all four backgrounds.
    const QColor nameColour = readableTextColor(rowColours, palette.color(QPalette::Disabled, QPalette::Text));
    for (int row = 0; row < m_propertyRows.size(); ++row) {
        // The name is the part before the first '!' and the value the part after it; value() gives
        // an empty string when a part is missing.
        const QStringList parts = m_propertyRows.at(row).split(QLatin1Char('!'));
        auto *name = new QStandardItem(parts.value(0));
        // A disabled name item cannot be edited; only the value column is editable.
        name->setEnabled(false);
        name->setForeground(QBrush(nameColour));
        m_propertyModel->insertRow(row, {name, new QStandardItem(parts.value(1))});
        // Each delegate's closeEditor is forwarded to the dialog's closeEditor.
        if (QAbstractItemDelegate *delegate = rowDelegate(parts.value(0))) {
            m_propertyView->setItemDelegateForRow(row, delegate);
            connect(delegate, &QAbstractItemDelegate::closeEditor, this, &ShowXMLDialog::closeEditor);
        }
    }
    m_propertyView->resizeRowsToContents();
}
