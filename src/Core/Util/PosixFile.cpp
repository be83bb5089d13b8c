#include "Core/Util/PosixFile.h"

#include "Core/Util/FileDescriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvane::PosixFile {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code notRegular(const struct stat& info)
{
    return std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::not_supported);
}

} // namespace

ReadResult readRegular(const std::filesystem::path& path, std::size_t limit, Links links)
{
    ReadResult result;
    // O_NONBLOCK: opening a FIFO without a writer, or some devices, would otherwise wait for ever.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    FileDescriptor file(::open(path.c_str(), flags));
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
    if (!S_ISREG(info.st_mode)) {
        result.error = notRegular(info);
        return result;
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > limit) {
        result.error = std::make_error_code(std::errc::file_too_large);
        return result;
    }
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            result.error = lastError();
            result.bytes = {};
            return result;
        }
        if (count == 0)
            break;
        // The file may grow while it is read.
        if (static_cast<std::size_t>(count) > limit - result.bytes.size()) {
            result.error = std::make_error_code(std::errc::file_too_large);
            result.bytes = {};
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    result.status = ReadResult::Status::ok;
    return result;
}

WrittenTemporary writeTemporary(const std::filesystem::path& pattern, std::string_view bytes, ReplaceOptions options)
{
    UniqueFile file = createUniqueFile(pattern, options.mode);
    if (file.error)
        return {{}, file.error};
    std::error_code error = writeAll(file.fd.get(), bytes);
    if (!error && options.flush && ::fsync(file.fd.get()) != 0)
        error = lastError();
    // A deferred write error shows up at the close.
    const std::error_code closeError = file.fd.close();
    if (!error)
        error = closeError;
    if (error) {
        ::unlink(file.path.c_str());
        return {{}, error};
    }
    return {std::move(file.path), {}};
}

std::filesystem::path temporaryPattern(const std::filesystem::path& path)
{
    return path.parent_path() / (path.filename().string() + ".tmp");
}

Replacement replaceFile(const std::filesystem::path& path, std::string_view bytes, const ReplaceSteps& steps)
{
    const WrittenTemporary temporary = steps.writeTemporary(temporaryPattern(path), bytes);
    if (temporary.error)
        return {temporary.error, ReplaceStep::write};
    if (const std::error_code error = steps.rename(temporary.path, path)) {
        (void)steps.remove(temporary.path);
        return {error, ReplaceStep::rename};
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    return {steps.syncDirectory(folder), ReplaceStep::sync};
}

ReplaceSteps liveSteps(ReplaceOptions options)
{
    return {
        [options](const std::filesystem::path& pattern, std::string_view bytes) {
            return writeTemporary(pattern, bytes, options);
        },
        [](const std::filesystem::path& from, const std::filesystem::path& to) {
            return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
        },
        [options](const std::filesystem::path& folder) {
            return options.flush ? syncDirectory(folder) : std::error_code();
        },
        [](const std::filesystem::path& file) {
            return ::unlink(file.c_str()) == 0 ? std::error_code() : lastError();
        },
    };
}

namespace {

// A symbolic link to `target` under a new name after `pattern`, as createUniqueFile names its files.
WrittenTemporary createUniqueLink(const std::filesystem::path& pattern, const std::filesystem::path& target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern.string() + "-";
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        if (::symlink(target.c_str(), name.c_str()) == 0)
            return {name, {}};
        if (errno != EEXIST)
            return {{}, lastError()};
    }
    return {{}, std::make_error_code(std::errc::file_exists)};
}

} // namespace

std::error_code replaceLink(const std::filesystem::path& path, const std::filesystem::path& target)
{
    ReplaceSteps steps = liveSteps();
    steps.writeTemporary = [&target](const std::filesystem::path& pattern, std::string_view) {
        return createUniqueLink(pattern, target);
    };
    return replaceFile(path, {}, steps).error;
}

std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes, ReplaceOptions options)
{
    return replaceFile(path, bytes, liveSteps(options)).error;
}

std::error_code writeSynced(const std::filesystem::path& path, std::string_view bytes, bool exclusive)
{
    // No O_TRUNC at the open: a file is cut only once it is known to be a regular one.
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (exclusive ? O_EXCL : 0);
    FileDescriptor file(::open(path.c_str(), flags, 0600));
    if (file.get() < 0)
        return lastError();
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return lastError();
    if (!S_ISREG(info.st_mode))
        return notRegular(info);
    std::error_code error;
    if (::ftruncate(file.get(), 0) != 0)
        error = lastError();
    if (!error)
        error = writeAll(file.get(), bytes);
    if (!error && ::fsync(file.get()) != 0)
        error = lastError();
    const std::error_code closeError = file.close();
    if (!error)
        error = closeError;
    if (error)
        ::unlink(path.c_str());
    return error;
}

FileDescriptor openLockFile(const std::filesystem::path& path, std::error_code& error)
{
    error.clear();
    for (int attempt = 0; attempt < 3; ++attempt) {
        FileDescriptor created(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (created.get() >= 0) {
            if (::fchmod(created.get(), 0600) != 0) {
                error = lastError();
                return FileDescriptor(-1);
            }
            return created;
        }
        if (errno != EEXIST) {
            error = lastError();
            return FileDescriptor(-1);
        }
        FileDescriptor existing(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (existing.get() < 0) {
            // Gone between the two calls: try creating it again.
            if (errno == ENOENT)
                continue;
            error = lastError();
            return FileDescriptor(-1);
        }
        struct stat info {};
        if (::fstat(existing.get(), &info) != 0) {
            error = lastError();
            return FileDescriptor(-1);
        }
        if (!S_ISREG(info.st_mode)) {
            error = notRegular(info);
            return FileDescriptor(-1);
        }
        return existing;
    }
    error = std::make_error_code(std::errc::no_such_file_or_directory);
    return FileDescriptor(-1);
}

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

std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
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
