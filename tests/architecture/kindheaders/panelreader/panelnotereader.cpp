// A builder of a reader class of its own.
#include "panelnotereader.h"

#include <note.h>

void PanelNoteReader::readNote(Container *parent) { parent->addWidget(new Note); }
