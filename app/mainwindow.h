#pragma once

#include "windowmigration.h"
#include "windowpanelopen.h"
#include "windowproject.h"
#include "windowscripts.h"
#include "windowsettingsstore.h"
#include "windowsigning.h"
#include "windowstartup.h"
#include "windowstate.h"
#include "windowsvdgenerate.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>

class ActiveElement;
struct CommandLineOptions;
class DiffDialog;
class LockDialog;
class Panel;
class PanelOpenRecord;
class PythonHost;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QPushButton;
class QToolBar;
class QUrl;
class ScriptEngine;
class ShowXMLDialog;
class TerminalPort;
class TykValueExchange;
class UnresolvedDialog;
class WindowConsole;
class WindowElementFinder;
class WindowIntegration;
class WindowPanelShell;
class WindowPinMapping;
class WindowPolling;
class WindowScriptHost;
class WindowTykAdapter;

// The application window around the panel model: its menus, tool bars,
// status bar, console and dialogs, and the wiring of the parts that do the
// work (each in its own class, owned here): opening panels
// (WindowPanelOpen), the project file (WindowProject), the scripts
// (WindowScripts, WindowScriptHost), the settings (WindowSettingsStore), the
// target link (WindowTykAdapter, WindowPolling) and the rest. Its
// constructor is the program's whole start-up sequence. The loaded panel's
// state lives in the Panel it holds.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const CommandLineOptions &options);
    ~MainWindow() override;

    // The panel the window shows.
    Panel *panel() const { return m_panel; }

    // ---- The run
    // What closing the window does with a modified project.
    CloseMode closingMode() const { return m_closeMode; }
    void setCloseMode(CloseMode mode) { m_closeMode = mode; }
    bool isFullScreenMode() const { return m_fullScreen; }
    // -g, -s or -x: the run ends inside start-up and nobody sees the window.
    bool runEndsAfterStartUp() const { return m_run.endsAfterStartUp; }

    // ---- The parts of the window
    // Opening panels, the post-load set-up, the home panel, the polling threads.
    WindowPanelOpen &panelOpen() { return m_panelOpen; }
    // The project file, the header export and the files no write may replace.
    WindowProject &project() { return m_project; }
    // The folders and switches, stored and from settings.ini.
    WindowSettingsStore &settingsStore() { return m_settingsStore; }
    const WindowSettings &settings() const { return m_settingsStore.settings(); }
    // The script engine, the window's script actions, and what the engine
    // and its command families ask of the window.
    ScriptEngine &scripts() { return *m_scripts; }
    WindowScripts &scriptRunner() { return m_scriptRunner; }
    WindowScriptHost &scriptHost() { return *m_scriptHost; }
    // Importing older headers.
    WindowMigration &migration() { return m_migration; }
    // Signing panel files.
    WindowSigning &signing() { return m_signing; }
    // A panel generated from an SVD file.
    WindowSvdGenerate &svdGenerate() { return m_svdGenerate; }
    // The window's embedded Python; started by the first panel that uses it.
    PythonHost *pythonHost() const { return m_python.get(); }
    // The console dock: the log, script prompt and terminal (windowconsole.h).
    WindowConsole &console() { return *m_console; }
    // The adapter link (made and kept there), the firmware version and update.
    WindowTykAdapter &tykAdapter() { return *m_tykAdapter; }
    // The J-Link settings and the polling threads with their run flags.
    WindowPolling &polling() { return *m_polling; }
    // The panel's terminal port, or null.
    TerminalPort *terminal() const { return m_panelOpen.terminal(); }
    // What the panel asks of the window.
    WindowPanelShell &panelShell() { return *m_panelShell; }
    // What the pin views ask of the window, and its pin views.
    WindowPinMapping &pinMapping() { return *m_pinMapping; }
    // The value-list exchange behind sendUSB and recData.
    TykValueExchange &tykValues() { return *m_tykValues; }
    // The Keil tools menu, the launcher service and the help.
    WindowIntegration &integration() { return *m_integration; }
    // Finding, raising and marking elements.
    WindowElementFinder &elementFinder() { return *m_elementFinder; }

    // A console line, echoed to standard error when the run asks for it.
    void consolePrint(QString html);
    // The settings the settings dialog stored: the console and the tool bar follow.
    void applySettings(quint16 loggingMode, bool timeStamps, QString logFile, unsigned updatePeriod,
                       bool toolbarEnabled);

public slots:
    // ---- File and Extras menus
    void editGUI();
    void switchFullscreenMode();
    void on_anchorClicked(const QUrl &url);
    void clearConsole();
    // What opening a panel enables, and what the home panel disables.
    void updatePanelActions();
    void updateHomeActions();
    // The application notes of the panel: the menu of the launcher bar's
    // button, and the note its entry opens.
    void createAppNotesMenu();
    void showAppNotes();
    void showForum();
    // Asks for panel files and validates each (PanelValidation::validateFiles).
    void validateDefines();
    // The SVD tree dialog.
    void showSvdTree();

private slots:
    void showSettingsDialog();
    // Shows the lock graph of the panel.
    void showLocks();
    void expandBranch();
    void collapseBranch();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The window's geometry and the stored settings.
    void readSettings();
    void writeSettings();
    // The console and the tool bar follow settings just stored.
    void followSettings(bool toolbarChanged);
    bool openDropped(const QString &path);
    void expandOrCollapseBranch(bool expand);
    // Gives the panel and the script engine the window's Python host.
    void setUpPython();

    // Window furniture
    void createGui();
    void createActions();
    void createToolBars();
    void createStatusBar();
    // The file label of the status bar: the panel file and its version.
    void showPanelFile(const QString &path);

    // ---- The window's state; what others read goes through the accessors above.
    WindowSettingsStore m_settingsStore;
    WindowRun m_run;
    WindowActions m_actions;
    CloseMode m_closeMode = CloseMode::Ask;
    bool m_fullScreen = false;
    bool m_wasMaximized = false;

    // ---- The parts, in the order they are made: each gets those it needs.
    std::unique_ptr<WindowPanelShell> m_panelShell;
    Panel *m_panel = nullptr;
    std::unique_ptr<ScriptEngine> m_scripts;
    // The folders searched for the next open; the opens refused to a run that writes.
    std::unique_ptr<PanelOpenRecord> m_openRecord;
    std::unique_ptr<WindowPinMapping> m_pinMapping;
    std::unique_ptr<WindowElementFinder> m_elementFinder;
    std::unique_ptr<WindowIntegration> m_integration;
    std::unique_ptr<WindowTykAdapter> m_tykAdapter;
    std::unique_ptr<WindowPolling> m_polling;
    std::unique_ptr<TykValueExchange> m_tykValues;
    WindowScripts m_scriptRunner;
    WindowProject m_project;
    WindowMigration m_migration;
    WindowPanelOpen m_panelOpen;
    // The start-up steps around the file argument.
    WindowStartUp m_startUp;
    WindowSigning m_signing;
    WindowSvdGenerate m_svdGenerate;
    std::unique_ptr<WindowScriptHost> m_scriptHost;
    std::unique_ptr<PythonHost> m_python;

    // ---- Furniture
    WindowConsole *m_console = nullptr;
    QToolBar *m_harbikToolBar = nullptr;
    QToolBar *m_mainToolBar = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_fileLabel = nullptr;
    QPushButton *m_forumButton = nullptr;
    QPushButton *m_appNotesButton = nullptr;

    // Dialogs owned by the window
    UnresolvedDialog *m_unresolvedDialog = nullptr;
    DiffDialog *m_diffDialog = nullptr;
    LockDialog *m_lockDialog = nullptr;
    QPointer<ShowXMLDialog> m_xmlDialog;
};
