#pragma once

// Files and folders the user may not write, while it lives: the tests run
// as root, whom access(2) lets write anything, so they answer in its place.

#include "model/savefile.h"

#include <QFileInfo>
#include <QStringList>

#include <cerrno>

class CUnwritableFiles
{
public:
    // code: why each may not be written (EACCES, EROFS, ...).
    explicit CUnwritableFiles(const QStringList &paths, int code = EACCES) : previous(writeAccess)
    {
        QStringList absolute;
        for (const QString &path : paths)
            absolute << QFileInfo(path).absoluteFilePath();
        writeAccess = [absolute, code](const QString &path, bool) {
            return absolute.contains(QFileInfo(path).absoluteFilePath()) ? code : 0;
        };
    }
    ~CUnwritableFiles() { writeAccess = previous; }
    CUnwritableFiles(const CUnwritableFiles &) = delete;
    CUnwritableFiles &operator=(const CUnwritableFiles &) = delete;

private:
    std::function<int(const QString &, bool)> previous;
};
