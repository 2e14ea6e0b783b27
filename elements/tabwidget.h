#pragma once

#include "widgetcontainer.h"

#include <QHash>
#include <QTabWidget>
#include <QTimer>

// A container whose every child is a new tab. It keeps the two page fields the
// pages' childSetDef slots use to run their "selectsetdef" and "unselectsetdef"
// lists, can size itself to the current page, and tells the formula labels to
// refresh when the user switches tabs.
class TabWidget : public QTabWidget, public WidgetContainer
{
    Q_OBJECT
    Q_INTERFACES(Container)

public:
    explicit TabWidget(QWidget *parent = nullptr);

    // The page whose "unselectsetdef" list runs at the next tab change; the
    // panel reader starts it at the first page it connects.
    QWidget *lastPage = nullptr;
    // The page that ran its "selectsetdef" list last.
    QWidget *currentPage = nullptr;
    // The pages the panel reader connected for select lists.
    int setDefPageCount = 0;

    void connectChangedTab();
    void connectUpdateSizes();

    // The body of every page's childSetDef slot. When sender is a tab widget
    // holding page: runs page's "unselectsetdef" list when it is the page being
    // left, or its "selectsetdef" list when it is the page now shown. The last
    // page with select lists then remembers the page now shown for the next change.
    static void runPageSelectLists(QObject *sender, QWidget *page);
    // Connects the tab changes of tabs to the page's childSetDef slot; false,
    // with nothing connected, when the page is no container that has one.
    static bool connectPageSetDef(QTabWidget *tabs, QWidget *page);

    // Makes the child the current tab when it is one of the tabs.
    void showChild(Container *child) override;

    // The current tab.
    QWidget *shownPage() const override { return currentWidget(); }
    // The tabs are the pages, titled by their tab texts.
    bool showsPages() const override { return true; }
    QList<QWidget *> pages() const override;
    int pageIndexOf(QWidget *page) const override { return tabIndexOf(page); }
    QString pageTitle(int index) const override { return tabText(index); }
    void removePage(int index) override { removeTab(index); }
    void insertPage(int index, QWidget *page, const QString &title) override { insertTab(index, page, title); }
    int currentPageIndex() const override { return currentIndex(); }
    void setCurrentPageIndex(int index) override { setCurrentIndex(index); }
    bool connectPageSetDef(QWidget *page) override { return connectPageSetDef(this, page); }
    // The page changes raise updateMathLabels.
    bool connectPageRefresh(QObject *receiver, void (QObject::*slot)()) override;
    // For a tab widget that fits itself to its current page: the fit for the
    // page shown now, as a tab change makes it. Until then the widget is as
    // large as its largest page, which a large panel's pages make too tall
    // to be drawn. Others are left alone.
    void fitToCurrentPage() override;

signals:
    void updateMathLabels();

public slots:
    void changedTab(int index);
    // Only the page at index counts for the widget's size; it is fitted to its contents.
    void updateSizes(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void tabInserted(int index) override;
    // Appends the child as a tab titled title; pos is not used.
    void placeChild(QWidget *child, const QString &title, int pos) override;
    // Check boxes and toggle buttons show their text only as the tab title.
    CaptionRule captionRule(CaptionedKind kind) const override;

private:
    // Only the page at index counts for the widget's size.
    void fitPages(int index);
    void runSelectLists(QWidget *page);
    bool laterPageHasSelectLists(int index) const;
    // indexOf(page), found at once where the page still stands where it stood
    // the last time it was asked for.
    int tabIndexOf(QWidget *page) const;

    bool m_fitsCurrentPage = false;
    // Releases the updates showChild holds once the event loop runs again: a
    // timer, not a posted call, as script lines deliver posted events.
    QTimer m_updateRelease;
    // The hold of a tab widget not on screen (a batch run, a page of a page
    // not shown) lasts until it shows: releasing it walks every widget of
    // every page, and holding it again at the next switch walks them again,
    // for paints nobody could see. One built in a window not shown holds
    // from its first page on, while holding costs nothing.
    bool m_releaseWhenShown = false;
    void releaseUpdates();
    // Where each page stood when last asked for. A search through the tabs
    // grows with their number, and a script that sets elements on the pages
    // of a large tab widget in turn asks for one page per line. A hint is
    // taken only where the tab at its index is that page still.
    mutable QHash<const QWidget *, int> m_tabIndexHints;
};
