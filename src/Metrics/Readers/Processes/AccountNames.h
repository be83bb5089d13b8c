#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qelvane {

// Account names by user id. Readers take the lookup as a function so tests need no real accounts.
using AccountNameLookup = std::function<std::optional<std::string>(uint32_t uid)>;

namespace AccountNames {
// getpwuid_r; absent when the account has no name (or the lookup fails). Safe from any thread.
std::optional<std::string> lookUp(uint32_t uid);
} // namespace AccountNames

} // namespace qelvane
