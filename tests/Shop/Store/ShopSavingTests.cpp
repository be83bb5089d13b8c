/*
 * Checks when the shop writes and how its timers live between start() and stop(). Passive Fish and
 * progress ask for a save within 300 s, other earnings for one within 1 s, and spending, saveNow()
 * and stop() write at once. One pending save serves the requests made before it: a request can
 * bring it forward but not push it later, and an immediate write cancels it. The later tests
 * follow start() and stop() through the welcome gift, the minute tick and the golden fish timer.
 */
#include "StoreHarness.h"

#include <algorithm>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qelvane {
namespace shop_saving_test {

using ::testing::ElementsAre;
using testing::stateWithBalance;
using testing::StoreHarness;
using namespace std::chrono_literals;

class ShopSavingTest : public ::testing::Test {
protected:
    StoreHarness h;
    // Must stay below h, because members are initialised in the order they are declared and this
    // one calls into h. The fixture is built anew for each test, so time starts at 0 and the
    // balance at 1000.
    Shop& shop = h.make(stateWithBalance(1000));

    void earn(std::int64_t amount, const LedgerReason& reason)
    {
        shop.wallet().record(amount, reason, reason == LedgerReason::passive());
    }
};

TEST_F(ShopSavingTest, PassiveEarningsWriteOnceAfterFiveMinutes)
{
    earn(1, LedgerReason::passive());
    h.loop.advanceBy(100s);
    earn(1, LedgerReason::passive());
    // Second 299. The save is due 300 s after the first Fish; had the second Fish at 100 s
    // restarted the wait, it would come at 400.
    h.loop.advanceBy(199s);
    EXPECT_TRUE(h.saves.empty()) << ::testing::PrintToString(h.saveTimesSeconds());
    h.loop.advanceBy(1s);
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(300.0));
    h.loop.advanceBy(1000s);
    EXPECT_EQ(h.saves.size(), 1u);
    EXPECT_EQ(h.saves[0].state.balance, 1002);
}

TEST(ShopRunningSaveTest, PassiveFishReachTheDiskWithinFiveMinutesWhileTheStoreRuns)
{
    // The minute tick changes the day's progress every minute and grants a Fish every ten: neither may
    // keep pushing the delayed save later.
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(0));
    shop.start();
    std::vector<std::pair<double, std::int64_t>> earned; // when the balance first reached each value
    std::int64_t last = shop.wallet().balance();
    // 720 steps of 10 s make 7200 s. At one Fish per 600 s that leaves room for about twelve,
    // enough for the minimum of ten below.
    for (int step = 0; step < 2 * 360; ++step) {
        h.loop.advanceBy(10s);
        // exchange() stores the new balance and returns the old one, so the condition holds just
        // in the steps where the balance changed.
        if (std::exchange(last, shop.wallet().balance()) != shop.wallet().balance())
            earned.emplace_back(secondsFromDuration(h.loop.now(TimerClock::bootTime)), shop.wallet().balance());
    }
    ASSERT_GE(earned.size(), 10u) << "the test needs passive Fish to watch";
    for (const auto& [at, balance] : earned) {
        // A Fish earned in the last 300 s may still be waiting for its save when the run ends. The
        // list is in time order, so what follows is later still and the loop can stop.
        if (at > 7200 - 300)
            break;
        // Saves are in time order and the balance only grows here, so the first one that reaches
        // this balance is the write that brought the Fish to disk.
        const auto save = std::find_if(h.saves.begin(), h.saves.end(),
                                       [&](const auto& s) { return s.state.balance >= balance; });
        ASSERT_NE(save, h.saves.end()) << "balance " << balance << " never saved";
        EXPECT_LE(secondsFromDuration(save->at) - at, 300.0) << "balance " << balance;
    }
}

TEST_F(ShopSavingTest, CheckInRewardBringsAPendingPassiveSaveForward)
{
    earn(1, LedgerReason::passive());
    h.loop.advanceBy(200s);
    ASSERT_TRUE(shop.economy().checkIn().checkIn().granted());
    h.loop.advanceBy(600s);
    // The passive save was due at 300. The check-in at 200 moves it to 200 + 1 = 201, and no
    // second write follows at 300.
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(201.0));
    EXPECT_EQ(h.saves[0].state.streak.current, 1);
}

TEST_F(ShopSavingTest, UrgentRequestsAreNotPushedLater)
{
    earn(5, LedgerReason::goldenFish());
    h.loop.advanceBy(500ms);
    earn(5, LedgerReason::goldenFish());
    h.loop.advanceBy(10s);
    // The first request at 0 sets the time. The second, at 0.5, joins that save instead of moving
    // it to 1.5.
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(1.0));
}

TEST_F(ShopSavingTest, NormalRequestAfterAnUrgentOneChangesNothing)
{
    earn(5, LedgerReason::goldenFish());
    h.loop.advanceBy(500ms);
    earn(1, LedgerReason::passive());
    // Runs past 300.5, where a save of its own for the passive Fish would fall. Its Fish is in the
    // urgent one instead: 1000 + 5 + 1 = 1006.
    h.loop.advanceBy(400s);
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(1.0));
    EXPECT_EQ(h.saves[0].state.balance, 1006);
}

TEST_F(ShopSavingTest, ReasonsDecideTheDelay)
{
    struct Case {
        std::int64_t amount;
        LedgerReason reason;
        double expectedSeconds;
    };
    // The reason alone sets the delay: amounts of 0 ask for a save as well, and passive waits 300
    // s even though the flag passed to record() is false here, unlike in earn().
    const std::vector<Case> cases = {
        {1, LedgerReason::passive(), 300},       {0, LedgerReason::passive(), 300},
        {10, LedgerReason::checkIn(1), 1},       {5, LedgerReason::goldenFish(), 1},
        {100, LedgerReason::welcomeGift(), 1},   {50, LedgerReason::achievement(AchievementID::luckyCatch), 1},
        {3, LedgerReason::correction("fix"), 1}, {3, LedgerReason::carryover(), 1},
        {0, LedgerReason::debug("zero"), 1},
    };
    for (const Case& c : cases) {
        StoreHarness local;
        local.make(stateWithBalance(10)).wallet().record(c.amount, c.reason, false);
        local.loop.advanceBy(1000s);
        EXPECT_THAT(local.saveTimesSeconds(), ElementsAre(c.expectedSeconds)) << c.reason.kind() << " " << c.amount;
    }
}

TEST_F(ShopSavingTest, SpendWritesAtOnceAndCancelsThePendingSave)
{
    earn(1, LedgerReason::passive());
    h.loop.advanceBy(10s);
    // A falsy result means the spending went through. The write holds the passive Fish too: 1000 +
    // 1 - 20 = 981.
    ASSERT_FALSE(shop.wallet().spend(20, LedgerReason::debug("spend")));
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(10.0));
    EXPECT_EQ(h.saves[0].state.balance, 981);
    EXPECT_FALSE(shop.hasPendingSave());
    h.loop.advanceBy(1000s);
    EXPECT_EQ(h.saves.size(), 1u);
}

TEST_F(ShopSavingTest, StopWritesOnceAtOnceAndTheDelayedSaveNeverRuns)
{
    shop.start();
    earn(1, LedgerReason::passive());
    h.loop.advanceBy(30s);
    shop.stop();
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(30.0));
    // Runs past 300 s, when the delayed save would have been due, to show that stop() cancelled
    // it.
    h.loop.advanceBy(1000s);
    EXPECT_EQ(h.saves.size(), 1u);
    EXPECT_FALSE(shop.isRunning());
}

TEST_F(ShopSavingTest, DelayedSaveCountsMachineSleep)
{
    earn(1, LedgerReason::passive());
    h.loop.advanceBy(100s);
    // Asleep past the save's due time: it runs as soon as the machine wakes.
    h.loop.sleepMachine(400s);
    // Due at 300, in the middle of the sleep, and run on waking at 100 + 400 = 500. A timer that
    // counted waking time alone would need 200 s more and fire at 700.
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(500.0));
}

TEST_F(ShopSavingTest, SaveNowCancelsThePendingSave)
{
    earn(10, LedgerReason::checkIn(1));
    shop.saveNow();
    h.loop.advanceBy(10s);
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(0.0));
}

TEST_F(ShopSavingTest, EngineAndTrackerChangesWaitFiveMinutes)
{
    shop.achievements().setProgress(AchievementID::goodKitty, 3);
    h.loop.advanceBy(100s);
    shop.economy().activity().addDistance(10);
    h.loop.advanceBy(1000s);
    // The progress at 0 sets the time and the distance at 100 joins it, so one write at 300 covers
    // both.
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(300.0));
}

TEST(ShopLifecycleTest, StartGrantsTheGiftTicksAndRepeatsEveryMinute)
{
    StoreHarness h;
    Shop& shop = h.make();
    shop.start();
    EXPECT_EQ(shop.wallet().balance(), 150); // the gift and the reward of "Hello, Human"
    EXPECT_TRUE(shop.economy().activity().welcomeGiftGranted());
    EXPECT_TRUE(shop.achievements().isUnlocked(AchievementID::helloHuman));

    // Ten active minutes bring one passive Fish through the 60 s timer.
    h.loop.advanceBy(600s);
    EXPECT_EQ(shop.economy().days().today().passiveFish, 1);
    EXPECT_DOUBLE_EQ(shop.economy().days().today().activeSeconds, 600);
}

TEST(ShopLifecycleTest, StartTwiceMakesOneTimerAndStartAfterStopMakesNewOnes)
{
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(0));
    shop.start();
    h.loop.advanceBy(2s); // the save asked for by the start-up tick stays pending
    // Counts the timers of the running store together with the pending save, so a second start()
    // that added a timer of any kind would change the number.
    const std::size_t running = h.loop.pendingTimerCount();
    shop.start();
    EXPECT_EQ(h.loop.pendingTimerCount(), running);

    shop.stop();
    EXPECT_EQ(h.loop.pendingTimerCount(), 0u);
    // The stopped store must not count this time as active. The comparison at the end shows that
    // the second start() set the minute tick going again.
    h.loop.advanceBy(120s);
    const double activeWhileStopped = shop.economy().days().today().activeSeconds;
    shop.start();
    h.loop.advanceBy(120s);
    EXPECT_GT(shop.economy().days().today().activeSeconds, activeWhileStopped);
}

TEST(ShopLifecycleTest, DeferredWelcomeGiftIsGrantedAndSavedAtStop)
{
    StoreHarness h;
    Shop& shop = h.make();
    // Has to come before start(), which would otherwise grant the gift at once.
    shop.setDefersWelcomeGift(true);
    shop.start();
    EXPECT_EQ(shop.wallet().balance(), 0);
    // Closing the panel during the first-run flow grants nothing either.
    shop.economy().handle(AppEvent::panelOpened());
    shop.economy().handle(AppEvent::panelClosed());
    EXPECT_FALSE(shop.economy().activity().welcomeGiftGranted());

    h.loop.advanceBy(5s);
    shop.stop();
    EXPECT_EQ(shop.wallet().balance(), 150);
    ASSERT_FALSE(h.saves.empty());
    const ShopState& saved = h.saves.back().state;
    EXPECT_TRUE(saved.welcomeGiftGranted);
    EXPECT_EQ(saved.balance, 150);
    // stop() grants the gift before it writes: the last save is made at the moment of stopping and
    // already holds the 150.
    EXPECT_EQ(secondsFromDuration(h.saves.back().at), 5.0);
}

TEST(ShopLifecycleTest, GiftAlreadyGivenByTheFlowIsNotGivenTwice)
{
    StoreHarness h;
    Shop& shop = h.make();
    shop.setDefersWelcomeGift(true);
    shop.start();
    shop.economy().activity().grantWelcomeGiftIfNeeded();
    shop.stop();
    EXPECT_EQ(shop.wallet().balance(), 150);
    // One entry for the gift and one for the achievement it unlocks. A second grant in stop()
    // would add to them.
    EXPECT_EQ(shop.wallet().ledger().size(), 2u);
}

// A running store whose next golden fish is due 10 s after the panel opens, now.
Shop& runningWithOpenPanel(StoreHarness& h)
{
    ShopState state = stateWithBalance(0);
    // The time counts from the opening of the panel, so the store is started first and its golden
    // fish timer is set when panelOpened is handled. The shop returned belongs to h.
    state.goldenFish.threshold = 10;
    Shop& shop = h.make(state);
    shop.start();
    shop.economy().handle(AppEvent::panelOpened());
    return shop;
}

TEST(ShopLifecycleTest, GoldenFishTimerFollowsTheEnginesNextEvent)
{
    StoreHarness h;
    Shop& shop = runningWithOpenPanel(h);

    // Stops 100 ms short of the due time, so the next step shows the fish appearing at 10 s and
    // not a little before.
    h.loop.advanceBy(9900ms);
    EXPECT_FALSE(shop.economy().goldenFish().active());
    h.loop.advanceBy(100ms);
    ASSERT_TRUE(shop.economy().goldenFish().active());
    EXPECT_EQ(shop.economy().goldenFish().active()->spawnedAt, h.clock.now());
}

TEST(ShopLifecycleTest, GoldenFishEventInThePastFiresAfterFiftyMilliseconds)
{
    StoreHarness h;
    Shop& shop = runningWithOpenPanel(h);
    h.clock.offsetSeconds = 12; // the event now lies 2 s in the past
    // Moving the clock tells no one. Switching the golden fish off and on makes the store set its
    // timer again, now against the shifted clock, and a due time in the past becomes a short wait
    // of 50 ms.
    shop.economy().goldenFish().setEnabled(false);
    shop.economy().goldenFish().setEnabled(true);
    EXPECT_EQ(h.loop.nextFireTime(), h.loop.now() + 50ms);
    h.loop.advanceBy(50ms);
    EXPECT_TRUE(shop.economy().goldenFish().active());
}

TEST(ShopLifecycleTest, NoGoldenFishTimerWithoutANextEventOrWhileStopped)
{
    ShopState state = stateWithBalance(0);
    state.goldenFish.threshold = 10;
    StoreHarness h;
    Shop& shop = h.make(state);
    shop.economy().handle(AppEvent::panelOpened()); // not running yet
    // Three times the threshold with the panel open, and still no fish, since the timer runs only
    // in a started store.
    h.loop.advanceBy(30s);
    EXPECT_FALSE(shop.economy().goldenFish().active());

    shop.economy().handle(AppEvent::panelClosed());
    // Now the store runs but the panel is closed, so there is no next event to set a timer for.
    shop.start();
    h.loop.advanceBy(60s);
    EXPECT_FALSE(shop.economy().goldenFish().active());
}

TEST(ShopLifecycleTest, TimersOfADestroyedStoreDoNothing)
{
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(0));
    shop.start();
    shop.wallet().record(1, LedgerReason::passive(), true);
    // Destroys the shop while its minute tick and the passive save are pending; the reference
    // above must not be used after this. The run past 300 s shows that the save no longer fires,
    // and the empty list that destruction does not write either.
    h.shop.reset();
    h.loop.advanceBy(1000s);
    EXPECT_TRUE(h.saves.empty());
}

} // namespace shop_saving_test
} // namespace qelvane
