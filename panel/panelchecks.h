#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ActiveElement;
class Panel;

// The checks of what a panel names, made on the built panel without carrying
// anything out: setDef items, lockon conditions, the operands of formulas and
// conditions, the sources of displays and formulas that read each other. The
// panel reader asks them once a panel is read (and reports each finding with
// its place in the file); the panel's own checks after a load print theirs.
namespace PanelChecks {

// What a check found.
struct Finding {
    enum Severity {
        Fine,
        // Changes nothing that a run writes: said, never refused.
        Warning,
        // Changes or loses a value the panel defines: a run that writes refuses it.
        Mistake,
    };
    Severity severity = Fine;
    // One sentence, ending where the link follows ("... names no element:").
    QString text;
    // The name the sentence is about (a define, an item).
    QString link;

    bool fine() const { return severity == Fine; }
};

// One setDef item ("target=value") as the setDef action would carry it out:
// a mistake when it is no assignment, names no target, or sets a value the
// target cannot hold (a number literal that a value element, a range bound or
// a variable does not take); a warning when its keyword does nothing on a
// target that has the name (an LED's "color").
Finding setDefItem(const Panel &panel, const QString &item);

// What is wrong with one lockon condition ("TARGET=value", ".label" allowed)
// of the element named owner; empty when the lock can hold. The lines the
// load's lock check prints, in its words.
QStringList lockCondition(const Panel &panel, const QString &owner, const QString &condition);

// Whether an operand of a formula or condition names something the panel
// evaluates: an element, a variable (the built-in ones included), an element
// or tab container with a keyword that stands for a number.
bool namesOperand(const Panel &panel, const QString &operand);

// Whether a display's source (an LED's, dial's, thermometer's, curve's or log
// item's "data") names an element or variable the display can follow.
bool namesSource(const Panel &panel, const QString &name);

// The names of the formula labels that read each other in a circle, each
// circle from its first name round to that name again ("A", "B", "A"), in
// the order a walk over the sorted names meets them.
QList<QStringList> formulaCycles(const Panel &panel);

// The names of the variables every panel has besides its own, and of the
// hidden "$DIR$" element: they exist once a read panel is opened.
const QStringList &builtInNames();

} // namespace PanelChecks
