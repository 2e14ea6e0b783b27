// Table and register-view commands: load, save and edit a table element and
// set a register view, as the lines these elements record.
#include "activeelement.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "foldersearch.h"
#include "scriptcommandfamilies.h"
#include "scripthost.h"
#include "scriptwindowhost.h"

#include <QDir>
#include <QFileInfo>

using namespace ScriptCommandSupport;

namespace {

// The first element of that object name with the capability; null when none.
template <typename Capability>
ActiveElement *findByObjectName(ScriptEngine &engine, const QString &name)
{
    if (!engine.host())
        return nullptr;
    ActiveElement *named = engine.host()->elementByObjectName(name);
    if (capabilityOf<Capability>(named))
        return named;
    const QList<ActiveElement *> elements = engine.host()->scriptElements();
    for (ActiveElement *element : elements) {
        if (capabilityOf<Capability>(element) && objectOf(element)->objectName() == name)
            return element;
    }
    return nullptr;
}

// The table of that object name; null when none.
TableElement *findTable(ScriptEngine &engine, const QString &name, const QObject **object)
{
    ActiveElement *element = findByObjectName<TableElement>(engine, name);
    *object = objectOf(element);
    return capabilityOf<TableElement>(element);
}

void reportTableFailure(ScriptEngine &engine, const ScriptCall &call, const QString &message)
{
    engine.reportScriptError(message, call);
}

// The file parameter: simplified, "$DIR$" for the directory loop's entry, and
// a name that does not exist taken in the scripts directory.
QString tableFileName(ScriptWindowHost *host, ScriptEngine &engine, const QString &parameter)
{
    QString name = substituteDirEntry(engine, parameter.simplified());
    if (!name.isEmpty() && !QFileInfo::exists(name) && QDir::isRelativePath(name))
        name = QDir(host->scriptScriptsDir()).filePath(name);
    return name;
}

bool tableFileCommand(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call, const QString &command)
{
    const QObject *object = nullptr;
    TableElement *table = findTable(engine, call.parameter(0), &object);
    if (!table) {
        engine.reportUnknownElement(call.parameter(0), call);
        return true;
    }
    QString message;
    const QString file = tableFileName(host, engine, call.parameter(1));
    if (!table->runScriptCommand(command, {file}, &message)) {
        // A table file that was not written counts against the run.
        if (command == QLatin1String("SAVETABLE")) {
            engine.reportScriptError(message, call);
        } else {
            reportTableFailure(engine, call, message);
            // A relative name was looked for here, then in the scripts folder.
            const QString name = substituteDirEntry(engine, call.parameter(1).simplified());
            if (!QFileInfo::exists(file) && !name.isEmpty() && QDir::isRelativePath(name))
                logFoldersSearched(name, {QDir::currentPath(), host->scriptScriptsDir()});
        }
    }
    return true;
}

bool loadTable(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    return tableFileCommand(host, engine, call, QStringLiteral("LOADTABLE"));
}

bool loadAtTable(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    return tableFileCommand(host, engine, call, QStringLiteral("LOADATTABLE"));
}

bool saveTable(ScriptWindowHost *host, ScriptEngine &engine, const ScriptCall &call)
{
    return tableFileCommand(host, engine, call, QStringLiteral("SAVETABLE"));
}

// A row or column as a script writes it: a decimal number. Anything else
// is refused (reported with the table's name) rather than read as 0.
bool readTableIndex(const QObject *table, const QString &text, int *index)
{
    bool ok = false;
    const QString number = text.trimmed();
    *index = number.toInt(&ok, 10);
    if (!ok)
        reportInvalidSetValue(table, number);
    return ok;
}

// Script numbers reach the table only inside its rows.
bool withinTable(const TableElement *table, const QString &name, const QString &member, int row)
{
    const int rows = table->tableRowCount();
    if (row < 0 || row >= rows) {
        reportIndexOutOfRange(name, member, row, 0, rows - 1);
        return false;
    }
    return true;
}

bool setTableLine(ScriptWindowHost *, ScriptEngine &engine, const ScriptCall &call)
{
    const QString name = call.parameter(0);
    const QObject *object = nullptr;
    TableElement *table = findTable(engine, name, &object);
    if (!table) {
        engine.reportUnknownElement(name, call);
        return true;
    }
    int row = 0;
    if (!readTableIndex(object, call.parameter(1), &row)
        || !withinTable(table, name, QStringLiteral("SetTableLine"), row))
        return true;
    QString message;
    if (!table->runScriptCommand(QStringLiteral("SETTABLELINE"), {QString::number(row)}, &message))
        reportTableFailure(engine, call, message);
    return true;
}

bool setTableValue(ScriptWindowHost *, ScriptEngine &engine, const ScriptCall &call)
{
    const QString name = call.parameter(0);
    const QObject *object = nullptr;
    TableElement *table = findTable(engine, name, &object);
    if (!table) {
        engine.reportUnknownElement(name, call);
        return true;
    }
    int row = 0;
    int column = 0;
    if (!readTableIndex(object, call.parameter(1), &row) || !readTableIndex(object, call.parameter(2), &column)
        || !withinTable(table, name, QStringLiteral("SetTableValue"), row))
        return true;
    // The table reads the column as a column type (the recorded lines name
    // the type), whatever place that column has in the model.
    if (column < 0 || column > table->lastColumnType()) {
        reportIndexOutOfRange(name, QStringLiteral("SetTableValue"), column, 0, table->lastColumnType());
        return true;
    }
    QString message;
    if (!table->runScriptCommand(QStringLiteral("SETTABLEVALUE"),
                                 {QString::number(row), QString::number(column), call.parameter(3)}, &message))
        reportTableFailure(engine, call, message);
    return true;
}

bool setRegisterViewValue(ScriptWindowHost *, ScriptEngine &engine, const ScriptCall &call)
{
    const QString value = substituteLoopValue(engine, call.parameter(1).trimmed());
    QString source = call.parameter(2).trimmed();
    if (source.isEmpty())
        source = QStringLiteral("TABLE");
    source += QStringLiteral(".registername");
    RegisterShowingElement *view =
        capabilityOf<RegisterShowingElement>(findByObjectName<RegisterShowingElement>(engine, call.parameter(0)));
    if (!view) {
        engine.reportUnknownElement(call.parameter(0), call);
        return true;
    }
    view->showRegisterValue(value, source);
    return true;
}

} // namespace

QVector<ScriptCommand> tableCommands(ScriptWindowHost *host)
{
    using Handler = bool (*)(ScriptWindowHost *, ScriptEngine &, const ScriptCall &);
    const auto bind = [host](Handler handler) {
        return [host, handler](ScriptEngine &engine, const ScriptCall &call) { return handler(host, engine, call); };
    };
    return {
        {QStringLiteral("LOADTABLE"), 2, bind(loadTable)},
        {QStringLiteral("LOADATTABLE"), 2, bind(loadAtTable)},
        {QStringLiteral("SAVETABLE"), 2, bind(saveTable)},
        {QStringLiteral("SETTABLELINE"), 2, bind(setTableLine)},
        {QStringLiteral("SETTABLEVALUE"), 4, bind(setTableValue), 4},
        {QStringLiteral("SETREGVIEWVALUE"), 2, bind(setRegisterViewValue), 3},
    };
}
