#include "Metrics/Readers/Processes/PidDirectory.h"

#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Text/OwnedFd.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvane {

namespace {

using Path = std::array<char, 64>;

Path relativePath(int32_t pid, const char* file)
{
    Path path{};
    std::snprintf(path.data(), path.size(), "%d/%s", pid, file);
    return path;
}

PidDirectory::Read readFailure(int error)
{
    // ESRCH: the process ended while its file was open.
    return error == ENOENT || error == ESRCH ? PidDirectory::Read::gone : PidDirectory::Read::unreadable;
}

} // namespace

PidDirectory::PidDirectory(std::filesystem::path root) : m_root(std::move(root)) { ensureOpen(); }

PidDirectory::~PidDirectory()
{
    if (m_dir)
        ::closedir(m_dir);
}

bool PidDirectory::ensureOpen()
{
    if (!m_dir)
        m_dir = ::opendir(m_root.c_str());
    return m_dir != nullptr;
}

bool PidDirectory::list(std::vector<int32_t>& pids)
{
    pids.clear();
    if (!ensureOpen())
        return false;
    ::rewinddir(m_dir);
    while (const dirent* entry = ::readdir(m_dir)) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name[0] < '1' || name[0] > '9')
            continue;
        const auto pid = TextScan::uint64(name);
        if (pid && *pid <= INT32_MAX)
            pids.push_back(static_cast<int32_t>(*pid));
    }
    std::sort(pids.begin(), pids.end());
    return true;
}

PidDirectory::Read PidDirectory::read(int32_t pid, const char* file, std::string& buffer) const
{
    buffer.clear();
    if (!m_dir)
        return Read::gone;
    const OwnedFd fd(::openat(::dirfd(m_dir), relativePath(pid, file).data(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return readFailure(errno);
    // The kernel makes a process's files whole for each read: a short read is the end.
    if (const int error = KernelFile::readAll(fd.get(), buffer, KernelFile::Layout::whole))
        return readFailure(error);
    return Read::ok;
}

std::optional<std::string> PidDirectory::link(int32_t pid, const char* file) const
{
    if (!m_dir)
        return std::nullopt;
    std::array<char, 4096> target{};
    const ssize_t n = ::readlinkat(::dirfd(m_dir), relativePath(pid, file).data(), target.data(), target.size());
    if (n < 1 || static_cast<size_t>(n) >= target.size())
        return std::nullopt;
    return std::string(target.data(), static_cast<size_t>(n));
}

std::optional<uint32_t> PidDirectory::folderOwner(int32_t pid) const
{
    if (!m_dir)
        return std::nullopt;
    struct stat info {};
    Path path{};
    std::snprintf(path.data(), path.size(), "%d", pid);
    if (::fstatat(::dirfd(m_dir), path.data(), &info, 0) != 0)
        return std::nullopt;
    return static_cast<uint32_t>(info.st_uid);
}

} // namespace qelvane
