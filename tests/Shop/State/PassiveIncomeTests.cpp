#include "EngineHarness.h"

#include "Shop/State/PassiveIncome.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using testing::EngineHarness;
using testing::utc;

// Feeds `seconds` of full activity in ticks the rule accepts.
void beActive(EngineHarness& h, double seconds)
{
    while (seconds > 0) {
        const double step = std::min(seconds, 60.0);
        h.advance(step);
        h.engine.passiveIncome().tick(step, 0);
        seconds -= step;
    }
}

ShopState stateWith(const MascotID& equipped, std::int64_t passiveFish, double passiveProgress)
{
    ShopState state;
    state.owned = {"cat", "ruvadi"};
    state.equipped = equipped;
    state.today.day = "2026-10-01";
    state.today.passiveFish = passiveFish;
    state.today.passiveProgress = passiveProgress;
    return state;
}

TEST(PassiveIncomeTest, ActiveSecondsOfOneTick)
{
    struct Case {
        double elapsed;
        double idle;
        double credited;
        bool active;
    };
    const Case cases[] = {
        {60, 10, 60, true},    {60, 299, 60, true}, {60, 300, 60, false}, {60, 330, 30, false}, {60, 360, 0, false},
        {60, 1e308, 0, false}, {180, 0, 180, true}, {181, 0, 0, true},    {0, 0, 0, true},      {-5, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "elapsed " << c.elapsed << " idle " << c.idle);
        EngineHarness h;
        h.engine.passiveIncome().tick(c.elapsed, c.idle);
        EXPECT_DOUBLE_EQ(h.engine.days().today().activeSeconds, c.credited);
        EXPECT_DOUBLE_EQ(h.engine.activity().lifetime().activeSeconds, c.credited);
        EXPECT_EQ(h.engine.passiveIncome().isUserActive(), c.active);
        EXPECT_EQ(h.changes, c.credited > 0 ? 1 : 0);
    }
}

TEST(PassiveIncomeTest, TheTimerTickMeasuresTheMonotonicClockAndTheIdleSource)
{
    EngineHarness h;
    h.activity.setIdleSeconds(10);
    h.engine.passiveIncome().tick(); // the first tick after launch measures nothing
    EXPECT_EQ(h.engine.days().today().activeSeconds, 0);
    h.advance(60);
    h.engine.passiveIncome().tick();
    EXPECT_DOUBLE_EQ(h.engine.days().today().activeSeconds, 60);
    h.advance(4 * 3600); // the machine slept
    h.engine.passiveIncome().tick();
    EXPECT_DOUBLE_EQ(h.engine.days().today().activeSeconds, 60);

    h.activity.setIdleSeconds(-1); // a failed reading counts as idle
    h.advance(60);
    h.engine.passiveIncome().tick();
    EXPECT_DOUBLE_EQ(h.engine.days().today().activeSeconds, 60);
    EXPECT_FALSE(h.engine.passiveIncome().isUserActive());
}

TEST(PassiveIncomeTest, TenActiveMinutesPayOneFishOnOneGrowingLedgerLine)
{
    EngineHarness h;
    beActive(h, 599);
    EXPECT_EQ(h.wallet.balance(), 0);
    beActive(h, 1);
    EXPECT_EQ(h.wallet.balance(), 1);
    EXPECT_EQ(h.engine.days().today().passiveFish, 1);
    EXPECT_EQ(h.engine.activity().lifetime().fishEarned, 1);

    beActive(h, 600);
    ASSERT_EQ(h.wallet.ledger().size(), 1u);
    EXPECT_EQ(h.wallet.ledger().front().amount, 2);
    EXPECT_EQ(h.wallet.ledger().front().merged, 2);

    h.wallet.record(5, LedgerReason::goldenFish(), false);
    beActive(h, 600);
    EXPECT_EQ(h.wallet.ledger().size(), 3u);
}

TEST(PassiveIncomeTest, ThePerkMascotRaisesTheRateAndTheCap)
{
    struct Case {
        MascotID equipped;
        double activeSeconds;
        std::int64_t fish;
    };
    const Case cases[] = {{"cat", 599, 0}, {"cat", 600, 1}, {"ruvadi", 545, 0}, {"ruvadi", 545.5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipped.rawValue() + " " + std::to_string(c.activeSeconds));
        EngineHarness h(stateWith(c.equipped, 0, 0));
        beActive(h, c.activeSeconds);
        EXPECT_EQ(h.wallet.balance(), c.fish);
    }
    EXPECT_EQ(PassiveIncome::dailyCap(PassiveIncome::multiplier("cat")), 48);
    EXPECT_EQ(PassiveIncome::dailyCap(PassiveIncome::multiplier("ruvadi")), 53);
    EXPECT_EQ(PassiveIncome::multiplier("nobody"), 1);
}

TEST(PassiveIncomeTest, AtTheCapProgressGrowsButNothingIsPaid)
{
    struct Case {
        MascotID equipped;
        std::int64_t paid;
        std::int64_t cap;
    };
    for (const Case& c : {Case{"cat", 48, 48}, Case{"ruvadi", 53, 53}}) {
        SCOPED_TRACE(c.equipped.rawValue());
        EngineHarness h(stateWith(c.equipped, c.paid, static_cast<double>(c.paid) * 600));
        const double before = h.engine.days().today().passiveProgress;
        beActive(h, 1200);
        EXPECT_GT(h.engine.days().today().passiveProgress, before);
        EXPECT_EQ(h.wallet.balance(), 0);
        const NextFishProgress next = h.engine.passiveIncome().nextFish();
        EXPECT_EQ(next.fraction, 1);
        EXPECT_EQ(next.secondsRemaining, 0);
        EXPECT_TRUE(next.isCapped);
        EXPECT_EQ(next.dailyCap, c.cap);
    }
}

TEST(PassiveIncomeTest, UnequippingThePerkMascotAboveTheLowerCapTakesNothingBack)
{
    EngineHarness h(stateWith("ruvadi", 50, 50 * 600 + 100));
    h.inventory.equip("cat");
    beActive(h, 1800);
    EXPECT_EQ(h.engine.days().today().passiveFish, 50);
    EXPECT_EQ(h.wallet.balance(), 0);
}

TEST(PassiveIncomeTest, ATickAfterMidnightCreditsTheNewDay)
{
    EngineHarness h(ShopState(), utc(2026, 10, 1, 23, 59, 0));
    beActive(h, 30);
    EXPECT_EQ(h.engine.days().today().day, "2026-10-01");
    beActive(h, 60);
    EXPECT_EQ(h.engine.days().today().day, "2026-10-02");
    EXPECT_DOUBLE_EQ(h.engine.days().today().activeSeconds, 60);
    EXPECT_DOUBLE_EQ(h.engine.activity().lifetime().activeSeconds, 90);
}

TEST(PassiveIncomeTest, NextFishReportsTheWaitAndAPause)
{
    EngineHarness h(stateWith("ruvadi", 0, 0));
    beActive(h, 60);
    NextFishProgress next = h.engine.passiveIncome().nextFish();
    EXPECT_DOUBLE_EQ(next.fraction, 66.0 / 600);
    EXPECT_NEAR(next.secondsRemaining, (600 - 66) / 1.1, 1e-9);
    EXPECT_DOUBLE_EQ(next.multiplier, 1.1);
    EXPECT_FALSE(next.isPaused);
    EXPECT_EQ(next.resetsAt, utc(2026, 10, 2));

    h.advance(60);
    h.engine.passiveIncome().tick(60, 400);
    next = h.engine.passiveIncome().nextFish();
    EXPECT_TRUE(next.isPaused);
    EXPECT_DOUBLE_EQ(next.fraction, 66.0 / 600);
}

} // namespace
} // namespace qelvane
