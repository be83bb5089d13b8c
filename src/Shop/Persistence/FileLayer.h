#pragma once

#include "Core/Util/PosixFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qelvane {

// The few file operations the save-file store needs, so tests can inject a full disk or a refused rename.
// Every operation returns an empty error code on success.
class FileLayer {
public:
    using ReadResult = PosixFile::ReadResult;

    virtual ~FileLayer() = default;

    // `missing` only when nothing exists at the path; anything else that cannot be read is `failed`.
    virtual ReadResult read(const std::filesystem::path& path) = 0;
    // Creates the folder and its missing parents (private to the user); an existing folder is no error.
    virtual std::error_code makeDirectories(const std::filesystem::path& path) = 0;
    // Creates or truncates the file, writes every byte, flushes it to the device and closes it. With
    // `exclusive`, an existing file is an error. A failure removes what was written.
    enum class Create { replacing, exclusive };
    virtual std::error_code writeSynced(const std::filesystem::path& path, std::string_view bytes,
                                        Create create = Create::replacing) = 0;
    // Creates a new file in the folder of `pattern`, named after it with a unique ending
    // ("shop.json.tmp-Ab3xYz"), never through a name that exists (a stray file or link stays as it is), and
    // then writes, flushes and closes it like writeSynced. Gives its path; a failure removes what was written.
    using Temporary = PosixFile::WrittenTemporary;
    virtual Temporary writeSyncedTemporary(const std::filesystem::path& pattern, std::string_view bytes) = 0;
    // Replaces `to` in one step.
    virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Fails when `to` exists.
    virtual std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Flushes the folder's entries, so that a rename survives a power loss.
    virtual std::error_code syncDirectory(const std::filesystem::path& path) = 0;
    virtual std::error_code remove(const std::filesystem::path& path) = 0;
    // The names of the plain files in `folder` (no links, folders or devices); none when it cannot be read.
    virtual std::vector<std::string> regularFiles(const std::filesystem::path& folder) = 0;

    // Puts `bytes` at `path` in one step, as PosixFile::replaceFile does, through this layer's own steps
    // (writeSyncedTemporary after "<name>.tmp", rename, syncDirectory, remove).
    PosixFile::Replacement replace(const std::filesystem::path& path, std::string_view bytes);
};

} // namespace qelvane
