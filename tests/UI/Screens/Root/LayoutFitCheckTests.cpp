/*
 * Tests the check that every overview card fits the slot it is given. A slot size comes from the
 * card's kind and size, a row holds the heights measured for one card under one fixture, and the
 * row then decides whether it fits and words its failure. Apart from the height, a row also fails
 * when text was cut, which is found by walking a laid-out view tree. The weather is prepared for
 * each fixture before a model is measured, and the last test runs all cards under all fixtures.
 */
#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/Screens/Overview/Layout/LayoutDebugCLI.h"
#include "UI/Screens/Root/LayoutFitCheck.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qelvane {
namespace layout_fit_check_test {

TEST(LayoutFitCheck, SlotSizes)
{
    const OverviewCardKind& cpu = *OverviewCardRegistry::kind("cpu");
    struct Case {
        CardSize size;
        double w, h;
    };
    for (const Case& c : {Case{CardSize::small, 112, 104}, Case{CardSize::medium, 172, 160},
                          Case{CardSize::wide, 352, 76}, Case{CardSize::large, 352, 216}}) {
        // The cpu card stands for the kinds without a span of their own, so these are the common
        // slot sizes in points.
        const auto s = LayoutFitCheck::slot(cpu, c.size);
        EXPECT_EQ(s.width, c.w) << rawValue(c.size);
        EXPECT_EQ(s.height, c.h) << rawValue(c.size);
    }
    // The report card's own wide span.
    const auto report = LayoutFitCheck::slot(*OverviewCardRegistry::kind("qelreport"), CardSize::wide);
    EXPECT_EQ(report.width, 352);
    // An ordinary wide card gets 76 points of height; this kind asks for 104 at the same width.
    EXPECT_EQ(report.height, 104);
}

TEST(LayoutFitCheck, ToleranceSlackAndFailureText)
{
    LayoutFitCheck::Row row{"cpu", CardSize::medium, MetricsFixture::hot, {172, 160}, 163.25, 160.5};
    // The verdict rests on the height taken in the slot, 160.5, which is half a point over 160 and
    // still allowed. The minimum height of 163.25 does not count against it.
    EXPECT_TRUE(row.fits());
    const auto j = row.json();
    // The slack is 160 - 163.25 = -3.25, written with one decimal and rounded away from zero.
    EXPECT_EQ(j["slack"], -3.3); // negative: the content wants more, though it fits
    EXPECT_EQ(j["minHeight"], 163.3);
    EXPECT_EQ(j["fits"], true);
    EXPECT_EQ(j["fixture"], "hot");
    EXPECT_EQ(j["slot"], (nlohmann::json{172, 160}));
    row.atSlot = 160.6;
    // At 160.6 the excess is more than the half point allowed.
    EXPECT_FALSE(row.fits());
    // The text names the minimum height, 163.25, and not the 160.6 measured in the slot. It gives
    // it unrounded, unlike the JSON, and a whole number still gets one decimal.
    EXPECT_EQ(row.failure(), "cpu medium (hot) needs 163.25 pt > 160.0");
    LayoutFitCheck::Row small{"gpu", CardSize::small, MetricsFixture::normal, {112, 104}, 110, 110};
    EXPECT_EQ(small.failure(), "gpu small (normal) needs 110.0 pt > 104.0");

    // A row that does not fit fails the layout run.
    std::ostringstream out, err;
    // The callback takes the place of the real measuring: it returns the rows as JSON and adds to
    // the list of failures. One entry in that list is enough to turn the exit code into 1.
    const auto code = LayoutDebugCLI::run({"--dump-layout"}, out, err, [&](std::vector<std::string>& failures) {
        failures.push_back(small.failure());
        return nlohmann::json::array({small.json()});
    });
    EXPECT_EQ(code, 1);
    // The failure must be in the normal output along with the dump, not only in the error stream.
    EXPECT_NE(out.str().find("gpu small (normal) needs 110.0 pt > 104.0"), std::string::npos);
}

TEST(LayoutFitCheck, CutTextIsCaught)
{
    gfx::ensureGuiApplication();
    using namespace views;
    struct Case {
        const char* name;
        View view;
        std::vector<std::string> cut;
    };
    const std::string longLine = "Thermal nominal, and a good deal more than a card has room for";
    // The last column lists the texts that must be reported, in full and not as drawn. Wrapping
    // and shrinking lose nothing and report nothing. A text that is drawn whole but runs past the
    // side counts as cut, because the card's edge would hide the rest.
    const std::vector<Case> cases{
        {"one line cut with an ellipsis", VStack(HAlign::leading, 0, {Text(longLine).lineLimit(1)}), {longLine}},
        {"lines beyond the height left out",
         VStack(HAlign::leading, 0, {Text(longLine).frame(std::nullopt, 16)}),
         {longLine}},
        {"wrapped whole", VStack(HAlign::leading, 0, {Text(longLine)}), {}},
        {"shrunk to fit",
         VStack(HAlign::leading, 0, {Text("Thermal nominal state").lineLimit(1).minimumScaleFactor(0.5)}),
         {}},
        {"whole but past the side", HStack(VAlign::center, 0, {Text("left"), Text(longLine).fixedSize()}), {longLine}},
        {"short", Text("Nominal"), {}},
    };
    for (const Case& c : cases) {
        Host host(c.view);
        // The small slot from SlotSizes. It is too narrow for the long line, which is what forces
        // the cuts.
        host.update(Proposal{112.0, 104.0});
        ASSERT_TRUE(host.root());
        // The second argument is the width the content has to stay within. The case that runs past
        // the side depends on it, since that text itself is not shortened.
        EXPECT_EQ(LayoutFitCheck::cutTexts(*host.root(), 112), c.cut) << c.name;
    }

    // A cut text fails its row, and the report says which text.
    LayoutFitCheck::Row row{"heat", CardSize::medium,   MetricsFixture::desktop, {172, 160}, 150,
                            160,    {"Thermal nominal"}};
    // The height is exactly the slot's 160, so the cut text alone makes this row fail, and the
    // failure names the text and no points.
    EXPECT_FALSE(row.fits());
    EXPECT_EQ(row.failure(), "heat medium (desktop) cuts \"Thermal nominal\"");
    EXPECT_EQ(row.json()["cut"], (nlohmann::json{"Thermal nominal"}));
}

TEST(LayoutFitCheck, WeatherStatePerFixture)
{
    // Declared before the three models that run on it, so it is destroyed after them.
    VirtualMainLoop loop;
    auto offline = AppModel::snapshot(MetricsFixture::offline, loop, {});
    LayoutFitCheck::prepareWeather(*offline, MetricsFixture::offline);
    ASSERT_TRUE(offline->settings().weather.location.get());
    EXPECT_EQ(offline->settings().weather.location.get()->name, "Tokyo");
    // Offline has a place but no report, so the card must show its error state and has no older
    // weather to fall back on.
    EXPECT_FALSE(offline->weather().report().get());
    EXPECT_EQ(offline->weather().status().get(), WeatherStore::Status::failed(WeatherError::offline()));
    // The failed state is put in place directly. No attempt is counted for it.
    EXPECT_EQ(offline->weather().failureCount().get(), 0);

    auto idle = AppModel::snapshot(MetricsFixture::idle, loop, {});
    LayoutFitCheck::prepareWeather(*idle, MetricsFixture::idle);
    EXPECT_EQ(idle->settings().weather.location.get()->name, "Tokyo");
    EXPECT_FALSE(idle->weather().report().get());
    // The same place as offline and no report either; only the status tells the two apart.
    EXPECT_EQ(idle->weather().status().get(), WeatherStore::Status::loading());

    auto low = AppModel::snapshot(MetricsFixture::lowBattery, loop, {});
    LayoutFitCheck::prepareWeather(*low, MetricsFixture::lowBattery);
    ASSERT_TRUE(low->weather().report().get());
    EXPECT_EQ(low->weather().report().get()->current.code, 95);
    // This fixture also switches the unit, so Fahrenheit texts are measured against the slots too.
    EXPECT_EQ(low->settings().monitoring.temperatureUnit.get(), TemperatureUnit::fahrenheit);
}

// The fixtures' forecasts are the ones the live card and the layout scenes show: a day-time report of the
// condition for the place, wind 12 km/h, fetched 240 s before the reference time, with its sunrises and sunsets.
TEST(LayoutFitCheck, WeatherReportsAreTheSceneFixtures)
{
    struct Case {
        MetricsFixture fixture;
        WeatherCondition condition;
        const WeatherLocation& place;
    };
    const Date now = MetricsFixtures::referenceDate();
    for (const Case& c : {Case{MetricsFixture::desktop, WeatherCondition::snow, WeatherFixtures::reykjavik()},
                          Case{MetricsFixture::stress, WeatherCondition::rain, WeatherFixtures::london()},
                          Case{MetricsFixture::hot, WeatherCondition::clear, WeatherFixtures::hanoi()},
                          Case{MetricsFixture::lowBattery, WeatherCondition::thunderstorm, WeatherFixtures::tokyo()}}) {
        // A new loop and model for each case, so no place or report is left over from the fixture
        // before.
        VirtualMainLoop loop;
        auto model = AppModel::snapshot(c.fixture, loop, {});
        LayoutFitCheck::prepareWeather(*model, c.fixture);
        const std::string name(MetricsFixtures::rawValue(c.fixture));
        EXPECT_EQ(model->settings().weather.location.get(), std::optional<WeatherLocation>(c.place)) << name;
        const auto& report = model->weather().report().get();
        ASSERT_TRUE(report) << name;
        EXPECT_TRUE(*report == WeatherFixtures::report(c.condition, WeatherFixtures::Sun::day, now, c.place,
                                                       std::nullopt, 12, 240))
            << name;
        // Checked before front() is called below, which is undefined on an empty list.
        ASSERT_FALSE(report->daily.empty()) << name;
        EXPECT_TRUE(report->daily.front().sunrise && report->daily.front().sunset) << name;
    }
}

// The wide weather card without a place keeps its sentence on one line in micro type: cut where the room
// ends, by design. Any other cut still fails.
TEST(LayoutFitCheck, OnlyTheWideWeatherSentenceIsCutByDesign)
{
    const std::string sentence = "Its real weather, here and in the header sky.";
    EXPECT_TRUE(LayoutFitCheck::cutByDesign("weather", CardSize::wide, sentence));
    // Each of the three checks from here changes one thing from the allowed case: the size, the
    // text, then the kind. The exception holds only when all three match.
    EXPECT_FALSE(LayoutFitCheck::cutByDesign("weather", CardSize::medium, sentence));
    EXPECT_FALSE(LayoutFitCheck::cutByDesign("weather", CardSize::wide, "Add your city"));
    EXPECT_FALSE(LayoutFitCheck::cutByDesign("heat", CardSize::wide, sentence));
}

TEST(LayoutFitCheck, RowsFollowTheRegistryAndSkipUnavailableKinds)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    std::vector<OverviewCardKind> kinds{*OverviewCardRegistry::kind("cpu"), *OverviewCardRegistry::kind("gpu")};
    // The kinds are copies, so making gpu unavailable here does not touch the registry that other
    // tests read.
    kinds[1].isAvailable = [](const MetricsStore&) { return false; };
    const auto rows = LayoutFitCheck::rows(*model, MetricsFixture::normal, kinds);
    // The gpu card adds no rows at all, not rows marked as failed, so the count is that of the cpu
    // sizes alone.
    ASSERT_EQ(rows.size(), kinds[0].sizes.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, "cpu");
        // Rows come in the order the kind lists its sizes.
        EXPECT_EQ(rows[i].size, kinds[0].sizes[i]);
        EXPECT_GT(rows[i].minHeight, 0);
        EXPECT_TRUE(rows[i].fits()) << rows[i].failure();
    }
}

// A machine without temperature sensors: Heat shows the state in words ("Nominal") beside "Thermal nominal".
TEST(LayoutFitCheck, HeatWithoutSensorsShowsItsWordsWhole)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
    // An empty set of thermal readings replaces the fixture's, while the rest of the sample stays
    // as it was.
    sample.thermal = ThermalMetrics{};
    model->metrics().apply(sample, MetricKinds::all, true);
    // Makes sure that no temperature is left. With one, the card would not show the words this
    // test is about.
    ASSERT_FALSE(model->metrics().thermal().hottestC());
    const auto rows = LayoutFitCheck::rows(*model, MetricsFixture::normal, {*OverviewCardRegistry::kind("heat")});
    // No rows would mean that the card was skipped, and the loop below would then pass without
    // measuring it.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
        EXPECT_TRUE(row.fits()) << row.failure();
}

TEST(LayoutFitCheck, EveryCardFitsUnderEveryFixture)
{
    const auto rows = LayoutFitCheck::run();
    std::size_t expected = 0;
    for (const auto& kind : OverviewCardRegistry::all())
        expected += kind.sizes.size();
    // One row for each size of each kind under each fixture. The exact count also shows that no
    // card was skipped as unavailable, which would otherwise go unnoticed.
    EXPECT_EQ(rows.size(), expected * LayoutFitCheck::fixtures().size());
    for (const auto& row : rows)
        EXPECT_TRUE(row.fits()) << row.failure();
    // The first and last rows check the order of the fixtures: the run starts with normal and ends
    // with offline.
    EXPECT_EQ(rows.front().fixture, MetricsFixture::normal);
    EXPECT_EQ(rows.back().fixture, MetricsFixture::offline);
}

} // namespace layout_fit_check_test
} // namespace qelvane
