#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class QObject;

// Who changed the values of chosen elements: while a watch is set on the
// panel (Panel::setChangeWatch), each setDef item and each lock that
// changes the value of a watched element notes what did it ("setDef of
// NAME", "lock of NAME"), the last one counting. The -d items of the command
// line watch the elements they set, so that a value the panel's own actions
// replace afterwards can be named with its cause. Without a watch, or for an
// element not watched, nothing is read or kept.
class ValueChangeWatch final
{
public:
    // Starts watching the element's object; what changed it before is forgotten.
    void watch(const QObject *element);
    bool watches(const QObject *element) const { return m_causes.contains(element); }
    // What changed the element last since it was watched; empty when nothing
    // named did.
    QString cause(const QObject *element) const { return m_causes.value(element); }
    void note(const QObject *element, const QString &cause);

    // The value the watch compares: the element's plain value.
    static QString valueOf(QObject *element);

private:
    QHash<const QObject *, QString> m_causes;
};

// Notes a change of a watched element's value over its own lifetime: the
// value is read when it is made and again when it goes, and a difference is
// noted as cause, cause being form (with "%1") filled with name. Does nothing
// without a watch, or when the element is not watched or goes away.
class NotedChange final
{
public:
    NotedChange(ValueChangeWatch *watch, QObject *element, const char *form, const QString &name);
    ~NotedChange();
    Q_DISABLE_COPY_MOVE(NotedChange)

private:
    ValueChangeWatch *m_watch = nullptr;
    QPointer<QObject> m_element;
    QString m_before;
    const char *m_form;
    QString m_name;
};
