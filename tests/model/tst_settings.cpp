#include "model/filelock.h"
#include "model/settings.h"
#include "model/savefile.h"
#include "model/systemerror.h"
#include "tests/support/bindmount.h"
#include "tests/support/children.h"
#include "tests/support/clockahead.h"
#include "tests/support/filebytes.h"
#include "tests/support/folderevents.h"
#include "tests/support/fullfilesystem.h"
#include "tests/support/inifile.h"
#include "tests/support/pipewatchdog.h"
#include "tests/support/readonlyfile.h"
#include "tests/support/tempfolder.h"

#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <ctime>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs as each sync of a file to disk ends, in this process: the moment a
// slow disk gives another program to change the settings file.
std::function<void()> afterSync;

template <class Sync>
int synced(const char *name, int fd)
{
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, name));
    const int result = real(fd);
    if (afterSync)
        afterSync();
    return result;
}

} // namespace

// Every sync of the process, Qt's among them, goes through these.
extern "C" int fdatasync(int fd)
{
    return synced<int (*)(int)>("fdatasync", fd);
}

extern "C" int fsync(int fd)
{
    return synced<int (*)(int)>("fsync", fd);
}

namespace {

// Runs just before each rename of a file in this process onto the name
// given it: the last moment before a written file takes its name.
std::function<void(const QByteArray &to)> beforeRename;

} // namespace

extern "C" int rename(const char *from, const char *to)
{
    static const auto real = reinterpret_cast<int (*)(const char *, const char *)>(::dlsym(RTLD_NEXT, "rename"));
    if (beforeRename)
        beforeRename(QByteArray(to));
    return real(from, to);
}

namespace {

// Where set, a rename with flags is refused, as by a file system that
// swaps no two files in one step.
bool swapsRefused = false;

} // namespace

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    static const auto real =
        reinterpret_cast<int (*)(int, const char *, int, const char *, unsigned int)>(::dlsym(RTLD_NEXT, "renameat2"));
    if (beforeRename)
        beforeRename(QByteArray(to));
    if (flags && swapsRefused) {
        errno = EINVAL;
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

namespace {

QString counterError(const char *key, const QString &stored)
{
    return QStringLiteral("Счётчик %1 в файле настроек %2 должен быть положительным целым числом, "
                          "а не \"%3\"")
        .arg(QLatin1String(key), Settings::iniPath, stored);
}

const char kTakeNumbers[] = "--take-numbers";

// Child process: says it is ready, waits for a line on its input, then takes
// count message numbers from the settings file in directory, waiting at most
// wait ms for a holder of the lock, and prints one a line ("!" and the
// reason for a failure).
int takeNumbers(const QString &directory, int count, int wait)
{
    Settings::lockWaitMs = wait;
    Settings::init(directory);
    waitForGo();
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        QString error;
        const QString number = Settings::nextEdNo(&error);
        out << (number.isEmpty() ? QLatin1Char('!') + error : number) << '\n';
    }
    return 0;
}

// The same, run by root as the clerk whose user number is given, with the
// umask 077, waiting as long as a test may take or the ms given.
const char kClerkTakes[] = "--clerk-takes";

// The environment of a child process whose file systems behave as Linux's
// NFS client's; locks: how far its locks go, as the library takes it.
QProcessEnvironment onNfs(const QString &locks)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(NFS_CLIENT_SHIM));
    if (!locks.isEmpty())
        environment.insert(QStringLiteral("NFS_CLIENT_LOCKS"), locks);
    return environment;
}

const char kDrawOnGo[] = "--draw-on-go";

// Child process: says it is ready once it has started, then draws a
// message number from the settings file in directory for each line on its
// input, waiting for no holder of the lock, and prints it ("!" and the
// reason for a failure).
int drawOnGo(const QString &directory)
{
    Settings::init(directory);
    Settings::lockWaitMs = 0;
    QTextStream in(stdin);
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    while (!in.readLine().isNull()) {
        QString error;
        const QString number = Settings::nextEdNo(&error);
        out << (number.isEmpty() ? QLatin1Char('!') + error : number) << Qt::endl;
    }
    return 0;
}

const char kAsClerk[] = "--as-clerk";
const uid_t kNobody = 65534;

// Child process, run by root: becomes the user nobody (or user), a member
// of the group given, then draws a message number from the settings file
// in directory, waiting for a holder of the lock as long as a test may
// take (or the ms given), and prints it ("!" and the reason for a failure).
bool becomeClerk(const char *group, uid_t user = kNobody)
{
    const gid_t groups[] = {gid_t(QByteArray(group).toUInt())};
    return ::setgroups(1, groups) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0;
}

void printDrawn(const QString &number, const QString &error)
{
    QTextStream(stdout) << (number.isEmpty() ? QLatin1Char('!') + error : number) << Qt::endl;
}

int drawAsClerk(const QString &directory, int wait)
{
    Settings::lockWaitMs = wait;
    Settings::init(directory);
    QString error;
    const QString number = Settings::nextEdNo(&error);
    printDrawn(number, error);
    return 0;
}

const char kClerkRounds[] = "--clerk-rounds";

// Child process: draws count message numbers from the settings file in
// directory for each line on its input, waiting for a holder of the lock
// as long as a test may take, prints each ("!" and the reason for a
// failure), and says "done" after each round.
int drawRounds(const QString &directory, int count)
{
    Settings::init(directory);
    Settings::lockWaitMs = 30000;
    QTextStream in(stdin);
    while (!in.readLine().isNull()) {
        for (int i = 0; i < count; ++i) {
            QString error;
            const QString number = Settings::nextEdNo(&error);
            printDrawn(number, error);
        }
        QTextStream(stdout) << "done" << Qt::endl;
    }
    return 0;
}

const char kOldClerkTakes[] = "--old-clerk-takes";

// Whether the file open at fd has the name lock.
bool namedAs(int fd, const QByteArray &lock)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::lstat(lock.constData(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

// The lock of the program's previous version, guarding file: a lock file
// made unnamed, or where the file system has no unnamed files under a
// draft's name, given the settings file's group and permissions, locked by
// flock alone and only then linked to the name (the draft's name then
// removed); a waiter blocks in flock on the file at the name and holds it
// while it still has the name. The file held; -1 when none can be had.
int takeOldLock(const QByteArray &lock, const QByteArray &file)
{
    for (;;) {
        int held = ::open(lock.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (held >= 0) {
            if (::flock(held, LOCK_EX) == 0 && namedAs(held, lock))
                return held;
            ::close(held);
            continue;
        }
        if (errno != ENOENT)
            return -1;
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
        QByteArray made = file + ".draft-XXXXXX";
        held = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        const bool unnamed = held >= 0;
        if (unnamed)
            made = "/proc/self/fd/" + QByteArray::number(held);
        else
            held = ::mkostemp(made.data(), O_CLOEXEC);
        struct stat model;
        if (held < 0 || ::stat(file.constData(), &model) != 0)
            return -1;
        if (::fchown(held, uid_t(-1), model.st_gid) != 0 || ::fchmod(held, model.st_mode & 0666) != 0)
            return -1;
        const bool linked = ::flock(held, LOCK_EX | LOCK_NB) == 0
                            && ::linkat(AT_FDCWD, made.constData(), AT_FDCWD, lock.constData(), AT_SYMLINK_FOLLOW) == 0;
        if (!unnamed)
            ::unlink(made.constData());
        if (linked)
            return held;
        ::close(held);
    }
}

// Child process: draws count message numbers from the settings file in
// directory as the program's previous version did, after a line on its
// input, and prints each ("!" and why for a failure). Holding its lock it
// removes every draft it finds, as left by a killed draw, reads the file,
// and renames a draft of it with the next number onto it while the lock
// file still has its name; at its unlock it removes the lock file.
int drawLikeOld(const QString &directory, int count)
{
    const QByteArray file = QFile::encodeName(directory + QLatin1Char('/') + Settings::kIniFileName);
    const QByteArray lock = file + ".lck";
    const QRegularExpression counter(QStringLiteral("EDNo=(\\d+)"));
    waitForGo();
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        QString drawn;
        while (drawn.isEmpty()) {
            const int held = takeOldLock(lock, file);
            if (held < 0) {
                drawn = QStringLiteral("!no lock");
                break;
            }
            QDir folder(directory);
            for (const QString &name : folder.entryList({Settings::kIniFileName + QStringLiteral(".draft-*")}, QDir::Files))
                folder.remove(name);
            QByteArray text = fileBytes(QFile::decodeName(file));
            const QString number = counter.match(QString::fromLatin1(text)).captured(1);
            text.replace("EDNo=" + number.toLatin1(), "EDNo=" + QByteArray::number(number.toLongLong() + 1));
            QByteArray draft = file + ".draft-XXXXXX";
            const int written = ::mkostemp(draft.data(), O_CLOEXEC);
            struct stat model;
            const bool whole = written >= 0 && ::stat(file.constData(), &model) == 0
                               && ::write(written, text.constData(), size_t(text.size())) == text.size()
                               && ::fchown(written, uid_t(-1), model.st_gid) == 0
                               && ::fchmod(written, model.st_mode & 07777) == 0 && ::fsync(written) == 0;
            if (written >= 0)
                ::close(written);
            if (number.isEmpty())
                drawn = QStringLiteral("!no number");
            else if (whole && namedAs(held, lock) && ::rename(draft.constData(), file.constData()) == 0)
                drawn = number;
            if (drawn != number)
                ::unlink(draft.constData());
            if (namedAs(held, lock))
                ::unlink(lock.constData());
            ::close(held);
        }
        out << drawn << '\n';
    }
    return 0;
}

const char kOwnLock[] = "--own-lock";
const uid_t kOwner = 4244;

// Child process, run by root: becomes the user kOwner, a member of the
// group given, with the umask 077, and on the settings file in directory
// "leaves" a lock file of its own (suffix) that only it may read, or
// "draws" a message number, or leaves such a lock file and draws, stopping
// "before its rename" or "inside its draft", or holds QSettings' lock as
// QSettings does ("QSettings"). Where it stops it says it is ready and
// waits for a line on its input. It prints the number drawn ("!" and the
// reason for a failure).
int ownLock(const QString &directory, const QString &suffix, const QString &how)
{
    ::umask(077);
    const QString lock = directory + QLatin1Char('/') + Settings::kIniFileName + suffix;
    if (how == QLatin1String("QSettings")) {
        QLockFile held(lock);
        if (!held.lock())
            return 1;
        waitForGo();
        return 0;
    }
    if (how != QLatin1String("draws")) {
        const int made = ::open(QFile::encodeName(lock).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (made < 0)
            return 1;
        ::close(made);
    }
    if (how == QLatin1String("leaves"))
        return 0;
    Settings::init(directory);
    Settings::lockWaitMs = 30000;
    bool stopped = false;
    const auto stopOnce = [&stopped] {
        if (!stopped)
            waitForGo();
        stopped = true;
    };
    if (how == QLatin1String("before its rename"))
        Settings::beforeReplace = stopOnce;
    else if (how == QLatin1String("inside its draft"))
        afterSync = stopOnce;
    QString error;
    const QString number = Settings::nextEdNo(&error);
    printDrawn(number, error);
    return 0;
}

const char kDrawUntilStopped[] = "--draw-until-stopped";

// Child process: draws a message number from the settings file in
// directory, with no file allowed to grow past the settings file's size.
// The draw, which makes the file longer, stops the process when it first
// writes past that size, after saying "stopped".
int drawUntilStopped(const QString &directory)
{
    Settings::init(directory);
    std::signal(SIGXFSZ, [](int) {
        const char said[] = "stopped\n";
        if (::write(STDOUT_FILENO, said, sizeof said - 1) > 0)
            std::raise(SIGSTOP);
    });
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(QFileInfo(Settings::iniPath).size());
    setrlimit(RLIMIT_FSIZE, &limit);
    QTextStream(stdout) << Settings::nextEdNo() << Qt::endl;
    return 1;
}

const char kDrawStopping[] = "--draw-stopping";

// Child process: draws count message numbers back to back from the
// settings file in directory, stopping itself before the first one's
// rename, after saying "stopped", until it is let go on (SIGCONT); prints
// each number.
int drawStopping(const QString &directory, int count)
{
    Settings::init(directory);
    Settings::beforeReplace = [] {
        const char said[] = "stopped\n";
        static bool stopped = false;
        if (!stopped && ::write(STDOUT_FILENO, said, sizeof said - 1) > 0)
            std::raise(SIGSTOP);
        stopped = true;
    };
    for (int i = 0; i < count; ++i) {
        QString error;
        const QString number = Settings::nextEdNo(&error);
        printDrawn(number, error);
    }
    return 0;
}

const char kDrawStoppingInDraft[] = "--draw-stopping-in-draft";

// Child process: draws a message number from the settings file in
// directory, stopping itself once its draft is first synced to disk, after
// saying "stopped", until it is let go on (SIGCONT); prints the number
// ("!" and the reason for a failure).
int drawStoppingInDraft(const QString &directory)
{
    Settings::init(directory);
    afterSync = [] {
        const char said[] = "stopped\n";
        static bool stopped = false;
        if (!stopped && ::write(STDOUT_FILENO, said, sizeof said - 1) > 0)
            std::raise(SIGSTOP);
        stopped = true;
    };
    QString error;
    const QString number = Settings::nextEdNo(&error);
    afterSync = nullptr;
    printDrawn(number, error);
    return 0;
}

const char kMakeLockStopping[] = "--make-lock-stopping";

// Child process, run by root: becomes the user kOwner, a member of the
// group given, with the umask 077, and draws a message number from the
// settings file in directory, stopping itself once the making of the lock
// file whose name ends in suffix reaches step (CFileLock::atStep), after
// saying "stopped", until it is let go on (SIGCONT); prints the number
// ("!" and the reason for a failure), and then what the start would have
// warned of ("!" and the warning), if anything.
int drawStoppingAtStep(const QString &directory, const QString &suffix, const QByteArray &step)
{
    ::umask(077);
    CFileLock::atStep = [suffix, step](const QString &lock, const char *reached) {
        static bool stopped = false;
        const char said[] = "stopped\n";
        if (stopped || !lock.endsWith(suffix) || step != reached)
            return;
        stopped = true;
        if (::write(STDOUT_FILENO, said, sizeof said - 1) > 0)
            std::raise(SIGSTOP);
    };
    Settings::init(directory);
    Settings::lockWaitMs = 30000;
    QString error;
    const QString number = Settings::nextEdNo(&error);
    printDrawn(number, error);
    if (!Settings::startWarning().isEmpty())
        printDrawn(QString(), Settings::startWarning());
    return 0;
}

const char kStart[] = "--start";
// The same, run by root as the clerk whose user number is given.
const char kClerkStart[] = "--clerk-start";

// Child process: starts as the program does on the settings file in
// directory, then prints every setting, the reason the load failed (or an
// empty line) and the results of the two draws ("!" and the reason for a
// failure), one a line.
int start(const QString &directory)
{
    Settings::init(directory);
    QString error;
    Settings::load(&error);
    QTextStream out(stdout);
    for (const QString &value : Settings::values())
        out << value << '\n';
    out << error << '\n';
    const QString number = Settings::nextEdNo(&error);
    out << (number.isEmpty() ? QLatin1Char('!') + error : number) << '\n';
    const QString name = Settings::nextFileName(QStringLiteral("ED"), &error);
    out << (name.isEmpty() ? QLatin1Char('!') + error : name) << '\n';
    out << Settings::startWarning() << Qt::endl;
    return 0;
}

bool writeBytes(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Puts a node of a kind at path: "pipe", "socket", "folder", "full folder"
// (one holding a file), "link" to target (made, holding "kept"), or
// "dangling link" to target.
bool plantNode(const QString &path, const QString &kind, const QString &target)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == QLatin1String("link"))
        return writeBytes(target, "kept") && QFile::link(target, path);
    if (kind == QLatin1String("dangling link"))
        return QFile::link(target, path);
    if (kind.endsWith(QLatin1String("folder")))
        return QDir().mkdir(path) && (kind == QLatin1String("folder") || writeBytes(path + QStringLiteral("/kept"), "kept"));
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return bound;
}

// The names in folder that begin with the settings file's.
QStringList settingsNames(const QString &folder)
{
    return QDir(folder).entryList({Settings::kIniFileName + QLatin1Char('*')},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Waits until the clock that stamps files has passed the change time of
// the file at path, so that a change now gives it another: file times
// move on only at the ticks of a coarse clock.
bool pastChangeTime(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    const auto after = [&status](const timespec &now) {
        return now.tv_sec > status.st_ctim.tv_sec
               || (now.tv_sec == status.st_ctim.tv_sec && now.tv_nsec > status.st_ctim.tv_nsec);
    };
    timespec now = {};
    while (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && !after(now))
        ;
    return true;
}

timespec modificationTime(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

bool setModificationTime(const QString &path, const timespec &time)
{
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The time the file system of folder gives a file made there now.
timespec fileSystemNow(const QString &folder)
{
    QTemporaryFile made(folder + QStringLiteral("/now-XXXXXX"));
    return made.open() ? modificationTime(made.fileName()) : timespec{};
}

// Writes text in place of the file at path as an editor would: "in place",
// or "renamed", a new file renamed onto it; either way the file keeps its
// modification time.
bool editByHand(const QString &path, const QByteArray &text, const QString &how)
{
    const timespec time = modificationTime(path);
    const QString written = how == QLatin1String("renamed") ? path + QStringLiteral(".new") : path;
    return writeBytes(written, text) && setModificationTime(written, time)
           && (written == path
               || ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0);
}

// The UTF-8 byte order mark, as Windows Notepad writes it.
const QByteArray kMark("\xEF\xBB\xBF");

QString formatError(const QString &path, int line)
{
    return QStringLiteral("Не удалось прочитать файл настроек %1: нарушен формат ini-файла: строка %2").arg(path).arg(line);
}

// The refusal of a draw from the settings file at path, once its wait has
// run out, whose lock file at lock (the program's own, or QSettings' at
// ".lock") is owner's, may not be opened, is held by none, and may not be
// removed from its folder, of the sticky bit.
QString keptLockRefusal(const QString &path, const QString &lock, const QString &owner, const QString &folder)
{
    const QString then = lock.endsWith(QLatin1String(".lock")) ? QStringLiteral("уберёт его сама")
                                                                : QStringLiteral("даст их ему сама");
    return QStringLiteral("!Не удалось заблокировать файл настроек %1: файл блокировки %2 принадлежит пользователю "
                          "«%3», а прав на его чтение нет, и убрать его нельзя: в каталоге «%4» чужой файл может "
                          "удалить только его владелец. Дать ему права файла настроек может пользователь «%3» или "
                          "администратор; программа пользователя «%3» %5, когда возьмёт номер или запишет настройки")
        .arg(path, lock, owner, folder, then);
}

// Holds the lock of the lock file at path as the program's previous
// version did: by flock alone, on the file at the name, made when missing.
class CFlockHolder
{
public:
    explicit CFlockHolder(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666))
    {
    }
    ~CFlockHolder() { unlock(); }
    CFlockHolder(const CFlockHolder &) = delete;
    CFlockHolder &operator=(const CFlockHolder &) = delete;

    bool tryLock() { return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; }
    void unlock()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd;
};

// Whether another process holds the lock of the file at path, as a copy
// asks it: the file opened without blocking, and locked without waiting.
bool lockHeld(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    const bool held = file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (file >= 0)
        ::close(file);
    return held;
}

// Whether the process waits for a lock: the system lists its request
// blocked behind a holder's.
bool waitsForLock(qint64 pid)
{
    QFile locks(QStringLiteral("/proc/locks"));
    const QRegularExpression blocked(QStringLiteral("^\\d+: +-> +FLOCK +ADVISORY +WRITE +%1 ").arg(pid),
                                     QRegularExpression::MultilineOption);
    return locks.open(QIODevice::ReadOnly) && blocked.match(QString::fromLatin1(locks.readAll())).hasMatch();
}

// How many requests for a lock of the file at path wait, as the system
// lists them, whatever process made them.
int waitingOn(const QString &path)
{
    struct stat node = {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (::stat(QFile::encodeName(path).constData(), &node) != 0 || !locks.open(QIODevice::ReadOnly))
        return 0;
    const QString file = QStringLiteral(" %1:%2:%3 ")
                             .arg(major(node.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(node.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(node.st_ino));
    int waiting = 0;
    for (const QByteArray &line : locks.readAll().split('\n'))
        waiting += line.contains(" -> ") && QString::fromLatin1(line).contains(file);
    return waiting;
}

// Waits until the child has ended or waits for a lock; false when neither
// comes within half a minute.
bool endedOrWaiting(QProcess &child)
{
    const QDeadlineTimer deadline(30000);
    // QProcess says the child runs only once it has seen it start, which
    // the child may outrun, already waiting.
    child.waitForStarted(30000);
    while (child.state() != QProcess::NotRunning && !waitsForLock(child.processId())) {
        if (deadline.hasExpired())
            return false;
        child.waitForFinished(10);
    }
    return true;
}

// Whether every thread of the process is stopped.
bool isStopped(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        // The state follows the command's name in parentheses.
        if (line.mid(line.lastIndexOf(')') + 2, 1) != "T")
            return false;
    }
    return !threads.isEmpty();
}

// Waits until the child has stopped: a signal stops a process only once
// each of its threads comes to take it. False when it has not within half
// a minute.
bool stoppedAtLast(const QProcess &child)
{
    const QDeadlineTimer deadline(30000);
    while (!isStopped(pid_t(child.processId()))) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

// Stops a child, and waits until it has stopped.
bool stop(const QProcess &child)
{
    return ::kill(pid_t(child.processId()), SIGSTOP) == 0 && stoppedAtLast(child);
}

// Whether a child that stops itself says it stops, and has stopped.
bool saysStopped(QProcess &child)
{
    return child.waitForReadyRead(30000) && child.readLine() == "stopped\n" && stoppedAtLast(child);
}

// Lets a child stopped go on; false when it has ended.
bool goOn(const QProcess &child)
{
    const pid_t pid = pid_t(child.processId());
    return pid > 0 && ::kill(pid, SIGCONT) == 0;
}

// Starts a copy that draws count numbers and stops before its first
// rename, holding the lock, and a copy that then waits for the lock behind
// it, past the folder's gate, to draw one; whether both came so far.
bool waiterBehindStoppedHolder(QProcess &waiting, QProcess &holding, const QString &directory, int count)
{
    const QString program = QCoreApplication::applicationFilePath();
    waiting.start(program, {QLatin1String(kTakeNumbers), directory, QStringLiteral("1"), QStringLiteral("30000")});
    if (!waiting.waitForReadyRead(30000) || waiting.readLine() != "ready\n")
        return false;
    holding.start(program, {QLatin1String(kDrawStopping), directory, QString::number(count)});
    if (!saysStopped(holding))
        return false;
    waiting.write("go\n");
    return waiting.waitForBytesWritten(30000) && endedOrWaiting(waiting) && waitsForLock(waiting.processId());
}

// How many threads, or open files, this process has.
int ownEntries(const char *what)
{
    return QDir(QStringLiteral("/proc/self/") + QLatin1String(what))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// What an ended child printed, a line each, but its word that it is ready.
QStringList printed(QProcess &child)
{
    child.waitForFinished(30000);
    QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeAll(QStringLiteral("ready"));
    return lines;
}

// The settings file and its lock file, which stays once made.
const QStringList kFileAndLock{QStringLiteral("Tavrik.ini"), QStringLiteral("Tavrik.ini.lck")};

// The text of the settings file that the clerks share in the tests of
// shared folders.
const QByteArray kSharedText("[ED]\nEDNo=1\nEDDate=2026-01-30\nEDAuthor=4525225000\nSystemCode=01\n"
                             "[Uarm]\nSndDir=/home/operator/uarm/sent\n[File]\nfileNum=7\n[Mode]\ntimeout=1000\n");

// Makes a folder in top, shared by the clerks, with the settings file
// holding kSharedText: where the test runs as root, both of the clerks'
// group, which may write them, and new files in the folder take that
// group; top lets every user through. The folder; empty on a failure.
QString shareFolder(const QTemporaryDir &top)
{
    const QString folder = top.filePath(QStringLiteral("shared"));
    if (::chmod(QFile::encodeName(top.path()).constData(), 0755) != 0 || !QDir().mkdir(folder)
        || !writeBytes(folder + QLatin1Char('/') + Settings::kIniFileName, kSharedText))
        return QString();
    if (::geteuid() != 0)
        return folder;
    for (const auto &[path, mode] : {std::pair(folder, 02775), std::pair(folder + QStringLiteral("/Tavrik.ini"), 0664)}) {
        const QByteArray name = QFile::encodeName(path);
        if (::chown(name.constData(), 0, 4242) != 0 || ::chmod(name.constData(), mode_t(mode)) != 0)
            return QString();
    }
    return folder;
}

// The environment of a copy that draws from a shared folder, as a row
// names it: "local", on the computer that holds the folder, and "old", the
// program's previous version there (drawLikeOld), or "old nfs" on a client
// of NFS; else a client of NFS as the library makes it: "nfs", "nfs posix"
// (flock refused), "nfs no links" (a share that links no files) or "nfs
// stale" (a lock on a file that has lost its name refused).
QProcessEnvironment environmentOf(const QString &kind)
{
    if (kind == QLatin1String("local") || kind == QLatin1String("old"))
        return QProcessEnvironment::systemEnvironment();
    if (kind == QLatin1String("old nfs"))
        return onNfs(QString());
    QProcessEnvironment environment = onNfs(kind == QLatin1String("nfs posix") ? QStringLiteral("posix") : QString());
    if (kind == QLatin1String("nfs no links"))
        environment.insert(QStringLiteral("NFS_CLIENT_LINKS"), QStringLiteral("none"));
    if (kind == QLatin1String("nfs stale"))
        environment.insert(QStringLiteral("NFS_CLIENT_STALE"), QStringLiteral("1"));
    return environment;
}

// The clerks who draw from a shared folder, each another user where the
// test runs as root.
const uid_t kClerks[] = {kNobody, kOwner, kOwner + 1};

// Starts a clerk's copy of a kind (environmentOf) on the shared folder,
// the i-th clerk, with the arguments its mode takes after the folder.
void startClerk(QProcess *child, const QString &kind, int i, const QString &mode, const QString &folder,
                const QStringList &arguments)
{
    child->setProcessEnvironment(environmentOf(kind));
    child->start(QCoreApplication::applicationFilePath(),
                 QStringList{mode, QString::number(kClerks[i]), folder} + arguments);
}

// Whether numbers are the numbers from 1 on, each once, and none of them
// a refusal; a failure ends the test.
void checkDrawnOnce(const QStringList &numbers, int total)
{
    QCOMPARE(numbers.size(), total);
    const QStringList refused = numbers.filter(QRegularExpression(QStringLiteral("^!")));
    QVERIFY2(refused.isEmpty(), qPrintable(QStringLiteral("%1 refused: %2").arg(refused.size()).arg(refused.value(0))));
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    QCOMPARE(distinct.size(), total);
    for (int n = 1; n <= total; ++n)
        QVERIFY2(distinct.contains(QString::number(n)), qPrintable(QString::number(n)));
}

// Clerks draw perCopy numbers each, back to back, from the settings file
// in a shared folder (shareFolder), each copy of the kind named
// (environmentOf) and as another user under the umask 077 where the test
// runs as root: none is refused while another makes or holds the lock,
// every number is drawn once, every key of the file is kept, nothing but
// the lock file is left beside it, and none says on its standard error
// that a lock file went wrong. A failure ends the test.
void drawTogether(const QString &folder, const QStringList &kinds, int perCopy)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < kinds.size(); ++i) {
        children.push_back(std::make_unique<QProcess>());
        const bool old = kinds.at(i).startsWith(QLatin1String("old"));
        startClerk(children.back().get(), kinds.at(i), i, QLatin1String(old ? kOldClerkTakes : kClerkTakes), folder,
                   {QString::number(perCopy)});
    }
    for (const auto &child : children)
        QVERIFY(child->waitForReadyRead(30000) && child->readLine() == "ready\n");
    for (const auto &child : children)
        QVERIFY(child->write("go\n") == 3 && child->waitForBytesWritten(30000));
    QStringList numbers;
    QByteArray said;
    for (const auto &child : children) {
        QVERIFY(child->waitForFinished(300000));
        QCOMPARE(child->exitCode(), 0);
        numbers << QString::fromUtf8(child->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        said += child->readAllStandardError();
    }
    QVERIFY2(!said.contains("lock file"), said.constData());
    checkDrawnOnce(numbers, kinds.size() * perCopy);
    if (QTest::currentTestFailed())
        return;
    const QString file = folder + QLatin1Char('/') + Settings::kIniFileName;
    QCOMPARE(fileBytes(file), QByteArray(kSharedText).replace("EDNo=1", "EDNo=" + QByteArray::number(numbers.size() + 1)));
    // The previous version's last unlock may have taken the lock file away.
    QStringList left = settingsNames(folder);
    if (!kinds.filter(QRegularExpression(QStringLiteral("^old"))).isEmpty() && left == QStringList{Settings::kIniFileName})
        left = kFileAndLock;
    QCOMPARE(left, kFileAndLock);
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void firstStart();
    void presentEmptyKeyIsNotDefault();
    void roundTrip();
    void counters_data();
    void counters();
    void counterCannotBeStored_data();
    void counterCannotBeStored();
    void readOnlyFileFailsInWriting();
    void fullDiskHandsOutNothing_data();
    void fullDiskHandsOutNothing();
    void refusedWritesSayWhy_data();
    void refusedWritesSayWhy();
    void rootsDrawKeepsClerksFile_data();
    void rootsDrawKeepsClerksFile();
    void garbledLockDoesNotStall_data();
    void garbledLockDoesNotStall();
    void lockNoCopyMadeNeverWaited_data();
    void lockNoCopyMadeNeverWaited();
    void startPastPipedLock_data();
    void startPastPipedLock();
    void hardLinkedFileRefused();
    void consecutiveNumbers();
    void saveNeverMovesCounterBack_data();
    void saveNeverMovesCounterBack();
    void fileNameFromDateAndCounter();
    void operationalDayThatIsNoDate_data();
    void operationalDayThatIsNoDate();
    void handWrittenFiles_data();
    void handWrittenFiles();
    void specialOrLargeFileRefusedAtOnce_data();
    void specialOrLargeFileRefusedAtOnce();
    void countersReadAsListsRefused_data();
    void countersReadAsListsRefused();
    void faultyLineRefused_data();
    void faultyLineRefused();
    void valuesEndingOnTheirLineRead();
    void writeChangesOnlyItsLines_data();
    void writeChangesOnlyItsLines();
    void unreadableFileKeepsDefaults_data();
    void unreadableFileKeepsDefaults();
    void takenNamesPassedOverInOneWrite();
    void numberDrawnWithItsDay_data();
    void numberDrawnWithItsDay();
    void blockKeepsItsDay();
    void blockNotWrittenNotReserved();
    void handEditBetweenReadAndWriteKept_data();
    void handEditBetweenReadAndWriteKept();
    void fileChangedAtEveryRoundNotOverwritten();
    void identityReadOnlyWhenChanged_data();
    void identityReadOnlyWhenChanged();
    void displayNames_data();
    void displayNames();
    void absolutePath_data();
    void absolutePath();
    void secondInitChangesNothing();
    void handEditOnceTextOnDiskKept_data();
    void handEditOnceTextOnDiskKept();
    void processesNeverShareNumber_data();
    void processesNeverShareNumber();
    void linksToOneFileTakeOneLock();
    void linkInLinkedFolderReadAndWrittenAtOnePlace();
    void anotherClerksFiles_data();
    void anotherClerksFiles();
    void lockOfAnotherUserNeverRemoved_data();
    void lockOfAnotherUserNeverRemoved();
    void leftLockOfAnotherUserMadeAnew_data();
    void leftLockOfAnotherUserMadeAnew();
    void lockFileMendedMeanwhileKept();
    void liveLockOfAnotherUserWaitedFor_data();
    void liveLockOfAnotherUserWaitedFor();
    void lockFileTakesSettingsMode_data();
    void lockFileTakesSettingsMode();
    void lockFileTakenAwayTakenAnew();
    void waiterTakesLockInTurn_data();
    void waiterTakesLockInTurn();
    void holderKeepingLockFailsDraw();
    void timedOutWaitsLeaveOneWaiter_data();
    void timedOutWaitsLeaveOneWaiter();
    void writeStampsOnlyMoveForward();
    void killedDrawLeavesNothingBehind();
    void leftDraftsRemovedWhenOld_data();
    void leftDraftsRemovedWhenOld();
    void drawsAsOnNfs_data();
    void drawsAsOnNfs();
    void drawsOnSharedFolders_data();
    void drawsOnSharedFolders();
    void lockFileRemovedByHandMadeAgain_data();
    void lockFileRemovedByHandMadeAgain();
    void firstStartAsOnNfs_data();
    void firstStartAsOnNfs();
    void startWhereNoLockFileCanBeMadeSaysSo();
    void stoppedInGateWaitedOnce();
    void lockMakerKilledOrStoppedKeepsNoneOut_data();
    void lockMakerKilledOrStoppedKeepsNoneOut();
    void probeTakenAwayMadeAgain_data();
    void probeTakenAwayMadeAgain();
    void lockTakenAwayAtRenameGivesNoNumberTwice_data();
    void lockTakenAwayAtRenameGivesNoNumberTwice();
    void liveDraftsOfAnotherHolderKept();
    void lockReasonsInWords_data();
    void lockReasonsInWords();

private:
    QTemporaryDir m_dir;
    int m_lockWaitMs = 0;
};

void TestSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Settings::init(m_dir.path());
    QCOMPARE(Settings::appDir, m_dir.path());
    QCOMPARE(Settings::iniPath, m_dir.path() + QStringLiteral("/Tavrik.ini"));
    m_lockWaitMs = Settings::lockWaitMs;
}

void TestSettings::cleanup()
{
    Settings::lockWaitMs = m_lockWaitMs;
}

void TestSettings::firstStart()
{
    QSettings file(Settings::iniPath, QSettings::IniFormat);
    QCOMPARE(file.allKeys(), (QStringList{QStringLiteral("ED/EDNo"), QStringLiteral("File/fileNum")}));
    QCOMPARE(file.value(QStringLiteral("ED/EDNo")).toString(), QStringLiteral("1"));
    QCOMPARE(file.value(QStringLiteral("File/fileNum")).toString(), QStringLiteral("1"));
    QVERIFY(Settings::EDNo.isEmpty());

    Settings::load();
    QCOMPARE(Settings::SystemCode, QStringLiteral("01"));
    QCOMPARE(Settings::Encoding, QStringLiteral("UTF-8"));
    QCOMPARE(Settings::HostName, QStringLiteral("127.0.0.1"));
    QCOMPARE(Settings::DatabaseName, QStringLiteral("./Data/scripts.db3"));
    QCOMPARE(Settings::execMode, QStringLiteral("0"));
    QCOMPARE(Settings::timeout, QStringLiteral("1000"));
    QVERIFY(Settings::EDDate.isEmpty());
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("1"));
    // No operational day yet: no file name, and no file number used.
    QString error;
    QVERIFY(Settings::nextFileName(QStringLiteral("ED"), &error).isEmpty());
    QCOMPARE(error, QStringLiteral("Операционный день (EDDate) не задан в файле настроек %1. Задайте его в "
                                   "настройках.")
                        .arg(Settings::iniPath));
    QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("ED/EDDate"), "2013-01-15");
    QCOMPARE(Settings::nextFileName(QStringLiteral("ED")), QStringLiteral("ED_20130115_000001"));
}

void TestSettings::presentEmptyKeyIsNotDefault()
{
    writeIni({{"ED/SystemCode", ""}, {"Mode/timeout", ""}});
    Settings::load();
    QVERIFY(Settings::SystemCode.isEmpty());
    QVERIFY(Settings::timeout.isEmpty());
    QVERIFY(Settings::systemCodeName().isEmpty());
}

void TestSettings::roundTrip()
{
    writeIni({});
    QString *values[] = {
        &Settings::EDNo, &Settings::EDDate, &Settings::EDAuthor, &Settings::SystemCode,
        &Settings::Encoding, &Settings::HostName, &Settings::DatabaseName, &Settings::UserName,
        &Settings::SndDir, &Settings::ChkDir, &Settings::fileNum, &Settings::inDir,
        &Settings::outDir, &Settings::execMode, &Settings::timeout,
    };
    QStringList written;
    for (int i = 0; i < int(std::size(values)); ++i) {
        *values[i] = QStringLiteral("%1 значение=;\"x\"").arg(i + 10);
        written << *values[i];
    }
    Settings::EDNo = QStringLiteral("77");
    Settings::fileNum = QStringLiteral("88");
    written[0] = Settings::EDNo;
    written[10] = Settings::fileNum;
    Settings::save();

    for (QString *value : values)
        value->clear();
    Settings::load();
    for (int i = 0; i < int(std::size(values)); ++i)
        QCOMPARE(*values[i], written.at(i));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("77"));
    QCOMPARE(readIni("Uarm/ChkDir"), written.at(9));
}

void TestSettings::counters_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("handed"); // empty: the draw fails
    QTest::addColumn<QString>("next");
    QTest::newRow("number") << "41" << "41" << "42";
    QTest::newRow("zero") << "0" << "" << "0";
    QTest::newRow("zeros") << "000" << "" << "000";
    QTest::newRow("above 32 bits") << "2147483647" << "2147483647" << "2147483648";
    // Never a silent restart at 0, nor a number such as -5.
    QTest::newRow("text") << "abc" << "" << "abc";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("negative") << "-5" << "" << "-5";
    QTest::newRow("fraction") << "7.5" << "" << "7.5";
    QTest::newRow("blank before") << " 7" << "" << " 7";
    QTest::newRow("no number after it") << "9223372036854775807" << "" << "9223372036854775807";
}

void TestSettings::counters()
{
    QFETCH(QString, stored);
    QFETCH(QString, handed);
    QFETCH(QString, next);
    const QByteArray text = stored.toUtf8();
    writeIni({{"ED/EDNo", text.constData()}, {"ED/EDDate", "2014-02-03"}, {"File/fileNum", text.constData()}});
    Settings::EDNo = Settings::fileNum = QStringLiteral("kept");
    QString edError, fileError;
    QCOMPARE(Settings::nextEdNo(&edError), handed);
    const QString name = Settings::nextFileName(QStringLiteral("ED"), &fileError);
    QCOMPARE(readIni("ED/EDNo"), next);
    QCOMPARE(readIni("File/fileNum"), next);
    if (handed.isEmpty()) {
        QCOMPARE(edError, counterError("ED/EDNo", stored));
        QCOMPARE(fileError, counterError("File/fileNum", stored));
        QVERIFY(name.isEmpty());
        QCOMPARE(Settings::EDNo, QStringLiteral("kept"));
        QCOMPARE(Settings::fileNum, QStringLiteral("kept"));
    } else {
        QVERIFY(edError.isEmpty() && fileError.isEmpty());
        QCOMPARE(Settings::EDNo, handed);
        QCOMPARE(Settings::fileNum, handed);
        QCOMPARE(name, "ED_20140203_" + handed.rightJustified(6, '0'));
    }
}

void TestSettings::counterCannotBeStored_data()
{
    QTest::addColumn<QString>("path"); // of the settings file, in the test folder
    QTest::addColumn<bool>("folder");  // the path is a folder
    QTest::addColumn<QString>("error"); // %1: the settings file, %2: its folder
    QTest::newRow("settings file unreadable") << "folder.ini" << true
                                              << "Не удалось прочитать файл настроек %1: это каталог, а не файл";
    QTest::newRow("its folder missing") << "missing/Tavrik.ini" << false
                                        << "Не удалось заблокировать файл настроек %1: не удалось "
                                           "создать файл блокировки %1.lck: каталога «%2» нет";
}

void TestSettings::counterCannotBeStored()
{
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(QString, error);
    const QString iniPath = Settings::iniPath;
    Settings::iniPath = m_dir.filePath(path);
    if (folder)
        QVERIFY(QDir().mkdir(Settings::iniPath));
    QString edError, fileError, saveError;
    const QString number = Settings::nextEdNo(&edError);
    const QString name = Settings::nextFileName(QStringLiteral("ED"), &fileError);
    const bool saved = Settings::save(&saveError);
    const QString blocked = Settings::iniPath;
    Settings::iniPath = iniPath;

    QVERIFY(number.isEmpty());
    QVERIFY(name.isEmpty());
    QVERIFY(!saved);
    for (const QString &text : {edError, fileError, saveError})
        QCOMPARE(text, QString(error).replace(QStringLiteral("%2"), QFileInfo(blocked).absolutePath()).arg(blocked));
}

void TestSettings::readOnlyFileFailsInWriting()
{
    // The file reads fine: every use says that writing failed, and none
    // leaves a change behind for a later one.
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2013-01-15"}, {"File/fileNum", "7"}});
    {
        const CReadOnlyFile readOnly(Settings::iniPath);
        if (!readOnly.isReadOnly())
            QSKIP("no way to make a file read-only here");
        const QString failed =
            QStringLiteral("Не удалось записать файл настроек %1: нет прав на запись в файл").arg(Settings::iniPath);
        for (int use = 0; use < 2; ++use) {
            QString edError, fileError, saveError;
            QVERIFY(Settings::nextEdNo(&edError).isEmpty());
            QVERIFY(Settings::nextFileName(QStringLiteral("ED"), &fileError).isEmpty());
            QVERIFY(!Settings::save(&saveError));
            for (const QString &text : {edError, fileError, saveError})
                QCOMPARE(text, failed);
        }
    }
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("5"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("7"));
}

void TestSettings::fullDiskHandsOutNothing_data()
{
    QTest::addColumn<int>("room");     // bytes a file may grow to, less the settings file's size
    QTest::addColumn<QString>("error"); // %1: the settings file
    QTest::newRow("nothing can be written") << -1000000 << "Не удалось записать файл настроек %1: файл слишком велик";
    QTest::newRow("no copy of the file") << -1 << "Не удалось записать файл настроек %1: файл слишком велик";
    // 99 becomes 100: the text grows by one byte, and the last is cut off.
    QTest::newRow("the file grows") << 0 << "Не удалось записать файл настроек %1: файл слишком велик";
}

// A number is handed out only once its successor is on disk; a draw that
// cannot write leaves the file as it was, and the next one, once there is
// room, hands out the same number.
void TestSettings::fullDiskHandsOutNothing()
{
    QFETCH(int, room);
    QFETCH(QString, error);
    writeIni({{"ED/EDNo", "99"},
              {"ED/EDDate", "2014-05-06"},
              {"ED/EDAuthor", "4525225000"},
              {"Uarm/SndDir", "/home/operator/uarm/sent/messages/of/the/day"},
              {"Uarm/ChkDir", "/home/operator/uarm/received/messages/of/the/day"},
              {"File/fileNum", "40"},
              {"Mode/timeout", "1000"}});
    QFile file(Settings::iniPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    Settings::EDNo = QStringLiteral("kept");
    QString number, reason;
    {
        const CFullFileSystem full(rlim_t(qMax(0, before.size() + room)));
        QVERIFY(full.isSet());
        number = Settings::nextEdNo(&reason);
    }
    QVERIFY2(number.isEmpty(), qPrintable(number));
    QCOMPARE(reason, error.arg(Settings::iniPath));
    QCOMPARE(Settings::EDNo, QStringLiteral("kept"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("Tavrik.ini*")}, QDir::Files | QDir::Hidden),
             kFileAndLock);

    QCOMPARE(Settings::nextEdNo(), QStringLiteral("99"));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    QCOMPARE(readIni("Uarm/ChkDir"), QStringLiteral("/home/operator/uarm/received/messages/of/the/day"));
}

void TestSettings::refusedWritesSayWhy_data()
{
    QTest::addColumn<QByteArray>("text"); // of the settings file
    QTest::addColumn<int>("room");        // bytes a file may grow to past the text's size
    // 99 becomes 100, and the text QSettings writes is cut short.
    QTest::newRow("the file grows")
        << QByteArray("[ED]\nEDNo=99\n[Uarm]\nSndDir=/home/operator/uarm/sent/messages/of/the/day\n"
                      "ChkDir=/home/operator/uarm/received/messages/of/the/day\n")
        << 0;
    // QSettings' lock of the draft, which names the process and the host,
    // is longer than the text.
    QTest::newRow("no room for the draft's lock") << QByteArray("[ED]\nEDNo=5\n") << 4;
}

// A write of the settings file that a nearly full disk refuses says why,
// whichever write it is, and leaves the file as it was.
void TestSettings::refusedWritesSayWhy()
{
    QFETCH(QByteArray, text);
    QFETCH(int, room);
    QVERIFY(writeBytes(Settings::iniPath, text));
    const QString failed = QStringLiteral("Не удалось записать файл настроек %1: файл слишком велик").arg(Settings::iniPath);
    QString drawError, saveError;
    {
        const CFullFileSystem full(rlim_t(text.size() + room));
        QVERIFY(full.isSet());
        QVERIFY(Settings::nextEdNo(&drawError).isEmpty());
        Settings::EDNo = QStringLiteral("7");
        QVERIFY(!Settings::saveEdited({&Settings::EDNo}, &saveError));
    }
    QCOMPARE(drawError, failed);
    QCOMPARE(saveError, failed);
    QCOMPARE(fileBytes(Settings::iniPath), text);
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("Tavrik.ini*")}, QDir::Files | QDir::Hidden),
             kFileAndLock);
}

void TestSettings::rootsDrawKeepsClerksFile_data()
{
    QTest::addColumn<bool>("linked"); // drawn through root's link to it
    QTest::addColumn<uint>("fileGroup");
    QTest::addColumn<uint>("fileMode");
    QTest::newRow("the clerk's own") << false << kNobody << 0644u;
    QTest::newRow("only the clerk may read it") << false << kNobody << 0600u;
    QTest::newRow("of a group the clerk is not in") << false << 4243u << 0644u;
    QTest::newRow("through root's link, of the clerk's group") << true << 4242u << 0664u;
}

// A copy run by root draws a number from a clerk's settings file: the file
// stays the clerk's, of its group and with its permissions, and the
// clerk's copy draws the next number.
void TestSettings::rootsDrawKeepsClerksFile()
{
    QFETCH(bool, linked);
    QFETCH(uint, fileGroup);
    QFETCH(uint, fileMode);
    if (::geteuid() != 0)
        QSKIP("only root writes a file it may give to another user");
    QTemporaryDir top;
    QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
    const QString folder = top.filePath(QStringLiteral("clerk"));
    const QString file = folder + QLatin1Char('/') + Settings::kIniFileName;
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(writeBytes(file, "[ED]\nEDNo=99\n[File]\nfileNum=7\n"));
    const QString iniPath = Settings::iniPath;
    const auto restore = qScopeGuard([&iniPath] { Settings::iniPath = iniPath; });
    Settings::iniPath = linked ? top.filePath(Settings::kIniFileName) : file;
    QVERIFY(!linked || QFile::link(file, Settings::iniPath));
    const auto own = [](const QString &path, gid_t group, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        return ::chown(name.constData(), kNobody, group) == 0 && ::chmod(name.constData(), mode) == 0;
    };
    QVERIFY(own(folder, kNobody, 0755) && own(file, fileGroup, fileMode));
    QString error;
    QCOMPARE(Settings::nextEdNo(&error), QStringLiteral("99"));
    QCOMPARE(error, QString());
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    QCOMPARE(uint(status.st_uid), kNobody);
    QCOMPARE(uint(status.st_gid), fileGroup);
    QCOMPARE(uint(status.st_mode & 07777), fileMode);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             kFileAndLock);

    QProcess clerk;
    clerk.start(QCoreApplication::applicationFilePath(), {QLatin1String(kAsClerk), QStringLiteral("4242"), folder});
    QVERIFY(clerk.waitForFinished(30000));
    QCOMPARE(clerk.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(clerk.readAllStandardOutput()).trimmed(), QStringLiteral("100"));
}

void TestSettings::garbledLockDoesNotStall_data()
{
    QTest::addColumn<QString>("suffix"); // of the lock file's name
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << ".lck" << QByteArray();
    QTest::newRow("garbled") << ".lck" << QByteArray("\x01\x02 not a lock\n");
    QTest::newRow("QSettings' own, empty") << ".lock" << QByteArray();
}

void TestSettings::garbledLockDoesNotStall()
{
    // A lock file left behind carries no process to ask, and its bytes say
    // nothing: with no holder it is taken at once, not after half a minute.
    // QSettings' goes with its holder; the program's own stays.
    QFETCH(QString, suffix);
    QFETCH(QByteArray, content);
    writeIni({{"ED/EDNo", "5"}});
    QFile lock(Settings::iniPath + suffix);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();
    QElapsedTimer timer;
    timer.start();
    QString error;
    QCOMPARE(Settings::nextEdNo(&error), QStringLiteral("5"));
    QVERIFY2(timer.elapsed() < 10000, "the draw waited for the stale time of a left-over lock");
    QVERIFY(error.isEmpty());
    QCOMPARE(lock.exists(), suffix == QLatin1String(".lck"));
}

void TestSettings::lockNoCopyMadeNeverWaited_data()
{
    QTest::addColumn<QString>("suffix"); // of the lock file's name
    QTest::addColumn<QString>("node"); // plantNode's kind
    // The number, or "!" and the reason; %1: the lock file, %2: the settings file.
    QTest::addColumn<QString>("drawn");
    const QString refusal =
        QStringLiteral("!Не удалось заблокировать файл настроек %2: файл блокировки %1 не годится: ");
    const std::pair<const char *, const char *> nodes[] = {
        {"pipe", "именованный канал — не обычный файл"},
        {"socket", "сокет — не обычный файл"},
        {"link", "символическая ссылка, а не файл"},
        {"dangling link", "символическая ссылка, а не файл"},
    };
    for (const char *suffix : {".lck", ".lock"}) {
        for (const auto &[node, why] : nodes)
            QTest::addRow("%s at %s", node, suffix) << suffix << node << refusal + QString::fromUtf8(why);
        QTest::addRow("folder at %s", suffix) << suffix << "folder" << "5";
    }
    QTest::newRow("folder holding a file at .lck")
        << ".lck" << "full folder" << refusal + QStringLiteral("это каталог, а не файл; убрать его не удалось: каталог не пуст");
}

// A node at a lock file's name that no copy made, and that none could
// hold, is never waited on: a pipe is not opened to wait for a writer, a
// link is not taken for a holder. An empty folder is removed and the lock
// made; anything else stays as it is (it might have become a lock file
// another copy holds by the time it were removed), and the draw is refused
// at once, saying why.
void TestSettings::lockNoCopyMadeNeverWaited()
{
    QFETCH(QString, suffix);
    QFETCH(QString, node);
    QFETCH(QString, drawn);
    writeIni({{"ED/EDNo", "5"}});
    const QString lock = Settings::iniPath + suffix;
    const QString target = m_dir.filePath(QStringLiteral("elsewhere"));
    QFile::remove(Settings::iniPath + QStringLiteral(".lck"));
    QVERIFY(plantNode(lock, node, target));
    const auto remove = qScopeGuard([&] {
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        QFile::remove(target);
    });
    std::unique_ptr<CPipeWatchdog> watchdog;
    if (node == QLatin1String("pipe"))
        watchdog = std::make_unique<CPipeWatchdog>(lock);
    Settings::lockWaitMs = 1000;
    QString error;
    const QString number = Settings::nextEdNo(&error);
    QVERIFY(!watchdog || !watchdog->fired());
    QCOMPARE(number.isEmpty() ? QLatin1Char('!') + error : number,
             drawn.startsWith(QLatin1Char('!')) ? drawn.arg(lock, Settings::iniPath) : drawn);
    QCOMPARE(readIni("ED/EDNo"), number.isEmpty() ? QStringLiteral("5") : QStringLiteral("6"));
    QStringList left = kFileAndLock;
    if (number.isEmpty() && suffix != QLatin1String(".lck"))
        left << QFileInfo(lock).fileName();
    QCOMPARE(settingsNames(m_dir.path()), left);
    struct stat after = {};
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &after) == 0 && !S_ISREG(after.st_mode), number.isEmpty());
    QCOMPARE(QFileInfo::exists(target), node == QLatin1String("link"));
    if (node == QLatin1String("link"))
        QCOMPARE(fileBytes(target), QByteArray("kept"));
}

void TestSettings::startPastPipedLock_data()
{
    QTest::addColumn<QString>("suffix"); // of the lock file's name
    QTest::newRow("the update lock") << ".lck";
    QTest::newRow("QSettings' lock") << ".lock";
}

// A copy started while a pipe has a lock file's name starts as ever: it
// reads its settings, waiting on no pipe. It draws nothing there, and its
// start says why, naming the pipe, which stays.
void TestSettings::startPastPipedLock()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString path = dir.filePath(Settings::kIniFileName);
    QVERIFY(writeBytes(path, "[ED]\nEDNo=5\nEDDate=2014-02-03\n[File]\nfileNum=7\n"));
    QCOMPARE(mkfifo(QFile::encodeName(path + suffix).constData(), 0600), 0);
    CPipeWatchdog watchdog(path + suffix);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kStart), dir.path()});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(!watchdog.fired());
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The day, then the load's reason, the draws and the start's warning.
    QCOMPARE(lines.value(1), QStringLiteral("2014-02-03"));
    const QString refusal = QStringLiteral("Не удалось заблокировать файл настроек %1: файл блокировки %1%2 не годится: "
                                           "именованный канал — не обычный файл")
                                .arg(path, suffix);
    QCOMPARE(lines.mid(15, 4), (QStringList{"", QLatin1Char('!') + refusal, QLatin1Char('!') + refusal, refusal}));
    QStringList left = kFileAndLock;
    if (suffix != QLatin1String(".lck"))
        left << QFileInfo(path + suffix).fileName();
    QCOMPARE(settingsNames(dir.path()), left);
}

// A settings file that has other names (hard links) is never written: a
// write would put a new file in place of this name only, and the others
// would keep the old one. Every draw and the options' write are refused
// before a number is drawn, pointing to a symbolic link.
void TestSettings::hardLinkedFileRefused()
{
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2014-02-03"}, {"File/fileNum", "7"}});
    QVERIFY(Settings::load());
    const QString other = m_dir.filePath(QStringLiteral("shared.ini"));
    QCOMPARE(::link(QFile::encodeName(Settings::iniPath).constData(), QFile::encodeName(other).constData()), 0);
    const auto removeOther = qScopeGuard([&other] { QFile::remove(other); });
    const QByteArray text = fileBytes(Settings::iniPath);
    QString edError, fileError, saveError;
    QVERIFY(Settings::nextEdNo(&edError).isEmpty());
    QVERIFY(Settings::nextFileName(QStringLiteral("ED"), &fileError).isEmpty());
    QVERIFY(!Settings::saveEdited({&Settings::EDDate}, &saveError));
    for (const QString &error : {edError, fileError, saveError})
        QCOMPARE(error, QStringLiteral("Не удалось записать файл настроек %1: у файла есть и другие имена (жёстких "
                                       "ссылок: 2), а запись разделила бы их на разные файлы; общий файл настроек "
                                       "подключают символической ссылкой")
                            .arg(Settings::iniPath));
    QCOMPARE(fileBytes(Settings::iniPath), text);
    QCOMPARE(QFileInfo(other).size(), QFileInfo(Settings::iniPath).size());
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(Settings::iniPath).constData(), &status), 0);
    QCOMPARE(status.st_nlink, nlink_t(2));
}

void TestSettings::consecutiveNumbers()
{
    writeIni({{"ED/EDNo", "5"}});
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("5"));
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("6"));
    QCOMPARE(Settings::EDNo, QStringLiteral("6"));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("7"));
}

void TestSettings::saveNeverMovesCounterBack_data()
{
    QTest::addColumn<QString>("inFile");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("saved");
    QTest::newRow("kept is behind") << "42" << "41" << "42";
    QTest::newRow("kept is empty") << "42" << "" << "42";
    QTest::newRow("kept is not a number") << "42" << "x" << "42";
    QTest::newRow("kept is ahead") << "42" << "100" << "100";
    QTest::newRow("file is not a number") << "x" << "7" << "7";
    QTest::newRow("file lacks it") << "" << "7" << "7";
}

void TestSettings::saveNeverMovesCounterBack()
{
    QFETCH(QString, inFile);
    QFETCH(QString, kept);
    QFETCH(QString, saved);
    writeIni({});
    Settings::load();
    Settings::EDNo = kept;
    Settings::fileNum = kept;
    const QByteArray text = inFile.toUtf8();
    if (!inFile.isEmpty())
        writeIni({{"ED/EDNo", text.constData()}, {"File/fileNum", text.constData()}});
    Settings::save();
    QCOMPARE(readIni("ED/EDNo"), saved);
    QCOMPARE(readIni("File/fileNum"), saved);
}

void TestSettings::fileNameFromDateAndCounter()
{
    const QString prefix = QStringLiteral("ED");
    writeIni({{"ED/EDDate", "2013-01-15"}, {"File/fileNum", "7"}});
    QCOMPARE(Settings::nextFileName(prefix), QStringLiteral("ED_20130115_000007"));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("8"));
    writeIni({{"ED/EDDate", "2013-01-15"}, {"File/fileNum", "1234567"}});
    QCOMPARE(Settings::nextFileName(prefix), QStringLiteral("ED_20130115_1234567"));
}

void TestSettings::operationalDayThatIsNoDate_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("fileName"); // empty: refused
    QTest::newRow("a date") << "2026-02-28" << "ED_20260228_000007";
    QTest::newRow("30 February") << "2026-02-30" << "";
    QTest::newRow("day first") << "15.12.2026" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one-digit month") << "2013-1-15" << "";
    QTest::newRow("slashes") << "2013/01/15" << "";
    QTest::newRow("a path") << "../../../etc" << "";
}

// A day that is no date names no file, and takes no file number.
void TestSettings::operationalDayThatIsNoDate()
{
    QFETCH(QString, day);
    QFETCH(QString, fileName);
    const QByteArray text = day.toUtf8();
    writeIni({{"ED/EDDate", text.constData()}, {"File/fileNum", "7"}});
    QVERIFY(Settings::load());
    QCOMPARE(Settings::EDDate, day);
    QString error;
    QCOMPARE(Settings::nextFileName(QStringLiteral("ED"), &error), fileName);
    if (!fileName.isEmpty()) {
        QVERIFY(Settings::edDateError().isEmpty());
        return;
    }
    const QString reason = day.isEmpty()
                               ? QStringLiteral("Операционный день (EDDate) не задан в файле настроек %1. Задайте "
                                                "его в настройках.")
                                     .arg(Settings::iniPath)
                               : QStringLiteral("Операционный день (EDDate) \"%1\" в файле настроек %2 не является "
                                                "датой вида ГГГГ-ММ-ДД. Задайте его в настройках.")
                                     .arg(day, Settings::iniPath);
    QCOMPARE(error, reason);
    QCOMPARE(Settings::edDateError(), reason);
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("7"));
}

void TestSettings::handWrittenFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("handed"); // empty: the draw fails
    QTest::addColumn<QString>("error");
    // As Windows Notepad saves "UTF-8 with BOM".
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF[ED]\r\nEDNo=500\r\nEDDate=2026-01-30\r\n\r\n[Uarm]\r\n"
                      "SndDir=C:/\xD0\x9E\xD1\x82\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD"
                      "\xD0\xBD\xD1\x8B\xD0\xB5\r\n\r\n[File]\r\nfileNum=70\r\n")
        << "500" << "";
    QTest::newRow("counter 0") << QByteArray("[ED]\nEDNo=0\nEDDate=2026-01-30\n[File]\nfileNum=70\n") << ""
                               << counterError("ED/EDNo", QStringLiteral("0"));
    QTest::newRow("counter 0 after a byte order mark")
        << QByteArray("\xEF\xBB\xBF[ED]\nEDNo=0\nEDDate=2026-01-30\n[File]\nfileNum=70\n") << ""
        << counterError("ED/EDNo", QStringLiteral("0"));
}

// Files as a user may leave them: read as they are; a draw either hands
// out the number and changes only the counter's line, or fails with the
// true reason and leaves the file byte for byte.
void TestSettings::handWrittenFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, handed);
    QFETCH(QString, error);
    {
        QFile file(Settings::iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), qint64(text.size()));
    }
    QVERIFY(Settings::load());
    QCOMPARE(Settings::EDDate, QStringLiteral("2026-01-30"));
    QCOMPARE(Settings::fileNum, QStringLiteral("70"));
    QString reason;
    QCOMPARE(Settings::nextEdNo(&reason), handed);
    QCOMPARE(reason, error);
    if (handed.isEmpty()) {
        QCOMPARE(fileBytes(Settings::iniPath), text);
        return;
    }
    QCOMPARE(Settings::nextFileName(QStringLiteral("ED"), &reason), QStringLiteral("ED_20260130_000070"));
    QCOMPARE(fileBytes(Settings::iniPath),
             QByteArray(text).replace("EDNo=" + handed.toLatin1(), "EDNo=" + QByteArray::number(handed.toInt() + 1))
                 .replace("fileNum=70", "fileNum=71"));
    QCOMPARE(readIni("ED/EDNo"), QString::number(handed.toInt() + 1));
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("71"));
    QCOMPARE(readIni("Uarm/SndDir"), QStringLiteral("C:/Отправленные"));
}

void TestSettings::specialOrLargeFileRefusedAtOnce_data()
{
    QTest::addColumn<qint64>("size"); // of a sparse file; -1 a named pipe
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << qint64(-1) << "именованный канал — не обычный файл";
    QTest::newRow("one byte past the limit")
        << Settings::kMaxIniSize + 1 << "размер 1048577 байт больше допустимого (1048576 байт)";
    QTest::newRow("3 GiB") << qint64(3) * 1024 * 1024 * 1024
                           << "размер 3221225472 байт больше допустимого (1048576 байт)";
}

// A pipe or a device in place of the settings file, or one too large, is
// never read: every use says so at once and draws nothing.
void TestSettings::specialOrLargeFileRefusedAtOnce()
{
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2014-02-03"}, {"File/fileNum", "7"}});
    QVERIFY(Settings::load());
    const QStringList before = Settings::values();
    QVERIFY(QFile::remove(Settings::iniPath));
    const auto restore = qScopeGuard([] {
        QFile::remove(Settings::iniPath);
        writeIni({{"ED/EDNo", "5"}});
    });
    std::unique_ptr<CPipeWatchdog> watchdog;
    if (size < 0) {
        QCOMPARE(mkfifo(QFile::encodeName(Settings::iniPath).constData(), 0600), 0);
        watchdog = std::make_unique<CPipeWatchdog>(Settings::iniPath);
    } else {
        QFile file(Settings::iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
    }

    QString loadError, edError, fileError, saveError;
    QVERIFY(!Settings::load(&loadError));
    QCOMPARE(Settings::values(), before);
    QVERIFY(Settings::nextEdNo(&edError).isEmpty());
    QVERIFY(Settings::nextFileName(QStringLiteral("ED"), &fileError).isEmpty());
    QVERIFY(!Settings::saveEdited({&Settings::EDNo, &Settings::fileNum}, &saveError));
    QCOMPARE(Settings::storedCounter(Settings::EdNoCounter), qint64(0));
    QVERIFY(!watchdog || !watchdog->fired());
    for (const QString &error : {loadError, edError, fileError, saveError})
        QCOMPARE(error, QStringLiteral("Не удалось прочитать файл настроек %1: %2").arg(Settings::iniPath, reason));
    QCOMPARE(QFileInfo(Settings::iniPath).size(), qMax(size, qint64(0)));
}

void TestSettings::countersReadAsListsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("edNo");    // as the settings hold it
    QTest::addColumn<QString>("fileNum");
    QTest::newRow("a thousands separator and a stray comma")
        << QByteArray("[ED]\nEDNo=1,500\nEDDate=2026-01-30\n\n[File]\nfileNum=70,\n") << "1,500" << "70,";
    QTest::newRow("a blank after the comma")
        << QByteArray("[ED]\r\nEDNo=1, 500\r\nEDDate=2026-01-30\r\n[File]\r\nfileNum=,70\r\n") << "1,500" << ",70";
}

// QSettings reads a value holding a comma as a list, whose text is none: a
// counter so held is wrong, not absent. The start leaves it, and the draws
// name it and leave the file byte for byte.
void TestSettings::countersReadAsListsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, edNo);
    QFETCH(QString, fileNum);
    QVERIFY(writeBytes(Settings::iniPath, text));
    const auto restore = qScopeGuard([] { writeIni({{"ED/EDNo", "5"}}); });
    Settings::initCounters();
    QCOMPARE(fileBytes(Settings::iniPath), text);
    QVERIFY(Settings::load());
    QCOMPARE(Settings::EDNo, edNo);
    QCOMPARE(Settings::fileNum, fileNum);
    QString edError, fileError;
    QVERIFY(Settings::nextEdNo(&edError).isEmpty());
    QVERIFY(Settings::nextFileName(QStringLiteral("ED"), &fileError).isEmpty());
    QCOMPARE(edError, counterError("ED/EDNo", edNo));
    QCOMPARE(fileError, counterError("File/fileNum", fileNum));
    QCOMPARE(fileBytes(Settings::iniPath), text);

    // Absent or empty, a counter still starts at 1.
    const QByteArray empty("[ED]\nEDNo=\nEDDate=2026-01-30\n");
    QVERIFY(writeBytes(Settings::iniPath, empty));
    Settings::initCounters();
    QVERIFY(Settings::load());
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("1"));
    QCOMPARE(Settings::nextFileName(QStringLiteral("ED")), QStringLiteral("ED_20260130_000001"));
}

void TestSettings::faultyLineRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("open quote in EDAuthor")
        << QByteArray("[ED]\nEDNo=41\nEDDate=2026-01-30\nEDAuthor=\"4525000000\nSystemCode=01\n\n[File]\nfileNum=70\n")
        << 4;
    QTest::newRow("folder with a trailing backslash before fileNum")
        << QByteArray("[ED]\r\nEDNo=41\r\nEDDate=2026-01-30\r\n\r\n[File]\r\noutDir=C:\\out\\\r\nfileNum=70\r\n") << 6;
    QTest::newRow("counter with an open quote")
        << QByteArray("[ED]\nEDNo=\"5\nEDDate=2026-01-30\n[File]\nfileNum=70\n") << 2;
    // QSettings takes only ';' for a comment.
    QTest::newRow("a # line above the first section")
        << QByteArray("# Настройки\n[ED]\nEDNo=41\nEDDate=2026-01-30\n[File]\nfileNum=70\n") << 1;
    QTest::newRow("a # line after a byte order mark")
        << QByteArray("\xEF\xBB\xBF# Настройки\r\n[ED]\r\nEDNo=41\r\nEDDate=2026-01-30\r\n") << 1;
    QTest::newRow("a line that is no key")
        << QByteArray("[ED]\nEDNo=500\nEDDate=2026-01-30\nno key here\n[File]\nfileNum=70\n") << 4;
    QTest::newRow("an equals sign in quotes")
        << QByteArray("[ED]\r\nEDNo=500\r\n\r\n[File]\r\n\"fileNum=70\"\r\n") << 5;
    QTest::newRow("a section not closed") << QByteArray("[ED]\nEDNo=41\n[File ; the files\nfileNum=70\n") << 3;
    QTest::newRow("a fault before a value running on")
        << QByteArray("[ED]\nEDNo=41\n# day\nEDDate=\"2026-01-30\n[File]\nfileNum=70\n") << 3;
}

// A line QSettings would refuse, or a value it would run on into the
// lines after it (taking the counters with it), makes the file unreadable,
// with its line named: the start, a draw and a save leave it byte for byte.
// Nor is the day missing: the file that holds it cannot be read.
void TestSettings::faultyLineRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QVERIFY(writeBytes(Settings::iniPath, text));
    const auto restore = qScopeGuard([] { writeIni({{"ED/EDNo", "5"}}); });
    Settings::initCounters();
    QCOMPARE(fileBytes(Settings::iniPath), text);
    QString loadError, edError, fileError, saveError;
    QVERIFY(!Settings::load(&loadError));
    Settings::EDDate.clear(); // as after a start that could not read the file
    QVERIFY(Settings::nextEdNo(&edError).isEmpty());
    QVERIFY(Settings::nextFileName(QStringLiteral("ED"), &fileError).isEmpty());
    QVERIFY(!Settings::saveEdited({}, &saveError));
    for (const QString &error : {loadError, edError, fileError, saveError, Settings::edDateError()})
        QCOMPARE(error, formatError(Settings::iniPath, line));
    QCOMPARE(fileBytes(Settings::iniPath), text);
}

// Quotes that close, backslashes escaped and quotes in comments end on
// their line: the file is read whole, and counters it lacks start at 1.
void TestSettings::valuesEndingOnTheirLineRead()
{
    const QByteArray text("[ED]\nEDDate=2026-01-30\nEDAuthor=\"4525000000\"\n; a \"comment\n"
                          "[File]\noutDir=C:\\\\out\\\\ ; \"the folder\\\ninDir=in\n");
    QVERIFY(writeBytes(Settings::iniPath, text));
    Settings::initCounters();
    QVERIFY(Settings::load());
    QCOMPARE(Settings::EDAuthor, QStringLiteral("4525000000"));
    QCOMPARE(Settings::outDir, QStringLiteral("C:\\out\\"));
    QCOMPARE(Settings::inDir, QStringLiteral("in"));
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("1"));
    QCOMPARE(Settings::nextFileName(QStringLiteral("ED")), QStringLiteral("ED_20260130_000001"));
}

void TestSettings::writeChangesOnlyItsLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("write"); // EDNo, fileNum, a block of EDNo, or the start
    QTest::addColumn<QString>("handed");
    QTest::addColumn<QByteArray>("after");
    // Each row also with the UTF-8 byte order mark that Windows Notepad
    // writes: the mark stays, and so does every line.
    const auto row = [](const char *name, const QByteArray &before, const char *write, const char *handed,
                        const QByteArray &after) {
        QTest::newRow(name) << before << write << handed << after;
        const QByteArray marked = QByteArray(name) + ", after a byte order mark";
        QTest::newRow(marked.constData()) << kMark + before << write << handed << kMark + after;
    };

    // As a user may write it: a comment, a blank line, CR LF, raw UTF-8,
    // blanks around '=', values QSettings reads as lists or holds wrongly.
    const QByteArray handWritten("; Таврик: настройки\r\n"
                                 "[ED]\r\n"
                                 "EDNo = 41 ; следующий номер\r\n"
                                 "EDDate=2026-01-30\r\n"
                                 "EDAuthor=БАНК\r\n"
                                 "\r\n"
                                 "[DB]\r\n"
                                 "HostName=127.0.0.1, 127.0.0.2\r\n"
                                 "[File]\r\n"
                                 "fileNum=70\r\n"
                                 "outDir=C:/Отправленные\r\n"
                                 "[Mode]\r\n"
                                 "timeout=abc\r\n");
    const auto with = [&handWritten](const char *line, const char *changed) {
        return QByteArray(handWritten).replace(line, changed);
    };
    row("message number", handWritten, "EDNo", "41", with("EDNo = 41 ;", "EDNo = 42 ;"));
    row("file number", handWritten, "fileNum", "ED_20260130_000070", with("fileNum=70", "fileNum=71"));
    row("a block of message numbers, the rest given back", handWritten, "block", "41",
        with("EDNo = 41 ;", "EDNo = 42 ;"));
    row("the last line, without its line break", "[ED]\nEDDate=2026-01-30\n[File]\nfileNum=70", "fileNum",
        "ED_20260130_000070", "[ED]\nEDDate=2026-01-30\n[File]\nfileNum=71\n");
    // QSettings takes the last line of a key; [General] and a key of the
    // same name in another group are other keys.
    row("a key twice, spelled escaped", "[General]\nEDNo=9\n[ED]\nEDNo=5\n[Mode]\nEDNo=7\n[%45D]\n%45DNo=41\n",
        "EDNo", "41", "[General]\nEDNo=9\n[ED]\nEDNo=5\n[Mode]\nEDNo=7\n[%45D]\n%45DNo=42\n");
    row("counters started in their groups", "[ED]\r\nEDDate=2026-01-30\r\n; end of ED\r\n[Mode]\r\ntimeout=abc\r\n",
        "start", "",
        "[ED]\r\nEDDate=2026-01-30\r\nEDNo=1\r\n; end of ED\r\n[Mode]\r\ntimeout=abc\r\n\r\n"
        "[File]\r\nfileNum=1\r\n");
    // The section of ED is read after the values of no group, whatever
    // their order: its line is the one QSettings takes, not the last one.
    // Changed in the last, the file would not read back; it is written in
    // QSettings' own form.
    row("not spliced: the key in no group", "[ED]\nEDNo=7\n[General]\nED\\EDNo=5\n", "EDNo", "7", "[ED]\nEDNo=8\n");
}

// A write of the program changes the lines of the values it changes and
// adds those of new values in their groups; every other byte stays.
void TestSettings::writeChangesOnlyItsLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, write);
    QFETCH(QByteArray, after);
    QVERIFY(writeBytes(Settings::iniPath, before));
    const auto restore = qScopeGuard([] { writeIni({{"ED/EDNo", "5"}}); });
    QVERIFY(Settings::load());
    QString handed;
    if (write == QLatin1String("start")) {
        Settings::initCounters();
    } else if (write == QLatin1String("fileNum")) {
        handed = Settings::nextFileName(QStringLiteral("ED"));
    } else {
        std::unique_ptr<Settings::CCounterBlocks> blocks;
        if (write == QLatin1String("block"))
            blocks = std::make_unique<Settings::CCounterBlocks>(5, 0);
        handed = Settings::nextEdNo();
    }
    QTEST(handed, "handed");
    QCOMPARE(fileBytes(Settings::iniPath), after);
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("Tavrik.ini*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, kFileAndLock);
}

void TestSettings::unreadableFileKeepsDefaults_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: a named pipe
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << QByteArray() << "именованный канал — не обычный файл";
    QTest::newRow("too large") << "[ED]\nEDDate=2026-01-30\n;" + QByteArray(int(Settings::kMaxIniSize) - 23, 'x')
                               << "размер 1048577 байт больше допустимого (1048576 байт)";
    QTest::newRow("open quote") << QByteArray("[ED]\nEDDate=2026-01-30\nSystemCode=\"02\n[Mode]\ntimeout=5\n")
                                << "нарушен формат ini-файла: строка 3";
    QTest::newRow("a # line") << QByteArray("# Настройки\n[ED]\nEDDate=2026-01-30\nSystemCode=02\n")
                              << "нарушен формат ini-файла: строка 1";
}

// A program started on a settings file it cannot read keeps the defaults
// of the settings, draws no number, and says why, not that the day the
// file holds is missing.
void TestSettings::unreadableFileKeepsDefaults()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(Settings::kIniFileName);
    if (text.isEmpty())
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(writeBytes(path, text));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kStart), dir.path()});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString error = QStringLiteral("Не удалось прочитать файл настроек %1: %2").arg(path, reason);
    // In the order of Settings::values(), then the load's reason and the draws.
    QCOMPARE(lines.mid(0, 18), (QStringList{"", "", "", "01", "UTF-8", "127.0.0.1", "./Data/scripts.db3", "", "", "",
                                            "", "", "", "0", "1000", error, QLatin1Char('!') + error,
                                            QLatin1Char('!') + error}));
}

// Names taken are passed over under one lock with one write: the file
// keeps its counter while they are, and the counter ends past them.
void TestSettings::takenNamesPassedOverInOneWrite()
{
    writeIni({{"ED/EDDate", "2013-01-15"}, {"File/fileNum", "5"}});
    QVERIFY(Settings::load());
    const int taken = 20000;
    int asked = 0;
    QStringList kept;
    const QString name = Settings::nextFreeFileName(
        QStringLiteral("ED"),
        [&](const QString &name) {
            if (asked++ % 1000 == 0)
                kept << readIni("File/fileNum");
            return name.section(QLatin1Char('_'), 2).toInt() < 5 + taken;
        });
    QCOMPARE(name, QStringLiteral("ED_20130115_020005"));
    QCOMPARE(asked, taken + 1);
    QCOMPARE(kept.size(), taken / 1000 + 1);
    QCOMPARE(QSet<QString>(kept.begin(), kept.end()), QSet<QString>{QStringLiteral("5")});
    QCOMPARE(readIni("File/fileNum"), QStringLiteral("20006"));
    QCOMPARE(Settings::fileNum, QStringLiteral("20005"));
    QCOMPARE(Settings::nextFileName(QStringLiteral("ED")), QStringLiteral("ED_20130115_020006"));
}

void TestSettings::numberDrawnWithItsDay_data()
{
    QTest::addColumn<QByteArray>("day");    // the file's, at the draw
    QTest::addColumn<QByteArray>("author"); // the same
    QTest::addColumn<QString>("error");     // empty: drawn

    QTest::newRow("the day held") << QByteArray("2013-01-15") << QByteArray("4525225000") << "";
    QTest::newRow("the day moved on") << QByteArray("2013-01-16") << QByteArray("4525225000") << "";
    QTest::newRow("another author") << QByteArray("2013-01-15") << QByteArray("4525593000") << "";
    QTest::newRow("no day") << QByteArray() << QByteArray("4525225000")
                            << "Операционный день (EDDate) не задан в файле настроек %1. Задайте его в настройках.";
    QTest::newRow("a day that is no date")
        << QByteArray("16.01.2013") << QByteArray("4525225000")
        << "Операционный день (EDDate) \"16.01.2013\" в файле настроек %1 не является датой вида ГГГГ-ММ-ДД. "
           "Задайте его в настройках.";
    const QString author =
        QStringLiteral("УИС составителя ЭД (EDAuthor) \"%2\" в файле настроек %1 не состоит из 10 цифр. "
                       "Задайте его в настройках.");
    QTest::newRow("an author of 3 digits") << QByteArray("2013-01-15") << QByteArray("452") << author.arg("%1", "452");
    QTest::newRow("an author of 11 digits")
        << QByteArray("2013-01-15") << QByteArray("45252250001") << author.arg("%1", "45252250001");
    QTest::newRow("an author with a line break")
        << QByteArray("2013-01-15") << QByteArray("452522500\n") << author.arg("%1", "452522500\n");
    QTest::newRow("no author") << QByteArray("2013-01-15") << QByteArray()
                               << "УИС составителя ЭД (EDAuthor) не задан в файле настроек %1. Задайте его в настройках.";
}

// A number comes with the day and author the file holds beside it, under
// one lock; those held become them, and the change is told. A day that is
// no date draws no number, and is held as the file has it; an author that
// is not ten digits draws no message number, but a file name.
void TestSettings::numberDrawnWithItsDay()
{
    QFETCH(QByteArray, day);
    QFETCH(QByteArray, author);
    QFETCH(QString, error);
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2013-01-15"}, {"ED/EDAuthor", "4525225000"}, {"File/fileNum", "7"}});
    QVERIFY(Settings::load());
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", day.constData()}, {"ED/EDAuthor", author.constData()},
              {"File/fileNum", "7"}});
    const bool changed = day != "2013-01-15" || author != "4525225000";
    QSignalSpy told(Settings::notifier(), &Settings::CNotifier::reloaded);
    Settings::CEdIdentity identity;
    QString reason;
    const QString name = Settings::nextFileName(QStringLiteral("ED"), &reason);
    QCOMPARE(Settings::nextEdIdentity(&identity, &reason), error.isEmpty());
    const bool dated = Settings::edDateError().isEmpty();
    QCOMPARE(name.isEmpty(), !dated);
    QCOMPARE(readIni("File/fileNum"), QString::number(dated ? 8 : 7));
    if (dated)
        QCOMPARE(name, "ED_" + QString::fromLatin1(day).remove(QLatin1Char('-')) + "_000007");
    if (!error.isEmpty()) {
        QCOMPARE(reason, error.arg(Settings::iniPath));
        QCOMPARE(readIni("ED/EDNo"), QStringLiteral("5"));
        QCOMPARE(Settings::EDDate, QString::fromLatin1(day));
        QCOMPARE(Settings::EDAuthor, QString::fromLatin1(author));
        QCOMPARE(dated ? Settings::edAuthorError() : Settings::edDateError(), reason);
        QCOMPARE(told.count(), 1);
        return;
    }
    QCOMPARE(identity.number, QStringLiteral("5"));
    QCOMPARE(identity.day, QString::fromLatin1(day));
    QCOMPARE(identity.author, QString::fromLatin1(author));
    QCOMPARE(Settings::EDDate, identity.day);
    QCOMPARE(Settings::EDAuthor, identity.author);
    QCOMPARE(told.count(), changed ? 1 : 0);
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("6"));
}

// Numbers of a block belong to the day they were reserved under; when the
// day moves on meanwhile, those not handed out stay with the old day.
void TestSettings::blockKeepsItsDay()
{
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2013-01-15"}, {"ED/EDAuthor", "4525225000"}});
    QVERIFY(Settings::load());
    Settings::CEdIdentity first;
    Settings::CEdIdentity second;
    {
        const Settings::CCounterBlocks blocks(4, 0);
        QVERIFY(Settings::nextEdIdentity(&first));
        QSettings(Settings::iniPath, QSettings::IniFormat).setValue(QStringLiteral("ED/EDDate"), "2013-01-16");
        QVERIFY(Settings::nextEdIdentity(&second));
    }
    QCOMPARE(first.number + ' ' + first.day, QStringLiteral("5 2013-01-15"));
    QCOMPARE(second.number + ' ' + second.day, QStringLiteral("6 2013-01-15"));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("9"));
    QVERIFY(Settings::nextEdIdentity(&first));
    QCOMPARE(first.number + ' ' + first.day, QStringLiteral("9 2013-01-16"));
}

// A block whose write failed is no block: its numbers are not handed out
// until the file holds the number past them.
void TestSettings::blockNotWrittenNotReserved()
{
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2013-01-15"}});
    const Settings::CCounterBlocks blocks(3, 0);
    {
        const CReadOnlyFile readOnly(Settings::iniPath);
        if (!readOnly.isReadOnly())
            QSKIP("no way to make a file read-only here");
        QVERIFY(Settings::nextEdNo().isEmpty());
        QCOMPARE(Settings::nextEdNo(), QString());
    }
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("5"));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("8"));
}

void TestSettings::handEditBetweenReadAndWriteKept_data()
{
    QTest::addColumn<QString>("write"); // a message's identity, a file name, the options'
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("handed");
    QTest::addColumn<QByteArray>("after");
    const QByteArray before("; by hand\r\n[ED]\r\nEDNo=5\r\nEDDate=2026-01-30\r\nEDAuthor=4525225000\r\nSystemCode=01\r\n"
                            "Encoding=UTF-8\r\n[DB]\r\nHostName=127.0.0.1\r\nDatabaseName=./Data/scripts.db3\r\n"
                            "UserName=\r\n[Uarm]\r\nSndDir=\r\nChkDir=\r\n[File]\r\nfileNum=7\r\ninDir=\r\noutDir=\r\n"
                            "[Mode]\r\nexecMode=0\r\ntimeout=1000\r\n");
    const QByteArray edited = QByteArray(before).replace("2026-01-30", "2026-01-31");
    const auto with = [&edited](const char *line, const char *changed) {
        return QByteArray(edited).replace(line, changed);
    };
    QTest::newRow("a message's number, another file renamed onto it")
        << "identity" << "renamed" << before << "5 2026-01-31 4525225000" << with("EDNo=5", "EDNo=6");
    QTest::newRow("a message's number, written in place")
        << "identity" << "in place" << before << "5 2026-01-31 4525225000" << with("EDNo=5", "EDNo=6");
    QTest::newRow("a message's number, after a byte order mark")
        << "identity" << "renamed" << kMark + before << "5 2026-01-31 4525225000"
        << kMark + with("EDNo=5", "EDNo=6");
    QTest::newRow("a file name, another file renamed onto it")
        << "fileNum" << "renamed" << before << "ED_20260131_000007" << with("fileNum=7", "fileNum=8");
    QTest::newRow("the options' OK, written in place")
        << "options" << "in place" << before << "" << with("timeout=1000", "timeout=2500");
}

// The day changed by hand, keeping the file's size and time, after a write
// read the file and before it replaces it: the write reads the file again
// and is made on the change, which stays.
void TestSettings::handEditBetweenReadAndWriteKept()
{
    QFETCH(QString, write);
    QFETCH(QString, edit);
    QFETCH(QByteArray, before);
    QVERIFY(writeBytes(Settings::iniPath, before));
    QVERIFY(Settings::load());
    int rounds = 0;
    bool edited = false;
    Settings::beforeReplace = [&] {
        if (rounds++ == 0)
            edited = editByHand(Settings::iniPath, QByteArray(before).replace("2026-01-30", "2026-01-31"), edit);
    };
    const auto restore = qScopeGuard([] {
        Settings::beforeReplace = nullptr;
        writeIni({{"ED/EDNo", "5"}});
    });
    QString handed;
    if (write == QLatin1String("identity")) {
        Settings::CEdIdentity identity;
        QVERIFY(Settings::nextEdIdentity(&identity));
        handed = identity.number + ' ' + identity.day + ' ' + identity.author;
    } else if (write == QLatin1String("fileNum")) {
        handed = Settings::nextFileName(QStringLiteral("ED"));
    } else {
        Settings::timeout = QStringLiteral("2500");
        QVERIFY(Settings::saveEdited({&Settings::timeout}));
    }
    QVERIFY(edited);
    QTEST(handed, "handed");
    QTEST(fileBytes(Settings::iniPath), "after");
    QCOMPARE(rounds, 2);
}

// A file that another hand changes at every round of a write is never
// overwritten: once lockWaitMs has passed, the write gives up and says so.
void TestSettings::fileChangedAtEveryRoundNotOverwritten()
{
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2026-01-30"}});
    Settings::lockWaitMs = 0;
    int rounds = 0;
    QByteArray last;
    Settings::beforeReplace = [&] {
        last = "[ED]\nEDNo=" + QByteArray::number(50 + rounds++) + "\n";
        writeBytes(Settings::iniPath, last);
    };
    const auto restore = qScopeGuard([] {
        Settings::beforeReplace = nullptr;
        writeIni({{"ED/EDNo", "5"}});
    });
    QString error;
    QVERIFY(Settings::nextEdNo(&error).isEmpty());
    QCOMPARE(error, QStringLiteral("Не удалось записать файл настроек %1: его всё время изменяет другая программа")
                        .arg(Settings::iniPath));
    QCOMPARE(rounds, 1);
    QCOMPARE(fileBytes(Settings::iniPath), last);
}

void TestSettings::handEditOnceTextOnDiskKept_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("at the last look") << "look";
    QTest::newRow("while a sync after it runs") << "sync";
}

// Once the new text of a write is on disk, the write looks at the file a
// last time, and only the rename comes after that look, no sync: a hand
// edit made then is read, and the write made again on it. No edit is ever
// undone.
void TestSettings::handEditOnceTextOnDiskKept()
{
    QFETCH(QString, moment);
    const QByteArray before("[ED]\nEDNo=5\nEDDate=2026-01-30\nEDAuthor=4525225000\n[File]\nfileNum=7\n");
    const QByteArray edited = QByteArray(before).replace("2026-01-30", "2026-01-31");
    QVERIFY(writeBytes(Settings::iniPath, before));
    QVERIFY(Settings::load());
    int edits = 0;
    const auto edit = [&edits, &edited] {
        if (edits++ == 0)
            QVERIFY(editByHand(Settings::iniPath, edited, QStringLiteral("renamed")));
    };
    bool looked = false;
    Settings::beforeReplace = [&] {
        looked = true;
        if (moment == QLatin1String("look"))
            edit();
    };
    afterSync = [&] {
        if (looked && moment == QLatin1String("sync"))
            edit();
    };
    const auto restore = qScopeGuard([] {
        Settings::beforeReplace = nullptr;
        afterSync = nullptr;
        writeIni({{"ED/EDNo", "5"}});
    });
    Settings::CEdIdentity identity;
    QVERIFY(Settings::nextEdIdentity(&identity));
    QVERIFY(looked);
    QCOMPARE(identity.number, QStringLiteral("5"));
    QCOMPARE(identity.day, edits ? QStringLiteral("2026-01-31") : QStringLiteral("2026-01-30"));
    QCOMPARE(fileBytes(Settings::iniPath), QByteArray(edits ? edited : before).replace("EDNo=5", "EDNo=6"));
}

void TestSettings::identityReadOnlyWhenChanged_data()
{
    QTest::addColumn<QByteArray>("start"); // before the day
    QTest::addColumn<QString>("change");
    const QByteArray plain("[ED]\nEDNo=5\nEDDate=");
    const QByteArray marked = "\xEF\xBB\xBF" + plain;
    QTest::newRow("written in place, same size and time") << plain << "in place";
    QTest::newRow("another file renamed onto it, same size and time") << plain << "renamed";
    QTest::newRow("removed") << plain << "removed";
    QTest::newRow("byte order mark, written in place") << marked << "in place";
    QTest::newRow("byte order mark, another file renamed onto it") << marked << "renamed";
}

// The day and author are read from the file only when it changed since it
// was last read, however alike the change leaves its size and times, and
// no read writes a file anywhere, not even a temporary one.
void TestSettings::identityReadOnlyWhenChanged()
{
    QFETCH(QByteArray, start);
    QFETCH(QString, change);
    const QString path = Settings::iniPath;
    QVERIFY(writeBytes(path, start + "2013-01-15\nEDAuthor=4525225000\n"));
    const QString ini = QFileInfo(path).fileName();
    const CTempFolder temp;
    CFolderEvents opened(Settings::appDir, IN_OPEN | IN_CLOSE_NOWRITE);
    CFolderEvents written(Settings::appDir, IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
    CFolderEvents made(temp.path(), IN_CREATE);
    QVERIFY(opened.isWatching() && written.isWatching() && made.isWatching());
    // The day and author of 1000 reads, or why one failed.
    const auto reads = [] {
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            QString error;
            if (!Settings::reloadIdentity(&error))
                return QSet<QString>{error};
            seen << Settings::EDDate + ' ' + Settings::EDAuthor;
        }
        return seen;
    };

    QCOMPARE(reads(), QSet<QString>{"2013-01-15 4525225000"});
    QCOMPARE(written.take() + made.take(), 0);
    QCOMPARE(opened.take(ini, IN_OPEN), 1);

    QVERIFY(pastChangeTime(path));
    if (change == QLatin1String("removed"))
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(editByHand(path, start + "2013-01-16\nEDAuthor=4525593000\n", change));
    written.take();
    opened.take();

    const bool removed = change == QLatin1String("removed");
    QCOMPARE(reads(), QSet<QString>{removed ? " " : "2013-01-16 4525593000"});
    QCOMPARE(written.take() + made.take(), 0);
    QCOMPARE(opened.take(ini, IN_OPEN), removed ? 0 : 1);
}

void TestSettings::displayNames_data()
{
    QTest::addColumn<QString>("systemCode");
    QTest::addColumn<QString>("systemName");
    QTest::addColumn<QString>("execMode");
    QTest::addColumn<QString>("modeName");
    QTest::newRow("01 manual") << "01" << "01-НОП" << "0" << "РУЧНОЙ";
    QTest::newRow("02 automatic") << "02" << "02-МОП" << "1" << "АВТОМАТ";
    QTest::newRow("05") << "05" << "05-БЭСП" << "2" << "";
    QTest::newRow("not whole codes") << "1" << "" << " 1" << "";
    QTest::newRow("blank before") << " 01" << "" << "" << "";
}

void TestSettings::displayNames()
{
    QFETCH(QString, systemCode);
    QFETCH(QString, execMode);
    Settings::SystemCode = systemCode;
    Settings::execMode = execMode;
    QTEST(Settings::systemCodeName(), "systemName");
    QTEST(Settings::modeName(), "modeName");
}

void TestSettings::absolutePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("absolute");
    const QString dir = m_dir.path();
    QTest::newRow("empty") << "" << dir;
    QTest::newRow("relative") << "./Data/scripts.db3" << dir + "/Data/scripts.db3";
    QTest::newRow("absolute with dots") << "/a/b/../c/./d/" << "/a/c/d";
    QTest::newRow("relative with dots") << "x/../y" << dir + "/y";
}

void TestSettings::absolutePath()
{
    QFETCH(QString, path);
    QTEST(Settings::absolutePath(path), "absolute");
}

void TestSettings::secondInitChangesNothing()
{
    QTemporaryDir other;
    QVERIFY(QFile::remove(Settings::iniPath));
    Settings::init(other.path());
    Settings::init();
    QCOMPARE(Settings::appDir, m_dir.path());
    QVERIFY(!QFile::exists(Settings::iniPath));
    QVERIFY(!QFile::exists(other.filePath(Settings::kIniFileName)));
}

void TestSettings::processesNeverShareNumber_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("piped"); // a pipe put at the lock's name before each draw here
    QTest::newRow("one settings file") << false << false;
    QTest::newRow("each through a link of its own") << true << false;
    QTest::newRow("a pipe put at the lock's name again and again") << false << true;
}

void TestSettings::processesNeverShareNumber()
{
    // Each process draws back to back while the others wait for the lock.
    // The wait is generous: a loaded machine may keep one holder (writing
    // and syncing the file) for seconds, and no draw may fail for that.
    // Pipes put at the lock's name meanwhile find it taken: the lock file
    // keeps it between draws, and none takes it away. The watchdog here
    // only keeps the run from hanging should a copy wait on one.
    QFETCH(bool, linked);
    QFETCH(bool, piped);
    const int perProcess = 100;
    Settings::lockWaitMs = 30000;
    writeIni({{"ED/EDNo", "1"}});
    QProcess children[3];
    QTemporaryDir folders[std::size(children)];
    for (int i = 0; i < int(std::size(children)); ++i) {
        if (linked)
            QVERIFY(QFile::link(Settings::iniPath, folders[i].filePath(Settings::kIniFileName)));
        children[i].start(QCoreApplication::applicationFilePath(),
                          {QLatin1String(kTakeNumbers), linked ? folders[i].path() : m_dir.path(),
                           QString::number(perProcess), QString::number(Settings::lockWaitMs)});
    }
    letGo(children);
    if (QTest::currentTestFailed())
        return;
    const QByteArray lock = QFile::encodeName(Settings::iniPath + QStringLiteral(".lck"));
    std::unique_ptr<CPipeWatchdog> watchdog;
    if (piped)
        watchdog = std::make_unique<CPipeWatchdog>(QFile::decodeName(lock));
    QStringList numbers;
    for (int i = 0; i < perProcess; ++i) {
        if (piped)
            ::mkfifo(lock.constData(), 0600); // refused while a lock file has the name
        QString error;
        const QString number = Settings::nextEdNo(&error);
        numbers << (number.isEmpty() ? QLatin1Char('!') + error : number);
    }
    for (QProcess &child : children) {
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        numbers << QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    const int total = int(std::size(children) + 1) * perProcess;
    QCOMPARE(numbers.size(), total);
    const QStringList failed = numbers.filter(QRegularExpression(QStringLiteral("^!")));
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1 failed: %2").arg(failed.size()).arg(failed.value(0))));
    QSet<QString> distinct(numbers.begin(), numbers.end());
    QCOMPARE(distinct.size(), total);
    for (int n = 1; n <= total; ++n)
        QVERIFY2(distinct.contains(QString::number(n)), qPrintable(QString::number(n)));
    QCOMPARE(readIni("ED/EDNo"), QString::number(total + 1));
}

// Two copies whose settings files are links, from folders of their own, to
// one file: while one draws, the other finds the lock beside that file
// taken, and draws after it. Each number is drawn once; the links stay.
void TestSettings::linksToOneFileTakeOneLock()
{
    QTemporaryDir shared;
    QTemporaryDir mine;
    QTemporaryDir theirs;
    const QString file = shared.filePath(Settings::kIniFileName);
    QVERIFY(writeBytes(file, "[ED]\nEDNo=5\n[File]\nfileNum=7\n"));
    for (const QTemporaryDir *folder : {&mine, &theirs})
        QVERIFY(QFile::link(file, folder->filePath(Settings::kIniFileName)));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kDrawOnGo), theirs.path()});
    const auto end = qScopeGuard([&child] {
        child.closeWriteChannel();
        child.waitForFinished(30000);
    });
    QVERIFY(child.waitForReadyRead(30000) && child.readLine() == "ready\n");
    const auto drawn = [&child] {
        child.write("go\n");
        while (!child.canReadLine() && child.waitForReadyRead(30000))
            ;
        return QString::fromUtf8(child.readLine()).trimmed();
    };
    const QString iniPath = Settings::iniPath;
    QString during;
    Settings::beforeReplace = [&] {
        if (during.isEmpty())
            during = drawn();
    };
    const auto restore = qScopeGuard([&iniPath] {
        Settings::beforeReplace = nullptr;
        Settings::iniPath = iniPath;
    });
    Settings::iniPath = mine.filePath(Settings::kIniFileName);
    QString error;
    QCOMPARE(Settings::nextEdNo(&error), QStringLiteral("5"));
    Settings::beforeReplace = nullptr;
    QCOMPARE(during, QStringLiteral("!Не удалось заблокировать файл настроек %1: он занят другим процессом")
                         .arg(theirs.filePath(Settings::kIniFileName)));
    QCOMPARE(drawn(), QStringLiteral("6"));
    QCOMPARE(fileBytes(file), QByteArray("[ED]\nEDNo=7\n[File]\nfileNum=7\n"));
    for (const QTemporaryDir *folder : {&mine, &theirs}) {
        QCOMPARE(QFileInfo(folder->filePath(Settings::kIniFileName)).symLinkTarget(), file);
        QCOMPARE(QDir(folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{Settings::kIniFileName});
    }
    QCOMPARE(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             kFileAndLock);
}

// A program folder reached through a link, its Tavrik.ini a link that
// goes up with "..": the system goes up from the folder the link really
// stands in, and the draw reads and writes the file read, not the one
// beside the name as text.
void TestSettings::linkInLinkedFolderReadAndWrittenAtOnePlace()
{
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("home/archive")) && dir.mkpath(QStringLiteral("share/out"))
            && dir.mkpath(QStringLiteral("share/archive")));
    const QString reached = root.filePath(QStringLiteral("share/archive/Tavrik.ini"));
    const QString beside = root.filePath(QStringLiteral("home/archive/Tavrik.ini"));
    const QByteArray besideText("[ED]\nEDNo=50\n[File]\nfileNum=70\n");
    QVERIFY(writeBytes(reached, "[ED]\nEDNo=5\n[File]\nfileNum=7\n") && writeBytes(beside, besideText));
    QVERIFY(QFile::link(QStringLiteral("../share/out"), root.filePath(QStringLiteral("home/out"))));
    QVERIFY(QFile::link(QStringLiteral("../archive/Tavrik.ini"), root.filePath(QStringLiteral("share/out/Tavrik.ini"))));
    const QString iniPath = Settings::iniPath;
    const auto restore = qScopeGuard([&iniPath] { Settings::iniPath = iniPath; });
    Settings::iniPath = root.filePath(QStringLiteral("home/out/Tavrik.ini"));
    QVERIFY(Settings::load());
    QCOMPARE(Settings::EDNo, QStringLiteral("5"));
    QString error;
    QCOMPARE(Settings::nextEdNo(&error), QStringLiteral("5"));
    QCOMPARE(fileBytes(reached), QByteArray("[ED]\nEDNo=6\n[File]\nfileNum=7\n"));
    QCOMPARE(fileBytes(beside), besideText);
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(dir.filePath(QStringLiteral("home/archive"))).entryList(all), QStringList{Settings::kIniFileName});
}

void TestSettings::anotherClerksFiles_data()
{
    QTest::addColumn<QString>("scene");
    // "!" and the reason for a failure; %1: the settings name, %2: its
    // folder, %3: the file a link there names.
    QTest::addColumn<QString>("drawn");
    QTest::newRow("a lock left by a copy killed, of another user") << "killed" << "99";
    QTest::newRow("a group-writable folder, the file of the clerks' group") << "group" << "99";
    QTest::newRow("the clerk's own file of a group the clerk is not in") << "own file, other group" << "99";
    QTest::newRow("a group-writable file of a group the clerk is not in")
        << "other group"
        << "!Не удалось записать файл настроек %1: файл принадлежит группе «4243», в которую пользователь не входит";
    QTest::newRow("a file of the group a set-group-ID folder gives") << "folder's group" << "99";
    QTest::newRow("a folder the clerk may write but not read") << "unlisted folder" << "99";
    QTest::newRow("a file of another user in a folder of the sticky bit")
        << "sticky"
        << "!Не удалось записать файл настроек %1: файл принадлежит другому пользователю, а в каталоге «%2» файл "
           "может заменить только его владелец";
    QTest::newRow("a program folder the clerk may not write")
        << "folder" << "!Не удалось заблокировать файл настроек %1: не удалось создать файл блокировки %1.lck: нет "
                       "прав на запись в каталог «%2»";
    QTest::newRow("a lock file of another user that the clerk may not open") << "foreign lock" << "99";
    QTest::newRow("such a lock file in a folder of the sticky bit")
        << "foreign lock, sticky"
        << keptLockRefusal(QStringLiteral("%1"), QStringLiteral("%1.lck"), QStringLiteral("root"), QStringLiteral("%2"));
    QTest::newRow("such a lock file beside a settings file the clerk may not read either")
        << "unreadable"
        << "!Не удалось заблокировать файл настроек %1: файл блокировки %1.lck принадлежит пользователю «root», а прав "
           "на его чтение нет; заменить его нельзя, как и записать файл настроек: нет прав на запись в файл";
    QTest::newRow("a lock file of another user that the clerk may read, not write")
        << "readable foreign lock" << "99";
    QTest::newRow("a link of another user in a folder of the sticky bit")
        << "planted link"
        << "!Не удалось записать файл настроек %1: ссылка «%1» на файл «%3» принадлежит пользователю «4244», а в её "
           "каталог могут писать и другие пользователи; по такой ссылке файл не записывается";
    QTest::newRow("a link of root in a folder of the sticky bit") << "root's link" << "99";
}

// A clerk, another user than root, draws from a settings file that others
// use too: a lock whose holder is gone is taken over, whoever left it; the
// file keeps its group where the group may do more with it than others,
// and its permissions; a link another user may have put in the clerk's way
// is not followed; what cannot be done says why, at once. A lock file of
// root's that the clerk may not open, and that no process holds, is no
// whole lock file: it is made anew, unless the folder's sticky bit keeps it
// from the clerk (the draw is then refused once the wait has run out,
// naming who may give it the settings file's permissions), or the clerk
// may not write the settings file either.
void TestSettings::anotherClerksFiles()
{
    QFETCH(QString, scene);
    QFETCH(QString, drawn);
    if (::geteuid() != 0)
        QSKIP("only root runs a copy as another user");
    QTemporaryDir top;
    QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
    const QString folder = top.filePath(QStringLiteral("program"));
    const QString name = folder + QLatin1Char('/') + Settings::kIniFileName;
    QVERIFY(QDir().mkdir(folder));
    // Owner and group of the folder and the file, and their permissions;
    // the group the file has once written; the owner of a link in the
    // folder to the file in a folder of its own, when there is one; those of
    // a lock file of root's put beside the file (0: none).
    struct Scene
    {
        const char *name;
        uid_t folderOwner;
        gid_t folderGroup;
        mode_t folderMode;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
        gid_t writtenGroup;
        int linkOwner;
        mode_t lockMode;
    };
    const int kNoLink = -1;
    const Scene scenes[] = {
        {"killed", kNobody, kNobody, 0755, kNobody, kNobody, 0644, kNobody, kNoLink, 0},
        {"group", 0, 4242, 0775, 0, 4242, 0664, 4242, kNoLink, 0},
        {"own file, other group", kNobody, kNobody, 0755, kNobody, 4243, 0644, kNobody, kNoLink, 0},
        {"other group", 0, 0, 0777, kNobody, 4243, 0664, 4243, kNoLink, 0},
        {"folder's group", 0, 4243, 02777, kNobody, 4243, 0664, 4243, kNoLink, 0},
        {"unlisted folder", 0, 0, 0773, 0, 4242, 0664, 4242, kNoLink, 0},
        {"folder", 0, 0, 0755, kNobody, kNobody, 0644, kNobody, kNoLink, 0},
        {"sticky", 0, 0, 01777, 0, 4242, 0666, 4242, kNoLink, 0},
        {"planted link", 0, 0, 01777, kNobody, kNobody, 0644, kNobody, 4244, 0},
        {"root's link", 0, 0, 01777, kNobody, kNobody, 0644, kNobody, 0, 0},
        {"foreign lock", kNobody, kNobody, 0755, kNobody, kNobody, 0644, kNobody, kNoLink, 0600},
        {"foreign lock, sticky", 0, 0, 01777, kNobody, kNobody, 0644, kNobody, kNoLink, 0600},
        {"unreadable", kNobody, kNobody, 0755, 0, 0, 0600, 0, kNoLink, 0600},
        {"readable foreign lock", kNobody, kNobody, 0755, kNobody, kNobody, 0644, kNobody, kNoLink, 0644},
    };
    const Scene &set = *std::find_if(std::begin(scenes), std::end(scenes),
                                     [&scene](const Scene &each) { return scene == QLatin1String(each.name); });
    const auto own = [](const QString &path, uid_t owner, gid_t group, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
    };
    const QString fileFolder = set.linkOwner == kNoLink ? folder : top.filePath(QStringLiteral("shared"));
    const QString file = fileFolder + QLatin1Char('/') + Settings::kIniFileName;
    const QByteArray text("[ED]\nEDNo=99\n[File]\nfileNum=7\n");
    if (set.linkOwner != kNoLink) {
        QVERIFY(QDir().mkdir(fileFolder));
        QVERIFY(own(fileFolder, set.fileOwner, set.fileGroup, 0755));
        QVERIFY(QFile::link(file, name));
        QVERIFY(::lchown(QFile::encodeName(name).constData(), uid_t(set.linkOwner), gid_t(set.linkOwner)) == 0);
    }
    QVERIFY(writeBytes(file, text));
    QVERIFY(own(folder, set.folderOwner, set.folderGroup, set.folderMode));
    QVERIFY(own(file, set.fileOwner, set.fileGroup, set.fileMode));
    const QString lock = file + QStringLiteral(".lck");
    if (set.lockMode)
        QVERIFY(writeBytes(lock, QByteArray()) && own(lock, 0, 0, set.lockMode));
    QStringList drafts;
    if (scene == QLatin1String("killed")) {
        QProcess killed;
        killed.start(QCoreApplication::applicationFilePath(), {QLatin1String(kDrawUntilStopped), folder});
        QVERIFY(killed.waitForReadyRead(30000));
        QCOMPARE(killed.readLine(), QByteArray("stopped\n"));
        QCOMPARE(::kill(pid_t(killed.processId()), SIGKILL), 0);
        QVERIFY(killed.waitForFinished(30000));
        QVERIFY(QFileInfo::exists(lock));
        // Young, as a live copy's might be: they stay.
        drafts = QDir(folder).entryList({Settings::kIniFileName + QStringLiteral(".draft-*")}, QDir::Files);
    }
    QProcess clerk;
    clerk.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kAsClerk), QStringLiteral("4242"), folder, QStringLiteral("1000")});
    QVERIFY(clerk.waitForFinished(30000));
    QCOMPARE(clerk.exitCode(), 0);
    const bool refused = drawn.startsWith(QLatin1Char('!'));
    drawn.replace(QStringLiteral("%1"), name).replace(QStringLiteral("%2"), folder).replace(QStringLiteral("%3"), file);
    QCOMPARE(QString::fromUtf8(clerk.readAllStandardOutput()).trimmed(), drawn);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    QCOMPARE(status.st_gid, refused ? set.fileGroup : set.writtenGroup);
    QCOMPARE(status.st_mode & 07777, set.fileMode);
    QCOMPARE(fileBytes(file), refused ? text : QByteArray(text).replace("99", "100"));
    // The lock file stays beside the file, unless the clerk may make none
    // there, or a link not followed refuses the write before the lock.
    const bool lockLeft = scene != QLatin1String("folder") && scene != QLatin1String("planted link");
    for (const QString &each : {folder, fileFolder}) {
        QStringList left{Settings::kIniFileName};
        if (each == fileFolder && lockLeft)
            left << QFileInfo(lock).fileName() << drafts;
        left.sort();
        QCOMPARE(QDir(each).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), left);
    }
}

void TestSettings::lockOfAnotherUserNeverRemoved_data()
{
    QTest::addColumn<QString>("how"); // where the owner's copy stops: ownLock's
    QTest::newRow("the owner's copy stopped before its rename") << "before its rename";
    QTest::newRow("the owner's copy stopped inside its draft") << "inside its draft";
}

// A lock file that its owner, another clerk, made private (under the umask
// 077) and that the owner's copy holds is that clerk's live lock: it is
// never removed. The copy gives it the settings file's group and
// permissions as it takes it, so that a clerk waits for it and draws after
// it; the lock file, the holder's drafts and the settings file stay as
// they are meanwhile. Each number is drawn once; every key is kept.
void TestSettings::lockOfAnotherUserNeverRemoved()
{
    QFETCH(QString, how);
    if (::geteuid() != 0)
        QSKIP("only root runs a copy as another user");
    QTemporaryDir top;
    const QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty());
    const QString file = folder + QLatin1Char('/') + Settings::kIniFileName;
    const QString lock = file + QStringLiteral(".lck");
    QProcess owner;
    owner.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kOwnLock), QStringLiteral("4242"), folder, QStringLiteral(".lck"), how});
    QVERIFY(owner.waitForReadyRead(30000) && owner.readLine() == "ready\n");
    struct stat before = {};
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &before), 0);
    QVERIFY(lockHeld(lock));
    const QStringList names = settingsNames(folder);
    QCOMPARE(names.filter(QStringLiteral(".draft-")).isEmpty(), how != QLatin1String("inside its draft"));

    QProcess clerk;
    clerk.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kAsClerk), QStringLiteral("4242"), folder, QStringLiteral("30000")});
    QVERIFY(endedOrWaiting(clerk));
    QCOMPARE(clerk.state(), QProcess::Running);
    // Nothing taken away from the holder meanwhile.
    struct stat after = {};
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, kOwner);
    QCOMPARE(after.st_mode & 07777, mode_t(0664));
    QVERIFY(lockHeld(lock));
    QCOMPARE(settingsNames(folder), names);
    QCOMPARE(fileBytes(file), kSharedText);

    owner.write("go\n");
    QCOMPARE(printed(owner), QStringList{QStringLiteral("1")});
    QCOMPARE(printed(clerk), QStringList{QStringLiteral("2")});
    QCOMPARE(fileBytes(file), QByteArray(kSharedText).replace("EDNo=1", "EDNo=3"));
    QCOMPARE(settingsNames(folder), kFileAndLock);
}

void TestSettings::leftLockOfAnotherUserMadeAnew_data()
{
    QTest::addColumn<QString>("suffix"); // of the lock file's name
    QTest::addColumn<QString>("kind");   // of the clerk's copy (environmentOf)
    QTest::addColumn<int>("mode");       // of the lock file left
    QTest::addColumn<bool>("sticky");    // the folder's sticky bit keeps it from the clerk
    QTest::newRow("the program's, private") << ".lck" << "local" << 0600 << false;
    QTest::newRow("QSettings', private") << ".lock" << "local" << 0600 << false;
    QTest::newRow("the program's, readable alone, on NFS") << ".lck" << "nfs" << 0644 << false;
    QTest::newRow("QSettings', readable alone, on NFS") << ".lock" << "nfs" << 0644 << false;
    QTest::newRow("the program's, in a folder of the sticky bit") << ".lck" << "local" << 0600 << true;
    QTest::newRow("QSettings', in a folder of the sticky bit") << ".lock" << "local" << 0600 << true;
}

// A lock file that another clerk left behind (a touch under the umask 077,
// a copy of an older version killed while it made it), which the clerk may
// not open to lock it and no process holds, is no whole lock file: the
// clerk's draw takes it away and draws at once, the program's lock file
// made anew with the settings file's group and permissions, QSettings'
// gone with its holder; the owner draws after the clerk. Where the
// folder's sticky bit keeps it from the clerk (whose own settings file it
// is), the draw is refused once the wait has run out, naming who may give
// it the settings file's permissions, and the file stays; once it has
// them, the clerk draws. Each number is drawn once; every key is kept.
void TestSettings::leftLockOfAnotherUserMadeAnew()
{
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, sticky);
    if (::geteuid() != 0)
        QSKIP("only root runs a copy as another user");
    QTemporaryDir top;
    const QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty());
    const QString file = folder + QLatin1Char('/') + Settings::kIniFileName;
    if (sticky) {
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 03775), 0);
        QCOMPARE(::chown(QFile::encodeName(file).constData(), kNobody, 4242), 0);
    }
    const QString lock = file + suffix;
    const auto ownersCopy = [&](const QString &how) {
        QProcess owner;
        owner.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(kOwnLock), QStringLiteral("4242"), folder, suffix, how});
        return printed(owner);
    };
    const auto clerksDraw = [&] {
        QProcess clerk;
        startClerk(&clerk, kind, 0, QLatin1String(kClerkTakes), folder,
                   {QStringLiteral("1"), QString::number(sticky ? 1000 : m_lockWaitMs)});
        clerk.waitForReadyRead(30000);
        clerk.write("go\n");
        return printed(clerk);
    };
    QCOMPARE(ownersCopy(QStringLiteral("leaves")), QStringList());
    QCOMPARE(::chmod(QFile::encodeName(lock).constData(), mode_t(mode)), 0);
    struct stat left = {};
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &left), 0);
    QStringList names = kFileAndLock;
    QStringList drawn;
    if (sticky) {
        QCOMPARE(clerksDraw(), QStringList{keptLockRefusal(file, lock, QString::number(kOwner), folder)});
        struct stat kept = {};
        QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &kept), 0);
        QCOMPARE(kept.st_ino, left.st_ino);
        QCOMPARE(kept.st_mode & 07777, mode_t(mode));
        QCOMPARE(fileBytes(file), kSharedText);
        QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0664), 0);
        drawn << clerksDraw() << clerksDraw();
        // The clerk may not remove another's file there.
        names << QFileInfo(lock).fileName();
        names.removeDuplicates();
        names.sort();
    } else {
        drawn << clerksDraw();
        QCOMPARE(settingsNames(folder), kFileAndLock);
        struct stat made = {};
        QCOMPARE(::lstat(QFile::encodeName(file + QStringLiteral(".lck")).constData(), &made), 0);
        QCOMPARE(made.st_uid, kNobody);
        QCOMPARE(made.st_mode & 07777, mode_t(0664));
        QCOMPARE(made.st_gid, gid_t(4242));
        drawn << ownersCopy(QStringLiteral("draws"));
    }
    QCOMPARE(drawn, (QStringList{"1", "2"}));
    QCOMPARE(fileBytes(file), QByteArray(kSharedText).replace("EDNo=1", "EDNo=3"));
    QCOMPARE(settingsNames(folder), names);
}

// A clerk's copy finds a lock file of root's that it may not open, and is
// stopped just before it takes the file away; meanwhile root's copy takes
// the lock on that file, which gives it the settings file's group and
// permissions, and is stopped before its rename. Let go on, the clerk's
// copy finds the file it moved aside to be one it may open after all,
// gives it its name back and waits for root's copy: the lock of a live
// holder is never taken away. Each number is drawn once.
void TestSettings::lockFileMendedMeanwhileKept()
{
    if (::geteuid() != 0)
        QSKIP("only root runs a copy as another user");
    QTemporaryDir top;
    const QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty());
    const QString lock = folder + QStringLiteral("/Tavrik.ini.lck");
    QVERIFY(writeBytes(lock, QByteArray()) && ::chmod(QFile::encodeName(lock).constData(), 0600) == 0);
    QProcess clerk;
    QProcess root;
    const auto end = qScopeGuard([&] {
        for (QProcess *child : {&root, &clerk}) {
            goOn(*child);
            child->waitForFinished(30000);
        }
    });
    clerk.start(QCoreApplication::applicationFilePath(), {QLatin1String(kMakeLockStopping), QStringLiteral("4242"),
                                                          folder, QStringLiteral(".lck"), QStringLiteral("taking away")});
    QVERIFY(saysStopped(clerk));
    root.start(QCoreApplication::applicationFilePath(), {QLatin1String(kDrawStopping), folder, QStringLiteral("1")});
    QVERIFY(saysStopped(root));
    struct stat held = {};
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &held), 0);
    QCOMPARE(held.st_mode & 07777, mode_t(0664));
    QVERIFY(lockHeld(lock));
    QVERIFY(goOn(clerk));
    QVERIFY(endedOrWaiting(clerk));
    QVERIFY(waitsForLock(clerk.processId()));
    struct stat kept = {};
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &kept), 0);
    QCOMPARE(kept.st_ino, held.st_ino);
    QVERIFY(goOn(root));
    QCOMPARE(printed(root), QStringList{QStringLiteral("1")});
    QCOMPARE(printed(clerk), QStringList{QStringLiteral("2")});
    QCOMPARE(settingsNames(folder), kFileAndLock);
}

void TestSettings::liveLockOfAnotherUserWaitedFor_data()
{
    QTest::addColumn<QString>("suffix"); // of the lock file's name
    QTest::newRow("the update lock") << ".lck";
    QTest::newRow("QSettings' lock") << ".lock";
}

// A lock file that only its owner, another clerk, may open, held by a
// process of that clerk's (QLockFile, as QSettings takes it): a draw waits
// for it as for any holder, and is refused only when the wait runs out,
// never told to remove it; once the holder is done, the draw goes through.
void TestSettings::liveLockOfAnotherUserWaitedFor()
{
    QFETCH(QString, suffix);
    if (::geteuid() != 0)
        QSKIP("only root runs a copy as another user");
    QTemporaryDir top;
    QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
    const QString folder = top.filePath(QStringLiteral("program"));
    const QString file = folder + QLatin1Char('/') + Settings::kIniFileName;
    const QString lock = file + suffix;
    const QByteArray text("[ED]\nEDNo=99\n[File]\nfileNum=7\n");
    QVERIFY(QDir().mkdir(folder) && writeBytes(file, text));
    for (const auto &[path, mode] : {std::pair(folder, 02775), std::pair(file, 0664)}) {
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(::chown(name.constData(), 0, 4242) == 0 && ::chmod(name.constData(), mode_t(mode)) == 0);
    }
    QProcess owner;
    owner.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kOwnLock), QStringLiteral("4242"), folder, suffix, QStringLiteral("QSettings")});
    QVERIFY(owner.waitForReadyRead(30000) && owner.readLine() == "ready\n");
    QVERIFY(lockHeld(lock));
    struct stat held = {};
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &held), 0);
    QCOMPARE(held.st_mode & 07777, mode_t(0600));
    const auto draw = [&folder](const QString &wait) {
        QProcess clerk;
        clerk.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(kAsClerk), QStringLiteral("4242"), folder, wait});
        return printed(clerk);
    };
    QCOMPARE(draw(QStringLiteral("300")),
             QStringList{QStringLiteral("!Не удалось заблокировать файл настроек %1: он занят другим процессом").arg(file)});
    struct stat after = {};
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &after), 0);
    QCOMPARE(after.st_ino, held.st_ino);
    QCOMPARE(fileBytes(file), text);
    owner.write("go\n");
    QVERIFY(owner.waitForFinished(30000) && owner.exitCode() == 0);
    QCOMPARE(draw(QStringLiteral("30000")), QStringList{QStringLiteral("99")});
    QCOMPARE(settingsNames(folder), kFileAndLock);
}

void TestSettings::lockFileTakesSettingsMode_data()
{
    QTest::addColumn<int>("naming"); // the best way CNewFile may take
    QTest::addColumn<bool>("left");  // a private lock file there before
    QTest::addColumn<bool>("others"); // that private lock file another user's
    QTest::newRow("made where the file system has unnamed files") << int(CNewFile::LinkUnnamed) << false << false;
    QTest::newRow("made at its name") << int(CNewFile::CheckedRename) << false << false;
    QTest::newRow("the user's own left private") << int(CNewFile::LinkUnnamed) << true << false;
    QTest::newRow("another user's left private, taken by root") << int(CNewFile::LinkUnnamed) << true << true;
}

// The lock file, made or taken by its owner, has the settings file's
// group and permissions while it is held, whatever the umask: every clerk
// who may write the settings file may open it and wait for it. Root's, and
// any that root's copy takes, has the settings file's owner too.
void TestSettings::lockFileTakesSettingsMode()
{
    QFETCH(int, naming);
    QFETCH(bool, left);
    QFETCH(bool, others);
    if (others && ::geteuid() != 0)
        QSKIP("only root takes another user's file");
    writeIni({{"ED/EDNo", "5"}});
    const QByteArray ini = QFile::encodeName(Settings::iniPath);
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? kNobody : ::geteuid();
    const gid_t group = root ? 4242 : ::getegid();
    QVERIFY(::chown(ini.constData(), owner, group) == 0 && ::chmod(ini.constData(), 0664) == 0);
    const QByteArray lock = ini + ".lck";
    QFile::remove(QFile::decodeName(lock));
    if (left)
        QVERIFY(writeBytes(QFile::decodeName(lock), QByteArray()) && ::chmod(lock.constData(), 0600) == 0);
    if (others)
        QVERIFY(::chown(lock.constData(), kOwner, kOwner) == 0);
    struct stat held = {};
    bool heldThen = false;
    Settings::beforeReplace = [&] {
        heldThen = ::lstat(lock.constData(), &held) == 0 && lockHeld(QFile::decodeName(lock));
    };
    CNewFile::bestNaming = CNewFile::Naming(naming);
    const mode_t umask = ::umask(077);
    const auto restore = qScopeGuard([&] {
        ::umask(umask);
        CNewFile::bestNaming = CNewFile::LinkUnnamed;
        Settings::beforeReplace = nullptr;
        ::chown(ini.constData(), ::geteuid(), ::getegid());
        ::chmod(ini.constData(), 0644);
    });
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("5"));
    QVERIFY(heldThen);
    QCOMPARE(held.st_mode & 07777, mode_t(0664));
    QCOMPARE(held.st_uid, owner);
    QCOMPARE(held.st_gid, group);
    QCOMPARE(settingsNames(m_dir.path()), kFileAndLock);
}

// Another hand removes the lock file while a copy draws, and another copy
// takes the lock and draws in its turn: the first sees before it writes
// that its file is no longer the lock, waits for the second, takes the
// lock anew and draws after it.
void TestSettings::lockFileTakenAwayTakenAnew()
{
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2026-01-30"}, {"File/fileNum", "7"}});
    const QByteArray text = fileBytes(Settings::iniPath);
    const QString lock = Settings::iniPath + QStringLiteral(".lck");
    QProcess other;
    std::atomic<bool> drawn{false};
    std::thread letGoOn;
    Settings::beforeReplace = [&] {
        if (other.state() != QProcess::NotRunning)
            return;
        QVERIFY(QFile::remove(lock));
        other.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(kDrawStopping), m_dir.path(), QStringLiteral("1")});
        QVERIFY(saysStopped(other));
        QVERIFY(lockHeld(lock));
        // The other copy goes on once this one waits for the lock.
        letGoOn = std::thread([&drawn, pid = pid_t(other.processId())] {
            while (!drawn && !waitsForLock(::getpid()))
                std::this_thread::yield();
            ::kill(pid, SIGCONT);
        });
    };
    const auto end = qScopeGuard([&] {
        Settings::beforeReplace = nullptr;
        drawn = true;
        if (letGoOn.joinable())
            letGoOn.join();
        writeIni({{"ED/EDNo", "5"}});
    });
    QString error;
    const QString number = Settings::nextEdNo(&error);
    drawn = true;
    letGoOn.join();
    QCOMPARE(printed(other), QStringList{QStringLiteral("5")});
    QCOMPARE(number, QStringLiteral("6"));
    QCOMPARE(fileBytes(Settings::iniPath), QByteArray(text).replace("EDNo=5", "EDNo=7"));
    QCOMPARE(settingsNames(m_dir.path()), kFileAndLock);
}

void TestSettings::waiterTakesLockInTurn_data()
{
    QTest::addColumn<bool>("stopped");       // the waiter, once it waits
    QTest::addColumn<QStringList>("holder"); // the numbers the holder draws back to back
    QTest::addColumn<QString>("here");       // drawn by this process once the holder is done
    QTest::addColumn<QString>("waiter");
    QTest::newRow("the holder drawing again waits behind the waiter")
        << false << QStringList{"5", "7"} << "" << "6";
    QTest::newRow("a waiter stopped is passed") << true << QStringList{"5"} << "6" << "7";
}

// A copy that waits for the lock takes it as soon as its holder lets go,
// before the holder, drawing back to back, can take it again: the holder
// waits behind it. A copy stopped while it waits, first in turn, keeps no
// other from the lock once the holder lets go.
void TestSettings::waiterTakesLockInTurn()
{
    QFETCH(bool, stopped);
    QFETCH(QStringList, holder);
    QFETCH(QString, here);
    QFETCH(QString, waiter);
    writeIni({{"ED/EDNo", "5"}});
    QProcess waiting;
    QProcess holding;
    const auto end = qScopeGuard([&] {
        for (QProcess *child : {&holding, &waiting})
            goOn(*child);
    });
    QVERIFY(waiterBehindStoppedHolder(waiting, holding, m_dir.path(), holder.size()));
    if (stopped)
        QVERIFY(stop(waiting));
    QVERIFY(goOn(holding));
    QCOMPARE(printed(holding), holder);
    if (!here.isEmpty())
        QCOMPARE(Settings::nextEdNo(), here);
    QVERIFY(goOn(waiting));
    QCOMPARE(printed(waiting), QStringList{waiter});
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("8"));
}

void TestSettings::holderKeepingLockFailsDraw()
{
    // A live holder is never taken for a left-over one, however long it
    // keeps the lock (here in this process: the lock is no less exclusive).
    writeIni({{"ED/EDNo", "5"}});
    CFlockHolder holder(Settings::iniPath + ".lck");
    QVERIFY(holder.tryLock());
    Settings::lockWaitMs = 1200;
    QString error;
    QVERIFY(Settings::nextEdNo(&error).isEmpty());
    QCOMPARE(error, QStringLiteral("Не удалось заблокировать файл настроек %1: он занят другим процессом")
                        .arg(Settings::iniPath));
    holder.unlock();
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("5"));
}

void TestSettings::timedOutWaitsLeaveOneWaiter_data()
{
    QTest::addColumn<bool>("gate"); // a copy stopped inside the gate, else a holder keeping the lock
    QTest::addColumn<QStringList>("here");
    QTest::addColumn<QString>("last"); // EDNo once the stopped copy or the holder is done
    QTest::newRow("a copy stopped inside the gate") << true << QStringList{"5", "6", "7", "8"} << "10";
    QTest::newRow("a holder keeping the lock") << false << QStringList{"", "", "", ""} << "6";
}

// A wait that times out leaves its waiter blocked until the lock it waited
// for is let go; draws made meanwhile, passing a copy stopped inside the
// folder's gate or refused by a holder that keeps the lock, leave no more
// threads and open files behind, however many they are.
void TestSettings::timedOutWaitsLeaveOneWaiter()
{
    QFETCH(bool, gate);
    QFETCH(QStringList, here);
    QFETCH(QString, last);
    writeIni({{"ED/EDNo", "5"}});
    QProcess waiting;
    QProcess holding;
    CFlockHolder holder(Settings::iniPath + ".lck");
    const auto end = qScopeGuard([&] {
        for (QProcess *child : {&holding, &waiting})
            goOn(*child);
        holder.unlock();
    });
    if (gate) {
        QVERIFY(waiterBehindStoppedHolder(waiting, holding, m_dir.path(), 1));
        QVERIFY(stop(waiting));
        QVERIFY(goOn(holding));
        QCOMPARE(printed(holding), QStringList{here.takeFirst()});
    } else {
        QVERIFY(holder.tryLock());
        Settings::lockWaitMs = 300;
    }
    const int threads = ownEntries("task");
    const int files = ownEntries("fd");
    for (const QString &number : here)
        QCOMPARE(Settings::nextEdNo(), number);
    QVERIFY(ownEntries("task") <= threads + 1);
    QVERIFY(ownEntries("fd") <= files + 1);
    if (gate) {
        QVERIFY(goOn(waiting));
        QCOMPARE(printed(waiting), QStringList{QStringLiteral("9")});
    } else {
        holder.unlock();
        QCOMPARE(Settings::nextEdNo(), QStringLiteral("5"));
    }
    QCOMPARE(readIni("ED/EDNo"), last);
}

void TestSettings::writeStampsOnlyMoveForward()
{
    // Another process reads the file again only when its size or time stamp
    // changed: after a clock set back, a rewrite must still look newer.
    writeIni({{"ED/EDNo", "10"}});
    const QDateTime ahead = QDateTime::currentDateTimeUtc().addSecs(3600);
    {
        QFile file(Settings::iniPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(ahead, QFileDevice::FileModificationTime));
    }
    QCOMPARE(Settings::nextEdNo(), QStringLiteral("10"));
    QVERIFY(QFileInfo(Settings::iniPath).lastModified() > ahead);
}

// A draw killed halfway leaves its drafts beside the settings file. They
// stay while no copy can tell them from another live copy's: until no
// write has changed them for ten minutes by the file system's clock; the
// next draw then removes them. QSettings' lock of the killed draw goes at
// once, the program's own lock file stays.
void TestSettings::killedDrawLeavesNothingBehind()
{
    writeIni({{"ED/EDNo", "99"},
              {"Uarm/SndDir", "/home/operator/uarm/sent/messages/of/the/day"},
              {"Uarm/ChkDir", "/home/operator/uarm/received/messages/of/the/day"},
              {"File/fileNum", "40"}});
    const QDir dir(m_dir.path());
    const QStringList settingsFiles{QStringLiteral("Tavrik.ini*")};
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kDrawUntilStopped), m_dir.path()});
    QVERIFY(child.waitForReadyRead(30000));
    QCOMPARE(child.readLine(), QByteArray("stopped\n"));
    const QStringList left = dir.entryList(settingsFiles, filters);
    const QStringList drafts = left.filter(QStringLiteral(".draft-"));
    QVERIFY2(!drafts.isEmpty(), qPrintable(left.join(' ')));

    Settings::lockWaitMs = 1200;
    QString error;
    QVERIFY(Settings::nextEdNo(&error).isEmpty());
    QCOMPARE(dir.entryList(settingsFiles, filters), left);

    QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(dir.entryList(settingsFiles, filters), left);
    QCOMPARE(Settings::nextEdNo(&error), QStringLiteral("99"));
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("100"));
    QStringList young = kFileAndLock + drafts;
    young.sort();
    QCOMPARE(dir.entryList(settingsFiles, filters), young);

    const timespec past = {fileSystemNow(m_dir.path()).tv_sec - 11 * 60, 0};
    for (const QString &draft : drafts)
        QVERIFY(setModificationTime(dir.filePath(draft), past));
    QCOMPARE(Settings::nextEdNo(&error), QStringLiteral("100"));
    QCOMPARE(dir.entryList(settingsFiles, filters), kFileAndLock);
}

void TestSettings::leftDraftsRemovedWhenOld_data()
{
    QTest::addColumn<int>("ahead"); // seconds this computer's clock runs ahead of the file system's
    QTest::newRow("clocks alike") << 0;
    QTest::newRow("this computer's clock an hour ahead") << 3600;
}

// The drafts that a holder finds beside the settings file go only once no
// write has changed them for ten minutes by the file system's clock, with
// the files made beside them, and so do the files that the locks make on
// the way under private names; a younger one, which may be a live copy's,
// stays, however far ahead this computer's own clock runs, and so does a
// file that only looks like one of them.
void TestSettings::leftDraftsRemovedWhenOld()
{
    QFETCH(int, ahead);
    writeIni({{"ED/EDNo", "5"}});
    const QDir dir(m_dir.path());
    const QStringList old{QStringLiteral("Tavrik.ini.draft-dead01"), QStringLiteral("Tavrik.ini.draft-dead01.lock"),
                          QStringLiteral("Tavrik.ini.draft-dead01~"), QStringLiteral("Tavrik.ini.lck-dead01"),
                          QStringLiteral("Tavrik.ini.lock-dead01")};
    const QStringList live{QStringLiteral("Tavrik.ini.draft-live01"), QStringLiteral("Tavrik.ini.lck-live01"),
                           QStringLiteral("Tavrik.ini.lck-kept-by-hand")};
    for (const QString &name : old + live)
        QVERIFY(writeBytes(dir.filePath(name), "[ED]\nEDNo=5\n"));
    const timespec past = {fileSystemNow(m_dir.path()).tv_sec - 11 * 60, 0};
    for (const QString &name : old + live.mid(2))
        QVERIFY(setModificationTime(dir.filePath(name), past));
    const auto remove = qScopeGuard([&] {
        for (const QString &name : live)
            QFile::remove(dir.filePath(name));
    });
    {
        const CClockAhead clock(ahead);
        QCOMPARE(Settings::nextEdNo(), QStringLiteral("5"));
    }
    QStringList left = kFileAndLock + live;
    left.sort();
    QCOMPARE(settingsNames(m_dir.path()), left);
}

void TestSettings::drawsAsOnNfs_data()
{
    QTest::addColumn<QStringList>("kinds"); // of the copies that draw (environmentOf)
    QTest::newRow("two clerks") << QStringList{"nfs", "nfs"};
    QTest::newRow("three clerks") << QStringList{"nfs", "nfs", "nfs"};
    QTest::newRow("three clerks where flock is refused") << QStringList{"nfs posix", "nfs posix", "nfs posix"};
    QTest::newRow("a clerk on the server and one on a client") << QStringList{"local", "nfs"};
    QTest::newRow("a clerk on the server and two on clients where flock is refused")
        << QStringList{"local", "nfs posix", "nfs posix"};
    QTest::newRow("a clerk on the server and one on a client where flock is refused")
        << QStringList{"local", "nfs posix"};
    QTest::newRow("two clerks on a share that links no files") << QStringList{"nfs no links", "nfs no links"};
    QTest::newRow("three clerks on a share that links no files")
        << QStringList{"nfs no links", "nfs no links", "nfs no links"};
    QTest::newRow("two clerks whose locks on a file gone go stale") << QStringList{"nfs stale", "nfs stale"};
    QTest::newRow("three clerks whose locks on a file gone go stale")
        << QStringList{"nfs stale", "nfs stale", "nfs stale"};
    QTest::newRow("two such clerks beside a copy of the previous version, which sweeps drafts")
        << QStringList{"old nfs", "nfs stale", "nfs stale"};
}

// Clerks draw back to back from one settings file in a shared folder on a
// network file system, some of them maybe on the computer that serves it,
// each under the umask 077 (as other users than root where the test runs
// as root): none is refused while another makes or holds its lock file,
// every number is drawn once, and every key is kept (drawTogether).
void TestSettings::drawsAsOnNfs()
{
    QFETCH(QStringList, kinds);
    QTemporaryDir top;
    const QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty());
    drawTogether(folder, kinds, 300);
}

void TestSettings::drawsOnSharedFolders_data()
{
    QTest::addColumn<bool>("mounted"); // the folder reached through a FUSE mount (bindfs)
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("two clerks on a FUSE share") << true << QStringList{"local", "local"};
    QTest::newRow("three clerks on a FUSE share") << true << QStringList{"local", "local", "local"};
    QTest::newRow("a clerk beside a copy of the previous version") << false << QStringList{"old", "local"};
}

// As drawsAsOnNfs, on a folder that the clerks reach through a file system
// in user space, which locks the node a name was opened by, or on a folder
// of this computer where a copy of the program's previous version draws
// too.
void TestSettings::drawsOnSharedFolders()
{
    QFETCH(bool, mounted);
    QFETCH(QStringList, kinds);
    QTemporaryDir top;
    const QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty());
    std::unique_ptr<CBindMount> mount;
    if (mounted) {
        mount = std::make_unique<CBindMount>(folder);
        if (mount->path().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no FUSE share here: ") + mount->whyNot()));
    }
    drawTogether(mounted ? mount->path() : folder, kinds, 300);
}

void TestSettings::lockFileRemovedByHandMadeAgain_data()
{
    QTest::addColumn<QString>("kind"); // of the copies (environmentOf)
    QTest::newRow("on this computer") << "local";
    QTest::newRow("on NFS") << "nfs";
}

// The lock file, removed by hand between draws while no copy holds it, is
// made again by the next draw, whole, with the settings file's group and
// permissions, and stays there; each number is drawn once.
void TestSettings::lockFileRemovedByHandMadeAgain()
{
    QFETCH(QString, kind);
    const int perRound = 50;
    QTemporaryDir top;
    const QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty());
    const QString lock = folder + QStringLiteral("/Tavrik.ini.lck");
    QProcess children[2];
    for (int i = 0; i < int(std::size(children)); ++i)
        startClerk(&children[i], kind, i, QLatin1String(kClerkRounds), folder, {QString::number(perRound)});
    const auto end = qScopeGuard([&children] {
        for (QProcess &child : children) {
            child.closeWriteChannel();
            child.waitForFinished(30000);
        }
    });
    QStringList numbers;
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            struct stat made = {};
            struct stat file = {};
            QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &made), 0);
            QCOMPARE(::stat(QFile::encodeName(folder + QStringLiteral("/Tavrik.ini")).constData(), &file), 0);
            QCOMPARE(made.st_mode & 07777, file.st_mode & 0666);
            QCOMPARE(made.st_gid, file.st_gid);
            QVERIFY(QFile::remove(lock));
        }
        for (QProcess &child : children)
            QVERIFY(child.write("go\n") == 3 && child.waitForBytesWritten(30000));
        for (QProcess &child : children) {
            for (;;) {
                while (!child.canReadLine())
                    QVERIFY(child.waitForReadyRead(60000));
                const QByteArray line = child.readLine();
                if (line == "done\n")
                    break;
                numbers << QString::fromUtf8(line).trimmed();
            }
        }
    }
    checkDrawnOnce(numbers, int(std::size(children)) * 3 * perRound);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fileBytes(folder + QStringLiteral("/Tavrik.ini")),
             QByteArray(kSharedText).replace("EDNo=1", "EDNo=" + QByteArray::number(numbers.size() + 1)));
    QCOMPARE(settingsNames(folder), kFileAndLock);
}

void TestSettings::firstStartAsOnNfs_data()
{
    QTest::addColumn<QString>("locks"); // as the library takes them
    QTest::addColumn<bool>("locked");   // whether any lock may be had
    QTest::newRow("NFS's locks") << "" << true;
    QTest::newRow("fcntl's locks alone") << "posix" << true;
    QTest::newRow("no locks") << "none" << false;
}

// The program's first start in a folder on a network file system makes
// the settings file and draws from it. Where no file can be locked there,
// the start says so, naming the folder, and leaves no file behind.
void TestSettings::firstStartAsOnNfs()
{
    QFETCH(QString, locks);
    QFETCH(bool, locked);
    QTemporaryDir dir;
    const QString file = dir.filePath(Settings::kIniFileName);
    QProcess child;
    child.setProcessEnvironment(onNfs(locks));
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kStart), dir.path()});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    // The settings and the load's reason, then the draws and the warning.
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString refusal = QStringLiteral("Не удалось заблокировать файл настроек %1: в каталоге «%2» файлы не "
                                           "блокируются (нет свободных блокировок), и номера из файла настроек там "
                                           "брать нельзя: другие копии программы могут взять те же")
                                .arg(file, dir.path());
    QCOMPARE(lines.value(16), locked ? QStringLiteral("1") : QLatin1Char('!') + refusal);
    QCOMPARE(lines.value(18), locked ? QString() : refusal);
    QCOMPARE(settingsNames(dir.path()), locked ? kFileAndLock : QStringList());
    if (locked)
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("ED/EDNo")).toString(), QStringLiteral("2"));
}

// A clerk's start in a shared folder that takes no lock file from the
// clerk, beside a settings file the clerk may write, tells the clerk so at
// once, naming the folder, as where no file can be locked; no number is
// drawn, and nothing is left there.
void TestSettings::startWhereNoLockFileCanBeMadeSaysSo()
{
    if (::geteuid() != 0)
        QSKIP("only root runs a copy as another user");
    QTemporaryDir top;
    const QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty() && ::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    const QString file = folder + QLatin1Char('/') + Settings::kIniFileName;
    QProcess clerk;
    clerk.start(QCoreApplication::applicationFilePath(), {QLatin1String(kClerkStart), QString::number(kNobody), folder});
    QVERIFY(clerk.waitForFinished(30000));
    QCOMPARE(clerk.exitCode(), 0);
    // The settings and the load's reason, then the draws and the warning.
    const QStringList lines = QString::fromUtf8(clerk.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString refusal = QStringLiteral("Не удалось заблокировать файл настроек %1: не удалось создать файл "
                                           "блокировки %1.lck: нет прав на запись в каталог «%2»")
                                .arg(file, folder);
    QCOMPARE(lines.value(1), QStringLiteral("2026-01-30"));
    QCOMPARE(lines.mid(15, 4), (QStringList{"", QLatin1Char('!') + refusal, QLatin1Char('!') + refusal, refusal}));
    QCOMPARE(fileBytes(file), kSharedText);
    QCOMPARE(settingsNames(folder), QStringList{Settings::kIniFileName});
}

// A copy stopped inside the folder's gate, waiting for the lock, costs
// another copy one wait at the gate, not one a draw; the lock file removed
// by hand meanwhile is made anew at once. The stopped copy, let go on,
// finds the file it waited on gone, and draws after them.
void TestSettings::stoppedInGateWaitedOnce()
{
    writeIni({{"ED/EDNo", "5"}});
    QProcess waiting;
    QProcess holding;
    const auto end = qScopeGuard([&] {
        for (QProcess *child : {&holding, &waiting})
            goOn(*child);
    });
    QVERIFY(waiterBehindStoppedHolder(waiting, holding, m_dir.path(), 1));
    QVERIFY(stop(waiting));
    QVERIFY(goOn(holding));
    QCOMPARE(printed(holding), QStringList{QStringLiteral("5")});
    const int givenUp = CFileLock::gateWaitsGivenUp();
    for (int number = 6; number < 26; ++number)
        QCOMPARE(Settings::nextEdNo(), QString::number(number));
    QCOMPARE(CFileLock::gateWaitsGivenUp(), givenUp + 1);
    QVERIFY(QFile::remove(Settings::iniPath + QStringLiteral(".lck")));
    QString error;
    QCOMPARE(Settings::nextEdNo(&error), QStringLiteral("26"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(CFileLock::gateWaitsGivenUp(), givenUp + 1);
    QVERIFY(goOn(waiting));
    QCOMPARE(printed(waiting), QStringList{QStringLiteral("27")});
    QCOMPARE(readIni("ED/EDNo"), QStringLiteral("28"));
    QCOMPARE(settingsNames(m_dir.path()), kFileAndLock);
}

void TestSettings::lockMakerKilledOrStoppedKeepsNoneOut_data()
{
    QTest::addColumn<QString>("share");  // "nfs" or "nfs no links" (environmentOf), or "FUSE" (bindfs)
    QTest::addColumn<QString>("suffix"); // of the lock file made: the program's own, or QSettings'
    QTest::addColumn<QString>("step");   // CFileLock::atStep's
    QTest::addColumn<bool>("killed");    // the maker there, else stopped
    const QStringList linked{"made", "whole", "probed", "named", "private gone"};
    const QStringList atName{"made at name", "whole at name"};
    for (const auto &[share, steps] : {std::pair(QStringLiteral("nfs"), linked), std::pair(QStringLiteral("FUSE"), linked),
                                       std::pair(QStringLiteral("nfs no links"), atName)}) {
        for (const QString suffix : {".lck", ".lock"}) {
            for (const QString &step : steps) {
                // QSettings' lock is made under the program's, which tries the folder's locks.
                if (step == QLatin1String("probed") && suffix == QLatin1String(".lock"))
                    continue;
                for (const bool killed : {true, false})
                    QTest::addRow("%s, %s, %s, %s", qPrintable(share), qPrintable(suffix), qPrintable(step),
                                  killed ? "killed" : "stopped")
                        << share << suffix << step << killed;
            }
        }
    }
}

// A clerk's copy is killed or stopped at a step of making a lock file, the
// program's own or QSettings', on a share without unnamed files, under the
// umask 077. Whatever has a lock file's name then has the settings file's
// group and permissions. Two other clerks draw at once, waiting as the
// program does: none is refused, whether the maker stays stopped (while it
// makes the program's lock it holds none) or is let go on once they wait
// (while it makes QSettings' it holds the program's). Each number is drawn
// once, every key is kept, and beside the settings file stays only the
// lock file and what the killed copy had made under a private name.
void TestSettings::lockMakerKilledOrStoppedKeepsNoneOut()
{
    QFETCH(QString, share);
    QFETCH(QString, suffix);
    QFETCH(QString, step);
    QFETCH(bool, killed);
    if (::geteuid() != 0)
        QSKIP("only root runs copies as other users");
    const int perClerk = 3;
    QTemporaryDir top;
    QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty());
    std::unique_ptr<CBindMount> mount;
    if (share == QLatin1String("FUSE")) {
        mount = std::make_unique<CBindMount>(folder);
        if (mount->path().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no FUSE share here: ") + mount->whyNot()));
        folder = mount->path();
    }
    const QString kind = share == QLatin1String("FUSE") ? QStringLiteral("local") : share;
    const QString file = folder + QLatin1Char('/') + Settings::kIniFileName;
    QProcess maker;
    maker.setProcessEnvironment(environmentOf(kind));
    maker.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kMakeLockStopping), QStringLiteral("4242"), folder, suffix, step});
    const auto end = qScopeGuard([&maker] {
        goOn(maker);
        maker.waitForFinished(30000);
    });
    QVERIFY(saysStopped(maker));
    for (const QString &lock : {file + QStringLiteral(".lck"), file + QStringLiteral(".lock")}) {
        struct stat made = {};
        if (::lstat(QFile::encodeName(lock).constData(), &made) != 0)
            continue;
        QCOMPARE(made.st_mode & 07777, mode_t(0664));
        QCOMPARE(made.st_gid, gid_t(4242));
    }
    if (killed) {
        QCOMPARE(::kill(pid_t(maker.processId()), SIGKILL), 0);
        QVERIFY(maker.waitForFinished(30000));
    }
    const QStringList madeAside =
        settingsNames(folder).filter(QRegularExpression(QStringLiteral("^Tavrik\\.ini\\.(lck|lock)-")));
    QVERIFY(killed || madeAside.size() <= 1);

    QProcess clerks[2];
    for (int i = 0; i < int(std::size(clerks)); ++i) {
        clerks[i].setProcessEnvironment(environmentOf(kind));
        clerks[i].start(QCoreApplication::applicationFilePath(),
                        {QLatin1String(kClerkTakes), QString::number(kClerks[i * 2]), folder, QString::number(perClerk),
                         QString::number(m_lockWaitMs)});
    }
    // The maker holds the program's lock while it makes QSettings': the
    // clerks' start waits for it, at its file or at the folder's gate
    // (where one, having waited there, looks at the file again and again).
    if (!killed && suffix == QLatin1String(".lock")) {
        QVERIFY(QTest::qWaitFor(
            [&] {
                return waitingOn(file + QStringLiteral(".lck")) + waitingOn(folder) >= 2
                       || clerks[0].state() == QProcess::NotRunning || clerks[1].state() == QProcess::NotRunning;
            },
            30000));
        QVERIFY(goOn(maker));
    }
    letGo(clerks);
    QStringList numbers;
    for (QProcess &clerk : clerks)
        numbers << printed(clerk);
    if (!killed) {
        QVERIFY(goOn(maker));
        numbers << printed(maker);
    }
    checkDrawnOnce(numbers, perClerk * int(std::size(clerks)) + (killed ? 0 : 1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fileBytes(file), QByteArray(kSharedText).replace("EDNo=1", "EDNo=" + QByteArray::number(numbers.size() + 1)));
    QStringList left = kFileAndLock;
    if (killed)
        left << madeAside;
    left.sort();
    QCOMPARE(settingsNames(folder), left);
    struct stat lock = {};
    QCOMPARE(::lstat(QFile::encodeName(file + QStringLiteral(".lck")).constData(), &lock), 0);
    QCOMPARE(lock.st_mode & 07777, mode_t(0664));
    QCOMPARE(lock.st_gid, gid_t(4242));
}

void TestSettings::probeTakenAwayMadeAgain_data()
{
    QTest::addColumn<bool>("sweep"); // a copy of the previous version draws, else a hand removes it
    QTest::newRow("swept by a copy of the previous version") << true;
    QTest::newRow("removed by hand") << false;
}

// A clerk's copy on NFS makes the program's lock file and is stopped once
// the file it first locks to try the folder is made; meanwhile a copy of
// the previous version draws, sweeping the drafts it finds, or a hand
// removes that file, so that a lock on it would go stale. Let go on, the
// copy makes it again, and draws after the other: the folder is not taken
// for one that locks nothing.
void TestSettings::probeTakenAwayMadeAgain()
{
    QFETCH(bool, sweep);
    if (::geteuid() != 0)
        QSKIP("only root runs copies as other users");
    QTemporaryDir top;
    const QString folder = shareFolder(top);
    QVERIFY(!folder.isEmpty());
    QProcess maker;
    QProcessEnvironment stale = environmentOf(QStringLiteral("nfs stale"));
    maker.setProcessEnvironment(stale);
    maker.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kMakeLockStopping), QStringLiteral("4242"), folder, QStringLiteral(".lck"),
                 QStringLiteral("made")});
    const auto end = qScopeGuard([&maker] {
        goOn(maker);
        maker.waitForFinished(30000);
    });
    QVERIFY(saysStopped(maker));
    const QStringList made = settingsNames(folder).filter(QRegularExpression(QStringLiteral("^Tavrik\\.ini\\.(lck-|draft-)")));
    QCOMPARE(made.size(), 1);
    QStringList numbers;
    if (sweep) {
        QProcess old;
        startClerk(&old, QStringLiteral("old nfs"), 1, QLatin1String(kOldClerkTakes), folder, {QStringLiteral("1")});
        QVERIFY(old.waitForReadyRead(30000) && old.readLine() == "ready\n");
        QVERIFY(old.write("go\n") == 3 && old.waitForBytesWritten(30000));
        numbers << printed(old);
    } else {
        QVERIFY(QFile::remove(folder + QLatin1Char('/') + made.first()));
    }
    QVERIFY(goOn(maker));
    numbers << printed(maker);
    checkDrawnOnce(numbers, sweep ? 2 : 1);
    QCOMPARE(settingsNames(folder), kFileAndLock);
}

void TestSettings::lockTakenAwayAtRenameGivesNoNumberTwice_data()
{
    QTest::addColumn<bool>("swaps");    // the file system swaps two files in one step
    QTest::addColumn<int>("others");    // the numbers the other copy draws meanwhile
    QTest::addColumn<QString>("drawn"); // here; empty when refused
    // On a disk that gives a file's inode number to the next file as soon
    // as one goes (ext4), the other's writes take the numbers in turn.
    for (const int others : {1, 2, 4, 6, 8, 20})
        QTest::addRow("swapped, the other drawing %d", others) << true << others << QString::number(5 + others);
    QTest::newRow("renamed, the other drawing one") << false << 1 << "";
}

// Another hand removes the lock file after a copy's last look, just before
// it puts its text in place; another copy takes the lock meanwhile and
// draws from the file as it was. Where the file system swaps two files in
// one step, the first copy sees by the bytes of the file it replaced that
// it is not the one it read, gives it back its name, and draws after the
// other. Where it does not, the number both drew stands for the other
// only: the first copy's draw is refused, saying why (a window the README
// names remains there, should the other draw more than one). No number is
// given twice, and the counter never goes back.
void TestSettings::lockTakenAwayAtRenameGivesNoNumberTwice()
{
    QFETCH(bool, swaps);
    QFETCH(int, others);
    QFETCH(QString, drawn);
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2026-01-30"}, {"File/fileNum", "7"}});
    const QByteArray text = fileBytes(Settings::iniPath);
    const QString lock = Settings::iniPath + QStringLiteral(".lck");
    QStringList other;
    beforeRename = [&](const QByteArray &to) {
        if (to != QFile::encodeName(Settings::iniPath) || !other.isEmpty())
            return;
        QVERIFY(QFile::remove(lock));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(kTakeNumbers), m_dir.path(), QString::number(others), QStringLiteral("30000")});
        QVERIFY(child.waitForReadyRead(30000) && child.readLine() == "ready\n");
        child.write("go\n");
        other = printed(child);
    };
    swapsRefused = !swaps;
    const auto end = qScopeGuard([] {
        beforeRename = nullptr;
        swapsRefused = false;
    });
    QString error;
    QCOMPARE(Settings::nextEdNo(&error), drawn);
    QStringList theirs;
    for (int number = 5; number < 5 + others; ++number)
        theirs << QString::number(number);
    QCOMPARE(other, theirs);
    const QString refusal = QStringLiteral("Не удалось записать файл настроек %1: пока он записывался, файл блокировки %2 "
                                           "убрали, и другая копия программы могла записать его в то же время; запись "
                                           "не засчитана, повторите её")
                                .arg(Settings::iniPath, lock);
    QCOMPARE(error, drawn.isEmpty() ? refusal : QString());
    const int next = 5 + others + (drawn.isEmpty() ? 0 : 1);
    QCOMPARE(fileBytes(Settings::iniPath), QByteArray(text).replace("EDNo=5", "EDNo=" + QByteArray::number(next)));
    QCOMPARE(settingsNames(m_dir.path()), kFileAndLock);
    beforeRename = nullptr;
    QStringList numbers = other << drawn << Settings::nextEdNo();
    numbers.removeAll(QString());
    QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
    QCOMPARE(numbers.last(), QString::number(next));
}

// Two copies hold the lock at once, its file removed by hand while the
// first writes its draft: the second's sweep of the drafts that killed
// draws left keeps the first's, which are young. The first, let go on,
// finds its lock file gone, takes the lock anew and draws after the
// second. Each number is drawn once, and every key is kept.
void TestSettings::liveDraftsOfAnotherHolderKept()
{
    writeIni({{"ED/EDNo", "5"}, {"ED/EDDate", "2026-01-30"}, {"File/fileNum", "7"}});
    const QByteArray text = fileBytes(Settings::iniPath);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kDrawStoppingInDraft), m_dir.path()});
    const auto end = qScopeGuard([&child] { goOn(child); });
    QVERIFY(saysStopped(child));
    const QStringList drafts = settingsNames(m_dir.path()).filter(QStringLiteral(".draft-"));
    QVERIFY(!drafts.isEmpty());
    QVERIFY(QFile::remove(Settings::iniPath + QStringLiteral(".lck")));
    QString error;
    QCOMPARE(Settings::nextEdNo(&error), QStringLiteral("5"));
    for (const QString &draft : drafts)
        QVERIFY2(QFileInfo::exists(m_dir.filePath(draft)), qPrintable(draft));
    QVERIFY(goOn(child));
    QCOMPARE(printed(child), QStringList{QStringLiteral("6")});
    QCOMPARE(fileBytes(Settings::iniPath), QByteArray(text).replace("EDNo=5", "EDNo=7"));
    QCOMPARE(settingsNames(m_dir.path()), kFileAndLock);
}

void TestSettings::lockReasonsInWords_data()
{
    QTest::addColumn<int>("code");
    for (const int code : {EBADF, EOPNOTSUPP, EINVAL, ENOSYS, ENOLCK, EAGAIN, EINTR, ETIMEDOUT, ENXIO, ENODEV, EDEADLK,
                           EIO, ESTALE, EACCES, ENOENT, EROFS})
        QTest::addRow("%s", strerrorname_np(code)) << code;
}

// Whatever a lock or the folder's gate is refused with, the reason is
// given in words, not as the system's code.
void TestSettings::lockReasonsInWords()
{
    QFETCH(int, code);
    const QString reason = systemErrorText(code);
    QVERIFY2(!reason.contains(QStringLiteral("системная ошибка")) && !reason.contains(QRegularExpression(QStringLiteral("[A-Za-z0-9]"))),
             qPrintable(reason));
}

int main(int argc, char *argv[])
{
    if ((argc == 4 || argc == 5) && qstrcmp(argv[1], kAsClerk) == 0 && !becomeClerk(argv[2]))
        return 2;
    const bool takes = (argc == 5 || argc == 6) && qstrcmp(argv[1], kClerkTakes) == 0;
    const bool clerk = takes
                       || (argc == 5 && (qstrcmp(argv[1], kOldClerkTakes) == 0 || qstrcmp(argv[1], kClerkRounds) == 0))
                       || (argc == 4 && qstrcmp(argv[1], kClerkStart) == 0);
    if (clerk) {
        if (::geteuid() == 0 && !becomeClerk("4242", uid_t(QByteArray(argv[2]).toUInt())))
            return 2;
        ::umask(077);
    }
    const bool owner = argc == 6 && (qstrcmp(argv[1], kOwnLock) == 0 || qstrcmp(argv[1], kMakeLockStopping) == 0);
    if (owner && !becomeClerk(argv[2], kOwner))
        return 2;
    QCoreApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], kOwnLock) == 0)
        return ownLock(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    if (argc == 6 && qstrcmp(argv[1], kMakeLockStopping) == 0)
        return drawStoppingAtStep(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), argv[5]);
    if ((argc == 4 || argc == 5) && qstrcmp(argv[1], kAsClerk) == 0)
        return drawAsClerk(QString::fromLocal8Bit(argv[3]), argc == 5 ? QByteArray(argv[4]).toInt() : 30000);
    if (argc == 3 && qstrcmp(argv[1], kDrawOnGo) == 0)
        return drawOnGo(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], kDrawUntilStopped) == 0)
        return drawUntilStopped(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], kDrawStopping) == 0)
        return drawStopping(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 3 && qstrcmp(argv[1], kDrawStoppingInDraft) == 0)
        return drawStoppingInDraft(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], kStart) == 0)
        return start(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], kClerkStart) == 0)
        return start(QString::fromLocal8Bit(argv[3]));
    if (takes)
        return takeNumbers(QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt(),
                           argc == 6 ? QByteArray(argv[5]).toInt() : 30000);
    if (argc == 5 && qstrcmp(argv[1], kOldClerkTakes) == 0)
        return drawLikeOld(QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt());
    if (argc == 5 && qstrcmp(argv[1], kClerkRounds) == 0)
        return drawRounds(QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt());
    if (argc == 5 && qstrcmp(argv[1], kTakeNumbers) == 0)
        return takeNumbers(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                           QByteArray(argv[4]).toInt());
    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
