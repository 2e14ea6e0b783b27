#pragma once

#include "panelbindingreader.h"

// Target variables.
class PanelVarReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // A var element: its DataClass, and its VarPollEntry when it names a
    // place in target memory (an address that is no unsigned 32-bit number,
    // or a symbol the ELF data lacks, leaves it unbound).
    void readVar();
};
