#include "Debug/SnapshotRecords.h"

#include "Core/Util/JSONFields.h"

namespace qelvane {

using JSONFields::field;
using nlohmann::json;

namespace {

auto fields(const SnapshotFileRecord*)
{
    using R = SnapshotFileRecord;
    return std::make_tuple(field("file", &R::file), field("width", &R::width), field("height", &R::height),
                           field("provider", &R::provider), field("ms", &R::ms));
}

auto fields(const SnapshotFailure*)
{
    using R = SnapshotFailure;
    return std::make_tuple(field("file", &R::file), field("reason", &R::reason), field("provider", &R::provider));
}

} // namespace

void to_json(json& j, const SnapshotFileRecord& record) { JSONFields::encodeRecord(j, record, fields(&record)); }
void from_json(const json& j, SnapshotFileRecord& record) { JSONFields::decodeRecord(j, record, fields(&record)); }
void to_json(json& j, const SnapshotFailure& failure) { JSONFields::encodeRecord(j, failure, fields(&failure)); }
void from_json(const json& j, SnapshotFailure& failure) { JSONFields::decodeRecord(j, failure, fields(&failure)); }

json jsonValue(const SnapshotFileRecord& record) { return json(record); }

json jsonValue(const SnapshotFailure& failure) { return json(failure); }

} // namespace qelvane
