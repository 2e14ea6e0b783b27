// The wide spin box as a user meets it: drawn at rest as its editor draws
// it, the editor there as soon as the user comes to the box, in the box's
// place in the tab order, the box's event filters still deciding, and read
// by assistive technology at rest without an editor.
#include "eventfilters.h"
#include "widespinbox.h"

#include "../support/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A window holding a line edit, the box and another line edit, in this tab
// order.
struct Window {
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    QLineEdit *before = new QLineEdit(top.get());
    WideSpinBox *box = new WideSpinBox(top.get());
    QLineEdit *after = new QLineEdit(top.get());

    Window()
    {
        auto *layout = new QVBoxLayout(top.get());
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        box->setRange(-50, 1000);
        box->setValue(42);
    }
};

// Counts the presses a filter on the box holds back.
class PressEater : public QObject
{
public:
    using QObject::QObject;
    int eaten = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched)
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        ++eaten;
        event->ignore();
        return true;
    }
};

// The middle of the box's up button.
QPoint upButton(QWidget *spin)
{
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame
        | QStyle::SC_SpinBoxEditField;
    option.frame = true;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin).center();
}

// The box as its window shows it: its backing store, painted now.
QImage shownImage(const Window &w)
{
    w.box->repaint();
    const QRect at(w.box->mapTo(w.top.get(), QPoint()), w.box->size());
    return w.top->screen()->grabWindow(w.top->winId(), at.x(), at.y(), at.width(), at.height()).toImage();
}

int windowCount()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    return int(std::count_if(tops.begin(), tops.end(), [](const QWidget *top) { return !top->isHidden(); }));
}

} // namespace

class TestWideSpinBox : public QObject
{
    Q_OBJECT

private slots:
    void accessibleAtRest();
    void drawnAtRestAsTheEditorDraws_data();
    void drawnAtRestAsTheEditorDraws();
    void drawnAtRestAfterTheLastBoxWent();
    void editorComesWithTheUser_data();
    void editorComesWithTheUser();
    void editorKeepsTheTabOrder();
    void filtersOfTheBoxSeeTheEditorsInput();
    void goesWhileTyping();
};

// A box of a class of its own, as the panel's spin boxes are.
class DerivedBox : public WideSpinBox
{
    Q_OBJECT

public:
    using WideSpinBox::WideSpinBox;
};

// What a screen reader reads of a box at rest (role, value, range, step,
// text) and what it sets come from the box itself, and make no editor;
// moving the text cursor is the user coming to the box: the editor is made
// and the text is its line edit's from then on.
void TestWideSpinBox::accessibleAtRest()
{
    Window w;
    w.box->setPrefix(QStringLiteral("0x"));
    QVERIFY(showAndActivate(w.top.get()));
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(w.box);
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::SpinBox);
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("0x42"));
    QAccessibleValueInterface *value = box->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toLongLong(), 42);
    QCOMPARE(value->minimumValue().toLongLong(), -50);
    QCOMPARE(value->maximumValue().toLongLong(), 1000);
    QCOMPARE(value->minimumStepSize().toLongLong(), 1);
    QSignalSpy changes(w.box, &WideSpinBox::valueChanged);
    value->setCurrentValue(2000);
    QCOMPARE(w.box->value(), 1000);
    QCOMPARE(changes.count(), 1);
    QAccessibleTextInterface *text = box->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 6);
    QCOMPARE(text->text(0, 6), QStringLiteral("0x1000"));
    QCOMPARE(text->text(2, 4), QStringLiteral("10"));
    QCOMPARE(text->text(5, 9), QStringLiteral("0"));
    QCOMPARE(text->text(7, 9), QString());
    QCOMPARE(text->cursorPosition(), 0);
    QCOMPARE(text->selectionCount(), 0);
    QVERIFY(!w.box->hasEditor());

    text->setCursorPosition(3);
    QVERIFY(w.box->hasEditor());
    QCOMPARE(w.box->lineEdit()->cursorPosition(), 3);
    QCOMPARE(text->cursorPosition(), 3);
    w.box->lineEdit()->setText(QStringLiteral("0x77"));
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("0x77"));
    QCOMPARE(text->text(0, 4), QStringLiteral("0x77"));

    // A class derived from the box is read the same way.
    DerivedBox derived(w.top.get());
    derived.setRange(0, 9);
    derived.setValue(3);
    QAccessibleInterface *other = QAccessible::queryAccessibleInterface(&derived);
    QVERIFY(other);
    QCOMPARE(other->role(), QAccessible::SpinBox);
    QCOMPARE(other->valueInterface()->currentValue().toLongLong(), 3);
    QVERIFY(!derived.hasEditor());
}

void TestWideSpinBox::drawnAtRestAsTheEditorDraws_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("inactive");
    QTest::newRow("light") << false << true << qint64(42) << QString() << false << false;
    QTest::newRow("light, disabled") << false << false << qint64(42) << QString() << false << false;
    QTest::newRow("light, at the top, prefix") << false << true << qint64(1000) << QStringLiteral("0x") << false
                                               << false;
    QTest::newRow("dark") << true << true << qint64(-50) << QString() << false << false;
    QTest::newRow("dark, disabled, right") << true << false << qint64(7) << QStringLiteral("x") << true << false;
    QTest::newRow("dark, window not active") << true << true << qint64(7) << QString() << false << true;
    QTest::newRow("light, window not active") << false << true << qint64(7) << QString() << false << true;
}

// The box at rest draws through the shared hidden spin box; with its editor
// made it is the editor that draws. The two are the same to the pixel.
void TestWideSpinBox::drawnAtRestAsTheEditorDraws()
{
    QFETCH(bool, dark);
    QFETCH(bool, enabled);
    QFETCH(qint64, value);
    QFETCH(QString, prefix);
    QFETCH(bool, right);
    QFETCH(bool, inactive);

    Window w;
    if (dark) {
        QPalette palette = w.top->palette();
        palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x28));
        palette.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
        palette.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
        palette.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        // An inactive window's colours differ, as some themes have them.
        palette.setColor(QPalette::Inactive, QPalette::Text, QColor(0xa0, 0xa0, 0x60));
        palette.setColor(QPalette::Inactive, QPalette::Base, QColor(0x28, 0x20, 0x20));
        w.top->setPalette(palette);
    }
    w.box->setPrefix(prefix);
    w.box->setValue(value);
    w.box->setEnabled(enabled);
    if (right)
        w.box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QVERIFY(showAndActivate(w.top.get()));
    QWidget other;
    if (inactive) {
        QVERIFY(showAndActivate(&other));
        QVERIFY(!w.top->isActiveWindow());
    }
    // As the window shows it (its backing store), and as the box renders.
    const QImage atRest = shownImage(w);
    const QImage atRestRendered = w.box->grab().toImage();
    QVERIFY(!w.box->hasEditor());

    w.box->editor();
    QVERIFY(w.box->hasEditor());
    const QImage edited = shownImage(w);
    QCOMPARE(atRest.size(), edited.size());
    QVERIFY(atRest == edited);
    QVERIFY(atRestRendered == w.box->grab().toImage());
}

// In the application's palette, whose inactive colours are not its active
// ones: a box made after the last box went (and the hidden spin box that
// draws boxes at rest with it) draws as its editor does, as the first did.
void TestWideSpinBox::drawnAtRestAfterTheLastBoxWent()
{
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QPalette palette = before;
    palette.setColor(QPalette::Inactive, QPalette::Text, QColor(0xa0, 0x40, 0x40));
    palette.setColor(QPalette::Inactive, QPalette::Base, QColor(0xf0, 0xe0, 0xe0));
    QApplication::setPalette(palette);
    for (int round = 0; round < 2; ++round) {
        Window w;
        QVERIFY(showAndActivate(w.top.get()));
        const QImage atRest = shownImage(w);
        w.box->editor();
        QVERIFY2(atRest == shownImage(w), round == 0 ? "the first box" : "a box after the last went");
    }
}

void TestWideSpinBox::editorComesWithTheUser_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<qint64>("value");
    // How the user comes, and the value afterwards.
    QTest::newRow("the pointer enters") << "enter" << qint64(42);
    QTest::newRow("tab") << "tab" << qint64(42);
    QTest::newRow("a press on the up button") << "press" << qint64(43);
    QTest::newRow("a key") << "key" << qint64(43);
    QTest::newRow("the wheel, focused") << "wheel" << qint64(43);
    QTest::newRow("a style sheet of its own") << "sheet" << qint64(42);
    QTest::newRow("a style sheet of the window") << "window sheet" << qint64(42);
}

// Until the user comes to it the box has no editor; then the editor is
// there, covering it, and does at once what the user did.
void TestWideSpinBox::editorComesWithTheUser()
{
    QFETCH(QString, way);
    QFETCH(qint64, value);

    Window w;
    QVERIFY(showAndActivate(w.top.get()));
    w.before->setFocus();
    QVERIFY(!w.box->hasEditor());
    QSignalSpy changes(w.box, &WideSpinBox::valueChanged);

    if (way == QLatin1String("enter")) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w.box, &enter);
    } else if (way == QLatin1String("tab")) {
        QTest::keyClick(w.before, Qt::Key_Tab);
        QVERIFY(w.box->hasFocus());
        // Entered by tab, its number is selected, as in any spin box.
        QCOMPARE(w.box->lineEdit()->selectedText(), QStringLiteral("42"));
    } else if (way == QLatin1String("press")) {
        QTest::mouseClick(w.box, Qt::LeftButton, Qt::NoModifier, upButton(w.box));
    } else if (way == QLatin1String("key")) {
        w.box->setFocus();
        QTest::keyClick(w.box->editor(), Qt::Key_Up);
    } else if (way == QLatin1String("wheel")) {
        w.box->setFocus();
        QVERIFY(wheelTaken(w.box));
    } else if (way == QLatin1String("sheet")) {
        w.box->setStyleSheet(QStringLiteral("background-color: rgb(0,0,255);"));
    } else if (way == QLatin1String("window sheet")) {
        w.top->setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
    }
    QVERIFY(w.box->hasEditor());
    QVERIFY(w.box->editor()->isVisible());
    QCOMPARE(w.box->editor()->geometry(), w.box->rect());
    QCOMPARE(w.box->value(), value);
    QCOMPARE(changes.count(), value == 42 ? 0 : 1);
    QCOMPARE(w.box->lineEdit()->text(), QString::number(value));
}

// The editor, made late, takes the box's place in the tab order: forward
// and back, the box comes between the two line edits.
void TestWideSpinBox::editorKeepsTheTabOrder()
{
    Window w;
    QVERIFY(showAndActivate(w.top.get()));
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    QVERIFY(w.box->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(w.after->hasFocus());
    QTest::keyClick(w.after, Qt::Key_Backtab);
    QVERIFY(w.box->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(w.before->hasFocus());

    // Made by a press, not by the focus: the order is the same.
    Window pressed;
    QVERIFY(showAndActivate(pressed.top.get()));
    pressed.box->editor();
    pressed.before->setFocus();
    QTest::keyClick(pressed.before, Qt::Key_Tab);
    QVERIFY(pressed.box->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(pressed.after->hasFocus());
}

// A filter on the box sees the wheel and the presses that reach its editor,
// and what it holds back the editor does not take: the wheel guard leaves an
// unfocused box's wheel to the panel, a press held back steps nothing.
void TestWideSpinBox::filtersOfTheBoxSeeTheEditorsInput()
{
    Window w;
    installWheelGuard(w.box);
    QVERIFY(showAndActivate(w.top.get()));
    w.before->setFocus();
    QAbstractSpinBox *editor = w.box->editor();
    QVERIFY(!wheelTaken(editor));
    QVERIFY(!wheelTaken(w.box));
    QCOMPARE(w.box->value(), qint64(42));
    w.box->setFocus();
    QVERIFY(wheelTaken(editor));
    QCOMPARE(w.box->value(), qint64(43));

    PressEater eater;
    w.box->installEventFilter(&eater);
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, upButton(editor));
    QCOMPARE(eater.eaten, 1);
    QCOMPARE(w.box->value(), qint64(43));
    w.box->removeEventFilter(&eater);
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, upButton(editor));
    QCOMPARE(w.box->value(), qint64(44));
    // A key the editor leaves goes on to the window once.
    int windowKeys = 0;
    struct KeyCounter : QObject {
        int *count;
        explicit KeyCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F7)
                ++*count;
            return false;
        }
    } counter(&windowKeys);
    w.top->installEventFilter(&counter);
    QTest::keyClick(editor, Qt::Key_F7);
    QCOMPARE(windowKeys, 1);
}

// A box deleted while the user types in it takes nothing of the typing, and
// the last box takes the hidden renderer with it.
void TestWideSpinBox::goesWhileTyping()
{
    const int windows = windowCount();
    const int tops = QApplication::topLevelWidgets().size();
    {
        Window w;
        QVERIFY(showAndActivate(w.top.get()));
        w.box->setFocus();
        QTest::keyClicks(w.box->editor(), QStringLiteral("7"));
        QSignalSpy changes(w.box, &WideSpinBox::valueChanged);
        QPointer<QAbstractSpinBox> editor = w.box->editor();
        delete w.box;
        QVERIFY(editor.isNull());
        QCOMPARE(changes.count(), 0);
    }
    QCOMPARE(windowCount(), windows);
    QCOMPARE(QApplication::topLevelWidgets().size(), tops);
}

QTEST_MAIN(TestWideSpinBox)
#include "tst_widespinbox.moc"
