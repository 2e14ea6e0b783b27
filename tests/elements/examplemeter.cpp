/*
 * Defines a meter element kind, a panel-framed label that shows "label: value" for a named source,
 * and registers it. Here the source name is only stored, taken from the "data" attribute or from
 * the editor's Data row. showSourceValue is the only path that changes the displayed number; until
 * it is called, the value part stays "-". meterTitle gives the editor the label as the title.
 * Registration succeeds only when both the reader's and the editor's rows are added.
 */
#include "examplemeter.h"

#include "container.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"

#include <QXmlStreamAttributes>

ExampleMeter::ExampleMeter(const QString &label, QWidget *parent)
    : QLabel(parent)
    , m_label(label)
{
    setFrameShape(QFrame::Panel);
    showText();
}

void ExampleMeter::setLabel(const QString &label)
{
    m_label = label;
    showText();
}

void ExampleMeter::showSourceValue(double value)
{
    // The value is formatted with no decimals, so 3.6 shows as "4" and 12.4 as "12".
    m_shown = QString::number(value, 'f', 0);
    showText();
}

void ExampleMeter::showText()
{
    // The separator is always present: a label "Temp" with no value yet shows "Temp: -".
    setText(m_label + QStringLiteral(": ") + m_shown);
}

namespace {

QWidget *createMeter(Container *parent, const QString &define, const QString &caption, int pos)
{
    auto *meter = new ExampleMeter(caption);
    meter->setObjectName(define);
    parent->addWidget(meter, pos);
    return meter;
}

void readMeterAttributes(QWidget *element, const QXmlStreamAttributes &attributes)
{
    if (auto *meter = qobject_cast<ExampleMeter *>(element))
        meter->setDisplaySource(attributes.value(QLatin1String("data")).toString());
}

QString meterTitle(const QObject *element)
{
    auto *meter = qobject_cast<const ExampleMeter *>(element);
    // A null object or one that is not a meter gives an empty title.
    return meter ? meter->label() : QString();
}

void listMeterRows(QWidget *element, QStringList *rows)
{
    if (auto *meter = qobject_cast<ExampleMeter *>(element))
        *rows << QStringLiteral("Label!") + meter->label() << QStringLiteral("Data!") + meter->displaySource();
}

bool editMeterRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *meter = qobject_cast<ExampleMeter *>(element);
    if (!meter)
        return false;
    if (row == QLatin1String("Label")) {
        meter->setLabel(value);
        writes->append({QStringLiteral("label"), value});
        return true;
    }
    if (row == QLatin1String("Data")) {
        // Changing the source keeps the last shown number until showSourceValue is called again.
        meter->setDisplaySource(value);
        writes->append({QStringLiteral("data"), value});
        return true;
    }
    return false;
}

} // namespace

bool registerExampleMeter()
{
    // What the reader and the writer know of it.
    ElementKind meter;
    meter.className = "ExampleMeter";
    meter.xmlNames = QStringList{QStringLiteral("meter")};
    meter.countsAsDefine = false;
    meter.create = &createMeter;
    meter.readAttributes = &readMeterAttributes;
    meter.readAttributeNames = QStringList{QStringLiteral("data")};
    // What the panel editor shows of it: no type code of the program's, a
    // place in the Add menu after the program's kinds.
    ElementEditorKind shown;
    shown.className = meter.className;
    shown.icon = "Text";
    shown.title = &meterTitle;
    shown.titleFollowsLabel = true;
    shown.dataNamesDefine = true;
    shown.listRows = &listMeterRows;
    shown.editRow = &editMeterRow;
    shown.entry = editorEntry("Meter", -1, 41, "MeterDefine", "Meter");
    shown.entry.labelled = true;
    // && short-circuits, so a refused reader row leaves the editor row unregistered.
    return registerElementKind(meter) && registerElementEditorKind(shown);
}
