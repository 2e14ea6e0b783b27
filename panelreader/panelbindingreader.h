#pragma once

#include "panelattributereader.h"

// Defines, actions and locks: an element's binding to its register and its connections with the window.
class PanelBindingReader : public PanelAttributeReader
{
public:
    using PanelAttributeReader::PanelAttributeReader;
    QString checkDuplicateDefine(const QXmlStreamAttributes &attributes, bool check = true);
    // Binds the element to the register its define names, as the panel
    // would; a register whose elements name two headers is a mistake.
    void bindRegister(const QString &define, const QString &header, ActiveElement *element, bool svd);
    void readDefineAttributes(const QXmlStreamAttributes &attributes, QObject *element,
                              const QString &groupHeader, const QString &define);
    static QString readActionCommand(const QXmlStreamAttributes &attributes);
    static QString actionKey(const QXmlStreamAttributes &attributes);
    // Notes a header name that is not written (outside the working
    // directory, or empty) for the export.
    void readActions(QObject *element, int number);
    void readAction(QObject *element, int number);
    // The catalogs a runScript action's text opens (SELECTDATA) are the
    // panel's companion files, taken from the panel's folder (the working
    // directory while the panel is open).
    void noteActionCatalogs(const QString &script);
    void appendAction(const QXmlStreamAttributes &attributes, QObject *element, int number);
    // The setDef of a combo item or radio button ("setdef" wins over
    // "setDef"): a selected_setDef action under number.
    void appendSetDefAction(QObject *element, const QXmlStreamAttributes &attributes, int number);
    // Connects element's signal key(QString) to the window's slot command,
    // when the element has that signal.
    void connectAction(const QString &key, const QString &command, QObject *element);
    static void readLockOn(QObject *element, const QXmlStreamAttributes &attributes, int number);
    void hookLocks(QObject *element, const QXmlStreamAttributes &attributes, int number);
    // The window's value-update connections of a value element: math labels,
    // changed-by-user, LEDs, SVG images, then curves, dials, thermometers and
    // logs as far as asked.
    enum ValueConnection : unsigned {
        ToMathLabels = 0x1,
        ChangedByUser = 0x2,
        ToLeds = 0x4,
        ToSvgImages = 0x8,
        ToCurves = 0x10,
        ToDials = 0x20,
        ToThermos = 0x40,
        ToLogs = 0x80,
    };
    void connectValueElement(QObject *element, unsigned connections);
    // The error for an element kind that needs a define and has none.
    void requireDefine(const QString &define, const QString &kind);
    // Actions of kinds whose only signal is that of signalEvent (a push
    // button's pressed and released runScript go out as clicked_runScript):
    // connects that signal, so the action reaches the window also where no
    // action of signalEvent's own connected it.
    void connectSharedActionSignals(QObject *element, const QString &signalEvent, const QStringList &kinds);
};
