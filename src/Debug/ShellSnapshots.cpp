#include "Debug/ShellSnapshots.h"

namespace qelvane {

std::vector<SnapshotScene> ShellSnapshots::scenes(const SnapshotContext&)
{
    return {};
}

} // namespace qelvane
