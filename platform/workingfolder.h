#pragma once

#include <QString>

// The process's working folder, against which relative names are taken.
namespace WorkingFolder {

// Why the working folder cannot be used ("The working folder no longer
// exists" when it was removed); empty when it can. known, when given, is its
// path as the caller knows it (the shell's PWD) and is named in the reason.
QString problem(const QString &known = QString());

// The working folder's path: as the system names it, or, when it cannot be
// named any more (removed), the path it had; empty when neither is known.
QString knownPath();

// The system's text for why the working folder cannot be named or used;
// empty when it can.
QString errorText();

} // namespace WorkingFolder
