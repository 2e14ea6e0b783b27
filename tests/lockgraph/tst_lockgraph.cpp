// The lock graph: the blocks and ports a panel's locks draw, on small panels
// of our own read into a Panel with a test shell, and the drawing itself.
#include "lockdialog.h"
#include "shellfixture.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QtMath>
#include <QtTest>

class TestLockGraph : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lockGraphBlocksAndPorts();
    void lockGraphPortsOfChoices();
    void lockGraphDrawing();

private:
    std::unique_ptr<ShellFixture> f;
};

void TestLockGraph::init()
{
    f = std::make_unique<ShellFixture>();
}

void TestLockGraph::cleanup()
{
    f.reset();
}

// Each block as "name input [outputs] <source @x,y", at its grid place (the
// dialog then spreads the blocks apart).
static QStringList graphShape(LockDialog *graph)
{
    QStringList shape;
    for (QNEBlock *block : graph->blocks()) {
        QNEBlock *source = block->sourceBlock();
        shape << QStringLiteral("%1 %2 [%3] <%4 @%5,%6")
                     .arg(block->name(), block->inputPortName(), block->outputPortNames().join(','),
                          source ? source->name() : QString())
                     .arg(block->gridPos().x())
                     .arg(block->gridPos().y());
    }
    return shape;
}

void TestLockGraph::lockGraphBlocksAndPorts()
{
    QVERIFY(f->load("<verticalcontainer>"
                    "<checkbox define=\"A\" lockon=\"B=1;X=3;S.label=2\"/>"
                    "<checkbox define=\"B\" lockon=\"S=4\"/>"
                    "<spinbox define=\"S\" range=\"0;10\"/>"
                    "</verticalcontainer>"));
    LockDialog *graph = f->panel->locks().lockGraph();
    // A's chain: B (which goes on to S), the unknown X drawn nowhere, S by its
    // label in the third column, each block from the one before; then B's own
    // chain in the next column group, which starts past A's three columns.
    QCOMPARE(graphShape(graph), (QStringList{"A  [on] < @60,240", "B 1 [] <A @60,420", "S 4 [] <B @60,600",
                                             "S 2 [] <S @180,420", "B  [on] < @240,240", "S 4 [] <B @240,420"}));
    QCOMPARE(graph->blocks().first()->element(), f->element("A"));
    // The root's output port starts the chain.
    const std::vector<QNEPort *> ports = graph->blocks().first()->ports();
    QCOMPARE(ports.size(), size_t(2));
    QVERIFY(ports.at(1)->isOutput());
    QCOMPARE(ports.at(1)->connections().size(), size_t(1));
}

void TestLockGraph::lockGraphPortsOfChoices()
{
    QVERIFY(f->load("<verticalcontainer>"
                    "<combo define=\"M\"><item label=\"Slow\" lockon=\"S=1\"/><item label=\"Fast\" lockon=\"S=2\"/></combo>"
                    "<radio define=\"R\"><radiobutton label=\"One\"/><radiobutton label=\"Two\" lockon=\"S=3\"/></radio>"
                    "<togglebutton define=\"T\" label=\"T\" lockon=\"S=4\"/>"
                    "<spinbox define=\"S\" range=\"0;10\"/></verticalcontainer>"));
    QStringList starts;
    for (QNEBlock *block : f->panel->locks().lockGraph()->blocks()) {
        if (!block->sourceBlock())
            starts << block->name() + ":" + block->outputPortNames().join(',');
    }
    QCOMPARE(starts, (QStringList{"M:Slow,Fast", "R:Two", "T:???"}));
}

// The drawing itself: block size from its port labels, the curve's control
// points, connections following a dragged block and column placement.
void TestLockGraph::lockGraphDrawing()
{
    LockDialog dialog;
    dialog.clearGraph();
    QNEBlock *first = dialog.addElementBlock(nullptr, QStringLiteral("A_LONG_NAME"), QStringLiteral("START"), 0, 0, 2);
    QCOMPARE(first->pos(), QPointF(180, 240));
    // The block is as wide as its bold name is drawn, and every label lies
    // inside it.
    QGraphicsTextItem *title = first->ports().at(0)->label();
    QVERIFY(title->font().bold());
    const QFontMetrics metrics(title->font());
    QCOMPARE(first->path().boundingRect().width(), qreal(qCeil(title->boundingRect().width()) + 20));
    QCOMPARE(first->path().boundingRect().height(), qreal(5 + metrics.height()));
    first->addOutputPort(QStringLiteral("on"));
    QCOMPARE(first->path().boundingRect().height(), qreal(5 + 2 * metrics.height()));
    for (const char *name : {"W", "MMMMMMMMMMMMMMMMMMMMMMMM", "A_LONG_NAME_OF_AN_ELEMENT"}) {
        QNEBlock *block = dialog.addElementBlock(nullptr, QString::fromLatin1(name), QStringLiteral("1"), 0, 0, 2);
        const QRectF outline = block->mapRectToScene(block->path().boundingRect());
        for (QNEPort *port : block->ports()) {
            const QRectF label = port->label()->mapRectToScene(port->label()->boundingRect());
            QVERIFY2(label.left() >= outline.left() && label.right() <= outline.right(),
                     qPrintable(QStringLiteral("%1: label %2..%3, block %4..%5")
                                    .arg(port->portName())
                                    .arg(label.left())
                                    .arg(label.right())
                                    .arg(outline.left())
                                    .arg(outline.right())));
        }
    }
    dialog.clearGraph();
    first = dialog.addElementBlock(nullptr, QStringLiteral("A_LONG_NAME"), QStringLiteral("START"), 0, 0, 2);
    first->addOutputPort(QStringLiteral("on"));

    QNEBlock *second = dialog.addElementBlock(nullptr, QStringLiteral("B"), QStringLiteral("1"), 0, 1, 2);
    QCOMPARE(second->sourceBlock(), first);
    QNEConnection *connection = second->ports().at(1)->connections().at(0);
    QCOMPARE(connection->port1(), first->ports().at(1));

    // 300 across and 180 down: control points at 75/225 and 18/162.
    connection->setPos1(QPointF(0, 0));
    connection->setPos2(QPointF(300, 180));
    connection->recomputeCurve();
    const QPainterPath curve = connection->path();
    QCOMPARE(curve.elementCount(), 4);
    QCOMPARE(QPointF(curve.elementAt(1)), QPointF(75, 18));
    QCOMPARE(QPointF(curve.elementAt(2)), QPointF(225, 162));

    // Dragging the first block takes the connection's start with it.
    second->ports().at(1)->connections().at(0)->updatePosFromPorts();
    const QPointF start = connection->path().elementAt(0);
    first->moveBy(40, 10);
    QCOMPARE(QPointF(connection->path().elementAt(0)), start + QPointF(40, 10));

    // Cleared, the next block starts over: column 2 is x 180 again.
    dialog.clearGraph();
    QCOMPARE(dialog.blocks().size(), 0);
    QCOMPARE(dialog.addElementBlock(nullptr, QStringLiteral("C"), QString(), 0, 0, 2)->pos(), QPointF(180, 240));
}

QTEST_MAIN(TestLockGraph)
#include "tst_lockgraph.moc"
