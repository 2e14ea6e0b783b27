#pragma once

#include "elementorder.h"
#include "objectnameindex.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class ActiveElement;
class Container;
class DataClass;
class FormulaElement;
class QObject;
class QWidget;
class QwtPlotCurve;
class TabWidget;
struct ComPollEntry;
class ModuleRecord;
class Panel;
class RegisterRecord;
struct VarPollEntry;

// A module of the module table under its name.
struct ModuleEntry {
    QString name;
    ModuleRecord *module;
};

// The registries of the loaded panel, by define and by name, and the
// elements in registration order. Others read the tables; the mutators below
// change them (Panel::registries()). None of them owns what it points to
// except the module table, which owns its records, and the exchange entries
// of comPollList, deleted with the next read.
class PanelRegistries final
{
public:
    explicit PanelRegistries(Panel &panel) : m_panel(panel) {}
    ~PanelRegistries();
    Q_DISABLE_COPY_MOVE(PanelRegistries)

    QHash<QString, ModuleRecord *> moduleTable;
    // The same modules in the order they were added: a walk over every
    // module (header export, the save, the clear) reads this list.
    QVector<ModuleEntry> moduleOrder;
    // Modules a rename pushed out of the table, freed with the others.
    QVector<ModuleRecord *> retiredModules;
    QHash<QString, QList<FormulaElement *>> mathLabelsByDefine;
    QHash<QString, ActiveElement *> elementsByDefine;
    // Displays by the define they follow: lamps (BitsLampDisplay), drawings
    // (ValueDrawingDisplay) and logs (ValueLogDisplay).
    QHash<QString, QList<QObject *>> ledsByData;
    QHash<QString, QList<QObject *>> imagesByDefine;
    QHash<QString, QList<QwtPlotCurve *>> curvesByData;
    QHash<QString, QList<QObject *>> logItemsByData;
    // The displays of any kind that follow a source (SourceDisplayElement:
    // dials, thermometers, ...), under its name: the objects that have the
    // capability (an element, or a child object that gives it the capability).
    QHash<QString, QList<QObject *>> sourceDisplaysByData;
    QHash<QString, DataClass *> variablesByName;
    QHash<QString, Container *> tabWidgetsByName;
    // Widgets without value by name: pictures (ValueDrawingDisplay), lamps
    // and push buttons.
    QHash<QString, QWidget *> imagesByName;
    QHash<QString, QWidget *> ledsByName;
    QHash<QString, QWidget *> dialsByName;
    QHash<QString, QWidget *> thermosByName;
    // Plots by name (NamedPlotDisplay).
    QHash<QString, QWidget *> plotsByName;
    QHash<QString, QObject *> timersByName;
    QHash<QString, QWidget *> pushButtonsByName;
    QHash<QString, Container *> containersByName;
    // The element names in load order, for the find dialog.
    QStringList elementNames;
    // The elements the panel holds without showing them (formula labels,
    // timers with "visible" 0).
    QList<QObject *> invisibleElements;
    // The poll lists of the target link threads (the entries belong to the
    // panel reader's records).
    QList<VarPollEntry *> varPollList;
    QList<ComPollEntry *> comPollList;

    // ---- Names, hidden elements and poll lists
    void setElementNames(const QStringList &names)
    {
        elementNames = names;
        m_elementNamePlaces.clear();
    }
    void addElementName(const QString &name)
    {
        elementNames.append(name);
        m_elementNamePlaces.clear();
    }
    // Every entry oldName of the element names becomes newName.
    void renameElementName(const QString &oldName, const QString &newName);
    // The element names anew (a load lists them again).
    void clearElementNames() { setElementNames(QStringList()); }
    void addInvisibleElement(QObject *element) { invisibleElements.append(element); }
    void addVarPoll(VarPollEntry *entry) { varPollList.append(entry); }
    void removeVarPoll(VarPollEntry *entry) { varPollList.removeAll(entry); }
    // The exchange entry becomes the panel's: it is deleted with the next read.
    void addComPoll(ComPollEntry *entry) { comPollList.append(entry); }
    void removeVariable(const QString &name) { variablesByName.remove(name); }

    // ---- Registration
    void addCurve(const QString &define, QwtPlotCurve *curve);
    void addLed(const QString &define, QObject *lamp);
    void addLog(const QString &define, QObject *log);
    void addSvgImage(const QString &define, QObject *image);
    // The display side (SourceDisplayElement) of element, the element
    // itself or a child object of it, under the source it names: that
    // source; empty (nothing added) for an element without it or without
    // a source.
    QString addSourceDisplay(QObject *element);
    // The same under the source given (as the element's "data" names it).
    bool addSourceDisplay(const QString &source, QObject *element);
    void addMathLabel(const QStringList &defines, FormulaElement *label);
    void appendElement(ActiveElement *element);
    void registerElement(const QString &define, ActiveElement *element);
    // Room for count more elements in the element registries and the module
    // table (a plain define is a module of its own): a read that knows how
    // many elements its file holds makes the tables their size once instead
    // of growing them, and moving every entry, again and again.
    void reserveElements(int count);
    void setContainer(const QString &name, Container *container);
    void setDataClass(const QString &name, DataClass *variable);
    void setDial(const QString &name, QWidget *dial);
    void setImage(const QString &name, QWidget *image);
    void setLED(const QString &name, QWidget *led);
    void setPlot(const QString &name, QWidget *plot);
    // The button acts for the panel (HostedWidget).
    void setPushButton(const QString &name, QWidget *button);
    void setTabWidget(const QString &name, Container *tabWidget);
    void setThermo(const QString &name, QWidget *thermo);
    void setTimer(const QString &name, QObject *timer);
    bool setEnumeratedValue(const QString &define, const QString &text, const QString &value, int key);

    // ---- Look-ups. None of them adds an entry.
    bool elementExists(const QString &define) const;
    // Every value-bearing element in registration order, the ones the user
    // changed last in the order of their last change.
    const QList<ActiveElement *> &elements() const { return m_elements.list(); }
    // The same elements in no particular order, for a walk that visits each
    // one alike: the order of the last changes is not settled for it.
    const QList<ActiveElement *> &elementsInAnyOrder() const { return m_elements.unorderedList(); }
    // The element with the object name name (the first in the element list
    // where several have it); null when there is none.
    ActiveElement *elementByObjectName(const QString &name) const;
    // A widget without value known by its name: push button, LED, image,
    // dial, thermometer or plot (tried in that order); null when none is.
    QWidget *namedWidget(const QString &name) const;
    // The names of those widgets, sorted.
    QStringList namedWidgetNames() const;
    RegisterRecord *getRegister(const QString &moduleName, const QString &registerName) const;
    // The value text of the register an object name ("MODULE_REGISTER")
    // names; false when the panel has no such register.
    bool registerValueText(const QString &objectName, QString *text) const;

    // ---- The module table
    // The module of that name, made empty when absent (*created says which).
    ModuleRecord *findOrAddModule(const QString &name, bool *created);
    // Moves the module record of oldName to newName (the header entry follows a define).
    void renameModule(const QString &oldName, const QString &newName);
    // Frees every module record and empties the module table.
    void deleteModules();

    // ---- The element list
    ActiveElement *takeElement(const QString &define);
    // Moves the elements to the end of the list in the order given, as
    // taking each out of the list and appending it again, one after the
    // other, would: an element given more than once ends where its last
    // mention puts it, one the list does not hold stays out. One pass over
    // the list however the order differs.
    void moveElementsToEnd(const QList<ActiveElement *> &moved);
    // Moves an element the user changed behind all others; false when the
    // list does not hold it.
    bool moveElementToEnd(ActiveElement *element) { return m_elements.moveToEnd(element); }
    bool renameDefine(const QString &oldName, const QString &newName);

    // ---- Removal
    // Takes object out of every registry before it goes: an element with
    // the registers only it holds, a formula label, a display, a container,
    // a variable with its poll entry.
    void removeElement(QObject *object);
    // Takes the element registered under define off the registries of
    // elements (the reverse of registerElement).
    void unregisterElement(const QString &define);
    // Forgets every element without touching it (the elements went already).
    void forgetAllElements();
    // Takes the label off every name it reads.
    void removeMathLabel(FormulaElement *label);
    // Drops name from the names formulas read once no label reads it.
    void forgetUnreadOperand(const QString &name);
    // Takes the curve off every source it plots.
    void removeCurve(QwtPlotCurve *curve);

private:
    // The entry of module in moduleOrder; null when it has none.
    ModuleEntry *moduleOrderEntry(const ModuleRecord *module);

    Panel &m_panel;
    ElementOrder m_elements;
    mutable ObjectNameIndex m_objectNames;
    // The places of each name in elementNames, found by the first rename
    // after the list changed otherwise (empty till then) and kept by the
    // renames.
    QHash<QString, QVector<int>> m_elementNamePlaces;
    // The place of each module in moduleOrder; a place found wrong has the
    // places looked up anew.
    QHash<const ModuleRecord *, int> m_modulePlaces;
};
