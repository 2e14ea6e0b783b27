// The dial and the thermometer: Qwt's scales, used by panels as they are,
// each with a child object that makes it a display following a source.
#include "scalegauges.h"

#include "activeelement.h"
#include "container.h"
#include "elementcapabilities.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "kindedits.h"

#include <qwt_dial.h>
#include <qwt_thermo.h>

namespace {

// A scale's "Range" row: its bounds, written as given but in full.
bool editScaleRange(QWidget *element, const QString &value, AttributeWrites *writes,
                    void (*setScale)(QWidget *element, double low, double high))
{
    // Splits the row text into its two bounds. A row that does not split returns false before the
    // scale or the writes are touched. Text that is not a number reads as 0. The bounds are
    // written with 15 significant digits so that the stored min and max keep the value in full:
    // 1/3 is stored as "0.333333333333333".
    QString lowText;
    QString highText;
    if (!splitRangeRow(value, &lowText, &highText))
        return false;
    const double low = lowText.toDouble();
    const double high = highText.toDouble();
    setScale(element, low, high);
    writes->append({QStringLiteral("min"), QString::number(low, 'g', 15)});
    writes->append({QStringLiteral("max"), QString::number(high, 'g', 15)});
    return true;
}

// The bounds are shown with the default 'g' precision of six digits, so the listed row can be
// shorter than the stored value. For example, 0 and 1/3 list as "Range!0..0.333333".
QString rangeRow(double low, double high)
{
    return QStringLiteral("Range!%1..%2").arg(low, 0, 'g').arg(high, 0, 'g');
}

// The source display of a scale (its parent): the source is the scale's
// "data" property, a new value the scale's value.
class ScaleSourceDisplay final : public QObject, public SourceDisplayElement
{
    Q_OBJECT
    Q_INTERFACES(SourceDisplayElement)

public:
    using Show = void (*)(QObject *scale, double value);

    // Made a child of the scale, so Qt deletes it together with the scale. The function pointer
    // casts the parent back to its concrete scale type.
    ScaleSourceDisplay(QObject *scale, Show show)
        : QObject(scale)
        , m_show(show)
    {
    }

    // The source is not copied. Each call reads or writes the parent's "data" property, so the
    // property and the display always agree.
    QString displaySource() const override { return parent()->property("data").toString(); }
    void setDisplaySource(const QString &name) override { parent()->setProperty("data", name); }
    void showSourceValue(double value) override { m_show(parent(), value); }

private:
    Show m_show;
};

} // namespace

// The pointer is not kept because the dial owns the new object as its parent. The capture-less
// lambda converts to the plain Show function pointer.
void attachSourceDisplay(QwtDial *dial)
{
    new ScaleSourceDisplay(dial, [](QObject *scale, double value) { static_cast<QwtDial *>(scale)->setValue(value); });
}

void attachSourceDisplay(QwtThermo *thermo)
{
    new ScaleSourceDisplay(thermo,
                           [](QObject *scale, double value) { static_cast<QwtThermo *>(scale)->setValue(value); });
}

// For any element that is not a dial this adds nothing. For a dial it adds two rows: the range,
// then the "data" attribute.
void listDialRows(QWidget *element, QStringList *rows)
{
    if (auto *dial = qobject_cast<QwtDial *>(element)) {
        rows->append(rangeRow(dial->minimum(), dial->maximum()));
        rows->append(attributeRow(element, "data", "data"));
    }
}

// Only the "Range" row of a dial is handled. Any other element or row returns false with nothing
// changed.
bool editDialRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    if (!qobject_cast<QwtDial *>(element) || row != QLatin1String("Range"))
        return false;
    return editScaleRange(element, value, writes, [](QWidget *e, double low, double high) {
        static_cast<QwtDial *>(e)->setScale(low, high);
    });
}

void listThermoRows(QWidget *element, QStringList *rows)
{
    if (auto *thermo = qobject_cast<QwtThermo *>(element)) {
        rows->append(rangeRow(thermo->lowerBound(), thermo->upperBound()));
        rows->append(attributeRow(element, "data", "data"));
    }
}

bool editThermoRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *thermo = qobject_cast<QwtThermo *>(element);
    if (!thermo)
        return false;
    // The range goes through editScaleRange, which records "min" and "max" instead of the row
    // itself.
    if (row == QLatin1String("Range")) {
        return editScaleRange(element, value, writes, [](QWidget *e, double low, double high) {
            static_cast<QwtThermo *>(e)->setScale(low, high);
        });
    }
    // An invalid colour returns false before anything is set or written. The alarm colour goes to
    // the Highlight role and the normal colour to ButtonText.
    if (row == QLatin1String("alarmcolor") || row == QLatin1String("normalcolor")) {
        const QColor color = rowColour(value);
        if (!color.isValid())
            return false;
        setBrushEverywhere(element, row == QLatin1String("alarmcolor") ? QPalette::Highlight : QPalette::ButtonText,
                           color);
    } else if (row == QLatin1String("alarmlevel")) {
        thermo->setAlarmLevel(value.toDouble());
    } else if (row == QLatin1String("orientation")) {
        // The number is cast straight to Qt::Orientation: 1 is horizontal and 2 is vertical.
        thermo->setOrientation(Qt::Orientation(value.toInt()));
    } else {
        return false;
    }
    // Every non-range row that was taken stores its text unchanged under the row's own name, both
    // as the element property and in the writes.
    setElementPropertyOf(element, row.toLatin1().constData(), value);
    writes->append({row, value});
    return true;
}

// ---------------------------------------------------------------------------
// The kinds: their rows of the kind table and the parts the panel editor shows.

namespace {

// The create function only forwards the define, the class text and the position to the container's
// dial factory.
ElementKind dialKind()
{
    ElementKind kind;
    kind.className = "QwtDial";
    kind.factorySlot = 4;
    kind.xmlNames = QStringList{"dial"};
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createDial(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind dialEditorKind()
{
    ElementEditorKind kind;
    kind.className = "QwtDial";
    kind.icon = "Dial";
    kind.dataNamesDefine = true;
    kind.listRows = &listDialRows;
    kind.editRow = &editDialRow;
    kind.entry = editorEntry("Dial", 23, 27, "DialDefine", "Dial");
    return kind;
}

ElementKind thermoKind()
{
    ElementKind kind;
    kind.className = "QwtThermo";
    kind.factorySlot = 5;
    kind.xmlNames = QStringList{"thermo"};
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createThermo(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind thermoEditorKind()
{
    ElementEditorKind kind;
    kind.className = "QwtThermo";
    kind.icon = "Thermo";
    kind.dataNamesDefine = true;
    kind.listRows = &listThermoRows;
    kind.editRow = &editThermoRow;
    kind.entry = editorEntry("Thermo", 24, 28, "ThermoDefine", "Thermo");
    return kind;
}

// Runs while this file's globals are initialized. Because of &&, the editor kind is registered
// only if registering the element kind returned true.
[[maybe_unused]] const bool dialRegistered =
    registerElementKind(dialKind()) && registerElementEditorKind(dialEditorKind());

[[maybe_unused]] const bool thermoRegistered =
    registerElementKind(thermoKind()) && registerElementEditorKind(thermoEditorKind());

} // namespace

#include "scalegauges.moc"
