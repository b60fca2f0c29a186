#pragma once

// An exclusive lock that the system releases with its holder: a lock file
// beside the file it guards, held by flock(2). A holder killed while it
// holds the lock leaves none behind, and the next one takes it whatever
// user left its file; a live holder's lock, a QLockFile's among them, is
// respected. Each holder has a file of its own, which goes with its
// unlock. A new one takes the name already locked, with the group and
// permissions of the file it guards, so that whoever may read that one may
// wait for it; a holder that takes a file of its own gives it the same, so
// that one left private is mended at its owner's next lock.
//
// A waiter blocks on the holder's file and takes the lock as soon as the
// holder lets it go; waiters pass a gate on the folder one at a time, so
// that a holder that wants the lock again waits behind them. A regular
// file at the name is removed by none but its holder: one the user may not
// open is refused at once, naming its owner.
// Nothing else there is waited on: what no copy can hold (a link, a
// folder, a pipe, a socket or a device) is removed and the lock file made
// anew, or the attempt fails at once, saying why.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <sys/stat.h>

class CFileLock
{
public:
    // How the copies waiting for the lock take turns: Queued, one at a time
    // through the folder's gate, so that a holder that wants the lock again
    // waits behind those already waiting; Nested, for a lock taken only
    // while another lock of the folder is held, which keeps them apart.
    enum Turns { Queued, Nested };
    // path: the lock file; guarded: the file whose group and permissions it
    // takes.
    CFileLock(const QString &path, const QString &guarded, Turns turns);
    ~CFileLock();
    CFileLock(const CFileLock &) = delete;
    CFileLock &operator=(const CFileLock &) = delete;

    enum Attempt { Taken, Busy, Failed };
    // Takes the lock, waiting while others hold it: Busy once one holder
    // has kept it for waitMs, or what stands at the name has kept it from
    // being had (reason then says why); Failed, with the reason, when no
    // lock file can be had. Each new holder starts the wait anew.
    Attempt lock(int waitMs, QString *reason);
    void unlock();
    // Whether the lock is taken and its file still has the lock's name: a
    // holder asks it before it writes, since another hand may have removed
    // the file meanwhile.
    bool isHeld() const;

private:
    // How a look at the lock file's name ends: the lock file open, a look
    // again (what had the name has gone or changed), or the attempt over.
    enum Look { Open, Again, Over };
    bool enterGate(const QDeadlineTimer &deadline, int *gate) const;
    Attempt lockAtName(int waitMs, QDeadlineTimer *deadline, QString *reason);
    Look lookAtName(int *lockFile, QString *reason, Attempt *attempt);
    Look openNamed(const struct stat &node, int *lockFile, QString *reason, Attempt *attempt);
    Look makeLockFile(int *lockFile, QString *reason, Attempt *attempt);
    bool makeUnnamed(int *lockFile);
    Look setAside(const struct stat &node, const QString &why, QString *reason, Attempt *attempt);
    Look lockOpened(int lockFile, QDeadlineTimer *deadline, int waitMs, QString *reason, Attempt *attempt);
    bool isNamed(int lockFile) const;
    void takeGuardedMode(int lockFile) const;
    QByteArray holder() const;
    QString name() const;

    QByteArray path;
    QString guarded;
    Turns turns;
    // While the lock is taken: whether the copies are kept apart at the
    // name, past the gate or under the lock this one is nested in.
    bool apart = false;
    int fd = -1;
};
