/*
 * Prepares models with chosen metrics and turns them into scenes of the whole panel. The usual
 * path is to make a model from a fixture, apply a changed sample or stored histories to it, and
 * pass it to the panel builder, whose closure keeps the model alive and sets its navigation at
 * render time. Many scenes share one model, so anything that differs between them has to be set
 * inside that closure, while changes to the metrics are made before the scenes are built. Sample
 * dates hang on the fixtures' reference date, not on the current time.
 */
#include "UI/Snapshots/PanelScenes.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Processes/ProcessesSnapshotState.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Snapshots/HelperCulprits.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qelvane {

namespace panel_scenes {

const std::vector<SnapshotAppearance> kLD{SnapshotAppearance::light, SnapshotAppearance::dark};
const std::vector<SnapshotAppearance> kL{SnapshotAppearance::light};

// A model and the loop it is bound to (nothing is ever started on it).
struct HeldModel {
    // Declared before the model so that it is destroyed after it; the model is bound to this loop
    // for its whole life.
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
};

// A model whose fixture sample is changed by `edit` and handed back for `kinds`, observers told.
PanelScenes::SharedModel edited(MetricsSnapshot sample, MetricKinds kinds)
{
    // The model starts from the normal fixture, and `kinds` names the part of the sample that was
    // changed. A caller that alters another part of the sample has to pass the matching kind too.
    PanelScenes::SharedModel model = PanelScenes::makeModel(MetricsFixture::normal);
    model->metrics().apply(std::move(sample), kinds, true);
    return model;
}

// A series sampled every `step` seconds from `from` to 0, leaving out the points `skip` names.
MetricHistory series(double from, double step, double maxGap, const std::function<bool(double)>& skip,
                     const std::function<double(double)>& value)
{
    // The history is created with the default gap limit, but each append below passes `maxGap`, so
    // the limit can follow the sampling step, such as 4.4 for a step of 2 seconds.
    MetricHistory history(MetricHistory::kCapacity, MetricHistory::kDefaultMaxGap);
    const Date reference = MetricsFixtures::referenceDate();
    // Rounded, not truncated, so that a quotient just under a whole number doesn't lose a point.
    // From -58 in steps of 2 this gives 29, and the inclusive loop makes 30 points, the last one
    // exactly at the reference date.
    const int count = static_cast<int>(std::lround(-from / step));
    for (int i = 0; i <= count; ++i) {
        // Worked out from the index instead of being summed up, so rounding errors don't build up
        // along the series.
        const double t = from + step * i;
        // An empty `skip` means a series without holes; calling it unchecked would throw.
        if (skip && skip(t))
            continue;
        // Points go in from oldest to newest, with `t` at or below 0, so none lies after the
        // reference date.
        history.append(value(t), reference.addingSeconds(t), maxGap);
    }
    return history;
}

// Takes the list by value because each history is moved out of it.
void store(AppModel& model, std::vector<PanelScenes::Series> series)
{
    for (PanelScenes::Series& s : series)
        model.metrics().setHistory(s.key, std::move(s.history));
}

} // namespace panel_scenes

PanelScenes::SharedModel PanelScenes::makeModel(MetricsFixture fixture)
{
    auto held = std::make_shared<panel_scenes::HeldModel>();
    held->model = AppModel::snapshot(fixture, held->loop, {});
    AppModel* model = held->model.get();
    // The returned pointer aims at the AppModel but shares ownership of the HeldModel, so the last
    // scene to let go frees the model and its loop together.
    return SharedModel(std::move(held), model);
}

// Aliasing an empty pointer gives one that is not null yet owns nothing: it never deletes the
// model, and it doesn't keep it alive either, so the model must outlive every scene built on it.
PanelScenes::SharedModel PanelScenes::borrow(AppModel& model) { return SharedModel(SharedModel{}, &model); }

SnapshotScene PanelScenes::panel(std::string name, SharedModel model, PanelTab tab, std::optional<MetricDetail> detail,
                                 std::optional<Date> date, std::vector<SnapshotAppearance> appearances)
{
    return SnapshotScene::view(
        std::move(name), std::nullopt, std::move(appearances),
        [model = std::move(model), tab, detail, date](SnapshotAppearance) {
            // Set at every render, so scenes sharing a model never see each other's page.
            model->navigation().show(tab);
            // Set after the tab, so this value stands whatever the tab change leaves behind. An
            // empty value matters as well, since it closes the detail an earlier scene opened on
            // the same model.
            model->navigation().detail.set(detail);
            views::View root = views::View(PanelRootView{}).environment<AppModelKey>(model.get());
            // Without a date the root keeps the one given from outside.
            if (date)
                root = root.environment<views::DisplayDateKey>(*date);
            return root;
        });
}

MetricsSnapshot PanelScenes::pluggedInSample()
{
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
    // A sample without a battery is returned as it is.
    if (sample.battery) {
        BatteryMetrics& b = *sample.battery;
        b.percent = 100;
        // Full on mains power: plugged in but no longer charging, with no battery flow and no
        // remaining time, while the system still draws 24.3 W from a 96 W adapter.
        b.charging = false;
        b.pluggedIn = true;
        b.fullyCharged = true;
        b.watts = 0;
        b.systemWatts = 24.3;
        b.adapterWatts = 96;
        b.timeRemainingMin.reset();
    }
    return sample;
}

MetricsSnapshot PanelScenes::diskImageSample()
{
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
    VolumeInfo image;
    image.name = "Ubuntu 24.04.1 LTS amd64";
    image.path = "/media/orwen/Ubuntu 24.04.1 LTS amd64";
    // Only 0.18 of 12.4 GB is free, so the volume is about 98.5% full, as a read-only image tends
    // to be.
    image.totalBytes = 12'400'000'000;
    image.availableBytes = 180'000'000;
    image.isInternal = false;
    image.isRemovable = true;
    image.isRoot = false;
    image.isReadOnly = true;
    // Added behind the fixture's own volumes, which stay in the list.
    sample.disks.volumes.push_back(image);
    return sample;
}

MetricsSnapshot PanelScenes::vpnSample()
{
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
    sample.network.vpnInterface = "wg0";
    return sample;
}

std::vector<SnapshotScene> PanelScenes::scenes(const SnapshotContext& context)
{
    using namespace panel_scenes;
    // The scenes on `run` differ only in navigation and display date, both given at render time,
    // so the run's own metrics are left alone.
    const SharedModel run = borrow(context.model);
    std::vector<SnapshotScene> scenes;
    scenes.push_back(panel("panel-overview", run, PanelTab::overview, std::nullopt, std::nullopt, kLD));
    const std::pair<const char*, MetricsFixture> fixtures[] = {
        {"stress", MetricsFixture::stress},         {"hot", MetricsFixture::hot},
        {"panic", MetricsFixture::panic},           {"idle", MetricsFixture::idle},
        {"lowBattery", MetricsFixture::lowBattery}, {"offline", MetricsFixture::offline},
        {"desktop", MetricsFixture::desktop},
    };
    for (const auto& [word, fixture] : fixtures)
        scenes.push_back(panel(std::string("panel-overview-") + word, makeModel(fixture), PanelTab::overview,
                               std::nullopt, std::nullopt, kLD));
    const Date reference = MetricsFixtures::referenceDate();
    // The night scene shows 8.5 hours after the reference date and the dawn scene below 8 hours
    // before it. Only the display date moves; the samples keep their times.
    scenes.push_back(
        panel("panel-overview-night", run, PanelTab::overview, std::nullopt, reference.addingSeconds(30'600), kL));
    scenes.push_back(
        panel("panel-overview-dawn", run, PanelTab::overview, std::nullopt, reference.addingSeconds(-28'800), kL));

    const std::pair<const char*, MetricDetail> details[] = {
        {"cpu", MetricDetail::cpu},   {"memory", MetricDetail::memory},       {"network", MetricDetail::network},
        {"disk", MetricDetail::disk}, {"battery", MetricDetail::battery},     {"heat", MetricDetail::heat},
        {"gpu", MetricDetail::gpu},   {"qelreport", MetricDetail::qelReport}, {"weather", MetricDetail::weather},
    };
    for (const auto& [word, detail] : details)
        scenes.push_back(
            panel(std::string("panel-detail-") + word, run, PanelTab::overview, detail, std::nullopt, kLD));

    // One stress model serves all four details, since each scene opens its own detail when it is
    // rendered.
    const SharedModel stress = makeModel(MetricsFixture::stress);
    for (const auto& [word, detail] :
         {std::pair{"cpu", MetricDetail::cpu}, std::pair{"memory", MetricDetail::memory},
          std::pair{"heat", MetricDetail::heat}, std::pair{"battery", MetricDetail::battery}})
        scenes.push_back(panel(std::string("panel-detail-") + word + "-stress", stress, PanelTab::overview, detail,
                               std::nullopt, kLD));
    scenes.push_back(panel("panel-detail-battery-desktop", makeModel(MetricsFixture::desktop), PanelTab::overview,
                           MetricDetail::battery, std::nullopt, kL));

    const SharedModel plugged = edited(pluggedInSample(), MetricKinds::battery);
    scenes.push_back(panel("panel-overview-plugged", plugged, PanelTab::overview, std::nullopt, std::nullopt, kL));
    scenes.push_back(
        panel("panel-detail-battery-plugged", plugged, PanelTab::overview, MetricDetail::battery, std::nullopt, kL));
    scenes.push_back(panel("panel-detail-disk-dmg", edited(diskImageSample(), MetricKinds::volumes), PanelTab::overview,
                           MetricDetail::disk, std::nullopt, kLD));
    const SharedModel vpn = edited(vpnSample(), MetricKinds::network);
    scenes.push_back(
        panel("panel-detail-network-vpn", vpn, PanelTab::overview, MetricDetail::network, std::nullopt, kLD));
    scenes.push_back(panel("panel-overview-vpn", vpn, PanelTab::overview, std::nullopt, std::nullopt, kL));

    // A fresh stress model, because the culprits are put into the model itself and would otherwise
    // show up in the stress details above.
    const SharedModel culprits = makeModel(MetricsFixture::stress);
    withHelperCulprits(*culprits);
    scenes.push_back(
        panel("panel-overview-helper-culprit", culprits, PanelTab::overview, std::nullopt, std::nullopt, kL));

    // A model of its own at every render, kept until the next one (the drawn views read it).
    auto own = std::make_shared<SharedModel>();
    scenes.push_back(SnapshotScene::view("panel-processes-helper-culprit", std::nullopt, kL, [own](SnapshotAppearance) {
        *own = makeModel(MetricsFixture::stress);
        // The culprits go in again at each render, because the model has just been replaced by a
        // new one.
        withHelperCulprits(**own);
        (*own)->navigation().show(PanelTab::processes);
        // The arrow goes through the outer pointer, so get() yields the AppModel. The view holds
        // only this raw pointer, and a model local to the closure would be gone before the view is
        // drawn.
        return views::View(PanelRootView{}).environment<AppModelKey>(own->get());
    }));
    return scenes;
}

std::vector<PanelScenes::Series> PanelScenes::gapSeriesA()
{
    using panel_scenes::series;
    // Drops the twelve points from -36 to -14, so -38 is followed by -12. Those 26 seconds are far
    // beyond the limit of 4.4, and the raised level after -14 makes the two sides easy to tell
    // apart.
    const auto hole = [](double t) { return t >= -36 && t <= -14; };
    return {
        {HistoryKey::gpu,
         series(-58, 2, 4.4, hole, [](double t) { return 0.18 + 0.14 * std::sin(t / 5) + (t > -14 ? 0.2 : 0); })},
        {HistoryKey::cpuTemperature,
         series(-58, 2, 4.4, hole, [](double t) { return 58 + 6 * std::sin(t / 7) + (t > -14 ? 9 : 0); })},
    };
}

std::vector<PanelScenes::Series> PanelScenes::gapSeriesB()
{
    using panel_scenes::series;
    // The series deliberately start at different times: CPU covers only the last 18 seconds at
    // 1-second steps, the network 90 seconds, and the GPU 78 seconds with a hole. The GPU keeps
    // its points at -52 and -16, which leaves 36 seconds between them, and its raised level begins
    // at -14 because the comparison is strict.
    return {
        {HistoryKey::cpu,
         series(-18, 1, 2.2, nullptr,
                [](double t) { return 0.3 + 0.08 * std::sin(t / 2.3) + 0.04 * std::sin(1.7 * t); })},
        {HistoryKey::gpu,
         series(
             -78, 2, 4.4, [](double t) { return t > -52 && t < -16; },
             [](double t) { return 0.16 + 0.1 * std::sin(0.25 * t) + (t > -16 ? 0.12 : 0); })},
        {HistoryKey::netDown,
         series(-90, 2, 4.4, nullptr,
                [](double t) { return 2'000'000 + 900'000 * std::sin(t / 6) + 400'000 * std::sin(0.9 * t); })},
        {HistoryKey::netUp,
         series(-90, 2, 4.4, nullptr, [](double t) { return 160'000 + 70'000 * std::sin(t / 5 + 1); })},
    };
}

std::vector<SnapshotScene> PanelScenes::metricsScenes()
{
    using namespace panel_scenes;
    const SharedModel a = makeModel(MetricsFixture::normal);
    store(*a, gapSeriesA());
    const SharedModel b = makeModel(MetricsFixture::normal);
    store(*b, gapSeriesB());
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
    // Both disk rates are absent here, which is different from a rate of zero.
    sample.disks.readBps.reset();
    sample.disks.writeBps.reset();
    b->metrics().apply(std::move(sample), MetricKinds::diskIO, false);
    // A computer that reports no temperature at all (and no fans), nor a thermal state.
    const SharedModel c = makeModel(MetricsFixture::normal);
    MetricsSnapshot cold = MetricsFixtures::snapshot(MetricsFixture::normal);
    cold.thermal = ThermalMetrics::empty();
    // Set apart from the empty metrics, so that the state counts as unknown and not as a normal
    // reading.
    cold.thermal.stateKnown = false;
    c->metrics().apply(std::move(cold), MetricKinds::sensors, false);
    return {
        panel("panel-detail-gpu-gap", a, PanelTab::overview, MetricDetail::gpu, std::nullopt, kLD),
        panel("panel-detail-heat-gap", a, PanelTab::overview, MetricDetail::heat, std::nullopt, kLD),
        panel("panel-detail-heat-nosensor", c, PanelTab::overview, MetricDetail::heat, std::nullopt, kLD),
        panel("panel-overview-reopen-gaps", b, PanelTab::overview, std::nullopt, std::nullopt, kLD),
        panel("panel-overview-nosensor", c, PanelTab::overview, std::nullopt, std::nullopt, kLD),
    };
}

ProcessMetrics PanelScenes::searchAllProcesses()
{
    static const char* const names[] = {"code",
                                        "firefox",
                                        "Google Chrome Helper (Renderer)",
                                        "slack",
                                        "spotify",
                                        "dockerd",
                                        "gimp",
                                        "obsidian",
                                        "Code Helper (Plugin)",
                                        "WebKitWebProcess",
                                        "thunderbird",
                                        "signal-desktop",
                                        "rhythmbox",
                                        "shotwell",
                                        "evince",
                                        "gnome-calendar",
                                        "gnome-terminal-server",
                                        "gnome-text-editor"};
    std::vector<ProcessRow> rows;
    // The bound has to match the length of `names`; a larger one would read past the array.
    for (int i = 0; i < 18; ++i) {
        ProcessRow row;
        row.pid = 700 + i;
        row.name = names[i];
        // CPU falls from 14 to 2.1 percent and memory from 3.2 to 0.65 GiB over the eighteen rows.
        // The two tracker rows below stay under both ends, so they rank last in either order.
        row.cpuPercent = 14 - 0.7 * i;
        row.memoryBytes = static_cast<uint64_t>((3.2 - 0.15 * i) * 1073741824.0);
        row.user = "orwen";
        row.canQuit = true;
        row.threads = 12;
        rows.push_back(row);
    }
    ProcessRow miner;
    miner.pid = 812;
    miner.name = "tracker-miner-fs-3";
    miner.cpuPercent = 0.3;
    miner.memoryBytes = 225485783;
    miner.user = "orwen";
    miner.canQuit = true;
    miner.executablePath = "/usr/libexec/tracker-miner-fs-3";
    miner.threads = 9;
    rows.push_back(miner);
    // Copied from the miner to share its user and quit flag; the path is cleared further down, so
    // this row covers a process whose executable is not known.
    ProcessRow extractor = miner;
    extractor.pid = 813;
    extractor.name = "tracker-extract-3";
    extractor.cpuPercent = 0.1;
    extractor.memoryBytes = 42949672;
    extractor.executablePath.reset();
    extractor.threads = 4;
    rows.push_back(extractor);

    // Sorts a copy, leaving `rows` in its own order for the full list. The stable sort keeps equal
    // rows in that order, and the minimum stops resize from padding a short list with blank rows.
    // The cut at 15 ends at 4.2 percent CPU or 1.1 GiB, well above the tracker rows.
    const auto top = [&](auto higher) {
        std::vector<ProcessRow> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(), higher);
        sorted.resize(std::min<std::size_t>(sorted.size(), 15));
        return sorted;
    };
    ProcessMetrics processes;
    processes.topCPU = top([](const ProcessRow& a, const ProcessRow& b) { return a.cpuPercent > b.cpuPercent; });
    processes.topMemory = top([](const ProcessRow& a, const ProcessRow& b) { return a.memoryBytes > b.memoryBytes; });
    // A figure of its own, not the size of the list, which holds twenty rows.
    processes.totalCount = 412;
    processes.all = rows;
    return processes;
}

std::vector<SnapshotScene> PanelScenes::perfPanelScenes()
{
    const SharedModel model = makeModel(MetricsFixture::normal);
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
    sample.processes = searchAllProcesses();
    // The sample carries the two top lists as well as the full one, so both process kinds are
    // named.
    model->metrics().apply(std::move(sample), MetricKinds::processes | MetricKinds::allProcesses, false);
    ProcessesSnapshotState state;
    state.byMemory = true;
    state.query = "tracker";
    return {SnapshotScene::view("panel-processes-search-all", std::nullopt, panel_scenes::kLD,
                                [model, state](SnapshotAppearance) {
                                    // The search text and sort order travel in the environment, so
                                    // the model's navigation only has to show the tab.
                                    model->navigation().show(PanelTab::processes);
                                    return views::View(PanelRootView{})
                                        .environment<AppModelKey>(model.get())
                                        .environment<ProcessesSnapshotStateKey>(state);
                                })};
}

Date PanelScenes::sprintInstant()
{
    Date t = MetricsFixtures::referenceDate();
    for (;;) {
        const auto periods = static_cast<long long>(std::trunc(t.secondsSinceReferenceDate() * 0.125));
        // Adding 3 before the second remainder keeps the result between 0 and 2 for dates before
        // the epoch too. For example, 800 seconds make 100 periods, which leave 1; the next step,
        // 808, makes 101, which leave 2, and that date is returned.
        if (((periods % 3) + 3) % 3 == 2)
            return t;
        t = t.addingSeconds(8);
    }
}

std::vector<SnapshotScene> PanelScenes::mascotScenes()
{
    using namespace panel_scenes;
    const SharedModel sprint = makeModel(MetricsFixture::normal);
    MetricsSnapshot fast = MetricsFixtures::snapshot(MetricsFixture::normal);
    // The total is kept equal to user plus system, 0.6 + 0.22.
    fast.cpu.total = 0.82;
    fast.cpu.user = 0.6;
    fast.cpu.system = 0.22;
    const Date t = sprintInstant();
    fast.timestamp = t;
    // Passed as a copy and not moved, since the mascot is settled on the same sample, at the same
    // instant, in the next line.
    sprint->metrics().apply(fast, MetricKinds::all, false);
    sprint->mascot().settle(fast, t);

    const SharedModel gpu = makeModel(MetricsFixture::normal);
    // Source and mascot are chosen before settle, so the settled state belongs to them.
    gpu->settings().menuBar.speedSource.set(LoadSource::busiest);
    gpu->mascot().equip("penguin");
    MetricsSnapshot busy = MetricsFixtures::snapshot(MetricsFixture::normal);
    // CPU is held at 0.18 so that the GPU's 0.78 is the larger load of the two.
    busy.cpu.total = 0.18;
    if (busy.gpu)
        busy.gpu->utilization = 0.78;
    gpu->metrics().apply(busy, MetricKinds::all, false);
    gpu->mascot().settle(busy, busy.timestamp);

    return {
        panel("panel-overview-sprint", sprint, PanelTab::overview, std::nullopt, std::nullopt, kLD),
        panel("panel-overview-busiest-gpu", gpu, PanelTab::overview, std::nullopt, std::nullopt, kL),
    };
}

} // namespace qelvane
