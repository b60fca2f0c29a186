#pragma once

#include <QString>

#include <functional>
#include <memory>

#include <sys/types.h>

class QFile;
class QFileDevice;
class QSaveFile;

// Puts what was written to file in place of the file it replaces, or
// leaves that file as it was and returns false. QSaveFile::commit() alone
// counts the bytes still in its buffer (the whole of a write under 16 KB)
// as written even when the disk refuses them: they are flushed first.
// error, when given, says why it failed.
bool commitSaveFile(QSaveFile *file, QString *error = nullptr);

// True when a file, a directory or a link, dangling or not, has the name.
bool fileNameTaken(const QString &path);

// A file written for one name that nothing has, and given that name only
// while nothing has it: a file or link there, even one that appeared a
// moment ago, is never replaced. Where the file system has unnamed files
// the file is written without a name and linked to it whole; elsewhere
// an empty file holds the name until the written one takes its place.
class CNewFile
{
public:
    explicit CNewFile(const QString &path);
    ~CNewFile();
    CNewFile(const CNewFile &) = delete;
    CNewFile &operator=(const CNewFile &) = delete;

    // Where to write; null when the file could not be made.
    QFileDevice *device() const;
    // Gives the file written its name; false when that fails.
    bool commit();
    // Not made or not named because something had the name.
    bool isTaken() const { return taken; }
    QString errorString() const { return error; }

    // Called with the name just before the file takes it: the moment
    // another writer may take it first. Tests stand in for one here.
    static std::function<void(const QString &path)> beforeCreate;
    // False: files are never written unnamed, as where the file system
    // has no unnamed files (for tests).
    static bool unnamedFiles;

private:
    bool openUnnamed();
    void holdName();
    bool fail(int code);

    QString path;
    std::unique_ptr<QFile> unnamed;
    std::unique_ptr<QSaveFile> named;
    bool held = false;
    bool taken = false;
    QString error;
    dev_t device_ = 0;
    ino_t inode = 0;
};
