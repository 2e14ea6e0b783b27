// Push and toggle buttons, line and text edits and static texts: names,
// values by keyword, the action walks, recorded lines, icons and colours,
// and walks that end when the element or its panel goes away.
#include "checkbox.h"
#include "elementfixture.h"
#include "eventfilters.h"
#include "lineedit.h"
#include "panelxml.h"
#include "pushbutton.h"
#include "text.h"
#include "textedit.h"
#include "togglebutton.h"
#include "widgets.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QRegExpValidator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

// Deletes the element whose signal reaches it.
class ElementDeleter : public QObject
{
    Q_OBJECT
public slots:
    // sender() is only set while a signal is being delivered, so this works only as a connected
    // slot; the element deleted is the one elementOf gives for that sender, deleted while its own
    // emission is still running.
    void deleteSender() { delete elementOf(sender()); }
};

// Receives the links the desktop would open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Kept in the order the links arrive; the link test compares the whole list, so a second
    // opening of any link would show up as a second entry.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler reaches this slot by its name as a string, so the name and
    // the QUrl parameter must stay as they are.
    void openUrl(const QUrl &url) { opened.append(url); }
};

// Each private slot is a Qt Test function; a slot with a _data twin runs once for each row the
// twin adds, and init and cleanup wrap every single run, row by row.
class TestButtonsEdits : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole test binary, before the first test function.
    void initTestCase();
    void init();
    void cleanup();

    // Names of elements built without one
    void namelessButtonsAndTextsAreNumbered();

    // PushButton
    void pushButtonRunsTheActionsOfEachEvent_data();
    void pushButtonRunsTheActionsOfEachEvent();
    void pushButtonSendUsbDelayKeepsEventsFlowing();
    void pushButtonLoadIcon();

    // ToggleButton
    void toggleButtonValues_data();
    void toggleButtonValues();
    void toggleButtonSetValue_data();
    void toggleButtonSetValue();
    void toggleButtonLabelColourAndIcon();
    void toggleButtonDefaultsAndLoads_data();
    void toggleButtonDefaultsAndLoads();
    void toggleButtonUserClickStoresTheValue();
    // A define value (-d, Python) is taken at once, with its actions and locks.
    void toggleButtonTakesADefineValueAtOnce_data();
    void toggleButtonTakesADefineValueAtOnce();
    void toggleButtonRunsActionsOfItsState_data();
    void toggleButtonRunsActionsOfItsState();
    void disabledToggleButtonOnlyRefreshesFormulas();
    void toggleButtonInitialize();
    void toggleButtonLocks();
    // CheckBox and ToggleButton hold 0 or 1 and nothing else, by every door.
    void bitElementsHoldOnly0Or1_data();
    void bitElementsHoldOnly0Or1();

    // LineEdit
    void lineEditValues_data();
    void lineEditValues();
    void lineEditSetValue();
    void lineEditLoadAndUserEdit();
    void lineEditDefaultWidensTheField();
    void lineEditRunsSetDefAndRunScriptActions();
    void lineEditDefaults_data();
    void lineEditDefaults();

    // TextEdit
    void textEditLoadValue();
    void textEditValues();
    void textEditChangePaths();
    void textEditOpensLinks();
    void textEditShape();

    // Shared
    void editsHoldOnlyAWholeDefine();
    void lockedElementsStayDisabled();
    void recordedLines_data();
    void recordedLines();
    void deletedInItsOwnActionStopsTheWalk_data();
    void deletedInItsOwnActionStopsTheWalk();
    void buttonWhoseActionLoadsAnotherPanel();

private:
    template <class T>
    T *element(const QString &name, const QVariantList &actions = {});
    QString writePanel(const QString &name, const QString &elements);
    bool openPanel(const QString &path);

    // Made once and shared by every test; init resets it before each test function instead of
    // building it anew.
    std::unique_ptr<ElementFixture> fx;
    // Parent of every element made through element(); releasing it in cleanup deletes all of them
    // between runs.
    std::unique_ptr<QWidget> top;
    // A fresh folder for each run; pictures and panel files written by a test land here and go
    // with the folder.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestButtonsEdits::initTestCase()
{
    // The only place the fixture is built; each later test works on this same object after its
    // reset.
    fx = std::make_unique<ElementFixture>();
}

void TestButtonsEdits::init()
{
    fx->reset();
    // A new parent for this run's elements; the one before was released in cleanup.
    top = std::make_unique<QWidget>();
    dir = std::make_unique<QTemporaryDir>();
    // A folder that could not be made fails the run here, not later at a file write with a less
    // clear message.
    QVERIFY(dir->isValid());
    // Relative names such as go.png and on.png resolve against this folder, which is why the
    // failed-load messages are checked against dir->filePath.
    fx->panel.editHeader().xmlDir = dir->path();
}

void TestButtonsEdits::cleanup()
{
    // Deleting the parent deletes every element the run made through element(), also ones a test
    // gave up on early.
    top.reset();
    // toggleButtonInitialize raises this flag; lowering it here keeps it from reaching the next
    // run, even when that test fails before its end.
    fx->panel.editFlags().guiResetInProgress = false;
}

template <class T>
T *TestButtonsEdits::element(const QString &name, const QVariantList &actions)
{
    T *made = nullptr;
    // Types that can be built from name, caption and parent get the caption "Caption"; the others
    // get only name and parent. The branch is chosen at compile time, so the unused form need not
    // compile.
    if constexpr (std::is_constructible_v<T, QString, QString, QWidget *>)
        made = new T(name, QStringLiteral("Caption"), top.get());
    else
        made = new T(name, top.get());
    // The panel set here is the one whose flags, header and registries the tests read back later.
    made->setHost(&fx->panel);
    // Every element gets header cfg.h: the toggle tooltip shows it and a user edit of a line edit
    // marks it in changedHeaders.
    setElementPropertyOf(made, "header", QStringLiteral("cfg.h"));
    // Without actions the data property is left unset, not set to an empty list.
    if (!actions.isEmpty())
        setElementPropertyOf(made, "data", actionData(actions));
    return made;
}

QString TestButtonsEdits::writePanel(const QString &name, const QString &elements)
{
    // Wraps the elements' XML in a vertical panel and writes it into the run's folder;
    // buttonWhoseActionLoadsAnotherPanel treats an empty returned path as a failed write.
    return writeTestFile(dir->filePath(name), verticalPanelText(elements));
}

// Reads the panel file into the fixture's panel and starts its elements at
// their defaults, as a load does; the widget of the panel before goes once
// control is back in the event loop.
bool TestButtonsEdits::openPanel(const QString &path)
{
    // The flag stays up through clearing, reading and the default reset, and comes down on every
    // path, also when the file cannot be opened or read.
    fx->panel.editFlags().loading = true;
    // After this the old panel's names, such as FIRST in the load test, are no longer found
    // through getActiveElement.
    fx->panel.clear();
    // The new file's folder becomes the panel's folder, so file names inside that panel resolve
    // next to it.
    fx->panel.editHeader().xmlDir = QFileInfo(path).path();
    QFile file(path);
    // A file that cannot be opened skips the reader, but the reset loop below still runs over
    // whatever the panel holds.
    bool read = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (read) {
        PanelXmlReader reader(&fx->panel);
        read = reader.readXml(&file);
    }
    // Taken once as a copy, so the loop walks a fixed list even if a reset or initialize changes
    // the panel.
    const QList<ActiveElement *> elements = fx->panel.getAllElements();
    for (ActiveElement *element : elements) {
        // Default first, then initialize, so initialize starts from the default state.
        element->resetToDefault();
        element->initialize();
    }
    fx->panel.editFlags().loading = false;
    return read;
}

// ---------------------------------------------------------------------------
// Names

void TestButtonsEdits::namelessButtonsAndTextsAreNumbered()
{
    // The counters run for the whole process: only their steps are known.
    PushButton first{QString(), QString()};
    // mid(5) skips "PUSH_" to read the counter: a first name PUSH_12 gives n = 12, and the next
    // nameless button must then be PUSH_13.
    const int n = first.objectName().mid(5).toInt();
    QCOMPARE(first.objectName(), QStringLiteral("PUSH_%1").arg(n));
    PushButton second{QString(), QString()};
    QCOMPARE(second.objectName(), QStringLiteral("PUSH_%1").arg(n + 1));
    // A named button takes no number from the counter, so the captioned one below still gets n +
    // 2.
    PushButton named(QStringLiteral("GO"), QStringLiteral("Go"));
    QCOMPARE(named.objectName(), QStringLiteral("GO"));
    // With a caption but no name, the name is the caption with a number from the same counter as
    // PUSH_: after PUSH_n and PUSH_n+1 it is Go_n+2.
    PushButton captioned(QString(), QStringLiteral("Go"));
    QCOMPARE(captioned.objectName(), QStringLiteral("Go_%1").arg(n + 2));
    QCOMPARE(captioned.text(), QStringLiteral("Go"));

    Text speed(QString(), QStringLiteral("Speed"));
    // mid(6) skips "Speed_"; texts count on a counter of their own, shared between caption-named
    // and TEXT_ names, and a named text such as LABEL takes no step.
    const int t = speed.objectName().mid(6).toInt();
    QCOMPARE(speed.objectName(), QStringLiteral("Speed_%1").arg(t));
    QCOMPARE(speed.text(), QStringLiteral("Speed"));
    Text empty{QString(), QString()};
    QCOMPARE(empty.objectName(), QStringLiteral("TEXT_%1").arg(t + 1));
    Text namedText(QStringLiteral("LABEL"), QStringLiteral("x"));
    QCOMPARE(namedText.objectName(), QStringLiteral("LABEL"));
    Text after{QString(), QString()};
    QCOMPARE(after.objectName(), QStringLiteral("TEXT_%1").arg(t + 2));

    // Toggle buttons and edits keep the name they are given, also an empty one.
    QCOMPARE(ToggleButton(QString(), QStringLiteral("On")).objectName(), QString());
    QCOMPARE(LineEdit(QString()).objectName(), QString());
}

// ---------------------------------------------------------------------------
// PushButton

void TestButtonsEdits::pushButtonRunsTheActionsOfEachEvent_data()
{
    // A flat list read in groups: event_kind, condition and data, and for sendUSB two more fields,
    // the reply data sent as recData and a delay.
    QTest::addColumn<QVariantList>("actions");
    QTest::addColumn<QStringList>("defaults"); // "default_setdef"
    QTest::addColumn<QStringList>("expected"); // the signals of one full click, in order

    // The simplest walk: one clicked setDef, no condition, sent once per full click.
    QTest::newRow("clicked setDef")
        << QVariantList{"clicked_setDef", "", "A=1"} << QStringList() << QStringList{"clicked_setDef(A=1)"};
    // List order does not set output order: pressed, released and clicked fire in that order
    // during one click, each running its own groups, and each sendUSB is followed by a recData
    // with its fourth field.
    QTest::newRow("press and release have their own signals")
        << QVariantList{"released_setDef", "", "B", "pressed_sendUSB", "", "01", "r", "", "clicked_sendUSB", "", "02", "q", ""}
        << QStringList()
        << QStringList{"pressed_sendUSB(01)", "pressed_recData(r)", "released_setDef(B)", "clicked_sendUSB(02)", "clicked_recData(q)"};
    // These kinds have no pressed or released signal of their own; each goes out through its
    // clicked_ signal, in list order, whatever event it names.
    QTest::newRow("other kinds go out as clicked, whatever the event")
        << QVariantList{"pressed_runScript", "", "s", "released_loadFile", "", "f", "clicked_startProgram", "", "p", "clicked_resetGUI", "", ""}
        << QStringList()
        << QStringList{"clicked_runScript(s)", "clicked_loadFile(f)", "clicked_startProgram(p)", "clicked_resetGUI()"};
    // A condition is evaluated as a formula: 1-1 and 0 skip, 1 and 2*3 run, an empty one runs; the
    // skipped sendUSB sends no recData either.
    QTest::newRow("conditions are formulas")
        << QVariantList{"clicked_setDef", "1-1", "no", "clicked_setDef", "1", "yes", "clicked_setDef", "", "empty", "clicked_sendUSB", "0", "01", "r", "", "clicked_setDef", "2*3", "six"}
        << QStringList() << QStringList{"clicked_setDef(yes)", "clicked_setDef(empty)", "clicked_setDef(six)"};
    // An unknown kind, an event the push button does not have (checked), and a group with no kind
    // after the event are dropped without stopping the walk: the last group still runs.
    QTest::newRow("unknown kinds and foreign events are skipped")
        << QVariantList{"clicked_bogus", "", "x", "checked_setDef", "", "y", "clicked", "", "z", "clicked_setDef", "", "last"}
        << QStringList() << QStringList{"clicked_setDef(last)"};
    // Each default_setdef text goes out as clicked_setDef at the end of each of the three event
    // walks, so two texts give six entries after P.
    QTest::newRow("setDef defaults go with each of the three events")
        << QVariantList{"pressed_setDef", "", "P"} << QStringList{"D1", "D2"}
        << QStringList{"pressed_setDef(P)", "clicked_setDef(D1)", "clicked_setDef(D2)",
                       "clicked_setDef(D1)", "clicked_setDef(D2)", "clicked_setDef(D1)", "clicked_setDef(D2)"};
}

void TestButtonsEdits::pushButtonRunsTheActionsOfEachEvent()
{
    QFETCH(QVariantList, actions);
    QFETCH(QStringList, defaults);
    QFETCH(QStringList, expected);

    auto *button = element<PushButton>(QStringLiteral("GO"), actions);
    // Set after element(), so the defaults sit beside whatever actions that call gave.
    setElementPropertyOf(button, "default_setdef", defaults);
    SignalLog log(button);
    // click() sends pressed, released and clicked in turn, so one call drives all three walks.
    button->click();
    QCOMPARE(log.entries, expected);

    // Only the button's own signals run the walk.
    log.clear();
    // Called directly, with no signal of the button behind it, the slot yields no entries at all,
    // not even the default texts.
    button->sendDataWhenClicked();
    QCOMPARE(log.entries, QStringList());
}

void TestButtonsEdits::pushButtonSendUsbDelayKeepsEventsFlowing()
{
    // The pressed sendUSB has delay "x", the clicked one 500; the setDef right after the clicked
    // sendUSB is the entry that delay holds back.
    auto *button = element<PushButton>(QStringLiteral("GO"),
                                       {"clicked_sendUSB", "", "01", "r", "500", "clicked_setDef", "", "A",
                                        "pressed_sendUSB", "", "02", "q", "x"});
    SignalLog log(button);
    bool timerFired = false;
    QStringList entriesWhenTimerFired;
    // A zero-delay single shot can only run from an event loop; the snapshot it takes shows how
    // far the walks had got when events were first processed.
    QTimer::singleShot(0, button, [&] {
        timerFired = true;
        entriesWhenTimerFired = log.entries;
    });
    button->click();

    // Pressed comes first though it is last in the list: order is by event, then by list within
    // each event.
    QCOMPARE(log.entries, QStringList({"pressed_sendUSB(02)", "pressed_recData(q)", "clicked_sendUSB(01)",
                                       "clicked_recData(r)", "clicked_setDef(A)"}));
    // A delay that is no number waits nothing (no events run in it); the
    // clicked one holds the walk, with events running.
    QVERIFY2(timerFired, "the wait processes events");
    // The snapshot already holds the clicked recData but not the setDef, so events were processed
    // inside the 500 wait between them.
    QCOMPARE(entriesWhenTimerFired, QStringList({"pressed_sendUSB(02)", "pressed_recData(q)", "clicked_sendUSB(01)",
                                                 "clicked_recData(r)"}));
    // log.times runs beside entries; its value at the setDef must be at least the 500 of the
    // delay.
    QVERIFY(log.times.at(log.entries.indexOf(QStringLiteral("clicked_setDef(A)"))) >= 500);
}

void TestButtonsEdits::pushButtonLoadIcon()
{
    // A small solid picture saved under a relative name, so loadIcon must resolve it against the
    // panel's folder.
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir->filePath(QStringLiteral("go.png"))));

    auto *button = element<PushButton>(QStringLiteral("GO"));
    button->loadIcon(QStringLiteral("go.png"));
    QVERIFY(!button->icon().isNull());
    // The cache key identifies the loaded icon; an unchanged key after the failed load shows the
    // first icon was kept.
    const qint64 key = button->icon().cacheKey();

    // A failed load is reported with the absolute path and keeps the icon.
    button->loadIcon(QStringLiteral("sub\\missing.png"));
    QCOMPARE(button->icon().cacheKey(), key);
    // Exactly one report: the first, successful load reported nothing.
    QCOMPARE(fx->transcript().size(), 1);
    QVERIFY(fx->reported(QStringLiteral("Cannot open file ") + dir->filePath(QStringLiteral("sub/missing.png"))
                         + QStringLiteral(":\nPicture of <button> element couldn't be loaded.")));
}

// ---------------------------------------------------------------------------
// ToggleButton

void TestButtonsEdits::toggleButtonValues_data()
{
    // value is the check state as 0 or 1 after inversion; defineValue is that bit placed at lsb,
    // or plain 0 or 1 when lsb is -1.
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("defineValue");

    QTest::newRow("checked") << false << -1 << true << "1" << "1";
    QTest::newRow("unchecked") << false << -1 << false << "0" << "0";
    QTest::newRow("inverted, checked") << true << -1 << true << "0" << "0";
    // Inverted and unchecked is a set bit: 1 at lsb 4 gives 1 << 4 = 16.
    QTest::newRow("inverted, unchecked") << true << 4 << false << "1" << "16";
    QTest::newRow("bit 4") << false << 4 << true << "1" << "16";
    // Bit 63 gives 2^63 = 9223372036854775808, printed unsigned, one past the largest signed
    // 64-bit value.
    QTest::newRow("bit 63") << false << 63 << true << "1" << "9223372036854775808";
}

void TestButtonsEdits::toggleButtonValues()
{
    QFETCH(bool, inverted);
    QFETCH(int, lsb);
    QFETCH(bool, checked);
    QFETCH(QString, value);
    QFETCH(QString, defineValue);

    auto *button = element<ToggleButton>(QStringLiteral("TB"));
    button->setElementProperty("inverted", inverted);
    button->setElementProperty("lsb", lsb);
    button->setChecked(checked);
    QCOMPARE(button->value(KeywordValue, 0), value);
    QCOMPARE(button->value(KeywordDefineValue, 0), defineValue);
    QCOMPARE(button->value(KeywordTypeInfo, 0), QStringLiteral("ToggleButton"));
    QVERIFY(button->isCheckable());

    // An index is no value of a toggle button: the result is empty and a report is made.
    QCOMPARE(button->value(KeywordIndex, 0), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type")));
}

void TestButtonsEdits::toggleButtonSetValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keyword");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<int>("checked"); // -1: reported as invalid, state kept

    // Rows with keyword 3 are the define-value cases and 2 the index keyword, as their names say;
    // the number is cast to ElementKeyword.
    QTest::newRow("1 checks") << "1" << 0 << false << -1 << 1;
    QTest::newRow("0 unchecks") << "0" << 0 << false << -1 << 0;
    // A plain value is the value after inversion, so 1 on an inverted button means the unchecked
    // state.
    QTest::newRow("1 on an inverted button unchecks") << "1" << 0 << true << -1 << 0;
    QTest::newRow("2") << "2" << 0 << false << -1 << -1;
    QTest::newRow("-1") << "-1" << 0 << false << -1 << -1;
    QTest::newRow("not a number") << "x" << 0 << false << -1 << -1;
    // A plain value is decimal 0 or 1 only; 0x1 is refused here, while the define door of
    // bitElementsHoldOnly0Or1 takes it.
    QTest::newRow("hex is no decimal") << "0x1" << 0 << false << -1 << -1;
    // With lsb 4 the define value holds the bit alone: 16 = 1 << 4 checks, 1 leaves bit 4 clear
    // and unchecks, and 32 sets a bit beyond it and is refused.
    QTest::newRow("define value of bit 4") << "16" << 3 << false << 4 << 1;
    QTest::newRow("define value beyond the bit") << "32" << 3 << false << 4 << -1;
    QTest::newRow("define value without the bit") << "1" << 3 << false << 4 << 0;
    // With lsb -1 the define value is the whole define, so 1 checks.
    QTest::newRow("define value, whole define") << "1" << 3 << false << -1 << 1;
    QTest::newRow("define value negative") << "-16" << 3 << false << 4 << -1;
    QTest::newRow("index keyword") << "1" << 2 << false << -1 << -1;
}

void TestButtonsEdits::toggleButtonSetValue()
{
    QFETCH(QString, text);
    QFETCH(int, keyword);
    QFETCH(bool, inverted);
    QFETCH(int, lsb);
    QFETCH(int, checked);

    // Each state has its own setDef, so the log shows which state's walk ran.
    auto *button = element<ToggleButton>(QStringLiteral("TB"), {"checked_setDef", "", "A", "unchecked_setDef", "", "B"});
    button->setElementProperty("inverted", inverted);
    button->setElementProperty("lsb", lsb);
    button->initialize();
    // Start from the state opposite to the expected one.
    {
        const QSignalBlocker blocker(button);
        button->setChecked(checked != 1);
    }
    // Kept to show that a refused value leaves the state as it was.
    const bool before = button->isChecked();
    SignalLog log(button);
    button->setValue(text, ElementKeyword(keyword));

    if (checked < 0) {
        QCOMPARE(button->isChecked(), before);
        QVERIFY(fx->reported(QStringLiteral("Trying to set \"TB\" to invalid value \"%1\"").arg(text)));
        QCOMPARE(log.entries, QStringList());
        return;
    }
    QCOMPARE(button->isChecked(), checked == 1);
    QCOMPARE(fx->transcript(), QStringList());
    // Not blocked: the actions of the new state ran; the stored value is untouched.
    QCOMPARE(log.actions(), QStringList{checked ? "checked_setDef(A)" : "unchecked_setDef(B)"});
    // It stays 0 whatever state setValue sets: a program's setValue changes the shown state only.
    QCOMPARE(button->storedValueText(), QStringLiteral("0"));
}

void TestButtonsEdits::toggleButtonLabelColourAndIcon()
{
    auto *button = element<ToggleButton>(QStringLiteral("TB"));
    auto *other = element<LineEdit>(QStringLiteral("OTHER"));
    other->setText(QStringLiteral("1"));
    // Registered under its name, so a value naming it is read from that element: OTHER holds 1 and
    // the button checks.
    fx->panel.registerElement(QStringLiteral("OTHER"), other);
    button->setValue(QStringLiteral("OTHER"), KeywordValue);
    QVERIFY(button->isChecked());

    button->setValue(QStringLiteral("Fast"), KeywordLabel);
    QCOMPARE(button->text(), QStringLiteral("Fast"));

    // 0xff0000 is passed as its decimal text; read as 0xRRGGBB it gives rgb(255,0,0), set for both
    // the plain and the checked state.
    button->setValue(QString::number(0xff0000), KeywordColor);
    QCOMPARE(button->styleSheet(), QStringLiteral("QPushButton{background-color: rgb(255,0,0);}"
                                                  "QPushButton:checked{background-color: rgb(255,0,0);}"));
    button->setValue(QString::number(0x102030), KeywordColor);
    // 0x102030 splits into 0x10, 0x20 and 0x30, that is 16, 32 and 48.
    QVERIFY(button->styleSheet().startsWith(QStringLiteral("QPushButton{background-color: rgb(16,32,48);}")));
    // A colour that is no number changes nothing.
    button->setValue(QStringLiteral("red"), KeywordColor);
    QVERIFY(button->styleSheet().contains(QStringLiteral("rgb(16,32,48)")));
    QVERIFY(fx->reported(QStringLiteral("Trying to set \"TB\" to invalid value \"red\"")));

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(dir->filePath(QStringLiteral("on.png"))));
    button->setValue(QStringLiteral("on.png"), KeywordImage);
    const QIcon plain = button->icon();
    QVERIFY(!plain.isNull());
    // Without nograyout the disabled form of the icon is greyed, so its middle pixel differs from
    // the blue of the picture.
    QVERIFY(plain.pixmap(8, 8, QIcon::Disabled).toImage().pixel(4, 4) != picture.pixel(4, 4));

    // "nograyout" 1: the disabled button shows the picture as it is.
    button->setElementProperty("nograyout", 1u);
    button->setValue(QStringLiteral("on.png"), KeywordImage);
    QCOMPARE(button->icon().pixmap(8, 8, QIcon::Disabled).toImage().pixel(4, 4), picture.pixel(4, 4));

    fx->env.installPrompt({});
    button->setValue(QStringLiteral("gone.png"), KeywordImage);
    // A failed image load clears the icon, where PushButton::loadIcon keeps the old one.
    QVERIFY(button->icon().isNull());
    QCOMPARE(fx->transcript(),
             QStringList{QStringLiteral("Cannot open file %1:\nIcon of <button> element couldn't be loaded.")
                             .arg(dir->filePath(QStringLiteral("gone.png")))});
}

void TestButtonsEdits::toggleButtonDefaultsAndLoads_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("stored"); // "" when reported as invalid
    QTest::addColumn<bool>("checked");

    // No default stores 0 and unchecks; a default is the value before inversion, so 1 on an
    // inverted button stores 1 and unchecks.
    QTest::newRow("no default") << false << "" << "0" << false;
    QTest::newRow("1") << false << "1" << "1" << true;
    QTest::newRow("1, inverted") << true << "1" << "1" << false;
    QTest::newRow("0, inverted") << true << "0" << "0" << true;
    // 2 and value=1 are refused: the stored 1 from the load stays and the button stays checked as
    // set before the reset.
    QTest::newRow("2") << false << "2" << "" << true;
    QTest::newRow("with a prefix") << false << "value=1" << "" << true;
}

void TestButtonsEdits::toggleButtonDefaultsAndLoads()
{
    QFETCH(bool, inverted);
    QFETCH(QString, defaultText);
    QFETCH(QString, stored);
    QFETCH(bool, checked);

    auto *button = element<ToggleButton>(QStringLiteral("TB"), {"checked_setDef", "", "A", "unchecked_setDef", "", "B"});
    button->setElementProperty("inverted", inverted);
    button->setElementProperty("my_default", defaultText);
    button->initialize();
    // A loaded 1 first; an invalid default leaves it.
    button->loadValue(QStringLiteral("1"));
    QCOMPARE(button->storedValueText(), QStringLiteral("1"));
    QCOMPARE(button->isChecked(), !inverted);
    button->setChecked(!inverted); // nothing to undo for a bad default

    SignalLog log(button);
    button->resetToDefault();
    QCOMPARE(log.entries, QStringList()); // signals blocked
    if (stored.isEmpty()) {
        QVERIFY(fx->reported(QStringLiteral("Trying to set \"TB\" to invalid value \"%1\"").arg(defaultText)));
        QCOMPARE(button->storedValueText(), QStringLiteral("1"));
    } else {
        QCOMPARE(button->storedValueText(), stored);
    }
    QCOMPARE(button->isChecked(), checked);

    // Project values: 0 and 1 only.
    fx->env.installPrompt({});
    // A refused load leaves the stored value; the valid 0 after it is taken, and an inverted
    // button shows 0 as checked, all with no walk run.
    button->loadValue(QStringLiteral("3"));
    QVERIFY(fx->reported(QStringLiteral("Trying to load \"TB\" with invalid value \"3\"")));
    button->loadValue(QStringLiteral("0"));
    QCOMPARE(button->storedValueText(), QStringLiteral("0"));
    QCOMPARE(button->isChecked(), inverted);
    QCOMPARE(log.entries, QStringList());
}

void TestButtonsEdits::toggleButtonUserClickStoresTheValue()
{
    // Inverted and initialized unchecked, the value starts at 1; the click checks it, which on an
    // inverted button stores 0.
    auto *button = element<ToggleButton>(QStringLiteral("TB"));
    button->setElementProperty("inverted", true);
    button->initialize();
    QSignalSpy changed(signalsOf(button), &ElementSignals::changedByUser);
    button->click();
    // One changedByUser for the one click.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(button->storedValueText(), QStringLiteral("0"));
    QCOMPARE(button->value(KeywordValue, 0), QStringLiteral("0"));

    // A program's change leaves the stored value; reapplying shows it again.
    button->setValue(QStringLiteral("1"), KeywordValue);
    QVERIFY(!button->isChecked());
    QCOMPARE(button->storedValueText(), QStringLiteral("0"));
    // Reapplying shows the stored 0 again, checked on an inverted button, and the count shows it
    // is not taken as a user change.
    button->reapplyStoredValue();
    QVERIFY(button->isChecked());
    QCOMPARE(changed.count(), 1);
}

void TestButtonsEdits::toggleButtonTakesADefineValueAtOnce_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("checkedAfter");
    QTest::addColumn<QStringList>("actions");

    // Checked runs its setDef, then the lock texts as sendLock, then the default_setdef text;
    // unchecked runs its setDef and releases the locks, with no default text.
    const QStringList onActions{"checked_setDef(A)", "sendLock(L=1)", "checked_setDef(C=2)"};
    const QStringList offActions{"unchecked_setDef(B)", "sendUnlock(L=1)"};
    QTest::newRow("1 checks") << false << false << "1" << true << onActions;
    // The define door reads 0x0 as 0, a hex literal the plain value door refuses.
    QTest::newRow("0 in hex unchecks") << false << true << "0x0" << false << offActions;
    // The state it has already: the change path runs all the same, once.
    QTest::newRow("1 on a checked button") << false << true << "1" << true << onActions;
    QTest::newRow("0 on an unchecked button") << false << false << "0" << false << offActions;
    // The define value is the value, the check state the other way round.
    QTest::newRow("1 on an inverted button unchecks") << true << true << "1" << false << offActions;
    QTest::newRow("0 on an inverted button checks") << true << false << "0" << true << onActions;
}

void TestButtonsEdits::toggleButtonTakesADefineValueAtOnce()
{
    QFETCH(bool, inverted);
    QFETCH(bool, checkedBefore);
    QFETCH(QString, value);
    QFETCH(bool, checkedAfter);
    QFETCH(QStringList, actions);

    auto *button = element<ToggleButton>(QStringLiteral("TB"), {"checked_setDef", "", "A", "unchecked_setDef", "", "B"});
    button->setElementProperty("inverted", inverted);
    button->setElementProperty("locks", QVariantMap{{"0", QStringList{"L=1"}}});
    button->setElementProperty("default_setdef", QStringList{"C=2"});
    button->initialize();
    {
        const QSignalBlocker blocker(button);
        button->setChecked(checkedBefore);
    }
    SignalLog log(button);
    QSignalSpy toggled(button, &QPushButton::toggled);

    // Every row gives 0 or 1 in some literal form, so the Define rule takes each and ok() holds.
    QVERIFY(button->applyText(value, ApplyRule::Define, {}).ok());
    // Nothing waits for the event loop.
    QCOMPARE(button->isChecked(), checkedAfter);
    QCOMPARE(log.actions(), actions);
    // Exactly one changedByUser, also on the rows where the state does not change.
    QCOMPARE(log.entries.count(QStringLiteral("changedByUser()")), 1);
    // The bit is the check state flipped by inversion: checked and not inverted gives 1, checked
    // and inverted gives 0.
    const QString bit = QString::number(int(checkedAfter != inverted));
    QCOMPARE(button->value(KeywordValue, 0), bit);
    QCOMPARE(button->storedValueText(), bit);
    // A new state goes out through toggled (a tree branch the button heads follows it).
    QCOMPARE(toggled.count(), checkedAfter != checkedBefore ? 1 : 0);
    QCOMPARE(fx->transcript(), QStringList());
}

void TestButtonsEdits::toggleButtonRunsActionsOfItsState_data()
{
    QTest::addColumn<QVariantList>("actions");
    QTest::addColumn<QStringList>("onCheck");
    QTest::addColumn<QStringList>("onUncheck");

    QTest::newRow("setDef of each state")
        << QVariantList{"checked_setDef", "", "A", "unchecked_setDef", "", "B"}
        << QStringList{"checked_setDef(A)"} << QStringList{"unchecked_setDef(B)"};
    // Only the unchecked group exists: checking runs nothing, unchecking runs the sendUSB and its
    // recData.
    QTest::newRow("unchecked sendUSB alone")
        << QVariantList{"unchecked_sendUSB", "", "01", "r", ""}
        << QStringList() << QStringList{"unchecked_sendUSB(01)", "unchecked_recData(r)"};
    // Both runScript groups go out as checked_runScript whichever state they name: S on uncheck, T
    // on check; resetGUI keeps its own state's signal.
    QTest::newRow("resetGUI of each state, runScript through checked_runScript")
        << QVariantList{"checked_resetGUI", "", "", "unchecked_resetGUI", "", "", "unchecked_runScript", "", "S", "checked_runScript", "", "T"}
        << QStringList{"checked_resetGUI()", "checked_runScript(T)"}
        << QStringList{"unchecked_resetGUI()", "checked_runScript(S)"};
    // A toggle button has no loadFile or startProgram action: those groups are dropped and the
    // setDef after them still runs.
    QTest::newRow("loadFile and startProgram are skipped")
        << QVariantList{"checked_loadFile", "", "f", "checked_startProgram", "", "p", "checked_setDef", "", "A"}
        << QStringList{"checked_setDef(A)"} << QStringList();
    // Conditions are formulas here too: 0 and 1-1 skip, 1 runs.
    QTest::newRow("conditions")
        << QVariantList{"checked_setDef", "0", "no", "checked_setDef", "1", "yes", "unchecked_setDef", "1-1", "no"}
        << QStringList{"checked_setDef(yes)"} << QStringList();
}

void TestButtonsEdits::toggleButtonRunsActionsOfItsState()
{
    QFETCH(QVariantList, actions);
    QFETCH(QStringList, onCheck);
    QFETCH(QStringList, onUncheck);

    auto *button = element<ToggleButton>(QStringLiteral("TB"), actions);
    button->initialize();
    SignalLog log(button);
    // The first click checks the button initialized unchecked, the second unchecks it.
    button->click();
    QCOMPARE(log.actions(), onCheck);
    log.clear();
    button->click();
    QCOMPARE(log.actions(), onUncheck);
}

void TestButtonsEdits::disabledToggleButtonOnlyRefreshesFormulas()
{
    auto *button = element<ToggleButton>(QStringLiteral("TB"), {"checked_setDef", "", "A"});
    button->setElementProperty("locks", QVariantMap{{"0", QStringList{"L=1"}}});
    button->initialize();
    button->setEnabled(false);
    SignalLog log(button);
    // Disabled, a setValue still changes the check state, but runs no setDef and sends no lock;
    // the only signal is updateMathLabels.
    button->setValue(QStringLiteral("1"), KeywordValue);
    QVERIFY(button->isChecked());
    QCOMPARE(log.entries, QStringList{"updateMathLabels()"});
}

void TestButtonsEdits::toggleButtonInitialize()
{
    auto *unchecked = element<ToggleButton>(QStringLiteral("TB"), {"unchecked_setDef", "", "B"});
    QSignalSpy toggled(unchecked, &QPushButton::toggled);
    SignalLog log(unchecked);
    unchecked->initialize();
    // Initialize sends the unchecked state once through toggled with false, without running the
    // unchecked setDef.
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).toBool(), false);
    QCOMPARE(log.entries, QStringList()); // its own actions do not run yet
    // The tooltip shows name = value and the header element() gave.
    QCOMPARE(toolTipShown(unchecked), QStringLiteral("TB = 0\nHeader: cfg.h\n"));

    // Initialised again (a panel reset): still one walk per change.
    unchecked->initialize();
    unchecked->click();
    unchecked->click();
    // Check runs nothing here and uncheck runs B once, so B appears once, not twice, after the
    // second initialize.
    QCOMPARE(log.actions(), QStringList{"unchecked_setDef(B)"});

    auto *checked = element<ToggleButton>(QStringLiteral("TC"));
    checked->setChecked(true);
    QSignalSpy checkedToggled(checked, &QPushButton::toggled);
    checked->initialize();
    // Already checked, initialize sends nothing through toggled.
    QCOMPARE(checkedToggled.count(), 0);

    // During a panel reset the state goes out as it is.
    auto *reset = element<ToggleButton>(QStringLiteral("TD"));
    reset->setChecked(true);
    reset->setElementProperty("confirmation", QStringLiteral("Sure?"));
    QSignalSpy resetToggled(reset, &QPushButton::toggled);
    // Lowered again in cleanup, so the next run does not start inside a reset.
    fx->panel.editFlags().guiResetInProgress = true;
    reset->initialize();
    // During the reset even a checked button sends its state, true.
    QCOMPARE(resetToggled.count(), 1);
    QCOMPARE(resetToggled.at(0).at(0).toBool(), true);
    // After initialize this button, which has a confirmation text, has a QInputEventRecorder among
    // its children.
    QVERIFY(reset->findChild<QInputEventRecorder *>());
}

void TestButtonsEdits::toggleButtonLocks()
{
    auto *button = element<ToggleButton>(QStringLiteral("TB"));
    // Two lock texts under one key; each goes out in list order as sendLock or sendUnlock.
    button->setElementProperty("locks", QVariantMap{{"0", QStringList{"A=1", "B.label=x"}}});
    button->setElementProperty("default_setdef", QStringList{"C=2"});
    button->initialize();
    SignalLog log(button);

    // Unchecked: applying the locks sends none.
    button->applyLocks();
    // Enabled, applyLocks signals changedByUser first; unchecked, nothing follows it.
    QCOMPARE(log.entries, QStringList{"changedByUser()"});
    log.clear();
    button->click();
    // A click to checked sends the locks and then the default_setdef text, C=2.
    QCOMPARE(log.actions(), QStringList({"sendLock(A=1)", "sendLock(B.label=x)", "checked_setDef(C=2)"}));
    log.clear();
    button->applyLocks();
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendLock(A=1)", "sendLock(B.label=x)"}));
    log.clear();
    button->click();
    // Unchecking sends the unlocks but no default text.
    QCOMPARE(log.actions(), QStringList({"sendUnlock(A=1)", "sendUnlock(B.label=x)"}));

    // The branch switch releases the locks; the window has a waiting lock sent.
    log.clear();
    button->sendLocks(false);
    // sendLocks(false) releases them whatever the state, again after a changedByUser.
    QCOMPARE(log.entries, QStringList({"changedByUser()", "sendUnlock(A=1)", "sendUnlock(B.label=x)"}));
    log.clear();
    // emitSendLock is reached only through the meta-object by name, so it must stay invokable; it
    // sends the given text as one sendLock with no changedByUser.
    QVERIFY(QMetaObject::invokeMethod(button, "emitSendLock", Q_ARG(QString, QStringLiteral("A=1"))));
    QCOMPARE(log.entries, QStringList{"sendLock(A=1)"});

    // A disabled button applies nothing.
    log.clear();
    button->setEnabled(false);
    button->applyLocks();
    // Disabled, applyLocks sends not even changedByUser.
    QCOMPARE(log.entries, QStringList());
}

// ---------------------------------------------------------------------------
// LineEdit

void TestButtonsEdits::bitElementsHoldOnly0Or1_data()
{
    QTest::addColumn<QString>("door"); // define, user, load, default, lock
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // -1: refused, the element stays at 0

    QTest::newRow("define 1") << "define" << "1" << 1;
    // Define and default take number literals such as 0x1 and 0b1; user and load take the decimal
    // text only.
    QTest::newRow("define hex 1") << "define" << "0x1" << 1;
    QTest::newRow("define 2") << "define" << "2" << -1;
    QTest::newRow("define text") << "define" << "on" << -1;
    QTest::newRow("user 1") << "user" << "1" << 1;
    QTest::newRow("user 2") << "user" << "2" << -1;
    QTest::newRow("user -1") << "user" << "-1" << -1;
    QTest::newRow("user hex") << "user" << "0x1" << -1;
    QTest::newRow("user text") << "user" << "yes" << -1;
    QTest::newRow("load 1") << "load" << "1" << 1;
    QTest::newRow("load 2") << "load" << "2" << -1;
    QTest::newRow("load hex") << "load" << "0x1" << -1;
    QTest::newRow("default binary 1") << "default" << "0b1" << 1;
    QTest::newRow("default 2") << "default" << "2" << -1;
    QTest::newRow("lock 1") << "lock" << "1" << 1;
    QTest::newRow("lock 2") << "lock" << "2" << -1;
}

void TestButtonsEdits::bitElementsHoldOnly0Or1()
{
    QFETCH(QString, door);
    QFETCH(QString, text);
    QFETCH(int, value);

    // Every row runs against both kinds, so the two must agree door by door.
    for (const QString &kind : {QStringLiteral("CheckBox"), QStringLiteral("ToggleButton")}) {
        const QString name = kind == QLatin1String("CheckBox") ? QStringLiteral("CB") : QStringLiteral("TB");
        QAbstractButton *button = kind == QLatin1String("CheckBox")
            ? static_cast<QAbstractButton *>(element<CheckBox>(name))
            : static_cast<QAbstractButton *>(element<ToggleButton>(name));
        ActiveElement *active = activeElementOf(button);
        active->initialize();
        // The lock door is only asked whether it would accept the text; nothing is applied, so the
        // check state is not tested.
        if (door == QLatin1String("lock")) {
            QCOMPARE(interfaceCast<LockableElement>(button)->acceptsLockValue(text, false), value >= 0);
            continue;
        }
        if (door == QLatin1String("define") || door == QLatin1String("user")) {
            const ApplyResult result = interfaceCast<SettableElement>(button)->applyText(
                text, door == QLatin1String("define") ? ApplyRule::Define : ApplyRule::User, {});
            QCOMPARE(result.outcome, value < 0 ? ApplyResult::InvalidValue : ApplyResult::Applied);
        } else if (door == QLatin1String("load")) {
            active->loadValue(text);
            QCOMPARE(fx->reported(QStringLiteral("Trying to load \"%1\" with invalid value \"%2\"").arg(name, text)),
                     value < 0);
        } else {
            // A default goes through the property and a reset; its refusal shows as a non-empty
            // defaultProblem.
            active->setElementProperty("my_default", text);
            active->resetToDefault();
            QCOMPARE(interfaceCast<AttributedElement>(button)->defaultProblem().isEmpty(), value >= 0);
        }
        // A refused text leaves the initialized 0, so only rows with value 1 end checked.
        QVERIFY2(button->isChecked() == (value == 1), qPrintable(kind));
    }
}

void TestButtonsEdits::lineEditValues_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    // A numeric edit gives its literal as decimal: 0x1F = 31, and 0b101 = 5 also inside
    // parentheses with a u suffix; text it cannot read comes back as typed.
    QTest::newRow("hex") << true << "0x1F" << "31";
    QTest::newRow("binary in parentheses") << true << "(0b101u)" << "5";
    QTest::newRow("decimal") << true << "-12" << "-12";
    QTest::newRow("text in a numeric edit") << true << "abc" << "abc";
    // Not numeric, the text comes back unchanged, hex or not.
    QTest::newRow("hex, not numeric") << false << "0x1F" << "0x1F";
    QTest::newRow("empty") << true << "" << "";
}

void TestButtonsEdits::lineEditValues()
{
    QFETCH(bool, numeric);
    QFETCH(QString, text);
    QFETCH(QString, value);

    auto *edit = element<LineEdit>(QStringLiteral("LE"));
    edit->setNumeric(numeric);
    edit->setText(text);
    QCOMPARE(edit->value(KeywordValue, 1), value);
    // The define value is the raw text in every row, numeric or not.
    QCOMPARE(edit->value(KeywordDefineValue, 1), text);
    QCOMPARE(edit->value(KeywordTypeInfo, 1), QStringLiteral("LineEdit"));
    // Label is no value of a line edit: empty, and reported.
    QCOMPARE(edit->value(KeywordLabel, 1), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type")));
}

// The edit's default is a text it can hold: its validator, input mask and
// numeric rule take it. Another is a mistake of the panel and the reset
// leaves the edit as it was; the script's set commands type any text.
void TestButtonsEdits::lineEditDefaults_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("problem");

    // A numeric edit takes number literals, fractions included; text fails with the number message
    // even where its own validator would take it.
    QTest::newRow("numeric, hex") << true << "" << "0x1F" << "";
    QTest::newRow("numeric, fraction") << true << "" << "-2.5" << "";
    QTest::newRow("numeric, text") << true << "" << "12z"
                                   << "Default value \"12z\" is not a number (expected a number literal)";
    QTest::newRow("validator takes it") << false << "[0-9]+" << "42" << "";
    QTest::newRow("validator refuses it") << false << "[0-9]+" << "ab"
                                          << "Default value \"ab\" is refused by the edit's validator or input mask";
    QTest::newRow("numeric with a validator of its own") << true << "[0-9a-z]+" << "12z"
                                                         << "Default value \"12z\" is not a number (expected a number literal)";
    // A plain edit without validator takes any default.
    QTest::newRow("plain edit, any text") << false << "" << "12z" << "";
}

void TestButtonsEdits::lineEditDefaults()
{
    QFETCH(bool, numeric);
    QFETCH(QString, validator);
    QFETCH(QString, defaultText);
    QFETCH(QString, problem);

    auto *edit = element<LineEdit>(QStringLiteral("LE"));
    edit->setNumeric(numeric);
    // The validator is parented to the edit, so it is deleted with it.
    if (!validator.isEmpty())
        edit->setValidator(new QRegExpValidator(QRegExp(validator), edit));
    // 7 is the text a refused default must leave in place.
    edit->setText(QStringLiteral("7"));
    edit->setElementProperty("my_default", defaultText);
    // defaultProblem is known from the property alone, before any reset.
    QCOMPARE(edit->defaultProblem(), problem);
    edit->resetToDefault();
    // A taken default replaces 7; a refused one leaves it and is reported.
    QCOMPARE(edit->text(), problem.isEmpty() ? defaultText : QStringLiteral("7"));
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"LE\" to invalid value \"%1\"").arg(defaultText)),
             !problem.isEmpty());
    // A script types any text, as a user may.
    QVERIFY(edit->applyText(QStringLiteral("free text"), ApplyRule::User, {}).ok());
    QCOMPARE(edit->text(), QStringLiteral("free text"));
}

void TestButtonsEdits::lineEditSetValue()
{
    auto *edit = element<LineEdit>(QStringLiteral("LE"), {"changed_setDef", "", "A"});
    edit->initialize();
    SignalLog log(edit);
    // setValue takes any text and runs the changed setDef once, while the stored value stays
    // empty.
    edit->setValue(QStringLiteral("any text; even this"), KeywordValue);
    QCOMPARE(edit->text(), QStringLiteral("any text; even this"));
    QCOMPARE(log.actions(), QStringList{"changed_setDef(A)"});
    QCOMPARE(edit->storedValueText(), QString());

    // "color": the field's background in every colour group.
    edit->setValue(QStringLiteral("255"), KeywordColor);
    // 255 is 0x0000FF, blue, by the same 0xRRGGBB reading the toggle button's colour uses.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(edit->palette().color(group, QPalette::Base), QColor(0, 0, 255));
    // A colour name is refused and the base colour stays blue.
    edit->setValue(QStringLiteral("blue"), KeywordColor);
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(0, 0, 255));
    // Label is refused too; both refusals are reported in order and the text is untouched.
    edit->setValue(QStringLiteral("x"), KeywordLabel);
    QCOMPARE(fx->transcript(),
             QStringList({"Trying to set \"LE\" to invalid value \"blue\"", "Trying to set \"LE\" to invalid value \"x\""}));
    QCOMPARE(edit->text(), QStringLiteral("any text; even this"));
}

void TestButtonsEdits::lineEditLoadAndUserEdit()
{
    auto *edit = element<LineEdit>(QStringLiteral("LE"), {"changed_setDef", "", "A"});
    edit->initialize();
    SignalLog log(edit);
    // A load shows and stores the text, runs no walk and does not mark the shell modified.
    edit->loadValue(QStringLiteral("loaded"));
    QCOMPARE(edit->text(), QStringLiteral("loaded"));
    QCOMPARE(edit->storedValueText(), QStringLiteral("loaded"));
    QCOMPARE(log.entries, QStringList());
    QVERIFY(!fx->shell.modified);

    // The program's text is not stored; reapplying brings back the loaded one.
    edit->setValue(QStringLiteral("program"), KeywordValue);
    edit->reapplyStoredValue();
    QCOMPARE(edit->text(), QStringLiteral("loaded"));

    // Cleared before typing, so the stored value is just what is typed.
    edit->clear();
    log.clear();
    // Each key is one user change: two letters give two changedByUser and two setDef walks, and
    // the stored value follows the text.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QCOMPARE(edit->storedValueText(), QStringLiteral("ab"));
    QCOMPARE(log.entries.count(QStringLiteral("changedByUser()")), 2);
    QCOMPARE(log.actions(), QStringList({"changed_setDef(A)", "changed_setDef(A)"}));
    QVERIFY(fx->shell.modified);
    // A user edit marks the element's header, cfg.h, as changed.
    QCOMPARE(fx->panel.header().changedHeaders.value(QStringLiteral("cfg.h")), true);
}

void TestButtonsEdits::lineEditDefaultWidensTheField()
{
    auto *edit = element<LineEdit>(QStringLiteral("LE"), {"changed_setDef", "", "A"});
    edit->initialize();
    const QString longText = QStringLiteral("a default much longer than any small field");
    edit->setElementProperty("my_default", longText);
    SignalLog log(edit);
    edit->resetToDefault();
    QCOMPARE(edit->text(), longText);
    QCOMPARE(edit->storedValueText(), longText);
    // The minimum width is the text's horizontal advance plus 10.
    QCOMPARE(edit->minimumWidth(), edit->fontMetrics().horizontalAdvance(longText) + 10);
    QCOMPARE(log.actions(), QStringList{"changed_setDef(A)"}); // not blocked

    // A shorter default keeps the wider minimum; an empty one is a value too.
    const int wide = edit->minimumWidth();
    edit->setElementProperty("my_default", QStringLiteral("x"));
    edit->resetToDefault();
    // x needs less room, and the minimum does not shrink back.
    QCOMPARE(edit->minimumWidth(), wide);
    // An unset default, a null QVariant, resets to empty text and an empty stored value.
    edit->setElementProperty("my_default", QVariant());
    edit->resetToDefault();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(edit->storedValueText(), QString());
}

void TestButtonsEdits::lineEditRunsSetDefAndRunScriptActions()
{
    // Only setDef and runScript reach the changed walk, whatever event the group names:
    // whatever_setDef goes out as changed_setDef(A); sendUSB, loadFile and resetGUI are dropped,
    // and 1-1 skips.
    auto *edit = element<LineEdit>(
        QStringLiteral("LE"),
        {"changed_sendUSB", "", "01", "r", "60000", "whatever_setDef", "", "A", "changed_runScript", "", "S",
         "changed_loadFile", "", "f", "changed_setDef", "1-1", "no", "changed_resetGUI", "", "", "changed_setDef", "", "B"});
    SignalLog log(edit);
    QElapsedTimer clock;
    clock.start();
    // The text given to sendData is not sent: each setDef sends its own data.
    edit->sendData(QStringLiteral("ignored"));
    // Had the sendUSB group run, its 60000 delay would pass this limit.
    QVERIFY2(clock.elapsed() < 30000, "sendUSB is no action of a line edit");
    // The walk of a line edit ends with updateMathLabels.
    QCOMPARE(log.entries, QStringList({"changed_setDef(A)", "changed_runScript(S)", "changed_setDef(B)",
                                       "updateMathLabels()"}));
}

// ---------------------------------------------------------------------------
// TextEdit

void TestButtonsEdits::textEditLoadValue()
{
    auto *edit = element<TextEdit>(QStringLiteral("TE"));
    edit->initialize();
    SignalLog log(edit);
    // A load takes HTML: the plain value is x, and the format at position 1, that of x, is bold.
    edit->loadValue(QStringLiteral("<b>x</b>"));
    QCOMPARE(edit->value(KeywordValue, 1), QStringLiteral("x"));
    QTextCursor cursor(edit->document());
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(log.entries, QStringList());
    // The stored value is the document's HTML, not the text loaded.
    QCOMPARE(edit->storedValueText(), edit->toHtml());

    // An empty load empties the edit, again without any signal.
    edit->loadValue(QString());
    QCOMPARE(edit->toPlainText(), QString());
    QCOMPARE(log.entries, QStringList());

    // A stored value in plain text shows as such.
    edit->setElementProperty("my_default", QStringLiteral("first\nsecond"));
    edit->resetToDefault();
    QCOMPARE(edit->toPlainText(), QStringLiteral("first\nsecond"));
    {
        // Any change that reaches the element is its new stored value.
        const QSignalBlocker blocker(edit);
        edit->setText(QStringLiteral("other"));
    }
    // Reapplying restores the default text, so the blocked setText never reached the stored value.
    edit->reapplyStoredValue();
    QCOMPARE(edit->toPlainText(), QStringLiteral("first\nsecond"));
}

void TestButtonsEdits::textEditValues()
{
    auto *edit = element<TextEdit>(QStringLiteral("TE"));
    edit->setPlainText(QStringLiteral("line one\nline two"));
    QCOMPARE(edit->value(KeywordValue, 1), QStringLiteral("line one\nline two"));
    // A define stays on one line of its header.
    QCOMPARE(edit->value(KeywordDefineValue, 1), QStringLiteral("line one line two"));
    // Its type name is EditBox, not its class name.
    QCOMPARE(edit->value(KeywordTypeInfo, 1), QStringLiteral("EditBox"));
    QCOMPARE(edit->value(KeywordIndex, 1), QString());
    QVERIFY(fx->reported(QStringLiteral("Can not return value of type")));

    fx->env.installPrompt({});
    // setValue takes HTML: the italic tags do not show in the plain text.
    edit->setValue(QStringLiteral("<i>new</i>"), KeywordValue);
    QCOMPARE(edit->toPlainText(), QStringLiteral("new"));
    // Colour is no keyword of a text edit: refused, reported, text kept.
    edit->setValue(QStringLiteral("x"), KeywordColor);
    QCOMPARE(fx->transcript(), QStringList{"Trying to set \"TE\" to invalid value \"x\""});
    QCOMPARE(edit->toPlainText(), QStringLiteral("new"));
}

void TestButtonsEdits::textEditChangePaths()
{
    // NOT_READ is never sent: the setDef of a text edit carries the changed text instead.
    auto *edit = element<TextEdit>(QStringLiteral("TE"), {"changed_setDef", "", "NOT_READ"});
    edit->initialize();
    SignalLog log(edit);

    // Every change of the content, also the program's, is taken as the user's.
    edit->setPlainText(QStringLiteral("typed"));
    QCOMPARE(log.entries, QStringList{"changedByUser()"});
    // Stored value and tooltip are both the document's HTML.
    QCOMPARE(edit->storedValueText(), edit->toHtml());
    QVERIFY(edit->toolTip().contains(QStringLiteral("typed")));
    QCOMPARE(edit->toolTip(), edit->toHtml());
    // This change marks nothing modified, unlike valueChanged below.
    QVERIFY(!fx->shell.modified);

    // The script engine's change: the text is the data of both actions.
    log.clear();
    // valueChanged sends the text as the data of sendUSB and then setDef, and marks the shell
    // modified.
    edit->valueChanged(QStringLiteral("from a script"));
    QCOMPARE(log.entries, QStringList({"changed_sendUSB(from a script)", "changed_setDef(from a script)"}));
    QVERIFY(fx->shell.modified);
    log.clear();
    // sendData does the same with the text it is given.
    edit->sendData(QStringLiteral("d"));
    QCOMPARE(log.entries, QStringList({"changed_sendUSB(d)", "changed_setDef(d)"}));
}

void TestButtonsEdits::textEditOpensLinks()
{
    UrlSink sink;
    // https links go to the sink instead of the desktop; the handler is unset again at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "openUrl");
    auto *edit = element<TextEdit>(QStringLiteral("TE"));
    top->resize(400, 200);
    edit->resize(300, 100);
    edit->setHtml(QStringLiteral("plain words <a href=\"https://example.org/doc\">documentation link</a>"));
    // The window must be shown and active for the mouse clicks to land.
    QVERIFY(showAndActivate(top.get()));

    QTextCursor cursor(edit->document());
    // A cursor inside "documentation" gives a point on the link text; a click there opens its URL
    // once.
    cursor.setPosition(QStringLiteral("plain words docum").size());
    const QPoint onLink = edit->cursorRect(cursor).center();
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    QCOMPARE(sink.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/doc"))});

    // Position 3 is inside "plain", ordinary text: clicking there opens nothing more.
    cursor.setPosition(3);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, edit->cursorRect(cursor).center());
    QCOMPARE(sink.opened.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestButtonsEdits::textEditShape()
{
    TextEdit edit(QStringLiteral("TE"));
    // The size hint is fixed small; the edit grows through its MinimumExpanding horizontal policy.
    QCOMPARE(edit.sizeHint(), QSize(20, 20));
    QCOMPARE(edit.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    QCOMPARE(edit.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    // Rich text is not accepted as input, yet links answer the mouse and the text stays editable.
    QVERIFY(!edit.acceptRichText());
    QVERIFY(edit.textInteractionFlags() & Qt::LinksAccessibleByMouse);
    QVERIFY(edit.textInteractionFlags() & Qt::TextEditable);
}

// ---------------------------------------------------------------------------
// Shared

void TestButtonsEdits::editsHoldOnlyAWholeDefine()
{
    LineEdit line(QStringLiteral("LE"));
    TextEdit text(QStringLiteral("TE"));
    ToggleButton toggle(QStringLiteral("TB"), QString());
    for (ActiveElement *element : {static_cast<ActiveElement *>(&line), static_cast<ActiveElement *>(&text)}) {
        // (-1, -1) is the whole define; the edits refuse any bit range, (0, 0) included.
        QVERIFY(element->acceptsBitRange(-1, -1));
        QVERIFY(!element->acceptsBitRange(0, 0));
        QVERIFY(!element->acceptsBitRange(7, 0));
    }
    QVERIFY(toggle.acceptsBitRange(-1, -1));
    // A toggle button takes (4, 4), with both ends equal, but not (5, 4).
    QVERIFY(toggle.acceptsBitRange(4, 4));
    QVERIFY(!toggle.acceptsBitRange(5, 4));
}

void TestButtonsEdits::lockedElementsStayDisabled()
{
    auto *toggle = element<ToggleButton>(QStringLiteral("TB"));
    auto *line = element<LineEdit>(QStringLiteral("LE"));
    auto *text = element<TextEdit>(QStringLiteral("TE"));
    // Adding a lock with a value shows that value at once and disables the element.
    toggle->addLock(QStringLiteral("A"), QStringLiteral("1"), KeywordValue);
    line->addLock(QStringLiteral("A"), QStringLiteral("locked text"), KeywordValue);
    text->addLock(QStringLiteral("A"), QStringLiteral("locked"), KeywordValue);
    QVERIFY(toggle->isChecked());
    QCOMPARE(line->text(), QStringLiteral("locked text"));
    QCOMPARE(text->toPlainText(), QStringLiteral("locked"));
    for (QWidget *widget : {static_cast<QWidget *>(toggle), static_cast<QWidget *>(line), static_cast<QWidget *>(text)}) {
        QVERIFY(!widget->isEnabled());
        // enable(true) does not override a lock.
        activeElementOf(widget)->enable(true);
        QVERIFY(!widget->isEnabled());
        // Removing lock A enables the element again.
        activeElementOf(widget)->removeLock(QStringLiteral("A"));
        QVERIFY(widget->isEnabled());
    }
    // Unlocked, each shows its stored value again.
    QVERIFY(!toggle->isChecked());
    // None of them ever stored a value, so they show empty and unchecked.
    QCOMPARE(line->text(), QString());
    QCOMPARE(text->toPlainText(), QString());
}

void TestButtonsEdits::recordedLines_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("line");

    // A click records Clicked(name), a comment follows after //, and nothing is recorded unless
    // the element has focus and the recorder has a stream.
    QTest::newRow("push button") << "push" << true << true << "" << "Clicked(GO)\n";
    QTest::newRow("push button with comment") << "push" << true << true << "step 1" << "Clicked(GO)//step 1\n";
    QTest::newRow("push button not focused") << "push" << true << false << "" << "";
    QTest::newRow("push button not recording") << "push" << false << true << "" << "";
    QTest::newRow("toggle button") << "toggle" << true << true << "" << "Clicked(TB)\n";
    QTest::newRow("toggle button with comment") << "toggle" << true << true << "x" << "Clicked(TB)//x\n";
    QTest::newRow("toggle button not focused") << "toggle" << true << false << "" << "";
    // A line edit writes Set(name,text) with no blank; a text edit puts a blank after the comma
    // and turns its newline to a blank, so abc\ndef gives Set(NOTE, abc def).
    QTest::newRow("line edit, no blank after the comma") << "line" << true << true << "" << "Set(NAME,abc)\n";
    QTest::newRow("line edit not focused") << "line" << true << false << "" << "";
    QTest::newRow("text edit") << "text" << true << true << "c" << "Set(NOTE, abc def)//c\n";
}

void TestButtonsEdits::recordedLines()
{
    QFETCH(QString, kind);
    QFETCH(bool, recording);
    QFETCH(bool, focused);
    QFETCH(QString, comment);
    QFETCH(QString, line);

    // A second focusable widget that takes the focus in the not-focused rows.
    auto *other = new QLineEdit(top.get());
    QWidget *target = nullptr;
    if (kind == QLatin1String("push")) {
        target = element<PushButton>(QStringLiteral("GO"));
    } else if (kind == QLatin1String("toggle")) {
        auto *toggle = element<ToggleButton>(QStringLiteral("TB"));
        toggle->initialize();
        target = toggle;
    } else if (kind == QLatin1String("line")) {
        auto *edit = element<LineEdit>(QStringLiteral("NAME"));
        edit->initialize();
        target = edit;
    } else {
        auto *edit = element<TextEdit>(QStringLiteral("NOTE"));
        edit->initialize();
        target = edit;
    }
    target->move(0, 40);
    QVERIFY(showAndActivate(top.get()));
    QString recorded;
    // In rows without recording the stream gets no string, so recorded stays empty.
    if (recording)
        fx->shell.recorder.stream().setString(&recorded);
    fx->shell.recorder.setComment(comment);
    // Cleared so the console checks below see only this run's lines.
    fx->shell.console.clear();
    (focused ? target : static_cast<QWidget *>(other))->setFocus();

    if (kind == QLatin1String("line"))
        QTest::keyClicks(qobject_cast<LineEdit *>(target), QStringLiteral("abc"), Qt::NoModifier);
    else if (kind == QLatin1String("text"))
        qobject_cast<TextEdit *>(target)->setPlainText(QStringLiteral("abc\ndef"));
    else
        qobject_cast<QAbstractButton *>(target)->click();

    // A line edit records each edit; the last line is the whole text.
    const QStringList lines = recorded.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // For the line edit only its last line is compared; the other kinds must write exactly the one
    // line.
    QCOMPARE(lines.isEmpty() ? QString() : lines.last() + QLatin1Char('\n'), line);
    if (kind != QLatin1String("line"))
        QCOMPARE(recorded, line);
    // A recorded line also shows on the console, compared without its newline.
    const QString console = fx->consoleText();
    if (line.isEmpty())
        QVERIFY(!console.contains(QStringLiteral("Set(")) && !console.contains(QStringLiteral("Clicked(")));
    else
        QVERIFY(console.contains(line.trimmed()));

    // Presses, releases and program changes are never recorded.
    recorded.clear();
    // pressed and released are emitted by name; neither records anything, only clicked does.
    if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        QMetaObject::invokeMethod(button, "pressed");
        QMetaObject::invokeMethod(button, "released");
    }
    if (auto *active = activeElementOf(target))
        active->setValue(QStringLiteral("1"), KeywordValue);
    // The text edit is the exception: its setValue records Set(NOTE, 1) with the comment, in the
    // rows where it is focused and recording.
    QCOMPARE(recorded, kind == QLatin1String("text") && !line.isEmpty() ? QStringLiteral("Set(NOTE, 1)//c\n") : QString());
}

void TestButtonsEdits::deletedInItsOwnActionStopsTheWalk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("push button") << "push";
    QTest::newRow("toggle button") << "toggle";
    QTest::newRow("line edit") << "line";
    QTest::newRow("text edit") << "text";
}

void TestButtonsEdits::deletedInItsOwnActionStopsTheWalk()
{
    QFETCH(QString, kind);

    // Each walk has a second action (and locks and setDef texts) after the first.
    const QVariantList actions = {"clicked_setDef", "", "A", "checked_setDef", "", "A", "changed_setDef", "", "A",
                                  "clicked_setDef", "", "B", "checked_setDef", "", "B", "changed_setDef", "", "B"};
    QPointer<QWidget> target;
    // The signal whose emission deletes the element: the first one its walk sends.
    ElementSignals::TextSignal first = nullptr;
    if (kind == QLatin1String("push")) {
        target = element<PushButton>(QStringLiteral("GO"), actions);
        first = &ElementSignals::clicked_setDef;
    } else if (kind == QLatin1String("toggle")) {
        auto *toggle = element<ToggleButton>(QStringLiteral("TB"), actions);
        toggle->setElementProperty("locks", QVariantMap{{"0", QStringList{"L=1"}}});
        toggle->setElementProperty("default_setdef", QStringList{"D"});
        toggle->initialize();
        // Checked with signals blocked, so the setup runs no walk before the test's own.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(true);
        target = toggle;
        first = &ElementSignals::checked_setDef;
    } else if (kind == QLatin1String("line")) {
        target = element<LineEdit>(QStringLiteral("LE"), actions);
        first = &ElementSignals::changed_setDef;
    } else {
        // The text edit gets no actions: its valueChanged sends the text through changed_sendUSB
        // first anyway.
        target = element<TextEdit>(QStringLiteral("TE"));
        first = &ElementSignals::changed_sendUSB;
    }
    SignalLog log(target);
    // The first action takes the element with it, as a loadFile of another
    // panel does; Qt's own emitters are not entered, the element's slot is.
    ElementDeleter deleter;
    // signalsOf(target) carries the element's action signals; the deleter's slot is tied to the
    // first of them.
    QObject::connect(signalsOf(target), first, &deleter, &ElementDeleter::deleteSender);

    if (kind == QLatin1String("push"))
        qobject_cast<QAbstractButton *>(target.data())->click();
    else if (kind == QLatin1String("toggle"))
        qobject_cast<ToggleButton *>(target.data())->valueChanged(true);
    else if (kind == QLatin1String("line"))
        qobject_cast<LineEdit *>(target.data())->valueChanged(QStringLiteral("x"));
    else
        qobject_cast<TextEdit *>(target.data())->valueChanged(QStringLiteral("x"));

    // The QPointer going null shows the element was deleted during its own walk.
    QVERIFY(target.isNull());
    // The one entry is the deleting signal, the text edit's changed_sendUSB(x) or another kind's A
    // step; nothing after it ran.
    QCOMPARE(log.entries.size(), 1);
    QVERIFY(log.entries.first() == QLatin1String("changed_sendUSB(x)") || log.entries.first().endsWith("(A)"));
    // The shell is also left unmodified.
    QVERIFY(!fx->shell.modified);
}

void TestButtonsEdits::buttonWhoseActionLoadsAnotherPanel()
{
    const QString second = writePanel(QStringLiteral("second.xml"), QStringLiteral("<checkbox define=\"SECOND\"/>"));
    // On the first panel GO sets FIRST=1 on press, then on click FIRST=0 and loads the second
    // panel, which holds only SECOND.
    const QString first = writePanel(
        QStringLiteral("first.xml"),
        QStringLiteral("<button define=\"GO\" label=\"Go\">"
                       "<action event=\"pressed\" cmd=\"setDef\" data=\"FIRST=1\"/>"
                       "<action event=\"clicked\" cmd=\"setDef\" data=\"FIRST=0\"/>"
                       "<action event=\"clicked\" cmd=\"loadFile\" data=\"second.xml\"/></button>"
                       "<checkbox define=\"FIRST\"/>"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY(openPanel(first));
    // Looked up by name after the load and held in a QPointer, to see it deleted at the end.
    QPointer<PushButton> button = qobject_cast<PushButton *>(fx->panel.registries().pushButtonsByName.value(QStringLiteral("GO")));
    QVERIFY(button);
    // Added after the load, so each of the three walks would end with FIRST=1.
    setElementPropertyOf(button, "default_setdef", QStringList{"FIRST=1"});
    SignalLog log(button);
    // The shell loads as the window does, the name taken in the panel's folder.
    const QString folder = fx->panel.header().xmlDir;
    // The load callback reads the named file from the first panel's folder through openPanel.
    fx->shell.onLoadFile = [this, folder](const QString &name) { QVERIFY(openPanel(QDir(folder).filePath(name))); };

    // Clicked from the event loop, as in the program: the old panel then goes
    // only once control is back there, whatever the load does meanwhile.
    QEventLoop loop;
    // loop.quit ends the loop only after the click has returned, so the old panel's walk runs
    // entirely inside an event of this loop.
    QTimer::singleShot(0, &loop, [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        loop.quit();
    });
    loop.exec();
    QCOMPARE(fx->shell.loadedFiles, QStringList{"second.xml"});
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("SECOND")));
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("FIRST")));
    // Nothing of the old panel's walk ran after the load: not the setDef
    // texts that end every walk.
    QCOMPARE(log.entries, QStringList({"pressed_setDef(FIRST=1)", "clicked_setDef(FIRST=1)",
                                       "clicked_setDef(FIRST=1)", "clicked_setDef(FIRST=0)",
                                       "clicked_loadFile(second.xml)"}));
    // Runs the deferred deletes now; only then is the old button gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(button.isNull());
}

QTEST_MAIN(TestButtonsEdits)
#include "tst_buttonsedits.moc"
