#include "workingfolder.h"

#include <QCoreApplication>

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
    // A path longer than PATH_MAX is still a folder.
    if (error == ERANGE || error == ENAMETOOLONG)
        return QString();
    const QString folder = known.isEmpty() ? QString() : QLatin1Char(' ') + known;
    if (error == ENOENT)
        return QCoreApplication::translate("WorkingFolder", "The working folder%1 no longer exists").arg(folder);
    return QCoreApplication::translate("WorkingFolder", "Cannot use the working folder%1: %2")
        .arg(folder, qt_error_string(error));
}

} // namespace WorkingFolder
