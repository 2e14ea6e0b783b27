// Measures opening a generated panel of N value elements against Qt's own
// XML-to-form loader building the same widgets, and the cost of header export
// and project save/load next to the open.
//
//   bench_panelopen [--check] [N ...]      (default: 500 2000 8000; with
//                                          --check 500 2000 8000 32000 128000)
//   bench_panelopen --accessibility [--check] [N ...]
//                                          (with --check 500 to 32000)
//   bench_panelopen --checkboxes N [N ...]
//
// Two panels of each N are measured: the mix of check boxes, spin boxes and
// hex spin boxes, and check boxes only ("check boxes N=..."), where the panel
// and the form build the same widgets (a spin box of the panel makes its
// line edit when the user comes to it, one of the form at once). Export,
// save, load and uic's forms are the mixed panel's.
//
// --accessibility runs the benchmark as a user with a screen reader runs the
// program: it runs itself again under dbus-run-session and xvfb-run, starts
// the accessibility bus there (at-spi-bus-launcher of at-spi2-core), and
// measures the mixed panel on the X11 platform with Qt's accessibility
// bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), waiting until
// QAccessible::isActive() holds.
//
// Every measurement runs in rounds (5 by default, 7 with --check), each timed on the wall
// clock and in the main thread's processor time. A round measures the two
// sides of each ratio one after the other and takes that round's ratios;
// which side goes first alternates from round to round, so that neither
// always finds the heap the other has just freed. The figures are those
// ratios' minimum and median over the rounds, not ratios of best times,
// which may come from different rounds and so from different loads of the
// machine.
//
// The pairs: the form loader building the form ("QUiLoader") against the
// open (read and post-load set-up) in a window not shown yet, which like
// the form loader leaves the show for later ("open"): build/ui; at N = 500
// and 2000, the setupUi of the form uic compiled at build time from the
// same form ("uic") against that open: open/uic; the form loader building
// and showing the form until the event loop is idle ("ui+show") against the
// open in the shown window with its show until idle ("open+show"): show/ui;
// the teardown of the shown form ("ui-tear") against that of the shown
// panel ("teardown"): tear/ui; header export and project save, made on the
// shown panel after its show as a user makes them, against the open:
// (export+save)/open; project load (which opens the panel again) against
// the open: load/open.
//
// Per N it prints the number of rounds, the 1-minute load average of the
// machine after the rounds, and for each ratio, on each clock, its value in
// every round, its minimum and its median. At the end a table gives, per N
// and clock, the median of every time in milliseconds (beside the ones
// above, a bare XML pass, "xml", and the export, save and load on their
// own) and the median of every ratio. A second table gives the peak memory
// growth of the open and of the form loader's build, each measured in a
// child process of its own (forked before the timed rounds of that N), in
// KiB, and their ratio. A third gives, for each N whose 4N was measured too,
// how the median times grow from N to 4N: the panel's and the form loader's
// side by side, so that the growth of the panel's steps can be read against
// that of the same widgets built and dropped by Qt alone. The load average
// is printed at the start and at the end of the run too.
//
// The program's look (its style) is applied to the window and, as the
// application's style, to the form loader's and uic's widgets alike.
//
// --check then compares the medians with their bounds, prints each bound
// with its median (and minimum), "holds" or "MISSED", each round's ratio,
// the number of rounds and the load average after them, and exits 4 when
// one is missed:
//   build/ui at most 1.0 on both clocks (500 <= N <= 128000); open/uic at
//   most 1.4 on both clocks (N = 500 and 2000); show/ui at most 1.0
//   (500 <= N <= 32000); tear/ui at most 1.0 (2000 <= N <= 128000);
//   (export+save)/open at most 0.2 (N >= 2000); teardown t(4N)/t(N) at most
//   4.4 (2000 <= N <= 32000) and export+save t(4N)/t(N) at most 4.4 (of the
//   median times); peak memory of the open at most 1.15 times the form
//   loader's at N = 32000; on check boxes only, build/ui, show/ui and
//   tear/ui at most 1.0 (500 <= N <= 128000). With --accessibility the
//   bounds are show/ui and tear/ui at most 1.0 at every N. The bounds
//   without a clock are on the wall clock.
//
// --checkboxes N first compares the open of N check boxes in one container
// with the same N spread over containers of 40, in rounds too.
//
// BENCH_REPEATS=n runs n rounds (default 5, with --check 7; 3 or more give
// a median worth reading) after a warm-up round on a small panel;
// BENCH_PANELS=bench or =boxes measures the mixed panel or check boxes only;
// BENCH_SPLIT=1 prints the read and the post-load part of every build, the
// open and the event loop of every shown open, and the parts of its
// teardown: the panel's state, its widgets and the event loop (wall clock);
// BENCH_SHOW_CONSOLE=1 prints the console after the open;
// BENCH_BUILD_ONLY=1 times only the two builds, open and QUiLoader (for a
// profiler's run).
#include "benchpanels.h"
#include "benchtimer.h"
#include "commandline.h"
#include "errorreporter.h"
#include "eventloop.h"
#include "heaptuning.h"
#include "isolatedprogram.h"
#include "mainwindow.h"
#include "panelsigning.h"
#include "panelteardown.h"
#include "programlook.h"
#include "prompt.h"
#include "quietplatform.h"

// uic's forms of the panels of 500 and 2000 elements, written and compiled
// at build time (CMakeLists.txt).
#include "ui_form2000.h"
#include "ui_form500.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextStream>
#include <QUiLoader>
#include <QXmlStreamReader>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

using namespace BenchPanels;

namespace {

// n check boxes in one container (spread: in containers of elementsPerGrid).
QString checkBoxPanel(int n, bool spread)
{
    QString panel;
    QTextStream p(&panel);
    p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n"
      << "<checksum>" << QString(64, QLatin1Char('0')) << "</checksum>\n"
      << "<version label=\"1.0.0\"/>\n<verticalcontainer>\n<header file=\"boxes.h\">\n";
    for (int i = 0; i < n; ++i) {
        if (spread && i % elementsPerGrid == 0)
            p << "<verticalcontainer>\n";
        p << "<checkbox define=\"BOX_" << i << "\" label=\"Box " << i << "\"/>\n";
        if (spread && (i % elementsPerGrid == elementsPerGrid - 1 || i == n - 1))
            p << "</verticalcontainer>\n";
    }
    p << "</header>\n</verticalcontainer>\n</zelmlcfg>\n";
    insertChecksum(panel);
    return panel;
}

const bool buildOnly = qEnvironmentVariableIsSet("BENCH_BUILD_ONLY");

// Writes a panel of n elements and the form of the same widgets.
bool writePanel(const Forms &forms, const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(forms.panel.toUtf8()) >= 0;
}

// The 1-minute load average of the machine, as /proc/loadavg gives it.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readLine().split(' ').value(0).trimmed());
}

// One step's time in milliseconds on both clocks.
struct Span {
    double wall = 0;
    double cpu = 0;
};

// Which clock of a span a figure reads.
using Clock = double Span::*;

struct ClockName {
    Clock clock;
    const char *name;
};
const ClockName clocks[] = {{&Span::wall, "wall"}, {&Span::cpu, "cpu"}};

Span spanOf(const BenchTimer &timer)
{
    return {timer.wallMs(), timer.cpuMs()};
}

// The times of one round.
struct Round {
    Span xml;
    Span ui;
    Span uic;
    Span uiShow;
    Span open;
    Span openShow;
    Span teardown;
    Span uiTeardown;
    Span exportHeaders;
    Span save;
    Span load;
    bool hasUic = false;
    bool hasUserSteps = false; // export, save and load
};

// The ratios each round takes of its own times.
struct Ratio {
    const char *name;
    double (*of)(const Round &, Clock);
    bool needsUic;       // only where uic compiled a form of that N
    bool needsUserSteps; // only where export, save and load were timed
    bool withBuildOnly;  // taken with BENCH_BUILD_ONLY too
};
const Ratio ratios[] = {
    {"build/ui", [](const Round &r, Clock c) { return r.open.*c / r.ui.*c; }, false, false, true},
    {"open/uic", [](const Round &r, Clock c) { return r.open.*c / r.uic.*c; }, true, false, false},
    {"show/ui", [](const Round &r, Clock c) { return r.openShow.*c / r.uiShow.*c; }, false, false, false},
    {"tear/ui", [](const Round &r, Clock c) { return r.teardown.*c / r.uiTeardown.*c; }, false, false, false},
    {"(export+save)/open", [](const Round &r, Clock c) { return (r.exportHeaders.*c + r.save.*c) / r.open.*c; },
     false, true, false},
    {"load/open", [](const Round &r, Clock c) { return r.load.*c / r.open.*c; }, false, true, false},
};

// Whether the rounds have the ratio.
bool hasRatio(const Ratio &ratio, const std::vector<Round> &rounds)
{
    return !rounds.empty() && (!ratio.needsUic || rounds.front().hasUic)
        && (!ratio.needsUserSteps || rounds.front().hasUserSteps) && (ratio.withBuildOnly || !buildOnly);
}

const Ratio *ratioNamed(const char *name)
{
    for (const Ratio &ratio : ratios) {
        if (std::strcmp(ratio.name, name) == 0)
            return &ratio;
    }
    return nullptr;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double minimum(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::min_element(values.begin(), values.end());
}

// The values of one ratio on one clock, round by round.
std::vector<double> ratioValues(const std::vector<Round> &rounds, const Ratio &ratio, Clock clock)
{
    std::vector<double> values;
    for (const Round &round : rounds)
        values.push_back(ratio.of(round, clock));
    return values;
}

// The median over the rounds of one time on one clock.
double medianTime(const std::vector<Round> &rounds, Span Round::*time, Clock clock)
{
    std::vector<double> values;
    for (const Round &round : rounds)
        values.push_back(round.*time.*clock);
    return median(values);
}

// The median over the rounds of a ratio, by name, on one clock; NaN when the
// rounds do not have it.
double medianRatio(const std::vector<Round> &rounds, const char *name, Clock clock)
{
    const Ratio *ratio = ratioNamed(name);
    return ratio && hasRatio(*ratio, rounds) ? median(ratioValues(rounds, *ratio, clock)) : std::nan("");
}

// The steps a profiler compares are functions of their own, never inlined,
// so that its collection can be switched on by their names.
//
// The form loader building the form, then showing it at size until the
// event loop is idle.
Q_NEVER_INLINE QWidget *showForm(QUiLoader &loader, QBuffer &buffer, const QSize &size)
{
    QWidget *form = loader.load(&buffer);
    if (form) {
        form->resize(size);
        form->show();
        runUntilIdle();
    }
    return form;
}

// Deletes the form (on its own for a profiler too).
Q_NEVER_INLINE void dropForm(std::unique_ptr<QWidget> &form)
{
    form.reset();
}

// uic's form: its setupUi on a new widget of the form's top-level class, a
// tab widget as the form loader makes it. The widgets get the program's
// style from the application, as the form loader's do.
template <class Form>
Q_NEVER_INLINE QWidget *setupUiForm()
{
    auto *tabs = new QTabWidget;
    Form form;
    form.setupUi(tabs);
    return tabs;
}

using UicForm = QWidget *(*)();

// uic's form of the panel of n elements; null when none was compiled.
UicForm uicForm(int n)
{
    switch (n) {
    case 500:
        return &setupUiForm<Ui::Form500>;
    case 2000:
        return &setupUiForm<Ui::Form2000>;
    default:
        return nullptr;
    }
}

// Builds uic's form and drops it again: the time of the build.
Span buildUicForm(UicForm make)
{
    BenchTimer timer;
    timer.start();
    std::unique_ptr<QWidget> form(make());
    const Span built = spanOf(timer);
    settleEvents();
    dropForm(form);
    settleEvents();
    return built;
}

// Opens the panel in the shown window and runs the event loop until idle;
// false when the open fails.
Q_NEVER_INLINE bool showPanel(MainWindow &window, const QString &panelPath, double &openMs, const BenchTimer &timer)
{
    if (!window.panelOpen().open(panelPath))
        return false;
    window.panelOpen().initLoadedConfiguration(true);
    openMs = timer.wallMs();
    runUntilIdle();
    return true;
}

// The form loader building the form; with show, also showing it at size and
// running the event loop until idle. The time goes into round.ui (build
// only) or round.uiShow, with the teardown of the shown form in
// round.uiTeardown; false when it fails.
bool loadForm(const QByteArray &ui, const QSize &size, bool show, Round &round)
{
    QBuffer buffer;
    buffer.setData(ui);
    buffer.open(QIODevice::ReadOnly);
    QUiLoader loader;
    BenchTimer timer;
    timer.start();
    std::unique_ptr<QWidget> form(show ? showForm(loader, buffer, size) : loader.load(&buffer));
    if (!form)
        return false;
    (show ? round.uiShow : round.ui) = spanOf(timer);
    // The form's own posted events go first: a widget deleted with events
    // still queued for it has the whole queue searched.
    settleEvents();
    timer.restart();
    dropForm(form);
    settleEvents();
    // The shown form's teardown is the yardstick of the shown panel's.
    if (show)
        round.uiTeardown = spanOf(timer);
    return true;
}

// Drops the panel as the next open does before it builds: deleted while it
// is still the window's child, its contents first.
Span tearDown(MainWindow &window, bool split = false)
{
    BenchTimer timer;
    timer.start();
    window.panelOpen().clearPanelState();
    const double stateMs = timer.wallMs();
    deletePanelWidget(window.centralWidget());
    const double widgetsMs = timer.wallMs();
    settleEvents();
    if (split)
        std::printf("  teardown: panel state %.1f ms, widgets %.1f ms, event loop %.1f ms\n", stateMs,
                    widgetsMs - stateMs, timer.wallMs() - widgetsMs);
    return spanOf(timer);
}

// Shows or hides the window between the measurements, outside the timed parts.
void setWindowShown(MainWindow &window, bool shown)
{
    if (window.isVisible() == shown)
        return;
    window.setVisible(shown);
    runUntilIdle();
    settleEvents();
}

// What one round measures.
struct RoundSetUp {
    const Forms &forms;
    QString panelPath;
    QString projectPath;
    UicForm uic = nullptr;  // uic's form of the same widgets, if any
    bool split = false;     // prints the parts of the open
    bool userSteps = true;  // times export, save and load too
};

// One round of every measurement on the panel of setUp into round.
//
// The build figures compare like with like: the form loader builds its form
// (and uic's setupUi its own) without showing it, and the open builds the
// panel in a window not shown yet, which leaves the show to the window.
// The load follows that open or goes before it. The show figures build both
// in a shown window (the form as a window of the same size) and include the
// event loop until idle. Export and save run on the shown panel after that,
// as a user makes them on the panel in front of them; a panel never shown
// would have them sort the heap blocks of the events its show handles (Qt's
// polish requests, one per widget), which the first paint sorts otherwise.
// The teardowns are those of the shown panel and form.
//
// Even rounds measure the forms first, odd rounds the panel: the forms' builds
// before or after the open, the load after the open or before it, the shown
// form before or after the shown panel. The load reads the project the
// round before saved (saveFirstProject's before the first round). Without
// setUp.userSteps, export, save and load are left out. False when a step
// fails.
bool measure(MainWindow &window, const RoundSetUp &setUp, int index, Round &round)
{
    const bool panelFirst = index % 2 == 1;
    const bool userSteps = setUp.userSteps && !buildOnly;
    round.hasUserSteps = userSteps;
    BenchTimer timer;
    timer.start();
    {
        QXmlStreamReader xml(setUp.forms.panel);
        while (!xml.atEnd())
            xml.readNext();
    }
    round.xml = spanOf(timer);

    setWindowShown(window, false);
    tearDown(window);
    const auto buildForms = [&] {
        if (!loadForm(setUp.forms.ui, window.size(), false, round))
            return false;
        settleEvents();
        if (setUp.uic && !buildOnly) {
            round.uic = buildUicForm(setUp.uic);
            round.hasUic = true;
        }
        return true;
    };
    const auto loadProject = [&] {
        timer.restart();
        if (!window.project().load(setUp.projectPath))
            return false;
        round.load = spanOf(timer);
        settleEvents();
        tearDown(window);
        return true;
    };

    if (!panelFirst && !buildForms())
        return false;
    if (panelFirst && userSteps && !loadProject())
        return false;
    settleEvents();
    timer.restart();
    if (!window.panelOpen().open(setUp.panelPath))
        return false;
    const double readMs = timer.wallMs();
    window.panelOpen().initLoadedConfiguration(true);
    round.open = spanOf(timer);

    settleEvents();
    tearDown(window);
    if (!panelFirst && userSteps && !loadProject())
        return false;
    if (panelFirst && !buildForms())
        return false;
    if (buildOnly)
        return true;

    setWindowShown(window, true);
    const auto showForm = [&] {
        if (!loadForm(setUp.forms.ui, window.size(), true, round))
            return false;
        settleEvents();
        return true;
    };
    const auto showOpen = [&] {
        timer.restart();
        double shownOpenMs = 0;
        if (!showPanel(window, setUp.panelPath, shownOpenMs, timer))
            return false;
        round.openShow = spanOf(timer);
        if (setUp.split)
            std::printf("  build: read %.1f ms, post-load %.1f ms; shown: open %.1f ms, event loop %.1f ms\n", readMs,
                        round.open.wall - readMs, shownOpenMs, round.openShow.wall - shownOpenMs);
        settleEvents();
        if (userSteps) {
            timer.restart();
            window.project().exportHeaderFiles(true);
            round.exportHeaders = spanOf(timer);
            timer.restart();
            if (!window.project().saveProjectFile(setUp.projectPath, false))
                return false;
            round.save = spanOf(timer);
            settleEvents();
        }
        round.teardown = tearDown(window, setUp.split);
        settleEvents();
        return true;
    };
    return panelFirst ? showOpen() && showForm() : showForm() && showOpen();
}

// Saves the project of setUp's panel for the first round's load, outside
// the timed parts; false when the open or the save fails.
bool saveFirstProject(MainWindow &window, const RoundSetUp &setUp)
{
    tearDown(window);
    if (!window.panelOpen().open(setUp.panelPath))
        return false;
    window.panelOpen().initLoadedConfiguration(true);
    settleEvents();
    const bool saved = window.project().saveProjectFile(setUp.projectPath, false);
    settleEvents();
    tearDown(window);
    return saved;
}

// The rounds of one panel of N elements, with the load average of the
// machine after them.
struct Run {
    std::vector<Round> rounds;
    QString load;
};

// Prints each ratio of the rounds of one N, on each clock: its value in
// every round, its minimum and its median. at names the panel.
void printRounds(const QString &at, const Run &run)
{
    const std::vector<Round> &rounds = run.rounds;
    std::printf("\n%s: %d rounds, load average (1 min) %s\n", qPrintable(at), int(rounds.size()),
                qPrintable(run.load));
    std::printf("  %-18s %5s", "ratio", "clock");
    for (size_t r = 0; r < rounds.size(); ++r)
        std::printf(" %7s", qPrintable(QStringLiteral("r%1").arg(r + 1)));
    std::printf(" %7s %7s\n", "min", "median");
    for (const Ratio &ratio : ratios) {
        if (!hasRatio(ratio, rounds))
            continue;
        for (const ClockName &clock : clocks) {
            const std::vector<double> values = ratioValues(rounds, ratio, clock.clock);
            std::printf("  %-18s %5s", ratio.name, clock.name);
            for (double value : values)
                std::printf(" %7.3f", value);
            std::printf(" %7.3f %7.3f\n", minimum(values), median(values));
        }
    }
    std::fflush(stdout);
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when absent.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The peak growth of the resident memory while step runs, in KiB, measured
// in a forked child so that neither measurement reuses the heap the other
// freed: the child resets its high-water mark to its resident size
// (clear_refs "5"), runs step and reports the new mark less that size.
// -1 when the child fails.
long peakGrowthKb(const std::function<bool()> &step)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        long growth = -1;
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) {
            clear.close();
            const long before = statusKb("VmRSS");
            if (before >= 0 && step())
                growth = statusKb("VmHWM") - before;
        }
        const ssize_t written = write(fds[1], &growth, sizeof growth);
        close(fds[1]);
        std::fflush(stdout);
        _exit(written == ssize_t(sizeof growth) ? 0 : 1);
    }
    close(fds[1]);
    long growth = -1;
    if (read(fds[0], &growth, sizeof growth) != ssize_t(sizeof growth))
        growth = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

struct Memory {
    long openKb = -1;
    long uiKb = -1;
};

// The peak growth of opening the panel (in the window not shown, after its
// last panel was dropped) and of the form loader building the form.
Memory measureMemory(MainWindow &window, const Forms &forms, const QString &panelPath)
{
    setWindowShown(window, false);
    tearDown(window);
    Memory memory;
    memory.openKb = peakGrowthKb([&window, &panelPath] {
        if (!window.panelOpen().open(panelPath))
            return false;
        window.panelOpen().initLoadedConfiguration(true);
        return true;
    });
    memory.uiKb = peakGrowthKb([&forms] {
        QBuffer buffer;
        buffer.setData(forms.ui);
        buffer.open(QIODevice::ReadOnly);
        QUiLoader loader;
        std::unique_ptr<QWidget> form(loader.load(&buffer));
        // The form's posted events go before the form, unread: delivered they
        // would add to the figure, and a widget deleted with events still
        // queued for it has the whole queue searched.
        QCoreApplication::removePostedEvents(nullptr);
        return form != nullptr;
    });
    return memory;
}

// The bounds of --check: each printed with its figure (the median of the
// rounds, with their minimum where the figure is a ratio of each round),
// "holds" or "MISSED", then the rounds it comes from (each round's ratio,
// where it is one) and the load average after them.
class Bounds
{
public:
    // note, when given, follows the verdict in parentheses; a NaN minimum is
    // left out, a NaN figure is missed.
    void check(const QString &what, double figure, double bound, const QString &rounds, double min = std::nan(""),
               const QString &note = QString())
    {
        const bool holds = figure <= bound;
        m_missed += holds ? 0 : 1;
        QString line = QStringLiteral("%1 %2").arg(what).arg(figure, 0, 'f', 3);
        if (!std::isnan(min))
            line += QStringLiteral(" (min %1)").arg(min, 0, 'f', 3);
        line += QStringLiteral(" <= %1: %2")
                    .arg(bound, 0, 'f', 2)
                    .arg(holds ? QStringLiteral("holds") : QStringLiteral("MISSED"));
        if (!note.isEmpty())
            line += QStringLiteral(" (%1)").arg(note);
        m_lines << line << QStringLiteral("    %1").arg(rounds);
    }
    // A ratio of the rounds, on one clock: its median against the bound,
    // with every round's value.
    void checkRatio(const QString &at, const Run &run, const char *name, const ClockName &clock, double bound)
    {
        const Ratio *ratio = ratioNamed(name);
        const bool measured = ratio && hasRatio(*ratio, run.rounds);
        const std::vector<double> values = measured ? ratioValues(run.rounds, *ratio, clock.clock)
                                                    : std::vector<double>();
        QStringList each;
        for (double value : values)
            each << QString::number(value, 'f', 3);
        check(QStringLiteral("%1 %2 %3 median").arg(at, QLatin1String(name), QLatin1String(clock.name)),
              median(values), bound,
              QStringLiteral("%1 rounds: %2; load %3").arg(values.size()).arg(each.join(QLatin1Char(' ')), run.load),
              minimum(values));
    }
    void print() const
    {
        std::printf("bounds:\n");
        for (const QString &line : m_lines)
            std::printf("  %s\n", qPrintable(line));
        std::printf("%d of %d bounds missed\n", m_missed, int(m_lines.size() / 2));
    }
    bool allHold() const { return m_missed == 0; }

private:
    QStringList m_lines;
    int m_missed = 0;
};

// The median times of one N's rounds on the wall clock, for the growth
// table and its bounds.
struct MedianTimes {
    double ui = 0;
    double uiShow = 0;
    double open = 0;
    double openShow = 0;
    double teardown = 0;
    double uiTeardown = 0;
    double exportSave = 0;
};

MedianTimes medianTimes(const std::vector<Round> &rounds)
{
    const Clock wall = &Span::wall;
    std::vector<double> exportSave;
    for (const Round &round : rounds)
        exportSave.push_back(round.exportHeaders.wall + round.save.wall);
    return {medianTime(rounds, &Round::ui, wall),       medianTime(rounds, &Round::uiShow, wall),
            medianTime(rounds, &Round::open, wall),     medianTime(rounds, &Round::openShow, wall),
            medianTime(rounds, &Round::teardown, wall), medianTime(rounds, &Round::uiTeardown, wall),
            median(exportSave)};
}

// A time or ratio of the table, "-" where there is none.
QString cell(double value, int decimals)
{
    return std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'f', decimals);
}

// The table of median times and median ratios, a row per N and clock.
void printMedianTable(const QString &title, const std::map<int, Run> &runs)
{
    std::printf("\n%s: medians of the rounds (times in ms; ratios: the median of each round's ratio)\n",
                qPrintable(title));
    std::printf("%7s %5s %7s %9s %7s %8s %8s %9s %8s %7s %7s %7s %8s %8s %8s %7s %7s %7s %7s\n", "N", "clock", "xml",
                "QUiLoader", "uic", "ui+show", "open", "open+show", "teardown", "ui-tear", "export", "save", "load",
                "build/ui", "open/uic", "show/ui", "tear/ui", "(e+s)/o", "load/o");
    for (const auto &entry : runs) {
        const std::vector<Round> &rounds = entry.second.rounds;
        const bool uic = !rounds.empty() && rounds.front().hasUic;
        const bool userSteps = !rounds.empty() && rounds.front().hasUserSteps;
        for (const ClockName &clock : clocks) {
            const auto time = [&](Span Round::*span, bool measured) {
                return cell(measured ? medianTime(rounds, span, clock.clock) : std::nan(""), 1).toLatin1();
            };
            const auto ratio = [&](const char *name) {
                return cell(medianRatio(rounds, name, clock.clock), 3).toLatin1();
            };
            const bool all = !buildOnly;
            std::printf("%7d %5s %7s %9s %7s %8s %8s %9s %8s %7s %7s %7s %8s", entry.first, clock.name,
                        time(&Round::xml, true).constData(), time(&Round::ui, true).constData(),
                        time(&Round::uic, uic).constData(), time(&Round::uiShow, all).constData(),
                        time(&Round::open, true).constData(), time(&Round::openShow, all).constData(),
                        time(&Round::teardown, all).constData(), time(&Round::uiTeardown, all).constData(),
                        time(&Round::exportHeaders, userSteps).constData(), time(&Round::save, userSteps).constData(),
                        time(&Round::load, userSteps).constData());
            std::printf(" %8s %8s %7s %7s %7s %7s\n", ratio("build/ui").constData(), ratio("open/uic").constData(),
                        ratio("show/ui").constData(), ratio("tear/ui").constData(),
                        ratio("(export+save)/open").constData(), ratio("load/open").constData());
        }
    }
}

// The panels a run measures: the mix of check boxes and spin boxes, and
// check boxes only, the same widgets on both sides.
struct PanelCase {
    Mix mix;
    const char *title; // in the output, before "N=..."
    const char *file;  // the panel's file name, before N
};
const PanelCase panelCases[] = {
    {Mix::Mixed, "", "bench"},
    {Mix::CheckBoxes, "check boxes ", "boxes"},
};

// Where the run goes for --accessibility (see the top of the file): the
// variable names the stage of the run, "bus" in the session bus that
// dbus-run-session made, "on" in the benchmark itself.
constexpr char accessibilityStage[] = "BENCH_ACCESSIBILITY_STAGE";

// Runs command (a null-terminated argument list) with the environment of
// this process; its process id, or -1.
pid_t spawn(const std::vector<const char *> &command)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(command.front(), const_cast<char *const *>(command.data()));
        std::fprintf(stderr, "bench_panelopen: cannot run %s: %s\n", command.front(), std::strerror(errno));
        _exit(127);
    }
    return child;
}

// The exit code of the child, 1 when it did not exit by itself.
int waitFor(pid_t child)
{
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// --accessibility: runs this program again under a session bus of its own
// (dbus-run-session) and a display server of its own (xvfb-run), and in
// them starts the accessibility bus (at-spi-bus-launcher of at-spi2-core)
// and then the benchmark on the X11 platform with Qt's accessibility bridge
// switched on, as a user with a screen reader runs the program. Returns the
// exit code of the run; -1 when this process is the benchmark itself.
int runWithAccessibility(int argc, char *argv[])
{
    const QByteArray stage = qgetenv(accessibilityStage);
    if (stage == "on")
        return -1;
    std::vector<const char *> command;
    if (stage.isEmpty()) {
        qputenv(accessibilityStage, "bus");
        command = {"dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x900x24"};
        for (int i = 0; i < argc; ++i)
            command.push_back(argv[i]);
        command.push_back(nullptr);
        execvp(command.front(), const_cast<char *const *>(command.data()));
        std::fprintf(stderr, "bench_panelopen: cannot run dbus-run-session: %s\n", std::strerror(errno));
        return 1;
    }
    // In the session bus and on the display: the accessibility bus first.
    // BENCH_ATSPI_LAUNCHER names the launcher, else PATH; Debian's
    // at-spi2-core keeps it in its libexec folder, which PATH lacks.
    QByteArray launcherPath = qgetenv("BENCH_ATSPI_LAUNCHER");
    const QString launcherName = QStringLiteral("at-spi-bus-launcher");
    if (launcherPath.isEmpty()) {
        QString found = QStandardPaths::findExecutable(launcherName);
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(launcherName, {QStringLiteral("/usr/libexec"),
                                                                  QStringLiteral("/usr/lib/at-spi2-core")});
        launcherPath = QFile::encodeName(found);
    }
    if (launcherPath.isEmpty()) {
        std::fprintf(stderr, "bench_panelopen: at-spi-bus-launcher (at-spi2-core) is not installed\n");
        return 1;
    }
    const pid_t launcher = spawn({launcherPath.constData(), "--launch-immediately", nullptr});
    if (launcher < 0)
        return 1;
    qputenv(accessibilityStage, "on");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("QT_QPA_PLATFORM", "xcb");
    for (int i = 0; i < argc; ++i)
        command.push_back(argv[i]);
    command.push_back(nullptr);
    const int code = waitFor(spawn(command));
    kill(launcher, SIGTERM);
    waitFor(launcher);
    return code;
}

// Waits up to ten seconds for Qt's accessibility bridge to come up (it
// connects to the accessibility bus through the event loop); whether it is
// active.
bool waitForAccessibility()
{
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return QAccessible::isActive();
}

} // namespace

int main(int argc, char *argv[])
{
    bool accessibility = false;
    for (int i = 1; i < argc; ++i)
        accessibility = accessibility || QByteArray(argv[i]) == "--accessibility";
    if (accessibility) {
        const int code = runWithAccessibility(argc, argv);
        if (code >= 0)
            return code;
    }
    // As the program itself runs.
    tuneHeapForLargeTexts();
    if (!accessibility)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietPlatform::install();
    QApplication app(argc, argv);
    // The program's look, on both sides of every ratio: the form loader's
    // and uic's widgets get the same style from the application.
    ProgramLook::applyToApplication(app);
    QTemporaryDir dir;
    if (!isolateProgram(dir.path()))
        return 1;

    QList<int> sizes;
    int checkBoxes = 0;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--check") {
            check = true;
            continue;
        }
        if (QByteArray(argv[i]) == "--accessibility")
            continue;
        if (QByteArray(argv[i]) == "--checkboxes" && i + 1 < argc) {
            checkBoxes = QByteArray(argv[++i]).toInt();
            continue;
        }
        bool ok = false;
        const int n = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || n < 1) {
            std::fprintf(stderr, "bench_panelopen: not a panel size: %s\n", argv[i]);
            return 1;
        }
        sizes << n;
    }
    if (sizes.isEmpty() && check && accessibility)
        sizes = {500, 2000, 8000, 32000};
    else if (sizes.isEmpty() && check)
        sizes = {500, 2000, 8000, 32000, 128000};
    else if (sizes.isEmpty() && checkBoxes <= 0)
        sizes = {500, 2000, 8000};

    // The window of an interactive start: its console lines stay in the
    // console (a quiet run would copy each to standard error), and the
    // reports go nowhere, as nobody answers a box.
    CommandLineOptions options;
    MainWindow window(options);
    ProgramLook::applyToWindow(window);
    window.resize(1200, 800);
    window.show();
    ErrorReporter::instance().setReportToMessageBox(false);
    ErrorReporter::instance().setReportToConsole(false);
    if (accessibility && !waitForAccessibility()) {
        std::fprintf(stderr, "bench_panelopen: the accessibility bridge did not come up\n");
        return 1;
    }
    const int repeats = qEnvironmentVariableIntValue("BENCH_REPEATS") > 0
        ? qEnvironmentVariableIntValue("BENCH_REPEATS")
        : (check ? 7 : 5);

    const bool split = qEnvironmentVariableIsSet("BENCH_SPLIT");
    if (accessibility)
        std::printf("accessibility active: %s, platform %s\n", QAccessible::isActive() ? "yes" : "no",
                    qPrintable(QGuiApplication::platformName()));
    std::printf("load average (1 min) at the start: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);

    // Warm up: the form loader loads its widget plugins, the window opens,
    // exports, saves and loads its first panel, uic's forms run once.
    {
        const Forms warm = generate(50);
        const QString warmPath = dir.filePath(QStringLiteral("warm.xml"));
        const RoundSetUp warmUp{warm, warmPath, dir.filePath(QStringLiteral("warm.qlmp"))};
        Round ignored;
        if (!writePanel(warm, warmPath) || !saveFirstProject(window, warmUp) || !measure(window, warmUp, 0, ignored))
            return 2;
        for (int n : {500, 2000})
            buildUicForm(uicForm(n));
    }

    // --checkboxes N: the open of N check boxes in one container against
    // the same spread over containers, in rounds.
    if (checkBoxes > 0) {
        QString paths[2];
        for (int spread = 0; spread < 2; ++spread) {
            paths[spread] = dir.filePath(QStringLiteral("boxes%1.xml").arg(spread));
            QFile file(paths[spread]);
            if (!file.open(QIODevice::WriteOnly) || file.write(checkBoxPanel(checkBoxes, spread).toUtf8()) < 0)
                return 1;
        }
        // Taken in turns, so that neither form has the fresh heap to itself.
        std::vector<double> one;
        std::vector<double> spreadOver;
        std::vector<double> ratio;
        for (int r = 0; r < repeats; ++r) {
            double ms[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                const int spread = r % 2 == 0 ? k : 1 - k;
                tearDown(window);
                BenchTimer timer;
                timer.start();
                if (!window.panelOpen().open(paths[spread]))
                    return 3;
                window.panelOpen().initLoadedConfiguration(true);
                ms[spread] = timer.wallMs();
                settleEvents();
            }
            one.push_back(ms[0]);
            spreadOver.push_back(ms[1]);
            ratio.push_back(ms[0] / ms[1]);
        }
        std::printf("%d check boxes, %d rounds (wall clock): one container median %.1f ms, spread median %.1f ms, "
                    "ratio min %.2f, median %.2f\n",
                    checkBoxes, repeats, median(one), median(spreadOver), minimum(ratio), median(ratio));
        std::fflush(stdout);
    }

    if (sizes.isEmpty()) {
        std::printf("load average (1 min) at the end: %s\n", qPrintable(loadAverage()));
        return 0;
    }

    // BENCH_PANELS=bench or =boxes: only the one panel (for a profiler's run).
    const QString onlyPanels = qEnvironmentVariable("BENCH_PANELS");
    // The rounds of each panel case (by its index in panelCases) and N.
    std::map<int, Run> runsByCase[std::size(panelCases)];
    std::map<int, Memory> memoryByN;
    for (int n : sizes) {
        for (size_t c = 0; c < std::size(panelCases); ++c) {
            const PanelCase &panelCase = panelCases[c];
            const bool mixed = panelCase.mix == Mix::Mixed;
            if (!onlyPanels.isEmpty() && onlyPanels != QLatin1String(panelCase.file))
                continue;
            // With the accessibility bridge, the panel whose spin boxes make
            // their editors late.
            if (accessibility && !mixed)
                continue;
            const Forms forms = generate(n, QStringLiteral("Bench"), panelCase.mix);
            const QString panelPath = dir.filePath(QStringLiteral("%1%2.xml").arg(QLatin1String(panelCase.file)).arg(n));
            if (!writePanel(forms, panelPath))
                return 1;
            if (!buildOnly && mixed && !accessibility)
                memoryByN[n] = measureMemory(window, forms, panelPath);

            // Destroying the widgets of the step before happens outside the
            // timed parts. Export, save and load, and uic's forms, are the
            // mixed panel's.
            RoundSetUp setUp{forms, panelPath, dir.filePath(QStringLiteral("%1%2.qlmp").arg(QLatin1String(panelCase.file)).arg(n)),
                             mixed ? uicForm(n) : nullptr, split};
            setUp.userSteps = mixed;
            if (!buildOnly && setUp.userSteps && !saveFirstProject(window, setUp))
                return 3;
            Run &run = runsByCase[c][n];
            for (int r = 0; r < repeats; ++r) {
                Round round;
                if (!measure(window, setUp, r, round))
                    return 3;
                run.rounds.push_back(round);
            }
            run.load = loadAverage();
            if (qEnvironmentVariableIsSet("BENCH_SHOW_CONSOLE"))
                std::printf("%s\n", qPrintable(window.findChild<QTextBrowser *>(QStringLiteral("console"))
                                                    ->toPlainText()
                                                    .left(2000)));
            printRounds(QStringLiteral("%1N=%2").arg(QLatin1String(panelCase.title)).arg(n), run);
        }
    }
    for (size_t c = 0; c < std::size(panelCases); ++c)
        printMedianTable(c == 0 ? QStringLiteral("the mixed panel") : QStringLiteral("check boxes only"), runsByCase[c]);
    if (buildOnly) {
        std::printf("\nload average (1 min) at the end: %s\n", qPrintable(loadAverage()));
        return 0;
    }

    if (!memoryByN.empty())
        std::printf("\n%7s %12s %12s %8s\n", "N", "open KiB", "QUiLoader KiB", "mem/ui");
    for (const auto &entry : memoryByN) {
        const Memory &memory = entry.second;
        std::printf("%7d %12ld %12ld %8.3f\n", entry.first, memory.openKb, memory.uiKb,
                    memory.uiKb > 0 ? double(memory.openKb) / double(memory.uiKb) : 0.0);
    }
    // How each median time grows from N to 4N, the form loader's beside the
    // panel's: the yardstick for the growth bounds, on this machine's memory.
    const std::map<int, Run> &mixedRuns = runsByCase[0];
    std::map<int, MedianTimes> mediansByN;
    for (const auto &entry : mixedRuns)
        mediansByN[entry.first] = medianTimes(entry.second.rounds);
    bool growthHeader = false;
    for (const auto &entry : mediansByN) {
        const auto larger = mediansByN.find(4 * entry.first);
        if (larger == mediansByN.end())
            continue;
        const MedianTimes &t = entry.second;
        const MedianTimes &l = larger->second;
        if (!growthHeader) {
            std::printf("\n%15s %8s %9s %9s %9s %8s %8s %11s   (medians, wall clock)\n", "t(4N)/t(N)", "open",
                        "QUiLoader", "open+show", "ui+show", "teardown", "ui-tear", "export+save");
            growthHeader = true;
        }
        const QString step = QStringLiteral("%1..%2").arg(entry.first).arg(4 * entry.first);
        std::printf("%15s %8.2f %9.2f %9.2f %9.2f %8.2f %8.2f %11.2f\n", qPrintable(step), l.open / t.open,
                    l.ui / t.ui, l.openShow / t.openShow, l.uiShow / t.uiShow, l.teardown / t.teardown,
                    l.uiTeardown / t.uiTeardown, l.exportSave / t.exportSave);
    }
    std::printf("\nload average (1 min) at the end: %s\n", qPrintable(loadAverage()));
    if (!check)
        return 0;

    Bounds bounds;
    const ClockName &wall = clocks[0];
    // With the accessibility bridge on: the shown open and the teardown of
    // the mixed panel against the form's.
    if (accessibility) {
        for (const auto &entry : mixedRuns) {
            const QString at = QStringLiteral("accessible N=%1").arg(entry.first);
            bounds.checkRatio(at, entry.second, "show/ui", wall, 1.0);
            bounds.checkRatio(at, entry.second, "tear/ui", wall, 1.0);
        }
        bounds.print();
        return bounds.allHold() ? 0 : 4;
    }
    for (const auto &entry : mixedRuns) {
        const int n = entry.first;
        const Run &run = entry.second;
        const QString at = QStringLiteral("N=%1").arg(n);
        if (n >= 500 && n <= 128000) {
            for (const ClockName &clock : clocks)
                bounds.checkRatio(at, run, "build/ui", clock, 1.0);
        }
        if (!run.rounds.empty() && run.rounds.front().hasUic) {
            for (const ClockName &clock : clocks)
                bounds.checkRatio(at, run, "open/uic", clock, 1.4);
        }
        if (n >= 500 && n <= 32000)
            bounds.checkRatio(at, run, "show/ui", wall, 1.0);
        if (n >= 2000 && n <= 128000)
            bounds.checkRatio(at, run, "tear/ui", wall, 1.0);
        if (n >= 2000)
            bounds.checkRatio(at, run, "(export+save)/open", wall, 0.2);
        const auto larger = mediansByN.find(4 * n);
        if (larger == mediansByN.end())
            continue;
        const MedianTimes &t = mediansByN[n];
        const MedianTimes &l = larger->second;
        const QString step = QStringLiteral("N=%1..%2").arg(n).arg(4 * n);
        const QString of = QStringLiteral("medians of %1 and %2 rounds; load %3 and %4")
                               .arg(run.rounds.size())
                               .arg(mixedRuns.at(4 * n).rounds.size())
                               .arg(run.load, mixedRuns.at(4 * n).load);
        if (n >= 2000 && 4 * n <= 32000)
            bounds.check(step + QStringLiteral(" teardown t(4N)/t(N) of the medians"), l.teardown / t.teardown, 4.4,
                         of, std::nan(""),
                         QStringLiteral("the form loader's own: %1").arg(l.uiTeardown / t.uiTeardown, 0, 'f', 3));
        bounds.check(step + QStringLiteral(" export+save t(4N)/t(N) of the medians"), l.exportSave / t.exportSave,
                     4.4, of);
    }
    // The same widgets on both sides: the open, the shown open and the
    // teardown of check boxes only against the form's.
    for (const auto &entry : runsByCase[1]) {
        const QString at = QStringLiteral("check boxes N=%1").arg(entry.first);
        if (entry.first < 500 || entry.first > 128000)
            continue;
        bounds.checkRatio(at, entry.second, "build/ui", wall, 1.0);
        bounds.checkRatio(at, entry.second, "show/ui", wall, 1.0);
        bounds.checkRatio(at, entry.second, "tear/ui", wall, 1.0);
    }
    const auto memory = memoryByN.find(32000);
    if (memory != memoryByN.end()) {
        const bool measured = memory->second.openKb > 0 && memory->second.uiKb > 0;
        bounds.check(QStringLiteral("N=32000 peak memory open/ui"),
                     measured ? double(memory->second.openKb) / double(memory->second.uiKb) : 1e9, 1.15,
                     QStringLiteral("one child process each; load %1").arg(mixedRuns.count(32000) ? mixedRuns.at(32000).load : loadAverage()));
    }
    bounds.print();
    return bounds.allHold() ? 0 : 4;
}
