#pragma once

#include <QElapsedTimer>
#include <QString>

// What the status bar says while a panel opens: the step it is in (reading
// and building, binding to the SVD file, laying out, the post-load pass),
// the panel's elements done against their total where the total is known,
// and at the end the time the whole open took. A quick open says nothing; a
// long one is updated at most every tenth of a second.
class OpenProgress
{
public:
    enum class Step { Reading, Binding, LayingOut, SettingUp };

    // An open of the panel file `name` (shown as given) starts now; it says
    // something once it has taken afterMs.
    void start(const QString &name, int afterMs);
    bool running() const { return m_clock.isValid(); }
    // True when the status text is due: the open has taken afterMs, and a
    // tenth of a second has passed since the last text (a new step is due
    // at once).
    bool due(Step step);
    // Whether anything was said for this open.
    bool spoken() const { return m_lastMs >= 0; }
    // The time the open took, without the time its prompts waited for the
    // user (a box that reported a mistake while the panel was read).
    qint64 elapsedMs() const;
    // Ends the open; the clock stops.
    void finish() { m_clock.invalidate(); }

    // The read's count of the panel's elements: its total, or what it has
    // built where the total is not known.
    void noteElements(int done, int total) { m_elements = total >= done ? total : done; }
    // The panel's elements as the read counted them; -1 when it said nothing.
    int elements() const { return m_elements; }

    // "Reading demo.xml: 1,024 of 5,120 elements" (the post-load pass counts
    // the active elements: those with a value); without a total (-1) the
    // count alone, without a count (-1) the step alone.
    static QString text(Step step, const QString &name, int done = -1, int total = -1);
    // "Opened demo.xml: 5,120 elements in 11.2 s"; without a count (-1)
    // "Opened demo.xml in 11.2 s".
    static QString finishedText(const QString &name, int elements, qint64 ms);

    QString name() const { return m_name; }

private:
    QElapsedTimer m_clock;
    qint64 m_userWaitAtStart = 0;
    QString m_name;
    int m_afterMs = 0;
    qint64 m_lastMs = -1;
    int m_elements = -1;
    Step m_lastStep = Step::Reading;
};
