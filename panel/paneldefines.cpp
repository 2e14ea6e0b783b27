// PanelDefines: registering elements under their defines (plain names and
// register paths), binding the panel's SVD registers, and setting elements
// by define as a script or the command line does.
#include "paneldefines.h"
#include "valuesource.h"
#include "quillpanel.h"

#include "consolelinks.h"
#include "dataclass.h"
#include "direntry.h"
#include "elementcapabilities.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "numberliteral.h"
#include "panelshell.h"
#include "pollentries.h"
#include "registermodel.h"

#include <algorithm>

void PanelDefines::assignRegisterField(const QString &define, const QString &header, ActiveElement *element,
                                       bool isSvd)
{
    bindRegisterPath(m_panel, define, header, element, isSvd);
}

void PanelDefines::bindSvdVariables()
{
    // The registers of the SVD file come with the SVD reader; until then the
    // panel opens without them and its SVD-bound elements say so on the console.
    for (VarPollEntry *entry : qAsConst(m_panel.registries().varPollList)) {
        if (!entry || entry->svdSymbol.isEmpty())
            continue;
        RegisterRecord *reg = m_panel.registries().getRegister(PanelNames::getModuleName(entry->svdSymbol),
                                                               PanelNames::getRegisterName(entry->svdSymbol));
        if (!reg) {
            consolePrintSvdNotFound(entry->svdSymbol);
            continue;
        }
        entry->address = quint32(reg->address);
        entry->byteSize = quint32(reg->size() / 8);
        FieldRecord *field = reg->getField(PanelNames::getFieldName(entry->svdSymbol));
        entry->msb = field ? quint32(field->msb()) : 0;
        entry->bitShift = field ? quint32(field->lsb()) : 0;
    }
}

void PanelDefines::checkSvdBinding(const QString &objectName)
{
    const QString moduleName = PanelNames::getModuleName(objectName);
    const QString registerName = PanelNames::getRegisterName(objectName);
    const QString fieldName = PanelNames::getFieldName(objectName);
    ModuleRecord *module = m_panel.getModule(moduleName);
    RegisterRecord *reg = module ? module->getRegister(registerName) : nullptr;
    bool found = reg && reg->size() != 0;
    if (found && !fieldName.isEmpty()) {
        FieldRecord *field = reg->getField(fieldName);
        found = field && field->width() != 0;
    }
    if (found)
        return;
    consolePrintSvdNotFound(objectName);
    // The element writes nothing the SVD file places: a mistake of the panel,
    // said beside the line above with the element's place.
    const QString place = m_panel.sourcePlace(objectName);
    const QString where = place.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(place);
    ::logMessage(Panel::tr("<font color=\"red\"><b>Mistake: </b></font>%1 is bound to no register or field of "
                           "the SVD file%2<br>")
                     .arg(objectName.toHtmlEscaped(), where));
    m_panel.noteMistakes(
        1, ErrorReporter::plainText(Panel::tr("Not found in svd file: %1%2").arg(objectName.toHtmlEscaped(), where)));
}

void PanelDefines::consolePrintSvdNotFound(const QString &name)
{
    ::logMessage(QStringLiteral("<font color=\"red\"> <b>XML Error: </b></font><b>Not found in svd file: %1<br>")
                     .arg(name));
}

void PanelDefines::resetToDefaults()
{
    ActiveElement *current = nullptr;
    const ValueSourceScope defaults = m_panel.defaultsDoor(&current);
    for (ActiveElement *element : m_panel.registries().elements()) {
        current = element;
        if (!capabilityOf<ClockedElement>(element))
            element->resetToDefault();
    }
    for (DataClass *variable : qAsConst(m_panel.registries().variablesByName)) {
        if (variable)
            variable->resetToDefault();
    }
}

// ---------------------------------------------------------------------------
// Setting elements by define

// Runs an element's change slot of that signature when its class has one;
// false when it has none.
bool PanelDefines::setElementByDefine(const QString &name, const QString &value)
{
    const int kind = numberLiteralFormat(value);
    if (DataClass *variable = m_panel.registries().variablesByName.value(name, nullptr)) {
        if (kind == DecimalLiteral || kind == HexLiteral) {
            const QString decimal = parseNumberLiteral(value);
            bool ok = false;
            const qlonglong number = decimal.toLongLong(&ok);
            variable->setValue(ok ? uint(number) : uint(decimal.toULongLong()));
        } else if (kind == FractionLiteral) {
            variable->setFloatValue(value.toFloat());
        } else {
            return false;
        }
        return true;
    }

    ActiveElement *element = m_panel.getActiveElement(name);
    QObject *object = objectOf(element);
    if (!object) {
        const QString script = m_panel.shell() ? m_panel.shell()->runningScriptFile() : QString();
        const QString link = filePositionLink(script, QString(), QStringLiteral("1"));
        ::logMessage(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Unknown define: %1 in line %2 "
                                    "<b><a href=\"%3\">file</a> line %4</b><b><br>")
                         .arg(name, QString(), link, QString()));
        // Where the value came from (a -d item, a script line), when that is known.
        noteValueRefused(value);
        return false;
    }

    // A value the element cannot hold is reported and leaves the element,
    // and the value it keeps for the project, as they were.
    const ApplyResult result = applyElementText(element, value, ApplyRule::Define);
    switch (result.outcome) {
    case ApplyResult::Applied:
        return true;
    case ApplyResult::InvalidValue:
        reportInvalidDefineValue(name, value);
        break;
    case ApplyResult::IndexOutOfRange:
        reportIndexOutOfRange(name, QLatin1String(result.member), result.index, 0, result.last);
        break;
    case ApplyResult::NotSettable:
        reportInvalidParameter(QStringLiteral("Set"), name);
        break;
    }
    return false;
}

bool PanelDefines::recordElementChange(QObject *sender)
{
    auto *element = qobject_cast<ActiveElement *>(sender);
    if (!element)
        return true;
    // A timer ticking is no change of the project.
    const ElementKind *kind = elementKindOf(sender);
    if (kind && kind->changesByItself)
        return false;
    if (m_panel.registries().moveElementToEnd(element)) {
        m_panel.editHeader().changedHeaders.insert(element->elementProperty("header").toString(), true);
    }
    return true;
}

void PanelDefines::setDirEntry(const QString &entry, QWidget *parent)
{
    if (ActiveElement *element = makeDirElement(parent))
        element->setValue(entry, KeywordValue);
}

ActiveElement *PanelDefines::makeDirElement(QWidget *parent)
{
    const QString name = QStringLiteral("$DIR$");
    if (ActiveElement *element = m_panel.getActiveElement(name))
        return element;
    QWidget *dir = newDirEntryElement(name, parent);
    dir->hide();
    m_panel.wiring().connectChangedByUser(dir);
    ActiveElement *element = activeElementOf(dir);
    if (element)
        assignRegisterField(name, QString(), element, false);
    return element;
}
