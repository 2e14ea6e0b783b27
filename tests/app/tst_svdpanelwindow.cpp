// Panels generated from SVD files in the main window: the generated panel
// finds its SVD file when the window opens it, the menu command names the file
// it wrote and opens it, and for the real files every peripheral, register and
// field is in a panel that opens without an error line and exports headers
// that gcc compiles.
#include "panelfixture.h"
#include "programrun.h"
#include "reportsvd.h"
#include "smallsvd.h"
#include "svdpanelgeneration.h"
#include "svdreader.h"
#include "svdstreamreader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QtTest>

class TestSvdPanelWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void generatedPanelFindsItsSvdFile();
    // The menu command's box names the file it wrote, and opens that file.
    void menuCommandNamesTheFileAndOpensIt();
    void realFilesOpenExportAndCompile_data();
    void realFilesOpenExportAndCompile();
    // Each report about the SVD file, when the panel is generated and when
    // it is opened, reaches the sinks its kind has (a box at the window, the
    // console when quiet, the log file; console lines on the console and in
    // the log file), in its own words without a prefix of ours, and names
    // the file and line it is about on a line of its own.
    void svdReportsNameTheirLine_data();
    void svdReportsNameTheirLine();

private:
    QString generate(const QString &svd, bool tree);
    // A folder of the test environment with the program's home panel, as
    // beside the program itself.
    void installHomePanel();

    std::unique_ptr<PanelFixture> f;
    QString startDir;
};

void TestSvdPanelWindow::init()
{
    f = std::make_unique<PanelFixture>();
    startDir = QDir::currentPath();
    QDir::setCurrent(f->env->path(QString()));
}

void TestSvdPanelWindow::cleanup()
{
    QDir::setCurrent(startDir);
    f.reset();
}

QString TestSvdPanelWindow::generate(const QString &svd, bool tree)
{
    if (!generatePanelFromSvd(f->window->panel(), svd, tree))
        return QString();
    QFile out(QFileInfo(svd).baseName() + QStringLiteral("_Generated.xml"));
    if (!out.open(QIODevice::ReadOnly))
        return QString();
    // Signed panel files keep CR LF line ends.
    return QString::fromUtf8(out.readAll()).remove(QLatin1Char('\r'));
}

void TestSvdPanelWindow::generatedPanelFindsItsSvdFile()
{
    QDir().mkpath(f->env->path("chips"));
    QDir().mkpath(f->env->path("work"));
    writeTestFile(f->env->path("chips/small.svd"), smallSvd);
    QDir::setCurrent(f->env->path("work"));
    QVERIFY(!generate(f->env->path("chips/small.svd"), true).isEmpty());
    // The generated panel finds its SVD file.
    QVERIFY(f->window->panelOpen().open(f->env->path("work/small_Generated.xml")));
    f->window->panelOpen().initLoadedConfiguration(true);
    QVERIFY(f->window->panel()->registries().moduleTable.contains("GPIO2"));
}

void TestSvdPanelWindow::menuCommandNamesTheFileAndOpensIt()
{
    QDir().mkpath(f->env->path("chips"));
    writeTestFile(f->env->path("chips/small.svd"), smallSvd);
    // Started without a panel: the current folder is the program's own.
    QDir::setCurrent(f->env->appDir());
    const QString target = QFileInfo(f->env->path("chips/small_Generated.xml")).absoluteFilePath();
    NonInteractivePrompt *prompt = f->env->installPrompt({f->env->path("chips/small.svd"), "yes", "yes"});
    f->window->svdGenerate().generateXMLFromSVD();
    QVERIFY(QFileInfo::exists(target));
    QVERIFY2(prompt->transcript().contains(QStringLiteral("XML generated: Written to %1\n\nDo you want to open the "
                                                          "created XML?")
                                               .arg(QDir::toNativeSeparators(target))),
             qPrintable(prompt->transcript().join('\n')));
    QCOMPARE(f->window->panel()->header().xmlFile, target);
}

void TestSvdPanelWindow::realFilesOpenExportAndCompile_data()
{
    QTest::addColumn<QString>("svd");
    QTest::addColumn<bool>("tree");
    // Whether the file has interrupt set and clear registers (INTENSET,
    // INTENCLR, CHENSET...) whose fields give a read block (Disabled = 0,
    // Enabled = 1) and a write block (Set = 1).
    QTest::addColumn<bool>("setAndClear");
    QTest::newRow("ARM_Example tree") << QStringLiteral(SVD_FIXTURE_DIR "/ARM_Example.svd") << true << false;
    QTest::newRow("ARM_Example group") << QStringLiteral(SVD_FIXTURE_DIR "/ARM_Example.svd") << false << false;
    QTest::newRow("nrf51") << QStringLiteral(SVD_FIXTURE_DIR "/nrf51.svd") << true << true;
    QTest::newRow("nrf54l15") << QStringLiteral(SVD_FIXTURE_DIR "/nrf54l15_application.svd") << true << true;
    QTest::newRow("demo chip") << QStringLiteral(QUILLMATE_EXAMPLES "/demo.svd") << false << false;
}

void TestSvdPanelWindow::realFilesOpenExportAndCompile()
{
    QFETCH(QString, svd);
    QFETCH(bool, tree);
    const QString local = QFileInfo(svd).fileName();
    QVERIFY(QFile::copy(svd, local));
    writeTestFile(QDir::current().filePath("disclaimer.txt"), "/* Generated for the test. */\n");
    const QString text = generate(local, tree);
    QVERIFY(!text.isEmpty());

    // Every peripheral with registers, every register and field of the file.
    Symscan::SVDReader device;
    QCOMPARE(device.Read(local), unsigned(Symscan::CLog::Success));
    int containers = 0;
    QSet<QString> defines;
    for (const Symscan::Peripheral &peripheral : device.peripherals) {
        containers += peripheral.registers.empty() ? 0 : 1;
        for (const Symscan::Register &reg : peripheral.registers) {
            const QString path = peripheral.name + '.' + svdModelRegisterName(reg.name);
            if (reg.fields.empty())
                defines.insert(path);
            for (const Symscan::Field &field : reg.fields)
                defines.insert(path + '.' + field.name);
        }
    }
    QCOMPARE(text.count(tree ? "<treecontainer " : "<gridcontainer "), containers);
    QSet<QString> written;
    const QRegularExpression define(QStringLiteral("define=\"([^\"]+)\""));
    for (auto match = define.globalMatch(text); match.hasNext();)
        written.insert(match.next().captured(1));
    QCOMPARE(written, defines);

    // Opens without an error line (real files hold enumerated values twice,
    // for reading and for writing: each value is one item).
    f->clearConsole();
    const QString generated = QFileInfo(local).baseName() + QStringLiteral("_Generated.xml");
    QVERIFY(f->window->panelOpen().open(generated));
    f->window->panelOpen().initLoadedConfiguration(true);
    for (const QString &line : f->consoleLines())
        QVERIFY2(!line.contains("color=\"red\""), qPrintable(line));
    QCOMPARE(f->errors(), QStringList());

    // The headers export and compile.
    QVERIFY(f->window->project().exportHeaderFiles(true));
    QString includes;
    for (const QString &header : QDir::current().entryList({QStringLiteral("*_defines.h")}, QDir::Files))
        includes += QStringLiteral("#include \"%1\"\n").arg(header);
    QCOMPARE(includes.count("#include"), containers);
    // Nothing changed, nothing is enabled: a set or clear register is 0, as
    // the chip starts, and not every bit set.
    QFETCH(bool, setAndClear);
    int setAndClearRegisters = 0;
    const QRegularExpression setOrClear(QStringLiteral("#define (\\w+_(INTENSET|INTENCLR|CHENSET|EVTENSET)\\w*) \\((0x[0-9A-F]+)\\)"));
    for (const QString &header : QDir::current().entryList({QStringLiteral("*_defines.h")}, QDir::Files)) {
        QFile file(header);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString lines = QString::fromUtf8(file.readAll());
        for (auto match = setOrClear.globalMatch(lines); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            QVERIFY2(found.captured(3) == QLatin1String("0x0"), qPrintable(found.captured(0)));
            ++setAndClearRegisters;
        }
    }
    QCOMPARE(setAndClearRegisters > 0, setAndClear);
    writeTestFile(QDir::current().filePath("all.c"), (includes + "int main(void) { return 0; }\n").toUtf8());
    QProcess gcc;
    gcc.start(QStringLiteral("gcc"), {QStringLiteral("-std=c11"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
                                      QStringLiteral("-fsyntax-only"), QStringLiteral("all.c")});
    QVERIFY(gcc.waitForFinished(60000));
    QVERIFY2(gcc.exitCode() == 0, gcc.readAllStandardError().left(2000).constData());

    // A header run of the generated panel finds no mistake in it (the large
    // file is left to the open above).
    if (QFileInfo(local).size() < 4 * 1024 * 1024) {
        installHomePanel();
        const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), {QStringLiteral("-g"), generated},
                                          QDir::currentPath(), f->env->configDir(), 120000);
        QVERIFY2(run.finished, "the run did not end by itself");
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        QVERIFY2(!run.stdErr.contains(QStringLiteral("XML Error")), qPrintable(run.stdErr));
        // The headers are written: nothing says none were.
        QVERIFY2(!run.stdErr.contains(QStringLiteral("No headerfiles written")), qPrintable(run.stdErr));
    }
}

void TestSvdPanelWindow::svdReportsNameTheirLine_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::newRow("window") << false;
    QTest::newRow("quiet") << true;
}

void TestSvdPanelWindow::svdReportsNameTheirLine()
{
    QFETCH(bool, quiet);
    writeTestFile(f->env->path("dev.svd"), reportSvd);
    writeTestFile(f->env->path("disclaimer.txt"), "/* Generated for the test. */\n");
    const QString svdPath = QDir::toNativeSeparators(QFileInfo(f->env->path("dev.svd")).absoluteFilePath());
    ErrorReporter &reporter = ErrorReporter::instance();
    reporter.setReportToMessageBox(!quiet);
    reporter.setReportToConsole(quiet);
    const auto restore = qScopeGuard([&reporter] {
        reporter.setReportToMessageBox(true);
        reporter.setReportToConsole(false);
    });
    auto *console = f->window->findChild<QTextBrowser *>(QStringLiteral("console"));
    QVERIFY(console);

    for (const SvdReport::When when : {SvdReport::Generating, SvdReport::Opening}) {
        f->clearErrors();
        f->clearConsole();
        console->clear();
        if (when == SvdReport::Generating) {
            QVERIFY(generatePanelFromSvd(f->window->panel(), QStringLiteral("dev.svd"), true));
        } else {
            QVERIFY(f->window->panelOpen().open(f->env->path("dev_Generated.xml")));
            f->window->panelOpen().initLoadedConfiguration(true);
        }
        const QStringList boxes = f->errors();
        // The console shows a line feed inside a report as a blank.
        const QString shown = console->toPlainText().simplified();
        reporter.logFile().flush();
        QFile log(reporter.logFileName());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = ErrorReporter::plainText(QString::fromLatin1(log.readAll()));
        for (const SvdReport &report : reportSvdReports) {
            if (report.when != when)
                continue;
            const QString text = svdReportText(report, svdPath);
            const QString what = text + QStringLiteral("\n--\n");
            const bool boxed = report.sink == SvdReport::Error && !quiet;
            QCOMPARE(boxes.count(text), boxed ? 1 : 0);
            QVERIFY2(shown.contains(text.simplified()) != boxed, qPrintable(what + shown));
            QVERIFY2(logged.contains(text), qPrintable(what + logged));
            const QString words = text.section(QLatin1Char('\n'), 0, 0);
            QVERIFY2(!shown.contains(QStringLiteral("Error: ") + words), qPrintable(what + shown));
        }
        // Nothing else of the file in a box.
        QVERIFY2(boxes.filter(QStringLiteral("svd")).size() == (quiet || when == SvdReport::Generating ? 0 : 2),
                 qPrintable(boxes.join(QLatin1String("\n--\n"))));
    }
}

void TestSvdPanelWindow::installHomePanel()
{
    QVERIFY(QDir().mkpath(QDir(f->env->appDir()).filePath("scripts")));
    QFile::remove(QDir(f->env->appDir()).filePath("scripts/index.xml"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_HOME_PANEL), QDir(f->env->appDir()).filePath("scripts/index.xml")));
}

QTEST_MAIN(TestSvdPanelWindow)
#include "tst_svdpanelwindow.moc"
