#pragma once

// The folders the script command tests run in: "scripts" with a writable copy
// of the demo panel, "work" and "empty".
#include <QDir>
#include <QFile>
#include <QString>

// Makes the folders below root and copies the demo panel (from examples)
// into scripts; the copy's path, or empty when it could not be made.
inline QString makeDemoFolders(const QString &root, const QString &examples)
{
    QDir dir(root);
    for (const char *name : {"scripts", "work", "empty"})
        dir.mkpath(QString::fromLatin1(name));
    const QString demo = dir.filePath(QStringLiteral("scripts/demo.xml"));
    QFile::remove(demo);
    if (!QFile::copy(examples + QStringLiteral("/demo.xml"), demo))
        return QString();
    QFile::setPermissions(demo, QFile::ReadOwner | QFile::WriteOwner);
    return demo;
}
