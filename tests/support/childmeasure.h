#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <vector>

// One run of a program as a child process, for the benchmarks: its exit code,
// wall and processor time and peak resident memory (from wait4).
struct ChildMeasure
{
    bool ran = false;
    int exitCode = -1;
    double wallMs = -1;
    double cpuMs = -1;
    long peakKb = 0;
};

inline double monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A run that takes longer than this is ended (SIGALRM): a program that
// hangs fails its measurement instead of holding the benchmark for ever.
inline constexpr unsigned childTimeLimitSeconds = 1800;

// Runs the program with the arguments in the working folder, its output
// appended to the log file. Each environment entry is set, or unset where
// its value is null.
inline ChildMeasure measureChild(const QString &program, const QStringList &arguments, const QString &workingDir,
                                 const QString &logFile,
                                 const QList<QPair<QByteArray, QByteArray>> &environment)
{
    ChildMeasure measure;
    std::vector<QByteArray> args;
    args.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        args.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(workingDir);
    const QByteArray log = QFile::encodeName(logFile);

    const double start = monotonicMs();
    const pid_t pid = fork();
    if (pid < 0)
        return measure;
    if (pid == 0) {
        for (const auto &variable : environment) {
            if (variable.second.isNull())
                unsetenv(variable.first.constData());
            else
                setenv(variable.first.constData(), variable.second.constData(), 1);
        }
        const int fd = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        if (chdir(dir.constData()) != 0)
            _exit(126);
        // The alarm stays set across the exec.
        alarm(childTimeLimitSeconds);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return measure;
    measure.wallMs = monotonicMs() - start;
    measure.ran = true;
    measure.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    measure.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                    + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    measure.peakKb = usage.ru_maxrss;
    return measure;
}
