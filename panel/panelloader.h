#pragma once

#include "panelreadstate.h"

#include <functional>

class Panel;

// The set-up of a panel around its read: the state a read fills anew, the
// built-in variables every panel gets, the finish of a load (start values,
// the element names, the SVD bindings, the locks, the timer labels) and the
// formula checks after it. Owned by the panel (Panel::loader()).
class PanelLoader final
{
public:
    explicit PanelLoader(Panel &panel) : m_panel(panel) {}
    PanelLoader(const PanelLoader &) = delete;
    PanelLoader &operator=(const PanelLoader &) = delete;

    // ---- The state a read fills anew (PanelReadState)
    // Empties the read state before a read; the exchange entries are deleted.
    void resetReadState();
    // Takes the read state out (a read of a fragment keeps it) and leaves
    // the panel as resetReadState() does, without deleting the exchange
    // entries, which go with the state.
    PanelReadState takeReadState();
    void restoreReadState(const PanelReadState &state);

    // The variables every panel has besides its own: "dummy_define" (what
    // formulas without names listen to), "$ADDRESS$", "$VALUE$" and "$FUNC$".
    void addBuiltInVariables();
    // Finishes a read panel: the variables and elements back to their
    // defaults (resetValues), every element initialised and named for the
    // find dialog, SVD bindings checked, the lockon conditions checked and
    // applied, then the timer labels started and the images refreshed.
    // Loading ends here. beforeTimers runs once the locks are applied, before
    // the timer labels start (the window asks the adapter for its firmware
    // there). progress, when given, is called now and then with the elements
    // set up so far and their number.
    void finishLoad(bool resetValues, const std::function<void()> &beforeTimers = {},
                    const std::function<void(int done, int total)> &progress = {});
    // The last step of a load, once the window is ready again: reports the
    // names formulas read that nothing carries and the formula labels that
    // read each other in a circle.
    void checkFormulas();

private:
    // Turns the panel scroll area's touch gesture on again, once the events
    // already queued for the new panel are delivered.
    void enablePanelGestures();

    Panel &m_panel;
};
