/*
 * Drives a Qwt plot whose curves keep float samples in FloatSeriesData stores: the panel appends
 * samples, sets ranges and options through editor rows or keys, and edits curves in a dialog. The
 * preset ranges are what reset returns to; minX, maxX, minY and maxY are the live ranges that
 * autoscaling and keys move. appendCurveSample stores a sample, moves the time base at each full
 * sweep, widens the y scale and asks for a replot. requestReplot may defer that replot so a stream
 * of samples redraws at most once per interval. A curve's place in the item list identifies it:
 * the "data" property holds one source per curve at that index, and the visibility mask uses the
 * same order.
 */
#include "myqwtplot.h"

#include "activeelement.h"
#include "container.h"
#include "curvesamples.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "floatseriesdata.h"
#include "kindedits.h"
#include "numberliteral.h"
#include "timescaledraw.h"

#include <QColor>
#include <QPointF>
#include <QXmlStreamWriter>
#include <qwt_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_widget.h>

#include <cmath>
#include <limits>

MyQwtPlot::MyQwtPlot(QWidget *parent)
    : QwtPlot(parent)
{
    // A single-shot precise timer serves deferred replots. The lambda checks the pending flag
    // because replot() may already have run directly.
    m_replotTimer.setSingleShot(true);
    m_replotTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replotTimer, &QTimer::timeout, this, [this] {
        if (m_replotPending)
            replot();
    });
}

void MyQwtPlot::setPresetRanges(quint32 presetMinX, quint32 presetMaxX, float presetMinY, float presetMaxY)
{
    // Both the presets and the live ranges are set, so new presets take effect at once and are
    // also what reset returns to.
    m_presetMinX = presetMinX;
    m_presetMaxX = presetMaxX;
    m_presetMinY = presetMinY;
    m_presetMaxY = presetMaxY;
    minX = presetMinX;
    maxX = presetMaxX;
    minY = presetMinY;
    maxY = presetMaxY;
}

FloatSeriesData *MyQwtPlot::seriesOf(QwtPlotCurve *curve)
{
    // Null for a null curve or for one whose data is not a FloatSeriesData.
    return curve ? dynamic_cast<FloatSeriesData *>(curve->data()) : nullptr;
}

void MyQwtPlot::takeReaderColour(const QString &rgb, const std::function<QColor()> &colour)
{
    // Only the colour function is used.
    Q_UNUSED(rgb)
    setCanvasBackground(colour());
}

QList<QwtPlotCurve *> MyQwtPlot::heldCurves() const
{
    QList<QwtPlotCurve *> curves;
    for (QwtPlotItem *item : itemList(QwtPlotItem::Rtti_PlotCurve))
        curves.append(static_cast<QwtPlotCurve *>(item));
    return curves;
}

void MyQwtPlot::reset()
{
    // Every curve is emptied and given the preset width as capacity, and the live ranges and axes
    // return to the presets. No replot happens here; applyPlotKey replots after calling it.
    const QwtPlotItemList curves = itemList(QwtPlotItem::Rtti_PlotCurve);
    for (QwtPlotItem *item : curves) {
        if (FloatSeriesData *series = seriesOf(static_cast<QwtPlotCurve *>(item))) {
            series->clear();
            series->setCapacity(m_presetMaxX);
        }
    }
    minY = m_presetMinY;
    maxY = m_presetMaxY;
    minX = m_presetMinX;
    maxX = m_presetMaxX;
    setAxisScale(QwtPlot::xBottom, double(minX), double(maxX), 0.0);
    setAxisScale(QwtPlot::yLeft, double(minY), double(maxY), 0.0);
}

// Bit i of the mask shows curve i. Past 32 curves the bits repeat, so curve 32 uses bit 0 again.
// Example: mask 5 shows curves 0 and 2.
void MyQwtPlot::setCurveVisibility(uint mask)
{
    curveMask = mask;
    int bit = 0;
    const QwtPlotItemList curves = itemList(QwtPlotItem::Rtti_PlotCurve);
    for (QwtPlotItem *item : curves) {
        item->setVisible((mask >> bit) & 1u);
        bit = (bit + 1) % 32;
    }
}

void MyQwtPlot::setCurveCapacity(qint64 capacity)
{
    const QwtPlotItemList curves = itemList(QwtPlotItem::Rtti_PlotCurve);
    for (QwtPlotItem *item : curves) {
        if (FloatSeriesData *series = seriesOf(static_cast<QwtPlotCurve *>(item)))
            series->setCapacity(capacity);
    }
}

TimeScaleDraw *MyQwtPlot::timeScaleDraw()
{
    return dynamic_cast<TimeScaleDraw *>(axisScaleDraw(QwtPlot::xBottom));
}

// Sets the offset for the time labels, then repaints only the axis widget so its labels redraw
// without a full replot.
void MyQwtPlot::setTimeBase(double offset)
{
    if (TimeScaleDraw *draw = timeScaleDraw())
        draw->setOffset(offset);
    if (QwtScaleWidget *axis = axisWidget(QwtPlot::xBottom))
        axis->update();
}

// Without coalescing, each request replots at once. With it, a pending request absorbs all later
// ones until the timer fires or a direct replot runs.
void MyQwtPlot::requestReplot()
{
    if (!m_coalesceReplots) {
        replot();
        return;
    }
    if (m_replotPending)
        return;
    m_replotPending = true;
    // The first request after a quiet spell is served in the next turn of
    // the event loop; a steady stream once a frame.
    const qint64 since = m_sinceReplot.isValid() ? m_sinceReplot.elapsed() : replotInterval;
    // The delay is the interval minus the time since the last replot, kept between 0 and the
    // interval. With an interval of 20 ms, 5 ms since gives 15 ms and 30 ms since gives 0. A plot
    // that never replotted gets 0.
    m_replotTimer.start(int(qBound<qint64>(0, replotInterval - since, replotInterval)));
}

// Direct replots run through here too, so they clear the pending flag, stop the timer, restart the
// interval measurement and count each real replot.
void MyQwtPlot::replot()
{
    // A replot now serves a deferred one as well.
    m_replotPending = false;
    m_replotTimer.stop();
    m_sinceReplot.start();
    ++m_replotCount;
    QwtPlot::replot();
}

// The row names editPlotRow applies; any other row is left to other handlers.
static const char *const plotRows[] = {"minX", "maxX", "minY", "maxY", "oszi", "history", "xScaleFormat",
                                "xLabel", "yLabel", "autoScaleMinY", "autoScaleMaxY", "xFactor", "grid"};

static bool isPlotRow(const QString &name)
{
    for (const char *row : plotRows) {
        if (name == QLatin1String(row))
            return true;
    }
    return false;
}

// A plot row: the plot changes and the row is kept (false: not applied).
static bool setPlotRow(MyQwtPlot *plot, const QString &name, const QString &value)
{
    // X limits are read as integers and stored as quint32. A new maxX also resizes every curve's
    // store within clampedCapacity.
    if (name == QLatin1String("minX") || name == QLatin1String("maxX")) {
        const quint32 n = quint32(value.toInt());
        if (name == QLatin1String("minX")) {
            plot->setPresetRanges(n, plot->presetMaxX(), plot->presetMinY(), plot->presetMaxY());
        } else {
            plot->setPresetRanges(plot->presetMinX(), n, plot->presetMinY(), plot->presetMaxY());
            // The sample stores follow the new width, within their limits.
            for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
                if (FloatSeriesData *data = MyQwtPlot::seriesOf(static_cast<QwtPlotCurve *>(item)))
                    data->setCapacity(FloatSeriesData::clampedCapacity(n));
            }
        }
        // The axis takes the live range, which setPresetRanges has just made equal to the presets.
        plot->setAxisScale(QwtPlot::xBottom, double(plot->minX), double(plot->maxX), 0);
        plot->replot();
    } else if (name == QLatin1String("minY") || name == QLatin1String("maxY")) {
        const float v = value.toFloat();
        if (name == QLatin1String("minY"))
            plot->setPresetRanges(plot->presetMinX(), plot->presetMaxX(), v, plot->presetMaxY());
        else
            plot->setPresetRanges(plot->presetMinX(), plot->presetMaxX(), plot->presetMinY(), v);
        plot->setAxisScale(QwtPlot::yLeft, double(plot->minY), double(plot->maxY), 0);
        plot->replot();
    } else if (name == QLatin1String("oszi") || name == QLatin1String("history")) {
        // "oszi" hides the bottom axis while on and switches each series. "history" only switches
        // the series and does not replot.
        const bool on = value.toInt() != 0;
        if (name == QLatin1String("oszi"))
            plot->enableAxis(QwtPlot::xBottom, !on);
        for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            if (FloatSeriesData *data = MyQwtPlot::seriesOf(static_cast<QwtPlotCurve *>(item))) {
                if (name == QLatin1String("oszi"))
                    data->setOszi(on);
                else
                    data->setHistory(on);
            }
        }
        if (name == QLatin1String("oszi"))
            plot->replot();
    } else if (name == QLatin1String("xScaleFormat") || name == QLatin1String("xFactor")) {
        TimeScaleDraw *draw = plot->timeScaleDraw();
        if (draw) {
            if (name == QLatin1String("xScaleFormat"))
                draw->setXScaleFormat(quint16(value.toInt()));
            else
                draw->setXFactor(double(value.toFloat()));
            // Setting the same scale division again makes the draw drop its cached labels, so the
            // new format or factor shows; updateAxes then lays the axes out again.
            draw->setScaleDiv(draw->scaleDiv()); // drops the cached labels
        }
        plot->updateAxes();
    } else if (name == QLatin1String("xLabel")) {
        plot->setAxisTitle(QwtPlot::xBottom, value);
    } else if (name == QLatin1String("yLabel")) {
        plot->setAxisTitle(QwtPlot::yLeft, value);
    } else if (name == QLatin1String("autoScaleMinY")) {
        // Any nonzero number turns autoscaling on.
        plot->autoScaleMinY = value.toFloat() != 0.0f;
    } else if (name == QLatin1String("autoScaleMaxY")) {
        plot->autoScaleMaxY = value.toFloat() != 0.0f;
    } else if (name == QLatin1String("grid")) {
        const QwtPlotItemList grids = plot->itemList(QwtPlotItem::Rtti_PlotGrid);
        // A plot without a grid item refuses the row, so it is neither stored nor recorded.
        if (grids.isEmpty())
            return false;
        auto *grid = static_cast<QwtPlotGrid *>(grids.first());
        // Bit 0 switches the vertical lines (enableX) and bit 1 the horizontal ones, so "3" shows
        // both.
        const uint bits = value.toUInt();
        grid->enableX(bits & 1u);
        grid->enableY(bits & 2u);
        plot->replot();
    }
    return true;
}

// True for every plot row, even one setPlotRow refused, and only applied rows are stored and
// recorded. False means the element is not a plot or the row is not a plot row.
bool editPlotRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *plot = qobject_cast<MyQwtPlot *>(element);
    if (!plot || !isPlotRow(row))
        return false;
    if (setPlotRow(plot, row, value)) {
        setElementPropertyOf(plot, row.toLatin1().constData(), value);
        writes->append({row, value});
    }
    return true;
}

void listPlotRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<MyQwtPlot *>(element);
    if (!e)
        return;
    rows->append(QStringLiteral("Curves!") + editorDetailsText());
}

void appendCurveSample(QwtPlotCurve *curve, float sample)
{
    FloatSeriesData *series = MyQwtPlot::seriesOf(curve);
    if (!series)
        return;
    series->append(sample);
    auto *plot = qobject_cast<MyQwtPlot *>(curve->plot());
    if (!plot)
        return;

    // A sweep is complete when the ring comes round: every maxX samples, or
    // every capacity samples where maxX is beyond the buffer.
    if (!series->oszi() && plot->maxX != 0) {
        const quint32 sweep = quint32(FloatSeriesData::clampedCapacity(plot->maxX));
        if (series->sampleCount() % sweep == 0) {
            if (!series->history())
                series->clearSamples();
            plot->setTimeBase(double(series->sampleCount()));
        }
    }

    // The automatic y scale only widens: the lower end takes the sample as
    // it is, the upper end the next whole number up.
    bool rescale = false;
    // A sample below minY moves it as is. One above maxY lifts it to the next whole number: 7.2
    // above a maxY of 5 makes maxY 8. The axis is reset only when a limit moved, but a replot is
    // requested for every sample.
    if (plot->autoScaleMinY && sample < plot->minY) {
        plot->minY = sample;
        rescale = true;
    }
    if (plot->autoScaleMaxY && sample > plot->maxY) {
        plot->maxY = std::ceil(sample);
        rescale = true;
    }
    if (rescale)
        plot->setAxisScale(QwtPlot::yLeft, double(plot->minY), double(plot->maxY), 0.0);
    plot->requestReplot();
}

// One empty <curve> element per curve, in item order. The label is written only when the curve has
// a title, and the data only from the "data" property entry at the same index. The colour is
// written as "r;g;b", and the width only when above 1, cut to an integer.
void writePlotCurves(QWidget *widget, QXmlStreamWriter &xml)
{
    auto *plot = qobject_cast<QwtPlot *>(widget);
    if (!plot)
        return;
    const QStringList data = plot->property("data").toStringList();
    int k = 0;
    for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        auto *curve = static_cast<QwtPlotCurve *>(item);
        xml.writeEmptyElement(QStringLiteral("curve"));
        if (!curve->title().text().isEmpty())
            xml.writeAttribute(QStringLiteral("label"), curve->title().text());
        if (k < data.size() && !data.at(k).isEmpty())
            xml.writeAttribute(QStringLiteral("data"), data.at(k));
        const QColor color = curve->pen().color();
        xml.writeAttribute(QStringLiteral("color"),
                           QStringLiteral("%1;%2;%3").arg(color.red()).arg(color.green()).arg(color.blue()));
        if (curve->pen().widthF() > 1)
            xml.writeAttribute(QStringLiteral("width"), QString::number(int(curve->pen().widthF())));
        ++k;
    }
}

// ---------------------------------------------------------------------------
// The editor's curve dialog

namespace {

QString colourText(const QColor &color)
{
    return QStringLiteral("%1;%2;%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

} // namespace

// One row per curve: title, "r;g;b" colour and source; data.value gives an empty source when the
// list is shorter.
QList<QStringList> plotCurveRows(QWidget *element)
{
    QList<QStringList> rows;
    auto *plot = qobject_cast<QwtPlot *>(element);
    if (!plot)
        return rows;
    const QStringList data = plot->property("data").toStringList();
    int number = 0;
    for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        auto *curve = static_cast<QwtPlotCurve *>(item);
        rows.append({curve->title().text(), colourText(curve->pen().color()), data.value(number)});
        ++number;
    }
    return rows;
}

QStringList addPlotCurve(QWidget *element, const QString &source, const std::function<void(QwtPlotCurve *)> &added)
{
    auto *plot = qobject_cast<QwtPlot *>(element);
    if (!plot)
        return {};
    // The new curve's number is the count of curves before it is attached.
    const int number = plot->itemList(QwtPlotItem::Rtti_PlotCurve).size();
    auto *curve = new QwtPlotCurve(QString());
    curve->attach(plot);
    curve->setTitle(QStringLiteral("label"));
    // Inserting a legend replaces the plot's previous one, so each added curve leaves the plot
    // with a single right-hand legend.
    plot->insertLegend(new QwtLegend, QwtPlot::RightLegend, -1);
    // The callback runs before the source is recorded and before the curve gets its sample store.
    added(curve);
    // One data entry per curve, in curve order.
    QStringList data = plot->property("data").toStringList();
    // Empty entries pad the list so the source lands at the curve's own index.
    while (data.size() < number)
        data << QString();
    data << source;
    plot->setProperty("data", data);
    // Capacity comes from the "maxX" property within clampedCapacity. History is on when the
    // "history" property is empty or nonzero.
    curve->setSamples(new FloatSeriesData(FloatSeriesData::clampedCapacity(plot->property("maxX").toUInt()),
                                          plot->property("oszi").toInt() != 0,
                                          plot->property("history").toString().isEmpty()
                                              || plot->property("history").toInt() != 0));
    // The same layout as plotCurveRows, with the curve number in front.
    return {QString::number(number), QStringLiteral("label"), colourText(curve->pen().color()), source};
}

void editPlotCurves(QWidget *element, const QList<QStringList> &rows,
                    const std::function<void(QwtPlotCurve *, const QString &)> &sourceChanged)
{
    auto *plot = qobject_cast<QwtPlot *>(element);
    if (!plot)
        return;
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    QStringList data = plot->property("data").toStringList();
    while (data.size() < curves.size())
        data << QString();
    for (const QStringList &row : rows) {
        bool ok = false;
        // Rows with a missing or out-of-range number are skipped.
        const int number = row.value(0).toInt(&ok);
        if (!ok || number < 0 || number >= curves.size())
            continue;
        auto *curve = static_cast<QwtPlotCurve *>(curves.at(number));
        curve->setTitle(row.value(1));
        const QStringList parts = row.value(2).split(QLatin1Char(';'));
        // The colour needs at least three parts; a part that is not a number becomes 0.
        if (parts.size() >= 3) {
            QPen pen = curve->pen();
            pen.setColor(QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt()));
            curve->setPen(pen);
        }
        const QString source = row.value(3).trimmed();
        // sourceChanged runs only for a source that differs from the recorded one, and the list is
        // written back padded to the curve count.
        if (source != data.at(number)) {
            sourceChanged(curve, source);
            data[number] = source;
        }
    }
    plot->setProperty("data", data);
    plot->replot();
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind plotKind()
{
    ElementKind kind;
    kind.className = "MyQwtPlot";
    kind.factorySlot = 3;
    kind.xmlNames = QStringList{"plot"};
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createPlot(d, c, at);
    };
    kind.takesDefine = true;
    kind.writeContent = &writePlotCurves;
    return kind;
}

ElementEditorKind plotEditorKind()
{
    ElementEditorKind kind;
    kind.className = "MyQwtPlot";
    kind.icon = "Plot";
    kind.editRow = &editPlotRow;
    kind.listRows = &listPlotRows;
    kind.entry = editorEntry("Plot", 25, 29, "Plot", "Plot");
    return kind;
}

[[maybe_unused]] const bool plotRegistered =
    registerElementKind(plotKind()) && registerElementEditorKind(plotEditorKind());

} // namespace

void MyQwtPlot::applyPlotKey(const QString &key, const QString &value)
{
    // "visible" and unknown keys return without a replot; every other key ends in one.
    const double number = value.toDouble();
    if (key == QLatin1String("visible")) {
        setVisible(value.toInt() != 0);
        return;
    }
    if (key == QLatin1String("reset")) {
        reset();
        // A reset also returns the time base to 0.
        setTimeBase(0.0);
    } else if (key == QLatin1String("minY")) {
        // The stored limit goes through truncatedTo while the axis takes the number as given.
        minY = float(truncatedTo<qint64>(number));
        setAxisScale(QwtPlot::yLeft, number, double(maxY), 0);
    } else if (key == QLatin1String("maxY")) {
        maxY = float(truncatedTo<qint64>(number));
        setAxisScale(QwtPlot::yLeft, double(minY), number, 0);
    } else if (key == QLatin1String("minX")) {
        minX = truncatedTo<quint32>(number);
        setAxisScale(QwtPlot::xBottom, minX, maxX, 0);
    } else if (key == QLatin1String("maxX")) {
        maxX = truncatedTo<quint32>(number);
        // Curves are resized to maxX as given.
        setCurveCapacity(maxX);
        setAxisScale(QwtPlot::xBottom, minX, maxX, 0);
    } else if (key == QLatin1String("curveMask")) {
        setCurveVisibility(truncatedTo<quint32>(number));
    } else {
        return;
    }
    replot();
}

void MyQwtPlot::drawPoints(const QList<QPointF> &points)
{
    // Replaces the first curve's samples with the points resampled at one x step, and fits both
    // axes to the points.
    if (points.isEmpty())
        return; // no curve to draw: the plot stays as it is
    QwtPlotCurve *curve = nullptr;
    const QwtPlotItemList items = itemList(QwtPlotItem::Rtti_PlotCurve);
    if (!items.isEmpty())
        curve = static_cast<QwtPlotCurve *>(items.first());
    FloatSeriesData *series = curve ? seriesOf(curve) : nullptr;
    if (series)
        series->clear();

    double lowX = 999999.9;
    double highX = -999999.9;
    double lowY = 999999.9;
    double highY = -999999.9;
    for (const QPointF &point : points) {
        lowX = qMin(lowX, point.x());
        highX = qMax(highX, point.x());
        lowY = qMin(lowY, point.y());
        highY = qMax(highY, point.y());
    }
    minY = float(lowY);
    maxY = float(highY);
    setAxisScale(QwtPlot::yLeft, minY, maxY, 0);
    // Negative x is raised to 0, because the x range is a sample count.
    if (lowX < 0)
        lowX = 0;
    // The x range is an unsigned sample count: clamped, so a huge or negative
    // x gives a bounded axis instead of an undefined conversion.
    const auto toCount = [](double x) {
        return quint32(qBound(0.0, x, double(std::numeric_limits<quint32>::max())));
    };
    minX = toCount(lowX);
    maxX = toCount(highX);
    // Capacity follows maxX before any sample goes in, so limit below matches the new range.
    setCurveCapacity(maxX);
    setAxisScale(QwtPlot::xBottom, minX, maxX, 0);
    // Replots once the axes fit and again after the samples are in; with no curve to fill, only
    // the axes change.
    replot();
    if (!series)
        return;
    // One sample per x step from the first point to the last (the last point
    // itself excluded), never more than the curve can hold.
    int appended = 0;
    const int limit = series->capacity();
    for (int i = 0; i + 1 < points.size() && appended < limit; ++i) {
        const double dx = points.at(i + 1).x() - points.at(i).x();
        // Segments shorter than one step, backwards, NaN or infinite are skipped; !(dx >= 1.0)
        // also catches NaN. Example: points (0,0) and (3,6) give dx 3 and slope 2, so the samples
        // are 0, 2 and 4.
        if (!(dx >= 1.0) || !std::isfinite(dx))
            continue;
        const double slope = (points.at(i + 1).y() - points.at(i).y()) / dx;
        // The step count is bounded by the capacity before the conversion to qint64, so a huge dx
        // cannot overflow it or loop past what the curve holds.
        const qint64 steps = qint64(qMin(dx, double(limit)));
        for (qint64 k = 0; k < steps && appended < limit; ++k, ++appended)
            series->append(float(points.at(i).y() + double(k) * slope));
    }
    replot();
}
