#pragma once

// Direct access to the settings file for the tests of settings and of the
// settings dialog.

#include "model/settings.h"

#include <QFile>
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

// A value as the settings file holds it. QSettings reads the text after a
// UTF-8 byte order mark as UTF-8 only when it reads the file anew, not from
// its copy of a file unchanged since.
inline QString readIni(const char *key)
{
    QSettings file(Settings::iniPath, QSettings::IniFormat);
    QFile text(Settings::iniPath);
    if (text.open(QIODevice::ReadOnly) && text.read(3) == "\xEF\xBB\xBF")
        file.setIniCodec("UTF-8");
    return file.value(QLatin1String(key)).toString();
}
