#include "model/filelock.h"

#include "model/regularfile.h"
#include "model/savefile.h"
#include "model/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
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
#include <sys/sysmacros.h>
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

// The codes with which a file system refuses flock where a lock on the
// whole file by fcntl may still be had: Linux's NFS client emulates flock
// with such locks, and an exclusive one wants a file open for writing.
bool flockRefused(int code)
{
    return code == EBADF || code == ENOLCK || code == EOPNOTSUPP || code == EINVAL || code == ENOSYS;
}

// Locks the file open at fd for its open file alone, waiting (wait) until
// another holder lets go, or not: 0 once it is locked, EWOULDBLOCK while
// another holds it, else errno's code. flock where the file system takes
// it; else a lock of fcntl on the whole file, held by the open file as
// flock's is and let go with it.
int lockExclusive(int fd, bool wait)
{
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
        return 0;
    const int code = errno;
    if (!flockRefused(code))
        return code;
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole) == 0)
        return 0;
    const int fallback = errno;
    if (fallback == EAGAIN || fallback == EACCES)
        return EWOULDBLOCK;
    return fallback == EINVAL ? code : fallback;
}

// The folders whose gate this process last passed by, a wait there having
// run out: a copy is stopped inside it. A closed gate of those is passed
// by at once, until this process is let through it again.
std::mutex heldUpLock;
QSet<QByteArray> heldUpGates;
std::atomic<int> gateWaitsGivenUp{0};

bool gateHeldUp(const QByteArray &folder)
{
    const std::lock_guard<std::mutex> guard(heldUpLock);
    return heldUpGates.contains(folder);
}

void setGateHeldUp(const QByteArray &folder, bool heldUp)
{
    const std::lock_guard<std::mutex> guard(heldUpLock);
    if (heldUp)
        heldUpGates.insert(folder);
    else
        heldUpGates.remove(folder);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// Whether a process of this computer holds a lock on the file (node), as
// the system lists them; the holders on other computers that share a
// network file system are not seen.
bool lockedByAnyone(const struct stat &node)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray file = ' ' + QByteArray::number(major(node.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(minor(node.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(quint64(node.st_ino)) + ' ';
    return locks.readAll().contains(file);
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
        const int code = lockExclusive(fd, false);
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
                code = lockExclusive(fd, true);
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
    const int code = lockExclusive(fd, false);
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

int CFileLock::gateWaitsGivenUp()
{
    return ::gateWaitsGivenUp;
}

CFileLock::Attempt CFileLock::lock(int waitMs, QString *reason)
{
    QDeadlineTimer deadline(waitMs);
    int gate = -1;
    if (turns == Queued && !enterGate(deadline, &gate)) {
        reason->clear();
        return Busy;
    }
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
// file, and passes a closed gate by at once from then on, until it is let
// through it again. False when the time is up.
bool CFileLock::enterGate(const QDeadlineTimer &deadline, int *gate) const
{
    const QByteArray folder = QFile::encodeName(QFileInfo(name()).absolutePath());
    *gate = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (*gate < 0)
        return true;
    const bool heldUp = gateHeldUp(folder);
    const int code =
        heldUp ? lockExclusive(*gate, false) : lockWithin(*gate, std::min(deadline, QDeadlineTimer(kGatePatienceMs)));
    if (code == 0) {
        if (heldUp)
            setGateHeldUp(folder, false);
        return true;
    }
    if (code != ETIMEDOUT)
        ::close(*gate);
    else if (!deadline.hasExpired()) {
        setGateHeldUp(folder, true);
        ++::gateWaitsGivenUp;
    }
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
        // A file open only to read, where flock is emulated (NFS), cannot
        // be locked at all.
        struct stat node;
        const bool readOnly = code == EBADF && (::fcntl(lockFile, F_GETFL) & O_ACCMODE) == O_RDONLY
                              && ::fstat(lockFile, &node) == 0;
        ::close(lockFile);
        return readOnly ? foreignLock(node, QStringLiteral("на запись в него"), reason, attempt)
                        : unlockable(code, reason, attempt);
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

// The attempt fails: the file system of the folder locks no file (code:
// why the lock was refused).
CFileLock::Look CFileLock::unlockable(int code, QString *reason, Attempt *attempt) const
{
    *reason = QStringLiteral("в каталоге «%1» файлы не блокируются (%2), и номера из файла настроек там брать "
                             "нельзя: другие копии программы могут взять те же")
                  .arg(QFileInfo(name()).absolutePath(), systemErrorText(code));
    *attempt = Unlockable;
    return Over;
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

// The regular file found at the name (node), opened to read and write, as
// every file system's locks allow, else to read, which flock needs where it
// is no emulation; without blocking should a pipe have taken its place. It
// may be a holder's, whoever made it: one that the user may not open is
// another user's (foreignLock).
CFileLock::Look CFileLock::openNamed(const struct stat &node, int *lockFile, QString *reason, Attempt *attempt)
{
    *lockFile = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (*lockFile < 0 && errno == EACCES)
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
    if (code == EACCES)
        return foreignLock(node, QStringLiteral("на его чтение"), reason, attempt);
    *reason = QStringLiteral("файл блокировки %1 не открыть: %2").arg(name(), systemErrorText(code));
    *attempt = Busy;
    return Over;
}

// A lock file of another user's (node) that the user lacks the right to
// lock: waited for while a process is seen to hold it, else refused at
// once, naming its owner; it stays.
CFileLock::Look CFileLock::foreignLock(const struct stat &node, const QString &right, QString *reason,
                                       Attempt *attempt) const
{
    if (lockedByAnyone(node)) {
        *attempt = Busy;
        return Over;
    }
    const QString owner = userName(node.st_uid);
    *reason = QStringLiteral("файл блокировки %1 принадлежит пользователю «%2», а прав %3 нет: не узнать, не "
                             "держит ли его программа этого пользователя. Повторите позже; программа пользователя "
                             "«%2» уберёт этот файл, когда возьмёт номер или запишет настройки, а если она не "
                             "запущена, файл можно удалить")
                  .arg(name(), owner, right);
    *attempt = Failed;
    return Over;
}

// Makes the lock file, with the guarded file's group and permissions,
// locked before it has the name. Again when another has just made one.
CFileLock::Look CFileLock::makeLockFile(int *lockFile, QString *reason, Attempt *attempt)
{
    if (makeUnnamed(lockFile))
        return *lockFile >= 0 ? Open : Again;
    QByteArray made = privateName();
    *lockFile = ::mkostemp(made.data(), O_CLOEXEC);
    if (*lockFile < 0)
        return refusedMaking(errno, reason, attempt);
    takeGuardedMode(*lockFile);
    const int code = lockExclusive(*lockFile, false);
    const int linked = code ? code : ::link(made.constData(), path.constData()) == 0 ? 0 : errno;
    ::unlink(made.constData());
    if (!linked)
        return Open;
    ::close(*lockFile);
    *lockFile = -1;
    if (code == EWOULDBLOCK || (!code && (linked == EEXIST || linked == ENOENT)))
        return Again;
    if (code)
        return unlockable(code, reason, attempt);
    return linked == EPERM || linked == EOPNOTSUPP || linked == ENOSYS ? makeAtName(lockFile, reason, attempt)
                                                                        : refusedMaking(linked, reason, attempt);
}

// Where the file system has unnamed files, the lock file is made as one,
// given its group and permissions and locked, and only then linked to the
// name: no other ever sees it otherwise. lockFile: the file, or -1 when
// another had just taken the name. False where it cannot be made so, or
// fails to: the file is then made otherwise.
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
    if (!named.isEmpty() && lockExclusive(made, false) == 0
        && ::linkat(AT_FDCWD, named.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0) {
        *lockFile = made;
        return true;
    }
    const int code = named.isEmpty() ? 0 : errno;
    ::close(made);
    *lockFile = -1;
    return code == EEXIST;
}

// Where the folder's file system links no files: the lock file is made at
// its name, and locked at once.
CFileLock::Look CFileLock::makeAtName(int *lockFile, QString *reason, Attempt *attempt)
{
    *lockFile = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (*lockFile < 0)
        return errno == EEXIST ? Again : refusedMaking(errno, reason, attempt);
    takeGuardedMode(*lockFile);
    const int code = lockExclusive(*lockFile, false);
    if (!code)
        return Open;
    ::unlink(path.constData());
    ::close(*lockFile);
    *lockFile = -1;
    return code == EWOULDBLOCK ? Again : unlockable(code, reason, attempt);
}

CFileLock::Look CFileLock::refusedMaking(int code, QString *reason, Attempt *attempt) const
{
    const QString folder = folderWriteRefusal(QFileInfo(name()).absolutePath());
    *reason = QStringLiteral("не удалось создать файл блокировки %1: %2")
                  .arg(name(), folder.isEmpty() ? systemErrorText(code) : folder);
    *attempt = Failed;
    return Over;
}

// A name of the guarded file's drafts, for mkstemp: a file made under it
// and left by a copy killed meanwhile goes with the drafts.
QByteArray CFileLock::privateName() const
{
    return QFile::encodeName(guarded) + ".draft-XXXXXX";
}

// Removes the node found at the name (node), which no copy made and none
// can hold, for why; none waits for another to do so. An empty folder is
// removed, which nothing else can be; anything else is first moved to a
// private name, which takes what has the name at that moment: a lock file
// another copy has just made there is given its name back. Again once it
// is gone; the attempt fails when the folder does not let the user remove
// it.
CFileLock::Look CFileLock::setAside(const struct stat &node, const QString &why, QString *reason, Attempt *attempt)
{
    const int code = S_ISDIR(node.st_mode) ? removeFolder() : moveAside(node);
    if (!code)
        return Again;
    const QString folder = QFileInfo(name()).absolutePath();
    *reason = QStringLiteral("файл блокировки %1 не годится: %2; убрать его не удалось: %3")
                  .arg(name(), why, removalRefusal(code, folder));
    *attempt = Failed;
    return Over;
}

// 0 once the empty folder at the name has gone, else errno's code.
int CFileLock::removeFolder() const
{
    if (::rmdir(path.constData()) == 0)
        return 0;
    const int code = errno;
    return code == ENOENT || code == ENOTDIR ? 0 : code;
}

// 0 once the node at the name has been moved aside and removed, else
// errno's code.
int CFileLock::moveAside(const struct stat &node) const
{
    QByteArray aside = privateName();
    const int reserved = ::mkostemp(aside.data(), O_CLOEXEC);
    if (reserved < 0)
        return errno;
    ::close(reserved);
    if (::rename(path.constData(), aside.constData()) != 0) {
        const int code = errno;
        ::unlink(aside.constData());
        return code == ENOENT ? 0 : code;
    }
    struct stat moved;
    const bool found = ::lstat(aside.constData(), &moved) == 0;
    if (found && S_ISREG(moved.st_mode) && !sameFile(moved, node))
        ::link(aside.constData(), path.constData());
    if (found && S_ISDIR(moved.st_mode))
        ::rmdir(aside.constData());
    else
        ::unlink(aside.constData());
    return 0;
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
