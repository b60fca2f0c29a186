#pragma once

// A full disk without root: while it lives, no file of the process grows
// past a size (the soft RLIMIT_FSIZE), and a write that would fails with
// EFBIG, as one on a full disk fails with ENOSPC, instead of raising
// SIGXFSZ. The limit and the signal's handling come back at its end.

#include "model/savefile.h"

#include <csignal>
#include <optional>
#include <sys/resource.h>

class CFullFileSystem
{
public:
    explicit CFullFileSystem(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~CFullFileSystem()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    CFullFileSystem(const CFullFileSystem &) = delete;
    CFullFileSystem &operator=(const CFullFileSystem &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

// A disk with no room left under the files that CNewFile writes, for root
// too: while it lives, every write of theirs fails with ENOSPC.
class CFullDisk
{
public:
    CFullDisk() { CNewFile::diskFull = true; }
    ~CFullDisk() { CNewFile::diskFull = false; }
    CFullDisk(const CFullDisk &) = delete;
    CFullDisk &operator=(const CFullDisk &) = delete;
};

// One of the two while it lives: no file grows past bytes (sizeLimit), or
// the disk is full.
class CNoRoom
{
public:
    explicit CNoRoom(bool sizeLimit, rlim_t bytes = 4096)
    {
        if (sizeLimit)
            limit.emplace(bytes);
        else
            full.emplace();
    }

    bool isSet() const { return !limit || limit->isSet(); }

private:
    std::optional<CFullFileSystem> limit;
    std::optional<CFullDisk> full;
};
