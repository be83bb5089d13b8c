#include "App/HeadlessDispatch.h"
#include "App/Live/LiveApp.h"
#include "App/Move/MoveToApplications.h"
#include "App/ProcessArguments.h"
#include "App/SnapshotModes.h"
#include "UI/StatusItem/StatusItemText.h"
#include "Debug/DumpMetrics.h"
#include "Debug/NotificationSimulation.h"
#include "Debug/UpdatesHarness.h"
#include "Debug/Weather/WeatherCLI.h"
#include "Model/AppInfo.h"
#include "Metrics/Providers/MetricsBench.h"
#include "Platform/Language/LiveLanguageTools.h"
#include "Platform/Net/CurlHttpTransport.h"
#include "Shop/Debug/ShopDebugCLI.h"
#include "UI/Screens/Overview/Layout/LayoutDebugCLI.h"
#include "UI/Screens/Root/LayoutFitCheck.h"

#include <iostream>
#include <string>
#include <variant>

namespace qelvane {

// The one place where the tools and headless modes of this build are installed, e.g.
//   dispatch.setToolRunner("layout", LayoutDebugCLI::run);
//   dispatch.setModeRunner("--dump-metrics", MetricsDump::run);
HeadlessDispatch HeadlessDispatch::standard()
{
    HeadlessDispatch dispatch = recognised();
    dispatch.setToolRunner("economy", [](const auto& arguments, const QaSwitches&) {
        return ShopDebugCLI::run(arguments);
    });
    dispatch.setToolRunner("layout", [](const auto& arguments, const QaSwitches&) {
        return LayoutDebugCLI::run(arguments, std::cout, std::cerr, LayoutFitCheck::section);
    });
    dispatch.setToolRunner("weather", [](const auto& arguments, const QaSwitches& qa) {
        return WeatherCLI::run(arguments,
                               WeatherCLI::Live{.transport = [](MainLoop& loop) -> std::unique_ptr<HttpTransport> {
                                                    return std::make_unique<CurlHttpTransport>(
                                                        loop, HttpTransport::userAgent(AppInfo::current().version));
                                                },
                                                .language = liveLanguageTools(),
                                                .endpoints = qa.lookup()});
    });
    dispatch.setModeRunner("--bench-metrics", [](const LaunchOptions& options) {
        const auto& bench = std::get<LaunchOptions::BenchMetrics>(options.mode);
        return MetricsBench::run(bench.iterations, QELVANE_BUILD_TYPE, std::cout, std::cerr);
    });
    dispatch.setModeRunner("--dump-metrics", [](const LaunchOptions& options) {
        return MetricsDump::run({options.fixture, options.forceMock, currentProcessArguments(), statusText,
                                 options.qa.value("QELVANE_METRICS_TIMELINE"),
                                 options.qa.value("QELVANE_MOCK_OVERRIDES")},
                                std::cout, std::cerr);
    });
    dispatch.setModeRunner("--simulate-notifications",
                           [](const LaunchOptions&) { return NotificationSimulation::run(std::cout); });
    dispatch.setModeRunner("--updates-check",
                           [](const LaunchOptions&) { return UpdatesHarness::run(std::cout, std::cerr); });
    dispatch.setModeRunner("--snapshot", SnapshotModes::fromCommandLine);
    dispatch.setModeRunner("--list-scenes", SnapshotModes::fromCommandLine);
    dispatch.setModeRunner("", LiveApp::fromCommandLine);
    dispatch.setModeRunner("--move-check", [](const LaunchOptions& options) {
        return MoveToApplications::runHarness(std::get<LaunchOptions::MoveCheck>(options.mode).paths, std::cout,
                                              std::cerr);
    });
    dispatch.setModeRunner("--move-copy", [](const LaunchOptions& options) {
        const auto& copy = std::get<LaunchOptions::MoveCopy>(options.mode);
        return MoveToApplications::runCopyHarness(copy.source, copy.folder, std::cout, std::cerr);
    });
    return dispatch;
}

} // namespace qelvane
