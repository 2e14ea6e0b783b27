/*
 * Routes error and log text through one process-wide ErrorReporter to up to three sinks: a message
 * box through Prompt, a console callback with an optional echo to standard error, and a log file.
 * The free functions below each build one message and pass it to reportError (plain),
 * reportErrorAt (a place appended) or reportPanelError (a warning naming where the panel file
 * wrote it). A log may be held before it is opened: appended lines queue in m_heldLines until
 * openLogFile writes them into the new file. Failed writes are counted in a file-level counter,
 * and a failed log write closes the log and reports the loss.
 */
#include "errorreporter.h"

#include "activeelement.h"
#include "consolelinks.h"
#include "elementhost.h"
#include "programversion.h"
#include "prompt.h"
#include "textfilewriter.h"
#include "valuesource.h"
#include "writeguard.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>

#include <cstdio>

#include <utility>

#include <unistd.h>

// Built on the first call; every free function below reaches this same object.
ErrorReporter &ErrorReporter::instance()
{
    static ErrorReporter reporter;
    return reporter;
}

// The flags are read on every report call; openLogFile and a failed log write also clear
// m_toLogFile on their own.
void ErrorReporter::setSinks(bool messageBox, bool console, bool logFile)
{
    m_toMessageBox = messageBox;
    m_toConsole = console;
    m_toLogFile = logFile;
}

// The sink may be left empty; printOnConsole then only echoes to standard error.
void ErrorReporter::setConsoleSink(std::function<void(const QString &)> sink)
{
    consoleSink = std::move(sink);
}

// The sink gets the HTML as given; standard error gets the plain text only when echo is asked and
// m_echoToStandardError is set, and never for text that is blank once tags are stripped, such as a
// lone "<br>".
void ErrorReporter::printOnConsole(const QString &html, bool echo) const
{
    if (consoleSink)
        consoleSink(html);
    if (echo && m_echoToStandardError) {
        const QString text = plainText(html);
        if (!text.trimmed().isEmpty()) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
}

// The text of the entities the console's HTML writes, decoded once.
static QString decodedEntities(QString text)
{
    // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" and not "<": each entity is decoded
    // once.
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Turns console HTML into one plain message: file links become the file name, "<br>" becomes a
// line feed, other tags are dropped, entities are decoded and trailing line feeds removed; "Error:
// a<br>" gives "Error: a".
QString ErrorReporter::plainText(const QString &html)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // A link to a position in a file shows "file" in the console; as plain
    // text it names the file itself, as the message was given it.
    static const QRegularExpression fileLink(
        QStringLiteral("<a href=\"\\$xmlopen\\$([^\"]*)\\$-n[^\"$]*\\$-c[^\"$]*\">file</a>"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    // The substring test skips the link scan for the common text that has no link.
    if (text.contains(QLatin1String("$xmlopen$"))) {
        QRegularExpressionMatchIterator links = fileLink.globalMatch(text);
        QString named;
        // from marks the end of the last link replaced; the text between links is copied
        // unchanged.
        int from = 0;
        while (links.hasNext()) {
            const QRegularExpressionMatch link = links.next();
            // The link may be written escaped as an attribute.
            const QString href = decodedEntities(link.captured(1));
            // The href is parsed back as a console link; its first editor argument names the file,
            // and value(0) gives empty when there is none.
            const QString file = readConsoleLink(QStringLiteral("$xmlopen$") + href).editorArguments.value(0);
            if (file.isEmpty())
                continue; // no file to name: the link keeps its text
            named += text.midRef(from, link.capturedStart() - from);
            // Escaped because the tag removal and decoding below run over this text too: a file
            // name holding "<" would otherwise be cut as a tag.
            named += file.toHtmlEscaped();
            from = link.capturedEnd();
        }
        named += text.midRef(from);
        text = named;
    }
    // Breaks become line feeds before tags are removed; otherwise "<br>" would vanish with no line
    // feed left.
    text.replace(lineBreak, QStringLiteral("\n"));
    text.remove(tag);
    // Decoding after tag removal keeps escaped text such as "&lt;b&gt;" as a literal "<b>" instead
    // of stripping it.
    text = decodedEntities(text);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

static QString absolutePath(const QString &file)
{
    // A relative name is resolved against the current working directory.
    return QFileInfo(file).absoluteFilePath();
}

static QString objectNameOf(const QObject *element)
{
    // A null element gives an empty name, so the message shows "" instead of failing.
    return element ? element->objectName() : QString();
}

// Where the panel file wrote the element, as console rich text; empty when
// its panel keeps no place for it (the reader's position is taken then).
static QString placeOf(const QObject *element)
{
    // Each of element, active element and host may be missing; any missing link gives an empty
    // place.
    const ActiveElement *active = element ? activeElementOf(const_cast<QObject *>(element)) : nullptr;
    const ElementHost *host = active ? active->host() : nullptr;
    return host ? host->sourcePlace(element->objectName()) : QString();
}

static void reportPanelError(const QString &message, const QString &place = QString())
{
    // File-level shortcut for the functions below, with the icon left at its declared default.
    ErrorReporter::instance().reportPanelError(message, place);
}

void ErrorReporter::appendToLogFile(const QString &text)
{
    // While held and logging is on, text is queued for openLogFile; with logging off, held text is
    // dropped.
    if (m_toLogFile && m_held) {
        m_heldLines += text;
        return;
    }
    if (!m_toLogFile || !m_file.isOpen())
        return;
    const QByteArray bytes = WriteGuard::logText(text).toLatin1();
    // A short write counts as a failure as well as a failed flush.
    if (m_file.write(bytes) == bytes.size() && m_file.flush())
        return;
    // The lines after this one would be lost too: the log stops here, and
    // says so everywhere else.
    const QString reason = m_file.errorString();
    // The log is closed and switched off before reportLogLost, whose reportError would otherwise
    // try this same broken file again.
    m_file.close();
    m_toLogFile = false;
    reportLogLost(m_fileName, reason);
}

void ErrorReporter::reportError(QString message, const QString &title)
{
    // The box keeps the text as given; the moved copy gets "<br>" and "\n" added in report.
    const QString boxText = message;
    report(boxText, std::move(message), title);
}

void ErrorReporter::reportErrorAt(const QString &message, const QString &place)
{
    // No place: a plain report with no title.
    if (place.isEmpty()) {
        reportError(message);
        return;
    }
    // A message that ends in a line feed has its line ended already.
    const QString start = message.endsWith(QLatin1Char('\n')) ? message : message + QLatin1Char('\n');
    // The box shows the place as plain text folded to one line; the console and log keep its rich
    // text, link included.
    report(start + plainText(place).simplified(), start + place, QString());
}

void ErrorReporter::report(const QString &boxText, QString message, const QString &title)
{
    // Without a display the box is a console note, which has no title.
    if (m_toMessageBox && (title.isEmpty() || !Prompt::instance().isInteractive())) {
        Prompt::instance().errorBox(boxText);
    } else if (m_toMessageBox) {
        PromptMessage box;
        box.icon = QMessageBox::Warning;
        box.title = title;
        box.text = boxText;
        box.windowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;
        Prompt::ask(box);
    }
    if (m_toConsole) {
        // A break is added only when the message has none, so multi-line rich messages get no
        // extra blank line.
        if (!message.contains(QLatin1String("<br>")))
            message += QLatin1String("<br>");
        printOnConsole(message);
    }
    if (m_toLogFile) {
        // When the console is on, the log line also carries the "<br>" added above.
        if (!message.endsWith(QLatin1Char('\n')))
            message += QLatin1Char('\n');
        appendToLogFile(message);
    }
}

void ErrorReporter::reportPanelError(const QString &message, const QString &place, QMessageBox::Icon icon)
{
    // The place comes from the argument, else from the reader's place callback, else there is
    // none.
    const QString where = !place.isEmpty() ? place : m_placeSource ? m_placeSource() : QString();
    const QString plainWhere = plainText(where).simplified();
    QString text = message;
    if (!plainWhere.isEmpty())
        text = message.trimmed() + QStringLiteral(" (%1)").arg(plainWhere);
    const bool boxShown = m_toMessageBox;
    if (boxShown) {
        PromptMessage box;
        box.icon = icon;
        box.text = text;
        box.textFormat = Qt::PlainText;
        box.windowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
        // The log line comes from appendToLogFile below.
        box.toLog = false;
        Prompt::ask(box);
    }
    // The console gets it with the box too: the box goes, the console keeps
    // where to look. A box without a display was written to standard error
    // already.
    const bool warning = icon != QMessageBox::Critical;
    // Markup characters only: the log file keeps the quotes as written.
    QString body = message.trimmed();
    // "&" goes first so the escapes added after it are not escaped again; line feeds become "; "
    // to keep one console line, so "a<b\nc" gives "a&lt;b; c".
    body.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('\n'), QLatin1String("; "));
    const QString line = QStringLiteral("<font color=\"%1\"><b>%2</b></font>%3%4<br>")
                             .arg(warning ? QStringLiteral("orange") : QStringLiteral("red"),
                                  warning ? QStringLiteral("Warning: ") : QStringLiteral("Error: "), body,
                                  where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where));
    // Echo is suppressed only when a box was shown without a display.
    if (m_toConsole || boxShown)
        printOnConsole(line, !(boxShown && !Prompt::instance().isInteractive()));
    // Written whatever the console flags; appendToLogFile checks m_toLogFile itself.
    appendToLogFile(line);
}

void ErrorReporter::logMessage(const QString &text)
{
    // Goes to the console sink whatever m_toConsole says; only the log is gated by its flag.
    printOnConsole(text);
    appendToLogFile(text);
}

void ErrorReporter::holdLogFile()
{
    // Lines appended from now until openLogFile queue in memory.
    m_held = true;
}

bool ErrorReporter::openLogFile(const QString &name)
{
    // What a held log kept goes into this file, or nowhere.
    const QString heldLines = std::exchange(m_heldLines, QString());
    m_held = false;
    // An empty name turns logging off and counts as success.
    if (name.isEmpty()) {
        m_toLogFile = false;
        return true;
    }
    // The new file is tried first: when it is refused or cannot be opened,
    // the log open before stays and gets the report, so the failure is not
    // lost with it. A log never replaces a file the program reads or runs.
    WriteTarget target;
    target.fileName = name;
    target.kind = WrittenKind::ConsoleLog;
    QString openError;
    bool refused = false;
    // The new file starts empty; refused tells a guard refusal apart from an open error, and each
    // gets its own report.
    const int fd = WriteGuard::openStream(target, WriteGuard::StreamStart::Empty, &openError, &refused);
    if (fd < 0) {
        // Logging continues only if the earlier file is still open to receive the report.
        m_toLogFile = m_toLogFile && m_file.isOpen();
        if (refused)
            reportWriteRefused(WriteGuard::refusalMessage(target, openError));
        else
            reportCannotWriteFile(name, openError);
        return false;
    }
    // The earlier log is closed only once the new descriptor is in hand.
    if (m_file.isOpen())
        m_file.close();
    m_fileName = name;
    m_file.setFileName(name);
    // Written only: a FIFO or device is never read.
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        // Switched off before reporting, so the report does not try the unopened file.
        m_toLogFile = false;
        reportCannotWriteFile(name, m_file.errorString());
        return false;
    }
    // The held lines are written only if m_toLogFile is set: opening does not turn logging on.
    appendToLogFile(heldLines);
    return true;
}

void ErrorReporter::closeLogFile()
{
    // m_toLogFile is left as it was; later appends return early because the file is closed.
    if (m_file.isOpen())
        m_file.close();
}

QString panelReadPlaceLine()
{
    // The reader's place wrapped in parentheses, or empty when there is no source or it gives
    // nothing.
    const ErrorReporter::PlaceSource source = ErrorReporter::instance().panelPlaceSource();
    const QString place = source ? source() : QString();
    return place.isEmpty() ? QString() : QStringLiteral("(%1)").arg(place);
}

void appendToLogFile(const QString &text)
{
    ErrorReporter::instance().appendToLogFile(text);
}

void reportError(QString message)
{
    ErrorReporter::instance().reportError(std::move(message));
}

void reportTitledError(const QString &title, QString message)
{
    ErrorReporter::instance().reportError(std::move(message), title);
}

void logMessage(QString text)
{
    ErrorReporter::instance().logMessage(text);
}

bool openLogFile(QString fileName)
{
    return ErrorReporter::instance().openLogFile(fileName);
}

void closeLogFile()
{
    ErrorReporter::instance().closeLogFile();
}

void reportVersion1OnlyConfiguration(const QString &place)
{
    // Goes through reportErrorAt, so the place follows on a line of its own.
    ErrorReporter::instance().reportErrorAt(
        QStringLiteral("Error: The selected configuration is supported by Quillmate V1.x only.\n"
                       "Please refer to the Orvanta homepage to download Quillmate V1.x."),
        place);
}

void reportInvalidLoadValue(const QObject *element, const QString &value)
{
    // Reported first, then the rejected text is handed to noteValueRefused.
    reportError(QStringLiteral("Trying to load \"%1\" with invalid value \"%2\"")
                    .arg(objectNameOf(element), value));
    noteValueRefused(value);
}

void reportUnsupportedValueKind(const QObject *element, int keyword)
{
    static const char *const words[] = {"value", "label", "index", "definevalue"};
    // keyword indexes the four words; any other value, such as 4 or -1, leaves the quoted type
    // empty.
    const QString word = keyword >= 0 && keyword < 4 ? QLatin1String(words[keyword]) : QString();
    reportError(QStringLiteral("Can not return value of type \"%1\" from \"%2\"")
                    .arg(word, objectNameOf(element)));
}

void reportInvalidSetValue(const QObject *element, const QString &value)
{
    // The element's own place from placeOf; when empty, reportPanelError falls back to the
    // reader's position.
    reportPanelError(QStringLiteral("Trying to set \"%1\" to invalid value \"%2\"")
                         .arg(objectNameOf(element), value),
                     placeOf(element));
    noteValueRefused(value);
}

void reportBitsAlreadyAssigned(const QString &define, int msb, int lsb, const QString &place)
{
    // The line feed before "MSB" shows as "; " on the console.
    reportPanelError(QStringLiteral("Tried to assign a GUI element to already assigned bits: %1\nMSB: %2 LSB: %3")
                         .arg(define, QString::number(msb), QString::number(lsb)),
                     place);
}

void reportInvalidParameter(const QString &what, const QString &parameter)
{
    reportError(QStringLiteral("Can not use \"%1\" with parameter \"%2\"").arg(what, parameter));
}

void reportReadIndexOutOfRange(const QString &name, const QString &member, int index, int min, int max)
{
    reportError(QStringLiteral("Index for %1.%2 (%3) is out of allowed range: %4..%5")
                    .arg(name, member, QString::number(index), QString::number(min), QString::number(max)));
}

void reportIndexOutOfRange(const QString &name, const QString &member, int index, int min, int max)
{
    // Same message as a read, plus the index as refused text: index 7 hands on "7".
    reportReadIndexOutOfRange(name, member, index, min, max);
    noteValueRefused(QString::number(index));
}

void reportSvdBitsAlreadyAssigned(const QString &peripheral, const QString &reg,
                                  const QString &field, int msb, int lsb, const QString &place)
{
    // Reported with reportErrorAt, not as a panel warning.
    ErrorReporter::instance().reportErrorAt(
        QStringLiteral("Tried to assign a GUI element to already assigned bits: %1.%2.%3\nMSB: %4 LSB: %5")
            .arg(peripheral, reg, field, QString::number(msb), QString::number(lsb)),
        place);
}

void reportBitOrderError(const QString &name, int msb, int lsb)
{
    reportError(QStringLiteral("Bit order error in %1: msb(%2) < lsb(%3)").arg(name, QString::number(msb), QString::number(lsb)));
}

void reportUndefinedFormulaElement(const QString &name, const QString &place)
{
    reportPanelError(QStringLiteral("Element used in formula not defined: \"%1\"").arg(name), place);
}

void reportNoContainerRoot(const QString &file)
{
    reportError(QStringLiteral("Cannot read file %1\nNot starting with a container type!").arg(file));
}

void reportTableXmlMismatch(const QString &currentXml, const QString &storedXml)
{
    reportError(QStringLiteral("This table's qlmp was saved from another XML\n"
                               "Original xml filename: %1\nCurrent xml filename: %2")
                    .arg(storedXml, currentXml));
}

void reportTableVersionMismatch(const QString &currentVersion, const QString &storedVersion)
{
    reportError(QStringLiteral("Version of this table's qlmp file does not match the current xml version.\n"
                               "Tables qlmp version: %1\nCurrent xml version: %2")
                    .arg(storedVersion, currentVersion));
}

void reportInvalidFormula(const QString &formula, const QString &place)
{
    reportPanelError(QStringLiteral("Invalid formula: \"%1\"").arg(formula), place);
}

void reportInvalidLedbValue(const QString &value)
{
    reportError(QStringLiteral("Invalid value in ledb: \"%1\"").arg(value));
}

void reportInvalidLock(const QString &lock, const QString &place)
{
    reportPanelError(QStringLiteral("XML ERROR!\nInvalid lock: \"%1\"").arg(lock), place);
}

void reportInvalidRecdataValue(const QString &value)
{
    reportError(QStringLiteral("Invalid value in recdata: \"%1\"").arg(value));
}

void reportSendUsbConversionError(const QString &value)
{
    reportError(QStringLiteral("Send USB: Cannot convert \"%1\"").arg(value));
}

void reportTableSendConversionError(const QString &value)
{
    reportError(QStringLiteral("Send USB: Cannot convert '%1'").arg(value));
}

void reportInvalidSetdefValue(const QString &value, const QString &place)
{
    reportPanelError(QStringLiteral("Invalid value in setdef: \"%1\"").arg(value), place);
    noteValueRefused(value);
}

void reportInvalidFormulaValue(const QString &value)
{
    reportError(QStringLiteral("Invalid value in formula: \"%1\"").arg(value));
}

void reportProgramTooOld(const QString &panelFile, const QString &requiredVersion, const QString &place)
{
    // arg fills the lowest-numbered marker first: the program version goes to %1, the panel's file
    // name (no folder) to %2 and the required version to %3, though the text shows them as %2, %3,
    // %1.
    ErrorReporter::instance().reportErrorAt(QStringLiteral("Error: Wrong version of Quillmate.\n%2 requires minimum "
                                                           "Quillmate %3\nCurrent version of Quillmate is %1\n")
                                                .arg(programVersionShortText(), QFileInfo(panelFile).fileName(),
                                                     requiredVersion),
                                            place);
}

void reportMissingChecksum(const QString &file)
{
    reportError(QStringLiteral("No checksum element found in %1").arg(file));
}

void reportNotFound(const QString &what, const QString &where)
{
    reportError(QStringLiteral("No %1 found in %2").arg(what, where));
}

void reportCannotOpenFile(const QString &file, const QString &errorText, const QString &place)
{
    // The file is named by absolute path so the message holds wherever it was read from.
    ErrorReporter::instance().reportErrorAt(
        QStringLiteral("Cannot open file %1:\n%2").arg(absolutePath(file), errorText), place);
}

void reportDefaultOutOfRange(const QString &name, const QString &value, const QString &min,
                             const QString &max, const QString &place)
{
    reportPanelError(QStringLiteral("Default value for %1 (%2) is out of allowed range: %3..%4")
                         .arg(name, value, min, max),
                     place);
}

void reportSvdSizeError(const QString &peripheral, const QString &reg, const QString &field, int size,
                        const QString &place)
{
    ErrorReporter::instance().reportErrorAt(QStringLiteral("Out of size error while reading svd file: %1.%2.%3 Size=%4")
                                                .arg(peripheral, reg, field, QString::number(size)),
                                            place);
}

void logCannotReadFile(const QString &file, const QString &errorText)
{
    // Only logged to console and log file: no box.
    logMessage(QStringLiteral("Cannot read file %1:\n%2").arg(absolutePath(file), errorText));
}

void reportBitRangeNotSupported(const QObject *element, int msb, int lsb)
{
    // The type is the element's meta-object class name, empty for a null element.
    const QString className = element ? QString::fromLatin1(element->metaObject()->className())
                                      : QString();
    // The arguments fill %1..%4 in order, so name and type land after the bit numbers in the text.
    reportPanelError(QStringLiteral("Trying to set MSB: %3 and LSB: %4 for %1 which is of type: %2\n")
                         .arg(objectNameOf(element), className, QString::number(msb), QString::number(lsb)),
                     placeOf(element));
}

void reportSignedFiles(int count, const QString &files)
{
    reportError(QStringLiteral("Successfully signed %1 files\n\n%2").arg(QString::number(count), files));
}

void reportFieldsOnNonSvdDefine(const QString &define)
{
    reportError(QStringLiteral("Defines not representing an svd value can't have fields: %1").arg(define));
}

void reportWriteError(const QString &file)
{
    // Counted before reporting.
    noteWriteFailed();
    reportError(QStringLiteral("Write error in file %1\n").arg(file));
}

void reportManipulatedFile(const QString &file)
{
    reportError(QStringLiteral("File %1 has been manipulated\nDo not use it!").arg(file));
}

void reportScriptNotFound(const QString &file)
{
    reportError(QStringLiteral("Could not find \"%1\".\nPlease check script folder settings.").arg(file));
}

void reportProjectVersionMismatch(const QString &currentRelease, const QString &storedVersion)
{
    reportError(QStringLiteral("Version of this qlmp configuration file does not match the current XML release version.\n"
                               "Qlmp version: %1\nCurrent xml release: %2")
                    .arg(storedVersion, currentRelease));
}

void reportInvalidDefineValue(const QString &define, const QString &value)
{
    reportError(QStringLiteral("Can not set %1 to invalid value \"%2\"").arg(define, value));
    noteValueRefused(value);
}

// Raised by every write-failure report below and read by failedWriteCount; nothing here resets it.
static int writesFailed = 0;

void noteWriteFailed()
{
    ++writesFailed;
}

int failedWriteCount()
{
    return writesFailed;
}

void reportWriteRefused(const QString &message)
{
    // Each refusal counts as a failed write.
    noteWriteFailed();
    reportError(message);
}

void reportCannotWriteFile(const QString &file, const QString &errorText)
{
    noteWriteFailed();
    // Counted, then reported as a file that cannot be opened.
    reportCannotOpenFile(file, errorText);
}

// Set once a log write fails and never cleared here.
static bool linesLost = false;

void reportLogLost(const QString &file, const QString &reason)
{
    linesLost = true;
    noteWriteFailed();
    WriteTarget target;
    target.fileName = file;
    target.kind = WrittenKind::ConsoleLog;
    // Framed by WriteGuard as for a refused console log, with the write error as its reason.
    reportError(WriteGuard::refusalMessage(target, QStringLiteral("a write failed (%1); the lines after it are lost.")
                                                       .arg(reason)));
}

bool logLinesLost()
{
    return linesLost;
}

bool writeReported(TextFileWriter &writer)
{
    // On failure exactly one branch reports, checked in this order, and each counts one failed
    // write: refusal, a whole message from the writer, a failed open, then a generic write error.
    if (writer.write())
        return true;
    if (writer.refused()) {
        reportWriteRefused(WriteGuard::refusalMessage(writer.target(), writer.errorString()));
    } else if (writer.wholeMessage()) {
        noteWriteFailed();
        reportError(writer.errorString());
    } else if (writer.openFailed()) {
        reportCannotWriteFile(writer.fileName(), writer.errorString());
    } else {
        reportWriteError(writer.fileName());
    }
    // Callers learn only that it failed; the report is already made.
    return false;
}
