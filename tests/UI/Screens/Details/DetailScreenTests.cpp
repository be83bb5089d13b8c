/*
 * Mounts detail pages in the panel harness and inspects the node tree they produce. The helpers
 * count and countOf search that tree for component types, while change edits a copy of the metrics
 * sample and applies it to the store. Tests that need special metrics call change before mounting,
 * so the first build already sees them. The cases cover the chart range on reopening, pages with
 * and without a range picker, missing hardware, leaving with the keyboard, and the rows and
 * dividers of the process, GPU and CPU sections.
 */
#include "UI/PanelRootHarness.h"

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/Components/QelSegmented.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Details/CPUDetail.h"
#include "UI/Screens/Details/DetailScreen.h"
#include "UI/Screens/Details/GPUDetail.h"
#include "UI/Screens/Details/TopProcessesSection.h"
#include "UI/Screens/Root/StandInPages.h"

#include <gtest/gtest.h>

#include <functional>

namespace qelvane {
namespace detail_screen_test {

using namespace views;

// Walks the tree depth first and counts the starting node too. The search goes on below a match,
// so nested matches are counted separately.
std::size_t count(const Node& node, const std::function<bool(const Node&)>& match)
{
    std::size_t n = match(node) ? 1 : 0;
    for (const auto& child : node.children())
        n += count(*child, match);
    return n;
}

// Recognises a component by the dynamic type of its node's description, template arguments
// included, so QelSegmented<HistoryRange> does not match a segmented control over another type.
// The host must be mounted, as its root is dereferenced.
template<class C>
std::size_t countOf(const uitest::PanelHarness& h)
{
    return count(*h.host->root(),
                 [](const Node& n) { return dynamic_cast<const ComponentDesc<C>*>(&n.desc()) != nullptr; });
}

// Edits a copy of the current sample, so fields the edit leaves alone keep their values. Callers
// pass the kinds that correspond to the fields they touch. It settles only when a host exists,
// which allows calls before mounting.
void change(uitest::PanelHarness& h, const std::function<void(MetricsSnapshot&)>& edit, MetricKinds kinds)
{
    MetricsSnapshot sample = h.model->metrics().snapshot();
    edit(sample);
    h.model->metrics().apply(std::move(sample), kinds, true);
    if (h.host)
        h.settle();
}

TEST(DetailScreenTest, EveryOpeningStartsAtOneMinute)
{
    uitest::PanelHarness h;
    // A manual clock puts time under the test's control, so the closing of the page can be stepped
    // through without waiting. It is installed before the detail opens.
    auto clock = std::make_shared<ManualAnimationClock>(10);
    h.mountAt(View(OverviewTab{}), {352, 900}, h.env(true));
    h.host->setClock(clock);
    h.nav().detail.set(MetricDetail::cpu);
    h.settle();
    ASSERT_NE(h.component<DetailScreen>(), nullptr);
    EXPECT_EQ(h.local<DetailScreen>().range.peek(), HistoryRange::oneMinute);
    // Moves away from the default, so the check after reopening can tell a fresh start from a
    // remembered range.
    h.local<DetailScreen>().range.set(HistoryRange::fifteenMinutes);
    h.settle();
    EXPECT_EQ(h.local<DetailScreen>().range.peek(), HistoryRange::fifteenMinutes);

    h.nav().detail.set(std::nullopt);
    h.settle();
    // Two seconds pass on the manual clock before the closed page is expected to be gone from the
    // tree. That absence matters: a page still mounted could keep its old range.
    clock->setTime(12);
    h.settle();
    EXPECT_EQ(h.component<DetailScreen>(), nullptr);
    h.nav().detail.set(MetricDetail::cpu);
    h.settle();
    ASSERT_NE(h.component<DetailScreen>(), nullptr);
    EXPECT_EQ(h.local<DetailScreen>().range.peek(), HistoryRange::oneMinute);
}

TEST(DetailScreenTest, RangePickerOnlyWhereThereIsSomethingToChart)
{
    struct Case {
        MetricDetail metric;
        bool dropGPU;
        bool dropBattery;
        bool picker;
        bool dropSensors = false; // no temperature and no thermal state
    };
    // GPU and heat appear both with and without data, which shows that the picker depends on the
    // data and not only on the metric. Weather and the report have no picker even though nothing
    // was dropped for them.
    const std::vector<Case> cases{
        {MetricDetail::cpu, false, false, true},      {MetricDetail::memory, false, false, true},
        {MetricDetail::network, false, false, true},  {MetricDetail::gpu, false, false, true},
        {MetricDetail::gpu, true, false, false},      {MetricDetail::battery, false, true, false},
        {MetricDetail::weather, false, false, false}, {MetricDetail::qelReport, false, false, false},
        {MetricDetail::heat, false, false, true},     {MetricDetail::heat, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Serves as the expected result too: the title row must call a metric unavailable exactly
        // in the cases where its data was dropped.
        const bool dropped = c.dropGPU || c.dropBattery || c.dropSensors;
        SCOPED_TRACE(std::string(rawValue(c.metric)) + (dropped ? " unavailable" : ""));
        uitest::PanelHarness h;
        if (c.dropGPU)
            change(
                h, [](MetricsSnapshot& s) { s.gpu.reset(); }, MetricKinds::gpu);
        if (c.dropBattery)
            change(
                h, [](MetricsSnapshot& s) { s.battery.reset(); }, MetricKinds::battery);
        if (c.dropSensors)
            change(
                h,
                [](MetricsSnapshot& s) {
                    s.thermal = ThermalMetrics::empty();
                    s.thermal.stateKnown = false;
                },
                MetricKinds::sensors);
        h.mountAt(View(DetailScreen{c.metric}), {352, 900}, h.env(true));
        EXPECT_EQ(countOf<QelSegmented<HistoryRange>>(h), c.picker ? 1u : 0u);
        EXPECT_EQ(DetailTitleRow::unavailable(c.metric, *h.model), dropped);
        // The title must be there in each case, including the unavailable ones.
        EXPECT_NE(h.text(std::string(detailTitle(c.metric))), nullptr);
    }
    // Only the battery symbol depends on availability here; the GPU keeps the same symbol either
    // way.
    EXPECT_EQ(DetailTitleRow::symbol(MetricDetail::battery, true), "battery.0percent");
    EXPECT_NE(DetailTitleRow::symbol(MetricDetail::battery, false), "battery.0percent");
    EXPECT_EQ(DetailTitleRow::symbol(MetricDetail::gpu, true), DetailTitleRow::symbol(MetricDetail::gpu, false));
}

TEST(DetailScreenTest, TheMissingGPUShowsTheNoteAlone)
{
    uitest::PanelHarness h;
    change(
        h, [](MetricsSnapshot& s) { s.gpu.reset(); }, MetricKinds::gpu);
    h.mountAt(View(DetailScreen{MetricDetail::gpu}), {352, 900}, h.env(true));
    EXPECT_NE(h.text(GPUDetail::unavailableText), nullptr);
    EXPECT_EQ(countOf<DetailHero>(h), 0u);
    // The one section left is the one that carries the note; the hero block is gone.
    EXPECT_EQ(countOf<DetailSection>(h), 1u);
}

TEST(DetailScreenTest, SectionEntranceDelays)
{
    // The delays start at 0.22 and grow by 0.04 per index, so index 3 gives 0.22 + 3 × 0.04 =
    // 0.34.
    const std::vector<double> expected{0.22, 0.26, 0.30, 0.34};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(SectionEntrance::delay(i), expected[static_cast<std::size_t>(i)], 1e-12);
}

TEST(DetailScreenTest, BackWithAltLeftAndNoSwipeMonitorInSnapshots)
{
    gfx::ensureGuiApplication();
    // The snapshot flag decides only whether the swipe monitor runs. The keyboard behaviour must
    // be the same in both passes.
    for (bool snapshot : {true, false}) {
        SCOPED_TRACE(snapshot);
        uitest::PanelHarness h;
        // The page is mounted directly, so navigation has to be set by hand. Without this the
        // detail would already be empty and the last check would prove nothing.
        h.nav().detail.set(MetricDetail::memory);
        h.mountAt(View(DetailScreen{MetricDetail::memory}), {352, 900}, h.env(snapshot));
        EXPECT_EQ(h.local<DetailScreen>().swipe->isRunning(), !snapshot);
        // Ctrl+Left is a word move, not Back.
        InputEvent key;
        key.kind = InputEvent::Kind::keyDown;
        key.key = 0x01000012; // Qt::Key_Left
        key.modifiers = InputEvent::control;
        h.host->handle(key);
        h.settle();
        EXPECT_EQ(h.nav().detail.peek(), MetricDetail::memory);
        // The same event is sent again with only the modifier changed, so the modifier alone
        // decides between staying and going back.
        key.modifiers = InputEvent::alt;
        h.host->handle(key);
        h.settle();
        EXPECT_EQ(h.nav().detail.peek(), std::nullopt);
    }
}

// Builds a row whose memory is derived from its CPU value: 50 percent gives 50 × 1e8, or
// 5,000,000,000 bytes. Rows therefore sort the same way by either figure.
ProcessRow process(int32_t pid, double cpu)
{
    ProcessRow row;
    row.pid = pid;
    row.name = "proc" + std::to_string(pid);
    row.cpuPercent = cpu;
    row.memoryBytes = static_cast<std::uint64_t>(cpu * 1e8);
    return row;
}

TEST(TopProcessesSectionTest, RowsDividersAndTheEmptyNote)
{
    struct Case {
        int processes;
        int limit;
        std::size_t rows;
    };
    // The expected rows are the smaller of the process count and the limit: 8 processes with limit
    // 5 give 5 rows, and 2 processes give 2.
    for (const Case& c : std::vector<Case>{{8, 5, 5}, {2, 5, 2}, {1, 5, 1}, {0, 5, 0}, {8, 3, 3}}) {
        SCOPED_TRACE(std::to_string(c.processes) + " of " + std::to_string(c.limit));
        uitest::PanelHarness h;
        change(
            h,
            [&](MetricsSnapshot& s) {
                s.processes.topCPU.clear();
                // CPU falls by one per row, from 50 for pid 500, so the list is already in
                // descending order and a limit keeps the lowest pids.
                for (int i = 0; i < c.processes; ++i)
                    s.processes.topCPU.push_back(process(500 + i, 50.0 - i));
            },
            MetricKinds::processes);
        h.mountAt(View(TopProcessesSection{TopProcessesSection::Key::cpu, 2, c.limit}), {352, 400}, h.env(true));
        // Dividers stand only between rows, so 5 rows have 4. Zero rows are handled apart, because
        // the count is unsigned and 0 - 1 would wrap to a huge number.
        EXPECT_EQ(countOf<RowDivider>(h), c.rows == 0 ? 0 : c.rows - 1);
        EXPECT_EQ(h.text("Process details appear in a moment.") != nullptr, c.rows == 0);
        EXPECT_NE(h.text("% of one core"), nullptr);
        // Runs to 8, the largest process count in the table, so rows beyond the limit are checked
        // to be absent as well.
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(h.text("proc" + std::to_string(500 + i)) != nullptr, i < c.rows) << i;
    }
}

TEST(GPUDetailViewTest, EngineRowsAndTheirDividers)
{
    struct Case {
        bool all;
        std::size_t dividers;
    };
    // The sparse case leaves the optional figures unset and expects no divider. The full case sets
    // cores, renderer, tiler and memory and expects three.
    for (const Case& c : {Case{false, 0}, Case{true, 3}}) {
        uitest::PanelHarness h;
        change(
            h,
            [&](MetricsSnapshot& s) {
                // Starts from a new object instead of editing the sample's GPU, so no optional
                // figure from the harness's own sample slips into the sparse case.
                GPUMetrics gpu;
                gpu.name = "Radeon 780M";
                gpu.utilization = 0.4;
                if (c.all) {
                    gpu.cores = 12;
                    gpu.renderer = 0.3;
                    gpu.tiler = 0.2;
                    gpu.memoryUsedBytes = 1ull << 30;
                }
                s.gpu = gpu;
            },
            MetricKinds::gpu);
        h.mountAt(View(GPUDetail{HistoryRange::oneMinute}), {352, 900}, h.env(true));
        EXPECT_EQ(countOf<RowDivider>(h), c.dividers);
        EXPECT_NE(h.text("Device"), nullptr);
        EXPECT_EQ(h.text("Memory in use") != nullptr, c.all);
        // The core count and the memory row appear only when their values are set, while the
        // device row and the engines note stay in both cases.
        EXPECT_EQ(h.text("12-core GPU") != nullptr, c.all);
        EXPECT_NE(h.text(GPUDetail::enginesNote), nullptr);
    }
}

} // namespace detail_screen_test
} // namespace qelvane

namespace qelvane {
namespace detail_screen_test {

TEST(CPUDetailViewTest, CoresSectionFollowsThePerCoreSetting)
{
    struct Case {
        bool perCore;
        bool noCores;
        const char* title;
        std::size_t clusters;
        std::size_t dividers; // in the cores section; the top processes add their own
        bool note;
    };
    // The setting picks the section's title, and the data picks its content. With the setting on
    // but no core data, the title stays "Cores", the note replaces the clusters and the divider
    // remains.
    const std::vector<Case> cases{
        {true, false, "Cores", 1, 1, false},
        {false, false, "Load", 0, 0, false},
        {true, true, "Cores", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(c.noCores ? " without cores" : ""));
        uitest::PanelHarness h;
        // Set before mounting, so the first build already follows the setting.
        h.model->settings().monitoring.showPerCoreCPU.set(c.perCore);
        change(
            h,
            [&](MetricsSnapshot& s) {
                if (c.noCores)
                    s.cpu.perCore.clear();
                // An empty process list draws no dividers, so those counted below belong to the
                // cores section alone.
                s.processes.topCPU.clear();
            },
            MetricKinds::cpu | MetricKinds::processes);
        h.mountAt(View(CPUDetail{HistoryRange::oneMinute}), {352, 1200}, h.env(true));
        EXPECT_NE(h.text(c.title), nullptr);
        EXPECT_EQ(countOf<CoreClusters>(h), c.clusters);
        EXPECT_EQ(countOf<RowDivider>(h), c.dividers);
        EXPECT_EQ(h.text("Per-core data isn't available yet.") != nullptr, c.note);
        // The expected number is read back from the store, so the test does not depend on how many
        // cores the harness's sample has. With the cores cleared it looks for "0 cores".
        EXPECT_NE(h.text(std::to_string(h.model->metrics().cpu().perCore.size()) + " cores"), nullptr);
    }
}

} // namespace detail_screen_test
} // namespace qelvane
