#include "UI/Sky/SkyConditions.h"

#include "Weather/Model/WeatherCondition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qelvane;

namespace {

const Calendar utc = Calendar::utc();

Date at(int hour, int minute) { return *utc.date(2026, 6, 1, hour, minute); }

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(SkyConditions, BaseFollowsTheClock)
{
    const struct {
        int hour, minute;
        bool dark;
        std::optional<SkyPhase> forced;
        SkyPhase phase;
        double arc;
    } rows[] = {
        {6, 0, false, std::nullopt, SkyPhase::dawn, 0.04},      {13, 0, false, std::nullopt, SkyPhase::day, 0.5},
        {23, 30, false, std::nullopt, SkyPhase::night, 0.35},   {3, 0, false, std::nullopt, SkyPhase::night, 0.7},
        {13, 0, true, std::nullopt, SkyPhase::dusk, 0.5},       {2, 0, false, SkyPhase::day, SkyPhase::day, 0.04},
        {14, 0, false, SkyPhase::night, SkyPhase::night, 0.95},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hour << ":" << row.minute);
        const auto c = SkyConditions::base(at(row.hour, row.minute), row.dark, row.forced, utc);
        EXPECT_EQ(c.phase, row.phase);
        EXPECT_NEAR(c.arcProgress, row.arc, 1e-12);
        EXPECT_EQ(c.clouds, 0.5);
        EXPECT_EQ(c.cyclesPerSecond, 1.0);
        EXPECT_FALSE(c.placeSky);
    }
}

TEST(SkyConditions, GroundSpeedCurve)
{
    const struct {
        double load, speed;
    } rows[] = {{0.04, 0},         {0.05, 14}, {0.2, 40},  {0.45, 90},     {0.7, 150},
                {0.8999, 219.965}, {0.9, 260}, {1.0, 260}, {notANumber, 0}};
    for (const auto& row : rows)
        EXPECT_NEAR(SkyConditions::groundSpeed(row.load), row.speed, 1e-9) << row.load;
}

TEST(SkyConditions, PresetsAndLightText)
{
    const auto storm = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    EXPECT_EQ(storm.arcProgress, 0.45);
    EXPECT_EQ(storm.breezy, 1);
    EXPECT_EQ(storm.rain, 1);
    EXPECT_EQ(storm.storm, 1);
    EXPECT_EQ(storm.load, 0.98);
    EXPECT_EQ(storm.cyclesPerSecond, 2.8);
    EXPECT_EQ(storm.clouds, 0.5);
    EXPECT_TRUE(storm.wantsLightText());

    EXPECT_FALSE(SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm).wantsLightText());
    EXPECT_TRUE(SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::storm).wantsLightText());
    EXPECT_TRUE(SkyConditions::preset(SkyPhase::dusk, SkyConditions::Preset::calm).wantsLightText());
    EXPECT_EQ(SkyConditions::preset(SkyPhase::dawn, SkyConditions::Preset::heatwave).arcProgress, 0.12);
    EXPECT_EQ(SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::offline).overcast, 1);

    EXPECT_EQ(fromRawValue<SkyConditions::Preset>("rain"), SkyConditions::Preset::rain);
    EXPECT_EQ(fromRawValue<SkyConditions::Preset>("hail"), std::nullopt);
}

TEST(SkyConditions, ForLiveSkySnapsToSteps)
{
    SkyConditions c;
    c.arcProgress = 0.614;
    c.breezy = 0.33;
    c.load = 0.503;
    c.wind = 0.25;
    c.moonPhase = 0.5;
    c.rain = 0.37;
    const auto live = c.forLiveSky();
    EXPECT_NEAR(live.arcProgress, 0.61, 1e-12);
    EXPECT_NEAR(live.breezy, 0.35, 1e-12);
    EXPECT_NEAR(live.load, 0.5, 1e-12);
    EXPECT_NEAR(live.wind, 0.3, 1e-12);
    EXPECT_EQ(live.moonPhase, 0.5);
    EXPECT_EQ(live.rain, 0.37);

    c.moonPhase.reset();
    EXPECT_EQ(c.forLiveSky().moonPhase, std::nullopt);
}

TEST(SkyConditions, NonFiniteValuesSettle)
{
    // A NaN never equals itself: the live copy must compare equal to the next one or the sky rebuilds for ever.
    SkyConditions c;
    c.arcProgress = notANumber;
    c.load = notANumber;
    c.clouds = std::numeric_limits<double>::infinity();
    c.wind = notANumber;
    c.cyclesPerSecond = notANumber;
    c.heatwave = notANumber;
    c.moonPhase = notANumber;
    const auto live = c.forLiveSky();
    EXPECT_EQ(live, c.forLiveSky());
    EXPECT_EQ(live.load, 0);
    EXPECT_EQ(live.clouds, 0);
    EXPECT_EQ(live.cyclesPerSecond, 0);
    EXPECT_EQ(live.moonPhase, 0);

    MascotState state;
    state.load = notANumber;
    state.cyclesPerSecond = notANumber;
    auto sample = MetricsSnapshot::empty();
    sample.thermal.cpuC = notANumber;
    const auto a = SkyConditions::live(state, sample, std::nullopt, at(13, 0), false, std::nullopt, utc);
    EXPECT_EQ(a, SkyConditions::live(state, sample, std::nullopt, at(13, 0), false, std::nullopt, utc));
    EXPECT_EQ(a.load, 0);
    EXPECT_EQ(a.heatwave, 0);

    WeatherSkyInput input;
    input.code = 0;
    input.cloudCover = notANumber;
    input.windKmh = notANumber;
    input.sun.arc = notANumber;
    input.moonPhase = notANumber;
    const auto w = SkyConditions().applyingWeather(input);
    EXPECT_EQ(w, SkyConditions().applyingWeather(input));
    EXPECT_EQ(w.clouds, 0);
    EXPECT_EQ(w.wind, 0);
}

namespace {

enum class Mac { none, rain, storm };

SkyConditions mac(Mac state, double heat)
{
    SkyConditions c;
    c.heatwave = heat;
    c.rain = state == Mac::none ? 0 : 1;
    c.storm = state == Mac::storm ? 1 : 0;
    c.breezy = 0.4;
    c.load = 0.7;
    c.cyclesPerSecond = 2;
    c.lowPower = true;
    return c;
}

WeatherSkyInput weather(std::optional<std::int64_t> code, std::optional<double> cover)
{
    WeatherSkyInput input;
    input.code = code;
    input.cloudCover = cover;
    input.sun.phase = WeatherSun::Phase::day;
    input.sun.arc = 0.3;
    return input;
}

} // namespace

TEST(SkyConditions, ApplyingWeatherTable)
{
    const struct {
        std::optional<std::int64_t> code;
        std::optional<double> cover;
        Mac state;
        double clouds, overcast, rain, snow, fog, storm, heat;
    } rows[] = {
        {std::nullopt, std::nullopt, Mac::none, 0.5, 0, 0, 0, 0, 0, 0.35},
        {std::nullopt, std::nullopt, Mac::rain, 0.5, 0.55, 0, 0, 0, 0, 0},
        {std::nullopt, std::nullopt, Mac::storm, 0.5, 0.6, 0, 0, 0, 1, 0},
        {0, 0.4, Mac::none, 0.032, 0, 0, 0, 0, 0, 0.35},
        {0, std::nullopt, Mac::none, 0, 0, 0, 0, 0, 0, 0.35},
        {0, 0.4, Mac::rain, 0.032, 0.55, 0, 0, 0, 0, 0},
        {0, 0.4, Mac::storm, 0.032, 0.6, 0, 0, 0, 1, 0},
        {1, 0.4, Mac::none, 0.172, 0, 0, 0, 0, 0, 0.35},
        {1, std::nullopt, Mac::none, 0.17, 0, 0, 0, 0, 0, 0.35},
        {2, 0.4, Mac::none, 0.404, 0, 0, 0, 0, 0, 0.35},
        {2, std::nullopt, Mac::rain, 0.5, 0.55, 0, 0, 0, 0, 0},
        {3, 0.4, Mac::none, 1, 1, 0, 0, 0, 0, 0},
        {3, 0.4, Mac::storm, 1, 1, 0, 0, 0, 1, 0},
        {45, std::nullopt, Mac::none, 0.6, 0.25, 0, 0, 0.8, 0, 0},
        {48, std::nullopt, Mac::rain, 0.6, 0.55, 0, 0, 1, 0, 0},
        {48, std::nullopt, Mac::storm, 0.6, 0.6, 0, 0, 1, 1, 0},
        {51, std::nullopt, Mac::none, 1, 0.8, 0.35, 0, 0, 0, 0},
        {57, std::nullopt, Mac::storm, 1, 0.8, 0.55, 0, 0, 1, 0},
        {63, std::nullopt, Mac::none, 1, 1, 0.9, 0, 0, 0, 0},
        {82, std::nullopt, Mac::rain, 1, 1, 1, 0, 0, 0, 0},
        {73, std::nullopt, Mac::none, 1, 0.6, 0, 0.75, 0, 0, 0},
        {86, std::nullopt, Mac::storm, 1, 0.6, 0, 1, 0, 1, 0},
        {95, std::nullopt, Mac::none, 1, 1, 1, 0, 0, 1, 0},
        {99, std::nullopt, Mac::rain, 1, 1, 1, 0, 0, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "code " << row.code.value_or(-1) << " mac " << int(row.state));
        const auto r = mac(row.state, 0.35).applyingWeather(weather(row.code, row.cover));
        EXPECT_NEAR(r.clouds, row.clouds, 1e-12);
        EXPECT_NEAR(r.overcast, row.overcast, 1e-12);
        EXPECT_NEAR(r.rain, row.rain, 1e-12);
        EXPECT_NEAR(r.snow, row.snow, 1e-12);
        EXPECT_NEAR(r.fog, row.fog, 1e-12);
        EXPECT_EQ(r.storm, row.storm);
        EXPECT_EQ(r.heatwave, row.heat);
        EXPECT_EQ(r.shimmer, 0.35);
        // The computer's gait and battery pass through.
        EXPECT_EQ(r.breezy, 0.4);
        EXPECT_EQ(r.load, 0.7);
        EXPECT_EQ(r.cyclesPerSecond, 2);
        EXPECT_TRUE(r.lowPower);
        EXPECT_TRUE(r.placeSky);
        EXPECT_EQ(r.phase, SkyPhase::day);
        EXPECT_EQ(r.arcProgress, 0.3);
    }
}

TEST(SkyConditions, ApplyingWeatherPlace)
{
    EXPECT_EQ(mac(Mac::none, 0).applyingWeather(std::nullopt), mac(Mac::none, 0));

    const auto thunder = SkyConditions().applyingWeather(weather(95, std::nullopt));
    EXPECT_EQ(thunder.rain, 1);
    EXPECT_EQ(thunder.storm, 1);
    EXPECT_EQ(thunder.overcast, 1);
    EXPECT_EQ(thunder.clouds, 1);
    EXPECT_EQ(thunder.heatwave, 0);
    EXPECT_EQ(mac(Mac::none, 1).applyingWeather(weather(95, std::nullopt)).shimmer, 1);
    EXPECT_EQ(SkyConditions().applyingWeather(weather(0, 0.4)).shimmer, 0);

    const struct {
        std::optional<double> kmh;
        double wind;
    } winds[] = {{28, 0.5}, {std::nullopt, 0}, {3, 0}, {50, 1}, {80, 1}};
    for (const auto& row : winds) {
        auto input = weather(0, std::nullopt);
        input.windKmh = row.kmh;
        EXPECT_NEAR(SkyConditions().applyingWeather(input).wind, row.wind, 1e-12);
    }

    auto night = weather(0, std::nullopt);
    night.sun.phase = WeatherSun::Phase::night;
    night.sun.arc = 0.99;
    night.isDay = false;
    night.moonPhase = 0.25;
    night.southern = true;
    auto titled = SkyConditions();
    titled.weatherTitle = "Old";
    const auto r = titled.applyingWeather(night);
    EXPECT_EQ(r.phase, SkyPhase::night);
    EXPECT_EQ(r.arcProgress, 0.95);
    EXPECT_EQ(r.moonPhase, 0.25);
    EXPECT_TRUE(r.southernSky);
    EXPECT_EQ(r.weatherTitle, std::string(WeatherConditions::title(0, false)));
    EXPECT_EQ(titled.applyingWeather(weather(std::nullopt, std::nullopt)).weatherTitle, "Old");

    auto dawn = weather(0, std::nullopt);
    dawn.sun.phase = WeatherSun::Phase::dawn;
    dawn.sun.arc = 0.0;
    EXPECT_EQ(SkyConditions().applyingWeather(dawn).arcProgress, 0.04);
}

TEST(SkyConditions, LiveConditions)
{
    const auto live = [](MascotMood mood, double load, const MetricsSnapshot& sample,
                         std::optional<SkyWeather> shown = std::nullopt) {
        MascotState state;
        state.mood = mood;
        state.load = load;
        state.cyclesPerSecond = 1.7;
        return SkyConditions::live(state, sample, shown, at(13, 0), false, std::nullopt, utc);
    };
    const auto empty = MetricsSnapshot::empty();

    const auto panic = live(MascotMood::panic, 0.3, empty);
    EXPECT_EQ(panic.rain, 1);
    EXPECT_EQ(panic.storm, 1);
    EXPECT_EQ(panic.cyclesPerSecond, 1.7);
    EXPECT_EQ(panic.load, 0.3);
    EXPECT_EQ(panic.breezy, 0);

    auto memory = empty;
    memory.memory = MemoryMetrics{};
    memory.memory->pressure = MemoryPressure::critical;
    const auto critical = live(MascotMood::running, 0.3, memory);
    EXPECT_EQ(critical.rain, 1);
    EXPECT_EQ(critical.storm, 0);

    auto offline = empty;
    offline.network.online = false;
    EXPECT_EQ(live(MascotMood::running, 0.3, offline).overcast, 1);

    auto battery = empty;
    battery.battery = BatteryMetrics{};
    battery.battery->percent = 15;
    EXPECT_TRUE(live(MascotMood::running, 0.3, battery).lowPower);
    battery.battery->charging = true;
    EXPECT_FALSE(live(MascotMood::running, 0.3, battery).lowPower);
    EXPECT_TRUE(live(MascotMood::running, 0.3, battery).charging);
    battery.battery->charging = false;
    battery.battery->percent = 16;
    EXPECT_FALSE(live(MascotMood::running, 0.3, battery).lowPower);

    EXPECT_TRUE(live(MascotMood::sleeping, 0.3, empty).resting);
    EXPECT_TRUE(live(MascotMood::sitting, 0.3, empty).resting);
    EXPECT_FALSE(live(MascotMood::running, 0.3, empty).resting);

    EXPECT_NEAR(live(MascotMood::running, 0.6, empty).breezy, 0.55, 1e-12);
    EXPECT_NEAR(live(MascotMood::running, 0.9, empty).breezy, 1.0, 1e-12);
    EXPECT_EQ(live(MascotMood::running, 0.59, empty).breezy, 0);

    // A hot sample reads ungated, without hysteresis; the feed's level wins when there is one.
    auto hot = empty;
    hot.thermal.cpuC = 88;
    EXPECT_EQ(live(MascotMood::running, 0.3, hot).heatwave, 0.35);
    SkyWeather shown;
    shown.heatwave = 1;
    shown.offline = true;
    const auto fed = live(MascotMood::running, 0.3, hot, shown);
    EXPECT_EQ(fed.heatwave, 1);
    EXPECT_EQ(fed.overcast, 1);
    EXPECT_EQ(live(MascotMood::panic, 0.3, hot, SkyWeather()).storm, 0);
}
