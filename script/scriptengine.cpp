#include "scriptengine.h"

#include "consolelines.h"
#include "consolelinks.h"
#include "errorreporter.h"
#include "inputfile.h"
#include "prompt.h"
#include "scriptcommandfamilies.h"
#include "scripthost.h"
#include "valuesource.h"
#include "writeguard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <utility>

QString ScriptCall::parameter(int i) const
{
    // The i-th ","-section found by a scan: every line of a script asks for
    // its parameters, and a section of the text would split all of it each time.
    if (i < 0)
        return parameters.section(QLatin1Char(','), i, i);
    int from = 0;
    for (int skipped = 0; skipped < i; ++skipped) {
        from = parameters.indexOf(QLatin1Char(','), from);
        if (from < 0)
            return QString();
        ++from;
    }
    const int to = parameters.indexOf(QLatin1Char(','), from);
    return parameters.mid(from, to < 0 ? -1 : to - from);
}

ScriptEngine::ScriptEngine()
{
    addCommands(coreCommandFamilies());
}

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::setEcho(std::function<void(const QString &)> echo)
{
    m_echo = echo;
    m_recorder.setEcho(std::move(echo));
}

void ScriptEngine::setPythonRunner(std::function<bool(const QString &, QString *)> runner)
{
    m_python = std::move(runner);
}

void ScriptEngine::addCommands(const QVector<ScriptCommand> &commands)
{
    for (const ScriptCommand &command : commands) {
        const QString key = command.keyword.toUpper();
        const auto known = m_commandIndex.constFind(key);
        if (known != m_commandIndex.constEnd()) {
            m_commands[known.value()] = command;
        } else {
            m_commandIndex.insert(key, m_commands.size());
            m_commands.append(command);
        }
    }
}

const ScriptCommand *ScriptEngine::findCommand(const QString &keyword) const
{
    const auto found = m_commandIndex.constFind(keyword.toUpper());
    return found == m_commandIndex.constEnd() ? nullptr : &m_commands.at(found.value());
}

void ScriptEngine::consolePrint(const QString &html)
{
    if (m_echo)
        m_echo(html);
    else if (m_host)
        m_host->printOnConsole(html);
}

QString ScriptEngine::scriptLink(qint16 lineNumber) const
{
    return filePositionLink(current().file, QString::number(lineNumber), QStringLiteral("1"));
}

void ScriptEngine::logScriptError(const QString &html)
{
    ++m_scriptErrors;
    logMessage(html);
}

QString ScriptEngine::quoted(const QString &text)
{
    return consoleHtml(text, maxQuotedLineLength);
}

void ScriptEngine::reportScriptError(const QString &message, const ScriptCall &call)
{
    logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>%1 in "
                                  "<a href=\"%2\">file</a> line %3</b><br>")
                       .arg(message.toHtmlEscaped(), scriptLink(call.lineNumber), QString::number(call.lineNumber)));
}

void ScriptEngine::reportMissingParameter(const ScriptCall &call)
{
    logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Missing parameter: %1 in "
                              "<b><a href=\"%2\">file</a> line %3</b><b><br>")
                   .arg(quoted(call.line), scriptLink(call.lineNumber),
                        QString::number(call.lineNumber)));
}

void ScriptEngine::reportUnknownDefine(const QString &name, const ScriptCall &call)
{
    logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Unknown define: %1 in line %2 "
                              "<b><a href=\"%3\">file</a> line %4</b><b><br>")
                   .arg(quoted(name), quoted(call.line), scriptLink(call.lineNumber),
                        QString::number(call.lineNumber)));
}

void ScriptEngine::reportUnknownElement(const QString &name, const ScriptCall &call)
{
    logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Unknown element: %1 in line %2 "
                                  "<b><a href=\"%3\">file</a> line %4</b><b><br>")
                       .arg(quoted(name), quoted(call.line), scriptLink(call.lineNumber),
                            QString::number(call.lineNumber)));
}

void ScriptEngine::reportTooManyParameters(const ScriptCall &call, const QString &keyword, int most)
{
    logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Too many parameters: %1 "
                                  "(%2 takes at most %3; a value cannot hold a comma) in "
                                  "<b><a href=\"%4\">file</a> line %5</b><b><br>")
                       .arg(quoted(call.line), keyword, QString::number(most), scriptLink(call.lineNumber),
                            QString::number(call.lineNumber)));
}

bool ScriptEngine::parameterCheck(const ScriptCall &call, int count)
{
    for (int i = 0; i < count; ++i) {
        if (call.parameter(i).isEmpty()) {
            reportMissingParameter(call);
            return false;
        }
    }
    return true;
}

void ScriptEngine::wait(int ms)
{
    if (ms <= 0)
        return;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        const int slice = int(qBound<qint64>(1, deadline.remainingTime(), 100));
        if (!QCoreApplication::instance()) {
            QThread::msleep(ulong(slice));
            continue;
        }
        // The loop sleeps until an event or the slice's end: the window stays
        // responsive and the processor idle.
        QEventLoop loop;
        QTimer::singleShot(slice, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void ScriptEngine::writeOutputLog(const QString &text)
{
    if (!m_outputLog.isOpen())
        return;
    QTextStream out(&m_outputLog);
    out << WriteGuard::logText(text);
    out.flush();
    if (out.status() == QTextStream::Ok && m_outputLog.flush())
        return;
    const QString reason = m_outputLog.errorString();
    closeOutputLog();
    ++m_scriptErrors;
    reportLogLost(m_outputLogName, reason);
}

void ScriptEngine::closeOutputLog()
{
    if (m_outputLog.isOpen())
        m_outputLog.close();
}

QStringList ScriptEngine::runningScripts() const
{
    QStringList files;
    for (const ScriptRun *run : m_runs) {
        if (run->fromFile && !run->file.isEmpty())
            files.append(run->file);
    }
    return files;
}

bool ScriptEngine::runFile(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (m_runs.size() >= maxRunDepth) {
        logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Scripts nested deeper than %1 "
                                      "levels, not run: %2</b><br>")
                           .arg(QString::number(maxRunDepth), path.toHtmlEscaped()));
        return false;
    }
    const bool outermost = m_runs.isEmpty();
    // Only the outermost batch starts a new count: a script run from a script
    // must not lose the failures found before it.
    if (outermost) {
        m_failedAsserts = 0;
        m_scriptErrors = std::exchange(m_errorsBeforeRun, 0);
        m_stoppedEarly = false;
    }
    if (m_host)
        m_host->setScriptWorkingDir(QFileInfo(path).absolutePath());

    // The lines are read as they run: a large script takes no more memory
    // than a small one.
    ScriptLineReader lines;
    QString openError;
    if (!lines.open(path, &openError)) {
        ++m_scriptErrors;
        reportCannotOpenFile(path, openError);
        return false;
    }
    if (outermost && !m_outputLogName.isEmpty()) {
        closeOutputLog();
        // The output log never replaces the script about to be read, nor
        // anything else the program reads; it is written only, never read.
        WriteTarget target;
        target.fileName = m_outputLogName;
        target.kind = WrittenKind::OutputLog;
        target.inputs = QStringList{path};
        QString logError;
        bool refused = false;
        m_outputLog.setFileName(m_outputLogName);
        if (!WriteGuard::openStreamFile(m_outputLog, target, WriteGuard::StreamStart::Empty,
                                        QIODevice::WriteOnly | QIODevice::Text, &logError, &refused)) {
            ++m_scriptErrors;
            if (refused)
                reportError(WriteGuard::refusalMessage(target, logError));
            else
                reportCannotOpenFile(QFileInfo(m_outputLogName).absoluteFilePath(), logError);
            return false;
        }
    }

    ScriptRun run;
    run.file = path;
    run.fromFile = true;
    run.lines = &lines;

    m_runs.append(&run);
    m_endRequested = false;
    const bool ok = runLines(run);
    // END ends its own file as its last line would; any other stop leaves
    // lines unrun, and the run cannot pass then.
    if (!ok && !std::exchange(m_endRequested, false))
        m_stoppedEarly = true;
    m_runs.removeOne(&run);
    if (outermost)
        closeOutputLog();
    return ok;
}

bool ScriptEngine::runLines(ScriptRun &run)
{
    QString line;
    while (run.lines && run.lines->readLine(&line)) {
        if (run.lines->lineTooLong()) {
            // Not read, not run: an error of its line, and the run goes on.
            const qint16 lineNumber = static_cast<qint16>(run.lineNumber);
            logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Line too long, not run: "
                                          "%1 bytes, more than the %2 bytes (%3 MiB) a script line may have, in "
                                          "<b><a href=\"%4\">file</a> line %5</b><b><br>")
                               .arg(QString::number(run.lines->lineBytes()),
                                    QString::number(ScriptLineReader::maxLineBytes),
                                    QString::number(ScriptLineReader::maxLineBytes / (1024 * 1024)),
                                    scriptLink(lineNumber), QString::number(lineNumber)));
        } else if (!executeLine(line, run.lineNumber)) {
            return false;
        }
        ++run.lineNumber;
        if (run.singleStep && !(m_host && m_host->quietMode())) {
            PromptMessage question;
            question.parent = m_host ? m_host->scriptDialogParent() : nullptr;
            question.icon = QMessageBox::Question;
            question.title = QStringLiteral("SingleStep");
            question.text = QStringLiteral("Continue with next command ?");
            question.buttons = QMessageBox::Yes | QMessageBox::No;
            question.defaultButton = QMessageBox::NoButton;
            if (Prompt::ask(question).button != QMessageBox::Yes)
                return false;
        }
        if (run.waitTime != 0)
            wait(run.waitTime);
    }
    return true;
}

bool ScriptEngine::executeLine(const QString &line, int lineNumber)
{
    ScriptCall call;
    call.line = line;
    // Lines are counted in 16 bits and shown signed.
    call.lineNumber = static_cast<qint16>(static_cast<quint16>(lineNumber));

    QString text = line.trimmed();
    if (!text.startsWith(QLatin1String("MessageBox"), Qt::CaseInsensitive)) {
        const int comment = text.indexOf(QLatin1String("//"));
        if (comment >= 0) {
            const QString note = text.mid(comment);
            consolePrint(consoleHtml(note) + QStringLiteral("<br>"));
            writeOutputLog(note + QLatin1Char('\n'));
            text = text.left(comment).trimmed();
        }
    }
    if (text.size() < 2)
        return true;
    call.text = text;

    const int open = text.indexOf(QLatin1Char('('));
    const QString keyword = open < 0 ? text : text.left(open);
    const ScriptCommand *command = findCommand(keyword);
    if (!command) {
        logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Unknown command: %1 in line %2 "
                                  "<b><a href=\"%3\">file</a> line %4</b><b><br>")
                       .arg(quoted(text), quoted(line), scriptLink(call.lineNumber),
                            QString::number(call.lineNumber)));
        return true;
    }

    QString parameters = open < 0 ? text : text.mid(open + 1);
    const int close = parameters.lastIndexOf(QLatin1Char(')'));
    if (close >= 0)
        parameters.remove(close, 1);
    else
        parameters.chop(1);
    call.parameters = parameters;

    if (command->parameterCount > 0 && !parameterCheck(call, command->parameterCount))
        return false;
    // A command that sets or checks a value would take only the part of it
    // before a comma: the whole line is refused instead, and the run goes on.
    if (command->maxParameters >= 0 && parameters.count(QLatin1Char(',')) >= command->maxParameters) {
        reportTooManyParameters(call, command->keyword, command->maxParameters);
        return true;
    }
    // The handler may replace the command table (a family added by a
    // command); it runs on a copy. Every value the line offers an element,
    // and every value its actions pass on, that is refused counts as a
    // script error of the line.
    const auto handler = command->run;
    if (!handler)
        return true;
    const ValueSourceScope source({text, current().file, call.lineNumber});
    const int errorsBefore = m_scriptErrors;
    const int writesFailedBefore = failedWriteCount();
    const bool goOn = handler(*this, call);
    m_scriptErrors += source.refusals();
    // A write that was refused or failed is an error of the line, unless the
    // line counted its failure itself.
    if (m_scriptErrors == errorsBefore)
        m_scriptErrors += failedWriteCount() - writesFailedBefore;
    return goOn;
}

void ScriptEngine::runText(const QString &text)
{
    if (text.startsWith(QLatin1String("python:"), Qt::CaseInsensitive)) {
        // Without a runner Python was not started for the panel: nothing happens.
        if (!m_python)
            return;
        QString code = text.mid(7);
        if (code.trimmed().endsWith(QLatin1String(".py"), Qt::CaseInsensitive)) {
            const QString path = QDir::fromNativeSeparators(code.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
            QFile file(path);
            QString openError;
            if (!openInputFile(file, QIODevice::ReadOnly | QIODevice::Text, &openError)) {
                reportCannotOpenFile(QFileInfo(path).absoluteFilePath(), openError);
                return;
            }
            code = QString::fromUtf8(file.readAll());
        }
        QString error;
        if (!m_python(code, &error) && !error.isEmpty()) {
            logMessage(QStringLiteral("<font color=\"red\"> <b>Python Error: </b></font>%1<br>")
                           .arg(error.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
        }
        return;
    }
    if (m_runs.size() >= maxRunDepth) {
        logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Scripts nested deeper than %1 "
                                  "levels, not run: %2</b><br>")
                       .arg(QString::number(maxRunDepth), text.toHtmlEscaped()));
        return;
    }
    // An action text has a state of its own; its messages name the file
    // whose run triggered it.
    ScriptRun run;
    run.file = current().file;
    m_runs.append(&run);
    const QStringList parts = text.split(QLatin1Char(';'));
    for (int i = 0; i < parts.size(); ++i)
        executeLine(parts.at(i), i);
    m_runs.removeOne(&run);
}
