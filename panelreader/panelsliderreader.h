/*
 * Declares the reader of slider, knob and dial elements, built over the shared read context
 * through PanelRangeReader's constructor.
 */
#pragma once

#include "panelrangereader.h"

// Sliders, knobs and dials.
class PanelSliderReader : public PanelRangeReader
{
public:
    using PanelRangeReader::PanelRangeReader;
    void readSlider(const QString &header, Container *parent);
    void readKnob(const QString &header, Container *parent);
    void readDial(Container *parent);
};
