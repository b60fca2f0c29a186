#pragma once

// Fixture access shared by the transport tests.

#include "model/node.h"
#include "transport/ufebsreader.h"

#include <QFile>
#include <QScopedPointer>

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(PELMORA_TEST_DATA "/transport/") + name;
}

inline QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("missing fixture ") + name.toLatin1();
    return file.readAll();
}

inline QByteArray saved(CNode &node)
{
    QByteArray buffer;
    node.saveToBuffer(&buffer);
    return buffer;
}

// A fixture read through a fresh reader; null with the error in a warning.
inline CNode *readFixture(const QString &name, bool unwrap)
{
    CUfebsReader reader(true);
    CNode *node = reader.readFile(fixturePath(name), unwrap);
    if (!node)
        qWarning("%s: %s", qPrintable(name), qPrintable(reader.errorString()));
    return node;
}
