#pragma once

// Child processes of a test that start their work at one moment: each says
// it is ready, then waits for the word to go, which all get together.

#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <cstddef>

// The child's side.
inline void waitForGo()
{
    QTextStream(stdout) << "ready" << Qt::endl;
    QTextStream(stdin).readLine();
}

// The test's side, once it has started them; a failure ends the test.
template <std::size_t N>
void letGo(QProcess (&children)[N])
{
    for (QProcess &child : children) {
        QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine(), QByteArray("ready\n"));
    }
    for (QProcess &child : children) {
        child.write("go\n");
        QVERIFY(child.waitForBytesWritten());
    }
}
