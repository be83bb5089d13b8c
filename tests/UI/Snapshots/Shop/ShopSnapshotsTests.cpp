/*
 * Checks the shop's snapshot scenes, and the layout and texts behind them, without comparing
 * stored pictures. The scene tests build a harness, pass its model to the catalogue through a
 * context, and then look at the scenes' names or draw one and read what it prints. The state tests
 * take shop states or whole panel models and check streaks, ledgers and notices against the
 * fixture reference date. The chart, strip and sheet tests call the layout functions directly with
 * small inputs. One test swaps a preview rule shared through ShopSnapshots and has to put it back,
 * or later tests would run with it.
 */
#include "UI/PanelRootHarness.h"

#include "Core/Runtime/Calendar.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/Image.h"
#include "Shop/Debug/EconomySimulator.h"
#include "Shop/Model/DayKey.h"
#include "UI/Snapshots/Shop/ShopGoldenFishStrip.h"
#include "UI/Snapshots/Shop/ShopSimulationCharts.h"
#include "UI/Snapshots/Shop/ShopSimulationSheet.h"
#include "UI/Snapshots/Shop/ShopSnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace shop_snapshots_test {

using namespace shopsheet;

// Turns a list of amounts into day records numbered from 1, so {5, 7} becomes day 1 with 5 and day
// 2 with 7. Only the recurring amount is set; the other sources keep their defaults. An empty list
// gives no days.
std::vector<DayRecord> daysOf(const std::vector<std::int64_t>& recurring)
{
    std::vector<DayRecord> days;
    for (std::size_t i = 0; i < recurring.size(); ++i) {
        DayRecord d;
        d.day = static_cast<std::int64_t>(i) + 1;
        d.recurring = recurring[i];
        days.push_back(d);
    }
    return days;
}

TEST(ShopSnapshotsTest, KebabAndHeroNames)
{
    EXPECT_EQ(ShopSnapshots::kebab("saverUsed"), "saver-used");
    // Digits do not start a new word; only capitals get a hyphen in front.
    EXPECT_EQ(ShopSnapshots::kebab("streak29"), "streak29");
    EXPECT_EQ(ShopSnapshots::kebab("newUser"), "new-user");
    // A capital in first place gets its hyphen too, so names are expected to start in lower case.
    EXPECT_EQ(ShopSnapshots::kebab("Lead"), "-lead");
    EXPECT_EQ(ShopSnapshots::heroName(0.15), "panel-shop-hero-p15");
    EXPECT_EQ(ShopSnapshots::heroName(0.35), "panel-shop-hero-p35");
    EXPECT_EQ(ShopSnapshots::heroName(0.5), "panel-shop-hero-p50");
    EXPECT_EQ(ShopSnapshots::heroName(0.85), "panel-shop-hero-p85");
    // The percentage is cut, not rounded: 0.999 gives 99.9 and the name ends in p99. Rounding
    // would give p100.
    EXPECT_EQ(ShopSnapshots::heroName(0.999), "panel-shop-hero-p99");
}

TEST(ShopSnapshotsTest, TheCatalogueListsItsScenesInOrder)
{
    uitest::PanelHarness h;
    const SnapshotContext context{*h.model, MetricsFixture::normal};
    std::vector<std::string> names;
    std::vector<std::string> lightOnly;
    for (const SnapshotScene& scene : ShopSnapshots::scenes(context)) {
        names.push_back(scene.name);
        EXPECT_EQ(scene.scale, 2) << scene.name;
        // Collects the scenes that have a single appearance, without checking here which one it
        // is.
        if (scene.appearances.size() == 1)
            lightOnly.push_back(scene.name);
    }
    // The vectors are compared element by element, so adding, removing or moving a scene in the
    // catalogue needs the same change in this list.
    const std::vector<std::string> expected{"shop-earn-new-user",
                                            "shop-earn-mid-game",
                                            "shop-earn-streak29",
                                            "shop-earn-saver-used",
                                            "shop-earn-rich",
                                            "shop-catalog-mid-game",
                                            "shop-catalog-complete",
                                            "shop-golden-fish",
                                            "shop-sim-engaged",
                                            "shop-panel-new-user",
                                            "shop-panel-streak29",
                                            "shop-panel-rich",
                                            "shop-guard-secret-preview",
                                            "panel-shop-detail-secret-owned",
                                            "panel-shop-purchase-reduced-motion",
                                            "panel-shop-earn-clock-behind",
                                            "panel-shop-hero-p15",
                                            "panel-shop-hero-p35",
                                            "panel-shop-hero-p50",
                                            "panel-shop-hero-p85",
                                            "panel-shop-notice-restored",
                                            "panel-shop-notice-stack",
                                            "panel-shop-earn-week2",
                                            "panel-shop-earn-saver-pending",
                                            "panel-shop-earn-saver-collected"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(lightOnly, std::vector<std::string>{"shop-guard-secret-preview"});
}

TEST(ShopSnapshotsTest, GuardPassesAndDrawsWithTheRealRule)
{
    uitest::PanelHarness h;
    const SnapshotContext context{*h.model, MetricsFixture::normal};
    const std::vector<SnapshotScene> scenes = ShopSnapshots::scenes(context);
    const auto guard = std::ranges::find_if(
        scenes, [](const SnapshotScene& s) { return s.name == "shop-guard-secret-preview"; });
    ASSERT_NE(guard, scenes.end());
    // The capture starts after the scenes are built, so it holds just what drawing prints. An
    // empty capture together with an image means that the guard let the drawing go ahead.
    testing::internal::CaptureStdout();
    const std::optional<gfx::Image> image = guard->drawImage<gfx::Image>(SnapshotAppearance::light);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(image);
    // At scale 2 this is a scene 320 points wide.
    EXPECT_EQ(image->widthPx(), 640);
}

TEST(ShopSnapshotsTest, GuardFailsWhenALockedSecretWouldBePreviewed)
{
    uitest::PanelHarness h;
    const SnapshotContext context{*h.model, MetricsFixture::normal};
    // A rule that forgets the secret mascots.
    ShopSnapshots::previewRuleForTesting() = [](const std::optional<MascotID>& id, const Shop&) { return id; };
    const std::vector<SnapshotScene> scenes = ShopSnapshots::scenes(context);
    // The rule is put back before the guard is drawn, yet the guard must still fail below. The
    // scenes therefore have to take up the rule while they are built, not when they are drawn.
    // Resetting it here also keeps the replacement from reaching other tests if an assertion below
    // ends this one early.
    ShopSnapshots::previewRuleForTesting() = nullptr;
    const auto guard = std::ranges::find_if(
        scenes, [](const SnapshotScene& s) { return s.name == "shop-guard-secret-preview"; });
    ASSERT_NE(guard, scenes.end());
    testing::internal::CaptureStdout();
    const std::optional<gfx::Image> image = guard->drawImage<gfx::Image>(SnapshotAppearance::light);
    // A failed guard reports in two ways: one line on standard output that names the scene and the
    // broken condition, and no image for the caller.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "snapshot: shop-guard-secret-preview FAILED: locked Golden Vadiz is not previewed\n");
    EXPECT_FALSE(image);
}

TEST(ShopSnapshotsTest, MissedYesterdayKeepsFiveDaysEndingTwoDaysBack)
{
    const Calendar calendar = Calendar::current();
    const Date reference = MetricsFixtures::referenceDate();
    const ShopState state = ShopSnapshots::missedYesterday();
    std::vector<std::string> keys;
    // The days run from the oldest to the newest, so the last key is the day before yesterday.
    // Neither yesterday nor today is in the list, which is what makes the streak one day late.
    for (int back : {6, 5, 4, 3, 2})
        keys.push_back(DayKey::format(reference.addingSeconds(-86'400.0 * back), calendar));
    EXPECT_EQ(state.streak.checkInDays, keys);
    EXPECT_EQ(state.streak.lastCheckInDay, keys.back());
    EXPECT_EQ(state.streak.current, 5);
    EXPECT_GE(state.streak.best, 5);
    // No saver has been used, so the gap is still open in this state.
    EXPECT_FALSE(state.streak.lastSaverDay);
    EXPECT_TRUE(state.streak.savedDays.empty());
    // The balance has to equal the sum of the ledger's lines; a state built by hand must keep to
    // this as well.
    EXPECT_EQ(state.ledgerSum(), state.balance);
}

TEST(ShopSnapshotsTest, BalancedOpensTheLedgerWithTheDifference)
{
    ShopState state;
    state.balance = 30;
    // With no lines, the whole balance of 30 is the difference. It becomes a single opening entry
    // dated one day before the reference date.
    const ShopState empty = ShopSnapshots::balanced(state);
    ASSERT_EQ(empty.ledger.size(), 1u);
    EXPECT_EQ(empty.ledger[0].amount, 30);
    EXPECT_EQ(empty.ledger[0].date, MetricsFixtures::referenceDate().addingSeconds(-86'400));
    // Without a difference no entry is added, not even one of zero.
    state.balance = 0;
    EXPECT_TRUE(ShopSnapshots::balanced(state).ledger.empty());

    LedgerEntry late, early;
    late.date = MetricsFixtures::referenceDate();
    late.amount = 100;
    early.date = late.date.addingSeconds(-3'600);
    early.amount = 50;
    // The lines add up to 150 but the balance is 120, so the opening entry must be -30. The
    // running balance then goes -30, 20, 120 and ends at the stated balance. The existing lines
    // are not changed to make the sum fit.
    state.ledger = {early, late};
    state.balance = 120; // 30 short of the lines
    const ShopState fixed = ShopSnapshots::balanced(state);
    ASSERT_EQ(fixed.ledger.size(), 3u);
    EXPECT_EQ(fixed.ledger[0].amount, -30);
    // The opening entry is dated a day before the earliest line, not before the reference date, so
    // the ledger stays in date order.
    EXPECT_EQ(fixed.ledger[0].date, early.date.addingSeconds(-86'400));
    EXPECT_EQ(fixed.ledger.back().balanceAfter, 120);
}

TEST(ShopSnapshotsTest, TheSaverCheckInIsCollectedOnlyInTheCollectedScene)
{
    const Calendar calendar = Calendar::current();
    const std::string today = DayKey::format(MetricsFixtures::referenceDate(), calendar);
    const std::vector<ShopSnapshots::PanelModel> models = ShopSnapshots::noticeModels(MetricsFixture::normal);
    // Returns an iterator into models, which must stay alive and unchanged while the result is in
    // use. An unknown name gives the end iterator.
    const auto find = [&models](const std::string& name) {
        return std::ranges::find_if(models, [&name](const ShopSnapshots::PanelModel& m) { return m.name == name; });
    };
    const auto pending = find("panel-shop-earn-saver-pending");
    const auto collected = find("panel-shop-earn-saver-collected");
    ASSERT_NE(pending, models.end());
    ASSERT_NE(collected, models.end());
    // The two scenes are told apart by the last check-in day: the pending one has not reached
    // today, while the collected one has and stands at a streak of 7.
    EXPECT_NE(pending->model->shop().economy().checkIn().streak().lastCheckInDay, today);
    EXPECT_EQ(collected->model->shop().economy().checkIn().streak().lastCheckInDay, today);
    EXPECT_EQ(collected->model->shop().economy().checkIn().streak().current, 7);
    EXPECT_EQ(find("panel-shop-notice-stack")->model->shop().notices().size(), 2u);
    EXPECT_EQ(find("panel-shop-notice-restored")->model->shop().notices().size(), 1u);
}

TEST(ShopSimulationChartsTest, BarGeometry)
{
    struct Case {
        double width;
        std::size_t days;
        double column, bar;
    };
    // The plot is 328 - 26 = 302 points wide and is shared out among the days. A bar is its column
    // less 2 points, but at most 24: 30 days give 10.07 and 8.07, while 5 days give a column of
    // 60.4 and a bar held at 24. No days counts as one day, which avoids a division by zero.
    const std::vector<Case> cases{
        {328, 30, 302.0 / 30, 302.0 / 30 - 2}, {328, 5, 302.0 / 5, 24}, {328, 0, 302, 24}, {328, 1, 302, 24}};
    for (const Case& c : cases) {
        const StackedBars::Geometry g = StackedBars::geometry({c.width, 150}, c.days);
        EXPECT_NEAR(g.column, c.column, 1e-9) << c.days;
        EXPECT_NEAR(g.bar, c.bar, 1e-9) << c.days;
        // The space left over in a column is split evenly, so the bar stands in its middle.
        EXPECT_NEAR(g.inset, (c.column - c.bar) / 2, 1e-9) << c.days;
        // The plot keeps 26 points free on the left, 4 above and 150 - 4 - 132 = 14 below.
        EXPECT_EQ(g.plot, (views::Rect{26, 4, c.width - 26, 132}));
    }
    EXPECT_NEAR(StackedBars::geometry({328, 150}, 30).column, 10.07, 0.005);
    EXPECT_NEAR(StackedBars::geometry({328, 150}, 30).bar, 8.07, 0.005);

    std::vector<std::size_t> labelled;
    // The index counts from 0, so the labelled indices 0, 4, 9 and so on up to 29 are day 1 and
    // then every fifth day up to 30.
    for (std::size_t i = 0; i < 30; ++i)
        if (StackedBars::labelsDay(i))
            labelled.push_back(i);
    EXPECT_EQ(labelled, (std::vector<std::size_t>{0, 4, 9, 14, 19, 24, 29}));
}

TEST(ShopSimulationChartsTest, StacksStopAtTheTop)
{
    const StackedBars::Geometry g = StackedBars::geometry({328, 150}, 30);
    // One source only: one segment with rounded top corners.
    std::vector<StackedBars::Segment> one = StackedBars::segments(g, 0, {0, 80, 0, 0});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].roundedTop);
    EXPECT_EQ(one[0].series, 1u);
    // The vertical scale is 300 Fish over 132 points, so 80 Fish are 35.2 points high. The three
    // sources at zero add no segment.
    EXPECT_NEAR(one[0].rect.height, 80.0 / 300 * 132, 1e-9);
    // 450 Fish: the stack reaches the plot's top and no further; the upper segments leave a 1 pt gap.
    std::vector<StackedBars::Segment> full = StackedBars::segments(g, 3, {50, 100, 100, 200});
    ASSERT_EQ(full.size(), 4u);
    // The first three sources reach 250, so just 50 of the last 200 fit below 300 and the segment
    // is cut there.
    EXPECT_NEAR(full.back().rect.y, g.plot.minY(), 1e-9);
    // The gap is taken from the lower end of the upper segment: it stops 1 point above the height
    // for 50 Fish, where the first segment ends.
    EXPECT_NEAR(full[1].rect.maxY(), g.y(50) - 1, 1e-9);
    EXPECT_NEAR(full[0].rect.x, g.plot.minX() + g.column * 3 + g.inset, 1e-9);
    // Past the top nothing more is drawn.
    std::vector<StackedBars::Segment> over = StackedBars::segments(g, 0, {300, 40, 0, 10});
    // The first source fills all 300, so the 40 and the 10 get no segment. The one that remains is
    // the topmost and has to carry the rounded corners.
    ASSERT_EQ(over.size(), 1u);
    EXPECT_TRUE(over[0].roundedTop);
    // A negative amount is treated like zero and draws nothing.
    EXPECT_TRUE(StackedBars::segments(g, 0, {0, 0, -5, 0}).empty());

    EXPECT_EQ(StackedBars::steadyLabel(g, 30, 95.5).text, "\xE2\x89\x88 96 / day");
    // The label stands 23 columns into the plot, or at the end of the days if there are fewer.
    // Five columns of 60.4 points make the full 302, which is the right edge; no days leaves it at
    // the left edge.
    EXPECT_NEAR(StackedBars::steadyLabel(g, 30, 92).at.x, g.plot.minX() + g.column * 23, 1e-9);
    const StackedBars::Geometry few = StackedBars::geometry({328, 150}, 5);
    EXPECT_NEAR(StackedBars::steadyLabel(few, 5, 92).at.x, few.plot.maxX(), 1e-9);
    const StackedBars::Geometry none = StackedBars::geometry({328, 150}, 0);
    EXPECT_NEAR(StackedBars::steadyLabel(none, 0, 92).at.x, none.plot.minX(), 1e-9);
}

TEST(ShopSimulationChartsTest, CumulativeScaleTiersAndLabels)
{
    std::vector<std::int64_t> sixty(30, 60); // 1,800 in all
    std::vector<std::int64_t> hundred(30, 100); // 3,000 in all
    struct Case {
        std::vector<DayRecord> days;
        double top;
        std::vector<std::string> grid;
    };
    // The top of the scale does not fall below 2,600, so a total of 1,800 and an empty chart share
    // one scale. A total of 3,000 raises it to 3,250. Grid labels come at each full thousand below
    // the top.
    const std::vector<Case> cases{{daysOf(sixty), 2600, {"0", "1K", "2K"}},
                                  {daysOf(hundred), 3250, {"0", "1K", "2K", "3K"}},
                                  {{}, 2600, {"0", "1K", "2K"}}};
    for (const Case& c : cases) {
        const CumulativeLine::Geometry g = CumulativeLine::geometry({328, 170}, c.days);
        EXPECT_DOUBLE_EQ(g.top, c.top);
        std::vector<std::string> grid;
        for (const ChartLabel& label : CumulativeLine::gridLabels(g))
            grid.push_back(label.text);
        EXPECT_EQ(grid, c.grid);
    }

    const CumulativeLine::Geometry g = CumulativeLine::geometry({328, 170}, daysOf(sixty));
    EXPECT_EQ(g.plot, (views::Rect{30, 6, 294, 150}));
    // The tier labels sit 7 points above their line. The rare one ends at the right edge of the
    // plot, and the epic one starts 4 points in from the left.
    const ChartLabel cheap = CumulativeLine::tierLabel(g, Rarity::rare, 800);
    EXPECT_EQ(cheap.text, "Rare 800");
    EXPECT_EQ(cheap.anchor, TextAnchor::trailing);
    EXPECT_DOUBLE_EQ(cheap.at.x, g.plot.maxX());
    EXPECT_DOUBLE_EQ(cheap.at.y, g.y(800) - 7);
    const ChartLabel dear = CumulativeLine::tierLabel(g, Rarity::epic, 1200);
    EXPECT_EQ(dear.text, "Epic 1,200");
    EXPECT_EQ(dear.anchor, TextAnchor::leading);
    EXPECT_DOUBLE_EQ(dear.at.x, g.plot.minX() + 4);

    std::map<std::string, std::optional<std::int64_t>> organic{{"common", 4}, {"rare", std::nullopt}};
    // Day 4 is the fourth of 30 points with 29 gaps between them, so it lies 3/29 of the way
    // along: 30 + 30.4 = 60.4.
    EXPECT_NEAR(*CumulativeLine::markerX(g, organic, Rarity::common, 30), 30 + 294.0 * 3 / 29, 1e-9);
    // A tier listed without a day and a tier missing from the map both give no marker.
    EXPECT_FALSE(CumulativeLine::markerX(g, organic, Rarity::rare, 30));
    EXPECT_FALSE(CumulativeLine::markerX(g, organic, Rarity::epic, 30));

    const std::vector<ChartLabel> days = CumulativeLine::dayLabels(g, daysOf(sixty));
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[0].text, "day 1");
    // The first and last labels are anchored inwards so that they do not run out of the plot;
    // those between are centred on their day.
    EXPECT_EQ(days[0].anchor, TextAnchor::leading);
    EXPECT_EQ(days[1].text, "day 10");
    EXPECT_EQ(days[1].anchor, TextAnchor::centre);
    EXPECT_EQ(days[3].text, "day 30");
    EXPECT_EQ(days[3].anchor, TextAnchor::trailing);
    EXPECT_DOUBLE_EQ(days[3].at.x, g.plot.maxX());
    EXPECT_TRUE(CumulativeLine::dayLabels(g, {}).empty());
    // Three days are too few for a second label, so day 1 stands alone.
    EXPECT_EQ(CumulativeLine::dayLabels(g, daysOf({5, 5, 5})).size(), 1u);
    // One total per day: a day without income repeats the total before it.
    EXPECT_EQ(CumulativeLine::cumulative(daysOf({5, 7, 0})), (std::vector<std::int64_t>{5, 12, 12}));
}

TEST(ShopGoldenFishStripTest, FrameCentresAndPath)
{
    const GoldenFishSpawn spawn = GoldenFishStrip::sampleSpawn();
    const std::vector<std::pair<double, views::Point>> expected{{0.12, {13.5, 45.6}},
                                                                {0.30, {91.6, 39.7}},
                                                                {0.48, {178.2, 48.9}},
                                                                {0.66, {265.6, 36.8}},
                                                                {0.82, {337.9, 52.3}}};
    for (const auto& [fraction, point] : expected) {
        const views::Point c = GoldenFishStrip::centre(spawn, fraction);
        // The expected points are given to one decimal, and the tolerance of 0.06 covers that
        // rounding.
        EXPECT_NEAR(c.x, point.x, 0.06) << fraction;
        EXPECT_NEAR(c.y, point.y, 0.06) << fraction;
    }
    const std::vector<views::Point> path = GoldenFishStrip::swimPath(spawn);
    // 61 points make 60 steps. The path starts left of the strip and ends beyond its width of 376,
    // so the fish swims in and out of view.
    ASSERT_EQ(path.size(), 61u);
    EXPECT_LT(path.front().x, 0);
    EXPECT_GT(path.back().x, 376);
    // The path swings around 0.34 of the height of 128, which is 43.52, by at most 0.07 of it, or
    // 8.96 points either way.
    for (const views::Point& p : path)
        EXPECT_LE(std::abs(p.y - 43.52), 0.07 * 128 + 1e-9);

    const std::vector<GoldenFishStrip::Frame> frames = GoldenFishStrip::frames();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_NEAR(frames[0].opacity, 0.322, 1e-9);
    EXPECT_NEAR(frames[3].opacity, 0.646, 1e-9);
    EXPECT_TRUE(frames[4].badge);
    EXPECT_EQ(frames[4].size, 20.7);
    EXPECT_EQ(spawn.value, 5);
}

TEST(ShopGoldenFishStripTest, HillCrestsStayInTheirBand)
{
    const gfx::Rect sky{0, 0, 376, 128};
    const gfx::Rect far = Hill{0.3, 0.2}.path(sky).boundingBox();
    // y grows downwards, so minY is the highest point of the crest. It may rise 0.3 * 128 = 38.4
    // points from the bottom and must rise at least 11.52. The shape itself reaches the bottom and
    // spans the full width.
    EXPECT_GE(far.minY(), 128 - 38.4 - 1e-9);
    EXPECT_LE(far.minY(), 128 - 11.52);
    EXPECT_DOUBLE_EQ(far.maxY(), 128);
    EXPECT_DOUBLE_EQ(far.width, 376);
}

TEST(ShopSimulationSheetTest, SubtitleSteadyAndSeries)
{
    SimulatorReport report;
    report.seed = 42;
    // With no checks the text still reads 0 of 0; no share is worked out that would divide by
    // zero.
    EXPECT_EQ(SimulationSheet::subtitle(report), "profile=engaged \xC2\xB7 seed 42 \xC2\xB7 0 of 0 PRD checks pass");
    report.checks = {{"a", "", "", true}, {"b", "", "", false}, {"c", "", "", true}};
    EXPECT_EQ(SimulationSheet::subtitle(report), "profile=engaged \xC2\xB7 seed 42 \xC2\xB7 2 of 3 PRD checks pass");
    // Without a "recurring" entry in the summary the steady rate is 0.
    EXPECT_EQ(SimulationSheet::steady(report), 0);
    report.summary.steadyStatePerDay["recurring"] = 95.5;
    // The rate is rounded to a whole number: 95.5 becomes 96 and 95.4 becomes 95.
    EXPECT_EQ(SimulationSheet::steadyText(SimulationSheet::steady(report)), "steady 96/day");
    EXPECT_EQ(SimulationSheet::steadyText(95.4), "steady 95/day");

    const std::vector<SimulationSheet::Source> light = SimulationSheet::series(false),
                                               dark = SimulationSheet::series(true);
    ASSERT_EQ(light.size(), 4u);
    EXPECT_EQ(light[0].name, "Qel-time");
    EXPECT_EQ(light[3].name, "Achievements");
    // The first and last sources keep one colour in both appearances; the two between them change
    // with it.
    EXPECT_EQ(light[0].color, dark[0].color);
    EXPECT_NE(light[1].color, dark[1].color);
    EXPECT_NE(light[2].color, dark[2].color);
    EXPECT_EQ(light[3].color, dark[3].color);
    DayRecord day;
    day.passive = 40;
    day.checkIn = 30;
    day.goldenFish = 5;
    day.achievements = 25;
    day.welcome = 150;
    EXPECT_EQ(light[0].value(day), 40);
    // The welcome gift is counted with the achievements: 25 + 150 = 175.
    EXPECT_EQ(light[3].value(day), 175);
    EXPECT_NE(SimulationSheet::lineColor(false), SimulationSheet::lineColor(true));
}

} // namespace shop_snapshots_test
} // namespace qelvane
