#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace qelvane {

// Moving a file that cannot be used out of the way, so a fresh one can take its name while the old bytes
// stay beside it for the user. The kept copy never goes over anything: a taken name gives way to the next
// name the caller offers, and when none is free the file stays where it is (and its caller must then never
// write over it).
//
//     const auto kept = DamagedFile::moveAside(path, [](int n) { return "x.broken-" + std::to_string(n); }, 10);
namespace DamagedFile {

// The steps, so a caller can stand in for them (the save file's store injects faults).
struct Steps {
    // Fails when `to` exists.
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> renameNoReplace;
    std::function<std::error_code(const std::filesystem::path& folder)> syncDirectory;
};
// PosixFile::renameNoReplace and PosixFile::syncDirectory.
Steps liveSteps();

// The name of the kept copy for the n-th try, n from 0.
using Naming = std::function<std::string(int attempt)>;

struct Outcome {
    std::optional<std::filesystem::path> keptAt; // where the file is now; empty when it was not moved
    std::error_code error; // why it was not moved
};

// Moves `file` to the name naming(0) beside it, or to naming(1), naming(2)... while the name is taken, trying
// at most `attempts` names, and flushes the folder after a move (a failed flush leaves the move standing).
Outcome moveAside(const std::filesystem::path& file, const Naming& naming, int attempts,
                  const Steps& steps = liveSteps());

} // namespace DamagedFile

} // namespace qelvane
