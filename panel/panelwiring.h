#pragma once

#include <QString>

class Container;
class DataClass;
class ElementSignals;
class ElementSignalState;
class Panel;
class QObject;
class QWidget;

// The connections between a panel's elements and the panel's slots, and the
// panel's root containers. The reader wires each element it builds through
// these; every helper makes unique connections, so calling it twice for one
// element connects once. Owned by the panel (Panel::wiring()).
class PanelWiring final
{
public:
    using RefreshSlot = void (Panel::*)();

    explicit PanelWiring(Panel &panel) : m_panel(panel) {}
    PanelWiring(const PanelWiring &) = delete;
    PanelWiring &operator=(const PanelWiring &) = delete;

    // ---- Root container: a new container (the reader's container builder
    // makes it) becomes the panel's, hosted by the panel, the content of a
    // resizable scroll area that the shell shows as the panel widget.
    template <typename RootContainer>
    RootContainer *installRootContainer(RootContainer *container)
    {
        installRoot(container, container);
        return container;
    }

    // ---- Element signals to the panel's slots
    void connectLocks(QObject *element);
    // The panel hears the element's changedByUser (Panel::changed runs for it).
    void connectChangedByUser(QObject *element);
    // The same for an element whose signal state is known to raise
    // changedByUser (the reader asked it already).
    void reportChangesByUser(ElementSignalState *signalState);
    bool reportsChangedByUser(QObject *element) const;
    // The panel hears every value change of an element that signals them
    // (ValueSignalElement): Panel::changed runs for each.
    void connectDoubleSpinBoxValue(QObject *element);
    void connectVariableToCurves(DataClass *variable);
    void connectElementToCurves(QObject *element);
    void connectVariableToLeds(DataClass *variable);
    void connectElementToLeds(QObject *element);
    void connectVariableToLogs(DataClass *variable);
    void connectElementToLogs(QObject *element);
    void connectToMathLabels(QObject *sender);
    void connectVariableToSvgImages(DataClass *variable);
    void connectElementToSvgImages(QObject *element);
    // The displays of any kind that follow a source (SourceDisplayElement:
    // dials, thermometers, ...).
    void connectVariableToSourceDisplays(DataClass *variable);
    void connectElementToSourceDisplays(QObject *element);
    // The refresh signal of an element's signals to each of count refresh
    // slots (on_updateLED, ...), in that order, as the connectElementTo...
    // calls one by one would connect it.
    void connectRefreshSlots(ElementSignalState *signalState, const RefreshSlot *refreshSlots, int count);
    // Adds one refresh slot to those the element's updateMathLabels runs,
    // after those it runs already (once each). An element's refreshes share
    // one connection (Panel::elementRefreshRequested).
    void addRefresh(ElementSignalState *signalState, RefreshSlot slot);
    // The refresh slot of a refresh code an element's signals list (1 and up).
    static RefreshSlot refreshSlot(int code);
    // Whether the element's updateMathLabels runs that refresh slot.
    bool runsRefresh(const ElementSignalState *signalState, RefreshSlot slot) const;
    bool runsRefresh(const ElementSignals *signalSet, RefreshSlot slot) const;
    void connectTabSetDef(QObject *tabWidget, QObject *receiver);
    // Connects the element's signal signalName ("checked_setDef", "sendLock")
    // to the panel slot slotName ("setDef", "on_sendLock"); a send's receive
    // signal goes to recData too.
    void connectAction(const QString &signalName, const QString &slotName, QObject *element);

private:
    void installRoot(QWidget *widget, Container *container);
    void connectUpdate(QObject *element, RefreshSlot slot);

    Panel &m_panel;
};
