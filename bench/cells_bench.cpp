// Times reading a payment packet's row in the packet table as a view reads
// it at each paint and at each hover: its count and sum cells and their
// tooltips.
//
//   cells_bench [REGISTERS [ROUNDS]]
//
// A packet of REGISTERS (default 10000) ED108 registers of 10 transfers
// each, held by the payment store. Each round reads the four once; the
// first round is timed apart, then ROUNDS more (default 200). Printed:
// the time of the first round, the time per read after it, the processor
// time, and the cells read.

#include "bench/bench.h"
#include "messages/payment/ed108.h"
#include "model/formatting.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const int kTransfers = 10;
const int kMaxRegisters = 100000;

CED108 *registerOrder(int number)
{
    auto *order = new CED108;
    order->EDNo = QString::number(number + 1);
    order->EDDate = QStringLiteral("2014-03-07");
    order->EDAuthor = QStringLiteral("4525000000");
    order->Sum = QString::number(kTransfers * 100);
    for (int i = 0; i < kTransfers; ++i) {
        auto *transfer = new CCreditTransferTransactionInfo;
        transfer->TransactionID = QString::number(i + 1);
        transfer->TransactionDate = order->EDDate;
        transfer->TransactionSum = QStringLiteral("100");
        order->appendTransaction(transfer);
    }
    return order;
}

CPacketEPD *registerPacket(int count)
{
    auto *packet = new CPacketEPD;
    packet->EDNo = QStringLiteral("1");
    packet->EDDate = QStringLiteral("2014-03-07");
    packet->EDAuthor = QStringLiteral("4525000000");
    for (int i = 0; i < count; ++i)
        packet->appendItem(registerOrder(i));
    packet->updateTotals();
    return packet;
}

// The count and sum cells of the packet's row and their tooltips, read once.
QStringList readRow(const CWorkDataModel &model)
{
    QStringList texts;
    for (int column : {3, 4}) {
        const QModelIndex cell = model.index(0, column);
        texts << cell.data().toString() << cell.data(Qt::ToolTipRole).toString();
    }
    return texts;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QList<int> sizes = benchSizes(arguments, {10000, 200}, kMaxRegisters);
    QTextStream out(stdout);
    if (sizes.isEmpty() || sizes.size() > 2) {
        out << "usage: cells_bench [REGISTERS [ROUNDS]]\n";
        return 2;
    }
    const int registers = sizes.first();
    const int rounds = sizes.size() > 1 ? sizes.at(1) : 200;
    CWorkData store;
    CPacketEPDModel model(&store, nullptr);
    store.add(registerPacket(registers), false);

    QStringList texts;
    const qint64 cpuStart = cpuNs();
    const qint64 firstNs = timed([&] { texts = readRow(model); });
    const qint64 restNs = timed([&] {
        for (int i = 0; i < rounds; ++i)
            texts = readRow(model);
    });
    const qint64 cpu = cpuNs() - cpuStart;
    out << QStringLiteral("packet of %1 registers of %2 transfers: first read of its row %3 ms; %4 rounds of 4 "
                          "reads, %5 ms a read; processor %6 ms\n")
               .arg(registers)
               .arg(kTransfers)
               .arg(milliseconds(firstNs), 0, 'f', 3)
               .arg(rounds)
               .arg(milliseconds(restNs) / (4.0 * rounds), 0, 'f', 4)
               .arg(milliseconds(cpu), 0, 'f', 1);
    out << "cells: " << texts.join(QStringLiteral(" | ")) << "\n";
    const QString total = QString::number(qint64(registers) * kTransfers * 100);
    return texts.value(0) == QString::number(registers) && texts.value(2) == formatSum(total, "-") ? 0 : 1;
}
