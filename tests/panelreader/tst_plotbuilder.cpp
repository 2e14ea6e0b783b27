// The plot and thermometer builders against small panels of our own: their
// attributes, defaults and console lines, and what a read panel does with
// new values and the plot keys of setDef.

#include "readerfixture.h"
#include "activeelement.h"
#include "contrast.h"
#include "errorreporter.h"
#include "floatseriesdata.h"
#include "myqwtplot.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "programversion.h"
#include "timescaledraw.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <qwt_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_widget.h>
#include <qwt_thermo.h>

#include <memory>

namespace {

// Formats the axis's current scale division as "lower..upper" with QString's default number
// formatting, so whole bounds print without decimals ("0..1000") and fractions keep them
// ("-1.5..9.5"); most cases call replot first so the division reflects what the builder set.
QString interval(const QwtPlot *plot, int axis)
{
    const QwtScaleDiv &div = plot->axisScaleDiv(axis);
    return QStringLiteral("%1..%2").arg(div.lowerBound()).arg(div.upperBound());
}

// Keeps the order itemList returns, and the tests index into the result expecting it to match the
// order of the <curve> elements, so curves.at(0) is the first curve written.
QList<QwtPlotCurve *> curvesOf(const QwtPlot *plot)
{
    QList<QwtPlotCurve *> curves;
    for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
        curves << static_cast<QwtPlotCurve *>(item);
    return curves;
}

// Returns null when no grid item is attached, which is how the tests check that a grid mask of 0
// or a non-number builds no grid at all.
QwtPlotGrid *gridOf(const QwtPlot *plot)
{
    const QwtPlotItemList grids = plot->itemList(QwtPlotItem::Rtti_PlotGrid);
    return grids.isEmpty() ? nullptr : static_cast<QwtPlotGrid *>(grids.first());
}

} // namespace

// Each private slot is a Qt Test case, and each _data slot supplies the rows for the case of the
// same name; one fixture and one temporary directory serve every case, created once in
// initTestCase and reset between cases only by init.
class TestPlotBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void plotWithoutAttributes();
    void plotAttributesAndCurves();
    void grid_data();
    void grid();
    void curveCapacityFollowsMaxX_data();
    void curveCapacityFollowsMaxX();
    void consoleLines_data();
    void consoleLines();
    void thermometers_data();
    void thermometers();
    void readPanelRefreshesItsDisplays();
    void thermoWithoutColourFillsWithTheHighlight_data();
    void thermoWithoutColourFillsWithTheHighlight();
    void plotKeysOfSetDef();

private:
    // Every panel file lives in the temporary directory, which QTemporaryDir removes when it is
    // destroyed.
    QString path(const QString &name) const { return dir->filePath(name); }
    // Wraps the given element markup in a vertical panel and has the fixture read it from the same
    // panel.xml path each time; the result is false when that read fails.
    bool read(const QByteArray &elements);
    template <class T>
    T *find(const QString &name) const
    {
        // Searches the fixture's root widget tree by object name, and gives null rather than
        // crashing when the fixture has no root.
        return fx->root() ? fx->root()->findChild<T *>(name) : nullptr;
    }
    QStringList xmlLines() const;

    // Held by pointer so cleanupTestCase can destroy the fixture explicitly while the test object
    // and the application still exist.
    std::unique_ptr<ReaderFixture> fx;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestPlotBuilder::initTestCase()
{
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    // A failed check here stops every case, since each of them reads its panel from this
    // directory.
    QVERIFY(dir->isValid());
}

// Runs before every case, so the error reporter sinks and the prompt one case used start out the
// same way in the next.
void TestPlotBuilder::init()
{
    ErrorReporter::instance().setSinks(true, false, false);
    fx->env.installPrompt({});
}

void TestPlotBuilder::cleanupTestCase()
{
    fx.reset();
}

bool TestPlotBuilder::read(const QByteArray &elements)
{
    return fx->readPanelFile(path("panel.xml"), verticalPanelText(QString::fromUtf8(elements)));
}

QStringList TestPlotBuilder::xmlLines() const
{
    return fx->xmlLines();
}

// ---------------------------------------------------------------------------
// Plot

void TestPlotBuilder::plotWithoutAttributes()
{
    // With no attributes, both axes run 0..1000, maxX is 1000, all 16 bits of the curve mask are
    // set, and there is no grid, legend or curve, and no console line.
    QVERIFY(read("<plot define=\"P\"/>"));
    auto *plot = find<MyQwtPlot>(QStringLiteral("P"));
    QVERIFY(plot);
    // The name registry holds the very widget found in the tree, not a copy or a wrapper.
    QCOMPARE(fx->panel.registries().plotsByName.value(QStringLiteral("P")), static_cast<QWidget *>(plot));
    plot->replot();
    QCOMPARE(interval(plot, QwtPlot::xBottom), QStringLiteral("0..1000"));
    QCOMPARE(interval(plot, QwtPlot::yLeft), QStringLiteral("0..1000"));
    QCOMPARE(plot->maxX, 1000u);
    QCOMPARE(plot->presetMaxY(), 1000.0f);
    QVERIFY(!plot->autoScaleMinY);
    QVERIFY(!plot->autoScaleMaxY);
    QCOMPARE(plot->curveMask, 0xffffu);
    QVERIFY(plot->axisEnabled(QwtPlot::xBottom));
    QVERIFY(!gridOf(plot));
    QVERIFY(!plot->legend());
    QVERIFY(curvesOf(plot).isEmpty());
    TimeScaleDraw *timeScale = plot->timeScaleDraw();
    QVERIFY(timeScale);
    QCOMPARE(timeScale->offset(), 0.0);
    QCOMPARE(timeScale->xFactor(), 1.0);
    QCOMPARE(timeScale->xScaleFormat(), quint16(0));
    // Only attributes that are present are kept.
    QVERIFY(!plot->property("maxX").isValid());
    QVERIFY(!plot->property("data").isValid());
    QCOMPARE(xmlLines(), QStringList());
}

void TestPlotBuilder::plotAttributesAndCurves()
{
    // oszi="1" and history="0" reach every curve's series, and maxX="500" becomes each series'
    // capacity, as the loop below checks.
    QVERIFY(read("<plot define=\"P\" oszi=\"1\" history=\"0\" xScaleFormat=\"1\" xLabel=\"Time\" yLabel=\"Volt\" "
                 "minX=\"10\" maxX=\"500\" minY=\"-1.5\" maxY=\"9.5\" autoScaleMinY=\"1\" autoScaleMaxY=\"0\" "
                 "xFactor=\"0.5\">"
                 "<curve label=\"A\" width=\"259\" color=\"255;0;0\" data=\"SPEED\"/>"
                 "<curve label=\"B\" width=\"7\" data=\"LEVEL\">text</curve>"
                 "<bogus><curve data=\"INSIDE\"/></bogus>"
                 "<curve/>"
                 "</plot><spinbox define=\"SPEED\"/><spinbox define=\"LEVEL\"/>"));
    auto *plot = find<MyQwtPlot>(QStringLiteral("P"));
    QVERIFY(plot);
    plot->replot();

    // The strip shows its x label below and no x axis.
    QVERIFY(!plot->axisEnabled(QwtPlot::xBottom));
    QCOMPARE(plot->footer().text(), QStringLiteral("Time"));
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Time"));
    const QwtText yTitle = plot->axisTitle(QwtPlot::yLeft);
    QCOMPARE(yTitle.text(), QStringLiteral("Volt"));
    // The y title font is Helvetica 12 at normal weight, which this panel text does not set.
    QCOMPARE(yTitle.font().family(), QStringLiteral("Helvetica"));
    QCOMPARE(yTitle.font().pointSize(), 12);
    QCOMPARE(yTitle.font().weight(), int(QFont::Normal));

    QCOMPARE(interval(plot, QwtPlot::xBottom), QStringLiteral("10..500"));
    QCOMPARE(interval(plot, QwtPlot::yLeft), QStringLiteral("-1.5..9.5"));
    // The preset values keep the numbers as written, apart from minY and maxY, which later move
    // with autoscaling; a reset through setDef restores these presets.
    QCOMPARE(plot->presetMinX(), 10u);
    QCOMPARE(plot->presetMaxX(), 500u);
    QCOMPARE(plot->presetMinY(), -1.5f);
    QCOMPARE(plot->minY, -1.5f);
    QCOMPARE(plot->maxY, 9.5f);
    QVERIFY(plot->autoScaleMinY);
    QVERIFY(!plot->autoScaleMaxY);
    QCOMPARE(plot->timeScaleDraw()->xFactor(), 0.5);
    QCOMPARE(plot->timeScaleDraw()->xScaleFormat(), quint16(1));
    // Properties hold the attribute text exactly as written ("0.5", not a number), and an absent
    // attribute such as grid leaves no property at all.
    QCOMPARE(plot->property("xFactor").toString(), QStringLiteral("0.5"));
    QCOMPARE(plot->property("oszi").toString(), QStringLiteral("1"));
    QVERIFY(!plot->property("grid").isValid());

    // The unknown child and the curve inside it are skipped.
    const QList<QwtPlotCurve *> curves = curvesOf(plot);
    // Three curves are built: A, B and the bare <curve/>. The curve inside <bogus> is not built.
    QCOMPARE(curves.size(), 3);
    // The data property lists the sources in curve order, with an empty string for the curve that
    // has none.
    QCOMPARE(plot->property("data").toStringList(), (QStringList{"SPEED", "LEVEL", ""}));
    QCOMPARE(fx->panel.registries().curvesByData.value(QStringLiteral("SPEED")), QList<QwtPlotCurve *>{curves.at(0)});
    QCOMPARE(fx->panel.registries().curvesByData.value(QStringLiteral("LEVEL")), QList<QwtPlotCurve *>{curves.at(1)});
    // Only two keys are present: a curve without data is not registered under an empty source.
    QCOMPARE(fx->panel.registries().curvesByData.size(), 2);
    QCOMPARE(curves.at(0)->title().text(), QStringLiteral("A"));
    QCOMPARE(curves.at(0)->pen().color(), QColor(255, 0, 0));
    QCOMPARE(curves.at(0)->pen().widthF(), 3.0); // the low 8 bits of 259
    // Without a colour the width does nothing.
    QCOMPARE(curves.at(1)->pen(), QwtPlotCurve().pen());
    // A curve without a label gets an empty title, and its empty title does not count toward the
    // legend.
    QVERIFY(curves.at(2)->title().isEmpty());
    // Labelled curves share one legend.
    QVERIFY(qobject_cast<QwtLegend *>(plot->legend()));
    // There is exactly one QwtLegend child, not one per labelled curve.
    QCOMPARE(plot->findChildren<QwtLegend *>().size(), 1);
    for (QwtPlotCurve *curve : curves) {
        FloatSeriesData *series = MyQwtPlot::seriesOf(curve);
        QVERIFY(series);
        QCOMPARE(series->capacity(), 500);
        QVERIFY(series->oszi());
        QVERIFY(!series->history());
    }
    // The width of the curve without a colour is said to do nothing; the
    // element no kind has is a mistake.
    QCOMPARE(xmlLines(), (QStringList{"XML Warning: Attribute \"width\" of <curve> is not read: P",
                                      "XML Error: Unknown element, not read: <bogus>"}));
}

void TestPlotBuilder::grid_data()
{
    // Bit 1 of the mask draws vertical lines (x) and bit 2 horizontal lines (y). A mask of 0, or
    // text that is no number, attaches no grid, though the grid property still keeps the text.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("hasGrid");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("both") << "3" << true << true << true;
    QTest::newRow("vertical lines") << "1" << true << true << false;
    QTest::newRow("horizontal lines") << "2" << true << false << true;
    QTest::newRow("none") << "0" << false << false << false;
    QTest::newRow("no number") << "many" << false << false << false;
}

void TestPlotBuilder::grid()
{
    QFETCH(QString, mask);
    QFETCH(bool, hasGrid);
    QFETCH(bool, vertical);
    QFETCH(bool, horizontal);
    QVERIFY(read(QStringLiteral("<plot define=\"P\" grid=\"%1\"/>").arg(mask).toUtf8()));
    auto *plot = find<MyQwtPlot>(QStringLiteral("P"));
    QVERIFY(plot);
    QwtPlotGrid *grid = gridOf(plot);
    QCOMPARE(grid != nullptr, hasGrid);
    if (grid) {
        QCOMPARE(grid->xEnabled(), vertical);
        QCOMPARE(grid->yEnabled(), horizontal);
    }
    QCOMPARE(plot->property("grid").toString(), mask);
}

void TestPlotBuilder::curveCapacityFollowsMaxX_data()
{
    // The series capacity is maxX held within 1..20000, while the x axis keeps values above 20000
    // (99999). Zero, a negative number or a non-number makes the axis 0..0 and the capacity 1,
    // with no console line in any case.
    QTest::addColumn<QString>("maxX");
    QTest::addColumn<QString>("axis");
    QTest::addColumn<int>("capacity");
    QTest::newRow("ordinary") << "250" << "0..250" << 250;
    QTest::newRow("beyond the buffer") << "99999" << "0..99999" << 20000;
    QTest::newRow("zero") << "0" << "0..0" << 1;
    QTest::newRow("no number") << "wide" << "0..0" << 1;
    QTest::newRow("negative") << "-5" << "0..0" << 1;
}

void TestPlotBuilder::curveCapacityFollowsMaxX()
{
    QFETCH(QString, maxX);
    QFETCH(QString, axis);
    QFETCH(int, capacity);
    QVERIFY(read(QStringLiteral("<plot define=\"P\" maxX=\"%1\"><curve data=\"SRC\"/></plot><spinbox define=\"SRC\"/>")
                     .arg(maxX)
                     .toUtf8()));
    auto *plot = find<MyQwtPlot>(QStringLiteral("P"));
    QVERIFY(plot);
    plot->replot();
    QCOMPARE(interval(plot, QwtPlot::xBottom), axis);
    FloatSeriesData *series = MyQwtPlot::seriesOf(curvesOf(plot).value(0));
    QVERIFY(series);
    QCOMPARE(series->capacity(), capacity);
    QCOMPARE(plot->property("maxX").toString(), maxX);
    QCOMPARE(xmlLines(), QStringList());
}

void TestPlotBuilder::consoleLines_data()
{
    // Unparseable minY, maxY and xFactor pass silently. A two-part colour warns without naming the
    // element, while a bad sizepolicy warns with it. The plot and the thermometer defined after a
    // spinbox under the same name each report a duplicate.
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("numbers that are none") << QByteArray("<plot define=\"P\" minY=\"x\" maxY=\"\" xFactor=\"?\"/>")
                                           << QStringList();
    QTest::newRow("curve colour") << QByteArray("<plot define=\"P\"><curve color=\"255;0\" data=\"A\"/></plot><spinbox define=\"A\"/>")
                                  << QStringList{"XML Warning: \"color\" attribute invalid."};
    QTest::newRow("plot size policy")
        << QByteArray("<plot define=\"P\" sizepolicy=\"wide\"/>")
        << QStringList{"XML Warning: \"sizepolicy\" attribute invalid. P"};
    QTest::newRow("duplicate define")
        << QByteArray("<spinbox define=\"P\"/><plot define=\"P\"/><thermo define=\"P\"/>")
        << QStringList{"XML Error: Duplicate define P", "XML Error: Duplicate define P"};
}

void TestPlotBuilder::consoleLines()
{
    QFETCH(QByteArray, elements);
    QFETCH(QStringList, lines);
    QVERIFY(read(elements));
    QCOMPARE(xmlLines(), lines);
    // The element is built all the same.
    QVERIFY(fx->panel.registries().plotsByName.value(QStringLiteral("P")));
}

// ---------------------------------------------------------------------------
// Thermometer

void TestPlotBuilder::thermometers_data()
{
    // min and max accept hex ("0x10" gives 16) and a parenthesised number with a u suffix
    // ("(100u)" gives 100). "99.9" becomes 99, and "abc" falls back to 0. Orientation 1 is
    // horizontal, while any other value, such as 7, keeps the default vertical.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<double>("alarmLevel");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("source");
    QTest::newRow("defaults") << QByteArray("<thermo define=\"T\"/>") << "0..100" << 30.0 << int(Qt::Vertical)
                              << "";
    QTest::newRow("literals") << QByteArray("<thermo define=\"T\" min=\"0x10\" max=\"(100u)\" data=\"TEMP\" "
                                            "alarmlevel=\"80\" orientation=\"1\"/><spinbox define=\"TEMP\"/>")
                              << "16..100" << 80.0 << int(Qt::Horizontal) << "TEMP";
    QTest::newRow("fraction and no number") << QByteArray("<thermo define=\"T\" min=\"abc\" max=\"99.9\" "
                                                          "orientation=\"1\"/>")
                                            << "0..99" << 30.0 << int(Qt::Horizontal) << "";
    QTest::newRow("orientation kept") << QByteArray("<thermo define=\"T\" orientation=\"7\" max=\"50\"/>")
                                      << "0..50" << 30.0 << int(Qt::Vertical) << "";
}

void TestPlotBuilder::thermometers()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, scale);
    QFETCH(double, alarmLevel);
    QFETCH(int, orientation);
    QFETCH(QString, source);
    QVERIFY(read(element));
    auto *thermo = qobject_cast<QwtThermo *>(fx->panel.registries().thermosByName.value(QStringLiteral("T")));
    QVERIFY(thermo);
    QCOMPARE(QStringLiteral("%1..%2").arg(thermo->lowerBound()).arg(thermo->upperBound()), scale);
    QCOMPARE(thermo->alarmLevel(), alarmLevel);
    QCOMPARE(int(thermo->orientation()), orientation);
    // The scale sits in the leading position whatever the orientation.
    QCOMPARE(thermo->scalePosition(), QwtThermo::LeadingScale);
    QCOMPARE(thermo->property("data").toString(), source);
    if (source.isEmpty()) {
        QVERIFY(fx->panel.registries().sourceDisplaysByData.isEmpty());
    } else {
        // Under its source, through its display side.
        const QList<QObject *> shown = fx->panel.registries().sourceDisplaysByData.value(source);
        QCOMPARE(shown.size(), 1);
        // What is registered is a child object of the thermometer, not the thermometer itself.
        QCOMPARE(shown.first()->parent(), thermo);
    }
    // A thermometer is not registered as an active element under its own name.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("T")));
    QCOMPARE(xmlLines(), QStringList());
}

// A thermometer the panel gives no colour fills with the palette's highlight
// where that stands out from its pipe (3:1), else with the highlight made
// lighter or darker until it does; never the white a dark palette gives
// button text.
void TestPlotBuilder::thermoWithoutColourFillsWithTheHighlight_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("buttonText");
    QTest::addColumn<bool>("highlightKept");
    QTest::newRow("light") << QColor(Qt::white) << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::black) << true;
    QTest::newRow("dark, highlight too dark")
        << QColor(0x3d, 0x3d, 0x3d) << QColor(0x12, 0x60, 0x8a) << QColor(Qt::white) << false;
    QTest::newRow("dark, highlight reads") << QColor(0x2a, 0x2a, 0x2a) << QColor(0x2a, 0x82, 0xda) << QColor(Qt::white)
                                           << true;
}

void TestPlotBuilder::thermoWithoutColourFillsWithTheHighlight()
{
    QFETCH(QColor, base);
    QFETCH(QColor, highlight);
    QFETCH(QColor, buttonText);
    QFETCH(bool, highlightKept);
    // The palette is set application-wide only for the read and is restored straight after, before
    // any check that could end the case early, so later cases see the original palette.
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::ButtonText, buttonText);
    QApplication::setPalette(palette);
    // The local bool shadows the member function read, hence the call through this.
    const bool read = this->read("<thermo define=\"T\"/>");
    QApplication::setPalette(before);
    QVERIFY(read);
    auto *thermo = qobject_cast<QwtThermo *>(fx->panel.registries().thermosByName.value(QStringLiteral("T")));
    QVERIFY(thermo);
    // The fill is taken from the ButtonText role of the thermometer's own palette.
    const QColor fill = thermo->palette().color(QPalette::ButtonText);
    QVERIFY2(contrastRatio(fill, thermo->palette().color(QPalette::Base)) >= visibleFrameContrast,
             qPrintable(fill.name()));
    QCOMPARE(fill == highlight, highlightKept);
    QVERIFY(fill != buttonText);
    // Whatever colour replaces the highlight stays within 2 degrees of its hue, so it is a lighter
    // or darker highlight rather than another colour.
    if (!highlightKept)
        QVERIFY2(qAbs(fill.hslHue() - highlight.hslHue()) <= 2, qPrintable(fill.name()));
}

// ---------------------------------------------------------------------------
// A read panel at work

void TestPlotBuilder::readPanelRefreshesItsDisplays()
{
    // normalcolor lands in the disabled ButtonText role and alarmcolor in the active Highlight
    // role, as the first checks show.
    QVERIFY(read("<spinbox define=\"SPEED\" range=\"-100;100\"/>"
                 "<thermo define=\"T\" max=\"200\" data=\"SPEED\" normalcolor=\"0;0;255\" alarmcolor=\"255;0;0\"/>"
                 "<plot define=\"P\" maxX=\"3\" maxY=\"10\" autoScaleMinY=\"1\" autoScaleMaxY=\"1\">"
                 "<curve data=\"SPEED\"/></plot>"));
    auto *thermo = qobject_cast<QwtThermo *>(fx->panel.registries().thermosByName.value(QStringLiteral("T")));
    QVERIFY(thermo);
    QCOMPARE(thermo->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(0, 0, 255));
    QCOMPARE(thermo->palette().color(QPalette::Active, QPalette::Highlight), QColor(255, 0, 0));
    auto *plot = find<MyQwtPlot>(QStringLiteral("P"));
    QVERIFY(plot);
    FloatSeriesData *series = MyQwtPlot::seriesOf(curvesOf(plot).value(0));
    QVERIFY(series);
    ActiveElement *speed = fx->panel.getActiveElement(QStringLiteral("SPEED"));
    QVERIFY(speed);

    // Each value goes through the spinbox, so the thermometer and the curve update only via their
    // SPEED registrations.
    for (const char *value : {"40", "-7", "12"})
        speed->setValue(QString::fromLatin1(value), KeywordValue);
    // The thermometer shows the last value. The series holds three samples, and the time offset of
    // 3 matches that count with maxX 3. Both autoscale flags widen y to the extremes seen, 40 and
    // -7, past the preset maxY of 10. value(0) is the first sample appended.
    QCOMPARE(thermo->value(), 12.0);
    QCOMPARE(series->sampleCount(), 3u);
    QCOMPARE(plot->timeScaleDraw()->offset(), 3.0);
    QCOMPARE(plot->maxY, 40.0f);
    QCOMPARE(plot->minY, -7.0f);
    QCOMPARE(series->value(0), 40.0f);
}

void TestPlotBuilder::plotKeysOfSetDef()
{
    // With history on and capacity 100, appending 150 values to each curve fills the series beyond
    // its capacity before setDef is tried.
    QVERIFY(read("<plot define=\"P\" minX=\"5\" maxX=\"100\" minY=\"-2\" maxY=\"8\" history=\"1\">"
                 "<curve data=\"A\"/><curve data=\"B\"/></plot><spinbox define=\"A\"/><spinbox define=\"B\"/>"));
    auto *plot = find<MyQwtPlot>(QStringLiteral("P"));
    QVERIFY(plot);
    const QList<QwtPlotCurve *> curves = curvesOf(plot);
    for (QwtPlotCurve *curve : curves) {
        for (int i = 0; i < 150; ++i)
            MyQwtPlot::seriesOf(curve)->append(float(i));
    }
    plot->setTimeBase(100);

    // Keys are separated by ";". maxX=30000 takes the capacity only to the 20000 limit, but the
    // axis takes the full 30000 and keeps the preset minX of 5.
    fx->panel.setDef(QStringLiteral("P.maxX=30000;P.maxY=50"));
    for (QwtPlotCurve *curve : curves)
        QCOMPARE(MyQwtPlot::seriesOf(curve)->capacity(), 20000);
    QCOMPARE(interval(plot, QwtPlot::xBottom), QStringLiteral("5..30000"));
    // Shrinking maxX to 40 leaves each series with exactly 40 samples of the ones it held.
    fx->panel.setDef(QStringLiteral("P.maxX=40"));
    for (QwtPlotCurve *curve : curves) {
        QCOMPARE(MyQwtPlot::seriesOf(curve)->capacity(), 40);
        QCOMPARE(MyQwtPlot::seriesOf(curve)->size(), size_t(40));
    }

    // The reset key sets capacity back to the preset maxX of 100, empties every series, zeroes the
    // time offset and restores both axes and maxY from the presets, undoing maxY=50.
    fx->panel.setDef(QStringLiteral("P.reset=1"));
    for (QwtPlotCurve *curve : curves) {
        FloatSeriesData *series = MyQwtPlot::seriesOf(curve);
        QCOMPARE(series->capacity(), 100);
        QCOMPARE(series->size(), size_t(0));
        QCOMPARE(series->sampleCount(), 0u);
    }
    QCOMPARE(plot->timeScaleDraw()->offset(), 0.0);
    QCOMPARE(interval(plot, QwtPlot::xBottom), QStringLiteral("5..100"));
    QCOMPARE(interval(plot, QwtPlot::yLeft), QStringLiteral("-2..8"));
    QCOMPARE(plot->maxY, 8.0f);
    // None of these setDef calls writes any line to the transcript.
    QCOMPARE(fx->transcript(), QStringList());
}

QTEST_MAIN(TestPlotBuilder)
#include "tst_plotbuilder.moc"
