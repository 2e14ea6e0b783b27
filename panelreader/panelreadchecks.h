#pragma once

#include "panelreaderpart.h"

class PanelAttributeReads;

// The checks of what the panel names: attribute names, defaults, and the targets and formulas
// checked once the whole panel is read.
class PanelReadChecks : public PanelReaderPart
{
public:
    using PanelReaderPart::PanelReaderPart;
    // Attribute names the panel schema does not give an element: each a
    // mistake (a misspelled attribute would be dropped without a word).
    void checkAttributeNames(const QXmlStreamAttributes &attributes, const QString &elementName);
    // The attributes its reader passed over of an element, item, column,
    // curve or action of that name, once it is read (reads): each with a
    // name of the schema said once, at place, linked to link. Mostly a
    // warning, as nothing written changes; for a table and its columns,
    // whose values projects hold, a mistake (but for a description). Names
    // the schema lacks are checkAttributeNames's.
    void reportUnreadAttributes(const PanelAttributeReads &reads, const QString &elementName, const QString &link,
                                const FilePlace &place);
    // The checks of an element once its builder is done (its items and
    // buttons read): its default, and whether its define makes a C macro
    // name. place is where its start tag stands.
    void checkBuiltElement(const QXmlStreamAttributes &attributes, const FilePlace &place);
    // The values of an element on bits of a register (its range, item or
    // button values) that the field cannot hold, each a mistake.
    void checkFieldValues(ActiveElement *element, const QString &define, const FilePlace &place);
    void checkDefault(ActiveElement *element, const FilePlace &place);
    void checkLater(LaterCheck::Kind kind, const QString &attribute, const QString &text, const QString &owner);
    void runLaterChecks();
    // A mistake when matters, else a warning.
    void findingAt(bool matters, const QString &text, const QString &link, const FilePlace &place);
    // The formula labels whose value a run may write: those in a header or
    // with actions, those that another setDef, lockon, condition, default,
    // action text or table column names, and those the formulas of these read.
    // The formula problems of any other label change nothing written: they
    // are warnings.
    QSet<QString> mathLabelsThatMatter() const;
    void checkMathLabel(const MathNote &note, bool matters);
    void checkSetDefList(const LaterCheck &check);
    void checkLockList(const LaterCheck &check);
    void checkCondition(const LaterCheck &check);
    void checkFormulaCycles(const QSet<QString> &matter);
};
