/*
 * Answers DUMP and ASSERT from one static table. dumpField takes the last row with that number and
 * a DUMP name, or else the first row. assertField matches the trimmed, lower-cased text against
 * each word, then its integer value against each number, and otherwise falls back to the first
 * row.
 */
#include "scriptfieldselectors.h"

namespace ScriptFieldSelectors {

const QVector<ScriptFieldSelector> &table()
{
    static const QVector<ScriptFieldSelector> rows = {
        {0, "value", KeywordValue, "Value", KeywordValue},
        {1, "definevalue", KeywordDefineValue, "DefineValue", KeywordDefineValue},
        {2, "label", KeywordLabel, "Label", KeywordLabel},
        {3, "index", KeywordIndex, "Index", KeywordIndex},
        {4, "typeinfo", KeywordTypeInfo, "TypeInfo", KeywordTypeInfo},
        {5, "registervalue", KeywordValue, nullptr, RegisterValue},
    };
    return rows;
}

DumpField dumpField(int number)
{
    // Row 5 has no DUMP name, so dumpField(5) keeps row 0 and gives KeywordValue with "Value".
    const ScriptFieldSelector *chosen = &table().first();
    for (const ScriptFieldSelector &row : table()) {
        if (row.number == number && row.dumpName)
            chosen = &row;
    }
    return {chosen->dumpKeyword, QLatin1String(chosen->dumpName)};
}

int assertField(const QString &text)
{
    const QString word = text.trimmed().toLower();
    for (const ScriptFieldSelector &row : table()) {
        if (word == QLatin1String(row.word))
            return row.assertField;
    }
    // toInt gives 0 for text that is no number, so "foo" lands on row 0 and reads the value, while
    // "5" gives RegisterValue.
    const int number = word.toInt();
    for (const ScriptFieldSelector &row : table()) {
        if (row.number == number)
            return row.assertField;
    }
    return table().first().assertField;
}

}
