// The user manual (docs/manual.md) against the program itself: the element
// kinds, attributes, events, options and script commands it documents are
// exactly those the program has, each kind's attributes are those its reader
// asks for, and every example runs as the manual says, on the panels the
// manual itself shows.
//
// How the examples are taken from the manual (its "Trying the examples"
// section says the same to the reader):
// - A fenced block whose preceding line ends in "`NAME`:" is the file NAME
//   (an input: a panel, a script, a table file). Names are unique and never
//   those of a file of examples/.
// - Every example runs in a folder of its own holding a copy of examples/ and
//   every named file of the manual.
// - A ```sh block holds command lines, each run with sh in such a folder
//   (`quillmate` on the PATH); each exits with 0 unless the line ends in
//   "# exit code N". A block whose preceding line ends in "`NAME` holds:" is
//   the file NAME after the sh block before it: of a header its #define lines
//   (not the guard), of any other file its non-empty lines, exactly.
// - Every ```script block is named and run by a "-bNAME" line of a sh block,
//   on a panel the manual names or a file of examples/.
// - A ```xml block without a name is a part of a panel, put into the manual's
//   `part.xml` in place of its comment (a whole panel stands alone) and run
//   with -g; a ```c block right after it holds the #define lines written.
// - Every `quillmate ...` command line in the text and tables runs the same way.
// - The script command table: each row's example runs on board.xml (or the
//   panel its cell names: "on `view.xml`") after SETSCRIPTSDIR(.), in a folder
//   that also holds an empty "out"; it is accepted, and where the test knows
//   what the row says it does (rowChecks), that it does it.
// A wrong example fails the check that names its block (its file name or
// first command line) or its row.
#include "commandline.h"
#include "documenttext.h"
#include "activeelement.h"
#include "elementkinds.h"
#include "mainwindow.h"
#include "panelattributelog.h"
#include "panelxmlreader.h"
#include "programrun.h"
#include "readerfixture.h"
#include "scriptcommandfamilies.h"
#include "scriptengine.h"
#include "settingsini.h"
#include "tyktransport.h"
#include "windowoptions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// The texts in backticks of a line.
QStringList backticked(const QString &line)
{
    QStringList texts;
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    auto matches = code.globalMatch(line);
    while (matches.hasNext())
        texts << matches.next().captured(1);
    return texts;
}

QString comparison(const QStringList &documented, const QStringList &actual)
{
    return namesComparison(documented, QSet<QString>(actual.cbegin(), actual.cend()));
}

QStringList sorted(const QSet<QString> &names)
{
    QStringList list(names.cbegin(), names.cend());
    list.sort();
    return list;
}

// One "### `name`, `name`" section of "Element kinds": its element names and
// the lines below the heading.
struct KindSection {
    QStringList names;
    QStringList lines;
    // The line that begins with the label ("Attributes:", "Events:"); empty when none.
    QString line(const QString &label) const
    {
        for (const QString &text : lines) {
            if (text.startsWith(label))
                return text;
        }
        return QString();
    }
    // Whether its reader reads the common attributes (a radio group, which
    // is no widget, does not).
    bool takesCommon() const
    {
        return !lines.join(QLatin1Char(' ')).contains(QLatin1String("none of the common attributes"));
    }
    bool takesValueAttributes() const
    {
        return line(QStringLiteral("Attributes:")).contains(QLatin1String("the value attributes"));
    }
};

QVector<KindSection> kindSections(const QStringList &manual)
{
    QVector<KindSection> sections;
    for (const QString &line : documentSection(manual, QStringLiteral("Element kinds"))) {
        if (line.startsWith(QLatin1String("### ")))
            sections.append({backticked(line), {}});
        else if (!sections.isEmpty())
            sections.last().lines << line;
    }
    return sections;
}

// An "Attributes:" line: its ";"-separated lists, each for the elements named
// in parentheses at its end, else for every element of the heading.
// Element name -> attribute names.
QMap<QString, QSet<QString>> attributeLists(const QString &line, const QStringList &headingNames)
{
    QMap<QString, QSet<QString>> lists;
    for (const QString &heading : headingNames)
        lists[heading];
    static const QRegularExpression owners(QStringLiteral("\\(([a-z, ]+)\\)\\s*\\.?\\s*$"));
    const QString body = line.section(QLatin1Char(':'), 1);
    for (const QString &part : body.split(QLatin1Char(';'))) {
        const QRegularExpressionMatch match = owners.match(part);
        const QStringList names = match.hasMatch()
            ? match.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)
            : headingNames;
        const QStringList attributes = backticked(match.hasMatch() ? part.left(match.capturedStart()) : part);
        for (const QString &name : names) {
            for (const QString &attribute : attributes)
                lists[name.trimmed()].insert(attribute);
        }
    }
    return lists;
}

// The kind an element name builds: its own, or a container's by the name the
// writer writes.
const ElementKind *kindNamed(const QString &name)
{
    if (const ElementKind *kind = elementKindForXml(name))
        return kind;
    return elementKindWrittenAs(name);
}

// A fenced block of the manual: its info string ("xml", "c", "script", "sh"),
// its text, the line before it, its line number and the file it names: an
// input ("`board.xml`:") or an output ("then `clock.h` holds:").
struct Fence {
    QString info;
    QString text;
    QString before;
    int line = 0;
    QString input;
    QString output;
    QString where() const
    {
        const QString name = !input.isEmpty() ? input : output;
        return name.isEmpty() ? QStringLiteral("the %1 block in line %2").arg(info).arg(line)
                              : QStringLiteral("`%1` (line %2)").arg(name).arg(line);
    }
};

QVector<Fence> fences(const QStringList &manual)
{
    static const QRegularExpression outputName(QStringLiteral("`([^`]+)` holds:\\s*$"));
    static const QRegularExpression inputName(QStringLiteral("`([^`]+)`:\\s*$"));
    QVector<Fence> blocks;
    for (int i = 0; i < manual.size(); ++i) {
        if (!manual.at(i).startsWith(QLatin1String("```")))
            continue;
        Fence fence;
        fence.info = manual.at(i).mid(3).trimmed();
        fence.line = i + 1;
        for (int back = i - 1; back >= 0; --back) {
            if (!manual.at(back).trimmed().isEmpty()) {
                fence.before = manual.at(back);
                break;
            }
        }
        const QRegularExpressionMatch output = outputName.match(fence.before);
        const QRegularExpressionMatch input = inputName.match(fence.before);
        if (output.hasMatch())
            fence.output = output.captured(1);
        else if (input.hasMatch())
            fence.input = input.captured(1);
        QStringList body;
        for (++i; i < manual.size() && !manual.at(i).startsWith(QLatin1String("```")); ++i)
            body << manual.at(i);
        fence.text = body.join(QLatin1Char('\n')) + QLatin1Char('\n');
        blocks.append(fence);
    }
    return blocks;
}

// The "#define NAME value" lines of a header text (not its include guard).
QStringList defineLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString define = line.simplified();
        if (define.startsWith(QLatin1String("#define ")) && define.count(QLatin1Char(' ')) >= 2)
            lines << define;
    }
    return lines;
}

// The non-empty lines of a text, without their line ends.
QStringList textLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The files of a folder (not its subfolders, not its C headers) copied into another.
void copyFiles(const QString &from, const QString &to)
{
    for (const QFileInfo &info : QDir(from).entryInfoList(QDir::Files)) {
        if (info.suffix() != QLatin1String("h"))
            QFile::copy(info.filePath(), QDir(to).filePath(info.fileName()));
    }
}

const QString examplesDir = QStringLiteral(QUILLMATE_SOURCE_DIR "/examples");
const QString kindsFixture = QStringLiteral(QUILLMATE_FIXTURES "/manual/kinds.xml");

// The exit code a command line says it ends with ("# exit code 1"), else 0.
int expectedExitCode(const QString &line)
{
    static const QRegularExpression said(QStringLiteral("#\\s*exit code (\\d+)\\s*$"));
    const QRegularExpressionMatch match = said.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The command lines of the text and tables (`quillmate ...` in backticks),
// but for the usage pattern with its <placeholders>.
QStringList commandLinesOfText(const QStringList &manual)
{
    static const QRegularExpression commandLine(QStringLiteral("`(quillmate\\s[^`]*)`"));
    QStringList commands;
    bool fenced = false;
    for (const QString &line : manual) {
        if (line.startsWith(QLatin1String("```")))
            fenced = !fenced;
        if (fenced)
            continue;
        auto matches = commandLine.globalMatch(line);
        while (matches.hasNext()) {
            const QString command = matches.next().captured(1);
            if (!command.contains(QLatin1Char('<')) && !commands.contains(command))
                commands << command;
        }
    }
    return commands;
}

// What a row of the script command table says its example does, as the test
// checks it: lines run before and after the example, a text the run prints
// (stdout, stderr and the -o log), a file it leaves with a text in it, its
// exit code, and a text its -c log must not hold.
struct RowCheck {
    const char *example;
    const char *before;
    const char *after;
    const char *printed;
    const char *file;
    const char *fileText;
    int exitCode;
    const char *logLacks;
};

const RowCheck rowChecks[] = {
    {"SET(PLL_MULT, 8)", "", "ASSERT(PLL_MULT, value, 8)", "OK", nullptr, nullptr, 0, nullptr},
    {"SETCHECKED(OSC_ENABLE, 0)", "", "ASSERT(OSC_ENABLE, value, 0)", "OK", nullptr, nullptr, 0, nullptr},
    {"SETVALUE(SUPPLY, 2.5)", "", "ASSERT(SUPPLY, value, 2.5)", "OK", nullptr, nullptr, 0, nullptr},
    {"SETITEM(PIN_ROUTE, 1)", "", "ASSERT(PIN_ROUTE, label, Route B)", "OK", nullptr, nullptr, 0, nullptr},
    {"SETRBITEM(POWER_MODE, 1)", "", "ASSERT(POWER_MODE, label, Sleep)", "OK", nullptr, nullptr, 0, nullptr},
    {"SETTEXT(BOARD_NAME,bench-7)", "", "ASSERT(BOARD_NAME, value, bench-7)", "OK", nullptr, nullptr, 0, nullptr},
    {"SETDEF(LEVEL=40)", "", "ASSERT(LEVEL, value, 40)", "OK", nullptr, nullptr, 0, nullptr},
    {"LOCK(PLL_MULT=2)", "", "ASSERTLOCK(PLL_MULT, 0)", "Invalid lock: \"PLL_MULT=2\"", nullptr, nullptr, 0, nullptr},
    {"UNLOCK(PLL_MULT=2)", "", "ASSERTLOCK(PLL_MULT, 0)", "OK", nullptr, nullptr, 0, nullptr},
    {"LOAD(registers.xml)", "", "ASSERT(CLK.CTRL.OSCEN, value, 1)", "OK", nullptr, nullptr, 0, nullptr},
    {"SAVE(board.qlmp)", "", "", nullptr, "board.qlmp", "PLL_MULT", 0, nullptr},
    {"SAVESORTED(board.qlmp)", "", "", nullptr, "board.qlmp", "PLL_MULT", 0, nullptr},
    {"SETDEFINEPREFIX(clock.h, CFG)", "", "EXPORT", nullptr, "clock.h", "#define CFG$PLL_MULT (0x4)", 0, nullptr},
    {"EXPORT", "", "", nullptr, "power.h", "#define POWER_MODE (0x0)", 0, nullptr},
    {"SIGN(signed.xml)", "", "", "Successfully signed file signed.xml", "signed.xml", "<checksum>", 0, nullptr},
    {"VALIDATE(board.xml)", "", "", "Finished validation", nullptr, nullptr, 0, nullptr},
    {"CHECKXSD(board.xml)", "", "", "Document is valid", nullptr, nullptr, 0, nullptr},
    {"CHDIR(out)", "", "VERSION()", "/out\n", nullptr, nullptr, 0, nullptr},
    {"SETWORKINGDIR(out)", "", "SAVE(moved.qlmp)", "", "out/moved.qlmp", "<XmlFile>", 0, nullptr},
    {"SETSCRIPTSDIR(out)", "", "SAVETABLE(REG_SEQUENCE, rows.xml)", nullptr, "out/rows.xml", "REG_SEQUENCE", 0, nullptr},
    {"LOADTABLE(REG_SEQUENCE, seq.xml)", "", "ASSERTTABLEVALUE(REG_SEQUENCE, 1, 3, 1)", "OK", nullptr, nullptr, 0, nullptr},
    {"LOADATTABLE(REG_SEQUENCE, seq.xml)", "", "ASSERTTABLEVALUE(REG_SEQUENCE, 1, 3, 1)", "OK", nullptr, nullptr, 0, nullptr},
    {"SAVETABLE(REG_SEQUENCE, copy.xml)", "", "", nullptr, "copy.xml", "REG_SEQUENCE", 0, nullptr},
    {"SETTABLEVALUE(REG_SEQUENCE, 0, 3, 0x10)", "SETTABLEVALUE(REG_SEQUENCE, 0, 3, 0)", "ASSERTTABLEVALUE(REG_SEQUENCE, 0, 3, 16)", "OK", nullptr, nullptr, 0, nullptr},
    {"RESETGUI", "SET(PLL_MULT, 8)", "ASSERT(PLL_MULT, value, 4)", "OK", nullptr, nullptr, 0, nullptr},
    {"GENERATEXMLFROMSVD(demo.svd, 1)", "", "", "XML generated:", "demo_Generated.xml", "zelmlcfg", 0, nullptr},
    {"SETOUTPUTOPTIONS(1,)", "", "SET(NO_SUCH_DEFINE, 1)", "Unknown define: NO_SUCH_DEFINE", nullptr, nullptr, 1, "NO_SUCH_DEFINE"},
    {"EXIT(2)", "", "SET(NO_SUCH_DEFINE, 1)", nullptr, nullptr, nullptr, 0, nullptr},
    {"END", "", "SET(NO_SUCH_DEFINE, 1)", nullptr, nullptr, nullptr, 0, nullptr},
    {"VERSION()", "", "", "Version    : ", nullptr, nullptr, 0, nullptr},
    {"DUMPVARIABLES()", "", "", "COUNT == 0", nullptr, nullptr, 0, nullptr},
    {"DUMPOBJECTS()", "", "", "PLL_MULT(SpinBox) == 4", nullptr, nullptr, 0, nullptr},
    {"DUMPALL(all.txt)", "", "", nullptr, "all.txt", "PLL_MULT(SpinBox) == 4", 0, nullptr},
    {"DUMP(PIN_ROUTE, 2)", "", "", "Dump(PIN_ROUTE.Label) == Route A", nullptr, nullptr, 0, nullptr},
    {"GENERATETESTINPUT(random.script, 7)", "", "", nullptr, "random.script", "Set(PLL_MULT, ", 0, nullptr},
    {"ASSERT(PLL_MULT, value, 4)", "", "", "Assert(PLL_MULT(4) == 4) OK", nullptr, nullptr, 0, nullptr},
    {"ASSERTTABLEVALUE(REG_SEQUENCE, 0, 3, 16)", "", "", "OK", nullptr, nullptr, 0, nullptr},
    {"ASSERTLOCK(POWER_MODE, 0)", "", "", "OK", nullptr, nullptr, 0, nullptr},
    {"ASSERTENABLED(POWER_MODE, 1)", "", "", "OK", nullptr, nullptr, 0, nullptr},
};

// A line of a run's output that says something went wrong.
bool problemLine(const QString &line)
{
    static const QRegularExpression problem(
        QStringLiteral("Error|FAILED|Can not|Cannot|refused|Invalid|Unknown define|Too many|Missing parameter"));
    return problem.match(line).hasMatch();
}

} // namespace

class TestManual : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void kindHeadings();
    void kindAttributes();
    void kindEvents();
    void attributes();
    void attributeReaders();
    void serialSettings();
    void orientations();
    void commandLineOptions();
    void commandLineExamples();
    void scriptCommands();
    void settingsIniSwitches();
    void namedFiles();
    void commandBlocks_data();
    void commandBlocks();
    void inlineCommandLines_data();
    void inlineCommandLines();
    void panelParts_data();
    void panelParts();
    void scriptTableRows_data();
    void scriptTableRows();
    void assertSelectors();
    void registerViewSources();

private:
    // The attribute names each element asks for when kinds.xml is read.
    const QMap<QString, QSet<QString>> &asked();
    // The attributes of a group the kinds share, as the manual's line of
    // that label lists them ("Common attributes:", "Value attributes:").
    QSet<QString> groupAttributes(const QString &label) const;
    // A new folder of the run: a copy of examples/ and every file the manual names.
    QString exampleFolder(const QString &name);
    // A command line run with sh in the folder, `quillmate` on the PATH.
    ProgramRun runLine(const QString &line, const QString &folder);
    // A batch run of the script text on the panel, in the folder.
    ProgramRun runScript(const QString &folder, const QString &panel, const QString &text, QString *output);
    // The text of the file the manual names (an empty text when none).
    QString namedFile(const QString &name) const;

    QStringList m_manual;
    QVector<Fence> m_fences;
    QMap<QString, QSet<QString>> m_asked;
    QTemporaryDir m_dir;
};

void TestManual::initTestCase()
{
    QFile file(QStringLiteral(QUILLMATE_SOURCE_DIR "/docs/manual.md"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    m_manual = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    m_fences = fences(m_manual);
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    // The command lines call the program by its name.
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    const QString wrapper = m_dir.filePath(QStringLiteral("bin/quillmate"));
    QVERIFY(writeFile(wrapper, QByteArrayLiteral("#!/bin/sh\nexec \"" QUILLMATE_BINARY "\" \"$@\"\n")));
    QVERIFY(QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner));
}

const QMap<QString, QSet<QString>> &TestManual::asked()
{
    if (!m_asked.isEmpty())
        return m_asked;
    QTemporaryDir dir;
    copyFiles(QStringLiteral(QUILLMATE_SOURCE_DIR "/examples"), dir.path());
    copyFiles(QFileInfo(kindsFixture).path(), dir.path());
    ReaderFixture fx;
    PanelAttributeLog log;
    if (fx.readPanelFile(dir.filePath(QStringLiteral("kinds.xml")), fileBytes(kindsFixture)))
        m_asked = log.asked();
    // QUILLMATE_DUMP_ATTRIBUTES=1 prints the lists, for writing the manual's lines.
    if (qEnvironmentVariableIsSet("QUILLMATE_DUMP_ATTRIBUTES")) {
        for (auto it = m_asked.cbegin(); it != m_asked.cend(); ++it)
            qInfo("%s: %s", qPrintable(it.key()), qPrintable(sorted(it.value()).join(QLatin1Char(' '))));
    }
    return m_asked;
}

QSet<QString> TestManual::groupAttributes(const QString &label) const
{
    for (const QString &line : documentSection(m_manual, QStringLiteral("Element kinds"))) {
        if (line.startsWith(label)) {
            const QStringList names = backticked(line);
            return QSet<QString>(names.cbegin(), names.cend());
        }
    }
    return {};
}

// Each kind has a "### `name`" heading naming every panel XML element that
// builds it (the layout containers by the element the writer writes).
void TestManual::kindHeadings()
{
    QStringList documented;
    for (const KindSection &section : kindSections(m_manual))
        documented << section.names;
    QStringList actual;
    for (const ElementKind &kind : ::elementKinds()) {
        actual << kind.xmlNames;
        if (kind.writtenName)
            actual << QString::fromLatin1(kind.writtenName);
    }
    const QString problems = comparison(documented, actual);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The common attributes are those every kind's reader asks for (but that of
// a kind that says it takes "none of the common attributes"); the value
// attributes those of each kind whose line names "the value attributes"; and
// each kind's "Attributes:" line lists exactly the others its reader asks
// for (a list ending in "(item)" those of its <item> children, and so on).
void TestManual::kindAttributes()
{
    const QMap<QString, QSet<QString>> &read = asked();
    QVERIFY2(!read.isEmpty(), "the fixture kinds.xml did not read");
    const QVector<KindSection> sections = kindSections(m_manual);
    QVERIFY(!sections.isEmpty());

    QSet<QString> everyKind;
    bool first = true;
    for (const KindSection &section : sections) {
        for (const QString &name : section.names) {
            QVERIFY2(read.contains(name), qPrintable(QStringLiteral("kinds.xml has no <%1>").arg(name)));
            if (!section.takesCommon())
                continue;
            everyKind = first ? read.value(name) : everyKind & read.value(name);
            first = false;
        }
    }
    const QSet<QString> common = groupAttributes(QStringLiteral("Common attributes:"));
    QVERIFY2(common == everyKind,
             qPrintable(QStringLiteral("\"Common attributes:\" lists %1, every kind reads %2")
                            .arg(sorted(common).join(QLatin1Char(' ')), sorted(everyKind).join(QLatin1Char(' ')))));
    const QSet<QString> value = groupAttributes(QStringLiteral("Value attributes:"));
    QVERIFY(!value.isEmpty());

    QStringList problems;
    for (const KindSection &section : sections) {
        const QString line = section.line(QStringLiteral("Attributes:"));
        if (line.isEmpty()) {
            problems << QStringLiteral("%1: no \"Attributes:\" line").arg(section.names.join(QLatin1Char(',')));
            continue;
        }
        const QMap<QString, QSet<QString>> lists = attributeLists(line, section.names);
        for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
            const QString &element = it.key();
            if (!read.contains(element)) {
                problems << QStringLiteral("%1: kinds.xml has no <%2>").arg(section.names.value(0), element);
                continue;
            }
            // Children (items, columns, curves) are no kinds: all they read is listed.
            const bool kind = section.names.contains(element);
            const QSet<QString> own = kind && section.takesCommon() ? read.value(element) - common
                                                                     : read.value(element);
            QSet<QString> documented = it.value();
            if (kind && line.contains(QLatin1String("the value attributes")))
                documented.unite(value);
            if (documented != own)
                problems << QStringLiteral("<%1>: the manual lists %2; its reader reads %3")
                                .arg(element, sorted(documented).join(QLatin1Char(' ')),
                                     sorted(own).join(QLatin1Char(' ')));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Each kind's "Events:" line names the events its actions can run on: those
// of the action signals it raises ("checked" of "checked_setDef"), or says
// "none".
void TestManual::kindEvents()
{
    QStringList problems;
    for (const KindSection &section : kindSections(m_manual)) {
        const QString line = section.line(QStringLiteral("Events:"));
        const QString heading = section.names.join(QLatin1Char(','));
        if (line.isEmpty()) {
            problems << heading + QStringLiteral(": no \"Events:\" line");
            continue;
        }
        QSet<QString> raised;
        for (const QString &name : section.names) {
            const ElementKind *kind = kindNamed(name);
            if (!kind) {
                problems << heading + QStringLiteral(": no kind builds ") + name;
                continue;
            }
            for (const QString &signal : kind->events)
                raised.insert(signal.section(QLatin1Char('_'), 0, 0));
        }
        const QStringList listed = backticked(line);
        const QSet<QString> documented(listed.cbegin(), listed.cend());
        if (documented != raised)
            problems << QStringLiteral("%1: the manual lists %2; it raises %3")
                            .arg(heading, sorted(documented).join(QLatin1Char(' ')),
                                 sorted(raised).join(QLatin1Char(' ')));
        if (raised.isEmpty() && !line.contains(QLatin1String("none")))
            problems << heading + QStringLiteral(": raises no event, \"Events: none.\" expected");
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// One table row per attribute of the schema's panelAttributes group.
void TestManual::attributes()
{
    const QStringList documented = firstBacktickedCells(documentSection(m_manual, QStringLiteral("Attributes")));
    const QString problems = comparison(documented, PanelXmlReader::schemaAttributeNames());
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The "read by" cell of each attribute row names exactly the elements whose
// readers ask for it: "common" for the kinds that read it as a common
// attribute, "value elements" for those that read it as a value attribute,
// "every element" for the check made of each element before its reader.
void TestManual::attributeReaders()
{
    const QMap<QString, QSet<QString>> &read = asked();
    QVERIFY(!read.isEmpty());
    const QSet<QString> common = groupAttributes(QStringLiteral("Common attributes:"));
    const QSet<QString> value = groupAttributes(QStringLiteral("Value attributes:"));
    QMap<QString, KindSection> sectionOf;
    for (const KindSection &section : kindSections(m_manual)) {
        for (const QString &name : section.names)
            sectionOf.insert(name, section);
    }

    QStringList problems;
    for (const QString &row : documentSection(m_manual, QStringLiteral("Attributes"))) {
        if (!row.startsWith(QLatin1String("| `")))
            continue;
        const QString attribute = backticked(row.section(QLatin1Char('|'), 1, 1)).value(0);
        QSet<QString> documented;
        for (const QString &reader :
             row.section(QLatin1Char('|'), 2, 2).remove(QLatin1Char('`')).split(QLatin1Char(','), Qt::SkipEmptyParts))
            documented.insert(reader.trimmed());
        QSet<QString> actual;
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            if (!it.value().contains(attribute))
                continue;
            const auto section = sectionOf.constFind(it.key());
            if (it.key() == QLatin1String("*"))
                actual.insert(QStringLiteral("every element"));
            else if (section != sectionOf.cend() && section->takesCommon() && common.contains(attribute))
                actual.insert(QStringLiteral("common"));
            else if (section != sectionOf.cend() && section->takesValueAttributes() && value.contains(attribute))
                actual.insert(QStringLiteral("value elements"));
            else
                actual.insert(it.key());
        }
        if (actual.isEmpty())
            actual.insert(QStringLiteral("none"));
        if (documented != actual)
            problems << QStringLiteral("%1: read by %2 in the manual, by %3 in the program")
                            .arg(attribute, sorted(documented).join(QStringLiteral(", ")),
                                 sorted(actual).join(QStringLiteral(", ")));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The attribute row of that name, split into its cells; empty when none.
static QStringList attributeRow(const QStringList &manual, const QString &name)
{
    for (const QString &row : documentSection(manual, QStringLiteral("Attributes"))) {
        if (row.startsWith(QStringLiteral("| `%1` |").arg(name)))
            return row.split(QLatin1Char('|'));
    }
    return {};
}

// Every serial settings text the manual gives (in the "settings" row and as
// settings="..." in its examples) is read as the settings it spells: the
// port's reader does not fall back to its defaults on it.
void TestManual::serialSettings()
{
    QStringList texts = backticked(attributeRow(m_manual, QStringLiteral("settings")).value(3));
    static const QRegularExpression written(QStringLiteral("settings=\"([^\"]*)\""));
    for (const QString &line : qAsConst(m_manual)) {
        auto matches = written.globalMatch(line);
        while (matches.hasNext())
            texts << matches.next().captured(1);
    }
    texts.removeAll(QStringLiteral(";"));
    QVERIFY(texts.size() >= 2);
    for (const QString &text : qAsConst(texts)) {
        const SerialSettings read = parseSerialSettings(text);
        static const QMap<QSerialPort::Parity, QString> parities = {
            {QSerialPort::NoParity, QStringLiteral("N")},    {QSerialPort::EvenParity, QStringLiteral("E")},
            {QSerialPort::OddParity, QStringLiteral("O")},   {QSerialPort::SpaceParity, QStringLiteral("S")},
            {QSerialPort::MarkParity, QStringLiteral("M")}};
        static const QMap<QSerialPort::StopBits, QString> stops = {{QSerialPort::OneStop, QStringLiteral("1")},
                                                                   {QSerialPort::TwoStop, QStringLiteral("2")},
                                                                   {QSerialPort::OneAndHalfStop, QStringLiteral("3")}};
        const QString spelled = QStringLiteral("%1;%2;%3;%4")
                                    .arg(read.baudRate)
                                    .arg(int(read.dataBits))
                                    .arg(parities.value(read.parity), stops.value(read.stopBits));
        QVERIFY2(spelled.compare(text.simplified().remove(QLatin1Char(' ')), Qt::CaseInsensitive) == 0,
                 qPrintable(QStringLiteral("settings \"%1\" are read as %2").arg(text, spelled)));
    }
}

// The meaning the "orientation" row gives each value ("0: vertical") is the
// way a slider and a thermometer of that orientation stand.
void TestManual::orientations()
{
    const QString meaning = attributeRow(m_manual, QStringLiteral("orientation")).value(3);
    static const QRegularExpression pair(QStringLiteral("(\\d+): (vertical|horizontal)"));
    auto pairs = pair.globalMatch(meaning);
    int checked = 0;
    while (pairs.hasNext()) {
        const QRegularExpressionMatch match = pairs.next();
        const QString value = match.captured(1);
        const Qt::Orientation expected = match.captured(2) == QLatin1String("vertical") ? Qt::Vertical : Qt::Horizontal;
        QTemporaryDir dir;
        ReaderFixture fx;
        QVERIFY(fx.readPanelFile(
            dir.filePath(QStringLiteral("orientation.xml")),
            verticalPanelText(QStringLiteral("<slider define=\"S\" orientation=\"%1\"/>"
                                             "<thermo define=\"T\" orientation=\"%1\"/>")
                                  .arg(value))));
        for (const char *name : {"S", "T"}) {
            QVERIFY(fx.root());
            const QObject *element = fx.root()->findChild<QObject *>(QLatin1String(name));
            QVERIFY2(element, name);
            QCOMPARE(element->property("orientation").value<Qt::Orientation>(), expected);
        }
        ++checked;
    }
    QVERIFY2(checked == 2, qPrintable(meaning));
}

// One table row per option of the usage text ("-g", "-c<Outfile>", ...).
void TestManual::commandLineOptions()
{
    QStringList documented;
    for (const QString &cell : firstBacktickedCells(documentSection(m_manual, QStringLiteral("Command line"))))
        documented << cell.left(2);
    const QSet<QString> actual = usageOptionLetters();
    QVERIFY(actual.size() > 5);
    const QString problems = namesComparison(documented, actual);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// Every command line the manual shows ("quillmate board.xml -g ...", in the
// text, its tables and its blocks) uses options of the usage text only.
void TestManual::commandLineExamples()
{
    const QSet<QString> options = usageOptionLetters();
    static const QRegularExpression commandLine(QStringLiteral("(?:^|`|\\s)(quillmate\\s[^`|]*)"));
    static const QRegularExpression word(QStringLiteral("\"[^\"]*\"|\\S+"));
    QStringList problems;
    int commands = 0;
    for (const QString &line : m_manual) {
        auto lines = commandLine.globalMatch(line);
        while (lines.hasNext()) {
            ++commands;
            const QString command = lines.next().captured(1);
            auto words = word.globalMatch(command);
            while (words.hasNext()) {
                QString argument = words.next().captured(0);
                argument.remove(QLatin1Char('"'));
                if (argument.startsWith(QLatin1Char('-')) && !options.contains(argument.left(2)))
                    problems << QStringLiteral("%1: no option %2").arg(command, argument);
            }
        }
    }
    QVERIFY(commands > 5);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// One table row per script command, "`NAME(a,b)`", with at least the
// parameters the command requires.
void TestManual::scriptCommands()
{
    const QMap<QString, int> required = scriptCommandParameters();
    QStringList documented;
    for (const QString &cell : firstBacktickedCells(documentSection(m_manual, QStringLiteral("Script commands")))) {
        // The command table's rows; the selector table's are in lower case.
        if (!cell.at(0).isUpper())
            continue;
        const QString name = cell.section(QLatin1Char('('), 0, 0).trimmed();
        documented << name;
        const QString parameters = cell.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        const int written = parameters.trimmed().isEmpty() ? 0 : parameters.count(QLatin1Char(',')) + 1;
        const int needed = required.value(name, 0);
        QVERIFY2(written >= needed,
                 qPrintable(QStringLiteral("%1 documents %2 parameters, needs %3").arg(cell).arg(written).arg(needed)));
    }
    const QString problems = comparison(documented, required.keys());
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// One row per settings.ini key; the menu entries a row names in quotes are
// those its switch brings, and wherever else the manual names such an entry
// (in the same paragraph or table row) it names the switch too.
void TestManual::settingsIniSwitches()
{
    const QStringList rows = documentSection(m_manual, QStringLiteral("settings.ini"));
    QStringList keys;
    for (const SettingsIniKey &key : settingsIniKeys())
        keys << QString::fromLatin1(key.name);
    QString problems = comparison(firstBacktickedCells(rows), keys);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    // Every key is given "1"; loadonstart then names a file "1" of the run's folder.
    const QString startFolder = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    const auto entries = [](const QString &ini) {
        TestEnvironment env;
        env.writeSettingsIni(QStringLiteral("[General]\n") + ini);
        MainWindow window(quietOptions());
        QSet<QString> texts;
        for (const QMenu *menu : window.findChildren<QMenu *>()) {
            for (const QAction *action : menu->actions())
                texts.insert(action->text().remove(QLatin1Char('&')));
        }
        return texts;
    };
    const QSet<QString> always = entries(QString());
    QVERIFY(always.contains(QStringLiteral("Open XML...")));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QMap<QString, QString> switchOf; // menu entry -> its switch
    QStringList wrong;
    for (const QString &row : rows) {
        if (!row.startsWith(QLatin1String("| `")))
            continue;
        const QString key = firstBacktickedCells({row}).value(0);
        const QSet<QString> brought = entries(key + QStringLiteral("=1\n")) - always;
        QSet<QString> named;
        auto matches = quoted.globalMatch(row);
        while (matches.hasNext())
            named.insert(matches.next().captured(1));
        if (named != brought)
            wrong << QStringLiteral("%1: the manual names %2; it brings %3")
                         .arg(key, sorted(named).join(QStringLiteral(", ")), sorted(brought).join(QStringLiteral(", ")));
        for (const QString &entry : brought)
            switchOf.insert(entry, key);
    }
    QDir::setCurrent(startFolder);
    // Paragraphs and table rows outside the table that name a switched entry.
    QString paragraph;
    bool inTable = false;
    const auto checkParagraph = [&](const QString &text) {
        auto matches = quoted.globalMatch(text);
        while (matches.hasNext()) {
            const QString entry = matches.next().captured(1);
            if (switchOf.contains(entry) && !text.contains(switchOf.value(entry)))
                wrong << QStringLiteral("\"%1\" is there only with `%2`, which is not said: %3")
                             .arg(entry, switchOf.value(entry), text.simplified());
        }
    };
    for (const QString &line : qAsConst(m_manual)) {
        if (line.startsWith(QLatin1String("## ")))
            inTable = line == QLatin1String("## settings.ini");
        if (inTable)
            continue;
        if (line.startsWith(QLatin1Char('|'))) {
            checkParagraph(line);
        } else if (line.trimmed().isEmpty()) {
            checkParagraph(paragraph);
            paragraph.clear();
        } else {
            paragraph += line + QLatin1Char(' ');
        }
    }
    checkParagraph(paragraph);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QString TestManual::namedFile(const QString &name) const
{
    for (const Fence &fence : m_fences) {
        if (fence.input == name)
            return fence.text;
    }
    return QString();
}

QString TestManual::exampleFolder(const QString &name)
{
    const QString folder = m_dir.filePath(QStringLiteral("runs/") + name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Each run starts with settings of its own: none that an earlier run's
    // SETWORKINGDIR or SETSCRIPTSDIR stored.
    QDir(folder + QStringLiteral("-config")).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("-config"));
    copyFiles(examplesDir, folder);
    for (const Fence &fence : m_fences) {
        if (!fence.input.isEmpty())
            writeFile(QDir(folder).filePath(fence.input), fence.text.toUtf8());
    }
    return folder;
}

ProgramRun TestManual::runLine(const QString &line, const QString &folder)
{
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    return runProgram(QStringLiteral("sh"), {QStringLiteral("-c"), line}, folder, folder + QStringLiteral("-config"),
                      60000, [bin](QProcessEnvironment &environment) {
                          environment.insert(QStringLiteral("PATH"),
                                             bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
                          // The program's own folder, as a user's run has it.
                          environment.remove(QStringLiteral("QUILLMATE_APPDIR"));
                      });
}

ProgramRun TestManual::runScript(const QString &folder, const QString &panel, const QString &text, QString *output)
{
    writeFile(QDir(folder).filePath(QStringLiteral("row.script")), text.toUtf8());
    const QString log = QDir(folder).filePath(QStringLiteral("row.log"));
    QFile::remove(log);
    ProgramRun result = runProgram(QStringLiteral(QUILLMATE_BINARY),
                                   {panel, QStringLiteral("-brow.script"), QStringLiteral("-orow.log"),
                                    QStringLiteral("-crow.clog"), QStringLiteral("-q")},
                                   folder, folder + QStringLiteral("-config"), 30000,
                                   [](QProcessEnvironment &environment) {
                                       environment.remove(QStringLiteral("QUILLMATE_APPDIR"));
                                   });
    *output = result.stdOut + result.stdErr + QString::fromUtf8(fileBytes(log));
    return result;
}

// The manual's files: each named once, none the name of a file of examples/
// (a user's copy would lose it), every script named and run by a -b line of a
// sh block on a panel the manual names or examples/ holds; every block of a
// file a run leaves follows a sh block.
void TestManual::namedFiles()
{
    QStringList problems;
    QSet<QString> names;
    QStringList commandLines;
    bool afterCommands = false;
    for (const Fence &fence : qAsConst(m_fences)) {
        if (fence.info == QLatin1String("sh")) {
            afterCommands = true;
            commandLines << fence.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        if (!fence.output.isEmpty() && !afterCommands)
            problems << fence.where() + QStringLiteral(": a file a run leaves, but no command line comes before it");
        if (fence.input.isEmpty())
            continue;
        if (names.contains(fence.input))
            problems << fence.where() + QStringLiteral(": a second file of that name");
        if (QFileInfo::exists(QDir(examplesDir).filePath(fence.input)))
            problems << fence.where() + QStringLiteral(": examples/ has a file of that name");
        names.insert(fence.input);
    }
    QVERIFY(names.contains(QStringLiteral("board.xml")));
    QVERIFY(names.contains(QStringLiteral("part.xml")));
    QVERIFY2(namedFile(QStringLiteral("part.xml")).contains(QLatin1String("<!--")), "part.xml has no comment to replace");
    static const QRegularExpression batch(QStringLiteral("^quillmate\\s+(\\S+)\\s.*-b(\\S+)"));
    int scripts = 0;
    for (const Fence &fence : qAsConst(m_fences)) {
        if (fence.info != QLatin1String("script"))
            continue;
        ++scripts;
        if (fence.input.isEmpty()) {
            problems << fence.where() + QStringLiteral(": a script without a name");
            continue;
        }
        QString panel;
        for (const QString &line : qAsConst(commandLines)) {
            const QRegularExpressionMatch match = batch.match(line.trimmed());
            if (match.hasMatch() && match.captured(2) == fence.input)
                panel = match.captured(1);
        }
        if (panel.isEmpty())
            problems << fence.where() + QStringLiteral(": no command line runs it");
        else if (!names.contains(panel) && !QFileInfo::exists(QDir(examplesDir).filePath(panel)))
            problems << fence.where() + QStringLiteral(": it runs on %1, which the manual does not show").arg(panel);
        // A script run with a -c log keeps writing it.
        static const QRegularExpression logOff(QStringLiteral("^\\s*SETOUTPUTOPTIONS\\([^,]*,\\s*\\)"),
                                               QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        for (const QString &line : qAsConst(commandLines)) {
            if (line.contains(QStringLiteral("-b") + fence.input) && line.contains(QLatin1String(" -c"))
                && logOff.match(fence.text).hasMatch())
                problems << fence.where() + QStringLiteral(": SETOUTPUTOPTIONS with no log file stops the -c log of ") + line;
        }
    }
    QVERIFY(scripts >= 5);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestManual::commandBlocks_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_fences.size(); ++i) {
        const Fence &fence = m_fences.at(i);
        if (fence.info == QLatin1String("sh"))
            QTest::newRow(qPrintable(QStringLiteral("%1 (line %2)").arg(fence.text.section(QLatin1Char('\n'), 0, 0)).arg(fence.line)))
                << i;
    }
}

// Each sh block runs line by line in a folder of its own, each line with the
// exit code it says; then each file the manual shows after it ("`NAME`
// holds:") holds what the manual shows.
void TestManual::commandBlocks()
{
    QFETCH(int, index);
    const Fence &commands = m_fences.at(index);
    const QString folder = exampleFolder(QStringLiteral("block%1").arg(commands.line));
    for (const QString &line : commands.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const ProgramRun result = runLine(line, folder);
        QVERIFY2(result.finished, qPrintable(line + QStringLiteral(": did not end")));
        QVERIFY2(result.exitCode == expectedExitCode(line),
                 qPrintable(QStringLiteral("%1: exit code %2\n%3%4").arg(line).arg(result.exitCode).arg(result.stdOut, result.stdErr)));
    }
    for (int i = index + 1; i < m_fences.size() && m_fences.at(i).info != QLatin1String("sh"); ++i) {
        const Fence &shown = m_fences.at(i);
        if (shown.output.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(shown.output);
        QVERIFY2(QFileInfo::exists(path), qPrintable(shown.where() + QStringLiteral(": the run wrote no such file")));
        const QString written = QString::fromUtf8(fileBytes(path));
        const bool header = shown.output.endsWith(QLatin1String(".h"));
        const QStringList expected = header ? defineLines(shown.text) : textLines(shown.text);
        const QStringList actual = header ? defineLines(written) : textLines(written);
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: the manual shows\n%2\nthe run wrote\n%3")
                                                    .arg(shown.where(), expected.join(QLatin1Char('\n')),
                                                         actual.join(QLatin1Char('\n')))));
    }
}

void TestManual::inlineCommandLines_data()
{
    QTest::addColumn<QString>("command");
    const QStringList commands = commandLinesOfText(m_manual);
    QVERIFY(commands.size() > 10);
    for (const QString &command : commands)
        QTest::newRow(qPrintable(command)) << command;
}

// Every command line of the text and tables runs in a folder of the examples
// with the exit code it says (0 unless "# exit code N").
void TestManual::inlineCommandLines()
{
    QFETCH(QString, command);
    const QString folder = exampleFolder(QStringLiteral("inline"));
    const ProgramRun result = runLine(command, folder);
    QVERIFY2(result.finished, "did not end");
    QVERIFY2(result.exitCode == expectedExitCode(command),
             qPrintable(QStringLiteral("exit code %1\n%2%3").arg(result.exitCode).arg(result.stdOut, result.stdErr)));
}

void TestManual::panelParts_data()
{
    QTest::addColumn<int>("index");
    int parts = 0;
    for (int i = 0; i < m_fences.size(); ++i) {
        const Fence &fence = m_fences.at(i);
        if (fence.info == QLatin1String("xml") && fence.input.isEmpty()) {
            ++parts;
            QTest::newRow(qPrintable(QStringLiteral("line %1").arg(fence.line))) << i;
        }
    }
    QVERIFY(parts > 10);
}

// Each unnamed XML block, put into part.xml in place of its comment (a whole
// panel on its own), passes -g; a C block right after it holds the #define
// lines the headers get.
void TestManual::panelParts()
{
    QFETCH(int, index);
    const Fence &fence = m_fences.at(index);
    const QString folder = exampleFolder(QStringLiteral("part%1").arg(fence.line));
    QString panel = fence.text;
    if (!panel.contains(QLatin1String("<zelmlcfg"))) {
        static const QRegularExpression comment(QStringLiteral("[ \\t]*<!--.*-->[ \\t]*\\n"));
        panel = namedFile(QStringLiteral("part.xml")).replace(comment, fence.text);
    }
    QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("part.xml")), panel.toUtf8()));
    const ProgramRun result = runLine(QStringLiteral("quillmate part.xml -g"), folder);
    QVERIFY2(result.finished && result.exitCode == 0,
             qPrintable(QStringLiteral("-g: exit code %1\n%2%3").arg(result.exitCode).arg(result.stdOut, result.stdErr)));
    if (index + 1 >= m_fences.size() || m_fences.at(index + 1).info != QLatin1String("c")
        || !m_fences.at(index + 1).output.isEmpty())
        return;
    QStringList written;
    for (const QFileInfo &header : QDir(folder).entryInfoList({QStringLiteral("*.h")}, QDir::Files))
        written << defineLines(QString::fromUtf8(fileBytes(header.filePath())));
    QStringList shown = defineLines(m_fences.at(index + 1).text);
    written.sort();
    shown.sort();
    QVERIFY2(written == shown, qPrintable(QStringLiteral("the manual shows\n%1\n-g writes\n%2")
                                              .arg(shown.join(QLatin1Char('\n')), written.join(QLatin1Char('\n')))));
}

void TestManual::scriptTableRows_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("panel");
    int rows = 0;
    for (const QString &row : documentSection(m_manual, QStringLiteral("Script commands"))) {
        const QString name = backticked(row.section(QLatin1Char('|'), 1, 1)).value(0);
        if (!row.startsWith(QLatin1String("| `")) || name.isEmpty() || !name.at(0).isUpper())
            continue;
        if (row.section(QLatin1Char('|'), 2, 2).contains(QLatin1String("needs a connected target")))
            continue;
        const QStringList cell = backticked(row.section(QLatin1Char('|'), 3, 3));
        if (cell.isEmpty())
            continue;
        ++rows;
        const QString panel = row.section(QLatin1Char('|'), 3, 3).contains(QLatin1String(" on `")) ? cell.value(1)
                                                                                                   : QStringLiteral("board.xml");
        QTest::newRow(qPrintable(cell.first())) << cell.first() << panel;
    }
    QVERIFY(rows > 40);
}

// Each row's example runs alone on its panel after SETSCRIPTSDIR(.), in a
// folder of the examples with an empty "out": accepted (no script error, no
// refusal, exit code 0), and doing what the row says where rowChecks knows it.
void TestManual::scriptTableRows()
{
    QFETCH(QString, example);
    QFETCH(QString, panel);
    QVERIFY2(!namedFile(panel).isEmpty() || QFileInfo::exists(QDir(examplesDir).filePath(panel)),
             qPrintable(QStringLiteral("the manual shows no panel ") + panel));
    // The check of the row's command; its example must be the one checked.
    const RowCheck *check = nullptr;
    const QString command = example.section(QLatin1Char('('), 0, 0);
    for (const RowCheck &row : rowChecks) {
        if (QString::fromLatin1(row.example).section(QLatin1Char('('), 0, 0) == command)
            check = &row;
    }
    if (check && example != QLatin1String(check->example))
        QFAIL(qPrintable(QStringLiteral("the row's example is not %1, whose effect is checked").arg(QLatin1String(check->example))));
    const QString folder = exampleFolder(QStringLiteral("row"));
    QDir(folder).mkpath(QStringLiteral("out"));
    QString script = QStringLiteral("SETSCRIPTSDIR(.)\n");
    if (check && *check->before)
        script += QLatin1String(check->before) + QLatin1Char('\n');
    script += example + QLatin1Char('\n');
    if (check && *check->after)
        script += QLatin1String(check->after) + QLatin1Char('\n');
    QString output;
    const ProgramRun result = runScript(folder, panel, script, &output);
    QVERIFY2(result.finished, "did not end");
    const int exitCode = check ? check->exitCode : 0;
    QVERIFY2(result.exitCode == exitCode, qPrintable(QStringLiteral("exit code %1\n%2").arg(result.exitCode).arg(output)));
    const QString printed = check && check->printed ? QLatin1String(check->printed) : QString();
    if (exitCode == 0) {
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            QVERIFY2(!problemLine(line) || (!printed.isEmpty() && line.contains(printed)),
                     qPrintable(QStringLiteral("not accepted: ") + line));
        }
    }
    if (!check)
        return;
    if (!printed.isEmpty())
        QVERIFY2(output.contains(printed), qPrintable(QStringLiteral("\"%1\" not printed:\n%2").arg(printed, output)));
    if (check->file) {
        const QString text = QString::fromUtf8(fileBytes(QDir(folder).filePath(QLatin1String(check->file))));
        QVERIFY2(text.contains(QLatin1String(check->fileText)),
                 qPrintable(QStringLiteral("%1 does not hold \"%2\"").arg(QLatin1String(check->file), QLatin1String(check->fileText))));
    }
    if (check->logLacks) {
        const QString log = QString::fromUtf8(fileBytes(QDir(folder).filePath(QStringLiteral("row.clog"))));
        QVERIFY2(!log.contains(QLatin1String(check->logLacks)),
                 qPrintable(QStringLiteral("the -c log still holds \"%1\"").arg(QLatin1String(check->logLacks))));
    }
}

// The selector table: each selector, by name (ASSERT) and number (ASSERT and
// DUMP), reads the elements its row names without "Can not return value of
// type", tried on the element of each kind of the manual's board.xml; a word
// DUMP does not take reads the value.
void TestManual::assertSelectors()
{
    QMap<QString, QString> elementOfKind;
    QXmlStreamReader xml(namedFile(QStringLiteral("board.xml")));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString define = xml.attributes().value(QStringLiteral("define")).toString();
        const ElementKind *kind = kindNamed(xml.name().toString());
        if (kind && kind->recorded && !define.isEmpty() && !elementOfKind.contains(xml.name().toString()))
            elementOfKind.insert(xml.name().toString(), define);
    }
    QVERIFY(elementOfKind.size() > 8);

    QStringList lines;
    int rows = 0;
    for (const QString &row : documentSection(m_manual, QStringLiteral("Script commands"))) {
        static const QRegularExpression selectorRow(QStringLiteral("^\\| `([a-z]+)` \\((\\d)\\) \\|"));
        const QRegularExpressionMatch match = selectorRow.match(row);
        if (!match.hasMatch())
            continue;
        ++rows;
        const QString elements = row.section(QLatin1Char('|'), 3, 3).trimmed();
        QStringList kinds;
        if (elements == QLatin1String("every element with a value"))
            kinds = elementOfKind.keys();
        else if (elements != QLatin1String("elements bound to the SVD file"))
            kinds = elements.split(QStringLiteral(", "));
        for (const QString &kind : qAsConst(kinds)) {
            QVERIFY2(elementOfKind.contains(kind), qPrintable(QStringLiteral("board.xml has no ") + kind));
            const QString define = elementOfKind.value(kind);
            lines << QStringLiteral("DUMP(%1, %2)").arg(define, match.captured(2))
                  << QStringLiteral("ASSERT(%1, %2, x)").arg(define, match.captured(1))
                  << QStringLiteral("ASSERT(%1, %2, x)").arg(define, match.captured(2));
        }
    }
    QCOMPARE(rows, 6);
    const QString folder = exampleFolder(QStringLiteral("selectors"));
    QString output;
    runScript(folder, QStringLiteral("board.xml"), lines.join(QLatin1Char('\n')) + QStringLiteral("\nDUMP(PIN_ROUTE, label)\n"), &output);
    QVERIFY2(!output.contains(QLatin1String("Can not return value")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("Dump(PIN_ROUTE.Value) == 0")), qPrintable(output));
}

// SETREGVIEWVALUE takes its register from the register name of the element
// its third parameter names (TABLE when none): in every use the manual
// shows, an element of the panel the use runs on that has one.
void TestManual::registerViewSources()
{
    static const QRegularExpression use(QStringLiteral("`(SETREGVIEWVALUE\\(([^)]*)\\))`(?: on `([^`]+)`)?"));
    int uses = 0;
    for (const QString &line : qAsConst(m_manual)) {
        auto matches = use.globalMatch(line);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QStringList parameters = match.captured(2).split(QLatin1Char(','));
            if (parameters.size() < 2 || parameters.at(1).trimmed() == QLatin1String("value"))
                continue; // the table's pattern row
            ++uses;
            const QString panel = match.captured(3).isEmpty() ? QStringLiteral("board.xml") : match.captured(3);
            const QString folder = exampleFolder(QStringLiteral("view%1").arg(uses));
            ReaderFixture fx;
            QVERIFY2(fx.readPanelFile(QDir(folder).filePath(panel), fileBytes(QDir(folder).filePath(panel))),
                     qPrintable(panel));
            const QString source = parameters.value(2).trimmed().isEmpty() ? QStringLiteral("TABLE")
                                                                          : parameters.value(2).trimmed();
            ActiveElement *element = fx.panel.getActiveElement(source);
            QVERIFY2(element, qPrintable(QStringLiteral("no element %1 on %2").arg(source, panel)));
            fx.shell.console.clear();
            element->value(KeywordRegisterName, 1);
            QVERIFY2(!fx.consoleText().contains(QLatin1String("Can not return value")),
                     qPrintable(QStringLiteral("%1 has no register name: %2").arg(source, fx.consoleText())));
        }
    }
    QVERIFY(uses > 0);
}

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
