#pragma once

#include "panelbindingreader.h"

// Log and timer elements.
class PanelLogTimerReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    void readLog(const QString &header, Container *parent);
    // The logitem children of a log: one column per data source.
    void readLogItems(class LogLabel *log);
    void readTimer(const QString &header, Container *parent);
};
