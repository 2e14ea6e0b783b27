#pragma once

#include "activeelement.h"
#include "elementhost.h"
#include "elementsignals.h"
#include "expression.h"
#include "paneldefines.h"
#include "paneldisplay.h"
#include "panelflags.h"
#include "panelheader.h"
#include "panelloader.h"
#include "panellocks.h"
#include "panelpython.h"
#include "panelreadstate.h"
#include "panelregistries.h"
#include "panelrename.h"
#include "panelreset.h"
#include "panelsetdef.h"
#include "panelwiring.h"
#include "parameterrecord.h"
#include "pinmappingmodel.h"
#include "registermodel.h"
#include "valuesource.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ElementSignalState;
class PanelScriptHost;
class PanelShell;
class PanelTableHost;
class ScriptPanelHost;
class TableHost;
class QWidget;
class ValueChangeWatch;

// The loaded panel: its header values and the objects that keep the rest,
// each reached through its accessor: the registries of its elements by
// define and name with the poll lists of the target link and the register
// model (registries()), the locks between them (locks()), setDef (setDefs()),
// the defines (defines()), the displays that follow them (display()), renames
// (rename()), the set-up around a read (loader()) and the wiring (wiring()).
// The panel itself is the host of its elements (ElementHost), evaluates
// formulas and carries the slots the elements' actions connect to by name.
// It is no widget: the window shows the panel's root container and asks the
// shell interface for what only the window has (the console, the recorder,
// loading another file).
//
// One Panel lives as long as the window; clear() empties it before the next
// panel is read into it. None of the registries owns what it points to: the
// elements belong to their containers, the root container to the window.
class Panel final : public QObject,
                    public ElementHost,
                    public OperandLookup,
                    public RegisterModelHost,
                    public ElementSignalsListener
{
    Q_OBJECT

public:
    explicit Panel(PanelShell *shell, QObject *parent = nullptr);
    ~Panel() override;
    Q_DISABLE_COPY_MOVE(Panel)

    PanelShell *shell() const { return m_shell; }

    // ---- Panel header values: read through header(), changed through
    // editHeader() or the setters below that tell the window.
    const PanelHeader &header() const { return m_header; }
    PanelHeader &editHeader() { return m_header; }
    void setXMLFile(const QString &path);
    void setForumToolTip(const QString &text);
    // The panel's own disclaimer file (disclaimer).
    void setDisclaimerFile(const QString &name);
    // The disclaimer file of a panel that names none of its own.
    void setDefaultDisclaimer(const QString &name);
    // The chip of the panel's pin-mapping file (pinmapping) and the panel's
    // pin-mapping element (pinmapper); kept from one panel to the next, the
    // lists replaced by each file read.
    PinMappingModel &pinMappingModel() { return m_pinMappingModel; }
    const PinMappingModel &pinMappingModel() const { return m_pinMappingModel; }

    // Empties every registry and header value before the next panel is read.
    void clear();
    // Stops the timer of every timer label.
    void stopTimers();

    // ---- The mistakes of the panel open now: what its read found that can
    // change a value it writes, then what its SVD binding found. A run that
    // writes refuses a panel with one; a batch run counts each as a script
    // error and refuses to export, save or sign it. Emptied by clear().
    struct Mistakes {
        int count = 0;
        QString first; // plain text, with file and line
    };
    const Mistakes &mistakes() const { return m_mistakes; }
    // Adds count mistakes; first names the first of them.
    void noteMistakes(int count, const QString &first);

    // ---- Registries, elements by define and name (panelregistries.h)
    PanelRegistries &registries() { return *m_registries; }
    const PanelRegistries &registries() const { return *m_registries; }
    void registerElement(const QString &define, ActiveElement *element) override;
    ActiveElement *getActiveElement(const QString &define) const override;
    // Every value-bearing element in registration order (PanelRegistries::elements()).
    const QList<ActiveElement *> &getAllElements() const;

    // ---- Formulas
    float getValue(const QString &text);
    double evaluatePostfix(QStringList postfix, const QStringList &numbers, const QStringList &names,
                           bool *ok) override;
    // Operands of formulas and conditions: elements, variables and references.
    double operandValue(const QString &operand, bool *found) override;
    void reportInvalidFormulaValue(const QString &operand) override;

    // ---- Register model
    ModuleRecord *getModule(const QString &name) override;
    bool addModule(ModuleRecord *&out, const QString &name) override;
    bool addModule(ModuleRecord **out, const QString &name);
    ModuleRecord *findOrAddModule(const QString &name, bool *created) override;
    void logMessage(const QString &html) override;
    // Reported at the element's place and counted among the panel's mistakes.
    void reportElementMistake(ActiveElement *element, const QString &message) override;

    // ---- The objects the panel holds, one job each
    // Root containers and element wiring (panelwiring.h).
    PanelWiring &wiring() { return *m_wiring; }
    const PanelWiring &wiring() const { return *m_wiring; }
    using RefreshSlot = PanelWiring::RefreshSlot;
    using TextSlot = void (Panel::*)(QString);
    // The waiting locks, the over/underflow conflicts, the lock check (panellocks.h).
    PanelLocks &locks() { return *m_locks; }
    const PanelLocks &locks() const { return *m_locks; }
    // setDef with its state: the hidden tabs, the range-change notes and
    // their check timer, the setDef log switch (panelsetdef.h).
    PanelSetDef &setDefs() { return *m_setDef; }
    const PanelSetDef &setDefs() const { return *m_setDef; }
    // Register paths, SVD bindings, setting elements by define (paneldefines.h).
    PanelDefines &defines() { return *m_defines; }
    // The displays that follow a define or variable (paneldisplay.h).
    PanelDisplay &display() { return *m_display; }
    // A renamed define carried along (panelrename.h).
    PanelRename &rename() { return *m_rename; }
    const PanelRename &rename() const { return *m_rename; }
    // The read state, the finish of a load (panelloader.h).
    PanelLoader &loader() { return *m_loader; }
    // Starting Python and publishing to it (panelpython.h).
    PanelPython &python() { return m_python; }

    // The watch setDef and the locks note their changes in (see
    // ValueChangeWatch); null, the default, when nobody watches.
    void setChangeWatch(ValueChangeWatch *watch) { m_changeWatch = watch; }
    ValueChangeWatch *changeWatch() const { return m_changeWatch; }

    // ---- Flags: loading, the GUI reset, a read or reset in progress
    const PanelFlags &flags() const { return m_flags; }
    PanelFlags &editFlags() { return m_flags; }

    // ---- ElementHost
    bool feedsFormula(const QString &define) const override;
    bool isRecording() const override;
    void recordScriptLine(const QString &line, const QString &consoleLine) override;
    void markModified(ActiveElement *element) override;
    void requestSetDef(const QString &items) override;
    QString panelDirectory() const override { return m_header.xmlDir; }
    QWidget *panelWidget() const override;
    quint32 toolTipSections() const override { return m_header.toolTipSectionMask; }
    bool resetInProgress() const override { return m_flags.guiResetInProgress; }
    void beginElementCode() const override;
    void endElementCode() const override;
    // True while an element walk runs: the panel widget it replaces must then
    // be deleted later, not at once.
    bool elementCodeRunning() const override { return m_runningWalks > 0; }

    // Where the panel file wrote an element whose messages come after the
    // read (a combo box's duplicate items, known once the SVD file gave its
    // enumerated values): kept until the next read.
    void noteSourcePlace(const QString &name, const QString &file, qint64 line, qint64 column);
    // Room for count more places (a read that knows its number of elements).
    void reserveSourcePlaces(int count);
    QString sourcePlace(const QString &name) const override;
    // A door for the values an element of that name hands on (its setDef,
    // its default), named door, at the element's place in the panel file.
    ValueSource valueSourceOf(const QString &door, const QString &name) const;
    // The door of the defaults that a loop over the elements applies, naming
    // the element *current points at when a default is refused. The panel's
    // read counted such a default as a mistake: the scopes around do not
    // count it again.
    ValueSourceScope defaultsDoor(ActiveElement *const *current) const;

    // ---- The panel's interfaces for the register tables and the script commands
    TableHost *tableHost() const override;
    ScriptPanelHost *scriptHost() const;

    // The element whose signal runs the slot: the owner of an element's
    // ElementSignals, else the sender itself (null outside a signal).
    QObject *senderElement() const;
    // The sender of the signal the slot runs for: the element of the signal
    // state a listener call was handed (taken by the first slot that asks),
    // else sender().
    QObject *signalSource() const;

public slots:
    // Element actions, connected to by name (PanelWiring::connectAction).
    // setDef, the locks and the reset run the panel's own objects
    // (PanelSetDef, PanelLocks, PanelReset); the others go to the shell.
    void setDef(QString items);
    void resetGUI(QString unused = QString());
    void on_sendLock(QString lock);
    void on_sendUnlock(QString lock);
    void sendUSB(QString values);
    void recData(QString values);
    void runScript(QString text);
    void loadFile(QString name);
    void startProgram(QString program);
    // An element's change by the user.
    void changed();

    // Display refresh after a define or variable changed (PanelDisplay).
    void on_updateCurve();
    void on_updateLED();
    void on_updateLog();
    void on_updateMathLabel();
    void on_updateSvgImage();
    void on_updateSourceDisplays();

signals:
    // The panel file changed (the window's file label follows it).
    void xmlFileChanged(const QString &path);
    void forumToolTipChanged(const QString &text);
    // An element's value changed: by the user (userChange), or any change
    // that reaches the formulas. The pin views repaint on it.
    void valuesChanged(bool userChange);
    // Mistakes of the panel open now were found (noteMistakes): count more.
    void mistakesNoted(int count);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class PanelWiring;

    // ---- ElementSignalsListener: an element's user change (changed()) and
    // the refreshes its signals list (PanelWiring::addRefresh), in their
    // order. The slots called find the element as they would as slots of
    // the element's signals (signalSource()).
    void elementChangedByUser(ElementSignalState *state) override;
    void elementRefreshRequested(ElementSignalState *state) override;
    mutable QObject *m_listenerSender = nullptr;

    PanelShell *m_shell;
    std::unique_ptr<PanelTableHost> m_tableHost;
    std::unique_ptr<PanelScriptHost> m_scriptHost;
    std::unique_ptr<PanelRegistries> m_registries;
    std::unique_ptr<PanelWiring> m_wiring;
    std::unique_ptr<PanelLocks> m_locks;
    std::unique_ptr<PanelSetDef> m_setDef;
    std::unique_ptr<PanelDefines> m_defines;
    std::unique_ptr<PanelDisplay> m_display;
    std::unique_ptr<PanelRename> m_rename;
    std::unique_ptr<PanelReset> m_reset;
    std::unique_ptr<PanelLoader> m_loader;

    PanelHeader m_header;
    PinMappingModel m_pinMappingModel;

    // noteSourcePlace: the files by number, the places by element name.
    struct SourcePlace {
        int file;
        qint64 line;
        qint64 column;
    };
    QStringList m_placeFiles;
    QHash<QString, SourcePlace> m_sourcePlaces;
    Mistakes m_mistakes;

    // Flags
    PanelFlags m_flags;
    PanelPython m_python;
    QPointer<QWidget> m_rootArea;
    mutable int m_runningWalks = 0; // the element walks running now
    ValueChangeWatch *m_changeWatch = nullptr;
};

// The names a panel derives from an element's define path
// ("module.register.field" of a register-bound element).
namespace PanelNames {
QString getModuleName(const QString &path);
QString getRegisterName(const QString &path);
QString getFieldName(const QString &path);
// The object name of element (its define); empty for none.
QString getObjectName(ActiveElement *element);
} // namespace PanelNames
