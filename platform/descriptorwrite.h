#pragma once

#include <QByteArray>

// Writes all of bytes to the open file descriptor: at its position, or from
// offset on (offset >= 0) without moving it. A short write goes on where it
// stopped, an interrupted one is tried again. False with errno set when it
// cannot (ENOSPC where nothing more would go).
bool writeAllTo(int fd, const QByteArray &bytes, qint64 offset = -1);
