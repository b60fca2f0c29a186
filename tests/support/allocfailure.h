#pragma once

// A global operator new that a test can make fail as if memory ran out:
// armed with n, the n-th allocation from then on (of the given size only,
// when one is given) throws std::bad_alloc, once. It also counts
// allocations, and those not yet freed. Include it in the one source of a
// test executable.

#include <atomic>
#include <cstdlib>
#include <new>

namespace AllocFailure {

inline std::atomic<long> countdown{0}; // 0: disarmed
inline std::atomic<std::size_t> counted{0}; // 0: every size
inline std::atomic<long> made{0};
inline std::atomic<long> live{0};

inline void failAfter(long count, std::size_t size = 0)
{
    counted = size;
    countdown = count;
}

// Whether the allocation is the one to fail.
inline bool fails(std::size_t size)
{
    if (counted != 0 && size != counted)
        return false;
    long left = countdown;
    while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

inline void disarm()
{
    countdown = 0;
}

// How many allocations the work makes.
template <class Work>
long allocationsOf(Work work)
{
    const long before = made;
    work();
    return made - before;
}

} // namespace AllocFailure

void *operator new(std::size_t size)
{
    if (AllocFailure::fails(size))
        throw std::bad_alloc();
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    ++AllocFailure::made;
    ++AllocFailure::live;
    return block;
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void *block) noexcept
{
    if (!block)
        return;
    --AllocFailure::live;
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    operator delete(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    operator delete(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    operator delete(block);
}
