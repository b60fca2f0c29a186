// Times the filing of payments into the shown main window, to show whether
// an add costs more as the tables grow.
//
//   filing_bench [N]
//
// N payment orders (default 3000), each of about 800 bytes with a number
// and an amount of its own, are read before the clock starts; then the
// window files them one addEd at a time, as opening, dropping or a script
// run does. Pending events (the fitting of the columns, the painting) are
// processed at the end of each block of 500 adds and counted in the block.
// For each block it prints the rows filed and the time per add; then the
// whole time and processor time. The window is offscreen unless
// QT_QPA_PLATFORM names another platform.

#include "app/mainwindow.h"
#include "bench/bench.h"
#include "bench/windowbench.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

const int kDefaultCount = 3000;
const int kMaxCount = 200000;
const int kBlock = 500;

// The i-th payment: the bench payment with its own number and amount.
CNode *payment(int i)
{
    QByteArray text(kBenchPayment);
    text.replace("EDNo=\"1\"", "EDNo=\"" + QByteArray::number(i + 1) + '"');
    text.replace("Sum=\"1234567\"", "Sum=\"" + QByteArray::number(100 + qint64(i) * 7919) + '"');
    return CUfebsReader(true).readData(&text, false);
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const int count = benchCount(app.arguments(), kDefaultCount, kMaxCount, "filing_bench [N]");
    if (count == 0)
        return 2;
    QTextStream out(stdout);
    QTemporaryDir appDir;
    setUpBenchSettings(appDir.path(), {{"ED/EDDate", "2014-03-07"}, {"Mode/execMode", "0"}});
    CPrintedBoxes boxes;
    setDialogs(&boxes);

    std::vector<CNode *> payments;
    payments.reserve(count);
    for (int i = 0; i < count; ++i) {
        payments.push_back(payment(i));
        if (!payments.back()) {
            out << "the bench payment could not be read\n";
            return 1;
        }
    }
    MainWindow window;
    window.resize(1000, 600);
    window.show();
    QCoreApplication::processEvents();

    out << "filing " << count << " payments one addEd at a time, platform "
        << QGuiApplication::platformName() << "\n"
        << "    rows  ms per add\n";
    out.flush();
    const qint64 cpuStart = cpuNs();
    qint64 totalNs = 0;
    for (int first = 0; first < count; first += kBlock) {
        const int last = std::min(count, first + kBlock);
        bool filed = true;
        const qint64 ns = timed([&] {
            for (int i = first; i < last; ++i)
                filed = window.addEd(payments[i], false) && filed;
            QCoreApplication::processEvents();
        });
        if (!filed) {
            out << "a payment was not filed\n";
            return 1;
        }
        totalNs += ns;
        out << QStringLiteral("  %1  %2\n").arg(last, 6).arg(milliseconds(ns) / (last - first), 10, 'f', 3);
        out.flush();
    }
    out << QStringLiteral("total: %1 ms for %2 adds, processor %3 ms\n")
               .arg(milliseconds(totalNs), 0, 'f', 1)
               .arg(count)
               .arg(milliseconds(cpuNs() - cpuStart), 0, 'f', 1);
    setDialogs(nullptr);
    return 0;
}
