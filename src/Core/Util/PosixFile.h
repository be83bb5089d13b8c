#pragma once

#include "Core/Util/FileDescriptor.h"

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace qelvane {

// Small POSIX file steps shared by the settings file and the shop's save file. Failures come back as
// error codes taken from errno.
namespace PosixFile {

// Writes every byte to `fd`, retrying interrupted writes.
std::error_code writeAll(int fd, std::string_view bytes);

// Creates the missing folders of `path` readable by the user alone (0700, whatever the umask); folders
// that already exist keep their modes. An existing folder is fine, a file standing in its place is not.
std::error_code makePrivateDirectories(const std::filesystem::path& path);

// A new file made by createUniqueFile.
struct UniqueFile {
    FileDescriptor fd{-1}; // negative when nothing was created
    std::filesystem::path path;
    std::error_code error;
};

// Creates a new, empty file in the folder of `pattern`, named after it with a unique ending
// ("shop.json.tmp-Ab3xYz"), open for writing with close-on-exec and given `mode` whatever the umask. It never
// opens an existing name, so a file or a symbolic link already standing there is neither followed nor
// replaced. On failure nothing is left behind.
UniqueFile createUniqueFile(const std::filesystem::path& pattern, mode_t mode);

// Flushes a folder's entries to disk, so a file renamed into it survives a crash.
std::error_code syncDirectory(const std::filesystem::path& path);

} // namespace PosixFile

} // namespace qelvane
