#pragma once

#include "scripthost.h"
#include "scriptwindowhost.h"

#include "windowstate.h"

#include <QtGlobal>

#include <functional>
#include <utility>

class Panel;
class QMainWindow;
class QObject;
class WindowConsole;
class WindowElementFinder;
class WindowPanelOpen;
class WindowPinMapping;
class WindowPolling;
class WindowProject;
class WindowSettingsStore;
class WindowSigning;
class WindowTykAdapter;

// The window as the script engine sees it: the console, the panel's
// registries and the settings scripts change (ScriptHost), and the commands
// on files, elements, tables, the window and the target (ScriptWindowHost),
// each the operation the window's menus or the mouse use. Owned by the window.
class WindowScriptHost final : public ScriptHost, public ScriptWindowHost
{
public:
    // What the commands act on, each owned by the window.
    struct Parts {
        QMainWindow *window = nullptr;
        Panel *panel = nullptr;
        WindowRun *run = nullptr;
        WindowSettingsStore *settings = nullptr;
        WindowProject *project = nullptr;
        WindowPanelOpen *panelOpen = nullptr;
        WindowSigning *signing = nullptr;
        WindowElementFinder *elementFinder = nullptr;
        WindowPinMapping *pinMapping = nullptr;
        WindowPolling *polling = nullptr;
        WindowTykAdapter *tykAdapter = nullptr;
    };
    // What only the window itself does.
    struct WindowSide {
        // A line on the console (and standard error, when the run echoes).
        std::function<void(const QString &)> print;
        std::function<bool()> isFullScreen;
        std::function<void()> switchFullScreen;
        std::function<void(CloseMode)> setCloseMode;
    };

    WindowScriptHost(const Parts &parts, WindowSide window) : m_parts(parts), m_panel(*parts.panel), m_side(std::move(window)) {}
    // The console, once the window built it.
    void setConsole(WindowConsole *console) { m_console = console; }
    Q_DISABLE_COPY_MOVE(WindowScriptHost)

    // ---- ScriptHost
    void printOnConsole(const QString &html) override;
    ActiveElement *elementByDefine(const QString &define) override;
    QList<ActiveElement *> scriptElements() override;
    ActiveElement *elementByObjectName(const QString &name) override;
    QHash<QString, DataClass *> scriptVariables() override;
    bool elementEnabled(QObject *element) override;
    bool registerValueText(const QString &objectName, QString *text) override;
    bool tableCell(const QString &define, int row, int column, QString *text, bool *numericColumn,
                   bool *inRange) override;
    void setDirEntry(const QString &entry) override;
    void setLogSetDefs(bool on) override;
    bool quietMode() const override;
    void setQuietMode(bool on) override;
    void setIoCheckMode(quint16 mode) override;
    void setTykLogging(int mode, bool timeStamps, const QString &file) override;
    void setScriptWorkingDir(const QString &dir) override;
    QStringList versionTexts() override;
    QWidget *scriptDialogParent() override;
    [[noreturn]] void exitProgram(int closeMode, int exitCode) override;

    // ---- ScriptWindowHost: files and directories
    bool scriptLoadFile(const QString &path) override;
    bool scriptSaveProject(const QString &path, bool sorted) override;
    void scriptSetCurrentFile(const QString &path) override;
    QString scriptCurrentFile() const override;
    QString scriptWorkingDir() const override;
    QString scriptScriptsDir() const override;
    void scriptSetWorkingDir(const QString &dir) override;
    void scriptSetScriptsDir(const QString &dir) override;
    bool scriptSelectFromCatalog(const QString &file) override;
    bool scriptExportHeaders() override;
    bool scriptSign(const QString &file) override;
    void scriptValidate(const QString &file) override;
    void scriptCheckXsd(const QString &file) override;
    // Elements
    ScriptPanelHost *scriptPanel() override;
    void scriptRaiseElement(ActiveElement *element) override;
    // The window
    void scriptSetFullScreen(bool on) override;
    void scriptMoveWindow(int x, int y, bool raise) override;
    void scriptClearConsole() override;
    void scriptShowConsole(bool on) override;
    void scriptShowPinMapper() override;
    bool scriptGenerateXmlFromSvd(const QString &svdFile, bool treeLayout, int *entriesLeftOut) override;
    QString scriptFileDialog(const QString &caption, const QString &directory, const QString &filter,
                             bool open) override;
    // The target
    JLinkSettings scriptJLinkSettings() const override;
    void setScriptJLinkSettings(const JLinkSettings &settings) override;
    bool scriptSendTask(const QString &file, quint8 header1, bool flag, quint8 header3, quint16 word,
                        QString *error) override;
    QVector<IntelHexBlock> &scriptIntelHexBlocks() override;

private:
    Parts m_parts;
    Panel &m_panel;
    WindowSide m_side;
    WindowConsole *m_console = nullptr;
    // The Intel HEX blocks WRITEBSL read, in reading order; never emptied.
    QVector<IntelHexBlock> m_intelHexBlocks;
};
