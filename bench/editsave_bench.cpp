// Times the payment editor's Save of a payment in a payment packet of N
// payment orders, in the shown main window, as a user does it: a row of the
// payment table made current, "Редактировать ЭС", the amount raised by one
// kopeck, Save.
//
//   editsave_bench [N ...]
//
// For each N (default 25000 and 100000), in a window of its own (its
// setting up not timed), 21 Saves, each on another payment of the packet;
// only the click on Save is timed, the opening of the editor and the events
// after the Save (the painting of the tables) are not. Printed: the median,
// the least and the most of the Saves' times and their median processor
// time, and the packet's total, which must be what the Saves leave. The
// window is offscreen unless QT_QPA_PLATFORM names another platform. Under
// valgrind --tool=callgrind --toggle-collect='EpdForm::saveSlot()' the
// instructions counted are those of the Saves alone.

#include "app/mainwindow.h"
#include "bench/bench.h"
#include "bench/shownwindow.h"
#include "bench/windowbench.h"
#include "editors/epdform.h"
#include "model/ced.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

const int kMaxCount = 200000;
const int kSaves = 21;

qint64 amountOf(int i)
{
    return 100 + qint64(i) * 7919;
}

// The packet of count payments, each with an amount of its own.
CED *packetOf(int count)
{
    CPacketEPD *packet = benchPacket(count);
    for (int i = 0; i < count; ++i)
        packet->item(i)->field(Field::Sum) = QString::number(amountOf(i));
    packet->updateTotals();
    return packet;
}

QString roubles(qint64 kopecks)
{
    return QStringLiteral("%1.%2").arg(kopecks / 100).arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The payment editor opened on row of the payment table.
EpdForm *edit(CShownWindow &w, int row)
{
    w.select("tableViewEpd", row);
    w.window.findChild<QAction *>(QStringLiteral("actionEditEd"))->trigger();
    QCoreApplication::processEvents();
    return w.window.findChild<EpdForm *>();
}

bool run(int count, QTextStream &out)
{
    CShownWindow w;
    CED *packet = packetOf(count);
    if (!w.window.addEd(packet, false))
        return false;
    QCoreApplication::processEvents();
    qint64 total = 0;
    for (int i = 0; i < count; ++i)
        total += amountOf(i);
    QList<qint64> times;
    QList<qint64> cpuTimes;
    for (int save = 0; save < kSaves; ++save) {
        const int row = int(qint64(save) * (count - 1) / (kSaves - 1));
        EpdForm *form = edit(w, row);
        auto *sum = form ? form->findChild<QLineEdit *>(QStringLiteral("lineEdit_Sum")) : nullptr;
        auto *button = form ? form->findChild<QAbstractButton *>(QStringLiteral("pushButtonSave")) : nullptr;
        if (!sum || !button)
            return false;
        sum->setText(roubles(amountOf(row) + 1));
        ++total;
        const qint64 cpuStart = cpuNs();
        times << timed([&] { button->click(); });
        cpuTimes << cpuNs() - cpuStart;
        QCoreApplication::processEvents();
        if (form->isVisible())
            return false;
    }
    const auto [least, most] = std::minmax_element(times.cbegin(), times.cend());
    out << QStringLiteral("%1 payments: Save %2 ms (median of %3; least %4, most %5), processor %6 ms")
               .arg(count)
               .arg(milliseconds(median(times)), 0, 'f', 3)
               .arg(kSaves)
               .arg(milliseconds(*least), 0, 'f', 3)
               .arg(milliseconds(*most), 0, 'f', 3)
               .arg(milliseconds(median(cpuTimes)), 0, 'f', 3);
    const QString sum = packet->field(Field::Sum);
    out << QStringLiteral("; packet Sum %1").arg(sum);
    return sum == QString::number(total);
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "editsave_bench [N ...]", {25000, 100000}, kMaxCount,
                          "the payment editor's Save of a payment in a packet", [](int count, QTextStream &out) {
                              const bool saved = run(count, out);
                              out << (saved ? "\n" : ", NOT AS EXPECTED\n");
                              out.flush();
                              return saved;
                          });
}
