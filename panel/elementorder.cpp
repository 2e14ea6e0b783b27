#include "elementorder.h"

#include <QHash>

#include <algorithm>
#include <functional>

const QList<ActiveElement *> &ElementOrder::list() const
{
    settle();
    return m_list;
}

void ElementOrder::append(ActiveElement *element)
{
    settle();
    m_list.append(element);
    if (m_membersCounted)
        m_members.insert(std::upper_bound(m_members.begin(), m_members.end(), element, std::less<>()), element);
}

void ElementOrder::reserve(int count)
{
    if (count > 0)
        m_list.reserve(m_list.size() + count);
}

void ElementOrder::remove(ActiveElement *element)
{
    settle();
    m_list.removeAll(element);
    const auto run = std::equal_range(m_members.begin(), m_members.end(), element, std::less<>());
    m_members.erase(run.first, run.second);
}

void ElementOrder::removeFirst(ActiveElement *element)
{
    settle();
    if (!m_list.removeOne(element) || !m_membersCounted)
        return;
    const auto first = std::lower_bound(m_members.begin(), m_members.end(), element, std::less<>());
    if (first != m_members.end() && *first == element)
        m_members.erase(first);
}

void ElementOrder::clear()
{
    m_list.clear();
    m_moves.clear();
    m_members.clear();
    m_membersCounted = false;
}

bool ElementOrder::contains(ActiveElement *element) const
{
    return memberCount(element) > 0;
}

int ElementOrder::memberCount(ActiveElement *element) const
{
    countMembers();
    const auto run = std::equal_range(m_members.cbegin(), m_members.cend(), element, std::less<>());
    return int(run.second - run.first);
}

// The elements are counted on the first question after the list was filled:
// an open registers thousands and asks nothing.
void ElementOrder::countMembers() const
{
    if (m_membersCounted)
        return;
    m_members = QVector<ActiveElement *>(m_list.cbegin(), m_list.cend());
    std::sort(m_members.begin(), m_members.end(), std::less<>());
    m_membersCounted = true;
}

bool ElementOrder::moveToEnd(ActiveElement *element)
{
    const int count = memberCount(element);
    if (count == 0)
        return false;
    // An element in the list twice moves its first place only.
    if (count > 1) {
        settle();
        m_list.move(m_list.indexOf(element), m_list.size() - 1);
        return true;
    }
    // The last of a run of changes to one element is already where it goes.
    if (m_moves.isEmpty() ? (!m_list.isEmpty() && m_list.constLast() == element) : m_moves.constLast() == element)
        return true;
    m_moves.append(element);
    return true;
}

// Moving each changed element to the end in turn leaves the elements never
// changed in their order, followed by the changed ones in the order of their
// last change: the list is built that way in one pass.
void ElementOrder::settle() const
{
    if (m_moves.isEmpty())
        return;
    QHash<ActiveElement *, int> lastMove;
    lastMove.reserve(m_moves.size());
    for (int i = 0; i < m_moves.size(); ++i)
        lastMove.insert(m_moves.at(i), i);
    QList<ActiveElement *> settled;
    settled.reserve(m_list.size());
    for (ActiveElement *element : qAsConst(m_list)) {
        if (!lastMove.contains(element))
            settled.append(element);
    }
    for (int i = 0; i < m_moves.size(); ++i) {
        if (lastMove.value(m_moves.at(i)) == i)
            settled.append(m_moves.at(i));
    }
    m_list.swap(settled);
    m_moves.clear();
}

void ElementOrder::takeAndAppendInTurn(const QList<ActiveElement *> &moved)
{
    if (moved.isEmpty())
        return;
    settle();
    // Each take removes the element's first place in the list, which is one
    // it had before the moves while such places are left, else the place of
    // its earliest append. So of an element listed n times and mentioned m
    // times, the first min(n, m) of its places go, and the appends of its
    // last min(n, m) mentions stay.
    struct Moves {
        int mentions = 0;
        int listed = 0;
        int taken = 0; // places and mentions passed so far, in the passes below
    };
    QHash<ActiveElement *, Moves> moves;
    moves.reserve(moved.size());
    for (ActiveElement *element : moved)
        ++moves[element].mentions;
    QList<ActiveElement *> &all = m_list;
    for (ActiveElement *element : qAsConst(all)) {
        const auto it = moves.find(element);
        if (it != moves.end())
            ++it->listed;
    }
    QList<ActiveElement *> result;
    result.reserve(all.size());
    for (ActiveElement *element : qAsConst(all)) {
        const auto it = moves.find(element);
        if (it != moves.end() && it->taken < qMin(it->mentions, it->listed)) {
            ++it->taken;
            continue;
        }
        result.append(element);
    }
    for (Moves &entry : moves)
        entry.taken = 0;
    for (ActiveElement *element : moved) {
        Moves &entry = moves[element];
        // The mentions before the last min(n, m) are appended and taken again.
        if (entry.taken++ >= entry.mentions - qMin(entry.mentions, entry.listed))
            result.append(element);
    }
    all = result;
}
