#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamAttributes>

#include <functional>
#include <memory>

class ActiveElement;
class ButtonGroup;
class ComboBox;
class Container;
class Panel;
class PanelReaders;
struct PanelReadContext;
class PanelStructureScan;
struct MathFormula;
class QAbstractButton;
class QColor;
class QIODevice;
class QObject;
class QPoint;
class QSize;
class QSizePolicy;
class QWidget;
class QXmlStreamReader;
class SpinBox;

// What a read takes from the command line and the window.
struct PanelReadOptions {
    QString includePaths; // -i: folders searched for included files, ";"-separated
    QString defines;      // -d: "NAME=value;..." for the start conditions of elements
    bool homePanel = false; // the home panel of a new project: no version check
    // Called now and then while a long read goes on, with the number of
    // elements built so far and the number the panel file holds (-1 when
    // not known: it includes other files): first once the read has taken
    // progressAfterMs, then at most every tenth of a second. Nothing else
    // runs meanwhile.
    std::function<void(int elementsRead, int elementsTotal)> progress;
    int progressAfterMs = 1000;
};

// Reads one panel definition (root element "zelmlcfg") and builds its element
// tree into a Panel: root and version check, checksum, header elements,
// the root container and, through the element dispatcher, every container and
// element below it, with includes expanded. One reader serves one read.
//
// Problems with single elements never stop a read: each becomes one red
// "XML Error:" or orange "XML Warning:" console line that links to the element
// and to the position in the file. A read fails (readXml returns false) when
// the file is no panel, is too new, has no root container, or an include
// cannot be opened or read; the caller then falls back (a new project) once
// the reader is gone.
//
// The read is done by parts over one shared context (PanelReadContext): the
// document reader (root, version, checksum, top level), the include reader,
// the element dispatcher, and one reader per family of element kinds
// (PanelReaders). The steps below named read... are entry points of single
// steps, each handed on to the part that does it.
class PanelXmlReader
{
    Q_DECLARE_TR_FUNCTIONS(PanelXmlReader)

public:
    // Resets the panel state a read fills: the tool-tip sections, the I/O
    // port, the poll lists, invisible elements and forum link.
    explicit PanelXmlReader(Panel *target, PanelReadOptions readOptions = PanelReadOptions());
    ~PanelXmlReader();
    PanelXmlReader(const PanelXmlReader &) = delete;
    PanelXmlReader &operator=(const PanelXmlReader &) = delete;

    // Reads the whole panel from the open device (the caller keeps it).
    bool readXml(QIODevice *device);
    // Reads elements given as panel XML inside one wrapping element into
    // parent, as an include reads a fragment: the panel editor's paste. False
    // when the text is not well-formed.
    bool readFragment(const QByteArray &bytes, Container *parent);
    // The position of the stream as console rich text (file link, line,
    // column), for the caller's "Cannot read file" line after a failed read.
    QString xmlErrorLink() const;
    // Why a failed read failed, as plain text for the user (the stream's
    // error: an include without a name or not found, a file not
    // well-formed, a version too new), for the choice of another file.
    QString failureReason() const;
    // Whether the read reported why it failed itself (every failure but a
    // file whose root element is no panel's: the version report it gets
    // does not say so).
    bool failureReported() const;
    // Why a successful read did not get through the whole file (XML not
    // well-formed, elements skipped beyond the nesting limit, an included
    // file that did not read to its end); empty when it did. Interactive
    // opens keep what was built; runs that write files must not.
    QString stoppedEarlyReason() const;
    // One XML error or warning line on the console (and the log file), linking
    // to link (usually a define) and to the reader's current position.
    void xmlMessage(const QString &text, const QString &link, bool isError);
    // A mistake in the panel that changes what it defines (an element name
    // no kind has, an attribute value, range or formula that does not parse,
    // a duplicate define, a lock or setDef target naming nothing): an XML
    // error line, counted. A run that writes from the panel refuses it.
    void panelMistake(const QString &text, const QString &link);
    // A warning line the reader has always printed for what turns out to
    // change a written value (an action that never runs): printed as the
    // warning it is, counted as a mistake.
    void panelMistakeAsWarning(const QString &text, const QString &link);
    // The mistakes the read reported, the first of them as plain text.
    int mistakeCount() const;
    QString firstMistake() const;

    // What the caller takes over after a successful read.
    bool usesTyk = false;         // an action sends to the Tyk adapter
    bool loadSaveAllowed = true;  // header element loadsaveallowed
    bool hasSvdFile = false;      // the panel header names an SVD file
    QString terminalPort;         // header element terminal: the port shown on the console
    QString terminalSettings;     // its settings "baud;databits;parity;stopbits"
    QString versionText;          // the root's version attribute as written
    // C header file -> panel version label when its first define was bound.
    QHash<QString, QString> headerVersions;
    // The containers that fit themselves to their current page (tab widgets
    // with "resize"), for the fit once the panel is built.
    QList<QPointer<QWidget>> fittingTabs;

    // ---- Rules shared with the shell and the tests

    // The lower-case hexadecimal SHA-256 digest of text from the first
    // "</checksum>" (included) to the end; a null text when there is none.
    // Callers pass the text without carriage returns.
    static QByteArray checksumOf(const QByteArray &text);
    // The elements of a panel file below its root container, as the reader
    // builds them, counted from the text alone (start tags of element names,
    // comments and CDATA skipped); -1 when the file includes others or has
    // no root container.
    static int elementsBelowRoot(const QByteArray &bytes);
    // (major * 1000 + minor) * 1000 + patch of a version text: parts split at
    // ".", missing parts 0, a part that is no decimal number 0.
    static qint64 versionNumber(const QString &text);
    // "$xmlopen$<file>$-n<line>$-c<column>" with every ":" of the file
    // written "$$$COLON$$$".
    static QString positionLink(const QString &file, qint64 line, qint64 column);
    // The attribute names the panel schema (QLM.xsd, the one the program
    // ships) gives the elements of a panel, sorted.
    static const QStringList &schemaAttributeNames();
    // The console line of xmlMessage for the given position.
    static QString messageLine(const QString &text, const QString &link, bool isError,
                               const QString &file, qint64 line, qint64 column);
    // Whether a start condition (NAME==value or NAME!=value) holds for the
    // command-line define list ("NAME=value;..."); false without a list.
    static bool startConditionHolds(const QString &condition, const QString &defineList);
    // Whether a start condition is one comparison NAME==value or NAME!=value:
    // a name without "=", "!" or ";" (a "!==" is no operator), a value
    // without "=" or ";" (a -d item's value ends there). The reader reads the
    // element of any other as a mistake, and leaves it out.
    static bool isStartCondition(const QString &condition);
    // The bytes with "$name$" replaced by each attribute's value in document
    // order, the value XML-escaped first. Empty and *tooLarge set when the
    // result would exceed maxIncludeSize.
    static QByteArray substitutePlaceholders(QByteArray bytes, const QXmlStreamAttributes &values,
                                             bool *tooLarge);

    // Includes nest at most this deep; a deeper one fails the read.
    static constexpr int maxIncludeDepth = 16;
    // Elements nested deeper than this many dispatcher levels are skipped.
    static constexpr int maxNesting = 64;
    // An included file (after its placeholders are replaced) is at most this big.
    static constexpr qint64 maxIncludeSize = 16 * 1024 * 1024;
    // A read prints at most this many XML lines; a flood would freeze the console.
    static constexpr int maxMessages = 1000;

    // ---- Panel validation: checks a panel file and reports its findings on
    // the console only; builds nothing, writes nothing (PanelValidator).
    void validateXmlFile(QString path);

    // Whether an element name is that of a root container.
    static bool isRootContainer(const QString &name);

    // ---- Single steps of the read, at the stream's current element, each
    // handed on to the part that does it.
    // The children of a container, through the dispatcher (PanelElementDispatcher)
    void readElements(Container *parent, const QString &header, ButtonGroup *radioGroup);
    // Header elements, also inside containers (PanelHeaderReader, PanelParameterMapReader,
    // PanelPinMappingReader)
    void readSvd(bool topLevel);
    void readMigration();
    void readElf();
    void readParameterMapElement();
    void readPinMappingElement();
    // Attribute readers and the common attributes (PanelAttributeReader)
    static QString readHeader(const QXmlStreamAttributes &attributes, const QString &groupHeader);
    static QStringList readHeaderLabels(const QXmlStreamAttributes &attributes);
    static int readColumns(const QXmlStreamAttributes &attributes);
    static QSize readSize(const QXmlStreamAttributes &attributes, bool *ok);
    QString readLabel(const QXmlStreamAttributes &attributes) const;
    QList<int> readColumnWidths(const QXmlStreamAttributes &attributes);
    QColor readColor(const QXmlStreamAttributes &attributes);
    QSizePolicy readSizePolicy(const QXmlStreamAttributes &attributes);
    QPoint readPos(const QXmlStreamAttributes &attributes);
    void readCommonAttributes(const QXmlStreamAttributes &attributes, QWidget *widget);
    // Defines, actions and locks (PanelBindingReader)
    void readDefineAttributes(const QXmlStreamAttributes &attributes, QObject *element, const QString &groupHeader,
                              const QString &define);
    void readActions(QObject *element, int number);
    void readAction(QObject *element, int number);
    static QString readActionCommand(const QXmlStreamAttributes &attributes);
    static void readLockOn(QObject *element, const QXmlStreamAttributes &attributes, int number);
    // Builders and their steps, by family (PanelContainerReader, PanelButtonReader, ...)
    void readTreeContainer(const QString &header, Container *parent, ButtonGroup *radioGroup);
    void readTabContainer(const QString &header, Container *parent);
    void readSelectSetDef(const QXmlStreamAttributes &attributes, Container *parent, QWidget *page);
    void readButton(Container *parent);
    void readCheckBox(const QString &header, Container *parent);
    void readRadioGroup(const QString &header, Container *parent);
    void readRadioButtonData(QAbstractButton *button, const QXmlStreamAttributes &attributes, ButtonGroup *group);
    void readToggleTail(QWidget *button, const QXmlStreamAttributes &attributes, const QString &header,
                        const QString &define);
    void readBranch(const QString &header, Container *parent, ButtonGroup *radioGroup);
    void readIconAttributes(const QXmlStreamAttributes &attributes, QAbstractButton *button);
    void readEdit(const QString &header, Container *parent);
    void readCombo(const QString &header, Container *parent);
    void readComboItem(ComboBox *combo);
    void readSpinBox(const QString &header, Container *parent);
    void readHexSpinBox(const QString &header, Container *parent);
    void readDoubleSpinBox(const QString &header, Container *parent);
    void readKnob(const QString &header, Container *parent);
    void readDial(Container *parent);
    void readLed(Container *parent);
    void readImage(Container *parent);
    void readMath(const QString &header, Container *parent);
    static QByteArray readFormat(const QXmlStreamAttributes &attributes, bool integer);
    void readLog(const QString &header, Container *parent);
    void readLogItems(class LogLabel *log);
    void readVar();
    void readCommunication();
    void readRegisterView(const QString &header, Container *parent);
    void readSvdTree(const QString &header, Container *parent);

private:
    std::unique_ptr<PanelReadContext> m_context;
    std::unique_ptr<PanelReaders> m_readers;
};
