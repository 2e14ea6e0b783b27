// The register tree element over a register model filled by hand, and its
// builder on small panels of our own.

#include "elementsignals.h"
#include "errorreporter.h"
#include "fakeelement.h"
#include "fakehost.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "programversion.h"
#include "readerfixture.h"
#include "registermodel.h"
#include "svdtree.h"
#include "widgets.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Fixture shared by every test: the module table is rebuilt by init() and freed by cleanup(), and
// the fake host is reset in init(), while the reader fixture and temporary directory live for the
// whole run.
class TestSvdTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls init() before each test function, so each test starts from a freshly filled
    // GPIO/UART table and an empty, non-recording host.
    void init();
    void cleanup();
    void cleanupTestCase();

    void rowsAndToolTips();
    void emptyTableGivesEmptyTree();
    void valuesColumn_data();
    void valuesColumn();
    void onlyValueKeywordRebuilds();
    void valueKeywordsAndBitRanges();
    void userTextIsRecordedWhileFocused_data();
    void userTextIsRecordedWhileFocused();

    void builderFlags_data();
    void builderFlags();
    void builderWithoutDefine();
    void builtTreeShowsThePanelsModules();

private:
    // GPIO: MODER (MODE0 with ON/OFF, MODE1), IDR (no fields); UART: CR.
    void fillModel();
    // Returns the first column-0 child whose text matches, or nullptr; a null parent also gives
    // nullptr, so chained lookups such as child(child(...)) cannot dereference null here.
    QStandardItem *child(QStandardItem *parent, const QString &text) const;
    // Top-level rows of the tree are the children of the model's invisible root item.
    QStandardItem *topItem(SvdTree &tree, const QString &text) const;
    // Texts are sorted because QHash iteration order is unspecified, so the order of the top-level
    // rows cannot be compared directly.
    QStringList topTexts(SvdTree &tree) const;

    // Owns the records: each value is allocated in fillModel() and deleted in cleanup(); a test
    // that takes an entry out must delete it itself.
    QHash<QString, ModuleRecord *> m_modules;
    // Tests insert pointers to FakeElements on their own stack, so init() must clear this map
    // before those pointers can dangle into the next test.
    FakeElementHost m_host;
    std::unique_ptr<ReaderFixture> m_reader;
    // Each builder test passes the same panel.xml path inside this directory.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSvdTree::initTestCase()
{
    readProgramVersion();
    m_reader = std::make_unique<ReaderFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSvdTree::init()
{
    ErrorReporter::instance().setSinks(true, false, false);
    // Refilled for every test because onlyValueKeywordRebuilds deletes the UART record and
    // cleanup() frees the rest.
    fillModel();
    m_host.elements.clear();
    m_host.recordedLines.clear();
    m_host.recording = false;
}

void TestSvdTree::cleanup()
{
    // Deletes the records, then clears the hash so the next fillModel() never meets freed
    // pointers.
    qDeleteAll(m_modules);
    m_modules.clear();
}

void TestSvdTree::cleanupTestCase()
{
    m_reader.reset();
}

void TestSvdTree::fillModel()
{
    auto *gpio = new ModuleRecord;
    gpio->description = QStringLiteral("General purpose I/O");
    RegisterRecord *moder = gpio->addRegister(QString(), QStringLiteral("MODER"));
    moder->description = QStringLiteral("Mode register");
    FieldRecord *mode0 = moder->addField(QStringLiteral("MODE0"));
    mode0->description = QStringLiteral("Pin 0 mode");
    // ON is added before OFF; that order is the order of the lines in the MODE0 tool tip checked
    // in rowsAndToolTips.
    mode0->addEnumeratedValue(QStringLiteral("ON"), QStringLiteral("enabled"), 1);
    mode0->addEnumeratedValue(QStringLiteral("OFF"), QStringLiteral("disabled"), 0);
    moder->addField(QStringLiteral("MODE1"))->description = QStringLiteral("Pin 1 mode");
    gpio->addRegister(QString(), QStringLiteral("IDR"))->description = QStringLiteral("Input data");
    m_modules.insert(QStringLiteral("GPIO"), gpio);

    auto *uart = new ModuleRecord;
    // UART's only register has no description and no fields.
    uart->addRegister(QString(), QStringLiteral("CR"));
    m_modules.insert(QStringLiteral("UART"), uart);
}

QStandardItem *TestSvdTree::child(QStandardItem *parent, const QString &text) const
{
    // The null check sits in the loop condition, so a null parent skips the loop and falls through
    // to nullptr.
    for (int row = 0; parent && row < parent->rowCount(); ++row) {
        if (parent->child(row, 0)->text() == text)
            return parent->child(row, 0);
    }
    return nullptr;
}

QStandardItem *TestSvdTree::topItem(SvdTree &tree, const QString &text) const
{
    return child(tree.model()->invisibleRootItem(), text);
}

QStringList TestSvdTree::topTexts(SvdTree &tree) const
{
    QStringList texts;
    // Only column 0 is read; column 1 holds the optional values.
    for (int row = 0; row < tree.model()->rowCount(); ++row)
        texts << tree.model()->item(row, 0)->text();
    texts.sort();
    return texts;
}

// ---------------------------------------------------------------------------
// The element

void TestSvdTree::rowsAndToolTips()
{
    SvdTree tree(QStringLiteral("TREE"));
    tree.setHost(&m_host);
    tree.setModuleTable(&m_modules);
    // The size is checked again below to show that the inner view takes the element's size.
    tree.resize(300, 200);
    // A module named like a define stands for that element and is left out.
    FakeElement uartDefine(QStringLiteral("UART"));
    // The host now knows an element named UART, so the UART module must be missing from the
    // rebuilt tree.
    m_host.elements.insert(QStringLiteral("UART"), &uartDefine);
    tree.initialize();

    QCOMPARE(topTexts(tree), QStringList{"GPIO"});
    QCOMPARE(tree.innerView()->model(), tree.model());
    QCOMPARE(tree.innerView()->size(), QSize(300, 200));
    QStandardItem *gpio = topItem(tree, QStringLiteral("GPIO"));
    QCOMPARE(gpio->toolTip(), QStringLiteral("General purpose I/O"));
    // GPIO has two registers, MODER and IDR; MODE0 and MODE1 sit one level lower, under MODER.
    QCOMPARE(gpio->rowCount(), 2);
    QStandardItem *moder = child(gpio, QStringLiteral("MODER"));
    QVERIFY(moder);
    QCOMPARE(moder->toolTip(), QStringLiteral("Mode register"));
    QCOMPARE(moder->rowCount(), 2);
    QCOMPARE(child(gpio, QStringLiteral("IDR"))->rowCount(), 0);
    // A field's tool tip is its description followed by one "-name: description" line per
    // enumerated value, in the order the values were added.
    QCOMPARE(child(moder, QStringLiteral("MODE0"))->toolTip(),
             QStringLiteral("Pin 0 mode\n-ON: enabled\n-OFF: disabled"));
    // Without enumerated values the tool tip is the description alone.
    QCOMPARE(child(moder, QStringLiteral("MODE1"))->toolTip(), QStringLiteral("Pin 1 mode"));
    // Register rows come out expanded after initialize().
    QVERIFY(tree.innerView()->isExpanded(tree.model()->indexFromItem(moder)));

    // Rebuilding replaces the rows rather than adding to them.
    tree.initialize();
    QCOMPARE(tree.model()->rowCount(), 1);
}

void TestSvdTree::emptyTableGivesEmptyTree()
{
    SvdTree tree(QStringLiteral("TREE"));
    tree.setHost(&m_host);
    // Without a module table, initialize() yields a tree with no rows.
    tree.initialize(); // no table at all
    QCOMPARE(tree.model()->rowCount(), 0);
    const QHash<QString, ModuleRecord *> none;
    tree.setModuleTable(&none);
    tree.initialize();
    QCOMPARE(tree.model()->rowCount(), 0);
    // Two columns exist even though values are off by default, as valueKeywordsAndBitRanges shows.
    QCOMPARE(tree.model()->columnCount(), 2);
}

void TestSvdTree::valuesColumn_data()
{
    QTest::addColumn<bool>("showValues");
    QTest::newRow("without values") << false;
    QTest::newRow("with values") << true;
}

void TestSvdTree::valuesColumn()
{
    QFETCH(bool, showValues);
    SvdTree tree(QStringLiteral("TREE"));
    tree.setHost(&m_host);
    tree.setModuleTable(&m_modules);
    // Set before the rebuild below, which is when the value column is filled.
    tree.setShowValues(showValues);
    // The tree looks up host elements by dotted path, module.register for a register and
    // module.register.field for a field.
    FakeElement registerBox(QStringLiteral("GPIO.MODER"));
    registerBox.values[0] = QStringLiteral("1");
    FakeElement fieldBox(QStringLiteral("GPIO.MODER.MODE1"));
    fieldBox.values[0] = QStringLiteral("3");
    m_host.elements.insert(QStringLiteral("GPIO.MODER"), &registerBox);
    m_host.elements.insert(QStringLiteral("GPIO.MODER.MODE1"), &fieldBox);
    // An empty text with KeywordValue is enough to rebuild the rows.
    tree.setValue(QString(), KeywordValue);

    QStandardItem *gpio = topItem(tree, QStringLiteral("GPIO"));
    QStandardItem *moder = child(gpio, QStringLiteral("MODER"));
    QStandardItem *idr = child(gpio, QStringLiteral("IDR"));
    QStandardItem *mode0 = child(moder, QStringLiteral("MODE0"));
    QStandardItem *mode1 = child(moder, QStringLiteral("MODE1"));
    QVERIFY(moder && idr && mode0 && mode1);
    // Returns the column-1 sibling through the parent; every item passed in is nested, so parent()
    // is never null here.
    const auto second = [](QStandardItem *item) {
        QStandardItem *parent = item->parent();
        return parent->child(item->row(), 1);
    };
    // The model still has two columns, but with values off no column-1 items are created, so every
    // lookup gives null.
    if (!showValues) {
        for (QStandardItem *item : {moder, idr, mode0, mode1})
            QVERIFY(!second(item));
        return;
    }
    QCOMPARE(second(moder)->text(), QStringLiteral("1"));
    QCOMPARE(second(mode1)->text(), QStringLiteral("3"));
    // Nothing bound: an empty cell.
    QCOMPARE(second(idr)->text(), QString());
    // MODE0 has no element under GPIO.MODER.MODE0, so its cell stays empty as well.
    QCOMPARE(second(mode0)->text(), QString());
}

void TestSvdTree::onlyValueKeywordRebuilds()
{
    SvdTree tree(QStringLiteral("TREE"));
    tree.setHost(&m_host);
    tree.setModuleTable(&m_modules);
    // The text is ignored; the keyword alone decides whether the rows are rebuilt.
    tree.setValue(QStringLiteral("x"), KeywordValue);
    QCOMPARE(topTexts(tree), QStringList({"GPIO", "UART"}));

    // take() removes the entry before it is deleted, so cleanup() does not delete the record a
    // second time.
    delete m_modules.take(QStringLiteral("UART"));
    tree.setValue(QString(), KeywordLabel);
    tree.setValue(QString(), KeywordDefineValue);
    // Neither the label nor the define-value keyword rebuilds, so the stale UART row is still
    // shown.
    QCOMPARE(topTexts(tree), QStringList({"GPIO", "UART"}));
    tree.setValue(QString(), KeywordValue);
    QCOMPARE(topTexts(tree), QStringList{"GPIO"});
}

void TestSvdTree::valueKeywordsAndBitRanges()
{
    SvdTree tree(QStringLiteral("TREE"));
    // The type info keyword reports the class name.
    QCOMPARE(tree.value(KeywordTypeInfo, 0), QStringLiteral("SvdTree"));
    QCOMPARE(tree.value(KeywordValue, 0), QString());
    QCOMPARE(tree.value(KeywordLabel, 1), QString());
    // Only the pair (-1, -1), meaning no bit range, is accepted; every real or half-given range,
    // such as (7, 0) or (-1, 0), is refused.
    QVERIFY(tree.acceptsBitRange(-1, -1));
    QVERIFY(!tree.acceptsBitRange(0, 0));
    QVERIFY(!tree.acceptsBitRange(7, 0));
    QVERIFY(!tree.acceptsBitRange(-1, 0));
    QVERIFY(!tree.showSvdOnly());
    QVERIFY(!tree.showValues());
    QCOMPARE(tree.objectName(), QStringLiteral("TREE"));
}

void TestSvdTree::userTextIsRecordedWhileFocused_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QStringList>("lines");
    // A line is recorded only when the host records and the tree has focus; the signal and the
    // stored text follow in every row.
    QTest::newRow("recording, focused") << true << true << QStringList{"Set(TREE, 5)"};
    QTest::newRow("recording, other widget focused") << true << false << QStringList();
    QTest::newRow("not recording") << false << true << QStringList();
}

void TestSvdTree::userTextIsRecordedWhileFocused()
{
    QFETCH(bool, recording);
    QFETCH(bool, focused);
    QFETCH(QStringList, lines);
    // A shared top-level widget lets focus move between the tree and the line edit.
    QWidget top;
    auto *tree = new SvdTree(QStringLiteral("TREE"), &top);
    auto *other = new QLineEdit(&top);
    other->move(0, 220);
    tree->setHost(&m_host);
    m_host.recording = recording;
    // The window is shown and activated first, because a widget in an inactive window does not
    // report hasFocus().
    QVERIFY(showAndActivate(&top));
    (focused ? static_cast<QWidget *>(tree) : other)->setFocus();
    // Focus changes arrive as events, so the check retries until they are delivered.
    QTRY_VERIFY((focused ? static_cast<QWidget *>(tree) : other)->hasFocus());

    QSignalSpy changed(signalsOf(tree), &ElementSignals::changedByUser);
    // Stands in for a user edit with the text 5.
    tree->valueChangedByUser(QStringLiteral("5"));
    QCOMPARE(m_host.recordedLines, lines);
    QCOMPARE(changed.count(), 1);
    // The text is stored whether or not a line was recorded.
    QCOMPARE(tree->storedValueText(), QStringLiteral("5"));
}

// ---------------------------------------------------------------------------
// The builder

void TestSvdTree::builderFlags_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("svdOnly");
    QTest::addColumn<bool>("values");
    QTest::addColumn<QVariant>("svdOnlyProperty");
    QTest::addColumn<QVariant>("valuesProperty");
    QTest::newRow("none") << QString() << false << false << QVariant() << QVariant();
    // Numeric flags: "1" and "2" both turn a flag on, while "0" and a non-numeric text such as
    // "yes" leave it off.
    QTest::newRow("both set") << "showSvdOnly=\"1\" showValues=\"2\"" << true << true
                              << QVariant(QStringLiteral("1")) << QVariant(QStringLiteral("2"));
    QTest::newRow("zero and text") << "showSvdOnly=\"0\" showValues=\"yes\"" << false << false
                                   << QVariant(QStringLiteral("0")) << QVariant(QStringLiteral("yes"));
    QTest::newRow("values only") << "showValues=\"1\"" << false << true << QVariant()
                                 << QVariant(QStringLiteral("1"));
}

void TestSvdTree::builderFlags()
{
    QFETCH(QString, attributes);
    QFETCH(bool, svdOnly);
    QFETCH(bool, values);
    QFETCH(QVariant, svdOnlyProperty);
    QFETCH(QVariant, valuesProperty);
    // With no attributes the element ends in a spare space before "/>", which the reader accepts.
    const QString element = QStringLiteral("<svdtree define=\"TREE\" %1/>").arg(attributes);
    QVERIFY(m_reader->readPanelFile(m_dir->filePath(QStringLiteral("panel.xml")), verticalPanelText(element)));
    // The define attribute becomes the tree's object name.
    auto *tree = m_reader->root()->findChild<SvdTree *>(QStringLiteral("TREE"));
    QVERIFY(tree);
    QCOMPARE(tree->showSvdOnly(), svdOnly);
    QCOMPARE(tree->showValues(), values);
    QCOMPARE(elementPropertyOf(tree, "showSvdOnly"), svdOnlyProperty);
    QCOMPARE(elementPropertyOf(tree, "showValues"), valuesProperty);
    // The built tree is registered as the panel's active element under its define.
    QCOMPARE(m_reader->panel.getActiveElement(QStringLiteral("TREE")), activeElementOf(tree));
    QCOMPARE(m_reader->xmlLines(), QStringList());
}

void TestSvdTree::builderWithoutDefine()
{
    // Reading still succeeds without a define; only a console message reports it.
    QVERIFY(m_reader->readPanelFile(m_dir->filePath(QStringLiteral("panel.xml")),
                                    verticalPanelText(QStringLiteral("<svdtree showValues=\"1\"/>"))));
    QVERIFY(m_reader->consoleText().contains(QStringLiteral("svdTree without define is not allowed: ")));
    // Still built.
    QVERIFY(m_reader->root()->findChild<SvdTree *>());
}

void TestSvdTree::builtTreeShowsThePanelsModules()
{
    QVERIFY(m_reader->readPanelFile(m_dir->filePath(QStringLiteral("panel.xml")),
                                    verticalPanelText(QStringLiteral("<svdtree define=\"TREE\"/>"))));
    auto *tree = m_reader->root()->findChild<SvdTree *>(QStringLiteral("TREE"));
    QVERIFY(tree);
    ModuleRecord *adc = nullptr;
    // The module is added to the panel after the tree was built.
    QVERIFY(m_reader->panel.addModule(adc, QStringLiteral("ADC")));
    adc->addRegister(QString(), QStringLiteral("DR"));
    // Rebuilding takes the panel's current module table, so the ADC added after the build appears.
    tree->setValue(QString(), KeywordValue);
    // The test panel holds no other modules, so ADC is the only top-level row.
    QCOMPARE(topTexts(*tree), QStringList{"ADC"});
    QVERIFY(child(topItem(*tree, QStringLiteral("ADC")), QStringLiteral("DR")));
}

QTEST_MAIN(TestSvdTree)
#include "tst_svdtree.moc"
