#include "scripting/outputecho.h"

#include <algorithm>
#include <iostream>
#include <thread>
#include <utility>

namespace {

// A line not ended goes out once it is longer than this; text goes out in
// pieces of at most this many characters, never converted whole.
const int kPiece = 1 << 16;

// What waits at most before writers wait for room.
const qsizetype kPendingCharacters = 1 << 20;
const qsizetype kPendingChunks = 1 << 14;

} // namespace

COutputEcho &COutputEcho::instance()
{
    static auto *echo = new COutputEcho;
    return *echo;
}

COutputEcho::COutputEcho()
{
    batch.reserve(kPiece);
    std::thread([this] { run(); }).detach();
}

void COutputEcho::setStreams(bool out, bool err)
{
    const std::lock_guard<std::mutex> order(writing);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        copied[0] = out;
        copied[1] = err;
    }
    take();
    for (const int stream : {0, 1}) {
        if (!copied[stream]) {
            gather(&held[stream]);
            held[stream].clear();
        }
    }
    sendBatch();
}

void COutputEcho::setDelay(std::chrono::milliseconds delay)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        this->delay = delay;
    }
    added.notify_one();
}

bool COutputEcho::add(bool error, const QString &text)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!copied[error] || text.isEmpty())
        return false;
    join(error, text);
    pendingCharacters += text.size();
    const bool full = this->full();
    if (std::exchange(idle, false) || full)
        added.notify_one();
    return full;
}

void COutputEcho::waitForRoom()
{
    std::unique_lock<std::mutex> lock(mutex);
    taken.wait(lock, [this] { return !full(); });
}

void COutputEcho::write()
{
    const std::lock_guard<std::mutex> order(writing);
    take();
    sendBatch();
}

void COutputEcho::finish()
{
    const std::lock_guard<std::mutex> order(writing);
    take();
    for (QString &line : held) {
        gather(&line);
        line.clear();
    }
    sendBatch();
}

// A short text joins a copy of the texts of its stream before it; a long
// one is kept as it is, never copied.
void COutputEcho::join(bool error, const QString &text)
{
    if (text.size() >= kPiece) {
        pending.emplace_back(error, text);
        joinable = false;
        return;
    }
    if (!joinable || pending.back().first != error) {
        pending.emplace_back(error, QString());
        joinable = true;
    }
    pending.back().second.append(text.unicode(), text.size());
}

bool COutputEcho::full() const
{
    return pendingCharacters >= kPendingCharacters || qsizetype(pending.size()) >= kPendingChunks;
}

// Once something is added, waits the delay for more, unless it is full; a
// delay set meanwhile counts at once.
void COutputEcho::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        while (pending.empty()) {
            idle = true;
            added.wait(lock);
        }
        idle = false;
        const auto since = std::chrono::steady_clock::now();
        std::cv_status waited = std::cv_status::no_timeout;
        while (!full() && waited == std::cv_status::no_timeout)
            waited = added.wait_until(lock, since + delay);
        lock.unlock();
        write();
        lock.lock();
    }
}

void COutputEcho::take()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (pending.empty())
            return;
        taking.swap(pending);
        pendingCharacters = 0;
        joinable = false;
    }
    taken.notify_all();
    for (auto run = taking.cbegin(); run != taking.cend();) {
        const bool error = run->first;
        const auto end = std::find_if(run, taking.cend(), [error](const CChunk &chunk) { return chunk.first != error; });
        put(run, end);
        run = end;
    }
    taking.clear();
}

// Chunks of one stream: its lines go out up to the last one ended, the rest
// is held.
void COutputEcho::put(CChunks::const_iterator first, CChunks::const_iterator end)
{
    QString &held = this->held[first->first];
    auto ending = end;
    int last = -1;
    while (ending != first && last < 0)
        last = (--ending)->second.lastIndexOf(QLatin1Char('\n'));
    auto rest = first;
    if (last >= 0) {
        gather(&held);
        held.resize(0);
        for (; rest != ending; ++rest)
            gather(&rest->second);
        gather(ending->second.leftRef(last + 1));
        hold(held, ending->second.midRef(last + 1));
        rest = ending + 1;
    }
    for (; rest != end; ++rest)
        hold(held, &rest->second);
}

// Of a line not ended: held, until it grows past a piece.
void COutputEcho::hold(QString &held, QStringRef text)
{
    if (held.size() + text.size() <= kPiece) {
        held.append(text.unicode(), text.size());
        return;
    }
    // A pair of surrogates is never split.
    const int part = text.at(text.size() - 1).isHighSurrogate() ? text.size() - 1 : text.size();
    gather(&held);
    gather(text.left(part));
    held = text.mid(part).toString();
}

// Into the batch, which goes out each time it is full; a piece of a long
// text that fills a batch goes out as it is, not copied.
void COutputEcho::gather(QStringRef text)
{
    while (batch.size() + text.size() > kPiece) {
        int size = kPiece - batch.size();
        // A pair of surrogates is never split.
        if (size > 0 && text.at(size - 1).isHighSurrogate())
            --size;
        if (batch.isEmpty()) {
            send(text.left(size));
        } else {
            batch.append(text.unicode(), size);
            sendBatch();
        }
        text = text.mid(size);
    }
    batch.append(text.unicode(), text.size());
}

void COutputEcho::sendBatch()
{
    send(&batch);
    batch.resize(0);
}

void COutputEcho::send(QStringRef text)
{
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    std::cerr.write(utf8.constData(), utf8.size());
    std::cerr.flush();
}
