#pragma once

#include "pythonhost.h"
#include "scriptshellfixture.h"
#include "showxmldialog.h"

#include <QObject>
#include <QPointer>

#include <memory>

// A Panel in a script shell with embedded Python wired as the window wires
// it: the panel starts Python through the host, "python:" texts run in it
// once a panel has started it, values set from Python take the path of a
// script's SET, what Python prints goes to the console and the log file, and
// an open panel editor learns of names Python set.
class PythonFixture : public ScriptShellFixture
{
public:
    PythonFixture() : python(std::make_unique<PythonHost>())
    {
        python->serve(*panel, &application, [this](QObject *) {
            if (editor)
                editor->referencesChangedOutside();
        });
        engine().setPythonRunner(
            [this](const QString &code, QString *error) { return python->runScriptText(code, error); });
    }

    ~PythonFixture()
    {
        delete editor.data();
        engine().setPythonRunner(nullptr);
        panel->python().setBridge(nullptr);
    }

    PythonFixture(const PythonFixture &) = delete;
    PythonFixture &operator=(const PythonFixture &) = delete;

    // The panel editor on the loaded panel, shown as the window shows it;
    // the caller may delete it.
    ShowXMLDialog *openEditor()
    {
        editor = new ShowXMLDialog(root(), nullptr, panel.get());
        editor->show();
        return editor.data();
    }

    // What Python sees as "application" (the window, in the program).
    QObject application;
    std::unique_ptr<PythonHost> python;
    QPointer<ShowXMLDialog> editor;
};
