#pragma once

#include "Shop/Persistence/FileLayer.h"

#include <cstddef>

namespace qelvane {

// The live file layer on the shared POSIX helper: files it creates are private to the user (0600, folders
// 0700), and a link, a FIFO or a device in place of a file is refused, never followed or written through.
class PosixFileLayer final : public FileLayer {
public:
    // Larger files are refused as unreadable rather than read into memory (a save file is a few hundred KB).
    static constexpr std::size_t kMaxReadBytes = 64u << 20;

    ReadResult read(const std::filesystem::path& path) override;
    std::error_code makeDirectories(const std::filesystem::path& path) override;
    std::error_code writeSynced(const std::filesystem::path& path, std::string_view bytes,
                                Create create = Create::replacing) override;
    Temporary writeSyncedTemporary(const std::filesystem::path& pattern, std::string_view bytes) override;
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code syncDirectory(const std::filesystem::path& path) override;
    std::error_code remove(const std::filesystem::path& path) override;
    std::vector<std::string> regularFiles(const std::filesystem::path& folder) override;
};

} // namespace qelvane
