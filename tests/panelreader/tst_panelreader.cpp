// The panel reader against small panels of our own: the read flow and its
// messages, header elements, the dispatcher, containers, buttons, spin boxes,
// define binding, actions, locks and includes.

#include "readerfixture.h"
#include "absolutewidget.h"
#include "boxcontainers.h"
#include "buttongroup.h"
#include "checkbox.h"
#include "combobox.h"
#include "doublespinbox.h"
#include "errorreporter.h"
#include "gridwidget.h"
#include "hexspinbox.h"
#include "quillpanel.h"
#include "panelconnections.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "programversion.h"
#include "pushbutton.h"
#include "spinbox.h"
#include "tabwidget.h"
#include "text.h"
#include "textedit.h"
#include "treewidget.h"
#include "treewidgetitem.h"
#include "widgets.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QTextCodec>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>
#include <qwt_plot.h>

#include <algorithm>

#include <memory>

namespace {

// The program's version with one more patch, or one more minor.
QString versionAbove(int part)
{
    // Reads the running program's three version parts and raises only the one chosen by part (0
    // major, 1 minor, 2 patch). The others stay as they are, so a program at 2.0.5 gives "2.1.5"
    // for part 1 and "2.0.6" for part 2. The result is newer than the program, which rows use to
    // get the too-new refusal without naming a fixed version.
    const ProgramVersion &version = programVersion();
    unsigned parts[3] = {version.majorVersion(), version.minorVersion(), version.patchVersion()};
    ++parts[part];
    return QStringLiteral("%1.%2.%3").arg(parts[0]).arg(parts[1]).arg(parts[2]);
}

// Whether sender's signal is connected to receiver's slot; drops that connection.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
bool takeConnection(Sender *sender, Signal signal, Receiver *receiver, Slot slot)
{
    // QObject::disconnect returns true only when a matching connection existed and was removed.
    // One call therefore both checks the wiring the read made and tears it down. A second call for
    // the same pair returns false unless the read connected it twice.
    return QObject::disconnect(sender, signal, receiver, slot);
}

// Copy of the reader's results taken right after readXml, so checks run after the reader is gone.
// The defaults are what a read reports when the file could not even be opened: ok false, load/save
// allowed, no SVD file, no mistakes.
struct ReadOutcome {
    bool ok = false;
    bool usesTyk = false;
    bool loadSaveAllowed = true;
    bool hasSvdFile = false;
    QHash<QString, QString> headerVersions;
    QString errorLink;
    QString stoppedEarly;
    int mistakes = 0;
};

} // namespace

// Each private slot is one QtTest case, and each _data slot feeds the rows of the case of the same
// name. The fixture and the temporary directory are shared by all cases, so files written by one
// case stay on disk for the next. Every case must reset what it depends on: init resets the
// options, readFile resets the panel.
class TestPanelReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Read flow
    void everyKindLeavesTheStreamAfterItself_data();
    void everyKindLeavesTheStreamAfterItself();
    void rootVersionAndChecksum_data();
    void rootVersionAndChecksum();
    void readsThatStopEarlyAreMarked_data();
    void readsThatStopEarlyAreMarked();
    void longReadsReportTheirProgress();
    // The panel's elements counted from its text, for the progress total.
    void elementsAreCountedBeforeTheRead_data();
    void elementsAreCountedBeforeTheRead();
    void includedPanelWithoutChecksumKeepsItsFirstElement();
    void homePanelIsKnownByItsFlagNotByItsPath();
    void checksumCoversTheTextWithoutCarriageReturns();
    void headerElementsAfterTheRootContainerAreNotRead();
    void brokenXmlGivesOneClearLine_data();
    void brokenXmlGivesOneClearLine();
    void deepNestingIsCutOffWithAMessage();
    void absurdNumbersBuildWithoutHarm();
    void manyRowsReadWithoutRunningQueuedCalls();
    void messageFloodIsCut();
    void shippedPanelsAreSignedAndLoadCleanly_data();
    void shippedPanelsAreSignedAndLoadCleanly();

    // Messages
    void messageLineFormat();
    void consoleLinesLinkToThePosition();

    // Header elements
    void headerElementValues();
    void headerFileWarnings_data();
    void headerFileWarnings();
    void labelsNameParameterFields_data();
    void labelsNameParameterFields();

    // Dispatcher
    void startConditions_data();
    void startConditions();
    void startConditionDecidesWhetherAnElementIsBuilt();
    void dispatcherNamesAreExact();
    void headerGroupsNameTheHeaderFile();

    // Containers and common attributes
    void containerNamesCountAcrossLoads();
    void boxStretchBits_data();
    void boxStretchBits();
    void tabContainers();
    void tabPagesWithSelectLists();
    void treeAndGridContainers();
    void commonAttributes_data();
    void commonAttributes();
    void commonAttributesByKind_data();
    void commonAttributesByKind();

    // Defines, actions, locks
    void duplicateDefines();
    void defineBinding();
    void actionsAreRecordedInData();
    void actionMessages_data();
    void actionMessages();
    void lockConditionsAreStoredUnparsed();

    // Buttons and branches
    void pushButtons();
    void checkBoxes();
    void radioGroups();
    void radioButtonMisplaced();
    void radioButtonsRunTheirOwnActions();
    void treeBranches();
    void treeRowContainersAreCompleteAndLaidOutWhenShown();

    // Combo boxes
    void comboBoxes();
    void comboItems();
    void comboItemSetDefsLocksAndActions();
    void valuesAFieldOrRegisterCannotHold_data();
    void valuesAFieldOrRegisterCannotHold();
    void hiddenComboItemKeepsNothing();
    void comboItemsRunTheirOwnActions();

    // Spin boxes
    void spinBoxes_data();
    void spinBoxes();

    // Includes
    void placeholderSubstitution_data();
    void placeholderSubstitution();
    void includedFragmentsAndPanels();
    void filesInUtf16ReadAsInUtf8_data();
    void filesInUtf16ReadAsInUtf8();
    void includePathsFromTheCommandLine();
    void includeFailuresFailTheReadWithoutReplacingThePanel_data();
    void includeFailuresFailTheReadWithoutReplacingThePanel();
    void includeNestingLimit();
    void brokenIncludedFragmentKeepsTheRest();

private:
    // Every panel file lives under the one temporary directory, so relative names such as
    // "parts/channel.xml" map to subfolders of it.
    QString path(const QString &name) const { return dir->filePath(name); }
    void write(const QString &name, const QByteArray &text) const;
    ReadOutcome readFile(const QString &file);
    // The default name panel.xml is the file that expected messages refer to when their $FILE or
    // $PANEL placeholder is replaced.
    ReadOutcome read(const QByteArray &text, const QString &name = QStringLiteral("panel.xml"));
    QWidget *root() const { return fx->root(); }
    template <class T>
    T *find(const QString &name) const
    {
        // Looks the widget up by object name, which the checks below rely on matching the define
        // for most elements. Returns null before any panel is built instead of touching a missing
        // root.
        return root() ? root()->findChild<T *>(name) : nullptr;
    }
    // console() gives the XML warning and error lines; transcript() gives the reporter messages
    // that rows compare as a whole list.
    QString console() const { return fx->consoleText(); }
    QStringList transcript() const { return fx->transcript(); }

    // Created once in initTestCase and reused by every case; readFile clears its panel before each
    // read rather than building a new fixture.
    std::unique_ptr<ReaderFixture> fx;
    // Holds every file the cases write; it and its contents go only when the test object is
    // destroyed.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestPanelReader::initTestCase()
{
    // The program version is read before the first panel, since version checks and several
    // expected messages compare against it.
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    // Without a writable directory no case could write its panels, so the whole run stops here.
    QVERIFY(dir->isValid());
}

void TestPanelReader::init()
{
    // Applied before every case so each one starts with the same reporter setup, whatever an
    // earlier case changed.
    ErrorReporter::instance().setSinks(true, false, false);
    // Fresh options drop the defines, include paths, home-panel flag and progress callback a
    // previous case set. The progress callbacks capture locals of their case by reference, and
    // those locals no longer exist once the case returns.
    fx->options = PanelReadOptions();
}

void TestPanelReader::cleanupTestCase()
{
    // Releases the fixture and its panel at the end of the run; the temporary directory is left to
    // the destructor.
    fx.reset();
}

void TestPanelReader::write(const QString &name, const QByteArray &text) const
{
    // QVERIFY in a helper returns only from the helper. A failed write marks the case failed, but
    // the caller goes on and its read then fails on the missing file.
    QVERIFY(!writeTestFile(path(name), text).isEmpty());
}

ReadOutcome TestPanelReader::readFile(const QString &file)
{
    // The panel before goes as it would in the program, once control is back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each read starts from a cleared panel, so the registry checks after it see what this read
    // built.
    fx->clearPanelState();
    // A panel without a version element has none.
    fx->panel.editHeader().xmlOriginalVersion = QString();
    fx->env.installPrompt({});
    // The panel is pointed at the file before the read;
    // includeFailuresFailTheReadWithoutReplacingThePanel checks it still names that file
    // afterwards.
    fx->panel.setXMLFile(file);

    QFile device(file);
    ReadOutcome outcome;
    // A file that cannot be opened gives the default outcome with ok false; no reader runs.
    if (!device.open(QIODevice::ReadOnly))
        return outcome;
    // The reader works on the fixture's panel with the current options; its results are copied out
    // below while it still exists.
    PanelXmlReader reader(&fx->panel, fx->options);
    outcome.ok = reader.readXml(&device);
    outcome.usesTyk = reader.usesTyk;
    outcome.loadSaveAllowed = reader.loadSaveAllowed;
    outcome.hasSvdFile = reader.hasSvdFile;
    outcome.headerVersions = reader.headerVersions;
    outcome.errorLink = reader.xmlErrorLink();
    outcome.mistakes = reader.mistakeCount();
    outcome.stoppedEarly = reader.stoppedEarlyReason();
    return outcome;
}

ReadOutcome TestPanelReader::read(const QByteArray &text, const QString &name)
{
    // Each call overwrites the file of that name, so rows of a data-driven case never see one
    // another's text.
    write(name, text);
    return readFile(path(name));
}

// ---------------------------------------------------------------------------
// Read flow

void TestPanelReader::rootVersionAndChecksum_data()
{
    // Each row gives the whole file text, whether the read should succeed, and the exact list of
    // reporter messages it should raise.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    // Error-reporter messages; "$FILE" stands for the panel's path.
    QTest::addColumn<QStringList>("messages");

    // A check box with define A inside the root container; the case uses it to prove the root
    // container was read.
    const QByteArray body = "<verticalcontainer><checkbox define=\"A\"/></verticalcontainer>";
    const QString tooNew = QStringLiteral(
        "Error: Wrong version of Quillmate.\npanel.xml requires minimum Quillmate %1\n"
        "Current version of Quillmate is %2\n");
    const QString manipulated = QStringLiteral("File $FILE has been manipulated\nDo not use it!");
    const QString noRoot = QStringLiteral("Cannot read file $FILE\nNot starting with a container type!");

    // A panel signed over its current text at the default version reads with no message at all.
    QTest::newRow("signed current panel") << signedPanelText(body) << true << QStringList();
    QTest::newRow("version 1.0 is 1000000 and read") << signedPanelText(body, QString(), "1.0") << true << QStringList();
    QTest::newRow("missing version counts 0 and is read")
        << signedPanelText(body).replace(" version=\"2.0.0\"", "") << true << QStringList();
    // A version below 1 is refused as the first format, with the advice to use the older program
    // line, not with the too-new text.
    QTest::newRow("version 0.5 is of the first format")
        << signedPanelText(body, QString(), "0.5") << false
        << QStringList{"Error: The selected configuration is supported by Quillmate V1.x only.\n"
                       "Please refer to the Orvanta homepage to download Quillmate V1.x."};
    // versionAbove(2) raises only the patch part, yet that alone refuses the panel as too new.
    QTest::newRow("one patch above the program")
        << signedPanelText(body, QString(), versionAbove(2)) << false
        << QStringList{tooNew.arg(versionAbove(2), programVersionShortText())};
    // Renaming the root element is reported with the too-new text, naming the 2.0.0 the root still
    // declares.
    QTest::newRow("wrong root name") << signedPanelText(body).replace("zelmlcfg", "panel") << false
                                     << QStringList{tooNew.arg("2.0.0", programVersionShortText())};
    // Changing a define after signing breaks the checksum: the file is said to be manipulated but
    // still read.
    QTest::newRow("stale checksum warns and reads on")
        << signedPanelText(body).replace("define=\"A\"", "define=\"B\"") << true << QStringList{manipulated};
    // The digest starts right after the ten characters of "<checksum>" and is 64 characters long.
    // Upper-casing exactly those shows the comparison is case-sensitive: the same hex value in
    // capitals counts as a mismatch.
    QByteArray upperCase = signedPanelText(body);
    const int digestAt = upperCase.indexOf("<checksum>") + 10;
    upperCase.replace(digestAt, 64, upperCase.mid(digestAt, 64).toUpper());
    QTest::newRow("upper-case digest is a mismatch") << upperCase << true << QStringList{manipulated};
    // A self-closing checksum has no closing tag: nothing is covered, which
    // is no signature at all.
    QTest::newRow("self-closing checksum")
        << QByteArray("<zelmlcfg version=\"2.0.0\"><checksum/>" + body + "</zelmlcfg>") << true
        << QStringList{"No checksum element found in $FILE", manipulated};
    // Without a checksum the first child is read like any other; the file
    // is said to be manipulated (as any unsigned file is) and read on. "No
    // checksum element" is only for a checksum without its closing tag.
    const QString noChecksum = manipulated;
    // An unsigned file whose first child is a version element is read as usual, with the general
    // manipulated warning only.
    QTest::newRow("no checksum, a version element first")
        << QByteArray("<zelmlcfg version=\"2.0.0\"><version label=\"1\"/>" + body + "</zelmlcfg>") << true
        << QStringList{noChecksum};
    QTest::newRow("no checksum, the root container first")
        << QByteArray("<zelmlcfg version=\"2.0.0\">" + body + "</zelmlcfg>") << true << QStringList{noChecksum};
    // An unknown wrapper as first child is no root container, so the read fails after the
    // manipulated warning.
    QTest::newRow("no checksum, an unknown first child is no root container")
        << QByteArray("<zelmlcfg version=\"2.0.0\"><wrapper>" + body + "</wrapper></zelmlcfg>") << false
        << QStringList{noChecksum, noRoot};
    // Only a checksum as the root's first child counts; one after the container is not checked,
    // and only the general warning appears.
    QTest::newRow("checksum not first is no checksum")
        << QByteArray("<zelmlcfg version=\"2.0.0\">" + body + "<checksum>x</checksum></zelmlcfg>") << true
        << QStringList{noChecksum};
    // A header element alone, with no container after it, fails the read.
    QTest::newRow("no root container") << signedPanelText("<version label=\"1\"/>") << false
                                       << QStringList{noRoot};
    // An include cannot stand in for the root container at top level.
    QTest::newRow("include at top level") << signedPanelText("<include>x.xml</include>" + body) << false
                                          << QStringList{noRoot};
    // An empty file fails with no reporter message.
    QTest::newRow("empty file") << QByteArray() << false << QStringList();
}

void TestPanelReader::rootVersionAndChecksum()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    // Expected messages name the panel by its full path under the temporary directory.
    messages.replaceInStrings(QStringLiteral("$FILE"), path("panel.xml"));

    const ReadOutcome outcome = read(text);
    QCOMPARE(outcome.ok, ok);
    // The transcript must match in count and order, so an extra message fails the row as much as a
    // missing one.
    QCOMPARE(transcript(), messages);
    // A panel that reads at all reads its root container: the check box is there.
    if (ok && text.contains("define=\"A\""))
        QVERIFY(fx->panel.getActiveElement(QStringLiteral("A")));
    // A read that succeeds here is never marked as stopped early; the reason is printed when it
    // is.
    if (ok)
        QVERIFY2(outcome.stoppedEarly.isEmpty(), qPrintable(outcome.stoppedEarly));
}

void TestPanelReader::readsThatStopEarlyAreMarked_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason"); // a part of the reason; empty: read to the end
    // The defines registered after the read, listed in sorted order.
    QTest::addColumn<QStringList>("built");

    // Two check boxes, A and B, that the truncating rows cut between.
    const QByteArray two = "<checkbox define=\"A\"/><checkbox define=\"B\"/>";
    const QByteArray whole = verticalPanelText(two);
    QTest::newRow("whole panel") << whole << QString() << QStringList{"A", "B"};
    // Unknown attributes and elements produce warnings, but both check boxes around them are still
    // built and nothing is marked.
    QTest::newRow("unknown elements and attributes only warn")
        << verticalPanelText("<checkbox define=\"A\" colour=\"1\"/><gadget/><checkbox define=\"B\"/>")
        << QString() << QStringList{"A", "B"};
    QTest::newRow("stale checksum only warns")
        << QByteArray(whole).replace("define=\"B\"", "define=\"C\"") << QString() << QStringList{"A", "C"};
    QTest::newRow("no checksum only warns") << QByteArray("<zelmlcfg version=\"2.0.0\"><verticalcontainer>" + two
                                                          + "</verticalcontainer></zelmlcfg>")
                                            << QString() << QStringList{"A", "B"};
    // indexOf finds the second define and +4 keeps only "defi" of it, so the stream ends inside
    // the tag. A is built, B never is.
    QTest::newRow("cut short") << whole.left(whole.indexOf("define=\"B\"") + 4) << "XML not well-formed"
                               << QStringList{"A"};
    // Cutting after "</ze" keeps both check boxes and the closing container; only the root's end
    // tag breaks, yet the read is still marked as stopped early.
    QTest::newRow("cut short after the root container")
        << whole.left(whole.indexOf("</zelmlcfg>") + 4) << "XML not well-formed" << QStringList{"A", "B"};
    QTest::newRow("mismatched end tag")
        << verticalPanelText("<checkbox define=\"A\"/><groupcontainer></verticalcontainer>")
        << "XML not well-formed" << QStringList{"A"};
    // Level a is 24 characters, and each of the ten levels b to k names the level before ten
    // times. &k; would therefore expand to 24 times 10^10 characters. The read must stop before
    // that, keeping A but not the edit B that uses it.
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE zelmlcfg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaa\">";
    for (char level = 'b'; level <= 'k'; ++level)
        bomb += QByteArray("<!ENTITY ") + level + " \"" + QByteArray("&").append(char(level - 1)).append(';').repeated(10)
            + "\">";
    bomb += "]>\n<zelmlcfg version=\"2.0.0\"><verticalcontainer><checkbox define=\"A\"/>"
            "<edit define=\"B\" default=\"&k;\"/></verticalcontainer></zelmlcfg>";
    QTest::newRow("entity bomb") << bomb << "XML not well-formed" << QStringList{"A"};
    // Seventy nested containers pass the depth of 64 that the reason names; DEEP inside them is
    // never built.
    QByteArray nested;
    for (int i = 0; i < 70; ++i)
        nested += "<verticalcontainer>";
    nested += "<checkbox define=\"DEEP\"/>";
    for (int i = 0; i < 70; ++i)
        nested += "</verticalcontainer>";
    QTest::newRow("nesting beyond the limit")
        << verticalPanelText("<checkbox define=\"A\"/>" + nested) << "nested deeper than 64" << QStringList{"A"};
    // half.xml, written by the case, ends inside its second check box. The reason names that file;
    // FIRST is built from it and SECOND is not.
    QTest::newRow("broken included fragment")
        << verticalPanelText("<checkbox define=\"A\"/><include x=\"1\">half.xml</include>") << "half.xml"
        << QStringList{"A", "FIRST"};
    // v1.xml declares version 0.5, which an include refuses; the reason names the file and OLD is
    // never built.
    QTest::newRow("included panel refused")
        << verticalPanelText("<checkbox define=\"A\"/><include>v1.xml</include>") << "v1.xml"
        << QStringList{"A"};
}

void TestPanelReader::readsThatStopEarlyAreMarked()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    QFETCH(QStringList, built);
    // Both included files are written for every row, also rows that do not include them.
    write("half.xml", "<groupcontainer><checkbox define=\"FIRST\"/><checkbox define=\"SECOND\"");
    write("v1.xml", signedPanelText("<checkbox define=\"OLD\"/>", QString(), "0.5"));

    // The read itself goes as far as it can, as it always did.
    const ReadOutcome outcome = read(text);
    // Every row reads as successful. Stopping early shows only through stoppedEarly, never through
    // ok.
    QVERIFY(outcome.ok);
    if (reason.isEmpty())
        QVERIFY2(outcome.stoppedEarly.isEmpty(), qPrintable(outcome.stoppedEarly));
    else
        QVERIFY2(outcome.stoppedEarly.contains(reason), qPrintable(outcome.stoppedEarly));
    // The keys are sorted so the comparison does not depend on hash order.
    QStringList defines = fx->panel.registries().elementsByDefine.keys();
    defines.sort();
    QCOMPARE(defines, built);
}

// A read that takes its time says how far it is: counts that grow, never
// beyond the elements there are; a read that is quick says nothing.
void TestPanelReader::elementsAreCountedBeforeTheRead_data()
{
    // Body inside the root, and the total elementsBelowRoot is expected to return, with -1 for
    // "not known".
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("count");
    // The tab container is the root and is not counted. The vertical page, the check box and the
    // text make 3.
    QTest::newRow("elements and containers")
        << "<tabcontainer><verticalcontainer label=\"A\"><checkbox define=\"A\"/><text/></verticalcontainer>"
           "</tabcontainer>" << 3;
    // The combo counts and its item does not, giving 1.
    QTest::newRow("items are no elements")
        << "<verticalcontainer><combo define=\"C\"><item value=\"1\">one</item></combo></verticalcontainer>" << 1;
    // The check box inside the comment and the one inside CDATA are text, not elements; only the
    // text element counts.
    QTest::newRow("comments and CDATA skipped")
        << "<verticalcontainer><!-- <checkbox define=\"X\"/> --><text><![CDATA[<checkbox/>]]></text>"
           "</verticalcontainer>" << 1;
    // An include makes the total unknown, reported as -1, since the included file is not counted
    // ahead.
    QTest::newRow("an include: not known") << "<verticalcontainer><include file=\"a.xml\"/></verticalcontainer>" << -1;
    // With no root container there is nothing to count below, so the answer is -1.
    QTest::newRow("no root container") << "" << -1;
}

void TestPanelReader::elementsAreCountedBeforeTheRead()
{
    QFETCH(QString, body);
    QFETCH(int, count);
    // Elements of the header before the root container are not the panel's.
    QCOMPARE(PanelXmlReader::elementsBelowRoot(signedPanelText(body, QStringLiteral("<svd file=\"a.svd\"/>\n"))),
             count);
}

void TestPanelReader::longReadsReportTheirProgress()
{
    QString body = QStringLiteral("<verticalcontainer>");
    // A thousand check boxes inside one root container: the total expected later.
    for (int i = 0; i < 1000; ++i)
        body += QStringLiteral("<checkbox define=\"P%1\"/>").arg(i);
    body += QStringLiteral("</verticalcontainer>");
    QList<int> counts;
    QList<int> totals;
    // The callback receives the elements read so far and the total known before the read.
    fx->options.progress = [&counts, &totals](int elementsRead, int elementsTotal) {
        counts.append(elementsRead);
        totals.append(elementsTotal);
    };
    // A zero delay lets reports start at once, so even this quick read reports.
    fx->options.progressAfterMs = 0;
    QVERIFY(fx->readPanelFile(path("progress.xml"), signedPanelText(body)));
    QVERIFY(!counts.isEmpty());
    // Sorted with no two equal neighbours means the counts strictly grow.
    QVERIFY(std::is_sorted(counts.cbegin(), counts.cend()));
    QCOMPARE(std::adjacent_find(counts.cbegin(), counts.cend()), counts.cend());
    // The last count may reach 1001 but not beyond.
    QVERIFY(counts.last() <= 1001);
    // The total is known before the read: the check boxes in the root container.
    QCOMPARE(totals.first(), 1000);
    // Every report carries the same total, not a new estimate.
    QCOMPARE(totals.count(1000), totals.size());
    // Reporting does not cut the read short: the last check box is built.
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("P999")));

    counts.clear();
    // A one-hour threshold is never reached by this read, so no report is made at all.
    fx->options.progressAfterMs = 60 * 60 * 1000;
    QVERIFY(fx->readPanelFile(path("progress.xml"), signedPanelText(body)));
    QVERIFY(counts.isEmpty());
}

void TestPanelReader::includedPanelWithoutChecksumKeepsItsFirstElement()
{
    // The first element of an unsigned included panel is a header group: its
    // elements keep the group's header file.
    write("parts/unsigned.xml", "<zelmlcfg version=\"2.0.0\"><header file=\"in.h\">"
                                "<checkbox define=\"GROUPED\"/></header><checkbox define=\"LOOSE\"/></zelmlcfg>");
    // The include is the only child of the root container, and the included file has no checksum.
    const ReadOutcome outcome = read(verticalPanelText("<include>parts/unsigned.xml</include>"));
    QVERIFY(outcome.ok);
    QVERIFY2(outcome.stoppedEarly.isEmpty(), qPrintable(outcome.stoppedEarly));
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("GROUPED"))->header(), QStringLiteral("in.h"));
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("LOOSE"))->header(), QString());
    // The include is reported as manipulated under its own path; the signed panel around it raises
    // nothing.
    QCOMPARE(transcript(), QStringList{"File " + path("parts/unsigned.xml") + " has been manipulated\nDo not use it!"});
}

void TestPanelReader::homePanelIsKnownByItsFlagNotByItsPath()
{
    // versionAbove(1) raises the minor part, so this panel needs a newer program than the running
    // one.
    const QByteArray tooNew = signedPanelText("<verticalcontainer/>", QString(), versionAbove(1));
    write("scripts/index.xml", tooNew);
    // The relative path below resolves against the current directory, set here to the temporary
    // one. It stays set for the cases that follow.
    QDir::setCurrent(dir->path());
    // Without the home-panel flag the too-new version refuses the file, even at the
    // scripts/index.xml path.
    QVERIFY(!readFile(QStringLiteral("scripts/index.xml")).ok);

    fx->options.homePanel = true;
    // The flag alone lets the same file through, and no message is shown.
    QVERIFY(readFile(QStringLiteral("scripts/index.xml")).ok);
    QVERIFY(transcript().isEmpty());
    // Even the home panel must not be of the first format.
    QVERIFY(!read(signedPanelText("<verticalcontainer/>", QString(), "0.9")).ok);
}

void TestPanelReader::checksumCoversTheTextWithoutCarriageReturns()
{
    // Digest of "</checksum>\n", taken with sha256sum.
    QCOMPARE(PanelXmlReader::checksumOf("head</checksum>\n"),
             QByteArray("726c2cfe504ea9b4a27217f0d959d220d88374623ee1760895fc93cb9749cb04"));
    // A checksum without a closing tag covers nothing; checksumOf reports that as a null array
    // rather than a digest.
    QVERIFY(PanelXmlReader::checksumOf("<checksum/>").isNull());

    // Signed over LF text, stored with CR LF: the same panel.
    QByteArray crlf = verticalPanelText("<checkbox define=\"A\"/>");
    // Every line end of the signed text becomes CR LF; the read must still match the signature and
    // show no message.
    crlf.replace("\n", "\r\n");
    QVERIFY(read(crlf).ok);
    QVERIFY(transcript().isEmpty());

    // Also when the device is not in text mode.
    QBuffer buffer(&crlf);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    fx->clearPanelState();
    fx->env.installPrompt({});
    fx->panel.setXMLFile(path("buffer.xml"));
    PanelXmlReader reader(&fx->panel, fx->options);
    QVERIFY(reader.readXml(&buffer));
    QVERIFY(transcript().isEmpty());
}

void TestPanelReader::headerElementsAfterTheRootContainerAreNotRead()
{
    // loadsaveallowed 0 and tooltipconfig 1 come after the root container. The defaults checked
    // below show neither was applied.
    const ReadOutcome outcome =
        read(signedPanelText("<verticalcontainer/><loadsaveallowed value=\"0\"/><tooltipconfig value=\"1\"/>"));
    QVERIFY(outcome.ok);
    QVERIFY(outcome.loadSaveAllowed);
    // 0xFFFF is the tooltip setting a panel has when no tooltipconfig is read.
    QCOMPARE(fx->panel.toolTipSections(), 0xFFFFu);
}

void TestPanelReader::brokenXmlGivesOneClearLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("built");

    // Two check boxes; the rows below break the text at different places around them.
    const QByteArray whole = verticalPanelText("<checkbox define=\"A\"/><checkbox define=\"B\"/>");
    // Truncated inside the second check box: the first is built, the read counts.
    QTest::newRow("truncated file") << whole.left(whole.indexOf("define=\"B\"") + 4) << true
                                    << QStringList{"A"};
    QTest::newRow("mismatched end tag")
        << verticalPanelText("<checkbox define=\"A\"/><groupcontainer></verticalcontainer>") << true
        << QStringList{"A"};
    // A stretch is read as text, so a child element inside it breaks the stream. A before it is
    // kept, B after it is lost.
    QTest::newRow("child where a text is read")
        << verticalPanelText("<checkbox define=\"A\"/><stretch><b/></stretch><checkbox define=\"B\"/>") << true
        << QStringList{"A"};
    // A version element missing its ">" breaks the text before the root container, so the read
    // fails outright.
    QTest::newRow("broken before the root container")
        << signedPanelText("<version label=\"1\"<verticalcontainer/>") << false << QStringList();
    // Bytes that are not XML fail the read and still give a single not-well-formed line.
    QTest::newRow("not XML at all") << QByteArray("\x01\x02 panel?") << false << QStringList();
}

void TestPanelReader::brokenXmlGivesOneClearLine()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, built);

    QCOMPARE(read(text).ok, ok);
    // However the text is broken, exactly one not-well-formed line reaches the console.
    QCOMPARE(console().count(QStringLiteral("XML Error: XML not well-formed:")), 1);
    // The registry holds exactly as many defines as expected, so nothing beyond the listed
    // elements was built.
    QCOMPARE(fx->panel.registries().elementsByDefine.keys().size(), built.size());
    for (const QString &define : qAsConst(built))
        QVERIFY(fx->panel.getActiveElement(define));
}

void TestPanelReader::deepNestingIsCutOffWithAMessage()
{
    // 300 levels, far beyond the limit of 64 named in the message.
    const int levels = 300;
    QByteArray nested;
    for (int i = 0; i < levels; ++i)
        nested += "<verticalcontainer>";
    nested += "<checkbox define=\"DEEP\"/>";
    for (int i = 0; i < levels; ++i)
        nested += "</verticalcontainer>";
    QVERIFY(read(verticalPanelText(nested + "<checkbox define=\"AFTER\"/>")).ok);
    // One message covers the whole subtree that is too deep. The read skips it and goes on with
    // the next sibling, so AFTER is built while DEEP is not.
    QCOMPARE(console().count(QStringLiteral("Elements nested deeper than 64 levels are not read:")), 1);
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("DEEP")));
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("AFTER")));
}

// A read of many small containers hands the new widgets their polish and
// layout requests on the way, but nothing else: a queued call waiting before
// the read runs only once the event loop runs again, and every row is built.
void TestPanelReader::manyRowsReadWithoutRunningQueuedCalls()
{
    QByteArray rows;
    // 300 rows, each a branch holding a horizontal container with a text and a spin box.
    const int count = 300;
    for (int i = 0; i < count; ++i)
        rows += "<branch label=\"R" + QByteArray::number(i) + "\"><horizontalcontainer><text label=\"t\"/>"
                "<spinbox define=\"S" + QByteArray::number(i) + "\"/></horizontalcontainer></branch>";
    bool queuedCallRan = false;
    QObject receiver;
    // Posted before the read. If the reader ran the event loop, this call would run during the
    // read.
    QMetaObject::invokeMethod(&receiver, [&] { queuedCallRan = true; }, Qt::QueuedConnection);
    QVERIFY(read(verticalPanelText("<treecontainer headerlabels=\"A;B\">" + rows + "</treecontainer>")).ok);
    // The queued call is still waiting after the whole read.
    QVERIFY(!queuedCallRan);
    // The first and the last row are both built.
    QVERIFY(find<SpinBox>(QStringLiteral("S0")));
    QVERIFY(find<SpinBox>(QStringLiteral("S%1").arg(count - 1)));
    // Delivering posted events now runs the waiting call, showing it was only held back.
    QCoreApplication::sendPostedEvents();
    QVERIFY(queuedCallRan);
}

void TestPanelReader::absurdNumbersBuildWithoutHarm()
{
    // Extreme sizes, positions, ranges, steps, colours, fonts, and a width list of 5001 entries.
    // The read must succeed and still build the spin boxes.
    const QByteArray elements =
        "<gridcontainer columns=\"2147483647\" size=\"99999999999;5\" pos=\"-2147483648;2147483647\">"
        "<spinbox define=\"S\" range=\"-99999999999999999999;0xFFFFFFFFFFFFFFFFFF\" step=\"99999999999\""
        " default=\"0x\"/>"
        "<doublespinbox define=\"D\" range=\"0.1;99999999999999999999.5\" default=\"1e300\" step=\"1e999\"/>"
        "</gridcontainer>"
        "<treecontainer columnwidths=\"" + QByteArray("9;").repeated(5000) + "9\" stretch=\"-1\"/>"
        "<groupcontainer stretch=\"2147483647\" color=\"999;-1;300;7\" font=\"x,-5,99999,5,700\"/>";
    QVERIFY(read(verticalPanelText(elements)).ok);
    auto *spin = find<SpinBox>(QStringLiteral("S"));
    QVERIFY(spin);
    // Both bounds are beyond what a spin box holds: mistakes, the range stays open.
    QCOMPARE(spin->minimum(), qint64(-0x40000000));
    QCOMPARE(spin->maximum(), qint64(0x40000000));
    QVERIFY(find<DoubleSpinBox>(QStringLiteral("D")));
    // The double spin box's maximum of 99999999999999999999.5 is shown as 1e+20 in the message
    // about its default.
    QVERIFY(console().contains(QStringLiteral("Default value 1e300 is out of allowed range: 0.1..1e+20: D")));
}

void TestPanelReader::messageFloodIsCut()
{
    // 1500 width entries of "x", each invalid: more than the console limit allows.
    const QByteArray bad = "<treecontainer columnwidths=\"" + QByteArray("x;").repeated(1500) + "\"/>";
    QElapsedTimer timer;
    timer.start();
    // The check box without define would add a warning after the tree. The limit is reached first,
    // so that warning must not appear.
    QVERIFY(read(verticalPanelText(bad + "<checkbox/>")).ok);
    QCOMPARE(console().count(QStringLiteral("\"columnwidths\" attribute invalid.")), PanelXmlReader::maxMessages);
    // One closing line says that further messages are left out.
    QCOMPARE(console().count(QStringLiteral("More than 1000 XML errors and warnings: the others are not shown.")), 1);
    QVERIFY(!console().contains(QStringLiteral("Checkbox without define")));
    // The flood of messages must not make the read take more than ten seconds.
    QVERIFY(timer.elapsed() < 10000);
}

void TestPanelReader::everyKindLeavesTheStreamAfterItself_data()
{
    QTest::addColumn<QString>("element");
    // One example of each element kind, with the children or attributes it needs to be read as
    // that kind.
    const QStringList kinds{
        "<checkbox define=\"K\"/>", "<combo define=\"K\"><item label=\"a\" value=\"0\"/></combo>",
        "<spinbox define=\"K\" range=\"0;3\"/>", "<hexspinbox define=\"K\" range=\"0;3\"/>",
        "<doublespinbox define=\"K\" range=\"0;1\"/>", "<slider define=\"K\" range=\"0;3\"/>",
        "<knob define=\"K\" range=\"0;3\"/>", "<edit define=\"K\"/>", "<editbox define=\"K\"/>",
        "<togglebutton define=\"K\" label=\"k\"/>", "<button label=\"k\"/>",
        "<radio define=\"K\"><radiobutton label=\"a\" value=\"0\"/></radio>",
        "<registerview define=\"K\"/>", "<svdtree define=\"K\"/>", "<table define=\"K\"/>",
        "<pinmapper define=\"K\"/>", "<math define=\"K\" formula=\"1\"/>", "<timer define=\"K\"/>",
        "<log define=\"K\"/>", "<led define=\"K\" data=\"X\"/>", "<text label=\"k\"/>", "<stretch/>",
        "<horizontalline/>", "<image file=\"none.png\"/>",
        "<plot><curve label=\"c\" data=\"X\"/></plot>", "<dial data=\"X\"/>", "<thermo data=\"X\"/>",
        "<var define=\"V\" address=\"0x20000000\" size=\"4\"/>"};
    // Each row is named by the element's opening token, such as "<checkbox".
    for (const QString &kind : kinds)
        QTest::newRow(qPrintable(kind.section(QLatin1Char(' '), 0, 0))) << kind;
}

// Whatever an element is, the one after it in the same container is read.
void TestPanelReader::everyKindLeavesTheStreamAfterItself()
{
    QFETCH(QString, element);
    // AFTER_IT is built only if the element before it consumed exactly its own part of the stream.
    // The console is printed on failure to show where the read went astray.
    const ReadOutcome outcome = read(verticalPanelText(element + QStringLiteral("<checkbox define=\"AFTER_IT\"/>")));
    QVERIFY(outcome.ok);
    QVERIFY2(fx->panel.getActiveElement(QStringLiteral("AFTER_IT")), qPrintable(console()));
}

void TestPanelReader::shippedPanelsAreSignedAndLoadCleanly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("defines");
    // Each shipped file with the defines it must build; the home panel is checked only for a clean
    // read.
    QTest::newRow("demo") << QStringLiteral(QUILLMATE_SOURCE_DIR "/examples/demo.xml")
                          << QStringList{"DEMO_OSC_ENABLE", "DEMO_PLL_ENABLE", "DEMO_PLL_MULT",
                                         "DEMO_OSC_TRIM", "DEMO_POWER_MODE", "DEMO_UART_ENABLE",
                                         "DEMO_UART_PARITY", "DEMO_UART_BAUD", "DEMO_SPI_ENABLE"};
    QTest::newRow("home panel") << QStringLiteral(QUILLMATE_SOURCE_DIR "/resources/scripts/index.xml")
                                << QStringList();
}

void TestPanelReader::shippedPanelsAreSignedAndLoadCleanly()
{
    QFETCH(QString, file);
    QFETCH(QStringList, defines);

    QFile source(file);
    // Opened in text mode so CR LF line ends fold to LF, the text the checksum is taken over.
    QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray text = source.readAll();
    // The digest of the file's own text must appear inside its checksum element. If it does not,
    // the failure message gives the digest to put there.
    const QByteArray digest = PanelXmlReader::checksumOf(text);
    QVERIFY2(text.contains("<checksum>" + digest + "</checksum>"),
             qPrintable(QStringLiteral("stale checksum; sign it with %1").arg(QString::fromLatin1(digest))));

    const ReadOutcome outcome = readFile(file);
    // A shipped panel must read with no reporter message and an empty console.
    QVERIFY(outcome.ok);
    QCOMPARE(transcript(), QStringList());
    QCOMPARE(console(), QString());
    for (const QString &define : qAsConst(defines))
        QVERIFY2(fx->panel.getActiveElement(define), qPrintable(define));
}

// ---------------------------------------------------------------------------
// Messages

void TestPanelReader::messageLineFormat()
{
    // The arguments are the text, the link, whether it is an error, then file, line and column.
    // false gives the orange warning label, and the colon in the file path becomes $$$COLON$$$ in
    // the link target.
    QCOMPARE(PanelXmlReader::messageLine(QStringLiteral("SVD file is missing."), QString(), false,
                                         QStringLiteral("C:/p/panel.xml"), 12, 3),
             QStringLiteral("<b><font color=\"orange\"> XML Warning: </font>SVD file is missing. <a href=\"\"></a> "
                            "(<b><a href=\"$xmlopen$C$$$COLON$$$/p/panel.xml$-n12$-c3\">file</a> line 12, "
                            "column 3</b><b>)<br>"));
    // The link is escaped in its target only.
    QCOMPARE(PanelXmlReader::messageLine(QStringLiteral("Duplicate define "), QStringLiteral("MOD:REG"), true,
                                         QStringLiteral("p.xml"), 1, 2),
             QStringLiteral("<b><font color=\"red\"> XML Error: </font>Duplicate define  <a "
                            "href=\"MOD$$$COLON$$$REG\">MOD:REG</a> (<b><a href=\"$xmlopen$p.xml$-n1$-c2\">file</a> "
                            "line 1, column 2</b><b>)<br>"));
    // Placeholders are filled in turn: "%2" in the text becomes the link target.
    QVERIFY(PanelXmlReader::messageLine(QStringLiteral("a %2 b"), QStringLiteral("X"), true, QStringLiteral("f"), 1, 1)
                .contains(QStringLiteral("a X b")));
    // Panel texts cannot add markup of their own.
    QVERIFY(PanelXmlReader::messageLine(QStringLiteral("t"), QStringLiteral("<i>A\"</i>"), true,
                                        QStringLiteral("f"), 1, 1)
                .contains(QStringLiteral("href=\"&lt;i&gt;A&quot;&lt;/i&gt;\">&lt;i&gt;A&quot;&lt;/i&gt;</a>")));
    // Every colon in the path is escaped, the drive's and the one in the name alike. Line and
    // column follow $-n and $-c.
    QCOMPARE(PanelXmlReader::positionLink(QStringLiteral("C:/a:b.xml"), 7, 9),
             QStringLiteral("$xmlopen$C$$$COLON$$$/a$$$COLON$$$b.xml$-n7$-c9"));
}

void TestPanelReader::consoleLinesLinkToThePosition()
{
    // A check box without define gives a warning whose link points into the generated panel.
    const ReadOutcome outcome = read(verticalPanelText("<checkbox/>"));
    QVERIFY(outcome.ok);
    QVERIFY(console().contains(QStringLiteral("XML Warning: Checkbox without define is not allowed:")));
    const QString html = fx->consoleHtml();
    // The expected position is where verticalPanelText puts that check box; the HTML is printed on
    // failure.
    QVERIFY2(html.contains(PanelXmlReader::positionLink(path("panel.xml"), 5, 11)), qPrintable(html));

    // After a failed read the caller gets the position alone.
    const ReadOutcome failed = read(signedPanelText("<version label=\"1\"/>"));
    QVERIFY(!failed.ok);
    QVERIFY(failed.errorLink.startsWith(QStringLiteral("<b><a href=\"$xmlopen$")));
    QVERIFY(failed.errorLink.endsWith(QStringLiteral("</b><b><br>")));
}

// ---------------------------------------------------------------------------
// Header elements

void TestPanelReader::headerElementValues()
{
    ReadOutcome outcome = read(signedPanelText(
        "<version label=\"1.0\"/><version label=\"1.1\"/>"
        "<tooltipconfig value=\"0xC\"/><loadsaveallowed value=\"2\"/>"
        "<ioconfig port=\" com3 \" settings=\"9600\"/><iocheck mode=\"65537\"/>"
        "<fwversion min=\"1.2.3\" max=\"2.*\"/><infosource forumurl=\"http://f\" tooltip=\"Ask\"/>"
        "<documents path=\"docs\"/><parametermap file=\"p.xml\"/>"
        "<pinmapping file=\"pins.xml\"/><terminal port=\"X\"/>"
        "<verticalcontainer/>"));
    QVERIFY(outcome.ok);
    // Of two version elements, the later one wins, for both the version text and the original
    // version.
    QCOMPARE(fx->panel.header().xmlVersion, QStringLiteral("1.1"));
    QCOMPARE(fx->panel.header().xmlOriginalVersion, QStringLiteral("1.1"));
    // 0xC reads as 12, so hexadecimal values are accepted here.
    QCOMPARE(fx->panel.toolTipSections(), 12u);
    // loadsaveallowed 2 still allows loading and saving.
    QVERIFY(outcome.loadSaveAllowed);
    // The port name is trimmed of the blanks around it.
    QCOMPARE(fx->panel.header().ioPortName, QStringLiteral("com3"));
    QCOMPARE(fx->panel.header().ioPortSettings, QStringLiteral("9600"));
    // iocheck 65537 lands in 16 bits as 1, that is 65537 minus 65536.
    QCOMPARE(fx->panel.header().ioCheckMode, quint16(1));
    // "2.*" as maximum reads as 2.255.255: the star stands for 255 in the parts it replaces.
    QCOMPARE(fx->panel.header().fwVersionRangeText(), QStringLiteral("V.1.2.3..V.2.255.255"));
    QCOMPARE(fx->panel.header().forumUrl, QStringLiteral("http://f"));
    QCOMPARE(fx->panel.header().forumToolTip, QStringLiteral("Ask"));
    QCOMPARE(fx->panel.header().documentsPath, QStringLiteral("docs"));
    // The two files named are not there: each is said once, nothing else.
    const QStringList lines = console().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The two missing files, the parameter map and the pin mapping, give one line each and nothing
    // else.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith("XML Warning: Parametermap file \"") && lines.at(0).contains("p.xml"),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith("XML Warning: Pinmapping file is missing."), qPrintable(lines.at(1)));

    // Values that are not numbers leave tooltip sections at 0 and load/save disallowed. An
    // ioconfig without attributes leaves the port empty.
    outcome = read(signedPanelText("<tooltipconfig value=\"many\"/><loadsaveallowed value=\"no\"/>"
                                   "<ioconfig/><verticalcontainer/>"));
    QCOMPARE(fx->panel.toolTipSections(), 0u);
    QVERIFY(!outcome.loadSaveAllowed);
    QCOMPARE(fx->panel.header().ioPortName, QString());

    // A new read starts from the defaults.
    outcome = read(verticalPanelText(""));
    QCOMPARE(fx->panel.toolTipSections(), 0xFFFFu);
    QVERIFY(outcome.loadSaveAllowed);
    QCOMPARE(fx->panel.header().forumUrl, QString());
}

void TestPanelReader::labelsNameParameterFields_data()
{
    QTest::addColumn<bool>("withMap");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");

    // Each row says whether the panel names the parameter map, the check box's label, and the text
    // expected on screen.
    QTest::newRow("text") << true << "$Clock.Text" << "Core clock";
    QTest::newRow("unit in any case") << true << "$Clock.unit" << " MHz";
    QTest::newRow("comment") << true << "$Clock.Comment" << "Clock of the core";
    QTest::newRow("second record") << true << "$Gain.Text" << "Amplifier gain";
    QTest::newRow("other suffix") << true << "$Clock.x" << "$Clock.x";
    QTest::newRow("unknown name") << true << "$Nothing.Text" << "$Nothing.Text";
    QTest::newRow("no dollar") << true << "Clock.Text" << "Clock.Text";
    QTest::newRow("no dot") << true << "$Clock" << "$Clock";
    QTest::newRow("no parameter map") << false << "$Clock.Text" << "$Clock.Text";
}

void TestPanelReader::labelsNameParameterFields()
{
    QFETCH(bool, withMap);
    QFETCH(QString, label);
    QFETCH(QString, shown);

    // Two parameter records; Clock has Text, Unit and a lower-case comment attribute, Gain only
    // Text.
    write("params.xml", "<parameters>"
                        "<parameter ID=\"C\" VarName=\"Clock\" Text=\"Core clock\" Unit=\" MHz\" "
                        "comment=\"Clock of the core\"/>"
                        "<parameter ID=\"G\" VarName=\"Gain\" Text=\"Amplifier gain\"/>"
                        "</parameters>");
    // Without the parametermap element, the label is shown exactly as written.
    const QByteArray map = withMap ? "<parametermap file=\"params.xml\"/>" : "";
    QVERIFY(read(signedPanelText(map + "<verticalcontainer><checkbox define=\"BOX\" label=\"" + label.toUtf8()
                                 + "\"/></verticalcontainer>"))
                .ok);
    auto *box = find<CheckBox>(QStringLiteral("BOX"));
    QVERIFY(box);
    // "$Clock.unit" finds Unit of the Clock record and shows " MHz" with its leading blank. The
    // suffix matches in any case.
    QCOMPARE(box->text(), shown);
}

void TestPanelReader::headerFileWarnings_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("hasSvd");

    // A missing SVD file is warned about, but the panel still counts as having one.
    QTest::newRow("svd missing") << QByteArray("<svd file=\"gone.svd\"/>") << "SVD file is missing." << true;
    QTest::newRow("svd present") << QByteArray("<svd file=\"here.txt\"/>") << "" << true;
    // An empty file attribute gives no SVD file and no warning.
    QTest::newRow("svd empty: no warning") << QByteArray("<svd file=\"\"/>") << "" << false;
    QTest::newRow("migration missing") << QByteArray("<migration file=\"m.txt\"/>")
                                       << "Migration file is missing." << false;
    // The disclaimer is looked for beside the panel, and the warning shows that full path in
    // native separators.
    QTest::newRow("disclaimer missing") << QByteArray("<disclaimer file=\"d.txt\"/>")
                                        << "Disclaimer file \"" + QDir::toNativeSeparators(path("d.txt")) + "\" is missing."
                                        << false;
    QTest::newRow("disclaimer beside the panel") << QByteArray("<disclaimer file=\"here.txt\"/>") << ""
                                                 << false;
}

void TestPanelReader::headerFileWarnings()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, warning);
    QFETCH(bool, hasSvd);

    // here.txt beside the panel is the present file for the rows that expect no warning.
    write("here.txt", "x");
    const ReadOutcome outcome = read(signedPanelText(header + "<verticalcontainer/>"));
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.hasSvdFile, hasSvd);
    if (warning.isEmpty())
        QCOMPARE(console(), QString());
    else
        QCOMPARE(console().count(QStringLiteral("XML Warning: ") + warning), 1);
}

// ---------------------------------------------------------------------------
// Dispatcher

void TestPanelReader::startConditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("defines");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<bool>("isCondition"); // some -d list decides it

    QTest::newRow("equal") << "CHIP==A" << "CHIP=A" << true << true;
    // Blanks and quotes around the condition's value, and blanks around entries of the -d list,
    // are ignored.
    QTest::newRow("blanks and quotes around the value") << " CHIP == \"A\" " << "X=1; CHIP = A ;" << true << true;
    // Quotes in the -d list stay part of the value, so a quoted A does not equal A.
    QTest::newRow("quotes on the command line are kept") << "CHIP==A" << "CHIP=\"A\"" << false << true;
    QTest::newRow("other value") << "CHIP==A" << "CHIP=B" << false << true;
    // With no -d list, even != does not hold.
    QTest::newRow("no -d list at all") << "CHIP!=A" << "" << false << true;
    QTest::newRow("not equal, other value") << "CHIP!=A" << "CHIP=B" << true << true;
    QTest::newRow("not equal, same value") << "CHIP!=A" << "CHIP=A" << false << true;
    // != needs the name to be present: an absent name makes it false.
    QTest::newRow("not equal, name absent") << "CHIP!=A" << "OTHER=B" << false << true;
    QTest::newRow("empty value") << "CHIP==" << "CHIP=" << true << true;
    // This and the rows up to the list are no conditions at all: no operator, a single =, two
    // operators, no name, an extra =, both operators, or a list.
    QTest::newRow("no operator") << "CHIP" << "CHIP=A" << false << false;
    QTest::newRow("one =") << "CHIP=A" << "CHIP=A" << false << false;
    QTest::newRow("two operators") << "A==B==C" << "A=B" << false << false;
    QTest::newRow("no name") << " ==A" << "CHIP=A" << false << false;
    QTest::newRow("= beside the operator") << "CHIP!==A" << "CHIP=A" << false << false;
    QTest::newRow("both operators") << "CHIP==A!=B" << "CHIP=A" << false << false;
    QTest::newRow("a list of conditions") << "CHIP==A;REV==2" << "CHIP=A;REV=2" << false << false;
    // Names are compared with case, but a lower-case name is still a well-formed condition.
    QTest::newRow("names are case-sensitive") << "chip==A" << "CHIP=A" << false << true;
    // An entry without = is passed over, and the next entry decides.
    QTest::newRow("entry without = decides nothing") << "CHIP==A" << "CHIP;CHIP=A" << true << true;
    // "CHIP=A=B" gives CHIP the value A; what follows the second = is dropped.
    QTest::newRow("value ends at a second =") << "CHIP==A" << "CHIP=A=B" << true << true;
}

void TestPanelReader::startConditions()
{
    QFETCH(QString, condition);
    QFETCH(QString, defines);
    QFETCH(bool, holds);
    QFETCH(bool, isCondition);
    // Whether the condition holds and whether it counts as a condition at all are checked
    // separately.
    QCOMPARE(PanelXmlReader::startConditionHolds(condition, defines), holds);
    QCOMPARE(PanelXmlReader::isStartCondition(condition), isCondition);
}

void TestPanelReader::startConditionDecidesWhetherAnElementIsBuilt()
{
    const QByteArray text = verticalPanelText("<groupcontainer startcond=\"CHIP==A\"><checkbox define=\"IN\"/></groupcontainer>"
                                              "<checkbox define=\"OUT\" startcond=\"CHIP!=A\"/>");
    // With CHIP=A the group's condition holds, so IN is built, and OUT's != fails.
    fx->options.defines = QStringLiteral("CHIP=A");
    QVERIFY(read(text).ok);
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("IN")));
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("OUT")));

    // With no defines neither condition holds: neither element is built, and skipping them raises
    // no message.
    fx->options.defines.clear();
    QVERIFY(read(text).ok);
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("IN")));
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("OUT")));
    QCOMPARE(console(), QString());
}

void TestPanelReader::dispatcherNamesAreExact()
{
    // Each piece tests one rule of name matching: a branch in and out of a tree, a capitalised
    // tag, an unknown element with a child, a stray item, an editbox without define, and a version
    // element inside a container.
    QVERIFY(read(verticalPanelText("<treecontainer><checkbox uielement=\"branch\" define=\"BR\"/></treecontainer>"
                                   "<checkbox uielement=\"Branch\" define=\"PLAIN\"/>"
                                   "<Button define=\"UPPER\"/><unknown define=\"U\"><checkbox define=\"INNER\"/></unknown>"
                                   "<combo define=\"LATER\"><item label=\"x\"/></combo><item/>"
                                   "<editbox/><version label=\"7\">text</version>"))
                .ok);
    auto *branchBox = find<CheckBox>(QStringLiteral("BR"));
    QVERIFY(branchBox);
    // A branch check box is an item widget of the tree, so its parent's parent is the tree view.
    QVERIFY(qobject_cast<QTreeWidget *>(branchBox->parentWidget()->parentWidget()));
    // uielement "Branch" in another case is an ordinary check box in the box layout.
    QVERIFY(qobject_cast<QBoxLayout *>(find<CheckBox>(QStringLiteral("PLAIN"))->parentWidget()->layout()));
    // "<Button>" is not "<button>": tag names are compared exactly, and nothing is built.
    QVERIFY(!find<QWidget>(QStringLiteral("UPPER")));
    // An unknown element is skipped together with its children.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("INNER")));
    // The combo before the stray item is built; the item outside it gives one warning.
    QVERIFY(find<ComboBox>(QStringLiteral("LATER")));
    QCOMPARE(console().count(QStringLiteral("XML Warning: Found <item> element that's not within a <combo> element")), 1);
    QCOMPARE(console().count(QStringLiteral("XML Warning: Editbox without define is not allowed:")), 1);
    // The editbox is still built despite its missing define.
    QCOMPARE(root()->findChildren<TextEdit *>().size(), 1);
    // Inside containers a version element sets the version text only.
    QCOMPARE(fx->panel.header().xmlVersion, QStringLiteral("7"));
    QCOMPARE(fx->panel.header().xmlOriginalVersion, QString());
}

void TestPanelReader::headerGroupsNameTheHeaderFile()
{
    const ReadOutcome outcome = read(signedPanelText(
        "<version label=\"3.1\"/><verticalcontainer>"
        "<header file=\"a.h\"><checkbox define=\"IN_A\"/><checkbox define=\"OWN\" header=\"own.h\"/></header>"
        "<checkbox define=\"NONE\"/>"
        "<radio define=\"R\"><header file=\"b.h\"><radiobutton label=\"x\"/></header></radio>"
        "</verticalcontainer>"));
    QVERIFY(outcome.ok);
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("IN_A"))->header(), QStringLiteral("a.h"));
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("OWN"))->header(), QStringLiteral("own.h"));
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("NONE"))->header(), QString());
    // Each header file named in the panel is recorded with the panel's version, including one
    // named on an element.
    QCOMPARE(outcome.headerVersions.value(QStringLiteral("a.h")), QStringLiteral("3.1"));
    QCOMPARE(outcome.headerVersions.value(QStringLiteral("own.h")), QStringLiteral("3.1"));
    // A radio button inside a header group has no group to join.
    QCOMPARE(find<ButtonGroup>(QStringLiteral("R"))->buttons().size(), 0);
    // The warning is the same as for a radio button outside any radio group.
    QCOMPARE(console().count(QStringLiteral("Found <radiobutton> element that's not within a <radio> element")), 1);
}

// ---------------------------------------------------------------------------
// Containers

void TestPanelReader::containerNamesCountAcrossLoads()
{
    const QByteArray text = verticalPanelText("<absolutecontainer/><absolutecontainer/>");
    QVERIFY(read(text).ok);
    // Generated names are ABSOLUTE_ followed by a number.
    const QList<QWidget *> first = root()->findChildren<QWidget *>(QRegularExpression("^ABSOLUTE_\\d+$"));
    QCOMPARE(first.size(), 2);
    // mid(9) drops "ABSOLUTE_", leaving the number; the second container gets the next one.
    const int n = first.at(0)->objectName().mid(9).toInt();
    QCOMPARE(first.at(1)->objectName(), QStringLiteral("ABSOLUTE_%1").arg(n + 1));
    QCOMPARE(root()->objectName(), QStringLiteral("VERT_ROOT"));

    // A second load of the same text carries the numbering on: n+2 and n+3, not n and n+1 again.
    QVERIFY(read(text).ok);
    QVERIFY(find<QWidget>(QStringLiteral("ABSOLUTE_%1").arg(n + 2)));
    QVERIFY(find<QWidget>(QStringLiteral("ABSOLUTE_%1").arg(n + 3)));
}

void TestPanelReader::boxStretchBits_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("stretch");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");

    // For each box kind, stretch bit 1 adds a spacer before the contents and bit 2 one after; 3
    // gives both.
    for (const char *kind : {"groupcontainer", "horizontalcontainer", "verticalcontainer"}) {
        QTest::addRow("%s 0", kind) << QByteArray(kind) << "0" << false << false;
        QTest::addRow("%s 1", kind) << QByteArray(kind) << "1" << true << false;
        QTest::addRow("%s 2", kind) << QByteArray(kind) << "2" << false << true;
        QTest::addRow("%s 3", kind) << QByteArray(kind) << "3" << true << true;
    }
}

void TestPanelReader::boxStretchBits()
{
    QFETCH(QByteArray, kind);
    QFETCH(QString, stretch);
    QFETCH(bool, before);
    QFETCH(bool, after);

    QVERIFY(read(verticalPanelText("<" + kind + " define=\"BOX\" stretch=\"" + stretch.toLatin1()
                                   + "\"><checkbox define=\"C\"/></" + kind + ">"))
                .ok);
    QWidget *box = find<CheckBox>(QStringLiteral("C"))->parentWidget();
    // A box with a define is registered under that define.
    QCOMPARE(fx->panel.registries().containersByName.value(QStringLiteral("BOX")), dynamic_cast<Container *>(box));
    auto *layout = qobject_cast<QBoxLayout *>(box->layout());
    QVERIFY(layout);
    // One item for the check box plus one per spacer, so stretch 3 gives 3.
    QCOMPARE(layout->count(), 1 + int(before) + int(after));
    QCOMPARE(layout->itemAt(0)->spacerItem() != nullptr, before);
    QCOMPARE(layout->itemAt(layout->count() - 1)->spacerItem() != nullptr, after);
}

void TestPanelReader::tabContainers()
{
    QVERIFY(read(signedPanelText("<tabcontainer label=\"Main\" resize=\"0\">"
                                 "<tabcontainer label=\"Inner\" desc=\"inner tip\"/>"
                                 "<tabcontainer define=\"TABS\"/>"
                                 "<tabcontainer resize=\"1\"/>"
                                 "</tabcontainer>"))
                .ok);
    auto *rootTabs = qobject_cast<TabWidget *>(root());
    QVERIFY(rootTabs);
    // The root tab container is named TAB_ROOT and registered by its label.
    QCOMPARE(rootTabs->objectName(), QStringLiteral("TAB_ROOT"));
    QCOMPARE(fx->panel.registries().tabWidgetsByName.value(QStringLiteral("Main")), static_cast<Container *>(rootTabs));
    // The three tab containers inside become its pages.
    QCOMPARE(rootTabs->count(), 3);
    // desc becomes the tooltip of that page's tab.
    QCOMPARE(rootTabs->tabToolTip(0), QStringLiteral("inner tip"));

    auto *inner = dynamic_cast<TabWidget *>(fx->panel.registries().tabWidgetsByName.value(QStringLiteral("Inner")));
    QVERIFY(inner);
    // A labelled tab container does not get a generated TAB_ name; the unlabelled one below does.
    QVERIFY(!inner->objectName().startsWith(QStringLiteral("TAB_")));
    auto *named = find<TabWidget>(QStringLiteral("TABS"));
    QVERIFY(named);
    // A tab container with a define is registered among the containers under it.
    QCOMPARE(fx->panel.registries().containersByName.value(QStringLiteral("TABS")), static_cast<Container *>(named));
    auto *sized = qobject_cast<TabWidget *>(rootTabs->widget(2));
    QVERIFY(sized->objectName().startsWith(QStringLiteral("TAB_")));

    // resize 0: neither change connection; absent: the changed tab; 1: the sizes.
    const auto changed = &QTabWidget::currentChanged;
    QVERIFY(!QObject::disconnect(rootTabs, changed, rootTabs, &TabWidget::changedTab));
    QVERIFY(!QObject::disconnect(rootTabs, changed, rootTabs, &TabWidget::updateSizes));
    QVERIFY(QObject::disconnect(inner, changed, inner, &TabWidget::changedTab));
    QVERIFY(!QObject::disconnect(inner, changed, inner, &TabWidget::updateSizes));
    QVERIFY(QObject::disconnect(sized, changed, sized, &TabWidget::updateSizes));
    // Both the root and the defined tab container are connected to the panel's math label update.
    QVERIFY(takeConnection(rootTabs, &TabWidget::updateMathLabels, &fx->panel, &Panel::on_updateMathLabel));
    QVERIFY(takeConnection(named, &TabWidget::updateMathLabels, &fx->panel, &Panel::on_updateMathLabel));
}

void TestPanelReader::tabPagesWithSelectLists()
{
    QVERIFY(read(signedPanelText("<tabcontainer>"
                                 "<verticalcontainer label=\"P1\" selectsetdef=\"A=1;B=2\">"
                                 "<groupcontainer define=\"INNER\" selectsetdef=\"C=1\"/></verticalcontainer>"
                                 "<gridcontainer label=\"P2\" unselectsetdef=\"A=0\"/>"
                                 "<absolutecontainer label=\"P3\"/>"
                                 "</tabcontainer>"))
                .ok);
    auto *tabs = qobject_cast<TabWidget *>(root());
    QWidget *first = tabs->widget(0);
    // selectsetdef is split at ';' into a list stored as a property of the page.
    QCOMPARE(first->property("selectsetdef").toStringList(), QStringList({"A=1", "B=2"}));
    // Without unselectsetdef the property holds one empty string, which is what splitting an empty
    // text gives.
    QCOMPARE(first->property("unselectsetdef").toStringList(), QStringList({""}));
    QCOMPARE(tabs->widget(1)->property("unselectsetdef").toStringList(), QStringList({"A=0"}));
    // After the read, lastPage is the first page.
    QCOMPARE(tabs->lastPage, first);
    // Two pages carry a list, so the count is 2; P3 carries none.
    QCOMPARE(tabs->setDefPageCount, 2);
    auto *firstPage = qobject_cast<VerticalWidget *>(first);
    auto *thirdPage = qobject_cast<AbsoluteWidget *>(tabs->widget(2));
    QVERIFY(firstPage && thirdPage);
    // Only a page with a list is connected to the tab change.
    QVERIFY(takeConnection(tabs, &QTabWidget::currentChanged, firstPage, &VerticalWidget::childSetDef));
    QVERIFY(!takeConnection(tabs, &QTabWidget::currentChanged, thirdPage, &AbsoluteWidget::childSetDef));
    // Only pages of a tab container take select lists.
    auto *inner = dynamic_cast<QWidget *>(fx->panel.registries().containersByName.value(QStringLiteral("INNER")));
    QVERIFY(!inner->property("selectsetdef").isValid());
    // The page's label is kept as its my_label property.
    QCOMPARE(elementPropertyOf(first, "my_label").toString(), QStringLiteral("P1"));
}

void TestPanelReader::treeAndGridContainers()
{
    QVERIFY(read(verticalPanelText("<treecontainer/>"
                                   "<treecontainer headerlabels=\"Name;Value\" columnwidths=\"150;;90\"/>"
                                   "<gridcontainer columns=\"3\"/><gridcontainer columns=\"0\"/><gridcontainer/>"))
                .ok);
    const QList<TreeWidget *> trees = root()->findChildren<TreeWidget *>();
    QCOMPARE(trees.size(), 2);
    // A tree without headerlabels shows an empty header.
    QCOMPARE(trees.at(0)->view()->headerItem()->text(0), QString());
    QCOMPARE(trees.at(1)->view()->headerItem()->text(1), QStringLiteral("Value"));
    // The empty middle entry of "150;;90" gives one warning; the entries around it are still
    // applied.
    QCOMPARE(trees.at(1)->view()->columnWidth(0), 150);
    QCOMPARE(trees.at(1)->view()->columnWidth(2), 90);
    QCOMPARE(console().count(QStringLiteral("\"columnwidths\" attribute invalid.")), 1);

    const QList<GridWidget *> grids = root()->findChildren<GridWidget *>();
    QCOMPARE(grids.size(), 3);
    // A usable column count is applied to the grid.
    QCOMPARE(grids.at(0)->columns(), 3);
    // No usable count keeps the grid's own four columns.
    QCOMPARE(grids.at(1)->columns(), 4);
    QCOMPARE(grids.at(2)->columns(), 4);
}

void TestPanelReader::commonAttributes_data()
{
    QTest::addColumn<QByteArray>("element");
    // check is a keyword and an expected value, such as "fixed 120x30"; warning is an expected
    // console text, empty for none.
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("warning");

    QTest::newRow("size fixes both") << QByteArray("<checkbox define=\"W\" size=\"120;30\"/>") << "fixed 120x30" << "";
    QTest::newRow("size -1;-1 fixes nothing") << QByteArray("<checkbox define=\"W\" size=\"-1;-1\"/>") << "free" << "";
    QTest::newRow("size 120;-1 fixes the width") << QByteArray("<checkbox define=\"W\" size=\"120;-1\"/>")
                                                << "width 120" << "";
    QTest::newRow("size with three parts") << QByteArray("<checkbox define=\"W\" size=\"1;2;3\"/>") << "free"
                                          << "\"size\" attribute invalid.";
    // A word in a size reads as 0 and is warned about, but the height still applies, giving 0x30.
    QTest::newRow("size with a word") << QByteArray("<checkbox define=\"W\" size=\"wide;30\"/>")
                                     << "fixed 0x30" << "\"size\" attribute invalid.";
    QTest::newRow("size policy") << QByteArray("<checkbox define=\"W\" sizepolicy=\"expanding;fixed\"/>")
                                 << "policy expanding" << "";
    // Size policy names are case-sensitive: "Expanding" is refused, and the horizontal policy ends
    // up fixed.
    QTest::newRow("size policy in other case") << QByteArray("<checkbox define=\"W\" sizepolicy=\"Expanding;fixed\"/>")
                                               << "policy fixed" << "\"sizepolicy\" attribute invalid.";
    QTest::newRow("pos") << QByteArray("<absolutecontainer><checkbox define=\"W\" pos=\"10;20\"/></absolutecontainer>")
                         << "at 10,20" << "";
    // A pos with one part is refused, and the widget stays at 0,0.
    QTest::newRow("pos with one part") << QByteArray("<checkbox define=\"W\" pos=\"10\"/>") << "at 0,0"
                                       << "\"pos\" attribute invalid.";
    QTest::newRow("colour of two parts") << QByteArray("<checkbox define=\"W\" color=\"1;2\"/>") << "color invalid"
                                         << "\"color\" attribute invalid.";
    QTest::newRow("colour with alpha") << QByteArray("<checkbox define=\"W\" color=\"10;20;30;40\"/>")
                                       << "color 10,20,30,40" << "";
    // A button's colour goes into a style sheet for both its plain and checked states.
    QTest::newRow("button colour style sheet") << QByteArray("<button define=\"W\" color=\"1;2;3;4\"/>")
                                              << "sheet QPushButton{background-color: rgb(1,2,3,4);}"
                                                 "QPushButton:checked{background-color: rgb(1,2,3,4);}"
                                              << "";
    // "0" does not hide the element; "false" on the next row does.
    QTest::newRow("visible 0 stays visible") << QByteArray("<checkbox define=\"W\" visible=\"0\"/>") << "shown" << "";
    QTest::newRow("visible false hides") << QByteArray("<checkbox define=\"W\" visible=\"false\"/>") << "hidden" << "";
    QTest::newRow("readonly 0") << QByteArray("<checkbox define=\"W\" readonly=\"0\"/>") << "takes the mouse" << "";
    QTest::newRow("readonly 1") << QByteArray("<checkbox define=\"W\" readonly=\"1\"/>") << "no mouse" << "";
    // A word for enabled disables the element, while numbers such as 5 or 7 leave it enabled in
    // pushButtons and defineBinding.
    QTest::newRow("enabled word disables") << QByteArray("<checkbox define=\"W\" enabled=\"yes\"/>") << "disabled" << "";
    // A container without colour fills its background with opaque white.
    QTest::newRow("container without colour is white")
        << QByteArray("<groupcontainer define=\"W\"/>") << "window 255,255,255,255" << "";
    QTest::newRow("container colour") << QByteArray("<groupcontainer define=\"W\" color=\"1;2;3\"/>")
                                      << "window 1,2,3,255" << "";
    // A missing image is warned about, but its name is kept in the image property.
    QTest::newRow("image missing") << QByteArray("<groupcontainer define=\"W\" image=\"none.png\"/>")
                                   << "image none.png" << "Image file not found in UI element";
    QTest::newRow("texts kept as written")
        << QByteArray("<checkbox define=\"W\" tooltip=\"tip\" unit=\"mV\" expand=\"1\" font=\"Sans,11\"/>")
        << "properties" << "";
}

void TestPanelReader::commonAttributes()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, check);
    QFETCH(QString, warning);

    QVERIFY(read(verticalPanelText(element)).ok);
    // W is looked up three ways: by object name, as a registered container, then as a registered
    // push button. The rows include containers and buttons that the first lookup alone does not
    // reach.
    QWidget *widget = find<QWidget>(QStringLiteral("W"));
    if (!widget)
        widget = dynamic_cast<QWidget *>(fx->panel.registries().containersByName.value(QStringLiteral("W")));
    if (!widget)
        widget = fx->panel.registries().pushButtonsByName.value(QStringLiteral("W"));
    QVERIFY(widget);
    // "fixed 120x30" splits into the keyword "fixed" and the value "120x30".
    const QString what = check.section(' ', 0, 0);
    const QString value = check.section(' ', 1);
    const QColor windowColor = widget->palette().color(QPalette::Window);
    if (what == QLatin1String("fixed")) {
        QCOMPARE(widget->minimumSize(), widget->maximumSize());
        QCOMPARE(QStringLiteral("%1x%2").arg(widget->minimumWidth()).arg(widget->minimumHeight()), value);
    } else if (what == QLatin1String("free")) {
        // With no size given, the maximum stays unbounded.
        QCOMPARE(widget->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    } else if (what == QLatin1String("width")) {
        QCOMPARE(widget->minimumWidth(), 120);
        QCOMPARE(widget->maximumWidth(), 120);
        QCOMPARE(widget->maximumHeight(), QWIDGETSIZE_MAX);
    } else if (what == QLatin1String("policy")) {
        QCOMPARE(widget->sizePolicy().horizontalPolicy(),
                 value == QLatin1String("expanding") ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    } else if (what == QLatin1String("at")) {
        QCOMPARE(QStringLiteral("%1,%2").arg(widget->x()).arg(widget->y()), value);
    } else if (what == QLatin1String("color")) {
        // A check box shows the colour as its text colour.
        if (value != QLatin1String("invalid"))
            QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(10, 20, 30, 40));
    } else if (what == QLatin1String("sheet")) {
        QCOMPARE(widget->styleSheet(), value);
    } else if (what == QLatin1String("shown")) {
        QVERIFY(!widget->isHidden());
    } else if (what == QLatin1String("hidden")) {
        QVERIFY(widget->isHidden());
    } else if (what == QLatin1String("takes")) {
        QVERIFY(!widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(elementPropertyOf(widget, "my_readonly").toString(), QStringLiteral("0"));
    } else if (what == QLatin1String("no")) {
        QVERIFY(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    } else if (what == QLatin1String("disabled")) {
        QVERIFY(!widget->isEnabled());
    } else if (what == QLatin1String("window")) {
        QVERIFY(widget->autoFillBackground());
        QCOMPARE(QStringLiteral("%1,%2,%3,%4").arg(windowColor.red()).arg(windowColor.green())
                     .arg(windowColor.blue()).arg(windowColor.alpha()),
                 value);
    } else if (what == QLatin1String("image")) {
        QCOMPARE(elementPropertyOf(widget, "image").toString(), value);
    } else if (what == QLatin1String("properties")) {
        QCOMPARE(elementPropertyOf(widget, "tooltip").toString(), QStringLiteral("tip"));
        QCOMPARE(elementPropertyOf(widget, "unit").toString(), QStringLiteral("mV"));
        QCOMPARE(elementPropertyOf(widget, "expand").toString(), QStringLiteral("1"));
        QCOMPARE(elementPropertyOf(widget, "my_font").toString(), QStringLiteral("Sans,11"));
        QCOMPARE(widget->font().pointSize(), 11);
    } else {
        QFAIL("unknown check");
    }
    // Warnings end with the element's define, here W, and each expected warning must appear once.
    if (warning.isEmpty())
        QCOMPARE(console(), QString());
    else
        QCOMPARE(console().count(QStringLiteral("XML Warning: ") + warning + QStringLiteral(" W")), 1);
}

// The common attributes whose effect depends on the kind: readonly, color,
// a child's stretch and the setDef shortcuts.
void TestPanelReader::commonAttributesByKind_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<QString>("check");

    // readonly on these kinds blocks mouse and focus.
    for (const char *kind : {"checkbox", "combo", "spinbox", "hexspinbox", "doublespinbox"}) {
        QTest::addRow("readonly %s", kind)
            << QByteArray("<") + kind + " define=\"W\" readonly=\"1\"/>" << "no input";
    }
    // Edits use their own read-only mode and keep taking the mouse.
    QTest::newRow("readonly edit") << QByteArray("<edit define=\"W\" readonly=\"1\"/>") << "read-only line";
    QTest::newRow("readonly editbox") << QByteArray("<editbox define=\"W\" readonly=\"1\"/>") << "read-only text";
    // These kinds keep taking input; the readonly value is only stored on them.
    for (const char *kind : {"slider", "knob", "togglebutton"}) {
        QTest::addRow("readonly %s", kind)
            << QByteArray("<") + kind + " define=\"W\" readonly=\"1\"/>" << "takes input";
    }

    // Each row names where a kind shows its colour: a plot's canvas, one palette role, or a style
    // sheet.
    QTest::newRow("color plot") << QByteArray("<plot define=\"W\" color=\"1;2;3\"/>") << "canvas";
    QTest::newRow("color knob") << QByteArray("<knob define=\"W\" color=\"1;2;3\"/>") << "role button";
    QTest::newRow("color slider") << QByteArray("<slider define=\"W\" color=\"1;2;3\"/>") << "role own";
    QTest::newRow("color checkbox") << QByteArray("<checkbox define=\"W\" color=\"1;2;3\"/>") << "role text";
    QTest::newRow("color spinbox") << QByteArray("<spinbox define=\"W\" color=\"1;2;3\"/>") << "role base";
    QTest::newRow("color combo") << QByteArray("<combo define=\"W\" color=\"1;2;3\"/>") << "role base sheet";
    QTest::newRow("color togglebutton") << QByteArray("<togglebutton define=\"W\" color=\"1;2;3\"/>")
                                        << "button sheet";

    // W is second in the root box, so the trailing stretch has factor 1; the attribute's empty
    // value does not matter.
    QTest::newRow("stretch in vertical")
        << QByteArray("<checkbox define=\"A\"/><checkbox define=\"W\" stretch=\"\"/>") << "stretch 1";
    // W is third in the horizontal box, so the factor is 2, not the 0 written.
    QTest::newRow("stretch in horizontal")
        << QByteArray("<horizontalcontainer><checkbox define=\"A\"/><checkbox define=\"B\"/>"
                      "<spinbox define=\"W\" stretch=\"0\"/></horizontalcontainer>")
        << "stretch 2";
    // A group container's box gets no trailing stretch.
    QTest::newRow("stretch in group")
        << QByteArray("<groupcontainer><checkbox define=\"A\"/><checkbox define=\"W\" stretch=\"1\"/>"
                      "</groupcontainer>")
        << "no stretch";
    // A container's stretch attribute adds no trailing spacer after the last element of the root
    // box.
    QTest::newRow("stretch of a container")
        << QByteArray("<checkbox define=\"W\"/><groupcontainer stretch=\"0\"/>") << "no stretch";

    // A toggle button does not take setDef lists; both attributes are reported as not read.
    QTest::newRow("setDef togglebutton")
        << QByteArray("<togglebutton define=\"W\" setDef=\"X=1\" setDefInv=\"X=0\"/>") << "no setdef";
    // A combo takes setDef but not setDefInv.
    QTest::newRow("setDefInv combo")
        << QByteArray("<spinbox define=\"X\"/><combo define=\"W\" setDef=\"X=1\" setDefInv=\"X=0\">"
                      "<item label=\"a\" value=\"0\"/></combo>")
        << "setdef only";
}

void TestPanelReader::commonAttributesByKind()
{
    QFETCH(QByteArray, elements);
    QFETCH(QString, check);

    QVERIFY(read(verticalPanelText(elements)).ok);
    QWidget *widget = find<QWidget>(QStringLiteral("W"));
    QVERIFY(widget);
    const QColor colour(1, 2, 3);
    // True only when the colour is set for the role in every colour group, not in the active one
    // alone.
    const auto inAllGroups = [&](QPalette::ColorRole role) {
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            if (widget->palette().color(QPalette::ColorGroup(group), role) != colour)
                return false;
        }
        return true;
    };
    if (check == QLatin1String("no input")) {
        QVERIFY(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    } else if (check == QLatin1String("takes input")) {
        QVERIFY(!widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(widget->focusPolicy() != Qt::NoFocus);
        QCOMPARE(elementPropertyOf(widget, "my_readonly").toString(), QStringLiteral("1"));
    } else if (check == QLatin1String("read-only line")) {
        QVERIFY(qobject_cast<QLineEdit *>(widget)->isReadOnly());
        QVERIFY(!widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    } else if (check == QLatin1String("read-only text")) {
        QVERIFY(qobject_cast<QTextEdit *>(widget)->isReadOnly());
        QVERIFY(!widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    } else if (check == QLatin1String("canvas")) {
        QCOMPARE(qobject_cast<QwtPlot *>(widget)->canvasBackground().color(), colour);
        QVERIFY(!widget->autoFillBackground());
    } else if (check.startsWith(QLatin1String("role "))) {
        QVERIFY(widget->autoFillBackground());
        const QString role = check.section(' ', 1, 1);
        if (role == QLatin1String("button"))
            QVERIFY(inAllGroups(QPalette::Button));
        else if (role == QLatin1String("own"))
            QVERIFY(inAllGroups(widget->backgroundRole()));
        else if (role == QLatin1String("text"))
            QVERIFY(inAllGroups(QPalette::WindowText));
        else
            QVERIFY(inAllGroups(QPalette::Base));
        // Of the palette rows, only the combo box also gets a background style sheet.
        QCOMPARE(widget->styleSheet(), check.endsWith(QLatin1String(" sheet"))
                                           ? QStringLiteral("background-color: rgb(1,2,3);")
                                           : QString());
    } else if (check == QLatin1String("button sheet")) {
        // A toggle button's own checked look follows.
        QVERIFY(widget->styleSheet().startsWith(QStringLiteral("QPushButton{background-color: rgb(1,2,3);}"
                                                               "QPushButton:checked{background-color: rgb(1,2,3);}")));
    } else if (check.startsWith(QLatin1String("stretch")) || check == QLatin1String("no stretch")) {
        // The box ends with a stretch whose factor is the element's place in it.
        auto *box = qobject_cast<QBoxLayout *>(widget->parentWidget()->layout());
        QVERIFY(box);
        QLayoutItem *last = box->itemAt(box->count() - 1);
        if (check == QLatin1String("no stretch")) {
            QVERIFY(!last->spacerItem());
        } else {
            QVERIFY(last->spacerItem());
            // The spacer's factor must equal the number after "stretch" in the row.
            QCOMPARE(box->stretch(box->count() - 1), check.section(' ', 1).toInt());
        }
    } else if (check == QLatin1String("no setdef")) {
        QVERIFY(!elementPropertyOf(widget, "default_setdef").isValid());
        QVERIFY(!elementPropertyOf(widget, "default_setdefinv").isValid());
        // The lists the kind does not take are said to be passed over.
        QCOMPARE(console(), QStringLiteral("XML Warning: Attribute \"setDef\" of <togglebutton> is not read: W "
                                           "(file line 5, column 55)\n"
                                           "XML Warning: Attribute \"setDefInv\" of <togglebutton> is not read: W "
                                           "(file line 5, column 55)\n"));
        // Returns before the empty-console check at the end, since these rows expect warnings.
        return;
    } else if (check == QLatin1String("setdef only")) {
        QCOMPARE(elementPropertyOf(widget, "default_setdef").toStringList(), QStringList{"X=1"});
        QVERIFY(!elementPropertyOf(widget, "default_setdefinv").isValid());
        QCOMPARE(console(), QStringLiteral("XML Warning: Attribute \"setDefInv\" of <combo> is not read: W "
                                           "(file line 5, column 68)\n"));
        return;
    } else {
        QFAIL("unknown check");
    }
    QCOMPARE(console(), QString());
}

// ---------------------------------------------------------------------------
// Defines, actions, locks

void TestPanelReader::duplicateDefines()
{
    QVERIFY(read(verticalPanelText("<checkbox define=\"TWICE\"/><spinbox define=\"TWICE\"/>"
                                   "<button define=\"BTN\"/><checkbox define=\"BTN\"/>"
                                   "<checkbox/><checkbox/>"))
                .ok);
    // Defines shared by a check box and a spin box, and by a button and a check box, give one
    // error each. The second error names PushButton.
    QCOMPARE(console().count(QStringLiteral("XML Error: Duplicate define TWICE")), 1);
    QCOMPARE(console().count(QStringLiteral("XML Error: Duplicate define PushButton BTN")), 1);
    // Two errors in all; the two check boxes without define are not duplicates of each other.
    QCOMPARE(console().count(QStringLiteral("Duplicate define")), 2);
    // The second value element under a define replaces the first.
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("TWICE")),
             dynamic_cast<ActiveElement *>(find<SpinBox>(QStringLiteral("TWICE"))));
    // Looking up a define never enters it.
    QVERIFY(!fx->panel.registries().elementsByDefine.contains(QString()));
    // Asking for an unknown define returns null and does not add it to the registry.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("NOWHERE")));
    QVERIFY(!fx->panel.registries().elementsByDefine.contains(QStringLiteral("NOWHERE")));
}

void TestPanelReader::defineBinding()
{
    write("board.svd", "<device/>");
    QVERIFY(read(signedPanelText("<svd file=\"board.svd\"/><verticalcontainer><groupcontainer>"
                                 "<checkbox define=\"A\" default=\"1\" setDef=\"\" setdef=\"X=1;Y=2\""
                                 " setDefInv=\"X=0\" confirmation=\"Sure?\" svd=\"0\"/>"
                                 "<spinbox define=\"B\" setDef=\"X=1\" enabled=\"0\"/>"
                                 "<checkbox define=\"C\" enabled=\"7\"/>"
                                 "</groupcontainer></verticalcontainer>"))
                .ok);
    ActiveElement *a = fx->panel.getActiveElement(QStringLiteral("A"));
    QCOMPARE(a->elementProperty("my_default").toString(), QStringLiteral("1"));
    // setDef="" and setdef="X=1;Y=2" on one element: the list comes from the non-empty one.
    QCOMPARE(a->elementProperty("default_setdef").toStringList(), QStringList({"X=1", "Y=2"}));
    QCOMPARE(a->elementProperty("default_setdefinv").toStringList(), QStringList({"X=0"}));
    QCOMPARE(a->elementProperty("confirmation").toString(), QStringLiteral("Sure?"));
    // svd="0" keeps only my_svd; no svd property is set.
    QVERIFY(!a->elementProperty("svd").isValid());
    QCOMPARE(a->elementProperty("my_svd").toString(), QStringLiteral("0"));
    auto *boxA = find<CheckBox>(QStringLiteral("A"));
    QVERIFY(takeConnection(signalsOf(boxA), &ElementSignals::checked_setDef, &fx->panel, &Panel::setDef));
    QVERIFY(takeConnection(signalsOf(boxA), &ElementSignals::unchecked_setDef, &fx->panel, &Panel::setDef));

    ActiveElement *b = fx->panel.getActiveElement(QStringLiteral("B"));
    // Without its own svd attribute, B takes the panel's SVD file name.
    QCOMPARE(b->elementProperty("svd").toString(), QStringLiteral("board.svd"));
    // setDef lists belong to check and combo boxes only.
    QVERIFY(!b->elementProperty("default_setdef").isValid());
    // enabled 0 disables; 7 leaves the element enabled.
    QVERIFY(!find<SpinBox>(QStringLiteral("B"))->isEnabled());
    QVERIFY(find<CheckBox>(QStringLiteral("C"))->isEnabled());

    // Each element knows its containers, outermost first.
    const QList<Container *> chain = a->containers();
    // A sits in a group inside the root, so it has two containers.
    QCOMPARE(chain.size(), 2);
    QCOMPARE(chain.at(0)->name(), QStringLiteral("VERT_ROOT"));
    QVERIFY(chain.at(1)->name().startsWith(QStringLiteral("GROUP_")));
    // Three elements in all: A, B and C.
    QCOMPARE(fx->panel.getAllElements().size(), 3);
}

void TestPanelReader::actionsAreRecordedInData()
{
    const ReadOutcome outcome = read(verticalPanelText(
        "<checkbox define=\"A\">"
        "<action event=\"checked\" cmd=\"setdef\" cond=\"B==1\" data=\"X=1\"/>"
        "<note><action event=\"checked\" cmd=\"setDef\" data=\"hidden\"/></note>"
        "<action event=\"unchecked\" cmd=\"sendUSB\" data=\"1;2\"/>"
        "</checkbox>"
        "<spinbox define=\"S\"><action event=\"changed\" cmd=\"runScript\" data=\"x\"/></spinbox>"
        "<checkbox define=\"B\"/><checkbox define=\"X\"/>"));
    QVERIFY(outcome.ok);
    // The flag is set by this panel's actions; a panel without actions leaves it false.
    QVERIFY(outcome.usesTyk);
    const QVariantMap data = elementPropertyOf(find<CheckBox>(QStringLiteral("A")), "data").toMap();
    // All of A's actions are filed under key "0" as one flat list. setDef takes three entries
    // (event_cmd, cond, data) and sendUSB five, its last two empty here. Lower-case setdef is
    // stored as setDef.
    QCOMPARE(data.keys(), QStringList{"0"});
    QCOMPARE(data.value("0").toStringList(),
             QStringList({"checked_setDef", "B==1", "X=1", "unchecked_sendUSB", "", "1;2", "", ""}));
    // Read back the way the element reads it.
    const QList<ElementAction> actions = readElementActions(data, QStringLiteral("0"));
    // The eight entries read back as two actions, the second a sendUSB.
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(1).kind, QStringLiteral("sendUSB"));

    auto *box = find<CheckBox>(QStringLiteral("A"));
    // Each recorded action connects the matching element signal to a panel slot; the unchecked
    // sendUSB also connects recData.
    QVERIFY(takeConnection(signalsOf(box), &ElementSignals::checked_setDef, &fx->panel, &Panel::setDef));
    QVERIFY(takeConnection(signalsOf(box), &ElementSignals::unchecked_sendUSB, &fx->panel, &Panel::sendUSB));
    QVERIFY(takeConnection(signalsOf(box), &ElementSignals::unchecked_recData, &fx->panel, &Panel::recData));
    QVERIFY(takeConnection(signalsOf(find<SpinBox>(QStringLiteral("S"))), &ElementSignals::changed_runScript, &fx->panel, &Panel::runScript));
    // The actions inside an element no kind has are not read: that element is a mistake.
    QCOMPARE(console(), QString("XML Error: Unknown element, not read: <note> (file line 5, column 88)\n"));

    // A panel whose elements have no actions leaves the flag false.
    QVERIFY(!read(verticalPanelText("<checkbox define=\"A\"/>")).usesTyk);
}

void TestPanelReader::actionMessages_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("data");
    // The mistakes counted: an action that never runs, or runs on another
    // event, is one (a kind with one event runs every action whatever event
    // it names); a setDef list that is no assignment is another.
    QTest::addColumn<int>("mistakes");

    // A check box does not raise clicked: the action is warned about yet still recorded.
    QTest::newRow("event the class does not raise")
        << QByteArray("<checkbox define=\"E\"><action event=\"clicked\" cmd=\"setDef\" data=\"d\"/></checkbox>")
        << "XML Warning: Can't use event \"clicked\" in UI element \"CheckBox\" E"
        << QStringList{"clicked_setDef", "", "d"} << 2;
    QTest::newRow("unknown event is still recorded")
        << QByteArray("<spinbox define=\"E\"><action event=\"moved\" cmd=\"setDef\"/></spinbox>")
        << "XML Warning: Unknown event \"moved\"in action: E" << QStringList{"moved_setDef", "", ""} << 0;
    // Even with an unknown event, a sendUSB action keeps all five entries, its delay included.
    QTest::newRow("unknown event sending keeps five entries")
        << QByteArray("<checkbox define=\"E\"><action event=\"moved\" cmd=\"sendUSB\" data=\"1\" delay=\"5\"/></checkbox>")
        << "XML Warning: Unknown event \"moved\"in action: E" << QStringList{"moved_sendUSB", "", "1", "", "5"} << 1;
    // An event with an underscore is refused, and nothing is recorded.
    QTest::newRow("event with underscore is not recorded")
        << QByteArray("<checkbox define=\"E\"><action event=\"a_b\" cmd=\"setDef\"/></checkbox>")
        << "XML Warning: Unknown event \"a_b\"in action: E" << QStringList() << 1;
    // "SetDef" is refused, though "setdef" is accepted in actionsAreRecordedInData.
    QTest::newRow("other capitalisation of setdef")
        << QByteArray("<checkbox define=\"E\"><action event=\"checked\" cmd=\"SetDef\"/></checkbox>")
        << "XML Warning: Unknown command \"SetDef\"in action: E" << QStringList() << 1;
    // An action without cmd is an unknown empty command, and nothing is recorded.
    QTest::newRow("action without cmd")
        << QByteArray("<checkbox define=\"E\"><action event=\"checked\"/></checkbox>")
        << "XML Warning: Unknown command \"\"in action: E" << QStringList() << 1;
    // A push button's released action is recorded with no message.
    QTest::newRow("push buttons take clicked, pressed and released")
        << QByteArray("<button define=\"E\"><action event=\"released\" cmd=\"loadFile\" data=\"f\"/></button>")
        << "" << QStringList{"released_loadFile", "", "f"} << 0;
    // Inside a radio group the button's action is filed under the group, which takes selected, not
    // checked.
    QTest::newRow("radio groups take selected")
        << QByteArray("<radio define=\"E\"><radiobutton><action event=\"checked\" cmd=\"setDef\"/></radiobutton></radio>")
        << "XML Warning: Can't use event \"checked\" in UI element \"Radio\" E"
        << QStringList{"checked_setDef", "", ""} << 1;
}

void TestPanelReader::actionMessages()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, message);
    QFETCH(QStringList, data);
    QFETCH(int, mistakes);

    const ReadOutcome outcome = read(verticalPanelText(element));
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.mistakes, mistakes);
    if (message.isEmpty())
        QCOMPARE(console(), QString());
    else
        QCOMPARE(console().count(message), 1);
    // Push buttons are looked up in their registry when not found by object name.
    QObject *object = find<QObject>(QStringLiteral("E"));
    if (!object)
        object = fx->panel.registries().pushButtonsByName.value(QStringLiteral("E"));
    QVERIFY(object);
    // The recorded list for key "0" must match the row exactly, empty when nothing was recorded.
    QCOMPARE(elementPropertyOf(object, "data").toMap().value(QStringLiteral("0")).toStringList(), data);
}

void TestPanelReader::lockConditionsAreStoredUnparsed()
{
    QVERIFY(read(verticalPanelText("<checkbox define=\"L\" lockon=\"A=1;B.index=2;\" lockinverted=\"1\"/>"
                                   "<checkbox define=\"FREE\"/>"
                                   "<radio define=\"R\" lockon=\"A=1\">"
                                   "<radiobutton label=\"a\" lockon=\"A=0\"/><radiobutton label=\"b\"/>"
                                   "<radiobutton label=\"c\" lockon=\"B=1;C=2\"/></radio>"))
                .ok);
    auto *locked = find<CheckBox>(QStringLiteral("L"));
    // lockon is split at ';' with the trailing empty entry kept, giving three entries.
    QCOMPARE(elementPropertyOf(locked, "locks").toMap().value("0").toStringList(), QStringList({"A=1", "B.index=2", ""}));
    // lockinverted "1" sets the inverted lock flag.
    QVERIFY(elementPropertyOf(locked, "lockinverted").toBool());
    // An element with locks is connected to the panel's lock and unlock slots.
    QVERIFY(takeConnection(signalsOf(locked), &ElementSignals::sendLock, &fx->panel, &Panel::on_sendLock));
    QVERIFY(takeConnection(signalsOf(locked), &ElementSignals::sendUnlock, &fx->panel, &Panel::on_sendUnlock));

    auto *free = find<CheckBox>(QStringLiteral("FREE"));
    // Without lockon there is no locks property and no lock connection.
    QVERIFY(!elementPropertyOf(free, "locks").isValid());
    QVERIFY(!takeConnection(signalsOf(free), &ElementSignals::sendLock, &fx->panel, &Panel::on_sendLock));

    // Radio buttons keep their conditions in the group, under their ids; the
    // group's own lockon is refused.
    auto *group = find<ButtonGroup>(QStringLiteral("R"));
    const QVariantMap locks = elementPropertyOf(group, "locks").toMap();
    // Buttons 0 and 2 have conditions; button 1 has none and gets no key.
    QCOMPARE(locks.keys(), QStringList({"0", "2"}));
    QCOMPARE(locks.value("2").toStringList(), QStringList({"B=1", "C=2"}));
    QCOMPARE(console().count(QStringLiteral("XML Warning: \"lockon\" is not allowed for radio:")), 1);
}

// ---------------------------------------------------------------------------
// Buttons and branches

void TestPanelReader::pushButtons()
{
    QVERIFY(read(verticalPanelText("<button define=\"B0\" label=\"Zero\" enabled=\"0\" tooltip=\"Tip\">"
                                   "<action event=\"clicked\" cmd=\"resetGUI\"/></button>"
                                   "<button define=\"BF\" enabled=\"false\"/><button define=\"B5\" enabled=\"5\"/>"
                                   "<button label=\"No define\"/>"))
                .ok);
    PushButton *zero = qobject_cast<PushButton *>(fx->panel.registries().pushButtonsByName.value(QStringLiteral("B0")));
    QVERIFY(zero);
    QCOMPARE(zero->text(), QStringLiteral("Zero"));
    QVERIFY(!zero->isEnabled());
    QCOMPARE(toolTipShown(zero), QStringLiteral("Tip"));
    // The style sheet a button gets when it has no colour of its own.
    QCOMPARE(zero->styleSheet(),
             QStringLiteral("QPushButton{ border: 1px solid gray; height: 22px; background: palette(button);}"));
    QCOMPARE(elementPropertyOf(zero, "data").toMap().value("0").toStringList(), QStringList({"clicked_resetGUI", "", ""}));
    // enabled "false" disables a button; "5" leaves it enabled.
    QVERIFY(!fx->panel.registries().pushButtonsByName.value(QStringLiteral("BF"))->isEnabled());
    QVERIFY(fx->panel.registries().pushButtonsByName.value(QStringLiteral("B5"))->isEnabled());
    // A button without define is kept under the name it made for itself
    // (its caption and a number); it has no value.
    QVERIFY(!fx->panel.registries().pushButtonsByName.contains(QString()));
    // Four buttons in all: B0, BF, B5 and the one without define.
    QCOMPARE(fx->panel.registries().pushButtonsByName.size(), 4);
    // The nameless button's key starts with its caption and an underscore.
    const QStringList names = fx->panel.registries().pushButtonsByName.keys().filter(QStringLiteral("No define_"));
    QCOMPARE(names.size(), 1);
    QCOMPARE(fx->panel.registries().pushButtonsByName.value(names.first())->objectName(), names.first());
    // Buttons enter no define registry, so it stays empty.
    QVERIFY(fx->panel.registries().elementsByDefine.isEmpty());
    QCOMPARE(console(), QString());
}

void TestPanelReader::checkBoxes()
{
    QVERIFY(read(verticalPanelText("<checkbox define=\"INV\" label=\"Inverted\" role=\"inverted\" lockinverted=\"2\"/>"
                                   "<checkbox define=\"PLAIN\" role=\"Inverted\"/><checkbox label=\"Nameless\"/>"))
                .ok);
    auto *inverted = find<CheckBox>(QStringLiteral("INV"));
    QCOMPARE(inverted->text(), QStringLiteral("Inverted"));
    // role "inverted" sets the inverted flag; "Inverted" on PLAIN does not.
    QVERIFY(elementPropertyOf(inverted, "inverted").toBool());
    // lockinverted "2" does not set the flag.
    QVERIFY(!elementPropertyOf(inverted, "lockinverted").toBool());
    // isRaised exists and starts false.
    QVERIFY(!elementPropertyOf(inverted, "isRaised").toBool());
    QVERIFY(elementPropertyOf(inverted, "isRaised").isValid());
    QVERIFY(!elementPropertyOf(find<CheckBox>(QStringLiteral("PLAIN")), "inverted").toBool());
    // The box reports user changes and refreshes LEDs through the panel's wiring.
    QVERIFY(fx->panel.wiring().reportsChangedByUser(inverted));
    QVERIFY(fx->panel.wiring().runsRefresh(signalsOf(inverted), &Panel::on_updateLED));
    QCOMPARE(console().count(QStringLiteral("XML Warning: Checkbox without define is not allowed:")), 1);
    // The check box without define is warned about but still built, giving three.
    QCOMPARE(root()->findChildren<CheckBox *>().size(), 3);
}

void TestPanelReader::radioGroups()
{
    QVERIFY(read(verticalPanelText("<radio define=\"MODE\" readonly=\"1\" default=\"b\">"
                                   "<radiobutton label=\"A\" value=\"a\"/>"
                                   "<radiobutton label=\"B\" value=\"b\" setDef=\"X=1\" setdef=\"Y=2;Z=3\" cond=\"Q\"/>"
                                   "<radiobutton label=\"C\"><action event=\"selected\" cmd=\"sendUSB\" data=\"7\"/></radiobutton>"
                                   "<radiobutton label=\"Skipped\" startcond=\"N==1\"/>"
                                   "</radio><radio/>"))
                .ok);
    auto *group = find<ButtonGroup>(QStringLiteral("MODE"));
    QVERIFY(group);
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("MODE")), static_cast<ActiveElement *>(group));
    // The fourth button's start condition fails with no defines, so three buttons.
    QCOMPARE(group->buttons().size(), 3);
    // A button without value takes its index: the third gets "2".
    QCOMPARE(group->button(0)->property("userData").toString(), QStringLiteral("a"));
    QCOMPARE(group->button(2)->property("userData").toString(), QStringLiteral("2"));
    QCOMPARE(group->buttonForLabel(QStringLiteral("B")), group->button(1));
    // readonly on the group makes each button ignore the mouse.
    for (QAbstractButton *button : group->buttons()) {
        QVERIFY(button->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!elementPropertyOf(button, "isRaised").toBool());
    }
    const QVariantMap data = elementPropertyOf(group, "data").toMap();
    // Each button's setDef and actions are filed under its own id.
    QCOMPARE(data.keys(), QStringList({"1", "2"}));
    // Button 1's list comes from setdef with cond Q; its setDef X=1 is not in it.
    QCOMPARE(data.value("1").toStringList(), QStringList({"selected_setDef", "Q", "Y=2;Z=3"}));
    // Button 2's sendUSB action has five entries, with data 7.
    QCOMPARE(data.value("2").toStringList(), QStringList({"selected_sendUSB", "", "7", "", ""}));
    // A button's object name joins the group's define and its label.
    QCOMPARE(group->button(1)->objectName(), QStringLiteral("MODEB"));
    QCOMPARE(group->elementProperty("my_default").toString(), QStringLiteral("b"));
    QVERIFY(takeConnection(signalsOf(group), &ElementSignals::selected_setDef, &fx->panel, &Panel::setDef));

    // Setting the value "b" selects button B: read back as the value "b" or the label "B".
    group->setValue(QStringLiteral("b"), KeywordValue);
    QCOMPARE(group->value(KeywordValue, 0), QStringLiteral("b"));
    QCOMPARE(group->value(KeywordLabel, 0), QStringLiteral("B"));
    // A radio without define is warned about once.
    QCOMPARE(console().count(QStringLiteral("XML Warning: Radio without define is not allowed:")), 1);
}

void TestPanelReader::radioButtonMisplaced()
{
    QVERIFY(read(verticalPanelText("<radiobutton label=\"lonely\"/>"
                                   "<radio define=\"R\"><tabcontainer><verticalcontainer>"
                                   "<radiobutton label=\"in a tab page\"/></verticalcontainer></tabcontainer>"
                                   "<groupcontainer><radiobutton label=\"in a group\"/></groupcontainer></radio>"))
                .ok);
    // Of the three misplaced radio buttons, two are reported and one is built and joins R.
    QCOMPARE(console().count(QStringLiteral("Found <radiobutton> element that's not within a <radio> element")), 2);
    QCOMPARE(root()->findChildren<QRadioButton *>().size(), 1);
    QCOMPARE(find<ButtonGroup>(QStringLiteral("R"))->buttons().size(), 1);
}

void TestPanelReader::radioButtonsRunTheirOwnActions()
{
    QVERIFY(read(verticalPanelText("<radio define=\"R\">"
                                   "<radiobutton label=\"a\" setdef=\"X=1\"/>"
                                   "<radiobutton label=\"b\" setdef=\"X=2\">"
                                   "<action event=\"unselected\" cmd=\"setdef\" data=\"Y=0\"/></radiobutton>"
                                   "</radio>"))
                .ok);
    auto *group = find<ButtonGroup>(QStringLiteral("R"));
    QSignalSpy setDefs(signalsOf(group), &ElementSignals::selected_setDef);
    QSignalSpy unselected(signalsOf(group), &ElementSignals::unselected_setDef);
    // initialize, then loading 0, selects the first button, so the first click below is a change.
    group->initialize();
    group->loadValue(QStringLiteral("0"));
    // Clicking b emits its own setdef X=2, once.
    group->button(1)->click();
    QCOMPARE(setDefs.count(), 1);
    QCOMPARE(setDefs.first().first().toString(), QStringLiteral("X=2"));
    // Going back to a emits X=1, and b's unselected action sends Y=0.
    group->button(0)->click();
    QCOMPARE(setDefs.last().first().toString(), QStringLiteral("X=1"));
    QCOMPARE(unselected.count(), 1);
    QCOMPARE(unselected.first().first().toString(), QStringLiteral("Y=0"));
}

void TestPanelReader::treeBranches()
{
    QVERIFY(read(verticalPanelText("<treecontainer>"
                                   "<checkbox uielement=\"branch\" define=\"OUTER\" label=\"Outer\" expand=\"1\">"
                                   "<checkbox uielement=\"branch\" label=\"Nameless 1\"/>"
                                   "<checkbox uielement=\"branch\" label=\"Nameless 2\" expand=\"yes\"><checkbox define=\"LEAF\"/></checkbox>"
                                   "</checkbox>"
                                   "<togglebutton uielement=\"branch\" define=\"TOGGLE\" lockon=\"A=1\"/>"
                                   "<radio define=\"R\"><radiobutton uielement=\"branch\" label=\"One\" value=\"1\"/></radio>"
                                   "<branch label=\"Plain\"><spinbox define=\"IN_PLAIN\"/></branch>"
                                   "</treecontainer>"
                                   "<checkbox uielement=\"branch\" define=\"OUTSIDE\"/>"))
                .ok);
    QTreeWidget *view = root()->findChild<TreeWidget *>()->view();
    // Four top-level rows: OUTER, the toggle, the radio button and the plain branch. The branch
    // outside the tree is not one of them.
    QCOMPARE(view->topLevelItemCount(), 4);
    auto *outer = dynamic_cast<TreeWidgetItem *>(view->topLevelItem(0));
    QCOMPARE(outer->name(), QStringLiteral("OUTER"));
    QCOMPARE(outer->text(0), QStringLiteral("Outer"));
    // expand "1" opens the row.
    QVERIFY(outer->isExpanded());
    // The check box sits in the row's second column.
    QCOMPARE(view->itemWidget(outer, 1), find<CheckBox>(QStringLiteral("OUTER")));
    QCOMPARE(outer->childCount(), 2);
    auto *first = dynamic_cast<TreeWidgetItem *>(outer->child(0));
    auto *second = dynamic_cast<TreeWidgetItem *>(outer->child(1));
    // mid(7) drops "BRANCH_"; the second nameless branch gets the next number.
    const int n = first->name().mid(7).toInt();
    QVERIFY(first->name().startsWith(QStringLiteral("BRANCH_")));
    QCOMPARE(second->name(), QStringLiteral("BRANCH_%1").arg(n + 1));
    // "yes" does not open a row.
    QVERIFY(!second->isExpanded());
    QCOMPARE(second->childCount(), 1);
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("LEAF")));

    // A toggle button as branch keeps its lockon list.
    auto *toggle = view->itemWidget(view->topLevelItem(1), 1);
    QCOMPARE(toggle->objectName(), QStringLiteral("TOGGLE"));
    QCOMPARE(elementPropertyOf(toggle, "locks").toMap().value("0").toStringList(), QStringList{"A=1"});
    // A radio button as branch joins its group and keeps its value.
    auto *radio = qobject_cast<QRadioButton *>(view->itemWidget(view->topLevelItem(2), 1));
    QVERIFY(radio);
    QCOMPARE(radio->group(), find<ButtonGroup>(QStringLiteral("R")));
    QCOMPARE(radio->property("userData").toString(), QStringLiteral("1"));
    // A plain branch holds its spin box as a child row.
    QCOMPARE(view->topLevelItem(3)->childCount(), 1);
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("IN_PLAIN")));

    // A branch needs a tree: nothing is built or registered for it.
    QCOMPARE(console().count(QStringLiteral("XML Warning: Branch outside a tree container is not read: OUTSIDE")), 1);
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("OUTSIDE")));
}

// A container in a tree row joins its row once it is built: titled by its
// label, hidden when it says so (until the view shows its row), and laid out
// when its tree is shown, also on a tab page that was behind another while
// the panel was read.
void TestPanelReader::treeRowContainersAreCompleteAndLaidOutWhenShown()
{
    // Two tree pages: the front one holds a container row; the back one holds a branch with a
    // shown and a hidden container.
    QVERIFY(read(verticalPanelText(
                     "<tabcontainer>"
                     "<treecontainer label=\"Front\" headerlabels=\"A;B\">"
                     "<horizontalcontainer label=\"Shown\"><text label=\"front caption\"/>"
                     "<spinbox define=\"FRONT_VALUE\"/></horizontalcontainer>"
                     "</treecontainer>"
                     "<treecontainer label=\"Back\" headerlabels=\"A;B\"><branch label=\"Register\">"
                     "<horizontalcontainer label=\"Field\"><text label=\"back caption\"/>"
                     "<spinbox define=\"BACK_VALUE\"/></horizontalcontainer>"
                     "<horizontalcontainer label=\"Gone\" visible=\"false\"><text label=\"gone\"/></horizontalcontainer>"
                     "</branch></treecontainer>"
                     "</tabcontainer>"))
                .ok);
    auto *tabs = root()->findChild<TabWidget *>();
    QCOMPARE(tabs->count(), 2);
    QTreeWidget *front = qobject_cast<TreeWidget *>(tabs->widget(0))->view();
    QTreeWidget *back = qobject_cast<TreeWidget *>(tabs->widget(1))->view();
    auto *frontSpin = find<SpinBox>(QStringLiteral("FRONT_VALUE"));
    auto *backSpin = find<SpinBox>(QStringLiteral("BACK_VALUE"));
    QVERIFY(frontSpin && backSpin);
    QTreeWidgetItem *shownRow = front->topLevelItem(0);
    QCOMPARE(shownRow->text(0), QStringLiteral("Shown"));
    // The container becomes the item widget of its row, titled by its label.
    QCOMPARE(front->itemWidget(shownRow, 1), frontSpin->parentWidget());
    QTreeWidgetItem *registerRow = back->topLevelItem(0);
    QCOMPARE(registerRow->childCount(), 2);
    QCOMPARE(registerRow->child(0)->text(0), QStringLiteral("Field"));
    QCOMPARE(back->itemWidget(registerRow->child(0), 1), backSpin->parentWidget());
    QCOMPARE(registerRow->child(1)->text(0), QStringLiteral("Gone"));
    // visible "false" keeps that container hidden.
    QWidget *gone = back->itemWidget(registerRow->child(1), 1);
    QVERIFY(gone && gone->isHidden());

    // Layouts give geometries only once the window is shown and exposed.
    QWidget *window = root()->window();
    window->resize(800, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // apart is true when the text and the spin box both have a size, do not overlap, and the spin
    // box lies inside its container.
    const auto apart = [](QWidget *spin) {
        const QWidget *text = spin->parentWidget()->findChild<Text *>();
        return text && !text->geometry().isEmpty() && !spin->geometry().isEmpty()
            && !text->geometry().intersects(spin->geometry())
            && spin->parentWidget()->rect().contains(spin->geometry());
    };
    // QTRY_VERIFY keeps processing events until this holds or times out.
    QTRY_VERIFY(apart(frontSpin));

    // Switching to the back page and opening its row must lay out the container that was built
    // while hidden.
    tabs->setCurrentIndex(1);
    registerRow->setExpanded(true);
    QTRY_VERIFY(backSpin->isVisible());
    QTRY_VERIFY(apart(backSpin));
}

// ---------------------------------------------------------------------------
// Combo boxes

void TestPanelReader::comboBoxes()
{
    QVERIFY(read(verticalPanelText("<combo define=\"MODE\" label=\"Mode\" default=\"label=B\" setdef=\"S=1\" lockon=\"A=1\">"
                                   "<item label=\"A\"/><other><item label=\"nested\"/></other><item label=\"B\"/></combo>"
                                   "<combo label=\"Nameless\"/>"))
                .ok);
    auto *combo = find<ComboBox>(QStringLiteral("MODE"));
    QVERIFY(combo);
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("MODE")), static_cast<ActiveElement *>(combo));
    // The combo's host is the panel.
    QCOMPARE(combo->host(), static_cast<ElementHost *>(&fx->panel));
    QCOMPARE(combo->count(), 2); // children other than items are skipped whole
    QCOMPARE(combo->elementProperty("my_default").toString(), QStringLiteral("label=B"));
    QCOMPARE(combo->elementProperty("default_setdef").toStringList(), QStringList{"S=1"});
    QVERIFY(combo->elementProperty("isRaised").isValid());
    QVERIFY(!combo->elementProperty("isRaised").toBool());
    // A combo's own lockon is refused, with one warning and no locks property.
    QVERIFY(!combo->elementProperty("locks").isValid());
    QCOMPARE(console().count(QStringLiteral("XML Warning: \"lockon\" is not allowed for combobox:")), 1);
    QCOMPARE(console().count(QStringLiteral("XML Warning: Combobox without define is not allowed:")), 1);
    QVERIFY(fx->panel.wiring().reportsChangedByUser(combo));
    QVERIFY(fx->panel.wiring().runsRefresh(signalsOf(combo), &Panel::on_updateLED));
    QVERIFY(takeConnection(signalsOf(combo), &ElementSignals::selected_setDef, &fx->panel, &Panel::setDef));
    // With its lockon refused, the combo is not connected to the lock slot.
    QVERIFY(!takeConnection(signalsOf(combo), &ElementSignals::sendLock, &fx->panel, &Panel::on_sendLock));
}

void TestPanelReader::comboItems()
{
    // V=1 makes the Dropped item's V==2 false, so it and its action go.
    fx->options.defines = QStringLiteral("V=1");
    QVERIFY(read(verticalPanelText("<combo define=\"C\">"
                                   "<item label=\"X\"/>"
                                   "<item label=\"Dropped\" startcond=\"V==2\"><action event=\"selected\" cmd=\"setDef\" data=\"D=1\"/></item>"
                                   "<item hide=\"3\"/>"
                                   "<item label=\"Y\"/>"
                                   "<item label=\"Hex\" value=\"0x10\"/>"
                                   "<item label=\"Bin\" value=\"0b101\"/>"
                                   "<item label=\"Off\" override=\"7\"/>"
                                   "<item label=\"Fast\" overridevalue=\"FAST\" value=\"9\"/>"
                                   "<item label=\"Both\" override=\"A\" overridevalue=\"B\" hide=\"C\"/>"
                                   "<item label=\"Z\"/>"
                                   "</combo>"))
                .ok);
    auto *combo = find<ComboBox>(QStringLiteral("C"));
    QStringList entries;
    // Each entry reads text=value. Automatic values follow the entry's place among shown items:
    // Off is fifth, so 4; Both is seventh, so 6. An override replaces the text with a marker and
    // that value.
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
    // The hidden entry is not counted: automatic values stay without gaps.
    QCOMPARE(entries, QStringList({"X=0", "Y=1", "Hex=16", "Bin=5", "$$$OVERRIDE$$$7=4", "$$$OVERRIDE$$$FAST=9",
                                   "$$$OVERRIDE$$$A=6", "Z=7"}));
    // itemText keeps every item as label#$#value, the hidden one too, which takes the same
    // automatic value 1 as Y after it.
    QCOMPARE(combo->elementProperty("itemText").toStringList(),
             QStringList({"X#$#0", "$$$HIDE$$$3#$#1", "Y#$#1", "Hex#$#16", "Bin#$#5", "$$$OVERRIDE$$$7#$#4",
                          "$$$OVERRIDE$$$FAST#$#9", "$$$OVERRIDE$$$A#$#6", "Z#$#7"}));
    const QVariantMap overrides = combo->elementProperty("override").toMap();
    // Keys are the override and hide texts, sorted. The hidden item's "3" maps to the hide marker,
    // the others to their labels.
    QCOMPARE(overrides.keys(), QStringList({"3", "7", "A", "FAST"}));
    QCOMPARE(overrides.value("3").toString(), QStringLiteral("$$$HIDE$$$"));
    QCOMPARE(overrides.value("7").toString(), QStringLiteral("Off"));
    QCOMPARE(overrides.value("FAST").toString(), QStringLiteral("Fast"));
    QCOMPARE(overrides.value("A").toString(), QStringLiteral("Both"));
    QVERIFY(!combo->elementProperty("data").isValid()); // the dropped item's action went with it
}

// Item and button values are values of a 32-bit register field, and an
// element on bits of a register holds only what those bits hold: each value
// beyond is a mistake of the panel, named with its place.
void TestPanelReader::valuesAFieldOrRegisterCannotHold_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("mistakes"); // the XML lines, without their places

    const QString error = QStringLiteral("XML Error: ");
    // 0xFFFFFFFF, 4294967295 and -2147483648 all fit in 32 bits.
    QTest::newRow("item values of 32 bits")
        << "<combo define=\"C\"><item label=\"a\" value=\"0xFFFFFFFF\"/><item label=\"b\" value=\"4294967295\"/>"
           "<item label=\"c\" value=\"-2147483648\"/></combo>"
        << QStringList();
    // Each value beyond 32 bits or with a fraction gives its own error, in item order.
    QTest::newRow("item values beyond 32 bits or whole numbers")
        << "<combo define=\"C\"><item label=\"a\" value=\"0x100000000\"/><item label=\"b\" value=\"2.5\"/>"
           "<item label=\"c\" value=\"-2147483649\"/></combo>"
        << QStringList{error + "Value \"0x100000000\" of item \"a\" reaches beyond 32 bits (expected "
                               "-2147483648..0xFFFFFFFF): C",
                       error + "Value \"2.5\" of item \"b\" is not a whole number (expected an integer of at most 32 "
                               "bits): C",
                       error + "Value \"-2147483649\" of item \"c\" reaches beyond 32 bits (expected "
                               "-2147483648..0xFFFFFFFF): C"};
    // Radio button values follow the same whole-number rule.
    QTest::newRow("radio button value with a fraction")
        << "<radio define=\"R\"><radiobutton label=\"a\" value=\"0.5\"/></radio>"
        << QStringList{error + "Value \"0.5\" of radio button \"a\" is not a whole number (expected an integer of "
                               "at most 32 bits): R"};
    // [1:0] is a 2-bit field, holding 0 to 3.
    QTest::newRow("items within their field")
        << "<combo define=\"P.R[1:0]\"><item label=\"a\" value=\"0\"/><item label=\"b\" value=\"3\"/></combo>"
        << QStringList();
    QTest::newRow("items beyond their field")
        << "<combo define=\"P.R[1:0]\"><item label=\"a\" value=\"-1\"/><item label=\"b\" value=\"4\"/></combo>"
        << QStringList{error + "Item value -1 of \"a\" reaches beyond the 2-bit field of P.R[1:0] (0..3): P.R[1:0]",
                       error + "Item value 4 of \"b\" reaches beyond the 2-bit field of P.R[1:0] (0..3): P.R[1:0]"};
    // A field is placed by the panel's SVD file: without one it is refused.
    QTest::newRow("a field of a register's field without an SVD file")
        << "<combo define=\"P.R.F[2:1]\"><item label=\"a\" value=\"5\"/></combo>"
        << QStringList{error + "Defines not representing an svd value can't have fields: P.R.F[2:1]: P.R.F[2:1]"};
    // [0] is a single bit, so 2 is beyond it.
    QTest::newRow("radio buttons beyond their bit")
        << "<radio define=\"Q.R[0]\"><radiobutton label=\"x\" value=\"0\"/><radiobutton label=\"y\" value=\"2\"/></radio>"
        << QStringList{error + "Button value 2 of \"y\" reaches beyond the 1-bit field of Q.R[0] (0..1): Q.R[0]"};
    // A range read after the binding, as a hexadecimal spin box reads it.
    QTest::newRow("hex spin box range beyond its field")
        << "<hexspinbox define=\"S.R[3:0]\" range=\"0;0xFF\"/>"
        << QStringList{error + "Range maximum 255 reaches beyond the 4-bit field of S.R[3:0] (0..15): S.R[3:0]"};
    // [7:4] is four bits, so 0xF fits.
    QTest::newRow("hex spin box range within its field")
        << "<hexspinbox define=\"S.R[7:4]\" range=\"0;0xF\"/>" << QStringList();
    // Without a range, the spin box takes its field's, and nothing is reported.
    QTest::newRow("spin box without a range takes its field's")
        << "<spinbox define=\"S.R[3:0]\"/>" << QStringList();
    // A register without bits named holds all 32 bits.
    QTest::newRow("a whole register holds 32 bits")
        << "<hexspinbox define=\"S.R\" range=\"0;0xFFFFFFFF\"/>" << QStringList();
    // A validator that is no regular expression is a mistake named with the expression's error.
    QTest::newRow("an edit with a validator that does not compile")
        << "<edit define=\"E\" validator=\"(a\"/>"
        << QStringList{error + "Validator \"(a\" is no valid regular expression (unexpected end): E"};
}

void TestPanelReader::valuesAFieldOrRegisterCannotHold()
{
    QFETCH(QString, body);
    QFETCH(QStringList, mistakes);

    // Each expected line appears, in order, and the mistake count equals their number.
    QVERIFY(fx->readPanelFile(path(QStringLiteral("panel.xml")), verticalPanelText(body)));
    QCOMPARE(fx->xmlLines(), mistakes);
    QCOMPARE(fx->mistakes, int(mistakes.size()));
}

void TestPanelReader::comboItemSetDefsLocksAndActions()
{
    QVERIFY(read(verticalPanelText("<combo define=\"C\">"
                                   "<item label=\"A\" setDef=\"X=1\" setdef=\"Y=2;Z=3\" cond=\"Q\" lockon=\"L=1;M=2\"/>"
                                   "<item label=\"B\" setDef=\"W=1\">"
                                   "<action event=\"unselected\" cmd=\"sendUSB\" data=\"5\" recdata=\"r\" delay=\"2\"/>"
                                   "<note/><action event=\"checked\" cmd=\"setDef\" data=\"N=1\"/></item>"
                                   "<item label=\"C\" lockon=\"L=0\"/>"
                                   "</combo>"))
                .ok);
    auto *combo = find<ComboBox>(QStringLiteral("C"));
    const QVariantMap data = combo->elementProperty("data").toMap();
    // Item 0 has setDef lists and item 1 has actions; item 2 has neither, so only keys 0 and 1
    // appear.
    QCOMPARE(data.keys(), QStringList({"0", "1"}));
    QCOMPARE(data.value("0").toStringList(), QStringList({"selected_setDef", "Q", "Y=2;Z=3"}));
    QCOMPARE(data.value("1").toStringList(), QStringList({"selected_setDef", "", "W=1", "unselected_sendUSB", "",
                                                          "5", "r", "2", "checked_setDef", "", "N=1"}));
    const QVariantMap locks = combo->elementProperty("locks").toMap();
    // Only items 0 and 2 have lockon.
    QCOMPARE(locks.keys(), QStringList({"0", "2"}));
    QCOMPARE(locks.value("0").toStringList(), QStringList({"L=1", "M=2"}));
    QCOMPARE(locks.value("2").toStringList(), QStringList{"L=0"});
    // The combo does not raise checked, so that action is warned about.
    QCOMPARE(console().count(QStringLiteral("XML Warning: Can't use event \"checked\" in UI element \"ComboBox\"")), 1);
    QVERIFY(takeConnection(signalsOf(combo), &ElementSignals::sendLock, &fx->panel, &Panel::on_sendLock));
    QVERIFY(takeConnection(signalsOf(combo), &ElementSignals::sendUnlock, &fx->panel, &Panel::on_sendUnlock));
    QVERIFY(takeConnection(signalsOf(combo), &ElementSignals::selected_setDef, &fx->panel, &Panel::setDef));
    QVERIFY(takeConnection(signalsOf(combo), &ElementSignals::unselected_sendUSB, &fx->panel, &Panel::sendUSB));
}

void TestPanelReader::hiddenComboItemKeepsNothing()
{
    QVERIFY(read(verticalPanelText("<combo define=\"C\">"
                                   "<item hide=\"0\" setdef=\"X=1\" lockon=\"L=1\"><action event=\"selected\" cmd=\"setDef\" data=\"Y=1\"/></item>"
                                   "<item label=\"A\"/>"
                                   "<item hide=\"5\"><action event=\"selected\" cmd=\"setDef\" data=\"Z=1\"/></item>"
                                   "<item hide=\"6\"/>"
                                   "</combo>"))
                .ok);
    auto *combo = find<ComboBox>(QStringLiteral("C"));
    // Three of four items are hidden, leaving one entry.
    QCOMPARE(combo->count(), 1);
    // Neither under the key -1 nor under the entry before: a hidden item is never chosen.
    QVERIFY(!combo->elementProperty("data").isValid());
    QVERIFY(!combo->elementProperty("locks").isValid());
    // hide 0 and hide 5 carry extras and are each warned about; hide 6 carries none.
    QCOMPARE(console().count(QStringLiteral("XML Warning: setdef, lockon and actions of a hidden combobox item are not used: C")), 2);
}

void TestPanelReader::comboItemsRunTheirOwnActions()
{
    QVERIFY(read(verticalPanelText("<combo define=\"C\">"
                                   "<item label=\"A\" setdef=\"X=1\"/>"
                                   "<item label=\"B\" value=\"0x10\" setdef=\"X=2\" lockon=\"L=1\"/>"
                                   "</combo>"))
                .ok);
    auto *combo = find<ComboBox>(QStringLiteral("C"));
    QSignalSpy setDefs(signalsOf(combo), &ElementSignals::selected_setDef);
    QSignalSpy locks(signalsOf(combo), &ElementSignals::sendLock);
    combo->initialize();
    // Value 16 is the second item's 0x10, so index 1 is chosen.
    combo->setValue(QStringLiteral("16"), KeywordValue);
    QCOMPARE(combo->currentIndex(), 1);
    // Choosing it emits its own setdef X=2 once, and one lock for its lockon.
    QCOMPARE(setDefs.count(), 1);
    QCOMPARE(setDefs.first().first().toString(), QStringLiteral("X=2"));
    QCOMPARE(locks.count(), 1);
}

// ---------------------------------------------------------------------------
// Spin boxes

void TestPanelReader::spinBoxes_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("range");  // "min..max" of the widget afterwards
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("console");
    QTest::addColumn<QStringList>("reported");

    // The element answers for its default (defaultProblem); the reader names it with its place.
    QTest::newRow("default out of range")
        << QByteArray("<spinbox define=\"S\" range=\"0;100\" default=\"150\"/>") << "0..100" << "1"
        << QStringList{"XML Error: Default value 150 is out of allowed range: 0..100: S"} << QStringList();
    // Hexadecimal bounds read as 16 and 32.
    QTest::newRow("hex bounds") << QByteArray("<spinbox define=\"S\" range=\"0x10;0x20\"/>") << "16..32" << "1"
                                << QStringList() << QStringList();
    // A single part cannot give a maximum. Both an invalid-max error and a min > max error follow,
    // and the range stays as a new spin box has it.
    QTest::newRow("one part only")
        << QByteArray("<spinbox define=\"S\" range=\"5\"/>") << "initial" << "1"
        << QStringList{"XML Error: max range in spinbox is not a valid number S", "XML Error: min > max in spinbox S"}
        << QStringList();
    // A word as minimum is an error; the minimum stays 0.
    QTest::newRow("text minimum") << QByteArray("<spinbox define=\"S\" range=\"abc;10\"/>") << "0..10" << "1"
                                  << QStringList{"XML Error: min range in spinbox is not a valid number S"}
                                  << QStringList();
    // A bound beyond int is taken whole: a spin box holds every unsigned 32-bit number.
    QTest::newRow("bound beyond int") << QByteArray("<spinbox define=\"S\" range=\"0;0xFFFFFFFF\"/>")
                                      << "0..4294967295" << "1" << QStringList() << QStringList();
    // A bound beyond the span a spin box holds is refused, leaving the initial range.
    QTest::newRow("bound beyond 32 bits")
        << QByteArray("<spinbox define=\"S\" range=\"0;0x1FFFFFFFF\"/>") << "initial" << "1"
        << QStringList{"XML Error: max range in spinbox is beyond what it holds (-2147483648..4294967295) S"}
        << QStringList();
    QTest::newRow("hex default") << QByteArray("<spinbox define=\"S\" range=\"0;10\" default=\"0x1F\"/>") << "0..10"
                                 << "1" << QStringList{"XML Error: Default value 0x1F is out of allowed range: 0..10: S"}
                                 << QStringList();
    // A fraction step is refused for an integer spin box, leaving step 0.
    QTest::newRow("fraction step") << QByteArray("<spinbox define=\"S\" step=\"0.5\"/>") << "" << "0"
                                   << QStringList{"XML Warning: \"step\" attribute invalid. S"} << QStringList();
    // A hexadecimal step reads as 16.
    QTest::newRow("hex step") << QByteArray("<spinbox define=\"S\" step=\"0x10\"/>") << "" << "16" << QStringList()
                              << QStringList();
    QTest::newRow("hexspinbox range")
        << QByteArray("<hexspinbox define=\"S\" range=\"9;1\" default=\"3\"/>") << "initial" << "1"
        << QStringList{"XML Error: min > max in hexspinbox S"} << QStringList();
    QTest::newRow("hexspinbox without define")
        << QByteArray("<hexspinbox/>") << "" << "1"
        << QStringList{"XML Warning: Hexspinbox without define is not allowed:"} << QStringList();
    QTest::newRow("double fraction step") << QByteArray("<doublespinbox define=\"S\" step=\"0.5\"/>") << ""
                                          << "0.5" << QStringList() << QStringList();
    // The double spin box reads "-1.5" as no number, so its minimum stays 0.
    QTest::newRow("double negative fraction is text")
        << QByteArray("<doublespinbox define=\"S\" range=\"-1.5;2\"/>") << "0..2" << "1"
        << QStringList{"XML Error: min range in doublespinbox is not a valid number S"} << QStringList();
    // A double default outside its range is reported with both bounds.
    QTest::newRow("double default outside the range")
        << QByteArray("<doublespinbox define=\"S\" range=\"0.5;2.5\" default=\"3.7\"/>") << "0.5..2.5" << "1"
        << QStringList{"XML Error: Default value 3.7 is out of allowed range: 0.5..2.5: S"} << QStringList();
    QTest::newRow("double step word")
        << QByteArray("<doublespinbox define=\"S\" step=\"fine\"/>") << "" << "0"
        << QStringList{"XML Warning: \"step\" attribute invalid. S"} << QStringList();
    QTest::newRow("spinbox without define")
        << QByteArray("<spinbox/>") << "" << "1"
        << QStringList{"XML Warning: Spinbox without define is not allowed:"} << QStringList();
}

void TestPanelReader::spinBoxes()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, range);
    QFETCH(QString, step);
    QFETCH(QStringList, console);
    QFETCH(QStringList, reported);

    QVERIFY(read(verticalPanelText(element)).ok);
    QWidget *box = root()->findChild<SpinBox *>();
    if (!box)
        box = root()->findChild<QDoubleSpinBox *>();
    QVERIFY(box);
    if (range == QLatin1String("initial")) {
        // A failed range leaves the range a new spin box has.
        const SpinBox fresh(QStringLiteral("fresh"));
        range = QStringLiteral("%1..%2").arg(fresh.minimum()).arg(fresh.maximum());
    }
    // Integer and double spin boxes are compared the same way through their own types; an empty
    // range means no check.
    if (auto *integer = qobject_cast<SpinBox *>(box)) {
        if (!range.isEmpty())
            QCOMPARE(QStringLiteral("%1..%2").arg(integer->minimum()).arg(integer->maximum()), range);
        QCOMPARE(QString::number(integer->singleStep()), step);
    } else {
        auto *floating = qobject_cast<QDoubleSpinBox *>(box);
        if (!range.isEmpty())
            QCOMPARE(QStringLiteral("%1..%2").arg(floating->minimum()).arg(floating->maximum()), range);
        QCOMPARE(QString::number(floating->singleStep()), step);
    }
    // Every spin box kind starts not raised.
    QCOMPARE(elementPropertyOf(box, "isRaised"), QVariant(false));
    // Each expected line appears exactly once, and the count of "XML " lines equals the list size,
    // so no line goes unexpected.
    for (const QString &line : qAsConst(console))
        QVERIFY2(this->console().count(line) == 1, qPrintable(this->console()));
    QCOMPARE(this->console().count(QStringLiteral("XML ")), console.size());
    // None of these rows raises a reporter message.
    QCOMPARE(transcript(), reported);
}

// ---------------------------------------------------------------------------
// Includes

void TestPanelReader::placeholderSubstitution_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QByteArray>("expected");

    // Each row gives text with placeholders, the include's attributes, and the text after
    // substitution.
    QTest::newRow("plain") << QByteArray("CH$port$_EN") << QByteArray("port=\"2\"") << QByteArray("CH2_EN");
    // Values are XML-escaped when put in: the apostrophe becomes &apos;.
    QTest::newRow("escaped value") << QByteArray("label=\"$l$\"") << QByteArray("l=\"a&lt;b&amp;&quot;c'\"")
                                   << QByteArray("label=\"a&lt;b&amp;&quot;c&apos;\"");
    // Attributes are applied in order, so the $b$ that a puts in becomes y when b is applied next.
    QTest::newRow("later attribute replaces again") << QByteArray("$a$") << QByteArray("a=\"x$b$\" b=\"y\"")
                                                    << QByteArray("xy");
    // b's value $a$ arrives after a was applied, and it stays.
    QTest::newRow("earlier attribute does not") << QByteArray("$b$") << QByteArray("a=\"1\" b=\"$a$\"")
                                                << QByteArray("$a$");
    // A name no attribute has stays as written.
    QTest::newRow("unknown name stays") << QByteArray("$c$") << QByteArray("a=\"1\"") << QByteArray("$c$");
    // Multibyte UTF-8 values pass through unchanged.
    QTest::newRow("multibyte value") << QByteArray("$v$") << QByteArray("v=\"\xc3\xa4\"") << QByteArray("\xc3\xa4");
}

void TestPanelReader::placeholderSubstitution()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, expected);

    // The attributes come from a parsed include element, as in a real read.
    QXmlStreamReader reader("<include " + attributes + "/>");
    QVERIFY(reader.readNextStartElement());
    // tooLarge starts true, so the check shows the call clears it.
    bool tooLarge = true;
    QCOMPARE(PanelXmlReader::substitutePlaceholders(text, reader.attributes(), &tooLarge), expected);
    QVERIFY(!tooLarge);
}

void TestPanelReader::includedFragmentsAndPanels()
{
    // A fragment whose label and define take the include's name and port.
    write("parts/channel.xml", "<groupcontainer label=\"$name$\">"
                               "<checkbox define=\"CH$port$_EN\" label=\"$name$\"/></groupcontainer>");
    write("parts/full.xml",
          signedPanelText("<version label=\"9.9\"/><loadsaveallowed value=\"0\"/><checkbox define=\"FULL\"/>"
                          "<svd file=\"nowhere.svd\"/>"));
    // A signed panel whose define is changed after signing, so its checksum no longer matches.
    write("parts/stale.xml", signedPanelText("<checkbox define=\"STALE\"/>").replace("STALE\"", "STALE2\""));
    // The panel includes the fragment twice, once under a start condition that fails, plus a
    // complete panel inside a header group and the stale panel.
    const ReadOutcome outcome = read(signedPanelText(
        "<version label=\"1.0\"/><verticalcontainer>"
        "<include port=\"2\" name=\"A&lt;B &amp; &quot;C&quot;\">parts/channel.xml</include>"
        "<header file=\"g.h\"><include>parts\\full.xml</include></header>"
        "<include>parts/stale.xml</include>"
        "<include startcond=\"X==1\" port=\"9\">parts/channel.xml</include>"
        "<checkbox define=\"AFTER\"/>"
        "</verticalcontainer>"));
    QVERIFY(outcome.ok);
    // A fragment is read to its end: no stream fault, nothing stopped early.
    QCOMPARE(outcome.stoppedEarly, QString());
    QVERIFY2(!console().contains(QStringLiteral("not well-formed")), qPrintable(console()));
    auto *channel = find<CheckBox>(QStringLiteral("CH2_EN"));
    QVERIFY(channel);
    // The escaped name attribute arrives as plain text in the label.
    QCOMPARE(channel->text(), QStringLiteral("A<B & \"C\""));
    // X==1 does not hold, so the second copy of the fragment is not built.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("CH9_EN")));
    // A complete panel keeps the enclosing header; its version does not stay.
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("FULL"))->header(), QStringLiteral("g.h"));
    // The complete panel's version element does not replace the panel's, and its loadsaveallowed 0
    // is not applied.
    QCOMPARE(fx->panel.header().xmlVersion, QStringLiteral("1.0"));
    QVERIFY(outcome.loadSaveAllowed);
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("STALE2")));
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("AFTER")));
    // After the includes the panel still names its own file.
    QCOMPARE(fx->panel.header().xmlFile, path("panel.xml"));
    QCOMPARE(transcript(), QStringList{QStringLiteral("File %1 has been manipulated\nDo not use it!")
                                           .arg(path("parts/stale.xml"))});
    // Messages raised inside an included file point into it.
    QCOMPARE(console().count(QStringLiteral("XML Warning: SVD file is missing.")), 1);
    // Only the file part of the link, before $-n, is compared, since the position inside the
    // included file is not checked.
    QVERIFY(fx->consoleHtml().contains(
        PanelXmlReader::positionLink(path("parts/full.xml"), 0, 0).section(QStringLiteral("$-n"), 0, 0)));
}

void TestPanelReader::filesInUtf16ReadAsInUtf8_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("UTF-16 LE") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE");
    QTest::newRow("UTF-16 BE") << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF");
}

// A panel, a fragment it includes with placeholders and a panel it includes,
// each saved in UTF-16 with its declaration left saying UTF-8 and with CR LF
// line ends: signed as they were, every placeholder replaced; and the
// elements of a panel in UTF-16 counted before the read.
void TestPanelReader::filesInUtf16ReadAsInUtf8()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    QTextCodec *encoding = QTextCodec::codecForName(codec);
    QVERIFY(encoding);
    // Converts LF to CR LF and encodes without a byte-order mark, then puts the row's mark in
    // front by hand.
    const auto inUtf16 = [&](const QByteArray &utf8) {
        const QString text = QString::fromUtf8(utf8).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        return mark + encoding->fromUnicode(text.constData(), text.size(), &state);
    };
    // The fragment's declaration still says UTF-8 though its bytes are UTF-16.
    write("parts/channel.xml", inUtf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<groupcontainer label=\"$name$\">"
                                       "<checkbox define=\"CH$port$_EN\" label=\"$name$\"/></groupcontainer>"));
    write("parts/full.xml", inUtf16(verticalPanelText("<checkbox define=\"FULL\" label=\"\u00e4\"/>")));
    // The signatures were taken over the UTF-8 text, so they must still hold after conversion.
    const ReadOutcome outcome = read(inUtf16(verticalPanelText(
        "<checkbox define=\"FIRST\" label=\"Gr\u00f6\u00dfe\"/>\n"
        "<include port=\"2\" name=\"\u00c4 &amp; B\">parts/channel.xml</include>\n"
        "<include>parts/full.xml</include>")));
    QVERIFY2(outcome.ok, qPrintable(console()));
    QCOMPARE(outcome.stoppedEarly, QString());
    // No XML message at all: no warning or error about the encoding or the checksums.
    QVERIFY2(!console().contains(QStringLiteral("XML")), qPrintable(console()));
    QCOMPARE(transcript(), QStringList());
    QCOMPARE(find<CheckBox>(QStringLiteral("FIRST"))->text(), QStringLiteral("Gr\u00f6\u00dfe"));
    auto *channel = find<CheckBox>(QStringLiteral("CH2_EN"));
    QVERIFY(channel);
    QCOMPARE(channel->text(), QStringLiteral("\u00c4 & B"));
    QCOMPARE(find<CheckBox>(QStringLiteral("FULL"))->text(), QStringLiteral("\u00e4"));

    // A panel without includes has its elements counted before the read.
    QString boxes;
    // Two hundred check boxes and no include, so the total is known ahead even in UTF-16.
    for (int i = 0; i < 200; ++i)
        boxes += QStringLiteral("<checkbox define=\"B%1\"/>\n").arg(i);
    QList<int> totals;
    // Only the total is kept; the first report must carry 200.
    fx->options.progress = [&totals](int, int elementsTotal) { totals.append(elementsTotal); };
    fx->options.progressAfterMs = 0;
    QVERIFY(read(inUtf16(verticalPanelText(boxes)), "counted.xml").ok);
    QVERIFY(!totals.isEmpty());
    QCOMPARE(totals.first(), 200);
}

void TestPanelReader::includePathsFromTheCommandLine()
{
    write("a/only_a.xml", "<checkbox define=\"IN_A\"/>");
    write("b/only_b.xml", "<checkbox define=\"IN_B\"/>");
    write("panels/main.xml", signedPanelText("<verticalcontainer>"
                                             "<include x=\"1\">only_b.xml</include>"
                                             "<include x=\"1\">only_a.xml</include></verticalcontainer>"));
    // Two search folders, "../a" written relative and b as a full path; each included file is
    // found in one of them.
    fx->options.includePaths = QStringLiteral("../a;") + path("b");
    QVERIFY(readFile(path("panels/main.xml")).ok);
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("IN_A")));
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("IN_B")));
}

void TestPanelReader::includeFailuresFailTheReadWithoutReplacingThePanel_data()
{
    QTest::addColumn<QString>("included");
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QByteArray>("includedText");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("logged");

    // Each attribute multiplies the text by 64: 64^4 copies of "$e$" at the end.
    QByteArray bomb;
    // a holds 64 copies of $b$, b 64 of $c$, c 64 of $d$, d 64 of $e$, and e is ten characters.
    // $a$ would thus become 64^4 times 10, or 167772160 bytes, above the 16777216 limit.
    const char names[] = "abcde";
    for (int i = 0; i < 4; ++i)
        bomb += QByteArray(" ") + names[i] + "=\"" + (QByteArray("$") + names[i + 1] + "$").repeated(64) + "\"";
    bomb += " e=\"0123456789\"";

    // A file that cannot be opened is said with the include's place.
    QTest::newRow("missing file") << "missing.xml" << QByteArray() << QByteArray()
                                  << "Cannot open file $PATH:\nNo such file or directory\n($PANEL line 5, column 36)"
                                  << "";
    // A folder of that name cannot be opened as a file.
    QTest::newRow("a directory") << "sub" << QByteArray() << QByteArray()
                                 << "Cannot open file $PATH:\nNot a regular file: a folder\n($PANEL line 5, column 36)"
                                 << "";
    // A wrong root in an included file gives the too-new text followed by the position inside that
    // file.
    QTest::newRow("wrong root") << "wrong.xml" << QByteArray()
                                << signedPanelText("<checkbox define=\"W\"/>").replace("zelmlcfg", "other")
                                << "Error: Wrong version of Quillmate.\nwrong.xml requires minimum Quillmate 2.0.0\n"
                                   "Current version of Quillmate is $VERSION\n($PATH line 2, column 23)"
                                << "Error: Wrong Version of Quillmate.";
    // A file broken before its root gives no reporter message, only a console line.
    QTest::newRow("broken before its root") << "broken.xml" << QByteArray() << QByteArray("<?xml version=\"1.0\"?><<")
                                            << "" << "Cannot read file $PATH:";
    // A file that includes itself is refused.
    QTest::newRow("includes itself") << "self.xml" << QByteArray(" k=\"1\"")
                                     << QByteArray("<include y=\"1\">self.xml</include>") << ""
                                     << "The file includes itself.";
    // Including the panel that includes it counts as including itself.
    QTest::newRow("includes the panel") << "back.xml" << QByteArray(" k=\"1\"")
                                        << QByteArray("<include y=\"1\">panel.xml</include>") << ""
                                        << "The file includes itself.";
    QTest::newRow("placeholders beyond the size limit")
        << "bomb.xml" << bomb << QByteArray("<checkbox define=\"$a$\"/>") << ""
        << "Its placeholders make it larger than 16777216 bytes.";
}

void TestPanelReader::includeFailuresFailTheReadWithoutReplacingThePanel()
{
    QFETCH(QString, included);
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, includedText);
    QFETCH(QString, reported);
    QFETCH(QString, logged);
    const QString includedPath = path(included);
    reported.replace(QStringLiteral("$PATH"), includedPath)
        .replace(QStringLiteral("$PANEL"), path(QStringLiteral("panel.xml")))
        .replace(QStringLiteral("$VERSION"), programVersionShortText());
    logged.replace(QStringLiteral("$PATH"), includedPath);

    // The folder "sub" is made for the directory row.
    QDir(dir->path()).mkpath(QStringLiteral("sub"));
    if (!includedText.isEmpty())
        write(included, includedText);
    // BEFORE comes ahead of the include and AFTER after it.
    const ReadOutcome outcome = read(verticalPanelText("<checkbox define=\"BEFORE\"/><include" + attributes + ">" + included.toUtf8()
                                                       + "</include><checkbox define=\"AFTER\"/>"));
    // Unlike a broken fragment, each of these failures fails the whole read.
    QVERIFY(!outcome.ok);
    QCOMPARE(transcript(), reported.isEmpty() ? QStringList() : QStringList{reported});
    if (!logged.isEmpty())
        QVERIFY2(console().contains(logged), qPrintable(console()));
    // The read stops at the include; the panel built so far stays shown until
    // the caller falls back, and the panel names the panel file again.
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("BEFORE")));
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("AFTER")));
    QCOMPARE(root()->objectName(), QStringLiteral("VERT_ROOT"));
    QCOMPARE(fx->panel.header().xmlFile, path("panel.xml"));
    // The error link points into the panel file, at the include.
    QVERIFY(outcome.errorLink.contains(PanelXmlReader::positionLink(path("panel.xml"), 0, 0).section("$-n", 0, 0)));
}

void TestPanelReader::includeNestingLimit()
{
    // level_k.xml includes level_{k+1}.xml; the last one holds a check box.
    const auto writeChain = [this](int levels) {
        for (int k = 1; k <= levels; ++k) {
            const QByteArray next = k == levels ? QByteArray("<checkbox define=\"BOTTOM\"/>")
                                                : "<include n=\"1\">level_" + QByteArray::number(k + 1) + ".xml</include>";
            write(QStringLiteral("chain/level_%1.xml").arg(k), "<verticalcontainer>" + next + "</verticalcontainer>");
        }
    };
    // Exactly maxIncludeDepth files below top.xml still read through to BOTTOM.
    writeChain(PanelXmlReader::maxIncludeDepth);
    write("chain/top.xml", verticalPanelText("<include n=\"1\">level_1.xml</include>"));
    QVERIFY(readFile(path("chain/top.xml")).ok);
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("BOTTOM")));

    // One level more rewrites the chain, so its last file includes one more. The whole read fails,
    // and BOTTOM is not built.
    writeChain(PanelXmlReader::maxIncludeDepth + 1);
    QVERIFY(!readFile(path("chain/top.xml")).ok);
    QVERIFY(console().contains(QStringLiteral("Includes are nested deeper than 16 levels.")));
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("BOTTOM")));
}

void TestPanelReader::brokenIncludedFragmentKeepsTheRest()
{
    write("half.xml", "<groupcontainer><checkbox define=\"FIRST\"/><checkbox define=\"SECOND\"");
    write("v1.xml", signedPanelText("<checkbox define=\"OLD\"/>", QString(), "0.5"));
    // A broken fragment, then a refused old panel, then a check box.
    QVERIFY(read(verticalPanelText("<include x=\"1\">half.xml</include><include>v1.xml</include>"
                                   "<checkbox define=\"AFTER\"/>"))
                .ok);
    // The broken fragment keeps what it built before its break.
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("FIRST")));
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("SECOND")));
    // The old-format panel builds nothing, yet the read goes on to AFTER.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("OLD")));
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("AFTER")));
    // The broken fragment gives one not-well-formed line.
    QCOMPARE(console().count(QStringLiteral("XML Error: XML not well-formed:")), 1);
    // The box names the included file by its root's place.
    QCOMPARE(transcript(), QStringList{"Error: The selected configuration is supported by Quillmate V1.x only.\n"
                                       "Please refer to the Orvanta homepage to download Quillmate V1.x.\n("
                                       + path("v1.xml") + " line 2, column 24)"});
}

// Creates the application object and runs the private slots in declaration order, each _data slot
// before its case.
QTEST_MAIN(TestPanelReader)
#include "tst_panelreader.moc"
