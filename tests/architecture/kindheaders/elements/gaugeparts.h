#pragma once

// A header of the element library that shows a kind's class to whoever
// includes it.
#include "gauge.h"

double needleOf(const Gauge &gauge);
