#include "Core/Util/DamagedFile.h"

#include "Core/Util/PosixFile.h"

namespace qelvane::DamagedFile {

Steps liveSteps() { return Steps{PosixFile::renameNoReplace, PosixFile::syncDirectory}; }

Outcome moveAside(const std::filesystem::path& file, const Naming& naming, int attempts, const Steps& steps)
{
    const std::filesystem::path folder = file.parent_path();
    std::error_code error = std::make_error_code(std::errc::file_exists);
    for (int attempt = 0; attempt < attempts && error == std::errc::file_exists; ++attempt) {
        const std::filesystem::path target = folder / naming(attempt);
        error = steps.renameNoReplace(file, target);
        if (!error) {
            (void)steps.syncDirectory(folder);
            return {target, {}};
        }
    }
    return {std::nullopt, error};
}

} // namespace qelvane::DamagedFile
