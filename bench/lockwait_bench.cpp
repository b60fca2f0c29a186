// Copies of the program drawing message numbers back to back from one
// settings file, N draws each (default 300) by C copies (default 3), all
// let go at one moment. Each draw waits for the lock as the program's do.
//
//   lockwait_bench [N [C]]
//
// Preloaded with the tests' build/tests/support/libnfsclientshim.so
// (LD_PRELOAD), the copies draw as from a folder on NFS.
//
// It prints, for each copy and for all, the draws refused, the longest
// draw and the median one (the wait for the lock included), the whole
// time, and whether every number from 1 was drawn once.

#include "bench/bench.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

const char kCopy[] = "--copy";
const int kDefaultDraws = 300;
const int kDefaultCopies = 3;

// A copy: says it is ready, waits for a line, then draws, printing each
// number (or "!" and the reason) with the draw's time in microseconds.
int drawAsCopy(const QString &directory, int draws)
{
    Settings::init(directory);
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    QTextStream(stdin).readLine();
    for (int i = 0; i < draws; ++i) {
        QString error;
        QString number;
        const qint64 ns = timed([&] { number = Settings::nextEdNo(&error); });
        out << (number.isEmpty() ? QLatin1Char('!') + error.simplified() : number) << '\t' << ns / 1000 << '\n';
    }
    out.flush();
    return 0;
}

struct Draws
{
    std::vector<qint64> us;
    QStringList numbers;
    int refused = 0;
};

void report(const QString &who, Draws draws)
{
    std::sort(draws.us.begin(), draws.us.end());
    const auto at = [&draws](double share) {
        return draws.us.empty() ? 0.0 : draws.us[std::min(draws.us.size() - 1, size_t(draws.us.size() * share))] / 1000.0;
    };
    QTextStream(stdout) << QStringLiteral("%1: %2 draws, %3 refused, longest %4 ms; median %5 ms, 99th %6 ms\n")
                               .arg(who)
                               .arg(draws.us.size())
                               .arg(draws.refused)
                               .arg(at(1), 0, 'f', 2)
                               .arg(at(0.5), 0, 'f', 2)
                               .arg(at(0.99), 0, 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String(kCopy))
        return drawAsCopy(arguments.at(2), arguments.at(3).toInt());
    const QList<int> sizes = benchSizes(arguments, {kDefaultDraws, kDefaultCopies}, 100000);
    if (sizes.isEmpty() || sizes.size() > 2) {
        QTextStream(stdout) << "usage: lockwait_bench [N [C]]\n";
        return 2;
    }
    const int perCopy = sizes.at(0);
    const int copies = sizes.value(1, kDefaultCopies);
    const QTemporaryDir dir;
    QFile ini(dir.filePath(Settings::kIniFileName));
    const QByteArray text("[ED]\nEDNo=1\nEDDate=2014-03-07\nEDAuthor=4525000000\nSystemCode=01\n"
                          "[File]\nfileNum=1\noutDir=out\n[Mode]\nexecMode=0\ntimeout=1000\n");
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text) != text.size())
        return 1;
    ini.close();
    std::vector<QProcess> children(static_cast<size_t>(copies));
    for (QProcess &child : children)
        child.start(app.applicationFilePath(), {QLatin1String(kCopy), dir.path(), QString::number(perCopy)});
    for (QProcess &child : children) {
        if (!child.waitForReadyRead(30000) || child.readLine() != "ready\n")
            return 1;
    }
    QElapsedTimer whole;
    whole.start();
    for (QProcess &child : children) {
        child.write("go\n");
        child.waitForBytesWritten(-1);
    }
    Draws all;
    for (int i = 0; i < copies; ++i) {
        QProcess &child = children[size_t(i)];
        if (!child.waitForFinished(-1))
            return 1;
        Draws drawn;
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            const QString result = line.section(QLatin1Char('\t'), 0, 0);
            drawn.us.push_back(line.section(QLatin1Char('\t'), 1).toLongLong());
            if (result.startsWith(QLatin1Char('!')))
                ++drawn.refused;
            else
                drawn.numbers << result;
        }
        report(QStringLiteral("copy %1").arg(i + 1), drawn);
        all.us.insert(all.us.end(), drawn.us.begin(), drawn.us.end());
        all.numbers << drawn.numbers;
        all.refused += drawn.refused;
    }
    const qint64 ms = whole.elapsed();
    report(QStringLiteral("all"), all);
    const QSet<QString> distinct(all.numbers.begin(), all.numbers.end());
    bool each = distinct.size() == all.numbers.size();
    for (int n = 1; each && n <= all.numbers.size(); ++n)
        each = distinct.contains(QString::number(n));
    QTextStream(stdout) << QStringLiteral("whole: %1 ms; every number drawn once: %2\n")
                               .arg(ms)
                               .arg(each ? QStringLiteral("yes") : QStringLiteral("no"));
    return 0;
}
