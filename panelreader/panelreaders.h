#pragma once

#include "panelbuttonreader.h"
#include "panelcomboreader.h"
#include "panelcommunicationreader.h"
#include "panelcontainerreader.h"
#include "paneleditreader.h"
#include "panelelementdispatcher.h"
#include "panelheaderreader.h"
#include "panelimagereader.h"
#include "paneldocumentreader.h"
#include "panelincludereader.h"
#include "panellogtimerreader.h"
#include "panelmathreader.h"
#include "panelparametermapreader.h"
#include "panelpinmappingreader.h"
#include "panelplotreader.h"
#include "panelregisterviewreader.h"
#include "panelsliderreader.h"
#include "panelspinboxreader.h"
#include "panelsvdtreereader.h"
#include "paneltablereader.h"
#include "paneltextreader.h"
#include "panelvarreader.h"

// The parts of one panel read over one context: the document and include
// readers, the element dispatcher and a reader per family of element kinds.
// The dispatcher hands each element to the reader of its family; a part
// reaches another's steps through the context (PanelReadContext::readers).
class PanelReaders
{
public:
    explicit PanelReaders(PanelReadContext &context);
    PanelReaders(const PanelReaders &) = delete;
    PanelReaders &operator=(const PanelReaders &) = delete;

    PanelDocumentReader document;
    PanelIncludeReader includes;
    PanelElementDispatcher dispatcher;
    PanelHeaderReader header;
    PanelContainerReader containers;
    PanelButtonReader buttons;
    PanelTextReader texts;
    PanelEditReader edits;
    PanelComboReader combos;
    PanelSpinBoxReader spinBoxes;
    PanelSliderReader sliders;
    PanelImageReader images;
    PanelMathReader math;
    PanelPlotReader plots;
    PanelLogTimerReader logTimers;
    PanelVarReader vars;
    PanelCommunicationReader communication;
    PanelRegisterViewReader registerViews;
    PanelSvdTreeReader svdTrees;
    PanelTableReader tables;
    PanelPinMappingReader pinMapping;
    PanelParameterMapReader parameterMap;
};
