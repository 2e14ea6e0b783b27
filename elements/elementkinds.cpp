#include "elementkinds.h"

#include "absolutewidget.h"
#include "activeelement.h"
#include "boxcontainers.h"
#include "buttongroup.h"
#include "checkbox.h"
#include "combobox.h"
#include "container.h"
#include "doublespinbox.h"
#include "gridwidget.h"
#include "hexspinbox.h"
#include "image.h"
#include "knob.h"
#include "led.h"
#include "lineedit.h"
#include "loglabel.h"
#include "mathlabel.h"
#include "myqwtplot.h"
#include "pushbutton.h"
#include "registerview.h"
#include "slider.h"
#include "spinbox.h"
#include "table.h"
#include "tabwidget.h"
#include "text.h"
#include "textedit.h"
#include "timerlabel.h"
#include "togglebutton.h"
#include "treewidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QRadioButton>
#include <QWidget>
#include <QXmlStreamWriter>
#include <qwt_dial.h>
#include <qwt_thermo.h>

#include <algorithm>
#include <atomic>

#include <array>

namespace {

ElementKind kind(const char *className, QStringList xmlNames, QStringList events)
{
    ElementKind result;
    result.className = className;
    result.xmlNames = std::move(xmlNames);
    result.events = std::move(events);
    return result;
}

// The editor's Add entry of a kind, by default one whose panel XML element
// carries the define.
EditorEntry addEntry(const char *menuText, int place, const char *defineBase, const char *caption,
                     bool takesDefine = true)
{
    EditorEntry entry;
    entry.menuText = menuText;
    entry.menuPlace = place;
    entry.defineBase = defineBase;
    entry.caption = caption;
    entry.takesDefine = takesDefine;
    return entry;
}

// A text drawn as a line is written as one.
QString textForm(const QObject *element)
{
    auto *frame = qobject_cast<const QFrame *>(element);
    return frame && frame->frameShape() == QFrame::HLine ? QStringLiteral("horizontalline") : QStringLiteral("text");
}

// An image whose SVG text the panel holds is written with it.
QString imageForm(const QObject *element)
{
    return element->property("File").toString() == Image::embeddedSvgMark ? QStringLiteral("svgembed")
                                                                          : QStringLiteral("image");
}

QList<ElementKind> makeKinds()
{
    const QStringList bitEvents = {"checked_sendUSB",   "checked_recData",   "checked_setDef",
                                   "unchecked_sendUSB", "unchecked_recData", "unchecked_setDef"};
    const QStringList numberEvents = {"changed_sendUSB", "changed_recData", "changed_setDef",
                                      "changed_runScript"};
    QList<ElementKind> kinds;

    ElementKind check = kind("CheckBox", {"checkbox"}, bitEvents);
    check.sendsLocks = check.recorded = check.styledColours = check.styledTextColour = check.editable = true;
    check.setRule = DefineSetRule::Bit;
    check.switchLocks = [](QObject *element, bool on, QAbstractButton *) {
        if (auto *box = qobject_cast<CheckBox *>(element))
            box->sendLocks(on);
    };
    check.userForm = UserSetForm::Check;
    check.editorIcon = "Checkbox";
    check.actionEvents = ActionEvents::Check;
    check.editRow = &editCheckBoxRow;
    check.listRows = &listCheckBoxRows;
    check.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createCheckBox(d, c, at);
    };
    check.editor = addEntry("Checkbox", 12, "CheckBoxDefine", "CheckBox");
    check.editor.labelled = true;
    check.colorSlot = ColorSlot::WindowText;
    check.setDefEvent = "checked_setDef";
    check.setDefInvEvent = "unchecked_setDef";
    check.actionEventNames = QStringList{"checked", "unchecked"};
    check.actionTypeName = "CheckBox";
    kinds << check;

    ElementKind toggle = kind("ToggleButton", {"togglebutton"},
                              bitEvents + QStringList{"checked_resetGUI", "unchecked_resetGUI", "checked_runScript"});
    toggle.sendsLocks = toggle.recorded = toggle.styledColours = toggle.styledTextColour = toggle.editable = true;
    toggle.setRule = DefineSetRule::QueuedCheck;
    toggle.switchLocks = [](QObject *element, bool on, QAbstractButton *) {
        if (auto *button = qobject_cast<ToggleButton *>(element))
            button->sendLocks(on);
    };
    toggle.userForm = UserSetForm::Check;
    toggle.editorIcon = "ToggleButton";
    toggle.actionEvents = ActionEvents::Check;
    toggle.editRow = &editToggleButtonRow;
    toggle.listRows = &listToggleButtonRows;
    toggle.actionEventNames = QStringList{"checked", "unchecked"};
    toggle.actionTypeName = "ToggleButton";
    toggle.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createToggleButton(d, c, at);
    };
    toggle.editor = addEntry("ToggleButton", 25, "ToggleButtonDefine", "ToggleButton");
    toggle.editor.labelled = true;
    kinds << toggle;

    ElementKind combo = kind("ComboBox", {"combo"},
                             {"selected_sendUSB", "selected_recData", "selected_setDef", "selected_runScript",
                              "selected_loadFile", "unselected_setDef", "unselected_sendUSB", "unselected_recData"});
    combo.sendsLocks = combo.recorded = combo.styledColours = combo.styledTextColour = combo.editable = true;
    combo.setRule = DefineSetRule::Index;
    combo.switchLocks = [](QObject *element, bool on, QAbstractButton *) {
        if (auto *box = qobject_cast<ComboBox *>(element))
            box->sendLocks(on);
    };
    combo.userForm = UserSetForm::Item;
    combo.editorIcon = "Combo";
    combo.actionEvents = ActionEvents::Selection;
    combo.listRows = &listComboBoxRows;
    combo.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createComboBox(d, c, at);
    };
    combo.editor = addEntry("Combo", 11, "ComboBoxDefine", "ComboBox");
    combo.writeContent = &writeComboBoxItems;
    combo.setDefEvent = "selected_setDef";
    combo.actionEventNames = QStringList{"selected", "unselected"};
    combo.actionTypeName = "ComboBox";
    kinds << combo;

    ElementKind group = kind("ButtonGroup", {"radio"},
                             {"selected_sendUSB", "selected_recData", "selected_setDef", "unselected_sendUSB",
                              "unselected_setDef"});
    group.sendsLocks = group.recorded = true;
    group.setRule = DefineSetRule::Button;
    group.switchLocks = [](QObject *element, bool on, QAbstractButton *button) {
        if (auto *radioGroup = qobject_cast<ButtonGroup *>(element); radioGroup && button)
            radioGroup->sendLocks(on, button);
    };
    group.userForm = UserSetForm::RadioItem;
    group.editorIcon = "Radio";
    group.actionEventNames = QStringList{"selected", "unselected"};
    group.actionTypeName = "Radio";
    kinds << group;

    ElementKind radio = kind("QRadioButton", {"radiobutton"}, {});
    radio.styledColours = radio.styledTextColour = radio.editable = true;
    radio.editorIcon = "Radio";
    radio.actionEvents = ActionEvents::Selection;
    radio.create = [](Container *p, const QString &, const QString &c, int at) -> QWidget * {
        return p->createRadioButton(c, at);
    };
    radio.editor = addEntry("Radio", 10, "RadioButtonDefine", "RadioButton", false);
    radio.editor.joinsRadioGroup = true;
    kinds << radio;

    ElementKind spin = kind("SpinBox", {"spinbox"}, numberEvents);
    spin.recorded = spin.styledColours = spin.styledTextColour = spin.editable = true;
    spin.setRule = DefineSetRule::Integer;
    spin.userForm = UserSetForm::SpinValue;
    spin.editorIcon = "Spinbox";
    spin.actionEvents = ActionEvents::Change;
    spin.editRow = &editSpinBoxRow;
    spin.listRows = &listSpinBoxRows;
    // A hex spin box is a spin box to its actions.
    spin.actionEventNames = QStringList{"changed"};
    spin.actionTypeName = "SpinBox";
    spin.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createSpinBox(d, c, at);
    };
    spin.editor = addEntry("Spinbox", 13, "SpinBoxDefine", "SpinBox");
    kinds << spin;

    ElementKind hex = spin;
    hex.className = "HexSpinBox";
    hex.xmlNames = QStringList{"hexspinbox"};
    hex.editorIcon = "HexSpinbox";
    hex.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createHexSpinBox(d, c, at);
    };
    hex.editor = addEntry("HexSpinbox", 14, "HexSpinBoxDefine", "HexSpinBox");
    kinds << hex;

    ElementKind real = kind("DoubleSpinBox", {"doublespinbox"},
                            {"changed_sendUSB", "changed_recData", "changed_setDef"});
    real.recorded = real.styledColours = real.styledTextColour = real.editable = true;
    real.setRule = DefineSetRule::Double;
    real.userForm = UserSetForm::SpinValue;
    real.editorIcon = "DoubleSpinbox";
    real.actionEvents = ActionEvents::Change;
    real.editRow = &editDoubleSpinBoxRow;
    real.listRows = &listDoubleSpinBoxRows;
    real.actionEventNames = QStringList{"changed"};
    real.actionTypeName = "DoubleSpinBox";
    real.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createDoubleSpinBox(d, c, at);
    };
    real.editor = addEntry("DoubleSpinbox", 15, "DoubleSpinBoxDefine", "DoubleSpinBox");
    kinds << real;

    ElementKind slider = kind("Slider", {"slider"}, numberEvents);
    slider.recorded = slider.styledColours = slider.styledTextColour = slider.editable = true;
    slider.setRule = DefineSetRule::Slider;
    slider.userForm = UserSetForm::Position;
    slider.editorIcon = "Slider";
    slider.editRow = &editSliderRow;
    slider.colorSlot = ColorSlot::OwnRole;
    slider.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createSlider(d, c, at);
    };
    slider.editor = addEntry("Slider", 17, "SliderDefine", "Slider");
    kinds << slider;

    ElementKind knob = kind("Knob", {"knob"}, numberEvents);
    knob.recorded = true;
    knob.setRule = DefineSetRule::Knob;
    knob.userForm = UserSetForm::Position;
    knob.editorIcon = "Knob";
    knob.editRow = &editKnobRow;
    knob.listRows = &listKnobRows;
    knob.colorSlot = ColorSlot::Button;
    knob.actionEventNames = QStringList{"changed"};
    knob.actionTypeName = "Knob";
    knob.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createKnob(d, c, at);
    };
    knob.editor = addEntry("Knob", 16, "KnobDefine", "Knob");
    kinds << knob;

    ElementKind line = kind("LineEdit", {"edit"}, {"changed_sendUSB", "changed_setDef", "changed_runScript"});
    line.recorded = line.styledColours = true;
    line.setRule = DefineSetRule::LineText;
    line.userForm = UserSetForm::Text;
    line.editorIcon = "LineEdit";
    line.editRow = &editLineEditRow;
    line.listRows = &listLineEditRows;
    line.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createLineEdit(d, c, at);
    };
    line.editor = addEntry("LineEdit", 18, "LineEditDefine", "LineEdit");
    kinds << line;

    ElementKind text = kind("TextEdit", {"editbox"}, {"changed_sendUSB", "changed_setDef"});
    text.recorded = text.styledColours = true;
    text.setRule = DefineSetRule::RichText;
    text.userForm = UserSetForm::Text;
    text.editorIcon = "TextEdit";
    text.editRow = &editTextEditRow;
    text.listRows = &listTextEditRows;
    text.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createTextEdit(d, c, at);
    };
    text.editor = addEntry("TextEdit", 19, "TextEditDefine", "TextEdit");
    kinds << text;

    ElementKind push = kind("PushButton", {"button"},
                            {"clicked_loadFile", "clicked_sendUSB", "clicked_recData", "clicked_setDef",
                             "clicked_startProgram", "clicked_runScript", "clicked_resetGUI", "pressed_setDef",
                             "pressed_sendUSB", "pressed_recData", "released_setDef", "released_sendUSB",
                             "released_recData"});
    push.styledTextColour = push.editable = true;
    push.editorIcon = "Button";
    push.editorTitle = EditorTitle::Text;
    push.actionEvents = ActionEvents::Click;
    push.editRow = &editPushButtonRow;
    push.listRows = &listPushButtonRows;
    push.actionEventNames = QStringList{"clicked", "pressed", "released"};
    push.actionTypeName = "Button";
    push.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createPushButton(d, c, at);
    };
    push.editor = addEntry("Button", 24, "ButtonDefine", "Button");
    push.editor.labelled = true;
    kinds << push;

    ElementKind math = kind("MathLabel", {"math"}, {"changed_sendUSB", "changed_recData", "changed_setDef"});
    math.countsAsDefine = false;
    math.styledColours = math.styledTextColour = true;
    math.editorIcon = "MathLabel";
    math.formulaToolTip = true;
    math.liveAttribute = "formula";
    math.liveProperty = "expression";
    math.hiddenForm = true;
    math.actionEvents = ActionEvents::Change;
    math.editRow = &editMathLabelRow;
    math.listRows = &listMathLabelRows;
    math.actionEventNames = QStringList{"changed"};
    math.actionTypeName = "Math";
    math.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createMathLabel(d, c, at);
    };
    math.editor = addEntry("MathLabel", 20, "MathLabelDefine", "MathLabel");
    kinds << math;

    ElementKind timer = kind("TimerLabel", {"timer"},
                             {"changed_setDef", "changed_sendUSB", "changed_recData", "changed_loadFile",
                              "changed_startProgram", "changed_runScript"});
    timer.countsAsDefine = false;
    timer.hiddenForm = true;
    timer.editorIcon = "Timer";
    timer.actionEvents = ActionEvents::Change;
    timer.editRow = &editTimerLabelRow;
    timer.listRows = &listTimerLabelRows;
    timer.actionEventNames = QStringList{"changed"};
    timer.actionTypeName = "Timer";
    timer.changesByItself = true;
    timer.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createTimerLabel(d, c, at);
    };
    timer.editor = addEntry("Timer", 26, "TimerDefine", "Timer");
    kinds << timer;

    // A log has no define of its own: it is named by one and registered by
    // the sources it logs.
    ElementKind log = kind("LogLabel", {"log"}, {});
    log.countsAsDefine = false;
    log.writeContent = &writeLogItems;
    kinds << log;

    ElementKind table = kind("Table", {"table"}, {"changed_sendUSB", "changed_setDef"});
    table.recorded = true;
    table.editorIcon = "Table";
    table.listRows = &listTableRows;
    table.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createTable(d, c, at);
    };
    table.editor = addEntry("Table", 31, "TableDefine", "Table");
    table.writeContent = &writeTableColumns;
    table.setDefValueAsWritten = true;
    kinds << table;

    ElementKind view = kind("RegisterView", {"registerview"}, {});
    view.recorded = true;
    view.editorIcon = "RegView";
    view.setDefValueAsWritten = true;
    view.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createRegisterView(d, c, at);
    };
    view.editor = addEntry("RegView", 30, "RegViewDefine", "RegView");
    kinds << view;

    kinds << kind("SvdTree", {"svdtree"}, {});

    // The chip picture has no value: no project records it.
    ElementKind pins = kind("PinMapping", {"pinmapper"}, {});
    pins.countsAsDefine = false;
    kinds << pins;

    // A horizontal line is a text drawn as a line; the writer tells the two apart.
    ElementKind label = kind("Text", {"text", "stretch", "horizontalline"}, {});
    label.editorIcon = "Text";
    label.editorTitle = EditorTitle::Text;
    label.editRow = &editTextRow;
    label.listRows = &listTextRows;
    label.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createText(d, c, at);
    };
    label.editor = addEntry("Text", 21, "TextDefine", "Text", false);
    label.editor.labelled = true;
    label.writtenForm = &textForm;
    kinds << label;

    // The displays: set by their sources (data, formulas, curves), never by a user.
    ElementKind led = kind("Led", {"led"}, {});
    led.editorIcon = "LED";
    led.editorTitle = EditorTitle::ClassName;
    led.writesObjectName = false;
    led.editRow = &editLedRow;
    led.listRows = &listLedRows;
    led.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createLed(d, c, at);
    };
    led.editor = addEntry("LED", 23, "LedDefine", "Led", false);
    kinds << led;

    // An image with its SVG text embedded in the panel is written as svgembed.
    ElementKind image = kind("Image", {"image", "svgembed"}, {});
    image.editorIcon = "Image";
    image.editRow = &editImageRow;
    image.listRows = &listImageRows;
    image.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createImage(QStringLiteral("Filename"), d, c, at);
    };
    image.editor = addEntry("Image", 22, "", "Image");
    image.editor.attributes = {{"file", "Filename"}};
    image.writtenForm = &imageForm;
    kinds << image;

    ElementKind plot = kind("MyQwtPlot", {"plot"}, {});
    plot.editorIcon = "Plot";
    plot.editRow = &editPlotRow;
    plot.listRows = &listPlotRows;
    plot.colorSlot = ColorSlot::Canvas;
    plot.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createPlot(d, c, at);
    };
    plot.editor = addEntry("Plot", 29, "Plot", "Plot");
    plot.writeContent = &writePlotCurves;
    kinds << plot;

    ElementKind dial = kind("QwtDial", {"dial"}, {});
    dial.editorIcon = "Dial";
    dial.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createDial(d, c, at);
    };
    dial.editor = addEntry("Dial", 27, "DialDefine", "Dial");
    kinds << dial;

    ElementKind thermo = kind("QwtThermo", {"thermo"}, {});
    thermo.editorIcon = "Thermo";
    thermo.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createThermo(d, c, at);
    };
    thermo.editor = addEntry("Thermo", 28, "ThermoDefine", "Thermo");
    kinds << thermo;

    // The layout containers. The reader builds them itself, so no element
    // name finds them here; the writer writes their element names.
    const auto box = [](const char *className, const char *writtenName, const char *icon, EditorTitle title) {
        ElementKind result = kind(className, {}, {});
        result.writtenName = writtenName;
        result.container = true;
        result.editorIcon = icon;
        result.editorTitle = title;
        return result;
    };
    const auto boxEntry = [](const char *menuText, int place) {
        return addEntry(menuText, place, menuText, "", false);
    };
    ElementKind vertical = box("VerticalWidget", "verticalcontainer", "Vertical", EditorTitle::Icon);
    vertical.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createVerticalWidget(d, -1);
    };
    vertical.editor = boxEntry("Vertical", 1);
    ElementKind horizontal = box("HorizontalWidget", "horizontalcontainer", "Horizontal", EditorTitle::Icon);
    horizontal.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createHorizontalWidget(d, -1);
    };
    horizontal.editor = boxEntry("Horizontal", 2);
    ElementKind grid = box("GridWidget", "gridcontainer", "Grid", EditorTitle::Icon);
    grid.editRow = &editGridRow;
    grid.listRows = &listGridRows;
    grid.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createGridWidget(d, -1);
    };
    grid.editor = boxEntry("Grid", 3);
    grid.editor.attributes = {{"columns", "2"}};
    grid.unrecordedAttributes = [](const QWidget *element, AttributeWrites *attributes) {
        if (auto *layout = qobject_cast<QGridLayout *>(element->layout()))
            attributes->append({QStringLiteral("columns"), QString::number(layout->columnCount())});
    };
    ElementKind tab = box("TabWidget", "tabcontainer", "Tab", EditorTitle::Icon);
    tab.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createTabWidget(d, -1);
    };
    tab.editor = boxEntry("Tab", 4);
    ElementKind absolute = box("AbsoluteWidget", "absolutecontainer", "Absolute", EditorTitle::Icon);
    absolute.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createAbsoluteWidget(d, -1);
    };
    absolute.editor = boxEntry("Absolute", 5);
    ElementKind groupBox = box("GroupBox", "groupcontainer", "Group", EditorTitle::Title);
    groupBox.editRow = &editGroupBoxRow;
    groupBox.create = [](Container *p, const QString &d, const QString &, int) -> QWidget * {
        return p->createGroupBox(d, -1);
    };
    groupBox.editor = boxEntry("Group", 6);
    // The editor shows a tree's branches in its place.
    ElementKind tree = box("TreeWidget", "treecontainer", nullptr, EditorTitle::Icon);
    tree.rowView = &treeViewOf;
    kinds << vertical << horizontal << grid << tab << absolute << groupBox << tree;
    return kinds;
}

QList<ElementKind> &kindTable()
{
    static QList<ElementKind> kinds = makeKinds();
    return kinds;
}

QHash<QString, const ElementKind *> rowsByClass()
{
    QHash<QString, const ElementKind *> byClass;
    for (const ElementKind &kind : kindTable())
        byClass.insert(QLatin1String(kind.className), &kind);
    return byClass;
}

QHash<QString, const ElementKind *> &kindsByClass()
{
    static QHash<QString, const ElementKind *> table = rowsByClass();
    return table;
}

// Counts the registrations: a kind remembered from before one is looked up again.
std::atomic<unsigned> tableGeneration{0};

} // namespace

bool ElementKind::raises(const QString &signalName) const
{
    if (signalName == QLatin1String("sendLock") || signalName == QLatin1String("sendUnlock"))
        return sendsLocks;
    return events.contains(signalName);
}

QString editorDetailsText()
{
    return QStringLiteral("<Doubleclick for details>");
}

QString attributeRow(QWidget *element, const char *row, const char *attribute)
{
    return QLatin1String(row) + QLatin1Char('!') + elementPropertyOf(element, attribute).toString();
}

QString ElementKind::xmlName() const
{
    return writtenName ? QLatin1String(writtenName) : xmlNames.value(0);
}

const QList<ElementKind> &elementKinds()
{
    return kindTable();
}

bool registerElementKind(const ElementKind &kind)
{
    if (!kind.className || kindsByClass().contains(QLatin1String(kind.className)))
        return false;
    kindTable().append(kind);
    kindsByClass() = rowsByClass();
    ++tableGeneration;
    return true;
}

QList<const ElementKind *> addableElementKinds()
{
    QList<const ElementKind *> kinds;
    for (const ElementKind &kind : kindTable()) {
        if (kind.editor.menuText && kind.create)
            kinds << &kind;
    }
    std::stable_sort(kinds.begin(), kinds.end(), [](const ElementKind *a, const ElementKind *b) {
        return a->editor.menuPlace < b->editor.menuPlace;
    });
    return kinds;
}

const ElementKind *elementKindWrittenAs(const QString &xmlName)
{
    for (const ElementKind &kind : kindTable()) {
        if ((kind.writtenName && xmlName == QLatin1String(kind.writtenName)) || kind.xmlNames.contains(xmlName))
            return &kind;
    }
    return nullptr;
}

void writeActionElements(QXmlStreamWriter &xml, const QVariantList &list)
{
    int i = 0;
    while (i + 2 < list.size()) {
        const QString actionKey = list.at(i).toString();
        const int split = actionKey.indexOf(QLatin1Char('_'));
        const QString event = split < 0 ? actionKey : actionKey.left(split);
        const QString command = split < 0 ? QString() : actionKey.mid(split + 1);
        const QString condition = list.at(i + 1).toString();
        const QString data = list.at(i + 2).toString();
        QString receive;
        QString delay;
        i += 3;
        if (command == QLatin1String("sendUSB") && i + 1 < list.size()) {
            receive = list.at(i).toString();
            delay = list.at(i + 1).toString();
            i += 2;
        }
        xml.writeEmptyElement(QStringLiteral("action"));
        xml.writeAttribute(QStringLiteral("event"), event);
        xml.writeAttribute(QStringLiteral("cmd"), command);
        if (!data.isEmpty())
            xml.writeAttribute(QStringLiteral("data"), data);
        if (!receive.isEmpty())
            xml.writeAttribute(QStringLiteral("recdata"), receive);
        if (!delay.isEmpty())
            xml.writeAttribute(QStringLiteral("delay"), delay);
        if (!condition.isEmpty())
            xml.writeAttribute(QStringLiteral("cond"), condition);
    }
}

const ElementKind *elementKindOf(const QObject *object)
{
    if (!object)
        return nullptr;
    // Elements of one class come in runs (a panel's check boxes): the kind
    // found for a class is kept for the next object of it, per thread, so
    // that no class name is made a string again.
    struct Recent {
        const QMetaObject *meta;
        const ElementKind *kind;
        unsigned generation;
    };
    static thread_local std::array<Recent, 16> recent{};
    const QMetaObject *objectMeta = object->metaObject();
    Recent &slot = recent[(quintptr(objectMeta) >> 4) % recent.size()];
    const unsigned generation = tableGeneration.load(std::memory_order_relaxed);
    if (slot.meta == objectMeta && slot.generation == generation)
        return slot.kind;
    const ElementKind *found = nullptr;
    for (const QMetaObject *meta = objectMeta; meta && !found; meta = meta->superClass())
        found = kindsByClass().value(QLatin1String(meta->className()));
    slot = {objectMeta, found, generation};
    return found;
}

bool holdsText(const QObject *object)
{
    const ElementKind *kind = elementKindOf(object);
    return kind && kind->userForm == UserSetForm::Text;
}

const ElementKind *elementKindForXml(QStringView xmlName)
{
    for (const ElementKind &kind : kindTable()) {
        for (const QString &name : kind.xmlNames) {
            if (QStringView(name) == xmlName)
                return &kind;
        }
    }
    return nullptr;
}

bool splitRangeRow(const QString &value, QString *low, QString *high)
{
    const int split = value.indexOf(QLatin1String(".."));
    if (split < 0)
        return false;
    *low = value.left(split).trimmed();
    *high = value.mid(split + 2).trimmed();
    return true;
}
