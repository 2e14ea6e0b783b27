#include "objectnameindex.h"

#include "activeelement.h"
#include "elementorder.h"

#include <QObject>

namespace {

QString objectNameOf(ActiveElement *element)
{
    const QObject *object = objectOf(element);
    return object ? object->objectName() : QString();
}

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
        return m_shared.contains(name) ? firstNamed(name, elements.list()) : m_elements.value(name);
    }
    return element;
}

void ObjectNameIndex::rebuild(const QList<ActiveElement *> &elements)
{
    m_elements.clear();
    m_shared.clear();
    m_elements.reserve(elements.size());
    for (ActiveElement *element : elements) {
        const QString name = objectNameOf(element);
        if (name.isEmpty())
            continue;
        auto it = m_elements.find(name);
        if (it == m_elements.end())
            m_elements.insert(name, element);
        else if (it.value() != element)
            m_shared.insert(name);
    }
    m_stale = false;
}
