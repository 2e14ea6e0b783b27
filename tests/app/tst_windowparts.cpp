// Parts of the window at work without a window: each gets the parts it uses,
// so a test builds only those.
#include "apppaths.h"
#include "panelopenrecord.h"
#include "testenvironment.h"
#include "windowsettingsstore.h"
#include "windowsigning.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <memory>

// Each test builds only the parts it checks (a settings store, an open record, a signing part) on
// a fresh environment, with no main window.
class TestWindowParts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settingsStoreKeepsTheFoldersItSets();
    void settingsStoreSaysWhenTheToolbarSwitchChanged();
    void signingKeepsAPanelTheRunRefusedWhileItWrites_data();
    void signingKeepsAPanelTheRunRefusedWhileItWrites();

private:
    std::unique_ptr<TestEnvironment> env;
    // setWorkingDir moves the process's current folder, so init saves it and cleanup puts it back.
    QString startDir;
};

void TestWindowParts::init()
{
    // A new environment for each test, so values saved to the main store do not carry over from
    // one test to the next.
    env = std::make_unique<TestEnvironment>();
    startDir = QDir::currentPath();
}

void TestWindowParts::cleanup()
{
    // The folder is restored before the environment goes, so later tests do not start in the
    // folder that settingsStoreKeepsTheFoldersItSets moved to.
    QDir::setCurrent(startDir);
    env.reset();
}

void TestWindowParts::settingsStoreKeepsTheFoldersItSets()
{
    WindowSettingsStore store;
    // Canonical form, so the path compares equal to QDir::current().canonicalPath() even when the
    // temporary path runs through a symbolic link.
    const QString work = QFileInfo(env->path(QString())).canonicalFilePath();
    store.setWorkingDir(work);
    QCOMPARE(QDir::current().canonicalPath(), work);
    QCOMPARE(store.workingDir(), work);
    // The folder is also written to the main settings store, not only held in memory.
    QCOMPARE(AppPaths::openMainStore()->value("workingDir").toString(), work);

    store.setScriptsDir("/data/scripts");
    QCOMPARE(store.scriptsDir(), QString("/data/scripts"));
    // The next file dialog starts in the scripts folder.
    QCOMPARE(store.settings().lastDir, QString("/data/scripts"));
    QCOMPARE(AppPaths::openMainStore()->value("scriptsDir").toString(), QString("/data/scripts"));

    // An empty working folder is kept, and the current folder stays.
    store.setWorkingDir(QString());
    QCOMPARE(store.workingDir(), QString());
    QCOMPARE(QDir::current().canonicalPath(), work);
}

void TestWindowParts::settingsStoreSaysWhenTheToolbarSwitchChanged()
{
    WindowSettingsStore store;
    QVERIFY(store.settings().toolbarEnabled);
    // apply returns true only when the toolbar switch changes. It starts enabled, so this call
    // (true) returns false, the next one (false) returns true, and repeating false returns false
    // again. The fourth argument is saved as UpdatePeriod.
    QVERIFY(!store.apply(3, true, "/tmp/tyk.log", 2, true));
    QCOMPARE(store.settings().tykLoggingMode, quint16(3));
    QVERIFY(store.settings().tykLoggingTimeStamps);
    QCOMPARE(store.settings().tykLoggingFilename, QString("/tmp/tyk.log"));
    QVERIFY(store.apply(0, false, QString(), 2, false));
    QVERIFY(!store.settings().toolbarEnabled);
    QVERIFY(!store.apply(0, false, QString(), 2, false));
    QCOMPARE(AppPaths::openMainStore()->value("ToolbarEnabled").toInt(), 0);
    QCOMPARE(AppPaths::openMainStore()->value("UpdatePeriod").toInt(), 2);
}

void TestWindowParts::signingKeepsAPanelTheRunRefusedWhileItWrites_data()
{
    // A panel is signed unless the run refused it and that run writes: only the row with true and
    // true gives false.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("runWrites");
    QTest::addColumn<bool>("signs");

    QTest::newRow("refused, in a run that writes") << true << true << false;
    QTest::newRow("refused, on screen") << true << false << true;
    QTest::newRow("opened, in a run that writes") << false << true << true;
}

void TestWindowParts::signingKeepsAPanelTheRunRefusedWhileItWrites()
{
    QFETCH(bool, refused);
    QFETCH(bool, runWrites);
    QFETCH(bool, signs);
    const QString path = env->path("panel.xml");
    // A minimal valid panel with no checksum, so any "<checksum>" in the file afterwards comes
    // from signing.
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n"
                            "    <verticalcontainer/>\n</zelmlcfg>\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    PanelOpenRecord record;
    if (refused)
        record.refuse(QFileInfo(path), "the panel has mistakes");
    WindowSettingsStore store;
    // The lambda tells signing whether the run writes, so each row sets it without a real run.
    WindowSigning signing(nullptr, store, record, [runWrites] { return runWrites; });
    QCOMPARE(signing.signXmlChecksum(path), signs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is checked as well, so a refused panel proves unchanged on disk and not only in the
    // return value.
    QCOMPARE(file.readAll().contains("<checksum>"), signs);
}

QTEST_MAIN(TestWindowParts)
#include "tst_windowparts.moc"
