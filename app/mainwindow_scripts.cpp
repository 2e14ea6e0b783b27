// MainWindow: the actions that run scripts (script files, action texts,
// external programs) and the macro recorder the panel's elements write to;
// the script engine does the interpreting.
#include "mainwindow.h"

#include "addscriptcommanddialog.h"
#include "errorreporter.h"
#include "quillpanel.h"
#include "prompt.h"
#include "scriptcommandfamilies.h"
#include "scriptengine.h"
#include "windowscripthost.h"

#include <QAction>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

// Wires the engine to this window: commands act through m_scriptHost, echoed HTML goes to the
// console, and the window's command families are built on the same host. Only raw pointers are
// handed over, so the host stays owned here.
void MainWindow::setUpScriptEngine()
{
    m_scripts->setHost(m_scriptHost.get());
    m_scripts->setEcho([this](const QString &html) { consolePrint(html); });
    m_scripts->addCommands(windowCommandFamilies(m_scriptHost.get()));
}

bool MainWindow::runScriptFile(const QString &fileName)
{
    // The log name is set again before every file, so each run writes to the m_run.outputLog
    // current at that moment.
    m_scripts->setOutputLogName(m_run.outputLog);
    return m_scripts->runFile(fileName);
}

bool MainWindow::executeScriptLine(const QString &line, int lineNumber)
{
    return m_scripts->executeLine(line, lineNumber);
}

void MainWindow::runBatchfile()
{
    const QString file = Prompt::instance().openFileName(this, QStringLiteral("Open Script File"), m_settings.lastDir,
                                                         QStringLiteral("Script Files (*.script)"));
    // A cancelled dialog gives an empty name, and nothing runs.
    if (!file.isEmpty())
        runScriptFile(file);
}

// Toggles recording. The state lives in the engine's recorder, and the action's text and the "add
// command" action follow it.
void MainWindow::startStopRecording()
{
    MacroRecorder &recorder = m_scripts->recorder();
    if (recorder.isRecording()) {
        // The file is closed before recording ends.
        recorder.stopFile();
        recorder.stop();
        consolePrint(QStringLiteral("Macro recording stopped<br>"));
        if (m_actions.recordScriptAct)
            m_actions.recordScriptAct->setText(QStringLiteral("Record script..."));
        if (m_actions.addScriptCommandAct)
            m_actions.addScriptCommandAct->setEnabled(false);
        return;
    }
    const QString file = Prompt::instance().saveFileName(this, QStringLiteral("Record script"), m_settings.workingDir,
                                                         QStringLiteral("Script Files (*.script)"));
    // A cancelled save dialog leaves recording off and the actions unchanged.
    if (file.isEmpty())
        return;
    QString errorText;
    bool refused = false;
    // The recorder is given the panel's XML file name from its header. refused separates a refused
    // write from a failed open, and each is reported its own way.
    if (!recorder.startFile(file, m_panel->header().xmlFile, &errorText, &refused)) {
        // Without a file the recording stays off.
        if (refused)
            reportWriteRefused(errorText);
        else
            reportCannotOpenFile(QFileInfo(file).absoluteFilePath(), errorText);
        return;
    }
    consolePrint(QStringLiteral("Starting macro recording<br>"));
    if (m_actions.recordScriptAct)
        m_actions.recordScriptAct->setText(QStringLiteral("Stop recording"));
    // Adding commands by hand is possible only while a recording runs.
    if (m_actions.addScriptCommandAct)
        m_actions.addScriptCommandAct->setEnabled(true);
}

void MainWindow::addRecordCmd()
{
    AddScriptCommandDialog dialog(m_scripts->recorder(), this);
    // The dialog is built, but when prompts are not interactive it is never shown, so no modal
    // loop waits for a user.
    if (!Prompt::instance().isInteractive())
        return;
    dialog.exec();
}
