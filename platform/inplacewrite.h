#pragma once

#include <QByteArray>

// Writing an existing file's new content into the file itself, for a file
// that cannot be replaced by a new one without changing who may use it. The
// file keeps its inode and with it everything about it; a write that fails
// puts the old content back.
namespace InPlaceWrite {

enum class Outcome {
    Written,    // the file holds bytes, synced
    Restored,   // the write failed; the file holds its old content again
    Damaged,    // the write failed and so did putting the old content back
};

// Writes bytes into the open file (opened for writing, not truncated) that
// holds old: the new bytes over the old from the start, then the file cut to
// their length, then synced. Room for a longer content is taken first where
// the file system allows, so a full disk or a size limit fails the write
// before a byte of the file has changed. *error (errno) tells why a write
// failed.
Outcome rewrite(int fd, const QByteArray &bytes, const QByteArray &old, int *error);

} // namespace InPlaceWrite
