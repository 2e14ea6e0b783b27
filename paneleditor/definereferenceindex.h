#pragma once

#include "panelxmlrecord.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

class Panel;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The attributes of a saved record that name defines, renamed: lock
// conditions and setDef lists as assignments, the source of a display,
// conditions and formulas operand by operand. True when one changed.
bool renameSavedRecord(PanelXmlRecord::Element &record, const QString &oldName, const QString &newName);
// The texts of the attributes renameSavedRecord may rename.
QStringList savedRecordReferenceTexts(const PanelXmlRecord::Element &record);

// Where the defines of an open panel may be named: for a name, the objects
// whose saved records (on widgets and on the rows of tree containers) and
// the objects whose live references (actions, conditions, setDef lists,
// lock conditions, sources) may name it. A define rename renames in those
// only, instead of in everything the panel holds.
//
// A name is looked up by its words (the runs of letters, digits and "_").
// A reference to a define always stands between characters that are none
// of these, so an object that names the define holds every word of it; an
// object may hold the words without naming the define, and a rename in it
// then changes nothing. Built from the whole panel when first asked after
// an edit marked it stale; the renames it serves keep it up to date.
class DefineReferenceIndex
{
public:
    // What may name a define; objects gone since are left out.
    struct Holders {
        QList<QObject *> records;
        QList<QTreeWidgetItem *> rows;
        QList<QObject *> live;
    };

    // Everything under root (the panel's root widget) and the panel's
    // hidden elements that keeps a saved record, each once; the rows of tree
    // containers on their own.
    static QList<QObject *> recordHolders(Panel *panel, QWidget *root);
    static QList<QTreeWidgetItem *> rowsOf(QTreeWidget *view);

    // An edit may have added or changed references: the next lookup builds
    // the index anew.
    void markStale() { m_stale = true; }
    bool isStale() const { return m_stale; }

    // The holders that may name name in the panel under root; built first
    // when stale or when root is another one. A name without a word gives
    // every holder.
    Holders holdersOf(Panel *panel, QWidget *root, const QString &name);
    // The holders renamed in: indexed under the words they hold now.
    void update(const Holders &holders);

private:
    void build(Panel *panel, QWidget *root);
    void addRecordHolder(QObject *object);
    void addRow(QTreeWidgetItem *row, QTreeWidget *view);
    void addLiveHolder(QObject *object);
    // The word of name held by the fewest holders; empty when name has none.
    QString rarestWord(const QString &name) const;

    bool m_stale = true;
    QPointer<QWidget> m_root;
    QPointer<Panel> m_panel;
    QHash<QString, QSet<QObject *>> m_recordsByWord;
    QHash<QString, QSet<QTreeWidgetItem *>> m_rowsByWord;
    QHash<QString, QSet<QObject *>> m_liveByWord;
    // Every object indexed, to leave out those that went since.
    QHash<QObject *, QPointer<QObject>> m_objects;
    // The view of every row indexed: a row goes with its view.
    QHash<QTreeWidgetItem *, QPointer<QTreeWidget>> m_rowViews;
};
