#pragma once

#include <QString>

#include <functional>
#include <utility>

class Panel;
class QWidget;
class ScriptEngine;
class TykLink;
class WindowSettingsStore;

// The window's side of the Tyk adapter: its link on the panel's port (made
// when first needed, with the window's console and log settings, and kept
// here), the report of a port that cannot be opened, and the adapter's
// firmware version and update. Owned by the window; whoever needs the link
// (the panel's tables and value lists, the scripts, the settings dialog)
// asks for it here.
class WindowTykAdapter final
{
public:
    // print puts a line on the window's console; the boxes are dialogParent's.
    WindowTykAdapter(QWidget *dialogParent, Panel &panel, ScriptEngine &scripts, const WindowSettingsStore &settings,
                     std::function<void(const QString &)> print)
        : m_dialogParent(dialogParent)
        , m_panel(panel)
        , m_scripts(scripts)
        , m_settings(settings)
        , m_print(std::move(print))
    {
    }
    // The link goes with the adapter.
    ~WindowTykAdapter();
    Q_DISABLE_COPY_MOVE(WindowTykAdapter)

    // The folder of the adapter's firmware files and updater.
    static QString firmwarePath();

    // The window's adapter link: made, with the window's log settings, when
    // create is set and none exists.
    TykLink *link(bool create);
    // The link, or null while none was made.
    TykLink *currentLink() const { return m_link; }
    // Puts link in place of the adapter link, which is deleted.
    void replaceLink(TykLink *link);
    // Deletes the link; the next one is made when needed.
    void closeLink();
    // Opens the link's log with these settings. create makes the link first
    // when there is none (without opening the window's log on it);
    // otherwise only an existing link changes its log.
    void openLog(quint16 mode, bool timeStamps, const QString &file, bool create);
    // The log settings of the link; false when there is no link.
    bool logSettings(quint16 &mode, bool &timeStamps, QString &file) const;

    // Asks the adapter for its firmware version and compares it with the
    // panel's range: a message box, or console lines only when quiet.
    void queryFirmwareVersion(bool quiet);
    // "Update Tyk": runs the updater on a firmware file the user picks, the
    // link disconnected and the panel's timers stopped meanwhile.
    void updateFirmware();

private:
    // The link's traffic log, a failure reported.
    void openLinkLog(quint16 mode, bool timeStamps, const QString &file);
    // A COM port that cannot be opened: an error on the console, standard
    // error and the -c log, and a script error of the line that needed it.
    void reportOpenFailure(const QString &text, bool repeated);
    // A new adapter link on the panel's port whose console lines and open
    // failures reach the window; the caller opens its log.
    TykLink *newLink();

    QWidget *m_dialogParent;
    Panel &m_panel;
    ScriptEngine &m_scripts;
    const WindowSettingsStore &m_settings;
    std::function<void(const QString &)> m_print;
    // The adapter link; null while none was made.
    TykLink *m_link = nullptr;
    // The script line whose failed open was counted last; empty outside scripts.
    QString m_openFailureStep;
};
