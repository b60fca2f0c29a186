#include "model/settings.h"

#include "model/formatting.h"
#include "model/savefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <limits>

namespace Settings {

const QString kIniFileName = QStringLiteral("Tavrik.ini");

QString appDir;
QString iniPath;
int lockWaitMs = 10000;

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

// In the order the file is read and written.
const Key kKeys[] = {
    {kEdNoKey, "", &EDNo, true},
    {"ED/EDDate", "", &EDDate, false},
    {"ED/EDAuthor", "", &EDAuthor, false},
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

// QSettings keeps a copy of each file per process and reads the file again
// only when its size or time stamp changed, so a rewrite of the same size
// within one clock tick of the file system would go unseen by another
// process. Every write therefore leaves a stamp later than the one before.
void stampLater(const QDateTime &before)
{
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDateTime stamp = QDateTime::currentDateTimeUtc();
    if (before.isValid() && stamp <= before)
        stamp = before.addMSecs(1);
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

// The lock is held for the moment a counter is read and rewritten: one
// older than this is left over (a lock file left empty or garbled carries
// no process to ask; a live holder's lock is never taken from it).
const int kStaleLockMs = 1000;
const int kLockPollMs = 10;

QString lockError(QLockFile::LockError error)
{
    const QString reason = error == QLockFile::LockFailedError
                               ? QStringLiteral("он занят другим процессом")
                               : QStringLiteral("не удалось создать файл блокировки");
    return QStringLiteral("Не удалось заблокировать файл настроек %1: %2").arg(iniPath, reason);
}

QString writeError()
{
    return QStringLiteral("Не удалось записать файл настроек %1").arg(iniPath);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Who holds the lock at path: the time and content of its file; empty while
// nobody does. A holder that takes the lock again makes a new file.
QByteArray lockHolder(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QByteArray::number(file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()) + '\n'
           + file.readAll();
}

// Takes the lock at path. While its holders change the wait goes on; it
// fails when one holder keeps the lock for lockWaitMs.
bool takeLock(const QString &path, QLockFile &lock, QString *error)
{
    lock.setStaleLockTime(kStaleLockMs);
    QByteArray holder = lockHolder(path);
    QDeadlineTimer deadline(lockWaitMs);
    while (!lock.tryLock()) {
        if (lock.error() != QLockFile::LockFailedError) {
            setError(error, lockError(lock.error()));
            return false;
        }
        const QByteArray now = lockHolder(path);
        if (now != holder) {
            holder = now;
            deadline.setRemainingTime(lockWaitMs);
        } else if (deadline.hasExpired()) {
            setError(error, lockError(QLockFile::LockFailedError));
            return false;
        }
        QThread::msleep(kLockPollMs);
    }
    return true;
}

// QSettings locks the file of its own when it writes, and waits half a
// minute for a lock left over by a process killed meanwhile. While the
// update lock is held nobody else writes, so such a lock is cleared here
// the way the update lock would be, and released again for QSettings.
bool clearSettingsLock(QString *error)
{
    const QString path = QFileInfo(iniPath).absoluteFilePath() + QStringLiteral(".lock");
    QLockFile lock(path);
    return takeLock(path, lock, error);
}

QString readError()
{
    return QStringLiteral("Не удалось прочитать файл настроек %1").arg(iniPath);
}

// The text of the file at path, empty when there is none; false when it
// cannot be read.
bool readText(const QString &path, QByteArray *text)
{
    QFile file(path);
    text->clear();
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QVariantMap valuesOf(const QSettings &file)
{
    QVariantMap values;
    const QStringList keys = file.allKeys();
    for (const QString &key : keys)
        values.insert(key, file.value(key));
    return values;
}

// QSettings keeps its own copy of each file it has read or written and
// answers from it while the file keeps its size and time stamp, so the
// text it wrote at path is read back under another name, from the disk.
// The text is whole when it holds the values written and, when it changed,
// ends its last line: a text cut short lacks a value, part of one or the
// end of its line.
bool readBack(const QString &path, const QVariantMap &values, const QByteArray &before, QByteArray *text)
{
    const QString renamed = path + QLatin1Char('~');
    const auto remove = qScopeGuard([&renamed] { QFile::remove(renamed); });
    if (!QFile::rename(path, renamed) || !readText(renamed, text))
        return false;
    const QSettings file(renamed, QSettings::IniFormat);
    return file.status() == QSettings::NoError && valuesOf(file) == values
           && (*text == before || text->endsWith('\n'));
}

// What the names of drafts, and of the files made beside them, start with
// after the settings file's name.
const QString kDraftMark = QStringLiteral(".draft-");

// Drafts are made only under the update lock, so those there while it is
// held were left by a draw that was killed: they go, with the files made
// beside them (QSettings' lock, a read-back copy).
void removeLeftDrafts()
{
    const QFileInfo ini(iniPath);
    QDir dir = ini.absoluteDir();
    const QStringList names = dir.entryList({ini.fileName() + kDraftMark + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        dir.remove(name);
}

// QSettings counts a write as done once its last bytes are in a buffer
// that the disk may still refuse, and puts what reached the disk in place
// of the file. So work changes a draft, a copy of the settings text under
// a fresh name beside the file, and text is the draft's new text once it
// reads back whole.
template <class Work>
bool draftText(Work work, QByteArray *text, QString *error)
{
    QTemporaryFile draft(iniPath + kDraftMark + QStringLiteral("XXXXXX"));
    if (!draft.open() || draft.write(*text) != text->size() || !draft.flush()) {
        setError(error, writeError());
        return false;
    }
    draft.close();
    QVariantMap values;
    {
        QSettings file(draft.fileName(), QSettings::IniFormat);
        if (file.status() != QSettings::NoError) {
            setError(error, readError());
            return false;
        }
        if (!work(file, error))
            return false;
        file.sync();
        if (file.status() != QSettings::NoError) {
            setError(error, writeError());
            return false;
        }
        values = valuesOf(file);
    }
    const QByteArray current = *text;
    if (!readBack(draft.fileName(), values, current, text)) {
        setError(error, writeError());
        return false;
    }
    return true;
}

// Runs work on the settings file while holding its update lock, so that a
// counter is read and rewritten by one process at a time; work returns
// false (with the reason) to write nothing. The changes reach the file
// before the lock is released. False when any of it fails; the file then
// stays as it was.
template <class Work>
bool withFile(Work work, QString *error)
{
    const QString lockPath = iniPath + QStringLiteral(".lck");
    QLockFile lock(lockPath);
    if (!takeLock(lockPath, lock, error) || !clearSettingsLock(error))
        return false;
    removeLeftDrafts();
    const QDateTime before = QFileInfo(iniPath).lastModified();
    QByteArray text;
    if (!readText(iniPath, &text)) {
        setError(error, readError());
        return false;
    }
    if (!draftText(work, &text, error))
        return false;
    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !commitSaveFile(&file)) {
        setError(error, writeError());
        return false;
    }
    stampLater(before);
    return true;
}

// The value of a counter: a non-negative whole number, digits only, with a
// next one; -1 for anything else.
qint64 counterValue(const QString &text)
{
    const bool digits = !text.isEmpty()
                        && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                           });
    bool ok = false;
    const qint64 value = digits ? text.toLongLong(&ok) : -1;
    return ok && value < std::numeric_limits<qint64>::max() ? value : -1;
}

QString takeNumber(const char *key, QString *current, QString *error)
{
    QString number;
    const bool taken = withFile(
        [key, &number](QSettings &file, QString *reason) {
            const QString stored = file.value(QLatin1String(key)).toString();
            const qint64 value = counterValue(stored);
            if (value < 0) {
                setError(reason, QStringLiteral("Счётчик %1 в файле настроек %2 должен быть "
                                                "неотрицательным целым числом, а не \"%3\"")
                                     .arg(QLatin1String(key), iniPath, stored));
                return false;
            }
            number = QString::number(value);
            file.setValue(QLatin1String(key), value + 1);
            return true;
        },
        error);
    if (!taken)
        return QString();
    *current = number;
    return number;
}

// True when the file holds a counter above the kept value (or a number
// where the kept value is none): writing the kept value would hand out
// numbers a second time.
bool counterAhead(const QSettings &file, const char *key, const QString &kept)
{
    bool stored = false;
    const qint64 inFile = file.value(QLatin1String(key)).toString().toLongLong(&stored);
    bool valid = false;
    const qint64 value = kept.toLongLong(&valid);
    return stored && (!valid || value < inFile);
}

Settings::Counter counterOf(const Key &key)
{
    return key.path == kEdNoKey ? EdNoCounter : FileNumCounter;
}

// The operational day for file names. Path separators from a malformed
// setting are dropped so that a name stays in its directory.
QString fileDate()
{
    QString date = convertDate(EDDate, QStringLiteral("YYYY-MM-DD"), QStringLiteral("YYYYMMDD"));
    date.remove(QLatin1Char('/'));
    date.remove(QLatin1Char('\\'));
    return date;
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
    initCounters();
}

// A failure here shows at the first draw.
void Settings::initCounters()
{
    withFile(
        [](QSettings &file, QString *) {
            for (const Key &key : kKeys) {
                if (!key.counter)
                    continue;
                *key.value = file.value(QLatin1String(key.path)).toString();
                if (key.value->isEmpty())
                    file.setValue(QLatin1String(key.path), 1);
            }
            return true;
        },
        nullptr);
}

void Settings::load()
{
    QSettings file(iniPath, QSettings::IniFormat);
    for (const Key &key : kKeys)
        *key.value = file.value(QLatin1String(key.path), QLatin1String(key.fallback)).toString();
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

bool Settings::saveEdited(int counters)
{
    return withFile(
        [counters](QSettings &file, QString *) {
            for (const Key &key : kKeys) {
                if (!key.counter || (counters & counterOf(key)))
                    file.setValue(QLatin1String(key.path), *key.value);
            }
            return true;
        },
        nullptr);
}

qint64 Settings::storedCounter(Counter counter)
{
    const char *key = counter == EdNoCounter ? kEdNoKey : kFileNumKey;
    return QSettings(iniPath, QSettings::IniFormat).value(QLatin1String(key)).toLongLong();
}

int Settings::timeoutInterval()
{
    bool whole = false;
    const int interval = timeout.toInt(&whole);
    return whole && interval > 0 ? interval : 1000;
}

QString Settings::nextEdNo(QString *error)
{
    return takeNumber(kEdNoKey, &EDNo, error);
}

QString Settings::nextFileName(const QString &prefix, QString *error)
{
    const QString number = takeNumber(kFileNumKey, &fileNum, error);
    if (number.isEmpty())
        return QString();
    return QStringLiteral("%1_%2_%3").arg(prefix, fileDate(), number.rightJustified(6, QLatin1Char('0')));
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
