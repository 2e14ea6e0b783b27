#pragma once

#include "diffdialog.h"
#include "xmlfilekind.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include <optional>

#include <vector>

class ActiveElement;
class QIODevice;
class WindowPanelOpen;
class WindowProject;

// One value record of a project: the define, the value, the value as it was
// shown (for the comparison), and the element the define finds.
struct ValueRecord {
    QString define;
    QString value;
    QString shown;
    qint64 line = 0; // where the record starts in the project file
    ActiveElement *element = nullptr;
};

// A child of a project's root after the checksum, as the reader meets it:
// the panel's file name, its version, or a list of value records.
struct ProjectItem {
    enum Kind { XmlFile, XmlVersion, ActiveElements };
    Kind kind = XmlFile;
    QString text; // XmlFile, XmlVersion
    QVector<ValueRecord> records; // ActiveElements
    // Whether the reader had met an error when the item was read.
    bool errorAfter = false;
    // Where the item starts in the file.
    qint64 line = 0;
    qint64 column = 0;
};

// The XML error that stopped a read, where the reader met it.
struct ProjectXmlError {
    QString text;
    qint64 line = 0;
    qint64 column = 0;
};

// Reads a project file into the open panel (its panel opened first), or
// only compares its values with the panel's (differenceMode). Built for
// one read by WindowProject.
class ProjectFileReader
{
public:
    ProjectFileReader(WindowProject *owner, WindowPanelOpen *panelOpen, bool differenceMode)
        : m_owner(owner)
        , m_panelOpen(panelOpen)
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
    // The items after the one the main reader met last (the panel's file
    // name, whose panel opens meanwhile), read on a thread of their own.
    bool readRestWhilePanelOpens(int itemsRead, const QString &panel);
    // The items before the panel's file name, applied once its panel is
    // open; or, in a project that names no panel, to the panel open.
    bool applyWaitingItems(QVector<ProjectItem> &waiting);
    // Refuses the read: the project cannot say which panel its values are for.
    bool refuse(const QString &why, qint64 line, qint64 column);
    // What one item does; false when the read stops there.
    bool applyItem(ProjectItem &item);
    bool openPanel(const QString &name);
    void applyActiveElements(QVector<ValueRecord> records);
    void applyRecord(const ValueRecord &record);
    void applyMigration();
    QStringList missingDefinesOf(const QList<ActiveElement *> &elements) const;

    WindowProject *m_owner;
    WindowPanelOpen *m_panelOpen;
    bool m_differenceMode;
    QXmlStreamReader m_xml;
    // The decoded text, while a reader of the body's rest may need it.
    QString m_text;
    // The error of the reader that read the body's rest, which replaces the
    // main reader there.
    std::optional<ProjectXmlError> m_restError;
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
