// MainWindow: the three settings stores (per installation, global, settings.ini)
// and the settings dialog.
#include "mainwindow.h"

#include "apppaths.h"
#include "quillpanel.h"
#include "settingsdialog.h"
#include "settingsini.h"
#include "tyklink.h"
#include "windowconsole.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTextBrowser>
#include <QToolBar>

void MainWindow::readSettings()
{
    auto store = AppPaths::openMainStore();
    const QByteArray geometry = store->value(QStringLiteral("geometry")).toByteArray();
    // A missing or unusable saved geometry falls back to a maximised window.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // Without a window manager nothing maximises a window: give it the
        // screen's size too, so it starts filling the screen either way.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // Both folders go through their setters, which also change the process's current directory and
    // write back to the store.
    setWorkingDir(store->value(QStringLiteral("workingDir")).toString());
    // With no stored value, the scripts folder defaults to "scripts" under the program's folder.
    // setScriptsDir then stores that default.
    setScriptsDir(store->value(QStringLiteral("scriptsDir"),
                               QDir(AppPaths::programDir()).filePath(QStringLiteral("scripts")))
                      .toString());
    // A missing key gives mode 0. The stored unsigned value is narrowed to 16 bits.
    m_settings.tykLoggingMode = quint16(store->value(QStringLiteral("TykLoggingMode"), 0).toUInt());
    m_settings.tykLoggingTimeStamps = store->value(QStringLiteral("TykLoggingTimeStamps"), false).toBool();
    m_settings.tykLoggingFilename = store->value(QStringLiteral("TykLoggingFilename")).toString();
    // The toolbar setting is stored as the integer 1 or 0, and it is on when the key is missing.
    m_settings.toolbarEnabled = store->value(QStringLiteral("ToolbarEnabled"), 1).toInt() != 0;
}

void MainWindow::readSettingsIni(QString &file)
{
    auto ini = AppPaths::openSettingsIni();
    m_settings.settingsIniPath = AppPaths::settingsIniPath();
    // The path is kept in m_settings beside what applySettingsIni reads, and file is handed
    // through by reference.
    applySettingsIni(*ini, m_settings, file);
}

void MainWindow::writeSettings()
{
    auto store = AppPaths::openMainStore();
    // In full screen the geometry is not saved, so the store keeps the last windowed geometry for
    // the next start.
    if (!m_fullScreen)
        store->setValue(QStringLiteral("geometry"), saveGeometry());
    store->setValue(QStringLiteral("workingDir"), m_settings.workingDir);
}

void MainWindow::setWorkingDir(const QString &dir)
{
    // An empty folder leaves the process's current directory as it is, but the empty value is
    // still stored and kept.
    if (!dir.isEmpty())
        QDir::setCurrent(dir);
    // The store holds the folder since it was last set here: the same folder
    // again (every open, save and load) would only sync the store to disk.
    if (dir != m_settings.workingDir)
        AppPaths::openMainStore()->setValue(QStringLiteral("workingDir"), dir);
    m_settings.workingDir = dir;
}

void MainWindow::setScriptsDir(const QString &dir)
{
    // Unlike the working folder, this is written on every call. lastDir is reset so that the next
    // script file dialog opens in the scripts folder.
    AppPaths::openMainStore()->setValue(QStringLiteral("scriptsDir"), dir);
    m_settings.scriptsDir = dir;
    m_settings.lastDir = dir;
}

void MainWindow::applySettings(quint16 loggingMode, bool timeStamps, QString logFile,
                               unsigned updatePeriod, bool toolbarOn)
{
    {
        // The inner block ends the store's life before the window itself is updated.
        auto store = AppPaths::openMainStore();
        store->setValue(QStringLiteral("TykLoggingMode"), loggingMode);
        store->setValue(QStringLiteral("TykLoggingTimeStamps"), timeStamps);
        store->setValue(QStringLiteral("TykLoggingFilename"), logFile);
        // The update period is only stored, not kept in m_settings. showSettingsDialog reads it
        // back with a default of 2.
        store->setValue(QStringLiteral("UpdatePeriod"), updatePeriod);
        store->setValue(QStringLiteral("ToolbarEnabled"), toolbarOn ? 1 : 0);
    }
    m_settings.tykLoggingMode = loggingMode;
    m_settings.tykLoggingTimeStamps = timeStamps;
    m_settings.tykLoggingFilename = logFile;
    if (m_console)
        m_console->scrollToEnd();
    // The toolbar is touched only when the setting changes, and it stays hidden in full screen
    // whatever the setting.
    if (toolbarOn != m_settings.toolbarEnabled) {
        m_settings.toolbarEnabled = toolbarOn;
        if (m_harbikToolBar)
            m_harbikToolBar->setVisible(toolbarOn && !m_fullScreen);
    }
}

void MainWindow::showSettingsDialog()
{
    auto store = AppPaths::openMainStore();
    const unsigned updatePeriod = store->value(QStringLiteral("UpdatePeriod"), 2).toUInt();
    const bool toolbarOn = store->value(QStringLiteral("ToolbarEnabled"), 1).toInt() != 0;
    // The store is released before the modal dialog runs, so it is not held open across exec().
    store.reset();

    SettingsDialog dialog(this);
    // Stored relative folders are shown resolved against the current directory.
    dialog.setWorkingDirText(QDir(m_settings.workingDir).absolutePath());
    dialog.setScriptsDir(QDir(m_settings.scriptsDir).absolutePath());
    dialog.setValues(m_settings.tykLoggingMode, m_settings.tykLoggingTimeStamps, m_settings.tykLoggingFilename, updatePeriod);
    dialog.setToolbarChecked(toolbarOn);
    dialog.exec();
}
