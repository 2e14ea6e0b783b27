#pragma once

#include "openprogress.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class Panel;
class PanelOpenRecord;
class PanelValidation;
struct PanelReadOptions;
class QMainWindow;
class QWidget;
class ScriptEngine;
class TerminalPort;
class TykValueExchange;
class WindowConsole;
class WindowElementFinder;
class WindowIntegration;
class WindowPanelShell;
class WindowPinMapping;
class WindowPolling;
class WindowProject;
struct WindowRun;
class WindowScripts;
class WindowSettingsStore;
class WindowStartUp;
class WindowTykAdapter;

// Opening a panel into the window: the read (asking for another file when it
// cannot be read), the SVD binding, the post-load set-up, the home panel of
// a new project, reloading, the status bar's progress while a panel opens,
// the panel's terminal port and the polling threads. Owned by the window.
class WindowPanelOpen final
{
public:
    // What an open drives: the window it shows the panel in, and the parts
    // of the window it sets up, each owned by the window.
    struct Parts {
        QMainWindow *window = nullptr;
        Panel *panel = nullptr;
        WindowRun *run = nullptr;
        WindowSettingsStore *settings = nullptr;
        ScriptEngine *scripts = nullptr;
        PanelOpenRecord *openRecord = nullptr;
        WindowPinMapping *pinMapping = nullptr;
        WindowElementFinder *elementFinder = nullptr;
        TykValueExchange *tykValues = nullptr;
        WindowTykAdapter *tykAdapter = nullptr;
        WindowPolling *polling = nullptr;
        WindowIntegration *integration = nullptr;
        WindowPanelShell *panelShell = nullptr;
        WindowStartUp *startUp = nullptr;
        WindowProject *project = nullptr;
        WindowScripts *scriptRunner = nullptr;
    };
    // What an open changes of the window's menus.
    struct Menus {
        std::function<void()> panelShown;    // a panel opened: its commands on
        std::function<void()> homeShown;     // the home panel: nothing to save
        std::function<void()> notesChanged;  // the panel's application notes
    };

    WindowPanelOpen(const Parts &parts, Menus menus);
    Q_DISABLE_COPY_MOVE(WindowPanelOpen)

    // The console, once the window built it.
    void setConsole(WindowConsole *console) { m_console = console; }

    // "Open XML": asks for a panel file and opens it.
    void open();
    bool open(const QString &fileName);
    // open(fileName) for a panel the user names (the command line, "Open
    // XML", a drop, "Reopen XML"): it is read with its own folder current,
    // so the names it gives relative to the current folder (its ELF file, a
    // log element's file) are this panel's, not those of a folder an earlier
    // run or panel left current. A failed open leaves the current folder as
    // it was.
    bool openInItsFolder(const QString &fileName);
    void newProject();
    void reopen();
    // False when the file did not open (the home panel is shown then).
    bool loadFile(QString name, bool absolute);
    bool readPanelFile(const QString &file);
    // How long a panel read runs before the status bar says how far it is
    // (a second unless set otherwise, for every window of the process).
    static void setReadProgressAfterMs(int ms);
    // The window's side of the set-up after a read: the load message, the
    // port choice, the adapter check, the target connection, then the
    // panel's finish (PanelLoader::finishLoad), the firmware query, the
    // application notes, the polling threads and the formula checks.
    void initLoadedConfiguration(bool resetValues);
    // Empties the panel and the window's view of it before the next panel.
    void clearPanelState();
    // Stops the polling threads and the panel's timers.
    void stopPollingThreads();
    void startPollingThreads();
    // The window shows the home panel.
    bool isHomePanelShown() const { return m_homePanelShown; }
    // Whether an open now must be usable for writes (unusableOpenReason,
    // panelopenrecord.h, empty) to count as opened: in runs that end after
    // start-up and in batch runs.
    bool opensMustBeUsableForWrites() const;
    // What a panel read takes from the command line and the window's state.
    PanelReadOptions panelReadOptions() const;
    // Panel validation with the window's read options; it prints its
    // findings on the console and changes nothing.
    PanelValidation panelValidation() const;
    // The panel's terminal port, or null.
    TerminalPort *terminal() const { return m_terminalPort; }

private:
    // Whether an open now is a batch run's (the -b run's panel, or one a
    // script opens): a panel with mistakes opens, each counts as a script
    // error, and the run writes nothing from it.
    bool batchRunOpens() const;
    // Asks for another file in place of file, which could not be opened for
    // reason: the reason first (the console keeps it too), then the file
    // dialog titled caption. On cancel the console says file was not opened.
    QString chooseInstead(const QString &file, const QString &caption, const QString &reason,
                          const QString &filter);
    void printLoadMessage();
    // True while start-up opens the panel a -g or -s run writes the headers of.
    bool headersWrittenAfterStartUp() const;
    // Shows how far the open is in the status bar, when due.
    void showOpenProgress(OpenProgress::Step step, int done = -1, int total = -1);
    // The open ends: its time in the status bar after a long one.
    void finishOpenProgress(bool opened);
    // Resolves and opens the panel's SVD file (asking where it is when it
    // cannot be found) and binds the SVD-bound variables.
    bool loadSvdFile();
    void openTerminalPort(const QString &portName, const QString &settings);

    Parts m_parts;
    Menus m_menus;
    WindowConsole *m_console = nullptr;
    // The panel's terminal: a receive-only serial port shown in the console's
    // "Terminal" tab. Stays open until the next panel names another.
    TerminalPort *m_terminalPort = nullptr;
    bool m_openingHomePanel = false; // set while the home panel of a new project is read
    bool m_homePanelShown = false;   // the window shows the home panel
    // The last read's containers that fit themselves to their current page.
    QList<QPointer<QWidget>> m_fittingContainers;
    // What the status bar says while a panel opens, from the read to the
    // end of the post-load pass.
    OpenProgress m_openProgress;
};
