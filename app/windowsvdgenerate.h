#pragma once

#include <QtGlobal>

#include <functional>

class Panel;
class QString;
class QWidget;
class WindowSettingsStore;

// The "Generate XML from SVD" command: asks for the SVD file and the layout,
// writes the generated panel (generatePanelFromSvd), then offers to open it.
// Owned by the window.
class WindowSvdGenerate final
{
public:
    // openPanel opens a panel file in the window, with its set-up.
    WindowSvdGenerate(QWidget *dialogParent, Panel &panel, const WindowSettingsStore &settings,
                      std::function<void(const QString &)> openPanel);
    Q_DISABLE_COPY_MOVE(WindowSvdGenerate)

    void generateXMLFromSVD();

private:
    QWidget *m_dialogParent;
    Panel &m_panel;
    const WindowSettingsStore &m_settings;
    std::function<void(const QString &)> m_openPanel;
};
