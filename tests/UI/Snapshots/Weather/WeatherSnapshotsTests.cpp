/*
 * Checks the weather scenes from the model behind them to the finished pixels. The helpers give a
 * fixed rain report, the whole catalogue, a lookup by name and a render at a chosen date. The
 * model tests look at the balance, failure status, place and clock that a scene model is given,
 * the catalogue tests at names, order and dates, and the last ones at the moon labels, the chip
 * rows and the chip's position in the header. Everything hangs on the fixture reference date, so
 * results do not follow the real clock.
 */
#include "Model/AppModel.h"
#include "Core/Runtime/Calendar.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Snapshots/Weather/WeatherSnapshots.h"
#include "Weather/Model/WeatherMoon.h"
#include "Core/Util/Format.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qelvane {
namespace weather_snapshots_test {

Date reference() { return MetricsFixtures::referenceDate(); }

WeatherReport hanoiRain(double fetchedAgo = 240)
{
    return WeatherFixtures::report(WeatherCondition::rain, WeatherFixtures::Sun::day, reference(),
                                   WeatherFixtures::hanoi(), std::nullopt, 12, fetchedAgo);
}

// The loop and the app model are local and are gone once the scenes are returned. Scenes rendered
// from this list must therefore not depend on either of them.
std::vector<SnapshotScene> catalogue()
{
    VirtualMainLoop loop;
    auto run = AppModel::snapshot(MetricsFixture::normal, loop, {});
    return WeatherSnapshots::scenes({*run, MetricsFixture::normal});
}

// Returns a reference into the given vector, which has to outlive it. An unknown name throws, so
// the test fails with that name instead of reading past the end.
const SnapshotScene& named(const std::vector<SnapshotScene>& scenes, const std::string& name)
{
    const auto it = std::ranges::find(scenes, name, &SnapshotScene::name);
    if (it == scenes.end())
        throw std::runtime_error("no scene " + name);
    return *it;
}

// The date goes into the environment as the runner's display date; a scene may still set its own,
// which then wins.
std::optional<gfx::Image> render(const SnapshotScene& scene, SnapshotAppearance appearance, Date date)
{
    return views::renderViewScene(scene, appearance, SnapshotEnvironment{.isSnapshot = true, .displayDate = date});
}

} // namespace weather_snapshots_test

using namespace weather_snapshots_test;

TEST(WeatherSnapshotsModelTest, OneBalanceSpendsOnlyWhatExceedsTheNormalFixture)
{
    VirtualMainLoop loop;
    const std::int64_t normal = AppModel::snapshot(MetricsFixture::normal, loop, {})->shop().wallet().balance();
    bool sawHigher = false;
    for (MetricsFixture fixture : {MetricsFixture::normal, MetricsFixture::busy, MetricsFixture::stress,
                                   MetricsFixture::hot, MetricsFixture::panic, MetricsFixture::offline}) {
        // Each fixture gets its own loop and a plain model, whose balance and ledger length are
        // the values to compare with.
        VirtualMainLoop own;
        const auto plain = AppModel::snapshot(fixture, own, {});
        const std::int64_t balance = plain->shop().wallet().balance();
        const std::size_t entries = plain->shop().wallet().ledger().size();
        const auto held = WeatherSnapshots::model(hanoiRain(), {.fixture = fixture});
        const Wallet& wallet = held->app->shop().wallet();
        // A richer fixture is brought down to the normal balance by one extra ledger entry. With
        // 500 against a normal 300, for example, the entry would be -200. A fixture at or below
        // the normal balance is left as it is, with no entry added.
        if (balance > normal) {
            sawHigher = true;
            EXPECT_EQ(wallet.balance(), normal) << rawValue(fixture);
            ASSERT_EQ(wallet.ledger().size(), entries + 1) << rawValue(fixture);
            EXPECT_EQ(wallet.ledger().back().amount, normal - balance);
            EXPECT_EQ(wallet.ledger().back().reason, LedgerReason::debug("weather scenes: one balance"));
        } else {
            EXPECT_EQ(wallet.balance(), balance) << rawValue(fixture);
            EXPECT_EQ(wallet.ledger().size(), entries) << rawValue(fixture);
        }
    }
    // Without a richer fixture the first branch would never run and the test would pass without
    // checking the spend.
    EXPECT_TRUE(sawHigher) << "no fixture earns more than the normal one: the spend goes untested";
}

TEST(WeatherSnapshotsModelTest, FailedStatusDefaultsToOneFailureAndARetryAMinuteAfterTheClock)
{
    struct Case {
        WeatherStore::Status status;
        std::optional<Date> at;
        int failures;
        std::optional<Date> next;
    };
    const Date later = reference().addingSeconds(3600);
    // Each row gives a status, an optional clock and what the store should then hold. Idle and
    // loading have no failures and no next refresh. A failure counts as one, with the retry 60
    // seconds after the given clock, or after the reference date if none is given.
    const std::vector<Case> cases{
        {WeatherStore::Status::idle(), std::nullopt, 0, std::nullopt},
        {WeatherStore::Status::loading(), std::nullopt, 0, std::nullopt},
        {WeatherStore::Status::failed(WeatherError::offline()), std::nullopt, 1, reference().addingSeconds(60)},
        {WeatherStore::Status::failed(WeatherError::server(503)), later, 1, later.addingSeconds(60)},
    };
    for (const Case& c : cases) {
        const auto held = WeatherSnapshots::model(hanoiRain(), {.status = c.status, .at = c.at});
        const WeatherStore& store = held->app->weather();
        EXPECT_EQ(store.status().get(), c.status);
        EXPECT_EQ(store.failureCount().get(), c.failures);
        EXPECT_EQ(store.nextRefresh().get(), c.next);
    }
    // Values given outright replace the defaults: 2 failures instead of 1, and a retry after 110
    // seconds instead of 60.
    const auto given = WeatherSnapshots::model(std::nullopt,
                                               {.status = WeatherStore::Status::failed(WeatherError::server(503)),
                                                .failures = 2,
                                                .nextRefresh = reference().addingSeconds(110)});
    EXPECT_EQ(given->app->weather().failureCount().get(), 2);
    EXPECT_EQ(given->app->weather().nextRefresh().get(), reference().addingSeconds(110));
}

TEST(WeatherSnapshotsModelTest, PlaceGivenAsNoneDiffersFromPlaceNotGiven)
{
    // Without a choice of place the settings take the location of the report.
    const auto notGiven = WeatherSnapshots::model(hanoiRain());
    EXPECT_EQ(notGiven->app->settings().weather.location.get(), hanoiRain().location);
    EXPECT_TRUE(notGiven->app->weather().report().get().has_value());

    // The choice is an optional that can itself hold an empty optional. Here a choice is made and
    // it is "no place", so the report's location must not step in.
    const auto none = WeatherSnapshots::model(
        hanoiRain(), {.place = WeatherSnapshots::PlaceChoice(std::optional<WeatherLocation>())});
    EXPECT_FALSE(none->app->settings().weather.location.get().has_value());

    // A place can be set without a report, as when nothing has been fetched yet.
    const auto other = WeatherSnapshots::model(std::nullopt,
                                               {.place = WeatherSnapshots::PlaceChoice(WeatherFixtures::tokyo())});
    EXPECT_EQ(other->app->settings().weather.location.get(), WeatherFixtures::tokyo());
    EXPECT_FALSE(other->app->weather().report().get().has_value());

    EXPECT_FALSE(WeatherSnapshots::model(std::nullopt)->app->settings().weather.location.get().has_value());
}

TEST(WeatherSnapshotsModelTest, StoreClockIsPinned)
{
    EXPECT_EQ(WeatherSnapshots::model(hanoiRain())->app->weather().now(), reference());
    const Date at = reference().addingSeconds(777600);
    const auto held = WeatherSnapshots::model(hanoiRain(), {.at = at});
    // Read twice on purpose: a running clock could match once, but not stay at exactly the same
    // moment.
    EXPECT_EQ(held->app->weather().now(), at);
    EXPECT_EQ(held->app->weather().now(), at);
}

TEST(WeatherSnapshotsCatalogueTest, NamesCountsAndOrder)
{
    const auto scenes = catalogue();
    ASSERT_EQ(scenes.size(), 49u);
    std::set<std::string> names;
    for (const SnapshotScene& s : scenes) {
        names.insert(s.name);
        EXPECT_TRUE(s.name.starts_with("weather-")) << s.name;
        EXPECT_EQ(s.appearances,
                  (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
        EXPECT_EQ(s.scale, 2);
        EXPECT_TRUE(s.isView());
    }
    // The set drops duplicates, so 49 entries for 49 scenes means that each name is used once.
    EXPECT_EQ(names.size(), 49u);
    const auto count = [&](std::string_view prefix) {
        return std::ranges::count_if(scenes, [&](const SnapshotScene& s) { return s.name.starts_with(prefix); });
    };
    // 29 headers and 18 panels make 47; the other two are the moon phases and the chips.
    EXPECT_EQ(count("weather-header-"), 29);
    EXPECT_EQ(count("weather-panel-"), 18);
    // Eight conditions come first, each as day and then night, followed by mainlyClear. The index
    // checks below fix the places where one group of scenes gives way to the next.
    const std::vector<std::string> first{"weather-header-clear-day",        "weather-header-clear-night",
                                         "weather-header-partlyCloudy-day", "weather-header-partlyCloudy-night",
                                         "weather-header-overcast-day",     "weather-header-overcast-night",
                                         "weather-header-fog-day",          "weather-header-fog-night",
                                         "weather-header-drizzle-day",      "weather-header-drizzle-night",
                                         "weather-header-rain-day",         "weather-header-rain-night",
                                         "weather-header-snow-day",         "weather-header-snow-night",
                                         "weather-header-thunderstorm-day", "weather-header-thunderstorm-night",
                                         "weather-header-mainlyClear-day"};
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(scenes[i].name, first[i]);
    EXPECT_EQ(scenes[27].name, "weather-moon-phases");
    EXPECT_EQ(scenes[30].name, "weather-chips");
    EXPECT_EQ(scenes[31].name, "weather-panel-detail");
    EXPECT_EQ(scenes[45].name, "weather-panel-settings-search-offline");
    EXPECT_EQ(scenes[46].name, "weather-panel-settings-search-unreachable");
    EXPECT_EQ(scenes[48].name, "weather-panel-settings-place-long");
}

TEST(WeatherSnapshotsCatalogueTest, HeadersAre376WideFullAndCompactAndKeepTheirMoment)
{
    gfx::ensureGuiApplication();
    const auto scenes = catalogue();
    const Date ref = reference();
    const auto full = render(named(scenes, "weather-header-rain-day"), SnapshotAppearance::light, ref);
    const auto compact = render(named(scenes, "weather-header-compact-rain"), SnapshotAppearance::light, ref);
    ASSERT_TRUE(full && compact);
    // 376 points at two pixels each make 752.
    EXPECT_EQ(full->widthPx(), 752);
    EXPECT_EQ(compact->widthPx(), 752);
    EXPECT_LT(compact->heightPx(), full->heightPx());

    // The runner moves the dark render's date 7 h on; the builder's own date wins in both headers and panels.
    for (const char* name : {"weather-header-clear-day", "weather-panel-detail"}) {
        const auto atReference = render(named(scenes, name), SnapshotAppearance::light, ref);
        const auto later = render(named(scenes, name), SnapshotAppearance::light, ref.addingSeconds(25200));
        ASSERT_TRUE(atReference && later);
        EXPECT_TRUE(atReference->pixelsEqual(*later)) << name;
    }

    // The full-moon scene shows its own moment, nine days on, not the reference moment.
    const Date fullMoon = ref.addingSeconds(777600);
    const auto heldMoon = WeatherSnapshots::model(
        WeatherFixtures::report(WeatherCondition::clear, WeatherFixtures::Sun::night, fullMoon,
                                WeatherFixtures::tokyo(), std::nullopt, 12, 240),
        {.at = fullMoon});
    EXPECT_EQ(heldMoon->app->weather().now(), fullMoon);
    const auto moonScene = render(named(scenes, "weather-header-clear-night-fullmoon"), SnapshotAppearance::light, ref);
    // Both headers use the same model, whose clock stands at the full moon. They differ just in
    // the date passed to the builder, so the unequal pictures below show that the date in the view
    // matters as well as the store's clock.
    const auto atF = render(WeatherSnapshots::header("f", heldMoon, false, fullMoon), SnapshotAppearance::light, ref);
    const auto atReference = render(WeatherSnapshots::header("r", heldMoon, false, std::nullopt),
                                    SnapshotAppearance::light, ref);
    ASSERT_TRUE(moonScene && atF && atReference);
    EXPECT_TRUE(moonScene->pixelsEqual(*atF));
    EXPECT_FALSE(moonScene->pixelsEqual(*atReference));
}

TEST(WeatherSnapshotsCatalogueTest, EachPanelRenderGetsItsOwnModel)
{
    gfx::ensureGuiApplication();
    std::vector<AppModel*> made;
    std::vector<std::shared_ptr<WeatherSnapshots::SceneModel>> kept;
    // The function that makes the model is called again for each render, so what one picture does
    // to its model cannot show up in the next.
    const SnapshotScene scene = WeatherSnapshots::panel(
        "p",
        [&] {
            auto held = WeatherSnapshots::model(hanoiRain());
            made.push_back(held->app.get());
            // Keeping the models alive matters twice: the pointers in made are used after the
            // renders, and a freed model's address could be given to the second one, which would
            // make the two look equal.
            kept.push_back(held);
            return held;
        },
        PanelTab::settings, MetricDetail::weather);
    ASSERT_TRUE(render(scene, SnapshotAppearance::light, reference()));
    ASSERT_TRUE(render(scene, SnapshotAppearance::dark, reference()));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0], made[1]);
    // The detail is set after the tab, so it stays even on the Settings tab.
    for (AppModel* model : made) {
        EXPECT_EQ(model->navigation().tab.get(), PanelTab::settings);
        EXPECT_EQ(model->navigation().detail.get(), MetricDetail::weather);
    }
}

TEST(WeatherSnapshotsMoonTest, LabelsAndFooter)
{
    std::vector<std::string> labels;
    for (double phase : WeatherSnapshots::moonPhases())
        labels.push_back(WeatherSnapshots::moonLabel(phase));
    // Labels have two decimals and keep their trailing zeros, so a half is written 0.50.
    EXPECT_EQ(
        labels,
        (std::vector<std::string>{"0.00", "0.07", "0.18", "0.25", "0.36", "0.50", "0.64", "0.75", "0.86", "0.95"}));
    const double phase = WeatherMoon::phase(reference());
    EXPECT_TRUE(
        WeatherSnapshots::moonFooter().ends_with(" on the fixture day (" + WeatherSnapshots::moonLabel(phase) + ")"));
    // The exact phase is checked only where the local calendar has no offset from UTC. Elsewhere
    // just the form of the footer is checked, against the phase worked out above.
    if (Calendar::current().secondsFromUtc(reference()) == 0) {
        EXPECT_NEAR(phase, 0.2106, 0.0001);
        EXPECT_EQ(WeatherSnapshots::moonFooter(), "Waxing crescent on the fixture day (0.21)");
    }
}

TEST(WeatherSnapshotsChipTest, RowsCarryTheirBadges)
{
    using Kind = WeatherChipModel::Badge::Kind;
    const auto rows = WeatherSnapshots::chipRows();
    ASSERT_EQ(rows.size(), 8u);
    const std::vector<std::string> labels{"Fresh",       "Fahrenheit", "Rain",  "Snow, long name",
                                          "Stale (2 h)", "Offline",    "Error", "Loading"};
    // The first four rows carry no badge; the other four show one kind each.
    const std::vector<std::optional<Kind>> badges{std::nullopt, std::nullopt,  std::nullopt, std::nullopt,
                                                  Kind::stale,  Kind::offline, Kind::error,  Kind::loading};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        EXPECT_EQ(rows[i].label, labels[i]);
        ASSERT_TRUE(rows[i].chip.has_value());
        EXPECT_EQ(rows[i].chip->badge ? std::optional<Kind>(rows[i].chip->badge->kind) : std::nullopt, badges[i]);
        // The loading row, the last, is the one without a temperature.
        EXPECT_EQ(rows[i].chip->temperature.has_value(), i != 7);
    }
    const auto tokyo = WeatherFixtures::report(WeatherCondition::clear, WeatherFixtures::Sun::night, reference(),
                                               WeatherFixtures::tokyo(), std::nullopt, 12, 0);
    // The expected text is worked out from the same Tokyo report in Celsius and then formatted as
    // Fahrenheit, so no converted number has to be written here.
    const double c = tokyo.conditions(reference())->temperatureC;
    EXPECT_EQ(*rows[1].chip->temperature, Format::temperatureParts(c, TemperatureUnit::fahrenheit).text + "°");
    EXPECT_EQ(rows[4].chip->badge->age, "2h");
    EXPECT_EQ(rows[3].chip->place, "Llanfairpwllgwyngyll");
    EXPECT_EQ(rows[7].chip->place, "Reykjav\u00EDk");
}

} // namespace qelvane

namespace qelvane {
namespace weather_snapshots_test {

// Rows (in points from the top) where two renders of the same size differ right of `fromX` points.
std::optional<std::pair<double, double>> changedRows(const gfx::Image& a, const gfx::Image& b, double fromX)
{
    // Stays empty until a difference is found, so equal pictures give no range. The first value is
    // set once; the second moves on with each changed row and marks the row's lower edge. Changed
    // pixel rows 24 to 47 give 12 and 24 points. The row index is turned round for pixel(), so y
    // counts from the opposite edge to the image's own rows. Both images must have the same size,
    // as the limits come from the first.
    std::optional<std::pair<double, double>> rows;
    for (int y = 0; y < a.heightPx(); ++y)
        for (int x = static_cast<int>(fromX * 2); x < a.widthPx(); ++x)
            if (a.pixel(x, a.heightPx() - 1 - y) != b.pixel(x, b.heightPx() - 1 - y)) {
                if (!rows)
                    rows = std::pair<double, double>{y / 2.0, y / 2.0};
                rows->second = (y + 1) / 2.0;
            }
    return rows;
}

} // namespace weather_snapshots_test

// The full header shows the chip under the Fish pill, clear of the greeting; the compact one in the row.
TEST(WeatherSnapshotsHeaderTest, ChipSitsUnderThePillInTheFullHeaderAndBesideItInTheCompactOne)
{
    gfx::ensureGuiApplication();
    const auto withWeather = WeatherSnapshots::model(hanoiRain());
    // The same report but no place, so this header has no chip. Comparing it with the other one
    // leaves just the chip's pixels.
    const auto without = WeatherSnapshots::model(
        hanoiRain(), {.place = WeatherSnapshots::PlaceChoice(std::optional<WeatherLocation>())});
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        const auto scene = [&](const std::shared_ptr<WeatherSnapshots::SceneModel>& held) {
            // The model is captured as a shared pointer, since the view is given a raw pointer to
            // the app and the model has to live as long as the scene.
            return SnapshotScene::view(
                "h", std::nullopt, {SnapshotAppearance::light}, [held, compact](SnapshotAppearance) {
                    // Both headers get the same preset sky. A sky that followed the weather could
                    // differ between them and be taken for the chip.
                    return views::View(HeaderView{.compact = compact,
                                                  .conditionsOverride = SkyConditions::preset(
                                                      SkyPhase::day, SkyConditions::Preset::calm)})
                        .environment<AppModelKey>(held->app.get())
                        .environment<views::DisplayDateKey>(reference())
                        .frame(376, std::nullopt);
                });
        };
        const auto a = render(scene(withWeather), SnapshotAppearance::light, reference());
        const auto b = render(scene(without), SnapshotAppearance::light, reference());
        ASSERT_TRUE(a && b);
        // The chip must not change the header's height, and the row comparison needs equal sizes.
        ASSERT_EQ(a->heightPx(), b->heightPx());
        // Only the right-hand 170 of 376 points are compared, from 206 on, so changes further left
        // are not seen here.
        const auto rows = changedRows(*a, *b, 376 - 170);
        ASSERT_TRUE(rows.has_value());
        // The chip's rows with its soft shadow: the pill row (12 to 36 pt) or the row under it (52 to 74 pt).
        if (compact) {
            // The change begins above the pill row's top at 12 and ends at most 12 points below
            // its bottom at 36; that room is for the shadow.
            EXPECT_LT(rows->first, 12);
            EXPECT_LE(rows->second, 48);
        } else {
            // The row under the pill runs from 52 to 74 points. The shadow may add 8 above and 12
            // below, which gives 44 and 86, and a chip up in the pill row would fail the first
            // check.
            EXPECT_GE(rows->first, 44);
            EXPECT_LE(rows->second, 86);
        }
    }
}

} // namespace qelvane
