#pragma once

#include <QString>

#include <functional>

#include <sys/types.h>

class QSaveFile;

// Puts what was written to file in place of the file it replaces, or
// leaves that file as it was and returns false. QSaveFile::commit() alone
// counts the bytes still in its buffer (the whole of a write under 16 KB)
// as written even when the disk refuses them: they are flushed first.
// error, when given, says why it failed.
bool commitSaveFile(QSaveFile *file, QString *error = nullptr);

// True when a file, a directory or a link, dangling or not, has the name.
bool fileNameTaken(const QString &path);

// An empty file created at a name that nothing had, for its creator alone:
// a file or link there, even one that appeared a moment ago, is never
// replaced. Unless kept, it goes again with this object, when it is still
// the file created.
class CNewFile
{
public:
    explicit CNewFile(const QString &path);
    ~CNewFile();
    CNewFile(const CNewFile &) = delete;
    CNewFile &operator=(const CNewFile &) = delete;

    bool isCreated() const { return created; }
    // Not created because something had the name.
    bool isTaken() const { return taken; }
    QString errorString() const { return error; }
    void keep() { created = false; }

    // Called with the name just before the file is created: the moment
    // another writer may take it first. Tests stand in for one here.
    static std::function<void(const QString &path)> beforeCreate;

private:
    QString path;
    bool created = false;
    bool taken = false;
    QString error;
    dev_t device = 0;
    ino_t inode = 0;
};
