#pragma once

// The copy of what scripts write on the process's standard error, in
// UTF-8: a line once ended, one longer than 65,536 characters in parts as
// it comes. Writers only add their text (a short one copied, a long one
// kept as it is), in the order it takes its place among the others; it
// goes out in batches, in that order, outside any lock of theirs: whenever
// write() is called, and else on a thread of its own at most the delay
// after it was added. What waits is bounded: a writer told so waits for
// room.

#include <QPair>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class COutputEcho
{
public:
    // Never destroyed: threads may write until the program ends.
    static COutputEcho &instance();

    // Whether standard output and standard error are copied; neither is at
    // first. What a stream no longer copied holds of a line not ended goes
    // out as it is.
    void setStreams(bool out, bool err);
    // 10 ms at first.
    void setDelay(std::chrono::milliseconds delay);

    // A stream's text, when copied; true when so much waits that the writer
    // should wait for room, once it holds no lock.
    bool add(bool error, const QString &text);
    void waitForRoom();

    // All that was added, out.
    void write();
    // At the end of the program: all that was added, and the lines not
    // ended as they are.
    void finish();

private:
    using CChunk = QPair<bool, QString>; // error stream?, text
    using CChunks = std::vector<CChunk>;

    COutputEcho();
    void run();
    // These with mutex held.
    void join(bool error, const QString &text);
    bool full() const;
    // These with writing held.
    void take();
    void put(CChunks::const_iterator first, CChunks::const_iterator end);
    void hold(QString &held, QStringRef text);
    void gather(QStringRef text);
    void sendBatch();
    static void send(QStringRef text);

    std::mutex mutex;
    std::condition_variable added;
    std::condition_variable taken;
    CChunks pending;
    qsizetype pendingCharacters = 0;
    bool copied[2] = {false, false};
    std::chrono::milliseconds delay{10};
    bool joinable = false; // the last pending chunk is a copy that grows
    bool idle = false; // the thread waits for something to be added

    // Held while what was added is taken and written, so that batches go
    // out in the order taken.
    std::mutex writing;
    CChunks taking;
    QString held[2]; // of a line not ended, what standard error has not had
    QString batch;
};
