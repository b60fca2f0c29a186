// Times saves from the main window.
//
//   save_bench [N]
//   save_bench many [N ...]
//   save_bench packet [N ...]
//
// The first form: the output folder holds N files of the day (default
// 20000), named as the counter gives them from its start. One payment is
// saved, single, under the name the save dialog proposes, as a user
// accepts it: the save passes over the N names taken. It prints the time
// of the save, from the action to the file written, its processor time,
// and the name written.
// The second form: N payments (default 750 and 3000) are selected in the
// payment table and saved at once, single, into an empty output folder. It
// prints, for each N, the time of the save, its processor time, the time
// per message, and how many times the settings file Tavrik.ini was
// written.
// The third form: N payments (default 50000 and 200000) are selected in the
// payment table and saved as one packet, as a user chooses the packet filter.
// It prints, for each N, the time of the save, its processor time and the
// time per message; the times of N and 4N show whether it grows linearly.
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

#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

const int kDefaultCount = 20000;
const int kMaxCount = 1000000;
const QList<int> kDefaultMessages = {750, 3000};
const QList<int> kDefaultPacketMessages = {50000, 200000};
const int kMaxMessages = 200000;
const QString kPacketFilter = QStringLiteral("Пакет ЭС УФЭБС (*.xml)");

// Accepts the proposed name with the filter offered, or with the filter
// set, as a user who presses Save at once; installed for its lifetime.
class CProposalAccepted : public CPrintedBoxes
{
public:
    CProposalAccepted() { setDialogs(this); }
    ~CProposalAccepted() override { setDialogs(nullptr); }
    QString saveFileName(QWidget *, const QString &, const QString &path, const QString &, QString *selected,
                         const QString &) override
    {
        if (!filter.isEmpty())
            *selected = filter;
        return path;
    }

    QString filter;
};

// The main window shown, its dialogs answered.
struct CSavingWindow
{
    CSavingWindow()
    {
        window.resize(1000, 600);
        window.show();
    }

    CProposalAccepted dialogs;
    MainWindow window;
};

CED *readPayment()
{
    QByteArray text(kBenchPayment);
    return dynamic_cast<CED *>(CUfebsReader(true).readData(&text, false));
}

// Counts the files moved into a folder under one name from its making on,
// as every write of the settings file ends.
class CWrites
{
public:
    CWrites(const QString &folder, const QString &name)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name(QFile::encodeName(name))
    {
        inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~CWrites() { ::close(fd); }
    CWrites(const CWrites &) = delete;
    CWrites &operator=(const CWrites &) = delete;

    int count()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t size;
        while ((size = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (const char *at = buffer; at < buffer + size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                counted += event->len && name == event->name;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return counted;
    }

private:
    int fd;
    QByteArray name;
    int counted = 0;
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

// The program in appDir, saving into outDir, its counters at 1. The
// settings take the first appDir of the process.
void setUp(const QString &appDir, const QString &outDir)
{
    const QByteArray folder = outDir.toUtf8();
    setUpBenchSettings(appDir, {{"ED/EDNo", "1"},
                                {"ED/EDDate", "2014-03-07"},
                                {"ED/EDAuthor", "4525000000"},
                                {"File/fileNum", "1"},
                                {"File/outDir", folder.constData()}});
}

int saveOne(const QTemporaryDir &appDir, int count)
{
    QTextStream out(stdout);
    QTemporaryDir outDir;
    setUp(appDir.path(), outDir.path());
    if (!takeNames(outDir.path(), count)) {
        out << "the taken names could not be written\n";
        return 1;
    }
    CSavingWindow saving;
    MainWindow &window = saving.window;
    CED *payment = readPayment();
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
    return written ? 0 : 1;
}

int saveMany(const QTemporaryDir &appDir, int count, bool asPacket)
{
    QTextStream out(stdout);
    QTemporaryDir outDir;
    setUp(appDir.path(), outDir.path());
    CSavingWindow saving;
    if (asPacket)
        saving.dialogs.filter = kPacketFilter;
    MainWindow &window = saving.window;
    const std::unique_ptr<CED> payment(readPayment());
    for (int i = 0; i < count; ++i) {
        auto *copy = payment ? dynamic_cast<CED *>(payment->clone()) : nullptr;
        if (!copy || !window.addEd(copy, false)) {
            out << "the payments could not be filed\n";
            return 1;
        }
    }
    auto *table = window.findChild<QTableView *>(QStringLiteral("tableViewEpd"));
    table->setFocus();
    table->selectAll();
    QCoreApplication::processEvents();

    CWrites writes(appDir.path(), Settings::kIniFileName);
    const qint64 cpuStart = cpuNs();
    const qint64 ns = timed([&] { window.findChild<QAction *>(QStringLiteral("actionSaveEd"))->trigger(); });
    const qint64 cpu = cpuNs() - cpuStart;
    const int written = QDir(outDir.path()).entryList(QDir::Files).size();
    out << QStringLiteral("save of %1 messages%7: %2 ms, processor %3 ms, %4 ms a message, "
                          "Tavrik.ini written %5 times, %6 files\n")
               .arg(count)
               .arg(milliseconds(ns), 0, 'f', 1)
               .arg(milliseconds(cpu), 0, 'f', 1)
               .arg(milliseconds(ns) / count, 0, 'f', 3)
               .arg(writes.count())
               .arg(written)
               .arg(asPacket ? QStringLiteral(" as one packet") : QString());
    return written == (asPacket ? 1 : count) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const QTemporaryDir appDir;
    QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    if (mode != QLatin1String("many") && mode != QLatin1String("packet")) {
        const int count = benchCount(arguments, kDefaultCount, kMaxCount,
                                     "save_bench [N] | save_bench many [N ...] | save_bench packet [N ...]");
        return count == 0 ? 2 : saveOne(appDir, count);
    }
    const bool asPacket = mode == QLatin1String("packet");
    arguments.removeAt(1);
    const QList<int> sizes = benchSizes(arguments, asPacket ? kDefaultPacketMessages : kDefaultMessages, kMaxMessages);
    if (sizes.isEmpty()) {
        QTextStream(stdout) << "usage: save_bench " << mode << " [N ...]\n";
        return 2;
    }
    int result = 0;
    for (int count : sizes)
        result |= saveMany(appDir, count, asPacket);
    return result;
}
