// The Keil µVision tools menu, kept in an INI store of its own: the entry the
// program writes at start-up and from the menu, the clean-up of entries whose
// program is gone, and stores that are missing, too large or not the IDE's.

#include "commandline.h"
#include "keiltoolstore.h"
#include "mainwindow.h"
#include "programrun.h"
#include "programversion.h"
#include "testenvironment.h"
#include "windowintegration.h"
#include "windowscripthost.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <memory>

using Entries = QList<QStringList>; // title, command, arguments, flags, folder

class TestKeil : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void missingStoreMeansNotInstalled();
    void startUpWritesTheFirstFreeEntry();
    void startUpFindsItsOwnEntryInAnyCase();
    void startUpAsksAboutOtherCopies_data();
    void startUpAsksAboutOtherCopies();
    void cleanUpRemovesEntriesOfRemovedCopies();
    void cleanUpKeepsEverythingWhenTheAnswerIsNo();
    void menuActionAddsOnceAndFindsItself();
    void oversizedStoreIsLeftAlone();
    void storeWithoutFreeEntryGetsNothing();
    void keilOptionIntegratesAndExits();

private:
    void writeStore(const Entries &entries, const QByteArray &extra = QByteArray());
    Entries readStore() const;
    QString ownCommand() const;
    QStringList ownEntry() const;

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
    QString store;
};

void TestKeil::init()
{
    env = std::make_unique<TestEnvironment>();
    readProgramVersion();
    store = env->path(QStringLiteral("keil/uv5.ini"));
    qputenv("QUILLMATE_KEIL_STORE", store.toUtf8());
    window = std::make_unique<MainWindow>(CommandLineOptions());
    env->installPrompt({}); // what the start-up asked does not count
}

void TestKeil::cleanup()
{
    window.reset();
    env.reset();
    qunsetenv("QUILLMATE_KEIL_STORE");
}

// Recreates the store from nothing: entry i becomes the keys Mtx, Mex, Mag, Mfg and Mid with
// suffix i under ToolM. The folder is created and any earlier file is removed, so keys from a
// previous write never remain.
void TestKeil::writeStore(const Entries &entries, const QByteArray &extra)
{
    QDir().mkpath(QFileInfo(store).path());
    QFile::remove(store);
    {
        // Scoped so that this QSettings object is destroyed, and so flushes its file, before the
        // raw bytes in extra are appended below.
        QSettings ini(store, QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        for (int i = 0; i < entries.size(); ++i) {
            const QStringList &e = entries.at(i);
            ini.setValue(QStringLiteral("ToolM/Mtx%1").arg(i), e.value(0));
            ini.setValue(QStringLiteral("ToolM/Mex%1").arg(i), e.value(1));
            ini.setValue(QStringLiteral("ToolM/Mag%1").arg(i), e.value(2));
            // Flags are stored as an integer. readStore stops at the first zero, so a row whose
            // flags text is "0" or not a number would end the list there.
            ini.setValue(QStringLiteral("ToolM/Mfg%1").arg(i), e.value(3).toInt());
            ini.setValue(QStringLiteral("ToolM/Mid%1").arg(i), e.value(4));
        }
        // End mark: a zero flags key right after the last entry. For two entries that is Mfg2=0.
        ini.setValue(QStringLiteral("ToolM/Mfg%1").arg(entries.size()), 0);
        // An unrelated key that the tests check survives every rewrite of the store.
        ini.setValue(QStringLiteral("Other/Kept"), QStringLiteral("yes"));
    }
    if (!extra.isEmpty()) {
        QFile file(store);
        QVERIFY(file.open(QIODevice::Append));
        file.write(extra);
    }
}

// The entries up to the end mark.
Entries TestKeil::readStore() const
{
    QSettings ini(store, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    Entries entries;
    // Reads at most 20 indexes. It stops at the first index whose flags key is zero, and a missing
    // key also reads as zero through toInt.
    for (int i = 0; i < 20; ++i) {
        const int flags = ini.value(QStringLiteral("ToolM/Mfg%1").arg(i)).toInt();
        if (flags == 0)
            break;
        // Flags come back as decimal text, so rows compare equal to the string lists the tests
        // write.
        entries << QStringList{ini.value(QStringLiteral("ToolM/Mtx%1").arg(i)).toString(),
                               ini.value(QStringLiteral("ToolM/Mex%1").arg(i)).toString(),
                               ini.value(QStringLiteral("ToolM/Mag%1").arg(i)).toString(),
                               QString::number(flags), ini.value(QStringLiteral("ToolM/Mid%1").arg(i)).toString()};
    }
    return entries;
}

QString TestKeil::ownCommand() const
{
    // Uses backslash separators, like the command paths in the store.
    // startUpFindsItsOwnEntryInAnyCase lowercases this value to show that the match ignores case.
    return QCoreApplication::applicationFilePath().replace('/', '\\');
}

QStringList TestKeil::ownEntry() const
{
    // The exact entry the program is expected to write: its versioned title, its own path, a
    // quoted arguments string, flags 2304 and an empty folder.
    return {QStringLiteral("Quillmate V2.5.0"), ownCommand(), QStringLiteral("\"$PRTE\\Device\\$D\\config.qlmp\""),
            QStringLiteral("2304"), QString()};
}

// Entries that belong to other tools. editorTool shares the program's flags value but not its
// title or command.
static const QStringList foreignTool{"Flash tool", "C:\\tools\\flash.exe", "-p", "1", "C:\\tools"};
static const QStringList editorTool{"Editor", "C:\\tools\\edit.exe", "", "2304", ""};

void TestKeil::missingStoreMeansNotInstalled()
{
    // All three entry points run against a store that does not exist. None of them may create the
    // file, or even its folder.
    window->integration().cleanUpKeilEntries();
    window->integration().runKeilStep();
    window->integration().integrateKeil();
    QVERIFY(!QFile::exists(store));
    QVERIFY(!QDir(QFileInfo(store).path()).exists());
}

void TestKeil::startUpWritesTheFirstFreeEntry()
{
    // The two entries fill indexes 0 and 1, so the program's entry lands at 2 and the end mark
    // moves to Mfg3.
    writeStore({foreignTool, editorTool});
    window->integration().runKeilStep();
    QCOMPARE(readStore(), (Entries{foreignTool, editorTool, ownEntry()}));
    QSettings ini(store, QSettings::IniFormat);
    QVERIFY(ini.contains(QStringLiteral("ToolM/Mfg3")));
    QCOMPARE(ini.value(QStringLiteral("ToolM/Mfg3")).toInt(), 0);
    QCOMPARE(ini.value(QStringLiteral("Other/Kept")).toString(), QStringLiteral("yes"));
    // No question is asked when no other copy is found.
    QCOMPARE(env->prompt()->transcript(), QStringList());
}

void TestKeil::startUpFindsItsOwnEntryInAnyCase()
{
    QStringList own = ownEntry();
    // Only the case of the command differs, and no second entry may be added.
    own[1] = own[1].toLower();
    writeStore({foreignTool, own});
    window->integration().runKeilStep();
    QCOMPARE(readStore(), (Entries{foreignTool, own}));
}

void TestKeil::startUpAsksAboutOtherCopies_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("remembered");
    // Quiet mode must skip the question and write anyway. Only the remembered row is expected to
    // leave EnableKeil=0 in settings.ini.
    QTest::newRow("yes") << "yes" << false << true << false;
    QTest::newRow("no") << "no" << false << false << false;
    QTest::newRow("no, remembered") << "no+checked" << false << false << true;
    QTest::newRow("quiet never asks") << "no+checked" << true << true << false;
}

void TestKeil::startUpAsksAboutOtherCopies()
{
    QFETCH(QString, answer);
    QFETCH(bool, quiet);
    QFETCH(bool, written);
    QFETCH(bool, remembered);
    const QStringList other{"Quillmate V2.4.0", "C:\\old\\quillmate.exe", "\"x\"", "2304", ""};
    writeStore({other});
    env->installPrompt({answer});
    window->scriptHost().setQuietMode(quiet);
    window->integration().runKeilStep();

    // A yes appends the program's entry after the other copy. A no leaves the other copy as the
    // only entry.
    QCOMPARE(readStore(), written ? (Entries{other, ownEntry()}) : (Entries{other}));
    const QStringList asked = env->prompt()->transcript();
    QCOMPARE(asked.size(), quiet ? 0 : 1);
    if (!quiet) {
        // The message lists each other copy's path on its own line, prefixed with "-".
        QVERIFY(asked.first().startsWith(QStringLiteral("Keil µVision 5 Integration: Other Quillmate(s) were "
                                                        "integrated into Keil µVision5.\n\nPaths:\n-C:\\old\\quillmate.exe\n")));
        QVERIFY(asked.first().endsWith(QStringLiteral("\"Tools -> Customize Tools Menu...\"")));
    }
    // The remembered answer goes to settings.ini in the program folder, not to the tool store.
    QSettings ini(QDir(env->appDir()).filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QCOMPARE(ini.contains(QStringLiteral("EnableKeil")), remembered);
    if (remembered)
        QCOMPARE(ini.value(QStringLiteral("EnableKeil")).toInt(), 0);
}

void TestKeil::cleanUpRemovesEntriesOfRemovedCopies()
{
    // An installed copy: its program file exists, named with "\" separators.
    const QString installed = env->path(QStringLiteral("installed/quillmate"));
    QDir().mkpath(QFileInfo(installed).path());
    // Opening for writing creates the empty file, so this copy counts as present on disk.
    QFile(installed).open(QIODevice::WriteOnly);
    const QStringList present{"Quillmate V2.5.0", QString(installed).replace('/', '\\'), "", "2304", ""};
    const QStringList gone1{"Quillmate V2.3.0", "C:\\gone\\one\\quillmate.exe", "", "2304", ""};
    const QStringList gone2{"ZELQuillmate", "C:\\gone\\two\\quillmate.exe", "", "2304", ""};
    const QStringList missingForeign{"Flash tool", "C:\\gone\\flash.exe", "", "1", ""};
    // Removed copies are interleaved with kept entries, to check the order of the survivors.
    writeStore({gone1, foreignTool, gone2, present, missingForeign});
    env->installPrompt({QStringLiteral("yes")});

    window->integration().cleanUpKeilEntries();

    // The count in the message is 2, for gone1 and gone2. missingForeign is not counted, though
    // its program is also gone.
    QCOMPARE(env->prompt()->transcript(),
             QStringList{"Keil µVision 5 Integration: There are 2 Quillmate integrated into\nKeil µVision5 that "
                         "have been removed from disk.\nRemove from Keil Tool menu also?"});
    // Survivors move down to close the gaps and keep their order. Five entries minus two leaves
    // indexes 0 to 2, the end mark at Mfg3 and nothing at index 4.
    QCOMPARE(readStore(), (Entries{foreignTool, present, missingForeign}));
    QSettings ini(store, QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("ToolM/Mfg3")).toInt(), 0);
    QVERIFY(!ini.contains(QStringLiteral("ToolM/Mtx4")));
    QCOMPARE(ini.value(QStringLiteral("Other/Kept")).toString(), QStringLiteral("yes"));
}

void TestKeil::cleanUpKeepsEverythingWhenTheAnswerIsNo()
{
    const QStringList gone{"Quillmate V2.3.0", "C:\\gone\\quillmate.exe", "", "2304", ""};
    writeStore({gone, foreignTool});
    QFile file(store);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A byte-for-byte copy, so the test proves there was no rewrite at all, not just that the
    // entries are equal.
    const QByteArray before = file.readAll();
    file.close();
    // No scripted answer: the box's default, No.
    window->integration().cleanUpKeilEntries();
    QCOMPARE(env->prompt()->transcript().size(), 1);
    // With one removed copy the message uses the singular wording.
    QVERIFY(env->prompt()->transcript().first().contains("There is a Quillmate integrated into"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestKeil::menuActionAddsOnceAndFindsItself()
{
    writeStore({foreignTool});
    // Called twice. The second call finds the entry already there, adds nothing and asks nothing.
    window->integration().integrateKeil();
    window->integration().integrateKeil();
    QCOMPARE(readStore(), (Entries{foreignTool, ownEntry()}));
    QCOMPARE(env->prompt()->transcript(), QStringList());

    // Another copy titled exactly "Quillmate": asked first.
    const QStringList other{"Quillmate", "C:\\other\\quillmate.exe", "", "2304", ""};
    // A new store replaces the previous one. With the answer no, nothing is added.
    writeStore({other});
    env->installPrompt({QStringLiteral("no")});
    window->integration().integrateKeil();
    QCOMPARE(readStore(), (Entries{other}));
    QCOMPARE(env->prompt()->transcript().size(), 1);
}

void TestKeil::oversizedStoreIsLeftAlone()
{
    // The padding alone is maximumFileSize bytes, so the file exceeds that size whatever the
    // entries take. The entry is a removed copy that would otherwise trigger the clean-up
    // question.
    writeStore({QStringList{"Quillmate V1.0.0", "C:\\gone\\q.exe", "", "2304", ""}},
               "\n[Padding]\nfill=" + QByteArray(KeilToolStore::maximumFileSize, 'x') + "\n");
    QFile file(store);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    env->installPrompt({QStringLiteral("yes")});
    window->integration().cleanUpKeilEntries();
    window->integration().runKeilStep();
    // Neither clean-up nor start-up may ask anything or touch the file.
    QCOMPARE(env->prompt()->transcript(), QStringList());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestKeil::storeWithoutFreeEntryGetsNothing()
{
    Entries full;
    // Fills indexes 0 to 19 with nonzero flags. The program must add nothing, so readStore still
    // returns exactly these rows.
    for (int i = 0; i < 20; ++i)
        full << QStringList{QStringLiteral("Tool %1").arg(i), QStringLiteral("C:\\t%1.exe").arg(i), "", "1", ""};
    writeStore(full);
    window->integration().runKeilStep();
    QCOMPARE(readStore(), full);
}

// -k -x as a build script runs it: the program adds itself and ends.
void TestKeil::keilOptionIntegratesAndExits()
{
    writeStore({foreignTool});
    // Kept set for the separate program run below.
    qputenv("QUILLMATE_KEIL_STORE", store.toUtf8());
    // The real binary runs as its own process with -k -x, in the test folder and with the test
    // config folder. It must finish with exit code 0.
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), {QStringLiteral("-k"), QStringLiteral("-x")},
                                      env->path(QString()), env->configDir());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const Entries entries = readStore();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1).at(0), QStringLiteral("Quillmate V2.5.0"));
    // The program's entry comes second, after the foreign tool. Its command is the binary's path
    // with backslashes.
    QCOMPARE(entries.at(1).at(1), QStringLiteral(QUILLMATE_BINARY).replace('/', '\\'));
}

QTEST_MAIN(TestKeil)
#include "tst_keil.moc"
