#pragma once

#include <QObject>
#include <QSizeF>

class QAction;
class QDockWidget;
class QMainWindow;
class QPoint;
class QTabWidget;
class QTextBrowser;
class QUrl;
class TextBrowser;

// The window's console dock: the log ("console"), the script prompt
// ("scriptInput") and, once a panel opens a terminal port, the terminal
// ("terminalView"), each a tab of one dock ("consoleDock") at the bottom of
// the window. The dock stays hidden until something is printed, unless a
// script keeps it hidden. The log keeps its last lines; it and the terminal
// cut long ones (consolelines.h).
//
// While the log is not shown (its dock hidden or kept hidden, the script
// tab in front, the window hidden) its lines go into its document at once
// but are not laid out; when it shows, they are laid out and it scrolls to
// its last line, as it would have had they come while it was shown.
class WindowConsole : public QObject
{
    Q_OBJECT

public:
    // Builds the dock into window, hidden. clearAction joins the log's
    // context menu.
    WindowConsole(QMainWindow *window, QAction *clearAction);

    // Appends printed (HTML) to the log, each "<br>" ending a line, its
    // colours made to read on the log's white page, and shows the dock. A
    // line longer than the console shows is cut (consolelines.h).
    void print(const QString &printed);
    // Appends html to the terminal view, its lines cut as the log's are, and
    // shows the dock.
    void printTerminal(const QString &html);
    void clear();
    // The next panel read keeps the log (clearForPanelRead does not clear it
    // once): the home panel that replaces a panel that could not be read
    // leaves the lines that said why.
    void keepThroughNextPanelRead() { m_keepThroughPanelRead = true; }
    // Empties the log before a panel is read, unless it is kept once.
    void clearForPanelRead();
    // Adds the terminal's tab (once) and brings it and the dock to the front.
    void showTerminal();
    void hideDock();
    // Scrolls the log to its last line.
    void scrollToEnd();
    // The script command that shows or hides the console: hidden, printing
    // no longer shows the dock.
    void setShown(bool shown);
    void setKeptHidden(bool hidden) { m_keptHidden = hidden; }
    // The log's context menu (its standard one and clearAction) at pos.
    void showContextMenu(const QPoint &pos);

signals:
    // A link of the log was clicked.
    void linkActivated(const QUrl &url);
    // The user entered a line at the script prompt.
    void lineEntered(const QString &line);

protected:
    // The log's show lays out the lines that came while it was not shown.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDock();
    // Stops the layout of the log's lines while it is not shown.
    void holdLayoutWhileHidden();
    // Lays out what came while the log was not shown, and scrolls to the end.
    void releaseLayout();

    QAction *m_clearAction;
    QTextBrowser *m_log = nullptr;
    TextBrowser *m_scriptInput = nullptr;
    QTextBrowser *m_terminalView = nullptr;
    QTabWidget *m_tabs = nullptr;
    QDockWidget *m_dock = nullptr;
    bool m_keptHidden = false;
    bool m_keepThroughPanelRead = false;
    bool m_layoutHeld = false;
    QSizeF m_heldPageSize; // the log's page size while its layout is held
};
