#pragma once

#include "windowstate.h"

#include <QString>

// The window's stored settings: the folders, the adapter's log and the tool
// bar kept per installation, and the switches of settings.ini. Setting a
// folder makes it current and stores it. Owned by the window; the helpers
// that read or change a folder get it.
class WindowSettingsStore final
{
public:
    WindowSettingsStore() = default;
    Q_DISABLE_COPY_MOVE(WindowSettingsStore)

    const WindowSettings &settings() const { return m_settings; }
    WindowSettings &edit() { return m_settings; }
    QString workingDir() const { return m_settings.workingDir; }
    QString scriptsDir() const { return m_settings.scriptsDir; }

    // The working folder becomes the process's current folder (when not
    // empty) and is stored.
    void setWorkingDir(const QString &dir);
    // The scripts folder, stored; the next file dialog starts there.
    void setScriptsDir(const QString &dir);
    // The folders, the adapter's log and the tool bar switch as stored.
    void readStored();
    // The switches of settings.ini; "loadonstart" may name the file to open.
    void readSettingsIni(QString &file);
    // Stores what the settings dialog set; true when the tool bar switch changed.
    bool apply(quint16 loggingMode, bool timeStamps, const QString &logFile, unsigned updatePeriod,
               bool toolbarOn);

private:
    WindowSettings m_settings;
};
