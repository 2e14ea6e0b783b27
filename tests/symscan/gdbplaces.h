#pragma once

// gdb's answers for the symbol tests: the address and size of each path in
// an ELF file, as "print &path" and "print sizeof(path)" give them.

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>

struct Place
{
    quint64 address = 0;
    quint64 size = 0;
};

// One gdb run for every expression, each answer after a marker line so that
// an expression gdb refuses cannot shift the others. An expression gdb
// cannot answer is missing from the map. scope, when given, is a source
// file whose unit gdb reads the expressions in.
inline std::map<QString, Place> askGdb(const QString &gdb, const QString &file, const QStringList &expressions,
                                       const QString &scope = QString())
{
    QStringList arguments{QStringLiteral("-batch"), QStringLiteral("-nx")};
    if (!scope.isEmpty())
        arguments << QStringLiteral("-ex") << QStringLiteral("list %1:1").arg(scope);
    for (const QString &expression : expressions) {
        arguments << QStringLiteral("-ex") << QStringLiteral("echo @@%1\\n").arg(expression)
                  << QStringLiteral("-ex") << QStringLiteral("print &%1").arg(expression)
                  << QStringLiteral("-ex") << QStringLiteral("print sizeof(%1)").arg(expression);
    }
    arguments << file;
    QProcess process;
    process.start(gdb, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    const QByteArray output = process.readAllStandardOutput();

    static const QRegularExpression addressLine(QStringLiteral("^\\$\\d+ = \\(.*?\\) 0x([0-9a-f]+)"));
    static const QRegularExpression sizeLine(QStringLiteral("^\\$\\d+ = (\\d+)$"));
    std::map<QString, Place> places;
    QString current;
    int seen = 0;
    Place place;
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("@@"))) {
            current = line.mid(2);
            seen = 0;
            continue;
        }
        const QRegularExpressionMatch isAddress = addressLine.match(line);
        const QRegularExpressionMatch isSize = sizeLine.match(line);
        if (seen == 0 && isAddress.hasMatch()) {
            place.address = isAddress.captured(1).toULongLong(nullptr, 16);
            seen = 1;
        } else if (seen == 1 && isSize.hasMatch()) {
            place.size = isSize.captured(1).toULongLong();
            places[current] = place;
            seen = 2;
        }
    }
    return places;
}
