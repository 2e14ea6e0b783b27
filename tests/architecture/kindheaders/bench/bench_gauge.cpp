// A benchmark times a kind's own code.
#include "gauge.h"

void benchCalibrate(Gauge &gauge) { gauge.calibrate(1); }
