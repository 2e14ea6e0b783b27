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
#include <atomic>
#include <future>
#include <utility>

namespace {

// The record names a reader accepts: the classes of the kinds a project
// records. Read on the GUI thread, as the table of kinds may still grow.
QStringList recordNames()
{
    QStringList names;
    for (const ElementKind &kind : elementKinds()) {
        if (kind.recorded)
            names.append(QLatin1String(kind.className));
    }
    return names;
}

// The children of a project's root after the checksum, one by one, from a
// reader the checksum left standing on a start element not read yet
// (pending), or at the end. Reading has no effect but the reader's own: a
// second reader of the same text meets the same items and the same error at
// the same place.
class BodyItems
{
public:
    BodyItems(QXmlStreamReader &xml, bool pending, QStringList recordNames,
              const std::atomic<bool> *cancel = nullptr)
        : m_xml(xml)
        , m_recordNames(std::move(recordNames))
        , m_cancel(cancel)
        , m_done(!pending)
    {
    }

    // The next item; false at the end of the root or at an error. Other
    // children are passed over.
    bool next(ProjectItem &item)
    {
        while (!m_done) {
            if (m_advance && !m_xml.readNextStartElement()) {
                m_done = true;
                break;
            }
            m_advance = true;
            const QStringRef name = m_xml.name();
            const bool file = name == QLatin1String("XmlFile");
            item.line = m_xml.lineNumber();
            item.column = m_xml.columnNumber();
            if (file || name == QLatin1String("XmlVersion")) {
                item.kind = file ? ProjectItem::XmlFile : ProjectItem::XmlVersion;
                item.text = m_xml.readElementText();
                item.records.clear();
                item.errorAfter = m_xml.hasError();
                return true;
            }
            if (name == QLatin1String("ActiveElements")) {
                item.kind = ProjectItem::ActiveElements;
                item.text.clear();
                item.records.clear();
                readRecords(item.records);
                item.errorAfter = m_xml.hasError();
                return true;
            }
            m_xml.skipCurrentElement();
        }
        return false;
    }

private:
    void readRecords(QVector<ValueRecord> &records)
    {
        while (m_xml.readNextStartElement()) {
            // A read nobody waits for any more ends here.
            if (m_cancel && m_cancel->load(std::memory_order_relaxed)) {
                m_done = true;
                return;
            }
            if (isRecordName(m_xml.name()))
                records.append(readRecord());
            else
                m_xml.skipCurrentElement();
        }
    }

    bool isRecordName(const QStringRef &name) const
    {
        for (const QString &recorded : m_recordNames) {
            if (name == recorded)
                return true;
        }
        return false;
    }

    ValueRecord readRecord()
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

    QXmlStreamReader &m_xml;
    const QStringList m_recordNames;
    const std::atomic<bool> *m_cancel;
    bool m_done;
    bool m_advance = false;
};

// Where the checksum leaves a reader of a project whose root was read: on
// the first child after it (true), or at the end.
bool passChecksum(QXmlStreamReader &xml)
{
    const bool pending = xml.readNextStartElement();
    if (!pending || xml.name() != QLatin1String("checksum"))
        return pending;
    xml.readElementText();
    return xml.readNextStartElement();
}

} // namespace

// A project is for one panel.
static QString secondPanelText()
{
    return QCoreApplication::translate("ProjectFileReader",
                                       "The project names a second panel file (XmlFile): its values are for one panel");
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
    return !m_xml.hasError() && !m_restError;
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
    // decoded. The reader keeps a copy: the file's bytes go here, before the
    // panel is read, not with the whole load. The text stays for the reader
    // of the body's rest.
    m_xml.addData(text);
    m_text = text;
    return true;
}

QString ProjectFileReader::errorText() const
{
    const auto at = [](const QString &what, qint64 line, qint64 column) {
        return QStringLiteral("%1\nLine %2, column %3").arg(what).arg(line).arg(column);
    };
    if (m_decodeFault.found)
        return at(XmlFileKind::faultText(m_decodeFault), m_decodeFault.line, m_decodeFault.column);
    if (m_restError)
        return at(m_restError->text, m_restError->line, m_restError->column);
    if (!m_xml.hasError())
        return QString();
    return at(m_xml.errorString(), m_xml.lineNumber(), m_xml.columnNumber());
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
    BodyItems items(m_xml, pending, recordNames());
    ProjectItem item;
    int itemsRead = 0;
    // Values and the version belong to the panel the project names: those
    // that come before its name wait for its panel (a hand-edited file may
    // have them in any order), never going to the panel open before.
    QVector<ProjectItem> waiting;
    while (items.next(item)) {
        ++itemsRead;
        if (m_differenceMode || item.errorAfter) {
            if (!applyItem(item))
                return false;
            continue;
        }
        if (item.kind != ProjectItem::XmlFile) {
            waiting.append(std::move(item));
            continue;
        }
        if (waiting.isEmpty())
            return readRestWhilePanelOpens(itemsRead, item.text);
        if (!openPanel(item.text) || !applyWaitingItems(waiting))
            return false;
        // The rest of the file, read here: a second panel name is refused.
        while (items.next(item)) {
            if (item.kind == ProjectItem::XmlFile && !item.errorAfter)
                return refuse(secondPanelText(), item.line, item.column);
            if (!applyItem(item))
                return false;
        }
        m_text.clear();
        return true;
    }
    m_text.clear();
    if (waiting.isEmpty() || m_xml.hasError())
        return true;
    // A project without a panel's name gives its values to the panel open,
    // the one the user loads it onto. Without one they would go nowhere,
    // and a run that writes would write the defaults in their place.
    if (m_owner->panel()->header().xmlFile.isEmpty() || m_panelOpen->isHomePanelShown())
        return refuse(QCoreApplication::translate("ProjectFileReader",
                                                  "The project names no panel file (no XmlFile element), and no panel "
                                                  "is open to take its values"),
                      waiting.first().line, waiting.first().column);
    return applyWaitingItems(waiting);
}

bool ProjectFileReader::applyWaitingItems(QVector<ProjectItem> &waiting)
{
    for (ProjectItem &waitingItem : waiting) {
        if (!applyItem(waitingItem))
            return false;
    }
    waiting.clear();
    return true;
}

bool ProjectFileReader::refuse(const QString &why, qint64 line, qint64 column)
{
    m_restError = ProjectXmlError{why, line, column};
    return false;
}

bool ProjectFileReader::readRestWhilePanelOpens(int itemsRead, const QString &panel)
{
    // The panel is built on this thread; its values, mostly the larger part
    // of the file, are read meanwhile by a reader of their own, which reads
    // its way to where this one stands.
    struct Rest {
        QVector<ProjectItem> items;
        std::optional<ProjectXmlError> error;
    };
    std::atomic<bool> cancel{false};
    std::future<Rest> reading = std::async(
        std::launch::async, [text = std::exchange(m_text, QString()), names = recordNames(), itemsRead, &cancel] {
            QXmlStreamReader xml;
            xml.addData(text);
            xml.readNextStartElement();
            BodyItems items(xml, passChecksum(xml), names, &cancel);
            ProjectItem item;
            for (int i = 0; i < itemsRead && items.next(item); ++i) {
            }
            Rest rest;
            while (items.next(item))
                rest.items.append(std::move(item));
            if (xml.hasError())
                rest.error = ProjectXmlError{xml.errorString(), xml.lineNumber(), xml.columnNumber()};
            return rest;
        });
    if (!openPanel(panel)) {
        cancel.store(true, std::memory_order_relaxed);
        reading.wait();
        return false;
    }
    Rest rest = reading.get();
    m_restError = std::move(rest.error);
    for (ProjectItem &item : rest.items) {
        // The values read so far went to this panel: another would replace it.
        if (item.kind == ProjectItem::XmlFile && !item.errorAfter)
            return refuse(secondPanelText(), item.line, item.column);
        if (!applyItem(item))
            return false;
    }
    return true;
}

bool ProjectFileReader::applyItem(ProjectItem &item)
{
    switch (item.kind) {
    case ProjectItem::XmlFile:
        if (item.errorAfter)
            return false;
        return m_differenceMode || openPanel(item.text);
    case ProjectItem::XmlVersion:
        if (item.text != m_owner->panel()->header().xmlVersion)
            reportProjectVersionMismatch(m_owner->panel()->header().xmlVersion, item.text);
        return true;
    case ProjectItem::ActiveElements:
        if (!m_differenceMode)
            m_owner->panel()->defines().resetToDefaults();
        applyActiveElements(std::move(item.records));
        return true;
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

void ProjectFileReader::applyActiveElements(QVector<ValueRecord> records)
{
    activeElementsRead = true;
    definesRead.clear();
    // The elements in the order the records find them, before they move.
    const QList<ActiveElement *> listed = m_owner->panel()->getAllElements();

    m_loadedElements.clear();
    m_elementsReadByName.clear();
    // The records were read to the end of the list first (reading them has
    // no effect but the reader's). Their elements are found in a loop of
    // their own: each look-up is a chain of loads, and with no other work
    // between them the processor follows several of them at once. Then the
    // records are applied in the order of the file.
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

