// The user manual (docs/manual.md) against the program's own tables: the
// element kinds, the panel schema's attribute names, the command-line options
// and the script commands it documents are exactly those the program has.
#include "commandline.h"
#include "elementkinds.h"
#include "panelxmlreader.h"
#include "scriptcommandfamilies.h"
#include "scriptengine.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// The manual's lines from the "## title" heading to the next "## " heading.
QStringList sectionLines(const QStringList &manual, const QString &title)
{
    QStringList lines;
    bool inside = false;
    for (const QString &line : manual) {
        if (line.startsWith(QLatin1String("## "))) {
            inside = line.mid(3).trimmed() == title;
            continue;
        }
        if (inside)
            lines << line;
    }
    return lines;
}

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

// The first backticked text of each table row ("| `name` | ...") of the lines.
QStringList firstCells(const QStringList &lines)
{
    QStringList names;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("| `")))
            continue;
        const QString cell = line.section(QLatin1Char('|'), 1, 1);
        names << backticked(cell).value(0);
    }
    return names;
}

// The names listed more than once, then those only in documented, then those
// only in actual; empty when both hold the same names once each.
QString comparison(const QStringList &documented, const QStringList &actual)
{
    QStringList problems;
    QSet<QString> seen;
    for (const QString &name : documented) {
        if (seen.contains(name))
            problems << QStringLiteral("listed twice: ") + name;
        seen.insert(name);
    }
    const QSet<QString> real(actual.cbegin(), actual.cend());
    for (const QString &name : seen) {
        if (!real.contains(name))
            problems << QStringLiteral("does not exist: ") + name;
    }
    for (const QString &name : real) {
        if (!seen.contains(name))
            problems << QStringLiteral("not documented: ") + name;
    }
    problems.sort();
    return problems.join(QLatin1Char('\n'));
}

} // namespace

class TestManual : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void kindHeadings();
    void kindAttributes();
    void attributes();
    void commandLineOptions();
    void scriptCommands();

private:
    QStringList m_manual;
};

void TestManual::initTestCase()
{
    QFile file(QStringLiteral(QUILLMATE_SOURCE_DIR "/docs/manual.md"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    m_manual = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// Each kind has a "### `name`" heading naming every panel XML element that
// builds it (the layout containers by the element the writer writes).
void TestManual::kindHeadings()
{
    QStringList documented;
    for (const QString &line : sectionLines(m_manual, QStringLiteral("Element kinds"))) {
        if (line.startsWith(QLatin1String("### ")))
            documented << backticked(line);
    }
    QStringList actual;
    for (const ElementKind &kind : ::elementKinds()) {
        actual << kind.xmlNames;
        if (kind.writtenName)
            actual << QString::fromLatin1(kind.writtenName);
    }
    const QString problems = comparison(documented, actual);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The "Attributes:" line of each kind names attributes the schema has.
void TestManual::kindAttributes()
{
    const QStringList &known = PanelXmlReader::schemaAttributeNames();
    QVERIFY(!known.isEmpty());
    int lines = 0;
    for (const QString &line : sectionLines(m_manual, QStringLiteral("Element kinds"))) {
        if (!line.startsWith(QLatin1String("Attributes:")))
            continue;
        ++lines;
        for (const QString &name : backticked(line))
            QVERIFY2(known.contains(name),
                     qPrintable(QStringLiteral("unknown attribute %1 in: %2").arg(name, line)));
    }
    QVERIFY2(lines > 0, "no \"Attributes:\" lines under \"Element kinds\"");
}

// One table row per attribute of the schema's panelAttributes group.
void TestManual::attributes()
{
    const QStringList documented = firstCells(sectionLines(m_manual, QStringLiteral("Attributes")));
    const QString problems = comparison(documented, PanelXmlReader::schemaAttributeNames());
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// One table row per option of the usage text ("-g", "-c<Outfile>", ...).
void TestManual::commandLineOptions()
{
    QStringList documented;
    for (const QString &cell : firstCells(sectionLines(m_manual, QStringLiteral("Command line"))))
        documented << cell.left(2);
    QStringList actual;
    static const QRegularExpression option(QStringLiteral("^\\s+(-.)"));
    for (const QString &line : QString::fromLatin1(usageText).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = option.match(line);
        if (match.hasMatch())
            actual << match.captured(1);
    }
    QVERIFY(actual.size() > 5);
    const QString problems = comparison(documented, actual);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// One table row per script command, "`NAME(a,b)`", with at least the
// parameters the command requires.
void TestManual::scriptCommands()
{
    QMap<QString, int> required;
    const QVector<QVector<ScriptCommand>> families = {outputCommands(), loopCommands(), dumpCommands(),
                                                      assertionCommands(), windowCommandFamilies(nullptr)};
    for (const QVector<ScriptCommand> &family : families) {
        for (const ScriptCommand &command : family)
            required.insert(command.keyword, command.parameterCount);
    }
    QStringList documented;
    for (const QString &cell : firstCells(sectionLines(m_manual, QStringLiteral("Script commands")))) {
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

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
