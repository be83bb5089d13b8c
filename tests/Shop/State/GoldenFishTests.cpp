/*
 * These tests follow a golden fish from the random draw through spawning to a catch or a miss.
 * Open-panel time is banked until it reaches a threshold; then a fish swims for 4.2 seconds, can
 * be caught for half a second longer, and the draw sets the next threshold. The tests take the
 * place of the store's timer: they ask for the next event time, move the clock there and call
 * advance(). Tests of the catch window move the wall clock alone, to land on exact offsets from
 * the spawn.
 */
#include "EngineHarness.h"

#include "Shop/State/GoldenFishRules.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using testing::EngineHarness;

// Reference SplitMix64, written out here so the engine's draw is checked against the published step.
std::uint64_t splitMix(std::uint64_t& state)
{
    // The state is advanced through the reference, so calling this repeatedly walks along one
    // sequence.
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Dropping 11 bits leaves 53, as many as a double holds exactly, and the divisor is 2 to the power
// 53. The result is at least 0 and stays below 1.
double unit(std::uint64_t draw) { return static_cast<double>(draw >> 11) / 9007199254740992.0; }

void openPanel(EngineHarness& h) { h.engine.handle(AppEvent::panelOpened()); }
void closePanel(EngineHarness& h) { h.engine.handle(AppEvent::panelClosed()); }

// Runs the store's timer: it fires at the next event time, and a re-armed one at least 0.05 s later,
// until the swimming fish changes.
void runToNextEvent(EngineHarness& h)
{
    const auto before = h.engine.goldenFish().active();
    // A fish at the end of its grace can need a second firing, since advance() at exactly that
    // moment leaves it in place. The limit of three stops a fish that does not change from hanging
    // the test.
    for (int i = 0; i < 3 && h.engine.goldenFish().active() == before; ++i) {
        const auto next = h.engine.goldenFish().nextEventDate();
        // This leaves the helper, not the calling test, so callers check for an active fish
        // themselves before using it.
        ASSERT_TRUE(next);
        // The minimum also covers a next event that is already due, where the difference would be
        // zero or negative.
        h.advance(std::max(0.05, next->secondsSince(h.clock.now())));
        h.engine.goldenFish().advance();
    }
}

TEST(GoldenFishTest, TheDrawIsSplitMixOnTheSavedState)
{
    GoldenFishState state;
    state.rngState = 0;
    state.nextSpawnID = 7;
    const auto draw = GoldenFishRules::draw(state, Date());
    // The first SplitMix64 output from state 0 is 0xE220A8397B1DCDAF.
    EXPECT_DOUBLE_EQ(draw.spawn.lane, 0.18 + 0.42 * unit(0xE220A8397B1DCDAFull));

    std::uint64_t reference = 0;
    // The order of the four draws is part of the result: lane, direction, wobble, then the next
    // threshold. Swapping two of them would give different fish from the same saved state.
    const double u1 = unit(splitMix(reference));
    const double u2 = unit(splitMix(reference));
    const double u3 = unit(splitMix(reference));
    const double u4 = unit(splitMix(reference));
    EXPECT_EQ(draw.spawn.lane, 0.18 + 0.42 * u1);
    EXPECT_EQ(draw.spawn.leftToRight, u2 < 0.5);
    EXPECT_EQ(draw.spawn.wobblePhase, u3);
    EXPECT_EQ(draw.next.threshold, 900 + 240 * u4);
    // The saved generator state must have moved by exactly four steps, so a fifth hidden draw
    // would show here.
    EXPECT_EQ(draw.next.rngState, reference);
    // The fish takes the current number and the counter moves on, so later fish get a different
    // id.
    EXPECT_EQ(draw.spawn.id, 7);
    EXPECT_EQ(draw.next.nextSpawnID, 8);
    EXPECT_EQ(draw.next.bankedOpenSeconds, 0);
    EXPECT_EQ(draw.spawn.value, 5);
    EXPECT_DOUBLE_EQ(draw.spawn.expiresAt.secondsSince(draw.spawn.spawnedAt), 4.2);
}

TEST(GoldenFishTest, TheSameStateGivesTheSameFishInTheSameOrder)
{
    const auto fishOf = [](std::uint64_t seed) {
        GoldenFishState state;
        state.rngState = seed;
        std::vector<std::tuple<double, bool, double, double>> fish;
        for (int i = 0; i < 20; ++i) {
            const auto draw = GoldenFishRules::draw(state, Date());
            fish.emplace_back(draw.spawn.lane, draw.spawn.leftToRight, draw.spawn.wobblePhase, draw.next.threshold);
            // The next draw starts from the state the last one returned, as it would after saving
            // and loading.
            state = draw.next;
        }
        return fish;
    };
    const auto first = fishOf(GoldenFishState::kFreshRngState);
    EXPECT_EQ(first, fishOf(GoldenFishState::kFreshRngState));
    EXPECT_NE(first, fishOf(GoldenFishState::kFreshRngState + 1));
    // The bounds follow from a draw below 1: lanes run from 0.18 up to 0.18 + 0.42 = 0.60,
    // thresholds from 900 up to 900 + 240 = 1140 seconds.
    for (const auto& [lane, leftToRight, wobble, threshold] : first) {
        EXPECT_GE(lane, 0.18);
        EXPECT_LT(lane, 0.60);
        EXPECT_GE(wobble, 0);
        EXPECT_LT(wobble, 1);
        EXPECT_GE(threshold, 900);
        EXPECT_LT(threshold, 1140);
    }

    // Two engines on the same saved state spawn the same fish.
    EngineHarness a, b;
    // Pointers are used because a braced list of harnesses would hold copies.
    for (EngineHarness* h : {&a, &b}) {
        openPanel(*h);
        runToNextEvent(*h);
    }
    ASSERT_TRUE(a.engine.goldenFish().active());
    EXPECT_EQ(a.engine.goldenFish().active(), b.engine.goldenFish().active());
    EXPECT_EQ(a.engine.goldenFish().state(), b.engine.goldenFish().state());
}

TEST(GoldenFishTest, TheFirstFishNeedsThreeMinutesOfOpenPanelBankedOverOpenings)
{
    EngineHarness h;
    openPanel(h);
    EXPECT_EQ(h.engine.goldenFish().nextEventDate(), h.clock.now().addingSeconds(180));
    h.advance(100);
    closePanel(h);
    EXPECT_EQ(h.engine.goldenFish().state().bankedOpenSeconds, 100);
    // Nothing is scheduled while the panel is closed, and the hour that follows adds nothing to
    // the 100 banked seconds.
    EXPECT_EQ(h.engine.goldenFish().nextEventDate(), std::nullopt);

    h.advance(3600);
    openPanel(h);
    h.advance(79);
    closePanel(h);

    // One second is left, but no fish comes sooner than 2.5 s after an opening.
    h.advance(60);
    openPanel(h);
    const Date opened = h.clock.now();
    // 100 + 79 = 179 of 180 seconds are banked, so the threshold alone would bring the fish after
    // one second; the minimum wait is longer and wins.
    EXPECT_EQ(h.engine.goldenFish().nextEventDate(), opened.addingSeconds(2.5));
    h.advance(2.4);
    h.engine.goldenFish().advance();
    EXPECT_FALSE(h.engine.goldenFish().active());
    h.advance(0.1);
    h.engine.goldenFish().advance();
    ASSERT_TRUE(h.engine.goldenFish().active());
    EXPECT_EQ(h.engine.goldenFish().active()->id, 1);
    EXPECT_EQ(h.engine.days().today().goldenFishSpawned, 1);
}

TEST(GoldenFishTest, ASecondFishOnTheSameOpeningWaitsForTheNewThreshold)
{
    EngineHarness h;
    openPanel(h);
    runToNextEvent(h);
    // The helper stops right at the spawn, so the clock gives the spawn time.
    const Date spawnedAt = h.clock.now();
    const double threshold = h.engine.goldenFish().state().threshold;
    runToNextEvent(h); // the first swims off unclicked
    EXPECT_FALSE(h.engine.goldenFish().active());
    EXPECT_EQ(h.engine.activity().lifetime().goldenFishMissed, 1);
    // The new threshold is counted from the spawn, not from the miss, so the seconds the first
    // fish spent swimming already count towards the second.
    EXPECT_EQ(h.engine.goldenFish().nextEventDate(), spawnedAt.addingSeconds(threshold));
}

TEST(GoldenFishTest, ACatchCountsUntilTheGraceAfterTheSwim)
{
    struct Case {
        double after;
        GoldenFishCatchOutcome outcome;
    };
    // The swim of 4.2 seconds plus 0.5 of grace ends at 4.7, which still counts as caught.
    const Case cases[] = {
        {0, GoldenFishCatchOutcome::caught},   {4.6, GoldenFishCatchOutcome::caught},
        {4.7, GoldenFishCatchOutcome::caught}, {4.8, GoldenFishCatchOutcome::missed},
        {-1, GoldenFishCatchOutcome::missed}, // the clock went back since the spawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        EngineHarness h;
        openPanel(h);
        runToNextEvent(h);
        const GoldenFishSpawn fish = *h.engine.goldenFish().active();
        h.setWall(fish.spawnedAt.addingSeconds(c.after));

        // A wrong id is answered with none and leaves the fish in place, which the real catch on
        // the next line relies on.
        EXPECT_EQ(h.engine.goldenFish().catchFish(fish.id + 1).outcome, GoldenFishCatchOutcome::none);
        const GoldenFishCatchResult result = h.engine.goldenFish().catchFish(fish.id);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_FALSE(h.engine.goldenFish().active());
        const bool caught = c.outcome == GoldenFishCatchOutcome::caught;
        EXPECT_EQ(result.value, caught ? 5 : 0);
        EXPECT_EQ(h.wallet.balance(), caught ? 5 : 0);
        EXPECT_EQ(h.engine.days().today().goldenFishCaught, caught ? 1 : 0);
        EXPECT_EQ(h.engine.activity().lifetime().goldenFishMissed, caught ? 0 : 1);
        // A late click removes the fish as well, so a second click finds nothing and cannot pay or
        // count a miss twice.
        EXPECT_EQ(h.engine.goldenFish().catchFish(fish.id).outcome, GoldenFishCatchOutcome::none);
    }
}

TEST(GoldenFishTest, AnUnclickedFishIsMissedAtTheFirstStepAfterTheGrace)
{
    EngineHarness h;
    openPanel(h);
    runToNextEvent(h);
    const GoldenFishSpawn fish = *h.engine.goldenFish().active();
    EXPECT_EQ(h.engine.goldenFish().nextEventDate(), fish.expiresAt.addingSeconds(0.5));
    // A timer firing right at the end of the grace finds the fish still catchable and is re-armed.
    h.setWall(fish.spawnedAt.addingSeconds(4.7));
    const int scheduled = h.scheduleChanges;
    h.engine.goldenFish().advance();
    EXPECT_TRUE(h.engine.goldenFish().active());
    // The schedule change is what tells the store to set its timer again; without it the fish
    // would stay on screen. The next step, 0.05 seconds later, is past the grace.
    EXPECT_EQ(h.scheduleChanges, scheduled + 1);
    h.setWall(fish.spawnedAt.addingSeconds(4.75));
    h.engine.goldenFish().advance();
    EXPECT_FALSE(h.engine.goldenFish().active());
    EXPECT_EQ(h.engine.activity().lifetime().goldenFishMissed, 1);
}

TEST(GoldenFishTest, DailyLimitsStopSpawns)
{
    struct Case {
        const char* name;
        bool catchEach;
        int spawns;
        std::int64_t caught;
    };
    // Three catches end the day after three spawns. If no fish is caught, the day goes on to five.
    for (const Case& c : {Case{"three catches", true, 3, 3}, Case{"five spawns", false, 5, 0}}) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        openPanel(h);
        for (int i = 0; i < c.spawns; ++i) {
            runToNextEvent(h);
            ASSERT_TRUE(h.engine.goldenFish().active());
            if (c.catchEach)
                h.engine.goldenFish().catchFish(h.engine.goldenFish().active()->id);
            else
                runToNextEvent(h);
        }
        EXPECT_EQ(h.engine.days().today().goldenFishSpawned, c.spawns);
        EXPECT_EQ(h.engine.days().today().goldenFishCaught, c.caught);
        EXPECT_EQ(h.engine.goldenFish().nextEventDate(), std::nullopt);
        EXPECT_EQ(h.engine.goldenFish().status().openSecondsUntilNext, std::nullopt);

        // Six more hours open still bank at most four.
        const double bankedBefore = h.engine.goldenFish().state().bankedOpenSeconds;
        h.advance(6 * 3600);
        closePanel(h);
        EXPECT_EQ(h.engine.goldenFish().state().bankedOpenSeconds, bankedBefore + 14'400);
    }
}

TEST(GoldenFishTest, ClosingThePanelMissesTheFishAndTheSwitchRemovesItUncounted)
{
    EngineHarness h;
    openPanel(h);
    runToNextEvent(h);
    closePanel(h);
    EXPECT_FALSE(h.engine.goldenFish().active());
    EXPECT_EQ(h.engine.activity().lifetime().goldenFishMissed, 1);

    openPanel(h);
    runToNextEvent(h);
    ASSERT_TRUE(h.engine.goldenFish().active());
    const int scheduled = h.scheduleChanges;
    // Closing the panel counted the first fish as missed. Switching the feature off removes the
    // second without touching that count, and cancels the timer through one schedule change.
    h.engine.goldenFish().setEnabled(false);
    EXPECT_FALSE(h.engine.goldenFish().active());
    EXPECT_EQ(h.engine.activity().lifetime().goldenFishMissed, 1);
    EXPECT_EQ(h.scheduleChanges, scheduled + 1);
    EXPECT_EQ(h.engine.goldenFish().nextEventDate(), std::nullopt);
    // Switching off again changes nothing, so the timer is not touched a second time.
    h.engine.goldenFish().setEnabled(false);
    EXPECT_EQ(h.scheduleChanges, scheduled + 1);
    EXPECT_FALSE(h.engine.goldenFish().status().isEnabled);
}

TEST(GoldenFishTest, ReopeningWithoutACloseDropsTheUnbankedStretch)
{
    EngineHarness h;
    openPanel(h);
    h.advance(100);
    openPanel(h);
    // The first 100 seconds were not banked by a close, so the wait starts again from the full
    // 180.
    EXPECT_EQ(h.engine.goldenFish().nextEventDate(), h.clock.now().addingSeconds(180));
    h.advance(50);
    // The status includes the stretch still running, 180 - 50 = 130, although the bank is not
    // updated until the close.
    EXPECT_EQ(h.engine.goldenFish().status().openSecondsUntilNext, std::optional<double>(130));
    closePanel(h);
    EXPECT_EQ(h.engine.goldenFish().state().bankedOpenSeconds, 50);
    EXPECT_EQ(h.engine.days().today().panelOpenSeconds, 50);

    const int scheduled = h.scheduleChanges;
    // Closing a closed panel must not bank the same 50 seconds twice or disturb the timer.
    closePanel(h);
    EXPECT_EQ(h.engine.goldenFish().state().bankedOpenSeconds, 50);
    EXPECT_EQ(h.scheduleChanges, scheduled);
}

} // namespace
} // namespace qelvane
