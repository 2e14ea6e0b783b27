// PanelDisplay: refreshing the displays that follow a define or variable
// after it changed. The sender names the source: a target variable gives its
// unsigned value, an element the number in its value text; its object name
// is the define or variable the items are registered under. Formula labels
// are refreshed with the range check of labels bound to bits, and formulas
// that read each other are found.
#include "paneldisplay.h"
#include "quillpanel.h"

#include "consolelinks.h"
#include "curvesamples.h"
#include "dataclass.h"
#include "elementcapabilities.h"
#include "elementsignals.h"
#include "errorreporter.h"
#include "numberliteral.h"
#include "panelchecks.h"

#include <QPointer>
#include <QSet>
#include <QVector>
#include <QWidget>
#include <qwt_plot_curve.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An element's value text as the unsigned number a gauge shows: the
// fraction dropped, a negative number in the signed 32-bit range taken as its
// two's complement (as a register holds it), anything else outside 32 bits
// as the nearest end, a text that is no number as 0.
quint32 gaugeValue(const QString &text)
{
    const double value = double(text.toFloat());
    if (!std::isfinite(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole < double(std::numeric_limits<qint32>::min()))
        return 0;
    if (whole > double(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    return quint32(qint64(whole));
}

// The source of a refresh: the variable or the element behind the sender
// (one of them is set), and the name its items are registered under.
struct RefreshSource {
    DataClass *variable = nullptr;
    ActiveElement *element = nullptr;
    QString name;

    bool isValid() const { return variable || element; }
    // The number a gauge shows.
    double gaugeNumber() const
    {
        return variable ? double(variable->value()) : double(gaugeValue(element->value(KeywordValue, 1)));
    }
};

// sender: the signal's sender; element: the element behind it.
RefreshSource refreshSource(QObject *sender, QObject *element)
{
    RefreshSource source;
    if (!sender)
        return source;
    source.name = sender->objectName();
    if ((source.variable = qobject_cast<DataClass *>(sender)))
        return source;
    source.element = activeElementOf(element);
    if (source.element)
        source.name = element->objectName();
    return source;
}

} // namespace

void PanelDisplay::updateCurve()
{
    QObject *from = m_panel.signalSource();
    const RefreshSource source = refreshSource(from, elementOf(from));
    if (!source.isValid())
        return;
    const QList<QwtPlotCurve *> curves = m_panel.registries().curvesByData.value(source.name);
    if (curves.isEmpty())
        return;
    const float sample = source.variable ? float(source.variable->value())
                                         : source.element->value(KeywordValue, 1).toFloat();
    for (QwtPlotCurve *curve : curves) {
        if (curve)
            appendCurveSample(curve, sample);
    }
}

void PanelDisplay::updateSourceDisplays()
{
    QObject *from = m_panel.signalSource();
    const RefreshSource source = refreshSource(from, elementOf(from));
    if (!source.isValid())
        return;
    const QList<QObject *> displays = m_panel.registries().sourceDisplaysByData.value(source.name);
    if (displays.isEmpty())
        return;
    const double value = source.gaugeNumber();
    for (QObject *display : displays) {
        if (auto *shown = interfaceCast<SourceDisplayElement>(display))
            shown->showSourceValue(value);
    }
}

// ---------------------------------------------------------------------------
// LEDs and SVG images

void PanelDisplay::updateLED()
{
    QObject *source = m_panel.senderElement();
    if (!source)
        return;
    const QString name = source->objectName();
    auto *variable = qobject_cast<DataClass *>(source);
    ActiveElement *element = variable ? nullptr : activeElementOf(source);
    if (!variable && !element) {
        reportInvalidLedbValue(name);
        return;
    }
    // A copy: a lamp's repaint never changes the table, but the walk must
    // not depend on that.
    const QList<QObject *> lamps = m_panel.registries().ledsByData.value(name);
    if (lamps.isEmpty())
        return;
    const QString text = element ? element->value(KeywordValue, 1) : QString();
    for (QObject *object : lamps) {
        BitsLampDisplay *lamp = interfaceCast<BitsLampDisplay>(object);
        if (!lamp)
            continue;
        if (variable)
            lamp->showValueBits(variable->value());
        else
            lamp->showValueText(text);
    }
}

void PanelDisplay::updateSvgImage()
{
    QObject *source = m_panel.senderElement();
    if (!source)
        return;
    const QString name = source->objectName();
    if (!qobject_cast<DataClass *>(source) && !activeElementOf(source)) {
        reportInvalidLedbValue(name);
        return;
    }
    // The images read the values themselves.
    const QList<QObject *> images = m_panel.registries().imagesByDefine.value(name);
    for (QObject *object : images) {
        ValueDrawingDisplay *image = interfaceCast<ValueDrawingDisplay>(object);
        if (!image || image->isPassiveDrawing())
            continue;
        image->redrawValues();
    }
}

void PanelDisplay::refreshSvgImages()
{
    // Every image whose drawing names a value: those registered by name and
    // those registered under the values they show (an image without a define
    // is only there). Passive ones too: this is their first drawing with values.
    QList<ValueDrawingDisplay *> images;
    QSet<ValueDrawingDisplay *> seen;
    const auto take = [&images, &seen](QObject *object) {
        ValueDrawingDisplay *image = interfaceCast<ValueDrawingDisplay>(object);
        if (image && !seen.contains(image) && image->namesValues()) {
            seen.insert(image);
            images.append(image);
        }
    };
    for (QObject *image : qAsConst(m_panel.registries().imagesByName))
        take(image);
    for (const QList<QObject *> &list : qAsConst(m_panel.registries().imagesByDefine)) {
        for (QObject *image : list)
            take(image);
    }
    for (ValueDrawingDisplay *image : qAsConst(images))
        image->redrawValues();
}

// ---------------------------------------------------------------------------
// Log columns

void PanelDisplay::updateLog()
{
    // A target variable's change is not logged; only elements give their value.
    QObject *from = m_panel.signalSource();
    if (qobject_cast<DataClass *>(from))
        return;
    QObject *source = elementOf(from);
    ActiveElement *element = activeElementOf(source);
    if (!element)
        return;
    const QString name = source->objectName();
    QList<QPointer<QObject>> logs;
    for (QObject *log : m_panel.registries().logItemsByData.value(name))
        logs.append(log);
    // The value is only taken for a log that shows it.
    if (logs.isEmpty())
        return;
    const QString value = element->value(KeywordValue, 1);
    for (const QPointer<QObject> &log : qAsConst(logs)) {
        if (ValueLogDisplay *display = interfaceCast<ValueLogDisplay>(log.data()))
            display->logValue(name, value);
    }
}

// ---------------------------------------------------------------------------
// Formula labels

static const char circleReportedProperty[] = "formulaCircleReported";

void PanelDisplay::updateMathLabel()
{
    if (QObject *source = m_panel.senderElement())
        refreshMathLabels(source->objectName());
}

void PanelDisplay::refreshMathLabels(const QString &name)
{
    if (name.isEmpty())
        return;
    emit m_panel.valuesChanged(false);
    // Each formula with its widget, which tells whether it is still there.
    struct Reader {
        FormulaElement *formula;
        QPointer<QWidget> widget;
    };
    QList<Reader> labels;
    for (FormulaElement *label : m_panel.registries().mathLabelsByDefine.value(name)) {
        if (label)
            labels.append({label, label->formulaWidget()});
    }
    if (labels.isEmpty())
        return;

    if (m_formulaDepth >= maxFormulaDepth) {
        // Labels that read each other would refresh each other for ever.
        bool reported = true;
        for (const Reader &label : qAsConst(labels)) {
            if (label.widget && !label.widget->property(circleReportedProperty).toBool()) {
                label.widget->setProperty(circleReportedProperty, true);
                reported = false;
            }
        }
        if (!reported) {
            ::logMessage(QStringLiteral("<font color=\"red\"><b>Warning: </font></b> Formula refresh stopped at "
                                        "<a href=\"%1\">%2</a>: formulas read each other in a circle.<br>")
                             .arg(linkTarget(name), name.toHtmlEscaped()));
        }
        return;
    }

    ++m_formulaDepth;
    for (const Reader &reader : qAsConst(labels)) {
        if (!reader.widget)
            continue;
        FormulaElement *label = reader.formula;
        bool ok = true;
        const double value =
            m_panel.evaluatePostfix(label->formulaTokens(), label->formulaLiterals(), label->formulaNames(), &ok);
        // The reports may run a message box, and with it the event loop.
        if (!ok)
            reportInvalidFormula(reader.widget->objectName(), m_panel.sourcePlace(reader.widget->objectName()));
        if (!reader.widget)
            continue;
        // No number stands for a value that could not be computed.
        if (!ok) {
            label->showNoFormulaResult();
            continue;
        }
        if (!m_panel.flags().loading || m_panel.flags().guiResetInProgress) {
            const QVariant max = elementPropertyOf(reader.widget, "max");
            if (max.isValid() && max.toLongLong() != -1) {
                const quint64 highest = max.toULongLong();
                const qint64 n = wholeNumber(value);
                if (n < 0 || quint64(n) > highest) {
                    if (!m_panel.locks().overflowConflicts().contains(label))
                        m_panel.locks().consoleOverflowWarning(label, highest, name, n >= 0);
                } else if (m_panel.locks().overflowConflicts().contains(label)) {
                    m_panel.locks().consoleConflictCleared(label);
                }
            }
        }
        label->showFormulaResult(value);
    }
    --m_formulaDepth;
}

void PanelDisplay::checkFormulaCycles()
{
    QHash<QString, QList<QWidget *>> labelsByName;
    for (const QList<FormulaElement *> &labels : qAsConst(m_panel.registries().mathLabelsByDefine)) {
        for (FormulaElement *label : labels) {
            if (label)
                labelsByName[label->formulaWidget()->objectName()].append(label->formulaWidget());
        }
    }
    for (const QStringList &circle : PanelChecks::formulaCycles(m_panel)) {
        QStringList shown;
        for (const QString &name : circle) {
            shown.append(name.toHtmlEscaped());
            for (QWidget *label : labelsByName.value(name))
                label->setProperty(circleReportedProperty, true);
        }
        ::logMessage(QStringLiteral("<font color=\"red\"> <b>XML Error: </b></font><b>Circular formula %1.<br>")
                         .arg(shown.join(QStringLiteral(" --> "))));
    }
}
