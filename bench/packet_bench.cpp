// Times reading and writing a payment packet of N messages.
//
//   packet_bench [N] [member.xml]
//
// N defaults to 100000; the member message is a built-in ED101 unless a
// file holding one message is given. Prints messages per second for each
// phase and the peak resident memory.

#include "bench/bench.h"
#include "model/ced.h"
#include "transport/packetepd.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTextStream>

namespace {

const char kMember[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ed:ED101 xmlns:ed="urn:cbr-ru:ed:v2.0" EDNo="1" EDDate="2014-03-07" EDAuthor="4525000000" TransKind="01" Priority="5" ReceiptDate="2014-03-06" ChargeOffDate="2014-03-07" EDReceiver="4583001999" PaytKind="5" Sum="1234567">
    <ed:AccDoc AccDocNo="123456" AccDocDate="2014-03-04"/>
    <ed:Payer PersonalAcc="40702810900000000001" INN="7707083893" KPP="773601001">
        <ed:Name>ООО "Ромашка"</ed:Name>
        <ed:Bank BIC="044525225" CorrespAcc="30101810400000000225"/>
    </ed:Payer>
    <ed:Payee PersonalAcc="40702810900000000002" INN="7727406020">
        <ed:Name>ИП Иванов</ed:Name>
        <ed:Bank BIC="044583001" CorrespAcc="30101810000000000001"/>
    </ed:Payee>
    <ed:Purpose>Оплата по счёту 17</ed:Purpose>
</ed:ED101>
)";

void report(QTextStream &out, const char *phase, int count, qint64 ns)
{
    const double seconds = qMax<qint64>(ns, 1) / 1e9;
    out << phase << ": " << milliseconds(ns) << " ms, " << qRound64(count / seconds)
        << " messages/s, peak " << peakMiB() << " MiB\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const QList<int> sizes = benchSizes(args.mid(0, 2), {100000}, 10000000);
    const int count = sizes.value(0);

    CUfebsReader reader(true);
    QByteArray memberText(kMember);
    QScopedPointer<CNode> member(args.size() > 2 ? reader.readFile(args.at(2), false)
                                                 : reader.readData(&memberText, false));
    auto *message = dynamic_cast<CED *>(member.data());
    if (count <= 0 || !message || !message->nodeName.startsWith(QLatin1String("ED1"))) {
        out << "usage: packet_bench [N > 0] [file holding one payment message]\n"
            << reader.errorString() << "\n";
        return 1;
    }

    CPacketEPD packet;
    packet.EDNo = QStringLiteral("1");
    packet.EDDate = QStringLiteral("2014-03-07");
    packet.EDAuthor = QStringLiteral("4525000000");
    packet.SystemCode = QStringLiteral("01");
    for (int i = 0; i < count; ++i) {
        auto *item = static_cast<CED *>(message->clone());
        item->EDNo = QString::number(i + 1);
        packet.appendItem(item);
    }
    QByteArray text;
    packet.saveToBuffer(&text);
    out << count << " x " << message->nodeName << ", " << text.size() / 1024 << " KiB\n";

    CRoundTrip trip;
    roundTrip(text, &trip);
    auto *readPacket = dynamic_cast<CED *>(trip.node.data());
    if (!readPacket || readPacket->itemCount() != count) {
        out << "read failed: " << trip.error << "\n";
        return 1;
    }
    report(out, "read", count, trip.readNs);
    report(out, "write", count, trip.writeNs);
    if (!trip.same) {
        out << "written packet differs from the one read\n";
        return 1;
    }
    return 0;
}
