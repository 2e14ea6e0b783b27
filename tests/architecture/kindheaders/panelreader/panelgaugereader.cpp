// A builder: it builds the kind the panel's element names.
#include "panelgaugereader.h"

#include "gauge.h"
#include "gaugeparts.h"

void PanelGaugeReader::readGauge(Container *parent)
{
    auto *gauge = new Gauge;
    gauge->setObjectName(QStringLiteral("Gauge"));
    gauge->setNeedle(needleOf(*gauge));
    parent->addWidget(gauge);
}
