#include "Mascot/Engine/MoodLine.h"

#include "Metrics/Models/MetricsSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace qelvane {
namespace {

// Stand-in for the process readers' display names: only the " Helper" suffix rule.
MoodLine::ProcessNameParts splitName(const std::string& name)
{
    const std::string suffix = " Helper";
    if (name.size() > suffix.size() && name.ends_with(suffix))
        return {name.substr(0, name.size() - suffix.size()), "Helper"};
    return {name, std::nullopt};
}

Date atStep(std::int64_t step) { return Date::fromSecondsSinceReferenceDate(static_cast<double>(step) * 8.0); }

MascotState stateWith(MascotMood mood, Gait gait = Gait::trotting)
{
    MascotState state;
    state.mood = mood;
    state.gait = gait;
    return state;
}

std::string line(const MascotState& state, const MetricsSnapshot& snapshot, std::int64_t step,
                 LoadSource source = LoadSource::cpu, TemperatureUnit unit = TemperatureUnit::celsius)
{
    return MoodLine::text(state, snapshot, "Miso", atStep(step), source, unit, splitName);
}

MetricsSnapshot busyCpu(double cpu, std::string topProcess)
{
    MetricsSnapshot snapshot;
    snapshot.cpu.total = cpu;
    ProcessRow row;
    row.name = std::move(topProcess);
    snapshot.processes.topCPU.push_back(row);
    return snapshot;
}

TEST(MoodLineTest, RotatesEveryEightSecondsFromTheReferenceDate)
{
    const struct {
        double seconds;
        std::int64_t step;
        const char* text;
    } cases[] = {
        {0, 0, "No internet. Miso brought an umbrella."},
        {7.99, 0, "No internet. Miso brought an umbrella."},
        {8, 1, "Offline. Miso is waiting out the storm."},
        {16, 2, "The internet went for a walk."},
        {24, 3, "No internet. Miso brought an umbrella."},
        {-0.5, 0, "No internet. Miso brought an umbrella."}, // truncated toward zero
        {-8, -1, "Offline. Miso is waiting out the storm."},
        {-16, -2, "The internet went for a walk."},
    };
    for (const auto& c : cases) {
        const Date moment = Date::fromSecondsSinceReferenceDate(c.seconds);
        EXPECT_EQ(MoodLine::rotationStep(moment), c.step) << c.seconds;
        EXPECT_EQ(MoodLine::text(stateWith(MascotMood::offline), MetricsSnapshot{}, "Miso", moment, LoadSource::cpu,
                                 TemperatureUnit::celsius, splitName),
                  c.text)
            << c.seconds;
    }
}

TEST(MoodLineTest, FarMomentsDoNotOverflow)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double seconds : {inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300})
        EXPECT_EQ(MoodLine::rotationStep(Date::fromSecondsSinceReferenceDate(seconds)), 0) << seconds;
}

TEST(MoodLineTest, WithoutADateTheSampleTimePicksTheSentence)
{
    MetricsSnapshot snapshot;
    snapshot.timestamp = atStep(2);
    EXPECT_EQ(MoodLine::text(stateWith(MascotMood::celebrating), snapshot, "Miso", std::nullopt, LoadSource::cpu,
                             TemperatureUnit::celsius, splitName),
              "Woohoo! Nice one.");
}

TEST(MoodLineTest, ChargingSentenceEveryFourthStepWhileRunningCalmly)
{
    MascotState trotting = stateWith(MascotMood::running, Gait::trotting);
    trotting.accessories.insert(MascotAccessories::charging);
    MetricsSnapshot snapshot;
    snapshot.cpu.total = 0.3;
    snapshot.battery = BatteryMetrics{};
    snapshot.battery->percent = 64;
    for (std::int64_t step = -5; step <= 12; ++step) {
        const std::string text = line(trotting, snapshot, step);
        const bool charging = step >= 0 && step % 4 == 3;
        EXPECT_EQ(text == "Charging, 64%. Miso is powered up.", charging) << step << ": " << text;
    }
    MascotState sprinting = trotting;
    sprinting.gait = Gait::sprinting;
    MascotState sitting = trotting;
    sitting.mood = MascotMood::sitting;
    for (std::int64_t step : {3, 7, 11}) {
        EXPECT_EQ(line(sprinting, snapshot, step).find("Charging"), std::string::npos);
        EXPECT_EQ(line(sitting, snapshot, step).find("Charging"), std::string::npos);
    }
}

TEST(MoodLineTest, OverheatedShowsTheHottestReadingInTheUnit)
{
    MetricsSnapshot snapshot;
    snapshot.thermal.cpuC = 29.6;
    const MascotState state = stateWith(MascotMood::overheated);
    EXPECT_EQ(line(state, snapshot, 1, LoadSource::cpu, TemperatureUnit::fahrenheit),
              "Miso is melting. 85°F and climbing.");
    EXPECT_EQ(line(state, snapshot, 0), "Phew, it's 30°C in here.");

    MetricsSnapshot culprit = busyCpu(0.9, "Renderer Helper");
    culprit.thermal.cpuC = 78.4;
    EXPECT_EQ(line(state, culprit, 0), "Phew, 78°C! Renderer (Helper) leads the pack.");
    EXPECT_EQ(line(state, culprit, 2), "Hot paws! Renderer (Helper) is working hard.");

    // No reading: never a made-up number.
    const MetricsSnapshot cold = busyCpu(0.9, "make");
    for (std::int64_t step = 0; step < 3; ++step) {
        const std::string text = line(state, cold, step);
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) << text;
    }
}

TEST(MoodLineTest, PanicNamesTheCulpritOnlyWhenTheCpuWins)
{
    const MascotState panic = stateWith(MascotMood::panic);
    const MetricsSnapshot cpu = busyCpu(0.99, "Slack Helper");
    EXPECT_EQ(line(panic, cpu, 0), "Miso is PANICKING! Slack (Helper) is maxing your CPU.");
    EXPECT_EQ(line(panic, cpu, 2), "Miso can't keep up. Blame Slack (Helper).");
    EXPECT_EQ(line(panic, busyCpu(0.99, "ffmpeg"), 1), "Full sprint! ffmpeg is eating every core.");

    MetricsSnapshot gpu = busyCpu(0.3, "Slack Helper");
    gpu.gpu = GPUMetrics{};
    gpu.gpu->utilization = 0.88;
    EXPECT_EQ(line(panic, gpu, 1, LoadSource::busiest), "Full sprint! GPU 88%.");
    EXPECT_EQ(line(panic, gpu, 0, LoadSource::busiest), "Miso is PANICKING! GPU 88% and climbing.");
    EXPECT_EQ(line(panic, MetricsSnapshot{}, 2), "Miso can't keep up. CPU 0%.");
}

TEST(MoodLineTest, LowBatteryWithAndWithoutTimeLeft)
{
    const MascotState low = stateWith(MascotMood::lowBattery);
    EXPECT_EQ(line(low, MetricsSnapshot{}, 0), "Running on fumes, 0% left.");
    EXPECT_EQ(line(low, MetricsSnapshot{}, 2), "Low battery, 0%. Find a charger?");

    MetricsSnapshot snapshot;
    snapshot.battery = BatteryMetrics{};
    snapshot.battery->percent = 12;
    snapshot.battery->timeRemainingMin = 0;
    EXPECT_EQ(line(low, snapshot, 0), "Running on fumes, 12% left.");
    snapshot.battery->timeRemainingMin = 125;
    EXPECT_EQ(line(low, snapshot, 0), "Running on fumes, 12% left (2h 5m).");
    EXPECT_EQ(line(low, snapshot, 1), "Miso needs a snack. 12% battery.");
    EXPECT_EQ(line(low, snapshot, 2), "Low battery, about 2h 5m left. Find a charger?");
}

TEST(MoodLineTest, RestingRows)
{
    MetricsSnapshot snapshot;
    snapshot.cpu.total = 0.12;
    MascotState sleeping = stateWith(MascotMood::sleeping);
    sleeping.load = 0.0999;
    EXPECT_EQ(line(sleeping, snapshot, 0), "Shh, Miso is napping. Your computer is chill.");
    sleeping.load = 0.1;
    EXPECT_EQ(line(sleeping, snapshot, 0), "Shh, Miso is napping while you're away.");
    EXPECT_EQ(line(sleeping, snapshot, 1), "Zzz. Miso dozes, CPU 12%.");
    EXPECT_EQ(line(stateWith(MascotMood::sitting), snapshot, 2), "CPU 12%. Time for a little sit.");
    EXPECT_EQ(line(stateWith(MascotMood::celebrating), snapshot, 1), "Yay! Miso does a happy hop.");
}

TEST(MoodLineTest, RunningRowsByGaitAwayAndCulprit)
{
    const MetricsSnapshot snapshot = busyCpu(0.45, "Xorg");
    MascotState calm = stateWith(MascotMood::running, Gait::running);
    EXPECT_EQ(line(calm, snapshot, 0), "Running, CPU 45%");
    EXPECT_EQ(line(calm, snapshot, 1), "Running, CPU 45%. All good.");
    calm.userAway = true;
    EXPECT_EQ(line(calm, snapshot, 0), "Running, CPU 45%. Miso holds the fort.");
    EXPECT_EQ(line(calm, snapshot, 1), "Running, CPU 45%");

    const MascotState fast = stateWith(MascotMood::running, Gait::zoomies);
    EXPECT_EQ(line(fast, snapshot, 0), "Zoomies, CPU 45%. Xorg is busy.");
    EXPECT_EQ(line(fast, snapshot, 2), "Miso is flying. Xorg leads the pack.");
    MetricsSnapshot network;
    network.network.downBps = 3 * 1024 * 1024;
    EXPECT_EQ(line(fast, network, 1, LoadSource::network), "Zoomies, Down 3.0 MB/s. Hang on!");
    EXPECT_EQ(line(fast, network, 2, LoadSource::network), "Miso is flying. Down 3.0 MB/s.");
}

TEST(MoodLineTest, Readings)
{
    MetricsSnapshot snapshot;
    snapshot.cpu.total = 0.456;
    EXPECT_EQ(MoodLine::reading(snapshot, LoadSource::cpu), "CPU 46%");
    EXPECT_EQ(MoodLine::reading(snapshot, LoadSource::busiest), "CPU 46%");
    EXPECT_EQ(MoodLine::reading(snapshot, LoadSource::gpu), "GPU idle");
    EXPECT_EQ(MoodLine::reading(snapshot, LoadSource::memory), "Memory");
    EXPECT_EQ(MoodLine::reading(snapshot, LoadSource::network), "Down 0 KB/s");

    snapshot.gpu = GPUMetrics{};
    snapshot.gpu->utilization = 0.88;
    EXPECT_EQ(MoodLine::reading(snapshot, LoadSource::gpu), "GPU 88%");
    snapshot.memory = MemoryMetrics{};
    EXPECT_EQ(MoodLine::reading(snapshot, LoadSource::memory), "Memory 0%");
    snapshot.memory->total = 1000;
    snapshot.memory->used = 700;
    EXPECT_EQ(MoodLine::reading(snapshot, LoadSource::memory), "Memory 70%");
}

} // namespace
} // namespace qelvane
