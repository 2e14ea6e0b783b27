/*
 * Maps the keys of an INI file onto the window settings through a fixed table of key names and
 * setter functions, and looks up single keys without regard to case. applySettingsIni walks every
 * key the file holds, lowers it and applies the first table entry with that name. settingsIniValue
 * does the same case-blind lookup for one key and returns its raw value.
 */
#include "settingsini.h"

#include "apppaths.h"

#include <QSettings>
#include <QVariant>

namespace {

bool iniBool(const QVariant &value)
{
    // INI values come back as text: "true"/"false", "1"/"0".
    const QString text = value.toString().trimmed();
    // A number counts as true unless it is zero. Any other text is true only if it equals "true",
    // ignoring case. Example: " 2 " gives true, "0" gives false and "yes" gives false.
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber)
        return number != 0;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

const QVector<SettingsIniKey> &settingsIniKeys()
{
    // The table is built once, on the first call. Every name is lower case, because
    // applySettingsIni compares lowered file keys against them.
    static const QVector<SettingsIniKey> keys = {
        {"enablesign", [](WindowSettings &s, const QVariant &v, QString &) { s.switches.enableSign = iniBool(v); }},
        {"enablevalidate",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.enableValidate = iniBool(v); }},
        {"enableshowlocks",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.enableShowLocks = iniBool(v); }},
        {"enableshowsvdtree",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.enableShowSvdTree = iniBool(v); }},
        {"enableshowportmapping",
         [](WindowSettings &s, const QVariant &v, QString &) {
             // This key is a number, not a flag. Text that is no unsigned number gives 0, and the
             // value is cut to 16 bits.
             s.switches.enableShowPortMapping = quint16(v.toString().trimmed().toUInt());
         }},
        {"enableeditgui", [](WindowSettings &s, const QVariant &v, QString &) { s.switches.enableEditGui = iniBool(v); }},
        {"enablegeneratexmlfromsvd",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.enableGenerateXmlFromSvd = iniBool(v); }},
        {"enablekeil", [](WindowSettings &s, const QVariant &v, QString &) { s.keil = iniBool(v); }},
        {"integrateviaharbik", [](WindowSettings &s, const QVariant &v, QString &) { s.harbikToolId = v.toString(); }},
        {"enablescriptrecording",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.enableScriptRecording = iniBool(v); }},
        {"enablefullscreen",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.enableFullscreen = iniBool(v); }},
        {"checkfwversiononload",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.checkFwVersionOnLoad = iniBool(v); }},
        {"loadonstart",
         [](WindowSettings &, const QVariant &v, QString &file) {
             // A file already chosen before the INI was read is kept.
             if (file.isEmpty())
                 file = AppPaths::normalizePanelPath(v.toString());
         }},
        {"externaleditor",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.externalEditor = v.toString(); }},
        {"disableproductstatestorage",
         [](WindowSettings &s, const QVariant &v, QString &) { s.switches.disableProductStateStorage = iniBool(v); }},
        {"updatesites", [](WindowSettings &, const QVariant &, QString &) {}},
    };
    return keys;
}

void applySettingsIni(QSettings &ini, WindowSettings &settings, QString &fileToOpen)
{
    // When the file holds the same key in two spellings, such as EnableSign and enablesign, each
    // is applied in turn and the later one wins.
    const QStringList present = ini.allKeys();
    for (const QString &key : present) {
        const QString name = key.toLower();
        for (const SettingsIniKey &known : settingsIniKeys()) {
            if (name == QLatin1String(known.name)) {
                known.apply(settings, ini.value(key), fileToOpen);
                break;
            }
        }
    }
}

QVariant settingsIniValue(QSettings &ini, const char *name)
{
    const QStringList present = ini.allKeys();
    for (const QString &key : present) {
        // Only the file's key is lowered, so name must be given in lower case to match.
        if (key.toLower() == QLatin1String(name))
            return ini.value(key);
    }
    return {};
}
