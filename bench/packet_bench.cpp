// Times reading and saving message files, with peak memory, in one run:
//   payment packets of 1,000, 10,000 and 100,000 messages, read and saved;
//   the same packets inside a compressed signature envelope, read;
//   10,000 single payment files, read;
// and, when xmllint is installed, `xmllint --stream --noout` on the same
// files, with the ratio of the CPU times.
//
//   packet_bench [member.xml]
//
// The member message is a built-in ED101 unless a file holding one payment
// message is given. Each measurement runs in a process of its own, so that
// its peak is its own; peaks are given above that of an idle process, and
// as a multiple of the file's size.

#include "bench/bench.h"
#include "model/ced.h"
#include "transport/factory.h"
#include "transport/packetepd.h"
#include "transport/sigenvelope.h"
#include "transport/ufebsreader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopedPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>


namespace {


// Each size yields one packet file and one envelope file, and report() runs read, save and
// envelope-read measurements on both for every size.
const int kPacketSizes[] = {1000, 10000, 100000};
const int kSingleFiles = 10000;



// What a measuring process reports.
struct Measure
{
    // Wall-clock milliseconds of the timed work only; set-up done before time() is called is
    // excluded.
    qint64 wallMs = 0;
    qint64 cpuMs = 0;
    // Peak of the whole measuring process in KiB, as peakKib() reports it; Report::line subtracts
    // the idle process's peak from it.
    long peakKib = 0;
    // Empty means the measurement succeeded; when set, Report::line prints it in place of any
    // numbers.
    QString failure;
};

// --- The measuring process ------------------------------------------------

CNode *readOrFail(CUfebsReader *reader, const QString &path, bool unwrap, QString *failure)
{
    // The unwrap flag is passed through unchanged; a null result records the path and the reader's
    // error in failure for the caller to report.
    CNode *node = reader->readFile(path, unwrap);
    if (!node)
        *failure = path + QStringLiteral(": ") + reader->errorString();
    return node;
}

// Compared a chunk at a time, so as not to raise the peak.
bool sameFiles(const QString &first, const QString &second)
{
    QFile a(first), b(second);
    // Checking the sizes first means the loop below can stop on a.atEnd() alone, because b ends at
    // the same point.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd())
        if (a.read(1 << 20) != b.read(1 << 20))
            return false;
    return true;
}

// Runs one phase; the timed part is what the phase hands to time().
int measure(const QStringList &args)
{
    // Expected arguments: the phase name, a path, and for read and unwrap the number of messages
    // the packet should hold.
    const QString phase = args.value(0);
    const QString path = args.value(1);
    QElapsedTimer timer;
    qint64 cpu = 0;
    Measure result;
    // CPU time is sampled before the wall timer starts and after it stops, so both figures cover
    // only work().
    auto time = [&](auto work) {
        cpu = cpuMs(RUSAGE_SELF);
        timer.start();
        work();
        result.wallMs = timer.elapsed();
        result.cpuMs = cpuMs(RUSAGE_SELF) - cpu;
    };

    CUfebsReader reader(true);
    // The dictionaries every message fills are part of the idle process.
    QScopedPointer<CNode> node(createED(QStringLiteral("ED101")));
    // The phase "idle" matches no branch, so that run only prints zero times and the peak after
    // the reader and an ED101 exist; that is the baseline.
    if (phase == QLatin1String("read") || phase == QLatin1String("unwrap")) {
        time([&] { node.reset(readOrFail(&reader, path, phase == QLatin1String("unwrap"), &result.failure)); });
        auto *packet = dynamic_cast<CED *>(node.data());
        // A null node already carries readOrFail's message, so only a node that was read is
        // checked; a node that is not a CED also fails.
        if (node && (!packet || packet->itemCount() != args.value(2).toInt()))
            result.failure = QStringLiteral("packet read incomplete");
    } else if (phase == QLatin1String("save")) {
        // Reading is left untimed here, so only saveToFile() below is measured.
        node.reset(readOrFail(&reader, path, false, &result.failure));
        const QString out = path + QStringLiteral(".saved");
        bool saved = false;
        if (node)
            time([&] { saved = node->saveToFile(out); });
        // The save counts only if it reproduces the input byte for byte, for example
        // packet1000.xml against packet1000.xml.saved.
        if (node && !(saved && sameFiles(path, out)))
            result.failure = QStringLiteral("saved packet differs from the one read");
    } else if (phase == QLatin1String("singles")) {
        // The folder is listed before timing, so the listing is not part of the measured time.
        const QStringList files = QDir(path).entryList(QDir::Files, QDir::Name);
        time([&] {
            for (const QString &name : files) {
                QScopedPointer<CNode> single(readOrFail(&reader, path + QLatin1Char('/') + name, false,
                                                        &result.failure));
                // Reading stops at the first file that fails, and failure then names that file.
                if (!single)
                    break;
            }
        });
    }
    // One space-separated line; failure comes last because it may itself contain spaces.
    QTextStream(stdout) << result.wallMs << ' ' << result.cpuMs << ' ' << peakKib() << ' '
                        << result.failure << '\n';
    return 0;
}

// --- The reporting process ------------------------------------------------

Measure runMeasure(const QStringList &args)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--measure")} + args);
    Measure result;
    // measure() always returns 0, so a nonzero exit code or an unfinished wait means the child
    // crashed or could not start.
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        result.failure = QStringLiteral("measuring process failed");
        return result;
    }
    const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const QStringList parts = line.split(QLatin1Char(' '));
    result.wallMs = parts.value(0).toLongLong();
    result.cpuMs = parts.value(1).toLongLong();
    result.peakKib = parts.value(2).toLong();
    // Everything from the fourth field onward is the failure; on success, trimmed() removed the
    // trailing space, so "12 10 5000" leaves it empty.
    result.failure = line.section(QLatin1Char(' '), 3);
    return result;
}

// xmllint --stream --noout over the files, in their folder.
Measure runXmllint(const QString &xmllint, const QString &folder, const QStringList &files)
{
    Measure result;
    // With no xmllint, the result is all zeros and has no failure; Report::line does not print it
    // in that case.
    if (xmllint.isEmpty())
        return result;
    QProcess child;
    child.setWorkingDirectory(folder);
    child.setStandardOutputFile(QProcess::nullDevice());
    // Children that are reaped add their CPU time to RUSAGE_CHILDREN, so the difference across
    // this run is xmllint's own time.
    const qint64 cpu = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    // The files are given as bare names, which is why the working directory is set to their
    // folder.
    child.start(xmllint, QStringList{QStringLiteral("--stream"), QStringLiteral("--noout")} + files);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        result.failure = QString::fromLocal8Bit(child.readAllStandardError()).left(200);
    result.wallMs = timer.elapsed();
    result.cpuMs = cpuMs(RUSAGE_CHILDREN) - cpu;
    return result;
}

class Report
{
public:
    Report(long idleKib, QString xmllint) : m_idleKib(idleKib), m_xmllint(std::move(xmllint)) {}

    void title(const QString &text)
    {
        m_out << text << '\n';
        m_out.flush();
    }

    // One measured phase; the xmllint line when one is given.
    void line(const QString &phase, const Measure &m, qint64 fileBytes, const Measure *lint = nullptr)
    {
        if (!m.failure.isEmpty()) {
            m_out << "  " << phase << ": FAILED: " << m.failure << '\n';
            m_out.flush();
            return;
        }
        // Example: a peak of 60416 KiB over an idle peak of 10240 KiB is 49.0 MiB; against a 25
        // MiB file that is 1.96x. The floor of 1 byte avoids dividing by zero.
        const double above = qMax(0L, m.peakKib - m_idleKib) / 1024.0;
        m_out << "  " << phase.leftJustified(20) << QString::number(m.wallMs).rightJustified(7) << " ms, cpu "
              << QString::number(m.cpuMs).rightJustified(7) << " ms, peak +" << QString::number(above, 'f', 1)
              << " MiB (" << QString::number(above * 1024 * 1024 / qMax<qint64>(fileBytes, 1), 'f', 2)
              << "x the file)\n";
        // Example ratio: 300 ms of read CPU against 120 ms for xmllint prints 2.50x; the xmllint
        // CPU is floored at 1 ms.
        if (lint && !m_xmllint.isEmpty()) {
            m_out << "  " << QStringLiteral("xmllint --stream").leftJustified(20)
                  << QString::number(lint->wallMs).rightJustified(7) << " ms, cpu "
                  << QString::number(lint->cpuMs).rightJustified(7) << " ms; read/xmllint cpu "
                  << QString::number(double(m.cpuMs) / qMax<qint64>(lint->cpuMs, 1), 'f', 2) << "x"
                  << (lint->failure.isEmpty() ? QString() : QStringLiteral(" (xmllint: ") + lint->failure + ')')
                  << '\n';
        }
        m_out.flush();
    }

private:
    QTextStream m_out{stdout};
    long m_idleKib;
    QString m_xmllint;
};

QString kib(qint64 bytes)
{
    // Integer division truncates, so 1500 bytes prints as "1 KiB".
    return QString::number(bytes / 1024) + QStringLiteral(" KiB");
}

// The member message: the file's, or the built-in one.
CED *memberMessage(const QString &path, QString *error)
{
    CUfebsReader reader(true);
    QByteArray builtIn(kBenchPayment);
    // Without a path, the built-in kBenchPayment bytes are parsed from memory.
    CNode *node = path.isEmpty() ? reader.readData(&builtIn, false) : reader.readFile(path, false);
    auto *message = dynamic_cast<CED *>(node);
    // Only a CED whose name begins with "ED1" is accepted; anything else is deleted here, and the
    // caller gets null.
    if (!message || !message->nodeName.startsWith(QLatin1String("ED1"))) {
        *error = reader.errorString();
        delete node;
        return nullptr;
    }
    return message;
}

QString packetName(int count)
{
    return QStringLiteral("packet%1.xml").arg(count);
}

QString envelopeName(int count)
{
    return QStringLiteral("envelope%1.xml").arg(count);
}

bool writePacket(const CED &member, int count, const QString &path)
{
    CPacketEPD packet;
    packet.EDNo = QStringLiteral("1");
    packet.EDDate = QStringLiteral("2014-03-07");
    packet.EDAuthor = QStringLiteral("4525000000");
    packet.SystemCode = QStringLiteral("01");
    for (int i = 0; i < count; ++i) {
        // Every item is a clone of the member that differs only in its EDNo, numbered from 1 to
        // count.
        auto *item = static_cast<CED *>(const_cast<CED &>(member).clone());
        item->EDNo = QString::number(i + 1);
        packet.appendItem(item);
    }
    return packet.saveToFile(path);
}

bool writeEnvelope(const QString &packetPath, const QString &path)
{
    QFile file(packetPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    CSigEnvelope envelope;
    // The envelope holds the packet's bytes as saved, so reading it back with unwrapping should
    // give the same message count.
    envelope.setObject(file.readAll(), true);
    return envelope.saveToFile(path);
}

// The member as kSingleFiles files of their own.
bool writeSingles(CED *member, const QString &folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < kSingleFiles; ++i) {
        // One object is renumbered and saved again each time, so its EDNo is left at kSingleFiles
        // afterward.
        member->EDNo = QString::number(i + 1);
        // Zero-padding to five digits (ED_00001.xml up to ED_10000.xml) makes sorting by name
        // match the numbering.
        const QString name = QStringLiteral("ED_%1.xml").arg(i + 1, 5, 10, QLatin1Char('0'));
        if (!member->saveToFile(folder + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

// Writes the files to measure into the folder and prints the member's
// name. A process of its own does it: a process started later by one that
// had grown would count that growth in its own peak.
int writeFiles(const QStringList &args)
{
    // Arguments: the output folder, then an optional path to a file holding the member message.
    const QDir dir(args.value(0));
    QString error;
    QScopedPointer<CED> member(memberMessage(args.value(1), &error));
    QTextStream out(stdout);
    if (!member) {
        // Errors go to stdout because report() reads this process's stdout and shows it under the
        // usage line.
        out << error;
        return 1;
    }
    for (int count : kPacketSizes) {
        const QString path = dir.filePath(packetName(count));
        if (!writePacket(*member, count, path) || !writeEnvelope(path, dir.filePath(envelopeName(count)))) {
            out << "cannot write " << path;
            return 1;
        }
    }
    if (!writeSingles(member.data(), dir.filePath(QStringLiteral("singles")))) {
        out << "cannot write the single files";
        return 1;
    }
    // The name is written without a newline, because report() uses the whole of stdout as the
    // member's name in its titles.
    out << member->nodeName;
    return 0;
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

int report(const QStringList &args)
{
    // The temporary folder and every file written into it are removed when report() returns.
    QTemporaryDir dir;
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 QStringList{QStringLiteral("--write"), dir.path()} + args.mid(1, 1));
    const bool written = dir.isValid() && writer.waitForFinished(-1) && writer.exitCode() == 0;
    const QString member = QString::fromUtf8(writer.readAllStandardOutput());
    if (!written) {
        QTextStream(stdout) << "usage: packet_bench [file holding one payment message]\n" << member << '\n';
        return 1;
    }
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The idle peak is taken first, since each later peak is shown above it.
    const Measure idle = runMeasure({QStringLiteral("idle")});
    Report out(idle.peakKib, xmllint);
    out.title(QStringLiteral("Idle process: peak %1 MiB; xmllint: %2")
                  .arg(idle.peakKib / 1024)
                  .arg(xmllint.isEmpty() ? QStringLiteral("not installed") : xmllint));

    for (int count : kPacketSizes) {
        const QString path = dir.filePath(packetName(count));
        const QString envelope = dir.filePath(envelopeName(count));
        const QString number = QString::number(count);
        out.title(QStringLiteral("PacketEPD of %1 %2, %3; in a compressed SigEnvelope %4")
                      .arg(count)
                      .arg(member, kib(fileSize(path)), kib(fileSize(envelope))));
        const Measure lint = runXmllint(xmllint, dir.path(), {packetName(count)});
        // The expected count lets measure() reject a packet that was read only in part.
        out.line(QStringLiteral("read"), runMeasure({QStringLiteral("read"), path, number}), fileSize(path), &lint);
        out.line(QStringLiteral("save"), runMeasure({QStringLiteral("save"), path}), fileSize(path));
        // The envelope's peak is divided by the size of the plain packet, not by the envelope's
        // own size.
        out.line(QStringLiteral("read SigEnvelope"), runMeasure({QStringLiteral("unwrap"), envelope, number}),
                 fileSize(path));
    }

    const QString folder = dir.filePath(QStringLiteral("singles"));
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    qint64 bytes = 0;
    // The total size of all single files is the divisor for that phase's peak ratio.
    for (const QString &name : names)
        bytes += fileSize(folder + QLatin1Char('/') + name);
    out.title(QStringLiteral("%1 single %2 files, %3").arg(names.size()).arg(member, kib(bytes)));
    const Measure lint = runXmllint(xmllint, folder, names);
    out.line(QStringLiteral("read"), runMeasure({QStringLiteral("singles"), folder}), bytes, &lint);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    installNodeServices();
    const QStringList args = app.arguments();
    // --measure and --write are the roles of child processes started by report(); any other
    // argument list is the reporting run.
    if (args.value(1) == QLatin1String("--measure"))
        return measure(args.mid(2));
    if (args.value(1) == QLatin1String("--write"))
        return writeFiles(args.mid(2));
    return report(args);
}
