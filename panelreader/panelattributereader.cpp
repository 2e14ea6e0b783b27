// PanelAttributeReader: the attribute readers every builder shares, and the common attributes of
// every element.
#include "panelattributereader.h"

#include "activeelement.h"
#include "container.h"
#include "elementcapabilities.h"
#include "numberliteral.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "widgetcapabilities.h"

#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <QXmlStreamReader>

#include <limits>

using namespace PanelXml;

static const QLatin1Char listSeparator(';');

// ---------------------------------------------------------------------------
// Simple readers

QString PanelAttributeReader::readHeader(const QXmlStreamAttributes &attributes, const QString &groupHeader)
{
    return has(attributes, "header") ? text(attributes, "header") : groupHeader;
}

QStringList PanelAttributeReader::readHeaderLabels(const QXmlStreamAttributes &attributes)
{
    return text(attributes, "headerlabels").split(listSeparator);
}

int PanelAttributeReader::readColumns(const QXmlStreamAttributes &attributes)
{
    bool ok = false;
    const int columns = text(attributes, "columns").toInt(&ok, 10);
    return ok ? columns : -1;
}

bool PanelAttributeReader::isInvertedRole(const QXmlStreamAttributes &attributes)
{
    return text(attributes, "role") == QLatin1String("inverted");
}

bool PanelAttributeReader::usesSvd(const QXmlStreamAttributes &attributes)
{
    return !(has(attributes, "svd") && text(attributes, "svd") == QLatin1String("0"));
}

bool PanelAttributeReader::isVisible(const QXmlStreamAttributes &attributes)
{
    return text(attributes, "visible") != QLatin1String("false");
}

QString PanelAttributeReader::readLabel(const QXmlStreamAttributes &attributes) const
{
    // "$NAME.Text", "$NAME.Unit" and "$NAME.Comment" show that field of the
    // parameter NAME of the panel's parameter map. Any other label, another
    // suffix, or a name the map does not hold (or no map yet) shows as written.
    const QString label = text(attributes, "label");
    const int dot = label.indexOf(QLatin1Char('.'));
    if (!label.startsWith(QLatin1Char('$')) || dot < 0)
        return label;
    const QString name = label.mid(1, dot - 1);
    for (const ParameterRecord &record : qAsConst(m_panel->header().parameterMap)) {
        if (record.varName != name)
            continue;
        if (label.endsWith(QLatin1String(".Unit"), Qt::CaseInsensitive))
            return record.unit;
        if (label.endsWith(QLatin1String(".Text"), Qt::CaseInsensitive))
            return record.text;
        if (label.endsWith(QLatin1String(".Comment"), Qt::CaseInsensitive))
            return record.comment;
    }
    return label;
}

// One bound of a "range": text or an empty part is no number; any literal
// counts, read as a whole number (0 for a fraction). An integer beyond 64
// bits reads as the nearest 64-bit number, so that it is beyond what any
// element holds rather than 0.
static qint64 rangeBound(const QString &part, bool *ok)
{
    int notation = OtherText;
    const qint64 value = integerLiteralValue(part, &notation);
    *ok = notation != OtherText && notation != EmptyText;
    if (!*ok)
        return 0;
    if (notation == FractionLiteral)
        return parseNumberLiteral(part).toLongLong();
    if (value == 0 && !isZeroLiteral(part))
        return startsWithMinusSign(part) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return value;
}

// A bound written as a short decimal or "0x" hexadecimal number, the common
// form, read in place; false for any other, which rangeBound reads.
static bool shortRangeBound(QStringView part, qint64 *value)
{
    const bool hex = part.startsWith(QLatin1String("0x"));
    qulonglong digits = 0;
    if (!shortDigitsValue(hex ? part.mid(2) : part, hex ? 16 : 10, &digits))
        return false;
    *value = qint64(digits);
    return true;
}

void PanelAttributeReader::readRange(const QXmlStreamAttributes &attributes, qint64 *min, bool *minOk, qint64 *max,
                               bool *maxOk)
{
    // "min;max": the first part is the minimum whatever follows; the maximum
    // needs exactly two parts.
    const QString range = text(attributes, "range");
    const int separator = range.indexOf(listSeparator);
    if (separator >= 0 && range.indexOf(listSeparator, separator + 1) < 0
        && shortRangeBound(QStringView(range).left(separator), min)
        && shortRangeBound(QStringView(range).mid(separator + 1), max)) {
        *minOk = true;
        *maxOk = true;
        return;
    }
    *min = rangeBound(separator < 0 ? range : range.left(separator), minOk);
    if (separator < 0 || range.indexOf(listSeparator, separator + 1) >= 0) {
        *maxOk = false;
        *max = 0;
        return;
    }
    *max = rangeBound(range.mid(separator + 1), maxOk);
}

// A colour of three (opaque) or four parts; invalid for any other count. An
// unparsable part counts 0 and clears allNumbers.
static QColor colorFromParts(const QStringList &parts, bool *allNumbers)
{
    *allNumbers = parts.size() == 3 || parts.size() == 4;
    if (!*allNumbers)
        return QColor();
    int channels[4] = {0, 0, 0, 255};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        channels[i] = parts.at(i).toInt(&ok);
        *allNumbers = *allNumbers && ok;
    }
    QColor color;
    // Out-of-range channels leave the colour invalid, as Qt would.
    for (const int channel : channels) {
        if (channel < 0 || channel > 255)
            return color;
    }
    color.setRgb(channels[0], channels[1], channels[2], channels[3]);
    return color;
}

QColor PanelAttributeReader::colorAttribute(const QXmlStreamAttributes &attributes, const char *name)
{
    bool allNumbers = false;
    return colorFromParts(text(attributes, name).split(listSeparator), &allNumbers);
}

QColor PanelAttributeReader::readColor(const QXmlStreamAttributes &attributes)
{
    bool allNumbers = false;
    const QColor color = colorFromParts(text(attributes, "color").split(listSeparator), &allNumbers);
    if (!allNumbers)
        attributeWarning(tr("\"color\" attribute invalid."), attributes);
    return color;
}

QSize PanelAttributeReader::readSize(const QXmlStreamAttributes &attributes, bool *ok)
{
    const QStringList parts = text(attributes, "size").split(listSeparator);
    if (parts.size() != 2) {
        *ok = false;
        return QSize(-1, -1);
    }
    bool widthOk = false;
    bool heightOk = false;
    const QSize size(parts.at(0).toInt(&widthOk), parts.at(1).toInt(&heightOk));
    *ok = widthOk && heightOk;
    return size;
}

QSizePolicy PanelAttributeReader::readSizePolicy(const QXmlStreamAttributes &attributes)
{
    const QStringList parts = text(attributes, "sizepolicy").split(listSeparator);
    if (parts.size() != 2 || !m_sizePolicyNames.contains(parts.at(0))
        || !m_sizePolicyNames.contains(parts.at(1))) {
        attributeWarning(tr("\"sizepolicy\" attribute invalid."), attributes);
        return QSizePolicy();
    }
    return QSizePolicy(QSizePolicy::Policy(m_sizePolicyNames.value(parts.at(0))),
                       QSizePolicy::Policy(m_sizePolicyNames.value(parts.at(1))));
}

QPoint PanelAttributeReader::readPos(const QXmlStreamAttributes &attributes)
{
    const QStringList parts = text(attributes, "pos").split(listSeparator);
    if (parts.size() != 2) {
        attributeWarning(tr("\"pos\" attribute invalid."), attributes);
        return QPoint(0, 0);
    }
    bool xOk = false;
    bool yOk = false;
    const QPoint pos(parts.at(0).toInt(&xOk), parts.at(1).toInt(&yOk));
    if (!xOk || !yOk)
        attributeWarning(tr("\"pos\" attribute invalid."), attributes);
    return pos;
}

QList<int> PanelAttributeReader::readColumnWidths(const QXmlStreamAttributes &attributes)
{
    QList<int> widths;
    const QString value = text(attributes, "columnwidths");
    if (value.isEmpty())
        return widths;
    const QStringList items = value.split(listSeparator);
    for (const QString &item : items) {
        bool ok = false;
        widths.append(item.toInt(&ok));
        if (!ok)
            attributeWarning(tr("\"columnwidths\" attribute invalid."), attributes);
    }
    return widths;
}

void PanelAttributeReader::attributeWarning(const QString &text, const QXmlStreamAttributes &attributes)
{
    xmlMessage(text, PanelXml::text(attributes, "define"), false);
}

// ---------------------------------------------------------------------------
// The common step

static void setBrushInAllGroups(QPalette &palette, QPalette::ColorRole role, const QBrush &brush)
{
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        palette.setBrush(QPalette::ColorGroup(group), role, brush);
}

void PanelAttributeReader::readCommonAttributes(const QXmlStreamAttributes &attributes, QWidget *widget)
{
    const bool isContainer = cachedDynamicCast<Container>(widget) != nullptr;
    const auto keep = [&](const char *property, const char *attribute) {
        setElementProperty(widget, property, text(attributes, attribute));
    };

    QWidget *parent = widget->parentWidget();
    if (has(attributes, "stretch") && !isContainer)
        addChildStretch(widget);
    if (has(attributes, "readonly")) {
        if (text(attributes, "readonly").toInt() != 0) {
            if (auto *settable = interfaceCast<SettableElement>(widget))
                settable->makeReadOnly();
        }
        keep("my_readonly", "readonly");
    }
    if (has(attributes, "color")) {
        applyColor(attributes, widget);
        keep("Color", "color");
    } else if (isContainer) {
        // A container the panel gives no colour is filled with the palette's
        // base colour: white under a light palette, dark under a dark one, so
        // the palette's text colour stays readable on it.
        widget->setAutoFillBackground(true);
        QPalette palette = widget->palette();
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            const auto colorGroup = QPalette::ColorGroup(group);
            palette.setBrush(colorGroup, QPalette::Window, palette.brush(colorGroup, QPalette::Base));
        }
        widget->setPalette(palette);
    }
    if (has(attributes, "image"))
        applyBackgroundImage(attributes, widget);
    if (has(attributes, "sizepolicy")) {
        widget->setSizePolicy(readSizePolicy(attributes));
        keep("Sizepolicy", "sizepolicy");
    }
    if (has(attributes, "pos")) {
        widget->move(readPos(attributes));
        keep("Pos", "pos");
    }
    if (has(attributes, "size")) {
        bool ok = false;
        const QSize size = readSize(attributes, &ok);
        if (!ok)
            attributeWarning(tr("\"size\" attribute invalid."), attributes);
        // A part of -1 leaves that direction free.
        if (size.width() != -1 && size.height() != -1)
            widget->setFixedSize(size);
        else if (size.width() != -1)
            widget->setFixedWidth(size.width());
        else if (size.height() != -1)
            widget->setFixedHeight(size.height());
        keep("Size", "size");
    }
    if (has(attributes, "font")) {
        // One font for the whole run: a description that names only some
        // fields keeps the others from the fonts parsed before.
        static QFont font;
        font.fromString(text(attributes, "font"));
        widget->setFont(font);
        keep("my_font", "font");
    }
    if (has(attributes, "expand"))
        keep("expand", "expand");
    if (has(attributes, "visible")) {
        // A widget without a parent yet (a tree branch) must not open as a window.
        if (parent || !isVisible(attributes))
            widget->setVisible(isVisible(attributes));
    }
    if (has(attributes, "enabled"))
        widget->setEnabled(text(attributes, "enabled").toInt() != 0);
    if (has(attributes, "tooltip"))
        keep("tooltip", "tooltip");
    if (has(attributes, "unit"))
        keep("unit", "unit");
}

void PanelAttributeReader::applyColor(const QXmlStreamAttributes &attributes, QWidget *widget)
{
    const QString rgb = text(attributes, "color").replace(listSeparator, QLatin1Char(','));
    if (auto *own = interfaceCast<OwnColourElement>(widget)) {
        own->takeReaderColour(rgb, [this, &attributes] { return readColor(attributes); });
        return;
    }
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    setBrushInAllGroups(palette, dynamic_cast<Container *>(widget) ? QPalette::Window : QPalette::Base,
                        readColor(attributes));
    widget->setPalette(palette);
}

void PanelAttributeReader::applyBackgroundImage(const QXmlStreamAttributes &attributes, QWidget *widget)
{
    QString path = text(attributes, "image").replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(path).isFile()) {
        const QString besidePanel = resolvePanelPath(path);
        if (QFileInfo(besidePanel).isFile())
            path = besidePanel;
        else
            attributeWarning(tr("Image file not found in UI element"), attributes);
    }
    QPixmap picture;
    if (QFileInfo(path).isFile()) {
        m_panel->editHeader().addCompanionFile(path, tr("image"));
        picture.load(path);
    }
    if (!picture.isNull())
        picture = picture.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPalette palette = widget->palette();
    setBrushInAllGroups(palette, QPalette::Window, QBrush(picture));
    widget->setPalette(palette);
    setElementProperty(widget, "image", path);
}
