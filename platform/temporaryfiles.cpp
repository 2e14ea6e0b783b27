#include "temporaryfiles.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char namePrefix[] = ".qlm-";
const char nameSuffix[] = ".tmp";
constexpr int tagLength = 12;

// The part of a temporary's name that tells whose it is: a short digest of
// the target's name.
QByteArray tagOf(const QByteArray &target)
{
    return QCryptographicHash::hash(target, QCryptographicHash::Sha256).toHex().left(tagLength);
}

QByteArray namePrefixFor(const QByteArray &target)
{
    return namePrefix + tagOf(target) + '-';
}

// A target has a fixed set of temporary names, one for each save of it that
// may run at a time: a run finds what a killed one left by looking up these
// names, never by listing the folder.
constexpr int slotsPerTarget = 16;

// The name of one of the target's slots, for the target's name prefix.
QByteArray slotName(const QByteArray &prefix, int slot)
{
    return prefix + QByteArray::number(slot, 36) + nameSuffix;
}

// When all of a target's names are taken by what is no leftover of ours (a
// folder, a link, another user's file, a file held open by a running save),
// a save takes a name of its own: the target's prefix, this mark and a
// random part, made exclusively.
const char spareMark = 'r';
constexpr int spareLength = 13;

QByteArray spareName(const QByteArray &prefix)
{
    QByteArray random;
    while (random.size() < spareLength)
        random += QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    return prefix + spareMark + random.left(spareLength) + nameSuffix;
}

bool isSpareName(const QByteArray &entry, const QByteArray &prefix)
{
    const int length = prefix.size() + 1 + spareLength + int(sizeof nameSuffix) - 1;
    if (entry.size() != length || !entry.startsWith(prefix) || entry.at(prefix.size()) != spareMark
        || !entry.endsWith(nameSuffix))
        return false;
    for (int i = prefix.size() + 1; i < prefix.size() + 1 + spareLength; ++i) {
        const char c = entry.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Removes the temporary of that name when it is a file this user made that
// no running program holds. A folder, a link, a device or another user's
// file under the name is never touched.
bool removeIfLeftover(int folder, const QByteArray &name)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat opened {};
    struct stat named {};
    // Only a temporary nobody holds: a running save keeps its own locked.
    const bool removed = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
        && opened.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino
        && named.st_dev == opened.st_dev && ::unlinkat(folder, name.constData(), 0) == 0;
    ::close(fd);
    return removed;
}

// The temporaries open at a moment, as the signal handler reads them: a
// fixed table of slots, each claimed and released through its state alone,
// so that the handler needs no lock and no allocation.
constexpr int slotCount = 32;
constexpr int nameCapacity = 64;

enum SlotState { SlotFree, SlotBusy, SlotListed };

struct Slot {
    std::atomic<int> state{SlotFree};
    int folder = -1;
    char name[nameCapacity] = {};
};

Slot openTemporaries[slotCount];

// Lists a temporary; -1 when every slot is taken (it is then only removed by
// the next run that saves its target).
int listTemporary(int folder, const QByteArray &name)
{
    if (name.size() >= nameCapacity)
        return -1;
    for (int i = 0; i < slotCount; ++i) {
        int expected = SlotFree;
        if (!openTemporaries[i].state.compare_exchange_strong(expected, SlotBusy))
            continue;
        openTemporaries[i].folder = folder;
        std::memcpy(openTemporaries[i].name, name.constData(), size_t(name.size()) + 1);
        openTemporaries[i].state.store(SlotListed);
        return i;
    }
    return -1;
}

void unlistTemporary(int slot)
{
    if (slot < 0)
        return;
    openTemporaries[slot].state.store(SlotBusy);
    openTemporaries[slot].folder = -1;
    openTemporaries[slot].name[0] = '\0';
    openTemporaries[slot].state.store(SlotFree);
}

const int cleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Writes that no signal may cut short, and the signal that came meanwhile.
std::atomic<int> deferringWrites{0};
std::atomic<int> deferredSignal{0};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the counts without a lock");

void removeTemporariesAndEnd(int signalNumber)
{
    for (Slot &slot : openTemporaries) {
        if (slot.state.load() == SlotListed)
            ::unlinkat(slot.folder, slot.name, 0);
    }
    // The signal once more with its default action: in the handler it is
    // blocked and ends the program as soon as the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    ::raise(signalNumber);
}

extern "C" void handleEndingSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (deferringWrites.load() > 0)
        deferredSignal.store(signalNumber);
    else
        removeTemporariesAndEnd(signalNumber);
    errno = savedErrno;
}

} // namespace

namespace TemporaryFiles {

bool belongsTo(const QByteArray &entry, const QByteArray &target)
{
    const QByteArray prefix = namePrefixFor(target);
    for (int slot = 0; slot < slotsPerTarget; ++slot) {
        if (entry == slotName(prefix, slot))
            return true;
    }
    return isSpareName(entry, prefix);
}

int removeLeftovers(int folder, const QByteArray &target)
{
    // Each of the target's names is looked up by itself: the cost does not
    // grow with the folder. Their prefix, a digest of the target's name, is
    // made once.
    const QByteArray prefix = namePrefixFor(target);
    int removed = 0;
    bool blocked = false;
    for (int slot = 0; slot < slotsPerTarget; ++slot) {
        const QByteArray name = slotName(prefix, slot);
        if (removeIfLeftover(folder, name))
            ++removed;
        else if (!blocked) {
            struct stat status {};
            blocked = ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
        }
    }
    // Spare names are made only while a name of the set stays taken: only
    // then is the folder listed for what a killed run left under one.
    if (!blocked)
        return removed;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return removed;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (isSpareName(name, prefix) && removeIfLeftover(folder, name))
            ++removed;
    }
    ::closedir(entries);
    return removed;
}

void removeOnSignals()
{
    struct sigaction action {};
    action.sa_handler = handleEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : cleanedSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (const int signalNumber : cleanedSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0)
            continue;
        // Ignored (nohup), or handled already: left as it is.
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
            continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

SignalsDeferred::SignalsDeferred()
{
    deferringWrites.fetch_add(1);
}

SignalsDeferred::~SignalsDeferred()
{
    if (deferringWrites.fetch_sub(1) != 1)
        return;
    if (const int signalNumber = deferredSignal.exchange(0))
        removeTemporariesAndEnd(signalNumber);
}

} // namespace TemporaryFiles

TemporaryFile::TemporaryFile(int folder, const QByteArray &target)
    : m_folder(folder)
    , m_target(target)
{
}

TemporaryFile::~TemporaryFile()
{
    remove();
}

bool TemporaryFile::create(unsigned mode)
{
    const QByteArray prefix = namePrefixFor(m_target);
    for (int slot = 0; slot < slotsPerTarget; ++slot) {
        const Made made = make(slotName(prefix, slot), mode, true);
        if (made != Made::Taken)
            return made == Made::Created;
    }
    // Every name of the set is taken by what no save may remove (a folder,
    // a link, another user's file, another save's): a name of this run's own.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Made made = make(spareName(prefix), mode, false);
        if (made != Made::Taken)
            return made == Made::Created;
    }
    errno = EEXIST;
    return false;
}

TemporaryFile::Made TemporaryFile::make(const QByteArray &name, unsigned mode, bool mayBeLeftover)
{
    m_name = name;
    // Listed before it is made: a signal that comes the moment after finds
    // it.
    m_slot = listTemporary(m_folder, m_name);
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = ::openat(m_folder, m_name.constData(), flags, mode_t(mode));
    // A name a killed run left is free again once its file is gone.
    int error = errno;
    if (fd < 0 && error == EEXIST && mayBeLeftover && removeIfLeftover(m_folder, m_name)) {
        fd = ::openat(m_folder, m_name.constData(), flags, mode_t(mode));
        error = errno;
    }
    if (fd < 0) {
        unlistTemporary(m_slot);
        m_slot = -1;
        m_name.clear();
        errno = error;
        return error == EEXIST ? Made::Taken : Made::Failed;
    }
    m_fd = fd;
    // A file system without locks leaves it unlocked: no other run removes
    // it then, and it is only this run's to remove.
    int locked;
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    // Between its creation and the lock another run may have taken it for a
    // leftover and removed it: the next name then.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_nlink > 0)
        return Made::Created;
    unlistTemporary(m_slot);
    m_slot = -1;
    m_name.clear();
    close();
    return Made::Taken;
}

bool TemporaryFile::commit()
{
    // The written descriptor is closed first (a file system may report a
    // failed write only then); a second one keeps the lock meanwhile.
    const int holder = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (holder >= 0) {
        const int closed = ::close(m_fd);
        const int error = errno;
        m_fd = holder;
        if (closed != 0) {
            remove();
            errno = error;
            return false;
        }
    }
    if (::renameat(m_folder, m_name.constData(), m_folder, m_target.constData()) != 0) {
        const int error = errno;
        remove();
        errno = error;
        return false;
    }
    unlistTemporary(m_slot);
    m_slot = -1;
    m_name.clear();
    close();
    return true;
}

void TemporaryFile::remove()
{
    if (!m_name.isEmpty())
        ::unlinkat(m_folder, m_name.constData(), 0);
    unlistTemporary(m_slot);
    m_slot = -1;
    m_name.clear();
    close();
}

QByteArray TemporaryFile::keep()
{
    // Out of the target's set of names, so that no later save takes it for
    // a leftover.
    QByteArray kept = m_name;
    for (int attempt = 0; attempt < 100 && !m_name.isEmpty(); ++attempt) {
        const QByteArray name = namePrefixFor(m_target) + "kept-"
            + QByteArray::number(QRandomGenerator::global()->generate(), 36) + nameSuffix;
        if (::renameat2(m_folder, m_name.constData(), m_folder, name.constData(), RENAME_NOREPLACE) == 0) {
            kept = name;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    unlistTemporary(m_slot);
    m_slot = -1;
    m_name.clear();
    close();
    return kept;
}

void TemporaryFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
