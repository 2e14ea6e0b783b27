// PanelHeaderReader: the panel header elements (terminal, svd, migration, elf, ...), the version
// element and header groups.
#include "panelheaderreader.h"

#include "activeelement.h"
#include "apppaths.h"
#include "inputfile.h"
#include "numberliteral.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "tyklink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace PanelXml;

bool PanelHeaderReader::readHeaderElement()
{
    const QString name = m_xml->name().toString();
    const PanelAttributeLog::Scope scope(name);
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const PanelAttributeReads reads(attributes);
    const FilePlace place = currentPlace();
    // Said once the element is read.
    const auto checkAttributes = [&] {
        checkAttributeNames(attributes, name);
        reportUnreadAttributes(reads, name, QStringLiteral("<%1>").arg(name), place);
    };
    const auto value = [&attributes](const char *attribute) { return text(attributes, attribute); };

    if (name == QLatin1String("svd")) {
        readSvd(true);
    } else if (name == QLatin1String("migration")) {
        readMigration();
    } else if (name == QLatin1String("version")) {
        m_panel->editHeader().xmlVersion = value("label");
        m_panel->editHeader().xmlOriginalVersion = value("label");
    } else if (name == QLatin1String("disclaimer")) {
        m_panel->setDisclaimerFile(value("file"));
        // Read by the header export from the panel's folder.
        if (!value("file").isEmpty())
            m_panel->editHeader().addCompanionFile(
                QDir(m_panel->header().xmlDir).filePath(AppPaths::normalizePanelPath(value("file"))),
                tr("disclaimer file"));
        // Said once here, with where it was looked for; the header export
        // then writes without it and says nothing more.
        const QString path = resolvePanelPath(value("file"));
        if (!QFileInfo::exists(path)) {
            xmlMessage(tr("Disclaimer file \"%1\" is missing.").arg(QDir::toNativeSeparators(path)), QString(), false);
            m_panel->editHeader().missingDisclaimer = path;
        }
    } else if (name == QLatin1String("fwversion")) {
        m_panel->editHeader().setFWVersionRange(value("min"), value("max"));
    } else if (name == QLatin1String("infosource")) {
        m_panel->editHeader().forumUrl = value("forumurl");
        m_panel->setForumToolTip(value("tooltip"));
    } else if (name == QLatin1String("documents")) {
        m_panel->editHeader().documentsPath = value("path");
    } else if (name == QLatin1String("ioconfig")) {
        // Device paths are case-sensitive; the Tyk names are matched without case.
        m_panel->editHeader().ioPortName = value("port").trimmed();
        m_panel->editHeader().ioPortSettings = value("settings").trimmed().toUpper();
    } else if (name == QLatin1String("iocheck")) {
        // An unsigned number kept in 16 bits; anything else is 0.
        m_panel->editHeader().ioCheckMode = quint16(value("mode").toULongLong());
    } else if (name == QLatin1String("loadsaveallowed")) {
        loadSaveAllowed = value("value").toInt() != 0;
    } else if (name == QLatin1String("tooltipconfig")) {
        m_panel->editHeader().toolTipSectionMask = parseNumberLiteral(value("value")).toUInt();
    } else if (name == QLatin1String("terminal")) {
        // The window opens the port once the read has succeeded.
        terminalPort = value("port").trimmed();
        terminalSettings = value("settings").trimmed();
    } else if (name == QLatin1String("parametermap")) {
        readParameterMapElement(); // leaves the stream after the element
        checkAttributes();
        return true;
    } else if (name == QLatin1String("pinmapping")) {
        readPinMappingElement(); // leaves the stream after the element
        checkAttributes();
        return true;
    } else if (name == QLatin1String("elf")) {
        readElf(); // leaves the stream after the element
        checkAttributes();
        return true;
    } else if (name == QLatin1String("usesPython")) {
        // A panel whose Python cannot start is not read.
        if (!m_panel->python().start())
            return false;
    } else if (name != QLatin1String("parametermap") && name != QLatin1String("pinmapping")) {
        // The two above are read by their own readers; they are known here.
        return false;
    }
    checkAttributes();
    m_xml->skipCurrentElement();
    return true;
}

void PanelHeaderReader::readSvd(bool topLevel)
{
    const QString file = text(m_xml->attributes(), "file");
    m_panel->editHeader().svdFile = file;
    m_panel->editHeader().svdPlace = placeLine(currentPlace());
    if (topLevel) {
        hasSvdFile = !file.isEmpty();
        if (file.isEmpty())
            return;
    }
    warnWhenMissing(file, tr("SVD file is missing."));
}

void PanelHeaderReader::readMigration()
{
    const QString file = text(m_xml->attributes(), "file");
    m_panel->editHeader().migrationFile = file;
    // Read with a project of the panel, from the panel's folder.
    if (!file.isEmpty())
        m_panel->editHeader().addCompanionFile(
            QDir(m_panel->header().xmlDir).filePath(AppPaths::normalizePanelPath(file)), tr("migration file"));
    warnWhenMissing(file, tr("Migration file is missing."));
}

void PanelHeaderReader::warnWhenMissing(const QString &name, const QString &message)
{
    if (!QFileInfo::exists(resolvePanelPath(name)))
        xmlMessage(message, QString(), false);
}

void PanelHeaderReader::readElf()
{
    if (m_xml->name() != QLatin1String("elf"))
        return;
    // Unlike the other companion files, the name is taken from the working
    // directory, not from the panel's. readelf runs with a time-out, so a
    // file it chokes on cannot hold the read up for good.
    const QString file = text(m_xml->attributes(), "file");
    if (!file.isEmpty())
        m_panel->editHeader().addCompanionFile(AppPaths::normalizePanelPath(file), tr("ELF file"));
    const QByteArray path = QFile::encodeName(AppPaths::normalizePanelPath(file));
    // A FIFO, a device or a folder is said for what it is, and never opened.
    const QString notRegular = notRegularFileError(AppPaths::normalizePanelPath(file));
    const unsigned int result =
        notRegular.isEmpty() ? m_elfReader.Read(path.constData(), Symscan::RangeDebugInfo) : unsigned(Symscan::CLog::CantOpenBinaryFile);
    if (!notRegular.isEmpty())
        xmlMessage(tr("Problem reading ELF file %1: %2.").arg(file.toHtmlEscaped(), notRegular.toHtmlEscaped()), QString(),
                   false);
    else if (result != Symscan::CLog::Success)
        xmlMessage(tr("Problem reading ELF file %1: %2.")
                       .arg(file.toHtmlEscaped(), QString::fromLatin1(Symscan::CLog::ErrorCodeToString(result))),
                   QString(), false);
    else if (!m_elfReader.DebugInfoNote().isEmpty())
        // Read, but its symbols cannot be resolved: say where their
        // debug information is (split DWARF).
        xmlMessage(tr("ELF file %1: %2").arg(file.toHtmlEscaped(), m_elfReader.DebugInfoNote().toHtmlEscaped()),
                   QString(), false);
    m_xml->skipCurrentElement();
}

void PanelHeaderReader::readVersionElement()
{
    m_panel->editHeader().xmlVersion = text(m_xml->attributes(), "label");
    m_xml->readElementText();
}
void PanelHeaderReader::readFileElement(const QString &name)
{
    if (name == QLatin1String("svd"))
        readSvd(false);
    else
        readMigration();
    m_xml->skipCurrentElement();
}
void PanelHeaderReader::readHeaderGroup(Container *parent)
{
    QString file = text(m_xml->attributes(), "file");
    // A group that names no file writes none of its defines: said once here,
    // and its elements are read without a header.
    if (file.trimmed().isEmpty()) {
        panelMistake(tr("Header group without a file name, its defines are not written"), QString());
        m_panel->editHeader().refuseHeader(file);
        file.clear();
    }
    headerVersions.insert(file, m_panel->header().xmlVersion);
    readElements(parent, file, nullptr);
}
