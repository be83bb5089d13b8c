#include "Shop/Persistence/PosixFileLayer.h"

#include "Core/Util/FileDescriptor.h"
#include "Core/Util/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvane {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

} // namespace

FileLayer::ReadResult PosixFileLayer::read(const std::filesystem::path& path)
{
    return PosixFile::readRegular(path, kMaxReadBytes);
}

std::error_code PosixFileLayer::makeDirectories(const std::filesystem::path& path)
{
    return PosixFile::makePrivateDirectories(path);
}

std::error_code PosixFileLayer::writeSynced(const std::filesystem::path& path, std::string_view bytes, Create create)
{
    return PosixFile::writeSynced(path, bytes, create == Create::exclusive);
}

FileLayer::Temporary PosixFileLayer::writeSyncedTemporary(const std::filesystem::path& pattern, std::string_view bytes)
{
    return PosixFile::writeTemporary(pattern, bytes);
}

std::error_code PosixFileLayer::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code PosixFileLayer::renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return PosixFile::renameNoReplace(from, to);
}

std::error_code PosixFileLayer::syncDirectory(const std::filesystem::path& path)
{
    return PosixFile::syncDirectory(path);
}

std::error_code PosixFileLayer::remove(const std::filesystem::path& path)
{
    return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
}

std::vector<std::string> PosixFileLayer::regularFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return names;
    const int fd = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        struct stat info {};
        // Not following links: a link is never counted as a file of ours, whatever it points at.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    return names;
}

} // namespace qelvane
