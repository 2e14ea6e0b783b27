#pragma once

#include <QString>

class Panel;

// The displays that follow a define or variable: plot curves, LEDs, SVG
// images, log columns, formula labels and the displays of any kind with
// SourceDisplayElement (dials, thermometers, ...), refreshed
// when their source changes. The panel's refresh slots (Panel::on_updateLED,
// ...) run these with the signal's sender (Panel::signalSource()). Owned by
// the panel (Panel::display()).
class PanelDisplay final
{
public:
    explicit PanelDisplay(Panel &panel) : m_panel(panel) {}
    PanelDisplay(const PanelDisplay &) = delete;
    PanelDisplay &operator=(const PanelDisplay &) = delete;

    static constexpr int maxFormulaDepth = 32;

    void updateCurve();
    // Shows the new value of the source on every display of any kind that
    // follows it (SourceDisplayElement, PanelRegistries::sourceDisplaysByData).
    void updateSourceDisplays();
    void updateLED();
    void updateSvgImage();
    void updateLog();
    void updateMathLabel();
    void refreshSvgImages();
    // Evaluates and shows every formula label that reads name (a define or
    // variable that changed), checking the range of labels bound to bits.
    // Refreshes nest at most maxFormulaDepth deep: labels that read each
    // other stop there.
    void refreshMathLabels(const QString &name);
    // Reports the formula labels that read each other in a circle.
    void checkFormulaCycles();

private:
    Panel &m_panel;
    int m_formulaDepth = 0; // formula refreshes running inside each other
};
