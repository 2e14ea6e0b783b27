// The pin views on a panel read by the panel reader: the pinmapping header
// element and the pinmapper builder, the active functions for the panel's
// values, the CSV export, the chip picture, its hover texts and pop-up, the
// details table and the pin-mapping element. The example panel pins.xml with
// its chip pins_chip.xml is read as the program reads it.

#include "fakeelement.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "pinmapping.h"
#include "pinmappingdetailsdialog.h"
#include "pinmappinghost.h"
#include "pinmappingmodel.h"
#include "pinmappingview.h"
#include "qgraphicschipitem.h"
#include "readerfixture.h"
#include "registermodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

namespace {

// The program around the pin views, over the fixture's panel: raised
// elements are noted.
class PanelPinHost : public PinMappingHost
{
public:
    // The host keeps a raw pointer to the fixture's panel and hands out the panel itself as
    // element host and operand lookup, so the panel must outlive the host; cleanup() resets the
    // host first for that reason.
    explicit PanelPinHost(Panel *panel) : m_panel(panel) {}
    PinMappingModel *pinMappingModel() override { return &m_panel->pinMappingModel(); }
    ElementHost *elementHost() override { return m_panel; }
    OperandLookup *operandLookup() override { return m_panel; }
    // Every requested name is recorded, found or not, so tests can check what was asked for; the
    // result is true only when the panel has an active element of that name.
    bool raiseElement(const QString &name) override
    {
        raised << name;
        return m_panel->getActiveElement(name) != nullptr;
    }
    // Only counts calls, so a test can see whether a search was started.
    void searchElement() override { ++searches; }
    // Empty unless a test sets directory, as the CSV export test does to give the save dialog its
    // starting folder.
    QString workingDirectory() const override { return directory; }

    // Names passed to raiseElement, in call order, duplicates kept.
    QStringList raised;
    int searches = 0;
    QString directory;

private:
    Panel *m_panel;
};

// Reads a file from the examples folder; when the file cannot be opened the result is an empty
// array, so a missing example only shows up later when the caller writes or reads it.
QByteArray exampleFile(const QString &name)
{
    QFile file(QStringLiteral(QUILLMATE_EXAMPLES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Turns each active mapping's entry index into that entry's function name, keeping the order
// activeMappings() gives, so tests can compare the order as well as the names.
QStringList activeFunctions(PinMappingModel &model, PinMappingHost *host)
{
    QStringList names;
    for (const PinMappingModel::ActiveMapping &active : model.activeMappings(host))
        names << model.mapEntries.at(active.entry).function;
    return names;
}

} // namespace

// Qt Test calls init() before and cleanup() after every private slot, so each test starts from a
// fresh fixture and host and may change the model freely.
class TestPinMapping : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void examplePanelReadsItsChip();
    void pinMapperBuilder_data();
    void pinMapperBuilder();
    void activeFunctionsFollowThePanel_data();
    void activeFunctionsFollowThePanel();
    void unknownNamesAreNotReportedAtEveryPaint();
    void csvExportByteForByte();
    void csvExportRefusedFile();
    void chipDrawsArrowsOutward();
    void twoActiveFunctionsOfOnePinStack();
    void smallChipHasNoNegativeBody();
    void hoverTextsEscapeAndLink();
    void hoverPopupAndLinks();
    void toolTipsSwitchedOff();
    void detailsTable();
    void detailsExplanation();
    void elementBuildsItsPicture();
    void picturesOverTheChip();
    void ctrlWheelZooms();
    void pinLabelsStayInTheirPins_data();
    void pinLabelsStayInTheirPins();

private:
    // Copies the example chip next to the example panel, then reads the panel; false when either
    // step fails.
    bool readExample();
    std::unique_ptr<ReaderFixture> f;
    std::unique_ptr<PanelPinHost> host;
};

void TestPinMapping::init()
{
    // A new fixture per test keeps values and model edits from one test out of the next.
    f = std::make_unique<ReaderFixture>();
    host = std::make_unique<PanelPinHost>(&f->panel);
}

void TestPinMapping::cleanup()
{
    // The host points into the fixture's panel, so it goes first.
    host.reset();
    f.reset();
}

bool TestPinMapping::readExample()
{
    // The chip file is written before the panel is read because the panel refers to pins_chip.xml
    // in its own folder; an empty result from writeTestFile is taken as failure.
    if (writeTestFile(f->env.path(QStringLiteral("panels/pins_chip.xml")), exampleFile(QStringLiteral("pins_chip.xml")))
            .isEmpty())
        return false;
    return f->readPanelFile(f->env.path(QStringLiteral("panels/pins.xml")), exampleFile(QStringLiteral("pins.xml")));
}

void TestPinMapping::examplePanelReadsItsChip()
{
    QVERIFY(readExample());
    // On failure the collected XML messages are printed, one per line.
    QVERIFY2(f->xmlLines().isEmpty(), qPrintable(f->xmlLines().join('\n')));
    const PinMappingModel &m = f->panel.pinMappingModel();
    QCOMPARE(m.chipName, QStringLiteral("QM-32"));
    QCOMPARE(m.pins.size(), 32);
    // The element of the example's pinmapper is registered in the model under its define.
    QVERIFY(m.pinMappingElement);
    QCOMPARE(m.pinMappingElement->objectName(), QStringLiteral("PIN_VIEW"));
    // Every condition names elements of the panel and a function with an entry.
    QCOMPARE(m.checkAgainstPanel(host.get()), QStringList());
}

void TestPinMapping::pinMapperBuilder_data()
{
    // header is the panel's header text, elements its element text; lines are the expected XML
    // messages, registered whether a pin-mapping element is set, pins the number of pins read.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int>("pins");

    // chip.xml is the two-pin file the test writes beside panel.xml, so rows that load it expect 2
    // pins.
    const QString file = QStringLiteral("<pinmapping file=\"chip.xml\"/>");
    QTest::newRow("header and element") << file << "<pinmapper define=\"A\"/>" << QStringList() << true << 2;
    // Only the first pinmapper is kept; the second is named in the warning and the first stays
    // registered.
    QTest::newRow("second pinmapper is refused")
        << file << "<pinmapper define=\"A\"/><pinmapper define=\"B\"/>"
        << QStringList{"XML Warning: Only one pinmapper per XML allowed: B"} << true << 2;
    QTest::newRow("pinmapper without define")
        << file << "<pinmapper/>" << QStringList{"XML Warning: pinmapper without define is not allowed:"} << true << 2;
    // The missing chip file is reported and no pins are read, yet the pinmapper is still
    // registered.
    QTest::newRow("missing file") << "<pinmapping file=\"none.xml\"/>" << "<pinmapper define=\"A\"/>"
                                  << QStringList{"XML Warning: Pinmapping file is missing."} << true << 0;
    // With the pinmapping after the pinmapper in the element list the pins are read, but the
    // pinmapper registers nothing, so the order of the two counts.
    QTest::newRow("pinmapping after the pinmapper leaves no element")
        << QString() << "<pinmapper define=\"A\"/>" + file << QStringList() << false << 2;
    // Read from among the elements rather than the header the chip still loads, but with no
    // pinmapper nothing is registered.
    QTest::newRow("pinmapping inside a container") << QString() << file << QStringList() << false << 2;
    // With the define X=2 the start condition X==1 is false, so the header is skipped: no pins and
    // no element.
    QTest::newRow("start condition that does not hold")
        << "<pinmapping file=\"chip.xml\" startcond=\"X==1\"/>" << QString() << QStringList() << false << 0;
}

void TestPinMapping::pinMapperBuilder()
{
    QFETCH(QString, header);
    QFETCH(QString, elements);
    QFETCH(QStringList, lines);
    QFETCH(bool, registered);
    QFETCH(int, pins);
    writeTestFile(f->env.path(QStringLiteral("p/chip.xml")),
                  "<pinmapping><geometry><pin nr=\"1\" pinname=\"A\"/><pin nr=\"2\" pinname=\"B\"/></geometry></pinmapping>");
    // Gives X its value for the start-condition row; the other rows do not use it.
    f->options.defines = QStringLiteral("X=2");
    // verticalPanelText wraps the element text and the header into a panel file.
    QVERIFY(f->readPanelFile(f->env.path(QStringLiteral("p/panel.xml")), verticalPanelText(elements, header)));
    QCOMPARE(f->xmlLines(), lines);
    QCOMPARE(bool(f->panel.pinMappingModel().pinMappingElement), registered);
    QCOMPARE(f->panel.pinMappingModel().pins.size(), pins);
}

void TestPinMapping::activeFunctionsFollowThePanel_data()
{
    // The four strings are the values given to the panel's route and enable elements; active is
    // the expected function list in condition order.
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("uart");
    QTest::addColumn<QString>("spi");
    QTest::addColumn<QString>("gpio");
    QTest::addColumn<QStringList>("active");

    // Route 0 selects the _A functions, 1 the _B ones; each enable adds its group's functions.
    QTest::newRow("route A, UART and SPI")
        << "0" << "1" << "1" << "0"
        << QStringList{"UART_TX_A", "UART_RX_A", "SPI_SCK_A", "SPI_MOSI_A", "SPI_MISO_A"};
    QTest::newRow("route B, UART only") << "1" << "1" << "0" << "0" << QStringList{"UART_TX_B", "UART_RX_B"};
    QTest::newRow("route B, SPI and GPIO") << "1" << "0" << "1" << "1"
                                           << QStringList{"SPI_SCK_B", "SPI_MOSI_B", "SPI_MISO_B", "GPIO3", "GPIO20"};
    // With every enable off nothing is active, whatever the route.
    QTest::newRow("nothing enabled") << "0" << "0" << "0" << "0" << QStringList();
}

void TestPinMapping::activeFunctionsFollowThePanel()
{
    QFETCH(QString, route);
    QFETCH(QString, uart);
    QFETCH(QString, spi);
    QFETCH(QString, gpio);
    QFETCH(QStringList, active);
    QVERIFY(readExample());
    Panel &p = f->panel;
    // Each call must find its define in the example panel; a false result means the example no
    // longer has that element.
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_ROUTE"), route));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_UART_ENABLE"), uart));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_SPI_ENABLE"), spi));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_GPIO_ENABLE"), gpio));
    // The lists are compared whole, so the order of the conditions matters as much as the names.
    QCOMPARE(activeFunctions(p.pinMappingModel(), host.get()), active);
}

void TestPinMapping::unknownNamesAreNotReportedAtEveryPaint()
{
    QVERIFY(readExample());
    PinMappingModel &m = f->panel.pinMappingModel();
    // A condition naming an element the panel lacks, for a function that exists.
    m.conditions.append({QStringLiteral("NO_SUCH_ELEMENT==1"), QStringLiteral("GPIO3")});
    // A condition that always holds, for a function with no map entry.
    m.conditions.append({QStringLiteral("1"), QStringLiteral("NO_FUNCTION")});
    // Emptied so that only output produced from here on is checked.
    f->shell.console.clear();
    QStringList unknown;
    // An unknown element makes the condition fail and its name is handed back through the list
    // instead of being reported.
    QVERIFY(!PinMappingModel::conditionHolds(QStringLiteral("NO_SUCH_ELEMENT==1"), host.get(), &unknown));
    QCOMPARE(unknown, QStringList{"NO_SUCH_ELEMENT"});
    // Evaluates every condition once, as each paint does; the result is not needed here.
    activeFunctions(m, host.get());
    // No message box, no console line while evaluating; one clear finding each.
    QVERIFY(f->transcript().isEmpty());
    QVERIFY(f->shell.console.isEmpty());
    // The same two problems come back only on request, one finding per condition, in condition
    // order.
    const QStringList findings = m.checkAgainstPanel(host.get());
    QCOMPARE(findings.size(), 2);
    QVERIFY(findings.at(0).contains(QStringLiteral("\"NO_SUCH_ELEMENT\", which the panel does not have")));
    QVERIFY(findings.at(1).contains(QStringLiteral("\"NO_FUNCTION\", which no map entry has")));
}

void TestPinMapping::csvExportByteForByte()
{
    QVERIFY(readExample());
    Panel &p = f->panel;
    // Route A with all three groups on, so P3 carries both UART TX and GPIO3 in the export.
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_ROUTE"), QStringLiteral("0")));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_UART_ENABLE"), QStringLiteral("1")));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_SPI_ENABLE"), QStringLiteral("1")));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_GPIO_ENABLE"), QStringLiteral("1")));
    const QString file = f->env.path(QStringLiteral("out/pins.csv"));
    // The export writes the file only, so its folder is made first.
    QDir().mkpath(QFileInfo(file).path());
    host->directory = f->env.path(QStringLiteral("out"));
    // The next save dialog answers with this path instead of waiting for the user.
    f->env.installPrompt({file});
    QWidget parent;
    QVERIFY(exportPinMappingCsv(&parent, host.get()));
    // The dialog's title and file filter are recorded in the transcript.
    QVERIFY(f->transcript().join('\n').contains(QStringLiteral("Save mapping to CSV")));
    QVERIFY(f->transcript().join('\n').contains(QStringLiteral("CSV Files (*.csv)")));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Pin name and ";" first, then each active function (display name, else
    // function) with ";", in condition order; LF line ends, no header.
    const QByteArray expected =
        "P1;\nP2;\nP3;UART TX;GPIO3;\nP4;UART RX;\nP5;\nP6;\nP7;\nVDD;\n"
        "P9;\nP10;SPI SCK;\nP11;SPI MOSI;\nP12;SPI MISO;\nP13;\nP14;\nP15;\nP16;\n"
        "P17;\nP18;\nP19;\nP20;GPIO20;\nP21;\nP22;\nP23;\nVSS;\n"
        "P25;\nP26;\nP27;\nP28;\nP29;\nP30;\nP31;\nP32;\n";
    // VDD and VSS stand in the places of pins 8 and 24; pins with nothing active still get their
    // own line ending in ";".
    QCOMPARE(written.readAll(), expected);
}

void TestPinMapping::csvExportRefusedFile()
{
    QVERIFY(readExample());
    // A folder in the way: reported, nothing written; no file chosen: nothing at all.
    const QString blocked = f->env.path(QStringLiteral("blocked"));
    // A folder named pins.csv sits where the file would go, so opening it for writing fails.
    QDir().mkpath(blocked + QStringLiteral("/pins.csv"));
    f->env.installPrompt({blocked + QStringLiteral("/pins.csv")});
    // Export with no parent widget; it reports the failure and returns false.
    QVERIFY(!exportPinMappingCsv(nullptr, host.get()));
    // The message names the file that could not be written.
    QVERIFY(f->transcript().join('\n').contains(QStringLiteral("pins.csv")));
    // No queued answer: the dialog comes back with no file, which is treated like a cancel and
    // also returns false.
    f->env.installPrompt({});
    QVERIFY(!exportPinMappingCsv(nullptr, host.get()));
}

void TestPinMapping::chipDrawsArrowsOutward()
{
    QVERIFY(readExample());
    Panel &p = f->panel;
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_ROUTE"), QStringLiteral("1")));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_UART_ENABLE"), QStringLiteral("1")));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_SPI_ENABLE"), QStringLiteral("0")));
    PinMappingModel &m = p.pinMappingModel();

    QGraphicsScene scene;
    // The scene takes ownership of the item once it is added.
    auto *chip = new QGraphicsChipItem(host.get());
    scene.addItem(chip);
    // A square image as large as the chip picture.
    QImage image(int(m.chipSize), int(m.chipSize), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Rendering paints the chip, and painting is what fills the arrow paths and pin hit boxes
        // read below, so it must come before them.
        scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    }
    const QRectF body = chip->chipRect();
    // The body of the example chip spans 200 to 700 in both directions.
    QCOMPARE(body, QRectF(200, 200, 500, 500));

    // UART TX (an output) on P20 at the right side: its arrow lies right of
    // the chip, pointed away from it; UART RX (an input) on P21 is pointed
    // toward the chip (notched on its outer end).
    const MapEntry &tx = m.mapEntries.at(m.entryIndexByFunction.value(QStringLiteral("UART_TX_B")));
    const MapEntry &rx = m.mapEntries.at(m.entryIndexByFunction.value(QStringLiteral("UART_RX_B")));
    const QRectF txBox = tx.arrowPath.boundingRect();
    const QRectF rxBox = rx.arrowPath.boundingRect();
    QVERIFY(!txBox.isEmpty());
    // Both arrows start right of the body's right edge, so they lie outside the chip on its right.
    QVERIFY(txBox.left() > body.right());
    QVERIFY(rxBox.left() > body.right());
    const double txMid = txBox.center().y();
    // Just inside the right end of the TX box the mid line is inside the path and 8 units above it
    // is not: a point aimed away from the chip.
    QVERIFY(tx.arrowPath.contains(QPointF(txBox.right() - 2, txMid)));
    QVERIFY(!tx.arrowPath.contains(QPointF(txBox.right() - 2, txMid - 8)));
    const double rxMid = rxBox.center().y();
    // For RX the right end is notched at the mid line but filled 9.5 units above it, so the arrow
    // is aimed toward the chip.
    QVERIFY(!rx.arrowPath.contains(QPointF(rxBox.right() - 1, rxMid)));
    QVERIFY(rx.arrowPath.contains(QPointF(rxBox.right() - 1, rxMid - 9.5)));

    // The arrow is painted in the entry's colour beyond its text.
    const QColor pixel = image.pixelColor(int(txBox.right()) - 5, int(txMid));
    QVERIFY2(qAbs(pixel.red() - 40) < 30 && qAbs(pixel.green() - 140) < 30 && qAbs(pixel.blue() - 40) < 30,
             qPrintable(pixel.name()));
    // The inactive route's arrows are not drawn.
    QVERIFY(m.mapEntries.at(m.entryIndexByFunction.value(QStringLiteral("UART_TX_A"))).arrowPath.isEmpty());
    // Left, bottom and top pins have their label boxes on their sides.
    QVERIFY(qAbs(m.pins.at(2).hitRect.center().x() - body.left()) < 40);  // P3, left
    QVERIFY(qAbs(m.pins.at(9).hitRect.center().y() - body.bottom()) < 40); // P10, bottom
    QVERIFY(qAbs(m.pins.at(25).hitRect.center().y() - body.top()) < 40);   // P26, top

    // When the route changes, the next paint moves the arrow to the left side.
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_ROUTE"), QStringLiteral("0")));
    {
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    }
    const MapEntry &txA = m.mapEntries.at(m.entryIndexByFunction.value(QStringLiteral("UART_TX_A")));
    // With route A the TX arrow now ends left of the body and the route B arrow is cleared.
    QVERIFY(txA.arrowPath.boundingRect().right() < body.left());
    QVERIFY(m.mapEntries.at(m.entryIndexByFunction.value(QStringLiteral("UART_TX_B"))).arrowPath.isEmpty());
}

void TestPinMapping::twoActiveFunctionsOfOnePinStack()
{
    // A one-pin model built by hand, without the reader, so every index map must be filled here
    // too.
    PinMappingModel &m = f->panel.pinMappingModel();
    m.chipSize = 600;
    m.arrowSize = 40;
    m.pins.append(PinEntry());
    m.pins[0].nr = 1;
    m.pins[0].pinName = QStringLiteral("P");
    // The pin's side is chosen through its quadrant; both arrows go out from that side.
    m.pins[0].quadrant = 2;
    m.pinIndexByName.insert(QStringLiteral("P"), 0);
    // Two output functions on the same pin, each with a condition that always holds.
    for (const char *function : {"F1", "F2"}) {
        MapEntry entry;
        entry.pinName = QStringLiteral("P");
        entry.function = QLatin1String(function);
        entry.output = 1;
        entry.color = Qt::red;
        m.mapEntries.append(entry);
        // Without this index the function could not be found from its condition.
        m.entryIndexByFunction.insert(entry.function, m.mapEntries.size() - 1);
        m.conditions.append({QStringLiteral("1"), entry.function});
    }
    // A condition that holds for a function without an entry draws nothing.
    m.conditions.append({QStringLiteral("1"), QStringLiteral("NONE")});
    QGraphicsChipItem chip(host.get());
    QImage image(600, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Painted directly, with no scene, option or widget.
    chip.paint(&painter, nullptr, nullptr);
    const double first = m.mapEntries.at(0).arrowPath.boundingRect().left();
    const double second = m.mapEntries.at(1).arrowPath.boundingRect().left();
    // Each further arrow on one pin is shifted by the arrow size plus a gap of 24: 40 + 24 = 64.
    QCOMPARE(second - first, 40.0 + 24.0);
    // The label is pushed out past both arrows: 2 × (40 + 24) = 128.
    QCOMPARE(m.pins.at(0).labelOffset, quint16(2 * (40 + 24)));
}

void TestPinMapping::smallChipHasNoNegativeBody()
{
    PinMappingModel &m = f->panel.pinMappingModel();
    // A chip of 100 with one default pin leaves little room for the body; the body's width and
    // height must still come out at least 0.
    m.chipSize = 100;
    m.pins.append(PinEntry());
    QGraphicsChipItem chip(host.get());
    QImage image(100, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    chip.paint(&painter, nullptr, nullptr);
    QVERIFY(chip.chipRect().width() >= 0);
    QVERIFY(chip.chipRect().height() >= 0);
}

void TestPinMapping::hoverTextsEscapeAndLink()
{
    // A panel with one spinbox INFO, so a map entry's info can show an element value.
    QVERIFY(f->readPanelFile(f->env.path(QStringLiteral("h/panel.xml")),
                             verticalPanelText(QStringLiteral("<spinbox define=\"INFO\" default=\"3\"/>"))));
    QVERIFY(f->panel.defines().setElementByDefine(QStringLiteral("INFO"), QStringLiteral("3")));
    PinMappingModel &m = f->panel.pinMappingModel();
    PinEntry pin;
    // The pin name holds <, & and >, which the HTML text must escape and the plain text keep.
    pin.pinName = QStringLiteral("<P&1>");
    m.pins.append(pin);
    MapEntry entry;
    entry.pinName = pin.pinName;
    entry.function = QStringLiteral("F<b>");
    // info names the INFO element, whose value 3 follows the function name after "/".
    entry.info = QStringLiteral("INFO");
    m.mapEntries.append(entry);
    MapEntry other = entry;
    other.function = QStringLiteral("G");
    other.dispName = QStringLiteral("Gee");
    // NOTHING is no element of the panel, so no value is shown; the display name Gee replaces the
    // function name.
    other.info = QStringLiteral("NOTHING");
    m.mapEntries.append(other);
    // Only F<b> has a condition; G is listed without one.
    m.conditions.append({QStringLiteral("AB == 1 & B != 2"), QStringLiteral("F<b>")});

    QGraphicsChipItem chip(host.get());
    QString plain;
    // Returns the HTML text and fills the plain text through the pointer.
    const QString html = chip.pinToolTip(0, &plain);
    // Plain form: the pin name, then per entry " - name/value: condition" on its own line.
    QCOMPARE(plain, QStringLiteral("<P&1>\n - F<b>/3: AB == 1 & B != 2\n - Gee"));
    // In the HTML each element name of the condition becomes a link preceded by ":", so "AB == 1 &
    // B != 2" turns into two links with the & escaped; the pin name is followed by two breaks.
    QCOMPARE(html, QStringLiteral("&lt;P&amp;1&gt;<br><br> - F&lt;b&gt;/3:<a href=\"AB\">AB</a> == 1 &amp; "
                                  ":<a href=\"B\">B</a> != 2<br> - Gee"));
}

void TestPinMapping::hoverPopupAndLinks()
{
    QVERIFY(readExample());
    QGraphicsScene scene;
    // The scene is shown in a view, as it is in the program.
    QGraphicsView view(&scene);
    auto *chip = new QGraphicsChipItem(host.get());
    scene.addItem(chip);
    QImage image(900, 900, QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        // The paint fills the pin hit boxes that the hover and press positions are taken from.
        scene.render(&painter);
    }
    PinMappingModel &m = f->panel.pinMappingModel();
    const PinEntry &p3 = m.pins.at(2);
    // Set after the paint; the hover text is built when the hover arrives.
    QVERIFY(f->panel.defines().setElementByDefine(QStringLiteral("PIN_UART_ENABLE"), QStringLiteral("1")));

    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
    hover.setPos(p3.hitRect.center());
    hover.setScenePos(p3.hitRect.center());
    scene.sendEvent(chip, &hover);
    // Hovering P3 builds its HTML text, which names PIN_ROUTE as a link.
    QVERIFY(chip->toolTipHtml().startsWith(QStringLiteral("P3<br>")));
    QVERIFY(chip->toolTipHtml().contains(QStringLiteral(":<a href=\"PIN_ROUTE\">PIN_ROUTE</a>")));

    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setPos(p3.hitRect.center());
    // A left press on the pin shows a pop-up label holding the same HTML as the hover text.
    scene.sendEvent(chip, &press);
    QVERIFY(chip->popupLabel());
    QVERIFY(chip->popupLabel()->isVisible());
    QCOMPARE(chip->popupLabel()->text(), chip->toolTipHtml());

    // Following a link raises that element through the host, hides the pop-up and clears the hover
    // text.
    chip->on_linkActivated(QStringLiteral("PIN_ROUTE"));
    QCOMPARE(host->raised, QStringList{"PIN_ROUTE"});
    QVERIFY(!chip->popupLabel()->isVisible());
    QVERIFY(chip->toolTipHtml().isEmpty());

    // Hovering an active arrow remembers its link; a press raises it.
    QVERIFY(f->panel.defines().setElementByDefine(QStringLiteral("PIN_ROUTE"), QStringLiteral("0")));
    {
        QPainter painter(&image);
        scene.render(&painter);
    }
    const MapEntry &tx = m.mapEntries.at(m.entryIndexByFunction.value(QStringLiteral("UART_TX_A")));
    QVERIFY(!tx.arrowPath.isEmpty());
    QGraphicsSceneHoverEvent onArrow(QEvent::GraphicsSceneHoverMove);
    onArrow.setPos(tx.arrowPath.boundingRect().center());
    scene.sendEvent(chip, &onArrow);
    // The remembered link is the first element of UART_TX_A's condition, which begins with
    // PIN_UART_ENABLE as the details table shows.
    QCOMPARE(chip->hoverLink(), QStringLiteral("PIN_UART_ENABLE"));
    // The same press event is sent again; the name raised is the hovered arrow's link.
    scene.sendEvent(chip, &press);
    QCOMPARE(host->raised.last(), QStringLiteral("PIN_UART_ENABLE"));
}

void TestPinMapping::toolTipsSwitchedOff()
{
    QVERIFY(readExample());
    PinMappingModel &m = f->panel.pinMappingModel();
    // With tool tips off, hovering builds no text and a press makes no pop-up label at all.
    m.toolTipsActivated = false;
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    auto *chip = new QGraphicsChipItem(host.get());
    scene.addItem(chip);
    QImage image(900, 900, QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        scene.render(&painter);
    }
    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
    hover.setPos(m.pins.at(2).hitRect.center());
    scene.sendEvent(chip, &hover);
    QVERIFY(chip->toolTipHtml().isEmpty());
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setPos(m.pins.at(2).hitRect.center());
    scene.sendEvent(chip, &press);
    QVERIFY(!chip->popupLabel());
}

void TestPinMapping::detailsTable()
{
    QVERIFY(readExample());
    Panel &p = f->panel;
    // Route A with UART on and GPIO off: UART_TX_A is active on P3 while GPIO3 is listed but not.
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_ROUTE"), QStringLiteral("0")));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_UART_ENABLE"), QStringLiteral("1")));
    QVERIFY(p.defines().setElementByDefine(QStringLiteral("PIN_GPIO_ENABLE"), QStringLiteral("0")));
    // The dialog fills its table from the host's model when it is built.
    PortMappingDetailsDialog details(host.get());
    QStandardItemModel *model = details.model();
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->horizontalHeaderItem(3)->text(), QStringLiteral("Explanation"));
    // P1, P2: pin rows only; P3: the pin row with UART TX and a second row
    // (empty, pin-coloured Pin cell) with GPIO3.
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("P1"));
    QCOMPARE(model->item(2, 0)->text(), QStringLiteral("P3"));
    QCOMPARE(model->item(2, 1)->text(), QStringLiteral("UART_TX_A"));
    // The condition is shown broken after each "&", the next part starting with a space.
    QCOMPARE(model->item(2, 2)->text(), QStringLiteral("PIN_UART_ENABLE==1 &\n PIN_ROUTE==0"));
    // Active functions are shown in bold, inactive ones in normal weight.
    QVERIFY(model->item(2, 1)->font().bold());
    QCOMPARE(model->item(3, 0)->text(), QString());
    // A second function of a pin gets its own row with an empty Pin cell painted in the pin's
    // colour.
    QCOMPARE(model->item(3, 0)->background().color(), p.pinMappingModel().pins.at(2).color);
    QCOMPARE(model->item(3, 1)->text(), QStringLiteral("GPIO3"));
    QVERIFY(!model->item(3, 1)->font().bold());
    QCOMPARE(model->item(4, 0)->text(), QStringLiteral("P4"));
    const int allRows = model->rowCount();
    // One row per pin plus one extra row for each second function: 32 + 2.
    QCOMPARE(allRows, 32 + 2); // two pins with two functions each

    // Connected pins only: the pins without functions go.
    details.connectedOnlyBox()->click();
    // Ten pins have functions, two of them with a second row; P3 becomes the first row.
    QCOMPARE(model->rowCount(), 10 + 2);
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("P3"));

    // A double click on a condition raises the element before its "==".
    details.tableView()->setCurrentIndex(model->index(0, 2));
    // Row 0 is P3's UART_TX_A row; a double click on its condition raises the element named before
    // the first "==".
    details.on_doubleClicked(model->index(0, 2));
    QCOMPARE(host->raised, QStringList{"PIN_UART_ENABLE"});
}

void TestPinMapping::detailsExplanation()
{
    Panel &p = f->panel;
    ModuleRecord *module = nullptr;
    // The module is handed back through the pointer argument.
    QVERIFY(p.addModule(module, QStringLiteral("UART")));
    RegisterRecord *reg = module->addRegister(QString(), QStringLiteral("CTRL"));
    reg->description = QStringLiteral("UART control");
    FieldRecord *field = reg->addField(QStringLiteral("MODE"));
    field->description = QStringLiteral("Pin mode");
    // Value 1 of MODE is named ALT and described as "Alternate pins".
    field->addEnumeratedValue(QStringLiteral("ALT"), QStringLiteral("Alternate pins"), 1);
    FakeElement mode(QStringLiteral("UART.CTRL.MODE"));
    // The svd property marks an element as backed by the register model; PLAIN has none.
    mode.setElementProperty("svd", QStringLiteral("1"));
    FakeElement whole(QStringLiteral("UART.CTRL"));
    whole.setElementProperty("svd", QStringLiteral("1"));
    FakeElement lost(QStringLiteral("NOPE.REG.FIELD"));
    lost.setElementProperty("svd", QStringLiteral("1"));
    FakeElement plain(QStringLiteral("PLAIN"));
    p.registerElement(QStringLiteral("UART.CTRL.MODE"), &mode);
    p.registerElement(QStringLiteral("UART.CTRL"), &whole);
    p.registerElement(QStringLiteral("NOPE.REG.FIELD"), &lost);
    p.registerElement(QStringLiteral("PLAIN"), &plain);

    PortMappingDetailsDialog details(host.get());
    // Register description, a comma and line break, the field description, then the enumerated
    // value's description in quotes when the value has one.
    QCOMPARE(details.explanation(QStringLiteral("UART.CTRL.MODE==1")),
             QStringLiteral("Set UART control,\nPin mode to \"Alternate pins\""));
    // Value 2 has no enumerated value, so the text stops after the field description.
    QCOMPARE(details.explanation(QStringLiteral("UART.CTRL.MODE==2")), QStringLiteral("Set UART control,\nPin mode"));
    // An element for a whole register, with no comparison, gives the register description and " to
    // ".
    QCOMPARE(details.explanation(QStringLiteral("UART.CTRL")), QStringLiteral("Set UART control to "));
    // No register model behind the element, no SVD element, no element: nothing.
    QCOMPARE(details.explanation(QStringLiteral("NOPE.REG.FIELD==1")), QString());
    QCOMPARE(details.explanation(QStringLiteral("PLAIN==1")), QString());
    QCOMPARE(details.explanation(QStringLiteral("MISSING==1")), QString());
    // The fake elements live on this function's stack, so the registries are emptied before they
    // go out of scope.
    p.registries().forgetAllElements();
}

void TestPinMapping::elementBuildsItsPicture()
{
    QVERIFY(readExample());
    PinMappingModel &m = f->panel.pinMappingModel();
    PinMapping *element = m.pinMappingElement.data();
    QVERIFY(element);
    // The element builds its picture only when buildView() is called.
    QVERIFY(!element->isBuilt());
    element->buildView(host.get());
    QVERIFY(element->isBuilt());
    QVERIFY(element->timer()->isSingleShot());
    // The details dialog is a child of the element.
    QCOMPARE(element->detailsDialog()->parent(), element);
    // The buttons sit where the file puts them; the chip at the origin.
    QStringList buttons;
    for (QGraphicsItem *item : element->scene()->items()) {
        // Every proxy widget in the scene must hold a push button; other items are skipped.
        if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(item)) {
            auto *button = qobject_cast<QPushButton *>(proxy->widget());
            QVERIFY(button);
            buttons << QStringLiteral("%1 %2,%3").arg(button->text()).arg(proxy->pos().x()).arg(proxy->pos().y());
        }
    }
    buttons.sort();
    // Sorted so the comparison does not depend on the scene's item order; the & marks each
    // button's shortcut letter.
    QCOMPARE(buttons, (QStringList{"&Details... 0,0", "&Export... 90,0"}));
    QCOMPARE(element->chipItem()->pos(), QPointF(0, 0));
    QCOMPARE(element->scene()->backgroundBrush().color(), QColor(Qt::white));

    element->showDetails();
    QVERIFY(element->detailsDialog()->isVisible());
    // refresh() only starts the single-shot timer; QTRY_VERIFY waits until it has fired and
    // stopped.
    element->refresh();
    QVERIFY(element->timer()->isActive());
    QTRY_VERIFY(!element->timer()->isActive());
    element->detailsDialog()->close();
}

void TestPinMapping::picturesOverTheChip()
{
    QVERIFY(readExample());
    QImage logo(10, 8, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    // Saved in the panel's folder, where the image names are looked up.
    QVERIFY(logo.save(f->env.path(QStringLiteral("panels/logo.png"))));
    PinMappingModel &m = f->panel.pinMappingModel();
    // Named as the panel names its files: relative to the panel's folder,
    // with backslashes as separators.
    m.images.append({QStringLiteral("logo.png"), true, 30, 40});
    // A path through a folder and back up with backslashes finds the same file; this image stays
    // fixed.
    m.images.append({QStringLiteral("sub\\..\\logo.png"), false, 0, 0});
    QWidget owner;
    // Builds the scene with the chip and the images for the given owner.
    const PinMappingPicture picture = buildPinMappingPicture(&owner, host.get());
    QList<QGraphicsPixmapItem *> pixmaps;
    // Ascending order lists the items from the bottom of the stack up.
    for (QGraphicsItem *item : picture.scene->items(Qt::AscendingOrder)) {
        if (auto *pixmap = dynamic_cast<QGraphicsPixmapItem *>(item))
            pixmaps << pixmap;
    }
    QCOMPARE(pixmaps.size(), 2);
    QCOMPARE(pixmaps.at(0)->pixmap().size(), QSize(10, 8));
    QCOMPARE(pixmaps.at(0)->offset(), QPointF(30, 40));
    QVERIFY(pixmaps.at(0)->flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(pixmaps.at(1)->pixmap().size(), QSize(10, 8));
    QVERIFY(!(pixmaps.at(1)->flags() & QGraphicsItem::ItemIsMovable));
    // Drawn over the chip.
    QVERIFY(pixmaps.at(0)->zValue() >= picture.chip->zValue());
    // Placed later in stacking order than the chip as well as at least its z value, so the image
    // is drawn over it.
    QVERIFY(picture.scene->items(Qt::AscendingOrder).indexOf(pixmaps.at(0))
            > picture.scene->items(Qt::AscendingOrder).indexOf(picture.chip));
}

void TestPinMapping::ctrlWheelZooms()
{
    // A view with no scene of its own; a large scene makes scrolling possible.
    QPostMappingGraphicsView view;
    QGraphicsScene scene(0, 0, 2000, 2000);
    view.setScene(&scene);
    view.resize(300, 300);
    // Sends a vertical wheel event at the viewport centre; 120 is one step of a standard wheel.
    const auto wheel = [&view](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(150, 150);
        QWheelEvent event(at, view.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    // One step in with Ctrl scales by 1.1.
    QCOMPARE(view.transform().m11(), 1.1);
    wheel(-120, Qt::ControlModifier);
    // A step out scales by 0.9, so the scale becomes 0.99 and not 1 again.
    QVERIFY(qFuzzyCompare(view.transform().m11(), 1.1 * 0.9));
    QCOMPARE(view.transformationAnchor(), QGraphicsView::AnchorViewCenter);
    // Without Ctrl the wheel scrolls and leaves the scale alone.
    wheel(-120, Qt::NoModifier);
    // Without Ctrl the scale stays 0.99.
    QVERIFY(qFuzzyCompare(view.transform().m11(), 1.1 * 0.9));
}

void TestPinMapping::pinLabelsStayInTheirPins_data()
{
    // pointSize is the application font's size during the paint.
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("pinSize"); // 0: as wide as the label
    QTest::newRow("normal font, pins as wide as the labels") << 9 << 0;
    QTest::newRow("normal font, narrow pins") << 9 << 30;
    QTest::newRow("large font, pins as wide as the labels") << 22 << 0;
    QTest::newRow("large font, pins of the file's size") << 22 << 60;
    QTest::newRow("large font, narrow pins") << 22 << 30;
}

// Every pin label is drawn inside its pin box (the hover box) whatever the
// application's font: no dark pixel of the picture lies outside the pin boxes
// but the body's outline.
void TestPinMapping::pinLabelsStayInTheirPins()
{
    // Each row paints the example chip with one font size and one pin size.
    QFETCH(int, pointSize);
    QFETCH(int, pinSize);
    QVERIFY(readExample());
    PinMappingModel &m = f->panel.pinMappingModel();
    // 0 leaves the pins as wide as their labels.
    m.pinSize = quint32(pinSize);
    m.conditions.clear(); // no arrows: only the body and the pins
    m.chipName.clear();   // and no name on the body
    for (PinEntry &pin : m.pins)
        pin.color = QColor(200, 230, 255); // a light pin: its label is black
    // The application font is global, so the old one is kept to be put back.
    const QFont applicationFont = QApplication::font();
    QFont large = applicationFont;
    large.setPointSize(pointSize);
    QApplication::setFont(large);

    QGraphicsScene scene;
    auto *chip = new QGraphicsChipItem(host.get());
    scene.addItem(chip);
    QImage image(int(m.chipSize), int(m.chipSize), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    }
    // Put back before any check, so a failing check cannot leave the large font set for later
    // tests.
    QApplication::setFont(applicationFont);

    // The body's outline is the one other dark thing drawn.
    const QRect body = chip->chipRect().toAlignedRect();
    // True from one pixel outside the body's edge to two pixels inside it, the band where the
    // outline is drawn.
    const auto onOutline = [&body](int x, int y) {
        return body.adjusted(-1, -1, 1, 1).contains(x, y) && !body.adjusted(2, 2, -2, -2).contains(x, y);
    };
    QVector<QRect> boxes;
    for (const PinEntry &pin : qAsConst(m.pins)) {
        QVERIFY(!pin.hitRect.isEmpty());
        if (pinSize)
            QCOMPARE(qMax(pin.hitRect.width(), pin.hitRect.height()), pinSize + 18);
        boxes << pin.hitRect;
    }
    QStringList outside;
    // The scan stops after five stray pixels so the failure message stays short.
    for (int y = 0; y < image.height() && outside.size() < 5; ++y) {
        for (int x = 0; x < image.width() && outside.size() < 5; ++x) {
            // Pixels lighter than 160 are background or pin fill; only dark ink outside the
            // outline is checked.
            if (QColor(image.pixel(x, y)).lightness() > 160 || onOutline(x, y))
                continue;
            const bool inPin = std::any_of(boxes.cbegin(), boxes.cend(),
                                           [x, y](const QRect &box) { return box.contains(x, y); });
            if (!inPin)
                outside << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    }
    QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("label ink outside its pin at ") + outside.join(' ')));
}

// Creates the application object the widgets and fonts need and runs each private slot as a test.
QTEST_MAIN(TestPinMapping)
#include "tst_pinmapping.moc"
