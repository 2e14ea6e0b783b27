#include "inplacewrite.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAllAt(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qint64 left = bytes.size();
    off_t offset = 0;
    while (left > 0) {
        const ssize_t done = ::pwrite(fd, at, size_t(left), offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        at += done;
        offset += done;
        left -= done;
    }
    return true;
}

// The file's content made bytes again: written, cut to their length, synced.
bool put(int fd, const QByteArray &bytes)
{
    return writeAllAt(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
}

} // namespace

namespace InPlaceWrite {

Outcome rewrite(int fd, const QByteArray &bytes, const QByteArray &old, int *error)
{
    // The room for a longer content first: the file grows to its new length
    // (a size limit or a full disk says no here, with nothing written yet).
    if (bytes.size() > old.size() && ::fallocate(fd, 0, 0, off_t(bytes.size())) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS) {
        *error = errno;
        return ::ftruncate(fd, off_t(old.size())) == 0 ? Outcome::Restored : Outcome::Damaged;
    }
    if (put(fd, bytes))
        return Outcome::Written;
    *error = errno;
    return put(fd, old) ? Outcome::Restored : Outcome::Damaged;
}

} // namespace InPlaceWrite
