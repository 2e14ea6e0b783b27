#pragma once

#include "panelbindingreader.h"

// The panel header elements (terminal, svd, migration, elf, ...), the version element and header groups.
class PanelHeaderReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // Handles a top-level header element; false when the name is none.
    bool readHeaderElement();
    void readSvd(bool topLevel);
    void readMigration();
    void warnWhenMissing(const QString &name, const QString &message);
    // The elf element, at top level or in a container: reads the firmware's
    // symbols into m_elfReader; does nothing for another element.
    void readElf();
    void readVersionElement();
    // svd and migration inside a container.
    void readFileElement(const QString &name);
    void readHeaderGroup(Container *parent);
};
