// The project file (.qlmp). Writing it, reading it back into the open panel,
// and reading it only to compare it with the panel's values.
#include "windowproject.h"

#include "apppaths.h"
#include "consolelinks.h"
#include "diffdialog.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "headerexport.h"
#include "inputfile.h"
#include "numberliteral.h"
#include "oldheader.h"
#include "programversion.h"
#include "projectfilereader.h"
#include "prompt.h"
#include "quillpanel.h"
#include "registermodel.h"
#include "scriptengine.h"
#include "sha256.h"
#include "textfilewriter.h"
#include "tykvalueexchange.h"
#include "unresolveddialog.h"
#include "windowmigration.h"
#include "windowpanelopen.h"
#include "windowsettingsstore.h"
#include "windowstate.h"
#include "windowtext.h"
#include "writeguard.h"
#include "xmltext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPair>
#include <QScopeGuard>
#include <QSet>
#include <QVector>

#include <algorithm>

namespace {

// Unresolved define lines printed one by one on the console at most.
constexpr int maxLoggedDefineLines = 200;

QString elementName(ActiveElement *element)
{
    QObject *object = objectOf(element);
    return object ? object->objectName() : QString();
}

// What a project record needs of an element's class, found once per class
// for a whole save: whether it is recorded and how, and its tag.
struct RecordClass {
    const ElementKind *kind = nullptr;
    QByteArray tag;
};

// The whole project text in UTF-8 with line feeds, its checksum still zeros.
// The layout is the XML writer's with automatic formatting (four blanks a
// level, every start tag on a line of its own, a text element on one line);
// the texts are escaped as that writer escapes them.
QByteArray projectText(const QList<ActiveElement *> &elements, bool sorted, const QString &panelFile,
                       const QString &panelVersion)
{
    // The names first, in a loop of their own: each is a chain of loads from
    // the element to its text, and with no other work between them the
    // processor follows several of them at once.
    QVector<QPair<QString, ActiveElement *>> named;
    named.reserve(elements.size());
    for (ActiveElement *element : qAsConst(elements))
        named.append(qMakePair(elementName(element), element));
    if (sorted) {
        std::stable_sort(named.begin(), named.end(),
                         [](const QPair<QString, ActiveElement *> &a, const QPair<QString, ActiveElement *> &b) {
                             return a.first < b.first;
                         });
    }

    QByteArray text;
    text.reserve(256 + 160 * elements.size());
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qlmpxml version=\"";
    appendXmlTextUtf8(text, programVersionShortText());
    text += "\">\n    <checksum>";
    text += QByteArray(64, '0');
    text += "</checksum>\n    <XmlFile>";
    appendXmlTextUtf8(text, QFileInfo(panelFile).fileName());
    text += "</XmlFile>\n    <XmlVersion>";
    appendXmlTextUtf8(text, panelVersion);
    text += "</XmlVersion>\n    <ActiveElements>";
    const int emptyListEnd = text.size() - 1;

    QHash<const QMetaObject *, RecordClass> classes;
    bool anyRecord = false;
    for (const QPair<QString, ActiveElement *> &entry : qAsConst(named)) {
        ActiveElement *element = entry.second;
        QObject *object = objectOf(element);
        if (!object)
            continue;
        const QString &name = entry.first;
        if (name == QLatin1String("$DIR$"))
            continue;
        const QMetaObject *meta = object->metaObject();
        auto known = classes.constFind(meta);
        if (known == classes.cend()) {
            RecordClass recordClass;
            recordClass.kind = elementKindOf(object);
            recordClass.tag = QByteArray(meta->className());
            known = classes.insert(meta, recordClass);
        }
        const ElementKind *kind = known->kind;
        if (!kind || !kind->recorded)
            continue;
        const QString value = element->projectValueText();
        anyRecord = true;
        text += "\n        <";
        text += known->tag;
        text += ">\n            <define>";
        appendXmlTextUtf8(text, name);
        text += "</define>\n            <value>";
        appendXmlTextUtf8(text, value);
        text += "</value>\n            <dispValue>";
        appendXmlTextUtf8(text, element->value(KeywordValue, 1));
        text += "</dispValue>\n        </";
        text += known->tag;
        text += '>';
    }
    if (anyRecord) {
        text += "\n    </ActiveElements>";
    } else {
        // No records: the list is one empty-element tag.
        text.truncate(emptyListEnd);
        text += "/>";
    }
    // No line break after the root's end tag.
    text += "\n</qlmpxml>";
    return text;
}

// The bytes of a project file for its text (UTF-8 with LF line ends, as the
// reader sees them): the checksum element filled in, then every line ending
// in CR LF.
QByteArray projectDiskBytes(QByteArray bytes)
{
    static const QByteArray open("<checksum>");
    const int at = bytes.indexOf(open);
    const int close = bytes.indexOf("</checksum>");
    const int start = at + open.size();
    if (at >= 0 && close >= start)
        bytes.replace(start, close - start, checksumAfterTag(bytes));
    return TextFileWriter::diskBytes(bytes);
}

} // namespace

void WindowProject::setDialogs(UnresolvedDialog *unresolved, DiffDialog *differences)
{
    m_unresolvedDialog = unresolved;
    m_diffDialog = differences;
}

QString WindowProject::scriptsDir() const
{
    return m_parts.settings->scriptsDir();
}

void WindowProject::setCurrentFile(const QString &file)
{
    m_parts.settings->setWorkingDir(QFileInfo(file).absolutePath());
    m_projectFile = file;
    m_parts.window->setWindowTitle(QStringLiteral("Quillmate ") + QDir::toNativeSeparators(file) + QStringLiteral("[*]"));
    m_parts.window->setWindowModified(false);
}

QString WindowProject::getCurrentFileName() const
{
    return QFileInfo(m_projectFile).fileName();
}

// ---------------------------------------------------------------------------
// Loading

bool WindowProject::load(const QString &fileName)
{
    m_parts.panelOpen->stopPollingThreads();
    m_parts.tykValues->resetTimeouts();
    QString file = fileName;
    if (file.isEmpty()) {
        if (!maybeSave())
            return false;
        file = Prompt::instance().openFileName(m_parts.window, windowTr("Open Configuration File"), m_parts.settings->settings().workingDir,
                                               windowTr("Configuration Files (*.qlmp)"));
        if (file.isEmpty())
            return false;
    }
    // Neither a project nor an old header is read from a FIFO or a device,
    // nor when it is larger than any file read.
    const QString refusal = inputFileRefusal(file);
    if (!refusal.isEmpty()) {
        reportCannotOpenFile(file, refusal);
        return false;
    }
    if (!isXmlFile(file))
        return m_parts.migration->loadOld(file);
    QFile device(file);
    // Read as it is: the reader decodes it and makes its line ends LF itself.
    QString openError;
    if (!openInputFile(device, QIODevice::ReadOnly, &openError)) {
        reportCannotOpenFile(file, openError);
        return false;
    }
    // The project's own name, taken before the working folder moves to it:
    // a relative name would lead elsewhere afterwards.
    const QString projectPath = QFileInfo(file).absoluteFilePath();
    m_parts.settings->setWorkingDir(QFileInfo(file).absolutePath());
    QString errorText;
    if (!loadProject(&device, true, &errorText)) {
        // A project whose panel did not open is not adopted either.
        if (!errorText.isEmpty())
            logCannotReadFile(file, errorText);
        m_parts.panelOpen->newProject();
        return false;
    }
    setCurrentFile(projectPath);
    m_parts.panelOpen->initLoadedConfiguration(false);
    return true;
}

bool WindowProject::loadProject(QIODevice *device, bool setValues, QString *errorText)
{
    ProjectFileReader reader(this, m_parts.panelOpen, !setValues);
    const bool ok = reader.loadProject(device);
    if (errorText)
        *errorText = reader.errorText();
    if (!reader.activeElementsRead)
        return ok;

    if (!setValues) {
        if (m_diffDialog) {
            m_diffDialog->setDifferences(reader.differences);
            m_diffDialog->setWindowFlags(m_diffDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
            m_diffDialog->show();
        }
        return ok;
    }

    const QStringList missing = reader.missingDefines();
    if (reader.unknownDefineLines.isEmpty() && missing.isEmpty())
        return ok;
    QStringList links;
    for (const QString &name : missing) {
        links.append(QStringLiteral("<a href=\"%1\">%2</a><br>")
                         .arg(linkTarget(name), name));
    }
    reportUnresolved(links, reader.unknownDefineLines, reader.dropNames,
                     windowTr("Project entry matches no element: "), windowTr("Project entries matching no element: "));
    return ok;
}

void WindowProject::showDifferences()
{
    m_parts.panelOpen->stopPollingThreads();
    m_parts.tykValues->resetTimeouts();
    const QString file = Prompt::instance().openFileName(m_parts.window, windowTr("Open Configuration File"),
                                                         m_parts.settings->workingDir(),
                                                         windowTr("Configuration Files (*.qlmp)"));
    // Only a project in XML form compares; an older header does not.
    if (file.isEmpty() || !isXmlFile(file))
        return;
    QFile device(file);
    QString openError;
    if (!openInputFile(device, QIODevice::ReadOnly, &openError)) {
        reportCannotOpenFile(file, openError);
        return;
    }
    m_parts.settings->setWorkingDir(QFileInfo(file).absolutePath());
    // The loader leaves the values alone and fills and shows the dialog.
    QString errorText;
    if (!loadProject(&device, false, &errorText)) {
        logCannotReadFile(file, errorText);
        m_parts.panelOpen->newProject();
        return;
    }
    m_diffDialog->setFileColumnTitle(QFileInfo(file).fileName());
}

bool WindowProject::headerFilesToExport() const
{
    return HeaderExport::hasHeaders(*m_parts.panel);
}

bool WindowProject::exportHeaderFiles(bool all)
{
    return HeaderExport(*m_parts.panel, m_parts.settings->settings().workingDir).exportHeaders(all);
}

void WindowProject::reportUnresolved(QStringList links, QStringList lines, const QStringList &dropNames,
                                  const QString &lineTitle, const QString &moreTitle)
{
    for (const QString &drop : dropNames) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&drop](const QString &line) {
                                       return line.section(QLatin1Char(' '), 1, 1)
                                                  .compare(drop, Qt::CaseInsensitive) == 0;
                                   }),
                    lines.end());
    }
    // The project directory's placeholder is never missing for real: the
    // first line that names it goes (a file wildcard would not match the
    // "/" of the link's closing tag).
    for (int i = 0; i < links.size(); ++i) {
        if (links.at(i).contains(QLatin1String("$DIR$"))) {
            links.removeAt(i);
            break;
        }
    }
    // A run without a user sees no dialog: the log lists the lines too, as
    // many as a console can take; the dialog holds them all.
    for (int i = 0; i < lines.size() && i < maxLoggedDefineLines; ++i) {
        const QString &line = lines.at(i);
        ::logMessage(QStringLiteral("<font color=\"orange\"><b>%1</b></font>%2 = %3<br>")
                         .arg(lineTitle, line.section(QLatin1Char(' '), 1, 1).toHtmlEscaped(),
                              line.section(QLatin1Char(' '), 2).toHtmlEscaped()));
    }
    if (lines.size() > maxLoggedDefineLines)
        ::logMessage(QStringLiteral("<font color=\"orange\"><b>%1</b></font>%2 more<br>")
                         .arg(moreTitle)
                         .arg(lines.size() - maxLoggedDefineLines));
    if ((!links.isEmpty() || !lines.isEmpty()) && m_unresolvedDialog) {
        m_unresolvedDialog->setTexts(links.join(QLatin1Char('\n')), lines.join(QLatin1Char('\n')));
        m_unresolvedDialog->setWindowFlags(m_unresolvedDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
        // A run that ends by itself has listed the entries in its log.
        if (!m_parts.run->endsAfterStartUp)
            m_unresolvedDialog->show();
    }
}

void WindowProject::setRegisterFromDefineLine(RegisterRecord *reg, QStringList *words)
{
    if (!reg || !words || words->size() < 3)
        return;
    const QString normalized = parseNumberLiteral(words->mid(2).join(QLatin1Char(' ')));
    bool ok = false;
    const quint64 value = normalized.toULongLong(&ok, 10);
    const BitGrants &grants = reg->grants();
    for (int i = 0; i < grants.size(); ++i) {
        ActiveElement *element = grants.at(i).element;
        if (!element)
            continue;
        const quint64 mask = grants.at(i).mask;
        if (mask == 0) {
            element->loadValue(ok ? QString::number(value) : normalized);
        } else if (ok) {
            const int lsb = qMax(0, element->elementProperty("lsb").toInt());
            element->loadValue(QString::number(lsb < 64 ? (value & mask) >> lsb : 0));
        } else {
            // A text cannot be cut into bit fields.
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Saving

// The header files the panel's registers write, each once, in module order.
static QStringList headerNamesOf(const Panel &panel)
{
    QStringList names;
    QSet<QString> seen;
    // The registers of a module mostly share one header: a name equal to the
    // one just looked at is skipped without a look-up of the set.
    const QString *last = nullptr;
    for (const ModuleEntry &module : panel.registries().moduleOrder) {
        for (const RegisterRecord *reg : module.module->registers) {
            if (!reg || reg->headerName.isEmpty() || (last && reg->headerName == *last))
                continue;
            last = &reg->headerName;
            if (seen.contains(reg->headerName))
                continue;
            seen.insert(reg->headerName);
            names.append(reg->headerName);
        }
    }
    return names;
}

bool WindowProject::saveProjectFile(const QString &name, bool sorted)
{
    const bool saved = writeProjectFile(name, sorted);
    if (!saved)
        ++m_parts.run->failedSaveCount;
    return saved;
}

bool WindowProject::writeProjectFile(const QString &name, bool sorted)
{
    if (name.isEmpty())
        return false; // a cancelled dialog
    // A relative name is taken against the current folder once, here: the
    // save moves the working folder to the project's folder before the file
    // is written, and the name must not be taken against that folder again.
    const QString fileName = QFileInfo(name).absoluteFilePath();
    // The registers and their headers stay as they are while the project is
    // written: the checks below share one walk through them.
    m_headerNamesOfSave = headerNamesOf(*m_parts.panel);
    const auto forgetHeaderNames = qScopeGuard([this] { m_headerNamesOfSave.reset(); });
    // Never over the panel, a header or any other file that is not a project.
    const QString refusal = projectSaveRefusal(fileName);
    if (!refusal.isEmpty()) {
        ::reportError(windowTr("Cannot save the project to %1:\n%2").arg(QFileInfo(fileName).absoluteFilePath(), refusal));
        return false;
    }
    // The headers are checked line by line before the project is written:
    // a project whose headers cannot be written is not written either.
    const bool sameFile = !m_projectFile.isEmpty()
        && QFileInfo(fileName).absoluteFilePath() == QFileInfo(m_projectFile).absoluteFilePath();
    HeaderExport headers(*m_parts.panel, QFileInfo(fileName).absolutePath());
    if (!headers.prepare(!sameFile))
        return false;
    m_parts.settings->setWorkingDir(QFileInfo(fileName).absolutePath());

    TextFileWriter writer(fileName, WrittenKind::Project);
    writer.setDiskBytes(
        projectDiskBytes(projectText(m_parts.panel->getAllElements(), sorted, m_parts.panel->header().xmlFile, m_parts.panel->header().xmlVersion)));
    if (!writeReported(writer))
        return false;

    const bool exported = headers.write();
    setCurrentFile(fileName);
    ::logMessage(QStringLiteral("<font color=\"blue\"><b>Saved project: </font></b>%1<br>").arg(fileName));
    warnWhenPanelNotFound(fileName);
    return exported;
}

void WindowProject::warnWhenPanelNotFound(const QString &projectPath)
{
    // The project keeps only the panel's file name; loading looks for it
    // beside the project, then in the scripts folder.
    if (m_parts.panel->header().xmlFile.isEmpty())
        return;
    const QString name = QFileInfo(m_parts.panel->header().xmlFile).fileName();
    const QString beside = QFileInfo(projectPath).absoluteDir().filePath(name);
    const QString inScripts = QDir(m_parts.settings->settings().scriptsDir).filePath(name);
    if (QFileInfo(beside).isFile() || QFileInfo(inScripts).isFile())
        return;
    ::logMessage(windowTr("<font color=\"orange\"><b>Warning: </b></font>The project %1 cannot be opened again "
                    "as it is: its panel %2 must be at %3 or at %4.<br>")
                     .arg(QDir::toNativeSeparators(QFileInfo(projectPath).absoluteFilePath()).toHtmlEscaped(),
                          name.toHtmlEscaped(), QDir::toNativeSeparators(beside).toHtmlEscaped(),
                          QDir::toNativeSeparators(QFileInfo(inScripts).absoluteFilePath()).toHtmlEscaped()));
}

QStringList WindowProject::headerNames() const
{
    return m_headerNamesOfSave ? *m_headerNamesOfSave : headerNamesOf(*m_parts.panel);
}

QString WindowProject::projectSaveRefusal(const QString &fileName) const
{
    const QFileInfo target(fileName);
    // The headers are written beside the project right after it: a project
    // under a header's name would be overwritten by that header. Each header
    // name is looked at once.
    const QDir projectDir = target.absoluteDir();
    const QString targetPath = target.absoluteFilePath();
    for (const QString &header : headerNames()) {
        if (QFileInfo(projectDir.filePath(AppPaths::normalizePanelPath(header))).absoluteFilePath() == targetPath)
            return windowTr("the panel writes its header file %1 there.").arg(header);
    }
    WriteTarget project;
    project.fileName = fileName;
    project.kind = WrittenKind::Project;
    return WriteGuard::refusal(project);
}

WriteGuard::ProtectedFiles WindowProject::protectedFiles(WrittenKind written) const
{
    const PanelHeader &header = m_parts.panel->header();
    WriteGuard::ProtectedFiles files;
    files.loadedPanel = header.xmlFile;
    files.runningScripts = m_parts.scripts->runningScripts();
    files.loadedProject = m_projectFile;
    files.panelFiles = header.companionFiles;
    // Looked for beside the panel, then in the scripts folder (loadSvdFile).
    if (!header.svdFile.isEmpty()) {
        const QString svd = AppPaths::normalizePanelPath(header.svdFile);
        for (const QString &folder : {header.xmlDir, m_parts.settings->settings().scriptsDir})
            files.panelFiles.append(WriteGuard::PanelFile{QDir(folder).filePath(svd), windowTr("SVD file"), std::nullopt});
    }
    // Written into the working directory, which is the panel's folder once
    // the panel is open (and while it is read, the folder it will be);
    // each header name once. A header may replace them: for a header the
    // walk through every register is spared.
    if (written == WrittenKind::Header)
        return files;
    QStringList folders{header.xmlDir};
    if (m_parts.settings->settings().workingDir != header.xmlDir)
        folders.append(m_parts.settings->settings().workingDir);
    for (const QString &header : headerNames()) {
        const QString name = AppPaths::normalizePanelPath(header);
        for (const QString &folder : qAsConst(folders))
            files.panelFiles.append(
                WriteGuard::PanelFile{QDir(folder).filePath(name), windowTr("header file"), WrittenKind::Header});
    }
    return files;
}

bool WindowProject::maybeSave()
{
    if (!m_parts.window->isWindowModified() || !m_parts.panel->header().loadSaveAllowed)
        return true;
    PromptMessage question;
    question.parent = m_parts.window;
    question.icon = QMessageBox::Warning;
    question.title = QFileInfo(m_parts.panel->header().xmlFile).baseName();
    question.text = windowTr("The document has been modified.\nDo you want to save changes?");
    question.buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    switch (Prompt::ask(question).button) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool WindowProject::refuseSaveWithoutPanel(const QString &fileName)
{
    // The home panel (or no panel, when even that could not be read) is
    // what stays after an open that failed: there is no project to write,
    // and an existing one must not be replaced by an empty one.
    if (!m_parts.panelOpen->isHomePanelShown() && !m_parts.panel->header().xmlFile.isEmpty())
        return false;
    ::reportError(windowTr("Cannot save the project to %1:\n%2")
                      .arg(fileName.isEmpty() ? windowTr("a new file") : QFileInfo(fileName).absoluteFilePath(),
                           windowTr("no panel is open; the home panel has no project.")));
    ++m_parts.run->failedSaveCount;
    return true;
}

bool WindowProject::save()
{
    if (refuseSaveWithoutPanel(m_projectFile))
        return false;
    if (!m_projectFile.isEmpty())
        return saveProjectFile(m_projectFile, false);
    return saveAs();
}

bool WindowProject::saveAs()
{
    QString name = Prompt::instance().saveFileName(m_parts.window, windowTr("Save Configuration"), m_parts.settings->settings().workingDir,
                                                   windowTr("Configuration Files (*.qlmp)"));
    // A name typed without a suffix is a project name.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".qlmp");
    // A relative answer names a file in the folder the question started in.
    if (!name.isEmpty() && QDir::isRelativePath(name) && !m_parts.settings->settings().workingDir.isEmpty())
        name = QDir(m_parts.settings->settings().workingDir).absoluteFilePath(name);
    return saveProjectFile(name, false);
}
