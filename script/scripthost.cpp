#include "scripthost.h"

#include "activeelement.h"

ActiveElement *ScriptHost::elementByObjectName(const QString &name)
{
    const QList<ActiveElement *> elements = scriptElements();
    for (ActiveElement *element : elements) {
        const QObject *object = objectOf(element);
        if (object && object->objectName() == name)
            return element;
    }
    return nullptr;
}
