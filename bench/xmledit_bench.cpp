// Times the XML edit of a payment packet: opening its text in the view
// window and saving the text back into the packet table.
//
//   xmledit_bench [N ...]
//
// For each N (default 10000 and 100000) a packet of N payment orders ED101
// is put into a store shown by a packet table; its text is opened for
// editing and saved unchanged, which replaces the packet, five times.
// Printed per run: the time and the processor time of the open and of the
// save; then the median times of the size; at the end the process's peak
// memory. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"

#include <QApplication>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

const QList<int> kDefaultSizes = {10000, 100000};
const int kMaxSize = 200000;
const int kRuns = 5;

// The phase's time and processor time, in milliseconds; its time is added
// to times.
template <class Phase>
QString measured(Phase phase, QList<qint64> *times)
{
    const qint64 cpu = cpuNs();
    const qint64 ns = timed(phase);
    *times << ns;
    return QStringLiteral("%1 ms (processor %2 ms)")
        .arg(milliseconds(ns), 0, 'f', 1)
        .arg(milliseconds(cpuNs() - cpu), 0, 'f', 1);
}

double median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return milliseconds(times.at(times.size() / 2));
}

bool benchSize(int count, QTextStream &out)
{
    CWorkData store;
    if (!store.add(benchPacket(count), false))
        return false;
    CPacketEPDModel packets(&store, nullptr);
    QTableView table;
    table.setModel(&packets);
    ViewForm view;
    bool saved = false;
    QObject::connect(&view, &ViewForm::edChanged, [&](QTableView *, CNode *ed, int row) {
        saved = packets.replace(row, static_cast<CED *>(ed));
        if (!saved)
            delete ed;
    });
    QList<qint64> opens;
    QList<qint64> saves;
    for (int run = 1; run <= kRuns; ++run) {
        saved = false;
        const QString open = measured([&] { view.showEd(&table, packets.nodeAt(packets.index(0, 0)), 0); }, &opens);
        const QString save = measured([&] { view.saveXmlSlot(); }, &saves);
        if (!saved)
            return false;
        out << count << " messages, run " << run << ": open " << open << ", save " << save << '\n';
        out.flush();
    }
    out << count << " messages, median: open " << median(opens) << " ms, save " << median(saves) << " ms\n";
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    QTextStream out(stdout);
    const QList<int> sizes = benchSizes(app.arguments(), kDefaultSizes, kMaxSize);
    if (sizes.isEmpty()) {
        out << "usage: xmledit_bench [N ...], N from 1 to " << kMaxSize << '\n';
        return 2;
    }
    for (int count : sizes) {
        if (!benchSize(count, out)) {
            out << count << " messages: the text was not saved\n";
            return 1;
        }
    }
    out << "peak memory " << peakKib() / 1024 << " MiB\n";
    return 0;
}
