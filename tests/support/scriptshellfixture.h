#pragma once

#include "activeelement.h"
#include "dataclass.h"
#include "intelhexreader.h"
#include "jlinkconnection.h"
#include "quillpanel.h"
#include "scriptcommandfamilies.h"
#include "scriptengine.h"
#include "scripthost.h"
#include "scriptwindowhost.h"
#include "shellfixture.h"
#include "testshell.h"

#include <QAbstractButton>
#include <QDir>
#include <QVector>

#include <memory>

// A test shell whose macro recorder and element scripts are those of a script
// engine it owns, as the window routes them: what an element records goes
// into the engine's recorder, a runScript action runs in the engine.
class ScriptShell : public TestShell
{
public:
    ScriptEngine engine;

    bool isRecording() const override { return engine.recorder().isRecording(); }
    void recordScriptLine(const QString &line, const QString &consoleLine) override
    {
        engine.recorder().record(line, consoleLine);
    }
    QString runningScriptFile() const override { return engine.scriptFile(); }
    void runScript(const QString &text) override
    {
        TestShell::runScript(text);
        engine.runText(text);
    }
};

// The script engine's host over a Panel without a window. The panel's
// registries, its setDef state and its script side answer as they do in the
// window; the window's settings are fields of the host; what only the window
// does (files it opens or saves, its size and console, the target link) is
// noted in `requests` and refused, so a test sees what the commands asked for.
class ShellScriptHost final : public ScriptHost, public ScriptWindowHost
{
public:
    struct ExitCalled {
        int closeMode;
        int exitCode;
    };

    ShellScriptHost(Panel &panel, TestShell &shell) : m_panel(panel), m_shell(shell) {}
    ShellScriptHost(const ShellScriptHost &) = delete;
    ShellScriptHost &operator=(const ShellScriptHost &) = delete;

    QStringList requests;
    bool quiet = false;
    QString currentFile;
    QString workingDir;
    QString scriptsDir;
    JLinkSettings jlinkSettings;
    QVector<IntelHexBlock> intelHexBlocks;

    // ---- ScriptHost
    void printOnConsole(const QString &html) override { m_shell.console << html; }
    ActiveElement *elementByDefine(const QString &define) override { return m_panel.getActiveElement(define); }
    QList<ActiveElement *> scriptElements() override { return m_panel.getAllElements(); }
    ActiveElement *elementByObjectName(const QString &name) override { return m_panel.registries().elementByObjectName(name); }
    QHash<QString, DataClass *> scriptVariables() override { return m_panel.registries().variablesByName; }
    bool elementEnabled(QObject *element) override { return isElementEnabled(element); }
    bool registerValueText(const QString &objectName, QString *text) override
    {
        return m_panel.registries().registerValueText(objectName, text);
    }
    bool tableCell(const QString &define, int row, int column, QString *text, bool *numericColumn,
                   bool *inRange) override
    {
        return scriptTableCell(m_panel.getActiveElement(define), define, row, column, text, numericColumn, inRange);
    }
    void setDirEntry(const QString &entry) override { m_panel.defines().setDirEntry(entry, m_shell.dialogParent()); }
    void setLogSetDefs(bool on) override { m_panel.setDefs().setLogSetDefs(on); }
    bool quietMode() const override { return quiet; }
    void setQuietMode(bool on) override { quiet = on; }
    void setIoCheckMode(quint16 mode) override { m_panel.editHeader().ioCheckMode = mode; }
    void setTykLogging(int mode, bool timeStamps, const QString &file) override
    {
        requests << QStringLiteral("tykLogging(%1,%2,%3)").arg(mode).arg(int(timeStamps)).arg(file);
    }
    void setScriptWorkingDir(const QString &dir) override
    {
        workingDir = dir;
        QDir::setCurrent(dir);
    }
    QStringList versionTexts() override
    {
        return {"2.5.0.720", "exe", "cur", scriptsDir, workingDir, m_panel.header().xmlDir, "tyk",
                m_panel.header().xmlFile, m_panel.header().svdFile, m_panel.header().migrationFile};
    }
    QWidget *scriptDialogParent() override { return m_shell.dialogParent(); }
    [[noreturn]] void exitProgram(int closeMode, int exitCode) override { throw ExitCalled{closeMode, exitCode}; }

    // ---- ScriptWindowHost: files and directories
    bool scriptLoadFile(const QString &path) override
    {
        requests << QStringLiteral("load(%1)").arg(path);
        return false;
    }
    bool scriptSaveProject(const QString &path, bool sorted) override
    {
        requests << QStringLiteral("save(%1,%2)").arg(path).arg(int(sorted));
        return false;
    }
    void scriptSetCurrentFile(const QString &path) override { currentFile = path; }
    QString scriptCurrentFile() const override { return currentFile; }
    QString scriptWorkingDir() const override { return workingDir; }
    QString scriptScriptsDir() const override { return scriptsDir; }
    void scriptSetWorkingDir(const QString &dir) override { setScriptWorkingDir(dir); }
    void scriptSetScriptsDir(const QString &dir) override { scriptsDir = dir; }
    bool scriptSelectFromCatalog(const QString &file) override
    {
        requests << QStringLiteral("catalog(%1)").arg(file);
        return false;
    }
    bool scriptExportHeaders() override
    {
        requests << QStringLiteral("export");
        return false;
    }
    bool scriptSign(const QString &file) override
    {
        requests << QStringLiteral("sign(%1)").arg(file);
        return false;
    }
    void scriptValidate(const QString &file) override { requests << QStringLiteral("validate(%1)").arg(file); }
    void scriptCheckXsd(const QString &file) override { requests << QStringLiteral("checkXsd(%1)").arg(file); }
    // Elements
    ScriptPanelHost *scriptPanel() override { return m_panel.scriptHost(); }
    void scriptRaiseElement(ActiveElement *element) override
    {
        requests << QStringLiteral("raise(%1)").arg(PanelNames::getObjectName(element));
    }
    // The window
    void scriptSetFullScreen(bool on) override { requests << QStringLiteral("fullScreen(%1)").arg(int(on)); }
    void scriptMoveWindow(int x, int y, bool raise) override
    {
        requests << QStringLiteral("move(%1,%2,%3)").arg(x).arg(y).arg(int(raise));
    }
    void scriptClearConsole() override { m_shell.console.clear(); }
    void scriptShowConsole(bool on) override { requests << QStringLiteral("showConsole(%1)").arg(int(on)); }
    void scriptShowPinMapper() override { requests << QStringLiteral("pinMapper"); }
    bool scriptGenerateXmlFromSvd(const QString &svdFile, bool treeLayout, int *entriesLeftOut) override
    {
        requests << QStringLiteral("generate(%1,%2)").arg(svdFile).arg(int(treeLayout));
        if (entriesLeftOut)
            *entriesLeftOut = 0;
        return false;
    }
    // No user answers a file dialog here.
    QString scriptFileDialog(const QString &, const QString &, const QString &, bool) override { return QString(); }
    // The target
    JLinkSettings scriptJLinkSettings() const override { return jlinkSettings; }
    void setScriptJLinkSettings(const JLinkSettings &settings) override { jlinkSettings = settings; }
    bool scriptSendTask(const QString &file, quint8, bool, quint8, quint16, QString *error) override
    {
        requests << QStringLiteral("sendTask(%1)").arg(file);
        if (error)
            *error = QStringLiteral("no adapter");
        return false;
    }
    QVector<IntelHexBlock> &scriptIntelHexBlocks() override { return intelHexBlocks; }

private:
    Panel &m_panel;
    TestShell &m_shell;
};

// A Panel in a script shell with every command family of the script engine,
// the window's among them, acting on the panel through ShellScriptHost.
class ScriptShellFixture : public ShellFixture
{
public:
    ScriptShellFixture() : ShellFixture(std::make_unique<ScriptShell>()), host(*panel, *shell)
    {
        engine().setHost(&host);
        engine().addCommands(windowCommandFamilies(&host));
    }

    ScriptEngine &engine() { return static_cast<ScriptShell *>(shell.get())->engine; }

    // One line as typed or sent, and a script file, as the window runs them.
    bool executeLine(const QString &line, int lineNumber) { return engine().executeLine(line, lineNumber); }
    bool runFile(const QString &file) { return engine().runFile(file); }

    ShellScriptHost host;
};
