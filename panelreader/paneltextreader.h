#pragma once

#include "panelbindingreader.h"

// Texts: the text element, stretches and horizontal lines.
class PanelTextReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    void readText(Container *parent);
    void readStretchElement(Container *parent);
    void readHorizontalLine(Container *parent);
};
