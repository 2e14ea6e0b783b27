#include "elementcapabilities.h"

SettableElement::~SettableElement() = default;
RangedElement::~RangedElement() = default;
LockableElement::~LockableElement() = default;
ItemListElement::~ItemListElement() = default;
DefineBitsElement::~DefineBitsElement() = default;
WrittenValueElement::~WrittenValueElement() = default;
FieldValuesElement::~FieldValuesElement() = default;
TestInputElement::~TestInputElement() = default;
FileChoosingElement::~FileChoosingElement() = default;
ColouredElement::~ColouredElement() = default;
DefineSourcesElement::~DefineSourcesElement() = default;
AttributedElement::~AttributedElement() = default;

ApplyResult applyElementText(ActiveElement *element, const QString &text, ApplyRule rule,
                             const std::function<void()> &beforeChange)
{
    SettableElement *settable = capabilityOf<SettableElement>(element);
    return settable ? settable->applyText(text, rule, beforeChange) : ApplyResult::refused(ApplyResult::NotSettable);
}

QString LockableElement::lockEntryLabel(const QString &key, int position) const
{
    Q_UNUSED(key)
    Q_UNUSED(position)
    return QStringLiteral("???");
}
