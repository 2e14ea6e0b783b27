// PanelReset: the panel reset. Every element goes back to its default, all
// locks are dropped and applied anew from the defaults, as after a load.
#include "panelreset.h"
#include "quillpanel.h"

#include "dataclass.h"
#include "elementwalk.h"
#include "panelshell.h"
#include "elementcapabilities.h"

#include <QWidget>

void PanelReset::resetGUI()
{
    m_panel.editFlags().loading = true;
    m_panel.editFlags().guiResetInProgress = true;
    m_panel.editFlags().readOrResetInProgress = true;

    // Each pass goes over every element before the next begins. The passes
    // run actions: a change moves an element to the end of the list, and an
    // action that opens another panel takes the elements away.
    const ElementWalk elements(m_panel.registries().elements(), &m_panel);
    const auto eachElement = [&elements](const auto &step) { elements.forEach(step); };
    const auto eachTimer = [&elements](const auto &step) {
        elements.forEach([&step](ActiveElement *element) {
            if (ClockedElement *clock = capabilityOf<ClockedElement>(element))
                step(clock);
        });
    };

    eachTimer([](ClockedElement *clock) { clock->stopClock(); });
    eachElement([](ActiveElement *element) { element->disconnectUserSignals(); });
    eachElement([](ActiveElement *element) { element->clearLocks(); });
    // Nobody waits any more; the locks sent below bring back the conflicts
    // that the defaults make. A stale entry would stop the header export.
    m_panel.locks().clearWaitingLocks();
    eachElement([](ActiveElement *element) { element->enable(true); });
    ActiveElement *current = nullptr;
    const ValueSourceScope defaults = m_panel.defaultsDoor(&current);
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
    for (DataClass *variable : qAsConst(m_panel.registries().variablesByName))
        variables.append(variable);
    for (const QPointer<DataClass> &variable : qAsConst(variables)) {
        if (variable)
            variable->resetToDefault();
    }
    eachTimer([](ClockedElement *clock) { clock->restartClock(); });
    if (m_panel.shell())
        m_panel.shell()->setProjectModified();

    m_panel.editFlags().loading = false;
    m_panel.editFlags().guiResetInProgress = false;
    m_panel.editFlags().readOrResetInProgress = false;
}
