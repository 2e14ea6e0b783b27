// setDef on small panels of our own: the assignment list, value resolution,
// target variables and elements, the widget keywords, tab pages, push
// buttons, plots, range changes with their report, and the colour slots.
#include "checkbox.h"
#include "combobox.h"
#include "dataclass.h"
#include "elementkinds.h"
#include "knob.h"
#include "led.h"
#include "lineedit.h"
#include "myqwtplot.h"
#include "panelchecks.h"
#include "panelcolours.h"
#include "reportplace.h"
#include "shellfixture.h"
#include "pushbutton.h"
#include "spinbox.h"
#include "tabwidget.h"

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <qwt_knob.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <QtTest>

// An element of any type name that notes what it is given.
class RecordingElement : public QWidget, public ActiveElement
{
public:
    // The name is the object name the panel registers the element under. The type name is what it
    // answers when asked for its type info.
    RecordingElement(const QString &name, const QString &type)
        : m_type(type)
    {
        setObjectName(name);
    }

    // Each setValue and loadValue appends one line, so tests can compare the exact sequence of
    // calls setDef made.
    QStringList calls;
    // Returned for every keyword except the type info, and also as the stored value.
    QString current = QStringLiteral("rec");

    // The element's QObject is the widget itself. The cast only drops the const that the signature
    // carries.
    QObject *elementObject() const override { return const_cast<RecordingElement *>(this); }

    // Recorded as "set <text> <keyword>" with the keyword as its integer, so a test can tell a
    // plain assignment from a keyword one.
    void setValue(const QString &text, ElementKeyword keyword) override
    {
        calls << QStringLiteral("set %1 %2").arg(text).arg(keyword);
    }
    void loadValue(const QString &text) override { calls << QStringLiteral("load %1").arg(text); }
    // Only the type-info keyword gives the kind name passed to the constructor. Every other
    // keyword reads current.
    QString value(ElementKeyword keyword, int) override { return keyword == KeywordTypeInfo ? m_type : current; }
    QString storedValueText() override { return current; }
    void initialize() override {}
    void enable(bool on) override { setEnabled(on); }
    void setElementProperty(const char *name, const QVariant &value) override { setProperty(name, value); }
    QVariant elementProperty(const char *name) override { return property(name); }
    bool acceptsBitRange(int, int) override { return true; }
    void updateMathLabels() override {}

private:
    QString m_type;
};

// A recording element of a kind that takes setDef's value as written, as the
// table's and the register view's rows say (tst_elementkinds).
class RecordingAsWritten : public RecordingElement
{
    Q_OBJECT
public:
    using RecordingElement::RecordingElement;
};

// Registers the RecordingAsWritten class as a kind whose setDef values are passed on without
// resolution, so a name or a hex literal reaches it as written.
static bool registerRecordingKind()
{
    ElementKind kind;
    kind.className = "RecordingAsWritten";
    kind.setDefValueAsWritten = true;
    return registerElementKind(kind);
}

// EN starts checked and CNT at 20 within 0..100. This is the start state init gives every test of
// this class.
static const char basicPanel[] =
    "<verticalcontainer><checkbox define=\"EN\" default=\"1\"/>"
    "<spinbox define=\"CNT\" range=\"0;100\" default=\"20\"/></verticalcontainer>";

// init reloads the basic panel and the two variables before every test function and data row, so
// no test sees another's changes.
class TestSetDef : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void assignments_data();
    void assignments();
    void logSetDefsEchoesTheText();
    void tablesAndPeripheralsTakeTheValueAsItIs();
    void widgetKeywordsOfAnElement();
    void colourSlots_data();
    void colourSlots();
    void tabPageIsHiddenAndShownInPlace();
    void tabIndexAndContainerColour();
    void tabContainerNamedByItsLabel();
    void pushButtonColourAndVisibility();
    void plotKeys();
    void firstTableWithTheNameDecides();
    void actionsRunThroughTheNamedSlotsOfThePanel();

    void rangeChangeNotes_data();
    void rangeChangeNotes();
    void rangeChangesWithinOneReportAreReportedTogether();
    void rangeChangeOfAKnob();

private:
    // The values of EN, CNT (with its stored value), VAR and FVAR.
    QString state() const;
    void fireCheckTimer();

    std::unique_ptr<ShellFixture> f;
    // Kept to read the variables back after setDef. Both are made anew in each init and registered
    // under VAR and FVAR.
    DataClass *var = nullptr;
    DataClass *fvar = nullptr;
};

void TestSetDef::init()
{
    f = std::make_unique<ShellFixture>();
    QVERIFY(f->load(QLatin1String(basicPanel)));
    var = new DataClass("VAR");
    var->setValue(7);
    fvar = new DataClass("FVAR");
    // Marks FVAR as floating point, so setDef and state() use its float value and not the integer
    // one.
    fvar->isFloat = 1;
    fvar->setFloatValue(2.5f);
    f->panel->registries().setDataClass("VAR", var);
    f->panel->registries().setDataClass("FVAR", fvar);
    // The load's output is cleared so each test sees only the console lines and errors it caused.
    f->clearConsole();
    f->clearErrors();
}

void TestSetDef::cleanup()
{
    f.reset();
}

// At the start it reads "EN=1 CNT=20(20) VAR=7 FVAR=2.5". The bracket holds CNT's stored value,
// which differs from the shown one only after a value keyword.
QString TestSetDef::state() const
{
    return QStringLiteral("EN=%1 CNT=%2(%3) VAR=%4 FVAR=%5")
        .arg(f->value("EN"), f->value("CNT"), f->element("CNT")->storedValueText())
        .arg(var->value())
        .arg(double(fvar->floatValue()));
}

void TestSetDef::assignments_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("errors");

    const auto invalid = [](const QString &item) { return QStringLiteral("Invalid value in setdef: \"%1\"").arg(item); };
    const QString start = QStringLiteral("EN=1 CNT=20(20) VAR=7 FVAR=2.5");
    // An empty text is one empty item, so it is reported as invalid and counted once.
    QTest::newRow("nothing") << "" << start << QStringList{invalid("")};

    // The list
    QTest::newRow("items in order") << "EN=0;CNT=30" << "EN=0 CNT=30(30) VAR=7 FVAR=2.5" << QStringList();
    // Items run in order until one fails. Here EN=0 is already applied when the empty item stops
    // CNT=30.
    QTest::newRow("empty item ends the list") << "EN=0;;CNT=30" << "EN=0 CNT=20(20) VAR=7 FVAR=2.5"
                                              << QStringList{invalid("")};
    QTest::newRow("item without value ends the list") << "EN=0;CNT;VAR=3" << "EN=0 CNT=20(20) VAR=7 FVAR=2.5"
                                                      << QStringList{invalid("CNT")};
    // The first item fails, so EN=0 after it never runs and the state stays at the start.
    QTest::newRow("item with two equals ends the list") << "CNT=1=2;EN=0" << start << QStringList{invalid("CNT=1=2")};
    // An unknown target is reported but does not stop the list: EN=0 after it still applies.
    QTest::newRow("unknown target is skipped") << "NOPE=1;EN=0" << "EN=0 CNT=20(20) VAR=7 FVAR=2.5"
                                               << QStringList{invalid("NOPE=1")};
    QTest::newRow("unknown dotted target is skipped") << "NOPE.visible=1;EN=0" << "EN=0 CNT=20(20) VAR=7 FVAR=2.5"
                                                      << QStringList{invalid("NOPE.visible=1")};

    // Value resolution
    QTest::newRow("another element's value") << "CNT=EN" << "EN=1 CNT=1(1) VAR=7 FVAR=2.5" << QStringList();
    QTest::newRow("an integer variable's value") << "CNT=VAR" << "EN=1 CNT=7(7) VAR=7 FVAR=2.5" << QStringList();
    // FVAR holds 2.5, and an integer variable takes only the whole part, 2.
    QTest::newRow("a float variable's value, truncated") << "VAR=FVAR" << "EN=1 CNT=20(20) VAR=2 FVAR=2.5"
                                                         << QStringList();
    QTest::newRow("hex literal to an element") << "CNT=0x10" << "EN=1 CNT=16(16) VAR=7 FVAR=2.5" << QStringList();
    QTest::newRow("binary literal to a variable") << "VAR=0b101" << "EN=1 CNT=20(20) VAR=5 FVAR=2.5"
                                                  << QStringList();
    // The value keyword moves only what CNT shows (to EN's 1) and leaves its stored 20. EN=0 after
    // it is not applied, and nothing is reported.
    QTest::newRow("another element's keyword ends the list")
        << "CNT=EN.value;EN=0" << "EN=1 CNT=1(20) VAR=7 FVAR=2.5" << QStringList();
    // A keyword the source element has no value for: reported, and the empty
    // text it gives is refused by the target; the list ends.
    const auto unsupported = [](const QString &kind, const QString &element) {
        return QStringLiteral("Can not return value of type \"%1\" from \"%2\"").arg(kind, element);
    };
    const auto emptyRefused = [](const QString &target) {
        return QStringLiteral("Trying to set \"%1\" to invalid value \"\"").arg(target);
    };
    QTest::newRow("label of a check box") << "CNT=EN.label;EN=0" << start
                                          << QStringList{unsupported("label", "EN"), emptyRefused("CNT")};
    QTest::newRow("index of a spin box") << "EN=CNT.index" << start
                                         << QStringList{unsupported("index", "CNT"), emptyRefused("EN")};
    // The register keyword yields an empty kind word in the report, hence unsupported("", "CNT").
    QTest::newRow("register of a spin box is reported without a word")
        << "EN=CNT.register" << start << QStringList{unsupported("", "CNT"), emptyRefused("EN")};
    // A variable cannot take an element keyword. The item is refused as invalid, so CNT=5 never
    // runs.
    QTest::newRow("keyword of an element into a variable is refused")
        << "VAR=EN.value;CNT=5" << start << QStringList{invalid("VAR=EN.value")};

    // Target variables
    QTest::newRow("hex literal to a variable") << "VAR=0x10" << "EN=1 CNT=20(20) VAR=16 FVAR=2.5" << QStringList();
    QTest::newRow("text to an integer variable ends the list")
        << "VAR=abc;EN=0" << start << QStringList{invalid("VAR=abc")};
    // -1 stored in a 32-bit unsigned variable becomes 2^32-1 = 4294967295.
    QTest::newRow("negative number wraps like a C int") << "VAR=-1" << "EN=1 CNT=20(20) VAR=4294967295 FVAR=2.5"
                                                         << QStringList();
    QTest::newRow("fraction to an integer variable") << "VAR=3.9" << "EN=1 CNT=20(20) VAR=3 FVAR=2.5" << QStringList();
    // 5000000000 is above 4294967295, the largest 32-bit value, so the item is refused rather than
    // wrapped, unlike the negative case.
    QTest::newRow("number beyond 32 bits ends the list")
        << "VAR=5000000000;EN=0" << start << QStringList{invalid("VAR=5000000000")};
    QTest::newRow("float variable") << "FVAR=1.25" << "EN=1 CNT=20(20) VAR=7 FVAR=1.25" << QStringList();
    QTest::newRow("text to a float variable ends the list")
        << "FVAR=x;EN=0" << start << QStringList{invalid("FVAR=x")};

    // Elements
    QTest::newRow("invalid value for an element") << "EN=2;CNT=5" << "EN=1 CNT=5(5) VAR=7 FVAR=2.5"
                                                  << QStringList{"Trying to set \"EN\" to invalid value \"2\""};
    // With the value keyword, CNT shows 44 while its stored value stays 20.
    QTest::newRow("value keyword leaves the stored value") << "CNT.value=44" << "EN=1 CNT=44(20) VAR=7 FVAR=2.5"
                                                           << QStringList();
}

void TestSetDef::assignments()
{
    QFETCH(QString, items);
    QFETCH(QString, state);
    QFETCH(QStringList, errors);
    // Every item refused is reported once and counted once (SETDEF counts
    // them as script errors).
    const int refused = f->panel->setDefs().applySetDef(items);
    QCOMPARE(this->state(), state);
    // A value an element cannot take is named with the element's place.
    int placed = 0;
    // withoutPanelPlaces strips each element place from the reports and counts how many it
    // stripped.
    QCOMPARE(withoutPanelPlaces(f->errors(), &placed), errors);
    // Only reports of a value an element refused carry a place, so placed equals the number of
    // "Trying to set" lines; the row "label of a check box" gives 1.
    QCOMPARE(placed, int(errors.filter(QStringLiteral("Trying to set")).size()));
    // The return value counts only refused items. For example, the row "item without value ends
    // the list" gives 1, while "invalid value for an element" gives 0 because its report comes
    // from the element.
    QCOMPARE(refused, int(errors.filter(QStringLiteral("Invalid value in setdef")).size()));
}

// Logging starts off, so the first setDef echoes nothing. Once it is on, the whole text is echoed
// as one line, not one line per item.
void TestSetDef::logSetDefsEchoesTheText()
{
    f->panel->setDef("EN=0");
    QCOMPARE(f->consoleLines(), QStringList());
    f->panel->setDefs().setLogSetDefs(true);
    f->panel->setDef("EN=1;CNT=2");
    QCOMPARE(f->consoleLines(), QStringList{"setDef(EN=1;CNT=2)<br>"});
}

void TestSetDef::tablesAndPeripheralsTakeTheValueAsItIs()
{
    // A function-local static, so the kind is registered once per process however often this test
    // runs.
    static const bool registered = registerRecordingKind();
    QVERIFY(registered);
    auto *table = new RecordingAsWritten("TABLE", "Table");
    auto *view = new RecordingAsWritten("VIEW", "RegView");
    auto *peripherals = new RecordingElement("$PERIPHERALS$", "CheckBox");
    auto *other = new RecordingElement("OTHER", "LineEdit");
    // Parented to the fixture's root so they are destroyed with the fixture, and registered by
    // object name like panel elements.
    for (RecordingElement *element : std::initializer_list<RecordingElement *>{table, view, peripherals, other}) {
        element->setParent(f->root());
        f->panel->registerElement(element->objectName(), element);
    }
    f->panel->setDef("TABLE.row=3;TABLE.row=EN;VIEW=0x10;OTHER=0x10;OTHER=$PERIPHERALS$;OTHER.foo=1");
    // The as-written kind gets setValue only, with the row keyword and the raw text. "EN" is
    // passed on as written, not EN's value 1.
    QCOMPARE(table->calls, (QStringList{"set 3 12", "set EN 12"}));
    // VIEW is as-written too, but with no keyword it gets setValue and then loadValue, both with
    // "0x10" unconverted, unlike OTHER, which gets 16 for the same literal.
    QCOMPARE(view->calls, (QStringList{"set 0x10 0", "load 0x10"}));
    // A word that is no keyword is taken as the plain value.
    QCOMPARE(other->calls, (QStringList{"set 16 0", "load 16", "set $PERIPHERALS$ 0", "load $PERIPHERALS$",
                                        "set 1 0"}));
    // None of these assignments is reported, including OTHER=$PERIPHERALS$, which passes the name
    // itself rather than that element's value "rec".
    QCOMPARE(f->errors(), QStringList());
}

void TestSetDef::widgetKeywordsOfAnElement()
{
    auto *spin = f->widget<SpinBox>("CNT");
    f->panelWidget()->show();
    // 15.9 becomes x 15, and a negative y is kept as it is.
    f->panel->setDef("CNT.visible=0;CNT.enabled=0;CNT.x=15.9;CNT.y=-3");
    QVERIFY(spin->isHidden());
    QVERIFY(!spin->isEnabled());
    QCOMPARE(spin->pos(), QPoint(15, -3));
    f->panel->setDef("CNT.visible=1;CNT.enabled=1;CNT.x=1e30");
    QVERIFY(!spin->isHidden());
    QVERIFY(spin->isEnabled());
    // 1e30 does not fit an int, so x ends at the int maximum rather than wrapping.
    QCOMPARE(spin->x(), std::numeric_limits<int>::max());
    // A text that is no number counts 0.
    f->panel->setDef("CNT.enabled=yes");
    QVERIFY(!spin->isEnabled());
    QCOMPARE(f->errors(), QStringList());
}

// Builds a lone widget of the named kind outside any panel. Any other name, such as "QLabel",
// gives a plain QLabel.
static std::unique_ptr<QWidget> makeWidget(const QString &kind)
{
    if (kind == "CheckBox")
        return std::make_unique<CheckBox>("W", "W");
    if (kind == "ComboBox")
        return std::make_unique<ComboBox>("W");
    if (kind == "LineEdit")
        return std::make_unique<LineEdit>("W");
    if (kind == "PushButton")
        return std::make_unique<PushButton>("W", "W");
    if (kind == "Knob")
        return std::make_unique<Knob>("W");
    return std::make_unique<QLabel>();
}

void TestSetDef::colourSlots_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("background");
    QTest::addColumn<QString>("styleSheet"); // empty: the sheet set before stays
    QTest::addColumn<int>("paletteRole");    // -1: no palette change

    // Each row says whether the slot rewrites the style sheet (and to what) or instead changes one
    // palette role. The combo box and check box rows change no palette role.
    QTest::newRow("combo box background") << "ComboBox" << true << "background-color: rgb(255,128,0);" << -1;
    QTest::newRow("check box text") << "CheckBox" << false << "color: rgb(255,128,0);" << -1;
    QTest::newRow("line edit background") << "LineEdit" << true << "background-color: rgb(255,128,0);" << -1;
    QTest::newRow("line edit text") << "LineEdit" << false << "" << int(QPalette::Text);
    QTest::newRow("push button background") << "PushButton" << true << "" << int(QPalette::Base);
    QTest::newRow("push button text") << "PushButton" << false << "color: rgb(255,128,0);" << -1;
    QTest::newRow("knob background") << "Knob" << true << "" << int(QPalette::Button);
    QTest::newRow("label background") << "QLabel" << true << "" << int(QPalette::Base);
    QTest::newRow("label text") << "QLabel" << false << "" << int(QPalette::Text);
}

void TestSetDef::colourSlots()
{
    QFETCH(QString, kind);
    QFETCH(bool, background);
    QFETCH(QString, styleSheet);
    QFETCH(int, paletteRole);
    const std::unique_ptr<QWidget> widget = makeWidget(kind);
    const QString before = QStringLiteral("border: 1px solid gray;");
    // A sheet set beforehand shows whether the slot replaces it or leaves it alone.
    widget->setStyleSheet(before);
    // The palette before the call is the expectation for every role the row does not name.
    const QPalette palette = widget->palette();

    // Orange, with an upper byte that does not count.
    const int colour = int(0x12ff8000);
    if (background)
        PanelColours::setBGColor(widget.get(), colour);
    else
        PanelColours::setTextColor(widget.get(), colour);

    // Every kind in the rows ends with its background filled automatically.
    QVERIFY(widget->autoFillBackground());
    QCOMPARE(widget->styleSheet(), styleSheet.isEmpty() ? before : styleSheet);
    // All three roles are checked in all three colour groups. Only the row's role turns to
    // rgb(255,128,0) in each group, and a row with -1 expects no change at all.
    for (int role : {int(QPalette::Base), int(QPalette::Text), int(QPalette::Button)}) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor expected = role == paletteRole ? QColor(255, 128, 0)
                                                        : palette.color(group, QPalette::ColorRole(role));
            QCOMPARE(widget->palette().color(group, QPalette::ColorRole(role)), expected);
        }
    }
    PanelColours::setBGColor(nullptr, colour); // ignored
}

void TestSetDef::tabPageIsHiddenAndShownInPlace()
{
    QVERIFY(f->load("<tabcontainer label=\"Main\">"
                    "<verticalcontainer define=\"PAGE1\" label=\"One\"><checkbox define=\"EN\"/></verticalcontainer>"
                    "<verticalcontainer define=\"PAGE2\" label=\"Two\"/>"
                    "<verticalcontainer define=\"PAGE3\" label=\"Three\"/></tabcontainer>"));
    // With a tab container at the top, the panel widget is a scroll area whose content is the
    // QTabWidget.
    auto *scroll = qobject_cast<QScrollArea *>(f->panelWidget());
    QVERIFY(scroll);
    auto *tabs = qobject_cast<QTabWidget *>(scroll->widget());
    QVERIFY(tabs);
    const auto titles = [tabs] {
        QStringList list;
        for (int i = 0; i < tabs->count(); ++i)
            list << tabs->tabText(i);
        return list;
    };
    // Kept to prove that showing the page again puts back the same widget at its old index.
    QWidget *page2 = tabs->widget(1);

    f->panel->setDef("PAGE2.visible=0");
    QCOMPARE(titles(), (QStringList{"One", "Three"}));
    // The hidden page is noted under its define, which is how it is found again to be shown.
    QVERIFY(f->panel->setDefs().hiddenTabs().contains("PAGE2"));
    // Hiding it again keeps the place it was hidden from.
    f->panel->setDef("PAGE2.visible=0");
    f->panel->setDef("PAGE3.visible=1"); // shown already: nothing happens
    QCOMPARE(titles(), (QStringList{"One", "Three"}));

    f->panel->setDef("PAGE2.visible=1");
    // Page two returns between One and Three, not at the end.
    QCOMPARE(titles(), (QStringList{"One", "Two", "Three"}));
    QCOMPARE(tabs->widget(1), page2);
    QVERIFY(f->panel->setDefs().hiddenTabs().isEmpty());
    f->panel->setDef("PAGE2.visible=1");
    QCOMPARE(titles(), (QStringList{"One", "Two", "Three"}));

    // The table goes with the panel.
    f->panel->setDef("PAGE1.visible=0");
    // Loading another panel starts with an empty hidden-tab table, even though PAGE1 was just
    // hidden.
    QVERIFY(f->load(QLatin1String(basicPanel)));
    QVERIFY(f->panel->setDefs().hiddenTabs().isEmpty());
    QCOMPARE(f->errors(), QStringList());
}

void TestSetDef::tabIndexAndContainerColour()
{
    QVERIFY(f->load("<verticalcontainer><groupcontainer define=\"GRP\" label=\"g\"><checkbox define=\"EN\"/>"
                    "</groupcontainer><tabcontainer define=\"TABS\" label=\"TABS\"><verticalcontainer label=\"a\"/>"
                    "<verticalcontainer label=\"b\"/></tabcontainer></verticalcontainer>"));
    // A tab container with a define is registered under that define among the tab widgets.
    auto *tabs = dynamic_cast<TabWidget *>(f->panel->registries().tabWidgetsByName.value("TABS"));
    QVERIFY(tabs);
    // TABS.label is among the items, and the empty error list at the end shows it is not reported.
    f->panel->setDef("TABS.index=1;GRP.color=255;TABS.label=x");
    QCOMPARE(tabs->currentIndex(), 1);
    auto *group = dynamic_cast<QWidget *>(f->panel->registries().containersByName.value("GRP"));
    QVERIFY(group->autoFillBackground());
    // 255 is 0x0000FF, so the lowest byte is blue and the group's window colour becomes
    // rgb(0,0,255).
    QCOMPARE(group->palette().color(QPalette::Inactive, QPalette::Window), QColor(0, 0, 255));

    // A container that is no tab page hides and shows itself.
    f->panelWidget()->show();
    f->panel->setDef("GRP.visible=0");
    QVERIFY(group->isHidden());
    f->panel->setDef("GRP.visible=1;GRP.enabled=0");
    QVERIFY(!group->isHidden());
    QVERIFY(!group->isEnabled());
    QCOMPARE(f->errors(), QStringList());
}

void TestSetDef::tabContainerNamedByItsLabel()
{
    // Without a define a tab container is known by its label: the check
    // takes the target, and the check box's setDef switches the page.
    QVERIFY(f->load("<verticalcontainer><tabcontainer label=\"Pages\"><verticalcontainer label=\"a\"/>"
                    "<verticalcontainer label=\"b\"/></tabcontainer>"
                    "<checkbox define=\"EN\" setDef=\"Pages.index=1\"/></verticalcontainer>"));
    // Registered under its label among the tab widgets only, not among the containers.
    auto *tabs = dynamic_cast<TabWidget *>(f->panel->registries().tabWidgetsByName.value("Pages"));
    QVERIFY(tabs);
    QVERIFY(!f->panel->registries().containersByName.contains("Pages"));
    // The panel check accepts index and visible for this target, warns on label and calls an
    // unknown name a mistake. None of the checks switches the page.
    QVERIFY(PanelChecks::setDefItem(*f->panel, "Pages.index=1").fine());
    QVERIFY(PanelChecks::setDefItem(*f->panel, "Pages.visible=0").fine());
    QCOMPARE(PanelChecks::setDefItem(*f->panel, "Pages.label=x").severity, PanelChecks::Finding::Warning);
    QCOMPARE(PanelChecks::setDefItem(*f->panel, "Page.index=1").severity, PanelChecks::Finding::Mistake);
    QCOMPARE(tabs->currentIndex(), 0);
    auto *box = qobject_cast<CheckBox *>(objectOf(f->panel->getActiveElement("EN")));
    QVERIFY(box);
    // Checking EN runs its setDef attribute, which turns to page 1 through the label name.
    box->setValue(QStringLiteral("1"), KeywordValue);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(f->errors(), QStringList());
}

void TestSetDef::pushButtonColourAndVisibility()
{
    QVERIFY(f->load("<verticalcontainer><button define=\"BTN\" label=\"Go\"/></verticalcontainer>"));
    PushButton *button = qobject_cast<PushButton *>(f->panel->registries().pushButtonsByName.value("BTN"));
    QVERIFY(button);
    // 0xff0000 gives rgb(255,0,0), written as a style sheet for both the normal and the checked
    // state.
    f->panel->setDef(QStringLiteral("BTN.color=%1").arg(0xff0000));
    QCOMPARE(button->styleSheet(), QString("QPushButton{background-color: rgb(255,0,0);}"
                                           "QPushButton:checked{background-color: rgb(255,0,0);}"));
    // Noted first so the x item can be seen to leave the button where it was.
    const QPoint place = button->pos();
    f->panel->setDef("BTN.enabled=0;BTN.x=40");
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->pos(), place); // a push button does not move
    QCOMPARE(f->errors(), QStringList());
}

void TestSetDef::plotKeys()
{
    // A plot with three curves, registered by hand under PLOT, so curveMask has bits to switch.
    auto *plot = new MyQwtPlot(f->root());
    QList<QwtPlotCurve *> curves;
    for (int i = 0; i < 3; ++i) {
        curves << new QwtPlotCurve;
        curves.last()->attach(plot);
    }
    plot->setObjectName("PLOT");
    f->panel->registries().setPlot("PLOT", plot);

    f->panel->setDef("PLOT.maxX=500;PLOT.minX=-5;PLOT.minY=-2.7;PLOT.maxY=CNT;PLOT.curveMask=5;PLOT.colour=1");
    QCOMPARE(plot->maxX, 500u);
    // minX is unsigned and the -5 ends as 0, so the x axis spans 0..500.
    QCOMPARE(plot->minX, 0u);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound(), 0.0);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 500.0);
    // -2.7 becomes -2, cut toward zero, and maxY takes CNT's value 20. The y axis follows both.
    QCOMPARE(plot->minY, -2.0f);
    QCOMPARE(plot->maxY, 20.0f);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).lowerBound(), -2.0);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 20.0);
    // 5 is binary 101: bits 0 and 2 keep curves 0 and 2 visible, and curve 1 is hidden.
    QCOMPARE(plot->curveMask, 5u);
    QVERIFY(curves.at(0)->isVisible());
    QVERIFY(!curves.at(1)->isVisible());
    QVERIFY(curves.at(2)->isVisible());
    QCOMPARE(f->errors(), QStringList());

    f->panel->setDef("PLOT.visible=0");
    QVERIFY(plot->isHidden());
}

void TestSetDef::firstTableWithTheNameDecides()
{
    // An LED and a push button share the name X, so the table looked up first decides where each
    // item goes.
    auto *led = new Led("X", f->root());
    auto *button = new PushButton("X", "X", f->root());
    f->panel->registries().setLED("X", led);
    f->panel->registries().setPushButton("X", button);
    f->panelWidget()->show();
    f->panel->setDef("X.color=255;X.enabled=0");
    // The LED has no colour and no enabled state: nothing happens at all.
    QCOMPARE(button->styleSheet(), QString());
    QVERIFY(button->isEnabled());
    // visible reaches the LED, which answers to it, and still leaves the button alone.
    f->panel->setDef("X.visible=0");
    QVERIFY(led->isHidden());
    QVERIFY(!button->isHidden());
    QCOMPARE(f->errors(), QStringList());
}

// ---------------------------------------------------------------------------
// Range changes

// Panel files name the actions: the panel keeps a slot of each name, and the
// slots reach the objects that carry setDef and the reset out.
void TestSetDef::actionsRunThroughTheNamedSlotsOfThePanel()
{
    // Each name must be a slot of Panel taking one QString, the form that actions call by name.
    for (const char *name : {"setDef", "sendUSB", "recData", "runScript", "loadFile", "startProgram", "resetGUI",
                             "on_sendLock", "on_sendUnlock"})
        QVERIFY2(Panel::staticMetaObject.indexOfSlot(QByteArray(name) + "(QString)") >= 0, name);

    // Called by name, as an action would, with two items in one text.
    QVERIFY(QMetaObject::invokeMethod(f->panel.get(), "setDef", Q_ARG(QString, QStringLiteral("VAR=9;EN=0"))));
    QCOMPARE(state(), QStringLiteral("EN=0 CNT=20(20) VAR=9 FVAR=2.5"));
    // The reset puts the check box back at its default.
    QVERIFY(QMetaObject::invokeMethod(f->panel.get(), "resetGUI", Q_ARG(QString, QString())));
    QCOMPARE(f->value("EN"), QStringLiteral("1"));
    // loadFile is handed on to the shell, and the fixture records the call.
    QVERIFY(QMetaObject::invokeMethod(f->panel.get(), "loadFile", Q_ARG(QString, QStringLiteral("next.xml"))));
    QCOMPARE(f->shell->loadedFiles, QStringList{"next.xml"});
}

// Delivers a QTimerEvent with the pending timer's id by hand instead of waiting. A timer must be
// pending, and handling the event is expected to write the report and clear the id.
void TestSetDef::fireCheckTimer()
{
    QVERIFY(f->panel->setDefs().checkTimerId() != 0);
    QTimerEvent event(f->panel->setDefs().checkTimerId());
    QCoreApplication::sendEvent(f->panel.get(), &event);
    QCOMPARE(f->panel->setDefs().checkTimerId(), 0);
}

// Builds the console line the range check writes. A colon in the name is replaced only in the link
// target, so SPI:SPEED links to SPI$$$COLON$$$SPEED but still shows SPI:SPEED. by names the
// element whose action made the change.
static QString rangeLine(const QString &name, const QString &change, const QString &by = QString())
{
    QString target = name;
    target.replace(":", "$$$COLON$$$");
    QString line = QStringLiteral("<font color=\"darkorange\"><a href = \"%1\">%2</a> was set from %3").arg(target, name, change);
    if (!by.isEmpty())
        line += QStringLiteral(" by <a href = \"%1\">%1</a>").arg(by);
    return line + QStringLiteral("</font><br>");
}

void TestSetDef::rangeChangeNotes_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("lines");

    // Raising the minimum to 50 pushes the value 20 up to it.
    QTest::newRow("minimum above the value")
        << "CNT.min=50" << "50" << QStringList{rangeLine("CNT", "20 to 50 because its range was changed from 0..100 to 50..100")};
    QTest::newRow("maximum below the value")
        << "CNT.max=10" << "10" << QStringList{rangeLine("CNT", "20 to 10 because its range was changed from 0..100 to 0..10")};
    // 30.7 is made 30 for both the range and the value.
    QTest::newRow("fraction truncated") << "CNT.min=30.7" << "30"
                                        << QStringList{rangeLine("CNT", "20 to 30 because its range was changed from 0..100 to 30..100")};
    // 20 stays inside 5..20, so nothing moves and nothing is written.
    QTest::newRow("range that keeps the value") << "CNT.min=5;CNT.max=20" << "20" << QStringList();
    // A check box has no range, so the item changes nothing and reports nothing.
    QTest::newRow("element without a range") << "EN.min=5" << "20" << QStringList();
    // Only the first item moves the value; max 90 does not. The note therefore shows the range
    // after the first item, 30..100.
    QTest::newRow("two items, one move")
        << "CNT.min=30;CNT.max=90" << "30" << QStringList{rangeLine("CNT", "20 to 30 because its range was changed from 0..100 to 30..100")};
}

void TestSetDef::rangeChangeNotes()
{
    QFETCH(QString, items);
    QFETCH(QString, value);
    QFETCH(QStringList, lines);
    f->panel->setDef(items);
    QCOMPARE(f->value("CNT"), value);
    // Reported later, not at once.
    QCOMPARE(f->consoleLines(), QStringList());
    fireCheckTimer();
    QCOMPARE(f->consoleLines(), lines);
    QCOMPARE(f->errors(), QStringList());
}

void TestSetDef::rangeChangesWithinOneReportAreReportedTogether()
{
    QVERIFY(f->load("<verticalcontainer><checkbox define=\"TRIG\"><action event=\"checked\" cmd=\"setDef\" "
                    "data=\"CNT.max=10\"/></checkbox><spinbox define=\"CNT\" range=\"0;100\" default=\"20\"/>"
                    "</verticalcontainer>"));
    // A spin box whose name holds a colon, registered by hand, with value 5 in 0..9.
    auto *colon = new SpinBox("SPI:SPEED", f->root());
    colon->setRange(0, 9);
    colon->WideSpinBox::setValue(5);
    f->panel->registerElement("SPI:SPEED", colon);
    f->clearConsole();

    // Checking TRIG runs its action CNT.max=10, so the note for that change names TRIG as the
    // cause.
    f->widget<CheckBox>("TRIG")->setChecked(true);
    f->panel->setDef("SPI:SPEED.min=7");
    QCOMPARE(f->value("CNT"), QString("10"));
    QCOMPARE(colon->value(), 7);

    // The timer is the panel's, 100 ms, and fires once by itself.
    bool found = false;
    // Finds the check timer among the panel's registered timers to read its interval.
    for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(f->panel.get())) {
        if (timer.timerId == f->panel->setDefs().checkTimerId())
            found = timer.interval == 100;
    }
    QVERIFY(found);
    // Waits up to two seconds, processing events, until the timer fires and clears its id.
    QTRY_COMPARE_WITH_TIMEOUT(f->panel->setDefs().checkTimerId(), 0, 2000);
    // Both changes appear in one report in the order they happened, and only the first carries a
    // by link.
    QCOMPARE(f->consoleLines(),
             (QStringList{rangeLine("CNT", "20 to 10 because its range was changed from 0..100 to 0..10", "TRIG"),
                          rangeLine("SPI:SPEED", "5 to 7 because its range was changed from 0..9 to 7..9")}));

    // The next report starts with an empty list.
    f->clearConsole();
    // The range is 0..10 now, so max 5 moves CNT from 10 to 5 in a report of its own.
    f->panel->setDef("CNT.max=5");
    fireCheckTimer();
    QCOMPARE(f->consoleLines(),
             QStringList{rangeLine("CNT", "10 to 5 because its range was changed from 0..10 to 0..5")});
}

void TestSetDef::rangeChangeOfAKnob()
{
    QVERIFY(f->load("<verticalcontainer><knob define=\"KNOB\" range=\"0;10\" default=\"2\"/></verticalcontainer>"));
    auto *knob = f->widget<Knob>("KNOB");
    QVERIFY(knob);
    f->clearConsole();
    // The knob's value 2 moves up to the new lower bound 2.5.
    f->panel->setDef("KNOB.min=2.5");
    QCOMPARE(knob->lowerBound(), 2.5);
    QCOMPARE(knob->QwtKnob::value(), 2.5);
    // The old value 2 and the bound 2.5 made whole are both 2, so the check writes no line.
    fireCheckTimer();
    // The note's value is the bound made whole; the range keeps its fraction.
    QCOMPARE(f->consoleLines(), QStringList());
    f->panel->setDef("KNOB.max=1.5");
    fireCheckTimer();
    // max 1.5 lies below the minimum 2.5. The note gives the new value as 1, the bound 1.5 made
    // whole, and the range as 2.5..1.5.
    QCOMPARE(f->consoleLines(),
             QStringList{rangeLine("KNOB", "2.5 to 1 because its range was changed from 2.5..10 to 2.5..1.5")});
    QCOMPARE(f->errors(), QStringList());
}

QTEST_MAIN(TestSetDef)
#include "tst_setdef.moc"
