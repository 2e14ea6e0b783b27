// What one script line costs, command by command, as the program runs a
// script: its look applied, its window shown, the panel open in it, the
// console showing the lines it prints. Each single-element command runs K
// lines (default 4000) on the generated panels of 500 and 32,000 elements
// (bench_panelopen's, with four pages of combo boxes, radio groups, edits
// and toggle buttons after them for SETITEM, SETRBITEM, SETTEXT and
// CLICKED):
//
//   SET, SETVALUE, SETTEXT, SETITEM, SETRBITEM, CLICKED, DUMP, ASSERT,
//   ASSERTLOCK, ASSERTENABLED and SETDEF of one item.
//
// Each line visits another element than the one before, on another tab page
// (the stride crosses pages); the setters give each visit the other value.
//
// A round runs the program twice, once on each panel (in turns, each first
// every other round), each run a process of its own: this program started
// again with --child, which starts as the program starts (the look, the
// window shown and painted, the panel opened in it) and runs the scripts one
// after the other as the script runner runs them (in another order each
// round), the console cleared before each. A script's time is its run and
// what it left for the event loop (the marks, the console's paint); per
// line = that time / K. Printed per round: each command's time per line at
// 500 and at 32,000 and their ratio.
//
// Bounds, each checked on the median of its per-round ratios:
//   - an ASSERT line at most 1.5 times a SETVALUE line, at 500 elements;
//   - every command's line at 32,000 elements at most 1.3 times the same
//     line at 500.
// Each bound is printed with its per-round ratios, their minimum and
// median, the rounds and the machine load (/proc/loadavg) at the start and
// the end.
//
//   scriptline_bench [--check] [--lines K] [--rounds R]   (default: 4000 lines, 9 rounds)
//
// --check exits with 4 when a bound is missed. The child runs on the
// offscreen platform unless BENCH_DISPLAY=1 keeps the environment's (for
// example under xvfb-run). BENCH_CPU=1 times with the main thread's
// processor time instead of the wall clock; BENCH_KEEP=1 keeps the folder
// of the panels, the scripts and the child's standard error (said at the
// start). The run is a quiet one (-q):
// each console line goes to standard error too, into a file of the bench.
#include "benchpanels.h"
#include "benchtimer.h"
#include "commandline.h"
#include "eventloop.h"
#include "heaptuning.h"
#include "isolatedprogram.h"
#include "mainwindow.h"
#include "programlook.h"
#include "programversion.h"
#include "quietplatform.h"
#include "resources.h"
#include "scriptengine.h"
#include "windowscripts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <set>
#include <vector>

namespace {

constexpr int smallPanel = 500;
constexpr int largePanel = 32000;
constexpr double assertBound = 1.5;
constexpr double sizeBound = 1.3;

// The pages after the generated ones, each with this many combo boxes,
// radio groups, edits and toggle buttons.
constexpr int extraPages = 4;
constexpr int extraPerPage = 10;

// The commands, in the order they are printed.
const char *const commands[] = {"SET",  "SETVALUE", "SETTEXT",    "SETITEM",       "SETRBITEM", "CLICKED",
                                "DUMP", "ASSERT",   "ASSERTLOCK", "ASSERTENABLED", "SETDEF"};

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The generated panel of n elements with the extra pages after its own.
QString benchPanel(int n)
{
    QString panel = BenchPanels::generate(n).panel;
    QString extra;
    QTextStream out(&extra);
    for (int page = 0; page < extraPages; ++page) {
        out << "<verticalcontainer label=\"Extra " << page << "\">\n<header file=\"extra.h\"><gridcontainer columns=\"4\">\n";
        for (int j = 0; j < extraPerPage; ++j) {
            out << "<combo define=\"COMBO_" << page << '_' << j << "\" default=\"0\">"
                << "<item label=\"First\" value=\"0\"/><item label=\"Second\" value=\"1\"/></combo>\n"
                << "<radio define=\"RADIO_" << page << '_' << j << "\" default=\"0\">"
                << "<radiobutton label=\"One\" value=\"0\"/><radiobutton label=\"Two\" value=\"1\"/></radio>\n"
                << "<edit define=\"EDIT_" << page << '_' << j << "\" default=\"text\"/>\n"
                << "<togglebutton define=\"TOGGLE_" << page << '_' << j << "\" label=\"Toggle\"/>\n";
        }
        out << "</gridcontainer></header>\n</verticalcontainer>\n";
    }
    out.flush();
    panel.replace(QStringLiteral("</tabcontainer>"), extra + QStringLiteral("</tabcontainer>"));
    insertChecksum(panel);
    return panel;
}

// The tab page of element i of the generated panel.
int pageOf(int element)
{
    return element / (BenchPanels::elementsPerGrid * BenchPanels::gridsPerTab);
}

// K visits of the elements, with a stride that puts each on another page
// than the one before (by page).
std::vector<int> visitsOf(const std::vector<int> &elements, int lines, const std::function<int(int)> &page)
{
    const int count = int(elements.size());
    const auto crossesPages = [&](int s) {
        if (std::gcd(s, count) != 1)
            return false;
        for (int k = 1; k <= count; ++k) {
            if (page(elements[size_t((qint64(k) * s) % count)]) == page(elements[size_t((qint64(k - 1) * s) % count)]))
                return false;
        }
        return true;
    };
    int stride = count > 37 ? 37 : 1;
    while (!crossesPages(stride) && stride < count * 4)
        ++stride;
    std::vector<int> visits;
    for (int k = 0; k < lines; ++k)
        visits.push_back(elements[size_t((qint64(k) * stride) % count)]);
    return visits;
}

// The generated elements i < n with i % 6 == rest: odd rests are plain
// defines (PLAIN_i); rest 1 a spin box, 5 a hex spin box.
std::vector<int> plainElements(int n, int rest)
{
    std::vector<int> elements;
    for (int i = rest; i < n; i += 6)
        elements.push_back(i);
    return elements;
}

struct Scripts {
    QMap<QString, QByteArray> lines;   // by command
    QMap<QString, QByteArray> restore; // by command: run after it, not timed
};

// The scripts of every command on the panel of n elements, K lines each.
Scripts scriptsFor(int n, int lines)
{
    Scripts scripts;
    const auto line = [](QTextStream &out, const char *command, const QString &name, const QString &rest) {
        out << command << '(' << name << rest << ")\n";
    };
    const auto build = [&](const char *command, const std::vector<int> &visits, const std::function<QString(int)> &name,
                           const std::function<QString(int, int)> &rest) {
        QByteArray script;
        QTextStream out(&script);
        const int distinct = int(std::set<int>(visits.begin(), visits.end()).size());
        for (size_t k = 0; k < visits.size(); ++k)
            line(out, command, name(visits[k]), rest(visits[k], int(k) / distinct));
        out.flush();
        scripts.lines.insert(QLatin1String(command), script);
    };
    const auto plain = [](int i) { return QStringLiteral("PLAIN_%1").arg(i); };
    const auto other = [](int, int visit) { return QStringLiteral(", %1").arg(visit % 2 == 0 ? 0 : 1); };

    const std::vector<int> spins = visitsOf(plainElements(n, 1), lines, pageOf);
    const std::vector<int> hexSpins = visitsOf(plainElements(n, 5), lines, pageOf);
    build("SET", hexSpins, plain, [](int, int visit) { return QStringLiteral(", %1").arg(visit % 2 == 0 ? 1 : 0); });
    build("SETVALUE", spins, plain, other);
    build("DUMP", spins, plain, [](int, int) { return QStringLiteral(", 0"); });
    build("ASSERT", spins, plain, [](int, int) { return QStringLiteral(",value,1"); });
    build("ASSERTLOCK", spins, plain, [](int, int) { return QStringLiteral(", 0"); });
    build("ASSERTENABLED", spins, plain, [](int, int) { return QStringLiteral(", 1"); });
    {
        QByteArray script;
        QTextStream out(&script);
        const int distinct = int(plainElements(n, 5).size());
        for (int k = 0; k < lines; ++k)
            out << "SETDEF(PLAIN_" << hexSpins[size_t(k)] << '=' << (k / distinct % 2 == 0 ? 1 : 0) << ")\n";
        out.flush();
        scripts.lines.insert(QStringLiteral("SETDEF"), script);
    }

    // The extra elements: page p, element j, as p * extraPerPage + j.
    std::vector<int> extras(extraPages * extraPerPage);
    std::iota(extras.begin(), extras.end(), 0);
    const std::vector<int> extraVisits = visitsOf(extras, lines, [](int e) { return e / extraPerPage; });
    const auto extraName = [](const char *kind) {
        return [kind](int e) { return QStringLiteral("%1_%2_%3").arg(QLatin1String(kind)).arg(e / extraPerPage).arg(e % extraPerPage); };
    };
    build("SETITEM", extraVisits, extraName("COMBO"), other);
    build("SETRBITEM", extraVisits, extraName("RADIO"), other);
    build("CLICKED", extraVisits, extraName("TOGGLE"), [](int, int) { return QString(); });
    build("SETTEXT", extraVisits, extraName("EDIT"), [](int, int visit) {
        return visit % 2 == 0 ? QStringLiteral(",changed") : QStringLiteral(",text");
    });

    // ASSERT reads the spin boxes at their default: SETVALUE leaves them so.
    QByteArray restore;
    QTextStream out(&restore);
    for (int i : plainElements(n, 1))
        out << "SETVALUE(PLAIN_" << i << ", 1)\n";
    out.flush();
    scripts.restore.insert(QStringLiteral("SETVALUE"), restore);
    return scripts;
}

// ---------------------------------------------------------------------------
// The child: the program as it starts, then the scripts.

void waitUntilExposed(QWidget &window)
{
    QWindow *handle = window.windowHandle();
    const QDeadlineTimer deadline(5000);
    while (handle && !handle->isExposed() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    runUntilIdle();
}

// The event loop a while, so that nothing of one script (a lazy layout, a
// paint) is left to the next one's time.
void settleFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        runUntilIdle();
        QThread::msleep(1);
    }
    runUntilIdle();
}

int runChild(QApplication &app, const QString &folder, const QString &panel, const QStringList &scripts)
{
    if (!isolateProgram(folder))
        return 2;
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    readProgramVersion();
    initQuillmateResources();
    ProgramLook::applyToApplication(app);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);

    CommandLineOptions options;
    options.quiet = true;
    options.file = panel;
    options.showBeforeOpen = true;
    MainWindow window(options);
    ProgramLook::applyToWindow(window);
    window.show();
    waitUntilExposed(window);
    settleFor(50);
    if (window.scripts().scriptErrorCount() != 0) {
        std::fprintf(stderr, "the panel %s did not open cleanly\n", qPrintable(panel));
        return 3;
    }

    for (const QString &script : scripts) {
        window.clearConsole();
        settleFor(20);
        BenchTimer timer;
        timer.start();
        window.scriptRunner().runFile(script);
        // What the lines left for the event loop is part of their cost.
        runUntilIdle();
        const double ms = timer.elapsedMs();
        ScriptEngine &engine = window.scripts();
        if (engine.scriptErrorCount() != 0 || engine.failedAssertCount() != 0) {
            std::fprintf(stderr, "%s: %d script errors, %d failed assertions\n", qPrintable(script),
                         engine.scriptErrorCount(), engine.failedAssertCount());
            return 3;
        }
        const QString restore = script + QStringLiteral(".restore");
        if (QFileInfo::exists(restore))
            window.scriptRunner().runFile(restore);
        std::printf("%s %.4f\n", qPrintable(QFileInfo(script).completeBaseName()), ms);
        std::fflush(stdout);
    }
    settleFor(20);
    return 0;
}

// ---------------------------------------------------------------------------
// The parent: rounds of the two runs, the ratios and the bounds.

struct Bound {
    QString what;
    double limit;
    std::vector<double> ratios;
};

// One run of the child on a panel: the ms of each command's script; empty
// when the run failed.
QMap<QString, double> runPanel(const QString &folder, const QString &panel, const QStringList &scripts)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (qEnvironmentVariable("BENCH_DISPLAY") != QLatin1String("1"))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder).filePath(QStringLiteral("config")));
    child.setProcessEnvironment(environment);
    child.setStandardErrorFile(QDir(folder).filePath(QStringLiteral("child.log")), QIODevice::Append);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--child"), folder, panel} + scripts);
    QMap<QString, double> times;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the run on %s ended with exit code %d\n", qPrintable(panel), child.exitCode());
        QFile log(QDir(folder).filePath(QStringLiteral("child.log")));
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s\n", log.readAll().right(3000).constData());
        return times;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            times.insert(QString::fromLatin1(fields.at(0)), fields.at(1).toDouble());
    }
    return times;
}

void printBound(const Bound &bound, const QByteArray &loadBefore, const QByteArray &loadAfter, bool holds)
{
    std::printf("%s <= %.1f: per round", qPrintable(bound.what), bound.limit);
    for (double ratio : bound.ratios)
        std::printf(" %.2f", ratio);
    std::printf("; min %.2f, median %.2f over %d rounds; load %s at the start, %s at the end: %s\n",
                *std::min_element(bound.ratios.begin(), bound.ratios.end()), median(bound.ratios),
                int(bound.ratios.size()), loadBefore.constData(), loadAfter.constData(),
                holds ? "holds" : "MISSED");
}

int runParent(const QStringList &args)
{
    int lines = 4000;
    int rounds = 9;
    bool check = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--lines") && i + 1 < args.size())
            lines = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--check"))
            check = true;
    }

    QTemporaryDir root;
    // BENCH_KEEP=1 keeps the panels, the scripts and the child's log.
    root.setAutoRemove(!qEnvironmentVariableIsSet("BENCH_KEEP"));
    const QDir dir(root.path());
    dir.mkpath(QStringLiteral("config"));
    const int sizes[2] = {smallPanel, largePanel};
    QString panels[2];
    QStringList scriptFiles[2];
    for (int s = 0; s < 2; ++s) {
        panels[s] = dir.filePath(QStringLiteral("bench%1.xml").arg(sizes[s]));
        if (!writeFile(panels[s], benchPanel(sizes[s]).toUtf8()))
            return 2;
        const Scripts scripts = scriptsFor(sizes[s], lines);
        for (auto it = scripts.lines.cbegin(); it != scripts.lines.cend(); ++it) {
            const QString file = dir.filePath(QStringLiteral("%1.%2.script").arg(it.key()).arg(sizes[s]));
            if (!writeFile(file, it.value())
                || (scripts.restore.contains(it.key()) && !writeFile(file + QStringLiteral(".restore"), scripts.restore.value(it.key()))))
                return 2;
            scriptFiles[s] << file;
        }
    }

    if (!root.autoRemove())
        std::printf("folder: %s\n", qPrintable(root.path()));
    const QByteArray loadBefore = loadAverage();
    std::printf("panels of %d and %d elements, %d lines per command, the window shown; %s\n", smallPanel, largePanel,
                lines, qEnvironmentVariableIsSet("BENCH_CPU") ? "processor time" : "wall clock");
    Bound assertVsSet{QStringLiteral("ASSERT / SETVALUE per line at %1").arg(smallPanel), assertBound, {}};
    std::vector<Bound> sizeBounds;
    for (const char *command : commands)
        sizeBounds.push_back(
            {QStringLiteral("%1 per line at %2 / at %3").arg(QLatin1String(command)).arg(largePanel).arg(smallPanel),
             sizeBound, {}});

    for (int r = 0; r < rounds; ++r) {
        QMap<QString, double> perLine[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int s = (turn + r) % 2;
            QStringList order = scriptFiles[s];
            std::rotate(order.begin(), order.begin() + (r % order.size()), order.end());
            const QMap<QString, double> times = runPanel(root.path(), panels[s], order);
            if (times.size() != order.size())
                return 3;
            for (auto it = times.cbegin(); it != times.cend(); ++it)
                perLine[s].insert(it.key().section(QLatin1Char('.'), 0, 0), it.value() * 1000.0 / lines);
        }
        std::printf("\nround %d%s\n%-14s %12s %12s %8s\n", r + 1, r % 2 ? " (32000 first)" : "", "command",
                    "us/line 500", "us/l 32000", "ratio");
        for (size_t c = 0; c < std::size(commands); ++c) {
            const QString command = QLatin1String(commands[c]);
            const double small = perLine[0].value(command);
            const double large = perLine[1].value(command);
            sizeBounds[c].ratios.push_back(large / small);
            std::printf("%-14s %12.2f %12.2f %8.2f\n", commands[c], small, large, large / small);
        }
        const double ratio = perLine[0].value(QStringLiteral("ASSERT")) / perLine[0].value(QStringLiteral("SETVALUE"));
        assertVsSet.ratios.push_back(ratio);
        std::printf("ASSERT / SETVALUE at %d: %.2f\n", smallPanel, ratio);
        std::fflush(stdout);
    }

    const QByteArray loadAfter = loadAverage();
    std::printf("\nbounds (median of the per-round ratios):\n");
    int missed = 0;
    std::vector<Bound> all{assertVsSet};
    all.insert(all.end(), sizeBounds.begin(), sizeBounds.end());
    for (const Bound &bound : all) {
        const bool holds = median(bound.ratios) <= bound.limit;
        missed += holds ? 0 : 1;
        printBound(bound, loadBefore, loadAfter, holds);
    }
    std::printf("%d of %d bounds missed\n", missed, int(all.size()));
    return check && missed > 0 ? 4 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    tuneHeapForLargeTexts();
    const bool child = argc > 3 && QByteArray(argv[1]) == "--child";
    if (child) {
        QuietPlatform::install();
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
        QApplication app(argc, argv);
        const QStringList args = app.arguments();
        return runChild(app, args.at(2), args.at(3), args.mid(4));
    }
    QCoreApplication app(argc, argv);
    return runParent(app.arguments().mid(1));
}
