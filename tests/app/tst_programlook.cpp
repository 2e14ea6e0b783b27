// The program's look, drawn by its style, against the application style
// sheet that drew it before (kept as a fixture): the same places and sizes
// for group boxes and tool buttons, the same fonts for text browsers, the
// same colours for the window's tool bars and background.
#include "programlook.h"

#include "contrast.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Sheet is the fusion style under the fixture style sheet; Style is the program's ProgramStyle
// wrapped around fusion, with no sheet.
enum class Look { Sheet, Style };

// Switches the whole application, so every widget made afterwards is polished by the chosen look.
// For the sheet, the style is set before the sheet. For the program's look, the sheet is cleared
// before its style is installed, so no sheet lies over ProgramStyle.
void useLook(Look look)
{
    if (look == Look::Sheet) {
        qApp->setStyle(QStyleFactory::create(QStringLiteral("fusion")));
        QFile sheet(QStringLiteral(QUILLMATE_FIXTURES "/applicationsheet.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    } else {
        qApp->setStyleSheet(QString());
        qApp->setStyle(new ProgramStyle(QStyleFactory::create(QStringLiteral("fusion"))));
    }
}

// Rectangles are in the box's own coordinates, as given by the style's subControlRect. check stays
// an empty QRect for a box without a check box, so comparing it still holds there.
struct GroupBoxFigures {
    QRect frame, contents, label, check;
    QMargins margins;
    QSize minimumSize;
};

// The box sits in a shown top-level widget of 420 by 200 so that polish and layout have happened,
// and processEvents lets the show settle before anything is measured. The option is filled as for
// painting: title, alignment, and the frame, label and contents parts, plus the check box part
// only for a checkable box. Every figure comes from box->style(), which under the sheet is the
// style-sheet style. The widgets go when top goes; the figures are plain values.
GroupBoxFigures measureGroupBox(const QString &title, bool checkable, int pointSize, Qt::Alignment alignment)
{
    QWidget top;
    auto *layout = new QVBoxLayout(&top);
    auto *box = new QGroupBox(title);
    // A font of the box's own (0: the application's); the style sheet gave
    // the box's children the application's font then, not the box's.
    if (pointSize > 0) {
        QFont font = box->font();
        font.setPointSize(pointSize);
        box->setFont(font);
    }
    box->setCheckable(checkable);
    box->setAlignment(alignment);
    auto *inner = new QVBoxLayout(box);
    inner->addWidget(new QLabel(QStringLiteral("Enable the oscillator")));
    layout->addWidget(box);
    top.resize(420, 200);
    top.show();
    QCoreApplication::processEvents();
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxContents;
    if (checkable)
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    // All rectangles are asked with the same option, so they describe one state of the box.
    const auto rect = [&](QStyle::SubControl part) {
        return box->style()->subControlRect(QStyle::CC_GroupBox, &option, part, box);
    };
    GroupBoxFigures figures{rect(QStyle::SC_GroupBoxFrame), rect(QStyle::SC_GroupBoxContents),
                            rect(QStyle::SC_GroupBoxLabel), QRect(), box->contentsMargins(),
                            box->minimumSizeHint()};
    if (checkable)
        figures.check = rect(QStyle::SC_GroupBoxCheckBox);
    return figures;
}

} // namespace

class TestProgramLook : public QObject
{
    Q_OBJECT

private slots:
    // Puts the program's look back after every test, so each test starts in the state main set up.
    void cleanup() { useLook(Look::Style); }
    void groupBoxesTakeTheSheetsPlaces_data();
    void groupBoxesTakeTheSheetsPlaces();
    void toolButtonsTakeTheSheetsSizes();
    void textBrowsersAreMonospace();
    void windowChromeTakesTheApplicationColours();
    void treeBranchArrowsShowInEveryPalette_data();
    void treeBranchArrowsShowInEveryPalette();
};

void TestProgramLook::groupBoxesTakeTheSheetsPlaces_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<int>("pointSize");
    // The alignment travels as an int and is turned back into Qt::Alignment when fetched.
    QTest::addColumn<int>("alignment");
    // The rows cover a plain box, a checkable one, a box with a 16-point font of its own, an empty
    // title, and centred and right-aligned titles, the last one checkable too.
    QTest::newRow("plain") << "Oscillator" << false << 0 << int(Qt::AlignLeft);
    QTest::newRow("checkable") << "Oscillator settings" << true << 0 << int(Qt::AlignLeft);
    QTest::newRow("large font") << "Power mode" << false << 16 << int(Qt::AlignLeft);
    QTest::newRow("untitled") << "" << false << 0 << int(Qt::AlignLeft);
    QTest::newRow("centred") << "Clock" << false << 0 << int(Qt::AlignHCenter);
    QTest::newRow("right") << "Clock" << true << 0 << int(Qt::AlignRight);
}

void TestProgramLook::groupBoxesTakeTheSheetsPlaces()
{
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    QFETCH(int, pointSize);
    QFETCH(int, alignment);
    // The same box is measured under the sheet first and under the program's look second, and each
    // figure the look must reproduce is compared.
    useLook(Look::Sheet);
    const GroupBoxFigures sheet = measureGroupBox(title, checkable, pointSize, Qt::Alignment(alignment));
    useLook(Look::Style);
    const GroupBoxFigures style = measureGroupBox(title, checkable, pointSize, Qt::Alignment(alignment));
    QCOMPARE(style.frame, sheet.frame);
    QCOMPARE(style.contents, sheet.contents);
    QCOMPARE(style.margins, sheet.margins);
    // The minimum size hint includes the inner label, whose font differed under the sheet when the
    // box had its own font; so it is compared only at the application's font.
    if (pointSize == 0)
        QCOMPARE(style.minimumSize, sheet.minimumSize);
    // Without a title there is no label to place, so its rectangle is not compared.
    if (!title.isEmpty())
        QCOMPARE(style.label, sheet.label);
    QCOMPARE(style.check, sheet.check);
}

// Four buttons: text with an instant-popup menu, icon only with a delayed popup and no menu, text
// with a menu-button popup, and text beside an icon.
void TestProgramLook::toolButtonsTakeTheSheetsSizes()
{
    QPixmap icon(24, 24);
    icon.fill(Qt::red);
    struct Button {
        const char *text;
        bool icon;
        QToolButton::ToolButtonPopupMode popup;
        bool menu;
        Qt::ToolButtonStyle style;
    };
    const Button buttons[] = {
        {"File", false, QToolButton::InstantPopup, true, Qt::ToolButtonTextOnly},
        {"", true, QToolButton::DelayedPopup, false, Qt::ToolButtonIconOnly},
        {"Go", false, QToolButton::MenuButtonPopup, true, Qt::ToolButtonTextOnly},
        {"Both", true, QToolButton::DelayedPopup, false, Qt::ToolButtonTextBesideIcon},
    };
    // Each look gets a button made after that look is switched on, so nothing polished by the
    // other look is reused; ensurePolished applies the look before sizeHint is asked.
    for (const Button &b : buttons) {
        QSize sizes[2];
        for (Look look : {Look::Sheet, Look::Style}) {
            useLook(look);
            QToolButton button;
            button.setText(QLatin1String(b.text));
            if (b.icon)
                button.setIcon(QIcon(icon));
            button.setPopupMode(b.popup);
            // The menu is parented to the button and is destroyed with it at the end of each pass.
            if (b.menu)
                button.setMenu(new QMenu(&button));
            button.setToolButtonStyle(b.style);
            button.ensurePolished();
            // Slot 0 holds the sheet's size and slot 1 the program look's size.
            sizes[look == Look::Sheet ? 0 : 1] = button.sizeHint();
        }
        QCOMPARE(sizes[1], sizes[0]);
    }
}

void TestProgramLook::textBrowsersAreMonospace()
{
    QString families[2];
    for (Look look : {Look::Sheet, Look::Style}) {
        useLook(look);
        QTextBrowser browser;
        browser.ensurePolished();
        // QFontInfo gives the family actually matched, not the one requested, so both looks must
        // resolve to the same installed font.
        families[look == Look::Sheet ? 0 : 1] = QFontInfo(browser.font()).family();
    }
    QCOMPARE(families[1], families[0]);
    // The family must also differ from the application's, so the two looks do not merely agree by
    // both falling back to the default font.
    QVERIFY(families[1] != QFontInfo(QApplication::font()).family());

    // A strategy the browser's owner set (the console lays its lines out
    // without optional shaping) stays under the look's monospace font.
    useLook(Look::Style);
    QTextBrowser log;
    // A default font that carries only a style strategy. After polish, the family is the look's,
    // the strategy is kept, and the document's default font carries the same strategy.
    QFont strategy;
    strategy.setStyleStrategy(QFont::PreferNoShaping);
    log.setFont(strategy);
    log.ensurePolished();
    QCOMPARE(QFontInfo(log.font()).family(), families[1]);
    QVERIFY(log.font().styleStrategy() & QFont::PreferNoShaping);
    QCOMPARE(log.document()->defaultFont().styleStrategy(), log.font().styleStrategy());
}

void TestProgramLook::windowChromeTakesTheApplicationColours()
{
    // The window paints its own palette's base where the panel goes, as the
    // program's window does; around it the application's window colour.
    QMainWindow window;
    // The window's own Window role takes its Base colour, so a bar painted in the application's
    // Window colour cannot be the window's own colour showing through.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    window.setPalette(palette);
    auto *wordmarkBar = new QToolBar(&window);
    // There are two tool bars of fixed heights, told apart only by object name; the checks below
    // expect the main bar in the application's Window colour and the wordmark bar in its Base
    // colour.
    wordmarkBar->setObjectName(QStringLiteral("harbikToolBar"));
    wordmarkBar->setFixedHeight(40);
    window.addToolBar(wordmarkBar);
    auto *mainBar = new QToolBar(&window);
    mainBar->setObjectName(QStringLiteral("toolBar"));
    mainBar->setFixedHeight(30);
    window.addToolBar(mainBar);
    window.setCentralWidget(new QWidget);
    window.resize(400, 300);
    ProgramLook::applyToWindow(window);
    window.show();
    // Waiting for exposure makes the grab show painted tool bars rather than an empty window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    const QPalette application = QApplication::palette();
    QCOMPARE(image.pixelColor(mainBar->geometry().center()), application.color(QPalette::Window));
    QCOMPARE(image.pixelColor(wordmarkBar->geometry().center()), application.color(QPalette::Base));
    // Below the main bar, beside the wordmark bar: the window's background.
    const QPoint below(mainBar->geometry().center().x(), mainBar->geometry().bottom() + 4);
    // The point must still lie above the central widget, or the sample would read the panel's area
    // instead of the window background.
    QVERIFY(below.y() < window.centralWidget()->geometry().top());
    QCOMPARE(image.pixelColor(below), application.color(QPalette::Window));
}

void TestProgramLook::treeBranchArrowsShowInEveryPalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

// A tree row with children shows an arrow that reads on the tree's base
// (3:1, as lines do) and is more than a dot, open and closed alike.
void TestProgramLook::treeBranchArrowsShowInEveryPalette()
{
    QFETCH(bool, dark);
    // Starts from the current style's standard palette; the dark row replaces six roles with a
    // dark base and window and light text.
    QPalette palette = QApplication::style()->standardPalette();
    if (dark) {
        for (auto [role, colour] : {std::pair{QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
                                    std::pair{QPalette::Window, QColor(0x3c, 0x3c, 0x3c)},
                                    std::pair{QPalette::Text, QColor(0xe0, 0xe0, 0xe0)},
                                    std::pair{QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0)},
                                    std::pair{QPalette::Button, QColor(0x3c, 0x3c, 0x3c)},
                                    std::pair{QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0)}})
            palette.setColor(role, colour);
    }
    QTreeWidget tree;
    tree.setPalette(palette);
    tree.setHeaderHidden(true);
    auto *open = new QTreeWidgetItem(&tree, {QStringLiteral("UART")});
    new QTreeWidgetItem(open, {QStringLiteral("Parity")});
    auto *closed = new QTreeWidgetItem(&tree, {QStringLiteral("SPI")});
    new QTreeWidgetItem(closed, {QStringLiteral("Mode")});
    open->setExpanded(true);
    tree.resize(300, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    const QImage drawn = tree.viewport()->grab().toImage();
    const QColor base = palette.color(QPalette::Base);
    for (QTreeWidgetItem *item : {open, closed}) {
        const QRect row = tree.visualItemRect(item);
        // The branch area is the strip from x 0 to the left edge of the item's text rectangle,
        // where the tree draws the arrow; a row with no room there fails at once.
        const QRect branch(0, row.top(), row.left(), row.height());
        QVERIFY(branch.width() > 0);
        int ink = 0;
        QRect extent;
        for (int y = branch.top(); y <= branch.bottom(); ++y) {
            for (int x = branch.left(); x <= branch.right(); ++x) {
                // A pixel counts as ink when it contrasts with the base by 3:1 or more. extent
                // grows to the bounding box of all ink pixels, starting from a null rectangle.
                if (contrastRatio(drawn.pixelColor(x, y), base) >= 3.0) {
                    ++ink;
                    extent |= QRect(x, y, 1, 1);
                }
            }
        }
        // An arrow, not a dot: at least 8 pixels along and 4 across.
        const QSize size = extent.size();
        // For example, a closed arrow of 25 ink pixels in a 5 by 9 box passes, while a 3 by 3 dot
        // of 9 pixels fails on every count.
        QVERIFY2(ink >= 20 && qMax(size.width(), size.height()) >= 8 && qMin(size.width(), size.height()) >= 4,
                 qPrintable(QStringLiteral("%1: %2 pixels of arrow in %3 x %4")
                                .arg(item->text(0))
                                .arg(ink)
                                .arg(size.width())
                                .arg(size.height())));
    }
}

// Has its own main instead of QTEST_MAIN so the program's look is on before the first test, the
// same state cleanup restores. A QApplication is needed because every test makes widgets.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    useLook(Look::Style);
    TestProgramLook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programlook.moc"
