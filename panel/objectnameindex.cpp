/*
 * Maps object names to elements so that a lookup by name is one hash look-up instead of a walk of
 * the panel's list. add files each named element as it arrives. A name found on two different
 * elements goes into m_shared, and find then walks the list, so the first element in list order
 * wins. While the index is stale, add does nothing and the next find rebuilds it from the whole
 * list. find also rebuilds once when the element filed under a name no longer carries that name.
 */
#include "objectnameindex.h"

#include "activeelement.h"
#include "elementorder.h"

#include <QObject>

namespace {

// An element with no QObject behind it gets an empty name, and add never files an empty name.
QString objectNameOf(ActiveElement *element)
{
    const QObject *object = objectOf(element);
    return object ? object->objectName() : QString();
}

// Walks in the given order and returns the first match, or nullptr when nothing carries the name.
ActiveElement *firstNamed(const QString &name, const QList<ActiveElement *> &elements)
{
    for (ActiveElement *element : elements) {
        if (objectNameOf(element) == name)
            return element;
    }
    return nullptr;
}

} // namespace

ActiveElement *ObjectNameIndex::find(const QString &name, const ElementOrder &elements)
{
    if (m_stale)
        rebuild(elements.list());
    if (m_shared.contains(name))
        return firstNamed(name, elements.list());
    ActiveElement *element = m_elements.value(name);
    // A name changed behind the index's back: it is built again, once.
    if (element && objectNameOf(element) != name) {
        rebuild(elements.list());
        // After the rebuild the name may have become shared or may be filed under another element,
        // so both cases are checked again; a second mismatch is returned as it is, not retried.
        return m_shared.contains(name) ? firstNamed(name, elements.list()) : m_elements.value(name);
    }
    return element;
}

void ObjectNameIndex::reset()
{
    m_elements.clear();
    m_shared.clear();
    m_stale = false;
}

void ObjectNameIndex::reserve(int count)
{
    // While stale, the hash is thrown away by the next rebuild, so reserving room would be wasted.
    if (count > 0 && !m_stale)
        m_elements.reserve(m_elements.size() + count);
}

void ObjectNameIndex::add(ActiveElement *element)
{
    if (m_stale)
        return;
    const QString name = objectNameOf(element);
    if (name.isEmpty())
        return;
    // One look-up: the slot is made empty when the name is new.
    ActiveElement *&filed = m_elements[name];
    // Adding the same element twice changes nothing; a second, different element leaves the first
    // filed and marks the name shared.
    if (!filed)
        filed = element;
    else if (filed != element)
        m_shared.insert(name);
}

void ObjectNameIndex::rebuild(const QList<ActiveElement *> &elements)
{
    // reset clears m_stale before the adds, since add returns at once while stale and would leave
    // the index empty.
    reset();
    m_elements.reserve(elements.size());
    for (ActiveElement *element : elements)
        add(element);
}
