/*
 * Checks what a shop makes of a load result and how its notice list behaves from then on. The
 * harness builds the shop from a ShopState or a ShopLoadResult, moves time by hand through its
 * loop and collects the writes, so a test can name the second at which a save came. Load notices
 * get their ids while the shop is built; later ones arrive through the persistence's noticeHandler
 * or from the economy. The harness holds the shop, so the reference that make() returns must not
 * outlive it.
 */
#include "StoreHarness.h"
#include "Core/Runtime/Observation.h"
#include "../Persistence/SaveFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace qelvane {
namespace shop_loading_test {

using ::testing::ElementsAre;
using testing::stateWithBalance;
using testing::StoreHarness;
using K = ShopNoticeKind;
using namespace std::chrono_literals;

std::vector<std::int64_t> idsOf(const std::vector<ShopNotice>& notices)
{
    std::vector<std::int64_t> ids;
    for (const ShopNotice& notice : notices)
        ids.push_back(notice.id);
    return ids;
}

// An empty load is no reason to write: even 1000 s later nothing has been saved, so a fresh shop
// stays off the disk until something changes.
TEST(ShopLoadingTest, NoFileStartsFreshWithoutNoticesOrSaves)
{
    StoreHarness h;
    Shop& shop = h.make();
    EXPECT_EQ(shop.state(), ShopState());
    EXPECT_EQ(shop.wallet().balance(), 0);
    EXPECT_EQ(shop.inventory().equipped(), MascotID("cat"));
    EXPECT_TRUE(shop.notices().empty());
    EXPECT_FALSE(shop.hasPendingSave());
    EXPECT_FALSE(shop.isRunning());
    h.loop.advanceBy(1000s);
    EXPECT_TRUE(h.saves.empty());
}

TEST(ShopLoadingTest, MigratedFileIsRewrittenAboutASecondLater)
{
    StoreHarness h;
    ShopState old = stateWithBalance(40);
    old.schemaVersion = 1;
    // Nothing is earned or spent in this test, so the save at 1.0 comes from the load alone.
    // Running on to 10 s shows that it is not repeated.
    Shop& shop = h.make(ShopLoadResult{old, 1, {K{K::RestoredFromBackup{"shop.damaged.json"}}}});
    ASSERT_EQ(shop.notices().size(), 1u);
    EXPECT_EQ(shop.notices()[0].kind, (K{K::RestoredFromBackup{"shop.damaged.json"}}));
    h.loop.advanceBy(10s);
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(1.0));
    EXPECT_EQ(h.saves[0].state.schemaVersion, 2);
    EXPECT_EQ(h.saves[0].state.balance, 40);
}

TEST(ShopLoadingTest, LedgerShortOfTheBalanceIsRepairedWithANotice)
{
    ShopState state = stateWithBalance(100);
    // The ledger still sums to 100, so the two disagree by 100 - 105 = -5. The ledger wins, and
    // the notice carries that difference.
    state.balance = 105;
    StoreHarness h;
    Shop& shop = h.make(state);
    EXPECT_EQ(shop.wallet().balance(), 100);
    ASSERT_EQ(shop.notices().size(), 1u);
    EXPECT_EQ(shop.notices()[0].kind, (K{K::LedgerRepaired{-5}}));
    EXPECT_EQ(shop.notices()[0].id, 1);
    h.loop.advanceBy(5s);
    EXPECT_THAT(h.saveTimesSeconds(), ElementsAre(1.0));
}

TEST(ShopLoadingTest, StateAppliesTheInventorysRules)
{
    ShopState state = stateWithBalance(0);
    state.schemaVersion = 1;
    // The cat is missing from this set, yet loading adds it. It also becomes the equipped mascot,
    // because the shiba is not owned.
    state.owned = {MascotID("fox")};
    state.equipped = MascotID("shiba"); // not owned
    StoreHarness h;
    const ShopState saved = h.make(state).state();
    EXPECT_EQ(saved.schemaVersion, 2);
    EXPECT_EQ(saved.owned, (std::set<MascotID>{MascotID("cat"), MascotID("fox")}));
    EXPECT_EQ(saved.equipped, MascotID("cat"));
    // Starts from the input and takes over just the three corrected fields, so the comparison
    // fails if loading alters anything else in the state.
    ShopState expected = state;
    expected.schemaVersion = 2;
    expected.owned = saved.owned;
    expected.equipped = saved.equipped;
    EXPECT_EQ(saved, expected);
}

TEST(ShopNoticeListTest, EqualKindsKeepTheLaterAndSixAreKept)
{
    StoreHarness h;
    Shop& twice = h.make(ShopLoadResult{std::nullopt, std::nullopt, {K{K::ClockBehind{}}, K{K::ClockBehind{}}}});
    // Ids count up from 1 in posting order. The second ClockBehind equals the first, so id 1 is
    // dropped and id 2 stays.
    EXPECT_THAT(idsOf(twice.notices()), ElementsAre(2));

    StoreHarness h7;
    // The two LedgerRepaired kinds differ in their amount, so they are not equal and seven
    // distinct notices come in. Six are kept: the oldest, id 1, goes, and the list now begins with
    // the repair of 2.
    Shop& seven = h7.make(ShopLoadResult{std::nullopt,
                                         std::nullopt,
                                         {K{K::LedgerRepaired{1}}, K{K::LedgerRepaired{2}}, K{K::ClockBehind{}},
                                          K{K::ClockJumpedForward{}}, K{K::StreakReset{4}}, K{K::Unreadable{"a"}},
                                          K{K::SavesFailing{"b"}}}});
    EXPECT_THAT(idsOf(seven.notices()), ElementsAre(2, 3, 4, 5, 6, 7));
    EXPECT_EQ(seven.notices().front().kind, (K{K::LedgerRepaired{2}}));
}

TEST(ShopNoticeListTest, LaterPostsReachTheHostAndReplaceEqualOnes)
{
    StoreHarness h;
    Shop& shop = h.make(ShopLoadResult{std::nullopt, std::nullopt, {K{K::Unreadable{"shop.json"}}}});
    std::vector<ShopNotice> told;
    shop.onNotice = [&](const ShopNotice& notice) { told.push_back(notice); };
    EXPECT_TRUE(told.empty()); // load notices came before the host listened

    h.loop.advanceBy(3s);
    h.persistence->noticeHandler(K{K::SavesFailing{"shop.json"}});
    // Equal to load notice 1, file name included, so notice 1 gives way and this one enters as id
    // 3. That leaves 2 and 3.
    h.persistence->noticeHandler(K{K::Unreadable{"shop.json"}});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].id, 2);
    EXPECT_EQ(told[0].date, h.clock.now());
    EXPECT_THAT(idsOf(shop.notices()), ElementsAre(2, 3));
}

TEST(ShopNoticeListTest, DismissRemovesOnlyThatId)
{
    StoreHarness h;
    Shop& shop = h.make(ShopLoadResult{std::nullopt, std::nullopt, {K{K::ClockBehind{}}, K{K::StreakReset{3}}}});
    shop.dismissNotice(42);
    EXPECT_THAT(idsOf(shop.notices()), ElementsAre(1, 2));
    shop.dismissNotice(1);
    EXPECT_THAT(idsOf(shop.notices()), ElementsAre(2));
}

TEST(ShopNoticeListTest, ReadersHearOfPostsAndDismissals)
{
    StoreHarness h;
    Shop& shop = h.make(ShopLoadResult{std::nullopt, std::nullopt, {K{K::ClockBehind{}}}});
    // Registers a new reader of notices() on each call and returns how often it was told during
    // the change. The counter is local, so one call's count does not run into the next.
    const auto changesWhile = [&](const std::function<void()>& change) {
        int told = 0;
        auto tracking = withObservationTracking([&] { (void)shop.notices(); }, [&] { ++told; });
        change();
        return told;
    };
    EXPECT_EQ(changesWhile([&] { shop.dismissNotice(99); }), 1); // told even when nothing matched
    EXPECT_EQ(changesWhile([&] { h.persistence->noticeHandler(K{K::SavesFailing{"shop.json"}}); }), 1);

    // A try-on is stricter than a dismissal: ending one that does not run tells no reader, while
    // starting one tells the reader once.
    int tryOnChanges = 0;
    auto tracking = withObservationTracking([&] { (void)shop.tryOn(); }, [&] { ++tryOnChanges; });
    shop.endTryOn(); // nothing running: nothing to tell
    EXPECT_EQ(tryOnChanges, 0);
    ASSERT_TRUE(shop.startTryOn(MascotID("fox")).ok());
    EXPECT_EQ(tryOnChanges, 1);
}

TEST(ShopNoticeListTest, NoticeFileIsOfferedOnlyWhenItStillExistsBesideTheSaveFile)
{
    testing::SaveFolder root;
    const std::filesystem::path folder = root / "save";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "shop.kept.json") << "{}";
    // This file does exist, one level above the save folder. The nullopt for "../outside.json"
    // below therefore comes from where it lies, not from its absence.
    root.write("outside.json", "{}");

    StoreHarness h;
    Shop& shop = h.make();
    h.persistence->directory = folder;
    // These notices are handed over without being posted. The answer rests on the file name in the
    // kind and on the directory at the time of the call.
    const auto notice = [](K kind) { return ShopNotice{1, Date(), std::move(kind)}; };
    EXPECT_EQ(shop.noticeFileURL(notice(K{K::ResetAfterCorruption{"shop.kept.json"}})), folder / "shop.kept.json");
    EXPECT_EQ(shop.noticeFileURL(notice(K{K::NewerVersion{3, "shop.kept.json"}})), folder / "shop.kept.json");
    EXPECT_EQ(shop.noticeFileURL(notice(K{K::Unreadable{"shop.kept.json"}})), folder / "shop.kept.json");
    EXPECT_EQ(shop.noticeFileURL(notice(K{K::RestoredFromBackup{"gone.json"}})), std::nullopt);
    EXPECT_EQ(shop.noticeFileURL(notice(K{K::RestoredFromBackup{"../outside.json"}})), std::nullopt);
    EXPECT_EQ(shop.noticeFileURL(notice(K{K::LedgerRepaired{3}})), std::nullopt);
    EXPECT_EQ(shop.noticeFileURL(notice(K{K::ClockBehind{}})), std::nullopt);

    h.persistence->directory = std::nullopt; // a store without files
    // The file is still on disk, but without a directory there is nowhere to look for it.
    EXPECT_EQ(shop.noticeFileURL(notice(K{K::ResetAfterCorruption{"shop.kept.json"}})), std::nullopt);
}

TEST(ShopNoticeListTest, EngineNoticesArePosted)
{
    StoreHarness h;
    Shop& shop = h.make(stateWithBalance(0));
    // Gives the next call a time to compare with; the clock then reads an hour earlier, which
    // posts the notice.
    shop.economy().days().observeClock();
    h.clock.offsetSeconds = -3600; // the user set the clock back an hour
    shop.economy().days().observeClock();
    ASSERT_EQ(shop.notices().size(), 1u);
    EXPECT_EQ(shop.notices()[0].kind, (K{K::ClockBehind{}}));
}

} // namespace shop_loading_test
} // namespace qelvane
