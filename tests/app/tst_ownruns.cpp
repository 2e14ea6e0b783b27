// A run reads its own files and counts every failure: each row sets up a
// folder, runs the real program in it one or more times as a child process,
// as a user would from a shell, and checks how each run ended, what it said
// and what it left in the folder.
#include "varfirmware.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

// Each data row gets its own folder under m_dir, named after the row's tag. m_haveTools, set once
// in initTestCase, decides whether the rows that build ELF files run or are skipped.
class TestOwnRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runs_data();
    void runs();

private:
    QTemporaryDir m_dir;
    // This is true only when varFirmwareToolsMissing() returned an empty text. Otherwise that text
    // becomes the skip reason.
    bool m_haveTools = false;
};

namespace {

// A panel with the given header lines (before the container) and elements.
QString panel(const QString &header, const QString &elements)
{
    // The header lines go between the zelmlcfg root and the single vertical container, which holds
    // the element lines.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n") + header
        + QStringLiteral("<verticalcontainer>\n") + elements + QStringLiteral("</verticalcontainer>\n</zelmlcfg>\n");
}

// LEVEL's default of 42 is why headers written without a project value contain "#define LEVEL
// (0x2A)".
const QString level = QStringLiteral("<spinbox define=\"LEVEL\" header=\"a.h\" range=\"0;100\" default=\"42\"/>\n");

// A project as the program writes it (CR LF, no checksum: said, and read
// on), its children given as they stand.
QString project(const QString &children)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qlmpxml version=\"2.5.0\">\n") + children
        + QStringLiteral("</qlmpxml>");
    // Every \n is turned into CR LF, including those inside the children, so row texts can be
    // written with plain \n.
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// This is a single SpinBox record that sets LEVEL to 7; a header written from it contains "#define
// LEVEL (0x7)".
const QString levelSeven = QStringLiteral("    <ActiveElements>\n        <SpinBox>\n            <define>LEVEL</define>\n"
                                          "            <value>7</value>\n            <dispValue>7</dispValue>\n"
                                          "        </SpinBox>\n    </ActiveElements>\n");
// The panel file is named relative to the project's folder.
const QString namesPanel = QStringLiteral("    <XmlFile>p.xml</XmlFile>\n");

// The firmware of the ELF rows: one variable, its data linked where the row says.
const char *const firmware = "unsigned int x = 1;\nint main(void) { return (int)x; }\n";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The parent folders are created first, so nested names such as "A/p.xml" or "run/run.script"
    // need no separate folder entries.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // This is true only when all bytes were written. An empty array writes 0 of 0 bytes and
    // succeeds, leaving an empty file (as in "run/x=").
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file and an empty one compare
    // equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// finished is false when the run hit the time limit. exitCode stays -1 unless the program ended
// normally, so a crash can never match an expected code.
struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QString stdErr;
};

// One run: "FOLDER> ARGUMENTS", FOLDER under the row's folder (empty: the
// row's folder). Among the arguments, "<NAME" pipes the file NAME (of the
// row's folder) into the program's standard input, ">&-" closes its
// standard output.
RunResult runOne(const QString &rowDir, const QString &spec, const QString &configDir)
{
    // For example, "A> p.xml -q -g" gives mark 1, the folder rowDir/A and the arguments p.xml, -q
    // and -g. "> p.xml" gives mark 0 and therefore the row's folder itself.
    const int mark = spec.indexOf(QStringLiteral("> "));
    const QString folder = QDir(rowDir).filePath(spec.left(mark).trimmed());
    QStringList arguments = spec.mid(mark + 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QByteArray input;
    bool pipeInput = false;
    bool closeOutput = false;
    // The loop walks backwards so that removeAt never shifts an argument that has not been visited
    // yet. The file after "<" is read from the row's folder, not the run's folder.
    for (int i = arguments.size() - 1; i >= 0; --i) {
        if (arguments.at(i).startsWith(QLatin1Char('<'))) {
            input = readFile(QDir(rowDir).filePath(arguments.at(i).mid(1)));
            pipeInput = true;
            arguments.removeAt(i);
        } else if (arguments.at(i) == QLatin1String(">&-")) {
            closeOutput = true;
            arguments.removeAt(i);
        }
    }
    // $D is replaced only after the redirections are removed, and it is replaced inside every
    // argument, for example "-b$D/s.script".
    arguments.replaceInStrings(QStringLiteral("$D"), rowDir);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // offscreen lets the program start without a display. The settings folder is the same for all
    // runs of a row, so a later run sees what an earlier one stored.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
    environment.insert(QStringLiteral("QUILLMATE_JLINK_LIBRARY"), QStringLiteral(JLINKSIM_PATH));
    environment.insert(QStringLiteral("JLINKSIM_LOG"), QDir(rowDir).filePath(QStringLiteral("jlink.log")));
    // The variable is removed so that the program does not inherit it from the test's own
    // environment.
    environment.remove(QStringLiteral("QUILLMATE_NONINTERACTIVE"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    if (closeOutput) {
        // The shell hands the program a closed standard output.
        process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >&-"),
                                                            QStringLiteral(QUILLMATE_BINARY)}
                                                     + arguments);
    } else {
        process.start(QStringLiteral(QUILLMATE_BINARY), arguments);
    }
    // Input is written once the process has started, and the write channel is then closed so the
    // program sees end of file. Without input, the channel is closed at once, so a read from
    // standard input ends instead of waiting.
    if (pipeInput && process.waitForStarted()) {
        process.write(input);
        process.closeWriteChannel();
    } else if (!pipeInput) {
        process.closeWriteChannel();
    }
    RunResult result;
    // Opening a FIFO for reading blocks until a writer comes, so a program that waits on one is
    // caught by this 60-second limit and killed, and the run is reported as not finished.
    result.finished = process.waitForFinished(60000);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    // A crash or kill counts as -1, so it can never match an expected exit code of 0 or 1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Only standard error is kept. Standard output is not looked at.
    result.stdErr = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// "@{FILE:NAME}": where gdb places NAME in the ELF file FILE of the row, as
// the J-Link stand-in logs an address.
QString withAddresses(QString text, const QString &rowDir)
{
    // The pattern matches text such as "@{B/fw.elf:x}", where the ELF file path is relative to the
    // row's folder and x is the symbol. Every pass searches from the start again, so all
    // placeholders are replaced in turn.
    static const QRegularExpression place(QStringLiteral("@\\{([^:}]+):([^}]+)\\}"));
    for (QRegularExpressionMatch match = place.match(text); match.hasMatch(); match = place.match(text)) {
        const QString file = QDir(rowDir).filePath(match.captured(1));
        const QHash<QString, GdbPlace> places = gdbPlaces(file, {match.captured(2)});
        // The address is zero-padded to eight hex digits, uppercased, and given a lowercase 0x
        // prefix. For example, 0x2000400c becomes "0x2000400C". When gdb finds no such symbol, a
        // readable note is put in its place, so a "~" check then fails and shows why.
        const QString address = places.contains(match.captured(2))
            ? QStringLiteral("0x%1").arg(places.value(match.captured(2)).address, 8, 16, QLatin1Char('0')).toUpper().replace(
                QStringLiteral("0X"), QStringLiteral("0x"))
            : QStringLiteral("(gdb found no %1 in %2)").arg(match.captured(2), file);
        text.replace(match.capturedStart(), match.capturedLength(), address);
    }
    return text;
}

} // namespace

void TestOwnRuns::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo::exists(QStringLiteral(JLINKSIM_PATH)), "The J-Link simulator library is not built");
    // A missing simulator fails the whole test case. Missing firmware tools only skip the ELF
    // rows, later in runs.
    m_haveTools = varFirmwareToolsMissing().isEmpty();
}

void TestOwnRuns::runs_data()
{
    // files: "NAME=TEXT"; "NAME|fifo", "NAME|folder", "NAME|device" (a link
    //   to /dev/zero); "NAME|elf@ADDRESS": the firmware, its data linked there;
    //   "NAME|example:FILE": a copy of the example FILE;
    //   "NAME|taken-by-folders", "NAME|taken-by-links": the temporary names
    //   a save of NAME tries, all taken.
    // runs: "FOLDER> ARGUMENTS" (see runOne), one after the other with one
    //   settings folder, as one user runs the program again and again.
    // exits: the exit code of each run.
    // said: on the last run's standard error; "!TEXT": on no run's.
    // after: "NAME=TEXT" its bytes; "NAME" there; "!NAME" not there;
    //   "NAME~TEXT" holds TEXT; "NAME!~TEXT" does not; "NAME==" as set up;
    //   "NAME@demo" as the demo's own output of that name; "temporaries=N":
    //   N entries under the program's temporary names.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QList<int>>("exits");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("after");

    // elfPanel adds a var that reads x from the ELF file. waitScript keeps the run going before
    // EXIT(0), so that reads of X show up in jlink.log.
    const QString p = panel(QString(), level);
    const QString elfPanel = panel(QStringLiteral("<elf file=\"fw.elf\"/>\n"),
                                   QStringLiteral("<var define=\"X\" symbol=\"x\" interval=\"10\"/>\n") + level);
    const QString waitScript = QStringLiteral("WAIT(1000)\nEXIT(0)\n");

    // ---- The ELF file of the panel's own folder.
    QTest::newRow("two folders: the second run reads its own panel's ELF file")
        << QStringList{"A/p.xml=" + elfPanel, "A/fw.elf|elf@0x20004000", "B/p.xml=" + elfPanel,
                       "B/fw.elf|elf@0x20008000", "B/w.script=" + waitScript}
        << QStringList{"A> p.xml -q -g", "B> p.xml -q -bw.script"} << QList<int>{0, 0}
        << QStringList{"!Problem reading ELF file"}
        << QStringList{"jlink.log~JLINKARM_ReadMem(@{B/fw.elf:x}, 4)", "jlink.log!~JLINKARM_ReadMem(@{A/fw.elf:x}, 4)"};
    // Here the run starts in the row's folder and names B/p.xml, so the ELF file must be taken
    // from B, next to the panel.
    QTest::newRow("a first run reads its panel's ELF file, not one beside the program")
        << QStringList{"B/p.xml=" + elfPanel, "B/fw.elf|elf@0x20008000", "B/w.script=" + waitScript}
        << QStringList{"> B/p.xml -q -bB/w.script"} << QList<int>{0} << QStringList{"!Problem reading ELF file"}
        << QStringList{"jlink.log~JLINKARM_ReadMem(@{B/fw.elf:x}, 4)"};
    // The project in A names B's panel, yet the address logged must be that of A's fw.elf, the one
    // in the project's folder.
    QTest::newRow("a project keeps its own folder for the ELF file")
        << QStringList{"A/p.xml=" + elfPanel, "A/fw.elf|elf@0x20004000", "B/p.xml=" + elfPanel,
                       "B/fw.elf|elf@0x20008000", "A/x.qlmp=" + project("    <XmlFile>../B/p.xml</XmlFile>\n"),
                       "A/w.script=" + waitScript}
        << QStringList{"A> x.qlmp -q -bw.script"} << QList<int>{0} << QStringList{"!Problem reading ELF file"}
        << QStringList{"jlink.log~@{A/fw.elf:x}"};

    // ---- Inputs that are no regular files: refused at once, with the reason.
    const QString fifo = QStringLiteral("Not a regular file: a FIFO");
    // Files the run cannot do without (the panel, the project, an included file, the SVD) end the
    // run with 1, and a.h is never written.
    QTest::newRow("a FIFO as the panel") << QStringList{"p.xml|fifo"} << QStringList{"> p.xml -q -g"} << QList<int>{1}
                                         << QStringList{fifo} << QStringList{"!a.h"};
    QTest::newRow("a folder as the panel") << QStringList{"p.xml|folder"} << QStringList{"> p.xml -q -g"}
                                           << QList<int>{1} << QStringList{"Not a regular file: a folder"}
                                           << QStringList{"!a.h"};
    QTest::newRow("a device as the project") << QStringList{"p.xml=" + p, "x.qlmp|device"}
                                             << QStringList{"> x.qlmp -q -g"} << QList<int>{1}
                                             << QStringList{"Not a regular file: a device"} << QStringList{"!a.h"};
    QTest::newRow("a FIFO as the project") << QStringList{"p.xml=" + p, "x.qlmp|fifo"} << QStringList{"> x.qlmp -q -s"}
                                           << QList<int>{1} << QStringList{fifo} << QStringList{"!a.h"};
    QTest::newRow("a FIFO as an included file")
        << QStringList{"p.xml=" + panel(QString(), level + "<include>inc.xml</include>\n"), "inc.xml|fifo"}
        << QStringList{"> p.xml -q -g"} << QList<int>{1} << QStringList{fifo} << QStringList{"!a.h"};
    QTest::newRow("a FIFO as the SVD file")
        << QStringList{"p.xml=" + panel("<svd file=\"t.svd\"/>\n", level), "t.svd|fifo"}
        << QStringList{"> p.xml -q -g"} << QList<int>{1} << QStringList{fifo} << QStringList{"!a.h"};
    // The ELF file, pin mapping, parameter map, pictures, migration file and disclaimer are not
    // needed for the run to go on: it reports the problem, ends with 0 and still writes a.h. Two
    // runs in one folder check that the second run reports it again, since "said" is checked
    // against the last run only.
    QTest::newRow("a FIFO as the ELF file, after a run in its folder")
        << QStringList{"p.xml=" + panel("<elf file=\"fw.elf\"/>\n", level), "fw.elf|fifo"}
        << QStringList{"> p.xml -q -g", "> p.xml -q -g"} << QList<int>{0, 0}
        << QStringList{"Problem reading ELF file fw.elf: " + fifo} << QStringList{"a.h~#define LEVEL (0x2A)"};
    QTest::newRow("a folder as the ELF file")
        << QStringList{"p.xml=" + panel("<elf file=\"fw.elf\"/>\n", level), "fw.elf|folder"}
        << QStringList{"> p.xml -q -g"} << QList<int>{0}
        << QStringList{"Problem reading ELF file fw.elf: Not a regular file: a folder"} << QStringList{"a.h"};
    QTest::newRow("a FIFO as the pin mapping")
        << QStringList{"p.xml=" + panel("<pinmapping file=\"pins.xml\"/>\n", level), "pins.xml|fifo"}
        << QStringList{"> p.xml -q -g"} << QList<int>{0} << QStringList{fifo} << QStringList{"a.h"};
    QTest::newRow("a FIFO as the parameter map")
        << QStringList{"p.xml=" + panel("<parametermap file=\"params.xml\"/>\n", level), "params.xml|fifo"}
        << QStringList{"> p.xml -q -g"} << QList<int>{0} << QStringList{fifo} << QStringList{"a.h"};
    // An empty "said" list puts no demand on standard error; only the exit code and a.h are
    // checked.
    QTest::newRow("a FIFO as an image")
        << QStringList{"p.xml=" + panel(QString(), level + "<image file=\"pic.png\"/>\n"), "pic.png|fifo"}
        << QStringList{"> p.xml -q -g"} << QList<int>{0} << QStringList() << QStringList{"a.h"};
    QTest::newRow("a FIFO as a button's picture")
        << QStringList{"p.xml=" + panel(QString(), level + "<button define=\"B\" icon=\"pic.png\"/>\n"), "pic.png|fifo"}
        << QStringList{"> p.xml -q -g"} << QList<int>{0} << QStringList() << QStringList{"a.h"};
    // The migration file cannot be read, yet the project's LEVEL of 7 still reaches a.h as 0x7.
    QTest::newRow("a FIFO as the migration file of a project's panel")
        << QStringList{"p.xml=" + panel("<migration file=\"m.txt\"/>\n", level), "m.txt|fifo",
                       "x.qlmp=" + project(namesPanel + levelSeven)}
        << QStringList{"> x.qlmp -q -g"} << QList<int>{0} << QStringList{fifo} << QStringList{"a.h~#define LEVEL (0x7)"};
    QTest::newRow("a FIFO as the disclaimer")
        << QStringList{"p.xml=" + panel("<disclaimer file=\"d.txt\"/>\n", level), "d.txt|fifo"}
        << QStringList{"> p.xml -q -g"} << QList<int>{0} << QStringList{"cannot be read: " + fifo} << QStringList{"a.h"};
    // A FIFO given as a file to a script command (table, HEX file, catalog) makes the run end with
    // 1, and nothing is checked in the folder.
    QTest::newRow("a FIFO as a table file")
        << QStringList{"p.xml=" + panel(QString(), level + "<table define=\"SEQ\" numrows=\"2\"/>\n"), "t.xml|fifo",
                       "s.script=LOADTABLE(SEQ, t.xml)\nEXIT(0)\n"}
        << QStringList{"> p.xml -q -bs.script"} << QList<int>{1} << QStringList{fifo} << QStringList();
    QTest::newRow("a FIFO as a HEX file")
        << QStringList{"p.xml=" + panel(QString(), level + "<edit define=\"HEXFILE\" default=\"fw.hex\"/>\n"),
                       "fw.hex|fifo", "s.script=WRITEBSL(HEXFILE)\nEXIT(0)\n"}
        << QStringList{"> p.xml -q -bs.script"} << QList<int>{1} << QStringList{fifo} << QStringList();
    QTest::newRow("a FIFO as a catalog")
        << QStringList{"p.xml=" + p, "cat.xml|fifo", "s.script=SELECTDATA(cat.xml)\nEXIT(0)\n"}
        << QStringList{"> p.xml -q -bs.script"} << QList<int>{1} << QStringList{fifo} << QStringList();
    // The block of the loop runs three times, each time a failed assertion.
    QTest::newRow("a script from a pipe runs, its loops too")
        << QStringList{"p.xml=" + p,
                       "s.script=LOOPSTART(n, 0, 1, 3)\nASSERT(LEVEL, value, 1)\nLOOPSTOP()\nASSERT(LEVEL, value, 42)\nEXIT(0)\n"}
        << QStringList{"> p.xml -q -b/dev/stdin <s.script"} << QList<int>{3}
        << QStringList{"Assert(LEVEL(42) ==  42) OK"} << QStringList();

    // ---- Projects: their values go to the panel they name, or the read is refused.
    QTest::newRow("XmlFile after the values: -g writes them")
        << QStringList{"p.xml=" + p, "x.qlmp=" + project(levelSeven + namesPanel)} << QStringList{"> x.qlmp -q -g"}
        << QList<int>{0} << QStringList{"!Project entry matches no element"}
        << QStringList{"a.h~#define LEVEL (0x7)"};
    QTest::newRow("XmlFile after the values: -s saves them")
        << QStringList{"p.xml=" + p, "x.qlmp=" + project(levelSeven + namesPanel)} << QStringList{"> x.qlmp -q -s"}
        << QList<int>{0} << QStringList{"!Project entry matches no element"}
        << QStringList{"x.qlmp~<value>7</value>", "a.h~#define LEVEL (0x7)"};
    // "x.qlmp==" requires the project to be byte for byte as it was set up, so a refused read must
    // not rewrite it.
    QTest::newRow("no XmlFile: -g refused, nothing written")
        << QStringList{"p.xml=" + p, "x.qlmp=" + project(levelSeven)} << QStringList{"> x.qlmp -q -g"}
        << QList<int>{1} << QStringList{"names no panel file (no XmlFile element)"} << QStringList{"!a.h", "x.qlmp=="};
    QTest::newRow("no XmlFile: -s refused, the project as it was")
        << QStringList{"p.xml=" + p, "x.qlmp=" + project(levelSeven)} << QStringList{"> x.qlmp -q -s"}
        << QList<int>{1} << QStringList{"names no panel file (no XmlFile element)"} << QStringList{"!a.h", "x.qlmp=="};
    // A project without XmlFile is accepted by the script's LOAD, which puts its values onto the
    // panel already open, and it is still left untouched.
    QTest::newRow("no XmlFile, loaded onto the open panel")
        << QStringList{"p.xml=" + p, "x.qlmp=" + project(levelSeven),
                       "s.script=LOAD(x.qlmp)\nASSERT(LEVEL, value, 7)\nEXIT(0)\n"}
        << QStringList{"> p.xml -q -bs.script"} << QList<int>{0} << QStringList{"Assert(LEVEL(7) ==  7) OK"}
        << QStringList{"x.qlmp=="};
    // A second XmlFile is refused whether it comes before or after the values.
    QTest::newRow("two panel files in one project: refused")
        << QStringList{"p.xml=" + p, "q.xml=" + p, "x.qlmp=" + project(namesPanel + levelSeven + "    <XmlFile>q.xml</XmlFile>\n")}
        << QStringList{"> x.qlmp -q -s"} << QList<int>{1}
        << QStringList{"The project names a second panel file (XmlFile)"} << QStringList{"!a.h", "x.qlmp=="};
    QTest::newRow("two panel files after the values: refused")
        << QStringList{"p.xml=" + p, "q.xml=" + p, "x.qlmp=" + project(levelSeven + namesPanel + "    <XmlFile>q.xml</XmlFile>\n")}
        << QStringList{"> x.qlmp -q -g"} << QList<int>{1}
        << QStringList{"The project names a second panel file (XmlFile)"} << QStringList{"!a.h", "x.qlmp=="};

    // ---- Script commands: where their files go, values with a comma, every
    // refused write counted. The demo panel, its script in run/.
    const QStringList demo{"demo.xml|example:demo.xml", "run/out|folder", "run/x="};
    const QString scriptRun = QStringLiteral("> demo.xml -q -brun/run.script");
    // These headers must match the demo's own output exactly, showing that the refused commands
    // changed no value before EXPORT.
    const QStringList demoHeaders{"run/demo_clock.h@demo", "run/demo_levels.h@demo", "run/demo_texts.h@demo"};
    // SAVE lands next to the script (run/p.qlmp), while DUMPALL and GENERATETESTINPUT write into
    // the CHDIR folder run/out and not into run.
    QTest::newRow("DUMPALL and GENERATETESTINPUT after CHDIR and SAVE: in the CHDIR folder")
        << demo + QStringList{"run/run.script=CHDIR(out)\nSAVE(p.qlmp)\nDUMPALL(d.txt)\nGENERATETESTINPUT(g.txt, 7)\nEXIT(2)\n"}
        << QStringList{scriptRun} << QList<int>{0} << QStringList{"Saved project: $D/run/p.qlmp"}
        << QStringList{"run/p.qlmp", "run/out/d.txt", "run/out/g.txt", "!run/d.txt", "!run/g.txt"};
    // The arguments are the script line, the command and its largest parameter count. runs()
    // replaces $D with the row's folder before checking.
    const QString tooMany = QStringLiteral("Script Error: Too many parameters: %1 (%2 takes at most %3; a value cannot "
                                           "hold a comma) in $D/run/run.script line 1");
    // Split at commas, "DEMO_NOTES,hello, world" gives three parameters against SETTEXT's two, and
    // "3,3" makes SET's count three as well. SETDEF allows one, and its single value has a comma.
    QTest::newRow("SETTEXT with a comma in its value: refused, counted")
        << demo + QStringList{"run/run.script=SETTEXT(DEMO_NOTES,hello, world)\nEXPORT\nEXIT(2)\n"} << QStringList{scriptRun}
        << QList<int>{1} << QStringList{tooMany.arg("SETTEXT(DEMO_NOTES,hello, world)", "SETTEXT", "2")} << demoHeaders;
    QTest::newRow("SET with a decimal comma: refused, counted")
        << demo + QStringList{"run/run.script=SET(DEMO_SUPPLY,3,3)\nEXPORT\nEXIT(2)\n"} << QStringList{scriptRun}
        << QList<int>{1} << QStringList{tooMany.arg("SET(DEMO_SUPPLY,3,3)", "SET", "2")} << demoHeaders;
    QTest::newRow("SETDEF with a comma in its value: refused, counted")
        << demo + QStringList{"run/run.script=SETDEF(DEMO_NOTES=hello, world)\nEXPORT\nEXIT(2)\n"} << QStringList{scriptRun}
        << QList<int>{1} << QStringList{tooMany.arg("SETDEF(DEMO_NOTES=hello, world)", "SETDEF", "1")} << demoHeaders;
    // "!Assert(" must appear on no run's standard error, so the refused ASSERT produced no verdict
    // at all.
    QTest::newRow("ASSERT with a fourth part: refused, no verdict")
        << demo + QStringList{"run/run.script=ASSERT(DEMO_SUPPLY,value,3.3,0)\nEXIT(2)\n"} << QStringList{scriptRun}
        << QList<int>{1} << QStringList{tooMany.arg("ASSERT(DEMO_SUPPLY,value,3.3,0)", "ASSERT", "3"), "!Assert("}
        << QStringList();
    // MESSAGEBOX keeps the comma in its text: no script error, an exit of 0, and headers
    // unchanged.
    QTest::newRow("MESSAGEBOX(Hello, World) keeps its reading")
        << demo + QStringList{"run/run.script=MESSAGEBOX(Hello, World)\nEXPORT\nEXIT(2)\n"} << QStringList{scriptRun}
        << QList<int>{0} << QStringList{"!Script Error"} << demoHeaders;
    // The first DUMPALL fails because x is a file. The second still writes run/d.txt, and the
    // single refusal accounts for the exit code of 1.
    QTest::newRow("DUMPALL refused: counted, the run goes on")
        << demo + QStringList{"run/run.script=DUMPALL(x/d.txt)\nDUMPALL(d.txt)\nEXIT(2)\n"} << QStringList{scriptRun}
        << QList<int>{1} << QStringList{"Cannot open file $D/run/x/d.txt:"} << QStringList{"run/d.txt"};
    // "!run/missing" requires that the refused write did not create the folder.
    QTest::newRow("GENERATETESTINPUT refused: counted")
        << demo + QStringList{"run/run.script=GENERATETESTINPUT(missing/g.txt, 1)\nEXIT(2)\n"} << QStringList{scriptRun}
        << QList<int>{1} << QStringList{"Cannot open file $D/run/missing/g.txt:"} << QStringList{"!run/missing"};

    // ---- Logs a rerun takes again, logs lost said and counted.
    const QString logRun = QStringLiteral("> p.xml -q -bs.script -cc.log -oo.log");
    // The NUL byte has to appear in c.log written as the four characters \x00. The second check
    // requires that this line is not directly followed by a line starting with FOO.
    QTest::newRow("a rerun after a script line with a NUL byte")
        << QStringList{"p.xml=" + p, QStringLiteral("s.script=SET(LEVEL,1)\nFOO") + QChar(0) + "BAR\nEXIT(0)\n"}
        << QStringList{logRun, logRun} << QList<int>{1, 1} << QStringList{"!Cannot write"}
        << QStringList{"c.log~FOO\\x00BAR", "c.log!~FOO\\x00BAR\nFOO"};
    // A header line is logged in c.log as an unknown command, and the dump line shows up in o.log.
    // Each run ends with 1.
    QTest::newRow("a rerun after lines of a header and of a dump")
        << QStringList{"p.xml=" + p, "s.script=#define LEVEL 1\n//LEVEL(SpinBox) == 42 (L/E)\nEXIT(0)\n"}
        << QStringList{logRun, logRun} << QList<int>{1, 1} << QStringList{"!Cannot write"}
        << QStringList{"c.log~Unknown command: #define LEVEL 1", "o.log~//LEVEL(SpinBox) == 42 (L/E)"};
    // The ">&-" in the spec makes runOne start the program through the shell with standard output
    // closed, so the log cannot be written there. The run ends with 1 and no header is written.
    QTest::newRow("-c/dev/stdout with standard output closed")
        << QStringList{"p.xml=" + p} << QStringList{"> p.xml -q -g -c/dev/stdout >&-"} << QList<int>{1}
        << QStringList{"Cannot write the log file /dev/stdout:\nstandard output is closed."} << QStringList{"!a.h"};
    QTest::newRow("-o/dev/stdout with standard output closed")
        << QStringList{"p.xml=" + p, "s.script=EXIT(0)\n"} << QStringList{"> p.xml -q -bs.script -o/dev/stdout >&-"}
        << QList<int>{1} << QStringList{"Cannot write the log file /dev/stdout:\nstandard output is closed."}
        << QStringList();
    // Every write to /dev/full fails with "No space left on device". The lost lines are reported
    // and counted, so an assert that passes still gives an exit code of 1.
    QTest::newRow("a log whose writes fail")
        << QStringList{"p.xml=" + p, "s.script=ASSERT(LEVEL, value, 42)\nEXIT(0)\n"}
        << QStringList{"> p.xml -q -bs.script -c/dev/full"} << QList<int>{1}
        << QStringList{"Cannot write the log file /dev/full:\na write failed (No space left on device); the lines after "
                       "it are lost."}
        << QStringList();

    // ---- A save whose 16 temporary names are all taken still goes through.
    QTest::newRow("the 16 temporary names taken by folders")
        << QStringList{"p.xml=" + p, "saved.qlmp|taken-by-folders"}
        << QStringList{"> p.xml -q -ssaved.qlmp", "> p.xml -q -ssaved.qlmp"} << QList<int>{0, 0}
        << QStringList{"!Cannot write"} << QStringList{"saved.qlmp~<define>LEVEL</define>", "temporaries=16"};
    // "victim.txt==" requires that nothing was written through the links, so the file the links
    // point to keeps its set-up bytes.
    QTest::newRow("the 16 temporary names taken by links")
        << QStringList{"p.xml=" + p, "victim.txt=not the program's\n", "saved.qlmp|taken-by-links"}
        << QStringList{"> p.xml -q -ssaved.qlmp", "> p.xml -q -ssaved.qlmp"} << QList<int>{0, 0}
        << QStringList{"!Cannot write"}
        << QStringList{"saved.qlmp~<define>LEVEL</define>", "temporaries=16", "victim.txt=="};
}

void TestOwnRuns::runs()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, runs);
    QFETCH(QList<int>, exits);
    QFETCH(QStringList, said);
    QFETCH(QStringList, after);

    // A slash in the tag would create nested folders, so it becomes an underscore. For example,
    // "-c/dev/stdout with standard output closed" becomes "-c_dev_stdout with standard output
    // closed".
    const QString rowDir = QDir(m_dir.path()).filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char('/'), QLatin1Char('_')));
    QVERIFY(QDir().mkpath(rowDir));
    // The settings folder is inside the row's folder, so each row starts with fresh settings,
    // while its runs share them.
    const QString configDir = QDir(rowDir).filePath(QStringLiteral(".config"));
    const auto at = [&rowDir](const QString &name) { return QDir(rowDir).filePath(name); };

    QHash<QString, QByteArray> setUp;
    for (const QString &file : qAsConst(files)) {
        const int equals = file.indexOf(QLatin1Char('='));
        const int bar = file.indexOf(QLatin1Char('|'));
        // A name is text when '=' comes before any '|'; for example, "run/x=" has equals 5 and no
        // bar. Everything after the first '=' is the content, even if it contains '|' or '='.
        // setUp keeps these bytes for the "NAME==" checks.
        if (equals > 0 && (bar < 0 || equals < bar)) {
            const QString name = file.left(equals);
            setUp.insert(name, file.mid(equals + 1).toUtf8());
            QVERIFY(writeFile(at(name), setUp.value(name)));
            continue;
        }
        const QString name = file.left(bar);
        const QString kind = file.mid(bar + 1);
        QDir().mkpath(QFileInfo(at(name)).absolutePath());
        if (kind == QLatin1String("fifo")) {
            // The FIFO has no writer, so any open of it for reading by the program blocks.
            QCOMPARE(::mkfifo(QFile::encodeName(at(name)).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(at(name)));
        } else if (kind.startsWith(QLatin1String("example:"))) {
            QVERIFY(writeFile(at(name), readFile(QDir(QStringLiteral(QUILLMATE_EXAMPLES)).filePath(kind.mid(8)))));
            // The copied example is recorded in setUp as well, so "demo.xml==" could compare
            // against it.
            setUp.insert(name, readFile(at(name)));
        } else if (kind == QLatin1String("taken-by-folders") || kind == QLatin1String("taken-by-links")) {
            // The 16 temporary names a save of NAME tries, taken by what is
            // not the program's: folders, or links to victim.txt.
            const QByteArray tag = QCryptographicHash::hash(QFileInfo(name).fileName().toUtf8(), QCryptographicHash::Sha256)
                                       .toHex()
                                       .left(12);
            for (int slot = 0; slot < 16; ++slot) {
                const QString taken = at(QStringLiteral(".qlm-%1-%2.tmp").arg(QString::fromLatin1(tag)).arg(slot, 0, 16));
                if (kind == QLatin1String("taken-by-folders"))
                    QVERIFY(QDir().mkdir(taken));
                else
                    QVERIFY(QFile::link(at(QStringLiteral("victim.txt")), taken));
            }
        } else if (kind == QLatin1String("device")) {
            // The name is a link to /dev/zero, so the program reaches a device through an
            // ordinary-looking name.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), at(name)));
        } else if (kind.startsWith(QLatin1String("elf@"))) {
            if (!m_haveTools)
                QSKIP(qPrintable(varFirmwareToolsMissing()));
            // fw.c is written into the row's top folder whatever the ELF name, and a second ELF in
            // the same row overwrites it before compiling.
            QVERIFY(writeFile(at(QStringLiteral("fw.c")), firmware));
            QProcess gcc;
            // Without the C library and with main as the entry point, the program links on its
            // own. -Tdata puts the data section, and x with it, at the address after "elf@", and
            // -g gives gdb the symbol information withAddresses reads.
            gcc.start(QStringLiteral("gcc"), {QStringLiteral("-g"), QStringLiteral("-O0"), QStringLiteral("-nostdlib"),
                                              QStringLiteral("-static"), QStringLiteral("-no-pie"),
                                              QStringLiteral("-Wl,--entry=main"), QStringLiteral("-Wl,-Tdata=") + kind.mid(4),
                                              at(QStringLiteral("fw.c")), QStringLiteral("-o"), at(name)});
            QVERIFY(gcc.waitForFinished(120000));
            // A failed compile shows gcc's standard error as the failure message.
            QVERIFY2(gcc.exitCode() == 0, gcc.readAllStandardError().constData());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown kind of file: %1").arg(file)));
        }
    }

    // allSaid gathers standard error from every run for the "!" checks, while last keeps only the
    // final run's for the positive checks.
    QString allSaid;
    RunResult last;
    for (int i = 0; i < runs.size(); ++i) {
        last = runOne(rowDir, runs.at(i), configDir);
        allSaid += last.stdErr;
        QVERIFY2(last.finished, qPrintable(QStringLiteral("run %1 did not end by itself: %2").arg(i + 1).arg(last.stdErr)));
        // exits.value(i) gives 0 when the list is shorter than the runs, so a missing entry
        // expects success. The first failing run stops the row.
        QVERIFY2(last.exitCode == exits.value(i),
                 qPrintable(QStringLiteral("run %1 ended with %2, not %3:\n%4").arg(i + 1).arg(last.exitCode).arg(exits.value(i)).arg(last.stdErr)));
    }
    // $D is replaced before the check. A leading '!' checks that no run said the text; any other
    // text must appear in the last run's standard error.
    for (QString text : qAsConst(said)) {
        text.replace(QStringLiteral("$D"), rowDir);
        if (text.startsWith(QLatin1Char('!')))
            QVERIFY2(!allSaid.contains(text.mid(1)), qPrintable(allSaid));
        else
            QVERIFY2(last.stdErr.contains(text), qPrintable(QStringLiteral("not said: %1\n%2").arg(text, last.stdErr)));
    }
    for (QString check : qAsConst(after)) {
        check = withAddresses(check.replace(QStringLiteral("$D"), rowDir), rowDir);
        // The order of the branches matters. "!NAME" without '~' means absence, while "NAME!~TEXT"
        // contains '~' and falls through. "temporaries=" and "NAME==" are matched before the
        // general '=' case, and "!~" before '~'. A "NAME=TEXT" whose TEXT contains '~' is
        // therefore read as a '~' check.
        if (check.startsWith(QLatin1Char('!')) && !check.contains(QLatin1Char('~'))) {
            QVERIFY2(!QFileInfo::exists(at(check.mid(1))), qPrintable(check));
        } else if (check.startsWith(QLatin1String("temporaries="))) {
            // What stands under the program's temporary names after the runs.
            const QStringList left = QDir(rowDir).entryList({QStringLiteral(".qlm-*")},
                                                            QDir::AllEntries | QDir::Hidden | QDir::System);
            QCOMPARE(left.size(), check.mid(12).toInt());
        } else if (check.endsWith(QLatin1String("@demo"))) {
            // As the demo writes it with its own values.
            const QString name = check.chopped(5);
            // The file is compared with the demo's output file of the same base name, whatever
            // folder the row keeps it in.
            QCOMPARE(readFile(at(name)), readFile(QDir(QStringLiteral(QUILLMATE_DEMO_OUTPUT)).filePath(QFileInfo(name).fileName())));
        } else if (check.endsWith(QLatin1String("=="))) {
            const QString name = check.chopped(2);
            // A name that was not set up as text or as an example compares against an empty array,
            // which matches only a file that is missing or empty.
            QCOMPARE(readFile(at(name)), setUp.value(name));
        } else if (check.contains(QLatin1String("!~"))) {
            const int mark = check.indexOf(QLatin1String("!~"));
            const QByteArray bytes = readFile(at(check.left(mark)));
            // On failure, the check and up to 2000 bytes of the file are printed.
            QVERIFY2(!bytes.contains(check.mid(mark + 2).toUtf8()), qPrintable(check + QLatin1Char('\n') + bytes.left(2000)));
        } else if (check.contains(QLatin1Char('~'))) {
            const int mark = check.indexOf(QLatin1Char('~'));
            const QByteArray bytes = readFile(at(check.left(mark)));
            QVERIFY2(bytes.contains(check.mid(mark + 1).toUtf8()), qPrintable(check + QLatin1Char('\n') + bytes.left(2000)));
        } else if (check.contains(QLatin1Char('='))) {
            const int mark = check.indexOf(QLatin1Char('='));
            // The file's bytes must equal the text after the first '=' exactly.
            QCOMPARE(readFile(at(check.left(mark))), check.mid(mark + 1).toUtf8());
        } else {
            // A plain name only has to exist, as a file, a folder or anything else.
            QVERIFY2(QFileInfo::exists(at(check)), qPrintable(check));
        }
    }
}

QTEST_GUILESS_MAIN(TestOwnRuns)
#include "tst_ownruns.moc"
