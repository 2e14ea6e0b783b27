#pragma once

// What a rich-text document holds, run by run: each block, then each
// fragment's text with every property of its character format. Two documents
// with the same runs show the same text the same way.

#include <QBrush>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

inline QString richTextRuns(const QTextDocument &document)
{
    QString runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        runs += QStringLiteral("[block %1 properties]").arg(block.blockFormat().properties().size());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            runs += QLatin1Char('{') + fragment.text() + QLatin1Char('|');
            const QMap<int, QVariant> properties = fragment.charFormat().properties();
            for (auto property = properties.begin(); property != properties.end(); ++property) {
                const QVariant &value = property.value();
                runs += QString::number(property.key()) + QLatin1Char('=')
                    + (value.userType() == QMetaType::QBrush ? value.value<QBrush>().color().name(QColor::HexArgb)
                                                             : value.toString())
                    + QLatin1Char(',');
            }
            runs += QLatin1Char('}');
        }
    }
    return runs;
}

// The runs of a one-line document after "x", then html inserted as Qt's
// HTML reading inserts it.
inline QString runsOfInsertedHtml(const QString &html)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("x"));
    cursor.insertHtml(html);
    return richTextRuns(document);
}
