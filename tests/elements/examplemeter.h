#pragma once

#include "elementcapabilities.h"

#include <QLabel>

// A display kind of the test tree, added the way a new kind of the program
// is: its class, its rows and its registration in its own files, nothing
// else. A meter follows a define or variable ("data") and shows its label
// and the source's last value, as the gauges take it.
class ExampleMeter : public QLabel, public SourceDisplayElement
{
    Q_OBJECT
    Q_INTERFACES(SourceDisplayElement)

public:
    explicit ExampleMeter(const QString &label, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);

    // SourceDisplayElement
    QString displaySource() const override { return m_source; }
    void setDisplaySource(const QString &name) override { m_source = name; }
    void showSourceValue(double value) override;

private:
    void showText();

    QString m_label;
    QString m_source;
    QString m_shown = QStringLiteral("-");
};

// Adds the meter's rows to the kind tables ("meter" in panel XML, "Meter" in
// the editor's Add menu); false when they are there already.
bool registerExampleMeter();
