#pragma once

#include "Core/Language/LanguageTools.h"
#include "Core/Net/HttpTransport.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Util/AppClock.h"
#include "Weather/Service/OpenMeteoClient.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace qelvane {

class LoopScript;

// The weather tools that talk to the weather service: --weather-search, --weather-dump and --weather-e2e.
// Each is a script on a main loop over an HttpTransport (live: libcurl; tests: a scripted transport on a
// virtual loop), printing one JSON document when it ends.
namespace WeatherCLI {

// What the live modes reach the world through.
struct WeatherNet {
    MainLoop& loop;
    HttpTransport& transport;
    const AppClock& clock;
    LanguageTools language{};
    // The switches that name other service bases (none: the service's own).
    EndpointOverride::Lookup endpoints{};

    // The service's endpoints as the app takes them, with the place search's text analysis.
    OpenMeteoClient::Configuration live() const;
    // The same search, but forecasts from plain http on 127.0.0.1 port 9, where nothing listens: every
    // forecast fails to connect, whatever base the switches name.
    OpenMeteoClient::Configuration offline() const;
};

// The outcome of a mode once its script finished.
struct ModeResult {
    nlohmann::json report;
    int code = 1;
    // A line for stderr after the report ("weather-e2e: offline: ..."); empty for none.
    std::string closing;
};

// Adds the mode's steps to `script`; `result` is filled when the last step ran. The end-to-end harness
// keeps its working files in `folder` (which must exist) and writes a progress line per check to `err`.
void searchSteps(LoopScript& script, const WeatherNet& net, const std::string& place, const std::string& language,
                 std::shared_ptr<ModeResult> result);
void dumpSteps(LoopScript& script, const WeatherNet& net, const std::string& place, const std::string& language,
               std::shared_ptr<ModeResult> result);
void e2eSteps(LoopScript& script, const WeatherNet& net, const std::filesystem::path& folder, std::ostream& err,
              std::shared_ptr<ModeResult> result);

// The end-to-end harness's waits and its overall limit.
inline constexpr Duration e2eWatchdog = std::chrono::seconds(300);

} // namespace WeatherCLI

} // namespace qelvane
