#pragma once

#include <QCoreApplication>
#include <QString>

// A text of the window, in the window's translation context: the parts of
// the window speak as the window does.
inline QString windowTr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("MainWindow", text, disambiguation, n);
}
