/*
 * Registers Gauge's kind row and its editor row during static initialization, and implements
 * calibrate, which emits overshoot with step times the needle value; registered keeps only the
 * editor registration's result.
 */
#include "gauge.h"

#include "elementeditorkinds.h"
#include "elementkinds.h"

// The kind registers its rows from its own file.
namespace {
const bool registered = [] {
    ElementKind kind;
    kind.className = "Gauge";
    kind.xmlNames = {"gauge"};
    kind.factorySlot = 4;
    registerElementKind(kind);
    ElementEditorKind editor;
    editor.className = "Gauge";
    editor.entry.typeCode = 7;
    return registerElementEditorKind(editor);
}();
}

void Gauge::calibrate(int step) { emit overshoot(step * needle()); }
