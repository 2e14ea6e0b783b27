/*
 * Builds the pin-mapping picture: a graphics scene holding a chip item, Details and Export buttons
 * and the model's images, shown in a zooming view that is laid into the owner widget. While
 * m_fitting is true, the view scales the whole picture into the part of itself that is in sight.
 * Ctrl+wheel zooms under the mouse and clears that flag. A resize of the view, a resize of an
 * enclosing scroll area's viewport or a move of that area's scroll bars asks for a refit, and
 * these requests are merged into one queued call that runs after layouts settle. The CSV export
 * asks for a file name and writes the model's text through the reporting writer.
 */
#include "pinmappingview.h"

#include "contrast.h"
#include "elementhost.h"
#include "errorreporter.h"
#include "pinmappingdetailsdialog.h"
#include "pinmappinghost.h"
#include "pinmappingmodel.h"
#include "prompt.h"
#include "qgraphicschipitem.h"
#include "textfilewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

QPostMappingGraphicsView::QPostMappingGraphicsView(QWidget *parent) : QGraphicsView(parent) {}

void QPostMappingGraphicsView::wheelEvent(QWheelEvent *event)
{
    // Without Ctrl the wheel scrolls as usual.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // A zoom by hand ends fitting, so later resizes no longer replace the user's scale.
    m_fitting = false;
    // The anchor is changed only for this scale, so the scene point under the cursor stays put,
    // and then the former anchor is restored.
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Each notch zooms by a tenth, 1.1 in and 0.9 out; a wheel turn with a y delta of 0 counts as
    // out.
    const double factor = event->angleDelta().y() > 0 ? 1.1 : 0.9;
    scale(factor, factor);
    setTransformationAnchor(anchor);
    event->accept();
}

void QPostMappingGraphicsView::fitPicture()
{
    if (!scene())
        return;
    // The 8-unit border keeps the outermost items off the view's edge.
    const QRectF picture = scene()->itemsBoundingRect().adjusted(-8, -8, 8, 8);
    const QRect whole = viewport()->rect();
    // Returns when there is nothing to fit or the viewport is too small for the one-pixel margins
    // used below.
    if (picture.isEmpty() || whole.width() <= 2 || whole.height() <= 2)
        return;
    // The part of the view the window shows; all of it while nothing is
    // shown yet.
    QRect seen = viewport()->visibleRegion().boundingRect() & whole;
    if (seen.width() <= 2 || seen.height() <= 2)
        seen = whole;
    // The smaller ratio fits both ways: a 400x300 seen area and a 200x100 picture give min(2, 3) =
    // 2.
    const double factor = std::min(seen.width() / picture.width(), seen.height() / picture.height());
    // Rejects a zero, negative, NaN or infinite ratio before it reaches the transform.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    setTransform(QTransform::fromScale(factor, factor));
    // The scene rectangle is what the view shows, a pixel inside it so that no
    // scroll bar comes up, with the picture's centre at the centre of the
    // part in sight. It holds the whole picture, so after a zoom the scroll
    // bars reach all of it.
    const QPointF centre = picture.center();
    // The centre of the seen part, relative to the viewport's corner.
    const QPointF seenCentre = QRectF(seen).center() - QRectF(whole).topLeft();
    // The left edge puts the picture centre one pixel short of the seen centre: with factor 2, a
    // seen centre at x 200 and a picture centre at x 100, left = 100 - 199/2 = 0.5. The size is
    // the viewport less 2 pixels, in scene units.
    const QRectF shown(centre.x() - (seenCentre.x() - 1) / factor, centre.y() - (seenCentre.y() - 1) / factor,
                       (whole.width() - 2) / factor, (whole.height() - 2) / factor);
    setSceneRect(shown | picture);
    // centerOn aims at the whole viewport's centre, so the target is moved by the gap to the seen
    // centre in scene units: a whole centre at 300 and a seen centre at 200 with factor 2 add 50.
    centerOn(centre + (QRectF(whole).center() - QRectF(seen).center()) / factor);
}

void QPostMappingGraphicsView::refitLater()
{
    // Refits happen only in fitting mode, and one queued refit at a time is enough.
    if (!m_fitting || m_refitPending)
        return;
    m_refitPending = true;
    // A zero timer runs after the pending events, layouts included; fitting is checked again
    // because a zoom may have come in between.
    QTimer::singleShot(0, this, [this] {
        m_refitPending = false;
        if (m_fitting)
            fitPicture();
    });
}

void QPostMappingGraphicsView::watchOuterScrollArea()
{
    QAbstractScrollArea *outer = nullptr;
    // The nearest scroll area among the ancestors; the view itself is not tested.
    for (QWidget *at = parentWidget(); at && !outer; at = at->parentWidget())
        outer = qobject_cast<QAbstractScrollArea *>(at);
    // The same area already has the filter and connections.
    if (outer == m_outer)
        return;
    // A former area loses the filter and scroll-bar connections, so it no longer triggers refits.
    if (m_outer) {
        m_outer->viewport()->removeEventFilter(this);
        disconnect(m_outer->horizontalScrollBar(), nullptr, this, nullptr);
        disconnect(m_outer->verticalScrollBar(), nullptr, this, nullptr);
    }
    m_outer = outer;
    if (!outer)
        return;
    // A resize or scroll of the outer area changes which part of the view is in sight, so each one
    // asks for a refit.
    outer->viewport()->installEventFilter(this);
    connect(outer->horizontalScrollBar(), &QScrollBar::valueChanged, this, &QPostMappingGraphicsView::refitLater);
    connect(outer->verticalScrollBar(), &QScrollBar::valueChanged, this, &QPostMappingGraphicsView::refitLater);
}

bool QPostMappingGraphicsView::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches; the event still goes on to the base filter.
    if (m_outer && watched == m_outer->viewport() && event->type() == QEvent::Resize)
        refitLater();
    return QGraphicsView::eventFilter(watched, event);
}

void QPostMappingGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (m_fitting) {
        fitPicture();
        // What is in sight is known once the layouts around have run.
        refitLater();
    }
}

void QPostMappingGraphicsView::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    // The parent chain is in place once the view is shown, so the enclosing area is looked up
    // here.
    watchOuterScrollArea();
    if (m_fitting) {
        fitPicture();
        refitLater();
    }
}

// With a null host or model the scene gets no background, no button positions and no images, and
// Find does nothing.
PinMappingPicture buildPinMappingPicture(QWidget *owner, PinMappingHost *host)
{
    PinMappingPicture picture;
    PinMappingModel *model = host ? host->pinMappingModel() : nullptr;

    picture.detailsButton = new QPushButton(QObject::tr("&Details..."));
    picture.exportButton = new QPushButton(QObject::tr("&Export..."));

    auto *find = new QShortcut(QKeySequence::Find, owner);
    // The Find key sequence anywhere in the owner's window starts an element search.
    find->setContext(Qt::WindowShortcut);
    QObject::connect(find, &QShortcut::activated, owner, [host] {
        if (host)
            host->searchElement();
    });

    // The scene goes with its owner.
    picture.scene = new QGraphicsScene(owner);
    // The view has no parent until the layout below puts it in the owner.
    picture.view = new QPostMappingGraphicsView;
    picture.view->setScene(picture.scene);
    if (model)
        picture.scene->setBackgroundBrush(QBrush(model->backgroundColor, Qt::SolidPattern));
    picture.view->setRenderHint(QPainter::Antialiasing);
    // The drawing is made for a white page (black outline, texts in black
    // or white on their pins): the view keeps one under any palette.
    picture.view->setPalette(lightBasePalette(picture.view->palette()));

    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(picture.view);
    // Any former layout is deleted first, since Qt's setLayout does not replace a layout a widget
    // already has.
    delete owner->layout();
    owner->setLayout(layout);

    // The buttons live in the scene as proxies, so they scale and scroll with the drawing; without
    // a model they stay at the origin.
    QGraphicsProxyWidget *details = picture.scene->addWidget(picture.detailsButton);
    QGraphicsProxyWidget *exportProxy = picture.scene->addWidget(picture.exportButton);
    if (model) {
        details->setPos(double(model->detailsPos.x), double(model->detailsPos.y));
        exportProxy->setPos(double(model->exportPos.x), double(model->exportPos.y));
    }

    picture.chip = new QGraphicsChipItem(host);
    picture.scene->addItem(picture.chip);
    picture.chip->setPos(0, 0);

    if (model) {
        for (const PinImageEntry &image : qAsConst(model->images)) {
            // Named as in the panel: relative to the panel's folder.
            QString file = image.file;
            // Backslashes become slashes, so Windows-style names resolve on any platform.
            file.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (ElementHost *elements = host->elementHost())
                file = QDir::cleanPath(QDir(elements->panelDirectory()).filePath(file));
            // Only a regular file is a picture: a FIFO would hold the view up.
            auto *item = new QGraphicsPixmapItem(QFileInfo(file).isFile() ? QPixmap(file) : QPixmap());
            // Placed at the entry's coordinates; a missing or non-regular file gives an empty
            // pixmap item.
            item->setOffset(image.x, image.y);
            item->setFlag(QGraphicsItem::ItemIsMovable, image.moveable);
            picture.scene->addItem(item);
        }
    }

    // A single-shot timer handed to the caller; nothing is connected to it here.
    picture.timer = new QTimer(owner);
    picture.timer->setSingleShot(true);
    picture.detailsDialog = new PortMappingDetailsDialog(host, owner);
    return picture;
}

bool exportPinMappingCsv(QWidget *parent, PinMappingHost *host)
{
    PinMappingModel *model = host ? host->pinMappingModel() : nullptr;
    if (!model)
        return false;
    // An empty name means the dialog was cancelled and nothing is written.
    const QString file = Prompt::instance().saveFileName(parent, QObject::tr("Save mapping to CSV"),
                                                         host->workingDirectory(),
                                                         QObject::tr("CSV Files (*.csv)"));
    if (file.isEmpty())
        return false;
    TextFileWriter writer(file, WrittenKind::Csv);
    // The text is written as UTF-8; writeReported reports a failure and returns the outcome.
    writer.setDiskBytes(model->csvText(host).toUtf8());
    return writeReported(writer);
}
