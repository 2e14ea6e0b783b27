// The vocabulary of formulas and the all-in-one helpers.

#include "expression.h"

#include <QSet>

OperandLookup::~OperandLookup() = default;

bool isExpressionOperator(const QString &token)
{
    // Built once on first call. The match is exact and case-sensitive, so the written forms ".^",
    // ".+" and ".*" are not operators here, only the tokens they become.
    static const QSet<QString> operators = {
        QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("^"),  QStringLiteral("*"),
        QStringLiteral("/"),  QStringLiteral("<<"), QStringLiteral(">>"), QStringLiteral("<"),
        QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("=="),
        QStringLiteral("!="), QStringLiteral("?"),  QStringLiteral(":"),  QStringLiteral("~"),
        QStringLiteral("&"),  QStringLiteral("|"),  QStringLiteral("_"),  QStringLiteral("%"),
    };
    return operators.contains(token);
}

bool isMathFunction(const QString &token)
{
    static const QSet<QString> functions = {
        QStringLiteral("sin"),   QStringLiteral("cos"),   QStringLiteral("sqrt"),
        QStringLiteral("abs"),   QStringLiteral("exp"),   QStringLiteral("log"),
        QStringLiteral("log10"), QStringLiteral("trunc"), QStringLiteral("round"),
        QStringLiteral("floor"), QStringLiteral("ceil"),  QStringLiteral("rand"),
    };
    return functions.contains(token);
}

const QHash<QString, int> &operatorPrecedenceTable()
{
    // Operators absent from this table ("%", "&", "|", "_", "<<", ">>", "~") get 0 through
    // operatorPrecedence, the same rank as ":" and "?".
    static const QHash<QString, int> table = {
        {QStringLiteral(":"), 0},  {QStringLiteral("?"), 0},  {QStringLiteral(">"), 2},
        {QStringLiteral("<"), 2},  {QStringLiteral(">="), 2}, {QStringLiteral("<="), 2},
        {QStringLiteral("=="), 2}, {QStringLiteral("!="), 2}, {QStringLiteral("+"), 3},
        {QStringLiteral("-"), 3},  {QStringLiteral("*"), 4},  {QStringLiteral("/"), 4},
        {QStringLiteral("^"), 5},
    };
    return table;
}

int operatorPrecedence(const QString &op)
{
    return operatorPrecedenceTable().value(op, 0);
}

ParsedFormula parseFormula(const QString &formula)
{
    // Blanks are stripped before tokenizing, so "T_A 2" becomes the single name T_A2 here;
    // formulaError therefore checks the unstripped text with formulaTextError first.
    QString compact;
    compact.reserve(formula.size());
    for (const QChar c : formula) {
        if (!c.isSpace())
            compact.append(c);
    }
    ParsedFormula parsed;
    // A fresh ParsedFormula has empty lists, which matters because the tokenizer only appends to
    // them.
    tokenizeExpression(compact, &parsed.tokens, &parsed.numbers, &parsed.names, &parsed.hasString);
    // The same numbers and names lists go along so the converter can tell operand tokens from the
    // tokens it drops.
    parsed.postfix = infixToPostfix(parsed.tokens, parsed.numbers, parsed.names);
    return parsed;
}

// A character that may stand inside an operand: a name, a number, a
// reference with its keyword, a quoted text.
static bool isOperandCharacter(QChar c)
{
    // The double quote counts as an operand character, so a quoted text separated from a name by a
    // blank is caught too.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('$')
        || c == QLatin1Char('"');
}

QString formulaTextError(const QString &formula)
{
    bool quoted = false;
    QChar before;
    bool blankSince = false;
    for (const QChar c : formula) {
        if (c.isSpace() && !quoted) {
            // Only blanks after some earlier character count: leading blanks never trigger the
            // error. Blanks inside quotes do not reach this line.
            blankSince = !before.isNull();
            continue;
        }
        // Example "T_A 2": before is 'A', the blank sets blankSince, then '2' finds operand
        // characters on both sides.
        if (blankSince && isOperandCharacter(before) && isOperandCharacter(c))
            return QStringLiteral("two operands with only a blank between them");
        blankSince = false;
        // An unclosed quote leaves quoted true, which also turns off the trailing-operator check
        // below.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        before = c;
    }
    static const QString operatorCharacters = QStringLiteral("+-*/^<>=!?:~&|%");
    if (!quoted && !before.isNull() && operatorCharacters.contains(before))
        return QStringLiteral("the formula ends where an operand belongs");
    return QString();
}

QString numberOperandError(const QStringList &numbers, const std::function<bool(const QString &)> &isName)
{
    for (const QString &number : numbers) {
        // Quoted texts pass unread. An empty isName is false in the test, so it knows no names.
        if (number.startsWith(QLatin1Char('"')) || isNumberOperand(number) || (isName && isName(number)))
            continue;
        return QStringLiteral("\"%1\" is no number").arg(number);
    }
    return QString();
}

QString formulaError(const QString &formula, const std::function<bool(const QString &)> &isName)
{
    // The checks run in order and the first non-empty message wins.
    const QString blanks = formulaTextError(formula);
    if (!blanks.isEmpty())
        return blanks;
    const ParsedFormula parsed = parseFormula(formula);
    const QString syntax = formulaSyntaxError(parsed.tokens, parsed.numbers, parsed.names);
    if (!syntax.isEmpty())
        return syntax;
    return numberOperandError(parsed.numbers, isName);
}

double evaluateFormula(const ParsedFormula &formula, OperandLookup *lookup, bool *ok)
{
    // ok may be null: evaluatePostfix then writes to a local flag.
    return evaluatePostfix(formula.postfix, formula.numbers, formula.names, lookup, ok);
}
