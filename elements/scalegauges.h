#pragma once

class QwtDial;
class QwtThermo;

// Gives a dial or a thermometer its side as a display that follows a
// source (SourceDisplayElement): a child object that reads the source from
// the scale's "data" property and sets the scale's value. The containers
// call it on every dial and thermometer they make.
void attachSourceDisplay(QwtDial *dial);
void attachSourceDisplay(QwtThermo *thermo);
