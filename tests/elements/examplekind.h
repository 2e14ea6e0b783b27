#pragma once

#include <QLabel>

// A kind of the test tree, added the way a new kind of the program is: its
// class, its row and its registration in its own files, nothing else. A badge
// shows its label and a unit of its own ("unit"), and has no define.
class ExampleBadge : public QLabel
{
    Q_OBJECT

public:
    explicit ExampleBadge(const QString &label, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString unit() const { return m_unit; }
    void setLabel(const QString &label);
    void setUnit(const QString &unit);

private:
    void showText();

    QString m_label;
    QString m_unit;
};

// Adds the badge's row to the kind table ("badge" in panel XML, "Badge" in
// the editor's Add menu); false when it is there already.
bool registerExampleKind();
