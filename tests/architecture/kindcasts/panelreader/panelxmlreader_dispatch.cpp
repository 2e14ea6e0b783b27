// Maps each panel XML name to a lambda that calls its builder; dial goes through a reader of its
// own.
static const Builder builders[] = {
    {"gauge", false, [](PanelXmlReader &r, const Place &p) { r.readGauge(p.parent); }},
    {"widegauge", false, [](PanelXmlReader &r, const Place &p) { r.readWideGauge(p.parent); }},
    {"dial", false, [](PanelXmlReader &r, const Place &p) { r.dials().readDial(p.parent); }},
};
