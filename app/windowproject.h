#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DiffDialog;
class Panel;
class QIODevice;
class QMainWindow;
class RegisterRecord;
class ScriptEngine;
class TykValueExchange;
class UnresolvedDialog;
class WindowMigration;
class WindowPanelOpen;
struct WindowRun;
enum class WrittenKind;
class WindowSettingsStore;

namespace WriteGuard {
struct ProtectedFiles;
}

// The project file (.qlmp) of the open panel: writing it with its headers,
// reading it back into the panel or only comparing it with the panel's
// values, the older headers it imports (WindowMigration), the header export
// and the files no write may replace. Owned by the window.
class WindowProject final
{
public:
    // What the project reads and writes through, each owned by the window.
    struct Parts {
        QMainWindow *window = nullptr;
        Panel *panel = nullptr;
        WindowRun *run = nullptr;
        WindowSettingsStore *settings = nullptr;
        ScriptEngine *scripts = nullptr;
        TykValueExchange *tykValues = nullptr;
        WindowPanelOpen *panelOpen = nullptr;
        WindowMigration *migration = nullptr;
    };

    explicit WindowProject(const Parts &parts) : m_parts(parts) {}
    Q_DISABLE_COPY_MOVE(WindowProject)

    // The dialogs the window made for the unresolved entries and the differences.
    void setDialogs(UnresolvedDialog *unresolved, DiffDialog *differences);

    Panel *panel() const { return m_parts.panel; }
    QString scriptsDir() const;

    // The current project file (a header read in counts); empty when none.
    QString currentProjectFile() const { return m_projectFile; }
    // The project file becomes the window's: its folder the working folder,
    // its name in the title.
    void setCurrentFile(const QString &file);
    QString getCurrentFileName() const;
    // Before the next panel is read: no project file.
    void forgetProjectFile() { m_projectFile.clear(); }

    // Opens a project, or an older header (WindowMigration); an empty name
    // asks for the file.
    bool load(const QString &fileName);
    // Reads a project into the open panel (setValues) or only compares it with
    // the panel's values. False when the reading stopped early: *errorText then
    // holds the XML error with its position, or is empty when the cause was
    // reported already.
    bool loadProject(QIODevice *device, bool setValues, QString *errorText);
    // "Show differences": the panel's values against a project's.
    void showDifferences();

    // Writes the project, then the header files; false when the project or one
    // of its headers could not be written or the export was refused.
    bool saveProjectFile(const QString &fileName, bool sorted);
    bool save();
    bool saveAs();
    // Asks whether a modified project is saved first; false when cancelled.
    bool maybeSave();
    // Save and the script saves while the home panel (or no panel) is shown:
    // reported and counted as a refused save; true when refused.
    bool refuseSaveWithoutPanel(const QString &fileName);
    // Why a run that saves by itself must not write its project to fileName
    // (the panel being read, or an existing file that is no project); empty
    // when it may.
    QString projectSaveRefusal(const QString &fileName) const;
    // The files no write may replace (the loaded panel, the running scripts,
    // the project) and those no log may replace besides: the panel's
    // companion files, its SVD file where it is looked for and the headers
    // it writes (left out when a header is what is written).
    WriteGuard::ProtectedFiles protectedFiles(WrittenKind written) const;

    // Whether a register of the panel names a header.
    bool headerFilesToExport() const;
    // Every header (all) or only the changed ones; false when a header could
    // not be written or the export was refused.
    bool exportHeaderFiles(bool all);

    // Applies one "#define NAME VALUE" line, split into words, to the elements
    // bound to the register.
    void setRegisterFromDefineLine(RegisterRecord *reg, QStringList *words);
    // The defines a read file left unset (links, one "<a href>" line each)
    // and its lines that match no element (lines, "#define NAME VALUE"; the
    // drop names taken out): on the console under lineTitle, at most a
    // console's worth with a moreTitle count of the rest, and in the
    // unresolved dialog.
    void reportUnresolved(QStringList links, QStringList lines, const QStringList &dropNames,
                          const QString &lineTitle, const QString &moreTitle);

private:
    // saveProjectFile without the count.
    bool writeProjectFile(const QString &fileName, bool sorted);
    // A console warning when the saved project's panel will not be found
    // when the project is opened again.
    void warnWhenPanelNotFound(const QString &projectPath);
    // The header files the panel's registers write, each once, in module
    // order: during a save those the save found first.
    QStringList headerNames() const;

    Parts m_parts;
    // The header names of the save under way, found once for its checks: the
    // project's refusal check and each write guard's walked every register.
    std::optional<QStringList> m_headerNamesOfSave;
    UnresolvedDialog *m_unresolvedDialog = nullptr;
    DiffDialog *m_diffDialog = nullptr;
    QString m_projectFile;
};
