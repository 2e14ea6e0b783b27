// The "Generate XML from SVD" command.
#include "windowsvdgenerate.h"

#include "prompt.h"
#include "svdpanelgeneration.h"
#include "windowsettingsstore.h"
#include "windowtext.h"

#include <QCoreApplication>
#include <QDir>

#include <utility>

// Holds references to the panel and the settings store, which must outlive this object; openPanel
// is called only when the user accepts the offer at the end.
WindowSvdGenerate::WindowSvdGenerate(QWidget *dialogParent, Panel &panel, const WindowSettingsStore &settings,
                                     std::function<void(const QString &)> openPanel)
    : m_dialogParent(dialogParent)
    , m_panel(panel)
    , m_settings(settings)
    , m_openPanel(std::move(openPanel))
{
}

void WindowSvdGenerate::generateXMLFromSVD()
{
    // The dialog starts in the stored last folder.
    const QString svdFile = Prompt::instance().openFileName(m_dialogParent, windowTr("Open SVD File"),
                                                            m_settings.settings().lastDir, windowTr("SVD Files (*.svd)"));
    // A cancelled dialog returns an empty name and ends the command before any question is asked.
    if (svdFile.isEmpty())
        return;
    // "Tree" is the box's first button: answered 0.
    PromptMessage format;
    format.parent = m_dialogParent;
    format.icon = QMessageBox::Question;
    format.title = format.text = QStringLiteral("Select output format");
    format.buttons = QMessageBox::Yes | QMessageBox::No;
    format.buttonTexts = {{QMessageBox::Yes, QStringLiteral("Tree")}, {QMessageBox::No, QStringLiteral("Group")}};
    // Any answer other than Yes, closing the box included, chooses the Group layout.
    const bool tree = Prompt::ask(format).button == QMessageBox::Yes;
    // When generation fails nothing is offered and the command just ends.
    if (!generatePanelFromSvd(&m_panel, svdFile, tree))
        return;

    // The offered path is derived from the SVD file's name by generatedPanelPath and shown with
    // the platform's separators.
    const QString generated = generatedPanelPath(svdFile);
    PromptMessage open;
    open.icon = QMessageBox::Information;
    open.title = QStringLiteral("XML generated");
    open.text = windowTr("Written to %1\n\n").arg(QDir::toNativeSeparators(generated))
                + QStringLiteral("Do you want to open the created XML?");
    open.buttons = QMessageBox::Yes | QMessageBox::No;
    if (Prompt::ask(open).button == QMessageBox::Yes)
        m_openPanel(generated);
}
