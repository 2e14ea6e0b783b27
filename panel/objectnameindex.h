#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class ActiveElement;
class ElementOrder;

// The panel's elements by object name, for the script commands that name
// elements that way: a lookup costs the same on a panel of 32,000 elements
// as on one of 500. Kept as elements are added (the name is at hand then);
// after anything else changes the list or a name, built again on the next
// lookup. A name several elements share is looked up in the list itself, so
// the first of them in the list's order is found, as a walk finds it.
class ObjectNameIndex
{
public:
    // Forgets the index: an element left the list or a name changed.
    void markStale() { m_stale = true; }
    // An empty index for an empty list.
    void reset();
    // Files an element added to the list.
    void add(ActiveElement *element);
    // Room for count more names.
    void reserve(int count);
    // elements is read only when the index is built and for a shared name:
    // reading the panel's list settles its order.
    ActiveElement *find(const QString &name, const ElementOrder &elements);

private:
    void rebuild(const QList<ActiveElement *> &elements);

    QHash<QString, ActiveElement *> m_elements;
    QSet<QString> m_shared;
    bool m_stale = false;
};
