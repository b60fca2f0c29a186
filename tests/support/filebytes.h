#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a file; a text no file of a test holds when it cannot be
// read, so that a missing file never matches.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("no file");
}
