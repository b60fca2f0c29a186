#pragma once

// What the benchmarks of the main window share: the platform, the start-up
// of the program, its settings and the boxes it shows.

#include "model/qttranslation.h"
#include "model/settings.h"
#include "shell/dialogs.h"
#include "transport/factory.h"

#include <QApplication>
#include <QSettings>
#include <QTextStream>

#include <initializer_list>
#include <utility>

// Offscreen unless QT_QPA_PLATFORM names another platform; called before
// the application object is made.
inline void chooseBenchPlatform()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The start-up of the program after its application object.
inline void startLikeProgram(QApplication *app)
{
    installQtTranslator(app);
    useRussianLocale();
    installNodeServices();
}

// The program folder appDir with these values in its settings file, read.
inline void setUpBenchSettings(const QString &appDir,
                               std::initializer_list<std::pair<const char *, const char *>> values)
{
    Settings::init(appDir);
    {
        QSettings ini(Settings::iniPath, QSettings::IniFormat);
        for (const auto &[key, value] : values)
            ini.setValue(QLatin1String(key), QLatin1String(value));
    }
    Settings::load();
}

// A box would stop the benchmark: its text goes to standard error instead.
class CPrintedBoxes : public CDialogs
{
public:
    QMessageBox::StandardButton message(const CMessage &box) override
    {
        QTextStream(stderr) << box.title << ": " << box.text << "\n";
        return QMessageBox::Ok;
    }
};
