// What the window does for the file, directory and window commands, in a
// main window on a copy of the demo panel: name resolution, saves that never
// overwrite what they were not asked to write, signing with its outcome, the
// window's own switches, and the register model it binds for a panel.
#include "demofolders.h"
#include "panelfixture.h"
#include "registerview.h"
#include "windowelementfinder.h"
#include "windowpinmapping.h"

#include <QDockWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

// Each test gets a new fixture with the demo panel opened and loaded, while the temporary folder
// lives as long as the test object. Files left by earlier tests are therefore removed before a
// test copies over them.
class TstWindowScriptCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadFallsBackToWorkingAndScriptsDirectory();
    void saveJoinsTheWorkingDirectory();
    void saveWithoutNameNeedsAProject();
    void signReportsItsOutcome();
    void fullScreenIsIdempotent();
    void consoleCommands();
    void raiseAndWindowPosition();
    void openFileDialogFillsAnEditElement();
    void dirEntryStandsForTheLoopsFile();
    void handOversToTheWindow();
    void registerViewOfThePanelsSvd();

private:
    std::unique_ptr<PanelFixture> f;
    // Lives for the whole test case, so files written by one test are still there in the next.
    QTemporaryDir m_dir;
    QString m_demo;
    QString m_startDir;
};

void TstWindowScriptCommands::init()
{
    QVERIFY(m_dir.isValid());
    m_startDir = QDir::currentPath();
    // Gives back the path of the demo panel, or an empty string on failure. The tests use its
    // empty, work and scripts subfolders.
    m_demo = makeDemoFolders(m_dir.path(), QStringLiteral(QUILLMATE_EXAMPLES));
    QVERIFY(!m_demo.isEmpty());
    f = std::make_unique<PanelFixture>();
    QVERIFY(f->window->panelOpen().open(m_demo));
    f->window->panelOpen().initLoadedConfiguration(true);
    // Output from the load is cleared, so each test sees only its own console lines and errors.
    f->clearConsole();
    f->clearErrors();
}

void TstWindowScriptCommands::cleanup()
{
    // The fixture and its window go before the current folder is restored.
    f.reset();
    QDir::setCurrent(m_startDir);
}

void TstWindowScriptCommands::loadFallsBackToWorkingAndScriptsDirectory()
{
    // The current folder holds no demo.xml, so LOAD must find it through the working or scripts
    // folder.
    QDir::setCurrent(m_dir.filePath(QStringLiteral("empty")));
    // The second argument is the script line number the command reports under.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SETWORKINGDIR(%1)").arg(m_dir.filePath("work")), 1));
    QVERIFY(f->window->scriptRunner().executeLine(
        QStringLiteral("SETSCRIPTSDIR(%1)").arg(m_dir.filePath("scripts")), 2));
    QCOMPARE(f->window->settingsStore().scriptsDir(), m_dir.filePath(QStringLiteral("scripts")));
    // The panel's file name is cleared, so the file name checked after LOAD can only come from
    // that load.
    f->window->panel()->setXMLFile(QString());
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("LOAD(demo.xml)"), 3));
    QCOMPARE(QFileInfo(f->window->panel()->header().xmlFile).canonicalFilePath(), QFileInfo(m_demo).canonicalFilePath());
    // A missing parameter stops the run.
    QVERIFY(!f->window->scriptRunner().executeLine(QStringLiteral("LOAD()"), 4));
}

void TstWindowScriptCommands::saveJoinsTheWorkingDirectory()
{
    QDir::setCurrent(m_dir.filePath(QStringLiteral("empty")));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SETWORKINGDIR(%1)").arg(m_dir.filePath("work")), 1));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SET(DEMO_PLL_MULT, 6)"), 2));
    // A relative name is joined to the working folder, which gives work/board.qlmp.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SAVE(board.qlmp)"), 3));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("work/board.qlmp"))));
    // SAVESORTED takes its name as given: relative to the current directory,
    // not joined to the working directory.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("CHDIR(%1)").arg(m_dir.filePath("empty")), 4));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SAVESORTED(sorted.qlmp)"), 4));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("empty/sorted.qlmp"))));
    // A file that is no project is never overwritten.
    const QString notes = m_dir.filePath(QStringLiteral("work/notes.txt"));
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me\n");
    }
    // The command still succeeds, and only the file content shows that nothing was written.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SAVE(notes.txt)"), 5));
    QFile kept(notes);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me\n"));
}

void TstWindowScriptCommands::saveWithoutNameNeedsAProject()
{
    QVERIFY(f->window->project().currentProjectFile().isEmpty());
    // With no current project, SAVE() prints the message and stops the run.
    QVERIFY(!f->window->scriptRunner().executeLine(QStringLiteral("SAVE()"), 1));
    QVERIFY(f->consoleLines().join(QString()).contains(QLatin1String("Missing parameter: SAVE()")));

    const QString project = m_dir.filePath(QStringLiteral("work/named.qlmp"));
    // Saving under a name makes it the current project.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SAVE(%1)").arg(project), 2));
    QCOMPARE(f->window->project().currentProjectFile(), project);
    QVERIFY(QFile::remove(project));
    f->clearConsole();
    // With a project, SAVE() saves it under its name and the run goes on.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SAVE()"), 3));
    // The same message is still printed, but the command succeeds and saves.
    QVERIFY(f->consoleLines().join(QString()).contains(QLatin1String("Missing parameter: SAVE()")));
    QVERIFY(QFile::exists(project));

    QVERIFY(f->window->scriptRunner().executeLine(
        QStringLiteral("SETFILENAME(%1)").arg(m_dir.filePath("other.qlmp")), 4));
    QCOMPARE(f->window->project().currentProjectFile(), m_dir.filePath(QStringLiteral("other.qlmp")));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("other.qlmp"))));
}

void TstWindowScriptCommands::signReportsItsOutcome()
{
    const QString copy = m_dir.filePath(QStringLiteral("work/sign.xml"));
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_demo, copy));
    // A copy may keep the source's read-only permissions; signing has to write the file.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SIGN(%1)").arg(copy), 1));
    QVERIFY(f->consoleLines().join(QString()).contains(QStringLiteral("Successfully signed file %1.").arg(copy)));

    // A missing file is no success.
    f->clearConsole();
    const QString missing = m_dir.filePath(QStringLiteral("work/missing.xml"));
    // The command succeeds even for a missing file, so the run goes on and the outcome shows only
    // on the console.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SIGN(%1)").arg(missing), 2));
    const QString console = f->consoleLines().join(QString());
    QVERIFY(!console.contains(QLatin1String("Successfully signed")));
    QVERIFY2(console.contains(QStringLiteral("File %1 was not signed").arg(missing)), qPrintable(console));
}

void TstWindowScriptCommands::fullScreenIsIdempotent()
{
    f->window->show();
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SETFULLSCREEN(1)"), 1));
    QVERIFY(f->window->isFullScreenMode());
    // Another nonzero value while already full screen leaves the mode on.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SETFULLSCREEN(2)"), 2));
    QVERIFY(f->window->isFullScreenMode());
    // In full screen every toolbar of the window is hidden.
    for (QToolBar *bar : f->window->findChildren<QToolBar *>())
        QVERIFY(bar->isHidden());
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SETFULLSCREEN(0)"), 3));
    QVERIFY(!f->window->isFullScreenMode());
    // Turning it off a second time leaves it off.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SETFULLSCREEN(0)"), 4));
    QVERIFY(!f->window->isFullScreenMode());
}

void TstWindowScriptCommands::consoleCommands()
{
    QDockWidget *dock = f->window->findChild<QDockWidget *>(QStringLiteral("consoleDock"));
    QVERIFY(dock);
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SHOWCONSOLE(0)"), 1));
    QVERIFY(dock->isHidden());
    // Printing while the dock is hidden does not show it again.
    f->window->consolePrint(QStringLiteral("more output<br>"));
    QVERIFY(dock->isHidden());
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SHOWCONSOLE(1)"), 2));
    QVERIFY(!dock->isHidden());
    // Text printed while the dock was hidden was kept.
    QVERIFY(!f->window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText().isEmpty());
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("CLEAR"), 3));
    QVERIFY(f->window->findChild<QTextBrowser *>(QStringLiteral("console"))->toPlainText().isEmpty());
    // The port-mapping view needs its switch: off here, so nothing opens.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SHOWPINMAPPER"), 4));
    QVERIFY(!f->window->pinMapping().portMappingDialog());
}

void TstWindowScriptCommands::raiseAndWindowPosition()
{
    f->window->show(); // marks are applied in a window that is shown
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("RAISE(DEMO_BOARD_NAME)"), 4));
    // The mark is set later, so the check waits until none is pending and then compares the marked
    // widget.
    QTRY_VERIFY(!f->window->elementFinder().markPending());
    QCOMPARE(f->window->elementFinder().mark().widget.data(), qobject_cast<QWidget *>(objectOf(f->element("DEMO_BOARD_NAME"))));

    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("BRINGTOBACK"), 5));
    // BRINGTOBACK moves the window to 9999, 9999 and BRINGTOFRONT moves it to 0, 0.
    QCOMPARE(f->window->pos(), QPoint(9999, 9999));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("BRINGTOFRONT()"), 6));
    QCOMPARE(f->window->pos(), QPoint(0, 0));
}

void TstWindowScriptCommands::openFileDialogFillsAnEditElement()
{
    // The fourth parameter names the element that takes the chosen file.
    const QString line = QStringLiteral("OPENFILEDIALOG(Pick file, data, Hex files (*.hex), %1, 1)");
    // One queued answer for the next file dialog.
    f->env->installPrompt({QStringLiteral("/data/fw.hex")});
    QVERIFY(f->window->scriptRunner().executeLine(line.arg(QStringLiteral("DEMO_BOARD_NAME")), 1));
    QCOMPARE(f->value("DEMO_BOARD_NAME"), QStringLiteral("/data/fw.hex"));
    // Filling an element marks the window as modified.
    QVERIFY(f->window->isWindowModified());

    // Cancelled: nothing changes.
    f->env->installPrompt({});
    QVERIFY(f->window->scriptRunner().executeLine(line.arg(QStringLiteral("DEMO_NOTES")), 2));
    // The demo's own text is still there after the cancelled dialog.
    QCOMPARE(f->value("DEMO_NOTES"), QStringLiteral("Notes about this board"));

    f->env->installPrompt({QStringLiteral("/data/a.hex"), QStringLiteral("/data/b.hex")});
    QVERIFY(f->window->scriptRunner().executeLine(line.arg(QStringLiteral("NO_SUCH_DEFINE")), 3));
    QVERIFY(f->consoleLines().join(QString()).contains(QLatin1String("Unknown define: NO_SUCH_DEFINE")));
    QVERIFY(f->window->scriptRunner().executeLine(line.arg(QStringLiteral("DEMO_PLL_MULT")), 4));
    QVERIFY(f->env->prompt()->transcript().join('\n').contains(
        QLatin1String("Can not use \"OpenFileDialog\" with parameter \"/data/b.hex\"")));
}

void TstWindowScriptCommands::dirEntryStandsForTheLoopsFile()
{
    const QString loop = m_dir.filePath(QStringLiteral("loop"));
    // Two copies of the demo panel, so the loop runs twice.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("loop")));
    for (const char *name : {"a.xml", "b.xml"}) {
        // Copies left from an earlier test are removed, because QFile::copy does not overwrite.
        QFile::remove(QDir(loop).filePath(QLatin1String(name)));
        QVERIFY(QFile::copy(m_demo, QDir(loop).filePath(QLatin1String(name))));
        QFile::setPermissions(QDir(loop).filePath(QLatin1String(name)), QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString script = m_dir.filePath(QStringLiteral("dirloop.script"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // " $DIR$" with its blank is a name of its own, not the loop's entry.
    file.write(QStringLiteral("CHDIR(%1)\nDIRLOOPSTART(*.xml)\nSIGN($DIR$)\nSIGN( $DIR$)\nDIRLOOPSTOP\n")
                   .arg(loop)
                   .toUtf8());
    file.close();
    f->clearConsole();
    QVERIFY(f->window->scriptRunner().runFile(script));
    const QString console = f->consoleLines().join(QLatin1Char('\n'));
    // The loop runs after CHDIR into the loop folder, so the files are reported by their bare
    // names.
    QVERIFY2(console.contains(QLatin1String("Successfully signed file a.xml.")), qPrintable(console));
    QVERIFY(console.contains(QLatin1String("Successfully signed file b.xml.")));
    // Two blanks: one from the message and one kept in the name " $DIR$".
    QVERIFY(console.contains(QLatin1String("File  $DIR$ was not signed")));
}

void TstWindowScriptCommands::handOversToTheWindow()
{
    const QString work = m_dir.filePath(QStringLiteral("work"));
    // Removed first, because QFile::copy fails when the target exists.
    QFile::remove(QDir(work).filePath(QStringLiteral("demo.svd")));
    QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/demo.svd"), QDir(work).filePath(QStringLiteral("demo.svd"))));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("CHDIR(%1)").arg(work), 1));

    // The generator writes beside the current directory; "abc" reads as the group layout.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("GENERATEXMLFROMSVD(demo.svd, abc)"), 2));
    const QString generated = QDir(work).filePath(QStringLiteral("demo_Generated.xml"));
    QFile group(generated);
    QVERIFY(group.open(QIODevice::ReadOnly));
    const QByteArray groupText = group.readAll();
    group.close();
    // The mode "1" writes the same file name again with other content than the group layout.
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("GENERATEXMLFROMSVD(demo.svd, 1)"), 3));
    QFile tree(generated);
    QVERIFY(tree.open(QIODevice::ReadOnly));
    QVERIFY(tree.readAll() != groupText);

    // The headers of the panel, written beside it.
    QFile::remove(m_dir.filePath(QStringLiteral("scripts/demo_clock.h")));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("EXPORT"), 4));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("scripts/demo_clock.h"))));

    // Checks and the catalog report on the console; none is shown without a user.
    f->clearConsole();
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("VALIDATE(%1)").arg(m_demo), 5));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("CHECKXSD(%1)").arg(m_demo), 6));
    QVERIFY(f->window->scriptRunner().executeLine(QStringLiteral("SELECTDATA(catalog.xml)"), 7));
    const QString console = f->consoleLines().join(QLatin1Char('\n'));
    QVERIFY2(console.contains(QLatin1String("Catalog not shown")), qPrintable(console));
    // At least two mentions, one from VALIDATE and one from CHECKXSD.
    QVERIFY2(console.count(QLatin1String("demo.xml")) >= 2, qPrintable(console));
}

void TstWindowScriptCommands::registerViewOfThePanelsSvd()
{
    // The window binds the register model of the SVD file the panel names.
    for (const char *name : {"registers.xml", "demo.svd"}) {
        QFile::remove(m_dir.filePath(QLatin1String(name)));
        QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/") + QLatin1String(name), m_dir.filePath(QLatin1String(name))));
    }
    QVERIFY(f->window->panelOpen().open(m_dir.filePath(QStringLiteral("registers.xml"))));
    f->window->panelOpen().initLoadedConfiguration(true);
    auto *view = f->widget<RegisterView>(QStringLiteral("DEMO_REGISTER_VIEW"));
    QVERIFY(view);
    auto *select = f->element(QStringLiteral("DEMO_REGISTER_SELECT"));
    QVERIFY(select);
    // The register shown before the command, to check that setting the value leaves it as it was.
    const QString shown = view->value(KeywordRegister, 0);
    QVERIFY(f->window->scriptRunner().executeLine(
        QStringLiteral("SETREGVIEWVALUE(DEMO_REGISTER_VIEW, 5, DEMO_REGISTER_SELECT)"), 1));
    // toUInt with base 0 reads both "0x5" and "5" as 5.
    QCOMPARE(view->value(KeywordValue, 0).toUInt(nullptr, 0), 5u);
    QCOMPARE(view->value(KeywordRegister, 0), shown);
}

QTEST_MAIN(TstWindowScriptCommands)
#include "tst_windowscriptcommands.moc"
