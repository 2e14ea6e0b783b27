// The "Sign XML File" command and the signing of one panel file.
#include "windowsigning.h"

#include "errorreporter.h"
#include "panelopenrecord.h"
#include "panelsigning.h"
#include "prompt.h"
#include "windowsettingsstore.h"
#include "windowtext.h"

#include <QCoreApplication>

#include <utility>

// Keeps references to the settings store and the open record, so both must outlive this object;
// the callback is asked anew at each signing.
WindowSigning::WindowSigning(QWidget *dialogParent, const WindowSettingsStore &settings,
                             const PanelOpenRecord &openRecord, std::function<bool()> opensMustBeUsableForWrites)
    : m_dialogParent(dialogParent)
    , m_settings(settings)
    , m_openRecord(openRecord)
    , m_opensMustBeUsableForWrites(std::move(opensMustBeUsableForWrites))
{
}

bool WindowSigning::signXmlChecksum(const QString &path)
{
    // The refusal is looked up only while the callback says writes must come from usable panels;
    // otherwise an empty refusal goes to signPanelFile, whose result is returned as is.
    return signPanelFile(path, m_opensMustBeUsableForWrites() ? m_openRecord.refusalOf(path) : QString());
}

void WindowSigning::signFile()
{
    const QStringList paths = Prompt::instance().openFileNames(m_dialogParent, windowTr("Sign XML File"),
                                                               m_settings.workingDir(), windowTr("XML Files (*.xml)"),
                                                               windowTr("Sign"));
    QStringList signedPaths;
    // Each chosen file is signed on its own, so one failure does not stop the rest; a cancelled
    // dialog gives no paths and reports nothing.
    for (const QString &each : paths) {
        if (signXmlChecksum(each))
            signedPaths.append(each);
    }
    // Failures were reported file by file; only files really signed are named here.
    if (!signedPaths.isEmpty())
        reportSignedFiles(signedPaths.size(), signedPaths.join(QLatin1Char('\n')));
}
