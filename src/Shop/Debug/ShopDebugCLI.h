#pragma once

#include "Shop/Debug/ShopDemo.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The headless economy tools: --simulate-economy [key=value ...], --dump-shop [profile] and
// --verify-shop-persistence. Each prints one JSON document on standard output and ends with 0 when
// everything passed, 1 when something failed (or the report could not be encoded) and 2 for a bad option.
namespace ShopDebugCLI {

struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// The exit code when the arguments (executable path first) ask for an economy tool, nothing otherwise.
// --simulate-economy wins over the others wherever it stands.
std::optional<int> run(const std::vector<std::string>& arguments);
std::optional<int> run(const std::vector<std::string>& arguments, Streams streams);

// key=value words after position `index`, up to the next word that begins with "--".
std::map<std::string, std::string> keyValues(std::size_t index, const std::vector<std::string>& arguments);

// Prints the document and gives 0 when `passed`, else 1; also 1, with one error line, when the document
// cannot be encoded.
int printReport(const nlohmann::json& document, bool passed, Streams streams);

int simulate(const std::map<std::string, std::string>& options, Streams streams);
// All six profiles without a name; an unknown name is a bad option.
int dumpShop(const std::optional<std::string>& name, Streams streams);
int verifyPersistence(Streams streams);

} // namespace ShopDebugCLI

} // namespace qelvane
