// VERSION, the dumps of variables and elements, LOGSETDEFS and the
// generator of random test input.
#include "activeelement.h"
#include "dataclass.h"
#include "elementcapabilities.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "scriptengine.h"
#include "scriptfieldselectors.h"
#include "scripthost.h"
#include "textfilewriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>

// Fills %1 .. %n of pattern in one pass, so that a value holding "%" is
// never taken for a placeholder.
static QString fillPlaceholders(const QString &pattern, const QStringList &values)
{
    QString result;
    for (int i = 0; i < pattern.size(); ++i) {
        // "%0" and a "%" not followed by a digit are copied as they stand.
        if (pattern.at(i) == QLatin1Char('%') && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            int number = pattern.at(i + 1).digitValue();
            int length = 2;
            if (i + 2 < pattern.size() && pattern.at(i + 2).isDigit()) {
                const int two = number * 10 + pattern.at(i + 2).digitValue();
                // Two digits are taken only when they name an existing value. With 10 values,
                // "%10" is value 10; with 9 values it becomes value 1 followed by "0".
                if (two >= 1 && two <= values.size()) {
                    number = two;
                    length = 3;
                }
            }
            if (number >= 1 && number <= values.size()) {
                result += values.at(number - 1);
                // Skips the rest of the placeholder; the loop's own increment skips its last
                // character.
                i += length - 1;
                continue;
            }
        }
        result += pattern.at(i);
    }
    return result;
}

static QString nameOf(ActiveElement *element)
{
    QObject *object = objectOf(element);
    return object ? object->objectName() : QString();
}

static bool version(ScriptEngine &engine, const ScriptCall &)
{
    if (!engine.host())
        return true;
    QStringList texts = engine.host()->versionTexts();
    // Padding to ten values gives every placeholder up to %10 a value, so missing texts print
    // empty rather than as "%10" read as %1 followed by "0".
    while (texts.size() < 10)
        texts.append(QString());
    for (QString &text : texts)
        text = text.toHtmlEscaped();
    engine.consolePrint(fillPlaceholders(
        QStringLiteral("Version    : %1<br>Executable : %2<br>Current dir: %3<br>Script dir : %4<br>"
                       "Work dir   : %5<br>XML dir    : %6<br>Tyk dir    : %7<br>Current XML: %8<br>"
                       "Current svd: %9<br>Current mig: %10<br>"),
        texts));
    return true;
}

static bool dumpVariables(ScriptEngine &engine, const ScriptCall &)
{
    if (!engine.host())
        return true;
    const QHash<QString, DataClass *> variables = engine.host()->scriptVariables();
    // Lines follow hash order, not name order. Null entries are skipped.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        if (it.value())
            engine.consolePrint(QStringLiteral("%1 == %2<br>").arg(it.key().toHtmlEscaped(), QString::number(it.value()->value())));
    }
    return true;
}

static bool dumpObjects(ScriptEngine &engine, const ScriptCall &)
{
    if (!engine.host())
        return true;
    for (ActiveElement *element : engine.host()->scriptElements()) {
        engine.consolePrint(QStringLiteral("%1(%2) == %3<br>")
                                .arg(nameOf(element).toHtmlEscaped(), element->value(KeywordTypeInfo, 1).toHtmlEscaped(),
                                     element->value(KeywordValue, 1).toHtmlEscaped()));
        // Pending events are processed after each element, so the GUI keeps responding during a
        // long dump.
        QCoreApplication::processEvents();
    }
    return true;
}

static bool dump(ScriptEngine &engine, const ScriptCall &call)
{
    ScriptHost *host = engine.host();
    if (!host)
        return true;
    const QString name = call.parameter(0);
    // A variable of that name takes precedence, and the field parameter is then ignored.
    if (DataClass *variable = host->scriptVariables().value(name)) {
        engine.consolePrint(QStringLiteral("Dump(%1<b>) == %2<br>").arg(name.toHtmlEscaped(), QString::number(variable->value())));
        return true;
    }
    const ScriptFieldSelectors::DumpField field = ScriptFieldSelectors::dumpField(call.parameter(1).toInt());
    ActiveElement *element = host->elementByObjectName(name);
    // An unknown object name prints nothing and is not reported.
    if (!element)
        return true;
    const QString lockedBy = element->lockedByNames().join(QStringLiteral(", "));
    const QString locking = element->lockingNames().join(QStringLiteral(", "));
    // An empty lock list prints as a single space.
    const QString part4 = lockedBy.isEmpty() ? QStringLiteral(" ") : QStringLiteral("Locked by: ") + lockedBy;
    const QString part5 = locking.isEmpty() ? QStringLiteral(" ") : QStringLiteral("Locking: ") + locking;
    engine.consolePrint(QStringLiteral("Dump(%1.%2<b>) == %3 <font color=\"red\">  %4 %5</b></font><br>")
                            .arg(name.toHtmlEscaped(), field.name, element->value(field.keyword, 1).toHtmlEscaped(),
                                 part4.toHtmlEscaped(), part5.toHtmlEscaped()));
    return true;
}

// The file made whole in memory, written once through the file writer
// (its line ends as they are); a refusal or failure is reported.
static void writeWholeFile(const QString &fileName, WrittenKind kind, const QString &text)
{
    TextFileWriter writer(fileName, kind);
    // The text is encoded as UTF-8 with its line ends untouched, and written once.
    writer.setDiskBytes(text.toUtf8());
    writeReported(writer);
}

static bool dumpAll(ScriptEngine &engine, const ScriptCall &call)
{
    ScriptHost *host = engine.host();
    if (!host)
        return true;
    QList<ActiveElement *> elements = host->scriptElements();
    // A stable sort by object name keeps equal names in host order; an element without an object
    // has an empty name and sorts first.
    std::stable_sort(elements.begin(), elements.end(),
                     [](ActiveElement *a, ActiveElement *b) { return nameOf(a) < nameOf(b); });
    QString text;
    QTextStream out(&text);
    for (ActiveElement *element : qAsConst(elements)) {
        // "L"/"U" show locked or unlocked, and "E"/"D" show enabled or disabled.
        out << QStringLiteral("%1(%2) == %3 (%4/%5)\n")
                   .arg(nameOf(element), element->value(KeywordTypeInfo, 1), element->value(KeywordValue, 1),
                        element->isLocked() ? QStringLiteral("L") : QStringLiteral("U"),
                        host->elementEnabled(objectOf(element)) ? QStringLiteral("E") : QStringLiteral("D"));
    }
    const QHash<QString, DataClass *> variables = host->scriptVariables();
    QStringList names;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        // These names are left out of the file, as are null entries. Because of this filter, the
        // value looked up below is never null.
        if (it.key() != QLatin1String("$ADDRESS$") && it.key() != QLatin1String("$FUNC$")
            && it.key() != QLatin1String("$VALUE$") && it.key() != QLatin1String("dummy_define") && it.value())
            names.append(it.key());
    }
    // Variables are sorted by name, so the file does not depend on hash order.
    std::sort(names.begin(), names.end());
    for (const QString &name : qAsConst(names))
        out << name << " == " << variables.value(name)->value() << '\n';
    out.flush();
    writeWholeFile(call.parameter(0), WrittenKind::Dump, text);
    return true;
}

static bool logSetDefs(ScriptEngine &engine, const ScriptCall &call)
{
    if (engine.host())
        engine.host()->setLogSetDefs(call.parameter(0).toInt() != 0);
    return true;
}

// The test-input generator's own 15-bit sequence: the same seed gives the
// same draws on every platform, each in 0..32767.
class TestInputRandom
{
public:
    explicit TestInputRandom(quint32 seed) : m_state(seed) {}
    quint32 draw()
    {
        // Unsigned arithmetic wraps modulo 2^32. Worked draw: seed 1 makes the state 1103527590,
        // 1103527590 / 65536 = 16838, and 16838 % 32768 = 16838.
        m_state = m_state * 1103515245u + 12345u;
        return (m_state / 65536u) % 32768u;
    }
    // A fraction 0 <= r < 1.
    double fraction() { return draw() / 32768.0; }

private:
    quint32 m_state;
};

static qint64 randomInRange(TestInputRandom &random, double lo, double hi)
{
    // trunc rounds toward zero, so values lie in lo up to, but not including, hi. For example, lo
    // -5, hi 5 and fraction 0.05 give -4.5, which becomes -4.
    return qint64(std::trunc(random.fraction() * (hi - lo) + lo));
}

static bool generateTestInput(ScriptEngine &engine, const ScriptCall &call)
{
    ScriptHost *host = engine.host();
    if (!host)
        return true;
    // A seed that is not a number reads as 0, which still gives a fixed sequence.
    TestInputRandom random(call.parameter(1).trimmed().toUInt());
    QString text;
    QTextStream out(&text);
    auto set = [&out](const QString &name, qint64 value) {
        out << "Set(" << name << ", " << QString::number(value) << ")\n";
    };
    for (ActiveElement *element : host->scriptElements()) {
        QObject *object = objectOf(element);
        // An element without an object writes nothing and consumes no draws, so it does not shift
        // the sequence for later elements.
        if (!object)
            continue;
        const QString name = object->objectName();
        const TestInputElement *input = capabilityOf<TestInputElement>(element);
        // An element without the test-input capability contributes no lines here, but it can still
        // get the TestText line below.
        const QList<TestInputLine> lines = input ? input->testInputLines() : QList<TestInputLine>();
        for (const TestInputLine &line : lines) {
            // Each click line uses one draw, and an odd draw comments it out. Each set line also
            // uses one draw, so the same seed and the same elements give the same file.
            if (line.form == TestInputLine::Click)
                out << (random.draw() % 2 ? "//Clicked(" : "Clicked(") << name << ")\n";
            else
                set(name, randomInRange(random, line.low, line.high));
        }
        if (holdsText(object))
            out << "Set(" << name << ", TestText)\n";
    }
    out.flush();
    // The output is written as a script, so it can be run as test input.
    writeWholeFile(call.parameter(0), WrittenKind::Script, text);
    return true;
}

QVector<ScriptCommand> dumpCommands()
{
    return {
        {QStringLiteral("VERSION"), 0, version},
        {QStringLiteral("DUMPVARIABLES"), 0, dumpVariables},
        {QStringLiteral("DUMPOBJECTS"), 0, dumpObjects},
        {QStringLiteral("DUMPALL"), 1, dumpAll},
        {QStringLiteral("DUMP"), 2, dump},
        {QStringLiteral("LOGSETDEFS"), 1, logSetDefs},
        {QStringLiteral("GENERATETESTINPUT"), 1, generateTestInput},
    };
}
