// PanelLoader: the set-up around a panel read. The state a read fills anew,
// the built-in variables every panel gets, the finish of a load (start
// values, the element names, the SVD bindings, the locks, the timer labels)
// and the formula checks after it.
#include "panelloader.h"
#include "quillpanel.h"

#include "dataclass.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "pollentries.h"
#include "elementcapabilities.h"

#include <QAbstractScrollArea>
#include <QWidget>

void PanelLoader::addBuiltInVariables()
{
    auto *dummy = new DataClass(QStringLiteral("dummy_define"));
    m_panel.registries().setDataClass(dummy->objectName(), dummy);
    for (auto refresh : {&Panel::on_updateLED, &Panel::on_updateSvgImage, &Panel::on_updateCurve,
                         &Panel::on_updateSourceDisplays, &Panel::on_updateLog})
        QObject::connect(dummy, &DataClass::updateLEDs, &m_panel, refresh, Qt::UniqueConnection);
    QObject::connect(dummy, &DataClass::updateMathLabels, &m_panel, &Panel::on_updateMathLabel,
                     Qt::UniqueConnection);
    for (const char *name : {"$ADDRESS$", "$VALUE$", "$FUNC$"}) {
        auto *variable = new DataClass(QLatin1String(name));
        m_panel.registries().setDataClass(variable->objectName(), variable);
        QObject::connect(variable, &DataClass::updateMathLabels, &m_panel, &Panel::on_updateMathLabel,
                         Qt::UniqueConnection);
    }
}

void PanelLoader::finishLoad(bool resetValues, const std::function<void()> &beforeTimers,
                             const std::function<void(int done, int total)> &progress)
{
    m_panel.registries().clearElementNames();

    // Start values.
    if (resetValues) {
        for (DataClass *variable : qAsConst(m_panel.registries().variablesByName))
            if (variable)
                variable->resetToDefault();
    }
    const QList<ActiveElement *> elements = m_panel.registries().elements();
    // Elements carry an SVD file only when the panel names one.
    const bool panelHasSvd = !m_panel.header().svdFile.isEmpty();
    m_panel.registries().elementNames.reserve(elements.size());
    // The timer labels start after the locks are checked: found on the way,
    // so that the second pass need not look at every element again.
    QList<ActiveElement *> timerLabels;
    int done = 0;
    ActiveElement *current = nullptr;
    const ValueSourceScope defaults = m_panel.defaultsDoor(&current);
    for (ActiveElement *element : elements) {
        current = element;
        if (progress && (++done & 1023) == 0)
            progress(done, int(elements.size()));
        if (capabilityOf<ClockedElement>(element)) {
            timerLabels.append(element);
            continue;
        }
        if (resetValues)
            element->resetToDefault();
        const QString name = PanelNames::getObjectName(element);
        m_panel.registries().elementNames.append(name);
        if (panelHasSvd && !element->elementProperty("svd").toString().isEmpty())
            m_panel.defines().checkSvdBinding(name);
        element->initialize();
    }
    // The find dialog also offers the elements without value.
    m_panel.registries().elementNames += m_panel.registries().namedWidgetNames();

    m_panel.locks().checkLockConditions();

    if (beforeTimers)
        beforeTimers();

    for (ActiveElement *element : qAsConst(timerLabels))
        element->initialize();
    m_panel.display().refreshSvgImages();
    m_panel.editFlags().loading = false;
    enablePanelGestures();
}

void PanelLoader::enablePanelGestures()
{
    // After the events the window still has queued for the new panel (its
    // show and layout among them), so that those pass no gesture filter.
    auto *area = qobject_cast<QAbstractScrollArea *>(m_panel.panelWidget());
    if (!area)
        return;
    QWidget *viewport = area->viewport();
    QMetaObject::invokeMethod(
        viewport, [viewport] { viewport->grabGesture(Qt::PanGesture); }, Qt::QueuedConnection);
}

void PanelLoader::checkFormulas()
{
    const PanelRegistries &registries = m_panel.registries();
    // Formula names that nothing carries.
    for (auto it = registries.mathLabelsByDefine.cbegin(); it != registries.mathLabelsByDefine.cend(); ++it) {
        const QString &name = it.key();
        const bool known = registries.elementsByDefine.value(name, nullptr)
            || registries.variablesByName.value(name, nullptr) || registries.tabWidgetsByName.value(name, nullptr);
        if (known)
            continue;
        // Named where the first formula that reads it was written.
        QString place;
        for (FormulaElement *label : it.value()) {
            if (label && place.isEmpty())
                place = m_panel.sourcePlace(label->formulaWidget()->objectName());
        }
        reportUndefinedFormulaElement(name, place);
    }
    m_panel.display().checkFormulaCycles();
}

// ---------------------------------------------------------------------------
// The state a read fills anew

void PanelLoader::resetReadState()
{
    PanelHeader &header = m_panel.editHeader();
    PanelRegistries &registries = m_panel.registries();
    header.toolTipSectionMask = 0xFFFF;
    registries.varPollList.clear();
    // The exchange thread of the panel before was stopped before this read.
    qDeleteAll(registries.comPollList);
    registries.comPollList.clear();
    header.ioPortName.clear();
    header.ioPortSettings.clear();
    header.forumUrl = QString();
    registries.invisibleElements.clear();
}

PanelReadState PanelLoader::takeReadState()
{
    const PanelHeader &header = m_panel.header();
    PanelRegistries &registries = m_panel.registries();
    PanelReadState state;
    state.toolTipSectionMask = header.toolTipSectionMask;
    state.varPollList = registries.varPollList;
    state.comPollList = registries.comPollList;
    state.ioPortName = header.ioPortName;
    state.ioPortSettings = header.ioPortSettings;
    state.forumUrl = header.forumUrl;
    state.invisibleElements = registries.invisibleElements;
    registries.comPollList.clear();
    resetReadState();
    return state;
}

void PanelLoader::restoreReadState(const PanelReadState &state)
{
    PanelHeader &header = m_panel.editHeader();
    PanelRegistries &registries = m_panel.registries();
    header.toolTipSectionMask = state.toolTipSectionMask;
    registries.varPollList = state.varPollList;
    registries.comPollList = state.comPollList;
    header.ioPortName = state.ioPortName;
    header.ioPortSettings = state.ioPortSettings;
    header.forumUrl = state.forumUrl;
    registries.invisibleElements = state.invisibleElements;
}
