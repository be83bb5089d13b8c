#include "App/SnapshotModes.h"

#include "Core/Util/HomeFolder.h"
#include "Model/AppInfo.h"
#include "App/OverviewCardVisibility.h"
#include "Model/AppModel.h"
#include "App/ProcessArguments.h"
#include "App/Shell/SettingsShortcutField.h"
#include "UI/StatusItem/StatusItemText.h"
#include "Core/Runtime/RealTimeMainLoop.h"
#include "Debug/LiveSceneRenderer.h"
#include "Debug/SnapshotRunner.h"
#include "Debug/SnapshotWorkerProcesses.h"
#include "Mascot/Render/MascotSharedFrames.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/ProbeWindow.h"
#include "UI/Snapshots/Probes/LiveProbes.h"
#include "UI/Snapshots/Probes/PerfHarness.h"
#include "UI/Screens/Settings/SettingsMenuBarPreview.h"

#include <cstdlib>
#include <iostream>

namespace qelvane {

int SnapshotModes::fromCommandLine(const LaunchOptions& options)
{
    // The graphics layer makes the GUI application (offscreen without a display) on the first render
    // that needs one, so a listing or a run with nothing to draw never touches the window system.
    return run(options, {SnapshotRegistry::standard(), currentProcessArguments(), std::cout, std::cerr});
}

int SnapshotModes::run(const LaunchOptions& options, const Io& io)
{
    // The live probes host widgets: their application comes before anything makes a plainer one.
    const QaSwitches& qa = options.qa;
    const bool liveProbe = LiveProbes::first([&qa](const char* name) { return qa.has(name); }).has_value();
    if (liveProbe)
        views::ensureWidgetApplication();
    // A run that probes or checks measures this process: it draws everything itself.
    const bool probing = liveProbe || qa.has("QELVANE_SKY_RASTER_CHECK") || qa.has("QELVANE_TICKER_CHECK") ||
        qa.has("QELVANE_SKY_PERF");
    // Read here, not at start-up: the parent hands it to its render processes, which have no other options.
    const std::optional<std::string> workerText =
        HomeFolder::processEnvironment(SnapshotWorkerProcesses::workerVariable);
    const std::optional<int> workerChannel =
        SnapshotWorkerProcesses::workerChannel(workerText ? workerText->c_str() : nullptr);
    SnapshotWorkerProcesses workers(io.launchArguments);
    const std::optional<std::string> processesText = qa.value(SnapshotWorkerProcesses::processesVariable);
    const std::size_t processes = probing || workerChannel || io.launchArguments.empty()
        ? 1
        : SnapshotWorkerProcesses::processCount(processesText ? processesText->c_str() : nullptr,
                                                SnapshotWorkerProcesses::processors());
    // The models' loop: nothing is started, but their stores are bound to a loop on this thread.
    RealTimeMainLoop loop;
    SettingsShortcutField::installStill();
    SettingsMenuBarPreview::installMetricText(statusText); // the tray preview shows the tray's own text
    LiveSceneRenderer renderer(MetricsFixtures::referenceDate());
    const AppInfo& info = AppInfo::current();
    SnapshotRunner runner({
        .registry = io.registry,
        .makeModel = [&loop, &io, &qa](MetricsFixture fixture) -> std::shared_ptr<AppModel> {
            std::shared_ptr<AppModel> model = AppModel::snapshot(fixture, loop, io.launchArguments);
            model->setQaSwitches(qa);
            model->setCardVisibility(overviewCardShown);
            return model;
        },
        .renderer = renderer,
        .app = info.name + " " + info.version + " (" + info.build + ")",
        .out = io.out,
        .err = io.err,
        .processes = processes,
        .workers = &workers,
        .captureOutput = SnapshotWorkerProcesses::captureOutput,
        .beforeWorkers = [] { gfx::ensureGuiApplication(); },
        .qa = qa,
    });
    const MetricsFixture fixture = options.fixture.value_or(MetricsFixture::normal);
    // Scenes build a model each: their renderers share the mascot frames one of them drew.
    MascotSharedFrames::setEnabled(true);
    if (const auto* snapshot = std::get_if<LaunchOptions::Snapshot>(&options.mode)) {
        // What the graphics application prints once when it starts (Qt's warnings) the parent prints, so a
        // render process starts it with its output dropped, and the parent starts its own.
        if (workerChannel) {
            std::string dropped, droppedErrors;
            SnapshotWorkerProcesses::captureOutput([] { gfx::ensureGuiApplication(); }, dropped, droppedErrors);
            return runner.serve(snapshot->directory, fixture, options.sceneFilter, SnapshotChannel(*workerChannel));
        }
        return runner.run(snapshot->directory, fixture, options.sceneFilter);
    }
    if (std::holds_alternative<LaunchOptions::ListScenes>(options.mode))
        return runner.list(fixture, options.sceneFilter);
    return 1;
}

} // namespace qelvane
