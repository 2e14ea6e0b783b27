#pragma once

// The generated panels of the benchmarks: N value elements (check boxes,
// spin boxes and hex spin boxes, or check boxes only; every second one on a
// bit range of a register) in grids of 40, five grids to a tab page, and the
// Qt form of the same widgets for Qt's own form loader and for uic.
#include "panelsigning.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

namespace BenchPanels {

inline constexpr int elementsPerGrid = 40;
inline constexpr int gridsPerTab = 5;

// The elements of a panel: the mix of check boxes, spin boxes and hex spin
// boxes, or check boxes only, where the panel and the form build the same
// widgets (a spin box of the panel makes its line edit late, one of the form
// at once).
enum class Mix { Mixed, CheckBoxes };

// The kind of element i: 0 a check box, 1 a spin box, 2 a hex spin box.
inline int elementKind(int i, Mix mix)
{
    return mix == Mix::CheckBoxes ? 0 : i % 3;
}

// One element of the mix: a check box, a spin box or a hex spin box; every
// second element sits on a bit range of a register.
inline QString panelElement(int i, Mix mix = Mix::Mixed)
{
    const QString define = (i % 2 == 0)
        ? QStringLiteral("REG%1.CTRL[%2:%2]").arg(i / elementsPerGrid).arg((i % elementsPerGrid) / 2)
        : QStringLiteral("PLAIN_%1").arg(i);
    switch (elementKind(i, mix)) {
    case 0:
        return QStringLiteral("<checkbox define=\"%1\" label=\"Option %2\" default=\"%3\"/>")
            .arg(define).arg(i).arg(i % 2);
    case 1:
        return QStringLiteral("<spinbox define=\"%1\" range=\"0;1\" default=\"1\"/>").arg(define);
    default:
        return QStringLiteral("<hexspinbox define=\"%1\" range=\"0x0;0x1\" default=\"0x0\"/>").arg(define);
    }
}

inline QString uiElement(int i, Mix mix = Mix::Mixed)
{
    const bool checkBox = elementKind(i, mix) == 0;
    const char *cls = checkBox ? "QCheckBox" : "QSpinBox";
    QString w = QStringLiteral("<item row=\"%1\" column=\"%2\"><widget class=\"%3\" name=\"e%4\">")
                    .arg((i % elementsPerGrid) / 4).arg(i % 4).arg(QLatin1String(cls)).arg(i);
    if (checkBox)
        w += QStringLiteral("<property name=\"text\"><string>Option %1</string></property>").arg(i);
    else
        w += QStringLiteral("<property name=\"maximum\"><number>1</number></property>");
    return w + QStringLiteral("</widget></item>");
}

struct Forms {
    QString panel;
    QByteArray ui;
};

// The form's class is formClass: uic names its class Ui_<formClass>, so two
// forms compiled into one program need two names.
inline Forms generate(int n, const QString &formClass = QStringLiteral("Bench"), Mix mix = Mix::Mixed)
{
    QString panel;
    QTextStream p(&panel);
    p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n"
      << "<checksum>" << QString(64, QLatin1Char('0')) << "</checksum>\n"
      << "<version label=\"1.0.0\"/>\n<tabcontainer label=\"Bench\">\n";
    QString ui;
    QTextStream u(&ui);
    u << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\"><class>" << formClass << "</class>"
      << "<widget class=\"QTabWidget\" name=\"tabs\">";
    const int perTab = elementsPerGrid * gridsPerTab;
    for (int i = 0; i < n; ++i) {
        if (i % perTab == 0) {
            p << "<verticalcontainer label=\"Page " << i / perTab << "\">\n";
            u << "<widget class=\"QWidget\" name=\"page" << i / perTab << "\">"
              << "<attribute name=\"title\"><string>Page " << i / perTab << "</string></attribute>"
              << "<layout class=\"QVBoxLayout\" name=\"v" << i / perTab << "\">";
        }
        if (i % elementsPerGrid == 0) {
            p << "<header file=\"bench" << (i / elementsPerGrid) % 2 << ".h\"><gridcontainer columns=\"4\">\n";
            u << "<item><widget class=\"QWidget\" name=\"g" << i << "\"><layout class=\"QGridLayout\" name=\"gl"
              << i << "\">";
        }
        p << panelElement(i, mix) << "\n";
        u << uiElement(i, mix);
        const bool lastInGrid = i % elementsPerGrid == elementsPerGrid - 1 || i == n - 1;
        if (lastInGrid) {
            p << "</gridcontainer></header>\n";
            u << "</layout></widget></item>";
        }
        if (i % perTab == perTab - 1 || i == n - 1) {
            p << "</verticalcontainer>\n";
            u << "</layout></widget>";
        }
    }
    p << "</tabcontainer>\n</zelmlcfg>\n";
    u << "</widget></ui>\n";
    insertChecksum(panel);
    return {panel, ui.toUtf8()};
}

} // namespace BenchPanels
