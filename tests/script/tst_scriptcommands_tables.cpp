// The table commands on the example panel table_registers.xml (its register
// sequence) and a panel of our own, with the script engine's host over the
// panel.
#include "scriptshellfixture.h"
#include "table.h"

#include <QStandardItemModel>
#include <QtTest>

class TstScriptCommandsTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cellsAndLinesWithinTheTable_data();
    void cellsAndLinesWithinTheTable();
    void valueColumnIsFoundByItsType();
    void saveAndLoadThroughTheScriptsDirectory();
    void otherClassesOfTheSameNameArePassedOver();

private:
    void open(const QString &example);
    // Looks up the REG_SEQUENCE Table through the fixture on each call, so it always reaches the
    // panel that is open now; the callers QVERIFY the result before they use it.
    Table *table() const { return f->widget<Table>(QStringLiteral("REG_SEQUENCE")); }
    std::unique_ptr<ScriptShellFixture> f;
    QTemporaryDir m_dir;
};

// A new ScriptShellFixture for each case keeps a command in one case from leaving state for the
// next. m_dir belongs to the test object and is shared by all cases.
void TstScriptCommandsTables::init()
{
    QVERIFY(m_dir.isValid());
    f = std::make_unique<ScriptShellFixture>();
}

void TstScriptCommandsTables::cleanup()
{
    f.reset();
}

// Opens a copy in m_dir instead of the example itself, so commands that write files leave the
// examples directory untouched. demo.svd is copied next to it each time.
void TstScriptCommandsTables::open(const QString &example)
{
    for (const QString &name : {example, QStringLiteral("demo.svd")}) {
        // QFile::copy does not overwrite an existing file, and m_dir outlives each case, so the
        // copy from an earlier case is removed first.
        QFile::remove(m_dir.filePath(name));
        QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/") + name, m_dir.filePath(name)));
    }
    QVERIFY(f->open(m_dir.filePath(example)));
    // Clearing the console and errors after loading means that only the command under test can
    // satisfy or fail the report checks.
    f->clearConsole();
    f->clearErrors();
}

// Each row gives a command, the row whose value cell is read afterwards, the expected text of that
// cell and an expected report. An empty report means the command must report nothing. Refused rows
// expect the untouched initial "0x00000000".
void TstScriptCommandsTables::cellsAndLinesWithinTheTable_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cell"); // text of column 3 (value) in row
    QTest::addColumn<QString>("report");

    QTest::newRow("value cell, literal converted by the table")
        << "SETTABLEVALUE(REG_SEQUENCE, 2, 3, 0x10)" << 2 << "0x10" << "";
    // The table has 8 rows, so 8 is the first index past the allowed 0..7.
    QTest::newRow("row beyond the table")
        << "SETTABLEVALUE(REG_SEQUENCE, 8, 3, 1)" << 0 << "0x00000000"
        << "Index for REG_SEQUENCE.SetTableValue (8) is out of allowed range: 0..7";
    QTest::newRow("negative row") << "SETTABLEVALUE(REG_SEQUENCE, -1, 3, 1)" << 0 << "0x00000000"
                                  << "Index for REG_SEQUENCE.SetTableValue (-1) is out of allowed range: 0..7";
    // The column is a column type: 0 to 8, whatever the table's width.
    QTest::newRow("column beyond the types")
        << "SETTABLEVALUE(REG_SEQUENCE, 1, 9, 1)" << 1 << "0x00000000"
        << "Index for REG_SEQUENCE.SetTableValue (9) is out of allowed range: 0..8";
    // SETTABLELINE checks against the same 0..7 row range and names itself in the report.
    QTest::newRow("line beyond the table") << "SETTABLELINE(REG_SEQUENCE, 70000)" << 0 << "0x00000000"
                                           << "Index for REG_SEQUENCE.SetTableLine (70000) is out of allowed "
                                              "range: 0..7";
    // A row or column is a decimal number: any other text is refused, never read as 0.
    const QString invalid = QStringLiteral("Trying to set \"REG_SEQUENCE\" to invalid value \"%1\"");
    QTest::newRow("row no number") << "SETTABLEVALUE(REG_SEQUENCE, abc, 3, 1)" << 0 << "0x00000000"
                                   << invalid.arg("abc");
    QTest::newRow("row in hex") << "SETTABLEVALUE(REG_SEQUENCE, 0x1, 3, 1)" << 0 << "0x00000000"
                                << invalid.arg("0x1");
    QTest::newRow("column no number") << "SETTABLEVALUE(REG_SEQUENCE, 0, abc, 1)" << 0 << "0x00000000"
                                      << invalid.arg("abc");
    QTest::newRow("line no number") << "SETTABLELINE(REG_SEQUENCE, x)" << 0 << "0x00000000" << invalid.arg("x");
}

void TstScriptCommandsTables::cellsAndLinesWithinTheTable()
{
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(QString, cell);
    QFETCH(QString, report);
    open(QStringLiteral("table_registers.xml"));
    QVERIFY(table());
    // Collects the text of every model column in row r. A refused command must then leave the
    // whole row unchanged, not only column 3.
    const auto rowTexts = [this](int r) {
        QStringList texts;
        for (int column = 0; column < table()->tableModel()->columnCount(); ++column)
            texts << table()->cellText(r, column);
        return texts;
    };
    const QStringList before = rowTexts(row);
    const int currentRow = int(table()->currentRowIndex());
    // executeLine returns true even for refused commands: a bad index or number is reported and
    // the run goes on.
    QVERIFY(f->executeLine(command, 1));
    // Neither a valid nor a refused write may add or remove rows.
    QCOMPARE(table()->tableModel()->rowCount(), 8);
    QCOMPARE(table()->cellText(row, 3), cell);
    const QString reports = f->errors().join(QLatin1Char('\n'));
    if (report.isEmpty()) {
        QVERIFY2(reports.isEmpty(), qPrintable(reports));
    } else {
        // Matched by substring, so other text in the joined reports does not fail the row.
        QVERIFY2(reports.contains(report), qPrintable(reports));
        // Refused: the row and the current line stay, and the line counts once.
        QCOMPARE(rowTexts(row), before);
        QCOMPARE(int(table()->currentRowIndex()), currentRow);
        // Exactly one script error is counted for the refused line.
        QCOMPARE(f->engine().scriptErrorCount(), 1);
    }

    // A valid SETTABLELINE afterwards must still move the current row, so a refused command leaves
    // the table usable.
    QVERIFY(f->executeLine(QStringLiteral("SETTABLELINE(REG_SEQUENCE, 5)"), 2));
    QCOMPARE(int(table()->currentRowIndex()), 5);
}

// A table narrower than the type numbers: its value column is model column
// 2, and SETTABLEVALUE names it by the value type 3, as recorded lines do.
void TstScriptCommandsTables::valueColumnIsFoundByItsType()
{
    // The columns become model columns 0 (regname), 1 (comment) and 2 (value). Type 3 must
    // therefore land in column 2 and type 6 in column 1, as the checks below show.
    QVERIFY(f->load(QStringLiteral("<verticalcontainer><table define=\"NARROW\" numrows=\"2\">"
                                   "<column type=\"regname\" label=\"Register\"/>"
                                   "<column type=\"comment\" label=\"Comment\"/>"
                                   "<column type=\"value\" label=\"Value\"/>"
                                   "</table></verticalcontainer>")));
    // Errors from loading the panel are cleared, so the final check sees only the two commands.
    f->clearErrors();
    auto *narrow = f->widget<Table>(QStringLiteral("NARROW"));
    QVERIFY(narrow);
    QVERIFY(f->executeLine(QStringLiteral("SETTABLEVALUE(NARROW, 1, 3, 0x10)"), 1));
    QVERIFY(f->executeLine(QStringLiteral("SETTABLEVALUE(NARROW, 1, 6, note)"), 2));
    QCOMPARE(narrow->cellText(1, 2), QStringLiteral("0x10"));
    QCOMPARE(narrow->cellText(1, 1), QStringLiteral("note"));
    const QString reports = f->errors().join(QLatin1Char('\n'));
    QVERIFY2(reports.isEmpty(), qPrintable(reports));
}

void TstScriptCommandsTables::saveAndLoadThroughTheScriptsDirectory()
{
    open(QStringLiteral("table_registers.xml"));
    const QString scripts = m_dir.filePath(QStringLiteral("scripts"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("scripts")));
    // Points the scripts directory at the new folder. The bare name given to SAVETABLE and
    // LOADTABLE then resolves there, as the QFile::exists check shows.
    QVERIFY(f->executeLine(QStringLiteral("SETSCRIPTSDIR(%1)").arg(scripts), 1));
    // A row is kept in the file once it names its register.
    QVERIFY(f->executeLine(QStringLiteral("SETTABLEVALUE(REG_SEQUENCE, 0, 0, CLK.CTRL)"), 2));
    QVERIFY(f->executeLine(QStringLiteral("SETTABLEVALUE(REG_SEQUENCE, 0, 3, 7)"), 2));
    // Inner blanks fold into one: the file is "seq one.txt".
    QVERIFY(f->executeLine(QStringLiteral("SAVETABLE(REG_SEQUENCE,  seq   one.txt )"), 3));
    QVERIFY(QFile::exists(QDir(scripts).filePath(QStringLiteral("seq one.txt"))));

    // The saved 7 is overwritten with 9 so that the later load has to restore it from the file.
    // toUInt with base 0 reads hex or decimal text alike, so the check ignores how the cell
    // formats the number.
    QVERIFY(f->executeLine(QStringLiteral("SETTABLEVALUE(REG_SEQUENCE, 0, 3, 9)"), 4));
    QCOMPARE(table()->cellText(0, 3).toUInt(nullptr, 0), 9u);
    QVERIFY(f->executeLine(QStringLiteral("LOADTABLE(REG_SEQUENCE, seq one.txt)"), 5));
    QCOMPARE(table()->cellText(0, 3).toUInt(nullptr, 0), 7u);
    QVERIFY(f->errors().isEmpty());
    // Without a file name, LOADTABLE makes executeLine return false.
    QVERIFY(!f->executeLine(QStringLiteral("LOADTABLE(REG_SEQUENCE)"), 6));
}

// SEQ_GAIN names an element that the table commands pass over. Neither command writes the file,
// reports an error or changes its value of 4.
void TstScriptCommandsTables::otherClassesOfTheSameNameArePassedOver()
{
    open(QStringLiteral("table_registers.xml"));
    const QString file = m_dir.filePath(QStringLiteral("never.txt"));
    QVERIFY(f->executeLine(QStringLiteral("SAVETABLE(SEQ_GAIN, %1)").arg(file), 1));
    QVERIFY(f->executeLine(QStringLiteral("SETTABLEVALUE(SEQ_GAIN, 0, 3, 1)"), 2));
    QVERIFY(!QFile::exists(file));
    QVERIFY(f->errors().isEmpty());
    QCOMPARE(f->value("SEQ_GAIN"), QStringLiteral("4"));
}

QTEST_MAIN(TstScriptCommandsTables)
#include "tst_scriptcommands_tables.moc"
