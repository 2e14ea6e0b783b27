// PanelReadContext: the state of one panel read, shared by the reader's parts.
#include "panelreadcontext.h"

#include "programversion.h"
#include "quillpanel.h"

#include <QSizePolicy>
#include <QXmlStreamReader>

PanelReadContext::PanelReadContext(PanelXmlReader &owner, Panel *target, PanelReadOptions readOptions)
    : reader(owner)
    , m_panel(target)
    , m_options(std::move(readOptions))
    , m_xml(std::make_unique<XmlFileReader>())
{
    // The exchange thread of the panel before was stopped before this read.
    m_panel->loader().resetReadState();

    m_sizePolicyNames = {
        {QStringLiteral("fixed"), QSizePolicy::Fixed},
        {QStringLiteral("expanding"), QSizePolicy::Expanding},
        {QStringLiteral("minimum"), QSizePolicy::Minimum},
        {QStringLiteral("maximum"), QSizePolicy::Maximum},
        {QStringLiteral("preferred"), QSizePolicy::Preferred},
        {QStringLiteral("minimumexpanding"), QSizePolicy::MinimumExpanding},
        {QStringLiteral("ignored"), QSizePolicy::Ignored},
    };
    m_eventNames = {QStringLiteral("checked"),  QStringLiteral("unchecked"), QStringLiteral("selected"),
                  QStringLiteral("unselected"), QStringLiteral("changed"), QStringLiteral("clicked"),
                  QStringLiteral("pressed"),  QStringLiteral("released")};
    m_commandNames = {QStringLiteral("sendUSB"),  QStringLiteral("setDef"),
                    QStringLiteral("resetGUI"), QStringLiteral("loadFile"),
                    QStringLiteral("startProgram"), QStringLiteral("runScript")};
    // The version check needs the program's own version, normally read at start-up.
    if (programVersion().text().isEmpty())
        readProgramVersion();
}

PanelReadContext::~PanelReadContext() = default;
