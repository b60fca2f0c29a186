#pragma once

// Fixture access shared by the tests. PELMORA_FIXTURE_DIR is the data
// folder of the test's own folder (tests/data/<folder>).

#include "model/ced.h"
#include "tests/support/filebytes.h"
#include "tests/support/nodeservices.h"
#include "transport/factory.h"
#include "transport/ufebsreader.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Clean, so that "../" reaches a sibling folder whether or not the test's
// own data folder exists.
inline QString fixturePath(const QString &name)
{
    return QDir::cleanPath(QStringLiteral(PELMORA_FIXTURE_DIR "/") + name);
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

// A fixture read through a fresh reader, as a T; null (with the reader's
// error in a warning) when it cannot be read as one.
template <class T = CED>
T *readFixture(const QString &name, bool unwrap = false)
{
    CUfebsReader reader(true);
    CNode *node = reader.readFile(fixturePath(name), unwrap);
    if (!node)
        qWarning("%s: %s", qPrintable(name), qPrintable(reader.errorString()));
    T *typed = dynamic_cast<T *>(node);
    if (!typed)
        delete node;
    return typed;
}

// The document read as it is, as a T; null when it cannot be read as one.
template <class T = CED>
T *readDocument(const QByteArray &text)
{
    QByteArray data = text;
    CUfebsReader reader(true);
    CNode *node = reader.readData(&data, false);
    T *typed = dynamic_cast<T *>(node);
    if (!typed)
        delete node;
    return typed;
}

// Records a failure unless the message, its clone, a copy into a fresh
// object of its kind and a copy onto itself each write the expected text.
inline void verifyCopies(CNode &message, const QByteArray &expected)
{
    QCOMPARE(saved(message), expected);
    QScopedPointer<CNode> clone(message.clone());
    QVERIFY(clone);
    QCOMPARE(saved(*clone), expected);
    QScopedPointer<CNode> copy(createED(message.nodeName));
    QVERIFY(message.copyTo(copy.data()));
    QCOMPARE(saved(*copy), expected);
    QVERIFY(message.copyTo(&message));
    QCOMPARE(saved(message), expected);
}

// Sets writeEmptyValues for one scope.
using EmptyValues = CWriteEmptyValues;
