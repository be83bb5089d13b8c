#include "Shop/Persistence/FileLayer.h"

namespace qelvane {

PosixFile::Replacement FileLayer::replace(const std::filesystem::path& path, std::string_view bytes)
{
    const PosixFile::ReplaceSteps steps{
        [this](const std::filesystem::path& pattern, std::string_view written) {
            return writeSyncedTemporary(pattern, written);
        },
        [this](const std::filesystem::path& from, const std::filesystem::path& to) { return rename(from, to); },
        [this](const std::filesystem::path& folder) { return syncDirectory(folder); },
        [this](const std::filesystem::path& file) { return remove(file); },
    };
    return PosixFile::replaceFile(path, bytes, steps);
}

} // namespace qelvane
