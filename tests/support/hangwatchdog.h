#pragma once

// Keeps a step that never ends from hanging the whole suite: while it
// lives, a thread waits; should it still live after patience (far more
// than the step ever takes), the thread names the step and ends the test
// program, which the suite then reports as failed.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class CHangWatchdog
{
public:
    explicit CHangWatchdog(std::string step, std::chrono::seconds patience = std::chrono::seconds(60))
        : m_step(std::move(step)), m_thread([this, patience] { watch(patience); })
    {
    }
    ~CHangWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CHangWatchdog(const CHangWatchdog &) = delete;
    CHangWatchdog &operator=(const CHangWatchdog &) = delete;

private:
    void watch(std::chrono::seconds patience)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_done; }))
            return;
        std::fprintf(stderr, "FAIL: %s did not end within %lld s\n", m_step.c_str(),
                     static_cast<long long>(patience.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    const std::string m_step;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};
