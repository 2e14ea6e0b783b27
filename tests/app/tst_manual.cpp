// The user manual (docs/manual.md) against the program itself: the element
// kinds, attributes, events, options and script commands it documents are
// exactly those the program has, each kind's attributes are those its reader
// asks for, and its examples run: every panel example passes -g with the
// header the manual shows, every script example runs in a batch run without
// a script error, every command line uses options the program has.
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

// A fenced block of the manual: its info string ("xml", "c", "script"), its
// text, the line before it and the index of the block after it.
struct Fence {
    QString info;
    QString text;
    QString before;
    int line = 0;
    int next = -1;
};

QVector<Fence> fences(const QStringList &manual)
{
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
        QStringList body;
        for (++i; i < manual.size() && !manual.at(i).startsWith(QLatin1String("```")); ++i)
            body << manual.at(i);
        fence.text = body.join(QLatin1Char('\n')) + QLatin1Char('\n');
        if (!blocks.isEmpty())
            blocks.last().next = blocks.size();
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

const QString kindsFixture = QStringLiteral(QUILLMATE_FIXTURES "/manual/kinds.xml");
const QString boardFixture = QStringLiteral(QUILLMATE_FIXTURES "/manual/board.xml");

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
    void panelExamples();
    void scriptExamples();
    void scriptTableExamples();
    void assertSelectors();
    void registerViewSources();

private:
    // The attribute names each element asks for when kinds.xml is read.
    const QMap<QString, QSet<QString>> &asked();
    // The attributes of a group the kinds share, as the manual's line of
    // that label lists them ("Common attributes:", "Value attributes:").
    QSet<QString> groupAttributes(const QString &label) const;
    QString run(const QStringList &arguments, const QString &folder, ProgramRun *result);
    QString scriptFolder(const QString &name);
    QString runScript(const QString &folder, const QString &text);

    QStringList m_manual;
    QMap<QString, QSet<QString>> m_asked;
    QTemporaryDir m_dir;
};

void TestManual::initTestCase()
{
    QFile file(QStringLiteral(QUILLMATE_SOURCE_DIR "/docs/manual.md"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    m_manual = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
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

QString TestManual::run(const QStringList &arguments, const QString &folder, ProgramRun *result)
{
    *result = runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, folder, m_dir.filePath(QStringLiteral("config")));
    if (!result->finished)
        return QStringLiteral("did not end");
    if (result->exitCode != 0)
        return QStringLiteral("exit code %1\n%2%3").arg(result->exitCode).arg(result->stdOut, result->stdErr);
    return QString();
}

// Every ```xml block is a panel (wrapped into one when it is a part of one)
// that passes -g in a folder of the examples' files; a ```c block after it
// (before any other block) holds the define lines the headers get. A block introduced by "with
// `name.xml`:" is that file, written beside the others first.
void TestManual::panelExamples()
{
    const QVector<Fence> blocks = fences(m_manual);
    static const QRegularExpression companion(QStringLiteral("`([^`]+\\.xml)`:\\s*$"));
    QMap<QString, QString> companions;
    for (const Fence &fence : blocks) {
        const QRegularExpressionMatch match = companion.match(fence.before);
        if (fence.info == QLatin1String("xml") && match.hasMatch())
            companions.insert(match.captured(1), fence.text);
    }
    QStringList problems;
    int examples = 0;
    for (const Fence &fence : blocks) {
        if (fence.info != QLatin1String("xml") || companion.match(fence.before).hasMatch())
            continue;
        ++examples;
        const QString where = QStringLiteral("the example in line %1").arg(fence.line);
        const QString folder = m_dir.filePath(QStringLiteral("panel%1").arg(fence.line));
        QDir().mkpath(folder);
        copyFiles(QStringLiteral(QUILLMATE_SOURCE_DIR "/examples"), folder);
        for (auto it = companions.cbegin(); it != companions.cend(); ++it)
            writeFile(QDir(folder).filePath(it.key()), it.value().toUtf8());
        QString panel = fence.text;
        if (!panel.contains(QLatin1String("<zelmlcfg")))
            panel = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n"
                                   "<verticalcontainer>\n<header file=\"manual.h\">\n%1</header>\n"
                                   "</verticalcontainer>\n</zelmlcfg>\n")
                        .arg(panel);
        const QString file = QDir(folder).filePath(QStringLiteral("manual_example.xml"));
        writeFile(file, panel.toUtf8());
        ProgramRun result;
        const QString failure = run({file, QStringLiteral("-g"), QStringLiteral("-q")}, folder, &result);
        if (!failure.isEmpty()) {
            problems << where + QStringLiteral(": -g: ") + failure;
            continue;
        }
        if (fence.next < 0 || blocks.at(fence.next).info != QLatin1String("c"))
            continue;
        QStringList written;
        for (const QFileInfo &header : QDir(folder).entryInfoList({QStringLiteral("*.h")}, QDir::Files))
            written << defineLines(QString::fromUtf8(fileBytes(header.filePath())));
        QStringList shown = defineLines(blocks.at(fence.next).text);
        written.sort();
        shown.sort();
        if (written != shown)
            problems << QStringLiteral("%1: the manual shows\n%2\n-g writes\n%3")
                            .arg(where, shown.join(QLatin1Char('\n')), written.join(QLatin1Char('\n')));
    }
    QVERIFY(examples > 10);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The folder of a batch run: the examples' files, the manual board and its
// companions, and the files the manual shows (a block after "with `name`:").
QString TestManual::scriptFolder(const QString &name)
{
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    copyFiles(QStringLiteral(QUILLMATE_SOURCE_DIR "/examples"), folder);
    copyFiles(QFileInfo(boardFixture).path(), folder);
    static const QRegularExpression companion(QStringLiteral("`([^`]+)`:\\s*$"));
    for (const Fence &fence : fences(m_manual)) {
        const QRegularExpressionMatch match = companion.match(fence.before);
        if (match.hasMatch())
            writeFile(QDir(folder).filePath(match.captured(1)), fence.text.toUtf8());
    }
    return folder;
}

// A batch run of the script text on the manual board; empty when it ended
// with exit code 0 and printed no error, refusal or failed assertion, else
// what went wrong.
QString TestManual::runScript(const QString &folder, const QString &text)
{
    const QString script = QDir(folder).filePath(QStringLiteral("example.script"));
    writeFile(script, text.toUtf8());
    const QString log = QDir(folder).filePath(QStringLiteral("example.log"));
    QFile::remove(log);
    ProgramRun result;
    QString failure = run({QDir(folder).filePath(QStringLiteral("board.xml")), QStringLiteral("-b") + script,
                           QStringLiteral("-o") + log, QStringLiteral("-q")},
                          folder, &result);
    static const QRegularExpression problem(QStringLiteral("Error|FAILED|Can not|Cannot|refused"));
    const QString output = QString::fromUtf8(fileBytes(log)) + result.stdOut + result.stdErr;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (problem.match(line).hasMatch() && !failure.contains(line))
            failure += QLatin1Char('\n') + line;
    }
    return failure;
}

// Every ```script block runs in a batch run on the manual board
// (fixtures/manual/board.xml, whose elements carry the manual's names)
// without a script error, a refused value or a failed assertion.
void TestManual::scriptExamples()
{
    QStringList problems;
    int examples = 0;
    for (const Fence &fence : fences(m_manual)) {
        if (fence.info != QLatin1String("script"))
            continue;
        ++examples;
        const QString failure = runScript(scriptFolder(QStringLiteral("script%1").arg(fence.line)), fence.text);
        if (!failure.isEmpty())
            problems << QStringLiteral("the script in line %1: %2").arg(fence.line).arg(failure);
    }
    QVERIFY(examples > 3);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The example of each row of the script command table runs alone in a batch
// run on the manual board, as the scripts do; but for the commands that
// need a connected target.
void TestManual::scriptTableExamples()
{
    static const QStringList needTarget = {QStringLiteral("DOWNLOAD"), QStringLiteral("SENDTASK"),
                                           QStringLiteral("WRITEBSL")};
    QStringList problems;
    int examples = 0;
    for (const QString &row : documentSection(m_manual, QStringLiteral("Script commands"))) {
        const QString name = backticked(row.section(QLatin1Char('|'), 1, 1)).value(0);
        if (!row.startsWith(QLatin1String("| `")) || name.isEmpty() || !name.at(0).isUpper())
            continue;
        const QString example = backticked(row.section(QLatin1Char('|'), 3, 3)).value(0);
        const QString command = example.section(QLatin1Char('('), 0, 0);
        if (example.isEmpty() || needTarget.contains(command))
            continue;
        ++examples;
        // A table file is saved in the scripts folder; here that is the run's own.
        const QString failure = runScript(scriptFolder(QStringLiteral("command%1").arg(examples)),
                                          QStringLiteral("SETSCRIPTSDIR(.)\n") + example + QLatin1Char('\n'));
        if (!failure.isEmpty())
            problems << example + QStringLiteral(": ") + failure;
    }
    QVERIFY(examples > 40);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The selector table of ASSERT: each selector reads the elements it names
// (every element with a value, or the kinds listed) without "Can not return
// value of type", tried on the manual board's element of each kind.
void TestManual::assertSelectors()
{
    // The manual board's elements by kind, the first of each.
    QMap<QString, QString> elementOfKind;
    QFile board(boardFixture);
    QVERIFY(board.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&board);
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
            for (const QString &selector : {match.captured(1), match.captured(2)})
                lines << QStringLiteral("DUMP(%1, %2)").arg(elementOfKind.value(kind), selector);
        }
    }
    QCOMPARE(rows, 6);
    const QString failure = runScript(scriptFolder(QStringLiteral("selectors")), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// SETREGVIEWVALUE takes its register from the register name of the element
// its third parameter names (TABLE when none): in every use the manual
// shows, an element of the manual board that has one.
void TestManual::registerViewSources()
{
    QTemporaryDir dir;
    copyFiles(QStringLiteral(QUILLMATE_SOURCE_DIR "/examples"), dir.path());
    ReaderFixture fx;
    QVERIFY(fx.readPanelFile(dir.filePath(QStringLiteral("board.xml")), fileBytes(boardFixture)));
    static const QRegularExpression use(QStringLiteral("SETREGVIEWVALUE\\(([^)]*)\\)"));
    int uses = 0;
    for (const QString &line : qAsConst(m_manual)) {
        auto matches = use.globalMatch(line);
        while (matches.hasNext()) {
            const QStringList parameters = matches.next().captured(1).split(QLatin1Char(','));
            if (parameters.size() < 2 || parameters.at(1).trimmed() == QLatin1String("value"))
                continue; // the table's pattern row
            ++uses;
            const QString source = parameters.value(2).trimmed().isEmpty() ? QStringLiteral("TABLE")
                                                                          : parameters.value(2).trimmed();
            ActiveElement *element = fx.panel.getActiveElement(source);
            QVERIFY2(element, qPrintable(QStringLiteral("no element %1 on the board").arg(source)));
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
