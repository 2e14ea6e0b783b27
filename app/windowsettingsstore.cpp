/*
 * Keeps the window's settings in memory and mirrors them into the application's main store, from
 * which readStored takes them back; the settings ini is read separately into the same record. Each
 * setter writes the store and the in-memory value together, and setWorkingDir also makes the
 * folder the process's current one.
 */
#include "windowsettingsstore.h"

#include "apppaths.h"
#include "settingsini.h"

#include <QDir>
#include <QSettings>

void WindowSettingsStore::readStored()
{
    auto store = AppPaths::openMainStore();
    setWorkingDir(store->value(QStringLiteral("workingDir")).toString());
    // Without a stored value the scripts folder is "scripts" inside the program folder.
    setScriptsDir(store->value(QStringLiteral("scriptsDir"),
                               QDir(AppPaths::programDir()).filePath(QStringLiteral("scripts")))
                      .toString());
    m_settings.tykLoggingMode = quint16(store->value(QStringLiteral("TykLoggingMode"), 0).toUInt());
    m_settings.tykLoggingTimeStamps = store->value(QStringLiteral("TykLoggingTimeStamps"), false).toBool();
    m_settings.tykLoggingFilename = store->value(QStringLiteral("TykLoggingFilename")).toString();
    // apply stores 1 or 0; any nonzero number reads as enabled, and a missing key as enabled.
    m_settings.toolbarEnabled = store->value(QStringLiteral("ToolbarEnabled"), 1).toInt() != 0;
}

void WindowSettingsStore::readSettingsIni(QString &file)
{
    auto ini = AppPaths::openSettingsIni();
    m_settings.settingsIniPath = AppPaths::settingsIniPath();
    applySettingsIni(*ini, m_settings, file);
}

void WindowSettingsStore::setWorkingDir(const QString &given)
{
    // Kept absolute: a relative folder would be taken again from inside
    // itself once it is current (SETWORKINGDIR(out), then SAVE(p.qlmp)
    // writing out/out/p.qlmp).
    const QString dir = given.isEmpty() ? given : QDir(given).absolutePath();
    // An empty folder leaves the current folder unchanged but is still kept as empty.
    if (!dir.isEmpty())
        QDir::setCurrent(dir);
    // The store holds the folder since it was last set here: the same folder
    // again (every open, save and load) would only sync the store to disk.
    if (dir != m_settings.workingDir)
        AppPaths::openMainStore()->setValue(QStringLiteral("workingDir"), dir);
    m_settings.workingDir = dir;
}

void WindowSettingsStore::setScriptsDir(const QString &dir)
{
    AppPaths::openMainStore()->setValue(QStringLiteral("scriptsDir"), dir);
    m_settings.scriptsDir = dir;
    // lastDir follows the scripts folder, so the "Run script file" dialog opens there next.
    m_settings.lastDir = dir;
}

bool WindowSettingsStore::apply(quint16 loggingMode, bool timeStamps, const QString &logFile, unsigned updatePeriod,
                                bool toolbarOn)
{
    {
        // The inner block ends the store's lifetime before the members change.
        auto store = AppPaths::openMainStore();
        store->setValue(QStringLiteral("TykLoggingMode"), loggingMode);
        store->setValue(QStringLiteral("TykLoggingTimeStamps"), timeStamps);
        store->setValue(QStringLiteral("TykLoggingFilename"), logFile);
        // UpdatePeriod is only stored; no member of the record takes it here.
        store->setValue(QStringLiteral("UpdatePeriod"), updatePeriod);
        store->setValue(QStringLiteral("ToolbarEnabled"), toolbarOn ? 1 : 0);
    }
    m_settings.tykLoggingMode = loggingMode;
    m_settings.tykLoggingTimeStamps = timeStamps;
    m_settings.tykLoggingFilename = logFile;
    // True only when the toolbar setting changed (on to off or off to on); the same value gives
    // false.
    if (toolbarOn == m_settings.toolbarEnabled)
        return false;
    m_settings.toolbarEnabled = toolbarOn;
    return true;
}
