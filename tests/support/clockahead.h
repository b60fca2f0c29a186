#pragma once

// This process's clock set ahead of the file systems' while one lives, as
// on a computer whose clock runs fast: time() and the real-time clocks of
// clock_gettime() move on by the seconds given; the monotonic ones, and
// the times the file systems give files, do not. It replaces those
// functions of the C library for the whole executable, so it is included
// by one source file of a test's.

#include <atomic>
#include <ctime>

#include <dlfcn.h>

namespace {

std::atomic<int> clockAheadSeconds{0};

} // namespace

class CClockAhead
{
public:
    explicit CClockAhead(int seconds) { clockAheadSeconds = seconds; }
    ~CClockAhead() { clockAheadSeconds = 0; }
    CClockAhead(const CClockAhead &) = delete;
    CClockAhead &operator=(const CClockAhead &) = delete;
};

extern "C" int clock_gettime(clockid_t clock, struct timespec *now)
{
    static const auto real = reinterpret_cast<int (*)(clockid_t, struct timespec *)>(::dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, now);
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        now->tv_sec += clockAheadSeconds;
    return result;
}

extern "C" time_t time(time_t *now)
{
    struct timespec real;
    clock_gettime(CLOCK_REALTIME, &real);
    if (now)
        *now = real.tv_sec;
    return real.tv_sec;
}
