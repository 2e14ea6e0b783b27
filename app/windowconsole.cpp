#include "windowconsole.h"

#include "consolelines.h"
#include "contrast.h"
#include "inlinehtml.h"
#include "textbrowser.h"

#include <QAction>
#include <QAbstractTextDocumentLayout>
#include <QDockWidget>
#include <QEvent>
#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>

#include <utility>

namespace {

// A log's lines are laid out as they come. Latin text reads the same without
// the font's optional shaping (kerning, ligatures), which is most of a line's
// layout; scripts that need shaping still get it. Only the strategy is set:
// family and size stay those the look gives.
QFont noShapingFont()
{
    QFont font;
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

WindowConsole::WindowConsole(QMainWindow *window, QAction *clearAction)
    : QObject(window)
    , m_clearAction(clearAction)
{
    m_log = new QTextBrowser;
    m_log->setObjectName(QStringLiteral("console"));
    m_log->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_log, &QWidget::customContextMenuRequested, this, &WindowConsole::showContextMenu);
    m_log->setReadOnly(true);
    m_log->document()->setMaximumBlockCount(maxConsoleLines);
    m_log->setOpenLinks(false);
    m_log->setOpenExternalLinks(false);
    connect(m_log, &QTextBrowser::anchorClicked, this, &WindowConsole::linkActivated);
    // The console's lines come in the colours their printers give them, made
    // for a white page: it keeps one under any palette.
    m_log->setPalette(lightBasePalette(m_log->palette()));
    m_log->setFont(noShapingFont());
    m_log->installEventFilter(this);

    m_scriptInput = new TextBrowser;
    m_scriptInput->setObjectName(QStringLiteral("scriptInput"));
    m_scriptInput->setReadOnly(false);
    connect(m_scriptInput, &TextBrowser::lineEntered, this, &WindowConsole::lineEntered);

    // The terminal's tab is added when a panel opens a terminal port; until
    // then the window keeps the view, hidden.
    m_terminalView = new QTextBrowser(window);
    m_terminalView->setObjectName(QStringLiteral("terminalView"));
    m_terminalView->setReadOnly(true);
    m_terminalView->setFont(noShapingFont());
    m_terminalView->hide();

    m_tabs = new QTabWidget;
    m_tabs->addTab(m_log, QStringLiteral("Log"));
    m_tabs->addTab(m_scriptInput, QStringLiteral("Script"));
    // The script tab takes the keyboard when it is picked.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            m_scriptInput->setFocus(Qt::OtherFocusReason);
    });

    m_dock = new QDockWidget(window);
    m_dock->setObjectName(QStringLiteral("consoleDock"));
    m_dock->setWidget(m_tabs);
    window->addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    m_dock->hide();
    m_dock->setMaximumHeight(200);
}

void WindowConsole::print(const QString &printed)
{
    holdLayoutWhileHidden();
    const QString html = cutConsoleLines(printed);
    QTextCursor cursor(m_log->document());
    cursor.movePosition(QTextCursor::End);
    const int start = cursor.position();
    // Each line ends its own paragraph: a "<br>" inside one ever-growing
    // paragraph would have the whole console laid out again for every line.
    cursor.beginEditBlock();
    // The program's own lines are plain inline markup, inserted as they are
    // read; anything else goes through Qt's HTML reading.
    const auto insert = [&cursor](const QString &piece) {
        if (!insertInlineHtml(cursor, piece))
            cursor.insertHtml(piece);
    };
    const QLatin1String lineBreak("<br>");
    int from = 0;
    for (int at = html.indexOf(lineBreak, 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(lineBreak, from, Qt::CaseInsensitive)) {
        if (at > from)
            insert(html.mid(from, at - from));
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        from = at + lineBreak.size();
    }
    if (from < html.size())
        insert(html.mid(from));
    // Colours that do not read on the page are moved just far enough
    // toward black to read ("red", "orange").
    makeTextReadable(m_log->document(), start, m_log->palette().color(QPalette::Base));
    cursor.endEditBlock();
    scrollToEnd();
    showDock();
}

void WindowConsole::printTerminal(const QString &html)
{
    QTextCursor cursor(m_terminalView->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(cutConsoleLines(html));
    m_terminalView->verticalScrollBar()->setValue(m_terminalView->verticalScrollBar()->maximum());
    showDock();
}

void WindowConsole::clear()
{
    m_log->clear();
}

void WindowConsole::clearForPanelRead()
{
    // An empty console has nothing to clear: clearing it anyway would only
    // repaint it.
    if (!std::exchange(m_keepThroughPanelRead, false) && !m_log->document()->isEmpty())
        m_log->clear();
}

void WindowConsole::showTerminal()
{
    if (m_tabs->indexOf(m_terminalView) < 0)
        m_tabs->addTab(m_terminalView, QStringLiteral("Terminal"));
    m_tabs->setCurrentWidget(m_terminalView);
    showDock();
}

void WindowConsole::hideDock()
{
    m_dock->hide();
}

void WindowConsole::scrollToEnd()
{
    // A held log scrolls when it shows.
    if (!m_layoutHeld)
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void WindowConsole::holdLayoutWhileHidden()
{
    if (m_layoutHeld || m_log->isVisible())
        return;
    // Qt lays out a document only once its view has given it a page size;
    // without one (a log never shown) there is nothing to hold.
    QTextDocument *document = m_log->document();
    if (document->pageSize().isNull())
        return;
    m_heldPageSize = document->pageSize();
    document->setPageSize(QSizeF(0, 0));
    m_layoutHeld = true;
}

void WindowConsole::releaseLayout()
{
    if (!m_layoutHeld)
        return;
    m_layoutHeld = false;
    QTextDocument *document = m_log->document();
    // A view resized meanwhile has given the document its new page size.
    if (document->pageSize().isNull())
        document->setPageSize(m_heldPageSize);
    // The whole document now, not in the layout's steps through the event
    // loop: the scroll bar then reaches the last line at once.
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    scrollToEnd();
}

bool WindowConsole::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_log && event->type() == QEvent::Show)
        releaseLayout();
    return QObject::eventFilter(watched, event);
}

void WindowConsole::setShown(bool shown)
{
    m_keptHidden = !shown;
    m_dock->setVisible(shown);
}

void WindowConsole::showContextMenu(const QPoint &pos)
{
    QMenu *menu = m_log->createStandardContextMenu();
    if (m_clearAction)
        menu->addAction(m_clearAction);
    menu->exec(m_log->mapToGlobal(pos));
    delete menu;
}

void WindowConsole::showDock()
{
    if (!m_keptHidden && m_dock->isHidden())
        m_dock->show();
}
