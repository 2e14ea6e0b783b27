// PanelButtonReader: push buttons, toggle buttons, check boxes, radio groups with their buttons,
// and tree branches.
#include "panelbuttonreader.h"

#include "buttongroup.h"
#include "checkbox.h"
#include "numberliteral.h"
#include "container.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "programstate.h"
#include "pushbutton.h"
#include "togglebutton.h"
#include "treewidget.h"
#include "treewidgetitem.h"

#include <QAbstractButton>
#include <QIcon>
#include <QFileInfo>
#include <QPixmap>
#include <QRadioButton>
#include <QXmlStreamReader>

using namespace PanelXml;

// Every connection a value element can have with the window.
static constexpr unsigned allValueConnections = 0xFF;

// Builds a push button under parent. Its define is checked for duplicates but not required, and
// the button is published to Python under that define even when it is empty.
void PanelButtonReader::readButton(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString label = readLabel(attributes);
    const QString define = checkDuplicateDefine(attributes);
    PushButton *button = parent->createPushButton(define, label, -1);
    // With an icon, the button is drawn flat so that only the picture shows.
    if (has(attributes, "icon")) {
        readIconAttributes(attributes, button);
        button->setFlat(true);
    }
    // Any "enabled" value other than exactly "false" leaves the button enabled.
    if (has(attributes, "enabled"))
        button->setEnabled(text(attributes, "enabled") != QLatin1String("false"));
    button->setStyleSheet(QStringLiteral("QPushButton{ border: 1px solid gray; height: 22px; background: palette(button);}"));
    // Known by its object name: the define, or the name the button made for
    // itself, so that buttons without define do not share one entry.
    m_panel->registries().setPushButton(button->objectName(), button);
    readCommonAttributes(attributes, button);
    // Taken from the "tooltip" property after the common attributes are read; an empty value
    // leaves the tool tip untouched.
    const QString toolTip = button->property("tooltip").toString();
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    // A push button has no value and so no define binding.
    readActions(button, 0);
    // The actions of these four kinds are connected through the button's clicked signal, including
    // the pressed and released runScript actions.
    connectSharedActionSignals(button, QStringLiteral("clicked"),
                               {QStringLiteral("resetGUI"), QStringLiteral("loadFile"),
                                QStringLiteral("startProgram"), QStringLiteral("runScript")});
    m_panel->python().publish(define, button);
}

// Builds a check box whose header may come from its own "header" attribute rather than the
// group's. A missing define is reported through requireDefine, but the box is still built and
// read.
void PanelButtonReader::readCheckBox(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    CheckBox *box = parent->createCheckBox(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Checkbox"));
    finishToggleElement(box, attributes, readHeader(attributes, header), define);
    readActions(box, 0);
    box->setElementProperty("isRaised", false);
}

// Shared by top-level and tree check boxes. Unlike readToggleTail, it reads "lockinverted" and
// connects only the math label, user change, LED and SVG updates, with no curves, dials,
// thermometers or logs.
void PanelButtonReader::finishToggleElement(QWidget *box, const QXmlStreamAttributes &attributes,
                                         const QString &header, const QString &define)
{
    setElementProperty(box, "inverted", isInvertedRole(attributes));
    // Only the number 1 inverts the lock; "true", "2" or an empty value leaves it off.
    setElementProperty(box, "lockinverted", text(attributes, "lockinverted").toUInt() == 1);
    readDefineAttributes(attributes, box, header, define);
    readCommonAttributes(attributes, box);
    // The element holds one value, so its locks, like its actions, go under number 0.
    hookLocks(box, attributes, 0);
    connectValueElement(box, ToMathLabels | ChangedByUser | ToLeds | ToSvgImages);
}

// Used by toggle buttons at the top level and in trees. allValueConnections (0xFF) sets all eight
// ValueConnection flags.
void PanelButtonReader::readToggleTail(QWidget *button, const QXmlStreamAttributes &attributes,
                                    const QString &header, const QString &define)
{
    setElementProperty(button, "inverted", isInvertedRole(attributes));
    readDefineAttributes(attributes, button, header, define);
    readCommonAttributes(attributes, button);
    hookLocks(button, attributes, 0);
    connectValueElement(button, allValueConnections);
}

// ---------------------------------------------------------------------------
// Radio groups

void PanelButtonReader::readRadioGroup(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    // The group is no widget: it goes with the panel's root container, so
    // groups do not pile up in the window over panel loads.
    QObject *owner = m_openContainers.isEmpty() ? nullptr : dynamic_cast<QObject *>(m_openContainers.first());
    // The group is owned by the first open container, which is the root container. When no
    // container is open, the panel owns it.
    auto *group = new ButtonGroup(define, owner ? owner : static_cast<QObject *>(m_panel));
    // A group without a define is reported, yet it is still built and its buttons are read.
    requireDefine(define, QStringLiteral("Radio"));
    // The group's own "lockon" is reported and not read; locks are read per button in
    // readRadioButtonData.
    if (has(attributes, "lockon"))
        xmlMessage(tr("\"lockon\" is not allowed for radio: "), QString(), false);
    readDefineAttributes(attributes, group, header, define);
    // The group is handed down so that each nested radiobutton element joins it.
    readElements(parent, header, group);
    // Any non-zero integer makes the buttons read-only, while non-numeric text reads as 0. Ids are
    // looked up from 0 to count−1, and an id without a button is skipped.
    if (text(attributes, "readonly").toInt() != 0) {
        for (int id = 0; id < group->buttons().size(); ++id) {
            if (QAbstractButton *button = group->button(id)) {
                button->setAttribute(Qt::WA_TransparentForMouseEvents);
                button->setFocusPolicy(Qt::NoFocus);
            }
        }
    }
    connectValueElement(group, ToLeds | ToSvgImages | ToMathLabels | ChangedByUser);
}

void PanelButtonReader::readRadioButton(Container *parent, ButtonGroup *radioGroup)
{
    // A radiobutton with no surrounding radio is reported and its whole content is skipped, so
    // none of its children are read into parent.
    if (!radioGroup) {
        xmlMessage(tr("Found &lt;radiobutton&gt; element that's not within a &lt;radio&gt; element"),
                   QString(), true);
        PanelAttributeReads::passOverInnermost();
        m_xml->skipCurrentElement();
        return;
    }
    const QXmlStreamAttributes attributes = m_xml->attributes();
    QRadioButton *button = parent->createRadioButton(readLabel(attributes), -1);
    // The id is the group's size before this button joins: the first button gets 0 and the second
    // gets 1. readRadioButtonData computes the same number before addRadioButton.
    const int id = radioGroup->buttons().size();
    readRadioButtonData(button, attributes, radioGroup);
    // The button's actions belong to the group, under the button's id.
    readActions(radioGroup, id);
    readCommonAttributes(attributes, button);
    button->setProperty("isRaised", false);
}

void PanelButtonReader::readRadioButtonData(QAbstractButton *button, const QXmlStreamAttributes &attributes,
                                         ButtonGroup *group)
{
    // Computed before addRadioButton, so the locks and setDef below use the id that
    // readRadioButton files the actions under.
    const int id = group->buttons().size();
    // The group's define takes the button's value: it must be a value of a
    // 32-bit register field.
    if (has(attributes, "value")) {
        QString decimal;
        // For example, "0x1F" passes, and "1.5" is reported as not a whole number.
        const QString problem = itemValueProblem(text(attributes, "value"), &decimal);
        if (!problem.isEmpty())
            panelMistake(tr("Value \"%1\" of radio button \"%2\" %3:")
                             .arg(text(attributes, "value").toHtmlEscaped(), readLabel(attributes).toHtmlEscaped(),
                                  problem.toHtmlEscaped()),
                         group->objectName());
    }
    // The button joins even after a reported value problem, carrying the value as written.
    group->addRadioButton(button, readLabel(attributes), text(attributes, "value"));
    hookLocks(group, attributes, id);
    // Like its actions, the button's setDef is filed under its id.
    appendSetDefAction(group, attributes, id);
}

// ---------------------------------------------------------------------------
// Tree branches

void PanelButtonReader::readBranch(const QString &header, Container *parent, ButtonGroup *radioGroup)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString name = m_xml->name().toString();
    // Checked before anything is built or registered: a branch needs a tree.
    if (!takesBranches(parent)) {
        xmlMessage(tr("Branch outside a tree container is not read: "), text(attributes, "define"), false);
        PanelAttributeReads::passOverInnermost();
        m_xml->skipCurrentElement();
        return;
    }
    if (name == QLatin1String("radiobutton") && !radioGroup) {
        xmlMessage(tr("Found &lt;radiobutton&gt; element that's not within a &lt;radio&gt; element"),
                   QString(), true);
        PanelAttributeReads::passOverInnermost();
        m_xml->skipCurrentElement();
        return;
    }

    const QString define = checkDuplicateDefine(attributes);
    // For any element name other than the three below, widget stays null and the row gets only its
    // label.
    QWidget *widget = nullptr;
    if (name == QLatin1String("checkbox")) {
        // Built without a text of its own; the label goes to the row through addBranchTo.
        auto *box = new CheckBox(define, QString());
        // Unlike readCheckBox, the surrounding header is used as given and no define is required.
        finishToggleElement(box, attributes, header, define);
        box->setElementProperty("isRaised", false);
        widget = box;
    } else if (name == QLatin1String("togglebutton")) {
        auto *button = new ToggleButton(define, QString());
        readToggleTail(button, attributes, header, define);
        widget = button;
    } else if (name == QLatin1String("radiobutton")) {
        auto *button = new QRadioButton;
        readRadioButtonData(button, attributes, radioGroup);
        button->setProperty("isRaised", false);
        widget = button;
    }

    const QString label = readLabel(attributes);
    // Only "1" expands the row; "true" or "2" leaves it collapsed.
    const bool expand = !text(attributes, "expand").isEmpty() && text(attributes, "expand").toInt() == 1;
    TreeWidgetItem *row = addBranchTo(parent, label, widget);
    // The row's children are read with the same radio group, so radio buttons deeper in the tree
    // join the surrounding radio.
    readElements(row, header, radioGroup);
    // The row is expanded only after its children exist.
    if (expand)
        row->setExpanded(true);
    // An unnamed branch takes the next run-wide branch number: if the counter stands at 4, the
    // name is BRANCH_4 and the counter becomes 5.
    row->setName(define.isEmpty() ? QStringLiteral("BRANCH_%1").arg(ProgramState::instance().branchCount++) : define);
}

void PanelButtonReader::readToggleButton(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    ToggleButton *button = parent->createToggleButton(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Togglebutton"));
    if (has(attributes, "icon"))
        readIconAttributes(attributes, button);
    // The base look shows the checked and pressed states in the palette's mid colour.
    button->setStyleSheet(QStringLiteral(
        "QPushButton{ border: 1px solid gray; height: 22px; background: palette(button);}"
        "QPushButton:checked{ border: 1px solid gray; height: 22px; background: palette(mid);}"
        "QPushButton:pressed{ border: 1px solid gray; height: 22px; background: palette(mid);}"));
    readToggleTail(button, attributes, header, define);
    // Checked after readToggleTail; only exactly "false" disables the button.
    if (text(attributes, "enabled") == QLatin1String("false"))
        button->setEnabled(false);

    // Colours are written "r;g;b"; the style sheet wants "r,g,b".
    const auto rgb = [&attributes](const char *name) {
        return text(attributes, name).replace(QLatin1Char(';'), QLatin1Char(','));
    };
    if (has(attributes, "offcolor")) {
        button->setElementProperty("OffColor", text(attributes, "offcolor"));
        // setStyleSheet replaces the base sheet, so with an "offcolor" the border, height and
        // mid-coloured checked rules are gone, and only the on rules appended below follow.
        button->setStyleSheet(QStringLiteral("QPushButton{background-color: rgb(%1);}").arg(rgb("offcolor")));
    }
    const QString checkedLook = QStringLiteral(
        "{background-color: rgb(%1);border-style: inset;border-width: 1px;border-color: black;}");
    QString onSheet;
    if (has(attributes, "oncolor")) {
        button->setElementProperty("OnColor", text(attributes, "oncolor"));
        // With an "oncolor", only the checked state is coloured; the pressed state keeps whatever
        // the current sheet says.
        onSheet = QStringLiteral("QPushButton:checked") + checkedLook.arg(rgb("oncolor"));
    } else {
        // No colour of the panel's: "on" in the palette's highlight colours.
        const QString look = QStringLiteral("{background-color: palette(highlight);color: palette(highlighted-text);"
                                            "border-style: inset;border-width: 1px;border-color: black;}");
        onSheet = QStringLiteral("QPushButton:checked") + look + QStringLiteral("QPushButton:pressed") + look;
    }
    // Appended, so the on rules come after the base or off-colour rules.
    button->setStyleSheet(button->styleSheet() + onSheet);

    readActions(button, 0);
    // A toggle button's runScript actions are connected through its checked signal.
    connectSharedActionSignals(button, QStringLiteral("checked"), {QStringLiteral("runScript")});
}
void PanelButtonReader::readIconAttributes(const QXmlStreamAttributes &attributes, QAbstractButton *button)
{
    const QString file = text(attributes, "icon");
    // Only a non-empty icon name is noted as an image companion file.
    if (!file.isEmpty())
        m_panel->editHeader().addCompanionFile(resolvePanelPath(file), tr("image"));
    // Only a regular file is a picture: a FIFO would hold the read up.
    const QString path = resolvePanelPath(file);
    // An empty or unresolvable name gives no regular file, and so a null pixmap.
    const QPixmap picture = QFileInfo(path).isFile() ? QPixmap(path) : QPixmap();
    // The property keeps the name as written, not the resolved path.
    setElementProperty(button, "Icon", file);
    if (!has(attributes, "size")) {
        // A picture that failed to load makes the button 0 by 0.
        button->setFixedSize(picture.size());
        button->setIconSize(picture.size());
    }
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    if (has(attributes, "nograyout")) {
        // Non-numeric text reads as 0, which keeps the usual greyed-out look.
        const uint noGrayOut = text(attributes, "nograyout").toUInt();
        setElementProperty(button, "nograyout", noGrayOut);
        // A disabled button then shows the picture in full colour.
        if (noGrayOut != 0)
            icon.addPixmap(picture, QIcon::Disabled);
    }
    // A picture that did not load leaves the icon null; the warning is given, but the button still
    // receives the icon.
    if (icon.isNull())
        attributeWarning(tr("Icon file not found in UI element"), attributes);
    button->setIcon(icon);
    if (has(attributes, "size")) {
        bool ok = false;
        // With a "size" attribute, only the icon is sized; the button is not fixed in size.
        button->setIconSize(readSize(attributes, &ok));
        if (!ok)
            attributeWarning(tr("\"size\" attribute invalid."), attributes);
    }
}
