#pragma once

// A file in memory for a writer that opens a file by name and looks at
// none of its writes, as Qt's PDF engine does: a full disk cannot cut its
// writes short, only the process's limit of a file's size can, and copyTo
// says when it may have. It is named in CNewFile::descriptorFolder; it has
// no name where the system has no memory files or the process cannot name
// its open files.

#include <QString>

class QIODevice;

// Why the file open at fd, written by a writer that looks at none of its
// writes, may lack its end: it reached the process's limit of a file's
// size, as a write in memory does too (EFBIG). Empty when it did not.
QString sizeLimitRefusal(int fd);

class CMemoryFile
{
public:
    CMemoryFile();
    ~CMemoryFile();
    CMemoryFile(const CMemoryFile &) = delete;
    CMemoryFile &operator=(const CMemoryFile &) = delete;

    // The name to open it by; empty when it has none.
    QString name() const { return path; }
    // Writes what the file holds to device; false, with the reason, when
    // the file reached the limit of a file's size, and so may lack what
    // came after, or device did not take it all.
    bool copyTo(QIODevice *device, QString *error) const;

private:
    int fd = -1;
    QString path;
};
