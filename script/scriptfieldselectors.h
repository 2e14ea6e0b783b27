#pragma once

#include "activeelement.h"

#include <QLatin1String>
#include <QString>
#include <QVector>

// The field selectors of DUMP and ASSERT in one table, one row per selector
// number, with a column for each command. DUMP takes the number only and
// prints the row's name; ASSERT takes the word or the number. Number 5 is
// ASSERT's register value; DUMP has no such row, so its 5, like any number
// it does not know, reads the value.
struct ScriptFieldSelector
{
    int number;
    // ASSERT's word for the row, lower case.
    const char *word;
    // DUMP's column: the keyword read and the name printed; no name when DUMP
    // does not take the number.
    ElementKeyword dumpKeyword;
    const char *dumpName;
    // ASSERT's column: an ElementKeyword, or ScriptFieldSelectors::RegisterValue.
    int assertField;
};

namespace ScriptFieldSelectors {
// ASSERT's register value of the element's register, beside the keywords.
constexpr int RegisterValue = 255;

const QVector<ScriptFieldSelector> &table();

// What DUMP reads for its kind number, and the name its line prints.
struct DumpField
{
    ElementKeyword keyword;
    QLatin1String name;
};
DumpField dumpField(int number);

// What ASSERT reads for its selector text: one of the words (trimmed, any
// case), else the text as a number; a text that is neither reads the value.
int assertField(const QString &text);
}
