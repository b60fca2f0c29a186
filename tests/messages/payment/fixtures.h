#pragma once

// Fixture access shared by the payment message tests.

#include "model/ced.h"
#include "transport/ufebsreader.h"

#include <QFile>
#include <QScopedPointer>

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(PELMORA_TEST_DATA "/messages/payment/") + name;
}

inline QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("missing fixture ") + name.toLatin1();
    return file.readAll();
}

// The message read from a fixture; null when it cannot be read.
template <class T = CED>
T *readFixture(const QString &name)
{
    CUfebsReader reader(true);
    CNode *node = reader.readFile(fixturePath(name), false);
    T *message = dynamic_cast<T *>(node);
    if (!message)
        delete node;
    return message;
}

// The message read from a document; null when it cannot be read.
inline CED *readDocument(const QByteArray &text)
{
    QByteArray data = text;
    CUfebsReader reader(true);
    CNode *node = reader.readData(&data, false);
    CED *message = dynamic_cast<CED *>(node);
    if (!message)
        delete node;
    return message;
}

// Sets writeEmptyValues for one scope.
struct EmptyValues
{
    explicit EmptyValues(bool on) { writeEmptyValues = on; }
    ~EmptyValues() { writeEmptyValues = false; }
};

inline QByteArray saved(CNode &node)
{
    QByteArray buffer;
    node.saveToBuffer(&buffer);
    return buffer;
}
