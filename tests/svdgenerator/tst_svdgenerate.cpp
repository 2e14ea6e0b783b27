// Panels generated from SVD files, on a Panel with a test shell and in runs
// of the program as a child: the exact lines for a small file of our own, both
// layouts, escaping, the SVD path and where the panel goes, a broken file, a
// panel that cannot be written; names that give no C name left out and
// reported (on the console, in a -g run, counted by a batch run); entries
// given twice and enumerated values beyond their fields reported and left
// out; the vendor constructs and the vendor files generated, opened by -g and
// their headers compiled. A generated panel whose SVD file is missing fails
// its -g and -s runs at once and writes nothing. What the window adds (its open and export of a generated panel,
// the menu command) is tested in tests/app.

#include "consolelinks.h"
#include "panelxmlreader.h"
#include "programrun.h"
#include "reportsvd.h"
#include "shellfixture.h"
#include "smallsvd.h"
#include "svdpanelgeneration.h"
#include "svdxmlgenerator.h"

#include <QProcess>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

class TestSvdGenerate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void smallFileGivesTheExactLines();
    void groupLayout();
    void svdPathIsRelativeToTheOutput();
    // Written into the current folder, or beside the SVD file when that is
    // the program's own folder; the console names the full path.
    void generatedPanelGoesWhereItIsSaid_data();
    void generatedPanelGoesWhereItIsSaid();
    void brokenFileWritesNothing();
    void unwritablePanelIsNoReadError();
    void namesThatAreNoCNamesAreLeftOut();
    void leftOutNamesCountInABatchRun();
    void svdMissingFailsTheRunAtOnce_data();
    void svdMissingFailsTheRunAtOnce();
    // A generated panel names a disclaimer.txt beside it: where there is
    // none, its open says so in one line, with the path looked for.
    void missingDisclaimerIsOneLine();
    // The small fixtures of the vendor constructs (arrays of peripherals and
    // fields, derived arrays, split register blocks, number forms, enumerated
    // value blocks, repeated field names): generated, opened by -g with
    // exit 0, and their headers compile.
    void constructsGenerateOpenAndCompile_data();
    void constructsGenerateOpenAndCompile();
    // The vendor files of the fixtures: generated with nothing left out,
    // opened by -g with exit 0 and every header written, and the headers
    // compile.
    void vendorFilesGenerateOpenAndCompile_data();
    void vendorFilesGenerateOpenAndCompile();
    // What the panel cannot hold of a vendor's file (enumerated values
    // beyond their fields, registers written twice, names arrays, clusters
    // and peripheral arrays make twice, a register named as its header's
    // version define) is reported with its line and left out; the panel
    // passes its -g run, with the open's warnings, and its headers compile.
    void entriesThePanelCannotHoldAreLeftOut();
    // -d items on that panel: a value left out of a combo box's items is
    // refused like any value it does not hold; a 32-bit field's values and a
    // field given twice write their bits.
    void valuesOfThatPanel_data();
    void valuesOfThatPanel();
    // A generation killed at any moment leaves the old signed panel or the
    // new signed one.
    void killedGenerationLeavesASignedPanel();
    // Fields of one register that overlap in the file itself (a read and a
    // write view): said in the reporter's own words, without a prefix of
    // ours, with the field's file and line on the next line; the run passes.
    void overlapsOfTheFileKeepTheirWords();
    // A batch run that generates a panel and loads it, quiet or not: each
    // report about the SVD file, the generator's and the open's, is said
    // once in its own words with the file and line on a line of its own,
    // and goes into the log file the same way.
    void svdReportsNameTheirLineInABatchRun_data();
    void svdReportsNameTheirLineInABatchRun();

private:
    QString generate(const QString &svd, bool tree);
    // A folder of the test environment with the program's home panel, as
    // beside the program itself.
    void installHomePanel();

    std::unique_ptr<ShellFixture> f;
    QString startDir;
};


void TestSvdGenerate::init()
{
    f = std::make_unique<ShellFixture>();
    startDir = QDir::currentPath();
    QDir::setCurrent(f->env->path(QString()));
}

void TestSvdGenerate::cleanup()
{
    QDir::setCurrent(startDir);
    f.reset();
}

QString TestSvdGenerate::generate(const QString &svd, bool tree)
{
    if (!generatePanelFromSvd(f->panel.get(), svd, tree))
        return QString();
    QFile out(QFileInfo(svd).baseName() + QStringLiteral("_Generated.xml"));
    if (!out.open(QIODevice::ReadOnly))
        return QString();
    // Signed panel files keep CR LF line ends.
    return QString::fromUtf8(out.readAll()).remove(QLatin1Char('\r'));
}

static QString withoutChecksum(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("<checksum>[0-9a-f]{64}</checksum>")),
                 QStringLiteral("<checksum/>"));
    return text;
}

void TestSvdGenerate::smallFileGivesTheExactLines()
{
    writeTestFile(f->env->path("small.svd"), smallSvd);
    const QString text = generate(QStringLiteral("small.svd"), true);
    QVERIFY(!text.isEmpty());
    const QString gpio = QStringLiteral(
        "    <treecontainer headerlabels=\"Structure;Settings;\" label=\"%1\" desc=\"General &amp; &quot;special&quot; IO\" columnwidths=\"50;600\">\n"
        "    <header file=\"%1_defines.h\">\n"
        "        <branch label=\"CTRL\">\n"
        "          <horizontalcontainer>\n"
        "            <text label=\"Enable &lt;port&gt;\" size=\"120;-1\" wordwrap=\"1\"/>\n"
        "            <checkbox define=\"%1.CTRL.EN\" />\n"
        "          </horizontalcontainer>\n"
        "          <horizontalcontainer>\n"
        "            <text label=\"Mode\" size=\"120;-1\" wordwrap=\"1\"/>\n"
        "            <combo define=\"%1.CTRL.MODE\" size=\"400;-1\" />\n"
        "          </horizontalcontainer>\n"
        "          <horizontalcontainer>\n"
        "            <text label=\"Divider\" size=\"120;-1\" wordwrap=\"1\"/>\n"
        "            <spinbox define=\"%1.CTRL.DIV\" />\n"
        "          </horizontalcontainer>\n"
        "        </branch>\n"
        "          <horizontalcontainer>\n"
        "            <text label=\"Data\" size=\"120;-1\" wordwrap=\"1\"/>\n"
        "            <spinbox define=\"%1.DATA\" />\n"
        "          </horizontalcontainer>\n"
        "    </header>\n"
        "    </treecontainer>\n");
    const QString expected = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<zelmlcfg version=\"2.0.2\">\n"
                                            "  <checksum/>\n"
                                            "  <version label=\"V2.0.1\"/>\n"
                                            "  <svd file=\"small.svd\"/>\n"
                                            "  <disclaimer file=\"disclaimer.txt\"/>\n"
                                            "  <tabcontainer label = \"Peripherals\" resize=\"1\">\n")
        + gpio.arg("GPIO") + gpio.arg("GPIO2")
        + QStringLiteral("  </tabcontainer>\n</zelmlcfg>\n");
    QCOMPARE(withoutChecksum(text), expected);
    // Signed: it opens as it is.
    QVERIFY(text.contains("<checksum>" + PanelXmlReader::checksumOf(text.toUtf8()) + "</checksum>"));
}

void TestSvdGenerate::groupLayout()
{
    writeTestFile(f->env->path("small.svd"), smallSvd);
    const QString text = generate(QStringLiteral("small.svd"), false);
    QVERIFY(text.contains("    <gridcontainer columns=\"3\" label=\"GPIO\" desc=\"General &amp; &quot;special&quot; IO\">\n"
                          "    <header file=\"GPIO_defines.h\">\n"
                          "        <groupcontainer label=\"CTRL\" sizepolicy=\"fixed;fixed\">\n"
                          "        <verticalcontainer>\n"
                          "          <horizontalcontainer>\n"));
    QVERIFY(text.contains("        </verticalcontainer>\n        </groupcontainer>\n"));
    QVERIFY(text.contains("    </header>\n    </gridcontainer>\n"));
    QVERIFY(!text.contains("treecontainer") && !text.contains("<branch"));
}

void TestSvdGenerate::svdPathIsRelativeToTheOutput()
{
    QDir().mkpath(f->env->path("chips"));
    QDir().mkpath(f->env->path("work"));
    writeTestFile(f->env->path("chips/small.svd"), smallSvd);
    QDir::setCurrent(f->env->path("work"));
    const QString text = generate(f->env->path("chips/small.svd"), true);
    QVERIFY(text.contains("  <svd file=\"../chips/small.svd\"/>\n"));
}

void TestSvdGenerate::generatedPanelGoesWhereItIsSaid_data()
{
    QTest::addColumn<QString>("current"); // under the test's root
    QTest::addColumn<QString>("expected");
    QTest::newRow("a folder of the user's") << "work" << "work/small_Generated.xml";
    QTest::newRow("the program's folder") << "app" << "chips/small_Generated.xml";
}

void TestSvdGenerate::generatedPanelGoesWhereItIsSaid()
{
    QFETCH(QString, current);
    QFETCH(QString, expected);
    QDir().mkpath(f->env->path("chips"));
    QDir().mkpath(f->env->path("work"));
    writeTestFile(f->env->path("chips/small.svd"), smallSvd);
    QDir::setCurrent(f->env->path(current));
    const QString svd = f->env->path("chips/small.svd");
    const QString target = QFileInfo(f->env->path(expected)).absoluteFilePath();
    QCOMPARE(generatedPanelPath(svd), target);
    f->clearConsole();
    QVERIFY(generatePanelFromSvd(f->panel.get(), svd, true));
    QVERIFY(QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(QDir(f->env->appDir()).filePath("small_Generated.xml")));
    const QString line = QStringLiteral("<b>XML generated: </b>%1<br>").arg(QDir::toNativeSeparators(target));
    QVERIFY2(f->consoleLines().contains(line), qPrintable(f->consoleLines().join('\n')));
    // The panel names its SVD file as seen from where it lies.
    QFile out(target);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QString svdAttribute = QDir(QFileInfo(target).path()).relativeFilePath(svd);
    QVERIFY(QString::fromUtf8(out.readAll()).contains(QStringLiteral("<svd file=\"%1\"/>").arg(svdAttribute)));
}

void TestSvdGenerate::brokenFileWritesNothing()
{
    writeTestFile(f->env->path("broken.svd"), "<module><peripherals/></module>\n");
    // The panel of an earlier, good run stays as it was.
    const QByteArray earlier = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.2\"/>\n";
    writeTestFile(QDir::current().filePath("broken_Generated.xml"), earlier);
    QVERIFY(!generatePanelFromSvd(f->panel.get(), QStringLiteral("broken.svd"), true));
    QFile out(QStringLiteral("broken_Generated.xml"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), earlier);
    QVERIFY(QFile::remove(QStringLiteral("broken_Generated.xml")));
    QVERIFY(!generatePanelFromSvd(f->panel.get(), QStringLiteral("broken.svd"), false));
    QVERIFY(!QFile::exists(QStringLiteral("broken_Generated.xml")));
    ErrorReporter::instance().logFile().flush();
    QFile log(ErrorReporter::instance().logFileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString console = QString::fromUtf8(log.readAll());
    QVERIFY2(console.contains("Cannot read file ") && console.contains("broken.svd:\nWarning<br>"), qPrintable(console));
    QCOMPARE(f->errors(), QStringList()); // on the console, in no box
}

void TestSvdGenerate::unwritablePanelIsNoReadError()
{
    writeTestFile(f->env->path("small.svd"), smallSvd);
    // A folder where the panel file would go: the write fails.
    QVERIFY(QDir().mkpath(QDir::current().filePath("small_Generated.xml")));
    QVERIFY(!generatePanelFromSvd(f->panel.get(), QStringLiteral("small.svd"), true));
    ErrorReporter::instance().logFile().flush();
    QFile log(ErrorReporter::instance().logFileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString console = QString::fromUtf8(log.readAll());
    // The write is reported against the panel file; the SVD file read well.
    QVERIFY2(console.contains("small_Generated.xml"), qPrintable(console));
    QVERIFY2(!console.contains("Cannot read file "), qPrintable(console));
}

static QSet<QString> definesOf(const QString &panelText)
{
    QSet<QString> defines;
    const QRegularExpression define(QStringLiteral("define=\"([^\"]+)\""));
    for (auto match = define.globalMatch(panelText); match.hasNext();)
        defines.insert(match.next().captured(1));
    return defines;
}

// gcc's verdict on a C file including every header given.
static QString compileErrors(const QStringList &headers)
{
    QString includes;
    for (const QString &header : headers)
        includes += QStringLiteral("#include \"%1\"\n").arg(header);
    writeTestFile(QDir::current().filePath("all.c"), (includes + "int main(void) { return 0; }\n").toUtf8());
    QProcess gcc;
    gcc.start(QStringLiteral("gcc"), {QStringLiteral("-std=c11"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
                                      QStringLiteral("-fsyntax-only"), QStringLiteral("all.c")});
    if (!gcc.waitForFinished(60000))
        return QStringLiteral("gcc did not finish");
    return gcc.exitCode() == 0 ? QString() : QString::fromLocal8Bit(gcc.readAllStandardError().left(2000));
}

void TestSvdGenerate::missingDisclaimerIsOneLine()
{
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/ARM_Example.svd"), "ARM_Example.svd"));
    QVERIFY(!generate(QStringLiteral("ARM_Example.svd"), true).isEmpty());
    QVERIFY(!QFile::exists("disclaimer.txt"));
    installHomePanel();
    for (const QString &option : {QStringLiteral("-g"), QStringLiteral("-sproject.qlmp")}) {
        const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), {option, "ARM_Example_Generated.xml"},
                                          QDir::currentPath(), f->env->configDir(), 120000);
        QVERIFY2(run.finished, "the run did not end by itself");
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        const QStringList lines = run.stdErr.split(QLatin1Char('\n')).filter(QStringLiteral("isclaimer"));
        QVERIFY2(lines.size() == 1, qPrintable(option + "\n" + lines.join('\n')));
        QVERIFY2(lines.first().contains(QDir::toNativeSeparators(QDir::current().filePath("disclaimer.txt"))),
                 qPrintable(lines.first()));
        // Written all the same, without one.
        QVERIFY(QFile::exists("TIMER0_defines.h"));
    }
}

void TestSvdGenerate::constructsGenerateOpenAndCompile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("exported"); // lines the headers hold, among others
    QTest::newRow("peripheral arrays") << "peripheral_arrays" << QStringList();
    QTest::newRow("field arrays") << "field_arrays" << QStringList();
    QTest::newRow("derived from a template name") << "derived_template" << QStringList();
    QTest::newRow("several registers blocks") << "register_blocks" << QStringList();
    QTest::newRow("number forms") << "number_forms" << QStringList();
    // A field of a read and a write block starts at the read block's first
    // value (EN: Disabled = 0), as the chip does.
    QTest::newRow("enumerated values") << "enumerated_values" << QStringList{"#define CLK_CTRL (0x0)"};
    QTest::newRow("repeated field names") << "repeated_fields" << QStringList();
    QTest::newRow("texts of arrays") << "array_texts" << QStringList{"#define AES_CHA_MODE (0x0)"};
    QTest::newRow("derived clusters") << "derived_clusters"
                                      << QStringList{"#define DMA_CHX_CTRL (0x0)", "#define DMA_CHZ1_CFG (0x0)",
                                                     "#define DMA_CHY_EXTRA (0x0)", "#define DMA2_ONLY_CTRL (0x0)"};
    QTest::newRow("derived fields") << "derived_fields"
                                    << QStringList{"#define TMR_SHADOW (0x0)", "#define TMR_ch_ctl2 (0x0)"};
}

void TestSvdGenerate::constructsGenerateOpenAndCompile()
{
    QFETCH(QString, name);
    const QString svd = name + QStringLiteral(".svd");
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/constructs/") + svd, svd));
    writeTestFile(QDir::current().filePath("disclaimer.txt"), "/* Generated for the test. */\n");
    const QString text = generate(svd, true);
    QVERIFY(!text.isEmpty());

    // Every define once, each a C name path (no "%s", no brackets).
    QStringList defines;
    const QRegularExpression define(QStringLiteral("define=\"([^\"]+)\""));
    for (auto match = define.globalMatch(text); match.hasNext();)
        defines << match.next().captured(1);
    QVERIFY(!defines.isEmpty());
    QCOMPARE(QSet<QString>(defines.cbegin(), defines.cend()).size(), defines.size());
    const QRegularExpression cPath(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z0-9_]+)*$"));
    for (const QString &path : qAsConst(defines))
        QVERIFY2(cPath.match(path).hasMatch(), qPrintable(path));

    installHomePanel();
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                      {QStringLiteral("-g"), QFileInfo(svd).baseName() + QStringLiteral("_Generated.xml")},
                                      QDir::currentPath(), f->env->configDir(), 120000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
    QVERIFY2(!run.stdErr.contains(QLatin1String("Out of size")), qPrintable(run.stdErr));
    QVERIFY2(!run.stdErr.contains(QLatin1String("already assigned bits")), qPrintable(run.stdErr));
    const QStringList headers = QDir::current().entryList({QStringLiteral("*_defines.h")}, QDir::Files);
    QVERIFY(!headers.isEmpty());
    const QString errors = compileErrors(headers);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QString lines;
    for (const QString &header : headers) {
        QFile file(header);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        lines += QString::fromUtf8(file.readAll());
    }
    QFETCH(QStringList, exported);
    for (const QString &line : qAsConst(exported))
        QVERIFY2(lines.contains(line + QLatin1String(" /*decimal ")), qPrintable(line + "\n" + lines));
}

void TestSvdGenerate::vendorFilesGenerateOpenAndCompile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ARM example") << "ARM_Example";
    QTest::newRow("nrf51") << "nrf51";
    QTest::newRow("nrf54l15 application") << "nrf54l15_application";
}

void TestSvdGenerate::vendorFilesGenerateOpenAndCompile()
{
    QFETCH(QString, name);
    const QString svd = name + QStringLiteral(".svd");
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/") + svd, svd));
    writeTestFile(QDir::current().filePath("disclaimer.txt"), "/* Generated for the test. */\n");
    int entriesLeftOut = -1;
    QVERIFY(generatePanelFromSvd(f->panel.get(), svd, true, &entriesLeftOut));
    QCOMPARE(entriesLeftOut, 0);
    const QString panel = name + QStringLiteral("_Generated.xml");
    QFile generated(panel);
    QVERIFY(generated.open(QIODevice::ReadOnly));
    QStringList named;
    const QRegularExpression header(QStringLiteral("<header file=\"([^\"]+)\">"));
    for (auto match = header.globalMatch(QString::fromUtf8(generated.readAll())); match.hasNext();)
        named << match.next().captured(1);
    QVERIFY(!named.isEmpty());

    installHomePanel();
    // The largest file takes some seconds to open; the limit is generous.
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), {QStringLiteral("-g"), panel},
                                      QDir::currentPath(), f->env->configDir(), 300000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr.left(4000)));
    QStringList written = QDir::current().entryList({QStringLiteral("*_defines.h")}, QDir::Files);
    written.sort();
    named.sort();
    QCOMPARE(written, named);
    const QString errors = compileErrors(written);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

void TestSvdGenerate::entriesThePanelCannotHoldAreLeftOut()
{
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/constructs/repeats_and_wide_values.svd"), "slips.svd"));
    writeTestFile(QDir::current().filePath("disclaimer.txt"), "/* Generated for the test. */\n");
    f->clearConsole();
    int entriesLeftOut = -1;
    QVERIFY(generatePanelFromSvd(f->panel.get(), QStringLiteral("slips.svd"), true, &entriesLeftOut));
    QCOMPARE(entriesLeftOut, 10);
    // Each on the console with the SVD file and its line, as a name left out.
    const QString svdPath = QDir::toNativeSeparators(QFileInfo("slips.svd").absoluteFilePath());
    const QStringList console = f->consoleLines();
    for (const auto &report :
         {std::make_pair(22, "Enumerated value 2 of &quot;HALF&quot; reaches beyond the 1-bit field of SYS.MODE.LOW "
                             "(0..1)"),
          std::make_pair(33, "Enumerated value 16 of &quot;SIXTEEN&quot; reaches beyond the 4-bit field of "
                             "SYS.MODE.TOP (0..15)"),
          std::make_pair(58, "Register name \"CTRL\" in SYS is taken by the register at line 51"),
          std::make_pair(102, "Register name \"XML_VERSION\" in SYS gives the macro SYS_XML_VERSION, which "
                              "SYS_defines.h defines itself"),
          std::make_pair(120, "Peripheral name \"TIM1\" is taken by the peripheral at line 108"),
          std::make_pair(134, "Register name \"local\" in thread gives the macro thread_local, which is a keyword of "
                              "C")}) {
        const QString line = QStringLiteral("<font color=\"red\"> <b>SVD warning: </b></font><b>%1; left out of the "
                                            "generated panel: <a href=\"%2\">%3</a> line %4</b><br>")
                                 .arg(QLatin1String(report.second),
                                      filePositionLink(QFileInfo("slips.svd").absoluteFilePath(),
                                                       QString::number(report.first), QStringLiteral("1")),
                                      svdPath)
                                 .arg(report.first);
        QVERIFY2(console.contains(line), qPrintable(line + "\n" + console.join('\n')));
    }
    // Said once: the read of the file into the panel's model leaves the
    // values to the generator.
    QCOMPARE(console.filter(QStringLiteral("HALF")).size(), 1);

    // Every entry, in file order.
    {
        SvdXmlGenerator generator(f->panel.get());
        QFile file(QStringLiteral("slips.svd"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(generator.generate(&file));
        QStringList leftOut;
        for (const SvdXmlGenerator::LeftOutEntry &entry : generator.leftOutEntries())
            leftOut << QStringLiteral("%1 [%2] in [%3] line %4").arg(entry.kind, entry.name, entry.owner).arg(entry.line);
        const QStringList expected{"Enumerated value [HALF] in [SYS.MODE.LOW] line 22",
                                   "Enumerated value [FAST] in [SYS.MODE.SPEED] line 27",
                                   "Enumerated value [SIXTEEN] in [SYS.MODE.TOP] line 33",
                                   "Register [CTRL] in [SYS] line 58",
                                   "Register [CFG] in [SYS] line 73",
                                   "Register [RELOAD1] in [SYS] line 86",
                                   "Register [CH0_MODE] in [SYS] line 98",
                                   "Register [XML_VERSION] in [SYS] line 102",
                                   "Peripheral [TIM1] in [] line 120",
                                   "Register [local] in [thread] line 134"};
        QVERIFY2(leftOut == expected, qPrintable(leftOut.join('\n')));
    }

    QFile out(QStringLiteral("slips_Generated.xml"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(out.readAll()).remove(QLatin1Char('\r'));
    QVERIFY(text.contains("<checksum>" + PanelXmlReader::checksumOf(text.toUtf8()) + "</checksum>"));
    // The first of each name stays; the combo boxes are written as ever.
    QCOMPARE(definesOf(text), (QSet<QString>{"SYS.MODE.LOW", "SYS.MODE.SPEED", "SYS.MODE.TOP", "SYS.ID.PART",
                                             "SYS.CTRL.F", "SYS.CFG.EN", "SYS.RELOAD0", "SYS.RELOAD1",
                                             "SYS.CH0_MODE", "TIM0.CNT", "TIM1.CNT", "thread.LOCAL"}));
    QCOMPARE(text.count("<combo define="), 4);
    QCOMPARE(text.count("<header file=\"TIM1_defines.h\">"), 1);

    installHomePanel();
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), {QStringLiteral("-g"), out.fileName()},
                                      QDir::currentPath(), f->env->configDir(), 120000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
    QVERIFY2(!run.stdErr.contains(QLatin1String("Error")), qPrintable(run.stdErr));
    const QStringList lines = run.stdErr.split(QLatin1Char('\n'));
    for (const QString &warning :
         {QStringLiteral(" SVD warning: Enumerated value 2 of \"HALF\" reaches beyond the 1-bit field of SYS.MODE.LOW "
                         "(0..1); left out slips.svd line 22"),
          QStringLiteral(" SVD warning: Enumerated value 3 of \"FAST\" reaches beyond the 1-bit field of SYS.MODE.SPEED "
                         "(0..1); left out slips.svd line 27"),
          QStringLiteral(" SVD warning: Enumerated value 16 of \"SIXTEEN\" reaches beyond the 4-bit field of "
                         "SYS.MODE.TOP (0..15); left out slips.svd line 33"),
          QStringLiteral(" SVD warning: Field SYS.CFG.EN is given again, at bits 8..8; it keeps the place the "
                         "register's first entry gives it slips.svd line 77")})
        QVERIFY2(lines.contains(warning), qPrintable(warning + "\n" + run.stdErr));
    const int at = lines.indexOf(QStringLiteral("Tried to assign a GUI element to already assigned bits: SYS.CTRL.F"));
    QVERIFY2(at >= 0 && at + 2 < lines.size(), qPrintable(run.stdErr));
    QCOMPARE(lines.at(at + 1), QStringLiteral("MSB: 3 LSB: 0"));
    QCOMPARE(lines.at(at + 2), svdPath + QStringLiteral(" line 62"));

    const QStringList headers = QDir::current().entryList({QStringLiteral("*_defines.h")}, QDir::Files);
    QCOMPARE(headers, (QStringList{"SYS_defines.h", "thread_defines.h", "TIM0_defines.h", "TIM1_defines.h"}));
    const QString errors = compileErrors(headers);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QFile sys(QStringLiteral("SYS_defines.h"));
    QVERIFY(sys.open(QIODevice::ReadOnly));
    const QByteArray defines = sys.readAll();
    // Each combo box at its first item: TOP's ONE at bit 28, PART's Known.
    for (const char *line : {"#define SYS_MODE (0x10000000) /*decimal 268435456*/",
                             "#define SYS_ID (0x52840) /*decimal 337984*/", "#define SYS_CTRL (0x0) /*decimal 0*/"})
        QVERIFY2(defines.contains(line), line);
}

void TestSvdGenerate::valuesOfThatPanel_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");    // a line on standard error
    QTest::addColumn<QString>("written"); // a line of SYS_defines.h

    // Index 1 would have been HALF and SIXTEEN.
    QTest::newRow("LOW's left-out value") << QStringList{"-dSYS.MODE.LOW=1"} << 1
                                          << "Index for SYS.MODE.LOW.setItem (1) is out of allowed range: 0..0"
                                          << QString();
    QTest::newRow("TOP's left-out value") << QStringList{"-dSYS.MODE.TOP=1"} << 1
                                          << "Index for SYS.MODE.TOP.setItem (1) is out of allowed range: 0..0"
                                          << QString();
    QTest::newRow("SPEED holds nothing") << QStringList{"-dSYS.MODE.SPEED=0"} << 1
                                         << "Index for SYS.MODE.SPEED.setItem (0) is out of allowed range: 0..-1"
                                         << QString();
    QTest::newRow("32-bit field, 0xFFFFFFFF") << QStringList{"-dSYS.ID.PART=2"} << 0 << QString()
                                              << "#define SYS_ID (0xFFFFFFFF) /*decimal 4294967295*/";
    QTest::newRow("32-bit field, 0x80000000") << QStringList{"-dSYS.ID.PART=1"} << 0 << QString()
                                              << "#define SYS_ID (0x80000000) /*decimal 2147483648*/";
    // At the bits of the register's first entry, not the second's.
    QTest::newRow("field given twice") << QStringList{"-dSYS.CFG.EN=1", "-dSYS.CTRL.F=5"} << 0 << QString()
                                       << "#define SYS_CFG (0x1) /*decimal 1*/";
}

void TestSvdGenerate::valuesOfThatPanel()
{
    QFETCH(QStringList, items);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, written);
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/constructs/repeats_and_wide_values.svd"), "slips.svd"));
    writeTestFile(QDir::current().filePath("disclaimer.txt"), "/* Generated for the test. */\n");
    QVERIFY(generatePanelFromSvd(f->panel.get(), QStringLiteral("slips.svd"), true));
    installHomePanel();
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                      QStringList{QStringLiteral("-g"), QStringLiteral("slips_Generated.xml")} + items,
                                      QDir::currentPath(), f->env->configDir(), 120000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QVERIFY2(run.exitCode == exitCode, qPrintable(QString::number(run.exitCode) + "\n" + run.stdErr));
    if (!said.isEmpty())
        QVERIFY2(run.stdErr.split(QLatin1Char('\n')).contains(said), qPrintable(run.stdErr));
    QFile header(QStringLiteral("SYS_defines.h"));
    if (written.isEmpty()) {
        QVERIFY(!header.exists());
        return;
    }
    QVERIFY(header.open(QIODevice::ReadOnly));
    QVERIFY2(header.readAll().contains(written.toUtf8()), qPrintable(written));
}

void TestSvdGenerate::overlapsOfTheFileKeepTheirWords()
{
    writeTestFile(QDir::current().filePath("views.svd"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<device schemaVersion=\"1.3\">\n"
                  "  <name>VIEWS</name>\n"
                  "  <size>32</size>\n"
                  "  <peripherals>\n"
                  "    <peripheral>\n"
                  "      <name>UART</name>\n"
                  "      <baseAddress>0x40001000</baseAddress>\n"
                  "      <registers>\n"
                  "        <register>\n"
                  "          <name>DATA</name>\n"
                  "          <addressOffset>0x0</addressOffset>\n"
                  "          <fields>\n"
                  "            <field><name>RX</name><bitRange>[7:0]</bitRange><access>read-only</access></field>\n"
                  "            <field><name>TX</name><bitRange>[7:0]</bitRange><access>write-only</access></field>\n"
                  "          </fields>\n"
                  "        </register>\n"
                  "      </registers>\n"
                  "    </peripheral>\n"
                  "  </peripherals>\n"
                  "</device>\n");
    writeTestFile(QDir::current().filePath("disclaimer.txt"), "/* Generated for the test. */\n");
    QVERIFY(!generate(QStringLiteral("views.svd"), true).isEmpty());
    installHomePanel();
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), {QStringLiteral("-g"), QStringLiteral("views_Generated.xml")},
                                      QDir::currentPath(), f->env->configDir(), 120000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
    const QStringList lines = run.stdErr.split(QLatin1Char('\n'));
    const int at = lines.indexOf(QStringLiteral("Tried to assign a GUI element to already assigned bits: UART.DATA.TX"));
    QVERIFY2(at >= 0 && at + 2 < lines.size(), qPrintable(run.stdErr));
    QCOMPARE(lines.at(at + 1), QStringLiteral("MSB: 7 LSB: 0"));
    QVERIFY2(lines.at(at + 2).contains(QStringLiteral("views.svd line 15")), qPrintable(run.stdErr));
    QVERIFY2(!run.stdErr.contains(QLatin1String("Error: Tried")), qPrintable(run.stdErr));
}

void TestSvdGenerate::svdReportsNameTheirLineInABatchRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("quiet") << QStringList{QStringLiteral("-q")};
    QTest::newRow("not quiet") << QStringList();
}

void TestSvdGenerate::svdReportsNameTheirLineInABatchRun()
{
    QFETCH(QStringList, options);
    writeTestFile(QDir::current().filePath("dev.svd"), reportSvd);
    writeTestFile(QDir::current().filePath("disclaimer.txt"), "/* Generated for the test. */\n");
    writeTestFile(QDir::current().filePath("run.script"),
                  "GENERATEXMLFROMSVD(dev.svd, 1)\nLOAD(dev_Generated.xml)\nEXIT(0)\n");
    installHomePanel();
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                      options + QStringList{QStringLiteral("-brun.script"), QStringLiteral("-crun.log")},
                                      QDir::currentPath(), f->env->configDir(), 120000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QFile log(QStringLiteral("run.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = ErrorReporter::plainText(QString::fromLatin1(log.readAll()));
    const QString svdPath = QDir::toNativeSeparators(QFileInfo(QStringLiteral("dev.svd")).absoluteFilePath());
    for (const SvdReport &report : reportSvdReports) {
        const QString text = svdReportText(report, svdPath);
        // A report is said once; a warning the generator and the open both
        // give is there twice.
        const int times = run.stdErr.count(text);
        QVERIFY2(report.sink == SvdReport::Error ? times == 1 : times >= 1, qPrintable(text + "\n--\n" + run.stdErr));
        QVERIFY2(logged.contains(text), qPrintable(text + "\n--\n" + logged));
        const QString words = text.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(!run.stdErr.contains(QStringLiteral("Error: ") + words), qPrintable(run.stdErr));
    }
}

void TestSvdGenerate::killedGenerationLeavesASignedPanel()
{
    const auto signedText = [](const QByteArray &bytes) {
        const QString text = QString::fromUtf8(bytes).remove(QLatin1Char('\r'));
        return text.contains("<checksum>" + PanelXmlReader::checksumOf(text.toUtf8()) + "</checksum>");
    };
    const auto fileBytes = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The old panel: generated from the file as it is; the new one from the
    // same file with other descriptions (the labels of the rows).
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/nrf54l15_application.svd"), "nrf54.svd"));
    QVERIFY(generatePanelFromSvd(f->panel.get(), QStringLiteral("nrf54.svd"), true));
    const QByteArray oldPanel = fileBytes("nrf54_Generated.xml");
    QVERIFY(signedText(oldPanel));
    QByteArray svd = fileBytes("nrf54.svd");
    QVERIFY(svd.contains("<description>"));
    svd.replace("<description>", "<description>Changed: ");
    writeTestFile(QDir::current().filePath("nrf54.svd"), svd);
    writeTestFile(QDir::current().filePath("start.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.2\">\n<verticalcontainer/>\n"
                  "</zelmlcfg>\n");
    writeTestFile(QDir::current().filePath("run.script"), "GENERATEXMLFROMSVD(nrf54.svd, 1)\nEXIT(0)\n");
    installHomePanel();

    const auto start = [&](QProcess &process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), f->env->configDir());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QDir::currentPath());
        process.start(QStringLiteral(QUILLMATE_BINARY),
                      {QDir::current().filePath("start.xml"), QStringLiteral("-q"),
                       "-b" + QDir::current().filePath("run.script")});
        return process.waitForStarted(10000);
    };
    // One run to its end: the new panel, and how long a run takes.
    QElapsedTimer timer;
    timer.start();
    {
        QProcess whole;
        QVERIFY(start(whole));
        QVERIFY(whole.waitForFinished(120000));
        QCOMPARE(whole.exitCode(), 0);
    }
    const qint64 runTime = timer.elapsed();
    const QByteArray newPanel = fileBytes("nrf54_Generated.xml");
    QVERIFY(signedText(newPanel));
    QVERIFY(newPanel != oldPanel);

    // Killed at moments spread over a run: the file is always one of the two.
    for (int i = 1; i <= 8; ++i) {
        writeTestFile(QDir::current().filePath("nrf54_Generated.xml"), oldPanel);
        QProcess process;
        QVERIFY(start(process));
        QThread::msleep(quint64(runTime * i / 9));
        process.kill();
        QVERIFY(process.waitForFinished(10000));
        const QByteArray left = fileBytes("nrf54_Generated.xml");
        QVERIFY2(left == oldPanel || left == newPanel,
                 qPrintable(QStringLiteral("kill %1 of 8 left %2 bytes").arg(i).arg(left.size())));
    }
}

void TestSvdGenerate::installHomePanel()
{
    QVERIFY(QDir().mkpath(QDir(f->env->appDir()).filePath("scripts")));
    QFile::remove(QDir(f->env->appDir()).filePath("scripts/index.xml"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_HOME_PANEL), QDir(f->env->appDir()).filePath("scripts/index.xml")));
}

void TestSvdGenerate::namesThatAreNoCNamesAreLeftOut()
{
    const QString svd = QStringLiteral(SVD_FIXTURE_DIR "/constructs/badnames.svd");
    QVERIFY(QFile::copy(svd, "badnames.svd"));
    writeTestFile(QDir::current().filePath("disclaimer.txt"), "/* Generated for the test. */\n");

    // The menu's and the script's generation: reported on the console, the
    // panel written and signed without them.
    f->clearConsole();
    int entriesLeftOut = -1;
    QVERIFY(generatePanelFromSvd(f->panel.get(), QStringLiteral("badnames.svd"), true, &entriesLeftOut));
    QCOMPARE(entriesLeftOut, 7);
    const QStringList console = f->consoleLines();
    const QString svdPath = QDir::toNativeSeparators(QFileInfo("badnames.svd").absoluteFilePath());
    for (const QString &report : {QStringLiteral("Field name \"bad name\" in GOOD.CTRL"),
                                  QStringLiteral("Field name \"\" in GOOD.CTRL"),
                                  QStringLiteral("Register name \"bad reg\" in GOOD"),
                                  QStringLiteral("Peripheral name \"2ND\" is not a C name")}) {
        const auto found = std::find_if(console.cbegin(), console.cend(),
                                        [&](const QString &line) { return line.contains(report); });
        QVERIFY2(found != console.cend(), qPrintable(report + "\n" + console.join('\n')));
        QVERIFY2(found->contains(svdPath + "</a> line "), qPrintable(*found));
    }
    QVERIFY2(f->errors().isEmpty(), qPrintable(f->errors().join('\n'))); // warnings on the console, no box

    QFile out(QStringLiteral("badnames_Generated.xml"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    const QString text = QString::fromUtf8(bytes).remove(QLatin1Char('\r'));
    QVERIFY(text.contains("<checksum>" + PanelXmlReader::checksumOf(text.toUtf8()) + "</checksum>"));
    // A register or field name may start with a digit: the macro starts with the peripheral's.
    QCOMPARE(definesOf(text), (QSet<QString>{"GOOD.CTRL.EN", "GOOD.CTRL.2FAST", "GOOD.CTRL.MODE", "GOOD.CTRL.DIV",
                                             "GOOD.BUF0", "GOOD.BUF1", "GOOD.DATA", "GOOD.0INT_RAW.1ST_DONE",
                                             "GOOD.0INT_RAW.RX", "GOOD.CONF.0_STATE"}));
    // The registers and peripherals with nothing left get no branch, container or header.
    QCOMPARE(text.count("<treecontainer "), 1);
    QCOMPARE(text.count("<header "), 1);
    QVERIFY(!text.contains("ALLBAD") && !text.contains("2ND") && !text.contains("LAST"));

    // The generated panel's -g run ends well and its headers compile: what
    // reading the SVD file reports (a reset value that is no number) is a
    // warning, not a mistake in the panel.
    installHomePanel();
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), {QStringLiteral("-g"), out.fileName()},
                                      QDir::currentPath(), f->env->configDir(), 120000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
    QVERIFY2(run.stdErr.contains("SVD warning: ") && run.stdErr.contains("0xZZ"), qPrintable(run.stdErr));
    const QStringList headers = QDir::current().entryList({QStringLiteral("*_defines.h")}, QDir::Files);
    QCOMPARE(headers, QStringList{"GOOD_defines.h"});
    const QString errors = compileErrors(headers);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QFile header(headers.first());
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QByteArray lines = header.readAll();
    for (const char *macro : {"#define GOOD_0INT_RAW (", "#define GOOD_CONF (", "#define GOOD_CTRL ("})
        QVERIFY2(lines.contains(macro), macro);

    // Each name left out, with its kind, where it stood and its line (last:
    // the generator alone writes the panel again, unsigned).
    {
        SvdXmlGenerator generator(f->panel.get());
        QFile file(QStringLiteral("badnames.svd"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QVERIFY(generator.generate(&file));
        QStringList leftOut;
        for (const SvdXmlGenerator::LeftOutEntry &name : generator.leftOutEntries())
            leftOut << QStringLiteral("%1 [%2] in [%3] line %4").arg(name.kind, name.name, name.owner).arg(name.line);
        const QStringList expected{"Field [bad name] in [GOOD.CTRL] line 21", "Field [CH%s_END] in [GOOD.CTRL] line 23",
                                   "Field [] in [GOOD.CTRL] line 24", "Register [bad reg] in [GOOD] line 34",
                                   "Field [A-B] in [GOOD.ALLBAD] line 44", "Peripheral [2ND] in [] line 79",
                                   "Register [REG(1)] in [LAST] line 96"};
        QVERIFY2(leftOut == expected, qPrintable(leftOut.join('\n')));
    }
}

void TestSvdGenerate::leftOutNamesCountInABatchRun()
{
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/constructs/badnames.svd"), "badnames.svd"));
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/ARM_Example.svd"), "ARM_Example.svd"));
    writeTestFile(QDir::current().filePath("start.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.2\">\n<verticalcontainer/>\n"
                  "</zelmlcfg>\n");
    // Seven names left out of one file, none of the other: seven script errors.
    writeTestFile(QDir::current().filePath("run.script"),
                  "GENERATEXMLFROMSVD(badnames.svd, 1)\nGENERATEXMLFROMSVD(ARM_Example.svd, 0)\nEXIT(0)\n");
    installHomePanel();
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                      {QDir::current().filePath("start.xml"), QStringLiteral("-q"),
                                       "-b" + QDir::current().filePath("run.script")},
                                      QDir::currentPath(), f->env->configDir(), 120000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QVERIFY2(run.exitCode == 7, qPrintable(QString::number(run.exitCode) + "\n" + run.stdErr));
    QVERIFY2(run.stdErr.contains("XML generated: " + QDir::current().absoluteFilePath("ARM_Example_Generated.xml")),
             qPrintable(run.stdErr));
    // Both panels are written and signed all the same.
    for (const char *name : {"badnames_Generated.xml", "ARM_Example_Generated.xml"}) {
        QFile out{QString::fromLatin1(name)};
        QVERIFY2(out.open(QIODevice::ReadOnly), name);
        const QString text = QString::fromUtf8(out.readAll()).remove(QLatin1Char('\r'));
        QVERIFY2(text.contains("<checksum>" + PanelXmlReader::checksumOf(text.toUtf8()) + "</checksum>"), name);
    }
}

void TestSvdGenerate::svdMissingFailsTheRunAtOnce_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("-g") << QStringLiteral("-g");
    QTest::newRow("-s") << QStringLiteral("-sproject.qlmp");
}

void TestSvdGenerate::svdMissingFailsTheRunAtOnce()
{
    QFETCH(QString, option);
    // Some 5000 elements, built whole before the SVD file is looked for.
    QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/nrf51.svd"), "nrf51.svd"));
    QVERIFY(generatePanelFromSvd(f->panel.get(), QStringLiteral("nrf51.svd"), true));
    QVERIFY(QDir().mkpath("elsewhere"));
    QVERIFY(QFile::copy("nrf51_Generated.xml", "elsewhere/nrf51_Generated.xml"));
    writeTestFile(QDir::current().filePath("elsewhere/disclaimer.txt"), "/* Generated for the test. */\n");
    installHomePanel();
    const QDir elsewhere(QDir::current().filePath("elsewhere"));
    const QStringList before = elsewhere.entryList(QDir::Files);

    QElapsedTimer timer;
    timer.start();
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), {option, elsewhere.filePath("nrf51_Generated.xml")},
                                      elsewhere.path(), f->env->configDir(), 120000);
    QVERIFY2(run.finished, "the run did not end by itself");
    QVERIFY2(run.exitCode == 1, qPrintable(QString::number(run.exitCode) + "\n" + run.stdErr));
    QVERIFY2(run.stdErr.contains("Could not find nrf51.svd!"), qPrintable(run.stdErr));
    QCOMPARE(elsewhere.entryList(QDir::Files), before);
    qInfo("%s with the SVD file missing: %lld ms", qPrintable(option), timer.elapsed());
}

QTEST_MAIN(TestSvdGenerate)
#include "tst_svdgenerate.moc"
