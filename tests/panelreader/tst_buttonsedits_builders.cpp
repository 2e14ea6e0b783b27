// The panel reader's builders of toggle buttons, texts, line edits and edit
// boxes, and the icon attributes of push and toggle buttons, on small panels
// of our own.

#include "readerfixture.h"
#include "errorreporter.h"
#include "lineedit.h"
#include "quillpanel.h"
#include "panelconnections.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "programversion.h"
#include "pushbutton.h"
#include "text.h"
#include "textedit.h"
#include "togglebutton.h"
#include "widgets.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The sheet a toggle button is expected to keep when it has no off colour. In the "no colours" and
// "on colour" rows it opens the expected sheet, and the checked part is appended to it.
const QString baseSheet = QStringLiteral(
    "QPushButton{ border: 1px solid gray; height: 22px; background: palette(button);}"
    "QPushButton:checked{ border: 1px solid gray; height: 22px; background: palette(mid);}"
    "QPushButton:pressed{ border: 1px solid gray; height: 22px; background: palette(mid);}");

// The checked-state part expected when an on colour is given. The colour arrives as rgb with
// commas, so oncolor "4;5;6" is expected as rgb(4,5,6). Unlike the palette default, it carries no
// :pressed rule.
QString checkedSheet(const QString &rgb)
{
    return QStringLiteral("QPushButton:checked{background-color: rgb(%1);border-style: inset;border-width: 1px;"
                          "border-color: black;}")
        .arg(rgb);
}

} // namespace

// Builds small panels through one ReaderFixture shared by every test function. Each read rewrites
// panel.xml in the same temporary folder, and readPanelFile clears the previous panel's state
// first, so tests do not depend on each other's elements.
class TestButtonsEditsBuilders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void toggleButtons();
    void toggleButtonStyleSheets_data();
    void toggleButtonStyleSheets();
    void buttonIcons();
    void pushButtonActionsThatShareTheClickedSignal();
    void lineEdits();
    void lineEditValidator();
    void texts();
    void editBoxes();

private:
    // Wraps the elements with verticalPanelText and reads them from panel.xml in the temporary
    // folder. The panel's folder is recorded as that folder, so relative icon paths such as
    // pics/icon.png find the picture made in initTestCase.
    bool read(const QByteArray &elements);
    QWidget *root() const { return fx->root(); }
    template <class T>
    T *find(const QString &name) const
    {
        // Null when no panel root is shown, so a failed read makes the checks fail on a null
        // pointer rather than searching a stale tree.
        return root() ? root()->findChild<T *>(name) : nullptr;
    }
    QString console() const { return fx->consoleText(); }
    // Whether the element's signal is connected to the panel's slot; drops it.
    template <typename Slot>
    bool connected(QObject *element, void (ElementSignals::*signal)(), Slot slot) const
    {
        // disconnect returns true only when such a connection existed and was removed. The check
        // therefore also drops the connection: asking twice about the same pair gives false the
        // second time.
        return QObject::disconnect(signalsOf(element), signal, &fx->panel, slot);
    }
    // An element's display refreshes are listed by its signals, and its user
    // changes reported to the panel, without a connection per element.
    bool connected(QObject *element, void (ElementSignals::*signal)(), Panel::RefreshSlot slot) const
    {
        // An element's refresh slots are not separate connections, so the panel's wiring is asked
        // whether the element's signals object runs this slot. A slot it does not run gives false.
        if (signal == &ElementSignals::updateMathLabels)
            return fx->panel.wiring().runsRefresh(signalsOf(element), slot);
        // A user change is likewise answered by the wiring rather than by a connection. Any other
        // signal and slot pair falls back to the disconnect test.
        if (signal == &ElementSignals::changedByUser && slot == &Panel::changed)
            return fx->panel.wiring().reportsChangedByUser(element);
        return QObject::disconnect(signalsOf(element), signal, &fx->panel, slot);
    }
    // The same disconnect test for signals of ElementSignals::TextSignal type.
    template <typename Slot>
    bool connected(QObject *element, ElementSignals::TextSignal signal, Slot slot) const
    {
        return QObject::disconnect(signalsOf(element), signal, &fx->panel, slot);
    }

    // Created in initTestCase and reset in cleanupTestCase. dir holds panel.xml and pics/icon.png
    // for the whole run.
    std::unique_ptr<ReaderFixture> fx;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestButtonsEditsBuilders::initTestCase()
{
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // A plain red 16 by 12 picture. The icon tests expect exactly this size when no size is given,
    // and sample its centre pixel at (8, 6) to tell a greyed disabled icon from a coloured one.
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("pics")));
    QVERIFY(picture.save(dir->filePath(QStringLiteral("pics/icon.png"))));
}

void TestButtonsEditsBuilders::init()
{
    // Sets the error reporter's three sink flags again before each test function.
    ErrorReporter::instance().setSinks(true, false, false);
}

void TestButtonsEditsBuilders::cleanupTestCase()
{
    // Destroying the fixture here runs its destructor, which removes the console sink and the
    // register-model reporter while the application still exists.
    fx.reset();
}

bool TestButtonsEditsBuilders::read(const QByteArray &elements)
{
    return fx->readPanelFile(dir->filePath(QStringLiteral("panel.xml")),
                             verticalPanelText(QString::fromUtf8(elements)));
}

// ---------------------------------------------------------------------------
// Toggle buttons

void TestButtonsEditsBuilders::toggleButtons()
{
    // POWER names its own header over the group's. OFF and ZERO test the two spellings of a false
    // "enabled". PLAIN writes its role with a capital letter. The nameless button outside the
    // header must still be built, but with a warning.
    QVERIFY(read("<header file=\"group.h\">"
                 "<togglebutton define=\"POWER\" label=\"Power\" role=\"inverted\" header=\"own.h\" default=\"1\""
                 " lockon=\"A=1;B=2\">"
                 "<action event=\"unchecked\" cmd=\"runScript\" data=\"S\"/>"
                 "<action event=\"checked\" cmd=\"setDef\" data=\"X=1\"/></togglebutton>"
                 "<togglebutton define=\"OFF\" enabled=\"false\"/>"
                 "<togglebutton define=\"ZERO\" enabled=\"0\"/>"
                 "<togglebutton define=\"PLAIN\" role=\"Inverted\"/>"
                 "<checkbox define=\"X\"/>"
                 "</header>"
                 "<togglebutton label=\"Nameless\"/>"));
    auto *power = find<ToggleButton>(QStringLiteral("POWER"));
    QVERIFY(power);
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("POWER")), static_cast<ActiveElement *>(power));
    QCOMPARE(power->text(), QStringLiteral("Power"));
    QVERIFY(power->isCheckable());
    QVERIFY(power->elementProperty("inverted").toBool());
    QCOMPARE(power->header(), QStringLiteral("own.h"));
    QCOMPARE(power->elementProperty("my_default").toString(), QStringLiteral("1"));
    // The locks are kept per key "0". The lockon text is split at ';', so "A=1;B=2" gives two
    // entries.
    QCOMPARE(power->elementProperty("locks").toMap().value("0").toStringList(), QStringList({"A=1", "B=2"}));
    // Each action adds three entries: event and command joined by '_', an empty entry, then the
    // data. The two actions therefore give six entries in document order.
    QCOMPARE(power->elementProperty("data").toMap().value("0").toStringList(),
             QStringList({"unchecked_runScript", "", "S", "checked_setDef", "", "X=1"}));
    QVERIFY(power->isEnabled());

    QVERIFY(connected(power, &ElementSignals::checked_setDef, &Panel::setDef));
    // An unchecked runScript goes out through checked_runScript: connected
    // although the panel has no checked runScript action.
    QVERIFY(connected(power, &ElementSignals::checked_runScript, &Panel::runScript));
    QVERIFY(connected(power, &ElementSignals::sendLock, &Panel::on_sendLock));
    QVERIFY(connected(power, &ElementSignals::sendUnlock, &Panel::on_sendUnlock));
    QVERIFY(connected(power, &ElementSignals::changedByUser, &Panel::changed));
    // A toggle button runs all six refresh slots. They are looked up by name through refreshSlot,
    // and the slot's name is the failure message.
    for (const char *slot : {"on_updateMathLabel", "on_updateLED", "on_updateSvgImage",
                             "on_updateCurve", "on_updateSourceDisplays", "on_updateLog"})
        QVERIFY2(connected(power, &ElementSignals::updateMathLabels, refreshSlot(slot)), slot);

    QVERIFY(!find<ToggleButton>(QStringLiteral("OFF"))->isEnabled());
    QVERIFY(!find<ToggleButton>(QStringLiteral("ZERO"))->isEnabled());
    auto *plain = find<ToggleButton>(QStringLiteral("PLAIN"));
    // Only the lower-case role "inverted" makes a button inverted; "Inverted" does not.
    QVERIFY(!plain->elementProperty("inverted").toBool());
    // Without its own header attribute, the button takes the file of the header element around it.
    QCOMPARE(plain->header(), QStringLiteral("group.h"));
    // Without "lockon" there is nothing to send.
    QVERIFY(!plain->elementProperty("locks").isValid());
    QVERIFY(!connected(plain, &ElementSignals::sendLock, &Panel::on_sendLock));

    QCOMPARE(console().count(QStringLiteral("XML Warning: Togglebutton without define is not allowed:")), 1);
    // The lock targets A and B name no element of this panel.
    QCOMPARE(console().count(QStringLiteral("XML Error: lockon of POWER names no element:")), 2);
    // Three XML lines in all: the nameless warning and the two lockon errors, so no other line was
    // reported.
    QCOMPARE(console().count(QStringLiteral("XML")), 3);
    // Five buttons, the nameless one included: the missing define warns but does not stop the
    // build.
    QCOMPARE(root()->findChildren<ToggleButton *>().size(), 5);
}

void TestButtonsEditsBuilders::toggleButtonStyleSheets_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("offColor"); // property "OffColor"
    QTest::addColumn<QString>("onColor");  // property "OnColor"

    // Without a colour of the panel's, "on" takes the palette's highlight colours.
    const QString paletteLook = QStringLiteral("{background-color: palette(highlight);color: palette(highlighted-text);"
                                               "border-style: inset;border-width: 1px;border-color: black;}");
    // The expected checked and pressed rules use the palette's highlight colours when no on colour
    // is given.
    const QString defaultChecked =
        QStringLiteral("QPushButton:checked") + paletteLook + QStringLiteral("QPushButton:pressed") + paletteLook;
    const QString off = QStringLiteral("QPushButton{background-color: rgb(1,2,3);}");
    // Each row gives the element's extra attributes, the whole expected sheet and the raw colour
    // properties. An off colour replaces baseSheet with the off rule; an on colour replaces the
    // palette default with checkedSheet. The properties keep the text as written, semicolons
    // included.
    QTest::newRow("no colours") << QByteArray() << baseSheet + defaultChecked << "" << "";
    QTest::newRow("off colour") << QByteArray("offcolor=\"1;2;3\"") << off + defaultChecked << "1;2;3" << "";
    QTest::newRow("on colour") << QByteArray("oncolor=\"4;5;6\"") << baseSheet + checkedSheet("4,5,6") << ""
                               << "4;5;6";
    QTest::newRow("both") << QByteArray("offcolor=\"1;2;3\" oncolor=\"4;5;6\"") << off + checkedSheet("4,5,6")
                          << "1;2;3" << "4;5;6";
}

void TestButtonsEditsBuilders::toggleButtonStyleSheets()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, sheet);
    QFETCH(QString, offColor);
    QFETCH(QString, onColor);

    // The attributes are appended after the define, so the empty row reads a toggle button with
    // the define alone.
    QVERIFY(read("<togglebutton define=\"T\" " + attributes + "/>"));
    auto *button = find<ToggleButton>(QStringLiteral("T"));
    QVERIFY(button);
    QCOMPARE(button->styleSheet(), sheet);
    QCOMPARE(button->elementProperty("OffColor").toString(), offColor);
    QCOMPARE(button->elementProperty("OnColor").toString(), onColor);
}

// ---------------------------------------------------------------------------
// Icons

void TestButtonsEditsBuilders::buttonIcons()
{
    // PLAIN_ICON writes its path with a backslash, and the picture must still load. The other
    // buttons cover a missing file, an explicit size, a size that is no size, each value of
    // nograyout, a toggle button with an icon and a button with none.
    QVERIFY(read("<button define=\"PLAIN_ICON\" icon=\"pics\\icon.png\"/>"
                 "<button define=\"MISSING\" icon=\"none.png\"/>"
                 "<button define=\"SIZED\" icon=\"pics/icon.png\" size=\"32;24\"/>"
                 "<button define=\"BAD_SIZE\" icon=\"pics/icon.png\" size=\"x\"/>"
                 "<button define=\"COLOURED\" icon=\"pics/icon.png\" nograyout=\"1\"/>"
                 "<button define=\"GREYED\" icon=\"pics/icon.png\" nograyout=\"0\"/>"
                 "<togglebutton define=\"TOGGLE\" icon=\"pics/icon.png\" nograyout=\"1\"/>"
                 "<button define=\"NO_ICON\"/>"));
    // Looks buttons up in the panel's push-button registry by their define, not by object name in
    // the widget tree.
    const auto button = [this](const char *name) { return qobject_cast<PushButton *>(fx->panel.registries().pushButtonsByName.value(QLatin1String(name))); };

    PushButton *plain = button("PLAIN_ICON");
    // The property keeps the path as written, backslash included, although the icon itself was
    // found.
    QCOMPARE(elementPropertyOf(plain, "Icon").toString(), QStringLiteral("pics\\icon.png"));
    QVERIFY(!plain->icon().isNull());
    QVERIFY(plain->isFlat());
    // Without a size attribute, the icon size and the fixed minimum and maximum size all come from
    // the picture: 16 by 12.
    QCOMPARE(plain->iconSize(), QSize(16, 12));
    QCOMPARE(plain->minimumSize(), QSize(16, 12));
    QCOMPARE(plain->maximumSize(), QSize(16, 12));
    // The nograyout property is set only when the attribute is present.
    QVERIFY(!elementPropertyOf(plain, "nograyout").isValid());
    QVERIFY(!button("NO_ICON")->isFlat());

    // A picture that is not there: the warning, and a button of no size.
    QVERIFY(button("MISSING")->icon().isNull());
    // A missing picture leaves the button at a maximum size of 0 by 0, so it takes no room.
    QCOMPARE(button("MISSING")->maximumSize(), QSize(0, 0));
    QCOMPARE(console().count(QStringLiteral("XML Warning: Icon file not found in UI element MISSING")), 1);

    QCOMPARE(button("SIZED")->iconSize(), QSize(32, 24));
    QCOMPARE(button("SIZED")->maximumSize(), QSize(32, 24));
    // The icon reader and the common step each find the size invalid.
    QCOMPARE(console().count(QStringLiteral("XML Warning: \"size\" attribute invalid. BAD_SIZE")), 2);

    // The disabled pixmap's centre pixel shows whether the icon is greyed out. With nograyout 1 it
    // stays pure red; with 0 it does not.
    const QRgb red = qRgb(255, 0, 0);
    QCOMPARE(elementPropertyOf(button("COLOURED"), "nograyout").toUInt(), 1u);
    QCOMPARE(button("COLOURED")->icon().pixmap(16, 12, QIcon::Disabled).toImage().pixel(8, 6), red);
    QCOMPARE(elementPropertyOf(button("GREYED"), "nograyout").toUInt(), 0u);
    QVERIFY(button("GREYED")->icon().pixmap(16, 12, QIcon::Disabled).toImage().pixel(8, 6) != red);

    auto *toggle = find<ToggleButton>(QStringLiteral("TOGGLE"));
    QCOMPARE(toggle->elementProperty("Icon").toString(), QStringLiteral("pics/icon.png"));
    QCOMPARE(toggle->elementProperty("nograyout").toUInt(), 1u);
    QCOMPARE(toggle->icon().pixmap(16, 12, QIcon::Disabled).toImage().pixel(8, 6), red);
    // Three XML lines: one for the missing picture and two for BAD_SIZE.
    QCOMPARE(console().count(QStringLiteral("XML")), 3);
}

void TestButtonsEditsBuilders::pushButtonActionsThatShareTheClickedSignal()
{
    // P has a pressed runScript, a released loadFile and a pressed setDef. Q has only a pressed
    // setDef.
    QVERIFY(read("<button define=\"P\"><action event=\"pressed\" cmd=\"runScript\" data=\"S\"/>"
                 "<action event=\"released\" cmd=\"loadFile\" data=\"f.xml\"/>"
                 "<action event=\"pressed\" cmd=\"setDef\" data=\"X=1\"/></button>"
                 "<button define=\"Q\"><action event=\"pressed\" cmd=\"setDef\" data=\"X=1\"/></button>"));
    PushButton *p = qobject_cast<PushButton *>(fx->panel.registries().pushButtonsByName.value(QStringLiteral("P")));
    // The pressed runScript and the released loadFile are both expected on clicked signals, while
    // the pressed setDef keeps its own pressed signal.
    QVERIFY(connected(p, &ElementSignals::clicked_runScript, &Panel::runScript));
    QVERIFY(connected(p, &ElementSignals::clicked_loadFile, &Panel::loadFile));
    QVERIFY(connected(p, &ElementSignals::pressed_setDef, &Panel::setDef));
    QVERIFY(!connected(p, &ElementSignals::clicked_setDef, &Panel::setDef));
    // No startProgram action was given, so no clicked startProgram connection exists.
    QVERIFY(!connected(p, &ElementSignals::clicked_startProgram, &Panel::startProgram));
    PushButton *q = qobject_cast<PushButton *>(fx->panel.registries().pushButtonsByName.value(QStringLiteral("Q")));
    // A pressed setDef alone adds no clicked setDef connection.
    QVERIFY(!connected(q, &ElementSignals::clicked_setDef, &Panel::setDef));
}

// ---------------------------------------------------------------------------
// Line edits, texts and edit boxes

void TestButtonsEditsBuilders::lineEdits()
{
    // SHOWN and HIDDEN differ in their "visible" spelling. "0" leaves the edit shown, while
    // "false" hides it.
    QVERIFY(read("<header file=\"e.h\">"
                 "<edit define=\"NAME\" label=\"Name\" numeric=\"1\" default=\"0x10\" readonly=\"1\">"
                 "<action event=\"changed\" cmd=\"setDef\" data=\"X=1\"/>"
                 "<action event=\"changed\" cmd=\"runScript\" data=\"S\"/></edit>"
                 "<edit define=\"SHOWN\" numeric=\"0\" visible=\"0\"/>"
                 "<edit define=\"HIDDEN\" numeric=\"abc\" visible=\"false\"/>"
                 "<checkbox define=\"X\"/>"
                 "</header>"
                 "<edit label=\"Nameless\"/>"));
    auto *name = find<LineEdit>(QStringLiteral("NAME"));
    QVERIFY(name);
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("NAME")), static_cast<ActiveElement *>(name));
    QVERIFY(name->isNumeric());
    // Property values stay as written, and only "1" makes the edit numeric. "abc" below is kept
    // but gives a plain edit.
    QCOMPARE(name->elementProperty("numeric").toString(), QStringLiteral("1"));
    QCOMPARE(name->elementProperty("my_default").toString(), QStringLiteral("0x10"));
    QCOMPARE(name->header(), QStringLiteral("e.h"));
    QVERIFY(name->isReadOnly());
    QCOMPARE(name->elementProperty("data").toMap().value("0").toStringList(),
             QStringList({"changed_setDef", "", "X=1", "changed_runScript", "", "S"}));
    QVERIFY(connected(name, &ElementSignals::changed_setDef, &Panel::setDef));
    QVERIFY(connected(name, &ElementSignals::changed_runScript, &Panel::runScript));
    QVERIFY(connected(name, &ElementSignals::changedByUser, &Panel::changed));
    // Unlike a toggle button, a line edit runs the math-label refresh but not the LED refresh.
    QVERIFY(connected(name, &ElementSignals::updateMathLabels, &Panel::on_updateMathLabel));
    QVERIFY(!connected(name, &ElementSignals::updateMathLabels, &Panel::on_updateLED));

    auto *shown = find<LineEdit>(QStringLiteral("SHOWN"));
    QVERIFY(!shown->isNumeric());
    QVERIFY(!shown->isHidden());
    QVERIFY(!shown->isReadOnly());
    auto *hidden = find<LineEdit>(QStringLiteral("HIDDEN"));
    QVERIFY(!hidden->isNumeric());
    QCOMPARE(hidden->elementProperty("numeric").toString(), QStringLiteral("abc"));
    QVERIFY(hidden->isHidden());

    QCOMPARE(console().count(QStringLiteral("XML Warning: Lineedit without define is not allowed:")), 1);
    // Only the nameless edit's warning appears; no other XML line is reported.
    QCOMPARE(console().count(QStringLiteral("XML")), 1);
}

void TestButtonsEditsBuilders::lineEditValidator()
{
    // With the pattern [0-9A-F]{0,4}, typing "1aG2F3" rejects the lower-case "a" and the "G",
    // leaving "12F3". A fifth character is then refused because the pattern allows at most four.
    QVERIFY(read("<edit define=\"HEX\" validator=\"[0-9A-F]{0,4}\"/><edit define=\"FREE\"/>"));
    auto *hex = find<LineEdit>(QStringLiteral("HEX"));
    QCOMPARE(hex->elementProperty("validator").toString(), QStringLiteral("[0-9A-F]{0,4}"));
    QTest::keyClicks(hex, QStringLiteral("1aG2F3"));
    QCOMPARE(hex->text(), QStringLiteral("12F3"));
    QTest::keyClicks(hex, QStringLiteral("4"));
    QCOMPARE(hex->text(), QStringLiteral("12F3"));

    auto *free = find<LineEdit>(QStringLiteral("FREE"));
    // Without the attribute, no validator is installed and no property is set, so any text is
    // accepted.
    QVERIFY(!free->validator());
    QVERIFY(!free->elementProperty("validator").isValid());
    QTest::keyClicks(free, QStringLiteral("1aG"));
    QCOMPARE(free->text(), QStringLiteral("1aG"));
}

void TestButtonsEditsBuilders::texts()
{
    // SPEED has text and a checkbox inside it, and the checkbox after the panel's texts must still
    // be read. The third text has no define.
    QVERIFY(read("<text define=\"SPEED\" label=\"Speed\" wordwrap=\"1\" tooltip=\"Tip\">ignored"
                 "<checkbox define=\"INSIDE\"/></text>"
                 "<text define=\"NARROW\" label=\"x\" wordwrap=\"0\"/>"
                 "<text label=\"Free\"/><checkbox define=\"AFTER\"/>"));
    auto *speed = find<Text>(QStringLiteral("SPEED"));
    QVERIFY(speed);
    QCOMPARE(speed->text(), QStringLiteral("Speed"));
    QVERIFY(speed->wordWrap());
    // The wordwrap attribute is kept as a plain Qt property, not an element property.
    QCOMPARE(speed->property("wordwrap").toString(), QStringLiteral("1"));
    QCOMPARE(toolTipShown(speed), QStringLiteral("Tip"));
    // The content, elements included, is dropped; reading goes on after it.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("INSIDE")));
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("AFTER")));
    QVERIFY(!find<Text>(QStringLiteral("NARROW"))->wordWrap());
    // A text without a tooltip attribute has an empty tooltip.
    QVERIFY(find<Text>(QStringLiteral("NARROW"))->toolTip().isEmpty());

    // Without a define the text names itself after its label.
    const QList<Text *> all = root()->findChildren<Text *>();
    // Three texts. The last one found is the nameless one, whose object name begins with its label
    // and an underscore.
    QCOMPARE(all.size(), 3);
    const QString free = all.last()->objectName();
    QVERIFY2(free.startsWith(QStringLiteral("Free_")), qPrintable(free));
    // No console output at all: a text without a define, unlike a toggle button or an edit, gives
    // no warning.
    QCOMPARE(console(), QString());
}

void TestButtonsEditsBuilders::editBoxes()
{
    // An edit box inside a header, with a default and one changed action.
    QVERIFY(read("<header file=\"n.h\"><editbox define=\"NOTE\" label=\"Note\" default=\"hello\">"
                 "<action event=\"changed\" cmd=\"setDef\" data=\"X=1\"/></editbox>"
                 "<checkbox define=\"X\"/></header>"));
    auto *note = find<TextEdit>(QStringLiteral("NOTE"));
    QVERIFY(note);
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("NOTE")), static_cast<ActiveElement *>(note));
    QCOMPARE(note->header(), QStringLiteral("n.h"));
    QCOMPARE(note->elementProperty("my_default").toString(), QStringLiteral("hello"));
    QVERIFY(connected(note, &ElementSignals::changed_setDef, &Panel::setDef));
    QVERIFY(connected(note, &ElementSignals::changedByUser, &Panel::changed));
    QCOMPARE(console(), QString());
}

QTEST_MAIN(TestButtonsEditsBuilders)
#include "tst_buttonsedits_builders.moc"
