#pragma once

#include "panelreadchecks.h"

// The attribute readers every builder shares, and the common attributes of every element.
class PanelAttributeReader : public PanelReadChecks
{
public:
    using PanelReadChecks::PanelReadChecks;
    static QString readHeader(const QXmlStreamAttributes &attributes, const QString &groupHeader);
    static QStringList readHeaderLabels(const QXmlStreamAttributes &attributes);
    static int readColumns(const QXmlStreamAttributes &attributes);
    static bool isInvertedRole(const QXmlStreamAttributes &attributes);
    static bool usesSvd(const QXmlStreamAttributes &attributes);
    static bool isVisible(const QXmlStreamAttributes &attributes);
    // The "label" text; a reference to a field of the parameter map ($NAME.Text) gives that field.
    QString readLabel(const QXmlStreamAttributes &attributes) const;
    // The bounds of "range" ("min;max") as 64-bit numbers; a bound that is no
    // number reads 0 with its ok false, as does the maximum of a range without
    // exactly two parts. A number beyond 64 bits reads as the nearest one.
    static void readRange(const QXmlStreamAttributes &attributes, qint64 *min, bool *minOk, qint64 *max,
                          bool *maxOk);
    static QColor colorAttribute(const QXmlStreamAttributes &attributes, const char *name);
    QColor readColor(const QXmlStreamAttributes &attributes);
    static QSize readSize(const QXmlStreamAttributes &attributes, bool *ok);
    QSizePolicy readSizePolicy(const QXmlStreamAttributes &attributes);
    QPoint readPos(const QXmlStreamAttributes &attributes);
    QList<int> readColumnWidths(const QXmlStreamAttributes &attributes);
    // A warning of the attribute readers: linked to the element's define.
    void attributeWarning(const QString &text, const QXmlStreamAttributes &attributes);
    void readCommonAttributes(const QXmlStreamAttributes &attributes, QWidget *widget);
    void applyColor(const QXmlStreamAttributes &attributes, QWidget *widget);
    void applyBackgroundImage(const QXmlStreamAttributes &attributes, QWidget *widget);
};
