#pragma once

#include "prompt.h"

#include <QFile>
#include <QSettings>
#include <QString>

#include <memory>

// Settings, the program folder and the prompts of a benchmark program: all
// under dir (with a disclaimer for the headers it exports), and nothing that
// waits for an answer. False when the disclaimer cannot be written.
inline bool isolateProgram(const QString &dir)
{
    qputenv("QUILLMATE_APPDIR", dir.toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir + QStringLiteral("/config"));
    Prompt::install(std::make_unique<NonInteractivePrompt>(QStringList()));
    QFile disclaimer(dir + QStringLiteral("/disclaimer.txt"));
    return disclaimer.open(QIODevice::WriteOnly) && disclaimer.write("Generated for the benchmark.\n") >= 0;
}
