// Element commands: set elements as a user would (the lines recorded macros
// consist of), and hand setDef and lock texts to the panel. A change runs
// through the element's own slots, so its actions, the recorder and the
// modified state react as they do to the mouse.
#include "activeelement.h"
#include "dataclass.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "scriptcommandfamilies.h"
#include "scripthost.h"
#include "scriptpanelhost.h"
#include "scriptwindowhost.h"

#include <QCoreApplication>

namespace ScriptCommandSupport {

QString substituteDirEntry(ScriptEngine &engine, const QString &text)
{
    return text == QLatin1String("$DIR$") ? engine.current().dirLoop.entry : text;
}

QString substituteLoopValue(ScriptEngine &engine, const QString &value)
{
    const QString &variable = engine.current().loop.variable;
    if (value.isEmpty() || value != variable || !engine.host())
        return value;
    if (DataClass *data = engine.host()->scriptVariables().value(variable))
        return QString::number(quint32(data->value()));
    return value;
}

ActiveElement *elementByObjectName(ScriptEngine &engine, const QString &name)
{
    return engine.host() ? engine.host()->elementByObjectName(name) : nullptr;
}

} // namespace ScriptCommandSupport

using namespace ScriptCommandSupport;

namespace {

// Sets the element from text as a user would, when command sets it (an
// empty command: Set, which sets every settable element); false when it does
// not. The window shows the element first when the text changes it.
bool applyAsUser(ScriptWindowHost *host, ActiveElement *element, const QString &name, const QString &text,
                 const QString &command)
{
    const SettableElement *settable = capabilityOf<SettableElement>(element);
    if (!settable || (!command.isEmpty() && settable->userSetCommand() != command))
        return false;
    const ApplyResult result =
        applyElementText(element, text, ApplyRule::User, [host, element] { host->scriptRaiseElement(element); });
    // Reported here, once: the line's scope counts the refusal as the
    // line's script error.
    if (result.outcome == ApplyResult::InvalidValue)
        reportInvalidSetValue(objectOf(element), text.trimmed());
    else if (result.outcome == ApplyResult::IndexOutOfRange)
        reportIndexOutOfRange(name, QLatin1String(result.member), result.index, 0, result.last);
    return result.outcome != ApplyResult::NotSettable;
}

// The object-name commands: the element named, set by the command when it
// is the element's own; any other element is reported with the command.
bool setByObjectName(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call, const QString &name,
                     const QString &value, const QString &command)
{
    ActiveElement *element = elementByObjectName(engine, name);
    if (!element) {
        engine.reportUnknownElement(name, call);
        return true;
    }
    if (!applyAsUser(host, element, name, value, command)) {
        engine.addScriptError();
        reportInvalidParameter(command, name);
    }
    return true;
}

bool setCommand(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    const QString name = call.parameter(0);
    const QString value = substituteLoopValue(engine, call.parameter(1).trimmed());
    ActiveElement *element = engine.host() ? engine.host()->elementByDefine(name) : nullptr;
    if (!element) {
        engine.reportUnknownDefine(name, call);
        return true;
    }
    if (!applyAsUser(host, element, name, value, QString())) {
        engine.addScriptError();
        reportInvalidParameter(QStringLiteral("Set"), name);
    }
    return true;
}

bool setChecked(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    return setByObjectName(host, engine, call, call.parameter(0), call.parameter(1),
                           QStringLiteral("setChecked"));
}

bool setValue(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    return setByObjectName(host, engine, call, call.parameter(0), call.parameter(1),
                           QStringLiteral("setValue"));
}

bool setItem(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    return setByObjectName(host, engine, call, call.parameter(0), substituteLoopValue(engine, call.parameter(1).trimmed()),
                           QStringLiteral("setItem"));
}

bool setRadioItem(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    return setByObjectName(host, engine, call, call.parameter(0), call.parameter(1),
                           QStringLiteral("setRBItem"));
}

bool setText(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    return setByObjectName(host, engine, call, call.parameter(0), call.parameter(1),
                           QStringLiteral("setText"));
}

bool clicked(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    const QString name = call.parameter(0);
    if (ActiveElement *element = engine.host() ? engine.host()->elementByDefine(name) : nullptr) {
        TestInputElement *clickable = capabilityOf<TestInputElement>(element);
        if (!clickable || !clickable->clickAsUser()) {
            engine.addScriptError();
            reportInvalidParameter(QStringLiteral("Clicked"), name);
        }
        return true;
    }
    const QList<QPair<QString, QObject *>> buttons = host->scriptPanel()->scriptPushButtons();
    for (const auto &entry : buttons) {
        // An entry without its button is known by its name only.
        if ((entry.second ? entry.second->objectName() : entry.first) != name)
            continue;
        auto *button = interfaceCast<ClickableWidget>(entry.second);
        if (!button) {
            engine.addScriptError();
            reportInvalidParameter(QStringLiteral("Clicked"), name);
            return true;
        }
        // At once: the button's actions have run when the next line runs.
        button->clickNow();
        return true;
    }
    engine.reportUnknownElement(name, call);
    return true;
}

bool setDef(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    // The panel reports each item it refuses (an unknown define among them);
    // the line counts each one as a script error.
    host->scriptPanel()->scriptSetDef(call.parameter(0));
    Q_UNUSED(engine)
    return true;
}

bool lock(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &call)
{
    host->scriptPanel()->scriptLock(call.parameter(0));
    return true;
}

bool unlock(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &call)
{
    host->scriptPanel()->scriptUnlock(call.parameter(0));
    return true;
}

} // namespace

QVector<ScriptCommand> elementCommands(ScriptWindowHost *host)
{
    using Handler = bool (*)(ScriptWindowHost *, ScriptEngine &, const ScriptCall &);
    // What a change set off through the event loop (a check queued by a
    // setDef, a reply handed over from the exchange thread) is delivered
    // before the next line runs.
    const auto bind = [host](Handler handler) {
        return [host, handler](ScriptEngine &engine, const ScriptCall &call) {
            const bool goOn = handler(host, engine, call);
            QCoreApplication::sendPostedEvents();
            return goOn;
        };
    };
    return {
        {QStringLiteral("SETDEF"), 1, bind(setDef), 1},
        {QStringLiteral("LOCK"), 1, bind(lock)},
        {QStringLiteral("UNLOCK"), 1, bind(unlock)},
        {QStringLiteral("SETCHECKED"), 2, bind(setChecked), 2},
        {QStringLiteral("SETVALUE"), 2, bind(setValue), 2},
        {QStringLiteral("CLICKED"), 1, bind(clicked)},
        {QStringLiteral("SETITEM"), 2, bind(setItem), 2},
        {QStringLiteral("SETRBITEM"), 2, bind(setRadioItem), 2},
        {QStringLiteral("SETTEXT"), 2, bind(setText), 2},
        {QStringLiteral("SET"), 2, bind(setCommand), 2},
    };
}
