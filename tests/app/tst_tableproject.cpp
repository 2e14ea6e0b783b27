// A register table in the main window: built from a panel, driven by setDef,
// kept by the panel reset, saved in and loaded from a project file, and
// the example panel of register tables.
#include "mathlabel.h"
#include "quillpanel.h"
#include "panelfixture.h"
#include "table.h"

#include <QFile>
#include <QtTest>

// Each private slot is one Qt Test function, and each one builds its own PanelFixture, so no panel
// or table state carries over from one slot to the next.
class TestTableProject : public QObject
{
    Q_OBJECT

private slots:
    void setDefResetAndProjectRoundTrip();
    void examplePanelLoads();
};

void TestTableProject::setDefResetAndProjectRoundTrip()
{
    PanelFixture fixture;
    // GAIN defaults to 3, so DOUBLE shows 3*2 = 6 through %d. The address format turns 32 into
    // 0x20, and the value format turns 0x10 into 0x0010.
    QVERIFY(fixture.load(QStringLiteral(
        "<verticalcontainer>"
        "<spinbox define=\"GAIN\" min=\"0\" max=\"100\" default=\"3\"/>"
        "<math define=\"DOUBLE\" formula=\"GAIN*2\" format=\"%d\"/>"
        "<table define=\"SEQ\" numrows=\"2\">"
        "<column type=\"regname\" label=\"Register\"/>"
        "<column type=\"address\" label=\"Address\" format=\"0x%02X\"/>"
        "<column type=\"value\" label=\"Value\" format=\"0x%04X\"/>"
        "<column type=\"comment\" label=\"Comment\"/>"
        "<column type=\"math.double\" label=\"Double\" source=\"DOUBLE\"/>"
        "</table>"
        "</verticalcontainer>")));
    Panel *panel = fixture.window->panel();
    auto *table = fixture.widget<Table>(QStringLiteral("SEQ"));
    QVERIFY(table);

    // setDef hands the table its value text unchanged; each keyword is a command.
    panel->setDef(QStringLiteral("SEQ.value=0x10;SEQ.registername=M.R;SEQ.address=32;SEQ.value=5;"
                                 "SEQ.registername=M.S;SEQ.address=0x24"));
    // Traced: value=0x10 with M.R and address 32 fill row 0, and value=5 with M.S and 0x24 fill
    // row 1. Column 4 holds the DOUBLE text, 6.
    QCOMPARE(table->cellText(0, 0), QStringLiteral("M.R"));
    QCOMPARE(table->cellText(0, 1), QStringLiteral("0x20"));
    QCOMPARE(table->cellText(0, 2), QStringLiteral("0x0010"));
    QCOMPARE(table->cellText(0, 4), QStringLiteral("6"));
    QCOMPARE(table->cellText(1, 1), QStringLiteral("0x24"));
    // A comma, a semicolon and angle brackets all go into one comment, so the save below has to
    // escape each of them.
    table->setCellValue(1, TableColumnComment, QStringLiteral("a, b; <c>"));

    // The reset keeps the rows.
    panel->resetGUI();
    QCOMPARE(table->cellText(1, 0), QStringLiteral("M.S"));

    const QString path = fixture.env->path(QStringLiteral("project.qlmp"));
    QVERIFY(fixture.window->project().saveProjectFile(path, false));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Cells are joined by commas and each row ends with a semicolon. Inside the comment, the comma
    // and semicolon get a backslash and the brackets become XML entities. The computed 6 is not
    // among the saved fields. Line ends are CRLF with a twelve-space indent, and the match is byte
    // for byte.
    QVERIFY(bytes.contains("<Table>\r\n            <define>SEQ</define>\r\n"
                           "            <value>M.R,0x20,,0x0010,,;M.S,0x24,,0x0005,,a\\, b\\; &lt;c&gt;;</value>"));

    // After deleteall the table is empty, so any rows seen later must have come from the file.
    panel->setDef(QStringLiteral("SEQ.deleteall=1"));
    QCOMPARE(table->cellText(0, 0), QString());
    QVERIFY(fixture.window->project().load(path));
    // The table is looked up again after the load, so the checks read whichever Table the loaded
    // project holds.
    table = fixture.widget<Table>(QStringLiteral("SEQ"));
    QVERIFY(table);
    // The escaped comment reads back as its original text.
    QCOMPARE(table->cellText(1, 3), QStringLiteral("a, b; <c>"));
    QCOMPARE(table->cellText(0, 2), QStringLiteral("0x0010"));
}

void TestTableProject::examplePanelLoads()
{
    PanelFixture fixture;
    QFile example(QStringLiteral(QUILLMATE_EXAMPLES "/table_registers.xml"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    // The example is copied into the test environment's folder and opened from there through the
    // window's panel opener.
    const QString path = writeTestFile(fixture.env->path(QStringLiteral("table_registers.xml")), example.readAll());
    QVERIFY(fixture.window->panelOpen().open(path));
    auto *table = fixture.widget<Table>(QStringLiteral("REG_SEQUENCE"));
    QVERIFY(table);
    QVERIFY(table->hasColumnOfType(TableColumnMath));
    // Loading the example must report no errors at all.
    QVERIFY(fixture.errors().isEmpty());
}

QTEST_MAIN(TestTableProject)
#include "tst_tableproject.moc"
