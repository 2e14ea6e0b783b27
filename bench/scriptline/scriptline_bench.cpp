// What a script line that sets an element costs beside one that only reads
// it: K SETVALUE lines against K ASSERT lines on the generated panel of 500
// elements, each script a batch run of the program (-q -b<script> panel) in
// a process of its own, with the offscreen platform. A third run of the same
// panel with a script of no lines (only its EXIT(2), which closes without
// saving) nets out the process start and the open: per line = (run - run
// without lines) / K. Every script ends with the same EXIT(2).
//
// The SETVALUE lines set the spin boxes that carry no register bits, each
// line on another tab page than the one before, each visit the other value
// of the range 0..1 (as userspeed_bench's lines); the ASSERT lines visit the
// same spin boxes in the same order and assert the value they hold (1, the
// default). Every run must end with exit code 0 (the SETVALUE script ends
// with one ASSERT that its last line took).
//
// The three runs take turns within a round, in another order each round.
// Printed per round: the three times, the net time per line of both scripts
// and their ratio SETVALUE/ASSERT; then the minimum and median of the ratios,
// the number of rounds and the machine load (/proc/loadavg) at the start and
// the end. Bound: the median ratio at most 1.5; exits 4 when it is missed.
//
//   scriptline_bench [--lines K] [--rounds R] [--program PATH]
//                    (default: 4000 lines, 9 rounds, the program built beside)
//
// BENCH_CPU=1 times with the processor time of each run (user + system)
// instead of the wall clock.
#include "benchpanels.h"
#include "childmeasure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int panelElements = 500;
constexpr double ratioBound = 1.5;

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray("unknown");
}

// The tab page of element i of the generated panel.
int pageOf(int element)
{
    return element / (BenchPanels::elementsPerGrid * BenchPanels::gridsPerTab);
}

// The visits of the K lines: indexes of the spin boxes without register
// bits (elements 1, 7, 13, ...: odd, a plain define, and i % 3 == 1, a spin
// box), with a stride that puts each line on another tab page than the one
// before.
std::vector<int> visitedElements(int lines)
{
    std::vector<int> spins;
    for (int i = 1; i < panelElements; i += 6)
        spins.push_back(i);
    const int count = int(spins.size());
    int stride = 37;
    const auto crossesPages = [&](int s) {
        for (int k = 1; k <= count; ++k) {
            if (pageOf(spins[size_t((qint64(k) * s) % count)]) == pageOf(spins[size_t((qint64(k - 1) * s) % count)]))
                return false;
        }
        return std::gcd(s, count) == 1;
    };
    while (!crossesPages(stride) && stride < count * 4)
        ++stride;
    std::vector<int> visits;
    for (int k = 0; k < lines; ++k)
        visits.push_back(spins[size_t((qint64(k) * stride) % count)]);
    return visits;
}

QByteArray setValueScript(const std::vector<int> &visits, int spinCount)
{
    QByteArray script;
    QTextStream out(&script);
    for (size_t k = 0; k < visits.size(); ++k) {
        const int visit = int(k) / spinCount;
        out << "SETVALUE(PLAIN_" << visits[k] << ", " << (visit % 2 == 0 ? 0 : 1) << ")\n";
    }
    // The last line took: else the run fails.
    if (!visits.empty())
        out << "ASSERT(PLAIN_" << visits.back() << ",value," << ((int(visits.size()) - 1) / spinCount % 2 == 0 ? 0 : 1)
            << ")\n";
    out << "EXIT(2)\n";
    out.flush();
    return script;
}

QByteArray assertScript(const std::vector<int> &visits)
{
    QByteArray script;
    QTextStream out(&script);
    for (int element : visits)
        out << "ASSERT(PLAIN_" << element << ",value,1)\n";
    out << "EXIT(2)\n";
    out.flush();
    return script;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int lines = 4000;
    int rounds = 9;
    QString program = QStringLiteral(QUILLMATE_PROGRAM);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--lines") && i + 1 < args.size())
            lines = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--program") && i + 1 < args.size())
            program = QFileInfo(args.at(++i)).absoluteFilePath();
    }
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "no program at %s\n", qPrintable(program));
        return 2;
    }

    // The panel and the scripts in a folder of their own; settings go into a
    // folder of the bench's own, the program's folder serves every run.
    QTemporaryDir root;
    const QDir dir(root.path());
    dir.mkpath(QStringLiteral("config"));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString panel = dir.filePath(QStringLiteral("bench500.xml"));
    const std::vector<int> visits = visitedElements(lines);
    const int spinCount = (panelElements + 4) / 6;
    const QString scripts[3] = {dir.filePath(QStringLiteral("nolines.script")),
                                dir.filePath(QStringLiteral("setvalue.script")),
                                dir.filePath(QStringLiteral("assert.script"))};
    if (!writeFile(panel, BenchPanels::generate(panelElements).panel.toUtf8())
        || !writeFile(dir.filePath(QStringLiteral("disclaimer.txt")), "/* bench */\n")
        || !writeFile(scripts[0], "EXIT(2)\n") || !writeFile(scripts[1], setValueScript(visits, spinCount))
        || !writeFile(scripts[2], assertScript(visits))) {
        std::fprintf(stderr, "cannot write the panel and scripts in %s\n", qPrintable(root.path()));
        return 2;
    }

    const QList<QPair<QByteArray, QByteArray>> environment{
        {"QT_QPA_PLATFORM", "offscreen"},
        {"XDG_CONFIG_HOME", config.toUtf8()},
        {"QUILLMATE_APPDIR", QFile::encodeName(QFileInfo(QStringLiteral(QUILLMATE_PROGRAM)).absolutePath())}};
    const QString log = dir.filePath(QStringLiteral("run.log"));
    const bool cpu = qEnvironmentVariableIsSet("BENCH_CPU");

    const QByteArray loadBefore = loadAverage();
    std::printf("program: %s\npanel: %d elements; %d lines per script; %s; no-lines run nets out the start\n",
                qPrintable(program), panelElements, lines, cpu ? "processor time" : "wall clock");
    std::printf("%5s %10s %10s %10s %12s %12s %8s\n", "round", "none ms", "SET ms", "ASSERT ms", "SET us/line",
                "ASSERT us/l", "ratio");
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        double ms[3] = {0, 0, 0};
        for (int turn = 0; turn < 3; ++turn) {
            // Each round starts with another of the three.
            const int which = (turn + r) % 3;
            QFile::remove(log);
            const ChildMeasure run = measureChild(
                program, {QStringLiteral("-q"), QStringLiteral("-b") + scripts[which], panel}, root.path(), log,
                environment);
            if (!run.ran || run.exitCode != 0) {
                std::fprintf(stderr, "the run of %s ended with exit code %d\n", qPrintable(scripts[which]),
                             run.exitCode);
                QFile runLog(log);
                if (runLog.open(QIODevice::ReadOnly))
                    std::fprintf(stderr, "%s\n", runLog.readAll().right(3000).constData());
                return 3;
            }
            ms[which] = cpu ? run.cpuMs : run.wallMs;
        }
        const double setPerLine = (ms[1] - ms[0]) * 1000.0 / lines;
        const double assertPerLine = (ms[2] - ms[0]) * 1000.0 / lines;
        const double ratio = assertPerLine > 0 ? setPerLine / assertPerLine : 0;
        ratios.push_back(ratio);
        std::printf("%5d %10.1f %10.1f %10.1f %12.2f %12.2f %8.2f\n", r + 1, ms[0], ms[1], ms[2], setPerLine,
                    assertPerLine, ratio);
        std::fflush(stdout);
    }
    QFile::remove(log);
    const double minRatio = *std::min_element(ratios.begin(), ratios.end());
    const double medianRatio = median(ratios);
    const bool holds = medianRatio <= ratioBound;
    std::printf("ratio SETVALUE/ASSERT per line: min %.2f, median %.2f over %d rounds\n", minRatio, medianRatio,
                rounds);
    std::printf("load: %s at the start, %s at the end\n", loadBefore.constData(), loadAverage().constData());
    std::printf("bound: median ratio <= %.1f: %s\n", ratioBound, holds ? "holds" : "MISSED");
    return holds ? 0 : 4;
}
