// Reading a project file (.qlmp): into the open panel, or only to compare
// it with the panel's values.
#include "projectfilereader.h"

#include "activeelement.h"
#include "apppaths.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "foldersearch.h"
#include "numberliteral.h"
#include "oldheader.h"
#include "quillpanel.h"
#include "registermodel.h"
#include "sha256.h"
#include "valuesource.h"
#include "windowpanelopen.h"
#include "windowproject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVector>

#include <algorithm>

// The record names a reader accepts: the classes of the kinds a project records.
static bool isRecordName(const QStringRef &name)
{
    for (const ElementKind &kind : elementKinds()) {
        if (kind.recorded && name == QLatin1String(kind.className))
            return true;
    }
    return false;
}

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
                m_owner->panel()->defines().resetToDefaults();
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
    const QStringList folders{m_projectDir, m_owner->scriptsDir()};
    QString path;
    for (const QString &folder : folders) {
        path = QDir(folder).filePath(relative);
        if (!relative.isEmpty() && QFileInfo(path).isFile())
            return m_panelOpen->open(path);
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
    m_owner->panel()->registries().moveElementsToEnd(m_loadedElements);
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

