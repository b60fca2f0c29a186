#pragma once

// Files the user may not write, while it lives: the tests run as root,
// whom access(2) lets write any file, so they answer in its place.

#include "model/savefile.h"

#include <QFileInfo>
#include <QStringList>

class CUnwritableFiles
{
public:
    explicit CUnwritableFiles(const QStringList &paths) : previous(mayWriteFile)
    {
        QStringList absolute;
        for (const QString &path : paths)
            absolute << QFileInfo(path).absoluteFilePath();
        mayWriteFile = [absolute](const QString &path) {
            return !absolute.contains(QFileInfo(path).absoluteFilePath());
        };
    }
    ~CUnwritableFiles() { mayWriteFile = previous; }
    CUnwritableFiles(const CUnwritableFiles &) = delete;
    CUnwritableFiles &operator=(const CUnwritableFiles &) = delete;

private:
    std::function<bool(const QString &)> previous;
};
