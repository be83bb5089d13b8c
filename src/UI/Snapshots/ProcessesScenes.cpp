#include "UI/Snapshots/ProcessesScenes.h"

#include "App/Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Processes/ProcessesSnapshotState.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace qelvane {

namespace {

const std::vector<SnapshotAppearance> kBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

// A model of its own for a scene, on a loop of its own; nothing is started.
struct OwnModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;

    explicit OwnModel(MetricsFixture fixture) : model(AppModel::snapshot(fixture, loop, {})) {}
};

// Made on the scene's first render and kept with the scene (the views drawn keep reading it); listing the
// scenes makes none.
struct ModelSlot {
    MetricsFixture fixture;
    std::function<void(AppModel&)> prepare;
    std::shared_ptr<std::unique_ptr<OwnModel>> made = std::make_shared<std::unique_ptr<OwnModel>>();

    AppModel& get() const
    {
        if (!*made) {
            *made = std::make_unique<OwnModel>(fixture);
            if (prepare)
                prepare(*(*made)->model);
        }
        return *(*made)->model;
    }
};

views::View processesPage(AppModel& model, std::optional<ProcessesSnapshotState> state,
                          std::optional<SnapshotViewport> viewport = std::nullopt)
{
    PanelNavigation& nav = model.navigation();
    nav.show(PanelTab::processes);
    nav.detail.set(std::nullopt);
    nav.editingLayout.set(false);
    return views::View(PanelRootView{})
        .environment<AppModelKey>(&model)
        .environment<ProcessesSnapshotStateKey>(std::move(state))
        .environment<SnapshotViewportKey>(viewport);
}

} // namespace

void ProcessesScenes::withHelperCulprits(AppModel& model)
{
    static const char* const names[] = {"com.apple.WebKit.WebContent", "Google Chrome Helper (Renderer)"};
    MetricsSnapshot sample = model.metrics().snapshot();
    std::map<int32_t, std::string> renamed;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, sample.processes.topCPU.size()); ++i)
        renamed[sample.processes.topCPU[i].pid] = names[i];
    if (!renamed.empty()) {
        for (auto* list : {&sample.processes.topCPU, &sample.processes.topMemory}) {
            for (ProcessRow& row : *list) {
                const auto it = renamed.find(row.pid);
                if (it == renamed.end())
                    continue;
                row.name = it->second;
                row.user = "orwen";
                row.canQuit = true;
                row.bundlePath.reset();
                row.executablePath.reset();
            }
        }
    }
    model.metrics().apply(std::move(sample), MetricKinds::processes, true);
}

ProcessMetrics ProcessesScenes::searchAllProcesses()
{
    static const char* const names[] = {"Xcode",   "Safari",   "Google Chrome Helper (Renderer)",
                                        "Slack",   "Spotify",  "Docker",
                                        "Figma",   "Notion",   "Code Helper (Plugin)",
                                        "com.apple.WebKit.WebContent", "Mail", "Messages",
                                        "Music",   "Photos",   "Preview",
                                        "Calendar", "Terminal", "Notes"};
    std::vector<ProcessRow> rows;
    for (int i = 0; i < 18; ++i) {
        ProcessRow row;
        row.pid = 700 + i;
        row.name = names[i];
        row.cpuPercent = 14 - 0.7 * i;
        row.memoryBytes = static_cast<uint64_t>((3.2 - 0.15 * i) * 1073741824.0);
        row.user = "orwen";
        row.canQuit = true;
        row.threads = 12;
        rows.push_back(row);
    }
    ProcessRow finder;
    finder.pid = 812;
    finder.name = "Finder";
    finder.cpuPercent = 0.3;
    finder.memoryBytes = 225485783;
    finder.user = "orwen";
    finder.canQuit = true;
    finder.bundlePath = "/System/Library/CoreServices/Finder.app";
    finder.threads = 9;
    rows.push_back(finder);
    ProcessRow extension = finder;
    extension.pid = 813;
    extension.name = "FinderSyncExtension";
    extension.cpuPercent = 0.1;
    extension.memoryBytes = 42949672;
    extension.bundlePath.reset();
    extension.threads = 4;
    rows.push_back(extension);

    const auto top = [&](auto higher) {
        std::vector<ProcessRow> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(), higher);
        sorted.resize(std::min<std::size_t>(sorted.size(), 15));
        return sorted;
    };
    ProcessMetrics processes;
    processes.topCPU = top([](const ProcessRow& a, const ProcessRow& b) { return a.cpuPercent > b.cpuPercent; });
    processes.topMemory = top([](const ProcessRow& a, const ProcessRow& b) { return a.memoryBytes > b.memoryBytes; });
    processes.totalCount = 412;
    processes.all = rows;
    return processes;
}

std::vector<SnapshotScene> ProcessesScenes::scenes(AppModel& model)
{
    std::vector<SnapshotScene> scenes;
    ProcessesSnapshotState searchAll;
    searchAll.byMemory = true;
    searchAll.query = "Finder";
    const auto twentyRows = [](AppModel& own) {
        MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
        sample.processes = searchAllProcesses();
        own.metrics().apply(std::move(sample), MetricKinds::processes | MetricKinds::allProcesses, false);
    };
    scenes.push_back(SnapshotScene::view("panel-processes-search-all", std::nullopt, kBoth,
                                         [slot = ModelSlot{MetricsFixture::normal, twentyRows}, searchAll](SnapshotAppearance) {
                                             return processesPage(slot.get(), searchAll);
                                         }));
    scenes.push_back(SnapshotScene::view("panel-processes-helper-culprit", std::nullopt, {SnapshotAppearance::light},
                                         [slot = ModelSlot{MetricsFixture::stress, withHelperCulprits}](SnapshotAppearance) {
                                             return processesPage(slot.get(), std::nullopt);
                                         }));
    scenes.push_back(SnapshotScene::view("panel-viewport", std::nullopt, kBoth, [&model](SnapshotAppearance) {
        return processesPage(model, std::nullopt, SnapshotViewport{.height = 120, .offset = 60, .moreBelow = true});
    }));
    return scenes;
}

} // namespace qelvane
