/*
 * Times one panel open and builds the status-bar texts for it. start() resets the clock and
 * counters, due() is asked before each status update to hold back quick or too frequent texts,
 * noteElements() keeps the element count, and finish() invalidates the clock so that running() and
 * due() turn false. The time spent waiting on user prompts is taken out by keeping
 * Prompt::userWaitMs() as it stood at start. text() and finishedText() are static and need no
 * running open.
 */
#include "openprogress.h"

#include "prompt.h"

#include <QCoreApplication>
#include <QLocale>

void OpenProgress::start(const QString &name, int afterMs)
{
    m_clock.start();
    // This snapshot lets elapsedMs() subtract only the prompt waits that happen during this open.
    m_userWaitAtStart = Prompt::userWaitMs();
    m_name = name;
    m_afterMs = afterMs;
    // -1 means nothing has been said yet, so spoken() is false and the first due() is not
    // throttled.
    m_lastMs = -1;
    m_lastStep = Step::Reading;
    m_elements = -1;
}

qint64 OpenProgress::elapsedMs() const
{
    if (!m_clock.isValid())
        return 0;
    // With the clock at 5000 ms and prompts having waited 3000 ms since start, this gives 2000.
    // qMax keeps the result from going below 0.
    return qMax<qint64>(0, m_clock.elapsed() - (Prompt::userWaitMs() - m_userWaitAtStart));
}

bool OpenProgress::due(Step step)
{
    if (!m_clock.isValid())
        return false;
    const qint64 ms = elapsedMs();
    // With afterMs 500, an open that is 400 ms in says nothing.
    if (ms < m_afterMs)
        return false;
    // Repeats of the same step are held back for 100 ms. A change of step passes at once.
    if (m_lastMs >= 0 && step == m_lastStep && ms - m_lastMs < 100)
        return false;
    m_lastMs = ms;
    m_lastStep = step;
    return true;
}

static QString counted(int number)
{
    // The C locale writes the same digits whatever the user's locale is.
    return QLocale::c().toString(number);
}

QString OpenProgress::text(Step step, const QString &name, int done, int total)
{
    QString what;
    switch (step) {
    case Step::Reading:
        what = QCoreApplication::translate("OpenProgress", "Reading %1").arg(name);
        break;
    case Step::Binding:
        what = QCoreApplication::translate("OpenProgress", "Binding %1 to its SVD file").arg(name);
        break;
    case Step::LayingOut:
        what = QCoreApplication::translate("OpenProgress", "Laying out %1").arg(name);
        break;
    case Step::SettingUp:
        what = QCoreApplication::translate("OpenProgress", "Setting up %1").arg(name);
        break;
    }
    // done -1 gives the step alone, such as "Reading demo.xml...".
    if (done < 0)
        return what + QStringLiteral("...");
    const bool active = step == Step::SettingUp;
    // An unknown total (-1) is below any count, so done 300 gives "Reading demo.xml: 300
    // elements".
    if (total < done)
        return (active ? QCoreApplication::translate("OpenProgress", "%1: %2 active elements")
                       : QCoreApplication::translate("OpenProgress", "%1: %2 elements"))
            .arg(what, counted(done));
    return (active ? QCoreApplication::translate("OpenProgress", "%1: %2 of %3 active elements")
                   : QCoreApplication::translate("OpenProgress", "%1: %2 of %3 elements"))
        .arg(what, counted(done), counted(total));
}

QString OpenProgress::finishedText(const QString &name, int elements, qint64 ms)
{
    // 11240 ms becomes "11.2".
    const QString seconds = QString::number(double(ms) / 1000.0, 'f', 1);
    if (elements < 0)
        return QCoreApplication::translate("OpenProgress", "Opened %1 in %2 s").arg(name, seconds);
    return QCoreApplication::translate("OpenProgress", "Opened %1: %2 elements in %3 s")
        .arg(name, counted(elements), seconds);
}
