// Times the reader on hostile inputs next to a normal packet of 100,000
// payments: files past one of the reader's caps (a compressed packet of
// millions of empty messages, elements declaring hundreds of namespace
// prefixes or carrying hundreds of attributes, a DOCTYPE with an internal
// subset), which must be refused quickly, and files that fill a cap to the
// brim, which must read in a few times the time of a normal packet of
// their size.
//
//   hostile_bench
//
// Each file is read in a process of its own, so that its peak memory is
// its own; peaks are given above that of an idle process. Each time is
// also given as a multiple of the normal packet's, scaled to the size of
// what was parsed (for a signature envelope: the envelope and its
// content), and last comes the outcome: read, or the reason of the refusal.

#include "bench/bench.h"
#include "transport/factory.h"
#include "transport/sigenvelope.h"
#include "transport/ufebsreader.h"
#include "transport/xmldriver.h"
#include "transport/xmlinput.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTextStream>


namespace {

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kEdNamespace = "xmlns:ed=\"urn:cbr-ru:ed:v2.0\"";
const QByteArray kPacketHead = "<ed:PacketEPD " + kEdNamespace
                               + " EDNo=\"1\" EDDate=\"2014-03-07\" EDAuthor=\"4525000000\" EDQuantity=\"0\" "
                                 "Sum=\"0\" SystemCode=\"01\">\n";
const QByteArray kPacketTail = "</ed:PacketEPD>\n";
const QByteArray kPaymentHead = "<ed:ED101 " + kEdNamespace + " EDNo=\"1\" EDDate=\"2014-03-07\" EDAuthor=\"4525000000\">\n";
const QByteArray kPaymentTail = "</ed:ED101>\n";

QByteArray payment(int number)
{
    return "<ed:ED101 EDNo=\"" + QByteArray::number(number)
           + "\" EDDate=\"2014-03-07\" EDAuthor=\"4525000000\" TransKind=\"01\" Priority=\"5\" "
             "ReceiptDate=\"2014-03-06\" ChargeOffDate=\"2014-03-07\" PaytKind=\"5\" Sum=\"1234567\">\n"
             "    <ed:AccDoc AccDocNo=\"123456\" AccDocDate=\"2014-03-04\"/>\n"
             "    <ed:Payer PersonalAcc=\"40702810900000000001\" INN=\"7707083893\" KPP=\"773601001\">\n"
             "        <ed:Name>OOO Romashka</ed:Name>\n"
             "        <ed:Bank BIC=\"044525225\" CorrespAcc=\"30101810400000000225\"/>\n"
             "    </ed:Payer>\n"
             "    <ed:Payee PersonalAcc=\"40702810900000000002\" INN=\"7727406020\">\n"
             "        <ed:Name>IP Ivanov</ed:Name>\n"
             "        <ed:Bank BIC=\"044583001\" CorrespAcc=\"30101810000000000001\"/>\n"
             "    </ed:Payee>\n"
             "    <ed:Purpose>Oplata po schetu 17</ed:Purpose>\n"
             "</ed:ED101>\n";
}

QByteArray normalPacket(int count)
{
    QByteArray text = kDeclaration + kPacketHead;
    for (int i = 1; i <= count; ++i)
        text += payment(i);
    return text + kPacketTail;
}

// A packet of empty payment messages.
QByteArray emptyItems(int count)
{
    return kDeclaration + kPacketHead + QByteArray("<ed:ED101/>").repeated(count) + kPacketTail;
}

QByteArray sigEnvelope(const QByteArray &content)
{
    CSigEnvelope envelope;
    envelope.setObject(content, true);
    QByteArray text;
    envelope.saveToBuffer(&text);
    return text;
}

// " xmlns:p0="u0" ..." with the given number of prefixes.
QByteArray declarations(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " xmlns:p" + QByteArray::number(i) + "=\"u" + QByteArray::number(i) + '"';
    return text;
}

// A payment whose body nests elements that each declare prefixes, with
// empty children in the innermost one.
QByteArray nestedDeclarations(int depth, int perElement, int children)
{
    const QByteArray open = "<n" + declarations(perElement) + ">\n";
    return kDeclaration + kPaymentHead + open.repeated(depth) + QByteArray("<c/>").repeated(children) + '\n'
           + QByteArray("</n>").repeated(depth) + '\n' + kPaymentTail;
}

// A payment holding elements of the given name and number of attributes.
QByteArray manyAttributes(const QByteArray &name, int elements, int perElement)
{
    QByteArray tag = '<' + name;
    for (int i = 0; i < perElement; ++i)
        tag += " a" + QByteArray::number(i) + "=\"\"";
    tag += "/>\n";
    return kDeclaration + kPaymentHead + tag.repeated(elements) + kPaymentTail;
}

QByteArray internalSubset()
{
    return kDeclaration
           + "<!DOCTYPE x [<!ENTITY % a \"<!ATTLIST ed:ED101 Sum CDATA '999'>\"> %a;]>\n"
             "<ed:ED101 " + kEdNamespace + " EDNo=\"1\"/>\n";
}

// A file to read: its text, or the content of a compressed signature
// envelope.
struct Case
{
    const char *name;
    QByteArray (*make)();
    bool wrapped;
};

const int kNormalItems = 100000;

// Elements of the most attributes the reader takes, filling about as much
// as a file of a thousand attributes per element would.
QByteArray attributesAtCap()
{
    return manyAttributes("ed:AccDoc", 7000 * 999 / kMaxAttributes, kMaxAttributes);
}

const Case kCases[] = {
    {"normal packet of 100,000 ED101", [] { return normalPacket(kNormalItems); }, false},
    {"normal packet, compressed SigEnvelope", [] { return normalPacket(kNormalItems); }, true},
    {"3,800,000 empty ED101, compressed", [] { return emptyItems(3800000); }, true},
    {"1,999,990 empty ED101, compressed", [] { return emptyItems(1999990); }, true},
    {"kMaxItems empty ED101, compressed", [] { return emptyItems(kMaxItems); }, true},
    {"250 x 999 prefixes, 200,000 children", [] { return nestedDeclarations(250, 999, 200000); }, false},
    {"250 x 63 prefixes, 200,000 children", [] { return nestedDeclarations(250, 63, 200000); }, false},
    {"kMaxNamespaces prefixes in scope, kMaxElements elements",
     [] { return nestedDeclarations(1, kMaxNamespaces - 1, kMaxElements - 2); }, false},
    {"7,000 elements of 999 attributes", [] { return manyAttributes("a", 7000, 999); }, false},
    {"AccDoc elements of kMaxAttributes attributes", attributesAtCap, false},
    {"kMaxElements elements no node takes", [] { return manyAttributes("a", kMaxElements - 1, 0); }, false},
    {"DOCTYPE with an internal subset", internalSubset, false},
};



// --- The measuring process ------------------------------------------------

// Reads the file, or nothing with an empty path; prints the wall and CPU
// time, the peak, the bytes parsed and the outcome.
int measure(const QString &path, bool unwrap)
{
    CUfebsReader reader(true);
    QElapsedTimer timer;
    const qint64 cpu = cpuMs();
    timer.start();
    QScopedPointer<CNode> node(path.isEmpty() ? nullptr : reader.readFile(path, unwrap));
    const qint64 wall = timer.elapsed();
    const QString outcome = node ? QStringLiteral("read") : reader.errorString().split('\n').last();
    QTextStream(stdout) << wall << ' ' << cpuMs() - cpu << ' ' << peakKib() << ' ' << outcome << '\n';
    return 0;
}

// --- The reporting process ------------------------------------------------

struct Measure
{
    qint64 wallMs = 0;
    qint64 cpuMs = 0;
    long peakKib = 0;
    QString outcome;
};

Measure runMeasure(const QStringList &args)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--measure")} + args);
    Measure result;
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        result.outcome = QStringLiteral("measuring process failed");
        return result;
    }
    const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    result.wallMs = line.section(' ', 0, 0).toLongLong();
    result.cpuMs = line.section(' ', 1, 1).toLongLong();
    result.peakKib = line.section(' ', 2, 2).toLong();
    result.outcome = line.section(' ', 3);
    return result;
}

// Writes the file of each case into the folder, with the size parsed
// (an envelope's content included) in a list beside them.
int writeFiles(const QString &folder)
{
    QFile sizes(folder + QStringLiteral("/sizes"));
    if (!sizes.open(QIODevice::WriteOnly))
        return 1;
    int index = 0;
    for (const Case &c : kCases) {
        const QByteArray content = c.make();
        const QByteArray text = c.wrapped ? sigEnvelope(content) : content;
        const qint64 parsed = text.size() + (c.wrapped ? content.size() : 0);
        QFile file(folder + QStringLiteral("/case%1.xml").arg(index++));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
        sizes.write(QByteArray::number(text.size()) + ' ' + QByteArray::number(parsed) + '\n');
    }
    return 0;
}

int report()
{
    QTemporaryDir dir;
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write"), dir.path()});
    QFile sizes(dir.filePath(QStringLiteral("sizes")));
    QTextStream out(stdout);
    if (!dir.isValid() || !writer.waitForFinished(-1) || writer.exitCode() != 0
        || !sizes.open(QIODevice::ReadOnly)) {
        out << "cannot write the files\n";
        return 1;
    }
    const long idleKib = runMeasure({QString(), QStringLiteral("0")}).peakKib;
    out << QStringLiteral("Caps: %1 bytes, %2 elements, nesting %3, %4 attributes per element, %5 namespace "
                          "declarations in scope, %6 messages\n")
               .arg(kMaxInputSize)
               .arg(kMaxElements)
               .arg(kMaxElementDepth)
               .arg(kMaxAttributes)
               .arg(kMaxNamespaces)
               .arg(kMaxItems);
    double normalNsPerByte = 0;
    int index = 0;
    for (const Case &c : kCases) {
        const QList<QByteArray> size = sizes.readLine().trimmed().split(' ');
        const qint64 fileBytes = size.value(0).toLongLong();
        const qint64 parsed = size.value(1).toLongLong();
        const Measure m = runMeasure({dir.filePath(QStringLiteral("case%1.xml").arg(index++)),
                                      QString::number(c.wrapped)});
        if (normalNsPerByte == 0)
            normalNsPerByte = 1e6 * qMax<qint64>(m.wallMs, 1) / parsed;
        out << c.name << ": " << fileBytes / 1024 << " KiB";
        if (parsed != fileBytes)
            out << " (content " << parsed / 1024 << " KiB)";
        out << "\n  " << QString::number(m.wallMs).rightJustified(7) << " ms, cpu "
            << QString::number(m.cpuMs).rightJustified(7) << " ms, peak +"
            << QString::number(qMax(0L, m.peakKib - idleKib) / 1024.0, 'f', 1) << " MiB, ";
        // Below a megabyte the time is mostly start-up.
        if (parsed >= 1024 * 1024)
            out << QString::number(m.wallMs * 1e6 / (normalNsPerByte * parsed), 'f', 1) << "x a normal packet's time, ";
        out << m.outcome << '\n';
        out.flush();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    installNodeServices();
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--measure"))
        return measure(args.value(2), args.value(3) == QLatin1String("1"));
    if (args.value(1) == QLatin1String("--write"))
        return writeFiles(args.value(2));
    return report();
}
