#include "model/savefile.h"

#include "model/regularfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kHiddenPrefix = QByteArrayLiteral(".pelmora-");
const QByteArray kHiddenSuffix = QByteArrayLiteral(".tmp");
const int kHiddenRandom = 10;
// A hidden file this old is no longer written: its writer was killed.
const time_t kLeftOverSeconds = 10 * 60;
// A folder is looked through for them at most this often.
const qint64 kSweepMs = 60 * 1000;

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

bool isHiddenName(const char *name)
{
    const QByteArray text = QByteArray::fromRawData(name, int(std::strlen(name)));
    return text.size() == kHiddenPrefix.size() + kHiddenRandom + kHiddenSuffix.size()
           && text.startsWith(kHiddenPrefix) && text.endsWith(kHiddenSuffix);
}

// The hidden files in folder that writers killed meanwhile left there.
void removeLeftOvers(const QByteArray &folder)
{
    static QHash<QByteArray, qint64> swept;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto last = swept.constFind(folder);
    if (last != swept.constEnd() && now - last.value() < kSweepMs)
        return;
    swept.insert(folder, now);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t before = std::time(nullptr) - kLeftOverSeconds;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat status;
        if (isHiddenName(entry->d_name) && ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode) && status.st_mtime < before)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

QByteArray randomText()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray text(kHiddenRandom, Qt::Uninitialized);
    for (char &c : text)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return text;
}

// The errors of a file system that does not do the operation at all.
bool renameUnsupported(int code)
{
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP;
}

bool linkUnsupported(int code)
{
    return code == EPERM || code == ENOSYS || code == EOPNOTSUPP;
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

std::function<bool(const QString &)> mayWriteFile = [](const QString &path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
};

QString fileWriteRefusal(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) || mayWriteFile(path))
        return QString();
    return QStringLiteral("нет прав на запись в файл");
}

std::function<void(const QString &)> CNewFile::afterOpen;
std::function<void(const QString &)> CNewFile::beforeNaming;
CNewFile::Naming CNewFile::bestNaming = CNewFile::LinkUnnamed;
QByteArray CNewFile::descriptorFolder = QByteArrayLiteral("/proc/self/fd");

CNewFile::CNewFile(const QString &path, Mode mode) : path(path), mode(mode)
{
    if (mode == Replace && !replaceable())
        return;
    if (mode == Replace || bestNaming != LinkUnnamed || !openUnnamed())
        openHidden();
    if (file && afterOpen)
        afterOpen(path);
}

CNewFile::~CNewFile()
{
    file.reset();
    struct stat status;
    if (!hidden.isEmpty() && ::lstat(hidden.constData(), &status) == 0 && status.st_dev == hiddenDevice
        && status.st_ino == hiddenInode)
        ::unlink(hidden.constData());
}

// False, with the reason, when a node that is no regular file or link, or
// a file the user may not write, has the name; the permissions of a
// regular file there are kept.
bool CNewFile::replaceable()
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return true;
    error = S_ISREG(status.st_mode) ? fileWriteRefusal(path) : notRegularFileText(status.st_mode);
    keptPermissions = int(status.st_mode & 0777);
    return error.isEmpty();
}

// False when the file system has no unnamed files, or the process cannot
// name its open files; any other failure is the file's.
bool CNewFile::openUnnamed()
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return false;
        fail(errno);
        return true;
    }
    struct stat opened;
    struct stat named;
    const QByteArray name = descriptorFolder + '/' + QByteArray::number(fd);
    if (::fstat(fd, &opened) != 0 || ::stat(name.constData(), &named) != 0 || opened.st_dev != named.st_dev
        || opened.st_ino != named.st_ino) {
        ::close(fd);
        return false;
    }
    unnamed = adopt(fd);
    return true;
}

void CNewFile::openHidden()
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    removeLeftOvers(folder);
    for (;;) {
        const QByteArray name = folder + '/' + kHiddenPrefix + randomText() + kHiddenSuffix;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            fail(errno);
            return;
        }
        struct stat status;
        if (::fstat(fd, &status) == 0) {
            hiddenDevice = status.st_dev;
            hiddenInode = status.st_ino;
        }
        hidden = name;
        adopt(fd);
        return;
    }
}

QFileDevice *CNewFile::device() const
{
    return file.get();
}

QString CNewFile::writtenName() const
{
    return QFile::decodeName(hidden);
}

bool CNewFile::adopt(int fd)
{
    file = std::make_unique<QFile>();
    if (file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    error = file->errorString();
    file.reset();
    return false;
}

bool CNewFile::commit()
{
    if (!file || !flushed(file.get(), &error))
        return false;
    if (keptPermissions >= 0 && ::fchmod(file->handle(), mode_t(keptPermissions)) != 0)
        return fail(errno);
    if (::fdatasync(file->handle()) != 0)
        return fail(errno);
    if (beforeNaming)
        beforeNaming(path);
    const bool named = mode == Replace ? replaceName() : takeName();
    if (named)
        hidden.clear();
    return named;
}

bool CNewFile::takeName()
{
    const QByteArray name = QFile::encodeName(path);
    if (unnamed) {
        const QByteArray open = descriptorFolder + '/' + QByteArray::number(file->handle());
        return ::linkat(AT_FDCWD, open.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 || fail(errno);
    }
    if (bestNaming <= RenameNoReplace) {
        if (::renameat2(AT_FDCWD, hidden.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (!renameUnsupported(errno))
            return fail(errno);
    }
    if (bestNaming <= LinkHidden) {
        if (::link(hidden.constData(), name.constData()) == 0) {
            ::unlink(hidden.constData());
            return true;
        }
        if (!linkUnsupported(errno))
            return fail(errno);
    }
    // A short race remains, but never an empty or partial file.
    if (fileNameTaken(path))
        return fail(EEXIST);
    return ::rename(hidden.constData(), name.constData()) == 0 || fail(errno);
}

// The name is looked at again: a node put there meanwhile that is no
// regular file or link stays.
bool CNewFile::replaceName()
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::lstat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        error = notRegularFileText(status.st_mode);
        return false;
    }
    return ::rename(hidden.constData(), name.constData()) == 0 || fail(errno);
}

bool CNewFile::fail(int code)
{
    taken = mode == New && code == EEXIST;
    error = systemError(code);
    return false;
}

bool saveBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    CNewFile file(path, CNewFile::Replace);
    if (file.device() && file.device()->write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString().isEmpty() && file.device() ? file.device()->errorString() : file.errorString();
    return false;
}
