#include "app/settings.h"

#include "model/formatting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace Settings {

const QString kIniFileName = QStringLiteral("Tavrik.ini");

QString appDir;
QString iniPath;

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

// Runs work on the settings file while holding its update lock, so that a
// counter is read and rewritten by one process at a time. The changes reach
// the file before the lock is released.
template <class Work>
void withFile(Work work)
{
    QLockFile lock(iniPath + QStringLiteral(".lck"));
    lock.lock();
    const QDateTime before = QFileInfo(iniPath).lastModified();
    {
        QSettings file(iniPath, QSettings::IniFormat);
        work(file);
    }
    stampLater(before);
}

QString takeNumber(const char *key, QString *current)
{
    withFile([key, current](QSettings &file) {
        const qint64 number = file.value(QLatin1String(key)).toLongLong();
        *current = QString::number(number);
        file.setValue(QLatin1String(key), number + 1);
    });
    return *current;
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

void Settings::initCounters()
{
    withFile([](QSettings &file) {
        for (const Key &key : kKeys) {
            if (!key.counter)
                continue;
            *key.value = file.value(QLatin1String(key.path)).toString();
            if (key.value->isEmpty())
                file.setValue(QLatin1String(key.path), 1);
        }
    });
}

void Settings::load()
{
    QSettings file(iniPath, QSettings::IniFormat);
    for (const Key &key : kKeys)
        *key.value = file.value(QLatin1String(key.path), QLatin1String(key.fallback)).toString();
}

void Settings::save()
{
    withFile([](QSettings &file) {
        for (const Key &key : kKeys) {
            if (!(key.counter && counterAhead(file, key.path, *key.value)))
                file.setValue(QLatin1String(key.path), *key.value);
        }
    });
}

bool Settings::saveEdited(int counters)
{
    bool written = false;
    withFile([counters, &written](QSettings &file) {
        for (const Key &key : kKeys) {
            if (!key.counter || (counters & counterOf(key)))
                file.setValue(QLatin1String(key.path), *key.value);
        }
        file.sync();
        written = file.status() == QSettings::NoError;
    });
    return written;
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

QString Settings::nextEdNo()
{
    return takeNumber(kEdNoKey, &EDNo);
}

QString Settings::nextFileName(const QString &prefix)
{
    const QString number = takeNumber(kFileNumKey, &fileNum);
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
