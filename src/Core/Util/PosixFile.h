#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace qelvane {

// Small POSIX file steps shared by the settings file and the shop's save file. Failures come back as
// error codes taken from errno.
namespace PosixFile {

// Writes every byte to `fd`, retrying interrupted writes.
std::error_code writeAll(int fd, std::string_view bytes);

// Creates the missing folders of `path` readable by the user alone (0700); an existing folder is fine,
// a file standing in its place is not.
std::error_code makePrivateDirectories(const std::filesystem::path& path);

// Flushes a folder's entries to disk, so a file renamed into it survives a crash.
std::error_code syncDirectory(const std::filesystem::path& path);

} // namespace PosixFile

} // namespace qelvane
