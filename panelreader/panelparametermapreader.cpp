// PanelParameterMapReader: the parameter map element.
#include "panelparametermapreader.h"
#include "inputfile.h"

#include "errorreporter.h"
#include "panelxmlreader_p.h"
#include "parametermapreader.h"
#include "quillpanel.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace PanelXml;

// Only a parametermap element is handled. For any other element the reader is left where it
// stands.
void PanelParameterMapReader::readParameterMapElement()
{
    if (m_xml->name() != QLatin1String("parametermap"))
        return;
    const QString path = resolvePanelPath(text(m_xml->attributes(), "file"));
    if (!text(m_xml->attributes(), "file").isEmpty())
        m_panel->editHeader().addCompanionFile(path, tr("parameter map"));
    // The place is taken before skipCurrentElement moves the reader past the element, so an open
    // failure points at the element itself.
    const FilePlace place = currentPlace();
    m_xml->skipCurrentElement();
    // A missing file is reported and nothing more is read.
    if (!QFileInfo::exists(path)) {
        xmlMessage(tr("Parametermap file \"%1\"is missing.").arg(path.toHtmlEscaped()), QString(), false);
        return;
    }
    QFile file(path);
    QString openError;
    if (!openInputFile(file, QIODevice::ReadOnly | QIODevice::Text, &openError)) {
        reportCannotOpenFile(path, openError, placeLine(place));
        return;
    }
    ParameterMapReader reader(m_panel);
    // A file that opens but does not parse is logged with the map reader's XML error.
    if (!reader.readParameterMap(&file))
        logCannotReadFile(path, reader.xmlErrorString());
}
