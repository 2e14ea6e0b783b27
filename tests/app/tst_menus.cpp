/*
 * Drives a real MainWindow through Qt Test to check its File and Extras menus, tool bar buttons,
 * shortcuts, status bar labels, console context menu, forum button and documents menu. Every test
 * builds a fresh window with makeWindow, which first writes a settings file into the per-test
 * TestEnvironment, so the enable switches in that file decide which optional actions the window
 * creates. init creates the environment and registers a UrlCatcher for the https, http and file
 * schemes, so URLs the window opens through QDesktopServices are recorded instead of launched;
 * cleanup removes those handlers before dropping the environment. Menu contents are compared as
 * text lists built by entries, with "-" standing for a separator.
 */
#include "mainwindow.h"
#include "quillpanel.h"
#include "testenvironment.h"
#include "textbrowser.h"
#include "windowconsole.h"
#include "windowintegration.h"
#include "windowoptions.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Collects the URLs QDesktopServices would have opened.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, in call order; init clears it, so each test's counts start from
    // zero.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, passing a const QUrl &, so
    // it must stay a slot with exactly this signature.
    void open(const QUrl &url) { urls << url; }
};

// QTEST_MAIN runs every private slot as a test; a slot ending in _data supplies rows for the slot
// with the same name minus that suffix, and init and cleanup wrap each test and each row.
class TestMenus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Menus and actions
    void menusWithoutSwitches();
    void switchesAddTheirEntries_data();
    void switchesAddTheirEntries();
    void keilActionIsInNoMenu();
    void shortcutsAndIcons_data();
    void shortcutsAndIcons();
    void someActionsStartDisabled();
    void panelAndHomeEnableTheProjectActions();
    void windowShortcuts();
    void homePanelNamesEntriesThatExist();

    // Status bar
    void versionLabelFromManifest_data();
    void versionLabelFromManifest();

    // Console, forum and application notes
    void consoleContextMenuOffersClearConsole();
    void forumButtonOpensTheForum();
    void appNotesMenuListsThePanelsPdfs();

private:
    // Callers pass bare key=value lines; keil sets the matching command line option, which the
    // integration test uses to make the window create its integration action.
    std::unique_ptr<MainWindow> makeWindow(const QString &settingsIni = QString(), bool keil = false);
    // Recreated by init and reset by cleanup, so every test starts with its own environment.
    std::unique_ptr<TestEnvironment> env;
    // A member rather than a per-test object, so the receiver registered in init outlives every
    // window built in a test.
    UrlCatcher catcher;
};

// Settings lines that turn on all nine switches exercised below, one per line, in the form
// makeWindow places after its [General] header.
static const char *allSwitches =
    "enablesign=1\nenablevalidate=1\nenableshowlocks=1\nenableshowsvdtree=1\nenableshowportmapping=1\n"
    "enablescriptrecording=1\nenablefullscreen=1\nenablegeneratexmlfromsvd=1\nenableeditgui=1\n";

void TestMenus::init()
{
    // makeWindow writes into this environment, so it has to exist before any test body runs.
    env = std::make_unique<TestEnvironment>();
    catcher.urls.clear();
    // Registered for all three schemes because forum links and local documents arrive under
    // different schemes.
    for (const char *scheme : {"https", "http", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
}

void TestMenus::cleanup()
{
    // The handlers are process-wide, so they are removed here rather than left pointing at the
    // catcher across tests.
    for (const char *scheme : {"https", "http", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    env.reset();
}

std::unique_ptr<MainWindow> TestMenus::makeWindow(const QString &settingsIni, bool keil)
{
    // The section header is prepended here; an empty settingsIni still yields a file holding only
    // the header, which is the no-switches case.
    env->writeSettingsIni(QStringLiteral("[General]\n") + settingsIni);
    CommandLineOptions options = quietOptions();
    options.keil = keil;
    // The settings file is written before construction because the tests inspect the menus right
    // after this returns, with no reload step.
    return std::make_unique<MainWindow>(options);
}

// A menu's entries as their texts, "-" for a separator.
static QStringList entries(const QMenu *menu)
{
    QStringList texts;
    // Mnemonic ampersands stay in the text, so expected lists carry them, for example "&Load...".
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

static QMenu *menuNamed(MainWindow *window, const char *name)
{
    // Searches all descendants by object name; a wrong name returns null after a warning that
    // names it, so the log shows which menu lookup failed.
    auto *menu = window->findChild<QMenu *>(QLatin1String(name));
    if (!menu)
        qWarning("no menu %s", name);
    return menu;
}

// The Extras entries with no switch set; the switch rows append their entries to this list, so
// optional entries always follow "&Run script file...".
static const QStringList baseExtras = {
    "&Settings...", "-", "&Open XML...", "&Reopen XML", "-", "&Search GUI element...",
    "&Show differences...", "&Expand branch", "&Collapse branch", "-", "Get Tyk &version",
    "&Update Tyk...", "-", "&Run script file..."};

void TestMenus::menusWithoutSwitches()
{
    auto window = makeWindow();
    // "&Export header files" sits after "E&xit" with no separator between them.
    QCOMPARE(entries(menuNamed(window.get(), "fileMenu")),
             QStringList({"&Home...", "-", "&Load...", "-", "&Save...", "&Save as...", "-", "E&xit",
                          "&Export header files"}));
    QCOMPARE(entries(menuNamed(window.get(), "extrasMenu")), baseExtras);
    // None of the ten switch-controlled actions exists without its switch: each is not created at
    // all rather than created and hidden.
    for (QAction *action : {window->findChild<QAction *>(QStringLiteral("signAction")), window->findChild<QAction *>(QStringLiteral("validateAction")), window->findChild<QAction *>(QStringLiteral("showLocksAction")),
                            window->findChild<QAction *>(QStringLiteral("showSvdTreeAction")), window->findChild<QAction *>(QStringLiteral("showPortMappingAction")), window->findChild<QAction *>(QStringLiteral("recordScriptAction")),
                            window->findChild<QAction *>(QStringLiteral("addScriptCommandAction")), window->findChild<QAction *>(QStringLiteral("fullscreenAction")), window->findChild<QAction *>(QStringLiteral("generateXmlAction")),
                            window->findChild<QAction *>(QStringLiteral("editGuiAction"))})
        QVERIFY(!action);
    // The two drop-down buttons, in this order, open instantly.
    const QList<QToolButton *> buttons = window->findChild<QToolBar *>("toolBar")->findChildren<QToolButton *>();
    QStringList titles;
    // Only buttons that carry a menu are counted, so plain tool buttons in the bar are skipped;
    // the order follows the tool bar's child order.
    for (QToolButton *button : buttons) {
        if (button->menu()) {
            titles << button->text();
            QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
        }
    }
    QCOMPARE(titles, QStringList({"&File", "&Extras"}));
}

void TestMenus::switchesAddTheirEntries_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("tail"); // the entries after "Run script file..."

    QTest::newRow("sign") << "enablesign=1\n" << QStringList{"&Sign configuration file..."};
    QTest::newRow("validate") << "enablevalidate=1\n" << QStringList{"&Validate XML..."};
    QTest::newRow("locks") << "enableshowlocks=1\n" << QStringList{"&Show locks"};
    QTest::newRow("svd tree") << "enableshowsvdtree=1\n" << QStringList{"&Show SVD tree"};
    // Any nonzero value turns port mapping on: 1 and 2 add the entry, 0 does not.
    QTest::newRow("port mapping 1") << "enableshowportmapping=1\n" << QStringList{"&Show Port mapping"};
    QTest::newRow("port mapping 2 counts as on") << "enableshowportmapping=2\n"
                                                 << QStringList{"&Show Port mapping"};
    QTest::newRow("port mapping 0") << "enableshowportmapping=0\n" << QStringList{};
    // A switch written as false leaves the menu at its base entries.
    QTest::newRow("switch written false") << "enablesign=false\n" << QStringList{};
    // Script recording is the one switch that adds two entries.
    QTest::newRow("recording") << "enablescriptrecording=1\n"
                               << QStringList{"&Record script...", "&Add script command..."};
    QTest::newRow("fullscreen") << "enablefullscreen=1\n" << QStringList{"Fullscreen"};
    QTest::newRow("generate") << "enablegeneratexmlfromsvd=1\n" << QStringList{"-", "Generate XML from SVD"};
    // The separator ahead of the generate and edit entries is added once: either switch alone
    // brings it, and with both set there is one separator before both, generate first even though
    // the ini lists edit first.
    QTest::newRow("edit without generate: one separator") << "enableeditgui=1\n"
                                                          << QStringList{"-", "Edit the GUI"};
    QTest::newRow("edit after generate: no second separator")
        << "enableeditgui=1\nenablegeneratexmlfromsvd=1\n"
        << QStringList{"-", "Generate XML from SVD", "Edit the GUI"};
    // Menu order is fixed by the window, not by ini order: recording first, Fullscreen before the
    // separator, edit last.
    QTest::newRow("all, in menu order")
        << allSwitches
        << QStringList{"&Record script...", "&Add script command...", "&Sign configuration file...",
                       "&Validate XML...", "&Show locks", "&Show SVD tree", "&Show Port mapping",
                       "Fullscreen", "-", "Generate XML from SVD", "Edit the GUI"};
}

void TestMenus::switchesAddTheirEntries()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, tail);
    auto window = makeWindow(ini);
    // The whole menu must equal the base list plus this tail, so a stray or misplaced entry
    // anywhere fails the row.
    QCOMPARE(entries(menuNamed(window.get(), "extrasMenu")), baseExtras + tail);
}

void TestMenus::keilActionIsInNoMenu()
{
    // The window built here is a temporary destroyed at the end of this statement; it only shows
    // the action is absent without keil.
    QVERIFY(!makeWindow()->findChild<QAction *>(QStringLiteral("integrateKeilAction")));
    auto window = makeWindow(QString(), true);
    QVERIFY(window->findChild<QAction *>(QStringLiteral("integrateKeilAction")));
    QCOMPARE(window->findChild<QAction *>(QStringLiteral("integrateKeilAction"))->text(), QString::fromUtf8("&Integrate into Keil µVision..."));
    // Even with keil set the action is attached to none of the window's menus, checked across
    // every QMenu it owns.
    for (QMenu *menu : window->findChildren<QMenu *>())
        QVERIFY(!menu->actions().contains(window->findChild<QAction *>(QStringLiteral("integrateKeilAction"))));
}

// Each row names an action by its visible text; an empty QKeySequence means the action must have
// no shortcut, and icon says whether it must carry an icon.
void TestMenus::shortcutsAndIcons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("icon");

    // Standard keys resolve per platform, so the expected value is whatever New maps to, not a
    // fixed chord.
    QTest::newRow("home") << "&Home..." << QKeySequence(QKeySequence::New) << true;
    QTest::newRow("load") << "&Load..." << QKeySequence() << true;
    QTest::newRow("save") << "&Save..." << QKeySequence(QKeySequence::Save) << true;
    QTest::newRow("save as") << "&Save as..." << QKeySequence(QKeySequence::SaveAs) << false;
    QTest::newRow("exit") << "E&xit" << QKeySequence(QKeySequence::Quit) << false;
    QTest::newRow("open") << "&Open XML..." << QKeySequence(QKeySequence::Open) << false;
    QTest::newRow("reopen") << "&Reopen XML" << QKeySequence("Ctrl+R") << false;
    QTest::newRow("port mapping") << "&Show Port mapping" << QKeySequence("Ctrl+P") << false;
    QTest::newRow("search") << "&Search GUI element..." << QKeySequence(QKeySequence::Find) << false;
    // "Ctrl++" parses as Ctrl with the plus key, and "Ctrl+-" as Ctrl with minus.
    QTest::newRow("expand") << "&Expand branch" << QKeySequence("Ctrl++") << true;
    QTest::newRow("collapse") << "&Collapse branch" << QKeySequence("Ctrl+-") << true;
    QTest::newRow("record") << "&Record script..." << QKeySequence("Ctrl+M") << false;
    QTest::newRow("add script command") << "&Add script command..." << QKeySequence("Ctrl+A") << false;
    QTest::newRow("fullscreen") << "Fullscreen" << QKeySequence("Ctrl+Shift+F") << false;
    QTest::newRow("edit the GUI") << "Edit the GUI" << QKeySequence("Ctrl+E") << false;
    QTest::newRow("differences") << "&Show differences..." << QKeySequence() << false;
    QTest::newRow("clear console") << "Clear console" << QKeySequence() << false;
}

void TestMenus::shortcutsAndIcons()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, icon);
    // All switches are on so optional actions such as Fullscreen and Edit the GUI exist to be
    // found.
    auto window = makeWindow(allSwitches);
    QAction *found = nullptr;
    // Only direct children of the window are searched, and a text may match one of them only; two
    // matches fail at once.
    for (QAction *action : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (action->text() == text) {
            QVERIFY2(!found, "two actions with one text");
            found = action;
        }
    }
    QVERIFY(found);
    QCOMPARE(found->shortcut(), keys);
    QCOMPARE(!found->icon().isNull(), icon);
    // Every listed action must also have a non-empty status tip.
    QVERIFY(!found->statusTip().isEmpty());
}

void TestMenus::someActionsStartDisabled()
{
    // With all switches on, exactly three File and Extras entries start disabled; separators are
    // enabled by default and so stay out of the set.
    auto window = makeWindow(allSwitches);
    QSet<QAction *> disabled;
    for (const char *name : {"fileMenu", "extrasMenu"}) {
        for (QAction *action : menuNamed(window.get(), name)->actions()) {
            if (!action->isEnabled())
                disabled << action;
        }
    }
    QCOMPARE(disabled, (QSet<QAction *>{window->findChild<QAction *>(QStringLiteral("exportHeaderFilesAction")), window->findChild<QAction *>(QStringLiteral("showPortMappingAction")),
                                        window->findChild<QAction *>(QStringLiteral("addScriptCommandAction"))}));
    // Fullscreen is a checkable toggle rather than a plain command.
    QVERIFY(window->findChild<QAction *>(QStringLiteral("fullscreenAction"))->isCheckable());
}

void TestMenus::homePanelNamesEntriesThatExist()
{
    // The shipped home panel points the user to menu entries as "(Menu > Entry)".
    QFile home(QStringLiteral(QUILLMATE_SOURCE_DIR "/resources/scripts/index.xml"));
    // The file is read from the source tree path compiled into the test, not from installed
    // resources.
    QVERIFY(home.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(home.readAll());
    auto window = makeWindow();
    const QHash<QString, const char *> menus = {{"File", "fileMenu"}, {"Extras", "extrasMenu"}};
    // Matches the XML-escaped form "(Menu &gt; Entry)": group 1 is the menu word, group 2 the
    // entry text up to the closing parenthesis, so "(File &gt; Load...)" gives File and Load....
    static const QRegularExpression reference(QStringLiteral("\\(([A-Za-z]+) &gt; ([^)]+)\\)"));
    int named = 0;
    // named is incremented after each loop body, so it ends as the number of references checked.
    for (auto match = reference.globalMatch(text); match.hasNext(); ++named) {
        const QRegularExpressionMatch found = match.next();
        QVERIFY2(menus.contains(found.captured(1)), qPrintable(found.captured(0)));
        // Ampersands are stripped from the live entries so "&Load..." compares equal to the plain
        // Load... written in the XML.
        const QStringList shown = entries(menuNamed(window.get(), menus.value(found.captured(1)))).replaceInStrings(
            QStringLiteral("&"), QString());
        QVERIFY2(shown.contains(found.captured(2)), qPrintable(found.captured(0) + " in " + shown.join(", ")));
    }
    // Fails when no reference matches at all, so a changed file or pattern cannot make the loop
    // pass without checking anything.
    QVERIFY(named > 0);
}

void TestMenus::panelAndHomeEnableTheProjectActions()
{
    auto window = makeWindow();
    // The forum button is taken as the last push button of that tool bar, so adding a push button
    // after it changes what this lookup finds.
    auto *forum = window->findChild<QToolBar *>("harbikToolBar")->findChildren<QPushButton *>().last();
    QCOMPARE(forum->toolTip(), QString("Forum"));
    const QList<QAction *> project = {window->findChild<QAction *>(QStringLiteral("loadAction")), window->findChild<QAction *>(QStringLiteral("saveAction")), window->findChild<QAction *>(QStringLiteral("saveAsAction")),
                                      window->findChild<QAction *>(QStringLiteral("showDifferencesAction"))};

    // A panel with <loadsaveallowed value="0"/> and no forum.
    window->panel()->editHeader().loadSaveAllowed = false;
    window->panel()->editHeader().forumUrl = QString();
    // updatePanelActions reads the header when called, so it has to follow the field changes
    // above.
    window->updatePanelActions();
    QVERIFY(window->findChild<QAction *>(QStringLiteral("homeAction"))->isEnabled());
    for (QAction *action : project)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("exportHeaderFilesAction"))->isEnabled()); // no headers to write
    // An empty forum address hides the button.
    QVERIFY(forum->isHidden());

    // The next panel allows saving and has a forum.
    window->panel()->editHeader().loadSaveAllowed = true;
    window->panel()->editHeader().forumUrl = "https://forum.example.org/";
    window->updatePanelActions();
    for (QAction *action : project)
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    QVERIFY(!forum->isHidden());

    // The home panel: nothing to save or export; "Load" keeps its state.
    window->findChild<QAction *>(QStringLiteral("exportHeaderFilesAction"))->setEnabled(true);
    window->panel()->editHeader().forumUrl = QString();
    window->updateHomeActions();
    for (QAction *action : {window->findChild<QAction *>(QStringLiteral("exportHeaderFilesAction")), window->findChild<QAction *>(QStringLiteral("homeAction")), window->findChild<QAction *>(QStringLiteral("saveAsAction")), window->findChild<QAction *>(QStringLiteral("saveAction")),
                            window->findChild<QAction *>(QStringLiteral("showDifferencesAction"))})
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    // Load keeps the enabled state left by the previous updatePanelActions call.
    QVERIFY(window->findChild<QAction *>(QStringLiteral("loadAction"))->isEnabled());
    QVERIFY(forum->isHidden());
}

void TestMenus::windowShortcuts()
{
    auto window = makeWindow(allSwitches);
    // Window-level shortcuts fire only for the active window, so the test waits for activation
    // before sending keys.
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *launcher = window->findChild<QToolBar *>("harbikToolBar");
    auto *main = window->findChild<QToolBar *>("toolBar");

    // Ctrl+Shift+F works while the tool bars, and with them the menus, are hidden.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(window->isFullScreenMode());
    // Full screen hides both tool bars; the second press of the same chord restores them.
    QVERIFY(!launcher->isVisible() && !main->isVisible());
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!window->isFullScreenMode());
    QVERIFY(launcher->isVisible() && main->isVisible());

    // In the script input Ctrl+A selects the text; elsewhere it adds a script command.
    window->findChild<QAction *>(QStringLiteral("addScriptCommandAction"))->setEnabled(true);
    QSignalSpy added(window->findChild<QAction *>(QStringLiteral("addScriptCommandAction")), &QAction::triggered);
    window->findChild<QDockWidget *>(QStringLiteral("consoleDock"))->show();
    auto *tabs = window->findChild<QDockWidget *>(QStringLiteral("consoleDock"))->findChild<QTabWidget *>();
    // Switching to the second tab of the console dock is expected to put focus in the script
    // input; qWaitFor polls until its default timeout if focus arrives late.
    tabs->setCurrentIndex(1);
    auto *input = window->findChild<TextBrowser *>("scriptInput");
    QVERIFY(input->hasFocus() || QTest::qWaitFor([&] { return input->hasFocus(); }));
    input->setPlainText("Set(MODE, 1)");
    // On the input, Ctrl+A must select all of its text and not fire the action.
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(added.count(), 0);
    QCOMPARE(input->textCursor().selectedText(), QString("Set(MODE, 1)"));
    // Sent to the window itself, the same chord triggers the action exactly once.
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(added.count(), 1);
}

void TestMenus::versionLabelFromManifest_data()
{
    QTest::addColumn<QByteArray>("manifest"); // null: no manifest; "<dir>": unreadable
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("feature");

    // With no manifest the label reports an unsupported version and no feature name is derived.
    QTest::newRow("no manifest") << QByteArray()
                                 << "Quillmate - Unsupported Version (Use the Orvanta Harbik to get support)"
                                 << "";
    QTest::newRow("version line") << QByteArray("Manifest-Version: 1.0\nBundle-Version: 1.4.2\n")
                                  << "Quillmate - Version 1.4.2" << "";
    // CR LF endings are trimmed; the symbolic name is cut at its first ';' and ".feature" is
    // appended.
    QTest::newRow("CR LF, symbolic name")
        << QByteArray("Bundle-SymbolicName: com.orvanta.quillmate;singleton:=true\r\n"
                      "Bundle-Version: 2.0.1.qualifier\r\n")
        << "Quillmate - Version 2.0.1.qualifier" << "com.orvanta.quillmate.feature";
    // A symbolic name without attributes is used whole, so qm becomes qm.feature, while the
    // missing version line gives Unknown.
    QTest::newRow("symbolic name without attributes") << QByteArray("Bundle-SymbolicName: qm\n")
                                                      << "Quillmate - Version Unknown" << "qm.feature";
    QTest::newRow("no version line") << QByteArray("Manifest-Version: 1.0\n")
                                     << "Quillmate - Version Unknown" << "";
    // When Bundle-Version appears twice, the later value wins, and a last line without a newline
    // is still read.
    QTest::newRow("later line wins") << QByteArray("Bundle-Version: 1.0.0\nBundle-Version: 1.1.0")
                                     << "Quillmate - Version 1.1.0" << "";
    // Only the first colon splits key from value, so "3.0: beta" is kept whole.
    QTest::newRow("text after the first separator") << QByteArray("Bundle-Version: 3.0: beta\n")
                                                    << "Quillmate - Version 3.0: beta" << "";
    // A directory at the manifest path exists but cannot be read as a file, which gives Unknown
    // instead of the unsupported text.
    QTest::newRow("unreadable") << QByteArray("<dir>") << "Quillmate - Version Unknown" << "";
}

void TestMenus::versionLabelFromManifest()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QString, label);
    QFETCH(QString, feature);
    const QString path = env->path("META-INF/MANIFEST.MF");
    // META-INF is created for every row, so only the manifest file itself varies.
    QDir(env->path(QString())).mkpath("META-INF");
    // The "<dir>" value puts a directory where the manifest file would be.
    if (manifest == "<dir>") {
        QVERIFY(QDir().mkpath(path));
    } else if (!manifest.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile is flushed and closed when it leaves this block, before makeWindow builds the
        // window that reads it.
        file.write(manifest);
    }
    auto window = makeWindow();
    QStringList texts;
    // Texts are gathered from every label in the status bar, so the check does not depend on which
    // widget shows the version.
    for (QLabel *shown : window->statusBar()->findChildren<QLabel *>())
        texts << shown->text();
    QVERIFY2(texts.contains(label), qPrintable(texts.join(" | ")));
    QVERIFY(texts.contains("Ready"));
    // The feature name is derived from the same manifest as the label.
    QCOMPARE(window->integration().harbikFeature(), feature);
}

void TestMenus::consoleContextMenuOffersClearConsole()
{
    auto window = makeWindow();
    window->show();
    window->clearConsole(); // start-up may have printed already
    window->consolePrint("some text<br>");
    QStringList offered;
    // The zero timer runs inside the popup's event loop, after the menu is shown; closing it there
    // lets showContextMenu return to the checks below.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        offered = entries(menu);
        QVERIFY(menu->actions().contains(window->findChild<QAction *>(QStringLiteral("clearConsoleAction"))));
        menu->close();
    });
    window->console().showContextMenu(QPoint(5, 5));
    // The console's standard entries, then ours.
    QVERIFY(offered.size() > 1);
    QCOMPARE(offered.last(), QString("Clear console"));
    // consolePrint takes HTML, so "<br>" shows up as a newline in the plain text.
    QCOMPARE(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText(), QString("some text\n"));
    // The same action the context menu offers empties the console when triggered directly.
    window->findChild<QAction *>(QStringLiteral("clearConsoleAction"))->trigger();
    QVERIFY(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText().isEmpty());
}

void TestMenus::forumButtonOpensTheForum()
{
    auto window = makeWindow();
    auto *forum = window->findChild<QToolBar *>("harbikToolBar")->findChildren<QPushButton *>().last();
    window->panel()->editHeader().forumUrl = "https://forum.example.org/quillmate boards";
    // A left press and release on the button count as a click, and the URL reaches the catcher
    // through its registered scheme.
    QTest::mousePress(forum, Qt::LeftButton);
    QTest::mouseRelease(forum, Qt::LeftButton);
    QCOMPARE(catcher.urls.size(), 1);
    // Parsed tolerantly: the blank is encoded, not refused.
    QCOMPARE(catcher.urls.first(), QUrl("https://forum.example.org/quillmate%20boards"));

    // An empty address opens nothing.
    window->panel()->editHeader().forumUrl = QString();
    // showForum is called directly; with an empty address it opens nothing, so the count stays at
    // one.
    window->showForum();
    QCOMPARE(catcher.urls.size(), 1);
}

void TestMenus::appNotesMenuListsThePanelsPdfs()
{
    auto window = makeWindow();
    // Two PDFs created in reverse name order plus a non-PDF file, so the menu has to filter by
    // suffix and sort.
    QDir(env->path("panel")).mkpath("Documentation");
    for (const char *name : {"b.pdf", "a.pdf", "readme.txt"}) {
        QFile file(env->path("panel/Documentation/") + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Before any panel names a documents folder, the bar action is hidden.
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("appNotesBarAction"))->isVisible());

    window->panel()->editHeader().xmlDir = env->path("panel");
    // A relative documentsPath is resolved against xmlDir.
    window->panel()->editHeader().documentsPath = "Documentation";
    window->createAppNotesMenu();
    QVERIFY(window->findChild<QAction *>(QStringLiteral("appNotesBarAction"))->isVisible());
    QMenu *menu = window->findChild<QPushButton *>(QStringLiteral("appNotesMenuButton"))->menu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QString("appNotesMenu"));
    // Entries are sorted by name and readme.txt is left out.
    QCOMPARE(entries(menu), QStringList({"a.pdf", "b.pdf"}));
    // The menu is widened to its size hint times 1.15, truncated to int: a hint of 200 pixels
    // gives 230.
    QCOMPARE(menu->width(), int(menu->sizeHint().width() * 1.15));

    menu->actions().at(1)->trigger();
    // The second entry is b.pdf, opened as a file URL built from the folder path and the file
    // name.
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl("file:" + env->path("panel/Documentation") + "/b.pdf")});

    // The next panel has no documents: the entry goes away.
    window->panel()->editHeader().xmlDir = env->path("other");
    // With xmlDir pointing at a folder that holds no documents, rebuilding hides the action and
    // removes the button's menu.
    window->createAppNotesMenu();
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("appNotesBarAction"))->isVisible());
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("appNotesMenuButton"))->menu());

    // An absolute documents path is taken as it is.
    window->panel()->editHeader().documentsPath = env->path("panel/Documentation");
    // xmlDir still points at the empty folder, so the action reappearing shows the absolute path
    // was used unchanged.
    window->createAppNotesMenu();
    QVERIFY(window->findChild<QAction *>(QStringLiteral("appNotesBarAction"))->isVisible());
}

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in declaration
// order.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
