#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <sys/types.h>

// Who may do what with a file: its owner, group and mode, and its extended
// attributes, among them its POSIX ACL (system.posix_acl_access). Read from
// one open file and given to another, so that a file that replaces one
// grants the access the old one did.
class FileAttributes
{
public:
    // Reads them from an open file; false (errno set) when the file cannot
    // be looked at. A file system without extended attributes has none; an
    // attribute that cannot be read makes them unknown, and no other file
    // gets them or holds them then.
    bool read(int fd);

    // Gives them to an open file: its owner and group when they differ, the
    // extended attributes (those it has and the old file had not are
    // removed), then the mode. False when any could not be given (an owner
    // the program may not give a file, an attribute it may not set): the
    // file may then have some of them only.
    bool giveTo(int fd) const;

    // Whether the open file has them all: the same owner, group, mode and
    // extended attributes with the same values.
    bool heldBy(int fd) const;

private:
    using Attribute = QPair<QByteArray, QByteArray>; // name, value
    static QList<Attribute> attributesOf(int fd, bool *ok);

    uid_t m_owner = 0;
    gid_t m_group = 0;
    mode_t m_mode = 0;
    QList<Attribute> m_attributes; // sorted by name
    bool m_attributesKnown = false;
};
