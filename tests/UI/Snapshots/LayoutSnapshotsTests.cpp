/*
 * Pins down the layout scenes and the helpers that stage them: names and order in the catalogue,
 * card sizes, the drop rule of a dragged card, trimming and naming of transition frames, and the
 * weather states. Most tests build a model from the normal fixture, let a scene or step act on it,
 * then read either the model or the rendered image. Frame captures go through HeroFrameSnapshots,
 * which runs a setup, applies a change and draws the panel at a chosen time after it. The last
 * test joins these parts and measures where the lifted card lies in the image.
 */
#include "UI/LiftedCardProbe.h"
#include "UI/PanelRootHarness.h"

#include "Metrics/Providers/MetricsFixture.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Screens/Overview/Layout/DragTargetSearch.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/Snapshots/CardScenes.h"
#include "UI/Snapshots/HeroFrameSnapshots.h"
#include "UI/Snapshots/LayoutSnapshots.h"
#include "UI/Snapshots/OverviewDragScenes.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <limits>

namespace qelvane {
namespace layout_snapshots_test {

// Shortens a scene to its name and appearance letters, so that order, names and appearances are
// compared in one list and a mismatch prints readably.
std::string listed(const SnapshotScene& s)
{
    // Two entries are taken as light and dark without looking at them; their order and kind are
    // not checked here.
    if (s.appearances.size() == 2)
        return s.name + " LD";
    // at() throws on a scene without appearances instead of reading past an empty vector.
    return s.name + (s.appearances.at(0) == SnapshotAppearance::light ? " L" : " D");
}

// An image `height` rows high, transparent but for opaque rows listed from the top.
gfx::Image rows(int height, std::vector<int> opaqueFromTop, double alpha = 1)
{
    gfx::Image image = *gfx::Image::create(4, height, 2);
    image.fill(gfx::Color::clear());
    // The one-row image serves to get the pixel bytes as gfx::Image itself premultiplies and
    // rounds them. With alpha 8.0 / 255 the alpha byte is meant to be 8, the value on which the
    // trimming threshold turns.
    gfx::Image line = *gfx::Image::create(4, 1, 2);
    line.fill(gfx::Color{1, 0, 0, alpha});
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * height * 4), 0);
    const gfx::Rgba8 px = line.premultipliedPixel(0, 0);
    for (int row : opaqueFromTop)
        for (int x = 0; x < 4; ++x) {
            // Four pixels per row and four bytes per pixel: row 2, x 1 starts at byte (2 * 4 + 1)
            // * 4 = 36. Each listed row must be below `height`, or the write would leave the
            // buffer.
            const std::size_t at = static_cast<std::size_t>((row * 4 + x) * 4);
            bytes[at] = px.r;
            bytes[at + 1] = px.g;
            bytes[at + 2] = px.b;
            bytes[at + 3] = px.a;
        }
    return *gfx::Image::fromPremultipliedRGBA(4, height, bytes, 2);
}

} // namespace layout_snapshots_test

using namespace layout_snapshots_test;

// The order matters as well as the names, because the master list test finds this block by
// counting back 43 places from the end. A scene added or removed here changes that number too.
TEST(LayoutSnapshotsTest, TheFortyThreeScenesInOrderWithTheirAppearances)
{
    std::vector<std::string> got;
    for (const SnapshotScene& s : LayoutSnapshots::scenes())
        got.push_back(listed(s));
    EXPECT_EQ(got,
              (std::vector<std::string>{"layout-cards-cpu LD",
                                        "layout-cards-memory LD",
                                        "layout-cards-network LD",
                                        "layout-cards-gpu LD",
                                        "layout-cards-heat LD",
                                        "layout-cards-battery LD",
                                        "layout-cards-disk LD",
                                        "layout-cards-qelreport LD",
                                        "layout-cards-cpu-helper-culprit LD",
                                        "layout-cards-weather LD",
                                        "layout-cards-weather-rain-night LD",
                                        "layout-cards-weather-snow-fahrenheit LD",
                                        "layout-cards-weather-clear-dusk LD",
                                        "layout-cards-weather-storm LD",
                                        "layout-cards-weather-empty LD",
                                        "layout-cards-weather-offline LD",
                                        "layout-cards-weather-loading LD",
                                        "layout-cards-weather-unavailable LD",
                                        "layout-cards-battery-desktop LD",
                                        "layout-cards-cpu-stress LD",
                                        "layout-cards-network-vpn LD",
                                        "panel-overview-custom LD",
                                        "panel-overview-edit LD",
                                        "panel-overview-edit-selected L",
                                        "panel-overview-edit-reducemotion L",
                                        "panel-overview-edit-tray LD",
                                        "panel-overview-edit-custom L",
                                        "panel-overview-gaps LD",
                                        "panel-overview-edit-gaps LD",
                                        "panel-overview-edit-resize LD",
                                        "panel-overview-edit-drag-t000 L",
                                        "panel-overview-edit-drag-t040 L",
                                        "panel-overview-edit-drag-t120 LD",
                                        "panel-overview-edit-drag-t600 L",
                                        "panel-overview-edit-drag-t600-tilt LD",
                                        "panel-overview-edit-landed LD",
                                        "panel-overview-weather LD",
                                        "panel-overview-weather-large D",
                                        "panel-overview-edit-weather-tray L",
                                        "panel-overview-edit-desktop-tray L",
                                        "panel-overview-short LD",
                                        "panel-overview-short-scrolled L",
                                        "panel-overview-short-bottom D"}));
}

TEST(LayoutSnapshotsTest, AnEditSceneRendersThePageAtTheSameSizeInBothAppearances)
{
    const std::vector<SnapshotScene> scenes = LayoutSnapshots::scenes();
    const auto scene = std::ranges::find(scenes, std::string("panel-overview-edit"), &SnapshotScene::name);
    ASSERT_NE(scene, scenes.end());
    const auto light = views::renderViewScene(*scene, SnapshotAppearance::light,
                                              {.isSnapshot = true, .displayDate = {}});
    const auto dark = views::renderViewScene(*scene, SnapshotAppearance::dark, {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(light && dark);
    // 752 pixels are the panel's 376 points at scale 2.
    EXPECT_EQ(light->widthPx(), 752);
    // The appearance may change colours but not the layout, so both heights have to agree.
    EXPECT_EQ(light->heightPx(), dark->heightPx());
    EXPECT_GT(light->heightPx(), 1200) << "the whole grid, the hint and the tray";
}

// 158 scenes: the hero frames right after the Processes culprit, the layout scenes last.
TEST(LayoutSnapshotsTest, TheMasterListPlacesHeroFramesAndLayoutsWhereTheyBelong)
{
    uitest::PanelHarness h;
    const std::vector<SnapshotScene> all = UISnapshots::scenes({*h.model, MetricsFixture::normal});
    // Searched by name, so scenes added ahead of this one do not shift the positions checked after
    // it.
    const auto culprit = std::ranges::find(all, std::string("panel-processes-helper-culprit"), &SnapshotScene::name);
    ASSERT_NE(culprit, all.end());
    std::vector<std::string> hero;
    // Takes up to ten scenes after the culprit and stops early at the end of the list, so a short
    // list shows up as a difference in names.
    for (auto it = culprit + 1; it != all.end() && it - culprit <= 10; ++it)
        hero.push_back(listed(*it));
    EXPECT_EQ(hero,
              (std::vector<std::string>{"panel-hero-back-cpu-t050 L", "panel-hero-back-cpu-t150 L",
                                        "panel-hero-back-cpu-t300 L", "panel-hero-open-memory-t100 L",
                                        "panel-hero-open-memory-t250 L", "panel-hero-open-memory-t400 L",
                                        "panel-hero-back-memory-t150 L", "panel-hero-open-cpu-t100 L",
                                        "panel-tab-overview-to-shop-t080 L", "panel-tab-shop-to-overview-t080 L"}));
    ASSERT_NE(culprit + 11, all.end());
    EXPECT_EQ((culprit + 11)->name, "components");
    // size() is unsigned, so with fewer than 43 scenes the subtraction below would wrap round to a
    // huge index.
    ASSERT_GE(all.size(), 43u);
    // Checking the first and last name of the block is enough here, since its full order is
    // compared in the first test.
    EXPECT_EQ(all[all.size() - 43].name, "layout-cards-cpu");
    EXPECT_EQ(all.back().name, "panel-overview-short-bottom");
}

TEST(LayoutSnapshotsTest, NaturalFramesOfTheFiveSpans)
{
    using Case = std::tuple<std::int64_t, std::int64_t, double, double>;
    // The sizes fit 60 points per column and 28 per row, less 8 each way: 3 x 6 gives 3 * 60 - 8 =
    // 172 by 6 * 28 - 8 = 160. The wide cards share six columns and so the width 352.
    for (const auto& [cols, rows, w, h] :
         {Case{2, 4, 112, 104}, Case{3, 6, 172, 160}, Case{6, 3, 352, 76}, Case{6, 4, 352, 104}, Case{6, 8, 352, 216}})
        EXPECT_EQ(CardScenes::naturalSize(cols, rows), std::pair(w, h)) << cols << " x " << rows;
}

TEST(LayoutSnapshotsTest, CardSheetsAre376PointsWide)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = LayoutSnapshots::scenes();
    const auto cpu = std::ranges::find(scenes, std::string("layout-cards-cpu"), &SnapshotScene::name);
    ASSERT_NE(cpu, scenes.end());
    const auto light = views::renderViewScene(*cpu, SnapshotAppearance::light, {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(light);
    // Card sheets come out as wide as the panel, 376 points at two pixels each.
    EXPECT_EQ(light->widthPx(), 752);
}

// The drop order the drag frames use: the best place for the point, staying put worth 10, ties earlier.
TEST(LayoutSnapshotsTest, TheDropOrderFollowsTheScoringRule)
{
    // Works out the best order by trying each place in turn and expects dropOrder to agree at each
    // point of a coarse grid. A change to the score, the bonus for staying or the tie rule has to
    // be made in both places.
    uitest::PanelHarness h;
    AppModel& model = *h.model;
    const OverviewLayout layout = LayoutStore(model.settings()).layout();
    // An id without a registered kind counts as unavailable; the null check has to come before the
    // kind is asked about the model's metrics.
    const LayoutOps::Availability available = [&model](const std::string& id) {
        const OverviewCardKind* kind = OverviewCardRegistry::kind(id);
        return kind && kind->available(model.metrics());
    };
    const LayoutOps::Order visible = LayoutOps::visibleOrder(layout, available);
    // Scores an order by packing the cards as that order would place them and measuring the
    // battery card's frame against the point. The point is passed twice, so one position serves
    // both distances in the score. Lower is better.
    const auto scoreOf = [&](const LayoutOps::Order& order, GridPoint p) {
        const auto frame =
            LayoutOps::trialPacking(order, layout, available, OverviewCardRegistry::all()).frame("battery");
        // An order that gives the battery card no frame scores infinity and can never win against
        // a placed one.
        return frame ? DragTargetSearch::score(*frame, p, p) : std::numeric_limits<double>::infinity();
    };
    // Nine x values and fifteen y values give 135 points, from the grid's left edge to its full
    // width of 352.
    for (double x = 0; x <= 352; x += 44) {
        for (double y = 0; y <= 560; y += 40) {
            const GridPoint p{x, y};
            LayoutOps::Order best = visible;
            // Staying put starts 10 ahead. Infinity less 10 is still infinity, so a card without a
            // frame gains nothing from the bonus.
            double bestScore = scoreOf(visible, p) - 10;
            for (std::size_t i = 0; i < visible.size(); ++i) {
                // Each candidate is made from the visible order, not from the best one so far, so
                // earlier trials do not pile up.
                LayoutOps::Order candidate = LayoutOps::moving("battery", static_cast<std::int64_t>(i), visible);
                const double s = scoreOf(candidate, p);
                // Strictly less, so that on a tie the present order or the earlier index stays.
                // With <= the last of several equal places would win.
                if (s < bestScore) {
                    best = candidate;
                    bestScore = s;
                }
            }
            EXPECT_EQ(OverviewDragScenes::dropOrder(model, p), best) << x << ", " << y;
        }
    }
    // On the card's own centre nothing can beat staying put: another place would need its centre more
    // than 20 points closer than 0.
    const GridFrame start = OverviewDragScenes::startFrame("battery", model);
    // The distance is 0 here, so staying scores 0 - 10 = -10, while a score built from distances
    // cannot fall below 0.
    EXPECT_EQ(OverviewDragScenes::dropOrder(model, start.centre()), visible);
}

// Pins the numbers behind the rule. The last case lies outside its frame: from (13, 5) the centre
// (5, 5) is 8 away and the right edge 3 away, so the score is 0.5 * 8 + 2 * 3 = 10.
TEST(LayoutSnapshotsTest, WithThePointInsideBeforeAndAfterAMoveNeedsMoreThanTwentyPointsCloser)
{
    // Inside a frame the score is half the centre's distance; staying put earns 10 (20 points of distance).
    const GridPoint p{86, 52};
    const GridFrame before{0, 0, 112, 104}; // centre 30 away
    // The centre is (56, 52), so the score is 30 / 2 = 15, and 5 after the bonus.
    const double stay = DragTargetSearch::score(before, p, p) - 10;
    EXPECT_DOUBLE_EQ(stay, 5);
    // The centre moves to (76, 52), 10 away, which scores 5. That only equals the value for
    // staying, and a tie does not move the card.
    EXPECT_FALSE(DragTargetSearch::score(GridFrame{20, 0, 112, 104}, p, p) < stay) << "exactly 20 closer stays";
    // One point further the distance is 9 and the score 4.5, just under 5.
    EXPECT_TRUE(DragTargetSearch::score(GridFrame{21, 0, 112, 104}, p, p) < stay) << "21 closer moves";
    // Outside the frame the distance to its edge counts four times as much as the centre's.
    EXPECT_DOUBLE_EQ(DragTargetSearch::score(GridFrame{0, 0, 10, 10}, GridPoint{13, 5}, GridPoint{13, 5}),
                     0.5 * 8 + 2 * 3);
}

// The height that remains is the index of the last row with content plus one, so empty rows
// between content survive. The result never falls below one row, even for an image with nothing in
// it.
TEST(LayoutSnapshotsTest, TrimmingKeepsContentAndDropsEmptyBottomRows)
{
    // Content in the bottom row: the image is whole.
    EXPECT_EQ(HeroFrameSnapshots::trimmingTransparentBottom(rows(6, {5})).heightPx(), 6);
    // Content down to the third row: three rows remain.
    EXPECT_EQ(HeroFrameSnapshots::trimmingTransparentBottom(rows(6, {0, 2})).heightPx(), 3);
    // Only the top row, or nothing: one row.
    EXPECT_EQ(HeroFrameSnapshots::trimmingTransparentBottom(rows(6, {0})).heightPx(), 1);
    EXPECT_EQ(HeroFrameSnapshots::trimmingTransparentBottom(rows(6, {})).heightPx(), 1);
    // Alpha 8 of 255 counts as empty, 9 as content.
    EXPECT_EQ(HeroFrameSnapshots::trimmingTransparentBottom(rows(6, {0, 4}, 8.0 / 255)).heightPx(), 1);
    // Row 4 is the last with content, so five rows remain. One alpha step lower both listed rows
    // count as empty and the minimum of one row applies.
    EXPECT_EQ(HeroFrameSnapshots::trimmingTransparentBottom(rows(6, {0, 4}, 9.0 / 255)).heightPx(), 5);
    // A single row stays as it is.
    EXPECT_EQ(HeroFrameSnapshots::trimmingTransparentBottom(rows(1, {})).heightPx(), 1);
}

TEST(LayoutSnapshotsTest, FrameNamesCarryMillisecondsAndSuffix)
{
    EXPECT_EQ(HeroFrameSnapshots::frameName("panel-overview-edit-drag", 0), "panel-overview-edit-drag-t000");
    EXPECT_EQ(HeroFrameSnapshots::frameName("panel-overview-edit-drag", 0.04), "panel-overview-edit-drag-t040");
    EXPECT_EQ(HeroFrameSnapshots::frameName("panel-overview-edit-drag", 0.6, "-tilt"),
              "panel-overview-edit-drag-t600-tilt");
    EXPECT_EQ(HeroFrameSnapshots::frameName("panel-hero-open-memory", 0.05), "panel-hero-open-memory-t050");
    // 0.0125 s is 12.5 ms. Rounding halves to even would give 012 instead.
    EXPECT_EQ(HeroFrameSnapshots::frameName("x", 0.0125), "x-t013") << "halves away from zero";
    EXPECT_EQ(HeroFrameSnapshots::frameName("x", 1.2), "x-t1200");
}

TEST(LayoutSnapshotsTest, WeatherStepsStageTheStore)
{
    uitest::PanelHarness h;
    const Date reference = MetricsFixtures::referenceDate();
    // The map finds a step by suffix but sorts its keys, so the order of the list is kept in the
    // separate vector.
    std::map<std::string, std::function<void(AppModel&)>> steps;
    std::vector<std::string> suffixes;
    for (auto& [suffix, step] : LayoutSnapshots::weatherSheetSteps()) {
        suffixes.push_back(suffix);
        steps[suffix] = step;
    }
    EXPECT_EQ(suffixes,
              (std::vector<std::string>{"", "-rain-night", "-snow-fahrenheit", "-clear-dusk", "-storm", "-empty",
                                        "-offline", "-loading", "-unavailable"}));
    // This case has no step at all, so it shows the model as the fixture leaves it. Whoever runs
    // the steps has to test for that, because calling an empty std::function throws.
    EXPECT_FALSE(steps.at("-empty"));

    const auto staged = [&](const std::string& suffix) {
        // Each call builds a new model, so one weather state cannot leak into the next. The models
        // share the harness's loop, which outlives them.
        auto m = AppModel::snapshot(MetricsFixture::normal, h.loop, {});
        if (steps.at(suffix))
            steps.at(suffix)(*m);
        return m;
    };
    {
        auto m = staged("-offline");
        // Offline means one failed refresh on top of a report that is still there: the next try is
        // due 60 seconds after the reference date, and the store's clock stands at that date.
        EXPECT_EQ(m->weather().failureCount().peek(), 1);
        EXPECT_EQ(m->weather().nextRefresh().peek(), reference.addingSeconds(60));
        EXPECT_TRUE(m->weather().report().peek().has_value());
        EXPECT_EQ(m->weather().now(), reference);
    }
    {
        auto m = staged("-unavailable");
        // Unlike offline, this state has no report to fall back on: the status is failed, yet no
        // failure is counted and no retry is planned.
        EXPECT_EQ(m->weather().failureCount().peek(), 0);
        EXPECT_EQ(m->weather().nextRefresh().peek(), std::nullopt);
        EXPECT_EQ(m->weather().status().peek().kind, WeatherStore::Status::Kind::failed);
        EXPECT_FALSE(m->weather().report().peek().has_value());
    }
    {
        auto m = staged("-loading");
        // A place is set but no report has come, and the status is idle. Without the place this
        // state would look like one in which no weather was ever asked for.
        EXPECT_TRUE(m->settings().weather.location.get().has_value());
        EXPECT_FALSE(m->weather().report().peek().has_value());
        EXPECT_EQ(m->weather().status().peek().kind, WeatherStore::Status::Kind::idle);
    }
    for (const std::string& suffix : suffixes) {
        auto m = staged(suffix);
        // Compares two truth values, so it fails both when the snow case lacks Fahrenheit and when
        // another case has it.
        EXPECT_EQ(m->settings().monitoring.temperatureUnit.get() == TemperatureUnit::fahrenheit,
                  suffix == "-snow-fahrenheit")
            << suffix;
        // These cases must carry no trace of a failed or pending refresh.
        if (suffix.empty() || suffix == "-storm" || suffix == "-rain-night") {
            EXPECT_EQ(m->weather().failureCount().peek(), 0) << suffix;
            EXPECT_EQ(m->weather().nextRefresh().peek(), std::nullopt) << suffix;
        }
    }
    EXPECT_EQ(LayoutSnapshots::weatherCases()[2].place.name, WeatherFixtures::reykjavik().name);
}

// One transition frame: the panel 376 points wide at twice the points, drawn part-way.
TEST(HeroFrameSnapshotsTest, AFrameIsThePanelPartWayThroughItsMorph)
{
    gfx::ensureGuiApplication();
    // The setup puts the panel on the overview, the change opens the memory page, and t is the
    // time in seconds after that change. The second capture differs only in t, so unequal pixels
    // come from the motion.
    const auto early = HeroFrameSnapshots::capture(
        {.setup = [](AppModel& m) { m.navigation().show(PanelTab::overview); },
         .change = [](AppModel& m) { m.navigation().detail.set(MetricDetail::memory); },
         .t = 0.1,
         .animation = Theme::Motion::hero()});
    const auto late = HeroFrameSnapshots::capture(
        {.setup = [](AppModel& m) { m.navigation().show(PanelTab::overview); },
         .change = [](AppModel& m) { m.navigation().detail.set(MetricDetail::memory); },
         .t = 0.4,
         .animation = Theme::Motion::hero()});
    ASSERT_TRUE(early && late);
    EXPECT_EQ(early->widthPx(), 752);
    EXPECT_LE(early->heightPx(), 3200);
    EXPECT_FALSE(early->pixelsEqual(*late));
    // HeroClock is shared by the whole process. A capture has to give it back unfrozen, or later
    // drawing in the same run would keep the time of this frame.
    EXPECT_FALSE(HeroClock::capturing);
    EXPECT_FALSE(HeroClock::frozenTime.has_value());
}

// The battery card's centre sits on the drag point (96, 58) of the grid in each early frame, light and dark,
// while the others are still on their way and the grid's height follows them.
TEST(OverviewDragScenesTest, TheLiftedCardsCentreSitsOnTheDragPointInEveryFrame)
{
    gfx::ensureGuiApplication();
    struct Frame {
        double t;
        SnapshotAppearance appearance;
    };
    // Three times in light and the last of them again in dark, since the ring is searched by a
    // colour that depends on the appearance.
    for (const Frame f : {Frame{0, SnapshotAppearance::light}, Frame{0.04, SnapshotAppearance::light},
                          Frame{0.12, SnapshotAppearance::light}, Frame{0.12, SnapshotAppearance::dark}}) {
        const bool dark = f.appearance == SnapshotAppearance::dark;
        SCOPED_TRACE(HeroFrameSnapshots::frameName("panel-overview-edit-drag", f.t) + (dark ? " dark" : " light"));
        // Declared before the model that refers to it, so it is destroyed after the model. Each
        // frame gets its own loop, model and session and inherits nothing from the one before.
        VirtualMainLoop loop;
        const std::vector<std::string> args{"-general.hasCompletedOnboarding", "true"};
        const auto model = AppModel::snapshot(MetricsFixture::normal, loop, args);
        LayoutEditSession session;
        // A fixed time for the jiggle keeps the image the same on each run.
        session.frozenJiggleTime.set(0.27);
        session.selectedID.set("battery");
        const auto image = HeroFrameSnapshots::capture(
            OverviewDragScenes::dragCapture(f.t, 0, false, f.appearance, *model, session));
        ASSERT_TRUE(image);
        const views::ColorPair accent = Theme::Palette::cpu().base;
        // The ring is found by its accent colour, so the shade has to match the appearance that
        // was drawn.
        const auto centre = uitest::liftedRingCentre(*image, dark ? accent.dark : accent.light);
        ASSERT_TRUE(centre) << "the lifted card shows whole";
        ASSERT_GT(session.bentoOrigin.y, 100) << "the grid sits below the header, the tabs and the hint";
        // bentoOrigin is the grid's place in the panel and is read only after the capture. Adding
        // the drag point (96, 58) turns grid coordinates into panel coordinates; one point of
        // tolerance covers pixel rounding.
        EXPECT_NEAR(centre->x, session.bentoOrigin.x + 96, 1);
        EXPECT_NEAR(centre->y, session.bentoOrigin.y + 58, 1);
    }
}

} // namespace qelvane
