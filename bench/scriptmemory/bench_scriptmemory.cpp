// Measures the memory a -b batch run takes for a large script: the program
// runs as a child process on a tiny panel with a generated script of N MiB
// of lines that do little (SETTRIGGER, which the engine accepts and ignores,
// or the line --line gives; then EXIT(2)), and its peak resident memory
// (wait4's ru_maxrss, the kernel's high-water mark of the child) is printed
// beside the script's size. A run of a script of one line gives what the
// program takes without the script; the growth over it, divided by the size,
// is what each byte of script costs. Short lines (--line "" gives empty ones)
// show the cost of each line, long ones that of each byte.
//
//   bench_scriptmemory [--line TEXT] [MiB ...]      (default: 128 256)
//
// The child runs on the offscreen platform with its settings in a folder of
// the bench's own; the scripts are written into a temporary folder and
// removed after their run.

#include "childmeasure.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr qint64 mib = 1024 * 1024;

const char panelText[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <version label="V1.0.0"/>
    <verticalcontainer>
        <spinbox define="LEVEL" header="cfg.h" range="0;100" default="42"/>
    </verticalcontainer>
</zelmlcfg>
)";

struct Run {
    bool ran = false;
    int exitCode = -1;
    long peakKb = 0;
    double seconds = 0;
};

// A script of at most `bytes` bytes (and at least its last line): lines of
// `text`, then EXIT(2). False when it cannot be written whole.
bool writeScript(const QString &path, qint64 bytes, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = text + '\n';
    const QByteArray last("EXIT(2)\n");
    const QByteArray block = line.repeated(int(mib / line.size()));
    const qint64 room = bytes - last.size();
    qint64 written = 0;
    while (written + block.size() <= room) {
        if (file.write(block) != block.size())
            return false;
        written += block.size();
    }
    while (written + line.size() <= room) {
        if (file.write(line) != line.size())
            return false;
        written += line.size();
    }
    return file.write(last) == last.size();
}

// One -b run of the program on the panel: its exit code, wall time and peak
// resident memory. Its output goes to the log file.
Run runProgram(const QString &panel, const QString &script, const QString &workingDir, const QString &configDir,
               const QString &logFile)
{
    const QString program = QStringLiteral(QUILLMATE_PROGRAM);
    const ChildMeasure child = measureChild(
        program, {panel, QStringLiteral("-q"), QStringLiteral("-b") + script}, workingDir, logFile,
        {{"QT_QPA_PLATFORM", "offscreen"},
         {"XDG_CONFIG_HOME", QFile::encodeName(configDir)},
         {"QUILLMATE_APPDIR", QFile::encodeName(QFileInfo(program).absolutePath())},
         {"QUILLMATE_NONINTERACTIVE", QByteArray()}});
    Run run;
    run.ran = child.ran;
    run.exitCode = child.exitCode;
    run.peakKb = child.peakKb;
    run.seconds = child.wallMs / 1e3;
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    QByteArray lineText("SETTRIGGER");
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--line") && i + 1 < args.size()) {
            lineText = args.at(++i).toUtf8();
            continue;
        }
        bool ok = false;
        const qint64 n = args.at(i).toLongLong(&ok);
        if (!ok || n < 1) {
            std::fprintf(stderr, "usage: bench_scriptmemory [--line TEXT] [MiB ...]\n");
            return 2;
        }
        sizes << n;
    }
    if (sizes.isEmpty())
        sizes = {128, 256};

    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }
    const QDir rootDir(root.path());
    rootDir.mkpath(QStringLiteral("config"));
    const QString config = rootDir.filePath(QStringLiteral("config"));
    const QString panel = rootDir.filePath(QStringLiteral("panel.xml"));
    const QString script = rootDir.filePath(QStringLiteral("big.script"));
    const QString log = rootDir.filePath(QStringLiteral("runs.log"));
    {
        QFile file(panel);
        if (!file.open(QIODevice::WriteOnly) || file.write(panelText) != qint64(sizeof panelText - 1)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(panel));
            return 2;
        }
    }

    // The program without a script to speak of.
    writeScript(script, 0, lineText);
    const Run base = runProgram(panel, script, root.path(), config, log);
    if (!base.ran || base.exitCode != 0) {
        std::fprintf(stderr, "the run of a one-line script failed (exit %d); see the log:\n", base.exitCode);
        QFile runLog(log);
        if (runLog.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s\n", runLog.readAll().right(4000).constData());
        return 1;
    }
    std::printf("lines of \"%s\"\n", lineText.constData());
    std::printf("%-10s %12s %12s %10s %14s %9s\n", "script", "lines", "peak", "peak/size", "growth/size", "time");
    std::printf("%-10s %12d %8.0f MiB %10s %14s %7.1f s\n", "one line", 1, double(base.peakKb) / 1024.0, "-", "-",
                base.seconds);

    bool allRan = true;
    for (const qint64 size : qAsConst(sizes)) {
        const qint64 bytes = size * mib;
        if (!writeScript(script, bytes, lineText)) {
            std::fprintf(stderr, "cannot write a script of %lld MiB\n", static_cast<long long>(size));
            return 2;
        }
        const qint64 fileSize = QFileInfo(script).size();
        const Run run = runProgram(panel, script, root.path(), config, log);
        QFile::remove(script);
        const double peak = double(run.peakKb) * 1024.0;
        const double growth = double(run.peakKb - base.peakKb) * 1024.0;
        char name[32];
        std::snprintf(name, sizeof name, "%lld MiB", static_cast<long long>(size));
        std::printf("%-10s %12lld %8.0f MiB %10.2f %14.2f %7.1f s%s\n", name,
                    static_cast<long long>((fileSize - 8) / (lineText.size() + 1) + 1), peak / double(mib), peak / double(fileSize),
                    growth / double(fileSize), run.seconds,
                    run.ran && run.exitCode == 0 ? "" : qPrintable(QStringLiteral("  (exit %1)").arg(run.exitCode)));
        std::fflush(stdout);
        allRan = allRan && run.ran && run.exitCode == 0;
    }
    if (!allRan) {
        QFile runLog(log);
        if (runLog.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s\n", runLog.readAll().right(4000).constData());
        return 1;
    }
    return 0;
}
