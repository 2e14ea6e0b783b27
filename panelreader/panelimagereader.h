#pragma once

#include "panelbindingreader.h"

// LEDs, images and embedded SVG.
class PanelImageReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    void readLed(Container *parent);
    void readImage(Container *parent);
    // The raw text between the start tag of the current svgembed and its end
    // tag, leaving the stream on the end tag; *ok is false when the element
    // has no well-formed end.
    QString readEmbeddedSvgText(bool *ok);
    void readSvgEmbed(Container *parent);
};
