// Panel: refreshing formula labels after a define or variable changed, the
// range check of labels bound to bits, and formulas that read each other.
#include "quillpanel.h"

#include "consolelinks.h"
#include "elementsignals.h"
#include "errorreporter.h"
#include "mathlabel.h"
#include "numberliteral.h"
#include "panelchecks.h"

#include <QPointer>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>

// The property of a label whose formula circle was reported: reported once.
static const char circleReportedProperty[] = "formulaCircleReported";

void Panel::on_updateMathLabel()
{
    // Nothing is refreshed when no element sent the signal.
    if (QObject *source = senderElement())
        refreshMathLabels(source->objectName());
}

void Panel::refreshMathLabels(const QString &name)
{
    if (name.isEmpty())
        return;
    // Sent even when no label reads the name.
    emit valuesChanged(false);
    // Held as QPointers because evaluating formulas and reporting errors may delete labels on the
    // way.
    QList<QPointer<MathLabel>> labels;
    for (MathLabel *label : m_registries.mathLabelsByDefine.value(name)) {
        if (label)
            labels.append(label);
    }
    if (labels.isEmpty())
        return;

    // Each setValue can reach this method again through signals, one level deeper each time; the
    // early return below comes before the increment, so the depth stays balanced.
    if (m_formulaDepth >= maxFormulaDepth) {
        // Labels that read each other would refresh each other for ever.
        bool reported = true;
        // Each label gets the property once, and the warning is logged only when at least one
        // label was newly marked.
        for (const QPointer<MathLabel> &label : qAsConst(labels)) {
            if (label && !label->property(circleReportedProperty).toBool()) {
                label->setProperty(circleReportedProperty, true);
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
    for (const QPointer<MathLabel> &label : qAsConst(labels)) {
        if (!label)
            continue;
        bool ok = true;
        const double value = evaluatePostfix(label->postfixTokens(), label->literals(), label->variables(), &ok);
        // The reports may run a message box, and with it the event loop.
        if (!ok)
            reportInvalidFormula(label->objectName(), sourcePlace(label->objectName()));
        if (!label)
            continue;
        // No number stands for a value that could not be computed.
        if (!ok) {
            label->showNoValue();
            continue;
        }
        // The range check is skipped while loading, except during a GUI reset.
        if (!m_flags.loading || m_flags.guiResetInProgress) {
            const QVariant max = label->elementProperty("max");
            // A max of -1 stands for no limit.
            if (max.isValid() && max.toLongLong() != -1) {
                const quint64 highest = max.toULongLong();
                const qint64 n = wholeNumber(value);
                // With max 255, a value of 300 gives n = 300 > 255 and a warning with the above
                // flag true; a value of -1 gives n < 0 and the flag false. The warning is shown
                // once while the label stays in conflict, and a value back in range clears the
                // conflict.
                if (n < 0 || quint64(n) > highest) {
                    if (!m_locks->overflowConflicts().contains(label.data()))
                        m_locks->consoleOverflowWarning(label, highest, name, n >= 0);
                } else if (m_locks->overflowConflicts().contains(label.data())) {
                    m_locks->consoleConflictCleared(label);
                }
            }
        }
        label->setValue(value);
    }
    --m_formulaDepth;
}

// Labels are grouped by their own object name so that every label in a cycle can be marked, which
// keeps refreshMathLabels from reporting the same circle again; one message is logged per cycle,
// with its names joined by arrows.
void Panel::checkFormulaCycles()
{
    QHash<QString, QList<MathLabel *>> labelsByName;
    for (const QList<MathLabel *> &labels : qAsConst(m_registries.mathLabelsByDefine)) {
        for (MathLabel *label : labels) {
            if (label)
                labelsByName[label->objectName()].append(label);
        }
    }
    for (const QStringList &circle : PanelChecks::formulaCycles(*this)) {
        QStringList shown;
        for (const QString &name : circle) {
            shown.append(name.toHtmlEscaped());
            for (MathLabel *label : labelsByName.value(name))
                label->setProperty(circleReportedProperty, true);
        }
        ::logMessage(QStringLiteral("<font color=\"red\"> <b>XML Error: </b></font><b>Circular formula %1.<br>")
                         .arg(shown.join(QStringLiteral(" --> "))));
    }
}
