// Window and run-control commands: bring elements and tabs into view, switch
// full-screen mode, move the window, the console, the port-mapping view, the
// panel reset, the SVD-to-panel generator, a file dialog into an edit
// element, and END. EXIT belongs to the output family.
#include "activeelement.h"
#include "consolelinks.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "scriptcommandfamilies.h"
#include "scripthost.h"
#include "scriptpanelhost.h"
#include "scriptwindowhost.h"

using namespace ScriptCommandSupport;

namespace {

// Reads a script switch as its trimmed integer value: " 1" or "2" is on, while "0", empty text or
// non-numeric text such as "yes" gives 0 from toInt and is off.
bool flag(const QString &text)
{
    return text.trimmed().toInt() != 0;
}

bool raiseCommand(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    // An unknown define, or an engine without a host, raises nothing and reports no error; the run
    // goes on either way.
    if (ActiveElement *element = engine.host() ? engine.host()->elementByDefine(call.parameter(0)) : nullptr)
        host->scriptRaiseElement(element);
    return true;
}

bool setFullScreen(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &call)
{
    host->scriptSetFullScreen(flag(call.parameter(0)));
    return true;
}

bool setTab(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &call)
{
    // The second parameter is the tab index; non-numeric text becomes index 0.
    host->scriptPanel()->scriptSelectTab(call.parameter(0), call.parameter(1).trimmed().toInt());
    return true;
}

bool endCommand(ScriptWindowHost *, ScriptEngine &engine, const ScriptCall &)
{
    // Marks the stop as END, so runFile does not count it as stopping early.
    engine.endRun();
    // False ends the line loop of the run that reads this line.
    return false;
}

bool bringToFront(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &)
{
    host->scriptMoveWindow(0, 0, true);
    return true;
}

bool bringToBack(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &)
{
    host->scriptMoveWindow(9999, 9999, false);
    return true;
}

bool clearConsole(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &)
{
    host->scriptClearConsole();
    return true;
}

bool showConsole(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &call)
{
    host->scriptShowConsole(flag(call.parameter(0)));
    return true;
}

bool showPinMapper(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &)
{
    host->scriptShowPinMapper();
    return true;
}

bool resetGui(ScriptWindowHost *host, ScriptEngine &, const ScriptCall &)
{
    host->scriptPanel()->scriptResetGui();
    return true;
}

bool generateXmlFromSvd(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    int entriesLeftOut = 0;
    // A failed generation is one reported error.
    if (!host->scriptGenerateXmlFromSvd(call.parameter(0), flag(call.parameter(1)), &entriesLeftOut))
        engine.reportScriptError(QStringLiteral("No panel was generated from %1").arg(call.parameter(0)), call);
    // Each entry left out of the panel was reported with its line in the SVD
    // file; each counts.
    for (int i = 0; i < entriesLeftOut; ++i)
        engine.addScriptError();
    // Even when no panel was generated the run goes on; the failure is only counted.
    return true;
}

bool openFileDialog(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    // Only a fifth parameter that is exactly 1 after trimming passes true; "0", "2" or text pass
    // false.
    const bool open = call.parameter(4).trimmed().toInt() == 1;
    const QString file = host->scriptFileDialog(call.parameter(0), call.parameter(1), call.parameter(2), open);
    // An empty result ends the command before the define is looked up, so a wrong define is
    // reported only once a file has been chosen.
    if (file.isEmpty())
        return true;
    const QString define = call.parameter(3).trimmed();
    ActiveElement *element = engine.host() ? engine.host()->elementByDefine(define) : nullptr;
    if (!element) {
        // The dialog's own line: no line text and no line number.
        engine.logScriptError(QStringLiteral("<font color=\"red\"> <b>Script Error: </b></font><b>Unknown define: %1 in line  "
                                  "<b><a href=\"%2\">file</a> line </b><b><br>")
                       .arg(define.toHtmlEscaped(),
                            filePositionLink(engine.scriptFile(), QString(), QStringLiteral("1"))));
        return true;
    }
    // The element must have the file-choosing capability and also accept the file; either failure
    // is reported as an invalid parameter naming the chosen file.
    FileChoosingElement *chooser = capabilityOf<FileChoosingElement>(element);
    if (!chooser || !chooser->takeChosenFile(file))
        reportInvalidParameter(QStringLiteral("OpenFileDialog"), file);
    return true;
}

} // namespace

QVector<ScriptCommand> windowCommands(ScriptWindowHost *host)
{
    using Handler = bool (*)(ScriptWindowHost *, ScriptEngine &, const ScriptCall &);
    // Each handler gets the same host pointer on every call, so host must stay valid for as long
    // as these commands can run.
    const auto bind = [host](Handler handler) {
        return [host, handler](ScriptEngine &engine, const ScriptCall &call) { return handler(host, engine, call); };
    };
    // The second field is how many leading parameters must be non-empty, and -1 skips that check;
    // OPENFILEDIALOG therefore needs all five. No entry sets the most sections a command takes, so
    // any number of commas is accepted.
    return {
        {QStringLiteral("RAISE"), 1, bind(raiseCommand)},
        {QStringLiteral("SETFULLSCREEN"), 1, bind(setFullScreen)},
        {QStringLiteral("SETTAB"), 2, bind(setTab)},
        {QStringLiteral("END"), -1, bind(endCommand)},
        {QStringLiteral("BRINGTOFRONT"), -1, bind(bringToFront)},
        {QStringLiteral("BRINGTOBACK"), -1, bind(bringToBack)},
        {QStringLiteral("CLEAR"), -1, bind(clearConsole)},
        {QStringLiteral("SHOWCONSOLE"), 1, bind(showConsole)},
        {QStringLiteral("SHOWPINMAPPER"), -1, bind(showPinMapper)},
        {QStringLiteral("RESETGUI"), -1, bind(resetGui)},
        {QStringLiteral("GENERATEXMLFROMSVD"), 2, bind(generateXmlFromSvd)},
        {QStringLiteral("OPENFILEDIALOG"), 5, bind(openFileDialog)},
    };
}
