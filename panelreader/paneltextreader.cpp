// PanelTextReader: texts: the text element, stretches and horizontal lines.
#include "paneltextreader.h"

#include "container.h"
#include "panelxmlreader_p.h"
#include "quillpanel.h"
#include "text.h"
#include "togglebutton.h"
#include "valueelement.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QXmlStreamReader>

using namespace PanelXml;

// Builds a Text from the "label" attribute and publishes it under its define through the panel's
// python() object.
void PanelTextReader::readText(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    Text *label = parent->createText(define, readLabel(attributes), -1);
    if (has(attributes, "wordwrap")) {
        // A text that is no whole number above zero turns wrapping off: "1" turns it on, while
        // "0", "yes" or "-1" leave it off.
        label->setWordWrap(text(attributes, "wordwrap").toUInt() != 0);
        label->setProperty("wordwrap", text(attributes, "wordwrap"));
    }
    m_panel->python().publish(define, label);
    // The label shows the "label" attribute; the element's content is dropped.
    m_xml->skipCurrentElement();
    readCommonAttributes(attributes, label);
    // Read after readCommonAttributes, so a "tooltip" property set there is the one shown.
    const QString toolTip = label->property("tooltip").toString();
    if (!toolTip.isEmpty())
        label->setToolTip(toolTip);
}

void PanelTextReader::readStretchElement(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    Text *label = parent->createText(define, readLabel(attributes), -1);
    // Consumes the element to its end; with the default behaviour, a child element makes this a
    // stream error.
    m_xml->readElementText();
    readCommonAttributes(attributes, label);
}
void PanelTextReader::readHorizontalLine(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    // No define or label, and a line is never passed to checkDuplicateDefine.
    Text *line = parent->createText(QString(), QString(), -1);
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(2);
    m_xml->readElementText();
    readCommonAttributes(attributes, line);
}
