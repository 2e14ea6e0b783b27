/*
 * Redraws a check box's indicator frame in a colour that stands out from the box's background and
 * base colours, but only where the style's own frame shade does not; FramedCheckBox calls it after
 * its normal painting.
 */
#include "checkboxframe.h"

#include "contrast.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

void drawVisibleCheckBoxFrame(QCheckBox *box, const QStyleOptionButton &option)
{
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    if (indicator.isEmpty())
        return;
    const QPalette palette = box->palette();
    const QColor around = palette.color(box->backgroundRole());
    // The style's frame shade is taken to be the background darkened by factor 140, its value
    // divided by 1.4.
    const QColor styleFrame = around.darker(140);
    const QColor frame = readableTextColor(QVector<QColor>{around, palette.color(QPalette::Base)}, styleFrame,
                                           visibleFrameContrast);
    // When readableTextColor hands back that shade unchanged, it already contrasts enough and
    // nothing is painted over the style's frame.
    if (frame == styleFrame)
        return;
    QPainter painter(box);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel pen on pixel centres inside the indicator rectangle.
    painter.drawRect(QRectF(indicator).adjusted(0.5, 0.5, -0.5, -0.5));
}

FramedCheckBox::FramedCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

void FramedCheckBox::paintEvent(QPaintEvent *event)
{
    QCheckBox::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    drawVisibleCheckBoxFrame(this, option);
}
