// The display elements without a value of their own: the LED lamp, the
// picture and embedded-SVG image, and the panel's refresh of both after a
// define or variable changed.

#include "combobox.h"
#include "dataclass.h"
#include "elementfixture.h"
#include "image.h"
#include "led.h"
#include "lineedit.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMovie>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A one-pixel GIF (GIF89a, one colour).
const QByteArray tinyGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP8AAAAAACwAAAAAAQABAAACAkQBADs=");

// A drawing with two values, a label and an edit's text.
const char *const gaugeSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
    "<rect width=\"40\" height=\"20\" style=\"fill:#00ff00\"/>"
    "<text x=\"1\" y=\"10\">$TEMP$ $MODE.label$ $NOTE$ $TEMP$</text></svg>";

// The lamp as painted: the colour at a point of its 30 x 30 picture.
QColor lampColour(Led &led, int x, int y)
{
    // The lamp is rendered with grab() and read back as an image, so the tests check the painted
    // colour rather than a stored property.
    return led.grab().toImage().pixelColor(x, y);
}

} // namespace

// Each test starts from a reset fixture and a fresh parentless top widget; elements are parented
// to top, so cleanup deletes them before the next test.
class TestDisplayElements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // LED
    void unnamedLedsAreCounted();
    void ledLightsWhenValueSharesAMaskBit_data();
    void ledLightsWhenValueSharesAMaskBit();
    void ledColours_data();
    void ledColours();
    void offColourChangeShowsWhenTheLampGoesDark();
    void ledKeepsItsSizeInALayout();
    void ledRefreshFromVariablesAndElements();
    void ledRefreshFromAnUnknownSenderIsReported();

    // Image: names and pictures
    void imageNames();
    void picturesAndAnimations();
    void badPicturesAreReported_data();
    void badPicturesAreReported();

    // Image: embedded SVG
    void placeholdersAreCollectedAndFilled();
    void valuesCannotBreakTheDrawing();
    void loneDollarRendersUnchanged();
    void externalReferencesAreDroppedAndReported();
    void hugeDrawingIsScaledDown();
    void refreshSkipsPassiveImagesButUpdateRedraws();
    void saveSvgWritesValidSvg();
    void failedSaveIsReported();

private:
    // Builds an embedded-SVG image on top, registers it with the panel under each define its
    // drawing names, and renders it; an empty name becomes GAUGE.
    Image *svgImage(const QByteArray &svg, const QString &name = QString());

    // Created once per run; init() resets it instead of rebuilding it.
    std::unique_ptr<ElementFixture> fx;
    std::unique_ptr<QWidget> top;
    // Lives for the whole run; it holds the panel folder for pictures and saved drawings.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestDisplayElements::initTestCase()
{
    fx = std::make_unique<ElementFixture>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestDisplayElements::init()
{
    fx->reset();
    // The panel folder points at the temporary directory, so relative picture and save names
    // resolve there; it is set again after every reset, as badPicturesAreReported does after its
    // own.
    fx->panel.editHeader().xmlDir = dir->path();
    top = std::make_unique<QWidget>();
}

void TestDisplayElements::cleanup()
{
    // Deleting top deletes every element parented to it, including those made with new; the heap
    // DataClass objects are handed to the panel instead.
    top.reset();
}

Image *TestDisplayElements::svgImage(const QByteArray &svg, const QString &name)
{
    auto *image = new Image(name.isEmpty() ? QStringLiteral("GAUGE") : name, Image::embeddedSvgMark, top.get());
    image->setHost(&fx->panel);
    image->setSvgBytes(svg);
    image->loadSvg();
    // Each collected define is registered, so a "MODE.label" placeholder ends up under "MODE" in
    // imagesByDefine, as placeholdersAreCollectedAndFilled checks.
    for (const QString &define : image->collectSvgVariables())
        fx->panel.registries().addSvgImage(define, image);
    image->renderSvg();
    return image;
}

// ---------------------------------------------------------------------------
// LED

void TestDisplayElements::unnamedLedsAreCounted()
{
    // The first lamps without a name in this run.
    Led first(QString(), top.get());
    Led second(QString(), top.get());
    Led named(QStringLiteral("POWER"), top.get());
    // LED_0 and LED_1 hold only because this slot runs before any other test makes an unnamed Led;
    // QtTest runs the slots in declaration order.
    QCOMPARE(first.objectName(), QStringLiteral("LED_0"));
    QCOMPARE(second.objectName(), QStringLiteral("LED_1"));
    QCOMPARE(named.objectName(), QStringLiteral("POWER"));
    // A new lamp is dark, with green as its on colour and grey as its off colour.
    QVERIFY(!first.isLit());
    QCOMPARE(first.onColor(), QStringLiteral("green"));
    QCOMPARE(first.offColor(), QStringLiteral("grey"));
}

void TestDisplayElements::ledLightsWhenValueSharesAMaskBit_data()
{
    QTest::addColumn<QVariant>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lit");

    QTest::newRow("shared bit") << QVariant(0x4) << "6" << true;
    QTest::newRow("no shared bit") << QVariant(0x4) << "3" << false;
    QTest::newRow("no number") << QVariant(0x4) << "abc" << false;
    // setValueText reads decimal text only, so "0x4" shares no bit with the mask.
    QTest::newRow("hex text is no decimal") << QVariant(0x4) << "0x4" << false;
    // -1 taken as the 32-bit pattern 0xFFFFFFFF includes bit 0x4.
    QTest::newRow("negative value as 32-bit pattern") << QVariant(0x4) << "-1" << true;
    // int(0x80000000) is a negative int; 2147483648 sets only bit 31, so the lamp lights only when
    // the mask is compared as a bit pattern.
    QTest::newRow("top bit of a negative mask") << QVariant(int(0x80000000)) << "2147483648" << true;
    // Without a bitmask property even a value with all 32 bits set leaves the lamp dark.
    QTest::newRow("no mask") << QVariant() << "4294967295" << false;
}

void TestDisplayElements::ledLightsWhenValueSharesAMaskBit()
{
    QFETCH(QVariant, mask);
    QFETCH(QString, text);
    QFETCH(bool, lit);

    Led led(QStringLiteral("L"), top.get());
    if (mask.isValid())
        led.setProperty("bitmask", mask);
    // Starting from the opposite state proves that setValueText changed the lamp.
    led.setValue(!lit);
    led.setValueText(text);
    QCOMPARE(led.isLit(), lit);

    // The same value as bits.
    bool ok = false;
    // Converts the row text the way the lamp should: toUInt takes "2147483648" and "4294967295",
    // and the toInt fallback turns "-1" into 0xFFFFFFFF; "abc" and "0x4" fail both, so their
    // second check is skipped.
    quint32 bits = text.toUInt(&ok);
    if (!ok)
        bits = quint32(text.toInt(&ok));
    if (ok) {
        led.setValue(!lit);
        led.setValueBits(bits);
        QCOMPARE(led.isLit(), lit);
    }
}

void TestDisplayElements::ledColours_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("lit");
    QTest::addColumn<QColor>("dark");  // at gradient offset 0
    QTest::addColumn<QColor>("light"); // at offset 1

    // "red" and "blue" map to fixed gradient stops, a two-part "dark;light" hex pair is used as
    // given, and any other text falls back to green when lit and grey when dark.
    QTest::newRow("red, the drawing's own") << "red" << true << QColor(0xcf0000) << QColor(0xff8ba4);
    QTest::newRow("blue") << "blue" << true << QColor(0x00039a) << QColor(0xafa5ff);
    QTest::newRow("pair") << "ff0000;00ff00" << true << QColor(0xff0000) << QColor(0x00ff00);
    QTest::newRow("unknown name lit is green") << "orange" << true << QColor(0x0f6900) << QColor(0xa3ff87);
    QTest::newRow("unknown name dark is grey") << "orange" << false << QColor(0xadadad) << QColor(0xf0f0f0);
    QTest::newRow("three parts is no pair") << "ff0000;00ff00;0000ff" << true << QColor(0x0f6900)
                                            << QColor(0xa3ff87);
}

void TestDisplayElements::ledColours()
{
    QFETCH(QString, colour);
    QFETCH(bool, lit);
    QFETCH(QColor, dark);
    QFETCH(QColor, light);

    Led led(QStringLiteral("L"), top.get());
    // The colour under test goes on the side the lamp will show: the on colour when lit, the off
    // colour when dark.
    if (lit)
        led.setOnColor(colour);
    else
        led.setOffColor(colour);
    led.setValue(lit);

    // Low in the body the dark stop dominates, higher up the light one.
    const QColor low = lampColour(led, 15, 24);
    const QColor high = lampColour(led, 15, 16);
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // Three checks: the low pixel is nearer the dark stop than the light one, lies within 80 of it
    // (for the pair row, within 80 of ff0000 over all three channels), and the high pixel is
    // nearer the light stop than the low one is.
    QVERIFY2(distance(low, dark) < distance(low, light), qPrintable(low.name()));
    QVERIFY2(distance(low, dark) < 80, qPrintable(low.name()));
    QVERIFY2(distance(high, light) < distance(low, light), qPrintable(high.name()));
}

void TestDisplayElements::offColourChangeShowsWhenTheLampGoesDark()
{
    Led led(QStringLiteral("L"), top.get());
    led.setOnColor(QStringLiteral("red"));
    led.setValue(true);
    const QColor lit = lampColour(led, 15, 24);
    QVERIFY2(lit.red() > 150 && lit.green() < 60, qPrintable(lit.name()));

    led.setOffColor(QStringLiteral("blue"));
    // Changing the off colour while the lamp is lit leaves the painted colour unchanged.
    QCOMPARE(lampColour(led, 15, 24), lit);
    led.setValue(false);
    const QColor dark = lampColour(led, 15, 24);
    // After going dark the lamp shows the blue off colour.
    QVERIFY2(dark.blue() > 100 && dark.red() < 60, qPrintable(dark.name()));

    // Invalid hex digits are written as given: no crash, the lamp still paints.
    led.setOffColor(QStringLiteral("zzzzzz;yyyyyy"));
    QVERIFY(!led.grab().isNull());
}

void TestDisplayElements::ledKeepsItsSizeInALayout()
{
    auto *layout = new QVBoxLayout(top.get());
    auto *led = new Led(QStringLiteral("L"), top.get());
    layout->addWidget(led);
    top->resize(400, 300);
    // Waiting for the window to be exposed lets the layout run before the size is checked, so the
    // 30 x 30 size and fixed policy hold inside a 400 x 300 window.
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top.get()));
    QCOMPARE(led->size(), QSize(30, 30));
    QCOMPARE(led->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(led->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void TestDisplayElements::ledRefreshFromVariablesAndElements()
{
    // A target variable: its value against the mask.
    auto &status = *new DataClass(QStringLiteral("STATUS")); // the panel takes it over
    fx->panel.registries().setDataClass(QStringLiteral("STATUS"), &status);
    auto *fromVariable = new Led(QStringLiteral("A"), top.get());
    fromVariable->setProperty("bitmask", 0x10);
    fx->panel.registries().addLed(QStringLiteral("STATUS"), fromVariable);
    fx->panel.registries().addLed(QStringLiteral("STATUS"), nullptr); // skipped
    // Changes of STATUS now reach every LED registered under that name.
    fx->panel.wiring().connectVariableToLeds(&status);
    // 0x30 includes the mask bit 0x10, so the lamp lights; 0x0f does not include it, so the lamp
    // goes dark.
    status.setValue(0x30);
    QVERIFY(fromVariable->isLit());
    status.setValue(0x0f);
    QVERIFY(!fromVariable->isLit());

    // An element: its value text; every LED under the name follows.
    auto *mode = new ComboBox(QStringLiteral("MODE"), top.get());
    mode->setHost(&fx->panel);
    mode->appendItem(QStringLiteral("Off"), QStringLiteral("0"));
    mode->appendItem(QStringLiteral("Fast"), QStringLiteral("6"));
    fx->panel.registerElement(QStringLiteral("MODE"), mode);
    auto *bit1 = new Led(QStringLiteral("B"), top.get());
    bit1->setProperty("bitmask", 0x2);
    auto *bit0 = new Led(QStringLiteral("C"), top.get());
    bit0->setProperty("bitmask", 0x1);
    fx->panel.registries().addLed(QStringLiteral("MODE"), bit1);
    fx->panel.registries().addLed(QStringLiteral("MODE"), bit0);
    fx->panel.wiring().connectElementToLeds(mode);
    // "6" is binary 110: bit1 (mask 0x2) lights, bit0 (mask 0x1) stays dark.
    mode->setValue(QStringLiteral("6"), KeywordValue);
    mode->updateMathLabels();
    QVERIFY(bit1->isLit());
    QVERIFY(!bit0->isLit());
    // The STATUS lamp is registered under another name, so the MODE change leaves it dark.
    QVERIFY(!fromVariable->isLit());
    QVERIFY(fx->transcript().isEmpty());
}

void TestDisplayElements::ledRefreshFromAnUnknownSenderIsReported()
{
    // Neither a target variable nor an element.
    QObject stranger;
    // Both slots find the sender and report it when it is neither a target variable nor an
    // element; renaming the object fires each slot once, so the text appears twice.
    connect(&stranger, &QObject::objectNameChanged, &fx->panel, &Panel::on_updateLED);
    connect(&stranger, &QObject::objectNameChanged, &fx->panel, &Panel::on_updateSvgImage);
    stranger.setObjectName(QStringLiteral("GHOST"));
    QCOMPARE(fx->transcript().join(QLatin1Char('\n')).count(QStringLiteral("Invalid value in ledb: \"GHOST\"")), 2);

    // Called outside a signal: nothing to refresh, nothing reported.
    fx->reset();
    // Called directly, the slots have no sender, so there is nothing to refresh and nothing is
    // reported.
    fx->panel.on_updateLED();
    fx->panel.on_updateSvgImage();
    QVERIFY(fx->transcript().isEmpty());
}

// ---------------------------------------------------------------------------
// Image: names and pictures

void TestDisplayElements::imageNames()
{
    // The first unnamed embedded drawings of this run.
    Image first(QString(), Image::embeddedSvgMark, top.get());
    Image second(QString(), Image::embeddedSvgMark, top.get());
    // The numbering holds only because no earlier slot made an unnamed Image; svgImage always
    // gives a name.
    QCOMPARE(first.objectName(), QStringLiteral("IMAGE_0"));
    QCOMPARE(second.objectName(), QStringLiteral("IMAGE_1"));
    QVERIFY(fx->transcript().isEmpty());

    // Named after the file, which it reports: there is none.
    const QString file = dir->filePath(QStringLiteral("p/logo.png"));
    // The file is in a folder that does not exist; the image is named after the full path, and the
    // path appears in the report.
    Image byFile(QString(), file, top.get());
    QCOMPARE(byFile.objectName(), file);
    QVERIFY(fx->reported(file));
    Image named(QStringLiteral("LOGO"), QString(), top.get());
    QCOMPARE(named.objectName(), QStringLiteral("LOGO"));
    Image third(QString(), QString(), top.get());
    // The file-named image took no number, so the next unnamed one is IMAGE_2.
    QCOMPARE(third.objectName(), QStringLiteral("IMAGE_2"));
}

void TestDisplayElements::picturesAndAnimations()
{
    QDir(dir->path()).mkpath(QStringLiteral("pics"));
    QImage still(12, 8, QImage::Format_RGB32);
    still.fill(Qt::blue);
    QVERIFY(still.save(dir->filePath(QStringLiteral("pics/a.png"))));
    // The upper-case ".GIF" extension still yields an animated movie below.
    QFile gif(dir->filePath(QStringLiteral("pics/anim.GIF")));
    QVERIFY(gif.open(QIODevice::WriteOnly));
    gif.write(tinyGif);
    gif.close();

    // An absolute path is loaded by the constructor, before any host is set.
    Image image(QStringLiteral("PIC"), dir->filePath(QStringLiteral("pics/a.png")), top.get());
    image.setHost(&fx->panel);
    QCOMPARE(image.pixmap(Qt::ReturnByValue).size(), QSize(12, 8));

    // Relative names (with either separator) are taken from the panel's folder.
    image.loadPicture(QStringLiteral("pics\\anim.GIF"));
    QVERIFY(image.movie());
    QCOMPARE(image.movie()->state(), QMovie::Running);
    // The QPointer becomes null once the first movie is deleted, which proves that reloading
    // replaces the movie instead of keeping it.
    QPointer<QMovie> firstMovie = image.movie();
    image.loadPicture(QStringLiteral("pics/anim.GIF"));
    QVERIFY(!firstMovie);
    QVERIFY(image.movie());

    // A still picture drops the movie and shows the pixmap at its own size.
    image.loadPicture(QStringLiteral("pics/a.png"));
    QVERIFY(!image.movie());
    QCOMPARE(image.pixmap(Qt::ReturnByValue).size(), QSize(12, 8));

    // A missing picture: the resolved path is reported, the label cleared.
    image.loadPicture(QStringLiteral("pics/none.png"));
    QVERIFY(fx->reported(QStringLiteral("Cannot open file %1").arg(dir->filePath(QStringLiteral("pics/none.png")))));
    QVERIFY(fx->reported(QStringLiteral("Picture of <image> element couldn't be loaded.")));
    QVERIFY(image.pixmap(Qt::ReturnByValue).isNull());
    // The two texts checked above make up a single transcript entry.
    QVERIFY(fx->transcript().size() == 1);
}

void TestDisplayElements::badPicturesAreReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // empty: do not create the file
    QTest::addColumn<QString>("message");

    const QString failure = QStringLiteral("Picture of <image> element couldn't be loaded.");
    QTest::newRow("missing") << "gone.png" << QByteArray() << failure;
    QTest::newRow("not a picture") << "text.png" << QByteArray("just some text\n") << failure;
    QTest::newRow("not a gif") << "text.gif" << QByteArray("GIF? no\n") << failure;
    QTest::newRow("missing gif") << "gone.gif" << QByteArray() << failure;
    // "." resolves to the temporary directory itself, a folder in place of a file.
    QTest::newRow("folder") << "." << QByteArray() << failure;
    // A PNG whose header claims 100000 x 100000 pixels: refused before reading.
    QTest::newRow("huge") << "huge.png"
                          << QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgABhqAAAYagCAIAAAAnMJyfAAAAC0lEQVR4nGNggAEAAAoAAX+"
                                                    "AdF4AAAAASUVORK5CYII=")
                          << "100000 x 100000 pixels";
    // The largest GIF there is: 65535 x 65535, screen and frame alike.
    QByteArray hugeGif = tinyGif;
    // Eight bytes of the copy are set to 0xff; the row then expects the 65535 x 65535 size named
    // in its message.
    for (int at : {6, 7, 8, 9, 24, 25, 26, 27})
        hugeGif[at] = char(0xff);
    QTest::newRow("huge gif") << "huge.gif" << hugeGif << "65535 x 65535 pixels";
}

void TestDisplayElements::badPicturesAreReported()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QString path = dir->filePath(file);
    // Only rows with bytes are written; the missing rows stay absent and "." is already a folder.
    if (!bytes.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    QElapsedTimer clock;
    clock.start();
    Image image(QStringLiteral("PIC"), path, top.get());
    // Five seconds bounds the constructor, so an oversized header must be refused rather than
    // decoded.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY2(fx->reported(message), qPrintable(fx->transcript().join(QLatin1Char('\n'))));
    // Every failure also reports "Cannot open file " besides the row's own message.
    QVERIFY(fx->reported(QStringLiteral("Cannot open file ")));
    QVERIFY(image.pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!image.movie());

    // The same through loadPicture, after a good picture.
    QImage still(4, 4, QImage::Format_RGB32);
    still.fill(Qt::red);
    // A valid pixmap is set first, so the null pixmap below proves that a failed loadPicture
    // clears it.
    image.setPixmap(QPixmap::fromImage(still));
    fx->reset();
    // The reset clears the panel folder and the host link, so both are set again before loading by
    // a relative name.
    fx->panel.editHeader().xmlDir = dir->path();
    image.setHost(&fx->panel);
    image.loadPicture(file);
    QVERIFY(fx->reported(message));
    QVERIFY(image.pixmap(Qt::ReturnByValue).isNull());
}

// ---------------------------------------------------------------------------
// Image: embedded SVG

void TestDisplayElements::placeholdersAreCollectedAndFilled()
{
    auto &temp = *new DataClass(QStringLiteral("TEMP")); // the panel takes it over
    // TEMP is a float variable; its 21.5 is written into the drawing as "21.5".
    temp.isFloat = 1;
    temp.setFloatValue(21.5f);
    fx->panel.registries().setDataClass(QStringLiteral("TEMP"), &temp);
    auto *mode = new ComboBox(QStringLiteral("MODE"), top.get());
    mode->setHost(&fx->panel);
    mode->appendItem(QStringLiteral("Manual"), QStringLiteral("0"));
    mode->appendItem(QStringLiteral("Auto"), QStringLiteral("1"));
    mode->setValue(QStringLiteral("1"), KeywordValue);
    fx->panel.registerElement(QStringLiteral("MODE"), mode);
    auto *note = new LineEdit(QStringLiteral("NOTE"), top.get());
    note->setHost(&fx->panel);
    note->setText(QStringLiteral("hot"));
    fx->panel.registerElement(QStringLiteral("NOTE"), note);

    Image *image = svgImage(gaugeSvg);
    // The placeholders are listed in first-seen order with duplicates dropped: TEMP appears twice
    // in the text but once here, and "MODE.label" is kept whole.
    QCOMPARE(image->svgVariables(), (QStringList{"TEMP", "MODE.label", "NOTE"}));
    // Registry keys are define names, without the ".label" part; each key lists just this image.
    QCOMPARE(fx->panel.registries().imagesByDefine.keys().size(), 3);
    for (const char *define : {"TEMP", "MODE", "NOTE"})
        QCOMPARE(fx->panel.registries().imagesByDefine.value(QLatin1String(define)), QList<QObject *>{image});
    // The size comes from the drawing's width and height, and the pixmap is rendered at that size.
    QCOMPARE(image->svgSize(), QSize(40, 20));
    QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), QSize(40, 20));

    image->updateSvgValues();
    // Both TEMP placeholders are filled, and MODE.label gives "Auto", the label of the item whose
    // value is "1".
    QVERIFY2(image->svgBytes().contains(">21.5 Auto hot 21.5</text>"), image->svgBytes().constData());
    // The template keeps the placeholders, so every update starts again from the original drawing.
    QCOMPARE(image->svgTemplate(), QByteArray(gaugeSvg));

    // A label of an element that does not exist stays as written; an
    // unknown value is the formula's unknown value, 0, with its report.
    Image *other = svgImage("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                            "<text>$NONE.label$|$NONE$</text></svg>",
                            QStringLiteral("OTHER"));
    other->updateSvgValues();
    // The value 0 stands in for the unknown NONE, and the formula reports it.
    QVERIFY2(other->svgBytes().contains("<text>$NONE.label$|0</text>"), other->svgBytes().constData());
    QVERIFY(fx->reported(QStringLiteral("Invalid value in formula: \"NONE\"")));
}

void TestDisplayElements::valuesCannotBreakTheDrawing()
{
    auto *note = new LineEdit(QStringLiteral("NOTE"), top.get());
    note->setHost(&fx->panel);
    // Markup, and another placeholder's name: written as text.
    note->setText(QStringLiteral("<b>&\"$TEMP$"));
    fx->panel.registerElement(QStringLiteral("NOTE"), note);
    Image *image = svgImage("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                            "<text id=\"$NOTE$\">$NOTE$ $TEMP$</text></svg>");
    image->updateSvgValues();
    // The inserted value is escaped for XML, including the quote inside the id attribute; its
    // "$TEMP$" is left as text because inserted values are not scanned again, while the drawing's
    // own TEMP becomes 0 since no TEMP exists.
    QCOMPARE(image->svgBytes(), QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                                           "<text id=\"&lt;b&gt;&amp;&quot;$TEMP$\">&lt;b&gt;&amp;&quot;$TEMP$ "
                                           "0</text></svg>"));
    // The escaped result still parses as SVG.
    QVERIFY(image->hasValidSvg());
}

void TestDisplayElements::loneDollarRendersUnchanged()
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\">"
                           "<text>Price in $</text></svg>";
    Image *image = svgImage(svg);
    // A single "$" with no closing one is no placeholder, so nothing is collected or registered
    // and the bytes stay the same after an update.
    QVERIFY(image->svgVariables().isEmpty());
    QVERIFY(fx->panel.registries().imagesByDefine.isEmpty());
    image->updateSvgValues();
    QCOMPARE(image->svgBytes(), svg);
    QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), QSize(8, 6));
}

void TestDisplayElements::externalReferencesAreDroppedAndReported()
{
    // A picture beside the panel the drawing must not read.
    QImage secret(2, 2, QImage::Format_RGB32);
    secret.fill(Qt::red);
    QVERIFY(secret.save(dir->filePath(QStringLiteral("secret.png"))));
    // Only the "#r" use points inside the drawing; the other three references point at a file
    // beside the panel, a network address and /dev/zero.
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"10\" height=\"10\">"
        "<defs><rect id=\"r\" width=\"10\" height=\"10\" style=\"fill:#0000ff\"/></defs>"
        "<use xlink:href=\"#r\"/>"
        "<image width=\"10\" height=\"10\" xlink:href=\"" + dir->filePath(QStringLiteral("secret.png")).toUtf8() + "\"/>"
        "<image width=\"10\" height=\"10\" href='http://127.0.0.1:9/x.png'/>"
        "<image width=\"1\" height=\"1\" xlink:href=\"/dev/zero\"/>"
        "</svg>";
    QElapsedTimer clock;
    clock.start();
    Image *image = svgImage(svg);
    // The load must finish within five seconds even though the drawing names /dev/zero and a
    // network address.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(image->hasValidSvg());
    const QString reports = fx->transcript().join(QLatin1Char('\n'));
    // The three dropped references are named in one report entry; the internal "#r" is not
    // reported.
    QCOMPARE(fx->transcript().size(), 1);
    QVERIFY2(reports.contains(dir->filePath(QStringLiteral("secret.png"))), qPrintable(reports));
    QVERIFY(reports.contains(QStringLiteral("http://127.0.0.1:9/x.png")));
    QVERIFY(reports.contains(QStringLiteral("/dev/zero")));
    QVERIFY(!reports.contains(QStringLiteral("#r")));
    // Only the internal reference is drawn: blue, not the red picture.
    const QColor centre = image->pixmap(Qt::ReturnByValue).toImage().pixelColor(5, 5);
    // The centre shows the blue rectangle drawn through "#r", not the red picture on disk.
    QVERIFY2(centre.blue() > 200 && centre.red() < 50, qPrintable(centre.name()));
    // The template keeps what was embedded; a refresh reports nothing again.
    QCOMPARE(image->svgTemplate(), svg);
    // The refresh adds no report: the transcript still holds one entry.
    image->updateSvgValues();
    QCOMPARE(fx->transcript().size(), 1);
}

void TestDisplayElements::hugeDrawingIsScaledDown()
{
    Image *image = svgImage("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"50000\">"
                            "<rect width=\"100000\" height=\"50000\" style=\"fill:#ff0000\"/></svg>");
    // svgSize keeps the declared size of 5000000000 pixels, while the pixmap is scaled down.
    QCOMPARE(image->svgSize(), QSize(100000, 50000));
    const QSize shown = image->pixmap(Qt::ReturnByValue).size();
    // The shown area is at most maxDrawingPixels but more than half of it, and the 2:1 shape holds
    // within 2 pixels of rounding.
    QVERIFY(qint64(shown.width()) * shown.height() <= Image::maxDrawingPixels);
    QVERIFY(qint64(shown.width()) * shown.height() > Image::maxDrawingPixels / 2);
    QVERIFY(qAbs(shown.width() - 2 * shown.height()) <= 2);
}

void TestDisplayElements::refreshSkipsPassiveImagesButUpdateRedraws()
{
    auto &level = *new DataClass(QStringLiteral("LEVEL")); // the panel takes it over
    fx->panel.registries().setDataClass(QStringLiteral("LEVEL"), &level);
    // Changes of LEVEL now reach the images registered under LEVEL.
    fx->panel.wiring().connectVariableToSvgImages(&level);
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><text>$LEVEL$</text></svg>";
    Image *active = svgImage(svg, QStringLiteral("ACTIVE"));
    Image *passive = svgImage(svg, QStringLiteral("PASSIVE"));
    passive->setPassive(true);
    fx->panel.registries().setImage(QStringLiteral("ACTIVE"), active);
    fx->panel.registries().setImage(QStringLiteral("PASSIVE"), passive);

    // After an open every image with values is drawn with them, passive or not.
    level.setValue(7); // before the refresh: the passive one keeps its template
    QCOMPARE(passive->svgBytes(), svg);
    QVERIFY(active->svgBytes().contains("<text>7</text>"));
    // The refresh after an open draws every image, passive ones included.
    fx->panel.display().refreshSvgImages();
    QVERIFY(passive->svgBytes().contains("<text>7</text>"));

    // A change redraws the active image only.
    level.setValue(42);
    QVERIFY(active->svgBytes().contains("<text>42</text>"));
    QVERIFY(passive->svgBytes().contains("<text>7</text>"));

    // setDef "update" redraws the passive one too.
    fx->panel.setDef(QStringLiteral("PASSIVE.update=1"));
    QVERIFY(passive->svgBytes().contains("<text>42</text>"));
    QVERIFY(fx->transcript().isEmpty());
}

void TestDisplayElements::saveSvgWritesValidSvg()
{
    auto &level = *new DataClass(QStringLiteral("LEVEL")); // the panel takes it over
    level.setValue(3);
    fx->panel.registries().setDataClass(QStringLiteral("LEVEL"), &level);
    // A drawing as the panel reader hands it over: collapsed to one line.
    Image *image = svgImage("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"> <g> "
                            "<text x=\"0\" y=\"3\">$LEVEL$ &amp; more</text> </g> </svg>");
    fx->panel.registries().setImage(QStringLiteral("GAUGE"), image);

    // Relative names from the panel's folder, with either separator.
    QDir(dir->path()).mkpath(QStringLiteral("out"));
    const QString target = dir->filePath(QStringLiteral("out/gauge.svg"));
    // Removing any old file makes sure the bytes read below come from this save.
    QFile::remove(target);
    // The backslash name is resolved under the panel folder, as out/gauge.svg.
    fx->panel.setDef(QStringLiteral("GAUGE.save=out\\gauge.svg"));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(bytes.contains("<text x=\"0\" y=\"3\">3 &amp; more</text>"), bytes.constData());
    QVERIFY(fx->transcript().isEmpty());

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // Without xmllint the test is marked skipped after the checks above have passed.
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed: the written SVG is not checked");
    QProcess lint;
    // With --noout, xmllint only parses the file, and exit code 0 means it is well-formed.
    lint.start(xmllint, {QStringLiteral("--noout"), target});
    QVERIFY(lint.waitForFinished(30000));
    QCOMPARE(lint.exitCode(), 0);
}

void TestDisplayElements::failedSaveIsReported()
{
    Image *image = svgImage("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    // A folder that does not exist, and a folder in place of the file.
    QVERIFY(!image->saveSvg(QStringLiteral("no/such/folder/x.svg")));
    QVERIFY(fx->reported(QStringLiteral("Cannot open file %1").arg(dir->filePath(QStringLiteral("no/such/folder/x.svg")))));
    QDir(dir->path()).mkpath(QStringLiteral("taken.svg"));
    QVERIFY(!image->saveSvg(QStringLiteral("taken.svg")));
    QVERIFY(fx->reported(dir->filePath(QStringLiteral("taken.svg"))));
    // The failed save leaves the folder in place.
    QVERIFY(QFileInfo(dir->filePath(QStringLiteral("taken.svg"))).isDir());
}

QTEST_MAIN(TestDisplayElements)
#include "tst_displayelements.moc"
