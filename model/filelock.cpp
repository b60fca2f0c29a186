#include "model/filelock.h"

#include "model/savefile.h"
#include "model/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries made at once when the lock file goes just as it is locked.
const int kRetries = 100;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
        Attempt opened = Taken;
        const int lockFile = openLockFile(reason, &opened);
        if (lockFile < 0)
            return opened;
        if (::flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(lockFile);
            if (code == EWOULDBLOCK)
                return Busy;
            *reason = QStringLiteral("файл блокировки %1 не заблокировать: %2")
                          .arg(QFile::decodeName(path), systemErrorText(code));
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

// The lock file, opened to read, which is all flock needs; made when
// missing, with the guarded file's group and permissions. -1 when it
// cannot be had: Busy while another is making it or it cannot be opened,
// Failed when it cannot be made (reason says why).
int CFileLock::openLockFile(QString *reason, Attempt *attempt)
{
    const QString name = QFile::decodeName(path);
    int lockFile = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lockFile >= 0 || errno != ENOENT) {
        if (lockFile < 0) {
            *reason = QStringLiteral("файл блокировки %1 не открыть: %2").arg(name, systemErrorText(errno));
            *attempt = Busy;
        }
        return lockFile;
    }
    struct stat model;
    const bool modelled = ::stat(QFile::encodeName(guarded).constData(), &model) == 0;
    const mode_t permissions = modelled ? model.st_mode & 0666 : 0666;
    lockFile = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, permissions);
    if (lockFile < 0) {
        const int code = errno;
        *attempt = code == EEXIST ? Busy : Failed;
        const QString folder = folderWriteRefusal(QFileInfo(name).absolutePath());
        *reason = QStringLiteral("не удалось создать файл блокировки %1: %2")
                      .arg(name, folder.isEmpty() ? systemErrorText(code) : folder);
        return -1;
    }
    // The umask takes no permission away: any member of the group may lock.
    if (modelled && (::fchown(lockFile, uid_t(-1), model.st_gid) == 0 || errno == EPERM))
        ::fchmod(lockFile, permissions);
    return lockFile;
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
