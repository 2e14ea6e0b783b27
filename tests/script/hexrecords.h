#pragma once

// Intel HEX text for the tests: one record with its checksum, a file of
// records, and a panel whose edit names the file.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace HexRecords {

// One record, upper-case with CR LF as the tools write it.
inline QByteArray record(quint8 type, quint16 offset, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(offset >> 8));
    bytes.append(char(offset & 0xff));
    bytes.append(char(type));
    bytes.append(data);
    quint8 sum = 0;
    for (char byte : qAsConst(bytes))
        sum = quint8(sum + quint8(byte));
    bytes.append(char(quint8(-sum)));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

// Writes bytes to path; the path, or empty when it could not be written.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}

// An edit for the file's path and a spin box that is no edit.
constexpr char panelBody[] = "<verticalcontainer>"
                             "<edit define=\"HEX_PATH\" default=\"\"/>"
                             "<spinbox define=\"SB\" range=\"0;10\" default=\"1\"/>"
                             "</verticalcontainer>";

} // namespace HexRecords
