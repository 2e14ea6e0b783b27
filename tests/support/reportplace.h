#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A report about the panel ends with where the panel file wrote what it is
// about: " (<file> line N, column C)". The reports with that ending taken
// off; placed counts the reports that had one.
inline QStringList withoutPanelPlaces(const QStringList &reports, int *placed)
{
    static const QRegularExpression place(QStringLiteral(" \\([^()]+ line \\d+, column \\d+\\)$"));
    QStringList bare;
    *placed = 0;
    for (QString report : reports) {
        if (report.contains(place)) {
            ++*placed;
            report.remove(place);
        }
        bare << report;
    }
    return bare;
}
