// A value kind added through its own files only (examplelevel.*: class, row
// and registration) is set by define (-d), by the script's Set and its own
// set command, answers ASSERTENABLED and DUMPALL, is added and edited in the
// panel editor and written back by the panel writer.
#include "examplelevel.h"
#include "panelxml.h"
#include "panelxmlwriter.h"
#include "scriptshellfixture.h"
#include "showxmldialog.h"

#include <QAction>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <memory>

// Each test loads this panel: a level under define LVL that starts at 20 and steps by 5, and a
// spinbox SINK with range 0 to 1000. init checks that LVL reads 20 after the load.
static const char panelBody[] =
    "<verticalcontainer>"
    "<level define=\"LVL\" default=\"20\" step=\"5\"/>"
    "<spinbox define=\"SINK\" range=\"0;1000\" default=\"0\"/>"
    "</verticalcontainer>";

// Tests for ExampleLevel. Each test function gets a fresh ScriptShellFixture from init, which
// cleanup destroys, so no define, edit or console line carries over to the next test.
class TestExampleLevel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setByDefine_data();
    void setByDefine();
    void setByTheScript_data();
    void setByTheScript();
    void assertEnabledAndDump();
    void addedEditedAndWritten();

private:
    // Looks up the level by its define LVL through the fixture. init verifies that it is found
    // after every load.
    ExampleLevel *level() const { return f->widget<ExampleLevel>(QStringLiteral("LVL")); }
    // Returns how many failed asserts one script line added. It takes the engine's counter before
    // and after the line, so failures left by earlier lines do not count.
    int failedAfter(const QString &line);

    std::unique_ptr<ScriptShellFixture> f;
};

void TestExampleLevel::initTestCase()
{
    // The kind is registered once, before init first reads a <level> element from panelBody.
    QVERIFY(registerExampleLevel());
}

void TestExampleLevel::init()
{
    f = std::make_unique<ScriptShellFixture>();
    QVERIFY(f->load(QLatin1String(panelBody)));
    QVERIFY2(f->errors().isEmpty(), qPrintable(f->errors().join('\n')));
    QVERIFY(level());
    QCOMPARE(f->value(QStringLiteral("LVL")), QStringLiteral("20"));
    // The console and the error list are cleared only after the load checks, so each test sees
    // only the output of its own lines.
    f->clearConsole();
    f->clearErrors();
}

void TestExampleLevel::cleanup()
{
    f.reset();
}

int TestExampleLevel::failedAfter(const QString &line)
{
    const int before = f->engine().failedAssertCount();
    f->executeLine(line, 1);
    return f->engine().failedAssertCount() - before;
}

void TestExampleLevel::setByDefine_data()
{
    // Each row gives the text passed to the define setter, whether the setter takes it, and the
    // value text expected afterwards. A refused text leaves the default 20.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("value");
    QTest::newRow("decimal") << "42" << true << "42";
    // A hexadecimal define is taken: 0x30 is 3*16 = 48.
    QTest::newRow("hexadecimal") << "0x30" << true << "48";
    QTest::newRow("the top") << "100" << true << "100";
    // The rows 100 and 101 bound the range at the top: 100 is taken, 101 is refused.
    QTest::newRow("above the range") << "101" << false << "20";
    QTest::newRow("below the range") << "-1" << false << "20";
    QTest::newRow("no number") << "high" << false << "20";
}

void TestExampleLevel::setByDefine()
{
    // The path -d takes: the panel's define setter.
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QString, value);
    // The value is checked twice: as the fixture's value text and as the widget's own value. The
    // qualified QSpinBox::value() call reads the spinbox base's value.
    QCOMPARE(f->panel->defines().setElementByDefine(QStringLiteral("LVL"), text), taken);
    QCOMPARE(f->value(QStringLiteral("LVL")), value);
    QCOMPARE(level()->QSpinBox::value(), value.toInt());
}

void TestExampleLevel::setByTheScript_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    // Each row gives a script line, the value text expected afterwards, and whether the line must
    // add a script error.
    QTest::newRow("Set") << "SET(LVL, 70)" << "70" << false;
    QTest::newRow("its own set command, by name") << "SETVALUE(LVL, 35)" << "35" << false;
    // An out-of-range Set is refused: the value stays at 20 and one script error is counted.
    QTest::newRow("Set beyond the range") << "SET(LVL, 170)" << "20" << true;
    QTest::newRow("another kind's set command") << "SETCHECKED(LVL, 1)" << "20" << true;
}

void TestExampleLevel::setByTheScript()
{
    QFETCH(QString, line);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    // The error count is taken before the line, so only errors added by this row are compared with
    // refused.
    const int errors = f->engine().scriptErrorCount();
    // executeLine succeeds even for refused rows. A refusal shows only as a new script error.
    QVERIFY(f->executeLine(line, 1));
    QCOMPARE(f->value(QStringLiteral("LVL")), value);
    QCOMPARE(f->engine().scriptErrorCount() > errors, refused);
    // Set as a user would: a disabled level is left alone.
    level()->enable(false);
    // After the level is disabled, SET(LVL, 1) leaves the value this row produced.
    QVERIFY(f->executeLine(QStringLiteral("SET(LVL, 1)"), 2));
    QCOMPARE(f->value(QStringLiteral("LVL")), value);
}

void TestExampleLevel::assertEnabledAndDump()
{
    // An enabled level passes ASSERTENABLED with 1 and fails it with 0.
    QCOMPARE(failedAfter(QStringLiteral("ASSERTENABLED(LVL, 1)")), 0);
    QCOMPARE(failedAfter(QStringLiteral("ASSERTENABLED(LVL, 0)")), 1);
    QVERIFY(f->executeLine(QStringLiteral("SET(LVL, 64)"), 1));
    level()->enable(false);
    // Disabling the level reverses both results.
    QCOMPARE(failedAfter(QStringLiteral("ASSERTENABLED(LVL, 0)")), 0);
    QCOMPARE(failedAfter(QStringLiteral("ASSERTENABLED(LVL, 1)")), 1);

    // The dump file goes into the fixture's own directory. The expected dump line shows the 64 set
    // at 247, which survives disabling the level.
    const QString dump = f->env->path(QStringLiteral("dump.txt"));
    QVERIFY(f->executeLine(QStringLiteral("DUMPALL(%1)").arg(dump), 2));
    QFile file(dump);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("LVL(ExampleLevel) == 64 (U/D)")), qPrintable(lines.join('\n')));
}

void TestExampleLevel::addedEditedAndWritten()
{
    QWidget *root = f->root();
    QVERIFY(root);
    ExampleLevel *read = level();
    // Step 5 comes from the step attribute in panelBody.
    QCOMPARE(read->singleStep(), 5);

    // The editor's Add menu offers it.
    ShowXMLDialog editor(f->panelWidget(), nullptr, f->panel.get());
    QMenu *add = nullptr;
    // Finds the Add submenu by its text among the context menu actions. If several match, the last
    // one wins.
    for (QAction *action : editor.contextMenu()->actions()) {
        if (action->menu() && action->text() == QLatin1String("Add"))
            add = action->menu();
    }
    QVERIFY(add);
    const QList<QAction *> entries = add->actions();
    const auto levelEntry = std::find_if(entries.cbegin(), entries.cend(),
                                         [](const QAction *action) { return action->text() == QLatin1String("Level"); });
    QVERIFY(levelEntry != entries.cend());

    // Added into the root container through that entry, under a free define.
    editor.treeView()->setCurrentIndex(editor.treeModel()->index(0, 0));
    (*levelEntry)->trigger();
    QCOMPARE(root->findChildren<ExampleLevel *>().size(), 2);
    // The panel already holds LVL, so the new level gets the generated define LevelDefine_0. The
    // tree then selects the new level.
    QVERIFY(f->element(QStringLiteral("LevelDefine_0")));
    QCOMPARE(editor.treeView()->currentIndex().data().toString(), QStringLiteral("LevelDefine_0"));

    // Its property row is its own; an edited row changes it and its record.
    editor.treeView()->setCurrentIndex(editor.indexOf(read));
    // on_clicked fills the property model for the read level. Each row is collected as
    // "name!value" to look for the Step row.
    editor.on_clicked(editor.indexOf(read));
    QStringList rows;
    for (int row = 0; row < editor.propertyModel()->rowCount(); ++row)
        rows << editor.propertyModel()->index(row, 0).data().toString() + '!'
                + editor.propertyModel()->index(row, 1).data().toString();
    QVERIFY2(rows.contains(QStringLiteral("Step!5")), qPrintable(rows.join(',')));
    // Editing the Step row changes the widget's single step at once.
    editor.setAttribute(read, QStringLiteral("Step"), QStringLiteral("10"));
    QCOMPARE(read->singleStep(), 10);

    // Written back under its element name, the edit and the new level with it,
    // and read again as written: a value element like the program's.
    PanelXmlWriter writer(f->panel.get(), root);
    const QByteArray saved = writer.toXml();
    QVERIFY2(writer.warnings().isEmpty(), qPrintable(writer.warnings().join('\n')));
    // Only the edited step changes in the written element. The default stays 20.
    QVERIFY2(saved.contains("<level define=\"LVL\" default=\"20\" step=\"10\"/>"), saved.constData());
    QVERIFY2(saved.contains("<level define=\"LevelDefine_0\""), saved.constData());
    // The saved XML is written to a file and opened again. The step 10, the default 20 and the new
    // level's define all come back, and the new level accepts a define value.
    const QString path = writeTestFile(f->env->path(QStringLiteral("saved.xml")), saved);
    QVERIFY(f->open(path));
    QCOMPARE(level()->singleStep(), 10);
    QCOMPARE(f->value(QStringLiteral("LVL")), QStringLiteral("20"));
    QVERIFY(f->element(QStringLiteral("LevelDefine_0")));
    QVERIFY(f->panel->defines().setElementByDefine(QStringLiteral("LevelDefine_0"), QStringLiteral("7")));
    QCOMPARE(f->value(QStringLiteral("LevelDefine_0")), QStringLiteral("7"));
}

QTEST_MAIN(TestExampleLevel)
#include "tst_examplelevel.moc"
