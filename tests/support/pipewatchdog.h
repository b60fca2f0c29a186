#pragma once

// Keeps a test from hanging on a read that blocks on a named pipe. While it
// lives, a thread waits; should it still live after a few seconds, the
// thread opens the pipe's writing end and closes it again, which lets a
// read blocked in opening the pipe go on to an empty end. fired() then
// says so, and the test fails instead of hanging.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class CPipeWatchdog
{
public:
    explicit CPipeWatchdog(const QString &pipe, std::chrono::seconds patience = std::chrono::seconds(5))
        : m_path(QFile::encodeName(pipe)), m_thread([this, patience] { watch(patience); })
    {
    }
    ~CPipeWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CPipeWatchdog(const CPipeWatchdog &) = delete;
    CPipeWatchdog &operator=(const CPipeWatchdog &) = delete;

    bool fired() const { return m_fired; }

private:
    void watch(std::chrono::seconds patience)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_done; }))
            return;
        // A writer's open that does not block succeeds only while a reader
        // has the pipe open, or waits in opening it.
        while (!m_done) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_fired = true;
                ::close(fd);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; });
        }
    }

    const QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
