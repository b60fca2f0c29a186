#include "model/memoryfile.h"

#include "model/savefile.h"
#include "model/systemerror.h"

#include <QByteArray>
#include <QIODevice>

#include <cerrno>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes copied at once.
const int kCopyChunk = 1 << 20;

// Whether a file of size may have been stopped by the limit of a file's
// size, which a write in memory meets as one on disk does.
bool atSizeLimit(off_t size)
{
    struct rlimit limit;
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) >= limit.rlim_cur;
}

// The size of the file open at fd; errno's code when it cannot be had, or
// EFBIG when it reached the limit.
int sizeCode(int fd, off_t *size)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return errno;
    *size = status.st_size;
    return atSizeLimit(status.st_size) ? EFBIG : 0;
}

} // namespace

QString sizeLimitRefusal(int fd)
{
    off_t size = 0;
    const int code = sizeCode(fd, &size);
    return code ? systemErrorText(code) : QString();
}

CMemoryFile::CMemoryFile()
{
    fd = ::memfd_create("pelmora", MFD_CLOEXEC);
    if (fd < 0)
        return;
    path = QString::fromLatin1(CNewFile::descriptorName(fd));
}

CMemoryFile::~CMemoryFile()
{
    if (fd >= 0)
        ::close(fd);
}

bool CMemoryFile::copyTo(QIODevice *device, QString *error) const
{
    off_t size = 0;
    if (const int code = sizeCode(fd, &size)) {
        *error = systemErrorText(code);
        return false;
    }
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (off_t at = 0; at < size;) {
        const ssize_t read = ::pread(fd, chunk.data(), size_t(chunk.size()), at);
        if (read <= 0) {
            *error = systemErrorText(read < 0 ? errno : EIO);
            return false;
        }
        if (device->write(chunk.constData(), read) != read) {
            *error = device->errorString();
            return false;
        }
        at += read;
    }
    return true;
}
