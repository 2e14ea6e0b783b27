/*
 * Hosts the pin-mapping picture as a widget. buildView builds the picture over the host's data
 * only once, keeps its parts and connects the details and export buttons and the timer. refresh,
 * the two button slots and the timer's scene repaint do nothing until buildView has run. The
 * anonymous namespace adds the kind's row to the kind table while the program starts.
 */
#include "pinmapping.h"

#include "container.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "pinmappingdetailsdialog.h"
#include "pinmappingview.h"

#include <QGraphicsScene>
#include <QPushButton>
#include <QTimer>

PinMapping::PinMapping(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
}

void PinMapping::buildView(PinMappingHost *host)
{
    // A scene that is already there means the picture was built; a second call keeps the first
    // host and widgets.
    if (m_scene)
        return;
    m_host = host;
    const PinMappingPicture picture = buildPinMappingPicture(this, host);
    m_timer = picture.timer;
    m_view = picture.view;
    m_scene = picture.scene;
    m_detailsDialog = picture.detailsDialog;
    m_chip = picture.chip;
    connect(picture.detailsButton, &QPushButton::clicked, this, &PinMapping::showDetails);
    connect(picture.exportButton, &QPushButton::clicked, this, &PinMapping::exportMapping);
    connect(m_timer, &QTimer::timeout, this, &PinMapping::onTimer);
}

void PinMapping::refresh()
{
    // Before buildView there is no timer, so refresh does nothing. start(1) restarts a running
    // timer instead of queuing a second one.
    if (m_timer)
        m_timer->start(1);
}

void PinMapping::showDetails()
{
    if (m_detailsDialog)
        m_detailsDialog->show();
}

void PinMapping::exportMapping()
{
    // m_host is null until buildView has run, and that null is passed on.
    exportPinMappingCsv(this, m_host);
}

void PinMapping::onTimer()
{
    if (m_scene)
        m_scene->update();
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind pinMappingKind()
{
    ElementKind kind;
    kind.className = "PinMapping";
    kind.factorySlot = 26;
    kind.xmlNames = QStringList{"pinmapper"};
    // The chip picture has no value: no project records it.
    kind.countsAsDefine = false;
    return kind;
}

// The call runs during static initialization of this file; the flag only keeps its result.
[[maybe_unused]] const bool pinMappingRegistered = registerElementKind(pinMappingKind());

} // namespace
