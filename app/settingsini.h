#pragma once

// The keys of settings.ini beside the program, read once at start-up. Key
// names are matched without regard to case.

#include "windowstate.h"

#include <QVector>

class QSettings;
class QVariant;

// One key: its name as the manual writes it and what its value sets. A key
// read elsewhere (the update sites, read by the update check) sets nothing
// here.
struct SettingsIniKey {
    const char *name;
    void (*apply)(WindowSettings &settings, const QVariant &value, QString &fileToOpen);
};

// Every key settings.ini may hold.
const QVector<SettingsIniKey> &settingsIniKeys();

// Applies the keys of the file to the settings; "loadonstart" names the file
// to open when fileToOpen is still empty. Keys not in the table are ignored.
void applySettingsIni(QSettings &ini, WindowSettings &settings, QString &fileToOpen);

// The value of one key, found without regard to case; an empty variant when
// the file has none.
QVariant settingsIniValue(QSettings &ini, const char *name);
