#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace qelvane {

// One PNG a snapshot run wrote.
struct SnapshotFileRecord {
    std::string file; // the file name alone
    int width = 0; // pixels
    int height = 0; // pixels
    std::string provider;
    std::int64_t ms = 0; // from the start of the render to the end of the write, truncated

    bool operator==(const SnapshotFileRecord&) const = default;
};

// One render of a snapshot run that left no PNG, and why.
struct SnapshotFailure {
    std::string file;
    std::string reason;
    std::string provider;

    bool operator==(const SnapshotFailure&) const = default;
};

namespace SnapshotFailureReason {
inline constexpr const char* duplicateName = "duplicate scene name";
inline constexpr const char* noImage = "render returned no image";
inline constexpr const char* blank = "blank (fully transparent) render";
inline constexpr const char* writeFailed = "PNG write failed";
// A parallel run's render process ended while drawing the render: how it ended follows in brackets.
inline constexpr const char* workerEnded = "render process ended";
inline constexpr const char* workerNotStarted = "no render process could be started";
inline constexpr const char* workerMismatch = "render process saw another scene list";
} // namespace SnapshotFailureReason

// Field-name keys; read strictly (JSONFields::Error on a missing key or a value of another form).
void to_json(nlohmann::json& j, const SnapshotFileRecord& record);
void from_json(const nlohmann::json& j, SnapshotFileRecord& record);
void to_json(nlohmann::json& j, const SnapshotFailure& failure);
void from_json(const nlohmann::json& j, SnapshotFailure& failure);

nlohmann::json jsonValue(const SnapshotFileRecord& record);
nlohmann::json jsonValue(const SnapshotFailure& failure);

} // namespace qelvane
