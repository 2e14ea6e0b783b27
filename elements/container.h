#pragma once

#include <QList>
#include <QString>

class AbsoluteWidget;
class CheckBox;
class ComboBox;
class DoubleSpinBox;
class GridWidget;
class GroupBox;
class HexSpinBox;
class HorizontalWidget;
class Image;
class Knob;
class Led;
class LineEdit;
class LogLabel;
class MathLabel;
class MyQwtPlot;
class PinMapping;
class PushButton;
class QObject;
class QRadioButton;
class QWidget;
class QwtDial;
class QwtThermo;
class RegisterView;
class Slider;
class SpinBox;
class SvdTree;
class TabWidget;
class Table;
class Text;
class TextEdit;
class TimerLabel;
class ToggleButton;
class TreeWidget;
class TreeWidgetItem;
class VerticalWidget;
class ElementHost;

// The interface of a panel's layout containers. Each factory creates one child
// of its kind inside the container and places it at once; binding, registering
// and connecting the child are the panel reader's steps.
class Container
{
public:
    virtual ~Container();

    // Places an existing widget at pos (-1 appends).
    virtual void addWidget(QWidget *widget, int pos) = 0;

    virtual PushButton *createPushButton(const QString &name, const QString &text, int pos) = 0;
    virtual MyQwtPlot *createPlot(const QString &name, const QString &text, int pos) = 0;
    virtual QwtDial *createDial(const QString &name, const QString &text, int pos) = 0;
    virtual QwtThermo *createThermo(const QString &name, const QString &text, int pos) = 0;
    virtual TimerLabel *createTimerLabel(const QString &name, const QString &text, int pos) = 0;
    virtual LogLabel *createLogLabel(const QString &name, const QString &text, int pos) = 0;
    virtual RegisterView *createRegisterView(const QString &name, const QString &text, int pos) = 0;
    virtual Table *createTable(const QString &name, const QString &text, int pos) = 0;
    virtual QRadioButton *createRadioButton(const QString &text, int pos) = 0;
    virtual CheckBox *createCheckBox(const QString &name, const QString &text, int pos) = 0;
    virtual ToggleButton *createToggleButton(const QString &name, const QString &text, int pos) = 0;
    virtual ComboBox *createComboBox(const QString &name, const QString &text, int pos) = 0;
    virtual SpinBox *createSpinBox(const QString &name, const QString &text, int pos) = 0;
    virtual Slider *createSlider(const QString &name, const QString &text, int pos) = 0;
    virtual Knob *createKnob(const QString &name, const QString &text, int pos) = 0;
    virtual DoubleSpinBox *createDoubleSpinBox(const QString &name, const QString &text, int pos) = 0;
    virtual HexSpinBox *createHexSpinBox(const QString &name, const QString &text, int pos) = 0;
    virtual Image *createImage(const QString &file, const QString &name, const QString &label, int pos) = 0;
    virtual Led *createLed(const QString &name, const QString &text, int pos) = 0;
    virtual Text *createText(const QString &name, const QString &text, int pos) = 0;
    virtual TextEdit *createTextEdit(const QString &name, const QString &text, int pos) = 0;
    virtual MathLabel *createMathLabel(const QString &name, const QString &text, int pos) = 0;
    virtual LineEdit *createLineEdit(const QString &name, const QString &text, int pos) = 0;
    virtual SvdTree *createSvdTree(const QString &name, const QString &text, int pos) = 0;
    virtual PinMapping *createPinMapping(const QString &name, const QString &text, int pos) = 0;
    virtual TabWidget *createTabWidget(const QString &label, int pos) = 0;
    virtual AbsoluteWidget *createAbsoluteWidget(const QString &label, int pos) = 0;
    virtual GroupBox *createGroupBox(const QString &label, int pos) = 0;
    virtual HorizontalWidget *createHorizontalWidget(const QString &label, int pos) = 0;
    virtual GridWidget *createGridWidget(const QString &label, int pos) = 0;
    virtual VerticalWidget *createVerticalWidget(const QString &label, int pos) = 0;
    virtual TreeWidget *createTreeWidget(const QString &label, int pos) = 0;

    // The container's name (the widget's object name for widget containers).
    virtual QString name() const = 0;
    // Makes a child container visible inside this one.
    virtual void showChild(Container *child) = 0;
    // The row of a tree this container is; null for the other containers.
    // Asked for each container on the way to an element a script sets, so
    // it answers without a cast across the container classes.
    virtual TreeWidgetItem *treeRow() { return nullptr; }
    // Makes visible the entry that holds this widget.
    virtual void showWidget(QWidget *widget);
    // For a container that shows one of its pages at a time (a tab widget):
    // the page shown now. Null for the others and while there is none.
    virtual QWidget *shownPage() const { return nullptr; }
    // Whether the container shows one of its pages at a time: its children
    // are its pages, each with a title, and only one is shown.
    virtual bool showsPages() const { return false; }
    // Its pages in order; empty for the others.
    virtual QList<QWidget *> pages() const { return {}; }
    // The place of page among the pages; -1 for a widget no page of it and
    // for the containers without pages.
    virtual int pageIndexOf(QWidget *page) const
    {
        Q_UNUSED(page)
        return -1;
    }
    // The title of the page at index; empty when there is none.
    virtual QString pageTitle(int index) const
    {
        Q_UNUSED(index)
        return QString();
    }
    // Takes the page at index off the pages; the page stays the container's
    // child, hidden, until insertPage puts it back.
    virtual void removePage(int index) { Q_UNUSED(index) }
    // Puts page back among the pages at index, titled title.
    virtual void insertPage(int index, QWidget *page, const QString &title)
    {
        Q_UNUSED(index)
        Q_UNUSED(page)
        Q_UNUSED(title)
    }
    // The place of the page shown now; -1 while there is none and for the
    // containers without pages.
    virtual int currentPageIndex() const { return -1; }
    // Shows the page at index (nothing for an index no page has).
    virtual void setCurrentPageIndex(int index) { Q_UNUSED(index) }
    // Connects the page changes to page's childSetDef slot, the runs of its
    // select lists; false, with nothing connected, for a page that is no
    // container with one, and for the containers without pages.
    virtual bool connectPageSetDef(QWidget *page)
    {
        Q_UNUSED(page)
        return false;
    }
    // Connects the page changes to slot of receiver (a refresh of the values
    // shown), once however often it is asked; false, with nothing connected,
    // for the containers without pages.
    virtual bool connectPageRefresh(QObject *receiver, void (QObject::*slot)())
    {
        Q_UNUSED(receiver)
        Q_UNUSED(slot)
        return false;
    }
    // Once its panel is built, a container that fits itself to the page it
    // shows fits to the page shown then, as a change of page makes it; the
    // others are left alone.
    virtual void fitToCurrentPage() {}
    // The container's name in its elements' tool tips; empty for the
    // containers that have no name worth showing.
    virtual QString toolTipTitle() const { return QString(); }
    // The place of a child in the container's layout, as addWidget's pos
    // counts it (the panel editor's moves and pastes); -1 for a container that
    // places its children otherwise, and for a widget its layout does not hold.
    virtual int layoutIndexOf(QWidget *child) const
    {
        Q_UNUSED(child)
        return -1;
    }

    // The panel the container belongs to; its factories hand it to every
    // child they create.
    ElementHost *host() const { return m_host; }
    void setHost(ElementHost *host) { m_host = host; }

private:
    ElementHost *m_host = nullptr;
};

// The tree row container is; null for no container and for the others.
inline TreeWidgetItem *treeRowOf(Container *container)
{
    return container ? container->treeRow() : nullptr;
}

#define Container_iid "org.orvanta.Quillmate.Container"
#include <QObject>
Q_DECLARE_INTERFACE(Container, Container_iid)
