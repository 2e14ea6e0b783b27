#pragma once

#include "panelbindingreader.h"

// Plots with their curves, and thermometers.
class PanelPlotReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    void readPlot(const QString &header, Container *parent);
    void readThermo(const QString &header, Container *parent);
};
