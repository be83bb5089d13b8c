/*
 * Checks what the weather card and the header chip show for each state of the weather store, and
 * the arithmetic behind their layouts. The state tests write a place, a report and a status
 * straight into the store, build a card state or chip model for a fixed moment, and compare kind,
 * badge and spoken text. The layout tests call static geometry functions with round numbers or
 * fill a ready state by hand. A few render or lay out real views, and these set up the GUI
 * application before any text is measured. A store's status outlasts a change of report, so tests
 * reset it between cases.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Settings/WeatherSettings.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/TreeDump.h"
#include "Toolkit/Views/Text.h"
#include "UI/Screens/Weather/CappedWidth.h"
#include "UI/Screens/Weather/WeatherCard.h"
#include "UI/Screens/Overview/WeatherTrayPreview.h"
#include "UI/Screens/Weather/WeatherCardPieces.h"
#include "UI/Screens/Weather/WeatherCardState.h"
#include "UI/Screens/Weather/WeatherChip.h"
#include "UI/Screens/Weather/WeatherChipModel.h"
#include "UI/Screens/Weather/WeatherCurve.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Store/WeatherStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace qelvane {
namespace weather_card_test {

// Times fall in March 2026, UTC. The result is dereferenced unchecked, so day, hour and minute
// must form a real date.
Date at(int day, int hour, int minute = 0) { return *Calendar::utc().date(2026, 3, day, hour, minute); }

WeatherLocation bergen()
{
    // The time zone is UTC to match at(), so an hour given there is also the hour at the place.
    return WeatherLocation{.id = 3161732,
                           .name = "Bergen",
                           .region = std::nullopt,
                           .country = "Norway",
                           .countryCode = "NO",
                           .latitude = 60.39,
                           .longitude = 5.32,
                           .timezone = "UTC"};
}

// A report of Bergen fetched at `fetched`, current at that moment, with `hours` hourly slots from the hour
// running then and one day.
WeatherReport report(Date fetched, int hours = 24, double temperatureC = 21.4, std::int64_t code = 2)
{
    WeatherReport r;
    r.location = bergen();
    r.fetchedAt = fetched;
    r.current.time = fetched;
    r.current.temperatureC = temperatureC;
    r.current.code = code;
    r.current.isDay = true;
    // Rounds down to the full hour: a fetch at 11:40 gets its first slot at 11:00, so the running
    // hour is included.
    const Date first = Date::fromSecondsSinceReferenceDate(std::floor(fetched.secondsSinceReferenceDate() / 3600) *
                                                           3600);
    for (int i = 0; i < hours; ++i) {
        WeatherReport::Hour h;
        h.time = first.addingSeconds(3600.0 * i);
        // Each slot's temperature gives away its index, 10 for the first and 13 for the fourth,
        // which lets a test see which hours were picked.
        h.temperatureC = 10 + i;
        // Differs from the current code's default of 2, so a reading taken from an hourly slot
        // would not pass for the current one.
        h.code = 3;
        r.hourly.push_back(h);
    }
    // One day, that of the fetch. Its fractions, 24.6 and 11.2, make rounding visible in the
    // spoken high and low.
    r.daily.push_back(WeatherReport::Day{.date = Calendar::utc().startOfDay(fetched),
                                         .code = 2,
                                         .maxC = 24.6,
                                         .minC = 11.2,
                                         .sunrise = std::nullopt,
                                         .sunset = std::nullopt,
                                         .precipitationProbability = 10});
    return r;
}

struct StoreFixture {
    // The loop and the settings are declared before the store that is built on them, so they are
    // destroyed after it.
    VirtualMainLoop loop;
    WeatherSettings settings{DefaultsStore::ephemeral({})};
    std::unique_ptr<WeatherStore> store;

    StoreFixture()
    {
        // The chip needs this setting to appear at all; the card states are built the same way
        // throughout.
        settings.showInHeader.set(true);
        store = std::make_unique<WeatherStore>(WeatherStore::Dependencies{.loop = loop, .settings = settings});
    }
    void place() { settings.location.set(bergen()); }
    // Changes the status alone. A report already held stays, which is how a failed refresh over
    // old data is set up.
    void failed(WeatherError e) { store->stage().status().set(WeatherStore::Status::failed(e)); }
};

using Badge = WeatherCardState::Ready::Badge;

// MARK: Card state

TEST(WeatherCardStateTest, NoPlaceAndWaiting)
{
    StoreFixture f;
    const Date now = at(10, 12);
    // The report goes in without a place, to show that the place is asked for first.
    f.store->stage().report().set(report(now));
    const WeatherCardState none = WeatherCardState::make(*f.store, now);
    EXPECT_EQ(none.kind, WeatherCardState::Kind::noPlace) << "a report is held, but no place is chosen";
    EXPECT_EQ(none.spoken(TemperatureUnit::celsius), "Weather. Choose a city to see its weather.");

    // The report must go before the place is set: with both present the card would be ready and
    // not waiting.
    f.store->stage().report().set(std::nullopt);
    f.place();
    struct Case {
        WeatherStore::Status status;
        std::optional<WeatherError> error;
        std::string spoken;
    };
    // Without a report, idle and loading read the same. A failure keeps the card waiting too, but
    // hands its error on and is spoken as unavailable.
    const Case cases[] = {
        {WeatherStore::Status::idle(), std::nullopt, "Weather in Bergen, loading"},
        {WeatherStore::Status::loading(), std::nullopt, "Weather in Bergen, loading"},
        {WeatherStore::Status::failed(WeatherError::offline()), WeatherError::offline(),
         "Weather in Bergen, unavailable"},
        {WeatherStore::Status::failed(WeatherError::server(503)), WeatherError::server(503),
         "Weather in Bergen, unavailable"},
    };
    for (const Case& c : cases) {
        f.store->stage().status().set(c.status);
        const WeatherCardState s = WeatherCardState::make(*f.store, now);
        EXPECT_EQ(s.kind, WeatherCardState::Kind::waiting);
        EXPECT_EQ(s.error, c.error);
        EXPECT_EQ(s.place, bergen());
        EXPECT_EQ(s.spoken(TemperatureUnit::celsius), c.spoken);
    }
}

TEST(WeatherCardStateTest, Badges)
{
    StoreFixture f;
    f.place();
    const Date now = at(10, 12);
    struct Case {
        double age;
        std::optional<WeatherError> failure;
        std::optional<Badge> badge;
    };
    // A report turns stale at exactly 3600 s, and a negative age never counts as stale. A failure
    // outranks age: three hours old and offline shows the offline badge. Errors other than being
    // offline share one badge.
    const Case cases[] = {
        {3599.9, std::nullopt, std::nullopt},
        {3600, std::nullopt, Badge::stale(WeatherFormat::shortAge(3600))},
        {-600, std::nullopt, std::nullopt}, // stamped in the future
        {1, WeatherError::server(503), Badge::error()},
        {1, WeatherError::offline(), Badge::offline()},
        {3 * 3600, WeatherError::offline(), Badge::offline()},
        {3 * 3600, WeatherError::badResponse(), Badge::error()},
    };
    for (const Case& c : cases) {
        // The report is built anew for each age, so its current time and its hours move back with
        // the fetch.
        f.store->stage().report().set(report(now.addingSeconds(-c.age)));
        // The status is written in every round, or the failure of the case before would carry
        // over.
        f.store->stage().status().set(c.failure ? WeatherStore::Status::failed(*c.failure) : WeatherStore::Status::idle());
        const WeatherCardState s = WeatherCardState::make(*f.store, now);
        ASSERT_EQ(s.kind, WeatherCardState::Kind::ready) << c.age;
        EXPECT_EQ(s.ready->badge, c.badge) << c.age;
    }
    // Loading is no failure, so an old report keeps its stale badge while a new one is on its way.
    f.store->stage().report().set(report(now.addingSeconds(-3 * 3600)));
    f.store->stage().status().set(WeatherStore::Status::loading());
    EXPECT_EQ(WeatherCardState::make(*f.store, now).ready->badge, Badge::stale(WeatherFormat::shortAge(3 * 3600)));
}

TEST(WeatherCardStateTest, SpokenTexts)
{
    StoreFixture f;
    f.place();
    const Date now = at(10, 12);
    f.store->stage().report().set(report(now, 24, 21.4, 2));
    const WeatherCardState s = WeatherCardState::make(*f.store, now);
    EXPECT_EQ(s.spoken(TemperatureUnit::celsius), "Weather in Bergen, Partly cloudy, 21°C, high 25°, low 11°");
    // Fahrenheit is worked out from the unrounded value: 21.4 °C is 70.52 and reads 71, while the
    // rounded 21 would have given 70. Likewise the high of 24.6 gives 76 and not 77.
    EXPECT_EQ(s.spoken(TemperatureUnit::fahrenheit), "Weather in Bergen, Partly cloudy, 71°F, high 76°, low 52°");

    WeatherReport noDay = report(now);
    // Without a day there is no high or low, and the sentence ends after the temperature.
    noDay.daily.clear();
    f.store->stage().report().set(noDay);
    EXPECT_EQ(WeatherCardState::make(*f.store, now).spoken(TemperatureUnit::celsius),
              "Weather in Bergen, Partly cloudy, 21°C");

    // Two days on nothing describes the moment.
    const WeatherCardState old = WeatherCardState::make(*f.store, at(12, 12));
    // The 24 slots end at 11:00 on the 11th, so at noon on the 12th neither they nor the current
    // block apply. The state is still ready, but has no current conditions.
    EXPECT_FALSE(old.ready->current);
    EXPECT_EQ(old.spoken(TemperatureUnit::celsius), "Weather in Bergen, forecast out of date");
}

TEST(WeatherCardStateTest, HoursByStride)
{
    WeatherCardState::Ready ready;
    ready.now = at(10, 12);
    ready.report = report(ready.now, 7);
    // Asking for more hours than the report holds gives what is there, seven here.
    EXPECT_EQ(ready.hours(13, 1).size(), 7u);
    ready.report = report(ready.now, 30);
    // The first number is the span in hours and the second the step: 12 hours by 2 gives slots 0,
    // 2, 4, 6, 8 and 10, with temperatures from 10 to 20.
    const auto every2 = ready.hours(12, 2);
    ASSERT_EQ(every2.size(), 6u);
    for (std::size_t k = 0; k < every2.size(); ++k)
        EXPECT_DOUBLE_EQ(every2[k].temperatureC, 10 + 2.0 * static_cast<double>(k));
    // A stride below 1 counts as 1, never dividing by zero.
    EXPECT_EQ(ready.hours(5, 0).size(), 5u);
    EXPECT_EQ(ready.hours(5, -3).size(), 5u);
    // 24 hours in steps of 3 make 8 columns.
    EXPECT_EQ(ready.hours(24, 3).size(), 8u);
}

// MARK: Pieces and layouts

TEST(WeatherCardPiecesTest, EmptyCardTexts)
{
    using T = WeatherCard::EmptyTexts;
    // This title has no shorter form, so that field stays empty, while the other empty states have
    // one.
    EXPECT_EQ(WeatherCard::emptyTexts(WeatherCardState::noPlace()),
              (T{"mappin.and.ellipse", "cloud.sun.fill", "Add your city", std::nullopt,
                 "Its real weather, here and in the header sky."}));
    EXPECT_EQ(WeatherCard::emptyTexts(WeatherCardState::waiting(bergen(), std::nullopt)),
              (T{"cloud.sun", "cloud", "Checking the sky\u2026", "Checking\u2026", "Over Bergen"}));
    // Being offline has its own symbol and detail. Another failure, such as the server error
    // below, promises a retry instead.
    EXPECT_EQ(WeatherCard::emptyTexts(WeatherCardState::waiting(bergen(), WeatherError::offline())),
              (T{"wifi.slash", "icloud.slash", "Weather unavailable", "Unavailable", "You're offline"}));
    EXPECT_EQ(WeatherCard::emptyTexts(WeatherCardState::waiting(bergen(), WeatherError::server(500))),
              (T{"exclamationmark.icloud", "icloud.slash", "Weather unavailable", "Unavailable", "Trying again soon"}));
    WeatherCardState ready;
    // Setting the kind is enough, as a ready card has no empty texts whatever else it holds.
    ready.kind = WeatherCardState::Kind::ready;
    EXPECT_EQ(WeatherCard::emptyTexts(ready), std::nullopt);
}

TEST(WeatherCardPiecesTest, CurveGeometry)
{
    const auto rain = WeatherCardCurve::geometry(130, 40, 13, true);
    // With rain, a strip is taken off the bottom: 40 - 10 = 30 is where it starts, and the curve's
    // band shrinks to 19. Thirteen columns over 130 are 10 wide each.
    EXPECT_DOUBLE_EQ(rain.rainStrip, 10);
    EXPECT_DOUBLE_EQ(rain.band, 19);
    EXPECT_DOUBLE_EQ(rain.rainTop, 30);
    EXPECT_DOUBLE_EQ(rain.colWidth, 10);
    const auto dry = WeatherCardCurve::geometry(130, 40, 13, false);
    EXPECT_DOUBLE_EQ(dry.band, 32);
    // Without rain the strip has no height, so its top is the bottom edge at 40, and the band
    // grows to 32.
    EXPECT_DOUBLE_EQ(dry.rainTop, 40);
    const auto low = WeatherCardCurve::geometry(130, 20, 13, true);
    // At half the height the strip gives way as well, from 10 to 6, and leaves the curve a band of
    // 4.
    EXPECT_DOUBLE_EQ(low.rainStrip, 6);
    EXPECT_DOUBLE_EQ(low.band, 4);
}

TEST(WeatherCardPiecesTest, TickLabelsKeepOffTheEdges)
{
    // A label is centred on its column, here at 5, but is kept 10 away from either edge.
    EXPECT_DOUBLE_EQ(HourTicks::labelX(0, 13, 130), 10); // column 10 wide: pushed to 10
    EXPECT_DOUBLE_EQ(HourTicks::labelX(6, 13, 130), 65);
    EXPECT_DOUBLE_EQ(HourTicks::labelX(12, 13, 130), 120); // 125 pulled back to W - 10
    // Two columns of 65 put the first centre at 32.5, far enough in to stay where it is.
    EXPECT_DOUBLE_EQ(HourTicks::labelX(0, 2, 130), 32.5);
    EXPECT_EQ(HourTicks::visibleMarks({0, 6, 12}, 13), (std::vector<int>{0, 6, 12}));
    // A mark needs a column of its own: with seven columns the last index is 6, so 12 is dropped.
    EXPECT_EQ(HourTicks::visibleMarks({0, 6, 12}, 7), (std::vector<int>{0, 6}));
    EXPECT_EQ(HourTicks::visibleMarks({0, 6, 12}, 0), (std::vector<int>{}));
}

TEST(WeatherCardPiecesTest, LargeHourlyBandAndLabels)
{
    // The hours start without a rain probability, which counts as dry.
    std::vector<WeatherReport::Hour> hours(8);
    const auto dry = LargeHourly::geometry(hours, 320, 140);
    EXPECT_FALSE(dry.showRain);
    EXPECT_DOUBLE_EQ(dry.band, 89);
    EXPECT_DOUBLE_EQ(dry.rainOffset, 0);
    EXPECT_DOUBLE_EQ(dry.colWidth, 40);
    // A single hour at 20 % is enough to bring in the rain row for the whole chart.
    hours[3].precipitationProbability = 20;
    const auto wet = LargeHourly::geometry(hours, 320, 140);
    EXPECT_TRUE(wet.showRain);
    // The rain row costs the curve 12 of its height, 89 down to 77.
    EXPECT_DOUBLE_EQ(wet.band, 77);
    EXPECT_DOUBLE_EQ(wet.rainOffset, 9);
    // What surrounds the wet curve takes 140 - 77 = 63, more than the 40 on offer, so the band is
    // held at 6 and does not go negative.
    EXPECT_DOUBLE_EQ(LargeHourly::geometry(hours, 320, 40).band, 6);
    // With no hours the width is treated as one column, which avoids dividing by zero.
    EXPECT_DOUBLE_EQ(LargeHourly::geometry({}, 320, 140).colWidth, 320);

    // Equal temperatures put every label at curveTop + curveH / 2 - 10; none shows at reveal 0.
    const WeatherCurve curve{.temps = std::vector<double>(8, 12.0),
                             .colWidth = 40,
                             .top = 46,
                             .height = 89,
                             .reveal = 1,
                             .rain = std::nullopt,
                             .rainTop = 140};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(curve.labelCenter(i, 10, 1).y, 46 + 89 / 2.0 - 10) << i;
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(WeatherCurve::stagger(0, i, 8), 0) << i;
}

TEST(WeatherCardPiecesTest, TrayPreviewSymbols)
{
    const std::vector<std::string> fixed{"sun.max.fill", "cloud.sun.fill", "cloud.fill", "cloud.rain.fill",
                                         "cloud.moon.fill"};
    EXPECT_EQ(WeatherTrayPreview::symbols(std::nullopt, at(10, 12)), fixed);
    const Date now = at(10, 12);
    WeatherReport four = report(now, 4);
    // Slots 0 and 2 get codes of their own and slots 1 and 3 keep the cloudy one. The result has
    // no cloud in it, so every second hour is taken.
    four.hourly[0].code = 61;
    four.hourly[2].code = 0;
    EXPECT_EQ(WeatherTrayPreview::symbols(four, now), (std::vector<std::string>{"cloud.rain.fill", "sun.max.fill"}));
    // Thirty hours would give fifteen symbols at that step; the row stops at five.
    EXPECT_EQ(WeatherTrayPreview::symbols(report(now, 30), now).size(), 5u);
    // A report with nothing ahead falls back to the fixed row.
    EXPECT_EQ(WeatherTrayPreview::symbols(report(now, 0), now), fixed);
}

TEST(WeatherCardLayoutTest, CompactLargeRainAndFacts)
{
    // Compact needs the large size and a low height: 180 counts and 200 does not. A height of 0 is
    // not taken as low, and a wide card is never compact.
    EXPECT_TRUE(WeatherCardBody::isCompact({.size = CardSize::large, .rank = 0, .playEntrance = false, .height = 180}));
    EXPECT_FALSE(
        WeatherCardBody::isCompact({.size = CardSize::large, .rank = 0, .playEntrance = false, .height = 200}));
    EXPECT_FALSE(WeatherCardBody::isCompact({.size = CardSize::large, .rank = 0, .playEntrance = false, .height = 0}));
    EXPECT_FALSE(WeatherCardBody::isCompact({.size = CardSize::wide, .rank = 0, .playEntrance = false, .height = 180}));

    std::vector<WeatherReport::Hour> hours(3);
    // 19 % lies just below the limit and 20 % is on it, the same limit the large chart uses.
    hours[1].precipitationProbability = 19;
    EXPECT_FALSE(WeatherCardBody::showsRain(hours));
    hours[2].precipitationProbability = 20;
    EXPECT_TRUE(WeatherCardBody::showsRain(hours));

    // The content stays hidden in just one of these cases, with the first three flags false and
    // the last one true. Setting any of the three, or clearing the last, shows it in full.
    EXPECT_EQ(WeatherCardBody::reveal(false, false, false, true), 0);
    EXPECT_EQ(WeatherCardBody::reveal(false, false, false, false), 1);
    EXPECT_EQ(WeatherCardBody::reveal(false, true, false, true), 1);
    EXPECT_EQ(WeatherCardBody::reveal(false, false, true, true), 1);
    EXPECT_EQ(WeatherCardBody::reveal(true, false, false, true), 1);
    // Each rank adds 0.028 s to a base of 0.24 s, so rank 3 waits 0.324 s.
    EXPECT_DOUBLE_EQ(WeatherCardBody::entranceDelay(3), 0.028 * 3 + 0.24);
}

TEST(WeatherCardLayoutTest, NextSunEvent)
{
    WeatherCardState::Ready ready;
    ready.report = report(at(10, 12));
    // Two days are needed to tell the next event from the next one today: after the first sunset
    // the answer lies in the second day.
    ready.report.daily = {
        WeatherReport::Day{.date = at(10, 0),
                           .code = 1,
                           .maxC = 9,
                           .minC = 2,
                           .sunrise = at(10, 7),
                           .sunset = at(10, 17),
                           .precipitationProbability = std::nullopt},
        WeatherReport::Day{.date = at(11, 0),
                           .code = 1,
                           .maxC = 9,
                           .minC = 2,
                           .sunrise = at(11, 7, 2),
                           .sunset = at(11, 16, 58),
                           .precipitationProbability = std::nullopt},
    };
    // Expected times go through the card's own formatter and the report's time zone, so the test
    // does not depend on how a locale writes hours.
    const auto time = [&](Date d) { return WeatherFormat::string(d, "jmm", ready.report.timeZone()); };
    ready.now = at(10, 12);
    EXPECT_EQ(WeatherCardBody::nextSunEvent(ready), std::make_pair(std::string("Sunset"), time(at(10, 17))));
    ready.now = at(10, 18);
    EXPECT_EQ(WeatherCardBody::nextSunEvent(ready), std::make_pair(std::string("Sunrise"), time(at(11, 7, 2))));
    // 03:00: night, with the day's sunset still ahead: the morning's sunrise.
    ready.now = at(10, 3);
    EXPECT_EQ(WeatherCardBody::nextSunEvent(ready), std::make_pair(std::string("Sunrise"), time(at(10, 7))));
    // The last sunset known is at 16:58, so by 18:00 no event is left.
    ready.now = at(11, 18);
    EXPECT_EQ(WeatherCardBody::nextSunEvent(ready), std::nullopt);
    // The facts row ends with the sun event; without facts it is the only item.
    ready.now = at(11, 18);
    ready.facts.reset();
    EXPECT_TRUE(WeatherCardBody::facts(ready, TemperatureUnit::celsius).empty());
    ready.now = at(10, 12);
    // The wind speed is missing, so wind is left out of the row although its direction is known.
    ready.facts = WeatherFacts{
        .apparentC = 19.6, .humidity = 64, .windKmh = std::nullopt, .windDirection = 90, .fromForecast = false};
    const auto items = WeatherCardBody::facts(ready, TemperatureUnit::celsius);
    ASSERT_EQ(items.size(), 3u);
    // 19.6 is rounded to the nearest degree.
    EXPECT_EQ(items[0], std::make_pair(std::string("Feels"), std::string("20°")));
    EXPECT_EQ(items[1], std::make_pair(std::string("Humidity"), std::string("64%")));
    EXPECT_EQ(items[2].first, "Sunset");
    // The high and low come from the state's own day, not from the report's list, so they appear
    // only once that day is set below.
    EXPECT_EQ(WeatherCardBody::highLow(ready, TemperatureUnit::celsius), std::nullopt);
    ready.today = ready.report.daily[0];
    EXPECT_EQ(WeatherCardBody::highLow(ready, TemperatureUnit::celsius), "H 9°  L 2°");
}

// MARK: Chip

TEST(WeatherChipModelTest, Table)
{
    using CB = WeatherChipModel::Badge;
    StoreFixture f;
    const Date now = at(10, 12);
    const TemperatureUnit c = TemperatureUnit::celsius;
    // A good report is held from the start, so the two empty results below come from the missing
    // place and the switched-off header.
    f.store->stage().report().set(report(now));
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now), std::nullopt) << "no place";
    f.place();
    f.settings.showInHeader.set(false);
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now), std::nullopt) << "header off";
    f.settings.showInHeader.set(true);

    f.store->stage().report().set(std::nullopt);
    // An idle store with no report already shows as loading, and the temperature is left empty.
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now),
              (WeatherChipModel{"cloud", std::nullopt, "Bergen", CB::loading(), "Weather in Bergen, loading"}));
    f.store->stage().status().set(WeatherStore::Status::loading());
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now)->badge, CB::loading());
    // A failure with nothing to show changes the glyph as well as the badge, while the spoken text
    // is the same for both kinds of failure.
    f.failed(WeatherError::offline());
    EXPECT_EQ(
        WeatherChipModel::make(*f.store, c, now),
        (WeatherChipModel{"icloud.slash", std::nullopt, "Bergen", CB::offline(), "Weather in Bergen, unavailable"}));
    f.failed(WeatherError::server(500));
    EXPECT_EQ(
        WeatherChipModel::make(*f.store, c, now),
        (WeatherChipModel{"icloud.slash", std::nullopt, "Bergen", CB::error(), "Weather in Bergen, unavailable"}));

    // The current block describes `now` while the fetch itself is older.
    const auto fetchedAgo = [now](double seconds) {
        // Moves the fetch time back but puts the current block at the asked moment, so age is
        // tested apart from whether the reading still applies.
        WeatherReport r = report(now.addingSeconds(-seconds));
        r.current.time = now;
        return r;
    };
    // Clears the server error from before, which would otherwise take the place of the stale
    // badge.
    f.store->stage().status().set(WeatherStore::Status::idle());
    f.store->stage().report().set(fetchedAgo(3599));
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now),
              (WeatherChipModel{"cloud.sun.fill", "21°", "Bergen", std::nullopt, "Partly cloudy, 21°C in Bergen"}));
    // One second more reaches the limit of 3600. The reading stays, and the age is added to both
    // the badge and the spoken text.
    f.store->stage().report().set(fetchedAgo(3600));
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now),
              (WeatherChipModel{"cloud.sun.fill", "21°", "Bergen", CB::stale(WeatherFormat::shortAge(3600)),
                                "Partly cloudy, 21°C in Bergen, updated " + WeatherFormat::age(3600)}));

    // Ten minutes old is fresh, so the badges that follow come from the failure alone, and the
    // temperature is still spoken.
    f.store->stage().report().set(report(now.addingSeconds(-600)));
    f.failed(WeatherError::offline());
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now)->badge, CB::offline());
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now)->accessibility, "Partly cloudy, 21°C in Bergen, offline");
    f.failed(WeatherError::badResponse());
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now)->badge, CB::error());
    // Unlike being offline, a bad response shows in the badge but adds nothing to the spoken text.
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now)->accessibility, "Partly cloudy, 21°C in Bergen");

    f.store->stage().status().set(WeatherStore::Status::idle());
    f.store->stage().report().set(report(now.addingSeconds(600)));
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now)->badge, std::nullopt) << "a fetch stamped in the future";
    // 21.4 °C is 70.52 °F, shown as 71 without the unit letter.
    EXPECT_EQ(WeatherChipModel::make(*f.store, TemperatureUnit::fahrenheit, now)->temperature, "71°");

    // Nothing near the moment: stale even when fresh; a failure keeps its badge.
    WeatherReport empty = report(now.addingSeconds(-60), 0);
    // With no hourly slots and a current block three hours old, nothing describes the moment. The
    // age in the badge is still that of the fetch, 60 s.
    empty.current.time = now.addingSeconds(-3 * 3600);
    f.store->stage().report().set(empty);
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now),
              (WeatherChipModel{"cloud", std::nullopt, "Bergen", CB::stale(WeatherFormat::shortAge(60)),
                                "Weather in Bergen, forecast out of date"}));
    f.failed(WeatherError::offline());
    EXPECT_EQ(WeatherChipModel::make(*f.store, c, now)->badge, CB::offline());
}

TEST(WeatherChipTest, HoverLookAndReduceMotion)
{
    EXPECT_EQ(WeatherChip::look(false, false), (WeatherChip::Look{0, 1}));
    // Hovering brightens by 0.03 and enlarges by 3 %.
    EXPECT_EQ(WeatherChip::look(true, false), (WeatherChip::Look{0.03, 1.03}));
    EXPECT_EQ(WeatherChip::look(true, true), (WeatherChip::Look{0.03, 1}))
        << "Reduce Motion keeps the brightening only";
}

TEST(WeatherChipTest, CappedWidthAndChipSizes)
{
    // The width offered is the smallest of the cap, the proposal and, where one is given, the last
    // value: 96, 200 and 70 give 70.
    EXPECT_DOUBLE_EQ(CappedWidth::offered(96, 200, std::nullopt), 96);
    EXPECT_DOUBLE_EQ(CappedWidth::offered(96, 40, std::nullopt), 40);
    EXPECT_DOUBLE_EQ(CappedWidth::offered(96, 200, 70), 70);
    EXPECT_DOUBLE_EQ(CappedWidth::offered(96, 40, 70), 40);
    // With no subview and no proposal there is nothing to size, and the cap does not become a
    // minimum.
    EXPECT_EQ(CappedWidth(96).sizeThatFits(views::Proposal{}, {}), (views::Size{0, 0}));

    gfx::ensureGuiApplication();
    // Scale 1 makes a pixel equal to a point, so image widths can be compared with the cap
    // directly.
    const auto render = [](views::View v) { return views::ImageRenderer(std::move(v)).scale(1).render(); };
    // A narrow subview gets its own ideal width.
    const auto narrow = render(views::Text("Oslo"));
    const auto capped = render(cappedWidth(96, views::Text("Oslo")));
    ASSERT_TRUE(narrow && capped);
    EXPECT_EQ(capped->widthPx(), narrow->widthPx());
    // Sixty wide letters on one line run far past the cap, so the image is exactly 96 wide.
    const auto wide = render(cappedWidth(96, views::Text(std::string(60, 'W')).lineLimit(1)));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->widthPx(), 96);

    const WeatherChipModel model{"cloud.sun.fill", "21°", "Llanfairpwllgwyngyll-gogerychwyrndrobwll",
                                 WeatherChipModel::Badge::stale("3h"), ""};
    const auto full = render(WeatherChip{model, false, {}});
    const auto compact = render(WeatherChip{model, true, {}});
    ASSERT_TRUE(full && compact);
    EXPECT_GE(full->heightPx(), 22);
    // The bound leaves 10 for the shadow on top of a chip height of up to 24.
    EXPECT_LT(full->heightPx(), 24 + 10); // the raised shadow may reach below
    EXPECT_GT(compact->heightPx(), full->heightPx() - 1);
    // Leaving out the name saves close to its full 96 pt, and 90 leaves a little room for
    // rounding.
    EXPECT_LT(compact->widthPx(), full->widthPx() - 90) << "no place name in the compact chip";
    // The long name is cut at 96 pt: glyph 16 + temperature + 96 + badge + spacing + padding stays well short of the name.
    EXPECT_LT(full->widthPx(), 16 + 40 + 96 + 40 + 4 * 3 + 14 + 20);
}

} // namespace weather_card_test

} // namespace qelvane

namespace qelvane::weather_card_test {

// The wide card shows as many hour columns as fit beside its reading: five, four, then three.
TEST(WeatherCardLayoutTest, WideCardFitsFiveFourOrThreeColumns)
{
    gfx::ensureGuiApplication();
    WeatherCardState::Ready ready;
    ready.now = at(10, 12);
    ready.report = report(ready.now, 24);
    ready.place = bergen();
    // This state does not come from WeatherCardState::make, so the current conditions and the day
    // have to be filled in from the report by hand.
    ready.current = ready.report.conditions(ready.now);
    ready.today = ready.report.daily.front();
    // Which candidate of the reading row's ViewThatFits got a frame (0: five columns).
    const auto shownCandidate = [&ready](double width) {
        views::Host host(
            views::View(WeatherCardBody{ready,
                                        TemperatureUnit::celsius,
                                        {.size = CardSize::wide, .rank = 0, .playEntrance = false, .height = 76}}));
        // A view that was not chosen is still in the tree, so the choice has to be read from the
        // frames after this layout.
        host.update(views::Size{width, 52});
        std::istringstream lines(views::dumpTree(*host.root()));
        std::string line;
        // Holds no position until the ViewThatFits line is found; from then on it is that line's
        // indent.
        std::size_t depth = std::string::npos;
        int index = -1, shown = -1;
        while (std::getline(lines, line)) {
            const std::size_t indent = line.find_first_not_of(' ');
            if (depth == std::string::npos) {
                if (line.find("ViewThatFits") != std::string::npos)
                    depth = indent;
                continue;
            }
            // A line indented no deeper than the ViewThatFits itself is past its subtree, so the
            // search ends.
            if (indent <= depth)
                break;
            // Direct children are indented two further. Deeper lines belong to a candidate's own
            // content and must not be counted.
            if (indent == depth + 2) {
                ++index;
                // Candidates that were not chosen have an all-zero frame. If none had another
                // frame, the result would stay -1 and fail every expectation.
                if (line.find("[0 0 0 0]") == std::string::npos)
                    shown = index;
            }
        }
        return shown;
    };
    const double reading = 150.8; // the reading block at its ideal width, give or take the font
    // Each width has room for the stated number of columns but not for one more, so the candidate
    // index goes up as columns are lost.
    EXPECT_EQ(shownCandidate(reading + 8 + 5 * HourColumns::columnWidth + 12), 0);
    EXPECT_EQ(shownCandidate(reading + 8 + 4 * HourColumns::columnWidth + 12), 1);
    EXPECT_EQ(shownCandidate(reading + 8 + 3 * HourColumns::columnWidth + 12), 2);
    // 120 is less than the reading alone needs, so no candidate fits and the three-column one is
    // used.
    EXPECT_EQ(shownCandidate(120), 2) << "the last candidate when none fits";
}

} // namespace qelvane::weather_card_test
