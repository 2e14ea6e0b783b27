/*
 * Drives the Tyk adapter link. The constructor picks the transport from the port name: HID for an
 * empty, "TYK" or "TYK2" name, otherwise a serial port. It opens that transport at once. Each
 * transfer writes one request and keeps its reply under m_replyMutex, and traffic can be logged as
 * HTML lines to a console callback and to an appended file. The log settings, console and
 * open-failure reporter share m_logMutex, so the reporter runs only after that lock is released.
 * One process-wide flag mirrors the last open result of any link.
 */
#include "tyklink.h"

#include "tyktransport.h"
#include "writeguard.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <atomic>

// Shared by every link, so whichever link last connected, disconnected or was built or destroyed
// decides what tykConnected returns.
static std::atomic<bool> s_tykConnected{false};

bool tykConnected()
{
    return s_tykConnected;
}

bool isTykInterface(const QString &portName)
{
    return portName.isEmpty() || portName.compare(QLatin1String("TYK"), Qt::CaseInsensitive) == 0
        || portName.compare(QLatin1String("TYK2"), Qt::CaseInsensitive) == 0;
}

static std::unique_ptr<TykTransport> makeTransport(const QString &portName, const QString &settings)
{
    if (isTykInterface(portName))
        return std::make_unique<HidTransport>();
    return std::make_unique<SerialTransport>(portName, settings);
}

TykLink::TykLink(const QString &portName, const QString &portSettings)
    : TykLink(makeTransport(portName, portSettings))
{
}

TykLink::TykLink(std::unique_ptr<TykTransport> transport)
    : m_transport(std::move(transport))
{
    s_tykConnected = false;
    connectAdapter();
}

TykLink::~TykLink()
{
    s_tykConnected = false;
    closeLogFile();
    m_transport.reset();
}

void TykLink::setConsole(std::function<void(const QString &)> console)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_console = std::move(console);
}

void TykLink::setOpenFailureReporter(OpenFailureReporter reporter)
{
    QString unreported;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_openFailureReporter = reporter;
        // The kept failure is only handed over when a non-empty reporter is set, so clearing the
        // reporter leaves it waiting; it is always reported with repeated false.
        if (reporter)
            unreported.swap(m_unreportedOpenFailure);
    }
    if (!unreported.isEmpty())
        reporter(unreported, false);
}

bool TykLink::connectAdapter()
{
    const bool ok = m_transport->open();
    s_tykConnected = ok;
    // Repeated is true only from the second consecutive failed open on, since m_openFailed holds
    // the previous attempt's result.
    const bool repeated = m_openFailed;
    m_openFailed = !ok;
    if (ok) {
        // A failure nobody heard of is over once the port opens.
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_unreportedOpenFailure.clear();
        return true;
    }
    // When the transport says a failed open is no error, nothing is reported and no text is kept.
    if (!m_transport->failedOpenIsAnError())
        return false;
    OpenFailureReporter reporter;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        reporter = m_openFailureReporter;
        // With no reporter yet, the text waits here, replaced by each later failure, until
        // setOpenFailureReporter passes it on.
        if (!reporter)
            m_unreportedOpenFailure = m_transport->errorString();
    }
    // Called without the lock: the report may print through this link's console.
    if (reporter)
        reporter(m_transport->errorString(), repeated);
    return false;
}

void TykLink::disconnect()
{
    s_tykConnected = false;
    m_transport->close();
}

bool TykLink::isConnected() const
{
    return m_transport->isOpen();
}

bool TykLink::transfer(const QByteArray &bytes)
{
    {
        // Clearing first means a failed exchange leaves replyLength at 0 and getReceivedData
        // empty.
        std::lock_guard<std::mutex> lock(m_replyMutex);
        m_reply.clear();
    }
    log(bytes, false);

    QByteArray reply;
    // The read asks for 64 bytes within m_replyTimeoutMs; a failed write or read goes to the
    // console and stores nothing.
    if (!m_transport->write(bytes) || !m_transport->read(reply, 64, m_replyTimeoutMs)) {
        reportProblem(m_transport->errorString());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_replyMutex);
    m_reply = reply;
    return true;
}

QByteArray TykLink::getReceivedData()
{
    QByteArray reply;
    {
        std::lock_guard<std::mutex> lock(m_replyMutex);
        reply = m_reply;
    }
    // Replies are logged when fetched, not when received, so each call to getReceivedData logs the
    // reply again.
    log(reply.left(loggedReplyLength(reply)), true);
    return reply;
}

int TykLink::replyLength() const
{
    std::lock_guard<std::mutex> lock(m_replyMutex);
    return int(m_reply.size());
}

int TykLink::loggedReplyLength(const QByteArray &reply)
{
    const int size = int(reply.size());
    if (size == 0)
        return 0;
    // Scans from index min(size-1, 32) down to 4 for the last non-zero byte and shows up to it.
    // For example, a 64-byte reply whose last non-zero byte in 4..32 is at index 6 shows 7 bytes.
    // With all of 4..32 zero, it shows 2 bytes, or 1 for a one-byte reply.
    const int k = std::min(size - 1, 32);
    for (int i = k; i >= 4; --i) {
        if (reply.at(i) != 0)
            return i + 1;
    }
    return size == 1 ? 1 : 2;
}

QString TykLink::logLine(const QByteArray &bytes, bool received, bool timeStamps)
{
    QString line = received ? QStringLiteral("<font color=\"blue\">&lt;-- ")
                            : QStringLiteral("<font color=\"green\">--> ");
    if (timeStamps) {
        // The stamp holds only minutes, seconds and four-digit milliseconds of UTC time, with no
        // hour.
        const QTime now = QDateTime::currentDateTimeUtc().time();
        line += QString::asprintf("%02d:%02d:%04d ", now.minute(), now.second(), now.msec());
    }
    for (const char byte : bytes)
        line += QString::asprintf("0x%02x ", unsigned(quint8(byte)));
    line += QStringLiteral("</b></font><br>");
    return line;
}

void TykLink::log(const QByteArray &bytes, bool received)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Mode 0 logs nothing at all; the file gets lines whenever a stream is open, which openLog
    // allows only with LogToFile set.
    if (m_logMode == 0)
        return;
    const QString line = logLine(bytes, received, m_logTimeStamps);
    if ((m_logMode & LogToConsole) && m_console)
        m_console(line);
    if (m_logStream) {
        *m_logStream << WriteGuard::logText(line) << '\n';
        m_logStream->flush();
    }
}

void TykLink::reportProblem(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (m_console)
        m_console(QStringLiteral("<font color=\"red\">Tyk: %1</font><br>").arg(text.toHtmlEscaped()));
}

void TykLink::closeLogFile()
{
    // The stream is dropped before the file closes because it writes into m_logFile.
    m_logStream.reset();
    if (m_logFile.isOpen())
        m_logFile.close();
}

bool TykLink::openLog(quint16 mode, bool timeStamps, const QString &fileName, QString *message, bool *refused)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_logMode = mode;
    m_logTimeStamps = timeStamps;
    m_logFileName = fileName;
    // The file is opened afresh for every setting, and closed when file
    // logging is off.
    closeLogFile();
    if (!(mode & LogToFile) || fileName.isEmpty())
        return true;
    // New lines go after what the file already holds; the write guard keeps
    // the log off the panel, the running script and files of other kinds.
    WriteTarget target;
    target.fileName = fileName;
    target.kind = WrittenKind::TrafficLog;
    QString error;
    bool guardRefused = false;
    // On failure the stream stays unset, so later log calls reach only the console.
    if (!WriteGuard::openStreamFile(m_logFile, target, WriteGuard::StreamStart::Append,
                                    QIODevice::WriteOnly | QIODevice::Text, &error, &guardRefused)) {
        if (message)
            *message = guardRefused ? WriteGuard::refusalMessage(target, error)
                                    : QStringLiteral("Cannot open file %1:\n%2")
                                          .arg(QFileInfo(fileName).absoluteFilePath(), error);
        if (refused)
            *refused = guardRefused;
        return false;
    }
    m_logStream = std::make_unique<QTextStream>(&m_logFile);
    return true;
}

void TykLink::getLogSettings(quint16 &mode, bool &timeStamps, QString &fileName) const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    mode = m_logMode;
    timeStamps = m_logTimeStamps;
    fileName = m_logFileName;
}
