// MainWindow: construction (the start-up sequence) and the wiring of the
// window's parts, shut-down, close handling, drag and drop, the console, the
// menus and tool bars, the status bar, and the window's own dialogs.
#include "mainwindow.h"

#include "activeelement.h"
#include "apppaths.h"
#include "commandline.h"
#include "consolelines.h"
#include "consolelinks.h"
#include "container.h"
#include "contrast.h"
#include "diffdialog.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "lockdialog.h"
#include "panelopenrecord.h"
#include "panelteardown.h"
#include "panelvalidation.h"
#include "prompt.h"
#include "pythonhost.h"
#include "quillpanel.h"
#include "registermodel.h"
#include "registertooltip.h"
#include "resources.h"
#include "scriptengine.h"
#include "settingsdialog.h"
#include "showxmldialog.h"
#include "svddialog.h"
#include "tykvalueexchange.h"
#include "unresolveddialog.h"
#include "updatecheck.h"
#include "windowconsole.h"
#include "windowelementfinder.h"
#include "windowintegration.h"
#include "windowpanelshell.h"
#include "windowpinmapping.h"
#include "windowpolling.h"
#include "windowscripthost.h"
#include "windowtykadapter.h"
#include "writeguard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

// Builds the window's parts in the initializer list; each gets references, pointers or callbacks
// into the others and into the window. m_project and m_migration take each other's address.
// m_panelShell starts with only the window and the settings store, and receives the rest through
// setParts below. The callbacks capture this and print through consolePrint or update the actions.
// Those methods test their members for null, so an early call does nothing to parts that do not
// exist yet.
MainWindow::MainWindow(const CommandLineOptions &options)
    : QMainWindow(nullptr)
    , m_panelShell(std::make_unique<WindowPanelShell>(WindowPanelShell::Parts{this, nullptr, &m_settingsStore}))
    , m_panel(new Panel(m_panelShell.get(), this))
    , m_scripts(std::make_unique<ScriptEngine>())
    , m_openRecord(std::make_unique<PanelOpenRecord>())
    , m_pinMapping(std::make_unique<WindowPinMapping>(this, *m_panel, m_settingsStore))
    , m_elementFinder(std::make_unique<WindowElementFinder>(*m_panel, *m_pinMapping))
    , m_integration(std::make_unique<WindowIntegration>(this, *m_panel, m_run, m_settingsStore))
    , m_tykAdapter(std::make_unique<WindowTykAdapter>(this, *m_panel, *m_scripts, m_settingsStore,
                                                      [this](const QString &line) { consolePrint(line); }))
    , m_polling(std::make_unique<WindowPolling>())
    , m_tykValues(std::make_unique<TykValueExchange>(*m_panel,
                                                     [this](bool create) { return m_tykAdapter->link(create); }))
    , m_scriptRunner({this, m_scripts.get(), m_panel, &m_run, &m_settingsStore, &m_actions})
    , m_project({this, m_panel, &m_run, &m_settingsStore, m_scripts.get(), m_tykValues.get(), &m_panelOpen,
                 &m_migration})
    , m_migration({this, m_panel, &m_settingsStore, m_openRecord.get(), &m_panelOpen, &m_project})
    , m_panelOpen({this, m_panel, &m_run, &m_settingsStore, m_scripts.get(), m_openRecord.get(), m_pinMapping.get(),
                   m_elementFinder.get(), m_tykValues.get(), m_tykAdapter.get(), m_polling.get(),
                   m_integration.get(), m_panelShell.get(), &m_startUp, &m_project, &m_scriptRunner},
                  {[this] { updatePanelActions(); }, [this] { updateHomeActions(); },
                   [this] { createAppNotesMenu(); }})
    , m_startUp({this, &m_run, m_panel, m_scripts.get(), &m_project, &m_panelOpen})
    , m_signing(this, m_settingsStore, *m_openRecord, [this] { return m_panelOpen.opensMustBeUsableForWrites(); })
    , m_svdGenerate(this, *m_panel, m_settingsStore,
                    [this](const QString &file) {
                        // Runs once SVD generation has produced a panel file. The file is opened
                        // and, only if that succeeds, its loaded configuration is initialised: the
                        // same pair openDropped uses for .xml.
                        if (m_panelOpen.open(file))
                            m_panelOpen.initLoadedConfiguration(true);
                    })
    , m_scriptHost(std::make_unique<WindowScriptHost>(
          WindowScriptHost::Parts{this, m_panel, &m_run, &m_settingsStore, &m_project, &m_panelOpen, &m_signing,
                                  m_elementFinder.get(), m_pinMapping.get(), m_polling.get(), m_tykAdapter.get()},
          WindowScriptHost::WindowSide{[this](const QString &html) { consolePrint(html); },
                                       [this] { return m_fullScreen; }, [this] { switchFullscreenMode(); },
                                       [this](CloseMode mode) { m_closeMode = mode; }}))
{
    // Completes the shell now that the engine, panel, finder, Tyk adapter and value exchange
    // exist. The shell had to come first because the panel is constructed with it.
    m_panelShell->setParts({this, m_scripts.get(), &m_settingsStore, m_panel, m_elementFinder.get(), m_tykAdapter.get(),
                            m_tykValues.get(), &m_panelOpen});
    // Closes a loop: the element finder was built from the pin mapping, so the mapping can learn
    // of the finder only now.
    m_pinMapping->setElementFinder(m_elementFinder.get());
    // Set before anything can print. echoConsoleToStandardError, set next, decides from the first
    // console line on whether consolePrint also writes to standard error; any of unattended, -q,
    // -s, -g or -x turns it on.
    m_run.unattended = options.unattended;
    // A log nobody reads on screen is read on standard error: every console
    // line goes there too, from the first one on.
    m_run.echoConsoleToStandardError =
        options.unattended || options.quiet || options.save || options.generate || options.exitAfterKeil;

    // 1. Members start empty; the window background is the palette's base
    // colour: white under a light palette, and as dark as the text fields
    // under a dark one, so the window text stays readable on it.
    initQuillmateResources();
    // No write replaces the loaded panel or a script that runs, no log a
    // file the panel reads or names.
    WriteGuard::setProtectedFiles(this, [this](WrittenKind written) { return m_project.protectedFiles(written); });
    // Copies the Base colour into the Window role for every colour group (active, inactive,
    // disabled), so the background matches in every window state.
    QPalette pal = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto colorGroup = QPalette::ColorGroup(group);
        pal.setColor(colorGroup, QPalette::Window, pal.color(colorGroup, QPalette::Base));
    }
    setPalette(pal);

    // 2. Update check, before anything else of the window exists. A run that
    // ends by itself could not tell the user anything: it checks nothing.
    if (!(options.save || options.generate || options.exitAfterKeil))
        UpdateCheck::checkForUpdates();

    // 3. Recorder, setDef echo, highlight state and threads start cleared.
    m_panel->setDefs().setLogSetDefs(false);

    // 4. Console lines and register-model reports reach this window.
    ErrorReporter::instance().setConsoleSink([this](const QString &html) { consolePrint(html); });
    // The script engine gets its host and a printer into this window's console before Python is
    // set up.
    m_scriptRunner.setUpEngine(m_scriptHost.get(), [this](const QString &html) { consolePrint(html); });
    setUpPython();
    // They are about the panel's defines: a box with an icon and a console line.
    setRegisterModelReporter(
        [](const QString &message) { ErrorReporter::instance().reportPanelError(message, QString()); });
    // Each new panel file updates the status bar label with its absolute path and version.
    connect(m_panel, &Panel::xmlFileChanged, this, &MainWindow::showPanelFile);
    // A batch run counts each mistake of a panel it opens as a script error.
    connect(m_panel, &Panel::mistakesNoted, this, [this](int count) {
        // Counts one error per mistake. During the start-up open of a -b run, they count before
        // the script runs; inside a running script, they count against it; an interactive open
        // counts none. Three mistakes during a script call addScriptError three times.
        for (int i = 0; i < count; ++i) {
            if (m_run.batchRunStarting)
                m_scripts->addScriptErrorBeforeRun();
            else if (m_scripts->runDepth() > 0)
                m_scripts->addScriptError();
        }
    });
    connect(m_panel, &Panel::forumToolTipChanged, this, [this](const QString &text) {
        // The forum button may not exist yet; an empty text falls back to the plain "Forum" tip.
        if (m_forumButton)
            m_forumButton->setToolTip(text.isEmpty() ? tr("Forum") : text);
    });

    // 5. Error reporter sinks and the console log file.
    m_run.quiet = options.quiet;
    // These three options mark the runs that finish inside this constructor; step 19 acts on them.
    m_run.endsAfterStartUp = options.save || options.generate || options.exitAfterKeil;
    ErrorReporter::instance().setSinks(!m_run.quiet, m_run.quiet, !options.consoleLog.isEmpty());
    // The console itself copies its lines to standard error (consolePrint).
    ErrorReporter::instance().setEchoConsoleToStandardError(false);
    // The logs must not replace a file the panel to open reads: they are
    // made once its read has named its files; the console log keeps its
    // lines until then.
    m_run.consoleLog = options.consoleLog;
    m_run.outputLog = options.outputLog;
    // Both logs wait. settleCommandLineLogs creates them once the file to open has been read, or
    // found missing, in step 17.
    m_run.logsPending = true;
    if (!options.consoleLog.isEmpty())
        ErrorReporter::instance().holdLogFile();

    // 6. User state.
    readSettings();

    // 7.
    m_panel->setDefaultDisclaimer(QStringLiteral("disclaimer.txt"));
    // Relative to the panel's folder: createAppNotesMenu and showAppNotes look for PDF notes in
    // xmlDir joined with this path.
    m_panel->editHeader().documentsPath = QStringLiteral("Documentation");

    // 8.
    m_run.definesText = options.defines;
    m_run.includePaths = options.includePaths;
    // The -k switch enters the stored settings here. createActions (step 11) later reads it to
    // decide whether the integrate action exists, and steps 15-16 read it to decide whether the
    // integration step runs.
    m_settingsStore.edit().keil = options.keil;
    m_settingsStore.edit().harbikToolId.clear();

    // 9. settings.ini switches; may name the file to open.
    QString fileToOpen = options.file;
    // Passed by reference: settings.ini may replace the command-line file, and every later step
    // uses fileToOpen, not options.file.
    m_settingsStore.readSettingsIni(fileToOpen);

    // 10.
    m_run.batchFile = options.batchFile;
    m_run.generate = options.generate;
    m_run.saveRequested = options.save;
    // A fresh window asks before closing. Scripts can change the mode through the script host's
    // callback, and closeEvent resets it after each close.
    m_closeMode = CloseMode::Ask;
    m_fullScreen = false;

    // 11.
    createGui();

    // 12.
    m_wasMaximized = isMaximized();

    // 13.
    m_unresolvedDialog = new UnresolvedDialog(this);
    m_diffDialog = new DiffDialog(this);
    // The project uses both dialogs. The destructor hands it nulls before deleting them.
    m_project.setDialogs(m_unresolvedDialog, m_diffDialog);
    // Activating a define in either dialog raises its element in the panel.
    connect(m_unresolvedDialog, &UnresolvedDialog::defineActivated, m_elementFinder.get(),
            &WindowElementFinder::raiseDefine);
    connect(m_diffDialog, &DiffDialog::defineActivated, m_elementFinder.get(), &WindowElementFinder::raiseDefine);
    m_lockDialog = new LockDialog(this);
    // The lock dialog also serves as the graph the panel's locks report to; showLocks only shows
    // it.
    m_panel->locks().setLockGraph(m_lockDialog);
    // Activating an element in the lock graph raises it in the panel, and each element's tooltip
    // is its register tooltip.
    m_lockDialog->setActivation([this](ActiveElement *element) { m_elementFinder->raiseElement(element); });
    m_lockDialog->setToolTipSource([this](ActiveElement *element) { return registerToolTip(*m_panel, element); });

    // 14.
    setWindowTitle(QStringLiteral("Quillmate [*]"));

    // 15.-16. Keil tools menu.
    m_integration->cleanUpKeilEntries();
    // Runs only when the keil setting is on, as -k or settings.ini left it; the clean-up above
    // runs in any case.
    if (m_settingsStore.settings().keil)
        m_integration->runKeilStep();

    // 17. The file named on the command line (or by loadonstart). A -b run
    // that was given a file it cannot use runs with the home panel, and the
    // failed open counts against the run.
    m_run.batchRunStarting = !m_run.batchFile.isEmpty();
    // Runs that end by themselves, and batch runs, keep the window hidden
    // until they are done.
    if (options.showBeforeOpen && !fileToOpen.isEmpty() && !m_run.endsAfterStartUp && m_run.batchFile.isEmpty())
        m_startUp.showAndPaintBeforeOpen();
    // batchRunStarting is true only around this open, so mistakes of a panel opened for a -b run
    // count as errors before the script starts (see the mistakesNoted handler).
    const bool fileOpened = m_startUp.openFileArgument(fileToOpen);
    m_run.batchRunStarting = false;
    // Without a panel read (no file, or none found) the logs are made now.
    m_startUp.settleCommandLineLogs();
    // A -b run whose file did not open still runs, on the home panel, but carries one more error.
    if (!m_run.batchFile.isEmpty() && !fileToOpen.isEmpty() && !fileOpened)
        m_scripts->addScriptErrorBeforeRun();

    // 18.
    if (!m_run.batchFile.isEmpty()) {
        // Checked before running, because runFile reports a missing script itself; this flag only
        // decides the exit below.
        const bool batchFound = QFileInfo(m_run.batchFile).isFile();
        m_scriptRunner.runFile(m_run.batchFile);
        m_run.batchExitCode = m_scripts->exitCode();
        // The script reported the missing file; a run that ends here fails with it.
        if (m_run.endsAfterStartUp && !batchFound)
            m_startUp.exitNonInteractive(1);
        // Without a display nobody can close the window: the run ends here.
        if (m_run.unattended && !m_run.endsAfterStartUp)
            m_startUp.endUnattendedBatchRun();
    }

    // 19. Runs that end here. The -d values go into what they write.
    if (m_run.saveRequested || m_run.generate || options.exitAfterKeil) {
        // A -d item that does not hold (no element takes it, a value the
        // element cannot hold, no "=", or a value the panel's own actions
        // replace) is a mistake: the run writes nothing and fails.
        if (!m_startUp.applyDefines())
            m_startUp.exitNonInteractive(1);
        // Comes after applyDefines, so mistakes the defines add are counted when writes are
        // refused; only then are the exits that write and end the run taken.
        m_startUp.refuseWritesAfterMistakes();
        m_startUp.runNonInteractiveExits(fileToOpen, fileOpened, options.saveFile, options.exitAfterKeil);
    }

    // 20.
    if (fileToOpen.isEmpty())
        m_panelOpen.newProject();

    // 21.
    m_startUp.applyDefines();

    // 22.
    m_xmlDialog = nullptr;
}

// Tears down in an order the parts depend on. First the write guard forgets this window and the
// polling threads stop. The editor dialog and the panel widgets go while the window is still
// whole. Then go the Tyk link, the project's dialogs, the integration and the log file. Last, the
// console sink is cleared, so no later report calls into this window.
MainWindow::~MainWindow()
{
    WriteGuard::clearProtectedFiles(this);
    // The polling threads read the window's lists: they stop before anything goes.
    m_panelOpen.stopPollingThreads();
    // The threads are deleted only after the polling has been stopped above.
    m_polling->deleteThreads();

    // The panel's widgets go while the window they report to is still whole:
    // an editor closed with them may still record a line or mark a change.
    delete m_xmlDialog.data();
    m_panel->clear();
    // Deleted in place: taken out of the window first, every widget of a
    // large panel would take the application's style afresh before it goes.
    deletePanelWidget(centralWidget());

    m_tykAdapter->closeLink();
    // The project holds plain pointers to these dialogs; clearing them before the deletes means it
    // never refers to freed ones.
    m_project.setDialogs(nullptr, nullptr);
    delete m_unresolvedDialog;
    m_unresolvedDialog = nullptr;
    delete m_diffDialog;
    m_diffDialog = nullptr;
    // The help's launcher process goes with it.
    m_integration.reset();
    closeLogFile();
    ErrorReporter::instance().setConsoleSink(nullptr);
}

// Each close uses the mode set for it only once: the mode is reset to Ask before acting, so a
// later close asks again. Ask and Save accept only when maybeSave or save succeeds, and only then
// write the settings. Discard closes without saving or writing settings, and Refuse keeps the
// window open.
void MainWindow::closeEvent(QCloseEvent *event)
{
    const CloseMode mode = m_closeMode;
    m_closeMode = CloseMode::Ask;
    switch (mode) {
    case CloseMode::Ask:
    case CloseMode::Save:
        if (mode == CloseMode::Ask ? m_project.maybeSave() : m_project.save()) {
            writeSettings();
            event->accept();
        } else {
            event->ignore();
        }
        break;
    case CloseMode::Discard:
        event->accept();
        break;
    case CloseMode::Refuse:
        event->ignore();
        break;
    }
}

// Acts only once per main store: the first time the window returns to the normal state, it is
// resized to 90% of its screen's available area and FirstTimeNormal (default 1) becomes 0. An
// available area of 1920 by 1040 gives 1728 by 936.
void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || windowState() != Qt::WindowNoState)
        return;
    auto store = AppPaths::openMainStore();
    if (store->value(QStringLiteral("FirstTimeNormal"), 1).toInt() == 0)
        return;
    QScreen *screen = this->screen();
    // Falls back to the primary screen when the window has none; with no screen at all, only the
    // flag is written.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        resize(int(std::lround(available.width() * 0.9)), int(std::lround(available.height() * 0.9)));
    }
    store->setValue(QStringLiteral("FirstTimeNormal"), 0);
}

// Every drag is accepted; dropEvent decides what, if anything, to open.
void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    event->accept();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    QString path;
    if (data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile())
        path = data->urls().first().toLocalFile();
    else if (data->hasText())
        path = QUrl(data->text().trimmed()).isLocalFile() ? QUrl(data->text().trimmed()).toLocalFile()
                                                          : data->text().trimmed();
    if (!path.isEmpty())
        openDropped(path);
}

// Dispatches by extension, ignoring case. .xml opens the panel in its folder and initialises it,
// falling back to the home panel when the open fails. .qlmp loads a project, .script runs the
// script, and anything else opens nothing. Returns whether it succeeded.
bool MainWindow::openDropped(const QString &path)
{
    if (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
        if (!m_panelOpen.openInItsFolder(path)) {
            m_panelOpen.newProject();
            return false;
        }
        m_panelOpen.initLoadedConfiguration(true);
        return true;
    }
    if (path.endsWith(QLatin1String(".qlmp"), Qt::CaseInsensitive))
        return m_project.load(path);
    if (path.endsWith(QLatin1String(".script"), Qt::CaseInsensitive))
        return m_scriptRunner.runFile(path);
    return false;
}

// ---------------------------------------------------------------------------
// What the panel asks of the window

void MainWindow::showPanelFile(const QString &path)
{
    // Nothing to update before createStatusBar has made the label.
    if (!m_fileLabel)
        return;
    // The absolute path with native separators, followed by " - " and the panel's XML version when
    // the header has one.
    QString text = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!m_panel->header().xmlVersion.isEmpty())
        text += QStringLiteral(" - ") + m_panel->header().xmlVersion;
    m_fileLabel->setText(text);
}

void MainWindow::switchFullscreenMode()
{
    // Entering remembers whether the window was maximized, so leaving restores that state. The
    // logo bar comes back only when its setting allows it; the main bar always does.
    if (!m_fullScreen) {
        m_wasMaximized = isMaximized();
        if (m_harbikToolBar)
            m_harbikToolBar->hide();
        if (m_mainToolBar)
            m_mainToolBar->hide();
        showFullScreen();
        m_fullScreen = true;
    } else {
        if (m_harbikToolBar && m_settingsStore.settings().toolbarEnabled)
            m_harbikToolBar->show();
        if (m_mainToolBar)
            m_mainToolBar->show();
        if (m_wasMaximized)
            showMaximized();
        else
            showNormal();
        m_fullScreen = false;
    }
}

// ---------------------------------------------------------------------------
// The console and the window's furniture

void MainWindow::createGui()
{
    // Actions come first: the tool bars place them, and the console needs clearConsoleAct.
    createActions();
    createToolBars();
    createStatusBar();

    setWindowTitle(QStringLiteral("Quillmate"));
    setWindowIcon(QIcon(QStringLiteral(":/images/vortal_k.png")));

    m_console = new WindowConsole(this, m_actions.clearConsoleAct);
    connect(m_console, &WindowConsole::linkActivated, this, &MainWindow::on_anchorClicked);
    // A line typed in the console goes to the script runner as a single script line.
    connect(m_console, &WindowConsole::lineEntered, this,
            [this](const QString &line) { m_scriptRunner.executeLine(line, -1); });
    // The panel-open part and the script host print into this same console.
    m_panelOpen.setConsole(m_console);
    m_scriptHost->setConsole(m_console);

    m_panel->editFlags().loading = false;
    m_settingsStore.edit().lastDir = m_settingsStore.scriptsDir();
    setAcceptDrops(true);
}

// Every line goes to the console once it exists. With echo on, the line also goes to standard
// error: cut as the console cuts it and reduced to plain text. Lines blank after that are skipped,
// and each written line is flushed so it appears at once.
void MainWindow::consolePrint(QString html)
{
    if (m_run.echoConsoleToStandardError) {
        // Standard error gets the lines as the console shows them.
        const QString text = ErrorReporter::plainText(cutConsoleLines(html));
        if (!text.trimmed().isEmpty()) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
    if (m_console)
        m_console->print(html);
}

void MainWindow::on_anchorClicked(const QUrl &url)
{
    // There are two kinds of link. A file position opens the configured external editor with the
    // link's arguments, or does nothing when none is set. Otherwise the named element is looked up
    // and raised; an unknown or empty name is ignored.
    const ConsoleLink link = readConsoleLink(url.toString());
    if (link.isFilePosition()) {
        // The editor runs detached, so the window keeps responding meanwhile.
        if (!m_settingsStore.settings().switches.externalEditor.isEmpty())
            QProcess::startDetached(m_settingsStore.settings().switches.externalEditor, link.editorArguments);
        return;
    }
    if (link.elementName.isEmpty())
        return;
    if (ActiveElement *element = m_panel->getActiveElement(link.elementName))
        m_elementFinder->raiseElement(element);
}

void MainWindow::clearConsole()
{
    if (m_console)
        m_console->clear();
}

// ---------------------------------------------------------------------------
// Actions

namespace {

// What one command looks like; every command is an action of the window.
struct ActionLook {
    // Untranslated source text; makeAction passes it, and statusTip, through MainWindow::tr.
    const char *text;
    const char *statusTip;
    // Empty means no shortcut is set.
    QKeySequence keys = {};
    // A resource path; null leaves the action without an icon.
    const char *icon = nullptr;
};

// The window owns the action, and triggered is connected to slot with the window as context, so
// slot may be a MainWindow member pointer or a lambda.
template <typename Slot>
QAction *makeAction(MainWindow *window, const ActionLook &look, Slot slot)
{
    auto *action = new QAction(MainWindow::tr(look.text), window);
    action->setStatusTip(MainWindow::tr(look.statusTip));
    if (look.icon)
        action->setIcon(QIcon(QLatin1String(look.icon)));
    if (!look.keys.isEmpty())
        action->setShortcut(look.keys);
    QObject::connect(action, &QAction::triggered, window, slot);
    return action;
}

} // namespace

// Actions behind a settings.ini switch are created only when the switch is on and stay null
// otherwise, so every later use tests them. The switches are read here, at creation.
void MainWindow::createActions()
{
    // Home goes back to the main selection through newProject.
    m_actions.homeAct = makeAction(this, {"&Home...", "Back to main selection of XMLs.", QKeySequence::New,
                                ":/images/home-page.png"},
                         [this] { m_panelOpen.newProject(); });
    m_actions.loadAct = makeAction(this, {"&Load...", "Load configuration file (values entered before and the "
                                            "matching hardware description).", {}, ":/images/open.png"},
                         [this] { m_project.load(QString()); });
    m_actions.saveAct = makeAction(this, {"&Save...", "Save configuration file (the values entered by the user).",
                                QKeySequence::Save, ":/images/save.png"},
                         [this] { m_project.save(); });
    m_actions.saveAsAct = makeAction(this, {"&Save as...", "Save the configuration file (values entered) as...",
                                  QKeySequence::SaveAs},
                           [this] { m_project.saveAs(); });
    m_actions.exportHeaderFilesAct = makeAction(
        this, {"&Export header files", "Export header files describing a certain hardware configuration."},
        [this] { m_project.exportHeaderFiles(false); });
    // There is nothing to export before a panel is open; updatePanelActions enables it when the
    // project has header files to export.
    m_actions.exportHeaderFilesAct->setEnabled(false);
    m_actions.exitAct = makeAction(this, {"E&xit", "Close the Quillmate.", QKeySequence::Quit}, &MainWindow::close);
    m_actions.settingsAct = makeAction(this, {"&Settings...", "Edit global settings for Quillmate."},
                             &MainWindow::showSettingsDialog);
    m_actions.openAct = makeAction(this, {"&Open XML...", "Open a XML describing a hardware.", QKeySequence::Open},
                         [this] { m_panelOpen.open(); });
    m_actions.reopenAct = makeAction(this, {"&Reopen XML", "Reopen last XML (all elements are set back to their "
                                                 "initial values).", QKeySequence(Qt::CTRL + Qt::Key_R)},
                           [this] { m_panelOpen.reopen(); });
    if (m_settingsStore.settings().switches.enableSign)
        m_actions.signAct = makeAction(this, {"&Sign configuration file...", "Calculate the checksum for a given XML "
                                    "description file and save it to this file."},
                             [this] { m_signing.signFile(); });
    if (m_settingsStore.settings().switches.enableValidate)
        m_actions.validateAct = makeAction(this, {"&Validate XML...", "Check a given XML description file for "
                                                            "correct syntax."},
                                 &MainWindow::validateDefines);
    if (m_settingsStore.settings().switches.enableShowLocks)
        m_actions.showLocksAct = makeAction(this, {"&Show locks", "Show all locks existing in current XML (for "
                                                        "development of XMLs only)."},
                                  &MainWindow::showLocks);
    if (m_settingsStore.settings().switches.enableShowSvdTree)
        m_actions.showSvdTreeAct = makeAction(this, {"&Show SVD tree", "Show the SVD as a tree"},
                                    &MainWindow::showSvdTree);
    // This switch is a number, and any non-zero value enables the action. The action stays
    // disabled until the pin mapping signals that a mapping is available, and follows that signal
    // afterwards.
    if (m_settingsStore.settings().switches.enableShowPortMapping != 0) {
        m_actions.showPortMappingAct = makeAction(this, {"&Show Port mapping", "Show how the ports of the device "
                                               "are mapped.", QKeySequence(Qt::CTRL + Qt::Key_P)},
                                        [this] { m_pinMapping->openPortMappingDialog(); });
        m_actions.showPortMappingAct->setEnabled(false);
        connect(m_pinMapping.get(), &WindowPinMapping::portMappingAvailable, m_actions.showPortMappingAct,
                &QAction::setEnabled);
    }
    m_actions.searchAct = makeAction(this, {"&Search GUI element...", "Search for a GUI element in the current "
                                  "loaded XML. Opens the element.", QKeySequence::Find},
                           [this] { m_elementFinder->search(); });
    m_actions.showDifferencesAct = makeAction(this, {"&Show differences...", "Show differences of values compared "
                                                                   "to an qlmp file."},
                                    [this] { m_project.showDifferences(); });
    if (m_settingsStore.settings().keil)
        m_actions.integrateKeilAct = makeAction(this, {"&Integrate into Keil µVision...",
                                             "Integrate Quillmate into Keil µVision."},
                                      [this] { m_integration->integrateKeil(); });
    m_actions.expandAct = makeAction(this, {"&Expand branch", "Expand branch and sub-branches currently marked.",
                                  QKeySequence(Qt::CTRL + Qt::Key_Plus), ":/images/zoomin.png"},
                           &MainWindow::expandBranch);
    m_actions.collapseAct = makeAction(this, {"&Collapse branch", "Collapse branch and sub-branches currently marked.",
                                    QKeySequence(Qt::CTRL + Qt::Key_Minus), ":/images/zoomout.png"},
                             &MainWindow::collapseBranch);
    m_actions.getTykVersionAct = makeAction(this, {"Get Tyk &version", "Get the firmware version of the currently "
                                                             "plugged in Tyk."},
                                  [this] { m_tykAdapter->queryFirmwareVersion(false); });
    m_actions.updateTykAct = makeAction(this, {"&Update Tyk...", "Update the firmware of the currently plugged in "
                                     "Tyk. A valid firmware file is neccessary to do this."},
                              [this] { m_tykAdapter->updateFirmware(); });
    m_actions.runScriptAct = makeAction(this, {"&Run script file...", "Run a script file to automate operation."},
                              [this] { m_scriptRunner.runChosenFile(); });
    if (m_settingsStore.settings().switches.enableScriptRecording) {
        m_actions.recordScriptAct = makeAction(this, {"&Record script...", "Record user actions to Script file.",
                                            QKeySequence(Qt::CTRL + Qt::Key_M)},
                                     [this] { m_scriptRunner.startStopRecording(); });
        // Inside the script input Ctrl+A stays select-all: the editor claims
        // the key before window shortcuts see it.
        m_actions.addScriptCommandAct = makeAction(this, {"&Add script command...", "Add a command to Script file.",
                                                QKeySequence(Qt::CTRL + Qt::Key_A)},
                                         [this] { m_scriptRunner.addRecordCommand(); });
        m_actions.addScriptCommandAct->setEnabled(false);
    }
    if (m_settingsStore.settings().switches.enableFullscreen) {
        m_actions.fullscreenAct = makeAction(this, {"Fullscreen", "Switch to/from fullscreen mode.",
                                          QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_F)},
                                   &MainWindow::switchFullscreenMode);
        m_actions.fullscreenAct->setCheckable(true);
        // The tool bars are hidden in full screen; the window keeps the key working.
        addAction(m_actions.fullscreenAct);
    }
    if (m_settingsStore.settings().switches.enableGenerateXmlFromSvd)
        m_actions.generateXmlAct = makeAction(this, {"Generate XML from SVD", "Generate an XML file from SVD as base "
                                                                    "for a GUI."},
                                    [this] { m_svdGenerate.generateXMLFromSVD(); });
    if (m_settingsStore.settings().switches.enableEditGui)
        m_actions.editGuiAct = makeAction(this, {"Edit the GUI", "Edit the GUI.", QKeySequence(Qt::CTRL + Qt::Key_E)},
                                &MainWindow::editGUI);
    // Created last, yet before createGui builds the console that takes it.
    m_actions.clearConsoleAct = makeAction(this, {"Clear console", "Clear the console."}, &MainWindow::clearConsole);

    // Object names, by which tests and tools find the actions; an action
    // whose settings.ini switch is off does not exist.
    const std::pair<QAction *, const char *> names[] = {
        {m_actions.homeAct, "homeAction"},
        {m_actions.loadAct, "loadAction"},
        {m_actions.saveAct, "saveAction"},
        {m_actions.saveAsAct, "saveAsAction"},
        {m_actions.exportHeaderFilesAct, "exportHeaderFilesAction"},
        {m_actions.exitAct, "exitAction"},
        {m_actions.settingsAct, "settingsAction"},
        {m_actions.openAct, "openAction"},
        {m_actions.reopenAct, "reopenAction"},
        {m_actions.signAct, "signAction"},
        {m_actions.validateAct, "validateAction"},
        {m_actions.showLocksAct, "showLocksAction"},
        {m_actions.showSvdTreeAct, "showSvdTreeAction"},
        {m_actions.showPortMappingAct, "showPortMappingAction"},
        {m_actions.searchAct, "searchAction"},
        {m_actions.showDifferencesAct, "showDifferencesAction"},
        {m_actions.integrateKeilAct, "integrateKeilAction"},
        {m_actions.expandAct, "expandAction"},
        {m_actions.collapseAct, "collapseAction"},
        {m_actions.getTykVersionAct, "getTykVersionAction"},
        {m_actions.updateTykAct, "updateTykAction"},
        {m_actions.runScriptAct, "runScriptAction"},
        {m_actions.recordScriptAct, "recordScriptAction"},
        {m_actions.addScriptCommandAct, "addScriptCommandAction"},
        {m_actions.fullscreenAct, "fullscreenAction"},
        {m_actions.generateXmlAct, "generateXmlAction"},
        {m_actions.editGuiAct, "editGuiAction"},
        {m_actions.clearConsoleAct, "clearConsoleAction"},
    };
    for (const auto &[action, name] : names) {
        if (action)
            action->setObjectName(QLatin1String(name));
    }
}

// What opening a panel enables.
void MainWindow::updatePanelActions()
{
    // Export follows whether the project has header files, and home becomes available. Load, save,
    // save as and differences follow the panel header's loadSaveAllowed.
    if (m_actions.exportHeaderFilesAct)
        m_actions.exportHeaderFilesAct->setEnabled(m_project.headerFilesToExport());
    if (m_actions.homeAct)
        m_actions.homeAct->setEnabled(true);
    if (m_forumButton)
        m_forumButton->setVisible(!m_panel->header().forumUrl.isEmpty());
    for (QAction *action : {m_actions.loadAct, m_actions.saveAsAct, m_actions.saveAct, m_actions.showDifferencesAct}) {
        if (action)
            action->setEnabled(m_panel->header().loadSaveAllowed);
    }
}

// The home panel of a new project has nothing to save or export.
void MainWindow::updateHomeActions()
{
    // The forum button follows the header's forum URL here too.
    if (m_forumButton)
        m_forumButton->setVisible(!m_panel->header().forumUrl.isEmpty());
    // Load is not in this list: it keeps whatever the last panel set, while export, home, save,
    // save as and differences are disabled.
    for (QAction *action : {m_actions.exportHeaderFilesAct, m_actions.homeAct, m_actions.saveAsAct, m_actions.saveAct, m_actions.showDifferencesAct}) {
        if (action)
            action->setEnabled(false);
    }
}

// ---------------------------------------------------------------------------
// Tool bars

namespace {

// Made without a parent; the tool bar's addWidget takes it over. size fixes the button's size, and
// iconSize the picture inside it.
QPushButton *makeLauncherButton(const QString &toolTip, const char *icon, QSize size, QSize iconSize)
{
    auto *button = new QPushButton;
    button->setToolTip(toolTip);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setFixedSize(size);
    button->setIconSize(iconSize);
    return button;
}

// Fixed in the top area, neither movable nor floatable, and with a fixed height.
QToolBar *makeToolBar(QMainWindow *window, const QString &objectName, int height)
{
    auto *bar = new QToolBar(window);
    bar->setObjectName(objectName);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setOrientation(Qt::Horizontal);
    bar->setFixedHeight(height);
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

// A drop-down button of the main tool bar; entries are actions, null for a separator.
void addMenuButton(QToolBar *bar, const QString &toolTip, const QString &text, const QString &menuName,
                   const QList<QAction *> &entries)
{
    // The menu is parented to the bar, and each null entry becomes a separator.
    auto *menu = new QMenu(bar);
    menu->setObjectName(menuName);
    for (QAction *action : entries) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    auto *button = new QToolButton(bar);
    button->setFixedHeight(30);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(toolTip);
    button->setText(text);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    // The width is fixed from the size hint once the text and menu are set, so the button does not
    // stretch.
    button->setFixedWidth(button->sizeHint().width());
    bar->addWidget(button);
}

} // namespace

void MainWindow::createToolBars()
{
    // The 60-pixel logo bar. When its setting is off it is still created, only hidden, so a later
    // change of the setting just shows it.
    m_harbikToolBar = makeToolBar(this, QStringLiteral("harbikToolBar"), 60);
    if (!m_settingsStore.settings().toolbarEnabled)
        m_harbikToolBar->hide();

    auto *logo = new QLabel;
    logo->setFixedSize(125, 40);
    logo->setStyleSheet(QStringLiteral("margin-left: 1em;"));
    logo->setPixmap(QPixmap(QStringLiteral(":/images/harbik.png")));
    logo->setScaledContents(true);
    m_harbikToolBar->addWidget(logo);

    // The wordmark's grey, moved far enough to read on the bar (the window's
    // base colour, light or dark): a little past the least that reads, so
    // that it still does as drawn, on the shade the bar's style gives it.
    auto *title = new QLabel(QStringLiteral("Quillmate"));
    title->setObjectName(QStringLiteral("wordmark"));
    // Computed against the palette's Base, which the constructor also made the window background,
    // asking for half a unit more contrast than readableTextContrast.
    const QColor wordmark = readableTextColor(palette().color(QPalette::Base), QColor(0x92, 0x82, 0x85),
                                              readableTextContrast + 0.5);
    title->setStyleSheet(QStringLiteral(
        "font-family: 'Source Sans Pro'; color: %1; vertical-align: middle; "
        "font-weight: 500; font-size: 30px; margin-left: 0.5em;").arg(wordmark.name()));
    m_harbikToolBar->addWidget(title);

    auto *spacer = new QWidget;
    // The expanding spacer pushes the notes, help and forum buttons to the right end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_harbikToolBar->addWidget(spacer);

    m_appNotesButton = makeLauncherButton(tr("App Notes"), ":/images/document.png", {45, 35}, {25, 25});
    m_appNotesButton->setObjectName(QStringLiteral("appNotesMenuButton"));
    // QToolBar::addWidget returns the action that stands for the button; hiding it hides the
    // button, and createAppNotesMenu relies on this.
    m_actions.appNotesAction = m_harbikToolBar->addWidget(m_appNotesButton);
    m_actions.appNotesAction->setObjectName(QStringLiteral("appNotesBarAction"));
    // No panel, no notes: the button shows once a panel brings documents.
    m_actions.appNotesAction->setVisible(false);

    auto *helpButton = makeLauncherButton(tr("Help"), ":/images/help.png", {45, 35}, {27, 27});
    helpButton->setObjectName(QStringLiteral("helpButton"));
    // The help and forum buttons act on pressed, not on clicked.
    connect(helpButton, &QPushButton::pressed, m_integration.get(), &WindowIntegration::showHelp);
    m_harbikToolBar->addWidget(helpButton);

    m_forumButton = makeLauncherButton(tr("Forum"), ":/images/Forum.png", {30, 35}, {27, 27});
    connect(m_forumButton, &QPushButton::pressed, this, &MainWindow::showForum);
    m_harbikToolBar->addWidget(m_forumButton);

    m_mainToolBar = makeToolBar(this, QStringLiteral("toolBar"), 30);
    auto *indent = new QWidget;
    indent->setFixedWidth(13);
    m_mainToolBar->addWidget(indent);

    // The File menu in display order, with nulls marking separators; export header files comes
    // after exit.
    addMenuButton(m_mainToolBar, tr("File"), tr("&File"), QStringLiteral("fileMenu"),
                  {m_actions.homeAct, nullptr, m_actions.loadAct, nullptr, m_actions.saveAct, m_actions.saveAsAct, nullptr, m_actions.exitAct,
                   m_actions.exportHeaderFilesAct});

    // The fixed entries of the Extras menu, with nulls marking separators; switched entries follow
    // in a fixed order.
    QList<QAction *> extras = {m_actions.settingsAct, nullptr, m_actions.openAct, m_actions.reopenAct, nullptr, m_actions.searchAct,
                               m_actions.showDifferencesAct, m_actions.expandAct, m_actions.collapseAct, nullptr, m_actions.getTykVersionAct,
                               m_actions.updateTykAct, nullptr, m_actions.runScriptAct};
    // The switched entries: each only when its switch created it.
    for (QAction *action : {m_actions.recordScriptAct, m_actions.addScriptCommandAct, m_actions.signAct, m_actions.validateAct, m_actions.showLocksAct,
                            m_actions.showSvdTreeAct, m_actions.showPortMappingAct, m_actions.fullscreenAct}) {
        if (action)
            extras << action;
    }
    // The SVD generation entry gets its own separator. The GUI editor shares that separator when
    // both exist, and otherwise gets one itself, so one separator always precedes this last group.
    if (m_actions.generateXmlAct)
        extras << nullptr << m_actions.generateXmlAct;
    if (m_actions.editGuiAct) {
        if (!m_actions.generateXmlAct)
            extras << nullptr;
        extras << m_actions.editGuiAct;
    }
    addMenuButton(m_mainToolBar, tr("Extras"), tr("&Extras"), QStringLiteral("extrasMenu"), extras);
}

// ---------------------------------------------------------------------------
// Status bar

void MainWindow::createStatusBar()
{
    statusBar()->setAutoFillBackground(true);

    // The launcher installs the program inside a bundle whose manifest lies one level up.
    const QString manifest = QDir(AppPaths::programDir()).filePath(QStringLiteral("../META-INF/MANIFEST.MF"));
    QString text;
    if (!QFile::exists(manifest)) {
        text = tr("Quillmate - Unsupported Version (Use the Orvanta Harbik to get support)");
    } else {
        QString version = QStringLiteral("Unknown");
        QFile file(manifest);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // Each line is split at its first ": ", and a line without one gives an empty value.
            // Bundle-Version sets the shown version. Bundle-SymbolicName gives the integration's
            // feature name: the part before the first ";" plus ".feature", so "a.b;x" becomes
            // "a.b.feature".
            const QStringList lines = QTextStream(&file).readAll().split(QLatin1Char('\n'));
            const QLatin1String separator(": ");
            for (const QString &line : lines) {
                const int value = line.indexOf(separator);
                const QString rest = value < 0 ? QString() : line.mid(value + separator.size());
                if (line.contains(QLatin1String("Bundle-Version:")))
                    version = rest;
                else if (line.contains(QLatin1String("Bundle-SymbolicName:")))
                    m_integration->setHarbikFeature(rest.section(QLatin1Char(';'), 0, 0) + QStringLiteral(".feature"));
            }
        }
        // The version stays "Unknown" when the manifest cannot be read or has no version line.
        text = tr("Quillmate - Version %1").arg(version);
    }
    m_versionLabel = new QLabel(text);
    m_versionLabel->setStyleSheet(QStringLiteral("margin-left: 0.5em;"));
    statusBar()->addWidget(m_versionLabel);

    // Shows "Ready" until showPanelFile replaces it with the panel's path.
    m_fileLabel = new QLabel(tr("Ready"));
    m_fileLabel->setStyleSheet(QStringLiteral("margin-left: 0.1em;"));
    statusBar()->addPermanentWidget(m_fileLabel);
}

// ---------------------------------------------------------------------------
// Forum

void MainWindow::showForum()
{
    // TolerantMode lets a header URL with stray characters still open.
    QDesktopServices::openUrl(QUrl(m_panel->header().forumUrl, QUrl::TolerantMode));
}

// ---------------------------------------------------------------------------
// The SVD tree and the lock graph, each in a modal dialog.

void MainWindow::showSvdTree()
{
    // Shown without parent and modally; a run without dialogs never shows it.
    if (!Prompt::instance().isInteractive())
        return;
    // The dialog lives on the stack, and exec blocks until it closes; activating an element in it
    // raises that element in the panel.
    ShowSvdDialog dialog(m_panel);
    connect(&dialog, &ShowSvdDialog::elementActivated, this,
            [this](ActiveElement *element) { m_elementFinder->raiseElement(element); });
    dialog.exec();
}

void MainWindow::showLocks()
{
    // A modal dialog would stop a run without dialogs.
    if (Prompt::instance().isInteractive())
        m_lockDialog->exec();
}

// ---------------------------------------------------------------------------
// Application notes

void MainWindow::createAppNotesMenu()
{
    if (!m_appNotesButton)
        return;
    // The menu of the previous panel stays a child of the window.
    m_appNotesButton->setMenu(nullptr);
    // The notes are the PDF files, by name, in the panel's folder joined with documentsPath; a
    // missing folder counts as none and hides the button.
    const QDir folder(QDir(m_panel->header().xmlDir).filePath(m_panel->header().documentsPath));
    const QStringList notes = folder.exists() ? folder.entryList({QStringLiteral("*.pdf")}) : QStringList();
    if (notes.isEmpty()) {
        m_actions.appNotesAction->setVisible(false);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("appNotesMenu"));
    for (const QString &note : notes)
        connect(menu->addAction(note), &QAction::triggered, this, &MainWindow::showAppNotes);
    // Made 15% wider than its size hint, truncated to whole pixels.
    menu->setFixedWidth(int(menu->sizeHint().width() * 1.15));
    m_appNotesButton->setMenu(menu);
    m_actions.appNotesAction->setVisible(true);
}

void MainWindow::showAppNotes()
{
    // Needs the action that fired: its text is the note's file name, which is joined back onto the
    // notes folder.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    // A local-file URL: a "#" or "%" in a document's name stays part of the name.
    const QString folder = QDir(m_panel->header().xmlDir).filePath(m_panel->header().documentsPath);
    // Opened as a local-file URL, which hands the PDF to the desktop's handler for it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder + QLatin1Char('/') + action->text()));
}

// ---------------------------------------------------------------------------
// Expanding and collapsing the branches of the panel's trees

static void setExpandedRecursively(QTreeWidgetItem *item, bool expand)
{
    // Sets the item first and then each child in turn, down the whole branch.
    item->setExpanded(expand);
    for (int i = 0; i < item->childCount(); ++i)
        setExpandedRecursively(item->child(i), expand);
}

void MainWindow::expandOrCollapseBranch(bool expand)
{
    // A focused tree with a current item takes precedence: only that item's branch changes.
    if (auto *tree = qobject_cast<QTreeWidget *>(QApplication::focusWidget())) {
        if (QTreeWidgetItem *item = tree->currentItem()) {
            setExpandedRecursively(item, expand);
            return;
        }
    }
    // Otherwise every top-level branch of the row tree on the page the root container shows
    // changes. With no scroll area, no root container, no shown page or a kind without a row view,
    // nothing happens.
    auto *area = qobject_cast<QScrollArea *>(centralWidget());
    // The rows of the tree container on the root's page shown now.
    auto *root = area ? qobject_cast<Container *>(area->widget()) : nullptr;
    QWidget *page = root ? root->shownPage() : nullptr;
    const ElementKind *kind = elementKindOf(page);
    QTreeWidget *tree = kind && kind->rowView ? kind->rowView(page) : nullptr;
    if (!tree)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        setExpandedRecursively(tree->topLevelItem(i), expand);
}

void MainWindow::expandBranch()
{
    expandOrCollapseBranch(true);
}

void MainWindow::collapseBranch()
{
    expandOrCollapseBranch(false);
}

// ---------------------------------------------------------------------------
// The panel editor and Python

void MainWindow::editGUI()
{
    // Without a scroll area as the central widget, there is no panel to edit.
    auto *area = qobject_cast<QScrollArea *>(centralWidget());
    if (!area)
        return;
    // Builds a new editor dialog on each call, over the panel's root widget; the window keeps only
    // the latest one in m_xmlDialog.
    m_xmlDialog = new ShowXMLDialog(area->widget(), nullptr, m_panel);
    ShowXMLDialog::Services services;
    // Every service captures a guarded pointer to the window, so a service called after the window
    // is gone does nothing.
    QPointer<MainWindow> self(this);
    services.highlight = [self](QWidget *widget) {
        if (!self)
            return;
        if (ActiveElement *element = activeElementOf(widget))
            self->m_elementFinder->raiseElement(element);
        else
            self->m_elementFinder->raiseWidget(widget);
    };
    services.cancelHighlight = [self]() {
        if (self)
            self->m_elementFinder->cancelHighlight();
    };
    services.showStatus = [self](const QString &text) {
        if (self)
            self->statusBar()->showMessage(text);
    };
    // The polling threads pause only when they run: a panel without target
    // variables keeps its timers going.
    auto paused = std::make_shared<bool>(false);
    services.stopPolling = [self, paused]() {
        *paused = self && self->m_polling->hasThreads();
        if (*paused)
            self->m_panelOpen.stopPollingThreads();
    };
    services.startPolling = [self, paused]() {
        if (self && *paused)
            self->m_panelOpen.startPollingThreads();
        *paused = false;
    };
    // The working directory is read and written through the settings store; the getter gives an
    // empty string once the window is gone.
    services.workingDir = [self]() { return self ? self->m_settingsStore.workingDir() : QString(); };
    services.setWorkingDir = [self](const QString &dir) {
        if (self)
            self->m_settingsStore.setWorkingDir(dir);
    };
    m_xmlDialog->setServices(services);
    // Shown modeless with show(), and kept above other windows.
    m_xmlDialog->setWindowFlags(m_xmlDialog->windowFlags() | Qt::WindowStaysOnTopHint);
    m_xmlDialog->show();
}

void MainWindow::setUpPython()
{
    // Python code from scripts runs through this host: the engine hands it the code and gets back
    // the result, along with any error text.
    m_python = std::make_unique<PythonHost>();
    // What Python sets beside values may name defines the editor renames.
    m_python->serve(*m_panel, this, [this](QObject *) {
        // An open editor is told that references changed from outside.
        if (m_xmlDialog)
            m_xmlDialog->referencesChangedOutside();
    });
    m_scripts->setPythonRunner(
        [this](const QString &code, QString *error) { return m_python->runScriptText(code, error); });
}

// ---------------------------------------------------------------------------
// Settings and validation

void MainWindow::readSettings()
{
    auto store = AppPaths::openMainStore();
    const QByteArray geometry = store->value(QStringLiteral("geometry")).toByteArray();
    // With no stored geometry, or one that cannot be restored, the window takes the primary
    // screen's available area and is marked maximized.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // Without a window manager nothing maximises a window: give it the
        // screen's size too, so it starts filling the screen either way.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        // Added to the current state rather than replacing it.
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    store.reset();
    m_settingsStore.readStored();
}

void MainWindow::writeSettings()
{
    auto store = AppPaths::openMainStore();
    // Full-screen geometry is not stored, so the next start restores the last windowed geometry.
    if (!m_fullScreen)
        store->setValue(QStringLiteral("geometry"), saveGeometry());
    store->setValue(QStringLiteral("workingDir"), m_settingsStore.workingDir());
}

void MainWindow::applySettings(quint16 loggingMode, bool timeStamps, QString logFile,
                               unsigned updatePeriod, bool toolbarOn)
{
    // apply reports whether the tool bar setting changed, and followSettings reacts to that.
    followSettings(m_settingsStore.apply(loggingMode, timeStamps, logFile, updatePeriod, toolbarOn));
}

void MainWindow::followSettings(bool toolbarChanged)
{
    if (m_console)
        m_console->scrollToEnd();
    // The logo bar is shown only when it is enabled and the window is not full screen.
    if (toolbarChanged && m_harbikToolBar)
        m_harbikToolBar->setVisible(m_settingsStore.settings().toolbarEnabled && !m_fullScreen);
}

void MainWindow::showSettingsDialog()
{
    auto store = AppPaths::openMainStore();
    // Read from the main store with defaults of 2 and on, and the store is released before the
    // dialog opens.
    const unsigned updatePeriod = store->value(QStringLiteral("UpdatePeriod"), 2).toUInt();
    const bool toolbarOn = store->value(QStringLiteral("ToolbarEnabled"), 1).toInt() != 0;
    store.reset();

    SettingsDialog dialog(this, m_settingsStore, *m_tykAdapter);
    // Each apply in the dialog scrolls the console to its end and updates the logo bar.
    connect(&dialog, &SettingsDialog::applied, this, &MainWindow::followSettings);
    // Both folders are shown to the dialog as absolute paths.
    dialog.setWorkingDirText(QDir(m_settingsStore.settings().workingDir).absolutePath());
    dialog.setScriptsDir(QDir(m_settingsStore.settings().scriptsDir).absolutePath());
    const WindowSettings &settings = m_settingsStore.settings();
    dialog.setValues(settings.tykLoggingMode, settings.tykLoggingTimeStamps, settings.tykLoggingFilename, updatePeriod);
    dialog.setToolbarChecked(toolbarOn);
    dialog.exec();
}

void MainWindow::validateDefines()
{
    // Files are chosen through the prompt service, and the chosen list goes to panel validation
    // unchanged.
    const QStringList files = Prompt::instance().openFileNames(
        this, tr("Validate XML File"), m_settingsStore.workingDir(), tr("XML Files (*.xml)"), tr("Validate"));
    m_panelOpen.panelValidation().validateFiles(files);
}
