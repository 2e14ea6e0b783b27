#pragma once

#include <QTextEdit>

// A kind whose slots are a Qt class's as well.
class Note : public QTextEdit
{
    Q_OBJECT

public slots:
    void setText(const QString &text);
};
