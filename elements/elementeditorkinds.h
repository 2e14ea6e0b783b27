#pragma once

#include "kindedits.h"

#include <QLatin1String>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ElementKind;
class Container;
class QObject;
class QWidget;

// What the panel editor's "Add" menu makes of a kind: a new element with a
// free define, made by the kind's create function (ElementKind::create), and
// the record the writer saves of it until its properties are edited.
struct EditorEntry {
    const char *menuText = nullptr; // the Add menu's entry and its icon; null: the kind has none
    // The editor's element type code of the kind (the program's kinds have
    // 0 to 27); -1 for none. No two kinds share one.
    int typeCode = -1;
    // The entry's place in the menu (the containers first); no two entries
    // share one.
    int menuPlace = 0;
    const char *defineBase = "";  // a new element's define: the first free "<base>_<n>"
    const char *caption = "";     // the new element's text
    bool labelled = false;        // the caption is recorded as its "label"
    bool joinsRadioGroup = false; // added beside a button of a radio group, it joins the group
    QList<QPair<const char *, const char *>> attributes; // more attributes of its first record
};

// What the panel editor knows of one element class: the other part of its
// kind (elementkinds.h), registered from the kind's own file beside the
// model's part and found by the same class name. The editor asks these
// facts, never the class.
struct ElementEditorKind {
    const char *className = nullptr; // the class of its ElementKind
    // The icon of its tree entry; null: the editor shows its children in its
    // place (a tree container's rows).
    const char *icon = nullptr;
    // The entry's title; null: the element's define (its object name).
    QString (*title)(const QObject *element) = nullptr;
    // A new "Label" row changes the entry's title too (the title is the
    // element's text or title).
    bool titleFollowsLabel = false;
    // The entry's tool tip is the element's formula, not its define.
    bool formulaToolTip = false;
    // The events the action dialog offers for it ("checked", "unchecked").
    QStringList actionEvents;
    // The property rows of its own (kindedits.h), after the define; null for none.
    void (*listRows)(QWidget *element, QStringList *rows) = nullptr;
    // Applies a property row of its own (kindedits.h); null for none.
    bool (*editRow)(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes) = nullptr;
    // The object that holds the element's actions and the key they are
    // filed under (a radio button's are its group's, under its number);
    // null: the element itself, under its only key.
    QObject *(*actionHolder)(QWidget *element, QString *key) = nullptr;
    // Its "data" attribute names the define it shows (a display's); any
    // other kind's "data" is a value. Renaming a define renames it there.
    bool dataNamesDefine = false;
    // Its "Color" row is the Button role of its palette (a button's face),
    // not the Window role.
    bool buttonColour = false;

    // A container's children in the order it shows them: its pages (a tab
    // container's; the title of a page is set through setPageTitle), else
    // the order of its layout when childrenInLayout, else its children.
    QList<QWidget *> (*pages)(QWidget *container) = nullptr;
    void (*setPageTitle)(QWidget *container, QWidget *page, const QString &title) = nullptr;
    bool childrenInLayout = false;

    // Kinds whose elements stand in groups (radio buttons in radio groups);
    // null for the others.
    // The group an element belongs to and the group's members (removing all
    // of them removes the group); null for an element of no group.
    QObject *(*groupOf)(QWidget *element, QList<QObject *> *members) = nullptr;
    // The group a new element added beside this one joins; null for none.
    QObject *(*joinableGroup)(QWidget *element) = nullptr;
    // A new element with that text in container at pos (-1 appends), added to
    // group under the next number no member has; the attributes of its first
    // record in *record. Null when none was made.
    QWidget *(*addToGroup)(QObject *group, Container *container, const QString &text, int pos,
                           AttributeWrites *record) = nullptr;
    // The group a new element of the kind starts, named define, under owner,
    // with the element as its first member; the attributes of the
    // element's first record in *record.
    QObject *(*startGroup)(QWidget *element, const QString &define, const QString &text, QObject *owner,
                           AttributeWrites *record) = nullptr;

    // The Add menu's entry.
    EditorEntry entry;
};

// An Add menu entry of that text (and icon), type code and menu place that
// makes a new element named "<defineBase>_<n>" with that caption.
EditorEntry editorEntry(const char *menuText, int typeCode, int menuPlace, const char *defineBase,
                        const char *caption);

// Adds the editor's part of a kind, from the kind's own file (see
// registerElementKind). False, with a warning, for a class that has an
// editor part already or an entry whose type code or menu place another
// kind's entry has.
bool registerElementEditorKind(const ElementEditorKind &kind);

// Every kind's editor part, in the order they were registered.
const QList<ElementEditorKind> &elementEditorKinds();

// The editor's part of the kind of that class name; null for none.
const ElementEditorKind *elementEditorKindNamed(QLatin1String className);

// The editor's part of the kind of an element object (elementKindOf); null
// for none.
const ElementEditorKind *elementEditorKindOf(const QObject *object);

// The kinds the panel editor's Add menu offers, in the menu's order: those
// with an entry and a create function.
QList<const ElementKind *> addableElementKinds();

// Whether the element's "Color" row is its palette's Button role
// (ElementEditorKind::buttonColour).
bool colouredAsButton(const QObject *element);

// The titles most kinds take: the widget's "text" property, its "title".
QString titleFromText(const QObject *element);
QString titleFromTitle(const QObject *element);
