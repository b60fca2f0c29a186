#include "model/filelock.h"

#include "model/regularfile.h"
#include "model/savefile.h"
#include "model/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Looks made at once when what has the lock file's name goes or changes
// just as it is looked at or locked.
const int kRetries = 100;
// How often what keeps the lock from being had without a holder's file to
// wait on (another copy setting a node aside, a lock file that cannot be
// opened for a time) is looked at again.
const int kPollMs = 10;
// How long a copy waits at the folder's gate before it goes to the lock
// file past it: far longer than the turns of copies that draw, and short
// enough that a copy stopped inside the gate keeps none from a free lock
// for long.
const int kGatePatienceMs = 1000;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// Why a node of that mode, other than a regular file, at the lock file's
// name is none a copy made.
QString notLockFileText(mode_t mode)
{
    return S_ISLNK(mode) ? QStringLiteral("символическая ссылка, а не файл") : notRegularFileText(mode);
}

// Why a node could not be removed from folder, for the failure's code.
QString removalRefusal(int code, const QString &folder)
{
    const QString refusal = folderWriteRefusal(folder);
    if (!refusal.isEmpty())
        return refusal;
    struct stat status;
    if ((code == EACCES || code == EPERM) && ::stat(QFile::encodeName(folder).constData(), &status) == 0
        && (status.st_mode & S_ISVTX))
        return QStringLiteral("в каталоге «%1» чужой файл может удалить только его владелец").arg(folder);
    return systemErrorText(code);
}

// Waits whose time ran out and whose threads still wait for their locks,
// which may never be let go (a copy stopped while it holds one).
std::atomic<int> leftWaits{0};

// Takes the lock of the file open at fd by looking again and again until
// the deadline: where no thread can be had to wait in, or one is left
// waiting already, so that the threads and files left behind stay one
// however many waits run out. As waitForLock.
int pollForLock(int fd, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int code = errno;
        if (code != EWOULDBLOCK)
            return code;
        if (deadline.hasExpired()) {
            ::close(fd);
            return ETIMEDOUT;
        }
        QThread::msleep(kPollMs);
    }
}

// Waits until the deadline for the lock of the file open at fd, blocked in
// a thread of its own, which the system wakes as soon as the holder lets
// go: 0 once it is taken, else errno's code. When the time is up
// (ETIMEDOUT) the file goes with the wait, which closes it, and so lets
// the lock go at once, should it come later.
int waitForLock(int fd, const QDeadlineTimer &deadline)
{
    if (leftWaits > 0)
        return pollForLock(fd, deadline);
    struct Wait
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool over = false;
        bool left = false;
        int code = 0;
    };
    const auto wait = std::make_shared<Wait>();
    try {
        std::thread([wait, fd] {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            int code = 0;
            do
                code = ::flock(fd, LOCK_EX) == 0 ? 0 : errno;
            while (code == EINTR);
            const std::lock_guard<std::mutex> guard(wait->mutex);
            if (wait->left) {
                ::close(fd);
                --leftWaits;
                return;
            }
            wait->code = code;
            wait->over = true;
            wait->ended.notify_one();
        }).detach();
    } catch (const std::system_error &) {
        return pollForLock(fd, deadline);
    }
    std::unique_lock<std::mutex> guard(wait->mutex);
    if (wait->ended.wait_for(guard, std::chrono::nanoseconds(deadline.remainingTimeNSecs()),
                             [&wait] { return wait->over; }))
        return wait->code;
    wait->left = true;
    ++leftWaits;
    return ETIMEDOUT;
}

// Locks the file open at fd, waiting until the deadline should another
// hold it: 0 once it is locked, else errno's code; ETIMEDOUT when the time
// is up, the file then closed or going with the wait.
int lockWithin(int fd, const QDeadlineTimer &deadline)
{
    const int code = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (code != EWOULDBLOCK)
        return code;
    if (!deadline.hasExpired())
        return waitForLock(fd, deadline);
    ::close(fd);
    return ETIMEDOUT;
}

} // namespace

CFileLock::CFileLock(const QString &path, const QString &guarded, Turns turns)
    : path(QFile::encodeName(path)), guarded(guarded), turns(turns)
{
}

CFileLock::~CFileLock()
{
    unlock();
}

CFileLock::Attempt CFileLock::lock(int waitMs, QString *reason)
{
    QDeadlineTimer deadline(waitMs);
    int gate = -1;
    if (turns == Queued && !enterGate(deadline, &gate)) {
        reason->clear();
        return Busy;
    }
    apart = turns == Nested || gate >= 0;
    const Attempt attempt = lockAtName(waitMs, &deadline, reason);
    if (gate >= 0)
        ::close(gate);
    return attempt;
}

// Passes the folder's gate, a lock on the folder itself, which the copies
// waiting for the lock pass one at a time: only the one past it waits at
// the lock file, so that it takes the lock as soon as the holder lets go,
// and a holder that wants the lock again waits behind it at the gate. The
// gate; -1 where the folder cannot be opened or locked, or the gate stays
// closed past kGatePatienceMs: the copy then meets the others at the lock
// file. False when the time is up.
bool CFileLock::enterGate(const QDeadlineTimer &deadline, int *gate) const
{
    const QByteArray folder = QFile::encodeName(QFileInfo(name()).absolutePath());
    *gate = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (*gate < 0)
        return true;
    const int code = lockWithin(*gate, std::min(deadline, QDeadlineTimer(kGatePatienceMs)));
    if (code == 0)
        return true;
    if (code != ETIMEDOUT)
        ::close(*gate);
    *gate = -1;
    return !deadline.hasExpired();
}

// Takes the lock at the lock file's name, waiting for its holders: each
// new holder starts the wait anew.
CFileLock::Attempt CFileLock::lockAtName(int waitMs, QDeadlineTimer *deadline, QString *reason)
{
    QByteArray seen = holder();
    for (int looks = 0;; ++looks) {
        int lockFile = -1;
        Attempt over = Busy;
        reason->clear();
        Look look = looks < kRetries ? lookAtName(&lockFile, reason, &over) : Over;
        if (look == Open)
            look = lockOpened(lockFile, deadline, waitMs, reason, &over);
        if (look == Open)
            return Taken;
        if (look == Again)
            continue;
        if (over != Busy || deadline->hasExpired())
            return over;
        QThread::msleep(kPollMs);
        const QByteArray now = holder();
        if (now != seen) {
            seen = now;
            deadline->setRemainingTime(waitMs);
        }
        looks = 0;
    }
}

// Locks the lock file open at lockFile, waiting until the deadline for its
// holder to let it go: Open once it is locked while it still has the name
// (fd then holds it); Again when the holder let it go having removed it,
// the deadline then set anew for the next holder; else Over, Busy when the
// time is up and Failed when it cannot be locked.
CFileLock::Look CFileLock::lockOpened(int lockFile, QDeadlineTimer *deadline, int waitMs, QString *reason,
                                      Attempt *attempt)
{
    const int code = lockWithin(lockFile, *deadline);
    if (code == ETIMEDOUT) {
        *attempt = Busy;
        return Over;
    }
    if (code) {
        ::close(lockFile);
        *reason = QStringLiteral("файл блокировки %1 не заблокировать: %2").arg(name(), systemErrorText(code));
        *attempt = Failed;
        return Over;
    }
    if (!isNamed(lockFile)) {
        ::close(lockFile);
        deadline->setRemainingTime(waitMs);
        return Again;
    }
    fd = lockFile;
    takeGuardedMode(fd);
    return Open;
}

QString CFileLock::name() const
{
    return QFile::decodeName(path);
}

// The lock file when it is there, made when it is missing; what no copy
// made is set aside.
CFileLock::Look CFileLock::lookAtName(int *lockFile, QString *reason, Attempt *attempt)
{
    struct stat node;
    if (::lstat(path.constData(), &node) == 0)
        return S_ISREG(node.st_mode) ? openNamed(node, lockFile, reason, attempt)
                                     : setAside(node, notLockFileText(node.st_mode), reason, attempt);
    const int code = errno;
    if (code == ENOENT)
        return makeLockFile(lockFile, reason, attempt);
    *reason = QStringLiteral("файл блокировки %1 не открыть: %2").arg(name(), systemErrorText(code));
    *attempt = Failed;
    return Over;
}

// The regular file found at the name (node), opened to read, which is all
// flock needs, without blocking should a pipe have taken its place. It may
// be a holder's, whoever made it: one that the user may not open is
// refused at once, naming its owner, and stays.
CFileLock::Look CFileLock::openNamed(const struct stat &node, int *lockFile, QString *reason, Attempt *attempt)
{
    *lockFile = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (*lockFile >= 0) {
        struct stat opened;
        if (::fstat(*lockFile, &opened) == 0 && sameFile(opened, node))
            return Open;
        ::close(*lockFile);
        return Again;
    }
    const int code = errno;
    if (code == ENOENT || code == ELOOP || code == ENXIO)
        return Again;
    if (code == EACCES) {
        const QString owner = userName(node.st_uid);
        *reason = QStringLiteral("файл блокировки %1 принадлежит пользователю «%2», а прав на его чтение нет: не "
                                 "узнать, не держит ли его программа этого пользователя. Повторите позже; "
                                 "программа пользователя «%2» уберёт этот файл, когда возьмёт номер или запишет "
                                 "настройки, а если она не запущена, файл можно удалить")
                      .arg(name(), owner);
    } else {
        *reason = QStringLiteral("файл блокировки %1 не открыть: %2").arg(name(), systemErrorText(code));
    }
    *attempt = code == EACCES ? Failed : Busy;
    return Over;
}

// Makes the lock file, with the guarded file's group and permissions.
// Again when another has just made one.
CFileLock::Look CFileLock::makeLockFile(int *lockFile, QString *reason, Attempt *attempt)
{
    if (makeUnnamed(lockFile))
        return *lockFile >= 0 ? Open : Again;
    *lockFile = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (*lockFile < 0) {
        const int code = errno;
        if (code == EEXIST)
            return Again;
        const QString folder = folderWriteRefusal(QFileInfo(name()).absolutePath());
        *reason = QStringLiteral("не удалось создать файл блокировки %1: %2")
                      .arg(name(), folder.isEmpty() ? systemErrorText(code) : folder);
        *attempt = Failed;
        return Over;
    }
    takeGuardedMode(*lockFile);
    return Open;
}

// Where the file system has unnamed files, the lock file is made as one,
// given its group and permissions and locked, and only then linked to the
// name: no other ever sees it otherwise. lockFile: the file, or -1 when
// another had just taken the name. False where it cannot be made so, or
// fails to: the file is then made at the name.
bool CFileLock::makeUnnamed(int *lockFile)
{
    if (CNewFile::bestNaming != CNewFile::LinkUnnamed)
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(name()).absolutePath());
    const int made = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (made < 0)
        return false;
    takeGuardedMode(made);
    const QByteArray named = CNewFile::descriptorName(made);
    if (!named.isEmpty() && ::flock(made, LOCK_EX | LOCK_NB) == 0
        && ::linkat(AT_FDCWD, named.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0) {
        *lockFile = made;
        return true;
    }
    const int code = named.isEmpty() ? 0 : errno;
    ::close(made);
    *lockFile = -1;
    return code == EEXIST;
}

// Removes the node found at the name (node), which no copy made and none
// can hold, for why. The copies look at the name one at a time, so that
// none removes what another has put in its place: past the folder's gate,
// under the lock this one is nested in, or else under a lock on the folder
// taken without waiting (Busy while another has it). The node is removed
// only while it still has the name. Again once it is gone; the attempt
// fails when the folder does not let the user remove it.
CFileLock::Look CFileLock::setAside(const struct stat &node, const QString &why, QString *reason, Attempt *attempt)
{
    const QFileInfo file(name());
    const QString folder = file.absolutePath();
    const QByteArray base = QFile::encodeName(file.fileName());
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int code = dir < 0 || (!apart && ::flock(dir, LOCK_EX | LOCK_NB) != 0) ? errno : 0;
    struct stat now;
    if (!code && ::fstatat(dir, base.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, node)
        && ::unlinkat(dir, base.constData(), S_ISDIR(node.st_mode) ? AT_REMOVEDIR : 0) != 0)
        code = errno;
    if (dir >= 0)
        ::close(dir);
    if (!code)
        return Again;
    *reason = code == EWOULDBLOCK ? QString()
                                  : QStringLiteral("файл блокировки %1 не годится: %2; убрать его не удалось: %3")
                                        .arg(name(), why, removalRefusal(code, folder));
    *attempt = code == EWOULDBLOCK ? Busy : Failed;
    return Over;
}

// Gives a lock file of the user's the guarded file's group, where the user
// may, and its permissions, whatever the umask took away: any member of
// the group may then open it to wait for it. Root gives it the guarded
// file's owner too, so that one that root's copy leaves behind never keeps
// that owner out.
void CFileLock::takeGuardedMode(int lockFile) const
{
    struct stat model;
    struct stat own;
    const uid_t user = ::geteuid();
    if (::stat(QFile::encodeName(guarded).constData(), &model) != 0 || ::fstat(lockFile, &own) != 0
        || own.st_uid != user)
        return;
    const uid_t owner = user == 0 ? model.st_uid : user;
    if ((own.st_uid != owner || own.st_gid != model.st_gid) && ::fchown(lockFile, owner, model.st_gid) != 0
        && errno != EPERM)
        return;
    const mode_t permissions = model.st_mode & 0666;
    if ((own.st_mode & 07777) != permissions)
        ::fchmod(lockFile, permissions);
}

// Whether the file open at lockFile has the lock file's name.
bool CFileLock::isNamed(int lockFile) const
{
    struct stat held;
    struct stat named;
    return ::fstat(lockFile, &held) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(held, named);
}

bool CFileLock::isHeld() const
{
    return fd >= 0 && isNamed(fd);
}

void CFileLock::unlock()
{
    if (fd < 0)
        return;
    if (isNamed(fd))
        ::unlink(path.constData());
    ::close(fd);
    fd = -1;
}

// Tells one holder from the next: the identity of the file at the name.
QByteArray CFileLock::holder() const
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return QByteArray();
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino)) + ':'
           + QByteArray::number(qint64(status.st_ctim.tv_sec)) + '.' + QByteArray::number(qint64(status.st_ctim.tv_nsec));
}
