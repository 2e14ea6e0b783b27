#pragma once

#include "panelbindingreader.h"

// The range and step of the integer kinds (spin boxes, slider, knob).
class PanelRangeReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // The "range" of the integer kinds (spin boxes, slider, knob) with its
    // messages, word naming the kind in them: true, with the bounds, when the
    // range can be applied (both bounds within [lowest, highest], what the
    // kind holds, and the minimum not above the maximum). A bound beyond
    // what the kind holds is a mistake, never cut to fit.
    bool readIntegerRange(const QXmlStreamAttributes &attributes, const QString &define, const QString &word,
                          qint64 lowest, qint64 highest, qint64 *min, qint64 *max);
    // The "step" of the integer kinds: a hexadecimal or decimal literal; 0,
    // with a warning, for anything else.
    int readIntegerStep(const QXmlStreamAttributes &attributes);
};
