// Times a save from the main window into an output folder where the
// names the file counter gives next are taken already.
//
//   save_bench [N]
//
// The output folder holds N files of the day (default 20000), named as
// the counter gives them from its start. One payment is saved, single,
// under the name the save dialog proposes, as a user accepts it: the save
// passes over the N names taken. It prints the time of the save, from the
// action to the file written, its processor time, and the name written.
// The window is offscreen unless QT_QPA_PLATFORM names another platform.

#include "app/mainwindow.h"
#include "bench/bench.h"
#include "bench/windowbench.h"
#include "model/ced.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const int kDefaultCount = 20000;
const int kMaxCount = 1000000;

// Accepts the proposed name with the filter offered, as a user who presses
// Save at once.
class CProposalAccepted : public CPrintedBoxes
{
public:
    QString saveFileName(QWidget *, const QString &, const QString &path, const QString &, QString *,
                         const QString &) override
    {
        return path;
    }
};

bool takeNames(const QString &directory, int count)
{
    for (int i = 1; i <= count; ++i) {
        QFile file(QStringLiteral("%1/ED_20140307_%2.xml").arg(directory).arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write("taken") != 5)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const int count = benchCount(app.arguments(), kDefaultCount, kMaxCount, "save_bench [N]");
    if (count == 0)
        return 2;
    QTextStream out(stdout);
    QTemporaryDir appDir;
    QTemporaryDir outDir;
    const QByteArray folder = outDir.path().toUtf8();
    setUpBenchSettings(appDir.path(), {{"ED/EDNo", "1"},
                                       {"ED/EDDate", "2014-03-07"},
                                       {"ED/EDAuthor", "4525000000"},
                                       {"File/fileNum", "1"},
                                       {"File/outDir", folder.constData()}});
    if (!takeNames(outDir.path(), count)) {
        out << "the taken names could not be written\n";
        return 1;
    }
    CProposalAccepted dialogs;
    setDialogs(&dialogs);
    MainWindow window;
    window.resize(1000, 600);
    window.show();
    QByteArray text(kBenchPayment);
    auto *payment = dynamic_cast<CED *>(CUfebsReader(true).readData(&text, false));
    if (!payment || !window.addEd(payment, false) || !window.selectEd(payment)) {
        out << "the payment could not be filed\n";
        return 1;
    }
    window.findChild<QTableView *>(QStringLiteral("tableViewEpd"))->selectRow(0);
    QCoreApplication::processEvents();

    const QString expected = QStringLiteral("%1/ED_20140307_%2.xml").arg(outDir.path()).arg(count + 1, 6, 10, QLatin1Char('0'));
    const qint64 cpuStart = cpuNs();
    const qint64 ns = timed([&] { window.findChild<QAction *>(QStringLiteral("actionSaveEd"))->trigger(); });
    const qint64 cpu = cpuNs() - cpuStart;
    const bool written = QFile(expected).size() > 5;
    out << QStringLiteral("save past %1 taken names: %2 ms, processor %3 ms, %4 %5\n")
               .arg(count)
               .arg(milliseconds(ns), 0, 'f', 1)
               .arg(milliseconds(cpu), 0, 'f', 1)
               .arg(written ? QStringLiteral("written") : QStringLiteral("NOT written"))
               .arg(QDir(outDir.path()).relativeFilePath(expected));
    setDialogs(nullptr);
    return written ? 0 : 1;
}
