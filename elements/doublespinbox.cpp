/*
 * The double spin box element: a QDoubleSpinBox with an English locale whose every incoming value
 * (script set, default, project load, editor row, lock, setDef bound) passes holdsNumber against
 * its range, and which keeps m_storedValue as the value it can show again. initialize connects the
 * widget's valueChanged to valueChangedByUser, which passes the number and the stored value's
 * address to doubleChangedByUser; disconnectUserSignals removes that connection again.
 * resetToDefault takes its decimals from the default's text and stores what the widget then shows.
 * At the end, the kind's model part and editor part are registered while the program's statics are
 * initialized.
 */
#include "doublespinbox.h"

#include "container.h"
#include "definevalue.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "eventfilters.h"
#include "kindedits.h"
#include "numberliteral.h"

#include <QLocale>

#include <cmath>

DoubleSpinBox::DoubleSpinBox(const QString &name, QWidget *parent)
    : QDoubleSpinBox(parent)
    , NumericElement(this, false)
{
    // The starting range; the editor's Range row (editDoubleSpinBoxRow) and setDef's min and max
    // (prepareRangeLimit) replace it.
    setRange(-9999999999999.0, 9999999999999.0);
    // Five decimals, the same count resetToDefault falls back to for a default without a point;
    // QDoubleSpinBox rounds every value it takes to this count.
    setDecimals(5);
    // The decimal point whatever the system's locale.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setObjectName(name);
    installWheelGuard(this);
    // valueChanged fires once, when typing is finished with Enter or a loss of focus, not at each
    // keystroke, so valueChangedByUser sees only whole numbers.
    setKeyboardTracking(false);
}

QMetaMethod DoubleSpinBox::valueChangedSignal() const
{
    return QMetaMethod::fromSignal(QOverload<double>::of(&QDoubleSpinBox::valueChanged));
}

// The connections initialize makes again, whoever the receiver.
void DoubleSpinBox::disconnectUserSignals()
{
    // A null receiver and slot remove every connection of valueChanged(double), not only the one
    // to valueChangedByUser.
    QObject::disconnect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), nullptr, nullptr);
}

void DoubleSpinBox::initialize()
{
    // UniqueConnection keeps a second call of initialize from connecting the handler twice, which
    // would run it twice for each change.
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DoubleSpinBox::valueChangedByUser, Qt::UniqueConnection);
    // No confirmation filter on a double spin box.
    finishInitialize(nullptr);
}

// ---------------------------------------------------------------------------
// Change paths

void DoubleSpinBox::valueChanged(double value)
{
    Q_UNUSED(value)
    programChange();
}

void DoubleSpinBox::valueChangedByUser(double value)
{
    doubleChangedByUser(value, &m_storedValue);
}

void DoubleSpinBox::sendData(double value)
{
    Q_UNUSED(value)
    runChangeActions();
}

void DoubleSpinBox::enable(bool on)
{
    enableUnlessLocked(this, on);
}

// ---------------------------------------------------------------------------
// Values

QString DoubleSpinBox::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    switch (keyword) {
    case KeywordValue:
    case KeywordDefineValue:
        // Both keywords give the shown number without prefix or suffix, written with the English
        // locale's point and the current count of decimals.
        return cleanText();
    case KeywordTypeInfo:
        return QStringLiteral("DoubleSpinBox");
    default:
        return unsupportedKeyword(keyword);
    }
}

void DoubleSpinBox::setValue(const QString &text, ElementKeyword keyword)
{
    const QString valueText = resolveReference(text);
    double v = 0.0;
    // Any keyword but KeywordValue is refused, like a text that does not read as a number or lies
    // outside minimum..maximum; the refusal is reported and the widget keeps its value.
    if (keyword != KeywordValue || !readUserReal(valueText, &v) || !holdsNumber(v)) {
        reportInvalidSetValue(this, valueText);
        return;
    }
    applyBlocked([this, v] { setValue(v); });
}

void DoubleSpinBox::loadValue(const QString &text)
{
    // loadDouble gets the range gate, the setter and the stored value's address.
    loadDouble(text, [this](double v) { return holdsNumber(v); }, [this](double v) { setValue(v); }, &m_storedValue);
}

// A default: a number, or a hexadecimal literal; *ok false (and 0) for
// anything else, a number that is not finite included.
static double defaultNumber(const QString &text, bool *ok)
{
    double v = text.toDouble(ok);
    if (!*ok && isHexLiteral(text))
        v = parseNumberLiteral(text).toDouble(ok);
    // A text that reads as an infinity or NaN is refused here, before any range check.
    if (!*ok || !std::isfinite(v)) {
        *ok = false;
        return 0.0;
    }
    return v;
}

QString DoubleSpinBox::defaultProblem()
{
    const QString text = elementProperty("my_default").toString();
    if (text.isEmpty())
        return QString();
    bool ok = false;
    const double v = defaultNumber(text, &ok);
    // Two messages: one for a text that does not read, one for a number outside the range; for
    // example, with a range of 0..10 the default "12.5" gets the second.
    if (!ok)
        return QStringLiteral("Default value \"%1\" is not a number (expected a number in %2..%3)")
            .arg(text, exactText(minimum()), exactText(maximum()));
    if (!holdsNumber(v))
        return QStringLiteral("Default value %1 is out of allowed range: %2..%3")
            .arg(text, exactText(minimum()), exactText(maximum()));
    return QString();
}

void DoubleSpinBox::resetToDefault()
{
    const QString defaultText = elementProperty("my_default").toString();
    // No default: 0, or the nearest value of the range to it.
    double v = qBound(minimum(), 0.0, maximum());
    if (!defaultText.isEmpty()) {
        bool ok = false;
        v = defaultNumber(defaultText, &ok);
        if (!ok || !holdsNumber(v)) {
            // The panel reader names the default as a mistake; the spin box
            // keeps the value it has, and its decimals.
            reportInvalidSetValue(this, defaultText);
            // The shown value becomes the stored one, so reapplyStoredValue leaves the widget
            // unchanged.
            m_storedValue = value();
            return;
        }
        const int point = defaultText.indexOf(QLatin1Char('.'));
        // The decimals are the digits after the point: "3.250" has its point at 1 in a text of 5,
        // giving 5 - 1 - 1 = 3; "2" gives 5.
        setDecimals(point < 0 ? 5 : defaultText.size() - point - 1);
    }
    // The stored value is what the widget can show, so that it loads again.
    m_storedValue = v;
    // setValue can emit valueChanged and run its handlers; the stored value is only read back if
    // guard.alive() still holds after them.
    ElementGuard guard(this, host());
    setValue(m_storedValue);
    if (guard.alive())
        m_storedValue = value();
}

void DoubleSpinBox::reapplyStoredValue()
{
    setValue(m_storedValue);
}

QString DoubleSpinBox::storedValueText()
{
    return exactText(m_storedValue);
}

// True when msb or lsb is -1; a range with both ends given, such as (7, 0), is refused.
bool DoubleSpinBox::acceptsBitRange(int msb, int lsb)
{
    // Only a whole define.
    return msb == -1 || lsb == -1;
}

ApplyResult DoubleSpinBox::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    double number = 0.0;
    // Refused before anything changes when the text does not read under the rule or lies outside
    // the range; otherwise the number goes to the shared applyNumber path with valueChangedByUser
    // as its handler.
    if (!readRealByRule(text, rule, &number) || !holdsNumber(number))
        return ApplyResult::refused(ApplyResult::InvalidValue);
    return applyNumber<DoubleSpinBox, double>(this, number, rule, beforeChange, &DoubleSpinBox::valueChangedByUser,
                                              true);
}

bool editDoubleSpinBoxRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *spin = qobject_cast<DoubleSpinBox *>(element);
    // False for another element class or an unknown row, so that the caller can apply the row some
    // other way.
    if (!spin)
        return false;
    QString low;
    QString high;
    if (row == QLatin1String("Range") && splitRangeRow(value, &low, &high)) {
        spin->setRange(low.toDouble(), high.toDouble());
        // The bounds are recorded as the widget holds them after setRange, with 15 significant
        // digits and separated by ';'.
        writes->append({QStringLiteral("range"), QString::number(spin->minimum(), 'g', 15) + QLatin1Char(';')
                                                     + QString::number(spin->maximum(), 'g', 15)});
        return true;
    }
    if (row == QLatin1String("Prefix") || row == QLatin1String("Suffix")) {
        row == QLatin1String("Prefix") ? spin->setPrefix(value) : spin->setSuffix(value);
        // The record's key is the row in lower case: "prefix" or "suffix".
        writes->append({row.toLower(), value});
        return true;
    }
    if (row == QLatin1String("Step")) {
        // The step text is read as a whole number, and the step the widget then holds is recorded.
        spin->setSingleStep(double(value.toInt()));
        writes->append({QStringLiteral("step"), QString::number(spin->singleStep(), 'g', 15)});
        return true;
    }
    return false;
}

void listDoubleSpinBoxRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<DoubleSpinBox *>(element);
    if (!e)
        return;
    rows->append(QStringLiteral("Prefix!") + e->prefix());
    rows->append(QStringLiteral("Suffix!") + e->suffix());
    // arg with a precision of -1 uses six significant digits, so a row can show fewer digits than
    // the 15 a write records.
    rows->append(QStringLiteral("Range!%1..%2").arg(e->minimum(), 0, 'g').arg(e->maximum(), 0, 'g'));
    rows->append(QStringLiteral("Step!%1").arg(e->singleStep(), 0, 'g'));
}

bool DoubleSpinBox::prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit)
{
    Q_UNUSED(wholeBound)
    *limit = {QDoubleSpinBox::value(), minimum(), maximum(), bound,
              [this, lower, bound] { lower ? setMinimum(bound) : setMaximum(bound); }};
    return true;
}

bool DoubleSpinBox::acceptsLockValue(const QString &value, bool labelLock) const
{
    // A label lock is refused; only a number within the range can be a lock value.
    if (labelLock)
        return false;
    double number = 0.0;
    return readUserReal(value, &number) && holdsNumber(number);
}

QList<TestInputLine> DoubleSpinBox::testInputLines() const
{
    double low = std::trunc(minimum());
    if (low < 0)
        low = 0;
    double high = std::trunc(maximum());
    // Truncated and clamped into 0..32767: a range of -5.5..40000.7 gives 0..32767, one of
    // 2.9..10.2 gives 2..10, and one of -20..-3 gives 0..32767.
    if (high > 32767 || high < 0)
        high = 32767;
    return {{TestInputLine::Set, low, high}};
}

QString DoubleSpinBox::rangeToolTip() const
{
    return QStringLiteral("Range: %1..%2").arg(QString::number(minimum(), 'g', 6), QString::number(maximum(), 'g', 6));
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind doubleSpinBoxKind()
{
    ElementKind kind;
    kind.className = "DoubleSpinBox";
    kind.factorySlot = 17;
    kind.xmlNames = QStringList{"doublespinbox"};
    kind.events = QStringList{"changed_sendUSB", "changed_recData", "changed_setDef"};
    kind.recorded = kind.styledColours = kind.styledTextColour = kind.editable = true;
    kind.actionEventNames = QStringList{"changed"};
    kind.actionTypeName = "DoubleSpinBox";
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createDoubleSpinBox(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind doubleSpinBoxEditorKind()
{
    ElementEditorKind kind;
    kind.className = "DoubleSpinBox";
    kind.icon = "DoubleSpinbox";
    kind.actionEvents = QStringList{"changed"};
    kind.editRow = &editDoubleSpinBoxRow;
    kind.listRows = &listDoubleSpinBoxRows;
    // Registration is refused with a warning when another kind's entry already holds type code 11
    // or menu place 15.
    kind.entry = editorEntry("DoubleSpinbox", 11, 15, "DoubleSpinBoxDefine", "DoubleSpinBox");
    return kind;
}

// Thanks to &&, the editor part is only registered when the model part was accepted.
[[maybe_unused]] const bool doubleSpinBoxRegistered =
    registerElementKind(doubleSpinBoxKind()) && registerElementEditorKind(doubleSpinBoxEditorKind());

} // namespace
