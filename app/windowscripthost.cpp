/*
 * Implements the script engine's view of the window by handing each request to the window part
 * that does the job: the run state, the settings store, the project, panel opening, polling,
 * signing, the Tyk adapter, or the window's own callbacks in WindowSide. Most methods are one-line
 * forwards to these parts. The commands that write files (project save, header export, signing)
 * first pass refusedForMistakes, which refuses when the open panel has mistakes. exitProgram ends
 * the process: it sets the close mode, closes the window, stops polling, closes the log and exits
 * with a code raised by failed saves or lost log lines.
 */
#include "windowscripthost.h"

#include "selectfromcatalogdialog.h"
#include "windowpanelopen.h"
#include "windowproject.h"
#include "windowsettingsstore.h"
#include "windowsigning.h"

#include "activeelement.h"
#include "apppaths.h"
#include "dataclass.h"
#include "errorreporter.h"
#include "panelopenrecord.h"
#include "panelvalidation.h"
#include "quillpanel.h"
#include "programversion.h"
#include "prompt.h"
#include "registermodel.h"
#include "svdpanelgeneration.h"
#include "tyklink.h"
#include "tyktaskdownload.h"
#include "windowconsole.h"
#include "windowelementfinder.h"
#include "windowpinmapping.h"
#include "windowpolling.h"
#include "windowtykadapter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QStandardItemModel>

#include <cstdio>
#include <cstdlib>

// Each one-line accessor of the interfaces reads or sets the window's state.
bool WindowScriptHost::quietMode() const
{
    return m_parts.run->quiet;
}

void WindowScriptHost::setQuietMode(bool on)
{
    m_parts.run->quiet = on;
}

void WindowScriptHost::setScriptWorkingDir(const QString &dir)
{
    m_parts.settings->setWorkingDir(dir);
}

QWidget *WindowScriptHost::scriptDialogParent()
{
    return m_parts.window;
}

QString WindowScriptHost::scriptCurrentFile() const
{
    return m_parts.project->currentProjectFile();
}

QString WindowScriptHost::scriptWorkingDir() const
{
    return m_parts.settings->workingDir();
}

QString WindowScriptHost::scriptScriptsDir() const
{
    return m_parts.settings->scriptsDir();
}

void WindowScriptHost::scriptSetWorkingDir(const QString &dir)
{
    m_parts.settings->setWorkingDir(dir);
}

void WindowScriptHost::scriptSetScriptsDir(const QString &dir)
{
    m_parts.settings->setScriptsDir(dir);
}

JLinkSettings WindowScriptHost::scriptJLinkSettings() const
{
    return m_parts.polling->jlinkSettings();
}

void WindowScriptHost::setScriptJLinkSettings(const JLinkSettings &settings)
{
    m_parts.polling->setJLinkSettings(settings);
}

QVector<IntelHexBlock> &WindowScriptHost::scriptIntelHexBlocks()
{
    // Returned by reference, so callers add to and read the same host-owned vector across
    // commands.
    return m_intelHexBlocks;
}

void WindowScriptHost::printOnConsole(const QString &html)
{
    m_side.print(html);
}

ActiveElement *WindowScriptHost::elementByDefine(const QString &define)
{
    return m_panel.getActiveElement(define);
}

QList<ActiveElement *> WindowScriptHost::scriptElements()
{
    return m_panel.getAllElements();
}

ActiveElement *WindowScriptHost::elementByObjectName(const QString &name)
{
    return m_panel.registries().elementByObjectName(name);
}

QHash<QString, DataClass *> WindowScriptHost::scriptVariables()
{
    return m_panel.registries().variablesByName;
}

bool WindowScriptHost::elementEnabled(QObject *element)
{
    return isElementEnabled(element);
}

bool WindowScriptHost::registerValueText(const QString &objectName, QString *text)
{
    return m_panel.registries().registerValueText(objectName, text);
}

void WindowScriptHost::setDirEntry(const QString &entry)
{
    m_panel.defines().setDirEntry(entry, m_parts.window);
}

void WindowScriptHost::setLogSetDefs(bool on)
{
    m_panel.setDefs().setLogSetDefs(on);
}

void WindowScriptHost::setIoCheckMode(quint16 mode)
{
    // Written straight into the panel's edit header, as given, with no range check here.
    m_panel.editHeader().ioCheckMode = mode;
}

void WindowScriptHost::setTykLogging(int mode, bool timeStamps, const QString &file)
{
    // The int mode is cut to quint16, so 70000 arrives as 4464.
    m_parts.tykAdapter->openLog(quint16(mode), timeStamps, file, true);
}

QStringList WindowScriptHost::versionTexts()
{
    // Ten texts in a fixed order: version, program path, current folder, scripts and working
    // folders, then the panel's XML folder, the firmware path, and the XML, SVD and migration
    // files; moving one changes what each position gives the caller.
    return {programVersion().text(),
            QCoreApplication::applicationFilePath(),
            QDir::currentPath(),
            m_parts.settings->scriptsDir(),
            m_parts.settings->workingDir(),
            m_panel.header().xmlDir,
            WindowTykAdapter::firmwarePath(),
            m_panel.header().xmlFile,
            m_panel.header().svdFile,
            m_panel.header().migrationFile};
}

void WindowScriptHost::exitProgram(int mode, int exitCode)
{
    // Mode 1 saves, 2 discards, 3 refuses; any other value (0, -1, 4) asks.
    switch (mode) {
    case 1: m_side.setCloseMode(CloseMode::Save); break;
    case 2: m_side.setCloseMode(CloseMode::Discard); break;
    case 3: m_side.setCloseMode(CloseMode::Refuse); break;
    default: m_side.setCloseMode(CloseMode::Ask); break;
    }
    // Quiet runs show no dialog from scripts: the close takes its default answers.
    if (m_parts.run->quiet && Prompt::instance().isInteractive())
        Prompt::install(std::make_unique<NonInteractivePrompt>());
    // A save the close was told or asked to make and that was refused or
    // failed (the project as it stands is lost) fails the run.
    const int failedSavesBefore = m_parts.run->failedSaveCount;
    // close() runs the window's close handling under the mode set above; a save it makes that is
    // refused or fails raises failedSaveCount, which the comparison below detects.
    m_parts.window->close();
    // One more for a failed save, capped at 255 because a process exit status keeps only its low
    // eight bits: 0 becomes 1, 254 becomes 255, 255 stays 255.
    if (m_parts.run->failedSaveCount != failedSavesBefore)
        exitCode = qMin(exitCode + 1, 255);
    // The process ends with the count whatever the close decided.
    m_parts.panelOpen->stopPollingThreads();
    closeLogFile();
    // A log that lost lines fails the run, also where no line counted it.
    if (logLinesLost())
        exitCode = qMax(exitCode, 1);
    // std::exit runs no destructors of local objects, so nothing is torn down through the window;
    // pending output on every C stream is flushed before leaving.
    std::fflush(nullptr);
    std::exit(exitCode);
}

bool WindowScriptHost::scriptLoadFile(const QString &path)
{
    return m_parts.panelOpen->loadFile(path, true);
}

// A panel with mistakes opens in a batch run, but nothing is written from
// it: the export, the project save and the signing say why and refuse.
static bool refusedForMistakes(const Panel &panel, const QString &what)
{
    // Zero mistakes lets the caller go on; otherwise only the count and the first mistake go into
    // the message.
    const Panel::Mistakes &mistakes = panel.mistakes();
    if (mistakes.count == 0)
        return false;
    ::reportError(QObject::tr("Cannot %1:\n%2").arg(what, mistakesReason(mistakes.count, mistakes.first)));
    return true;
}

bool WindowScriptHost::scriptSaveProject(const QString &path, bool sorted)
{
    // Checked first: this refusal is reported and counted as a refused save, while the mistakes
    // refusal below only calls reportError.
    if (m_parts.project->refuseSaveWithoutPanel(path))
        return false;
    // Shown absolute, resolved against the current folder, which setWorkingDir keeps at the
    // working folder, so a relative script path shows where the file would land.
    if (refusedForMistakes(m_panel, QObject::tr("save the project to %1").arg(QFileInfo(path).absoluteFilePath())))
        return false;
    return m_parts.project->saveProjectFile(path, sorted);
}

void WindowScriptHost::scriptSetCurrentFile(const QString &path)
{
    m_parts.project->setCurrentFile(path);
}

bool WindowScriptHost::scriptSelectFromCatalog(const QString &file)
{
    bool catalogRead = false;
    selectFromCatalog(m_parts.window, m_panel, m_parts.settings->workingDir(), file, &catalogRead);
    // Only whether the catalog was read comes back, as filled in by selectFromCatalog.
    return catalogRead;
}

bool WindowScriptHost::scriptExportHeaders()
{
    // After an open that failed (or was refused for a mistake) only the home
    // panel, or nothing, is left: a script's EXPORT has no panel to write from.
    if (m_parts.panelOpen->isHomePanelShown() || m_panel.header().xmlFile.isEmpty()) {
        ::reportError(QObject::tr("Cannot export the header files:\nno panel is open."));
        return false;
    }
    if (refusedForMistakes(m_panel, QObject::tr("export the header files")))
        return false;
    // false exports only the changed headers, not every header.
    return m_parts.project->exportHeaderFiles(false);
}

bool WindowScriptHost::scriptSign(const QString &file)
{
    // The message names the file absolute, as for the project save.
    if (refusedForMistakes(m_panel, QObject::tr("sign %1").arg(QFileInfo(file).absoluteFilePath())))
        return false;
    return m_parts.signing->signXmlChecksum(file);
}

void WindowScriptHost::scriptValidate(const QString &file)
{
    m_parts.panelOpen->panelValidation().validateXmlFile(file);
}

void WindowScriptHost::scriptCheckXsd(const QString &file)
{
    PanelValidation::checkXsd(file);
}

ScriptPanelHost *WindowScriptHost::scriptPanel()
{
    return m_panel.scriptHost();
}

void WindowScriptHost::scriptRaiseElement(ActiveElement *element)
{
    m_parts.elementFinder->raiseElement(element);
}

void WindowScriptHost::scriptSetFullScreen(bool on)
{
    // switchFullScreen toggles, so it is called only when the state differs: FULLSCREEN(1) twice
    // leaves the window full screen.
    if (on != m_side.isFullScreen())
        m_side.switchFullScreen();
}

void WindowScriptHost::scriptMoveWindow(int x, int y, bool raiseWindow)
{
    m_parts.window->move(x, y);
    if (raiseWindow)
        m_parts.window->raise();
}

void WindowScriptHost::scriptClearConsole()
{
    // Null until setConsole is called; clearing before then does nothing.
    if (m_console)
        m_console->clear();
}

void WindowScriptHost::scriptShowConsole(bool on)
{
    m_console->setShown(on);
}

void WindowScriptHost::scriptShowPinMapper()
{
    m_parts.pinMapping->openPortMappingDialog();
}

bool WindowScriptHost::scriptGenerateXmlFromSvd(const QString &svdFile, bool treeLayout, int *entriesLeftOut)
{
    return generatePanelFromSvd(&m_panel, svdFile, treeLayout, entriesLeftOut);
}

bool WindowScriptHost::tableCell(const QString &define, int row, int column, QString *text, bool *numericColumn,
                                 bool *inRange)
{
    return scriptTableCell(m_panel.getActiveElement(define), define, row, column, text, numericColumn, inRange);
}

QString WindowScriptHost::scriptFileDialog(const QString &caption, const QString &directory, const QString &filter,
                             bool open)
{
    // Quiet runs show no dialog from scripts, and a run without a user gets
    // the prompt's cancel: nothing waits on it.
    if (m_parts.run->quiet)
        return QString();
    // Goes through the installed Prompt, which exitProgram may already have replaced with a
    // NonInteractivePrompt; an empty result means cancelled, as in quiet mode.
    Prompt &prompt = Prompt::instance();
    return open ? prompt.openFileName(m_parts.window, caption, directory, filter)
                : prompt.saveFileName(m_parts.window, caption, directory, filter);
}

bool WindowScriptHost::scriptSendTask(const QString &file, quint8 header1, bool flag, quint8 header3, quint16 word,
                        QString *error)
{
    // Only a panel whose I/O port names a Tyk interface can take a task.
    if (!isTykInterface(m_panel.header().ioPortName)) {
        // Told here; the command adds no error line of its own.
        ::logMessage(QStringLiteral("<font color=\"orange\">\n\nCurrently loaded XML doesn't use an Tyk.</font><br>"));
        // An empty error tells the command the cause is already logged.
        if (error)
            error->clear();
        return false;
    }
    TykLink *link = m_parts.tykAdapter->link(true);
    TykTaskDownload::TaskHeader header;
    header.header1 = header1;
    // flag becomes 1 or 0 in header2.
    header.header2 = flag ? 1 : 0;
    header.header3 = header3;
    header.headerWord = word;
    quint8 status = 0xFF;
    return TykTaskDownload::sendTask(*link, file, header, status, error);
}
