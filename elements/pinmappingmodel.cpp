/*
 * Evaluates the pin-mapping file's conditions against the panel's current values, reached through
 * a PinMappingHost. conditionHolds is the one place where conditions are evaluated. activeMappings
 * uses it to pick functions whose map entry and pin exist, csvText builds the export from those,
 * and checkAgainstPanel runs it again only to collect unknown names. QuietLookup wraps the host's
 * operand lookup so that unknown names are gathered instead of reported. The element pointer is a
 * QPointer, so deleteElement and the build and refresh forwards find null once the element has
 * gone.
 */
#include "pinmappingmodel.h"

#include "activeelement.h"
#include "elementconditions.h"
#include "elementhost.h"
#include "expression.h"
#include "pinmapping.h"
#include "pinmappinghost.h"

#include <QSet>

PinMappingHost::~PinMappingHost() = default;

namespace {

// The panel's operands without the panel's report of unknown names: a pin
// view evaluates its conditions at every paint, and a report there (a message
// box) would come back with every repaint.
class QuietLookup final : public OperandLookup
{
public:
    // Either pointer may be null: a null inner lookup makes every operand unknown with value 0,
    // and a null list drops the names.
    QuietLookup(OperandLookup *inner, QStringList *unknown) : m_inner(inner), m_unknown(unknown) {}
    double operandValue(const QString &operand, bool *found) override
    {
        if (m_inner)
            return m_inner->operandValue(operand, found);
        *found = false;
        return 0;
    }
    void reportInvalidFormulaValue(const QString &operand) override
    {
        // Each name is kept once, so a condition that uses the same unknown name twice adds it
        // once.
        if (m_unknown && !m_unknown->contains(operand))
            m_unknown->append(operand);
    }

private:
    OperandLookup *m_inner;
    QStringList *m_unknown;
};

} // namespace

PinMappingModel::PinMappingModel() = default;
PinMappingModel::~PinMappingModel() = default;

void PinMappingModel::reset()
{
    pinIndexByName.clear();
    entryIndexByFunction.clear();
    pins.clear();
    mapEntries.clear();
    conditions.clear();
    images.clear();
    chipColor = Qt::white;
    backgroundColor = Qt::white;
    detailsPos = {0, 300};
    exportPos = {0, 330};
    toolTipsActivated = true;
}

void PinMappingModel::deleteElement()
{
    // If the element is already destroyed, data() gives null and deleting null does nothing.
    delete pinMappingElement.data();
    pinMappingElement = nullptr;
}

void PinMappingModel::buildElementView(PinMappingHost *host)
{
    if (PinMapping *element = pinMappingElement.data())
        element->buildView(host);
}

void PinMappingModel::refreshElement()
{
    if (PinMapping *element = pinMappingElement.data())
        element->refresh();
}

bool PinMappingModel::conditionHolds(const QString &condition, PinMappingHost *host, QStringList *unknownNames)
{
    // With a null host, text comparisons get a null element host and formulas get a lookup without
    // an inner one, so every name counts as 0.
    ElementHost *elements = host ? host->elementHost() : nullptr;
    const ParsedFormula formula = parseFormula(condition);
    // A formula with a string operand goes to the text comparison, which takes the raw text and
    // fills no unknown-name list.
    if (formula.hasString)
        return evaluateCondition(condition, elements);
    // A blank condition holds, so its function is active whenever its map entry and pin exist.
    if (condition.trimmed().isEmpty())
        return true;
    QuietLookup lookup(host ? host->operandLookup() : nullptr, unknownNames);
    bool ok = true;
    // Any non-zero value holds, for example 2 or -1.
    return evaluateFormula(formula, &lookup, &ok) != 0.0;
}

QList<PinMappingModel::ActiveMapping> PinMappingModel::activeMappings(PinMappingHost *host) const
{
    QList<ActiveMapping> result;
    // The loop runs over conditions, not entries, so results follow condition order; a function
    // named by two conditions that both hold appears twice.
    for (int c = 0; c < conditions.size(); ++c) {
        const MapCondEntry &condition = conditions.at(c);
        // The map keeps the index of the last entry inserted for a function, so of two entries
        // sharing a function only the later one is used.
        const auto entry = entryIndexByFunction.constFind(condition.function);
        if (entry == entryIndexByFunction.cend())
            continue;
        const auto pin = pinIndexByName.constFind(mapEntries.at(entry.value()).pinName);
        if (pin == pinIndexByName.cend())
            continue;
        // The condition is evaluated only after both lookups succeed.
        if (!conditionHolds(condition.cond, host))
            continue;
        result.append({c, pin.value(), entry.value()});
    }
    return result;
}

QString PinMappingModel::mapEntryText(int index, PinMappingHost *host) const
{
    if (index < 0 || index >= mapEntries.size())
        return QString();
    const MapEntry &entry = mapEntries.at(index);
    QString text = entry.dispName.isEmpty() ? entry.function : entry.dispName;
    // For example, dispName "TX" with an info element whose value is "9600" gives "TX/9600"; an
    // info name with no active element adds nothing.
    if (!entry.info.isEmpty() && host && host->elementHost()) {
        if (ActiveElement *element = host->elementHost()->getActiveElement(entry.info))
            text += QLatin1Char('/') + element->value(KeywordValue, 0);
    }
    return text;
}

QString PinMappingModel::csvText(PinMappingHost *host)
{
    // The scratch texts are cleared first so a second export does not append to the first one's
    // text.
    for (PinEntry &pin : pins)
        pin.exportText.clear();
    for (const ActiveMapping &active : activeMappings(host)) {
        const MapEntry &entry = mapEntries.at(active.entry);
        // A pin with the active functions "TX" and "PWM" collects "TX;PWM;".
        pins[active.pin].exportText += (entry.dispName.isEmpty() ? entry.function : entry.dispName)
            + QLatin1Char(';');
    }
    QString text;
    for (const PinEntry &pin : qAsConst(pins))
        text += pin.pinName + QLatin1Char(';') + pin.exportText + QLatin1Char('\n');
    return text;
}

QStringList PinMappingModel::conditionNames(const QString &condition)
{
    QString compact = condition;
    // Only the space character is removed before tokenizing.
    compact.remove(QLatin1Char(' '));
    QStringList names;
    tokenizeExpression(compact, nullptr, nullptr, &names, nullptr);
    // removeDuplicates keeps the first occurrence, so the order is that of first use.
    names.removeDuplicates();
    return names;
}

QString PinMappingModel::conditionElementName(const QString &condition)
{
    const int equals = condition.indexOf(QLatin1String("=="));
    // "MODE==UART" gives "MODE"; for a condition without "==" the value below is empty.
    return equals < 0 ? condition : condition.left(equals);
}

QString PinMappingModel::conditionValue(const QString &condition)
{
    const QStringList parts = condition.split(QLatin1String("=="));
    // The text is split on every "==", so "A==B==C" gives "B".
    return parts.size() > 1 ? parts.at(1) : QString();
}

QStringList PinMappingModel::checkAgainstPanel(PinMappingHost *host) const
{
    QStringList findings;
    QSet<QString> reported;
    for (const MapCondEntry &condition : conditions) {
        QStringList unknown;
        // The result is ignored; the call runs only to fill unknown.
        conditionHolds(condition.cond, host, &unknown);
        for (const QString &name : qAsConst(unknown)) {
            // reported is shared by all conditions, so a missing name is reported only with the
            // first condition that uses it.
            if (reported.contains(name))
                continue;
            reported.insert(name);
            findings << QStringLiteral("The condition \"%1\" names \"%2\", which the panel does not have.")
                            .arg(condition.cond, name);
        }
        if (!entryIndexByFunction.contains(condition.function))
            findings << QStringLiteral("The condition \"%1\" selects the function \"%2\", which no map entry has.")
                            .arg(condition.cond, condition.function);
    }
    QSet<QString> missingPins;
    for (const MapEntry &entry : mapEntries) {
        // missingPins keeps one finding per missing pin, naming the first function on it.
        if (!pinIndexByName.contains(entry.pinName) && !missingPins.contains(entry.pinName)) {
            missingPins.insert(entry.pinName);
            findings << QStringLiteral("The function \"%1\" belongs to the pin \"%2\", which the chip does not have.")
                            .arg(entry.function, entry.pinName);
        }
    }
    return findings;
}
