// PanelBindingReader: defines, actions and locks: an element's binding to its register and its
// connections with the window.
#include "panelbindingreader.h"

#include "apppaths.h"
#include "elementkinds.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "registermodel.h"
#include "valueelement.h"

#include <QDir>
#include <QRegularExpression>
#include <QWidget>
#include <QXmlStreamReader>

using namespace PanelXml;

// ---------------------------------------------------------------------------
// Defines

QString PanelBindingReader::checkDuplicateDefine(const QXmlStreamAttributes &attributes, bool check)
{
    const QString define = text(attributes, "define");
    if (define.isEmpty() || !check)
        return define;
    QString message;
    if (m_panel->getActiveElement(define))
        message = tr("Duplicate define ");
    else if (m_panel->registries().pushButtonsByName.contains(define))
        message = tr("Duplicate define PushButton");
    else if (m_panel->registries().variablesByName.contains(define))
        message = tr("Duplicate define Var");
    else if (m_panel->registries().imagesByName.contains(define))
        message = tr("Duplicate define Image");
    // The element is built all the same; a value element then replaces the
    // first one under the define.
    if (!message.isEmpty())
        panelMistake(message, define);
    else // what the element reports after the read names this place
        m_panel->noteSourcePlace(define, currentFile(), m_xml->lineNumber(), m_xml->columnNumber());
    m_bindingDuplicate = !message.isEmpty();
    return define;
}

namespace {
// The panel as the register model's host while the reader binds an element,
// but for what the model says on the console: a register whose elements name
// two headers is said by the reader, as a mistake of the element's place.
class BindingHost final : public RegisterModelHost
{
public:
    explicit BindingHost(RegisterModelHost &panel)
        : m_panel(panel)
    {
    }
    ModuleRecord *getModule(const QString &name) override { return m_panel.getModule(name); }
    bool addModule(ModuleRecord *&out, const QString &name) override { return m_panel.addModule(out, name); }
    ModuleRecord *findOrAddModule(const QString &name, bool *created) override
    {
        return m_panel.findOrAddModule(name, created);
    }
    void registerElement(const QString &define, ActiveElement *element) override
    {
        m_panel.registerElement(define, element);
    }
    // The one line the model prints through its host.
    void logMessage(const QString &) override { headersDiffer = true; }

    bool headersDiffer = false;

private:
    RegisterModelHost &m_panel;
};
} // namespace

void PanelBindingReader::bindRegister(const QString &define, const QString &header, ActiveElement *element, bool svd)
{
    BindingHost host(*m_panel);
    bindRegisterPath(host, define, header, element, svd);
    if (!host.headersDiffer)
        return;
    // The register keeps the header it was first bound with, and is written
    // there only: the bits of this element are missing from the other.
    const RegisterPath path = parseRegisterPath(define);
    const ModuleRecord *module = m_panel->getModule(path.module);
    const RegisterRecord *reg = module ? module->getRegister(path.reg) : nullptr;
    const QString firstHeader = reg ? reg->headerName : QString();
    panelMistake(
        tr("register has two different headers (%1, %2)").arg(firstHeader.toHtmlEscaped(), header.toHtmlEscaped()),
        define);
}

// A setDef list: "setDef", or "setdef" when the first is empty or starts empty.
static QStringList setDefItems(const QXmlStreamAttributes &attributes, const char *name,
                               const char *lowerName)
{
    QStringList items = text(attributes, name).split(QLatin1Char(';'));
    if (items.first().isEmpty())
        items = text(attributes, lowerName).split(QLatin1Char(';'));
    return items;
}

void PanelBindingReader::readDefineAttributes(const QXmlStreamAttributes &attributes, QObject *element,
                                          const QString &groupHeader, const QString &define)
{
    const bool ownHeader = has(attributes, "header");
    QString header = ownHeader ? text(attributes, "header") : groupHeader;
    // A header attribute that names no file would leave the define out of
    // every header without a word (or write a file named by blanks): it is
    // refused like a header outside the working directory.
    if (ownHeader && header.trimmed().isEmpty()) {
        if (!define.isEmpty()) {
            panelMistake(tr("Empty header file name, the define is not written:"), define);
            m_panel->editHeader().refuseHeader(header);
        }
        header.clear();
    }
    // The same string as the element before's (a header group's): that one
    // stays in the folder and is listed already. Headers are only ever added
    // to either table during a read.
    if (header.isNull() || !header.isSharedWith(m_lastBoundHeader)) {
        // Headers are written into the working directory and nowhere else:
        // the element is bound without a header, so that file is never written.
        auto staysInFolder = m_headerStaysInFolder.constFind(header);
        if (staysInFolder == m_headerStaysInFolder.constEnd())
            staysInFolder = m_headerStaysInFolder.insert(header, headerNameStaysInFolder(header));
        if (!staysInFolder.value()) {
            panelMistake(tr("Header file outside the working directory, not written:"), header);
            m_panel->editHeader().refuseHeader(header);
            header.clear();
        }
        if (!headerVersions.contains(header))
            headerVersions.insert(header, m_panel->header().xmlVersion);
        if (!header.isNull() && staysInFolder.value())
            m_lastBoundHeader = header;
    }
    const bool svd = usesSvd(attributes);
    if (ActiveElement *active = asActiveElement(element)) {
        active->setContainers(m_openContainers);
        m_bindingDefine = define;
        // A field (MODULE.REGISTER.FIELD) is placed by the panel's SVD file;
        // without one it would hold no bits and write nothing.
        bindRegister(define, header, active, svd && !m_panel->header().svdFile.isEmpty());
        m_bindingDuplicate = false;
        if (m_headerlessDefines && header.isEmpty() && !define.isEmpty())
            m_headerlessDefines->append(define);
    }
    // A default is mostly a short number that many elements share.
    setElementProperty(element, "my_default", m_recordTexts.value(attributeValue(attributes, "default")));
    setElementProperty(element, "header", header);
    // Without an SVD file the element needs no "svd" property: an absent one
    // reads as empty all the same.
    if (svd && !define.isEmpty() && !m_panel->header().svdFile.isEmpty())
        setElementProperty(element, "svd", m_panel->header().svdFile);
    if (has(attributes, "svd"))
        setElementProperty(element, "my_svd", text(attributes, "svd"));

    const ElementKind *kind = elementKindOf(element);
    const char *setDefEvent = kind ? kind->setDefEvent : nullptr;
    const char *setDefInvEvent = kind ? kind->setDefInvEvent : nullptr;
    if (setDefEvent && (has(attributes, "setDef") || has(attributes, "setdef"))) {
        connectAction(QLatin1String(setDefEvent), QStringLiteral("setDef"), element);
        const QStringList items = setDefItems(attributes, "setDef", "setdef");
        setElementProperty(element, "default_setdef", items);
        checkLater(LaterCheck::SetDefs, QStringLiteral("setDef"), items.join(QLatin1Char(';')), define);
    }
    if (setDefInvEvent && (has(attributes, "setDefInv") || has(attributes, "setdefinv"))) {
        connectAction(QLatin1String(setDefInvEvent), QStringLiteral("setDef"), element);
        const QStringList items = setDefItems(attributes, "setDefInv", "setdefinv");
        setElementProperty(element, "default_setdefinv", items);
        checkLater(LaterCheck::SetDefs, QStringLiteral("setDefInv"), items.join(QLatin1Char(';')), define);
    }
    if (has(attributes, "confirmation"))
        setElementProperty(element, "confirmation", text(attributes, "confirmation"));
    if (auto *widget = qobject_cast<QWidget *>(element); widget && has(attributes, "enabled"))
        widget->setEnabled(text(attributes, "enabled").toInt() != 0);
    if (element && element->isWidgetType())
        m_panel->python().publish(define, element);
}

// ---------------------------------------------------------------------------
// Actions

QString PanelBindingReader::readActionCommand(const QXmlStreamAttributes &attributes)
{
    const QString command = text(attributes, "cmd");
    return command == QLatin1String("setdef") ? QStringLiteral("setDef") : command;
}

QString PanelBindingReader::actionKey(const QXmlStreamAttributes &attributes)
{
    return text(attributes, "event") + QLatin1Char('_') + readActionCommand(attributes);
}

void PanelBindingReader::readActions(QObject *element, int number)
{
    // The element whose children these are (a spin box, a combo box's item).
    const QString owner = m_recordTexts.name(m_xml->name());
    while (m_xml->readNextStartElement()) {
        if (m_xml->name() == QLatin1String("action"))
            readAction(element, number);
        else
            skipUnreadChild(owner, element->objectName());
    }
}

void PanelBindingReader::readAction(QObject *element, int number)
{
    const PanelAttributeLog::Scope scope(QStringLiteral("action"));
    const QXmlStreamAttributes attributes = m_xml->attributes();
    PanelAttributeReads reads(attributes);
    const FilePlace place = currentPlace();
    checkAttributeNames(attributes, QStringLiteral("action"));
    const QString event = text(attributes, "event");
    const QString objectName = element->objectName();
    // The events an element's kind can raise, and the kind's name in messages.
    const ElementKind *kind = elementKindOf(element);
    // A kind with one event (a spin box's "changed") runs each of its actions
    // whatever event the action names: the lines are warnings only. A kind
    // with several runs an action on its own event only, so an action naming
    // another never runs when meant and what it sets does not follow the
    // element: one mistake, however many lines say why, in the warning's words.
    bool counted = kind && kind->actionEventNames.size() == 1;
    const auto eventLine = [this, &counted, &objectName](const QString &text) {
        if (!counted)
            panelMistakeAsWarning(text, objectName);
        else
            xmlMessage(text, objectName, false);
        counted = true;
    };
    if (!m_eventNames.contains(event))
        eventLine(tr("Unknown event \"%1\"in action: ").arg(event.toHtmlEscaped()));
    if (kind && kind->actionTypeName && !kind->actionEventNames.contains(event))
        eventLine(tr("Can't use event \"%1\" in UI element \"%2\"")
                      .arg(event.toHtmlEscaped(), QLatin1String(kind->actionTypeName)));
    const QString command = readActionCommand(attributes);
    // Elements split a key at "_" into event and command: an event with "_"
    // would be read back as another action, so it is not recorded.
    if (!m_commandNames.contains(command) || event.contains(QLatin1Char('_'))) {
        if (!m_commandNames.contains(command))
            panelMistakeAsWarning(tr("Unknown command \"%1\"in action: ").arg(command.toHtmlEscaped()), objectName);
        // The action is dropped as a whole.
        reads.passOver();
    } else {
        connectAction(actionKey(attributes), command, element);
        appendAction(attributes, element, number);
        if (command == QLatin1String("runScript"))
            noteActionCatalogs(text(attributes, "data"));
        if (command == QLatin1String("setDef"))
            checkLater(LaterCheck::SetDefs, QStringLiteral("setDef action"), text(attributes, "data"), objectName);
        else
            checkLater(LaterCheck::ActionData, QStringLiteral("data"),
                       text(attributes, "data") + QLatin1Char(';') + text(attributes, "recdata"), objectName);
        if (!text(attributes, "cond").isEmpty())
            checkLater(LaterCheck::Condition, QStringLiteral("cond"), text(attributes, "cond"), objectName);
    }
    m_xml->skipCurrentElement();
    reportUnreadAttributes(reads, QStringLiteral("action"), objectName, place);
}

void PanelBindingReader::noteActionCatalogs(const QString &script)
{
    // The lines of the text are ";"-separated, as the script engine runs
    // them; SELECTDATA's one parameter is the catalog.
    static const QRegularExpression selectData(QStringLiteral("^SELECTDATA\\s*\\((.*)\\)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : script.split(QLatin1Char(';'))) {
        const QRegularExpressionMatch match = selectData.match(line.trimmed());
        const QString name = match.captured(1).section(QLatin1Char(','), 0, 0);
        if (!name.isEmpty())
            m_panel->editHeader().addCompanionFile(
                QDir(m_panel->header().xmlDir).filePath(AppPaths::normalizePanelPath(name)), tr("catalog"));
    }
}

void PanelBindingReader::appendAction(const QXmlStreamAttributes &attributes, QObject *element, int number)
{
    const QString key = actionKey(attributes);
    const QString index = QString::number(number);
    QVariantMap map = elementProperty(element, "data").toMap();
    QVariantList list = map.value(index).toList();
    list << key << text(attributes, "cond") << text(attributes, "data");
    // Elements read five entries for every sendUSB key, whatever its event.
    if (readActionCommand(attributes) == QLatin1String("sendUSB")) {
        usesTyk = true;
        list << text(attributes, "recdata") << text(attributes, "delay");
    }
    map.insert(index, list);
    setElementProperty(element, "data", map);
}

void PanelBindingReader::appendSetDefAction(QObject *element, const QXmlStreamAttributes &attributes, int number)
{
    if (!has(attributes, "setDef") && !has(attributes, "setdef"))
        return;
    const QString items = text(attributes, has(attributes, "setdef") ? "setdef" : "setDef");
    checkLater(LaterCheck::SetDefs, QStringLiteral("setDef"), items, element->objectName());
    connectAction(QStringLiteral("selected_setDef"), QStringLiteral("setDef"), element);
    const QString index = QString::number(number);
    QVariantMap map = elementProperty(element, "data").toMap();
    QVariantList list = map.value(index).toList();
    list << QStringLiteral("selected_setDef") << text(attributes, "cond") << items;
    if (!text(attributes, "cond").isEmpty())
        checkLater(LaterCheck::Condition, QStringLiteral("cond"), text(attributes, "cond"), element->objectName());
    map.insert(index, list);
    setElementProperty(element, "data", map);
}

void PanelBindingReader::connectAction(const QString &key, const QString &command, QObject *element)
{
    if (raisesSignal(element, key))
        m_panel->wiring().connectAction(key, command, element);
}

// ---------------------------------------------------------------------------
// Locks and the window's value connections

void PanelBindingReader::readLockOn(QObject *element, const QXmlStreamAttributes &attributes, int number)
{
    QVariantMap map = elementProperty(element, "locks").toMap();
    map.insert(QString::number(number), text(attributes, "lockon").split(QLatin1Char(';')));
    setElementProperty(element, "locks", map);
}

void PanelBindingReader::hookLocks(QObject *element, const QXmlStreamAttributes &attributes, int number)
{
    if (!has(attributes, "lockon"))
        return;
    checkLater(LaterCheck::Locks, QStringLiteral("lockon"), text(attributes, "lockon"), element->objectName());
    readLockOn(element, attributes, number);
    if (raisesSignal(element, QStringLiteral("sendLock")))
        m_panel->wiring().connectLocks(element);
}

void PanelBindingReader::connectValueElement(QObject *element, unsigned connections)
{
    // Elements still without their value handling lack the signals. The
    // element's signals are looked up once for all its connections.
    ElementSignalState *signalSet = signalStateOf(element);
    if (!signalSet)
        return;
    // Both names are asked once, as the same strings every time.
    static const QString changedByUser = QStringLiteral("changedByUser");
    static const QString updateMathLabels = QStringLiteral("updateMathLabels");
    if (connections & ChangedByUser && signalSet->raises(changedByUser))
        m_panel->wiring().reportChangesByUser(signalSet);
    if (!signalSet->raises(updateMathLabels))
        return;
    static const struct {
        ValueConnection flag;
        Panel::RefreshSlot slot;
    } updates[] = {
        {ToMathLabels, &Panel::on_updateMathLabel},
        {ToLeds, &Panel::on_updateLED},
        {ToSvgImages, &Panel::on_updateSvgImage},
        {ToCurves, &Panel::on_updateCurve},
        // Dials, thermometers and the other displays that follow a source.
        {ToDials, &Panel::on_updateSourceDisplays},
        {ToThermos, &Panel::on_updateSourceDisplays},
        {ToLogs, &Panel::on_updateLog},
    };
    Panel::RefreshSlot refreshSlots[sizeof updates / sizeof *updates];
    int count = 0;
    for (const auto &update : updates) {
        if (connections & update.flag)
            refreshSlots[count++] = update.slot;
    }
    m_panel->wiring().connectRefreshSlots(signalSet, refreshSlots, count);
}

void PanelBindingReader::requireDefine(const QString &define, const QString &kind)
{
    // Nothing is written of an element without a define.
    if (define.isEmpty())
        xmlMessage(tr("%1 without define is not allowed: ").arg(kind), QString(), false);
}

void PanelBindingReader::connectSharedActionSignals(QObject *element, const QString &signalEvent,
                                                const QStringList &kinds)
{
    const QList<ElementAction> actions = readElementActions(elementProperty(element, "data"), QStringLiteral("0"));
    for (const ElementAction &action : actions) {
        if (kinds.contains(action.kind) && action.event != signalEvent)
            connectAction(signalEvent + QLatin1Char('_') + action.kind, action.kind, element);
    }
}
