#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The kinds of file the program writes. An existing file is replaced only by
// a file of its own kind.
enum class WrittenKind {
    // Whole files, written once through the file writer.
    Project,     // XML, root qlmpxml (project files and table files)
    Table,       // XML, root qlmpxml with one Table entry only (a table's rows)
    Panel,       // XML, root zelmlcfg (the editor's save, signing, generated panels)
    Header,      // generated C header
    CSource,     // a table's rows as a C function
    Csv,         // the pin list
    SvgPicture,  // an image element's drawing
    Dump,        // DUMPALL: the elements and variables, a line each
    Script,      // GENERATETESTINPUT's script of random inputs
    // Streamed files, written and flushed line by line.
    ConsoleLog,  // -c and SETOUTPUTOPTIONS: the error reports and notes
    OutputLog,   // -o: the comments and verdicts of script runs
    ElementLog,  // a log element's samples
    TrafficLog,  // the adapter's traffic, HTML lines
    Macro,       // a recorded macro (a script)
};

// Whether files of the kind are written line by line as they come (opened
// with openStream) rather than whole through the file writer.
bool isStreamed(WrittenKind kind);

// Where a writer means to write, and what.
struct WriteTarget {
    QString fileName;
    WrittenKind kind = WrittenKind::Project;
    // The folder the file must lie in once every symbolic link on its way is
    // followed; empty: the folder its name lies in (whole files only).
    QString folder;
    // The panel writer saving the loaded panel itself.
    bool mayReplaceLoadedPanel = false;
    // Files this run works on besides those the window names (the command
    // line's file argument, -b script and -s project before anything is
    // open).
    QStringList inputs;
};

// One rule for every write: never the loaded panel (except the panel writer
// saving it), never a running script, never the loaded project or a file the
// loaded panel reads (except by the writer of its own kind: a header export
// writes the panel's headers), never an existing file of another kind, never
// a path that leads outside the folder it may be written in. Files are the
// same when their device and inode are (hard links count) or when their
// names lead to the same place (for names that do not exist yet).
namespace WriteGuard {

// A file the loaded panel reads or names besides its own (its pin-mapping
// file, an image, a header it writes), what it is to the panel, and the kind
// of writer that may replace it (none: no writer may).
struct PanelFile {
    QString path;
    QString role; // "pin-mapping file", "image", ...
    std::optional<WrittenKind> writtenAs;
};

// The files no writer may replace, asked for at each write: the loaded panel
// first, then the scripts that run. The window installs it; owner tells whose
// it is, so that a window going away removes only its own. The provider is
// told the kind about to be written: the panel's files that kind may replace
// need not be listed.
struct ProtectedFiles {
    QString loadedPanel;
    QStringList runningScripts;
    // The project file loaded or saved last: only a project replaces it.
    QString loadedProject;
    // The files the loaded panel reads or names.
    QList<PanelFile> panelFiles;
};
void setProtectedFiles(const void *owner, std::function<ProtectedFiles(WrittenKind written)> provider);
void clearProtectedFiles(const void *owner);

// A file as the system knows it, whatever names lead to it.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
};

// A file a writer checked, known again later: its identity and when it was
// made (a file removed and made anew may get the same inode).
struct CheckedFile {
    FileIdentity identity;
    qint64 birthSeconds = 0;
    qint64 birthNanoseconds = 0;
    bool known = false;
};

// Why the target may not be written, as the end of its refusalMessage();
// empty when it may. Looks at the existing file (its identity, type and
// content); a FIFO or character device is taken only by a streamed kind.
QString refusal(const WriteTarget &target);

// The part of refusal() that needs no look at an existing file's content:
// the folder and the protected files, by name and, when the name leads to a
// file, by that file's identity. The file writer checks the rest on the file
// it opened itself.
QString pathRefusal(const WriteTarget &target);

// The protected files the existing file (known by its identity) is.
QString identityRefusal(const WriteTarget &target, const FileIdentity &existing);

// The refusal of an existing regular file of the given content (its first
// bytes, as XmlFileKind::head() reads them, or the whole file for a table
// file) by a file of kind.
QString contentRefusal(WrittenKind kind, const QByteArray &content);

// Whether contentRefusal() needs the whole file for kind, not only its head.
bool needsWholeFile(WrittenKind kind);

// The refusal of an existing target that is not a regular file.
QString notRegularRefusal();

// The path with every symbolic link followed, once (also a link that points
// to nothing yet, and the parts of a name that do not exist yet).
QString resolvedPath(const QString &path);

// "project", "panel", "header file", ...: the noun of the refusal message.
QString kindNoun(WrittenKind kind);

// The whole refusal message for a target and its reason.
QString refusalMessage(const WriteTarget &target, const QString &reason);

// Whether the path, with every symbolic link followed (also a link that points
// to nothing yet), lies inside folder (followed as well).
bool leadsInto(const QString &path, const QString &folder);

// How a streamed file is opened.
enum class StreamStart {
    Empty,  // emptied first (a regular file)
    Append, // new lines after what it holds
};

// Opens a streamed file for writing only, after refusal() let it. When the
// name is the same file as standard output or standard error (/dev/stdout, a
// file the shell redirected), that descriptor is written through (a
// duplicate of it) and nothing is emptied; a FIFO or device is never read.
// A FIFO nobody reads fails at once instead of waiting for a reader.
// Returns the descriptor, or -1 with *error set (*refused true when the
// guard refused it, *error then being the reason). known, when given, is the
// file a writer that opens its file for every line checked last time: while
// the name still leads to that file the check is not made again (the file
// is the writer's own by now), and it is set to the file opened.
int openStream(const WriteTarget &target, StreamStart start, QString *error, bool *refused,
               CheckedFile *known = nullptr);

// openStream, the descriptor then taken by file (and closed with it), opened
// in mode (written only). False with *error and *refused as openStream gives
// them, or with the file's own error.
bool openStreamFile(QFile &file, const WriteTarget &target, StreamStart start, QIODevice::OpenMode mode,
                    QString *error, bool *refused, CheckedFile *known = nullptr);

// A streamed log's text as it is written: each control character other
// than a tab or a line feed (NUL, a lone CR, ESC, ...) as "\xNN", and a "#"
// that starts a line (after blanks) as "\x23". Whatever a script line, a
// panel's text, a value or a file name brings in, the log then never reads
// as a binary file or a header, and the next run takes it for its own.
QString logText(const QString &text);

// The refusal messages of the -c and -o logs (empty names left out), with
// the files the run works on besides the protected ones.
QStringList logRefusalMessages(const QString &consoleLog, const QString &outputLog,
                               const QStringList &inputs = QStringList());

} // namespace WriteGuard
