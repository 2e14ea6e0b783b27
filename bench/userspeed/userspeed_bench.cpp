// What a user waits for, in one run, each figure next to its bound:
//   - 10,000 SETVALUE script lines on panels of 500, 8,000 and 32,000
//     elements, run as a batch run runs them; each line sets a spin box on another
//     tab page than the line before, to the other value (bound: the time per
//     line at 32,000 at most 1.5 times the one at 500);
//   - the open of 2,000, 8,000 and 32,000 elements (read and post-load
//     set-up in a window not shown yet) with the program's look and without
//     it (bound: at most 1.1), against Qt's form loader building the same
//     widgets with the same look (bound: at most 1.0), and against the code
//     uic writes for that form (the same calls in a loop);
//   - one define rename in the panel editor at 2,000 and 32,000 elements
//     (bound: at most 2 times);
//   - the load of a project against the open of its panel at 128,000
//     elements (bound: at most 1.3);
//   - the register views of the largest peripheral of an SVD file against
//     the bare table views that are their yardstick (bound: the register
//     view benchmark's own).
//
//   userspeed_bench [--runs R] [--skip-large]   (best of R, default 3)
//
// Exits 4 when a bound is missed. The panels are those of bench_panelopen.
// BENCH_CPU=1 times with the main thread's processor time; BENCH_SCRIPT_ONLY=N
// runs only the script lines on N elements.
#include "benchpanels.h"
#include "benchtimer.h"
#include "commandline.h"
#include "errorreporter.h"
#include "eventloop.h"
#include "heaptuning.h"
#include "isolatedprogram.h"
#include "mainwindow.h"
#include "panelteardown.h"
#include "programlook.h"
#include "prompt.h"
#include "quietplatform.h"
#include "registerviewmeasure.h"
#include "renamemeasure.h"
#include "scriptengine.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QSettings>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUiLoader>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace BenchPanels;

namespace {

const int scriptLines = 10000;

void tearDown(MainWindow &window)
{
    window.panelOpen().clearPanelState();
    deletePanelWidget(window.centralWidget());
    settleEvents();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The spin boxes of the generated panel that carry no register bits: the
// elements i with i % 6 == 1 (odd: a plain define; i % 3 == 1: a spin box).
QStringList spinBoxNames(int n)
{
    QStringList names;
    for (int i = 1; i < n; i += 6)
        names << QStringLiteral("PLAIN_%1").arg(i);
    return names;
}

// Lines that visit the spin boxes with a stride that crosses tab pages, each
// visit setting the other value of the range 0..1 (the default is 1).
QByteArray setValueScript(int n)
{
    const QStringList names = spinBoxNames(n);
    const int count = names.size();
    int stride = 37;
    while (count % stride == 0)
        ++stride;
    QByteArray script;
    QTextStream out(&script);
    for (int k = 0; k < scriptLines; ++k) {
        const int visit = k / count;
        out << "SETVALUE(" << names.at(int((qint64(k) * stride) % count)) << ", " << (visit % 2 == 0 ? 0 : 1)
            << ")\n";
    }
    out.flush();
    return script;
}

// What uic's setupUi does for the form of bench_panelopen, in a loop: the
// same widgets, layouts, names and texts, made by the same calls.
Q_NEVER_INLINE QWidget *setupUiForm(int n)
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabs"));
    const int perTab = elementsPerGrid * gridsPerTab;
    QWidget *page = nullptr;
    QVBoxLayout *pageLayout = nullptr;
    QWidget *grid = nullptr;
    QGridLayout *gridLayout = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % perTab == 0) {
            page = new QWidget;
            page->setObjectName(QStringLiteral("page%1").arg(i / perTab));
            pageLayout = new QVBoxLayout(page);
            pageLayout->setObjectName(QStringLiteral("v%1").arg(i / perTab));
            tabs->addTab(page, QString());
            tabs->setTabText(tabs->indexOf(page), QStringLiteral("Page %1").arg(i / perTab));
        }
        if (i % elementsPerGrid == 0) {
            grid = new QWidget(page);
            grid->setObjectName(QStringLiteral("g%1").arg(i));
            gridLayout = new QGridLayout(grid);
            gridLayout->setObjectName(QStringLiteral("gl%1").arg(i));
            pageLayout->addWidget(grid);
        }
        QWidget *widget = nullptr;
        if (i % 3 == 0) {
            auto *box = new QCheckBox(grid);
            box->setText(QStringLiteral("Option %1").arg(i));
            widget = box;
        } else {
            auto *spin = new QSpinBox(grid);
            spin->setMaximum(1);
            widget = spin;
        }
        widget->setObjectName(QStringLiteral("e%1").arg(i));
        gridLayout->addWidget(widget, (i % elementsPerGrid) / 4, i % 4, 1, 1);
    }
    return tabs;
}

struct OpenFigures {
    double look = 1e300;
    double plain = 1e300;
    double uiLoader = 1e300;
    double setupUi = 1e300;
};

// The program's look on or off for the whole application, between opens.
void setLook(QApplication &app, MainWindow &window, bool on)
{
    if (on)
        ProgramLook::applyToApplication(app);
    else
        app.setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    ProgramLook::applyToWindow(window);
    settleEvents();
}

double timeOpen(MainWindow &window, const QString &path)
{
    tearDown(window);
    BenchTimer timer;
    timer.start();
    if (!window.panelOpen().open(path))
        return -1;
    window.panelOpen().initLoadedConfiguration(true);
    const double ms = timer.elapsedMs();
    settleEvents();
    tearDown(window);
    return ms;
}

double timeForm(const std::function<QWidget *()> &build)
{
    BenchTimer timer;
    timer.start();
    std::unique_ptr<QWidget> form(build());
    const double ms = timer.elapsedMs();
    settleEvents();
    form.reset();
    settleEvents();
    return ms;
}

bool measureOpens(QApplication &app, MainWindow &window, const QString &dir, int n, int runs, OpenFigures &figures)
{
    const Forms forms = generate(n);
    const QString path = QStringLiteral("%1/open%2.xml").arg(dir).arg(n);
    if (!writeFile(path, forms.panel.toUtf8()))
        return false;
    window.hide();
    for (int r = 0; r < runs; ++r) {
        // In turns, each side first every other round, so that neither has a
        // fresh heap to itself.
        for (const bool look : {r % 2 == 0, r % 2 != 0}) {
            setLook(app, window, look);
            const double ms = timeOpen(window, path);
            if (ms < 0)
                return false;
            double &best = look ? figures.look : figures.plain;
            best = qMin(best, ms);
        }
        setLook(app, window, true);
        figures.uiLoader = qMin(figures.uiLoader, timeForm([&forms] {
            QBuffer buffer;
            buffer.setData(forms.ui);
            buffer.open(QIODevice::ReadOnly);
            QUiLoader loader;
            return loader.load(&buffer);
        }));
        figures.setupUi = qMin(figures.setupUi, timeForm([n] { return setupUiForm(n); }));
    }
    return true;
}

// 10,000 SETVALUE lines as a batch run (-b) runs them: the window stays
// hidden until the script is done. The time of the run, in ms.
double measureScript(MainWindow &window, const QString &dir, int n, int runs)
{
    const QString path = QStringLiteral("%1/script%2.xml").arg(dir).arg(n);
    const QString script = QStringLiteral("%1/setvalue%2.script").arg(dir).arg(n);
    if (!writeFile(path, generate(n).panel.toUtf8()) || !writeFile(script, setValueScript(n)))
        return -1;
    double best = 1e300;
    window.hide();
    for (int r = 0; r < runs; ++r) {
        tearDown(window);
        if (!window.panelOpen().open(path))
            return -1;
        window.panelOpen().initLoadedConfiguration(true);
        runUntilIdle();
        BenchTimer timer;
        timer.start();
        window.scriptRunner().runFile(script);
        // What the lines left for the event loop is part of the run.
        runUntilIdle();
        best = qMin(best, timer.elapsedMs());
        if (window.scripts().scriptErrorCount() != 0)
            return -1;
    }
    tearDown(window);
    return best;
}

// The open of the panel and the load of its project at n elements.
bool measureLoad(MainWindow &window, const QString &dir, int n, int runs, double &openMs, double &loadMs)
{
    const QString path = QStringLiteral("%1/load%2.xml").arg(dir).arg(n);
    const QString project = QStringLiteral("%1/load%2.qlmp").arg(dir).arg(n);
    if (!writeFile(path, generate(n).panel.toUtf8()))
        return false;
    openMs = loadMs = 1e300;
    window.hide();
    for (int r = 0; r < runs; ++r) {
        tearDown(window);
        BenchTimer timer;
        timer.start();
        if (!window.panelOpen().open(path))
            return false;
        window.panelOpen().initLoadedConfiguration(true);
        openMs = qMin(openMs, timer.elapsedMs());
        settleEvents();
        window.project().saveProjectFile(project, false);
        tearDown(window);
        timer.restart();
        if (!window.project().load(project))
            return false;
        loadMs = qMin(loadMs, timer.elapsedMs());
        settleEvents();
    }
    tearDown(window);
    return true;
}

class Bounds
{
public:
    void check(const char *what, double figure, double bound)
    {
        const bool holds = figure <= bound;
        m_missed += holds ? 0 : 1;
        std::printf("  %-46s %7.3f <= %.2f: %s\n", what, figure, bound, holds ? "holds" : "MISSED");
    }
    int missed() const { return m_missed; }

private:
    int m_missed = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    tuneHeapForLargeTexts();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietPlatform::install();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!isolateProgram(dir.path()))
        return 1;
    int runs = 3;
    bool skipLarge = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = qMax(1, QByteArray(argv[++i]).toInt());
        else if (QByteArray(argv[i]) == "--skip-large")
            skipLarge = true;
    }

    ProgramLook::applyToApplication(app);
    CommandLineOptions options;
    options.quiet = true;
    MainWindow window(options);
    ProgramLook::applyToWindow(window);
    window.resize(1200, 800);
    ErrorReporter::instance().setReportToMessageBox(false);
    ErrorReporter::instance().setReportToConsole(false);
    // Warm-up: the form loader's plugins, the window's first open.
    {
        OpenFigures ignored;
        if (!measureOpens(app, window, dir.path(), 200, 1, ignored))
            return 2;
    }

    // BENCH_SCRIPT_ONLY=N runs only the script lines on N elements (for a
    // profiler's run).
    if (const int only = qEnvironmentVariableIntValue("BENCH_SCRIPT_ONLY")) {
        std::printf("%d elements: %.1f ms\n", only, measureScript(window, dir.path(), only, runs));
        return 0;
    }
    Bounds bounds;
    std::printf("script: %d SETVALUE lines, as a batch run\n", scriptLines);
    std::printf("%8s %10s %10s\n", "N", "ms", "us/line");
    double perLine500 = 0;
    double perLine32000 = 0;
    for (int n : {500, 8000, 32000}) {
        const double ms = measureScript(window, dir.path(), n, runs);
        if (ms < 0)
            return 3;
        const double perLine = ms * 1000.0 / scriptLines;
        std::printf("%8d %10.1f %10.2f\n", n, ms, perLine);
        std::fflush(stdout);
        if (n == 500)
            perLine500 = perLine;
        if (n == 32000)
            perLine32000 = perLine;
    }

    std::printf("\nopen (ms; the look is the program's style, on the form loader's and uic's widgets too)\n");
    std::printf("%8s %10s %10s %10s %10s %10s %10s %10s\n", "N", "look", "no look", "QUiLoader", "setupUi",
                "look/no", "o/QUiL", "o/setupUi");
    double worstLook = 0;
    double worstLoader = 0;
    for (int n : {2000, 8000, 32000}) {
        OpenFigures f;
        // The opens are short: more rounds for a steady best.
        if (!measureOpens(app, window, dir.path(), n, qMax(runs, 5), f))
            return 3;
        std::printf("%8d %10.1f %10.1f %10.1f %10.1f %10.3f %10.3f %10.3f\n", n, f.look, f.plain, f.uiLoader,
                    f.setupUi, f.look / f.plain, f.look / f.uiLoader, f.look / f.setupUi);
        std::fflush(stdout);
        worstLook = qMax(worstLook, f.look / f.plain);
        worstLoader = qMax(worstLoader, f.look / f.uiLoader);
    }

    std::printf("\nrename of one define in the editor (ms)\n");
    // Renames back and forth after the first, which builds the editor's index.
    const RenameMeasure::Times rename2000 = RenameMeasure::measureRename(2000, 3 * runs);
    const RenameMeasure::Times rename32000 = RenameMeasure::measureRename(32000, 3 * runs);
    if (rename2000.best <= 0 || rename32000.best <= 0)
        return 3;
    std::printf("%8s %10s %10s\n", "N", "rename", "first");
    std::printf("%8d %10.3f %10.2f\n%8d %10.3f %10.2f\n", 2000, rename2000.best, rename2000.first, 32000,
                rename32000.best, rename32000.first);

    double openMs = 0;
    double loadMs = 0;
    const int loadSize = skipLarge ? 32000 : 128000;
    if (!measureLoad(window, dir.path(), loadSize, runs, openMs, loadMs))
        return 3;
    std::printf("\nproject load at %d elements: open %.1f ms, load %.1f ms\n", loadSize, openMs, loadMs);

    const RegisterViewMeasure::RegisterViewFigures views =
        RegisterViewMeasure::measureRegisterViews(RegisterViewMeasure::defaultSvdFile(), runs);
    std::printf("\nregister views: %d registers, views %.1f ms, bare table views %.1f ms\n", views.registers,
                views.viewsMs, views.bareMs);

    std::printf("\nbounds:\n");
    bounds.check("script us/line at 32000 / at 500", perLine32000 / perLine500, 1.5);
    bounds.check("open with the look / without (worst N)", worstLook, 1.1);
    bounds.check("open / QUiLoader, same look (worst N)", worstLoader, 1.0);
    bounds.check("rename at 32000 / at 2000", rename32000.best / rename2000.best, 2.0);
    bounds.check(skipLarge ? "load / open at 32000" : "load / open at 128000", loadMs / openMs, 1.3);
    bounds.check("register views / bare table views", views.ratio(), RegisterViewMeasure::goalRatio);
    std::printf("%d bounds missed\n", bounds.missed());
    return bounds.missed() == 0 ? 0 : 4;
}
