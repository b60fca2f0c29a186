#include "model/settings.h"

#include "model/filelock.h"
#include "model/inmemorysettings.h"
#include "model/regularfile.h"
#include "model/savefile.h"
#include "model/settingslines.h"
#include "model/systemerror.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace Settings {

const QString kIniFileName = QStringLiteral("Tavrik.ini");
const qint64 kMaxIniSize = 1024 * 1024;

QString appDir;
QString iniPath;
int lockWaitMs = 10000;
std::function<void()> beforeReplace;

QString EDNo;
QString EDDate;
QString EDAuthor;
QString SystemCode;
QString Encoding;
QString HostName;
QString DatabaseName;
QString UserName;
QString SndDir;
QString ChkDir;
QString fileNum;
QString inDir;
QString outDir;
QString execMode;
QString timeout;

} // namespace Settings

namespace {

using namespace Settings;

struct Key
{
    const char *path; // group/key
    const char *fallback;
    QString *value;
    bool counter;
};

const char kEdNoKey[] = "ED/EDNo";
const char kFileNumKey[] = "File/fileNum";
const char kDayKey[] = "ED/EDDate";
const char kAuthorKey[] = "ED/EDAuthor";

// In the order the file is read and written.
const Key kKeys[] = {
    {kEdNoKey, "", &EDNo, true},
    {kDayKey, "", &EDDate, false},
    {kAuthorKey, "", &EDAuthor, false},
    {"ED/SystemCode", "01", &SystemCode, false},
    {"ED/Encoding", "UTF-8", &Encoding, false},
    {"DB/HostName", "127.0.0.1", &HostName, false},
    {"DB/DatabaseName", "./Data/scripts.db3", &DatabaseName, false},
    {"DB/UserName", "", &UserName, false},
    {"Uarm/SndDir", "", &SndDir, false},
    {"Uarm/ChkDir", "", &ChkDir, false},
    {kFileNumKey, "", &fileNum, true},
    {"File/inDir", "", &inDir, false},
    {"File/outDir", "", &outDir, false},
    {"Mode/execMode", "0", &execMode, false},
    {"Mode/timeout", "1000", &timeout, false},
};

struct Name
{
    const char *code;
    const char *name;
};

const Name kSystemCodeNames[] = {{"01", "01-НОП"}, {"02", "02-МОП"}, {"05", "05-БЭСП"}};
const Name kModeNames[] = {{"0", "РУЧНОЙ"}, {"1", "АВТОМАТ"}};

template <std::size_t N>
QString nameOf(const QString &code, const Name (&table)[N])
{
    for (const Name &entry : table)
        if (code == QLatin1String(entry.code))
            return QString::fromUtf8(entry.name);
    return QString();
}

bool initialised = false;
// What init found that the user is to be told at the start.
QString startWarningText;

// QSettings keeps a copy of each file per process and reads the file again
// only when its size or time stamp changed, so a rewrite of the same size
// within one clock tick of the file system would go unseen by another
// process. Every write therefore leaves a stamp later than the one before.
void stampLater(const QString &path, const QDateTime &before)
{
    CRegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDateTime stamp = QDateTime::currentDateTimeUtc();
    if (before.isValid() && stamp <= before)
        stamp = before.addMSecs(1);
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

QString lockError(const QString &reason)
{
    return QStringLiteral("Не удалось заблокировать файл настроек %1: %2").arg(iniPath, reason);
}

// Never without the reason: a write that fails always has one.
QString writeError(const QString &reason)
{
    return QStringLiteral("Не удалось записать файл настроек %1: %2")
        .arg(iniPath, reason.isEmpty() ? QStringLiteral("система не назвала причину") : reason);
}

// Why a file in folder was not written: what keeps the folder from new
// files, else errno's code as the call that failed left it. QSettings and
// Qt's files say no more than that a write failed; the code says why.
QString writeReason(const QString &folder, int code)
{
    const QString refusal = folderWriteRefusal(folder);
    return !refusal.isEmpty() ? refusal : code ? systemErrorText(code) : QString();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Why the last lock of the settings file could not be had when its
// folder locks no file; empty otherwise.
QString unlockableFolder;

// Takes the lock, waiting while others hold it: it fails when one holder
// keeps it for lockWaitMs, or its file cannot be had.
bool takeLock(CFileLock &lock, QString *error)
{
    QString reason;
    const CFileLock::Attempt attempt = lock.lock(lockWaitMs, &reason);
    if (attempt != CFileLock::Taken)
        setError(error, lockError(reason.isEmpty() ? QStringLiteral("он занят другим процессом") : reason));
    unlockableFolder = attempt == CFileLock::Unlockable ? lockError(reason) : QString();
    return attempt == CFileLock::Taken;
}

// The name of QSettings' lock of the settings file at file.
QString settingsLockName(const QString &file)
{
    return file + QStringLiteral(".lock");
}

// QSettings locks the file of its own when it writes, and waits half a
// minute for a lock left over by a process killed meanwhile. While the
// update lock is held nobody else writes, so such a lock is cleared here
// the way the update lock would be, and released again for QSettings.
bool clearSettingsLock(const QString &file, QString *error)
{
    CFileLock lock(settingsLockName(file), file, CFileLock::Nested);
    return takeLock(lock, error);
}

QString readError(const QString &reason = QString())
{
    const QString text = QStringLiteral("Не удалось прочитать файл настроек %1").arg(iniPath);
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

// The line, from 1, whose value QSettings would run on into the lines
// after it: one with a quote left open, or one ending in a backslash, which
// it reads as a continuation; 0 when every value ends on its own line. A
// comment, from a ';' outside quotes to the line's end, is passed over.
int runOnLine(const QByteArray &text)
{
    int line = 1;
    int quoteLine = 0;
    const auto lineEnd = [&text](int i) { return i < text.size() && (text.at(i) == '\n' || text.at(i) == '\r'); };
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (lineEnd(i)) {
            if (quoteLine)
                return quoteLine;
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            ++line;
        } else if (c == '"') {
            quoteLine = quoteLine ? 0 : line;
        } else if (c == '\\') {
            if (lineEnd(i + 1))
                return line;
            ++i;
        } else if (c == ';' && !quoteLine) {
            while (i + 1 < text.size() && !lineEnd(i + 1))
                ++i;
        }
    }
    return quoteLine;
}

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// Whether the line from begin to end holds what QSettings takes in: a
// section name closed by ']', a key with its '=' outside quotes, or a
// comment from ';'. Its quotes close and it ends in no backslash.
bool lineRead(const char *begin, const char *end)
{
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    if (begin == end || *begin == ';')
        return true;
    const char *const start = begin;
    bool quoted = false;
    for (; begin != end; ++begin) {
        const char c = *begin;
        if (c == '\\' && begin + 1 != end)
            ++begin;
        else if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == ';')
            break;
        else if (c == '=' && *start != '[')
            return true;
    }
    return *start == '[' && std::find(start, begin, ']') != begin;
}

// The first line, from 1, that QSettings would refuse as a format error,
// such as one without '=' ("# a comment" among them); 0 when there is none.
// Lines after one that runs on are not judged rightly.
int unreadLine(const QByteArray &text)
{
    const char *begin = text.constData();
    const char *const end = begin + text.size();
    if (text.startsWith(kByteOrderMark))
        begin += kByteOrderMark.size();
    for (int line = 1;; ++line) {
        const char *lineEnd = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
        if (!lineRead(begin, lineEnd))
            return line;
        if (lineEnd == end)
            return 0;
        begin = lineEnd + (*lineEnd == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    }
}

// The line, from 1, of the first fault that makes QSettings misread the
// text or refuse it; 0 when it reads the text as it stands.
int formatErrorLine(const QByteArray &text)
{
    const int runOn = runOnLine(text);
    const int unread = unreadLine(text);
    return runOn && unread ? std::min(runOn, unread) : std::max(runOn, unread);
}

// What tells one state of a file from another: its identity, size, names
// and times to the nanosecond. A file written again, in place or renamed
// onto the name, has another change time or identity even when its size
// and modification time are the same.
struct Stamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    nlink_t links = 0;
    timespec modified = {};
    timespec changed = {};

    bool operator==(const Stamp &other) const
    {
        const auto same = [](const timespec &a, const timespec &b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
               && links == other.links && same(modified, other.modified) && same(changed, other.changed);
    }
};

Stamp stampOf(const struct stat &status)
{
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_nlink, status.st_mtim, status.st_ctim};
}

// Why a file read with stamp is not written: one with other names (hard
// links) would be replaced under this name only, and the others keep the
// old text. Empty when it has one name, or none yet.
QString hardLinksRefusal(const std::optional<Stamp> &stamp)
{
    if (!stamp || stamp->links <= 1)
        return QString();
    return QStringLiteral("у файла есть и другие имена (жёстких ссылок: %1), а запись разделила бы их на разные "
                          "файлы; общий файл настроек подключают символической ссылкой")
        .arg(stamp->links);
}

// The stamp of the file at path; none when it cannot be told.
std::optional<Stamp> stampAt(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return stampOf(status);
    if (errno == ENOENT)
        return Stamp();
    return std::nullopt;
}

// The text of the file at path, empty when there is none, and the stamp of
// what was read (taken before it is read, so that a change meanwhile shows
// at the next look). False, with the reason, when it is no regular file,
// is larger than kMaxIniSize or cannot be read: a pipe or a device there
// never blocks.
bool readText(const QString &path, QByteArray *text, QString *reason, std::optional<Stamp> *stamp = nullptr)
{
    text->clear();
    if (stamp)
        *stamp = Stamp();
    if (!QFile::exists(path))
        return true;
    CRegularFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    struct stat status = {};
    if (stamp)
        *stamp = ::fstat(file.handle(), &status) == 0 ? std::optional<Stamp>(stampOf(status)) : std::nullopt;
    *text = file.read(kMaxIniSize + 1);
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    if (text->size() > kMaxIniSize) {
        *reason = QStringLiteral("размер %1 байт больше допустимого (%2 байт)")
                      .arg(QString::number(file.size()), QString::number(kMaxIniSize));
        return false;
    }
    if (const int line = formatErrorLine(*text)) {
        *reason = QStringLiteral("нарушен формат ini-файла: строка %1").arg(line);
        return false;
    }
    return true;
}

// Why QSettings could not go on with a file: a text it could not take in,
// else a read that it could not make.
QString statusError(QSettings::Status status)
{
    return readError(status == QSettings::FormatError ? QStringLiteral("нарушен формат ini-файла") : QString());
}

// A value as the file holds it: QSettings reads one holding a comma as a
// list, which is joined again.
QString textOf(const QVariant &value)
{
    return value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

// The settings file's text as read at path (the file itself, or a link to
// it), and the stamp of what was read; false, with the reason, when it
// cannot be read.
bool readIniText(const QString &path, QByteArray *text, std::optional<Stamp> *stamp, QString *error)
{
    QString reason;
    if (readText(path, text, &reason, stamp))
        return true;
    setError(error, readError(reason));
    return false;
}

// The day and author of the file when it was last read, and the stamp of
// what was read; no stamp when the last read failed.
struct LastRead
{
    std::optional<Stamp> stamp;
    QString day;
    QString author;
};

LastRead lastRead;

// Whether the file is as it was when it was last read, and read whole.
bool unchangedSinceRead()
{
    const std::optional<Stamp> now = stampAt(iniPath);
    return now && lastRead.stamp == now;
}

// Runs work on the values of the settings file, which QSettings reads from
// the text in memory, never from the file itself; nothing is written. The
// day and author read are noted with the file's stamp. False, with the
// reason, when the file cannot be read.
template <class Work>
bool readSettings(Work work, QString *error)
{
    lastRead.stamp.reset();
    QByteArray text;
    std::optional<Stamp> stamp;
    if (!readIniText(iniPath, &text, &stamp, error))
        return false;
    const CInMemorySettings copy(text);
    if (!copy.isLent()) {
        setError(error, readError(QStringLiteral("его текст не принят для чтения")));
        return false;
    }
    const QSettings &file = copy.settings();
    lastRead = {stamp, textOf(file.value(QLatin1String(kDayKey))), textOf(file.value(QLatin1String(kAuthorKey)))};
    work(file);
    return true;
}

QVariantMap valuesOf(const QSettings &file)
{
    QVariantMap values;
    const QStringList keys = file.allKeys();
    for (const QString &key : keys)
        values.insert(key, file.value(key));
    return values;
}

// QSettings reads the text after a UTF-8 byte order mark as UTF-8, and
// any other as Latin-1; it takes the mark for a fault when it writes. So
// the text of a file with the mark is read and written without it, in
// UTF-8, and the mark is put back in front.
void readAsFile(QSettings *file, bool utf8)
{
    if (utf8)
        file->setIniCodec("UTF-8");
}

// Why QSettings had no room in folder to write a text of size bytes over
// a draft of draftSize, which it does not say: while the draft and
// QSettings' lock file were there, each in blocks of its own, it wrote the
// text beside them. A write as large made now finds out; empty when it is
// taken.
QString syncRoomRefusal(const QString &folder, qint64 draftSize, qint64 size)
{
    struct stat status = {};
    const bool known = ::stat(QFile::encodeName(folder).constData(), &status) == 0 && status.st_blksize > 0;
    const qint64 block = known ? status.st_blksize : 4096;
    const auto blocks = [block](qint64 bytes) { return (bytes + block - 1) / block * block; };
    return roomRefusal(folder, blocks(draftSize) + block + blocks(size));
}

// QSettings keeps its own copy of each file it has read or written and
// answers from it while the file keeps its size and time stamp, so the
// text it wrote at path is read back under another name, from the disk.
// The text is whole when it holds the values written and, when it changed,
// ends its last line: a text cut short lacks a value, part of one or the
// end of its line. False when it is not, with the reason when asked.
bool readBack(const QString &path, bool utf8, const QVariantMap &values, const QByteArray &before, QByteArray *text,
              QString *reason = nullptr)
{
    const QString renamed = path + QLatin1Char('~');
    const auto remove = qScopeGuard([&renamed] { QFile::remove(renamed); });
    if (!QFile::rename(path, renamed)) {
        const int code = errno;
        if (reason)
            *reason = writeReason(QFileInfo(path).absolutePath(), code);
        return false;
    }
    QString unread;
    if (readText(renamed, text, &unread)) {
        QSettings file(renamed, QSettings::IniFormat);
        readAsFile(&file, utf8);
        if (file.status() == QSettings::NoError && valuesOf(file) == values
            && (*text == before || text->endsWith('\n') || text->endsWith('\r')))
            return true;
    }
    if (!reason)
        return false;
    // A text cut short says nothing of why; a look for room, made while
    // the text still takes its own, does.
    *reason = syncRoomRefusal(QFileInfo(path).absolutePath(), before.size(), qMax(before.size(), text->size()) + 1);
    if (reason->isEmpty())
        *reason = !unread.isEmpty()
                      ? unread
                      : QStringLiteral("черновик %1 прочитан не с теми значениями, что в него записаны").arg(path);
    return false;
}

// What the names of drafts, and of the files made beside them, start with
// after the settings file's name.
const QString kDraftMark = QStringLiteral(".draft-");

// The name of a draft of the settings file written at file.
QString draftName(const QString &file)
{
    return file + kDraftMark + QStringLiteral("XXXXXX");
}

// Drafts are made only under the update lock, and their writer changes
// them until it is done: one that no write has changed for ten minutes by
// the file system's clock was left by a draw that was killed, and goes,
// with the files made beside it (QSettings' lock, a read-back copy), and
// with those the locks made on the way (madeBeside). A younger one may be
// a live copy's, which this one may not be able to tell from a killed
// one's (a copy that keeps out none, or whose lock file a hand took away).
// Only the holder of lock removes them, while it still holds it.
void removeLeftDrafts(const QString &file, const CFileLock &lock, const QString &settingsLock)
{
    if (!lock.isHeld())
        return;
    const QFileInfo ini(file);
    const QByteArray drafts = QFile::encodeName(ini.fileName() + kDraftMark);
    const QByteArray locks[] = {QFile::encodeName(QFileInfo(lock.name()).fileName()),
                                QFile::encodeName(QFileInfo(settingsLock).fileName())};
    removeLeftFiles(ini.absolutePath(), [&](const QByteArray &name) {
        return name.startsWith(drafts) || CFileLock::madeBeside(locks[0], name) || CFileLock::madeBeside(locks[1], name);
    });
}

// A draft holding text, closed; false, with the reason, when it cannot be
// written whole.
bool writeDraft(QTemporaryFile *draft, const QByteArray &text, QString *reason)
{
    errno = 0;
    if (draft->open() && draft->write(text) == text.size() && draft->flush()) {
        draft->close();
        return true;
    }
    const int code = errno;
    *reason = writeReason(QFileInfo(draft->fileTemplate()).absolutePath(), code);
    return false;
}

// The text before, in which QSettings read the values old, with only the
// lines of the values that changed rewritten, when that reads back whole
// with the values written; else written, QSettings' own text.
QByteArray keptLines(const QString &file, const QByteArray &before, const QByteArray &written, bool utf8,
                     const QVariantMap &old, const QVariantMap &values)
{
    const QByteArray spliced = splicedSettingsText(before, written, old, values);
    if (spliced == written)
        return written;
    QTemporaryFile draft(draftName(file));
    QByteArray text;
    QString reason;
    return writeDraft(&draft, spliced, &reason) && readBack(draft.fileName(), utf8, values, before, &text)
                   && text == spliced
               ? spliced
               : written;
}

// QSettings counts a write as done once its last bytes are in a buffer
// that the disk may still refuse, and puts what reached the disk in place
// of the file. So work changes a draft, a copy of the settings text under
// a fresh name beside the file written; once that reads back whole, text
// becomes the text with the lines of the values changed rewritten.
template <class Work>
bool draftText(const QString &file, Work work, bool utf8, QByteArray *text, QString *error)
{
    QTemporaryFile draft(draftName(file));
    QString reason;
    if (!writeDraft(&draft, *text, &reason)) {
        setError(error, writeError(reason));
        return false;
    }
    QVariantMap old;
    QVariantMap values;
    {
        QSettings file(draft.fileName(), QSettings::IniFormat);
        readAsFile(&file, utf8);
        if (file.status() != QSettings::NoError) {
            setError(error, statusError(file.status()));
            return false;
        }
        old = valuesOf(file);
        if (!work(file, error))
            return false;
        // QSettings says only that its write failed: the folder, a look for
        // room, or else errno as its calls left it, says why.
        errno = 0;
        file.sync();
        const int code = errno;
        if (file.status() == QSettings::FormatError) {
            setError(error, statusError(file.status()));
            return false;
        }
        if (file.status() != QSettings::NoError) {
            const QString folder = QFileInfo(draft.fileName()).absolutePath();
            QString why = writeReason(folder, 0);
            if (why.isEmpty())
                why = syncRoomRefusal(folder, text->size(), text->size() + 1);
            setError(error, writeError(why.isEmpty() && code ? systemErrorText(code) : why));
            return false;
        }
        values = valuesOf(file);
    }
    const QByteArray current = *text;
    if (!readBack(draft.fileName(), utf8, values, current, text, &reason)) {
        setError(error, writeError(reason));
        return false;
    }
    *text = keptLines(file, current, *text, utf8, old, values);
    return true;
}

// The text read, as work changes it; a byte order mark stays in front.
template <class Work>
bool changedText(const QString &file, Work work, const QByteArray &read, QByteArray *text, QString *error)
{
    const bool marked = read.startsWith(kByteOrderMark);
    *text = marked ? read.mid(kByteOrderMark.size()) : read;
    if (!draftText(file, work, marked, text, error))
        return false;
    if (marked)
        text->prepend(kByteOrderMark);
    return true;
}

// Whether the settings' name still leads to file, and file is still the
// one read as text: the same file, size and times, and the same bytes,
// since a change in place of the same size within one tick of the file
// system's clock leaves the times as they were.
bool stillAsRead(const QString &file, const std::optional<Stamp> &stamp, const QByteArray &text)
{
    QByteArray now;
    QString reason;
    return stamp && writtenFile(iniPath) == file && stampAt(file) == stamp && readText(file, &now, &reason)
           && now == text;
}

// Puts text in place of file while lock is held and the file is as it
// was read, and says whether it did (replaced). The text is on disk
// before the last look, and only the rename comes after it; where the
// file system swaps two files in one step, the file that gave way is
// checked to be the one read, and given its name back if not, as if the
// last look had found it: by the bytes read, since a file system gives a
// file's inode number to the next one as soon as it goes. False when the
// text cannot be written, and when the lock file had been taken away by
// the time the file was replaced without that check: another copy may
// have taken the lock meanwhile, read the file as this one did and
// written it too.
bool replaceAsRead(const QString &file, const QByteArray &text, const std::optional<Stamp> &stamp,
                   const QByteArray &read, const CFileLock &lock, bool *replaced, QString *error)
{
    CNewFile written(file, CNewFile::Replace);
    bool looked = false;
    const auto stillWanted = [&] {
        if (beforeReplace)
            beforeReplace();
        looked = true;
        return lock.isHeld() && stillAsRead(file, stamp, read);
    };
    const CNewFile::Expected expected = {stamp && stamp->exists, read};
    QFileDevice *device = written.device();
    *replaced = device && device->write(text) == text.size() && written.commit(stillWanted, &expected);
    if (*replaced && !written.replacedExpected() && !lock.isHeld()) {
        setError(error, writeError(QStringLiteral("пока он записывался, файл блокировки %1 убрали, и другая копия "
                                                  "программы могла записать его в то же время; запись не "
                                                  "засчитана, повторите её")
                                       .arg(lock.name())));
        return false;
    }
    if (*replaced || (looked && written.errorString().isEmpty()))
        return true;
    const QString reason = written.errorString();
    setError(error, writeError(reason.isEmpty() && device ? device->errorString() : reason));
    return false;
}

// Runs work on the settings file at file (where the settings' name leads)
// while holding its update lock, beside it; work returns false (with the
// reason) to write nothing. A change that another hand makes to the file
// meanwhile is read, and work runs again on it, until the file stays as
// read for one round or lockWaitMs has passed; so it does once the lock
// is taken anew, should another hand have removed its file. The changes
// reach the file before the lock is released. False when any of it fails;
// the file then stays as it was. moved: the settings' name led elsewhere
// meanwhile.
template <class Work>
bool withLockedFile(const QString &file, Work work, bool *moved, QString *error)
{
    CFileLock lock(file + QStringLiteral(".lck"), file, CFileLock::Queued);
    if (!takeLock(lock, error) || !clearSettingsLock(file, error))
        return false;
    removeLeftDrafts(file, lock, settingsLockName(file));
    const QDeadlineTimer deadline(lockWaitMs);
    for (;;) {
        const QDateTime before = QFileInfo(file).lastModified();
        QByteArray read;
        std::optional<Stamp> stamp;
        if (!readIniText(file, &read, &stamp, error))
            return false;
        if (const QString refusal = hardLinksRefusal(stamp); !refusal.isEmpty()) {
            setError(error, writeError(refusal));
            return false;
        }
        QByteArray text;
        bool replaced = false;
        if (!changedText(file, work, read, &text, error)
            || !replaceAsRead(file, text, stamp, read, lock, &replaced, error))
            return false;
        if (replaced) {
            stampLater(file, before);
            return true;
        }
        if (!lock.isHeld()) {
            lock.unlock();
            if (!takeLock(lock, error) || !clearSettingsLock(file, error))
                return false;
            continue;
        }
        *moved = writtenFile(iniPath) != file;
        if (*moved || deadline.hasExpired()) {
            setError(error, writeError(QStringLiteral("его всё время изменяет другая программа")));
            return false;
        }
    }
}

// withLockedFile on the file the settings' name leads to: a link is
// followed, so that every copy reaching one file through links of its own
// takes the one lock beside it.
template <class Work>
bool withFile(Work work, QString *error)
{
    const QDeadlineTimer deadline(lockWaitMs);
    for (;;) {
        QString reason;
        const QString file = writtenFile(iniPath, &reason);
        if (file.isEmpty()) {
            setError(error, writeError(reason));
            return false;
        }
        bool moved = false;
        if (withLockedFile(file, work, &moved, error))
            return true;
        if (!moved || deadline.hasExpired())
            return false;
        setError(error, QString());
    }
}

const qint64 kLastCounter = std::numeric_limits<qint64>::max() - 1;
const QString kXmlDate = QStringLiteral("yyyy-MM-dd");
const int kAuthorDigits = 10;

bool allDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A counter absent from the file, or present with no text at all: one
// that starts at 1.
bool counterUnset(const QVariant &value)
{
    return !value.isValid() || (value.type() == QVariant::String && value.toString().isEmpty());
}

// Numbers of a counter reserved and not yet handed out, [next, end), and
// how many more are wanted.
struct Block
{
    qint64 next = 0;
    qint64 end = 0;
    qint64 wanted = 0;
    QString day;
    QString author;
};

struct Blocks
{
    Block edNo;
    Block fileNum;
};

std::unique_ptr<Blocks> reserved;

Block *blockOf(const char *key)
{
    if (!reserved)
        return nullptr;
    return key == kEdNoKey ? &reserved->edNo : &reserved->fileNum;
}

// Whether a number is passed over, given with the day it would belong to.
using PassedOver = std::function<bool(qint64 number, const QString &day)>;

// A number drawn, with the day and author the file held for it.
struct Drawn
{
    qint64 number = 0;
    QString day;
    QString author;
};

// The next number of block for which passedOver (when given) is false;
// 0 when the block has none left.
qint64 fromBlock(Block *block, const PassedOver &passedOver)
{
    while (block->next < block->end) {
        const qint64 number = block->next++;
        if (!passedOver || !passedOver(number, block->day))
            return number;
    }
    return 0;
}

QString judgedDayError(const QString &day)
{
    static const QRegularExpression layout(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (layout.match(day).hasMatch() && QDate::fromString(day, kXmlDate).isValid())
        return QString();
    if (day.isEmpty())
        return QStringLiteral("Операционный день (EDDate) не задан в файле настроек %1. Задайте его в настройках.")
            .arg(iniPath);
    return QStringLiteral("Операционный день (EDDate) \"%1\" в файле настроек %2 не является датой вида ГГГГ-ММ-ДД. "
                          "Задайте его в настройках.")
        .arg(day, iniPath);
}

// Why a day cannot be the operational day of messages and file names;
// empty when it is a date written YYYY-MM-DD. The same day is asked about
// at every number handed out and every read of it: the last day judged
// keeps its verdict.
QString dayError(const QString &day)
{
    struct Verdict
    {
        QString day;
        QString path;
        QString error;
    };
    static std::optional<Verdict> last;
    if (!last || last->day != day || last->path != iniPath)
        last = Verdict{day, iniPath, judgedDayError(day)};
    return last->error;
}

// Why an author cannot be that of messages; empty when it is ten digits.
QString authorError(const QString &author)
{
    if (authorValid(author))
        return QString();
    if (author.isEmpty())
        return QStringLiteral("УИС составителя ЭД (EDAuthor) не задан в файле настроек %1. Задайте его в настройках.")
            .arg(iniPath);
    return QStringLiteral("УИС составителя ЭД (EDAuthor) \"%1\" в файле настроек %2 не состоит из %3 цифр. "
                          "Задайте его в настройках.")
        .arg(author, iniPath)
        .arg(kAuthorDigits);
}

// Why a number cannot be drawn with a day and author; empty when it can.
using Refusal = QString (*)(const QString &day, const QString &author);

// A file name takes the day; a message, the day and its author.
QString nameRefusal(const QString &day, const QString &)
{
    return dayError(day);
}

QString identityRefusal(const QString &day, const QString &author)
{
    const QString error = dayError(day);
    return error.isEmpty() ? authorError(author) : error;
}

// The day and author of the file become those held; a change is told.
void adopt(const QString &day, const QString &author)
{
    if (EDDate == day && EDAuthor == author)
        return;
    EDDate = day;
    EDAuthor = author;
    emit notifier()->reloaded();
}

// The counter's number, or past it the first for which passedOver (when
// given) is false, with the file's day and author; the file keeps the
// number after it, or, while blocks are reserved, the one after the block
// that it begins. Nothing is drawn when refused (given) finds fault with
// the day and author. Those read become those held, drawn or not.
bool draw(const char *key, Refusal refused, Drawn *drawn, QString *error, const PassedOver &passedOver = nullptr)
{
    Block *block = blockOf(key);
    const auto handedOut = [block] {
        if (block && block->wanted > 0)
            --block->wanted;
    };
    if (block && (!refused || refused(block->day, block->author).isEmpty()))
        drawn->number = fromBlock(block, passedOver);
    if (drawn->number > 0) {
        *drawn = {drawn->number, block->day, block->author};
        adopt(drawn->day, drawn->author);
        handedOut();
        return true;
    }
    bool read = false;
    qint64 count = 1;
    const bool taken = withFile(
        [&](QSettings &file, QString *reason) {
            read = true;
            drawn->day = textOf(file.value(QLatin1String(kDayKey)));
            drawn->author = textOf(file.value(QLatin1String(kAuthorKey)));
            const QString refusal = refused ? refused(drawn->day, drawn->author) : QString();
            if (!refusal.isEmpty()) {
                setError(reason, refusal);
                return false;
            }
            const QString stored = textOf(file.value(QLatin1String(key)));
            const qint64 value = counterValue(stored);
            if (value < 0) {
                setError(reason, QStringLiteral("Счётчик %1 в файле настроек %2 должен быть "
                                                "положительным целым числом, а не \"%3\"")
                                     .arg(QLatin1String(key), iniPath, stored));
                return false;
            }
            qint64 free = value;
            while (passedOver && free < kLastCounter && passedOver(free, drawn->day))
                ++free;
            drawn->number = free;
            if (block)
                count = std::min(std::max<qint64>(block->wanted, 1), kLastCounter + 1 - free);
            file.setValue(QLatin1String(key), free + count);
            return true;
        },
        error);
    if (read)
        adopt(drawn->day, drawn->author);
    if (!taken)
        return false;
    // Reserved only once the file holds the number past the block.
    if (block)
        *block = {drawn->number + 1, drawn->number + count, block->wanted, drawn->day, drawn->author};
    handedOut();
    return true;
}

// True when the file holds a counter above the kept value (or a number
// where the kept value is none): writing the kept value would hand out
// numbers a second time.
bool counterAhead(const QSettings &file, const char *key, const QString &kept)
{
    bool stored = false;
    const qint64 inFile = textOf(file.value(QLatin1String(key))).toLongLong(&stored);
    bool valid = false;
    const qint64 value = kept.toLongLong(&valid);
    return stored && (!valid || value < inFile);
}

// Puts the numbers [next, end) of a counter back while the file holds end
// and the day they were drawn with: no draw has come since. When the day
// moved on meanwhile, the numbers are the new day's.
bool givenBack(QSettings &file, const char *key, qint64 next, qint64 end, const QString &day)
{
    const QString counter = QLatin1String(key);
    if (counterValue(textOf(file.value(counter))) != end || textOf(file.value(QLatin1String(kDayKey))) != day)
        return false;
    file.setValue(counter, next);
    return true;
}

} // namespace

void Settings::init()
{
    init(QCoreApplication::applicationDirPath());
}

void Settings::init(const QString &directory)
{
    if (initialised)
        return;
    initialised = true;
    const QDir dir(directory);
    appDir = dir.absolutePath();
    iniPath = dir.absoluteFilePath(kIniFileName);
    // What stays when the file cannot be read.
    for (const Key &key : kKeys)
        *key.value = QLatin1String(key.fallback);
    initCounters();
    startWarningText = unlockableFolder;
}

QString Settings::startWarning()
{
    return startWarningText;
}

// A failure here shows at the first draw; that of a folder that locks no
// file also at the start (startWarning). The file is written only when a
// counter is to start.
void Settings::initCounters()
{
    withFile(
        [](QSettings &file, QString *) {
            bool started = false;
            for (const Key &key : kKeys) {
                if (!key.counter)
                    continue;
                const QVariant stored = file.value(QLatin1String(key.path));
                *key.value = textOf(stored);
                if (counterUnset(stored)) {
                    file.setValue(QLatin1String(key.path), 1);
                    started = true;
                }
            }
            return started;
        },
        nullptr);
}

bool Settings::load(QString *error)
{
    const bool read = readSettings(
        [](const QSettings &file) {
            for (const Key &key : kKeys)
                *key.value = textOf(file.value(QLatin1String(key.path), QLatin1String(key.fallback)));
        },
        error);
    if (read)
        emit notifier()->reloaded();
    return read;
}

bool Settings::reloadIdentity(QString *error)
{
    if (!unchangedSinceRead() && !readSettings([](const QSettings &) {}, error))
        return false;
    adopt(lastRead.day, lastRead.author);
    return true;
}

// Lives to the program's end, past the application object.
Settings::CNotifier *Settings::notifier()
{
    static CNotifier *const notifier = new CNotifier;
    return notifier;
}

bool Settings::save(QString *error)
{
    return withFile(
        [](QSettings &file, QString *) {
            for (const Key &key : kKeys) {
                if (!(key.counter && counterAhead(file, key.path, *key.value)))
                    file.setValue(QLatin1String(key.path), *key.value);
            }
            return true;
        },
        error);
}

bool Settings::saveEdited(const QList<const QString *> &edited, QString *error)
{
    return withFile(
        [&edited](QSettings &file, QString *) {
            for (const Key &key : kKeys) {
                const QString path = QLatin1String(key.path);
                if (edited.contains(key.value) || (!key.counter && !file.contains(path)))
                    file.setValue(path, *key.value);
            }
            return true;
        },
        error);
}

Settings::CCounterBlocks::CCounterBlocks(qint64 edNos, qint64 fileNums)
{
    reserved = std::make_unique<Blocks>();
    reserved->edNo.wanted = edNos;
    reserved->fileNum.wanted = fileNums;
}

Settings::CCounterBlocks::~CCounterBlocks()
{
    const std::unique_ptr<Blocks> blocks = std::move(reserved);
    const std::pair<const char *, const Block *> counters[] = {{kEdNoKey, &blocks->edNo},
                                                               {kFileNumKey, &blocks->fileNum}};
    const auto unused = [](const std::pair<const char *, const Block *> &counter) {
        return counter.second->next < counter.second->end;
    };
    if (std::none_of(std::begin(counters), std::end(counters), unused))
        return;
    withFile(
        [&](QSettings &file, QString *) {
            bool back = false;
            for (const auto &counter : counters) {
                const Block &block = *counter.second;
                back = (unused(counter) && givenBack(file, counter.first, block.next, block.end, block.day)) || back;
            }
            return back;
        },
        nullptr);
}

QStringList Settings::values()
{
    QStringList values;
    for (const Key &key : kKeys)
        values << *key.value;
    return values;
}

void Settings::restore(const QStringList &values)
{
    for (int i = 0; i < int(std::size(kKeys)) && i < values.size(); ++i)
        *kKeys[i].value = values.at(i);
}

qint64 Settings::storedCounter(Counter counter)
{
    const char *key = counter == EdNoCounter ? kEdNoKey : kFileNumKey;
    qint64 value = 0;
    readSettings([key, &value](const QSettings &file) { value = file.value(QLatin1String(key)).toLongLong(); },
                 nullptr);
    return value;
}

// Past kLastCounter a counter has no next number.
qint64 Settings::counterValue(const QString &text)
{
    const bool digits = !text.isEmpty() && allDigits(text);
    bool ok = false;
    const qint64 value = digits ? text.toLongLong(&ok) : -1;
    return ok && value >= 1 && value <= kLastCounter ? value : -1;
}

QString Settings::edDateError()
{
    const QString error = dayError(EDDate);
    if (error.isEmpty())
        return error;
    // The day of a file that cannot be read is none of the file's; one
    // unchanged since it was read whole can be read.
    if (unchangedSinceRead())
        return error;
    QByteArray text;
    QString reason;
    return readText(iniPath, &text, &reason) ? error : readError(reason);
}

bool Settings::authorValid(const QString &author)
{
    return author.size() == kAuthorDigits && allDigits(author);
}

QString Settings::edAuthorError()
{
    return authorError(EDAuthor);
}

int Settings::timeoutInterval()
{
    bool whole = false;
    const int interval = timeout.toInt(&whole);
    return whole && interval > 0 ? interval : 1000;
}

bool Settings::nextEdIdentity(CEdIdentity *identity, QString *error)
{
    Drawn drawn;
    if (!draw(kEdNoKey, identityRefusal, &drawn, error))
        return false;
    EDNo = QString::number(drawn.number);
    *identity = {EDNo, drawn.day, drawn.author};
    return true;
}

QString Settings::nextEdNo(QString *error)
{
    Drawn drawn;
    if (!draw(kEdNoKey, nullptr, &drawn, error))
        return QString();
    EDNo = QString::number(drawn.number);
    return EDNo;
}

QString Settings::nextFileName(const QString &prefix, QString *error)
{
    return nextFreeFileName(prefix, nullptr, error);
}

QString Settings::nextFreeFileName(const QString &prefix, const std::function<bool(const QString &)> &taken,
                                   QString *error, NameUse use)
{
    // The day is a date written YYYY-MM-DD: a draw takes no other.
    const auto name = [&prefix](qint64 number, const QString &day) {
        return QStringLiteral("%1_%2_%3")
            .arg(prefix, QString(day).remove(QLatin1Char('-')),
                 QString::number(number).rightJustified(6, QLatin1Char('0')));
    };
    PassedOver passedOver;
    if (taken)
        passedOver = [&taken, &name](qint64 number, const QString &day) { return taken(name(number, day)); };
    Drawn drawn;
    if (!draw(kFileNumKey, use == NameUse::Messages ? identityRefusal : nameRefusal, &drawn, error, passedOver))
        return QString();
    fileNum = QString::number(drawn.number);
    return name(drawn.number, drawn.day);
}

QString Settings::absolutePath(const QString &path)
{
    return QDir(QDir(appDir).absoluteFilePath(path)).absolutePath();
}

QString Settings::systemCodeName()
{
    return nameOf(SystemCode, kSystemCodeNames);
}

QString Settings::modeName()
{
    return nameOf(execMode, kModeNames);
}
