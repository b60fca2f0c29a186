// Times script output on its way into the shown console, as the
// interpreter hands it to the gateway: one chunk of 100,000 lines, one of
// 400,000, a line of 10,000,000 characters, and 1,000 short lines written
// one by one on an empty console and again after that long line; the
// chunks and the line also appended whole, as generated scripts are. Then a
// script run of gate.genScript() on the same payment selected 10,000 times
// (the generator's time, without the tables'), with the console and without
// one. Then a thread's 250,000 lines printed one by one, until the console
// has the last (the time and the processor time of the process), and one
// print of a thread of 24,000,000 and of 96,000,000 characters, from the
// print until the console has the whole line.
//
//   QT_QPA_PLATFORM=offscreen console_bench [chunks] [long] [genscript] [table] [threadprint]
//   QT_QPA_PLATFORM=offscreen console_bench flood [SECONDS]
//   QT_QPA_PLATFORM=offscreen console_bench joined [SECONDS]
//
// The parts named, or all of them but the flood: the chunks, the long line
// with the short lines around it, the generated script (of one payment, of
// a table), the thread's print.
// The time per line must not grow with the size of the chunk, nor after
// the long line, nor the time per character with the length of the print;
// the gateway's copy of every line on standard error goes to /dev/null
// meanwhile.
// The flood has a thread print lines without pause for SECONDS (default
// 600), then another write one line that never ends ('\r' and a number, again
// and again) as long, and prints the resident memory and the console's
// lines every tenth of the time: it stays the same.
// Joined has a run start a thread that prints numbered lines without pause
// for SECONDS (default 60) and join it, then as long one line that never
// ends, and prints the resident memory and what standard error has had
// every tenth of that time, while the run is blocked: the memory stays the
// same, and standard error grows. Then the console's size once the join
// has returned.

#include "bench/bench.h"
#include "model/ced.h"
#include "scripting/scriptgateway.h"
#include "scripting/scriptinterpreter.h"
#include "shell/consoletext.h"
#include "shell/scriptdocuments.h"
#include "shell/viewpair.h"
#include "shell/workdata.h"
#include "shell/workdatamodel.h"
#include "tests/support/randomtext.h"
#include "transport/factory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTableView>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

const int kPayments = 10000;

// The same payment selected n times in the payment table.
class CSelection : public CScriptDocuments
{
public:
    CSelection(CED *payment, int count) : payment(payment), count(count) {}
    CED *current(int) override { return payment; }
    int selectedCount(int) override { return count; }
    CED *selected(int, int) override { return payment; }
    CED *focused() override { return payment; }
    void clearStore() override {}

private:
    CED *payment;
    int count;
};

// The resident memory of this process, in MiB.
double residentMib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE) / 1048576.0;
}

QByteArray lines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + " of the script's output\n";
    return text;
}

// A script whose thread does write a thousand times a round until the
// file stop appears, then prints a line end; tail ends the thread and
// starts it.
QString printingScript(const QString &write, const QString &stop, const char *tail)
{
    return QStringLiteral("import os, sys, threading\n"
                          "stop = '%1'\n"
                          "def work(stop):\n"
                          "    i = 0\n"
                          "    while not os.path.exists(stop):\n"
                          "        for j in range(1000):\n"
                          "            %2\n"
                          "            i += 1\n"
                          "    print()\n")
               .arg(stop, write)
        + QLatin1String(tail);
}

// A script that runs setup, then starts a thread that waits for the file
// go and runs body.
QString goThread(const QString &setup, const QString &body, const QString &go)
{
    return QStringLiteral("import os, threading, time\n"
                          "%1"
                          "def work(go):\n"
                          "    while not os.path.exists(go):\n"
                          "        time.sleep(0.001)\n"
                          "    %2\n"
                          "threading.Thread(target=work, args=('%3',), daemon=True).start()\n")
        .arg(setup, body, go);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installNodeServices();
    const QStringList parts = app.arguments().mid(1);
    const bool flood = parts.value(0) == QLatin1String("flood");
    const bool joined = parts.value(0) == QLatin1String("joined");
    const auto wanted = [&](const char *part) {
        return !flood && !joined && (parts.isEmpty() || parts.contains(QLatin1String(part)));
    };
    QTextStream out(stdout);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);

    CScriptGateway gateway;
    gateway.initPython();
    QPlainTextEdit console;
    console.resize(900, 400);
    console.show();
    gateway.setOutput(&console, &console);
    const auto write = [&](const QString &text) {
        return timed([&] {
            gateway.stdOutSlot(text);
            QApplication::processEvents();
        });
    };
    // As the generate command shows its scripts.
    const auto whole = [&](const QString &text) {
        return timed([&] {
            CConsoleText::of(&console)->appendWhole(text);
            QApplication::processEvents();
        });
    };
    const auto report = [&](const QString &what, qint64 ns, int count, const char *unit = "line") {
        out << QStringLiteral("%1  %2 ms  %3 ns per %4\n")
                   .arg(what, -36)
                   .arg(milliseconds(ns), 10, 'f', 1)
                   .arg(double(ns) / count, 10, 'f', 0)
                   .arg(QLatin1String(unit));
        out.flush();
    };
    const auto oneByOne = [&](int count) {
        return timed([&] {
            for (int i = 0; i < count; ++i)
                gateway.stdOutSlot(QStringLiteral("a short line\n"));
            QApplication::processEvents();
        });
    };

    if (wanted("chunks")) {
        for (const int count : {100000, 400000}) {
            console.clear();
            const QString chunk = QString::fromLatin1(lines(count));
            report(QStringLiteral("%1 lines in one chunk").arg(count), write(chunk), count);
            console.clear();
            report(QStringLiteral("%1 lines appended whole").arg(count), whole(chunk), count);
        }
    }
    if (wanted("long")) {
        console.clear();
        report(QStringLiteral("1000 lines one by one"), oneByOne(1000), 1000);
        console.clear();
        const QString line = QString(10000000, QLatin1Char('a')) + QLatin1Char('\n');
        report(QStringLiteral("one line of 10000000 characters"), write(line), 1);
        report(QStringLiteral("1000 lines one by one after it"), oneByOne(1000), 1000);
        // A generated script's is Base64.
        console.clear();
        const QString base64 = QString::fromLatin1(randomBytes(7500000).toBase64()) + QLatin1Char('\n');
        report(QStringLiteral("a line of %1 Base64 digits appended whole").arg(base64.size() - 1), whole(base64), 1);
    }
    // A script run of gate.genScript() on the selection of documents, shown
    // on the console and then on none.
    const auto genScript = [&](CScriptDocuments *documents, const QString &source) {
        const QString script = QStringLiteral("gate.genScript()");
        CScriptGateway::setViewPairs(documents, nullptr);
        for (const bool shown : {true, false}) {
            console.clear();
            gateway.setOutput(shown ? &console : nullptr, shown ? &console : nullptr);
            report(QStringLiteral("gate.genScript(), %1, %2").arg(source, shown ? "console" : "no console"),
                   timed([&] { gateway.run(script); }), kPayments, "payment");
        }
        CScriptGateway::setViewPairs(nullptr, nullptr);
        gateway.setOutput(&console, &console);
    };
    if (wanted("genscript")) {
        // The generator's time alone: the same payment selected 10,000 times.
        QByteArray text(kBenchPayment);
        std::unique_ptr<CNode> node(CUfebsReader(true).readData(&text, false));
        CSelection selection(dynamic_cast<CED *>(node.get()), kPayments);
        genScript(&selection, QStringLiteral("one"));
    }
    if (wanted("table")) {
        // A packet of 10,000 payments, every row of the message table
        // selected and the table focused, as a user leaves it.
        CWorkData store;
        CPacketEPDModel packets(&store, nullptr);
        CEPDModel messages(&store, nullptr);
        QSplitter splitter;
        auto *packetTable = new QTableView;
        auto *messageTable = new QTableView;
        for (QTableView *table : {packetTable, messageTable}) {
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setSelectionMode(QAbstractItemView::ExtendedSelection);
            splitter.addWidget(table);
        }
        CViewPair pair;
        pair.setup(&packets, packetTable, &splitter, &messages, messageTable);
        store.add(benchPacket(kPayments), false);
        splitter.show();
        QApplication::setActiveWindow(&splitter);
        messageTable->setFocus();
        messageTable->selectionModel()->setCurrentIndex(messages.index(0, 0), QItemSelectionModel::NoUpdate);
        messageTable->selectAll();
        QApplication::processEvents();
        CViewPairDocuments documents(&pair);
        if (pair.selectedCount(4) != kPayments || !documents.focused()) {
            out << "the message table is not focused with every row selected\n";
            return 1;
        }
        genScript(&documents, QStringLiteral("table"));
    }

    if (wanted("threadprint")) {
        QTemporaryDir dir;
        // Lines printed one by one, until the console has the last.
        {
            const int count = 250000;
            const QString go = dir.filePath(QStringLiteral("lines"));
            gateway.run(goThread(QString(), QStringLiteral("for i in range(%1):\n        print(i)").arg(count), go));
            int received = 0;
            const QMetaObject::Connection counted =
                QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut,
                                 [&received](const QString &text) { received += text.count(QLatin1Char('\n')); });
            const qint64 cpu = cpuNs();
            const qint64 ns = timed([&] {
                QFile(go).open(QIODevice::WriteOnly);
                while (received < count)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            });
            const qint64 cpuSpent = cpuNs() - cpu;
            QObject::disconnect(counted);
            report(QStringLiteral("a thread's %1 lines").arg(count), ns, count);
            report(QStringLiteral("a thread's %1 lines, processor").arg(count), cpuSpent, count);
        }
        for (const qsizetype count : {24000000, 96000000}) {
            const QString go = dir.filePath(QString::number(count));
            gateway.run(goThread(QStringLiteral("text = 'a' * %1\n").arg(count), QStringLiteral("print(text)"), go));
            qsizetype received = 0;
            const QMetaObject::Connection counted =
                QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut,
                                 [&received](const QString &text) { received += text.size(); });
            const qint64 ns = timed([&] {
                QFile(go).open(QIODevice::WriteOnly);
                while (received < count + 1)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            });
            QObject::disconnect(counted);
            report(QStringLiteral("a thread's print of %1 characters").arg(count), ns, count, "character");
        }
    }

    // A line after another, and one line that never ends.
    const QStringList writes{QStringLiteral("print(i)"), QStringLiteral("sys.stdout.write('\\r%d' % i)")};
    if (flood) {
        const int seconds = parts.size() > 1 ? parts.at(1).toInt() : 600;
        QTemporaryDir dir;
        const QString stop = dir.filePath(QStringLiteral("stop"));
        for (const QString &write : writes) {
            QFile::remove(stop);
            QString last; // characters written last
            const QMetaObject::Connection end =
                QObject::connect(CScriptInterpreter::instance(), &CScriptInterpreter::pythonStdOut,
                                 [&last](const QString &text) { last = (last + text.right(4)).right(4); });
            gateway.run(printingScript(write, stop, "    sys.stdout.write('end')\n"
                                                    "threading.Thread(target=work, args=(stop,), daemon=True).start()\n"));
            QElapsedTimer clock;
            clock.start();
            for (int tenth = 1; tenth <= 10; ++tenth) {
                while (clock.elapsed() < qint64(seconds) * 100 * tenth)
                    QApplication::processEvents(QEventLoop::AllEvents, 100);
                out << QStringLiteral("%1  %2 s  resident %3 MiB  console %4 lines, %5 characters\n")
                           .arg(write, -30)
                           .arg(clock.elapsed() / 1000, 5)
                           .arg(residentMib(), 8, 'f', 1)
                           .arg(console.document()->blockCount(), 7)
                           .arg(console.document()->characterCount(), 9);
                out.flush();
            }
            QFile(stop).open(QIODevice::WriteOnly);
            while (last != QLatin1String("\nend"))
                QApplication::processEvents(QEventLoop::AllEvents, 100);
            QObject::disconnect(end);
        }
    }

    if (joined) {
        const int seconds = parts.size() > 1 ? parts.at(1).toInt() : 60;
        QTemporaryDir dir;
        // Standard error into a pipe whose bytes are counted.
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return 1;
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[1]);
        std::atomic<qint64> echoed{0};
        std::thread counter([&] {
            char buffer[1 << 16];
            for (ssize_t size; (size = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
                echoed += size;
        });
        for (const QString &write : writes) {
            const QString stop = dir.filePath(QString::number(writes.indexOf(write)));
            // The run is blocked: another thread looks on, then ends the printing.
            std::thread sampler([&] {
                QElapsedTimer clock;
                clock.start();
                for (int tenth = 1; tenth <= 10; ++tenth) {
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(qint64(seconds) * 100 * tenth - clock.elapsed()));
                    std::printf("%-30s  %5lld s  resident %8.1f MiB  standard error %8.1f MiB\n", qPrintable(write),
                                clock.elapsed() / 1000, residentMib(), echoed / 1048576.0);
                    std::fflush(stdout);
                }
                QFile(stop).open(QIODevice::WriteOnly);
            });
            gateway.run(printingScript(write, stop, "    print('end')\n"
                                                    "worker = threading.Thread(target=work, args=(stop,))\n"
                                                    "worker.start()\n"
                                                    "worker.join()\n"));
            sampler.join();
            out << QStringLiteral("%1  after the join: resident %2 MiB  console %3 lines, %4 characters\n")
                       .arg(write, -30)
                       .arg(residentMib(), 8, 'f', 1)
                       .arg(console.document()->blockCount())
                       .arg(console.document()->characterCount());
            out.flush();
        }
        dup2(null, STDERR_FILENO);
        counter.join();
    }

    dup2(saved, STDERR_FILENO);
    return 0;
}
