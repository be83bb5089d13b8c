/*
 * Checks how sky conditions are reduced to a tint, made of a phase of day and one weather class,
 * and which colour that tint gives. Conditions are first written by hand to test the order of the
 * classes and their thresholds, then derived from computer states through the panel's sky. A table
 * covers how temperature becomes a heat level. The last test mounts a probe view and counts how
 * often it reports a tint.
 */
#include "UI/PanelRootHarness.h"

#include "UI/DesignSystem/SkyTint.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Sky/PanelSky.h"
#include "UI/Sky/SkyConditions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qelvane {
namespace {

// Six numbers in a row are easy to mix up: the order is storm, rain, heat, overcast, fog, snow,
// and the table rows below depend on it.
SkyConditions conditions(SkyPhase phase, double storm, double rain, double heat, double overcast, double fog,
                         double snow)
{
    SkyConditions c;
    c.phase = phase;
    c.storm = storm;
    c.rain = rain;
    c.heatwave = heat;
    c.overcast = overcast;
    c.fog = fog;
    c.snow = snow;
    return c;
}

// Channels run from 0 to 1 and are scaled to 255 before comparing, so the tolerance too is in
// steps of 255. Alpha must be exactly 1.
void expectRGB(const RGBAColor& c, double r, double g, double b, double tolerance = 0.02)
{
    EXPECT_NEAR(c.r * 255, r, tolerance) << "red";
    EXPECT_NEAR(c.g * 255, g, tolerance) << "green";
    EXPECT_NEAR(c.b * 255, b, tolerance) << "blue";
    EXPECT_EQ(c.a, 1);
}

TEST(SkyTintTest, WeatherClassesInOrder)
{
    using W = SkyTint::Weather;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        SkyConditions c;
        W expected;
        const char* what;
    };
    // The first class that applies wins: storm, then rain, then heat, then the overcast group,
    // which fog and snow also lead to. Rain counts from 0.3, so 0.29 leaves the choice to heat.
    // Heat of 0.35 is not yet enough. Comparisons with NaN are false, so a row of them passes no
    // threshold and ends as clear.
    const std::vector<Case> cases{
        {conditions(SkyPhase::day, 1, 1, 0, 0, 0, 0), W::storm, "storm over rain"},
        {conditions(SkyPhase::day, 0, 0.29, 0, 0, 0, 0), W::clear, "rain 0.29"},
        {conditions(SkyPhase::day, 0, 0.29, 1, 0, 0, 0), W::heatwave, "rain 0.29 with heat 1"},
        {conditions(SkyPhase::day, 0, 0.3, 1, 0, 0, 0), W::rain, "rain 0.3 over heat"},
        {conditions(SkyPhase::day, 0, 0, 0.35, 0, 0, 0), W::clear, "heat 0.35"},
        {conditions(SkyPhase::day, 0, 0, 0, 0, 0.5, 0), W::overcast, "fog 0.5"},
        {conditions(SkyPhase::day, 0, 0, 0, 0, 0, 0.6), W::overcast, "snow 0.6"},
        {conditions(SkyPhase::day, 0, 0, 0, 1, 0, 0), W::overcast, "overcast 1"},
        {conditions(SkyPhase::day, nan, nan, nan, nan, nan, nan), W::clear, "not a number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.c.tint().weather, c.expected) << c.what;
}

TEST(SkyTintTest, Colours)
{
    expectRGB(SkyTint{SkyPhase::day, SkyTint::Weather::clear}.rgba(), 111, 192, 255);
    expectRGB(SkyTint{SkyPhase::dawn, SkyTint::Weather::clear}.rgba(), 245, 154, 192);
    // A storm hides the time of day: all four phases must give the same colour.
    for (SkyPhase phase : {SkyPhase::dawn, SkyPhase::day, SkyPhase::dusk, SkyPhase::night})
        expectRGB(SkyTint{phase, SkyTint::Weather::storm}.rgba(), 93, 99, 144);
    expectRGB(SkyTint{SkyPhase::night, SkyTint::Weather::heatwave}.rgba(), 255, 148, 102);
    // Night overcast: 20, 26, 69 desaturated by 0.75.
    expectRGB(SkyTint{SkyPhase::night, SkyTint::Weather::overcast}.rgba(), 25.9, 27.4, 38.1, 0.15);
    // Rain at dusk lies between dusk's top and the storm horizon.
    const RGBAColor rain = SkyTint{SkyPhase::dusk, SkyTint::Weather::rain}.rgba();
    // Only the green channel is checked, and only to lie between two bounds, as the colour is a
    // mixture.
    EXPECT_GT(rain.g * 255, 108);
    EXPECT_LT(rain.g * 255, 172);
}

TEST(SkyTintTest, ThePanelsSkyReadsTheComputersWeather)
{
    uitest::PanelHarness h;
    const Calendar calendar = Calendar::current();
    const Date midday = *calendar.date(2026, 6, 10, 12, 0);
    const Date dawn = *calendar.date(2026, 6, 10, 7, 0);
    // Goes the whole way from weather flags and a date to the tint, so a break in any step in
    // between shows here.
    const auto tint = [&](const SkyWeather& weather, Date date) {
        return PanelSky::of(*h.model, weather, date, false, std::nullopt).conditions.tint();
    };
    EXPECT_EQ(tint(SkyWeather{}, midday), (SkyTint{SkyPhase::day, SkyTint::Weather::clear}));
    EXPECT_EQ(tint(SkyWeather{}, dawn).phase, SkyPhase::dawn);

    SkyWeather memory;
    memory.memoryCritical = true;
    EXPECT_EQ(tint(memory, midday).weather, SkyTint::Weather::rain);
    SkyWeather panic;
    panic.panic = true;
    EXPECT_EQ(tint(panic, midday).weather, SkyTint::Weather::storm);
    SkyWeather offline;
    offline.offline = true;
    EXPECT_EQ(tint(offline, midday).weather, SkyTint::Weather::overcast);
    SkyWeather warm;
    // The same level that the table of classes calls clear: mild heat doesn't change the tint.
    warm.heatwave = 0.35;
    EXPECT_EQ(tint(warm, midday).weather, SkyTint::Weather::clear);
}

TEST(SkyTintTest, HeatLevelsAtHeldHeatZero)
{
    struct Case {
        std::optional<double> hottest;
        bool serious;
        double held;
        double expected;
    };
    // With nothing held, 84.9 gives 0, 85 gives 0.35 and 90 gives 1. A held level drops later than
    // it rises: 83 keeps 0.35, though it would not start it, and 81 lets it go. Likewise 88 keeps
    // a held 1. A serious thermal state gives 1 even without a temperature.
    const std::vector<Case> cases{
        {std::nullopt, false, 0, 0}, {84.9, false, 0, 0},     {85, false, 0, 0.35}, {90, false, 0, 1},
        {88, false, 1, 1},           {83, false, 0.35, 0.35}, {81, false, 0.35, 0}, {std::nullopt, true, 0, 1},
    };
    for (const Case& c : cases) {
        SkyWeatherReading reading;
        reading.hottestC = c.hottest;
        reading.thermalSerious = c.serious;
        // In a failure message -1 stands for a missing temperature.
        EXPECT_EQ(SkyWeather(reading, c.held).heatwave, c.expected) << c.hottest.value_or(-1) << " held " << c.held;
    }
}

TEST(SkyTintTest, ProbeReportsOnceAndThenOnChangesOnly)
{
    uitest::PanelHarness h;
    std::vector<SkyTint> reports;
    Observable<bool> dark{false};
    struct Probe {
        std::vector<SkyTint>* reports;
        Observable<bool>* dark;
        bool operator==(const Probe&) const = default;
        views::View body(views::Ctx&) const
        {
            // Copies the pointer so that the callback captures it and not this: the callback may
            // run after this Probe value is gone.
            auto* r = reports;
            return views::View(SkyTintProbe{.onChange = [r](const SkyTint& t) { r->push_back(t); }})
                .environment<views::ColorSchemeKey>(dark->get() ? views::ColorScheme::dark : views::ColorScheme::light);
        }
    };
    const Date midday = *Calendar::current().date(2026, 6, 10, 12, 0);
    // The display date is fixed at noon, so the appearance is the one input that the test changes.
    h.mountAt(Probe{&reports, &dark}, {10, 10}, h.env().with<views::DisplayDateKey>(midday));
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].phase, SkyPhase::day);
    // Settling again with nothing changed must not repeat the first report.
    h.settle();
    EXPECT_EQ(reports.size(), 1U);
    // The dark appearance makes midday dusk: one more report.
    dark.set(true);
    h.settle();
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[1].phase, SkyPhase::dusk);
}

} // namespace
} // namespace qelvane
