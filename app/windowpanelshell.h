#pragma once

#include "panelshell.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class Panel;
class QMainWindow;
class ScriptEngine;
class TykValueExchange;
class WindowElementFinder;
class WindowPanelOpen;
class WindowSettingsStore;
class WindowTykAdapter;

// The window as the panel sees it: showing the panel widget, the macro
// recorder, and the element actions that reach beyond the panel (loading a
// file, running a script or a program, the Tyk value lists). Owned by the
// window; the panel holds it as its shell.
class WindowPanelShell final : public PanelShell
{
public:
    // What the shell reaches, each owned by the window; the panel widget is
    // window's central widget. The panel and the parts made after it join
    // through setParts.
    struct Parts {
        QMainWindow *window = nullptr;
        ScriptEngine *scripts = nullptr;
        WindowSettingsStore *settings = nullptr;
        Panel *panel = nullptr;
        WindowElementFinder *elementFinder = nullptr;
        WindowTykAdapter *tykAdapter = nullptr;
        TykValueExchange *tykValues = nullptr;
        WindowPanelOpen *panelOpen = nullptr;
    };

    explicit WindowPanelShell(const Parts &parts) : m_parts(parts) {}
    void setParts(const Parts &parts) { m_parts = parts; }
    Q_DISABLE_COPY_MOVE(WindowPanelShell)

    void showPanelWidget(QWidget *widget) override;
    QWidget *dialogParent() override;
    // Whether the recorder's stream has somewhere to write.
    bool isRecording() const override;
    // Writes line to the recorder and echoes consoleLine on the console, each
    // followed by the pending comment.
    void recordScriptLine(const QString &line, const QString &consoleLine) override;
    QString runningScriptFile() const override;
    void setProjectModified() override;
    void cancelHighlight() override;
    void loadFile(const QString &name) override;
    void runScript(const QString &text) override;
    void startProgram(const QString &program) override;
    // The Tyk value lists: sendUSB packs a send list and transfers it,
    // recData unpacks the reply of that transfer into elements and variables.
    void sendUSB(const QString &values) override;
    void recData(const QString &values) override;
    // The register tables' link and folder.
    TykLink *tykLinkForTables(bool create) override;
    QString tableWorkingDirectory() const override;
    void setTableWorkingDirectory(const QString &dir) override;

    // Deletes the panel widgets that were replaced while an element walk ran.
    void deleteRetiredPanelWidgets();

private:
    Parts m_parts;
    // Panel widgets replaced while an element walk ran: deleted later, or at
    // the next open when no walk runs then.
    QList<QPointer<QWidget>> m_retiredPanelWidgets;
};
