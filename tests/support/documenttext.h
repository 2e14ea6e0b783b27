#pragma once

// Reading the program's Markdown documents (README, manual) in the tests
// that hold them to the program: their sections, their tables' first cells,
// and the names they list against the names the program has.

#include "commandline.h"
#include "scriptcommandfamilies.h"
#include "scriptengine.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

// The lines from the "## title" heading to the next "## " heading.
inline QStringList documentSection(const QStringList &lines, const QString &title)
{
    QStringList section;
    bool inside = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("## "))) {
            inside = line.mid(3).trimmed() == title;
            continue;
        }
        if (inside)
            section << line;
    }
    return section;
}

// The first backticked text of each table row ("| `name` | ...").
inline QStringList firstBacktickedCells(const QStringList &lines)
{
    static const QRegularExpression code(QStringLiteral("`([^`\\n]+)`"));
    QStringList names;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("| `")))
            names << code.match(line.section(QLatin1Char('|'), 1, 1)).captured(1);
    }
    return names;
}

// The names listed more than once, those the program does not have and those
// of the program not listed, sorted; empty when both hold the same names
// once each.
inline QString namesComparison(const QStringList &documented, const QSet<QString> &actual)
{
    QStringList problems;
    QSet<QString> seen;
    for (const QString &name : documented) {
        if (seen.contains(name))
            problems << QStringLiteral("listed twice: ") + name;
        seen.insert(name);
    }
    for (const QString &name : seen) {
        if (!actual.contains(name))
            problems << QStringLiteral("does not exist: ") + name;
    }
    for (const QString &name : actual) {
        if (!seen.contains(name))
            problems << QStringLiteral("not documented: ") + name;
    }
    problems.sort();
    return problems.join(QLatin1Char('\n'));
}

// The option letters of the usage text ("-g", "-c", ...).
inline QSet<QString> usageOptionLetters()
{
    QSet<QString> options;
    static const QRegularExpression option(QStringLiteral("^\\s+(-.)"));
    for (const QString &line : QString::fromLatin1(usageText).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = option.match(line);
        if (match.hasMatch())
            options.insert(match.captured(1));
    }
    return options;
}

// Every script command with the number of parameters it requires.
inline QMap<QString, int> scriptCommandParameters()
{
    QMap<QString, int> required;
    for (const ScriptCommandFamily &family : scriptCommandFamilies()) {
        for (const ScriptCommand &command : family.commands(nullptr))
            required.insert(command.keyword, command.parameterCount);
    }
    return required;
}
