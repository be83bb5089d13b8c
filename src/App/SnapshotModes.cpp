#include "App/SnapshotModes.h"

#include "App/Model/AppInfo.h"
#include "App/OverviewCardVisibility.h"
#include "App/Model/AppModel.h"
#include "App/ProcessArguments.h"
#include "App/Shell/SettingsShortcutField.h"
#include "App/StatusItem/StatusItemText.h"
#include "Core/Runtime/RealTimeMainLoop.h"
#include "Debug/LiveSceneRenderer.h"
#include "Debug/SnapshotRunner.h"
#include "Platform/Views/ProbeWindow.h"
#include "UI/Snapshots/Probes/LiveProbes.h"
#include "UI/Snapshots/Probes/PerfHarness.h"
#include "UI/Screens/Settings/SettingsMenuBarPreview.h"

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
    if (LiveProbes::first(PerfHarness::present))
        views::ensureWidgetApplication();
    // The models' loop: nothing is started, but their stores are bound to a loop on this thread.
    RealTimeMainLoop loop;
    SettingsShortcutField::installStill();
    SettingsMenuBarPreview::installMetricText(statusText); // the tray preview shows the tray's own text
    LiveSceneRenderer renderer(MetricsFixtures::referenceDate());
    const AppInfo& info = AppInfo::current();
    SnapshotRunner runner({
        .registry = io.registry,
        .makeModel =
            [&loop, &io](MetricsFixture fixture) -> std::shared_ptr<AppModel> {
                std::shared_ptr<AppModel> model = AppModel::snapshot(fixture, loop, io.launchArguments);
                model->setCardVisibility(overviewCardShown);
                return model;
            },
        .renderer = renderer,
        .app = info.name + " " + info.version + " (" + info.build + ")",
        .out = io.out,
        .err = io.err,
    });
    const MetricsFixture fixture = options.fixture.value_or(MetricsFixture::normal);
    if (const auto* snapshot = std::get_if<LaunchOptions::Snapshot>(&options.mode))
        return runner.run(snapshot->directory, fixture, options.sceneFilter);
    if (std::holds_alternative<LaunchOptions::ListScenes>(options.mode))
        return runner.list(fixture, options.sceneFilter);
    return 1;
}

} // namespace qelvane
