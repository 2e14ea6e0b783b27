// PanelDocumentReader: the read of one panel document: root and version, checksum, the top-level
// walk; a pasted fragment.
#include "paneldocumentreader.h"

#include "errorreporter.h"
#include "panelxmlreader_p.h"
#include "programversion.h"
#include "quillpanel.h"
#include "registermodel.h"
#include "xmlfilekind.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>
#include <QXmlStreamReader>

using namespace PanelXml;

bool PanelDocumentReader::readXml(QIODevice *device)
{
    // The checksum covers the text with LF line ends, whatever line ends the
    // file has. A UTF-16 file is made UTF-8 for that first: its CR is two
    // bytes, one of them a NUL.
    m_readClock.start();
    // What the register model refuses while the elements are bound to their
    // defines (a bit range the element cannot hold, bits in the wrong order)
    // is a mistake of the panel, named with the element's place. A duplicate
    // define was named already, in the panel's words.
    const RegisterModelReporter outerReporter = registerModelReporter();
    setRegisterModelReporter([this](const QString &message) {
        if (m_bindingDuplicate)
            return;
        QString text = message.trimmed().toHtmlEscaped();
        text.replace(QLatin1Char('\n'), QStringLiteral("; "));
        panelMistake(text + QLatin1Char(':'), m_bindingDefine);
    });
    const auto restoreReporter = qScopeGuard([&outerReporter] { setRegisterModelReporter(outerReporter); });
    // What is reported while the panel is read points at the reader's position.
    ErrorReporter &reporter = ErrorReporter::instance();
    const ErrorReporter::PlaceSource outerPlace = reporter.panelPlaceSource();
    reporter.setPanelPlaceSource([this] { return placeText(); });
    const auto restorePlace = qScopeGuard([&reporter, &outerPlace] { reporter.setPanelPlaceSource(outerPlace); });
    // The passes over the bytes (the count of the elements) take UTF-8.
    m_fileBytes = readableBytes(device->readAll());
    if (!device->isSequential())
        device->reset();
    m_xml = std::make_unique<XmlFileReader>(m_fileBytes);
    if (m_options.progress && m_includeDepth == 0) {
        m_elementsTotal = elementsBelowRoot(m_fileBytes);
        // The tables that take an entry per element are made their size once.
        m_panel->registries().reserveElements(m_elementsTotal);
        m_panel->reserveSourcePlaces(m_elementsTotal);
    }

    const auto *file = qobject_cast<QFile *>(device);
    const QString canonical = QFileInfo(file ? file->fileName() : currentFile()).canonicalFilePath();
    if (!canonical.isEmpty())
        m_openFiles = QStringList{canonical};

    if (!m_xml->readNextStartElement()) {
        reportStreamError();
        return !m_xml->hasError();
    }
    m_rootName = m_xml->name().toString();
    if (!checkRootElement())
        return false;
    if (!verifyChecksum())
        reportManipulatedFile(currentFile());

    const bool rootRead = readTopLevel();
    if (m_failed)
        return false;
    runLaterChecks();
    // Nothing after the root container is built, but a file that breaks off
    // or goes wrong there is still no sound panel.
    while (rootRead && !m_xml->atEnd() && !m_xml->hasError())
        m_xml->readNext();
    reportStreamError();
    if (rootRead)
        return true;
    reportNoContainerRoot(currentFile());
    return false;
}

bool PanelDocumentReader::checkRootElement()
{
    const QString version = text(m_xml->attributes(), "version");
    const qint64 fileVersion = versionNumber(version);
    // An included file's box says which file it is about: its root's place.
    const QString includedPlace = m_includeDepth > 0 ? placeLine(currentPlace()) : QString();
    // Files of the first major format are read by that program generation only.
    if (fileVersion >= 1 && fileVersion <= 9999) {
        reportVersion1OnlyConfiguration(includedPlace);
        return false;
    }
    versionText = version;
    const qint64 ownVersion = programVersion().number();
    if (m_options.homePanel)
        return true;
    if (m_xml->name() == QLatin1String("zelmlcfg") && fileVersion <= ownVersion)
        return true;
    reportProgramTooOld(currentFile(), versionText, includedPlace);
    m_xml->raiseError(tr("Error: Wrong Version of Quillmate.\n%2 requires minimum Quillmate %3\n"
                       "Current version of Quillmate is %1\n")
                        .arg(programVersionShortText(), QFileInfo(currentFile()).fileName(), versionText));
    return false;
}

bool PanelDocumentReader::verifyChecksum()
{
    // The stream cannot step back: a second one looks at the root's first
    // child, so that anything other than a checksum is left to the walk.
    // Both looks ahead read the bytes as the stream does, a part at a time,
    // up to where the stream stops.
    XmlFileReader ahead;
    ahead.setFileData(m_fileBytes, m_xml->decodeFault());
    const bool hasChild = ahead.readNextStartElement() && ahead.readNextStartElement();
    if (!hasChild || ahead.name() != QLatin1String("checksum")) {
        // An unsigned file is a manipulated one; its first child is still
        // read by the walk. A broken file is reported by the walk that runs
        // into the fault.
        return ahead.hasError();
    }
    m_xml->readNextStartElement();
    const QString written = m_xml->readElementText();
    // The digest covers the text as UTF-8: a file in another encoding is
    // decoded first.
    XmlFileReader declaration;
    declaration.setFileData(m_fileBytes, m_xml->decodeFault());
    declaration.readNext();
    const QString encoding = declaration.documentEncoding().toString();
    const bool otherEncoding = m_fileBytes.startsWith("\xFF\xFE") || m_fileBytes.startsWith("\xFE\xFF")
        || (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0);
    const QByteArray digest =
        checksumOf(otherEncoding ? XmlFileKind::decodedText(m_fileBytes).toUtf8() : m_fileBytes);
    // Without the closing tag nothing is covered: that is no valid signature.
    if (digest.isNull()) {
        reportMissingChecksum(currentFile());
        return false;
    }
    return written == QLatin1String(digest);
}

QByteArray PanelDocumentReader::readableBytes(const QByteArray &bytes)
{
    XmlFileKind::DecodeFault unpaired;
    QByteArray utf8 = XmlFileKind::asUtf8(bytes, &unpaired);
    // Its value would be written as "?", a character the user never gave.
    if (unpaired.found)
        mistakeAt(tr("%1 It is read as \"?\":").arg(unpaired.reason.toHtmlEscaped()), QString(), currentFile(),
                  unpaired.line, unpaired.column);
    return XmlFileKind::withLineFeeds(utf8);
}

bool PanelDocumentReader::readTopLevel()
{
    while (m_xml->readNextStartElement()) {
        if (isRootContainer(m_xml->name().toString())) {
            // Whatever follows the root container is not read.
            readRootContainer();
            return true;
        }
        if (!readHeaderElement())
            return false;
    }
    return false;
}

QString PanelDocumentReader::failureReason() const
{
    if (!m_rootName.isEmpty() && m_rootName != QLatin1String("zelmlcfg"))
        return tr("The file is no panel: its root element is <%1>, not <zelmlcfg>.").arg(m_rootName);
    if (m_xml->hasError()) {
        const QString place = placeText(m_xml->errorLineNumber(), m_xml->errorColumnNumber());
        return tr("%1 (%2)").arg(m_xml->errorText().trimmed(), ErrorReporter::plainText(place));
    }
    return tr("It is no panel this program reads (the root element is not zelmlcfg, or no container follows it).");
}

bool PanelDocumentReader::failureReported() const
{
    return m_rootName.isEmpty() || m_rootName == QLatin1String("zelmlcfg");
}

QString PanelDocumentReader::xmlErrorLink() const
{
    // The stream's place, or that of its error.
    const qint64 line = m_xml->errorLineNumber();
    const qint64 column = m_xml->errorColumnNumber();
    return QStringLiteral("<b><a href=\"%1\">file</a> line %2, column %3</b><b><br>")
        .arg(positionLink(currentFile(), line, column).toHtmlEscaped(), QString::number(line), QString::number(column));
}

bool PanelDocumentReader::readFragment(const QByteArray &bytes, Container *parent)
{
    if (!parent)
        return false;
    m_fileBytes = bytes;
    m_xml = std::make_unique<XmlFileReader>(m_fileBytes);
    if (!m_xml->readNextStartElement())
        return false;
    readElements(parent, QString(), nullptr);
    reportStreamError();
    return !m_xml->hasError();
}
