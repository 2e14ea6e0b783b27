#pragma once

#include "panelrangereader.h"

// Spin boxes: integer, hexadecimal and floating point.
class PanelSpinBoxReader : public PanelRangeReader
{
public:
    using PanelRangeReader::PanelRangeReader;
    // The range of the two integer spin boxes.
    void readSpinBoxRange(const QXmlStreamAttributes &attributes, SpinBox *box, const QString &define,
                          const QString &word);
    void readSpinBox(const QString &header, Container *parent);
    void readHexSpinBox(const QString &header, Container *parent);
    void readDoubleSpinBox(const QString &header, Container *parent);
};
