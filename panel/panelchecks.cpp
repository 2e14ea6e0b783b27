// The checks of what a panel names: lockon conditions, operands, display
// sources and formula circles (the setDef items are checked beside setDef
// itself, in panelsetdef.cpp).
#include "panelchecks.h"

#include "activeelement.h"
#include "elementcapabilities.h"
#include "numberliteral.h"
#include "quillpanel.h"

#include <QHash>
#include <QVector>
#include <QWidget>

#include <algorithm>

// The kind name a lockon on the label of target reports; empty for the kinds
// whose values have labels or that report nothing of their own.
static QString unlabelledKindName(const ActiveElement *target)
{
    const RangedElement *ranged = capabilityOf<RangedElement>(target);
    return ranged ? ranged->unlabelledKindName() : QString();
}

const QStringList &PanelChecks::builtInNames()
{
    static const QStringList names{QStringLiteral("dummy_define"), QStringLiteral("$ADDRESS$"),
                                   QStringLiteral("$VALUE$"), QStringLiteral("$FUNC$"), QStringLiteral("$DIR$")};
    return names;
}

QStringList PanelChecks::lockCondition(const Panel &panel, const QString &owner, const QString &condition)
{
    const int equals = condition.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {QStringLiteral("Found lockon without \"=\" at definition of: %1").arg(owner)};
    const QString writtenName = condition.left(equals);
    const QString value = condition.mid(equals + 1);
    // A lock names its target with an optional keyword: ".label" locks to an
    // item's text, ".index" to an item's place, any other to the value.
    const ElementKeyword keyword = keywordSuffixIndexOf(writtenName);
    QString name = writtenName;
    stripKeywordSuffix(name, keyword);
    const ActiveElement *target = panel.getActiveElement(name);

    QStringList problems;
    bool accepted = false;
    if (target && panel.getActiveElement(value)) {
        // Locked to another element's value: known only when the lock is sent.
        accepted = true;
    } else if (target && keyword == KeywordLabel && !unlabelledKindName(target).isEmpty()) {
        problems.append(QStringLiteral("%1 wants to lock label on %2: %3.")
                            .arg(owner, unlabelledKindName(target), condition));
    } else if (target && keyword == KeywordIndex) {
        bool ok = false;
        accepted = isDecimalLiteral(value) && value.toInt(&ok) >= 0 && ok;
    } else if (target) {
        const LockableElement *lockable = capabilityOf<LockableElement>(target);
        accepted = lockable && lockable->acceptsLockValue(value, keyword == KeywordLabel);
    }
    if (!accepted)
        problems.append(QStringLiteral("%1 wants to lock %2 to %3.").arg(owner, writtenName, value));
    return problems;
}

bool PanelChecks::namesOperand(const Panel &panel, const QString &operand)
{
    // As Panel::operandValue finds it.
    if (panel.getActiveElement(operand) || panel.registries().variablesByName.value(operand, nullptr)
        || builtInNames().contains(operand))
        return true;
    const ElementKeyword keyword = keywordSuffixIndexOf(operand);
    if (keyword > KeywordDefineValue && keyword != KeywordAddress)
        return false;
    QString name = operand;
    stripKeywordSuffix(name, keyword);
    return panel.getActiveElement(name) || panel.registries().tabWidgetsByName.value(name, nullptr)
        || builtInNames().contains(name);
}

bool PanelChecks::namesSource(const Panel &panel, const QString &name)
{
    // The displays are refreshed by the object name of the element or
    // variable that changed.
    return panel.getActiveElement(name) || panel.registries().variablesByName.value(name, nullptr)
        || builtInNames().contains(name);
}

QList<QStringList> PanelChecks::formulaCycles(const Panel &panel)
{
    // A name feeds the labels whose formulas read it.
    QHash<QString, QStringList> feeds;
    const auto &labelsByName = panel.registries().mathLabelsByDefine;
    for (auto it = labelsByName.cbegin(); it != labelsByName.cend(); ++it) {
        for (FormulaElement *label : it.value()) {
            if (label)
                feeds[it.key()].append(label->formulaWidget()->objectName());
        }
    }

    // Depth first over the names, without recursion: a name met again while
    // it is still on the path closes a circle.
    enum Visit { NotSeen, OnPath, Done };
    QHash<QString, Visit> visits;
    QStringList starts = feeds.keys();
    std::sort(starts.begin(), starts.end());
    QList<QStringList> cycles;
    for (const QString &start : qAsConst(starts)) {
        if (visits.value(start, NotSeen) != NotSeen)
            continue;
        struct Step {
            QString name;
            int next;
        };
        QVector<Step> path{{start, 0}};
        visits.insert(start, OnPath);
        while (!path.isEmpty()) {
            const QStringList targets = feeds.value(path.last().name);
            if (path.last().next >= targets.size()) {
                visits.insert(path.last().name, Done);
                path.removeLast();
                continue;
            }
            const QString target = targets.at(path.last().next++);
            const Visit visit = visits.value(target, NotSeen);
            if (visit == NotSeen) {
                visits.insert(target, OnPath);
                path.append({target, 0});
                continue;
            }
            if (visit != OnPath)
                continue;
            QStringList circle;
            int i = int(path.size()) - 1;
            while (i > 0 && path.at(i).name != target)
                --i;
            for (; i < path.size(); ++i)
                circle.append(path.at(i).name);
            circle.append(target);
            cycles.append(circle);
        }
    }
    return cycles;
}
