#include "standardstreams.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool closedAtStart[3] = {false, false, false};

// A file of its own that nobody else can name and nothing can be written
// to: a sealed memory file. Its identity tells the placeholder from any
// file a name leads to (/dev/null is everybody's).
int placeholder()
{
    const int fd = ::memfd_create("closed standard stream", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return ::open("/dev/null", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK);
    return fd;
}

} // namespace

namespace StandardStreams {

void holdClosedDescriptors()
{
    for (int standard = 0; standard < 3; ++standard) {
        if (::fcntl(standard, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int fd = placeholder();
        if (fd < 0)
            continue;
        // The lowest free number is the closed one itself; the programs
        // this one starts find it closed, as the shell left it.
        if (fd != standard) {
            ::dup3(fd, standard, O_CLOEXEC);
            ::close(fd);
        }
        closedAtStart[standard] = true;
    }
}

bool wasClosed(int fd)
{
    return fd >= 0 && fd < 3 && closedAtStart[fd];
}

} // namespace StandardStreams
