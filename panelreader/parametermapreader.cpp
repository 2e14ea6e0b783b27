// The parameter map beside a panel: the firmware's parameters in nested groups.
#include "parametermapreader.h"

#include "quillpanel.h"
#include "parameterrecord.h"

#include <QIODevice>

ParameterMapReader::ParameterMapReader(Panel *owner)
    : m_owner(owner)
{
}

bool ParameterMapReader::readParameterMap(QIODevice *device)
{
    // A random-access device is rewound so the read starts at its beginning; a sequential one
    // cannot seek and is read from where it stands.
    if (!device->isSequential())
        device->reset();
    m_xml.setFileDevice(device);
    // Only the first top-level element counts.
    if (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("parameters"))
            readGroup(0);
        else
            // Another file named by mistake: said, not passed over in silence.
            m_xml.raiseError(tr("The root element is <%1>, not <parameters>: not a parameter map")
                                 .arg(m_xml.name().toString()));
    }
    // The result covers both malformed XML and the wrong-root error raised above; records appended
    // before an error stay in the panel's list.
    return !m_xml.hasError();
}

QString ParameterMapReader::xmlErrorString() const
{
    return tr("%1\nLine %2, column %3")
        .arg(m_xml.errorText())
        .arg(m_xml.errorLineNumber())
        .arg(m_xml.errorColumnNumber());
}

void ParameterMapReader::readGroup(int depth)
{
    // readNextStartElement returns false at the end tag of the current element, so each level of
    // recursion returns when its group closes.
    while (m_xml.readNextStartElement()) {
        const QStringRef name = m_xml.name();
        // A group at maxGroupDepth falls to skipCurrentElement with any unknown element, so its
        // whole subtree, parameters included, is dropped without an error.
        if (name == QLatin1String("parametergroup") && depth < maxGroupDepth)
            readGroup(depth + 1);
        else if (name == QLatin1String("parameter"))
            readParameter();
        else
            m_xml.skipCurrentElement();
    }
}

ParameterRecord ParameterMapReader::recordOf(const QXmlStreamAttributes &attributes)
{
    const auto value = [&attributes](const char *name) { return attributes.value(QLatin1String(name)).toString(); };
    ParameterRecord record;
    record.number = value("Nr").toUInt(); // 0 when absent or no number
    record.id = value("ID");
    record.varName = value("VarName");
    record.text = value("Text");
    record.unit = value("Unit");
    record.type = value("type");
    record.comment = value("comment");
    record.min = value("min");
    record.max = value("max");
    // A code point beyond Unicode's range, or no number at all, gives U+0000.
    const uint readonly = value("readonly").toUInt();
    // For example readonly="65" gives "A", while 70000 (above 0xffff) or "abc" both give U+0000.
    record.readonly = QString(QChar(readonly <= 0xffff ? ushort(readonly) : ushort(0)));
    record.formula = value("formula");
    // Only the exact text "1" counts; "true" or "01" leave the filter off.
    record.filter = value("Filter") == QLatin1String("1");
    QString mask = value("DisplayMask").trimmed();
    // "0x1F", "0X1F" and "1F" all give 31; a mask that is not hexadecimal gives 0.
    if (mask.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        mask.remove(0, 2);
    record.displayMask = mask.toUInt(nullptr, 16);
    return record;
}

void ParameterMapReader::readParameter()
{
    // The attributes are taken before skipping, which moves the reader past the tag; anything
    // inside a parameter is ignored.
    const ParameterRecord record = recordOf(m_xml.attributes());
    m_xml.skipCurrentElement();
    if (!record.id.isEmpty())
        m_owner->editHeader().parameterMap.append(record);
}
