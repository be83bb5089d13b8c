#include "Core/Util/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace qelvane {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

std::error_code FileDescriptor::close()
{
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
}

} // namespace qelvane
