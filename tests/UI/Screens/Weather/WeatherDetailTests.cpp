/*
 * Checks the weather screen's cards, banner, hero and pulse ring against hand-built reports.
 * Reports come from `hourlyReport` and `day`, on fixed UTC dates of March 2026, and the moment to
 * show is passed in as `now`, so the expected texts do not depend on the wall clock. The store
 * tests go through `StoreFixture`: they set the place in the settings, stage a report and a
 * status, then ask the banner or the detail what it makes of them. Layout and drawing are checked
 * on a headless host and on a raster image, both of which need `gfx::ensureGuiApplication()`
 * first.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Settings/WeatherSettings.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/Host.h"
#include "Support/ShownTexts.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/Screens/Weather/PulseRing.h"
#include "UI/Screens/Weather/WeatherBanner.h"
#include "UI/Screens/Weather/WeatherCurve.h"
#include "UI/Screens/Weather/WeatherDailyCard.h"
#include "UI/Screens/Weather/WeatherDetail.h"
#include "UI/Screens/Weather/WeatherFactsCard.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "UI/Screens/Weather/WeatherHero.h"
#include "UI/Screens/Weather/WeatherHourlyCard.h"
#include "UI/Screens/Weather/WeatherSunCard.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Store/WeatherStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace qelvane {
namespace weather_detail_test {

// Dereferences the calendar's result unchecked, so pass real dates and times. 10 March 2026 is a
// Tuesday, which the day name checks rely on.
Date at(int day, int hour, int minute = 0) { return *Calendar::utc().date(2026, 3, day, hour, minute); }

// Region and name are equal on purpose: the hero's subtitle test needs a place whose region adds
// nothing. The UTC zone keeps local hours equal to the ones given to `at`.
WeatherLocation oslo()
{
    return WeatherLocation{.id = 3143244,
                           .name = "Oslo",
                           .region = "Oslo",
                           .country = "Norway",
                           .countryCode = "NO",
                           .latitude = 59.91,
                           .longitude = 10.75,
                           .timezone = "UTC"};
}

// A report of Oslo fetched at `fetched` with hourly slots from `first` on, one an hour.
WeatherReport hourlyReport(Date fetched, Date first, const std::vector<double>& temps,
                           const std::vector<std::optional<std::int64_t>>& rain = {})
{
    // The current block gets the fetch time as its own time, so moving `fetched` back ages both
    // the report and its current conditions.
    WeatherReport r;
    r.location = oslo();
    r.fetchedAt = fetched;
    r.current.time = fetched;
    // Guards `front()`, which must not be called on an empty vector.
    r.current.temperatureC = temps.empty() ? 10 : temps.front();
    for (std::size_t i = 0; i < temps.size(); ++i) {
        WeatherReport::Hour h;
        h.time = first.addingSeconds(3600.0 * static_cast<double>(i));
        h.temperatureC = temps[i];
        h.code = 2;
        // `rain` may be shorter than `temps`; the slots past its end keep no probability, which is
        // different from a chance of 0.
        if (i < rain.size())
            h.precipitationProbability = rain[i];
        r.hourly.push_back(h);
    }
    return r;
}

// Takes the low before the high, the reverse of the struct's `maxC`, `minC` order. Leaving out
// both sun times describes a day on which the sun neither rises nor sets.
WeatherReport::Day day(Date date, double lo, double hi, std::optional<Date> sunrise = std::nullopt,
                       std::optional<Date> sunset = std::nullopt)
{
    return WeatherReport::Day{.date = date,
                              .code = 1,
                              .maxC = hi,
                              .minC = lo,
                              .sunrise = sunrise,
                              .sunset = sunset,
                              .precipitationProbability = std::nullopt};
}

// A forecast source that records its requests and never answers.
struct RecordingSource final : WeatherFetching {
    int requests = 0;
    // The completion is dropped without being called, so a request started by the store stays
    // unanswered and cannot change its status or failure count afterwards.
    HttpCall forecast(const WeatherLocation&, ForecastCompletion) override
    {
        ++requests;
        return HttpCall(std::make_shared<HttpCallState>());
    }
};

// Member order matters: the loop, settings and source must exist before the constructor body hands
// them to the store, and in reverse order of destruction the store goes before them. The settings
// start out empty, so a fresh fixture has no place.
struct StoreFixture {
    VirtualMainLoop loop;
    WeatherSettings settings{DefaultsStore::ephemeral({})};
    std::shared_ptr<RecordingSource> source = std::make_shared<RecordingSource>();
    std::unique_ptr<WeatherStore> store;

    StoreFixture()
    {
        store = std::make_unique<WeatherStore>(
            WeatherStore::Dependencies{.loop = loop, .settings = settings, .client = source});
    }
};

// Pins the user's locale for the date texts, and restores it.
struct PinnedLocale {
    // Holds a copy, because the pointer from `getenv` may not survive the `setenv` that follows.
    // An empty optional means the variable was unset, and the destructor then removes it again
    // instead of leaving an empty value behind.
    std::optional<std::string> saved;
    PinnedLocale()
    {
        if (const char* v = std::getenv("LC_ALL"))
            saved = v;
        // `LC_ALL` outranks `LANG` and the single `LC_` variables, so setting this one is enough.
        // The object must be a named local: a temporary would restore the old value at the end of
        // its own statement.
        setenv("LC_ALL", "en_US.UTF-8", 1);
    }
    ~PinnedLocale()
    {
        if (saved)
            setenv("LC_ALL", saved->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
};

// MARK: Hourly

TEST(WeatherDetailHourlyTest, ShownHoursAreEverySecondSlotOfTheNext24)
{
    // At 10:20 the 10:00 slot is still running and counts as the first upcoming hour, while the
    // 9:00 slot is over. Thirty slots from 9:00 leave more than the 24 that are looked at.
    const Date now = at(10, 10, 20);
    std::vector<double> temps(30, 10.0);
    const WeatherReport full = hourlyReport(now, at(10, 9), temps);
    const auto shown = WeatherHourlyCard::shownHours(full, now);
    ASSERT_EQ(shown.size(), 12u);
    const auto upcoming = full.upcomingHours(now, 24);
    // The temperatures are all equal, so the slots are told apart by time. The index `2 * k` ends
    // at 22, inside the 24 upcoming hours.
    for (std::size_t k = 0; k < shown.size(); ++k)
        EXPECT_EQ(shown[k].time, upcoming[2 * k].time) << k;

    // Three slots left: positions 0 and 2.
    const WeatherReport three = hourlyReport(now, at(10, 10), {10, 11, 12});
    const auto few = WeatherHourlyCard::shownHours(three, now);
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few[0].temperatureC, 10);
    EXPECT_EQ(few[1].temperatureC, 12);
}

TEST(WeatherDetailHourlyTest, RangeTextRainAndHeight)
{
    const Date now = at(10, 10);
    // Of the three slots, positions 0 and 2 are shown, so the range runs from 12.4 to 19.2.
    // Rounding comes after the unit conversion: 19.2 °C is 66.56 °F and reads 67°, while
    // converting an already rounded 19 would give 66°.
    const auto hours = WeatherHourlyCard::shownHours(hourlyReport(now, now, {12.4, 15, 19.2}), now);
    EXPECT_EQ(WeatherHourlyCard::rangeText(hours, TemperatureUnit::celsius), "12° \u2013 19°");
    EXPECT_EQ(WeatherHourlyCard::rangeText(hours, TemperatureUnit::fahrenheit), "54° \u2013 67°");
    // One hour or none has no range, so there is no text at all rather than an empty one.
    EXPECT_EQ(WeatherHourlyCard::rangeText({hours.front()}, TemperatureUnit::celsius), std::nullopt);
    EXPECT_EQ(WeatherHourlyCard::rangeText({}, TemperatureUnit::celsius), std::nullopt);

    struct Case {
        std::vector<std::optional<std::int64_t>> rain;
        bool shown;
    };
    // A single slot of 20 % or more turns the rain row on; 19 % does not, and a missing chance
    // counts as no rain. The row adds 16 pt to the chart, 122 against 106.
    const Case cases[] = {{{19, 19, std::nullopt}, false}, {{0, 20}, true}, {{}, false}, {{std::nullopt, 95}, true}};
    for (const Case& c : cases) {
        std::vector<WeatherReport::Hour> hs(3);
        for (std::size_t i = 0; i < c.rain.size(); ++i)
            hs[i].precipitationProbability = c.rain[i];
        EXPECT_EQ(WeatherHourlyCard::showsRain(hs), c.shown);
        EXPECT_EQ(WeatherHourlyCard::chartHeight(c.shown), c.shown ? 122 : 106);
    }
    WeatherReport::Hour h;
    // The label has the same limit of 20 as the row itself. Below it, without a chance, or with
    // the row off, the result is one space and not an empty string.
    h.precipitationProbability = 20;
    EXPECT_EQ(WeatherHourlyCard::rainLabel(h, true), "20%");
    EXPECT_EQ(WeatherHourlyCard::rainLabel(h, false), " ");
    h.precipitationProbability = 19;
    EXPECT_EQ(WeatherHourlyCard::rainLabel(h, true), " ");
    h.precipitationProbability = std::nullopt;
    EXPECT_EQ(WeatherHourlyCard::rainLabel(h, true), " ");
}

TEST(WeatherDetailHourlyTest, TimeLabels)
{
    const PinnedLocale locale;
    WeatherReport::Hour h;
    h.time = at(10, 15);
    // The flag for the current hour wins over the slot's time: the same 15:00 slot reads "Now" or
    // "3PM".
    EXPECT_EQ(WeatherHourlyCard::timeLabel(h, true, Calendar::utc()), "Now");
    const std::string label = WeatherHourlyCard::timeLabel(h, false, Calendar::utc());
    EXPECT_EQ(label, "3PM");
    // The space before AM or PM is taken out, whether it is the narrow no-break space U+202F or a
    // plain one. A 24-hour text has none and passes through unchanged.
    EXPECT_EQ(WeatherHourlyCard::hourText("3\u202FPM"), "3PM");
    EXPECT_EQ(WeatherHourlyCard::hourText("3 PM"), "3PM");
    EXPECT_EQ(WeatherHourlyCard::hourText("15"), "15");
}

TEST(WeatherDetailHourlyTest, TimeLabelsKeepApartInNarrowColumns)
{
    // Must run before the host lays out text, since measuring the labels needs the application
    // object.
    gfx::ensureGuiApplication();
    const PinnedLocale locale;
    // From 8 AM: every second hour up to 6 AM, the 12-hour labels at their widest ("10PM", "12AM").
    const Date first = at(10, 8);
    const WeatherHourlyCard card{.report = hourlyReport(first, first, std::vector<double>(26, 12)), .now = first};
    // The detail's cards are 352 pt wide in the panel.
    for (double width : {352.0, 376.0}) {
        views::Host host{views::View(card)};
        host.update(views::Proposal{width, 400.0});
        std::vector<test::ShownText> labels;
        // Picks the time labels by their endings, leaving out the card's other texts. The count of
        // twelve below then catches a label that was dropped or worded otherwise.
        for (const test::ShownText& t : test::shownTexts(host))
            if (t.text.ends_with("AM") || t.text.ends_with("PM") || t.text == "Now")
                labels.push_back(t);
        ASSERT_EQ(labels.size(), 12u) << width;
        // Sorted from left to right because the gap check compares neighbours on the screen,
        // whatever order the texts were collected in.
        std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.frame.x < b.frame.x; });
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_FALSE(labels[i].cut) << labels[i].text << " at " << width;
            if (i > 0) {
                EXPECT_GE(labels[i].frame.x - labels[i - 1].frame.maxX(), 3.0)
                    << labels[i - 1].text << labels[i].text << " at " << width;
            }
        }
    }
}

TEST(WeatherDetailHourlyTest, EqualTemperaturesSitInTheMiddleOfTheBand)
{
    const std::vector<double> temps(12, 17.0);
    // The band runs from y 70 to y 100. With no difference between the temperatures the scale
    // still spans 4 degrees, laid evenly around the value, so 17 falls halfway, at 70 + 30 / 2 =
    // 85.
    const WeatherCurve curve{
        .temps = temps, .colWidth = 30, .top = 70, .height = 30, .reveal = 1, .rain = std::nullopt, .rainTop = 106};
    for (const gfx::Point& p : curve.points())
        EXPECT_DOUBLE_EQ(p.y, 85);
    EXPECT_DOUBLE_EQ(WeatherCurve::scale(temps).span, 4);
    for (std::size_t i = 0; i < temps.size(); ++i)
        EXPECT_DOUBLE_EQ(WeatherHourlyChart::labelCenter(temps, i, 30, 1).y, 74) << i;
    // A label still fading in sits lower.
    EXPECT_DOUBLE_EQ(WeatherHourlyChart::labelCenter(temps, 11, 30, 0).y, 78);
}

TEST(WeatherDetailHourlyTest, PointsSpanTheBandFromFourDegrees)
{
    // 10 to 14 is exactly the 4 degree minimum, so the readings fill the band. Points stand at the
    // middle of their columns: with 20 pt columns, x is 10, 30 and 50. 12 degrees is half the
    // span, so its y is 85.
    const WeatherCurve curve{.temps = {10, 14, 12},
                             .colWidth = 20,
                             .top = 70,
                             .height = 30,
                             .reveal = 1,
                             .rain = std::nullopt,
                             .rainTop = 106};
    const auto p = curve.points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p[0].x, 10);
    EXPECT_DOUBLE_EQ(p[2].x, 50);
    EXPECT_DOUBLE_EQ(p[0].y, 100); // coldest on the band's bottom
    EXPECT_DOUBLE_EQ(p[1].y, 70); // warmest on its top
    EXPECT_DOUBLE_EQ(p[2].y, 85);
}

// `stagger` turns the chart's overall reveal into the progress of one item, from 0 to 1, with
// later indices starting later.
TEST(WeatherDetailHourlyTest, StaggerAtRevealZeroAndHalf)
{
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(WeatherCurve::stagger(0, i, 12), 0) << i;
    // At 0.5 with twelve: indices 0 to 4 complete, 5 and 6 partly in, the rest hidden.
    for (std::size_t i = 0; i <= 4; ++i)
        EXPECT_DOUBLE_EQ(WeatherCurve::stagger(0.5, i, 12), 1) << i;
    for (std::size_t i = 5; i <= 6; ++i) {
        EXPECT_GT(WeatherCurve::stagger(0.5, i, 12), 0) << i;
        EXPECT_LT(WeatherCurve::stagger(0.5, i, 12), 1) << i;
    }
    for (std::size_t i = 7; i < 12; ++i)
        EXPECT_EQ(WeatherCurve::stagger(0.5, i, 12), 0) << i;
    // The last of twelve items has to be complete when the reveal ends, or the curve would stop
    // short of its final point.
    EXPECT_DOUBLE_EQ(WeatherCurve::stagger(1, 11, 12), 1);
    // One item divides by 1, never by 0.
    EXPECT_DOUBLE_EQ(WeatherCurve::stagger(0.12, 0, 1), 1);
}

TEST(WeatherDetailHourlyTest, NowMarkerStandsOnTheFirstPoint)
{
    const WeatherReport r = hourlyReport(at(10, 10), at(10, 10), {10, 14});
    const auto hours = WeatherHourlyCard::shownHours(r, at(10, 10));
    ASSERT_EQ(hours.size(), 1u);
    // Built by hand, because `shownHours` keeps position 0 of the two slots and drops the other,
    // and a lone reading would sit in the middle of the band. With 14 beside it, 10 is the coldest
    // and lies on the bottom, y 100; half a 40 pt column gives x 20.
    std::vector<WeatherReport::Hour> two{r.hourly[0], r.hourly[1]};
    const gfx::Point marker = WeatherHourlyCard::nowMarker(two, 40);
    EXPECT_DOUBLE_EQ(marker.x, 20);
    EXPECT_DOUBLE_EQ(marker.y, 100);
}

// Bars stand under every slot of at least 5 %, on the canvas's bottom edge.
TEST(WeatherDetailHourlyTest, RainBarsFromFivePercent)
{
    gfx::ensureGuiApplication();
    // Rain is a fraction from 0 to 1 here, not the percentage a report's hour carries. The four
    // equal temperatures keep the line at y 85, clear of the rain strip that starts at 106, so the
    // pixels read below belong to bars or to nothing.
    const WeatherCurve curve{.temps = {10, 10, 10, 10},
                             .colWidth = 20,
                             .top = 70,
                             .height = 30,
                             .reveal = 1,
                             .rain = std::vector<double>{0.0, 0.04, 0.05, 0.5},
                             .rainTop = 106};
    auto image = gfx::Image::createForPoints({80, 122}, 1);
    ASSERT_TRUE(image);
    {
        // The inner scope ends the canvas before the pixels are read.
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        curve.draw(canvas, gfx::Size{80, 122}, 1, gfx::Color{0, 0, 1, 1});
    }
    // Rows counted from the top (the image counts from the bottom).
    const auto alphaAt = [](const gfx::Image& im, int x, int yFromTop) {
        // Example for a height of 122: row 121 from the top becomes row 0 in the image.
        return im.pixel(x, im.heightPx() - 1 - yFromTop).a;
    };
    // The last row of the canvas. The columns are 20 pt wide, so x 10, 30, 50 and 70 below are the
    // middles of the four slots.
    const int bottom = 121;
    EXPECT_EQ(alphaAt(*image, 10, bottom), 0) << "0 %";
    EXPECT_EQ(alphaAt(*image, 30, bottom), 0) << "4 %";
    EXPECT_GT(alphaAt(*image, 50, bottom), 0) << "5 %";
    EXPECT_GT(alphaAt(*image, 70, bottom), 0) << "50 %";
    // 50 % of the 16 pt strip stands 8 pt high; 5 % keeps its 1.5 pt minimum.
    EXPECT_GT(alphaAt(*image, 70, 122 - 7), 0);
    // Row 112 lies above the 8 pt bar, which covers rows 114 to 121. The 5 % bar would be 0.8 pt
    // high without its minimum, and row 118 is above it either way.
    EXPECT_EQ(alphaAt(*image, 70, 122 - 10), 0);
    EXPECT_EQ(alphaAt(*image, 50, 122 - 4), 0);
    // At reveal 0 no bar stands yet.
    auto hidden = gfx::Image::createForPoints({80, 122}, 1);
    {
        gfx::RasterCanvas canvas(*hidden, gfx::CanvasOrientation::yDown);
        // The reveal passed to `draw` decides, not the curve's own `reveal`, which is still 1
        // here.
        curve.draw(canvas, gfx::Size{80, 122}, 0, gfx::Color{0, 0, 1, 1});
    }
    EXPECT_EQ(alphaAt(*hidden, 70, bottom), 0);
}

// MARK: Daily

TEST(WeatherDetailDailyTest, ScaleNamesAndRain)
{
    const PinnedLocale locale;
    // An empty week gets a scale of 0 to 1, so its span is not zero.
    EXPECT_EQ(WeatherDailyCard::scale({}), std::make_pair(0.0, 1.0));
    const std::vector<WeatherReport::Day> days{day(at(10, 0), 3, 12), day(at(11, 0), -2, 9), day(at(12, 0), 4, 15)};
    // The lowest low and the highest high may come from different days: -2 is the second day's and
    // 15 the third's.
    EXPECT_EQ(WeatherDailyCard::scale(days), std::make_pair(-2.0, 15.0));

    // Tuesday 00:00 at +13 h is Monday 11:00 UTC; twelve hours on it is Tuesday noon there, still Monday in UTC.
    const Calendar tonga = *Calendar::fixedOffset(13 * 3600);
    const WeatherReport::Day tuesday = day(*tonga.date(2026, 3, 10), 1, 2);
    // Index 0 is "Today" whatever the date says; later rows take the weekday from the calendar
    // passed in.
    EXPECT_EQ(WeatherDailyCard::dayName(tuesday, 0, tonga), "Today");
    EXPECT_EQ(WeatherDailyCard::dayName(tuesday, 1, tonga), "Tue");
    EXPECT_EQ(WeatherDailyCard::dayName(tuesday, 1, Calendar::utc()), "Mon");

    WeatherReport::Day d = days[0];
    for (const auto& [chance, text] : std::vector<std::pair<std::optional<std::int64_t>, std::string>>{
             {29, ""}, {30, "30%"}, {100, "100%"}, {std::nullopt, ""}}) {
        // The daily rows name a chance from 30 % on, a higher limit than the 20 % of the hourly
        // card.
        d.precipitationProbability = chance;
        EXPECT_EQ(WeatherDailyCard::rainText(d), text);
    }
}

TEST(WeatherDetailDailyTest, BarGrowsFromTheMiddle)
{
    // 20 degrees over 100 pt make 5 pt a degree, so the day's 5 to 15 covers 25 to 75 around a
    // middle of 50. At grow 0.8 each half is 25 * 0.8 = 20 pt, giving 30 to 70.
    const WeatherRangeBar bar{.lo = 0, .hi = 20, .dayLo = 5, .dayHi = 15, .current = 10, .grow = 1};
    struct Case {
        double grow, x0, x1, width;
        bool marker;
        double scale;
    };
    const Case cases[] = {
        {0, 50, 50, 5, false, 0},
        {0.8, 30, 70, 40, true, 0.5},
        {1, 25, 75, 50, true, 1},
    };
    for (const Case& c : cases) {
        const auto g = bar.geometry(100, c.grow);
        EXPECT_DOUBLE_EQ(g.x0, c.x0) << c.grow;
        EXPECT_DOUBLE_EQ(g.x1, c.x1) << c.grow;
        EXPECT_DOUBLE_EQ(g.spanWidth, c.width) << c.grow;
        EXPECT_EQ(g.marker, c.marker) << c.grow;
        EXPECT_NEAR(g.markerScale, c.scale, 1e-12) << c.grow;
        if (c.marker) {
            EXPECT_DOUBLE_EQ(g.markerX, 50 - 3.5) << "the marker's place does not move with grow";
        }
    }
    // Outside the week's scale the marker stops at the ends; a one-degree week spans 1.
    WeatherRangeBar cold = bar;
    // `markerX` lies 3.5 pt left of the point it marks. The point itself is clamped to 0 to 100,
    // so the marker may reach 3.5 pt past the left end.
    cold.current = -8;
    EXPECT_DOUBLE_EQ(cold.geometry(100, 1).markerX, -3.5);
    WeatherRangeBar hot = bar;
    hot.current = 40;
    EXPECT_DOUBLE_EQ(hot.geometry(100, 1).markerX, 96.5);
    // With `lo` equal to `hi` the span counts as 1 degree, which avoids a division by zero. 12 is
    // then two spans above 10 and is clamped to the right end: 100 - 3.5 = 96.5.
    const WeatherRangeBar flat{.lo = 10, .hi = 10, .dayLo = 10, .dayHi = 10, .current = 12, .grow = 1};
    const auto g = flat.geometry(100, 1);
    EXPECT_DOUBLE_EQ(g.spanWidth, 5);
    EXPECT_DOUBLE_EQ(g.markerX, 96.5);
    const WeatherRangeBar none{.lo = 0, .hi = 20, .dayLo = 5, .dayHi = 15, .current = std::nullopt, .grow = 1};
    EXPECT_FALSE(none.geometry(100, 1).marker);
}

// MARK: Sun and facts

TEST(WeatherDetailSunTest, CaptionsThroughTheDay)
{
    const Date rise = at(10, 6), set = at(10, 18);
    WeatherReport r = hourlyReport(at(10, 5), at(10, 0), std::vector<double>(48, 5.0));
    // Tomorrow's times differ from today's by two minutes, so the evening case shows which day's
    // sunrise was taken: from 20:00 to 5:58 is 9 h 58 min, not 10 h.
    r.daily = {day(at(10, 0), 1, 5, rise, set), day(at(11, 0), 1, 5, at(11, 5, 58), at(11, 18, 2))};
    struct Case {
        Date now;
        std::string caption;
        bool up;
        std::optional<Date> rise;
    };
    const Case cases[] = {
        {at(10, 4), "Sunrise in " + WeatherFormat::span(7200), false, rise},
        {at(10, 12), WeatherFormat::span(12 * 3600) + " of daylight", true, rise},
        {at(10, 20), "Sunrise in " + WeatherFormat::span(9 * 3600 + 58 * 60), false, at(11, 5, 58)},
    };
    for (const Case& c : cases) {
        const WeatherSunCard card{r, c.now, 1};
        // `inputs` picks the day, the sunrise and whether the sun is up for the moment; `caption`
        // words what it is given. Both steps are checked, in the order the values flow.
        const auto in = card.inputs();
        EXPECT_EQ(in.up, c.up);
        EXPECT_EQ(in.rise, c.rise);
        EXPECT_EQ(card.caption(in.rise, in.today, in.up), c.caption);
    }
    // After sunset without a tomorrow: the past sunrise, so the day's length.
    WeatherReport single = r;
    single.daily.pop_back();
    const WeatherSunCard late{single, at(10, 20), 1};
    const auto in = late.inputs();
    EXPECT_EQ(in.rise, rise);
    EXPECT_EQ(late.caption(in.rise, in.today, in.up), WeatherFormat::span(12 * 3600) + " of daylight");
}

TEST(WeatherDetailSunTest, PolarCaptionsAndProgress)
{
    WeatherReport r = hourlyReport(at(10, 5), at(10, 0), std::vector<double>(48, -20.0));
    r.daily = {day(at(10, 0), -25, -18)};
    r.current.isDay = false;
    r.hourly.clear(); // no conditions: the report's own day flag decides
    // The current block is now 36 hours older than the card's moment, too old to describe it, and
    // the hours are gone too.
    r.current.time = at(9, 0);
    const WeatherSunCard night{r, at(10, 12), 1};
    EXPECT_EQ(night.caption(std::nullopt, r.daily[0], false), "Polar night");
    r.current.isDay = true;
    const WeatherSunCard bright{r, at(10, 12), 1};
    EXPECT_EQ(bright.caption(std::nullopt, r.daily[0], false), "Polar day");
    EXPECT_EQ(bright.timeText(std::nullopt), "\u2013");

    const WeatherSunCard card{r, at(10, 12), 1};
    // Without a day, without sun times, or with the two in the wrong order, progress falls back to
    // the middle.
    EXPECT_EQ(card.progress(std::nullopt), 0.5);
    EXPECT_EQ(card.progress(day(at(10, 0), 0, 1)), 0.5);
    EXPECT_EQ(card.progress(day(at(10, 0), 0, 1, at(10, 14), at(10, 10))), 0.5) << "sunset before sunrise";
    // A real fraction: noon is 3 of the 6 hours from 9:00 to 15:00. In the next case noon is an
    // hour before sunrise, which would give -0.5 and is held at 0.
    EXPECT_EQ(card.progress(day(at(10, 0), 0, 1, at(10, 9), at(10, 15))), 0.5);
    EXPECT_EQ(card.progress(day(at(10, 0), 0, 1, at(10, 13), at(10, 15))), 0) << "clamped";
}

TEST(WeatherDetailFactsTest, RowsAndForecastMark)
{
    WeatherReport r = hourlyReport(at(10, 10), at(10, 9), {10, 11, 12, 13});
    r.current.apparentC = 7.6;
    r.current.humidity = 81;
    r.current.windKmh = 12;
    r.current.windDirection = 90;
    // Five minutes after the fetch the current block still holds, so its values are shown without
    // a mark. The facts come in a fixed order: feels like, humidity, wind.
    const WeatherFactsCard fresh{r, TemperatureUnit::celsius, at(10, 10, 5)};
    const auto facts = fresh.facts();
    EXPECT_EQ(facts[0].title, "Feels like");
    EXPECT_EQ(facts[0].value, "8°");
    EXPECT_EQ(facts[1].value, "81%");
    // The wind unit depends on the environment, so the expected text is made with the same helpers
    // instead of being spelled out. 90 degrees is east.
    EXPECT_EQ(facts[2].value, WeatherFormat::wind(12, WeatherFormat::usesImperialWind()) + " E");
    EXPECT_EQ(fresh.trailing(), std::nullopt);

    // Current block too old: the hour now running, marked "Forecast"; no direction gives the speed alone.
    r.hourly[2].windKmh = 20;
    r.hourly[2].humidity = 60;
    const WeatherFactsCard later{r, TemperatureUnit::celsius, at(10, 11, 50)};
    EXPECT_EQ(later.trailing(), "Forecast");
    EXPECT_EQ(later.facts()[2].value, WeatherFormat::wind(20, WeatherFormat::usesImperialWind()));
    EXPECT_EQ(later.facts()[1].value, "60%");
    EXPECT_EQ(later.facts()[0].value, std::nullopt);

    // Nothing near the moment: every value absent.
    const WeatherFactsCard stale{r, TemperatureUnit::celsius, at(12, 10)};
    for (const auto& f : stale.facts())
        EXPECT_EQ(f.value, std::nullopt) << f.title;
    EXPECT_EQ(stale.trailing(), std::nullopt);
}

// MARK: Banner, hero, state

TEST(WeatherDetailBannerTest, RetryTexts)
{
    const Date now = at(10, 10);
    struct Case {
        std::optional<double> wait;
        std::string text;
    };
    // The wait turns into minutes from 90 seconds on. 1.5 minutes reads 2 and 2.5 reads 3, so
    // halves go up in both cases. A moment already past reads like a short wait, while no planned
    // moment at all reads "soon".
    const Case cases[] = {{89, "retrying shortly"},        {90, "retrying in 2 min"}, {150, "retrying in 3 min"},
                          {std::nullopt, "retrying soon"}, {-30, "retrying shortly"}, {1800, "retrying in 30 min"}};
    for (const Case& c : cases) {
        const std::optional<Date> next = c.wait ? std::optional<Date>(now.addingSeconds(*c.wait)) : std::nullopt;
        EXPECT_EQ(WeatherBanner::retryText(next, now), c.text);
    }
}

TEST(WeatherDetailBannerTest, BannerByStatusAndAge)
{
    // One store is taken through its states in turn, so each step builds on the settings, report
    // and status left by the ones before it.
    StoreFixture f;
    WeatherStore& store = *f.store;
    const Date now = at(10, 12);
    EXPECT_EQ(WeatherBanner::make(store, now), std::nullopt) << "no place";
    f.settings.location.set(oslo());
    EXPECT_EQ(WeatherBanner::make(store, now), std::nullopt) << "no report";

    store.stage().report().set(hourlyReport(now.addingSeconds(-600), now, {5, 6}));
    EXPECT_EQ(WeatherBanner::make(store, now), std::nullopt) << "fresh and idle";

    // Two hours old with a load running: the age is shown, but no retry is offered while one is
    // under way.
    store.stage().report().set(hourlyReport(now.addingSeconds(-7200), now, {5, 6}));
    store.stage().status().set(WeatherStore::Status::loading());
    auto updated = WeatherBanner::make(store, now);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->symbol, "clock");
    EXPECT_EQ(updated->text, "Updated " + WeatherFormat::age(7200));
    EXPECT_FALSE(updated->retry);

    store.stage().status().set(WeatherStore::Status::failed(WeatherError::offline()));
    // The offline text leaves this time out and names the forecast's age; the server error below
    // words its own next refresh.
    store.stage().nextRefresh().set(now.addingSeconds(30));
    auto offline = WeatherBanner::make(store, now);
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->symbol, "wifi.slash");
    EXPECT_EQ(offline->text, "Offline \u00B7 showing the forecast from " + WeatherFormat::age(7200));
    EXPECT_TRUE(offline->retry);

    store.stage().status().set(WeatherStore::Status::failed(WeatherError::server(503)));
    store.stage().nextRefresh().set(now.addingSeconds(150));
    auto failed = WeatherBanner::make(store, now);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(failed->text, WeatherError::server(503).message() + " \u00B7 retrying in 3 min");
    EXPECT_TRUE(failed->retry);

    // A report of another place is no forecast.
    WeatherReport elsewhere = hourlyReport(now.addingSeconds(-7200), now, {5, 6});
    // Id and latitude both change, so the report is foreign whether places are compared by id or
    // by position. The failed status is still set, and yet there is no banner.
    elsewhere.location.id = 1;
    elsewhere.location.latitude = 0;
    store.stage().report().set(elsewhere);
    EXPECT_EQ(WeatherBanner::make(store, now), std::nullopt);
}

TEST(WeatherDetailBannerTest, TryAgainAsksTheStore)
{
    StoreFixture f;
    f.settings.location.set(oslo());
    WeatherStore& store = *f.store;
    const Date now = at(10, 12);
    // Ten minutes old, a report that gave no banner when idle; here the failed status alone brings
    // it up. The report must be for the place in the settings, or `make` returns nothing.
    store.stage().report().set(hourlyReport(now.addingSeconds(-600), now, {5, 6}));
    store.stage().status().set(WeatherStore::Status::failed(WeatherError::offline()));
    store.stage().failureCount().set(3);
    const auto banner = WeatherBanner::make(store, now);
    ASSERT_TRUE(banner && banner->retry);
    banner->retry();
    // Lets the work queued by the retry run. The source never answers, so the count of 0 comes
    // from the retry itself and not from a successful load.
    f.loop.runUntilIdle();
    EXPECT_EQ(store.failureCount().peek(), 0);
    EXPECT_EQ(f.source->requests, 1);
}

TEST(WeatherDetailHeroTest, SubtitleAndReading)
{
    const PinnedLocale locale;
    const Date now = at(10, 14, 5);
    WeatherReport r = hourlyReport(now, now, {21.4, 22});
    r.current.code = 2;
    WeatherLocation place = oslo();
    const WeatherHero hero{r, place, TemperatureUnit::celsius, now};
    // The region repeats the name, so the place's subtitle is the country alone.
    EXPECT_EQ(hero.subtitle(), "Norway \u00B7 " + WeatherFormat::string(now, "jmm", r.timeZone()) + " local");
    place.region.reset();
    place.country.reset();
    const WeatherHero bare{r, place, TemperatureUnit::celsius, now};
    EXPECT_EQ(bare.subtitle(), WeatherFormat::string(now, "jmm", r.timeZone()) + " local");
    // 21.4 rounds to 21. Without a daily entry there is no high or low, and the text is empty.
    EXPECT_EQ(hero.temperatureText(), "21°");
    EXPECT_EQ(hero.conditionTitle(), "Partly cloudy");
    EXPECT_EQ(hero.highLowText(), "");

    WeatherReport withDay = r;
    withDay.daily = {day(at(10, 0), 11.6, 24.5)};
    // The outer parentheses keep the commas inside the braces from being read as separate macro
    // arguments. The high comes first: 24.5 reads 25 and 11.6 reads 12.
    EXPECT_EQ((WeatherHero{withDay, place, TemperatureUnit::celsius, now}.highLowText()), "H 25°  L 12°");
    // Nothing describes a moment two days on.
    const WeatherHero late{r, place, TemperatureUnit::celsius, at(12, 14)};
    EXPECT_EQ(late.temperatureText(), "\u2013");
    EXPECT_EQ(late.conditionTitle(), "Forecast out of date");
}

TEST(WeatherDetailStateTest, StateWaitingCardAndReveal)
{
    StoreFixture f;
    WeatherStore& store = *f.store;
    // A missing place outranks everything else: even a staged report leaves the state at `noPlace`
    // until the settings name one.
    EXPECT_EQ(WeatherDetail::state(store), WeatherDetail::State::noPlace);
    store.stage().report().set(hourlyReport(at(10, 10), at(10, 10), {5, 6}));
    EXPECT_EQ(WeatherDetail::state(store), WeatherDetail::State::noPlace) << "a report without a place";
    f.settings.location.set(oslo());
    EXPECT_EQ(WeatherDetail::state(store), WeatherDetail::State::ready);
    store.stage().report().set(std::nullopt);
    store.stage().status().set(WeatherStore::Status::failed(WeatherError::offline()));
    EXPECT_EQ(WeatherDetail::state(store), WeatherDetail::State::waiting);

    const WeatherLocation place = oslo();
    // Without an error the card says it is checking and has no detail line. Being offline has its
    // own symbol and wording, while a server error puts its message before the promise to try
    // again.
    EXPECT_EQ(WeatherDetail::waiting(place, std::nullopt),
              (WeatherDetail::Waiting{"cloud.sun", "Checking the sky over Oslo\u2026", std::nullopt}));
    EXPECT_EQ(WeatherDetail::waiting(place, WeatherError::offline()),
              (WeatherDetail::Waiting{"wifi.slash", "Couldn't load the weather for Oslo",
                                      "You're offline. Qelvane will try again when you're back."}));
    EXPECT_EQ(WeatherDetail::waiting(place, WeatherError::server(500)),
              (WeatherDetail::Waiting{"exclamationmark.icloud", "Couldn't load the weather for Oslo",
                                      WeatherError::server(500).message() + ". Qelvane will try again shortly."}));

    // A given value wins over the flags, as the 0.5 case shows. Without one, a single flag is
    // enough for the full reveal of 1, and with none set the content starts at 0.
    EXPECT_EQ(WeatherDetail::reveal(std::nullopt, false, false, false), 0);
    EXPECT_EQ(WeatherDetail::reveal(std::nullopt, true, false, false), 1);
    EXPECT_EQ(WeatherDetail::reveal(std::nullopt, false, true, false), 1);
    EXPECT_EQ(WeatherDetail::reveal(std::nullopt, false, false, true), 1);
    EXPECT_EQ(WeatherDetail::reveal(0.5, true, true, true), 0.5);
}

// MARK: Symbols and the pulse

TEST(WeatherDetailGlyphTest, WeatherSymbolsAreDrawnAndSunEventsHaveLayers)
{
    const gfx::SymbolRegistry& r = gfx::SymbolRegistry::shared();
    for (const char* name : {"cloud", "cloud.sun", "sunrise", "sunrise.fill", "sunset", "sunset.fill",
                             "exclamationmark.icloud", "mappin.and.ellipse", "location.fill", "humidity", "wind",
                             "clock", "ellipsis", "wifi.slash", "icloud.slash", "thermometer.medium", "info.circle"}) {
        // These checks use ASSERT because the path is dereferenced right after; a missing symbol
        // ends the test here with its name.
        ASSERT_TRUE(r.contains(name)) << name;
        const auto path = r.path(name, 20, {10, 10});
        ASSERT_TRUE(path) << name;
        EXPECT_FALSE(path->boundingBox().isEmpty()) << name;
    }
    for (const char* name : {"sunrise", "sunrise.fill", "sunset", "sunset.fill"}) {
        const auto layers = r.layerPaths(name, 20, {10, 10});
        ASSERT_TRUE(layers) << name;
        EXPECT_EQ(layers->size(), 2u) << name;
    }
}

TEST(WeatherDetailPulseTest, RingIsHiddenBetweenPulsesAndCentred)
{
    // The host's animation clock runs on the virtual loop, so no real time passes. The loop is
    // declared first and outlives the host and the ring.
    VirtualMainLoop loop;
    layers::LayerHost host(loop, std::make_shared<views::LoopAnimationClock>(loop));
    PulseRingLayers ring(host);
    const layers::LayerProperties& model = ring.ring()->model();
    // The model holds the resting values, so opacity 0 keeps the ring out of sight whenever the
    // pulse is not overriding it. The animation is attached on construction, before any update or
    // layout.
    EXPECT_EQ(model.opacity, 0);
    EXPECT_DOUBLE_EQ(model.lineWidth, 1.4);
    ASSERT_NE(ring.ring()->animation("pulse"), nullptr);
    ring.update({gfx::Color{1, 0, 0, 1}});
    EXPECT_EQ(ring.ring()->model().strokeColor, (gfx::Color{1, 0, 0, 1}));
    EXPECT_NE(ring.ring()->animation("pulse"), nullptr) << "an update keeps the running pulse";
    ring.layout({26, 26});
    EXPECT_EQ(ring.ring()->model().position, (gfx::Point{13, 13}));
    // An uneven size shows that each axis is halved on its own: 40 by 20 puts the centre at 20,
    // 10.
    ring.layout({40, 20});
    EXPECT_EQ(ring.ring()->model().position, (gfx::Point{20, 10}));
}

} // namespace weather_detail_test

} // namespace qelvane
