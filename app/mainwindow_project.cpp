// MainWindow: the project file (.qlmp). Writing it, reading it back into the
// open panel, and reading it only to compare it with the panel's values.
#include "mainwindow.h"

#include "apppaths.h"
#include "consolelinks.h"
#include "diffdialog.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "foldersearch.h"
#include "headerexport.h"
#include "inputfile.h"
#include "numberliteral.h"
#include "quillpanel.h"
#include "scriptengine.h"
#include "tykvalueexchange.h"
#include "panelxmlreader.h"
#include "oldheader.h"
#include "programversion.h"
#include "prompt.h"
#include "registermodel.h"
#include "sha256.h"
#include "textfilewriter.h"
#include "unresolveddialog.h"
#include "valuesource.h"
#include "writeguard.h"
#include "xmlfilekind.h"
#include "xmltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSet>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

// Unresolved define lines printed one by one on the console at most.
constexpr int maxLoggedDefineLines = 200;

// The record names a reader accepts: the classes of the kinds a project records.
bool isRecordName(const QStringRef &name)
{
    for (const ElementKind &kind : elementKinds()) {
        if (kind.recorded && name == QLatin1String(kind.className))
            return true;
    }
    return false;
}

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

// ---------------------------------------------------------------------------
// Reading

// One value record of a project: the define, the value, the value as it was
// shown (for the comparison), and the element the define finds.
struct ValueRecord {
    QString define;
    QString value;
    QString shown;
    qint64 line = 0; // where the record starts in the project file
    ActiveElement *element = nullptr;
};

class ProjectFileReader
{
public:
    ProjectFileReader(MainWindow *owner, bool differenceMode)
        : m_owner(owner)
        , m_differenceMode(differenceMode)
    {
    }

    // False when the reading stopped early: an XML error (errorText() tells
    // it) or a panel that could not be opened (reported already).
    bool loadProject(QIODevice *file);
    QString errorText() const;
    // The panel's defines the project did not name, in element order, each once.
    QStringList missingDefines() const { return m_missingDefines; }

    bool activeElementsRead = false;
    QList<DiffRecord> differences;
    // The defines the project gave a value, but for those that are the name
    // of the element they set (m_elementsReadByName).
    QSet<QString> definesRead;
    QStringList unknownDefineLines;
    QStringList dropNames;

private:
    // Gives the file's text to the XML reader; false when a byte does not
    // decode (errorText() says where).
    bool takeText(QIODevice *file);
    void verifyProjectChecksum();
    bool readProjectBody();
    bool openPanel(const QString &name);
    void readActiveElements();
    ValueRecord readElementRecord();
    void applyRecord(const ValueRecord &record);
    void applyMigration();
    QStringList missingDefinesOf(const QList<ActiveElement *> &elements) const;

    MainWindow *m_owner;
    bool m_differenceMode;
    QXmlStreamReader m_xml;
    // Bytes that are not valid in the file's encoding: the first such place.
    XmlFileKind::DecodeFault m_decodeFault;
    QByteArray m_rawBytes;
    QString m_fileName;
    QString m_projectDir;
    // The elements the records set, in the order of the file, and those of
    // them a record named by their own name.
    QList<ActiveElement *> m_loadedElements;
    std::vector<ActiveElement *> m_elementsReadByName;
    QStringList m_missingDefines;
};

bool ProjectFileReader::loadProject(QIODevice *file)
{
    differences.clear();
    if (!takeText(file))
        return false;
    if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("qlmpxml")) {
        if (!m_xml.hasError())
            m_xml.raiseError(QStringLiteral("Warning: Wrong QLMP Version"));
        return false;
    }
    if (!readProjectBody())
        return false;
    return !m_xml.hasError();
}

bool ProjectFileReader::takeText(QIODevice *file)
{
    // The checksum and the XML see the text as a text-mode read gives it.
    // Any declaration, encoding (by its declaration or byte-order mark) and
    // line ends: the text is decoded first, its line ends made LF. The
    // checksum covers the text as UTF-8, which for a file written here is
    // its bytes without the CRs.
    const QByteArray bytes = file->readAll();
    if (!file->isSequential())
        file->reset();
    const auto *qfile = qobject_cast<QFile *>(file);
    // Reports name the file being read; a device without a name stands for the current project.
    m_fileName = qfile ? QFileInfo(qfile->fileName()).absoluteFilePath() : m_owner->currentProjectFile();
    m_projectDir = qfile ? QFileInfo(m_fileName).absolutePath() : QDir::currentPath();
    // A byte that is not text in the file's encoding refuses the whole file:
    // decoded anyway it would stand for a value the user never gave, and a
    // save would replace the user's value by it.
    const QString text = XmlFileKind::decodedText(bytes, &m_decodeFault);
    if (m_decodeFault.found)
        return false;
    m_rawBytes = text.toUtf8();
    // A text reader takes no encoding from the declaration: the text is
    // decoded. The reader keeps a copy: the file's bytes and their text go
    // here, before the panel is read, not with the whole load.
    m_xml.addData(text);
    return true;
}

QString ProjectFileReader::errorText() const
{
    if (m_decodeFault.found)
        return QStringLiteral("%1\nLine %2, column %3")
            .arg(QCoreApplication::translate("ProjectFileReader", "Encountered incorrectly encoded content."))
            .arg(m_decodeFault.line)
            .arg(m_decodeFault.column);
    if (!m_xml.hasError())
        return QString();
    return QStringLiteral("%1\nLine %2, column %3")
        .arg(m_xml.errorString())
        .arg(m_xml.lineNumber())
        .arg(m_xml.columnNumber());
}

void ProjectFileReader::verifyProjectChecksum()
{
    const QString written = m_xml.readElementText();
    const QByteArray digest = checksumAfterTag(m_rawBytes);
    // Needed for nothing else: not kept while the panel is read.
    m_rawBytes = QByteArray();
    if (digest.isNull())
        reportMissingChecksum(m_fileName);
    if (written != QLatin1String(digest))
        reportManipulatedFile(m_fileName);
}

bool ProjectFileReader::readProjectBody()
{
    bool pending = m_xml.readNextStartElement();
    // Only a checksum that comes first is checked. A file without one there
    // is reported as one without its end tag is, and read on as a
    // manipulated file is: a deleted checksum hides no change. A broken file
    // is reported by the read that runs into the fault.
    if (pending && m_xml.name() == QLatin1String("checksum")) {
        verifyProjectChecksum();
        pending = m_xml.readNextStartElement();
    } else if (!m_xml.hasError()) {
        reportMissingChecksum(m_fileName);
    }
    for (; pending; pending = m_xml.readNextStartElement()) {
        const QStringRef name = m_xml.name();
        if (name == QLatin1String("XmlFile")) {
            const QString panel = m_xml.readElementText();
            if (m_xml.hasError())
                return false;
            if (!m_differenceMode && !openPanel(panel))
                return false;
        } else if (name == QLatin1String("XmlVersion")) {
            const QString version = m_xml.readElementText();
            if (version != m_owner->panel()->header().xmlVersion)
                reportProjectVersionMismatch(m_owner->panel()->header().xmlVersion, version);
        } else if (name == QLatin1String("ActiveElements")) {
            if (!m_differenceMode)
                m_owner->panel()->resetToDefaults();
            readActiveElements();
        } else {
            m_xml.skipCurrentElement();
        }
    }
    return true;
}

bool ProjectFileReader::openPanel(const QString &name)
{
    // Beside the project first, then in the scripts folder.
    const QString relative = AppPaths::normalizePanelPath(name);
    const QStringList folders{m_projectDir, m_owner->getScriptsDir()};
    QString path;
    for (const QString &folder : folders) {
        path = QDir(folder).filePath(relative);
        if (!relative.isEmpty() && QFileInfo(path).isFile())
            return m_owner->open(path);
    }
    reportScriptNotFound(path);
    if (QDir::isRelativePath(relative))
        logFoldersSearched(relative, folders);
    return false;
}

void ProjectFileReader::readActiveElements()
{
    activeElementsRead = true;
    definesRead.clear();
    // The elements in the order the records find them, before they move.
    const QList<ActiveElement *> listed = m_owner->panel()->getAllElements();

    m_loadedElements.clear();
    m_elementsReadByName.clear();
    // The records are read to the end of the list first (reading them has
    // no effect but the reader's), then their elements are found in a loop
    // of their own: each look-up is a chain of loads, and with no other work
    // between them the processor follows several of them at once. Then the
    // records are applied in the order of the file.
    QVector<ValueRecord> records;
    while (m_xml.readNextStartElement()) {
        if (isRecordName(m_xml.name()))
            records.append(readElementRecord());
        else
            m_xml.skipCurrentElement();
    }
    for (ValueRecord &record : records)
        record.element = m_owner->panel()->getActiveElement(record.define);
    for (const ValueRecord &record : qAsConst(records))
        applyRecord(record);
    // The elements read go to the end of the list, so the list (and the
    // next unsorted save) follows the order of the project file. Moved
    // once here: a value loaded moves nothing in between (the element's
    // signals are blocked, and a change while the panel loads moves no
    // element), so the list ends as moving each after its record leaves it.
    m_owner->panel()->moveElementsToEnd(m_loadedElements);
    applyMigration();
    if (!m_differenceMode)
        m_missingDefines = missingDefinesOf(listed);
}

QStringList ProjectFileReader::missingDefinesOf(const QList<ActiveElement *> &elements) const
{
    // An element a record set by its own name has its name read: it is
    // found by the element, without its name.
    std::vector<ActiveElement *> readByName = m_elementsReadByName;
    std::sort(readByName.begin(), readByName.end());
    const auto isReadByName = [&readByName](ActiveElement *element) {
        return std::binary_search(readByName.cbegin(), readByName.cend(), element);
    };
    // Whether an element's class counts as a define, found once per class.
    QHash<const QMetaObject *, bool> countsByClass;
    // Only the names that are missing are kept to find them again: with
    // every define read, as usual, that is none.
    QStringList missing;
    QSet<QString> missingSet;
    for (ActiveElement *element : elements) {
        if (isReadByName(element))
            continue;
        QObject *object = objectOf(element);
        if (!object)
            continue;
        auto counts = countsByClass.constFind(object->metaObject());
        if (counts == countsByClass.cend()) {
            const ElementKind *kind = elementKindOf(object);
            counts = countsByClass.insert(object->metaObject(), !kind || kind->countsAsDefine);
        }
        if (!counts.value())
            continue;
        const QString name = object->objectName();
        if (definesRead.contains(name) || missingSet.contains(name))
            continue;
        // Another element of the same name may have been read by it: the
        // one the name found (the registries did not change since).
        ActiveElement *named = m_owner->panel()->getActiveElement(name);
        if (named && isReadByName(named) && objectOf(named)->objectName() == name)
            continue;
        missingSet.insert(name);
        missing.append(name);
    }
    return missing;
}

ValueRecord ProjectFileReader::readElementRecord()
{
    ValueRecord record;
    record.line = m_xml.lineNumber();
    while (m_xml.readNextStartElement()) {
        const QStringRef name = m_xml.name();
        if (name == QLatin1String("define"))
            record.define = m_xml.readElementText();
        else if (name == QLatin1String("value"))
            record.value = m_xml.readElementText();
        else if (name == QLatin1String("dispValue"))
            record.shown = m_xml.readElementText();
        else
            m_xml.skipCurrentElement();
    }
    return record;
}

void ProjectFileReader::applyRecord(const ValueRecord &record)
{
    const QString &define = record.define;
    const QString &value = record.value;
    ActiveElement *element = record.element;
    if (!element) {
        if (m_differenceMode)
            ::logMessage(QStringLiteral("%1 does not exist in current setting<br>").arg(define));
        else
            unknownDefineLines.append(QStringLiteral("#define ") + define + QLatin1Char(' ') + value);
        return;
    }
    if (m_differenceMode) {
        const QString current = element->value(KeywordValue, 1);
        if (parseNumberLiteral(current) != parseNumberLiteral(record.shown))
            differences.append(DiffRecord{define, current, record.shown});
        return;
    }
    {
        // A value the element cannot hold is named with its record.
        const ValueSourceScope source([this, &record] {
            return ValueSource{QStringLiteral("%1 in the project").arg(record.define), m_fileName, record.line};
        });
        element->loadValue(value);
    }
    m_loadedElements.append(element);
    QObject *object = objectOf(element);
    if (object && object->objectName() == define)
        m_elementsReadByName.push_back(element);
    else
        definesRead.insert(define);
}

void ProjectFileReader::applyMigration()
{
    const QString migration = m_owner->panel()->header().migrationFile;
    if (migration.isEmpty())
        return;
    const QString path = QDir(m_owner->panel()->header().xmlDir).filePath(AppPaths::normalizePanelPath(migration));
    if (!QFileInfo::exists(path))
        return;
    const QStringList rewritten = readMigrationFile(&unknownDefineLines, &dropNames, path);
    for (const QString &line : rewritten) {
        // "#define NEW VALUE... OLD", NEW a register path MODULE.REGISTER.
        QStringList words = line.split(QLatin1Char(' '));
        if (words.size() < 4)
            continue;
        const QString newName = words.at(1);
        const QString oldName = words.takeLast();
        ModuleRecord *module = m_owner->panel()->getModule(newName.section(QLatin1Char('.'), 0, 0));
        RegisterRecord *reg = module ? module->getRegister(newName.section(QLatin1Char('.'), 1)) : nullptr;
        if (!reg) {
            unknownDefineLines.append(line);
            continue;
        }
        m_owner->setRegisterFromDefineLine(reg, &words);
        definesRead.insert(newName);
        for (int i = 0; i < unknownDefineLines.size(); ++i) {
            if (unknownDefineLines.at(i).section(QLatin1Char(' '), 1, 1) == oldName) {
                unknownDefineLines.removeAt(i);
                break;
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Loading

bool MainWindow::load(const QString &fileName)
{
    stopPollingThreads();
    m_tykValues->resetTimeouts();
    QString file = fileName;
    if (file.isEmpty()) {
        if (!maybeSave())
            return false;
        file = Prompt::instance().openFileName(this, tr("Open Configuration File"), m_settings.workingDir,
                                               tr("Configuration Files (*.qlmp)"));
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
        return loadOld(file);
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
    setWorkingDir(QFileInfo(file).absolutePath());
    QString errorText;
    if (!loadProject(&device, true, &errorText)) {
        // A project whose panel did not open is not adopted either.
        if (!errorText.isEmpty())
            logCannotReadFile(file, errorText);
        newProject();
        return false;
    }
    setCurrentFile(projectPath);
    initLoadedConfiguration(false);
    return true;
}

bool MainWindow::loadProject(QIODevice *device, bool setValues, QString *errorText)
{
    ProjectFileReader reader(this, !setValues);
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
                     tr("Project entry matches no element: "), tr("Project entries matching no element: "));
    return ok;
}

bool MainWindow::headerFilesToExport() const
{
    return HeaderExport::hasHeaders(*m_panel);
}

bool MainWindow::exportHeaderFiles()
{
    return exportHeaderFiles(false);
}

bool MainWindow::exportHeaderFiles(bool all)
{
    return HeaderExport(*m_panel, m_settings.workingDir).exportHeaders(all);
}

void MainWindow::reportUnresolved(QStringList links, QStringList lines, const QStringList &dropNames,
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
        if (!m_run.endsAfterStartUp)
            m_unresolvedDialog->show();
    }
}

void MainWindow::setRegisterFromDefineLine(RegisterRecord *reg, QStringList *words)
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

bool MainWindow::saveProjectFile(const QString &name, bool sorted)
{
    const bool saved = writeProjectFile(name, sorted);
    if (!saved)
        ++m_run.failedSaveCount;
    return saved;
}

bool MainWindow::writeProjectFile(const QString &name, bool sorted)
{
    if (name.isEmpty())
        return false; // a cancelled dialog
    // A relative name is taken against the current folder once, here: the
    // save moves the working folder to the project's folder before the file
    // is written, and the name must not be taken against that folder again.
    const QString fileName = QFileInfo(name).absoluteFilePath();
    // Never over the panel, a header or any other file that is not a project.
    const QString refusal = projectSaveRefusal(fileName);
    if (!refusal.isEmpty()) {
        ::reportError(tr("Cannot save the project to %1:\n%2").arg(QFileInfo(fileName).absoluteFilePath(), refusal));
        return false;
    }
    // The headers are checked line by line before the project is written:
    // a project whose headers cannot be written is not written either.
    const bool sameFile = !m_projectFile.isEmpty()
        && QFileInfo(fileName).absoluteFilePath() == QFileInfo(m_projectFile).absoluteFilePath();
    HeaderExport headers(*m_panel, QFileInfo(fileName).absolutePath());
    if (!headers.prepare(!sameFile))
        return false;
    setWorkingDir(QFileInfo(fileName).absolutePath());

    TextFileWriter writer(fileName, WrittenKind::Project);
    writer.setDiskBytes(
        projectDiskBytes(projectText(m_panel->getAllElements(), sorted, m_panel->header().xmlFile, m_panel->header().xmlVersion)));
    if (!writeReported(writer))
        return false;

    const bool exported = headers.write();
    setCurrentFile(fileName);
    ::logMessage(QStringLiteral("<font color=\"blue\"><b>Saved project: </font></b>%1<br>").arg(fileName));
    warnWhenPanelNotFound(fileName);
    return exported;
}

void MainWindow::warnWhenPanelNotFound(const QString &projectPath)
{
    // The project keeps only the panel's file name; loading looks for it
    // beside the project, then in the scripts folder.
    if (m_panel->header().xmlFile.isEmpty())
        return;
    const QString name = QFileInfo(m_panel->header().xmlFile).fileName();
    const QString beside = QFileInfo(projectPath).absoluteDir().filePath(name);
    const QString inScripts = QDir(m_settings.scriptsDir).filePath(name);
    if (QFileInfo(beside).isFile() || QFileInfo(inScripts).isFile())
        return;
    ::logMessage(tr("<font color=\"orange\"><b>Warning: </b></font>The project %1 cannot be opened again "
                    "as it is: its panel %2 must be at %3 or at %4.<br>")
                     .arg(QDir::toNativeSeparators(QFileInfo(projectPath).absoluteFilePath()).toHtmlEscaped(),
                          name.toHtmlEscaped(), QDir::toNativeSeparators(beside).toHtmlEscaped(),
                          QDir::toNativeSeparators(QFileInfo(inScripts).absoluteFilePath()).toHtmlEscaped()));
}

// The header files the panel's registers write, each once, in module order.
static QStringList headerNamesOf(const Panel &panel)
{
    QStringList names;
    QSet<QString> seen;
    for (const ModuleEntry &module : panel.registries().moduleOrder) {
        for (const RegisterRecord *reg : module.module->registers) {
            if (!reg || reg->headerName.isEmpty() || seen.contains(reg->headerName))
                continue;
            seen.insert(reg->headerName);
            names.append(reg->headerName);
        }
    }
    return names;
}

QString MainWindow::projectSaveRefusal(const QString &fileName) const
{
    const QFileInfo target(fileName);
    // The headers are written beside the project right after it: a project
    // under a header's name would be overwritten by that header. Each header
    // name is looked at once.
    const QDir projectDir = target.absoluteDir();
    const QString targetPath = target.absoluteFilePath();
    for (const QString &header : headerNamesOf(*m_panel)) {
        if (QFileInfo(projectDir.filePath(AppPaths::normalizePanelPath(header))).absoluteFilePath() == targetPath)
            return tr("the panel writes its header file %1 there.").arg(header);
    }
    WriteTarget project;
    project.fileName = fileName;
    project.kind = WrittenKind::Project;
    return WriteGuard::refusal(project);
}

WriteGuard::ProtectedFiles MainWindow::protectedFiles() const
{
    const PanelHeader &header = m_panel->header();
    WriteGuard::ProtectedFiles files;
    files.loadedPanel = header.xmlFile;
    files.runningScripts = m_scripts->runningScripts();
    files.loadedProject = m_projectFile;
    files.panelFiles = header.companionFiles;
    // Looked for beside the panel, then in the scripts folder (loadSvdFile).
    if (!header.svdFile.isEmpty()) {
        const QString svd = AppPaths::normalizePanelPath(header.svdFile);
        for (const QString &folder : {header.xmlDir, m_settings.scriptsDir})
            files.panelFiles.append(WriteGuard::PanelFile{QDir(folder).filePath(svd), tr("SVD file"), std::nullopt});
    }
    // Written into the working directory, which is the panel's folder once
    // the panel is open (and while it is read, the folder it will be);
    // each header name once.
    QStringList folders{header.xmlDir};
    if (m_settings.workingDir != header.xmlDir)
        folders.append(m_settings.workingDir);
    for (const QString &header : headerNamesOf(*m_panel)) {
        const QString name = AppPaths::normalizePanelPath(header);
        for (const QString &folder : qAsConst(folders))
            files.panelFiles.append(
                WriteGuard::PanelFile{QDir(folder).filePath(name), tr("header file"), WrittenKind::Header});
    }
    return files;
}

bool MainWindow::maybeSave()
{
    if (!isWindowModified() || !m_panel->header().loadSaveAllowed)
        return true;
    PromptMessage question;
    question.parent = this;
    question.icon = QMessageBox::Warning;
    question.title = QFileInfo(m_panel->header().xmlFile).baseName();
    question.text = tr("The document has been modified.\nDo you want to save changes?");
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

bool MainWindow::refuseSaveWithoutPanel(const QString &fileName)
{
    // The home panel (or no panel, when even that could not be read) is
    // what stays after an open that failed: there is no project to write,
    // and an existing one must not be replaced by an empty one.
    if (!m_homePanelShown && !m_panel->header().xmlFile.isEmpty())
        return false;
    ::reportError(tr("Cannot save the project to %1:\n%2")
                      .arg(fileName.isEmpty() ? tr("a new file") : QFileInfo(fileName).absoluteFilePath(),
                           tr("no panel is open; the home panel has no project.")));
    ++m_run.failedSaveCount;
    return true;
}

bool MainWindow::save()
{
    if (refuseSaveWithoutPanel(m_projectFile))
        return false;
    if (!m_projectFile.isEmpty())
        return saveProjectFile(m_projectFile, false);
    return saveAs();
}

bool MainWindow::saveAs()
{
    QString name = Prompt::instance().saveFileName(this, tr("Save Configuration"), m_settings.workingDir,
                                                   tr("Configuration Files (*.qlmp)"));
    // A name typed without a suffix is a project name.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".qlmp");
    // A relative answer names a file in the folder the question started in.
    if (!name.isEmpty() && QDir::isRelativePath(name) && !m_settings.workingDir.isEmpty())
        name = QDir(m_settings.workingDir).absoluteFilePath(name);
    return saveProjectFile(name, false);
}
