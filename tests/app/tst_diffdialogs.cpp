/*
 * Checks the comparison dialog, which lists elements whose current setting differs from a file's,
 * and the unresolved dialog, which lists defines found only in the file or only in the panel. Each
 * slot gets a fresh TestEnvironment and a quiet MainWindow from init, and cleanup drops them
 * again. Where a test activates a row or a link, the dialog's defineActivated signal is connected
 * to the window's element finder. The test then polls markPending with QTRY_VERIFY until the mark
 * settles, and only after that reads which widget was marked. The last slot drives showDifferences
 * through the test prompt, checking that a cancelled choice and a plain header leave the dialog
 * hidden and the title unchanged.
 */
#include "checkbox.h"
#include "diffdialog.h"
#include "mainwindow.h"
#include "quillpanel.h"
#include "testenvironment.h"
#include "unresolveddialog.h"
#include "windowelementfinder.h"
#include "windowoptions.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

class TestDiffDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void diffDialogLayout();
    void differencesKeepValuesWhole_data();
    void differencesKeepValuesWhole();
    void doubleClickRaisesOnlyDefines();
    void unresolvedDialogPlacesBothLists();
    void unresolvedLinksRaiseTheElement();
    void showDifferencesIgnoresOtherFiles();

private:
    // Owned here so that cleanup can destroy both objects, in a fixed order, before the next
    // slot's init makes new ones.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
};

void TestDiffDialogs::init()
{
    env = std::make_unique<TestEnvironment>();
    window = std::make_unique<MainWindow>(quietOptions());
}

void TestDiffDialogs::cleanup()
{
    // The window was made after the environment, so it is destroyed first, while the environment
    // it was built in still exists.
    window.reset();
    env.reset();
}

// Collects the text of every column of row r, so that a whole row can be checked in one
// comparison; it expects an item in every cell of that row.
static QStringList row(const QStandardItemModel *model, int r)
{
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->item(r, c)->text();
    return cells;
}

void TestDiffDialogs::diffDialogLayout()
{
    DiffDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Comparison of current settings against content of file"));
    QCOMPARE(dialog.size(), QSize(500, 700));
    const QStandardItemModel *model = dialog.model();
    QCOMPARE(model->columnCount(), 3);
    const QStringList titles = {"Element", "Current setting", "XML file"};
    const QStringList tips = {"Element in GUI", "Current setting", "XML file setting"};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(model->horizontalHeaderItem(c)->text(), titles.at(c));
        QCOMPARE(model->horizontalHeaderItem(c)->toolTip(), tips.at(c));
    }
    // Renaming the file column changes only the third header's text; its tooltip keeps the generic
    // wording checked above.
    dialog.setFileColumnTitle("board.qlmp");
    QCOMPARE(model->horizontalHeaderItem(2)->text(), QString("board.qlmp"));
    QCOMPARE(model->horizontalHeaderItem(2)->toolTip(), QString("XML file setting"));
}

void TestDiffDialogs::differencesKeepValuesWhole_data()
{
    // Each row gives a current value and a file value that must reach their own cells unchanged: a
    // line break, a blank line, a comparison operator, the text #:#, and an empty current side.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "17" << "16";
    QTest::newRow("text edit lines") << "first\nsecond" << "first\n\nthird";
    QTest::newRow("comparison in a value") << "a!=b" << "x != y";
    QTest::newRow("separator text in a value") << "#:#" << "left#:#right!=";
    QTest::newRow("empty current") << "" << "0x10";
}

void TestDiffDialogs::differencesKeepValuesWhole()
{
    QFETCH(QString, current);
    QFETCH(QString, file);
    DiffDialog dialog;
    // The tested row sits between two plain rows, so a value that was split apart or merged with a
    // neighbour would change the row count or a neighbour's cells.
    dialog.setDifferences({{"ADC.CTRL.MODE", "1", "2"}, {"NOTE", current, file}, {"LAST", "a", "b"}});
    const QStandardItemModel *model = dialog.model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(row(model, 0), QStringList({"ADC.CTRL.MODE", "1", "2"}));
    QCOMPARE(row(model, 1), QStringList({"NOTE", current, file}));
    QCOMPARE(row(model, 2), QStringList({"LAST", "a", "b"}));
    // Only the element column is underlined; the value cells beside it are plain.
    QVERIFY(model->item(1, 0)->font().underline());
    QVERIFY(!model->item(1, 1)->font().underline());

    // A second comparison replaces the first; an equal project leaves the table empty.
    dialog.setDifferences({{"ONLY", "1", "0"}});
    QCOMPARE(model->rowCount(), 1);
    dialog.setDifferences({});
    QCOMPARE(model->rowCount(), 0);
}

void TestDiffDialogs::doubleClickRaisesOnlyDefines()
{
    window->show(); // marks are applied in a window that is shown
    auto *mode = new CheckBox("MODE", "Mode", window.get());
    window->panel()->registerElement("MODE", mode);
    DiffDialog dialog;
    connect(&dialog, &DiffDialog::defineActivated, &window->elementFinder(), &WindowElementFinder::raiseDefine);
    // The current-setting cell names LEVEL, and a widget of that name is made after the comparison
    // without being registered, so a double-click on a value cell that looked names up would find
    // it.
    dialog.setDifferences({{"MODE", "LEVEL", ""}});
    auto *level = new CheckBox("LEVEL", "Level", window.get()); // named, but no registered define

    // Double-clicks on the two value columns must produce no mark at all and leave LEVEL's style
    // sheet empty.
    dialog.on_doubleClicked(dialog.model()->index(0, 1));
    dialog.on_doubleClicked(dialog.model()->index(0, 2));
    QTRY_VERIFY(!window->elementFinder().markPending());
    QVERIFY(!window->elementFinder().mark().widget.data());
    QCOMPARE(level->styleSheet(), QString());

    // Only a double-click on the element column raises the registered MODE checkbox.
    dialog.on_doubleClicked(dialog.model()->index(0, 0));
    QTRY_VERIFY(!window->elementFinder().markPending());
    QCOMPARE(window->elementFinder().mark().widget.data(), static_cast<QWidget *>(mode));
}

void TestDiffDialogs::unresolvedDialogPlacesBothLists()
{
    UnresolvedDialog dialog;
    // The panel-only list arrives as HTML with one anchor per define, and the file-only list
    // arrives as plain lines.
    QCOMPARE(dialog.windowTitle(), QString("Load old QLMP: Missing Registers:"));
    dialog.setTexts("<a href=\"ADC.CTRL\">ADC.CTRL</a><br>\n<a href=\"MODE\">MODE</a><br>",
                    "#define OLD_REG 5\n#define GONE 0x10");
    // The file's lines stay one per line; the panel's names are links on the right.
    QCOMPARE(dialog.fileOnlyBrowser()->toPlainText(), QString("#define OLD_REG 5\n#define GONE 0x10"));
    // The br tags turn into line breaks in the plain text, and the anchors remain in the HTML with
    // their href values.
    QCOMPARE(dialog.panelOnlyBrowser()->toPlainText(), QString("ADC.CTRL\nMODE\n"));
    QVERIFY(dialog.panelOnlyBrowser()->toHtml().contains("href=\"MODE\""));
}

void TestDiffDialogs::unresolvedLinksRaiseTheElement()
{
    window->show(); // marks are applied in a window that is shown
    auto *port = new CheckBox("PORT:A", "Port A", window.get());
    window->panel()->registerElement("PORT:A", port);
    UnresolvedDialog dialog;
    connect(&dialog, &UnresolvedDialog::defineActivated, &window->elementFinder(), &WindowElementFinder::raiseDefine);
    // The href writes the colon of PORT:A as $$$COLON$$$; the test expects the link to reach the
    // element registered under PORT:A.
    dialog.setTexts("<a href=\"PORT$$$COLON$$$A\">PORT:A</a><br>", QString());
    QTextBrowser *links = dialog.panelOnlyBrowser();
    const QString before = links->toPlainText();

    // A link naming no registered define leaves the finder without a marked widget.
    dialog.on_anchorClicked(QUrl("UNKNOWN"));
    QVERIFY(!window->elementFinder().mark().widget.data());
    // The browser's own anchorClicked signal is emitted, which shows that the dialog listens to
    // the browser and not only that its slot works.
    emit links->anchorClicked(QUrl("PORT$$$COLON$$$A"));
    QTRY_VERIFY(!window->elementFinder().markPending());
    QCOMPARE(window->elementFinder().mark().widget.data(), static_cast<QWidget *>(port));
    // The link leads to the element, not to another page in the browser.
    QVERIFY(!links->openLinks());
    QCOMPARE(links->toPlainText(), before);
}

void TestDiffDialogs::showDifferencesIgnoresOtherFiles()
{
    const QString header = env->path("old.h");
    // An ordinary header, not a project file, is offered as the file to compare against.
    QFile file(header);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#define MODE 1\n");
    file.close();
    auto *diffDialog = window->findChild<DiffDialog *>();
    QVERIFY(diffDialog);
    const QString title = window->windowTitle();

    // An empty answer to the file prompt stands for a cancelled choice.
    env->installPrompt({""});
    window->project().showDifferences(); // cancelled
    env->installPrompt({header});
    window->project().showDifferences(); // an older header: not compared
    QVERIFY(!diffDialog->isVisible());
    QCOMPARE(window->windowTitle(), title);
    // Neither run may print a prompt line containing Cannot, so the header is passed over without
    // being reported as unreadable.
    for (const QString &line : env->prompt()->transcript())
        QVERIFY2(!line.contains("Cannot"), qPrintable(line));
}

QTEST_MAIN(TestDiffDialogs)
#include "tst_diffdialogs.moc"
