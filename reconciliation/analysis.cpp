/*
 * Holds the process-wide repository, reader and document index, and implements the shared frame of
 * a reconciliation run: output to a log pane and two captions, the incremental file scan, and the
 * reports on what the scan met. scanFiles rescans the directories and logs each one's state. It
 * then drops from the index the documents of files changed or gone, and passes each listed file
 * not in readNames to readFile. readFile either indexes the file or records it as skipped, refused
 * or of a kind not read. The report methods read the per-directory maps and the index's record
 * lists that the scan fills, so they belong after scanFiles. Each output method does nothing while
 * its widget is unset or destroyed, since a QPointer becomes null when its object is deleted.
 */
#include "reconciliation/analysis.h"

#include "model/formatting.h"
#include "model/node.h"
#include "reconciliation/docindex.h"
#include "reconciliation/repository.h"
#include "transport/ufebsreader.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>

#include <iterator>
#include <memory>

CRepository repository;
CUfebsReader scanReader(true);
CDocIndex docIndex;

namespace {

// How the log names each scanned directory, by its index.
struct DirNames
{
    // The word the log uses for the directory's files.
    const char *kind;
    // The parameter that configures the directory, named when it is not configured.
    const char *setting;
};

// Indexed by the directory's position in repository.dirs: entry 0 is the sent files with SndDir,
// entry 1 the received ones with ChkDir.
const DirNames kDirNames[] = {
    {"отправленных", "SndDir"},
    {"полученных", "ChkDir"},
};

// The log line for a directory that could not be listed; an empty string for a listed one, which
// logDirState then keeps out of the log.
QString dirStateText(CDirState state, int index, const QString &path)
{
    const QString kind = QString::fromUtf8(kDirNames[index].kind);
    switch (state) {
    case CDirState::Listed:
        break;
    case CDirState::NotConfigured:
        return QStringLiteral("Каталог %1 файлов не настроен: параметр %2 пуст или задан относительным путем.")
            .arg(kind, QLatin1String(kDirNames[index].setting));
    case CDirState::Missing:
        return QStringLiteral("Каталог %1 файлов %2 не найден.").arg(kind, path);
    case CDirState::Unreadable:
        return QStringLiteral("Каталог %1 файлов %2 недоступен для чтения.").arg(kind, path);
    }
    // Reached for Listed, through the break, and for any value the switch does not name.
    return QString();
}

// Drops from the directory's read files those changed or gone since they
// were read, collecting their numbers; forgets the refusals of files gone.
void collectStale(CRepositoryDir &dir, QSet<int> *stale)
{
    // Every listed path, so the later loops can tell which read or refused files are gone.
    QSet<QString> listed;
    listed.reserve(dir.files->size());
    for (const QFileInfo &file : qAsConst(*dir.files)) {
        const QString path = file.absoluteFilePath();
        listed.insert(path);
        auto it = dir.readNames.find(path);
        // A file still listed whose stamp no longer matches has changed since it was read. Its
        // fileId goes to stale so its documents leave the index, and removing it from readNames
        // makes scanFiles read it again.
        if (it != dir.readNames.end() && !it->sameFile(CFileStamp::of(file))) {
            stale->insert(it->fileId);
            dir.readNames.erase(it);
        }
    }
    // erase returns the next iterator, so the loop advances only when it keeps an entry.
    for (auto it = dir.readNames.begin(); it != dir.readNames.end();) {
        if (listed.contains(it.key())) {
            ++it;
        } else {
            stale->insert(it->fileId);
            it = dir.readNames.erase(it);
        }
    }
    // Refusals of files still listed are kept even if the file changed; refusal compares stamps,
    // so a changed file is tried again anyway.
    for (auto it = dir.refused.begin(); it != dir.refused.end();)
        it = listed.contains(it.key()) ? std::next(it) : dir.refused.erase(it);
}

// How the reader refused the file when it was as it is now; null when it
// did not.
const CRefusedFile *refusal(const CRepositoryDir &dir, const QString &path, const CFileStamp &stamp)
{
    const auto found = dir.refused.constFind(path);
    // Matching the stamp as well as the path means a refused file that has since changed is parsed
    // again rather than refused from memory.
    return found != dir.refused.constEnd() && found->stamp.sameFile(stamp) ? &*found : nullptr;
}

// The reader's reason on one line.
QString unreadReason(const QString &reason)
{
    // simplified folds line breaks and runs of spaces into single spaces, so a reason of several
    // lines fits one log line.
    const QString text = reason.simplified();
    // An empty or whitespace-only reason becomes a fixed phrase.
    return text.isEmpty() ? QStringLiteral("содержимое не распознано") : text;
}

QString duplicateText(const CAnalysisRecord &record)
{
    // An empty packetEdNo marks a message read as a file of its own, not from a packet.
    if (record.packetEdNo.isEmpty())
        return QStringLiteral("дубль одиночного ЭД");
    return QStringLiteral("дубль ЭД в составе пакета EDNo=%1").arg(record.packetEdNo);
}

QString unreferencedText(const CAnalysisRecord &record)
{
    const QString text = QStringLiteral("нет ссылки EDRefID на документ, в выверке не участвует");
    if (record.packetEdNo.isEmpty())
        return text;
    return QStringLiteral("%1 (в составе пакета EDNo=%2)").arg(text, record.packetEdNo);
}

} // namespace

CAnalysisCounts &CAnalysisCounts::operator+=(const CAnalysisCounts &other)
{
    operations += other.operations;
    errors += other.errors;
    return *this;
}

// After this call the captions and log start empty.
void CAnalysis::setOutput(QPlainTextEdit *log, QLabel *time, QLabel *counts)
{
    logView = log;
    timeCaption = time;
    countsCaption = counts;
    clearOutput();
}

void CAnalysis::clearOutput()
{
    clearLog();
    clearCaptions();
}

void CAnalysis::clearLog()
{
    if (logView)
        logView->clear();
}

void CAnalysis::clearCaptions()
{
    if (timeCaption)
        timeCaption->clear();
    if (countsCaption)
        countsCaption->clear();
}

void CAnalysis::log(const QString &text)
{
    if (!logView)
        return;
    // Local time, to the second.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    logView->appendPlainText(QStringLiteral("[%1] %2").arg(stamp, text));
}

void CAnalysis::reportLine(const QString &prefix, const CDocKey *key, const QString &text)
{
    if (!logView)
        return;
    // Without a key the prefix is followed directly by the text, with no separator.
    const QString keyPart = key ? QStringLiteral(" (%1, %2, %3): ").arg(key->EDNo, fromXmlDate(key->EDDate), key->EDAuthor)
                                : QString();
    logView->appendPlainText(QStringLiteral(">>> %1%2%3").arg(prefix, keyPart, text));
}

void CAnalysis::logUnreadFile(const QString &path, const QString &reason)
{
    log(QStringLiteral("Файл %1 не прочитан: %2").arg(path, unreadReason(reason)));
}

void CAnalysis::showStatus(const QString &text)
{
    if (!countsCaption)
        return;
    countsCaption->setText(text);
    QApplication::processEvents();
}

void CAnalysis::showProgress(const QString &caption, const CAnalysisCounts &counts)
{
    if (!countsCaption)
        return;
    countsCaption->setText(QStringLiteral("%1 всего: %2, ошибок: %3")
                               .arg(caption, QString::number(counts.operations), QString::number(counts.errors)));
    // Processing events inside the loops keeps the window responsive during a long scan or
    // reconciliation.
    QApplication::processEvents();
}

void CAnalysis::showProgress(const QString &caption, int milliseconds)
{
    if (!timeCaption)
        return;
    // Milliseconds shown as seconds with two decimals, e.g. 1234 gives "1.23".
    timeCaption->setText(QStringLiteral("%1 %2").arg(caption, QString::number(milliseconds / 1000.0, 'f', 2)));
    QApplication::processEvents();
}

int CAnalysis::elapsed() const
{
    // 0 until the first scan starts the timer.
    return runStart.isValid() ? int(runStart.elapsed()) : 0;
}

int CAnalysis::scanFiles()
{
    // Started here, so elapsed covers the scan and whatever the caller does after it.
    runStart.start();
    // The total is used only in the status text.
    const int total = repository.rescan();
    QSet<int> stale;
    // Stale file ids are gathered over every directory first, then dropped in one call.
    for (int index = 0; index < int(repository.dirs.size()); ++index) {
        logDirState(index);
        collectStale(repository.dirs[index], &stale);
    }
    // Dropping before reading means a changed file's old documents leave the index before its new
    // ones arrive; otherwise the new ones would meet the old keys and be listed as duplicates.
    docIndex.dropFiles(stale);

    int seen = 0;
    int fresh = 0;
    int read = 0;
    for (CRepositoryDir &dir : repository.dirs) {
        for (const QFileInfo &file : qAsConst(*dir.files)) {
            // Files read and unchanged are skipped. Skipped and refused files are never put in
            // readNames, so they come here at every scan.
            if (!dir.readNames.contains(file.absoluteFilePath())) {
                ++fresh;
                if (readFile(dir, file))
                    ++read;
            }
            ++seen;
            showStatus(QStringLiteral("Анализ файлов: %1. Новых: %2, всего: %3")
                           .arg(QString::number(seen), QString::number(fresh), QString::number(total)));
            showProgress(QStringLiteral("Выполнение:"), elapsed());
        }
    }
    // Only files read at this scan count, not those kept from earlier scans.
    return read;
}

void CAnalysis::logDirState(int index)
{
    const CRepositoryDir &dir = repository.dirs[index];
    const QString text = dirStateText(dir.state, index, *dir.path);
    if (!text.isEmpty())
        log(text);
}

// Reads one file into the index and remembers it as read; a file that is
// not read is logged at every scan, kept among the files left out, and
// tried again once it has changed (or at once, when memory ran short).
bool CAnalysis::readFile(CRepositoryDir &dir, const QFileInfo &file)
{
    const QString path = file.absoluteFilePath();
    // Symbolic links are never read.
    if (file.isSymLink())
        return skipFile(dir, path, QStringLiteral("символическая ссылка"));
    // The size is checked before any parsing.
    if (file.size() > repository.maxFileSize)
        return skipFile(dir, path,
                        QStringLiteral("размер %1 байт больше допустимого (%2 байт)")
                            .arg(QString::number(file.size()), QString::number(repository.maxFileSize)));
    const CFileStamp stamp = CFileStamp::of(file);
    // An unchanged file refused before is not parsed again; its earlier reason is reused.
    if (const CRefusedFile *earlier = refusal(dir, path, stamp))
        return leaveOut(dir, path, *earlier);
    std::unique_ptr<CNode> root(scanReader.readFile(path, true));
    // Any old refusal is dropped: the file now either reads or gets a fresh refusal.
    dir.refused.remove(path);
    if (!root) {
        // kindNotRead decides in leaveOut whether the file is listed among the other kinds or
        // among the unread.
        const CRefusedFile refused{stamp, scanReader.errorString(), scanReader.kindNotRead()};
        // Memory may do next time.
        if (refused.reason != outOfMemoryText(path))
            dir.refused.insert(path, refused);
        return leaveOut(dir, path, refused);
    }
    // The id ties every document of this file to it, so dropFiles can remove them when the file
    // changes or goes.
    const int fileId = repository.nextFileId();
    // Top-level, so no packet number; add passes a packet's EDNo down to its messages itself.
    docIndex.add(root.get(), QString(), fileId);
    // The stamp carries fileId, which collectStale reads back when the file changes.
    dir.readNames.insert(path, CFileStamp::of(file, fileId));
    return true;
}

// "Файл path пропущен: reason."; false.
bool CAnalysis::skipFile(CRepositoryDir &dir, const QString &path, const QString &reason)
{
    log(QStringLiteral("Файл %1 пропущен: %2.").arg(path, reason));
    // No refusal is recorded here, so the link and size checks run again at every scan.
    dir.unread.insert(path, reason);
    return false;
}

// "Файл path не прочитан: reason"; false. A file of a kind not read is
// kept apart from the files left out.
bool CAnalysis::leaveOut(CRepositoryDir &dir, const QString &path, const CRefusedFile &refused)
{
    logUnreadFile(path, refused.reason);
    (refused.kindNotRead ? dir.otherKinds : dir.unread).insert(path, unreadReason(refused.reason));
    return false;
}

int CAnalysis::unreadFiles() const
{
    int count = 0;
    // otherKinds is not counted, so files of kinds never read do not make missing documents count
    // as possibly unread.
    for (const CRepositoryDir &dir : repository.dirs)
        count += dir.unread.size();
    return count;
}

void CAnalysis::reportUnread()
{
    reportFiles(QStringLiteral("В каталогах сканирования имеются непрочитанные файлы (%1); документы, не найденные в "
                               "прочитанных файлах, могут быть в них:\n"),
                &CRepositoryDir::unread);
}

void CAnalysis::reportOtherKinds()
{
    reportFiles(QStringLiteral("В каталогах сканирования имеются ЭС видов, которые программа не читает (%1); в "
                               "выверке они не участвуют:\n"),
                &CRepositoryDir::otherKinds);
}

// The header with the number of files, then "Файл path не прочитан: why"
// for each; nothing without files.
void CAnalysis::reportFiles(const QString &header, QMap<QString, QString> CRepositoryDir::*files)
{
    int count = 0;
    // Counted first so the header can carry the number and the last line can be found.
    for (const CRepositoryDir &dir : repository.dirs)
        count += (dir.*files).size();
    if (count == 0)
        return;
    log(header.arg(count));
    int reported = 0;
    for (const CRepositoryDir &dir : repository.dirs) {
        for (auto it = (dir.*files).cbegin(); it != (dir.*files).cend(); ++it) {
            // The pre-increment makes the last file's line end with an extra line break,
            // separating the list from the next log entry.
            const QString end = ++reported == count ? QStringLiteral("\n") : QString();
            reportLine(QString(), nullptr, QStringLiteral("Файл %1 не прочитан: %2%3").arg(it.key(), it.value(), end));
        }
    }
}

void CAnalysis::reportDuplicates()
{
    reportRecords(QStringLiteral("В каталогах сканирования имеются дубли %1 ЭД:\n"), docIndex.duplicates,
                  duplicateText);
}

void CAnalysis::reportUnreferenced()
{
    reportRecords(QStringLiteral("В каталогах сканирования имеются ЭС без ссылки EDRefID на документ (%1):\n"),
                  docIndex.unreferenced, unreferencedText);
}

// A header with the number of records, then one report line per record;
// the last ends with a line break.
void CAnalysis::reportRecords(const QString &header, const QVector<CAnalysisRecord> &records,
                              QString (*text)(const CAnalysisRecord &))
{
    if (records.isEmpty())
        return;
    log(header.arg(records.size()));
    for (int i = 0; i < records.size(); ++i) {
        const CAnalysisRecord &record = records.at(i);
        // The key is the record's own identification, shown in the report line.
        const CDocKey key(record);
        QString line = text(record);
        if (i == records.size() - 1)
            line += QLatin1Char('\n');
        // The element name is the line's prefix.
        reportLine(record.elementName, &key, line);
    }
}

void CAnalysis::clearAll()
{
    // Static because it acts only on the process-wide objects.
    repository.clear();
    docIndex.clear();
}
