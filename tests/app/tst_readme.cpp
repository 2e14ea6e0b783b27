// The README against the program: every option, settings.ini key, script
// command, menu entry, repository path and document it names exists, its
// settings.ini table holds every key the program reads, and its list of
// outputs names every kind of file the program writes.
#include "commandline.h"
#include "documenttext.h"
#include "mainwindow.h"
#include "scriptcommandfamilies.h"
#include "scriptengine.h"
#include "settingsini.h"
#include "testenvironment.h"
#include "windowoptions.h"
#include "writeguard.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

const QString sourceDir = QStringLiteral(QUILLMATE_SOURCE_DIR);

// Every match of the first capture of pattern in the lines.
QStringList captures(const QStringList &lines, const QString &pattern)
{
    const QRegularExpression expression(pattern);
    QStringList texts;
    auto matches = expression.globalMatch(lines.join(QLatin1Char('\n')));
    while (matches.hasNext())
        texts << matches.next().captured(1);
    return texts;
}

// The texts in backticks (a span may not run over a line end).
QStringList backticked(const QStringList &lines)
{
    return captures(lines, QStringLiteral("`([^`\\n]+)`"));
}

// The lines of the fenced and indented code blocks.
QStringList codeLines(const QStringList &lines)
{
    QStringList code;
    bool fenced = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced || line.startsWith(QLatin1String("    ")))
            code << line.trimmed();
    }
    return code;
}

QSet<QString> settingsIniKeyNames()
{
    QSet<QString> names;
    for (const SettingsIniKey &key : settingsIniKeys())
        names.insert(QString::fromLatin1(key.name));
    return names;
}

// What the README's list of outputs says about a kind of written file: a
// text only its entry holds; null past the last kind. A kind added to
// WrittenKind draws a warning here until the README says where it goes.
const char *outputMention(WrittenKind kind)
{
    switch (kind) {
    case WrittenKind::Project: return "Project (`.qlmp`";
    case WrittenKind::Table: return "`SAVETABLE(";
    case WrittenKind::Panel: return "Panel files";
    case WrittenKind::Header: return "Header files";
    case WrittenKind::CSource: return "as a C file";
    case WrittenKind::Csv: return "CSV pin list";
    case WrittenKind::SvgPicture: return "writes its SVG drawing";
    case WrittenKind::Dump: return "`DUMPALL(";
    case WrittenKind::Script: return "`GENERATETESTINPUT(";
    case WrittenKind::ConsoleLog: return "the `-c` log";
    case WrittenKind::OutputLog: return "the `-o` log";
    case WrittenKind::ElementLog: return "a `log` element's `filename`";
    case WrittenKind::TrafficLog: return "the Tyk traffic log";
    case WrittenKind::Macro: return "a recorded macro";
    }
    return nullptr;
}

} // namespace

class TestReadme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLineTable();
    void optionsExist();
    void settingsIniTable();
    void settingsIniKeysExist();
    void scriptCommandsExist();
    void menuEntriesExist();
    void outputsCoverEveryWriter();
    void repositoryPathsExist();
    void documentLinksExist();
    void commandLinesRunOnACopy();
    void runShNamesTheReadableLog();

private:
    QStringList m_readme;
};

void TestReadme::initTestCase()
{
    QFile file(sourceDir + QStringLiteral("/README.md"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    m_readme = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The table of the "Command line" section has one row per option of the
// usage text.
void TestReadme::commandLineTable()
{
    QStringList documented;
    for (const QString &cell : firstBacktickedCells(documentSection(m_readme, QStringLiteral("Command line"))))
        documented << cell.left(2);
    const QSet<QString> actual = usageOptionLetters();
    QVERIFY(actual.size() > 5);
    const QString problems = namesComparison(documented, actual);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// Every option named anywhere (a backticked "-x...", or a word of a command
// line in backticks or a code block of the program) is one of the usage text.
void TestReadme::optionsExist()
{
    const QSet<QString> options = usageOptionLetters();
    QStringList texts = backticked(m_readme);
    // The program's command lines among the code lines (not `cp -r ...`).
    for (const QString &line : codeLines(m_readme)) {
        if (line.startsWith(QLatin1String("quillmate ")))
            texts << line;
    }
    static const QRegularExpression optionWord(QStringLiteral("^-[A-Za-z?]"));
    int named = 0;
    for (const QString &text : texts) {
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!optionWord.match(word).hasMatch())
                continue;
            ++named;
            QVERIFY2(options.contains(word.left(2)),
                     qPrintable(QStringLiteral("no such option: %1 (in \"%2\")").arg(word, text)));
        }
    }
    QVERIFY(named > 0);
}

// The table of the "settings.ini" section has one row per key the program
// reads.
void TestReadme::settingsIniTable()
{
    const QStringList documented = firstBacktickedCells(documentSection(m_readme, QStringLiteral("settings.ini")));
    const QString problems = namesComparison(documented, settingsIniKeyNames());
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// Every key the section names elsewhere (in backticks, or as "key=value" in
// its example) is one the program reads; keys are matched without case, as
// the program matches them.
void TestReadme::settingsIniKeysExist()
{
    const QStringList section = documentSection(m_readme, QStringLiteral("settings.ini"));
    QSet<QString> known;
    for (const QString &name : settingsIniKeyNames())
        known.insert(name.toLower());
    // What a switch is set to, not a key.
    const QSet<QString> values = {QStringLiteral("true"), QStringLiteral("false")};
    static const QRegularExpression keyLike(QStringLiteral("^[A-Za-z]+$"));
    QStringList named;
    for (const QString &text : backticked(section)) {
        if (keyLike.match(text).hasMatch() && !values.contains(text))
            named << text;
    }
    for (const QString &line : codeLines(section)) {
        if (line.contains(QLatin1Char('=')))
            named << line.section(QLatin1Char('='), 0, 0).trimmed();
    }
    QVERIFY(!named.isEmpty());
    for (const QString &name : named)
        QVERIFY2(known.contains(name.toLower()), qPrintable(QStringLiteral("no such settings.ini key: ") + name));
}

// Every backticked word in capitals (`SAVETABLE`, `EXIT(1)`) is a script
// command.
void TestReadme::scriptCommandsExist()
{
    const QStringList keywords = scriptCommandParameters().keys();
    const QSet<QString> commands(keywords.cbegin(), keywords.cend());
    QVERIFY(commands.contains(QStringLiteral("SAVETABLE")));
    static const QRegularExpression command(QStringLiteral("^([A-Z][A-Z0-9]+)(\\(.*\\))?$"));
    int named = 0;
    for (const QString &text : backticked(m_readme)) {
        const QRegularExpressionMatch match = command.match(text);
        if (!match.hasMatch())
            continue;
        ++named;
        QVERIFY2(commands.contains(match.captured(1)),
                 qPrintable(QStringLiteral("no such script command: ") + text));
    }
    QVERIFY(named > 0);
}

// Every bold text is the text of one of the window's commands, with every
// settings.ini switch on.
void TestReadme::menuEntriesExist()
{
    TestEnvironment environment;
    QString ini = QStringLiteral("[General]\n");
    for (const SettingsIniKey &key : settingsIniKeys()) {
        const QString name = QString::fromLatin1(key.name);
        if (name.startsWith(QLatin1String("enable")))
            ini += name + QStringLiteral("=1\n");
    }
    environment.writeSettingsIni(ini);
    const auto window = std::make_unique<MainWindow>(quietOptions());
    QSet<QString> entries;
    for (const QAction *action : window->findChildren<QAction *>()) {
        if (!action->objectName().isEmpty())
            entries.insert(action->text().remove(QLatin1Char('&')));
    }
    QVERIFY(entries.contains(QStringLiteral("Edit the GUI")));
    const QStringList named = captures(m_readme, QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    QVERIFY(!named.isEmpty());
    for (const QString &text : named) {
        const QString entry = text.simplified();
        QVERIFY2(entries.contains(entry), qPrintable(QStringLiteral("no such menu entry: ") + entry));
    }
}

// The "Where the output goes" section names every kind of file the program
// writes: whole files before its list of logs, streamed files in it.
void TestReadme::outputsCoverEveryWriter()
{
    const QString section = documentSection(m_readme, QStringLiteral("Where the output goes")).join(QLatin1Char('\n'));
    const QString logsMark = QStringLiteral("Logs, written line by line");
    const int logs = section.indexOf(logsMark);
    QVERIFY2(logs > 0, qPrintable(QStringLiteral("no \"%1\" entry").arg(logsMark)));
    for (int k = 0; outputMention(WrittenKind(k)); ++k) {
        const WrittenKind kind = WrittenKind(k);
        const QString mention = QString::fromUtf8(outputMention(kind));
        const int at = section.indexOf(mention);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("no entry for the %1 (\"%2\")").arg(WriteGuard::kindNoun(kind), mention)));
        if (isStreamed(kind))
            QVERIFY2(at > logs, qPrintable(mention + QStringLiteral(": written line by line, but not among the logs")));
        else
            QVERIFY2(at < logs, qPrintable(mention + QStringLiteral(": written whole, but listed among the logs")));
    }
}

// Every path into the repository (`examples/demo.xml`, `docs/`, `./run.sh`)
// exists. Paths into the build tree or the user's folders are not checked.
void TestReadme::repositoryPathsExist()
{
    const QDir source(sourceDir);
    QSet<QString> topLevel;
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // A build tree (in the checkout or not) is no part of the repository.
        if (entry.isDir() && QFileInfo::exists(entry.filePath() + QStringLiteral("/CMakeCache.txt")))
            continue;
        topLevel.insert(entry.fileName());
    }
    QVERIFY(topLevel.contains(QStringLiteral("examples")));
    int named = 0;
    for (const QString &text : backticked(m_readme)) {
        for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word.startsWith(QLatin1String("./")))
                word = word.mid(2);
            if (word.contains(QLatin1Char('<')) || word.contains(QLatin1Char('*')))
                continue;
            const QString first = word.section(QLatin1Char('/'), 0, 0);
            if (!topLevel.contains(first) || (!word.contains(QLatin1Char('/')) && !word.endsWith(QLatin1String(".sh"))))
                continue;
            ++named;
            QVERIFY2(QFileInfo::exists(source.filePath(word)), qPrintable(QStringLiteral("no such path: ") + word));
        }
    }
    QVERIFY(named > 0);
}

// Every document the README links to exists.
void TestReadme::documentLinksExist()
{
    const QStringList links = captures(m_readme, QStringLiteral("\\]\\(([^)#]+)"));
    QVERIFY(links.contains(QStringLiteral("docs/manual.md")));
    for (const QString &link : links) {
        if (link.contains(QLatin1String("://")))
            continue;
        QVERIFY2(QFileInfo::exists(sourceDir + QLatin1Char('/') + link), qPrintable(QStringLiteral("no such document: ") + link));
    }
}

// The command lines the README gives run on a copy of examples/, as run.sh
// does: none names a file in the checkout's examples/ (a run writes its
// headers, project and logs beside its panel and script), and the README
// shows how to make the copy before the first of them.
void TestReadme::commandLinesRunOnACopy()
{
    QStringList commands = captures(m_readme, QStringLiteral("`(quillmate\\s[^`\\n]*)`"));
    int copyAt = -1;
    const QStringList code = codeLines(m_readme);
    for (int i = 0; i < code.size(); ++i) {
        if (code.at(i).startsWith(QLatin1String("quillmate ")))
            commands << code.at(i);
        if (copyAt < 0 && code.at(i).startsWith(QLatin1String("cp -r examples ")))
            copyAt = i;
    }
    QVERIFY2(copyAt >= 0, "no \"cp -r examples ...\" line shows how to copy the examples");
    int runs = 0;
    for (const QString &command : qAsConst(commands)) {
        if (command.contains(QLatin1Char('<')))
            continue; // the usage pattern
        ++runs;
        for (const QString &word : command.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(!word.contains(QLatin1String("examples/")),
                     qPrintable(QStringLiteral("runs on the checkout's examples/, not on a copy: ") + command));
    }
    QVERIFY(runs >= 2);
    const int firstRun = m_readme.indexOf(QRegularExpression(QStringLiteral(".*`quillmate [^<`]*`.*")));
    const int copyLine = m_readme.indexOf(QRegularExpression(QStringLiteral("\\s*cp -r examples .*")));
    QVERIFY2(copyLine >= 0 && copyLine < firstRun, "the copy is shown after the first command line that needs it");
}

// run.sh ends by naming the log a user reads: the plain-text file the
// program's standard error goes to, which the README names too; not the
// HTML console log.
void TestReadme::runShNamesTheReadableLog()
{
    QFile file(sourceDir + QStringLiteral("/run.sh"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression redirected(QStringLiteral("^\"\\$program\".* 2>\"\\$work/([^\"]+)\"\\s*$"));
    QString readable;
    QString lastEcho;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = redirected.match(line.trimmed());
        if (match.hasMatch())
            readable = match.captured(1);
        if (line.trimmed().startsWith(QLatin1String("echo ")))
            lastEcho = line.trimmed();
    }
    QVERIFY2(!readable.isEmpty(), "run.sh sends the headless run's standard error to no file");
    QVERIFY2(lastEcho.contains(QStringLiteral("$work/") + readable),
             qPrintable(QStringLiteral("run.sh ends with \"%1\", not naming %2").arg(lastEcho, readable)));
    QVERIFY2(!lastEcho.contains(QLatin1String("console.log")), qPrintable(lastEcho));
    QVERIFY2(m_readme.join(QLatin1Char('\n')).contains(QStringLiteral("`%1`").arg(readable)),
             qPrintable(QStringLiteral("the README does not name ") + readable));
}

QTEST_MAIN(TestReadme)
#include "tst_readme.moc"
