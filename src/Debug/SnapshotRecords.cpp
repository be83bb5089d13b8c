#include "Debug/SnapshotRecords.h"

namespace qelvane {

nlohmann::json jsonValue(const SnapshotFileRecord& record)
{
    return {{"file", record.file},
            {"width", record.width},
            {"height", record.height},
            {"provider", record.provider},
            {"ms", record.ms}};
}

nlohmann::json jsonValue(const SnapshotFailure& failure)
{
    return {{"file", failure.file}, {"reason", failure.reason}, {"provider", failure.provider}};
}

} // namespace qelvane
