// The window's pin views. The panel's pin-mapping element is built after an
// open; the "Show Port mapping" command opens the chip in a window of its own;
// both repaint when the panel's values change.
#include "windowpinmapping.h"

#include "windowsettingsstore.h"

#include "activeelement.h"
#include "errorreporter.h"
#include "quillpanel.h"
#include "pinmappingmodel.h"
#include "portmappingdialog.h"
#include "windowelementfinder.h"

#include <QAction>
#include <QMainWindow>
#include <QScrollArea>
#include <QTimer>

WindowPinMapping::WindowPinMapping(QMainWindow *window, Panel &panel, const WindowSettingsStore &settings)
    : m_window(window)
    , m_panel(panel)
    , m_settings(settings)
{
}

PinMappingModel *WindowPinMapping::pinMappingModel()
{
    return &m_panel.pinMappingModel();
}

ElementHost *WindowPinMapping::elementHost()
{
    return &m_panel;
}

OperandLookup *WindowPinMapping::operandLookup()
{
    return &m_panel;
}

bool WindowPinMapping::raiseElement(const QString &name)
{
    ActiveElement *element = m_panel.getActiveElement(name);
    if (!element)
        return false;
    m_elementFinder->raiseElement(element);
    return true;
}

void WindowPinMapping::searchElement()
{
    m_elementFinder->search();
}

QString WindowPinMapping::workingDirectory() const
{
    return m_settings.workingDir();
}

void WindowPinMapping::resetPinMapping()
{
    PinMappingModel &model = m_panel.pinMappingModel();
    model.deleteElement();
    model.reset();
    emit portMappingAvailable(false);
}

void WindowPinMapping::buildPinMappingView()
{
    // Both this and openPortMappingDialog connect the same slot; Qt::UniqueConnection keeps
    // refreshPinViews from running twice for one change.
    connect(&m_panel, &Panel::valuesChanged, this, &WindowPinMapping::refreshPinViews, Qt::UniqueConnection);
    PinMappingModel &model = m_panel.pinMappingModel();
    // Emitted before the empty check, so an empty model still switches the "Show Port mapping"
    // command off.
    emit portMappingAvailable(!model.isEmpty());
    if (model.isEmpty())
        return;
    // Each finding is only logged as a warning; the view is still built.
    for (const QString &finding : model.checkAgainstPanel(this))
        ::logMessage(QStringLiteral("<font color=\"orange\"><b>Pin mapping warning: </b></font>%1<br>")
                         .arg(finding.toHtmlEscaped()));
    model.buildElementView(this);
}

void WindowPinMapping::refreshPinViews(bool userChange)
{
    // The cast yields null once the dialog is gone, because the QPointer clears itself.
    if (auto *dialog = qobject_cast<PortMappingDialog *>(m_portMappingDialog.data())) {
        dialog->timer()->start(1);
        // The timer restarts on every change, but only a change not made by the user repaints the
        // dialog at once.
        if (!userChange)
            dialog->update();
    }
    // The panel's pin-mapping element refreshes whether or not a dialog is open.
    m_panel.pinMappingModel().refreshElement();
}

void WindowPinMapping::openPortMappingDialog()
{
    if (m_settings.settings().switches.enableShowPortMapping == 0)
        return;
    // The dialog is built over the scroll area's inner widget, so without a QScrollArea as central
    // widget nothing opens.
    auto *area = qobject_cast<QScrollArea *>(m_window->centralWidget());
    if (!area)
        return;
    connect(&m_panel, &Panel::valuesChanged, this, &WindowPinMapping::refreshPinViews, Qt::UniqueConnection);
    auto *dialog = new PortMappingDialog(this, area->widget());
    connect(dialog, &PortMappingDialog::closed, this, [this, dialog] {
        // Each call opens a new dialog, so this check matters: open A, open B, close A, and
        // m_portMappingDialog still holds B.
        if (m_portMappingDialog == dialog)
            m_portMappingDialog = nullptr;
    });
    m_portMappingDialog = dialog;
    dialog->show();
}
