#include "Weather/Model/WeatherMoon.h"
#include "Weather/Store/WeatherStoreFixture.h"

#include <cmath>

namespace qelvane::weathertest {
namespace {

class WeatherStoreOutputs : public WeatherStoreTest {};

// Only the store and QA's staging hook set the store's state; a screen holding the store reads it.
template<typename Store>
concept SetsReportDirectly = requires(Store& store) { store.report().set(std::nullopt); };
template<typename Store>
concept SetsStatusDirectly = requires(Store& store) { store.status().set(WeatherStore::Status::idle()); };
static_assert(!SetsReportDirectly<WeatherStore> && !SetsStatusDirectly<WeatherStore>);
static_assert(requires(WeatherStore& store) { store.stage().report().set(std::nullopt); });

TEST_F(WeatherStoreOutputs, OnlyAReportOfTheChosenPlaceIsCurrent)
{
    struct Case {
        const char* name;
        std::int64_t chosenId, reportId;
        double latitudeShift;
        bool current;
    };
    const Case cases[] = {
        {"same id, other name", 7, 7, 0, true},
        {"different ids", 7, 8, 0, false},
        {"different ids, same coordinates", 7, 8, 0, false},
        {"no id, 0.005 apart", 0, 8, 0.005, true},
        {"no id, 0.011 apart", 0, 8, 0.011, false},
        {"no id, 0.5 apart", 7, 0, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherLocation chosen = london();
        chosen.id = c.chosenId;
        choose(chosen);
        make();
        WeatherReport report = reportOf(london(), now());
        report.location.id = c.reportId;
        report.location.name = "Other";
        report.location.latitude += c.latitudeShift;
        store->stage().report().set(report);
        EXPECT_EQ(store->currentReport().has_value(), c.current);
        EXPECT_EQ(store->menuBarText(TemperatureUnit::celsius).has_value(), c.current);
        EXPECT_EQ(store->skyInput(now()).has_value(), c.current);
    }
    choose(std::nullopt);
    make();
    store->stage().report().set(reportOf(london(), now()));
    EXPECT_FALSE(store->currentReport());
}

TEST_F(WeatherStoreOutputs, MenuBarTextIsTheRoundedNumberAndADegreeSign)
{
    choose(london());
    make();
    store->stage().report().set(reportOf(london(), now(), 21.4));
    EXPECT_EQ(store->menuBarText(TemperatureUnit::celsius), "21°");
    EXPECT_EQ(store->menuBarText(TemperatureUnit::fahrenheit), "71°"); // 70.52
    store->stage().report().set(reportOf(london(), now(), -0.6));
    EXPECT_EQ(store->menuBarText(TemperatureUnit::celsius), "-1°");

    settings.showInMenuBar.set(false);
    EXPECT_FALSE(store->menuBarText(TemperatureUnit::celsius));
    settings.showInMenuBar.set(true);
    // Too old to describe the present.
    store->stage().report().set(reportOf(london(), now().addingSeconds(-3 * 3600)));
    EXPECT_FALSE(store->menuBarText(TemperatureUnit::celsius));
}

TEST_F(WeatherStoreOutputs, SkyInputFromConditions)
{
    choose(london());
    make();
    WeatherReport report = reportOf(london(), now(), 12, 61);
    report.current.isDay = false;
    store->stage().report().set(report);
    const auto input = store->skyInput(now());
    ASSERT_TRUE(input);
    EXPECT_EQ(input->code, 61);
    EXPECT_EQ(input->cloudCover, 1.0);
    EXPECT_EQ(input->windKmh, 12);
    EXPECT_FALSE(input->isDay);
    EXPECT_EQ(input->place, "London");
    EXPECT_DOUBLE_EQ(input->localHour, 10); // 10:00 UTC is 10:00 in London in March
    EXPECT_FALSE(input->southern);
    ASSERT_TRUE(input->moonPhase);

    report.current.cloudCover.reset();
    store->stage().report().set(report);
    EXPECT_FALSE(store->skyInput(now())->cloudCover);

    settings.showInHeader.set(false);
    EXPECT_FALSE(store->skyInput(now()));
}

TEST_F(WeatherStoreOutputs, SkyInputWithoutConditionsStillPlacesTheSky)
{
    choose(london());
    make();
    store->stage().report().set(reportOf(london(), now().addingSeconds(-5 * 3600)));
    const auto input = store->skyInput(now());
    ASSERT_TRUE(input);
    EXPECT_FALSE(input->code);
    EXPECT_FALSE(input->cloudCover);
    EXPECT_FALSE(input->windKmh);
    EXPECT_EQ(input->isDay, input->sun.phase != WeatherSun::Phase::night);
    EXPECT_EQ(input->place, "London");
    EXPECT_TRUE(input->moonPhase);
}

TEST_F(WeatherStoreOutputs, SouthernPlaces)
{
    for (const auto& [latitude, southern] :
         std::vector<std::pair<double, bool>>{{0, false}, {-33.9, true}, {51.5, false}}) {
        WeatherLocation place = london();
        place.id = 0;
        place.latitude = latitude;
        choose(place);
        make();
        store->stage().report().set(reportOf(place, now()));
        ASSERT_TRUE(store->skyInput(now()));
        EXPECT_EQ(store->skyInput(now())->southern, southern) << latitude;
    }
}

TEST_F(WeatherStoreOutputs, MoonPhaseCountsFromTheEpochBothWays)
{
    const double month = WeatherMoon::kSynodicDays * 86400;
    choose(london());
    make();
    store->stage().report().set(reportOf(london(), now()));
    EXPECT_NEAR(*store->skyInput(WeatherMoon::epoch.addingSeconds(month / 4))->moonPhase, 0.25, 1e-9);
    EXPECT_NEAR(*store->skyInput(WeatherMoon::epoch.addingSeconds(-month / 2))->moonPhase, 0.5, 1e-9);
    EXPECT_NEAR(WeatherMoon::phase(WeatherMoon::epoch.addingSeconds(month)), 0, 1e-9);
    EXPECT_NEAR(WeatherMoon::phase(WeatherMoon::epoch.addingSeconds(month / 2)), 0.5, 1e-9);
    const double before = WeatherMoon::phase(WeatherMoon::epoch.addingSeconds(-1));
    EXPECT_GE(before, 0);
    EXPECT_LT(before, 1);
}

TEST_F(WeatherStoreOutputs, LocalHourHasMinutesAsAFraction)
{
    const Calendar tokyo = *Calendar::named("Asia/Tokyo");
    EXPECT_DOUBLE_EQ(WeatherStore::hour(utc(2026, 3, 10, 14, 59), tokyo), 23 + 59.0 / 60);
    EXPECT_DOUBLE_EQ(WeatherStore::hour(utc(2026, 3, 10, 14, 30), Calendar::utc()), 14.5);
    EXPECT_DOUBLE_EQ(WeatherStore::hour(utc(2026, 3, 10, 18, 30), *Calendar::named("Asia/Kolkata")), 0);
}

} // namespace
} // namespace qelvane::weathertest
