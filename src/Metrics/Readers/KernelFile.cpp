#include "Metrics/Readers/KernelFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace qelvane {

namespace {
// Most hot files (/proc/stat on a few dozen CPUs, /proc/meminfo) fit at once.
constexpr size_t kInitialCapacity = 4096;
} // namespace

KernelFile::~KernelFile()
{
    close();
}

KernelFile::KernelFile(KernelFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1))
{
}

KernelFile& KernelFile::operator=(KernelFile&& other) noexcept
{
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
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
    if (buffer.capacity() < kInitialCapacity)
        buffer.reserve(kInitialCapacity);
    // Resizing within the capacity never allocates; the bytes are overwritten by pread below.
    buffer.resize(buffer.capacity());
    size_t length = 0;
    for (;;) {
        if (length == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t got = ::pread(m_fd, buffer.data() + length, buffer.size() - length, static_cast<off_t>(length));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            close();
            buffer.clear();
            return false;
        }
        if (got == 0)
            break;
        length += static_cast<size_t>(got);
    }
    buffer.resize(length);
    return true;
}

} // namespace qelvane
