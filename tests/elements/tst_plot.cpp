// Plot curves: the sample store, the plot's reset and curve visibility, the
// time axis labels, and the display refresh of curves, dials and
// thermometers on a panel with a test shell in place of the window.

#include "dataclass.h"
#include "fakeelement.h"
#include "floatseriesdata.h"
#include "myqwtplot.h"
#include "quillpanel.h"
#include "scalegauges.h"
#include "testshell.h"
#include "timescaledraw.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <qwt_dial.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_thermo.h>

#include <memory>

namespace {

// The first n slots of a series.
QList<float> slotValues(const FloatSeriesData &series, int n)
{
    // Reads raw slots by index rather than in drawing order, so in sweep mode it shows where each
    // value physically sits, and unused slots read as whatever the store holds there.
    QList<float> values;
    for (int i = 0; i < n; ++i)
        values << series.value(i);
    return values;
}

// The points the curve draws, as y values.
QList<float> drawn(const FloatSeriesData &series)
{
    QList<float> values;
    for (size_t i = 0; i < series.size(); ++i) {
        const QPointF point = series.sample(i);
        // A sample whose x is not its position makes the whole result empty, so a test expecting
        // values fails instead of comparing y values alone.
        if (point.x() != double(i))
            return {};
        values << float(point.y());
    }
    return values;
}

// Both ends are inclusive, so appendRange(s, 1, 7) appends seven values; a range with from above
// to appends nothing.
void appendRange(FloatSeriesData &series, int from, int to)
{
    for (int value = from; value <= to; ++value)
        series.append(float(value));
}

// A curve with its own sample store, attached to the plot.
FloatSeriesData *addCurve(MyQwtPlot *plot, int capacity, bool scrolling = false, bool keepHistory = true)
{
    // The curve takes ownership of the series through setSamples, and the attached plot owns the
    // curve, so the returned pointer is valid only as long as the plot lives.
    auto *series = new FloatSeriesData(capacity, scrolling, keepHistory);
    auto *curve = new QwtPlotCurve;
    curve->setSamples(series);
    curve->attach(plot);
    return series;
}

// QString::arg on doubles uses the shortest general form, so bounds of -1 and 8 give "-1..8" and
// -3.5 and 11 give "-3.5..11".
QString interval(const MyQwtPlot *plot, int axis)
{
    const QwtScaleDiv &div = plot->axisScaleDiv(axis);
    return QStringLiteral("%1..%2").arg(div.lowerBound()).arg(div.upperBound());
}

} // namespace

// Each private slot is one Qt Test function. init and cleanup run around every function, and
// around every data row of the data-driven ones, so no plot or registration carries from one case
// to the next.
class TestPlot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // FloatSeriesData
    void sweepWrapsToTheLeftEdge();
    void scrollDropsTheOldestSample();
    void clearSamplesKeepsTheRunningNumber();
    void capacityIsClampedToTheBuffer_data();
    void capacityIsClampedToTheBuffer();
    void smallerCapacityKeepsIndexesInside();

    // MyQwtPlot
    void resetRestoresPresetsAndEmptiesCurves();
    void resetClampsTheCapacity();
    void curveVisibilityTakesOneBitPerCurve();
    void replotRequestsAreCoalesced();

    // TimeScaleDraw
    void timeLabels_data();
    void timeLabels();

    // Display refresh
    void sweepCompleteMovesTheTimeAxis_data();
    void sweepCompleteMovesTheTimeAxis();
    void automaticYScaleOnlyWidens();
    void curveTakesVariableAndElementValues();
    void gaugesShowTheWholeValue_data();
    void gaugesShowTheWholeValue();
    void workerThreadSamplesArriveInOrder();

private:
    // A plot registered with the panel, its presets set as the reader sets them.
    MyQwtPlot *makePlot(quint32 maxX, float minY = 0.0f, float maxY = 1000.0f);

    std::unique_ptr<TestShell> shell;
    std::unique_ptr<Panel> panel;
    std::unique_ptr<QWidget> window;
};

void TestPlot::init()
{
    // The panel is built on the shell pointer, so the shell must exist first and outlive it.
    shell = std::make_unique<TestShell>();
    panel = std::make_unique<Panel>(shell.get());
    window = std::make_unique<QWidget>();
}

void TestPlot::cleanup()
{
    // Plots are children of the window and are deleted with it here. The panel goes next and the
    // shell last, the reverse of construction.
    window.reset();
    panel.reset();
    shell.reset();
}

MyQwtPlot *TestPlot::makePlot(quint32 maxX, float minY, float maxY)
{
    auto *plot = new MyQwtPlot(window.get());
    // The object name matches the registry key, so both the panel lookup and the widget tree see
    // the same name.
    plot->setObjectName(QStringLiteral("PLOT"));
    plot->setPresetRanges(0, maxX, minY, maxY);
    // QwtPlot takes ownership of the scale draw, so no one else deletes it.
    plot->setAxisScaleDraw(QwtPlot::xBottom, new TimeScaleDraw);
    panel->registries().setPlot(QStringLiteral("PLOT"), plot);
    return plot;
}

// ---------------------------------------------------------------------------
// FloatSeriesData

void TestPlot::sweepWrapsToTheLeftEdge()
{
    FloatSeriesData series(5);
    QVERIFY(!series.oszi());
    QVERIFY(series.history());
    // Values 1 to 5 fill slots 0 to 4, then 6 and 7 overwrite slots 0 and 1, leaving the write
    // index at 2 while the running count keeps all 7.
    appendRange(series, 1, 7);
    QCOMPARE(series.size(), size_t(5));
    QCOMPARE(slotValues(series, 5), (QList<float>{6, 7, 3, 4, 5}));
    // A sweep draws slots in slot order with x equal to the slot index, so the drawn curve matches
    // the raw layout, wrap and all.
    QCOMPARE(drawn(series), (QList<float>{6, 7, 3, 4, 5}));
    QCOMPARE(series.writeIndex(), 2);
    QCOMPARE(series.sampleCount(), 7u);
}

void TestPlot::scrollDropsTheOldestSample()
{
    FloatSeriesData series(3, true);
    appendRange(series, 1, 5);
    QCOMPARE(drawn(series), (QList<float>{3, 4, 5}));
    // Once full, a scrolling store keeps its write index at the capacity and shifts instead of
    // wrapping.
    QCOMPARE(series.writeIndex(), 3);
    QCOMPARE(series.sampleCount(), 5u);

    // Many times round: still the newest samples, oldest first.
    appendRange(series, 6, 1000);
    QCOMPARE(drawn(series), (QList<float>{998, 999, 1000}));
    QCOMPARE(series.sampleCount(), 1000u);

    // A new strip starts at the left again.
    series.clearSamples();
    appendRange(series, 1, 2);
    QCOMPARE(drawn(series), (QList<float>{1, 2}));
}

void TestPlot::clearSamplesKeepsTheRunningNumber()
{
    FloatSeriesData series(5);
    // The bounding rectangle does not follow the data: it is identical before and after appending
    // 1 to 7.
    const QRectF emptyRect = series.boundingRect();
    appendRange(series, 1, 7);
    QCOMPARE(series.boundingRect(), emptyRect);
    QCOMPARE(emptyRect, QRectF(0, 0, 400, 860));

    // clearSamples empties the visible data and zeros the slots but keeps the running sample
    // count; only clear resets that count too.
    series.clearSamples();
    QCOMPARE(series.size(), size_t(0));
    QCOMPARE(series.writeIndex(), 0);
    QCOMPARE(series.sampleCount(), 7u);
    QCOMPARE(slotValues(series, 5), (QList<float>{0, 0, 0, 0, 0}));
    series.append(9);
    QCOMPARE(drawn(series), QList<float>{9});

    series.clear();
    QCOMPARE(series.size(), size_t(0));
    QCOMPARE(series.sampleCount(), 0u);
    QCOMPARE(series.value(0), 0.0f);
}

void TestPlot::capacityIsClampedToTheBuffer_data()
{
    QTest::addColumn<qint64>("requested");
    QTest::addColumn<int>("capacity");
    // Zero and negative requests give a capacity of 1; anything above 20000 is cut to 20000.
    QTest::newRow("zero") << qint64(0) << 1;
    QTest::newRow("negative") << qint64(-5) << 1;
    QTest::newRow("ordinary") << qint64(500) << 500;
    QTest::newRow("whole buffer") << qint64(20000) << 20000;
    QTest::newRow("one beyond") << qint64(20001) << 20000;
    QTest::newRow("huge") << qint64(1) << 20000; // replaced by 2^40 below
}

void TestPlot::capacityIsClampedToTheBuffer()
{
    QFETCH(qint64, requested);
    QFETCH(int, capacity);
    // The row's stored value is only a placeholder; the tag check substitutes 2^40 before use.
    if (QByteArray(QTest::currentDataTag()) == "huge")
        requested = qint64(1) << 40;

    QCOMPARE(FloatSeriesData::clampedCapacity(requested), capacity);
    for (const bool scrolling : {false, true}) {
        FloatSeriesData series(0, scrolling);
        series.setCapacity(requested);
        QCOMPARE(series.capacity(), capacity);
        // Past the end of the buffer: nothing is written beyond it, and the
        // newest sample is where the mode puts it.
        const int count = capacity + 3;
        appendRange(series, 1, count);
        QCOMPARE(series.size(), size_t(capacity));
        // A full scrolling store leaves the write index equal to the capacity, so the bound here
        // is inclusive.
        QVERIFY(series.writeIndex() <= capacity);
        const int newestSlot = scrolling ? capacity - 1 : (count - 1) % capacity;
        QCOMPARE(series.value(newestSlot), float(count));
    }
}

void TestPlot::smallerCapacityKeepsIndexesInside()
{
    FloatSeriesData sweep(10);
    appendRange(sweep, 1, 8);
    // Shrinking 10 slots holding 1 to 8 down to 5 drops the values 6 to 8 and moves the write
    // index back to 0, so the next value, 9, overwrites slot 0.
    sweep.setCapacity(5);
    QCOMPARE(sweep.size(), size_t(5));
    QCOMPARE(sweep.writeIndex(), 0);
    sweep.append(9);
    QCOMPARE(drawn(sweep), (QList<float>{9, 2, 3, 4, 5}));

    // A scrolled strip keeps its newest samples, in order.
    FloatSeriesData strip(5, true);
    appendRange(strip, 1, 7);
    // The strip holds 3 to 7. Shrinking to 3 keeps the newest three, 5 to 7. Growing to 6 keeps 6,
    // 7 and 8 and appends 9 after them, giving a size of 4.
    strip.setCapacity(3);
    QCOMPARE(drawn(strip), (QList<float>{5, 6, 7}));
    strip.append(8);
    QCOMPARE(drawn(strip), (QList<float>{6, 7, 8}));
    strip.setCapacity(6);
    strip.append(9);
    QCOMPARE(drawn(strip), (QList<float>{6, 7, 8, 9}));
}

// ---------------------------------------------------------------------------
// MyQwtPlot

void TestPlot::resetRestoresPresetsAndEmptiesCurves()
{
    MyQwtPlot *plot = makePlot(100, -1.0f, 8.0f);
    // One sweep curve and one scrolling curve, each with capacity 50, are fed 70 values so both
    // have wrapped or scrolled before the reset.
    QList<FloatSeriesData *> series{addCurve(plot, 50), addCurve(plot, 50, true)};
    for (FloatSeriesData *s : series)
        appendRange(*s, 1, 70);
    // What setDef and the automatic scale change.
    plot->minY = -3.5f;
    plot->maxY = 11.0f;
    plot->minX = 10;
    plot->maxX = 400;

    // reset empties both stores, resizes them to the preset maxX of 100, and restores the ranges
    // from the presets rather than from the changed fields.
    plot->reset();
    // QwtPlot brings the axes' scale divisions up to date during replot, so the intervals are read
    // only after it.
    plot->replot();
    for (FloatSeriesData *s : series) {
        QCOMPARE(s->size(), size_t(0));
        QCOMPARE(s->sampleCount(), 0u);
        QCOMPARE(s->writeIndex(), 0);
        QCOMPARE(s->capacity(), 100);
    }
    QCOMPARE(plot->minY, -1.0f);
    QCOMPARE(plot->maxY, 8.0f);
    QCOMPARE(plot->minX, 0u);
    QCOMPARE(plot->maxX, 100u);
    QCOMPARE(interval(plot, QwtPlot::xBottom), QStringLiteral("0..100"));
    QCOMPARE(interval(plot, QwtPlot::yLeft), QStringLiteral("-1..8"));
}

void TestPlot::resetClampsTheCapacity()
{
    // The presets 0, 20001 and 4000000000 map through clampedCapacity to 1, 20000 and 20000.
    // Feeding 25000 values then checks that no store grows past the buffer.
    for (const quint32 maxX : {0u, 20001u, 4000000000u}) {
        MyQwtPlot *plot = makePlot(maxX);
        FloatSeriesData *series = addCurve(plot, 10);
        plot->reset();
        QCOMPARE(series->capacity(), FloatSeriesData::clampedCapacity(maxX));
        appendRange(*series, 1, 25000);
        QVERIFY(series->size() <= size_t(FloatSeriesData::maxCapacity));
        // Deleting the plot also deletes its curve and series, so the next iteration starts with a
        // fresh plot under the same name.
        delete plot;
    }
}

void TestPlot::curveVisibilityTakesOneBitPerCurve()
{
    MyQwtPlot *plot = makePlot(100);
    // The grid is a non-curve item; it must stay visible whatever mask is set.
    auto *grid = new QwtPlotGrid;
    grid->attach(plot);
    // The mask has 32 bits, so with 33 curves curve i follows bit i % 32 and curve 32 shares bit 0
    // with curve 0.
    for (int i = 0; i < 33; ++i)
        addCurve(plot, 10);
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);

    // The mask 5 has bits 0 and 2 set, so curves 0 and 2 are shown and curve 1 is hidden.
    plot->setCurveVisibility(5);
    QCOMPARE(plot->curveMask, 5u);
    QVERIFY(curves.at(0)->isVisible());
    QVERIFY(!curves.at(1)->isVisible());
    QVERIFY(curves.at(2)->isVisible());
    QVERIFY(grid->isVisible());
    // The 33rd curve takes bit 0 again.
    QVERIFY(curves.at(32)->isVisible());
    // Only bit 31 is set, which shows curve 31 and hides curves 0 and 32 together.
    plot->setCurveVisibility(0x80000000u);
    QVERIFY(curves.at(31)->isVisible());
    QVERIFY(!curves.at(32)->isVisible());
    QVERIFY(!curves.at(0)->isVisible());
}

void TestPlot::replotRequestsAreCoalesced()
{
    MyQwtPlot *plot = makePlot(100);
    QVERIFY(plot->replotCoalescing());
    const quint64 before = plot->replotCount();
    for (int i = 0; i < 10; ++i)
        plot->requestReplot();
    // With coalescing on, a request never replots at once; the ten requests wait for the timer.
    QCOMPARE(plot->replotCount(), before);
    // QTRY_COMPARE runs the event loop until the timer fires, and the ten requests yield one
    // replot.
    QTRY_COMPARE(plot->replotCount(), before + 1);
    // Nothing left pending: no second replot follows.
    QTest::qWait(3 * MyQwtPlot::replotInterval);
    QCOMPARE(plot->replotCount(), before + 1);

    // A replot made meanwhile serves the request.
    plot->requestReplot();
    // The direct replot counts once, and the pending timer then finds nothing to do, so the total
    // rises by 2 rather than 3.
    plot->replot();
    QTest::qWait(3 * MyQwtPlot::replotInterval);
    QCOMPARE(plot->replotCount(), before + 2);

    plot->setReplotCoalescing(false);
    for (int i = 0; i < 10; ++i)
        plot->requestReplot();
    // With coalescing off, each request replots at once: ten more on top of the earlier two gives
    // 12.
    QCOMPARE(plot->replotCount(), before + 12);
}

// ---------------------------------------------------------------------------
// TimeScaleDraw

void TestPlot::timeLabels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("label");
    // Format 1 shows (value + offset) * factor as minutes and seconds with the fraction dropped.
    // With offset 100 and factor 0.5, a value of 20 gives (20 + 100) * 0.5 = 60, shown as "01:00".
    // Minutes wrap at 60, so 3725 s shows "02:05".
    QTest::newRow("mm:ss") << 1 << 0.0 << 1.0 << 75.0 << "01:15";
    QTest::newRow("mm:ss past an hour") << 1 << 0.0 << 1.0 << 3725.0 << "02:05";
    QTest::newRow("mm:ss fraction dropped") << 1 << 0.0 << 1.0 << 59.9 << "00:59";
    QTest::newRow("mm:ss with offset and factor") << 1 << 100.0 << 0.5 << 20.0 << "01:00";
    // Any other format shows the whole number: 7 * 0.5 = 3.5 gives "3", and -4 shows "0".
    QTest::newRow("number with factor") << 0 << 0.0 << 0.5 << 7.0 << "3";
    QTest::newRow("number with offset") << 0 << 400.0 << 1.0 << 5.0 << "405";
    QTest::newRow("other format is a number") << 2 << 0.0 << 1.0 << 75.0 << "75";
    QTest::newRow("negative number") << 0 << 0.0 << 1.0 << -4.0 << "0";
}

void TestPlot::timeLabels()
{
    QFETCH(int, format);
    QFETCH(double, offset);
    QFETCH(double, factor);
    QFETCH(double, value);
    QFETCH(QString, label);
    TimeScaleDraw draw;
    // A fresh draw has offset 0, factor 1 and format 0, so the plain-number rows rely only on the
    // setters below.
    QCOMPARE(draw.offset(), 0.0);
    QCOMPARE(draw.xFactor(), 1.0);
    QCOMPARE(draw.xScaleFormat(), quint16(0));
    draw.setXScaleFormat(quint16(format));
    draw.setOffset(offset);
    draw.setXFactor(factor);
    QCOMPARE(draw.label(value).text(), label);
}

// ---------------------------------------------------------------------------
// Display refresh

void TestPlot::sweepCompleteMovesTheTimeAxis_data()
{
    QTest::addColumn<bool>("history");
    QTest::newRow("history kept") << true;
    QTest::newRow("restart") << false;
}

void TestPlot::sweepCompleteMovesTheTimeAxis()
{
    QFETCH(bool, history);
    // With maxX 4, every fourth value completes a sweep of the four-slot curve.
    MyQwtPlot *plot = makePlot(4);
    FloatSeriesData *sweep = addCurve(plot, 4, false, history);
    QwtPlotCurve *sweepCurve = static_cast<QwtPlotCurve *>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).last());
    FloatSeriesData *strip = addCurve(plot, 4, true, history);
    QwtPlotCurve *stripCurve = static_cast<QwtPlotCurve *>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).last());
    DataClass variable(QStringLiteral("SPEED"));
    // Both curves are registered under the variable's name, so each value reaches both.
    panel->registries().addCurve(QStringLiteral("SPEED"), sweepCurve);
    panel->registries().addCurve(QStringLiteral("SPEED"), stripCurve);
    panel->wiring().connectVariableToCurves(&variable);

    for (uint value = 1; value <= 3; ++value)
        variable.setValue(value);
    QCOMPARE(plot->timeScaleDraw()->offset(), 0.0);
    // The fourth value fills the sweep and moves the axis offset to 4. Without history the sweep
    // is emptied, yet its running count stays at 4.
    variable.setValue(4);
    QCOMPARE(plot->timeScaleDraw()->offset(), 4.0);
    QCOMPARE(drawn(*sweep), history ? (QList<float>{1, 2, 3, 4}) : QList<float>());
    QCOMPARE(sweep->sampleCount(), 4u);

    for (uint value = 5; value <= 7; ++value)
        variable.setValue(value);
    QCOMPARE(plot->timeScaleDraw()->offset(), 4.0);
    // With history kept, 5 to 7 overwrite slots 0 to 2 and the old 4 stays in slot 3; after a
    // restart only the new values are present.
    QCOMPARE(drawn(*sweep), history ? (QList<float>{5, 6, 7, 4}) : (QList<float>{5, 6, 7}));
    variable.setValue(8);
    QCOMPARE(plot->timeScaleDraw()->offset(), 8.0);
    // A strip is never cleared.
    QCOMPARE(drawn(*strip), (QList<float>{5, 6, 7, 8}));

    // Without maxX there is no sweep: the axis stays where it is.
    plot->maxX = 0;
    for (uint value = 9; value <= 16; ++value)
        variable.setValue(value);
    QCOMPARE(plot->timeScaleDraw()->offset(), 8.0);
}

void TestPlot::automaticYScaleOnlyWidens()
{
    MyQwtPlot *plot = makePlot(100, 0.0f, 8.0f);
    plot->setAxisScale(QwtPlot::yLeft, 0.0, 8.0);
    addCurve(plot, 100);
    // No grid is attached here, so the last item is the curve just added.
    panel->registries().addCurve(QStringLiteral("LEVEL"), static_cast<QwtPlotCurve *>(plot->itemList().last()));
    FakeElement element(QStringLiteral("LEVEL"));
    connect(&element, &FakeElement::updateMathLabels, panel.get(), &Panel::on_updateCurve);
    // The element's first value is the text the panel parses on each signal.
    auto feed = [&element](const QString &text) {
        element.values[0] = text;
        emit element.updateMathLabels();
    };

    // Off: the range stays.
    feed(QStringLiteral("10.2"));
    feed(QStringLiteral("-3.5"));
    QCOMPARE(plot->maxY, 8.0f);
    QCOMPARE(plot->minY, 0.0f);

    plot->autoScaleMinY = true;
    plot->autoScaleMaxY = true;
    // 10.2 raises maxY to the whole number 11, while -3.5 sets minY to exactly -3.5.
    feed(QStringLiteral("10.2"));
    QCOMPARE(plot->maxY, 11.0f);
    feed(QStringLiteral("-3.5"));
    QCOMPARE(plot->minY, -3.5f);
    // Inside the range: nothing moves back.
    feed(QStringLiteral("5"));
    QCOMPARE(plot->minY, -3.5f);
    QCOMPARE(plot->maxY, 11.0f);
    // The axis follows through the plot's replot, which may be deferred, so the interval is polled
    // rather than read at once.
    QTRY_COMPARE(interval(plot, QwtPlot::yLeft), QStringLiteral("-3.5..11"));
    // The presets stay for the reset.
    QCOMPARE(plot->presetMinY(), 0.0f);
    QCOMPARE(plot->presetMaxY(), 8.0f);
}

void TestPlot::curveTakesVariableAndElementValues()
{
    MyQwtPlot *plot = makePlot(100);
    FloatSeriesData *series = addCurve(plot, 100);
    auto *curve = static_cast<QwtPlotCurve *>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).last());
    panel->registries().addCurve(QStringLiteral("SRC"), curve);
    // The null entry sits under the same name, so every refresh must skip it rather than
    // dereference it.
    panel->registries().addCurve(QStringLiteral("SRC"), nullptr); // a null entry is skipped
    DataClass variable(QStringLiteral("SRC"));
    panel->wiring().connectVariableToCurves(&variable);
    FakeElement element(QStringLiteral("SRC"));
    connect(&element, &FakeElement::updateMathLabels, panel.get(), &Panel::on_updateCurve);
    // OTHER has no curve registered, so its value must not appear anywhere.
    DataClass other(QStringLiteral("OTHER"));
    panel->wiring().connectVariableToCurves(&other);

    // 4000000000 fits in an unsigned variable and is stored as the float 4e9. "2.5" parses to 2.5,
    // and "abc" is appended as 0 rather than skipped.
    variable.setValue(4000000000u);
    element.values[0] = QStringLiteral("2.5");
    emit element.updateMathLabels();
    element.values[0] = QStringLiteral("abc");
    emit element.updateMathLabels();
    other.setValue(7);
    // Reached directly, not through a signal: no sender, nothing appended.
    panel->on_updateCurve();
    QCOMPARE(drawn(*series), (QList<float>{4e9f, 2.5f, 0.0f}));
}

void TestPlot::gaugesShowTheWholeValue_data()
{
    QTest::addColumn<bool>("fromVariable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("shown");
    // Element text is shown as a whole number: 12.7 becomes 12, text that is no number becomes 0,
    // and 1e12 is capped at 4294967295. A variable's 3000000000 is shown as it is.
    QTest::newRow("element 12.7") << false << "12.7" << 12.0;
    QTest::newRow("element no number") << false << "abc" << 0.0;
    QTest::newRow("element beyond 32 bits") << false << "1e12" << 4294967295.0;
    QTest::newRow("variable") << true << "3000000000" << 3000000000.0;
}

void TestPlot::gaugesShowTheWholeValue()
{
    QFETCH(bool, fromVariable);
    QFETCH(QString, text);
    QFETCH(double, shown);
    auto *dial = new QwtDial(window.get());
    // The scale runs to 5e9 so that none of the expected values is cut off by the widgets' own
    // range.
    dial->setScale(0.0, 5e9);
    // Starting the dial at 1 makes a refresh to 0 visible in the "no number" row.
    dial->setValue(1.0);
    auto *thermo = new QwtThermo(window.get());
    thermo->setScale(0.0, 5e9);
    attachSourceDisplay(dial);
    attachSourceDisplay(thermo);
    // addSourceDisplay reports whether the display was accepted; both widgets must be.
    QVERIFY(panel->registries().addSourceDisplay(QStringLiteral("GAUGE"), dial));
    QVERIFY(panel->registries().addSourceDisplay(QStringLiteral("GAUGE"), thermo));

    DataClass variable(QStringLiteral("GAUGE"));
    FakeElement element(QStringLiteral("GAUGE"));
    if (fromVariable) {
        panel->wiring().connectVariableToSourceDisplays(&variable);
        variable.setValue(text.toUInt());
    } else {
        connect(&element, &FakeElement::updateMathLabels, panel.get(), &Panel::on_updateSourceDisplays);
        element.values[0] = text;
        emit element.updateMathLabels();
    }
    QCOMPARE(dial->value(), shown);
    QCOMPARE(thermo->value(), shown);

    // A sender that is neither a variable nor an element changes nothing.
    QObject stranger;
    // This first rename happens before the connection, so only the second rename reaches the slot.
    stranger.setObjectName(QStringLiteral("GAUGE"));
    connect(&stranger, &QObject::objectNameChanged, panel.get(), &Panel::on_updateSourceDisplays);
    stranger.setObjectName(QStringLiteral("GAUGE2"));
    QCOMPARE(dial->value(), shown);
}

// A variable polled in a worker thread, as the target link polls: each value
// is set and signalled there and reaches the curve through a queued
// connection. The worker sets the next value only once the GUI thread has
// taken the last one, so every sample is read exactly as it was set.
void TestPlot::workerThreadSamplesArriveInOrder()
{
    constexpr uint count = 200;
    MyQwtPlot *plot = makePlot(1000);
    FloatSeriesData *series = addCurve(plot, 1000);
    panel->registries().addCurve(QStringLiteral("POLLED"), static_cast<QwtPlotCurve *>(plot->itemList().last()));

    QThread worker;
    // The variable lives on the heap because it moves to the worker thread and is deleted there
    // through deleteLater when the thread finishes.
    auto *variable = new DataClass(QStringLiteral("POLLED"));
    variable->moveToThread(&worker);
    // The connection is made after the move, so signals emitted in the worker reach the panel in
    // the GUI thread as queued calls.
    panel->wiring().connectVariableToCurves(variable);
    QSemaphore taken;
    // Queued after the panel's connection: runs once the refresh has run.
    connect(variable, &DataClass::updateLEDs, this, [&taken] { taken.release(); }, Qt::QueuedConnection);
    // The variable is the context object, so this handler runs in the worker thread. It blocks on
    // the semaphore after each value until the GUI thread has processed that value.
    connect(&worker, &QThread::started, variable, [variable, &taken] {
        for (uint value = 1; value <= count; ++value) {
            variable->setValue(value);
            taken.acquire();
        }
    });
    connect(&worker, &QThread::finished, variable, &QObject::deleteLater);
    worker.start();
    // QTRY_COMPARE keeps the GUI event loop running, which delivers the queued refreshes and the
    // releases, until all 200 samples are counted.
    QTRY_COMPARE(series->sampleCount(), count);
    worker.quit();
    // The worker's loop has ended with the last acquire, so quit lets the thread finish within the
    // five-second wait.
    QVERIFY(worker.wait(5000));

    QList<float> expected;
    for (uint value = 1; value <= count; ++value)
        expected << float(value);
    // The capacity of 1000 is far above the 200 values sent, so nothing wraps and the drawn values
    // are exactly 1 to 200 in order.
    QCOMPARE(drawn(*series), expected);
}

QTEST_MAIN(TestPlot)
#include "tst_plot.moc"
