#include "model/filelock.h"

#include "model/regularfile.h"
#include "model/savefile.h"
#include "model/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Looks made at once when the lock file goes or changes just as it is
// looked at or locked.
const int kRetries = 100;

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

// Whether the user may read the file at path, or there is none: a lock
// file the user may not open then comes from no copy of the program, since
// each makes its lock file with the guarded file's permissions.
bool readableOrMissing(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK) == 0 || errno == ENOENT;
}

} // namespace

CFileLock::CFileLock(const QString &path, const QString &guarded) : path(QFile::encodeName(path)), guarded(guarded)
{
}

CFileLock::~CFileLock()
{
    unlock();
}

CFileLock::Attempt CFileLock::tryLock(QString *reason)
{
    for (int tries = 0; fd < 0 && tries < kRetries; ++tries) {
        int lockFile = -1;
        Attempt over = Busy;
        const Look look = lookAtName(&lockFile, reason, &over);
        if (look == Over)
            return over;
        if (look == Again)
            continue;
        if (::flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(lockFile);
            if (code == EWOULDBLOCK)
                return Busy;
            *reason = QStringLiteral("файл блокировки %1 не заблокировать: %2").arg(name(), systemErrorText(code));
            return Failed;
        }
        // The holder before may have removed it meanwhile: then another
        // file has the name, or none.
        struct stat held;
        struct stat named;
        if (::fstat(lockFile, &held) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(held, named))
            fd = lockFile;
        else
            ::close(lockFile);
    }
    return fd >= 0 ? Taken : Busy;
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
// flock needs, without blocking should a pipe have taken its place. One
// that the user may not open is set aside, unless the user may not read
// the guarded file either: then it may be the lock of a copy of another
// user, and the attempt fails.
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
    if (code == EACCES && readableOrMissing(guarded))
        return setAside(node, QStringLiteral("нет прав на его чтение"), reason, attempt);
    if (code == ENOENT || code == ELOOP || code == ENXIO)
        return Again;
    *reason = QStringLiteral("файл блокировки %1 не открыть: %2").arg(name(), systemErrorText(code));
    *attempt = code == EACCES ? Failed : Busy;
    return Over;
}

// Makes the lock file, with the guarded file's group and permissions.
// Again when another has just made one.
CFileLock::Look CFileLock::makeLockFile(int *lockFile, QString *reason, Attempt *attempt)
{
    struct stat model;
    const bool modelled = ::stat(QFile::encodeName(guarded).constData(), &model) == 0;
    const mode_t permissions = modelled ? model.st_mode & 0666 : 0666;
    *lockFile = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, permissions);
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
    // The umask takes no permission away: any member of the group may lock.
    if (modelled && (::fchown(*lockFile, uid_t(-1), model.st_gid) == 0 || errno == EPERM))
        ::fchmod(*lockFile, permissions);
    return Open;
}

// Removes the node found at the name (node), which no copy made and none
// can hold, for why. A lock on the folder keeps the copies that do the
// same from removing what one of them has put in its place; the node is
// removed only while it still has the name. Again once it is gone; the
// attempt fails when the folder does not let the user remove it.
CFileLock::Look CFileLock::setAside(const struct stat &node, const QString &why, QString *reason, Attempt *attempt)
{
    const QFileInfo file(name());
    const QString folder = file.absolutePath();
    const QByteArray base = QFile::encodeName(file.fileName());
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int code = dir < 0 || ::flock(dir, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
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

void CFileLock::unlock()
{
    if (fd < 0)
        return;
    struct stat held;
    struct stat named;
    if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(held, named))
        ::unlink(path.constData());
    ::close(fd);
    fd = -1;
}

QByteArray CFileLock::holder() const
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return QByteArray();
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino)) + ':'
           + QByteArray::number(qint64(status.st_ctim.tv_sec)) + '.' + QByteArray::number(qint64(status.st_ctim.tv_nsec));
}
