// PanelXmlReader: the slider builder.
#include "panelxmlreader.h"

#include "container.h"
#include "panelxmlreader_p.h"
#include "quillpanel.h"
#include "slider.h"

#include <QFileInfo>
#include <QXmlStreamReader>

using namespace PanelXml;

// Builds the slider from the current start element. The define is checked for duplicates and the
// label is read before anything else. The written attributes are then kept and applied. Actions,
// define attributes and common attributes are read last, after which the value is wired to its
// listeners.
void PanelXmlReader::readSlider(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    Slider *slider = parent->createSlider(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Slider"));

    // The attributes read here stay on the slider as written, for the panel
    // editor; "orientation" is the slider's own property already.
    for (const char *name : {"range", "image", "default", "step"}) {
        if (has(attributes, name))
            slider->setElementProperty(name, text(attributes, name));
    }

    if (has(attributes, "range")) {
        qint64 min = 0;
        qint64 max = 0;
        // The range is applied only when readIntegerRange accepts it against the slider's held
        // bounds; otherwise the slider keeps the range it has.
        if (readIntegerRange(attributes, define, QStringLiteral("slider"), slider->heldMinimum(),
                             slider->heldMaximum(), &min, &max))
            slider->setRange(int(min), int(max));
    }
    if (has(attributes, "orientation")) {
        const int orientation = text(attributes, "orientation").toInt();
        // Text that does not convert gives 0, so "abc" makes the slider vertical; "2" or any value
        // other than 0 and 1 leaves the orientation unchanged.
        if (orientation == 0)
            slider->setOrientation(Qt::Vertical);
        else if (orientation == 1)
            slider->setOrientation(Qt::Horizontal);
    }
    if (has(attributes, "image")) {
        const QString path = resolvePanelPath(text(attributes, "image"));
        // The file is registered as a companion only when the attribute names one. The path is
        // still resolved and checked when the name is empty.
        if (!text(attributes, "image").isEmpty())
            m_panel->editHeader().addCompanionFile(path, tr("image"));
        if (QFileInfo(path).isFile()) {
            // The selectors name only the horizontal groove and handle.
            slider->setStyleSheet(
                QStringLiteral("QSlider::groove:horizontal {background-image:url(%1); max-height: 20px;} "
                               "QSlider::handle:horizontal {background-color:blue; height:16px; width: 4px;}")
                    .arg(path));
        } else {
            // A missing image file only warns; the slider is built without the style sheet.
            attributeWarning(tr("Image file not found in UI element"), attributes);
        }
    }
    if (has(attributes, "step"))
        slider->setSingleStep(readIntegerStep(attributes));

    readActions(slider, 0);
    readDefineAttributes(attributes, slider, header, define);
    readCommonAttributes(attributes, slider);
    // From here on, user changes to the slider's value reach these kinds of elements.
    connectValueElement(slider, ToMathLabels | ChangedByUser | ToLeds | ToSvgImages | ToCurves | ToDials
                                    | ToThermos | ToLogs);
}
