// The generated C header files: layout, line forms, version lines, sorting,
// prefixes, changed-only export, refusal while defines conflict, disclaimer,
// write failures, values that would break a header's lines, header names
// outside the working directory, and a C compiler that accepts every header
// we write.
#include "filetesthelpers.h"
#include "mathlabel.h"
#include "panelxml.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <vector>

using namespace FileTest;

// One window and one environment serve the whole run, while each test gets a fresh temporary
// folder as working directory. Most tests bind fake elements straight to headers with bind(); the
// rest write and open a real panel file with load(). They then call exportHeaderFiles and read the
// results back as bytes.
class TestHeaders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the first test, init before every test function and
    // every data row, and cleanupTestCase once after the last test, so each row starts from the
    // state init leaves.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void headersOfAPanelMatchTheFixtures();
    // Each *_data slot declares columns and adds named rows; the test of the same name runs once
    // per row and reads the row with QFETCH.
    void defineLineForms_data();
    void defineLineForms();
    void guardAndVersionLines_data();
    void guardAndVersionLines();
    void linesAreSortedAsWholeLines();
    void onlyChangedHeadersAreWrittenAgain();
    void everyHeaderIsRewritten();
    void refusedWhileDefinesConflict();
    void disclaimer_data();
    void disclaimer();
    void failedHeaderWrites();
    void questionableHeaderNamesAreWarnedAbout_data();
    void questionableHeaderNamesAreWarnedAbout();
    void valuesOfPanelElements_data();
    void valuesOfPanelElements();
    void valuesThatWouldBreakTheHeaderAreRefused_data();
    void valuesThatWouldBreakTheHeaderAreRefused();
    void multiLineTextEditIsWrittenOnOneLine();
    void headerNamesOutsideTheWorkingDirectory_data();
    void headerNamesOutsideTheWorkingDirectory();
    void panelWhoseEveryHeaderIsRefusedWritesNone();
    void generatedHeadersCompile();

private:
    // The element is owned by `elements`, so the returned pointer stays valid until the next init
    // clears that vector. Both the plain value and the define value get the same text, and the
    // element is registered with the panel's defines under that define and header.
    FakeElement *bind(const QString &define, const QString &header, const QString &value);
    // With no folder the panel file lands directly in the temporary folder; otherwise it lands in
    // that subfolder, which is created as needed.
    bool load(const QString &elements, const QString &folder = QString());
    // These are the texts put to the user through the environment's prompt, unlike console(),
    // which reads the window's console widget.
    QStringList reports() const { return env->prompt()->transcript(); }
    // Header names are relative to the temporary folder, which init makes the working directory.
    QByteArray header(const QString &name) const { return readBytes(dir->filePath(name)); }
    QString console() const { return window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText(); }

    // env and window live for the whole run; dir is replaced before every test.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QTemporaryDir> dir;
    // Holds the fake elements bound during the current test, so the panel's pointers to them stay
    // valid until the next reset.
    std::vector<std::unique_ptr<FakeElement>> elements;
};

void TestHeaders::initTestCase()
{
    // The environment is made first because the window is built from it.
    env = std::make_unique<TestEnvironment>();
    window = makeWindow(*env);
}

void TestHeaders::init()
{
    collectReports(*env);
    // Assigning a new QTemporaryDir destroys the previous one, which removes its folder and every
    // header the last test wrote.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Panel state is cleared before the fake elements are destroyed, because bind handed their
    // pointers to the panel.
    window->panelOpen().clearPanelState();
    elements.clear();
    // Prefixes, per-header versions, lock conflicts, the disclaimer and the loading flag are all
    // reset here, because tests change them on the shared panel.
    window->panel()->editHeader().definePrefixes.clear();
    window->panel()->editHeader().headerVersions = {};
    window->panel()->locks().clearLockConflicts();
    window->panel()->setDefaultDisclaimer("disclaimer.txt");
    window->panel()->editFlags().loading = false;
    // Header names and the "outside the working directory" checks resolve against this folder.
    window->settingsStore().setWorkingDir(dir->path());
    // body() needs the version block to find the define lines, so every test starts with a panel
    // version; the same V1.2.3 is written by load().
    window->panel()->editHeader().xmlVersion = "V1.2.3";
}

void TestHeaders::cleanupTestCase()
{
    // The same order as in init: the panel lets go of the elements before they are freed, and the
    // window goes before the environment it was built from.
    window->panelOpen().clearPanelState();
    elements.clear();
    window.reset();
}

FakeElement *TestHeaders::bind(const QString &define, const QString &headerName, const QString &value)
{
    elements.push_back(std::make_unique<FakeElement>(define));
    FakeElement *element = elements.back().get();
    element->values = {{KeywordValue, value}, {KeywordDefineValue, value}};
    element->setElementProperty("header", headerName);
    window->panel()->defines().assignRegisterField(define, headerName, element, false);
    return element;
}

// Opens a panel of these elements (a vertical root container, version
// V1.2.3) from the test folder or a folder in it, set up as a load does it.
bool TestHeaders::load(const QString &elements, const QString &folder)
{
    // An empty path from writeTestFile is taken as failure, and so is a panel that does not open.
    const QString path = writeTestFile(QDir(dir->path()).filePath(folder.isEmpty() ? "panel.xml" : folder + "/panel.xml"),
                                       verticalPanelText(elements, "<version label=\"V1.2.3\"/>\n"));
    if (path.isEmpty() || !window->panelOpen().open(path))
        return false;
    // This completes the configuration the way a real load does, so defines and headers are set up
    // before export.
    window->panelOpen().initLoadedConfiguration(true);
    return true;
}

// The define lines of a header written with a panel version: what stands
// between the version block and "#endif".
static QByteArray body(const QByteArray &text)
{
    const int start = text.indexOf("\r\n\r\n", text.indexOf("_XML_VERSION")) + 4;
    return text.mid(start, text.indexOf("#endif") - start);
}

void TestHeaders::headersOfAPanelMatchTheFixtures()
{
    // copyFixture returns an empty path when the copy fails.
    QVERIFY(!copyFixture("panel.xml", dir->path()).isEmpty());
    QVERIFY(window->panelOpen().open(dir->filePath("panel.xml")));
    window->panelOpen().initLoadedConfiguration(true);
    // The argument true exports every header; false exports only those marked changed.
    QVERIFY(window->project().exportHeaderFiles(true));
    for (const char *name : {"cfg.h", "adc_setup.h"}) {
        // The comparison is byte for byte, so line endings, spacing and order must all match the
        // fixture.
        QCOMPARE(header(name), readBytes(fixture(QStringLiteral("expected_") + name)));
        QVERIFY(hasCrLfLines(header(name)));
        QVERIFY(console().contains(QStringLiteral("Exported headerfile: ") + dir->filePath(name)));
    }
}

void TestHeaders::defineLineForms_data()
{
    QTest::addColumn<QStringList>("defines");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("line");

    // Zero is written as 0x0 with its decimal comment; it is never left empty.
    QTest::newRow("zero") << QStringList{"FLAG"} << QStringList{"0"} << "" << "#define FLAG (0x0) /*decimal 0*/";
    QTest::newRow("hex digits upper-case") << QStringList{"MASK"} << QStringList{"255"} << ""
                                           << "#define MASK (0xFF) /*decimal 255*/";
    // A dot in the define name becomes an underscore; a dot in a text value stays.
    QTest::newRow("register of a module") << QStringList{"ADC.CTRL"} << QStringList{"5"} << ""
                                          << "#define ADC_CTRL (0x5) /*decimal 5*/";
    // The header's prefix joins the define name with "$".
    QTest::newRow("prefix of the header") << QStringList{"ADC.CTRL"} << QStringList{"5"} << "CFG"
                                          << "#define CFG$ADC_CTRL (0x5) /*decimal 5*/";
    // Fields of one register become one line holding their sum. The values given are already in
    // place: 5 + 160 = 165 = 0xA5.
    QTest::newRow("bit fields add up") << QStringList{"ADC.CTRL[3:0]", "ADC.CTRL[7:4]"} << QStringList{"5", "160"}
                                       << "" << "#define ADC_CTRL (0xA5) /*decimal 165*/";
    // The largest unsigned 64-bit value is still written in hex, with no sign and no truncation.
    QTest::newRow("largest 64-bit value") << QStringList{"BIG"} << QStringList{"18446744073709551615"} << ""
                                          << "#define BIG (0xFFFFFFFFFFFFFFFF) /*decimal 18446744073709551615*/";
    // A negative value is written as it is, never as a bit pattern.
    QTest::newRow("negative 32-bit value") << QStringList{"OFFSET"} << QStringList{"-3"} << ""
                                           << "#define OFFSET (-3)";
    // -1 keeps its sign rather than becoming a run of F digits.
    QTest::newRow("minus one") << QStringList{"ALL"} << QStringList{"-1"} << "" << "#define ALL (-1)";
    QTest::newRow("negative beyond 32 bits") << QStringList{"OFFSET"} << QStringList{"-5000000000"} << ""
                                             << "#define OFFSET (-5000000000)";
    // Numbers with a fraction or an exponent are written as given, in parentheses, without a
    // decimal comment.
    QTest::newRow("float") << QStringList{"GAIN"} << QStringList{"1.5"} << "" << "#define GAIN (1.5)";
    QTest::newRow("exponent") << QStringList{"TINY"} << QStringList{"1e-5"} << "" << "#define TINY (1e-5)";
    // A number that is no whole number is never written as 0x0.
    QTest::newRow("exponent without sign") << QStringList{"HUGE"} << QStringList{"1E5"} << ""
                                           << "#define HUGE (1E5)";
    // Text is written bare, with no parentheses or comment.
    QTest::newRow("text") << QStringList{"NAME"} << QStringList{"abc"} << "" << "#define NAME abc";
    QTest::newRow("text in a register") << QStringList{"UART.ID"} << QStringList{"x.y"} << ""
                                        << "#define UART_ID x.y";
}

void TestHeaders::defineLineForms()
{
    QFETCH(QStringList, defines);
    QFETCH(QStringList, values);
    QFETCH(QString, prefix);
    QFETCH(QString, line);
    // Every row writes to the same header t.h; the two bit-field defines fall on one register and
    // so give one line.
    for (int i = 0; i < defines.size(); ++i)
        bind(defines.at(i), "t.h", values.at(i));
    if (!prefix.isEmpty())
        window->panel()->editHeader().definePrefixes.insert("t.h", prefix);
    QVERIFY(window->project().exportHeaderFiles(true));
    // Each define line is followed by a blank line, which is why the expected body ends in two CR
    // LF pairs.
    QCOMPARE(QString::fromUtf8(body(header("t.h"))), line + "\r\n\r\n");
}

void TestHeaders::guardAndVersionLines_data()
{
    QTest::addColumn<QString>("panelVersion");
    QTest::addColumn<QString>("headerName");
    QTest::addColumn<QString>("headerVersion"); // empty: none recorded
    QTest::addColumn<QString>("head");          // everything before the define lines

    // Headers use CR LF, so the fixture's LF lines are widened to match.
    const QString disclaimer = readBytes(fixture("disclaimer.txt")).replace("\n", "\r\n");
    // The leading V is dropped from the comment. Each part after the first is padded to two
    // digits: 1.0.0 gives 1, 00, 00, which is 10000.
    QTest::newRow("V removed, parts padded")
        << "V1.0.0" << "spi_defines.h" << ""
        << disclaimer + "#ifndef SPI_DEFINES_H\r\n#define SPI_DEFINES_H\r\n\r\n"
                        "/* XML Version 1.0.0 */\r\n#define SPI_XML_VERSION (10000)\r\n\r\n";
    // 1.2.13 gives 1, 02, 13, which is 10213; a two-digit part needs no padding.
    QTest::newRow("two-digit part")
        << "1.2.13" << "board.h" << ""
        << disclaimer + "#ifndef BOARD_H\r\n#define BOARD_H\r\n\r\n"
                        "/* XML Version 1.2.13 */\r\n#define BOARD_XML_VERSION (10213)\r\n\r\n";
    // The comment keeps "x", but the number counts it as 0: 2.x.1 gives 2, 00, 01, which is 20001.
    QTest::newRow("part that is no number counts 0")
        << "2.x.1" << "io.h" << ""
        << disclaimer + "#ifndef IO_H\r\n#define IO_H\r\n\r\n"
                        "/* XML Version 2.x.1 */\r\n#define IO_XML_VERSION (20001)\r\n\r\n";
    // A version recorded for this header name replaces the panel's V1.0.0 in both the comment and
    // the number: 3.4.5 gives 30405.
    QTest::newRow("version of an included file")
        << "V1.0.0" << "inc.h" << "V3.4.5"
        << disclaimer + "#ifndef INC_H\r\n#define INC_H\r\n\r\n"
                        "/* XML Version 3.4.5 */\r\n#define INC_XML_VERSION (30405)\r\n\r\n";
    // Both ".h" endings are dropped from the guard. With two parts, 1.0 gives 1, 00, which is 100.
    QTest::newRow("every .h leaves the guard")
        << "V1.0" << "cfg.h.h" << ""
        << disclaimer + "#ifndef CFG_H\r\n#define CFG_H\r\n\r\n"
                        "/* XML Version 1.0 */\r\n#define CFG_XML_VERSION (100)\r\n\r\n";
    // With an empty panel version, the guard block is followed directly by the define lines.
    QTest::newRow("no panel version, no version lines")
        << "" << "cfg.h" << "" << disclaimer + "#ifndef CFG_H\r\n#define CFG_H\r\n\r\n";
}

void TestHeaders::guardAndVersionLines()
{
    QFETCH(QString, panelVersion);
    QFETCH(QString, headerName);
    QFETCH(QString, headerVersion);
    QFETCH(QString, head);
    window->panel()->editHeader().xmlVersion = panelVersion;
    if (!headerVersion.isEmpty())
        window->panel()->editHeader().headerVersions.insert(headerName, headerVersion);
    bind("VALUE", headerName, "1");
    QVERIFY(window->project().exportHeaderFiles(true));
    // The guard is cut out of the expected head: the text after "#ifndef " up to the first CR LF.
    // The closing "#endif" comment must name the same guard.
    const QString guard = head.section("#ifndef ", 1).section("\r\n", 0, 0);
    QCOMPARE(QString::fromUtf8(header(headerName)),
             head + "#define VALUE (0x1) /*decimal 1*/\r\n\r\n#endif /* " + guard + " */\r\n");
}

void TestHeaders::linesAreSortedAsWholeLines()
{
    // A value holding "#" must not tear its line apart; upper case sorts first.
    bind("ZETA", "s.h", "1");
    bind("apple", "s.h", "4");
    bind("B", "s.h", "q#zz");
    bind("ALPHA", "s.h", "2");
    bind("C", "s.h", "3");
    QVERIFY(window->project().exportHeaderFiles(true));
    // Whole lines are compared in byte order, so "#define B q#zz" sorts between ALPHA and C, and
    // every upper-case name comes before "apple".
    QCOMPARE(body(header("s.h")), QByteArray("#define ALPHA (0x2) /*decimal 2*/\r\n\r\n"
                                             "#define B q#zz\r\n\r\n"
                                             "#define C (0x3) /*decimal 3*/\r\n\r\n"
                                             "#define ZETA (0x1) /*decimal 1*/\r\n\r\n"
                                             "#define apple (0x4) /*decimal 4*/\r\n\r\n"));
}

void TestHeaders::onlyChangedHeadersAreWrittenAgain()
{
    FakeElement *a = bind("A", "a.h", "1");
    bind("B", "b.h", "2");
    QVERIFY(window->project().exportHeaderFiles(true));
    QVERIFY(QFile::remove(dir->filePath("a.h")) && QFile::remove(dir->filePath("b.h")));

    // Nothing has been marked changed since the full export, so a changed-only export writes
    // neither header, even though both files are gone.
    QVERIFY(window->project().exportHeaderFiles(false));
    QVERIFY(!QFile::exists(dir->filePath("a.h")) && !QFile::exists(dir->filePath("b.h")));

    a->values[KeywordDefineValue] = "5";
    // Only the header of the marked element counts as changed, so only a.h comes back.
    window->panel()->markModified(a);
    QVERIFY(window->project().exportHeaderFiles(false));
    QVERIFY(header("a.h").contains("#define A (0x5)"));
    QVERIFY(!QFile::exists(dir->filePath("b.h")));

    // A project saved under a new name brings every header; the same name only the changed ones.
    const QString project = dir->filePath("p.qlmp");
    // The first save under this name brings b.h back, although b.h had no change.
    QVERIFY(window->project().saveProjectFile(project, false));
    QVERIFY(QFile::exists(dir->filePath("b.h")));
    QVERIFY(QFile::remove(dir->filePath("a.h")) && QFile::remove(dir->filePath("b.h")));
    // A second save under the same name, with nothing changed, writes no header.
    QVERIFY(window->project().saveProjectFile(project, false));
    QVERIFY(!QFile::exists(dir->filePath("a.h")) && !QFile::exists(dir->filePath("b.h")));
}

// An export of all headers writes every one of them, also a header whose
// content did not change: a build rule that makes the headers from the
// project sees them newer than the project.
void TestHeaders::everyHeaderIsRewritten()
{
    FakeElement *a = bind("A", "a.h", "1");
    bind("B", "b.h", "2");
    QVERIFY(window->project().exportHeaderFiles(true));
    // Two days back is far enough that any rewrite during the test lands more than a minute after
    // it.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    auto age = [&](const QString &name) {
        QFile file(dir->filePath(name));
        // QFileDevice::setFileTime works only on an open file, which is why the file is opened for
        // writing first.
        return file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime);
    };
    // Both times are compared in UTC, so the local time zone plays no part.
    auto modified = [&](const QString &name) { return QFileInfo(dir->filePath(name)).lastModified().toUTC(); };
    const QByteArray b = header("b.h");
    QVERIFY(age("a.h") && age("b.h"));

    a->values[KeywordDefineValue] = "5";
    window->panel()->markModified(a);
    collectReports(*env);
    QVERIFY(window->project().exportHeaderFiles(true));
    QVERIFY(header("a.h").contains("#define A (0x5)"));
    // b.h is byte for byte the same, yet its modification time below shows it was written again.
    QCOMPARE(header("b.h"), b);
    for (const char *name : {"a.h", "b.h"}) {
        QVERIFY2(modified(name) > old.addSecs(60), name);
        QVERIFY2(console().contains(QStringLiteral("Exported headerfile: ") + dir->filePath(name)), qPrintable(console()));
        // The default true makes a header with no entry fail; after a full export, each header
        // must be explicitly not changed.
        QCOMPARE(window->panel()->header().changedHeaders.value(name, true), false);
    }
}

void TestHeaders::refusedWhileDefinesConflict()
{
    bind("A", "a.h", "1");
    // One define waiting for a lock is enough to refuse the whole export: it returns false and no
    // header is written.
    window->panel()->locks().addWaitingLock("MODE", "SWITCH");
    QVERIFY(!window->project().exportHeaderFiles(true));
    QVERIFY(!QFile::exists(dir->filePath("a.h")));
    QVERIFY2(console().contains("Warning: Could not export headerfiles. MODE is in a conflicted state!"),
             qPrintable(console()));

    // One line: the defines waiting to be locked, then the formulas out of
    // their range.
    window->panel()->locks().addWaitingLock("MODE", "OTHER");
    window->panel()->locks().addWaitingLock("BAUD", "SWITCH");
    MathLabel label("SUM");
    window->panel()->locks().consoleOverflowWarning(&label, 10, "LEVEL", true);
    // The console is cleared so the count below sees only this export's messages.
    window->clearConsole();
    QVERIFY(!window->project().exportHeaderFiles(true));
    QCOMPARE(console().count("Could not export headerfiles."), 1);
    // The names come out sorted and joined by "and": the waiting defines BAUD and MODE, then the
    // formula SUM from the overflow warning.
    QVERIFY2(console().contains("Could not export headerfiles. BAUD and MODE and SUM are in a conflicted state!"),
             qPrintable(console()));
    // In the console's HTML, each conflicted name is a link whose target is that name.
    QVERIFY(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toHtml().contains("href=\"SUM\""));
    QVERIFY(window->findChild<QTextBrowser *>(QStringLiteral("console"))->toHtml().contains("href=\"BAUD\""));
    QVERIFY(!QFile::exists(dir->filePath("a.h")));

    // Once the conflicts are cleared, the same export goes through.
    window->panel()->locks().clearLockConflicts();
    QVERIFY(window->project().exportHeaderFiles(true));
    QVERIFY(QFile::exists(dir->filePath("a.h")));
}

void TestHeaders::disclaimer_data()
{
    QTest::addColumn<QString>("panelDisclaimer"); // empty: the program's own
    QTest::addColumn<bool>("inPanelDir");
    QTest::addColumn<QString>("answer");          // answer to the file dialog
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("missing");

    // With no panel disclaimer set, the default one that init sets is used, and no question is
    // asked.
    QTest::newRow("the program's disclaimer") << "" << false << "" << readBytes(fixture("disclaimer.txt")) << false;
    // The © is kept as its UTF-8 bytes; only LF line endings become CR LF.
    QTest::newRow("the panel's own, in UTF-8") << "own.txt" << true << "" << QByteArray("/* own \xc2\xa9 */\n")
                                              << false;
    // The file is not in the panel folder, so the user is asked, and the answer's content heads
    // the header.
    QTest::newRow("asked for and given") << "own.txt" << false << "given.txt" << QByteArray("/* given */\n")
                                         << false;
    // Not found and no answer given: the header starts directly with its guard, and the console
    // names the path that was tried.
    QTest::newRow("missing") << "own.txt" << false << "" << QByteArray() << true;
}

void TestHeaders::disclaimer()
{
    QFETCH(QString, panelDisclaimer);
    QFETCH(bool, inPanelDir);
    QFETCH(QString, answer);
    QFETCH(QByteArray, start);
    QFETCH(bool, missing);
    // The disclaimer file named by the panel is looked up in this folder.
    QDir(dir->path()).mkpath("panel");
    window->panel()->editHeader().xmlDir = dir->filePath("panel");
    if (!panelDisclaimer.isEmpty())
        window->panel()->setDisclaimerFile(panelDisclaimer);
    if (inPanelDir)
        QVERIFY(writeBytes(dir->filePath("panel/" + panelDisclaimer), "/* own \xc2\xa9 */\n"));
    if (!answer.isEmpty()) {
        QVERIFY(writeBytes(dir->filePath(answer), "/* given */\r\n"));
        // The prompt answers the next file question with this path.
        env->installPrompt({dir->filePath(answer)});
    }
    bind("A", "a.h", "1");
    QVERIFY(window->project().exportHeaderFiles(true));
    // The expected start is widened to CR LF; given.txt already holds CR LF, so its bytes match as
    // they stand.
    QVERIFY(header("a.h").startsWith(QByteArray(start).replace("\n", "\r\n") + "#ifndef A_H\r\n"));
    const QString question = QStringLiteral("Could not find disclaimer file own.txt!");
    const bool asked = env->prompt()->transcript().join("\n").contains(question);
    // A question is asked only when a panel disclaimer is named and is not in the panel folder.
    QCOMPARE(asked, !panelDisclaimer.isEmpty() && !inPanelDir);
    // The line names where the file was looked for.
    const QString line = "Disclaimer file \"" + QDir::toNativeSeparators(dir->filePath("panel/own.txt")) + "\" is missing";
    QCOMPARE(console().count(line), missing ? 1 : 0);
    // A missing one is asked for and said once: the next export writes
    // without it and says nothing.
    QVERIFY(window->project().exportHeaderFiles(true));
    // The total over both exports stays at one question, so the second export does not ask again.
    QCOMPARE(env->prompt()->transcript().join("\n").count(question), asked ? 1 : 0);
    QCOMPARE(console().count(line), missing ? 1 : 0);
}

void TestHeaders::failedHeaderWrites()
{
    FakeElement *kept = bind("KEPT", "ok.h", "1");
    // The folder "nodir" does not exist, so this header cannot be written.
    bind("LOST", "nodir/x.h", "2");
    // One failed header makes the export return false, while ok.h is still written.
    QVERIFY(!window->project().exportHeaderFiles(true));
    QVERIFY(header("ok.h").contains("#define KEPT (0x1)"));
    const QString target = dir->filePath("nodir/x.h");
    QVERIFY2(console().contains("Could not write header file \"" + target + "\""), qPrintable(console()));
    // The directory warning comes on top of the write failure.
    QVERIFY(console().contains("Header file name \"nodir/x.h\" contains a directory"));
    // The failed header keeps its changed mark, and the written one loses it.
    QVERIFY(window->panel()->header().changedHeaders.value("nodir/x.h", true));
    QCOMPARE(window->panel()->header().changedHeaders.value("ok.h", true), false);

    // A write that fails keeps the old header and its changed mark.
    const QByteArray old = header("ok.h");
    kept->values[KeywordDefineValue] = "7";
    window->panel()->markModified(kept);
    {
        // The braces end limit right after the export, before the header is read back.
        WriteLimit limit(50);
        QVERIFY(!window->project().exportHeaderFiles(false));
    }
    QCOMPARE(header("ok.h"), old);
    // Keeping the mark means a later changed-only export tries this header again.
    QCOMPARE(window->panel()->header().changedHeaders.value("ok.h"), true);
}

void TestHeaders::questionableHeaderNamesAreWarnedAbout_data()
{
    QTest::addColumn<QString>("headerName");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::addColumn<QString>("guard");   // the guard written
    QTest::newRow("plain name") << "adc_setup.h" << "" << "ADC_SETUP_H";
    // The hyphen is turned into an underscore in the guard, and a warning names the guard used.
    QTest::newRow("no C name") << "adc-setup.h" << "gives no C name; its guard is ADC_SETUP_H" << "ADC_SETUP_H";
    QTest::newRow("blank and dot") << "my adc.v2.h" << "gives no C name; its guard is MY_ADC_V2_H"
                                   << "MY_ADC_V2_H";
    // A guard cannot start with a digit, so an underscore is put in front.
    QTest::newRow("leading digit") << "1wire.h" << "gives no C name; its guard is _1WIRE_H" << "_1WIRE_H";
    // A letter outside ASCII becomes an underscore, so "äbc" gives _BC_H.
    QTest::newRow("letter beyond ASCII") << "\u00e4bc.h" << "gives no C name; its guard is _BC_H" << "_BC_H";
    // The directory is left out of the guard, while the header is written into the folder; "inc"
    // is created for it below.
    QTest::newRow("directory") << "inc/adc.h" << "contains a directory" << "ADC_H";
    QTest::newRow("backslash directory") << "inc\\adc.h" << "contains a directory" << "ADC_H";
}

void TestHeaders::questionableHeaderNamesAreWarnedAbout()
{
    QFETCH(QString, headerName);
    QFETCH(QString, warning);
    QFETCH(QString, guard);
    QDir(dir->path()).mkpath("inc");
    bind("A", headerName, "1");
    QVERIFY(window->project().exportHeaderFiles(true));
    const QString text = QString::fromUtf8(header(AppPaths::normalizePanelPath(headerName)));
    // The guard must be opened, defined and closed with the same name.
    QVERIFY2(text.contains("#ifndef " + guard + "\r\n#define " + guard + "\r\n"), qPrintable(text));
    QVERIFY(text.endsWith("#endif /* " + guard + " */\r\n"));
    if (warning.isEmpty())
        QVERIFY2(!console().contains("Header file name"), qPrintable(console()));
    else
        QVERIFY2(console().contains(QString("Header file name \"%1\" %2").arg(headerName, warning)),
                 qPrintable(console()));
}

void TestHeaders::valuesOfPanelElements_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("line");

    // A line edit gives its text as typed, so the sign survives.
    QTest::newRow("negative in a line edit") << "<edit define=\"OFFSET\" header=\"t.h\" default=\"-3\"/>"
                                             << "#define OFFSET (-3)";
    QTest::newRow("zero") << "<spinbox define=\"LEVEL\" header=\"t.h\" range=\"0;100\" default=\"0\"/>"
                          << "#define LEVEL (0x0) /*decimal 0*/";
    // The field [31:28] puts the default 8 at bit 28: 8 × 2^28 = 2147483648 = 0x80000000.
    QTest::newRow("bit 31 set by a shifted field")
        << "<spinbox define=\"CTRL.MODE[31:28]\" header=\"t.h\" range=\"0;15\" default=\"8\"/>"
        << "#define CTRL_MODE (0x80000000) /*decimal 2147483648*/";
    // A spin box gives its register value as unsigned 32-bit text.
    QTest::newRow("negative in a spin box")
        << "<spinbox define=\"TRIM\" header=\"t.h\" range=\"-10;10\" default=\"-3\"/>"
        << "#define TRIM (0xFFFFFFFD) /*decimal 4294967293*/";
    // Every unsigned 32-bit number, whole.
    QTest::newRow("every bit of a hex spin box")
        << "<hexspinbox define=\"T_B\" header=\"t.h\" range=\"0x0;0xFFFFFFFF\" default=\"0xFFFFFFFF\"/>"
        << "#define T_B (0xFFFFFFFF) /*decimal 4294967295*/";
    // The range runs from the least signed to the largest unsigned 32-bit value; 2^31 must still
    // come out as 0x80000000.
    QTest::newRow("bit 31 of a spin box")
        << "<spinbox define=\"T_S\" header=\"t.h\" range=\"-2147483648;4294967295\" default=\"2147483648\"/>"
        << "#define T_S (0x80000000) /*decimal 2147483648*/";
    // A field spanning all 32 bits writes all of them.
    QTest::newRow("a whole 32-bit field")
        << "<hexspinbox define=\"REG.ALL[31:0]\" header=\"t.h\" default=\"0xFFFFFFFF\"/>"
        << "#define REG_ALL (0xFFFFFFFF) /*decimal 4294967295*/";
    QTest::newRow("float") << "<edit define=\"GAIN\" header=\"t.h\" default=\"1.5\"/>" << "#define GAIN (1.5)";
    QTest::newRow("text") << "<edit define=\"NAME\" header=\"t.h\" default=\"abc\"/>" << "#define NAME abc";
}

void TestHeaders::valuesOfPanelElements()
{
    QFETCH(QString, element);
    QFETCH(QString, line);
    // The element is wrapped in a vertical root container with version V1.2.3, so body() finds the
    // version block.
    QVERIFY(load(element));
    QVERIFY(window->project().exportHeaderFiles(true));
    QCOMPARE(QString::fromUtf8(body(header("t.h"))), line + "\r\n\r\n");
}

void TestHeaders::valuesThatWouldBreakTheHeaderAreRefused_data()
{
    QTest::addColumn<QString>("value");
    // Each row breaks a line or opens or closes a C comment; with those, the header would no
    // longer parse as intended.
    QTest::newRow("line feed") << "1\n#include <stdio.h>";
    QTest::newRow("carriage return") << "1\r#error broken";
    QTest::newRow("line separator") << "1\u2028#error broken";
    QTest::newRow("comment opened") << "1 /* swallows #endif";
    QTest::newRow("comment closed") << "1 */ int broken;";
}

void TestHeaders::valuesThatWouldBreakTheHeaderAreRefused()
{
    QFETCH(QString, value);
    QVERIFY(load("<edit define=\"NAME\" header=\"t.h\" default=\"1\"/>\n"
                 "<edit define=\"SAFE\" header=\"t.h\" default=\"2\"/>\n"
                 "<edit define=\"OTHER\" header=\"u.h\" default=\"2\"/>"));
    // The first export writes both headers with valid values, giving the contents to compare
    // against.
    QVERIFY(window->project().exportHeaderFiles(true));
    const QByteArray old = header("t.h");
    const QByteArray oldOther = header("u.h");

    ActiveElement *name = window->panel()->getActiveElement("NAME");
    ActiveElement *other = window->panel()->getActiveElement("OTHER");
    QVERIFY(name && other);
    name->setValue(value, KeywordValue);
    // The element holds the bad text as its define value, so the refusal comes from the export,
    // not from the element.
    QCOMPARE(name->value(KeywordDefineValue, 1), value);
    // u.h gets a valid change, so any write of it would show.
    other->setValue("3", KeywordValue);
    window->panel()->markModified(name);
    window->panel()->markModified(other);
    // Both a changed-only export and a full one must refuse.
    for (bool all : {false, true}) {
        QVERIFY(!window->project().exportHeaderFiles(all));
        QCOMPARE(header("t.h"), old);
        // The header stays marked changed, so it is written once the value is valid.
        QCOMPARE(window->panel()->header().changedHeaders.value("t.h"), true);
        QVERIFY2(reports().join("\n").contains(
                     "Header file \"t.h\" is not written: the value of \"NAME\" holds a line break or a "
                     "comment delimiter"),
                 qPrintable(reports().join("\n")));
        // Only the define with the bad value is named; SAFE, in the same header, is not.
        QVERIFY(!reports().join("\n").contains("SAFE"));
        // A line that fails is a mistake of the export: no header is written.
        QCOMPARE(header("u.h"), oldOther);
    }

    // A define prefix is part of every line too.
    name->setValue("4", KeywordValue);
    // A prefix that makes the define name no C identifier is refused the same way.
    window->panel()->editHeader().definePrefixes.insert("t.h", "CFG/*");
    QVERIFY(!window->project().exportHeaderFiles(true));
    QCOMPARE(header("t.h"), old);
    QVERIFY(reports().join("\n").contains("the define name \"CFG/*$NAME\" is no C identifier"));
    // With a valid prefix, the pending value 4 is written under CFG$NAME.
    window->panel()->editHeader().definePrefixes.insert("t.h", "CFG");
    QVERIFY(window->project().exportHeaderFiles(true));
    QVERIFY(header("t.h").contains("#define CFG$NAME (0x4)"));
}

void TestHeaders::multiLineTextEditIsWrittenOnOneLine()
{
    QVERIFY(load("<editbox define=\"NOTE\" header=\"t.h\"/>"));
    ActiveElement *note = window->panel()->getActiveElement("NOTE");
    QVERIFY(note);
    note->setValue("first\nsecond\nthird", KeywordValue);
    QVERIFY(window->project().exportHeaderFiles(true));
    // The line breaks of a multi-line edit become single spaces, so the define stays on one line.
    QCOMPARE(body(header("t.h")), QByteArray("#define NOTE first second third\r\n\r\n"));
}

void TestHeaders::headerNamesOutsideTheWorkingDirectory_data()
{
    QTest::addColumn<QString>("headerName"); // $ROOT: the folder above the working directory
    QTest::addColumn<bool>("group");         // named by a header group, not by the element

    // The panel is loaded from "work", so "../out.h" would land in the temporary folder, where
    // `outside` points.
    QTest::newRow("parent folder") << "../out.h" << false;
    QTest::newRow("parent folder with backslash") << "..\\out.h" << false;
    // The name first enters inc, then climbs two folders up, ending above "work".
    QTest::newRow("climbs out further down") << "inc/../../out.h" << false;
    // $ROOT is replaced by the temporary folder's absolute path, which is the folder above "work".
    QTest::newRow("absolute") << "$ROOT/out.h" << false;
    // The same names, given through a header group that wraps the element.
    QTest::newRow("parent folder of a group") << "../out.h" << true;
    QTest::newRow("absolute of a group") << "$ROOT/out.h" << true;
}

void TestHeaders::headerNamesOutsideTheWorkingDirectory()
{
    QFETCH(QString, headerName);
    QFETCH(bool, group);
    headerName.replace("$ROOT", dir->path());
    const QString outside = dir->filePath("out.h");
    const QString element = group
        ? QString("<header file=\"%1\"><edit define=\"A\" default=\"1\"/></header>").arg(headerName)
        : QString("<edit define=\"A\" header=\"%1\" default=\"1\"/>").arg(headerName);
    // B's header is valid, so the panel still has one header to write.
    QVERIFY(load(element + "\n<edit define=\"B\" header=\"ok.h\" default=\"2\"/>", "work"));
    // The refusal is reported while loading, as an XML error naming the header as written.
    QVERIFY2(console().contains("XML Error: Header file outside the working directory, not written: "
                                + headerName),
             qPrintable(console()));
    // The element is read all the same, only without its header.
    QVERIFY(window->panel()->getActiveElement("A"));
    QVERIFY(window->project().exportHeaderFiles(true));
    // Valid headers go beside the panel file in "work".
    QVERIFY(header("work/ok.h").contains("#define B (0x2)"));
    QVERIFY(!QFile::exists(outside));
    // Nothing besides ok.h is written into "work" either.
    QVERIFY(QDir(dir->filePath("work")).entryList({"*.h"}, QDir::Files) == QStringList{"ok.h"});

    // Bound by other means, such a header is refused when it is written.
    bind("C", headerName, "3");
    // The export refuses it and returns false, and the out-of-folder file is still not made.
    QVERIFY(!window->project().exportHeaderFiles(true));
    QVERIFY(!QFile::exists(outside));
    QVERIFY2(reports().join("\n").contains(
                 QString("Header file \"%1\" is not written: it lies outside the working directory").arg(headerName)),
             qPrintable(reports().join("\n")));
}

// With every header it names refused, a panel writes none and says so; one
// header left is written, with no such report.
void TestHeaders::panelWhoseEveryHeaderIsRefusedWritesNone()
{
    // Loading reads A but drops its only header, so the panel names no header it may write.
    QVERIFY(load("<edit define=\"A\" header=\"../out.h\" default=\"1\"/>", "work"));
    QVERIFY(!window->project().exportHeaderFiles(true));
    QVERIFY2(reports().join("\n").contains("No header file is written: every header file the panel names lies "
                                           "outside the working directory (../out.h)"),
             qPrintable(reports().join("\n")));

    // Only reports added after this point are checked, because the first load's reports are still
    // in the transcript.
    const int seen = reports().size();
    QVERIFY(load("<edit define=\"A\" header=\"../out.h\" default=\"1\"/>\n"
                 "<edit define=\"B\" header=\"ok.h\" default=\"2\"/>",
                 "work"));
    // With ok.h left to write, the export succeeds and makes no "No header file is written"
    // report.
    QVERIFY(window->project().exportHeaderFiles(true));
    QVERIFY(header("work/ok.h").contains("#define B (0x2)"));
    QVERIFY2(!reports().mid(seen).join("\n").contains("No header file is written"),
             qPrintable(reports().mid(seen).join("\n")));
    QVERIFY(!QFile::exists(dir->filePath("out.h")));
}

void TestHeaders::generatedHeadersCompile()
{
    // The test needs a gcc on the PATH and is skipped where none is found.
    const QString gcc = QStandardPaths::findExecutable("gcc");
    if (gcc.isEmpty())
        QSKIP("gcc is not installed");
    // V2.0.1 gives 2, 00, 01, which is 20001 for every version define below.
    window->panel()->editHeader().xmlVersion = "V2.0.1";
    // Only motor_cfg.h gets a prefix; board.h and 1wire-bus.h keep their names bare.
    window->panel()->editHeader().definePrefixes.insert("motor_cfg.h", "CFG");
    bind("MOTOR.CTRL[3:0]", "motor_cfg.h", "5");
    bind("MOTOR.CTRL[7:4]", "motor_cfg.h", "160");
    bind("SPEED", "motor_cfg.h", "1000");
    bind("GAIN", "motor_cfg.h", "1.5");
    bind("OFFSET", "motor_cfg.h", "-5000000000");
    bind("TRIM", "motor_cfg.h", "-3");
    bind("WIRE", "1wire-bus.h", "1");
    // The quotes belong to the value, so the define is a string literal; "fast" plus its
    // terminating NUL makes sizeof 5.
    bind("LABEL", "motor_cfg.h", "\"fast\"");
    bind("BIG", "board.h", "18446744073709551615");
    bind("ZERO", "board.h", "0");
    QVERIFY(window->project().exportHeaderFiles(true));

    // motor_cfg.h is included twice, so a broken guard would redefine its macros and fail under
    // -Werror.
    const QByteArray source = "#include \"motor_cfg.h\"\n"
                              "#include \"motor_cfg.h\"\n"
                              "#include \"board.h\"\n"
                              "#include \"1wire-bus.h\"\n"
                              "_Static_assert(CFG$MOTOR_CTRL == 0xA5, \"register\");\n"
                              "_Static_assert(CFG$SPEED == 1000, \"plain\");\n"
                              "_Static_assert((int)(CFG$GAIN * 2) == 3, \"float\");\n"
                              "_Static_assert(CFG$OFFSET == -5000000000LL, \"negative\");\n"
                              "_Static_assert(CFG$TRIM == -3, \"negative 32-bit\");\n"
                              "_Static_assert(WIRE == 1 && _1WIRE_BUS_XML_VERSION == 20001, \"no C name\");\n"
                              "_Static_assert(sizeof(CFG$LABEL) == 5, \"text\");\n"
                              "_Static_assert(BIG == 0xFFFFFFFFFFFFFFFFull, \"64 bits\");\n"
                              "_Static_assert(ZERO == 0, \"zero\");\n"
                              "_Static_assert(MOTOR_XML_VERSION == 20001, \"version\");\n"
                              "_Static_assert(BOARD_XML_VERSION == 20001, \"version\");\n"
                              "#ifndef MOTOR_CFG_H\n#error guard\n#endif\n"
                              "#ifndef BOARD_H\n#error guard\n#endif\n"
                              "#ifndef _1WIRE_BUS_H\n#error guard\n#endif\n";
    const QString file = dir->filePath("check.c");
    QVERIFY(writeBytes(file, source));
    QProcess process;
    // -fsyntax-only checks the source without writing output, and -I lets the quoted includes find
    // the headers in the temporary folder.
    process.start(gcc, {"-std=c11", "-Wall", "-Werror", "-fsyntax-only", "-I", dir->path(), file});
    // The wait fails if gcc does not finish within 60 seconds or does not start at all.
    QVERIFY(process.waitForFinished(60000));
    // On failure, gcc's error output becomes the test message.
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

QTEST_MAIN(TestHeaders)
#include "tst_headers.moc"
