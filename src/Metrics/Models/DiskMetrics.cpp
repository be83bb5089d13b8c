#include "Metrics/Models/DiskMetrics.h"

#include <algorithm>

namespace qelvane {

std::optional<VolumeInfo> DiskMetrics::rootVolume() const
{
    if (volumes.empty())
        return std::nullopt;
    auto root = std::find_if(volumes.begin(), volumes.end(), [](const VolumeInfo& volume) { return volume.isRoot; });
    return root != volumes.end() ? *root : volumes.front();
}

} // namespace qelvane
