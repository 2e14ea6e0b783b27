// Times showing every register of an SVD file's largest peripheral in a
// RegisterView (create, select, first paint offscreen) against bare
// QTableViews holding the same texts, then steps one register view through
// all of them. The measurement, its goal and where the time goes are in
// registerviewmeasure.h. Runs offscreen unless a platform is named. The best
// of R runs is printed, with the goal and "holds" or "MISSED".
//
//   registerview_bench [FILE] [--runs R]   (default: nrf54l15_application.svd)

#include "registerviewmeasure.h"

#include <QApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

void print(const char *title, const RegisterViewMeasure::Timing &timing, int views)
{
    std::printf("%s\n", title);
    std::printf("  create views:        %8.2f ms\n", timing.create / 1e6);
    std::printf("  select registers:    %8.2f ms\n", timing.fill / 1e6);
    std::printf("  first paint (grab):  %8.2f ms\n", timing.paint / 1e6);
    std::printf("  total:               %8.2f ms (%.1f us per view)\n", timing.total() / 1e6,
                views > 0 ? timing.total() / 1e3 / views : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLMATE_NONINTERACTIVE", "1");
    QApplication app(argc, argv);
    QString path = RegisterViewMeasure::defaultSvdFile();
    int runs = 5;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else
            path = args.at(i);
    }

    const auto peripheral = RegisterViewMeasure::loadLargestPeripheral(path);
    if (!peripheral->error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(peripheral->error));
        return 1;
    }
    const RegisterViewMeasure::RegisterViewFigures figures =
        RegisterViewMeasure::measureRegisterViews(*peripheral, runs);
    if (!figures.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(figures.error));
        return 1;
    }
    std::printf("file: %s, largest peripheral %s with %d registers, %d columns shown\n", qPrintable(path),
                qPrintable(figures.module), figures.registers, figures.columns);
    print("RegisterView per register:", figures.views, figures.registers);
    print("bare QTableView per register (yardstick):", figures.bare, figures.registers);
    std::printf("RegisterView total: %.2f ms, bare views %.2f ms: %.2f times the bare views "
                "(goal: at most %.2f times): %s\n",
                figures.viewsMs, figures.bareMs, figures.ratio(), RegisterViewMeasure::goalRatio,
                figures.meetsGoal() ? "holds" : "MISSED");

    const RegisterViewMeasure::SteppingFigures stepped = RegisterViewMeasure::measureStepping(*peripheral, runs);
    std::printf("one RegisterView stepping through all %d registers: %.2f ms (%.1f us per register, "
                "slowest single register %.2f ms)\n",
                figures.registers, stepped.totalMs, stepped.totalMs * 1e3 / figures.registers,
                stepped.slowestRegisterMs);
    return 0;
}
