#pragma once

#include "elfreader.h"
#include "panelxmlreader.h"
#include "panelxmlrecord.h"
#include "xmlfilereader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamAttributes>

#include <memory>

class ActiveElement;
class ButtonGroup;
class ComboBox;
class Container;
class Panel;
class PanelReaders;
class PanelXmlReader;
class QAbstractButton;
class QColor;
class QIODevice;
class QObject;
class QPoint;
class QSize;
class QSizePolicy;
class QWidget;
class SpinBox;
class TabWidget;

// A place in a panel file, for a check that comes back to it.
struct FilePlace {
    QString file;
    qint64 line = 0;
    qint64 column = 0;
};

// What the checks at the end of the read look at: a target or a name may
// be defined further down, or in an include. Each with its place.
struct LaterCheck {
    enum Kind {
        SetDefs,       // a setDef list (attribute, action data, tab page list)
        Locks,         // a lockon list
        Condition,     // an action's condition
        DisplaySource, // the define a display shows
        Default,       // a default that may name another element (text: the element's define)
        TableSource,   // the element a table's math column shows
        ActionData,    // the text of an action other than setDef (a script, a send): only read
    };
    Kind kind;
    QString attribute; // as written: "setDef", "lockon", "cond", "data", ...
    QString text;
    QString owner;     // the define or object name of the element that wrote it
    FilePlace place;
};

// A formula label as read, for the checks once the whole panel is read.
struct MathNote {
    QString name;        // the label's object name
    QString formula;     // as written
    QString syntaxError; // why its tokens are no formula; empty when they are
    QString format;      // a format no number fits; empty when it is usable
    QStringList numbers; // its number operands
    QStringList names;   // the names it reads, quoted texts left out
    bool inHeader = false;  // its value is written into a header
    bool hasActions = false; // it sets, sends or runs something when it changes
    FilePlace place;
};

// The state of one panel read that the reader's parts share: the panel built
// into, the stream, the record the writer keeps, the open containers and
// files, the counts of the messages, and what the checks at the end look at.
// The reader owns it; every part (PanelReaderPart) works on it and sees its
// fields under the same names.
struct PanelReadContext {
    // Fills the fixed name tables: size policies, action events and commands.
    PanelReadContext(PanelXmlReader &owner, Panel *target, PanelReadOptions readOptions);
    ~PanelReadContext();
    PanelReadContext(const PanelReadContext &) = delete;
    PanelReadContext &operator=(const PanelReadContext &) = delete;

    // The reader, whose public results (usesTyk, headerVersions, ...) the parts fill.
    PanelXmlReader &reader;
    // The parts, for the steps one part hands on to another; set by PanelReaders.
    PanelReaders *readers = nullptr;

    Panel *m_panel;
    PanelReadOptions m_options;
    // The shared texts of the records the read leaves on the elements.
    PanelXmlRecord::TextPool m_recordTexts;
    // The container whose children are read now, as their snapshots see it;
    // dropped when a container's children end, so it never outlives one.
    PanelXmlRecord::Snapshot::Parent m_snapshotParent;
    std::unique_ptr<XmlFileReader> m_xml;
    QByteArray m_fileBytes;
    QMap<QString, int> m_sizePolicyNames;
    QSet<QString> m_eventNames;
    QSet<QString> m_commandNames;
    QList<Container *> m_openContainers;
    // Whether header names stay in the working directory, by name: a panel
    // names few headers for many elements.
    QHash<QString, bool> m_headerStaysInFolder;
    // The header the element before was bound with, once it was found to stay
    // in the folder and to be listed in headerVersions: the elements of a
    // header group share that very string, and are bound without a look-up.
    QString m_lastBoundHeader;
    // Canonical paths of the files being read, the panel first.
    QStringList m_openFiles;
    int m_includeDepth = 0;
    int m_messageCount = 0;
    int m_mistakeCount = 0;
    QString m_firstMistake;
    // The define being bound to the register model, and whether it was just
    // named as a duplicate: the model's refusals become mistakes of it.
    QString m_bindingDefine;
    bool m_bindingDuplicate = false;
    // The defines bound without a header (value elements only), while a
    // fragment is included into a header group (null otherwise): the
    // fragment's elements do not take the group's header.
    QStringList *m_headerlessDefines = nullptr;
    // Elements built, and the clock of the read, for the progress callback.
    int m_elementsRead = 0;
    int m_elementsTotal = -1;
    QElapsedTimer m_readClock;
    qint64 m_lastProgressMs = -1;
    QVector<LaterCheck> m_laterChecks;
    QVector<MathNote> m_mathNotes;
    int m_nesting = 0;
    // Tree rows built since the last delivery of the new widgets' polish and
    // layout requests.
    int m_rowsSinceDelivery = 0;
    // Set when an include failed: the whole read ends and fails.
    bool m_failed = false;
    QString m_stoppedEarly;
    QString m_rootName; // the root element of the file read (not of an include)
    // The symbols of the panel's elf element; the var elements look up theirs here.
    Symscan::ELFReader m_elfReader;
};
