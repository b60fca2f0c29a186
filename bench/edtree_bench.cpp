// Times opening payment packets in the element tree editor, to show that
// the time per message stays flat as the packet grows.
//
//   edtree_bench [N ...]
//
// For each N (default 10000 and 100000) a packet of N payment orders ED101
// is opened in the editor, in a process of its own, five times. Of the
// run with the least processor time it prints the time and the processor
// time until the tree is laid out and shown, the processor time per
// message, and the editor's peak memory above that of the process holding
// the packet, also as a multiple of the packet's XML. Each size is then
// compared with the one before: its processor time may grow at most 1.2
// times as much as its number of messages (12 times from 10,000 to
// 100,000).

#include "bench/bench.h"
#include "editors/edtreeform.h"
#include "transport/factory.h"

#include <QApplication>
#include <QProcess>
#include <QTextStream>
#include <QTreeView>

#include <memory>


namespace {


const QList<int> kDefaultSizes = {10000, 100000};
const int kMaxSize = 1000000;
// How much faster than the number of messages the time may grow.
const double kAllowedGrowth = 1.2;
// Runs of each size, of which the one with the least processor time
// counts: other work on the machine only ever adds to it.
const int kRuns = 5;

// Opens a packet of count messages; prints the time and the processor
// time in nanoseconds, the peak before and after in KiB, and the size of
// the packet's XML.
int measure(int count)
{
    std::unique_ptr<CPacketEPD> packet(benchPacket(count));
    const long before = peakKib();
    EdTreeForm form(nullptr);
    auto *view = form.findChild<QTreeView *>();
    const qint64 cpuBefore = cpuNs();
    const qint64 ns = timed([&] {
        form.setEd(nullptr, packet.get(), 0);
        view->indexAt(QPoint(1, 1)); // lays the tree out, if it waits to be
        QCoreApplication::processEvents();
    });
    const qint64 cpu = cpuNs() - cpuBefore;
    const long after = peakKib();
    QByteArray xml;
    packet->saveToBuffer(&xml);
    QTextStream(stdout) << ns << ' ' << cpu << ' ' << before << ' ' << after << ' ' << xml.size() << '\n';
    return 0;
}

struct Opened
{
    int count = 0;
    qint64 ns = 0;
    qint64 cpuNs = 0;
    long kib = 0; // peak above the process holding the packet
    qint64 xmlBytes = 0;
    bool ok = false;
};

Opened runOnce(int count)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure"), QString::number(count)});
    Opened result;
    result.count = count;
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return result;
    const QStringList parts = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
    result.ns = parts.value(0).toLongLong();
    result.cpuNs = parts.value(1).toLongLong();
    result.kib = parts.value(3).toLong() - parts.value(2).toLong();
    result.xmlBytes = parts.value(4).trimmed().toLongLong();
    result.ok = parts.size() == 5;
    return result;
}

Opened runMeasure(int count)
{
    Opened best = runOnce(count);
    for (int run = 1; run < kRuns && best.ok; ++run) {
        const Opened next = runOnce(count);
        if (!next.ok || next.cpuNs < best.cpuNs)
            best = next;
    }
    return best;
}

int report(const QList<int> &sizes)
{
    QTextStream out(stdout);
    QList<Opened> runs;
    for (int count : sizes) {
        const Opened run = runMeasure(count);
        if (!run.ok) {
            out << "PacketEPD of " << count << " ED101: FAILED\n";
            return 1;
        }
        const double mib = run.kib / 1024.0;
        out << "PacketEPD of " << count << " ED101 (" << run.xmlBytes / 1024 << " KiB): opened in "
            << QString::number(milliseconds(run.ns), 'f', 0) << " ms, cpu "
            << QString::number(milliseconds(run.cpuNs), 'f', 0) << " ms, "
            << QString::number(run.cpuNs / 1000.0 / count, 'f', 1) << " us per message, peak +"
            << QString::number(mib, 'f', 1) << " MiB ("
            << QString::number(mib * 1024 * 1024 / qMax<qint64>(run.xmlBytes, 1), 'f', 1) << "x the file)\n";
        out.flush();
        runs << run;
    }
    bool flat = true;
    for (int i = 1; i < runs.size(); ++i) {
        const double sizeRatio = double(runs[i].count) / runs[i - 1].count;
        const double timeRatio = double(runs[i].cpuNs) / qMax<qint64>(runs[i - 1].cpuNs, 1);
        const bool within = timeRatio <= kAllowedGrowth * sizeRatio;
        flat = flat && within;
        out << runs[i].count << " against " << runs[i - 1].count << ": " << QString::number(timeRatio, 'f', 1)
            << " times the cpu time, at most " << QString::number(kAllowedGrowth * sizeRatio, 'f', 1) << ": "
            << (within ? "ok" : "TOO SLOW") << '\n';
    }
    return flat ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installNodeServices();
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--measure"))
        return measure(args.value(2).toInt());
    const QList<int> sizes = benchSizes(args, kDefaultSizes, kMaxSize);
    if (sizes.isEmpty()) {
        QTextStream(stdout) << "usage: edtree_bench [N ...], each N from 1 to " << kMaxSize << '\n';
        return 1;
    }
    return report(sizes);
}
