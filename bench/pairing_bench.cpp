// Times how a packet's save tells apart messages of one kind and identity,
// with the first and the last message of the packet changed:
//
//   pairing_bench store [N ...]   a packet of N payments all of one
//                                 identity put in place of the old one, the
//                                 window having told how both write
//                                 (default 10000 and 40000)
//   pairing_bench xml [N ...]     a packet of N payments of which only the
//                                 first and the last share one identity,
//                                 saved from the XML window, a digit typed
//                                 into each one's AccDocNo (default 10000)
//
// Each size runs three times; printed per run: the time and the processor
// time; then their medians. Under valgrind --tool=callgrind
// --toggle-collect='CWorkData::replace(int, CED*)' (or
// 'ViewForm::saveXmlSlot()') the instructions counted are those of the
// saves alone.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "shell/writtenitems.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const int kMaxSize = 200000;
const int kRuns = 3;

double median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return milliseconds(times.at(times.size() / 2));
}

// Runs one save kRuns times, each after its set-up; false when one failed.
bool benchRuns(int count, QTextStream &out, const std::function<bool(qint64 *)> &run)
{
    QList<qint64> times;
    QList<qint64> cpus;
    for (int i = 1; i <= kRuns; ++i) {
        qint64 time = 0;
        const qint64 cpu = cpuNs();
        if (!run(&time))
            return false;
        times << time;
        cpus << cpuNs() - cpu;
        out << count << " messages, run " << i << ": save " << milliseconds(time) << " ms\n";
        out.flush();
    }
    out << count << " messages, median: save " << median(times) << " ms (processor, set-up included, "
        << median(cpus) << " ms)\n";
    return true;
}

// Every payment of packet numbered alike, each with a document number of
// its own.
CED *ofOneIdentity(CED *packet)
{
    for (int i = 0; i < packet->itemCount(); ++i) {
        packet->item(i)->EDNo = QStringLiteral("1");
        packet->item(i)->field(Field::AccDocNo) = QString::number(i + 1);
    }
    return packet;
}

bool benchStore(int count, QTextStream &out)
{
    return benchRuns(count, out, [count](qint64 *time) {
        CWorkData store;
        CED *old = ofOneIdentity(benchPacket(count));
        store.add(old, false);
        auto *now = static_cast<CED *>(old->clone());
        for (CED *changed : {now->item(0), now->item(count - 1)})
            changed->field(Field::Sum) = QStringLiteral("777");
        now->updateTotals();
        const QByteArray oldText = old->rendering();
        const QByteArray nowText = now->rendering();
        const quint64 change = old->lastChange();
        const CToldItems told(&store, old, now, [=] { return writtenItems(old, change, oldText, now, nowText); });
        bool replaced = false;
        *time = timed([&] { replaced = store.replace(0, now); });
        return replaced;
    });
}

// A digit typed after the opening quote of the first AccDocNo after from.
void typeIntoNumber(QTextDocument *text, const QTextCursor &from)
{
    QTextCursor cursor = text->find(QStringLiteral("AccDocNo=\""), from);
    cursor.setPosition(cursor.selectionEnd());
    cursor.insertText(QStringLiteral("1"));
}

bool benchXml(int count, QTextStream &out)
{
    return benchRuns(count, out, [count](qint64 *time) {
        CWorkData store;
        CED *packet = benchPacket(count);
        packet->item(count - 1)->EDNo = packet->item(0)->EDNo;
        store.add(packet, false);
        CPacketEPDModel model(&store, nullptr);
        QTableView table;
        table.setModel(&model);
        ViewForm view;
        bool saved = false;
        QObject::connect(&view, &ViewForm::edChanged, [&](QTableView *, CNode *ed, int row) {
            saved = model.replace(row, static_cast<CED *>(ed));
            if (!saved)
                delete ed;
        });
        view.showEd(&table, packet, 0);
        QTextDocument *text = view.findChild<QPlainTextEdit *>(QStringLiteral("textEdit"))->document();
        typeIntoNumber(text, QTextCursor(text));
        typeIntoNumber(text, text->find(QStringLiteral("<ed:ED101 "), text->characterCount(),
                                        QTextDocument::FindBackward));
        *time = timed([&] { view.saveXmlSlot(); });
        return saved;
    });
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool xml = mode == "xml";
    if (!xml && mode != "store") {
        QTextStream(stdout) << "usage: pairing_bench store|xml [N ...], N from 2 to " << kMaxSize << '\n';
        return 2;
    }
    return runWindowBench(argc - 1, argv + 1, "pairing_bench store|xml [N ...]",
                          xml ? QList<int>{10000} : QList<int>{10000, 40000}, kMaxSize,
                          xml ? "Save from the XML window, the first and the last payment of one identity, both "
                                "changed"
                              : "Pairing of a packet of payments of one identity, the first and the last changed",
                          [xml](int count, QTextStream &out) {
                              const bool saved = count >= 2 && (xml ? benchXml(count, out) : benchStore(count, out));
                              if (!saved)
                                  out << count << " messages: the packet was not saved\n";
                              return saved;
                          });
}
