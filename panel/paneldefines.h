#pragma once

#include <QString>

class ActiveElement;
class Panel;
class QObject;
class QWidget;

// The defines of a panel's elements: the register paths they name, the SVD
// registers they are bound to, and setting an element by its define as a
// script or the command line does. Owned by the panel (Panel::defines()).
class PanelDefines final
{
public:
    explicit PanelDefines(Panel &panel) : m_panel(panel) {}
    PanelDefines(const PanelDefines &) = delete;
    PanelDefines &operator=(const PanelDefines &) = delete;

    void assignRegisterField(const QString &define, const QString &header, ActiveElement *element, bool isSvd);
    // Binds the poll entries of SVD-bound variables to their registers.
    void bindSvdVariables();
    // Reports an SVD-bound element whose register or field the SVD file lacks.
    void checkSvdBinding(const QString &objectName);

    bool setElementByDefine(const QString &name, const QString &value);
    // Sets the "$DIR$" entry the scripts name their folder by (makeDirElement).
    void setDirEntry(const QString &entry, QWidget *parent);
    // The hidden "$DIR$" element: made (a child of parent) and registered
    // when the panel has none, at a panel's open and at the script's first
    // directory entry alike.
    ActiveElement *makeDirElement(QWidget *parent);
    void resetToDefaults();
    // The change bookkeeping of an element's change; false when it does not count.
    bool recordElementChange(QObject *sender);

private:
    void consolePrintSvdNotFound(const QString &name);

    Panel &m_panel;
};
