// Elements in the main window: their values through a project file saved and
// loaded by the window, and the enabled state the window reads from an
// element. The element tests of tests/elements run on a panel with a test shell.
#include "buttongroup.h"
#include "commandline.h"
#include "errorreporter.h"
#include "lineedit.h"
#include "mainwindow.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "testenvironment.h"
#include "textedit.h"
#include "togglebutton.h"
#include "windowscripthost.h"

#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// One MainWindow serves every test in this class, so a panel loaded by one test stays in the
// window for the next, while the temporary folder and the prompt are renewed before each test.
class TestWindowElements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void projectRoundTrip();
    void groupIsEnabledWhenItsFirstButtonIs();

private:
    // Declared before window, so it is destroyed after the window when the test object goes away.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestWindowElements::initTestCase()
{
    env = std::make_unique<TestEnvironment>();
    // Built once for the whole case, after the environment it runs in.
    window = std::make_unique<MainWindow>(CommandLineOptions{});
}

void TestWindowElements::init()
{
    // No queued answers, the same setup the script tests use for a cancelled prompt.
    env->installPrompt({});
    ErrorReporter::instance().setSinks(true, false, false);
    dir = std::make_unique<QTemporaryDir>();
    // A failed check in init fails the test that follows, so no test runs without its folder.
    QVERIFY(dir->isValid());
}

void TestWindowElements::cleanup()
{
    // Resetting the QTemporaryDir removes the folder together with the panel and project written
    // into it.
    dir.reset();
}

void TestWindowElements::projectRoundTrip()
{
    // Three elements, each with a define and a default: an unchecked toggle, a numeric edit
    // holding 7 and a text box holding "start".
    const QString panel = writeTestFile(
        dir->filePath(QStringLiteral("values.xml")),
        verticalPanelText(QStringLiteral("<togglebutton define=\"TOGGLE\" label=\"On\" default=\"0\"/>"
                                         "<edit define=\"NAME\" numeric=\"1\" default=\"7\"/>"
                                         "<editbox define=\"NOTE\" default=\"start\"/>")));
    // writeTestFile gives back the path, or an empty string if the file could not be written.
    QVERIFY(!panel.isEmpty());
    QVERIFY(window->panelOpen().open(panel));
    window->panelOpen().initLoadedConfiguration(true);
    auto *toggle = dynamic_cast<ToggleButton *>(window->panel()->getActiveElement(QStringLiteral("TOGGLE")));
    auto *name = dynamic_cast<LineEdit *>(window->panel()->getActiveElement(QStringLiteral("NAME")));
    auto *note = dynamic_cast<TextEdit *>(window->panel()->getActiveElement(QStringLiteral("NOTE")));
    QVERIFY(toggle && name && note);
    QVERIFY(name->isNumeric());
    QCOMPARE(name->text(), QStringLiteral("7"));
    QCOMPARE(note->toPlainText(), QStringLiteral("start"));

    // The user's values.
    toggle->click();
    name->setText(QStringLiteral("0x1F"));
    // The new text is handed to valueChangedByUser, as an edit made by hand would be.
    name->valueChangedByUser(name->text());
    // The newline, the angle brackets and the ampersand make the save escape the text.
    note->setPlainText(QStringLiteral("first line\nsecond <line> & more"));

    const QString project = dir->filePath(QStringLiteral("values.qlmp"));
    QVERIFY(window->project().saveProjectFile(project, false));
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    // Finds one saved record: the define, the stored value and the shown value, in that order,
    // with only whitespace between them. The arguments go into the pattern unescaped, so they must
    // hold no regex metacharacters.
    const auto record = [&saved](const QString &define, const QString &value, const QString &shown) {
        return saved.contains(QRegularExpression(
            QStringLiteral("<define>%1</define>\\s*<value>%2</value>\\s*<dispValue>%3</dispValue>")
                .arg(define, value, shown)));
    };
    // On failure the whole saved file is printed.
    QVERIFY2(record(QStringLiteral("TOGGLE"), QStringLiteral("1"), QStringLiteral("1")), qPrintable(saved));
    // The edit keeps the text as typed, and the shown value is that number in decimal: 0x1F = 1*16
    // + 15 = 31.
    QVERIFY(record(QStringLiteral("NAME"), QStringLiteral("0x1F"), QStringLiteral("31")));
    // The text edit's HTML goes without its font family.
    const int noteAt = saved.indexOf(QStringLiteral("<define>NOTE</define>"));
    QVERIFY(noteAt > 0);
    // Cuts from the NOTE define up to the next closing tag. If that tag were missing, indexOf
    // would give -1, the length would turn negative, and mid would return the rest of the file.
    const QString noteRecord = saved.mid(noteAt, saved.indexOf(QStringLiteral("</TextEdit>"), noteAt) - noteAt);
    // The widget's own HTML does carry a font family, so the check below shows that the save
    // removed it.
    QVERIFY(note->toHtml().contains(QStringLiteral("font-family:")));
    QVERIFY2(!noteRecord.contains(QStringLiteral("font-family:")), qPrintable(noteRecord));
    // The HTML's "&lt;" is escaped a second time in the XML as "&amp;lt;". A '>' may stay "&gt;"
    // or become "&amp;gt;", so both forms pass.
    QVERIFY(noteRecord.contains(QStringLiteral("&amp;lt;line&gt;")) || noteRecord.contains(QStringLiteral("&amp;lt;line&amp;gt;")));

    // Back to the defaults, then the project again.
    window->panel()->defines().resetToDefaults();
    // The reset really changed the toggle and the edit, so the checks after the load show values
    // that came from the project.
    QVERIFY(!toggle->isChecked());
    QCOMPARE(name->text(), QStringLiteral("7"));
    QVERIFY(window->project().load(project));
    // The elements are looked up again after the load, so the checks read whatever elements the
    // panel holds now.
    toggle = dynamic_cast<ToggleButton *>(window->panel()->getActiveElement(QStringLiteral("TOGGLE")));
    name = dynamic_cast<LineEdit *>(window->panel()->getActiveElement(QStringLiteral("NAME")));
    note = dynamic_cast<TextEdit *>(window->panel()->getActiveElement(QStringLiteral("NOTE")));
    QVERIFY(toggle && name && note);
    QVERIFY(toggle->isChecked());
    QCOMPARE(toggle->storedValueText(), QStringLiteral("1"));
    QCOMPARE(name->text(), QStringLiteral("0x1F"));
    // The stored value is the text as typed, not its decimal 31.
    QCOMPARE(name->storedValueText(), QStringLiteral("0x1F"));
    QCOMPARE(note->toPlainText(), QStringLiteral("first line\nsecond <line> & more"));
}

void TestWindowElements::groupIsEnabledWhenItsFirstButtonIs()
{
    // Every group and radio button below gets top as its parent, so all of them are deleted when
    // the test ends.
    QWidget top;
    // Builds a group bound to the window's panel with count radio buttons, labelled Text0, Text1
    // and so on, with values "1" up to count.
    const auto group = [this, &top](int count) {
        auto *result = new ButtonGroup(QStringLiteral("G"), &top);
        result->setHost(window->panel());
        for (int i = 0; i < count; ++i)
            result->addRadioButton(new QRadioButton(QStringLiteral("Text%1").arg(i), &top), QString(),
                                   QString::number(i + 1));
        return result;
    };
    // A group with no buttons reads as disabled.
    QVERIFY(!isElementEnabled(group(0)));
    ButtonGroup *g = group(2);
    QVERIFY(isElementEnabled(g));
    // Disabling the group turns its first button off too, so the group reads as disabled.
    g->enable(false);
    QVERIFY(!isElementEnabled(g));
    // A null element reads as disabled.
    QVERIFY(!isElementEnabled(nullptr));
}

QTEST_MAIN(TestWindowElements)
#include "tst_windowelements.moc"
