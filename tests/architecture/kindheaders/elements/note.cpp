/*
 * Registers the Note kind row, with XML name note, during static initialization.
 */
#include "note.h"

#include "elementkinds.h"

namespace {
const bool registered = [] {
    ElementKind kind;
    kind.className = "Note";
    kind.xmlNames = {"note"};
    return registerElementKind(kind);
}();
}
