#include "App/HeadlessDispatch.h"
#include "App/SnapshotModes.h"
#include "Metrics/Providers/MetricsBench.h"

#include <iostream>
#include <string>
#include <variant>

namespace qelvane {

// The one place where the tools and headless modes of this build are installed, e.g.
//   dispatch.setToolRunner("layout", LayoutDebugCLI::run);
//   dispatch.setModeRunner("--dump-metrics", MetricsDump::run);
HeadlessDispatch HeadlessDispatch::standard()
{
    HeadlessDispatch dispatch;
    dispatch.addTool("economy", {"--simulate-economy", "--dump-shop", "--verify-shop-persistence"});
    dispatch.addTool("layout", {"--dump-layout"});
    dispatch.addTool("weather",
                     {"--weather-search", "--weather-dump", "--weather-e2e", "--weather-polish", "--weather-recovery"});
    dispatch.setModeRunner("--bench-metrics", [](const LaunchOptions& options) {
        const auto& bench = std::get<LaunchOptions::BenchMetrics>(options.mode);
        return MetricsBench::run(bench.iterations, QELVANE_BUILD_TYPE, std::cout, std::cerr);
    });
    dispatch.setModeRunner("--snapshot", SnapshotModes::fromCommandLine);
    dispatch.setModeRunner("--list-scenes", SnapshotModes::fromCommandLine);
    return dispatch;
}

} // namespace qelvane
