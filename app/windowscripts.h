#pragma once

#include <QString>

#include <functional>

class Panel;
class QWidget;
class ScriptEngine;
struct WindowActions;
struct WindowRun;
class WindowScriptHost;
class WindowSettingsStore;

// The window's script actions: running a script file (the -o log named
// first), a line typed or sent, the "Run script file" command and the macro
// recorder with its commands. The script engine does the interpreting.
// Owned by the window.
class WindowScripts final
{
public:
    // What the actions run through, each owned by the window; the actions
    // are the window's (the recorder's change their texts).
    struct Parts {
        QWidget *dialogParent = nullptr;
        ScriptEngine *engine = nullptr;
        Panel *panel = nullptr;
        const WindowRun *run = nullptr;
        const WindowSettingsStore *settings = nullptr;
        const WindowActions *actions = nullptr;
    };

    explicit WindowScripts(const Parts &parts) : m_parts(parts) {}
    Q_DISABLE_COPY_MOVE(WindowScripts)

    // Connects the engine to the window's host (its command families) and
    // echoes its lines through print.
    void setUpEngine(WindowScriptHost *host, const std::function<void(const QString &)> &print);
    bool runFile(const QString &fileName);
    bool executeLine(const QString &line, int lineNumber);
    // "Run script file": asks for the file and runs it.
    void runChosenFile();
    // "Record script": starts recording into a file asked for, or stops.
    void startStopRecording();
    // "Add script command": the recorder's command dialog.
    void addRecordCommand();

private:
    Parts m_parts;
};
