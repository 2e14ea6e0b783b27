#pragma once

#include <QLatin1String>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QStringList>
#include <QVarLengthArray>
#include <QXmlStreamAttributes>

#include <functional>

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

// Which attributes of one element (or of one item, column, curve or action)
// its reader reads: open while the element is read, over its attributes. The
// reader's one attribute accessor marks each attribute it finds, in the open
// record whose attributes it is; what stays unmarked the reader passed over.
// Records nest as the elements do, on the thread that reads. Unlike the log
// above it is always on: it costs a mark per attribute found.
class PanelAttributeReads
{
public:
    explicit PanelAttributeReads(const QXmlStreamAttributes &attributes);
    ~PanelAttributeReads();
    PanelAttributeReads(const PanelAttributeReads &) = delete;
    PanelAttributeReads &operator=(const PanelAttributeReads &) = delete;

    // The attributes the record is kept for (sharing their data: the marks
    // go by where an attribute stands).
    const QXmlStreamAttributes &attributes() const { return m_attributes; }
    bool isRead(int index) const { return m_read.at(index); }
    // The element is not read at all (its reader skips it and says so):
    // none of its attributes is said to be passed over on its own.
    void passOver() { m_passedOver = true; }
    bool passedOver() const { return m_passedOver; }
    // passOver for the innermost open record, if any: for a builder that
    // skips the element it was handed.
    static void passOverInnermost();

    // Called by the accessor with the attribute it found.
    static void note(const QXmlStreamAttribute *found)
    {
        for (PanelAttributeReads *open = s_innermost; open; open = open->m_outer) {
            const int index = open->indexOf(found);
            if (index >= 0) {
                open->m_read[index] = true;
                return;
            }
        }
    }

private:
    int indexOf(const QXmlStreamAttribute *attribute) const
    {
        const std::less<const QXmlStreamAttribute *> before;
        const QXmlStreamAttribute *first = m_attributes.constData();
        if (m_read.isEmpty() || before(attribute, first) || !before(attribute, first + m_read.size()))
            return -1;
        return int(attribute - first);
    }

    QXmlStreamAttributes m_attributes;
    QVarLengthArray<bool, 16> m_read;
    bool m_passedOver = false;
    PanelAttributeReads *m_outer;
    static thread_local PanelAttributeReads *s_innermost;
};
