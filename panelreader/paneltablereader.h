#pragma once

#include "panelbindingreader.h"

// Register tables and their columns.
class PanelTableReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // A table element and its column children.
    void readTable(const QString &header, Container *parent);
};
