#pragma once

#include "elementfixture.h"
#include "panelxml.h"
#include "panelxmlreader.h"

#include <QFile>
#include <QFileInfo>

// Writes text to path and reads it into the fixture's panel as a panel file
// of that folder: the panel before it cleared, the read marked as a load.
// False when the read failed or built no panel widget.
inline bool readPanelText(ElementFixture &fx, const QString &path, const QByteArray &text)
{
    writeTestFile(path, text);
    fx.panel.editFlags().loading = true;
    fx.panel.clear();
    fx.panel.editHeader().xmlDir = QFileInfo(path).path();
    QFile file(path);
    bool read = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (read) {
        PanelXmlReader reader(&fx.panel);
        read = reader.readXml(&file);
    }
    fx.panel.editFlags().loading = false;
    return read && fx.shell.panelWidget();
}
