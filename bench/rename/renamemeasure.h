#pragma once

// One define rename in the panel editor, timed: a generated panel of N
// elements (BenchPanels::generate) or a panel file opened in a main window
// not shown, the editor built on it as the window builds it (never shown),
// and the define of one element renamed through the editor's property row,
// as a user ends the edit of its Define row. Prompts answer at once.
//
// The program around it runs a QApplication and keeps its settings and
// program folder somewhere of its own (isolateProgram).
#include "benchpanels.h"
#include "benchtimer.h"
#include "commandline.h"
#include "errorreporter.h"
#include "isolatedprogram.h"
#include "mainwindow.h"
#include "prompt.h"
#include "showxmldialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QScrollArea>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace RenameMeasure {

// The figures of one panel size, in milliseconds.
struct Times {
    double first = -1; // the first rename in a new editor
    double best = -1;  // the best of the renames after it
};

// Sets the Define row of the editor's selected element to name and ends
// the edit, as the property table does when its editor closes.
inline void editDefineRow(ShowXMLDialog &editor, const QString &name)
{
    QStandardItemModel *model = editor.propertyModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() != QLatin1String("Define"))
            continue;
        model->setData(model->index(r, 1), name);
        editor.propertyView()->setCurrentIndex(model->index(r, 1));
        editor.closeEditor(nullptr, QAbstractItemDelegate::NoHint);
        return;
    }
}

// Opens the panel file at path and renames define through the editor runs +
// 1 times, to define + "_RENAMED" and back; the times of the first rename
// and of the best of the others. Both -1 when the panel does not open or a
// rename does not take.
inline Times measureRenameIn(const QString &path, const QString &define, int runs)
{
    // Nothing waits for an answer, whatever the program set up.
    if (Prompt::instance().isInteractive())
        Prompt::install(std::make_unique<NonInteractivePrompt>(QStringList()));
    ErrorReporter::instance().setReportToMessageBox(false);
    ErrorReporter::instance().setReportToConsole(false);
    CommandLineOptions options;
    options.quiet = true;
    MainWindow window(options);
    if (!window.panelOpen().open(path))
        return Times();
    window.panelOpen().initLoadedConfiguration(true);
    QCoreApplication::sendPostedEvents();
    auto *area = qobject_cast<QScrollArea *>(window.centralWidget());
    if (!area || !area->widget())
        return Times();
    ShowXMLDialog editor(area->widget());
    const QString names[2] = {define, define + QStringLiteral("_RENAMED")};
    QWidget *element = area->widget()->findChild<QWidget *>(names[0]);
    const QModelIndex index = editor.indexOf(element);
    if (!index.isValid())
        return Times();
    editor.treeView()->setCurrentIndex(index);
    editor.on_clicked(index);

    Times times;
    double best = 1e300;
    for (int run = 0; run <= runs; ++run) {
        const QString &to = names[(run + 1) % 2];
        BenchTimer timer;
        timer.start();
        editDefineRow(editor, to);
        const double ms = timer.elapsedMs();
        if (element->objectName() != to)
            return Times();
        if (run == 0)
            times.first = ms;
        else
            best = qMin(best, ms);
    }
    times.best = runs > 0 ? best : times.first;
    return times;
}

// The same on the generated panel of n elements, renaming its second element.
inline Times measureRename(int elements, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rename.xml"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(BenchPanels::generate(elements).panel.toUtf8()) < 0)
        return Times();
    file.close();
    return measureRenameIn(path, QStringLiteral("PLAIN_1"), runs);
}

// The best time of one rename at n elements, in milliseconds; -1 when it
// could not be measured.
inline double measureRenameMs(int elements, int runs)
{
    return measureRename(elements, runs).best;
}

} // namespace RenameMeasure
