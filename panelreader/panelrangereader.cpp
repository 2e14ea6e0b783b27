// PanelRangeReader: the range and step of the integer kinds (spin boxes, slider, knob).
#include "panelrangereader.h"

#include "numberliteral.h"
#include "panelxmlreader_p.h"

using namespace PanelXml;

bool PanelXml::integerStep(const QString &step, int *value)
{
    // Hexadecimal is tested first: "0x10" gives 16 and "10" gives 10. Text of neither form returns
    // false and leaves value untouched.
    if (isHexLiteral(step))
        *value = parseNumberLiteral(step).toInt();
    else if (isDecimalLiteral(step))
        *value = step.toInt();
    else
        return false;
    return true;
}

bool PanelRangeReader::readIntegerRange(const QXmlStreamAttributes &attributes, const QString &define,
                                      const QString &word, qint64 lowest, qint64 highest, qint64 *min, qint64 *max)
{
    bool minOk = false;
    bool maxOk = false;
    // A bound that does not parse is only reported. The hold checks below still run on whatever
    // readRange left in min and max.
    readRange(attributes, min, &minOk, max, &maxOk);
    if (!minOk)
        panelMistake(tr("min range in %1 is not a valid number").arg(word), define);
    if (!maxOk)
        panelMistake(tr("max range in %1 is not a valid number").arg(word), define);
    const bool minHeld = *min >= lowest && *min <= highest;
    const bool maxHeld = *max >= lowest && *max <= highest;
    // Both bounds are tested before returning, so both messages can appear. For example, with
    // lowest 0 and highest 255, a min of -1 and a max of 300 give two messages naming "0..255",
    // and the result is false.
    if (!minHeld || !maxHeld) {
        // The held range is only ever text in these messages.
        const QString held = QStringLiteral("%1..%2").arg(lowest).arg(highest);
        if (!minHeld)
            panelMistake(tr("min range in %1 is beyond what it holds (%2)").arg(word, held), define);
        if (!maxHeld)
            panelMistake(tr("max range in %1 is beyond what it holds (%2)").arg(word, held), define);
        return false;
    }
    // Equal bounds pass: a min of 5 and a max of 5 return true.
    if (*min > *max) {
        panelMistake(tr("min > max in %1").arg(word), define);
        return false;
    }
    return true;
}

int PanelRangeReader::readIntegerStep(const QXmlStreamAttributes &attributes)
{
    // Because integerStep leaves step unchanged on failure, an invalid step yields 0 along with
    // the warning.
    int step = 0;
    if (!integerStep(text(attributes, "step"), &step))
        attributeWarning(tr("\"step\" attribute invalid."), attributes);
    return step;
}
