/*
 * Implements the knob element, a Qwt rotary knob with a scale of whole numbers. It also supplies
 * the knob's panel editor rows and registers its kind. The widget's valueChanged signal feeds
 * valueChangedByUser, which records the user's value in m_storedValue. Values set by the program
 * go through setValue(text) instead. Every entry that takes a value as text asks holdsValue before
 * changing anything. resetToDefault and reapplyStoredValue both push m_storedValue back into the
 * widget. The kind and editor kind are registered when the program starts, through the initializer
 * of knobRegistered.
 */
#include "knob.h"

#include "container.h"
#include "definevalue.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "eventfilters.h"
#include "kindedits.h"
#include "widgetcapabilities.h"

#include <QColor>
#include <qwt_scale_div.h>

#include <cmath>
#include <limits>

Knob::Knob(const QString &name, QWidget *parent)
    : QwtKnob(parent)
    , NumericElement(this, true)
{
    // The scale runs from 0 to 100 until a range row, setDef limit or bit field replaces it.
    setScale(0.0, 100.0);
    setObjectName(name);
    installWheelGuard(this);
}

void Knob::takeReaderColour(const QString &rgb, const std::function<QColor()> &colour)
{
    Q_UNUSED(rgb)
    paintReaderColour(this, QPalette::Button, colour());
}

void Knob::initialize()
{
    // UniqueConnection keeps a second initialize from connecting twice, which would handle each
    // user move twice.
    connect(this, &QwtAbstractSlider::valueChanged, this, &Knob::valueChangedByUser, Qt::UniqueConnection);
    finishInitialize(this);
}

// ---------------------------------------------------------------------------
// Change paths

void Knob::valueChanged(double value)
{
    Q_UNUSED(value)
    programChange();
}

void Knob::valueChangedByUser(double value)
{
    // The stored value is handed over with the new one, so a later reset or reapply starts from
    // what the user chose.
    doubleChangedByUser(value, &m_storedValue);
}

void Knob::sendData(double value)
{
    Q_UNUSED(value)
    runChangeActions();
}

void Knob::enable(bool on)
{
    // Also while locked.
    setEnabled(on);
}

// ---------------------------------------------------------------------------
// Values

QString Knob::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    switch (keyword) {
    case KeywordValue:
        return exactText(value());
    case KeywordDefineValue: {
        quint64 bits = 0;
        if (fieldBits(&bits))
            return QString::number(defineValueOf(bits, lsb()));
        // A negative whole value has no field bits; its two's-complement bits go through
        // defineValueOf and the result is read back signed.
        return QString::number(qint64(defineValueOf(quint64(wholeValue()), lsb())));
    }
    case KeywordTypeInfo:
        return QStringLiteral("Knob");
    default:
        return unsupportedKeyword(keyword);
    }
}

bool Knob::fieldBits(quint64 *bits)
{
    const qint64 integer = wholeValue();
    if (integer < 0)
        return false;
    *bits = quint64(integer);
    return true;
}

qint64 Knob::wholeValue() const
{
    // Kept within 64 bits, whatever scale the knob was given.
    return qint64(qBound(-0x1p62, std::trunc(value()), 0x1p62));
}

// A setDef or lock value: a decimal number, a fraction cut to whole steps.
static bool readKnobValue(const QString &text, double *value)
{
    if (!readUserReal(text, value))
        return false;
    *value = std::trunc(*value);
    return true;
}

void Knob::setValue(const QString &text, ElementKeyword keyword)
{
    double v = 0.0;
    // Only the plain value can be set; any other keyword is reported like bad text.
    if (keyword != KeywordValue || !readKnobValue(text, &v) || !holdsValue(v)) {
        reportInvalidSetValue(this, text);
        return;
    }
    applyBlocked([this, v] { setValue(v); });
}

bool Knob::acceptsLockValue(const QString &value, bool labelLock) const
{
    double v = 0.0;
    return !labelLock && readKnobValue(value, &v) && holdsValue(v);
}

void Knob::loadValue(const QString &text)
{
    // The project writes the number as the knob held it, a fraction too.
    loadDouble(text, [this](double v) { return holdsValue(v); }, [this](double v) { setValue(v); }, &m_storedValue);
}

void Knob::resetToDefault()
{
    qint64 number = 0;
    switch (integerDefault(&number)) {
    case IntegerDefaultText::Empty:
        // With no default, zero is clamped into the scale: a scale of 10..50 resets to 10.
        m_storedValue = qBound(minimum(), 0.0, maximum());
        break;
    case IntegerDefaultText::Number:
        if (holdsValue(double(number))) {
            m_storedValue = double(number);
            break;
        }
        // A whole default outside the scale is reported the same way as one that is no number.
        Q_FALLTHROUGH();
    case IntegerDefaultText::NoNumber:
        // The panel reader names the default as a mistake; the knob keeps
        // the value it has.
        reportInvalidSetValue(this, elementProperty("my_default").toString());
        // The current value becomes the stored value, and the return skips the final setValue, so
        // the knob does not move.
        m_storedValue = value();
        return;
    }
    setValue(m_storedValue);
}

void Knob::reapplyStoredValue()
{
    setValue(m_storedValue);
}

QString Knob::storedValueText()
{
    return exactText(m_storedValue);
}

bool Knob::acceptsBitRange(int msb, int lsb)
{
    // The field's largest value becomes the top of a scale that starts at 0, capped at int's
    // maximum.
    return acceptsBitField(msb, lsb, lowerBound(), upperBound(), std::numeric_limits<int>::max(),
                           [this](qint64 limit) { setScale(0.0, double(limit)); });
}

ApplyResult Knob::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    // A knob takes whole steps: a fraction is refused, as by the spin boxes
    // and sliders, rather than cut without a word.
    qint64 number = 0;
    if (!readIntegerByRule(text, rule, &number) || !holdsValue(double(number)))
        return ApplyResult::refused(ApplyResult::InvalidValue);
    return applyNumber<Knob, double>(this, double(number), rule, beforeChange, &Knob::valueChangedByUser, true);
}

bool editKnobRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *knob = qobject_cast<Knob *>(element);
    QString lowText;
    QString highText;
    if (knob && row == QLatin1String("Range") && splitRangeRow(value, &lowText, &highText)) {
        // Fractional bounds are kept as written.
        const double low = lowText.toDouble();
        const double high = highText.toDouble();
        knob->setScale(low, high);
        // "0.5..10" is recorded as range "0.5;10"; 15 significant digits keep typed fractions
        // intact.
        writes->append({QStringLiteral("range"),
                        QString::number(low, 'g', 15) + QLatin1Char(';') + QString::number(high, 'g', 15)});
        return true;
    }
    if (!knob || row != QLatin1String("Step"))
        return false;
    // The knob's step count; the file's "step" is its single step (a count
    // follows from the range), so nothing is recorded.
    knob->setTotalSteps(uint(value.toInt()));
    return true;
}

void listKnobRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<Knob *>(element);
    if (!e)
        return;
    const QwtScaleDiv &scale = e->scaleDiv();
    // 'g' with no precision shows six significant digits, so listed bounds may be rounded.
    rows->append(QStringLiteral("Range!%1..%2").arg(scale.lowerBound(), 0, 'g').arg(scale.upperBound(), 0, 'g'));
    rows->append(QStringLiteral("Step!%1").arg(e->totalSteps()));
}

bool Knob::prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit)
{
    Q_UNUSED(wholeBound)
    *limit = {QwtKnob::value(), lowerBound(), upperBound(), bound,
              [this, lower, bound] { lower ? setLowerBound(bound) : setUpperBound(bound); }};
    return true;
}

QStringList Knob::valuesBeyondField(int width) const
{
    return rangeBeyondField(lowerBound(), upperBound(), width);
}

QString Knob::defaultProblem()
{
    // The default is checked against the scale and also against int's range, since it is read as a
    // whole number.
    return integerDefaultProblem(minimum(), maximum(), std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max());
}

QString Knob::rangeToolTip() const
{
    return QStringLiteral("Range: %1..%2").arg(QString::number(lowerBound(), 'g', 6),
                                               QString::number(upperBound(), 'g', 6));
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind knobKind()
{
    ElementKind kind;
    kind.className = "Knob";
    kind.factorySlot = 16;
    kind.xmlNames = QStringList{"knob"};
    kind.events = changeActionEvents();
    kind.recorded = true;
    kind.actionEventNames = QStringList{"changed"};
    kind.actionTypeName = "Knob";
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createKnob(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind knobEditorKind()
{
    ElementEditorKind kind;
    kind.className = "Knob";
    kind.icon = "Knob";
    kind.editRow = &editKnobRow;
    kind.listRows = &listKnobRows;
    kind.entry = editorEntry("Knob", 22, 16, "KnobDefine", "Knob");
    return kind;
}

// Both registrations run once, while static objects are initialized, before the kind tables are
// looked up.
[[maybe_unused]] const bool knobRegistered =
    registerElementKind(knobKind()) && registerElementEditorKind(knobEditorKind());

} // namespace
