#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class ActiveElement;
struct ElementKind;
class Panel;
class QTimerEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class WindowPinMapping;

// The element mark as applied: one at a time, ended by its 5000 ms timer or
// by WindowElementFinder::cancelHighlight, which keeps it.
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
//
// A raise brings its element into view at once but only asks for the mark:
// the mark is applied when the event loop next runs, so that of many raises
// without the event loop between them (a script's lines) only the last one
// sets a style sheet or palette, and its 5000 ms start then. A mark whose
// widget's window is not shown by then is not applied.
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
    // Ends the mark at once, and drops a mark asked for and not yet
    // applied (the panel shell's cancelHighlight).
    void cancelHighlight();
    // Before the next panel is read: the mark's timer and tree row are
    // forgotten (the row goes with its panel), a mark not yet applied too.
    void forgetPanelMark();
    // The mark as applied.
    const ElementMark &mark() const { return m_mark; }
    // Whether a mark was asked for that the event loop has not applied yet.
    bool markPending() const { return m_applyTimerId != 0; }

protected:
    // Applies the mark asked for last, and ends the mark when its timer fires.
    void timerEvent(QTimerEvent *event) override;
    // A mark asked for in a window not shown yet is applied when it shows.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The mark asked for last and not applied yet.
    struct PendingMark {
        QPointer<QWidget> widget;
        QColor colour;              // of a widget marked by palette
        QPointer<QTreeWidget> tree; // the view whose row of widget is marked too, or null
    };

    // Brings a widget without value into view and marks it.
    void raiseNamedWidget(QWidget *widget);
    // Asks for the mark of widget: it replaces any mark asked for before,
    // and the event loop applies it.
    void requestMark(QWidget *widget, const QColor &other, QTreeWidget *tree = nullptr);
    // The mark asked for last replaces the one applied; in a window not
    // shown it waits for the window's show.
    void applyPendingMark();
    void dropPendingMark();
    // The window whose show the pending mark waits for: watched, or none.
    void waitForWindow(QWidget *window);
    // The applied mark ends: the widget and the tree row get their look back.
    void endAppliedMark();
    // Element widgets get a blue background, any other widget the colour
    // other over its palette; what it looked like before is kept.
    void markWidget(QWidget *widget, const QColor &other);
    // The row of tree that holds widget gets the mark's colours.
    void markRow(QTreeWidget *tree, const QWidget *widget);
    // The kind of the widget when it is an editable element (marked by style
    // sheet), else null; rememberStyle keeps its style sheet for the mark's end.
    const ElementKind *editableKind(QWidget *widget, bool rememberStyle);

    Panel &m_panel;
    const WindowPinMapping &m_pins;
    ElementMark m_mark;
    PendingMark m_pending;
    int m_applyTimerId = 0; // the zero timer that applies m_pending; 0 when none
    QPointer<QWidget> m_awaitedWindow; // the hidden window m_pending waits for
};
