#pragma once

#include <QLatin1String>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QStringList>

// Which attribute names the panel reader asks for, per element: the readers'
// own answer to "what does a <slider> read?". Off unless a log is open, and
// then the reader's one attribute accessor notes each name it is asked for
// under the element being read (the innermost open scope). One log at a
// time, on the thread that reads; the program itself never opens one.
class PanelAttributeLog
{
public:
    PanelAttributeLog();
    ~PanelAttributeLog();
    PanelAttributeLog(const PanelAttributeLog &) = delete;
    PanelAttributeLog &operator=(const PanelAttributeLog &) = delete;

    // The attribute names asked for while an element of that name was read
    // (its children's own scopes apart), by element name.
    const QMap<QString, QSet<QString>> &asked() const { return m_asked; }

    // Called by the accessor: a null check when no log is open.
    static void note(QLatin1String attribute)
    {
        if (s_open)
            s_open->record(attribute);
    }

    // The element the reader reads from now until the scope ends (an empty
    // name: checks the reader makes of every element, noted nowhere).
    class Scope
    {
    public:
        explicit Scope(QStringView element) : m_log(s_open)
        {
            if (m_log)
                m_log->m_scopes.append(element.toString());
        }
        ~Scope()
        {
            if (m_log)
                m_log->m_scopes.removeLast();
        }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        PanelAttributeLog *m_log;
    };

private:
    void record(QLatin1String attribute);

    static PanelAttributeLog *s_open;
    QStringList m_scopes;
    QMap<QString, QSet<QString>> m_asked;
};
