#include "Shop/Debug/DemoBuilder.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Debug/ShopFixtures.h"
#include "Shop/Model/DayKey.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// 17 October 2026, 14:30 UTC.
const Date kNow = *Calendar::utc().date(2026, 10, 17, 14, 30);

std::int64_t ledgerCount(const ShopState& state, std::string_view kind)
{
    return std::count_if(state.ledger.begin(), state.ledger.end(),
                         [&](const LedgerEntry& entry) { return entry.reason.kind() == kind; });
}

struct ProfileCase {
    ShopDemo demo;
    std::int64_t balance;
    std::size_t entries;
    std::int64_t streak;
    std::int64_t best;
};

class DemoProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(DemoProfiles, BuildTheirPublishedBalanceAndAConsistentLedger)
{
    const ProfileCase& expected = GetParam();
    const ShopState state = ShopDemos::state(expected.demo, kNow, Calendar::utc());
    EXPECT_EQ(state.balance, expected.balance);
    EXPECT_EQ(state.ledger.size(), expected.entries);
    EXPECT_EQ(state.streak.current, expected.streak);
    EXPECT_EQ(state.streak.best, expected.best);
    EXPECT_EQ(state.today.day, "2026-10-17");
    EXPECT_EQ(state.lastSeen, kNow);
    std::int64_t running = 0;
    for (std::size_t i = 0; i < state.ledger.size(); ++i) {
        running += state.ledger[i].amount;
        EXPECT_EQ(state.ledger[i].balanceAfter, running) << "entry " << i;
        if (i > 0) {
            EXPECT_LE(state.ledger[i - 1].date, state.ledger[i].date) << "entry " << i;
        }
    }
    EXPECT_EQ(state, ShopDemos::state(expected.demo, kNow, Calendar::utc())) << "identifiers included";
}

INSTANTIATE_TEST_SUITE_P(AllSix, DemoProfiles,
                         ::testing::Values(ProfileCase{ShopDemo::newUser, 150, 2, 0, 0},
                                           ProfileCase{ShopDemo::midGame, 1284, 59, 4, 6},
                                           ProfileCase{ShopDemo::streak29, 1252, 79, 29, 29},
                                           ProfileCase{ShopDemo::saverUsed, 712, 28, 11, 11},
                                           ProfileCase{ShopDemo::rich, 4210, 84, 25, 25},
                                           ProfileCase{ShopDemo::complete, 812, 104, 34, 34}),
                         [](const auto& info) { return std::string(rawValue(info.param.demo)); });

TEST(DemoProfileDetails, MatchTheirStories)
{
    const Calendar utc = Calendar::utc();
    DemoBuilder at(kNow, utc);

    const ShopState midGame = ShopDemos::state(ShopDemo::midGame, kNow, utc);
    EXPECT_EQ(midGame.unlockedAchievements.size(), 2u) << "helloHuman and cleanupCrew";
    EXPECT_EQ(midGame.streak.lastCheckInDay, at.key(-1));

    const ShopState streak29 = ShopDemos::state(ShopDemo::streak29, kNow, utc);
    EXPECT_FALSE(streak29.owned.contains("goldenCat")) << "it needs thirty days";
    EXPECT_EQ(streak29.unlockedAchievements.at(AchievementID::weekStreak), at.dayTime(-23, 9, 13));
    EXPECT_EQ(streak29.unlockedAchievements.at(AchievementID::collector), at.dayTime(-6, 20, 6));
    EXPECT_EQ(streak29.achievementProgress.at(AchievementID::monthlyRegular), 29);
    EXPECT_EQ(streak29.achievementProgress.at(AchievementID::luckyCatch), 9);

    const ShopState saver = ShopDemos::state(ShopDemo::saverUsed, kNow, utc);
    EXPECT_EQ(saver.streak.lastSaverDay, at.key(-3));
    EXPECT_EQ(saver.streak.savedDays, std::vector<std::string>{at.key(-3)});

    const ShopState rich = ShopDemos::state(ShopDemo::rich, kNow, utc);
    EXPECT_EQ(rich.ledger.front().reason.kind(), "carryover");
    EXPECT_EQ(rich.ledger.front().amount, 5801);
    EXPECT_EQ(rich.ledger.front().date, at.dayTime(-37, 14, 59));
    EXPECT_EQ(rich.unlockedAchievements.at(AchievementID::marathon), at.dayTime(-2, 16, 0));

    const ShopState complete = ShopDemos::state(ShopDemo::complete, kNow, utc);
    EXPECT_EQ(complete.ledger.front().amount, 5933);
    EXPECT_EQ(complete.unlockedAchievements.size(), 14u);
    EXPECT_EQ(ledgerCount(complete, "welcomeGift"), 0) << "the folded welcome has no entry";
}

TEST(DemoBuilder, StreakGapsCountOnlyAcrossASavedDay)
{
    DemoBuilder withSaver(kNow, Calendar::utc());
    withSaver.checkIns({-5, -4, -2}, {-3});
    EXPECT_EQ(withSaver.state.streak.current, 4);

    DemoBuilder withoutSaver(kNow, Calendar::utc());
    withoutSaver.checkIns({-5, -4, -2}, {});
    EXPECT_EQ(withoutSaver.state.streak.current, 1);
    EXPECT_EQ(withoutSaver.state.streak.best, 2);
    EXPECT_FALSE(withoutSaver.state.streak.lastSaverDay);
}

TEST(DemoBuilder, NoOpsChangeNothing)
{
    DemoBuilder builder(kNow, Calendar::utc());
    const ShopState before = builder.state;
    builder.passive(-1, 0, 48);
    builder.buy("cat", -1);
    builder.buy("goldenCat", -1);
    builder.buy("dragon", -1);
    EXPECT_EQ(builder.state, before);
}

TEST(DemoBuilder, FixBalanceKeepsPassiveEntriesBetweenOneAndFortyEightOnListedDays)
{
    DemoBuilder raise(kNow, Calendar::utc());
    raise.passive(-3, 40, 48);
    raise.passive(-2, 40, 48);
    raise.golden(-2, 12);
    raise.fixBalance(1000, {-3});
    EXPECT_EQ(raise.state.ledger[0].amount, 48);
    EXPECT_EQ(raise.state.ledger[0].merged, 48);
    EXPECT_EQ(raise.state.ledger[1].amount, 40) << "day -2 is not adjustable";
    EXPECT_EQ(raise.state.balance, 48 + 40 + 5) << "what cannot be absorbed stays unabsorbed";

    DemoBuilder lower(kNow, Calendar::utc());
    lower.passive(-3, 40, 48);
    lower.fixBalance(-100, {-3});
    EXPECT_EQ(lower.state.ledger[0].amount, 1);
    EXPECT_EQ(lower.state.lifetime.fishEarned, 1);
}

TEST(DemoBuilder, SettleOnAnEmptyLedgerDatesItsCarryoverAMinuteBeforeNow)
{
    DemoBuilder builder(kNow, Calendar::utc());
    builder.settle(300);
    ASSERT_EQ(builder.state.ledger.size(), 1u);
    EXPECT_EQ(builder.state.ledger[0].date, kNow.addingSeconds(-60));
    EXPECT_EQ(builder.state.ledger[0].merged, 120);
    EXPECT_EQ(builder.state.balance, 300);
    EXPECT_EQ(builder.state.lifetime.fishEarned, 0);
}

TEST(DemoBuilder, IdentifiersAreTwoGeneratorStepsLeastSignificantByteFirst)
{
    DemoBuilder builder(kNow, Calendar::utc());
    SeededRandom reference(0);
    reference.state = DemoBuilder::kIdentifierSeedState;
    const std::uint64_t a = reference.next();
    const std::uint64_t b = reference.next();
    const Uuid id = builder.demoID();
    EXPECT_EQ(id.bytes[0], static_cast<std::uint8_t>(a));
    EXPECT_EQ(id.bytes[7], static_cast<std::uint8_t>(a >> 56));
    EXPECT_EQ(id.bytes[8], static_cast<std::uint8_t>(b));
    EXPECT_EQ(id.bytes[15], static_cast<std::uint8_t>(b >> 56));
}

TEST(DemoBuilder, DayKeysNameTheRightDayAcrossADaylightSavingChange)
{
    const auto berlin = Calendar::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    // Clocks go back on 25 October 2026; a week later at 14:30 local.
    const Date now = *berlin->date(2026, 11, 1, 14, 30);
    DemoBuilder builder(now, *berlin);
    EXPECT_EQ(builder.key(-7), "2026-10-25");
    EXPECT_EQ(berlin->fields(builder.dayTime(-7, 9, 12)).hour, 9);
    EXPECT_EQ(DayKey::format(builder.dayTime(-8, 23, 59), *berlin), "2026-10-24");
}

TEST(InMemoryDemoStore, HoldsTheProfileAndNoNotices)
{
    const auto store = InMemoryShopPersistence::demo(ShopDemo::rich, kNow, Calendar::utc());
    const ShopLoadResult loaded = store->loadResult();
    ASSERT_TRUE(loaded.state);
    EXPECT_EQ(loaded.state->balance, 4210);
    EXPECT_TRUE(loaded.notices.empty());
}

TEST(DemoShop, IsBuiltAtTheReferenceDateWhateverTheShopClock)
{
    auto early = FixtureShop::demo(ShopDemo::streak29, ShopFixtures::referenceDate());
    auto late = FixtureShop::demo(ShopDemo::streak29, ShopFixtures::referenceDate().addingSeconds(86'400 * 3));
    EXPECT_EQ(early->shop().state(), late->shop().state());
    EXPECT_EQ(early->shop().wallet().balance(), 1252);
    EXPECT_FALSE(early->shop().isRunning());
}

} // namespace
} // namespace qelvane
