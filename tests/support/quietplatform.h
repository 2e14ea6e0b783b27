#pragma once

#include <QString>
#include <QtGlobal>

// Keeps the offscreen platform's notes (one for every shown top-level
// window, one on a missing runtime folder) out of a benchmark's output.
namespace QuietPlatform {

inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void dropPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    if (previousHandler())
        previousHandler()(type, context, message);
}

inline void install()
{
    previousHandler() = qInstallMessageHandler(dropPlatformNotes);
}

} // namespace QuietPlatform
