#pragma once

#include "kindedits.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Container;
class QAbstractButton;
class QObject;
class QTreeWidget;
class QWidget;
class QXmlStreamAttributes;
class QXmlStreamWriter;

// What the program knows of one element class, in one place: the panel
// reader, the panel writer, the project file, the lock and define code and
// the colour slots look it up here instead of keeping class lists of their
// own. Each kind registers its row from its own file (registerElementKind);
// what the panel editor shows of it is its other part, registered beside it
// (elementeditorkinds.h).
struct ElementKind {
    const char *className = nullptr; // the Qt class name ("CheckBox")
    // Its factory's place among the Container interface's factories (2 to
    // 33, the order the kinds are listed in); 0 for a kind no container
    // makes.
    int factorySlot = 0;
    QStringList xmlNames;      // the panel XML elements that build it
    QStringList events;        // the action signals it raises ("checked_setDef", ...)
    bool sendsLocks = false;   // it locks other elements (lockon)
    // Sends (on) or withdraws its lock requests when a tree branch switches
    // it on or off; a radio group those of one of its buttons (button), any
    // other kind all of its own. Null: it has none to send that way.
    void (*switchLocks)(QObject *element, bool on, QAbstractButton *button) = nullptr;
    bool recorded = false;     // project files record its value
    bool countsAsDefine = true; // a project is expected to name its define
    bool styledColours = false; // setDef colours it by style sheet, not by palette
    bool styledTextColour = false; // the same for the text colour
    bool editable = false;     // the find dialog's mark treats it as a form element
    // The find mark of a form element that the style draws with a gradient
    // of its own (a button, a combo box): the padding inside a border of the
    // mark's own, which makes the mark's style sheet fill it with the mark's
    // colour; null for none.
    const char *markPadding = nullptr;
    // The find mark's text colour reads on the Base role, the page a text
    // field draws its text on, rather than on the element's window.
    bool textOnBase = false;
    // The panel XML element the writer writes for it when that is not the
    // first of xmlNames (the containers, whose elements the reader's
    // container builders read).
    const char *writtenName = nullptr;
    bool container = false;    // it holds other elements (a layout container)
    // The panel reader's attributes:
    // "setDef" and "setDefInv": the action events their lists connect; null for none.
    const char *setDefEvent = nullptr;
    const char *setDefInvEvent = nullptr;
    // "action": the events its actions may name, and the kind's name in the
    // message on any other; none: any event.
    QStringList actionEventNames;
    const char *actionTypeName = nullptr;
    // Its value changes by itself (a timer ticking): no change of the project.
    bool changesByItself = false;
    // setDef gives it the value as written (a table's, a register view's):
    // no other element's value, variable or number is read from it.
    bool setDefValueAsWritten = false;
    // Makes an element of the kind with that define and caption in a container
    // at pos (-1 appends): one of the Container interface's factories, or the
    // kind's constructor and Container::addWidget. The editor's Add entry
    // makes its elements through it, and so does the panel reader for a kind
    // without a builder of its own.
    QWidget *(*create)(Container *parent, const QString &define, const QString &caption, int pos) = nullptr;
    // Its panel XML element carries the define: the reader requires it, and
    // the editor records it for a new element.
    bool takesDefine = false;
    // The panel reader, for a kind without a builder of its own: the kind's
    // own attributes, read after the common ones; null for none.
    void (*readAttributes)(QWidget *element, const QXmlStreamAttributes &attributes) = nullptr;
    // The names of the attributes readAttributes reads: the reader says
    // which others of the panel schema an element of the kind carries unread.
    QStringList readAttributeNames;
    // The panel writer: the element name of an element of the kind whose
    // kind has two written forms (a text drawn as a line, an image with its
    // SVG embedded); null when xmlName() is always the one.
    QString (*writtenForm)(const QObject *element) = nullptr;
    // The panel writer: what it writes inside the element (a combo's items, a
    // plot's curves); null: the element's actions.
    void (*writeContent)(QWidget *element, QXmlStreamWriter &xml) = nullptr;
    // The panel writer: whether it writes the element's object name as its
    // define (a LED's name is made from its data and mask: its define stays).
    bool writesObjectName = true;
    // The panel writer: an attribute it takes from the element's property of
    // that name when that is set (a formula label's formula, which the
    // editor changes); null for none.
    const char *liveAttribute = nullptr;
    const char *liveProperty = nullptr;
    // It may stand in its container's inline records as an element of no
    // widget, one the panel lists apart (formula and timer labels).
    bool hiddenForm = false;
    // The panel writer: the attributes of an element of the kind that has no
    // record (a container the reader built at the root), added to it.
    void (*unrecordedAttributes)(const QWidget *element, AttributeWrites *attributes) = nullptr;
    // A container whose children are the rows of a tree view: that view.
    QTreeWidget *(*rowView)(const QObject *container) = nullptr;

    // The panel XML element name the writer writes for an element of the kind.
    QString xmlName() const;

    // Whether an element of the kind raises the action or lock signal of
    // that name ("checked_setDef", "sendLock").
    bool raises(const QString &signalName) const;
};

// Every element kind: those of a factory in the factories' order, then the
// others in the order they were registered.
const QList<ElementKind> &elementKinds();

// Adds a kind to the table, from the kind's own file: the program's kinds
// at start-up (a static registration beside the class), a test's kind in
// its set-up. Kinds are registered while no other thread looks kinds up;
// false (and a warning) for a class that has a row already or a factory slot
// another kind has.
bool registerElementKind(const ElementKind &kind);

// The kind of that class name; null for none.
const ElementKind *elementKindNamed(QLatin1String className);

// The action events of the bit kinds (check box, toggle button) and of the
// number kinds (spin box, slider, knob), which several kinds share.
QStringList checkActionEvents();
QStringList changeActionEvents();

// The kind whose panel XML element the writer writes under that name (a
// container's name included); null for none.
const ElementKind *elementKindWrittenAs(const QString &xmlName);

// The panel XML form of the actions of an element: the list of one entry of
// its "data" property (event and command, condition, data; a sendUSB also
// its reply and delay), written as <action> elements.
void writeActionElements(QXmlStreamWriter &xml, const QVariantList &list);

// The kind of an element object: its own class, else the nearest base class
// that is a kind (a subclass of a kind counts as that kind); null for none.
const ElementKind *elementKindOf(const QObject *object);

// Whether the object is an element whose value is text (TextValueElement: a
// line or text edit, the kinds the script's setText sets).
bool holdsText(const QObject *object);

// The kind built by a panel XML element name; null for none.
const ElementKind *elementKindForXml(QStringView xmlName);
