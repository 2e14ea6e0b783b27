// Panel: the edits of its registries beyond registration: removal of one
// element, renames, and the state a panel read fills anew.
#include "quillpanel.h"

#include "activeelement.h"
#include "container.h"
#include "dataclass.h"
#include "elementcapabilities.h"
#include "image.h"
#include "led.h"
#include "loglabel.h"
#include "mathlabel.h"
#include "myqwtplot.h"
#include "pollentries.h"
#include "pushbutton.h"
#include "registermodel.h"
#include "tabwidget.h"
#include "timerlabel.h"

#include <qwt_dial.h>
#include <qwt_plot_curve.h>
#include <qwt_thermo.h>

#include <algorithm>

void Panel::setDefaultDisclaimer(const QString &name)
{
    m_header.disclaimerFile = name;
    m_header.hasOwnDisclaimer = false;
    m_header.missingDisclaimer.clear();
    m_header.chosenDisclaimer.clear();
}

// The name-to-positions map is built from elementNames on first use and stays valid only while
// positions do not shift; removeElement clears it for that reason.
void Panel::renameElementName(const QString &oldName, const QString &newName)
{
    QStringList &names = m_registries.elementNames;
    if (m_elementNamePlaces.isEmpty()) {
        for (int i = 0; i < names.size(); ++i)
            m_elementNamePlaces[names.at(i)].append(i);
    }
    // Every position holding the old name is rewritten and then filed under the new name, which
    // keeps any positions already noted for that name.
    const QVector<int> places = m_elementNamePlaces.take(oldName);
    for (int place : places)
        names[place] = newName;
    if (!places.isEmpty())
        m_elementNamePlaces[newName] += places;
    // Any name change makes the object-name index rebuild on its next lookup.
    m_objectNames.markStale();
}

ModuleEntry *Panel::moduleOrderEntry(const ModuleRecord *module)
{
    QVector<ModuleEntry> &order = m_registries.moduleOrder;
    // The cached position is trusted only when it is in range and still holds this module;
    // otherwise the whole cache is rebuilt from moduleOrder.
    int place = m_modulePlaces.value(module, -1);
    if (place < 0 || place >= order.size() || order.at(place).module != module) {
        m_modulePlaces.clear();
        for (int i = 0; i < order.size(); ++i)
            m_modulePlaces.insert(order.at(i).module, i);
        place = m_modulePlaces.value(module, -1);
    }
    // The pointer points into moduleOrder and is valid only until that vector changes.
    return place < 0 ? nullptr : &order[place];
}

void Panel::renameModule(const QString &oldName, const QString &newName)
{
    // An unknown old name leaves everything as it is.
    if (!m_registries.moduleTable.contains(oldName))
        return;
    // Taken out before newName is looked up, so renaming a module to its own name finds nothing to
    // push out and simply inserts it again.
    ModuleRecord *module = m_registries.moduleTable.take(oldName);
    // A module under the new name before leaves the model; its record
    // stays allocated until the panel is cleared.
    if (ModuleRecord *pushedOut = m_registries.moduleTable.value(newName)) {
        for (int i = 0; i < m_registries.moduleOrder.size(); ++i) {
            if (m_registries.moduleOrder.at(i).module == pushedOut) {
                m_registries.moduleOrder.remove(i);
                break;
            }
        }
        m_registries.retiredModules.append(pushedOut);
    }
    m_registries.moduleTable.insert(newName, module);
    // After a removal above, the cached positions are off by one; moduleOrderEntry sees the
    // mismatch and rebuilds them.
    if (ModuleEntry *entry = moduleOrderEntry(module))
        entry->name = newName;
}

// ---------------------------------------------------------------------------
// Removal

// The registries hold the elements by their own classes: each entry is
// compared as the object it is, never by casting the object to a class it
// may not have.
template <typename T>
static void removeFromLists(QHash<QString, QList<T *>> &table, const QObject *object)
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        QList<T *> &list = it.value();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [object](T *item) { return static_cast<const QObject *>(item) == object; }),
                   list.end());
    }
}

template <typename T>
static void removeValues(QHash<QString, T *> &table, const QObject *object)
{
    // erase returns the next iterator, so the iterator is advanced only when nothing was removed.
    for (auto it = table.begin(); it != table.end();) {
        if (static_cast<const QObject *>(it.value()) == object)
            it = table.erase(it);
        else
            ++it;
    }
}

void Panel::removeElement(QObject *object)
{
    if (!object)
        return;
    // The define table, element list, registers, names and waiting locks are only touched for
    // active elements; the registries below are cleaned for any object.
    if (ActiveElement *element = activeElementOf(object)) {
        for (auto it = m_registries.elementsByDefine.begin(); it != m_registries.elementsByDefine.end();) {
            if (it.value() == element)
                it = m_registries.elementsByDefine.erase(it);
            else
                ++it;
        }
        m_elements.remove(element);
        m_objectNames.markStale();
        // Registers held only by this element leave the model; their
        // records stay allocated, as the module table never frees them.
        for (ModuleRecord *module : qAsConst(m_registries.moduleTable)) {
            if (!module)
                continue;
            for (auto it = module->registers.begin(); it != module->registers.end();) {
                const QList<ActiveElement *> holders = it.value() ? it.value()->grants().elements()
                                                                  : QList<ActiveElement *>();
                // A register goes only when every holder is this element; a register with no
                // holders is kept.
                if (!holders.isEmpty() && holders.count(element) == holders.size())
                    it = module->registers.erase(it);
                else
                    ++it;
            }
        }
        // Removing a name shifts the positions after it, so the name-position map is dropped and
        // rebuilt on the next rename.
        m_registries.elementNames.removeAll(object->objectName());
        m_elementNamePlaces.clear();
        m_locks->forgetWaitingLocks(object->objectName());
    }
    removeFromLists(m_registries.mathLabelsByDefine, object);
    m_locks->forgetConflicts(object);
    removeFromLists(m_registries.ledsByData, object);
    removeFromLists(m_registries.imagesByDefine, object);
    removeFromLists(m_registries.dialsByData, object);
    removeFromLists(m_registries.thermosByData, object);
    removeFromLists(m_registries.logItemsByData, object);
    // A plot's curves are also removed from curvesByData, which is keyed by data rather than by
    // the plot.
    if (const CurveHoldingElement *plot = interfaceCast<CurveHoldingElement>(object)) {
        for (QwtPlotCurve *curve : plot->heldCurves())
            removeCurve(curve);
    }
    removeValues(m_registries.tabWidgetsByName, object);
    removeValues(m_registries.imagesByName, object);
    removeValues(m_registries.ledsByName, object);
    removeValues(m_registries.dialsByName, object);
    removeValues(m_registries.thermosByName, object);
    removeValues(m_registries.plotsByName, object);
    removeValues(m_registries.timersByName, object);
    removeValues(m_registries.pushButtonsByName, object);
    for (auto it = m_registries.containersByName.begin(); it != m_registries.containersByName.end();) {
        // Containers are compared after a dynamic_cast to QObject, not through the static_cast
        // used by removeValues.
        if (dynamic_cast<QObject *>(it.value()) == object)
            it = m_registries.containersByName.erase(it);
        else
            ++it;
    }
    m_registries.invisibleElements.removeAll(object);
    if (auto *variable = qobject_cast<DataClass *>(object)) {
        removeValues(m_registries.variablesByName, variable);
        // Walks backwards so that removeAt does not skip the entry that moves into the freed slot.
        for (int i = m_registries.varPollList.size() - 1; i >= 0; --i) {
            if (m_registries.varPollList.at(i) && m_registries.varPollList.at(i)->target == variable)
                m_registries.varPollList.removeAt(i);
        }
    }
}

void Panel::unregisterElement(const QString &define)
{
    // Only the define entry, the element list and the name index are touched; the other registries
    // keep the element.
    if (ActiveElement *element = m_registries.elementsByDefine.take(define)) {
        m_elements.remove(element);
        m_objectNames.markStale();
    }
}

void Panel::forgetAllElements()
{
    m_elements.clear();
    m_registries.elementsByDefine.clear();
    // reset rather than markStale: an empty index is already correct for an empty list.
    m_objectNames.reset();
}

void Panel::removeMathLabel(MathLabel *label)
{
    for (auto it = m_registries.mathLabelsByDefine.begin(); it != m_registries.mathLabelsByDefine.end(); ++it)
        it.value().removeAll(label);
}

void Panel::forgetUnreadOperand(const QString &name)
{
    // The key is kept while any label still reads the name.
    if (m_registries.mathLabelsByDefine.value(name).isEmpty())
        m_registries.mathLabelsByDefine.remove(name);
}

void Panel::removeCurve(QwtPlotCurve *curve)
{
    for (auto it = m_registries.curvesByData.begin(); it != m_registries.curvesByData.end(); ++it)
        it.value().removeAll(curve);
}

// ---------------------------------------------------------------------------
// The state a read fills anew

void Panel::resetReadState()
{
    // All tooltip sections are shown until the read sets another mask.
    m_header.toolTipSectionMask = 0xFFFF;
    m_registries.varPollList.clear();
    // The exchange thread of the panel before was stopped before this read.
    qDeleteAll(m_registries.comPollList);
    m_registries.comPollList.clear();
    m_header.ioPortName.clear();
    m_header.ioPortSettings.clear();
    m_header.forumUrl = QString();
    m_registries.invisibleElements.clear();
}

PanelReadState Panel::takeReadState()
{
    PanelReadState state;
    state.toolTipSectionMask = m_header.toolTipSectionMask;
    state.varPollList = m_registries.varPollList;
    state.comPollList = m_registries.comPollList;
    state.ioPortName = m_header.ioPortName;
    state.ioPortSettings = m_header.ioPortSettings;
    state.forumUrl = m_header.forumUrl;
    state.invisibleElements = m_registries.invisibleElements;
    // Cleared before resetReadState, whose qDeleteAll would otherwise delete the poll entries now
    // held by the returned state.
    m_registries.comPollList.clear();
    resetReadState();
    return state;
}

void Panel::restoreReadState(const PanelReadState &state)
{
    // Puts back what takeReadState took, including the comPollList pointers it handed over.
    m_header.toolTipSectionMask = state.toolTipSectionMask;
    m_registries.varPollList = state.varPollList;
    m_registries.comPollList = state.comPollList;
    m_header.ioPortName = state.ioPortName;
    m_header.ioPortSettings = state.ioPortSettings;
    m_header.forumUrl = state.forumUrl;
    m_registries.invisibleElements = state.invisibleElements;
}
