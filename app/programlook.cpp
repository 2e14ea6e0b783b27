#include "programlook.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextBrowser>
#include <QToolBar>

namespace {

// A group box: its title sits in a band above the frame, 1.2 lines high,
// 8 pixels in from the left with 3 pixels on each side of the text; the frame
// is one pixel wide with rounded corners and the contents lie right inside it.
const qreal titleBandLines = 1.2;
const int titleIndent = 8;
const int titlePadding = 3;
const int frameWidth = 1;
const qreal frameRadius = 3.0;
// A tool button's padding, two pixels above and below and eight on each
// side, takes the place of the inner part of the style's own margin (three
// pixels across, two down). A button with a menu arrow of its own fits the
// arrow into the padding.
const QSize toolButtonPadding(2 * 8, 2 * 2);
const QSize toolButtonInnerMargin(3, 2);

struct GroupBoxParts {
    QFont titleFont;
    QRect frame;
    QRect contents;
    QRect label;
    QRect check;
};

QFont titleFontOf(const QWidget *widget)
{
    QFont font = widget ? widget->font() : QApplication::font();
    font.setBold(true);
    return font;
}

// The band is measured in lines of the application's bold font, whatever the
// group box's own font.
int titleBandHeight()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return qRound(titleBandLines * QFontMetrics(font).height());
}

GroupBoxParts groupBoxParts(const QStyleOptionGroupBox &box, const QWidget *widget, const QStyle *style)
{
    GroupBoxParts parts;
    parts.titleFont = titleFontOf(widget);
    const QFontMetrics metrics(parts.titleFont);
    const QRect &rect = box.rect;

    parts.frame = rect.adjusted(0, titleBandHeight(), 0, 0);
    parts.contents = parts.frame.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);

    const int textWidth = metrics.horizontalAdvance(box.text);
    const int textHeight = metrics.height();
    const bool checkable = box.subControls & QStyle::SC_GroupBoxCheckBox;
    const int indicatorWidth = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget);
    const int indicatorHeight = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, widget);
    const int spacing = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &box, widget);
    int titleWidth = textWidth;
    int titleHeight = textHeight;
    if (checkable) {
        titleWidth += indicatorWidth + spacing;
        titleHeight = qMax(textHeight, indicatorHeight);
    }
    // The title stays on the left whatever the box's alignment.
    const QRect title(rect.left() + titleIndent + titlePadding, rect.top(), titleWidth, titleHeight);
    if (checkable) {
        const int middle = title.center().y();
        parts.check = QRect(title.left(), middle - indicatorHeight / 2, indicatorWidth, indicatorHeight);
        parts.label = QRect(title.left() + indicatorWidth + spacing, middle - textHeight / 2,
                            title.width() - indicatorWidth - spacing, textHeight);
    } else {
        parts.label = title;
        parts.check = title;
    }
    return parts;
}

} // namespace

ProgramStyle::ProgramStyle(QStyle *base)
    : QProxyStyle(base)
{
}

void ProgramStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // The window's own background shows around the tool bars and under the
    // status bar: it takes the application's window colour, whatever the
    // window's palette gives its panel.
    if (qobject_cast<QMainWindow *>(widget))
        widget->setAttribute(Qt::WA_StyledBackground, true);
    if (qobject_cast<QTextBrowser *>(widget)) {
        QFont font = widget->font();
        font.setFamily(QStringLiteral("monospace"));
        // The hint alone would reset the strategy the widget's owner chose.
        font.setStyleHint(QFont::Monospace, font.styleStrategy());
        widget->setFont(font);
    }
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const bool windowBackground = (element == PE_Widget && qobject_cast<const QMainWindow *>(widget))
        || (element == PE_PanelStatusBar && widget && qobject_cast<const QMainWindow *>(widget->parentWidget()));
    if (windowBackground || (element == PE_PanelToolBar && fillToolBar(option->rect, painter, widget))) {
        if (windowBackground)
            painter->fillRect(option->rect, QApplication::palette().brush(QPalette::Window));
        return;
    }
    if (element == PE_IndicatorBranch && (option->state & State_Children)) {
        drawBranchArrow(option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ProgramStyle::drawBranchArrow(const QStyleOption *option, QPainter *painter)
{
    // A filled arrow in the row's text colour, big enough to find: the
    // base style's small grey one all but vanishes on a dark base.
    const QRectF rect(option->rect);
    const qreal side = qBound<qreal>(8.0, qMin(rect.width(), rect.height()) / 2.0, 12.0);
    const QPointF centre = rect.center();
    QPolygonF arrow;
    if (option->state & State_Open) {
        arrow << QPointF(centre.x() - side / 2, centre.y() - side / 4) << QPointF(centre.x() + side / 2, centre.y() - side / 4)
              << QPointF(centre.x(), centre.y() + side / 4);
    } else {
        arrow << QPointF(centre.x() - side / 4, centre.y() - side / 2) << QPointF(centre.x() - side / 4, centre.y() + side / 2)
              << QPointF(centre.x() + side / 4, centre.y());
    }
    const QPalette::ColorGroup group = option->state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QPalette::ColorRole role = option->state & State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(group, role));
    painter->drawPolygon(arrow);
    painter->restore();
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    if (element == CE_ToolBar && fillToolBar(option->rect, painter, widget))
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

bool ProgramStyle::fillToolBar(const QRect &rect, QPainter *painter, const QWidget *widget)
{
    // The window's tool bars are flat, without a frame: the main bar in the
    // window colour, the bar with the wordmark in the base colour.
    if (!qobject_cast<const QToolBar *>(widget))
        return false;
    const QString name = widget->objectName();
    QPalette::ColorRole role = QPalette::NoRole;
    if (name == QLatin1String("toolBar"))
        role = QPalette::Window;
    else if (name == QLatin1String("harbikToolBar"))
        role = QPalette::Base;
    else
        return false;
    painter->fillRect(rect, QApplication::palette().brush(role));
    return true;
}

QRect ProgramStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                   const QWidget *widget) const
{
    if (control == CC_GroupBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            const GroupBoxParts parts = groupBoxParts(*box, widget, proxy());
            switch (subControl) {
            case SC_GroupBoxFrame:
                return parts.frame;
            case SC_GroupBoxContents:
                return parts.contents;
            case SC_GroupBoxLabel:
                return parts.label;
            case SC_GroupBoxCheckBox:
                return parts.check;
            default:
                break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    const auto *box = control == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox *>(option) : nullptr;
    if (!box) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const GroupBoxParts parts = groupBoxParts(*box, widget, proxy());
    painter->save();
    if (box->subControls & SC_GroupBoxFrame) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(box->palette.color(QPalette::Mid), frameWidth));
        painter->setBrush(Qt::NoBrush);
        const qreal half = frameWidth / 2.0;
        painter->drawRoundedRect(QRectF(parts.frame).adjusted(half, half, -half, -half), frameRadius, frameRadius);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
        // The title's text starts inside its padding once more.
        painter->setFont(parts.titleFont);
        proxy()->drawItemText(painter, parts.label.translated(titlePadding, 0), Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter,
                              box->palette, box->state & State_Enabled, box->text, QPalette::WindowText);
    }
    if (box->subControls & SC_GroupBoxCheckBox) {
        QStyleOptionButton check;
        check.QStyleOption::operator=(*box);
        check.rect = parts.check;
        proxy()->drawPrimitive(PE_IndicatorCheckBox, &check, painter, widget);
        if (box->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*box);
            focus.rect = parts.check.united(parts.label);
            proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }
    painter->restore();
}

QSize ProgramStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                     const QWidget *widget) const
{
    switch (type) {
    case CT_GroupBox: {
        // The group box measured its title in its own font; the title is bold.
        QSize size = contentsSize;
        const auto *group = qobject_cast<const QGroupBox *>(widget);
        const QFontMetrics metrics(titleFontOf(widget));
        if (group) {
            size = QSize(metrics.horizontalAdvance(group->title() + QLatin1Char(' ')), metrics.height());
            if (group->isCheckable()) {
                size.rwidth() += proxy()->pixelMetric(PM_IndicatorWidth, option, widget)
                    + proxy()->pixelMetric(PM_CheckBoxLabelSpacing, option, widget);
                size.setHeight(qMax(size.height(), proxy()->pixelMetric(PM_IndicatorHeight, option, widget)));
            }
        }
        return size + QSize(2 * frameWidth, titleBandHeight() + 2 * frameWidth);
    }
    case CT_ToolButton: {
        QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget) + toolButtonPadding
            - toolButtonInnerMargin;
        const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        if (button && (button->features & QStyleOptionToolButton::MenuButtonPopup))
            size.rwidth() -= proxy()->pixelMetric(PM_MenuButtonIndicator, option, widget);
        return size;
    }
    default:
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    }
}

namespace ProgramLook {

void applyToApplication(QApplication &app)
{
    // A base of its own: the application deletes the style it replaces.
    app.setStyle(new ProgramStyle(QStyleFactory::create(app.style()->objectName())));
}

QString chromeStyleSheet()
{
    QFile file(QStringLiteral(":/styles/UIElementsStyle.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void applyToWindow(QMainWindow &window)
{
    const QString sheet = chromeStyleSheet();
    const auto docks = window.findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QDockWidget *dock : docks)
        dock->setStyleSheet(sheet);
}

} // namespace ProgramLook
