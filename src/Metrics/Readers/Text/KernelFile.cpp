#include "Metrics/Readers/Text/KernelFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace qelvane {

namespace {
// Most hot files (/proc/stat on a few dozen CPUs, /proc/meminfo) fit at once.
constexpr size_t kInitialCapacity = 4096;
// Longer than any line of the files read as short lines (a diskstats line of seventeen counters at
// their widest stays under 420 bytes).
constexpr size_t kLongestShortLine = 512;

size_t pageSize()
{
    static const size_t size = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<size_t>(page) : size_t{4096};
    }();
    return size;
}

// Whether a read that returned `got` bytes into `room` reached the end of the file.
bool reachedEnd(size_t got, size_t room, KernelFile::Layout layout)
{
    if (got == 0)
        return true;
    if (got == room)
        return false;
    switch (layout) {
    case KernelFile::Layout::whole: return true;
    case KernelFile::Layout::shortLines:
        // The kernel stops a read early only when the next line would not fit its buffer.
        return got + kLongestShortLine < pageSize();
    case KernelFile::Layout::unknown: break;
    }
    return false;
}
} // namespace

KernelFile::~KernelFile() { close(); }

KernelFile::KernelFile(KernelFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_layout(other.m_layout), m_fd(std::exchange(other.m_fd, -1))
{}

KernelFile& KernelFile::operator=(KernelFile&& other) noexcept
{
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_layout = other.m_layout;
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void KernelFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool KernelFile::open()
{
    if (m_fd >= 0)
        return true;
    if (m_path.empty())
        return false;
    do {
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    return m_fd >= 0;
}

bool KernelFile::read(std::string& buffer)
{
    if (!open()) {
        buffer.clear();
        return false;
    }
    if (readAll(m_fd, buffer, m_layout) != 0) {
        close();
        return false;
    }
    return true;
}

int KernelFile::readAll(int fd, std::string& buffer, Layout layout)
{
    if (buffer.capacity() < kInitialCapacity)
        buffer.reserve(kInitialCapacity);
    // Resizing within the capacity never allocates; the bytes are overwritten by pread below.
    buffer.resize(buffer.capacity());
    size_t length = 0;
    for (;;) {
        if (length == buffer.size())
            buffer.resize(buffer.size() * 2);
        const size_t room = buffer.size() - length;
        const ssize_t got = ::pread(fd, buffer.data() + length, room, static_cast<off_t>(length));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            buffer.clear();
            return error;
        }
        length += static_cast<size_t>(got);
        if (reachedEnd(static_cast<size_t>(got), room, layout))
            break;
    }
    buffer.resize(length);
    return 0;
}

} // namespace qelvane
