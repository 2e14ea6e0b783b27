#pragma once

#include "elfreader.h"
#include "panelxmlrecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSizePolicy>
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
class PanelStructureScan;
struct MathFormula;
class QAbstractButton;
class QColor;
class QIODevice;
class QObject;
class QPoint;
class QSize;
class QWidget;
class QXmlStreamReader;
class SpinBox;
class TabWidget;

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
// The implementation is split by role: panelxmlreader.cpp (read flow, root,
// version, checksum, top level, messages), _header.cpp (panel header
// elements), _dispatch.cpp (the table of element builders, start conditions,
// inline elements), _include.cpp, _attributes.cpp, _binding.cpp (defines,
// actions, locks), and one file per group of builders: _containers.cpp,
// _buttons.cpp, _combo.cpp, _spinboxes.cpp, _slider.cpp, _knobs.cpp,
// _texts.cpp and _edits.cpp.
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
    QString stoppedEarlyReason() const { return m_stoppedEarly; }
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
    int mistakeCount() const { return m_mistakeCount; }
    QString firstMistake() const { return m_firstMistake; }

    // What the caller takes over after a successful read.
    bool usesTyk = false;         // an action sends to the Tyk adapter
    bool loadSaveAllowed = true;  // header element loadsaveallowed
    bool hasSvdFile = false;      // the panel header names an SVD file
    QString terminalPort;         // header element terminal: the port shown on the console
    QString terminalSettings;     // its settings "baud;databits;parity;stopbits"
    QString versionText;          // the root's version attribute as written
    // C header file -> panel version label when its first define was bound.
    QHash<QString, QString> headerVersions;
    // The tab widgets that fit themselves to their current page ("resize"),
    // for the fit once the panel is built.
    QList<QPointer<TabWidget>> fittingTabs;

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

    // ---- Panel validation (panelvalidator.cpp): checks a panel file and
    // reports its findings on the console only; builds nothing, writes nothing.
    void validateXmlFile(QString path);
    // The branch check of "checkbox" or "radiobutton" elements and the item
    // check of "combo" (items "item") or "radio" (items "radiobutton")
    // elements, over what the validation's streaming pass gathered.
    static void checkBranchUse(const PanelStructureScan &scan, const QString &elementName,
                               const QString &fileName);
    static void checkItemElements(const PanelStructureScan &scan, const QString &elementName,
                                  const QString &fileName, QMap<QString, int> &itemCounts,
                                  QMap<QString, QString> &itemlessDefaults);
    // The names that no element defines (defined: define -> its line).
    static void reportMissingDefines(const QString &fileName, const QString &kind,
                                     const QSet<QString> &names, const QHash<QString, qint64> &defined);
    // The names each math formula refers to (in file order) that no element
    // defines, or only the formula's own element.
    static void checkMathDefines(const QString &fileName, const QVector<MathFormula> &formulas,
                                 const QHash<QString, qint64> &definedNames);
    static void reportOverrideHideValues(const QString &svdFile,
                                         const QMap<QString, QSet<QString>> &values);

private:
    // ---- Read flow (panelxmlreader.cpp)
    bool checkRootElement();
    // Checks the checksum when the root's first child is one; any other
    // first child stays unread for the caller. Warns itself when there is no
    // checksum element and returns true then.
    bool verifyChecksum();
    // Records the first reason the read did not get through the whole file.
    void noteStoppedEarly(const QString &reason);
    bool readTopLevel();
    static bool isRootContainer(const QString &name);
    void readRootContainer();
    // A not-well-formed stream is reported once as an XML error line.
    void reportStreamError();
    QString currentFile() const;
    // The reader's position as console rich text (file linked, line, column).
    QString placeText() const;
    // The directory relative file names of the file being read start from.
    QString panelDir() const;
    QString resolvePanelPath(const QString &name) const;

    // ---- Panel header elements (panelxmlreader_header.cpp)
    // Handles a top-level header element; false when the name is none.
    bool readHeaderElement();
    void readSvd(bool topLevel);
    void readMigration();
    // The elf element, at top level or in a container: reads the firmware's
    // symbols into m_elfReader; does nothing for another element.
    void readElf();
    // The parametermap element, at top level or in a container: reads the
    // parameter map into the panel; does nothing for another element.
    void readParameterMapElement();
    // The pinmapping element, at top level or in a container: reads the
    // pin-mapping file into the panel's pin-mapping model; does nothing for
    // another element.
    void readPinMappingElement();
    void warnWhenMissing(const QString &name, const QString &message);

    // ---- Element dispatcher (panelxmlreader_dispatch.cpp)
    void readElements(Container *parent, const QString &header, ButtonGroup *radioGroup);
    // The next start tag inside the current element (or document); false at
    // its end or on a stream error.
    bool readNextChildElement();
    // Hands the current element to its builder; false for a name the
    // dispatcher does not know.
    bool dispatchElement(const QString &name, Container *parent, const QString &header,
                         ButtonGroup *radioGroup);
    struct BuildPlace;
    struct Builder;
    // The dispatcher's builder of an element name; null for a name it does
    // not know. A kind of the kind table without a builder of its own has
    // the table's builder (readKindFromTable).
    static const Builder *builderNamed(QStringView name);
    // The table's builder: the element made by its kind's create function,
    // with the steps every element takes and the kind's own attributes; a
    // value element also bound to its define, its actions read and connected.
    void readKindFromTable(const QString &header, Container *parent);
    // Whether the element's start condition holds; one that is no condition
    // (isStartCondition) is a mistake, and its element is not read either.
    bool checkStartCondition(const QXmlStreamAttributes &attributes);
    QString commandLineDefines() const;
    void readVersionElement();
    void readStretchElement(Container *parent);
    void readHorizontalLine(Container *parent);
    void readEditBox(const QString &header, Container *parent);
    void readHeaderGroup(Container *parent);
    // svd and migration inside a container.
    void readFileElement(const QString &name);
    // Skips a child element the element being read has no use for (an item
    // of a spin box), named by the element's own name owner: an element no
    // kind has, or an action that would never run, is a mistake; any other
    // a warning.
    void skipUnreadChild(const QString &owner, const QString &link);

    // ---- Includes (panelxmlreader_include.cpp)
    bool readInclude(const QString &header, Container *parent);
    bool readIncludedXml(const QByteArray &bytes, const QString &header, Container *parent,
                         const QXmlStreamAttributes &attributes);
    QString findIncludedFile(const QString &name) const;
    // Ends the whole read after an include failed: the outer stream stops.
    void failRead(const QString &reason);

    // ---- Attribute readers and common attributes (panelxmlreader_attributes.cpp)
    static QString readHeader(const QXmlStreamAttributes &attributes, const QString &groupHeader);
    static QStringList readHeaderLabels(const QXmlStreamAttributes &attributes);
    static int readColumns(const QXmlStreamAttributes &attributes);
    static bool isInvertedRole(const QXmlStreamAttributes &attributes);
    static bool usesSvd(const QXmlStreamAttributes &attributes);
    static bool isVisible(const QXmlStreamAttributes &attributes);
    // The bounds of "range" ("min;max") as 64-bit numbers; a bound that is no
    // number reads 0 with its ok false, as does the maximum of a range without
    // exactly two parts. A number beyond 64 bits reads as the nearest one.
    static void readRange(const QXmlStreamAttributes &attributes, qint64 *min, bool *minOk, qint64 *max,
                          bool *maxOk);
    static QColor colorAttribute(const QXmlStreamAttributes &attributes, const char *name);
    static QSize readSize(const QXmlStreamAttributes &attributes, bool *ok);
    // The "label" text; a reference to a field of the parameter map ($NAME.Text) gives that field.
    QString readLabel(const QXmlStreamAttributes &attributes) const;
    QList<int> readColumnWidths(const QXmlStreamAttributes &attributes);
    QColor readColor(const QXmlStreamAttributes &attributes);
    QSizePolicy readSizePolicy(const QXmlStreamAttributes &attributes);
    QPoint readPos(const QXmlStreamAttributes &attributes);
    void readCommonAttributes(const QXmlStreamAttributes &attributes, QWidget *widget);
    void applyColor(const QXmlStreamAttributes &attributes, QWidget *widget);
    void applyBackgroundImage(const QXmlStreamAttributes &attributes, QWidget *widget);
    // A warning of the attribute readers: linked to the element's define.
    void attributeWarning(const QString &text, const QXmlStreamAttributes &attributes);

    // ---- Defines, actions and locks (panelxmlreader_binding.cpp)
    QString checkDuplicateDefine(const QXmlStreamAttributes &attributes, bool check = true);
    // Binds the element to the register its define names, as the panel
    // would; a register whose elements name two headers is a mistake.
    void bindRegister(const QString &define, const QString &header, ActiveElement *element, bool svd);
    void readDefineAttributes(const QXmlStreamAttributes &attributes, QObject *element,
                              const QString &groupHeader, const QString &define);
    // Notes a header name that is not written (outside the working
    // directory, or empty) for the export.
    void readActions(QObject *element, int number);
    void readAction(QObject *element, int number);
    void appendAction(const QXmlStreamAttributes &attributes, QObject *element, int number);
    // The catalogs a runScript action's text opens (SELECTDATA) are the
    // panel's companion files, taken from the panel's folder (the working
    // directory while the panel is open).
    void noteActionCatalogs(const QString &script);
    // Connects element's signal key(QString) to the window's slot command,
    // when the element has that signal.
    void connectAction(const QString &key, const QString &command, QObject *element);
    // The setDef of a combo item or radio button ("setdef" wins over
    // "setDef"): a selected_setDef action under number.
    void appendSetDefAction(QObject *element, const QXmlStreamAttributes &attributes, int number);
    static QString actionKey(const QXmlStreamAttributes &attributes);
    static QString readActionCommand(const QXmlStreamAttributes &attributes);
    static void readLockOn(QObject *element, const QXmlStreamAttributes &attributes, int number);
    void hookLocks(QObject *element, const QXmlStreamAttributes &attributes, int number);
    // The window's value-update connections of a value element: math labels,
    // changed-by-user, LEDs, SVG images, then curves, dials, thermometers and
    // logs as far as asked.
    enum ValueConnection : unsigned {
        ToMathLabels = 0x1,
        ChangedByUser = 0x2,
        ToLeds = 0x4,
        ToSvgImages = 0x8,
        ToCurves = 0x10,
        ToDials = 0x20,
        ToThermos = 0x40,
        ToLogs = 0x80,
    };
    void connectValueElement(QObject *element, unsigned connections);
    // The error for an element kind that needs a define and has none.
    void requireDefine(const QString &define, const QString &kind);

    // ---- Container builders (panelxmlreader_containers.cpp)
    enum class BoxKind { Absolute, Grid, Group, Horizontal, Vertical };
    void readBoxContainer(BoxKind kind, const QString &header, Container *parent,
                          ButtonGroup *radioGroup);
    void readTreeContainer(const QString &header, Container *parent, ButtonGroup *radioGroup);
    void readTabContainer(const QString &header, Container *parent);
    void readSelectSetDef(const QXmlStreamAttributes &attributes, Container *parent, QWidget *page);
    // "selectsetdef" and "unselectsetdef" act only on a box or tree container
    // that is a page of a tab container: anywhere else they are said to do
    // nothing.
    void warnIdleSelectLists(const QXmlStreamAttributes &attributes, const QString &name, Container *parent);
    void connectTabChanges(TabWidget *tabs, const QXmlStreamAttributes &attributes);
    // A stretch item in the widget's box layout (none without one).
    static void addStretch(QWidget *container);

    // ---- Buttons, check boxes, radio groups and branches (panelxmlreader_buttons.cpp)
    void readButton(Container *parent);
    void readCheckBox(const QString &header, Container *parent);
    void finishToggleElement(QWidget *box, const QXmlStreamAttributes &attributes,
                             const QString &header, const QString &define);
    void readRadioGroup(const QString &header, Container *parent);
    void readRadioButton(Container *parent, ButtonGroup *radioGroup);
    // Joins the button to its group and reads its setDef, lockon and actions.
    void readRadioButtonData(QAbstractButton *button, const QXmlStreamAttributes &attributes,
                             ButtonGroup *group);
    void readToggleTail(QWidget *button, const QXmlStreamAttributes &attributes,
                        const QString &header, const QString &define);
    void readBranch(const QString &header, Container *parent, ButtonGroup *radioGroup);

    // ---- Toggle buttons, texts, button icons (panelxmlreader_texts.cpp) and
    //      line edits (panelxmlreader_edits.cpp)
    void readToggleButton(const QString &header, Container *parent);
    void readText(Container *parent);
    // The "icon", "size" and "nograyout" attributes of a push or toggle button.
    void readIconAttributes(const QXmlStreamAttributes &attributes, QAbstractButton *button);
    // Actions of kinds whose only signal is that of signalEvent (a push
    // button's pressed and released runScript go out as clicked_runScript):
    // connects that signal, so the action reaches the window also where no
    // action of signalEvent's own connected it.
    void connectSharedActionSignals(QObject *element, const QString &signalEvent, const QStringList &kinds);
    void readEdit(const QString &header, Container *parent);

    // ---- Combo boxes and their items (panelxmlreader_combo.cpp)
    void readCombo(const QString &header, Container *parent);
    void readComboItem(ComboBox *combo);

    // ---- Spin boxes (panelxmlreader_spinboxes.cpp)
    void readSpinBox(const QString &header, Container *parent);
    void readHexSpinBox(const QString &header, Container *parent);
    void readDoubleSpinBox(const QString &header, Container *parent);
    // The "range" of the integer kinds (spin boxes, slider, knob) with its
    // messages, word naming the kind in them: true, with the bounds, when the
    // range can be applied (both bounds within [lowest, highest], what the
    // kind holds, and the minimum not above the maximum). A bound beyond
    // what the kind holds is a mistake, never cut to fit.
    bool readIntegerRange(const QXmlStreamAttributes &attributes, const QString &define, const QString &word,
                          qint64 lowest, qint64 highest, qint64 *min, qint64 *max);
    // The range of the two integer spin boxes.
    void readSpinBoxRange(const QXmlStreamAttributes &attributes, SpinBox *box, const QString &define,
                          const QString &word);
    // The "step" of the integer kinds: a hexadecimal or decimal literal; 0,
    // with a warning, for anything else.
    int readIntegerStep(const QXmlStreamAttributes &attributes);

    // ---- Slider, knob and dial (panelxmlreader_slider.cpp, panelxmlreader_knobs.cpp)
    void readSlider(const QString &header, Container *parent);
    void readKnob(const QString &header, Container *parent);
    void readDial(Container *parent);

    // ---- LEDs, images and embedded SVG (panelxmlreader_images.cpp)
    void readLed(Container *parent);
    void readImage(Container *parent);
    void readSvgEmbed(Container *parent);
    // The raw text between the start tag of the current svgembed and its end
    // tag, leaving the stream on the end tag; *ok is false when the element
    // has no well-formed end.
    QString readEmbeddedSvgText(bool *ok);

    // ---- Formula labels (panelxmlreader_math.cpp)
    void readMath(const QString &header, Container *parent);
    // The "format" text as Latin-1 bytes; when empty "%d" for an integer
    // (register) formula, else "%4.2f".
    static QByteArray readFormat(const QXmlStreamAttributes &attributes, bool integer);

    // ---- Plots, curves and thermometers (panelxmlreader_plot.cpp)
    void readPlot(const QString &header, Container *parent);
    void readThermo(const QString &header, Container *parent);

    // ---- Log and timer elements (panelxmlreader_logtimer.cpp)
    void readLog(const QString &header, Container *parent);
    // The logitem children of a log: one column per data source.
    void readLogItems(class LogLabel *log);
    void readTimer(const QString &header, Container *parent);

    // ---- Target variables (panelxmlreader_var.cpp)
    // A var element: its DataClass, and its VarPollEntry when it names a
    // place in target memory (an address that is no unsigned 32-bit number,
    // or a symbol the ELF data lacks, leaves it unbound).
    void readVar();

    // ---- Periodic exchanges (panelxmlreader_communication.cpp)
    // A communication element: one ComPollEntry on the panel's exchange list.
    void readCommunication();

    // ---- Register view (panelxmlreader_registerview.cpp)
    // A register view: its read/write buddy ("NAME;value") and the define and
    // common attributes.
    void readRegisterView(const QString &header, Container *parent);

    // ---- SVD tree (panelxmlreader_svdtree.cpp)
    // An svdtree element: the register tree over the panel's module table.
    void readSvdTree(const QString &header, Container *parent);

    // ---- Register table (panelxmlreader_table.cpp)
    // A table element and its column children.
    void readTable(const QString &header, Container *parent);

    // ---- Pin mapper (panelxmlreader_pinmapping.cpp)
    // A pinmapper element: the panel's one pin-mapping element.
    void readPinMapper(Container *parent);

    Panel *m_panel;
    PanelReadOptions m_options;
    // The shared texts of the records the read leaves on the elements.
    PanelXmlRecord::TextPool m_recordTexts;
    // The container whose children are read now, as their snapshots see it;
    // dropped when a container's children end, so it never outlives one.
    PanelXmlRecord::Snapshot::Parent m_snapshotParent;
    std::unique_ptr<QXmlStreamReader> m_xml;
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
    void noteElementRead();
    // ---- Checks of what the panel names (panelxmlreader_checks.cpp)
    // A place in a panel file, for a check that comes back to it.
    struct FilePlace {
        QString file;
        qint64 line = 0;
        qint64 column = 0;
    };
    FilePlace currentPlace() const;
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
    QVector<LaterCheck> m_laterChecks;
    void checkLater(LaterCheck::Kind kind, const QString &attribute, const QString &text, const QString &owner);
    void runLaterChecks();
    void checkSetDefList(const LaterCheck &check);
    void checkLockList(const LaterCheck &check);
    void checkCondition(const LaterCheck &check);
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
    QVector<MathNote> m_mathNotes;
    // The formula labels whose value a run may write: those in a header or
    // with actions, those that another setDef, lockon, condition, default,
    // action text or table column names, and those the formulas of these read.
    // The formula problems of any other label change nothing written: they
    // are warnings.
    QSet<QString> mathLabelsThatMatter() const;
    void checkMathLabel(const MathNote &note, bool matters);
    // A mistake when matters, else a warning.
    void findingAt(bool matters, const QString &text, const QString &link, const FilePlace &place);
    void checkFormulaCycles(const QSet<QString> &matter);
    // Attribute names the panel schema does not give an element: each a
    // mistake (a misspelled attribute would be dropped without a word).
    void checkAttributeNames(const QXmlStreamAttributes &attributes, const QString &elementName);
    // Attribute names of the schema that an element of that name does not
    // read (read lists those it does): each a mistake, linked to link. Names
    // the schema lacks are checkAttributeNames's.
    void checkReadAttributes(const QXmlStreamAttributes &attributes, const QString &elementName,
                             const QStringList &read, const QString &link);
    // The checks of an element once its builder is done (its items and
    // buttons read): its default, and whether its define makes a C macro
    // name. place is where its start tag stands.
    void checkBuiltElement(const QXmlStreamAttributes &attributes, const FilePlace &place);
    // The values of an element on bits of a register (its range, item or
    // button values) that the field cannot hold, each a mistake.
    void checkFieldValues(ActiveElement *element, const QString &define, const FilePlace &place);
    void checkDefault(ActiveElement *element, const FilePlace &place);
    // A warning with the given place, counted as a message.
    void warningAt(const QString &text, const QString &link, const FilePlace &place);
    void mistakeAt(const QString &text, const QString &link, const FilePlace &place);
    void mistakeAt(const QString &text, const QString &link, const QString &file, qint64 line, qint64 column,
                   bool printedAsError = true);
    // One XML line at a place, counted: the lines beyond maxMessages are
    // left out, the first of them said.
    void messageAt(const QString &text, const QString &link, bool isError, const QString &file, qint64 line,
                   qint64 column);
    int m_nesting = 0;
    // Tree rows built since the last delivery of the new widgets' polish and
    // layout requests.
    int m_rowsSinceDelivery = 0;
    // Delivers the polish and layout requests of the widgets built so far
    // (and no other posted event: no queued slot runs in the middle of a
    // read). A tree row's widgets are built without a parent and placed in
    // their row afterwards; Qt compares each layout request posted to such a
    // widget with every event still queued, so a panel of many rows would
    // take time growing with the square of its size. Other containers leave
    // their requests to the show: delivered during the read they would
    // polish widgets of pages nobody looks at yet.
    void deliverWidgetRequests();
    // Set when an include failed: the whole read ends and fails.
    bool m_failed = false;
    QString m_stoppedEarly;
    QString m_rootName; // the root element of the file read (not of an include)
    // The symbols of the panel's elf element; the var elements look up theirs here.
    Symscan::ELFReader m_elfReader;
};
