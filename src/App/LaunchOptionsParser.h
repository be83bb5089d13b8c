#pragma once

#include "Model/LaunchOptions.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qelvane {

struct AppInfo;

// Reading the command line into LaunchOptions, and the usage text: the process's own business, so it lives
// with the app; the options themselves are plain data the model reads.
namespace LaunchOptionsParser {

// The full argument list, program path first. Gives the options, or how the run ends:
// status 0 with the usage text for -h/--help, status 2 with a message for a bad command line.
std::variant<LaunchOptions, LaunchExit> parse(const std::vector<std::string>& arguments);

// The usage text, without a trailing line break. Modes and tools this build cannot run yet are marked
// "(not available yet)": by the standard dispatch, or by `built`, which answers for a mode or tool flag.
std::string usage();
std::string usage(const AppInfo& info);
std::string usage(const AppInfo& info, const std::function<bool(std::string_view flag)>& built);

// The option that selects a headless mode ("--snapshot"), or empty for the live app.
std::string_view modeFlag(const LaunchOptions::Mode& mode);

// The names --fixture, --tab and --detail accept, in their display order.
const std::vector<std::string_view>& fixtureNames();
const std::vector<std::string_view>& tabNames();
const std::vector<std::string_view>& detailNames();
// Names as messages and the usage text list them: "a, b, c".
std::string joined(const std::vector<std::string_view>& names);

// Flags of the economy and layout tools that the parser passes over.
const std::vector<std::string_view>& externalFlagsWithValue();
const std::vector<std::string_view>& externalFlags();

} // namespace LaunchOptionsParser

} // namespace qelvane
