/*
 * Exercises the formula engine from text to value: tokenizeExpression splits a formula into
 * tokens, numbers and names, parseFormula turns these into a postfix list, and evaluateFormula or
 * evaluatePostfix reduces that list, asking an OperandLookup for the names and reporting those it
 * cannot read. applyOperator and getValue are also checked on their own, for the integer
 * conversions each operator makes and for how a single operand is read. Further tests cover the
 * seeded rand generator, the renaming of operands and references in formulas, assignment lists and
 * counted lists, and the messages of formulaSyntaxError and formulaError. Most tests are
 * data-driven: each _data function fills rows that its test function fetches, and every evaluating
 * row takes a fresh table lookup, so reports never carry over from one row to the next.
 */
#include "expression.h"
#include "expressionrename.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Quiet NaN lets rows check how comparisons, conditions and integer conversions treat it; for
// example NaN % 3 gives 0.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Names resolved from a table; every report is kept.
class TableLookup : public OperandLookup
{
public:
    // Sets *found from the table; an unknown name gets QHash::value's default of 0.0 with found
    // false.
    double operandValue(const QString &operand, bool *found) override
    {
        *found = values.contains(operand);
        return values.value(operand);
    }
    // Keeps every reported operand in order, so a row can compare the whole list, duplicates
    // included.
    void reportInvalidFormulaValue(const QString &operand) override { reported.append(operand); }

    QHash<QString, double> values;
    QStringList reported;
};

// Returns the fixed operand table for the evaluation rows; for example sqrt(a+b+6) reads 6+4+6 =
// 16 and gives 4.
TableLookup standardLookup()
{
    TableLookup lookup;
    // neg and big feed the rows on unsigned wrapping (-1 becomes all ones, big wraps to 5), and
    // nanv feeds the NaN comparison and condition rows.
    lookup.values = {
        {QStringLiteral("x"), 3},
        {QStringLiteral("a"), 6},
        {QStringLiteral("b"), 4},
        {QStringLiteral("c"), 2},
        {QStringLiteral("pump.value"), 7},
        {QStringLiteral("t[3]"), 9},
        {QStringLiteral("neg"), -1},
        {QStringLiteral("big"), 4294967296.0 + 5}, // 2^32 + 5
        {QStringLiteral("nanv"), notANumber},
    };
    return lookup;
}

// Splits on spaces and drops empty parts, so words("") is an empty list; no expected token can
// hold a space.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Each slot with a _data partner runs once for every row that the partner adds.
class TestExpression : public QObject
{
    Q_OBJECT

private slots:
    void syntaxErrors_data();
    void syntaxErrors();
    void errorsAsWritten_data();
    void errorsAsWritten();
    void numbersThatAreNamesOfTheLookup();
    void tokenizes_data();
    void tokenizes();
    void tokenizerAppendsAndResetsTextFlag();
    void convertsToPostfix_data();
    void convertsToPostfix();
    void evaluates_data();
    void evaluates();
    void appliesOperator_data();
    void appliesOperator();
    void resolvesOperands_data();
    void resolvesOperands();
    void knowsNoNamesWithoutLookup();
    void reEvaluatesKeptPostfixWithNewValues();
    void randIsSeededFifteenBitSequence();
    void randInFormulaDrawsFromGenerator();
    void textComparisonHasThreeEntryPostfix_data();
    void textComparisonHasThreeEntryPostfix();
    void renamesOperandsAsWritten_data();
    void renamesOperandsAsWritten();
    void renamesWholeReferences_data();
    void renamesWholeReferences();
};

// The columns are the token list and the operands, split into numbers and names; an index
// expression or a name with a leading minus is listed whole.
void TestExpression::tokenizes_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("names");

    // operators
    QTest::newRow("arithmetic") << "1+2*3" << words("1 + 2 * 3") << words("1 2 3") << words("");
    QTest::newRow("shift left") << "a<<2" << words("a << 2") << words("2") << words("a");
    QTest::newRow("less or equal") << "a<=b" << words("a <= b") << words("") << words("a b");
    QTest::newRow("single less") << "a<b" << words("a < b") << words("") << words("a b");
    QTest::newRow("not equal") << "a!=b" << words("a != b") << words("") << words("a b");
    // Dot operators come out as one-character tokens: .+ as |, .* as &, and .^ as _, the same
    // tokens the applyOperator rows use.
    QTest::newRow("dot plus is or") << "a.+b" << words("a | b") << words("") << words("a b");
    QTest::newRow("dot star is and") << "a.*b" << words("a & b") << words("") << words("a b");
    QTest::newRow("dot caret is xor") << "a.^b" << words("a _ b") << words("") << words("a b");
    // A dot between digits is a decimal point and stays inside the number.
    QTest::newRow("decimal point") << "1.5+1" << words("1.5 + 1") << words("1.5 1") << words("");
    // A dot followed by a letter stays inside the name, so a keyword reference such as pump.value
    // is one operand.
    QTest::newRow("keyword reference") << "pump.value*2" << words("pump.value * 2") << words("2")
                                       << words("pump.value");
    QTest::newRow("hex operand") << "0x1F&a" << words("0x1F & a") << words("0x1F") << words("a");
    // Everything between [ and ] belongs to the name, operators included.
    QTest::newRow("index keeps operators") << "t[a+1]*2" << words("t[a+1] * 2") << words("2")
                                           << words("t[a+1]");
    // With no closing ], the name takes the rest of the formula.
    QTest::newRow("unclosed index takes the rest") << "t[3+1" << words("t[3+1") << words("")
                                                   << words("t[3+1");
    // A lone = is kept as a token here; the postfix step drops it later.
    QTest::newRow("lone equals sign") << "a=1" << words("a = 1") << words("1") << words("a");
    // A trailing operator is dropped while tokenizing.
    QTest::newRow("trailing operator dropped") << "a*" << words("a") << words("") << words("a");

    // unary minus
    QTest::newRow("after operator") << "x*-2" << words("x * ( 0 - 2 )") << words("0 2")
                                    << words("x");
    QTest::newRow("leading number") << "-5" << words("-5") << words("-5") << words("");
    QTest::newRow("leading name") << "-x" << words("-x") << words("") << words("-x");
    // After a binary minus, a second minus is joined to its number as -1 instead of being
    // expanded.
    QTest::newRow("minus minus number") << "a--1" << words("a - -1") << words("-1") << words("a");
    // A minus right after ( is expanded too, so the group ends up with doubled parentheses.
    QTest::newRow("in parentheses") << "(-5)" << words("( ( 0 - 5 ) )") << words("0 5")
                                    << words("");
    QTest::newRow("after plus") << "a+-1" << words("a + ( 0 - 1 )") << words("0 1") << words("a");
    QTest::newRow("after equality") << "a==-1" << words("a == ( 0 - 1 )") << words("0 1")
                                    << words("a");
    // After a single <, -x is expanded as well: 0 goes to the numbers and x to the names.
    QTest::newRow("after single less") << "a<-x" << words("a < ( 0 - x )") << words("0")
                                       << words("a x");
    // Each minus is expanded in turn, which nests the groups: ( 0 - ( 0 - 2 ) ).
    QTest::newRow("twice") << "x*--2" << words("x * ( 0 - ( 0 - 2 ) )") << words("0 0 2")
                           << words("x");
    // Before a group or a call, the inserted group closes only after the whole group or call.
    QTest::newRow("before a group") << "x*-(b+c)" << words("x * ( 0 - ( b + c ) )") << words("0")
                                    << words("x b c");
    QTest::newRow("before a function") << "x*-sin(1)" << words("x * ( 0 - sin ( 1 ) )")
                                       << words("0 1") << words("x");

    // parentheses
    QTest::newRow("group after single less") << "a<(b+1)" << words("a < ( b + 1 )") << words("1")
                                             << words("a b");
    // A stray ) is kept as a token; the postfix step discards it.
    QTest::newRow("stray closing") << "1)+2" << words("1 ) + 2") << words("1 2") << words("");

    // functions
    QTest::newRow("function call") << "sin(0)" << words("sin ( 0 )") << words("0") << words("");
    // rand is known as a function, so it is listed in neither numbers nor names.
    QTest::newRow("rand") << "rand(0)" << words("rand ( 0 )") << words("0") << words("");
    // Function names match case-sensitively: SIN becomes a name operand, yet its ( and ) tokens
    // stay.
    QTest::newRow("function name is case-sensitive") << "SIN(0)" << words("SIN ( 0 )")
                                                     << words("0") << words("SIN");
}

void TestExpression::tokenizes()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, tokens);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, names);

    QStringList gotTokens, gotNumbers, gotNames;
    // hasString starts as true, so the row proves that the tokenizer clears it for a formula
    // without quoted text.
    bool hasString = true;
    tokenizeExpression(formula, &gotTokens, &gotNumbers, &gotNames, &hasString);
    QCOMPARE(gotTokens, tokens);
    QCOMPARE(gotNumbers, numbers);
    QCOMPARE(gotNames, names);
    QVERIFY(!hasString);
}

// A caller may collect several formulas in one set of lists; the text flag
// belongs to the last formula only.
void TestExpression::tokenizerAppendsAndResetsTextFlag()
{
    QStringList tokens, numbers, names;
    bool hasString = false;
    // The quoted text keeps its quotes and is listed among the numbers, not the names.
    tokenizeExpression(QStringLiteral("MODE==\"on\""), &tokens, &numbers, &names, &hasString);
    QVERIFY(hasString);
    // The second call appends to the same lists but sets the flag from its own formula alone.
    tokenizeExpression(QStringLiteral("x+1"), &tokens, &numbers, &names, &hasString);
    QVERIFY(!hasString);
    QCOMPARE(tokens, words("MODE == \"on\" x + 1"));
    QCOMPARE(numbers, words("\"on\" 1"));
    QCOMPARE(names, words("MODE x"));

    // "-" right after the first formula's last token is still a leading minus.
    tokenizeExpression(QStringLiteral("-2"), &tokens, &numbers, &names, &hasString);
    // Had the tokenizer looked at the appended list, the 1 before this minus would have made it
    // binary.
    QCOMPARE(tokens.last(), QStringLiteral("-2"));
}

void TestExpression::convertsToPostfix_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("postfix");

    // operators and precedence
    QTest::newRow("product before sum") << "1+2*3" << "1 2 3 * +";
    QTest::newRow("parentheses") << "(1+2)*3" << "1 2 + 3 *";
    QTest::newRow("left to right") << "1-2-3" << "1 2 - 3 -";
    // The result 2 3 2 ^ ^ means 2^(3^2), so ^ groups to the right.
    QTest::newRow("power groups right") << "2^3^2" << "2 3 2 ^ ^";
    // a^b*c is a^(b*c), since a product after ^ is worked out first, while a*b^c is a*(b^c).
    QTest::newRow("power takes the rest") << "a^b*c" << "a b c * ^";
    QTest::newRow("power after product") << "a*b^c" << "a b c ^ *";
    // % ranks below + on both sides: a%b+c is a%(b+c) and a+b%c is (a+b)%c, so 7%4+1 = 7%5 = 2 and
    // 1+7%4 = 8%4 = 0.
    QTest::newRow("remainder takes the rest") << "a%b+c" << "a b c + %";
    QTest::newRow("remainder after sum") << "a+b%c" << "a b + c %";
    // a<<b+c shifts a by the sum b+c.
    QTest::newRow("shift takes the rest") << "a<<b+c" << "a b c + <<";
    QTest::newRow("comparison after arithmetic") << "a+b<c*2" << "a b + c 2 * <";
    // Both branches come before the colon, and the condition's ? comes last, after the pair.
    QTest::newRow("conditional") << "c?a:b" << "c a b : ?";
    QTest::newRow("conditional after comparison") << "3>2?10:20" << "3 2 > 10 20 : ?";
    // c?a:b?x:c groups as c?a:(b?x:c), the inner conditional sitting whole in the else branch.
    QTest::newRow("nested conditional groups right") << "c?a:b?x:c" << "c a b x c : ? : ?";
    // In postfix a function follows its argument.
    QTest::newRow("function") << "sin(0)" << "0 sin";
    QTest::newRow("function in a sum") << "sin(x)+1" << "x sin 1 +";
    // Once = is dropped, two operands are left with no operator between them.
    QTest::newRow("lone equals sign dropped") << "a=1" << "a 1";

    // stray and missing parentheses
    QTest::newRow("stray closing") << "1)+2" << "1 2 +";
    QTest::newRow("extra closing") << "(1+2))*3" << "1 2 + 3 *";
    QTest::newRow("closing only") << ")" << "";
    // An unclosed ( stops the conversion: b is still output, but the + before the group is lost.
    QTest::newRow("unclosed group stops the rest") << "a+(b" << "a b";
    // A function name with no call is output as a plain token.
    QTest::newRow("function name inside a group") << "(sin)" << "sin";
}

void TestExpression::convertsToPostfix()
{
    QFETCH(QString, formula);
    QFETCH(QString, postfix);

    const ParsedFormula parsed = parseFormula(formula);
    QCOMPARE(parsed.postfix.join(QLatin1Char(' ')), postfix);
}

void TestExpression::evaluates_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("reported");

    const QStringList none;

    // literal evaluation
    QTest::newRow("one number") << "5" << 5.0 << true << none;
    QTest::newRow("leading minus number") << "-5" << -5.0 << true << none;
    QTest::newRow("fraction") << "1.5" << 1.5 << true << none;
    QTest::newRow("hex operand") << "0x10+1" << 17.0 << true << none;
    QTest::newRow("number in parentheses") << "(5)" << 5.0 << true << none;
    // An empty formula gives 0 with ok true.
    QTest::newRow("empty formula") << "" << 0.0 << true << none;
    QTest::newRow("blanks removed") << " 1 + 2 " << 3.0 << true << none;

    // arithmetics and precedence
    QTest::newRow("product before sum") << "1+2*3" << 7.0 << true << none;
    QTest::newRow("parentheses") << "(1+2)*3" << 9.0 << true << none;
    QTest::newRow("subtraction left to right") << "10-4-3" << 3.0 << true << none;
    QTest::newRow("division in doubles") << "7/2" << 3.5 << true << none;
    // Division follows double arithmetic, so 1/0 is +infinity with ok still true.
    QTest::newRow("division by zero") << "1/0" << infinity << true << none;
    QTest::newRow("power groups right") << "2^3^2" << 512.0 << true << none;
    QTest::newRow("power takes the product") << "2^3*2" << 64.0 << true << none;
    QTest::newRow("power before product") << "2*3^2" << 18.0 << true << none;
    QTest::newRow("remainder takes the sum") << "7%4+1" << 2.0 << true << none;
    QTest::newRow("remainder after sum") << "1+7%4" << 0.0 << true << none;
    // A zero divisor gives -1 and leaves ok true.
    QTest::newRow("remainder by zero") << "7%0" << -1.0 << true << none;
    // -7%2 is -1: the sign follows the dividend, as with C's integer %.
    QTest::newRow("remainder sign follows dividend") << "-7%2" << -1.0 << true << none;

    // unary minus
    QTest::newRow("after product") << "x*-2" << -6.0 << true << none;
    QTest::newRow("in parentheses") << "(-5)" << -5.0 << true << none;
    // a--1 is 6 - (-1) = 7.
    QTest::newRow("minus minus number") << "a--1" << 7.0 << true << none;
    QTest::newRow("after plus") << "a+-1" << 5.0 << true << none;
    QTest::newRow("twice") << "x*--2" << 6.0 << true << none;
    // x*-(a+b) is 3 * -(6+4) = -30.
    QTest::newRow("before a group") << "x*-(a+b)" << -30.0 << true << none;
    QTest::newRow("before a function") << "x*-sqrt(4)" << -6.0 << true << none;
    // The minus after ^ is expanded like any other, so the result is 2^(0-1) = 0.5.
    QTest::newRow("exponent") << "2^-1" << 0.5 << true << none;
    // -x is tokenized as one name, which the table lacks, so it is reported exactly as written and
    // counts 0.
    QTest::newRow("leading name unknown") << "-x" << 0.0 << true << QStringList{"-x"};

    // comparisons
    QTest::newRow("greater") << "3>2" << 1.0 << true << none;
    QTest::newRow("less false") << "3<2" << 0.0 << true << none;
    QTest::newRow("less or equal") << "2<=2" << 1.0 << true << none;
    QTest::newRow("greater or equal false") << "2>=3" << 0.0 << true << none;
    QTest::newRow("equal") << "2==2" << 1.0 << true << none;
    // -1 is expanded to (0-1), which equals neg's value of -1.
    QTest::newRow("equal to negative") << "neg==-1" << 1.0 << true << none;
    QTest::newRow("not equal false") << "2!=2" << 0.0 << true << none;
    QTest::newRow("single less before a group") << "a<(b+3)" << 1.0 << true << none;
    // a>-x is 6 > -3, so 1.
    QTest::newRow("single greater before minus name") << "a>-x" << 1.0 << true << none;
    // NaN compares unequal to everything, itself included.
    QTest::newRow("NaN equals nothing") << "nanv==nanv" << 0.0 << true << none;
    QTest::newRow("NaN differs from itself") << "nanv!=nanv" << 1.0 << true << none;

    // conditional
    QTest::newRow("true branch") << "3>2?10:20" << 10.0 << true << none;
    // The condition is truncated toward zero before it is tested, so 0.5 takes the else branch.
    QTest::newRow("condition truncated to zero") << "0.5?10:20" << 20.0 << true << none;
    // 0?1:(0?2:3): both conditions are 0, so the result is the last branch, 3.
    QTest::newRow("nested, inner taken") << "0?1:0?2:3" << 3.0 << true << none;
    QTest::newRow("nested, outer taken") << "1?1:0?2:3" << 1.0 << true << none;
    QTest::newRow("branches with operators") << "a>5?a*2:a" << 12.0 << true << none;
    QTest::newRow("negative branch") << "c==2?-1:1" << -1.0 << true << none;
    // A NaN condition takes the true branch, so it does not count as zero the way 0.5 does.
    QTest::newRow("NaN condition holds") << "nanv?1:2" << 1.0 << true << none;

    // bitwise operators and shifts
    QTest::newRow("and") << "12.*10" << 8.0 << true << none;
    QTest::newRow("or") << "12.+3" << 15.0 << true << none;
    QTest::newRow("xor") << "12.^10" << 6.0 << true << none;
    // 0x80000000 | 1 stays 2147483649 because the result is read as an unsigned 32-bit value.
    QTest::newRow("or keeps bit 31 unsigned") << "0x80000000.+1" << 2147483649.0 << true << none;
    // -1 wraps to 0xFFFFFFFF, so & 0xFF keeps 255; big, 2^32+5, wraps to 5.
    QTest::newRow("negative and wraps") << "neg.*0xFF" << 255.0 << true << none;
    QTest::newRow("beyond 32 bits and wraps") << "big.*0xFF" << 5.0 << true << none;
    QTest::newRow("shift left") << "1<<4" << 16.0 << true << none;
    QTest::newRow("shift right") << "256>>4" << 16.0 << true << none;
    // A negative count shifts the other way: 4<<-1 is 4>>1 = 2.
    QTest::newRow("shift left by minus one") << "4<<-1" << 2.0 << true << none;
    // Shifts work in 64 bits: 1<<63 gives 2^63, and a count of 64 gives 0.
    QTest::newRow("shift left by 63") << "1<<63" << 9223372036854775808.0 << true << none;
    QTest::newRow("shift left by 64") << "1<<64" << 0.0 << true << none;

    // the functions
    QTest::newRow("sin") << "sin(0)" << 0.0 << true << none;
    QTest::newRow("cos") << "cos(0)" << 1.0 << true << none;
    // sqrt(6+4+6) = sqrt(16) = 4.
    QTest::newRow("sqrt of a sum") << "sqrt(a+b+6)" << 4.0 << true << none;
    QTest::newRow("abs of negative") << "abs(-3)" << 3.0 << true << none;
    QTest::newRow("exp") << "exp(0)" << 1.0 << true << none;
    QTest::newRow("log is natural") << "log(1)" << 0.0 << true << none;
    QTest::newRow("log10") << "log10(1000)" << 3.0 << true << none;
    QTest::newRow("trunc toward zero") << "trunc(-2.7)" << -2.0 << true << none;
    // round moves halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    QTest::newRow("round half away from zero") << "round(2.5)" << 3.0 << true << none;
    QTest::newRow("round negative half") << "round(-2.5)" << -3.0 << true << none;
    QTest::newRow("floor") << "floor(-2.5)" << -3.0 << true << none;
    QTest::newRow("ceil") << "ceil(2.1)" << 3.0 << true << none;
    // floor(-1.5) is -2, and abs of it is 2.
    QTest::newRow("function of function") << "abs(floor(-1.5))" << 2.0 << true << none;

    // operand lookup
    QTest::newRow("keyword reference") << "pump.value*2" << 14.0 << true << none;
    QTest::newRow("indexed name") << "t[3]+1" << 10.0 << true << none;
    // An unknown name is reported and counts 0, so x+unknown is 3+0.
    QTest::newRow("unknown name reported, counts 0") << "x+unknown" << 3.0 << true
                                                     << QStringList{"unknown"};
    QTest::newRow("unknown one-token formula") << "unknown" << 0.0 << true
                                               << QStringList{"unknown"};
    // 0xZZ does not read as hex and is no table name, so it is reported and counts 0, giving 0+1 =
    // 1.
    QTest::newRow("bad hex reported") << "0xZZ+1" << 1.0 << true << QStringList{"0xZZ"};

    // malformed formulas
    QTest::newRow("lone equals sign") << "a=1" << 0.0 << true << none;
    // A tilde with only one value is skipped with ok true; between two values it has no rule and
    // clears ok.
    QTest::newRow("tilde with one value skipped") << "~1" << 0.0 << true << none;
    QTest::newRow("tilde has no rule") << "2~1" << 0.0 << false << none;
    // A ? without its colon clears ok.
    QTest::newRow("question mark without colon") << "c?a" << 0.0 << false << none;
    QTest::newRow("operator without left value") << "1+" << 0.0 << true << none;
    // The stray ) is skipped, which leaves 1+2 = 3.
    QTest::newRow("stray closing") << "1)+2" << 3.0 << true << none;
    QTest::newRow("closing only") << ")" << 0.0 << true << none;
    QTest::newRow("openings only") << "((((" << 0.0 << true << none;
    // Of these operator characters, only / and % are read as operand names and reported.
    QTest::newRow("operator characters as operands")
        << "*/^%<<" << 0.0 << true << QStringList{"/", "%"};
    // A colon without a condition gives 0 and leaves ok true.
    QTest::newRow("colon without condition") << "1:2" << 0.0 << true << none;
}

void TestExpression::evaluates()
{
    QFETCH(QString, formula);
    QFETCH(double, value);
    QFETCH(bool, ok);
    QFETCH(QStringList, reported);

    // Each row gets a fresh table, so reported holds this formula's reports and nothing else.
    TableLookup lookup = standardLookup();
    // gotOk starts as the opposite of the expected value, which proves that evaluateFormula writes
    // it.
    bool gotOk = !ok;
    const double got = evaluateFormula(parseFormula(formula), &lookup, &gotOk);
    QCOMPARE(got, value);
    QCOMPARE(gotOk, ok);
    QCOMPARE(lookup.reported, reported);
}

void TestExpression::appliesOperator_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");

    // remainder in 32-bit signed integers
    QTest::newRow("smallest int % -1") << -2147483648.0 << "%" << -1.0 << 0.0 << true;
    // 2^32+7 wraps to 7, and 7 % 4 = 3.
    QTest::newRow("% dividend wraps") << 4294967296.0 + 7 << "%" << 4.0 << 3.0 << true;
    // A divisor of 2^32 wraps to 0, which gives the zero-divisor result of -1.
    QTest::newRow("% divisor wraps to 0") << 5.0 << "%" << 4294967296.0 << -1.0 << true;
    // The row expects 1e300 to wrap to 0, so the remainder is 0.
    QTest::newRow("% huge dividend wraps to 0") << 1e300 << "%" << 7.0 << 0.0 << true;
    // A NaN or infinite dividend converts to 0; a NaN divisor converts to 0 too, which gives -1.
    QTest::newRow("% NaN dividend") << notANumber << "%" << 3.0 << 0.0 << true;
    QTest::newRow("% NaN divisor") << 3.0 << "%" << notANumber << -1.0 << true;
    QTest::newRow("% infinite dividend") << infinity << "%" << 3.0 << 0.0 << true;
    // 7 % -2 = 1, since the divisor's sign does not affect the result.
    QTest::newRow("% negative divisor") << 7.0 << "%" << -2.0 << 1.0 << true;
    // A divisor of 0.5 truncates to 0, which gives -1 again.
    QTest::newRow("% divisor truncated to 0") << 7.0 << "%" << 0.5 << -1.0 << true;

    // bitwise operators in unsigned 32-bit integers
    QTest::newRow("& with -1 wraps") << -1.0 << "&" << 255.0 << 255.0 << true;
    QTest::newRow("& keeps bit 31 unsigned") << 2147483648.0 << "&" << 4294967295.0
                                             << 2147483648.0 << true;
    QTest::newRow("| sets bit 31 unsigned") << 2147483648.0 << "|" << 1.0 << 2147483649.0
                                            << true;
    // -1 _ 0 flips no bits, which leaves all 32 ones, 4294967295.
    QTest::newRow("_ of -1 and 0") << -1.0 << "_" << 0.0 << 4294967295.0 << true;
    // 1e20 wraps modulo 2^32 to 1661992960, and & 0xFFFFFFFF keeps all of its bits.
    QTest::newRow("& of 1e20 wraps") << 1e20 << "&" << 4294967295.0 << 1661992960.0 << true;
    // NaN and infinity convert to 0 before the bit operation.
    QTest::newRow("& of NaN") << notANumber << "&" << 1.0 << 0.0 << true;
    QTest::newRow("| of infinity") << infinity << "|" << 0.0 << 0.0 << true;
    // Fractions are truncated first: 7 & 3 = 3.
    QTest::newRow("& truncates fractions") << 7.9 << "&" << 3.9 << 3.0 << true;

    // shifts in unsigned 64-bit integers
    QTest::newRow("<< by 64") << 1.0 << "<<" << 64.0 << 0.0 << true;
    QTest::newRow("<< by 100") << 1.0 << "<<" << 100.0 << 0.0 << true;
    QTest::newRow("<< by 1e300") << 1.0 << "<<" << 1e300 << 0.0 << true;
    // A negative count reverses the direction, as a left or a right shift.
    QTest::newRow("<< by -1 shifts right") << 4.0 << "<<" << -1.0 << 2.0 << true;
    QTest::newRow("<< by -64") << 4.0 << "<<" << -64.0 << 0.0 << true;
    QTest::newRow(">> by -1 shifts left") << 4.0 << ">>" << -1.0 << 8.0 << true;
    QTest::newRow(">> by 64") << 4.0 << ">>" << 64.0 << 0.0 << true;
    // -1 becomes 64 one bits, and >> 60 leaves only the top four bits, 15, so the shift brings in
    // zeros.
    QTest::newRow(">> is logical") << -1.0 << ">>" << 60.0 << 15.0 << true;
    // A shift by 0 returns all 64 one bits as a double.
    QTest::newRow("<< of -1 wraps to 64 ones") << -1.0 << "<<" << 0.0 << 18446744073709551615.0
                                               << true;
    // A NaN count or an infinite value gives 0.
    QTest::newRow("<< by NaN") << 1.0 << "<<" << notANumber << 0.0 << true;
    QTest::newRow(">> by NaN") << 1.0 << ">>" << notANumber << 0.0 << true;
    QTest::newRow("<< of infinity") << infinity << "<<" << 1.0 << 0.0 << true;
    // The count 3.9 truncates to 3: 1<<3 = 8.
    QTest::newRow("<< count truncated") << 1.0 << "<<" << 3.9 << 8.0 << true;

    // tokens without a rule
    QTest::newRow("tilde") << 2.0 << "~" << 1.0 << 0.0 << false;
    QTest::newRow("question mark") << 2.0 << "?" << 1.0 << 0.0 << false;
    QTest::newRow("lone equals sign") << 2.0 << "=" << 2.0 << 0.0 << false;
    QTest::newRow("empty") << 2.0 << "" << 1.0 << 0.0 << false;
}

void TestExpression::appliesOperator()
{
    QFETCH(double, left);
    QFETCH(QString, op);
    QFETCH(double, right);
    QFETCH(double, value);
    QFETCH(bool, ok);

    bool gotOk = !ok;
    // applyOperator takes the right operand first and the left one second.
    QCOMPARE(applyOperator(right, left, op, &gotOk), value);
    QCOMPARE(gotOk, ok);
}

void TestExpression::resolvesOperands_data()
{
    QTest::addColumn<QString>("operand");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("reported");

    // getValue reads each operand alone, as a number or else as a name from the lookup.
    QTest::newRow("decimal") << "42" << 42.0 << QStringList();
    QTest::newRow("fraction") << "2.5" << 2.5 << QStringList();
    // Exponent notation reads as a number: 1e3 = 1000.
    QTest::newRow("exponent") << "1e3" << 1000.0 << QStringList();
    QTest::newRow("hex") << "0x10" << 16.0 << QStringList();
    // Hex is read as a signed 64-bit value: the largest one reads, and one beyond it is reported
    // and counts 0.
    QTest::newRow("hex as signed 64-bit") << "0x7FFFFFFFFFFFFFFF" << 9223372036854775807.0
                                          << QStringList();
    QTest::newRow("hex beyond signed 64-bit") << "0xFFFFFFFFFFFFFFFF" << 0.0
                                              << QStringList{"0xFFFFFFFFFFFFFFFF"};
    QTest::newRow("name") << "pump.value" << 7.0 << QStringList();
    QTest::newRow("unknown name") << "nothing" << 0.0 << QStringList{"nothing"};
    // Quoted text has no numeric value, so it is reported and counts 0.
    QTest::newRow("quoted text") << "\"abc\"" << 0.0 << QStringList{"\"abc\""};
}

void TestExpression::resolvesOperands()
{
    QFETCH(QString, operand);
    QFETCH(double, value);
    QFETCH(QStringList, reported);

    TableLookup lookup = standardLookup();
    QCOMPARE(getValue(operand, &lookup), value);
    QCOMPARE(lookup.reported, reported);
}

// With a null lookup, numbers still read and names count 0 without being reported, so x+2 gives
// 0+2 with ok true.
void TestExpression::knowsNoNamesWithoutLookup()
{
    QCOMPARE(getValue(QStringLiteral("0x10"), nullptr), 16.0);
    QCOMPARE(getValue(QStringLiteral("pump.value"), nullptr), 0.0);
    bool ok = false;
    QCOMPARE(evaluateFormula(parseFormula(QStringLiteral("x+2")), nullptr, &ok), 2.0);
    QVERIFY(ok);
}

// Math elements and table rows keep the postfix list and evaluate it again
// whenever an input changes.
void TestExpression::reEvaluatesKeptPostfixWithNewValues()
{
    const ParsedFormula formula = parseFormula(QStringLiteral("(a+b)*2"));
    TableLookup lookup = standardLookup();
    bool ok = false;
    // evaluatePostfix works from the kept postfix, numbers and names: (6+4)*2 = 20.
    QCOMPARE(evaluatePostfix(formula.postfix, formula.numbers, formula.names, &lookup, &ok), 20.0);
    QVERIFY(ok);

    // A new value for a in the lookup, with no new parse, gives (1+4)*2 = 10.
    lookup.values[QStringLiteral("a")] = 1;
    ok = false;
    QCOMPARE(evaluatePostfix(formula.postfix, formula.numbers, formula.names, &lookup, &ok), 10.0);
    QVERIFY(ok);
    // Evaluation leaves the kept postfix unchanged.
    QCOMPARE(formula.postfix, words("a b + 2 *"));
}

void TestExpression::randIsSeededFifteenBitSequence()
{
    // The sequence of the portable generator from the C standard, seed 1.
    seedExpressionRandom(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (const int value : expected)
        QCOMPARE(expressionRandom(), value);

    // With another seed, 100000 draws all stay within 0 to 32767 and come close to both ends.
    seedExpressionRandom(2024);
    QVector<int> first;
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int value = expressionRandom();
        if (i < 10)
            first.append(value);
        lowest = qMin(lowest, value);
        highest = qMax(highest, value);
    }
    QVERIFY(lowest >= 0);
    QVERIFY(highest <= 32767);
    QVERIFY(lowest < 10 && highest > 32757); // the whole range is reached

    // Reseeding repeats the first ten draws, so the seed alone sets the sequence.
    seedExpressionRandom(2024);
    for (const int value : first)
        QCOMPARE(expressionRandom(), value);
}

void TestExpression::randInFormulaDrawsFromGenerator()
{
    // rand(0) becomes 0 rand in postfix, like any other function.
    const ParsedFormula formula = parseFormula(QStringLiteral("rand(0)"));
    QCOMPARE(formula.postfix, words("0 rand"));

    seedExpressionRandom(7);
    const int first = expressionRandom();
    const int second = expressionRandom();

    // After the same seed, the formula's two evaluations must give the two draws taken directly
    // above.
    seedExpressionRandom(7);
    bool ok = false;
    QCOMPARE(evaluateFormula(formula, nullptr, &ok), double(first));
    QCOMPARE(evaluateFormula(formula, nullptr, &ok), double(second));
    QVERIFY(ok);
}

// A comparison with quoted text keeps exactly three postfix entries: the name, the text and the
// operator.
void TestExpression::textComparisonHasThreeEntryPostfix_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("postfix");
    QTest::addColumn<bool>("hasString");

    QTest::newRow("equal to text") << "MODE==\"abc\"" << QStringList{"MODE", "\"abc\"", "=="}
                                   << true;
    QTest::newRow("not equal to text") << "MODE!=\"abc\"" << QStringList{"MODE", "\"abc\"", "!="}
                                       << true;
    QTest::newRow("blanks removed") << " MODE == \"abc\" " << QStringList{"MODE", "\"abc\"", "=="}
                                    << true;
    // A numeric comparison has the same shape, but hasString is false.
    QTest::newRow("numeric comparison is no text") << "MODE==3" << QStringList{"MODE", "3", "=="}
                                                   << false;
}

void TestExpression::textComparisonHasThreeEntryPostfix()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, postfix);
    QFETCH(bool, hasString);

    const ParsedFormula parsed = parseFormula(condition);
    QCOMPARE(parsed.postfix, postfix);
    QCOMPARE(parsed.hasString, hasString);
}

void TestExpression::renamesOperandsAsWritten_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("renamed"); // every operand IN renamed INPUT
    QTest::newRow("operand") << "IN*2" << "INPUT*2";
    // Blanks in the text are kept where they were written.
    QTest::newRow("blanks kept") << " IN + 1" << " INPUT + 1";
    QTest::newRow("unary minus") << "-IN" << "-INPUT";
    // Only an operand that is exactly IN is renamed; INX and A.IN are other operands.
    QTest::newRow("longer and dotted names") << "INX+A.IN+IN" << "INX+A.IN+INPUT";
    QTest::newRow("before a dot operator") << "IN.+1" << "INPUT.+1";
    // Quoted text is not an operand, so the IN inside it stays.
    QTest::newRow("text literal") << "IN==\"IN\"" << "INPUT==\"IN\"";
    // T[IN] is one operand together with its index, so the inner IN stays.
    QTest::newRow("index stays with its name") << "T[IN]+IN" << "T[IN]+INPUT";
    QTest::newRow("function") << "sin(IN)" << "sin(INPUT)";
    // Number literals come back as written.
    QTest::newRow("numbers") << "0x1F+1.5" << "0x1F+1.5";
}

void TestExpression::renamesOperandsAsWritten()
{
    QFETCH(QString, formula);
    QFETCH(QString, renamed);
    // Renames IN to INPUT and returns every other operand as it is.
    const auto rename = [](const QString &operand) {
        return operand == QLatin1String("IN") ? QStringLiteral("INPUT") : operand;
    };
    QCOMPARE(renameExpressionOperands(formula, rename), renamed);
}

// The three forms a define is named in: formulas and conditions, assignment
// lists (setDef, lockon) and counted name lists (sendUSB). A is renamed NEW;
// names that only begin with A stay.
enum class ReferenceForm { Formula, Assignments, Counted };
// Registers the enum with QMetaType so that it can be a QTest column type.
Q_DECLARE_METATYPE(ReferenceForm)

void TestExpression::renamesWholeReferences_data()
{
    QTest::addColumn<ReferenceForm>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("renamed");
    // A and A.label are both renamed; the keyword after the dot is kept.
    QTest::newRow("formula operand and keyword") << ReferenceForm::Formula << "A*2+A.label" << "NEW*2+NEW.label";
    // A.B stays while A.label is renamed, so a dotted name is renamed only when a keyword follows
    // the dot.
    QTest::newRow("formula longer names") << ReferenceForm::Formula << "AB+A_X+A.B+X.A" << "AB+A_X+A.B+X.A";
    QTest::newRow("condition text literal") << ReferenceForm::Formula << "A==\"A\"" << "NEW==\"A\"";
    // Both sides of an assignment are renamed, and in the target C.index the C is kept.
    QTest::newRow("assignment target and value") << ReferenceForm::Assignments << "A=1;B=A;C.index=A.label"
                                                 << "NEW=1;B=NEW;C.index=NEW.label";
    QTest::newRow("assignment keyword targets") << ReferenceForm::Assignments << "A.visible=0;A.value=3"
                                                << "NEW.visible=0;NEW.value=3";
    // A.nokey stays like A.B, since only a known keyword after the dot makes a reference to A.
    QTest::newRow("assignment other names") << ReferenceForm::Assignments << "AB=1;A_X=A1;A.B=2;A.nokey=1"
                                            << "AB=1;A_X=A1;A.B=2;A.nokey=1";
    // Empty parts, a bare A without = and a part without a target are all kept; only the value
    // after the bare = is renamed.
    QTest::newRow("assignment empty and broken parts kept") << ReferenceForm::Assignments << "A=1;;A;=A;"
                                                            << "NEW=1;;A;=NEW;";
    // The target is renamed, and index=2 is kept as the value's keyword form.
    QTest::newRow("keyword form of a value") << ReferenceForm::Assignments << "A=index=2" << "NEW=index=2";
    // A part is a name or count:name; 0x01, ? and AB are left alone, and a negative count still
    // renames.
    QTest::newRow("counted names") << ReferenceForm::Counted << "0x01;A;2:A;-4:A;AB;2:A_X;?"
                                   << "0x01;NEW;2:NEW;-4:NEW;AB;2:A_X;?";
    // x:A has no numeric count and A:2 puts the name first, so neither is renamed.
    QTest::newRow("counted: a colon without count") << ReferenceForm::Counted << "x:A;A:2" << "x:A;A:2";
}

void TestExpression::renamesWholeReferences()
{
    QFETCH(ReferenceForm, form);
    QFETCH(QString, text);
    QFETCH(QString, renamed);
    const QString oldName = QStringLiteral("A");
    const QString newName = QStringLiteral("NEW");
    switch (form) {
    case ReferenceForm::Formula:
        QCOMPARE(renameFormulaReferences(text, oldName, newName), renamed);
        break;
    case ReferenceForm::Assignments:
        QCOMPARE(renameAssignmentReferences(text, oldName, newName), renamed);
        break;
    case ReferenceForm::Counted:
        QCOMPARE(renameCountedNames(text, oldName, newName), renamed);
        break;
    }
}

void TestExpression::syntaxErrors_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("error"); // empty: the formula is well-formed
    QTest::newRow("sum") << "A+2*B" << "";
    QTest::newRow("unary minus and parentheses") << "2*-(A+1)*-2" << "";
    QTest::newRow("function") << "sqrt(A)+abs(-B)" << "";
    QTest::newRow("conditional") << "A>1?B:C" << "";
    QTest::newRow("text comparison") << "MODE==\"fast\"" << "";
    // "~" has no rule: whatever holds it gives 0.
    const QString noRule = QStringLiteral("\"~\" is no operator with a value, the formula gives 0");
    // ~ gives the same message whether it stands before one operand or between two.
    QTest::newRow("complement") << "~A&0xFF" << noRule;
    QTest::newRow("tilde between operands") << "B~2" << noRule;
    // An empty formula counts as well formed.
    QTest::newRow("empty") << "" << "";
    // Here the message about an operand missing at the end wins over the one about the unclosed
    // parenthesis.
    QTest::newRow("cut after an operator") << "T_A*(2+" << "the formula ends where an operand belongs";
    QTest::newRow("open parenthesis left") << "(A+1" << "\"(\" without \")\"";
    QTest::newRow("closing parenthesis too many") << "A+1)" << "\")\" without \"(\"";
    QTest::newRow("operator first") << "*B" << "\"*\" where an operand belongs";
    // A name followed by ( is no call, because only functions take parentheses.
    QTest::newRow("two operands") << "A(B)" << "\"(\" follows an operand without an operator";
    // A function name must be followed by (.
    QTest::newRow("function without parenthesis") << "sin+1" << "\"sin\" without \"(\"";
    QTest::newRow("operand missing before a parenthesis") << "(A+)" << "\")\" where an operand belongs";
}

void TestExpression::syntaxErrors()
{
    QFETCH(QString, formula);
    QFETCH(QString, error);
    const ParsedFormula parsed = parseFormula(formula);
    // On a mismatch QVERIFY2 prints the tokens and the message actually returned.
    QVERIFY2(formulaSyntaxError(parsed.tokens, parsed.numbers, parsed.names) == error,
             qPrintable(parsed.tokens.join(QLatin1Char(' ')) + QStringLiteral(" | ")
                        + formulaSyntaxError(parsed.tokens, parsed.numbers, parsed.names)));
}

// What only the written text shows, before its blanks go and a trailing
// operator is dropped, and the whole check (formulaError) after it.
void TestExpression::errorsAsWritten_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("error"); // empty: the formula parses
    // Blanks, a tab or a quoted text between two operands, with no operator, give this message.
    const QString blank = QStringLiteral("two operands with only a blank between them");
    const QString end = QStringLiteral("the formula ends where an operand belongs");
    QTest::newRow("blanks around operators") << " A + 2 * ( B - 1 ) " << "";
    // A blank between a function name and its ( is allowed.
    QTest::newRow("function and its parenthesis apart") << "sqrt (A)" << "";
    QTest::newRow("blank in a quoted text") << "NAME==\"a b\"" << "";
    QTest::newRow("reference with a keyword") << "MODE.index + 1" << "";
    QTest::newRow("name and number") << "T_A 2" << blank;
    QTest::newRow("two numbers") << "1 2" << blank;
    QTest::newRow("two names across a tab") << "A\tB" << blank;
    QTest::newRow("after a quoted text") << "\"a\" B" << blank;
    QTest::newRow("comparison cut off") << "T_A>" << end;
    // A trailing operator, even one followed by blanks, still leaves the formula ending where an
    // operand belongs.
    QTest::newRow("minus at the end with blanks") << "A - " << end;
    QTest::newRow("equality cut off") << "A==" << end;
    // formulaError also runs the token check, so its messages come through as well.
    QTest::newRow("tokens that do not parse") << "A(B)" << "\"(\" follows an operand without an operator";
    // An operand that begins with a digit is a number, and must read as one.
    QTest::newRow("number literals") << "1.5e3+0x1F*-2+007" << "";
    // Inside quotes, 2B is text and is not checked as a number.
    QTest::newRow("quoted text beside a number") << "MODE==\"2B\"" << "";
    QTest::newRow("number with letters") << "2B" << "\"2B\" is no number";
    // The 0b binary form is not read as a number.
    QTest::newRow("binary literal") << "A+0b101" << "\"0b101\" is no number";
    // A hex literal must fit in 64 bits.
    QTest::newRow("hexadecimal beyond 64 bits") << "0x1FFFFFFFFFFFFFFFF" << "\"0x1FFFFFFFFFFFFFFFF\" is no number";
}

void TestExpression::errorsAsWritten()
{
    QFETCH(QString, formula);
    QFETCH(QString, error);
    QCOMPARE(formulaError(formula), error);
}

void TestExpression::numbersThatAreNamesOfTheLookup()
{
    // getValue looks an operand that reads as no number up as a name: one the
    // lookup knows is no error, and reads its value.
    const auto knows2B = [](const QString &name) { return name == QLatin1String("2B"); };
    QCOMPARE(formulaError(QStringLiteral("2B+1"), knows2B), QString());
    QCOMPARE(formulaError(QStringLiteral("2C+1"), knows2B), QString("\"2C\" is no number"));
    // numberOperandError passes over quoted text and names the lookup knows when it checks a list
    // of operands.
    QCOMPARE(numberOperandError(QStringList{"1", "\"x y\"", "2B"}, knows2B), QString());
    QVERIFY(isNumberOperand(QStringLiteral("0x10")));
    // A leading sign is part of a number operand.
    QVERIFY(isNumberOperand(QStringLiteral("-2.5")));
    QVERIFY(!isNumberOperand(QStringLiteral("2B")));
}

// Runs the tests without creating any Qt application object.
QTEST_APPLESS_MAIN(TestExpression)
#include "tst_expression.moc"
