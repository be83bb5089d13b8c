#pragma once

#include "Core/Util/HomeFolder.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane::AppDataLocation {

// The application id of regular builds. Builds with another id keep their files apart.
inline constexpr std::string_view defaultAppId = "dev.qelvane.app";

// Reads an environment variable; absent when unset.
using EnvironmentLookup = HomeFolder::EnvironmentLookup;
std::optional<std::string> processEnvironment(const char* name);

// Where the app keeps its files (save file and backups, weather cache, single-instance lock):
// $XDG_DATA_HOME/Qelvane, or ~/.local/share/Qelvane when XDG_DATA_HOME is unset, empty or relative.
// Another app id gives "Qelvane-<id>" instead, with characters other than letters, digits, '.', '-' and '_'
// replaced by '_'. Computed on every call; nothing is created.
std::filesystem::path directory(std::string_view appId = defaultAppId,
                                const EnvironmentLookup& environment = processEnvironment);

// The folder above, created (with its missing parents) if needed and made private to the user (0700).
// Absent when it cannot be created.
std::optional<std::filesystem::path> ensureDirectory(std::string_view appId = defaultAppId,
                                                     const EnvironmentLookup& environment = processEnvironment);

} // namespace qelvane::AppDataLocation
