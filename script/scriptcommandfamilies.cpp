/*
 * Holds one static table of command families, each tagged with a reach and a function that builds
 * its commands. scriptCommandsOf joins the commands of one reach in table order. The core families
 * are wrapped in lambdas that ignore the host, so coreCommandFamilies passes null, while window
 * families receive the given host.
 */
#include "scriptcommandfamilies.h"

const QVector<ScriptCommandFamily> &scriptCommandFamilies()
{
    static const QVector<ScriptCommandFamily> families = {
        {ScriptCommandFamily::Core, [](ScriptWindowHost *) { return outputCommands(); }},
        {ScriptCommandFamily::Core, [](ScriptWindowHost *) { return loopCommands(); }},
        {ScriptCommandFamily::Core, [](ScriptWindowHost *) { return dumpCommands(); }},
        {ScriptCommandFamily::Core, [](ScriptWindowHost *) { return assertionCommands(); }},
        {ScriptCommandFamily::Window, fileCommands},
        {ScriptCommandFamily::Window, elementCommands},
        {ScriptCommandFamily::Window, tableCommands},
        {ScriptCommandFamily::Window, windowCommands},
        {ScriptCommandFamily::Window, targetCommands},
    };
    return families;
}

QVector<ScriptCommand> scriptCommandsOf(ScriptCommandFamily::Reach reach, ScriptWindowHost *host)
{
    QVector<ScriptCommand> commands;
    for (const ScriptCommandFamily &family : scriptCommandFamilies()) {
        // Families of the other reach are skipped, so a Core request never hands its null host to
        // a window family.
        if (family.reach == reach)
            commands += family.commands(host);
    }
    return commands;
}

QVector<ScriptCommand> coreCommandFamilies()
{
    return scriptCommandsOf(ScriptCommandFamily::Core, nullptr);
}

QVector<ScriptCommand> windowCommandFamilies(ScriptWindowHost *host)
{
    return scriptCommandsOf(ScriptCommandFamily::Window, host);
}
