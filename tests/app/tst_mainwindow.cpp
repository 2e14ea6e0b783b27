/*
 * Qt Test cases that each build a MainWindow with quietOptions() inside a fresh TestEnvironment
 * and check how it behaves. The cases cover the console log and its dock, the script tab, file
 * links handed to an external editor, close modes, the modified mark, dropped scripts, full
 * screen, first sizing, teardown with running polling threads, XML detection, the XML dialog and
 * the bundled example panels. The window is a local unique_ptr in each test, so it is destroyed
 * when the test function returns, before cleanup() drops the environment it was built in.
 */
#include "apppaths.h"
#include "consolelines.h"
#include "mainwindow.h"
#include "oldheader.h"
#include "quillpanel.h"
#include "pollingthreads.h"
#include "scriptengine.h"
#include "showxmldialog.h"
#include "testenvironment.h"
#include "windowconsole.h"
#include "windowoptions.h"
#include "windowpolling.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTextEdit>
#include <QToolBar>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

// A Qt Test object; private slots run as test functions, with init() and cleanup() around each one
// and around each data row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void consolePrintShowsTheDock();
    void consoleCutsLongLines();
    void consoleLinesWhileHiddenShowAsIfPrintedShown_data();
    void consoleLinesWhileHiddenShowAsIfPrintedShown();
    void returnInTheScriptTabRunsTheLine();
    void fileLinksRunTheExternalEditor();
    void fileLinksWithoutEditorDoNothing();
    void closeModes_data();
    void closeModes();
    void changedMarksModifiedUnlessLoading();
    void currentFileNamesTheWindowAndTheFolder();
    void droppedScriptRuns();
    void fullScreenHidesAndRestoresToolBars();
    void firstNormalStateSizesTheWindowOnce();
    void destructorStopsRunningPollingThreads();
    void isXmlFileLooksAtTheContent();
    void editGuiNeedsAPanel();
    void windowGoesWithACellEditorOpenWhileRecording();
    void untouchedExamplesStayUnmodified_data();
    void untouchedExamplesStayUnmodified();
    void demoWaveRunsWhileItsButtonIsOn();

private:
    // Every test gets its own window, owned by the caller, so no state carries over from one test
    // to the next.
    std::unique_ptr<MainWindow> makeWindow();
    // Recreated for each test function and each data row, so settings, files and prompts written
    // by one test never reach another.
    std::unique_ptr<TestEnvironment> env;
};

void TestMainWindow::init()
{
    env = std::make_unique<TestEnvironment>();
}

void TestMainWindow::cleanup()
{
    env.reset();
}

std::unique_ptr<MainWindow> TestMainWindow::makeWindow()
{
    return std::make_unique<MainWindow>(quietOptions());
}

void TestMainWindow::consolePrintShowsTheDock()
{
    auto window = makeWindow();
    window->show();
    window->findChild<QDockWidget *>(QStringLiteral("consoleDock"))->hide(); // start-up may have printed already
    window->clearConsole();
    QVERIFY(!window->findChild<QDockWidget *>(QStringLiteral("consoleDock"))->isVisible());
    // Keeping the dock hidden still appends the text: the final comparison expects "hidden" before
    // "shown" in the log.
    window->console().setKeptHidden(true);
    window->consolePrint("hidden<br>");
    QVERIFY(!window->findChild<QDockWidget *>(QStringLiteral("consoleDock"))->isVisible());
    window->console().setKeptHidden(false);
    window->consolePrint("<font color=\"green\">shown</font><br>");
    QVERIFY(window->findChild<QDockWidget *>(QStringLiteral("consoleDock"))->isVisible());
    // Markup and <br> reach the plain text as newlines, so both prints appear as two plain lines.
    QCOMPARE(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText(), QString("hidden\nshown\n"));
}

// A line of some hundred thousand characters, printed, typed at the prompt
// as a comment, or arriving at the terminal, shows its first 64 Ki
// characters and a note; the lines around it are whole. The log keeps no
// more lines than it may.
void TestMainWindow::consoleCutsLongLines()
{
    auto window = makeWindow();
    window->show();
    window->clearConsole();
    auto *log = window->findChild<QTextBrowser *>(QStringLiteral("console"));
    // The count is the whole line's length in characters, tags excluded, while only the first
    // maxConsoleLineLength of them stay.
    const QString note = QStringLiteral(" [line cut: %1 characters, the first 65536 shown]");
    const QString printed = QString(200000, QLatin1Char('p'));
    window->consolePrint("before<br><b>" + printed + "</b><br>after<br>");
    window->scriptRunner().executeLine("// " + QString(100000, QLatin1Char('c')), -1);
    // The typed comment is "// " plus 100000 'c', which makes 100003 characters; cutting it keeps
    // "// " and maxConsoleLineLength - 3 'c'. The bold 200000 'p' count only their text, and
    // "before" and "after" stay whole.
    QCOMPARE(log->toPlainText(), "before\n" + printed.left(maxConsoleLineLength) + note.arg(200000) + "\nafter\n// "
                                     + QString(maxConsoleLineLength - 3, QLatin1Char('c')) + note.arg(100003) + "\n");

    // The log keeps its last lines.
    QString many;
    for (int i = 0; i < maxConsoleLines + 10; ++i)
        many += QString::number(i) + "<br>";
    window->consolePrint(many);
    const QStringList kept = log->toPlainText().split('\n');
    QCOMPARE(kept.size(), maxConsoleLines);
    QCOMPARE(kept.first(), QString::number(11));
    QCOMPARE(kept.at(kept.size() - 2), QString::number(maxConsoleLines + 9));

    window->console().showTerminal();
    auto *terminal = window->findChild<QTextBrowser *>(QStringLiteral("terminalView"));
    // The terminal line has no trailing newline, so the expected text ends right after the note,
    // which counts all 70000 characters.
    window->console().printTerminal(QString(70000, QLatin1Char('t')));
    QCOMPARE(terminal->toPlainText(), QString(maxConsoleLineLength, QLatin1Char('t')) + note.arg(70000));
}

void TestMainWindow::consoleLinesWhileHiddenShowAsIfPrintedShown_data()
{
    // Each row names one of three ways the log stops being visible while lines arrive.
    QTest::addColumn<QString>("hiddenBy");
    QTest::newRow("dock kept hidden") << "SHOWCONSOLE";
    QTest::newRow("script tab in front") << "script tab";
    QTest::newRow("window hidden") << "window";
}

// Lines printed while the log is not shown are laid out when it shows: the
// log then holds and shows what it would have had they come while it was
// shown, every line in order, scrolled to the last one.
void TestMainWindow::consoleLinesWhileHiddenShowAsIfPrintedShown()
{
    QFETCH(QString, hiddenBy);
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        // 900 lines in all, mixing crossed tags, coloured text, links and runs of spaces, so the
        // HTML comparison also checks the formatting after a delayed layout.
        lines << QStringLiteral("Assert(PLAIN_%1(1)<b> ==  1) <font color=\"green\">OK</b></font><br>").arg(i)
              << QStringLiteral("<font color=\"red\"><b>Warning: </font></b> <a href=\"E%1\">E%1</a> line %1<br>").arg(i)
              << QStringLiteral("Dump(E%1.value<b>) == 0 <font color=\"red\">    </b></font><br>").arg(i);
    }
    // Both windows get the same size and the same first line, so their logs start equal, and the
    // reference receives every line while it is shown.
    const auto shownWindow = [this] {
        auto window = makeWindow();
        window->resize(900, 700);
        window->show();
        window->consolePrint("first<br>");
        return window;
    };
    auto reference = shownWindow();
    auto window = shownWindow();
    // Both windows must be exposed so that the reference lays its lines out as they arrive.
    QVERIFY(QTest::qWaitForWindowExposed(reference.get()));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *referenceLog = reference->findChild<QTextBrowser *>(QStringLiteral("console"));
    auto *log = window->findChild<QTextBrowser *>(QStringLiteral("console"));
    // The first tab widget found holds Log at index 0 and Script at index 1, as
    // returnInTheScriptTabRunsTheLine checks.
    auto *tabs = window->findChild<QTabWidget *>();
    for (const QString &line : qAsConst(lines))
        reference->consolePrint(line);

    if (hiddenBy == QLatin1String("SHOWCONSOLE"))
        window->scriptRunner().executeLine(QStringLiteral("SHOWCONSOLE(0)"), -1);
    else if (hiddenBy == QLatin1String("script tab"))
        tabs->setCurrentIndex(1);
    else
        window->hide();
    for (const QString &line : qAsConst(lines))
        window->consolePrint(line);
    QVERIFY(!log->isVisible());
    // Not laid out while not shown.
    QCOMPARE(log->document()->lastBlock().previous().layout()->lineCount(), 0);
    if (hiddenBy == QLatin1String("SHOWCONSOLE"))
        window->scriptRunner().executeLine(QStringLiteral("SHOWCONSOLE(1)"), -1);
    else if (hiddenBy == QLatin1String("script tab"))
        tabs->setCurrentIndex(0);
    else
        window->show();
    QVERIFY(log->isVisible());
    // Lets any layout and scrolling queued on showing run before the comparison.
    QCoreApplication::processEvents();

    // After showing, the log's HTML, its scroll range and its scroll position must all match the
    // window that was shown throughout.
    QCOMPARE(log->toHtml(), referenceLog->toHtml());
    QVERIFY(log->verticalScrollBar()->maximum() > 0);
    QCOMPARE(log->verticalScrollBar()->maximum(), referenceLog->verticalScrollBar()->maximum());
    QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
    QCOMPARE(log->document()->lastBlock().previous().layout()->lineCount(), 1);
}

void TestMainWindow::returnInTheScriptTabRunsTheLine()
{
    auto window = makeWindow();
    window->show();
    auto *tabs = window->findChild<QTabWidget *>();
    QCOMPARE(tabs->tabText(0), QString("Log"));
    QCOMPARE(tabs->tabText(1), QString("Script"));
    // The Script tab's widget is a QTextEdit in which Return runs the current line.
    auto *input = qobject_cast<QTextEdit *>(tabs->widget(1));
    QVERIFY(input);
    // The surrounding spaces stay in the input but are gone from the logged command, so the error
    // text shows "NOSUCH(1)" alone.
    QTest::keyClicks(input, "  NOSUCH(1)  ");
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText().contains("Unknown command: NOSUCH(1)"));
    QCOMPARE(input->toPlainText(), QString("  NOSUCH(1)  \n"));
    // A comment line is echoed.
    QTest::keyClicks(input, "// note");
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText().contains("// note"));
}

void TestMainWindow::fileLinksRunTheExternalEditor()
{
    const QString argsFile = env->path("editor-args.txt");
    const QString editor = env->path("editor.sh");
    QFile script(editor);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(argsFile).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    // The settings ini names the script as the external editor that file links launch.
    env->writeSettingsIni("[General]\nexternaleditor=" + editor + "\n");

    auto window = makeWindow();
    // The part after $xmlopen$ becomes the arguments: "C$$$COLON$$$/panels/p.xml" gives
    // "C:/panels/p.xml", and each "$-..." segment becomes a separate argument, "-n12" and "-c3".
    window->on_anchorClicked(QUrl("$xmlopen$C$$$COLON$$$/panels/p.xml$-n12$-c3"));
    // The editor runs as a separate process, so the test waits up to 10 s for the file to be
    // written.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(argsFile).size() > 0, 10000);
    QFile args(argsFile);
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(args.readAll()), QString("C:/panels/p.xml\n-n12\n-c3\n"));
}

void TestMainWindow::fileLinksWithoutEditorDoNothing()
{
    auto window = makeWindow();
    // With no editor configured, a file link, an empty URL and an unknown name all pass without
    // any prompt.
    window->on_anchorClicked(QUrl("$xmlopen$/p.xml$-n1$-c1"));
    window->on_anchorClicked(QUrl(""));
    window->on_anchorClicked(QUrl("UNKNOWN_DEFINE"));
    QVERIFY(env->prompt()->transcript().isEmpty());
}

void TestMainWindow::closeModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("settingsWritten");
    // The columns give the close mode, whether the close event ends up accepted, and whether the
    // geometry setting is written.
    QTest::newRow("0 asks (nothing modified)") << 0 << true << true;
    QTest::newRow("1 saves; a cancelled save keeps the window open") << 1 << false << false;
    QTest::newRow("2 closes without writing") << 2 << true << false;
    QTest::newRow("3 refuses") << 3 << false << false;
}

void TestMainWindow::closeModes()
{
    QFETCH(int, mode);
    QFETCH(bool, accepted);
    QFETCH(bool, settingsWritten);
    auto window = makeWindow();
    // Removing geometry first means its presence afterwards shows the settings were written during
    // the close.
    AppPaths::openMainStore()->remove("geometry");
    window->setCloseMode(CloseMode(mode));
    QCloseEvent event;
    // The event starts out ignored, so an accepted result can only come from the window's handler.
    event.ignore();
    if (mode == 2)
        event.ignore();
    QApplication::sendEvent(window.get(), &event);
    QCOMPARE(event.isAccepted(), accepted);
    QCOMPARE(AppPaths::openMainStore()->contains("geometry"), settingsWritten);
    // Whatever mode handled the close, the window returns to CloseMode::Ask afterwards.
    QVERIFY(window->closingMode() == CloseMode::Ask);
}

void TestMainWindow::changedMarksModifiedUnlessLoading()
{
    auto window = makeWindow();
    // While the loading flag is set, a change does not mark the window as modified.
    window->panel()->editFlags().loading = true;
    window->panel()->changed();
    QVERIFY(!window->isWindowModified());
    window->panel()->editFlags().loading = false;
    window->panel()->changed();
    QVERIFY(window->isWindowModified());
}

void TestMainWindow::currentFileNamesTheWindowAndTheFolder()
{
    auto window = makeWindow();
    const QString before = QDir::currentPath();
    window->project().setCurrentFile(env->path("project.qlmp"));
    // "[*]" is Qt's placeholder for the modified mark in a window title.
    QCOMPARE(window->windowTitle(), "Quillmate " + env->path("project.qlmp") + "[*]");
    QCOMPARE(window->project().getCurrentFileName(), QString("project.qlmp"));
    // Setting the current file also moves the working folder to the file's folder; canonicalPath()
    // makes the comparison hold even if the environment path runs through a symlink. The next line
    // restores the folder so later tests are unaffected.
    QCOMPARE(QDir::currentPath(), QDir(env->path(".")).canonicalPath());
    QDir::setCurrent(before);
}

void TestMainWindow::droppedScriptRuns()
{
    const QString path = env->path("dropped.SCRIPT");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("FROMDROP(1)\n");
    file.close();

    auto window = makeWindow();
    window->show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window's handler: QApplication only routes drops of a real drag.
    static_cast<QObject *>(window.get())->event(&drop);
    QVERIFY(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText().contains("Unknown command: FROMDROP(1)"));

    // Plain text with the file URL works the same way.
    QMimeData text;
    // The second drop carries the file URL only as text, with no URL list.
    text.setText(QUrl::fromLocalFile(path).toString());
    QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    window->clearConsole();
    static_cast<QObject *>(window.get())->event(&textDrop);
    QVERIFY(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText().contains("Unknown command: FROMDROP(1)"));
}

void TestMainWindow::fullScreenHidesAndRestoresToolBars()
{
    auto window = makeWindow();
    window->show();
    // Both toolbars are found by object name; each must hide in full screen and come back
    // afterwards.
    auto *launcher = window->findChild<QToolBar *>("harbikToolBar");
    auto *main = window->findChild<QToolBar *>("toolBar");
    QVERIFY(launcher && main);
    window->switchFullscreenMode();
    QVERIFY(window->isFullScreenMode());
    QVERIFY(!launcher->isVisible() && !main->isVisible());
    window->switchFullscreenMode();
    QVERIFY(!window->isFullScreenMode());
    QVERIFY(launcher->isVisible() && main->isVisible());
}

void TestMainWindow::firstNormalStateSizesTheWindowOnce()
{
    auto window = makeWindow();
    // The first switch from maximized to normal sizes the window to 90 % of the screen's available
    // area; for example, 1920×1040 gives 1728×936. It also stores FirstTimeNormal as 0.
    window->showMaximized();
    window->setWindowState(Qt::WindowNoState);
    const QRect available = window->screen()->availableGeometry();
    QCOMPARE(window->size(), QSize(qRound(available.width() * 0.9), qRound(available.height() * 0.9)));
    QCOMPARE(AppPaths::openMainStore()->value("FirstTimeNormal").toInt(), 0);

    // Once FirstTimeNormal is cleared, returning to the normal state keeps the size the user gave.
    window->resize(640, 480);
    window->setWindowState(Qt::WindowMaximized);
    window->setWindowState(Qt::WindowNoState);
    QCOMPARE(window->size(), QSize(640, 480));
}

void TestMainWindow::destructorStopsRunningPollingThreads()
{
    // Destroying a QThread that still runs aborts the process, so getting past
    // reset() is the check.
    auto window = makeWindow();
    // With both flags set, the threads keep running until the window's teardown clears the flags.
    window->polling().seggerRunFlag() = true;
    window->polling().serialRunFlag() = true;
    // The window's polling object receives both threads, so its destruction has to stop them.
    window->polling().adopt(new SeggerThread(window->polling().seggerRunFlag()),
                            new SerialComThread(window->polling().serialRunFlag(), {}, {}));
    window->polling().seggerThread()->start();
    window->polling().serialComThread()->start();
    // Checking that the thread really runs makes the reset below exercise the stopping path.
    QVERIFY(window->polling().seggerThread()->isRunning());
    window.reset();
}

void TestMainWindow::isXmlFileLooksAtTheContent()
{
    // XML whatever its declaration; an older header is no XML.
    const QString xml = env->path("a.xml");
    const QString bare = env->path("c.xml");
    const QString other = env->path("b.h");
    QFile a(xml);
    QVERIFY(a.open(QIODevice::WriteOnly));
    // Leading spaces, an encoding attribute and CRLF line ends still count as XML.
    a.write("  <?xml version=\"1.0\" encoding=\"UTF-8\"?>  \r\n<zelmlcfg/>\r\n");
    a.close();
    QFile c(bare);
    QVERIFY(c.open(QIODevice::WriteOnly));
    c.write("<?xml version='1.0'?>\n<qlmpxml/>\n");
    c.close();
    QFile b(other);
    QVERIFY(b.open(QIODevice::WriteOnly));
    // An older header style, a #define line that names a panel file, counts as no XML.
    b.write("#define Config_File panel.xml\n");
    b.close();
    auto window = makeWindow();
    QVERIFY(isXmlFile(xml));
    QVERIFY(isXmlFile(bare));
    QVERIFY(!isXmlFile(other));
    // A missing file counts as no XML and is reported in the console.
    QVERIFY(!isXmlFile(env->path("missing.xml")));
    QVERIFY(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText().contains("Cannot open file " + env->path("missing.xml")));
}

void TestMainWindow::editGuiNeedsAPanel()
{
    auto window = makeWindow();
    // With no scroll area as the central widget there is no panel, so no dialog appears.
    window->editGUI();
    QVERIFY(!window->findChild<ShowXMLDialog *>());
    auto *area = new QScrollArea;
    auto *panel = new QWidget;
    area->setWidget(panel);
    window->setCentralWidget(area);
    window->editGUI();
    QList<QWidget *> dialogs;
    // Only a dialog whose panelRoot is the scroll area's widget counts; there must be exactly one,
    // and it must stay on top.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<ShowXMLDialog *>(w))
            if (d->panelRoot() == panel)
                dialogs << d;
    QCOMPARE(dialogs.size(), 1);
    QVERIFY(dialogs.first()->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A table cell still being edited when the window goes records its edit into
// a recorder that must still exist.
void TestMainWindow::windowGoesWithACellEditorOpenWhileRecording()
{
    auto window = makeWindow();
    const QString panel = env->path(QStringLiteral("table.xml"));
    // The table example is copied into the environment so that the test never touches the source
    // tree.
    QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/table_registers.xml"), panel));
    QVERIFY(window->panelOpen().open(panel));
    window->panelOpen().initLoadedConfiguration(true);
    QString error;
    // The recorder must be running before the edit starts, so that the still-open cell editor has
    // something to record into.
    QVERIFY(window->scripts().recorder().startFile(env->path(QStringLiteral("macro.script")), panel, &error));
    auto *table = window->findChild<QTableView *>(QStringLiteral("REG_SEQUENCE"));
    QVERIFY(table);
    window->show();
    table->setFocus();
    // The new text is never committed; the editor is still open when the window is destroyed.
    table->edit(table->model()->index(0, 3));
    auto *editor = table->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("0x10"));
    window.reset(); // the sanitizer pass sees any use of the window after it went
}

void TestMainWindow::untouchedExamplesStayUnmodified_data()
{
    QTest::addColumn<QString>("name");
    const QDir examples(QStringLiteral(QUILLMATE_EXAMPLES));
    // Only examples whose content contains "<zelmlcfg" become rows, taken in name order.
    for (const QString &name : examples.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile file(examples.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (file.readAll().contains("<zelmlcfg"))
            QTest::newRow(qPrintable(name)) << name;
    }
}

// An example opened in the window and left alone for a while (its timers
// ticking, its formulas following them) is no changed document: quitting it
// asks nothing.
void TestMainWindow::untouchedExamplesStayUnmodified()
{
    QFETCH(QString, name);
    const QDir examples(QStringLiteral(QUILLMATE_EXAMPLES));
    // All example files are copied, so a panel that refers to other files in its folder finds
    // them.
    for (const QString &file : examples.entryList(QDir::Files))
        QVERIFY(QFile::copy(examples.filePath(file), env->path(file)));
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(env->path(name)));
    window->panelOpen().initLoadedConfiguration(true);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // 1.5 s lets the panel's timers and formulas run before the modified flag is checked.
    QTest::qWait(1500);
    QVERIFY(!window->isWindowModified());
}

// The demo's timer ticks only while the user keeps its button on.
void TestMainWindow::demoWaveRunsWhileItsButtonIsOn()
{
    const QDir examples(QStringLiteral(QUILLMATE_EXAMPLES));
    for (const QString &file : examples.entryList(QDir::Files))
        QVERIFY(QFile::copy(examples.filePath(file), env->path(file)));
    auto window = makeWindow();
    QVERIFY(window->panelOpen().open(env->path(QStringLiteral("demo.xml"))));
    window->panelOpen().initLoadedConfiguration(true);
    auto *ticks = window->findChild<QLabel *>(QStringLiteral("DEMO_TICKS"));
    auto *run = window->findChild<QAbstractButton *>(QStringLiteral("DEMO_RUN"));
    QVERIFY(ticks && run);
    // Before the button is pressed, the tick label must stay at "0" for 300 ms.
    QTest::qWait(300);
    QCOMPARE(ticks->text(), QStringLiteral("0"));
    run->click();
    // QTRY_VERIFY polls with its default timeout until more than two ticks have passed.
    QTRY_VERIFY(ticks->text().toInt() > 2);
    run->click();
    // After the second click, the count taken at that moment must stay unchanged for 300 ms.
    const QString stopped = ticks->text();
    QTest::qWait(300);
    QCOMPARE(ticks->text(), stopped);
}

// QTEST_MAIN supplies main() with the application object; the .moc include is needed because
// Q_OBJECT sits in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
