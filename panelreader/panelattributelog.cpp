#include "panelattributelog.h"

PanelAttributeLog *PanelAttributeLog::s_open = nullptr;

PanelAttributeLog::PanelAttributeLog()
{
    Q_ASSERT(!s_open);
    s_open = this;
}

PanelAttributeLog::~PanelAttributeLog()
{
    s_open = nullptr;
}

void PanelAttributeLog::record(QLatin1String attribute)
{
    if (m_scopes.isEmpty() || m_scopes.constLast().isEmpty())
        return;
    m_asked[m_scopes.constLast()].insert(attribute);
}
