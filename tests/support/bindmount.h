#pragma once

// A folder shown again through bindfs, a file system in user space (FUSE)
// as sshfs and other shares are: it has no unnamed files, swaps no two
// files in one step, and locks the node that a name was opened by. Every
// user may reach it. Mounted only by root, where /dev/fuse and bindfs are
// at hand; whyNot() says why not, else.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

class CBindMount
{
public:
    explicit CBindMount(const QString &source)
    {
        if (::geteuid() != 0)
            why = QStringLiteral("only root mounts a folder for every user");
        else if (!QFile::exists(QStringLiteral("/dev/fuse")))
            why = QStringLiteral("no /dev/fuse here");
        else if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
            why = QStringLiteral("bindfs is not installed");
        if (!why.isEmpty())
            return;
        const QString point = top.filePath(QStringLiteral("mounted"));
        if (!QDir().mkdir(point) || ::chmod(QFile::encodeName(top.path()).constData(), 0755) != 0) {
            why = QStringLiteral("no mount point could be made");
            return;
        }
        QProcess bindfs;
        bindfs.start(QStringLiteral("bindfs"), {source, point});
        const bool mounted = bindfs.waitForFinished(30000) && bindfs.exitCode() == 0 && mountedAt(point);
        if (mounted)
            mountPoint = point;
        else
            why = QStringLiteral("bindfs did not mount the folder: ") + QString::fromLocal8Bit(bindfs.readAllStandardError());
    }

    ~CBindMount()
    {
        if (!mountPoint.isEmpty() && QProcess::execute(QStringLiteral("umount"), {mountPoint}) != 0)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
    }

    CBindMount(const CBindMount &) = delete;
    CBindMount &operator=(const CBindMount &) = delete;

    // The folder as mounted; empty when it is not.
    QString path() const { return mountPoint; }
    QString whyNot() const { return why; }

private:
    // Whether another file system than its folder's is mounted at point.
    static bool mountedAt(const QString &point)
    {
        struct stat mounted;
        struct stat folder;
        return ::stat(QFile::encodeName(point).constData(), &mounted) == 0
               && ::stat(QFile::encodeName(point + QStringLiteral("/..")).constData(), &folder) == 0
               && mounted.st_dev != folder.st_dev;
    }

    QTemporaryDir top;
    QString mountPoint;
    QString why;
};
