// The reader's dispatch table: each panel XML name to its builder.
#include "panelelementdispatcher.h"

#include "elementcapabilities.h"
#include "elementkinds.h"

static const Builder builders[] = {
    {"gauge", false, [](PanelReaders &r, const Place &p) { r.gauges.readGauge(p.parent); }},
    {"note", false, [](PanelReaders &r, const Place &p) { r.notes.readNote(p.parent); }},
};
