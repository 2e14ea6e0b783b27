#pragma once

#include <QString>

class Panel;
class QMainWindow;
class ScriptEngine;
class WindowPanelOpen;
class WindowProject;
struct WindowRun;

// The window's start-up steps around the file argument: opening it, showing
// the window before a long open, applying the -d items, and the ends of the
// runs that finish inside start-up (-s, -g, -x, and a -b run nobody can
// close). Owned by the window; its constructor runs them in order.
class WindowStartUp final
{
public:
    // What start-up drives, each owned by the window; run is the window's
    // record of what the command line asked of this run.
    struct Parts {
        QMainWindow *window = nullptr;
        WindowRun *run = nullptr;
        Panel *panel = nullptr;
        ScriptEngine *scripts = nullptr;
        WindowProject *project = nullptr;
        WindowPanelOpen *panelOpen = nullptr;
    };

    explicit WindowStartUp(const Parts &parts) : m_parts(parts), m_run(*parts.run) {}
    Q_DISABLE_COPY_MOVE(WindowStartUp)

    // Opens the panel (.xml) or project (.qlmp) named on the command line;
    // false when it did not open or is neither.
    bool openFileArgument(const QString &file);
    // Shows the window and waits (a short while at most) until it is on
    // screen and painted; no user input is taken meanwhile.
    void showAndPaintBeforeOpen();
    // Makes the command line's logs (-c, -o) once, when the first panel
    // read has named the files it reads (or start-up read none): a log that
    // would replace one of them, or any file it may not, ends the process
    // with the reasons on standard error and exit code 1, before anything of
    // the panel runs and before anything is written. Otherwise the console
    // log is created with the lines it held. Nothing after the first call.
    void settleCommandLineLogs();
    // Sets the elements the -d items name, once, each at once with the
    // actions it starts. False when an item was refused (no "=", no element
    // takes it, a value the element cannot hold or its lock does not allow)
    // or did not hold: the panel's own actions (a setDef, a lock) replaced
    // its value later. Each such item has its line on the console.
    bool applyDefines();
    // Before the -s, -g and -x ends write: a panel with mistakes (found by
    // its read or by its SVD binding after it) or a value refused anywhere in
    // the run (a -d item, a project record, an action's setDef, a default)
    // ends the process with exit code 1, nothing written.
    void refuseWritesAfterMistakes();
    // The -s, -g and -x ends: each writes its files and ends the process.
    void runNonInteractiveExits(const QString &file, bool fileOpened, QString saveFile, bool exitAfterKeil);
    // The end of a -b run that nobody can close: the process ends as EXIT
    // would end it, with the run's counts on the console.
    [[noreturn]] void endUnattendedBatchRun();
    // Ends the process with exitCode, or with the -b run's exit code when
    // that is higher.
    [[noreturn]] void exitNonInteractive(int exitCode);

private:
    Parts m_parts;
    WindowRun &m_run;
    // The -d items were applied (once per run).
    bool m_definesApplied = false;
};
