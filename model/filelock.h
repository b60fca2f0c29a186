#pragma once

// An exclusive lock that the system releases with its holder: a lock file
// beside the file it guards, held by flock(2). A holder killed while it
// holds the lock leaves none behind, and the next one takes it whatever
// user left its file; a live holder's lock, a QLockFile's among them, is
// respected. The lock file takes the group and permissions of the file it
// guards, so that whoever may read that one may take it, and goes with
// its holder's unlock: each holder has a file of its own.

#include <QByteArray>
#include <QString>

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
    // opened (reason says why, should it stay so); Failed, with the
    // reason, when no lock file can be made.
    Attempt tryLock(QString *reason);
    void unlock();
    // Tells one holder from the next: the identity of the lock file.
    QByteArray holder() const;

private:
    int openLockFile(QString *reason, Attempt *attempt);

    QByteArray path;
    QString guarded;
    int fd = -1;
};
