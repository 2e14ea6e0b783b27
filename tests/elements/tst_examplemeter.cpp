// A display kind added through its own files only (examplemeter.*: class,
// rows and registration) follows the define or variable it names: read from
// panel XML, it shows each new value of its source, keeps following a
// renamed define, is added and edited through the panel editor and written
// back by the panel writer.
#include "dataclass.h"
#include "elementcapabilities.h"
#include "elementfixture.h"
#include "panelread.h"
#include "examplemeter.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "panelxmlwriter.h"
#include "showxmldialog.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <memory>

// Tests for ExampleMeter. One fixture is created for the whole class and reset by init before each
// test function.
class TestExampleMeter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void followsItsSource_data();
    void followsItsSource();
    void followsARenamedDefine();
    void aSourceThatIsNoneIsReported();
    void goesWithThePanelAndTheElement();
    void addedEditedAndWritten();

private:
    bool readPanel(const QByteArray &text);
    QStringList meterTexts() const;
    ExampleMeter *meter(const QString &label) const;

    std::unique_ptr<ElementFixture> fx;
    QTemporaryDir dir;
};

void TestExampleMeter::initTestCase()
{
    // The kind is registered before the fixture exists and before any panel reads a <meter>
    // element.
    QVERIFY(registerExampleMeter());
    fx = std::make_unique<ElementFixture>();
}

void TestExampleMeter::init()
{
    fx->reset();
}

bool TestExampleMeter::readPanel(const QByteArray &text)
{
    // Writes the text to meters.xml in the test's temporary directory and reads it through
    // readPanelText. The result tells whether the read succeeded.
    return readPanelText(*fx, dir.filePath(QStringLiteral("meters.xml")), text);
}

QStringList TestExampleMeter::meterTexts() const
{
    QStringList texts;
    // Texts come in findChildren order, which the tests expect to match the order of the meters in
    // the XML.
    for (const ExampleMeter *meter : fx->shell.panelWidget()->findChildren<ExampleMeter *>())
        texts << meter->text();
    return texts;
}

// Returns the first meter whose label matches, or nullptr if none does.
ExampleMeter *TestExampleMeter::meter(const QString &label) const
{
    for (ExampleMeter *meter : fx->shell.panelWidget()->findChildren<ExampleMeter *>()) {
        if (meter->label() == label)
            return meter;
    }
    return nullptr;
}

// A source of each sort, set through its own path: a define element by a
// define value, a variable by its value. Meters of other sources and those
// without one stay as they are.
void TestExampleMeter::followsItsSource_data()
{
    // Each row gives the source that is set, the value applied, and the text the meters of that
    // source must show.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("define element") << "LEVEL" << "42" << "42";
    // LEVEL accepts -1 within its range -10 to 100. The meter shows it as the unsigned 32-bit
    // value with every bit set, 4294967295.
    QTest::newRow("define element, negative") << "LEVEL" << "-1" << "4294967295";
    QTest::newRow("variable") << "COUNT" << "7" << "7";
    QTest::newRow("variable, all bits") << "COUNT" << "4294967295" << "4294967295";
}

void TestExampleMeter::followsItsSource()
{
    QFETCH(QString, source);
    QFETCH(QString, value);
    QFETCH(QString, shown);

    QVERIFY(readPanel(verticalPanelText(QStringLiteral(
        "<var define=\"COUNT\"/>\n<spinbox define=\"LEVEL\" range=\"-10;100\"/>\n"
        "<meter label=\"Level\" data=\"LEVEL\"/>\n<meter label=\"Count\" data=\"COUNT\"/>\n"
        "<meter label=\"Level again\" data=\"LEVEL\"/>\n<meter label=\"Idle\"/>"))));
    QVERIFY2(fx->transcript().isEmpty(), qPrintable(fx->transcript().join('\n')));
    // Both LEVEL meters are listed under LEVEL and the one COUNT meter under COUNT. The map's size
    // of 2 shows that the Idle meter, which has no data, is not listed at all.
    QCOMPARE(fx->panel.registries().sourceDisplaysByData.value(QStringLiteral("LEVEL")).size(), 2);
    QCOMPARE(fx->panel.registries().sourceDisplaysByData.value(QStringLiteral("COUNT")),
             QList<QObject *>{meter(QStringLiteral("Count"))});
    QCOMPARE(fx->panel.registries().sourceDisplaysByData.size(), 2);

    // A name found in variablesByName is set as a variable. Any other name is applied as a define
    // to the panel's active element of that name.
    if (DataClass *variable = fx->panel.registries().variablesByName.value(source))
        variable->setValue(value.toUInt());
    else
        QVERIFY(applyElementText(fx->panel.getActiveElement(source), value, ApplyRule::Define).ok());

    // Meters of the source that was not set, and the Idle meter, still show "-".
    const QString levels = source == QLatin1String("LEVEL") ? shown : QStringLiteral("-");
    const QString counts = source == QLatin1String("COUNT") ? shown : QStringLiteral("-");
    QCOMPARE(meterTexts(), (QStringList{"Level: " + levels, "Count: " + counts, "Level again: " + levels,
                                        QStringLiteral("Idle: -")}));
}

void TestExampleMeter::followsARenamedDefine()
{
    QVERIFY(readPanel(verticalPanelText(
        QStringLiteral("<spinbox define=\"LEVEL\" range=\"0;100\"/>\n<meter label=\"Level\" data=\"LEVEL\"/>"))));
    QWidget *root = fx->shell.panelWidget();
    ShowXMLDialog editor(root, nullptr, &fx->panel);
    auto *level = root->findChild<QWidget *>(QStringLiteral("LEVEL"));
    QVERIFY(level);
    // Renaming the spinbox's define to HEIGHT carries the meter with it. Its source becomes HEIGHT
    // and the LEVEL key leaves the registry.
    editor.setAttribute(level, QStringLiteral("Define"), QStringLiteral("HEIGHT"));
    QVERIFY2(fx->transcript().isEmpty(), qPrintable(fx->transcript().join('\n')));

    ExampleMeter *shown = meter(QStringLiteral("Level"));
    QCOMPARE(shown->displaySource(), QStringLiteral("HEIGHT"));
    QVERIFY(!fx->panel.registries().sourceDisplaysByData.contains(QStringLiteral("LEVEL")));
    QVERIFY(applyElementText(fx->panel.getActiveElement(QStringLiteral("HEIGHT")), QStringLiteral("12"),
                             ApplyRule::Define)
                .ok());
    QCOMPARE(shown->text(), QStringLiteral("Level: 12"));

    // Saved with the new name.
    auto *area = qobject_cast<QScrollArea *>(root);
    // If the panel widget is a QScrollArea, the writer gets its inner widget; otherwise it gets
    // the panel widget itself.
    PanelXmlWriter writer(&fx->panel, area ? area->widget() : root);
    const QByteArray saved = writer.toXml();
    QVERIFY2(saved.contains("<meter label=\"Level\" data=\"HEIGHT\"/>"), saved.constData());
}

void TestExampleMeter::aSourceThatIsNoneIsReported()
{
    // The read still succeeds when data names nothing. The problem is only a warning on the
    // console.
    QVERIFY(readPanel(verticalPanelText(QStringLiteral("<meter label=\"Lost\" data=\"NOWHERE\"/>"))));
    QVERIFY2(fx->consoleText().contains(
                 QStringLiteral("XML Warning: data of meter names no element or variable, it shows nothing: NOWHERE")),
             qPrintable(fx->consoleText()));
}

void TestExampleMeter::goesWithThePanelAndTheElement()
{
    QVERIFY(readPanel(verticalPanelText(QStringLiteral(
        "<spinbox define=\"LEVEL\" range=\"0;100\"/>\n<meter label=\"One\" data=\"LEVEL\"/>\n"
        "<meter label=\"Two\" data=\"LEVEL\"/>"))));
    ExampleMeter *one = meter(QStringLiteral("One"));
    // The meter is taken out of the registries before it is deleted. The following check shows
    // that its entry leaves the LEVEL list.
    fx->panel.registries().removeElement(one);
    delete one;
    QCOMPARE(fx->panel.registries().sourceDisplaysByData.value(QStringLiteral("LEVEL")),
             QList<QObject *>{meter(QStringLiteral("Two"))});
    QVERIFY(applyElementText(fx->panel.getActiveElement(QStringLiteral("LEVEL")), QStringLiteral("3"),
                             ApplyRule::Define)
                .ok());
    // Only the remaining meter follows the new value 3.
    QCOMPARE(meterTexts(), QStringList{QStringLiteral("Two: 3")});

    // Clearing the panel empties the source registry.
    fx->panel.clear();
    QVERIFY(fx->panel.registries().sourceDisplaysByData.isEmpty());
}

void TestExampleMeter::addedEditedAndWritten()
{
    // The panel holds only the COUNT variable, so the added meter starts with no source.
    QVERIFY(readPanel(verticalPanelText(QStringLiteral("<var define=\"COUNT\"/>"))));
    QWidget *root = fx->shell.panelWidget();

    // The editor's Add menu offers it after the program's kinds, before the variable.
    ShowXMLDialog editor(root, nullptr, &fx->panel);
    QMenu *add = nullptr;
    for (QAction *action : editor.contextMenu()->actions()) {
        if (action->menu() && action->text() == QLatin1String("Add"))
            add = action->menu();
    }
    QVERIFY(add);
    QStringList entries;
    for (QAction *action : add->actions())
        entries << action->text();
    // The last three Add entries must be Table, Meter and Var, in that order.
    QCOMPARE(entries.mid(entries.size() - 3), (QStringList{"Table", "Meter", "Var"}));
    const auto meterEntry = std::find_if(add->actions().cbegin(), add->actions().cend(),
                                         [](const QAction *action) { return action->text() == QLatin1String("Meter"); });

    // Added into the root container with its caption; its own rows name its
    // source.
    editor.treeView()->setCurrentIndex(editor.treeModel()->index(0, 0));
    (*meterEntry)->trigger();
    // The added meter takes "Meter" as its label and shows "-" because it has no source yet.
    QCOMPARE(meterTexts(), QStringList{QStringLiteral("Meter: -")});
    QCOMPARE(editor.treeView()->currentIndex().data().toString(), QStringLiteral("Meter"));
    ExampleMeter *added = meter(QStringLiteral("Meter"));
    editor.on_clicked(editor.indexOf(added));
    QStringList rows;
    for (int row = 0; row < editor.propertyModel()->rowCount(); ++row)
        rows << editor.propertyModel()->index(row, 0).data().toString() + '!'
                + editor.propertyModel()->index(row, 1).data().toString();
    // The Data row exists with an empty value, which appears as "Data!".
    QVERIFY2(rows.contains(QStringLiteral("Data!")), qPrintable(rows.join(',')));
    editor.setAttribute(added, QStringLiteral("Data"), QStringLiteral("COUNT"));
    QCOMPARE(added->displaySource(), QStringLiteral("COUNT"));

    // Written back with its source, read again following it.
    auto *area = qobject_cast<QScrollArea *>(root);
    PanelXmlWriter writer(&fx->panel, area ? area->widget() : root);
    const QByteArray saved = writer.toXml();
    QVERIFY2(writer.warnings().isEmpty(), qPrintable(writer.warnings().join('\n')));
    QVERIFY2(saved.contains("<meter label=\"Meter\" data=\"COUNT\"/>"), saved.constData());
    // The saved XML is read again into a fresh panel. Setting COUNT to 9 there must reach the
    // meter that was read back.
    QVERIFY(readPanel(saved));
    fx->panel.registries().variablesByName.value(QStringLiteral("COUNT"))->setValue(9);
    QCOMPARE(meterTexts(), QStringList{QStringLiteral("Meter: 9")});
}

QTEST_MAIN(TestExampleMeter)
#include "tst_examplemeter.moc"
