#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class ActiveElement;
class ElementOrder;

// The panel's elements by object name, for the script commands that name
// elements that way: a lookup costs the same on a panel of 32,000 elements
// as on one of 500. Built on the first lookup after the element list
// changed; a name several elements share is looked up in the list itself,
// so the first of them in the list's order is found, as a walk finds it.
class ObjectNameIndex
{
public:
    // Forgets the index: the element list or an element's name changed.
    void markStale() { m_stale = true; }
    // elements is read only when the index is built and for a shared name:
    // reading the panel's list settles its order.
    ActiveElement *find(const QString &name, const ElementOrder &elements);

private:
    void rebuild(const QList<ActiveElement *> &elements);

    QHash<QString, ActiveElement *> m_elements;
    QSet<QString> m_shared;
    bool m_stale = true;
};
