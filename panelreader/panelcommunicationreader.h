#pragma once

#include "panelbindingreader.h"

// Periodic exchanges.
class PanelCommunicationReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // A communication element: one ComPollEntry on the panel's exchange list.
    void readCommunication();
};
