#pragma once

class QwtPlotCurve;

// Appends a new sample to a plot element's curve: a complete sweep empties
// the curve (unless it keeps its history) and moves the time base on, an
// automatic y scale widens to take the sample, and the plot asks for a
// replot. A curve without sample store is left alone; one on no plot element
// only keeps the sample.
void appendCurveSample(QwtPlotCurve *curve, float sample);
