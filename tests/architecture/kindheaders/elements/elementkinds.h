#pragma once

#include <QStringList>

// The kind registry: what the program knows of each kind.
struct ElementKind {
    const char *className = nullptr;
    QStringList xmlNames;
    int factorySlot = 0;
};
bool registerElementKind(const ElementKind &kind);
const ElementKind *elementKindOf(const QObject *object);
