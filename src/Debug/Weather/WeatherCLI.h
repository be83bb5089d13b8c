#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The headless weather tools, handed the whole command line before the launch options are parsed:
// --weather-search <place> and --weather-dump <place> (with --lang <code>), --weather-e2e,
// --weather-recovery and --weather-polish [folder]; the first present in that order runs. Each prints one
// JSON document on stdout and ends with 0 (passed), 1 (failed) or 2 (a place name is missing).
namespace WeatherCLI {

struct Mode {
    enum class Kind { search, dump, e2e, recovery, polish };
    Kind kind = Kind::search;
    std::string place;                   // search and dump
    std::string language;                // "--lang", else the user's language
    std::optional<std::string> outDir;   // polish
    bool operator==(const Mode&) const = default;
};

struct Recognition {
    std::optional<Mode> mode;
    std::optional<std::string> usage; // "--weather-search needs a place name"
    bool operator==(const Recognition&) const = default;
};

// The argument after the first one equal to `flag` (the program path never counts), unless it begins with
// "--" or there is none.
std::optional<std::string> valueAfter(const std::vector<std::string>& arguments, const std::string& flag);
// Which mode the arguments ask for; none when no weather flag is given.
std::optional<Recognition> recognise(const std::vector<std::string>& arguments, const std::string& defaultLanguage);

// "qelvane: <message>" on `err`; 2.
int usage(const std::string& message, std::ostream& err);

// The exit code when a weather mode is asked for, nothing otherwise.
std::optional<int> run(const std::vector<std::string>& arguments);
std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace WeatherCLI

} // namespace qelvane
