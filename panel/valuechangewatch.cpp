/*
 * Keeps, for each watched element, the last named action that changed its value. NotedChange reads
 * the element's plain value when made and again when destroyed, and passes a difference to note().
 * Calling watch() again resets that element's cause to empty.
 */
#include "valuechangewatch.h"

#include "activeelement.h"

void ValueChangeWatch::watch(const QObject *element)
{
    if (element)
        m_causes.insert(element, QString());
}

void ValueChangeWatch::note(const QObject *element, const QString &cause)
{
    auto it = m_causes.find(element);
    // Only an element already watched is updated, so note() never adds an entry for one that is
    // not.
    if (it != m_causes.end())
        *it = cause;
}

QString ValueChangeWatch::valueOf(QObject *element)
{
    ActiveElement *active = activeElementOf(element);
    return active ? active->valueText(KeywordValue) : QString();
}

NotedChange::NotedChange(ValueChangeWatch *watch, QObject *element, const char *form, const QString &name)
    : m_form(form)
{
    if (!watch || !element || !watch->watches(element))
        return;
    m_watch = watch;
    m_element = element;
    // The value kept is text, so the destructor's comparison is a plain string comparison.
    m_before = ValueChangeWatch::valueOf(element);
    m_name = name;
}

NotedChange::~NotedChange()
{
    if (!m_watch || !m_element)
        return;
    // A change by nobody named leaves its cause unknown.
    if (ValueChangeWatch::valueOf(m_element) != m_before)
        m_watch->note(m_element, m_name.isEmpty() ? QString() : QString::fromLatin1(m_form).arg(m_name));
}
