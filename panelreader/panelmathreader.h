#pragma once

#include "panelbindingreader.h"

// Formula labels.
class PanelMathReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    // The "format" text as Latin-1 bytes; when empty "%d" for an integer
    // (register) formula, else "%4.2f".
    static QByteArray readFormat(const QXmlStreamAttributes &attributes, bool integer);
    void readMath(const QString &header, Container *parent);
};
