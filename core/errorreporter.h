#pragma once

#include <QFile>
#include <QMessageBox>
#include <QString>

class TextFileWriter;

#include <functional>
#include <utility>

class QObject;

// The error reporter: every program error that is not a panel-file problem is
// shown through up to three sinks (message box, console, log file), each
// switched on or off on its own. All three are on until told otherwise.
class ErrorReporter
{
public:
    static ErrorReporter &instance();

    ErrorReporter(const ErrorReporter &) = delete;
    ErrorReporter &operator=(const ErrorReporter &) = delete;

    void setSinks(bool messageBox, bool console, bool logFile);
    void setReportToMessageBox(bool on) { m_toMessageBox = on; }
    void setReportToConsole(bool on) { m_toConsole = on; }
    void setReportToLogFile(bool on) { m_toLogFile = on; }
    bool reportsToMessageBox() const { return m_toMessageBox; }
    bool reportsToConsole() const { return m_toConsole; }
    bool reportsToLogFile() const { return m_toLogFile; }

    // The console sink: a function that appends one HTML line to the console.
    // Without one, console lines are dropped (the log file still gets them).
    void setConsoleSink(std::function<void(const QString &)> sink);
    // Runs that end by themselves have no console anybody reads: every
    // console line then goes to standard error too, as plain text.
    void setEchoConsoleToStandardError(bool on) { m_echoToStandardError = on; }
    // A console line as plain text: line breaks for "<br>", no tags,
    // entities decoded, no line break at the end.
    static QString plainText(const QString &html);

    // The log file last given to openLogFile(), open or not.
    QFile &logFile() { return m_file; }
    const QString &logFileName() const { return m_fileName; }

    // An empty title gives the plain error box; a title gives a warning box
    // of that title that stays on top.
    void reportError(QString message, const QString &title = QString());
    // A report about a place in a file (a line of the panel, of an SVD
    // file): the message in its own words, then the place on a line of its
    // own, in every sink the message goes to. The place is console rich text
    // (a link to the file and line); the box shows it as plain text.
    void reportErrorAt(const QString &message, const QString &place);
    // A report about the loaded panel: the text, then where the panel file
    // wrote what it is about ("(<file> line N, column C)"), in a box with the
    // icon and on the console. The place is console rich text (the panel's
    // sourcePlace form); an empty one takes the place the panel reader is at
    // now, or none when no read runs.
    void reportPanelError(const QString &message, const QString &place,
                          QMessageBox::Icon icon = QMessageBox::Critical);
    // The panel reader's position while it reads, as console rich text; the
    // reader sets it for the read and hands back the one before afterwards.
    using PlaceSource = std::function<QString()>;
    PlaceSource panelPlaceSource() const { return m_placeSource; }
    void setPanelPlaceSource(PlaceSource source) { m_placeSource = std::move(source); }
    void logMessage(const QString &text);
    // An empty name switches the log file sink off; otherwise the file is
    // (re)created empty. A file that cannot be opened is reported and leaves
    // the log open before (the sink stays on only with one); false then.
    // A held log's lines go into the new file first.
    bool openLogFile(const QString &name);
    // Holds the log file's lines in memory until openLogFile() creates the
    // file: the command line's log waits so until the files the loaded
    // panel reads are known. A log that is then refused or cannot be opened
    // takes the lines with it.
    void holdLogFile();
    bool logFileHeld() const { return m_held; }
    void closeLogFile();
    void appendToLogFile(const QString &text);

private:
    ErrorReporter() = default;
    void report(const QString &boxText, QString message, const QString &title);
    void printOnConsole(const QString &html, bool echo = true) const;

    bool m_toMessageBox = true;
    bool m_toConsole = true;
    bool m_toLogFile = true;
    bool m_echoToStandardError = false;
    std::function<void(const QString &)> consoleSink;
    PlaceSource m_placeSource;
    QFile m_file;
    QString m_fileName;
    bool m_held = false;
    QString m_heldLines;
};

// The functions below forward to ErrorReporter::instance().
void reportError(QString message);
// reportError with a box of its own title, for a report whose box the user
// must tell apart (a J-Link failure).
void reportTitledError(const QString &title, QString message);
void logMessage(QString text);
bool openLogFile(QString fileName);
void closeLogFile();
// Appends text to the log file when the file sink is on (no console, no box).
void appendToLogFile(const QString &text);

// Where the panel reader is now, as the line a box adds below its message
// ("(<file> line N, column C)", console rich text); empty when no read runs.
QString panelReadPlaceLine();

// One function per message.
// place: for a file another one includes, where its root is (the box names
// no file otherwise); on a line of its own below the message.
void reportVersion1OnlyConfiguration(const QString &place = QString());
// The reports of a value an element or the panel refused (load, set, index,
// setdef, define value) each count it and name where it came from
// (valuesource.h).
void reportInvalidLoadValue(const QObject *element, const QString &value);
void reportUnsupportedValueKind(const QObject *element, int keyword);
void reportInvalidSetValue(const QObject *element, const QString &value);
void reportBitsAlreadyAssigned(const QString &define, int msb, int lsb, const QString &place = QString());
void reportInvalidParameter(const QString &what, const QString &parameter);
// An index given to set an element that it does not have: a refused value
// (valuesource.h).
void reportIndexOutOfRange(const QString &name, const QString &member, int index, int min, int max);
// The same words for an index that only reads (an assertion): nothing refused.
void reportReadIndexOutOfRange(const QString &name, const QString &member, int index, int min, int max);
// place: where the SVD file gives the field (console rich text), on a line
// of its own below the message.
void reportSvdBitsAlreadyAssigned(const QString &peripheral, const QString &reg,
                                  const QString &field, int msb, int lsb, const QString &place = QString());
void reportBitOrderError(const QString &name, int msb, int lsb);
// place: where the formula naming it was written (console rich text).
void reportUndefinedFormulaElement(const QString &name, const QString &place = QString());
void reportNoContainerRoot(const QString &file);
void reportTableXmlMismatch(const QString &currentXml, const QString &storedXml);
void reportTableVersionMismatch(const QString &currentVersion, const QString &storedVersion);
void reportInvalidFormula(const QString &formula, const QString &place = QString());
void reportInvalidLedbValue(const QString &value);
// place: where the element whose lock or setdef it is was written.
void reportInvalidLock(const QString &lock, const QString &place = QString());
void reportInvalidRecdataValue(const QString &value);
void reportSendUsbConversionError(const QString &value);
// A send item of a register table row that is no value.
void reportTableSendConversionError(const QString &value);
void reportInvalidSetdefValue(const QString &value, const QString &place = QString());
void reportInvalidFormulaValue(const QString &value);
// place: as for reportVersion1OnlyConfiguration.
void reportProgramTooOld(const QString &panelFile, const QString &requiredVersion, const QString &place = QString());
void reportMissingChecksum(const QString &file);
void reportNotFound(const QString &what, const QString &where);
// place: the line that names the file (console rich text), when a panel
// or another file names it; it goes on a line of its own below the message.
void reportCannotOpenFile(const QString &file, const QString &errorText, const QString &place = QString());
void reportDefaultOutOfRange(const QString &name, const QString &value, const QString &min,
                             const QString &max, const QString &place = QString());
// place: as for reportSvdBitsAlreadyAssigned.
void reportSvdSizeError(const QString &peripheral, const QString &reg, const QString &field,
                        int size, const QString &place = QString());
void logCannotReadFile(const QString &file, const QString &errorText);
void reportBitRangeNotSupported(const QObject *element, int msb, int lsb);
void reportSignedFiles(int count, const QString &files);
void reportFieldsOnNonSvdDefine(const QString &define);
// "Write error in file": reported and counted as a failed write.
void reportWriteError(const QString &file);
// Writes the file and reports a failure (refused by the write guard, cannot
// open, the folder cannot be written in, or the write failed), counted as a
// failed write; true when the file was written.
bool writeReported(TextFileWriter &writer);

// A write the write guard refused: the message is reported, and the refusal
// counted as a failed write.
void reportWriteRefused(const QString &message);
// A file that could not be opened for writing: "Cannot open file" reported,
// counted as a failed write.
void reportCannotWriteFile(const QString &file, const QString &errorText);
// Counts a failed write whose message its writer gave in its own words.
void noteWriteFailed();
// The writes of the process so far that were refused or failed (a log that
// lost lines counts too): a script line that makes one counts a script error.
int failedWriteCount();
// A log (-c, -o) whose write failed: it takes no more lines, and that is
// said once through the other sinks and counted as a failed write.
void reportLogLost(const QString &file, const QString &reason);
// Whether a log of this run lost lines: the run cannot end with 0 then.
bool logLinesLost();
void reportManipulatedFile(const QString &file);
void reportScriptNotFound(const QString &file);
void reportProjectVersionMismatch(const QString &currentRelease, const QString &storedVersion);
// A value given for a define (-d, scripts) that its element cannot hold.
void reportInvalidDefineValue(const QString &define, const QString &value);
