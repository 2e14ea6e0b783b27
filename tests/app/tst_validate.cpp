// The window's validation commands: the "Validate XML File" command over
// several files, the entry points of the script commands, the schema beside
// the program, the loaded panel left alone, and the version comparison.
#include "errorreporter.h"
#include "mainwindow.h"
#include "panelvalidation.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "programversion.h"
#include "testenvironment.h"
#include "windowoptions.h"

#include <QAction>
#include <QFile>
#include <QtTest>

#include <memory>

// Each test slot runs against a fresh TestEnvironment and MainWindow, which init builds and
// cleanup tears down; QtTest calls both around every slot, and what the error reporter prints to
// the console is collected in m_console.
class TstValidate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void versionCompareTable_data();
    void versionCompareTable();
    void filesRunBothChecksInTurn();
    void commandAsksForFiles();
    void entryPointsRunOneCheckEach();
    void missingSchemaBesideTheProgram();
    void loadedPanelIsLeftAlone();

private:
    void installSchema();
    QString panelFile(const QString &name, const QString &elements);
    // The console lines that name a run's start or its verdict.
    QStringList milestones() const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MainWindow> m_window;
    // The HTML messages sent to the console, in the order they were sent; init clears it, and a
    // test clears it again when it checks a second run on its own.
    QStringList m_console;
};

void TstValidate::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // The settings are written before the window is constructed, so the window is built against a
    // settings file that already has enablevalidate=1.
    m_env->writeSettingsIni(QStringLiteral("[General]\nenablevalidate=1\n"));
    m_window = std::make_unique<MainWindow>(quietOptions());
    m_console.clear();
    // Each console message is appended to m_console. The lambda captures this, which is why
    // cleanup removes the sink before anything else.
    ErrorReporter::instance().setConsoleSink([this](const QString &html) { m_console << html; });
}

void TstValidate::cleanup()
{
    ErrorReporter::instance().setConsoleSink(nullptr);
    // The window is destroyed before the environment, the reverse of the order init created them
    // in.
    m_window.reset();
    m_env.reset();
}

void TstValidate::installSchema()
{
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first; the
    // schema is copied from the source tree into the environment's app folder, beside the program.
    QFile::remove(m_env->appDir() + QStringLiteral("/QLM.xsd"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_SOURCE_DIR "/resources/QLM.xsd"),
                        m_env->appDir() + QStringLiteral("/QLM.xsd")));
}

QString TstValidate::panelFile(const QString &name, const QString &elements)
{
    // The tests use the returned value as the file's path in their expected milestones.
    return writeTestFile(m_env->path(name), verticalPanelText(elements));
}

QStringList TstValidate::milestones() const
{
    QStringList found;
    for (const QString &line : m_console) {
        // A line gives one entry for each of these marks it contains, in this order. The entry is
        // the mark, a space, and whatever follows "File: " with "<br>" removed. For example,
        // "<b>Starting xsd check:</b></font> File: /t/a.xml<br>" gives "Starting xsd check:
        // /t/a.xml". A line without "File: " gives the mark followed by a space.
        for (const char *mark : {"Starting validation:", "Finished validation:", "Starting xsd check:",
                                 "Document is valid.", "xsd-ERROR", "XSD is not valid.", "Finished xsd check."}) {
            if (line.contains(QLatin1String(mark)))
                found << QLatin1String(mark) + QStringLiteral(" ") + line.section(QStringLiteral("File: "), 1).remove(QStringLiteral("<br>"));
        }
    }
    // Trimming drops that trailing space, so a verdict such as "Document is valid." equals the
    // bare mark.
    for (QString &line : found)
        line = line.trimmed();
    return found;
}

void TstValidate::versionCompareTable_data()
{
    // versionCompareTable checks every row in both argument orders, so one row covers a comparison
    // and its mirror image.
    QTest::addColumn<QList<int>>("a");
    QTest::addColumn<QList<int>>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("equal") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << 0;
    QTest::newRow("patch higher") << QList<int>{1, 2, 4} << QList<int>{1, 2, 3} << 1;
    QTest::newRow("minor lower") << QList<int>{1, 2, 3} << QList<int>{1, 3, 0} << -1;
    // Packed into one number these two would be equal.
    QTest::newRow("two-digit minor") << QList<int>{1, 10, 0} << QList<int>{2, 0, 0} << -1;
    // Packed and read as a signed 16-bit number this one would be negative.
    QTest::newRow("large major") << QList<int>{327, 6, 8} << QList<int>{0, 0, 1} << 1;
    // The major part decides even when every lower part on the other side is at its 16-bit
    // maximum.
    QTest::newRow("full 16-bit parts") << QList<int>{65535, 0, 0} << QList<int>{65534, 65535, 65535} << 1;
    QTest::newRow("zeros") << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << 0;
}

void TstValidate::versionCompareTable()
{
    QFETCH(QList<int>, a);
    QFETCH(QList<int>, b);
    QFETCH(int, result);
    // Every part in the rows lies within 0..65535, so the casts to quint16 keep the values
    // unchanged.
    const quint16 left[3] = {quint16(a.at(0)), quint16(a.at(1)), quint16(a.at(2))};
    const quint16 right[3] = {quint16(b.at(0)), quint16(b.at(1)), quint16(b.at(2))};
    QCOMPARE(versionCompare(left, right), result);
    // Swapping the sides must negate the result; for the "equal" and "zeros" rows this requires 0
    // in both orders.
    QCOMPARE(versionCompare(right, left), -result);
}

void TstValidate::filesRunBothChecksInTurn()
{
    installSchema();
    // a.xml is valid, b.xml holds an element the schema does not know, and c.xml's lockon names X,
    // which no element defines.
    const QString a = panelFile(QStringLiteral("a.xml"), QStringLiteral("<checkbox define=\"A\"/>"));
    const QString b = panelFile(QStringLiteral("b.xml"), QStringLiteral("<bogus/>"));
    const QString c = panelFile(QStringLiteral("c.xml"), QStringLiteral("<checkbox define=\"C\" lockon=\"X=1\"/>"));
    // In the expected list, each file goes through the define validation and then the XSD check
    // before the next file starts, and b's xsd-ERROR does not stop the run before c.
    m_window->panelOpen().panelValidation().validateFiles({a, b, c});
    QCOMPARE(milestones(), QStringList({"Starting validation: " + a, "Finished validation: " + a,
                                        "Starting xsd check: " + a, "Document is valid.",
                                        "Finished xsd check.",
                                        "Starting validation: " + b, "Finished validation: " + b,
                                        "Starting xsd check: " + b, "xsd-ERROR", "Finished xsd check.",
                                        "Starting validation: " + c, "Finished validation: " + c,
                                        "Starting xsd check: " + c, "Document is valid.",
                                        "Finished xsd check."}));
    // The lockon message names c.xml by its bare file name, not by its full path.
    QVERIFY(m_console.join(QString()).contains(
        QLatin1String("The following lockon defines could not be found in XML file c.xml")));
}

void TstValidate::commandAsksForFiles()
{
    installSchema();
    const QString a = panelFile(QStringLiteral("a.xml"), QStringLiteral("<checkbox define=\"A\"/>"));
    // The prompt answers the command's file question with a, and its transcript records what the
    // command asked.
    NonInteractivePrompt *prompt = m_env->installPrompt({a});
    m_window->validateDefines();
    QVERIFY(prompt->transcript().join(QString()).contains(QLatin1String("Validate XML File")));
    // The five milestones are the start and finish of the define validation, then the start,
    // verdict and finish of the XSD check.
    QCOMPARE(milestones().size(), 5);

    // Cancelled: nothing runs.
    m_console.clear();
    // An empty answer list stands for a cancelled file question.
    m_env->installPrompt({});
    m_window->validateDefines();
    QVERIFY(milestones().isEmpty());

    // The menu entry runs the same command.
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("validateAction")));
    m_env->installPrompt({a});
    m_window->findChild<QAction *>(QStringLiteral("validateAction"))->trigger();
    QCOMPARE(milestones().size(), 5);
}

void TstValidate::entryPointsRunOneCheckEach()
{
    installSchema();
    const QString a = panelFile(QStringLiteral("a.xml"), QStringLiteral("<checkbox define=\"A\"/>"));
    // validateXmlFile runs only the define validation, and the static checkXsd runs only the
    // schema check.
    m_window->panelOpen().panelValidation().validateXmlFile(a);
    QCOMPARE(milestones(), QStringList({"Starting validation: " + a, "Finished validation: " + a}));
    m_console.clear();
    PanelValidation::checkXsd(a);
    QCOMPARE(milestones(), QStringList({"Starting xsd check: " + a, "Document is valid.", "Finished xsd check."}));
}

void TstValidate::missingSchemaBesideTheProgram()
{
    // With no schema beside the program, the check reports its start, then that the XSD is not
    // valid, and nothing else. The whole console is compared, so the exact HTML of both lines
    // matters.
    QFile::remove(m_env->appDir() + QStringLiteral("/QLM.xsd"));
    const QString a = panelFile(QStringLiteral("a.xml"), QStringLiteral("<checkbox define=\"A\"/>"));
    PanelValidation::checkXsd(a);
    QCOMPARE(m_console,
             QStringList({QStringLiteral("<font color=\"blue\">  <b>Starting xsd check:</b></font> File: %1<br>").arg(a),
                          QStringLiteral("<font color=\"red\"> <b>XSD is not valid.</b></font> <br>")}));
}

void TstValidate::loadedPanelIsLeftAlone()
{
    // What a panel reader's constructor resets belongs to the loaded panel:
    // a validation must not take it away (the exchange thread reads the poll
    // lists while it runs).
    Panel *panel = m_window->panel();
    // The demo panel from the source tree becomes the loaded panel. The element count and define
    // keys taken right after loading are compared again once the validation has run.
    QVERIFY(m_window->panelOpen().open(QStringLiteral(QUILLMATE_SOURCE_DIR "/examples/demo.xml")));
    const int elements = panel->getAllElements().size();
    const QStringList defines = panel->registries().elementsByDefine.keys();
    QVERIFY(elements > 10);
    // Distinctive values are written into the header, so any reset of them during the validation
    // shows up in the comparisons below.
    panel->editHeader().ioPortName = QStringLiteral("/dev/ttyX");
    panel->editHeader().ioPortSettings = QStringLiteral("115200");
    panel->editHeader().toolTipSectionMask = 0x5;
    panel->editHeader().forumUrl = QStringLiteral("http://127.0.0.1/forum");
    const QString a = panelFile(QStringLiteral("a.xml"), QStringLiteral("<checkbox define=\"A\"/>"));
    m_window->panelOpen().panelValidation().validateXmlFile(a);
    QCOMPARE(panel->header().ioPortName, QStringLiteral("/dev/ttyX"));
    QCOMPARE(panel->header().ioPortSettings, QStringLiteral("115200"));
    // The mask written through editHeader is read back here through toolTipSections.
    QCOMPARE(panel->toolTipSections(), 0x5u);
    QCOMPARE(panel->header().forumUrl, QStringLiteral("http://127.0.0.1/forum"));
    // a.xml defines A, and A must not appear in the loaded panel's define registry.
    QVERIFY(!panel->registries().elementsByDefine.contains(QStringLiteral("A")));
    QCOMPARE(panel->getAllElements().size(), elements);
    QCOMPARE(panel->registries().elementsByDefine.keys(), defines);
}

QTEST_MAIN(TstValidate)
#include "tst_validate.moc"
