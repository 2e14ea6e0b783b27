/*
 * Makes a QSlider an integer element bound to a define. IntegerElement's 64-bit widget hooks are
 * mapped onto the slider's int value and range, and heldInt clamps every incoming number into int.
 * After initialize, a change of the slider's value reaches integerChangedByUser through
 * valueChangedByUser. The programChange and runChangeActions paths come in through the separate
 * valueChanged and sendData slots. The editor handles a "File" row, which styles the groove with
 * an image, and an "orientation" row. The kind and editor kind register themselves while the
 * file's globals are initialized.
 */
#include "slider.h"

#include "container.h"
#include "definevalue.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "eventfilters.h"
#include "kindedits.h"
#include "widgetcapabilities.h"

#include <QColor>

Slider::Slider(const QString &name, QWidget *parent)
    : QSlider(parent)
    , IntegerElement(this)
{
    setRange(-openLimit, openLimit);
    setObjectName(name);
    installWheelGuard(this);
}

void Slider::takeReaderColour(const QString &rgb, const std::function<QColor()> &colour)
{
    // The rgb text is not used. The colour comes from the callback and is painted on the slider's
    // own background role.
    Q_UNUSED(rgb)
    paintReaderColour(this, backgroundRole(), colour());
}

void Slider::initialize()
{
    // UniqueConnection keeps a repeated initialize from adding a second connection, which would
    // run the user path twice for one change.
    connect(this, &QSlider::valueChanged, this, &Slider::valueChangedByUser, Qt::UniqueConnection);
    finishInitialize(this);
}

// ---------------------------------------------------------------------------
// Change paths

void Slider::valueChanged(int value)
{
    Q_UNUSED(value)
    programChange();
}

void Slider::valueChangedByUser(int value)
{
    integerChangedByUser(value);
}

void Slider::sendData(int value)
{
    Q_UNUSED(value)
    runChangeActions();
}

void Slider::enable(bool on)
{
    // Also while locked, as a spin box.
    setEnabled(on);
}

// ---------------------------------------------------------------------------
// Values

QString Slider::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    return integerValue(keyword, QStringLiteral("Slider"));
}

void Slider::setValue(const QString &text, ElementKeyword keyword)
{
    // The text itself, never another element's value.
    setIntegerValue(text, keyword);
}

// The int nearest to a number; the slider's range keeps every number it
// is given within the int range.
static int heldInt(qint64 value)
{
    // For example, 3000000000 becomes 2147483647 and -5000000000 becomes INT_MIN. The value is
    // clamped rather than wrapped.
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

qint64 Slider::widgetValue() const
{
    return QSlider::value();
}

void Slider::setWidgetValue(qint64 value)
{
    QSlider::setValue(heldInt(value));
}

qint64 Slider::widgetMinimum() const
{
    return minimum();
}

qint64 Slider::widgetMaximum() const
{
    return maximum();
}

void Slider::setWidgetRange(qint64 minimum, qint64 maximum)
{
    setRange(heldInt(minimum), heldInt(maximum));
}

// A text that takesIntegerText refuses gives InvalidValue and leaves the slider unchanged. The
// slider passes true where the spin box passes false.
ApplyResult Slider::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    qint64 number = 0;
    if (!takesIntegerText(text, rule, &number))
        return ApplyResult::refused(ApplyResult::InvalidValue);
    // The range keeps the number within int.
    return applyNumber<Slider, int>(this, int(number), rule, beforeChange, &Slider::valueChangedByUser, true);
}

bool editSliderRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *slider = qobject_cast<Slider *>(element);
    // The "File" row puts the image on a horizontal groove through a style sheet. It is stored and
    // written under "image", not "File".
    if (slider && row == QLatin1String("File")) {
        slider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal {background-image:url(%1); "
                                             "max-height: 20px;} QSlider::handle:horizontal "
                                             "{background-color:blue; height:16px; width: 4px;}")
                                  .arg(value));
        slider->setElementProperty("image", value);
        writes->append({QStringLiteral("image"), value});
        return true;
    }
    if (!slider || row != QLatin1String("orientation"))
        return false;
    // 1 means horizontal. Any other number, including text that parses to 0, means vertical.
    slider->setOrientation(value.toInt() == 1 ? Qt::Horizontal : Qt::Vertical);
    setElementPropertyOf(slider, "orientation", value);
    writes->append({row, value});
    return true;
}

// The fractional bound is ignored. The whole bound is clamped to int, so 5000000000 becomes
// INT_MAX. The limit carries the current value, the current minimum and maximum, the new bound,
// and a setter for the chosen side that captures this. This function always returns true.
bool Slider::prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit)
{
    Q_UNUSED(bound)
    const int taken = heldInt(wholeBound);
    *limit = {double(QSlider::value()), double(minimum()), double(maximum()), double(taken),
              [this, lower, taken] { lower ? setMinimum(taken) : setMaximum(taken); }};
    return true;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind sliderKind()
{
    ElementKind kind;
    kind.className = "Slider";
    kind.factorySlot = 15;
    kind.xmlNames = QStringList{"slider"};
    kind.events = changeActionEvents();
    kind.recorded = kind.styledColours = kind.styledTextColour = kind.editable = true;
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createSlider(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind sliderEditorKind()
{
    ElementEditorKind kind;
    kind.className = "Slider";
    kind.icon = "Slider";
    kind.editRow = &editSliderRow;
    kind.entry = editorEntry("Slider", 21, 17, "SliderDefine", "Slider");
    return kind;
}

// Registration happens at static initialization, and the editor kind is registered only if the
// element kind was.
[[maybe_unused]] const bool sliderRegistered =
    registerElementKind(sliderKind()) && registerElementEditorKind(sliderEditorKind());

} // namespace
