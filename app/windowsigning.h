#pragma once

#include <QString>

#include <functional>

class PanelOpenRecord;
class QWidget;
class WindowSettingsStore;

// The "Sign XML File" command and the signing of one panel file
// (signPanelFile, panelsigning.h). Owned by the window.
class WindowSigning final
{
public:
    // opensMustBeUsableForWrites: whether the run now writes only from panels
    // it may use (a file it refused to open is not signed then).
    WindowSigning(QWidget *dialogParent, const WindowSettingsStore &settings, const PanelOpenRecord &openRecord,
                  std::function<bool()> opensMustBeUsableForWrites);
    Q_DISABLE_COPY_MOVE(WindowSigning)

    // Signs a panel file in place, unless a run that writes refused to use
    // it; false when it was not signed, and then the file is left byte for byte.
    bool signXmlChecksum(const QString &path);
    // Asks for panel files and signs each.
    void signFile();

private:
    QWidget *m_dialogParent;
    const WindowSettingsStore &m_settings;
    const PanelOpenRecord &m_openRecord;
    std::function<bool()> m_opensMustBeUsableForWrites;
};
