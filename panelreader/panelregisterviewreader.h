#pragma once

#include "panelbindingreader.h"

// The register view.
class PanelRegisterViewReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // A register view: its read/write buddy ("NAME;value") and the define and
    // common attributes.
    void readRegisterView(const QString &header, Container *parent);
};
