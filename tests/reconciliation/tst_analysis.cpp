/*
 * Tests CAnalysisAbstract without the window. A scan reads the directories named by
 * Settings::SndDir and Settings::ChkDir into the global docIndex and repository. exec reconciles
 * the entries of one ED211 against that index. Output goes to a CAnalysisOutput, and tests read
 * either its normalised log or the ">>> " report lines. init calls CAnalysis::clearAll and
 * restores repository.maxFileSize, so every test starts with an empty index and the normal size
 * limit. Statements are either copies of the one a scan indexed or built in memory with addEntry.
 * AllocFailure, CPipeWatchdog, symbolic links and oversized files cover the files a scan must
 * leave out and name.
 */
#include "tests/reconciliation/reconciliationtest.h"

#include "messages/payment/ed101.h"
#include "messages/statement/ed211.h"
#include "tests/support/allocfailure.h"
#include "tests/support/pipewatchdog.h"
#include "reconciliation/analysisabstract.h"
#include "reconciliation/docindex.h"

#include <QtTest>

#include <memory>

#include <sys/stat.h>

class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void treeReconcilesToExpectedLog();
    void reportLineFormat_data();
    void reportLineFormat();
    void logAndCaptionFormats();
    void withoutOutputNothingIsShown();
    void scanReadsNewFilesOnceAndRetriesFailures();
    void fileWithoutMemoryIsLoggedAndRetried();
    void refusedFileIsReadAgainOnlyOnceChanged();
    void kindNotReadIsNamed();
    void kindNotReadLeavesFindings_data();
    void kindNotReadLeavesFindings();
    void unusableDirectoryIsOneLogLine_data();
    void unusableDirectoryIsOneLogLine();
    void symlinksAndLargeFilesAreSkipped();
    void pipesAreSkipped();
    void packetPast64MiBIsRead();
    void leftOutFileIsNamed_data();
    void leftOutFileIsNamed();
    void changedAndRemovedFilesLeaveTheIndex();
    void renamedFileIsNoDuplicate();
    void cashNoticeSatisfiesOneEntry_data();
    void cashNoticeSatisfiesOneEntry();
    void sideSwitches_data();
    void sideSwitches();
    void fileDataIsNeverSubstituted();
    void entryAmountsThatAreNone_data();
    void entryAmountsThatAreNone();
    void statementWithoutEntries();
    void noStatement();
};

namespace {

// The statement of the fixture tree, as the index holds it after a scan.
CED211 *indexedStatement()
{
    // The index keeps ownership; dynamic_cast gives null if the first entry is not a CED211, and
    // an empty map gives null too.
    CDocMap *statements = docIndex.mapFor(QStringLiteral("ED211"));
    return statements->isEmpty() ? nullptr : dynamic_cast<CED211 *>(statements->first()->document);
}

std::unique_ptr<CED211> copyOfIndexedStatement()
{
    CED211 *statement = indexedStatement();
    // exec scans again and can change the index, so tests reconcile a copy that the caller owns
    // rather than the indexed object.
    return std::unique_ptr<CED211>(statement ? copyAs<CED211>(statement) : nullptr);
}

CDocKey key(const CEDRefID &ref)
{
    // Builds the key that docIndex.paymentMap is looked up by, from a statement entry's EDRefID.
    return CDocKey(ref);
}

// Runs the analysis over the statement and gives the report lines, those
// starting with ">>>", without that mark.
QStringList reportLines(CAnalysisAbstract &analysis, CAnalysisOutput &output, CED211 *statement)
{
    // Clears the pane first, so that only this run's report lines are returned.
    output.log.clear();
    analysis.setStatement(statement);
    analysis.exec();
    QStringList lines;
    for (const QString &line : output.log.toPlainText().split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String(">>> ")))
            lines.append(line.mid(4));
    return lines;
}

// Sets both AccDocNo and EDRefID.EDNo to edNo, with a fixed date and author. The report shows the
// date as 15.04.2024, dc "1" as Дт and "2" as Кт, and sum in kopecks, so "1250" appears as 12-50.
CTransInfo *addEntry(CED211 &statement, const QString &dc, const QString &edNo, const QString &sum,
                     const QString &cashDocNo = QString())
{
    CTransInfo *entry = statement.TransInfo.appendNew();
    entry->AccDocNo = edNo;
    entry->DC = dc;
    entry->Sum = sum;
    entry->CashDocNo = cashDocNo;
    entry->EDRefID.EDNo = edNo;
    entry->EDRefID.EDDate = QStringLiteral("2024-04-15");
    entry->EDRefID.EDAuthor = QStringLiteral("4525101000");
    return entry;
}

// A cash notice ED222 referring to the document edNo.
void indexNotice(const QString &ownNo, const QString &edNo, const QString &cashDocNo, const QString &sum)
{
    // The notice's EDRefID points at the entry added with the same edNo and author; its CashDocNo
    // and Sum are what a match by number and sum compares.
    std::unique_ptr<CED> notice(readDocument(
        QStringLiteral("<ed:ED222 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"%1\" EDDate=\"2024-04-15\" "
                       "EDAuthor=\"4525000000\" CashDocNo=\"%2\" Sum=\"%3\"><ed:EDRefID EDNo=\"%4\" "
                       "EDDate=\"2024-04-15\" EDAuthor=\"4525101000\"/></ed:ED222>")
            .arg(ownNo, cashDocNo, sum, edNo)
            .toUtf8()));
    // QVERIFY returns only from this helper, so the caller's test goes on after a failed parse.
    QVERIFY(notice);
    docIndex.add(notice.get(), QString());
}

// The log lines, without their time stamps.
QStringList logLines(const QPlainTextEdit &log)
{
    return normalisedLog(log).split(QLatin1Char('\n'));
}

// The normalised log of a scan of the tree and a reconciliation of its
// statement, from a fresh start.
QStringList reconciledLog(const CScratchTree &tree)
{
    // Clears first, so that two calls in one test each start from an empty index; when no
    // statement was indexed, the result is empty.
    CAnalysis::clearAll();
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scan();
    std::unique_ptr<CED211> statement = copyOfIndexedStatement();
    if (!statement)
        return {};
    output.log.clear();
    analysis.setStatement(statement.get());
    analysis.exec();
    return normalisedLog(output.log, {{tree.path(), QStringLiteral("<tree>")}}).split(QLatin1Char('\n'));
}

} // namespace

void TestAnalysis::init()
{
    CAnalysis::clearAll();
    // symlinksAndLargeFilesAreSkipped lowers the limit, so it is put back before each test.
    repository.maxFileSize = kMaxFileSize;
}

void TestAnalysis::treeReconcilesToExpectedLog()
{
    CScratchTree tree;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    // The scan fills the index, and the pane is cleared after it, so the golden text holds only
    // exec's lines.
    analysis.scan();
    std::unique_ptr<CED211> statement = copyOfIndexedStatement();
    QVERIFY(statement);
    output.log.clear();

    analysis.setStatement(statement.get());
    const CAnalysisCounts counts = analysis.exec();

    const QString broken = tree.path(QStringLiteral("sent/ED_20240415_000107.xml"));
    const QString log = normalisedLog(output.log, {{readerReason(broken), QStringLiteral("<reason>")},
                                                   {tree.path(), QStringLiteral("<tree>")}});
    QFile expected(fixturePath(QStringLiteral("tree.log")));
    // When the golden file is missing, prints the actual log and the reader's message, so the
    // golden text can be written from them.
    if (!expected.open(QIODevice::ReadOnly))
        qWarning().noquote() << log << "\n" << readerReason(broken);
    QCOMPARE(log, QString::fromUtf8(expected.readAll()));
    QCOMPARE(counts.operations, 15);
    QCOMPARE(counts.errors, 9);
    QCOMPARE(output.counts.text(), QStringLiteral("Результаты выверки: всего: 15, ошибок: 9"));
    QVERIFY(output.time.text().startsWith(QStringLiteral("Выполнено: ")));
}

void TestAnalysis::reportLineFormat_data()
{
    // Each case gives the arguments to reportLine and the exact line it must write.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // The key is shown as EDNo, date converted from 2024-03-05 to 05.03.2024, and author.
    QTest::newRow("with key") << "Дт" << true << "T" << ">>> Дт (15, 05.03.2024, A1): T";
    QTest::newRow("without key") << "" << false << "Ошибок нет." << ">>> Ошибок нет.";
    // Without a key, the prefix is joined to the text with no space between them.
    QTest::newRow("prefix joins text") << "ED211" << false << "x" << ">>> ED211x";
}

void TestAnalysis::reportLineFormat()
{
    QFETCH(QString, prefix);
    QFETCH(bool, withKey);
    QFETCH(QString, text);
    QFETCH(QString, line);
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    const CDocKey key(QStringLiteral("15"), QStringLiteral("2024-03-05"), QStringLiteral("A1"));
    analysis.reportLine(prefix, withKey ? &key : nullptr, text);
    QCOMPARE(output.log.toPlainText(), line);
}

void TestAnalysis::logAndCaptionFormats()
{
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    const QDateTime before = QDateTime::currentDateTime();
    analysis.log(QStringLiteral("строка"));
    const QString line = output.log.toPlainText();
    // A log line is a bracketed local time stamp, dd.MM.yyyy hh:mm:ss, then a space and the text.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\] строка$"))
                 .match(line).hasMatch(), qPrintable(line));
    const QDateTime stamp = QDateTime::fromString(line.mid(1, 19), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QVERIFY(qAbs(stamp.secsTo(before)) <= 1);

    // Milliseconds are shown as seconds with two decimals: 1500 gives 1.50.
    analysis.showProgress(QStringLiteral("Выполнение:"), 1500);
    QCOMPARE(output.time.text(), QStringLiteral("Выполнение: 1.50"));
    analysis.showProgress(QStringLiteral("Выполнение:"), 0);
    QCOMPARE(output.time.text(), QStringLiteral("Выполнение: 0.00"));
    CAnalysisCounts counts;
    counts.operations = 2;
    counts.errors = 1;
    CAnalysisCounts more;
    more.operations = 3;
    // Adds field by field: operations 2 + 3 = 5, and errors 1 + 0 = 1.
    counts += more;
    analysis.showProgress(QStringLiteral("Выверка:"), counts);
    QCOMPARE(output.counts.text(), QStringLiteral("Выверка: всего: 5, ошибок: 1"));

    // Empties the pane and both captions.
    analysis.clearOutput();
    QVERIFY(output.log.toPlainText().isEmpty());
    QVERIFY(output.time.text().isEmpty());
    QVERIFY(output.counts.text().isEmpty());
}

void TestAnalysis::withoutOutputNothingIsShown()
{
    CAnalysisAbstract attached;
    CAnalysisOutput output(attached);
    // The detached analysis has no output; its calls must leave the first analysis's pane
    // untouched.
    CAnalysisAbstract detached; // another analysis leaves the first one's pane alone
    detached.log(QStringLiteral("a"));
    detached.showStatus(QStringLiteral("b"));
    detached.clearOutput();
    attached.log(QStringLiteral("c"));
    QVERIFY(output.log.toPlainText().endsWith(QLatin1String("] c")));

    // The pane is deleted after setOutput, with null captions; the test passes when the later
    // calls return without touching it.
    auto *pane = new QPlainTextEdit;
    CAnalysisAbstract analysis;
    analysis.setOutput(pane, nullptr, nullptr);
    delete pane;
    analysis.log(QStringLiteral("after the pane is gone"));
    analysis.showStatus(QStringLiteral("no caption"));
}

void TestAnalysis::scanReadsNewFilesOnceAndRetriesFailures()
{
    CScratchTree tree;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    const QString broken = tree.path(QStringLiteral("sent/ED_20240415_000107.xml"));
    const QString failure = QStringLiteral("[time] Файл %1 не прочитан: %2").arg(broken, readerReason(broken));

    // Returns the number of files read: 11 of the tree's 12, as one is broken, and all 12 count as
    // new.
    QCOMPARE(analysis.scanFiles(), 11);
    QCOMPARE(output.counts.text(), QStringLiteral("Анализ файлов: 12. Новых: 12, всего: 12"));
    QVERIFY(output.time.text().startsWith(QStringLiteral("Выполнение: ")));
    QCOMPARE(logLines(output.log), QStringList{failure});

    output.log.clear();
    // Nothing is read again, but the failed file is counted as new and logged at every scan.
    QCOMPARE(analysis.scanFiles(), 0);
    QCOMPARE(output.counts.text(), QStringLiteral("Анализ файлов: 12. Новых: 1, всего: 12"));
    QCOMPARE(logLines(output.log), QStringList{failure});

    QFile source(fixturePath(QStringLiteral("tree/sent/ED_20240415_000101.xml")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The broken file becomes a valid copy of payment 101 numbered 107, so the next scan reads it
    // and indexes it under its own key.
    QVERIFY(writeFile(broken, source.readAll().replace("EDNo=\"101\"", "EDNo=\"107\"")));
    output.log.clear();
    QCOMPARE(analysis.scanFiles(), 1);
    QVERIFY(output.log.toPlainText().isEmpty());
    QVERIFY(docIndex.paymentMap.contains(CDocKey(QStringLiteral("107"), QStringLiteral("2024-04-15"),
                                                 QStringLiteral("4525101000"))));
}

// The scan goes on past a file whose read runs out of memory, and reads it
// at the next scan.
void TestAnalysis::fileWithoutMemoryIsLoggedAndRetried()
{
    CScratchTree tree;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    // With one allocation failure armed, one more file than usual fails: 10 of 12 read, with the
    // reader's line and an out-of-memory line whose path is repeated, which is what the \\1 in the
    // pattern checks.
    AllocFailure::failAfter(1, sizeof(CED101));
    QCOMPARE(analysis.scanFiles(), 10);
    AllocFailure::disarm();
    const QString broken = tree.path(QStringLiteral("sent/ED_20240415_000107.xml"));
    const QString failure = QStringLiteral("[time] Файл %1 не прочитан: %2").arg(broken, readerReason(broken));
    const QStringList lines = logLines(output.log);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.contains(failure));
    const QRegularExpression memory(QStringLiteral("^\\[time\\] Файл (.+) не прочитан: "
                                                   "Недостаточно памяти для чтения файла \\1$"));
    QVERIFY2(lines.indexOf(memory) >= 0, qPrintable(lines.join('\n')));

    // With the failure disarmed, only the file that ran out of memory is read; the broken one
    // still fails.
    QCOMPARE(analysis.scanFiles(), 1);
}

// A file the reader refused is logged at every scan, but read again only
// once it has changed: a read of it would now run out of memory.
void TestAnalysis::refusedFileIsReadAgainOnlyOnceChanged()
{
    CScratchTree tree;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    const QString broken = tree.path(QStringLiteral("sent/ED_20240415_000107.xml"));
    const QString failure = QStringLiteral("[time] Файл %1 не прочитан: %2").arg(broken, readerReason(broken));
    QCOMPARE(analysis.scanFiles(), 11);

    output.log.clear();
    // Were the refused file read again, this armed failure would change its log line; an unchanged
    // line shows it was not read.
    AllocFailure::failAfter(1, sizeof(CED101));
    // Disarms even when a check returns early, so later tests allocate normally.
    const auto disarm = qScopeGuard([] { AllocFailure::disarm(); });
    QCOMPARE(analysis.scanFiles(), 0);
    QCOMPARE(logLines(output.log), QStringList{failure});

    QFile file(broken);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Moves the modification time five seconds ahead, so the file counts as changed; it is read
    // again and now runs out of memory.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    output.log.clear();
    QCOMPARE(analysis.scanFiles(), 0);
    QCOMPARE(logLines(output.log),
             QStringList{QStringLiteral("[time] Файл %1 не прочитан: %2").arg(broken, outOfMemoryText(broken))});
}

// A file of a kind the program does not read, by itself or in an envelope,
// is logged as such, not as a broken file.
void TestAnalysis::kindNotReadIsNamed()
{
    CScratchTree tree;
    const QByteArray ed710 = "<?xml version=\"1.0\"?>\n<ed:ED710 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\"/>\n";
    const QString single = tree.path(QStringLiteral("received/ED710_20240415_000001.xml"));
    const QString wrapped = tree.path(QStringLiteral("received/ED710_20240415_000002.xml"));
    QVERIFY(writeFile(single, ed710));
    // The same message once bare and once base64-encoded in a SigEnvelope's Object; each gets its
    // own line naming the kind, and the wrapped one also names the envelope.
    QVERIFY(writeFile(wrapped, "<?xml version=\"1.0\"?>\n<sen:SigEnvelope xmlns:sen=\"urn:cbr-ru:dsig:env:v1.1\">"
                               "<sen:Object>" + ed710.toBase64() + "</sen:Object></sen:SigEnvelope>\n"));
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scanFiles();
    const QStringList lines = logLines(output.log);
    QVERIFY2(lines.contains(QStringLiteral("[time] Файл %1 не прочитан: ЭС вида ED710 программа не читает").arg(single)),
             qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(
        QStringLiteral("[time] Файл %1 не прочитан: ЭС вида ED710 в конверте SigEnvelope программа не читает").arg(wrapped)));
}

void TestAnalysis::kindNotReadLeavesFindings_data()
{
    QTest::addColumn<bool>("mended"); // the tree's broken file removed
    QTest::newRow("the fixture tree") << false;
    QTest::newRow("without its broken file") << true;
}

// A message of a kind the program does not read, such as a directory of
// participants, is named but is no file left out: the findings stay those
// of the tree without it.
void TestAnalysis::kindNotReadLeavesFindings()
{
    QFETCH(bool, mended);
    CScratchTree tree;
    if (mended)
        QVERIFY(QFile::remove(tree.path(QStringLiteral("sent/ED_20240415_000107.xml"))));
    // With the broken file present, findings defer to unread files; without it, document 517 is
    // reported as missing.
    const QStringList before = reconciledLog(tree);
    QVERIFY(before.size() > 10);
    QCOMPARE(before.join('\n').contains(QStringLiteral("непрочитанных")), !mended);
    QCOMPARE(before.join('\n').contains(QStringLiteral("отсутствует документ N 517")), mended);

    const QString name = QStringLiteral("received/ED807_20240415_000001.xml");
    QVERIFY(writeFile(tree.path(name), "<?xml version=\"1.0\"?>\n<ed:ED807 xmlns:ed=\"urn:cbr-ru:ed:v2.0\" "
                                       "EDNo=\"1\" EDDate=\"2024-04-15\" EDAuthor=\"4525000000\"/>\n"));
    const QStringList after = reconciledLog(tree);
    const QString named = QStringLiteral("Файл <tree>/%1 не прочитан: ЭС вида ED807 программа не читает").arg(name);
    QVERIFY2(after.contains(QStringLiteral("[time] ") + named), qPrintable(after.join('\n')));
    // The ED807 adds a scan line, a header counting one unread kind, and a block made of a blank
    // line, the report line and another blank line.
    const int header = after.indexOf(QStringLiteral("[time] В каталогах сканирования имеются ЭС видов, которые "
                                                    "программа не читает (1); в выверке они не участвуют:"));
    QVERIFY2(header >= 0, qPrintable(after.join('\n')));
    QCOMPARE(after.mid(header + 1, 3), (QStringList{QString(), ">>> " + named, QString()}));
    QStringList rest = after;
    // Erases the header and its three following lines, four in all; with the scan line also
    // removed, the log is the same as before the ED807.
    rest.erase(rest.begin() + header, rest.begin() + header + 4);
    rest.removeAll(QStringLiteral("[time] ") + named);
    QCOMPARE(rest, before);
}

void TestAnalysis::unusableDirectoryIsOneLogLine_data()
{
    QTest::addColumn<QString>("sentDir");
    QTest::addColumn<QString>("line");
    // Empty and relative paths get the same refusal; a missing path and a path to a regular file
    // are both reported as not found.
    QTest::newRow("empty") << ""
                           << "[time] Каталог отправленных файлов не настроен: параметр SndDir пуст или задан "
                              "относительным путем.";
    QTest::newRow("relative") << "sent"
                              << "[time] Каталог отправленных файлов не настроен: параметр SndDir пуст или задан "
                                 "относительным путем.";
    QTest::newRow("missing") << "<tree>/missing" << "[time] Каталог отправленных файлов <tree>/missing не найден.";
    QTest::newRow("a file") << "<tree>/received/ED211_20240415_000900.xml"
                            << "[time] Каталог отправленных файлов <tree>/received/ED211_20240415_000900.xml не найден.";
}

void TestAnalysis::unusableDirectoryIsOneLogLine()
{
    QFETCH(QString, sentDir);
    QFETCH(QString, line);
    CScratchTree tree;
    // The current directory holds message files: none of them may be read.
    const QString current = QDir::currentPath();
    // With the tree as current directory, a relative SndDir would resolve to real message files,
    // so the refusal is what keeps them from being read.
    QDir::setCurrent(tree.path());
    Settings::SndDir = QString(sentDir).replace(QLatin1String("<tree>"), tree.path());
    // ChkDir names the sent directory through received/.., so two files are read from it as
    // received files, while sentFiles stays empty and no confirmation or statement is indexed.
    Settings::ChkDir = tree.path(QStringLiteral("received/../sent"));
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    const int read = analysis.scanFiles();
    // Restored before any check can return, so later tests keep the original current directory.
    QDir::setCurrent(current);

    QCOMPARE(read, 2);
    QVERIFY(repository.sentFiles.isEmpty());
    QCOMPARE(normalisedLog(output.log, {{tree.path(), QStringLiteral("<tree>")}}).split(QLatin1Char('\n')).first(),
             line);
    QVERIFY(docIndex.confirmationMap.isEmpty());
    QVERIFY(docIndex.statementMap.isEmpty());
}

void TestAnalysis::symlinksAndLargeFilesAreSkipped()
{
    CScratchTree tree;
    const QString link = tree.path(QStringLiteral("received/link.xml"));
    QVERIFY(QFile::link(tree.path(QStringLiteral("sent/ED_20240415_000101.xml")), link));
    const QString large = tree.path(QStringLiteral("received/ED211_20240415_000900.xml"));
    // One byte below the statement's size: for a file of N bytes, the line gives N against a limit
    // of N - 1.
    repository.maxFileSize = QFileInfo(large).size() - 1;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scanFiles();

    const QStringList lines = logLines(output.log);
    QVERIFY(lines.contains(QStringLiteral("[time] Файл %1 пропущен: символическая ссылка.").arg(link)));
    QVERIFY(lines.contains(QStringLiteral("[time] Файл %1 пропущен: размер %2 байт больше допустимого (%3 байт).")
                               .arg(large, QString::number(repository.maxFileSize + 1),
                                    QString::number(repository.maxFileSize))));
    QVERIFY(docIndex.statementMap.isEmpty());
    QCOMPARE(docIndex.duplicates.size(), 2); // the payment behind the link is not met twice

    // With the limit restored, the statement is read on the next scan, while the link is skipped
    // and logged again.
    output.log.clear();
    repository.maxFileSize = kMaxFileSize;
    analysis.scanFiles();
    QCOMPARE(docIndex.statementMap.size(), 1);
    QVERIFY(logLines(output.log).contains(QStringLiteral("[time] Файл %1 пропущен: символическая ссылка.").arg(link)));
}

// A named pipe among the message files is passed over without a word and
// without waiting on it.
void TestAnalysis::pipesAreSkipped()
{
    CScratchTree tree;
    const QString pipe = tree.path(QStringLiteral("received/ED_20240415_000999.xml"));
    // A FIFO with a message-file name; reading it would block, so the watchdog makes such a read
    // fail instead of hanging.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    CPipeWatchdog watchdog(pipe);
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scanFiles();
    QVERIFY(!watchdog.fired());
    QVERIFY(!output.log.toPlainText().contains(pipe));
    QCOMPARE(docIndex.statementMap.size(), 1);
}

// A statement whose three credit entries refer to payments of a PacketEPD
// of more than 64 MiB: the scan reads the packet, as the window's own open
// does, and finds each entry. The packet holds few payments, spread with
// blank lines, so that reading it takes little time and memory.
void TestAnalysis::packetPast64MiBIsRead()
{
    QTemporaryDir dir;
    Settings::SndDir = dir.filePath(QStringLiteral("sent"));
    Settings::ChkDir = dir.filePath(QStringLiteral("received"));
    QVERIFY(QDir().mkpath(Settings::SndDir) && QDir().mkpath(Settings::ChkDir));
    const QString path = Settings::ChkDir + QStringLiteral("/PacketEPD_20240415_000056.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ed:PacketEPD xmlns:ed=\"urn:cbr-ru:ed:v2.0\" EDNo=\"56\" "
               "EDDate=\"2024-04-15\" EDAuthor=\"4583001000\" EDQuantity=\"3\" Sum=\"6000\" SystemCode=\"01\">\n");
    // Each payment is followed by 22 lines of 1 MiB of blanks, so 3 × 22 MiB = 66 MiB of padding
    // alone passes 64 MiB.
    const QByteArray blank(1024 * 1024, ' ');
    CED211 statement;
    for (int payment = 1; payment <= 3; ++payment) {
        const QByteArray number = QByteArray::number(4000 + payment);
        file.write("<ed:ED101 EDNo=\"" + number + "\" EDDate=\"2024-04-15\" EDAuthor=\"4583001000\" TransKind=\"01\" "
                   "Priority=\"5\" SystemCode=\"01\" PaytKind=\"1\" Sum=\"2000\"><ed:AccDoc AccDocNo=\"" + number +
                   "\" AccDocDate=\"2024-04-15\"/></ed:ED101>\n");
        for (int i = 0; i < 22; ++i)
            QCOMPARE(file.write(blank + '\n'), qint64(blank.size() + 1));
        // Credit entries 4001 to 4003 for 2000; the author is set to the packet's, so each entry
        // key matches a payment in it.
        CTransInfo *entry = addEntry(statement, QStringLiteral("2"), QString::fromLatin1(number), QStringLiteral("2000"));
        entry->EDRefID.EDAuthor = QStringLiteral("4583001000");
    }
    file.write("</ed:PacketEPD>\n");
    file.close();
    QVERIFY(QFileInfo(path).size() > 64 * 1024 * 1024);

    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    // No scan is called here; exec reads the directories itself.
    const QStringList lines = reportLines(analysis, output, &statement);
    QVERIFY2(!output.log.toPlainText().contains(path), qPrintable(output.log.toPlainText()));
    // The first report line is the statement's own header; after it, no errors.
    QCOMPARE(lines.mid(1), QStringList{QStringLiteral("Ошибок нет.")});
    QCOMPARE(output.counts.text(), QStringLiteral("Результаты выверки: всего: 3, ошибок: 0"));
}

void TestAnalysis::leftOutFileIsNamed_data()
{
    // What stands in place of the tree's broken payment file.
    QTest::addColumn<QString>("kind");
    QTest::newRow("broken XML") << "broken";
    QTest::newRow("past 512 MiB") << "large";
    QTest::newRow("symbolic link") << "link";
}

// A file the scan leaves out is named among the findings, and what it may
// hold is not reported as missing: each document, confirmation or notice
// not found may be in it. Once it is gone, they are missing.
void TestAnalysis::leftOutFileIsNamed()
{
    QFETCH(QString, kind);
    CScratchTree tree;
    const QString file = tree.path(QStringLiteral("sent/ED_20240415_000107.xml"));
    QString reason = readerReason(file);
    if (kind == QLatin1String("large")) {
        QFile large(file);
        // One byte over kMaxFileSize, which the expected reason gives as 536870912 bytes.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(kMaxFileSize + 1));
        reason = QStringLiteral("размер 536870913 байт больше допустимого (536870912 байт)");
    } else if (kind == QLatin1String("link")) {
        QFile source(fixturePath(QStringLiteral("tree/sent/ED_20240415_000101.xml")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // A readable copy of payment 101 renumbered 107 is placed outside sent, and the file is
        // replaced by a link to it; the link is still left out.
        const QString target = tree.path(QStringLiteral("ED_20240415_000107.xml"));
        QVERIFY(writeFile(target, source.readAll().replace("EDNo=\"101\"", "EDNo=\"107\"")));
        QVERIFY(QFile::remove(file) && QFile::link(target, file));
        reason = QStringLiteral("символическая ссылка");
    }
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scanFiles();
    std::unique_ptr<CED211> statement = copyOfIndexedStatement();
    QVERIFY(statement);

    const QStringList lines = reportLines(analysis, output, statement.get());
    QVERIFY2(lines.contains(QStringLiteral("Файл %1 не прочитан: %2").arg(file, reason)), qPrintable(lines.join('\n')));
    // Each unmatched debit finding defers to the unread file instead of calling the item missing.
    for (const QString &line :
         {QStringLiteral("Дт (107, 15.04.2024, 4525101000): не найден документ N 517 на сумму 10-00: он может быть в "
                         "непрочитанных файлах."),
          QStringLiteral("Дт (104, 15.04.2024, 4525101000): не найдено подтверждение ED206 для документа N 514 на "
                         "сумму 980000-00: оно может быть в непрочитанных файлах."),
          QStringLiteral("Дт (206, 15.04.2024, 4525101000): не найдено извещение ED222 для кассового документа N "
                         "000190 на сумму 3000-00: оно может быть в непрочитанных файлах.")})
        QVERIFY2(lines.contains(line), qPrintable(line));
    QVERIFY(lines.filter(QStringLiteral("отсутствует")).isEmpty());
    QVERIFY(lines.filter(QStringLiteral("не получено")).isEmpty());
    QCOMPARE(output.counts.text(), QStringLiteral("Результаты выверки: всего: 15, ошибок: 9"));

    // With the file gone, nothing is left unread, so the rerun of exec reports document 517 as
    // missing.
    QVERIFY(QFile::remove(file));
    const QStringList after = reportLines(analysis, output, statement.get());
    QVERIFY(after.filter(QStringLiteral("не прочитан")).isEmpty());
    QVERIFY(after.filter(QStringLiteral("непрочитанных")).isEmpty());
    QVERIFY(after.contains(
        QStringLiteral("Дт (107, 15.04.2024, 4525101000): отсутствует документ N 517 на сумму 10-00.")));
}

void TestAnalysis::changedAndRemovedFilesLeaveTheIndex()
{
    CScratchTree tree;
    // No file is left unread: what is not found is missing.
    QVERIFY(QFile::remove(tree.path(QStringLiteral("sent/ED_20240415_000107.xml"))));
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scanFiles();
    std::unique_ptr<CED211> statement = copyOfIndexedStatement();
    QVERIFY(statement);
    // The tree indexes two duplicate documents.
    QCOMPARE(docIndex.duplicates.size(), 2);

    // The single ED101 becomes another payment: its copy in the packet stays.
    const QString single = tree.path(QStringLiteral("sent/ED_20240415_000101.xml"));
    QFile file(single);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Renumbers payment 101 to 111; the modification time is then moved ahead, so the change is
    // seen even within the same second.
    const QByteArray changed = file.readAll().replace("EDNo=\"101\"", "EDNo=\"111\"");
    file.close();
    QVERIFY(writeFile(single, changed));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    // The packet of confirmations and the notice goes away.
    QVERIFY(QFile::remove(tree.path(QStringLiteral("received/PacketESID_20240415_000740.xml"))));

    // exec rescans and picks up the rewritten and the removed files.
    const QStringList lines = reportLines(analysis, output, statement.get());
    const CDocKey payment(QStringLiteral("111"), QStringLiteral("2024-04-15"), QStringLiteral("4525101000"));
    QVERIFY(docIndex.paymentMap.contains(payment));
    // The first entry's payment is now the copy inside packet 102, and one duplicate is left.
    QCOMPARE(docIndex.paymentMap.value(key(statement->TransInfo.at(0)->EDRefID))->packetEdNo, QStringLiteral("102"));
    QCOMPARE(docIndex.duplicates.size(), 1);
    // With the confirmation packet gone, confirmations are reported as not received and the notice
    // as missing.
    QVERIFY(lines.contains(QStringLiteral(
        "Дт (103, 15.04.2024, 4525101000): не получено подтверждение ED206 для документа N 513 на сумму 27500-50.")));
    QVERIFY(lines.contains(QStringLiteral(
        "Дт (201, 15.04.2024, 4525101000): отсутствует извещение ED222 для кассового документа N 000187 на сумму "
        "50000-00.")));
    QVERIFY(lines.contains(QStringLiteral(
        "Кт (3104, 15.04.2024, 4583001000): не получено подтверждение ED206 для документа N 80 на сумму 25000-00.")));
}

void TestAnalysis::renamedFileIsNoDuplicate()
{
    CScratchTree tree;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scanFiles();
    const int payments = docIndex.paymentMap.size();
    QVERIFY(QFile::rename(tree.path(QStringLiteral("received/PacketEPD_20240415_000055.xml")),
                          tree.path(QStringLiteral("received/PacketEPD_20240415_000055.xml.done"))));
    // The renamed file is read again, yet the payment count and the duplicates stay the same, so
    // its old index entries were replaced rather than kept beside the new ones.
    QCOMPARE(analysis.scanFiles(), 1);
    QCOMPARE(docIndex.paymentMap.size(), payments);
    QCOMPARE(docIndex.duplicates.size(), 2);
}

void TestAnalysis::cashNoticeSatisfiesOneEntry_data()
{
    // Entries: DC, EDNo, CashDocNo, Sum; notices: own number, EDRefID number,
    // CashDocNo, Sum. The entries whose notice is missing, by EDNo.
    QTest::addColumn<QList<QStringList>>("entries");
    QTest::addColumn<QList<QStringList>>("notices");
    QTest::addColumn<QStringList>("missing");
    // A notice that refers to the entry by key satisfies it, even when its cash number and sum
    // differ.
    QTest::newRow("by key") << QList<QStringList>{{"1", "1", "10", "500"}}
                            << QList<QStringList>{{"901", "1", "99", "1"}} << QStringList{};
    QTest::newRow("by number and sum") << QList<QStringList>{{"1", "1", "10", "500"}}
                                       << QList<QStringList>{{"901", "7", "10", "500"}} << QStringList{};
    // Sums are compared as written, so "0500" does not match "500".
    QTest::newRow("sum written otherwise") << QList<QStringList>{{"1", "1", "10", "500"}}
                                           << QList<QStringList>{{"901", "7", "10", "0500"}} << QStringList{"1"};
    QTest::newRow("one notice, two entries")
        << QList<QStringList>{{"1", "1", "10", "500"}, {"2", "2", "10", "500"}}
        << QList<QStringList>{{"901", "7", "10", "500"}} << QStringList{"2"};
    QTest::newRow("two notices, two entries")
        << QList<QStringList>{{"1", "1", "10", "500"}, {"2", "2", "10", "500"}}
        << QList<QStringList>{{"901", "7", "10", "500"}, {"902", "8", "10", "500"}} << QStringList{};
    // The notice refers to entry 2 and is taken by it, so entry 1 cannot claim it by number and
    // sum.
    QTest::newRow("a notice found by key is not taken again")
        << QList<QStringList>{{"1", "1", "10", "500"}, {"1", "2", "10", "500"}}
        << QList<QStringList>{{"901", "2", "10", "500"}} << QStringList{"1"};
    // Two entries share the key of EDNo 3; the one notice satisfies one of them, and the other is
    // reported.
    QTest::newRow("an entry named twice takes the notice once")
        << QList<QStringList>{{"1", "3", "10", "500"}, {"2", "3", "10", "500"}}
        << QList<QStringList>{{"901", "3", "10", "500"}} << QStringList{"3"};
}

void TestAnalysis::cashNoticeSatisfiesOneEntry()
{
    QFETCH(QList<QStringList>, entries);
    QFETCH(QList<QStringList>, notices);
    QFETCH(QStringList, missing);
    // With no directories, the scan in exec reads no files, and the entries meet only the notices
    // indexed here.
    Settings::SndDir.clear();
    Settings::ChkDir.clear();
    for (const QStringList &notice : notices)
        indexNotice(notice[0], notice[1], notice[2], notice[3]);
    CED211 statement;
    for (const QStringList &entry : entries)
        addEntry(statement, entry[0], entry[1], entry[3], entry[2]);
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);

    QStringList missed;
    for (const QString &line : reportLines(analysis, output, &statement))
        if (line.contains(QStringLiteral("отсутствует извещение ED222")))
            missed.append(line.section(QLatin1Char('('), 1).section(QLatin1Char(','), 0, 0));
    QCOMPARE(missed, missing);
}

void TestAnalysis::sideSwitches_data()
{
    QTest::addColumn<bool>("debit");
    QTest::addColumn<bool>("credit");
    // Counts for each combination of the debit and credit switches over the tree's statement;
    // "sides" ends the start-of-analysis log line.
    QTest::addColumn<int>("operations");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("sides");
    QTest::newRow("both") << true << true << 15 << 9 << "ДА, по кредиту: ДА";
    QTest::newRow("debit") << true << false << 10 << 7 << "ДА, по кредиту: НЕТ";
    QTest::newRow("credit") << false << true << 7 << 5 << "НЕТ, по кредиту: ДА";
    // Entries without a known mark are reconciled whatever the switches say.
    QTest::newRow("neither") << false << false << 2 << 3 << "НЕТ, по кредиту: НЕТ";
}

void TestAnalysis::sideSwitches()
{
    QFETCH(bool, debit);
    QFETCH(bool, credit);
    QFETCH(int, operations);
    QFETCH(int, errors);
    QFETCH(QString, sides);
    CScratchTree tree;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scanFiles();
    std::unique_ptr<CED211> statement = copyOfIndexedStatement();
    analysis.setStatement(statement.get());
    // Set before exec, which logs both switches when it starts.
    analysis.setSides(debit, credit);
    const CAnalysisCounts counts = analysis.exec();
    QCOMPARE(counts.operations, operations);
    QCOMPARE(counts.errors, errors);
    QVERIFY(logLines(output.log).contains(
        QStringLiteral("[time] Начало анализа. Выполнять выверку документов по дебету: ") + sides));
}

void TestAnalysis::fileDataIsNeverSubstituted()
{
    Settings::SndDir.clear();
    Settings::ChkDir.clear();
    CED211 statement;
    // Fields hold %-markers; every line shows them literally, so no text read from the file is
    // passed to a further QString::arg.
    statement.Acc = QStringLiteral("%2%3");
    statement.AbstractDate = QStringLiteral("%1");
    statement.EndTime = QStringLiteral("%2");
    CTransInfo *entry = addEntry(statement, QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("%1"));
    entry->AccDocNo = QStringLiteral("%2");
    entry = addEntry(statement, QStringLiteral("%1"), QStringLiteral("6"), QStringLiteral("100"),
                     QStringLiteral("%2"));
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    const QStringList lines = reportLines(analysis, output, &statement);
    // The number column is right-aligned to three places ("%2" becomes " %2", "5" becomes "  5");
    // a sum of "%1" is not an amount, and "100" is shown as 1-00.
    QCOMPARE(lines, (QStringList{
                        "ED211 (, , ): Выписка по счету %2%3 на %1 %2.",
                        "Дт (5, 15.04.2024, 4525101000): отсутствует документ N  %2 на сумму не сумма.",
                        "Дт/Кт? (6, 15.04.2024, 4525101000): неизвестный признак дебета/кредита DC=\"%1\".",
                        "Дт/Кт? (6, 15.04.2024, 4525101000): отсутствует извещение ED222 для кассового документа N "
                        "%2 на сумму 1-00.",
                    }));
}

void TestAnalysis::entryAmountsThatAreNone_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("shown");
    // Sums are whole kopecks of up to 18 digits: 1250 gives 12-50, and 000000000000000005 gives
    // 0-05.
    QTest::newRow("an amount") << "1250" << "12-50";
    QTest::newRow("18 digits") << "000000000000000005" << "0-05";
    // Nineteen digits, a sign, a point or an empty field all give "не сумма" and never another
    // figure.
    QTest::newRow("19 digits") << "9999999999999999999" << "не сумма";
    QTest::newRow("negative") << "-500" << "не сумма";
    QTest::newRow("roubles with a point") << "12.50" << "не сумма";
    QTest::newRow("empty") << "" << "не сумма";
}

// The log names an entry's amount as a figure the statement holds, or as
// "не сумма", never as some other figure.
void TestAnalysis::entryAmountsThatAreNone()
{
    QFETCH(QString, sum);
    QFETCH(QString, shown);
    Settings::SndDir.clear();
    Settings::ChkDir.clear();
    CED211 statement;
    // A debit entry without a payment and a credit entry with a cash number but no notice show the
    // amount in both findings.
    addEntry(statement, QStringLiteral("1"), QStringLiteral("5"), sum);
    addEntry(statement, QStringLiteral("2"), QStringLiteral("6"), sum, QStringLiteral("77"));
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    const QStringList lines = reportLines(analysis, output, &statement);
    QCOMPARE(lines.mid(1), (QStringList{
                               "Дт (5, 15.04.2024, 4525101000): отсутствует документ N   5 на сумму " + shown + ".",
                               "Кт (6, 15.04.2024, 4525101000): отсутствует извещение ED222 для кассового документа "
                               "N 77 на сумму " + shown + ".",
                           }));
}

void TestAnalysis::statementWithoutEntries()
{
    Settings::SndDir.clear();
    Settings::ChkDir.clear();
    CED211 statement;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.setStatement(&statement);
    const CAnalysisCounts counts = analysis.exec();
    QCOMPARE(counts.operations, 0);
    QCOMPARE(counts.errors, 0);
    const QStringList lines = logLines(output.log);
    // The last three lines are the no-errors report line, the closing line with zero counts, and a
    // rule of 74 em dashes.
    QCOMPARE(lines.mid(lines.size() - 3),
             (QStringList{">>> Ошибок нет.", "[time] Анализ завершен. Проверено операций: 0, ошибок: 0.",
                          QString(74, QChar(0x2014))}));
    QCOMPARE(output.counts.text(), QStringLiteral("Результаты выверки: всего: 0, ошибок: 0"));
}

void TestAnalysis::noStatement()
{
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    // Without a statement, exec writes one report line, with no time stamp, and leaves the counts
    // caption empty.
    const CAnalysisCounts counts = analysis.exec();
    QCOMPARE(counts.operations, 0);
    QCOMPARE(output.log.toPlainText(),
             QStringLiteral(">>> ЭСИД ED211 с выпиской не загружен или не выбран. Проверки не выполнены."));
    QVERIFY(output.counts.text().isEmpty());
}

// Runs every private slot as a test, with an application object for the widgets.
QTEST_MAIN(TestAnalysis)
#include "tst_analysis.moc"
