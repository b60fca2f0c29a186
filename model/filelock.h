#pragma once

// An exclusive lock that the system releases with its holder: a lock file
// beside the file it guards, held by flock(2). A holder killed while it
// holds the lock leaves none behind, and the next one takes it whatever
// user left its file; a live holder's lock, a QLockFile's among them, is
// respected. The lock file takes the group and permissions of the file it
// guards, so that whoever may read that one may take it, and goes with
// its holder's unlock: each holder has a file of its own.
//
// Nothing at the lock file's name is waited on unless a holder may have
// it: the name is opened without blocking, and what no copy made there (a
// link, a folder, a pipe, a socket or a device, or a file the user may not
// open beside a guarded file the user may read) is removed and the lock
// file made anew, or the attempt fails at once, saying why.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

class CFileLock
{
public:
    // path: the lock file; guarded: the file whose group and permissions it
    // takes when it is made.
    CFileLock(const QString &path, const QString &guarded);
    ~CFileLock();
    CFileLock(const CFileLock &) = delete;
    CFileLock &operator=(const CFileLock &) = delete;

    enum Attempt { Taken, Busy, Failed };
    // Tries once. Busy while another holds it, or while its file cannot be
    // opened for a reason that may pass (reason says why, should it stay
    // so); Failed, with the reason, when no lock file can be had.
    Attempt tryLock(QString *reason);
    void unlock();
    // Tells one holder from the next: the identity of the lock file.
    QByteArray holder() const;

private:
    // How a look at the lock file's name ends: the lock file open, a look
    // again (what had the name has gone or changed), or the attempt over.
    enum Look { Open, Again, Over };
    Look lookAtName(int *lockFile, QString *reason, Attempt *attempt);
    Look openNamed(const struct stat &node, int *lockFile, QString *reason, Attempt *attempt);
    Look makeLockFile(int *lockFile, QString *reason, Attempt *attempt);
    Look setAside(const struct stat &node, const QString &why, QString *reason, Attempt *attempt);
    QString name() const;

    QByteArray path;
    QString guarded;
    int fd = -1;
};
