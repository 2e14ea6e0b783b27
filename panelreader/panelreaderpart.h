#pragma once

#include "panelreadcontext.h"

#include <QCoreApplication>

// The base of the reader's parts. A part works on the one context of the
// read, whose state it sees under the names below; it reports through the
// messages here, counted for the whole read, each with its place in the file.
// The steps of other parts that many parts take (the dispatcher's, the
// header elements', ...) are handed on to the part that has them.
class PanelReaderPart
{
    // One context of translation for every message of the read.
    Q_DECLARE_TR_FUNCTIONS(PanelXmlReader)

public:
    explicit PanelReaderPart(PanelReadContext &context);
    PanelReaderPart(const PanelReaderPart &) = delete;
    PanelReaderPart &operator=(const PanelReaderPart &) = delete;

    // A not-well-formed stream is reported once as an XML error line.
    void reportStreamError();
    // Records the first reason the read did not get through the whole file.
    void noteStoppedEarly(const QString &reason);
    QString currentFile() const;
    // The directory relative file names of the file being read start from.
    QString panelDir() const;
    QString resolvePanelPath(const QString &name) const;
    // One XML error or warning line on the console (and the log file), linking
    // to link (usually a define) and to the reader's current position.
    void xmlMessage(const QString &text, const QString &link, bool isError);
    // One XML line at a place, counted: the lines beyond maxMessages are
    // left out, the first of them said.
    void messageAt(const QString &text, const QString &link, bool isError, const QString &file, qint64 line,
                   qint64 column);
    void noteElementRead();
    // A mistake in the panel that changes what it defines (an element name
    // no kind has, an attribute value, range or formula that does not parse,
    // a duplicate define, a lock or setDef target naming nothing): an XML
    // error line, counted. A run that writes from the panel refuses it.
    void panelMistake(const QString &text, const QString &link);
    // A warning line the reader has always printed for what turns out to
    // change a written value (an action that never runs): printed as the
    // warning it is, counted as a mistake.
    void panelMistakeAsWarning(const QString &text, const QString &link);
    void mistakeAt(const QString &text, const QString &link, const FilePlace &place);
    void mistakeAt(const QString &text, const QString &link, const QString &file, qint64 line, qint64 column,
                   bool printedAsError = true);
    // The reader's position as console rich text (file linked, line, column).
    QString placeText() const;
    QString placeText(qint64 line, qint64 column) const;
    FilePlace currentPlace() const;
    // A place as the line a box adds below its message: "(<file> line N,
    // column C)" as console rich text, the file linked.
    static QString placeLine(const FilePlace &place);
    // A warning with the given place, counted as a message.
    void warningAt(const QString &text, const QString &link, const FilePlace &place);
    // Delivers the polish and layout requests of the widgets built so far
    // (and no other posted event: no queued slot runs in the middle of a
    // read). A tree row's widgets are built without a parent and placed in
    // their row afterwards; Qt compares each layout request posted to such a
    // widget with every event still queued, so a panel of many rows would
    // take time growing with the square of its size. Other containers leave
    // their requests to the show: delivered during the read they would
    // polish widgets of pages nobody looks at yet.
    void deliverWidgetRequests();
    QString commandLineDefines() const;

    // ---- Steps of other parts, handed on to them
    void readElements(Container *parent, const QString &header, ButtonGroup *radioGroup);
    bool readNextChildElement();
    void skipUnreadChild(const QString &owner, const QString &link);
    bool checkStartCondition(const QXmlStreamAttributes &attributes);
    bool readHeaderElement();
    void readParameterMapElement();
    void readPinMappingElement();
    void readRootContainer();
    void warnIdleSelectLists(const QXmlStreamAttributes &attributes, const QString &name, Container *parent);
    void readBranch(const QString &header, Container *parent, ButtonGroup *radioGroup);

    // ---- The reader's rules and limits
    static constexpr int maxIncludeDepth = PanelXmlReader::maxIncludeDepth;
    static constexpr int maxNesting = PanelXmlReader::maxNesting;
    static constexpr qint64 maxIncludeSize = PanelXmlReader::maxIncludeSize;
    static constexpr int maxMessages = PanelXmlReader::maxMessages;
    static QByteArray checksumOf(const QByteArray &text) { return PanelXmlReader::checksumOf(text); }
    static int elementsBelowRoot(const QByteArray &bytes) { return PanelXmlReader::elementsBelowRoot(bytes); }
    static qint64 versionNumber(const QString &text) { return PanelXmlReader::versionNumber(text); }
    static QString positionLink(const QString &file, qint64 line, qint64 column)
    {
        return PanelXmlReader::positionLink(file, line, column);
    }
    static const QStringList &schemaAttributeNames() { return PanelXmlReader::schemaAttributeNames(); }
    static QString messageLine(const QString &text, const QString &link, bool isError, const QString &file,
                               qint64 line, qint64 column)
    {
        return PanelXmlReader::messageLine(text, link, isError, file, line, column);
    }
    static bool startConditionHolds(const QString &condition, const QString &defineList)
    {
        return PanelXmlReader::startConditionHolds(condition, defineList);
    }
    static bool isStartCondition(const QString &condition) { return PanelXmlReader::isStartCondition(condition); }
    static QByteArray substitutePlaceholders(QByteArray bytes, const QXmlStreamAttributes &values, bool *tooLarge)
    {
        return PanelXmlReader::substitutePlaceholders(std::move(bytes), values, tooLarge);
    }
    static bool isRootContainer(const QString &name) { return PanelXmlReader::isRootContainer(name); }

protected:
    PanelReadContext &m_context;
    // The context's state, under the names the parts use.
    Panel *&m_panel;
    PanelReadOptions &m_options;
    PanelXmlRecord::TextPool &m_recordTexts;
    PanelXmlRecord::Snapshot::Parent &m_snapshotParent;
    std::unique_ptr<XmlFileReader> &m_xml;
    QByteArray &m_fileBytes;
    QMap<QString, int> &m_sizePolicyNames;
    QSet<QString> &m_eventNames;
    QSet<QString> &m_commandNames;
    QList<Container *> &m_openContainers;
    QHash<QString, bool> &m_headerStaysInFolder;
    QString &m_lastBoundHeader;
    QStringList &m_openFiles;
    int &m_includeDepth;
    int &m_messageCount;
    int &m_mistakeCount;
    QString &m_firstMistake;
    QString &m_bindingDefine;
    bool &m_bindingDuplicate;
    QStringList *&m_headerlessDefines;
    int &m_elementsRead;
    int &m_elementsTotal;
    QElapsedTimer &m_readClock;
    qint64 &m_lastProgressMs;
    QVector<LaterCheck> &m_laterChecks;
    QVector<MathNote> &m_mathNotes;
    int &m_nesting;
    int &m_rowsSinceDelivery;
    bool &m_failed;
    QString &m_stoppedEarly;
    QString &m_rootName;
    Symscan::ELFReader &m_elfReader;
    // What the reader hands its caller after the read.
    bool &usesTyk;
    bool &loadSaveAllowed;
    bool &hasSvdFile;
    QString &terminalPort;
    QString &terminalSettings;
    QString &versionText;
    QHash<QString, QString> &headerVersions;
    QList<QPointer<QWidget>> &fittingTabs;
};
