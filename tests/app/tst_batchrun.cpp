// Batch runs (-b with -o) of the real program as child processes: the exit
// code of EXIT, the output log, the demo example script, scripts of some
// MiB, lines longer than a script line may be, and register tables of more
// rows than 16 bits count. QUILLMATE_LONG_RUNS=1 adds the rows that take
// long: one-line scripts of some hundred MiB.
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestBatchRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitCodeCountsFailedAssertions_data();
    void exitCodeCountsFailedAssertions();
    void demoScriptPasses();
    void errorLinesReachTheConsoleLog();
    void overLongLines_data();
    void overLongLines();
    void tablesKeepEveryRow_data();
    void tablesKeepEveryRow();

private:
    QString writeScript(const QString &name, const QStringList &lines);
    static QString fileText(const QString &path);
    ProgramRun run(const QString &script, const QStringList &extra = {});
    ProgramRun run(const QString &panel, const QString &script, const QStringList &extra,
                   const std::function<void(QProcessEnvironment &)> &adjust);

    QTemporaryDir dir;
};

void TestBatchRun::initTestCase()
{
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath("config");
}

QString TestBatchRun::writeScript(const QString &name, const QStringList &lines)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(lines.join('\n').toUtf8() + '\n');
    return file.fileName();
}

QString TestBatchRun::fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString("<none>");
}

ProgramRun TestBatchRun::run(const QString &script, const QStringList &extra)
{
    return run(QStringLiteral(QUILLMATE_EXAMPLES "/demo.xml"), script, extra, {});
}

ProgramRun TestBatchRun::run(const QString &panel, const QString &script, const QStringList &extra,
                             const std::function<void(QProcessEnvironment &)> &adjust)
{
    QFile::remove(dir.filePath("out.log"));
    QStringList arguments{panel, "-b" + script, "-o" + dir.filePath("out.log"), "-q"};
    arguments += extra;
    return runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, dir.path(), dir.filePath("config"), 30000,
                      adjust);
}

void TestBatchRun::exitCodeCountsFailedAssertions_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("log");

    QTest::newRow("all pass") << QStringList{"ASSERT(DEMO_PLL_MULT, value, 4)", "EXIT(2)"} << 0
                              << "Assert(DEMO_PLL_MULT(4) == 4) OK\n";
    QTest::newRow("four failures, one on an unknown name") << QStringList{"//three", "ASSERT(DEMO_PLL_MULT, value, 5)",
                                                   "ASSERT(DEMO_BOARD_NAME, value, DEMO-BOARD)",
                                                   "ASSERTENABLED(NO_SUCH_DEFINE, 0)", "ASSERT(NO_SUCH, value, 1)",
                                                   "EXIT(2)", "ASSERT(DEMO_PLL_MULT, value, 6)"}
                                    << 4
                                    << "//three\nAssert(DEMO_PLL_MULT(4) == 5) FAILED\n"
                                       "Assert(DEMO_BOARD_NAME(demo-board) == DEMO-BOARD) FAILED\n"
                                       "AssertEnabled(NO_SUCH_DEFINE ==  0) FAILED (no element NO_SUCH_DEFINE, line 4)\n"
                                       "Assert(NO_SUCH() == 1) FAILED (no element or variable NO_SUCH, line 5)\n";
    // Each line sets and marks the element; the window marks only the last.
    QTest::newRow("values set line after line")
        << QStringList{"SETVALUE(DEMO_PLL_MULT, 6)", "SETVALUE(DEMO_PLL_MULT, 3)", "SETVALUE(DEMO_PLL_MULT, 7)",
                       "ASSERT(DEMO_PLL_MULT, value, 7)", "EXIT(2)"}
        << 0 << "Assert(DEMO_PLL_MULT(7) == 7) OK\n";
    QStringList many{"LOOPSTART(NONE, 0, 1, 300)", "ASSERT(DEMO_PLL_MULT, value, 1)", "LOOPSTOP", "EXIT(2)"};
    QTest::newRow("more than 255 failures") << many << 255 << QString();
    // Some MiB of lines that do nothing between the assertions, read as
    // they run, and a loop that goes back over all of them.
    QStringList big{"LOOPSTART(NONE, 0, 1, 2)", "ASSERT(DEMO_PLL_MULT, value, 4)"};
    for (int i = 0; i < 400000; ++i)
        big << QStringLiteral("SETTRIGGER");
    big << "LOOPSTOP" << "ASSERT(DEMO_PLL_MULT, value, 5)" << "EXIT(2)";
    QTest::newRow("a script of some MiB") << big << 1
                                          << "Assert(DEMO_PLL_MULT(4) == 4) OK\nAssert(DEMO_PLL_MULT(4) == 4) OK\n"
                                             "Assert(DEMO_PLL_MULT(4) == 5) FAILED\n";
}

void TestBatchRun::exitCodeCountsFailedAssertions()
{
    QFETCH(QStringList, lines);
    QFETCH(int, exitCode);
    QFETCH(QString, log);
    const ProgramRun result = run(writeScript("run.script", lines));
    QVERIFY2(result.finished, qPrintable(result.stdErr));
    QCOMPARE(result.exitCode, exitCode);
    // The log holds the verdicts from its first byte.
    if (!log.isEmpty())
        QCOMPARE(fileText(dir.filePath("out.log")), log);
    else
        QCOMPARE(fileText(dir.filePath("out.log")).count("FAILED\n"), 300);
}

void TestBatchRun::demoScriptPasses()
{
    const ProgramRun result = run(QStringLiteral(QUILLMATE_EXAMPLES "/demo.script"));
    QVERIFY2(result.finished, qPrintable(result.stdErr));
    const QString log = fileText(dir.filePath("out.log"));
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!log.contains("FAILED"));
    QCOMPARE(log.count(" OK\n"), 12);
}

void TestBatchRun::errorLinesReachTheConsoleLog()
{
    const QString script = writeScript("errors.script", {"NOSUCH(1)", "SET(NO_SUCH, 1)", "EXIT(2)"});
    const ProgramRun result = run(script, {"-c" + dir.filePath("console.log")});
    QVERIFY2(result.finished, qPrintable(result.stdErr));
    // Both script errors count.
    QCOMPARE(result.exitCode, 2);
    const QString link = "$xmlopen$" + QString(script).replace(":", "$$$COLON$$$");
    const QString console = fileText(dir.filePath("console.log"));
    QVERIFY2(console.contains("<font color=\"red\"> <b>Script Error: </b></font><b>Unknown command: NOSUCH(1) in line "
                              "NOSUCH(1) <b><a href=\"" + link + "$-n1$-c1\">file</a> line 1</b><b><br>"),
             qPrintable(console));
    QVERIFY(console.contains("<b>Unknown define: NO_SUCH in line SET(NO_SUCH, 1) <b><a href=\"" + link
                             + "$-n2$-c1\">file</a> line 2</b><b><br>"));
}

void TestBatchRun::overLongLines_data()
{
    // The script: head, then filler bytes up to size bytes in all (no line
    // end among them), then tail.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("filler");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardError"); // a line it holds
    QTest::addColumn<QString>("log");           // the output log after its first line; null: not compared

    const qint64 limit = 16 * 1024 * 1024; // the longest script line
    const QByteArray next = "\nASSERT(DEMO_PLL_MULT, value, 4)\nEXIT(2)\n";
    const QString ran = QStringLiteral("Assert(DEMO_PLL_MULT(4) == 4) OK\n");
    const auto refused = [](qint64 bytes) {
        return QStringLiteral(" Script Error: Line too long, not run: %1 bytes, more than the 16777216 bytes (16 MiB) "
                              "a script line may have, in SCRIPT line 1")
            .arg(bytes);
    };
    QTest::newRow("one byte over the limit, then a line")
        << QByteArray("SET(") << 'x' << limit + 1 << next << 1 << refused(limit + 1) << ran;
    QTest::newRow("NUL bytes, then a line") << QByteArray() << '\0' << limit + 4096 << next << 1
                                            << refused(limit + 4096) << ran;
    // A comment of the limit is a line like any other: echoed to the console
    // as far as the console shows a line, written whole to the output log.
    QTest::newRow("a comment of the limit") << QByteArray("//") << 'c' << limit << next << 0
                                            << "//" + QString(64 * 1024 - 2, QLatin1Char('c'))
                                                   + QStringLiteral(" [line cut: %1 characters, the first 65536 shown]")
                                                         .arg(limit)
                                            << "//" + QString(int(limit) - 2, QLatin1Char('c')) + "\n" + ran;
    if (qEnvironmentVariableIntValue("QUILLMATE_LONG_RUNS") > 0) {
        // Scripts of one line and no line end, as large as a file read may
        // be and larger: the first runs to its end, the second is refused
        // before it is read.
        QTest::newRow("400 MiB in one line") << QByteArray("//") << 'x' << 400LL * 1024 * 1024 << QByteArray() << 1
                                             << refused(400LL * 1024 * 1024) << QString();
        QTest::newRow("600 MiB in one line")
            << QByteArray("//") << 'x' << 600LL * 1024 * 1024 << QByteArray() << 1
            << QStringLiteral("file too large: %1 bytes, more than the 536870912 bytes (512 MiB) read")
                   .arg(600LL * 1024 * 1024)
            << QString();
    }
}

// Each line over the limit is a script error of its line, with the file and
// the line; the exit code counts it and the run goes on with the next line.
// Standard error, like the console, holds no line longer than 64 Ki.
void TestBatchRun::overLongLines()
{
    QFETCH(QByteArray, head);
    QFETCH(char, filler);
    QFETCH(qint64, size);
    QFETCH(QByteArray, tail);
    QFETCH(int, exitCode);
    QFETCH(QString, standardError);
    QFETCH(QString, log);
    const QString script = dir.filePath("long.script");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(head) == head.size());
        const QByteArray chunk(1024 * 1024, filler);
        for (qint64 left = size - head.size(); left > 0; left -= chunk.size())
            QVERIFY(file.write(chunk.constData(), qMin<qint64>(left, chunk.size())) > 0);
        QVERIFY(file.write(tail) == tail.size());
    }
    QCOMPARE(QFileInfo(script).size(), size + tail.size());
    QFile::remove(dir.filePath("out.log"));
    const ProgramRun result = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                         {QStringLiteral(QUILLMATE_EXAMPLES "/demo.xml"), "-b" + script,
                                          "-o" + dir.filePath("out.log"), "-q"},
                                         dir.path(), dir.filePath("config"), 600000);
    QFile::remove(script);
    QVERIFY2(result.finished, "the run did not end by itself");
    QVERIFY2(result.exitCode == exitCode, qPrintable(QString::number(result.exitCode) + "\n" + result.stdErr.left(4000)));
    const QStringList lines = result.stdErr.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QString(standardError).replace("SCRIPT", script)), qPrintable(result.stdErr.left(4000)));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 64 * 1024 + 100, qPrintable(line.left(200)));
    if (!log.isNull())
        QCOMPARE(fileText(dir.filePath("out.log")), log);
}

// A table file of that many rows is loaded, saved and loaded again; the
// table file, the project and the C export hold every row as it was read.
void TestBatchRun::tablesKeepEveryRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("a few rows") << 3;
    QTest::newRow("one row more than 65,536") << 65537;
    QTest::newRow("200,000 rows") << 200000;
}

void TestBatchRun::tablesKeepEveryRow()
{
    QFETCH(int, rows);
    const QByteArray panel = R"(<?xml version="1.0" encoding="UTF-8"?>
<zelmlcfg version="2.0.0">
    <version label="V1.0.0"/>
    <verticalcontainer>
        <table define="SEQ" numrows="2">
            <column type="regname" label="Register"/>
            <column type="address" label="Address"/>
            <column type="func" label="Func"/>
            <column type="value" label="Value"/>
            <column type="delay" label="Delay"/>
            <column type="comment" label="Comment"/>
        </table>
    </verticalcontainer>
</zelmlcfg>
)";
    // Every row differs from every other, and so does each C line.
    QByteArray value;
    QStringList code;
    for (int r = 0; r < rows; ++r) {
        value += QStringLiteral("M.R%1,%2,%3,0x%4,%5,c%1;")
                     .arg(r)
                     .arg(r % 128, 2, 16, QLatin1Char('0'))
                     .arg(r % 2)
                     .arg(r, 0, 16)
                     .arg(r % 3)
                     .toLatin1();
        code << QStringLiteral("  SetRegister(0x%1, 0x%2); /* c%3 */")
                    .arg((r % 128) | ((r % 2) << 7), 0, 16)
                    .arg(r, 0, 16)
                    .arg(r);
        if (r % 3 != 0)
            code << QStringLiteral("  Delay(%1);").arg(r % 3);
    }
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write("table.xml", panel));
    QVERIFY(write("rows.qlmp", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qlmpxml version=\"1.0\"><ActiveElements>"
                               "<Table><define>SEQ</define><value>" + value + "</value></Table>"
                               "</ActiveElements></qlmpxml>\n"));
    for (const char *name : {"copy.qlmp", "again.qlmp", "project.qlmp", "rows.c"})
        QFile::remove(dir.filePath(name));
    const QString script = writeScript("table.script", {"LOADTABLE(SEQ, " + dir.filePath("rows.qlmp") + ")",
                                                        "SAVETABLE(SEQ, " + dir.filePath("copy.qlmp") + ")",
                                                        "LOADTABLE(SEQ, " + dir.filePath("copy.qlmp") + ")",
                                                        "SAVETABLE(SEQ, " + dir.filePath("again.qlmp") + ")",
                                                        "SAVE(" + dir.filePath("project.qlmp") + ")",
                                                        "SETDEF(SEQ.export=1)", "EXIT(2)"});
    // The export asks for its file name: the answer names it.
    const QString cFile = dir.filePath("rows.c");
    const ProgramRun result = run(dir.filePath("table.xml"), script, {}, [&cFile](QProcessEnvironment &environment) {
        environment.insert(QStringLiteral("QUILLMATE_PROMPT_ANSWERS"), cFile);
    });
    QVERIFY2(result.finished, qPrintable(result.stdErr));
    QVERIFY2(result.exitCode == 0, qPrintable(result.stdErr));

    // The saved value of SEQ in a table file or a project.
    const auto savedRows = [this](const QString &name) {
        QFile file(dir.filePath(name));
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const int start = text.indexOf("<value>", text.indexOf("<define>SEQ</define>")) + 7;
        return start < 7 ? QByteArray("<none>") : text.mid(start, text.indexOf("</value>", start) - start);
    };
    for (const char *name : {"copy.qlmp", "again.qlmp", "project.qlmp"}) {
        const QByteArray saved = savedRows(QLatin1String(name));
        QVERIFY2(saved == value, qPrintable(QStringLiteral("%1: %2 rows").arg(name).arg(saved.count(';'))));
    }
    QStringList exported;
    for (const QString &line : fileText(cFile).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("  ")))
            exported << line;
    }
    QCOMPARE(exported.size(), code.size());
    QVERIFY(exported == code);
}

QTEST_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
