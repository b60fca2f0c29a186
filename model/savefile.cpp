#include "model/savefile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool commitSaveFile(QSaveFile *file, QString *error)
{
    // A write cut short by the disk leaves Qt without a reason; errno has it.
    errno = 0;
    const bool flushed = file->flush() && file->error() == QFileDevice::NoError;
    const int flushError = errno;
    if (flushed && file->commit())
        return true;
    if (error)
        *error = !flushed && flushError ? QString::fromLocal8Bit(std::strerror(flushError)) : file->errorString();
    file->cancelWriting();
    return false;
}

bool fileNameTaken(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

std::function<void(const QString &)> CNewFile::beforeCreate;

CNewFile::CNewFile(const QString &path) : path(path)
{
    if (beforeCreate)
        beforeCreate(path);
    // O_EXCL fails on any name there, a link to nowhere included.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        taken = errno == EEXIST;
        error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    struct stat status;
    if (::fstat(fd, &status) == 0) {
        device = status.st_dev;
        inode = status.st_ino;
    }
    ::close(fd);
    created = true;
}

CNewFile::~CNewFile()
{
    if (!created)
        return;
    struct stat status;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) == 0 && status.st_dev == device && status.st_ino == inode)
        ::unlink(name.constData());
}
