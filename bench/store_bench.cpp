// Times opening the script store, the check of its pages that opening
// makes, and opening with the loading of the tree, for stores of N scripts.
//
//   store_bench [N ...]
//
// N scripts (default 1000, 3000 and 10000) in the second of three folders,
// each with a name, an alias and a line of text, one with a long text. Each
// phase runs five times; the first time (on a file just written, so in the
// system's cache) and the best are given.

#include "bench/bench.h"
#include "model/settings.h"
#include "scripting/scriptcollectionmodel.h"
#include "scripting/scriptdatabase.h"
#include "shell/dialogs.h"
#include "tests/support/scriptstorefile.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

const int kRounds = 5;

// A box would need a window: its text goes to standard error instead.
class CPrintedBoxes : public CDialogs
{
public:
    QMessageBox::StandardButton message(const CMessage &box) override
    {
        QTextStream(stderr) << box.title << ": " << box.text << "\n";
        ++count;
        return QMessageBox::Ok;
    }

    int count = 0;
};

struct Phase
{
    const char *name;
    std::function<void()> run;
};

void report(QTextStream &out, const Phase &phase)
{
    QList<qint64> times;
    for (int round = 0; round < kRounds; ++round)
        times << timed(phase.run);
    out << "  " << phase.name << " " << milliseconds(times.first()) << " ms first, "
        << milliseconds(*std::min_element(times.begin(), times.end())) << " ms best\n";
}

// Times the phases on a new store of count scripts; false on a fault.
bool run(QTextStream &out, const CPrintedBoxes &boxes, int count)
{
    Settings::DatabaseName = QStringLiteral("store%1.db3").arg(count);
    if (!writeScriptStore(count)) {
        out << "the store was not written: " << scriptDatabaseError() << "\n";
        return false;
    }
    out << count << " scripts, " << fileBytes(Settings::absolutePath(Settings::DatabaseName)).size() / 1024
        << " KiB:\n";
    const Phase opening{"open (with the check)", [] {
                            setupScriptDatabase();
                            openScriptDatabase();
                            closeScriptDatabase();
                        }};
    const Phase check{"the check alone, on a connection just opened", [] {
                          QSqlDatabase db = QSqlDatabase::database();
                          forEachRow(QStringLiteral("PRAGMA quick_check"), [](const QSqlRecord &) {});
                          db.close();
                      }};
    const Phase loading{"open and load the tree", [] { CScriptCollectionModel model(nullptr); }};
    report(out, opening);
    setupScriptDatabase();
    report(out, check);
    closeScriptDatabase();
    report(out, loading);
    out.flush();
    return boxes.count == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QList<int> sizes = benchSizes(app.arguments(), {1000, 3000, 10000}, 1000000);
    if (sizes.isEmpty()) {
        out << "usage: store_bench [N ...] with 0 < N <= 1000000\n";
        return 1;
    }
    QTemporaryDir dir;
    Settings::init(dir.path());
    Settings::load();
    CPrintedBoxes boxes;
    setDialogs(&boxes);
    for (int count : sizes)
        if (!run(out, boxes, count))
            return 1;
    return 0;
}
