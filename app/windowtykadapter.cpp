// The window's side of the Tyk adapter: its link, the report of a port that
// cannot be opened, and the adapter's firmware version and update.
#include "windowtykadapter.h"

#include "windowsettingsstore.h"

#include "activeelement.h"
#include "apppaths.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "programversion.h"
#include "prompt.h"
#include "quillpanel.h"
#include "scriptengine.h"
#include "tyklink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <memory>

TykLink *WindowTykAdapter::newLink()
{
    // The link takes the port name and settings from the current panel's header; its console lines
    // go to m_print and its open failures to reportOpenFailure, and the caller owns the returned
    // object.
    auto *link = new TykLink(m_panel.header().ioPortName, m_panel.header().ioPortSettings);
    link->setConsole([this](const QString &line) { m_print(line); });
    link->setOpenFailureReporter(
        [this](const QString &text, bool repeated) { reportOpenFailure(text, repeated); });
    return link;
}

void WindowTykAdapter::reportOpenFailure(const QString &text, bool repeated)
{
    // In a script, each line that needed the port and could not open it
    // fails once, however often it (or the polling meanwhile) retried.
    // Elsewhere the first failure in a row is said, not every retry.
    const bool inScript = m_scripts.runDepth() > 0;
    // Inside a script the step is "file:line" of the current line; elsewhere it is empty, so
    // outside scripts a repeated failure after one already said is dropped. Example: a repeated
    // failure at a.qs:12 after a.qs:12 failed is dropped, while one at a.qs:13 is logged and
    // counted as a script error.
    const QString step = inScript
        ? QStringLiteral("%1:%2").arg(m_scripts.current().file).arg(m_scripts.current().lineNumber)
        : QString();
    if (repeated && step == m_openFailureStep)
        return;
    m_openFailureStep = step;
    ::logMessage(QStringLiteral("<font color=\"red\">Tyk: %1</font><br>").arg(text.toHtmlEscaped()));
    if (inScript)
        m_scripts.addScriptError();
}

WindowTykAdapter::~WindowTykAdapter()
{
    closeLink();
}

TykLink *WindowTykAdapter::link(bool create)
{
    // The stored log settings are applied only when the link is made here; an existing link keeps
    // the log it has.
    if (!m_link && create) {
        m_link = newLink();
        const WindowSettings &settings = m_settings.settings();
        openLinkLog(settings.tykLoggingMode, settings.tykLoggingTimeStamps, settings.tykLoggingFilename);
    }
    return m_link;
}

void WindowTykAdapter::replaceLink(TykLink *link)
{
    // Takes ownership of link; the previous link is destroyed first.
    delete m_link;
    m_link = link;
}

void WindowTykAdapter::closeLink()
{
    // Cleared so that the next link(true) makes a fresh link with the stored log settings.
    delete m_link;
    m_link = nullptr;
}

void WindowTykAdapter::openLog(quint16 mode, bool timeStamps, const QString &file, bool create)
{
    // The link's console lines (log mode bit 0) go to the window's console
    // like those of a link made anywhere else.
    if (!m_link && create)
        m_link = newLink();
    // Without create, only an existing link gets the new log; with no link nothing happens.
    if (m_link)
        openLinkLog(mode, timeStamps, file);
}

void WindowTykAdapter::openLinkLog(quint16 mode, bool timeStamps, const QString &file)
{
    QString message;
    bool refused = false;
    // Returns at once when the log opened; the link fills message and refused for the cases below.
    if (m_link->openLog(mode, timeStamps, file, &message, &refused))
        return;
    // A log that is refused or cannot be opened counts as a failed write (a
    // script error of the line that asked for it).
    if (refused) {
        ::reportWriteRefused(message);
    } else {
        ::noteWriteFailed();
        ::reportError(message);
    }
}

bool WindowTykAdapter::logSettings(quint16 &mode, bool &timeStamps, QString &file) const
{
    // False with no link, and the out-parameters are then left as they were.
    if (!m_link)
        return false;
    m_link->getLogSettings(mode, timeStamps, file);
    return true;
}

namespace {

const char *const updaterName = "Tyk-Updater.exe";

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
             PromptAnswer *answer = nullptr)
{
    PromptMessage message;
    message.parent = parent;
    message.icon = icon;
    message.title = QCoreApplication::applicationName();
    message.text = text;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    // The answer is copied out only when the caller asked for it.
    const PromptAnswer given = Prompt::ask(message);
    if (answer)
        *answer = given;
}

// Every element of the panel that runs by a clock of its own (its timers),
// guarded: the panel may be replaced while the update runs.
QList<QPointer<QObject>> clockedElements(const Panel *panel)
{
    QList<QPointer<QObject>> clocked;
    // Only elements offering the ClockedElement capability are kept; the guarded pointers let
    // later code see one destroyed during the update as null.
    for (ActiveElement *element : panel->getAllElements()) {
        if (capabilityOf<ClockedElement>(element))
            clocked << element->elementObject();
    }
    return clocked;
}

} // namespace

QString WindowTykAdapter::firmwarePath()
{
    // One folder beside the program holds both the updater and the hex files the firmware dialog
    // starts in.
    return AppPaths::programDir() + QStringLiteral("/Tyk-Stick_Firmware");
}

void WindowTykAdapter::queryFirmwareVersion(bool quiet)
{
    // A panel whose port is not a Tyk interface gets an orange console line and no link is made.
    if (!isTykInterface(m_panel.header().ioPortName)) {
        ::logMessage(QStringLiteral("<font color=\"orange\">\n\nCurrently loaded XML doesn't use an Tyk.</font><br>"));
        return;
    }
    link(true);

    const QByteArray request("\x01\x10", 2);
    // A failed send is retried once after connecting the adapter; only a sent request waits 300 ms
    // before the reply is looked at.
    bool sent = m_link->transfer(request);
    if (!sent) {
        m_link->connectAdapter();
        sent = m_link->transfer(request);
    }
    if (sent)
        QThread::msleep(300);

    // The reply must hold at least six bytes; in quiet mode the failure goes to the console
    // instead of a box.
    if (!sent || m_link->replyLength() < 6) {
        const QString failure = QStringLiteral("Could not retrieve firmware version.");
        if (quiet)
            ::logMessage(QStringLiteral("<font color=\"orange\">%1</font><br>").arg(failure));
        else
            showBox(m_dialogParent, QMessageBox::Critical, failure);
        return;
    }

    const QByteArray reply = m_link->getReceivedData();
    if (reply.size() < 6) // the reply went away between the two reads
        return;
    // Bytes 2 to 4 of the reply are read unsigned as the three version parts.
    const quint16 firmware[3] = {quint8(reply.at(2)), quint8(reply.at(3)), quint8(reply.at(4))};
    QString text = QStringLiteral("Tyk Firmware Version %1.%2.%3").arg(firmware[0]).arg(firmware[1]).arg(firmware[2]);

    bool hasRange = false;
    // The panel states a range when any part of its minimum or maximum is nonzero; all six zero
    // means nothing to compare with.
    for (int i = 0; i < 3; ++i)
        hasRange = hasRange || m_panel.header().fwVersionMin[i] != 0 || m_panel.header().fwVersionMax[i] != 0;
    int result = 0;
    if (!hasRange) {
        text += QStringLiteral("<font color=\"orange\">\n\nCurrently loaded XML has no version to compare with.</font>");
    } else if (versionCompare(firmware, m_panel.header().fwVersionMin) == -1) {
        result = -1;
        text += QStringLiteral("<font color=\"red\">\n\nVersion is too low for the currently loaded XML (needs ") +
                m_panel.header().fwVersionRangeText() + QStringLiteral(").</font>");
    } else if (versionCompare(firmware, m_panel.header().fwVersionMax) == 1) {
        result = 1;
        text += QStringLiteral("<font color=\"red\">\n\nVersion is too high for the currently loaded XML (needs ") +
                m_panel.header().fwVersionRangeText() + QStringLiteral(").</font>");
    } else {
        text += QStringLiteral("<font color=\"green\">\n\nVersion is valid for the currently loaded XML.</font>");
    }

    // In quiet mode a version within the range is not logged; only a missing range or a version
    // outside it is.
    if (!quiet)
        showBox(m_dialogParent, QMessageBox::Information, text);
    else if (!hasRange || result != 0)
        ::logMessage(text + QStringLiteral("<br>"));
}

void WindowTykAdapter::updateFirmware()
{
    const QString updater = firmwarePath() + QLatin1Char('/') + QLatin1String(updaterName);

    // The warning is asked only while a link exists, and any answer but Yes cancels the update.
    if (m_link) {
        PromptAnswer answer;
        showBox(m_dialogParent, QMessageBox::Warning,
                QStringLiteral("Tyk is currently connected.\nAfter updating Tyk the device connected to Tyk "
                               "must be re-initialized.\nDo you want to continue ?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, &answer);
        if (answer.button != QMessageBox::Yes)
            return;
    }
    if (!QFileInfo::exists(updater)) {
        showBox(m_dialogParent, QMessageBox::Critical, QStringLiteral("%1 not found.").arg(QLatin1String(updaterName)));
        return;
    }
    const QString firmwareFile = Prompt::instance().openFileName(
        m_dialogParent, QStringLiteral("Open Firmware File"), firmwarePath(), QStringLiteral("Hex Files (*.hex)"));
    if (firmwareFile.isEmpty())
        return;

    // The adapter is disconnected and the clocked elements stopped before the updater runs; both
    // are undone after it, whatever the result.
    if (m_link)
        m_link->disconnect();
    const QList<QPointer<QObject>> clocked = clockedElements(&m_panel);
    for (QObject *object : clocked)
        interfaceCast<ClockedElement>(object)->stopClock();

    QProcess process;
    process.setProgram(updater);
    process.setArguments({QStringLiteral("-FW=%1").arg(firmwareFile), QStringLiteral("-NOZIP")});
    bool processFailed = false;
    // A start or run error sets processFailed, which ends the wait loop at once.
    QObject::connect(&process, &QProcess::errorOccurred, &process, [&processFailed](QProcess::ProcessError) { processFailed = true; });
    process.start(QIODevice::ReadWrite);

    // A progress dialog only where someone can see it.
    std::unique_ptr<QProgressDialog> progress;
    if (Prompt::instance().isInteractive()) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Updating Tyk..."), QString(), 0, 100, m_dialogParent,
                                                     Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        progress->setWindowModality(Qt::WindowModal);
        progress->setCancelButton(nullptr);
        progress->setMinimumDuration(0);
        progress->show();
    }
    // The loop polls every 100 ms for at most 500 checks, about 50 seconds; the bar shows checks/3
    // capped at 100, so it reaches 100 at check 300, about 30 seconds.
    constexpr int maxChecks = 500;
    int checks = 0;
    while (!processFailed && process.state() != QProcess::NotRunning && checks < maxChecks) {
        QCoreApplication::processEvents();
        if (progress)
            progress->setValue(std::min(100, checks / 3));
        QThread::msleep(100);
        ++checks;
    }
    const bool stillRunning = process.state() != QProcess::NotRunning;
    // An updater still running at the limit is killed, given a second to finish, and counts as
    // failed.
    if (stillRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
    progress.reset();

    // An updater that reports an error through its exit code has failed too.
    if (!processFailed && !stillRunning && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0) {
        // Success needs no process error, a finished process, a normal exit and exit code 0.
        showBox(m_dialogParent, QMessageBox::Information,
                QStringLiteral("Update successfully finished\n(even if progress bar hasn't reached 100%)."));
    } else {
        showBox(m_dialogParent, QMessageBox::Critical, QStringLiteral("Update failed."));
    }

    if (m_link)
        m_link->connectAdapter();
    for (QObject *object : clocked) {
        // Each element is cast again and restarted only when the cast yields one, since a guarded
        // pointer to a destroyed element reads as null.
        if (auto *clock = interfaceCast<ClockedElement>(object))
            clock->restartClock();
    }
}
