// What the window adds to the panel's behaviour, on small panels of our own:
// a double click in the lock graph raises the element's page, the -d list of
// the command line goes on after a refused item, and a start with a panel
// shows the window before it opens the panel.
#include "commandline.h"
#include "errorreporter.h"
#include "lockdialog.h"
#include "mathlabel.h"
#include "panelfixture.h"
#include "panelmistakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Watches the status bar's paints during a start: the progress texts it
// painted, and whether the window was on screen when it did.
class ProgressPaints : public QObject
{
public:
    QStringList texts;
    bool allOnScreen = true;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *bar = qobject_cast<QStatusBar *>(object);
        if (event->type() == QEvent::Paint && bar && bar->currentMessage().startsWith(QLatin1String("Reading "))) {
            texts << bar->currentMessage();
            QWindow *handle = bar->window()->windowHandle();
            allOnScreen = allOnScreen && bar->isVisible() && handle && handle->isExposed();
        }
        return false;
    }
};

// Starts the fixture's window anew as the command line would, on a signed
// panel of the elements inside a vertical container, with the -d items;
// false when the panel could not be written.
bool startWithDefines(PanelFixture &f, const char *elements, const QString &defines)
{
    const QString path = writeTestFile(
        f.env->path(QStringLiteral("panel.xml")),
        signedPanelText(QStringLiteral("<verticalcontainer>%1</verticalcontainer>").arg(QLatin1String(elements))));
    if (path.isEmpty())
        return false;
    f.window.reset();
    f.clearErrors();
    CommandLineOptions options;
    options.file = path;
    options.consoleLog = f.env->path(QStringLiteral("console.log"));
    options.defines = defines;
    f.window = std::make_unique<MainWindow>(options);
    return true;
}

// Plays a user at a display: records every box and file dialog the window
// shows and answers each at once (a box with its default, a dialog
// cancelled); each box takes the user readMs to read, counted as waiting for
// the user.
class UserAtTheScreen : public Prompt
{
public:
    explicit UserAtTheScreen(int readMs = 0)
        : m_readMs(readMs)
    {
    }
    bool isInteractive() const override { return true; }
    PromptAnswer message(const PromptMessage &message) override
    {
        boxes << message.text;
        read();
        return {};
    }
    void errorBox(const QString &text) override
    {
        boxes << text;
        read();
    }
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        dialogs << caption;
        return {};
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        dialogs << caption;
        return {};
    }
    QString existingDirectory(QWidget *, const QString &caption, const QString &) override
    {
        dialogs << caption;
        return {};
    }
    QString item(QWidget *, const QString &title, const QString &, const QStringList &, int, bool *ok) override
    {
        dialogs << title;
        *ok = false;
        return {};
    }

    QStringList boxes;
    QStringList dialogs;

private:
    void read() const
    {
        const UserWait wait;
        if (m_readMs > 0)
            QTest::qSleep(m_readMs);
    }
    int m_readMs = 0;
};

} // namespace

class TestPanelWindow : public QObject
{
    Q_OBJECT

private slots:
    void lockGraphDoubleClickRaisesTheElement();
    void commandLineListGoesOnAfterARefusedItem();
    // An interactive start names the -d items that do not hold and goes on.
    void commandLineItemsThatDoNotHoldAreNamed();
    // A file on the command line that is neither panel nor project is named
    // in the window as in a run without one.
    void commandLineFileOfAnotherKindIsReported_data();
    void commandLineFileOfAnotherKindIsReported();
    // The window the program shows is on screen, painted, while it reads the
    // panel named on the command line; a batch run keeps it hidden.
    void commandLineOpenShowsItsProgress_data();
    // A mistake in the panel is named on the console with its place; the
    // window keeps what was built and goes on.
    void panelMistakesAreNamedAndTheWindowGoesOn_data();
    void panelMistakesAreNamedAndTheWindowGoesOn();
    void commandLineOpenShowsItsProgress();
    // A report the window shows about the panel names the file and line in
    // its box, which has an icon, and on the console.
    void windowReportsNameTheirPlace_data();
    void windowReportsNameTheirPlace();
    // A formula that does not parse shows no number, before and after its
    // inputs change.
    void formulaThatDoesNotParseShowsNoValue();
    void brokenPanelGivesOneBoxPerMistake_data();
    void brokenPanelGivesOneBoxPerMistake();
    void fileThePanelNamesBoxSaysWhere_data();
    void fileThePanelNamesBoxSaysWhere();
    void openTimeLeavesOutTheUsersWait();
    void boxesCountTheirWaitForTheUser();
};

void TestPanelWindow::lockGraphDoubleClickRaisesTheElement()
{
    PanelFixture f;
    QVERIFY(f.load("<tabcontainer><verticalcontainer label=\"One\"><checkbox define=\"A\" lockon=\"B=1\"/>"
                   "</verticalcontainer><verticalcontainer label=\"Two\">"
                   "<checkbox define=\"B\"/></verticalcontainer></tabcontainer>"));
    LockDialog *graph = f.window->panel()->locks().lockGraph();
    QNEBlock *target = graph->blocks().at(1);
    QCOMPARE(target->element(), f.element("B"));
    auto *tabs = f.widget<QWidget>("B")->parentWidget();
    while (tabs && !qobject_cast<QTabWidget *>(tabs))
        tabs = tabs->parentWidget();
    QVERIFY(tabs);
    QCOMPARE(static_cast<QTabWidget *>(tabs)->currentIndex(), 0);
    graph->view()->resize(800, 800);
    graph->show();
    QVERIFY(QTest::qWaitForWindowExposed(graph));
    const QPoint at = graph->view()->mapFromScene(target->scenePos());
    QTest::mouseDClick(graph->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(static_cast<QTabWidget *>(tabs)->currentIndex(), 1);
    graph->hide();
}

void TestPanelWindow::commandLineListGoesOnAfterARefusedItem()
{
    PanelFixture f;
    QVERIFY(startWithDefines(f,
                             "<checkbox define=\"CB\" default=\"1\"/>"
                             "<spinbox define=\"SB\" range=\"-10;100\" default=\"5\"/>"
                             "<hexspinbox define=\"HX\" range=\"0;0xFF\" default=\"0x10\"/>"
                             "<slider define=\"SL\" range=\"0;50\" default=\"5\"/>"
                             "<combo define=\"CO\"><item label=\"A\" value=\"10\"/><item label=\"B\" value=\"20\"/>"
                             "<item label=\"C\" value=\"30\"/></combo>",
                             QStringLiteral("SB=abc;NOPE=1;CO=7;HX=0x1F;CB=2;SL=0b110")));

    QCOMPARE(f.value(QStringLiteral("SB")), QStringLiteral("5"));
    QCOMPARE(f.element(QStringLiteral("SB"))->storedValueText(), QStringLiteral("5"));
    QCOMPARE(f.value(QStringLiteral("HX")), QStringLiteral("31"));
    QCOMPARE(f.value(QStringLiteral("CB")), QStringLiteral("1"));
    QCOMPARE(f.value(QStringLiteral("SL")), QStringLiteral("6"));
    QCOMPARE(f.errors(), QStringList({"Can not set SB to invalid value \"abc\"",
                                      "Index for CO.setItem (7) is out of allowed range: 0..2",
                                      "Can not set CB to invalid value \"2\""}));
    const QStringList console = f.consoleLines();
    QVERIFY2(console.filter(QStringLiteral("Unknown define: NOPE")).size() == 1, qPrintable(console.join('\n')));
}

void TestPanelWindow::commandLineItemsThatDoNotHoldAreNamed()
{
    PanelFixture f;
    QVERIFY(startWithDefines(f,
                             "<checkbox define=\"EN\" setDef=\"CNT=4\"/>"
                             "<spinbox define=\"CNT\" range=\"0;10\" default=\"1\"/>"
                             "<togglebutton define=\"TB\" label=\"T\" lockon=\"LK=0\"/>"
                             "<checkbox define=\"LK\" default=\"1\"/>"
                             "<button define=\"GO\" label=\"Go\"/>",
                             QStringLiteral("CNT=7;EN=1;GO=1;TB=1;LK=1;CNT 3;")));

    // Set by the time the window is built: nothing waits for the event loop.
    QCOMPARE(f.value(QStringLiteral("TB")), QStringLiteral("1"));
    QCOMPARE(f.value(QStringLiteral("EN")), QStringLiteral("1"));
    QCOMPARE(f.value(QStringLiteral("CNT")), QStringLiteral("4"));
    // The lock TB sent keeps LK at 0; LK keeps its own value for when the lock goes.
    QCOMPARE(f.value(QStringLiteral("LK")), QStringLiteral("0"));
    QCOMPARE(f.element(QStringLiteral("LK"))->storedValueText(), QStringLiteral("1"));
    QStringList console;
    for (const QString &line : f.consoleLines())
        console << ErrorReporter::plainText(line);
    for (const QString &line : {QStringLiteral("-d item GO=1: GO is a push button, which holds no value"),
                                QStringLiteral("-d item CNT 3: an \"=\" and a value were expected (NAME=VALUE)"),
                                QStringLiteral("-d item LK=1: LK is locked to 0 by TB"),
                                QStringLiteral("-d item CNT=7 was changed to 4 by the panel (setDef of EN)")})
        QVERIFY2(console.contains(line), qPrintable(console.join('\n')));
    QVERIFY2(console.filter(QStringLiteral("Unknown define")).isEmpty(), qPrintable(console.join('\n')));
    QCOMPARE(f.errors(), QStringList());
}

void TestPanelWindow::commandLineFileOfAnotherKindIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("generated header") << QStringLiteral("demo_old.h");
    QTest::newRow("SVD file") << QStringLiteral("demo.svd");
}

void TestPanelWindow::commandLineFileOfAnotherKindIsReported()
{
    QFETCH(QString, name);
    PanelFixture f;
    const QString path = f.env->path(name);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#define X 1\n");
    }
    f.window.reset();
    f.clearErrors();
    CommandLineOptions options;
    options.file = path;
    options.consoleLog = f.env->path(QStringLiteral("console.log"));
    f.window = std::make_unique<MainWindow>(options);
    const QString expected = QStringLiteral("Cannot open file %1:\nNot a panel (.xml) or project (.qlmp) file").arg(path);
    QVERIFY2(f.errors().contains(expected), qPrintable(f.errors().join('\n')));
    const QStringList console = f.consoleLines();
    QVERIFY2(console.filter(QStringLiteral("Not a panel (.xml) or project (.qlmp) file")).size() == 1,
             qPrintable(console.join('\n')));
}

void TestPanelWindow::commandLineOpenShowsItsProgress_data()
{
    QTest::addColumn<bool>("showBeforeOpen");
    QTest::addColumn<bool>("batchRun");
    QTest::addColumn<bool>("progressShown");
    QTest::newRow("the program's window") << true << false << true;
    QTest::newRow("a batch run") << true << true << false;
    QTest::newRow("a window not meant to be shown") << false << false << false;
}

void TestPanelWindow::commandLineOpenShowsItsProgress()
{
    QFETCH(bool, showBeforeOpen);
    QFETCH(bool, batchRun);
    QFETCH(bool, progressShown);
    PanelFixture f;
    QString body = QStringLiteral("<verticalcontainer>");
    for (int i = 0; i < 600; ++i)
        body += QStringLiteral("<checkbox define=\"P%1\"/>").arg(i);
    body += QStringLiteral("</verticalcontainer>");
    const QString path = writeTestFile(f.env->path(QStringLiteral("big.xml")), signedPanelText(body));
    QVERIFY(!path.isEmpty());
    f.window.reset();
    CommandLineOptions options;
    options.file = path;
    options.showBeforeOpen = showBeforeOpen;
    if (batchRun) {
        options.batchFile = writeTestFile(f.env->path(QStringLiteral("run.script")), QByteArray("// nothing\n"));
        QVERIFY(!options.batchFile.isEmpty());
    }

    // Every read this slow says how far it is.
    WindowPanelOpen::setReadProgressAfterMs(0);
    ProgressPaints paints;
    qApp->installEventFilter(&paints);
    f.window = std::make_unique<MainWindow>(options);
    qApp->removeEventFilter(&paints);
    WindowPanelOpen::setReadProgressAfterMs(1000);

    QVERIFY(f.element(QStringLiteral("P599")));
    QCOMPARE(!paints.texts.isEmpty(), progressShown);
    if (progressShown) {
        QVERIFY(paints.allOnScreen);
        QCOMPARE(paints.texts.first(), QStringLiteral("Reading big.xml: 128 of 600 elements"));
        QVERIFY(f.window->isVisible());
        // The open ends with the time it took.
        const QString last = f.window->statusBar()->currentMessage();
        QVERIFY2(QRegularExpression(QStringLiteral("^Opened big\\.xml: 600 elements in \\d+\\.\\d s$")).match(last).hasMatch(),
                 qPrintable(last));
    } else {
        QVERIFY(!f.window->isVisible());
    }
}

void TestPanelWindow::panelMistakesAreNamedAndTheWindowGoesOn_data()
{
    addPanelMistakeRows();
}

void TestPanelWindow::panelMistakesAreNamedAndTheWindowGoesOn()
{
    QFETCH(QString, element);
    QFETCH(QString, message);
    PanelFixture f;
    const QString path = writeTestFile(f.env->path(QStringLiteral("mistake.xml")), panelWithMistake(element));
    QVERIFY(!path.isEmpty());
    f.clearConsole();
    QVERIFY(f.window->panelOpen().open(path));
    f.window->panelOpen().initLoadedConfiguration(true);

    QStringList plain;
    for (const QString &line : f.consoleLines())
        plain << ErrorReporter::plainText(line);
    const QString where = QStringLiteral("%1 (%2 line 5,").arg(message, path);
    QVERIFY2(plain.filter(where).size() == 1, qPrintable(plain.join('\n')));
    // The window goes on with the panel as it was built.
    QVERIFY(f.element(QStringLiteral("T_A")));
    QCOMPARE(f.window->panel()->header().xmlFile, path);
}

void TestPanelWindow::windowReportsNameTheirPlace_data()
{
    QTest::addColumn<QString>("element"); // the fifth line of the panel
    QTest::addColumn<QString>("message"); // the report as it stands, before its place

    QTest::newRow("value an element cannot take")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0;10\" default=\"abc\"/>"
        << "Trying to set \"T_B\" to invalid value \"abc\"";
    QTest::newRow("formula naming nothing")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"T_NOPE+1\"/>"
        << "Element used in formula not defined: \"T_NOPE\"";
}

void TestPanelWindow::windowReportsNameTheirPlace()
{
    QFETCH(QString, element);
    QFETCH(QString, message);
    PanelFixture f;
    const QString path = writeTestFile(f.env->path(QStringLiteral("mistake.xml")), panelWithMistake(element));
    QVERIFY(!path.isEmpty());
    f.clearConsole();
    const int boxesBefore = f.env->prompt()->messages().size();
    QVERIFY(f.window->panelOpen().open(path));
    f.window->panelOpen().initLoadedConfiguration(true);

    const QString expected = QStringLiteral("%1 (%2 line 5, column ").arg(message, path);
    QList<PromptMessage> boxes;
    for (const PromptMessage &box : f.env->prompt()->messages().mid(boxesBefore)) {
        if (box.text.startsWith(expected))
            boxes << box;
    }
    QVERIFY2(boxes.size() == 1, qPrintable(f.errors().join('\n')));
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QStringList plain;
    for (const QString &line : f.consoleLines())
        plain << ErrorReporter::plainText(line);
    QVERIFY2(plain.filter(expected).size() == 1, qPrintable(plain.join('\n')));
}

void TestPanelWindow::formulaThatDoesNotParseShowsNoValue()
{
    PanelFixture f;
    QVERIFY(f.load(QStringLiteral("<verticalcontainer><spinbox define=\"T_A\" range=\"0;10\" default=\"1\"/>"
                                  "<math define=\"T_M\" formula=\"T_A*(2+\" format=\"%d\"/>"
                                  "<math define=\"T_OK\" formula=\"T_A*(2+1)\" format=\"%d\"/>"
                                  "</verticalcontainer>")));
    auto *broken = f.widget<MathLabel>(QStringLiteral("T_M"));
    auto *sound = f.widget<MathLabel>(QStringLiteral("T_OK"));
    QVERIFY(broken && sound);
    QCOMPARE(broken->text(), QString());
    QCOMPARE(sound->text(), QStringLiteral("3"));
    f.element(QStringLiteral("T_A"))->setValue(QStringLiteral("2"), KeywordValue);
    QCOMPARE(broken->text(), QString());
    QCOMPARE(sound->text(), QStringLiteral("6"));
}

void TestPanelWindow::brokenPanelGivesOneBoxPerMistake_data()
{
    QTest::addColumn<QString>("body");    // the root container's content
    QTest::addColumn<bool>("opens");      // the window goes on with what was read
    QTest::addColumn<QString>("box");     // the one box's text, empty for a console line only; FOLDER for the panel's folder
    QTest::addColumn<QString>("console"); // a console line with the file and line of the mistake

    QTest::newRow("missing include") << "<include>missing_part.xml</include>" << false
                                     << "Cannot open file FOLDER/missing_part.xml:\nNo such file or directory\n"
                                        "(FOLDER/broken.xml line 4, column 50)"
                                     << "FOLDER/broken.xml line ";
    // The reader's XML errors are console lines, with their place.
    QTest::newRow("XML not well-formed")
        << "<checkbox define=\"B\"></spinbox>" << true << QString()
        << "XML not well-formed: Opening and ending tag mismatch. (FOLDER/broken.xml line ";
}

// A panel that cannot be read says each mistake once, in at most one box,
// and the console names where it is; the choice of another file says no
// reason again.
void TestPanelWindow::brokenPanelGivesOneBoxPerMistake()
{
    QFETCH(QString, body);
    QFETCH(bool, opens);
    QFETCH(QString, box);
    QFETCH(QString, console);
    PanelFixture f;
    const QString path = writeTestFile(f.env->path(QStringLiteral("broken.xml")),
                                       signedPanelText(QStringLiteral("<verticalcontainer><checkbox define=\"A\"/>%1"
                                                                      "</verticalcontainer>")
                                                           .arg(body)));
    QVERIFY(!path.isEmpty());
    const QString folder = QFileInfo(path).path();
    auto user = std::make_unique<UserAtTheScreen>();
    UserAtTheScreen *seen = user.get();
    Prompt::install(std::move(user));
    const auto restore = qScopeGuard([&f] { f.env->installPrompt({}); });
    f.clearConsole();

    QCOMPARE(f.window->panelOpen().open(path), opens);

    // The test's program folder has no home panel to fall back to.
    const QStringList boxes = seen->boxes.filter(QRegularExpression(QStringLiteral("^(?!No .*index\\.xml found)")));
    if (box.isEmpty()) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String("\n--\n"))));
    } else {
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join(QLatin1String("\n--\n"))));
        QCOMPARE(boxes.first(), box.replace(QLatin1String("FOLDER"), folder));
    }
    QCOMPARE(seen->dialogs, opens ? QStringList() : QStringList{QStringLiteral("Could not read broken.xml!")});
    QStringList plain;
    for (const QString &line : f.consoleLines())
        plain << ErrorReporter::plainText(line).simplified();
    QVERIFY2(!plain.filter(console.replace(QLatin1String("FOLDER"), folder)).isEmpty(), qPrintable(plain.join('\n')));
}

void TestPanelWindow::fileThePanelNamesBoxSaysWhere_data()
{
    QTest::addColumn<QString>("header"); // header elements; FILE names the file that cannot be opened
    QTest::addColumn<QString>("body");   // inside the root container, the same
    QTest::addColumn<QString>("kind");   // what FILE is: missing, folder, fifo, unreadable
    QTest::addColumn<QString>("reason"); // the box's second line

    const QString missing = QStringLiteral("No such file or directory");
    const QString folder = QStringLiteral("Not a regular file: a folder");
    const QString fifo = QStringLiteral("Not a regular file: a FIFO (named pipe)");
    QTest::newRow("include, missing") << QString() << "<include>FILE</include>" << "missing" << missing;
    QTest::newRow("include, a folder") << QString() << "<include>FILE</include>" << "folder" << folder;
    QTest::newRow("include, a FIFO") << QString() << "<include>FILE</include>" << "fifo" << fifo;
    QTest::newRow("include, unreadable") << QString() << "<include>FILE</include>" << "unreadable"
                                         << "Permission denied";
    QTest::newRow("include inside a group") << QString()
                                            << "<groupcontainer label=\"G\">\n  <include x=\"1\">FILE</include>\n"
                                               "</groupcontainer>"
                                            << "missing" << missing;
    QTest::newRow("pin mapping, a folder") << "<pinmapping file=\"FILE\"/>\n" << QString() << "folder" << folder;
    QTest::newRow("parameter map, a FIFO") << "<parametermap file=\"FILE\"/>\n" << QString() << "fifo" << fifo;
    QTest::newRow("SVD file, a folder") << "<svd file=\"FILE\"/>\n" << QString() << "folder" << folder;
    QTest::newRow("image, missing") << QString() << "<image file=\"FILE\"/>" << "missing"
                                    << "Picture of <image> element couldn't be loaded.";
}

// A file the panel names that cannot be opened is said in a box with the
// line that names it: the console, which has the line too, is not what a
// user at the window reads.
void TestPanelWindow::fileThePanelNamesBoxSaysWhere()
{
    QFETCH(QString, header);
    QFETCH(QString, body);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("root reads a file without read permission");
    PanelFixture f;
    const QString target = f.env->path(QStringLiteral("named.part"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (kind == QLatin1String("unreadable")) {
        QVERIFY(!writeTestFile(target, "<item/>\n").isEmpty());
        QVERIFY(QFile::setPermissions(target, QFileDevice::WriteOwner));
    }
    const QByteArray text =
        signedPanelText(QStringLiteral("<verticalcontainer>\n<checkbox define=\"A\"/>\n%1\n</verticalcontainer>")
                            .arg(QString(body).replace(QLatin1String("FILE"), QStringLiteral("named.part"))),
                        QString(header).replace(QLatin1String("FILE"), QStringLiteral("named.part")));
    const int line = text.left(text.indexOf("named.part")).count('\n') + 1;
    const QString path = writeTestFile(f.env->path(QStringLiteral("names.xml")), text);
    QVERIFY(!path.isEmpty());
    auto user = std::make_unique<UserAtTheScreen>();
    UserAtTheScreen *seen = user.get();
    Prompt::install(std::move(user));
    const auto restore = qScopeGuard([&f] { f.env->installPrompt({}); });

    f.window->panelOpen().open(path);

    // The test's program folder has no home panel to fall back to.
    const QStringList boxes = seen->boxes.filter(QRegularExpression(QStringLiteral("^(?!No .*index\\.xml found)")));
    QVERIFY2(boxes.size() == 1, qPrintable(boxes.join(QLatin1String("\n--\n"))));
    const QString expected = QStringLiteral("Cannot open file %1:\n%2\n(%3 line %4, column ")
                                 .arg(QFileInfo(target).absoluteFilePath(), reason, path)
                                 .arg(line);
    QVERIFY2(boxes.first().startsWith(expected) && boxes.first().endsWith(QLatin1Char(')'))
                 && boxes.first().count(QLatin1Char('\n')) == 2,
             qPrintable(boxes.first() + "\n--\n" + expected));
}

// "Opened ... in N s" counts the open, not the time the user spent reading
// the boxes it showed.
void TestPanelWindow::openTimeLeavesOutTheUsersWait()
{
    PanelFixture f;
    const QString path = writeTestFile(
        f.env->path(QStringLiteral("mistake.xml")),
        signedPanelText(QStringLiteral("<verticalcontainer><spinbox define=\"T_B\" header=\"t.h\" range=\"0;10\" "
                                       "default=\"abc\"/></verticalcontainer>")));
    QVERIFY(!path.isEmpty());
    constexpr int readMs = 1500;
    auto user = std::make_unique<UserAtTheScreen>(readMs);
    UserAtTheScreen *seen = user.get();
    Prompt::install(std::move(user));
    const auto restore = qScopeGuard([&f] {
        f.env->installPrompt({});
        WindowPanelOpen::setReadProgressAfterMs(1000);
    });
    WindowPanelOpen::setReadProgressAfterMs(0);

    QElapsedTimer whole;
    whole.start();
    QVERIFY(f.window->panelOpen().open(path));
    f.window->panelOpen().initLoadedConfiguration(true);
    const qint64 wholeMs = whole.elapsed();

    QVERIFY(!seen->boxes.isEmpty());
    const QString shown = f.window->statusBar()->currentMessage();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Opened mistake\\.xml(?:: \\d+ elements)? in (\\d+\\.\\d) s$")).match(shown);
    QVERIFY2(match.hasMatch(), qPrintable(shown));
    // The text is rounded to a tenth of a second.
    const double shownMs = match.captured(1).toDouble() * 1000.0;
    QVERIFY2(shownMs <= double(wholeMs - readMs * seen->boxes.size()) + 50.0,
             qPrintable(QStringLiteral("%1 shown, %2 ms in all, %3 boxes").arg(shown).arg(wholeMs).arg(seen->boxes.size())));
}

// A box on the screen counts the time until the user closes it as waiting.
void TestPanelWindow::boxesCountTheirWaitForTheUser()
{
    GuiPrompt prompt;
    const qint64 waitedBefore = Prompt::userWaitMs();
    const int waitsBefore = Prompt::userWaitCount();
    // The user reads the box for readMs from the moment it is on the screen.
    constexpr int readMs = 300;
    QElapsedTimer shown;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&shown] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (!shown.isValid())
            shown.start();
        else if (shown.elapsed() >= readMs)
            box->close();
    });
    user.start(10);
    PromptMessage message;
    message.text = QStringLiteral("Read me");
    prompt.message(message);
    QCOMPARE(Prompt::userWaitCount(), waitsBefore + 1);
    QVERIFY2(Prompt::userWaitMs() - waitedBefore >= readMs,
             qPrintable(QString::number(Prompt::userWaitMs() - waitedBefore)));
}

QTEST_MAIN(TestPanelWindow)
#include "tst_panelwindow.moc"
