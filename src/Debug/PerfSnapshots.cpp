#include "Debug/PerfSnapshots.h"

namespace qelvane {

std::vector<SnapshotScene> PerfSnapshots::scenes(const SnapshotContext&)
{
    return {};
}

} // namespace qelvane
