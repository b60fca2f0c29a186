// Times the whole Save of a packet whose messages share one kind and
// identity, as a script's new messages do (they carry no EDNo, EDDate or
// EDAuthor): a payment packet saved from the XML window, a service packet
// from the tree editor.
//
//   identitysave_bench xml|tree [N ...]
//
// For each N (default 10000 and 100000) a packet of N messages, each with a
// number of its own (the payments' AccDocNo, the confirmations' AccDocNo),
// is put into a store shown by a packet table and opened in the window; the
// number of the middle message is changed (a digit typed after its
// AccDocNo in the XML text; its AccDocNo row set anew in the tree) and the
// window's Save puts the packet back, five times. Printed per run: the time and the
// processor time of the Save; then their medians. Under valgrind
// --tool=callgrind --toggle-collect='ViewForm::saveXmlSlot()' (or
// 'EdTreeForm::saveSlot()') the instructions counted are those of the
// Saves alone.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "editors/edtreeform.h"
#include "shell/viewform.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "messages/statement/ed206.h"
#include "transport/packetesid.h"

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

const QList<int> kDefaultSizes = {10000, 100000};
const int kMaxSize = 200000;
const int kRuns = 5;

// A confirmation of a debit as banks receive it, of no identity.
constexpr char kBenchConfirmation[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ed:ED206 xmlns:ed="urn:cbr-ru:ed:v2.0" EDNo="" EDDate="" EDAuthor="" EDReceiver="4525225000"
    Acc="30101810400000000225" BICCorr="044583001" Sum="12500000" TransDate="2014-03-07" TransTime="11:41:37"
    CorrAcc="30101810000000000001" DC="1" PaytKind="1">
    <ed:AccDoc AccDocNo="418" AccDocDate="2014-03-06"/>
    <ed:EDRefID EDNo="311" EDDate="2014-03-07" EDAuthor="4525225000"/>
</ed:ED206>
)";

CED *readMessage(const char *text)
{
    QByteArray bytes(text);
    return static_cast<CED *>(CUfebsReader(true).readData(&bytes, false));
}

// Each item of packet with no identity and, through number, a number of
// its own.
template <class Number>
CED *ofOneIdentity(CED *packet, Number number)
{
    for (int i = 0; i < packet->itemCount(); ++i) {
        CED *item = packet->item(i);
        item->EDNo.clear();
        item->EDDate.clear();
        item->EDAuthor.clear();
        number(item) = QString::number(i + 1);
    }
    packet->updateTotals();
    return packet;
}

CED *paymentPacket(int count)
{
    return ofOneIdentity(benchPacket(count), [](CED *item) -> QString & { return item->field(Field::AccDocNo); });
}

CED *servicePacket(int count)
{
    const std::unique_ptr<CED> member(readMessage(kBenchConfirmation));
    auto *packet = new CPacketESID;
    packet->EDNo = QStringLiteral("1");
    packet->EDDate = QStringLiteral("2014-03-07");
    packet->EDAuthor = QStringLiteral("4525000000");
    for (int i = 0; i < count; ++i)
        packet->appendItem(static_cast<CED *>(member->clone()));
    return ofOneIdentity(packet, [](CED *item) -> QString & { return static_cast<CED206 *>(item)->AccDoc.AccDocNo; });
}

double median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return milliseconds(times.at(times.size() / 2));
}

// The window of a packet: open shows it, change changes the middle
// message's number, save puts the packet back.
struct PacketWindow
{
    std::function<CED *(int)> packet;
    std::function<QAbstractTableModel *(CWorkData *)> model;
    std::function<void(QTableView *, CED *)> open;
    std::function<void(int)> change;
    std::function<void()> save;
    std::function<QObject *()> window;
};

bool benchSize(int count, const PacketWindow &w, QTextStream &out)
{
    CWorkData store;
    if (!store.add(w.packet(count), false))
        return false;
    std::unique_ptr<QAbstractTableModel> packets(w.model(&store));
    auto *model = static_cast<CWorkDataModel *>(packets.get());
    QTableView table;
    table.setModel(packets.get());
    bool saved = false;
    const auto put = [&](QTableView *, CNode *ed, int row) {
        saved = model->replace(row, static_cast<CED *>(ed));
        if (!saved)
            delete ed;
    };
    if (auto *view = qobject_cast<ViewForm *>(w.window()))
        QObject::connect(view, &ViewForm::edChanged, put);
    else
        QObject::connect(static_cast<EdTreeForm *>(w.window()), &EdTreeForm::edChanged, put);
    QList<qint64> times;
    QList<qint64> cpus;
    for (int run = 1; run <= kRuns; ++run) {
        saved = false;
        w.open(&table, model->nodeAt(model->index(0, 0)));
        w.change(count / 2);
        const qint64 cpu = cpuNs();
        times << timed(w.save);
        cpus << cpuNs() - cpu;
        if (!saved)
            return false;
        out << count << " messages, run " << run << ": save " << milliseconds(times.last()) << " ms (processor "
            << milliseconds(cpus.last()) << " ms)\n";
        out.flush();
    }
    out << count << " messages, median: save " << median(times) << " ms (processor " << median(cpus) << " ms)\n";
    return true;
}

// The payment packet in the XML window, a digit typed after the middle
// payment's AccDocNo.
bool benchXml(int count, QTextStream &out)
{
    ViewForm view;
    auto *text = view.findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    const PacketWindow w{
        paymentPacket,
        [](CWorkData *store) { return new CPacketEPDModel(store, nullptr); },
        [&](QTableView *table, CED *packet) { view.showEd(table, packet, 0); },
        [&](int middle) {
            // The first of the numbers it begins is the middle one.
            QTextCursor cursor(text->document()->find(QStringLiteral("AccDocNo=\"%1").arg(middle + 1)));
            cursor.setPosition(cursor.selectionEnd());
            cursor.insertText(QStringLiteral("1"));
        },
        [&] { view.saveXmlSlot(); },
        [&] { return &view; },
    };
    return benchSize(count, w, out);
}

// The service packet in the tree editor, the middle confirmation's
// AccDocNo set anew.
bool benchTree(int count, QTextStream &out)
{
    EdTreeForm form(nullptr);
    auto *tree = form.findChild<QTreeView *>(QStringLiteral("treeView"));
    int runs = 0;
    const PacketWindow w{
        servicePacket,
        [](CWorkData *store) { return new CPacketESIDModel(store, nullptr); },
        [&](QTableView *table, CED *packet) { form.setEd(table, packet, 0); },
        [&](int middle) {
            QAbstractItemModel *model = tree->model();
            const QModelIndex message = rowNamed(model, QModelIndex(), QStringLiteral("ED206"), middle);
            const QModelIndex number =
                rowNamed(model, rowNamed(model, message, QStringLiteral("AccDoc")), QStringLiteral("AccDocNo"));
            model->setData(number.siblingAtColumn(1), QString::number(1000000 + ++runs), Qt::EditRole);
        },
        [&] { form.findChild<QAbstractButton *>(QStringLiteral("pushButtonSave"))->click(); },
        [&] { return &form; },
    };
    return benchSize(count, w, out);
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray window = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool xml = window == "xml";
    if (!xml && window != "tree") {
        QTextStream(stdout) << "usage: identitysave_bench xml|tree [N ...], N from 1 to " << kMaxSize << '\n';
        return 2;
    }
    // The sizes follow the window's name, which stands for the program's.
    return runWindowBench(argc - 1, argv + 1, "identitysave_bench xml|tree [N ...]", kDefaultSizes, kMaxSize,
                          xml ? "Save of a payment packet of one identity in the XML window"
                              : "Save of a service packet of one identity in the tree editor",
                          [xml](int count, QTextStream &out) {
                              const bool saved = xml ? benchXml(count, out) : benchTree(count, out);
                              if (!saved)
                                  out << count << " messages: the packet was not saved\n";
                              out << "peak memory " << peakKib() / 1024 << " MiB\n";
                              return saved;
                          });
}
