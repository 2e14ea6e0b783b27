// Panel: the panel header values, the objects it holds (registries, locks,
// setDef, defines, displays, renames, reset, loader), formulas, the register
// model host, what elements ask of their host and the action slots.
#include "quillpanel.h"

#include "activeelement.h"
#include "apppaths.h"
#include "elementcapabilities.h"
#include "elementsignals.h"
#include "consolelinks.h"
#include "container.h"
#include "dataclass.h"
#include "errorreporter.h"
#include "panellocks.h"
#include "panelscripthost.h"
#include "panelshell.h"
#include "paneltablehost.h"
#include "pollentries.h"
#include "registermodel.h"

#include <QFileInfo>
#include <QTimerEvent>

PanelShell::~PanelShell() = default;

// Each helper is owned through a unique_ptr and gets this panel by reference, so all of them are
// destroyed together with the panel.
Panel::Panel(PanelShell *shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_tableHost(std::make_unique<PanelTableHost>(*this))
    , m_scriptHost(std::make_unique<PanelScriptHost>(*this))
    , m_registries(std::make_unique<PanelRegistries>(*this))
    , m_wiring(std::make_unique<PanelWiring>(*this))
    , m_locks(std::make_unique<PanelLocks>(*this))
    , m_setDef(std::make_unique<PanelSetDef>(*this))
    , m_defines(std::make_unique<PanelDefines>(*this))
    , m_display(std::make_unique<PanelDisplay>(*this))
    , m_rename(std::make_unique<PanelRename>(*this))
    , m_reset(std::make_unique<PanelReset>(*this))
    , m_loader(std::make_unique<PanelLoader>(*this))
    , m_python(shell)
{
    // The same starting directory that clear() puts back, so a fresh panel and a cleared one
    // agree.
    m_header.xmlDir = AppPaths::programDir();
}

TableHost *Panel::tableHost() const
{
    return m_tableHost.get();
}

ScriptPanelHost *Panel::scriptHost() const
{
    return m_scriptHost.get();
}

Panel::~Panel() = default;

// Only elements that offer the ClockedElement capability are stopped; the others are passed over,
// and the walk order does not matter.
void Panel::stopTimers()
{
    for (ActiveElement *element : m_registries->elementsInAnyOrder()) {
        if (ClockedElement *clock = capabilityOf<ClockedElement>(element))
            clock->stopClock();
    }
}

void Panel::clear()
{
    m_registries->mathLabelsByDefine.clear();
    m_registries->curvesByData.clear();
    m_registries->sourceDisplaysByData.clear();
    m_registries->logItemsByData.clear();
    m_registries->imagesByName.clear();
    m_registries->plotsByName.clear();
    m_registries->tabWidgetsByName.clear();
    m_sourcePlaces.clear();
    m_placeFiles.clear();
    m_mistakes = Mistakes();
    m_registries->ledsByName.clear();
    m_registries->dialsByName.clear();
    m_registries->thermosByName.clear();
    m_registries->containersByName.clear();
    // Must run before forgetAllElements below, since the clocks are reached through the element
    // list and not through timersByName.
    stopTimers();
    m_registries->timersByName.clear();
    m_registries->pushButtonsByName.clear();
    // The module records belong to the register model of this panel only.
    m_registries->deleteModules();
    m_registries->elementsByDefine.clear();
    m_registries->clearElementNames();
    m_header.xmlFile.clear();
    m_header.xmlVersion.clear();
    m_header.xmlOriginalVersion.clear();
    // The three parts of the lowest and highest firmware version are all set back to 0.
    for (int i = 0; i < 3; ++i)
        m_header.fwVersionMin[i] = m_header.fwVersionMax[i] = 0;
    m_header.svdFile.clear();
    m_header.svdPlace.clear();
    m_header.xmlDir = AppPaths::programDir();
    // Empties the element list and its define table only after the clocks were stopped and the
    // modules deleted.
    m_registries->forgetAllElements();
    m_registries->ledsByData.clear();
    m_registries->imagesByDefine.clear();
    // The variables the panel took over go with it (later: one of them may be
    // sending the signal that led here).
    for (DataClass *variable : qAsConst(m_registries->variablesByName)) {
        // Only variables parented to this panel are deleted; any others just lose their entry when
        // the table is cleared below.
        if (variable && variable->parent() == this)
            variable->deleteLater();
    }
    m_registries->variablesByName.clear();
    m_header.changedHeaders.clear();
    m_header.refusedHeaders.clear();
    m_header.parameterMap.clear();
    m_header.companionFiles.clear();
    m_header.startConditionNames.clear();
    m_locks->clearLockConflicts();
    // Pages hidden by setDef belong to the panel that is going away, and so
    // do the range changes still waiting for their report.
    m_setDef->clear();
    m_header.headerVersions.clear();
}

// ---------------------------------------------------------------------------
// Panel header values

void Panel::setXMLFile(const QString &path)
{
    m_header.xmlFile = path;
    emit xmlFileChanged(path);
}

// Differs from setDefaultDisclaimer only in hasOwnDisclaimer; both drop the earlier missing and
// chosen disclaimer values.
void Panel::setDisclaimerFile(const QString &name)
{
    m_header.disclaimerFile = name;
    m_header.hasOwnDisclaimer = true;
    m_header.missingDisclaimer.clear();
    m_header.chosenDisclaimer.clear();
}

void Panel::setDefaultDisclaimer(const QString &name)
{
    m_header.disclaimerFile = name;
    m_header.hasOwnDisclaimer = false;
    m_header.missingDisclaimer.clear();
    m_header.chosenDisclaimer.clear();
}

void Panel::setForumToolTip(const QString &text)
{
    m_header.forumToolTip = text;
    emit forumToolTipChanged(text);
}

// ---------------------------------------------------------------------------
// Element registration and look-up (ElementHost)

void Panel::registerElement(const QString &define, ActiveElement *element)
{
    m_registries->registerElement(define, element);
}

ActiveElement *Panel::getActiveElement(const QString &define) const
{
    // An unknown define gives nullptr.
    return m_registries->elementsByDefine.value(define, nullptr);
}

float Panel::getValue(const QString &text)
{
    return float(::getValue(text, this));
}

// Tries, in this order, an element by define, a variable by name, then a "name.keyword" reference.
// found is set true first and is only set false when every look-up fails, in which case 0.0 is
// returned.
double Panel::operandValue(const QString &operand, bool *found)
{
    *found = true;
    // Flag 1: the value as a number, not as shown (a formula label's unit).
    if (ActiveElement *element = getActiveElement(operand))
        return element->value(KeywordValue, 1).toDouble();
    if (DataClass *variable = m_registries->variablesByName.value(operand, nullptr))
        return variable->isFloat ? double(variable->floatValue()) : double(variable->value());

    // A reference: name, "." and one of the keywords that stand for a number.
    const ElementKeyword keyword = keywordSuffixIndexOf(operand);
    // Relies on the enum order: every keyword up to KeywordDefineValue counts as numeric, so a
    // keyword placed before it in the enum is accepted here as well.
    if (keyword <= KeywordDefineValue || keyword == KeywordAddress) {
        QString name = operand;
        stripKeywordSuffix(name, keyword);
        if (ActiveElement *element = getActiveElement(name))
            return element->value(keyword, 1).toDouble();
        // A tab widget under the name yields the index of its current page.
        if (Container *tabs = m_registries->tabWidgetsByName.value(name, nullptr))
            return tabs->currentPageIndex();
    }
    *found = false;
    return 0.0;
}

void Panel::reportInvalidFormulaValue(const QString &operand)
{
    ::reportInvalidFormulaValue(operand);
}

double Panel::evaluatePostfix(QStringList postfix, const QStringList &numbers,
                                   const QStringList &names, bool *ok)
{
    return ::evaluatePostfix(postfix, numbers, names, this, ok);
}

void Panel::logMessage(const QString &html)
{
    ::logMessage(html);
}

void Panel::reportElementMistake(ActiveElement *element, const QString &message)
{
    const QObject *object = objectOf(element);
    // The place is empty when the element has no object or no place was noted for its name.
    const QString place = object ? sourcePlace(object->objectName()) : QString();
    ErrorReporter::instance().reportPanelError(message, place);
    const QString text = message.trimmed();
    // The trimmed, escaped message counts as one mistake; when a place is known, it is appended in
    // parentheses.
    noteMistakes(1, place.isEmpty() ? ErrorReporter::plainText(text.toHtmlEscaped())
                                    : ErrorReporter::plainText(text.toHtmlEscaped() + QStringLiteral(" (") + place
                                                               + QLatin1Char(')')));
}

// out is written only when a new record was made; for an existing module out is left as it was and
// false is returned.
bool Panel::addModule(ModuleRecord *&out, const QString &name)
{
    bool created = false;
    ModuleRecord *module = findOrAddModule(name, &created);
    if (created)
        out = module;
    return created;
}

ModuleRecord *Panel::findOrAddModule(const QString &name, bool *created)
{
    return m_registries->findOrAddModule(name, created);
}

// A null out is accepted: the module is still created and only the write is skipped.
bool Panel::addModule(ModuleRecord **out, const QString &name)
{
    ModuleRecord *module = nullptr;
    if (!addModule(module, name))
        return false;
    if (out)
        *out = module;
    return true;
}

ModuleRecord *Panel::getModule(const QString &name)
{
    return m_registries->moduleTable.value(name, nullptr);
}

// Keeps the text before the first '[', or the whole part when there is none: "REG[3]" gives "REG".
static QString withoutBrackets(const QString &part)
{
    const int bracket = part.indexOf(QLatin1Char('['));
    return bracket < 0 ? part : part.left(bracket);
}

// The text before the first '.': "MOD.REG[2].FLD" gives "MOD", and a path without a dot is
// returned whole.
QString PanelNames::getModuleName(const QString &path)
{
    return path.section(QLatin1Char('.'), 0, 0);
}

QString PanelNames::getRegisterName(const QString &path)
{
    // "MOD.REG[2].FLD" gives "REG"; a path without a dot has no register and gives an empty
    // string.
    if (!path.contains(QLatin1Char('.')))
        return QString();
    return withoutBrackets(path.section(QLatin1Char('.'), 1, 1));
}

QString PanelNames::getFieldName(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    // Only a path of exactly three parts has a field: "MOD.REG.FLD" gives "FLD", while "MOD.REG"
    // or a four-part path gives an empty string.
    return parts.size() == 3 ? withoutBrackets(parts.at(2)) : QString();
}

QString PanelNames::getObjectName(ActiveElement *element)
{
    auto *object = objectOf(element);
    return object ? object->objectName() : QString();
}

// ---------------------------------------------------------------------------
// What elements ask of their host

bool Panel::feedsFormula(const QString &define) const
{
    return m_registries->mathLabelsByDefine.contains(define);
}

bool Panel::isRecording() const
{
    return m_shell && m_shell->isRecording();
}

void Panel::recordScriptLine(const QString &line, const QString &consoleLine)
{
    if (m_shell)
        m_shell->recordScriptLine(line, consoleLine);
}

void Panel::markModified(ActiveElement *element)
{
    // Changes made while a panel file is loading are not counted as edits.
    if (m_flags.loading)
        return;
    // The element's header is kept in changedHeaders before the project is flagged as modified.
    if (element)
        m_header.changedHeaders.insert(element->header(), true);
    if (m_shell)
        m_shell->setProjectModified();
}

void Panel::requestSetDef(const QString &items)
{
    setDef(items);
}

const QList<ActiveElement *> &Panel::getAllElements() const
{
    return m_registries->elements();
}

QWidget *Panel::panelWidget() const
{
    return m_rootArea.data();
}

void Panel::beginElementCode() const
{
    // A const method that changes a counter, so begin and end calls must come in pairs; the assert
    // in endElementCode catches an end without a begin in debug builds.
    ++m_runningWalks;
}

void Panel::endElementCode() const
{
    Q_ASSERT(m_runningWalks > 0);
    --m_runningWalks;
}

void Panel::changed()
{
    if (m_flags.loading)
        return;
    // recordElementChange can refuse the change, and then no signal is sent and the project stays
    // unmodified.
    if (!m_defines->recordElementChange(senderElement()))
        return;
    emit valuesChanged(true);
    if (m_shell)
        m_shell->setProjectModified();
}

void Panel::timerEvent(QTimerEvent *event)
{
    // The fired timer is handed to setDef's check before it is killed.
    m_setDef->checkTimerFired(event->timerId());
    // The check timer is single-shot.
    killTimer(event->timerId());
}

// A lock or unlock request goes to the panel's locks with the element that sent it.
void Panel::on_sendLock(QString lock)
{
    m_locks->requestLock(senderElement(), lock);
}

void Panel::on_sendUnlock(QString lock)
{
    m_locks->requestUnlock(senderElement(), lock);
}

// ---------------------------------------------------------------------------
// The actions the panel carries out: setDef, the reset and the displays'
// refreshes run the objects the panel holds.

void Panel::setDef(QString items)
{
    m_setDef->applySetDef(items);
}

void Panel::resetGUI(QString unused)
{
    // The argument is ignored; only the reset runs.
    Q_UNUSED(unused)
    m_reset->resetGUI();
}

void Panel::on_updateCurve() { m_display->updateCurve(); }
void Panel::on_updateLED() { m_display->updateLED(); }
void Panel::on_updateLog() { m_display->updateLog(); }
void Panel::on_updateMathLabel() { m_display->updateMathLabel(); }
void Panel::on_updateSvgImage() { m_display->updateSvgImage(); }
void Panel::on_updateSourceDisplays() { m_display->updateSourceDisplays(); }

// ---------------------------------------------------------------------------
// The actions that reach beyond the panel

void Panel::sendUSB(QString values)
{
    if (m_shell)
        m_shell->sendUSB(values);
}

void Panel::recData(QString values)
{
    if (m_shell)
        m_shell->recData(values);
}

void Panel::runScript(QString text)
{
    if (m_shell)
        m_shell->runScript(text);
}

void Panel::loadFile(QString name)
{
    if (m_shell)
        m_shell->loadFile(name);
}

void Panel::startProgram(QString program)
{
    if (m_shell)
        m_shell->startProgram(program);
}

// ---------------------------------------------------------------------------
// The signal that runs a slot

QObject *Panel::signalSource() const
{
    // A sender set by a listener takes precedence and is used up by the first call, so a second
    // call in the same slot falls back to sender().
    if (QObject *source = m_listenerSender) {
        m_listenerSender = nullptr;
        return source;
    }
    return sender();
}

QObject *Panel::senderElement() const
{
    return elementOf(signalSource());
}

void Panel::elementChangedByUser(ElementSignalState *state)
{
    // changed() finds the element through senderElement(); the sender is cleared afterwards in
    // case changed() never read it.
    m_listenerSender = state->element();
    changed();
    m_listenerSender = nullptr;
}

void Panel::elementRefreshRequested(ElementSignalState *state)
{
    // Each refresh finds the element through signalSource(), as it would as
    // a slot of its own; one of them may take the element away.
    const QPointer<QObject> guard = state->element();
    const quint32 codes = state->refreshCodes();
    // The codes are packed four bits each, lowest first, up to eight of them, and a zero code ends
    // the list: 0x321 runs refresh slots 1, 2, then 3. The guard stops the loop once a refresh has
    // deleted the element.
    for (int shift = 0; shift < 32 && guard; shift += 4) {
        const int code = int((codes >> shift) & 0xf);
        if (code == 0)
            break;
        // Set again before each refresh, because signalSource() uses it up on the first read.
        m_listenerSender = guard.data();
        (this->*PanelWiring::refreshSlot(code))();
        m_listenerSender = nullptr;
    }
}


// ---------------------------------------------------------------------------
// Places in the panel file

void Panel::noteSourcePlace(const QString &name, const QString &file, qint64 line, qint64 column)
{
    // When the file is the one noted last, its index is taken directly; otherwise the list is
    // searched, and a new file is appended below.
    int index = m_placeFiles.isEmpty() || m_placeFiles.last() != file ? m_placeFiles.indexOf(file)
                                                                     : m_placeFiles.size() - 1;
    if (index < 0) {
        index = m_placeFiles.size();
        m_placeFiles.append(file);
    }
    m_sourcePlaces.insert(name, {index, line, column});
}

void Panel::reserveSourcePlaces(int count)
{
    if (count > 0)
        m_sourcePlaces.reserve(m_sourcePlaces.size() + count);
}

void Panel::noteMistakes(int count, const QString &first)
{
    if (count <= 0)
        return;
    // first keeps the earliest message since the last clear; later calls only add to the count.
    if (m_mistakes.count == 0)
        m_mistakes.first = first;
    m_mistakes.count += count;
    emit mistakesNoted(count);
}

ValueSource Panel::valueSourceOf(const QString &door, const QString &name) const
{
    const auto place = m_sourcePlaces.constFind(name);
    if (place == m_sourcePlaces.cend())
        return {door, QString(), 0};
    return {door, m_placeFiles.at(place->file), place->line};
}

ValueSourceScope Panel::defaultsDoor(ActiveElement *const *current) const
{
    // The lambda reads *current each time it runs, so the reported name follows whatever element
    // the caller's loop has reached; the variable current points at must outlive the scope.
    return ValueSourceScope(
        [this, current] {
            const QObject *object = objectOf(*current);
            const QString name = object ? object->objectName() : QString();
            return valueSourceOf(tr("the default of %1").arg(name), name);
        },
        ValueSourceScope::Counting::Here);
}

QString Panel::sourcePlace(const QString &name) const
{
    const auto place = m_sourcePlaces.constFind(name);
    // Empty for an unknown name; otherwise an HTML link to the file position, followed by the line
    // and column.
    if (place == m_sourcePlaces.cend())
        return QString();
    const QString line = QString::number(place->line);
    const QString column = QString::number(place->column);
    return QStringLiteral("<a href=\"%1\">%2</a> line %3, column %4")
        .arg(filePositionLink(m_placeFiles.at(place->file), line, column).toHtmlEscaped(),
             m_placeFiles.at(place->file).toHtmlEscaped(), line, column);
}
