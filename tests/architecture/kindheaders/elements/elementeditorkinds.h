#pragma once

// The panel editor's part of a kind.
struct EditorEntry {
    int typeCode = -1;
};
struct ElementEditorKind {
    const char *className = nullptr;
    EditorEntry entry;
};
bool registerElementEditorKind(const ElementEditorKind &kind);
const ElementEditorKind *elementEditorKindOf(const QObject *object);
