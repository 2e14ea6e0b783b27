// The SVD view dialog over a hand-filled register model, offscreen, and its
// menu command in a run without dialogs.

#include "fakeelement.h"
#include "mainwindow.h"
#include "quillpanel.h"
#include "registermodel.h"
#include "svddialog.h"
#include "testenvironment.h"
#include "windowoptions.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

#include <memory>

// Each slot gets a fresh panel from init and loses it in cleanup, so no slot sees modules or
// elements that another slot added.
class TestSvdDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAndUnboundFields();
    void modulesThatAreElementsAreLeftOut();
    void doubleClickFindsTheRowsElement_data();
    void doubleClickFindsTheRowsElement();
    void menuCommandNeverBlocksARunWithoutDialogs();

private:
    QStandardItem *child(QStandardItem *parent, const QString &text) const;

    std::unique_ptr<Panel> m_panel;
    // Only m_moder and m_mode0 are bound, in init, to the register GPIO.MODER and its field MODE0.
    // MODE1 and UART.CR.EN stay unbound, and the yellow-background and double-click cases depend
    // on that split.
    FakeElement m_moder{QStringLiteral("GPIO.MODER")};
    FakeElement m_mode0{QStringLiteral("GPIO.MODER.MODE0")};
    FakeElement m_plain{QStringLiteral("GPIO")};
};

// The model is filled by hand. GPIO has a description and UART has none, so UART's module and
// register rows read "UART ()" and "CR ()".
void TestSvdDialog::init()
{
    m_panel = std::make_unique<Panel>(nullptr);
    ModuleRecord *gpio = nullptr;
    // addModule fills gpio through its pointer argument. If the call fails, QVERIFY returns from
    // init before gpio is dereferenced.
    QVERIFY(m_panel->addModule(gpio, QStringLiteral("GPIO")));
    gpio->description = QStringLiteral("General purpose I/O");
    RegisterRecord *moder = gpio->addRegister(QString(), QStringLiteral("MODER"));
    moder->description = QStringLiteral("Mode (pins)");
    FieldRecord *mode0 = moder->addField(QStringLiteral("MODE0"));
    // Two enumerated values give MODE0 a tool tip of two lines, ON first and OFF second.
    mode0->addEnumeratedValue(QStringLiteral("ON"), QStringLiteral("enabled"), 1);
    mode0->addEnumeratedValue(QStringLiteral("OFF"), QStringLiteral("disabled"), 0);
    moder->addField(QStringLiteral("MODE1"));
    ModuleRecord *uart = nullptr;
    QVERIFY(m_panel->addModule(uart, QStringLiteral("UART")));
    uart->addRegister(QString(), QStringLiteral("CR"))->addField(QStringLiteral("EN"));
    // Only the register and MODE0 become elements, so MODE1 and EN count as unbound in the dialog.
    m_panel->registerElement(QStringLiteral("GPIO.MODER"), &m_moder);
    m_panel->registerElement(QStringLiteral("GPIO.MODER.MODE0"), &m_mode0);
}

void TestSvdDialog::cleanup()
{
    // The registries drop every bound element before the panel is destroyed. The FakeElement
    // members themselves live on, and the next init registers them again.
    m_panel->registries().forgetAllElements();
    m_panel.reset();
}

// Searches only the direct children for an exact text match. It returns null for a null parent or
// when nothing matches, so lookups can be chained, as the CR to EN lookup does, and one QVERIFY
// catches a missing row at any level.
QStandardItem *TestSvdDialog::child(QStandardItem *parent, const QString &text) const
{
    for (int row = 0; parent && row < parent->rowCount(); ++row) {
        if (parent->child(row)->text() == text)
            return parent->child(row);
    }
    return nullptr;
}

void TestSvdDialog::rowsAndUnboundFields()
{
    ShowSvdDialog dialog(m_panel.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Show the current loaded SVD as a tree"));
    QStandardItem *root = dialog.model()->invisibleRootItem();
    // Top-level rows are modules only: GPIO and UART, two in all.
    QCOMPARE(root->rowCount(), 2);
    // Module and register rows read as name plus description in brackets, and an empty description
    // still gives "()". Field rows show the bare name.
    QStandardItem *gpio = child(root, QStringLiteral("GPIO (General purpose I/O)"));
    QStandardItem *uart = child(root, QStringLiteral("UART ()"));
    QVERIFY(gpio && uart);
    QCOMPARE(gpio->toolTip(), QStringLiteral("General purpose I/O"));
    QStandardItem *moder = child(gpio, QStringLiteral("MODER (Mode (pins))"));
    QVERIFY(moder);
    QStandardItem *mode0 = child(moder, QStringLiteral("MODE0"));
    QStandardItem *mode1 = child(moder, QStringLiteral("MODE1"));
    QStandardItem *en = child(child(uart, QStringLiteral("CR ()")), QStringLiteral("EN"));
    QVERIFY(mode0 && mode1 && en);

    // Bound: no background; unbound: yellow.
    QCOMPARE(mode0->background().style(), Qt::NoBrush);
    // Fields with no bound element, here MODE1 and EN, get a yellow background.
    QCOMPARE(mode1->background().color(), QColor(Qt::yellow));
    QCOMPARE(en->background().color(), QColor(Qt::yellow));
    // The field's tool tip holds one line per enumerated value, each starting with the value's
    // name and holding its description.
    const QStringList lines = mode0->toolTip().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QLatin1String("ON")) && lines.at(0).contains(QLatin1String("enabled")));
    QVERIFY(lines.at(1).startsWith(QLatin1String("OFF")) && lines.at(1).contains(QLatin1String("disabled")));

    // "Expand all" opens every level.
    QPushButton *expand = nullptr;
    // The button is found by its label, so renaming "Expand all" breaks this lookup.
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Expand all"))
            expand = button;
    }
    QVERIFY(expand);
    // The tree starts collapsed at the register level, which makes the expansion after the click
    // observable.
    QVERIFY(!dialog.treeView()->isExpanded(dialog.model()->indexFromItem(moder)));
    QTest::mouseClick(expand, Qt::LeftButton);
    QVERIFY(dialog.treeView()->isExpanded(dialog.model()->indexFromItem(moder)));
}

void TestSvdDialog::modulesThatAreElementsAreLeftOut()
{
    // Every define is also a module of its own name; the built-in elements
    // and plain defines are not peripherals.
    FakeElement dir(QStringLiteral("$DIR$"));
    FakeElement peripherals(QStringLiteral("$PERIPHERALS$"));
    FakeElement baud(QStringLiteral("BAUD"));
    // Each of these names is added as a module and also registered as an element of the same name.
    // The dialog must still list only GPIO and UART.
    for (FakeElement *element : {&dir, &peripherals, &baud}) {
        ModuleRecord *module = nullptr;
        QVERIFY(m_panel->addModule(module, element->objectName()));
        m_panel->registerElement(element->objectName(), element);
    }
    ShowSvdDialog dialog(m_panel.get());
    QStringList tops;
    for (int row = 0; row < dialog.model()->rowCount(); ++row)
        tops << dialog.model()->item(row)->text();
    QCOMPARE(tops, (QStringList{"GPIO (General purpose I/O)", "UART ()"}));
}

void TestSvdDialog::doubleClickFindsTheRowsElement_data()
{
    // rowTexts is the chain of row texts from the root. path is what pathOf must return. element
    // names the define whose element must be emitted, and it is empty when no signal may come.
    QTest::addColumn<QStringList>("rowTexts");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("element");
    QTest::newRow("bound field") << QStringList{"GPIO (General purpose I/O)", "MODER (Mode (pins))", "MODE0"}
                                 << "GPIO.MODER.MODE0" << "GPIO.MODER.MODE0";
    QTest::newRow("unbound field") << QStringList{"GPIO (General purpose I/O)", "MODER (Mode (pins))", "MODE1"}
                                   << "GPIO.MODER.MODE1" << QString();
    // The text "MODER (Mode (pins))" yields "GPIO.MODER": the row text is cut at its first
    // bracket, even though the description holds another bracket.
    QTest::newRow("register cut at its first bracket")
        << QStringList{"GPIO (General purpose I/O)", "MODER (Mode (pins))"} << "GPIO.MODER" << "GPIO.MODER";
    // m_plain is never registered, so the GPIO row maps to no element.
    QTest::newRow("module without plain define") << QStringList{"GPIO (General purpose I/O)"} << "GPIO" << QString();
}

void TestSvdDialog::doubleClickFindsTheRowsElement()
{
    QFETCH(QStringList, rowTexts);
    QFETCH(QString, path);
    QFETCH(QString, element);
    ShowSvdDialog dialog(m_panel.get());
    QStandardItem *item = dialog.model()->invisibleRootItem();
    for (const QString &text : rowTexts)
        item = child(item, text);
    QVERIFY(item);
    const QModelIndex index = dialog.model()->indexFromItem(item);
    QCOMPARE(dialog.pathOf(index), path);

    QList<ActiveElement *> activated;
    // Every emission is collected, so a second emission or a wrong element fails the comparison.
    connect(&dialog, &ShowSvdDialog::elementActivated, this,
            [&activated](ActiveElement *found) { activated << found; });
    // The slot is called directly with the index, with no mouse event involved.
    dialog.on_doubleClicked(index);
    if (element.isEmpty())
        QCOMPARE(activated, QList<ActiveElement *>());
    else
        QCOMPARE(activated, QList<ActiveElement *>{m_panel->getActiveElement(element)});
}

void TestSvdDialog::menuCommandNeverBlocksARunWithoutDialogs()
{
    TestEnvironment env;
    // A settings file holding only an empty [General] section, together with quietOptions, gives a
    // run without dialogs.
    env.writeSettingsIni(QStringLiteral("[General]\n"));
    MainWindow window(quietOptions());
    QElapsedTimer clock;
    clock.start();
    window.showSvdTree();
    // The command must return within five seconds and leave no modal widget open.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestSvdDialog)
#include "tst_svddialog.moc"
