/*
 * Covers buying, equipping and trying on mascots, together with the callbacks and saves that go
 * with them. A purchase passes through the wallet, the inventory and the achievements and ends in
 * a single write at once; a refused one leaves the state as it was and writes nothing. A try-on is
 * a timed session beside the equipped mascot: it ends by its 30 s timer, by equip(), by endTryOn()
 * or by stop(), and it is not saved.
 */
#include "StoreHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qelvane {
namespace shop_mascot_test {

using ::testing::ElementsAre;
using testing::stateWithBalance;
using testing::StoreHarness;
using namespace std::chrono_literals;

const MascotID kShiba("shiba"); // Dova, 250 Fish

TEST(ShopPurchaseTest, ExactPriceBuysWithOneWrite)
{
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(250));
    std::vector<std::int64_t> recorded;
    shop.onLedgerRecord = [&](std::int64_t amount, const LedgerReason&) { recorded.push_back(amount); };
    // Moves off second 0 so that the save time of 7.0 below can mean nothing but the moment of the
    // purchase.
    h.loop.advanceBy(7s);

    const auto result = shop.purchase(kShiba);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), (PurchaseReceipt{kShiba, 250, 0, {}}));
    EXPECT_EQ(shop.wallet().balance(), 0);
    EXPECT_EQ(shop.wallet().ledger().back().amount, -250);
    EXPECT_EQ(shop.wallet().ledger().back().reason, LedgerReason::purchase(kShiba));
    EXPECT_TRUE(shop.inventory().owns(kShiba));
    // Buying does not equip: the cat stays on until equip() is called.
    EXPECT_EQ(shop.inventory().equipped(), MascotID("cat"));
    EXPECT_THAT(recorded, ElementsAre(-250));
    EXPECT_EQ(shop.economy().activity().lifetime().fishSpent, 250);

    h.loop.advanceBy(1000s);
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(7.0));
    EXPECT_TRUE(h.saves[0].state.owned.contains(kShiba));
    EXPECT_EQ(h.saves[0].state.balance, 0);
}

// The second number of InsufficientFunds is a count of days, rounded up. One short: 250 - 249 = 1,
// which still takes 1 day at 85. Far short: 1990 / 85 = 23.4, so 24. An owned mascot is refused as
// AlreadyOwned even at balance 0, so ownership is looked at before the price.
TEST(ShopPurchaseTest, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        std::int64_t balance;
        std::set<MascotID> owned;
        MascotID id;
        PurchaseError expected;
    };
    const std::vector<Case> cases = {
        // Without earning history the pace is 85 Fish a day.
        {"one short", 249, {}, kShiba, {PurchaseError::InsufficientFunds{1, 1}}},
        {"far short", 10, {}, MascotID("unicorn"), {PurchaseError::InsufficientFunds{1990, 24}}},
        {"owned beats price", 0, {kShiba}, kShiba, {PurchaseError::AlreadyOwned{}}},
        {"unknown", 5000, {}, MascotID("dragon"), {PurchaseError::UnknownItem{MascotID("dragon")}}},
        {"earned only",
         5000,
         {},
         MascotID("goldenCat"),
         {PurchaseError::Locked{UnlockCondition{UnlockCondition::Streak{30}}}}},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        ShopState state = stateWithBalance(c.balance);
        state.owned.insert(c.owned.begin(), c.owned.end());
        Shop& shop = h.make(state);
        // Taken after loading, because loading itself may change the state, for instance by adding
        // the cat to the owned mascots.
        const ShopState before = shop.state();
        const auto result = shop.purchase(c.id);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error(), c.expected) << c.name;
        EXPECT_EQ(shop.state(), before) << c.name;
        h.loop.advanceBy(1000s);
        EXPECT_TRUE(h.saves.empty()) << c.name;
    }
}

TEST(ShopPurchaseTest, EstimatedDaysFollowTheDailyPace)
{
    StoreHarness h;
    ShopState state = stateWithBalance(0);
    // 40 Fish of check-ins on each of the last two days: a pace of 40 a day.
    for (int daysAgo : {2, 1})
        state.ledger.push_back(LedgerEntry{Uuid::random(), testing::kStoreStart.addingSeconds(-86400.0 * daysAgo), 40,
                                           LedgerReason::checkIn(7), 0, 1});
    // Must equal the ledger's sum, 40 + 40, or loading would repair the balance and post a notice.
    state.balance = 80;
    recomputeRunningBalances(state.ledger);
    Shop& shop = h.make(state);
    EXPECT_EQ(shop.dailyPace(), 40);
    const auto result = shop.purchase(MascotID("hamster")); // 500 Fish: 420 missing
    ASSERT_FALSE(result.ok());
    // 500 - 80 = 420 are missing, and 420 / 40 = 10.5 rounds up to 11 days.
    EXPECT_EQ(result.error(), (PurchaseError{PurchaseError::InsufficientFunds{420, 11}}));
}

TEST(ShopPurchaseTest, FifthMascotUnlocksCollectorAndItsRewardIsInTheReceipt)
{
    StoreHarness h;
    ShopState state = stateWithBalance(500);
    // With the cat, which loading adds, these make four owned mascots, so the next purchase is the
    // fifth.
    state.owned = {MascotID("bunny"), MascotID("penguin"), MascotID("fox")};
    Shop& shop = h.make(state);
    std::vector<AchievementID> unlocks;
    shop.achievements().onUnlock = [&](AchievementID id) { unlocks.push_back(id); };

    const auto result = shop.purchase(kShiba);
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.value().newAchievements, ElementsAre(AchievementID::collector));
    // The receipt is filled in after the unlock: 500 - 250 leaves 250, and the reward of 200 makes
    // it 450. A balance taken right after the spending would miss the reward.
    EXPECT_EQ(result.value().balanceAfter, 250 + 200);
    EXPECT_EQ(shop.wallet().balance(), 450);
    EXPECT_THAT(unlocks, ElementsAre(AchievementID::collector));

    // The reward's urgent save is folded into the purchase's one write.
    h.loop.advanceBy(1000s);
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(0.0));
    EXPECT_EQ(h.saves[0].state.balance, 450);
}

TEST(ShopEquipTest, EquipChecksOwnershipAndEndsATryOn)
{
    StoreHarness h;
    ShopState state = stateWithBalance(0);
    state.owned = {kShiba};
    Shop& shop = h.make(state);
    std::vector<MascotID> equipped;
    shop.inventory().onEquip = [&](const MascotID& id) { equipped.push_back(id); };

    // An id outside the catalog is reported as unknown, not as unowned. Neither refusal calls
    // onEquip, as the list of one entry further down shows.
    EXPECT_EQ(shop.equip(MascotID("dragon")), (EquipError{EquipError::UnknownItem{MascotID("dragon")}}));
    EXPECT_EQ(shop.equip(MascotID("fox")), (EquipError{EquipError::NotOwned{}}));

    ASSERT_TRUE(shop.startTryOn(MascotID("fox")).ok());
    h.loop.advanceBy(2s);
    EXPECT_EQ(shop.equip(kShiba), std::nullopt);
    EXPECT_EQ(shop.inventory().equipped(), kShiba);
    EXPECT_THAT(equipped, ElementsAre(kShiba));
    EXPECT_FALSE(shop.tryOn());
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(2.0)); // at once

    // Equipping the equipped one changes nothing but still ends a try-on.
    ASSERT_TRUE(shop.startTryOn(MascotID("fox")).ok());
    EXPECT_EQ(shop.equip(kShiba), std::nullopt);
    EXPECT_FALSE(shop.tryOn());
    // Still the one call and the one save from before, so equipping the same mascot again neither
    // tells the host nor writes.
    EXPECT_EQ(equipped.size(), 1u);
    EXPECT_EQ(h.saves.size(), 1u);
}

TEST(ShopTryOnTest, TryOnLastsThirtySeconds)
{
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(0));
    std::vector<std::optional<MascotID>> changes;
    shop.onTryOnChange = [&](const std::optional<MascotID>& id) { changes.push_back(id); };

    h.loop.advanceBy(5s);
    const auto session = shop.startTryOn(kShiba); // not owned: trying is the point
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session.value().startedAt, h.clock.now());
    EXPECT_EQ(session.value().endsAt, h.clock.now().addingSeconds(30));
    EXPECT_EQ(shop.tryOn(), session.value());

    // Second 34, one second short of the end at 5 + 30 = 35. The next step lands exactly on the
    // end, where the session is already over.
    h.loop.advanceBy(29s);
    EXPECT_TRUE(shop.tryOn());
    h.loop.advanceBy(1s);
    EXPECT_FALSE(shop.tryOn());
    EXPECT_THAT(changes, ElementsAre(std::optional<MascotID>(kShiba), std::nullopt));
    EXPECT_TRUE(h.saves.empty()); // nothing of a try-on is saved
}

TEST(ShopTryOnTest, AnotherTryOnReplacesTheFirstWithAFreshWindow)
{
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(0));
    std::vector<std::optional<MascotID>> changes;
    shop.onTryOnChange = [&](const std::optional<MascotID>& id) { changes.push_back(id); };
    ASSERT_TRUE(shop.startTryOn(kShiba).ok());
    h.loop.advanceBy(20s);
    ASSERT_TRUE(shop.startTryOn(MascotID("fox")).ok());
    // Second 40. The first try-on would have ended at 30; the second began at 20 and runs to 50,
    // so a timer left over from the first would show up here.
    h.loop.advanceBy(20s);
    ASSERT_TRUE(shop.tryOn());
    EXPECT_EQ(shop.tryOn()->id, MascotID("fox"));
    h.loop.advanceBy(10s);
    EXPECT_FALSE(shop.tryOn());
    // The change from shiba to fox is told as one step, with no nullopt between them. The host
    // hears nullopt once, at the real end.
    EXPECT_THAT(changes,
                ElementsAre(std::optional<MascotID>(kShiba), std::optional<MascotID>(MascotID("fox")), std::nullopt));
}

TEST(ShopTryOnTest, RefusalsAndEndingWithoutATryOn)
{
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(0));
    int changes = 0;
    shop.onTryOnChange = [&](const std::optional<MascotID>&) { ++changes; };
    // The cat is equipped from loading, so there is nothing to try. None of these refusals, nor
    // ending without a session, calls onTryOnChange.
    EXPECT_EQ(shop.startTryOn(MascotID("cat")).error(), (TryOnError{TryOnError::AlreadyEquipped{}}));
    EXPECT_EQ(shop.startTryOn(MascotID("goldenCat")).error(), (TryOnError{TryOnError::SecretLocked{}}));
    EXPECT_EQ(shop.startTryOn(MascotID("dragon")).error(), (TryOnError{TryOnError::UnknownItem{MascotID("dragon")}}));
    shop.endTryOn();
    EXPECT_EQ(changes, 0);

    StoreHarness owner;
    ShopState state = stateWithBalance(0);
    // Owning the secret mascot lifts the refusal. It is not equipped, so AlreadyEquipped does not
    // apply either.
    state.owned = {MascotID("goldenCat")};
    EXPECT_TRUE(owner.make(state).startTryOn(MascotID("goldenCat")).ok());
}

TEST(ShopTryOnTest, StopEndsTheTryOn)
{
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(0));
    std::vector<std::optional<MascotID>> changes;
    shop.onTryOnChange = [&](const std::optional<MascotID>& id) { changes.push_back(id); };
    shop.start();
    ASSERT_TRUE(shop.startTryOn(kShiba).ok());
    // No time has passed since the try-on began, so its end comes from stop() and not from the
    // timer. The host is told nullopt as with any other end.
    shop.stop();
    EXPECT_FALSE(shop.tryOn());
    EXPECT_THAT(changes, ElementsAre(std::optional<MascotID>(kShiba), std::nullopt));
}

} // namespace shop_mascot_test
} // namespace qelvane
