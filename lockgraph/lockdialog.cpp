/*
 * Builds the lock graph for the Lockings dialog: blocks with ports, curves between ports, and a
 * dialog that fills, lays out and sizes the scene. LockDialog::addElementBlock creates each block
 * with a title port and, when a block came before it, an input port linked by a QNEConnection from
 * an output of that previous block. arrangeBlocks then moves the blocks from their grid places
 * into columns that do not overlap, and fitToGraph sizes the window. Ports and connections each
 * list the other, and each one's destructor unlinks it from the other. A port's scene move makes
 * its connections redraw their curves.
 */
#include "lockdialog.h"

#include "contrast.h"

#include <QBrush>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QScreen>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------
// QNEBlock

QNEBlock::QNEBlock(QGraphicsItem *parent)
    : QGraphicsPathItem(parent)
{
    QPainterPath path;
    // A first shape only; each addPort replaces it with a box sized to the ports.
    path.addRoundedRect(-50, -15, 100, 30, 5, 5);
    setPath(path);
    setPen(QPen(Qt::darkGreen));
    setBrush(QBrush(Qt::green, Qt::SolidPattern));
    setFlag(QGraphicsItem::ItemIsMovable);
    setFlag(QGraphicsItem::ItemIsSelectable);
}

QNEPort *QNEBlock::addPort(const QString &name, bool isOutput, int portFlags)
{
    auto *port = new QNEPort(this, name, isOutput, portFlags);
    // Measured as the label is drawn (a name bold, a type italic, with the
    // text item's margins), so that every label stays inside its block.
    const QFontMetrics metrics(port->label()->font());
    const int w = qCeil(port->label()->boundingRect().width());
    const int h = metrics.height();
    // The block only widens, to the widest label plus horzMargin: at width 20, a 90-wide label
    // makes it 110.
    if (width - horzMargin < w)
        width = horzMargin + w;
    // Each port adds one line of height to the vertMargin it starts with.
    height += h;

    QPainterPath box;
    // The box is centred on the origin, so the block's position is its centre.
    box.addRoundedRect(-width / 2, -height / 2, width, height, 5, 5);
    setPath(box);

    // Every port is placed again on each add, one line apart from the top margin down. Outputs sit
    // one radius outside the right edge and inputs outside the left, so each dot touches the box.
    int y = -height / 2 + vertMargin + port->radius();
    for (QNEPort *each : ports()) {
        if (each->isOutput())
            each->setPos(width / 2 + each->radius(), y);
        else
            each->setPos(-width / 2 - each->radius(), y);
        y += h;
    }
    return port;
}

std::vector<QNEPort *> QNEBlock::ports() const
{
    std::vector<QNEPort *> list;
    for (QGraphicsItem *child : childItems()) {
        // Port labels are children of ports, not of the block, so only ports pass.
        if (child->type() == QNEPort::Type)
            list.push_back(static_cast<QNEPort *>(child));
    }
    return list;
}

void QNEBlock::setElement(ActiveElement *element)
{
    m_element = element;
    // With no element or no source the tool tip is cleared.
    const QString tip = element && toolTipSource ? toolTipSource(element) : QString();
    setToolTip(tip);
}

QString QNEBlock::name() const
{
    for (QNEPort *port : ports()) {
        if (port->portFlags() & QNEPort::NamePort)
            return port->portName();
    }
    return QString();
}

QString QNEBlock::inputPortName() const
{
    for (QNEPort *port : ports()) {
        // Flags of zero leave out the title and type ports, so this is the first plain input port.
        if (!port->isOutput() && port->portFlags() == 0)
            return port->portName();
    }
    return QString();
}

QStringList QNEBlock::outputPortNames() const
{
    QStringList names;
    for (QNEPort *port : ports()) {
        if (port->isOutput())
            names << port->portName();
    }
    return names;
}

QRectF QNEBlock::outline() const
{
    QRectF rect = boundingRect();
    for (QGraphicsItem *child : childItems())
        rect |= child->mapRectToParent(child->boundingRect() | child->childrenBoundingRect());
    return rect;
}

QNEBlock *QNEBlock::sourceBlock() const
{
    const std::vector<QNEPort *> list = ports();
    // Index 1 is the input port that addElementBlock adds after the title port. When it is an
    // output instead, no connection made by the dialog ends there, and the result is null.
    if (list.size() < 2)
        return nullptr;
    for (QNEConnection *connection : list.at(1)->connections()) {
        // port1 is null once its port has been deleted and forgotten.
        if (connection->port2() == list.at(1) && connection->port1())
            return connection->port1()->block();
    }
    return nullptr;
}

void QNEBlock::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The fill depends on selection, so paint sets it each time rather than using the
    // constructor's pen and brush.
    if (isSelected()) {
        painter->setPen(QPen(Qt::darkYellow));
        painter->setBrush(QBrush(Qt::yellow, Qt::SolidPattern));
    } else {
        painter->setPen(QPen(Qt::darkGreen));
        painter->setBrush(QBrush(Qt::green, Qt::SolidPattern));
    }
    painter->drawPath(path());
}

void QNEBlock::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Ignoring the event lets it go on to the item's other handling.
    if (!m_element || !activated) {
        event->ignore();
        return;
    }
    activated(m_element);
}

// ---------------------------------------------------------------------------
// QNEPort

QNEPort::QNEPort(QNEBlock *block, const QString &name, bool isOutput, int portFlags)
    : QGraphicsPathItem(block)
    , m_block(block)
    , m_name(name)
    , m_isOutput(isOutput)
    , m_label(new QGraphicsTextItem(this))
    , m_portFlags(portFlags)
{
    QPainterPath circle;
    // The dot is centred on the port's position, which addPort puts on the block's edge.
    circle.addEllipse(-m_radius, -m_radius, 2 * m_radius, 2 * m_radius);
    setPath(circle);
    setPen(QPen(Qt::darkRed));
    setBrush(QBrush(Qt::red, Qt::SolidPattern));
    setFlag(QGraphicsItem::ItemSendsScenePositionChanges);

    m_label->setPlainText(name);
    // The labels sit on the block, green or (selected) yellow, whatever the
    // palette says about text.
    m_label->setDefaultTextColor(readableTextColor(QVector<QColor>{QColor(Qt::green), QColor(Qt::yellow)}));
    const QRectF bounds = m_label->boundingRect();
    // Output labels go left of the dot, into the block, and input labels go right; both are
    // centred vertically on the dot.
    if (isOutput)
        m_label->setPos(-m_radius - m_margin - bounds.width(), -bounds.height() / 2);
    else
        m_label->setPos(m_radius + m_margin, -bounds.height() / 2);

    // Title and type ports get an empty path, so they show no dot, only text. With both flags set,
    // the text is italic only.
    if (portFlags & (NamePort | TypePort)) {
        QFont font = m_label->font();
        if (portFlags & TypePort)
            font.setItalic(true);
        else
            font.setWeight(75);
        m_label->setFont(font);
        setPath(QPainterPath());
    }
}

QNEPort::~QNEPort()
{
    // Each connection takes itself out of both ports' lists when it goes.
    const std::vector<QNEConnection *> list = m_connections;
    for (QNEConnection *connection : list) {
        connection->forgetPort(this);
        delete connection;
    }
}

void QNEPort::setExplanation(const QString &text)
{
    setToolTip(text);
    m_label->setToolTip(text);
}

QVariant QNEPort::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Only reported because the constructor sets ItemSendsScenePositionChanges.
    if (change == ItemScenePositionHasChanged) {
        for (QNEConnection *connection : m_connections)
            connection->updatePosFromPorts();
    }
    return value;
}

// ---------------------------------------------------------------------------
// QNEConnection

QNEConnection::QNEConnection(QGraphicsItem *parent)
    : QGraphicsPathItem(parent)
{
    setPen(QPen(Qt::black, 2));
    setBrush(Qt::NoBrush);
    // A negative z draws curves beneath the blocks.
    setZValue(-1);
}

QNEConnection::~QNEConnection()
{
    for (QNEPort *port : {m_port1, m_port2}) {
        if (!port)
            continue;
        auto &list = port->connections();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void QNEConnection::forgetPort(QNEPort *port)
{
    if (m_port1 == port)
        m_port1 = nullptr;
    if (m_port2 == port)
        m_port2 = nullptr;
}

void QNEConnection::updatePosFromPorts()
{
    if (m_port1)
        m_pos1 = m_port1->scenePos();
    if (m_port2)
        m_pos2 = m_port2->scenePos();
    recomputeCurve();
}

void QNEConnection::recomputeCurve()
{
    const qreal dx = m_pos2.x() - m_pos1.x();
    const qreal dy = m_pos2.y() - m_pos1.y();
    QPainterPath curve;
    curve.moveTo(m_pos1);
    // The control points at 25%/10% and 75%/90% of the offset give an S curve: from (0,0) to
    // (100,40) they are (25,4) and (75,36).
    curve.cubicTo(QPointF(m_pos1.x() + dx * 0.25, m_pos1.y() + dy * 0.1),
                  QPointF(m_pos1.x() + dx * 0.75, m_pos1.y() + dy * 0.9), m_pos2);
    setPath(curve);
}

// ---------------------------------------------------------------------------
// LockDialog

LockDialog::LockDialog(QWidget *parent)
    : QDialog(parent)
    , m_view(new QGraphicsView(this))
    , m_scene(new QGraphicsScene)
{
    // The scene has no parent; the destructor deletes it after clearing the graph.
    setWindowTitle(tr("Lockings"));
    m_view->setScene(m_scene);
    m_view->setRenderHint(QPainter::Antialiasing, true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    setMinimumSize(200, 200);
}

LockDialog::~LockDialog()
{
    clearGraph();
    // The view is detached before the scene it shows goes.
    m_view->setScene(nullptr);
    delete m_scene;
}

void LockDialog::clearGraph()
{
    // Connections first: a port that goes takes its connections with it, and
    // the scene must not delete them a second time.
    const QList<QGraphicsItem *> items = m_scene->items();
    for (QGraphicsItem *item : items) {
        if (item->type() == QNEConnection::Type)
            delete item;
    }
    m_scene->clear();
    // The column and chain state starts again with the graph.
    m_blocks.clear();
    m_previousBlock = nullptr;
    m_columnOffset = 0;
    m_columnWidth = 0;
}

QNEBlock *LockDialog::addElementBlock(ActiveElement *element, const QString &name, const QString &inputPortName,
                                      ushort lift, ushort row, ushort column)
{
    auto *block = new QNEBlock;
    block->activated = m_activated;
    block->toolTipSource = m_toolTipSource;
    m_scene->addItem(block);
    // Example: offset 0, column 1, row 2, lift 1 gives (120, 360 − 50 + 240) = (120, 550).
    block->setGridPos(QPointF(m_columnOffset + 60 + 60 * column, 180 * row - 50 * lift + 240));
    block->setPos(block->gridPos());
    // The title port is always index 0, so a following input port is index 1.
    block->addPort(name, false, QNEPort::NamePort);

    if (m_previousBlock) {
        block->addPort(inputPortName, false, 0);
        block->setElement(element);
        const std::vector<QNEPort *> previousPorts = m_previousBlock->ports();
        if (previousPorts.size() > 1) {
            // Previous ports title, input, out1 and out2 with lift 1 give index 2 (out1). Lift 5
            // gives 6, clamped to 3. With fewer than three ports, index 1 is used.
            const size_t from = previousPorts.size() < 3 ? 1 : size_t(lift) + 1;
            QNEPort *port1 = previousPorts.at(std::min(from, previousPorts.size() - 1));
            QNEPort *port2 = block->ports().at(1);
            auto *connection = new QNEConnection;
            // The pen keeps the constructor's width of 2.
            connection->setPen(QPen(edgeColor(), connection->pen().widthF()));
            m_scene->addItem(connection);
            connection->setPort1(port1);
            connection->setPort2(port2);
            // Registered on both ports, so port moves redraw it and a port's deletion deletes it.
            port1->connections().push_back(connection);
            port2->connections().push_back(connection);
            connection->updatePosFromPorts();
        }
    } else {
        block->setElement(element);
    }
    m_previousBlock = block;
    // The widest column of the current group, which nextColumn adds to the offset.
    m_columnWidth = std::max(m_columnWidth, 60 * column + 60);
    m_blocks.append(block);
    return block;
}

void LockDialog::nextColumn(QNEBlock *block)
{
    m_previousBlock = block;
    m_columnOffset += m_columnWidth;
    m_columnWidth = 0;
}

void LockDialog::clearPreviousBlock()
{
    m_previousBlock = nullptr;
}

QColor LockDialog::edgeColor() const
{
    const QWidget *page = m_view->viewport();
    return readableTextColor(page->palette().color(page->backgroundRole()), QColor(Qt::black), visibleFrameContrast);
}

QList<QNEBlock *> LockDialog::blocks() const
{
    return m_blocks;
}

void LockDialog::arrangeBlocks()
{
    // Room between columns for the curves, and between the blocks of a column.
    const qreal columnGap = 40;
    const qreal rowGap = 16;

    // QMap keys are sorted, so columns are laid out left to right by grid x.
    QMap<qreal, QList<QNEBlock *>> columns;
    for (QNEBlock *block : qAsConst(m_blocks))
        columns[block->gridPos().x()].append(block);

    qreal left = 0;
    bool firstColumn = true;
    for (auto column = columns.begin(); column != columns.end(); ++column) {
        QList<QNEBlock *> &blocks = column.value();
        // A stable sort keeps the order of addition for blocks on the same grid row.
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const QNEBlock *a, const QNEBlock *b) { return a->gridPos().y() < b->gridPos().y(); });
        qreal width = 0;
        for (const QNEBlock *block : qAsConst(blocks))
            width = std::max(width, block->outline().width());
        if (firstColumn)
            left = column.key() - width / 2;
        firstColumn = false;

        // Minus infinity lets the first block of a column stay at its grid row.
        qreal bottom = -std::numeric_limits<qreal>::infinity();
        for (QNEBlock *block : qAsConst(blocks)) {
            const QRectF outline = block->outline();
            // Centred in its column, at its grid row unless the block above
            // reaches down that far.
            const qreal top = std::max(block->gridPos().y() + outline.top(), bottom + rowGap);
            // Shifts the block so that its outline's centre is the column's centre and its top is
            // at top.
            block->setPos(left + width / 2 - outline.center().x(), top - outline.top());
            bottom = top + outline.height();
        }
        left += width + columnGap;
    }
    fitToGraph();
}

void LockDialog::fitToGraph()
{
    // A margin of 20 on each side of the items.
    const QRectF graph = m_scene->itemsBoundingRect().adjusted(-20, -20, 20, 20);
    m_scene->setSceneRect(graph);
    // The view's frame, the layout's margins and a little room so that no
    // scroll bar is needed when the graph fits.
    const int frame = 2 * m_view->frameWidth() + 4;
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    QSize wanted(int(std::ceil(graph.width())) + frame + margins.left() + margins.right(),
                 int(std::ceil(graph.height())) + frame + margins.top() + margins.bottom());
    // The primary screen stands in while the dialog has no screen of its own.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // A window frame and the task bar still need their room.
        const QSize available = screen->availableGeometry().size() - QSize(40, 80);
        wanted = wanted.boundedTo(available);
    }
    // Never smaller than the 200 by 200 minimum, even if the screen is smaller.
    resize(wanted.expandedTo(minimumSize()));
}
