/*
 * Gives every capability interface its out-of-line destructor and holds the two free helpers that
 * reach an element through capabilityOf. applyElementText passes a text to the element's
 * SettableElement. valuesBeyondBits turns a FieldValuesElement's values that do not fit into
 * sentences.
 */
#include "elementcapabilities.h"

SettableElement::~SettableElement() = default;
RangedElement::~RangedElement() = default;
LockableElement::~LockableElement() = default;
ItemListElement::~ItemListElement() = default;
TextValueElement::~TextValueElement() = default;
TableElement::~TableElement() = default;
ValueSignalElement::~ValueSignalElement() = default;
RegisterShowingElement::~RegisterShowingElement() = default;
DefineBitsElement::~DefineBitsElement() = default;
WrittenValueElement::~WrittenValueElement() = default;
FieldValuesElement::~FieldValuesElement() = default;
TestInputElement::~TestInputElement() = default;
FileChoosingElement::~FileChoosingElement() = default;
ColouredElement::~ColouredElement() = default;
DefineSourcesElement::~DefineSourcesElement() = default;
AttributedElement::~AttributedElement() = default;
ClockedElement::~ClockedElement() = default;
OwnColourElement::~OwnColourElement() = default;
CurveHoldingElement::~CurveHoldingElement() = default;
MemberWidgetsElement::~MemberWidgetsElement() = default;
LampElement::~LampElement() = default;
ClickableWidget::~ClickableWidget() = default;

ApplyResult applyElementText(ActiveElement *element, const QString &text, ApplyRule rule,
                             const std::function<void()> &beforeChange)
{
    // For a kind without the capability, the result is NotSettable and beforeChange never runs.
    SettableElement *settable = capabilityOf<SettableElement>(element);
    return settable ? settable->applyText(text, rule, beforeChange) : ApplyResult::refused(ApplyResult::NotSettable);
}

QString LockableElement::lockEntryLabel(const QString &key, int position) const
{
    // This default ignores both arguments.
    Q_UNUSED(key)
    Q_UNUSED(position)
    return QStringLiteral("???");
}

QStringList valuesBeyondBits(const ActiveElement *element, const QString &define, int msb, int lsb)
{
    const FieldValuesElement *values = capabilityOf<FieldValuesElement>(element);
    // A negative lsb or an msb below lsb names no field, so nothing is reported.
    if (!values || lsb < 0 || msb < lsb)
        return {};
    // For example, msb 3 and lsb 1 give a width of 3, so the range text is " (0..7)".
    const int width = msb - lsb + 1;
    const QStringList beyond = values->valuesBeyondField(width);
    // Mostly every value fits: the field's range is only ever text in a sentence.
    if (beyond.isEmpty())
        return {};
    // Below 63 bits, 2^width-1 fits in a qint64. From 63 bits up, the range is left out and the
    // sentence ends with the define.
    const QString range = width < 63 ? QStringLiteral(" (0..%1)").arg((qint64(1) << width) - 1) : QString();
    QStringList sentences;
    for (const QString &value : beyond)
        sentences.append(QStringLiteral("%1 reaches beyond the %2-bit field of %3%4")
                             .arg(value, QString::number(width), define, range));
    return sentences;
}

FormulaElement::~FormulaElement() = default;
BitsLampDisplay::~BitsLampDisplay() = default;
ValueDrawingDisplay::~ValueDrawingDisplay() = default;
ValueLogDisplay::~ValueLogDisplay() = default;
HostedWidget::~HostedWidget() = default;
IconWidget::~IconWidget() = default;
NamedPlotDisplay::~NamedPlotDisplay() = default;
