/*
 * Checks a path before it is read: anything but a regular file is refused with a translated
 * reason, and a regular file larger than maxInputFileSize is refused both before opening and again
 * once open. openInputStream also opens pipes, sockets and terminals as streams, whose size cannot
 * be checked beforehand.
 */
#include "inputfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class InputKind { Missing, Regular, Folder, Fifo, Socket, CharacterDevice, BlockDevice, Other };

// What the name stands for, links followed.
InputKind inputKind(const QString &path)
{
    struct stat status {};
    // stat follows links, so a link to a folder counts as Folder; an empty path or a failed stat
    // (no such file, no permission) counts as Missing.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return InputKind::Missing;
    if (S_ISREG(status.st_mode))
        return InputKind::Regular;
    if (S_ISDIR(status.st_mode))
        return InputKind::Folder;
    if (S_ISFIFO(status.st_mode))
        return InputKind::Fifo;
    if (S_ISSOCK(status.st_mode))
        return InputKind::Socket;
    if (S_ISCHR(status.st_mode))
        return InputKind::CharacterDevice;
    if (S_ISBLK(status.st_mode))
        return InputKind::BlockDevice;
    return InputKind::Other;
}

QString notRegularText(InputKind kind)
{
    switch (kind) {
    case InputKind::Folder:
        return QCoreApplication::translate("InputFile", "Not a regular file: a folder");
    case InputKind::Fifo:
        return QCoreApplication::translate("InputFile", "Not a regular file: a FIFO (named pipe)");
    case InputKind::Socket:
        return QCoreApplication::translate("InputFile", "Not a regular file: a socket");
    case InputKind::CharacterDevice:
    // Character and block devices share one text; only character devices are ever opened, by
    // openInputStream, and then only terminals.
    case InputKind::BlockDevice:
        return QCoreApplication::translate("InputFile", "Not a regular file: a device");
    default:
        return QCoreApplication::translate("InputFile", "Not a regular file");
    }
}

} // namespace

QString notRegularFileError(const QString &path)
{
    const InputKind kind = inputKind(path);
    // A missing file is not refused here, so the open that follows fails with the system's own
    // message.
    if (kind == InputKind::Missing || kind == InputKind::Regular)
        return QString();
    return notRegularText(kind);
}

static QString tooLargeError(qint64 size)
{
    return QCoreApplication::translate("InputFile", "file too large: %1 bytes, more than the %2 bytes (%3 MiB) read")
        .arg(size)
        .arg(maxInputFileSize)
        .arg(maxInputFileSize / (1024 * 1024));
}

QString inputFileRefusal(const QString &path)
{
    const QString notRegular = notRegularFileError(path);
    if (!notRegular.isEmpty())
        return notRegular;
    const QFileInfo info(path);
    // The exists check leaves a missing file to the open as well.
    if (info.exists() && info.size() > maxInputFileSize)
        return tooLargeError(info.size());
    return QString();
}

bool openInputFile(QFile &file, QIODevice::OpenMode mode, QString *errorText)
{
    // The refusal comes before the open, so openInputFile never opens a FIFO, whose open for
    // reading waits for a writer.
    const QString refusal = inputFileRefusal(file.fileName());
    if (!refusal.isEmpty()) {
        if (errorText)
            *errorText = refusal;
        return false;
    }
    if (!file.open(mode)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    // The size of the file opened counts, should the name have been given
    // to another file since the check.
    if (file.size() > maxInputFileSize) {
        if (errorText)
            *errorText = tooLargeError(file.size());
        // The file is closed again so that every false return leaves it closed.
        file.close();
        return false;
    }
    return true;
}

bool openInputStream(QFile &file, QIODevice::OpenMode mode, QString *errorText)
{
    const InputKind kind = inputKind(file.fileName());
    // Pipes, sockets and character devices skip the size check; folders, block devices and
    // anything else go through openInputFile, which refuses them.
    const bool stream = kind == InputKind::Fifo || kind == InputKind::Socket || kind == InputKind::CharacterDevice;
    if (!stream)
        return openInputFile(file, mode, errorText);
    if (!file.open(mode)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    // A terminal is typed at; any other device (/dev/zero, /dev/urandom)
    // gives bytes without end and no line a user wrote.
    if (kind == InputKind::CharacterDevice && !::isatty(file.handle())) {
        file.close();
        if (errorText)
            *errorText = notRegularText(kind);
        return false;
    }
    return true;
}
