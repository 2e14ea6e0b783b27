#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Panel;
class QObject;

// A renamed define carried along wherever the panel names it. Owned by the
// panel (Panel::rename()).
class PanelRename final
{
public:
    explicit PanelRename(Panel &panel) : m_panel(panel) {}
    PanelRename(const PanelRename &) = delete;
    PanelRename &operator=(const PanelRename &) = delete;

    // Carries a renamed define along wherever the panel names it: the LEDs,
    // plot curves, dials, thermometers and log columns that show it; the
    // conditions, setDef lists, sendUSB names and lockon conditions of every
    // element; the setDef lists of tab pages; the lock records and waiting
    // locks; the formula columns of register tables. Formula labels are
    // renamed by their editor. Names match as whole references (the define,
    // or the define and a keyword).
    void carryDefineReferences(const QString &oldName, const QString &newName);
    // The same, with the actions, conditions, setDef lists, lock conditions,
    // lock records and sources renamed only in holders (those that may name
    // oldName) and in the elements in a lock with the renamed element.
    void carryDefineReferences(const QString &oldName, const QString &newName, const QList<QObject *> &holders);
    // What the first form renames in: every element, push button, timer,
    // hidden element, container and tab page, shown or hidden; each once.
    QList<QObject *> defineReferenceHolders() const;
    // The texts of holder that can name a define: its actions and their
    // conditions, setDef lists, lock conditions, lock records and sources.
    static QStringList defineReferenceTexts(QObject *holder);
    // The elements named in the lock records of the element of define.
    QList<QObject *> lockPartnersOf(const QString &define) const;

private:
    // The renames of carryDefineReferences in exactly the holders given.
    void carryDefineReferencesInto(const QString &oldName, const QString &newName, const QList<QObject *> &holders);

    Panel &m_panel;
};
