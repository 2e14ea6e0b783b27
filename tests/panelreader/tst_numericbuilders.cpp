// The slider, knob and dial builders and the spin box kinds against small
// panels of our own, and the demo panel.

#include "readerfixture.h"
#include "doublespinbox.h"
#include "errorreporter.h"
#include "hexspinbox.h"
#include "knob.h"
#include "quillpanel.h"
#include "panelconnections.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "programversion.h"
#include "slider.h"
#include "spinbox.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <qwt_dial.h>
#include <qwt_dial_needle.h>
#include <qwt_round_scale_draw.h>
#include <qwt_scale_div.h>

#include <memory>

namespace {

// The "min..max" text of two bounds.
QString bounds(double min, double max)
{
    // Twelve significant digits with 'g' print every 32-bit bound in full, such as 4294967295 and
    // -2147483648, so the tests compare exact text rather than doubles.
    return QStringLiteral("%1..%2").arg(min, 0, 'g', 12).arg(max, 0, 'g', 12);
}

} // namespace

// Test object for the slider, knob, dial and spin box builders. One ReaderFixture and one
// temporary directory serve all of its test functions.
class TestNumericBuilders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void sliders_data();
    void sliders();
    void sliderImageAndWiring();
    void knobs_data();
    void knobs();
    void knobIsBoundAndWired();
    void dials_data();
    void dials();
    void spinBoxKindsAreBoundAndWired();
    void prefixAndSuffixAttributes_data();
    void prefixAndSuffixAttributes();
    void integerRangeBounds_data();
    void integerRangeBounds();
    void readDefaults_data();
    void readDefaults();

    void demoPanelShowsEveryKind();

private:
    // All panels and images go into one temporary directory.
    QString path(const QString &name) const { return dir->filePath(name); }
    void write(const QString &name, const QByteArray &text) const;
    // Reads the elements as a panel into the fixture's panel; true when the read succeeded.
    bool read(const QByteArray &elements);
    template <class T>
    T *find(const QString &name) const
    {
        // Null when no panel root exists. The template lets one lookup serve every widget kind, by
        // object name.
        return fx->root() ? fx->root()->findChild<T *>(name) : nullptr;
    }
    // The console's XML lines, one a line.
    QStringList xmlLines() const;
    // The fixture's transcript, checked apart from the XML lines; every row here expects it empty.
    QStringList transcript() const { return fx->transcript(); }

    std::unique_ptr<ReaderFixture> fx;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestNumericBuilders::initTestCase()
{
    // Runs once: the program version is read before the fixture is made, and the directory must be
    // usable for any file to be read.
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestNumericBuilders::init()
{
    // Runs before every test function so each starts with the same reporter sinks and a prompt
    // installed from an empty value.
    ErrorReporter::instance().setSinks(true, false, false);
    fx->env.installPrompt({});
}

void TestNumericBuilders::cleanupTestCase()
{
    // The fixture is released before the temporary directory, which lives until the test object is
    // destroyed.
    fx.reset();
}

void TestNumericBuilders::write(const QString &name, const QByteArray &text) const
{
    // Checks that writeTestFile gives a non-empty result for the file in the temporary directory.
    QVERIFY(!writeTestFile(path(name), text).isEmpty());
}

bool TestNumericBuilders::read(const QByteArray &elements)
{
    // Elements are wrapped in vertical panel text and read as panel.xml, with no header elements.
    return fx->readPanelFile(path("panel.xml"), verticalPanelText(QString::fromUtf8(elements)));
}

QStringList TestNumericBuilders::xmlLines() const
{
    return fx->xmlLines();
}

// ---------------------------------------------------------------------------
// Slider

void TestNumericBuilders::sliders_data()
{
    // Each row gives one slider element, the expected min..max text, single step, orientation, XML
    // lines and transcript.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QStringList>("console");
    QTest::addColumn<QStringList>("reported");

    // The slider's range before any range attribute applies: -1073741824..1073741824. Rows that
    // reject their range expect it unchanged.
    const QString initial = bounds(-0x40000000, 0x40000000);
    // Bounds accept hex: 0x10 reads as 16.
    QTest::newRow("range") << QByteArray("<slider define=\"S\" range=\"0x10;200\"/>") << "16..200" << 1
                           << int(Qt::Vertical) << QStringList() << QStringList();
    // min above max is an error, and the initial range is kept rather than the bounds being
    // swapped.
    QTest::newRow("min above max")
        << QByteArray("<slider define=\"S\" range=\"10;5\"/>") << initial << 1 << int(Qt::Vertical)
        << QStringList{"XML Error: min > max in slider S"} << QStringList();
    // A range with one part has no max. That is reported, and the min-against-max check fails too,
    // so there are two errors and the initial range.
    QTest::newRow("one part only")
        << QByteArray("<slider define=\"S\" range=\"5\"/>") << initial << 1 << int(Qt::Vertical)
        << QStringList{"XML Error: max range in slider is not a valid number S", "XML Error: min > max in slider S"}
        << QStringList();
    // An unreadable min is reported while the max still applies, giving 0..10.
    QTest::newRow("text minimum")
        << QByteArray("<slider define=\"S\" range=\"low;10\"/>") << "0..10" << 1 << int(Qt::Vertical)
        << QStringList{"XML Error: min range in slider is not a valid number S"} << QStringList();
    // step also reads hex: 0x10 is 16.
    QTest::newRow("hex step") << QByteArray("<slider define=\"S\" step=\"0x10\"/>") << initial << 16
                              << int(Qt::Vertical) << QStringList() << QStringList();
    // An unreadable step warns and leaves the single step at 0.
    QTest::newRow("word step") << QByteArray("<slider define=\"S\" step=\"abc\"/>") << initial << 0
                               << int(Qt::Vertical) << QStringList{"XML Warning: \"step\" attribute invalid. S"}
                               << QStringList();
    // orientation 1 means horizontal. In the next row, 2 keeps the slider vertical.
    QTest::newRow("horizontal") << QByteArray("<slider define=\"S\" orientation=\"1\"/>") << initial << 1
                                << int(Qt::Horizontal) << QStringList() << QStringList();
    QTest::newRow("other orientation leaves it")
        << QByteArray("<slider define=\"S\" orientation=\"2\"/>") << initial << 1 << int(Qt::Vertical)
        << QStringList() << QStringList();
    // The slider answers for its default itself (readDefaults); the reader names it.
    QTest::newRow("default out of range")
        << QByteArray("<slider define=\"S\" range=\"0;100\" default=\"0x1F0\"/>") << "0..100" << 1
        << int(Qt::Vertical) << QStringList{"XML Error: Default value 0x1F0 is out of allowed range: 0..100: S"}
        << QStringList();
    // A slider without a define brings only a warning, and the widget is still built.
    QTest::newRow("without define")
        << QByteArray("<slider/>") << initial << 1 << int(Qt::Vertical)
        << QStringList{"XML Warning: Slider without define is not allowed:"} << QStringList();
    // Both the slider's own image step and the common background step look.
    QTest::newRow("missing image")
        << QByteArray("<slider define=\"S\" image=\"none.png\"/>") << initial << 1 << int(Qt::Vertical)
        << QStringList{"XML Warning: Image file not found in UI element S",
                       "XML Warning: Image file not found in UI element S"}
        << QStringList();
}

void TestNumericBuilders::sliders()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, range);
    QFETCH(int, step);
    QFETCH(int, orientation);
    QFETCH(QStringList, console);
    QFETCH(QStringList, reported);

    // Every row builds exactly one slider, so it is found by type instead of by name.
    QVERIFY(read(element));
    auto *slider = fx->root()->findChild<Slider *>();
    QVERIFY(slider);
    QCOMPARE(bounds(slider->minimum(), slider->maximum()), range);
    QCOMPARE(slider->singleStep(), step);
    QCOMPARE(int(slider->orientation()), orientation);
    QCOMPARE(xmlLines(), console);
    QCOMPARE(transcript(), reported);
}

void TestNumericBuilders::sliderImageAndWiring()
{
    // A real image file must exist for the image attribute to reach the style sheet.
    QImage groove(8, 8, QImage::Format_RGB32);
    groove.fill(Qt::darkGray);
    QVERIFY(groove.save(path("groove.png")));

    // Inside a header, with a step, default, lockon and two changed actions.
    QVERIFY(read("<header file=\"cfg.h\"><slider define=\"LEVEL\" range=\"0;63\" image=\"groove.png\" step=\"4\""
                 " default=\"8\" lockon=\"X=1\"><action event=\"changed\" cmd=\"setDef\" data=\"X=1\"/>"
                 "<action event=\"changed\" cmd=\"runScript\" data=\"s.txt\"/></slider>"
                 "<checkbox define=\"X\"/></header>"));
    auto *slider = find<Slider>(QStringLiteral("LEVEL"));
    QVERIFY(slider);
    // A slider takes no locks of its own: its lockon is said to be passed over.
    QCOMPARE(xmlLines(), QStringList{"XML Warning: Attribute \"lockon\" of <slider> is not read: LEVEL"});
    // The image becomes the groove background of a horizontal groove rule, and a rule with a blue
    // handle follows.
    QVERIFY(slider->styleSheet().startsWith(
        QStringLiteral("QSlider::groove:horizontal {background-image:url(%1);").arg(path("groove.png"))));
    QVERIFY(slider->styleSheet().contains(QStringLiteral("QSlider::handle:horizontal {background-color:blue;")));
    // The attributes stay as written for the panel editor.
    QCOMPARE(slider->elementProperty("range").toString(), QStringLiteral("0;63"));
    QCOMPARE(slider->elementProperty("step").toString(), QStringLiteral("4"));
    QCOMPARE(slider->elementProperty("my_default").toString(), QStringLiteral("8"));
    QCOMPARE(slider->elementProperty("header").toString(), QStringLiteral("cfg.h"));
    // No locks property is stored, matching the lockon warning.
    QVERIFY(!slider->elementProperty("locks").isValid());

    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("LEVEL")), static_cast<ActiveElement *>(slider));
    // Each action takes three entries: event_cmd, condition (empty here) and data.
    const QVariantList actions = slider->elementProperty("data").toMap().value("0").toList();
    QCOMPARE(actions, QVariantList({"changed_setDef", "", "X=1", "changed_runScript", "", "s.txt"}));
    // disconnect succeeds only for an existing connection, so this verifies the setDef wiring of
    // the changed action.
    QVERIFY(QObject::disconnect(signalsOf(slider), &ElementSignals::changed_setDef, &fx->panel, &Panel::setDef));
    // A slider reports its changes as made by the user and runs all six refresh slots.
    QVERIFY(fx->panel.wiring().reportsChangedByUser(slider));
    for (const char *slot : {"on_updateMathLabel", "on_updateLED", "on_updateSvgImage",
                             "on_updateCurve", "on_updateSourceDisplays", "on_updateLog"})
        QVERIFY2(fx->panel.wiring().runsRefresh(signalsOf(slider), refreshSlot(slot)), slot);
}

// ---------------------------------------------------------------------------
// Knob

void TestNumericBuilders::knobs_data()
{
    // Each row gives one knob element, the expected scale text, single and total steps, a tick
    // summary, XML lines and transcript.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<uint>("singleSteps");
    QTest::addColumn<uint>("totalSteps"); // 0: Qwt's own
    QTest::addColumn<QList<double>>("ticks"); // first, second, last and count; empty: not integer mode
    QTest::addColumn<QStringList>("console");
    QTest::addColumn<QStringList>("reported");

    // A freshly built knob's totalSteps is the value expected whenever integer mode is off.
    const uint qwtSteps = Knob(QStringLiteral("fresh")).totalSteps();
    // Integer mode on 0..3 gives a single step of 1 whatever step says and 3 total steps. It also
    // gives one major tick per integer, 4 in all from 0 to 3.
    QTest::newRow("integer mode") << QByteArray("<knob define=\"K\" range=\"0;3\" integer=\"1\" step=\"2\"/>")
                                  << "0..3" << 1u << 3u << QList<double>{0, 1, 3, 4} << QStringList()
                                  << QStringList();
    // Integer mode without a range uses 0..100: 100 steps and 101 ticks.
    QTest::newRow("integer mode without range") << QByteArray("<knob define=\"K\" integer=\"1\"/>") << "0..100"
                                                << 1u << 100u << QList<double>{0, 1, 100, 101} << QStringList()
                                                << QStringList();
    // integer="0" leaves integer mode off, with Qwt's own total steps and no tick check.
    QTest::newRow("integer 0 is off") << QByteArray("<knob define=\"K\" range=\"0;3\" integer=\"0\"/>") << "0..3"
                                      << 1u << qwtSteps << QList<double>() << QStringList() << QStringList();
    // 1000 steps still give 1001 ticks with a spacing of 1.
    QTest::newRow("a thousand integers keep every tick")
        << QByteArray("<knob define=\"K\" range=\"-500;500\" integer=\"1\"/>") << "-500..500" << 1u << 1000u
        << QList<double>{-500, -499, 500, 1001} << QStringList() << QStringList();
    // The whole int range: 2^32 - 1 steps, computed without overflow, and a
    // bounded tick list that still ends at both bounds.
    QTest::newRow("widest range") << QByteArray("<knob define=\"K\" range=\"-2147483648;2147483647\" integer=\"1\"/>")
                                  << "-2147483648..2147483647" << 1u << 4294967295u
                                  << QList<double>{-2147483648.0, -2147483648.0 + 4294968, 2147483647, 1001}
                                  << QStringList() << QStringList();
    // step="0x8" reads as 8 single steps.
    QTest::newRow("step") << QByteArray("<knob define=\"K\" step=\"0x8\"/>") << "0..100" << 8u << qwtSteps
                          << QList<double>() << QStringList() << QStringList();
    QTest::newRow("word step") << QByteArray("<knob define=\"K\" step=\"abc\"/>") << "0..100" << 0u << qwtSteps
                               << QList<double>() << QStringList{"XML Warning: \"step\" attribute invalid. K"}
                               << QStringList();
    // A negative step gives 0 with no warning, unlike a word.
    QTest::newRow("negative step") << QByteArray("<knob define=\"K\" step=\"-3\"/>") << "0..100" << 0u << qwtSteps
                                   << QList<double>() << QStringList() << QStringList();
    // min above max is reported and the knob keeps its 0..100 scale. The default of 50 brings no
    // further line.
    QTest::newRow("min above max") << QByteArray("<knob define=\"K\" range=\"9;1\" default=\"50\"/>") << "0..100"
                                   << 1u << qwtSteps << QList<double>()
                                   << QStringList{"XML Error: min > max in knob K"} << QStringList();
    // Both unreadable bounds become 0, giving 0..0 and two errors.
    QTest::newRow("text bounds") << QByteArray("<knob define=\"K\" range=\"a;b\"/>") << "0..0" << 1u << qwtSteps
                                 << QList<double>()
                                 << QStringList{"XML Error: min range in knob is not a valid number K",
                                                "XML Error: max range in knob is not a valid number K"}
                                 << QStringList();
    // The knob answers for its default itself (readDefaults); the reader names it.
    QTest::newRow("default out of range")
        << QByteArray("<knob define=\"K\" range=\"0;100\" default=\"150\"/>") << "0..100" << 1u << qwtSteps
        << QList<double>() << QStringList{"XML Error: Default value 150 is out of allowed range: 0..100: K"}
        << QStringList();
    // A knob without a define only warns and is still built.
    QTest::newRow("without define") << QByteArray("<knob/>") << "0..100" << 1u << qwtSteps << QList<double>()
                                    << QStringList{"XML Warning: Knob without define is not allowed:"}
                                    << QStringList();
}

void TestNumericBuilders::knobs()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, scale);
    QFETCH(uint, singleSteps);
    QFETCH(uint, totalSteps);
    QFETCH(QList<double>, ticks);
    QFETCH(QStringList, console);
    QFETCH(QStringList, reported);

    QVERIFY(read(element));
    auto *knob = fx->root()->findChild<Knob *>();
    QVERIFY(knob);
    // Every knob is built in the Styled look.
    QCOMPARE(knob->knobStyle(), QwtKnob::Styled);
    QCOMPARE(bounds(knob->lowerBound(), knob->upperBound()), scale);
    QCOMPARE(knob->singleSteps(), singleSteps);
    QCOMPARE(knob->totalSteps(), totalSteps);
    // Ticks are compared only in integer mode: the count, first, second and last major tick, with
    // no minor or medium ticks.
    if (!ticks.isEmpty()) {
        const QList<double> major = knob->scaleDiv().ticks(QwtScaleDiv::MajorTick);
        QCOMPARE(major.size(), int(ticks.at(3)));
        QCOMPARE(major.first(), ticks.at(0));
        QCOMPARE(major.at(1), ticks.at(1));
        QCOMPARE(major.last(), ticks.at(2));
        QVERIFY(knob->scaleDiv().ticks(QwtScaleDiv::MinorTick).isEmpty());
        QVERIFY(knob->scaleDiv().ticks(QwtScaleDiv::MediumTick).isEmpty());
    }
    QCOMPARE(xmlLines(), console);
    QCOMPARE(transcript(), reported);
}

void TestNumericBuilders::knobIsBoundAndWired()
{
    // A knob in no header element, with its own header attribute and three actions.
    QVERIFY(read("<knob define=\"GAIN\" range=\"0;15\" header=\"amp.h\">"
                 "<action event=\"changed\" cmd=\"runScript\" data=\"gain.txt\"/>"
                 "<action event=\"changed\" cmd=\"sendUSB\" data=\"01;02\" recdata=\"1:x\" delay=\"5\"/>"
                 "<action event=\"clicked\" cmd=\"setDef\" data=\"Y=1\"/></knob><checkbox define=\"Y\"/>"));
    auto *knob = find<Knob>(QStringLiteral("GAIN"));
    QVERIFY(knob);
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("GAIN")), static_cast<ActiveElement *>(knob));
    QCOMPARE(knob->elementProperty("header").toString(), QStringLiteral("amp.h"));
    // A knob stores no isRaised property, unlike the double spin box.
    QVERIFY(!elementPropertyOf(knob, "isRaised").isValid());
    // Only "changed" fits a knob; the other event warns and is kept.
    QCOMPARE(xmlLines(), QStringList{"XML Warning: Can't use event \"clicked\" in UI element \"Knob\" GAIN"});
    QCOMPARE(knob->elementProperty("data").toMap().value("0").toList(),
             QVariantList({"changed_runScript", "", "gain.txt", "changed_sendUSB", "", "01;02", "1:x", "5",
                           "clicked_setDef", "", "Y=1"}));
    // Each disconnect returning true proves the connection existed: runScript, sendUSB and its
    // recData.
    QVERIFY(QObject::disconnect(signalsOf(knob), &ElementSignals::changed_runScript, &fx->panel, &Panel::runScript));
    QVERIFY(QObject::disconnect(signalsOf(knob), &ElementSignals::changed_sendUSB, &fx->panel, &Panel::sendUSB));
    QVERIFY(QObject::disconnect(signalsOf(knob), &ElementSignals::changed_recData, &fx->panel, &Panel::recData));
    // The knob reports user changes and runs five refresh slots, but not the log one that the
    // slider runs.
    QVERIFY(fx->panel.wiring().reportsChangedByUser(knob));
    for (const char *slot : {"on_updateMathLabel", "on_updateLED", "on_updateSvgImage",
                             "on_updateCurve", "on_updateSourceDisplays"})
        QVERIFY2(fx->panel.wiring().runsRefresh(signalsOf(knob), refreshSlot(slot)), slot);
    QVERIFY(!fx->panel.wiring().runsRefresh(signalsOf(knob), &Panel::on_updateLog));

    // A 4-bit field fits 0..15.
    QVERIFY(read("<knob define=\"ADC.CTRL[7:4]\" range=\"0;15\"/>"));
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("ADC.CTRL[7:4]")));
    QCOMPARE(transcript(), QStringList());
}

// ---------------------------------------------------------------------------
// Dial

void TestNumericBuilders::dials_data()
{
    // Each row gives one dial element, the expected scale text and its data source (empty when
    // none).
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("source");

    // The defaults are 0..1000 with no data source.
    QTest::newRow("defaults") << QByteArray("<dial define=\"D\"/>") << "0..1000" << "";
    // max reads hex, and data names the source whose value the dial shows.
    QTest::newRow("hex maximum") << QByteArray("<dial define=\"D\" max=\"0x64\" data=\"SPEED\"/>") << "0..100"
                                 << "SPEED";
    // Bounds wrap modulo 2^32: -2 becomes 4294967294.
    QTest::newRow("bounds modulo 2^32") << QByteArray("<dial define=\"D\" min=\"-2\" max=\"0xFFFFFFFF\"/>")
                                        << "4294967294..4294967295" << "";
    // Beyond 32 bits only the low 32 bits remain, so 0x100000005 gives 5. The parenthesized C
    // literal (0x20u) gives 32.
    QTest::newRow("beyond 32 bits") << QByteArray("<dial define=\"D\" min=\"0x100000005\" max=\"(0x20u)\"/>")
                                    << "5..32" << "";
    // Neither a word nor a fraction is read as a bound, so both stay 0, with no console lines.
    QTest::newRow("no numbers") << QByteArray("<dial define=\"D\" min=\"low\" max=\"2.5\"/>") << "0..0" << "";
}

void TestNumericBuilders::dials()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, scale);
    QFETCH(QString, source);

    // Each row adds a second dial holding only text and a SPEED spin box as a source, so the row's
    // dial is found by name.
    QVERIFY(read(element + "<dial define=\"OTHER\" label=\"Other\">text only</dial><spinbox define=\"SPEED\"/>"));
    auto *dial = find<QwtDial>(QStringLiteral("D"));
    QVERIFY(dial);
    // Dials are registered by name.
    QCOMPARE(fx->panel.registries().dialsByName.value(QStringLiteral("D")), static_cast<QWidget *>(dial));
    QCOMPARE(bounds(dial->lowerBound(), dial->upperBound()), scale);
    // The expected value is 1 clamped into the scale: 0 for the 0..0 row, 4294967294 for the
    // wrapped one.
    QCOMPARE(dial->value(), qBound(dial->minimum(), 1.0, dial->maximum()));
    QVERIFY(dial->isReadOnly());
    QVERIFY(!dial->wrapping());
    // The scale starts at 135 degrees and spans a 270-degree arc, with a simple needle.
    QCOMPARE(dial->origin(), 135.0);
    QCOMPARE(dial->minScaleArc(), 0.0);
    QCOMPARE(dial->maxScaleArc(), 270.0);
    QVERIFY(dynamic_cast<const QwtDialSimpleNeedle *>(dial->needle()));
    // No backbone is drawn; major ticks are 8 long, medium 4, minor 0.
    QVERIFY(!dial->scaleDraw()->hasComponent(QwtAbstractScaleDraw::Backbone));
    QCOMPARE(dial->scaleDraw()->tickLength(QwtScaleDiv::MajorTick), 8.0);
    QCOMPARE(dial->scaleDraw()->tickLength(QwtScaleDiv::MediumTick), 4.0);
    QCOMPARE(dial->scaleDraw()->tickLength(QwtScaleDiv::MinorTick), 0.0);
    QCOMPARE(dial->property("data").toString(), source);
    // Without a source nothing is registered among source displays. With one, a single object is
    // registered under the source, and its parent is the dial.
    if (source.isEmpty()) {
        QVERIFY(fx->panel.registries().sourceDisplaysByData.isEmpty());
    } else {
        // Under its source, through its display side.
        const QList<QObject *> shown = fx->panel.registries().sourceDisplaysByData.value(source);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->parent(), dial);
    }
    // A dial is no value element.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("D")));
    // The text-only dial is still built.
    QVERIFY(find<QwtDial>(QStringLiteral("OTHER")));
    // No row brings XML lines, not even the wrapped or unreadable bounds.
    QCOMPARE(xmlLines(), QStringList());
}

// ---------------------------------------------------------------------------
// Spin boxes

void TestNumericBuilders::spinBoxKindsAreBoundAndWired()
{
    // One double spin box with a changed action and one hex spin box are read together.
    QVERIFY(read("<doublespinbox define=\"RATE\" range=\"0.5;2.5\">"
                 "<action event=\"changed\" cmd=\"setDef\" data=\"X=1\"/></doublespinbox>"
                 "<hexspinbox define=\"MASK\" range=\"0;0xFF\"/><checkbox define=\"X\"/>"));
    auto *rate = find<DoubleSpinBox>(QStringLiteral("RATE"));
    auto *mask = find<HexSpinBox>(QStringLiteral("MASK"));
    QVERIFY(rate && mask);
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("RATE")), static_cast<ActiveElement *>(rate));
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("MASK")), static_cast<ActiveElement *>(mask));
    // The double spin box stores isRaised as false.
    QCOMPARE(rate->elementProperty("isRaised"), QVariant(false));

    // The double spin box: formulas, its value to the modified mark, SVG images.
    QVERIFY(QObject::disconnect(signalsOf(rate), &ElementSignals::changed_setDef, &fx->panel, &Panel::setDef));
    const QMetaObject *panelClass = fx->panel.metaObject();
    // The panel's changed() slot is looked up by signature in its meta-object, so the
    // valueChanged(double) connection can be checked as a QMetaMethod pair.
    QVERIFY(QObject::disconnect(rate, QMetaMethod::fromSignal(QOverload<double>::of(&QDoubleSpinBox::valueChanged)),
                                &fx->panel, panelClass->method(panelClass->indexOfSlot("changed()"))));
    QVERIFY(fx->panel.wiring().runsRefresh(signalsOf(rate), &Panel::on_updateMathLabel));
    QVERIFY(fx->panel.wiring().runsRefresh(signalsOf(rate), &Panel::on_updateSvgImage));
    // The double spin box triggers no LED refresh and does not report user changes.
    QVERIFY(!fx->panel.wiring().runsRefresh(signalsOf(rate), &Panel::on_updateLED));
    QVERIFY(!fx->panel.wiring().reportsChangedByUser(rate));

    // The hexadecimal one: all but dials and thermometers.
    QVERIFY(fx->panel.wiring().reportsChangedByUser(mask));
    for (const char *slot : {"on_updateMathLabel", "on_updateLED", "on_updateSvgImage",
                             "on_updateCurve", "on_updateLog"})
        QVERIFY2(fx->panel.wiring().runsRefresh(signalsOf(mask), refreshSlot(slot)), slot);
    QVERIFY(!fx->panel.wiring().runsRefresh(signalsOf(mask), &Panel::on_updateSourceDisplays));
    QCOMPARE(xmlLines(), QStringList());
}

void TestNumericBuilders::prefixAndSuffixAttributes_data()
{
    // Each row gives a spin box element, the prefix it should show and the full text shown.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("shown");
    // Both the prefix and the suffix attributes are used, so 0x1F shows as $1F h.
    QTest::newRow("hex, own prefix and suffix")
        << QByteArray("<hexspinbox define=\"E\" range=\"0;0xFF\" default=\"0x1F\" prefix=\"$\" suffix=\" h\"/>")
        << "$" << "$1F h";
    QTest::newRow("hex, its prefix named") << QByteArray("<hexspinbox define=\"E\" range=\"0;0xFF\" default=\"0x1F\" prefix=\"0x\"/>")
                                         << "0x" << "0x1F";
    // Without a prefix attribute the hex box keeps 0x.
    QTest::newRow("hex, no prefix attribute") << QByteArray("<hexspinbox define=\"E\" range=\"0;0xFF\" default=\"0x1F\"/>")
                                            << "0x" << "0x1F";
    // A plain spin box shows its default of 31 between n= and mA.
    QTest::newRow("spin box") << QByteArray("<spinbox define=\"E\" range=\"0;100\" default=\"31\" prefix=\"n=\" suffix=\" mA\"/>")
                              << "n=" << "n=31 mA";
}

// A panel's prefix takes the place of the hexadecimal "0x" and waits with it
// for the text's first layout; the box measures as it will show.
void TestNumericBuilders::prefixAndSuffixAttributes()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, prefix);
    QFETCH(QString, shown);
    QVERIFY(read(element));
    fx->panel.loader().finishLoad(true);
    auto *box = find<SpinBox>(QStringLiteral("E"));
    QVERIFY(box);
    // shownPrefix names the prefix before the editor is reached.
    QCOMPARE(box->shownPrefix(), prefix);
    // sizeHint is taken before editor() is called and must not change once the prefix reaches the
    // editor.
    const QSize measured = box->sizeHint();
    box->editor();
    QCOMPARE(box->prefix(), prefix);
    QCOMPARE(box->text(), shown);
    QCOMPARE(box->sizeHint(), measured);
    QCOMPARE(xmlLines(), QStringList());
}

// ---------------------------------------------------------------------------
// Range bounds and what each kind holds

void TestNumericBuilders::integerRangeBounds_data()
{
    // Each row gives one element, the range text expected after the read, and the errors expected.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("console");

    // The range left in place after a rejected bound: -1073741824..1073741824, which spin boxes
    // and sliders share.
    const QString spinOpen = bounds(-0x40000000, 0x40000000);
    // The error texts name what each kind holds. Spin boxes span both signed and unsigned 32-bit
    // numbers; sliders and knobs span only the int range.
    const QString spinHeld = QStringLiteral("(-2147483648..4294967295) E");
    const QString intHeld = QStringLiteral("(-2147483648..2147483647) E");

    // The spin boxes hold every signed and every unsigned 32-bit number, exactly.
    QTest::newRow("hex spin box to 0xFFFFFFFF") << QByteArray("<hexspinbox define=\"E\" range=\"0x0;0xFFFFFFFF\"/>")
                                                << "0..4294967295" << QStringList();
    QTest::newRow("spin box over both 32-bit ranges")
        << QByteArray("<spinbox define=\"E\" range=\"-2147483648;4294967295\"/>") << "-2147483648..4294967295"
        << QStringList();
    // A binary literal with bit 31 set reads as 2147483648.
    QTest::newRow("binary bit 31") << QByteArray("<hexspinbox define=\"E\" range=\"0b10000000000000000000000000000000;"
                                                 "0xFFFFFFFF\"/>")
                                   << "2147483648..4294967295" << QStringList();
    // Parentheses, a u suffix and spaces around the parts are all accepted, giving 16..20.
    QTest::newRow("C literals in parentheses")
        << QByteArray("<spinbox define=\"E\" range=\"(0x10u); (20u) \"/>") << "16..20" << QStringList();
    // A fraction reads as its six-digit form: a whole number when that has no point.
    QTest::newRow("fractions") << QByteArray("<spinbox define=\"E\" range=\"1.5;100000.4\"/>") << "0..100000"
                               << QStringList();

    // A bound beyond what the kind holds is a mistake; the range is left as it was.
    QTest::newRow("hex spin box to 2^64 - 1")
        << QByteArray("<hexspinbox define=\"E\" range=\"0x0;0xFFFFFFFFFFFFFFFF\"/>") << spinOpen
        << QStringList{"XML Error: max range in hexspinbox is beyond what it holds " + spinHeld};
    // 2^32 is one past 0xFFFFFFFF, so a hex spin box cannot hold it.
    QTest::newRow("hex spin box to 2^32") << QByteArray("<hexspinbox define=\"E\" range=\"0;0x100000000\"/>")
                                          << spinOpen
                                          << QStringList{"XML Error: max range in hexspinbox is beyond what it holds "
                                                         + spinHeld};
    QTest::newRow("decimal beyond 64 bits")
        << QByteArray("<spinbox define=\"E\" range=\"0;99999999999999999999999\"/>") << spinOpen
        << QStringList{"XML Error: max range in spinbox is beyond what it holds " + spinHeld};
    // -2147483649 is one below the signed 32-bit minimum.
    QTest::newRow("spin box from -0x80000001")
        << QByteArray("<spinbox define=\"E\" range=\"-2147483649;-2147483648\"/>") << spinOpen
        << QStringList{"XML Error: min range in spinbox is beyond what it holds " + spinHeld};
    // Each bound is reported on its own, min first.
    QTest::newRow("both bounds beyond 64 bits")
        << QByteArray("<spinbox define=\"E\" range=\"-99999999999999999999;99999999999999999999\"/>") << spinOpen
        << QStringList{"XML Error: min range in spinbox is beyond what it holds " + spinHeld,
                       "XML Error: max range in spinbox is beyond what it holds " + spinHeld};
    // 0xFFFFFFFF fits a spin box but not a slider, whose limit is the int range.
    QTest::newRow("slider to 0xFFFFFFFF") << QByteArray("<slider define=\"E\" range=\"1;0xFFFFFFFF\"/>") << spinOpen
                                          << QStringList{"XML Error: max range in slider is beyond what it holds "
                                                         + intHeld};
    QTest::newRow("slider to 2^40") << QByteArray("<slider define=\"E\" range=\"1;0x10000000000\"/>") << spinOpen
                                    << QStringList{"XML Error: max range in slider is beyond what it holds " + intHeld};
    // The full int range is accepted by a slider.
    QTest::newRow("slider over the int range")
        << QByteArray("<slider define=\"E\" range=\"-2147483648;2147483647\"/>") << "-2147483648..2147483647"
        << QStringList();
    // The max 4294967296 is rejected, and the knob keeps its 0..100 scale even though 0b1 is a
    // valid min.
    QTest::newRow("knob to 2^32") << QByteArray("<knob define=\"E\" range=\"0b1;4294967296\"/>") << "0..100"
                                  << QStringList{"XML Error: max range in knob is beyond what it holds " + intHeld};
}

void TestNumericBuilders::integerRangeBounds()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, range);
    QFETCH(QStringList, console);

    QVERIFY(read(element));
    // Found as a QWidget and then sorted by kind, since the rows mix spin boxes, sliders and
    // knobs.
    QWidget *widget = find<QWidget>(QStringLiteral("E"));
    QVERIFY(widget);
    QString shown;
    // The SpinBox branch also covers hex spin boxes, which the prefix test finds as SpinBox
    // objects too.
    if (auto *spin = qobject_cast<SpinBox *>(widget))
        shown = QStringLiteral("%1..%2").arg(spin->minimum()).arg(spin->maximum());
    else if (auto *slider = qobject_cast<QSlider *>(widget))
        shown = bounds(slider->minimum(), slider->maximum());
    else if (auto *knob = qobject_cast<Knob *>(widget))
        shown = bounds(knob->lowerBound(), knob->upperBound());
    QCOMPARE(shown, range);
    QCOMPARE(xmlLines(), console);
    // Each is one of the read's mistakes.
    QCOMPARE(fx->mistakes, console.size());
}

// The reader leaves a default to the element it builds: the element says
// what is wrong with it (defaultProblem) against the range it was given.
void TestNumericBuilders::readDefaults_data()
{
    // Each row gives an element with a default and the exact text defaultProblem should return,
    // empty when none.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("problem");

    // A default of 0xFFFFFFFF fits an unsigned 32-bit range: no problem.
    QTest::newRow("hex spin box, every bit") << QByteArray("<hexspinbox define=\"E\" range=\"0x0;0xFFFFFFFF\" "
                                                           "default=\"0xFFFFFFFF\"/>")
                                             << "";
    QTest::newRow("spin box, out of range")
        << QByteArray("<spinbox define=\"E\" range=\"0;100\" default=\"150\"/>")
        << "Default value 150 is out of allowed range: 0..100";
    // The message keeps the default as written, 0x1F, rather than its value 31.
    QTest::newRow("spin box, hex out of range")
        << QByteArray("<spinbox define=\"E\" range=\"0;10\" default=\"0x1F\"/>")
        << "Default value 0x1F is out of allowed range: 0..10";
    // A default past 32 bits gets its own message, which names the range the element can hold.
    QTest::newRow("hex spin box, beyond 32 bits")
        << QByteArray("<hexspinbox define=\"E\" range=\"0x0;0xFFFFFFFF\" default=\"0x100000000\"/>")
        << "Default value 0x100000000 is beyond what the element can hold (expected an integer in 0..4294967295)";
    QTest::newRow("slider, out of range")
        << QByteArray("<slider define=\"E\" range=\"0;100\" default=\"0x1F0\"/>")
        << "Default value 0x1F0 is out of allowed range: 0..100";
    // With no range attribute the slider checks against its initial -1073741824..1073741824, and
    // 2000000000 lies above it.
    QTest::newRow("slider, checked without a range too")
        << QByteArray("<slider define=\"E\" default=\"2000000000\"/>")
        << "Default value 2000000000 is out of allowed range: -1073741824..1073741824";
    QTest::newRow("knob, out of range") << QByteArray("<knob define=\"E\" range=\"0;100\" default=\"150\"/>")
                                        << "Default value 150 is out of allowed range: 0..100";
    // The knob's own scale counts as well: a default it cannot show is one.
    QTest::newRow("knob, checked without a range too") << QByteArray("<knob define=\"E\" default=\"150\"/>")
                                                       << "Default value 150 is out of allowed range: 0..100";
    // A default in the form value=50 raises no problem within 0..100.
    QTest::newRow("knob, in range") << QByteArray("<knob define=\"E\" range=\"0;100\" default=\"value=50\"/>")
                                    << "";
}

void TestNumericBuilders::readDefaults()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, problem);

    QVERIFY(read(element));
    ActiveElement *e = fx->panel.getActiveElement(QStringLiteral("E"));
    QVERIFY(e);
    // capabilityOf gives the element's AttributedElement side, which answers through
    // defaultProblem.
    QCOMPARE(capabilityOf<AttributedElement>(e)->defaultProblem(), problem);
    // The reader names the element's answer with its place, and nothing more.
    QCOMPARE(transcript(), QStringList());
    // The console carries the problem as one error with the define appended.
    QCOMPARE(xmlLines(), problem.isEmpty() ? QStringList() : QStringList{"XML Error: " + problem + ": E"});
}

void TestNumericBuilders::demoPanelShowsEveryKind()
{
    // Deferred deletes left from earlier tests are delivered before the panel state is cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fx->clearPanelState();
    // The demo panel is read straight from the source tree's examples directory, not through
    // read().
    const QString file = QStringLiteral(QUILLMATE_SOURCE_DIR "/examples/demo.xml");
    fx->panel.setXMLFile(file);
    QFile device(file);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Text));
    // A reader is built by hand on the fixture's panel and options.
    PanelXmlReader reader(&fx->panel, fx->options);
    QVERIFY(reader.readXml(&device));
    // Signed: no "manipulated" warning.
    QCOMPARE(transcript(), QStringList());
    QVERIFY(qobject_cast<Slider *>(find<QWidget>(QStringLiteral("DEMO_LEVEL"))));
    QVERIFY(qobject_cast<Knob *>(find<QWidget>(QStringLiteral("DEMO_GAIN"))));
    QVERIFY(qobject_cast<DoubleSpinBox *>(find<QWidget>(QStringLiteral("DEMO_COEFF"))));
    QVERIFY(qobject_cast<HexSpinBox *>(find<QWidget>(QStringLiteral("DEMO_CHANNELS"))));
    for (const char *define : {"DEMO_LEVEL", "DEMO_GAIN", "DEMO_COEFF", "DEMO_CHANNELS"})
        QVERIFY2(fx->panel.getActiveElement(QString::fromLatin1(define)), define);
    // DEMO_LEVEL is the source of exactly one display.
    QCOMPARE(fx->panel.registries().sourceDisplaysByData.value(QStringLiteral("DEMO_LEVEL")).size(), 1);
    // No XML line from the demo panel mentions one of its DEMO_ defines.
    QCOMPARE(xmlLines().filter(QStringLiteral("DEMO_")), QStringList());
}

QTEST_MAIN(TestNumericBuilders)
#include "tst_numericbuilders.moc"
