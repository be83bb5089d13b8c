#include "Debug/ReleaseSnapshots.h"

namespace qelvane {

std::vector<SnapshotScene> ReleaseSnapshots::scenes(const SnapshotContext&)
{
    return {};
}

} // namespace qelvane
