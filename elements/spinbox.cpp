#include "spinbox.h"

#include "container.h"
#include "definevalue.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "eventfilters.h"
#include "kindedits.h"

SpinBox::SpinBox(const QString &name, QWidget *parent)
    : WideSpinBox(parent)
    , IntegerElement(this)
{
    setRange(-openLimit, openLimit);
    setObjectName(name);
    installWheelGuard(this);
    // The value changes on Enter or when the focus leaves, not on every key.
    setKeyboardTracking(false);
}

// The connections initialize makes again, whoever the receiver.
void SpinBox::disconnectUserSignals()
{
    QObject::disconnect(this, &WideSpinBox::valueChanged, nullptr, nullptr);
}

void SpinBox::initialize()
{
    connect(this, &WideSpinBox::valueChanged, this, &SpinBox::valueChangedByUser, Qt::UniqueConnection);
    finishInitialize(this);
}

// ---------------------------------------------------------------------------
// Change paths

void SpinBox::valueChanged(qint64 value)
{
    Q_UNUSED(value)
    programChange();
}

void SpinBox::valueChangedByUser(qint64 value)
{
    integerChangedByUser(value);
}

void SpinBox::sendData(qint64 value)
{
    Q_UNUSED(value)
    runChangeActions();
}

void SpinBox::enable(bool on)
{
    // Also while locked: any request re-enables a locked spin box.
    setEnabled(on);
}

// ---------------------------------------------------------------------------
// Values

QString SpinBox::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    return integerValue(keyword, QStringLiteral("SpinBox"));
}

void SpinBox::setValue(const QString &text, ElementKeyword keyword)
{
    setIntegerValue(resolveReference(text), keyword);
}

qint64 SpinBox::widgetValue() const
{
    return WideSpinBox::value();
}

void SpinBox::setWidgetValue(qint64 value)
{
    // A value the box holds already leaves a text that shows it alone (as on
    // every load's reset to a default), and replaces one typing changed.
    WideSpinBox::setValue(value);
}

qint64 SpinBox::widgetMinimum() const
{
    return minimum();
}

qint64 SpinBox::widgetMaximum() const
{
    return maximum();
}

void SpinBox::setWidgetRange(qint64 minimum, qint64 maximum)
{
    setRange(minimum, maximum);
}

ApplyResult SpinBox::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    qint64 number = 0;
    if (!takesIntegerText(text, rule, &number))
        return ApplyResult::refused(ApplyResult::InvalidValue);
    // The spin box's user path goes on to valueChanged itself.
    return applyNumber<SpinBox, qint64>(this, number, rule, beforeChange, &SpinBox::valueChangedByUser, false);
}

bool editSpinBoxRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *spin = qobject_cast<SpinBox *>(element);
    if (!spin)
        return false;
    QString low;
    QString high;
    if (row == QLatin1String("Range") && splitRangeRow(value, &low, &high)) {
        // A high bound below the low one is raised to it, as the box does;
        // a bound beyond what the box holds is taken as the nearest it holds.
        const auto held = [](const QString &bound) {
            return qBound(SpinBox::lowestValue, bound.toLongLong(), SpinBox::highestValue);
        };
        spin->setRange(held(low), held(high));
        writes->append({QStringLiteral("range"), QStringLiteral("%1;%2").arg(spin->minimum()).arg(spin->maximum())});
        return true;
    }
    if (row == QLatin1String("Prefix") || row == QLatin1String("Suffix")) {
        row == QLatin1String("Prefix") ? spin->setPrefix(value) : spin->setSuffix(value);
        writes->append({row.toLower(), value});
        return true;
    }
    if (row == QLatin1String("Step")) {
        spin->setSingleStep(value.toLongLong());
        // A negative step is not taken.
        writes->append({QStringLiteral("step"), QString::number(spin->singleStep())});
        return true;
    }
    return false;
}

void listSpinBoxRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<SpinBox *>(element);
    if (!e)
        return;
    rows->append(QStringLiteral("Prefix!") + e->shownPrefix());
    rows->append(QStringLiteral("Suffix!") + e->suffix());
    rows->append(QStringLiteral("Range!%1..%2").arg(e->minimum()).arg(e->maximum()));
    rows->append(QStringLiteral("Step!%1").arg(e->singleStep()));
}

bool SpinBox::prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit)
{
    Q_UNUSED(bound)
    const qint64 taken = qBound(lowestValue, wholeBound, highestValue);
    *limit = {double(WideSpinBox::value()), double(minimum()), double(maximum()), double(taken),
              [this, lower, taken] { lower ? setMinimum(taken) : setMaximum(taken); }};
    return true;
}

QList<TestInputLine> SpinBox::testInputLines() const
{
    return {{TestInputLine::Set, double(qMax<qint64>(minimum(), 0)), double(qMin<qint64>(maximum(), 32767))}};
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind spinBoxKind()
{
    ElementKind kind;
    kind.className = "SpinBox";
    kind.factorySlot = 14;
    kind.xmlNames = QStringList{"spinbox"};
    kind.events = changeActionEvents();
    kind.recorded = kind.styledColours = kind.styledTextColour = kind.editable = true;
    // Actions name the spin box, and the hex spin box, by this class.
    kind.actionEventNames = QStringList{"changed"};
    kind.actionTypeName = "SpinBox";
    kind.takesDefine = true;
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createSpinBox(d, c, at);
    };
    return kind;
}

ElementEditorKind spinBoxEditorKind()
{
    ElementEditorKind kind;
    kind.className = "SpinBox";
    kind.icon = "Spinbox";
    kind.actionEvents = QStringList{"changed"};
    kind.editRow = &editSpinBoxRow;
    kind.listRows = &listSpinBoxRows;
    kind.entry = editorEntry("Spinbox", 9, 13, "SpinBoxDefine", "SpinBox");
    return kind;
}

[[maybe_unused]] const bool spinBoxRegistered =
    registerElementKind(spinBoxKind()) && registerElementEditorKind(spinBoxEditorKind());

} // namespace
