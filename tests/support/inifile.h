#pragma once

// Direct access to the settings file for the tests of settings and of the
// settings dialog.

#include "model/settings.h"

#include <QSettings>

#include <initializer_list>
#include <utility>

using Entries = std::initializer_list<std::pair<const char *, const char *>>;

// Replaces the whole settings file by the given keys.
inline void writeIni(Entries entries)
{
    QSettings file(Settings::iniPath, QSettings::IniFormat);
    file.clear();
    for (const auto &entry : entries)
        file.setValue(QLatin1String(entry.first), QString::fromUtf8(entry.second));
}

// Sets the given keys of the settings file, leaving the others.
inline void setIni(Entries entries)
{
    QSettings file(Settings::iniPath, QSettings::IniFormat);
    for (const auto &entry : entries)
        file.setValue(QLatin1String(entry.first), QString::fromUtf8(entry.second));
}

inline QString readIni(const char *key)
{
    return QSettings(Settings::iniPath, QSettings::IniFormat).value(QLatin1String(key)).toString();
}
