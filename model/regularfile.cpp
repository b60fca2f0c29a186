/*
 * Opens a name for reading only when it is a regular file, and reads it whole, turning each
 * refusal into a Russian reason kept in errorString(). open checks the descriptor it has opened
 * rather than the name again, so the node checked is the node read; readWhole then reads that open
 * file against its size().
 */
#include "model/regularfile.h"

#include "model/systemerror.h"

#include <cerrno>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString notRegularFileText(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("это каталог, а не файл");
    if (S_ISFIFO(mode))
        return QStringLiteral("именованный канал — не обычный файл");
    if (S_ISSOCK(mode))
        return QStringLiteral("сокет — не обычный файл");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("устройство — не обычный файл");
    return QStringLiteral("не обычный файл");
}

namespace {

// Why the name does not open, in Russian as every reason.
QString openFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("файл не найден");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение файла");
    case ENXIO: // a socket, or a device without its driver
        return QStringLiteral("не обычный файл");
    default:
        return systemErrorText(error);
    }
}

} // namespace

CRegularFile::CRegularFile(const QString &name)
    : QFile(name), name(name)
{
}

bool CRegularFile::open(OpenMode mode)
{
    if (mode & WriteOnly)
        return refuse(QStringLiteral("файл открывается только для чтения"));
    if (name.isEmpty())
        return refuse(QStringLiteral("файл не указан"));
    // O_NONBLOCK keeps the open itself from waiting when the name is a named pipe with no writer;
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(openFailure(errno));
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // status starts zeroed, so a zero mode means fstat failed and errno has the reason;
        // otherwise the mode names the kind of node.
        const QString reason = status.st_mode ? notRegularFileText(status.st_mode) : systemErrorText(errno);
        ::close(fd);
        return refuse(reason);
    }
    // Reads of a regular file do not block; the descriptor reads as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success AutoCloseHandle hands the descriptor to QFile, which closes it; on failure it is
    // still this code's to close.
    if (!QFile::open(fd, mode, AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool CRegularFile::readWhole(qint64 limit, QByteArray *content)
{
    const qint64 expected = size();
    if (expected > limit)
        return refuse(QStringLiteral("размер файла (%1 байт) больше допустимого (%2 байт)").arg(expected).arg(limit));
    try {
        QByteArray bytes(int(expected), Qt::Uninitialized);
        const qint64 got = read(bytes.data(), expected);
        char more = 0;
        // One byte more is asked for only after a full read: any byte there means the file grew
        // after size() was taken.
        const qint64 extra = got == expected ? read(&more, 1) : 0;
        if (got < 0 || extra < 0)
            return refuse(QStringLiteral("ошибка чтения файла"));
        if (got != expected)
            return refuse(QStringLiteral("прочитано %1 байт из %2").arg(got).arg(expected));
        if (extra > 0)
            return refuse(QStringLiteral("файл изменился во время чтения"));
        content->swap(bytes);
        return true;
    } catch (const std::bad_alloc &) {
        return refuse(QStringLiteral("недостаточно памяти для чтения файла"));
    }
}

bool CRegularFile::refuse(const QString &reason)
{
    setErrorString(reason);
    return false;
}
