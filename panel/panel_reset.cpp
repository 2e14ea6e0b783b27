// Panel: the panel reset. Every element goes back to its default, all
// locks are dropped and applied anew from the defaults, as after a load.
#include "quillpanel.h"

#include "dataclass.h"
#include "elementwalk.h"
#include "panelshell.h"
#include "timerlabel.h"

#include <QWidget>

void Panel::resetGUI(QString unused)
{
    Q_UNUSED(unused)
    m_flags.loading = true;
    m_flags.guiResetInProgress = true;
    m_flags.readOrResetInProgress = true;

    // Each pass goes over every element before the next begins. The passes
    // run actions: a change moves an element to the end of the list, and an
    // action that opens another panel takes the elements away.
    const ElementWalk elements(m_elements.list(), this);
    const auto eachElement = [&elements](const auto &step) { elements.forEach(step); };
    const auto eachTimer = [&elements](const auto &step) {
        elements.forEach([&step](ActiveElement *element) {
            if (TimerLabel *timer = timerLabelOf(element))
                step(timer);
        });
    };

    eachTimer([](TimerLabel *timer) { timer->setRunning(false); });
    eachElement([](ActiveElement *element) { element->disconnectUserSignals(); });
    eachElement([](ActiveElement *element) { element->clearLocks(); });
    // Nobody waits any more; the locks sent below bring back the conflicts
    // that the defaults make. A stale entry would stop the header export.
    m_locks->clearWaitingLocks();
    eachElement([](ActiveElement *element) { element->enable(true); });
    ActiveElement *current = nullptr;
    const ValueSourceScope defaults = defaultsDoor(&current);
    eachElement([&current](ActiveElement *element) {
        current = element;
        element->resetToDefault();
        if (auto *widget = qobject_cast<QWidget *>(objectOf(element)))
            widget->repaint();
    });
    eachElement([](ActiveElement *element) { element->initialize(); });
    eachElement([](ActiveElement *element) { element->applyLocks(); });
    eachElement([](ActiveElement *element) { element->updateMathLabels(); });
    QList<QPointer<DataClass>> variables;
    for (DataClass *variable : qAsConst(m_registries.variablesByName))
        variables.append(variable);
    for (const QPointer<DataClass> &variable : qAsConst(variables)) {
        if (variable)
            variable->resetToDefault();
    }
    eachTimer([](TimerLabel *timer) { timer->reset(); });
    if (m_shell)
        m_shell->setProjectModified();

    m_flags.loading = false;
    m_flags.guiResetInProgress = false;
    m_flags.readOrResetInProgress = false;
}
