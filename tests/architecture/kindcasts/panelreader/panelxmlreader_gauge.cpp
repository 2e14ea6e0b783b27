// The builder may cast to the kinds it builds, their Qt classes and shared
// bases, not to others.
void PanelXmlReader::readGauge(Container *parent)
{
    qobject_cast<Gauge *>(parent->last());
    qobject_cast<QwtThermo *>(parent->last());
    dynamic_cast<NumericElement *>(parent->last());
}
void PanelXmlReader::readWideGauge(Container *parent) { static_cast<const WideGauge *>(parent->last()); }
