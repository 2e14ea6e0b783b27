#pragma once

#include "interfacecast.h"

#include <QList>
#include <QPalette>
#include <QString>

#include <functional>

class QColor;
class QwtPlotCurve;
class QWidget;

// What only some element widgets do, beside the capabilities of
// elementcapabilities.h: these speak of widgets, palettes and plots. A kind
// that has one derives from its interface and names it in Q_INTERFACES;
// callers ask with interfaceCast<Interface>(object).

// Coloured its own way rather than in its Base role (a container in its
// Window role): by the panel reader's "color" and setDef's background colour.
class OwnColourElement
{
public:
    virtual ~OwnColourElement();
    // The panel reader's "color": rgb is the attribute as "r,g,b"; colour()
    // reads it as a colour (and warns, once for each call, when it is none).
    virtual void takeReaderColour(const QString &rgb, const std::function<QColor()> &colour) = 0;
    // The palette role that setDef's background colour paints.
    virtual QPalette::ColorRole backgroundColourRole() const { return QPalette::Base; }
};

// Curves drawn on the element (a plot): they go when the element goes.
class CurveHoldingElement
{
public:
    virtual ~CurveHoldingElement();
    virtual QList<QwtPlotCurve *> heldCurves() const = 0;
};

// An element that is no widget of its own and stands among its container's
// children as widgets that are its members (a radio group's buttons).
class MemberWidgetsElement
{
public:
    virtual ~MemberWidgetsElement();
    // The members by id, 0 first, as many as there are members; null where
    // no member has that id.
    virtual QList<QWidget *> memberWidgets() const = 0;
    // The member that shows the element's value now (a radio group's
    // checked button); null when none does.
    virtual QWidget *currentMember() const = 0;
};

// A button the script's Clicked clicks by its name.
class ClickableWidget
{
public:
    virtual ~ClickableWidget();
    // A click at once, as the user makes it and then looks at: the button's
    // actions have run when it returns. Nothing while the button is disabled.
    virtual void clickNow() = 0;
};

#define ClickableWidget_iid "org.orvanta.Quillmate.ClickableWidget"
Q_DECLARE_INTERFACE(ClickableWidget, ClickableWidget_iid)

// On or off as a lamp (a LED): Python reads and sets it as a truth value.
class LampElement
{
public:
    virtual ~LampElement();
    virtual bool isLit() const = 0;
    // Switches the lamp as its define's value would.
    virtual void setLit(bool on) = 0;
};

#define LampElement_iid "org.orvanta.Quillmate.LampElement"
Q_DECLARE_INTERFACE(LampElement, LampElement_iid)
#define MemberWidgetsElement_iid "org.orvanta.Quillmate.MemberWidgetsElement"
Q_DECLARE_INTERFACE(MemberWidgetsElement, MemberWidgetsElement_iid)
#define OwnColourElement_iid "org.orvanta.Quillmate.OwnColourElement"
Q_DECLARE_INTERFACE(OwnColourElement, OwnColourElement_iid)
#define CurveHoldingElement_iid "org.orvanta.Quillmate.CurveHoldingElement"
Q_DECLARE_INTERFACE(CurveHoldingElement, CurveHoldingElement_iid)

// The element whose member object is (a radio button's group); null for an
// object that is no member of one.
QObject *elementOfMember(QObject *object);

// The panel reader's way of colouring a widget: its background filled, role
// (none for NoRole) set to colour in every colour group, then styleSheet (when
// not empty), then the palette.
void paintReaderColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour,
                       const QString &styleSheet = QString());
