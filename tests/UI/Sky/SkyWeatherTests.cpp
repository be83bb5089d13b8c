/*
 * Checks how a metrics reading becomes a sky weather level and how the feed delays changes to what
 * is shown. A level is worked out from the reading and the heat already held, which gives
 * hysteresis. Readings enter with setLatest, and settle then shows the level or waits with a wake
 * on the main loop; the probe does both as the view appears, changes and goes away. Time is
 * virtual, so the tests step to just before and exactly onto a deadline.
 */
#include "UI/Sky/SkyWeather.h"

#include "Core/Runtime/Log.h"
#include "Core/Runtime/VirtualMainLoop.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace qelvane;
using namespace std::chrono_literals;

namespace {

struct Capture final : LogSink {
    std::vector<std::string> lines;
    void write(const LogEntry& entry) override
    {
        if (entry.category == "shell")
            lines.push_back(entry.message);
    }
};

// The flags come as panic, then memory, whereas level below takes memory, then panic; both are
// bool, so a swapped pair compiles unnoticed.
SkyWeatherReading hot(std::optional<double> celsius, bool panic = false, bool memory = false)
{
    SkyWeatherReading r;
    r.hottestC = celsius;
    r.panic = panic;
    r.memoryCritical = memory;
    return r;
}

SkyWeather level(double heat, bool memory = false, bool panic = false, bool offline = false)
{
    SkyWeather w;
    w.heatwave = heat;
    w.memoryCritical = memory;
    w.panic = panic;
    w.offline = offline;
    return w;
}

// Members are destroyed in reverse order, so the feed goes before the log sink and the loop it was
// built on.
struct FeedFixture : testing::Test {
    VirtualMainLoop loop;
    Capture capture;
    ScopedLogSink scope{capture};
    SkyWeatherFeed feed{loop};

    void hand(const SkyWeatherReading& reading)
    {
        feed.setLatest(reading);
        feed.settle();
    }
    // Absolute time on the loop, not a step: to(110) after to(100) advances 10 s.
    void to(double seconds) { loop.advanceTo(durationFromSeconds(seconds)); }
};

} // namespace

TEST(SkyWeather, HeatLevelWithHysteresis)
{
    // A level starts higher than it ends. Full heat starts at 90 and is held down to 87; the mild
    // 0.35 starts at 85 and is held down to 82. So 88 stays at 1 when 1 was held, and 83 stays at
    // 0.35 when that was held, though 84.9 from 0 gives no heat. A missing or NaN temperature
    // counts as no heat.
    const struct {
        std::optional<double> celsius;
        double held;
        double heat;
    } rows[] = {
        {95, 0, 1},
        {90, 0, 1},
        {89.9, 0, 0.35},
        {88, 1, 1},
        {87, 1, 1},
        {86.9, 1, 0.35},
        {85, 0, 0.35},
        {84.9, 0, 0},
        {83, 0.35, 0.35},
        {82, 0.35, 0.35},
        {81, 0.35, 0},
        {std::nullopt, 1, 0},
        {std::numeric_limits<double>::quiet_NaN(), 1, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SkyWeather(hot(row.celsius), row.held).heatwave, row.heat)
            << row.celsius.value_or(-1) << " held " << row.held;

    // A serious thermal state means full heat even without a temperature.
    auto serious = hot(std::nullopt);
    serious.thermalSerious = true;
    EXPECT_EQ(SkyWeather(serious, 0).heatwave, 1);
}

TEST(SkyWeather, ReadingOfASample)
{
    auto sample = MetricsSnapshot::empty();
    EXPECT_EQ(SkyWeatherReading(sample, MascotMood::running), SkyWeatherReading());
    sample.thermal.state = ThermalState::critical;
    sample.thermal.cpuC = 70;
    sample.memory = MemoryMetrics{};
    sample.memory->pressure = MemoryPressure::critical;
    sample.network.online = false;
    const SkyWeatherReading r(sample, MascotMood::panic);
    EXPECT_EQ(r.hottestC, 70);
    EXPECT_TRUE(r.thermalSerious && r.memoryCritical && r.panic && r.offline);
    sample.thermal.state = ThermalState::fair;
    sample.memory->pressure = MemoryPressure::warning;
    EXPECT_FALSE(SkyWeatherReading(sample, MascotMood::running).thermalSerious);
    EXPECT_FALSE(SkyWeatherReading(sample, MascotMood::running).memoryCritical);
}

TEST(SkyWeather, Describe)
{
    EXPECT_EQ(SkyWeather::describe(level(0)), "clear");
    EXPECT_EQ(SkyWeather::describe(level(1, false, true)), "heat 1+panic");
    EXPECT_EQ(SkyWeather::describe(level(0.35, true, true, true)), "heat 0.35+memory+panic+offline");
}

TEST_F(FeedFixture, FirstReadingShowsAtOnceWithoutALogLine)
{
    hand(hot(95));
    EXPECT_EQ(feed.shown(), level(1));
    EXPECT_FALSE(feed.isWaiting());
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(FeedFixture, WorseShowsOnceTwentySecondsHavePassed)
{
    hand(hot(40));
    to(100);
    hand(hot(91));
    EXPECT_EQ(feed.shown(), level(1));
    EXPECT_EQ(capture.lines, std::vector<std::string>{"sky weather clear -> heat 1"});

    // The heat showed at 100, so the memory warning handed in at 110 is due at 120.
    to(110);
    hand(hot(91, false, true));
    EXPECT_EQ(feed.shown(), level(1));
    EXPECT_TRUE(feed.isWaiting());
    to(119.9);
    EXPECT_EQ(feed.shown(), level(1));
    to(120);
    EXPECT_EQ(feed.shown(), level(1, true));
    EXPECT_FALSE(feed.isWaiting());
}

TEST_F(FeedFixture, CalmerWaitsForTheFloorAndAMatchingReadingRestarts)
{
    hand(hot(95));
    to(30);
    hand(hot(80));
    EXPECT_EQ(feed.gate().calmerSince, 30);
    EXPECT_TRUE(feed.isWaiting());
    to(40);
    hand(hot(88)); // still a full heat wave while held
    EXPECT_EQ(feed.gate().calmerSince, std::nullopt);
    EXPECT_FALSE(feed.isWaiting());
    to(45);
    // The wait starts afresh here: the calmer level is due at 45 + 20 = 65, not counted from 30.
    hand(hot(80));
    to(64.9);
    EXPECT_EQ(feed.shown(), level(1));
    to(65);
    EXPECT_EQ(feed.shown(), level(0));
    EXPECT_EQ(capture.lines, std::vector<std::string>{"sky weather heat 1 -> clear"});
}

TEST_F(FeedFixture, CalmerAfterTheFloorNeedsTwentySeconds)
{
    hand(hot(95, true));
    to(100);
    hand(hot(40));
    to(119);
    EXPECT_EQ(feed.shown(), level(1, false, true));
    to(120);
    EXPECT_EQ(feed.shown(), level(0));
    EXPECT_EQ(capture.lines, std::vector<std::string>{"sky weather heat 1+panic -> clear"});
}

TEST_F(FeedFixture, MildLevelHoldsDownToEightyTwo)
{
    hand(hot(86));
    EXPECT_EQ(feed.shown(), level(0.35));
    to(100);
    hand(hot(83));
    EXPECT_EQ(feed.shown(), level(0.35));
    EXPECT_FALSE(feed.isWaiting());
    hand(hot(81));
    EXPECT_TRUE(feed.isWaiting());
    to(120);
    EXPECT_EQ(feed.shown(), level(0));
}

TEST_F(FeedFixture, ProbeSettlesOnChangesAndDropsItsWakeWhenHidden)
{
    SkyWeatherProbe probe(feed);
    EXPECT_EQ(feed.shown(), std::nullopt);
    probe.appear(hot(40));
    EXPECT_EQ(feed.shown(), level(0));
    to(5);
    probe.evaluate(hot(95));
    EXPECT_TRUE(feed.isWaiting());
    // The change was due at 20 s; with the wake dropped, the old level still stands at 30 until
    // the probe is evaluated again.
    probe.disappear();
    EXPECT_FALSE(feed.isWaiting());
    to(30);
    EXPECT_EQ(feed.shown(), level(0));
    probe.evaluate(hot(95)); // shown again: the same reading is handed in and settled at once
    EXPECT_EQ(feed.shown(), level(1));
    EXPECT_EQ(capture.lines, std::vector<std::string>{"sky weather clear -> heat 1"});
}

TEST(SkyWeatherFeedLifetime, AWakeNeverOutlivesTheFeed)
{
    VirtualMainLoop loop;
    {
        SkyWeatherFeed feed(loop);
        feed.setLatest(hot(40));
        feed.settle();
        feed.setLatest(hot(95));
        feed.settle();
        EXPECT_TRUE(feed.isWaiting());
    }
    // Runs well past the deadline of the pending wake; one left behind would reach a destroyed
    // feed.
    loop.advanceBy(60s);
}
