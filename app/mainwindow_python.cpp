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
    m_python->setApplicationObject(this);
    m_python->setOutputSinks([](const QString &text) { logPythonOutput(QStringLiteral("Python stdOut: "), text); },
                             [](const QString &text) { logPythonOutput(QStringLiteral("Python stdErr: "), text); });
    // Values set from Python take the path of a script's SET.
    m_python->setValueSetter([this](const QString &define, const QString &value) {
        return m_panel->setElementByDefine(define, value);
    });
    // What Python sets beside values may name defines the editor renames.
    m_python->setAttributeWatch([this](QObject *) {
        if (m_xmlDialog)
            m_xmlDialog->referencesChangedOutside();
    });
    m_panel->python().setBridge(m_python.get());
    m_scripts->setPythonRunner([this](const QString &code, QString *error) {
        // Until a panel has started Python, "python:" texts do nothing.
        if (!m_python->pythonStarted())
            return true;
        return m_python->evalScript(code, error);
    });
}
