#pragma once

#include <QByteArray>

// The temporary files the file writer makes beside the files it replaces.
// Each is named ".qlm-<tag>-<n>.tmp": the tag comes from the name of the
// file it stands in for and n is one of a few numbers, so the temporaries of
// one file have a fixed set of names, looked up one by one (finding them
// costs the same in a folder of any size), and the name stays short whatever
// the length of the file's own name (a name the file system takes always has
// room for its temporary). When every one of them is taken by what no save
// may remove (a folder, a link, another user's file), a save makes a spare
// name of its own, ".qlm-<tag>-r<random>.tmp", exclusively; the folder is
// listed for spare leftovers only while a name of the set stays taken.
//
// A temporary is locked (flock) while it is open: a run that finds one of a
// file's temporaries unlocked knows that the run that made it ended without
// removing it (it was killed), and removes it. While it is open it is also
// listed where a handler of SIGINT, SIGTERM and SIGHUP finds it, so that a
// run ended by one of those removes it before it ends.
namespace TemporaryFiles {

// Whether entry (a name in a folder) is the name of a temporary made for the
// file named target in the same folder.
bool belongsTo(const QByteArray &entry, const QByteArray &target);

// Removes the temporaries of target in the open folder that this user made
// and no running program holds (left by a run that was killed); returns how
// many. A folder, a link or another user's file under such a name stays.
int removeLeftovers(int folder, const QByteArray &target);

// Installs the handler that removes the open temporaries when the program is
// ended by SIGINT, SIGTERM or SIGHUP, then ends it as the signal would have.
// A signal ignored when the program started (nohup) stays ignored.
void removeOnSignals();

// While one lives, SIGINT, SIGTERM and SIGHUP wait: the handler notes the
// signal and returns, and the signal is handled (temporaries removed, the
// program ended) when the last one goes out of scope. A write in place is
// never cut in half by them.
class SignalsDeferred
{
public:
    SignalsDeferred();
    ~SignalsDeferred();
    SignalsDeferred(const SignalsDeferred &) = delete;
    SignalsDeferred &operator=(const SignalsDeferred &) = delete;
};

} // namespace TemporaryFiles

// One temporary file beside a target in an open folder, written through
// fd(). Removed when it goes out of scope, unless it was renamed onto the
// target (commit) or kept on purpose (keep).
class TemporaryFile
{
public:
    // folder must stay open while the temporary lives.
    TemporaryFile(int folder, const QByteArray &target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Creates the file (with mode, before the umask) and locks it. False
    // when it cannot be created; errno tells why.
    bool create(unsigned mode);
    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }

    // Renames the file onto the target; false (errno set) when the rename
    // fails, and the file is removed then.
    bool commit();
    // Removes the file now.
    void remove();
    // Leaves the file (closed, no longer removed on a signal), under a name
    // no later save takes for a leftover; returns that name.
    QByteArray keep();

private:
    enum class Made { Created, Taken, Failed };
    // Makes the file under name, exclusively; a leftover of a killed run
    // under it is removed first when mayBeLeftover.
    Made make(const QByteArray &name, unsigned mode, bool mayBeLeftover);
    void close();

    int m_folder;
    QByteArray m_target;
    QByteArray m_name;
    int m_fd = -1;
    int m_slot = -1;
};
