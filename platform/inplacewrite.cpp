#include "inplacewrite.h"

#include "descriptorwrite.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The file's content made bytes again: written, cut to their length, synced.
bool put(int fd, const QByteArray &bytes)
{
    return writeAllTo(fd, bytes, 0) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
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
