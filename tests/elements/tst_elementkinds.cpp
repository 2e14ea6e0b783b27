// The element kind table: which kind an element object is, and the facts the
// reader, the project file, the locks and setting by define take from it.
#include "buttongroup.h"
#include "checkbox.h"
#include "combobox.h"
#include "doublespinbox.h"
#include "elementcapabilities.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "hexspinbox.h"
#include "knob.h"
#include "lineedit.h"
#include "mathlabel.h"
#include "pushbutton.h"
#include "slider.h"
#include "spinbox.h"
#include "textedit.h"
#include "timerlabel.h"
#include "togglebutton.h"

#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>

// A check box of a later kind that has no row of its own.
class LabelledCheckBox : public CheckBox
{
    Q_OBJECT
public:
    using CheckBox::CheckBox;
};

using Factory = std::function<QObject *()>;
// Registers the factory type with Qt's meta-type system so that QTest::addColumn<Factory> and
// QFETCH can hold a std::function in the test data. Each row stores how to build its element, not
// the element itself.
Q_DECLARE_METATYPE(Factory)

class TestElementKinds : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each slot ending in _data first and then runs its partner slot once per row. The
    // slots run in the order they are declared here, so the slot that changes the tables runs
    // last.
    void kindOfAnElement_data();
    void kindOfAnElement();
    void everyClassHasOneRowAndEveryXmlNameOneKind();
    void xmlNamesFindTheirKind();
    void everyKindHasAWrittenName();
    void rowsDecideWhatTypeNamesDecidedBefore();
    void settableKindsApplyTheirRule_data();
    void settableKindsApplyTheirRule();
    void kindsAreListedInTheFactoriesOrder();
    void editorTypeCodesAndAddMenuOrder();
    void takenPlacesAreRefused();
};

// Each row gives the object to build and what the kind table should say about it: its class name,
// whether it sends locks, whether it is recorded, and whether it can be set. A push button, for
// example, has a kind but expects false for all three flags.
void TestElementKinds::kindOfAnElement_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("sendsLocks");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("settable"); // set by define and by the script's Set

    // The same text is passed for every string argument of the constructors, because only the kind
    // matters here.
    const QString n = QStringLiteral("N");
    QTest::newRow("check box") << Factory([n] { return new CheckBox(n, n); }) << "CheckBox" << true << true
                               << true;
    // LabelledCheckBox has no row of its own, so its kind must be found through its base class
    // CheckBox.
    QTest::newRow("subclass counts as its base kind")
        << Factory([n] { return new LabelledCheckBox(n, n); }) << "CheckBox" << true << true << true;
    QTest::newRow("toggle button") << Factory([n] { return new ToggleButton(n, n); }) << "ToggleButton" << true
                                   << true << true;
    QTest::newRow("combo box") << Factory([n] { return new ComboBox(n); }) << "ComboBox" << true << true
                               << true;
    QTest::newRow("radio group") << Factory([n] { return new ButtonGroup(n, nullptr); }) << "ButtonGroup" << true << true
                                 << true;
    QTest::newRow("spin box") << Factory([n] { return new SpinBox(n); }) << "SpinBox" << false << true
                              << true;
    // A hex spin box expects its own row, not the row of SpinBox, even though its actions are
    // named as a spin box's.
    QTest::newRow("hex spin box is a kind of its own")
        << Factory([n] { return new HexSpinBox(n); }) << "HexSpinBox" << false << true << true;
    QTest::newRow("double spin box") << Factory([n] { return new DoubleSpinBox(n); }) << "DoubleSpinBox" << false
                                     << true << true;
    QTest::newRow("slider") << Factory([n] { return new Slider(n); }) << "Slider" << false << true
                            << true;
    QTest::newRow("knob") << Factory([n] { return new Knob(n); }) << "Knob" << false << true << true;
    QTest::newRow("line edit") << Factory([n] { return new LineEdit(n); }) << "LineEdit" << false << true
                               << true;
    QTest::newRow("text edit") << Factory([n] { return new TextEdit(n); }) << "TextEdit" << false << true
                               << true;
    QTest::newRow("push button") << Factory([n] { return new PushButton(n, n); }) << "PushButton" << false
                                 << false << false;
    // The plain Qt radio button has a kind but cannot be set. The radio group above is the one
    // that is recorded and settable.
    QTest::newRow("radio button") << Factory([] { return new QRadioButton; }) << "QRadioButton" << false << false
                                  << false;
    QTest::newRow("formula") << Factory([n] { return new MathLabel(n); }) << "MathLabel" << false << false
                             << false;
    QTest::newRow("timer") << Factory([n] { return new TimerLabel(n); }) << "TimerLabel" << false << false
                           << false;
    // A QLabel has no kind. The empty kind text stands for elementKindOf returning null.
    QTest::newRow("no element") << Factory([] { return new QLabel; }) << "" << false << false
                                << false;
}

void TestElementKinds::kindOfAnElement()
{
    QFETCH(Factory, make);
    QFETCH(QString, kind);
    QFETCH(bool, sendsLocks);
    QFETCH(bool, recorded);
    QFETCH(bool, settable);

    // Owning the object in a unique_ptr frees it even when a QCOMPARE leaves the row early.
    const std::unique_ptr<QObject> object(make());
    const ElementKind *found = elementKindOf(object.get());
    // A null kind becomes an empty QString, so the "no element" row compares equal.
    QCOMPARE(found ? QString::fromLatin1(found->className) : QString(), kind);
    // Checking found first makes every flag false when no kind is found.
    QCOMPARE(found && found->sendsLocks, sendsLocks);
    QCOMPARE(found && found->recorded, recorded);
    // Whether an element is settable is read from its capability, not from its row, so this checks
    // that the two sources agree.
    QCOMPARE(capabilityOf<SettableElement>(activeElementOf(object.get())) != nullptr, settable);
    // A project expects every define but those of formulas and timers.
    const bool counted = !found || found->countsAsDefine;
    QCOMPARE(counted, kind != QLatin1String("MathLabel") && kind != QLatin1String("TimerLabel"));
}

// Each class name may have only one row, and each XML name may belong to only one kind. Otherwise
// looking up a kind by its XML name could give two answers.
void TestElementKinds::everyClassHasOneRowAndEveryXmlNameOneKind()
{
    QSet<QString> classes;
    QSet<QString> xmlNames;
    for (const ElementKind &kind : elementKinds()) {
        QVERIFY2(!classes.contains(QLatin1String(kind.className)), kind.className);
        classes.insert(QLatin1String(kind.className));
        // A kind may list several XML names. They are collected across all kinds, not just within
        // one.
        for (const QString &name : kind.xmlNames) {
            QVERIFY2(!xmlNames.contains(name), qPrintable(name));
            xmlNames.insert(name);
        }
        // A kind that sends locks has actions to lock with.
        QVERIFY2(!kind.sendsLocks || !kind.events.isEmpty(), kind.className);
    }
}

void TestElementKinds::xmlNamesFindTheirKind()
{
    QCOMPARE(QString::fromLatin1(elementKindForXml(QStringLiteral("hexspinbox"))->className),
             QStringLiteral("HexSpinBox"));
    QCOMPARE(QString::fromLatin1(elementKindForXml(QStringLiteral("radio"))->className),
             QStringLiteral("ButtonGroup"));
    // "stretch" is accepted for the Text kind, although its written name can differ.
    QCOMPARE(QString::fromLatin1(elementKindForXml(QStringLiteral("stretch"))->className), QStringLiteral("Text"));
    // Some XML names have no kind at all, and the lookup then returns null.
    QVERIFY(!elementKindForXml(QStringLiteral("verticalcontainer")));
    QVERIFY(!elementKindForXml(QStringLiteral("CheckBox"))); // class names are no XML names
}

void TestElementKinds::everyKindHasAWrittenName()
{
    // The panel writer writes each kind under this name: without one the
    // element would be left out of a saved panel.
    for (const ElementKind &kind : elementKinds())
        QVERIFY2(!kind.xmlName().isEmpty(), kind.className);
    // Searches the table in order for the class name and gives an empty string when no row
    // matches.
    const auto writtenName = [](const char *className) {
        for (const ElementKind &kind : elementKinds()) {
            if (QLatin1String(kind.className) == QLatin1String(className))
                return kind.xmlName();
        }
        return QString();
    };
    QCOMPARE(writtenName("HexSpinBox"), QStringLiteral("hexspinbox"));
    // The written name need not match the class name: GroupBox is written as "groupcontainer".
    QCOMPARE(writtenName("GroupBox"), QStringLiteral("groupcontainer"));
}

void TestElementKinds::rowsDecideWhatTypeNamesDecidedBefore()
{
    QStringList asWritten;
    QStringList byItself;
    for (const ElementKind &kind : elementKinds()) {
        // The names are collected in table order, so the expected lists follow that order.
        // RegisterView comes before Table, just as in the factory order below.
        if (kind.setDefValueAsWritten)
            asWritten << QLatin1String(kind.className);
        if (kind.changesByItself)
            byItself << QLatin1String(kind.className);
    }
    // setDef takes a table's and a register view's value as written.
    QCOMPARE(asWritten, (QStringList{"RegisterView", "Table"}));
    // A timer ticking is no change of the project.
    QCOMPARE(byItself, QStringList{"TimerLabel"});
    // A hex spin box is a spin box to its actions.
    QCOMPARE(elementKindForXml(u"hexspinbox")->actionEventNames, QStringList{"changed"});
    // A hex spin box's action type name differs from its class name.
    QCOMPARE(QLatin1String(elementKindForXml(u"hexspinbox")->actionTypeName), QLatin1String("SpinBox"));
}

void TestElementKinds::settableKindsApplyTheirRule_data()
{
    QTest::addColumn<Factory>("make");
    // The outcome is stored as an int so that the enum needs no meta-type of its own. It is
    // compared through int() below.
    QTest::addColumn<int>("defineOutcome"); // of a text that is no number
    const QString n = QStringLiteral("E");
    // Settable kinds refuse a text that is no number as an invalid value. The kinds that cannot be
    // set refuse every text as not settable.
    const int invalid = ApplyResult::InvalidValue;
    const int notSettable = ApplyResult::NotSettable;
    QTest::newRow("check box") << Factory([n] { return new CheckBox(n, n); }) << invalid;
    QTest::newRow("toggle button") << Factory([n] { return new ToggleButton(n, n); }) << invalid;
    QTest::newRow("combo box") << Factory([n] { return new ComboBox(n); }) << invalid;
    QTest::newRow("radio group") << Factory([n] { return new ButtonGroup(n, nullptr); }) << invalid;
    QTest::newRow("spin box") << Factory([n] { return new SpinBox(n); }) << invalid;
    QTest::newRow("hex spin box") << Factory([n] { return new HexSpinBox(n); }) << invalid;
    QTest::newRow("double spin box") << Factory([n] { return new DoubleSpinBox(n); }) << invalid;
    QTest::newRow("slider") << Factory([n] { return new Slider(n); }) << invalid;
    QTest::newRow("knob") << Factory([n] { return new Knob(n); }) << invalid;
    QTest::newRow("formula") << Factory([n] { return new MathLabel(n); }) << notSettable;
    QTest::newRow("timer") << Factory([n] { return new TimerLabel(n); }) << notSettable;
}

void TestElementKinds::settableKindsApplyTheirRule()
{
    // A kind set by define and by the script's Set implements applyText
    // (SettableElement); one that is not keeps the refusal.
    QFETCH(Factory, make);
    QFETCH(int, defineOutcome);
    const std::unique_ptr<QObject> object(make());
    ActiveElement *element = activeElementOf(object.get());
    // A null element ends the row here, before applyElementText is called on it.
    QVERIFY(element);
    const ElementKind *kind = elementKindOf(object.get());
    QVERIFY(kind);
    // Set reaches every kind that the define setter reaches.
    const bool settable = capabilityOf<SettableElement>(element) != nullptr;
    // Rows that expect InvalidValue must have the SettableElement capability, and rows that expect
    // NotSettable must lack it.
    QCOMPARE(settable, defineOutcome != ApplyResult::NotSettable);

    bool announced = false;
    // "text" is no number, so every row is refused. The callback only records whether it ran.
    const ApplyResult refused = applyElementText(element, QStringLiteral("text"), ApplyRule::Define, [&] { announced = true; });
    QCOMPARE(int(refused.outcome), defineOutcome);
    // The callback runs before a change is shown. A refused value must leave it unrun.
    QVERIFY(!announced); // nothing changed, so nothing was shown first
    // A valid number with the User rule is still refused for a kind that cannot be set. So the
    // refusal does not depend on the rule or the value.
    if (!settable) {
        QCOMPARE(int(applyElementText(element, QStringLiteral("1"), ApplyRule::User).outcome),
                 int(ApplyResult::NotSettable));
    }
}

void TestElementKinds::kindsAreListedInTheFactoriesOrder()
{
    // The Container factories, slots 2 to 33, each registered by its kind's
    // own file; the dial's and thermometer's file is referred to by nothing
    // else, so the program and its tests see them only when every kind's
    // file is linked.
    const QStringList factories = {
        "PushButton", "MyQwtPlot",     "QwtDial",    "QwtThermo",  "TimerLabel",     "LogLabel",   "RegisterView",
        "Table",      "QRadioButton",  "CheckBox",   "ToggleButton", "ComboBox",     "SpinBox",    "Slider",
        "Knob",       "DoubleSpinBox", "HexSpinBox", "Image",      "Led",            "Text",       "TextEdit",
        "MathLabel",  "LineEdit",      "SvdTree",    "PinMapping", "TabWidget",      "AbsoluteWidget", "GroupBox",
        "HorizontalWidget", "GridWidget", "VerticalWidget", "TreeWidget"};
    QStringList listed;
    // The 32 factories take the slots 2 to 33 in turn.
    int slot = 2;
    for (const ElementKind &kind : elementKinds()) {
        // A slot of 0 means the kind has no factory, and such kinds are left out of the count.
        if (!kind.factorySlot)
            continue;
        // The slots must be consecutive. A gap or a repeat fails at the first row out of step.
        QCOMPARE(kind.factorySlot, slot++);
        listed << QLatin1String(kind.className);
    }
    QCOMPARE(listed, factories);
    // The kinds of a factory come first, in its order; the radio group has none.
    QCOMPARE(QLatin1String(elementKinds().constFirst().className), QLatin1String("PushButton"));
    // Index 32 is the first row after the 32 factory kinds, so this holds only if those kinds fill
    // indices 0 to 31. The first row without a factory must be the radio group.
    QCOMPARE(elementKinds().at(factories.size()).factorySlot, 0);
    QCOMPARE(QLatin1String(elementKinds().at(factories.size()).className), QLatin1String("ButtonGroup"));
}

void TestElementKinds::editorTypeCodesAndAddMenuOrder()
{
    // One editor type code: its menu text, the class of the kind it makes, and the base name of
    // its define.
    struct Code {
        const char *menu;
        const char *className;
        const char *defineBase;
    };
    // The editor's element type codes 0 to 27, each with its kind.
    const QList<Code> codes = {
        {"Vertical", "VerticalWidget", "Vertical"},
        {"Horizontal", "HorizontalWidget", "Horizontal"},
        {"Grid", "GridWidget", "Grid"},
        {"Tab", "TabWidget", "Tab"},
        {"Absolute", "AbsoluteWidget", "Absolute"},
        {"Group", "GroupBox", "Group"},
        {"Radio", "QRadioButton", "RadioButtonDefine"},
        {"Combo", "ComboBox", "ComboBoxDefine"},
        {"Checkbox", "CheckBox", "CheckBoxDefine"},
        {"Spinbox", "SpinBox", "SpinBoxDefine"},
        {"HexSpinbox", "HexSpinBox", "HexSpinBoxDefine"},
        {"DoubleSpinbox", "DoubleSpinBox", "DoubleSpinBoxDefine"},
        {"LineEdit", "LineEdit", "LineEditDefine"},
        {"TextEdit", "TextEdit", "TextEditDefine"},
        {"MathLabel", "MathLabel", "MathLabelDefine"},
        {"Text", "Text", "TextDefine"},
        {"Image", "Image", ""},
        {"LED", "Led", "LedDefine"},
        {"Button", "PushButton", "ButtonDefine"},
        {"ToggleButton", "ToggleButton", "ToggleButtonDefine"},
        {"Timer", "TimerLabel", "TimerDefine"},
        {"Slider", "Slider", "SliderDefine"},
        {"Knob", "Knob", "KnobDefine"},
        {"Dial", "QwtDial", "DialDefine"},
        {"Thermo", "QwtThermo", "ThermoDefine"},
        {"Plot", "MyQwtPlot", "Plot"},
        {"RegView", "RegisterView", "RegViewDefine"},
        {"Table", "Table", "TableDefine"},
    };
    QHash<int, const ElementEditorKind *> byCode;
    for (const ElementEditorKind &kind : elementEditorKinds()) {
        // Only editor kinds that have both menu text and a type code of 0 or more take part. Two
        // kinds with the same code fail at the second one.
        if (kind.entry.menuText && kind.entry.typeCode >= 0) {
            QVERIFY2(!byCode.contains(kind.entry.typeCode), kind.className);
            byCode.insert(kind.entry.typeCode, &kind);
        }
    }
    // The map has exactly 28 codes, and the loop finds each of 0 to 27. Together these rule out a
    // missing code and any code outside that range.
    QCOMPARE(byCode.size(), codes.size());
    for (int code = 0; code < codes.size(); ++code) {
        const ElementEditorKind *kind = byCode.value(code);
        QVERIFY2(kind, qPrintable(QString::number(code)));
        QCOMPARE(QLatin1String(kind->entry.menuText), QLatin1String(codes.at(code).menu));
        QCOMPARE(QLatin1String(kind->className), QLatin1String(codes.at(code).className));
        QCOMPARE(QLatin1String(kind->entry.defineBase), QLatin1String(codes.at(code).defineBase));
        // The menu's entry makes an element of the kind.
        const ElementKind *model = elementKindNamed(QLatin1String(kind->className));
        QVERIFY2(model && model->create, kind->className);
    }

    // The Add menu: the containers, then the other kinds, not in the codes' order.
    const QStringList menu = {"Vertical",   "Horizontal", "Grid",     "Tab",          "Absolute",  "Group",
                              "Radio",      "Combo",      "Checkbox", "Spinbox",      "HexSpinbox", "DoubleSpinbox",
                              "Knob",       "Slider",     "LineEdit", "TextEdit",     "MathLabel", "Text",
                              "Image",      "LED",        "Button",   "ToggleButton", "Timer",     "Dial",
                              "Thermo",     "Plot",       "RegView",  "Table"};
    QStringList offered;
    // addableElementKinds gives the Add menu's order, which differs from the code order. Knob has
    // code 22, yet it comes right after DoubleSpinbox in the menu, ahead of Slider.
    for (const ElementKind *kind : addableElementKinds())
        offered << QLatin1String(elementEditorKindNamed(QLatin1String(kind->className))->entry.menuText);
    QCOMPARE(offered, menu);
}

void TestElementKinds::takenPlacesAreRefused()
{
    // A kind that takes another's place is refused with a warning, and the
    // tables stay as they were.
    const int kinds = elementKinds().size();
    const int editorKinds = elementEditorKinds().size();

    ElementKind clash;
    clash.className = "ClashingKind";
    // Slot 11 is CheckBox's slot: it is the tenth factory, counted from slot 2.
    clash.factorySlot = 11;
    QTest::ignoreMessage(QtWarningMsg,
                         "Element kind not registered: ClashingKind takes the factory slot 11 of CheckBox");
    QVERIFY(!registerElementKind(clash));
    ElementKind again;
    again.className = "Knob";
    // A second row for a class that already has one is refused even with no slot given.
    QTest::ignoreMessage(QtWarningMsg, "Element kind not registered: Knob has a row already");
    QVERIFY(!registerElementKind(again));
    QCOMPARE(elementKinds().size(), kinds);

    ElementEditorKind byCode;
    byCode.className = "ClashingKind";
    // The type code 22 belongs to Knob, as the code list above gives it.
    byCode.entry = editorEntry("Clash", 22, 90, "ClashDefine", "Clash");
    QTest::ignoreMessage(QtWarningMsg,
                         "Element kind not registered: ClashingKind takes the editor's type code 22 of Knob");
    QVERIFY(!registerElementEditorKind(byCode));
    ElementEditorKind byPlace = byCode;
    // A type code of -1 skips the type-code check, so the refusal that follows comes from the
    // taken menu place alone.
    byPlace.entry.typeCode = -1;
    byPlace.entry.menuPlace = 16;
    QTest::ignoreMessage(QtWarningMsg,
                         "Element kind not registered: ClashingKind takes the Add menu's place 16 of Knob");
    QVERIFY(!registerElementEditorKind(byPlace));
    ElementEditorKind twice;
    twice.className = "Knob";
    // A class may have only one editor part, whatever its entry holds.
    QTest::ignoreMessage(QtWarningMsg, "Element kind not registered: Knob has an editor part already");
    QVERIFY(!registerElementEditorKind(twice));
    QCOMPARE(elementEditorKinds().size(), editorKinds);

    // A free place is taken.
    byPlace.entry.menuPlace = 90;
    QVERIFY(registerElementEditorKind(byPlace));
    QCOMPARE(elementEditorKinds().size(), editorKinds + 1);
}

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because both Q_OBJECT classes are defined in this file.
QTEST_MAIN(TestElementKinds)
#include "tst_elementkinds.moc"
