#pragma once

class Panel;

// The panel reset (the resetGUI action, Panel::resetGUI): every element back
// to its default, all locks dropped and applied anew from the defaults, as
// after a load. Owned by the panel.
class PanelReset final
{
public:
    explicit PanelReset(Panel &panel) : m_panel(panel) {}
    PanelReset(const PanelReset &) = delete;
    PanelReset &operator=(const PanelReset &) = delete;

    void resetGUI();

private:
    Panel &m_panel;
};
