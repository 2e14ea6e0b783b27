#include "xmlfilereader.h"

#include <QIODevice>

#include <cstring>

namespace {

// The bytes of a file for a stream reader, which reads them a part at a time
// (a reader given them whole decodes them all before its first token): up to
// a fault in reads of their own, then the rest. The reader decodes what one
// read gives at once and reports a failure to decode at the place where that
// read began, so a fault is reported at its own place. A UTF-8 sequence cut
// short by the end of the bytes gets a blank after it, which makes it fail
// there (the reader would wait for the rest of it in silence).
class FaultCutDevice final : public QIODevice
{
public:
    FaultCutDevice(const QByteArray &bytes, qint64 cut, bool padEnd)
        : m_bytes(bytes)
        , m_cut(cut)
        , m_size(bytes.size() + (padEnd ? 1 : 0))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_size - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 end = m_at < m_cut ? m_cut : m_size;
        const qint64 count = qMin(maxSize, end - m_at);
        const qint64 fromBytes = qMax<qint64>(0, qMin(count, m_bytes.size() - m_at));
        if (fromBytes > 0)
            std::memcpy(data, m_bytes.constData() + m_at, size_t(fromBytes));
        if (count > fromBytes)
            data[fromBytes] = ' ';
        m_at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    const qint64 m_cut;
    const qint64 m_size;
    qint64 m_at = 0;
};

} // namespace

XmlFileReader::XmlFileReader() = default;

XmlFileReader::XmlFileReader(const QByteArray &bytes)
{
    setFileData(bytes);
}

XmlFileReader::~XmlFileReader()
{
    // The reader forgets the device before it goes.
    setDevice(nullptr);
}

void XmlFileReader::setFileData(const QByteArray &bytes)
{
    start(bytes, nullptr);
}

void XmlFileReader::setFileData(const QByteArray &bytes, const XmlFileKind::DecodeFault &fault)
{
    start(bytes, &fault);
}

void XmlFileReader::start(const QByteArray &bytes, const XmlFileKind::DecodeFault *known)
{
    clear();
    m_source.reset();
    m_fault = XmlFileKind::DecodeFault();
    bool marked = false;
    const QString text = XmlFileKind::markedText(bytes, &marked);
    if (marked) {
        // Decoded here, the text reaches the reader with its encoding fixed:
        // the declaration's is read but no longer followed.
        addData(text);
        return;
    }
    m_fault = known ? *known : XmlFileKind::firstDecodeFault(bytes);
    // Cut before the fault, but for one among the first bytes (which the
    // reader needs to tell the encoding).
    const qint64 cut = m_fault.found && m_fault.offset >= 4 ? m_fault.offset : 0;
    m_source = std::make_unique<FaultCutDevice>(bytes, cut, m_fault.cutByEnd);
    setDevice(m_source.get());
}

void XmlFileReader::setFileDevice(QIODevice *device)
{
    setFileData(device ? device->readAll() : QByteArray());
}

bool XmlFileReader::stoppedAtFault() const
{
    if (!hasError() || !m_fault.found || error() == CustomError)
        return false;
    // The stream reads up to the fault and stops there. Before its
    // declaration is read, the reader takes what it cannot decode for a
    // character and stops a little later, on that or at the declaration's
    // end; the fault among its first bytes it reads with them.
    return characterOffset() >= m_fault.characters;
}

QString XmlFileReader::errorText() const
{
    return stoppedAtFault() ? XmlFileKind::faultText(m_fault) : errorString();
}

qint64 XmlFileReader::errorLineNumber() const
{
    return stoppedAtFault() ? m_fault.line : lineNumber();
}

qint64 XmlFileReader::errorColumnNumber() const
{
    return stoppedAtFault() ? m_fault.column : columnNumber();
}
