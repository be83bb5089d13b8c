#pragma once

#include "Debug/SnapshotRecords.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace qelvane {

// The index.json of a snapshot run: what the tools that compare snapshot folders read.
struct SnapshotIndex {
    std::string fixture; // the fixture's raw name
    std::vector<std::string> only; // the --only prefixes as given; empty without the option
    std::string app; // "<name> <version> (<build>)"
    std::chrono::system_clock::time_point generatedAt;
    std::vector<SnapshotFileRecord> files; // write order
    std::vector<SnapshotFailure> failures; // the runner's, then the writer's

    static constexpr const char* fileName = "index.json";

    nlohmann::json json() const;

    // Pretty-printed with sorted keys and escaped slashes, replacing `folder`/index.json in one step, so a
    // reader never sees half an index and a failed write keeps the earlier one. False when it could not
    // be encoded or written; `error` then says why.
    bool write(const std::filesystem::path& folder) const;
    bool write(const std::filesystem::path& folder, std::error_code& error) const;
};

} // namespace qelvane
