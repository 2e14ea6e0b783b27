/*
 * Records the user's changes as script lines into a QTextStream, which can point at the recording
 * file or at a string; either target counts as recording. record and insertLine write one line,
 * flush it, and send an HTML-escaped copy to the echo callback. startFile first ends any earlier
 * file recording, opens the new file through the write guard and writes the header. stopFile
 * writes the commented trailer and closes the file.
 */
#include "macrorecorder.h"

#include "writeguard.h"

bool MacroRecorder::isRecording() const
{
    // stop() clears both targets, so this is false again after any stop.
    return m_stream.device() || m_stream.string();
}

void MacroRecorder::record(const QString &line, const QString &consoleLine)
{
    if (!isRecording())
        return;
    // An empty comment adds nothing; with comment "x" the file line becomes "SET(a, 1)//x" and the
    // echo gets the same suffix.
    const QString comment = m_comment.isEmpty() ? QString() : QStringLiteral("//") + m_comment;
    m_stream << line << comment << '\n';
    // The flush after each line puts every recorded line on the device at once, not only when the
    // stream is dropped.
    m_stream.flush();
    if (m_echo)
        m_echo((consoleLine + comment).toHtmlEscaped() + QStringLiteral("<br>"));
}

void MacroRecorder::insertLine(const QString &line)
{
    if (!isRecording())
        return;
    m_stream << line << '\n';
    m_stream.flush();
    if (m_echo)
        m_echo(line.toHtmlEscaped() + QStringLiteral("<br>"));
}

void MacroRecorder::stop()
{
    m_stream.setString(nullptr);
    m_stream.setDevice(nullptr);
}

bool MacroRecorder::startFile(const QString &fileName, const QString &panelFile, QString *errorText, bool *refused)
{
    // Any earlier file recording gets its trailer and is closed before the file name changes.
    stopFile();
    m_file.setFileName(fileName);
    // A macro is a script: it never replaces the panel, a running script or
    // a file of another kind.
    WriteTarget target;
    target.fileName = fileName;
    target.kind = WrittenKind::Macro;
    QString error;
    bool guardRefused = false;
    if (!WriteGuard::openStreamFile(m_file, target, WriteGuard::StreamStart::Empty,
                                    QIODevice::WriteOnly | QIODevice::Text, &error, &guardRefused)) {
        if (errorText)
            *errorText = guardRefused ? WriteGuard::refusalMessage(target, error) : error;
        if (refused)
            *refused = guardRefused;
        return false;
    }
    // A string target is dropped so that only the file receives the lines.
    m_stream.setString(nullptr);
    m_stream.setDevice(&m_file);
    m_stream << "//Macro recorded with XML " << panelFile << '\n';
    m_stream << "SetWaitTime(10)\n";
    m_stream.flush();
    return true;
}

void MacroRecorder::stopFile()
{
    // The trailer is written only while the stream still writes to this file. A file left open
    // after a plain stop() is closed without it.
    if (m_stream.device() == &m_file) {
        m_stream << "//Exit(2)\n";
        m_stream.flush();
        stop();
    }
    if (m_file.isOpen())
        m_file.close();
}
