#pragma once

#include <QFile>

#include <sys/types.h>

// Why a node of that mode (a directory, a named pipe, a socket, a device)
// is no regular file, in Russian.
QString notRegularFileText(mode_t mode);

// A file that is read only when it is a regular file: a named pipe, a
// socket, a device or a directory is refused at once, with the reason in
// errorString() (in Russian). The name is opened without blocking and what
// was opened is checked, so a pipe put in place of the file between a check
// and the open cannot block either. Every read of a file the user names
// goes through it.
class CRegularFile : public QFile
{
public:
    explicit CRegularFile(const QString &name);

    // Read modes only: a mode that writes is refused.
    bool open(OpenMode mode) override;
    QString fileName() const override { return name; }

    // The whole content of the file, opened in binary mode, into *content,
    // which changes only on success. A file of more than limit bytes (below
    // 2 GiB) is refused before any read; so is a read that gives other than
    // the file's size or runs out of memory (the reason in errorString()).
    bool readWhole(qint64 limit, QByteArray *content);

private:
    bool refuse(const QString &reason);

    QString name;
};
