#include "workingfolder.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <climits>

#include <unistd.h>

namespace WorkingFolder {

QString problem(const QString &known)
{
    char path[PATH_MAX + 1];
    if (::getcwd(path, sizeof path))
        return QString();
    const int error = errno;
    const QString folder = known.isEmpty() ? QString() : QLatin1Char(' ') + known;
    // A folder deeper than PATH_MAX has no name the program could give any
    // file in it: no relative name is taken anywhere else in its place.
    if (error == ERANGE || error == ENAMETOOLONG)
        return QCoreApplication::translate("WorkingFolder",
                                           "Cannot use the working folder%1: its path is longer than %2 bytes")
            .arg(folder)
            .arg(PATH_MAX);
    if (error == ENOENT)
        return QCoreApplication::translate("WorkingFolder", "The working folder%1 no longer exists").arg(folder);
    return QCoreApplication::translate("WorkingFolder", "Cannot use the working folder%1: %2")
        .arg(folder, qt_error_string(error));
}

QString knownPath()
{
    char path[PATH_MAX + 1];
    if (::getcwd(path, sizeof path))
        return QFile::decodeName(path);
    // The link the system keeps for the process names a removed folder with
    // a mark after it.
    const ssize_t length = ::readlink("/proc/self/cwd", path, PATH_MAX);
    if (length <= 0)
        return QString();
    QByteArray link(path, int(length));
    const QByteArray removed = " (deleted)";
    if (link.endsWith(removed))
        link.chop(removed.size());
    return link.startsWith('/') ? QFile::decodeName(link) : QString();
}

QString errorText()
{
    char path[PATH_MAX + 1];
    if (::getcwd(path, sizeof path))
        return QString();
    const int error = errno;
    if (error == ERANGE)
        return qt_error_string(ENAMETOOLONG);
    return qt_error_string(error);
}

} // namespace WorkingFolder
