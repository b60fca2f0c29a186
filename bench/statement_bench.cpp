// Times reading, writing and printing account statements ED211 of growing
// size, to show that each phase grows linearly with the entries.
//
//   statement_bench [N ...]
//
// Sizes default to 1000, 2000, 4000 and 8000 entries. For each it prints the
// time of each phase and its cost per entry, which stays flat when the
// phase is linear.

#include "bench/bench.h"
#include "messages/statement/ed211.h"
#include "transport/factory.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Builds a statement of count entries on the heap, for the caller to own. Entry i gets reference
// number i+1, so the numbers run from 1 to count.
CED211 *makeStatement(int count)
{
    auto *statement = new CED211;
    statement->EDNo = QStringLiteral("900001234");
    statement->EDDate = QStringLiteral("2015-03-12");
    statement->EDAuthor = QStringLiteral("4525000000");
    statement->OutBal = QStringLiteral("1847630100");
    statement->EnterBal = QStringLiteral("1533300075");
    statement->BIC = QStringLiteral("044525000");
    statement->Acc = QStringLiteral("30101810100000000101");
    statement->EndTime = QStringLiteral("18:30:00");
    statement->AbstractDate = QStringLiteral("2015-03-12");
    statement->AbstractKind = QStringLiteral("0");
    for (int i = 0; i < count; ++i) {
        CTransInfo *entry = statement->TransInfo.appendNew();
        // Keeps the document number at six digits, from 100000 up to 999999.
        entry->AccDocNo = QString::number(100000 + i % 900000);
        entry->BICCorr = QStringLiteral("044525225");
        entry->CorrAccBrf = QStringLiteral("30102");
        // Odd entries get DC 1 and even ones DC 2, so both kinds are read, written and printed.
        entry->DC = i % 2 ? QStringLiteral("1") : QStringLiteral("2");
        entry->PayeePersonalAcc = QStringLiteral("40702810900000000912");
        entry->PayerPersonalAcc = QStringLiteral("30101810100000000101");
        // Gives each entry its own sum: entry 2 gets 174.
        entry->Sum = QString::number(100 + i * 37);
        entry->TransKind = QStringLiteral("01");
        entry->TurnoverKind = QStringLiteral("1");
        entry->EDRefID.EDNo = QString::number(i + 1);
        entry->EDRefID.EDDate = QStringLiteral("2015-03-12");
        entry->EDRefID.EDAuthor = QStringLiteral("4525101000");
    }
    return statement;
}

struct Phase
{
    const char *name;
    qint64 ns;
};

// Prints one line per size. The cost per entry divides whole nanoseconds by count before the
// division by 1000, so 8,000,000 ns over 1000 entries gives 8 us/entry.
void report(QTextStream &out, int count, const QList<Phase> &phases)
{
    out << count << " entries:";
    for (const Phase &phase : phases)
        out << "  " << phase.name << " " << milliseconds(phase.ns) << " ms (" << phase.ns / count / 1000.0
            << " us/entry)";
    out << "\n";
    out.flush();
}

// Reads, writes and prints a statement of count entries; false on a fault.
bool run(QTextStream &out, int count)
{
    QScopedPointer<CED211> source(makeStatement(count));
    QByteArray text;
    // The saved text is what the read phase parses, so the read time is measured on a statement of
    // this size.
    source->saveToBuffer(&text);

    CRoundTrip trip;
    // Fills trip with the node read, an error text, the read and write times, and whether the
    // rewritten text matched.
    roundTrip(text, &trip);
    auto *statement = dynamic_cast<CED211 *>(trip.node.data());
    if (!statement || statement->TransInfo.size() != count) {
        out << "read failed: " << trip.error << "\n";
        return false;
    }
    if (!trip.same) {
        out << "written statement differs from the one read\n";
        return false;
    }

    QString form;
    const qint64 printNs = timed([&] { form = statement->printForm(); });
    // Pads count to five columns, so 1000 is looked for as "| 1000|". This needs sizes below
    // 100000, which the limit in main keeps.
    if (!form.contains(QStringLiteral("|%1|").arg(count, 5))) {
        out << "the print form lacks its last entry\n";
        return false;
    }
    // Times are printed only after every check has passed.
    report(out, count, {{"read", trip.readNs}, {"write", trip.writeNs}, {"print", printNs}});
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    installNodeServices();
    QTextStream out(stdout);
    const QList<int> sizes = benchSizes(app.arguments(), {1000, 2000, 4000, 8000}, 99999);
    if (sizes.isEmpty()) {
        out << "usage: statement_bench [N ...] with 0 < N < 100000\n";
        return 1;
    }
    // Stops at the first size that fails, with exit code 1.
    for (int count : sizes)
        if (!run(out, count))
            return 1;
    return 0;
}
