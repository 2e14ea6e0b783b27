// The actions that run scripts (script files, lines, the recorder); the
// script engine does the interpreting.
#include "windowscripts.h"

#include "addscriptcommanddialog.h"
#include "errorreporter.h"
#include "prompt.h"
#include "quillpanel.h"
#include "scriptcommandfamilies.h"
#include "scriptengine.h"
#include "windowscripthost.h"
#include "windowsettingsstore.h"
#include "windowstate.h"

#include <QAction>
#include <QFileInfo>

// The command families are built from the same host the engine is given, so each window command
// acts on this window.
void WindowScripts::setUpEngine(WindowScriptHost *host, const std::function<void(const QString &)> &print)
{
    m_parts.engine->setHost(host);
    m_parts.engine->setEcho(print);
    m_parts.engine->addCommands(windowCommandFamilies(host));
}

bool WindowScripts::runFile(const QString &fileName)
{
    // The -o log name is set anew before each file run, so every run uses the name WindowRun holds
    // at that moment.
    m_parts.engine->setOutputLogName(m_parts.run->outputLog);
    return m_parts.engine->runFile(fileName);
}

bool WindowScripts::executeLine(const QString &line, int lineNumber)
{
    return m_parts.engine->executeLine(line, lineNumber);
}

void WindowScripts::runChosenFile()
{
    const QString file = Prompt::instance().openFileName(m_parts.dialogParent, QStringLiteral("Open Script File"),
                                                         m_parts.settings->settings().lastDir,
                                                         QStringLiteral("Script Files (*.script)"));
    // An empty name is the dialog cancelled: nothing runs.
    if (!file.isEmpty())
        runFile(file);
}

void WindowScripts::startStopRecording()
{
    const WindowActions &actions = *m_parts.actions;
    MacroRecorder &recorder = m_parts.engine->recorder();
    // One action toggles: while recording it stops and resets the action texts; otherwise it asks
    // for a file and starts.
    if (recorder.isRecording()) {
        recorder.stopFile();
        recorder.stop();
        m_parts.engine->consolePrint(QStringLiteral("Macro recording stopped<br>"));
        // Each action is checked for null before its text or state changes.
        if (actions.recordScriptAct)
            actions.recordScriptAct->setText(QStringLiteral("Record script..."));
        if (actions.addScriptCommandAct)
            actions.addScriptCommandAct->setEnabled(false);
        return;
    }
    const QString file = Prompt::instance().saveFileName(m_parts.dialogParent, QStringLiteral("Record script"),
                                                         m_parts.settings->workingDir(),
                                                         QStringLiteral("Script Files (*.script)"));
    if (file.isEmpty())
        return;
    QString errorText;
    bool refused = false;
    // startFile tells a refused write (refused set, reported as refused) from a failed one
    // (reported with the absolute path and errorText).
    if (!recorder.startFile(file, m_parts.panel->header().xmlFile, &errorText, &refused)) {
        // Without a file the recording stays off.
        if (refused)
            reportWriteRefused(errorText);
        else
            reportCannotWriteFile(QFileInfo(file).absoluteFilePath(), errorText);
        return;
    }
    m_parts.engine->consolePrint(QStringLiteral("Starting macro recording<br>"));
    if (actions.recordScriptAct)
        actions.recordScriptAct->setText(QStringLiteral("Stop recording"));
    if (actions.addScriptCommandAct)
        actions.addScriptCommandAct->setEnabled(true);
}

void WindowScripts::addRecordCommand()
{
    AddScriptCommandDialog dialog(m_parts.engine->recorder(), m_parts.dialogParent);
    // The dialog is built before this check, but shown only when the prompt is interactive; in a
    // quiet or batch run it is destroyed unshown.
    if (!Prompt::instance().isInteractive())
        return;
    dialog.exec();
}
