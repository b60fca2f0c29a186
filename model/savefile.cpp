#include "model/savefile.h"

#include "model/regularfile.h"
#include "model/systemerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

// Bytes written at once when room is looked for.
const int kRoomChunk = 1 << 16;

// Links followed one after another before the chain counts as a loop, as
// the system counts them.
const int kMaxLinks = 40;

// A write cut short by the disk leaves Qt without a reason; errno has it.
bool flushed(QFileDevice *file, QString *error)
{
    errno = 0;
    if (file->flush() && file->error() == QFileDevice::NoError)
        return true;
    const int code = errno;
    if (error)
        *error = code ? systemErrorText(code) : file->errorString();
    return false;
}

// A file whose failed writes say why in Russian, as its flush does; a
// write the disk took in part is one.
class CWrittenFile : public QFile
{
protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        errno = CNewFile::diskFull ? ENOSPC : 0;
        const qint64 written = CNewFile::diskFull ? -1 : QFile::writeData(data, length);
        if (written < length && errno != 0)
            setErrorString(systemErrorText(errno));
        return written;
    }
};

// Why the user may not write into object ("в файл", "в каталог «…»").
QString accessRefusal(int code, const QString &object)
{
    if (code == EACCES || code == EPERM)
        return QStringLiteral("нет прав на запись %1").arg(object);
    return QStringLiteral("запись %1 невозможна: %2").arg(object, systemErrorText(code));
}

// Whether a file the user makes may be given the group: the group's
// members and root may.
bool mayGiveGroup(gid_t group)
{
    if (::geteuid() == 0 || ::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    return count > 0 && ::getgroups(count, groups.data()) == count
           && std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether a file the user writes in folder in place of file loses a
// group that may do more with it than others may: the user may not give
// the file its group, nor does the folder (its set-group-ID bit) give it
// to every new file. A group that gains nothing over others goes, and the
// file takes the group the system gives it.
bool groupLost(const struct stat &file, const QString &folder)
{
    const mode_t groupOnly = (file.st_mode >> 3) & ~file.st_mode & 07;
    struct stat status;
    return groupOnly && !mayGiveGroup(file.st_gid)
           && !(::stat(QFile::encodeName(folder).constData(), &status) == 0 && (status.st_mode & S_ISGID)
                && status.st_gid == file.st_gid);
}

// Whether only a file's owner may replace it in folder (the folder's
// sticky bit), and the user owns neither the file nor the folder; root may.
bool ownerOnlyReplaces(const struct stat &file, const QString &folder)
{
    const uid_t user = ::geteuid();
    struct stat status;
    return user != 0 && file.st_uid != user && ::stat(QFile::encodeName(folder).constData(), &status) == 0
           && (status.st_mode & S_ISVTX) && status.st_uid != user;
}

QString groupName(gid_t group)
{
    const struct group *entry = ::getgrgid(group);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(group);
}

// Removes the regular files of the folder open at dir whose names left
// takes and that no write has changed for kLeftOverSeconds before now, a
// time of the folder's own file system: another computer's writer keeps
// its file younger than that by the same clock, whatever this computer's
// says.
void removeOlder(DIR *dir, const std::function<bool(const QByteArray &name)> &left, const timespec &now)
{
    while (const dirent *entry = ::readdir(dir)) {
        struct stat status;
        if (left(QByteArray(entry->d_name)) && ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode) && status.st_mtim.tv_sec < now.tv_sec - kLeftOverSeconds)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
}

bool isHiddenName(const QByteArray &name)
{
    return name.size() == kHiddenPrefix.size() + kHiddenRandom + kHiddenSuffix.size() && name.startsWith(kHiddenPrefix)
           && name.endsWith(kHiddenSuffix);
}

// The hidden files in folder that writers killed meanwhile left there;
// made: the file just made there, whose time is the file system's now.
void removeLeftOvers(const QByteArray &folder, int made)
{
    static QHash<QByteArray, qint64> swept;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto last = swept.constFind(folder);
    if (last != swept.constEnd() && now - last.value() < kSweepMs)
        return;
    swept.insert(folder, now);
    struct stat fresh;
    DIR *dir = ::fstat(made, &fresh) == 0 ? ::opendir(folder.constData()) : nullptr;
    if (!dir)
        return;
    removeOlder(dir, isHiddenName, fresh.st_mtim);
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

// Whether the regular file at path holds bytes, and nothing more; one put
// there as a pipe is not waited on.
bool holdsBytes(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    QByteArray read(bytes.size() + 1, Qt::Uninitialized);
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == bytes.size();
    const ssize_t size = regular ? ::read(fd, read.data(), size_t(read.size())) : -1;
    ::close(fd);
    return size == bytes.size() && std::equal(bytes.begin(), bytes.end(), read.begin());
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

// The folder that path names its file in, as written: ".." and links in
// it are left for the system, which walks them from where each stands.
QString folderOf(const QString &path)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    const int slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

} // namespace

QString userName(uid_t user)
{
    const struct passwd *entry = ::getpwuid(user);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(user);
}

namespace {

// Whether a link in folder is not followed: another user than the
// follower and root owns it, and others than the folder's owner may write
// the folder, so that any of them may have put it there to lead a write
// elsewhere. The system's own guard asks this only in a sticky folder that
// everyone may write.
bool plantedLink(const struct stat &link, const QString &folder)
{
    const uid_t user = ::geteuid();
    struct stat status;
    return link.st_uid != user && link.st_uid != 0 && ::stat(QFile::encodeName(folder).constData(), &status) == 0
           && (status.st_mode & (S_IWGRP | S_IWOTH));
}

QString under(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// A name walked as the system walks it, one name at a time: a link's
// target is read where the link really stands, and ".." goes up from the
// folder reached, never from the text.
struct CWalk
{
    explicit CWalk(const QString &path)
        : reached(QDir::isAbsolutePath(path) ? QStringLiteral("/") : QDir::currentPath()),
          names(path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    {
        while (step())
            ;
    }

    // Takes the next name; false at the end, or where the walk stops.
    bool step()
    {
        if (names.isEmpty())
            return false;
        const QString name = names.takeFirst();
        if (name == QLatin1String("."))
            return true;
        if (name == QLatin1String("..")) {
            reached = folderOf(reached);
            return true;
        }
        const QString next = under(reached, name);
        struct stat status;
        const bool there = ::lstat(QFile::encodeName(next).constData(), &status) == 0;
        // A name longer than the system takes names no file it could write.
        if (!there && errno == ENAMETOOLONG) {
            code = errno;
            return false;
        }
        if (there && S_ISLNK(status.st_mode))
            return followed(next, status);
        reached = next;
        if (names.isEmpty() || (there && S_ISDIR(status.st_mode)))
            return true;
        // A folder that is not there, or no folder: the rest is left as
        // written, for the system to say what is missing.
        reached = under(reached, names.join(QLatin1Char('/')));
        names.clear();
        return false;
    }

    // The link at name gives way to its target in the names left.
    bool followed(const QString &name, const struct stat &status)
    {
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(QFile::encodeName(name).constData(), target.data(), size_t(target.size()));
        code = ++links > kMaxLinks ? ELOOP : size < 0 ? errno : size == target.size() ? ENAMETOOLONG : 0;
        if (code)
            return false;
        target.truncate(int(size));
        const QString text = QFile::decodeName(target);
        const bool absolute = QDir::isAbsolutePath(text);
        if (planted.isEmpty() && plantedLink(status, reached)) {
            planted = name;
            plantedOwner = status.st_uid;
            plantedTarget = absolute ? text : under(reached, text);
        }
        names = text.split(QLatin1Char('/'), Qt::SkipEmptyParts) + names;
        if (absolute)
            reached = QStringLiteral("/");
        return true;
    }

    // The real path of the folder reached, then of the file.
    QString reached;
    QStringList names;
    int links = 0;
    int code = 0;
    // The first link not followed, its owner and what it names.
    QString planted;
    uid_t plantedOwner = 0;
    QString plantedTarget;
};

} // namespace

bool fileNameTaken(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

QString writtenFile(const QString &path, QString *error)
{
    const CWalk walk(path);
    if (walk.planted.isEmpty() && !walk.code)
        return walk.links == 0 ? path : walk.reached;
    if (error && walk.planted.isEmpty())
        *error = systemErrorText(walk.code);
    else if (error)
        *error = QStringLiteral("ссылка «%1» на файл «%2» принадлежит пользователю «%3», а в её каталог могут писать и "
                                "другие пользователи; по такой ссылке файл не записывается")
                     .arg(walk.planted, walk.code ? walk.plantedTarget : walk.reached, userName(walk.plantedOwner));
    return QString();
}

std::function<int(const QString &, bool)> writeAccess = [](const QString &path, bool folder) {
    return ::access(QFile::encodeName(path).constData(), folder ? W_OK | X_OK : W_OK) == 0 ? 0 : errno;
};

namespace {

// fileWriteRefusal of path, which leads to file (writtenFile).
QString writeRefusalAt(const QString &path, const QString &file)
{
    const bool linked = file != path;
    const QString named = QStringLiteral("файл «%1», на который указывает ссылка").arg(file);
    const QString folder = folderOf(file);
    struct stat status;
    const bool there = ::lstat(QFile::encodeName(file).constData(), &status) == 0;
    if (there) {
        if (!S_ISREG(status.st_mode)) {
            const QString reason = notRegularFileText(status.st_mode);
            return linked ? QStringLiteral("ссылка указывает на «%1»: %2").arg(file, reason) : reason;
        }
        if (const int code = writeAccess(file, false))
            return accessRefusal(code, QStringLiteral("в ") + (linked ? named : QStringLiteral("файл")));
        if (groupLost(status, folder))
            return QStringLiteral("%1 принадлежит группе «%2», в которую пользователь не входит")
                .arg(linked ? named + QLatin1Char(',') : QStringLiteral("файл"), groupName(status.st_gid));
    }
    const QString refusal = folderWriteRefusal(folder);
    if (refusal.isEmpty() && there && ownerOnlyReplaces(status, folder))
        return QStringLiteral("%1 принадлежит другому пользователю, а в каталоге «%2» файл может заменить только его "
                              "владелец")
            .arg(linked ? named + QLatin1Char(',') : QStringLiteral("файл"), folder);
    return refusal;
}

} // namespace

QString fileWriteRefusal(const QString &path)
{
    QString error;
    const QString file = writtenFile(path, &error);
    return file.isEmpty() ? error : writeRefusalAt(path, file);
}

QString folderWriteRefusal(const QString &folder)
{
    struct stat status;
    const int found = ::stat(QFile::encodeName(folder).constData(), &status) == 0 ? 0 : errno;
    const QString object = QStringLiteral("в каталог «%1»").arg(folder);
    if (found == ENOENT || found == ENOTDIR || (!found && !S_ISDIR(status.st_mode)))
        return QStringLiteral("каталога «%1» нет").arg(folder);
    const int code = found ? found : writeAccess(folder, true);
    return code ? accessRefusal(code, object) : QString();
}

std::function<void(const QString &)> CNewFile::afterOpen;
std::function<void(const QString &)> CNewFile::beforeNaming;
CNewFile::Naming CNewFile::bestNaming = CNewFile::LinkUnnamed;
bool CNewFile::diskFull = false;
QByteArray CNewFile::descriptorFolder = QByteArrayLiteral("/proc/self/fd");

CNewFile::CNewFile(const QString &path, Mode mode) : path(path), target(path), mode(mode)
{
    error = mode == Replace ? QString() : folderWriteRefusal(folderOf(path));
    if (!error.isEmpty() || (mode == Replace && !replaceable()))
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

// False, with the reason, when fileWriteRefusal finds one; else the file
// to write is what the name leads to, and the permissions, owner and
// group of a regular file there are kept.
bool CNewFile::replaceable()
{
    target = writtenFile(path, &error);
    if (target.isEmpty() || !(error = writeRefusalAt(path, target)).isEmpty())
        return false;
    struct stat status;
    if (::lstat(QFile::encodeName(target).constData(), &status) == 0 && S_ISREG(status.st_mode)) {
        keptPermissions = int(status.st_mode & 0777);
        keptOwner = status.st_uid;
        keptGroup = status.st_gid;
    }
    return true;
}

// False when the file system has no unnamed files, or the process cannot
// name its open files; any other failure is the file's.
bool CNewFile::openUnnamed()
{
    const QByteArray folder = QFile::encodeName(folderOf(target));
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return false;
        fail(errno);
        return true;
    }
    if (descriptorName(fd).isEmpty()) {
        ::close(fd);
        return false;
    }
    unnamed = adopt(fd);
    return true;
}

void CNewFile::openHidden()
{
    const QByteArray folder = QFile::encodeName(folderOf(target));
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
        removeLeftOvers(folder, fd);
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
    file = std::make_unique<CWrittenFile>();
    if (file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    error = file->errorString();
    file.reset();
    return false;
}

bool CNewFile::commit(const std::function<bool()> &stillWanted, const Expected *expected)
{
    checked = false;
    if (!file || !flushed(file.get(), &error) || !keepOwnership())
        return false;
    if (::fdatasync(file->handle()) != 0)
        return fail(errno);
    if (beforeNaming)
        beforeNaming(path);
    const bool named = mode == Replace ? replaceName(stillWanted, expected) : takeName();
    if (named)
        hidden.clear();
    return named;
}

// The file replaced keeps its owner where the user may give it (root, or
// a holder of CAP_CHOWN: the system says), so that root's write leaves a
// clerk's file the clerk's; its group where the user may give it (where
// the group matters and the user may not, it was refused); then its
// permissions, which a change of owner or group may clear.
bool CNewFile::keepOwnership()
{
    if (keptPermissions < 0)
        return true;
    struct stat status;
    if (::fstat(file->handle(), &status) != 0)
        return fail(errno);
    if (status.st_uid != keptOwner && ::fchown(file->handle(), keptOwner, gid_t(-1)) != 0 && errno != EPERM
        && errno != EINVAL)
        return fail(errno);
    if (status.st_gid != keptGroup && mayGiveGroup(keptGroup) && ::fchown(file->handle(), uid_t(-1), keptGroup) != 0)
        return fail(errno);
    return ::fchmod(file->handle(), mode_t(keptPermissions)) == 0 || fail(errno);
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

// The file's name is looked at again: a node put there meanwhile that is
// no regular file or link stays. stillWanted has the last look, and
// nothing but the rename comes after it. Where the file expected is to
// give way, the two swap names in one step, and what gave way is looked
// at; where none is, the file takes the name only while nothing has it.
// Else, where the file system does neither, the file is renamed onto the
// name.
bool CNewFile::replaceName(const std::function<bool()> &stillWanted, const Expected *expected)
{
    const QByteArray name = QFile::encodeName(target);
    struct stat status;
    if (::lstat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        error = notRegularFileText(status.st_mode);
        return false;
    }
    if (stillWanted && !stillWanted())
        return false;
    if (expected) {
        const unsigned flags = expected->exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, hidden.constData(), AT_FDCWD, name.constData(), flags) == 0)
            return expected->exists ? swappedExpected(name, *expected) : (checked = true);
        const int code = errno;
        if (code == EEXIST || code == ENOENT)
            return false;
        if (!renameUnsupported(code))
            return fail(code);
    }
    return ::rename(hidden.constData(), name.constData()) == 0 || fail(errno);
}

// The file that gave way to the one written now has the hidden name: it
// goes when it holds the bytes expected; else it is another writer's, and
// the two swap names back.
bool CNewFile::swappedExpected(const QByteArray &name, const Expected &expected)
{
    if (holdsBytes(hidden, expected.bytes)) {
        ::unlink(hidden.constData());
        checked = true;
        return true;
    }
    if (::renameat2(AT_FDCWD, hidden.constData(), AT_FDCWD, name.constData(), RENAME_EXCHANGE) != 0)
        return fail(errno);
    return false;
}

bool CNewFile::fail(int code)
{
    taken = mode == New && code == EEXIST;
    error = systemErrorText(code);
    return false;
}

QByteArray CNewFile::descriptorName(int fd)
{
    struct stat opened;
    struct stat named;
    const QByteArray name = descriptorFolder + '/' + QByteArray::number(fd);
    return ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev
                   && opened.st_ino == named.st_ino
               ? name
               : QByteArray();
}

void removeLeftFiles(const QString &folder, const std::function<bool(const QByteArray &name)> &left)
{
    const QByteArray where = QFile::encodeName(folder);
    DIR *dir = ::opendir(where.constData());
    if (!dir)
        return;
    bool any = false;
    while (const dirent *entry = ::readdir(dir))
        any = any || left(QByteArray(entry->d_name));
    // The file system's time now: a fresh file's, unnamed where it may be.
    QByteArray probe;
    int made = CNewFile::bestNaming == CNewFile::LinkUnnamed && any
                   ? ::open(where.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                   : -1;
    if (any && made < 0) {
        probe = where + '/' + kHiddenPrefix + randomText() + kHiddenSuffix;
        made = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    struct stat fresh;
    if (made >= 0 && ::fstat(made, &fresh) == 0) {
        ::rewinddir(dir);
        removeOlder(dir, left, fresh.st_mtim);
    }
    if (made >= 0)
        ::close(made);
    if (!probe.isEmpty())
        ::unlink(probe.constData());
    ::closedir(dir);
}

QString roomRefusal(const QString &folder, qint64 size)
{
    CNewFile probe(under(folder, QStringLiteral(".pelmora-room")));
    QFileDevice *device = probe.device();
    if (!device)
        return probe.errorString();
    const QByteArray chunk(int(qMin<qint64>(size, kRoomChunk)), '\0');
    for (qint64 left = size; left > 0;) {
        const qint64 part = qMin<qint64>(left, chunk.size());
        if (device->write(chunk.constData(), part) != part)
            return device->errorString();
        left -= part;
    }
    QString error;
    if (!flushed(device, &error))
        return error;
    return ::fdatasync(device->handle()) == 0 ? QString() : systemErrorText(errno);
}

bool saveBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    CNewFile file(path, CNewFile::Replace);
    if (file.device() && file.device()->write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString().isEmpty() && file.device() ? file.device()->errorString() : file.errorString();
    return false;
}
