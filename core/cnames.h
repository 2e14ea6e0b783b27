#pragma once

#include <QStringView>

// The names C headers are made of: the generated panels' defines and the
// header writer's macro names.

// Whether the name is a C identifier: a letter or "_", then letters, digits
// and "_" (ASCII only).
bool isCName(QStringView name);
// Whether the name can follow a C identifier and "_" in one: not empty, and
// made of letters, digits and "_" (it may start with a digit).
bool isCNamePart(QStringView name);
