// PanelPinMappingReader: the pin-mapping file and the pin mapper element.
#include "panelpinmappingreader.h"

#include "apppaths.h"
#include "container.h"
#include "errorreporter.h"
#include "inputfile.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "pinmapping.h"
#include "pinmappingreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace PanelXml;

void PanelPinMappingReader::readPinMappingElement()
{
    if (m_xml->name() != QLatin1String("pinmapping"))
        return;
    // The attributes and the place are taken before the skip, because skipping moves the reader to
    // the element's end.
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const FilePlace place = currentPlace();
    m_xml->skipCurrentElement();
    // When the start condition does not hold, the element's attribute reads are marked as passed
    // over, so they are not later reported as unread, and the file is never opened.
    if (has(attributes, "startcond") && !checkStartCondition(attributes)) {
        PanelAttributeReads::passOverInnermost();
        return;
    }
    // Only a written file attribute makes the path a companion file of the panel's header.
    const QString path = resolvePanelPath(text(attributes, "file"));
    if (!text(attributes, "file").isEmpty())
        m_panel->editHeader().addCompanionFile(path, tr("pin-mapping file"));
    if (!QFileInfo::exists(path)) {
        xmlMessage(tr("Pinmapping file is missing."), QString(), false);
        return;
    }
    QFile file(path);
    QString openError;
    if (!openInputFile(file, QIODevice::ReadOnly | QIODevice::Text, &openError)) {
        reportCannotOpenFile(path, openError, placeLine(place));
        return;
    }
    // The file is read into the panel's pin-mapping model, with the panel's XML file passed to the
    // reader.
    PinMappingReader reader(&m_panel->pinMappingModel(), m_panel->header().xmlFile);
    reader.setFileName(QFileInfo(path).fileName());
    if (!reader.read(&file))
        logCannotReadFile(path, reader.errorText().toHtmlEscaped() + QStringLiteral("<br>") + reader.errorLocation());
    // The pictures of the pin view, named as in the panel: from its folder.
    for (const PinImageEntry &image : qAsConst(m_panel->pinMappingModel().images)) {
        // Images with an empty file name are skipped. The others are normalised and resolved
        // against the panel's folder, then listed as companion files.
        if (!image.file.isEmpty())
            m_panel->editHeader().addCompanionFile(
                QDir(m_panel->header().xmlDir).filePath(AppPaths::normalizePanelPath(image.file)), tr("image"));
    }
}

void PanelPinMappingReader::readPinMapper(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = text(attributes, "define");
    PinMappingModel &model = m_panel->pinMappingModel();
    // A registered element of a panel that is still being replaced is no
    // element of this one.
    QWidget *panelWidget = m_panel->panelWidget();
    // A stored element is dropped when there is no panel widget or the widget does not contain it,
    // so an element left over from an earlier panel does not block this panel's pinmapper.
    if (model.pinMappingElement && !(panelWidget && panelWidget->isAncestorOf(model.pinMappingElement)))
        model.pinMappingElement = nullptr;
    // A second pinmapper in the same panel gets a message and no widget, and its attribute reads
    // are passed over.
    if (model.pinMappingElement) {
        // The pin-mapping data is the panel's one model: a second view adds nothing to it.
        xmlMessage(tr("Only one pinmapper per XML allowed: "), define, false);
        PanelAttributeReads::passOverInnermost();
        m_xml->skipCurrentElement();
        return;
    }
    PinMapping *element = parent->createPinMapping(define, readLabel(attributes), -1);
    // The element is recorded right away, so any later pinmapper in this panel takes the branch
    // above.
    model.pinMappingElement = element;
    requireDefine(define, QStringLiteral("pinmapper"));
    readCommonAttributes(attributes, element);
    // Children of a pinmapper are never read.
    m_xml->skipCurrentElement();
}
