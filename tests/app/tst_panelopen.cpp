// Opening panels, the home panel of a new project, reloading and loadFile, and
// the panel state a read leaves behind.
#include "activeelement.h"
#include "checkbox.h"
#include "commandline.h"
#include "dataclass.h"
#include "errorreporter.h"
#include "mainwindow.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "pollingthreads.h"
#include "testenvironment.h"
#include "windowpanelshell.h"
#include "windowpolling.h"
#include "windowtykadapter.h"

#include <QDockWidget>
#include <QScrollArea>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

// Qt Test calls init before each private slot and cleanup after it, so every test starts with its
// own TestEnvironment. Each test builds its own window through makeWindow; that window is a local
// unique_ptr, so it is destroyed when the test returns, before cleanup drops the environment.
class TestPanelOpen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openBuildsThePanelWithItsBuiltIns();
    void openTwiceReplacesEverything();
    void replacedShownPanelGoesAtOnceWithItsContents();
    void missingHomePanelIsReportedAndNothingElseChanges();
    void brokenHomePanelIsReportedOnceWithoutRecursion();
    void homePanelStaysLoadingAndHidesTheConsole();
    void unreadablePanelFallsBackToTheHomePanel();
    void failedOpenLeavesNoNamesOfThePanelBefore();
    // The reason comes before the choice of another file; a cancelled
    // choice leaves a console line naming what was not opened.
    void failedOpenSaysWhyBeforeTheChoice_data();
    void failedOpenSaysWhyBeforeTheChoice();
    void loadFileLooksInThePanelFolderFirst();
    void loadSaveAllowedFollowsEachPanel();
    void formulaNamesWithoutOwnerAreReported();
    void stopPollingThreadsEndsRunningThreads();
    void takeAndRenameDefines();

private:
    QString writePanel(const QString &relativePath, const QString &body,
                       const QString &header = QString());
    // bad.xml, cut off inside its first tag.
    QString writeUnreadablePanel();
    std::unique_ptr<MainWindow> makeWindow();

    std::unique_ptr<TestEnvironment> env;
};

// ErrorReporter::instance() is shared by all tests, so the message-box setting is set again for
// each test. Otherwise a test that changes it, as brokenHomePanelIsReportedOnceWithoutRecursion
// does for the console, could leave it changed for the next one.
void TestPanelOpen::init()
{
    env = std::make_unique<TestEnvironment>();
    ErrorReporter::instance().setReportToMessageBox(true);
}

void TestPanelOpen::cleanup()
{
    // Runs after the test's window is already gone, so the environment outlives every window built
    // on it.
    env.reset();
}

// The reporter settings and the prompt are set after the window is built, so they hold over
// anything set while it was being built. Reports go to the message box and not the console. With
// an empty answer list the tests read every question from env->prompt()->transcript(), and a file
// choice ends cancelled.
std::unique_ptr<MainWindow> TestPanelOpen::makeWindow()
{
    auto window = std::make_unique<MainWindow>(CommandLineOptions());
    ErrorReporter::instance().setReportToMessageBox(true);
    ErrorReporter::instance().setReportToConsole(false);
    env->installPrompt({});
    return window;
}

// A signed panel file of our own with the given root-container body, below
// the program directory.
QString TestPanelOpen::writePanel(const QString &relativePath, const QString &body, const QString &header)
{
    // The path is taken relative to the program directory, so "scripts/index.xml" becomes the home
    // panel that newProject looks for. The returned path is empty when writing failed, which some
    // callers check.
    return writeTestFile(QDir(env->appDir()).filePath(relativePath), signedPanelText(body, header));
}

QString TestPanelOpen::writeUnreadablePanel()
{
    // The text stops inside an unclosed tag, so no panel can be read from it whatever its checksum
    // says.
    return writeTestFile(QDir(env->appDir()).filePath("bad.xml"),
                         "<?xml version=\"1.0\"?><zelmlcfg version=\"2.0.0\"><checksum>0</checksum><broken");
}

// Two elements: EN, a checkbox with default 1, and CNT, a spinbox with range 0 to 9 and default 3.
// The tests look them up by these defines.
static const char simplePanel[] =
    "<verticalcontainer><checkbox define=\"EN\" label=\"Enable\" default=\"1\"/>"
    "<spinbox define=\"CNT\" range=\"0;9\" default=\"3\"/></verticalcontainer>";

// An open leaves the panel loading until initLoadedConfiguration(true) runs. The names checked
// afterwards come from the program and not from simple.xml.
void TestPanelOpen::openBuildsThePanelWithItsBuiltIns()
{
    const QString path = writePanel("panels/simple.xml", QLatin1String(simplePanel),
                                    "<version label=\"1.2.3\"/>\n");
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(path));
    QVERIFY(window->panel()->flags().loading); // the post-load set-up ends the load
    window->panelOpen().initLoadedConfiguration(true);
    QVERIFY(!window->panel()->flags().loading);

    // The built panel is placed in a scroll area that becomes the central widget.
    QVERIFY(qobject_cast<QScrollArea *>(window->centralWidget()));
    QVERIFY(window->panel()->getActiveElement("EN"));
    QCOMPARE(window->panel()->getActiveElement("EN")->value(KeywordValue, 0), QString("1"));
    QCOMPARE(window->panel()->getActiveElement("CNT")->value(KeywordValue, 0), QString("3"));
    // These variables are registered even though simple.xml names none of them.
    for (const char *name : {"dummy_define", "$ADDRESS$", "$VALUE$", "$FUNC$"})
        QVERIFY2(window->panel()->registries().variablesByName.value(name), name);
    QVERIFY(window->panel()->getActiveElement("$DIR$"));
    // "[*]" is Qt's placeholder for the window-modified mark, kept in the title after the path.
    QCOMPARE(window->windowTitle(), "Quillmate " + path + "[*]");
    QCOMPARE(window->panel()->header().xmlVersion, QString("1.2.3"));
    // Opening makes the panel's folder the current directory, so relative file names now resolve
    // from there.
    QCOMPARE(QDir::currentPath(), QFileInfo(path).absolutePath());
    // elementNames starts with the file's defines in document order. mid(0, 2) leaves out anything
    // that comes after them.
    QCOMPARE(window->panel()->registries().elementNames.mid(0, 2), (QStringList{"EN", "CNT"}));
    // A good open asks nothing.
    QVERIFY(env->prompt()->transcript().isEmpty());
}

// A QPointer to the old central widget turns null when that widget is destroyed. QTRY_VERIFY
// processes events between its retries, which gives the deferred deletion its chance to happen.
void TestPanelOpen::openTwiceReplacesEverything()
{
    const QString first = writePanel("a.xml", QLatin1String(simplePanel));
    const QString second = writePanel(
        "b.xml", "<verticalcontainer><checkbox define=\"OTHER\" label=\"x\"/></verticalcontainer>");
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(first));
    window->panelOpen().initLoadedConfiguration(true);
    QPointer<QWidget> oldPanel = window->centralWidget();
    QVERIFY(window->panelOpen().open(second));
    window->panelOpen().initLoadedConfiguration(true);
    QVERIFY(!window->panel()->getActiveElement("EN"));
    QVERIFY(window->panel()->getActiveElement("OTHER"));
    QVERIFY(window->panel()->getActiveElement("$DIR$"));
    // The old panel goes once control is back in the event loop.
    QTRY_VERIFY(oldPanel.isNull());
}

// Replaced outside any element code, a shown panel goes at once, pages,
// nested containers and elements alike; a panel that held the focus gives it
// up first.
void TestPanelOpen::replacedShownPanelGoesAtOnceWithItsContents()
{
    // Tab pages, a grid and nested containers, so that every level of the old panel is checked for
    // deletion, not just the top.
    const QString first = writePanel(
        "tabs.xml",
        "<tabcontainer label=\"T\">"
        "<verticalcontainer label=\"P1\"><gridcontainer columns=\"2\">"
        "<checkbox define=\"EN\" label=\"Enable\"/><spinbox define=\"CNT\" range=\"0;9\"/>"
        "</gridcontainer><verticalcontainer><checkbox define=\"DEEP\" label=\"d\"/></verticalcontainer>"
        "</verticalcontainer>"
        "<verticalcontainer label=\"P2\"><hexspinbox define=\"HEX\" range=\"0x0;0xF\"/></verticalcontainer>"
        "</tabcontainer>");
    const QString second = writePanel(
        "b.xml", "<verticalcontainer><checkbox define=\"OTHER\" label=\"x\"/></verticalcontainer>");
    auto window = makeWindow();
    // The panel must really be shown, because the replacement of a shown panel is the case under
    // test.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->panelOpen().open(first));
    window->panelOpen().initLoadedConfiguration(true);
    // Guarded pointers to the old central widget, to each element and to the container that holds
    // it.
    QList<QPointer<QObject>> old{window->centralWidget()};
    for (const char *define : {"EN", "CNT", "DEEP", "HEX"}) {
        // objectOf gives the QObject behind an ActiveElement. A null result fails and names the
        // define.
        QObject *element = objectOf(window->panel()->getActiveElement(define));
        QVERIFY2(element, define);
        old << element << element->parent();
    }
    auto *spin = qobject_cast<QWidget *>(objectOf(window->panel()->getActiveElement("CNT")));
    // The window has to be active before setFocus can put the focus on the spinbox.
    QApplication::setActiveWindow(window.get());
    spin->setFocus();

    QVERIFY(window->panelOpen().open(second));
    window->panelOpen().initLoadedConfiguration(true);
    // These are checked straight after the call, with no wait in the event loop, so the old
    // objects must already be deleted.
    for (const QPointer<QObject> &object : qAsConst(old))
        QVERIFY(object.isNull());
    QVERIFY(window->panel()->getActiveElement("OTHER"));
    QVERIFY(window->centralWidget()->isVisible());
    QWidget *focus = QApplication::focusWidget();
    // After the switch the focus may be nowhere, but it must not be in a window other than this
    // one.
    QVERIFY(!focus || focus->window() == window.get());
}

// newProject looks for index.xml in scriptsDir(). With no such file it reports exactly one line,
// which gives the full path and then the folder, and it leaves the central widget as it was.
void TestPanelOpen::missingHomePanelIsReportedAndNothingElseChanges()
{
    auto window = makeWindow();
    QWidget *before = window->centralWidget();
    window->panelOpen().newProject();
    const QString home = QDir(window->settingsStore().scriptsDir()).filePath("index.xml");
    QCOMPARE(env->prompt()->transcript(),
             QStringList{QString("No %1 found in %2").arg(home, window->settingsStore().scriptsDir())});
    QCOMPARE(window->centralWidget(), before);
}

void TestPanelOpen::brokenHomePanelIsReportedOnceWithoutRecursion()
{
    // The home panel has an empty checksum and no container as its root.
    QDir(env->appDir()).mkpath("scripts");
    QFile broken(QDir(env->appDir()).filePath("scripts/index.xml"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?><zelmlcfg version=\"2.0.0\"><checksum/><nocontainer/></zelmlcfg>");
    broken.close();

    auto window = makeWindow();
    // Turned on only here, because the count is read from the console browser.
    ErrorReporter::instance().setReportToConsole(true);
    window->clearConsole();
    window->panelOpen().newProject(); // would recurse without end if a broken home panel opened itself again
    const QString console = window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText();
    // Exactly one report shows that newProject did not open the broken home panel again.
    QCOMPARE(console.count("Not starting with a container type!"), 1);
}

// The home panel is built like any other panel, but newProject leaves it loading. It hides the
// console dock even after something was printed, keeps the path out of the title and leaves
// currentLink() null.
void TestPanelOpen::homePanelStaysLoadingAndHidesTheConsole()
{
    writePanel("scripts/index.xml", QLatin1String(simplePanel));
    auto window = makeWindow();
    window->consolePrint("something<br>");
    window->panelOpen().newProject();
    QVERIFY(window->panel()->getActiveElement("EN"));
    QVERIFY(window->panel()->flags().loading); // changes on the home panel never mark a project modified
    QVERIFY(window->panelOpen().isHomePanelShown());
    QVERIFY(window->findChild<QDockWidget *>(QStringLiteral("consoleDock"))->isHidden());
    QCOMPARE(window->windowTitle(), QString("Quillmate [*]"));
    QVERIFY(!window->tykAdapter().currentLink());
}

void TestPanelOpen::unreadablePanelFallsBackToTheHomePanel()
{
    // A home panel exists, so the failed read has somewhere to fall back to.
    writePanel("scripts/index.xml", QLatin1String(simplePanel));
    const QString bad = writeUnreadablePanel();
    QVERIFY(!bad.isEmpty());
    auto window = makeWindow();
    // open returns false even though a panel is shown afterwards.
    QVERIFY(!window->panelOpen().open(bad));
    // The failed read fell back to the home panel; the "Could not read" choice was cancelled.
    QVERIFY(window->panelOpen().isHomePanelShown());
    QVERIFY(window->panel()->getActiveElement("EN"));
    QVERIFY2(env->prompt()->transcript().join("\n").contains("Could not read bad.xml!"), qPrintable(env->prompt()->transcript().join("\n")));
}

// With no home panel to fall back to, nothing of the panel before stays:
// the find dialog offers none of its names.
void TestPanelOpen::failedOpenLeavesNoNamesOfThePanelBefore()
{
    // No scripts/index.xml is written here, so the failed open has no home panel to fall back to.
    const QString good = writePanel("a.xml", QLatin1String(simplePanel));
    const QString bad = writeUnreadablePanel();
    QVERIFY(!bad.isEmpty());
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(good));
    window->panelOpen().initLoadedConfiguration(true);
    QVERIFY(window->panel()->registries().elementNames.contains("EN"));
    QVERIFY(!window->panelOpen().open(bad));
    QVERIFY(!window->panel()->getActiveElement("EN"));
    // The list of names must be empty, not just free of EN.
    QCOMPARE(window->panel()->registries().elementNames, QStringList());
}

void TestPanelOpen::failedOpenSaysWhyBeforeTheChoice_data()
{
    // Each row gives a file name, the file's text and the one reason expected.
    QTest::addColumn<QString>("name");
    // A null QByteArray means no file is written. An empty but non-null one would still write an
    // empty file.
    QTest::addColumn<QByteArray>("text"); // null: no file
    QTest::addColumn<QString>("said");    // PATH for the file's path

    // In this row no file is written, so the reason comes from the open itself.
    QTest::newRow("missing panel") << "nosuch.xml" << QByteArray()
                                   << "Could not find nosuch.xml!: The panel file PATH does not exist.";
    QTest::newRow("not a panel")
        << "catalog.xml" << QByteArray("<?xml version=\"1.0\"?>\n<catalog>\n<record/>\n</catalog>\n")
        << "Could not read catalog.xml!: PATH could not be read as a panel: The file is no panel: its root element "
           "is <catalog>, not <zelmlcfg>.";
    // A container with an include element that has no text. The reason reported is the reader's
    // own.
    QTest::newRow("include without a name")
        << "inc.xml"
        << QByteArray("<?xml version=\"1.0\"?>\n<zelmlcfg version=\"2.0.0\">\n<verticalcontainer>\n"
                      "<checkbox define=\"EN\"/>\n<include file=\"part.xml\"/>\n</verticalcontainer>\n</zelmlcfg>\n")
        << "The include names no file (the file name is the text of the include element)";
}

void TestPanelOpen::failedOpenSaysWhyBeforeTheChoice()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, said);
    writePanel("scripts/index.xml", QLatin1String(simplePanel));
    const QString path = QDir(env->appDir()).filePath(name);
    // Only when text is non-null, so the "missing panel" row really has no file on disk.
    if (!text.isNull())
        QVERIFY(!writeTestFile(path, text).isEmpty());
    auto window = makeWindow();
    window->clearConsole();
    QVERIFY(!window->panelOpen().open(path));
    QVERIFY(window->panelOpen().isHomePanelShown());

    // Said once, then the choice (its folder and filter in the transcript
    // only): by the choice when nothing else said it, else by the read's own
    // report on the console, and the choice says no reason again.
    const QStringList transcript = env->prompt()->transcript();
    const QString console = window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText();
    // QString::replace changes said in place and returns it. Reason is the expected text with the
    // real path in it.
    const QString reason = said.replace("PATH", path);
    // The transcript and the console are joined, so the reason must appear exactly once in both
    // together, wherever it was said.
    QVERIFY2((transcript.join("\n") + "\n" + console).count(reason) == 1,
             qPrintable(transcript.join("\n") + "\n--\n" + console));
    // The choice is the transcript line that starts with the find/read phrase for this name and
    // ends with the "*.xml (*.xml)" filter. indexOf returns -1 if no line matches.
    const int choice = transcript.indexOf(QRegularExpression("^Could not (find|read) " + QRegularExpression::escape(name)
                                                             + "!: .*\\*\\.xml \\(\\*\\.xml\\)$"));
    // When the reason appears only on the console, its index is -1, and the check reduces to the
    // choice being found at all.
    QVERIFY2(choice > transcript.indexOf(QRegularExpression("^" + QRegularExpression::escape(reason))),
             qPrintable(transcript.join('\n')));
    // A cancelled choice is not asked again for the same file.
    QCOMPARE(transcript.filter(QRegularExpression("^Could not (find|read) " + QRegularExpression::escape(name))).size(),
             2);
    QVERIFY2(console.contains(path + " was not opened: no other file was chosen."), qPrintable(console));
}

// next.xml exists both beside the panel and in scripts. only.xml exists only in scripts.
void TestPanelOpen::loadFileLooksInThePanelFolderFirst()
{
    const QString panel = writePanel("panels/main.xml", QLatin1String(simplePanel));
    writePanel("panels/next.xml", "<verticalcontainer><checkbox define=\"NEAR\" label=\"x\"/></verticalcontainer>");
    writePanel("scripts/next.xml", "<verticalcontainer><checkbox define=\"FAR\" label=\"x\"/></verticalcontainer>");
    writePanel("scripts/only.xml", "<verticalcontainer><checkbox define=\"SCRIPTS\" label=\"x\"/></verticalcontainer>");
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(panel));
    window->panelOpen().initLoadedConfiguration(true);
    window->panelShell().loadFile("next.xml");
    // NEAR, not FAR: the copy in the panel's folder wins over the one in scripts.
    QVERIFY(window->panel()->getActiveElement("NEAR"));
    window->panelShell().loadFile("only.xml");
    // A name missing from the panel's folder is still found in scripts.
    QVERIFY(window->panel()->getActiveElement("SCRIPTS"));
}

void TestPanelOpen::loadSaveAllowedFollowsEachPanel()
{
    const QString locked = writePanel("locked.xml", QLatin1String(simplePanel),
                                      "<loadsaveallowed value=\"0\"/>\n");
    const QString open = writePanel("open.xml", QLatin1String(simplePanel));
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(locked));
    // open alone sets the header; initLoadedConfiguration is not needed for it.
    QVERIFY(!window->panel()->header().loadSaveAllowed);
    QVERIFY(window->panelOpen().open(open));
    // The second file has no loadsaveallowed element, and the flag is true again, so the value of
    // the panel before is not carried over.
    QVERIFY(window->panel()->header().loadSaveAllowed);
}

void TestPanelOpen::formulaNamesWithoutOwnerAreReported()
{
    const QString path = writePanel("f.xml", QLatin1String(simplePanel));
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(path));
    // Formula names are registered with no owner. EN has an element and NOBODY does not.
    window->panel()->registries().addMathLabel({"EN"}, nullptr);
    window->panel()->registries().addMathLabel({"NOBODY"}, nullptr);
    window->panelOpen().initLoadedConfiguration(true);
    // The check runs in initLoadedConfiguration and reports only the name with no element, in one
    // line.
    QCOMPARE(env->prompt()->transcript(), QStringList{"Element used in formula not defined: \"NOBODY\""});
}

void TestPanelOpen::stopPollingThreadsEndsRunningThreads()
{
    auto window = makeWindow();
    // The flag is set before the thread is built and started, and the thread is built from that
    // flag.
    window->polling().seggerRunFlag() = true;
    window->polling().adopt(new SeggerThread(window->polling().seggerRunFlag()), nullptr);
    window->polling().seggerThread()->start();
    window->panelOpen().stopPollingThreads();
    QVERIFY(!window->polling().seggerRunFlag());
    // No wait is made after the call, so stopPollingThreads must clear the flag and also wait for
    // the thread to end.
    QVERIFY(window->polling().seggerThread()->isFinished());
    // Without threads it only clears the flags.
    window->polling().serialRunFlag() = true;
    window->panelOpen().stopPollingThreads();
    QVERIFY(!window->polling().serialRunFlag());
}

void TestPanelOpen::takeAndRenameDefines()
{
    const QString path = writePanel("t.xml", QLatin1String(simplePanel));
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(path));
    ActiveElement *en = window->panel()->getActiveElement("EN");
    // takeElement returns the element it removes from the list of all elements.
    QCOMPARE(window->panel()->registries().takeElement("EN"), en);
    QVERIFY(!window->panel()->getAllElements().contains(en));
    QVERIFY(!window->panel()->registries().takeElement("EN")); // no longer in the list
    QVERIFY(!window->panel()->registries().takeElement("NOPE"));
    // The rename still finds EN after the take, so taking the element removes it from the element
    // list but not from the defines.
    QVERIFY(window->panel()->registries().renameDefine("EN", "ENABLE"));
    QCOMPARE(window->panel()->getActiveElement("ENABLE"), en);
    QVERIFY(!window->panel()->registries().elementExists("EN"));
    // Renaming a define that no longer exists fails.
    QVERIFY(!window->panel()->registries().renameDefine("EN", "X"));
}

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPanelOpen)
#include "tst_panelopen.moc"
