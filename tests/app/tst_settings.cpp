/*
 * Checks how the main window reads, stores and applies its settings: the settings.ini switches,
 * the per-installation main store, the global list of script folders, and the SettingsDialog that
 * writes to them. Each test gets a fresh TestEnvironment from init, whose app and config
 * directories are where the stores are found. init also unsets QT_SCALE_FACTOR, and cleanup clears
 * any OS version override before the environment is released. Most tests write values to a store
 * and then build a window to read them, or accept a dialog and reopen the stores to see what it
 * wrote.
 */
#include "apppaths.h"
#include "mainwindow.h"
#include "quillpanel.h"
#include "osinfo.h"
#include "settingsdialog.h"
#include "testenvironment.h"
#include "tyklink.h"
#include "windowoptions.h"
#include "windowtykadapter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest>

#include <memory>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settingsIniKeysIgnoreCase();
    void loadOnStartOnlyWithoutAFile();
    void mainStoreIsPerInstallation();
    void defaultsWithoutAnyStore();
    void storedStateIsReadBack();
    void dialogAcceptStoresEverything();
    void dialogChangesTheAdapterLinksLog();
    void scriptDirListHasNoDuplicates();
    void scaleFactorMustBeAtLeastOne_data();
    void scaleFactorMustBeAtLeastOne();
    void scaleFactorIsLockedWhereTheSystemScales();
    void unticklingShowHidesTheLauncherBar();
    void setValuesNeverClearsTicks();

private:
    std::unique_ptr<MainWindow> makeWindow(const QString &file = QString());
    std::unique_ptr<TestEnvironment> env;
};

void TestSettings::init()
{
    env = std::make_unique<TestEnvironment>();
    // Accepting the dialog sets this variable when it stores a scale factor, so it is cleared
    // before each test to keep results independent.
    qunsetenv("QT_SCALE_FACTOR");
}

void TestSettings::cleanup()
{
    // Clears the version override so a test that fakes Windows 10 does not leave the next test
    // seeing that version.
    setOsProductVersionOverride(QString());
    env.reset();
}

std::unique_ptr<MainWindow> TestSettings::makeWindow(const QString &file)
{
    // options.file names a panel to open at start; empty means none.
    CommandLineOptions options = quietOptions();
    options.file = file;
    return std::make_unique<MainWindow>(options);
}

void TestSettings::settingsIniKeysIgnoreCase()
{
    // Key case varies on purpose: EnableSign, ENABLEVALIDATE, enableShowPortMapping and
    // enablefullscreen must all be found.
    env->writeSettingsIni("[General]\nEnableSign=true\nENABLEVALIDATE=1\nenableShowPortMapping=2\n"
                          "EnableKeil=0\nexternalEditor=/usr/bin/true\nUnknownKey=5\nenablefullscreen=false\n");
    auto window = makeWindow();
    const SettingsIniSwitches &s = window->settings().switches;
    QVERIFY(s.enableSign);
    QVERIFY(s.enableValidate);
    // enableShowPortMapping is kept as a number, so 2 stays 2 rather than becoming a boolean.
    QCOMPARE(s.enableShowPortMapping, quint16(2));
    QVERIFY(!s.enableFullscreen);
    // EnableKeil is read into settings().keil, outside the switches.
    QVERIFY(!window->settings().keil);
    QCOMPARE(s.externalEditor, QString("/usr/bin/true"));
    QCOMPARE(window->settings().settingsIniPath, QDir(env->appDir()).filePath("settings.ini"));
}

void TestSettings::loadOnStartOnlyWithoutAFile()
{
    // The ini holds panels\\start.xml, which the ini reader turns into a single backslash;
    // readSettingsIni hands it back with a forward slash.
    env->writeSettingsIni("[General]\nLoadOnStart=panels\\\\start.xml\n");
    auto window = makeWindow();
    QString file;
    // readSettingsIni fills in the file name only when it is empty on entry.
    window->settingsStore().readSettingsIni(file);
    QCOMPARE(file, QString("panels/start.xml"));
    QString given = "given.xml";
    // A name already given, as by the command line, is left alone.
    window->settingsStore().readSettingsIni(given);
    QCOMPARE(given, QString("given.xml"));
}

void TestSettings::mainStoreIsPerInstallation()
{
    // The application name is the install directory with each slash replaced by an underscore, so
    // /opt/quillmate/bin gives _opt_quillmate_bin.
    const QString name = AppPaths::mainStoreApplicationName("/opt/quillmate/bin");
    QCOMPARE(name, QString("_opt_quillmate_bin"));
    auto store = AppPaths::openMainStore();
    QVERIFY(store->fileName().startsWith(env->configDir()));
    // The main store is an ini in the config directory named after the app directory, so each
    // installation has its own file.
    QVERIFY(store->fileName().endsWith(AppPaths::mainStoreApplicationName(env->appDir()) + ".ini"));
    QVERIFY(AppPaths::openGlobalStore()->fileName().endsWith("/QuillmateGlobal.ini"));
}

void TestSettings::defaultsWithoutAnyStore()
{
    auto window = makeWindow();
    // With no stored scriptsDir, the scripts folder under the app directory is used, and lastDir
    // starts there.
    QCOMPARE(window->settingsStore().scriptsDir(), QDir(env->appDir()).filePath("scripts"));
    QCOMPARE(window->settings().lastDir, window->settingsStore().scriptsDir());
    QCOMPARE(window->settings().tykLoggingMode, quint16(0));
    QVERIFY(window->settings().toolbarEnabled);
    // A fresh window opens maximized, with the toolbar on and logging mode 0.
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QCOMPARE(window->panel()->header().disclaimerFile, QString("disclaimer.txt"));
    QCOMPARE(window->panel()->header().documentsPath, QString("Documentation"));
    // [*] is Qt's placeholder for the modified marker in a window title.
    QCOMPARE(window->windowTitle(), QString("Quillmate [*]"));
}

void TestSettings::storedStateIsReadBack()
{
    {
        // The store is closed at the end of this block, so its values are written before the
        // window reads them.
        auto store = AppPaths::openMainStore();
        store->setValue("workingDir", env->path("config"));
        store->setValue("scriptsDir", "/srv/scripts");
        store->setValue("TykLoggingMode", 3);
        store->setValue("TykLoggingTimeStamps", true);
        store->setValue("TykLoggingFilename", "/tmp/tyk.log");
        store->setValue("ToolbarEnabled", 0);
    }
    const QString before = QDir::currentPath();
    auto window = makeWindow();
    // Building the window made workingDir current; the two are compared in canonical form.
    QCOMPARE(QDir::currentPath(), QDir(env->path("config")).canonicalPath());
    // Restores the directory so later tests do not run from the config folder.
    QDir::setCurrent(before);
    QCOMPARE(window->settingsStore().scriptsDir(), QString("/srv/scripts"));
    QCOMPARE(window->settings().tykLoggingMode, quint16(3));
    QVERIFY(window->settings().tykLoggingTimeStamps);
    QCOMPARE(window->settings().tykLoggingFilename, QString("/tmp/tyk.log"));
    // ToolbarEnabled was stored as 0, and it reads back as off.
    QVERIFY(!window->settings().toolbarEnabled);
    QVERIFY(window->findChild<QToolBar *>("harbikToolBar")->isHidden());
}

void TestSettings::dialogAcceptStoresEverything()
{
    auto window = makeWindow();
    // The dialog is given the window, its settings store and the adapter, and on accept it writes
    // through all three.
    SettingsDialog dialog(window.get(), window->settingsStore(), window->tykAdapter());
    dialog.setScriptsDir("/data/scripts");
    // The arguments are mode, time stamps, log file and update period, as the keys checked below
    // show: 2, true, the file and 3.
    dialog.setValues(2, true, "/tmp/traffic.log", 3);
    dialog.setToolbarChecked(true);
    dialog.accept();

    auto store = AppPaths::openMainStore();
    QCOMPARE(store->value("scriptsDir").toString(), QString("/data/scripts"));
    QCOMPARE(store->value("TykLoggingMode").toInt(), 2);
    QCOMPARE(store->value("TykLoggingTimeStamps").toBool(), true);
    QCOMPARE(store->value("TykLoggingFilename").toString(), QString("/tmp/traffic.log"));
    QCOMPARE(store->value("UpdatePeriod").toInt(), 3);
    QCOMPARE(store->value("ToolbarEnabled").toInt(), 1);
    QCOMPARE(window->settingsStore().scriptsDir(), QString("/data/scripts"));
    QCOMPARE(window->settings().tykLoggingMode, quint16(2));
    // The accepted scripts folder is also added to the global list.
    QCOMPARE(AppPaths::openGlobalStore()->value("ScriptDirList").toStringList(),
             QStringList{"/data/scripts"});
}

// The dialog shows and changes the log of the adapter's link; without a link
// it makes none.
void TestSettings::dialogChangesTheAdapterLinksLog()
{
    auto window = makeWindow();
    {
        SettingsDialog dialog(window.get(), window->settingsStore(), window->tykAdapter());
        dialog.setValues(1, false, QString(), 0);
        dialog.accept();
    }
    // With no link, accepting the dialog must not create one.
    QVERIFY(!window->tykAdapter().currentLink());

    auto *link = new TykLink;
    // replaceLink installs the link that the next dialog writes its log settings into.
    window->tykAdapter().replaceLink(link);
    const QString log = env->path("traffic.log");
    {
        SettingsDialog dialog(window.get(), window->settingsStore(), window->tykAdapter());
        dialog.setValues(2, true, log, 0);
        dialog.accept();
    }
    QCOMPARE(window->tykAdapter().currentLink(), link);
    quint16 mode = 0;
    bool timeStamps = false;
    QString file;
    QVERIFY(window->tykAdapter().logSettings(mode, timeStamps, file));
    QCOMPARE(mode, quint16(2));
    QVERIFY(timeStamps);
    QCOMPARE(file, log);

    // The next dialog starts from the link's log.
    SettingsDialog again(window.get(), window->settingsStore(), window->tykAdapter());
    // Mode 2 comes back as file ticked and console not, while mode 3 ticks both, as the last test
    // shows.
    QVERIFY(!again.findChild<QCheckBox *>("consoleCheck")->isChecked());
    QVERIFY(again.findChild<QCheckBox *>("fileCheck")->isChecked());
    QVERIFY(again.findChild<QCheckBox *>("timeStampsCheck")->isChecked());
    QCOMPARE(again.findChild<QLineEdit *>("logFileEdit")->text(), log);
}

void TestSettings::scriptDirListHasNoDuplicates()
{
    // The list already holds /b, so choosing /b on both passes must not add it again.
    AppPaths::openGlobalStore()->setValue("ScriptDirList", QStringList{"/a", "/b"});
    auto window = makeWindow();
    for (int i = 0; i < 2; ++i) {
        SettingsDialog dialog(window.get(), window->settingsStore(), window->tykAdapter());
        QComboBox *box = dialog.findChild<QComboBox *>("scriptsDirBox");
        // On each pass the combo box lists the two stored folders and nothing more.
        QCOMPARE(box->count(), 2);
        dialog.setScriptsDir("/b");
        dialog.accept();
    }
    QCOMPARE(AppPaths::openGlobalStore()->value("ScriptDirList").toStringList(), (QStringList{"/a", "/b"}));
}

void TestSettings::scaleFactorMustBeAtLeastOne_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored");
    // Only numbers of 1 or more are stored; anything else, empty included, leaves both the ini key
    // and the environment variable empty.
    QTest::newRow("1.5 is stored") << "1.5" << "1.5";
    QTest::newRow("exactly 1") << "1" << "1";
    QTest::newRow("below 1 is dropped") << "0.5" << "";
    QTest::newRow("not a number is dropped") << "big" << "";
    QTest::newRow("empty is dropped") << "" << "";
}

void TestSettings::scaleFactorMustBeAtLeastOne()
{
    QFETCH(QString, entered);
    QFETCH(QString, stored);
    auto window = makeWindow();
    SettingsDialog dialog(window.get(), window->settingsStore(), window->tykAdapter());
    QLineEdit *scale = dialog.findChild<QLineEdit *>("scaleFactorEdit");
    QVERIFY(scale);
    scale->setText(entered);
    dialog.accept();
    // The factor goes both to settings.ini and to QT_SCALE_FACTOR; for dropped input both read
    // back as empty strings.
    QCOMPARE(AppPaths::openSettingsIni()->value("ScaleFactor").toString(), stored);
    QCOMPARE(qEnvironmentVariable("QT_SCALE_FACTOR"), stored);
    qunsetenv("QT_SCALE_FACTOR");

    if (!stored.isEmpty()) {
        // The next dialog shows the stored factor.
        SettingsDialog again(window.get(), window->settingsStore(), window->tykAdapter());
        QCOMPARE(again.findChild<QLineEdit *>("scaleFactorEdit")->text(), stored);
    }
}

void TestSettings::scaleFactorIsLockedWhereTheSystemScales()
{
    // A 10.0 version counts as Windows 10 here, as the tooltip checked below says, so the field is
    // locked.
    setOsProductVersionOverride("10.0.19045");
    auto window = makeWindow();
    SettingsDialog dialog(window.get(), window->settingsStore(), window->tykAdapter());
    QLineEdit *scale = dialog.findChild<QLineEdit *>("scaleFactorEdit");
    QCOMPARE(scale->text(), QString("---"));
    QVERIFY(!scale->isEnabled());
    QCOMPARE(scale->toolTip(), QString("Only available on Windows 7, OS scaling is used on Windows 10"));
    dialog.accept();
    // Accepting with the locked field writes no ScaleFactor key at all, rather than storing ---.
    QVERIFY(!AppPaths::openSettingsIni()->contains("ScaleFactor"));
}

void TestSettings::unticklingShowHidesTheLauncherBar()
{
    auto window = makeWindow();
    QToolBar *bar = window->findChild<QToolBar *>("harbikToolBar");
    // show() is needed because isVisible is false for any widget whose window has not been shown.
    window->show();
    QVERIFY(bar->isVisible());
    // The last argument is the toolbar switch; false hides the bar and stores 0 in the main store
    // at once.
    window->applySettings(0, false, QString(), 2, false);
    QVERIFY(!bar->isVisible());
    QCOMPARE(AppPaths::openMainStore()->value("ToolbarEnabled").toInt(), 0);
    window->applySettings(0, false, QString(), 2, true);
    QVERIFY(bar->isVisible());
}

void TestSettings::setValuesNeverClearsTicks()
{
    auto window = makeWindow();
    SettingsDialog dialog(window.get(), window->settingsStore(), window->tykAdapter());
    dialog.setValues(3, false, QString(), 0);
    // Lowering the mode from 3 to 0 through setValues leaves both boxes ticked.
    dialog.setValues(0, false, QString(), 0);
    QVERIFY(dialog.findChild<QCheckBox *>("consoleCheck")->isChecked());
    QVERIFY(dialog.findChild<QCheckBox *>("fileCheck")->isChecked());
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
