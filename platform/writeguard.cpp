#include "writeguard.h"

#include "standardstreams.h"
#include "xmlfilekind.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct Provider {
    const void *owner = nullptr;
    std::function<WriteGuard::ProtectedFiles(WrittenKind)> files;
};

Provider &provider()
{
    static Provider instance;
    return instance;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("WriteGuard", text);
}

// The path with every link on the way followed. A link that points to
// nothing yet is followed to where its target would be; the parts of a name
// that do not exist yet follow the nearest folder that does.
QString resolved(const QString &path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    // Links to links: a bounded number of steps, as the system allows.
    for (int step = 0; step < 40 && info.isSymLink(); ++step) {
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            break;
        info = QFileInfo(QDir(info.absolutePath()).absoluteFilePath(target));
    }
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    QString existing = QDir::cleanPath(info.absoluteFilePath());
    QStringList missing;
    while (!existing.isEmpty() && !QFileInfo(existing).exists() && !QFileInfo(existing).isSymLink()) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            existing = QStringLiteral("/");
            break;
        }
        missing.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    // A link that leads nowhere stays as it is: the write through it fails.
    QString base = QFileInfo(existing).canonicalFilePath();
    if (base.isEmpty())
        base = existing;
    for (const QString &part : qAsConst(missing))
        base = QDir(base).filePath(part);
    return QDir::cleanPath(base);
}

// A name as the guard compares it: where it leads, and the file there.
struct Located {
    QString path;
    std::optional<WriteGuard::FileIdentity> identity;
};

std::optional<WriteGuard::FileIdentity> identityOf(const struct stat &status)
{
    return WriteGuard::FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

Located locate(const QString &name)
{
    Located where;
    where.path = resolved(name);
    struct stat status {};
    if (::stat(QFile::encodeName(where.path).constData(), &status) == 0)
        where.identity = identityOf(status);
    return where;
}

// Whether the protected name is the located file: the same place, or the
// same file by another name (a hard link).
bool isSame(const QString &protectedName, const Located &where)
{
    if (protectedName.isEmpty() || where.path.isEmpty())
        return false;
    // Two files that both exist are the same file when they have one device
    // and inode, whatever names lead there: the protected name's links need
    // not be followed one by one then.
    if (where.identity) {
        struct stat status {};
        if (::stat(QFile::encodeName(protectedName).constData(), &status) == 0)
            return *where.identity == *identityOf(status);
    }
    const Located other = locate(protectedName);
    if (other.path == where.path)
        return true;
    return where.identity && other.identity && *where.identity == *other.identity;
}

// The largest table file looked at whole; a larger qlmpxml file is taken
// for a project.
constexpr qint64 wholeFileLimit = qint64(512) * 1024 * 1024;

bool isLogKind(WrittenKind kind)
{
    return kind == WrittenKind::ConsoleLog || kind == WrittenKind::OutputLog || kind == WrittenKind::ElementLog
        || kind == WrittenKind::TrafficLog;
}

// What an existing file is, by its content, as a refusal names it; empty
// for plain text of no kind the program knows.
QString foundKind(const QByteArray &content)
{
    if (XmlFileKind::isBinary(content))
        return tr("a binary file");
    if (XmlFileKind::looksLikeXml(content)) {
        const QString root = XmlFileKind::rootElement(content);
        if (root == QLatin1String("zelmlcfg"))
            return tr("a panel file");
        if (root == QLatin1String("qlmpxml"))
            return tr("a project or table file");
        if (root == QLatin1String("device"))
            return tr("an SVD file");
        if (root == QLatin1String("svg"))
            return tr("an SVG file");
        return QString();
    }
    if (XmlFileKind::looksLikeCHeader(content))
        return tr("a header file");
    if (XmlFileKind::looksLikeOutputLog(content))
        return tr("an output log");
    if (XmlFileKind::looksLikeDump(content))
        return tr("a dump");
    if (XmlFileKind::looksLikeScript(content))
        return tr("a script");
    return QString();
}

// Whether existing content (see contentRefusal) may be replaced by a file
// of kind.
bool ofKind(const QByteArray &content, WrittenKind kind)
{
    // What else the file is, asked only for the text kinds: a project,
    // table, panel or picture is known by its root element alone, and a
    // project file of some size is read for that on every save.
    const auto foundIsNoneOr = [&content](const QString &allowed) {
        const QString found = foundKind(content);
        return found.isEmpty() || found == allowed;
    };
    switch (kind) {
    case WrittenKind::Project:
        return XmlFileKind::rootElement(content) == QLatin1String("qlmpxml");
    case WrittenKind::Table:
        return XmlFileKind::isTableFile(content);
    case WrittenKind::Panel:
        return XmlFileKind::rootElement(content) == QLatin1String("zelmlcfg");
    case WrittenKind::SvgPicture:
        return XmlFileKind::rootElement(content) == QLatin1String("svg");
    case WrittenKind::Header:
    case WrittenKind::CSource:
        // Plain text: no XML document of any kind, no binary file, no file
        // of a kind of ours.
        return !XmlFileKind::looksLikeXml(content) && foundIsNoneOr(tr("a header file"));
    case WrittenKind::Csv:
        return !XmlFileKind::looksLikeXml(content) && foundKind(content).isEmpty();
    case WrittenKind::Dump:
        return !XmlFileKind::looksLikeXml(content) && foundIsNoneOr(tr("a dump"));
    case WrittenKind::Script:
    case WrittenKind::Macro:
        // A script (an empty file, or comments alone, too).
        return XmlFileKind::isScriptText(content);
    case WrittenKind::ConsoleLog:
    case WrittenKind::OutputLog:
    case WrittenKind::ElementLog:
    case WrittenKind::TrafficLog:
        // A log of ours is known by its lines; any other text is no kind of
        // ours (a console log may well start with "<font").
        return foundIsNoneOr(tr("an output log"));
    }
    return false;
}

QString kindDescription(WrittenKind kind)
{
    switch (kind) {
    case WrittenKind::Project:
        return tr("not a project file (root element qlmpxml)");
    case WrittenKind::Table:
        return tr("not a table file (root element qlmpxml, one Table entry and nothing else)");
    case WrittenKind::Panel:
        return tr("not a panel file (root element zelmlcfg)");
    case WrittenKind::SvgPicture:
        return tr("not an SVG file (root element svg)");
    case WrittenKind::Header:
    case WrittenKind::CSource:
    case WrittenKind::Csv:
        return tr("not a text file of that kind (it is XML or binary)");
    case WrittenKind::Dump:
        return tr("not a dump");
    case WrittenKind::Script:
    case WrittenKind::Macro:
        return tr("not a script");
    case WrittenKind::ConsoleLog:
    case WrittenKind::OutputLog:
    case WrittenKind::ElementLog:
    case WrittenKind::TrafficLog:
        return tr("not a log");
    }
    return QString();
}

} // namespace

bool isStreamed(WrittenKind kind)
{
    return isLogKind(kind) || kind == WrittenKind::Macro;
}

namespace WriteGuard {

void setProtectedFiles(const void *owner, std::function<ProtectedFiles(WrittenKind written)> files)
{
    provider().owner = owner;
    provider().files = std::move(files);
}

void clearProtectedFiles(const void *owner)
{
    if (provider().owner != owner)
        return;
    provider().owner = nullptr;
    provider().files = nullptr;
}

bool leadsInto(const QString &path, const QString &folder)
{
    const QString where = resolved(path);
    QString root = resolved(folder);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return where.startsWith(root);
}

QString resolvedPath(const QString &path)
{
    return resolved(path);
}

QString notRegularRefusal()
{
    return tr("it is not a regular file (a FIFO, device or folder); it is left as it is.");
}

bool needsWholeFile(WrittenKind kind)
{
    return kind == WrittenKind::Table;
}

QString contentRefusal(WrittenKind kind, const QByteArray &content)
{
    if (ofKind(content, kind))
        return QString();
    const QString found = foundKind(content);
    if (found.isEmpty() || (!isStreamed(kind) && kind != WrittenKind::Dump && kind != WrittenKind::Script))
        return tr("the file exists and is %1; it is left as it is.").arg(kindDescription(kind));
    return tr("the file exists and is %1; it is left as it is.").arg(found);
}

// The protected file the located target is, as a refusal; empty when none.
static QString protectedRefusal(const WriteTarget &target, const Located &where)
{
    for (const QString &input : target.inputs) {
        if (isSame(input, where))
            return tr("it is a file this run works on (%1).").arg(QFileInfo(input).absoluteFilePath());
    }
    if (!provider().files)
        return QString();
    const ProtectedFiles files = provider().files(target.kind);
    if (!target.mayReplaceLoadedPanel && isSame(files.loadedPanel, where))
        return tr("it is the panel the project is made from.");
    for (const QString &script : files.runningScripts) {
        if (isSame(script, where))
            return tr("it is the script that is running.");
    }
    if (target.kind != WrittenKind::Project && isSame(files.loadedProject, where))
        return tr("it is the loaded project.");
    for (const PanelFile &file : files.panelFiles) {
        if (file.writtenAs == target.kind)
            continue;
        if (isSame(file.path, where))
            return tr("it is the loaded panel's %1 (%2).").arg(file.role, QFileInfo(file.path).absoluteFilePath());
    }
    return QString();
}

QString pathRefusal(const WriteTarget &target)
{
    if (!isStreamed(target.kind) || !target.folder.isEmpty()) {
        const QFileInfo info(target.fileName);
        const QString folder = target.folder.isEmpty() ? info.absolutePath() : target.folder;
        if (!leadsInto(target.fileName, folder))
            return tr("it leads to %1, outside the folder %2.")
                .arg(resolved(target.fileName), QDir(folder).absolutePath());
    }
    return protectedRefusal(target, locate(target.fileName));
}

QString identityRefusal(const WriteTarget &target, const FileIdentity &existing)
{
    Located where;
    where.path = resolved(target.fileName);
    where.identity = existing;
    return protectedRefusal(target, where);
}

// The reason a streamed file named after a standard descriptor the shell
// closed (/dev/stdout with ">&-") cannot be written: its lines would be lost
// without a word. Empty for any other name.
static QString closedStandardStream(const QString &fileName)
{
    struct stat named {};
    if (::stat(QFile::encodeName(fileName).constData(), &named) != 0)
        return QString();
    for (const int standard : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat held {};
        if (!StandardStreams::wasClosed(standard) || ::fstat(standard, &held) != 0 || held.st_dev != named.st_dev
            || held.st_ino != named.st_ino)
            continue;
        return standard == STDOUT_FILENO ? tr("standard output is closed.") : tr("standard error is closed.");
    }
    return QString();
}

QString refusal(const WriteTarget &target)
{
    if (target.fileName.isEmpty())
        return QString();
    const QString reason = pathRefusal(target);
    if (!reason.isEmpty())
        return reason;
    if (isStreamed(target.kind)) {
        const QString lost = closedStandardStream(target.fileName);
        if (!lost.isEmpty())
            return lost;
    }
    const QString where = resolved(target.fileName);
    struct stat status {};
    if (::stat(QFile::encodeName(where).constData(), &status) != 0)
        return QString(); // nothing there yet (or a way the write reports)
    if (!S_ISREG(status.st_mode)) {
        if (isStreamed(target.kind) && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)))
            return QString();
        if (isStreamed(target.kind))
            return tr("it is neither a regular file, a FIFO nor a character device.");
        return notRegularRefusal();
    }
    bool ok = false;
    const QByteArray content =
        XmlFileKind::contents(where, needsWholeFile(target.kind) ? wholeFileLimit : XmlFileKind::headSize(), &ok);
    if (!ok)
        return QString(); // the write reports what stops it
    return contentRefusal(target.kind, content);
}

QString kindNoun(WrittenKind kind)
{
    switch (kind) {
    case WrittenKind::Project:
        return tr("project");
    case WrittenKind::Table:
        return tr("table file");
    case WrittenKind::Panel:
        return tr("panel");
    case WrittenKind::Header:
        return tr("header file");
    case WrittenKind::CSource:
        return tr("C file");
    case WrittenKind::Csv:
        return tr("CSV file");
    case WrittenKind::SvgPicture:
        return tr("picture");
    case WrittenKind::Dump:
        return tr("dump");
    case WrittenKind::Script:
        return tr("script");
    case WrittenKind::Macro:
        return tr("macro");
    case WrittenKind::ConsoleLog:
    case WrittenKind::OutputLog:
    case WrittenKind::ElementLog:
    case WrittenKind::TrafficLog:
        return tr("log file");
    }
    return QString();
}

QString refusalMessage(const WriteTarget &target, const QString &reason)
{
    const QString file = QFileInfo(target.fileName).absoluteFilePath();
    if (isLogKind(target.kind))
        return tr("Cannot write the log file %1:\n%2").arg(file, reason);
    return tr("Cannot save the %1 to %2:\n%3").arg(kindNoun(target.kind), file, reason);
}

// The file at the descriptor (or, with fd AT_FDCWD, at name) as a checked
// file; not known where the system tells no birth time.
static CheckedFile checkedFileOf(int fd, const char *name)
{
    CheckedFile file;
    struct statx status {};
    const int flags = fd == AT_FDCWD ? 0 : AT_EMPTY_PATH;
    if (::statx(fd, fd == AT_FDCWD ? name : "", flags, STATX_INO | STATX_BTIME, &status) != 0
        || !(status.stx_mask & STATX_BTIME))
        return file;
    file.identity = FileIdentity{quint64(makedev(status.stx_dev_major, status.stx_dev_minor)), quint64(status.stx_ino)};
    file.birthSeconds = status.stx_btime.tv_sec;
    file.birthNanoseconds = status.stx_btime.tv_nsec;
    file.known = true;
    return file;
}

int openStream(const WriteTarget &target, StreamStart start, QString *error, bool *refused, CheckedFile *known)
{
    *refused = false;
    const QByteArray name = QFile::encodeName(target.fileName);
    struct stat named {};
    const bool exists = ::stat(name.constData(), &named) == 0;
    bool checkedBefore = false;
    if (exists && known && known->known) {
        const CheckedFile now = checkedFileOf(AT_FDCWD, name.constData());
        checkedBefore = now.known && now.identity == known->identity && now.birthSeconds == known->birthSeconds
            && now.birthNanoseconds == known->birthNanoseconds;
    }
    if (!checkedBefore) {
        const QString reason = refusal(target);
        if (!reason.isEmpty()) {
            *refused = true;
            *error = reason;
            return -1;
        }
    }
    // The shell's own output (/dev/stdout, a file it redirected there): the
    // lines go through its descriptor, after what is there already.
    if (exists) {
        for (const int standard : {STDOUT_FILENO, STDERR_FILENO}) {
            struct stat status {};
            if (::fstat(standard, &status) == 0 && status.st_dev == named.st_dev && status.st_ino == named.st_ino) {
                const int fd = ::fcntl(standard, F_DUPFD_CLOEXEC, 3);
                if (fd < 0)
                    *error = qt_error_string(errno);
                return fd;
            }
        }
    }
    // Not blocking while it opens: a FIFO without a reader fails (ENXIO)
    // instead of holding the run; the writes block as a log's writes may.
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY
        | (start == StreamStart::Append ? O_APPEND : 0);
    const int fd = ::open(name.constData(), flags, 0666);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        *error = tr("Not a file a log can be written to");
        ::close(fd);
        return -1;
    }
    // The file checked is the file opened.
    if (exists ? (status.st_dev != named.st_dev || status.st_ino != named.st_ino)
               : !identityRefusal(target, *identityOf(status)).isEmpty()) {
        *refused = true;
        *error = tr("another file took its place while it was opened.");
        ::close(fd);
        return -1;
    }
    if (start == StreamStart::Empty && S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) {
        *error = qt_error_string(errno);
        ::close(fd);
        return -1;
    }
    const int current = ::fcntl(fd, F_GETFL);
    if (current >= 0)
        ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
    if (known)
        *known = checkedFileOf(fd, nullptr);
    return fd;
}

bool openStreamFile(QFile &file, const WriteTarget &target, StreamStart start, QIODevice::OpenMode mode,
                    QString *error, bool *refused, CheckedFile *known)
{
    const int fd = openStream(target, start, error, refused, known);
    if (fd < 0)
        return false;
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    *error = file.errorString();
    ::close(fd);
    return false;
}

QString logText(const QString &text)
{
    const auto escaped = [](ushort code) {
        return QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    QString written;
    written.reserve(text.size());
    bool lineStart = true;
    for (const QChar c : qAsConst(text)) {
        const ushort code = c.unicode();
        if (code == '\n') {
            written += c;
            lineStart = true;
        } else if ((code < 0x20 && code != '\t') || (lineStart && code == '#')) {
            written += escaped(code);
            lineStart = false;
        } else {
            lineStart = lineStart && (code == ' ' || code == '\t');
            written += c;
        }
    }
    return written;
}

QStringList logRefusalMessages(const QString &consoleLog, const QString &outputLog, const QStringList &inputs)
{
    QStringList messages;
    const std::pair<QString, WrittenKind> logs[] = {{consoleLog, WrittenKind::ConsoleLog},
                                                    {outputLog, WrittenKind::OutputLog}};
    for (const auto &log : logs) {
        WriteTarget target;
        target.fileName = log.first;
        target.kind = log.second;
        target.inputs = inputs;
        const QString reason = refusal(target);
        if (!reason.isEmpty())
            messages << refusalMessage(target, reason);
    }
    return messages;
}

} // namespace WriteGuard
