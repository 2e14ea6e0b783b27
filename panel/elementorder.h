#pragma once

#include <QList>
#include <QVector>

class ActiveElement;

// The panel's value-bearing elements in registration order, where an element
// the user changed moves behind the others (the last changed last). A change
// costs the same on a panel of 32,000 elements as on one of 500: it is noted,
// and the order is settled when the list is next read.
class ElementOrder
{
public:
    // The elements in order.
    const QList<ActiveElement *> &list() const;
    // The same elements, each as often, in an order not settled yet: for a
    // walk whose order does not matter, without settling the changes.
    const QList<ActiveElement *> &unorderedList() const { return m_list; }
    bool contains(ActiveElement *element) const;

    void append(ActiveElement *element);
    // Room for count more elements, so that a read of a known size does not
    // grow the list step by step.
    void reserve(int count);
    // Takes every place of element out of the list.
    void remove(ActiveElement *element);
    // Takes the first place of element out of the list.
    void removeFirst(ActiveElement *element);
    void clear();
    // As taking each element of moved out of its first place and appending it
    // again, in turn, where it was in the list (an element listed n times and
    // mentioned m times keeps min(n, m) places at the end), in one pass.
    void takeAndAppendInTurn(const QList<ActiveElement *> &moved);
    // Moves element behind all others; false when it is not in the list.
    bool moveToEnd(ActiveElement *element);

private:
    void settle() const;
    void countMembers() const;

    mutable QList<ActiveElement *> m_list;
    // The changes not yet applied to the list, oldest first; an element may
    // be in it more than once.
    mutable QVector<ActiveElement *> m_moves;
    // The elements of the list, sorted by address: how often each is in the
    // list is the length of its run. One block, not a node per element: the
    // first change on a large panel counts them all, and the panel's close
    // frees them.
    mutable QVector<ActiveElement *> m_members;
    mutable bool m_membersCounted = false;
    int memberCount(ActiveElement *element) const;
};
