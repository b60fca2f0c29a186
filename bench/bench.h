#pragma once

// What the benchmarks of single messages share: their size arguments, the
// timing of a phase and a round trip of a written document through the
// reader.

#include "model/node.h"
#include "transport/ufebsreader.h"

#include <QElapsedTimer>
#include <QScopedPointer>
#include <QStringList>

// The sizes given after the program name, or the defaults when there are
// none; empty when one is not a whole number from 1 to max.
inline QList<int> benchSizes(const QStringList &arguments, const QList<int> &defaults, int max)
{
    QList<int> sizes;
    for (const QString &argument : arguments.mid(1)) {
        bool number = false;
        const int size = argument.toInt(&number);
        if (!number || size < 1 || size > max)
            return {};
        sizes << size;
    }
    return sizes.isEmpty() ? defaults : sizes;
}

// How long a phase takes, in nanoseconds.
template <class Phase>
qint64 timed(Phase phase)
{
    QElapsedTimer timer;
    timer.start();
    phase();
    return timer.nsecsElapsed();
}

inline double milliseconds(qint64 ns)
{
    return ns / 1000000.0;
}

// A written document read back and written again.
struct CRoundTrip
{
    QScopedPointer<CNode> node; // null when the text did not read
    QString error;
    qint64 readNs = 0;
    qint64 writeNs = 0;
    bool same = false; // the second text is the first
};

inline void roundTrip(const QByteArray &text, CRoundTrip *trip)
{
    CUfebsReader reader(true);
    QByteArray copy = text;
    trip->readNs = timed([&] { trip->node.reset(reader.readData(&copy, false)); });
    trip->error = reader.errorString();
    if (!trip->node)
        return;
    QByteArray again;
    trip->writeNs = timed([&] { trip->node->saveToBuffer(&again); });
    trip->same = again == text;
}
