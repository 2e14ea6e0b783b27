#include "cnames.h"

namespace {

bool isNameCharacter(ushort c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

bool isCNamePart(QStringView name)
{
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
    return isCNamePart(name) && !(name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('9'));
}
