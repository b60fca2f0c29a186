/*
 * The constructor saves the file's permissions and sets only the read bits, then checks the result
 * by trying a read-write open; only if that still opens is the immutable attribute set. The
 * destructor undoes both steps in reverse order.
 */
#pragma once

// Makes a file read-only while it lives, for root too, whom permissions do
// not stop: then through the immutable attribute, where the system has one.

#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

class CReadOnlyFile
{
public:
    explicit CReadOnlyFile(const QString &path) : m_path(path), m_permissions(QFile::permissions(path))
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
        // m_immutable records whether the attribute was set, so the destructor clears it only if
        // this object set it.
        if (!isReadOnly())
            m_immutable = setImmutable(true);
    }
    ~CReadOnlyFile()
    {
        // The attribute is cleared first, because an immutable file refuses a change of its
        // permissions.
        if (m_immutable)
            setImmutable(false);
        QFile::setPermissions(m_path, m_permissions);
    }
    CReadOnlyFile(const CReadOnlyFile &) = delete;
    CReadOnlyFile &operator=(const CReadOnlyFile &) = delete;

    bool isReadOnly() const { return !QFile(m_path).open(QIODevice::ReadWrite); }

private:
    bool setImmutable(bool on) const
    {
#ifdef Q_OS_LINUX
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        // The flags are read first, so only the immutable bit changes and the file's other
        // attribute bits stay as they were.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
#else
        Q_UNUSED(on)
        return false;
#endif
    }

    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
};
