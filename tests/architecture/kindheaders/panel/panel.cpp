// The panel asks capabilities and the kind rows, never a kind's class.
#include "quillpanel.h"

#include "elementcapabilities.h"
#include "elementkinds.h"

void Panel::enableAll(QObject *object)
{
    if (auto *switchable = dynamic_cast<SwitchableElement *>(object))
        switchable->enable(true);
    const ElementKind *kind = elementKindOf(object);
    report(kind ? QString::fromLatin1(kind->className) : QStringLiteral("gauge"));
}
