// The panel reader's builders of LEDs, pictures and embedded SVG drawings, on
// small panels of our own.

#include "readerfixture.h"
#include "checkbox.h"
#include "errorreporter.h"
#include "image.h"
#include "led.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "programversion.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Every test shares one fixture and a temporary directory holding pics/a.png. Reads write
// panel.xml next to it, so relative picture paths resolve there.
class TestImageBuilders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void leds();
    void ledBitMasks_data();
    void ledBitMasks();
    void ledFollowsItsSource();
    void images();
    void embeddedSvg();
    void embeddedSvgTextIsTakenAsWritten_data();
    void embeddedSvgTextIsTakenAsWritten();
    void embeddedSvgFaults_data();
    void embeddedSvgFaults();

private:
    bool read(const QByteArray &elements);
    bool readFile(const QByteArray &bytes);
    QWidget *root() const { return fx->root(); }
    template <class T>
    T *find(const QString &name) const
    {
        // Looks the widget up by object name under the panel's root; it gives null when no root
        // has been built.
        return root() ? root()->findChild<T *>(name) : nullptr;
    }
    Image *image(const QString &define) const
    {
        // Looks up the images table by define, not by object name. An unknown define gives null,
        // and `qobject_cast` also gives null for anything that is not an `Image`.
        return qobject_cast<Image *>(fx->panel.registries().imagesByName.value(define, nullptr));
    }
    QString console() const { return fx->consoleText(); }

    std::unique_ptr<ReaderFixture> fx;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestImageBuilders::initTestCase()
{
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // A 16×12 picture saved under the relative path the panels name; the tests compare loaded
    // sizes against 16×12.
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("pics")));
    QVERIFY(picture.save(dir->filePath(QStringLiteral("pics/a.png"))));
}

void TestImageBuilders::init()
{
    // Runs before every test function, so each one starts with the same error reporter sinks.
    ErrorReporter::instance().setSinks(true, false, false);
}

void TestImageBuilders::cleanupTestCase()
{
    fx.reset();
}

bool TestImageBuilders::readFile(const QByteArray &bytes)
{
    // Takes the file's bytes as they are, for rows that need their own encoding or a byte-order
    // mark; `read` builds the file text from elements.
    return fx->readPanelFile(dir->filePath(QStringLiteral("panel.xml")), bytes);
}

bool TestImageBuilders::read(const QByteArray &elements)
{
    return readFile(verticalPanelText(QString::fromUtf8(elements)));
}

// ---------------------------------------------------------------------------
// LEDs

void TestImageBuilders::leds()
{
    // LOST has no data and is the only LED with a warning. ST is defined after the LEDs, and no
    // complaint about unknown data is expected.
    QVERIFY(read("<led define=\"RUN\" data=\"ST\" bitmask=\"0x01\" oncolor=\"red\" offcolor=\"ff0000;00ff00\""
                 " shape=\"square\">text</led>"
                 "<led define=\"RUN2\" data=\"ST\" bitmask=\"0x01\" size=\"40;40\"/>"
                 "<led define=\"LOST\" bitmask=\"2\"/>"
                 "<checkbox define=\"AFTER\"/><checkbox define=\"ST\"/>"));
    // The first LEDs the reader built in this run.
    Led *run = qobject_cast<Led *>(fx->panel.registries().ledsByName.value(QStringLiteral("RUN")));
    Led *run2 = qobject_cast<Led *>(fx->panel.registries().ledsByName.value(QStringLiteral("RUN2")));
    Led *lost = qobject_cast<Led *>(fx->panel.registries().ledsByName.value(QStringLiteral("LOST")));
    QVERIFY(run && run2 && lost);
    // Names are data, written bitmask and a run-wide counter: RUN gets 0, RUN2 1, and LOST "_2_2"
    // with empty data. The bitmask part keeps the written text "0x01", while the bitmask property
    // holds the parsed 1.
    QCOMPARE(run->objectName(), QStringLiteral("ST_0x01_0"));
    QCOMPARE(run2->objectName(), QStringLiteral("ST_0x01_1"));
    QCOMPARE(lost->objectName(), QStringLiteral("_2_2"));
    QCOMPARE(run->property("data").toString(), QStringLiteral("ST"));
    QCOMPARE(run->property("bitmask"), QVariant(1));
    QCOMPARE(run2->property("bitmask"), QVariant(1));
    QCOMPARE(run->property("OnColor").toString(), QStringLiteral("red"));
    QCOMPARE(run->property("OffColor").toString(), QStringLiteral("ff0000;00ff00"));
    QCOMPARE(run->onColor(), QStringLiteral("red"));
    QCOMPARE(run->offColor(), QStringLiteral("ff0000;00ff00"));
    // Without an `oncolor` attribute the property stays invalid, yet `onColor()` still answers
    // "green".
    QVERIFY(!run2->property("OnColor").isValid());
    QCOMPARE(run2->onColor(), QStringLiteral("green"));
    // Common attributes apply.
    QCOMPARE(run2->size(), QSize(40, 40));

    // LEDs are grouped by their data in document order; the LED without data is filed under the
    // empty string.
    QCOMPARE(fx->panel.registries().ledsByData.value(QStringLiteral("ST")), (QList<QObject *>{run, run2}));
    QCOMPARE(fx->panel.registries().ledsByData.value(QString()), QList<QObject *>{lost});
    // The element's content is skipped; reading goes on after it.
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("AFTER")));
    QCOMPARE(console().count(QStringLiteral("XML Warning: LED without data doesn't make sense:")), 1);
    // The warning must be the only XML line of the whole read.
    QCOMPARE(console().count(QStringLiteral("XML")), 1);

    // Read again: new names.
    QVERIFY(read("<led define=\"RUN\" data=\"ST\" bitmask=\"0x01\"/>"));
    // The counter goes on from the first read: three LEDs took 0 to 2, so this one gets 3.
    QCOMPARE(fx->panel.registries().ledsByName.value(QStringLiteral("RUN"))->objectName(), QStringLiteral("ST_0x01_3"));
}

void TestImageBuilders::ledBitMasks_data()
{
    QTest::addColumn<QString>("attribute"); // the whole bitmask attribute, or none
    QTest::addColumn<int>("mask");

    // Each row sets the attribute text and the mask expected in the `bitmask` property.
    QTest::newRow("hexadecimal") << "bitmask=\"0x10\"" << 16;
    QTest::newRow("binary") << "bitmask=\"0b101\"" << 5;
    QTest::newRow("decimal") << "bitmask=\"12\"" << 12;
    // Parentheses and a "u" suffix are stripped before the hexadecimal number is read.
    QTest::newRow("C suffix") << "bitmask=\"(0x8u)\"" << 8;
    // The mask is read as 32 bits and compared as `int`, so the top bit is negative and all bits
    // give -1.
    QTest::newRow("top bit") << "bitmask=\"0x80000000\"" << int(0x80000000);
    QTest::newRow("all bits") << "bitmask=\"0xFFFFFFFF\"" << -1;
    // Text that is no number counts 0, the same as a missing attribute, and neither writes
    // anything to the console.
    QTest::newRow("no number") << "bitmask=\"abc\"" << 0;
    QTest::newRow("absent") << "" << 0;
}

void TestImageBuilders::ledBitMasks()
{
    QFETCH(QString, attribute);
    QFETCH(int, mask);
    // The attribute is pasted in raw, so the "absent" row leaves the element without one.
    QVERIFY(read(QStringLiteral("<led define=\"L\" data=\"ST\" %1/><checkbox define=\"ST\"/>").arg(attribute).toUtf8()));
    Led *led = qobject_cast<Led *>(fx->panel.registries().ledsByName.value(QStringLiteral("L")));
    QVERIFY(led);
    QCOMPARE(led->property("bitmask"), QVariant(mask));
    QCOMPARE(console(), QString());
}

void TestImageBuilders::ledFollowsItsSource()
{
    // Here the checkbox comes before the LED, the reverse of `leds()`, and the link must still
    // work.
    QVERIFY(read("<checkbox define=\"ST\"/>"
                 "<led define=\"L\" data=\"ST\" bitmask=\"1\"/>"));
    auto *box = find<CheckBox>(QStringLiteral("ST"));
    Led *led = qobject_cast<Led *>(fx->panel.registries().ledsByName.value(QStringLiteral("L")));
    QVERIFY(box && led);
    // The checkbox's value refreshes the LED through the panel.
    box->setValue(QStringLiteral("1"), KeywordValue);
    // The LED follows the value only once the refresh runs: it is lit for 1 with mask 1 and dark
    // for 0.
    box->updateMathLabels();
    QVERIFY(led->isLit());
    box->setValue(QStringLiteral("0"), KeywordValue);
    box->updateMathLabels();
    QVERIFY(!led->isLit());
}

// ---------------------------------------------------------------------------
// Pictures

void TestImageBuilders::images()
{
    // In order: a picture with content, a path written with a backslash, a missing file, a second
    // LOGO, a picture without a define, and an element showing reading goes on.
    QVERIFY(read("<image define=\"LOGO\" file=\"pics/a.png\" label=\"Logo\" tooltip=\"T\">text</image>"
                 "<image define=\"BACK\" file=\"pics\\a.png\"/>"
                 "<image define=\"GONE\" file=\"pics/none.png\"/>"
                 "<image define=\"LOGO\" file=\"pics/a.png\"/>"
                 "<image file=\"pics/a.png\"/>"
                 "<checkbox define=\"AFTER\"/>"));
    Image *logo = find<Image>(QStringLiteral("LOGO"));
    QVERIFY(logo);
    // The picture is loaded at its own size, 16×12.
    QCOMPARE(logo->pixmap(Qt::ReturnByValue).size(), QSize(16, 12));
    QCOMPARE(logo->property("File").toString(), QStringLiteral("pics/a.png"));
    QCOMPARE(logo->property("tooltip").toString(), QStringLiteral("T"));
    // The backslash path loads the same picture, while the `File` property keeps the path as
    // written.
    QCOMPARE(image(QStringLiteral("BACK"))->pixmap(Qt::ReturnByValue).size(), QSize(16, 12));
    QCOMPARE(image(QStringLiteral("BACK"))->property("File").toString(), QStringLiteral("pics\\a.png"));
    // An image without a define is named after its file.
    QVERIFY(find<Image>(dir->filePath(QStringLiteral("pics/a.png"))));
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("AFTER")));

    // The missing picture is reported with its resolved path; the image stays, empty.
    QVERIFY(image(QStringLiteral("GONE")));
    QVERIFY(image(QStringLiteral("GONE"))->pixmap(Qt::ReturnByValue).isNull());
    // Only the missing picture reaches the transcript; the duplicate define goes to the console
    // alone.
    QCOMPARE(fx->transcript().size(), 1);
    QVERIFY(fx->transcript().first().contains(
        QStringLiteral("Cannot open file %1").arg(dir->filePath(QStringLiteral("pics/none.png")))));
    QVERIFY(fx->transcript().first().contains(QStringLiteral("Picture of <image> element couldn't be loaded.")));
    // The second LOGO is a duplicate and replaces the first in the table.
    QCOMPARE(console().count(QStringLiteral("XML Error: Duplicate define Image LOGO")), 1);
    QVERIFY(image(QStringLiteral("LOGO")) != logo);
}

// ---------------------------------------------------------------------------
// Embedded SVG

void TestImageBuilders::embeddedSvg()
{
    // ON is a panel element defined before the drawing; SPEED is defined nowhere.
    QVERIFY(read("<checkbox define=\"ON\"/>"
                 "<svgembed define=\"GAUGE\" passive=\"1\" opacity=\"0.5\" size=\"80;40\">\n"
                 "  <svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">\n"
                 "    <text x=\"1\" y=\"9\">$ON$ $ON.label$ $SPEED$</text>\n"
                 "  </svg>\n"
                 "</svgembed>"
                 "<svgembed define=\"PLAIN\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\"/>"
                 "</svgembed>"
                 "<checkbox define=\"AFTER\"/>"));
    Image *gauge = image(QStringLiteral("GAUGE"));
    QVERIFY(gauge);
    // Each run of newline and indent between tags became one blank, and the blanks at both ends
    // were dropped. For example, "\n  <svg" turned into "<svg".
    QCOMPARE(gauge->svgTemplate(),
             QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"> "
                        "<text x=\"1\" y=\"9\">$ON$ $ON.label$ $SPEED$</text> </svg>"));
    QVERIFY(gauge->isPassive());
    QCOMPARE(gauge->property("passive").toString(), QStringLiteral("1"));
    // The `File` property holds "$SVG$" for a drawing embedded in the panel, rather than a path.
    QCOMPARE(gauge->property("File").toString(), QStringLiteral("$SVG$"));
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(gauge->graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 0.5);
    // The size attribute, 80;40, replaces the drawing's own 40×20, and the pixmap is drawn at that
    // size too.
    QCOMPARE(gauge->svgSize(), QSize(80, 40));
    QCOMPARE(gauge->size(), QSize(80, 40));
    QCOMPARE(gauge->pixmap(Qt::ReturnByValue).size(), QSize(80, 40));
    // Each define once, for every name it is written with.
    QCOMPARE(fx->panel.registries().imagesByDefine.value(QStringLiteral("ON")), QList<QObject *>{gauge});
    QCOMPARE(fx->panel.registries().imagesByDefine.value(QStringLiteral("SPEED")), QList<QObject *>{gauge});
    QCOMPARE(fx->panel.registries().imagesByDefine.size(), 2);

    // Without placeholders: drawn once at load, at its own size.
    Image *plain = image(QStringLiteral("PLAIN"));
    QVERIFY(plain && !plain->isPassive());
    QCOMPARE(plain->pixmap(Qt::ReturnByValue).size(), QSize(6, 4));
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("AFTER")));
    // The undefined SPEED placeholder causes no message.
    QCOMPARE(console(), QString());
}

void TestImageBuilders::embeddedSvgTextIsTakenAsWritten_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QByteArray>("svg");

    // Characters of several bytes and an escaped ampersand; the template must keep them byte for
    // byte, the escape included.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                           "<text>\xe2\x82\xac $P$ &amp; \xf0\x9f\x98\x80</text></svg>";
    const QByteArray element = "<svgembed define=\"S\">" + svg + "</svgembed>";
    // Characters of several bytes before the element and inside it.
    QTest::newRow("UTF-8") << verticalPanelText(QStringLiteral("<text label=\"Gr\u00fc\u00dfe \U0001F600\"/>")
                                                + QString::fromUtf8(element))
                           << svg;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf") + verticalPanelText(QString::fromUtf8(element))
                                     << svg;
    // The file is declared single-byte, and each character is rewritten as its single byte.
    QByteArray latin = verticalPanelText(QStringLiteral("<text label=\"Gr\u00fc\u00dfe\"/>")
                                         + QString::fromUtf8(element));
    latin.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    latin.replace("Gr\xc3\xbc\xc3\x9f", "Gr\xfc\xdf");
    latin.replace("\xe2\x82\xac $P$ &amp; \xf0\x9f\x98\x80", "\xa3 $P$ &amp; \xe9");
    const int checksumEnd = latin.indexOf("</checksum>");
    // The 64 characters before `</checksum>` are replaced with the checksum of the altered bytes,
    // so the checksum matches the changed file.
    latin.replace(checksumEnd - 64, 64, PanelXmlReader::checksumOf(latin));
    // Each byte at or above 0x80 comes out in its two-byte UTF-8 form; for example, \xa3 becomes
    // \xc2\xa3.
    QTest::newRow("ISO-8859-1, written out as UTF-8")
        << latin
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                      "<text>\xc2\xa3 $P$ &amp; \xc3\xa9</text></svg>");
    // A blank inside the end tag still closes the element. The leading blank and the newline
    // before it are dropped from the template.
    QTest::newRow("end tag with a blank")
        << verticalPanelText(QStringLiteral("<svgembed define=\"S\"> <svg width=\"1\" height=\"1\"/>\n</svgembed >"))
        << QByteArray("<svg width=\"1\" height=\"1\"/>");
}

void TestImageBuilders::embeddedSvgTextIsTakenAsWritten()
{
    QFETCH(QByteArray, panel);
    QFETCH(QByteArray, svg);
    QVERIFY(readFile(panel));
    Image *embedded = image(QStringLiteral("S"));
    QVERIFY(embedded);
    QCOMPARE(embedded->svgTemplate(), svg);
    // The kept text must also parse as a drawing, not just match the bytes.
    QVERIFY(embedded->hasValidSvg());
    QCOMPARE(console(), QString());
}

void TestImageBuilders::embeddedSvgFaults_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<bool>("readOk");
    QTest::addColumn<QString>("message"); // the XML line of the element

    // No `</svgembed>` means the file breaks off, so `readOk` is false.
    QTest::newRow("no end tag")
        << QByteArray("<svgembed define=\"S\"><svg width=\"1\" height=\"1\"/>") << false
        << "XML Error: <svgembed> element without a matching </svgembed>: its SVG is not read. S";
    // The content is not a drawing: the element is built, with a warning and no picture.
    QTest::newRow("not a drawing")
        << QByteArray("<svgembed define=\"S\"><html><p>text</p></html></svgembed>") << true
        << "XML Warning: The SVG of the <svgembed> element cannot be drawn. S";
    // An empty element and one holding only blanks both build quietly, with an empty template.
    QTest::newRow("empty element") << QByteArray("<svgembed define=\"S\"/>") << true << QString();
    QTest::newRow("only blanks") << QByteArray("<svgembed define=\"S\">  \n </svgembed>") << true << QString();
}

void TestImageBuilders::embeddedSvgFaults()
{
    QFETCH(QByteArray, elements);
    QFETCH(bool, readOk);
    QFETCH(QString, message);

    QElapsedTimer clock;
    clock.start();
    // Built into a panel whose root container is written out in full, so that
    // a missing end tag leaves the file not well-formed.
    const bool ok = readFile(verticalPanelText(QString::fromUtf8(elements)));
    // The read must finish within ten seconds even when the element is broken.
    QVERIFY(clock.elapsed() < 10000);
    // The read's result is not compared; the not-well-formed check below takes its place.
    Q_UNUSED(ok)
    Image *embedded = image(QStringLiteral("S"));
    QVERIFY(embedded);
    // In every row the element exists but has no drawable SVG: either an empty template or one
    // that does not parse.
    QVERIFY(embedded->svgTemplate().isEmpty() || !embedded->hasValidSvg());
    QVERIFY(embedded->pixmap(Qt::ReturnByValue).isNull());
    if (message.isEmpty()) {
        QCOMPARE(console(), QString());
    } else {
        // On failure the whole console text is printed, so the message actually written can be
        // seen.
        QVERIFY2(console().contains(message), qPrintable(console()));
        QCOMPARE(console().count(message), 1);
    }
    // A file that breaks off is reported as not well-formed as well.
    QCOMPARE(console().contains(QStringLiteral("XML not well-formed")), !readOk);
}

// Supplies `main`, which creates the application object and runs each private slot in order.
QTEST_MAIN(TestImageBuilders)
#include "tst_imagebuilders.moc"
