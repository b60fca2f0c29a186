#include "model/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A write cut short by the disk leaves Qt without a reason; errno has it.
bool flushed(QFileDevice *file, QString *error)
{
    errno = 0;
    if (file->flush() && file->error() == QFileDevice::NoError)
        return true;
    const int code = errno;
    if (error)
        *error = code ? systemError(code) : file->errorString();
    return false;
}

} // namespace

bool commitSaveFile(QSaveFile *file, QString *error)
{
    if (flushed(file, error)) {
        if (file->commit())
            return true;
        if (error)
            *error = file->errorString();
    }
    file->cancelWriting();
    return false;
}

bool fileNameTaken(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

std::function<void(const QString &)> CNewFile::beforeCreate;
bool CNewFile::unnamedFiles = true;

CNewFile::CNewFile(const QString &path) : path(path)
{
    if (!unnamedFiles || !openUnnamed())
        holdName();
}

CNewFile::~CNewFile()
{
    if (!held)
        return;
    named.reset();
    struct stat status;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode)
        ::unlink(name.constData());
}

// False when the file system has no unnamed files; any other failure is
// the file's.
bool CNewFile::openUnnamed()
{
    const QByteArray directory = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(directory.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return false;
        fail(errno);
        return true;
    }
    unnamed = std::make_unique<QFile>();
    if (!unnamed->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = unnamed->errorString();
        unnamed.reset();
    }
    return true;
}

// An empty file holds the name; the file written takes its place.
void CNewFile::holdName()
{
    if (beforeCreate)
        beforeCreate(path);
    // O_EXCL fails on any name there, a link to nowhere included.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail(errno);
        return;
    }
    struct stat status;
    if (::fstat(fd, &status) == 0) {
        device_ = status.st_dev;
        inode = status.st_ino;
    }
    ::close(fd);
    held = true;
    named = std::make_unique<QSaveFile>(path);
    if (!named->open(QIODevice::WriteOnly)) {
        error = named->errorString();
        named.reset();
    }
}

bool CNewFile::fail(int code)
{
    taken = code == EEXIST;
    error = systemError(code);
    return false;
}

QFileDevice *CNewFile::device() const
{
    if (unnamed)
        return unnamed.get();
    return named.get();
}

bool CNewFile::commit()
{
    if (named) {
        if (!commitSaveFile(named.get(), &error))
            return false;
        held = false;
        return true;
    }
    if (!unnamed || !flushed(unnamed.get(), &error))
        return false;
    if (::fsync(unnamed->handle()) != 0)
        return fail(errno);
    if (beforeCreate)
        beforeCreate(path);
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(unnamed->handle());
    if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW) != 0)
        return fail(errno);
    return true;
}
