/*
 * Keeps track of which attributes the panel reader uses. The constructor makes the log the one
 * open log (s_open) and the destructor closes it; record files a name under the innermost scope.
 * PanelAttributeReads keeps a stack of records for each thread through m_outer: each new record
 * becomes the innermost, and its destructor restores the one outside it.
 */
#include "panelattributelog.h"

#include <algorithm>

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
    // No open scope, or an empty-named scope, means the name is noted nowhere.
    if (m_scopes.isEmpty() || m_scopes.constLast().isEmpty())
        return;
    m_asked[m_scopes.constLast()].insert(attribute);
}

thread_local PanelAttributeReads *PanelAttributeReads::s_innermost = nullptr;

PanelAttributeReads::PanelAttributeReads(const QXmlStreamAttributes &attributes)
    : m_attributes(attributes)
    , m_read(attributes.size())
    , m_outer(s_innermost)
{
    // The marks start at false and are set by note as attributes are read.
    std::fill(m_read.begin(), m_read.end(), false);
    s_innermost = this;
}

PanelAttributeReads::~PanelAttributeReads()
{
    // Records must close in reverse order of opening, or the stack would point at a destroyed
    // record.
    s_innermost = m_outer;
}

void PanelAttributeReads::passOverInnermost()
{
    if (s_innermost)
        s_innermost->passOver();
}
