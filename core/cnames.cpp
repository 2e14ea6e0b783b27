/*
 * Checks texts as C identifiers and looks up names that C reserves for itself. isCNamePart accepts
 * a non-empty run of ASCII letters, digits and underscores, and isCName also refuses a leading
 * digit. reservedMacroName gives the phrase explaining why a name is taken, or an empty string for
 * a free name. The phrases come from one table built on first use from three lists.
 */
#include "cnames.h"

#include <QHash>

namespace {

bool isNameCharacter(ushort c)
{
    // Only ASCII is accepted, so any other letter, such as "é", makes the name invalid.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

bool isCNamePart(QStringView name)
{
    // An empty part is refused, which also makes isCName false for an empty text and keeps its
    // name.at(0) in range.
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!isNameCharacter(c.unicode()))
            return false;
    }
    return true;
}

bool isCName(QStringView name)
{
    // "_1" is a C name, while "1_" is only a name part.
    return isCNamePart(name) && !(name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('9'));
}

namespace {

const char *const cKeywords[] = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32",
    "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local", "alignas",
    "alignof", "auto", "bool", "break", "case", "char", "const", "constexpr", "continue", "default", "do",
    "double", "else", "enum", "extern", "false", "float", "for", "goto", "if", "inline", "int", "long",
    "nullptr", "register", "restrict", "return", "short", "signed", "sizeof", "static", "static_assert",
    "struct", "switch", "thread_local", "true", "typedef", "typeof", "typeof_unqual", "union", "unsigned",
    "void", "volatile", "while",
};

const char *const preprocessorNames[] = {
    "__VA_ARGS__", "__VA_OPT__", "__has_c_attribute", "__has_embed", "__has_include", "defined",
};

const char *const predefinedMacros[] = {
    "__DATE__", "__FILE__", "__LINE__", "__STDC_ANALYZABLE__", "__STDC_EMBED_EMPTY__",
    "__STDC_EMBED_FOUND__", "__STDC_EMBED_NOT_FOUND__", "__STDC_HOSTED__", "__STDC_IEC_559_COMPLEX__",
    "__STDC_IEC_559__", "__STDC_IEC_60559_BFP__", "__STDC_IEC_60559_COMPLEX__", "__STDC_IEC_60559_DFP__",
    "__STDC_IEC_60559_TYPES__", "__STDC_ISO_10646__", "__STDC_LIB_EXT1__", "__STDC_MB_MIGHT_NEQ_WC__",
    "__STDC_NO_ATOMICS__", "__STDC_NO_COMPLEX__", "__STDC_NO_THREADS__", "__STDC_NO_VLA__",
    "__STDC_UTF_16__", "__STDC_UTF_32__", "__STDC_VERSION__", "__STDC__", "__TIME__",
};

// Each name with the phrase that says why it is taken.
const QHash<QString, QString> &reservedNames()
{
    // The function-local static builds the table once, on the first call; later calls return the
    // same hash.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const char *name : cKeywords)
            table.insert(QLatin1String(name), QStringLiteral("is a keyword of C"));
        for (const char *name : preprocessorNames)
            table.insert(QLatin1String(name), QStringLiteral("is a name of the C preprocessor's own"));
        for (const char *name : predefinedMacros)
            table.insert(QLatin1String(name), QStringLiteral("is a macro every C compiler defines itself"));
        return table;
    }();
    return names;
}

} // namespace

QString reservedMacroName(QStringView name)
{
    // Looked up without a copy of the name.
    return reservedNames().value(QString::fromRawData(name.data(), name.size()));
}
