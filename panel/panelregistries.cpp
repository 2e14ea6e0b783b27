// PanelRegistries: the registration of a panel's elements, variables and
// displays, the look-ups by define and name, the module table, the element
// list, renames and the removal of one element.
#include "panelregistries.h"
#include "quillpanel.h"

#include "activeelement.h"
#include "container.h"
#include "dataclass.h"
#include "elementcapabilities.h"
#include "pollentries.h"
#include "registermodel.h"

#include <QWidget>
#include <qwt_plot_curve.h>

#include <algorithm>

// Frees the module records and the exchange entries of comPollList; the elements, displays,
// variables and var poll entries it points to are not deleted here.
PanelRegistries::~PanelRegistries()
{
    deleteModules();
    qDeleteAll(comPollList);
}

// Each record sits in moduleOrder or in retiredModules, never both, since renameModule moves a
// pushed-out record from the one to the other, so deleting from both lists frees every record
// once; moduleTable holds the same pointers and is only cleared.
void PanelRegistries::deleteModules()
{
    // In the order they were made, which is mostly the order in memory.
    for (const ModuleEntry &entry : qAsConst(moduleOrder))
        delete entry.module;
    moduleOrder.clear();
    moduleTable.clear();
    qDeleteAll(retiredModules);
    retiredModules.clear();
}

// created must not be null. For a new name, operator[] inserts a null slot, so *created is true
// and the new record goes into both moduleTable and moduleOrder, keeping the two in step.
ModuleRecord *PanelRegistries::findOrAddModule(const QString &name, bool *created)
{
    // One lookup of the table: the slot is made empty when the name is new.
    ModuleRecord *&slot = moduleTable[name];
    *created = !slot;
    if (!slot) {
        slot = new ModuleRecord;
        moduleOrder.append(ModuleEntry{name, slot});
    }
    return slot;
}

// operator[] makes an empty list for a key not seen yet, so the first item under a key needs no
// separate insert.
template <typename T>
static void appendUnder(QHash<QString, QList<T *>> &table, const QString &key, T *item)
{
    table[key].append(item);
}

void PanelRegistries::addCurve(const QString &define, QwtPlotCurve *curve) { appendUnder(curvesByData, define, curve); }
void PanelRegistries::addLed(const QString &define, QObject *lamp) { appendUnder(ledsByData, define, lamp); }
void PanelRegistries::addLog(const QString &define, QObject *log) { appendUnder(logItemsByData, define, log); }
void PanelRegistries::addSvgImage(const QString &define, QObject *image)
{
    appendUnder(imagesByDefine, define, image);
}

// The object that gives element its SourceDisplayElement: the element or
// one of its children; null for none.
static QObject *sourceDisplayOf(QObject *element)
{
    // Only direct children are searched, and the first child with the capability wins; an element
    // that has the capability itself is returned before its children are looked at.
    if (!element || interfaceCast<SourceDisplayElement>(element))
        return element;
    for (QObject *child : element->children()) {
        if (interfaceCast<SourceDisplayElement>(child))
            return child;
    }
    return nullptr;
}

// For example, an element whose display reports source "TEMP" is filed under "TEMP" and "TEMP" is
// returned; a display with an empty source files nothing and returns an empty string.
QString PanelRegistries::addSourceDisplay(QObject *element)
{
    QObject *display = sourceDisplayOf(element);
    const QString source = display ? interfaceCast<SourceDisplayElement>(display)->displaySource() : QString();
    if (source.isEmpty() || !addSourceDisplay(source, element))
        return QString();
    return source;
}

bool PanelRegistries::addSourceDisplay(const QString &source, QObject *element)
{
    // The display object, which may be a child, is stored, not the element; storing the same
    // display twice under one source is skipped.
    QObject *display = sourceDisplayOf(element);
    if (!display)
        return false;
    QList<QObject *> &displays = sourceDisplaysByData[source];
    if (!displays.contains(display))
        displays.append(display);
    return true;
}

void PanelRegistries::addMathLabel(const QStringList &defines, FormulaElement *label)
{
    // With no defines the label is still filed, under the fixed key, so removeMathLabel and other
    // walks over the table can reach it.
    if (defines.isEmpty()) {
        appendUnder(mathLabelsByDefine, QStringLiteral("dummy_define"), label);
        return;
    }
    // Each define is cut back to its name before its keyword suffix; a define equal to the label's
    // own formula widget name is skipped, so the label is never filed under itself.
    const QString own = label ? label->formulaWidget()->objectName() : QString();
    for (QString name : defines) {
        stripKeywordSuffix(name, keywordSuffixIndexOf(name));
        if (name == own)
            continue;
        appendUnder(mathLabelsByDefine, name, label);
    }
}

// Unlike registerElement, the element gets no entry in elementsByDefine; it is only hosted, listed
// and indexed by object name.
void PanelRegistries::appendElement(ActiveElement *element)
{
    element->setHost(&m_panel);
    m_elements.append(element);
    m_objectNames.add(element);
}

void PanelRegistries::registerElement(const QString &define, ActiveElement *element)
{
    element->setHost(&m_panel);
    elementsByDefine.insert(define, element);
    m_elements.append(element);
    m_objectNames.add(element);
}

void PanelRegistries::reserveElements(int count)
{
    // A zero or negative count reserves nothing.
    if (count <= 0)
        return;
    elementsByDefine.reserve(elementsByDefine.size() + count);
    moduleTable.reserve(moduleTable.size() + count);
    m_elements.reserve(count);
    m_objectNames.reserve(count);
}

void PanelRegistries::setContainer(const QString &name, Container *container)
{
    container->setHost(&m_panel);
    containersByName.insert(name, container);
}
// A variable that no object owns becomes the panel's: it lives until the
// panel is cleared, as the elements do.
void PanelRegistries::setDataClass(const QString &name, DataClass *variable)
{
    // A variable that already has a parent keeps it; a null variable is still inserted under name.
    if (variable && !variable->parent())
        variable->setParent(&m_panel);
    variablesByName.insert(name, variable);
}
void PanelRegistries::setDial(const QString &name, QWidget *dial) { dialsByName.insert(name, dial); }
void PanelRegistries::setImage(const QString &name, QWidget *image) { imagesByName.insert(name, image); }
void PanelRegistries::setLED(const QString &name, QWidget *led) { ledsByName.insert(name, led); }
void PanelRegistries::setPlot(const QString &name, QWidget *plot) { plotsByName.insert(name, plot); }
void PanelRegistries::setPushButton(const QString &name, QWidget *button)
{
    if (HostedWidget *hosted = interfaceCast<HostedWidget>(button))
        hosted->setElementHost(&m_panel);
    pushButtonsByName.insert(name, button);
}
void PanelRegistries::setTabWidget(const QString &name, Container *tabWidget)
{
    tabWidget->setHost(&m_panel);
    tabWidgetsByName.insert(name, tabWidget);
}
QWidget *PanelRegistries::namedWidget(const QString &name) const
{
    // Where several tables hold the same name, the first table in this order wins.
    if (QWidget *button = pushButtonsByName.value(name, nullptr))
        return button;
    if (QWidget *led = ledsByName.value(name, nullptr))
        return led;
    if (QWidget *image = imagesByName.value(name, nullptr))
        return image;
    for (const QHash<QString, QWidget *> *table : {&dialsByName, &thermosByName}) {
        if (QWidget *widget = table->value(name, nullptr))
            return widget;
    }
    return plotsByName.value(name, nullptr);
}

QStringList PanelRegistries::namedWidgetNames() const
{
    // A name found in several tables appears once in the result: sorting first puts equal names
    // side by side, and empty names are dropped.
    QStringList names = pushButtonsByName.keys() + ledsByName.keys()
        + imagesByName.keys() + dialsByName.keys() + thermosByName.keys()
        + plotsByName.keys();
    names.removeAll(QString());
    names.sort();
    names.removeDuplicates();
    return names;
}

void PanelRegistries::setThermo(const QString &name, QWidget *thermo) { thermosByName.insert(name, thermo); }
void PanelRegistries::setTimer(const QString &name, QObject *timer) { timersByName.insert(name, timer); }

bool PanelRegistries::setEnumeratedValue(const QString &define, const QString &text, const QString &value, int key)
{
    // Looked up through the panel by define; false leaves nothing changed.
    ActiveElement *element = m_panel.getActiveElement(define);
    if (!element)
        return false;
    element->addItem(text, value, key);
    return true;
}


// ---------------------------------------------------------------------------
// Look-ups. None of them adds an entry.

bool PanelRegistries::elementExists(const QString &define) const
{
    return elementsByDefine.contains(define);
}

RegisterRecord *PanelRegistries::getRegister(const QString &moduleName, const QString &registerName) const
{
    ModuleRecord *module = m_panel.getModule(moduleName);
    return module ? module->getRegister(registerName) : nullptr;
}

bool PanelRegistries::registerValueText(const QString &objectName, QString *text) const
{
    const QString moduleName = PanelNames::getModuleName(objectName);
    const QString registerName = PanelNames::getRegisterName(objectName);
    // The object name is split into module and register parts; for example "MODULE_REGISTER" gives
    // module "MODULE" and register "REGISTER". An empty part or an unknown module returns false
    // before any register look-up.
    if (moduleName.isEmpty() || registerName.isEmpty() || !moduleTable.contains(moduleName))
        return false;
    RegisterRecord *reg = getRegister(moduleName, registerName);
    if (!reg)
        return false;
    // The not-numeric flag is read but not passed on; any register found gives true.
    bool notNumeric = false;
    *text = reg->valueText(&notNumeric);
    return true;
}

ActiveElement *PanelRegistries::takeElement(const QString &define)
{
    // The element leaves only the element list; its entry in elementsByDefine stays. Null when no
    // element has that define or the list no longer holds it.
    ActiveElement *element = m_panel.getActiveElement(define);
    if (!element)
        return nullptr;
    if (!m_elements.contains(element))
        return nullptr;
    m_elements.removeFirst(element);
    m_objectNames.markStale();
    return element;
}

ActiveElement *PanelRegistries::elementByObjectName(const QString &name) const
{
    return m_objectNames.find(name, m_elements);
}

void PanelRegistries::moveElementsToEnd(const QList<ActiveElement *> &moved)
{
    m_elements.takeAndAppendInTurn(moved);
}

bool PanelRegistries::renameDefine(const QString &oldName, const QString &newName)
{
    // The element's object name follows its define.
    m_objectNames.markStale();
    if (!elementsByDefine.contains(oldName))
        return false;
    ActiveElement *element = elementsByDefine.take(oldName);
    // insert replaces any element already registered under newName.
    elementsByDefine.insert(newName, element);
    return true;
}


void PanelRegistries::renameElementName(const QString &oldName, const QString &newName)
{
    QStringList &names = elementNames;
    // The places map is built here only when empty, e.g. names ["A","B","A"] give
    // {"A":[0,2],"B":[1]}; renaming A to C then sets places 0 and 2 to "C" and files them under
    // "C".
    if (m_elementNamePlaces.isEmpty()) {
        for (int i = 0; i < names.size(); ++i)
            m_elementNamePlaces[names.at(i)].append(i);
    }
    const QVector<int> places = m_elementNamePlaces.take(oldName);
    for (int place : places)
        names[place] = newName;
    // An oldName with no places changes nothing; places are appended to any newName already
    // present, so both sets are renamed together later.
    if (!places.isEmpty())
        m_elementNamePlaces[newName] += places;
    m_objectNames.markStale();
}

ModuleEntry *PanelRegistries::moduleOrderEntry(const ModuleRecord *module)
{
    QVector<ModuleEntry> &order = moduleOrder;
    // The cached place is trusted only when it still points at this module; a removal from
    // moduleOrder shifts places, and the mismatch rebuilds the whole map from moduleOrder.
    int place = m_modulePlaces.value(module, -1);
    if (place < 0 || place >= order.size() || order.at(place).module != module) {
        m_modulePlaces.clear();
        for (int i = 0; i < order.size(); ++i)
            m_modulePlaces.insert(order.at(i).module, i);
        place = m_modulePlaces.value(module, -1);
    }
    return place < 0 ? nullptr : &order[place];
}

void PanelRegistries::renameModule(const QString &oldName, const QString &newName)
{
    // An unknown oldName leaves the table unchanged.
    if (!moduleTable.contains(oldName))
        return;
    ModuleRecord *module = moduleTable.take(oldName);
    // A module under the new name before leaves the model; its record
    // stays allocated until the panel is cleared.
    if (ModuleRecord *pushedOut = moduleTable.value(newName)) {
        for (int i = 0; i < moduleOrder.size(); ++i) {
            if (moduleOrder.at(i).module == pushedOut) {
                moduleOrder.remove(i);
                break;
            }
        }
        retiredModules.append(pushedOut);
    }
    moduleTable.insert(newName, module);
    if (ModuleEntry *entry = moduleOrderEntry(module))
        entry->name = newName;
}

// ---------------------------------------------------------------------------
// Removal

// The registries hold the elements by their own classes: each entry is
// compared as the object it is, never by casting the object to a class it
// may not have.
template <typename T>
static void removeFromLists(QHash<QString, QList<T *>> &table, const QObject *object)
{
    // Keys whose lists become empty stay in the table.
    for (auto it = table.begin(); it != table.end(); ++it) {
        QList<T *> &list = it.value();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [object](T *item) { return static_cast<const QObject *>(item) == object; }),
                   list.end());
    }
}

template <typename T>
static void removeValues(QHash<QString, T *> &table, const QObject *object)
{
    // Every entry pointing at object is erased, not just the first, since one object may be filed
    // under several names.
    for (auto it = table.begin(); it != table.end();) {
        if (static_cast<const QObject *>(it.value()) == object)
            it = table.erase(it);
        else
            ++it;
    }
}

static void removeContainers(QHash<QString, Container *> &table, const QObject *object)
{
    for (auto it = table.begin(); it != table.end();) {
        // The container's QObject side is found by dynamic_cast; a container without one yields
        // null and matches no non-null object.
        if (dynamic_cast<QObject *>(it.value()) == object)
            it = table.erase(it);
        else
            ++it;
    }
}

void PanelRegistries::removeElement(QObject *object)
{
    // A null object changes nothing.
    if (!object)
        return;
    if (ActiveElement *element = activeElementOf(object)) {
        // Every define under which the element is registered is erased, so an element filed under
        // several defines leaves all of them.
        for (auto it = elementsByDefine.begin(); it != elementsByDefine.end();) {
            if (it.value() == element)
                it = elementsByDefine.erase(it);
            else
                ++it;
        }
        m_elements.remove(element);
        m_objectNames.markStale();
        // Registers held only by this element leave the model; their
        // records stay allocated, as the module table never frees them.
        for (ModuleRecord *module : qAsConst(moduleTable)) {
            if (!module)
                continue;
            for (auto it = module->registers.begin(); it != module->registers.end();) {
                const QList<ActiveElement *> holders = it.value() ? it.value()->grants().elements()
                                                                  : QList<ActiveElement *>();
                // A register goes only when every holder is this element: holders [E,E] are
                // erased, [E,F] are kept, and a register with no holders is kept.
                if (!holders.isEmpty() && holders.count(element) == holders.size())
                    it = module->registers.erase(it);
                else
                    ++it;
            }
        }
        // The places map is dropped because removing names shifts the places of the others.
        elementNames.removeAll(object->objectName());
        m_elementNamePlaces.clear();
        m_panel.locks().forgetWaitingLocks(object->objectName());
    }
    // These steps run for any object, element or not, since displays, containers and variables
    // need not be elements.
    if (FormulaElement *formula = interfaceCast<FormulaElement>(object))
        removeMathLabel(formula);
    m_panel.locks().forgetConflicts(object);
    removeFromLists(ledsByData, object);
    removeFromLists(imagesByDefine, object);
    removeFromLists(logItemsByData, object);
    // The object stored for the display may be a child of object, so that child is removed, not
    // object itself.
    if (QObject *display = sourceDisplayOf(object))
        removeFromLists(sourceDisplaysByData, display);
    if (const CurveHoldingElement *plot = interfaceCast<CurveHoldingElement>(object)) {
        for (QwtPlotCurve *curve : plot->heldCurves())
            removeCurve(curve);
    }
    removeValues(imagesByName, object);
    removeValues(ledsByName, object);
    removeValues(dialsByName, object);
    removeValues(thermosByName, object);
    removeValues(plotsByName, object);
    removeValues(timersByName, object);
    removeValues(pushButtonsByName, object);
    removeContainers(tabWidgetsByName, object);
    removeContainers(containersByName, object);
    invisibleElements.removeAll(object);
    if (auto *variable = qobject_cast<DataClass *>(object)) {
        removeValues(variablesByName, variable);
        // Walked from the end so removeAt does not shift entries that are still to be checked.
        for (int i = varPollList.size() - 1; i >= 0; --i) {
            if (varPollList.at(i) && varPollList.at(i)->target == variable)
                varPollList.removeAt(i);
        }
    }
}

void PanelRegistries::unregisterElement(const QString &define)
{
    // Only the define table and element list change; element names, waiting locks and other
    // registries keep their entries.
    if (ActiveElement *element = elementsByDefine.take(define)) {
        m_elements.remove(element);
        m_objectNames.markStale();
    }
}

void PanelRegistries::forgetAllElements()
{
    // Every other table keeps its entries; the element's object-name index is reset, not merely
    // marked stale.
    m_elements.clear();
    elementsByDefine.clear();
    m_objectNames.reset();
}

void PanelRegistries::removeMathLabel(FormulaElement *label)
{
    for (auto it = mathLabelsByDefine.begin(); it != mathLabelsByDefine.end(); ++it)
        it.value().removeAll(label);
}

void PanelRegistries::forgetUnreadOperand(const QString &name)
{
    // value() inserts no key; the name is dropped only when it is absent or its list is empty.
    if (mathLabelsByDefine.value(name).isEmpty())
        mathLabelsByDefine.remove(name);
}

void PanelRegistries::removeCurve(QwtPlotCurve *curve)
{
    // The curve is removed from every source list; lists that become empty keep their key.
    for (auto it = curvesByData.begin(); it != curvesByData.end(); ++it)
        it.value().removeAll(curve);
}
