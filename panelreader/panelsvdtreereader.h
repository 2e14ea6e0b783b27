#pragma once

#include "panelbindingreader.h"

// The SVD register tree.
class PanelSvdTreeReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // An svdtree element: the register tree over the panel's module table.
    void readSvdTree(const QString &header, Container *parent);
};
