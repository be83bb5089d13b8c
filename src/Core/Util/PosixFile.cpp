#include "Core/Util/PosixFile.h"

#include "Core/Util/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvane::PosixFile {

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

} // namespace

std::error_code writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        // Nothing written and no error would otherwise loop for ever.
        if (written == 0)
            return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code makePrivateDirectories(const std::filesystem::path& path)
{
    std::filesystem::path partial;
    for (const auto& component : path) {
        partial /= component;
        if (::mkdir(partial.c_str(), 0700) != 0) {
            if (errno != EEXIST)
                return lastError();
            continue;
        }
        // The umask may have taken bits away (even the user's own); set the mode on the folder just made,
        // never through a link put in its place meanwhile. Only a umask that takes the user's own read
        // permission leaves the folder unopenable, and then its name is all there is to go by.
        FileDescriptor made(::open(partial.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const bool changed = made.get() >= 0 ? ::fchmod(made.get(), 0700) == 0
                                             : errno == EACCES && ::chmod(partial.c_str(), 0700) == 0;
        if (!changed)
            return lastError();
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return lastError();
    return S_ISDIR(info.st_mode) ? std::error_code() : std::make_error_code(std::errc::not_a_directory);
}

UniqueFile createUniqueFile(const std::filesystem::path& pattern, mode_t mode)
{
    UniqueFile file;
    std::string name = pattern.string() + "-XXXXXX";
    // mkostemp opens with O_CREAT | O_EXCL and tries other names while one is taken.
    file.fd = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (file.fd.get() < 0) {
        file.error = lastError();
        return file;
    }
    if (::fchmod(file.fd.get(), mode) != 0) {
        file.error = lastError();
        file.fd = FileDescriptor(-1);
        ::unlink(name.c_str());
        return file;
    }
    file.path = std::move(name);
    return file;
}

std::error_code syncDirectory(const std::filesystem::path& path)
{
    FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return lastError();
    if (::fsync(folder.get()) != 0)
        return lastError();
    return folder.close();
}

} // namespace qelvane::PosixFile
