// Times the print form of an ED374 participants directory.
//
//   besp_bench [N]
//
// N participants (default 2000), 200 to a territorial institution, each
// with every attribute, two bilateral-limit BICs, an account, a balance
// account and a payee with two accounts. Also times writing, reading and
// cloning the directory.

#include "bench/bench.h"
#include "bench/benchdirectory.h"
#include "messages/besp/ed374.h"
#include "transport/factory.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

void report(QTextStream &out, const char *phase, qint64 ns)
{
    out << phase << ": " << milliseconds(ns) << " ms\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    installNodeServices();
    QTextStream out(stdout);
    const QList<int> sizes = benchSizes(app.arguments().mid(0, 2), {2000}, 1000000);
    if (sizes.isEmpty()) {
        out << "usage: besp_bench [N > 0]\n";
        return 1;
    }
    const int count = sizes.first();

    CED374 message;
    fillBenchDirectory(message, count);

    QString form;
    report(out, "print", timed([&] { form = message.printForm(); }));
    out << count << " participants, " << form.count(QStringLiteral("\r\n")) + 1 << " form lines\n";

    QByteArray text;
    report(out, "write", timed([&] { message.saveToBuffer(&text); }));

    CRoundTrip trip;
    roundTrip(text, &trip);
    report(out, "read", trip.readNs);

    QScopedPointer<CNode> copy;
    report(out, "clone", timed([&] { copy.reset(message.clone()); }));

    if (!trip.same) {
        out << "the directory read back differs from the one written\n";
        return 1;
    }
    return 0;
}
