#pragma once

#include <QString>
#include <QStringView>

// The names C headers are made of: the generated panels' defines and the
// header writer's macro names.

// Whether the name is a C identifier: a letter or "_", then letters, digits
// and "_" (ASCII only).
bool isCName(QStringView name);
// Whether the name can follow a C identifier and "_" in one: not empty, and
// made of letters, digits and "_" (it may start with a digit).
bool isCNamePart(QStringView name);
// Why a C header cannot define a macro of that name, as a phrase that
// follows the name ("is a keyword of C"): the keywords of C17 and C23, the
// preprocessor's operator "defined" and the names C keeps for its
// preprocessor (__VA_ARGS__, __has_include and the like), and the macros
// the C standard has every compiler define (__FILE__, __STDC_VERSION__ and
// the like). Empty for any other name.
QString reservedMacroName(QStringView name);
