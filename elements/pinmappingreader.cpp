/*
 * Parses a pin-mapping XML file into the model through the XmlFileReader stream. read deletes the
 * element and resets the model, then readPinMappingElements goes through each child of the root.
 * The <geometry>, <mapping> and <mapconditions> sections go to sub-readers, which stop on their
 * own end tag; settings elements are read from their attributes and then skipped. The helpers
 * parse leniently: text that is not a number gives 0, and a malformed colour or pair leaves its
 * target unchanged. The limit flags make each overflow warn once per read.
 */
#include "pinmappingreader.h"

#include "consolelinks.h"
#include "errorreporter.h"
#include "pinmappingmodel.h"

#include <QIODevice>
#include <QSet>
#include <QStringList>

namespace {

// An unsigned decimal; text that is no number gives 0.
quint32 unsignedNumber(const QStringRef &text)
{
    // toUInt gives 0 on failure, which includes negative text and values beyond 32 bits.
    return text.toUInt(nullptr, 10);
}

quint16 shortNumber(const QStringRef &text)
{
    // The number is parsed to 64 bits and keeps its low 16 bits, so "65537" gives 1; readPinEntry
    // compares it against the full value to warn.
    return quint16(text.toULongLong(nullptr, 10));
}

// "red;green;blue", each decimal and kept within 0..255; false (colour left
// alone) for fewer than three parts.
bool readColor(const QStringRef &text, QColor *color)
{
    // Parts after the third are ignored; "300;-5;abc" gives 255, 0, 0.
    const QVector<QStringRef> parts = text.split(QLatin1Char(';'));
    if (parts.size() < 3)
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = qBound(0, parts.at(i).trimmed().toInt(nullptr, 10), 255);
    *color = QColor(rgb[0], rgb[1], rgb[2], 255);
    return true;
}

// "x;y" with exactly two parts.
template <typename T>
bool readPair(const QStringRef &text, T *x, T *y)
{
    const QVector<QStringRef> parts = text.split(QLatin1Char(';'));
    // Any other part count leaves both values untouched; "10;-20" gives 10 and -20.
    if (parts.size() != 2)
        return false;
    *x = T(parts.at(0).toInt(nullptr, 10));
    *y = T(parts.at(1).toInt(nullptr, 10));
    return true;
}

bool readUnsignedPair(const QStringRef &text, PinButtonPos *pos)
{
    const QVector<QStringRef> parts = text.split(QLatin1Char(';'));
    if (parts.size() != 2)
        return false;
    // Nothing is clamped here, and "-5" fails toUInt and gives 0.
    pos->x = parts.at(0).toUInt(nullptr, 10);
    pos->y = parts.at(1).toUInt(nullptr, 10);
    return true;
}

} // namespace

PinMappingReader::PinMappingReader(PinMappingModel *model, const QString &panelFile)
    : m_model(model), m_panelFile(panelFile), m_warn([](const QString &html) { logMessage(html); })
{
}

bool PinMappingReader::read(QIODevice *device)
{
    // Because the model is emptied before parsing, a failed read leaves no element and only what
    // was read before the error, not the old file's data.
    m_model->deleteElement();
    m_model->reset();
    // The flags are cleared so that each read warns again.
    m_pinLimitReported = m_entryLimitReported = m_conditionLimitReported = m_imageLimitReported = false;

    setFileDevice(device);
    // Only the first start element is taken as the root; a different name raises an error and read
    // returns false.
    if (readNextStartElement()) {
        if (name() != QLatin1String("pinmapping"))
            raiseError(tr("Warning"));
        else
            readPinMappingElements();
    }
    return !error();
}

QString PinMappingReader::errorLocation() const
{
    const QString line = QString::number(errorLineNumber());
    const QString column = QString::number(errorColumnNumber());
    return QStringLiteral("<b><a href=\"%1\">file</a> line %2, column %3</b><b><br>")
        .arg(filePositionLink(m_panelFile, line, column), line, column);
}

void PinMappingReader::warn(const QString &text)
{
    if (!m_warn)
        return;
    const QString file = m_fileName.isEmpty() ? QString() : m_fileName.toHtmlEscaped() + QLatin1Char(' ');
    m_warn(QStringLiteral("<font color=\"orange\"><b>Pin mapping warning: </b></font>%1 (%2line %3, column %4)<br>")
               .arg(text.toHtmlEscaped(), file, QString::number(lineNumber()), QString::number(columnNumber())));
}

void PinMappingReader::skipToEnd()
{
    skipCurrentElement();
}

void PinMappingReader::readPinMappingElements()
{
    PinMappingModel &m = *m_model;
    while (readNextStartElement()) {
        const QStringRef element = name();
        // The attributes are copied before any sub-reader moves the stream on.
        const QXmlStreamAttributes a = attributes();
        if (element == QLatin1String("chipsize")) {
            // A missing attribute leaves the value as it was, and reset leaves the sizes alone, so
            // they can come from an earlier file.
            if (a.hasAttribute(QLatin1String("len")))
                m.chipSize = unsignedNumber(a.value(QLatin1String("len")));
        } else if (element == QLatin1String("colors")) {
            if (a.hasAttribute(QLatin1String("chip")))
                readColor(a.value(QLatin1String("chip")), &m.chipColor);
            if (a.hasAttribute(QLatin1String("background")))
                readColor(a.value(QLatin1String("background")), &m.backgroundColor);
        } else if (element == QLatin1String("buttonpos")) {
            if (a.hasAttribute(QLatin1String("details")))
                readUnsignedPair(a.value(QLatin1String("details")), &m.detailsPos);
            if (a.hasAttribute(QLatin1String("export")))
                readUnsignedPair(a.value(QLatin1String("export")), &m.exportPos);
        } else if (element == QLatin1String("tooltips")) {
            if (a.hasAttribute(QLatin1String("activated")))
                m.toolTipsActivated = unsignedNumber(a.value(QLatin1String("activated"))) != 0;
        } else if (element == QLatin1String("pinsize")) {
            if (a.hasAttribute(QLatin1String("len")))
                m.pinSize = unsignedNumber(a.value(QLatin1String("len")));
        } else if (element == QLatin1String("arrowsize")) {
            if (a.hasAttribute(QLatin1String("len")))
                m.arrowSize = unsignedNumber(a.value(QLatin1String("len")));
        } else if (element == QLatin1String("margins")) {
            // The table pairs each attribute name with its field, so each margin is read on its
            // own and a missing one keeps its earlier value.
            const struct {
                const char *name;
                quint32 *field;
            } margins[] = {{"TopY", &m.marginTop}, {"BottomY", &m.marginBottom},
                           {"LeftX", &m.marginLeft}, {"RightX", &m.marginRight}};
            for (const auto &margin : margins) {
                if (a.hasAttribute(QLatin1String(margin.name)))
                    *margin.field = unsignedNumber(a.value(QLatin1String(margin.name)));
            }
        } else if (element == QLatin1String("image")) {
            // The check comes before append: 256 images are kept, and the 257th warns.
            if (m.images.size() >= maxImages) {
                if (!m_imageLimitReported)
                    warn(tr("More than %1 images: the rest are not shown.").arg(maxImages));
                m_imageLimitReported = true;
            } else {
                PinImageEntry image;
                image.file = a.value(QLatin1String("file")).toString();
                // A missing attribute gives empty text, which is 0, which means not moveable.
                image.moveable = unsignedNumber(a.value(QLatin1String("moveable"))) != 0;
                if (a.hasAttribute(QLatin1String("pos")))
                    readPair(a.value(QLatin1String("pos")), &image.x, &image.y);
                m.images.append(image);
            }
        } else if (element == QLatin1String("geometry")) {
            readPinEntry();
            // The stream is on the end tag here; skipping again from it would consume elements
            // that follow.
            continue; // the sub-reader stopped on the end tag
        } else if (element == QLatin1String("mapping")) {
            readMapEntry();
            continue;
        } else if (element == QLatin1String("mapconditions")) {
            readMapCondEntry();
            continue;
        } else if (element == QLatin1String("name")) {
            // readElementText also stops on the end tag, which is why this branch continues.
            m.chipName = readElementText(QXmlStreamReader::SkipChildElements);
            continue;
        }
        // Unknown elements and attribute-only settings are consumed together with their children.
        skipToEnd();
    }
}

void PinMappingReader::readPinEntry()
{
    PinMappingModel &m = *m_model;
    // The set is seeded from pins already read, so the pins of a second <geometry> section are
    // checked against the first and appended after it.
    QSet<quint16> numbers;
    for (const PinEntry &pin : qAsConst(m.pins))
        numbers.insert(pin.nr);
    while (readNextStartElement()) {
        const QXmlStreamAttributes a = attributes();
        // Any child that is not a <pin>, or a <pin> without nr, is skipped without a warning.
        if (name() == QLatin1String("pin") && a.hasAttribute(QLatin1String("nr"))) {
            if (m.pins.size() >= maxPins) {
                if (!m_pinLimitReported)
                    warn(tr("More than %1 pins: the rest are not read.").arg(maxPins));
                m_pinLimitReported = true;
                skipToEnd();
                continue;
            }
            PinEntry pin;
            const QStringRef nrText = a.value(QLatin1String("nr"));
            pin.nr = shortNumber(nrText);
            pin.pinName = a.value(QLatin1String("pinname")).toString();
            pin.quadrant = shortNumber(a.value(QLatin1String("quadrant")));
            pin.index = shortNumber(a.value(QLatin1String("index")));
            // Grey is used when the colour is missing or has fewer than three parts.
            pin.color = QColor(192, 192, 192);
            readColor(a.value(QLatin1String("color")), &pin.color);

            const quint64 fullNr = nrText.toULongLong(nullptr, 10);
            // "70000" stores pin.nr 4464 and warns that it is out of range; the duplicate check
            // runs only for numbers in range.
            if (fullNr != pin.nr)
                warn(tr("Pin number %1 of pin %2 is out of range (0 to 65535).").arg(nrText.toString(), pin.pinName));
            else if (numbers.contains(pin.nr))
                warn(tr("Pin number %1 is given twice.").arg(pin.nr));
            // The duplicate is still appended, and insert replaces the index, so lookups by name
            // find the later pin.
            if (m.pinIndexByName.contains(pin.pinName))
                warn(tr("Pin %1 is defined twice; conditions and functions go to the last one.").arg(pin.pinName));
            // Such a pin is kept in the list but not drawn.
            if (pin.quadrant > 3)
                warn(tr("Pin %1 has quadrant %2 (0 to 3): it is not drawn.").arg(pin.pinName).arg(pin.quadrant));
            // The number goes into the set even when it was cut down, so it takes part in later
            // duplicate checks.
            numbers.insert(pin.nr);
            m.pins.append(pin);
            m.pinIndexByName.insert(pin.pinName, m.pins.size() - 1);
        }
        skipToEnd();
    }
}

void PinMappingReader::readMapEntry()
{
    PinMappingModel &m = *m_model;
    while (readNextStartElement()) {
        const QXmlStreamAttributes a = attributes();
        // Only pinname is required; the function text may be empty.
        if (name() == QLatin1String("mapentry") && a.hasAttribute(QLatin1String("pinname"))) {
            if (m.mapEntries.size() >= maxEntries) {
                if (!m_entryLimitReported)
                    warn(tr("More than %1 map entries: the rest are not read.").arg(maxEntries));
                m_entryLimitReported = true;
                skipToEnd();
                continue;
            }
            MapEntry entry;
            entry.pinName = a.value(QLatin1String("pinname")).toString();
            // "o" or "O" gives 1; any other text, or no attribute, gives 0.
            entry.output = a.value(QLatin1String("direction")).toString().toUpper() == QLatin1String("O") ? 1 : 0;
            entry.function = a.value(QLatin1String("function")).toString();
            entry.dispName = a.value(QLatin1String("dispname")).toString();
            entry.info = a.value(QLatin1String("info")).toString();
            entry.link = a.value(QLatin1String("link")).toString();
            entry.color = QColor(128, 128, 128);
            readColor(a.value(QLatin1String("color")), &entry.color);
            m.mapEntries.append(entry);
            // A later entry with the same function takes over the index, and both stay in
            // mapEntries.
            m.entryIndexByFunction.insert(entry.function, m.mapEntries.size() - 1);
        }
        skipToEnd();
    }
}

void PinMappingReader::readMapCondEntry()
{
    PinMappingModel &m = *m_model;
    while (readNextStartElement()) {
        const QXmlStreamAttributes a = attributes();
        if (name() == QLatin1String("mapcondentry") && a.hasAttribute(QLatin1String("cond"))) {
            // Conditions share the maxEntries limit with map entries but have a flag of their own.
            if (m.conditions.size() >= maxEntries) {
                if (!m_conditionLimitReported)
                    warn(tr("More than %1 conditions: the rest are not read.").arg(maxEntries));
                m_conditionLimitReported = true;
            } else {
                m.conditions.append({a.value(QLatin1String("cond")).toString(),
                                     a.value(QLatin1String("function")).toString()});
            }
        }
        // Every child is consumed here, including those dropped by the limit.
        skipToEnd();
    }
}
