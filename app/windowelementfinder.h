#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class ActiveElement;
struct ElementKind;
class Panel;
class QColor;
class QTimerEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class WindowPinMapping;

// The element mark: one at a time, ended by its 5000 ms timer or by
// WindowElementFinder::cancelHighlight, which keeps it.
struct ElementMark {
    QPointer<QWidget> widget;        // the marked widget, or null
    QTreeWidgetItem *item = nullptr; // the marked tree row, or null
    QPointer<QTreeWidget> tree;      // the view of item; guards it
    int timerId = 0;                 // the timer that ends the mark; 0 when none
    QString styleSheet;              // the marked widget's style sheet before the mark
    QPalette palette;
};

// Finding a panel element, bringing it into view (each container opens the
// page or branch that holds it) and marking it. One mark at a time, ended by
// its 5000 ms timer or by cancelHighlight(). Owned by the window; the find
// command, the console links, the dialogs, the editor and the scripts raise
// elements here.
class WindowElementFinder final : public QObject
{
    Q_OBJECT

public:
    // The find dialog searches the open port-mapping window of pins too.
    WindowElementFinder(Panel &panel, const WindowPinMapping &pins) : m_panel(panel), m_pins(pins) {}
    Q_DISABLE_COPY_MOVE(WindowElementFinder)

    // "Search GUI element": asks for a name, then raises the element, or
    // the widget without value (a button, LED, picture...) of that name.
    void search();
    void raiseElement(ActiveElement *element);
    // Brings the element registered under define into view; unknown names do nothing.
    void raiseDefine(const QString &define);
    // Marks any widget in red.
    void raiseWidget(QWidget *widget);
    // Ends the mark at once (the panel shell's cancelHighlight).
    void cancelHighlight();
    // Before the next panel is read: the mark's timer and tree row are
    // forgotten (the row goes with its panel).
    void forgetPanelMark();
    const ElementMark &mark() const { return m_mark; }

protected:
    // Ends the mark when its timer fires.
    void timerEvent(QTimerEvent *event) override;

private:
    // Brings a widget without value into view and marks it.
    void raiseNamedWidget(QWidget *widget);
    // Element widgets get a blue background, any other widget the colour
    // other over its palette; what it looked like before is kept.
    void markWidget(QWidget *widget, const QColor &other);
    // The kind of the widget when it is an editable element (marked by style
    // sheet), else null; rememberStyle keeps its style sheet for the mark's end.
    const ElementKind *editableKind(QWidget *widget, bool rememberStyle);

    Panel &m_panel;
    const WindowPinMapping &m_pins;
    ElementMark m_mark;
};
