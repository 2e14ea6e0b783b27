#include "apppaths.h"
#include "commandline.h"
#include "errorreporter.h"
#include "heaptuning.h"
#include "mainwindow.h"
#include "programlook.h"
#include "programversion.h"
#include "prompt.h"
#include "resources.h"
#include "standardstreams.h"
#include "temporaryfiles.h"
#include "workingfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>

#include <cstdio>

// A scale factor stored by the settings dialog takes effect at the next start,
// unless the environment already sets one.
static void applyStoredScaleFactor()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return;
    const QString ini = QDir(AppPaths::programDirBeforeApplication()).filePath(QStringLiteral("settings.ini"));
    if (!QFile::exists(ini))
        return;
    const QString text = QSettings(ini, QSettings::IniFormat).value(QStringLiteral("ScaleFactor")).toString().trimmed();
    bool ok = false;
    const double factor = text.toDouble(&ok);
    if (ok && factor >= 1.0)
        qputenv("QT_SCALE_FACTOR", text.toUtf8());
}

// Whether any file name of the command line is relative (taken against the
// folder the program was started in).
static bool namesRelativeFile(const CommandLineOptions &options)
{
    for (const QString &name : {options.file, options.batchFile, options.outputLog, options.saveFile,
                                options.consoleLog}) {
        if (!name.isEmpty() && QDir::isRelativePath(name))
            return true;
    }
    return false;
}

int main(int argc, char *argv[])
{
    // Before anything is opened: a standard descriptor the shell closed keeps
    // its number from every file opened later.
    StandardStreams::holdClosedDescriptors();
    // A save ended by Ctrl+C, a kill or a closed terminal leaves no temporary
    // file behind.
    TemporaryFiles::removeOnSignals();
    tuneHeapForLargeTexts();
    applyStoredScaleFactor();

    // Runs that end by themselves need no display: without one they take the
    // offscreen platform, also when a display is named but cannot be reached.
    // An interactive start without a display says so and ends, never aborts.
    QStringList startArguments;
    for (int i = 0; i < argc; ++i)
        startArguments << QString::fromLocal8Bit(argv[i]);
    const bool selfEnding = endsByItself(startArguments);
    // "-?" prints the usage on standard output in every run, display or not;
    // a start with nothing else to do and nobody to show a window to ends
    // there.
    const bool usageOnly = asksForUsageOnly(startArguments);
    if (asksForUsage(startArguments)) {
        std::fputs(usageForConsole().toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }
    // A QT_QPA_PLATFORM that is empty or only blanks names no platform: Qt
    // would take its default, which needs a display, or refuse the blank
    // name, so it counts as unset and the program chooses the platform.
    const bool platformChosen = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed().isEmpty();
    const bool displayVariableSet = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // Without a platform named and without any display variable there is
    // no window to show: the usage was all there was to do.
    if (usageOnly && platformChosen && !displayVariableSet)
        return 0;
    if (platformChosen) {
        const QByteArray platform = startPlatform(!qEnvironmentVariableIsEmpty("DISPLAY"),
                                                  !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), selfEnding);
        if (platform.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(noDisplayMessage(false)));
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", platform);
    }

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QApplication app(argc, argv);
    if (usageOnly && !Prompt::displayAvailable())
        return 0;
    if (platformChosen) {
        // Programs started from here choose their own platform.
        qunsetenv("QT_QPA_PLATFORM");
        if (!selfEnding && !Prompt::displayAvailable()) {
            std::fprintf(stderr, "%s\n", qPrintable(noDisplayMessage(displayVariableSet)));
            return 1;
        }
    }

    // The folder the program was started in, before it changes to its own: a
    // folder removed meanwhile is no place to take names in, and the program's
    // folder never stands in for it. The shell's PWD names it when nothing is
    // there any more (else PWD is some other folder).
    const QString shellFolder = qEnvironmentVariable("PWD");
    const QString startFolderProblem =
        WorkingFolder::problem(QDir::isAbsolutePath(shellFolder) && !QFileInfo::exists(shellFolder) ? shellFolder
                                                                                                      : QString());
    const QDir startDirectory = QDir::current();
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    readProgramVersion();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta Technologies"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta Quillmate"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(programVersion().majorVersion())
                                                .arg(programVersion().minorVersion())
                                                .arg(programVersion().patchVersion()));
    QCoreApplication::addLibraryPath(QStringLiteral("./"));

    initQuillmateResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/vortal_k.png")));
    ProgramLook::applyToApplication(app);
    // A platform theme may hand in its font, palette and style sheet through
    // a queued call that would only run in the first event loop pass (qt5ct
    // does). Taken now, before any widget exists: arriving after a panel was
    // built, each would polish every widget of it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);

    // Runs that must end by themselves, and runs nobody can see, never wait
    // on a dialog.
    const QStringList arguments = QCoreApplication::arguments();
    const bool unattended = !Prompt::displayAvailable() || Prompt::nonInteractiveRequested();
    const bool promptsShown = !isNonInteractiveRun(arguments) && !unattended;
    if (!promptsShown)
        Prompt::install(std::make_unique<NonInteractivePrompt>());
    Prompt::setLogSink(appendToLogFile);

    // The usage is on standard output already; a window also shows it in a
    // box.
    CommandLineOptions options = parseCommandLine(arguments, promptsShown ? std::function<void()>(showUsageBox)
                                                                          : std::function<void()>());
    options.unattended = unattended;
    options.file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without the folder it was started in, a run that ends by itself, or
    // one given a relative name, writes nothing at all.
    if (!startFolderProblem.isEmpty() && (selfEnding || namesRelativeFile(options))) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("main", "%1; nothing is written.").arg(startFolderProblem)));
        return 1;
    }
    resolveCommandLinePaths(options, startDirectory);

    // A log that would replace what the run reads fails the run before
    // anything is opened.
    const QString scriptsDir = AppPaths::openMainStore()
                                   ->value(QStringLiteral("scriptsDir"),
                                           QDir(AppPaths::programDir()).filePath(QStringLiteral("scripts")))
                                   .toString();
    const QString logRefusal = commandLineLogRefusal(options, scriptsDir);
    if (!logRefusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", logRefusal.toLocal8Bit().constData());
        return 1;
    }

    options.showBeforeOpen = true;
    MainWindow window(options);
    ProgramLook::applyToWindow(window);
    window.show();
    const int exitCode = app.exec();
    // A log that lost lines fails the run.
    return logLinesLost() ? qMax(exitCode, 1) : exitCode;
}
