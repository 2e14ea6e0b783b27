#pragma once

// The measurement of registerview_bench, for any benchmark that wants its
// figures: reads an SVD file into a panel's register model, takes its largest
// peripheral (most registers) and times showing every one of its registers in
// a RegisterView: creating the views, selecting their registers (which builds
// the tables) and painting each once through grab(). As a yardstick, the same
// number of bare QTableViews get models with the same header and cell texts
// and are painted the same way: a RegisterView is a QTableView, so that pass
// is the least showing the registers this way can cost. Each figure is the
// best of the runs.
//
// Needs a QApplication (offscreen is what the figures are taken with).
// BENCH_CPU=1 times with the main thread's processor time instead of the wall
// clock. A target gets the header, the default file and the libraries by
// linking registerview_measure.
//
// Goal: the views take at most goalRatio times the bare table views. The goal
// cannot be an absolute time: the bare views alone take well over a second
// for the 2,048 registers of the default file here (about 650 us a view),
// nearly all of it Qt creating, laying out and painting table views: a
// table view with its two headers is 19 widgets, and over a third of the
// paint is the raster engine drawing the frame's lines pixel by pixel. The views measure about 1.17 (processor time) to 1.21 (wall clock
// on a busy machine) times the bare ones. Nearly all of the difference is
// the paint of the red header of a read-only column: the header view hands
// the style a copy of its palette with the section's colour, the copy's
// cache key is new at every paint, so the style draws the section's gradient
// and lines anew each time instead of taking its cached pixmap as it does
// for the bare views' grey headers (about 100 us a view). The rest is the
// column delegates the cells are edited with and fitting each header's text
// to its column.

#include "benchtimer.h"
#include "fakeelement.h"
#include "quillpanel.h"
#include "registermodel.h"
#include "registerview.h"
#include "svdstreamreader.h"
#include "testshell.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <memory>
#include <vector>

namespace RegisterViewMeasure {

// The views may take at most this many times the bare table views.
constexpr double goalRatio = 1.25;

// The file measured when none is named: the largest of the SVD fixtures.
inline QString defaultSvdFile()
{
    return QStringLiteral(SVD_FIXTURE_DIR "/nrf54l15_application.svd");
}

// One pass over the peripheral's registers, in nanoseconds per step.
struct Timing {
    qint64 create = 0;
    qint64 fill = 0;
    qint64 paint = 0;
    qint64 total() const { return create + fill + paint; }
};

struct RegisterViewFigures {
    int registers = 0;    // registers of the largest peripheral; 0 when nothing was measured
    double viewsMs = 0;   // the register views: create, select and paint
    double bareMs = 0;    // the bare table views with the same texts
    QString module;       // the largest peripheral
    int columns = 0;      // columns the views showed over all registers
    Timing views;         // the steps of the best run of the views
    Timing bare;          // the steps of the best run of the bare views
    QString error;        // why nothing was measured

    double ratio() const { return bareMs > 0 ? viewsMs / bareMs : 0.0; }
    bool meetsGoal() const { return registers > 0 && ratio() <= goalRatio; }
};

// The file read into a panel, with its largest peripheral.
struct LargestPeripheral {
    std::unique_ptr<TestShell> shell;
    std::unique_ptr<Panel> panel;
    QString module;
    QStringList registers; // sorted by name
    QString error;         // set when the file gave no peripheral
};

inline std::unique_ptr<LargestPeripheral> loadLargestPeripheral(const QString &svdFile)
{
    auto loaded = std::make_unique<LargestPeripheral>();
    QFile file(svdFile);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded->error = QStringLiteral("cannot open %1").arg(svdFile);
        return loaded;
    }
    loaded->shell = std::make_unique<TestShell>();
    loaded->panel = std::make_unique<Panel>(loaded->shell.get());
    SvdStreamReader reader(loaded->panel.get(), QStringLiteral("bench.xml"));
    if (!reader.readData(file.readAll())) {
        loaded->error = QStringLiteral("cannot read %1: %2").arg(svdFile, reader.errorString());
        return loaded;
    }
    const auto &modules = loaded->panel->registries().moduleTable;
    int most = -1;
    for (auto it = modules.constBegin(); it != modules.constEnd(); ++it) {
        const int count = it.value()->registers.size();
        if (count > most || (count == most && it.key() < loaded->module)) {
            most = count;
            loaded->module = it.key();
        }
    }
    if (most <= 0) {
        loaded->error = QStringLiteral("no registers in %1").arg(svdFile);
        return loaded;
    }
    loaded->registers = modules.value(loaded->module)->registers.keys();
    loaded->registers.sort();
    return loaded;
}

// The texts of one view's table: header texts, then cell texts.
using TableTexts = QStringList;

// One run: a view for every register of the module. Each view is a window of
// its own, so that painting one does not lay out all the others again. The
// event loop's share (posted layout requests, zero timers) is counted in.
// *columns gets the columns shown (-1 when nothing was painted), *texts the
// texts of every table.
Q_NEVER_INLINE inline Timing showModule(Panel &panel, const QString &module, const QStringList &registers,
                                        int *columns, std::vector<TableTexts> *texts)
{
    BenchTimer timer;
    Timing timing;
    auto selector = std::make_unique<FakeElement>(QStringLiteral("BENCH_SELECT"));
    auto moduleElement = std::make_unique<FakeElement>(QStringLiteral("BENCH_MODULE"));
    moduleElement->values[KeywordModule] = module;
    panel.registerElement(selector->objectName(), selector.get());
    panel.registerElement(moduleElement->objectName(), moduleElement.get());

    timer.start();
    std::vector<std::unique_ptr<RegisterView>> owned;
    std::vector<RegisterView *> views;
    owned.reserve(std::size_t(registers.size()));
    views.reserve(std::size_t(registers.size()));
    for (int i = 0; i < registers.size(); ++i) {
        owned.push_back(std::make_unique<RegisterView>(QStringLiteral("BENCH_RV%1").arg(i)));
        RegisterView *view = owned.back().get();
        view->resize(640, 60);
        panel.registerElement(view->objectName(), view);
        view->initialize();
        view->setValue(moduleElement->objectName(), KeywordModule);
        views.push_back(view);
    }
    // What the event loop would do next: the layout requests of the new views.
    QCoreApplication::processEvents();
    timing.create = timer.nsecsElapsed();

    timer.restart();
    for (std::size_t i = 0; i < views.size(); ++i) {
        selector->values[KeywordLabel] = registers.at(int(i));
        views[i]->setValue(selector->objectName(), KeywordRegister);
    }
    QCoreApplication::processEvents();
    timing.fill = timer.nsecsElapsed();

    timer.restart();
    qint64 pixels = 0;
    for (RegisterView *view : views)
        pixels += view->grab().width();
    QCoreApplication::processEvents();
    timing.paint = timer.nsecsElapsed();

    *columns = 0;
    texts->clear();
    for (RegisterView *view : views) {
        *columns += view->columnCount();
        TableTexts table;
        QStandardItemModel *model = view->tableModel();
        for (int c = 0; model && c < model->columnCount(); ++c)
            table << model->horizontalHeaderItem(c)->text();
        for (int c = 0; model && c < model->columnCount(); ++c)
            table << model->item(0, c)->text();
        texts->push_back(table);
    }
    if (pixels <= 0)
        *columns = -1;
    // The panel must not reach the views once they are gone.
    panel.registries().forgetAllElements();
    return timing;
}

// The yardstick: bare table views with the same texts, created, filled and
// painted as above.
Q_NEVER_INLINE inline Timing bareTables(const std::vector<TableTexts> &texts)
{
    BenchTimer timer;
    Timing timing;
    timer.start();
    std::vector<std::unique_ptr<QTableView>> views;
    views.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        views.push_back(std::make_unique<QTableView>());
        views.back()->resize(640, 60);
        views.back()->verticalHeader()->hide();
    }
    QCoreApplication::processEvents();
    timing.create = timer.nsecsElapsed();

    timer.restart();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int count = texts[i].size() / 2;
        QTableView *view = views[i].get();
        auto *model = new QStandardItemModel(1, count, view);
        for (int c = 0; c < count; ++c) {
            model->setHorizontalHeaderItem(c, new QStandardItem(texts[i].at(c)));
            model->setItem(0, c, new QStandardItem(texts[i].at(count + c)));
        }
        view->setModel(model);
        for (int c = 0; c < count; ++c)
            view->setColumnWidth(c, 640 / count);
        const int height = view->horizontalHeader()->height() + view->rowHeight(0) + 4;
        view->setMinimumHeight(height);
        view->setMaximumHeight(height);
    }
    QCoreApplication::processEvents();
    timing.fill = timer.nsecsElapsed();

    timer.restart();
    qint64 pixels = 0;
    for (const auto &view : views)
        pixels += view->grab().width();
    QCoreApplication::processEvents();
    timing.paint = timer.nsecsElapsed();
    return pixels > 0 ? timing : Timing();
}

// The views and the yardstick over the peripheral, best of `runs` each.
inline RegisterViewFigures measureRegisterViews(LargestPeripheral &peripheral, int runs)
{
    RegisterViewFigures figures;
    if (!peripheral.error.isEmpty() || !peripheral.panel) {
        figures.error = peripheral.error;
        return figures;
    }
    figures.module = peripheral.module;
    std::vector<TableTexts> texts;
    for (int r = 0; r < std::max(1, runs); ++r) {
        int columns = 0;
        const Timing timing = showModule(*peripheral.panel, peripheral.module, peripheral.registers, &columns, &texts);
        if (r == 0 || timing.total() < figures.views.total())
            figures.views = timing;
        figures.columns = columns;
        const Timing yardstick = bareTables(texts);
        if (r == 0 || yardstick.total() < figures.bare.total())
            figures.bare = yardstick;
    }
    if (figures.columns <= 0) {
        figures.error = QStringLiteral("the views of %1 showed nothing").arg(peripheral.module);
        return figures;
    }
    figures.registers = peripheral.registers.size();
    figures.viewsMs = double(figures.views.total()) / 1e6;
    figures.bareMs = double(figures.bare.total()) / 1e6;
    return figures;
}

// The same, reading the file first (not timed).
inline RegisterViewFigures measureRegisterViews(const QString &svdFile, int runs)
{
    const std::unique_ptr<LargestPeripheral> peripheral = loadLargestPeripheral(svdFile);
    return measureRegisterViews(*peripheral, runs);
}

// The other way to show the peripheral: one register view, as a panel has
// it, taking the module once and then each register in turn, painted after
// each.
struct SteppingFigures {
    double totalMs = 0;         // the whole walk, best of the runs
    double slowestRegisterMs = 0; // the slowest single register of that run
};

Q_NEVER_INLINE inline qint64 stepThroughModule(Panel &panel, const QString &module, const QStringList &registers,
                                               qint64 *slowest)
{
    auto selector = std::make_unique<FakeElement>(QStringLiteral("BENCH_STEP_SELECT"));
    auto moduleElement = std::make_unique<FakeElement>(QStringLiteral("BENCH_STEP_MODULE"));
    moduleElement->values[KeywordModule] = module;
    panel.registerElement(selector->objectName(), selector.get());
    panel.registerElement(moduleElement->objectName(), moduleElement.get());
    RegisterView view(QStringLiteral("BENCH_STEP_VIEW"));
    view.resize(640, 60);
    panel.registerElement(view.objectName(), &view);
    view.initialize();

    BenchTimer timer;
    BenchTimer each;
    timer.start();
    view.setValue(moduleElement->objectName(), KeywordModule);
    *slowest = 0;
    for (const QString &name : registers) {
        each.start();
        selector->values[KeywordLabel] = name;
        view.setValue(selector->objectName(), KeywordRegister);
        view.grab();
        *slowest = std::max(*slowest, each.nsecsElapsed());
    }
    QCoreApplication::processEvents();
    const qint64 total = timer.nsecsElapsed();
    panel.registries().forgetAllElements();
    return total;
}

inline SteppingFigures measureStepping(LargestPeripheral &peripheral, int runs)
{
    SteppingFigures figures;
    if (!peripheral.error.isEmpty() || !peripheral.panel)
        return figures;
    qint64 best = -1;
    for (int r = 0; r < std::max(1, runs); ++r) {
        qint64 slowest = 0;
        const qint64 total = stepThroughModule(*peripheral.panel, peripheral.module, peripheral.registers, &slowest);
        if (best < 0 || total < best) {
            best = total;
            figures.totalMs = double(total) / 1e6;
            figures.slowestRegisterMs = double(slowest) / 1e6;
        }
    }
    return figures;
}

} // namespace RegisterViewMeasure
