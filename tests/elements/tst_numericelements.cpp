// The numeric elements beside the spin box: the hexadecimal spin box, the
// slider, the double spin box and the knob.
#include "doublespinbox.h"
#include "elementfixture.h"
#include "eventfilters.h"
#include "hexspinbox.h"
#include "knob.h"
#include "slider.h"
#include "spinbox.h"
#include "widgets.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QPointer>
#include <QtTest>

#include <cmath>

// Qt Test fixture that drives the five numeric element kinds through one shared ElementFixture.
// Each slot with a matching _data slot runs once per row of that table, and init and cleanup give
// every run a reset fixture and a fresh parent widget.
class TestNumericElements : public QObject
{
    Q_OBJECT

private slots:
    // The fixture is built once for the whole run. init only resets it, so anything it collects,
    // such as the transcript, the modified flag and the panel's registered elements, carries over
    // between rows unless reset clears it.
    void initTestCase();
    // Runs before every test function and before every data row. Resetting the fixture keeps one
    // row's reports and registrations out of the next row, and a new top widget gives the row's
    // elements a parent of their own.
    void init();
    // Dropping top deletes every element that element() parented to it. A row only needs to delete
    // a widget itself when it has taken that widget out of top.
    void cleanup();

    // Every kind
    void newElementsAreWheelGuarded();
    void valueCases_data();
    void valueCases();
    void keywordAnswers();
    void initializeRefreshesFormulasAndAsksWhereItShould_data();
    void initializeRefreshesFormulasAndAsksWhereItShould();
    void programChangeKeepsTheStoredValue_data();
    void programChangeKeepsTheStoredValue();
    void userChangeRunsTheActionsOnce_data();
    void userChangeRunsTheActionsOnce();
    void acceptsBitRange_data();
    void acceptsBitRange();
    void lockAndEnable_data();
    void lockAndEnable();
    void deletedInItsOwnSetValue_data();
    void deletedInItsOwnSetValue();

    // The one gate of each kind, asked by every door
    void textsByRule_data();
    void textsByRule();
    void projectValues_data();
    void projectValues();
    void valuesBeyondField_data();
    void valuesBeyondField();

    // Defaults
    void integerDefaults_data();
    void integerDefaults();
    void defaultProblems_data();
    void defaultProblems();
    void doubleDefaults_data();
    void doubleDefaults();

    // SpinBox and HexSpinBox over both 32-bit ranges
    void wholeRegisterValues_data();
    void wholeRegisterValues();
    void stepping_data();
    void stepping();
    void decimalValidation_data();
    void decimalValidation();
    void decimalTyping_data();
    void decimalTyping();

    // HexSpinBox
    void hexTexts_data();
    void hexTexts();
    void hexTyping_data();
    void hexTyping();
    void hexValidation_data();
    void hexValidation();
    void settingTheSameValueShowsItAgain_data();
    void settingTheSameValueShowsItAgain();
    void editorIsMadeWhenNeeded_data();
    void editorIsMadeWhenNeeded();
    void measuredAsQSpinBoxInEveryFont();

    // DoubleSpinBox
    void doubleSpinBoxIgnoresTheSystemLocale();

private:
    // An element of the kind ("SpinBox", "HexSpinBox", "Slider",
    // "DoubleSpinBox", "Knob") named E, range [min, max], with actions.
    QWidget *element(const QString &kind, double min = -100, double max = 2000000,
                     const QVariantList &actions = {});
    // Used wherever the panel-facing element interface of a widget is needed, for properties,
    // values, locks and stored text.
    ActiveElement *active(QWidget *widget) { return activeElementOf(widget); }
    // Sets the widget's own value, as the user's typing or dragging does.
    static void setWidgetValue(QWidget *widget, double value);
    // Reads the widget's own value the same way setWidgetValue writes it. Integer kinds are
    // widened to double, so every row can compare one number type.
    static double widgetValue(QWidget *widget);
    // Shows the fixture's window, types keys over the box's whole text and
    // presses Return, with the recorder's lines going to *recorded. False
    // when the window or the box's line edit is not there.
    bool typeOver(QWidget *box, const QString &keys, QString *recorded);

    // Its panel hosts every element made here, its shell holds the recorder and the modified flag,
    // and its transcript collects the errors that elements report.
    std::unique_ptr<ElementFixture> fx;
    // Parent of every element that element() builds. It is replaced in init and destroyed in
    // cleanup.
    std::unique_ptr<QWidget> top;
};

// The order matters: keywordAnswers pairs each entry with an expected type name by index, and
// kindRows makes its rows in this order.
const QStringList allKinds{"SpinBox", "HexSpinBox", "Slider", "DoubleSpinBox", "Knob"};

// One row per kind: the column "kind" and, when named, a flag column that
// is set for the kinds flagged.
static void kindRows(const char *flagColumn = nullptr, const QStringList &flagged = {})
{
    // For example, kindRows("asks", {"SpinBox", "HexSpinBox", "Slider", "Knob"}) gives five rows
    // whose asks column is true for every kind except DoubleSpinBox.
    QTest::addColumn<QString>("kind");
    if (flagColumn)
        QTest::addColumn<bool>(flagColumn);
    for (const QString &kind : allKinds) {
        // The row is named after the kind itself, so a failure message names the kind that failed.
        QTestData &row = QTest::newRow(qPrintable(kind)) << kind;
        if (flagColumn)
            row << flagged.contains(kind);
    }
}

void TestNumericElements::initTestCase()
{
    fx = std::make_unique<ElementFixture>();
}

void TestNumericElements::init()
{
    fx->reset();
    top = std::make_unique<QWidget>();
}

void TestNumericElements::cleanup()
{
    top.reset();
}

QWidget *TestNumericElements::element(const QString &kind, double min, double max, const QVariantList &actions)
{
    // Every element is named E. That is why the expected messages and recorded lines say "E", and
    // why an action condition such as "E>4" can refer to the element.
    const QString name = QStringLiteral("E");
    QWidget *widget = nullptr;
    // HexSpinBox takes the SpinBox branch, since it is used as a SpinBox throughout. Its range is
    // passed as qint64, so a fractional bound is cut toward zero here.
    if (kind == QLatin1String("SpinBox") || kind == QLatin1String("HexSpinBox")) {
        auto *spin = kind == QLatin1String("SpinBox") ? new SpinBox(name, top.get()) : new HexSpinBox(name, top.get());
        spin->setHost(&fx->panel);
        spin->setRange(qint64(min), qint64(max));
        widget = spin;
    } else if (kind == QLatin1String("Slider")) {
        auto *slider = new Slider(name, top.get());
        slider->setHost(&fx->panel);
        // The slider takes an int range, so the double bounds are cut to int. The open range of
        // ±0x40000000 used in the rows fits in an int.
        slider->setRange(int(min), int(max));
        widget = slider;
    } else if (kind == QLatin1String("DoubleSpinBox")) {
        auto *spin = new DoubleSpinBox(name, top.get());
        spin->setHost(&fx->panel);
        spin->setRange(min, max);
        widget = spin;
    } else {
        auto *knob = new Knob(name, top.get());
        knob->setHost(&fx->panel);
        // A knob gets a scale instead of a range, and its bounds stay double. This is why the knob
        // rows can use a 0.5..2.5 scale.
        knob->setScale(min, max);
        widget = knob;
    }
    // Each element names the header cfg.h. userChangeRunsTheActionsOnce checks that a user's
    // change marks this header as changed.
    active(widget)->setElementProperty("header", QStringLiteral("cfg.h"));
    // Actions are passed as the element's data property, a flat list of event, condition and
    // items. An empty list leaves the property unset.
    if (!actions.isEmpty())
        active(widget)->setElementProperty("data", actionData(actions));
    return widget;
}

void TestNumericElements::setWidgetValue(QWidget *widget, double value)
{
    // SpinBox is tried first, so a HexSpinBox takes this branch too. The value is cut to qint64
    // there, so 2.5 becomes 2. Any widget that is neither a SpinBox, a QSlider nor a
    // QDoubleSpinBox is taken to be a Knob.
    if (auto *spin = qobject_cast<SpinBox *>(widget))
        spin->setValue(qint64(value));
    else if (auto *slider = qobject_cast<QSlider *>(widget))
        slider->setValue(int(value));
    else if (auto *floating = qobject_cast<QDoubleSpinBox *>(widget))
        floating->setValue(value);
    else
        qobject_cast<Knob *>(widget)->setValue(value);
}

double TestNumericElements::widgetValue(QWidget *widget)
{
    // Uses the same order of casts as setWidgetValue, so both functions treat a HexSpinBox as a
    // SpinBox.
    if (auto *spin = qobject_cast<SpinBox *>(widget))
        return double(spin->value());
    if (auto *slider = qobject_cast<QSlider *>(widget))
        return slider->value();
    if (auto *floating = qobject_cast<QDoubleSpinBox *>(widget))
        return floating->value();
    return qobject_cast<Knob *>(widget)->value();
}

// ---------------------------------------------------------------------------
// Every kind

void TestNumericElements::newElementsAreWheelGuarded()
{
    // Each element is built here without a parent or host, and must still come up with its own
    // defaults: the slider and knob ranges, the double spin box's 5 decimals, and no keyboard
    // tracking on either spin box.
    Slider slider(QStringLiteral("S"));
    QCOMPARE(slider.objectName(), QStringLiteral("S"));
    // ±0x40000000 is the open range that the bit-range rows narrow from.
    QCOMPARE(slider.minimum(), -0x40000000);
    QCOMPARE(slider.maximum(), 0x40000000);

    DoubleSpinBox spin(QStringLiteral("D"));
    QCOMPARE(spin.minimum(), -9999999999999.0);
    QCOMPARE(spin.maximum(), 9999999999999.0);
    QCOMPARE(spin.decimals(), 5);
    QVERIFY(!spin.keyboardTracking());

    Knob knob(QStringLiteral("K"));
    QCOMPARE(knob.lowerBound(), 0.0);
    QCOMPARE(knob.upperBound(), 100.0);

    HexSpinBox hex(QStringLiteral("H"));
    // shownPrefix is "0x" before any editor exists. After editor() has made the editor, the spin
    // box's own prefix must match it.
    QCOMPARE(hex.shownPrefix(), QStringLiteral("0x"));
    hex.editor();
    QCOMPARE(hex.prefix(), QStringLiteral("0x"));
    QVERIFY(!hex.keyboardTracking());

    // Each of the four widgets must take focus by both click and Tab, and wheelTaken must come out
    // false for it. The widget's name goes into any failure message.
    for (QWidget *widget : {static_cast<QWidget *>(&slider), static_cast<QWidget *>(&spin),
                            static_cast<QWidget *>(&knob), static_cast<QWidget *>(&hex)}) {
        QCOMPARE(widget->focusPolicy(), Qt::StrongFocus);
        QVERIFY2(!wheelTaken(widget), qPrintable(widget->objectName()));
    }
}

// How an input reaches the element: a project value, a program's value
// (script, setDef, lock) or the user's change of the focused widget.
void TestNumericElements::valueCases_data()
{
    // lsb -1 leaves the define value unshifted. value and defineValue are the answers to
    // KeywordValue and KeywordDefineValue, stored is the stored value text, recorded is the
    // recorder's output, and error is the whole transcript joined with newlines.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("defineValue");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("error");

    const QString setError = QStringLiteral("Trying to set \"E\" to invalid value \"%1\"");
    const QString loadError = QStringLiteral("Trying to load \"E\" with invalid value \"%1\"");

    // lsb 4 shifts only the define value: 42 << 4 = 672. The value and the stored text stay 42.
    QTest::newRow("spin box, project") << "SpinBox" << "load" << "42" << 4 << "42" << "672" << "42" << "" << "";
    // A negative value is shifted as its unsigned 32-bit pattern. -1 is 0xFFFFFFFF, and 0xFFFFFFFF
    // << 28 = 2^60 - 2^28 = 1152921504338411520.
    QTest::newRow("spin box, negative field") << "SpinBox" << "load" << "-1" << 28 << "-1" << "1152921504338411520" << "-1"
                                              << "" << "";
    QTest::newRow("hex, user") << "HexSpinBox" << "user" << "255" << -1 << "255" << "255" << "255"
                               << "Set(E, 255)\n" << "";
    // A program's value changes what is shown but not the stored value, so stored stays at the 0
    // set beforehand. Program texts are decimal, so the next row's "0x20" is refused and
    // everything stays at 0.
    QTest::newRow("hex, program value is decimal") << "HexSpinBox" << "set" << "32" << -1 << "32" << "32" << "0"
                                                   << "" << "";
    QTest::newRow("hex, program value in hex") << "HexSpinBox" << "set" << "0x20" << -1 << "0" << "0" << "0" << ""
                                               << setError.arg("0x20");
    // The define value is 12 << 8 = 3072. Only the user's change is recorded, as "Set(E, 12)".
    QTest::newRow("slider, user") << "Slider" << "user" << "12" << 8 << "12" << "3072" << "12" << "Set(E, 12)\n"
                                  << "";
    QTest::newRow("slider, program") << "Slider" << "set" << "7" << -1 << "7" << "7" << "0" << "" << "";
    // 2000001 is one above element()'s default range of -100..2000000, so the load is refused and
    // reported.
    QTest::newRow("slider, project out of range") << "Slider" << "load" << "2000001" << -1 << "0" << "0" << "0"
                                                  << "" << loadError.arg("2000001");
    // The stored text keeps every digit it was given. The value answers carry the spin box's 5
    // decimals instead.
    QTest::newRow("double, project keeps every digit")
        << "DoubleSpinBox" << "load" << "1234567.891" << -1 << "1234567.89100" << "1234567.89100" << "1234567.891"
        << "" << "";
    // The stored text is the shortest text that reads back to the same double, here
    // 0.30000000000000004. The shown value rounds this to 0.30000.
    QTest::newRow("double, shortest exact text")
        << "DoubleSpinBox" << "load" << "0.30000000000000004" << -1 << "0.30000" << "0.30000"
        << "0.30000000000000004" << "" << "";
    QTest::newRow("double, user") << "DoubleSpinBox" << "user" << "0.5" << -1 << "0.50000" << "0.50000" << "0.5"
                                  << "Set(E, 0.5)\n" << "";
    QTest::newRow("double, user, large") << "DoubleSpinBox" << "user" << "1234567.5" << -1 << "1234567.50000"
                                         << "1234567.50000" << "1234567.5" << "Set(E, 1234567.5)\n" << "";
    QTest::newRow("double, program") << "DoubleSpinBox" << "set" << "2.25" << -1 << "2.25000" << "2.25000" << "0"
                                     << "" << "";
    // NaN and infinity are refused both when set by a program and when loaded, each with its own
    // message.
    QTest::newRow("double, NaN") << "DoubleSpinBox" << "set" << "nan" << -1 << "0.00000" << "0.00000" << "0" << ""
                                 << setError.arg("nan");
    QTest::newRow("double, infinite project value") << "DoubleSpinBox" << "load" << "inf" << -1 << "0.00000"
                                                    << "0.00000" << "0" << "" << loadError.arg("inf");
    // A knob's program value is cut toward zero: 42.9 becomes 42 and -42.9 becomes -42. A loaded
    // project value keeps its fraction, and only the define value is cut: 42 << 8 = 10752.
    QTest::newRow("knob, program value cut to an integer")
        << "Knob" << "set" << "42.9" << -1 << "42" << "42" << "0" << "" << "";
    QTest::newRow("knob, negative value cut toward zero") << "Knob" << "set" << "-42.9" << -1 << "-42" << "-42"
                                                          << "0" << "" << "";
    QTest::newRow("knob, project value kept whole") << "Knob" << "load" << "42.9" << 8 << "42.9" << "10752"
                                                    << "42.9" << "" << "";
    // A user's value keeps its fraction in the value, the stored text and the recorded line. Only
    // the define value is cut, to 1234567.
    QTest::newRow("knob, user, every digit") << "Knob" << "user" << "1234567.5" << -1 << "1234567.5" << "1234567"
                                             << "1234567.5" << "Set(E, 1234567.5)\n" << "";
    // 2000001 lies off the knob's default scale and "fast" is no number. Both are refused and
    // nothing changes.
    QTest::newRow("knob, off the scale") << "Knob" << "set" << "2000001" << -1 << "0" << "0" << "0" << ""
                                         << setError.arg("2000001");
    QTest::newRow("knob, no number") << "Knob" << "set" << "fast" << -1 << "0" << "0" << "0" << ""
                                     << setError.arg("fast");
}

void TestNumericElements::valueCases()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(int, lsb);
    QFETCH(QString, value);
    QFETCH(QString, defineValue);
    QFETCH(QString, stored);
    QFETCH(QString, recorded);
    QFETCH(QString, error);

    // Uses element()'s default range of -100..2000000.
    QWidget *widget = element(kind);
    ActiveElement *e = active(widget);
    // lsb -1 leaves the define value unshifted. Other values shift it, as the worked rows above
    // show.
    e->setElementProperty("lsb", lsb);
    e->initialize();
    {
        // Every kind starts at 0, in value and stored value.
        const QSignalBlocker blocker(widget);
        setWidgetValue(widget, 0);
    }
    QString line;
    // The user path needs a shown, active window and the focus on the widget. The recorder writes
    // into line only from here on, so the set and load rows always expect an empty recording.
    if (how == QLatin1String("user")) {
        QVERIFY(showAndActivate(top.get()));
        fx->shell.recorder.stream().setString(&line);
        widget->setFocus();
        setWidgetValue(widget, input.toDouble());
    } else if (how == QLatin1String("set")) {
        // Anything that is neither "user" nor "set" loads the input as a project value.
        e->setValue(input, KeywordValue);
    } else {
        e->loadValue(input);
    }
    QCOMPARE(e->value(KeywordValue, 0), value);
    QCOMPARE(e->value(KeywordDefineValue, 0), defineValue);
    QCOMPARE(e->storedValueText(), stored);
    QCOMPARE(line, recorded);
    QCOMPARE(fx->transcript().join('\n'), error);
    // The stored text reads back to the very same number.
    if (error.isEmpty() && how != QLatin1String("set"))
        QVERIFY(e->storedValueText().toDouble() == input.toDouble());
}

void TestNumericElements::keywordAnswers()
{
    // A HexSpinBox answers its type info as "SpinBox". The names pair with allKinds by index.
    const QStringList typeNames{"SpinBox", "SpinBox", "Slider", "DoubleSpinBox", "Knob"};
    for (int i = 0; i < allKinds.size(); ++i) {
        // The reset at the start of each turn makes the transcript hold only this kind's two
        // messages.
        fx->reset();
        ActiveElement *e = active(element(allKinds.at(i)));
        QCOMPARE(e->value(KeywordTypeInfo, 0), typeNames.at(i));
        // None of these kinds has a label or an index. Asking for one gives an empty text and one
        // report.
        QCOMPARE(e->value(KeywordLabel, 0), QString());
        QCOMPARE(e->value(KeywordIndex, 0), QString());
        QCOMPARE(fx->transcript(), QStringList({"Can not return value of type \"label\" from \"E\"",
                                                "Can not return value of type \"index\" from \"E\""}));
        // Only plain values are set.
        e->setValue(QStringLiteral("5"), KeywordDefineValue);
        // The define value keyword is refused even with a valid number, and the message quotes
        // that number.
        QVERIFY2(fx->reported(QStringLiteral("Trying to set \"E\" to invalid value \"5\"")), qPrintable(allKinds.at(i)));
    }
}

void TestNumericElements::initializeRefreshesFormulasAndAsksWhereItShould_data()
{
    // DoubleSpinBox is the only kind whose asks column is false: it makes no recorder child even
    // with a confirmation text set.
    kindRows("asks", {"SpinBox", "HexSpinBox", "Slider", "Knob"});
}

void TestNumericElements::initializeRefreshesFormulasAndAsksWhereItShould()
{
    QFETCH(QString, kind);
    QFETCH(bool, asks);

    // Registering E as a math label makes initialize refresh the formulas, which shows as the
    // single updateMathLabels() signal.
    fx->panel.registries().addMathLabel({QStringLiteral("E")}, nullptr);
    QWidget *widget = element(kind);
    // With a confirmation text set, initialize gives the kinds marked in the asks column a
    // QInputEventRecorder child, and the test checks for that child.
    active(widget)->setElementProperty("confirmation", QStringLiteral("Sure?"));
    SignalLog log(widget);
    active(widget)->initialize();
    QCOMPARE(log.entries, QStringList{"updateMathLabels()"});
    QCOMPARE(widget->findChild<QInputEventRecorder *>() != nullptr, asks);
    // The tooltip begins with the element's name and its current value, which is 0 after
    // initialize.
    QVERIFY(toolTipShown(widget).startsWith(QStringLiteral("E = 0")));
}

void TestNumericElements::programChangeKeepsTheStoredValue_data()
{
    // Only the two spin boxes and the double spin box copy the value of another element named in a
    // program's value.
    kindRows("copiesReferences", {"SpinBox", "HexSpinBox", "DoubleSpinBox"});
}

void TestNumericElements::programChangeKeepsTheStoredValue()
{
    QFETCH(QString, kind);
    QFETCH(bool, copiesReferences);

    // The range is 0..255, with one action: an unconditional setDef of A.
    QWidget *widget = element(kind, 0, 255, {"changed_setDef", "", "A"});
    ActiveElement *e = active(widget);
    e->initialize();
    // The load sets both the shown and the stored value to 3. This is the baseline that the
    // program change below must not touch.
    e->loadValue(QStringLiteral("3"));
    SignalLog log(widget);

    e->setValue(QStringLiteral("7"), KeywordValue);
    QCOMPARE(widgetValue(widget), 7.0);
    QCOMPARE(e->storedValueText(), QStringLiteral("3"));
    // Its signals are blocked while the value and the actions are set: only
    // the formula refresh after unblocking gets out.
    QCOMPARE(log.entries, QStringList{"updateMathLabels()"});
    // A program change still marks the shell as modified and updates the tooltip to the new value
    // 7.
    QVERIFY(fx->shell.modified);
    QVERIFY(toolTipShown(widget).startsWith(QStringLiteral("E = 7")));

    // The last lock gone, the stored value is shown again.
    e->reapplyStoredValue();
    QCOMPARE(widgetValue(widget), 3.0);

    // A reference copies another element's value, except on a slider or a knob.
    auto *other = new SpinBox(QStringLiteral("OTHER"), top.get());
    other->setHost(&fx->panel);
    other->setValue(42);
    fx->panel.registerElement(QStringLiteral("OTHER"), other);
    e->setValue(QStringLiteral("OTHER"), KeywordValue);
    // The slider and the knob refuse the name, report it, and keep showing 3, the value reapplied
    // above.
    QCOMPARE(widgetValue(widget), copiesReferences ? 42.0 : 3.0);
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"E\" to invalid value \"OTHER\"")), !copiesReferences);
}

void TestNumericElements::userChangeRunsTheActionsOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("entries");

    // This is the order in which signals leave one user change: the user signal first, then the
    // actions in list order, and the formula refresh last.
    const QStringList withScripts{"changedByUser()", "changed_setDef(A)", "changed_setDef(B)",
                                  "changed_runScript(S)", "changed_sendUSB(01)", "changed_recData(r)",
                                  "updateMathLabels()"};
    QStringList withoutScripts = withScripts;
    // The double spin box runs no scripts, so its expected list differs only by the missing
    // runScript entry.
    withoutScripts.removeAll(QStringLiteral("changed_runScript(S)"));
    for (const QString &kind : allKinds)
        QTest::newRow(qPrintable(kind)) << kind << (kind == QLatin1String("DoubleSpinBox") ? withoutScripts : withScripts);
}

void TestNumericElements::userChangeRunsTheActionsOnce()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, entries);

    // The event is not compared; the condition is; kinds the element does
    // not run are skipped with their items.
    QWidget *widget = element(kind, 0, 255,
                              {"changed_setDef", "", "A", "selected_setDef", "", "B", "changed_runScript", "", "S",
                               "changed_loadFile", "", "f", "changed_sendUSB", "E>4", "01", "r", "",
                               "changed_setDef", "0", "C"});
    // With the value at 5, the condition E>4 holds, so sendUSB(01) and recData(r) run. The final
    // setDef's condition "0" keeps C out, and loadFile leaves no entry. selected_setDef still
    // runs, because its event is not compared.
    fx->panel.registerElement(QStringLiteral("E"), active(widget));
    // A panel reset initializes again: the connection stays single.
    active(widget)->initialize();
    // The second initialize must not add a second connection. If it did, every entry would appear
    // twice in the log.
    active(widget)->initialize();
    SignalLog log(widget);
    // With the signals not blocked, this counts as a user's change: the stored text becomes "5",
    // the shell is marked modified, and cfg.h is marked as changed.
    setWidgetValue(widget, 5);
    QCOMPARE(log.entries, entries);
    QCOMPARE(active(widget)->storedValueText(), QStringLiteral("5"));
    QVERIFY(fx->shell.modified);
    QCOMPARE(fx->panel.header().changedHeaders.value(QStringLiteral("cfg.h")), true);
}

void TestNumericElements::acceptsBitRange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("msb");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("newMax");

    // 0x40000000 matches the slider's default open range.
    const double open = 0x40000000;
    for (const char *kind : {"Slider", "Knob"}) {
        const QByteArray name(kind);
        // msb 6 and lsb 4 make a 3-bit field that holds at most 7, so the open maximum narrows to
        // 7. msb 7 and lsb 4 make 4 bits, which hold at most 15.
        QTest::newRow(name + ", 3 bits narrow an open range") << kind << -open << open << 6 << 4 << true << 7.0;
        QTest::newRow(name + ", maximum still open") << kind << 0.0 << open << 7 << 4 << true << 15.0;
        // A closed range is never narrowed. 0..10 needs more than 3 bits, since 10 > 7, so it is
        // refused. 0..7 fits, and a minimum of -1 fits no field.
        QTest::newRow(name + ", 0..10 refuses 3 bits") << kind << 0.0 << 10.0 << 2 << 0 << false << 10.0;
        QTest::newRow(name + ", 0..7 takes 3 bits") << kind << 0.0 << 7.0 << 2 << 0 << true << 7.0;
        QTest::newRow(name + ", negative minimum") << kind << -1.0 << 7.0 << 2 << 0 << false << 7.0;
        // msb and lsb both -1 mean the whole define. It is accepted, and the range stays as it
        // was.
        QTest::newRow(name + ", whole define") << kind << 0.0 << 10.0 << -1 << -1 << true << 10.0;
        // The widest fields take what an int holds.
        QTest::newRow(name + ", 31 bits") << kind << -open << open << 30 << 0 << true << 2147483647.0;
        QTest::newRow(name + ", 32 bits") << kind << -open << open << 31 << 0 << true << 2147483647.0;
    }
    // A 0..100 knob refuses bits 7..4, since 100 is more than the 15 a 4-bit field holds.
    QTest::newRow("knob 0..100 refuses 4 bits") << "Knob" << 0.0 << 100.0 << 7 << 4 << false << 100.0;
    // On a hex spin box, bits 7..0 narrow the open range to 255.
    QTest::newRow("hex spin box narrows too") << "HexSpinBox" << -open << open << 7 << 0 << true << 255.0;
    // A spin box holds every field of up to 32 bits whole (tst_valueelements
    // has the narrowing of its open range).
    QTest::newRow("hex spin box 0..0xFFFFFFFF takes 32 bits") << "HexSpinBox" << 0.0 << 4294967295.0 << 31 << 0
                                                              << true << 4294967295.0;
    // Bits 31..1 are 31 bits, which hold at most 2147483647. That is below the range's 4294967295,
    // so the field is refused.
    QTest::newRow("hex spin box 0..0xFFFFFFFF refuses 31 bits") << "HexSpinBox" << 0.0 << 4294967295.0 << 31 << 1
                                                                << false << 4294967295.0;
    // A 64-bit field narrows the open maximum only as far as the hex spin box holds, which is
    // 4294967295.
    QTest::newRow("hex spin box: a 64-bit field gives what it holds") << "HexSpinBox" << -open << open << 63 << 0
                                                                      << true << 4294967295.0;
    QTest::newRow("double: a whole define") << "DoubleSpinBox" << 0.0 << 10.0 << -1 << -1 << true << 10.0;
    // For a double spin box, an msb of -1 alone means the whole define. Any real field is refused.
    QTest::newRow("double: only msb -1") << "DoubleSpinBox" << 0.0 << 10.0 << -1 << 3 << true << 10.0;
    QTest::newRow("double: never a field") << "DoubleSpinBox" << 0.0 << 10.0 << 3 << 0 << false << 10.0;
}

void TestNumericElements::acceptsBitRange()
{
    QFETCH(QString, kind);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, msb);
    QFETCH(int, lsb);
    QFETCH(bool, accepted);
    QFETCH(double, newMax);

    QWidget *widget = element(kind, min, max);
    QCOMPARE(active(widget)->acceptsBitRange(msb, lsb), accepted);
    // Each kind keeps its top under a different name: upperBound for a knob, maximum for the
    // others. A spin box's maximum is widened from qint64.
    const double maximum = kind == QLatin1String("Knob") ? qobject_cast<Knob *>(widget)->upperBound()
        : kind == QLatin1String("Slider")                ? qobject_cast<QSlider *>(widget)->maximum()
        : kind == QLatin1String("DoubleSpinBox")         ? qobject_cast<QDoubleSpinBox *>(widget)->maximum()
                                                         : double(qobject_cast<SpinBox *>(widget)->maximum());
    QCOMPARE(maximum, newMax);
}

void TestNumericElements::lockAndEnable_data()
{
    // DoubleSpinBox is the only kind that stays disabled after enable(true) while a lock holds it.
    kindRows("enabledWhileLocked", {"SpinBox", "HexSpinBox", "Slider", "Knob"});
}

void TestNumericElements::lockAndEnable()
{
    QFETCH(QString, kind);
    QFETCH(bool, enabledWhileLocked);

    QWidget *widget = element(kind, 0, 255);
    ActiveElement *e = active(widget);
    // 9 is the loaded value that a lock is laid over and that the element returns to once the lock
    // is gone.
    e->loadValue(QStringLiteral("9"));
    // The lock named A sets the value to 4 and disables the widget.
    e->addLock(QStringLiteral("A"), QStringLiteral("4"), KeywordValue);
    QCOMPARE(widgetValue(widget), 4.0);
    QVERIFY(!widget->isEnabled());
    e->enable(true);
    QCOMPARE(widget->isEnabled(), enabledWhileLocked);
    e->removeLock(QStringLiteral("A"));
    QVERIFY(widget->isEnabled());
    // Removing the last lock enables the widget again and shows the loaded 9.
    QCOMPARE(widgetValue(widget), 9.0);
    // No kind sends locks of its own.
    SignalLog log(widget);
    // applyLocks sends no signal for any of these kinds.
    e->applyLocks();
    QVERIFY(log.entries.isEmpty());
}

void TestNumericElements::deletedInItsOwnSetValue_data()
{
    kindRows();
}

void TestNumericElements::deletedInItsOwnSetValue()
{
    QFETCH(QString, kind);

    // A sendUSB wait runs the event loop with the element's signals blocked;
    // the panel may go meanwhile.
    QPointer<QWidget> widget = element(kind, 0, 255, {"changed_sendUSB", "", "01", "r", "30"});
    active(widget)->initialize();
    // The lambda captures widget by reference and deletes through the same QPointer, which clears
    // it.
    QTimer::singleShot(5, this, [&] { delete widget.data(); });
    // The 5 ms timer fires inside this call, while the sendUSB action waits. After setValue
    // returns, the widget must be gone and the shell must not be marked modified.
    active(widget)->setValue(QStringLiteral("5"), KeywordValue);
    QVERIFY(widget.isNull());
    QVERIFY(!fx->shell.modified);
}

// ---------------------------------------------------------------------------
// The gate

// A text applied by a rule: a define value (-d, Python) is a number literal,
// a script's set value a decimal number. What the element cannot hold in
// that form is refused and leaves it at 3; nothing is ever clamped or read
// as 0.
void TestNumericElements::textsByRule_data()
{
    QTest::addColumn<QString>("kind");
    // The range starts at 0, so a negative text is below it.
    QTest::addColumn<double>("max"); // the range is [0, max]
    QTest::addColumn<bool>("define"); // ApplyRule::Define, else User
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // -1: refused

    // 4294967295 is 2^32 - 1, the top used in the hex spin box rows.
    const double top = 4294967295.0;
    for (const char *kind : {"SpinBox", "Slider", "Knob"}) {
        const QByteArray name(kind);
        QTest::newRow(name + ", user decimal") << kind << 100.0 << false << "42" << 42.0;
        // Blanks around a decimal number are accepted, so " 100 " at the top of 0..100 is taken.
        QTest::newRow(name + ", user at the top") << kind << 100.0 << false << " 100 " << 100.0;
        QTest::newRow(name + ", user text") << kind << 100.0 << false << "abc" << -1.0;
        QTest::newRow(name + ", user empty") << kind << 100.0 << false << "" << -1.0;
        QTest::newRow(name + ", user above the range") << kind << 100.0 << false << "200" << -1.0;
        QTest::newRow(name + ", user below the range") << kind << 100.0 << false << "-1" << -1.0;
        // Under the User rule, texts are decimal, so "0x10" and "2.5" are refused. Under the
        // Define rule, number literals are read: 0x10 = 16 and 0b11 = 3, while 0x65 = 101 lies
        // above 100.
        QTest::newRow(name + ", user hex is no decimal") << kind << 100.0 << false << "0x10" << -1.0;
        QTest::newRow(name + ", user fraction") << kind << 100.0 << false << "2.5" << -1.0;
        QTest::newRow(name + ", define hex") << kind << 100.0 << true << "0x10" << 16.0;
        QTest::newRow(name + ", define binary") << kind << 100.0 << true << "0b11" << 3.0;
        QTest::newRow(name + ", define text") << kind << 100.0 << true << "abc" << -1.0;
        QTest::newRow(name + ", define above the range") << kind << 100.0 << true << "0x65" << -1.0;
    }
    QTest::newRow("hex spin box, user 32-bit maximum") << "HexSpinBox" << top << false << "4294967295" << top;
    // Even a hex spin box takes only decimal texts under the User rule, so "0xFFFFFFFF" is refused
    // here. The Define rule accepts it, and refuses 0x100000000 = 2^32.
    QTest::newRow("hex spin box, user hex maximum") << "HexSpinBox" << top << false << "0xFFFFFFFF" << -1.0;
    QTest::newRow("hex spin box, user beyond 32 bits") << "HexSpinBox" << top << false << "4294967296" << -1.0;
    // A decimal text beyond 64 bits is refused, like any other value the box cannot hold.
    QTest::newRow("hex spin box, user beyond 64 bits") << "HexSpinBox" << top << false << "99999999999999999999"
                                                       << -1.0;
    QTest::newRow("hex spin box, define hex maximum") << "HexSpinBox" << top << true << "0xFFFFFFFF" << top;
    QTest::newRow("hex spin box, define beyond 32 bits") << "HexSpinBox" << top << true << "0x100000000" << -1.0;
    // Under the User rule, a double spin box takes fractions and exponents (1e1 = 10) but refuses
    // hex and infinity. The Define rule reads 0x10 as 16.
    QTest::newRow("double, user fraction") << "DoubleSpinBox" << 100.0 << false << "2.5" << 2.5;
    QTest::newRow("double, user exponent") << "DoubleSpinBox" << 100.0 << false << "1e1" << 10.0;
    QTest::newRow("double, user text") << "DoubleSpinBox" << 100.0 << false << "abc" << -1.0;
    QTest::newRow("double, user hex") << "DoubleSpinBox" << 100.0 << false << "0x10" << -1.0;
    QTest::newRow("double, user above the range") << "DoubleSpinBox" << 100.0 << false << "100.5" << -1.0;
    QTest::newRow("double, user infinite") << "DoubleSpinBox" << 100.0 << false << "inf" << -1.0;
    QTest::newRow("double, define hex") << "DoubleSpinBox" << 100.0 << true << "0x10" << 16.0;
    QTest::newRow("double, define text") << "DoubleSpinBox" << 100.0 << true << "abc" << -1.0;
}

void TestNumericElements::textsByRule()
{
    QFETCH(QString, kind);
    QFETCH(double, max);
    QFETCH(bool, define);
    QFETCH(QString, text);
    QFETCH(double, value);

    // The single setDef action on A shows in the signal log whenever a text is taken.
    QWidget *widget = element(kind, 0, max, {"changed_setDef", "", "A"});
    active(widget)->initialize();
    // 3 is the value a refused text must leave. The log starts after this, so only the signals of
    // applyText count.
    setWidgetValue(widget, 3);
    SignalLog log(widget);
    bool changed = false;
    // The callback passed to applyText sets changed. The refused rows expect it not to run, and
    // the accepted rows expect it to run.
    const ApplyResult result = interfaceCast<SettableElement>(widget)->applyText(
        text, define ? ApplyRule::Define : ApplyRule::User, [&changed] { changed = true; });
    // A refused text gives InvalidValue, leaves 3, skips the callback, and emits no signal at all.
    if (value < 0) {
        QCOMPARE(result.outcome, ApplyResult::InvalidValue);
        QCOMPARE(widgetValue(widget), 3.0);
        QVERIFY(!changed);
        QCOMPARE(log.entries, QStringList());
        return;
    }
    QVERIFY(result.ok());
    QVERIFY(changed);
    QCOMPARE(widgetValue(widget), value);
    QVERIFY(log.entries.contains(QStringLiteral("changed_setDef(A)")));
}

// A project value is decimal, as the project writer writes it: one the
// element cannot hold is reported and changes nothing.
void TestNumericElements::projectValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");

    for (const char *kind : {"SpinBox", "Slider", "DoubleSpinBox", "Knob"}) {
        const QByteArray name(kind);
        // The range is 1..16. The top, 16, is taken, while -4, 17, a word and a hex literal are
        // all refused.
        QTest::newRow(name + ", the top") << kind << 1.0 << 16.0 << "16" << true;
        QTest::newRow(name + ", below the range") << kind << 1.0 << 16.0 << "-4" << false;
        QTest::newRow(name + ", above the range") << kind << 1.0 << 16.0 << "17" << false;
        QTest::newRow(name + ", text") << kind << 1.0 << 16.0 << "abc" << false;
        QTest::newRow(name + ", hex") << kind << 1.0 << 16.0 << "0x10" << false;
    }
    // The integer kinds, the hex spin box included, refuse the fraction 8.5.
    for (const char *kind : {"SpinBox", "HexSpinBox", "Slider"}) {
        const QByteArray name(kind);
        QTest::newRow(name + ", fraction") << kind << 1.0 << 16.0 << "8.5" << false;
    }
    // 4294967300 lies beyond 32 bits, while 4294967295 is the largest value that is taken.
    QTest::newRow("hex spin box, beyond 32 bits") << "HexSpinBox" << 0.0 << 4294967295.0 << "4294967300" << false;
    QTest::newRow("hex spin box, 32-bit maximum") << "HexSpinBox" << 0.0 << 4294967295.0 << "4294967295" << true;
    // The floating-point kinds keep a fraction as the user left it.
    QTest::newRow("double spin box, fraction") << "DoubleSpinBox" << 1.0 << 16.0 << "8.5" << true;
    QTest::newRow("double spin box, infinite") << "DoubleSpinBox" << 1.0 << 16.0 << "inf" << false;
}

void TestNumericElements::projectValues()
{
    QFETCH(QString, kind);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, text);
    QFETCH(bool, taken);

    QWidget *widget = element(kind, min, max);
    // Both the widget and the stored value start at 3, so a refused load must leave both at 3.
    setWidgetValue(widget, 3);
    active(widget)->loadValue(QStringLiteral("3"));
    active(widget)->loadValue(text);
    QCOMPARE(widgetValue(widget), taken ? text.toDouble() : 3.0);
    QCOMPARE(active(widget)->storedValueText().toDouble(), taken ? text.toDouble() : 3.0);
    // A load is reported exactly when it is refused, and the message quotes the text as it was
    // given.
    QCOMPARE(fx->reported(QStringLiteral("Trying to load \"E\" with invalid value \"%1\"").arg(text)), !taken);
}

// The bounds of the range that a register field of the width cannot hold,
// which the panel reader names as mistakes.
void TestNumericElements::valuesBeyondField_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("beyond");

    for (const char *kind : {"SpinBox", "HexSpinBox", "Slider", "Knob"}) {
        const QByteArray name(kind);
        // A width of 4 bits holds 0..15, so a maximum of 255 is named. No field holds a negative
        // minimum. A width of 1 holds 0..1, so -2..2 names both bounds, the minimum first.
        QTest::newRow(name + ", fits") << kind << 0.0 << 15.0 << 4 << QStringList();
        QTest::newRow(name + ", maximum beyond") << kind << 0.0 << 255.0 << 4 << QStringList{"Range maximum 255"};
        QTest::newRow(name + ", negative minimum") << kind << -1.0 << 3.0 << 2
                                                   << QStringList{"Range minimum -1"};
        QTest::newRow(name + ", both") << kind << -2.0 << 2.0 << 1
                                       << QStringList{"Range minimum -2", "Range maximum 2"};
    }
    // 32 bits hold 0..4294967295. On 31 bits, the maximum is more than 2147483647.
    QTest::newRow("hex spin box, every bit of 32") << "HexSpinBox" << 0.0 << 4294967295.0 << 32 << QStringList();
    QTest::newRow("hex spin box, 32 bits on 31")
        << "HexSpinBox" << 0.0 << 4294967295.0 << 31 << QStringList{"Range maximum 4294967295"};
}

void TestNumericElements::valuesBeyondField()
{
    QFETCH(QString, kind);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, width);
    QFETCH(QStringList, beyond);

    // The element must offer FieldValuesElement. valuesBeyondField gives one text per bound that
    // lies outside the field, and an empty list when the range fits.
    const FieldValuesElement *field = interfaceCast<FieldValuesElement>(element(kind, min, max));
    QVERIFY(field);
    QCOMPARE(field->valuesBeyondField(width), beyond);
}

// ---------------------------------------------------------------------------
// Defaults

void TestNumericElements::integerDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<double>("shown"); // 3 before
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("error");

    // Defaults are read as literals or with a value= prefix: 0x20 = 32 and 0b110 = 6. A label=
    // prefix is refused.
    for (const char *kind : {"HexSpinBox", "Slider", "Knob"}) {
        const QByteArray name(kind);
        QTest::newRow(name + ", hex literal") << kind << 0.0 << 100.0 << "0x20" << 32.0 << "32" << false;
        QTest::newRow(name + ", value prefix") << kind << 0.0 << 100.0 << "value=5" << 5.0 << "5" << false;
        QTest::newRow(name + ", binary literal") << kind << 0.0 << 100.0 << "0b110" << 6.0 << "6" << false;
        QTest::newRow(name + ", the maximum") << kind << 0.0 << 100.0 << "100" << 100.0 << "100" << false;
        // An empty default takes the value in the range nearest to 0: 10 for 10..20 and -5 for
        // -10..-5.
        QTest::newRow(name + ", empty, minimum 10") << kind << 10.0 << 20.0 << "" << 10.0 << "10" << false;
        QTest::newRow(name + ", empty, all negative") << kind << -10.0 << -5.0 << "" << -5.0 << "-5" << false;
        // Refused, never clamped: the element keeps its value.
        QTest::newRow(name + ", above the range") << kind << 0.0 << 100.0 << "200" << 3.0 << "3" << true;
        QTest::newRow(name + ", below the range") << kind << 0.0 << 100.0 << "-1" << 3.0 << "3" << true;
        // 0xFFFFFFFFFFFFFFFF is refused, and the element keeps 3.
        QTest::newRow(name + ", beyond 64 bits") << kind << 0.0 << 100.0 << "0xFFFFFFFFFFFFFFFF" << 3.0 << "3"
                                                 << true;
        QTest::newRow(name + ", label prefix") << kind << 0.0 << 100.0 << "label=5" << 3.0 << "3" << true;
        QTest::newRow(name + ", no literal") << kind << 0.0 << 100.0 << "abc" << 3.0 << "3" << true;
        // The starting value here is qBound(10, 3, 20) = 10, and the refused default leaves it
        // there.
        QTest::newRow(name + ", no literal, minimum 10") << kind << 10.0 << 20.0 << "abc" << 10.0 << "10" << true;
    }
}

void TestNumericElements::integerDefaults()
{
    QFETCH(QString, kind);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, defaultText);
    QFETCH(double, shown);
    QFETCH(QString, stored);
    QFETCH(bool, error);

    QWidget *widget = element(kind, min, max);
    // qBound moves the starting 3 into the row's range, so the refused rows have a known value to
    // keep.
    setWidgetValue(widget, qBound(min, 3.0, max));
    active(widget)->setElementProperty("my_default", defaultText);
    active(widget)->resetToDefault();
    QCOMPARE(widgetValue(widget), shown);
    QCOMPARE(active(widget)->storedValueText(), stored);
    // Only refused defaults are reported, with the default quoted exactly as written.
    QCOMPARE(fx->reported(QStringLiteral("Trying to set \"E\" to invalid value \"%1\"").arg(defaultText)), error);
}

// Why a default is no value the element holds: one reading of the default
// for the reset and for this answer.
void TestNumericElements::defaultProblems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("problem");

    // This suffix names the integer range and follows only the not-a-number and beyond-64-bit
    // messages. Out-of-range messages give the range in their own form.
    const QString range = QStringLiteral(" (expected an integer in 0..10)");
    for (const char *kind : {"SpinBox", "HexSpinBox", "Slider", "Knob"}) {
        const QByteArray name(kind);
        QTest::newRow(name + ", none") << kind << 0.0 << 10.0 << "" << "";
        QTest::newRow(name + ", decimal") << kind << 0.0 << 10.0 << "7" << "";
        QTest::newRow(name + ", hex") << kind << 0.0 << 10.0 << "0xA" << "";
        // "(0x3u)" is a hex literal written in C form, with parentheses and a u suffix, and it is
        // accepted.
        QTest::newRow(name + ", C hex literal") << kind << 0.0 << 10.0 << "(0x3u)" << "";
        QTest::newRow(name + ", value prefix") << kind << 0.0 << 10.0 << "value=5" << "";
        QTest::newRow(name + ", a word") << kind << 0.0 << 10.0 << "abc"
                                         << "Default value \"abc\" is not a number" + range;
        QTest::newRow(name + ", no hex digits") << kind << 0.0 << 10.0 << "0xZZ"
                                                << "Default value \"0xZZ\" is not a number" + range;
        QTest::newRow(name + ", a fraction") << kind << 0.0 << 10.0 << "1.5"
                                             << "Default value \"1.5\" is not a number" + range;
        QTest::newRow(name + ", label prefix") << kind << 0.0 << 10.0 << "label=5"
                                               << "Default value \"label=5\" is not a number" + range;
        // A number beyond 64 bits has its own message, distinct from text that is no number at
        // all.
        QTest::newRow(name + ", beyond 64 bits")
            << kind << 0.0 << 10.0 << "99999999999999999999999"
            << "Default value 99999999999999999999999 is beyond what the element can hold" + range;
        QTest::newRow(name + ", hex beyond 64 bits")
            << kind << 0.0 << 10.0 << "0x1FFFFFFFFFFFFFFFF"
            << "Default value 0x1FFFFFFFFFFFFFFFF is beyond what the element can hold" + range;
        QTest::newRow(name + ", above the range") << kind << 0.0 << 10.0 << "20"
                                                  << "Default value 20 is out of allowed range: 0..10";
        QTest::newRow(name + ", below the range") << kind << 0.0 << 10.0 << "-1"
                                                  << "Default value -1 is out of allowed range: 0..10";
        // The value= prefix is dropped from the message, which quotes 0x1F.
        QTest::newRow(name + ", hex above the range") << kind << 0.0 << 10.0 << "value=0x1F"
                                                      << "Default value 0x1F is out of allowed range: 0..10";
    }
    // What each kind holds: the spin boxes every 32-bit number, signed or
    // not; the slider and the knob what an int holds.
    const double top = 4294967295.0;
    QTest::newRow("hex spin box, every bit") << "HexSpinBox" << 0.0 << top << "0xFFFFFFFF" << "";
    // The spin box holds -2147483648 through 4294967295, so -2147483649 lies beyond what it can
    // hold.
    QTest::newRow("spin box, lowest int") << "SpinBox" << -2147483648.0 << top << "-2147483648" << "";
    QTest::newRow("hex spin box, 2^32")
        << "HexSpinBox" << 0.0 << top << "0x100000000"
        << "Default value 0x100000000 is beyond what the element can hold (expected an integer in 0..4294967295)";
    QTest::newRow("spin box, below the lowest int")
        << "SpinBox" << -2147483648.0 << top << "-2147483649"
        << "Default value -2147483649 is beyond what the element can hold (expected an integer in "
           "-2147483648..4294967295)";
    // The slider stops at 2147483647, so 0xFFFFFFFF is beyond what it holds, not merely out of
    // range.
    QTest::newRow("slider, 0xFFFFFFFF") << "Slider" << 0.0 << 2147483647.0 << "0xFFFFFFFF"
                                        << "Default value 0xFFFFFFFF is beyond what the element can hold (expected "
                                           "an integer in 0..2147483647)";
    // On a knob's fractional scale, the range message reads 0.5..2.5.
    QTest::newRow("knob, fractional scale") << "Knob" << 0.5 << 2.5 << "3"
                                            << "Default value 3 is out of allowed range: 0.5..2.5";
}

void TestNumericElements::defaultProblems()
{
    QFETCH(QString, kind);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, defaultText);
    QFETCH(QString, problem);

    QWidget *widget = element(kind, min, max);
    active(widget)->setElementProperty("my_default", defaultText);
    // defaultProblem is empty for a usable default. Otherwise it is the first reason in the row,
    // such as not a number, beyond what the element holds, or out of range.
    QCOMPARE(interfaceCast<AttributedElement>(widget)->defaultProblem(), problem);
    // Asking reports nothing and leaves the element as it was.
    QCOMPARE(fx->transcript(), QStringList());
    // The element keeps the value it had when built, qBound(min, 0, max). For example, that is 0.5
    // on the 0.5..2.5 knob.
    QCOMPARE(widgetValue(widget), qBound(min, 0.0, max));
}

void TestNumericElements::doubleDefaults_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("refused");

    // The decimals follow the default's text: "2.50" gives 2 and "3." gives 0, while a text with
    // no point keeps 5. The stored text drops trailing zeros.
    QTest::newRow("two decimals") << 0.0 << 10.0 << "2.50" << 2 << "2.50" << "2.5" << false;
    QTest::newRow("no point keeps 5") << 0.0 << 10.0 << "3" << 5 << "3.00000" << "3" << false;
    QTest::newRow("point without decimals") << 0.0 << 10.0 << "3." << 0 << "3" << "3" << false;
    QTest::newRow("rounded to the decimals shown") << 0.0 << 10.0 << "2.125" << 3 << "2.125" << "2.125" << false;
    // An empty default takes the value in the range nearest to 0: 1.5 for 1.5..10, and 0 for
    // -1.5..10.
    QTest::newRow("empty, minimum above 0") << 1.5 << 10.0 << "" << 5 << "1.50000" << "1.5" << false;
    QTest::newRow("empty, minimum below 0") << -1.5 << 10.0 << "" << 5 << "0.00000" << "0" << false;
    // A default the spin box cannot hold is refused, never clamped nor read
    // as 0: the spin box keeps its value and its decimals.
    QTest::newRow("above the range") << 0.0 << 10.0 << "200.5" << 5 << "7.00000" << "7" << true;
    QTest::newRow("no number") << 1.5 << 10.0 << "fast" << 5 << "7.00000" << "7" << true;
    QTest::newRow("infinite") << 0.0 << 10.0 << "inf" << 5 << "7.00000" << "7" << true;
}

void TestNumericElements::doubleDefaults()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, defaultText);
    QFETCH(int, decimals);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(bool, refused);

    auto *spin = qobject_cast<DoubleSpinBox *>(element(QStringLiteral("DoubleSpinBox"), min, max,
                                                       {"changed_setDef", "", "A"}));
    // 7 is the value, and "7" the stored text, that the refused rows expect to be left unchanged.
    spin->setValue(7.0);
    spin->initialize();
    spin->setElementProperty("my_default", defaultText);
    // The log starts here, so only the signals of resetToDefault count. It stays empty when the
    // default is refused.
    SignalLog log(spin);
    spin->resetToDefault();
    QCOMPARE(spin->decimals(), decimals);
    QCOMPARE(spin->value(KeywordValue, 0), value);
    QCOMPARE(spin->storedValueText(), stored);
    if (refused) {
        QVERIFY(log.entries.isEmpty());
        QVERIFY(fx->reported(QStringLiteral("Trying to set \"E\" to invalid value \"%1\"").arg(defaultText)));
        return;
    }
    // Not blocked: the user's path runs, actions included; nothing is reported.
    QVERIFY(log.entries.contains(QStringLiteral("changed_setDef(A)")));
    QCOMPARE(fx->transcript(), QStringList());
}

// ---------------------------------------------------------------------------
// SpinBox and HexSpinBox over both 32-bit ranges

// Every way in: a project value, a program's value, the user's change, a
// define value (-d, a project's define lines, Python) and the script's Set.
void TestNumericElements::wholeRegisterValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("defineValue");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("recorded");

    // 4294967295 is taken through every path. A program's set still leaves the stored text at "0".
    QTest::newRow("hex, project, top") << "HexSpinBox" << "load" << "4294967295" << -1 << "4294967295"
                                       << "4294967295" << "4294967295" << "";
    QTest::newRow("hex, program, top") << "HexSpinBox" << "set" << "4294967295" << -1 << "4294967295"
                                       << "4294967295" << "0" << "";
    QTest::newRow("hex, user, top") << "HexSpinBox" << "user" << "4294967295" << -1 << "4294967295"
                                    << "4294967295" << "4294967295" << "Set(E, 4294967295)\n";
    // Recorded only as the user's change of the focused box.
    QTest::newRow("spin box, define in hex") << "SpinBox" << "define" << "0xFFFFFFFF" << -1 << "4294967295"
                                             << "4294967295" << "4294967295" << "";
    // "(0x80000000u)" is 2^31 = 2147483648, written as C writes it. Define and script paths change
    // the stored text but record nothing.
    QTest::newRow("spin box, define as C writes it") << "SpinBox" << "define" << "(0x80000000u)" << -1
                                                     << "2147483648" << "2147483648" << "2147483648" << "";
    QTest::newRow("spin box, script Set") << "SpinBox" << "script" << "4294967295" << -1 << "4294967295"
                                          << "4294967295" << "4294967295" << "";
    // -2147483648 is shown and stored signed. The define value is its unsigned pattern 0x80000000
    // = 2147483648.
    QTest::newRow("spin box, project, bottom") << "SpinBox" << "load" << "-2147483648" << -1 << "-2147483648"
                                               << "2147483648" << "-2147483648" << "";
    // The define value is the unsigned 32-bit number shifted at the 64 bits
    // a register holds: no high bit is cut off.
    QTest::newRow("hex, shifted by lsb") << "HexSpinBox" << "load" << "268435455" << 4 << "268435455"
                                         << "4294967280" << "268435455" << "";
    // 0xFFFFFFFF << 4 = 68719476720, which needs 36 bits, and the define value keeps the bits
    // above bit 31.
    QTest::newRow("hex, top bit shifted past bit 31") << "HexSpinBox" << "load" << "4294967295" << 4 << "4294967295"
                                                      << "68719476720" << "4294967295" << "";
}

void TestNumericElements::wholeRegisterValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(int, lsb);
    QFETCH(QString, value);
    QFETCH(QString, defineValue);
    QFETCH(QString, stored);
    QFETCH(QString, recorded);

    // Uses the spin box's full range, which rangeToolTip below reports as -2147483648..4294967295.
    auto *box = qobject_cast<SpinBox *>(element(kind, double(SpinBox::lowestValue), double(SpinBox::highestValue)));
    QVERIFY(box);
    box->setElementProperty("lsb", lsb);
    box->initialize();
    {
        const QSignalBlocker blocker(box);
        box->setValue(qint64(0));
    }
    QString line;
    // The recorder collects output from every path, so the rows show that only the user's change
    // is recorded.
    fx->shell.recorder.stream().setString(&line);
    if (how == QLatin1String("user")) {
        QVERIFY(showAndActivate(top.get()));
        box->setFocus();
        // toLongLong is used because 4294967295 does not fit in an int.
        box->setValue(input.toLongLong());
    } else if (how == QLatin1String("set")) {
        active(box)->setValue(input, KeywordValue);
    } else if (how == QLatin1String("define")) {
        // With no callback, the Define rule reads number literals, and the User rule, used by the
        // script's Set, reads decimal texts.
        QVERIFY(box->applyText(input, ApplyRule::Define, {}).ok());
    } else if (how == QLatin1String("script")) {
        QVERIFY(box->applyText(input, ApplyRule::User, {}).ok());
    } else {
        box->loadValue(input);
    }
    QCOMPARE(QString::number(box->value()), value);
    QCOMPARE(box->value(KeywordValue, 0), value);
    QCOMPARE(box->value(KeywordDefineValue, 0), defineValue);
    // fieldBits gives the unshifted pattern. Shifted by lsb it must equal the define value, for
    // example 268435455 << 4 = 4294967280.
    quint64 bits = 0;
    QVERIFY(box->fieldBits(&bits));
    QCOMPARE(QString::number(lsb < 0 ? bits : bits << lsb), defineValue);
    QCOMPARE(box->storedValueText(), stored);
    QCOMPARE(line, recorded);
    QCOMPARE(fx->transcript(), QStringList());
    // The project's text loads back to the very same number.
    box->loadValue(box->value(KeywordValue, 0));
    QCOMPARE(box->value(KeywordValue, 0), value);
    // A lock to the value is one the box takes; one past its top is not.
    QVERIFY(box->acceptsLockValue(value, false));
    QVERIFY(!box->acceptsLockValue(QStringLiteral("4294967296"), false));
    QCOMPARE(box->rangeToolTip(), QStringLiteral("Range: -2147483648..4294967295"));
}

void TestNumericElements::stepping_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("wrapping");
    QTest::addColumn<qint64>("after");

    // top is 2^32 - 1 and bottom is -2^31.
    const qint64 top = 0xFFFFFFFF;
    const qint64 bottom = -0x80000000LL;
    // Without wrapping, steps stop at the bounds. A single step or ten steps at the top stay
    // there, and a 0x100 step from top - 5 stops at the top.
    QTest::newRow("up to the top") << qint64(0) << top << top - 1 << qint64(1) << 1 << false << top;
    QTest::newRow("up at the top stays") << qint64(0) << top << top << qint64(1) << 1 << false << top;
    QTest::newRow("a page up at the top stays") << qint64(0) << top << top << qint64(1) << 10 << false << top;
    QTest::newRow("a wide step stops at the top") << qint64(0) << top << top - 5 << qint64(0x100) << 1 << false
                                                  << top;
    // 0x7FFFFFFF + 1 crosses into bit 31 and stays positive.
    QTest::newRow("across bit 31") << qint64(0) << top << qint64(0x7FFFFFFF) << qint64(1) << 1 << false
                                   << qint64(0x80000000);
    QTest::newRow("down at the bottom stays") << bottom << top << bottom << qint64(1) << -1 << false << bottom;
    // Three steps down of 'top' from the top would end far below bottom, so the value stops at
    // bottom.
    QTest::newRow("down over the whole range") << bottom << top << top << top << -3 << false << bottom;
    // Four steps of 2^62 add up to 2^64, past 64 bits. The result stops at the top.
    QTest::newRow("a step beyond 64 bits") << bottom << top << qint64(0) << qint64(0x4000000000000000) << 4
                                           << false << top;
    // With wrapping, an overshooting step from inside the range lands on the bound. Only a step
    // taken from the bound itself goes around: top + 1 gives 0, and 0 - 1 gives top.
    QTest::newRow("wrapping: first to the top") << qint64(0) << top << top - 1 << qint64(5) << 1 << true << top;
    QTest::newRow("wrapping: from the top around") << qint64(0) << top << top << qint64(1) << 1 << true
                                                   << qint64(0);
    QTest::newRow("wrapping: from the bottom around") << qint64(0) << top << qint64(0) << qint64(1) << -1 << true
                                                      << top;
}

void TestNumericElements::stepping()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(qint64, value);
    QFETCH(qint64, step);
    QFETCH(int, steps);
    QFETCH(bool, wrapping);
    QFETCH(qint64, after);

    for (const QString &kind : {QStringLiteral("SpinBox"), QStringLiteral("HexSpinBox")}) {
        // Each kind is built afresh and deleted at the end of its turn.
        auto *box = qobject_cast<SpinBox *>(element(kind, double(min), double(max)));
        // The range is set again from the qint64 values, which element() received as doubles.
        box->setRange(min, max);
        box->setValue(value);
        box->setSingleStep(step);
        box->setWrapping(wrapping);
        // valueChanged must come once for a change and not at all when the step leaves the value
        // as it was.
        QSignalSpy changes(box, &WideSpinBox::valueChanged);
        box->stepBy(steps);
        QCOMPARE(box->value(), after);
        QCOMPARE(changes.count(), after == value ? 0 : 1);
        delete box;
    }
}

// What the decimal spin box accepts while typing, prefix and suffix
// included: a number in the range; a beginning that can still grow into it.
void TestNumericElements::decimalValidation_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");

    const qint64 top = 0xFFFFFFFF;
    const qint64 bottom = -0x80000000LL;
    // The prefix "n=" and suffix " V" are part of the text that validate is given.
    QTest::newRow("top") << qint64(0) << top << "n=4294967295 V" << int(QValidator::Acceptable);
    QTest::newRow("bottom") << bottom << top << "n=-2147483648 V" << int(QValidator::Acceptable);
    QTest::newRow("past the top") << qint64(0) << top << "n=4294967296 V" << int(QValidator::Invalid);
    QTest::newRow("past the bottom") << bottom << top << "n=-2147483649 V" << int(QValidator::Invalid);
    QTest::newRow("beyond 64 bits") << qint64(0) << top << "n=99999999999999999999 V" << int(QValidator::Invalid);
    // Empty text and a lone minus are Intermediate. The minus is Invalid when the minimum is 0,
    // since no negative value can follow.
    QTest::newRow("empty") << qint64(0) << top << "n= V" << int(QValidator::Intermediate);
    QTest::newRow("a minus sign") << bottom << top << "n=- V" << int(QValidator::Intermediate);
    QTest::newRow("a minus sign, nothing negative") << qint64(0) << top << "n=- V" << int(QValidator::Invalid);
    // 5 is below 100..200 but can still grow into the range by further typing, so it is
    // Intermediate.
    QTest::newRow("short of the range") << qint64(100) << qint64(200) << "n=5 V" << int(QValidator::Intermediate);
    QTest::newRow("a letter") << qint64(0) << top << "n=1a V" << int(QValidator::Invalid);
}

void TestNumericElements::decimalValidation()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(QString, text);
    QFETCH(int, state);

    // A plain spin box without a host is enough for validate.
    SpinBox box(QStringLiteral("S"));
    box.setRange(min, max);
    box.setPrefix(QStringLiteral("n="));
    box.setSuffix(QStringLiteral(" V"));
    int pos = 0;
    QCOMPARE(int(box.validate(text, pos)), state);
}

void TestNumericElements::decimalTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("tracking");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QStringList>("recorded");

    QTest::newRow("the top") << "4294967295" << false << qint64(0xFFFFFFFF) << QStringList{"Set(E, 4294967295)"};
    QTest::newRow("the bottom") << "-2147483648" << false << qint64(-0x80000000LL)
                                << QStringList{"Set(E, -2147483648)"};
    // The eleventh digit is refused while typing, so the text stays 4294967295, which Return takes
    // once.
    QTest::newRow("a digit past the top refused") << "42949672950" << false << qint64(4294967295)
                                                  << QStringList{"Set(E, 4294967295)"};
    // A lone sign never becomes a value. The box keeps 7 and records nothing.
    QTest::newRow("a sign alone keeps the value") << "-" << false << qint64(7) << QStringList();
    // Tracking the keyboard, each number typed is taken at once, and Return
    // takes it once more (as QSpinBox does).
    QTest::newRow("tracking the keyboard")
        << "123" << true << qint64(123) << QStringList{"Set(E, 1)", "Set(E, 12)", "Set(E, 123)", "Set(E, 123)"};
}

bool TestNumericElements::typeOver(QWidget *box, const QString &keys, QString *recorded)
{
    // Keys reach the line edit only when the window is shown and active.
    if (!showAndActivate(top.get()))
        return false;
    // The recorder writes into *recorded from here on, so earlier output is not part of the
    // result.
    fx->shell.recorder.stream().setString(recorded);
    box->setFocus();
    // Only an editor that already exists is found here. Without one, typing cannot happen, and
    // false makes the caller's QVERIFY fail.
    auto *edit = box->findChild<QLineEdit *>();
    if (!edit)
        return false;
    // The keys replace the selected text, and Return then commits whatever the validator let
    // through.
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

void TestNumericElements::decimalTyping()
{
    QFETCH(QString, keys);
    QFETCH(bool, tracking);
    QFETCH(qint64, value);
    QFETCH(QStringList, recorded);

    auto *box = qobject_cast<SpinBox *>(
        element(QStringLiteral("SpinBox"), double(SpinBox::lowestValue), double(SpinBox::highestValue)));
    // 7 is the value that a refused entry, such as a lone sign, must leave.
    box->setValue(qint64(7));
    box->setKeyboardTracking(tracking);
    box->initialize();
    QString line;
    QVERIFY(typeOver(box, keys, &line));
    QCOMPARE(box->value(), value);
    // The shown text is the plain decimal number, with no prefix set.
    QCOMPARE(box->text(), QString::number(value));
    // Each recorded line ends in a newline, so empty parts are skipped when splitting.
    QCOMPARE(line.split(QLatin1Char('\n'), Qt::SkipEmptyParts), recorded);
}

// ---------------------------------------------------------------------------
// HexSpinBox

void TestNumericElements::hexTexts_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("read");

    // Hex is shown in upper case, while reading accepts lower case and a missing prefix: "1A"
    // reads as 26.
    QTest::newRow("upper case") << qint64(255) << "0xFF" << "0xff" << qint64(255);
    QTest::newRow("zero") << qint64(0) << "0x0" << "0x0" << qint64(0);
    // A negative value shows its minus after the prefix, so -26 appears as "0x-1A", and that text
    // reads back as -26.
    QTest::newRow("negative keeps its sign") << qint64(-26) << "0x-1A" << "0x-1A" << qint64(-26);
    QTest::newRow("without prefix") << qint64(26) << "0x1A" << "1A" << qint64(26);
    QTest::newRow("largest int") << qint64(0x7FFFFFFF) << "0x7FFFFFFF" << "0x7fffffff" << qint64(0x7FFFFFFF);
    QTest::newRow("bit 31 set") << qint64(0x80000000) << "0x80000000" << "0x80000000" << qint64(0x80000000);
    QTest::newRow("largest unsigned 32-bit") << qint64(0xFFFFFFFF) << "0xFFFFFFFF" << "0xffffffff"
                                             << qint64(0xFFFFFFFF);
    QTest::newRow("smallest int") << qint64(-0x80000000LL) << "0x-80000000" << "0x-80000000" << qint64(-0x80000000LL);
    // A text with no hex digits, or the prefix alone, reads as 0.
    QTest::newRow("no number") << qint64(1) << "0x1" << "0xZZ" << qint64(0);
    QTest::newRow("prefix only") << qint64(1) << "0x1" << "0x" << qint64(0);
}

void TestNumericElements::hexTexts()
{
    QFETCH(qint64, value);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(qint64, read);

    HexSpinBox hex(QStringLiteral("H"));
    // The full range is needed for 0xFFFFFFFF and -0x80000000 to be held.
    hex.setRange(SpinBox::lowestValue, SpinBox::highestValue);
    hex.setValue(value);
    hex.show();
    QCOMPARE(hex.value(), value);
    QCOMPARE(hex.text(), shown);
    QCOMPARE(hex.valueFromText(typed), read);
    // Value texts stay decimal.
    QCOMPARE(hex.value(KeywordValue, 0), QString::number(value));
}

void TestNumericElements::hexTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("recorded");

    // open is 2^30, the top of the hex rows unless a row gives 0xFFFFFFFF.
    const qint64 open = 0x40000000;
    // The spin box keeps its prefix: the user types the digits.
    QTest::newRow("hex digits") << "1F" << open << qint64(31) << "Set(E, 31)\n";
    QTest::newRow("lower case") << "ab" << open << qint64(171) << "Set(E, 171)\n";
    // Typing stops after eight digits: 0x12345678 = 305419896. '.' and '-' are dropped, so "1.5"
    // gives 0x15 = 21 and "-7" gives 7.
    QTest::newRow("ninth digit refused") << "123456789" << open << qint64(0x12345678) << "Set(E, 305419896)\n";
    QTest::newRow("no decimal point") << "1.5" << open << qint64(0x15) << "Set(E, 21)\n";
    QTest::newRow("no minus sign") << "-7" << open << qint64(7) << "Set(E, 7)\n";
    QTest::newRow("eight digits, every bit") << "FFFFFFFF" << qint64(0xFFFFFFFF) << qint64(0xFFFFFFFF)
                                             << "Set(E, 4294967295)\n";
    QTest::newRow("bit 31") << "80000000" << qint64(0xFFFFFFFF) << qint64(0x80000000) << "Set(E, 2147483648)\n";
    // A typed value beyond the maximum ends at the maximum, 1073741824, and is recorded as that.
    QTest::newRow("beyond the range: its maximum") << "FFFFFFFF" << open << open << "Set(E, 1073741824)\n";
}

// What the hexadecimal spin box accepts while typing: "0x" and one to eight
// digits; a beginning of that form waits for more; anything else is refused.
void TestNumericElements::hexValidation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("empty") << "" << int(QValidator::Intermediate);
    // "" and "0" are beginnings of "0x", so they wait for more. "0X1" with an upper-case X is
    // refused.
    QTest::newRow("0") << "0" << int(QValidator::Intermediate);
    QTest::newRow("prefix only") << "0x" << int(QValidator::Intermediate);
    QTest::newRow("one digit") << "0xf" << int(QValidator::Acceptable);
    QTest::newRow("eight mixed-case digits") << "0xaBcD1234" << int(QValidator::Acceptable);
    QTest::newRow("nine digits") << "0x123456789" << int(QValidator::Invalid);
    QTest::newRow("upper-case X") << "0X1" << int(QValidator::Invalid);
    QTest::newRow("no prefix") << "12" << int(QValidator::Invalid);
    QTest::newRow("not a digit") << "0x1g" << int(QValidator::Invalid);
    QTest::newRow("blank") << "0x 1" << int(QValidator::Invalid);
    QTest::newRow("minus") << "-0x1" << int(QValidator::Invalid);
}

void TestNumericElements::hexValidation()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    HexSpinBox hex(QStringLiteral("H"));
    int pos = 0;
    QCOMPARE(int(hex.validate(text, pos)), state);
    // For an invalid text, validate must leave pos at the end of the text.
    if (state == QValidator::Invalid)
        QCOMPARE(pos, text.size());
}

void TestNumericElements::hexTyping()
{
    QFETCH(QString, keys);
    QFETCH(qint64, max);
    QFETCH(qint64, value);
    QFETCH(QString, recorded);

    auto *hex = qobject_cast<HexSpinBox *>(element(QStringLiteral("HexSpinBox"), 0, double(max)));
    // A hosted hex spin box must apply the same rules as hexValidation before any typing.
    int pos = 0;
    QString text = QStringLiteral("0x123456789");
    QCOMPARE(hex->validate(text, pos), QValidator::Invalid);
    text = QStringLiteral("0x");
    QCOMPARE(hex->validate(text, pos), QValidator::Intermediate);
    text = QStringLiteral("0x00FF");
    QCOMPARE(hex->validate(text, pos), QValidator::Acceptable);

    hex->initialize();
    QString line;
    QVERIFY(typeOver(hex, keys, &line));
    // The qualified call reads the numeric value from WideSpinBox.
    QCOMPARE(hex->WideSpinBox::value(), value);
    QCOMPARE(line, recorded);
    // The stored text is decimal, even for a hex spin box.
    QCOMPARE(hex->storedValueText(), QString::number(value));
}

// The widths of the bound texts are measured once per font: boxes of one
// range in several fonts, in turn and again, each measure as QSpinBox
// measures a box of the same range, prefix, suffix and font.
void TestNumericElements::measuredAsQSpinBoxInEveryFont()
{
    // The application font and the large font each appear twice, so a width measured in one font
    // must not be used for another.
    QFont large = QApplication::font();
    large.setPointSizeF(large.pointSizeF() * 2);
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const QFont &font : {QApplication::font(), large, bold, QApplication::font(), large}) {
        WideSpinBox wide;
        QSpinBox reference;
        // Both boxes get the same range, prefix, suffix and font, so their size hints must match.
        wide.setRange(-5, 123456);
        reference.setRange(-5, 123456);
        for (QWidget *box : {static_cast<QWidget *>(&wide), static_cast<QWidget *>(&reference)})
            box->setFont(font);
        wide.setPrefix(QStringLiteral("x"));
        reference.setPrefix(QStringLiteral("x"));
        wide.setSuffix(QStringLiteral(" mV"));
        reference.setSuffix(QStringLiteral(" mV"));
        QCOMPARE(wide.sizeHint(), reference.sizeHint());
        QCOMPARE(wide.minimumSizeHint(), reference.minimumSizeHint());
    }
    // A box whose font changes is measured in its new font.
    WideSpinBox wide;
    QSpinBox reference;
    wide.setRange(0, 99999);
    reference.setRange(0, 99999);
    // The size is taken before the font change, so the test can check that a larger font widens
    // the box.
    const QSize before = wide.sizeHint();
    wide.setFont(large);
    reference.setFont(large);
    QVERIFY(wide.sizeHint().width() > before.width());
    QCOMPARE(wide.sizeHint(), reference.sizeHint());
}

void TestNumericElements::editorIsMadeWhenNeeded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");
    // 1234 is shown as 0x4D2 by the hex spin box.
    QTest::newRow("spin box") << QStringLiteral("SpinBox") << QStringLiteral("1234");
    QTest::newRow("hex spin box") << QStringLiteral("HexSpinBox") << QStringLiteral("0x4D2");
}

// A box built, set, stepped and shown makes no editor: its value, signals,
// text and measured sizes are there all along. Asked for its line edit, it
// makes its editor, which shows the same text and measures the same.
void TestNumericElements::editorIsMadeWhenNeeded()
{
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    auto *measured = qobject_cast<SpinBox *>(element(kind, 0, 100000));
    auto *reference = qobject_cast<SpinBox *>(element(kind, 0, 100000));
    QVERIFY(measured && reference);
    // Only reference is made to create its editor. measured is never asked for a line edit until
    // the end.
    reference->editor();
    QVERIFY(reference->hasEditor());
    QSignalSpy changes(measured, &WideSpinBox::valueChanged);

    for (SpinBox *box : {measured, reference})
        active(box)->setValue(QStringLiteral("1234"), KeywordValue);
    QCOMPARE(measured->WideSpinBox::value(), qint64(1234));
    measured->stepBy(1);
    measured->stepBy(-1);
    // Stepping up and back down emits two valueChanged signals, with no editor made.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(measured->WideSpinBox::value(), qint64(1234));
    QCOMPARE(measured->text(), shown);
    QCOMPARE(reference->text(), shown);
    QCOMPARE(reference->lineEdit()->text(), shown);
    // The size hints match even though only reference has an editor.
    QCOMPARE(measured->sizeHint(), reference->sizeHint());
    QCOMPARE(measured->minimumSizeHint(), reference->minimumSizeHint());
    QVERIFY(!measured->hasEditor());
    QVERIFY(!measured->findChild<QLineEdit *>());

    // Shown and stepped, still at rest.
    auto *fixed = qobject_cast<SpinBox *>(element(kind, 0, 100000));
    QVERIFY(fixed);
    active(fixed)->setValue(QStringLiteral("1234"), KeywordValue);
    // Taken out of top, the box shows as its own window. cleanup will not delete it, so it is
    // deleted by hand below.
    fixed->setParent(nullptr);
    fixed->setFixedSize(120, 30);
    fixed->show();
    QCOMPARE(fixed->text(), shown);
    fixed->stepBy(1);
    QCOMPARE(fixed->WideSpinBox::value(), qint64(1235));
    // 1235 is shown as 0x4D3 in hex.
    QVERIFY(fixed->text().endsWith(kind == QLatin1String("SpinBox") ? QStringLiteral("1235") : QStringLiteral("4D3")));
    QVERIFY(!fixed->hasEditor());
    // The line edit asked for: the editor, shown with the box, in its place.
    QLineEdit *edit = fixed->lineEdit();
    QVERIFY(fixed->hasEditor() && fixed->editor()->isVisible());
    QCOMPARE(fixed->editor()->geometry(), fixed->rect());
    QCOMPARE(edit->text(), fixed->text());
    delete fixed;
}

void TestNumericElements::settingTheSameValueShowsItAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("spin box") << QStringLiteral("SpinBox");
    QTest::newRow("hex spin box") << QStringLiteral("HexSpinBox");
}

// A value set again that the box holds already leaves its text alone, unless
// the text shows something else: typing not yet taken gives way to it.
void TestNumericElements::settingTheSameValueShowsItAgain()
{
    QFETCH(QString, kind);
    // The range is 0..100. The box is set to 5 through the element, as a program would set it.
    QWidget *widget = element(kind, 0, 100);
    auto *box = qobject_cast<SpinBox *>(widget);
    QVERIFY(box);
    ActiveElement *e = active(widget);
    e->setValue(QStringLiteral("5"), KeywordValue);
    QCOMPARE(box->value(), qint64(5));
    widget->window()->show();
    const QString shown = box->text();
    QVERIFY(shown.endsWith(QLatin1Char('5')));

    QLineEdit *edit = box->lineEdit();
    QVERIFY(edit);
    // Text typed but not yet taken, here 7, leaves the value at 5.
    edit->setText(box->prefix() + QStringLiteral("7"));
    QCOMPARE(box->value(), qint64(5));
    // Setting 5 again puts the shown text back, and a further set of 5 leaves it unchanged.
    e->setValue(QStringLiteral("5"), KeywordValue);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(box->value(), qint64(5));
    e->setValue(QStringLiteral("5"), KeywordValue);
    QCOMPARE(edit->text(), shown);
}

// ---------------------------------------------------------------------------
// DoubleSpinBox

void TestNumericElements::doubleSpinBoxIgnoresTheSystemLocale()
{
    // The default locale is saved before it is changed, so it can be restored right after the box
    // is built.
    const QLocale previous;
    // The box is built while German, whose decimal separator is a comma, is the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DoubleSpinBox spin(QStringLiteral("D"));
    // The default is restored at once, so no later test runs under the German locale.
    QLocale::setDefault(previous);
    spin.setValue(QStringLiteral("1.25"), KeywordValue);
    QCOMPARE(spin.QDoubleSpinBox::value(), 1.25);
    QCOMPARE(spin.text(), QStringLiteral("1.25000"));
    // The box still reads and shows a point as the decimal separator, and nothing is reported.
    QCOMPARE(spin.valueFromText(QStringLiteral("2.5")), 2.5);
    QCOMPARE(fx->transcript(), QStringList());
}

QTEST_MAIN(TestNumericElements)
#include "tst_numericelements.moc"
