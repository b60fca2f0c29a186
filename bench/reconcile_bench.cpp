// Reconciles a generated statement against generated sent and received
// directories, to show that the scan and the reconciliation grow linearly
// with the number of files and entries.
//
//   reconcile_bench [N ...]
//
// For each N (default 1000 and 10000) the statement has N entries and the
// directories about N files: single payments with their confirmations
// ED206, packets of incoming payments and cash notices ED222; a few
// confirmations are missing and some notices match only by number and sum.
// It prints the time of the first run (every file read), of a second run
// (nothing new to read), the cost per file, and the process's memory.

#include "messages/statement/ed211.h"
#include "model/settings.h"
#include "reconciliation/analysisabstract.h"
#include "reconciliation/docindex.h"
#include "transport/factory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

const QString kDate = QStringLiteral("2024-04-15");
const QString kUs = QStringLiteral("4525101000");
const QString kOther = QStringLiteral("4583001000");
const int kPacketSize = 50;

QString payment(int edNo, const QString &author, bool ns)
{
    return QStringLiteral("<ed:ED101 %1EDNo=\"%2\" EDDate=\"%3\" EDAuthor=\"%4\" TransKind=\"01\" Priority=\"5\" "
                          "SystemCode=\"01\" PaytKind=\"1\" Sum=\"%5\"><ed:AccDoc AccDocNo=\"%6\" AccDocDate=\"%3\"/>"
                          "<ed:Payer PersonalAcc=\"40702810900000000501\" INN=\"7707123450\"><ed:Name>Payer</ed:Name>"
                          "<ed:Bank BIC=\"044525101\" CorrespAcc=\"30101810400000000101\"/></ed:Payer>"
                          "<ed:Payee PersonalAcc=\"40702810500000000733\"><ed:Name>Payee</ed:Name>"
                          "<ed:Bank BIC=\"044583001\" CorrespAcc=\"30101810000000000001\"/></ed:Payee>"
                          "<ed:Purpose>Payment</ed:Purpose></ed:ED101>\n")
        .arg(ns ? QStringLiteral("xmlns:ed=\"urn:cbr-ru:ed:v2.0\" ") : QString(), QString::number(edNo), kDate, author,
             QString::number(1000 + edNo), QString::number(edNo % 100000));
}

QString referring(const QString &kind, int edNo, int refNo, const QString &extra)
{
    return QStringLiteral("<ed:%1 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"%2\" EDDate=\"%3\" EDAuthor=\"4525000000\"%4>"
                          "<ed:EDRefID EDNo=\"%5\" EDDate=\"%3\" EDAuthor=\"%6\"/></ed:%1>\n")
        .arg(kind, QString::number(edNo), kDate, extra, QString::number(refNo), kUs);
}

void write(const QString &path, const QString &body)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body.toUtf8());
}

CTransInfo *addEntry(CED211 &statement, const QString &dc, int edNo, const QString &author)
{
    CTransInfo *entry = statement.TransInfo.appendNew();
    entry->AccDocNo = QString::number(edNo % 100000);
    entry->DC = dc;
    entry->Sum = QString::number(1000 + edNo);
    entry->EDRefID.EDNo = QString::number(edNo);
    entry->EDRefID.EDDate = kDate;
    entry->EDRefID.EDAuthor = author;
    return entry;
}

// Writes the directories and fills the statement; the number of files.
int generate(int count, const QString &sent, const QString &received, CED211 &statement)
{
    int files = 0;
    QString packet;
    int inPacket = 0;
    for (int i = 1; i <= count; ++i) {
        switch (i % 20) {
        case 0:
        case 10: { // cash document with its notice; every other one by number and sum only
            CTransInfo *entry = addEntry(statement, QStringLiteral("1"), i, kUs);
            entry->CashDocNo = QString::number(i);
            const QString extra = QStringLiteral(" CashDocNo=\"%1\" Sum=\"%2\"").arg(entry->CashDocNo, entry->Sum);
            write(QStringLiteral("%1/ED222_%2.xml").arg(received).arg(i),
                  referring(QStringLiteral("ED222"), 500000 + i, i % 20 ? i : i + count, extra));
            ++files;
            break;
        }
        case 1:
        case 3:
        case 5:
        case 7:
        case 9:
        case 11:
        case 13:
        case 15:
        case 17: // incoming credit, in packets
            addEntry(statement, QStringLiteral("2"), i, kOther);
            packet += payment(i, kOther, false);
            if (++inPacket == kPacketSize) {
                write(QStringLiteral("%1/PacketEPD_%2.xml").arg(received).arg(i),
                      QStringLiteral("<ed:PacketEPD xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"%1\" EDDate=\"%2\" "
                                     "EDAuthor=\"%3\">%4</ed:PacketEPD>")
                          .arg(QString::number(i), kDate, kOther, packet));
                packet.clear();
                inPacket = 0;
                ++files;
            }
            break;
        default: // our debit and, mostly, its confirmation
            addEntry(statement, QStringLiteral("1"), i, kUs);
            write(QStringLiteral("%1/ED101_%2.xml").arg(sent).arg(i), payment(i, kUs, true));
            ++files;
            if (i % 100 != 2) {
                write(QStringLiteral("%1/ED206_%2.xml").arg(received).arg(i),
                      referring(QStringLiteral("ED206"), 700000 + i, i, QString()));
                ++files;
            }
        }
    }
    return files;
}

qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

void run(QTextStream &out, int count)
{
    QTemporaryDir dir;
    Settings::SndDir = dir.filePath(QStringLiteral("sent"));
    Settings::ChkDir = dir.filePath(QStringLiteral("received"));
    QDir().mkpath(Settings::SndDir);
    QDir().mkpath(Settings::ChkDir);
    CED211 statement;
    statement.EDNo = QStringLiteral("900");
    statement.EDDate = kDate;
    statement.EDAuthor = QStringLiteral("4525000000");
    statement.Acc = QStringLiteral("30101810400000000101");
    const int files = generate(count, Settings::SndDir, Settings::ChkDir, statement);

    QPlainTextEdit log;
    QLabel time;
    QLabel counts;
    CAnalysisAbstract analysis;
    analysis.setOutput(&log, &time, &counts);
    analysis.setStatement(&statement);

    QElapsedTimer timer;
    timer.start();
    const CAnalysisCounts first = analysis.exec();
    const qint64 firstMs = timer.restart();
    analysis.clearOutput();
    analysis.exec();
    const qint64 secondMs = timer.elapsed();

    out << count << " entries, " << files << " files: first run " << firstMs << " ms ("
        << firstMs * 1000.0 / files << " us/file), second run " << secondMs << " ms; "
        << first.operations << " operations, " << first.errors << " findings; index "
        << docIndex.paymentMap.size() << " payments; memory now " << statusKb("VmRSS:") / 1024 << " MB, peak "
        << statusKb("VmHWM:") / 1024 << " MB\n";
    out.flush();
    CAnalysis::clearAll();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installNodeServices();
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {1000, 10000};
    QTextStream out(stdout);
    for (int size : sizes)
        run(out, size);
    return 0;
}
