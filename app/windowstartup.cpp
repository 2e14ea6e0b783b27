// The window's start-up steps around the file argument, and the ends of the
// runs that finish inside start-up.
#include "windowstartup.h"
#include "applog.h"

#include "windowpanelopen.h"
#include "windowproject.h"
#include "windowstate.h"

#include "definelist.h"
#include "errorreporter.h"
#include "panelopenrecord.h"
#include "quillpanel.h"
#include "scriptengine.h"
#include "valuechangewatch.h"
#include "valuesource.h"
#include "writeguard.h"
#include "windowtext.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <utility>

bool WindowStartUp::openFileArgument(const QString &file)
{
    if (file.endsWith(QLatin1String(".xml"))) {
        if (m_parts.panelOpen->openInItsFolder(file)) {
            m_parts.panelOpen->initLoadedConfiguration(true);
            return true;
        }
        m_parts.panelOpen->newProject();
        return false;
    }
    if (file.endsWith(QLatin1String(".qlmp")))
        return m_parts.project->load(file);
    if (!file.isEmpty()) {
        // The same words in the window as in a run without one: in the box
        // (when there is a user) and on the console.
        const QString reason = windowTr("Not a panel (.xml) or project (.qlmp) file");
        reportCannotOpenFile(file, reason);
        if (!ErrorReporter::instance().reportsToConsole())
            ::logMessage(QStringLiteral("<font color=\"red\"><b>Cannot open file %1:</b></font> %2<br>")
                             .arg(QFileInfo(file).absoluteFilePath().toHtmlEscaped(), reason));
    }
    return false;
}

void WindowStartUp::showAndPaintBeforeOpen()
{
    m_parts.window->show();
    // The window system maps the window and asks for its first paint; the
    // open that follows paints only its progress text. Nothing of a panel
    // exists yet: no element, timer or script can run here.
    QWindow *handle = m_parts.window->windowHandle();
    const QDeadlineTimer deadline(2000);
    while (handle && !handle->isExposed() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (!handle->isExposed())
            QThread::msleep(2);
    }
    if (handle && handle->isExposed())
        m_parts.window->repaint();
}

void WindowStartUp::settleCommandLineLogs()
{
    WindowRun &run = m_run;
    if (!std::exchange(run.logsPending, false))
        return;
    const QStringList refusals = WriteGuard::logRefusalMessages(run.consoleLog, run.outputLog);
    if (!refusals.isEmpty()) {
        std::fprintf(stderr, "%s\n", refusals.join(QLatin1Char('\n')).toLocal8Bit().constData());
        exitNonInteractive(1);
    }
    if (run.consoleLog.isEmpty())
        return;
    openLogFile(run.consoleLog);
    // A build script that asked for a log must not get a run without one.
    if (run.endsAfterStartUp && !ErrorReporter::instance().logFile().isOpen())
        exitNonInteractive(1);
}

// ---------------------------------------------------------------------------
// The -d items

namespace {

// An item an element took: the item as written and the element's value
// right after the item (and the actions it started) ran.
struct TakenItem {
    QString text;
    QPointer<QObject> element;
    QString value;
};

} // namespace

// The red console line of an item that does not hold: the item as written,
// then why.
static void reportDefineItem(const QString &text, const QString &why)
{
    ::logMessage(windowTr("<font color=\"red\"><b>-d item %1</b></font>%2<br>")
                     .arg(text.trimmed().toHtmlEscaped(), why));
}

// A value in a console line; an empty one as "".
static QString shownValue(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("\"\"") : value.toHtmlEscaped();
}

// Applies one item; false when it was refused (each refusal has its line).
// An item an element took joins taken, and the watch follows that element
// from then on.
static bool applyDefineItem(Panel &panel, const DefineListItem &item, ValueChangeWatch &watch,
                            QVector<TakenItem> *taken)
{
    if (!item.hasValue) {
        // An empty item (after a trailing ";") sets nothing and is no mistake.
        if (item.text.trimmed().isEmpty())
            return true;
        reportDefineItem(item.text, windowTr(": an \"=\" and a value were expected (NAME=VALUE)"));
        return false;
    }
    if (item.name.isEmpty()) {
        reportDefineItem(item.text, windowTr(": no define name before the \"=\""));
        return false;
    }
    // NAME=a=b would set a alone: the rest would be lost without a word.
    if (item.text.section(QLatin1Char('='), 1).contains(QLatin1Char('='))) {
        reportDefineItem(item.text, windowTr(": the value holds a second \"=\" (one NAME=VALUE an item)"));
        return false;
    }
    qCDebug(lcApp).noquote() << item.name + QStringLiteral(" / ") + item.value;
    // A variable of that name is set before an element (setElementByDefine).
    const bool variable = panel.registries().variablesByName.contains(item.name);
    ActiveElement *element = variable ? nullptr : panel.getActiveElement(item.name);
    if (!variable && !element && panel.registries().pushButtonsByName.contains(item.name)) {
        reportDefineItem(item.text, windowTr(": %1 is a push button, which holds no value")
                                        .arg(item.name.toHtmlEscaped()));
        return false;
    }
    // An item the panel's start conditions read was taken by the read.
    if (!variable && !element && panel.header().startConditionNames.contains(item.name))
        return true;
    const QPointer<QObject> object = objectOf(element);
    // A lock in force keeps its value: an item that changes it does not hold.
    const LockRecord lock = element && element->isLocked() ? element->lockedBy().first() : LockRecord();
    const QString before = element ? element->valueText(KeywordValue) : QString();
    const QString storedBefore = element && !lock.name.isEmpty() ? element->storedValueText() : QString();

    // What the item's own change sets off (the element's actions) is
    // watched too: an action that replaces the item's value at once leaves
    // the item as unheld as one that does so later.
    watch.watch(object);
    bool set = false;
    {
        const ValueSourceScope source({windowTr("the -d item %1").arg(item.text.trimmed()), QString(), 0});
        set = panel.defines().setElementByDefine(item.name, item.value);
    }
    // A define nothing has is said by the panel, with where the item came from.
    if (!set)
        return false;
    if (!object)
        return true;
    // The element's actions may have opened another file and taken it away.
    element = activeElementOf(object);
    if (!element)
        return true;
    const QString value = element->valueText(KeywordValue);
    if (!lock.name.isEmpty() && value != before) {
        reportDefineItem(item.text, windowTr(": %1 is locked to %2 by %3")
                                        .arg(item.name.toHtmlEscaped(), shownValue(before),
                                             lock.name.toHtmlEscaped()));
        // The element as it was: its stored value, shown once the lock goes,
        // and the value of the lock, set as the lock set it.
        element->loadValue(storedBefore);
        element->setValue(lock.value, lock.kind);
        return false;
    }
    const QString cause = watch.cause(object);
    if (!cause.isEmpty()) {
        reportDefineItem(item.text, windowTr(" was changed to %1 by the panel (%2)")
                                        .arg(shownValue(value), cause.toHtmlEscaped()));
        return false;
    }
    taken->append(TakenItem{item.text, object, value});
    return true;
}

// Reports each item whose element no longer holds the value the item gave
// it, the last item for an element counting; false when there was one.
static bool reportItemsNotHeld(const QVector<TakenItem> &taken, const ValueChangeWatch &watch)
{
    QHash<const QObject *, int> last;
    for (int i = 0; i < taken.size(); ++i)
        last.insert(taken.at(i).element.data(), i);
    bool allHeld = true;
    for (int i = 0; i < taken.size(); ++i) {
        const TakenItem &item = taken.at(i);
        // An action that opened another file took the element with the panel.
        if (!item.element) {
            allHeld = false;
            reportDefineItem(item.text, windowTr(": its element went away (another file was opened)"));
            continue;
        }
        if (last.value(item.element.data()) != i)
            continue;
        const QString value = ValueChangeWatch::valueOf(item.element);
        if (value == item.value)
            continue;
        allHeld = false;
        // Named by the setDef or lock that changed it last, where one did.
        const QString cause = watch.cause(item.element);
        QString why = windowTr(" was changed to %1 by the panel").arg(shownValue(value));
        if (!cause.isEmpty())
            why += QStringLiteral(" (%1)").arg(cause.toHtmlEscaped());
        reportDefineItem(item.text, why);
    }
    return allHeld;
}

bool WindowStartUp::applyDefines()
{
    if (m_run.definesText.isEmpty() || m_definesApplied)
        return true;
    // Applied once: the interactive step after the exits must not repeat it.
    // The text itself stays, start conditions of panels read it.
    m_definesApplied = true;
    Panel &panel = *m_parts.panel;
    const QVector<DefineListItem> items = parseDefineList(m_run.definesText);
    // Each item is applied at once, with the actions it starts. The panel's
    // own actions may then replace what an earlier item set: the watch names
    // the setDef or lock that did.
    ValueChangeWatch watch;
    panel.setChangeWatch(&watch);
    QVector<TakenItem> taken;
    bool allTaken = true;
    for (const DefineListItem &item : items) {
        if (!applyDefineItem(panel, item, watch, &taken))
            allTaken = false;
    }
    panel.setChangeWatch(nullptr);
    const bool allHeld = reportItemsNotHeld(taken, watch);
    return allTaken && allHeld;
}

void WindowStartUp::refuseWritesAfterMistakes()
{
    const Panel::Mistakes &mistakes = m_parts.panel->mistakes();
    QString reason;
    if (mistakes.count > 0)
        reason = mistakesReason(mistakes.count, mistakes.first);
    else if (refusedValueCount() > 0)
        reason = windowTr("%n value(s) given to the panel's elements were refused (each named above)", nullptr,
                                refusedValueCount());
    if (reason.isEmpty())
        return;
    ::logMessage(windowTr("<font color=\"red\"><b>Nothing is written: </b></font>%1<br>")
                     .arg(reason.toHtmlEscaped()));
    exitNonInteractive(1);
}

// The project file a -s run writes when -s names none: the panel's name with
// its ".xml" ending turned into ".qlmp", or the loaded project itself.
static QString defaultSaveFile(const QString &file)
{
    if (file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return file.left(file.size() - 4) + QStringLiteral(".qlmp");
    if (file.endsWith(QLatin1String(".qlmp"), Qt::CaseInsensitive))
        return file;
    return QString();
}

void WindowStartUp::runNonInteractiveExits(const QString &file, bool fileOpened, QString saveFile,
                                           bool exitAfterKeil)
{
    // A run that was asked to work on a file fails when the file did not open.
    if (!file.isEmpty() && !fileOpened)
        exitNonInteractive(1);
    if (m_run.saveRequested) {
        if (saveFile.isEmpty())
            saveFile = defaultSaveFile(file);
        if (saveFile.isEmpty()) {
            reportError(QStringLiteral("Cannot save: no project file name given and \"%1\" "
                                       "is neither a panel (.xml) nor a project (.qlmp) file.")
                            .arg(file));
            exitNonInteractive(1);
        }
        const QString refusal = m_parts.project->projectSaveRefusal(saveFile);
        if (!refusal.isEmpty()) {
            reportError(windowTr("Cannot save the project to %1:\n%2")
                            .arg(QFileInfo(saveFile).absoluteFilePath(), refusal));
            exitNonInteractive(1);
        }
        exitNonInteractive(m_parts.project->saveProjectFile(saveFile, false) ? 0 : 1);
    }
    if (m_run.generate)
        exitNonInteractive(m_parts.project->exportHeaderFiles(false) ? 0 : 1);
    if (exitAfterKeil)
        exitNonInteractive(0);
}

void WindowStartUp::endUnattendedBatchRun()
{
    const int failed = m_parts.scripts->failedAssertCount();
    const int errors = m_parts.scripts->scriptErrorCount();
    if (m_parts.scripts->runStoppedEarly())
        ::logMessage(windowTr("The batch run stopped before its last line: it fails.<br>"));
    ::logMessage(windowTr("Batch run ended without EXIT: %1 failed assertion(s), %2 script error(s), exit code %3<br>")
                     .arg(failed)
                     .arg(errors)
                     .arg(m_run.batchExitCode));
    exitNonInteractive(m_run.batchExitCode);
}

void WindowStartUp::exitNonInteractive(int exitCode)
{
    exitCode = qMax(exitCode, m_run.batchExitCode);
    // A log that lost lines fails the run that asked for it.
    if (logLinesLost())
        exitCode = qMax(exitCode, 1);
    // The window never shows; stop what runs in the background and close the log.
    m_parts.panelOpen->stopPollingThreads();
    closeLogFile();
    std::fflush(nullptr);
    std::exit(exitCode);
}
