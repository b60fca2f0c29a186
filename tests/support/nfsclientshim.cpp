// Preloaded (LD_PRELOAD) into a process, makes every file system behave
// for it as Linux's NFS client does towards locks and unnamed files:
// - open with O_TMPFILE fails with EOPNOTSUPP: NFS has no unnamed files;
// - flock on a file is a lock of fcntl on the whole file held by the open
//   file, as the client's lock reaches the server's file as a byte-range
//   lock: it keeps out such locks, and not the flock of a process on the
//   server; an exclusive one wants a file open for writing, else EBADF;
// - flock on a folder always succeeds and keeps no one out, as for copies
//   on separate workstations.
// NFS_CLIENT_LOCKS takes it further: "posix", flock on a file fails with
// EOPNOTSUPP while fcntl's locks work; "none", no lock at all can be had
// (ENOLCK), as without a lock daemon.
// NFS_CLIENT_LINKS=none: link and linkat fail with EPERM, as on a share
// that links no files (FAT, SMB).
// NFS_CLIENT_STALE=1: a lock on a file that has lost its last name fails
// with ESTALE, also one waited for, as NFSv3 refuses a lock on a handle
// gone stale.

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <class Call>
Call next(const char *name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

bool setTo(const char *variable, const char *value)
{
    const char *set = std::getenv(variable);
    return set && std::strcmp(set, value) == 0;
}

bool locksAre(const char *kind)
{
    return setTo("NFS_CLIENT_LOCKS", kind);
}

bool unnamed(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

int refuse(int code)
{
    errno = code;
    return -1;
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || unnamed(flags) ? mode_t(va_arg(arguments, int)) : 0;
}

bool takesLock(int command)
{
    return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

bool nameless(int fd)
{
    struct stat node;
    return ::fstat(fd, &node) == 0 && node.st_nlink == 0;
}

int realFcntl(int fd, int command, void *argument)
{
    static const auto real = next<int (*)(int, int, ...)>("fcntl");
    return real(fd, command, argument);
}

// Takes a lock by fcntl: refused on a file that has lost its last name,
// before or while it is waited for, where stale handles are asked for.
int lockTaken(int fd, int command, struct flock *lock)
{
    const bool stale = setTo("NFS_CLIENT_STALE", "1") && lock->l_type != F_UNLCK;
    if (stale && nameless(fd))
        return refuse(ESTALE);
    if (realFcntl(fd, command, lock) != 0)
        return -1;
    if (!stale || !nameless(fd))
        return 0;
    struct flock release = *lock;
    release.l_type = F_UNLCK;
    realFcntl(fd, command == F_SETLKW ? F_SETLK : command == F_OFD_SETLKW ? F_OFD_SETLK : command, &release);
    return refuse(ESTALE);
}

int lockControl(int fd, int command, void *argument)
{
    if (!takesLock(command))
        return realFcntl(fd, command, argument);
    if (locksAre("none"))
        return refuse(ENOLCK);
    return lockTaken(fd, command, static_cast<struct flock *>(argument));
}

int linkRefused()
{
    return setTo("NFS_CLIENT_LINKS", "none") ? refuse(EPERM) : 0;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    static const auto real = next<int (*)(const char *, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return unnamed(flags) ? refuse(EOPNOTSUPP) : real(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    static const auto real = next<int (*)(const char *, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return unnamed(flags) ? refuse(EOPNOTSUPP) : real(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return unnamed(flags) ? refuse(EOPNOTSUPP) : real(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return unnamed(flags) ? refuse(EOPNOTSUPP) : real(folder, path, flags, mode);
}

int flock(int fd, int operation)
{
    struct stat node;
    if (::fstat(fd, &node) == 0 && S_ISDIR(node.st_mode))
        return 0;
    if (locksAre("none"))
        return refuse(ENOLCK);
    if (locksAre("posix"))
        return refuse(EOPNOTSUPP);
    struct flock whole = {};
    whole.l_whence = SEEK_SET;
    whole.l_type = (operation & LOCK_UN) ? F_UNLCK : (operation & LOCK_EX) ? F_WRLCK : F_RDLCK;
    if (whole.l_type == F_WRLCK && (realFcntl(fd, F_GETFL, nullptr) & O_ACCMODE) == O_RDONLY)
        return refuse(EBADF);
    const bool wait = whole.l_type != F_UNLCK && !(operation & LOCK_NB);
    if (lockTaken(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole) == 0)
        return 0;
    return refuse(errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : errno);
}

int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return lockControl(fd, command, argument);
}

int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return lockControl(fd, command, argument);
}

int link(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("link");
    return linkRefused() ? -1 : real(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    static const auto real = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    return linkRefused() ? -1 : real(fromFolder, from, toFolder, to, flags);
}
}
