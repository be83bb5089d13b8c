#pragma once

#include "Core/Util/FileDescriptor.h"

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace qelvane {

// The one way the app reads and writes its own files (the save file and its copies, the settings, the
// weather cache, the lock file, notification pictures). A FIFO, a device or a link standing in place of
// one of them is refused rather than opened: it never blocks, is never read without bound and never
// written through. Failures come back as error codes taken from errno.
namespace PosixFile {

// What a read found. `missing` only when nothing exists at the path.
struct ReadResult {
    enum class Status { ok, missing, failed };
    Status status = Status::failed;
    std::string bytes;
    std::error_code error;
};

// Whether a read goes through a symbolic link. Our own files never do; a file the user names may.
enum class Links { refuse, follow };

// Reads a whole regular file of at most `limit` bytes. The open never waits (a FIFO or a device in the
// file's place is refused after it), a link is refused when asked (ELOOP), and no more than `limit` bytes
// are ever held: a larger file, or one that grows past it while read, is refused with EFBIG.
ReadResult readRegular(const std::filesystem::path& path, std::size_t limit, Links links = Links::refuse);

// Puts `bytes` at `path` in one step: a new temporary file beside it (never an existing name), given `mode`
// whatever the umask, written, flushed to the device and renamed over `path`, whose folder is then flushed.
// Whatever stood at `path` (a link included) is replaced, never written through. A failure leaves `path`
// as it was and removes the temporary file.
struct ReplaceOptions {
    mode_t mode = 0600;
    bool flush = true; // to the device; output a tool reads once (a QA picture) may skip it
};
std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes, ReplaceOptions options = {});

// The first step of replaceFile: a new file named after `pattern` with a unique ending
// ("shop.json.tmp-Ab3xYz"), written, flushed when asked and closed. Gives its path; a failure removes it.
struct WrittenTemporary {
    std::filesystem::path path;
    std::error_code error;
};
WrittenTemporary writeTemporary(const std::filesystem::path& pattern, std::string_view bytes,
                                ReplaceOptions options = {});

// The pattern replaceFile names its temporary file after: "<name>.tmp" beside `path`.
std::filesystem::path temporaryPattern(const std::filesystem::path& path);

// replaceFile's steps, so a caller can stand in for any of them (the save file's store injects faults).
struct ReplaceSteps {
    std::function<WrittenTemporary(const std::filesystem::path& pattern, std::string_view bytes)> writeTemporary;
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
    std::function<std::error_code(const std::filesystem::path& folder)> syncDirectory;
    std::function<std::error_code(const std::filesystem::path& file)> remove;
};
// The live steps: writeTemporary, rename(2), syncDirectory (skipped without `flush`) and unlink(2).
ReplaceSteps liveSteps(ReplaceOptions options = {});

// What replaceFile did: no error, or the error of the step that failed. A failed write leaves nothing, a
// failed rename removes the temporary file, a failed folder flush comes after `path` was replaced.
enum class ReplaceStep { write, rename, sync };
struct Replacement {
    std::error_code error;
    ReplaceStep step = ReplaceStep::write;
};
Replacement replaceFile(const std::filesystem::path& path, std::string_view bytes, const ReplaceSteps& steps);

// Points a symbolic link at `path` to `target` in one step, as replaceFile puts a file: a new link under a
// unique name after temporaryPattern(path), renamed over `path`, whose folder is then flushed.
std::error_code replaceLink(const std::filesystem::path& path, const std::filesystem::path& target);

// Writes `bytes` to `path` itself (0600 when created), flushed to the device. With `exclusive` an existing
// name is an error; otherwise an existing regular file is truncated, while a link, a FIFO or a device there
// is refused untouched. A failure removes what was written.
std::error_code writeSynced(const std::filesystem::path& path, std::string_view bytes, bool exclusive);

// Opens a lock file for reading and writing, creating it 0600 (whatever the umask) when missing. An
// existing name is opened only when it is a regular file: never through a link, never blocking.
FileDescriptor openLockFile(const std::filesystem::path& path, std::error_code& error);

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

// Renames `from` to `to` in one step, failing with EEXIST when `to` exists (a link or a folder included). On a
// file system that cannot rename without replacing, a hard link and an unlink do the same.
std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries to disk, so a file renamed into it survives a crash.
std::error_code syncDirectory(const std::filesystem::path& path);

} // namespace PosixFile

} // namespace qelvane
