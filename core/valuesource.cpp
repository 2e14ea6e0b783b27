/*
 * Keeps one process-wide ledger: the open ValueSourceScope objects, chained innermost first
 * through each scope's m_outer, and a running total of refusals. Each constructor puts its scope
 * at the front of the chain and the destructor unlinks it. noteValueRefused walks the chain to
 * count a refusal, then logs a line naming the innermost scope's source.
 */
#include "valuesource.h"

#include "consolelinks.h"
#include "errorreporter.h"

namespace {

// The scopes open now, innermost first, and the refusals of the process.
struct RefusalLedger {
    ValueSourceScope *innermost = nullptr;
    int total = 0;
};

// The ledger is a function-local static, so it is built on first use.
RefusalLedger &ledger()
{
    static RefusalLedger refusals;
    return refusals;
}

} // namespace

ValueSourceScope::ValueSourceScope(ValueSource source, Counting counting)
    : m_source(std::move(source))
    , m_counting(counting)
    , m_outer(ledger().innermost)
{
    ledger().innermost = this;
}

ValueSourceScope::ValueSourceScope(std::function<ValueSource()> describe, Counting counting)
    : m_describe(std::move(describe))
    , m_counting(counting)
    , m_outer(ledger().innermost)
{
    ledger().innermost = this;
}

ValueSourceScope::~ValueSourceScope()
{
    // Scopes live on the stack: the innermost one goes first.
    if (ledger().innermost == this)
        ledger().innermost = m_outer;
}

QString valueSourceLine(const QString &value, const ValueSource &source)
{
    // A source with an empty door gives an empty line, so noteValueRefused logs nothing for it.
    if (source.door.isEmpty())
        return QString();
    QString place;
    if (!source.file.isEmpty()) {
        const QString line = QString::number(source.line);
        place = QStringLiteral(" (<a href=\"%1\">file</a> line %2)")
                    .arg(filePositionLink(source.file, line, QStringLiteral("1")).toHtmlEscaped(), line);
    }
    return QStringLiteral("<font color=\"red\"><b>Value refused: </b></font>\"%1\" came from %2%3<br>")
        .arg(value.toHtmlEscaped(), source.door.toHtmlEscaped(), place);
}

void noteValueRefused(const QString &value)
{
    RefusalLedger &refusals = ledger();
    ++refusals.total;
    // Counts outward from the innermost scope and stops after the first Counting::Here scope.
    // Example: an Outward scope inside a Here scope inside another Outward scope; the inner two
    // count the refusal and the outermost does not.
    for (ValueSourceScope *scope = refusals.innermost; scope; scope = scope->m_outer) {
        ++scope->m_refusals;
        if (scope->m_counting == ValueSourceScope::Counting::Here)
            break;
    }
    if (refusals.innermost) {
        const QString line = valueSourceLine(value, refusals.innermost->source());
        if (!line.isEmpty())
            ::logMessage(line);
    }
}

int refusedValueCount()
{
    return ledger().total;
}
