#pragma once

// What the benchmarks of the main window share: the platform, the start-up
// of the program, its settings and the boxes it shows, and the rows of a
// tree by name.

#include "bench/bench.h"
#include "model/qttranslation.h"
#include "model/settings.h"
#include "shell/dialogs.h"
#include "transport/factory.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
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

// The main of a benchmark that runs run(size, out) for each size given
// after the program name, or each of defaults, in a program folder of its
// own whose day is 7 March 2014, in manual mode, its boxes printed. 0 when
// every run went as expected, 1 when one did not, 2 for sizes not from 1 to
// max.
template <class Run>
int runWindowBench(int argc, char **argv, const char *usage, const QList<int> &defaults, int max,
                   const char *title, Run run)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const QList<int> sizes = benchSizes(app.arguments(), defaults, max);
    QTextStream out(stdout);
    if (sizes.isEmpty()) {
        out << "usage: " << usage << "\n";
        return 2;
    }
    QTemporaryDir appDir;
    setUpBenchSettings(appDir.path(), {{"ED/EDDate", "2014-03-07"}, {"Mode/execMode", "0"}});
    CPrintedBoxes boxes;
    setDialogs(&boxes);
    out << title << ", platform " << QGuiApplication::platformName() << "\n";
    bool ok = true;
    for (int size : sizes)
        ok = run(size, out) && ok;
    setDialogs(nullptr);
    return ok ? 0 : 1;
}

// The row named name among parent's children, the skip-th of that name.
inline QModelIndex rowNamed(QAbstractItemModel *model, const QModelIndex &parent, const QString &name, int skip = 0)
{
    for (int i = 0; i < model->rowCount(parent); ++i) {
        const QModelIndex index = model->index(i, 0, parent);
        if (index.data().toString() == name && skip-- == 0)
            return index;
    }
    return QModelIndex();
}
