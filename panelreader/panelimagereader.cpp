// PanelImageReader: LEDs, images and embedded SVG.
#include "panelimagereader.h"

#include "container.h"
#include "image.h"
#include "led.h"
#include "numberliteral.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "programstate.h"
#include "xmlfilekind.h"

#include <QGraphicsOpacityEffect>
#include <QXmlStreamReader>

using namespace PanelXml;

// The "bitmask" of an LED as the int the lamp compares with: any integer
// literal; a mask beyond the signed range keeps its 32-bit pattern.
static int ledBitMask(const QString &written)
{
    const int mask = convertLiteralByFormat(numberLiteralFormat(written), written).toInt();
    quint32 pattern = 0;
    formatNumberLiteral(written, &pattern, DecimalLiteral, false);
    return mask == 0 && pattern != 0 ? int(pattern) : mask;
}

void PanelImageReader::readLed(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    Led *led = parent->createLed(define, readLabel(attributes), -1);

    const QString data = text(attributes, "data");
    m_panel->registries().addLed(data, led);
    const QString bitmask = text(attributes, "bitmask");
    const int mask = ledBitMask(bitmask);
    if (data.isEmpty())
        xmlMessage(tr("LED without data doesn't make sense: "), QString(), false);
    else
        checkLater(LaterCheck::DisplaySource, QStringLiteral("data"), data,
                   define.isEmpty() ? QStringLiteral("LED") : define);
    m_panel->python().publish(define, led);

    led->setObjectName(QStringLiteral("%1_%2_%3").arg(data, bitmask).arg(ProgramState::instance().bitLedCount++));
    // An LED without define is known by the name it was just given.
    m_panel->registries().setLED(define.isEmpty() ? led->objectName() : define, led);
    led->setProperty("data", data);
    led->setProperty("bitmask", mask);
    if (has(attributes, "oncolor")) {
        led->setProperty("OnColor", text(attributes, "oncolor"));
        led->setOnColor(text(attributes, "oncolor"));
    }
    if (has(attributes, "offcolor")) {
        led->setProperty("OffColor", text(attributes, "offcolor"));
        led->setOffColor(text(attributes, "offcolor"));
    }
    if (has(attributes, "shape"))
        led->setShape(text(attributes, "shape"));

    m_xml->skipCurrentElement();
    readCommonAttributes(attributes, led);
}

void PanelImageReader::readImage(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    const QString file = text(attributes, "file");
    if (!file.isEmpty())
        m_panel->editHeader().addCompanionFile(resolvePanelPath(file), tr("image"));
    // The image shows (or reports) its picture as it is made.
    Image *image = parent->createImage(resolvePanelPath(file), define, readLabel(attributes), -1);
    image->setHost(m_panel);
    image->setProperty("File", file);
    m_panel->registries().setImage(image->objectName(), image);
    readCommonAttributes(attributes, image);
    m_panel->python().publish(define, image);
    m_xml->skipCurrentElement();
}

QString PanelImageReader::readEmbeddedSvgText(bool *ok)
{
    // The stream counts characters of the decoded text, not bytes: the
    // positions are taken in that text, which may hold any character before
    // the element.
    const qint64 start = m_xml->characterOffset();
    m_xml->skipCurrentElement();
    *ok = false;
    if (m_xml->hasError())
        return QString();
    const qint64 end = m_xml->characterOffset();
    // The file's text as the stream decodes it.
    const QString fileText = XmlFileKind::readerText(m_fileBytes);
    if (start <= 0 || end < start || end > fileText.size() || fileText.at(int(start) - 1) != QLatin1Char('>'))
        return QString();
    *ok = true;
    // <svgembed .../>: no drawing.
    if (end == start)
        return QString();
    const int closing = fileText.lastIndexOf(QLatin1String("</"), int(end) - 1);
    if (closing < start || !fileText.midRef(closing + 2).startsWith(QLatin1String("svgembed"))) {
        *ok = false;
        return QString();
    }
    return fileText.mid(int(start), closing - int(start));
}

void PanelImageReader::readSvgEmbed(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    Image *image = parent->createImage(Image::embeddedSvgMark, define, readLabel(attributes), -1);
    image->setHost(m_panel);

    bool complete = false;
    const QString svg = readEmbeddedSvgText(&complete).simplified();
    if (!complete) {
        // The stream stops at the missing end; the element keeps no drawing.
        xmlMessage(tr("&lt;svgembed&gt; element without a matching &lt;/svgembed&gt;: its SVG is not read."), define,
                   true);
    } else if (!svg.isEmpty()) {
        image->setSvgBytes(svg.toUtf8());
        image->loadSvg();
        if (!image->hasValidSvg())
            xmlMessage(tr("The SVG of the &lt;svgembed&gt; element cannot be drawn."), define, false);
    }

    if (has(attributes, "passive")) {
        image->setPassive(text(attributes, "passive").toInt() != 0);
        image->setProperty("passive", text(attributes, "passive"));
    }
    if (has(attributes, "opacity")) {
        auto *effect = new QGraphicsOpacityEffect(image);
        effect->setOpacity(text(attributes, "opacity").toDouble());
        image->setGraphicsEffect(effect);
        image->setProperty("opacity", text(attributes, "opacity"));
    }
    if (has(attributes, "size")) {
        // The drawing's size; the widget's is the common attributes'.
        bool ok = false;
        const QSize size = readSize(attributes, &ok);
        if (ok && !size.isEmpty())
            image->setSvgSize(size);
    }
    for (const QString &name : image->collectSvgVariables())
        m_panel->registries().addSvgImage(name, image);
    image->renderSvg();

    image->setProperty("File", Image::embeddedSvgMark);
    m_panel->registries().setImage(image->objectName(), image);
    readCommonAttributes(attributes, image);
}
