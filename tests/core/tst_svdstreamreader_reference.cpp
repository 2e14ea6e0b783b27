// The SVD readers against what they must give, case by case: the real SVD
// files, small descriptions with every expansion rule, and bounded random
// mutations of descriptions. Two readings are compared, each as lines:
// Symscan's (the result code, device name, peripherals, registers, fields,
// enumerated values and blocks as read) and the program's (its answer, the
// error and its position, console and error lines, list items and the
// register model). The expected files under fixtures/svdstreamreader/ hold
// the values the earlier reader gave, less the enumerated values their
// fields cannot hold (README.md there says how they are laid out); what the
// one pass warns of that the earlier checks never said is left out of the
// program's reading (the construct table tests check it).
#include "errorreporter.h"
#include "moduletablehost.h"
#include "mutation.h"
#include "registermodel.h"
#include "svdreader.h"
#include "svdstreamreader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using Symscan::Peripheral;

// Everything a read gives, one line per item, so that a difference shows
// where it is.
QStringList describe(unsigned int result, const QString &device, const std::vector<Peripheral> &peripherals)
{
    QStringList lines{QStringLiteral("result %1 device %2").arg(result).arg(device)};
    for (const Peripheral &p : peripherals) {
        lines << QStringLiteral("P %1 @%2 '%3'").arg(p.name).arg(p.baseAddress, 0, 16).arg(p.description);
        for (const Symscan::Register &r : p.registers) {
            lines << QStringLiteral(" R %1 @%2 size %3 reset %4/%5 '%6'")
                         .arg(r.name)
                         .arg(r.address, 0, 16)
                         .arg(r.size)
                         .arg(r.resetValue, 0, 16)
                         .arg(r.resetMask, 0, 16)
                         .arg(r.description);
            for (const Symscan::Field &f : r.fields) {
                lines << QStringLiteral("  F %1 [%2:%3] %4 %5 '%6'")
                             .arg(f.name)
                             .arg(f.msb)
                             .arg(f.lsb)
                             .arg(f.access)
                             .arg(f.accessRestricted)
                             .arg(f.description);
                for (const Symscan::SvdEnumeratedValue &v : f.enumeratedValues)
                    lines << QStringLiteral("   V %1 %2 '%3'").arg(v.name).arg(v.value).arg(v.description);
                for (const std::vector<Symscan::SvdEnumeratedValue> &block : f.enumeratedValueBlocks) {
                    lines << QStringLiteral("   B");
                    for (const Symscan::SvdEnumeratedValue &v : block)
                        lines << QStringLiteral("    V %1 %2 '%3'").arg(v.name).arg(v.value).arg(v.description);
                }
            }
        }
    }
    return lines;
}

QStringList byStream(const QByteArray &data)
{
    Symscan::SVDReader reader;
    const unsigned int result = reader.ReadData(data);
    return describe(result, reader.deviceName, reader.peripherals);
}

QByteArray device(const QByteArray &peripherals, const QByteArray &head = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<device><name>D</name>" + head + "<peripherals>\n" + peripherals
           + "</peripherals></device>\n";
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(SVD_FIXTURE_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char *const pieces[] = {
    "<register><name>R[%s]</name><dim>3</dim><dimIncrement>4</dimIncrement></register>",
    "<register derivedFrom=\"R0\"><name>Q</name><access>read-only</access></register>",
    "<cluster><name>C%s</name><dim>2</dim><dimIncrement>0x10</dimIncrement><register><name>X</name>"
    "<addressOffset>4</addressOffset></register></cluster>",
    "<peripheral derivedFrom=\"P\"><name>Q</name></peripheral>",
    "<field><name>F</name><bitRange>[7:4]</bitRange></field>",
    "<field><name>G</name><bitOffset>3</bitOffset><bitWidth>2</bitWidth><access>write-only</access></field>",
    "<size>0x10</size>", "<resetValue>#1x1x</resetValue>", "<access>read-only</access>", "<dim>0</dim>",
    "<name>N</name>", "<description>d</description>", "text", "<![CDATA[x]]>", "<x><name>Y</name></x>",
    "<Name>Z</Name>", "<dimIndex>A,B</dimIndex>", "<addressOffset>0x8</addressOffset>",
    // The constructs of vendor files.
    "<peripheral><dim>2</dim><dimIndex>A-B</dimIndex><dimIncrement>0x100</dimIncrement><name>U[%s]</name>"
    "<baseAddress>0x100</baseAddress><registers><register><name>R</name></register></registers></peripheral>",
    "<peripheral derivedFrom=\"UB\"><name>V</name></peripheral>",
    "<field><dim>2</dim><dimIncrement>4</dimIncrement><name>F[%s]</name><lsb>0</lsb><msb>1</msb></field>",
    "<enumeratedValues><name>EV</name><usage>read</usage><enumeratedValue><name>R</name><value>0b1x</value>"
    "</enumeratedValue></enumeratedValues>",
    "<enumeratedValues derivedFrom=\"EV\"/>", "<enumeratedValues derivedFrom=\"P.R0.F.EV\"><usage>write</usage></enumeratedValues>",
    "<enumeratedValue><name>D</name><isDefault>true</isDefault></enumeratedValue>", "<value>+#01</value>",
    "<register derivedFrom=\"R[%s]\"><name>S</name></register>",
    "<registers><register><name>R0</name><addressOffset>+0x4</addressOffset></register></registers>",
    "<dim>2</dim>", "<usage>read-write</usage>",
    // Derived clusters (loops among them), derived fields, %s in texts.
    "<cluster derivedFrom=\"C%s\"><name>D</name><addressOffset>0x40</addressOffset></cluster>",
    "<cluster derivedFrom=\"C1\"><name>E%s</name><register><name>X</name><addressOffset>8</addressOffset>"
    "</register></cluster>",
    "<cluster derivedFrom=\"P.C0\"><name>F</name><size>8</size></cluster>",
    "<cluster derivedFrom=\"L\"><name>L</name><cluster derivedFrom=\"L\"><name>M</name></cluster></cluster>",
    "<field derivedFrom=\"F\"><name>X</name></field>", "<field derivedFrom=\"Y\"><name>Y</name></field>",
    "<field derivedFrom=\"F1\"><name>Z</name><bitOffset>9</bitOffset></field>",
    "<field derivedFrom=\"R0.F\"><name>W</name><enumeratedValues derivedFrom=\"EV\"/></field>",
    "<description>piece %s</description>", "<enumeratedValues derivedFrom=\"C%s.X.F.EV\"/>",
};

// The register model as lines, sorted where the model keeps hash order.
QStringList dumpModel(const ModuleTableHost &host)
{
    QStringList lines;
    QStringList modules = host.modules.keys();
    modules.sort();
    for (const QString &moduleName : modules) {
        const ModuleRecord *module = host.modules.value(moduleName);
        lines << QStringLiteral("M %1 '%2'").arg(moduleName, module->description);
        QStringList registers = module->registers.keys();
        registers.sort();
        for (const QString &registerName : registers) {
            const RegisterRecord *reg = module->registers.value(registerName);
            lines << QStringLiteral(" R %1 @%2 size %3 reset %4 '%5'")
                         .arg(registerName)
                         .arg(quint32(reg->address), 0, 16)
                         .arg(reg->size())
                         .arg(quint32(reg->resetValue), 0, 16)
                         .arg(reg->description);
            QList<int> keys = reg->enumeratedValues.keys();
            std::sort(keys.begin(), keys.end());
            for (int key : keys) {
                const EnumeratedValue value = reg->enumeratedValues.value(key);
                lines << QStringLiteral("  E %1 %2 %3 '%4'").arg(key).arg(value.name).arg(value.value).arg(value.description);
            }
            QStringList fields = reg->fields.keys();
            fields.sort();
            for (const QString &fieldName : fields) {
                const FieldRecord *field = reg->fields.value(fieldName);
                lines << QStringLiteral("  F %1 [%2:%3] width %4 ro %5 '%6'")
                             .arg(fieldName)
                             .arg(field->msb())
                             .arg(field->lsb())
                             .arg(field->width())
                             .arg(field->readOnly)
                             .arg(field->description);
                for (const EnumeratedValue &value : field->enumeratedValues)
                    lines << QStringLiteral("   V %1 %2 '%3'").arg(value.name).arg(value.value).arg(value.description);
            }
        }
    }
    return lines;
}

// What the program's reader leaves behind: its answer, error and position,
// the console and error lines, the list items and the model.
QStringList readAsProgram(const QByteArray &data)
{
    QStringList lines;
    ModuleTableHost host;
    SvdStreamReader::ListHooks hooks;
    hooks.elementExists = [](const QString &) { return true; };
    hooks.addItem = [&lines](const QString &define, const QString &text, const QString &value, int key) {
        // Register keys count on over the whole process: they are left out.
        const bool registers = define == QLatin1String("$REGISTERS$");
        lines << QStringLiteral("item %1 %2 %3 %4").arg(define, text, value).arg(registers ? 0 : key);
        return !text.startsWith(QLatin1Char('X'));
    };
    hooks.setLastPeripheralToolTip = [&lines](const QString &text) { lines << QStringLiteral("tip ") + text; };
    hooks.setDeviceName = [&lines](const QString &name) { lines << QStringLiteral("device ") + name; };
    setRegisterModelReporter([&lines](const QString &message) { lines << QStringLiteral("model ") + message; });
    ErrorReporter::instance().setConsoleSink([&lines](const QString &html) { lines << QStringLiteral("error ") + html; });
    SvdStreamReader reader(&host, QStringLiteral("C:/panels/p.xml"), hooks);
    const bool ok = reader.readData(data);
    setRegisterModelReporter(nullptr);
    ErrorReporter::instance().setConsoleSink(nullptr);
    QStringList result{QStringLiteral("ok %1").arg(ok)};
    if (!ok) {
        result << QStringLiteral("error %1 at %2:%3 %4")
                      .arg(reader.errorText())
                      .arg(reader.errorLineNumber())
                      .arg(reader.errorColumnNumber())
                      .arg(reader.errorLocation());
    }
    for (QString &line : host.console)
        result << QStringLiteral("console ") + line;
    result << lines << dumpModel(host);
    return result;
}

// The warnings the earlier checks never gave: bases of derivedFrom not found,
// clusters derived from one that holds them, fields derived round in a loop,
// values with bits that do not matter, repeated field names with no free name.
bool isNewWarning(const QString &line)
{
    static const QRegularExpression said(QStringLiteral(
        "^console .*SVD warning: .*(which is not found|which holds it: not copied|which is derived from it|"
        "with bits that do not matter|no name is free for it|the enumeratedValues it is derived from)"),
        QRegularExpression::DotMatchesEverythingOption);
    return said.match(line).hasMatch();
}

// A peripheral derived from itself round a loop: these warnings come in the
// order of a hash, which changes from one process to the next.
bool isLoopWarning(const QString &line)
{
    static const QRegularExpression loop(
        QStringLiteral("^console .*SVD warning: .*Peripheral .* is derived from itself through derivedFrom"),
        QRegularExpression::DotMatchesEverythingOption);
    return loop.match(line).hasMatch();
}

// The program's reading without the new warnings, each run of loop warnings
// sorted.
QStringList byProgram(const QByteArray &data)
{
    QStringList lines = readAsProgram(data);
    lines.erase(std::remove_if(lines.begin(), lines.end(), isNewWarning), lines.end());
    for (auto first = lines.begin(); first != lines.end();) {
        first = std::find_if(first, lines.end(), isLoopWarning);
        const auto last = std::find_if_not(first, lines.end(), isLoopWarning);
        std::sort(first, last);
        first = last;
    }
    return lines;
}

// A line of a reading as the expected files write it: backslashes, line
// breaks, tabs and the characters an editor would not show as they are
// escaped, so that each line of a reading is one line of the file.
QString escaped(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\r");
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\t");
        } else if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            out += c;
            out += line.at(++i);
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || c.isSurrogate() || (u >= 0xFDD0 && u <= 0xFDEF)
                   || u >= 0xFFFE || u == 0x2028 || u == 0x2029 || u == 0xFEFF) {
            out += QStringLiteral("\\u{%1}").arg(u, 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

QStringList escapedLines(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines)
        out << escaped(line);
    return out;
}

// The readings expected of one input. A reading that is not there is not
// compared.
struct Expected
{
    QByteArray input; // the input's SHA-1 in hex, or the first digits of it
    std::optional<QStringList> reader;  // Symscan's reading
    std::optional<QStringList> program; // the program's reading
};

QString expectedPath(const QString &name)
{
    return QStringLiteral(SVD_EXPECTED_DIR "/") + name;
}

// The lines of an expected file; a ".zlib" file is the text compressed as a
// zlib stream (the large ones).
QStringList expectedFileLines(const QString &name)
{
    QFile file(expectedPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QByteArray bytes = file.readAll();
    if (name.endsWith(QLatin1String(".zlib"))) {
        // qUncompress wants the size in front; too small a one only makes it grow its buffer.
        const quint32 sizeHint = quint32(bytes.size()) * 8;
        const char size[4] = {char(sizeHint >> 24), char(sizeHint >> 16), char(sizeHint >> 8), char(sizeHint)};
        bytes = qUncompress(bytes.prepend(size, 4));
    }
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// An expected file: "# " and the case's name, "input " and the SHA-1 of the
// input, then "[reader]" and the lines of Symscan's reading, "[program]"
// and those of the program's.
Expected readExpected(const QString &name)
{
    Expected expected;
    std::optional<QStringList> *section = nullptr;
    for (const QString &line : expectedFileLines(name)) {
        if (line == QLatin1String("[reader]")) {
            section = &expected.reader;
            expected.reader.emplace();
        } else if (line == QLatin1String("[program]")) {
            section = &expected.program;
            expected.program.emplace();
        } else if (section) {
            (*section)->append(line);
        } else if (line.startsWith(QLatin1String("input "))) {
            expected.input = line.mid(6).toLatin1();
        }
    }
    return expected;
}

// The first line where a reading differs from the one expected.
QString firstDifference(const QStringList &expected, const QStringList &read)
{
    for (int i = 0; i < std::max(expected.size(), read.size()); ++i) {
        const QString left = expected.value(i, QStringLiteral("<none>"));
        const QString right = read.value(i, QStringLiteral("<none>"));
        if (left != right) {
            return QStringLiteral("line %1 of %2 expected, %3 read: expected \"%4\", read \"%5\"")
                .arg(i + 1)
                .arg(expected.size())
                .arg(read.size())
                .arg(left, right);
        }
    }
    return QString();
}

// Readings as an expected file writes them.
QByteArray fileText(const Expected &readings)
{
    QByteArray text = "input " + readings.input + '\n';
    const auto add = [&text](const char *title, const std::optional<QStringList> &lines) {
        if (!lines)
            return;
        text += title;
        for (const QString &line : *lines)
            text += line.toUtf8() + '\n';
    };
    add("[reader]\n", readings.reader);
    add("[program]\n", readings.program);
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Reads data as the program and Symscan do and compares each reading the
// case expects. The answer is empty when all agree; else it says where each
// reading first differs and leaves the input, the expected and the read
// readings in the temporary folder for a diff.
QString compareReadings(const QByteArray &data, const Expected &expected, const QString &caseName)
{
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
    if (expected.input.isEmpty() || !digest.startsWith(expected.input))
        return QStringLiteral("the input (SHA-1 %1) is not the one the expected readings are for (%2)")
            .arg(QString::fromLatin1(digest), QString::fromLatin1(expected.input));
    if (!expected.reader && !expected.program)
        return QStringLiteral("no readings expected");
    Expected read{expected.input, std::nullopt, std::nullopt};
    QStringList differences;
    if (expected.reader) {
        read.reader = escapedLines(byStream(data));
        if (*read.reader != *expected.reader)
            differences << QStringLiteral("Symscan's reading, ") + firstDifference(*expected.reader, *read.reader);
    }
    if (expected.program) {
        read.program = escapedLines(byProgram(data));
        if (*read.program != *expected.program)
            differences << QStringLiteral("the program's reading, ")
                               + firstDifference(*expected.program, *read.program);
    }
    if (differences.isEmpty())
        return QString();
    QString stem = caseName;
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    const QString base = QDir::temp().filePath(QStringLiteral("svdstreamreader-") + stem);
    writeFile(base + QLatin1String(".svd"), data);
    writeFile(base + QLatin1String(".expected.txt"), fileText(expected));
    writeFile(base + QLatin1String(".read.txt"), fileText(read));
    return differences.join(QLatin1String("; "))
           + QStringLiteral(" (diff %1.expected.txt %1.read.txt; the input is %1.svd)").arg(base);
}

// The expected file of an expansion rule's case: its name in lower case,
// "%s" as "percent-s", every other run of characters but letters and digits
// as one "-".
QString ruleFile(QString name)
{
    name.replace(QLatin1String("%s"), QLatin1String("percent-s"));
    QString file;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            file += c.toLower();
        else if (!file.endsWith(QLatin1Char('-')))
            file += QLatin1Char('-');
    }
    while (file.endsWith(QLatin1Char('-')))
        file.chop(1);
    return QStringLiteral("rules/") + file + QStringLiteral(".txt");
}

// The mutation pass: a fixed seed, every run in order over these seeds.
constexpr quint32 mutationSeed = 0x17;
constexpr int maxEdits = 6;

struct MutationSeed
{
    const char *name;
    QByteArray data;
    QString expected; // its readings, which the runs' changes apply to
};

QVector<MutationSeed> mutationSeeds()
{
    return {
        {"ARM_Example.svd", fixture("ARM_Example.svd"), QStringLiteral("real/arm-example-svd.txt")},
        {"enumerated_values.svd", fixture("constructs/enumerated_values.svd"),
         QStringLiteral("rules/enumerated-values-svd.txt")},
        {"derived_fields.svd", fixture("constructs/derived_fields.svd"),
         QStringLiteral("rules/derived-fields-svd.txt")},
        {"array_texts.svd", fixture("constructs/array_texts.svd"), QStringLiteral("rules/array-texts-svd.txt")},
        {"derived_clusters.svd", fixture("constructs/derived_clusters.svd"),
         QStringLiteral("rules/derived-clusters-svd.txt")},
        {"every rule",
         device("<peripheral><name>P</name><size>32</size><registers>"
                "<register><name>R0</name><addressOffset>0</addressOffset><fields><field><name>F</name>"
                "<lsb>0</lsb><msb>3</msb><enumeratedValues><enumeratedValue><name>E</name><value>1</value>"
                "</enumeratedValue></enumeratedValues></field></fields></register>"
                "<cluster><name>C%s</name><dim>2</dim><dimIncrement>0x10</dimIncrement><register><name>X</name>"
                "<addressOffset>4</addressOffset></register></cluster>"
                "</registers><baseAddress>0x40000000</baseAddress></peripheral>"
                "<peripheral derivedFrom=\"P\"><name>Q</name><baseAddress>0x50000000</baseAddress></peripheral>"),
         QStringLiteral("mutated/seed-device.txt")},
    };
}

struct MutatedRun
{
    int seed = -1;
    Expected expected;
};

// The runs of "mutated/runs.txt.zlib": for each "run N seed S input DIGEST",
// then for each reading compared its name ("reader", "program") and how it
// differs from the seed's: "@ LINE COUNT" and "+" lines put the lines after
// the "+" in place of COUNT lines of the seed's reading from LINE (counted
// from 0). A run with no reading was not compared.
struct MutatedRuns
{
    std::vector<MutatedRun> runs;
    QString error;
};

const MutatedRuns &mutatedRuns()
{
    static const MutatedRuns parsed = [] {
        MutatedRuns result;
        const QVector<MutationSeed> seeds = mutationSeeds();
        std::vector<Expected> bases;
        for (const MutationSeed &seed : seeds)
            bases.push_back(readExpected(seed.expected));
        static const QRegularExpression runLine(QStringLiteral("^run (\\d+) seed (\\d+) input ([0-9a-f]+)$"));
        static const QRegularExpression changeLine(QStringLiteral("^@ (\\d+) (\\d+)$"));
        const QStringList lines = expectedFileLines(QStringLiteral("mutated/runs.txt.zlib"));
        if (lines.isEmpty())
            result.error = QStringLiteral("no runs in mutated/runs.txt.zlib");
        const QStringList *base = nullptr;   // the seed's reading the changes apply to
        std::optional<QStringList> *reading = nullptr;
        int copied = 0;                      // lines of base taken into the reading so far
        const auto finishReading = [&] {
            if (reading && base)
                (*reading)->append(base->mid(copied));
            reading = nullptr;
        };
        for (int i = 0; i < lines.size() && result.error.isEmpty(); ++i) {
            const QString &line = lines.at(i);
            const QRegularExpressionMatch run = runLine.match(line);
            const QRegularExpressionMatch change = changeLine.match(line);
            if (run.hasMatch()) {
                finishReading();
                MutatedRun next;
                next.seed = run.captured(2).toInt();
                next.expected.input = run.captured(3).toLatin1();
                if (run.captured(1).toInt() != int(result.runs.size()) || next.seed < 0
                    || next.seed >= int(bases.size()))
                    result.error = QStringLiteral("line %1: %2").arg(i + 1).arg(line);
                result.runs.push_back(next);
            } else if (!result.runs.empty()
                       && (line == QLatin1String("reader") || line == QLatin1String("program"))) {
                finishReading();
                Expected &expected = result.runs.back().expected;
                const Expected &seed = bases.at(std::size_t(result.runs.back().seed));
                const bool reader = line == QLatin1String("reader");
                const std::optional<QStringList> &seedReading = reader ? seed.reader : seed.program;
                if (!seedReading) {
                    result.error = QStringLiteral("line %1: the seed has no such reading").arg(i + 1);
                    break;
                }
                base = &*seedReading;
                reading = reader ? &expected.reader : &expected.program;
                reading->emplace();
                copied = 0;
            } else if (change.hasMatch() && reading && base) {
                const int at = change.captured(1).toInt(), count = change.captured(2).toInt();
                if (at < copied || at + count > base->size()) {
                    result.error = QStringLiteral("line %1: %2").arg(i + 1).arg(line);
                    break;
                }
                (*reading)->append(base->mid(copied, at - copied));
                copied = at + count;
            } else if (line.startsWith(QLatin1Char('+')) && reading && base) {
                (*reading)->append(line.mid(1));
            } else {
                result.error = QStringLiteral("line %1: %2").arg(i + 1).arg(line);
            }
        }
        finishReading();
        return result;
    }();
    return parsed;
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class TestSvdStreamReference : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ErrorReporter::instance().setSinks(false, true, false);
    }
    void realFiles_data();
    void realFiles();
    void expansionRules_data();
    void expansionRules();
    void mutationRecord();
    void mutatedDescriptions_data();
    void mutatedDescriptions();
};

void TestSvdStreamReference::realFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ARM_Example.svd") << fixture("ARM_Example.svd") << QStringLiteral("real/arm-example-svd.txt");
    QTest::newRow("nrf51.svd") << fixture("nrf51.svd") << QStringLiteral("real/nrf51-svd.txt.zlib");
    QTest::newRow("nrf54l15_application.svd")
        << fixture("nrf54l15_application.svd") << QStringLiteral("real/nrf54l15-application-svd.txt.zlib");
}

void TestSvdStreamReference::realFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QVERIFY(!data.isEmpty());
    const Expected readings = readExpected(expected);
    QVERIFY2(readings.reader && readings.program, qPrintable(expected));
    QVERIFY(readings.reader->size() > 100);
    const QString difference = compareReadings(data, readings, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// What one forward pass must resolve afterwards (a size after the registers,
// a base peripheral after the one derived from it) and the quirks of which
// of two repeated elements counts.
void TestSvdStreamReference::expansionRules_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray reg = "<register><name>R</name><addressOffset>4</addressOffset>"
                           "<fields><field><name>F</name><lsb>0</lsb><msb>3</msb></field></fields></register>";
    QTest::newRow("properties after the registers")
        << device("<peripheral><name>P</name><registers>" + reg
                  + "</registers><size>16</size><access>read-only</access><resetValue>7</resetValue>"
                    "<baseAddress>0x1000</baseAddress></peripheral>");
    QTest::newRow("device properties after the peripherals")
        << QByteArray("<device><peripherals><peripheral><name>P</name><registers>" + reg
                      + "</registers></peripheral></peripherals><size>8</size><name>D</name></device>");
    QTest::newRow("base after the derived peripheral")
        << device("<peripheral derivedFrom=\"B\"><name>A</name><baseAddress>0x2000</baseAddress></peripheral>"
                  "<peripheral><name>B</name><size>32</size><registers>" + reg + "</registers></peripheral>");
    QTest::newRow("derivation loop")
        << device("<peripheral derivedFrom=\"B\"><name>A</name></peripheral>"
                  "<peripheral derivedFrom=\"A\"><name>B</name><registers>" + reg + "</registers></peripheral>");
    QTest::newRow("repeated elements")
        << device("<peripheral><name>P1</name><name>P2</name><registers>" + reg + "</registers><registers>"
                  "<register><name>S</name><name>T</name><size>8</size><size>16</size>"
                  "<addressOffset>1</addressOffset><addressOffset>2</addressOffset><fields>"
                  "<field><name>A</name></field></fields><fields><field><name>B</name><access>x</access>"
                  "<access>read-write</access><enumeratedValues><enumeratedValue><name>E</name></enumeratedValue>"
                  "</enumeratedValues><enumeratedValues><enumeratedValue><value>#1x</value></enumeratedValue>"
                  "</enumeratedValues></field></fields></register></registers></peripheral>");
    QTest::newRow("cluster arrays and derived registers")
        << device("<peripheral><name>P</name><access>write-only</access><registers>" + reg
                  + "<cluster><dim>2</dim><dimIncrement>0x20</dimIncrement><name>CH[%s]</name><name>no</name>"
                    "<addressOffset>0x100</addressOffset><register><name>M%s</name><dim>2</dim><dimIndex>X,Y"
                    "</dimIndex><dimIncrement>4</dimIncrement><addressOffset>0</addressOffset></register>"
                    "<register derivedFrom=\"R\"><name>D</name><access>read-only</access></register></cluster>"
                    "<register derivedFrom=\"CH0.MX\"><name>E</name></register></registers></peripheral>");
    QTest::newRow("names in other case")
        << device("<Peripheral><NAME>P</NAME><Registers><REGISTER><Name>R</Name><ADDRESSOFFSET>8</ADDRESSOFFSET>"
                  "</REGISTER></Registers></Peripheral>");
    QTest::newRow("text where elements belong")
        << device("<peripheral><name>P</name><registers>stray" + reg + "</registers></peripheral>");
    QTest::newRow("text in a cluster that is never read")
        << device("<peripheral><name>P</name><registers><cluster><name>C</name><dim>0</dim>stray</cluster>" + reg
                  + "</registers></peripheral>");
    QTest::newRow("text in a skipped element")
        << device("<peripheral><name>P</name><interrupt>text<name>I</name></interrupt><registers>" + reg
                  + "</registers></peripheral>", "<cpu>text</cpu>");
    QTest::newRow("markup and entities in names")
        << device("<peripheral><name>P<b>Q</b> &amp; <![CDATA[R]]></name><registers>" + reg
                  + "</registers></peripheral>");
    QTest::newRow("register without offset, no size anywhere")
        << device("<peripheral><name>P</name><registers><register><name>R%s</name></register></registers>"
                  "</peripheral>");
    QByteArray clusters = "<peripheral><name>P</name><registers>";
    for (int i = 0; i < 40; ++i)
        clusters += "<cluster><name>C</name>";
    clusters += reg;
    for (int i = 0; i < 40; ++i)
        clusters += "</cluster>";
    QTest::newRow("clusters too deep") << device(clusters + "</registers></peripheral>");
    QTest::newRow("too many registers")
        << device("<peripheral><name>P</name><registers><cluster><name>C%s</name><dim>65536</dim>"
                  "<register><name>R%s</name><dim>32</dim></register></cluster></registers></peripheral>");
    QTest::newRow("nested too deep") << device(QByteArray("<x>").repeated(300) + QByteArray("</x>").repeated(300));
    QTest::newRow("wrong root") << QByteArray("<Device><name>D</name></Device>");
    // The enumeratedValues blocks of a field make one list, a value once
    // with the first name found for it; where that is less than all values
    // read, the field keeps every block. A derived block stands for the
    // values of its base in its place; one not found is no block.
    const QByteArray value0 = "<enumeratedValue><name>OFF</name><value>0</value></enumeratedValue>";
    const QByteArray value1 = "<enumeratedValue><name>ON</name><value>1</value></enumeratedValue>";
    QTest::newRow("two blocks")
        << device("<peripheral><name>P</name><registers><register><name>R</name><addressOffset>0</addressOffset>"
                  "<fields><field><name>RW</name><lsb>0</lsb><msb>1</msb><enumeratedValues><usage>read</usage>"
                  + value0 + value1
                  + "</enumeratedValues><enumeratedValues><usage>write</usage><enumeratedValue><name>STOP</name>"
                    "<value>0</value></enumeratedValue><enumeratedValue><name>GO</name><value>2</value>"
                    "</enumeratedValue><enumeratedValue><name>ANY</name><isDefault>true</isDefault></enumeratedValue>"
                    "</enumeratedValues></field>"
                    "<field><name>APART</name><lsb>2</lsb><msb>3</msb><enumeratedValues>" + value0
                  + "</enumeratedValues><enumeratedValues>" + value1
                  + "<enumeratedValue><name>BAD</name><value>0x1G</value></enumeratedValue></enumeratedValues></field>"
                    "<field><name>TWICE</name><lsb>4</lsb><msb>5</msb><enumeratedValues>" + value1
                  + "<enumeratedValue><name>AGAIN</name><value>#01</value></enumeratedValue></enumeratedValues>"
                    "</field></fields></register></registers></peripheral>");
    QTest::newRow("a block derived in the middle")
        << device("<peripheral><name>P</name><registers><register><name>R</name><addressOffset>0</addressOffset>"
                  "<fields><field><name>BASE</name><lsb>0</lsb><msb>1</msb><enumeratedValues><name>EV</name>"
                  + value0 + value1
                  + "</enumeratedValues></field><field><name>F</name><lsb>2</lsb><msb>3</msb><enumeratedValues>"
                    "<enumeratedValue><name>FIRST</name><value>2</value></enumeratedValue></enumeratedValues>"
                    "<enumeratedValues derivedFrom=\"EV\">" + value1
                  + "</enumeratedValues><enumeratedValues derivedFrom=\"NOWHERE\"/><enumeratedValues>"
                    "<enumeratedValue><name>LAST</name><value>1</value></enumeratedValue></enumeratedValues>"
                    "</field></fields></register></registers></peripheral>");
    // enumeratedValues derivedFrom within clusters: the same register, then
    // each cluster around it innermost first (BLOCK, FIELD.BLOCK and the
    // path from there), the peripheral, the device.
    QTest::newRow("block paths within a cluster")
        << device("<peripheral><name>P</name><registers><cluster><name>CL%s</name><dim>2</dim>"
                  "<dimIncrement>0x20</dimIncrement><addressOffset>0</addressOffset><cluster><name>SUB</name>"
                  "<register><name>S</name><addressOffset>0</addressOffset><fields><field><name>F</name><lsb>0</lsb>"
                  "<msb>1</msb><enumeratedValues><name>EV</name>" + value0
                  + "</enumeratedValues></field></fields></register><register><name>T</name>"
                    "<addressOffset>4</addressOffset><fields><field><name>BYNAME</name><lsb>0</lsb><msb>1</msb>"
                    "<enumeratedValues derivedFrom=\"EV\"/></field><field><name>BYPATH</name><lsb>2</lsb><msb>3</msb>"
                    "<enumeratedValues derivedFrom=\"S.F.EV\"/></field></fields></register></cluster>"
                    "<register><name>U</name><addressOffset>8</addressOffset><fields><field><name>G</name><lsb>0</lsb>"
                    "<msb>1</msb><enumeratedValues derivedFrom=\"SUB.S.F.EV\"/></field><field><name>EV</name>"
                    "<lsb>2</lsb><msb>3</msb><enumeratedValues><name>EV</name>" + value1
                  + "</enumeratedValues></field></fields></register></cluster>"
                    "<register><name>TOP</name><addressOffset>0x40</addressOffset><fields><field><name>H</name>"
                    "<lsb>0</lsb><msb>1</msb><enumeratedValues derivedFrom=\"CL%s.SUB.S.F.EV\"/></field>"
                    "<field><name>I</name><lsb>2</lsb><msb>3</msb><enumeratedValues derivedFrom=\"CL%s.U.EV.EV\"/>"
                    "</field><field><name>J</name><lsb>4</lsb><msb>5</msb><enumeratedValues derivedFrom=\"EV\"/>"
                    "</field></fields></register></registers></peripheral>"
                    "<peripheral><name>Q</name><registers><register><name>R</name><addressOffset>0</addressOffset>"
                    "<fields><field><name>K</name><lsb>0</lsb><msb>1</msb>"
                    "<enumeratedValues derivedFrom=\"P.CL%s.SUB.S.F.EV\"/></field><field><name>L</name><lsb>2</lsb>"
                    "<msb>3</msb><enumeratedValues derivedFrom=\"P.SUB.S.F.EV\"/></field></fields></register>"
                    "</registers></peripheral>");
    // %s in a register's description is its index, else that of the cluster
    // element around it, else nothing; in a field's, a field array's own
    // index, else the register's where it has one. A peripheral array's
    // registers have none.
    const QByteArray texts = "<fields><field><name>F</name><description>field %s</description><lsb>0</lsb><msb>0</msb>"
                             "</field><field><name>A%s</name><dim>2</dim><dimIncrement>1</dimIncrement><dimIndex>X,Y"
                             "</dimIndex><description>bit %s</description><lsb>4</lsb><msb>4</msb></field></fields>";
    QTest::newRow("%s in descriptions")
        << device("<peripheral><name>P</name><registers><register><name>W%s</name><dim>2</dim><dimIncrement>4"
                  "</dimIncrement><description>word %s</description><addressOffset>0</addressOffset>" + texts
                  + "</register><cluster><name>CH%s</name><dim>2</dim><dimIndex>A-B</dimIndex><dimIncrement>0x10"
                    "</dimIncrement><addressOffset>0x10</addressOffset><register><name>MODE</name><description>"
                    "mode of %s</description><addressOffset>0</addressOffset>" + texts
                  + "</register><cluster><name>IN</name><addressOffset>4</addressOffset><register><name>DEEP</name>"
                    "<description>deep in %s</description><addressOffset>0</addressOffset>" + texts
                  + "</register></cluster><register derivedFrom=\"MODE\"><name>COPY</name><addressOffset>8"
                    "</addressOffset></register><register derivedFrom=\"MODE\"><name>OWN</name><description>own %s"
                    "</description><addressOffset>0xC</addressOffset></register></cluster><register><name>PLAIN"
                    "</name><description>plain %s</description><addressOffset>0x40</addressOffset>" + texts
                  + "</register></registers></peripheral><peripheral><name>U%s</name><dim>2</dim><dimIncrement>"
                    "0x100</dimIncrement><description>port %s</description><baseAddress>0x1000</baseAddress>"
                    "<registers><register><name>R</name><description>reg %s</description><addressOffset>0"
                    "</addressOffset>" + texts + "</register></registers></peripheral>");
    // A derived cluster: its base's registers and clusters, then its own (one
    // of a name the base has in its place); the base's size, reset values,
    // access, offset and (for a name with %s and no dim of its own) array
    // where it gives none. The base by the name the file writes, as one
    // element of its array, by a path, from another peripheral.
    const QByteArray channel =
        "<cluster><name>CH[%s]</name><dim>2</dim><dimIncrement>0x10</dimIncrement><addressOffset>0</addressOffset>"
        "<size>16</size><resetValue>5</resetValue><access>read-only</access><register><name>CTRL</name>"
        "<addressOffset>0</addressOffset><fields><field><name>EN</name><lsb>0</lsb><msb>0</msb></field></fields>"
        "</register><register><name>CFG</name><addressOffset>4</addressOffset></register></cluster>";
    QTest::newRow("derived clusters")
        << device("<peripheral><name>P</name><baseAddress>0x4000</baseAddress><registers>" + channel
                  + "<cluster derivedFrom=\"CH[%s]\"><name>BYTEMPLATE</name><addressOffset>0x100</addressOffset>"
                    "</cluster>"
                    "<cluster derivedFrom=\"CH1\"><name>E%s</name><addressOffset>0x200</addressOffset>"
                    "<size>32</size><register><name>CFG</name><addressOffset>8</addressOffset></register>"
                    "<register><name>EXTRA</name><addressOffset>0xC</addressOffset></register></cluster>"
                    "<cluster derivedFrom=\"CH[0]\"><name>F%s</name><dim>3</dim><dimIncrement>0x20</dimIncrement>"
                    "<addressOffset>0x300</addressOffset><access>read-write</access><cluster><name>CTRL</name>"
                    "<register><name>SUB</name><addressOffset>0</addressOffset></register></cluster></cluster>"
                    "<cluster><name>OUTER</name><addressOffset>0x400</addressOffset>"
                    "<cluster><name>IN</name><addressOffset>0x10</addressOffset><register><name>STAT</name>"
                    "<addressOffset>0</addressOffset></register></cluster>"
                    "<cluster derivedFrom=\"IN\"><name>NEXT</name><addressOffset>0x20</addressOffset></cluster>"
                    "</cluster>"
                    "<cluster derivedFrom=\"OUTER.IN\"><name>COPY</name></cluster>"
                    "<cluster derivedFrom=\"OUTER\"><name>WHOLE</name><addressOffset>0x800</addressOffset></cluster>"
                    "<cluster derivedFrom=\"LATER\"><name>EARLY</name><addressOffset>0x900</addressOffset></cluster>"
                    "<cluster><name>LATER</name><addressOffset>0xA00</addressOffset><register><name>R</name>"
                    "<addressOffset>0</addressOffset></register></cluster>"
                    "</registers></peripheral>"
                    "<peripheral><name>Q</name><baseAddress>0x8000</baseAddress><registers>"
                    "<cluster derivedFrom=\"P.CH1\"><name>ONLY</name><addressOffset>0x40</addressOffset></cluster>"
                    "<cluster derivedFrom=\"P.OUTER.IN\"><name>DEEP</name><addressOffset>0x80</addressOffset>"
                    "</cluster></registers></peripheral>");
    // A base not found, or one that holds the cluster (itself, one around
    // it, one being copied): the cluster stands with its own registers.
    QTest::newRow("clusters derived from what holds them")
        << device("<peripheral><name>P</name><registers>"
                  "<cluster derivedFrom=\"NOPE\"><name>LOST</name><register><name>OWN</name>"
                  "<addressOffset>0</addressOffset></register></cluster>"
                  "<cluster derivedFrom=\"SELF\"><name>SELF</name><addressOffset>0x10</addressOffset>"
                  "<register><name>R</name><addressOffset>0</addressOffset></register></cluster>"
                  "<cluster><name>LOOP</name><addressOffset>0x20</addressOffset>"
                  "<register><name>R</name><addressOffset>0</addressOffset></register>"
                  "<cluster derivedFrom=\"LOOP\"><name>INNER</name><addressOffset>4</addressOffset>"
                  "<register><name>S</name><addressOffset>8</addressOffset></register></cluster></cluster>"
                  "<cluster derivedFrom=\"B\"><name>A</name><addressOffset>0x40</addressOffset>"
                  "<register><name>OWN</name><addressOffset>8</addressOffset></register></cluster>"
                  "<cluster><name>B</name><addressOffset>0x80</addressOffset>"
                  "<register><name>R</name><addressOffset>0</addressOffset></register>"
                  "<cluster derivedFrom=\"A\"><name>BACK</name><addressOffset>4</addressOffset></cluster></cluster>"
                  "<cluster derivedFrom=\"LOOP\"><name>AGAIN</name><addressOffset>0x100</addressOffset></cluster>"
                  "</registers></peripheral>");
    // A derived field takes what it does not give: bits, description, access
    // (where the base gives its own) and the enumerated values where it has
    // no block; one element of a field array lends that element's bits and
    // text. The base in the same register (also as an element's name), by
    // REGISTER.FIELD from a cluster or the peripheral, by PERIPHERAL. and the
    // path from the device; a field is never its own base, and a loop lends
    // nothing on the way round.
    QTest::newRow("derived fields")
        << device("<peripheral><name>P</name><registers><register><name>CTRL</name><addressOffset>0</addressOffset>"
                  "<fields><field><name>MODE[%s]</name><dim>2</dim><dimIncrement>4</dimIncrement>"
                  "<description>mode %s</description><lsb>0</lsb><msb>1</msb><access>read-only</access>"
                  "<enumeratedValues>" + value0 + value1 + "</enumeratedValues></field>"
                  "<field derivedFrom=\"MODE1\"><name>ONE</name></field>"
                  "<field derivedFrom=\"MODE[%s]\"><name>ALL</name><bitOffset>8</bitOffset></field>"
                  "<field derivedFrom=\"ONE\"><name>CHAIN</name><description>own</description>"
                  "<access>write-only</access><enumeratedValues><name>MINE</name><enumeratedValue><name>TWO</name>"
                  "<value>2</value></enumeratedValue></enumeratedValues></field>"
                  "<field derivedFrom=\"SELF\"><name>SELF</name><lsb>12</lsb><msb>12</msb></field>"
                  "<field derivedFrom=\"LOOP2\"><name>LOOP1</name><lsb>13</lsb><msb>13</msb>"
                  "<access>read-only</access></field>"
                  "<field derivedFrom=\"LOOP1\"><name>LOOP2</name><lsb>14</lsb><msb>14</msb>"
                  "<description>two</description></field>"
                  "<field derivedFrom=\"NOPE\"><name>LOST</name><lsb>15</lsb><msb>15</msb></field>"
                  "<field derivedFrom=\"LATER\"><name>EARLY</name></field>"
                  "<field><name>LATER</name><lsb>16</lsb><msb>17</msb><description>later</description></field>"
                  "</fields></register>"
                  "<register><name>OTHER%s</name><dim>2</dim><dimIncrement>4</dimIncrement>"
                  "<addressOffset>4</addressOffset><fields>"
                  "<field derivedFrom=\"CTRL.MODE0\"><name>M</name></field>"
                  "<field derivedFrom=\"CTRL.MODE[%s]\"><name>T</name></field>"
                  "<field derivedFrom=\"P.CTRL.LATER\"><name>D</name></field>"
                  "<field derivedFrom=\"OTHER.M\"><name>N</name></field>"
                  "<field derivedFrom=\"OTHER%s.M\"><name>O</name></field>"
                  "</fields></register>"
                  "<cluster><name>CL</name><addressOffset>0x10</addressOffset>"
                  "<register><name>R</name><addressOffset>0</addressOffset><fields>"
                  "<field><name>K</name><lsb>3</lsb><msb>4</msb><enumeratedValues><name>KV</name>" + value1
                  + "</enumeratedValues></field></fields></register>"
                    "<register><name>S</name><addressOffset>4</addressOffset><fields>"
                    "<field derivedFrom=\"R.K\"><name>K</name></field>"
                    "<field derivedFrom=\"CTRL.MODE1\"><name>UP</name></field>"
                    "</fields></register></cluster>"
                    "<register><name>TOP</name><addressOffset>0x20</addressOffset><access>read-write</access>"
                    "<fields><field derivedFrom=\"CL.R.K\"><name>K</name></field></fields></register>"
                    "</registers></peripheral>");
    for (const char *name : {"peripheral_arrays.svd", "field_arrays.svd", "derived_template.svd",
                             "register_blocks.svd", "number_forms.svd", "enumerated_values.svd",
                             "repeated_fields.svd", "array_texts.svd", "derived_clusters.svd", "derived_fields.svd"})
        QTest::newRow(name) << fixture((QByteArray("constructs/") + name).constData());
    QTest::newRow("not well-formed") << device("<peripheral><name>P</name>");

    // Where the stream pass still parts from these rules (see expansionRules).
    QTest::newRow("derived field with an unnamed block of its own")
        << device("<peripheral><name>P</name><registers><register><name>R</name><addressOffset>0</addressOffset>"
                  "<fields><field><name>A</name><lsb>0</lsb><msb>0</msb><enumeratedValues>" + value1
                  + "</enumeratedValues></field><field derivedFrom=\"A\"><name>B</name><enumeratedValues>" + value0
                  + "</enumeratedValues></field></fields></register></registers></peripheral>");
    QTest::newRow("cluster derived from a plain cluster with fields")
        << device("<peripheral><name>P</name><registers><cluster><name>A</name><register><name>R</name>"
                  "<addressOffset>0</addressOffset><fields><field><name>F</name><description>d</description>"
                  "<lsb>0</lsb><msb>0</msb></field></fields></register></cluster><cluster derivedFrom=\"A\">"
                  "<name>B</name><addressOffset>0x10</addressOffset></cluster></registers></peripheral>");
    QTest::newRow("copy of a cluster whose inner cluster derives from one around it")
        << device("<peripheral><name>P</name><registers><cluster><name>A</name><cluster><name>C</name><register>"
                  "<name>R</name><addressOffset>0</addressOffset></register><cluster derivedFrom=\"A.C\"><name>E"
                  "</name><addressOffset>0x10</addressOffset></cluster></cluster></cluster><cluster derivedFrom="
                  "\"A\"><name>X</name><addressOffset>0x100</addressOffset></cluster></registers></peripheral>");
    QTest::newRow("derived cluster with two registers of a name its base lacks")
        << device("<peripheral><name>P</name><registers><cluster><name>A</name><register><name>R</name>"
                  "<addressOffset>0</addressOffset></register></cluster><cluster derivedFrom=\"A\"><name>X</name>"
                  "<addressOffset>0x100</addressOffset><register><name>S</name><addressOffset>4</addressOffset>"
                  "</register><register><name>S</name><addressOffset>8</addressOffset></register></cluster>"
                  "</registers></peripheral>");
}

void TestSvdStreamReference::expansionRules()
{
    QFETCH(QByteArray, data);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    const Expected readings = readExpected(ruleFile(name));
    QVERIFY2(readings.reader && readings.program, qPrintable(ruleFile(name)));
    const QString difference = compareReadings(data, readings, name);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The recorded mutation pass: every run in order over the seeds, the seeds'
// own readings those of these seeds, and most runs compared (the earlier
// reader's XML parser and the stream reader disagree on some text, control
// characters for one, and such runs were left out).
void TestSvdStreamReference::mutationRecord()
{
    const MutatedRuns &record = mutatedRuns();
    QVERIFY2(record.error.isEmpty(), qPrintable(record.error));
    const QVector<MutationSeed> seeds = mutationSeeds();
    for (const MutationSeed &seed : seeds) {
        QVERIFY2(!seed.data.isEmpty(), seed.name);
        QCOMPARE(readExpected(seed.expected).input,
                 QCryptographicHash::hash(seed.data, QCryptographicHash::Sha1).toHex());
    }
    int runs = 0, compared = 0;
    for (const MutatedRun &run : record.runs) {
        QCOMPARE(run.seed, runs++ % seeds.size());
        if (run.expected.reader)
            ++compared;
    }
    qInfo("%d runs, %d compared", runs, compared);
    QVERIFY(compared > runs / 2);
}

// Random edits of the small real file and of descriptions with every rule,
// the same edits on every run of the test (a fixed seed): each gives the
// readings recorded for it.
void TestSvdStreamReference::mutatedDescriptions_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Expected>("expected");
    const QVector<MutationSeed> seeds = mutationSeeds();
    QRandomGenerator random(mutationSeed);
    const std::vector<MutatedRun> &runs = mutatedRuns().runs;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const MutationSeed &seed = seeds.at(int(run % std::size_t(seeds.size())));
        const QByteArray data = mutateText(seed.data, random, pieces, maxEdits);
        if (runs[run].expected.reader || runs[run].expected.program)
            QTest::addRow("run %d, %s", int(run), seed.name) << data << runs[run].expected;
    }
}

void TestSvdStreamReference::mutatedDescriptions()
{
    QFETCH(QByteArray, data);
    QFETCH(Expected, expected);
    const QString difference = compareReadings(data, expected, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(TestSvdStreamReference)
#include "tst_svdstreamreader_reference.moc"
