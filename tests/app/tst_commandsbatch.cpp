// Batch runs of the real program with the script commands on files,
// elements, tables, the window and the target: the example script on a copy
// of the examples, nested scripts that keep the failure count, and single
// lines with where they write, what they refuse and what they count.
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCommandsBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exampleScriptPasses();
    void nestedScriptKeepsEarlierFailures();
    void scriptLines_data();
    void scriptLines();

private:
    QString writeScript(const QString &name, const QStringList &lines);
    QString fileText(const QString &name) const;
    ProgramRun run(const QString &script);
    // One temporary folder for the whole test case, removed with the object; each data row works
    // in a subfolder of its own inside it.
    QTemporaryDir dir;
};

void TestCommandsBatch::initTestCase()
{
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    // Five example files are copied into the temporary folder; demo.xml is the panel every run
    // opens.
    for (const char *name : {"demo.xml", "registers.xml", "table_registers.xml", "demo.svd", "commands.script"}) {
        const QString target = dir.filePath(QLatin1String(name));
        QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/") + QLatin1String(name), target));
        // Each copy gets owner read and write permission, whatever the source allowed, so runs can
        // write over it.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Lines are joined with line breaks plus a final one. A name with a folder needs that folder to
// exist already, and an empty string comes back when the file cannot be opened.
QString TestCommandsBatch::writeScript(const QString &name, const QStringList &lines)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(lines.join('\n').toUtf8() + '\n');
    return file.fileName();
}

QString TestCommandsBatch::fileText(const QString &name) const
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString("<none>");
}

ProgramRun TestCommandsBatch::run(const QString &script)
{
    // The old log is removed first, so a run that writes none is not judged by the previous one.
    QFile::remove(dir.filePath(QStringLiteral("out.log")));
    // The program opens demo.xml, runs the script given after -b and writes its log to out.log,
    // always from the shared temporary folder.
    const QStringList arguments{dir.filePath(QStringLiteral("demo.xml")), "-b" + script,
                                "-o" + dir.filePath(QStringLiteral("out.log")), "-q"};
    return runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, dir.path(), dir.filePath(QStringLiteral("config")),
                      60000);
}

void TestCommandsBatch::exampleScriptPasses()
{
    const ProgramRun result = run(dir.filePath(QStringLiteral("commands.script")));
    QVERIFY2(result.finished, "the run did not end");
    const QString log = fileText(QStringLiteral("out.log"));
    QVERIFY2(result.exitCode == 0, qPrintable(log + result.stdErr));
    QVERIFY(!log.contains(QLatin1String("FAILED")));
    // Exactly ten lines end in OK, and the log must also mention AssertTableValue.
    QCOMPARE(log.count(QLatin1String(" OK\n")), 10);
    QVERIFY(log.contains(QLatin1String("AssertTableValue")));
    // The example script saves commands-demo.qlmp in the temporary folder.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("commands-demo.qlmp"))));
}

void TestCommandsBatch::nestedScriptKeepsEarlierFailures()
{
    // The inner ASSERT fails, but the SET after it still takes effect, so the outer ASSERT for 6
    // after LOAD passes.
    writeScript(QStringLiteral("inner.script"), {"ASSERT(DEMO_PLL_MULT, value, 99)", "SET(DEMO_PLL_MULT, 6)"});
    const QString outer = writeScript(QStringLiteral("outer.script"),
                                      {"ASSERT(DEMO_PLL_MULT, value, 5)", "LOAD(inner.script)",
                                       "ASSERT(DEMO_PLL_MULT, value, 6)", "ASSERT(DEMO_GAIN, value, 0)", "EXIT(2)"});
    // The exit code is the failure count, not the EXIT argument; rows below that end in EXIT(2)
    // with no failure expect 0.
    const ProgramRun result = run(outer);
    QVERIFY(result.finished);
    // Two failures before and inside the inner script, one after it.
    QCOMPARE(result.exitCode, 3);
}

// What a row expects of the headers its script exports into its folder.
enum class Headers { NotChecked, AsDemo, Changed };
// Registers Headers with the meta-type system so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Headers)

void TestCommandsBatch::scriptLines_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("messages"); // each on standard error
    QTest::addColumn<QStringList>("present");  // files of the row's folder
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<Headers>("headers");

    // Where named files land once CHDIR has moved the current folder: a SAVE
    // in between moves the working folder, never the current one back.
    QTest::newRow("DUMPALL and GENERATETESTINPUT after CHDIR and SAVE")
        << QStringList{"CHDIR(out)", "SAVE(p.qlmp)", "DUMPALL(d.txt)", "GENERATETESTINPUT(g.txt, 7)", "EXIT(2)"} << 0
        << QStringList{} << QStringList{"p.qlmp", "out/d.txt", "out/g.txt"} << QStringList{"d.txt", "g.txt"}
        << Headers::NotChecked;
    // SAVESORTED and the SETOUTPUTOPTIONS log follow CHDIR into out, while p.qlmp stays in the row
    // folder.
    QTest::newRow("SAVESORTED and the SETOUTPUTOPTIONS log after CHDIR and SAVE")
        << QStringList{"CHDIR(out)", "SAVE(p.qlmp)", "SAVESORTED(s.qlmp)", "SETOUTPUTOPTIONS(1,c.log)", "EXIT(2)"}
        << 0 << QStringList{} << QStringList{"p.qlmp", "out/s.qlmp", "out/c.log"}
        << QStringList{"s.qlmp", "c.log"} << Headers::NotChecked;

    // A value with a comma: the line is refused whole, counted, and the
    // export after it writes the demo's own headers.
    const struct {
        const char *line;
        const char *command;
        // The largest parameter count the command accepts, as quoted in the refusal message.
        int most;
    } commas[] = {
        {"SET(DEMO_SUPPLY,3,3)", "SET", 2},
        {"SETVALUE(DEMO_SUPPLY,3,3)", "SETVALUE", 2},
        {"SETTEXT(DEMO_NOTES,hello, world)", "SETTEXT", 2},
        {"SET(DEMO_NOTES,hello, world)", "SET", 2},
        {"SETDEF(DEMO_NOTES=hello, world)", "SETDEF", 1},
        {"SETDEF(DEMO_GAIN=5;DEMO_NOTES=hello, world)", "SETDEF", 1},
        {"SETITEM(PIN_ROUTE,1,0)", "SETITEM", 2},
        {"SETRBITEM(DEMO_POWER_MODE,1,0)", "SETRBITEM", 2},
        {"SETTABLEVALUE(REG_SEQUENCE,0,3,1,2)", "SETTABLEVALUE", 4},
        {"SETREGVIEWVALUE(REG_SEQUENCE,5,TABLE,x)", "SETREGVIEWVALUE", 3},
        {"ASSERT(DEMO_SUPPLY,value,3.3,0)", "ASSERT", 3},
        {"ASSERTTABLEVALUE(REG_SEQUENCE,0,0,x,y)", "ASSERTTABLEVALUE", 4},
        {"ASSERTLOCK(DEMO_GAIN,0,0)", "ASSERTLOCK", 2},
        {"ASSERTENABLED(DEMO_GAIN,1,1)", "ASSERTENABLED", 2},
        {"SETCHECKED(DEMO_PLL_ENABLE,0,1)", "SETCHECKED", 2},
    };
    // Each line becomes its own row, named by the line itself. Exit code 1 counts the one refused
    // line, and AsDemo holds because EXPORT then runs on unchanged values.
    for (const auto &comma : commas) {
        const QString line = QLatin1String(comma.line);
        QTest::newRow(comma.line) << QStringList{line, "EXPORT", "EXIT(2)"} << 1
                                  << QStringList{QStringLiteral("Script Error: Too many parameters: %1 (%2 takes at most "
                                                                "%3; a value cannot hold a comma) in ")
                                                     .arg(line, QLatin1String(comma.command), QString::number(comma.most))}
                                  << QStringList{} << QStringList{} << Headers::AsDemo;
    }
    // 3.0 holds no comma, so SET takes it and at least one exported header differs from the
    // demo's.
    QTest::newRow("a value without a comma is taken")
        << QStringList{"SET(DEMO_SUPPLY,3.0)", "EXPORT", "EXIT(2)"} << 0 << QStringList{} << QStringList{}
        << QStringList{} << Headers::Changed;
    // MESSAGEBOX keeps the comma in its text, and in this -q run it still ends with exit code 0
    // and unchanged headers.
    QTest::newRow("MESSAGEBOX with a comma in a quiet run")
        << QStringList{"MESSAGEBOX(Hello, World)", "EXPORT", "EXIT(2)"} << 0 << QStringList{} << QStringList{}
        << QStringList{} << Headers::AsDemo;

    // A write that fails counts like a refused one, and the run goes on.
    QTest::newRow("DUMPALL under a file")
        << QStringList{"DUMPALL(x/d.txt)", "DUMPALL(d.txt)", "EXIT(2)"} << 1
        << QStringList{"Cannot open file " + dir.filePath("DUMPALL under a file/x/d.txt")} << QStringList{"d.txt"}
        << QStringList{} << Headers::NotChecked;
    // The folder missing is never created, so the first write fails with the full path in the
    // message, and the second lands in the row folder.
    QTest::newRow("GENERATETESTINPUT into a missing folder")
        << QStringList{"GENERATETESTINPUT(missing/g.txt, 1)", "GENERATETESTINPUT(g.txt, 1)", "EXIT(2)"} << 1
        << QStringList{"Cannot open file " + dir.filePath("GENERATETESTINPUT into a missing folder/missing/g.txt")}
        << QStringList{"g.txt"} << QStringList{} << Headers::NotChecked;
    // Three failed writes under the plain file x give exit code 3. Messages are matched as
    // substrings of standard error, so the relative paths suffice.
    QTest::newRow("two failed writes and a SETTYKLOGGING file under a file")
        << QStringList{"DUMPALL(x/d.txt)", "GENERATETESTINPUT(x/g.txt)", "SETTYKLOGGING(2,0,x/t.log)", "EXIT(2)"} << 3
        << QStringList{"x/d.txt", "x/g.txt", "x/t.log"} << QStringList{} << QStringList{} << Headers::NotChecked;
}

// Each row runs in a folder of its own, holding a folder out/ and a plain
// file x (nothing can be written under it, whoever runs the test).
void TestCommandsBatch::scriptLines()
{
    QFETCH(QStringList, script);
    QFETCH(int, exitCode);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(Headers, headers);

    // The data tag doubles as the folder name, keeping each row's files apart from every other
    // row's.
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    QDir folder(dir.filePath(row));
    // Clears what an earlier run left, so the present and absent checks see only this run's files.
    QVERIFY(folder.removeRecursively());
    QVERIFY(folder.mkpath(QStringLiteral("out")));
    // Opening x for writing and closing it at once leaves an empty plain file.
    QFile plain(folder.filePath(QStringLiteral("x")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The script sits in the row folder while the program runs in the shared one; the expected
    // paths treat relative names as landing beside the script.
    const ProgramRun result = run(writeScript(row + "/run.script", script));
    QVERIFY2(result.finished, "the run did not end");
    // On failure the message gives the real exit code and standard error.
    QVERIFY2(result.exitCode == exitCode, qPrintable(QStringLiteral("exit code %1\n").arg(result.exitCode) + result.stdErr));
    for (const QString &message : qAsConst(messages))
        QVERIFY2(result.stdErr.contains(message), qPrintable(message + "\nnot in\n" + result.stdErr));
    for (const QString &file : qAsConst(present))
        QVERIFY2(QFile::exists(folder.filePath(file)), qPrintable(file + " was not written\n" + result.stdErr));
    for (const QString &file : qAsConst(absent))
        QVERIFY2(!QFile::exists(folder.filePath(file)), qPrintable(file + " was written"));

    if (headers == Headers::NotChecked)
        return;
    // All five headers written by EXPORT are compared byte for byte with the stored demo output,
    // and one difference makes same false.
    bool same = true;
    for (const char *name : {"demo_clock.h", "demo_levels.h", "demo_pins.h", "demo_sequence.h", "demo_texts.h"}) {
        QFile written(folder.filePath(QLatin1String(name)));
        QFile demo(QStringLiteral(QUILLMATE_FIXTURES "/demo-output/") + QLatin1String(name));
        QVERIFY2(written.open(QIODevice::ReadOnly), name);
        QVERIFY(demo.open(QIODevice::ReadOnly));
        if (written.readAll() != demo.readAll())
            same = false;
    }
    // AsDemo needs every file equal, Changed at least one different.
    QCOMPARE(same, headers == Headers::AsDemo);
}

QTEST_GUILESS_MAIN(TestCommandsBatch)
#include "tst_commandsbatch.moc"
