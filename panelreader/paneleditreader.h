/*
 * Declares the reader that builds line edits and edit boxes into a container, each bound to its
 * define.
 */
#pragma once

#include "panelbindingreader.h"

// Line edits and edit boxes.
class PanelEditReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    void readEdit(const QString &header, Container *parent);
    void readEditBox(const QString &header, Container *parent);
};
