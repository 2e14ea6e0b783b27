// The panel editor on a live panel: its tree, adding, removing, moving,
// copying and pasting elements, the file properties and saving, each checked
// through the panel's registries and through the panel saved and read again.
#include "activeelement.h"
#include "buttongroup.h"
#include "checkbox.h"
#include "dataclass.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "led.h"
#include "loglabel.h"
#include "mathlabel.h"
#include "myqwtplot.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "panelxmlrecord.h"
#include "panelxmlwriter.h"
#include "prompt.h"
#include "registermodel.h"
#include "showxmldialog.h"
#include "shellfixture.h"
#include "table.h"
#include "xmlpropertiesdialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <qwt_dial.h>
#include <qwt_plot_curve.h>
#include <qwt_thermo.h>

#include <algorithm>
#include <memory>

// Holds the shell fixture, which is built once in initTestCase and reused by every test, and the
// prompt and temporary folder, which init replaces before each test; the private helpers load
// panel text into that folder, open editors on the fixture's current panel, pick tree items by
// name and do the save-and-reopen round trip most tests end with.
class TestShowXmlDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void treeShowsTheLivePanel();
    void addedElementsAreNamedRegisteredAndSaved();
    void addMenuListsTheKindsInItsOrder();
    void removedElementsLeaveEveryRegistry();
    void removalRefusedWhileOthersNameTheElement();
    void movesKeepPanelAndTreeTogether();
    void pastedCopiesAreIndependentAndUnique();
    void pastingAContainerIntoItselfCopiesItOnce();
    void radioButtonsGrowTheirGroup();
    void variablesAddedAndRemoved();
    void propertiesDialogStoresWhatChanged();
    void failedSaveKeepsTheOldFile();
    void defineEditsRenameOrAreRefused();
    void renameCarriesEveryReference_data();
    void renameCarriesEveryReference();
    void renameFollowsEditsAndEarlierRenames_data();
    void renameFollowsEditsAndEarlierRenames();
    void treeItemsFollowEveryEdit();
    void clickIntoThePanelSelectsTheElement();
    void panelBuiltFromAnEmptyOne();

private:
    bool load(const QString &body, const QString &header = QString());
    std::unique_ptr<ShowXMLDialog> makeEditor();
    QModelIndex select(ShowXMLDialog &editor, const QString &name);
    bool saveAndReopen(ShowXMLDialog &editor);
    QStringList consoleErrors() const;
    void renameDefine(ShowXMLDialog &editor, const QString &oldName, const QString &newName);

    // Shared by all tests: load and saveAndReopen open a new panel through it, so the tests look
    // up widgets again after either call instead of keeping the old pointers.
    std::unique_ptr<ShellFixture> f;
    // Replaced in init, so panel.xml, saved.xml and the exported headers of one test never meet
    // those of another; dropping the old QTemporaryDir removes its folder.
    std::unique_ptr<QTemporaryDir> dir;
    // Not owned, since Prompt::install receives the unique_ptr; the raw pointer is kept only so
    // that consoleErrors can read the transcript of the prompt installed for this test.
    NonInteractivePrompt *prompt = nullptr;
};

// The panel every test starts from: CB and SP in a group box labelled Box, IN and M (reading IN)
// in a container labelled Inner, a hidden HID that also reads IN, LOCKED locking on CB, HX, a LED
// on bit 0 of IN, and the variable speed outside the header; the refusals and renames below depend
// on these references.
static const char *const editorPanel = R"(<verticalcontainer>
<header file="edit.h">
<groupcontainer label="Box">
  <checkbox define="CB" label="Check" default="1"/>
  <spinbox define="SP" range="0;9" default="4"/>
</groupcontainer>
<verticalcontainer label="Inner">
  <spinbox define="IN" range="0;100" default="7"/>
  <math define="M" formula="IN*2" format="%d"/>
</verticalcontainer>
<math define="HID" formula="IN+1" visible="false"/>
<checkbox define="LOCKED" label="Locked" lockon="CB=1"/>
<hexspinbox define="HX" range="0;255" default="0x10"/>
<led define="L" data="IN" bitmask="0x1"/>
</header>
<var define="speed" address="0x20000000" size="4"/>
</verticalcontainer>)";

void TestShowXmlDialog::initTestCase()
{
    // Built once for the whole run; init then loads a fresh copy of editorPanel into it before
    // each test.
    f = std::make_unique<ShellFixture>();
}

void TestShowXmlDialog::init()
{
    // The prompt is installed before the panel is loaded, so messages from the load and from the
    // test both land in this test's transcript.
    auto installed = std::make_unique<NonInteractivePrompt>();
    prompt = installed.get();
    Prompt::install(std::move(installed));
    // The folder must exist before load, because load writes panel.xml into it.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(load(QString::fromUtf8(editorPanel)));
}

bool TestShowXmlDialog::load(const QString &body, const QString &header)
{
    // writeTestFile returns an empty path when it fails; the check before the && keeps f->open
    // from being called with that empty path, and load then reports false.
    const QString path = writeTestFile(QDir(dir->path()).filePath("panel.xml"), signedPanelText(body, header));
    return !path.isEmpty() && f->open(path);
}

std::unique_ptr<ShowXMLDialog> TestShowXmlDialog::makeEditor()
{
    // Each call builds a new editor on the fixture's panel at that moment; an editor made before a
    // later load is left on the old panel.
    return std::make_unique<ShowXMLDialog>(f->root(), nullptr, f->panel.get());
}

QModelIndex TestShowXmlDialog::select(ShowXMLDialog &editor, const QString &name)
{
    // The name is tried as an active element's define first, then as a widget's object name under
    // the panel widget, and last as a variable name; the first match wins.
    QObject *object = nullptr;
    if (ActiveElement *element = f->panel.get()->getActiveElement(name))
        object = objectOf(element);
    if (!object)
        object = f->panelWidget()->findChild<QObject *>(name);
    if (!object)
        object = f->panel.get()->registries().variablesByName.value(name);
    // The index is also returned, so callers can hand it straight to on_clicked to fill the
    // property table.
    const QModelIndex index = editor.indexOf(object);
    editor.treeView()->setCurrentIndex(index);
    return index;
}

bool TestShowXmlDialog::saveAndReopen(ShowXMLDialog &editor)
{
    // Always the same file, saved.xml; later reads of saved.xml in the tests depend on this name.
    const QString path = QDir(dir->path()).filePath("saved.xml");
    // When saving fails, the panel is not reopened and the old panel stays loaded.
    if (!editor.savePanel(path))
        return false;
    return f->open(path);
}

QStringList TestShowXmlDialog::consoleErrors() const
{
    // The whole transcript of this test's prompt, in order; the tests search the joined text or
    // look at its last entry.
    return prompt->transcript();
}

void TestShowXmlDialog::treeShowsTheLivePanel()
{
    auto editor = makeEditor();
    QStandardItemModel *model = editor->treeModel();
    // Root container, the hidden formula, then the variable.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->item(0)->text(), QStringLiteral("Vertical"));
    QCOMPARE(model->item(1)->text(), QStringLiteral("HID"));
    QCOMPARE(model->item(1)->toolTip(), QStringLiteral("IN+1"));
    QCOMPARE(model->item(2)->text(), QStringLiteral("speed"));
    QCOMPARE(model->item(2)->data(ShowXMLDialog::VarRole).toInt(), 123);
    QStandardItem *root = model->item(0);
    QStringList texts;
    for (int i = 0; i < root->rowCount(); ++i)
        texts << root->child(i)->text();
    // The root's children in panel order: the group box shows its label, the Inner container shows
    // its kind, and the LED, which has no define, shows as Led.
    QCOMPARE(texts, (QStringList{"Box", "Vertical", "LOCKED", "HX", "Led"}));
    // The first child of the box is CB, whose tooltip carries its define.
    QCOMPARE(root->child(0)->child(0)->toolTip(), QStringLiteral("CB"));
    // Every item leads to its live widget.
    QCOMPARE(editor->objectAt(select(*editor, "SP")), objectOf(f->panel.get()->getActiveElement("SP")));
    // Clicking a variable empties the property table; an element fills it.
    editor->on_clicked(select(*editor, "SP"));
    // Selecting an element fills the property table through on_clicked; selecting the variable
    // afterwards must empty it again.
    QVERIFY(editor->propertyModel()->rowCount() > 0);
    editor->on_clicked(select(*editor, "speed"));
    QCOMPARE(editor->propertyModel()->rowCount(), 0);
}

// The Add menu, built from the kind table: the containers, a separator, the
// other kinds and the target variable, each entry with the icon of its name.
void TestShowXmlDialog::addMenuListsTheKindsInItsOrder()
{
    auto editor = makeEditor();
    QMenu *add = nullptr;
    // The Add submenu is found by its text among the context menu's actions; actions without a
    // submenu are skipped.
    for (QAction *action : editor->contextMenu()->actions()) {
        if (action->menu() && action->text() == QLatin1String("Add"))
            add = action->menu();
    }
    QVERIFY(add);
    QStringList entries;
    // Separators are written as "|", so the one comparison checks the order of the entries and
    // where the separator sits.
    for (QAction *action : add->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(entries.join(' '),
             QStringLiteral("Vertical Horizontal Grid Tab Absolute Group | Radio Combo Checkbox Spinbox HexSpinbox "
                            "DoubleSpinbox Knob Slider LineEdit TextEdit MathLabel Text Image LED Button ToggleButton "
                            "Timer Dial Thermo Plot RegView Table Var"));
    // The entries add the element of their kind.
    select(*editor, "SP");
    const QList<QAction *> actions = add->actions();
    const auto knob = std::find_if(actions.cbegin(), actions.cend(),
                                   [](const QAction *action) { return action->text() == QLatin1String("Knob"); });
    QVERIFY(knob != actions.cend());
    (*knob)->trigger();
    // No knob existed before, so the first one is numbered 0; SP was current, so the knob goes
    // beside it.
    QVERIFY(f->panel.get()->getActiveElement("KnobDefine_0"));
}

void TestShowXmlDialog::addedElementsAreNamedRegisteredAndSaved()
{
    auto editor = makeEditor();
    select(*editor, "Box");
    // The group box is made current, so the new checkbox goes into it as its last child.
    editor->treeView()->setCurrentIndex(editor->indexOf(f->panelWidget()->findChild<QGroupBox *>()));
    QVERIFY(editor->addElement(QStringLiteral("checkbox")));
    // After an add the new element becomes current, so the box is selected again before the second
    // checkbox is added.
    editor->treeView()->setCurrentIndex(editor->indexOf(f->panelWidget()->findChild<QGroupBox *>()));
    QVERIFY(editor->addElement(QStringLiteral("checkbox")));
    Panel *panel = f->panel.get();
    QVERIFY(panel->getActiveElement("CheckBoxDefine_0"));
    // Numbers count up per kind: the second checkbox gets 1 because CheckBoxDefine_0 is taken.
    QVERIFY(panel->getActiveElement("CheckBoxDefine_1"));
    // The new element is the current item, last in its container.
    QCOMPARE(editor->treeView()->currentIndex().data().toString(), QStringLiteral("CheckBoxDefine_1"));
    // Beside an element: at its place in the same container.
    select(*editor, "SP");
    QVERIFY(editor->addElement(QStringLiteral("spinbox")));
    QVERIFY(panel->getActiveElement("SpinBoxDefine_0"));
    QWidget *spin = qobject_cast<QWidget *>(objectOf(panel->getActiveElement("SpinBoxDefine_0")));
    QWidget *sp = qobject_cast<QWidget *>(objectOf(panel->getActiveElement("SP")));
    QCOMPARE(spin->parentWidget(), sp->parentWidget());
    // Beside an element, the new one takes that element's place and pushes it back one: with the
    // box holding CB, SP and the two new checkboxes, the spin box goes in at SP's index 1 and SP
    // moves to 2.
    QCOMPARE(ShowXMLDialog::indexInContainer(sp->parentWidget(), spin) + 1,
             ShowXMLDialog::indexInContainer(sp->parentWidget(), sp));
    // An edit gives it a header: saved and read again, it is exported there.
    setElementPropertyOf(spin, "header", "added.h");
    // Both properties are set on the widget directly instead of through the property table; they
    // must still reach the saved file.
    setElementPropertyOf(spin, "my_default", "5");
    QVERIFY(saveAndReopen(*editor));
    QVERIFY(panel->getActiveElement("CheckBoxDefine_0"));
    QVERIFY(panel->getActiveElement("SpinBoxDefine_0"));
    QCOMPARE(panel->getActiveElement("SpinBoxDefine_0")->value(KeywordValue, 0), QStringLiteral("5"));
    // Headers are exported from the reopened panel, so the define found in added.h comes from the
    // saved file.
    QVERIFY(f->exportHeaders(true));
    QFile header(QDir(dir->path()).filePath("added.h"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QByteArray text = header.readAll();
    QVERIFY2(text.contains("#define SpinBoxDefine_0 "), text.constData());
}

void TestShowXmlDialog::removedElementsLeaveEveryRegistry()
{
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    // Element count before any removal; the successful removals below must lower it by exactly
    // three.
    const int before = panel->getAllElements().size();
    QObject *box = f->panelWidget()->findChild<QGroupBox *>();
    QVERIFY(box);
    // LOCKED locks on CB: the box holding CB is refused first.
    editor->treeView()->setCurrentIndex(editor->indexOf(box));
    // The box holds CB, which LOCKED locks on, so this first removal is refused and the message
    // names the locker.
    editor->removeWidget();
    QVERIFY(panel->getActiveElement("CB"));
    QVERIFY(consoleErrors().join('\n').contains("LOCKED locks on it"));

    select(*editor, "LOCKED");
    // With LOCKED gone nothing names CB any more, so removing the box now takes CB and SP with it:
    // LOCKED, CB and SP are the three elements lost.
    editor->removeWidget();
    editor->treeView()->setCurrentIndex(editor->indexOf(box));
    editor->removeWidget();
    for (const char *gone : {"LOCKED", "CB", "SP"}) {
        QVERIFY2(!panel->getActiveElement(gone), gone);
        QVERIFY2(!panel->registries().elementExists(gone), gone);
        // Entries of the module table may be null, so each one is checked before its registers are
        // read.
        for (ModuleRecord *module : panel->registries().moduleTable)
            QVERIFY2(!module || !module->registers.contains(gone), gone);
    }
    QCOMPARE(panel->getAllElements().size(), before - 3);
    // Every element left still has its object, so the removal left no entry without a widget.
    for (ActiveElement *element : panel->getAllElements())
        QVERIFY(objectOf(element));
    // The headers no longer name them, and the saved panel has none of them.
    QVERIFY(f->exportHeaders(true));
    QFile header(QDir(dir->path()).filePath("edit.h"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QByteArray text = header.readAll();
    QVERIFY(!text.contains("#define CB ") && !text.contains("#define SP "));
    // HX stays in the header, which shows the header was written at all and that the missing
    // defines are not just an empty file.
    QVERIFY(text.contains("#define HX "));
    QVERIFY(saveAndReopen(*editor));
    QVERIFY(!panel->getActiveElement("CB"));
    QVERIFY(panel->getActiveElement("HX"));
    QCOMPARE(panel->getAllElements().size(), before - 3);
}

void TestShowXmlDialog::removalRefusedWhileOthersNameTheElement()
{
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    // The formulas of M and HID read IN.
    select(*editor, "IN");
    // M and HID both read IN, so the removal is refused and IN stays.
    editor->removeWidget();
    QVERIFY(panel->getActiveElement("IN"));
    QVERIFY(consoleErrors().join('\n').contains("reads it"));
    // The root and the hidden element stay.
    editor->treeView()->setCurrentIndex(editor->treeModel()->index(0, 0));
    editor->removeWidget();
    QVERIFY(editor->treeModel()->rowCount() == 3);
    // A container with the reader of its own element goes as a whole.
    QObject *inner = nullptr;
    // Inner has no define, so it is found by its my_label property; if several widgets matched,
    // the last one would be kept.
    for (QObject *object : f->panelWidget()->findChildren<QWidget *>())
        if (elementPropertyOf(object, "my_label").toString() == "Inner")
            inner = object;
    QVERIFY(inner);
    editor->treeView()->setCurrentIndex(editor->indexOf(inner));
    // Inner holds IN and M, whose reference would go with them, but HID lies outside and still
    // reads IN, so the removal is refused.
    editor->removeWidget();
    // HID still reads IN: refused.
    QVERIFY(panel->getActiveElement("IN"));
}

void TestShowXmlDialog::movesKeepPanelAndTreeTogether()
{
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    auto *box = f->panelWidget()->findChild<QGroupBox *>();
    auto *root = box->parentWidget();
    auto *hx = qobject_cast<QWidget *>(objectOf(panel->getActiveElement("HX")));
    // Into its own child: refused.
    QVERIFY(!editor->moveElement(root, box, -1));
    QVERIFY(!editor->moveElement(box, box, -1));
    // Into the group box, at its start.
    QVERIFY(editor->moveElement(hx, box, 0));
    QCOMPARE(hx->parentWidget(), static_cast<QWidget *>(box));
    QCOMPARE(ShowXMLDialog::indexInContainer(box, hx), 0);
    const QModelIndex index = editor->indexOf(hx);
    // The tree item moves with the widget: HX's item is now the first child of the box's item.
    QCOMPARE(editor->objectAt(index.parent()), static_cast<QObject *>(box));
    QCOMPARE(index.row(), 0);
    // A container moved before another keeps tree and panel in one order.
    QWidget *inner = nullptr;
    for (QWidget *widget : root->findChildren<QWidget *>())
        if (elementPropertyOf(widget, "my_label").toString() == "Inner")
            inner = widget;
    QVERIFY(inner);
    // Inner is moved to the box's current index, so it lands just before the box; with the box at
    // index 0, Inner takes 0 and the box moves to 1, in the tree and in the panel alike.
    QVERIFY(editor->moveElement(inner, root, ShowXMLDialog::indexInContainer(root, box)));
    QCOMPARE(editor->indexOf(inner).row() + 1, editor->indexOf(box).row());
    QVERIFY(ShowXMLDialog::indexInContainer(root, inner) < ShowXMLDialog::indexInContainer(root, box));
    // Saved and read again in its new place.
    QVERIFY(saveAndReopen(*editor));
    // Reopening builds new widgets, so HX is looked up again before its parent is checked.
    hx = qobject_cast<QWidget *>(objectOf(panel->getActiveElement("HX")));
    QVERIFY(qobject_cast<QGroupBox *>(hx->parentWidget()));
}

void TestShowXmlDialog::pastedCopiesAreIndependentAndUnique()
{
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    auto *box = f->panelWidget()->findChild<QGroupBox *>();
    editor->treeView()->setCurrentIndex(editor->indexOf(box));
    // The whole group box is copied, so each paste brings one copy of CB and one of SP.
    editor->copy();
    QObject *inner = nullptr;
    for (QObject *object : f->panelWidget()->findChildren<QWidget *>())
        if (elementPropertyOf(object, "my_label").toString() == "Inner")
            inner = object;
    // Inner is a container, so the paste goes into it.
    editor->treeView()->setCurrentIndex(editor->indexOf(inner));
    QVERIFY(editor->pasteElement());
    // Inner is made current again before the second paste, because the first paste changed the
    // current item.
    editor->treeView()->setCurrentIndex(editor->indexOf(inner));
    QVERIFY(editor->pasteElement());
    // Each paste numbers the copies by original name: the first paste gives the _Copy1 names, the
    // second the _Copy2 names.
    for (const char *name : {"CB_Copy1", "SP_Copy1", "CB_Copy2", "SP_Copy2"})
        QVERIFY2(panel->getActiveElement(name), name);
    // Own values and own header entries.
    ActiveElement *copy = panel->getActiveElement("SP_Copy1");
    QCOMPARE(copy->value(KeywordValue, 0), QStringLiteral("4"));
    // Changing the copy must leave SP at its default of 4, which shows the copy keeps a value of
    // its own.
    copy->setValue(QStringLiteral("8"), KeywordValue);
    QCOMPARE(panel->getActiveElement("SP")->value(KeywordValue, 0), QStringLiteral("4"));
    // A copy after an element goes right after it.
    select(*editor, "HX");
    editor->copy();
    QWidget *pasted = editor->pasteElement();
    QVERIFY(pasted);
    // HX had no copy yet, so this one is numbered 1.
    QCOMPARE(pasted->objectName(), QStringLiteral("HX_Copy1"));
    QWidget *hx = qobject_cast<QWidget *>(objectOf(panel->getActiveElement("HX")));
    QCOMPARE(ShowXMLDialog::indexInContainer(hx->parentWidget(), pasted),
             ShowXMLDialog::indexInContainer(hx->parentWidget(), hx) + 1);
    // Removing a copy leaves the rest; the original copied element going
    // makes paste a no-op.
    select(*editor, "HX_Copy1");
    // Removing a copy leaves its original and the other copies in place.
    editor->removeWidget();
    QVERIFY(!panel->getActiveElement("HX_Copy1"));
    select(*editor, "HX");
    // HX is the element that was copied last; once it is removed the editor forgets it, and the
    // next paste returns null.
    editor->removeWidget();
    QVERIFY(!editor->copiedElement());
    QVERIFY(!editor->pasteElement());
    // Saved and read again, the copies are there with their values.
    QVERIFY(saveAndReopen(*editor));
    QVERIFY(panel->getActiveElement("CB_Copy2"));
    QVERIFY(f->exportHeaders(true));
    QFile header(QDir(dir->path()).filePath("edit.h"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QByteArray text = header.readAll();
    // The copies take their header from the originals, so their defines appear in edit.h next to
    // the originals' defines.
    QVERIFY2(text.contains("#define SP_Copy1 "), text.constData());
    QVERIFY(text.contains("#define SP_Copy2 "));
}

void TestShowXmlDialog::pastingAContainerIntoItselfCopiesItOnce()
{
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    auto *box = f->panelWidget()->findChild<QGroupBox *>();
    editor->treeView()->setCurrentIndex(editor->indexOf(box));
    editor->copy();
    editor->treeView()->setCurrentIndex(editor->indexOf(box));
    // The box is both the copied element and the current container, so the copy goes inside it.
    QWidget *pasted = editor->pasteElement();
    QVERIFY(pasted);
    QCOMPARE(pasted->parentWidget(), static_cast<QWidget *>(box));
    QVERIFY(panel->getActiveElement("CB_Copy1"));
    // The copy is made from the box as it was before the paste, so the new copy is not copied a
    // second time into itself.
    QVERIFY(!panel->getActiveElement("CB_Copy1_Copy2"));
    // The pasted copy holds exactly one checkbox, the copy of CB.
    QCOMPARE(pasted->findChildren<CheckBox *>().size(), 1);
}

// A radio button pasted or added beside a button of a group joins that group
// under the next free number; the grown group is saved and read again whole.
void TestShowXmlDialog::radioButtonsGrowTheirGroup()
{
    // MODE has buttons with ids 0 and 1; CB gives the container a second element.
    QVERIFY(load(QStringLiteral(R"(<verticalcontainer>
<header file="edit.h">
<radio define="MODE" default="0">
  <radiobutton label="Off" value="0"/>
  <radiobutton label="On" value="1"/>
</radio>
<checkbox define="CB" label="Check"/>
</header>
</verticalcontainer>)")));
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    auto *group = qobject_cast<ButtonGroup *>(objectOf(panel->getActiveElement("MODE")));
    QVERIFY(group);
    // Button 1 is "On"; the copies and the added button are placed beside it.
    QAbstractButton *on = group->button(1);
    QWidget *container = on->parentWidget();

    editor->treeView()->setCurrentIndex(editor->indexOf(on));
    editor->copy();
    editor->treeView()->setCurrentIndex(editor->indexOf(on));
    // The pasted button joins MODE under the next free id, 2, and keeps the copied label.
    QWidget *first = editor->pasteElement();
    QVERIFY(first);
    editor->treeView()->setCurrentIndex(editor->indexOf(first));
    // "On" is still the copied element, but the first copy is current, so the second copy goes
    // after it and gets id 3.
    QWidget *second = editor->pasteElement();
    QVERIFY(second);
    QCOMPARE(group->buttons().size(), 4);
    QCOMPARE(group->id(qobject_cast<QAbstractButton *>(first)), 2);
    QCOMPARE(group->id(qobject_cast<QAbstractButton *>(second)), 3);
    // userData holds the button's value, so it matches its id.
    QCOMPARE(first->property("userData").toString(), QStringLiteral("2"));
    QCOMPARE(static_cast<QAbstractButton *>(first)->text(), QStringLiteral("On"));
    QCOMPARE(ShowXMLDialog::indexInContainer(container, first), ShowXMLDialog::indexInContainer(container, on) + 1);

    // "Add Radio" beside a button of the group grows it too.
    editor->treeView()->setCurrentIndex(editor->indexOf(on));
    // Beside a button of the group, a new radio button joins the group and takes the next free id,
    // 4, in the same container.
    QVERIFY(editor->addElement(QStringLiteral("radiobutton")));
    QCOMPARE(group->buttons().size(), 5);
    QCOMPARE(group->button(4)->property("userData").toString(), QStringLiteral("4"));
    QCOMPARE(group->button(4)->parentWidget(), container);
    // Added to a container, a radio button starts a group of its own.
    editor->treeView()->setCurrentIndex(editor->treeModel()->item(0)->index());
    QVERIFY(editor->addElement(QStringLiteral("radiobutton")));
    QCOMPARE(group->buttons().size(), 5);

    QVERIFY(saveAndReopen(*editor));
    group = qobject_cast<ButtonGroup *>(objectOf(panel->getActiveElement("MODE")));
    QVERIFY(group);
    QCOMPARE(group->buttons().size(), 5);
    for (int id = 0; id < 5; ++id)
        QCOMPARE(group->button(id)->property("userData").toString(), QString::number(id));
    // Setting MODE to 3 through the defines checks the button with id 3, which shows the ids
    // written to the saved file are used after reopening.
    QVERIFY(panel->defines().setElementByDefine("MODE", "3"));
    QVERIFY(group->button(3)->isChecked());
}

void TestShowXmlDialog::variablesAddedAndRemoved()
{
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    // The second call uses a name that is taken and is refused; CB, an element's define, and
    // "$VALUE$" are refused as well.
    QVERIFY(editor->addVariable("level"));
    QVERIFY(!editor->addVariable("level"));
    QVERIFY(!editor->addVariable("CB"));
    QVERIFY(!editor->addVariable("$VALUE$"));
    QVERIFY(panel->registries().variablesByName.contains("level"));
    select(*editor, "speed");
    // Variables are removed through the tree like elements, once select has made the variable's
    // item current.
    editor->removeWidget();
    QVERIFY(!panel->registries().variablesByName.contains("speed"));
    QVERIFY(saveAndReopen(*editor));
    QVERIFY(panel->registries().variablesByName.contains("level"));
    QVERIFY(!panel->registries().variablesByName.contains("speed"));
}

void TestShowXmlDialog::propertiesDialogStoresWhatChanged()
{
    Panel *panel = f->panel.get();
    // The disclaimer is cleared first, so the check after the dialog can tell that accepting it
    // stored no disclaimer of its own.
    panel->setDefaultDisclaimer(QString());
    {
        // OK without a change keeps the program's disclaimer.
        XMLPropertiesDialog dialog(panel);
        // The port and its settings are stored trimmed, and the parity letter comes back in upper
        // case: " 9600;8;n;1 " is stored as "9600;8;N;1".
        dialog.ioPortEdit->setText(" /dev/ttyUSB0 ");
        dialog.parametersEdit->setText(" 9600;8;n;1 ");
        // The minimum "1.2" is stored as "1.2.0"; the maximum is only checked against itself after
        // the round trip.
        dialog.minVersionEdit->setText("1.2");
        dialog.maxVersionEdit->setText("3");
        dialog.loadSaveCheck->setChecked(false);
        // The version text holds <, & and quotes; it must come back unchanged after the panel is
        // saved and read.
        dialog.versionEdit->setText("V2 <beta> & \"more\"");
        dialog.accept();
    }
    QVERIFY(!panel->header().hasOwnDisclaimer);
    QCOMPARE(panel->header().ioPortName, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(panel->header().ioPortSettings, QStringLiteral("9600;8;N;1"));
    QString min;
    QString max;
    panel->header().getFWVersionRange(min, max);
    QCOMPARE(min, QStringLiteral("1.2.0"));
    auto editor = makeEditor();
    QVERIFY(saveAndReopen(*editor));
    QVERIFY(!panel->header().loadSaveAllowed);
    // The unchecked load/save box and the version text are checked on the reopened panel, so they
    // show what the saved file holds.
    QCOMPARE(panel->header().xmlVersion, QStringLiteral("V2 <beta> & \"more\""));
    QCOMPARE(panel->header().ioPortName, QStringLiteral("/dev/ttyUSB0"));
    QString min2;
    QString max2;
    panel->header().getFWVersionRange(min2, max2);
    QCOMPARE(min2, min);
    QCOMPARE(max2, max);
}

void TestShowXmlDialog::failedSaveKeepsTheOldFile()
{
    auto editor = makeEditor();
    const QString locked = QDir(dir->path()).filePath("locked");
    QVERIFY(QDir().mkpath(locked));
    const QString path = QDir(locked).filePath("panel.xml");
    QVERIFY(!writeTestFile(path, "old").isEmpty());
    // Only read and execute stay on the folder and only read on the file, so the save cannot
    // create or overwrite anything in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    const bool writable = QFileInfo(locked).isWritable(); // root ignores the bits
    if (!writable) {
        // The failed save reports that it cannot open the file, and the old content "old" is still
        // there.
        QVERIFY(!editor->savePanel(path));
        QVERIFY(consoleErrors().join('\n').contains("Cannot open file"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }
    // Write permission is given back so the temporary folder and the file in it can be removed
    // when the test is done.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A cancelled save dialog writes nothing and keeps the working folder.
    QString workingDir = locked;
    bool saved = false;
    // Only the sixth to eighth services are given: they read and set workingDir, and the last
    // records that a save took place.
    editor->setServices({{}, {}, {}, {}, {}, [&workingDir] { return workingDir; },
                         [&workingDir](const QString &d) { workingDir = d; },
                         [&saved](const QString &) { saved = true; }});
    // The save request goes to the installed prompt, which gives no file name; the last transcript
    // line holds its title and file filter, and neither the folder nor the save callback is
    // touched.
    editor->saveXML();
    QVERIFY(!saved);
    QCOMPARE(workingDir, locked);
    QVERIFY2(consoleErrors().last().startsWith("Save GUI XML: ") && consoleErrors().last().endsWith(" GUI Files (*.xml)"),
             qPrintable(consoleErrors().last()));
    // An editor whose panel was replaced saves nothing.
    QVERIFY(load(QString::fromUtf8(editorPanel)));
    // The pending deferred deletes are run now, so the old panel's objects are really gone before
    // the stale editor tries to save.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString stale = QDir(dir->path()).filePath("stale.xml");
    QVERIFY(!editor->savePanel(stale));
    // Saving nothing also means no file is created.
    QVERIFY(!QFile::exists(stale));
}

void TestShowXmlDialog::defineEditsRenameOrAreRefused()
{
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    // Sets the value cell of every row whose first column is the given name, makes that cell
    // current and commits it through closeEditor; a name that no row has changes nothing.
    const auto edit = [&editor](const QString &row, const QString &value) {
        QStandardItemModel *model = editor->propertyModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() != row)
                continue;
            model->setData(model->index(r, 1), value);
            editor->propertyView()->setCurrentIndex(model->index(r, 1));
            editor->closeEditor(nullptr, QAbstractItemDelegate::NoHint);
        }
    };
    editor->on_clicked(select(*editor, "SP"));
    // CB is taken, so the edit is refused: SP keeps its define and CB's widget keeps its name.
    edit("Define", "CB"); // taken
    QVERIFY(panel->getActiveElement("SP"));
    QCOMPARE(objectOf(panel->getActiveElement("CB"))->objectName(), QStringLiteral("CB"));
    // A free name renames SP: the old define is gone and the widget takes the new name.
    edit("Define", "SPEED");
    QVERIFY(!panel->getActiveElement("SP"));
    QCOMPARE(objectOf(panel->getActiveElement("SPEED"))->objectName(), QStringLiteral("SPEED"));
    // IN is read by two formulas: they read INPUT from now on, live and saved.
    editor->on_clicked(select(*editor, "IN"));
    edit("Define", "INPUT");
    QVERIFY(!panel->getActiveElement("IN"));
    QVERIFY(panel->getActiveElement("INPUT"));
    // The formula is rewritten in place: "IN*2" becomes "INPUT*2".
    QCOMPARE(elementPropertyOf(objectOf(panel->getActiveElement("M")), "expression").toString(), QStringLiteral("INPUT*2"));
    QVERIFY(!panel->feedsFormula("IN"));
    QVERIFY(panel->feedsFormula("INPUT"));
    panel->getActiveElement("INPUT")->setValue(QStringLiteral("21"), KeywordValue);
    // The formula now reads the renamed element: INPUT = 21 gives M = 21 * 2 = 42.
    QCOMPARE(panel->getActiveElement("M")->value(KeywordValue, 0).trimmed(), QStringLiteral("42"));
    // A common property edit reaches the saved panel.
    editor->on_clicked(select(*editor, "SPEED"));
    // An ordinary property row, not the Define row, is edited here.
    edit("default", "6");
    QVERIFY(f->exportHeaders(true));
    QVERIFY(saveAndReopen(*editor));
    QVERIFY(panel->getActiveElement("SPEED"));
    QVERIFY(!panel->getActiveElement("SP"));
    QCOMPARE(panel->getActiveElement("SPEED")->value(KeywordValue, 0), QStringLiteral("6"));
    QVERIFY(f->exportHeaders(true));
    QFile header(QDir(dir->path()).filePath("edit.h"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QByteArray text = header.readAll();
    QVERIFY(text.contains("#define SPEED "));
    QVERIFY(!text.contains("#define SP "));
    panel->getActiveElement("INPUT")->setValue(QStringLiteral("5"), KeywordValue);
    // After the round trip M still follows INPUT: 5 * 2 = 10.
    QCOMPARE(panel->getActiveElement("M")->value(KeywordValue, 0).trimmed(), QStringLiteral("10"));
    QCOMPARE(elementPropertyOf(objectOf(panel->getActiveElement("HID")), "expression").toString(),
             QStringLiteral("INPUT+1"));

    // A register path is a name like any other; an empty one is refused.
    editor = makeEditor();
    editor->on_clicked(select(*editor, "SPEED"));
    // A dotted name is accepted as a define as it stands.
    edit("Define", "GPIO.CR.SPEED");
    QVERIFY(panel->getActiveElement("GPIO.CR.SPEED"));
    // An empty define is refused, and the element keeps its last name.
    edit("Define", "");
    QVERIFY(panel->getActiveElement("GPIO.CR.SPEED"));
}

void TestShowXmlDialog::renameDefine(ShowXMLDialog &editor, const QString &oldName, const QString &newName)
{
    // Selecting the element and clicking it fills the property table where the Define row is
    // edited.
    editor.on_clicked(select(editor, oldName));
    QStandardItemModel *model = editor.propertyModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() != QLatin1String("Define"))
            continue;
        model->setData(model->index(r, 1), newName);
        editor.propertyView()->setCurrentIndex(model->index(r, 1));
        // closeEditor commits the edit of the current cell, which runs the rename.
        editor.closeEditor(nullptr, QAbstractItemDelegate::NoHint);
    }
}

// What a row checks on the live panel, after the rename and again on the
// saved panel read back.
enum class RenameCheck { Formula, Led, Plot, Lock, RenamedLocker, SetDef, ComboItem, TabPage, TableSource, Condition, Prefix };
// Lets RenameCheck be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(RenameCheck)

// One row per kind of reference the panel holds: after the rename the
// reference works under the new name, and the saved panel names it so.
void TestShowXmlDialog::renameCarriesEveryReference_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<RenameCheck>("check");
    // Text that must appear in the saved file after the rename.
    QTest::addColumn<QStringList>("saved");   // in the saved panel
    // Text that must not appear in the saved file; most entries are the old reference, quoted so
    // that names that only contain it do not match.
    QTest::addColumn<QStringList>("unsaved"); // never in it

    const QString spinA = QStringLiteral(R"(<spinbox define="A" range="0;100" default="0"/>)");
    // AB sits next to A to show that only the whole name A is replaced in the formula.
    QTest::newRow("formula")
        << spinA + R"(<spinbox define="AB" range="0;100" default="5"/><math define="M" formula="A*2+AB" format="%d"/>)"
        << "A" << "ALPHA" << RenameCheck::Formula << QStringList{R"(formula="ALPHA*2+AB")"}
        << QStringList{R"(formula="A*2)"};
    // The LED watches bit 0x2 of A, and the log has a column for A as well.
    QTest::newRow("LED data") << spinA + R"(<led data="A" bitmask="0x2"/><log define="LG"><logitem data="A" label="a"/></log>)"
                              << "A" << "ALPHA" << RenameCheck::Led
                              << QStringList{R"(data="ALPHA")"} << QStringList{R"(data="A")"};
    QTest::newRow("plot, dial and thermometer data")
        << spinA + R"(<plot define="P" maxX="50" maxY="5"><curve label="a" data="A" color="255;0;0"/></plot><dial data="A" min="0" max="100"/><thermo data="A" min="0" max="100"/>)"
        << "A" << "ALPHA" << RenameCheck::Plot << QStringList{R"(data="ALPHA")"} << QStringList{R"(data="A")"};
    // Renamed while the lock holds: the lock records follow too.
    QTest::newRow("lockon")
        << R"(<checkbox define="A" label="a"/><checkbox define="LOCKER" label="l" lockon="A=1"/>)" << "A"
        << "ALPHA" << RenameCheck::Lock << QStringList{R"(lockon="ALPHA=1")"} << QStringList{R"(lockon="A=1")"};
    // Elements of a tree container keep their saved form on their rows.
    QTest::newRow("lockon in a tree container")
        << R"(<treecontainer headerlabels="a;b" columnwidths="100;50"><branch label="x"><checkbox define="A" label="a"/><checkbox define="LOCKER" label="l" lockon="A=1"/></branch></treecontainer>)"
        << "A" << "ALPHA" << RenameCheck::Lock << QStringList{R"(lockon="ALPHA=1")"}
        << QStringList{R"(lockon="A=1")"};
    // Here the locker is renamed, not the locked element; the lock text in the saved file stays
    // "A=1".
    QTest::newRow("locker renamed while it locks")
        << R"(<checkbox define="A" label="a"/><checkbox define="LOCKER" label="l" lockon="A=1"/>)" << "LOCKER"
        << "KEEPER" << RenameCheck::RenamedLocker << QStringList{R"(define="KEEPER")", R"(lockon="A=1")"}
        << QStringList{"LOCKER"};
    // Both forms are listed: A assigned a value and A.visible; both must be renamed.
    QTest::newRow("setDef")
        << spinA + R"(<checkbox define="S" label="s" setDef="A=7;A.visible=1"/>)" << "A" << "ALPHA"
        << RenameCheck::SetDef << QStringList{R"(setDef="ALPHA=7;ALPHA.visible=1")"} << QStringList{R"("A=7)"};
    QTest::newRow("combo item setdef and cond")
        << spinA + R"(<combo define="K"><item label="x" value="0"/><item label="y" value="1" setdef="A=5" cond="A==0"/></combo>)"
        << "A" << "ALPHA" << RenameCheck::ComboItem << QStringList{R"(setdef="ALPHA=5")", R"(cond="ALPHA==0")"}
        << QStringList{R"("A=5")", R"("A==0")"};
    QTest::newRow("tab page selectsetdef")
        << R"(<tabcontainer label="T"><groupcontainer label="G1"><spinbox define="A" range="0;100" default="0"/></groupcontainer><groupcontainer label="G2" selectsetdef="A=9"><text label="t"/></groupcontainer></tabcontainer>)"
        << "A" << "ALPHA" << RenameCheck::TabPage << QStringList{R"(selectsetdef="ALPHA=9")"}
        << QStringList{R"("A=9")"};
    // The table's math column takes its values from M, so renaming M must change the column's
    // source.
    QTest::newRow("table math source")
        << R"(<math define="M" formula="1+1" format="%d"/><table define="T" numrows="2"><column type="regname" label="Register"/><column type="math" label="Sum" source="M"/></table>)"
        << "M" << "SUM" << RenameCheck::TableSource << QStringList{R"(source="SUM")"}
        << QStringList{R"(source="M")"};
    // The action sets T only when its condition on A holds; the condition must follow the rename.
    QTest::newRow("condition")
        << spinA + R"(<spinbox define="T" range="0;100" default="0"/><checkbox define="C" label="c"><action event="checked" cmd="setDef" data="T=3" cond="A==1"/></checkbox>)"
        << "A" << "ALPHA" << RenameCheck::Condition << QStringList{R"(cond="ALPHA==1")"}
        << QStringList{R"(cond="A==1")"};
    // Names that begin with the renamed one are other names.
    QTest::newRow("prefix of another name")
        << spinA
               + R"(<spinbox define="AB" range="0;100" default="0"/><spinbox define="A_X" range="0;100" default="0"/><led data="AB" bitmask="0x1"/><checkbox define="L" label="l" lockon="AB=1;A_X=2"/><checkbox define="S" label="s" setDef="AB=4;A_X.visible=1"/><math define="M" formula="AB+A_X+A" format="%d"/>)"
        << "A" << "ALPHA" << RenameCheck::Prefix
        << QStringList{R"(data="AB")", R"(lockon="AB=1;A_X=2")", R"(setDef="AB=4;A_X.visible=1")",
                       R"(formula="AB+A_X+ALPHA")"}
        << QStringList{"ALPHAB", "ALPHA_X"};
}

void TestShowXmlDialog::renameCarriesEveryReference()
{
    QFETCH(QString, body);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(RenameCheck, check);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, unsaved);

    // The row's body is placed inside a header container, so each element is exported like those
    // of editorPanel.
    QVERIFY(load(QStringLiteral("<verticalcontainer>\n<header file=\"edit.h\">\n%1\n</header>\n</verticalcontainer>")
                     .arg(body)));
    Panel *panel = f->panel.get();
    // A missing element aborts the whole run through qFatal, because the lambdas below use the
    // pointer right away.
    const auto element = [panel](const char *name) {
        ActiveElement *found = panel->getActiveElement(QLatin1String(name));
        if (!found)
            qFatal("no element %s", name);
        return found;
    };
    const auto set = [&element](const char *name, const char *value) {
        element(name)->setValue(QLatin1String(value), KeywordValue);
    };
    // The current value, trimmed, read with the second argument 1.
    const auto valueOf = [&element](const char *name) { return element(name)->value(KeywordValue, 1).trimmed(); };
    // The lock holds before the rename.
    if (check == RenameCheck::Lock || check == RenameCheck::RenamedLocker) {
        set("LOCKER", "1");
        QVERIFY(element("A")->isLocked());
    }

    auto editor = makeEditor();
    renameDefine(*editor, oldName, newName);
    QVERIFY(!panel->getActiveElement(oldName));
    QVERIFY(panel->getActiveElement(newName));

    bool reopened = false;
    // Holds the checks after the rename; it runs on the live panel and again on the reopened one,
    // which is why it reads the reopened flag.
    const auto live = [&]() {
        switch (check) {
        case RenameCheck::Formula:
            set("ALPHA", "21");
            // AB has its default 5, so ALPHA = 21 gives M = 21 * 2 + 5 = 47.
            QCOMPARE(valueOf("M"), QStringLiteral("47"));
            break;
        case RenameCheck::Led: {
            auto *led = f->panelWidget()->findChild<Led *>();
            QVERIFY(led);
            set("ALPHA", "2");
            // The mask is 0x2: the value 2 lights the LED, and 1, with only bit 0 set, does not.
            QVERIFY(led->isLit());
            set("ALPHA", "1");
            QVERIFY(!led->isLit());
            // The log column follows too (the saved panel keeps no log columns).
            if (!reopened) {
                auto *log = f->panelWidget()->findChild<LogLabel *>();
                QVERIFY(log);
                QVERIFY(log->hasLogItem(QStringLiteral("ALPHA")));
                QVERIFY(!log->hasLogItem(QStringLiteral("A")));
            }
            break;
        }
        case RenameCheck::Plot: {
            auto *plot = f->panelWidget()->findChild<MyQwtPlot *>();
            QVERIFY(plot);
            const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
            QCOMPARE(curves.size(), 1);
            auto *curve = static_cast<QwtPlotCurve *>(curves.first());
            const size_t before = curve->dataSize();
            set("ALPHA", "3");
            set("ALPHA", "4");
            // Each value set adds one point to the curve, so two sets add two.
            QCOMPARE(curve->dataSize(), before + 2);
            auto *dial = f->panelWidget()->findChild<QwtDial *>();
            auto *thermo = f->panelWidget()->findChild<QwtThermo *>();
            QVERIFY(dial && thermo);
            QCOMPARE(dial->value(), 4.0);
            // The dial and the thermometer show the last value set, 4.
            QCOMPARE(thermo->value(), 4.0);
            break;
        }
        case RenameCheck::Lock:
            set("LOCKER", "0");
            QVERIFY(!element("ALPHA")->isLocked());
            set("ALPHA", "0");
            set("LOCKER", "1");
            QVERIFY(element("ALPHA")->isLocked());
            QCOMPARE(valueOf("ALPHA"), QStringLiteral("1"));
            break;
        case RenameCheck::RenamedLocker:
            set("KEEPER", "0");
            QVERIFY(!element("A")->isLocked());
            set("KEEPER", "1");
            QVERIFY(element("A")->isLocked());
            // The lock record now names the locker by its new name.
            QCOMPARE(element("A")->lockedByNames(), QStringList{"KEEPER"});
            break;
        case RenameCheck::SetDef:
            set("S", "0");
            set("ALPHA", "0");
            set("S", "1");
            QCOMPARE(valueOf("ALPHA"), QStringLiteral("7"));
            break;
        case RenameCheck::ComboItem:
            set("K", "0");
            set("ALPHA", "0");
            set("K", "1");
            QCOMPARE(valueOf("ALPHA"), QStringLiteral("5"));
            break;
        case RenameCheck::TabPage: {
            auto *tabs = f->panelWidget()->findChild<QTabWidget *>();
            QVERIFY(tabs);
            // Showing the page runs its list (after one round through the tabs).
            tabs->setCurrentIndex(1);
            tabs->setCurrentIndex(0);
            set("ALPHA", "0");
            tabs->setCurrentIndex(1);
            QCOMPARE(valueOf("ALPHA"), QStringLiteral("9"));
            break;
        }
        case RenameCheck::TableSource: {
            auto *table = qobject_cast<Table *>(objectOf(element("T")));
            QVERIFY(table);
            // The column names the new name, and looking that name up gives the renamed element.
            QCOMPARE(table->column(1).source, QStringLiteral("SUM"));
            QCOMPARE(panel->getActiveElement(table->column(1).source), element("SUM"));
            break;
        }
        case RenameCheck::Condition:
            set("C", "0");
            set("T", "0");
            set("ALPHA", "0");
            set("C", "1");
            // ALPHA is 0, so the condition ALPHA==1 fails and checking C leaves T at 0.
            QCOMPARE(valueOf("T"), QStringLiteral("0"));
            set("C", "0");
            set("ALPHA", "1");
            set("C", "1");
            // With ALPHA at 1 the condition holds, and checking C runs the action's setDef, which
            // sets T to 3.
            QCOMPARE(valueOf("T"), QStringLiteral("3"));
            break;
        case RenameCheck::Prefix: {
            auto *led = f->panelWidget()->findChild<Led *>();
            QVERIFY(led);
            set("AB", "1");
            // AB is a different name from A, so the LED on AB still follows AB.
            QVERIFY(led->isLit());
            set("L", "1");
            QVERIFY(element("AB")->isLocked());
            // The lock locks AB and A_X by their unchanged names.
            QVERIFY(element("A_X")->isLocked());
            set("ALPHA", "10");
            // The lock set AB to 1 and A_X to 2, so M = 1 + 2 + 10 = 13.
            QCOMPARE(valueOf("M"), QStringLiteral("13"));
            break;
        }
        }
    };
    live();
    // A failed QVERIFY inside the lambda only returns from the lambda, so the test must stop here
    // by itself.
    if (QTest::currentTestFailed())
        return;

    const QString path = QDir(dir->path()).filePath("saved.xml");
    QVERIFY(editor->savePanel(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Each expected text is looked for in the whole saved file; the message prints the file when
    // one is missing.
    for (const QString &part : saved)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in\n") + text));
    for (const QString &part : unsaved)
        QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" still in\n") + text));

    // Read back, the panel works under the new name alike.
    QVERIFY(f->open(path));
    reopened = true;
    live();
}

// Whether a live reference of the panel (actions and their conditions,
// setDef lists, lock conditions and records, sources) names name as a word.
static bool liveReferencesName(Panel *panel, const QString &name)
{
    // Matches the name only where no letter, digit or underscore touches it on either side: for A,
    // "A=7" and "A.visible" match, while "ALPHA" and "AB" do not; escape keeps dots in a name
    // literal.
    const QRegularExpression word(QStringLiteral("(^|[^A-Za-z0-9_])%1($|[^A-Za-z0-9_])")
                                      .arg(QRegularExpression::escape(name)));
    // Scans the texts of every holder of a define reference and stops at the first one that names
    // the name.
    for (QObject *holder : panel->rename().defineReferenceHolders()) {
        for (const QString &text : PanelRename::defineReferenceTexts(holder)) {
            if (word.match(text).hasMatch())
                return true;
        }
    }
    return false;
}

// Renames after edits and after other renames: the editor renames through
// what it learnt of the panel before, which must not miss a reference an
// edit, a lock or an earlier rename brought. Each row is a list of steps;
// afterwards the saved panel and the live references name only the new
// names, as renaming in everything the panel holds gives them.
//   rename OLD NEW   the Define row of OLD set to NEW
//   paste NAME       a copy of NAME pasted after it
//   set NAME VALUE   the element's value (locks follow)
//   setdef TEXT      the panel's setDef (a tab page hidden or shown)
//   lockedby NAME L  NAME is locked by L alone
void TestShowXmlDialog::renameFollowsEditsAndEarlierRenames_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("saved");    // in the saved panel
    QTest::addColumn<QStringList>("unsaved");  // never in it
    QTest::addColumn<QStringList>("liveGone"); // no live reference names these
    QTest::addColumn<QStringList>("liveNamed"); // a live reference names each

    const QString spinA = QStringLiteral(R"(<spinbox define="A" range="0;100" default="0"/>)");
    const QString spinX = QStringLiteral(R"(<spinbox define="X" range="0;100" default="0"/>)");
    // X is renamed first so that the rename of A comes after another rename and a paste; the
    // pasted copy of S must carry the new name as well.
    QTest::newRow("pasted after a rename")
        << spinA + spinX + R"(<verticalcontainer label="V"><checkbox define="S" label="s" setDef="A=7"/></verticalcontainer>)"
        << QStringList{"rename X XX", "paste S", "rename A ALPHA"}
        << QStringList{R"(define="S_Copy1")", R"(setDef="ALPHA=7")"} << QStringList{R"("A=7")"}
        << QStringList{"A"} << QStringList{"ALPHA"};
    QTest::newRow("renamed twice")
        << spinA
               + R"(<checkbox define="LOCKER" label="l" lockon="A=1"/><checkbox define="S" label="s" setDef="A=7;A.visible=1"><action event="checked" cmd="setDef" data="A=2" cond="A==1"/></checkbox><math define="M" formula="A*2" format="%d"/>)"
        << QStringList{"rename A B", "rename B C"}
        << QStringList{R"(lockon="C=1")", R"(setDef="C=7;C.visible=1")", R"(data="C=2")", R"(cond="C==1")",
                       R"(formula="C*2")"}
        << QStringList{R"("A=)", R"("B=)", R"("A*2")", R"("B*2")", R"("A==1")", R"("B==1")"}
        << QStringList{"A", "B"} << QStringList{"C"};
    QTest::newRow("tree container rows renamed twice")
        << R"(<treecontainer headerlabels="a;b" columnwidths="100;50"><branch label="x"><checkbox define="A" label="a"/><checkbox define="LOCKER" label="l" lockon="A=1"/><checkbox define="S" label="s" setDef="A=3"/></branch></treecontainer>)"
        << QStringList{"rename A B", "rename B C"} << QStringList{R"(lockon="C=1")", R"(setDef="C=3")"}
        << QStringList{R"("A=1")", R"("B=1")", R"("A=3")", R"("B=3")"} << QStringList{"A", "B"}
        << QStringList{"C"};
    // The timer and the hidden formula are invisible, yet their action, condition and formula must
    // be renamed too.
    QTest::newRow("invisible elements")
        << spinA + spinX
               + R"(<timer define="TM" interval="100" visible="false"><action event="changed" cmd="setDef" data="A=1" cond="A==0"/></timer><math define="HID" formula="A+1" visible="false"/>)"
        << QStringList{"rename X XX", "rename A ALPHA"}
        << QStringList{R"(data="ALPHA=1")", R"(cond="ALPHA==0")", R"(formula="ALPHA+1")"}
        << QStringList{R"("A=1")", R"("A==0")", R"("A+1")"} << QStringList{"A"} << QStringList{"ALPHA"};
    // The lock forms after the first rename: the records it leaves are
    // renamed with the locker and with the locked element.
    QTest::newRow("lock formed after a rename")
        << spinX + R"(<checkbox define="A" label="a"/><checkbox define="LOCKER" label="l" lockon="A=1"/>)"
        << QStringList{"rename X XX", "set LOCKER 1", "rename LOCKER KEEPER", "lockedby A KEEPER",
                       "rename A ALPHA", "lockedby ALPHA KEEPER"}
        << QStringList{R"(define="KEEPER")", R"(lockon="ALPHA=1")"} << QStringList{"LOCKER", R"("A=1")"}
        << QStringList{"LOCKER", "A"} << QStringList{"KEEPER", "ALPHA"};
    // Page P2 is hidden while A is renamed and shown again afterwards; its selectsetdef and the
    // setDef of its checkbox must still read ALPHA.
    QTest::newRow("hidden tab page")
        << R"(<tabcontainer label="T"><verticalcontainer define="P1" label="One"><spinbox define="A" range="0;100" default="0"/><spinbox define="X" range="0;100" default="0"/></verticalcontainer><verticalcontainer define="P2" label="Two" selectsetdef="A=9"><checkbox define="S" label="s" setDef="A=3"/></verticalcontainer></tabcontainer>)"
        << QStringList{"rename X XX", "setdef P2.visible=0", "rename A ALPHA", "setdef P2.visible=1"}
        << QStringList{R"(selectsetdef="ALPHA=9")", R"(setDef="ALPHA=3")"} << QStringList{R"("A=9")", R"("A=3")"}
        << QStringList{"A"} << QStringList{"ALPHA"};
}

void TestShowXmlDialog::renameFollowsEditsAndEarlierRenames()
{
    QFETCH(QString, body);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, unsaved);
    QFETCH(QStringList, liveGone);
    QFETCH(QStringList, liveNamed);

    QVERIFY(load(QStringLiteral("<verticalcontainer>\n<header file=\"edit.h\">\n%1\n</header>\n</verticalcontainer>")
                     .arg(body)));
    Panel *panel = f->panel.get();
    auto editor = makeEditor();
    // Each step is split at single spaces, so no name or value in a step may contain a space.
    for (const QString &step : qAsConst(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString &verb = words.at(0);
        if (verb == QLatin1String("rename")) {
            renameDefine(*editor, words.at(1), words.at(2));
            QVERIFY2(panel->getActiveElement(words.at(2)) && !panel->getActiveElement(words.at(1)), qPrintable(step));
        } else if (verb == QLatin1String("paste")) {
            select(*editor, words.at(1));
            editor->copy();
            QVERIFY2(editor->pasteElement(), qPrintable(step));
        } else if (verb == QLatin1String("set")) {
            panel->getActiveElement(words.at(1))->setValue(words.at(2), KeywordValue);
        } else if (verb == QLatin1String("setdef")) {
            panel->setDef(words.at(1));
        } else if (verb == QLatin1String("lockedby")) {
            // The element must be locked by exactly the named locker and no other.
            QCOMPARE(panel->getActiveElement(words.at(1))->lockedByNames(), QStringList{words.at(2)});
        } else {
            // An unknown verb fails the row, so a mistyped step cannot pass as a step that checks
            // nothing.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
    // Checked before saving, so these conditions are about the live panel and not only about the
    // file.
    for (const QString &name : qAsConst(liveGone))
        QVERIFY2(!liveReferencesName(panel, name), qPrintable(name + QStringLiteral(" still named")));
    for (const QString &name : qAsConst(liveNamed))
        QVERIFY2(liveReferencesName(panel, name), qPrintable(name + QStringLiteral(" not named")));

    const QString path = QDir(dir->path()).filePath("saved.xml");
    QVERIFY(editor->savePanel(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &part : qAsConst(saved))
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in\n") + text));
    for (const QString &part : qAsConst(unsaved))
        QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" still in\n") + text));
}

// The item the editor finds for each object is the one the tree shows it
// by, after moves, pastes and removals as after the build.
void TestShowXmlDialog::treeItemsFollowEveryEdit()
{
    auto editor = makeEditor();
    Panel *panel = f->panel.get();
    QStandardItemModel *model = editor->treeModel();
    // Walks the tree level by level from the invisible root, checking that every item leads to an
    // object and that this object leads back to the same item; it returns -1 at the first
    // mismatch, otherwise the number of items.
    const auto itemsMatchTheTree = [&editor, model]() {
        QList<QModelIndex> pending{QModelIndex()};
        int found = 0;
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeFirst();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                QObject *object = editor->objectAt(index);
                if (!object || editor->indexOf(object) != index)
                    return -1;
                ++found;
                pending.append(index);
            }
        }
        return found;
    };
    const int built = itemsMatchTheTree();
    QVERIFY(built > 0);
    auto *box = f->panelWidget()->findChild<QGroupBox *>();
    auto *hx = qobject_cast<QWidget *>(objectOf(panel->getActiveElement("HX")));
    QVERIFY(editor->moveElement(hx, box, 0));
    // A move changes where an item sits, not how many items there are.
    QCOMPARE(itemsMatchTheTree(), built);
    select(*editor, "CB");
    editor->copy();
    select(*editor, "SP");
    QVERIFY(editor->pasteElement());
    // CB has no children, so its pasted copy adds exactly one item.
    QCOMPARE(itemsMatchTheTree(), built + 1);
    QPointer<QObject> removed = objectOf(panel->getActiveElement("LOCKED"));
    select(*editor, "LOCKED");
    editor->removeWidget();
    // The QPointer becomes null once the widget is destroyed, so removing LOCKED destroyed its
    // widget before removeWidget returned.
    QVERIFY(!removed);
    // One item was added by the paste and one removed with LOCKED, so the count is back where it
    // started.
    QCOMPARE(itemsMatchTheTree(), built);
    QVERIFY(editor->addVariable("counter"));
    QCOMPARE(itemsMatchTheTree(), built + 1);
    select(*editor, "counter");
    editor->removeWidget();
    QCOMPARE(itemsMatchTheTree(), built);
    // The editor itself is not part of the panel, so it has no item.
    QVERIFY(!editor->indexOf(editor.get()).isValid());
}

void TestShowXmlDialog::clickIntoThePanelSelectsTheElement()
{
    auto editor = makeEditor();
    QString status;
    // Only showStatus is set, so the status text the editor reports can be caught.
    ShowXMLDialog::Services services;
    services.showStatus = [&status](const QString &text) { status = text; };
    editor->setServices(services);
    auto *hx = qobject_cast<QWidget *>(objectOf(f->panel.get()->getActiveElement("HX")));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(hx, &move);
    // Moving the mouse over HX shows its kind and define in the status, which shows the editor
    // watches the panel's widgets.
    QCOMPARE(status, QStringLiteral("HexSpinBox HX"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hx, &press);
    // A left press in the panel makes HX the current tree item and the selected widget and fills
    // the property table, whose first value is its define.
    QCOMPARE(editor->objectAt(editor->treeView()->currentIndex()), static_cast<QObject *>(hx));
    QCOMPARE(editor->selectedWidget(), hx);
    QCOMPARE(editor->propertyModel()->index(0, 1).data().toString(), QStringLiteral("HX"));
    // The rows of a spin box: its own, the optional ones set, the action and
    // the eight of every element; a hex spin box shows decimal numbers.
    QStringList names;
    // Each row is "name!value"; the part before the first '!' is the row name.
    for (const QString &row : ShowXMLDialog::propertyRows(hx))
        names << row.section('!', 0, 0);
    QCOMPARE(names, (QStringList{"Define", "Prefix", "Suffix", "Range", "Step", "default", "header", "action", "X",
                                 "Y", "Width", "Height", "SizePolH", "SizePolV", "Color", "Font"}));
    // The range from the file, "0;255", is shown as "0..255" in decimal.
    QVERIFY(ShowXMLDialog::propertyRows(hx).contains("Range!0..255"));
    // The name cell of the first row, Define, is disabled, so it cannot be edited.
    QVERIFY(!editor->propertyModel()->item(0, 0)->isEnabled());
    // A container has its Label row and no action row.
    const QStringList boxRows = ShowXMLDialog::propertyRows(f->panelWidget()->findChild<QGroupBox *>());
    QVERIFY(boxRows.contains("Label!Box"));
    QVERIFY(!boxRows.filter(QRegularExpression("^action!")).size());
    // A closed editor watches no more.
    editor.reset();
    status.clear();
    QApplication::sendEvent(hx, &move);
    QVERIFY(status.isEmpty());
}

// The element names of every panel element under the root, in tree order.
static QStringList kindsUnder(QWidget *root)
{
    // elementNameOf gives an empty name for widgets that are not panel elements, and these are
    // skipped; the list is sorted and keeps repeats, so the comparison after reopening checks how
    // many of each kind there are, not their order.
    QStringList kinds;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        const QString kind = PanelXmlWriter::elementNameOf(widget);
        if (!kind.isEmpty())
            kinds << kind;
    }
    kinds.sort();
    return kinds;
}

void TestShowXmlDialog::panelBuiltFromAnEmptyOne()
{
    QVERIFY(load(QStringLiteral("<verticalcontainer/>")));
    auto editor = makeEditor();
    // The empty panel's tree holds only the root container; every add below goes into it.
    const QModelIndex root = editor->treeModel()->index(0, 0);
    // The register view goes last: the reader ends its container at a
    // register view today, so nothing may follow it.
    QList<const ElementKind *> kinds;
    const ElementKind *registerView = nullptr;
    for (const ElementKind *kind : addableElementKinds()) {
        // The register view is taken out of the list and added last, after every other kind.
        if (kind->xmlName() == QLatin1String("registerview"))
            registerView = kind;
        else
            kinds << kind;
    }
    QVERIFY(registerView);
    kinds << registerView;
    for (const ElementKind *kind : kinds) {
        // The root is made current before each add, because an add makes the new element current.
        editor->treeView()->setCurrentIndex(root);
        // The result is not checked here; the checks below name the kinds that must be present.
        editor->addElement(*kind);
    }
    Panel *panel = f->panel.get();
    QVERIFY(panel->getActiveElement("CheckBoxDefine_0"));
    QVERIFY(panel->getActiveElement("SpinBoxDefine_0"));
    QVERIFY(editor->addVariable("speed"));
    // Every element goes to a header once it has one.
    for (ActiveElement *element : panel->getAllElements())
        element->setElementProperty("header", "built.h");
    // The panel widget is a scroll area; the elements live under its inner widget.
    auto *area = qobject_cast<QScrollArea *>(f->panelWidget());
    const QStringList before = kindsUnder(area->widget());
    for (const char *kind : {"checkbox", "radiobutton", "plot", "table", "registerview", "led", "image"})
        QVERIFY2(before.contains(kind), kind);
    QStringList names;
    // Object names, sorted, of every element before saving; the reopened panel must give the same
    // list.
    for (ActiveElement *element : panel->getAllElements())
        names << PanelNames::getObjectName(element);
    names.sort();
    QVERIFY(saveAndReopen(*editor));
    area = qobject_cast<QScrollArea *>(f->panelWidget());
    // The reopened panel holds the same kinds with the same counts.
    QCOMPARE(kindsUnder(area->widget()).join(','), before.join(','));
    QStringList reopened;
    for (ActiveElement *element : panel->getAllElements())
        reopened << PanelNames::getObjectName(element);
    reopened.sort();
    QFile saved(QDir(dir->path()).filePath("saved.xml"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // On a mismatch the saved file is printed for inspection.
    QVERIFY2(reopened == names, saved.readAll().constData());
    QVERIFY(panel->registries().variablesByName.contains("speed"));
    QVERIFY(f->exportHeaders(true));
    QFile header(QDir(dir->path()).filePath("built.h"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QByteArray text = header.readAll();
    QVERIFY(text.contains("#define CheckBoxDefine_0 "));
    // The checkbox and the combo box were given defines when they were added, and both reach the
    // header.
    QVERIFY(text.contains("#define ComboBoxDefine_0 "));
}

// Builds the application object and runs every private slot of the class as a test, with init
// before each one.
QTEST_MAIN(TestShowXmlDialog)
#include "tst_showxmldialog.moc"
