#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "UI/Screens/Details/CPUDetail.h"
#include "UI/Screens/Details/DieMap.h"
#include "UI/Screens/Details/GPUDetail.h"
#include "UI/Screens/Details/HistoryRange.h"
#include "UI/Screens/Details/MemoryDetail.h"
#include "UI/Screens/Details/SwipeBackMonitor.h"
#include "UI/Screens/Details/TopProcessesSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qelvane {
namespace detail_logic_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(HistoryRangeTest, RawValuesTitlesAndPoints)
{
    struct Case {
        int raw;
        std::optional<HistoryRange> range;
        const char* title;
        std::int64_t points;
    };
    const std::vector<Case> cases{
        {60, HistoryRange::oneMinute, "1m", 60},
        {300, HistoryRange::fiveMinutes, "5m", 180},
        {900, HistoryRange::fifteenMinutes, "15m", 180},
        {0, std::nullopt, "", 0},
        {61, std::nullopt, "", 0},
        {-60, std::nullopt, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(HistoryRanges::fromRaw(c.raw), c.range);
        if (c.range) {
            EXPECT_EQ(HistoryRanges::raw(*c.range), c.raw);
            EXPECT_EQ(HistoryRanges::window(*c.range), c.raw);
            EXPECT_EQ(HistoryRanges::title(*c.range), c.title);
            EXPECT_EQ(HistoryRanges::maxPoints(*c.range), c.points);
        }
    }
    EXPECT_EQ(HistoryRanges::all.front(), HistoryRange::oneMinute);
    EXPECT_EQ(HistoryRanges::all.back(), HistoryRange::fifteenMinutes);
}

TEST(HistoryRangeTest, NiceMax)
{
    struct Case {
        std::vector<double> values;
        double floor;
        double expected;
    };
    const std::vector<Case> cases{
        {{87}, 100, 150},
        {{1}, 0, 1.5},
        {{}, 1, 1},
        {{}, 12, 15},
        {{70, 3}, 10, 100},
        {{2}, 0, 2.5},
        // A leading gap no longer hides the data after it.
        {{kNaN, 40, 70}, 10, 100},
        {{kNaN, kNaN}, 12, 15},
        {{70, kNaN}, 10, 100},
        {{0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values) + " floor " + std::to_string(c.floor));
        EXPECT_DOUBLE_EQ(niceMax(c.values, c.floor), c.expected);
    }
}

bool sameSeries(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
}

TEST(HistoryRangeTest, ChartHistoryFollowsTheLatestSample)
{
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const MetricsStore& store = model->metrics();
    ASSERT_TRUE(store.lastUpdated());
    const Date latest = *store.lastUpdated();
    struct Case {
        HistoryRange range;
        std::size_t most;
        double step;
    };
    for (const Case& c : std::vector<Case>{{HistoryRange::oneMinute, 60, 1},
                                           {HistoryRange::fiveMinutes, 180, 300.0 / 180},
                                           {HistoryRange::fifteenMinutes, 180, 5}}) {
        SCOPED_TRACE(HistoryRanges::title(c.range));
        // The fallback time is ignored once a sample is there.
        const ChartHistory chart = chartHistory(store, HistoryKey::cpu, c.range, latest.addingSeconds(5000));
        EXPECT_LE(chart.values.size(), c.most);
        EXPECT_FALSE(chart.values.empty());
        EXPECT_NEAR(chart.step, c.step, 1e-9);
        const auto direct = store.history(HistoryKey::cpu)
                                .timeline(HistoryRanges::window(c.range), HistoryRanges::maxPoints(c.range), latest);
        EXPECT_TRUE(sameSeries(chart.values, direct.values));
    }
}

views::InputEvent wheel(double dx, double dy, views::InputEvent::ScrollPhase phase, bool precise = true,
                        bool inverted = false)
{
    views::InputEvent e;
    e.kind = views::InputEvent::Kind::wheel;
    e.wheelDelta = {dx, dy};
    e.phase = phase;
    e.precise = precise;
    e.inverted = inverted;
    return e;
}

TEST(SwipeBackTest, Rule)
{
    using P = views::InputEvent::ScrollPhase;
    struct Case {
        const char* name;
        std::vector<views::InputEvent> events;
        int fires;
    };
    const std::vector<Case> cases{
        {"sum exactly 60", {wheel(0, 0, P::began), wheel(30, 0, P::changed), wheel(30, 0, P::changed)}, 0},
        {"61 goes back once", {wheel(0, 0, P::began), wheel(30, 0, P::changed), wheel(31, 0, P::changed)}, 1},
        {"never twice in one gesture",
         {wheel(0, 0, P::began), wheel(61, 0, P::changed), wheel(40, 0, P::changed), wheel(40, 0, P::changed)},
         1},
        {"a new gesture re-arms",
         {wheel(0, 0, P::began), wheel(61, 0, P::changed), wheel(0, 0, P::ended), wheel(0, 0, P::began),
          wheel(61, 0, P::changed)},
         2},
        {"negative never", {wheel(0, 0, P::began), wheel(-80, 0, P::changed), wheel(-80, 0, P::changed)}, 0},
        {"negative subtracts",
         {wheel(0, 0, P::began), wheel(50, 0, P::changed), wheel(-20, 0, P::changed), wheel(25, 0, P::changed)},
         0},
        {"diagonal adds nothing", {wheel(0, 0, P::began), wheel(45, 30, P::changed), wheel(45, 30, P::changed)}, 0},
        {"just past diagonal", {wheel(0, 0, P::began), wheel(46, 30, P::changed), wheel(46, 30, P::changed)}, 1},
        {"no phase nothing", {wheel(80, 0, P::none), wheel(80, 0, P::none)}, 0},
        {"ended and cancelled ignored", {wheel(0, 0, P::began), wheel(80, 0, P::ended), wheel(80, 0, P::cancelled)}, 0},
        {"mouse wheel never", {wheel(0, 0, P::began, false), wheel(80, 0, P::changed, false)}, 0},
        {"natural scrolling turns the sign",
         {wheel(0, 0, P::began, true, true), wheel(-61, 0, P::changed, true, true)},
         1},
        {"natural scrolling leftwards never",
         {wheel(0, 0, P::began, true, true), wheel(61, 0, P::changed, true, true)},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fires = 0;
        SwipeBackMonitor monitor;
        monitor.start([&] { ++fires; });
        for (const views::InputEvent& e : c.events)
            monitor.handle(e);
        EXPECT_EQ(fires, c.fires);
        monitor.stop();
        EXPECT_FALSE(monitor.isRunning());
    }
}

TEST(SwipeBackTest, StopForgetsTheAction)
{
    int fires = 0;
    SwipeBackMonitor monitor;
    monitor.start([&] { ++fires; });
    monitor.stop();
    monitor.handle(wheel(0, 0, views::InputEvent::ScrollPhase::began));
    monitor.handle(wheel(80, 0, views::InputEvent::ScrollPhase::changed));
    EXPECT_EQ(fires, 0);
}

ProcessRow process(int32_t pid, const std::string& name, double cpu, std::uint64_t bytes,
                   std::optional<std::string> user = "orwen")
{
    ProcessRow row;
    row.pid = pid;
    row.name = name;
    row.cpuPercent = cpu;
    row.memoryBytes = bytes;
    row.user = std::move(user);
    return row;
}

TEST(TopProcessesTest, RowsSharesAndTexts)
{
    ProcessMetrics processes;
    for (int i = 0; i < 8; ++i)
        processes.topCPU.push_back(process(100 + i, "p" + std::to_string(i), 40.0 - 4 * i, 1000));
    const auto rows = TopProcessesSection::rows(processes, TopProcessesSection::Key::cpu, 5);
    ASSERT_EQ(rows.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[i].pid, 100 + i);
    const auto shares = TopProcessesSection::shares(rows, TopProcessesSection::Key::cpu);
    EXPECT_DOUBLE_EQ(shares.front(), 1.0);
    EXPECT_DOUBLE_EQ(shares[1], 36.0 / 40.0);
    EXPECT_TRUE(TopProcessesSection::rows(processes, TopProcessesSection::Key::memory, 5).empty());

    const std::vector<ProcessRow> idle{process(1, "a", 0, 0), process(2, "b", 0, 0)};
    for (double share : TopProcessesSection::shares(idle, TopProcessesSection::Key::cpu))
        EXPECT_EQ(share, 0);

    struct Case {
        double cpu;
        const char* text;
    };
    for (const Case& c :
         std::vector<Case>{{9.96, "10.0%"}, {10, "10%"}, {4.2, "4.2%"}, {37.4, "37%"}, {180, "180%"}, {0, "0.0%"}}) {
        EXPECT_EQ(TopProcessesSection::figure(process(1, "x", c.cpu, 0), TopProcessesSection::Key::cpu), c.text);
    }
    EXPECT_EQ(TopProcessesSection::figure(process(1, "x", 0, 1610612736), TopProcessesSection::Key::memory), "1.50 GB");
    EXPECT_EQ(TopProcessesSection::note(TopProcessesSection::Key::cpu), "% of one core");
    EXPECT_EQ(TopProcessesSection::note(TopProcessesSection::Key::memory), "Memory");
    EXPECT_EQ(TopProcessesSection::tooltip(process(42, "Google Chrome Helper (Renderer)", 1, 1)),
              "Google Chrome Helper (Renderer)\nPID 42, orwen");
    EXPECT_EQ(TopProcessesSection::tooltip(process(7, "kworker", 1, 1, std::nullopt)), "kworker\nPID 7");
}

CoreLoad core(CoreKind kind, double total)
{
    CoreLoad c;
    c.kind = kind;
    c.total = total;
    return c;
}

std::vector<CoreLoad> cores(int p, int e, int unknown = 0, double load = 0.3)
{
    std::vector<CoreLoad> out;
    for (int i = 0; i < p; ++i)
        out.push_back(core(CoreKind::performance, load));
    for (int i = 0; i < e; ++i)
        out.push_back(core(CoreKind::efficiency, load));
    for (int i = 0; i < unknown; ++i)
        out.push_back(core(CoreKind::unknown, load));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].index = static_cast<int64_t>(i);
    return out;
}

TEST(CPUDetailTest, ChipLine)
{
    struct Case {
        std::optional<std::string> chip;
        std::vector<CoreLoad> cores;
        const char* text;
    };
    const std::vector<Case> cases{
        {"Apple M2 Pro", cores(8, 4), "Apple M2 Pro, 12 cores (8P + 4E)"},
        {std::nullopt, cores(8, 4), "12 cores (8P + 4E)"},
        {"Ryzen 7 7840U", cores(0, 0, 16), "Ryzen 7 7840U, 16 cores"},
        {"12th Gen Intel(R) Core(TM) i7-1260P", cores(4, 8), "12th Gen Intel Core i7-1260P, 12 cores (4P + 8E)"},
        {std::nullopt, cores(0, 0, 4), "4 cores"},
        // Unknown cores count in n but not in the breakdown.
        {std::nullopt, cores(6, 0, 2), "8 cores (6P + 0E)"},
        {std::nullopt, {}, "0 cores"},
    };
    for (const Case& c : cases) {
        SystemInfo system;
        system.chip = c.chip;
        CPUMetrics cpu;
        cpu.perCore = c.cores;
        EXPECT_EQ(CPUDetail::chipLine(system, cpu), c.text);
    }
}

TEST(CPUDetailTest, Clusters)
{
    CPUMetrics cpu;
    EXPECT_TRUE(CPUDetail::clusters(cpu).empty());
    cpu.perCore = cores(0, 0, 4);
    ASSERT_EQ(CPUDetail::clusters(cpu).size(), 1u);
    EXPECT_EQ(CPUDetail::clusters(cpu)[0].first, "All cores");
    EXPECT_EQ(CPUDetail::clusters(cpu)[0].second.size(), 4u);
    cpu.perCore = cores(2, 2, 1);
    const auto both = CPUDetail::clusters(cpu);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].first, "Performance");
    EXPECT_EQ(both[1].first, "Efficiency");
    EXPECT_EQ(both[0].second.size() + both[1].second.size(), 4u); // the unknown core is in neither
}

TEST(CPUDetailTest, CoreClustersWidthsAndSpeech)
{
    CoreClusters two{{{"Performance", {0.3, 0.4, 0.41, 0.37}}, {"Efficiency", {0.1, 0.14}}}, 4, 13, 44};
    // (300 − 4 × (6 − 1 − 1) − 13) / 6
    EXPECT_DOUBLE_EQ(two.barWidth(300), (300 - 16 - 13) / 6.0);
    EXPECT_DOUBLE_EQ(two.barWidth(20), CoreClusters::minBarWidth);
    EXPECT_DOUBLE_EQ(two.clusterWidth(4, 10), 52);
    EXPECT_DOUBLE_EQ(two.clusterWidth(0, 10), 0);
    EXPECT_DOUBLE_EQ(two.height(), 80);
    EXPECT_EQ(two.accessibilityLabel(), "Performance average 37%, Efficiency average 12%");
    CoreClusters none{{}, 4, 13, 44};
    EXPECT_DOUBLE_EQ(none.barWidth(100), 100);
    CoreClusters empty{{{"All cores", {}}}, 4, 13, 44};
    EXPECT_EQ(empty.accessibilityLabel(), "All cores average 0%");
}

TEST(DieMapTest, Clusters)
{
    const DieMap mixed{.cores = cores(10, 4), .gpuUtilization = 0.25, .gpuCores = 10};
    EXPECT_EQ(mixed.pCluster().columns, 5);
    EXPECT_EQ(mixed.eCluster().columns, 2);
    EXPECT_EQ(mixed.performanceTitle(), "Performance");
    const DieMap unknown{.cores = cores(0, 0, 6)};
    EXPECT_EQ(unknown.pCluster().indices.size(), 6u);
    EXPECT_EQ(unknown.eCluster().columns, 0);
    EXPECT_EQ(unknown.performanceTitle(), "Cores");
    const DieMap empty{};
    EXPECT_EQ(empty.pCluster().columns, 1);
    EXPECT_EQ(empty.accessibilityText(), "Performance cores average 0%");
}

TEST(DieMapTest, TilesAndWidths)
{
    const DieMap mixed{.cores = cores(10, 4), .gpuUtilization = 0.25, .gpuCores = 10};
    // byHeight (74 − 18 − 3) / 2 = 26.5; byWidth ((400 − 18) × 0.66 − 10 − 3 × 5) / 7.
    const double byWidth = ((400 - 18) * 0.66 - 10 - 15) / 7;
    EXPECT_DOUBLE_EQ(mixed.tileSize(400, 74), std::min(byWidth, 26.5));
    const double T = 20;
    const DieMap::Widths w = mixed.widths(382, T);
    EXPECT_DOUBLE_EQ(w.p, 5 * T + 3 * 4);
    EXPECT_DOUBLE_EQ(w.e, 2 * T + 3);
    EXPECT_DOUBLE_EQ(w.gpu, 382 - w.p - w.e - 20);
    const DieMap noGPU{.cores = cores(10, 4)};
    EXPECT_DOUBLE_EQ(noGPU.widths(382, T).gpu, 0);
    EXPECT_DOUBLE_EQ(noGPU.tileSize(400, 74), 26.5); // the full width: height limits
    EXPECT_DOUBLE_EQ(noGPU.tileSize(30, 74), 8); // never below 8
}

TEST(DieMapTest, GPUGridAndLit)
{
    struct Case {
        std::optional<int> n;
        int cells;
        int rows;
        int columns;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, 16, 4, 4},
                                           {2, 4, 2, 2},
                                           {3, 4, 2, 2},
                                           {4, 4, 2, 2},
                                           {10, 10, 2, 5},
                                           {15, 15, 2, 8},
                                           {16, 16, 4, 4},
                                           {40, 40, 4, 10},
                                           {64, 64, 4, 16},
                                           {76, 64, 4, 16}}) {
        const DieMap::GPUGrid g = DieMap::gpuGrid(c.n);
        EXPECT_EQ(g.cells, c.cells);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.columns, c.columns);
    }
    EXPECT_EQ(DieMap::litCells(0.25, 10), 3); // 2.5 rounds away from zero
    EXPECT_EQ(DieMap::litCells(0, 16), 0);
    EXPECT_EQ(DieMap::litCells(1.4, 16), 16);
    EXPECT_EQ(DieMap::litCells(kNaN, 16), 0);
}

TEST(DieMapTest, FillAndSummary)
{
    EXPECT_FALSE(DieMap::fillHeight(0.005, 20));
    EXPECT_DOUBLE_EQ(*DieMap::fillHeight(0.006, 20), 2);
    EXPECT_DOUBLE_EQ(*DieMap::fillHeight(1.3, 20), 20);
    EXPECT_DOUBLE_EQ(*DieMap::fillHeight(0.5, 20), 10);
    EXPECT_FALSE(DieMap::fillHeight(kNaN, 20));

    std::vector<CoreLoad> loads = cores(2, 2);
    loads[0].total = 0.4;
    loads[1].total = 0.44;
    loads[2].total = 0.07;
    loads[3].total = 0.07;
    const DieMap map{.cores = loads, .gpuUtilization = 0.15, .gpuLabel = "15%"};
    EXPECT_EQ(map.accessibilityText(), "Performance cores average 42%, efficiency cores average 7%, GPU 15%");
    const DieMap unknown{.cores = cores(0, 0, 2, 0.5)};
    EXPECT_EQ(unknown.accessibilityText(), "Performance cores average 50%");
}

TEST(MemoryDetailTest, PressureTextsLegendAndSwap)
{
    EXPECT_EQ(MemoryDetail::explanation(MemoryPressure::normal), "Memory pressure is normal. There's room to spare.");
    EXPECT_EQ(MemoryDetail::explanation(MemoryPressure::warning),
              "Memory pressure is elevated. The system is reclaiming memory.");
    EXPECT_EQ(MemoryDetail::explanation(MemoryPressure::critical),
              "Memory pressure is critical. Quitting a big app will help.");

    MemoryMetrics m;
    m.total = 16ull << 30;
    m.used = 8ull << 30;
    m.app = 5ull << 30;
    m.wired = 2ull << 30;
    m.compressed = 1ull << 30;
    m.cached = 3ull << 30;
    m.free = 5ull << 30;
    std::vector<std::string> titles;
    for (const BarSegment& s : MemoryDetail::legendSegments(m))
        titles.push_back(s.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"App", "Wired", "Compressed", "Cached files", "Free"}));
    EXPECT_EQ(MemoryDetail::segments(m).size(), 4u);
    EXPECT_EQ(MemoryDetail::legendSegments(m).back().fraction, 0);
    EXPECT_EQ(MemoryDetail::legendSegments(m).back().valueText, "5.00 GB");
    EXPECT_DOUBLE_EQ(MemoryDetail::usedShare(m), 0.5);

    struct Case {
        std::uint64_t used;
        std::uint64_t total;
        const char* text;
    };
    for (const Case& c :
         std::vector<Case>{{0, 0, "0 B"}, {1610612736, 0, "1.50 GB"}, {1610612736, 4294967296, "1.50 GB of 4.00 GB"}}) {
        m.swapUsed = c.used;
        m.swapTotal = c.total;
        EXPECT_EQ(MemoryDetail::swapText(m), c.text);
    }
    MemoryMetrics empty;
    EXPECT_EQ(MemoryDetail::usedShare(empty), 0);
}

TEST(GPUDetailTest, EngineRowsAndCores)
{
    GPUMetrics gpu;
    gpu.name = "Radeon 780M";
    gpu.utilization = 0.3;
    EXPECT_EQ(GPUDetail::engineRows(gpu), (std::vector<std::string>{"Device"}));
    EXPECT_FALSE(GPUDetail::coresLine(gpu));
    gpu.renderer = 0.2;
    gpu.tiler = 0.1;
    gpu.memoryUsedBytes = 1ull << 30;
    gpu.cores = 10;
    EXPECT_EQ(GPUDetail::engineRows(gpu), (std::vector<std::string>{"Device", "Renderer", "Tiler", "Memory in use"}));
    EXPECT_EQ(GPUDetail::coresLine(gpu), "10-core GPU");
    gpu.renderer.reset();
    EXPECT_EQ(GPUDetail::engineRows(gpu), (std::vector<std::string>{"Device", "Tiler", "Memory in use"}));
}

} // namespace detail_logic_test
} // namespace qelvane
