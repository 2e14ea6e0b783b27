// The numeric elements' values through a project file and back. This goes
// through the window: it opens the panel, sets the elements up after the
// load, and saves and loads the project file, which only the window does.

#include "commandline.h"
#include "testenvironment.h"
#include "errorreporter.h"
#include "hexspinbox.h"
#include "mainwindow.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "programversion.h"

#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Shares the environment, the main window and a temporary folder between the setup and the single
// test. initTestCase must run first, because path, find and transcript all dereference these
// members.
class TestNumericProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void valuesTravelThroughTheProjectFile();

private:
    // Resolves a name inside the temporary folder that initTestCase creates; it is not valid
    // before that call.
    QString path(const QString &name) const { return dir->filePath(name); }
    void write(const QString &name, const QByteArray &text) const;
    template <class T>
    T *find(const QString &name) const
    {
        // The panel's widgets live inside the scroll area that serves as the window's central
        // widget. If the central widget is not a QScrollArea, or it has no inner widget yet, the
        // result is null.
        auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
        return area && area->widget() ? area->widget()->findChild<T *>(name) : nullptr;
    }
    // These are the lines the prompt installed in initTestCase has recorded. The test expects
    // none.
    QStringList transcript() const { return env->prompt()->transcript(); }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestNumericProject::initTestCase()
{
    readProgramVersion();
    env = std::make_unique<TestEnvironment>();
    // Saving the project exports the header files, which start with the
    // program's disclaimer.
    QFile disclaimer(QDir(env->appDir()).filePath("disclaimer.txt"));
    // The disclaimer file must exist before the project is saved, because the save exports header
    // files that begin with it.
    QVERIFY(disclaimer.open(QIODevice::WriteOnly));
    disclaimer.write("Generated for tests.\n");
    disclaimer.close();
    window = std::make_unique<MainWindow>(CommandLineOptions());
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    ErrorReporter::instance().setSinks(true, false, false);
    env->installPrompt({});
}

void TestNumericProject::cleanupTestCase()
{
    // The window is destroyed here, while the test case is still active, rather than later with
    // the environment and the folder when the test object goes away.
    window.reset();
}

void TestNumericProject::write(const QString &name, const QByteArray &text) const
{
    // A failed QVERIFY here returns only from write; the calling test carries on and then fails on
    // the missing file.
    QVERIFY(!writeTestFile(path(name), text).isEmpty());
}

void TestNumericProject::valuesTravelThroughTheProjectFile()
{
    // The panel has one element of each numeric kind, all exported to values.h; each default
    // differs from the value set below, so the reload further down has to change them.
    write("values.xml", verticalPanelText("<header file=\"values.h\">"
                                          "<spinbox define=\"COUNT\" range=\"-10;1000\" default=\"1\"/>"
                                          "<hexspinbox define=\"MASK\" range=\"0;0x7FFFFFFF\" default=\"0x10\"/>"
                                          "<doublespinbox define=\"RATIO\" range=\"0;10\" default=\"1.5\"/>"
                                          "<slider define=\"LEVEL\" range=\"0;63\" default=\"8\"/>"
                                          "<knob define=\"GAIN\" range=\"0;100\" default=\"10\"/>"
                                          "</header>"));
    // Open must succeed before initLoadedConfiguration sets the elements up; the elements are only
    // looked up by define after both steps.
    QVERIFY(window->panelOpen().open(path("values.xml")));
    window->panelOpen().initLoadedConfiguration(true);

    // Values as a project holds them: a double that needs all 17 digits.
    const QHash<QString, QString> values{{"COUNT", "-7"},
                                         {"MASK", "2147483647"},
                                         {"RATIO", "0.30000000000000004"},
                                         {"LEVEL", "63"},
                                         {"GAIN", "42.9"}};
    // Each value probes an edge of its element. COUNT is negative within -10;1000, MASK and LEVEL
    // sit at the top of their ranges (2147483647 = 0x7FFFFFFF, and 63), and GAIN is a fraction in
    // a knob. The hash's order is not fixed, and no value here depends on another.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        window->panel()->getActiveElement(it.key())->loadValue(it.value());
    const QString project = path("values.qlmp");
    // The project is written into the temporary folder; the second save below, with the same flag,
    // must give the same text.
    QVERIFY(window->project().saveProjectFile(project, true));
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    // The expected record includes the exact line breaks and twelve-space indentation of the saved
    // file, so a change in the writer's layout breaks these checks even when the values are right.
    const auto record = [](const char *kind, const char *define, const char *value, const char *shown) {
        return QStringLiteral("<%1>\n            <define>%2</define>\n            <value>%3</value>\n"
                              "            <dispValue>%4</dispValue>")
            .arg(kind, define, value, shown);
    };
    // Only the first check prints the whole file on failure; this is usually enough to see how the
    // records are laid out.
    QVERIFY2(text.contains(record("HexSpinBox", "MASK", "2147483647", "2147483647")), qPrintable(text));
    // The stored value keeps all 17 digits of the double, while the displayed value is rounded to
    // 0.3.
    QVERIFY(text.contains(record("DoubleSpinBox", "RATIO", "0.30000000000000004", "0.3")));
    QVERIFY(text.contains(record("Knob", "GAIN", "42.9", "42.9")));
    QVERIFY(text.contains(record("Slider", "LEVEL", "63", "63")));
    QVERIFY(text.contains(record("SpinBox", "COUNT", "-7", "-7")));

    // Back to the defaults, then the project again.
    window->panel()->defines().resetToDefaults();
    // These two checks show that the reset changed the values, so the comparisons after the load
    // cannot pass on values that were left over.
    QCOMPARE(window->panel()->getActiveElement("GAIN")->storedValueText(), QStringLiteral("10"));
    QCOMPARE(window->panel()->getActiveElement("RATIO")->storedValueText(), QStringLiteral("1.5"));
    QVERIFY(window->project().load(project));
    // After the load, every element's stored text must equal the text it was given, character for
    // character, including the 17-digit double.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(window->panel()->getActiveElement(it.key())->storedValueText(), it.value());
    QCOMPARE(window->panel()->getActiveElement("RATIO")->value(KeywordValue, 0), QStringLiteral("0.3"));
    // editor() is called on MASK before its text is read. The shown text is the hex form of
    // 2147483647.
    find<HexSpinBox>("MASK")->editor();
    QCOMPARE(find<HexSpinBox>("MASK")->text(), QStringLiteral("0x7FFFFFFF"));
    // An empty transcript means the prompt installed in initTestCase recorded no line during the
    // save or the load.
    QCOMPARE(transcript(), QStringList());

    // Saved again, the file is the same.
    const QString again = path("again.qlmp");
    QVERIFY(window->project().saveProjectFile(again, true));
    QFile second(again);
    QVERIFY(second.open(QIODevice::ReadOnly | QIODevice::Text));
    // A second save, made after the load, must reproduce the first file exactly. A value that
    // drifts on the round trip would make the texts differ.
    QCOMPARE(QString::fromUtf8(second.readAll()), text);
}

QTEST_MAIN(TestNumericProject)
#include "tst_numericproject.moc"
