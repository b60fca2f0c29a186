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
// A lock file is made whole before its name leads to it: with the group
// and permissions of the file it guards (root gives it its owner too), so
// that whoever may write that one may open it, whatever the umask and
// whenever its maker is killed or stopped. It is made unnamed where the
// file system has such files, else under a private name (the lock file's
// name, '-' and six characters) and linked to its name; where the folder
// links no files, at its name in a thread with a umask of its own, where
// only a group that neither the folder nor the maker gives it comes a
// moment later. Making one holds no lock: a copy stopped while it makes
// one keeps no other out. Every copy, its maker too, locks it as opened by
// its name, since a share in user space (FUSE) locks the node that a name
// was opened by.
//
// Queued: the program's own lock. Its one file, once made, stays at its
// name for good: every copy, whatever file system lies between them, locks
// that one file. Its holder gives it the guarded file's group and
// permissions again should they differ. The copies waiting for it pass a
// gate on the folder one at a time, so that a holder that wants the lock
// again waits behind them; a copy stopped inside the gate keeps the others
// waiting there once, not at each lock.
// Nested: QSettings' lock (QLockFile's), taken only while a Queued one of
// the folder is held: as QLockFile does, its file is made when missing
// and removed by its holder, so that QSettings finds none left behind.
//
// A waiter blocks on the holder's file and takes the lock as soon as it is
// let go. Once it is taken, the file locked is checked to have the name
// still (a hand may have removed it), and taken anew if not. A lock file
// that went or went stale between its open and its lock is looked at
// again while the wait lasts. One that the user may not open as a lock
// (a copy of an older version killed while it made it, a touch under a
// narrow umask) is waited for while a process of this computer holds it;
// else it is no whole lock file, and is taken away and made anew, where
// the user may write the guarded file and remove files from the folder:
// every copy, older ones too, takes anew a lock whose file lost the name.
// The attempt fails at once only where no lock can be had in the folder: a
// fresh file of the copy's own there cannot be locked (one that went stale
// meanwhile is made anew), no lock file can be made there, or what has the
// name is no file a copy can hold (a link, a pipe, a socket, a device, a
// folder that is not empty; an empty folder is removed).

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
    // Whether a file of the folder, by its name, is one that a lock whose
    // file has the name lock makes on the way (a probe, a lock file before
    // it has its name, one taken away): a copy killed meanwhile leaves it
    // there.
    static bool madeBeside(const QByteArray &lock, const QByteArray &name);
    // For tests: called with the lock file's name at each step of making
    // one ("made", "whole", "probed", "named", "private gone"; where the
    // folder links no files "made at name", "whole at name") and before
    // one is taken away ("taking away"); empty in the program.
    static std::function<void(const QString &lock, const char *step)> atStep;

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
    Look notOpenable(const struct stat &node, const QString &right, QString *reason, Attempt *attempt) const;
    int takeAway() const;
    Look notLockFile(const struct stat &node, QString *reason, Attempt *attempt) const;
    Look makeLockFile(int *lockFile, QString *reason, Attempt *attempt);
    Look makeAtName(int *lockFile, QString *reason, Attempt *attempt);
    int makeWhole(QByteArray *made) const;
    int nameMade(int made, const QByteArray &privateName) const;
    void dropMade(int made, const QByteArray &privateName) const;
    int probeLock(int probe, const QByteArray &privateName) const;
    Look refusedMaking(int code, QString *reason, Attempt *attempt) const;
    Look unlockable(int code, QString *reason, Attempt *attempt) const;
    int lockRefusedHere() const;
    Look lockOpened(int lockFile, const QDeadlineTimer &deadline, const std::function<bool()> &renewed,
                    QString *reason, Attempt *attempt);
    Look lockRefused(int lockFile, int code, QString *reason, Attempt *attempt) const;
    bool isNamed(int lockFile) const;
    bool guardedStatus(struct stat *model) const;
    void takeGuardedMode(int lockFile) const;
    void reach(const char *step) const;
    QString folder() const;

    QByteArray path;
    QString guarded;
    Turns turns;
    int fd = -1;
};
