#pragma once

#include "panelbindingreader.h"

// The pin-mapping file and the pin mapper element.
class PanelPinMappingReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // The pinmapping element, at top level or in a container: reads the
    // pin-mapping file into the panel's pin-mapping model; does nothing for
    // another element.
    void readPinMappingElement();
    // A pinmapper element: the panel's one pin-mapping element.
    void readPinMapper(Container *parent);
};
