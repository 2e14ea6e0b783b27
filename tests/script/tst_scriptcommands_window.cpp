// The commands of the file and window families that act on the panel and the
// run, on a copy of the demo panel with the script engine's host over it:
// define prefixes, the current directory, tabs, the reset and END.
#include "demofolders.h"
#include "scriptshellfixture.h"
#include "tabwidget.h"

#include <QDockWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

// Each case opens a fresh copy of the demo panel made by makeDemoFolders. init records the
// process's current directory and cleanup restores it, because CHDIR changes it for the whole
// process and would otherwise carry over into later cases.
class TstScriptCommandsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defineprefixTakesItsSource_data();
    void defineprefixTakesItsSource();
    void changeDirectoryKeepsAMissingOne();
    void tabsAndReset();
    void endStopsTheRun();

private:
    std::unique_ptr<ScriptShellFixture> f;
    QTemporaryDir m_dir;
    QString m_demo;
    QString m_startDir;
};

void TstScriptCommandsWindow::init()
{
    QVERIFY(m_dir.isValid());
    m_startDir = QDir::currentPath();
    m_demo = makeDemoFolders(m_dir.path(), QStringLiteral(QUILLMATE_EXAMPLES));
    QVERIFY(!m_demo.isEmpty());
    f = std::make_unique<ScriptShellFixture>();
    QVERIFY(f->open(m_demo));
    f->clearConsole();
    f->clearErrors();
}

void TstScriptCommandsWindow::cleanup()
{
    f.reset();
    QDir::setCurrent(m_startDir);
}

// key is the prefix name exactly as it must be stored, and text is the value it must map to. 0x10
// is stored as "16", and DEMO_PLL_MULT gives its value 4.
void TstScriptCommandsWindow::defineprefixTakesItsSource_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("number literal") << "SETDEFINEPREFIX(P, 0x10)" << "P" << "16";
    QTest::newRow("element value, source trimmed") << "SETDEFINEPREFIX(Q,  DEMO_PLL_MULT )" << "Q" << "4";
    // The blank before K stays part of the key, while the source value is trimmed.
    QTest::newRow("key as it stands") << "SETDEFINEPREFIX( K, 3)" << " K" << "3";
}

void TstScriptCommandsWindow::defineprefixTakesItsSource()
{
    QFETCH(QString, command);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QVERIFY(f->executeLine(command, 1));
    QCOMPARE(f->panel->header().definePrefixes.value(key), text);
}

void TstScriptCommandsWindow::changeDirectoryKeepsAMissingOne()
{
    const QString work = m_dir.filePath(QStringLiteral("work"));
    QVERIFY(f->executeLine(QStringLiteral("CHDIR(%1)").arg(work), 1));
    // Compared with the canonical path, so a temporary directory reached through a symlink still
    // matches.
    QCOMPARE(QDir::currentPath(), QDir(work).canonicalPath());
    // CHDIR to a missing folder still returns true and leaves the current directory where it was.
    QVERIFY(f->executeLine(QStringLiteral("CHDIR(%1/nope)").arg(work), 2));
    QCOMPARE(QDir::currentPath(), QDir(work).canonicalPath());
}

void TstScriptCommandsWindow::tabsAndReset()
{
    const QList<QString> tabNames = f->panel->registries().tabWidgetsByName.keys();
    QVERIFY(!tabNames.isEmpty());
    // Takes whichever tab widget the registry lists first. It needs at least two pages for index
    // 1.
    auto *tabs = dynamic_cast<TabWidget *>(f->panel->registries().tabWidgetsByName.value(tabNames.first()));
    QVERIFY(tabs);
    QVERIFY(f->executeLine(QStringLiteral("SETTAB(%1, 1)").arg(tabNames.first()), 1));
    QCOMPARE(tabs->currentIndex(), 1);
    // An index past the pages leaves the current page as it was, and an unknown tab name does not
    // stop the run.
    QVERIFY(f->executeLine(QStringLiteral("SETTAB(%1, 99)").arg(tabNames.first()), 2));
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(f->executeLine(QStringLiteral("SETTAB(NO_SUCH_TAB, 0)"), 3));

    QVERIFY(f->executeLine(QStringLiteral("SET(DEMO_PLL_MULT, 9)"), 7));
    QCOMPARE(f->value("DEMO_PLL_MULT"), QStringLiteral("9"));
    // RESETGUI brings DEMO_PLL_MULT back to 4, its value after opening.
    QVERIFY(f->executeLine(QStringLiteral("RESETGUI"), 8));
    QCOMPARE(f->value("DEMO_PLL_MULT"), QStringLiteral("4"));
}

void TstScriptCommandsWindow::endStopsTheRun()
{
    const QString script = m_dir.filePath(QStringLiteral("end.script"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("SET(DEMO_PLL_MULT, 7)\nEND\nSET(DEMO_PLL_MULT, 8)\n");
    file.close();
    // END makes runFile return false, and the SET after it never runs, so the value stays 7.
    QVERIFY(!f->runFile(script));
    QCOMPARE(f->value("DEMO_PLL_MULT"), QStringLiteral("7"));
}

QTEST_MAIN(TstScriptCommandsWindow)
#include "tst_scriptcommands_window.moc"
