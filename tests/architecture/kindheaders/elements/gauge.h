#pragma once

#include "numericelement.h"

#include <qwt_thermo.h>

// A kind with members of its own: a property, an invokable method, a slot
// and a signal no other class declares, and a slot a capability declares too.
class Gauge : public QwtThermo, public NumericElement
{
    Q_OBJECT
    Q_PROPERTY(double needle READ needle WRITE setNeedle)

public:
    double needle() const;
    void setNeedle(double value);
    Q_INVOKABLE void sendReading(bool on);

public slots:
    void calibrate(int step);
    void enable(bool on) override;

signals:
    void overshoot(double value);
};
