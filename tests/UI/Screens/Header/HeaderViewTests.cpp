/*
 * Checks the header's behaviour through its static functions, mostly without putting a view on
 * screen. Events and balance changes act on a local state that holds the kept balance, the start
 * times of pickups and celebrations, and counters that trigger animations. Time is passed in as a
 * number or comes from a virtual clock, so each test sets the moment itself. Other tests catch
 * golden fish against a snapshot model's economy, compare the list of snapshot scenes, and run
 * through the tables that decide what the header shows.
 */
#include "UI/Screens/Header/HeaderView.h"

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Shop/Model/AchievementID.h"
#include "UI/PanelRootHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace qelvane;

namespace {

// Tasks waiting on a virtual wall clock.
struct Later {
    double now = 1000;
    // Ordered by due time, so the front is the next task to run. Several tasks may share one due
    // time, and they then run in the order they were added.
    std::multimap<double, std::function<void()>> tasks;
    // The returned function keeps a pointer to this object, so it must not outlive it.
    std::function<void(double, std::function<void()>)> after()
    {
        return [this](double seconds, std::function<void()> task) { tasks.emplace(now + seconds, std::move(task)); };
    }
    void advance(double seconds)
    {
        // The clock jumps to the end before any task runs. A task added by a running one is
        // therefore due counted from the end of the step.
        now += seconds;
        while (!tasks.empty() && tasks.begin()->first <= now) {
            // Moved out and erased before it runs, because a task may add others to the same map.
            // One that is already due runs in the same loop.
            auto task = std::move(tasks.begin()->second);
            tasks.erase(tasks.begin());
            task();
        }
    }
};

} // namespace

// The gains start at 1000 and 1000.5, and each lands about 1.1 s later. At 1001.09 nothing has
// landed, at 1001.11 the first has, and at 1001.61 both have. The first landing releases the held
// balance although the second coin is still in flight.
TEST(HeaderView, AGainHoldsTheOldBalanceUntilThePickupLands)
{
    HeaderView::Local local;
    Later later;
    HeaderView::balanceChanged(local, 120, 125, later.now, false, later.after());
    EXPECT_EQ(local.heldBalance.peek(), 120);
    EXPECT_EQ(local.pickups.peek(), std::vector<double>{1000});
    later.advance(0.5);
    HeaderView::balanceChanged(local, 125, 130, later.now, false, later.after());
    EXPECT_EQ(local.heldBalance.peek(), 120); // still the balance from before the first gain
    EXPECT_EQ(local.pickups.peek().size(), 2u);
    later.advance(0.59);
    EXPECT_EQ(local.coinBump.peek(), 0);
    later.advance(0.02); // 1.1 s after the first gain
    EXPECT_EQ(local.heldBalance.peek(), std::nullopt);
    EXPECT_EQ(local.coinBump.peek(), 1);
    later.advance(0.5);
    EXPECT_EQ(local.coinBump.peek(), 2);
    EXPECT_EQ(local.pickups.peek(), std::vector<double>{1000.5}); // the first flight is pruned, the second kept
}

TEST(HeaderView, SnapshotsReduceMotionAndSpendsNeverHold)
{
    HeaderView::Local local;
    Later later;
    // With the flag set, the coin bumps at once: nothing is held and no flight is recorded.
    HeaderView::balanceChanged(local, 120, 200, later.now, true, later.after());
    EXPECT_EQ(local.coinBump.peek(), 1);
    EXPECT_EQ(local.heldBalance.peek(), std::nullopt);
    EXPECT_TRUE(local.pickups.peek().empty());
    // A spend neither bumps nor holds. The empty task list at the end covers the gain above as
    // well, so neither call scheduled anything.
    HeaderView::balanceChanged(local, 200, 150, later.now, false, later.after());
    EXPECT_EQ(local.coinBump.peek(), 1);
    EXPECT_TRUE(later.tasks.empty());
}

#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/Snapshots/HeaderScenes.h"

TEST(HeaderScenes, TwentyFiveHeaderScenesInTheirOrderLightOnly)
{
    gfx::ensureGuiApplication();
    const auto scenes = HeaderScenes::scenes();
    std::vector<std::string> names;
    for (const auto& scene : scenes) {
        names.push_back(scene.name);
        EXPECT_EQ(scene.appearances, std::vector<SnapshotAppearance>{SnapshotAppearance::light}) << scene.name;
    }
    std::vector<std::string> expected;
    // Phases outside, presets inside: four times four gives 16 names, and the nine special scenes
    // after them make 25. The lists are compared in order, so a new or moved scene has to be
    // changed here too.
    for (const char* phase : {"dawn", "day", "dusk", "night"})
        for (const char* preset : {"calm", "breezy", "heatwave", "rain"})
            expected.push_back(std::string("header-") + phase + "-" + preset);
    for (const char* name : {"header-day-storm", "header-day-offline", "header-night-storm", "header-night-offline",
                             "header-day-goldenfish", "header-night-goldenfish-caught", "header-day-coin-pickup",
                             "header-compact-day", "header-compact-night"})
        expected.emplace_back(name);
    EXPECT_EQ(names, expected);
}

TEST(HeaderView, AnEventEqualToTheOneBeforeRunsNothing)
{
    // Declared before the local state, so it is destroyed after it and is still there when the
    // subscription ends.
    EventBus bus;
    HeaderView::Local local;
    local.bus = &bus;
    // The handler reaches the state by its address, so the state must stay where it is while
    // subscribed.
    HeaderView::Local* heard = &local;
    double now = 500;
    local.subscription = bus.subscribe([heard, &now](const AppEvent& e) { HeaderView::eventPosted(*heard, e, now); });
    bus.post(AppEvent::goldenFishCaught());
    now += 0.5;
    bus.post(AppEvent::goldenFishCaught()); // the same event again: nothing
    EXPECT_EQ(local.celebrations.peek(), (std::vector<double>{500}));
    // Petting adds no celebration of its own. It only takes the place of the event before, which
    // is what lets the next catch count.
    bus.post(AppEvent::mascotPetted());
    now += 0.5;
    bus.post(AppEvent::goldenFishCaught()); // another event came between: it counts again
    EXPECT_EQ(local.celebrations.peek(), (std::vector<double>{500, 501}));
    // Now 503.5: the celebration from 500 is 3.5 s old and goes, the one from 501 is 2.5 s old and
    // stays. The purchase is entered for 504.06, ahead of the current time.
    now += 2.5;
    bus.post(AppEvent::mascotPurchased(MascotID("fox")));
    // Older than 3 s dropped; a purchase celebrates 0.56 s later.
    EXPECT_EQ(local.celebrations.peek(), (std::vector<double>{501, now + 0.56}));
    // The first of these counts and the second is dropped as a repeat, so the token stands at 1.
    // Equality covers the event's value as well as its kind, which is why the cat then counts.
    bus.post(AppEvent::mascotEquipped(MascotID("fox")));
    bus.post(AppEvent::mascotEquipped(MascotID("fox")));
    EXPECT_EQ(local.swapToken.peek(), 1);
    bus.post(AppEvent::mascotEquipped(MascotID("cat"))); // another value of the same kind
    EXPECT_EQ(local.swapToken.peek(), 2);
    bus.post(AppEvent::panelOpened());
    // Neither equipping nor opening the panel celebrates, so the two entries from before remain.
    EXPECT_EQ(local.celebrations.peek().size(), 2u);
}

// A header that comes on screen after an event was posted takes that event as the one before: the same event
// posted again runs nothing, another one does.
TEST(HeaderView, TheEventBeforeTheHeaderCountsAsTheOneBefore)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    // Posted before the header is mounted, so its own handler cannot have heard it. The header has
    // to take the bus's last event over when it appears.
    h.model->events().post(AppEvent::goldenFishCaught());
    h.mountAt(HeaderView{}, views::Size{376, 128}, h.env(true));
    h.model->events().post(AppEvent::goldenFishCaught());
    EXPECT_TRUE(h.local<HeaderView>().celebrations.peek().empty());
    h.model->events().post(AppEvent::achievementUnlocked(AchievementID::helloHuman));
    EXPECT_EQ(h.local<HeaderView>().celebrations.peek().size(), 1u);
}

TEST(HeaderView, TheSubscriptionEndsWithTheHeader)
{
    EventBus bus;
    {
        HeaderView::Local local;
        local.bus = &bus;
        HeaderView::Local* heard = &local;
        // The handler holds a bare pointer to the state in this scope. Only the end of the
        // subscription, when the state is destroyed, keeps the later post from following it.
        local.subscription = bus.subscribe([heard](const AppEvent& e) { HeaderView::eventPosted(*heard, e, 1); });
    }
    bus.post(AppEvent::goldenFishCaught()); // must not reach the header that is gone
    // There is nothing left to compare: the test passes by getting here.
    SUCCEED();
}

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"

TEST(HeaderView, AFishThatTheEconomyDoesNotPayIsCaughtForNothing)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    int posted = 0;
    model->events().subscribe([&posted](const AppEvent&) { ++posted; });
    const struct {
        std::optional<std::int64_t> spawnID;
    } cases[] = {{std::nullopt}, {424242}}; // a demo fish; a spawn the economy does not have (none)
    for (const auto& c : cases) {
        GoldenFishDirector fish(loop, model->clock());
        // The frame is set by hand because neither case has a spawn in the economy for the
        // director to follow.
        fish.setFrame(GoldenFishFrame{1, std::nullopt, 5, c.spawnID, 4.6});
        // Read again for each case, so one case cannot hide a payment made by the other.
        const std::int64_t before = model->shop().wallet().balance();
        HeaderView::catchFish(fish, model->shop().economy(), model->events(), 3);
        // The fish stays in view after a catch and still gets its time, only with a reward of 0.
        // The assertion guards the reads below it.
        ASSERT_TRUE(fish.frame());
        EXPECT_EQ(fish.frame()->caughtTime, 3);
        EXPECT_EQ(fish.frame()->reward, 0);
        EXPECT_EQ(model->shop().wallet().balance(), before);
    }
    EXPECT_EQ(posted, 0);
}

TEST(HeaderView, ACaughtSpawnIsPaidAndCelebrated)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    EconomyEngine& economy = model->shop().economy();
    // The golden fish is switched on before the spawn is asked for. If the economy still gives
    // none, the test is skipped, since there would be nothing to catch.
    economy.goldenFish().setEnabled(true);
    economy.goldenFish().spawn(model->clock().now());
    const auto spawn = economy.goldenFish().active();
    if (!spawn)
        GTEST_SKIP() << "the economy spawned no fish";
    GoldenFishDirector fish(loop, model->clock());
    fish.sync(spawn); // the director follows the economy's spawn
    ASSERT_TRUE(fish.frame());
    // The catch finds its payment through this id, so the director must carry the economy's own.
    EXPECT_EQ(fish.frame()->spawnID, spawn->id);
    int catches = 0;
    model->events().subscribe(
        [&catches](const AppEvent& e) { catches += e.kind() == AppEvent::Kind::goldenFishCaught; });
    const std::int64_t before = model->shop().wallet().balance();
    // The catch time is in seconds since the reference date, half a second after the model's
    // present. The reward shown and the rise in the wallet must both equal the spawn's value.
    HeaderView::catchFish(fish, economy, model->events(), model->clock().now().secondsSinceReferenceDate() + 0.5);
    EXPECT_EQ(catches, 1);
    EXPECT_EQ(fish.frame()->reward, spawn->value);
    EXPECT_EQ(model->shop().wallet().balance(), before + spawn->value);
}

// With the cat equipped, the fox tried on and the shiba previewed, the Shop tab runs the shiba and
// any other tab the fox. The cat runs only when neither of the others applies.
TEST(HeaderView, TheShopTabsPreviewThenTheTryOnThenTheEquippedMascotRuns)
{
    struct Case {
        std::optional<MascotID> triedOn;
        bool shopTab;
        std::optional<MascotID> preview;
        MascotID expected;
    };
    const Case cases[] = {
        {std::nullopt, false, std::nullopt, "cat"},
        {"fox", false, std::nullopt, "fox"},
        {"fox", true, "shiba", "shiba"},
        {std::nullopt, true, "shiba", "shiba"},
        {"fox", false, "shiba", "fox"}, // a preview left over off the Shop tab is ignored
        {"fox", true, std::nullopt, "fox"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeaderView::shownMascot("cat", c.triedOn, c.shopTab, c.preview), c.expected)
            << "tried on " << (c.triedOn ? c.triedOn->rawValue() : "none") << ", shop tab " << c.shopTab
            << ", preview " << (c.preview ? c.preview->rawValue() : "none");
}

TEST(HeaderView, TheMoodLineIsOffWithTheSettingOrWaitingNotesAndOfflineOnlyUnderAPlacesWeather)
{
    using Line = HeaderView::MoodLine;
    // The setting and the waiting notes are looked at before the mood, and either can switch the
    // line off. After that the offline line needs both the offline mood and a place's weather.
    // Offline without weather falls back to the mascot's line.
    struct Case {
        bool setting, whatsNew, weather;
        MascotMood mood;
        Line expected;
    };
    const Case cases[] = {
        {false, false, true, MascotMood::offline, Line::none},
        {true, true, true, MascotMood::offline, Line::none},
        {true, true, false, MascotMood::running, Line::none},
        {true, false, true, MascotMood::offline, Line::offline},
        {true, false, false, MascotMood::offline, Line::mascot},
        {true, false, true, MascotMood::running, Line::mascot},
        {true, false, true, MascotMood::panic, Line::mascot},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeaderView::moodLine(c.setting, c.whatsNew, c.weather, c.mood), c.expected)
            << "setting " << c.setting << ", notes " << c.whatsNew << ", weather " << c.weather << ", mood "
            << static_cast<int>(c.mood);
}

TEST(HeaderView, TheDemoHidesTheHeaderOnlyLiveAndNothingShowsWithoutAModel)
{
    using Content = HeaderView::Content;
    // The missing model is decided before the demo, so the demo flag cannot bring up its plate on
    // its own.
    EXPECT_EQ(HeaderView::content(false, true, false), Content::nothing);
    EXPECT_EQ(HeaderView::content(false, false, true), Content::nothing);
    EXPECT_EQ(HeaderView::content(true, true, false), Content::demoPlate);
    EXPECT_EQ(HeaderView::content(true, true, true), Content::sky) << "a capture shows the sky under the demo";
    EXPECT_EQ(HeaderView::content(true, false, false), Content::sky);
}

// The first row is the only one that flies a coin. Each other row changes a single input from it,
// which shows that any one of the four is enough to leave just the bump.
TEST(HeaderView, AGainFliesAPickupOnlyLiveWithMotionAndNoCaughtFishShown)
{
    struct Case {
        bool snapshot, reduceMotion, live, caughtFish, onlyBumps;
    };
    const Case cases[] = {
        {false, false, true, false, false}, {true, false, true, false, true}, {false, true, true, false, true},
        {false, false, false, false, true}, {false, false, true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeaderView::gainOnlyBumps(c.snapshot, c.reduceMotion, c.live, c.caughtFish), c.onlyBumps)
            << "snapshot " << c.snapshot << ", reduce motion " << c.reduceMotion << ", live " << c.live
            << ", caught fish " << c.caughtFish;
}

TEST(HeaderView, TheRightColumnWaitsForItsEntranceOnlyLiveWithMotion)
{
    // Hidden takes all three flags being false. The first one set, the entrance done, shows the
    // column, and so does either of the others alone.
    EXPECT_TRUE(HeaderView::rightColumnHidden(false, false, false));
    EXPECT_FALSE(HeaderView::rightColumnHidden(true, false, false));
    EXPECT_FALSE(HeaderView::rightColumnHidden(false, true, false)) << "a capture shows it at once";
    EXPECT_FALSE(HeaderView::rightColumnHidden(false, false, true)) << "reduce motion shows it at once";
}

TEST(HeaderView, LightTextKeepsItsHaloExceptAtDuskAndNight)
{
    // Dark text gets no halo even by day. Light text loses it at dusk and night.
    EXPECT_TRUE(HeaderView::textHalo(true, SkyPhase::day));
    EXPECT_FALSE(HeaderView::textHalo(true, SkyPhase::dusk));
    EXPECT_FALSE(HeaderView::textHalo(true, SkyPhase::night));
    EXPECT_FALSE(HeaderView::textHalo(false, SkyPhase::day));
    EXPECT_EQ(HeaderView::ink(false), HeaderView::darkInk);
    EXPECT_EQ(HeaderView::ink(true), (gfx::Color{1, 1, 1, 1}));
    // Dark text overrides the dark scheme for the chip, while light text lets that scheme through.
    EXPECT_EQ(HeaderView::chipScheme(false, views::ColorScheme::dark), views::ColorScheme::light)
        << "dark text: the chip keeps light colours";
    EXPECT_EQ(HeaderView::chipScheme(true, views::ColorScheme::dark), views::ColorScheme::dark);
}
