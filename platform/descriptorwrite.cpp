/*
 * Writes a whole byte array to a file descriptor, going on after partial writes, either at its
 * current position or at a given offset.
 */
#include "descriptorwrite.h"

#include <cerrno>

#include <unistd.h>

bool writeAllTo(int fd, const QByteArray &bytes, qint64 offset)
{
    const char *at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t done = offset >= 0 ? ::pwrite(fd, at, size_t(left), off_t(offset))
                                         : ::write(fd, at, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write of zero bytes would loop for ever, so it ends the write as a full disk.
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        at += done;
        left -= done;
        if (offset >= 0)
            offset += done;
    }
    return true;
}
