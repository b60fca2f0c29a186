#pragma once

// An exclusive lock that the system releases with its holder, on a lock
// file beside the file it guards. The lock is held by flock(2) and by a
// lock of fcntl(2) on the whole file held by the open file, wherever the
// file system gives both, taken in that order: a copy on a client of a
// network file system reaches the server's file with a byte-range lock,
// which keeps out the holder of the second and not of the first, and an
// older copy takes the first alone. Where only one is given, that one is
// held. A holder killed while it holds the lock leaves none behind, and
// the next one takes it whatever user left its file.
//
// Queued: the program's own lock. Its one file, once made, stays at its
// name for good, and none but a hand removes it: every copy, whatever file
// system lies between them, locks that one file. It is made whole where
// the file system has unnamed files, else at its name, and given the
// group and permissions of the file it guards at once, so that whoever
// may write that one may open it; a copy that cannot open it yet waits.
// Its holder gives it them again should they differ. The copies waiting
// for it pass a gate on the folder one at a time, so that a holder that
// wants the lock again waits behind them; a copy stopped inside the gate
// keeps the others waiting there once, not at each lock.
// Nested: QSettings' lock (QLockFile's), taken only while a Queued one of
// the folder is held: as QLockFile does, its file is made when missing
// and removed by its holder, so that QSettings finds none left behind.
//
// A waiter blocks on the holder's file and takes the lock as soon as it is
// let go. Once it is taken, the file locked is checked to have the name
// still (a hand may have removed it), and taken anew if not. A lock file
// the user cannot open yet, or that went or went stale between its open
// and its lock, is looked at again while the wait lasts. The attempt fails
// at once only where no lock can be had in the folder: a fresh file of the
// copy's own there cannot be locked, no lock file can be made there, or
// what has the name is no file a copy can hold (a link, a pipe, a socket,
// a device, a folder that is not empty; an empty folder is removed). No
// file another copy may hold is removed, and no refusal says it may be.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

#include <sys/stat.h>

class CFileLock
{
public:
    // How the lock file lives, and how the copies waiting for it take
    // turns (above).
    enum Turns { Queued, Nested };
    // path: the lock file; guarded: the file whose group and permissions it
    // takes, and whose changes tell that a holder has had its turn.
    CFileLock(const QString &path, const QString &guarded, Turns turns);
    ~CFileLock();
    CFileLock(const CFileLock &) = delete;
    CFileLock &operator=(const CFileLock &) = delete;

    enum Attempt { Taken, Busy, Failed, Unlockable };
    // Takes the lock, waiting while others hold it: Busy once one holder
    // has kept it for waitMs, each holder that changes the guarded file
    // starting the wait anew, or once its file could not be opened or
    // locked for as long (reason then says why); Failed, with the reason,
    // when its name cannot be looked at; Unlockable, with the reason naming
    // the folder or the file at the name, when no lock can be had there.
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
    // again at once (what had the name has gone or changed), a look again
    // after a pause while the wait lasts (reason says why should it run
    // out), or the attempt over.
    enum Look { Open, Again, Later, Over };
    bool enterGate(const QDeadlineTimer &deadline, int *gate) const;
    Attempt lockAtName(int waitMs, QDeadlineTimer *deadline, QString *reason);
    Look lookAtName(int *lockFile, QString *reason, Attempt *attempt);
    Look openNamed(const struct stat &node, int *lockFile, QString *reason, Attempt *attempt) const;
    Look notOpenable(const struct stat &node, const QString &right, QString *reason) const;
    Look notLockFile(const struct stat &node, QString *reason, Attempt *attempt) const;
    Look makeLockFile(int *lockFile, QString *reason, Attempt *attempt);
    bool makeUnnamed(int *lockFile) const;
    Look refusedMaking(int code, QString *reason, Attempt *attempt) const;
    Look unlockable(int code, QString *reason, Attempt *attempt) const;
    int lockRefusedHere() const;
    Look lockOpened(int lockFile, const QDeadlineTimer &deadline, const std::function<bool()> &renewed,
                    QString *reason, Attempt *attempt);
    Look lockRefused(int lockFile, int code, QString *reason, Attempt *attempt) const;
    bool isNamed(int lockFile) const;
    void takeGuardedMode(int lockFile) const;
    QString folder() const;

    QByteArray path;
    QString guarded;
    Turns turns;
    int fd = -1;
};
