#pragma once

#include <QString>

#include <functional>

// Where a value offered to an element comes from, and what became of the
// values an element refused.
//
// Values reach elements through many doors: a panel default, a -d item, a
// script line, a project file, a setDef of another element. Each door opens a
// ValueSourceScope naming itself while it hands its values on. Every refusal
// an element or the panel makes goes through the error reporter's refusal
// messages ("Trying to set ... to invalid value ...", "Index for ... is out
// of allowed range ...", "Invalid value in setdef ...", ...), which print the
// message and then call noteValueRefused: it adds one line naming the door of
// the innermost scope, with its file and line, and counts the refusal in every
// open scope and in the process's total. A door asks its scope afterwards
// whether something was refused; a run that writes headers fails when the
// total is not 0.

// The door a value came in by: what it is ("SET(A,200)", "the -d item
// A=5", "the project x.qlmp"), and the file and line that wrote it (no file
// for the command line).
struct ValueSource {
    QString door;
    QString file;
    qint64 line = 0;
};

// Names the door for the values handed on while it lives. Scopes nest: a
// refusal is told with the innermost door and counted in every scope open,
// up to one that keeps its refusals (a panel's defaults, whose refusals the
// panel's read counted as mistakes already).
class ValueSourceScope
{
public:
    enum class Counting {
        Outward, // the scopes around count the refusals too
        Here,    // they stop here (and in the process's total)
    };
    explicit ValueSourceScope(ValueSource source, Counting counting = Counting::Outward);
    // A door that names itself only when a value is refused: describe is
    // asked then (a loop over many elements keeps one scope and moves on
    // what describe reads).
    explicit ValueSourceScope(std::function<ValueSource()> describe, Counting counting = Counting::Outward);
    ~ValueSourceScope();
    ValueSourceScope(const ValueSourceScope &) = delete;
    ValueSourceScope &operator=(const ValueSourceScope &) = delete;

    // The refusals made while the scope was open (nested scopes' included).
    int refusals() const { return m_refusals; }
    ValueSource source() const { return m_describe ? m_describe() : m_source; }

private:
    friend void noteValueRefused(const QString &value);
    ValueSource m_source;
    std::function<ValueSource()> m_describe;
    Counting m_counting;
    int m_refusals = 0;
    ValueSourceScope *m_outer = nullptr;
};

// Called by each refusal report after its own message: the line naming where
// the value came from (when a scope is open), and the counts.
void noteValueRefused(const QString &value);
// The refusals of the process so far, in any scope or none.
int refusedValueCount();
// The line noteValueRefused prints, as console rich text; empty for a value
// that came by no named door.
QString valueSourceLine(const QString &value, const ValueSource &source);
