#pragma once

#include "panelbindingreader.h"

// The element dispatcher: the builder of each element name, start conditions, and the kinds built
// from the kind table alone.
class PanelElementDispatcher : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    struct BuildPlace;
    struct Builder;
    // The next start tag inside the current element (or document); false at
    // its end or on a stream error.
    bool readNextChildElement();
    void readElements(Container *parent, const QString &header, ButtonGroup *radioGroup);
    // The dispatcher's builder of an element name; null for a name it does
    // not know. A kind of the kind table without a builder of its own has
    // the table's builder (readKindFromTable).
    static const Builder *builderNamed(QStringView name);
    // The table's builder: the element made by its kind's create function,
    // with the steps every element takes and the kind's own attributes; a
    // value element also bound to its define, its actions read and connected.
    void readKindFromTable(const QString &header, Container *parent);
    // Hands the current element to its builder; false for a name the
    // dispatcher does not know. reads is the record of its attributes, open
    // since its start condition was read: once the builder is done, the
    // attributes it passed over are said.
    bool dispatchElement(const QString &name, Container *parent, const QString &header, ButtonGroup *radioGroup,
                         const PanelAttributeReads &reads);
    // Skips a child element the element being read has no use for (an item
    // of a spin box), named by the element's own name owner: an element no
    // kind has, or an action that would never run, is a mistake; any other
    // a warning.
    void skipUnreadChild(const QString &owner, const QString &link);
    // Whether the element's start condition holds; one that is no condition
    // (isStartCondition) is a mistake, and its element is not read either.
    bool checkStartCondition(const QXmlStreamAttributes &attributes);
};
