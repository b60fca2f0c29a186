// Times a script that reads the operational day and the author N times
// each (default 10000), gate.edDate and gate.edAuthor, as a generated
// script does for every message: beside a settings file of a few lines,
// and beside one of 10,000 lines. A script that reads neither, the same
// number of times, is timed beside them: the difference is the reads'.
//
//   day_bench [N]
//
// It prints, for each, the time of the run and its processor time.

#include "bench/bench.h"
#include "bench/windowbench.h"
#include "scripting/scriptgateway.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const int kDefaultReads = 10000;
const int kMaxReads = 10000000;
const int kLongFileLines = 10000;

// The settings file as a user keeps it, and with a comment of many lines
// above its values.
QByteArray settingsText(int commentLines)
{
    QByteArray text;
    for (int i = 1; i <= commentLines; ++i)
        text += "; note " + QByteArray::number(i) + " kept by the user\n";
    return text + "[ED]\nEDNo=1\nEDDate=2014-03-07\nEDAuthor=4525000000\nSystemCode=01\n"
                  "[File]\nfileNum=1\noutDir=out\n[Mode]\nexecMode=0\ntimeout=1000\n";
}

void runTimed(CScriptGateway *gateway, QPlainTextEdit *console, const QString &what, const QString &script)
{
    console->clear();
    const qint64 cpuStart = cpuNs();
    const qint64 ns = timed([&] { gateway->run(script); });
    const qint64 cpu = cpuNs() - cpuStart;
    QTextStream(stdout) << QStringLiteral("%1: %2 ms, processor %3 ms; last line: %4\n")
                               .arg(what)
                               .arg(milliseconds(ns), 0, 'f', 1)
                               .arg(milliseconds(cpu), 0, 'f', 1)
                               .arg(console->toPlainText().section(QLatin1Char('\n'), -1));
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QApplication app(argc, argv);
    startLikeProgram(&app);
    const int reads = benchCount(app.arguments(), kDefaultReads, kMaxReads, "day_bench [N]");
    if (reads == 0)
        return 2;
    const QTemporaryDir appDir;
    setUpBenchSettings(appDir.path(), {});
    QPlainTextEdit console;
    CScriptGateway gateway;
    gateway.initPython();
    gateway.setOutput(&console, &console);
    const QString loop = QStringLiteral("for i in range(%1):\n    %2\nprint(%3)").arg(reads);
    for (int lines : {0, kLongFileLines}) {
        QFile file(Settings::iniPath);
        const QByteArray text = settingsText(lines);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return 1;
        file.close();
        Settings::load();
        const QString beside = QStringLiteral(" beside a settings file of %1 lines").arg(text.count('\n'));
        runTimed(&gateway, &console, QStringLiteral("%1 runs of the loop alone").arg(reads) + beside,
                 loop.arg(QStringLiteral("day, author = '', ''"), QStringLiteral("i")));
        runTimed(&gateway, &console, QStringLiteral("%1 reads of the day and the author").arg(reads) + beside,
                 loop.arg(QStringLiteral("day, author = gate.edDate, gate.edAuthor"), QStringLiteral("day, author")));
    }
    return 0;
}
