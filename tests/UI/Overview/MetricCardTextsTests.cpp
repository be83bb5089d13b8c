#include "UI/Screens/Overview/CPUCard.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/FlexChart.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Overview/GPUCard.h"
#include "UI/Screens/Overview/MemoryCard.h"
#include "UI/Screens/Overview/NetworkCard.h"

#include "UI/DesignSystem/ThemePalette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvane {
namespace metric_card_texts_test {

template<class T, class F>
T with(F set)
{
    T value{};
    set(value);
    return value;
}

ProcessRow process(std::int32_t pid, std::string name, double cpuPercent, std::uint64_t memory = 0)
{
    return with<ProcessRow>([&](ProcessRow& r) {
        r.pid = pid;
        r.name = std::move(name);
        r.cpuPercent = cpuPercent;
        r.memoryBytes = memory;
    });
}

CardContext context(CardSize size, double height, bool entrance = false, std::int64_t rank = 0)
{
    return CardContext{.size = size, .rank = rank, .playEntrance = entrance, .height = height};
}

TEST(CPUCardTest, ShareOfTheWholeMachine)
{
    struct Case {
        double cpuPercent;
        std::int64_t cores;
        std::string text;
    };
    const std::vector<Case> cases{
        {250, 8, "31%"},
        {40, 8, "5.0%"},
        {1200, 8, "100%"},
        {76, 8, "10%"},
        {3.2, 8, "0.4%"},
        // No cores known, or one: the share is of one core.
        {40, 0, "40%"},
        {40, 1, "40%"},
        {5, 0, "5.0%"},
        {0, 8, "0.0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPUCard::shareText(process(1, "x", c.cpuPercent), c.cores), c.text)
            << c.cpuPercent << " on " << c.cores;
}

TEST(CPUCardTest, LevelsAndSpokenLabel)
{
    struct Case {
        double total;
        std::string label;
    };
    const std::vector<Case> cases{
        {0.695, "CPU, 70 percent, normal"}, // the level reads the unrounded value
        {0.7, "CPU, 70 percent, high"},     {0.9, "CPU, 90 percent, critical"},
        {0.425, "CPU, 43 percent, normal"}, {-0.1, "CPU, 0 percent, normal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPUCard::spokenLabel(with<CPUMetrics>([&](CPUMetrics& m) { m.total = c.total; })), c.label);
}

TEST(CPUCardTest, RingSizesAndTheShortLargeCard)
{
    using R = CPUCard::RingSize;
    EXPECT_EQ(CPUCard::ringSize(context(CardSize::large, 180)), (R{58, 8}));
    EXPECT_EQ(CPUCard::ringSize(context(CardSize::large, 0)), (R{68, 8}));
    EXPECT_EQ(CPUCard::ringSize(context(CardSize::large, 200)), (R{68, 8}));
    EXPECT_EQ(CPUCard::ringSize(context(CardSize::large, 199.5)), (R{58, 8}));
    EXPECT_EQ(CPUCard::ringSize(context(CardSize::medium, 120)), (R{56, 7}));
    EXPECT_EQ(CPUCard::ringSize(context(CardSize::small, 104)), (R{34, 5}));
    EXPECT_EQ(CPUCard::ringSize(context(CardSize::wide, 76)), (R{48, 6}));
}

TEST(CPUCardTest, SweepDelayFollowsTheEntrance)
{
    EXPECT_FALSE(CardPieces::sweepDelay(context(CardSize::small, 0, false, 3)).has_value());
    EXPECT_NEAR(*CardPieces::sweepDelay(context(CardSize::small, 0, true, 3)), 0.204, 1e-12);
    EXPECT_NEAR(*CardPieces::sweepDelay(context(CardSize::small, 0, true, 0)), 0.12, 1e-12);
}

TEST(CPUCardTest, LoadTextNeedsExactlyThreeAverages)
{
    EXPECT_EQ(CPUCard::loadText({2.314, 1.87, 1.6449}), "Load 2.31 \u00B7 1.87 \u00B7 1.64");
    EXPECT_FALSE(CPUCard::loadText({2.3, 1.8}).has_value());
    EXPECT_FALSE(CPUCard::loadText({}).has_value());
}

TEST(CPUCardTest, CoreStripLabels)
{
    EXPECT_EQ(CoreStrip::label("P", 8), "P\u20098");
    EXPECT_EQ(CoreStrip::label("E", 2), "E\u20092");
    EXPECT_EQ(CoreStrip::label("Cores", 10), "Cores 10");
}

TEST(CPUCardTest, CulpritLineAndTopColumnWithNoneOneAndThreeProcesses)
{
    ProcessMetrics none;
    EXPECT_FALSE(CPUCulprit::of(none, 8).has_value());
    const auto empty = TopProcessColumn::slots(none, false, 8);
    EXPECT_EQ(empty[0].name, "Sampling\u2026");
    EXPECT_EQ(empty[1].name, " ");
    EXPECT_EQ(empty[2].name, " ");
    EXPECT_TRUE(empty[0].empty && empty[1].empty && empty[2].empty);

    ProcessMetrics one;
    one.topCPU = {process(10, "Blender", 250)};
    const CPUCulprit culprit = *CPUCulprit::of(one, 8);
    EXPECT_EQ(culprit.name, "Blender");
    EXPECT_EQ(culprit.share, "31%");
    EXPECT_EQ(culprit.help, "Blender is using 31% of all CPU"); // the title is the raw name: one line
    const auto single = TopProcessColumn::slots(one, false, 8);
    EXPECT_EQ(single[0], (TopProcessColumn::Slot{"Blender", "31%", "Blender", false}));
    EXPECT_EQ(single[1].name, " ");
    EXPECT_TRUE(single[2].empty);

    ProcessMetrics three;
    three.topCPU = {process(1, "Google Chrome Helper (Renderer)", 120), process(2, "Firefox", 30),
                    process(3, "kworker", 8), process(4, "fourth", 1)};
    three.topMemory = {process(2, "Firefox", 30, 1536ull << 20),
                       process(1, "Google Chrome Helper (Renderer)", 120, 512)};
    const CPUCulprit helper = *CPUCulprit::of(three, 10);
    EXPECT_EQ(helper.share, "12%");
    EXPECT_NE(helper.name, "Google Chrome Helper (Renderer)");
    EXPECT_EQ(helper.help, helper.name + " is using 12% of all CPU\nGoogle Chrome Helper (Renderer)");
    const auto cpuSlots = TopProcessColumn::slots(three, false, 10);
    EXPECT_EQ(cpuSlots[1].value, "3.0%");
    EXPECT_EQ(cpuSlots[2].name, "kworker");
    EXPECT_EQ(cpuSlots[0].help, "Google Chrome Helper (Renderer)");
    const auto memorySlots = TopProcessColumn::slots(three, true, 10);
    EXPECT_EQ(memorySlots[0].value, "1.50 GB");
    EXPECT_EQ(memorySlots[1].value, "512 B");
    EXPECT_TRUE(memorySlots[2].empty);
    EXPECT_DOUBLE_EQ(TopProcessColumn::barOpacity(2), 0.44);
}

TEST(MemoryCardTest, SegmentsInOrderWithCachedHatched)
{
    MemoryMetrics m;
    m.total = 16ull << 30;
    m.app = 8ull << 30;
    m.wired = 2ull << 30;
    m.compressed = 1ull << 30;
    m.cached = 4ull << 30;
    const std::vector<BarSegment> s = memorySegments(m);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{s[0].id, s[1].id, s[2].id, s[3].id}),
              (std::vector<std::string>{"app", "wired", "compressed", "cached"}));
    EXPECT_EQ((std::vector<std::string>{s[0].title, s[1].title, s[2].title, s[3].title}),
              (std::vector<std::string>{"App", "Wired", "Compressed", "Cached"}));
    EXPECT_EQ((std::vector<bool>{s[0].hatched, s[1].hatched, s[2].hatched, s[3].hatched}),
              (std::vector<bool>{false, false, false, true}));
    EXPECT_DOUBLE_EQ(s[0].fraction, 0.5);
    EXPECT_DOUBLE_EQ(s[3].fraction, 0.25);
    EXPECT_EQ(s[2].color, Theme::Palette::gpu().base);
    EXPECT_EQ(s[1].color, Theme::Palette::wired().dynamic());
    EXPECT_EQ(s[3].color, Theme::Palette::memory().base);
    EXPECT_EQ(s[0].valueText, "8.00 GB");

    // A total of 0 divides by 1 (no infinite shares).
    MemoryMetrics zero;
    zero.app = 3;
    const std::vector<BarSegment> z = memorySegments(zero);
    EXPECT_DOUBLE_EQ(z[0].fraction, 3);
    EXPECT_DOUBLE_EQ(z[1].fraction, 0);
    EXPECT_DOUBLE_EQ(MemoryCard::usedShare(zero), 0);
}

TEST(MemoryCardTest, PressureTextsLevelsAndSpokenLabel)
{
    struct Case {
        MemoryPressure pressure;
        std::string label;
        std::string word;
        StatusLevel level;
    };
    const std::vector<Case> cases{
        {MemoryPressure::normal, "Pressure OK", "OK", StatusLevel::ok},
        {MemoryPressure::warning, "Pressure high", "high", StatusLevel::warn},
        {MemoryPressure::critical, "Pressure critical", "critical", StatusLevel::critical},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pressureLabel(c.pressure), c.label);
        EXPECT_EQ(MemoryCard::pressureWord(c.pressure), c.word);
        EXPECT_EQ(MemoryCard::level(c.pressure), c.level);
    }
    MemoryMetrics m;
    m.total = 16ull << 30;
    m.used = static_cast<std::uint64_t>(12.3 * (1ull << 30));
    m.pressure = MemoryPressure::critical;
    EXPECT_EQ(MemoryCard::spokenLabel(m), "Memory, 12.3 GB of 16 GB, Pressure critical");
    m.pressure = MemoryPressure::normal;
    EXPECT_EQ(MemoryCard::spokenLabel(m), "Memory, 12.3 GB of 16 GB, Pressure OK");

    EXPECT_EQ(MemoryCard::swapLine(0), "No swap used");
    EXPECT_EQ(MemoryCard::swapLine(1536ull << 20), "Swap 1.50 GB");
}

TEST(MemoryCardTest, JarSizesAndTheShortLargeCard)
{
    using J = MemoryCard::JarSize;
    EXPECT_EQ(MemoryCard::jarSize(context(CardSize::large, 180)), (J{46, 58}));
    EXPECT_EQ(MemoryCard::jarSize(context(CardSize::large, 0)), (J{52, 68}));
    EXPECT_EQ(MemoryCard::jarSize(context(CardSize::large, 200)), (J{52, 68}));
    EXPECT_EQ(MemoryCard::jarSize(context(CardSize::medium, 150)), (J{52, 64}));
}

TEST(NetworkCardTest, RatesInBytesOrBitsAndTheSpokenLabelInBytes)
{
    NetworkMetrics idle;
    EXPECT_EQ(NetworkCard::rates(idle, false).down.joined(), "0 KB/s");
    EXPECT_EQ(NetworkCard::rates(idle, true).down.joined(), "0.0 Kbps");
    EXPECT_EQ(NetworkCard::rates(idle, true).up.joined(), "0.0 Kbps");
    EXPECT_EQ(NetworkCard::spokenLabel(idle), "Network, down 0 KB/s, up 0 KB/s");

    NetworkMetrics busy;
    busy.downBps = 1'572'864;
    EXPECT_EQ(NetworkCard::rates(busy, false).down.joined(), "1.5 MB/s");
    EXPECT_EQ(NetworkCard::rates(busy, true).down.joined(), "13 Mbps");
    EXPECT_EQ(NetworkCard::spokenLabel(busy), "Network, down 1.5 MB/s, up 0 KB/s");
}

TEST(NetworkCardTest, CaptionsChartPointsAndFacts)
{
    EXPECT_EQ(NetworkCard::rateCaption("Received", std::nullopt), "Received");
    EXPECT_EQ(NetworkCard::rateCaption("Sent", 1536), "Sent 1.50 KB");
    EXPECT_EQ((std::vector<std::int64_t>{
                  NetworkCard::chartPoints(CardSize::small), NetworkCard::chartPoints(CardSize::medium),
                  NetworkCard::chartPoints(CardSize::wide), NetworkCard::chartPoints(CardSize::large)}),
              (std::vector<std::int64_t>{30, 48, 90, 120}));
    EXPECT_FALSE(NetworkCard::showsFacts(context(CardSize::large, 150)));
    EXPECT_TRUE(NetworkCard::showsFacts(context(CardSize::large, 0)));
    EXPECT_TRUE(NetworkCard::showsFacts(context(CardSize::large, 200)));

    using F = NetworkFacts::Fact;
    NetworkMetrics wired;
    wired.interface = "enp5s0";
    wired.router = "192.168.1.1";
    EXPECT_EQ(NetworkFacts::facts(wired),
              (std::vector<F>{{"Interface", "enp5s0"}, {"Local IP", "\u2013"}, {"Router", "192.168.1.1"}}));

    NetworkMetrics wifi = wired;
    wifi.localIP = "10.0.0.7";
    wifi.wifi = WiFiInfo{};
    EXPECT_EQ(NetworkFacts::facts(wifi).size(), 3u); // a Wi-Fi record without a rate has no link
    wifi.wifi->txRateMbps = 866.7;
    EXPECT_EQ(NetworkFacts::facts(wifi).back(), (F{"Link", "866 Mbps"}));
    wifi.wifi->txRateMbps = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NetworkFacts::facts(wifi).back(), (F{"Link", "0 Mbps"}));
}

TEST(GPUCardTest, LevelsNameLineAndPipeline)
{
    struct Case {
        double utilization;
        StatusLevel level;
    };
    for (const Case& c : std::vector<Case>{{0.79, StatusLevel::ok},
                                           {0.80, StatusLevel::warn},
                                           {0.949, StatusLevel::warn},
                                           {0.95, StatusLevel::critical}})
        EXPECT_EQ(GPUCard::level(c.utilization), c.level) << c.utilization;

    GPUMetrics gpu;
    gpu.name = "Apple M3 Max";
    gpu.cores = 40;
    EXPECT_EQ(GPUCard::nameLine(gpu), "M3 Max \u00B7 40 cores");
    gpu.cores.reset();
    EXPECT_EQ(GPUCard::nameLine(gpu), "M3 Max");
    gpu.name = "AMD Radeon RX 7600";
    EXPECT_EQ(GPUCard::nameLine(gpu), "AMD Radeon RX 7600");
    gpu.name = "";
    EXPECT_EQ(GPUCard::nameLine(gpu), "");
    gpu.cores = 19;
    EXPECT_EQ(GPUCard::nameLine(gpu), "19 cores");

    gpu.utilization = 0.426;
    EXPECT_EQ(GPUCard::spokenLabel(gpu), "GPU, 43 percent");
    gpu.utilization = 0.424;
    EXPECT_EQ(GPUCard::spokenLabel(gpu), "GPU, 42 percent");

    EXPECT_TRUE(GPUCard::pipeline(gpu).empty());
    gpu.memoryUsedBytes = 1536ull << 20;
    EXPECT_EQ(GPUCard::pipeline(gpu), (std::vector<GPUCard::Stat>{{"Memory", "1.50 GB"}}));
    gpu.renderer = 0.31;
    gpu.tiler = 0.04;
    EXPECT_EQ(GPUCard::pipeline(gpu),
              (std::vector<GPUCard::Stat>{{"Renderer", "31%"}, {"Tiler", "4%"}, {"Memory", "1.50 GB"}}));

    EXPECT_EQ(GPUCard::largeRingDiameter(context(CardSize::large, 180)), 58);
    EXPECT_EQ(GPUCard::largeRingDiameter(context(CardSize::large, 0)), 68);
    EXPECT_EQ(GPUCard::largeRingDiameter(context(CardSize::large, 260)), 68);
}

TEST(CompactLegendTest, RowsOfTwo)
{
    auto seg = [](const char* id) { return BarSegment{id, id, 0, {}, false, ""}; };
    EXPECT_TRUE(CompactLegend::rows({}).empty());
    const auto rows = CompactLegend::rows({seg("a"), seg("b"), seg("c")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 2u);
    ASSERT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(rows[1][0].id, "c");
    EXPECT_DOUBLE_EQ(CompactLegend::swatchOpacity(true), 0.45);
    EXPECT_DOUBLE_EQ(CompactLegend::swatchOpacity(false), 1);
}

} // namespace metric_card_texts_test
} // namespace qelvane
