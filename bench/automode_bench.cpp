// Follows the resident memory of the main window in automatic mode, to show
// whether a run leaves memory behind.
//
//   automode_bench [TICKS]
//
// The window as a user has it: a script store of 300 scripts in three
// folders with the ticking script of its own chosen in the tree, the console
// shown and a payment order chosen in its table. Each run empties the
// payment table, builds and lists a payment order and prints a line; the
// window files the copy and selects it. After 500 runs of warm-up come
// TICKS runs (default 10000) at an interval of 1 ms. The resident memory and
// the heap in use are read after the warm-up and after each tenth of the
// runs; the growth per run is given over the whole of them. The window is
// offscreen unless QT_QPA_PLATFORM names another platform.

#include "app/mainwindow.h"
#include "bench/bench.h"
#include "bench/windowbench.h"
#include "scripting/scriptinterpreter.h"
#include "tests/support/scriptstorefile.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <malloc.h>
#include <unistd.h>

namespace {

const int kWarmUp = 500;
const int kDefaultTicks = 10000;
const int kMaxTicks = 10000000;
const int kSamples = 10;

const char kScript[] = "gate.clearEpd()\n"
                       "ed = CED101()\n"
                       "ed.EDNo = '1'\n"
                       "ed.EDDate = gate.edDate\n"
                       "ed.Sum = '1234567'\n"
                       "ed.Payer.Name = 'ООО \"Ромашка\"'\n"
                       "ed.Purpose = 'Оплата по счёту 17'\n"
                       "ed.save()\n"
                       "print('тик')\n";

// The resident memory of this process now, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

struct Sample
{
    int runs;
    qint64 resident;
    qint64 heap;
    qint64 ns;
};

Sample sample(int runs, qint64 ns)
{
    return {runs, residentBytes(), heapInUse(), ns};
}

double mebibytes(qint64 bytes)
{
    return bytes / 1048576.0;
}

// The window as a user leaves it before switching automatic mode on.
bool prepare(MainWindow &window)
{
    auto *tree = window.findChild<QTreeView *>(QStringLiteral("scriptTree"));
    auto *editor = window.findChild<QPlainTextEdit *>(QStringLiteral("scriptEditor"));
    auto *payments = window.findChild<QTableView *>(QStringLiteral("tableViewEpd"));
    QAction *console = window.findChild<QAction *>(QStringLiteral("actionMessConsole"));
    if (!tree || !editor || !payments || !console || tree->model()->rowCount() == 0)
        return false;
    tree->setCurrentIndex(tree->model()->index(0, 0));
    window.findChild<QAction *>(QStringLiteral("actionCreateScript"))->trigger();
    editor->setPlainText(QString::fromUtf8(kScript));
    window.findChild<QAction *>(QStringLiteral("actionSaveScript"))->trigger();
    console->trigger();
    QByteArray text(kBenchPayment);
    if (!window.addEd(CUfebsReader(true).readData(&text, false), false))
        return false;
    payments->setFocus();
    payments->selectRow(0);
    return true;
}

void report(QTextStream &out, const Sample &base, const Sample &now)
{
    out << QStringLiteral("  %1 runs: resident %2 MiB (%3 KiB), heap %4 MiB (%5 KiB), %6 ms per run\n")
               .arg(now.runs, 6)
               .arg(mebibytes(now.resident), 0, 'f', 1)
               .arg((now.resident - base.resident) / 1024.0, 7, 'f', 0)
               .arg(mebibytes(now.heap), 0, 'f', 1)
               .arg((now.heap - base.heap) / 1024.0, 7, 'f', 0)
               .arg(milliseconds(now.ns - base.ns) / std::max(1, now.runs - base.runs), 0, 'f', 2);
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const QList<int> ticks = benchSizes(app.arguments(), {kDefaultTicks}, kMaxTicks);
    QTextStream out(stdout);
    if (ticks.size() != 1) {
        out << "usage: automode_bench [TICKS]\n";
        return 2;
    }
    QTemporaryDir appDir;
    setUpBenchSettings(appDir.path(), {{"ED/EDNo", "1"},
                                       {"ED/EDDate", "2014-03-07"},
                                       {"File/fileNum", "1"},
                                       {"Mode/execMode", "1"},
                                       {"Mode/timeout", "1"}});
    if (!writeScriptStore(300)) {
        out << "the script store could not be written\n";
        return 1;
    }
    CPrintedBoxes boxes;
    setDialogs(&boxes);
    MainWindow window;
    window.resize(1000, 600);
    window.show();
    if (!prepare(window)) {
        out << "the window could not be prepared\n";
        return 1;
    }

    const int total = kWarmUp + ticks.first();
    const int step = std::max(1, ticks.first() / kSamples);
    QElapsedTimer clock;
    QList<Sample> samples;
    QEventLoop loop;
    int runs = 0;
    QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut, &loop,
                     [&](const QString &text) {
                         if (!text.startsWith(QStringLiteral("тик")))
                             return;
                         ++runs;
                         if (runs == kWarmUp)
                             clock.start();
                         if (runs >= kWarmUp && (runs - kWarmUp) % step == 0)
                             samples << sample(runs - kWarmUp, clock.nsecsElapsed());
                         if (runs == total)
                             loop.quit();
                     });
    QAction *exec = window.findChild<QAction *>(QStringLiteral("actionExecScript"));
    out << "automatic mode, platform " << QGuiApplication::platformName() << ", " << kWarmUp
        << " runs of warm-up, then " << ticks.first() << "\n";
    out.flush();
    exec->trigger();
    loop.exec();
    exec->trigger();

    const Sample &base = samples.first();
    for (const Sample &now : samples.mid(1))
        report(out, base, now);
    const Sample &last = samples.last();
    out << QStringLiteral("  per run: resident %1 bytes, heap %2 bytes\n")
               .arg(double(last.resident - base.resident) / last.runs, 0, 'f', 1)
               .arg(double(last.heap - base.heap) / last.runs, 0, 'f', 1);
    setDialogs(nullptr);
    return 0;
}
