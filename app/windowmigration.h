#pragma once

#include <QString>

class Panel;
class PanelOpenRecord;
class QMainWindow;
class WindowPanelOpen;
class WindowProject;
class WindowSettingsStore;

// Importing an older generated header: the settings kept as the header
// itself, the panel named in a marker define, and the migration map that
// renames defines for it (and for the project reader). Owned by the window's
// project, which hands it the headers it loads.
class WindowMigration final
{
public:
    // What the import reads into, each owned by the window.
    struct Parts {
        QMainWindow *window = nullptr;
        Panel *panel = nullptr;
        WindowSettingsStore *settings = nullptr;
        PanelOpenRecord *openRecord = nullptr;
        WindowPanelOpen *panelOpen = nullptr;
        WindowProject *project = nullptr;
    };

    explicit WindowMigration(const Parts &parts) : m_parts(parts) {}
    Q_DISABLE_COPY_MOVE(WindowMigration)

    // Opens the panel the header names and sets its registers from the
    // header's defines; the header becomes the source of a new project.
    bool loadOld(const QString &fileName);

private:
    Parts m_parts;
};
