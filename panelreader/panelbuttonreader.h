#pragma once

#include "panelbindingreader.h"

// Push buttons, toggle buttons, check boxes, radio groups with their buttons, and tree branches.
class PanelButtonReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    void readButton(Container *parent);
    void readCheckBox(const QString &header, Container *parent);
    void finishToggleElement(QWidget *box, const QXmlStreamAttributes &attributes,
                             const QString &header, const QString &define);
    void readToggleTail(QWidget *button, const QXmlStreamAttributes &attributes,
                        const QString &header, const QString &define);
    void readRadioGroup(const QString &header, Container *parent);
    void readRadioButton(Container *parent, ButtonGroup *radioGroup);
    // Joins the button to its group and reads its setDef, lockon and actions.
    void readRadioButtonData(QAbstractButton *button, const QXmlStreamAttributes &attributes,
                             ButtonGroup *group);
    void readBranch(const QString &header, Container *parent, ButtonGroup *radioGroup);
    void readToggleButton(const QString &header, Container *parent);
    // The "icon", "size" and "nograyout" attributes of a push or toggle button.
    void readIconAttributes(const QXmlStreamAttributes &attributes, QAbstractButton *button);
};
