#pragma once

#include "Core/Language/LanguageTools.h"
#include "Core/Net/EndpointOverride.h"
#include "Core/Net/HttpTransport.h"
#include "Core/Runtime/MainLoop.h"

#include <functional>
#include <iosfwd>
#include <memory>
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
    std::string place; // search and dump
    std::string language; // "--lang", else the user's language
    std::optional<std::string> outDir; // polish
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

// How the modes that need the weather service reach it: a transport made on the mode's loop (live: libcurl),
// the place search's text analysis and the switches that name other service bases, as the app takes them.
// Without a transport those modes cannot run.
struct Live {
    std::function<std::unique_ptr<HttpTransport>(MainLoop&)> transport;
    LanguageTools language{};
    EndpointOverride::Lookup endpoints{};
};

// The exit code when a weather mode is asked for, nothing otherwise.
std::optional<int> run(const std::vector<std::string>& arguments, const Live& live);
std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                       const Live& live);
// A mode that needs the service, on a real-time loop under `limit`: its report on `out`, 1 as well when the
// report cannot be printed or the limit passes ("qelvane: <flag> timed out"). The end-to-end harness works in
// a private folder under $TMPDIR, removed however the run ends.
int runLive(const Mode& mode, const Live& live, std::ostream& out, std::ostream& err, Duration limit);

} // namespace WeatherCLI

} // namespace qelvane
