// The communication element builder: the exchange entry its attributes make,
// the order of entries, and its define check.
#include "readerfixture.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "pollentries.h"
#include "programversion.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The fields the builder fills, in one line.
QString describe(const ComPollEntry *entry)
{
    // The first `arg` call fills `%1` and `%2`, and each later one fills the lowest marker left.
    // The "all five as written" row thus gives "send=[0x01;2:RPM] receive=[2:A;?;-4:B] onChanged=1
    // interval=100 timeout=25".
    return QStringLiteral("send=[%1] receive=[%2] onChanged=%3 interval=%4 timeout=%5")
        .arg(entry->sendData, entry->receiveData)
        .arg(entry->onChanged)
        .arg(entry->intervalMs)
        .arg(entry->timeoutMs);
}

} // namespace

// Every test shares one fixture and one directory. Each read writes the same panel.xml again and
// rebuilds the panel's lists, so no test depends on what an earlier one left.
class TestCommunicationBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void attributes_data();
    void attributes();
    void entriesInDocumentOrder();
    void duplicateDefineIsReported();

private:
    bool read(const QByteArray &elements);

    std::unique_ptr<ReaderFixture> fx;
    std::unique_ptr<QTemporaryDir> dir;
};

// Runs once before all tests: the program version is read first, then the fixture and the
// temporary directory are made. A directory that cannot be made fails the whole run.
void TestCommunicationBuilder::initTestCase()
{
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestCommunicationBuilder::cleanupTestCase()
{
    // The fixture is destroyed here, while the temporary directory still exists; the directory
    // goes only with the test object after the run.
    fx.reset();
}

bool TestCommunicationBuilder::read(const QByteArray &elements)
{
    // The same file name on every call means each read overwrites the previous panel.
    // `verticalPanelText` builds the whole file text around the given elements, with an empty
    // second argument.
    return fx->readPanelFile(dir->filePath(QStringLiteral("panel.xml")),
                             verticalPanelText(QString::fromUtf8(elements), QString()));
}

void TestCommunicationBuilder::attributes_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("entry");

    // Even an empty element makes one entry, with both strings empty and all three numbers 0.
    QTest::newRow("no attributes still makes an entry")
        << QByteArray("<communication/>") << "send=[] receive=[] onChanged=0 interval=0 timeout=0";
    QTest::newRow("all five as written")
        << QByteArray("<communication data=\"0x01;2:RPM\" recdata=\"2:A;?;-4:B\" OnChanged=\"1\" interval=\"100\""
                      " timeout=\"25\"/>")
        << "send=[0x01;2:RPM] receive=[2:A;?;-4:B] onChanged=1 interval=100 timeout=25";
    // `OnChanged` is set only by the text "1": here "2", and "true" in the next row, both leave it
    // 0.
    QTest::newRow("OnChanged 2 is not set")
        << QByteArray("<communication OnChanged=\"2\"/>") << "send=[] receive=[] onChanged=0 interval=0 timeout=0";
    QTest::newRow("OnChanged true is not set")
        << QByteArray("<communication OnChanged=\"true\"/>")
        << "send=[] receive=[] onChanged=0 interval=0 timeout=0";
    // Attribute names are matched with their case, so the lowercase name is not read. It also
    // yields the "did you mean" error checked in `attributes()`.
    QTest::newRow("onchanged in another case is another attribute")
        << QByteArray("<communication onchanged=\"1\"/>")
        << "send=[] receive=[] onChanged=0 interval=0 timeout=0";
    // The numbers are read as decimal only: "0x64" and "0b11" both give 0, not 100 and 3.
    QTest::newRow("hexadecimal interval and binary timeout are 0")
        << QByteArray("<communication interval=\"0x64\" timeout=\"0b11\"/>")
        << "send=[] receive=[] onChanged=0 interval=0 timeout=0";
    // Out-of-range numbers count 0: -5 is below 0, and 4294967296 is 2^32, one past the largest
    // 32-bit unsigned value.
    QTest::newRow("negative and oversized numbers are 0")
        << QByteArray("<communication interval=\"-5\" timeout=\"4294967296\"/>")
        << "send=[] receive=[] onChanged=0 interval=0 timeout=0";
    // The largest 32-bit unsigned value, 2^32−1, is kept. "12abc" gives 0 rather than 12, so
    // trailing letters spoil the whole number.
    QTest::newRow("largest 32-bit interval")
        << QByteArray("<communication interval=\"4294967295\" timeout=\"12abc\"/>")
        << "send=[] receive=[] onChanged=0 interval=4294967295 timeout=0";
    // Content between the tags is passed over; the attributes of the element still apply.
    QTest::newRow("text content is skipped")
        << QByteArray("<communication data=\"1\" interval=\"10\">ignored</communication>")
        << "send=[1] receive=[] onChanged=0 interval=10 timeout=0";
}

void TestCommunicationBuilder::attributes()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, entry);

    QVERIFY(read(element));
    // Exactly one entry per row shows the list is emptied at each read, although the fixture lives
    // across all rows.
    QCOMPARE(fx->panel.registries().comPollList.size(), 1);
    QCOMPARE(describe(fx->panel.registries().comPollList.first()), entry);
    // In every row `neededBytes` stays 0 after building, even where receive data is given.
    QCOMPARE(fx->panel.registries().comPollList.first()->neededBytes, quint16(0));
    // An attribute name the panel schema does not have is named as a mistake.
    const QStringList unknown{"XML Error: Unknown attribute \"onchanged\" in <communication>, not read "
                              "(did you mean \"OnChanged\"?):"};
    // `contains` on `QByteArray` matches case, so only the lowercase row matches, not the rows
    // written "OnChanged=". Every other row must leave the XML lines empty; any new warning fails
    // this test.
    QCOMPARE(fx->xmlLines(), element.contains("onchanged=") ? unknown : QStringList());
}

// Two exchanges, with other elements around them, keep the document's order;
// the next read starts a fresh list.
void TestCommunicationBuilder::entriesInDocumentOrder()
{
    // The `<var>` between the two exchanges must neither split nor reorder them, and it is still
    // registered.
    QVERIFY(read("<communication data=\"1\" interval=\"10\"/>"
                 "<var define=\"V\"/>"
                 "<communication data=\"2\" interval=\"20\"/>"));
    QCOMPARE(fx->panel.registries().comPollList.size(), 2);
    QCOMPARE(fx->panel.registries().comPollList[0]->sendData, QStringLiteral("1"));
    QCOMPARE(fx->panel.registries().comPollList[1]->sendData, QStringLiteral("2"));
    QVERIFY(fx->panel.registries().variablesByName.contains(QStringLiteral("V")));

    // A second read with one element: a size of 1, not 3, shows the list starts empty rather than
    // being appended to.
    QVERIFY(read("<communication data=\"3\"/>"));
    QCOMPARE(fx->panel.registries().comPollList.size(), 1);
    QCOMPARE(fx->panel.registries().comPollList[0]->sendData, QStringLiteral("3"));
}

// The define is only checked; it registers nothing, so a later element may
// use it without a complaint.
void TestCommunicationBuilder::duplicateDefineIsReported()
{
    // The order matters. SPEED is defined by the `<var>` first, so the exchange's define clashes
    // and the error names Var. FREE is used by the exchange first and the `<var>` later without
    // any error.
    QVERIFY(read("<var define=\"SPEED\"/>"
                 "<communication define=\"SPEED\" data=\"1\"/>"
                 "<communication define=\"FREE\"/>"
                 "<var define=\"FREE\"/>"));
    QCOMPARE(fx->xmlLines(), QStringList({"XML Error: Duplicate define Var SPEED"}));
    // Both exchanges still make entries; the duplicate define does not stop the element from being
    // built.
    QCOMPARE(fx->panel.registries().comPollList.size(), 2);
}

// Supplies `main`, which creates the application object and runs the private slots of this class
// in the order they are declared.
QTEST_MAIN(TestCommunicationBuilder)
#include "tst_communicationbuilder.moc"
