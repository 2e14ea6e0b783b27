#include "windowscripthost.h"

#include "mainwindow.h"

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
#include <QStandardItemModel>

#include <cstdio>
#include <cstdlib>

// Each one-line accessor of the interfaces reads or sets the window's state.
bool WindowScriptHost::quietMode() const
{
    return m_window.isQuiet();
}

void WindowScriptHost::setQuietMode(bool on)
{
    m_window.setQuiet(on);
}

void WindowScriptHost::setScriptWorkingDir(const QString &dir)
{
    m_window.setWorkingDir(dir);
}

QWidget *WindowScriptHost::scriptDialogParent()
{
    return &m_window;
}

QString WindowScriptHost::scriptCurrentFile() const
{
    return m_window.currentProjectFile();
}

QString WindowScriptHost::scriptWorkingDir() const
{
    return m_window.getWorkingDir();
}

QString WindowScriptHost::scriptScriptsDir() const
{
    return m_window.getScriptsDir();
}

void WindowScriptHost::scriptSetWorkingDir(const QString &dir)
{
    m_window.setWorkingDir(dir);
}

void WindowScriptHost::scriptSetScriptsDir(const QString &dir)
{
    m_window.setScriptsDir(dir);
}

JLinkSettings WindowScriptHost::scriptJLinkSettings() const
{
    return m_window.polling().jlinkSettings();
}

void WindowScriptHost::setScriptJLinkSettings(const JLinkSettings &settings)
{
    m_window.polling().setJLinkSettings(settings);
}

QVector<IntelHexBlock> &WindowScriptHost::scriptIntelHexBlocks()
{
    return m_intelHexBlocks;
}

void WindowScriptHost::printOnConsole(const QString &html)
{
    m_window.consolePrint(html);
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
    m_panel.defines().setDirEntry(entry, &m_window);
}

void WindowScriptHost::setLogSetDefs(bool on)
{
    m_panel.setDefs().setLogSetDefs(on);
}

void WindowScriptHost::setIoCheckMode(quint16 mode)
{
    m_panel.editHeader().ioCheckMode = mode;
}

void WindowScriptHost::setTykLogging(int mode, bool timeStamps, const QString &file)
{
    m_window.tykAdapter().openLog(quint16(mode), timeStamps, file, true);
}

QStringList WindowScriptHost::versionTexts()
{
    return {programVersion().text(),
            QCoreApplication::applicationFilePath(),
            QDir::currentPath(),
            m_window.getScriptsDir(),
            m_window.getWorkingDir(),
            m_panel.header().xmlDir,
            WindowTykAdapter::firmwarePath(),
            m_panel.header().xmlFile,
            m_panel.header().svdFile,
            m_panel.header().migrationFile};
}

void WindowScriptHost::exitProgram(int mode, int exitCode)
{
    switch (mode) {
    case 1: m_window.setCloseMode(CloseMode::Save); break;
    case 2: m_window.setCloseMode(CloseMode::Discard); break;
    case 3: m_window.setCloseMode(CloseMode::Refuse); break;
    default: m_window.setCloseMode(CloseMode::Ask); break;
    }
    // Quiet runs show no dialog from scripts: the close takes its default answers.
    if (m_window.isQuiet() && Prompt::instance().isInteractive())
        Prompt::install(std::make_unique<NonInteractivePrompt>());
    // A save the close was told or asked to make and that was refused or
    // failed (the project as it stands is lost) fails the run.
    const int failedSavesBefore = m_window.failedSaveCount();
    m_window.close();
    if (m_window.failedSaveCount() != failedSavesBefore)
        exitCode = qMin(exitCode + 1, 255);
    // The process ends with the count whatever the close decided.
    m_window.stopPollingThreads();
    closeLogFile();
    std::fflush(nullptr);
    std::exit(exitCode);
}

bool WindowScriptHost::scriptLoadFile(const QString &path)
{
    return m_window.loadFile(path, true);
}

// A panel with mistakes opens in a batch run, but nothing is written from
// it: the export, the project save and the signing say why and refuse.
static bool refusedForMistakes(const Panel &panel, const QString &what)
{
    const Panel::Mistakes &mistakes = panel.mistakes();
    if (mistakes.count == 0)
        return false;
    ::reportError(QObject::tr("Cannot %1:\n%2").arg(what, mistakesReason(mistakes.count, mistakes.first)));
    return true;
}

bool WindowScriptHost::scriptSaveProject(const QString &path, bool sorted)
{
    if (m_window.refuseSaveWithoutPanel(path))
        return false;
    if (refusedForMistakes(m_panel, QObject::tr("save the project to %1").arg(QFileInfo(path).absoluteFilePath())))
        return false;
    return m_window.saveProjectFile(path, sorted);
}

void WindowScriptHost::scriptSetCurrentFile(const QString &path)
{
    m_window.setCurrentFile(path);
}

bool WindowScriptHost::scriptSelectFromCatalog(const QString &file)
{
    bool catalogRead = false;
    m_window.selectFromCatalog(file, &catalogRead);
    return catalogRead;
}

bool WindowScriptHost::scriptExportHeaders()
{
    // After an open that failed (or was refused for a mistake) only the home
    // panel, or nothing, is left: a script's EXPORT has no panel to write from.
    if (m_window.isHomePanelShown() || m_panel.header().xmlFile.isEmpty()) {
        ::reportError(QObject::tr("Cannot export the header files:\nno panel is open."));
        return false;
    }
    if (refusedForMistakes(m_panel, QObject::tr("export the header files")))
        return false;
    return m_window.exportHeaderFiles(false);
}

bool WindowScriptHost::scriptSign(const QString &file)
{
    if (refusedForMistakes(m_panel, QObject::tr("sign %1").arg(QFileInfo(file).absoluteFilePath())))
        return false;
    return m_window.signXmlChecksum(file);
}

void WindowScriptHost::scriptValidate(const QString &file)
{
    m_window.panelValidation().validateXmlFile(file);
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
    m_window.elementFinder().raiseElement(element);
}

void WindowScriptHost::scriptSetFullScreen(bool on)
{
    if (on != m_window.isFullScreenMode())
        m_window.switchFullscreenMode();
}

void WindowScriptHost::scriptMoveWindow(int x, int y, bool raiseWindow)
{
    m_window.move(x, y);
    if (raiseWindow)
        m_window.raise();
}

void WindowScriptHost::scriptClearConsole()
{
    m_window.clearConsole();
}

void WindowScriptHost::scriptShowConsole(bool on)
{
    m_window.console().setShown(on);
}

void WindowScriptHost::scriptShowPinMapper()
{
    m_window.pinMapping().openPortMappingDialog();
}

bool WindowScriptHost::scriptGenerateXmlFromSvd(const QString &svdFile, bool treeLayout, int *namesLeftOut)
{
    return generatePanelFromSvd(&m_panel, svdFile, treeLayout, namesLeftOut);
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
    if (m_window.isQuiet())
        return QString();
    Prompt &prompt = Prompt::instance();
    return open ? prompt.openFileName(&m_window, caption, directory, filter)
                : prompt.saveFileName(&m_window, caption, directory, filter);
}

bool WindowScriptHost::scriptSendTask(const QString &file, quint8 header1, bool flag, quint8 header3, quint16 word,
                        QString *error)
{
    if (!isTykInterface(m_panel.header().ioPortName)) {
        // Told here; the command adds no error line of its own.
        ::logMessage(QStringLiteral("<font color=\"orange\">\n\nCurrently loaded XML doesn't use an Tyk.</font><br>"));
        if (error)
            error->clear();
        return false;
    }
    TykLink *link = m_window.tykAdapter().link(true);
    TykTaskDownload::TaskHeader header;
    header.header1 = header1;
    header.header2 = flag ? 1 : 0;
    header.header3 = header3;
    header.headerWord = word;
    quint8 status = 0xFF;
    return TykTaskDownload::sendTask(*link, file, header, status, error);
}
