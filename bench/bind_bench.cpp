// Times binding many payments into a packet, taking them out again and
// removing them in the shown main window, as a user does it: the rows
// selected, then one action.
//
//   bind_bench [N ...]
//
// For each N (default 10000 and 40000), in a window of its own each (their
// setting up not timed):
// - bind: an empty payment packet and N payment orders, each with a number
//   and an amount of its own; all rows bound with "Включить в пакет";
// - unbind: the packet of those N orders; all rows taken out with
//   "Исключить ЭС из пакета";
// - remove: the same packet; all its rows removed with "Удалить";
// - move: a packet A of the N orders, the last with the amount "abc", and
//   an empty packet B; all of A's rows bound into B, which refuses the last.
// Each action is followed by the events it leaves (the painting, the
// fitting of the columns). Printed: the time, the processor time, and the
// packets' count and total, which must be what the action leaves. The
// window is offscreen unless QT_QPA_PLATFORM names another platform.

#include "app/mainwindow.h"
#include "bench/bench.h"
#include "bench/shownwindow.h"
#include "bench/windowbench.h"
#include "model/ced.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

const int kMaxCount = 200000;

CNode *readText(const QByteArray &text)
{
    QByteArray bytes(text);
    return CUfebsReader(true).readData(&bytes, false);
}

qint64 amountOf(int i)
{
    return 100 + qint64(i) * 7919;
}

qint64 totalOf(int count)
{
    qint64 total = 0;
    for (int i = 0; i < count; ++i)
        total += amountOf(i);
    return total;
}

// The i-th payment: the bench payment with its own number and amount.
CED *payment(int i)
{
    QByteArray text(kBenchPayment);
    text.replace("EDNo=\"1\"", "EDNo=\"" + QByteArray::number(i + 1) + '"');
    text.replace("Sum=\"1234567\"", "Sum=\"" + QByteArray::number(amountOf(i)) + '"');
    return static_cast<CED *>(readText(text));
}

CED *emptyPacket()
{
    return static_cast<CED *>(readText(R"(<?xml version="1.0" encoding="UTF-8"?>
<ed:PacketEPD xmlns:ed="urn:cbr-ru:ed:v2.0" EDNo="1" EDDate="2014-03-07" EDAuthor="4525000000" EDQuantity="0" Sum="0" SystemCode="01"/>
)"));
}

CED *packetOf(int count)
{
    CED *packet = emptyPacket();
    for (int i = 0; i < count; ++i)
        packet->appendItem(payment(i));
    packet->updateTotals();
    return packet;
}

// Prints a packet's count and total; whether they are those given.
bool totals(CED *packet, int quantity, const QString &sum, QTextStream &out)
{
    const QString edQuantity = packet->field(Field::EDQuantity);
    const QString edSum = packet->field(Field::Sum);
    out << QStringLiteral("; packet %1: EDQuantity %2, Sum %3").arg(packet->EDNo, edQuantity, edSum);
    return edQuantity == QString::number(quantity) && edSum == sum;
}

bool bind(int count, QTextStream &out)
{
    CShownWindow w;
    CED *packet = emptyPacket();
    if (!w.add(packet))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!w.add(payment(i)))
            return false;
    }
    QCoreApplication::processEvents();
    w.select("tableViewEpdPack");
    w.select("tableViewEpd");
    w.act("actionBindEd", QStringLiteral("bind %1 payments").arg(count), out);
    return totals(packet, count, QString::number(totalOf(count)), out);
}

// Unbinds or removes all rows of a packet of count payments.
bool takeOut(const char *action, const char *what, int count, QTextStream &out)
{
    CShownWindow w;
    CED *packet = packetOf(count);
    if (!w.add(packet))
        return false;
    QCoreApplication::processEvents();
    w.select("tableViewEpd");
    w.act(action, QStringLiteral("%1 %2 payments").arg(QLatin1String(what)).arg(count), out);
    return totals(packet, 0, QStringLiteral("0"), out);
}

bool move(int count, QTextStream &out)
{
    CShownWindow w;
    CED *from = packetOf(count);
    from->item(count - 1)->field(Field::Sum) = QStringLiteral("abc");
    CED *to = emptyPacket();
    to->EDNo = QStringLiteral("2");
    if (!w.add(from) || !w.add(to))
        return false;
    QCoreApplication::processEvents();
    w.select("tableViewEpdPack", 1);
    w.select("tableViewEpd");
    w.act("actionBindEd", QStringLiteral("move %1 payments, the last no amount").arg(count), out);
    const bool moved = totals(to, count - 1, QString::number(totalOf(count - 1)), out);
    return totals(from, 1, QString(), out) && moved;
}

// Ends a phase's line; whether it left what it should.
bool ended(bool ok, QTextStream &out)
{
    out << (ok ? "\n" : ", NOT AS EXPECTED\n");
    out.flush();
    return ok;
}

bool run(int count, QTextStream &out)
{
    bool ok = ended(bind(count, out), out);
    ok = ended(takeOut("actionUnbindEd", "unbind", count, out), out) && ok;
    ok = ended(takeOut("actionRemoveEd", "remove", count, out), out) && ok;
    return ended(move(count, out), out) && ok;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBench(argc, argv, "bind_bench [N ...]", {10000, 40000}, kMaxCount,
                          "binding, unbinding, removing and moving payments", run);
}
