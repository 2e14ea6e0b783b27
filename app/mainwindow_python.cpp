// MainWindow: the window's embedded Python. The panel starts it through its
// bridge when a panel asks for it; "python:" scripts run in it; what Python
// prints reaches the console.
#include "mainwindow.h"

#include "quillpanel.h"
#include "pythonhost.h"
#include "scriptengine.h"
#include "showxmldialog.h"

void MainWindow::setUpPython()
{
    m_python = std::make_unique<PythonHost>();
    // What Python sets beside values may name defines the editor renames.
    m_python->serve(*m_panel, this, [this](QObject *) {
        if (m_xmlDialog)
            m_xmlDialog->referencesChangedOutside();
    });
    m_scripts->setPythonRunner(
        [this](const QString &code, QString *error) { return m_python->runScriptText(code, error); });
}
