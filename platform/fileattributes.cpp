#include "fileattributes.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The kernel takes a file's capabilities away whenever it is written, so no
// written file keeps them: they are neither copied nor compared.
bool isKept(const QByteArray &name)
{
    return name != "security.capability";
}

// The names of the file's extended attributes; ok false when they cannot be
// listed (a file system without them has none).
QList<QByteArray> attributeNames(int fd, bool *ok)
{
    *ok = true;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            *ok = errno == ENOTSUP;
            return {};
        }
        QByteArray list(int(size), Qt::Uninitialized);
        const ssize_t got = size ? ::flistxattr(fd, list.data(), size_t(size)) : 0;
        if (got < 0 && errno == ERANGE)
            continue; // grew meanwhile
        if (got < 0) {
            *ok = false;
            return {};
        }
        list.truncate(int(got));
        QList<QByteArray> names;
        for (const QByteArray &name : list.split('\0')) {
            if (!name.isEmpty() && isKept(name))
                names.append(name);
        }
        return names;
    }
    *ok = false;
    return {};
}

// One attribute's value; ok false when it cannot be read.
QByteArray attributeValue(int fd, const QByteArray &name, bool *ok)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            break;
        QByteArray value(int(size), Qt::Uninitialized);
        const ssize_t got = size ? ::fgetxattr(fd, name.constData(), value.data(), size_t(size)) : 0;
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            break;
        value.truncate(int(got));
        *ok = true;
        return value;
    }
    *ok = false;
    return QByteArray();
}

} // namespace

QList<FileAttributes::Attribute> FileAttributes::attributesOf(int fd, bool *ok)
{
    QList<Attribute> attributes;
    for (const QByteArray &name : attributeNames(fd, ok)) {
        bool read = false;
        const QByteArray value = attributeValue(fd, name, &read);
        // One removed since it was listed is not there.
        if (!read && errno == ENODATA)
            continue;
        if (!read) {
            *ok = false;
            return {};
        }
        attributes.append({name, value});
    }
    std::sort(attributes.begin(), attributes.end());
    return attributes;
}

bool FileAttributes::read(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    m_owner = status.st_uid;
    m_group = status.st_gid;
    m_mode = status.st_mode & 07777;
    m_attributes = attributesOf(fd, &m_attributesKnown);
    return true;
}

bool FileAttributes::giveTo(int fd) const
{
    struct stat status {};
    if (!m_attributesKnown || ::fstat(fd, &status) != 0)
        return false;
    if ((status.st_uid != m_owner || status.st_gid != m_group)
        && ::fchown(fd, status.st_uid != m_owner ? m_owner : uid_t(-1),
                    status.st_gid != m_group ? m_group : gid_t(-1)) != 0)
        return false;

    // An ACL the new file took from its folder's default ACL goes when the
    // old file had none.
    bool ok = false;
    const QList<Attribute> present = attributesOf(fd, &ok);
    if (!ok)
        return false;
    for (const Attribute &attribute : present) {
        const auto same = [&](const Attribute &kept) { return kept.first == attribute.first; };
        if (std::none_of(m_attributes.cbegin(), m_attributes.cend(), same)
            && ::fremovexattr(fd, attribute.first.constData()) != 0)
            return false;
    }
    for (const Attribute &attribute : m_attributes) {
        if (!present.contains(attribute)
            && ::fsetxattr(fd, attribute.first.constData(), attribute.second.constData(),
                           size_t(attribute.second.size()), 0) != 0)
            return false;
    }
    // The mode last: a change of owner clears the set-user-ID and
    // set-group-ID bits, and an ACL's mask is the mode's group bits.
    return ::fchmod(fd, m_mode) == 0;
}

bool FileAttributes::heldBy(int fd) const
{
    struct stat status {};
    if (!m_attributesKnown || ::fstat(fd, &status) != 0)
        return false;
    if (status.st_uid != m_owner || status.st_gid != m_group || (status.st_mode & 07777) != m_mode)
        return false;
    bool ok = false;
    const QList<Attribute> attributes = attributesOf(fd, &ok);
    return ok && attributes == m_attributes;
}
