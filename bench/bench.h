#pragma once

// What the benchmarks share: their size arguments, the payment they fill
// packets with and such a packet, the timing of a phase, the processor time and peak memory
// of a process, and a round trip of a written document through the reader.

#include "model/node.h"
#include "transport/packetepd.h"
#include "transport/ufebsreader.h"

#include <QElapsedTimer>
#include <QScopedPointer>
#include <QStringList>
#include <QTextStream>

#include <sys/resource.h>

// A payment order as banks send it.
inline constexpr char kBenchPayment[] = R"(<?xml version="1.0" encoding="UTF-8"?>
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

// A payment packet of count copies of kBenchPayment, numbered from 1.
inline CPacketEPD *benchPacket(int count)
{
    QByteArray text(kBenchPayment);
    QScopedPointer<CNode> member(CUfebsReader(true).readData(&text, false));
    auto *packet = new CPacketEPD;
    packet->EDNo = QStringLiteral("1");
    packet->EDDate = QStringLiteral("2014-03-07");
    packet->EDAuthor = QStringLiteral("4525000000");
    packet->SystemCode = QStringLiteral("01");
    for (int i = 0; i < count; ++i) {
        auto *item = static_cast<CED *>(member->clone());
        item->EDNo = QString::number(i + 1);
        packet->appendItem(item);
    }
    packet->updateTotals();
    return packet;
}

// The processor time of this process, or of its finished children, in
// nanoseconds.
inline qint64 cpuNs(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
}

inline qint64 cpuMs(int who = RUSAGE_SELF)
{
    return cpuNs(who) / 1000000;
}

// The peak resident memory of this process so far.
inline long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The sizes given after the program name, or the defaults when there are
// none; empty when one is not a whole number from 1 to max.
inline QList<int> benchSizes(const QStringList &arguments, const QList<int> &defaults, int max)
{
    QList<int> sizes;
    for (const QString &argument : arguments.mid(1)) {
        bool number = false;
        const int size = argument.toInt(&number);
        if (!number || size < 1 || size > max)
            return {};
        sizes << size;
    }
    return sizes.isEmpty() ? defaults : sizes;
}

// The one size given after the program name, or fallback; 0, after the
// usage line, when it is not one whole number from 1 to max.
inline int benchCount(const QStringList &arguments, int fallback, int max, const char *usage)
{
    const QList<int> sizes = benchSizes(arguments, {fallback}, max);
    if (sizes.size() == 1)
        return sizes.first();
    QTextStream(stdout) << "usage: " << usage << "\n";
    return 0;
}

// How long a phase takes, in nanoseconds.
template <class Phase>
qint64 timed(Phase phase)
{
    QElapsedTimer timer;
    timer.start();
    phase();
    return timer.nsecsElapsed();
}

inline double milliseconds(qint64 ns)
{
    return ns / 1000000.0;
}

// A written document read back and written again.
struct CRoundTrip
{
    QScopedPointer<CNode> node; // null when the text did not read
    QString error;
    qint64 readNs = 0;
    qint64 writeNs = 0;
    bool same = false; // the second text is the first
};

inline void roundTrip(const QByteArray &text, CRoundTrip *trip)
{
    CUfebsReader reader(true);
    QByteArray copy = text;
    trip->readNs = timed([&] { trip->node.reset(reader.readData(&copy, false)); });
    trip->error = reader.errorString();
    if (!trip->node)
        return;
    QByteArray again;
    trip->writeNs = timed([&] { trip->node->saveToBuffer(&again); });
    trip->same = again == text;
}
