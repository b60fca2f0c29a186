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
//   pairing_bench refxml [N ...]  a windows-1251 packet of N payments all of
//                                 one identity, each Purpose holding a line
//                                 break and a character the encoding lacks
//                                 (written "&#13;" and "&#10003;"), saved
//                                 from the XML window, a digit typed into
//                                 the first and the last one's AccDocNo
//                                 (default 10000 and 40000)
//   pairing_bench reftree [N ...] the same packet saved from the tree
//                                 editor, the first and the last one's
//                                 AccDocNo set anew (default 10000 and 40000)
//   pairing_bench plain [N ...]   a windows-1251 packet of N payments, none
//                                 of one identity, each Purpose holding
//                                 characters the encoding lacks, written as
//                                 a save to a file writes it: "é ✓ Ω" and a
//                                 line break, then 40 "Ω" (default 10000)
//
// Each size runs three times; printed per run: the time and the processor
// time; then their medians. Under valgrind --tool=callgrind
// --toggle-collect='CWorkData::replace(int, CED*)' (or
// 'ViewForm::saveXmlSlot()', 'EdTreeForm::saveSlot()',
// 'CNode::saveToBuffer(QByteArray*, QString*)') the instructions counted
// are those of the saves alone.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "editors/edtreeform.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "shell/writtenitems.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextStream>
#include <QTreeView>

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

// A packet in a store, shown by a payment packet table whose model takes
// what a window hands back.
struct ShownPacket
{
    explicit ShownPacket(CED *packet)
        : packet(packet)
    {
        store.add(packet, false);
        table.setModel(&model);
    }
    void put(CNode *ed, int row)
    {
        saved = model.replace(row, static_cast<CED *>(ed));
        if (!saved)
            delete ed;
    }

    CED *packet;
    CWorkData store;
    CPacketEPDModel model{&store, nullptr};
    QTableView table;
    bool saved = false;
};

// A digit typed into the first and the last payment's AccDocNo in the XML
// window, then its save.
bool benchXml(int count, QTextStream &out, CED *(*packetOf)(int))
{
    return benchRuns(count, out, [&](qint64 *time) {
        ShownPacket shown(packetOf(count));
        ViewForm view;
        QObject::connect(&view, &ViewForm::edChanged,
                         [&](QTableView *, CNode *ed, int row) { shown.put(ed, row); });
        view.showEd(&shown.table, shown.packet, 0);
        QTextDocument *text = view.findChild<QPlainTextEdit *>(QStringLiteral("textEdit"))->document();
        typeIntoNumber(text, QTextCursor(text));
        typeIntoNumber(text, text->find(QStringLiteral("<ed:ED101 "), text->characterCount(),
                                        QTextDocument::FindBackward));
        *time = timed([&] { view.saveXmlSlot(); });
        return shown.saved;
    });
}

// The first and the last payment's AccDocNo set anew in the tree editor,
// then its save.
bool benchTree(int count, QTextStream &out, CED *(*packetOf)(int))
{
    return benchRuns(count, out, [&](qint64 *time) {
        ShownPacket shown(packetOf(count));
        EdTreeForm form(nullptr);
        QObject::connect(&form, &EdTreeForm::edChanged,
                         [&](QTableView *, CNode *ed, int row) { shown.put(ed, row); });
        form.setEd(&shown.table, shown.packet, 0);
        QAbstractItemModel *model = form.findChild<QTreeView *>(QStringLiteral("treeView"))->model();
        for (int at : {0, count - 1}) {
            const QModelIndex message = rowNamed(model, QModelIndex(), QStringLiteral("ED101"), at);
            const QModelIndex number =
                rowNamed(model, rowNamed(model, message, QStringLiteral("AccDoc")), QStringLiteral("AccDocNo"));
            model->setData(number.siblingAtColumn(1), QStringLiteral("9%1").arg(at), Qt::EditRole);
        }
        QAbstractButton *save = form.findChild<QAbstractButton *>(QStringLiteral("pushButtonSave"));
        *time = timed([&] { save->click(); });
        return shown.saved;
    });
}

// Of the payments only the first and the last of one identity.
CED *endsAlike(int count)
{
    CED *packet = benchPacket(count);
    packet->item(count - 1)->EDNo = packet->item(0)->EDNo;
    return packet;
}

// A windows-1251 packet of count payments, each with purpose as its
// Purpose.
CED *windows1251Packet(int count, const QString &purpose)
{
    CED *packet = benchPacket(count);
    packet->setCodec(QStringLiteral("windows-1251"));
    for (int i = 0; i < count; ++i)
        packet->item(i)->field(Field::Purpose) = purpose;
    return packet;
}

// Of one identity, a line break and a character windows-1251 lacks in each
// Purpose.
CED *referencedPacket(int count)
{
    return ofOneIdentity(windows1251Packet(count, QStringLiteral("Оплата по счёту 17\r\nНДС не облагается ✓")));
}

bool benchPlain(int count, QTextStream &out)
{
    for (const QString &purpose : {QStringLiteral("Société ✓ Ω\r\nОплата по счёту 17"), QString(40, QChar(0x3a9))}) {
        const std::unique_ptr<CED> packet(windows1251Packet(count, purpose));
        out << "Purpose \"" << QString(purpose).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"))
            << "\"\n";
        const bool written = benchRuns(count, out, [&](qint64 *time) {
            QByteArray bytes;
            bool saved = false;
            *time = timed([&] { saved = packet->saveToBuffer(&bytes); });
            return saved;
        });
        if (!written)
            return false;
    }
    return true;
}

// What each mode runs, its sizes and title.
struct Mode
{
    const char *name;
    QList<int> sizes;
    const char *title;
    std::function<bool(int, QTextStream &)> run;
};

} // namespace

int main(int argc, char **argv)
{
    const QList<Mode> modes = {
        {"store", {10000, 40000}, "Pairing of a packet of payments of one identity, the first and the last changed",
         benchStore},
        {"xml", {10000}, "Save from the XML window, the first and the last payment of one identity, both changed",
         [](int count, QTextStream &out) { return benchXml(count, out, endsAlike); }},
        {"refxml", {10000, 40000},
         "Save from the XML window of a windows-1251 packet of payments of one identity with references in each "
         "Purpose, the first and the last changed",
         [](int count, QTextStream &out) { return benchXml(count, out, referencedPacket); }},
        {"reftree", {10000, 40000},
         "Save from the tree editor of a windows-1251 packet of payments of one identity with references in each "
         "Purpose, the first and the last changed",
         [](int count, QTextStream &out) { return benchTree(count, out, referencedPacket); }},
        {"plain", {10000}, "Save of a windows-1251 packet of payments with characters the encoding lacks",
         benchPlain},
    };
    const QByteArray name = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const auto mode = std::find_if(modes.begin(), modes.end(), [&](const Mode &m) { return name == m.name; });
    const char *usage = "pairing_bench store|xml|refxml|reftree|plain [N ...]";
    if (mode == modes.end()) {
        QTextStream(stdout) << "usage: " << usage << ", N from 2 to " << kMaxSize << '\n';
        return 2;
    }
    return runWindowBench(argc - 1, argv + 1, usage, mode->sizes, kMaxSize, mode->title,
                          [&](int count, QTextStream &out) {
                              const bool saved = count >= 2 && mode->run(count, out);
                              if (!saved)
                                  out << count << " messages: the packet was not saved\n";
                              return saved;
                          });
}
