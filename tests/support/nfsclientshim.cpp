// Preloaded (LD_PRELOAD) into a process, makes every file system behave
// for it as Linux's NFS client does towards locks and unnamed files:
// - open with O_TMPFILE fails with EOPNOTSUPP: NFS has no unnamed files;
// - flock emulates byte-range locks on the whole file, so an exclusive one
//   wants a file open for writing, else EBADF;
// - flock on a folder always succeeds and keeps no one out, as for copies
//   on separate workstations.
// NFS_CLIENT_LOCKS takes it further: "posix", flock on a file fails with
// EOPNOTSUPP while fcntl's locks work; "none", no lock at all can be had
// (ENOLCK), as without a lock daemon.

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

template <class Call>
Call next(const char *name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

bool locksAre(const char *kind)
{
    const char *set = std::getenv("NFS_CLIENT_LOCKS");
    return set && std::strcmp(set, kind) == 0;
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

template <class Fcntl>
int lockControl(const char *name, int fd, int command, void *argument)
{
    static const auto real = next<Fcntl>(name);
    if (takesLock(command) && locksAre("none"))
        return refuse(ENOLCK);
    return real(fd, command, argument);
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
    static const auto real = next<int (*)(int, int)>("flock");
    struct stat node;
    if (::fstat(fd, &node) == 0 && S_ISDIR(node.st_mode))
        return 0;
    if (locksAre("none"))
        return refuse(ENOLCK);
    if (locksAre("posix"))
        return refuse(EOPNOTSUPP);
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    if ((operation & LOCK_EX) && access == O_RDONLY)
        return refuse(EBADF);
    return real(fd, operation);
}

int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return lockControl<int (*)(int, int, ...)>("fcntl", fd, command, argument);
}

int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return lockControl<int (*)(int, int, ...)>("fcntl64", fd, command, argument);
}
}
