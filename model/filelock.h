#pragma once

// An exclusive lock that the system releases with its holder: a lock file
// beside the file it guards, held by flock(2), or where the file system
// refuses that (Linux's NFS client wants a file open for writing, some
// take only byte-range locks), by a lock of fcntl(2) on the whole file
// held by the open file. A holder killed while it holds the lock leaves
// none behind, and the next one takes it whatever user left its file; a
// live holder's lock, a QLockFile's among them, is respected. Each holder
// has a file of its own, which goes with its unlock. A new one is made
// with the group and permissions of the file it guards, so that whoever
// may write that one may wait for it, and locked, and only then takes the
// name, never from another's file; a holder that takes a file of its own
// gives it the same, so that one left private is mended at its owner's
// next lock. Where no file can be locked the attempt fails, leaving
// nothing behind.
//
// A waiter blocks on the holder's file and takes the lock as soon as the
// holder lets it go; waiters pass a gate on the folder one at a time, so
// that a holder that wants the lock again waits behind them. A copy stopped
// inside the gate keeps the others waiting there once, not at each lock. A
// regular file at the name is removed by none but its holder: one the user
// may not open is waited for while a process of this computer is seen to
// hold it, else refused at once, naming its owner.
// Nothing else there is waited on: what no copy can hold (a link, a
// folder, a pipe, a socket or a device) is removed and the lock file made
// anew, or the attempt fails at once, saying why.
//
// The files it makes on the way bear the name of a draft of the guarded
// file (guarded.draft-XXXXXX), and one that a copy killed meanwhile leaves
// goes with such drafts.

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

    enum Attempt { Taken, Busy, Failed, Unlockable };
    // Takes the lock, waiting while others hold it: Busy once one holder
    // has kept it for waitMs, or what stands at the name has kept it from
    // being had (reason then says why); Failed, with the reason, when no
    // lock file can be had; Unlockable, with the reason naming the folder,
    // when its file system locks no file. Each new holder starts the wait
    // anew.
    Attempt lock(int waitMs, QString *reason);
    void unlock();
    // Whether the lock is taken and its file still has the lock's name: a
    // holder asks it before it writes, since another hand may have removed
    // the file meanwhile.
    bool isHeld() const;
    // The lock file's name.
    QString name() const;
    // How many waits at a folder's gate this process has given up, the gate
    // kept closed past the patience of one (a copy stopped inside it).
    static int gateWaitsGivenUp();

private:
    // How a look at the lock file's name ends: the lock file open, a look
    // again (what had the name has gone or changed), or the attempt over.
    enum Look { Open, Again, Over };
    bool enterGate(const QDeadlineTimer &deadline, int *gate) const;
    Attempt lockAtName(int waitMs, QDeadlineTimer *deadline, QString *reason);
    Look lookAtName(int *lockFile, QString *reason, Attempt *attempt);
    Look openNamed(const struct stat &node, int *lockFile, QString *reason, Attempt *attempt);
    Look foreignLock(const struct stat &node, const QString &right, QString *reason, Attempt *attempt) const;
    Look makeLockFile(int *lockFile, QString *reason, Attempt *attempt);
    bool makeUnnamed(int *lockFile);
    Look makeAtName(int *lockFile, QString *reason, Attempt *attempt);
    Look refusedMaking(int code, QString *reason, Attempt *attempt) const;
    Look unlockable(int code, QString *reason, Attempt *attempt) const;
    Look setAside(const struct stat &node, const QString &why, QString *reason, Attempt *attempt);
    int removeFolder() const;
    int moveAside(const struct stat &node) const;
    Look lockOpened(int lockFile, QDeadlineTimer *deadline, int waitMs, QString *reason, Attempt *attempt);
    bool isNamed(int lockFile) const;
    void takeGuardedMode(int lockFile) const;
    QByteArray privateName() const;
    QByteArray holder() const;

    QByteArray path;
    QString guarded;
    Turns turns;
    int fd = -1;
};
