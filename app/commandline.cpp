/*
 * Turns the program's arguments into CommandLineOptions and answers what start-up must know before
 * Qt exists: whether the run ends by itself, whether only the usage is wanted, and which Qt
 * platform to request. The predicates scan the raw argument list on their own, so they can run
 * before any parse. After parsing, resolveCommandLinePaths anchors relative names at the start
 * folder. commandLineLogRefusal then checks the -o and -c logs against the files the run will
 * read, including the panel a project file names.
 */
#include "commandline.h"

#include "apppaths.h"
#include "prompt.h"
#include "writeguard.h"
#include "xmlfilekind.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

// The single usage text: usageForConsole puts "Usage: " in front of it for standard output, and
// showUsageBox shows it unchanged.
const char usageText[] =
    "Quillmate <Filename.xml | Filename.qlmp> [options]\n"
    "Options:\n"
    "  -g\t\tGenerate header files (non-interactive)\n"
    "  -q\t\tQuiet mode\n"
    "  -c<Outfile>\tSet console logging file\n"
    "  -d<Define>=<Value>;...\tSet GUI element to value\n"
    "  -iIncludePath;...\tSet include paths\n"
    "  -s[<qlmpFile>]\tSave configuration file, with correct Hash, and generate header files\n"
    "  -b<Batchfile>\tRun batchfile\n"
    "  -o<Outfile>\tSet output logging file\n"
    "  -k\t\tEnable Keil uVision integration\n"
    "  -x\t\tTerminate program after Keil integration\n"
    "  -?\t\tHelp\n";

// Joins repeated values. The first value replaces whatever the list held, and later ones follow a
// ";": -dA=1 then -dB=2 gives "A=1;B=2". seen is kept per option, so an empty first value still
// counts, and a second value then gives ";B=2".
static void appendListValue(QString &list, bool &seen, const QString &value)
{
    if (seen)
        list += QLatin1Char(';') + value;
    else
        list = value;
    seen = true;
}

CommandLineOptions parseCommandLine(const QStringList &arguments,
                                    const std::function<void()> &showUsage)
{
    CommandLineOptions options;
    bool seenDefine = false;
    bool seenInclude = false;
    // Starts at 1 because the first argument is the program. Each argument is trimmed first, so "
    // -g " counts as -g.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i).trimmed();
        // Anything not of the form -<letter>..., a lone "-" included, is taken as the file; when
        // several are given, the last one wins.
        if (argument.size() < 2 || argument.at(0) != QLatin1Char('-')) {
            options.file = argument;
            continue;
        }
        // Everything after the letter is the value, so values are attached: "-cLog.txt" gives
        // "Log.txt", and a bare "-c" gives an empty value.
        const QString value = argument.mid(2);
        switch (argument.at(1).unicode()) {
        case 'g': options.generate = true; break;
        case 'q': options.quiet = true; break;
        case 'c': options.consoleLog = value; break;
        case 'd': appendListValue(options.defines, seenDefine, value); break;
        case 'i': appendListValue(options.includePaths, seenInclude, value); break;
        // -s always requests a save; without an attached name, saveFile stays empty.
        case 's':
            options.save = true;
            options.saveFile = value;
            break;
        case 'b': options.batchFile = value; break;
        case 'o': options.outputLog = value; break;
        case 'k': options.keil = true; break;
        case 'x': options.exitAfterKeil = true; break;
        // -? does not stop parsing. showUsage may be empty, as it is when prompts are not shown.
        case '?':
            if (showUsage)
                showUsage();
            break;
        default:
            break; // unknown letters, upper case included, are ignored
        }
    }
    return options;
}

// Looks only at the letter after the dash, so "-gx" also counts; arguments without a leading dash
// are never looked at.
bool isNonInteractiveRun(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i).trimmed();
        if (argument.size() >= 2 && argument.at(0) == QLatin1Char('-')
            && (argument.at(1) == QLatin1Char('g') || argument.at(1) == QLatin1Char('s')
                || argument.at(1) == QLatin1Char('x')))
            return true;
    }
    return false;
}

// A run ends by itself when it is non-interactive or names a -b script, whatever follows the b.
bool endsByItself(const QStringList &arguments)
{
    if (isNonInteractiveRun(arguments))
        return true;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i).trimmed();
        if (argument.size() >= 2 && argument.at(0) == QLatin1Char('-') && argument.at(1) == QLatin1Char('b'))
            return true;
    }
    return false;
}

// Matches only an argument that is exactly "-?" after trimming.
bool asksForUsage(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).trimmed() == QLatin1String("-?"))
            return true;
    }
    return false;
}

bool asksForUsageOnly(const QStringList &arguments)
{
    // Parses with no usage callback, so nothing is shown; a file argument means there is still a
    // panel to open.
    if (!asksForUsage(arguments) || endsByItself(arguments))
        return false;
    return parseCommandLine(arguments, {}).file.isEmpty();
}

QString usageForConsole()
{
    return QStringLiteral("Usage: ") + QString::fromLatin1(usageText);
}

// Builds Qt's ";"-separated fallback list. X11 only gives "xcb;offscreen", and both displays give
// "xcb;wayland;offscreen". With no display, a self-ending run gets "offscreen" and an interactive
// one gets empty, which the caller reports as no display.
QByteArray startPlatform(bool x11Display, bool waylandDisplay, bool selfEnding)
{
    QByteArray platforms;
    if (x11Display)
        platforms += "xcb;";
    if (waylandDisplay)
        platforms += "wayland;";
    if (platforms.isEmpty() && !selfEnding)
        return QByteArray();
    return platforms + "offscreen";
}

QString noDisplayMessage(bool displayVariableSet)
{
    const QString why = displayVariableSet ? QStringLiteral("cannot connect to the display")
                                           : QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return QStringLiteral("Quillmate: no display to show the window on (%1); run headless with -g, -s, -x or -b, "
                          "or set QT_QPA_PLATFORM=offscreen.")
        .arg(why);
}

// Empty names stay empty, so an option that was not given does not become the start folder;
// absolute names are left as they are.
static void makeAbsolute(QString &path, const QDir &startDirectory)
{
    if (!path.isEmpty() && QDir::isRelativePath(path))
        path = QDir::cleanPath(startDirectory.absoluteFilePath(path));
}

// Only the file-name options are anchored; -i include paths and -d defines pass on as typed.
void resolveCommandLinePaths(CommandLineOptions &options, const QDir &startDirectory)
{
    makeAbsolute(options.file, startDirectory);
    makeAbsolute(options.batchFile, startDirectory);
    makeAbsolute(options.outputLog, startDirectory);
    makeAbsolute(options.saveFile, startDirectory);
    makeAbsolute(options.consoleLog, startDirectory);
}

// The panel file name a project file keeps (its XmlFile element); empty when
// it has none or cannot be read.
static QString panelNamedBy(const QString &project)
{
    // Returns empty for an unreadable head, a root other than qlmpxml, or no XmlFile child. Only
    // the root's direct children are searched, and any other child is skipped whole.
    bool ok = false;
    const QByteArray head = XmlFileKind::head(project, &ok);
    if (!ok)
        return QString();
    QXmlStreamReader xml(XmlFileKind::decodedText(head));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("qlmpxml"))
        return QString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("XmlFile"))
            return xml.readElementText().trimmed();
        xml.skipCurrentElement();
    }
    return QString();
}

QString commandLineLogRefusal(const CommandLineOptions &options, const QString &scriptsDir)
{
    // Options that were not given leave empty entries; these are dropped below, before the check.
    QStringList inputs{options.file, options.batchFile, options.saveFile};
    // Only a project argument (a case-sensitive ".qlmp" ending) names a panel. For it, both places
    // the panel may be found count as inputs: beside the project, and in scriptsDir when one is
    // known.
    if (options.file.endsWith(QLatin1String(".qlmp"))) {
        const QString panel = AppPaths::normalizePanelPath(panelNamedBy(options.file));
        if (!panel.isEmpty()) {
            inputs << QFileInfo(options.file).absoluteDir().filePath(panel);
            if (!scriptsDir.isEmpty())
                inputs << QDir(scriptsDir).filePath(panel);
        }
    }
    inputs.removeAll(QString());
    // One message per refused log, joined by newlines; the result is empty when neither log is
    // refused.
    const QStringList messages = WriteGuard::logRefusalMessages(options.consoleLog, options.outputLog, inputs);
    return messages.join(QLatin1Char('\n'));
}

void showUsageBox()
{
    PromptMessage message;
    message.icon = QMessageBox::Information;
    message.title = QStringLiteral("Usage");
    message.text = QString::fromLatin1(usageText);
    message.buttons = QMessageBox::Ok;
    message.windowFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    Prompt::ask(message);
}
