#pragma once

#include "panelbindingreader.h"

// Containers: the root container, box, grid and absolute containers, trees and tab containers.
class PanelContainerReader : public PanelBindingReader
{
public:
    using PanelBindingReader::PanelBindingReader;
    enum class BoxKind { Absolute, Grid, Group, Horizontal, Vertical };
    // A stretch item in the widget's box layout (none without one).
    static void addStretch(QWidget *container);
    void connectTabChanges(TabWidget *tabs, const QXmlStreamAttributes &attributes);
    void readBoxContainer(BoxKind kind, const QString &header, Container *parent,
                          ButtonGroup *radioGroup);
    void readTreeContainer(const QString &header, Container *parent, ButtonGroup *radioGroup);
    void readTabContainer(const QString &header, Container *parent);
    // "selectsetdef" and "unselectsetdef" act only on a box or tree container
    // that is a page of a tab container: anywhere else they are said to do
    // nothing.
    void warnIdleSelectLists(const QXmlStreamAttributes &attributes, const QString &name, Container *parent);
    void readSelectSetDef(const QXmlStreamAttributes &attributes, Container *parent, QWidget *page);
    void readRootContainer();
};
