// A kind added through its own files only (examplekind.*: class, row and
// registration) is read from panel XML, added and edited through the panel
// editor's table entry and written back by the panel writer.
#include "elementfixture.h"
#include "panelread.h"
#include "examplekind.h"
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

class TestExampleKind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readAddedEditedAndWritten();

private:
    bool readPanel(const QByteArray &text);
    QStringList badgeTexts() const;

    std::unique_ptr<ElementFixture> fx;
    QTemporaryDir dir;
};

void TestExampleKind::initTestCase()
{
    QVERIFY(registerExampleKind());
    QTest::ignoreMessage(QtWarningMsg, "Element kind not registered: ExampleBadge has a row already");
    QVERIFY(!registerExampleKind()); // one row a class
    fx = std::make_unique<ElementFixture>();
    fx->reset();
}

bool TestExampleKind::readPanel(const QByteArray &text)
{
    return readPanelText(*fx, dir.filePath(QStringLiteral("badges.xml")), text);
}

QStringList TestExampleKind::badgeTexts() const
{
    QStringList texts;
    for (const ExampleBadge *badge : fx->shell.panelWidget()->findChildren<ExampleBadge *>())
        texts << badge->text();
    return texts;
}

void TestExampleKind::readAddedEditedAndWritten()
{
    // Read: the kind's create function and its own attribute.
    QVERIFY(readPanel(verticalPanelText(QStringLiteral("<badge label=\"Pressure\" unit=\"kPa\"/>"))));
    QCOMPARE(badgeTexts(), QStringList{QStringLiteral("Pressure kPa")});
    QVERIFY2(fx->transcript().isEmpty(), qPrintable(fx->transcript().join('\n')));
    QWidget *root = fx->shell.panelWidget();
    auto *read = root->findChild<ExampleBadge *>();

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
    QCOMPARE(entries.mid(entries.size() - 3), (QStringList{"Table", "Badge", "Var"}));
    const auto badgeEntry = std::find_if(add->actions().cbegin(), add->actions().cend(),
                                         [](const QAction *action) { return action->text() == QLatin1String("Badge"); });

    // Added into the root container through that entry, with its caption.
    editor.treeView()->setCurrentIndex(editor.treeModel()->index(0, 0));
    (*badgeEntry)->trigger();
    QCOMPARE(badgeTexts(), (QStringList{"Pressure kPa", "Badge"}));
    QCOMPARE(editor.treeView()->currentIndex().data().toString(), QStringLiteral("Badge"));

    // Its property rows are its own; an edited row changes it and its record.
    editor.treeView()->setCurrentIndex(editor.indexOf(read));
    editor.on_clicked(editor.indexOf(read));
    QStringList rows;
    for (int row = 0; row < editor.propertyModel()->rowCount(); ++row)
        rows << editor.propertyModel()->index(row, 0).data().toString() + '!'
                + editor.propertyModel()->index(row, 1).data().toString();
    QVERIFY2(rows.contains(QStringLiteral("Unit!kPa")), qPrintable(rows.join(',')));
    editor.setAttribute(read, QStringLiteral("Unit"), QStringLiteral("bar"));
    QCOMPARE(read->text(), QStringLiteral("Pressure bar"));

    // Written back under its element name, the edit and the new badge with it,
    // and read again as written.
    auto *area = qobject_cast<QScrollArea *>(root);
    PanelXmlWriter writer(&fx->panel, area ? area->widget() : root);
    const QByteArray saved = writer.toXml();
    QVERIFY2(writer.warnings().isEmpty(), qPrintable(writer.warnings().join('\n')));
    QVERIFY2(saved.contains("<badge label=\"Pressure\" unit=\"bar\"/>"), saved.constData());
    QVERIFY2(saved.contains("<badge label=\"Badge\"/>"), saved.constData());
    QVERIFY(readPanel(saved));
    QCOMPARE(badgeTexts(), (QStringList{"Pressure bar", "Badge"}));
}

QTEST_MAIN(TestExampleKind)
#include "tst_examplekind.moc"
