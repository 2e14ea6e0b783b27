#pragma once

#include <QProxyStyle>

class QApplication;
class QMainWindow;

// The program's own look: group boxes with a thin frame and a bold title
// above it, roomier tool buttons and monospace text browsers, all drawn from
// the palette so that a dark one stays readable. It is a style, not a style
// sheet: a sheet on the application would send every panel widget through
// Qt's style-sheet style, which doubles the cost of opening a panel.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ProgramStyle(QStyle *base = nullptr);

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget) const override;

private:
    // A tree row's branch arrow (open: down, closed: right).
    static void drawBranchArrow(const QStyleOption *option, QPainter *painter);
    // Fills the window's own tool bars; false for any other widget.
    static bool fillToolBar(const QRect &rect, QPainter *painter, const QWidget *widget);
};

namespace ProgramLook {

// Gives the application the program's style.
void applyToApplication(QApplication &app);
// Gives the window's docks the program's chrome sheet: they hold few
// widgets, so the sheet costs little there.
void applyToWindow(QMainWindow &window);
// The chrome sheet's text.
QString chromeStyleSheet();

} // namespace ProgramLook
