// The editor's property table, the edits applied to the live elements, the
// row editors and the sub-dialogs: each edit is checked on the widget and
// again after the panel was saved and read back.
#include "activeelement.h"
#include "combobox.h"
#include "doublespinbox.h"
#include "elementdialogs.h"
#include "floatseriesdata.h"
#include "errorreporter.h"
#include "gridwidget.h"
#include "kindedits.h"
#include "knob.h"
#include "led.h"
#include "lineedit.h"
#include "mathlabel.h"
#include "myqwtplot.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "panelxmlrecord.h"
#include "prompt.h"
#include "propertydelegates.h"
#include "pushbutton.h"
#include "showxmldialog.h"
#include "slider.h"
#include "spinbox.h"
#include "table.h"
#include "shellfixture.h"
#include "text.h"
#include "timerlabel.h"
#include "togglebutton.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QButtonGroup>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <qwt_dial.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_thermo.h>

#include <memory>

// Qt Test fixture: QTEST_MAIN runs each private slot below as a test case, calling initTestCase
// once before all and init before each, and every test goes through the shared ShellFixture and
// the temporary directory held in the two fields.
class TestPropertyEdits : public QObject
{
    Q_OBJECT

private slots:
    // Builds the single ShellFixture that all test cases share; panels are opened into it again
    // and again rather than building a new fixture.
    void initTestCase();
    // Resets the state each test relies on: a new prompt, a new temporary directory and a fresh
    // copy of kindsPanel, so edits and saved files from one test never reach the next.
    void init();
    void rowsFollowTheElementKind_data();
    void rowsFollowTheElementKind();
    void rowDelegatesByName();
    void editsReachWidgetAndSavedPanel_data();
    void editsReachWidgetAndSavedPanel();
    void geometryEditsAreSaved();
    void refusedAndPassiveRowsShowTheElement();
    void expressionEditRegistersTheNewNames();
    void sizePolicyNamesAndChoice();
    void colourFontAndFileDelegates();
    void actionsDialogKeepsKeys();
    void itemsDialogWritesItems();
    void curvesAndColumnsDialogsApplyEdits();
    void dialogRowsEditThroughTheView();
    void editorIconsExist();

private:
    // Writes body as panel.xml into the current temporary directory and opens it in the fixture;
    // false when writing gave no path or opening failed.
    bool load(const QString &body);
    // Returns an editor over the fixture's root and panel whose working-directory service answers
    // with the temporary directory.
    std::unique_ptr<ShowXMLDialog> makeEditor();
    QWidget *widgetOf(const QString &name) const;
    // Selects widget in the editor's tree the way a click would, which fills the property table
    // for it.
    void selectElement(ShowXMLDialog &editor, QWidget *widget);
    // Row in the property table whose name cell equals name exactly, or -1.
    int rowOf(ShowXMLDialog &editor, const QString &name) const;
    void editRow(ShowXMLDialog &editor, const QString &name, const QString &value);
    // Saves the editor's panel to saved.xml and opens that file in the fixture, replacing the
    // panel the edits were made on.
    bool saveAndReopen(ShowXMLDialog &editor);

    // Owns the panel and its widgets; each open replaces them, so the tests look widgets up again
    // by name after every reopen.
    std::unique_ptr<ShellFixture> f;
    // Recreated in init, and the old QTemporaryDir removes its directory when it is destroyed, so
    // panel.xml and saved.xml always belong to the running test.
    std::unique_ptr<QTemporaryDir> dir;
};

// Panel with one element of each kind the tests reach; the defines (SP, CB, CO, TA and so on) are
// the names widgetOf looks up, and the button and the Deep radio button carry actions for the
// action dialog test.
static const char *const kindsPanel = R"(<verticalcontainer label="Root">
<header file="edit.h">
<groupcontainer label="Box">
  <checkbox define="CB" label="Check"/>
  <spinbox define="SP" range="0;9" default="4"/>
  <hexspinbox define="HX" range="0;255"/>
  <doublespinbox define="DS" range="0;10" default="1"/>
  <edit define="ED" label="1" readonly="0"/>
  <math define="M" formula="SP*2" format="%d"/>
  <knob define="KN" range="0;100"/>
  <togglebutton define="TB" label="T"/>
  <timer define="TM" interval="100"/>
  <combo define="CO"><item label="a" value="1"/><item label="b" value="2"/></combo>
  <slider define="SL" range="0;10"/>
  <radio define="RG" default="0">
    <radiobutton label="Run" value="0"/>
    <radiobutton label="Deep" value="2"><action event="selected" cmd="setDef" data="SP=0"/></radiobutton>
  </radio>
</groupcontainer>
<gridcontainer columns="2"><text label="hello"/></gridcontainer>
<absolutecontainer label="Abs"><text label="free" pos="1;2"/></absolutecontainer>
<button label="Go"><action event="clicked" cmd="setDef" data="SP=1"/></button>
<led define="LD" data="SP" bitmask="0x1"/>
<dial define="DI" data="SP" min="0" max="100"/>
<thermo data="SP" min="0" max="100" alarmlevel="80" normalcolor="0;0;255"/>
<plot xLabel="x" maxX="100" grid="3"><curve label="c" data="SP" color="255;0;0"/></plot>
<table define="TA" numrows="2"><column type="regname" label="Register" columnwidth="140"/><column type="value" label="Value"/></table>
</header>
</verticalcontainer>)";

void TestPropertyEdits::initTestCase()
{
    f = std::make_unique<ShellFixture>();
}

void TestPropertyEdits::init()
{
    // A new NonInteractivePrompt is installed before every test, ahead of the panel load below.
    Prompt::install(std::make_unique<NonInteractivePrompt>());
    // Replacing the pointer destroys the previous directory before the new one is made.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Reloading kindsPanel here undoes the edits and any save-and-reopen of the previous test.
    QVERIFY(load(QString::fromUtf8(kindsPanel)));
}

bool TestPropertyEdits::load(const QString &body)
{
    // writeTestFile yields an empty path on failure, which the check below turns into false
    // without calling open.
    const QString path = writeTestFile(QDir(dir->path()).filePath("panel.xml"), signedPanelText(body, QString()));
    return !path.isEmpty() && f->open(path);
}

std::unique_ptr<ShowXMLDialog> TestPropertyEdits::makeEditor()
{
    auto editor = std::make_unique<ShowXMLDialog>(f->root(), nullptr, f->panel.get());
    ShowXMLDialog::Services services;
    const QString workingDir = dir->path();
    // The lambda captures a copy of the path, so it does not depend on this object; the file
    // dialog test checks that the dialog starts in this directory.
    services.workingDir = [workingDir] { return workingDir; };
    editor->setServices(services);
    return editor;
}

// An element by define, else the first widget of the class named so
// ("class:Text" for the first Text).
QWidget *TestPropertyEdits::widgetOf(const QString &name) const
{
    // Six is the length of the "class:" prefix stripped by mid(6).
    if (name.startsWith(QLatin1String("class:"))) {
        const QByteArray cls = name.mid(6).toLatin1();
        // Compares the most-derived class name exactly, so "class:QRadioButton" matches only plain
        // QRadioButton widgets and not subclasses; the first match in findChildren order wins.
        for (QWidget *w : f->panelWidget()->findChildren<QWidget *>()) {
            if (qstrcmp(w->metaObject()->className(), cls.constData()) == 0)
                return w;
        }
        return nullptr;
    }
    // A define is looked up through the panel first, so after a Define edit the new name finds the
    // same widget.
    if (ActiveElement *element = f->panel.get()->getActiveElement(name))
        return qobject_cast<QWidget *>(objectOf(element));
    // Last resort: any child whose object name equals name, or null.
    return f->panelWidget()->findChild<QWidget *>(name);
}

void TestPropertyEdits::selectElement(ShowXMLDialog &editor, QWidget *widget)
{
    // The index is invalid for a null widget or one the tree does not show; QVERIFY2 then only
    // leaves this helper, and the calling test keeps running with the failure recorded.
    const QModelIndex index = editor.indexOf(widget);
    QVERIFY2(index.isValid(), widget ? qPrintable(widget->objectName()) : "null");
    // clicked is not emitted by setCurrentIndex, so the slot is called directly after making the
    // index current, as a real click does both.
    editor.treeView()->setCurrentIndex(index);
    editor.on_clicked(index);
}

int TestPropertyEdits::rowOf(ShowXMLDialog &editor, const QString &name) const
{
    // Linear search over column 0; the match is case-sensitive, so "define" and "Define" are
    // different rows.
    QStandardItemModel *model = editor.propertyModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

// Types value into the row's cell and ends editing as the view does.
void TestPropertyEdits::editRow(ShowXMLDialog &editor, const QString &name, const QString &value)
{
    // A missing row fails here and leaves the helper before any cell is touched.
    const int row = rowOf(editor, name);
    QVERIFY2(row >= 0, qPrintable(name));
    // Column 0 holds the row name and column 1 the value being edited.
    const QModelIndex cell = editor.propertyModel()->index(row, 1);
    // The cell is made current first so the view is in the state it has during a real edit when
    // closeEditor is called, here with no editor widget.
    editor.propertyView()->setCurrentIndex(cell);
    editor.propertyModel()->setData(cell, value);
    editor.closeEditor(nullptr, QAbstractItemDelegate::NoHint);
}

bool TestPropertyEdits::saveAndReopen(ShowXMLDialog &editor)
{
    // The fixed name means each save overwrites the last one, and the raw-file checks read this
    // same path.
    const QString path = QDir(dir->path()).filePath("saved.xml");
    if (!editor.savePanel(path))
        return false;
    return f->open(path);
}

// Row strings have the form name!value; section 0 keeps the name, for example "Range!-5..50" gives
// "Range", and a string without '!' comes back whole.
static QStringList rowNames(const QStringList &rows)
{
    QStringList names;
    for (const QString &row : rows)
        names << row.section(QLatin1Char('!'), 0, 0);
    return names;
}

// The eight rows every element kind ends with; each expected list in the data table is followed by
// these.
static const QStringList geometry{"X", "Y", "Width", "Height", "SizePolH", "SizePolV", "Color", "Font"};

void TestPropertyEdits::rowsFollowTheElementKind_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("rows"); // before the geometry rows
    // Names and their case are compared exactly, so the lower-case "define" rows of containers,
    // LED, dial, plot and button are checked as such.
    QTest::newRow("group") << "class:GroupBox" << QStringList{"define", "Label"};
    QTest::newRow("grid") << "class:GridWidget" << QStringList{"define", "NrColumns", "Label"};
    QTest::newRow("checkbox") << "CB" << QStringList{"Define", "Label", "header", "inverted", "action"};
    QTest::newRow("spinbox") << "SP"
                             << QStringList{"Define", "Prefix", "Suffix", "Range", "Step", "default", "header", "action"};
    QTest::newRow("hexspinbox") << "HX" << QStringList{"Define", "Prefix", "Suffix", "Range", "Step", "header", "action"};
    QTest::newRow("math") << "M" << QStringList{"Define", "Label", "Format", "Expression", "Unit", "header", "action"};
    QTest::newRow("toggle") << "TB" << QStringList{"Define", "Label", "OnColor", "OffColor", "header", "inverted", "action"};
    QTest::newRow("timer") << "TM" << QStringList{"Define", "run", "singleShot", "interval", "header", "action"};
    QTest::newRow("combo") << "CO" << QStringList{"Define", "Items", "header", "action"};
    QTest::newRow("led") << "class:Led" << QStringList{"define", "data", "bitmask", "OnColor", "OffColor", "action"};
    QTest::newRow("dial") << "DI" << QStringList{"define", "Range", "data", "action"};
    QTest::newRow("plot") << "class:MyQwtPlot"
                          << QStringList{"define", "Curves", "maxX", "xLabel", "grid", "action"};
    QTest::newRow("table") << "TA" << QStringList{"Define", "Columns", "header", "action"};
    QTest::newRow("button") << "class:PushButton" << QStringList{"define", "Label", "action"};
}

void TestPropertyEdits::rowsFollowTheElementKind()
{
    QFETCH(QString, element);
    QFETCH(QStringList, rows);
    // The kind is resolved to a live widget first, since propertyRows takes a widget and not a
    // define.
    QWidget *widget = widgetOf(element);
    QVERIFY(widget);
    const QStringList all = ShowXMLDialog::propertyRows(widget);
    // Joining with commas checks names and order in one comparison, and a mismatch shows both
    // lists whole.
    QCOMPARE(rowNames(all).join(QLatin1Char(',')), (rows + geometry).join(QLatin1Char(',')));
    // The table shows the same rows with the name column disabled.
    auto editor = makeEditor();
    selectElement(*editor, widget);
    // The editor's table has one row for each row that propertyRows reports.
    QCOMPARE(editor->propertyModel()->rowCount(), all.size());
    // The name cells are not enabled, so only the value column can be edited.
    QVERIFY(!(editor->propertyModel()->item(0, 0)->flags() & Qt::ItemIsEnabled));
}

void TestPropertyEdits::rowDelegatesByName()
{
    auto editor = makeEditor();
    // The thermo has no define and is found by its class; both colour properties are set on it
    // before any selection.
    QWidget *thermo = widgetOf("class:QwtThermo");
    thermo->setProperty("normalcolor", "0;0;255");
    thermo->setProperty("alarmcolor", "255;0;0");
    // Each case names an element, a row of it and the delegate class expected on that row.
    const struct {
        const char *element;
        const char *row;
        const char *delegate; // class name, or null for the view's own
    } cases[] = {
        {"SP", "SizePolH", "ComboBoxDelegate2"}, {"SP", "Font", "FontDelegate"},
        {"SP", "Color", "ColorDelegate"},        {"SP", "action", "ActionDelegate"},
        {"SP", "Range", nullptr},                {"CO", "Items", "ItemsDelegate"},
        {"TA", "Columns", "ColumnsDelegate"},    {"class:MyQwtPlot", "Curves", "CurvesDelegate"},
        {"class:QwtThermo", "normalcolor", "ColorDelegate"}, {"TB", "OnColor", nullptr},
    };
    // One editor serves all cases, so every selection must install the delegates of the new
    // element in place of the previous ones.
    for (const auto &c : cases) {
        selectElement(*editor, widgetOf(QLatin1String(c.element)));
        const int row = rowOf(*editor, QLatin1String(c.row));
        QVERIFY2(row >= 0, c.row);
        // itemDelegateForRow returns null where no row delegate is set, in which case the view's
        // own delegate edits the row as plain text.
        QAbstractItemDelegate *delegate = editor->propertyView()->itemDelegateForRow(row);
        if (!c.delegate)
            QVERIFY2(!delegate, c.row);
        else
            QVERIFY2(delegate && qstrcmp(delegate->metaObject()->className(), c.delegate) == 0, c.row);
    }
    // Another element leaves no delegate of the previous one behind.
    selectElement(*editor, widgetOf("CB"));
    // CB's Label row is expected to have no row delegate left over from the elements selected
    // before.
    QCOMPARE(editor->propertyView()->itemDelegateForRow(rowOf(*editor, "Label")), nullptr);
}

void TestPropertyEdits::editsReachWidgetAndSavedPanel_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown"); // the row's text when the element is shown again
    // Rows whose widget state the reader builds another way (a line's text
    // is its value; a colour goes to the role of the kind): the attribute
    // the saved file must hold instead.
    QTest::addColumn<QString>("saved");
    // Range is typed as min..max; shown is what the row reads back from the widget afterwards.
    QTest::newRow("spin range") << "SP" << "Range" << "-5..50" << "-5..50" << "";
    QTest::newRow("spin step") << "SP" << "Step" << "5" << "5" << "";
    // Absurd values: what the widget takes is what the file keeps.
    QTest::newRow("spin range reversed") << "SP" << "Range" << "9..3" << "9..9" << "";
    QTest::newRow("spin step negative") << "SP" << "Step" << "-4" << "1" << "";
    QTest::newRow("spin range no number") << "SP" << "Range" << "a..b" << "0..0" << "";
    QTest::newRow("spin prefix") << "SP" << "Prefix" << "n=" << "n=" << "";
    QTest::newRow("spin suffix") << "SP" << "Suffix" << " mA" << " mA" << "";
    QTest::newRow("hex range") << "HX" << "Range" << "16..4095" << "16..4095" << "";
    QTest::newRow("double range fraction") << "DS" << "Range" << "0.5..2.5" << "0.5..2.5" << "";
    QTest::newRow("knob range") << "KN" << "Range" << "10..20" << "10..20" << "";
    QTest::newRow("dial range") << "DI" << "Range" << "5..55" << "5..55" << "";
    QTest::newRow("checkbox label") << "CB" << "Label" << "Other & <more>" << "Other & <more>" << "";
    // An edit's text is its value, so the saved file is searched for the label attribute instead
    // of rereading the row.
    QTest::newRow("edit label") << "ED" << "Label" << "12" << "12" << "label=\"12\"";
    QTest::newRow("button label") << "class:PushButton" << "Label" << "Start" << "Start" << "";
    // Typed "a!b" reads back as "a" because rows are split at '!' and check() takes only section
    // 1; the file must keep the whole "a!b".
    QTest::newRow("text label") << "class:Text" << "Label" << "a!b" << "a" << "label=\"a!b\"";
    QTest::newRow("math format") << "M" << "Format" << "%5d" << "%5d" << "";
    QTest::newRow("math unit") << "M" << "Unit" << "V" << "V" << "";
    QTest::newRow("math expression") << "M" << "Expression" << "SP + 3" << "SP + 3" << "";
    QTest::newRow("toggle label") << "TB" << "Label" << "Flip" << "Flip" << "";
    // While live the colour row shows 0,128,0; the check lambda expects 0;128;0 once the panel was
    // saved and read again.
    QTest::newRow("toggle on colour") << "TB" << "OnColor" << "0;128;0" << "0,128,0" << "";
    QTest::newRow("timer interval") << "TM" << "interval" << "250" << "250" << "";
    QTest::newRow("led bitmask") << "class:Led" << "bitmask" << "4" << "4" << "";
    QTest::newRow("led on colour") << "class:Led" << "OnColor" << "0;0;255" << "0;0;255" << "";
    QTest::newRow("plot maxX") << "class:MyQwtPlot" << "maxX" << "500" << "500" << "";
    QTest::newRow("plot label") << "class:MyQwtPlot" << "xLabel" << "time" << "time" << "";
    QTest::newRow("grid columns") << "class:GridWidget" << "NrColumns" << "3" << "3" << "";
    QTest::newRow("group label") << "class:GroupBox" << "Label" << "Renamed" << "Renamed" << "";
    QTest::newRow("default") << "SP" << "default" << "7" << "7" << "";
    // TRUE is expected to read back as 1.
    QTest::newRow("readonly") << "ED" << "Readonly" << "TRUE" << "1" << "";
    QTest::newRow("header") << "SP" << "header" << "other.h" << "other.h" << "";
    // After saving, an inverted checkbox shows up as role="inverted" in the file rather than as
    // its own row.
    QTest::newRow("inverted") << "CB" << "inverted" << "true" << "1" << "role=\"inverted\"";
    QTest::newRow("timer run") << "TM" << "run" << "1" << "1" << "";
    QTest::newRow("plot grid") << "class:MyQwtPlot" << "grid" << "2" << "2" << "";
    QTest::newRow("thermo alarm") << "class:QwtThermo" << "alarmlevel" << "60" << "60" << "";
    QTest::newRow("thermo colour") << "class:QwtThermo" << "normalcolor" << "0;255;0" << "0;255;0" << "";
    QTest::newRow("thermo range") << "class:QwtThermo" << "Range" << "10..90" << "10..90" << "";
    QTest::newRow("radio label") << "class:QRadioButton" << "Label" << "Walk" << "Walk" << "";
    // After a Define edit the element is found by the new name, see name below.
    QTest::newRow("define") << "CB" << "Define" << "CB2" << "CB2" << "";
    QTest::newRow("colour") << "class:Text" << "Color" << "255;0;0" << "255;0;0" << "color=\"255;0;0\"";
}

void TestPropertyEdits::editsReachWidgetAndSavedPanel()
{
    QFETCH(QString, element);
    QFETCH(QString, row);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    QWidget *widget = widgetOf(element);
    QVERIFY(widget);
    auto editor = makeEditor();
    selectElement(*editor, widget);
    editRow(*editor, row, value);
    // Only a Define edit renames the element; every other edit is looked up by the original name.
    const QString name = row == QLatin1String("Define") ? value : element;
    // The widget is looked up again on each call because saveAndReopen replaces every widget; a
    // QVERIFY inside the lambda leaves only the lambda.
    const auto check = [&](const char *when) {
        QWidget *now = widgetOf(name);
        QVERIFY2(now, when);
        const QStringList rows = ShowXMLDialog::propertyRows(now);
        const int i = rowNames(rows).indexOf(row);
        QVERIFY2(i >= 0, when);
        QString expected = shown;
        if (qstrcmp(when, "live") != 0 && row == QLatin1String("OnColor"))
            expected.replace(QLatin1Char(','), QLatin1Char(';')); // the file keeps red;green;blue
        // Section 1 of name!value stops at the next '!', which is why the Text label case expects
        // "a".
        QCOMPARE(rows.at(i).section(QLatin1Char('!'), 1, 1), expected);
    };
    check("live");
    QVERIFY(saveAndReopen(*editor));
    // An empty saved column means the row itself survives the round trip; otherwise the raw bytes
    // of saved.xml must contain the given attribute text.
    if (saved.isEmpty()) {
        check("saved and read again");
    } else {
        QFile file(QDir(dir->path()).filePath("saved.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll().contains(saved.toUtf8()), qPrintable(saved));
    }
}

void TestPropertyEdits::geometryEditsAreSaved()
{
    auto editor = makeEditor();
    QWidget *free = nullptr;
    // The Text in the absolute container is told apart from the grid's Text by its label "free".
    for (Text *text : f->panelWidget()->findChildren<Text *>()) {
        if (text->text() == QLatin1String("free"))
            free = text;
    }
    QVERIFY(free);
    selectElement(*editor, free);
    // X and Y are edited one after the other; the element keeps the position as "x;y".
    editRow(*editor, "X", "40");
    editRow(*editor, "Y", "30");
    QCOMPARE(free->pos(), QPoint(40, 30));
    QCOMPARE(elementPropertyOf(free, "Pos").toString(), QStringLiteral("40;30"));
    QWidget *spin = widgetOf("SP");
    selectElement(*editor, spin);
    editRow(*editor, "Width", "200");
    // With only Width set the stored size is "200;-1", the height still unset.
    QCOMPARE(elementPropertyOf(spin, "Size").toString(), QStringLiteral("200;-1"));
    editRow(*editor, "Height", "50");
    QCOMPARE(elementPropertyOf(spin, "Size").toString(), QStringLiteral("200;50"));
    // Height -7 is expected to be stored as 0.
    editRow(*editor, "Height", "-7"); // no negative side
    QCOMPARE(elementPropertyOf(spin, "Size").toString(), QStringLiteral("200;0"));
    // Height goes back to 50 so the reopened spin box can be checked at 200x50.
    editRow(*editor, "Height", "50");
    editRow(*editor, "SizePolV", "expanding");
    // SizePolH is set after SizePolV; the stored form is lower-case "horizontal;vertical", here
    // "minimum;expanding".
    editRow(*editor, "SizePolH", "Fixed"); // not a name: Minimum
    QCOMPARE(spin->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(elementPropertyOf(spin, "Sizepolicy").toString(), QStringLiteral("minimum;expanding"));
    QVERIFY(saveAndReopen(*editor));
    // The spin box is looked up again since reopening built a new one.
    spin = widgetOf("SP");
    QCOMPARE(spin->size(), QSize(200, 50));
    QCOMPARE(spin->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(spin->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    // Any Text labelled "free" after reopening must sit at 40,30.
    for (Text *text : f->panelWidget()->findChildren<Text *>()) {
        if (text->text() == QLatin1String("free"))
            QCOMPARE(text->pos(), QPoint(40, 30));
    }
}

void TestPropertyEdits::refusedAndPassiveRowsShowTheElement()
{
    auto editor = makeEditor();
    selectElement(*editor, widgetOf("CB"));
    // A name in use stays with its element.
    editRow(*editor, "Define", "SP");
    QVERIFY(widgetOf("SP") != widgetOf("CB"));
    QCOMPARE(widgetOf("CB")->objectName(), QStringLiteral("CB"));
    QCOMPARE(editor->propertyModel()->item(rowOf(*editor, "Define"), 1)->text(), QStringLiteral("CB"));
    // The action row is edited through its dialog only.
    editRow(*editor, "action", "typed");
    // After the typed value the action row shows its placeholder text again.
    QCOMPARE(editor->propertyModel()->item(rowOf(*editor, "action"), 1)->text(),
             QStringLiteral("<Doubleclick for details>"));
    // A lower-case define row changes nothing.
    QWidget *group = widgetOf("class:GroupBox");
    const QString before = group->objectName();
    selectElement(*editor, group);
    // Unlike the capital "Define" rows, this row is expected not to rename the group.
    editRow(*editor, "define", "Other");
    QCOMPARE(group->objectName(), before);
    // A group's label names its tree item too.
    editRow(*editor, "Label", "Settings");
    QCOMPARE(editor->treeModel()->itemFromIndex(editor->indexOf(group))->text(), QStringLiteral("Settings"));
    QCOMPARE(qobject_cast<QGroupBox *>(group)->title(), QStringLiteral("Settings"));
    // A range without its second part leaves the range.
    QWidget *spin = widgetOf("SP");
    selectElement(*editor, spin);
    // "3" has no second part; the maximum stays 9 from the panel's range="0;9".
    editRow(*editor, "Range", "3");
    QCOMPARE(static_cast<SpinBox *>(spin)->maximum(), 9);
}

void TestPropertyEdits::expressionEditRegistersTheNewNames()
{
    auto editor = makeEditor();
    auto *math = qobject_cast<MathLabel *>(widgetOf("M"));
    selectElement(*editor, math);
    // The expression changes from SP*2 to DS*2, which must move the label's registration from SP
    // to DS.
    editRow(*editor, "Expression", "DS*2");
    Panel *panel = f->panel.get();
    // mathLabelsByDefine maps a define to the math labels whose expression uses it.
    QVERIFY(panel->registries().mathLabelsByDefine.value("DS").contains(math));
    QVERIFY(!panel->registries().mathLabelsByDefine.value("SP").contains(math));
    // The element keeps the expression under the lower-case key "expression".
    QCOMPARE(math->elementProperty("expression").toString(), QStringLiteral("DS*2"));
}

void TestPropertyEdits::sizePolicyNamesAndChoice()
{
    // 2 and 6 are not values of any named QSizePolicy::Policy, and such values are expected to be
    // named "preferred".
    QCOMPARE(sizePolicyName(QSizePolicy::Policy(2)), QStringLiteral("preferred"));
    QCOMPARE(sizePolicyName(QSizePolicy::Policy(6)), QStringLiteral("preferred"));
    QCOMPARE(sizePolicyName(QSizePolicy::MinimumExpanding), QStringLiteral("minimumexpanding"));
    // Fixed is mapped to Minimum by name, as the geometry test also expects.
    QCOMPARE(sizePolicyFromName("Fixed"), QSizePolicy::Minimum);
    QCOMPARE(sizePolicyFromName("ignored"), QSizePolicy::Ignored);

    auto editor = makeEditor();
    QWidget *spin = widgetOf("SP");
    selectElement(*editor, spin);
    const int row = rowOf(*editor, "SizePolH");
    const QModelIndex cell = editor->propertyModel()->index(row, 1);
    // The value is set before the editor exists so setEditorData has "expanding" to select.
    editor->propertyModel()->setData(cell, "expanding");
    editor->propertyView()->setCurrentIndex(cell);
    auto *delegate = qobject_cast<ComboBoxDelegate2 *>(editor->propertyView()->itemDelegateForRow(row));
    QVERIFY(delegate);
    QStyleOptionViewItem option;
    // The combo is parented to the viewport but owned by the unique_ptr, which deletes it and so
    // detaches it from its parent at scope end.
    std::unique_ptr<QWidget> box(delegate->createEditor(editor->propertyView()->viewport(), option, cell));
    delegate->setEditorData(box.get(), cell);
    auto *combo = qobject_cast<QComboBox *>(box.get());
    // The combo offers seven policy names.
    QCOMPARE(combo->count(), 7);
    QCOMPARE(combo->currentText(), QStringLiteral("expanding"));
    combo->hidePopup();
    combo->setCurrentText("ignored");
    // setModelData both writes the cell and applies the policy to the widget.
    delegate->setModelData(box.get(), editor->propertyModel(), cell);
    // Applied at once, before the editor closes.
    QCOMPARE(spin->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    // The cell's UserRole holds the policy as an int: Ignored is GrowFlag 1 plus ShrinkFlag 4 plus
    // IgnoreFlag 8, which is 13.
    QCOMPARE(cell.data(Qt::UserRole).toInt(), 13);
}

void TestPropertyEdits::colourFontAndFileDelegates()
{
    auto editor = makeEditor();
    // The toggle button is a QPushButton, and its Color and Font rows are used for both dialog
    // delegates.
    auto *toggle = qobject_cast<QPushButton *>(widgetOf("TB"));
    selectElement(*editor, toggle);
    QStyleOptionViewItem option;
    {
        const int row = rowOf(*editor, "Color");
        const QModelIndex cell = editor->propertyModel()->index(row, 1);
        QAbstractItemDelegate *delegate = editor->propertyView()->itemDelegateForRow(row);
        std::unique_ptr<QWidget> dialog(delegate->createEditor(editor->propertyView()->viewport(), option, cell));
        auto *colors = qobject_cast<QColorDialog *>(dialog.get());
        QVERIFY(colors);
        colors->setCurrentColor(Qt::red);
        // A new dialog's result is Rejected, so this call must leave the colour untouched.
        delegate->setModelData(colors, editor->propertyModel(), cell); // not accepted: nothing
        QVERIFY(elementPropertyOf(toggle, "Color").toString().isEmpty());
        colors->setResult(QDialog::Accepted);
        delegate->setModelData(colors, editor->propertyModel(), cell);
        // An accepted colour is stored as red;green;blue, shown in the cell the same way and put
        // into the button palette.
        QCOMPARE(elementPropertyOf(toggle, "Color").toString(), QStringLiteral("255;0;0"));
        QCOMPARE(cell.data().toString(), QStringLiteral("255;0;0"));
        QCOMPARE(toggle->palette().color(QPalette::Button), QColor(Qt::red));
    }
    {
        const int row = rowOf(*editor, "Font");
        const QModelIndex cell = editor->propertyModel()->index(row, 1);
        QAbstractItemDelegate *delegate = editor->propertyView()->itemDelegateForRow(row);
        std::unique_ptr<QWidget> dialog(delegate->createEditor(editor->propertyView()->viewport(), option, cell));
        auto *fonts = qobject_cast<QFontDialog *>(dialog.get());
        QVERIFY(fonts);
        QFont font = toggle->font();
        font.setPointSize(17);
        font.setBold(true);
        fonts->setCurrentFont(font);
        fonts->setResult(QDialog::Accepted);
        delegate->setModelData(fonts, editor->propertyModel(), cell);
        // The font goes under "my_font" as QFont::toString text, and the cell shows the same text.
        QCOMPARE(elementPropertyOf(toggle, "my_font").toString(), fonts->currentFont().toString());
        QCOMPARE(cell.data().toString(), fonts->currentFont().toString());
    }
    // A picture for the slider groove and for an image.
    const QString picture = QDir(dir->path()).filePath("a.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(picture));
    // applyFile decides by the widget: the slider gets a style sheet url to the picture, the push
    // button an Icon property holding its path.
    FileDelegate::applyFile(editor.get(), widgetOf("SL"), picture);
    QVERIFY(widgetOf("SL")->styleSheet().contains(QStringLiteral("url(%1)").arg(picture)));
    FileDelegate::applyFile(editor.get(), widgetOf("class:PushButton"), picture);
    QCOMPARE(elementPropertyOf(widgetOf("class:PushButton"), "Icon").toString(), picture);
    // Through the file dialog of the row: the working directory, the filter.
    selectElement(*editor, widgetOf("SL"));
    {
        // The slider has an image row, which is edited through a file dialog.
        const int row = rowOf(*editor, "image");
        QVERIFY(row >= 0);
        const QModelIndex cell = editor->propertyModel()->index(row, 1);
        QAbstractItemDelegate *delegate = editor->propertyView()->itemDelegateForRow(row);
        std::unique_ptr<QWidget> dialog(delegate->createEditor(editor->propertyView()->viewport(), option, cell));
        auto *files = qobject_cast<QFileDialog *>(dialog.get());
        QVERIFY(files);
        // Both paths are resolved with canonicalPath, so two spellings of the same temporary
        // directory still compare equal.
        QCOMPARE(QDir(files->directory()).canonicalPath(), QDir(dir->path()).canonicalPath());
        files->selectFile(picture);
        files->setResult(QDialog::Accepted);
        delegate->setModelData(files, editor->propertyModel(), cell);
        // Only the file name is compared, since the path form the dialog returns may differ.
        QCOMPARE(QFileInfo(cell.data().toString()).fileName(), QStringLiteral("a.png"));
    }
    QVERIFY(saveAndReopen(*editor));
    QCOMPARE(elementPropertyOf(widgetOf("TB"), "Color").toString(), QStringLiteral("255;0;0"));
    QCOMPARE(widgetOf("TB")->font().pointSize(), 17);
    // After reopening, the picture may come back either as the image property or inside the style
    // sheet.
    QVERIFY(elementPropertyOf(widgetOf("SL"), "image").toString().endsWith("a.png")
            || widgetOf("SL")->styleSheet().contains("a.png"));
}

void TestPropertyEdits::actionsDialogKeepsKeys()
{
    // Actions under a key other than 0 stay there.
    QWidget *button = widgetOf("class:PushButton");
    QVariantMap map;
    // Key 3 holds two actions, a three-entry setDef and a five-entry sendUSB, eight entries in
    // all.
    map.insert("3", QVariantList{"clicked_setDef", "", "SP=2", "clicked_sendUSB", "c", "1:2", "1:3", "10"});
    setElementPropertyOf(button, "data", map);
    EditActionsDialog dialog(button, nullptr);
    QStandardItemModel *model = dialog.model();
    QCOMPARE(model->rowCount(), 2);
    // Each action becomes one model row; the setDef row has no value in column 4, while sendUSB
    // shows "1:3" there and "c" in column 6.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("---"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("clicked"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("setDef"));
    QCOMPARE(model->index(0, 4).data().toString(), QString());
    QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("1:3"));
    QCOMPARE(model->index(1, 6).data().toString(), QStringLiteral("c"));
    // The event and command lists suit the element.
    auto *events = qobject_cast<ComboBoxActionDelegate *>(dialog.view()->itemDelegateForColumn(1));
    QVERIFY(events);
    QCOMPARE(events->choices().size(), 1);
    QCOMPARE(events->choices().first().text, QStringLiteral("clicked"));
    // A new row and an edited one.
    dialog.insertLine();
    model->setData(model->index(2, 1), "clicked");
    model->setData(model->index(2, 2), "resetGUI");
    model->setData(model->index(0, 3), "SP=5");
    // With no current cell deleteLine removes nothing, so three rows remain.
    dialog.view()->setCurrentIndex(QModelIndex());
    dialog.deleteLine(); // no current cell: nothing
    QCOMPARE(model->rowCount(), 3);
    dialog.accept();
    const QVariantMap written = elementPropertyOf(button, "data").toMap();
    QCOMPARE(written.keys(), QStringList{"3"});
    // Accept writes the rows back under key 3 in order, with the edited setDef data and the new
    // resetGUI action, eleven entries in all.
    QCOMPARE(written.value("3").toList(),
             (QVariantList{"clicked_setDef", "", "SP=5", "clicked_sendUSB", "c", "1:2", "1:3", "10",
                           "clicked_resetGUI", "", ""}));

    // A radio button's actions are its group's, under the button's number.
    QRadioButton *deep = nullptr;
    for (QRadioButton *radio : f->panelWidget()->findChildren<QRadioButton *>()) {
        if (radio->text() == QLatin1String("Deep"))
            deep = radio;
    }
    QVERIFY(deep && deep->group());
    // The radio group's data map is keyed by the button's id in its QButtonGroup.
    const QString deepKey = QString::number(deep->group()->id(deep));
    QVERIFY(elementPropertyOf(deep->group(), "data").toMap().contains(deepKey));
    {
        EditActionsDialog radioDialog(deep, nullptr);
        // For a radio button the dialog reads and writes the group, not the button.
        QCOMPARE(radioDialog.holder(), static_cast<QObject *>(deep->group()));
        // Only the actions under Deep's key are listed, one row here.
        QCOMPARE(radioDialog.model()->rowCount(), 1);
        QCOMPARE(radioDialog.model()->index(0, 3).data().toString(), QStringLiteral("SP=0"));
        radioDialog.insertLine();
        radioDialog.model()->setData(radioDialog.model()->index(1, 1), "selected");
        radioDialog.model()->setData(radioDialog.model()->index(1, 2), "runScript");
        radioDialog.model()->setData(radioDialog.model()->index(1, 3), "a.script");
        radioDialog.accept();
    }
    // Adding an action must not add keys for other buttons; the key's list grows to six entries.
    QCOMPARE(elementPropertyOf(deep->group(), "data").toMap().keys(), QStringList{deepKey});
    QCOMPARE(elementPropertyOf(deep->group(), "data").toMap().value(deepKey).toList().size(), 6);

    // Saved and read again, the button has the three actions.
    auto editor = makeEditor();
    // The eleven entries are moved to key 0 before saving, and all of them are expected back after
    // rereading.
    setElementPropertyOf(button, "data", QVariantMap{{"0", written.value("3")}});
    QVERIFY(saveAndReopen(*editor));
    const QVariantMap reread = elementPropertyOf(widgetOf("class:PushButton"), "data").toMap();
    QCOMPARE(reread.value("0").toList().size(), 11);
}

void TestPropertyEdits::itemsDialogWritesItems()
{
    auto *combo = qobject_cast<ComboBox *>(widgetOf("CO"));
    QVERIFY(combo);
    EditItemsDialog dialog(combo, nullptr);
    // The title names the combo by its define.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Items of the Combobox CO"));
    QStandardItemModel *model = dialog.model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("b"));
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("2"));
    dialog.insertLine();
    // Row 2 gets a label only, so its stored value part is empty: "c#$#".
    model->setData(model->index(2, 0), "c");
    dialog.insertLine();
    model->setData(model->index(3, 0), "secret");
    model->setData(model->index(3, 1), "9");
    // Column 3 set to 1 stores the item with the hide prefix.
    model->setData(model->index(3, 3), "1");
    dialog.accept();
    QCOMPARE(elementPropertyOf(combo, "itemText").toList(),
             (QVariantList{"a#$#1", "b#$#2", "c#$#", "$$$HIDE$$$secret#$#9"}));
    // The hidden item is stored but not shown, so the combo has three items, not four.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("c"));

    auto editor = makeEditor();
    QVERIFY(saveAndReopen(*editor));
    combo = qobject_cast<ComboBox *>(widgetOf("CO"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("c"));
}

void TestPropertyEdits::curvesAndColumnsDialogsApplyEdits()
{
    // Out-of-range type numbers give an empty name, both below and above the known types.
    QCOMPARE(columnTypeName(-1), QString());
    QCOMPARE(columnTypeName(9), QString());
    QCOMPARE(columnTypeName(8), QStringLiteral("math"));

    auto *plot = qobject_cast<MyQwtPlot *>(widgetOf("class:MyQwtPlot"));
    QVERIFY(plot);
    Panel *panel = f->panel.get();
    {
        // The panel is passed so curve edits can update its registries.
        EditCurvesDialog dialog(plot, nullptr, panel);
        QStandardItemModel *model = dialog.model();
        QCOMPARE(model->rowCount(), 1);
        // Each curve row carries its colour in column 2 and its data define in column 3.
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("255;0;0"));
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("SP"));
        dialog.insertLine();
        // insertLine adds the curve to the plot at once, before the dialog is accepted.
        QCOMPARE(plot->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 2);
        model->setData(model->index(1, 1), "second");
        // A curve's data define decides under which key curvesByData lists it.
        model->setData(model->index(1, 3), "DS");
        model->setData(model->index(0, 2), "0;0;255");
        dialog.accept();
    }
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    auto *second = static_cast<QwtPlotCurve *>(curves.at(1));
    QCOMPARE(second->title().text(), QStringLiteral("second"));
    QVERIFY(panel->registries().curvesByData.value("DS").contains(second));
    QVERIFY(!panel->registries().curvesByData.value("MYDATA").contains(second));
    QCOMPARE(static_cast<QwtPlotCurve *>(curves.at(0))->pen().color(), QColor(0, 0, 255));
    // Sample stores stay within their limits whatever width the plot gets.
    auto editor0 = makeEditor();
    // Each pair is a maxX value and the capacity expected for every curve's series: 50000 is held
    // to 20000, 0 raised to 1, 300 kept.
    for (const auto &width : {std::make_pair("50000", 20000), std::make_pair("0", 1), std::make_pair("300", 300)}) {
        editor0->setAttribute(plot, "maxX", width.first);
        for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
            QCOMPARE(MyQwtPlot::seriesOf(static_cast<QwtPlotCurve *>(item))->capacity(), width.second);
    }

    auto *table = qobject_cast<Table *>(widgetOf("TA"));
    QVERIFY(table);
    {
        EditColumnsDialog dialog(table, nullptr);
        QStandardItemModel *model = dialog.model();
        // The dialog has one row for each declared column.
        QCOMPARE(model->rowCount(), int(table->declaredColumnCount()));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("regname"));
        // insertLine is expected to leave the row count as it was.
        dialog.insertLine(); // the column count is fixed
        QCOMPARE(model->rowCount(), int(table->declaredColumnCount()));
        // Column 1 holds the column label and column 4 its width.
        model->setData(model->index(0, 1), "Reg");
        model->setData(model->index(0, 4), "90");
        dialog.accept();
    }
    QCOMPARE(table->column(0).label, QStringLiteral("Reg"));
    QCOMPARE(int(table->column(0).width), 90);

    auto editor = makeEditor();
    QVERIFY(saveAndReopen(*editor));
    // Both widgets are looked up again after reopening.
    plot = qobject_cast<MyQwtPlot *>(widgetOf("class:MyQwtPlot"));
    QCOMPARE(plot->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 2);
    // The plot's data property lists the curves' defines in curve order.
    QCOMPARE(plot->property("data").toStringList(), (QStringList{"SP", "DS"}));
    table = qobject_cast<Table *>(widgetOf("TA"));
    QCOMPARE(table->column(0).label, QStringLiteral("Reg"));
    QCOMPARE(int(table->column(0).width), 90);
}

// A double click on a dialog row opens the dialog as the cell's editor; Ok
// writes the element and ends the editing.
void TestPropertyEdits::dialogRowsEditThroughTheView()
{
    auto editor = makeEditor();
    editor->show();
    auto *combo = qobject_cast<ComboBox *>(widgetOf("CO"));
    selectElement(*editor, combo);
    const QModelIndex cell = editor->propertyModel()->index(rowOf(*editor, "Items"), 1);
    editor->propertyView()->setCurrentIndex(cell);
    // edit() opens the Items row's dialog as the cell editor, as a double click would.
    editor->propertyView()->edit(cell);
    // The dialog is a child of the editor while it is open.
    auto *dialog = editor->findChild<EditItemsDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(520, 350));
    dialog->model()->setData(dialog->model()->index(0, 0), "first");
    // Accept updates the combo at once; the cell goes back to its placeholder text.
    dialog->accept();
    QCOMPARE(combo->itemText(0), QStringLiteral("first"));
    QTest::qWait(10); // the view lets the editor go
    QVERIFY(!editor->findChild<EditItemsDialog *>());
    QCOMPARE(cell.data().toString(), QStringLiteral("<Doubleclick for details>"));

    // Cancel leaves the element as it was.
    editor->propertyView()->edit(cell);
    dialog = editor->findChild<EditItemsDialog *>();
    QVERIFY(dialog);
    dialog->model()->setData(dialog->model()->index(0, 0), "never");
    // Reject discards the typed label, so the combo keeps "first".
    dialog->reject();
    QCOMPARE(combo->itemText(0), QStringLiteral("first"));
}

void TestPropertyEdits::editorIconsExist()
{
    auto editor = makeEditor();
    QMenu *add = nullptr;
    // The context menu action that has a submenu is the one whose submenu lists the element kinds.
    for (QAction *action : editor->contextMenu()->actions()) {
        if (action->menu())
            add = action->menu();
    }
    QVERIFY(add);
    int icons = 0;
    // Separators carry no icon and are not counted.
    for (QAction *action : add->actions()) {
        if (action->isSeparator())
            continue;
        // Each kind must give a non-null 16x16 pixmap; a failure names the action by its text.
        QVERIFY2(!action->icon().pixmap(16, 16).isNull(), qPrintable(action->text()));
        ++icons;
    }
    QCOMPARE(icons, 29);
    // The tree shows the icon of each kind.
    QVERIFY(!editor->treeModel()->item(0)->icon().isNull());
}

// Generates main(), which creates the application object and runs every test slot of
// TestPropertyEdits.
QTEST_MAIN(TestPropertyEdits)
#include "tst_propertyedits.moc"
