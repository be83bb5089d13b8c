#include "Debug/SnapshotIndex.h"

#include "Core/Util/ISO8601.h"
#include "Core/Util/JSONOutput.h"
#include "Core/Util/AtomicFileWrite.h"

namespace qelvane {

nlohmann::json SnapshotIndex::json() const
{
    return {{"fixture", fixture},
            {"only", JSONOutput::make(only)},
            {"app", app},
            {"generatedAt",
             ISO8601::wholeSeconds(std::chrono::time_point_cast<std::chrono::system_clock::duration>(generatedAt))},
            {"files", JSONOutput::make(files)},
            {"failures", JSONOutput::make(failures)}};
}

bool SnapshotIndex::write(const std::filesystem::path& folder) const
{
    std::error_code error;
    return write(folder, error);
}

bool SnapshotIndex::write(const std::filesystem::path& folder, std::error_code& error) const
{
    const auto text = JSONOutput::text(json(), JSONFormat::escaped(JSONLayout::Pretty));
    if (!text) {
        // Nothing an index holds fails to encode today; should it, the run still hears of it.
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return writeFileAtomically(folder / fileName, std::as_bytes(std::span(*text)), error);
}

} // namespace qelvane
