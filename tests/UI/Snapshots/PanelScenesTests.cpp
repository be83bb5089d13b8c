/*
 * Checks the catalogue of header and panel scenes and the sample data behind it. Scenes are
 * compared by name, order and appearance, and some are built so that their effect on the harness
 * model's navigation can be read back. That effect tells scenes on the shared model from those
 * with a model of their own. The data tests look at process lists, histories with holes, and
 * battery, disk and network variations without rendering. The components sheet is checked at the
 * end, first its sample numbers, then its images.
 */
#include "UI/PanelRootHarness.h"

#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/ComponentsSheet.h"
#include "UI/Snapshots/PanelScenes.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace qelvane {
namespace panel_scenes_test {

std::vector<std::string> namesOf(const std::vector<ProcessRow>& rows)
{
    std::vector<std::string> out;
    for (const ProcessRow& r : rows)
        out.push_back(r.name);
    return out;
}

// Builds the view only for its side effect and throws it away: a scene on the shared model sets
// that model's tab and detail while building. std::get throws if the scene holds something other
// than view content.
void build(const SnapshotScene& scene)
{
    (void)std::get<SnapshotScene::ViewContent>(scene.content).build(SnapshotAppearance::light);
}

const SnapshotScene& named(const std::vector<SnapshotScene>& scenes, const std::string& name)
{
    const auto it = std::ranges::find(scenes, name, &SnapshotScene::name);
    EXPECT_NE(it, scenes.end()) << name;
    return *it;
}

// Gives each point's time in seconds from the reference date, so points before it are negative.
// Rounding removes the small error of subtracting large doubles, which is what lets has() compare
// with ==.
std::vector<double> timesOf(const MetricHistory& h)
{
    std::vector<double> out;
    const double reference = MetricsFixtures::referenceDate().secondsSinceReferenceDate();
    for (int64_t i = 0; i < h.count(); ++i)
        out.push_back(std::round(h.time(i) - reference));
    return out;
}

bool has(const std::vector<double>& times, double t) { return std::ranges::find(times, t) != times.end(); }

} // namespace panel_scenes_test

using namespace panel_scenes_test;

TEST(PanelScenesTest, TheMasterListBeginsWithTheHeaderAndPanelScenesInOrder)
{
    uitest::PanelHarness h;
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes({*h.model, MetricsFixture::normal});
    std::vector<std::string> first;
    // Stops at 56 names or at the end of a shorter list, so a missing scene shows as a difference
    // and not as a read past the end.
    for (std::size_t i = 0; i < 56 && i < scenes.size(); ++i)
        first.push_back(scenes[i].name);
    // Four phases times four presets give 16 names, with the preset changing fastest. The 40 names
    // below bring the list to the 56 taken above: nine more headers, then 31 panel scenes.
    std::vector<std::string> expected;
    for (const char* phase : {"dawn", "day", "dusk", "night"})
        for (const char* preset : {"calm", "breezy", "heatwave", "rain"})
            expected.push_back(std::string("header-") + phase + "-" + preset);
    for (const char* name : {"header-day-storm",
                             "header-day-offline",
                             "header-night-storm",
                             "header-night-offline",
                             "header-day-goldenfish",
                             "header-night-goldenfish-caught",
                             "header-day-coin-pickup",
                             "header-compact-day",
                             "header-compact-night",
                             "panel-overview",
                             "panel-overview-stress",
                             "panel-overview-hot",
                             "panel-overview-panic",
                             "panel-overview-idle",
                             "panel-overview-lowBattery",
                             "panel-overview-offline",
                             "panel-overview-desktop",
                             "panel-overview-night",
                             "panel-overview-dawn",
                             "panel-detail-cpu",
                             "panel-detail-memory",
                             "panel-detail-network",
                             "panel-detail-disk",
                             "panel-detail-battery",
                             "panel-detail-heat",
                             "panel-detail-gpu",
                             "panel-detail-qelreport",
                             "panel-detail-weather",
                             "panel-detail-cpu-stress",
                             "panel-detail-memory-stress",
                             "panel-detail-heat-stress",
                             "panel-detail-battery-stress",
                             "panel-detail-battery-desktop",
                             "panel-overview-plugged",
                             "panel-detail-battery-plugged",
                             "panel-detail-disk-dmg",
                             "panel-detail-network-vpn",
                             "panel-overview-vpn",
                             "panel-overview-helper-culprit",
                             "panel-processes-helper-culprit"})
        expected.push_back(name);
    EXPECT_EQ(first, expected);

    // No name twice, and the blocks the master list appends are in it.
    std::set<std::string> seen;
    // insert() reports false for a name already in the set, which points at the second use of it.
    // The lookups by name in these tests would find only the first.
    for (const SnapshotScene& s : scenes)
        EXPECT_TRUE(seen.insert(s.name).second) << s.name;
    for (const char* name : {"components", "panel-detail-gpu-gap", "panel-processes-search-all",
                             "panel-overview-sprint", "panel-overview-busiest-gpu"})
        EXPECT_TRUE(seen.contains(name)) << name;
}

TEST(PanelScenesTest, AppearancesAndOwnDatesFollowTheRows)
{
    uitest::PanelHarness h;
    const std::vector<SnapshotScene> scenes = PanelScenes::scenes({*h.model, MetricsFixture::normal});
    // Eight scenes are drawn in light only; the other 23 of the 31 must list light before dark.
    const std::set<std::string> lightOnly{"panel-overview-night",          "panel-overview-dawn",
                                          "panel-detail-battery-desktop",  "panel-overview-plugged",
                                          "panel-detail-battery-plugged",  "panel-overview-vpn",
                                          "panel-overview-helper-culprit", "panel-processes-helper-culprit"};
    ASSERT_EQ(scenes.size(), 31u);
    for (const SnapshotScene& s : scenes) {
        const std::vector<SnapshotAppearance> expected = lightOnly.contains(s.name)
            ? std::vector{SnapshotAppearance::light}
            : std::vector{SnapshotAppearance::light, SnapshotAppearance::dark};
        EXPECT_EQ(s.appearances, expected) << s.name;
        EXPECT_EQ(s.scale, 2) << s.name;
    }
}

// Scenes sharing the run's model set its page at every render; a scene without a detail closes one.
TEST(PanelScenesTest, APanelSceneWithoutADetailClosesOneASharingSceneOpened)
{
    uitest::PanelHarness h;
    // Both scenes work on the harness's own model, so what a build does to the page can be read
    // through h.nav().
    const PanelScenes::SharedModel model = PanelScenes::borrow(*h.model);
    const SnapshotScene detail = PanelScenes::panel("a", model, PanelTab::overview, MetricDetail::memory, std::nullopt,
                                                    {SnapshotAppearance::light});
    const SnapshotScene plain = PanelScenes::panel("b", model, PanelTab::overview, std::nullopt, std::nullopt,
                                                   {SnapshotAppearance::light});
    // Starts on another tab, so the tab check below cannot pass unless the build really switched
    // it.
    h.nav().show(PanelTab::shop);
    build(detail);
    EXPECT_EQ(h.nav().tab.get(), PanelTab::overview);
    EXPECT_EQ(h.nav().detail.get(), MetricDetail::memory);
    // Builds on the page the first scene left open. If a scene without a detail did not clear it,
    // its picture would depend on which scene ran before.
    build(plain);
    EXPECT_EQ(h.nav().detail.get(), std::nullopt);
}

// Only the scenes on the run's own model follow --fixture: those set that model's page when they render.
TEST(PanelScenesTest, TheRunsFixtureReachesOnlyTheContextModelScenes)
{
    uitest::PanelHarness h;
    const std::vector<SnapshotScene> scenes = PanelScenes::scenes({*h.model, MetricsFixture::hot});
    std::vector<std::string> onContext;
    for (const SnapshotScene& s : scenes) {
        // Settings serves as a marker, set again before each build. A scene on the harness model
        // moves the tab away from it; a scene with a model of its own leaves it standing.
        h.nav().show(PanelTab::settings);
        build(s);
        if (h.nav().tab.get() != PanelTab::settings)
            onContext.push_back(s.name);
    }
    EXPECT_EQ(onContext,
              (std::vector<std::string>{"panel-overview", "panel-overview-night", "panel-overview-dawn",
                                        "panel-detail-cpu", "panel-detail-memory", "panel-detail-network",
                                        "panel-detail-disk", "panel-detail-battery", "panel-detail-heat",
                                        "panel-detail-gpu", "panel-detail-qelreport", "panel-detail-weather"}));
}

// The count of whole eight-second steps grows by one per step, so its remainder by 3 runs through
// 0, 1 and 2. One of the instants 0, 8 or 16 seconds after the reference must therefore leave 2,
// which is why 16 is the upper bound.
TEST(PanelScenesTest, TheSprintInstantIsTheFirstEightSecondStepLeavingTwo)
{
    const Date reference = MetricsFixtures::referenceDate();
    const Date t = PanelScenes::sprintInstant();
    const double after = t.secondsSinceReferenceDate() - reference.secondsSinceReferenceDate();
    EXPECT_GE(after, 0);
    EXPECT_LE(after, 16);
    EXPECT_EQ(std::fmod(after, 8), 0);
    const auto remainder = [](Date d) {
        // Multiplying by 0.125 divides by eight, and trunc drops the part of a step already begun.
        return static_cast<long long>(std::trunc(d.secondsSinceReferenceDate() * 0.125)) % 3;
    };
    EXPECT_EQ(remainder(t), 2);
    // Tries each step before the chosen one, which shows that it is the first match and not merely
    // a match.
    for (double earlier = 0; earlier < after; earlier += 8)
        EXPECT_NE(remainder(reference.addingSeconds(earlier)), 2) << earlier;
}

TEST(PanelScenesTest, SearchAllHasTwentyRowsWithTrackerOnlyInTheFullList)
{
    const ProcessMetrics p = PanelScenes::searchAllProcesses();
    // The full list is optional and is dereferenced on the next line.
    ASSERT_TRUE(p.all.has_value());
    const std::vector<ProcessRow>& all = *p.all;
    ASSERT_EQ(all.size(), 20u);
    const std::vector<std::string> names = namesOf(all);
    // The two short lists hold the first 15 rows of the full list in the same order. The bound of
    // 15 is within range because the size was asserted above.
    const std::vector<std::string> firstFifteen(names.begin(), names.begin() + 15);
    EXPECT_EQ(namesOf(p.topCPU), firstFifteen);
    EXPECT_EQ(namesOf(p.topMemory), firstFifteen);
    EXPECT_EQ(p.topCPU.front().name, "code");
    EXPECT_EQ(p.topCPU.back().name, "evince");
    // The total is a number of its own and far above the 20 rows listed, so it must not be derived
    // from the list's size.
    EXPECT_EQ(p.totalCount, std::optional<int64_t>(412));
    // 3.2 * 1024^3 is 3435973836.8, and the whole bytes are kept.
    EXPECT_EQ(all[0].memoryBytes, 3'435'973'836u);
    EXPECT_EQ(all[0].cpuPercent, 14.0);
    // The value fits a fall of 0.7 per row: 14 - 17 * 0.7 is 2.1 apart from rounding. The
    // comparison is exact, so computing it in another order, such as by repeated subtraction, may
    // change the last digits and fail.
    EXPECT_EQ(all[17].cpuPercent, 2.1000000000000014);
    EXPECT_EQ(all[17].name, "gnome-text-editor");
    EXPECT_EQ(all[18].name, "tracker-miner-fs-3");
    EXPECT_EQ(all[19].name, "tracker-extract-3");
    for (const ProcessRow& row : all) {
        EXPECT_EQ(row.user, "orwen");
        EXPECT_EQ(row.executablePath.has_value(), row.name == "tracker-miner-fs-3") << row.name;
        EXPECT_FALSE(row.bundlePath.has_value());
    }
    // The tracker rows sit at 18 and 19, beyond the 15 of the short lists. A search that finds
    // them must have read the full list.
    for (const auto* list : {&p.topCPU, &p.topMemory})
        for (const ProcessRow& row : *list)
            EXPECT_EQ(row.name.find("tracker"), std::string::npos);
}

TEST(PanelScenesTest, GapSeriesLeaveTheirHolesAndRestartThere)
{
    const std::vector<PanelScenes::Series> a = PanelScenes::gapSeriesA();
    ASSERT_EQ(a.size(), 2u);
    for (const PanelScenes::Series& s : a) {
        const std::vector<double> times = timesOf(s.history);
        // The counts fit a point every two seconds: -58 to -38 gives 11, and -12 to 0 gives 7.
        ASSERT_EQ(times.size(), 18u) << "11 before the hole, 7 after";
        EXPECT_FALSE(has(times, -36));
        EXPECT_FALSE(has(times, -14));
        EXPECT_TRUE(has(times, -38));
        EXPECT_TRUE(has(times, -12));
        // A run starts at the first point and right after the hole, nowhere else.
        for (int64_t i = 0; i < s.history.count(); ++i)
            EXPECT_EQ(s.history.startsRun(i), i == 0 || i == 11) << i;
        // The hole from -38 to -12 lasts 26 seconds, far more than 4.4, so a new run starts there.
        // Steps of two seconds stay below the limit and keep the line joined.
        EXPECT_EQ(s.history.maxGap(), 4.4);
    }
    EXPECT_EQ(a[0].key, HistoryKey::gpu);
    // Index 17 is the last of the 18 points, at time 0, where the wave adds nothing and only the
    // base 0.18 and the raise of 0.2 are left.
    EXPECT_NEAR(a[0].history.value(17), 0.18 + 0.2, 1e-12) << "raised after the hole; sin(0) = 0";

    const std::vector<PanelScenes::Series> b = PanelScenes::gapSeriesB();
    ASSERT_EQ(b.size(), 4u);
    // Both ends count, so 18 seconds at one point per second make 19 points.
    EXPECT_EQ(b[0].history.count(), 19) << "CPU: the last 18 s every second";
    const std::vector<double> gpu = timesOf(b[1].history);
    // 14 points end at -52 and 9 begin at -16, so index 14 is the first one after the hole.
    EXPECT_EQ(gpu.size(), 14u + 9u);
    EXPECT_TRUE(has(gpu, -52));
    EXPECT_TRUE(has(gpu, -16));
    EXPECT_FALSE(has(gpu, -50));
    EXPECT_TRUE(b[1].history.startsRun(14)) << "the chart breaks after -52";
    EXPECT_NEAR(b[1].history.value(14), 0.16 + 0.1 * std::sin(0.25 * -16), 1e-12)
        << "the first point after is not raised";
    // The last two series have no hole. The loop starts at 1 because the first point begins a run
    // in any case.
    for (const std::size_t i : {std::size_t{2}, std::size_t{3}}) {
        EXPECT_EQ(b[i].history.count(), 46);
        for (int64_t k = 1; k < b[i].history.count(); ++k)
            EXPECT_FALSE(b[i].history.startsRun(k));
    }
}

TEST(PanelScenesTest, StoredSeriesReachTheModelsCharts)
{
    uitest::PanelHarness h;
    // Each series carries the key under which it is stored, so the store needs nothing else to
    // file it.
    for (PanelScenes::Series& s : PanelScenes::gapSeriesA())
        h.model->metrics().setHistory(s.key, s.history);
    // The series is generated a second time for the comparison, so this also requires gapSeriesA
    // to give equal data on each call.
    EXPECT_EQ(h.model->metrics().history(HistoryKey::gpu), PanelScenes::gapSeriesA()[0].history);
}

TEST(PanelScenesTest, DataVariationsChangeOnlyTheirPart)
{
    const MetricsSnapshot normal = MetricsFixtures::snapshot(MetricsFixture::normal);
    const MetricsSnapshot plugged = PanelScenes::pluggedInSample();
    // The battery is optional, and the checks below dereference it.
    ASSERT_TRUE(plugged.battery.has_value());
    EXPECT_EQ(plugged.battery->percent, 100);
    // Plugged in and full, but not charging: a third state beside charging and running on battery,
    // so there is no remaining time to show either.
    EXPECT_TRUE(plugged.battery->pluggedIn && plugged.battery->fullyCharged && !plugged.battery->charging);
    EXPECT_EQ(plugged.battery->adapterWatts, 96);
    EXPECT_FALSE(plugged.battery->timeRemainingMin.has_value());
    // A field the variation does not touch must still match the normal fixture.
    EXPECT_EQ(plugged.battery->cycles, normal.battery->cycles);

    const MetricsSnapshot image = PanelScenes::diskImageSample();
    // The image is one extra volume, appended after the normal ones, which is why back() finds it
    // below.
    ASSERT_EQ(image.disks.volumes.size(), normal.disks.volumes.size() + 1);
    const VolumeInfo& v = image.disks.volumes.back();
    EXPECT_EQ(v.name, "Ubuntu 24.04.1 LTS amd64");
    EXPECT_EQ(v.path, "/media/orwen/Ubuntu 24.04.1 LTS amd64");
    EXPECT_TRUE(v.isReadOnly && v.isRemovable && !v.isInternal && !v.isRoot);
    EXPECT_EQ(PanelScenes::vpnSample().network.vpnInterface, "wg0");
}

TEST(PanelScenesTest, MascotScenesAndTheSearchSceneInTheirAppearances)
{
    const std::vector<SnapshotScene> mascot = PanelScenes::mascotScenes();
    // Fatal, because the entries are indexed right after; the same goes for the five metrics
    // scenes below.
    ASSERT_EQ(mascot.size(), 2u);
    EXPECT_EQ(mascot[0].name, "panel-overview-sprint");
    EXPECT_EQ(mascot[0].appearances.size(), 2u);
    EXPECT_EQ(mascot[1].name, "panel-overview-busiest-gpu");
    EXPECT_EQ(mascot[1].appearances, std::vector{SnapshotAppearance::light});
    const std::vector<SnapshotScene> metrics = PanelScenes::metricsScenes();
    ASSERT_EQ(metrics.size(), 5u);
    EXPECT_EQ(metrics[2].name, "panel-detail-heat-nosensor");
    EXPECT_EQ(metrics[3].name, "panel-overview-reopen-gaps");
    EXPECT_EQ(metrics[4].name, "panel-overview-nosensor");
    EXPECT_EQ(PanelScenes::perfPanelScenes().at(0).name, "panel-processes-search-all");
}

TEST(ComponentsSheetTest, SampleLoadsAndMemorySegments)
{
    // Each value lies 0.3515 above the one before, less 0.95 whenever the cycle wraps: 0.783 +
    // 0.3515 - 0.95 = 0.1845.
    const std::vector<double> expected{0.08,  0.4315, 0.783, 0.1845, 0.536, 0.8875, 0.289, 0.6405,
                                       0.992, 0.3935, 0.745, 0.1465, 0.498, 0.8495, 0.251, 0.6025};
    const std::vector<double> loads = ComponentsSheet::loads(16);
    ASSERT_EQ(loads.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(loads[i], expected[i], 1e-12) << i;
    EXPECT_TRUE(ComponentsSheet::loads(0).empty());
    const std::vector<double> eight = ComponentsSheet::loads(8);
    // A shorter request must give the start of a longer one, so a value depends on its index and
    // not on how many are asked for.
    EXPECT_TRUE(std::equal(eight.begin(), eight.end(), loads.begin()));
    // At index 27 the sum is 0.08 + 27 * 0.3515 - 9 * 0.95 = 1.0205, which is cut to 1.0. None of
    // the first 16 values reaches the limit.
    EXPECT_EQ(ComponentsSheet::loads(28)[27], 1.0) << "the clamp";

    // The fractions are parts of the whole bar, so a sum of 0.62 leaves 0.38 of it empty.
    double sum = 0;
    for (const BarSegment& s : ComponentsSheet::memorySegments())
        sum += s.fraction;
    EXPECT_NEAR(sum, 0.62, 1e-12);
    EXPECT_EQ(ComponentsSheet::memorySegments().back().title, "Cached files");
    EXPECT_TRUE(ComponentsSheet::memorySegments().back().hatched);
}

TEST(ComponentsSheetTest, RendersAt520PointsInBothAppearances)
{
    gfx::ensureGuiApplication();
    // The scene lists light only, yet dark is rendered below as well: the appearance passed to the
    // renderer decides, not the list.
    const SnapshotScene scene = SnapshotScene::view("components", std::nullopt, {SnapshotAppearance::light},
                                                    [](SnapshotAppearance) { return views::View(ComponentsSheet{}); });
    const auto light = views::renderViewScene(scene, SnapshotAppearance::light,
                                              {.isSnapshot = true, .displayDate = {}});
    const auto dark = views::renderViewScene(scene, SnapshotAppearance::dark, {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(light && dark);
    // 520 points at two pixels each.
    EXPECT_EQ(light->widthPx(), 1040);
    EXPECT_EQ(light->heightPx(), dark->heightPx());
    EXPECT_GT(light->heightPx(), 600 * 2);
    EXPECT_FALSE(light->pixelsEqual(*dark));
}

} // namespace qelvane
