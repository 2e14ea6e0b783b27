// The window's pin views: the pin-mapping element built after an open, the
// "Show Port mapping" command and its window, the repaint on value changes,
// and the pin-mapping element and data of one panel gone with it.

#include "activeelement.h"
#include "errorreporter.h"
#include "mainwindow.h"
#include "quillpanel.h"
#include "panelxml.h"
#include "pinmapping.h"
#include "pinmappingdetailsdialog.h"
#include "portmappingdialog.h"
#include "testenvironment.h"
#include "windowoptions.h"
#include "windowpinmapping.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Reads a file from the examples folder set at build time by QUILLMATE_EXAMPLES; a file that
// cannot be opened yields an empty array rather than an error.
QByteArray exampleFile(const QString &name)
{
    QFile file(QStringLiteral(QUILLMATE_EXAMPLES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test function builds its own window through makeWindow, because the settings it needs
// differ, on a fresh environment made by init; cleanup takes both down again.
class TestPortMapping : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openBuildsTheElementAndEnablesTheCommand();
    void valueChangesRepaintThePinViews();
    void portMappingWindow();
    void switchedOffCommandOpensNothing();
    void nextPanelDropsTheChipAndTheElement();
    void findingsOfTheChipFileOnTheConsole();

private:
    void makeWindow(const QString &settingsIni);
    bool openExample(const QByteArray &chip = QByteArray());
    QString consoleText() const;

    // Holds the folder that the window's settings, panels and log live in; it must outlive the
    // window, so cleanup resets it last.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
};

void TestPortMapping::init()
{
    env = std::make_unique<TestEnvironment>();
}

// The window goes first, while log reporting is still on. Reporting is switched off before the log
// file closes, and the environment that holds the log's folder goes last.
void TestPortMapping::cleanup()
{
    window.reset();
    ErrorReporter::instance().setReportToLogFile(false);
    closeLogFile();
    env.reset();
}

// The settings are written before the window exists, so the window starts with them: with
// enableshowportmapping=0 it has no show command at all. Log reporting starts only after
// construction, so the console text covers what happens from here on.
void TestPortMapping::makeWindow(const QString &settingsIni)
{
    env->writeSettingsIni(QStringLiteral("[General]\n") + settingsIni);
    window = std::make_unique<MainWindow>(quietOptions());
    env->installPrompt({});
    openLogFile(env->path(QStringLiteral("console.log")));
    ErrorReporter::instance().setReportToLogFile(true);
}

// The chip file is written before the panel file, into the same panels folder; an empty chip means
// the example's own. False comes back if either write gave no path or the open failed, and
// initLoadedConfiguration runs only after a successful open.
bool TestPortMapping::openExample(const QByteArray &chip)
{
    const QString chipPath = writeTestFile(env->path(QStringLiteral("panels/pins_chip.xml")),
                                           chip.isEmpty() ? exampleFile(QStringLiteral("pins_chip.xml")) : chip);
    const QString path = writeTestFile(env->path(QStringLiteral("panels/pins.xml")), exampleFile(QStringLiteral("pins.xml")));
    if (chipPath.isEmpty() || path.isEmpty() || !window->panelOpen().open(path))
        return false;
    window->panelOpen().initLoadedConfiguration(true);
    return true;
}

QString TestPortMapping::consoleText() const
{
    // Flushing first makes reports still buffered in the reporter's log file part of the text read
    // back; an unreadable log gives an empty string.
    ErrorReporter::instance().logFile().flush();
    QFile log(ErrorReporter::instance().logFileName());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void TestPortMapping::openBuildsTheElementAndEnablesTheCommand()
{
    makeWindow(QStringLiteral("enableshowportmapping=1\n"));
    QVERIFY(window->findChild<QAction *>(QStringLiteral("showPortMappingAction")));
    // Before any panel is open the command exists but is disabled; the open below is what enables
    // it.
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("showPortMappingAction"))->isEnabled());
    QVERIFY(openExample());
    PinMapping *element = window->panel()->pinMappingModel().pinMappingElement.data();
    QVERIFY(element);
    QVERIFY(element->isBuilt());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("showPortMappingAction"))->isEnabled());
    // The example chip file has no findings, so no warning may reach the console; the whole
    // console text serves as the failure message.
    QVERIFY2(!consoleText().contains(QStringLiteral("Pin mapping warning")), qPrintable(consoleText()));
}

void TestPortMapping::valueChangesRepaintThePinViews()
{
    makeWindow(QStringLiteral("enableshowportmapping=1\n"));
    QVERIFY(openExample());
    PinMapping *element = window->panel()->pinMappingModel().pinMappingElement.data();
    QVERIFY(element);
    // Waits until the refresh started by the open has run out, so an active timer after the next
    // step can only come from the new value.
    QTRY_VERIFY(!element->timer()->isActive());
    // A value that reaches the formulas (here set as a script sets it) starts
    // the picture's refresh.
    QVERIFY(window->panel()->defines().setElementByDefine(QStringLiteral("PIN_ROUTE"), QStringLiteral("1")));
    QVERIFY(element->timer()->isActive());
    QTRY_VERIFY(!element->timer()->isActive());
    // A user's change does too.
    QVERIFY(QMetaObject::invokeMethod(window->panel(), "changed"));
    QVERIFY(element->timer()->isActive());
}

void TestPortMapping::portMappingWindow()
{
    makeWindow(QStringLiteral("enableshowportmapping=1\n"));
    QVERIFY(openExample());
    window->findChild<QAction *>(QStringLiteral("showPortMappingAction"))->trigger();
    // Kept as a QPointer so the later waits can see the dialog being deleted after it closes.
    QPointer<PortMappingDialog> dialog = qobject_cast<PortMappingDialog *>(window->pinMapping().portMappingDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Port mapping"));
    QCOMPARE(dialog->size(), QSize(700, 700));
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    QVERIFY(area);
    // The dialog's parent is the widget inside the scroll area that serves as the window's central
    // widget, not the window itself.
    QCOMPARE(dialog->parentWidget(), area->widget());
    QVERIFY(dialog->isVisible());

    // Value changes start the open window's refresh.
    QTRY_VERIFY(!dialog->timer()->isActive());
    // The wait just before let the refresh from opening run out, so the active timer checked next
    // is started by this value change.
    QVERIFY(window->panel()->defines().setElementByDefine(QStringLiteral("PIN_SPI_ENABLE"), QStringLiteral("0")));
    QVERIFY(dialog->timer()->isActive());

    // Each request opens another window; closing one forgets it and ends it.
    window->findChild<QAction *>(QStringLiteral("showPortMappingAction"))->trigger();
    QPointer<PortMappingDialog> second = qobject_cast<PortMappingDialog *>(window->pinMapping().portMappingDialog());
    QVERIFY(second && second != dialog);
    second->close();
    // The window forgets the closed dialog at once, but the deletion comes later from the event
    // loop, which QTRY_VERIFY keeps running until the pointer is cleared.
    QVERIFY(!window->pinMapping().portMappingDialog());
    QTRY_VERIFY(!second);
    // The first, no longer the open one, still repaints by its own timer.
    QVERIFY(dialog);
    // The older dialog can still open its details after the newer one is gone.
    dialog->showDetails();
    QVERIFY(dialog->detailsDialog()->isVisible());
    dialog->close();
    QTRY_VERIFY(!dialog);
}

void TestPortMapping::switchedOffCommandOpensNothing()
{
    makeWindow(QStringLiteral("enableshowportmapping=0\n"));
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("showPortMappingAction")));
    QVERIFY(openExample());
    // Calling the open method directly, not through the missing command, still opens no window.
    window->pinMapping().openPortMappingDialog();
    QVERIFY(!window->pinMapping().portMappingDialog());
    // The element of the panel is built all the same.
    QVERIFY(window->panel()->pinMappingModel().pinMappingElement->isBuilt());
}

void TestPortMapping::nextPanelDropsTheChipAndTheElement()
{
    makeWindow(QStringLiteral("enableshowportmapping=1\n"));
    QVERIFY(openExample());
    // Guarded, so the check after the next open shows whether the element object itself was
    // destroyed.
    QPointer<PinMapping> first = window->panel()->pinMappingModel().pinMappingElement.data();
    QVERIFY(first);

    // A panel without a pin mapping: no chip of the panel before, no element,
    // the command off.
    const QString plain = writeTestFile(env->path(QStringLiteral("panels/plain.xml")),
                                        verticalPanelText(QStringLiteral("<checkbox define=\"X\"/>")));
    QVERIFY(window->panelOpen().open(plain));
    window->panelOpen().initLoadedConfiguration(true);
    // This is checked without running the event loop: opening the next panel destroys the old
    // element right away.
    QVERIFY(!first);
    QVERIFY(!window->panel()->pinMappingModel().pinMappingElement);
    QVERIFY(window->panel()->pinMappingModel().pins.isEmpty());
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("showPortMappingAction"))->isEnabled());

    // Read directly, as the home panel is, then opened again: the one
    // pointer never names a widget that is gone.
    QVERIFY(openExample());
    QPointer<PinMapping> second = window->panel()->pinMappingModel().pinMappingElement.data();
    QVERIFY(second);
    // Reading the panel file alone schedules the element's deletion instead; flushing only the
    // deferred deletions carries it out without handling other events.
    QVERIFY(window->panelOpen().readPanelFile(plain));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second);
    QVERIFY(!window->panel()->pinMappingModel().pinMappingElement);
    QVERIFY(openExample());
    // Opening the example again after a direct read builds a new element and enables the command
    // again.
    QVERIFY(window->panel()->pinMappingModel().pinMappingElement);
    QVERIFY(window->findChild<QAction *>(QStringLiteral("showPortMappingAction"))->isEnabled());
}

void TestPortMapping::findingsOfTheChipFileOnTheConsole()
{
    // No settings beyond the group header; only the console findings matter here.
    makeWindow(QString());
    QByteArray chip = exampleFile(QStringLiteral("pins_chip.xml"));
    // Adds, just before the list's closing tag, a map condition that reads a switch no panel
    // element defines.
    chip.replace("</mapconditions>",
                 "<mapcondentry cond=\"NO_SUCH_SWITCH==1\" function=\"GPIO3\"/>\n</mapconditions>");
    QVERIFY(openExample(chip));
    const QString console = consoleText();
    // Exactly one warning: the condition is reported once, when the chip file is read.
    QCOMPARE(console.count(QStringLiteral("Pin mapping warning")), 1);
    QVERIFY(console.contains(QStringLiteral("NO_SUCH_SWITCH")));
    // Painting evaluates the condition without a report.
    PinMapping *element = window->panel()->pinMappingModel().pinMappingElement.data();
    QVERIFY(element);
    // Resizing and grabbing makes the element paint, and painting evaluates the bad condition
    // again; the prompt transcript must still not name it.
    element->resize(600, 600);
    element->grab();
    QVERIFY(env->prompt()->transcript().join('\n').indexOf(QStringLiteral("NO_SUCH_SWITCH")) < 0);
}

QTEST_MAIN(TestPortMapping)
#include "tst_portmapping.moc"
