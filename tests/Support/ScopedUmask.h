#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace qelvane::test {

// Sets the process's file creation mask for the life of the object. The mask is process-wide: use it only
// in tests that start no threads of their own.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

// The permission bits of whatever is at `path` itself (a link is not followed); -1 when nothing is there.
inline int modeOf(const char* path)
{
    struct stat info {};
    return ::lstat(path, &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace qelvane::test
