/*
 * Builds the settings dialog in one grid, fills its controls from the global store, the settings
 * INI and the logging adapter, and writes them back only when OK is pressed. The setters let the
 * caller preset the controls before the dialog is shown, and setScriptsDir also writes the store
 * at once. accept gathers the controls in this order: the scripts folder list, the window settings
 * (their result is emitted through applied), the adapter's log and then the scale factor. Only
 * after that does it close the dialog.
 */
#include "settingsdialog.h"

#include "apppaths.h"
#include "checkboxframe.h"
#include "windowsettingsstore.h"
#include "osinfo.h"
#include "prompt.h"
#include "windowtykadapter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

// A scale factor is taken only as a number of at least 1.0.
static bool readScaleFactor(const QString &text, double *factor)
{
    // Text that is no number, or a number below 1.0, is refused and factor is left untouched. The
    // negated comparison also refuses NaN, because NaN fails every comparison. A null factor makes
    // the call a plain check, which is how both callers use it. Example: " 1.5 " is trimmed and
    // accepted, while "0.8" and "abc" are refused.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value >= 1.0))
        return false;
    if (factor)
        *factor = value;
    return true;
}

SettingsDialog::SettingsDialog(QWidget *parent, WindowSettingsStore &settings, WindowTykAdapter &tykAdapter)
    : QDialog(parent)
    , m_settings(settings)
    , m_tykAdapter(tykAdapter)
{
    setWindowTitle(QStringLiteral("Settings"));
    auto *grid = new QGridLayout(this);

    // Scripts directory
    grid->addWidget(new QLabel(QStringLiteral("Scripts Directory: ")), 0, 0);
    // The combo is editable, so a folder can be typed as well as picked. Its list comes from the
    // scripts folder list in the global store, which accept extends.
    m_scriptsDirBox = new QComboBox;
    m_scriptsDirBox->setObjectName(QStringLiteral("scriptsDirBox"));
    m_scriptsDirBox->setEditable(true);
    m_scriptsDirBox->addItems(
        AppPaths::openGlobalStore()->value(QStringLiteral("ScriptDirList")).toStringList());
    grid->addWidget(m_scriptsDirBox, 0, 1);
    auto *browseScripts = new QPushButton(QStringLiteral("Browse..."));
    connect(browseScripts, &QPushButton::clicked, this, &SettingsDialog::browseDir);
    grid->addWidget(browseScripts, 0, 2);

    // Working directory
    grid->addWidget(new QLabel(QStringLiteral("Working Directory: ")), 1, 0);
    m_workingDirLabel = new QLabel;
    m_workingDirLabel->setObjectName(QStringLiteral("workingDirLabel"));
    grid->addWidget(m_workingDirLabel, 1, 1, 1, 2);

    // Tyk logging
    auto *loggingGroup = new QGroupBox(QStringLiteral("Tyk Logging"));
    auto *loggingLayout = new QGridLayout(loggingGroup);
    m_timeStampsCheck = new FramedCheckBox(QStringLiteral("Log with timestamps"));
    m_timeStampsCheck->setObjectName(QStringLiteral("timeStampsCheck"));
    m_consoleCheck = new FramedCheckBox(QStringLiteral("Console"));
    m_consoleCheck->setObjectName(QStringLiteral("consoleCheck"));
    m_fileCheck = new FramedCheckBox(QStringLiteral("File"));
    m_fileCheck->setObjectName(QStringLiteral("fileCheck"));
    m_logFileEdit = new QLineEdit;
    m_logFileEdit->setObjectName(QStringLiteral("logFileEdit"));
    m_logFileEdit->setFixedWidth(250);
    auto *browseLog = new QPushButton(QStringLiteral("Browse..."));
    connect(browseLog, &QPushButton::clicked, this, &SettingsDialog::browseLogFile);
    loggingLayout->addWidget(m_timeStampsCheck, 0, 0, 1, 3);
    loggingLayout->addWidget(m_consoleCheck, 1, 0);
    loggingLayout->addWidget(m_fileCheck, 2, 0);
    loggingLayout->addWidget(m_logFileEdit, 2, 1);
    loggingLayout->addWidget(browseLog, 2, 2);
    // The adapter's mode is a bit set: value 1 is the console and 2 is a file, so mode 3 checks
    // both boxes. When logSettings returns false, the boxes stay unchecked and the file field
    // stays empty.
    quint16 mode = 0;
    bool timeStamps = false;
    QString file;
    if (m_tykAdapter.logSettings(mode, timeStamps, file)) {
        m_consoleCheck->setChecked(mode & 1);
        m_fileCheck->setChecked(mode & 2);
        m_timeStampsCheck->setChecked(timeStamps);
        m_logFileEdit->setText(file);
    }
    grid->addWidget(loggingGroup, 2, 0, 1, 3);

    // Update check
    auto *updateGroup = new QGroupBox(QStringLiteral("Check for updates"));
    auto *updateLayout = new QHBoxLayout(updateGroup);
    updateLayout->addWidget(new QLabel(QStringLiteral("Checking timespan: ")));
    m_updatePeriodBox = new QComboBox;
    m_updatePeriodBox->setObjectName(QStringLiteral("updatePeriodBox"));
    m_updatePeriodBox->addItems({QStringLiteral("Never"), QStringLiteral("Every day"),
                               QStringLiteral("Every week"), QStringLiteral("Every month")});
    updateLayout->addWidget(m_updatePeriodBox);
    grid->addWidget(updateGroup, 3, 0, 1, 3);

    // Scaling
    auto *scalingGroup = new QGroupBox(QStringLiteral("Scaling"));
    auto *scalingLayout = new QGridLayout(scalingGroup);
    scalingLayout->addWidget(new QLabel(QStringLiteral("Scaling factor: ")), 0, 0);
    m_scaleFactorEdit = new QLineEdit;
    m_scaleFactorEdit->setObjectName(QStringLiteral("scaleFactorEdit"));
    scalingLayout->addWidget(m_scaleFactorEdit, 0, 1);
    scalingLayout->addWidget(
        new QLabel(QStringLiteral("Setting will only take effect after restart of Quillmate.")), 1, 0, 1, 2);
    // On a product version starting with "10", the field is disabled and shows "---". accept then
    // stores nothing, because "---" is no valid factor.
    if (osProductVersion().startsWith(QLatin1String("10"))) {
        m_scaleFactorEdit->setEnabled(false);
        m_scaleFactorEdit->setToolTip(
            QStringLiteral("Only available on Windows 7, OS scaling is used on Windows 10"));
        m_scaleFactorEdit->setText(QStringLiteral("---"));
    } else {
        // A stored factor is shown only when it reads as a number of at least 1.0, so an unusable
        // INI entry leaves the field empty.
        const QString stored = AppPaths::openSettingsIni()->value(QStringLiteral("ScaleFactor")).toString();
        if (readScaleFactor(stored, nullptr))
            m_scaleFactorEdit->setText(stored);
    }
    grid->addWidget(scalingGroup, 4, 0, 1, 3);

    // Launcher header
    auto *harbikGroup = new QGroupBox(QStringLiteral("Orvanta Harbik Header"));
    auto *harbikLayout = new QHBoxLayout(harbikGroup);
    m_harbikHeaderCheck = new FramedCheckBox(QStringLiteral("Show"));
    m_harbikHeaderCheck->setObjectName(QStringLiteral("harbikHeaderCheck"));
    harbikLayout->addWidget(m_harbikHeaderCheck);
    grid->addWidget(harbikGroup, 5, 0, 1, 3);

    // accept is overridden, so OK runs SettingsDialog::accept, which writes every setting before
    // the dialog closes; Cancel writes nothing.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    grid->addWidget(buttons, 6, 0, 1, 3);
}

void SettingsDialog::setScriptsDir(const QString &dir)
{
    m_scriptsDirBox->setCurrentText(dir);
    // Unlike the other setters, this one writes to the store at once, not only on OK.
    m_settings.setScriptsDir(dir);
}

void SettingsDialog::setValues(quint16 loggingMode, bool timeStamps, const QString &logFile,
                               unsigned updatePeriod)
{
    // The mode bits are read as in the constructor: 1 checks Console and 2 checks File. A clear
    // bit leaves its box as it was.
    if (loggingMode & 1)
        m_consoleCheck->setChecked(true);
    if (loggingMode & 2)
        m_fileCheck->setChecked(true);
    m_logFileEdit->setText(logFile);
    m_timeStampsCheck->setChecked(timeStamps);
    // updatePeriod is the combo's index in the order the constructor added the items: 0 Never, 1
    // day, 2 week, 3 month.
    m_updatePeriodBox->setCurrentIndex(int(updatePeriod));
}

void SettingsDialog::setWorkingDirText(const QString &text)
{
    m_workingDirLabel->setText(text);
}

void SettingsDialog::setToolbarChecked(bool checked)
{
    m_harbikHeaderCheck->setChecked(checked);
}

void SettingsDialog::browseDir()
{
    const QString dir = Prompt::instance().existingDirectory(
        this, QStringLiteral("Select scripts folder..."), m_scriptsDirBox->currentText());
    // An empty result means the picker was cancelled, and the current folder stays.
    if (dir.isEmpty())
        return;
    m_scriptsDirBox->addItem(dir);
    m_scriptsDirBox->setCurrentText(dir);
}

void SettingsDialog::browseLogFile()
{
    const QString file = Prompt::instance().saveFileName(
        this, QStringLiteral("Select Tyk Logging file..."), QString(), QString());
    if (!file.isEmpty())
        m_logFileEdit->setText(file);
}

void SettingsDialog::accept()
{
    const QString scripts = m_scriptsDirBox->currentText();
    {
        // The folder joins the global list only when it is new, so the combo shows each stored
        // folder once at its next opening. The store handle lives only for this block.
        auto global = AppPaths::openGlobalStore();
        QStringList list = global->value(QStringLiteral("ScriptDirList")).toStringList();
        if (!list.contains(scripts)) {
            list.append(scripts);
            global->setValue(QStringLiteral("ScriptDirList"), list);
        }
    }
    m_settings.setScriptsDir(scripts);

    // The checks are packed back into the mode bits read in the constructor: console alone gives
    // 1, and both give 3.
    const quint16 mode = quint16((m_consoleCheck->isChecked() ? 1 : 0) | (m_fileCheck->isChecked() ? 2 : 0));
    const QString file = m_logFileEdit->text();
    // The period is the combo's index, raised to 0 when no item is current (index -1). The store's
    // apply result is passed on as applied's toolbarChanged flag.
    emit applied(m_settings.apply(mode, m_timeStampsCheck->isChecked(), file,
                                  unsigned(qMax(0, m_updatePeriodBox->currentIndex())),
                                  m_harbikHeaderCheck->isChecked()));
    // The adapter's log is reopened with the same mode, timestamps and file that were just stored.
    m_tykAdapter.openLog(mode, m_timeStampsCheck->isChecked(), file, false);

    const QString scale = m_scaleFactorEdit->text();
    // The factor is written trimmed both to the INI and to QT_SCALE_FACTOR in this process's
    // environment. The running window keeps its scale, as the label tells the user.
    if (!scale.isEmpty() && readScaleFactor(scale, nullptr)) {
        AppPaths::openSettingsIni()->setValue(QStringLiteral("ScaleFactor"), scale.trimmed());
        qputenv("QT_SCALE_FACTOR", scale.trimmed().toUtf8());
    }
    QDialog::accept();
}
