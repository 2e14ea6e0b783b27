// Opening a panel, the post-load set-up, new projects, reloading, the
// panel-state reset and the polling threads.
#include "windowpanelopen.h"

#include "apppaths.h"
#include "consolelinks.h"
#include "container.h"
#include "dataclass.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "foldersearch.h"
#include "inputfile.h"
#include "panelopenrecord.h"
#include "panelvalidation.h"
#include "panelxmlreader.h"
#include "prompt.h"
#include "quillpanel.h"
#include "scriptengine.h"
#include "svdstreamreader.h"
#include "terminalport.h"
#include "tyklink.h"
#include "tykvalueexchange.h"
#include "windowconsole.h"
#include "windowelementfinder.h"
#include "windowintegration.h"
#include "windowpanelshell.h"
#include "windowpinmapping.h"
#include "windowpolling.h"
#include "windowproject.h"
#include "windowscripts.h"
#include "windowsettingsstore.h"
#include "windowstartup.h"
#include "windowtext.h"
#include "windowtykadapter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScopeGuard>
#include <QSerialPortInfo>
#include <QStatusBar>

#include <utility>

// ---------------------------------------------------------------------------
// Opening a panel

// How long a read (and an open) goes on before the status bar says how far it is.
static int readProgressAfterMs = PanelReadOptions().progressAfterMs;

WindowPanelOpen::WindowPanelOpen(const Parts &parts, Menus menus) : m_parts(parts), m_menus(std::move(menus)) {}

void WindowPanelOpen::open()
{
    if (!m_parts.project->maybeSave())
        return;
    m_parts.window->setProperty("loaded", false);
    const QString file = Prompt::instance().openFileName(m_parts.window, windowTr("Open XML File"), m_parts.settings->settings().lastDir,
                                                         windowTr("XML Files (*.xml)"));
    if (!file.isNull())
        m_parts.settings->edit().lastDir = QFileInfo(file).path();
    if (file.isEmpty())
        return;
    if (openInItsFolder(file)) {
        initLoadedConfiguration(true);
        if (DataClass *dummy = m_parts.panel->registries().variablesByName.value(QStringLiteral("dummy_define"), nullptr))
            dummy->setValue(0);
    } else {
        newProject();
    }
}

// The panel is built inside the window, where Qt shows each new widget only
// once the event loop runs again. In a shown window the open ends with the
// current pages fitted and every widget of the panel shown and laid out, so
// the first tab is drawn filled whatever the panel's size. A window not shown
// yet shows the panel with itself: polishing and laying out the panel now
// would be work for widgets nobody sees (and a run that only writes files
// never needs it).
static void showPanelLaidOut(QWidget *panelWidget, const QList<QPointer<QWidget>> &fittingContainers,
                             bool windowShown)
{
    if (!panelWidget)
        return;
    for (QWidget *widget : fittingContainers) {
        if (auto *container = qobject_cast<Container *>(widget))
            container->fitToCurrentPage();
    }
    if (windowShown && panelWidget->isHidden() && !panelWidget->testAttribute(Qt::WA_WState_ExplicitShowHide))
        panelWidget->show();
}

bool WindowPanelOpen::open(const QString &fileName)
{
    // The status bar follows the whole open; a failed one says nothing more.
    m_openProgress.start(QFileInfo(fileName).fileName(), readProgressAfterMs);
    bool opened = false;
    const auto endProgress = qScopeGuard([this, &opened] {
        if (!opened)
            finishOpenProgress(false);
    });
    stopPollingThreads();
    m_parts.elementFinder->forgetPanelMark();
    m_parts.tykValues->resetTimeouts();
    m_parts.panel->editHeader().definePrefixes.clear();
    // Panels replaced while an element walk ran are still waiting for the
    // event loop; with no walk running now they go before the next read.
    if (!m_parts.panel->elementCodeRunning())
        m_parts.panelShell->deleteRetiredPanelWidgets();

    const int waitsBeforeRead = Prompt::userWaitCount();
    if (!readPanelFile(fileName)) {
        // A missing file whose choice was cancelled is not asked for again.
        bool said = false;
        const QString reason = m_parts.openRecord->takeReadFailure(&said);
        if (reason.isEmpty())
            return false;
        // A reason the read reported already (each mistake once, and where
        // the read ended) is not said again by the choice; at a display only
        // one a box said, since the console's lines are no box.
        if (Prompt::instance().isInteractive())
            said = said && Prompt::userWaitCount() > waitsBeforeRead;
        const QString other = chooseInstead(fileName, windowTr("Could not read %1!").arg(QFileInfo(fileName).fileName()),
                                            said ? QString() : reason, QStringLiteral("*.xml (*.xml)"));
        // Without a user there is no window to bring forward (and offscreen
        // platforms complain about it).
        if (Prompt::instance().isInteractive()) {
            m_parts.window->raise();
            m_parts.window->activateWindow();
        }
        // A cancelled choice ends here: nothing to read, no second "Could not find".
        if (other.isEmpty() || !readPanelFile(other))
            return false;
    }

    m_parts.panel->loader().addBuiltInVariables();
    // The hidden "$DIR$" of the panel before goes with that panel (its
    // registration went with the read); each panel gets a fresh one.
    qDeleteAll(m_parts.window->findChildren<QWidget *>(QStringLiteral("$DIR$"), Qt::FindDirectChildrenOnly));
    m_parts.panel->defines().makeDirElement(m_parts.window);

    if (!m_parts.panel->header().svdFile.isEmpty()) {
        showOpenProgress(OpenProgress::Step::Binding);
        if (!loadSvdFile())
            return false;
    }

    m_menus.panelShown();
    m_parts.pinMapping->buildPinMappingView();
    showOpenProgress(OpenProgress::Step::LayingOut);
    showPanelLaidOut(m_parts.window->centralWidget(), m_fittingContainers, m_parts.window->isVisible());
    m_parts.settings->setWorkingDir(QFileInfo(fileName).absolutePath());
    m_parts.window->setWindowTitle(QStringLiteral("Quillmate ") + QDir::toNativeSeparators(fileName) + QStringLiteral("[*]"));
    m_parts.window->setWindowModified(false);
    m_homePanelShown = false;
    opened = true;
    return true;
}

bool WindowPanelOpen::openInItsFolder(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString before = QDir::currentPath();
    // A folder that is not there is no place to read in: the open then asks
    // for the file where it would have.
    if (!info.absoluteDir().exists() || !QDir::setCurrent(info.absolutePath()))
        return open(fileName);
    if (open(info.absoluteFilePath()))
        return true;
    QDir::setCurrent(before);
    return false;
}

QString WindowPanelOpen::chooseInstead(const QString &file, const QString &caption, const QString &reason,
                                  const QString &filter)
{
    // Without a user the prompt says the reason itself, once.
    if (Prompt::instance().isInteractive() && !reason.isEmpty()) {
        ::logMessage(QStringLiteral("<font color=\"orange\"><b>Warning: </b></font>%1 %2<br>")
                         .arg(caption.toHtmlEscaped(), reason.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    }
    const QString chosen = Prompt::instance().openFileInstead(m_parts.window, caption, reason, m_parts.settings->settings().lastDir, filter);
    if (chosen.isEmpty())
        ::logMessage(windowTr("%1 was not opened: no other file was chosen.<br>")
                         .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toHtmlEscaped()));
    return chosen;
}

void WindowPanelOpen::showOpenProgress(OpenProgress::Step step, int done, int total)
{
    if (step == OpenProgress::Step::Reading)
        m_openProgress.noteElements(done, total);
    if (!m_openProgress.due(step))
        return;
    m_parts.window->statusBar()->showMessage(OpenProgress::text(step, m_openProgress.name(), done, total));
    m_parts.window->statusBar()->repaint();
}

void WindowPanelOpen::finishOpenProgress(bool opened)
{
    if (!m_openProgress.running())
        return;
    if (m_openProgress.spoken()) {
        if (opened)
            m_parts.window->statusBar()->showMessage(OpenProgress::finishedText(m_openProgress.name(), m_openProgress.elements(),
                                                                m_openProgress.elapsedMs()));
        else
            m_parts.window->statusBar()->clearMessage();
    }
    m_openProgress.finish();
}

bool WindowPanelOpen::readPanelFile(const QString &file)
{
    QString path = file;
    bool chosenAfterMissing = false;
    m_parts.openRecord->setReadFailure(QString());
    // The folders the caller looked in for this file, if it searched several.
    const QStringList searched = m_parts.openRecord->takeFoldersSearched();
    if (!QFileInfo::exists(path)) {
        const QString name = QFileInfo(file).fileName();
        QString reason = windowTr("The panel file %1 does not exist.")
                             .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
        if (!searched.isEmpty())
            reason += QLatin1Char('\n') + foldersSearchedText(name, searched);
        path = chooseInstead(file, windowTr("Could not find %1!").arg(name), reason, QStringLiteral("*.xml (*.xml)"));
        if (path.isEmpty())
            return false;
        chosenAfterMissing = true;
    }

    m_parts.panel->editFlags().loading = true;
    clearPanelState();
    m_parts.panel->setXMLFile(path);
    m_parts.panel->editHeader().xmlDir = QFileInfo(path).path();

    QFile device(path);
    QString openError;
    // Read as it is: the reader makes the line ends LF itself, after it
    // decoded a UTF-16 file.
    if (!openInputFile(device, QIODevice::ReadOnly, &openError)) {
        reportCannotOpenFile(path, openError);
        m_parts.openRecord->setReadFailure(windowTr("%1 cannot be opened: %2").arg(QDir::toNativeSeparators(path), openError),
                                     true);
        return false;
    }
    m_parts.panel->setDefaultDisclaimer(QStringLiteral("disclaimer.txt"));
    m_parts.panel->editHeader().usesTyk = false;
    m_parts.panel->editHeader().loadSaveAllowed = true;
    if (chosenAfterMissing)
        m_parts.panel->editHeader().documentsPath = QStringLiteral("Documentation");

    bool ok = false;
    QString errorLink;
    QString failure; // why the read failed, said before another file is chosen
    bool failureSaid = true; // the read reported it already
    {
        m_parts.panel->editFlags().readOrResetInProgress = true;
        // A long read says how far it is: a text in the status bar, painted
        // at once (no events run while the panel is built), and a busy
        // cursor where there is a user.
        PanelReadOptions options = panelReadOptions();
        bool busyCursor = false;
        bool progressShown = false;
        // A read outside an open (the home panel) is timed on its own.
        const bool readAlone = !m_openProgress.running();
        if (readAlone)
            m_openProgress.start(QFileInfo(path).fileName(), 0);
        options.progress = [this, &busyCursor, &progressShown](int elementsRead, int elementsTotal) {
            if (!busyCursor && Prompt::displayAvailable()) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                busyCursor = true;
            }
            progressShown = true;
            showOpenProgress(OpenProgress::Step::Reading, elementsRead, elementsTotal);
        };
        PanelXmlReader reader(m_parts.panel, options);
        ok = reader.readXml(&device);
        if (busyCursor)
            QApplication::restoreOverrideCursor();
        if (readAlone) {
            if (progressShown)
                m_parts.window->statusBar()->clearMessage();
            m_openProgress.finish();
        }
        m_parts.panel->editFlags().readOrResetInProgress = false;
        // The panel's files are named now, and nothing of it has run (no
        // port, action or script): the command line's logs are made, or
        // refused, before it goes on.
        m_parts.startUp->settleCommandLineLogs();
        if (ok) {
            m_parts.panel->editHeader().usesTyk = reader.usesTyk;
            m_parts.panel->editHeader().loadSaveAllowed = reader.loadSaveAllowed;
            if (!reader.terminalPort.isEmpty())
                openTerminalPort(reader.terminalPort, reader.terminalSettings);
            m_parts.panel->editHeader().headerVersions = reader.headerVersions;
            m_fittingContainers = reader.fittingTabs;
            // On screen the user sees what was built; a run that writes
            // files from the panel must not use one it cannot trust. A batch
            // run uses one with mistakes, counts them and writes nothing
            // from it.
            m_parts.panel->noteMistakes(reader.mistakeCount(), reader.firstMistake());
            const QString unusable = unusableOpenReason(reader, batchRunOpens());
            const QFileInfo read(path);
            if (!unusable.isEmpty() && opensMustBeUsableForWrites()) {
                ok = false;
                errorLink = unusable.toHtmlEscaped();
                m_parts.openRecord->refuse(read, unusable);
                failure = unusable;
            } else {
                m_parts.openRecord->accept(read);
            }
        } else {
            errorLink = reader.xmlErrorLink();
            failure = windowTr("%1 could not be read as a panel: %2").arg(QDir::toNativeSeparators(path), reader.failureReason());
            failureSaid = reader.failureReported();
        }
    }
    if (ok) {
        m_parts.panel->setXMLFile(path);
        m_parts.integration->reportPanelToLauncher();
        return true;
    }
    logCannotReadFile(path, errorLink);
    // The reader is gone now. Nothing it built stays, even when no home
    // panel takes its place: what follows must not write from it (the
    // console keeps the lines that said why). The home
    // panel itself is never answered with the home panel again: a broken
    // index.xml would open itself without end.
    m_parts.panel->clear();
    m_parts.pinMapping->resetPinMapping();
    if (!chosenAfterMissing && !m_openingHomePanel) {
        if (m_console)
            m_console->keepThroughNextPanelRead();
        newProject();
    }
    // After the home panel's open, which has a record of its own.
    m_parts.openRecord->setReadFailure(failure, failureSaid);
    return false;
}

bool WindowPanelOpen::batchRunOpens() const
{
    // The -b run's own panel, and every panel a script opens.
    return m_parts.run->batchRunStarting || m_parts.scripts->runDepth() > 0;
}

bool WindowPanelOpen::opensMustBeUsableForWrites() const
{
    // -g, -s and -x write from the panel they open; a batch run (the -b run's
    // own panel included, and any script file run) may write from every
    // panel it opens.
    return m_parts.run->endsAfterStartUp || m_parts.run->batchRunStarting || m_parts.scripts->runDepth() > 0;
}

void WindowPanelOpen::setReadProgressAfterMs(int ms)
{
    readProgressAfterMs = ms;
}

PanelReadOptions WindowPanelOpen::panelReadOptions() const
{
    PanelReadOptions options;
    options.progressAfterMs = readProgressAfterMs;
    options.includePaths = m_parts.run->includePaths;
    options.defines = m_parts.run->definesText;
    options.homePanel = m_openingHomePanel;
    return options;
}

PanelValidation WindowPanelOpen::panelValidation() const
{
    return PanelValidation(m_parts.panelShell, panelReadOptions());
}

bool WindowPanelOpen::headersWrittenAfterStartUp() const
{
    // -g and -s write the headers of the panel start-up opens (outside a
    // script) before the run ends.
    return (m_parts.run->generate || m_parts.run->saveRequested) && m_parts.scripts->runDepth() == 0;
}

void WindowPanelOpen::printLoadMessage()
{
    if (m_parts.panel->header().svdFile.isEmpty() || !m_parts.project->headerFilesToExport())
        return;
    // Said only when nothing writes them: a header run writes them next.
    if (headersWrittenAfterStartUp())
        return;
    if (m_parts.project->currentProjectFile().isEmpty()) {
        ::logMessage(QStringLiteral("<font color=\"blue\"><b>New configuration: </font></b>%1. No headerfiles written. "
                                    "<b>To update configuration please save this file!</b><br>")
                         .arg(QFileInfo(m_parts.panel->header().xmlFile).fileName()));
    } else {
        ::logMessage(QStringLiteral("<font color=\"blue\"><b>Loaded configuration: </font></b>%1. No headerfiles written. "
                                    "<b>To update configuration please save this file!</b><br>")
                         .arg(QFileInfo(m_parts.project->currentProjectFile()).fileName()));
    }
}

// ---------------------------------------------------------------------------
// Post-load set-up

void WindowPanelOpen::initLoadedConfiguration(bool resetValues)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    printLoadMessage();

    // Port choice.
    if (m_parts.panel->header().ioPortName == QLatin1String("?")) {
        QStringList ports;
        const QList<QSerialPortInfo> available = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo &info : available)
            ports << info.portName();
        bool ok = false;
        const QString answer = Prompt::instance().item(m_parts.window, QStringLiteral("Select a COM port"),
                                                       QStringLiteral("COM port:"), ports, 0, &ok);
        if (!answer.isEmpty()) {
            m_parts.panel->editHeader().ioPortName = answer.trimmed();
            m_parts.tykAdapter->link(true);
        }
    }

    // Adapter presence.
    if (m_parts.panel->header().usesTyk && (m_parts.panel->header().ioCheckMode & 2)) {
        m_parts.tykAdapter->link(true);
        if (!m_parts.tykAdapter->currentLink()->isConnected()) {
            PromptMessage warning;
            warning.parent = m_parts.window;
            warning.icon = QMessageBox::Warning;
            warning.title = QStringLiteral("Cannot connect to Tyk / serial port");
            warning.text = QStringLiteral("This script uses an %1, but there can no one be found.\n"
                                          "Please connect one to the USB.")
                               .arg(isTykInterface(m_parts.panel->header().ioPortName) ? QStringLiteral("Tyk") : m_parts.panel->header().ioPortName);
            Prompt::ask(warning);
        }
    }

    // J-Link.
    if (!m_parts.panel->registries().varPollList.isEmpty())
        m_parts.polling->connectJLink();

    m_parts.panel->loader().finishLoad(
        resetValues,
        [this] {
            if (m_parts.settings->settings().switches.checkFwVersionOnLoad && m_parts.panel->header().usesTyk)
                m_parts.tykAdapter->queryFirmwareVersion(true);
        },
        [this](int done, int total) { showOpenProgress(OpenProgress::Step::SettingUp, done, total); });
    m_parts.window->setWindowModified(false);

    QGuiApplication::restoreOverrideCursor();
    m_parts.window->setDisabled(false);
    m_menus.notesChanged();

    startPollingThreads();
    m_parts.panel->loader().checkFormulas();
    finishOpenProgress(true);
}

void WindowPanelOpen::startPollingThreads()
{
    m_parts.polling->start(m_parts.panel->registries(), [this] { return m_parts.tykAdapter->currentLink(); }, *m_parts.tykValues);
}

// ---------------------------------------------------------------------------
// New project, reload

void WindowPanelOpen::newProject()
{
    if (!m_parts.project->maybeSave())
        return;
    stopPollingThreads();
    const QString home = QDir(m_parts.settings->settings().scriptsDir).filePath(QStringLiteral("index.xml"));
    if (!QFileInfo::exists(home)) {
        reportNotFound(home, m_parts.settings->settings().scriptsDir);
        return;
    }
    m_openingHomePanel = true;
    readPanelFile(home);
    m_openingHomePanel = false;
    m_homePanelShown = true;

    m_parts.window->setWindowModified(false);
    m_parts.window->setWindowTitle(QStringLiteral("Quillmate [*]"));
    m_menus.homeShown();
    m_parts.tykAdapter->closeLink();
    if (m_console)
        m_console->hideDock();
    for (ActiveElement *element : qAsConst(m_parts.panel->getAllElements())) {
        if (capabilityOf<ClockedElement>(element))
            element->initialize();
    }
}

void WindowPanelOpen::reopen()
{
    if (!m_parts.project->maybeSave())
        return;
    m_parts.window->setProperty("loaded", false);
    if (m_parts.panel->header().xmlFile.isEmpty() || !openInItsFolder(m_parts.panel->header().xmlFile))
        return;
    initLoadedConfiguration(true);
    if (DataClass *dummy = m_parts.panel->registries().variablesByName.value(QStringLiteral("dummy_define"), nullptr))
        dummy->setValue(0);
}

bool WindowPanelOpen::loadFile(QString name, bool absolute)
{
    name = AppPaths::normalizePanelPath(name);
    QString path = name;
    QStringList folders;
    if (!absolute) {
        // Beside the panel first, then in the scripts folder.
        folders = QStringList{m_parts.panel->header().xmlDir, m_parts.settings->settings().scriptsDir};
        path = QDir(folders.first()).filePath(name);
        if (!QFileInfo::exists(path))
            path = QDir(folders.last()).filePath(name);
        // An absolute name or one found was no search through folders.
        if (QFileInfo::exists(path) || QDir::isAbsolutePath(name))
            folders.clear();
    }
    if (path.endsWith(QLatin1String(".qlmp"), Qt::CaseInsensitive)) {
        const bool loaded = m_parts.project->load(path);
        if (!folders.isEmpty())
            logFoldersSearched(name, folders);
        return loaded;
    }
    if (path.endsWith(QLatin1String(".script"), Qt::CaseInsensitive)) {
        m_parts.scriptRunner->runFile(path);
        if (!folders.isEmpty())
            logFoldersSearched(name, folders);
        return true;
    }
    m_parts.openRecord->setFoldersSearched(folders);
    if (open(path)) {
        initLoadedConfiguration(true);
        return true;
    }
    newProject();
    return false;
}

// ---------------------------------------------------------------------------
// Panel state

void WindowPanelOpen::clearPanelState()
{
    m_parts.panel->clear();
    m_parts.pinMapping->resetPinMapping();
    m_parts.project->forgetProjectFile();
    if (m_console)
        m_console->clearForPanelRead();
}

void WindowPanelOpen::stopPollingThreads()
{
    m_parts.polling->stop();
    m_parts.panel->stopTimers();
}

bool WindowPanelOpen::loadSvdFile()
{
    QString svdFile = m_parts.panel->header().svdFile;
    svdFile.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (svdFile.isEmpty())
        return false;
    // Beside the panel first, then in the scripts folder.
    const QStringList folders{m_parts.panel->header().xmlDir, m_parts.settings->settings().scriptsDir};
    QString path = QDir(folders.first()).filePath(svdFile);
    if (!QFileInfo::exists(path))
        path = QDir(folders.last()).filePath(svdFile);
    bool chosen = false;
    if (!QFileInfo::exists(path)) {
        const QString name = QFileInfo(path).fileName();
        QString reason = windowTr("The SVD file %1 that the panel names does not exist.").arg(QDir::toNativeSeparators(svdFile));
        if (QDir::isRelativePath(svdFile))
            reason += QLatin1Char('\n') + foldersSearchedText(svdFile, folders);
        const QString missing = path;
        path = chooseInstead(missing, windowTr("Could not find %1!").arg(name), reason, windowTr("%1 (%1)").arg(name));
        if (path.isEmpty()) {
            newProject();
            return false;
        }
        chosen = true;
    }
    QFile file(path);
    QString openError;
    // Read as it is: a text read would drop every CR byte, half of a UTF-16
    // character; the SVD reader takes any line end itself.
    if (!openInputFile(file, QIODevice::ReadOnly, &openError)) {
        // The file the panel names is named with its line; one chosen
        // instead has none.
        reportCannotOpenFile(path, openError, chosen ? QString() : m_parts.panel->header().svdPlace);
        return false;
    }
    Panel *panel = m_parts.panel;
    SvdStreamReader::ListHooks hooks;
    hooks.elementExists = [panel](const QString &define) { return panel->getActiveElement(define) != nullptr; };
    hooks.addItem = [panel](const QString &define, const QString &text, const QString &value, int key) {
        return panel->registries().setEnumeratedValue(define, text, value, key);
    };
    hooks.setLastPeripheralToolTip = [panel](const QString &text) {
        if (auto *peripherals = capabilityOf<ItemListElement>(panel->getActiveElement(QStringLiteral("$PERIPHERALS$"))))
            peripherals->setLastItemToolTip(text);
    };
    hooks.setDeviceName = [panel](const QString &name) { panel->editHeader().svdDeviceName = name; };
    SvdStreamReader reader(m_parts.panel, m_parts.panel->header().xmlFile, hooks);
    // A broken SVD file is said on the console with its position in that
    // file, and the open fails: nothing may be written from a register model
    // the file did not fill.
    if (!reader.read(&file)) {
        const QString line = QString::number(reader.errorLineNumber());
        const QString column = QString::number(reader.errorColumnNumber());
        logCannotReadFile(path, reader.errorText().toHtmlEscaped()
                                    + QStringLiteral("<br><b><a href=\"%1\">file</a> line %2, column %3</b><br>")
                                          .arg(filePositionLink(path, line, column), line, column));
        return false;
    }
    m_parts.panel->defines().bindSvdVariables();
    return true;
}

// ---------------------------------------------------------------------------
// The panel's terminal port

void WindowPanelOpen::openTerminalPort(const QString &portName, const QString &settings)
{
    if (m_console)
        m_console->showTerminal();

    if (!m_terminalPort) {
        m_terminalPort = new TerminalPort(m_parts.window);
        QObject::connect(m_terminalPort, &TerminalPort::consoleText, m_console, &WindowConsole::printTerminal);
    }
    // A port that cannot be opened is said in the log as well.
    const QMetaObject::Connection failure =
        QObject::connect(m_terminalPort, &TerminalPort::consoleText, m_parts.window, [](const QString &html) { ::logMessage(html); });
    m_terminalPort->open(portName, settings);
    QObject::disconnect(failure);
}
