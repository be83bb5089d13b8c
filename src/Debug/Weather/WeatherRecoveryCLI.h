#pragma once

#include "Core/Runtime/MainLoop.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace qelvane {

class LoopScript;

// "--weather-recovery": drives a real WeatherStore against a scripted source on a clock the harness moves
// by hand, through failure, backoff, the early retry of a panel opening and recovery, then checks error
// classification, the place search's Return, the hourly horizon and the cache path. No network. Prints one
// JSON report ("harness", "checks", "passed", "failed") and a "weather-recovery: PASS <name>" line per check
// on stderr; 0 when every check passed, else 1.
namespace WeatherRecoveryCLI {

// Names the run's progress lines.
inline constexpr const char* harnessName = "weather-recovery";
// The mode gives up after this long on the wall clock.
inline constexpr Duration watchdog = std::chrono::seconds(60);

// One run on a loop: the store under test keeps its cache in `scratch` (which must exist). Progress lines
// go to `err` as each check is recorded.
class Harness {
public:
    Harness(MainLoop& loop, std::filesystem::path scratch, std::ostream& err);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    void start();
    bool finished() const;
    nlohmann::json report() const;
    int failed() const;

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};

// The mode: a private scratch folder under $TMPDIR (removed afterwards), a real-time loop, a watchdog of
// `limit` ("qelvane: --weather-recovery timed out", exit 1), the report on `out`; a report that cannot be
// printed exits 1.
int run(std::ostream& out, std::ostream& err, Duration limit = watchdog);

} // namespace WeatherRecoveryCLI

} // namespace qelvane
