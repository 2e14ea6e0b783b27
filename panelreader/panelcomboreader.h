/*
 * Declares the reader for combo boxes, whose items each carry their own setDef, locks and actions.
 */
#pragma once

#include "panelbindingreader.h"

// Combo boxes and their items.
class PanelComboReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    void readCombo(const QString &header, Container *parent);
    void readComboItem(ComboBox *combo);
};
