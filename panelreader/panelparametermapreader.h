#pragma once

#include "panelbindingreader.h"

// The parameter map element.
class PanelParameterMapReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // The parametermap element, at top level or in a container: reads the
    // parameter map into the panel; does nothing for another element.
    void readParameterMapElement();
};
