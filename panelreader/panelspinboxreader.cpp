// PanelSpinBoxReader: spin boxes: integer, hexadecimal and floating point.
#include "panelspinboxreader.h"

#include "container.h"
#include "doublespinbox.h"
#include "errorreporter.h"
#include "hexspinbox.h"
#include "numberliteral.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "spinbox.h"

#include <QXmlStreamReader>

#include <cmath>
#include <limits>

using namespace PanelXml;

// The "prefix" and "suffix" attributes. A spin box of ours shows them in
// its line edit once it makes its editor.
static void setPrefixAndSuffix(QWidget *box, const QXmlStreamAttributes &attributes)
{
    // auto deduces the pointer type at each call, so one lambda calls the setPrefix and setSuffix
    // of either class.
    const auto apply = [&](auto *spinBox) {
        if (has(attributes, "prefix"))
            spinBox->setPrefix(text(attributes, "prefix"));
        if (has(attributes, "suffix"))
            spinBox->setSuffix(text(attributes, "suffix"));
    };
    // HexSpinBox passes as a SpinBox (readHexSpinBox hands it to readSpinBoxRange), so hex boxes
    // take this branch; a widget of neither kind gets neither attribute, silently.
    if (auto *ours = qobject_cast<SpinBox *>(box))
        apply(ours);
    else if (auto *floating = qobject_cast<QDoubleSpinBox *>(box))
        apply(floating);
}

void PanelSpinBoxReader::readSpinBoxRange(const QXmlStreamAttributes &attributes, SpinBox *box,
                                      const QString &define, const QString &word)
{
    if (!has(attributes, "range"))
        return;
    qint64 min = 0;
    qint64 max = 0;
    // readIntegerRange gets the box's own heldMinimum and heldMaximum as limits; on false the
    // range stays as built.
    if (readIntegerRange(attributes, define, word, box->heldMinimum(), box->heldMaximum(), &min, &max))
        box->setRange(min, max);
}

void PanelSpinBoxReader::readSpinBox(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    SpinBox *box = parent->createSpinBox(define, readLabel(attributes), -1);
    // The box is built before the define is required, so it exists even without one.
    requireDefine(define, QStringLiteral("Spinbox"));
    readSpinBoxRange(attributes, box, define, QStringLiteral("spinbox"));
    readDefineAttributes(attributes, box, header, define);
    readCommonAttributes(attributes, box);
    readActions(box, 0);
    setPrefixAndSuffix(box, attributes);
    if (has(attributes, "step"))
        box->setSingleStep(readIntegerStep(attributes));
    connectValueElement(box, ToMathLabels | ChangedByUser | ToLeds | ToSvgImages | ToCurves | ToDials
                                 | ToThermos | ToLogs);
    // Set last, after every attribute has been read.
    box->setElementProperty("isRaised", false);
}

void PanelSpinBoxReader::readHexSpinBox(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    HexSpinBox *box = parent->createHexSpinBox(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Hexspinbox"));
    readDefineAttributes(attributes, box, header, define);
    readCommonAttributes(attributes, box);
    // Here the range comes after the define and common attributes, the reverse of readSpinBox.
    readSpinBoxRange(attributes, box, define, QStringLiteral("hexspinbox"));
    setPrefixAndSuffix(box, attributes);
    if (has(attributes, "step"))
        box->setSingleStep(readIntegerStep(attributes));
    readActions(box, 0);
    // No ToDials or ToThermos flags here, unlike readSpinBox.
    connectValueElement(box, ToMathLabels | ChangedByUser | ToLeds | ToSvgImages | ToCurves | ToLogs);
    box->setElementProperty("isRaised", false);
}

// A bound of a floating-point range: fractions as doubles, other literals as
// signed 32-bit integers; text or an empty part is no number.
static double doubleBound(const QString &part, bool *ok)
{
    // Only OtherText and EmptyText are refused; any other notation is a number.
    const int notation = numberLiteralFormat(part);
    *ok = notation != OtherText && notation != EmptyText;
    if (!*ok)
        return 0.0;
    if (notation == FractionLiteral) {
        QString cleaned = part.trimmed();
        cleaned.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char('u'));
        return cleaned.toDouble();
    }
    // Other literals come back as parseNumberLiteral's value cut to int.
    return parseNumberLiteral(part).toInt();
}

void PanelSpinBoxReader::readDoubleSpinBox(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    DoubleSpinBox *box = parent->createDoubleSpinBox(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Doublespinbox"));

    if (has(attributes, "range")) {
        const QStringList parts = text(attributes, "range").split(QLatin1Char(';'));
        bool minOk = false;
        bool maxOk = false;
        // split gives at least one part, so first() exists; with other than two parts max stays
        // 0.0 and is reported invalid: "5" gives that mistake and also min > max.
        const double min = doubleBound(parts.first(), &minOk);
        const double max = parts.size() == 2 ? doubleBound(parts.at(1), &maxOk) : 0.0;
        if (!minOk)
            panelMistake(tr("min range in doublespinbox is not a valid number"), define);
        if (!maxOk)
            panelMistake(tr("max range in doublespinbox is not a valid number"), define);
        // "-1.5;2" passes and sets the range -1.5 to 2.
        if (min > max)
            panelMistake(tr("min > max in doublespinbox"), define);
        else
            box->setRange(min, max);
        // The default is checked by the element once it is built.
    }
    readDefineAttributes(attributes, box, header, define);
    readCommonAttributes(attributes, box);
    readActions(box, 0);
    setPrefixAndSuffix(box, attributes);
    if (has(attributes, "step")) {
        const QString stepText = text(attributes, "step");
        int integer = 0;
        bool ok = integerStep(stepText, &integer);
        // An integer step is tried first, then a double: "2" gives 2, "0.25" gives 0.25; text that
        // neither takes warns and sets 0.0.
        const double step = ok ? integer : stepText.toDouble(&ok);
        if (!ok)
            attributeWarning(tr("\"step\" attribute invalid."), attributes);
        box->setSingleStep(ok ? step : 0.0);
    }
    // The panel's wiring connects the value; connectValueElement then adds only math labels and
    // SVG images.
    m_panel->wiring().connectDoubleSpinBoxValue(box);
    connectValueElement(box, ToMathLabels | ToSvgImages);
    setElementProperty(box, "isRaised", false);
}
