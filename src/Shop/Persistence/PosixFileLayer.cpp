#include "Shop/Persistence/PosixFileLayer.h"

#include "Core/Util/FileDescriptor.h"
#include "Core/Util/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvane {

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

} // namespace

FileLayer::ReadResult PosixFileLayer::read(const std::filesystem::path& path)
{
    ReadResult result;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        result.error = lastError();
        // ENOTDIR: a file stands where a parent folder should be, so nothing exists at the path either.
        result.status = (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Status::missing
                                                              : ReadResult::Status::failed;
        return result;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        result.error = lastError();
        return result;
    }
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > kMaxReadBytes) {
        result.error = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory
                                                                  : std::errc::file_too_large);
        return result;
    }
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            result.error = lastError();
            result.bytes.clear();
            return result;
        }
        if (count == 0)
            break;
        if (result.bytes.size() + static_cast<std::size_t>(count) > kMaxReadBytes) {
            result.error = std::make_error_code(std::errc::file_too_large);
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    result.status = ReadResult::Status::ok;
    return result;
}

std::error_code PosixFileLayer::makeDirectories(const std::filesystem::path& path)
{
    return PosixFile::makePrivateDirectories(path);
}

std::error_code PosixFileLayer::writeSynced(const std::filesystem::path& path, std::string_view bytes, Create create)
{
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                      (create == Create::exclusive ? O_EXCL : O_TRUNC);
    FileDescriptor file(::open(path.c_str(), flags, 0600));
    if (file.get() < 0)
        return lastError();
    std::error_code error = PosixFile::writeAll(file.get(), bytes);
    if (!error && ::fsync(file.get()) != 0)
        error = lastError();
    const std::error_code closeError = file.close();
    if (!error)
        error = closeError;
    if (error)
        ::unlink(path.c_str());
    return error;
}

FileLayer::Temporary PosixFileLayer::writeSyncedTemporary(const std::filesystem::path& pattern, std::string_view bytes)
{
    PosixFile::UniqueFile file = PosixFile::createUniqueFile(pattern, 0600);
    if (file.error)
        return {{}, file.error};
    std::error_code error = PosixFile::writeAll(file.fd.get(), bytes);
    if (!error && ::fsync(file.fd.get()) != 0)
        error = lastError();
    const std::error_code closeError = file.fd.close();
    if (!error)
        error = closeError;
    if (error) {
        ::unlink(file.path.c_str());
        return {{}, error};
    }
    return {std::move(file.path), {}};
}

std::error_code PosixFileLayer::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code PosixFileLayer::renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    // The file system cannot rename without replacing: a hard link fails on an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0)
        return lastError();
    if (::unlink(from.c_str()) != 0) {
        const std::error_code error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return {};
}

std::error_code PosixFileLayer::syncDirectory(const std::filesystem::path& path)
{
    return PosixFile::syncDirectory(path);
}

std::error_code PosixFileLayer::remove(const std::filesystem::path& path)
{
    return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
}

} // namespace qelvane
