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
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Looks made at once, one after another, when what has the lock file's
// name goes or changes just as it is looked at or locked, before a pause.
const int kRetries = 100;
// How often a lock file that cannot be had yet without a holder to wait on
// (one the user cannot open yet, or lock) is looked at again.
const int kPollMs = 10;
// How long a copy waits at the folder's gate before it goes to the lock
// file past it: far longer than the turns of copies that draw, and short
// enough that a copy stopped inside the gate keeps none from a free lock
// for long.
const int kGatePatienceMs = 1000;
// What the private names of the files a lock makes on the way add to the
// lock file's name, for mkostemp.
const QByteArray kMadeSuffix = QByteArrayLiteral("-XXXXXX");

// The codes with which a file system refuses flock where a lock of fcntl
// may still be had: Linux's NFS client emulates flock with such locks, and
// an exclusive one wants a file open for writing.
bool flockRefused(int code)
{
    return code == EBADF || code == ENOLCK || code == EOPNOTSUPP || code == EINVAL || code == ENOSYS;
}

// The codes with which a file system refuses a lock of fcntl held by the
// open file where flock is had: a lock that it does not give.
bool fcntlRefused(int code)
{
    return code == ENOLCK || code == EOPNOTSUPP || code == EINVAL || code == ENOSYS;
}

// Locks the file open at fd for its open file alone, by flock and then by
// a lock of fcntl on the whole file, waiting (wait) until other holders let
// go, or not: 0 once both are held, or the one of them the file system
// gives; EWOULDBLOCK while another holds either; else errno's code. The
// first is let go again should the second be refused. A file open only to
// read takes a shared lock of fcntl, which keeps out holders of exclusive
// ones and not other readers: it counts only beside flock.
int lockExclusive(int fd, bool wait)
{
    const int code = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0 ? 0 : errno;
    if (code && !flockRefused(code))
        return code;
    const bool writable = (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
    struct flock whole = {};
    whole.l_type = writable ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole) == 0)
        return code && !writable ? code : 0;
    const int refused = errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : errno;
    if (code)
        return fcntlRefused(refused) ? code : refused;
    if (fcntlRefused(refused))
        return 0;
    ::flock(fd, LOCK_UN);
    return refused;
}

// Lets the locks of lockExclusive on the file open at fd go.
void unlockExclusive(int fd)
{
    ::flock(fd, LOCK_UN);
    struct flock whole = {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &whole);
}

// Locks the folder open at fd, the gate, by flock: 0 once it is locked,
// else errno's code.
int lockFolder(int fd, bool wait)
{
    return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0 ? 0 : errno;
}

using Take = int (*)(int fd, bool wait);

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

// Whether the file open at fd has the name.
bool namedAt(int fd, const QByteArray &name)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && sameFile(held, named);
}

// The errors of a file system that links no files.
bool linkUnsupported(int code)
{
    return code == EPERM || code == ENOSYS || code == EOPNOTSUPP;
}

// Whether the sticky bit of the folder keeps the user from removing the
// file (node): only its owner, the folder's and root may.
bool keptBySticky(const struct stat &node, const QByteArray &folder)
{
    struct stat status;
    const uid_t user = ::geteuid();
    return user != 0 && node.st_uid != user && ::stat(folder.constData(), &status) == 0
           && (status.st_mode & S_ISVTX) && status.st_uid != user;
}

// Makes the file at path, the guarded file's (model, when there is one)
// permissions its own from its first instant whatever the umask: in a
// thread that takes a umask of its own, where root takes the guarded
// file's owner and group as its own for the making (or its group alone,
// where that owner may not make the file there). Without such a thread it
// is made under the process's umask. The file; -1 with the code.
int makeWithMode(const QByteArray &path, const struct stat *model, int *code)
{
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    const mode_t mode = model ? model->st_mode & 0666 : 0666;
    int made = -1;
    const auto make = [&](bool ownThread) {
        if (ownThread && model && ::unshare(CLONE_FS) == 0)
            ::umask(0);
        const bool root = ownThread && model && ::geteuid() == 0;
        if (root) {
            ::setfsgid(model->st_gid);
            ::setfsuid(model->st_uid);
        }
        made = ::open(path.constData(), flags, mode);
        if (made < 0 && root && (errno == EACCES || errno == EPERM)) {
            ::setfsuid(0);
            made = ::open(path.constData(), flags, mode);
        }
        *code = made < 0 ? errno : 0;
    };
    try {
        std::thread(make, true).join();
    } catch (const std::system_error &) {
        make(false);
    }
    return made;
}

// What tells one state of the file at path from the next: its identity,
// size and times; empty when there is none.
QByteArray fileState(const QByteArray &path)
{
    struct stat status;
    if (::stat(path.constData(), &status) != 0)
        return QByteArray();
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino)) + ':'
           + QByteArray::number(qint64(status.st_size)) + ':' + QByteArray::number(qint64(status.st_mtim.tv_sec))
           + '.' + QByteArray::number(qint64(status.st_mtim.tv_nsec)) + ':'
           + QByteArray::number(qint64(status.st_ctim.tv_sec)) + '.' + QByteArray::number(qint64(status.st_ctim.tv_nsec));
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
// the deadline, which renewed may set anew: where no thread can be had to
// wait in, or one is left waiting already, so that the threads and files
// left behind stay one however many waits run out. As waitForLock.
int pollForLock(int fd, Take take, const QDeadlineTimer &deadline, const std::function<bool()> &renewed)
{
    for (;;) {
        const int code = take(fd, false);
        if (code != EWOULDBLOCK)
            return code;
        if (deadline.hasExpired() && !renewed()) {
            ::close(fd);
            return ETIMEDOUT;
        }
        QThread::msleep(kPollMs);
    }
}

// Waits until the deadline, which renewed may set anew once it has come,
// for the lock of the file open at fd, blocked in a thread of its own,
// which the system wakes as soon as the holder lets go: 0 once it is
// taken, else errno's code. When the time is up (ETIMEDOUT) the file goes
// with the wait, which closes it, and so lets the lock go at once, should
// it come later.
int waitForLock(int fd, Take take, const QDeadlineTimer &deadline, const std::function<bool()> &renewed)
{
    if (leftWaits > 0)
        return pollForLock(fd, take, deadline, renewed);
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
        std::thread([wait, fd, take] {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            int code = 0;
            do
                code = take(fd, true);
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
        return pollForLock(fd, take, deadline, renewed);
    }
    std::unique_lock<std::mutex> guard(wait->mutex);
    const auto over = [&wait] { return wait->over; };
    while (!wait->ended.wait_for(guard, std::chrono::nanoseconds(deadline.remainingTimeNSecs()), over)) {
        if (!renewed()) {
            wait->left = true;
            ++leftWaits;
            return ETIMEDOUT;
        }
    }
    return wait->code;
}

// Locks the file open at fd, waiting until the deadline, which renewed may
// set anew, should another hold it: 0 once it is locked, else errno's
// code; ETIMEDOUT when the time is up, the file then closed or going with
// the wait.
int lockWithin(int fd, Take take, const QDeadlineTimer &deadline, const std::function<bool()> &renewed)
{
    const int code = take(fd, false);
    if (code != EWOULDBLOCK)
        return code;
    if (!deadline.hasExpired() || renewed())
        return waitForLock(fd, take, deadline, renewed);
    ::close(fd);
    return ETIMEDOUT;
}

} // namespace

std::function<void(const QString &, const char *)> CFileLock::atStep;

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
    const QByteArray folder = QFile::encodeName(this->folder());
    *gate = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (*gate < 0)
        return true;
    const bool heldUp = gateHeldUp(folder);
    const int code = heldUp ? lockFolder(*gate, false)
                            : lockWithin(*gate, lockFolder, std::min(deadline, QDeadlineTimer(kGatePatienceMs)),
                                         [] { return false; });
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

// Takes the lock at the lock file's name, waiting for its holders: the
// wait starts anew whenever the guarded file has changed since it began,
// a holder having had its turn. A look again at once (a lock file just
// made, or one that went as it was looked at) comes before the wait is
// asked after, a number of times in a row.
CFileLock::Attempt CFileLock::lockAtName(int waitMs, QDeadlineTimer *deadline, QString *reason)
{
    const QByteArray guardedName = QFile::encodeName(guarded);
    QByteArray seen = fileState(guardedName);
    const std::function<bool()> renewed = [&] {
        QByteArray now = fileState(guardedName);
        if (now == seen)
            return false;
        seen = std::move(now);
        deadline->setRemainingTime(waitMs);
        return true;
    };
    for (int looks = 1;; ++looks) {
        int lockFile = -1;
        Attempt attempt = Busy;
        reason->clear();
        Look look = lookAtName(&lockFile, reason, &attempt);
        if (look == Open)
            look = lockOpened(lockFile, *deadline, renewed, reason, &attempt);
        if (look == Open)
            return Taken;
        if (look == Over)
            return attempt;
        if (look == Again && looks % kRetries != 0)
            continue;
        if (deadline->hasExpired() && !renewed())
            return Busy;
        QThread::msleep(kPollMs);
    }
}

// Locks the lock file open at lockFile, waiting until the deadline, which
// renewed may set anew, for its holder to let it go: Open once it is locked
// while it still has the name (fd then holds it); Again when it has lost
// the name meanwhile; else as lockRefused, or Over and Busy when the time
// is up.
CFileLock::Look CFileLock::lockOpened(int lockFile, const QDeadlineTimer &deadline,
                                      const std::function<bool()> &renewed, QString *reason, Attempt *attempt)
{
    const int code = lockWithin(lockFile, lockExclusive, deadline, renewed);
    if (code == ETIMEDOUT) {
        *attempt = Busy;
        return Over;
    }
    if (code)
        return lockRefused(lockFile, code, reason, attempt);
    if (!isNamed(lockFile)) {
        ::close(lockFile);
        return Again;
    }
    fd = lockFile;
    takeGuardedMode(fd);
    return Open;
}

// The lock file open at lockFile could not be locked (code). One that lost
// its name or went stale meanwhile is looked at anew. One open only to
// read, where an exclusive lock wants a file open for writing (NFS), is
// one the user may not lock (notOpenable). Else, where a fresh file of the
// copy's own cannot be locked either, the folder's file system locks no
// file; otherwise the lock file is looked at again while the wait lasts.
CFileLock::Look CFileLock::lockRefused(int lockFile, int code, QString *reason, Attempt *attempt) const
{
    struct stat node;
    const bool named = isNamed(lockFile) && ::fstat(lockFile, &node) == 0;
    const bool readOnly = (::fcntl(lockFile, F_GETFL) & O_ACCMODE) == O_RDONLY;
    ::close(lockFile);
    if (!named)
        return Again;
    if (readOnly && code == EBADF)
        return notOpenable(node, QStringLiteral("на запись в него"), reason, attempt);
    if (const int here = lockRefusedHere())
        return here == ESTALE ? Again : unlockable(here, reason, attempt);
    *reason = QStringLiteral("файл блокировки %1 не заблокировать: %2").arg(name(), systemErrorText(code));
    return Later;
}

// The attempt fails: the file system of the folder locks no file (code:
// why a lock was refused).
CFileLock::Look CFileLock::unlockable(int code, QString *reason, Attempt *attempt) const
{
    *reason = QStringLiteral("в каталоге «%1» файлы не блокируются (%2), и номера из файла настроек там брать "
                             "нельзя: другие копии программы могут взять те же")
                  .arg(folder(), systemErrorText(code));
    *attempt = Unlockable;
    return Over;
}

// 0 when a fresh file of the copy's own in the folder, a probe made as a
// lock file is (makeWhole), can be locked; ESTALE when the probe went
// stale meanwhile, so that it is to be made again; else why not: the
// folder's file system locks no file. One that cannot be made there counts
// as locked: the lock file's making then says why.
int CFileLock::lockRefusedHere() const
{
    QByteArray made;
    const int probe = makeWhole(&made);
    if (probe < 0)
        return 0;
    const int code = probeLock(probe, made);
    dropMade(probe, made);
    return code;
}

// Takes a lock of a fresh file of the copy's own, open at probe, and lets
// it go: 0 once it was taken (or another holds it: locks are kept there);
// ESTALE when the file went stale, or lost its private name, meanwhile (a
// hand took it away), so that a probe made again is to tell; else why no
// lock is had.
int CFileLock::probeLock(int probe, const QByteArray &privateName) const
{
    const int code = lockExclusive(probe, false);
    if (code == 0)
        unlockExclusive(probe);
    if (code == 0 || code == EWOULDBLOCK)
        return 0;
    return code == ESTALE || (!privateName.isEmpty() && !namedAt(probe, privateName)) ? ESTALE : code;
}

QString CFileLock::name() const
{
    return QFile::decodeName(path);
}

QString CFileLock::folder() const
{
    return QFileInfo(name()).absolutePath();
}

bool CFileLock::madeBeside(const QByteArray &lock, const QByteArray &name)
{
    return name.size() == lock.size() + kMadeSuffix.size() && name.startsWith(lock)
           && name.at(lock.size()) == kMadeSuffix.at(0);
}

void CFileLock::reach(const char *step) const
{
    if (atStep)
        atStep(name(), step);
}

// The lock file when it is there, made when it is missing; what no copy
// can hold there ends the attempt.
CFileLock::Look CFileLock::lookAtName(int *lockFile, QString *reason, Attempt *attempt)
{
    struct stat node;
    if (::lstat(path.constData(), &node) == 0)
        return S_ISREG(node.st_mode) ? openNamed(node, lockFile, reason, attempt) : notLockFile(node, reason, attempt);
    const int code = errno;
    if (code == ENOENT)
        return makeLockFile(lockFile, reason, attempt);
    if (code == ESTALE)
        return Again;
    *reason = QStringLiteral("файл блокировки %1 не открыть: %2").arg(name(), systemErrorText(code));
    *attempt = Failed;
    return Over;
}

// The regular file found at the name (node), opened to read and write, as
// every file system's locks allow, else to read, which flock needs where it
// is no emulation; without blocking should a pipe have taken its place. It
// may be a holder's, whoever made it; one that the user may not open is
// no whole lock file, unless a holder has it (notOpenable).
CFileLock::Look CFileLock::openNamed(const struct stat &node, int *lockFile, QString *reason, Attempt *attempt) const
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
    if (code == ENOENT || code == ELOOP || code == ENXIO || code == ESTALE)
        return Again;
    if (code == EACCES)
        return notOpenable(node, QStringLiteral("на его чтение"), reason, attempt);
    *reason = QStringLiteral("файл блокировки %1 не открыть: %2").arg(name(), systemErrorText(code));
    *attempt = Busy;
    return Over;
}

// A lock file of another user's (node) that the user may not open as a
// lock wants it (right). While a process of this computer holds it, it is
// waited for. Else no copy made it so (a copy of an older version killed
// while it made it, a touch under a narrow umask): where the user may write
// the guarded file, it is taken away and made anew; where the user may not
// remove it from the folder, it is looked at again while the wait lasts,
// and the reason names who may give it the guarded file's permissions.
CFileLock::Look CFileLock::notOpenable(const struct stat &node, const QString &right, QString *reason,
                                       Attempt *attempt) const
{
    if (lockedByAnyone(node)) {
        reason->clear();
        return Later;
    }
    const QString owner = userName(node.st_uid);
    const QString closed =
        QStringLiteral("файл блокировки %1 принадлежит пользователю «%2», а прав %3 нет").arg(name(), owner, right);
    if (const QString refusal = fileWriteRefusal(guarded); !refusal.isEmpty()) {
        *reason = closed + QStringLiteral("; заменить его нельзя, как и записать файл настроек: ") + refusal;
        *attempt = Failed;
        return Over;
    }
    const int code = keptBySticky(node, QFile::encodeName(folder())) ? EPERM : takeAway();
    if (!code)
        return Again;
    const QString then = turns == Queued ? QStringLiteral("даст их ему сама") : QStringLiteral("уберёт его сама");
    *reason = QStringLiteral("%1, и убрать его нельзя: %2. Дать ему права файла настроек может пользователь «%3» "
                             "или администратор; программа пользователя «%3» %4, когда возьмёт номер или запишет "
                             "настройки")
                  .arg(closed, removalRefusal(code, folder()), owner, then);
    return Later;
}

// Takes the file at the name, one the user may not open as a lock, away:
// moved to a private name and removed there. What was moved is given its
// name back should the user be able to open it after all (a lock file made
// whole meanwhile, where another copy took the first away). 0, else
// errno's code of the move.
int CFileLock::takeAway() const
{
    reach("taking away");
    QByteArray aside = path + kMadeSuffix;
    const int reserved = ::mkostemp(aside.data(), O_CLOEXEC);
    if (reserved < 0)
        return errno;
    ::close(reserved);
    if (::rename(path.constData(), aside.constData()) != 0) {
        const int code = errno;
        ::unlink(aside.constData());
        return code == ENOENT ? 0 : code;
    }
    const int whole = ::open(aside.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (whole >= 0) {
        ::close(whole);
        if (::link(aside.constData(), path.constData()) != 0 && linkUnsupported(errno) && !fileNameTaken(name()))
            ::rename(aside.constData(), path.constData());
    }
    ::unlink(aside.constData());
    return 0;
}

// What has the name (node) is no file a copy can hold. An empty folder is
// removed, which nothing else can be; anything else stays as it is, and no
// lock can be had.
CFileLock::Look CFileLock::notLockFile(const struct stat &node, QString *reason, Attempt *attempt) const
{
    int code = 0;
    if (S_ISDIR(node.st_mode)) {
        if (::rmdir(path.constData()) == 0)
            return Again;
        code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return Again;
    }
    *reason = QStringLiteral("файл блокировки %1 не годится: %2").arg(name(), notLockFileText(node.st_mode));
    if (code)
        *reason += QStringLiteral("; убрать его не удалось: ") + removalRefusal(code, folder());
    *attempt = Unlockable;
    return Over;
}

// Makes the lock file whole (makeWhole) and gives it its name, which it
// takes only while nothing has it: Again when another has just made one.
// One made unnamed is the lock file open; one linked from a private name
// is looked at again at its name, since a share in user space (FUSE)
// locks the node that a name was opened by, and every copy opens it by
// the lock file's name. A Queued one, which stays, is made only where a
// fresh file can be locked: the file made is tried first, and made again
// should it go stale meanwhile. Where the folder links no files, it is
// made at its name.
CFileLock::Look CFileLock::makeLockFile(int *lockFile, QString *reason, Attempt *attempt)
{
    QByteArray made;
    const int file = makeWhole(&made);
    if (file < 0)
        return refusedMaking(errno, reason, attempt);
    if (turns == Queued) {
        if (const int code = probeLock(file, made)) {
            dropMade(file, made);
            return code == ESTALE ? Again : unlockable(code, reason, attempt);
        }
        reach("probed");
    }
    const int code = nameMade(file, made);
    if (code == 0)
        reach("named");
    if (code == 0 && made.isEmpty()) {
        *lockFile = file;
        return Open;
    }
    dropMade(file, made);
    if (code == 0)
        reach("private gone");
    if (code == 0 || code == EEXIST || code == ENOENT)
        return Again;
    return linkUnsupported(code) ? makeAtName(lockFile, reason, attempt) : refusedMaking(code, reason, attempt);
}

// A new file for the lock, whole before any name of the lock leads to it:
// unnamed where the file system has such files and the process can name
// them, else under a private name (made), and given the guarded file's
// group and permissions (takeGuardedMode). -1, with errno, when none can
// be made.
int CFileLock::makeWhole(QByteArray *made) const
{
    made->clear();
    int file = -1;
    if (CNewFile::bestNaming == CNewFile::LinkUnnamed) {
        file = ::open(QFile::encodeName(folder()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (file >= 0 && CNewFile::descriptorName(file).isEmpty()) {
            ::close(file);
            file = -1;
        }
    }
    if (file < 0) {
        QByteArray name = path + kMadeSuffix;
        file = ::mkostemp(name.data(), O_CLOEXEC);
        if (file < 0)
            return -1;
        *made = name;
    }
    reach("made");
    takeGuardedMode(file);
    reach("whole");
    return file;
}

// Links the file made (makeWhole) to the lock file's name, which it takes
// only while nothing has it: 0, else errno's code.
int CFileLock::nameMade(int made, const QByteArray &privateName) const
{
    const QByteArray from = privateName.isEmpty() ? CNewFile::descriptorName(made) : privateName;
    const int follow = privateName.isEmpty() ? AT_SYMLINK_FOLLOW : 0;
    return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, path.constData(), follow) == 0 ? 0 : errno;
}

// Closes a file made (makeWhole), then removes its private name, which a
// share in user space would keep, hidden, while the file is open.
void CFileLock::dropMade(int made, const QByteArray &privateName) const
{
    const bool named = !privateName.isEmpty() && namedAt(made, privateName);
    ::close(made);
    if (named)
        ::unlink(privateName.constData());
}

// Where the folder links no files, the lock file is made at its name with
// the guarded file's permissions from its first instant (makeWithMode),
// and then given its group where neither the folder nor the maker did.
// Again when another has just made one.
CFileLock::Look CFileLock::makeAtName(int *lockFile, QString *reason, Attempt *attempt)
{
    struct stat model;
    int code = 0;
    *lockFile = makeWithMode(path, guardedStatus(&model) ? &model : nullptr, &code);
    if (*lockFile < 0)
        return code == EEXIST ? Again : refusedMaking(code, reason, attempt);
    reach("made at name");
    takeGuardedMode(*lockFile);
    reach("whole at name");
    return Open;
}

// The folder takes no lock file (code: why the making failed): no lock can
// be had there.
CFileLock::Look CFileLock::refusedMaking(int code, QString *reason, Attempt *attempt) const
{
    const QString refusal = folderWriteRefusal(folder());
    *reason = QStringLiteral("не удалось создать файл блокировки %1: %2")
                  .arg(name(), refusal.isEmpty() ? systemErrorText(code) : refusal);
    *attempt = Unlockable;
    return Over;
}

bool CFileLock::guardedStatus(struct stat *model) const
{
    return ::stat(QFile::encodeName(guarded).constData(), model) == 0;
}

// Gives a lock file of the user's the guarded file's group, where the user
// may, and its permissions, whatever the umask took away: any member of
// the group who may write the guarded file may then open it to lock it.
// Root gives any the guarded file's owner too, so that one that root's
// copy makes or takes never keeps that owner out.
void CFileLock::takeGuardedMode(int lockFile) const
{
    struct stat model;
    struct stat own;
    const uid_t user = ::geteuid();
    if (!guardedStatus(&model) || ::fstat(lockFile, &own) != 0 || (own.st_uid != user && user != 0))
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
    return namedAt(lockFile, path);
}

bool CFileLock::isHeld() const
{
    return fd >= 0 && isNamed(fd);
}

// A Queued lock file stays; a Nested one goes with its holder, as
// QLockFile's does.
void CFileLock::unlock()
{
    if (fd < 0)
        return;
    if (turns == Nested && isNamed(fd))
        ::unlink(path.constData());
    ::close(fd);
    fd = -1;
}
