#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qelvane::HomeFolder {

// Reads an environment variable; absent when unset. Injected where tests fix the environment.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> processEnvironment(const char* name);

// The user's home folder: $HOME when it is an absolute path, else the password database's entry for the
// user (read reentrantly), else none. The one place the app works it out.
std::optional<std::filesystem::path> find(const EnvironmentLookup& environment = processEnvironment);

} // namespace qelvane::HomeFolder
