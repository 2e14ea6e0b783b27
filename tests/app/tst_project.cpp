// The project file (.qlmp): writing, reading back, comparing; panel signing,
// which shares the checksum rule; and setting values by define, as the
// command line does before a project is saved.
#include "dataclass.h"
#include "diffdialog.h"
#include "filetesthelpers.h"
#include "hexspinbox.h"
#include "panelxml.h"
#include "unresolveddialog.h"

#include <QBuffer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace FileTest;

// One window serves the whole case and is built in initTestCase. Each test gets a fresh temporary
// folder with the two panel fixtures copied in. Tests can change files freely but share the
// window's state, which cleanup only partly resets.
class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void savedProjectIsByteExactAndStable();
    void projectWithoutValueElements();
    void textsWithMarkupAreEscapedAndReadBack();
    void wholeRegisterValuesAreSavedAndLoadedExactly();
    void loadRestoresValuesAndOrder();
    void loadResetsTheRestAndListsUnresolvedDefines();
    void manyUnknownEntriesAreLoggedUpToTheCap();
    void missingDefinesAreListedOnceInElementOrder_data();
    void missingDefinesAreListedOnceInElementOrder();
    void locksAndFormulasFollowTheOrderOfTheFile_data();
    void locksAndFormulasFollowTheOrderOfTheFile();
    void checksumVerification_data();
    void checksumVerification();
    void versionMismatchIsReportedAndTheLoadGoesOn();
    void failedLoadsAreNotAdopted_data();
    void failedLoadsAreNotAdopted();
    void differenceModeComparesShownValues();
    void failedWriteKeepsTheOldProject();
    void maybeSave_data();
    void maybeSave();

    void signing_data();
    void signing();
    void signFileReportsSuccessAndFailureApart();
    void missingFileIsReportedByItsAbsolutePath();

    void setByDefineCheckBoxAndSpinBox();
    void setByDefineVariables();
    void setByDefineChoices_data();
    void setByDefineChoices();
    void setByDefineUnknownAndUnsupported();

private:
    bool openPanel(const QString &name);
    // These helpers read through the shared window. element looks up the current panel's element
    // by define, and shown reads its value of KeywordValue with argument 1, the form the
    // comparisons below use.
    ActiveElement *element(const QString &define) { return window->panel()->getActiveElement(define); }
    QString shown(const QString &define) { return element(define)->value(KeywordValue, 1); }
    QString transcript() const { return env->prompt()->transcript().join(QLatin1Char('\n')); }
    // The prompt's transcript holds reports and questions in order. transcript joins them with
    // line breaks for substring checks; reports keeps them apart for exact list comparisons.
    QStringList reports() const { return env->prompt()->transcript(); }
    // The console is the window's text browser named "console"; the console checks search its
    // plain text.
    QString console() const { return window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText(); }
    // The text of a fixture with LF line ends, for variants built in a test.
    static QByteArray lfText(const QString &name)
    {
        // Removes every CR, so the CR LF fixtures become LF text; variants built from it get a
        // fresh digest through withChecksum before they are written.
        return readBytes(fixture(name)).replace('\r', QByteArray());
    }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
    // Replaced in each init; the previous test's folder is removed when its QTemporaryDir is
    // destroyed.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestProject::initTestCase()
{
    env = std::make_unique<TestEnvironment>();
    // The window lives for the whole case, so a panel, a current project file or a modified flag
    // carries over from one test to the next unless it is reset.
    window = makeWindow(*env);
}

void TestProject::init()
{
    collectReports(*env);
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Every test may open either panel, so both are copied into the new folder; a failed copy
    // gives an empty path and fails the test.
    for (const char *name : {"panel.xml", "novalues.xml"})
        QVERIFY(!copyFixture(name, dir->path()).isEmpty());
}

void TestProject::cleanup()
{
    // Nothing of one test's panel may ask to be saved in the next.
    window->setWindowModified(false);
}

void TestProject::cleanupTestCase()
{
    window.reset();
}

bool TestProject::openPanel(const QString &name)
{
    // Panel names are relative to the current test's folder; initLoadedConfiguration runs only
    // after a successful open.
    if (!window->panelOpen().open(dir->filePath(name)))
        return false;
    window->panelOpen().initLoadedConfiguration(true);
    return true;
}

// ---------------------------------------------------------------------------
// Writing

void TestProject::savedProjectIsByteExactAndStable()
{
    // Saved unsorted, the file must equal the fixture byte for byte, with CR LF line ends and no
    // line end after the last line. Saving adopts the path as the current project and clears the
    // modified flag.
    QVERIFY(openPanel("panel.xml"));
    const QString path = dir->filePath("out.qlmp");
    QVERIFY(window->project().saveProjectFile(path, false));
    const QByteArray first = readBytes(path);
    QCOMPARE(first, readBytes(fixture("expected.qlmp")));
    QVERIFY(hasCrLfLines(first));
    QVERIFY(!first.endsWith('\n'));
    QCOMPARE(window->project().currentProjectFile(), path);
    QVERIFY(!window->isWindowModified());
    QVERIFY2(console().contains("Saved project: " + path), qPrintable(console()));

    // A second save of the same state writes the same bytes.
    QVERIFY(window->project().saveProjectFile(path, false));
    QCOMPARE(readBytes(path), first);

    // With sorting on, the records come out in the order of the sorted fixture instead.
    QVERIFY(window->project().saveProjectFile(path, true));
    QCOMPARE(readBytes(path), readBytes(fixture("expected_sorted.qlmp")));
}

// A text that XML must escape is written escaped and comes back unchanged.
void TestProject::textsWithMarkupAreEscapedAndReadBack()
{
    // A panel with one non-numeric edit field, TXT, so its value is kept as text.
    const QString panel = writeTestFile(dir->filePath("texts.xml"),
                                        verticalPanelText("<header file=\"t.h\"><edit define=\"TXT\" numeric=\"0\"/></header>",
                                                          "<version label=\"1.0\"/>\n"));
    QVERIFY(!panel.isEmpty());
    QVERIFY(openPanel("texts.xml"));
    // The text holds each character that XML escapes inside an element, an apostrophe, and two
    // characters outside ASCII.
    const QString text = QStringLiteral("a<b & \"c\" > 'd' \u00fc\u20ac");
    window->panel()->getActiveElement("TXT")->loadValue(text);
    const QString path = dir->filePath("texts.qlmp");
    QVERIFY(window->project().saveProjectFile(path, false));
    const QByteArray bytes = readBytes(path);
    // Apostrophes stay as they are, and the two non-ASCII characters appear as their UTF-8 bytes,
    // not as character references.
    QVERIFY2(bytes.contains("<value>a&lt;b &amp; &quot;c&quot; &gt; 'd' \xc3\xbc\xe2\x82\xac</value>"), bytes.constData());
    QVERIFY(hasCrLfLines(bytes));

    // A different value goes in before the load, so the comparison after it shows that the file
    // restored the text. The absence of a manipulation report shows the digest held.
    window->panel()->getActiveElement("TXT")->loadValue("other");
    collectReports(*env);
    QVERIFY(window->project().load(path));
    QCOMPARE(window->panel()->getActiveElement("TXT")->storedValueText(), text);
    QVERIFY2(!console().contains("manipulated"), qPrintable(console()));
}

// Spin boxes hold every unsigned and every signed 32-bit number: the project
// keeps both ends exactly.
void TestProject::wholeRegisterValuesAreSavedAndLoadedExactly()
{
    // The hexadecimal box spans 0 to 0xFFFFFFFF and defaults to its top. The decimal box spans
    // from the lowest signed 32-bit value to the highest unsigned one and also defaults to its
    // top.
    const QString panel = writeTestFile(
        dir->filePath("registers.xml"),
        verticalPanelText("<header file=\"t.h\"><hexspinbox define=\"T_B\" range=\"0x0;0xFFFFFFFF\" "
                          "default=\"0xFFFFFFFF\"/><spinbox define=\"T_S\" range=\"-2147483648;4294967295\" "
                          "default=\"4294967295\"/></header>",
                          "<version label=\"1.0\"/>\n"));
    QVERIFY(!panel.isEmpty());
    QVERIFY(openPanel("registers.xml"));
    // Both boxes show the unsigned top, 4294967295, in decimal, while the hexadecimal box's editor
    // text reads 0xFFFFFFFF.
    QCOMPARE(shown("T_B"), QString("4294967295"));
    QCOMPARE(shown("T_S"), QString("4294967295"));
    auto *hex = qobject_cast<HexSpinBox *>(objectOf(element("T_B")));
    QVERIFY(hex);
    hex->editor();
    QCOMPARE(hex->text(), QString("0xFFFFFFFF"));
    // The decimal box then goes to its bottom end, -2147483648, so one end of each kind is saved.
    QVERIFY(window->panel()->defines().setElementByDefine("T_S", "-2147483648"));

    const QString path = dir->filePath("registers.qlmp");
    QVERIFY(window->project().saveProjectFile(path, false));
    const QByteArray bytes = readBytes(path);
    // Values are written in decimal, with the value line following the define after CR LF and
    // twelve spaces.
    QVERIFY2(bytes.contains("<define>T_B</define>\r\n            <value>4294967295</value>"), bytes.constData());
    QVERIFY2(bytes.contains("<define>T_S</define>\r\n            <value>-2147483648</value>"), bytes.constData());

    // Both are set to 1 before the load, so matching values afterwards can only come from the
    // file; neither a manipulation report nor an invalid-value report may appear.
    for (const char *define : {"T_B", "T_S"})
        element(define)->loadValue("1");
    collectReports(*env);
    QVERIFY(window->project().load(path));
    QCOMPARE(shown("T_B"), QString("4294967295"));
    QCOMPARE(element("T_B")->storedValueText(), QString("4294967295"));
    QCOMPARE(shown("T_S"), QString("-2147483648"));
    QCOMPARE(element("T_S")->storedValueText(), QString("-2147483648"));
    hex = qobject_cast<HexSpinBox *>(objectOf(element("T_B")));
    QVERIFY(hex);
    hex->editor();
    QCOMPARE(hex->text(), QString("0xFFFFFFFF"));
    QVERIFY2(!console().contains("manipulated"), qPrintable(console()));
    QVERIFY2(!transcript().contains("invalid"), qPrintable(transcript()));
}

void TestProject::projectWithoutValueElements()
{
    // A panel without value elements still saves a file equal to its fixture.
    QVERIFY(openPanel("novalues.xml"));
    const QString path = dir->filePath("novalues.qlmp");
    QVERIFY(window->project().saveProjectFile(path, false));
    QCOMPARE(readBytes(path), readBytes(fixture("novalues.qlmp")));

    auto *unresolved = window->findChild<UnresolvedDialog *>();
    QVERIFY(unresolved);
    // The dialog is hidden first, so its staying hidden after the load shows that loading found
    // nothing to list.
    unresolved->hide();
    QVERIFY(window->project().load(path));
    QVERIFY(!unresolved->isVisible());
}

// ---------------------------------------------------------------------------
// Reading

// A project of value records, one per define given (a check box's record
// for each; "NAME=value" gives the value, else 1), for the panel file
// panelName.
static QByteArray projectOf(const QString &panelName, const QStringList &defines)
{
    // The head gives version 2.5.0, a checksum of 0 that withChecksum replaces, the panel file
    // name and XmlVersion 1.0; the text has no final line end.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qlmpxml version=\"2.5.0\">\n"
                      "    <checksum>0</checksum>\n    <XmlFile>"
        + panelName.toUtf8() + "</XmlFile>\n    <XmlVersion>1.0</XmlVersion>\n    <ActiveElements>\n";
    for (const QString &record : defines) {
        // "LEVEL=4" gives define LEVEL with value 4, and "LOW" gives LOW with 1; everything after
        // the first "=" is the value. Each record is a CheckBox record whatever the element is,
        // with value and dispValue equal.
        const QByteArray define = record.section('=', 0, 0).toUtf8();
        const QByteArray value = record.contains('=') ? record.section('=', 1).toUtf8() : QByteArray::number(1);
        text += "        <CheckBox>\n            <define>" + define + "</define>\n            <value>" + value
            + "</value>\n            <dispValue>" + value + "</dispValue>\n        </CheckBox>\n";
    }
    text += "    </ActiveElements>\n</qlmpxml>";
    return withChecksum(text);
}

void TestProject::loadRestoresValuesAndOrder()
{
    const QString path = copyFixture("reordered.qlmp", dir->path());
    QVERIFY(window->project().load(path));
    QCOMPARE(window->project().currentProjectFile(), path);
    // Values are checked as shown, and for the second hexadecimal element as stored.
    QCOMPARE(shown("LEVEL"), QString("7"));
    QCOMPARE(shown("ENABLE"), QString("0"));
    QCOMPARE(shown("ADC.CTRL[3:0]"), QString("9"));
    QCOMPARE(element("ADC.CTRL[7:4]")->storedValueText(), QString("3"));
    QVERIFY2(!transcript().contains("manipulated"), qPrintable(transcript()));
    QVERIFY(!window->findChild<UnresolvedDialog *>()->isVisible());

    // The element list now follows the file, so an unsorted save repeats it.
    const QString copy = dir->filePath("copy.qlmp");
    QVERIFY(window->project().saveProjectFile(copy, false));
    // Matching the fixture's bytes shows that the load rearranged the element list to the file's
    // order.
    QCOMPARE(readBytes(copy), readBytes(path));
}

void TestProject::loadResetsTheRestAndListsUnresolvedDefines()
{
    QVERIFY(openPanel("panel.xml"));
    // ENABLE is moved off its default first, so its return to 1 after the load shows that elements
    // the file does not name are reset.
    element("ENABLE")->setValue("0", KeywordValue);
    QByteArray text = lfText("reordered.qlmp");
    // Only LEVEL stays; a define the panel lacks comes in.
    const int from = text.indexOf("        <HexSpinBox>");
    const int to = text.indexOf("    </ActiveElements>");
    text.replace(from, to - from,
                 "        <CheckBox>\n            <define>GONE</define>\n            <value>5</value>\n"
                 "            <dispValue>5</dispValue>\n        </CheckBox>\n");
    const QString path = dir->filePath("partial.qlmp");
    // withChecksum gives the edited text a valid digest, so no manipulation report gets in the
    // way.
    QVERIFY(writeBytes(path, withChecksum(text)));

    auto *unresolved = window->findChild<UnresolvedDialog *>();
    // Hidden first, so its being visible after the load shows that the load showed it.
    unresolved->hide();
    QVERIFY(window->project().load(path));
    QCOMPARE(shown("LEVEL"), QString("7"));
    QCOMPARE(shown("ENABLE"), QString("1")); // back to its default
    QVERIFY(unresolved->isVisible());
    QString panelOnly;
    QString fileOnly;
    // The two browsers are told apart by content: the list of panel defines holds links, and the
    // list of file-only defines is plain text.
    for (QTextBrowser *browser : unresolved->findChildren<QTextBrowser *>()) {
        if (browser->toHtml().contains("href"))
            panelOnly = browser->toHtml();
        else
            fileOnly = browser->toPlainText();
    }
    QCOMPARE(fileOnly, QString("#define GONE 5"));
    // Link targets carry every ":" as "$$$COLON$$$".
    for (const char *name : {"ENABLE", "ADC.CTRL[3$$$COLON$$$0]", "ADC.CTRL[7$$$COLON$$$4]"})
        QVERIFY2(panelOnly.contains(QString("href=\"%1\"").arg(name)), qPrintable(panelOnly));
    // LEVEL is named by the file, so it is not listed, and no "$DIR$" appears in the links.
    QVERIFY(!panelOnly.contains("LEVEL"));
    QVERIFY(!panelOnly.contains("$DIR$"));
}

// The dialog lists every entry the panel lacks; the console only as many as
// it can take, then how many more there are.
void TestProject::manyUnknownEntriesAreLoggedUpToTheCap()
{
    QVERIFY(openPanel("panel.xml"));
    QByteArray text = lfText("reordered.qlmp");
    QByteArray unknown;
    // 250 unknown records go in just before the element list closes.
    for (int i = 0; i < 250; ++i)
        unknown += QString("        <CheckBox>\n            <define>GONE%1</define>\n            <value>1</value>\n"
                           "            <dispValue>1</dispValue>\n        </CheckBox>\n")
                       .arg(i)
                       .toUtf8();
    text.insert(text.indexOf("    </ActiveElements>"), unknown);
    const QString path = dir->filePath("unknown.qlmp");
    QVERIFY(writeBytes(path, withChecksum(text)));

    auto *unresolved = window->findChild<UnresolvedDialog *>();
    unresolved->hide();
    // The console is cleared first, so the counts below cover this load only.
    window->clearConsole();
    QVERIFY(window->project().load(path));
    QString fileOnly;
    for (QTextBrowser *browser : unresolved->findChildren<QTextBrowser *>()) {
        if (browser->toPlainText().startsWith("#define GONE"))
            fileOnly = browser->toPlainText();
    }
    QCOMPARE(fileOnly.split('\n', Qt::SkipEmptyParts).size(), 250);
    const QStringList lines = console().split('\n');
    // Of the 250 entries, 200 get a console line each, and the remaining 250 - 200 = 50 are summed
    // up in one line.
    QCOMPARE(lines.filter("Project entry matches no element: GONE").size(), 200);
    QVERIFY2(console().contains("Project entries matching no element: 50 more"), qPrintable(console()));
}

// The panel's defines the project does not name are listed in the order of
// the elements, a name two elements carry once, and a name the project gave
// to either of them counts for both.
void TestProject::missingDefinesAreListedOnceInElementOrder_data()
{
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("missing");
    // With the elements DUP, REST, DUP and OTHER in that order, each row names some defines. The
    // missing ones are listed in element order with DUP once; naming DUP covers both its elements,
    // and a name given twice counts once.
    QTest::newRow("all named") << QStringList{"DUP", "REST", "OTHER"} << QStringList();
    QTest::newRow("the shared name named") << QStringList{"DUP"} << QStringList{"REST", "OTHER"};
    QTest::newRow("the shared name not named") << QStringList{"REST"} << QStringList{"DUP", "OTHER"};
    QTest::newRow("one named twice") << QStringList{"OTHER", "OTHER"} << QStringList{"DUP", "REST"};
    QTest::newRow("none named") << QStringList() << QStringList{"DUP", "REST", "OTHER"};
}

void TestProject::missingDefinesAreListedOnceInElementOrder()
{
    QFETCH(QStringList, named);
    QFETCH(QStringList, missing);
    // The panel has two check boxes with define DUP, REST between them and OTHER last.
    const QString panel = writeTestFile(dir->filePath("shared.xml"),
                                        verticalPanelText("<header file=\"t.h\"><checkbox define=\"DUP\" label=\"first\"/>"
                                                          "<checkbox define=\"REST\"/><checkbox define=\"DUP\" label=\"second\"/>"
                                                          "<checkbox define=\"OTHER\"/></header>",
                                                          "<version label=\"1.0\"/>\n"));
    QVERIFY(!panel.isEmpty());
    const QString path = dir->filePath("shared.qlmp");
    QVERIFY(writeBytes(path, projectOf("shared.xml", named)));

    auto *unresolved = window->findChild<UnresolvedDialog *>();
    unresolved->hide();
    // Emptied and hidden first, so nothing listed by an earlier load can turn up among the links
    // read below.
    unresolved->setTexts(QString(), QString());
    QVERIFY(window->project().load(path));
    // The dialog is shown exactly when some define is missing.
    QCOMPARE(unresolved->isVisible(), !missing.isEmpty());
    QStringList listed;
    const QString links = unresolved->panelOnlyBrowser()->toHtml();
    // Link targets are collected in document order, so one comparison checks both order and single
    // listing.
    const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    for (auto match = link.globalMatch(links); match.hasNext();)
        listed.append(match.next().captured(1));
    QCOMPARE(listed, missing);
}

// Check boxes the project checks lock the same spin box to different
// values, and a formula reads it: the locks are applied after the records in
// the order the file gave the elements, so the first one locks it and the
// other waits. The value, the formula, the conflict report, the next save's
// order and the header export (stopped by a conflict) follow that order.
void TestProject::locksAndFormulasFollowTheOrderOfTheFile_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("waiting");
    // In "HIGH then LOW", HIGH is checked first and locks LEVEL to 9 while LOW waits, so SCALED is
    // 90. In "one locker", LOW=0 leaves LOW unchecked and HIGH locks alone. In "no locker", HIGH=0
    // keeps the file's 4.
    QTest::newRow("LOW then HIGH") << QStringList{"LEVEL=4", "LOW", "HIGH"} << "2" << "HIGH";
    QTest::newRow("HIGH then LOW") << QStringList{"HIGH", "LEVEL=4", "LOW"} << "9" << "LOW";
    QTest::newRow("level last") << QStringList{"LOW", "HIGH", "LEVEL=4"} << "2" << "HIGH";
    QTest::newRow("one locker") << QStringList{"LEVEL=4", "HIGH", "LOW=0"} << "9" << "";
    QTest::newRow("no locker") << QStringList{"HIGH=0", "LEVEL=4"} << "4" << "";
}

void TestProject::locksAndFormulasFollowTheOrderOfTheFile()
{
    QFETCH(QStringList, records);
    QFETCH(QString, level);
    QFETCH(QString, waiting);
    // HIGH and LOW lock LEVEL to 9 and to 2; LEVEL spans 0 to 10 with default 3; SCALED is ten
    // times LEVEL, formatted as a decimal integer.
    const QString panel = writeTestFile(
        dir->filePath("locks.xml"),
        verticalPanelText("<header file=\"locks.h\"><checkbox define=\"HIGH\" lockon=\"LEVEL=9\"/>"
                          "<spinbox define=\"LEVEL\" range=\"0;10\" default=\"3\"/>"
                          "<checkbox define=\"LOW\" lockon=\"LEVEL=2\"/>"
                          "<math define=\"SCALED\" formula=\"LEVEL*10\" format=\"%d\"/></header>",
                          "<version label=\"1.0\"/>\n"));
    QVERIFY(!panel.isEmpty());
    const QString path = dir->filePath("locks.qlmp");
    QVERIFY(writeBytes(path, projectOf("locks.xml", records)));

    window->clearConsole();
    QVERIFY(window->project().load(path));
    QCOMPARE(shown("LEVEL"), level);
    // The formula follows the value that won the lock, for example 90 for 9.
    QCOMPARE(shown("SCALED"), QString::number(level.toInt() * 10));
    // The load leaves the project unmodified even where locks change values.
    QVERIFY(!window->isWindowModified());
    // The locker follows from the value: 9 comes only from HIGH, 2 only from LOW, and 4 from no
    // lock.
    const QString locker = level == "9" ? "HIGH" : level == "2" ? "LOW" : "";
    QCOMPARE(element("LEVEL")->lockedByNames(), locker.isEmpty() ? QStringList() : QStringList{locker});
    // For example, "LOW then HIGH" expects "LEVEL is waiting to be locked by HIGH and is locked by
    // LOW" on the console.
    const QString conflict = QString("LEVEL is waiting to be locked by %1 and is locked by %2").arg(waiting, locker);
    QCOMPARE(console().contains(conflict), !waiting.isEmpty());

    // The next unsorted save lists the records in the file's order; a
    // conflict stops the header export.
    const QString copy = dir->filePath("copy.qlmp");
    // The header is removed first, so its presence afterwards shows that the save exported it.
    QFile::remove(dir->filePath("locks.h"));
    // The save reports success only when no lock is waiting.
    QCOMPARE(window->project().saveProjectFile(copy, false), waiting.isEmpty());
    QStringList saved;
    const QRegularExpression define(QStringLiteral("<define>([^<]*)</define>"));
    for (auto match = define.globalMatch(QString::fromUtf8(readBytes(copy))); match.hasNext();)
        saved.append(match.next().captured(1));
    // The formula is not recorded; what the file does not name comes first.
    QStringList named;
    for (const QString &record : records)
        named.append(record.section('=', 0, 0));
    // The lockable elements HIGH, LEVEL and LOW that the file does not name come first, in panel
    // order, then the named ones in file order. With "no locker" the file names HIGH and LEVEL, so
    // the expected order is LOW, HIGH, LEVEL.
    QStringList expectedOrder;
    for (const char *name : {"HIGH", "LEVEL", "LOW"}) {
        if (!named.contains(name))
            expectedOrder.append(name);
    }
    expectedOrder += named;
    QCOMPARE(saved, expectedOrder);
    if (!waiting.isEmpty()) {
        QVERIFY(!QFile::exists(dir->filePath("locks.h")));
        return;
    }
    const QString header = QString::fromUtf8(readBytes(dir->filePath("locks.h")));
    const auto line = [](const char *name, int value) {
        return QString("#define %1 (0x%2) /*decimal %3*/").arg(name, QString::number(value, 16).toUpper()).arg(value);
    };
    QVERIFY2(header.contains(line("LEVEL", level.toInt())), qPrintable(header));
    QVERIFY2(header.contains(line("SCALED", level.toInt() * 10)), qPrintable(header));
}

void TestProject::checksumVerification_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("manipulated");
    QTest::addColumn<bool>("missing"); // "No checksum element found"
    // The LF form of the fixture is the base of every edited row.
    const QByteArray lf = lfText("reordered.qlmp");
    // The fixture as written and its LF form both verify, so line ends do not change the digest.
    QTest::newRow("CR LF as written") << readBytes(fixture("reordered.qlmp")) << false << false;
    QTest::newRow("LF line ends") << lf << false << false;
    QTest::newRow("a byte after the checksum changed")
        << QByteArray(lf).replace("<value>7</value>", "<value>8</value>") << true << false;
    // The offset just past "<checksum>", ten characters in, where the 64-character digest begins.
    const int at = lf.indexOf("<checksum>") + 10;
    // The same digest in upper case counts as manipulated, so the digest must match as written,
    // case included.
    QTest::newRow("upper-case digest") << QByteArray(lf).replace(at, 64, lf.mid(at, 64).toUpper()) << true << false;
    // Without its checksum element a file is no more trusted than with a
    // wrong one: deleting that line hides no change.
    const int line = lf.indexOf("    <checksum>");
    // Removes the whole checksum line, its line end included.
    const QByteArray withoutChecksum = QByteArray(lf).remove(line, lf.indexOf('\n', line) + 1 - line);
    QTest::newRow("checksum element deleted") << withoutChecksum << false << true;
    QTest::newRow("checksum element deleted, a value changed")
        << QByteArray(withoutChecksum).replace("<value>7</value>", "<value>8</value>") << false << true;
    // Replaces everything from "<checksum>" through "</checksum>", 10 + 64 + 11 = 85 characters,
    // with an empty element, which counts as missing.
    QTest::newRow("empty checksum element")
        << QByteArray(lf).replace(at - 10, 64 + 21, "<checksum/>") << false << true;
    // The checksum line without its four spaces of indent, 85 characters, is placed after the
    // XmlFile element; a checksum out of its place counts as missing.
    QTest::newRow("checksum element after another")
        << QByteArray(withoutChecksum).replace("</XmlFile>", "</XmlFile>\n    " + lf.mid(line + 4, 85)) << false
        << true;
}

void TestProject::checksumVerification()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, manipulated);
    QFETCH(bool, missing);
    const QString path = dir->filePath("check.qlmp");
    QVERIFY(writeBytes(path, bytes));
    QVERIFY(window->project().load(path));
    // A manipulated file shows up as a question in the transcript and a missing checksum as a
    // report of its own; no row expects both.
    QCOMPARE(transcript().contains(QString("File %1 has been manipulated\nDo not use it!").arg(path)),
             manipulated);
    QCOMPARE(reports().contains(QString("No checksum element found in %1").arg(path)), missing);
    // The values are loaded either way.
    QCOMPARE(shown("LEVEL"), QString(bytes.contains("<value>8</value>") ? "8" : "7"));
}

void TestProject::versionMismatchIsReportedAndTheLoadGoesOn()
{
    const QString path = dir->filePath("version.qlmp");
    // Only the project's version is changed and the digest is renewed, so the mismatch is the only
    // report.
    QVERIFY(writeBytes(path, withChecksum(lfText("reordered.qlmp").replace("V1.2.3", "V9.9.9"))));
    QVERIFY(window->project().load(path));
    // A single report names both versions, and the values are loaded anyway.
    QCOMPARE(reports(), QStringList{"Version of this qlmp configuration file does not match the current XML "
                                    "release version.\nQlmp version: V9.9.9\nCurrent xml release: V1.2.3"});
    QCOMPARE(shown("LEVEL"), QString("7"));
}

void TestProject::failedLoadsAreNotAdopted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("consoleText");
    QTest::addColumn<QString>("reportText");
    // Each row gives the text expected on the console or in a report; an empty text skips that
    // check.
    QTest::newRow("wrong root element")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\"/>\n")
        << "Warning: Wrong QLMP Version" << "";
    // The project names a panel file that does not exist; the report gives its full path inside
    // the scripts folder from the window's settings.
    QTest::newRow("panel file not found")
        << withChecksum(lfText("reordered.qlmp").replace("<XmlFile>panel.xml", "<XmlFile>gone.xml"))
        << "" << QStringLiteral("Could not find \"%1\".\nPlease check script folder settings.")
                     .arg(QDir(window->settingsStore().scriptsDir()).filePath("gone.xml"));
    // The broken XML ends on its third line.
    QTest::newRow("broken XML")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qlmpxml version=\"2.5.0\">\n<XmlFile>")
        << "Line 3" << "";
    // Faults among the records, which are read while the panel opens, are
    // told where the reader meets them.
    QTest::newRow("markup in a value")
        << withChecksum(lfText("reordered.qlmp").replace("<value>3</value>", "<value>3<b/></value>"))
        << "Expected character data. Line 14, column 24" << "";
    QTest::newRow("cut short among the records")
        << lfText("reordered.qlmp").left(lfText("reordered.qlmp").indexOf("<value>0</value>"))
        << "Premature end of document. Line 19, column 12" << "";
}

void TestProject::failedLoadsAreNotAdopted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, consoleText);
    QFETCH(QString, reportText);
    QVERIFY(openPanel("panel.xml"));
    const QString path = dir->filePath("bad.qlmp");
    QVERIFY(writeBytes(path, bytes));
    // Each of these loads fails, and the project path is not adopted.
    QVERIFY(!window->project().load(path));
    QVERIFY(window->project().currentProjectFile() != path);
    if (!consoleText.isEmpty())
        QVERIFY2(console().contains(consoleText), qPrintable(console()));
    if (!reportText.isEmpty())
        QVERIFY2(reports().contains(reportText), qPrintable(transcript()));
}

void TestProject::differenceModeComparesShownValues()
{
    QVERIFY(openPanel("panel.xml"));
    // LEVEL is set to 17, a value the file does not show.
    element("LEVEL")->setValue("17", KeywordValue);
    // The element order is kept to show afterwards that comparing does not reorder the elements as
    // a load does.
    const QList<ActiveElement *> order = window->panel()->getAllElements();
    QByteArray text = lfText("reordered.qlmp");
    text.replace("<dispValue>7</dispValue>", "<dispValue>16</dispValue>")   // LEVEL: 17 != 16
        .replace("<dispValue>9</dispValue>", "<dispValue>0x5</dispValue>")  // ADC.CTRL[3:0]: 5 == 0x5
        .replace("<dispValue>3</dispValue>", "<dispValue>10</dispValue>")   // ADC.CTRL[7:4]: equal
        .replace("<dispValue>0</dispValue>", "<dispValue>1</dispValue>")    // ENABLE: equal
        .replace("<define>ENABLE</define>", "<define>GONE</define>");
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QString errorText;
    // The project is read from memory with false as the second argument; the dialog below shows
    // that this compares instead of loading.
    QVERIFY(window->project().loadProject(&buffer, false, &errorText));

    auto *dialog = window->findChild<DiffDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    // Only LEVEL differs, and its row holds the define, the shown value and the file's value.
    QCOMPARE(dialog->model()->rowCount(), 1);
    QCOMPARE(dialog->model()->item(0, 0)->text(), QString("LEVEL"));
    QCOMPARE(dialog->model()->item(0, 1)->text(), QString("17"));
    QCOMPARE(dialog->model()->item(0, 2)->text(), QString("16"));
    // The record renamed to GONE is reported on the console instead of being listed in the dialog.
    QVERIFY(console().contains("GONE does not exist in current setting"));
    // Comparing changes nothing.
    QCOMPARE(shown("LEVEL"), QString("17"));
    QVERIFY(window->panel()->getAllElements() == order);
    dialog->hide();
}

void TestProject::failedWriteKeepsTheOldProject()
{
    QVERIFY(openPanel("panel.xml"));
    const QString path = dir->filePath("keep.qlmp");
    QVERIFY(window->project().saveProjectFile(path, false));
    const QByteArray old = readBytes(path);
    window->clearConsole();

    // The panel is changed and marked modified, so the failed save can be seen to keep both the
    // change and the flag.
    element("LEVEL")->setValue("7", KeywordValue);
    window->setWindowModified(true);
    {
        // Within this block the save fails partway with a write error. The old file keeps its
        // bytes, the console records no save, and the flag stays set.
        WriteLimit limit(100);
        QVERIFY(!window->project().saveProjectFile(path, false));
    }
    QCOMPARE(readBytes(path), old);
    QCOMPARE(reports(), QStringList{"Write error in file " + path + "\n"});
    QVERIFY(!console().contains("Saved project"));
    QVERIFY(window->isWindowModified());

    // A file that cannot be created at all.
    const QString nowhere = dir->filePath("missing/dir/x.qlmp");
    collectReports(*env);
    // A path under folders that do not exist fails on opening, with a different report, and the
    // current project stays the earlier file.
    QVERIFY(!window->project().saveProjectFile(nowhere, false));
    QCOMPARE(reports(), QStringList{"Cannot open file " + nowhere + ":\nNo such file or directory"});
    QCOMPARE(window->project().currentProjectFile(), path);
}

void TestProject::maybeSave_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("loadSaveAllowed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("saved");
    // The question comes only for a modified project whose panel allows load and save. Cancelling
    // makes maybeSave return false, and only "save" writes the file.
    QTest::newRow("unmodified") << false << true << "" << true << false;
    QTest::newRow("saving not allowed") << true << false << "" << true << false;
    QTest::newRow("discard") << true << true << "discard" << true << false;
    QTest::newRow("cancel") << true << true << "cancel" << false << false;
    QTest::newRow("save") << true << true << "save" << true << true;
}

void TestProject::maybeSave()
{
    QFETCH(bool, modified);
    QFETCH(bool, loadSaveAllowed);
    QFETCH(QString, answer);
    QFETCH(bool, result);
    QFETCH(bool, saved);
    QVERIFY(openPanel("panel.xml"));
    const QString path = dir->filePath("maybe.qlmp");
    // The current file is set directly, so a save goes to a known path inside the folder.
    window->project().setCurrentFile(path);
    window->panel()->editHeader().loadSaveAllowed = loadSaveAllowed;
    window->setWindowModified(modified);
    // The prompt gets the answer to the save question, or no answer when no question is expected.
    env->installPrompt(answer.isEmpty() ? QStringList() : QStringList{answer});
    QCOMPARE(window->project().maybeSave(), result);
    QCOMPARE(QFile::exists(path), saved);
    const bool asked = transcript().contains("panel: The document has been modified.\nDo you want to save changes?");
    QCOMPARE(asked, modified && loadSaveAllowed);
    // Restored because the window and its panel are shared with later tests.
    window->panel()->editHeader().loadSaveAllowed = true;
}

// ---------------------------------------------------------------------------
// Signing

void TestProject::signing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // LF text before the digest is filled in
    QTest::addColumn<bool>("signs");

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray body = "\n    <verticalcontainer/>\n</zelmlcfg>\n";
    const QByteArray zeros(64, '0');
    // The placeholder the signer inserts right after the root start tag: a line break, a tab, and
    // a checksum element of 64 zeros.
    const QByteArray placeholder = "\n\t<checksum>" + zeros + "</checksum>";
    const QByteArray signedText = head + "<zelmlcfg version=\"2.0.0\">" + placeholder + body;

    // Rows without a checksum get the placeholder after a version of three or of two parts. A
    // wrong digest is replaced, and CR LF input gives the same result as LF.
    QTest::newRow("placeholder after a three-part version")
        << head + "<zelmlcfg version=\"2.0.0\">" + body << signedText << true;
    QTest::newRow("placeholder after a two-part version")
        << head + "<zelmlcfg version=\"2.0\">" + body << head + "<zelmlcfg version=\"2.0\">" + placeholder + body
        << true;
    QTest::newRow("a wrong digest is corrected")
        << QByteArray(signedText).replace(zeros, "deadbeef") << signedText << true;
    QTest::newRow("CR LF lines give the same digest")
        << QByteArray(signedText).replace("\n", "\r\n") << signedText << true;
    // A two-digit version part, or any attribute after the version, leaves no place for the
    // checksum, so the file is not signed and keeps its bytes.
    QTest::newRow("two-digit version part: not signed")
        << head + "<zelmlcfg version=\"1.10.0\">" + body << head + "<zelmlcfg version=\"1.10.0\">" + body << false;
    QTest::newRow("attributes after the version: not signed")
        << head + "<zelmlcfg version=\"2.0.0\" x=\"1\">" + body << head + "<zelmlcfg version=\"2.0.0\" x=\"1\">" + body
        << false;
    // A CR alone ends its line: it becomes CR LF, never nothing.
    QTest::newRow("CR lines give the same digest and keep their lines")
        << QByteArray(signedText).replace("\n", "\r") << signedText << true;
    QTest::newRow("CR lines without a checksum get the placeholder")
        << QByteArray(head + "<zelmlcfg version=\"2.0.0\">" + body).replace("\n", "\r") << signedText << true;
}

void TestProject::signing()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(bool, signs);
    const QString path = dir->filePath("sign.xml");
    QVERIFY(writeBytes(path, input));
    QCOMPARE(window->signing().signXmlChecksum(path), signs);
    // A panel without a place for the checksum is not written at all.
    const QByteArray want = signs ? withChecksum(expected).replace("\n", "\r\n") : input;
    // A signed file must hold the expected text with its digest filled in and every LF turned into
    // CR LF; an unsigned file keeps its input bytes.
    QCOMPARE(readBytes(path), want);
    // The missing-checksum report appears exactly for unsigned files, and a second run gives the
    // same result and bytes.
    QCOMPARE(transcript().contains("No checksum element found in " + path), !signs);
    // Signing again changes no byte.
    QCOMPARE(window->signing().signXmlChecksum(path), signs);
    QCOMPARE(readBytes(path), want);
}

void TestProject::signFileReportsSuccessAndFailureApart()
{
    // The prompt's answer is the file to sign.
    const QString good = dir->filePath("panel.xml");
    env->installPrompt({good});
    window->signing().signFile();
    // Each run asks for the file first, then reports.
    QCOMPARE(reports().mid(1), QStringList{"Successfully signed 1 files\n\n" + good});

    const QString missing = dir->filePath("missing.xml");
    env->installPrompt({missing});
    window->signing().signFile();
    QCOMPARE(reports().mid(1), QStringList{"Cannot open file " + missing + ":\nNo such file or directory"});

    // Several files from one dialog, in the order chosen: each failure on
    // its own, the signed ones named together.
    const QString second = dir->filePath("second.xml");
    QVERIFY(writeBytes(second, lfText("panel.xml")));
    // Several files are given as one answer, separated by "|".
    env->installPrompt({good + "|" + missing + "|" + second});
    window->signing().signFile();
    QVERIFY2(reports().value(0).startsWith("Sign XML File: "), qPrintable(reports().value(0)));
    // The failure for the missing file comes first, then one success report naming both signed
    // files on separate lines.
    QCOMPARE(reports().mid(1), (QStringList{"Cannot open file " + missing + ":\nNo such file or directory",
                                            "Successfully signed 2 files\n\n" + good + "\n" + second}));
    QVERIFY(readBytes(second).contains("<checksum>"));
    // The second file now carries a real digest, not the placeholder of zeros.
    QVERIFY(!readBytes(second).contains(QByteArray(64, '0')));

    // A write that fails leaves the file as it was and is no success.
    const QString big = dir->filePath("big.xml");
    QByteArray text = lfText("panel.xml");
    // A 2000-character comment makes the file far larger than the 1000 given to the write limit
    // below.
    text.replace("</zelmlcfg>", "<!--" + QByteArray(2000, 'x') + "-->\n</zelmlcfg>");
    QVERIFY(writeBytes(big, text));
    env->installPrompt({big});
    {
        WriteLimit limit(1000);
        window->signing().signFile();
    }
    // The file is unchanged, and only the write error is reported, with no success.
    QCOMPARE(readBytes(big), text);
    QCOMPARE(reports().mid(1), QStringList{"Write error in file " + big + "\n"});
}

void TestProject::missingFileIsReportedByItsAbsolutePath()
{
    // Switches the working directory to the test folder so a relative name can be given; the
    // report expands it to the absolute path.
    QVERIFY(QDir::setCurrent(dir->path()));
    QVERIFY(!window->signing().signXmlChecksum("missing.xml"));
    QCOMPARE(reports(), QStringList{"Cannot open file " + dir->filePath("missing.xml") + ":\nNo such file or directory"});
}

// ---------------------------------------------------------------------------
// Setting values by define

void TestProject::setByDefineCheckBoxAndSpinBox()
{
    QVERIFY(openPanel("panel.xml"));
    QVERIFY(!window->isWindowModified());

    // A change by define marks the project modified and its header cfg.h as changed.
    QVERIFY(window->panel()->defines().setElementByDefine("ENABLE", "0"));
    QCOMPARE(shown("ENABLE"), QString("0"));
    QCOMPARE(element("ENABLE")->storedValueText(), QString("0"));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->panel()->header().changedHeaders.value("cfg.h"), true);
    // A check box takes 0 or 1; anything else is refused and changes nothing.
    QVERIFY(window->panel()->defines().setElementByDefine("ENABLE", "1"));
    QCOMPARE(shown("ENABLE"), QString("1"));
    QVERIFY(!window->panel()->defines().setElementByDefine("ENABLE", "2"));
    QCOMPARE(shown("ENABLE"), QString("1"));
    QVERIFY(transcript().contains("Can not set ENABLE to invalid value \"2\""));

    QVERIFY(window->panel()->defines().setElementByDefine("LEVEL", "12"));
    QCOMPARE(shown("LEVEL"), QString("12"));
    QCOMPARE(element("LEVEL")->storedValueText(), QString("12"));
    // Text is no number: refused, the value stays.
    QVERIFY(!window->panel()->defines().setElementByDefine("LEVEL", "abc"));
    QCOMPARE(shown("LEVEL"), QString("12"));
    QCOMPARE(element("LEVEL")->storedValueText(), QString("12"));
    QVERIFY(transcript().contains("Can not set LEVEL to invalid value \"abc\""));
    QVERIFY(window->panel()->defines().setElementByDefine("ADC.CTRL[7:4]", "3")); // the hexadecimal spin box
    QCOMPARE(shown("ADC.CTRL[7:4]"), QString("3"));
}

void TestProject::setByDefineVariables()
{
    // A variable registered as VAR takes hexadecimal with 0x or decimal numbers. 0b binary and
    // text are refused without changing it, and 2.5 sets its float value.
    auto *variable = new DataClass("VAR");
    window->panel()->registries().setDataClass("VAR", variable);
    QVERIFY(window->panel()->defines().setElementByDefine("VAR", "0x10"));
    QCOMPARE(variable->value(), 16u);
    QVERIFY(window->panel()->defines().setElementByDefine("VAR", "42"));
    QCOMPARE(variable->value(), 42u);
    QVERIFY(!window->panel()->defines().setElementByDefine("VAR", "0b101"));
    QVERIFY(!window->panel()->defines().setElementByDefine("VAR", "text"));
    QCOMPARE(variable->value(), 42u);
    QVERIFY(window->panel()->defines().setElementByDefine("VAR", "2.5"));
    QCOMPARE(variable->floatValue(), 2.5f);
    // The test owns the variable, so it removes it from the registry before deleting it.
    window->panel()->registries().removeVariable("VAR");
    delete variable;
}

// Combo boxes and radio groups take an index within their items.
void TestProject::setByDefineChoices_data()
{
    QTest::addColumn<QString>("define");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("index"); // afterwards
    QTest::addColumn<QStringList>("reported");

    // SPEED has two items, so indexes 0 to 1 are valid; MODE has three buttons, so 0 to 2. A
    // refused index leaves index 0 and gives one range report.
    QTest::newRow("combo item") << "SPEED" << "1" << true << "1" << QStringList();
    QTest::newRow("combo index past the last item")
        << "SPEED" << "2" << false << "0" << QStringList{"Index for SPEED.setItem (2) is out of allowed range: 0..1"};
    QTest::newRow("combo index below the first item")
        << "SPEED" << "-1" << false << "0" << QStringList{"Index for SPEED.setItem (-1) is out of allowed range: 0..1"};
    QTest::newRow("radio button") << "MODE" << "1" << true << "1" << QStringList();
    QTest::newRow("radio index past the last button")
        << "MODE" << "3" << false << "0" << QStringList{"Index for MODE.setRBItem (3) is out of allowed range: 0..2"};
    QTest::newRow("radio index below the first button")
        << "MODE" << "-1" << false << "0" << QStringList{"Index for MODE.setRBItem (-1) is out of allowed range: 0..2"};
}

void TestProject::setByDefineChoices()
{
    QFETCH(QString, define);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QFETCH(QString, index);
    QFETCH(QStringList, reported);
    QVERIFY(!writeTestFile(dir->filePath("choices.xml"),
                           verticalPanelText("<combo define=\"SPEED\"><item label=\"Slow\" value=\"1\"/>"
                                             "<item label=\"Fast\" value=\"2\"/></combo>"
                                             "<radio define=\"MODE\"><radiobutton label=\"A\"/>"
                                             "<radiobutton label=\"B\"/><radiobutton label=\"C\"/></radio>"))
                 .isEmpty());
    QVERIFY(openPanel("choices.xml"));
    QVERIFY(!window->isWindowModified());

    QCOMPARE(window->panel()->defines().setElementByDefine(define, value), accepted);
    // The index is read back with KeywordIndex and argument 0.
    QCOMPARE(element(define)->value(KeywordIndex, 0), index);
    QCOMPARE(reports(), reported);
    // Only a change the panel took marks the project modified.
    QCOMPARE(window->isWindowModified(), accepted);
}

void TestProject::setByDefineUnknownAndUnsupported()
{
    QVERIFY(openPanel("panel.xml"));
    // An unknown define is a script error on the console rather than a prompt report, and no
    // element is registered for it.
    QVERIFY(!window->panel()->defines().setElementByDefine("NOPE", "1"));
    QVERIFY2(console().contains("Script Error: Unknown define: NOPE in line"), qPrintable(console()));
    QVERIFY(!window->panel()->registries().elementsByDefine.contains("NOPE"));
    QCOMPARE(reports(), QStringList());

    // An element of a kind without a set rule; no panel element is of one.
    FakeElement fake("FAKE");
    // Registered from an object on the stack, so it is unregistered before the function returns
    // and the object goes out of scope.
    window->panel()->registerElement("FAKE", &fake);
    QVERIFY(!window->panel()->defines().setElementByDefine("FAKE", "1"));
    QCOMPARE(reports(), QStringList{"Can not use \"Set\" with parameter \"FAKE\""});
    window->panel()->registries().unregisterElement("FAKE");
}

QTEST_MAIN(TestProject)
#include "tst_project.moc"
