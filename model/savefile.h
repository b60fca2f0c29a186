#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include <sys/types.h>

class QFile;
class QFileDevice;

// True when a file, a directory or a link, dangling or not, has the name.
bool fileNameTaken(const QString &path);

// The file a write at path changes, as the system reaches it: path itself
// where no link is on the way; else the file that the links in it and at
// its end lead to, each target taken from the folder its link really
// stands in, named by its real path; that file need not exist yet. Empty,
// with the reason in error, when the links go on too long, when a name on
// the way is longer than the system takes, or when one of them is of
// another user than the user and root and stands in a folder that others
// than its owner may write: such a link is not followed.
QString writtenFile(const QString &path, QString *error = nullptr);

// Why the user may not write at path, in Russian; empty when the user may.
// The file written (writtenFile) must be, when there, a regular file the
// user may write; a group of it that may do more with it than others may
// must be one a file of the user's may take, or the one its folder gives
// every new file (the set-group-ID bit): any other group goes, and the file
// takes the one the system gives it. Its folder must be there and take new
// files from the user, since the file is written beside the name and then
// takes it, and let the user replace the file (a folder with the sticky
// bit lets only the file's owner). What is not path itself, the file a
// link names or the folder, is named. Every write in place of a file
// (CNewFile::Replace) asks it, and every dialog that names one asks it
// before it asks whether to replace the file.
QString fileWriteRefusal(const QString &path);
// Why the user may not make files in folder, naming it; empty when the
// user may.
QString folderWriteRefusal(const QString &folder);
// The name of a user, or its number where it has none.
QString userName(uid_t user);
// What the refusals ask of a regular file (folder false) or of a folder:
// 0 when the user may write the file, or make files in the folder, else
// why not (EACCES, EROFS, ...). access(2) unless a test, which runs as
// root and may write anything, answers in its place.
extern std::function<int(const QString &path, bool folder)> writeAccess;

// Removes the files of folder whose names left takes that no write has
// changed for ten minutes by the file system's own clock (the time a file
// made there now takes), whatever this computer's clock says: a writer
// killed meanwhile left them, and a younger one may be another's at work.
void removeLeftFiles(const QString &folder, const std::function<bool(const QByteArray &name)> &left);

// A file that no name shows until it is written whole and synced. It is
// written without a name where the file system has unnamed files, else
// under a hidden name beside its own (".pelmora-XXXXXXXXXX.tmp": a leading
// dot, and no ".xml" at the end), and only then given its name. A process
// killed meanwhile leaves at most such a hidden file; a write into the
// folder removes those left there for longer than ten minutes, as
// removeLeftFiles judges them.
class CNewFile
{
public:
    // New: the file takes the name only while nothing has it, even what
    // appeared a moment ago; nothing there is ever replaced.
    // Replace: the file the name leads to (writtenFile: a link is followed,
    // and stays) is written when fileWriteRefusal lets it, and keeps its
    // permissions and, where the user may give them, its owner and group
    // (root's write leaves a clerk's file the clerk's); a folder, a
    // pipe, a socket or a device there, or a file the user may not write,
    // is refused and stays as it was.
    enum Mode { New, Replace };
    // How a new file takes its name, from the best a file system offers
    // down: its unnamed file is linked to the name; the hidden file is
    // renamed onto the name unless something has it; it is linked to the
    // name and its hidden name removed; it is renamed onto the name just
    // after a look that nothing has it.
    enum Naming { LinkUnnamed, RenameNoReplace, LinkHidden, CheckedRename };

    explicit CNewFile(const QString &path, Mode mode = New);
    ~CNewFile();
    CNewFile(const CNewFile &) = delete;
    CNewFile &operator=(const CNewFile &) = delete;

    // Where to write; null when the file could not be made.
    QFileDevice *device() const;
    // The name the file is written under until commit, for a writer that
    // opens it by name; empty when it has none (New without a hidden name).
    QString writtenName() const;
    // The file a Replace is to take the place of: one holding those bytes,
    // or none at all (exists false).
    struct Expected
    {
        bool exists;
        QByteArray bytes;
    };
    // Gives the file written its name; false when that fails. With
    // Replace, stillWanted, when given, is asked once the file is on disk,
    // right before it takes the name: false leaves what the name shows as
    // it was, and commit returns false with no error. So does expected,
    // when given, where the file system swaps two names in one step (or
    // names a file only where none is): a file at the name other than the
    // one expected, put there since the last look, gets it back. Its bytes
    // tell it, not its inode number, which a file system gives the next
    // file as soon as one goes.
    bool commit(const std::function<bool()> &stillWanted = nullptr, const Expected *expected = nullptr);
    // Whether the last commit saw the file it replaced to be the one
    // expected.
    bool replacedExpected() const { return checked; }
    // Not named because something had the name (New only).
    bool isTaken() const { return taken; }
    QString errorString() const { return error; }

    // For tests. afterOpen is called once the file is open and before a
    // byte is written, the name still free; beforeNaming just before the
    // file takes the name, the moment another writer may take it first.
    static std::function<void(const QString &path)> afterOpen;
    static std::function<void(const QString &path)> beforeNaming;
    // The best way of naming tried: a lower one stands for a file system
    // that lacks the better ones.
    static Naming bestNaming;
    // Every write of a file fails, as on a disk with no room left.
    static bool diskFull;
    // The folder where the process's open files have names.
    static QByteArray descriptorFolder;
    // The name in descriptorFolder of the open file fd; empty where the
    // process cannot name it.
    static QByteArray descriptorName(int fd);

private:
    bool replaceable();
    bool keepOwnership();
    bool openUnnamed();
    void openHidden();
    bool adopt(int fd);
    bool takeName();
    bool replaceName(const std::function<bool()> &stillWanted, const Expected *expected);
    bool swappedExpected(const QByteArray &name, const Expected &expected);
    bool fail(int code);

    QString path;
    // What is written: path, or the file a link there names (Replace).
    QString target;
    Mode mode;
    std::unique_ptr<QFile> file;
    bool unnamed = false;
    // The hidden name while the file has it.
    QByteArray hidden;
    dev_t hiddenDevice = 0;
    ino_t hiddenInode = 0;
    // The permissions, owner and group of the regular file replaced, which
    // the file takes.
    int keptPermissions = -1;
    uid_t keptOwner = 0;
    gid_t keptGroup = 0;
    bool taken = false;
    bool checked = false;
    QString error;
};

// Why folder has no room now for a file of size bytes, in Russian: a new
// file of that size is written there as CNewFile writes one, never named,
// and goes. Empty when it is taken whole. It says why a writer that looks
// at none of its writes (QSettings) left a file cut short.
QString roomRefusal(const QString &folder, qint64 size);

// Writes bytes to the file at path in place of what it holds, as CNewFile
// replaces; false, with the reason in error, when it is not written.
bool saveBytes(const QString &path, const QByteArray &bytes, QString *error);
