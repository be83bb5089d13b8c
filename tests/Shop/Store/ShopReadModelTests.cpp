/*
 * Checks the values the shop works out for display: daily pace, days until a price can be paid,
 * catalog sections, earning history and the combined overview. The helpers build ledgers whose
 * balances agree with their entries, so that loading finds nothing to repair, and each test then
 * reads the result from a shop on a harness. The pace feeds the day estimates, which feed the
 * catalog statuses, and the overview repeats what the single queries return.
 */
#include "StoreHarness.h"

#include "Shop/Model/Catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qelvane {
namespace shop_read_model_test {

using ::testing::ElementsAre;
using testing::kStoreStart;
using testing::stateWithBalance;
using testing::StoreHarness;
using namespace std::chrono_literals;

// The running balance is left at 0, to be filled in by withLedger(). Entries are dated back from
// the store's start, so daysAgo 0 means today.
LedgerEntry line(std::int64_t amount, LedgerReason reason, std::int64_t merged = 1, double daysAgo = 0)
{
    return LedgerEntry{Uuid::random(), kStoreStart.addingSeconds(-86400 * daysAgo), amount, std::move(reason), 0,
                       merged};
}

// The ledger has to be in the state before the balances are recomputed: the call fills in the
// entries in place and yields their sum, which becomes the stored balance. Two numbers that
// disagreed would be repaired on loading and shift the expected results.
ShopState withLedger(std::vector<LedgerEntry> ledger)
{
    ShopState state;
    state.ledger = std::move(ledger);
    state.balance = *recomputeRunningBalances(state.ledger);
    state.welcomeGiftGranted = true;
    return state;
}

// The returned reference points into the given sections, so these must be kept in a variable for
// as long as the entry is used. A missing id throws, which fails the test at once.
const CatalogEntry& entryOf(const std::vector<CatalogSection>& sections, const char* id)
{
    for (const CatalogSection& section : sections) {
        for (const CatalogEntry& entry : section.entries) {
            if (entry.item.id == MascotID(id))
                return entry;
        }
    }
    throw std::runtime_error("no entry");
}

TEST(ShopPaceTest, PaceFromTheLastSevenDays)
{
    // The opening 500 does not count as income, so the pace is the one used without earning
    // history.
    StoreHarness none;
    EXPECT_EQ(none.make(stateWithBalance(500)).dailyPace(), 85);

    struct Case {
        std::int64_t first;
        double firstDaysAgo; // the average runs from the first day with income
        std::int64_t second;
        std::int64_t expected;
    };
    // Traced: (37 + 10) / 5 = 9.4 is raised to 10; (12 + 13) / 2 = 12.5 becomes 13; (40 + 40) / 2
    // = 40 stays.
    for (const Case& c : std::vector<Case>{{37, 5, 10, 10}, // 9.4 a day: raised to the lowest pace
                                           {12, 2, 13, 13}, // 12.5: halves away from zero
                                           {40, 2, 40, 40}}) {
        StoreHarness h;
        Shop& shop = h.make(withLedger({line(c.first, LedgerReason::checkIn(1), 1, c.firstDaysAgo),
                                        line(c.second, LedgerReason::passive(), 1, 1)}));
        EXPECT_EQ(shop.dailyPace(), c.expected) << c.first << "+" << c.second;
    }
}

TEST(ShopPaceTest, AffordEstimateRoundsUpWholeDays)
{
    struct Case {
        std::int64_t balance, price, pace, missing, days;
    };
    // Traced: 300 - 100 = 200 are missing, and 200 / 85 = 2.4 gives 3 days. 170 / 85 is exactly 2
    // and gets no extra day. A balance above the price gives 0 missing, not a negative number.
    for (const Case& c : std::vector<Case>{{100, 300, 85, 200, 3},
                                           {300, 300, 85, 0, 0},
                                           {299, 300, 85, 1, 1},
                                           {500, 300, 85, 0, 0},
                                           {0, 170, 85, 170, 2},
                                           {0, 10, 0, 10, 10}}) { // a pace below 1 counts as 1
        StoreHarness h;
        const AffordEstimate estimate = h.make(stateWithBalance(c.balance)).affordEstimate(c.price, c.pace);
        // The estimate reports the pace as it was passed in, so the last case shows 0 although it
        // was reckoned with 1.
        EXPECT_EQ(estimate, (AffordEstimate{c.price, c.missing, c.pace, c.days})) << c.balance << " " << c.price;
    }
}

TEST(ShopCatalogTest, SectionsFollowRarityAndCatalogOrder)
{
    StoreHarness h;
    const auto sections = h.make(stateWithBalance(300)).catalogSections();
    std::vector<std::string> titles;
    std::size_t entries = 0;
    for (const CatalogSection& section : sections) {
        titles.push_back(section.title());
        entries += section.entries.size();
        for (const CatalogEntry& entry : section.entries)
            EXPECT_EQ(entry.item.rarity, section.rarity);
    }
    EXPECT_THAT(titles, ElementsAre("Starter", "Common", "Rare", "Epic", "Legendary", "Secret"));
    // With the rarity check in the loop, equal totals mean that the sections hold as many entries
    // as the catalog and that none sits under the wrong rarity.
    EXPECT_EQ(entries, Catalog::all().size());
    EXPECT_EQ(sections[1].entries[0].item.id, MascotID("shiba"));
    EXPECT_EQ(sections[0].ownedCount(), 1);
}

TEST(ShopCatalogTest, StatusesFromOwnershipBalanceAndConditions)
{
    StoreHarness h;
    ShopState state = stateWithBalance(300);
    state.owned = {MascotID("fox")};
    state.lifetime.metersByMascot["fox"] = 1234;
    Shop& shop = h.make(state);
    // Started before the sections are read, since they show the try-on of that moment. The robot
    // is neither owned nor affordable, which does not stop a try-on or change its status.
    ASSERT_TRUE(shop.startTryOn(MascotID("robot")).ok());
    const auto sections = shop.catalogSections();

    using S = CatalogEntryStatus;
    EXPECT_EQ(entryOf(sections, "cat").status, (S{S::Equipped{}}));
    EXPECT_EQ(entryOf(sections, "fox").status, (S{S::Owned{}}));
    EXPECT_EQ(entryOf(sections, "fox").metersRun, 1234);
    EXPECT_EQ(entryOf(sections, "shiba").status, (S{S::Affordable{250}}));
    // 1000 - 300 = 700 are missing, and 700 / 85 = 8.2 rounds up to 9 days.
    EXPECT_EQ(entryOf(sections, "robot").status, (S{S::Unaffordable{1000, 700, 9}})); // 700 at 85 a day
    EXPECT_TRUE(entryOf(sections, "robot").isTryingOn);
    EXPECT_FALSE(entryOf(sections, "shiba").isTryingOn);

    const CatalogEntry& golden = entryOf(sections, "goldenCat");
    EXPECT_FALSE(golden.isRevealed);
    EXPECT_EQ(golden.status, (S{S::Secret{UnlockProgress{UnlockCondition{UnlockCondition::Streak{30}}, 0, 30}}}));
}

// The stored streak stays at 12 until the next check-in, so showing it as it stands would promise
// progress that today's check-in would lose. Progress is therefore judged by the last check-in
// day, and the best streak of 12 does not stand in for it.
TEST(ShopCatalogTest, StreakProgressShowsZeroWhenTodaysCheckInWouldRestart)
{
    const auto goldenProgress = [](const std::string& lastCheckIn) {
        ShopState state = stateWithBalance(0);
        state.streak.current = 12;
        state.streak.best = 12;
        state.streak.lastCheckInDay = lastCheckIn;
        state.streak.lastSaverDay = "2026-09-29"; // no saver to cover a missed day
        StoreHarness h;
        Shop& shop = h.make(state);
        // Throws if the status is not Secret. The lambda returns the progress by value, so it
        // outlives both the temporary entry and the harness.
        return std::get<CatalogEntryStatus::Secret>(
                   shop.catalogEntry(*Catalog::item(MascotID("goldenCat")), 85).status.value)
            .progress;
    };
    EXPECT_EQ(goldenProgress("2026-09-30").current, 12); // yesterday: the streak goes on
    EXPECT_EQ(goldenProgress("2026-09-27").current, 0); // days missed: today restarts it
    EXPECT_EQ(goldenProgress("2026-09-30").target, 30);
}

TEST(ShopCatalogTest, OwnedSecretMascotIsRevealed)
{
    StoreHarness h;
    ShopState state = stateWithBalance(0);
    state.owned = {MascotID("goldenCat")};
    // The cat is the equipped mascot here, so the secret one shows as Owned rather than Equipped.
    const CatalogEntry entry = h.make(state).catalogEntry(*Catalog::item(MascotID("goldenCat")), 85);
    EXPECT_TRUE(entry.isRevealed);
    EXPECT_EQ(entry.status, (CatalogEntryStatus{CatalogEntryStatus::Owned{}}));
}

TEST(ShopHistoryTest, NewestFirstAndLimited)
{
    std::vector<LedgerEntry> ledger;
    // The entries share one date, so "newest" has to follow their place in the ledger: the last
    // one added comes first.
    for (int i = 1; i <= 20; ++i)
        ledger.push_back(line(i, LedgerReason::goldenFish()));
    StoreHarness h;
    Shop& shop = h.make(withLedger(ledger));
    std::vector<std::int64_t> amounts;
    for (const EarnHistoryItem& item : shop.earnHistory(6))
        amounts.push_back(item.amount);
    EXPECT_THAT(amounts, ElementsAre(20, 19, 18, 17, 16, 15));
    // Zero and negative limits give an empty list, and a limit beyond the ledger gives the 20
    // entries there are.
    EXPECT_TRUE(shop.earnHistory(0).empty());
    EXPECT_EQ(shop.earnHistory(-3).size(), 0u);
    EXPECT_EQ(shop.earnHistory(100).size(), 20u);
    // The newest item carries the sum of the whole ledger: 1 + 2 + ... + 20 = 210.
    EXPECT_EQ(shop.earnHistory(1)[0].balanceAfter, 210);
}

TEST(ShopHistoryTest, TitlesDetailsAndSymbolsByReason)
{
    struct Case {
        LedgerEntry entry;
        std::string kind, title;
        std::optional<std::string> detail;
        std::string symbol;
    };
    // Texts follow the reason and what it carries, such as the streak day or the debug note. The
    // shiba is shown by its catalog name, while "sea dRAGON" gets a title made from the id itself
    // and no detail. A passive entry merged from 7 states its Fish; a single one just says "Active
    // use".
    const std::vector<Case> cases = {
        {line(25, LedgerReason::checkIn(12)), "checkIn", "Daily check-in", "Day 12 streak", "flame.fill"},
        {line(50, LedgerReason::achievement(AchievementID::helloHuman)), "achievement", "Hello, Human", "Achievement",
         "hand.wave.fill"},
        {line(-250, LedgerReason::purchase(MascotID("shiba"))), "purchase", "Adopted Dova", "Dova the Shiba",
         "bag.fill"},
        {line(-9, LedgerReason::purchase(MascotID("sea dRAGON"))), "purchase", "Adopted Sea Dragon", std::nullopt,
         "bag.fill"},
        {line(9, LedgerReason::debug("QA grant")), "debug", "Debug grant", "QA grant", "ladybug.fill"},
        {line(-3, LedgerReason::correction("Fixed")), "correction", "Balance correction", "Fixed",
         "checkmark.seal.fill"},
        {line(100, LedgerReason::welcomeGift()), "welcomeGift", "Welcome gift", "First launch", "gift.fill"},
        {line(1, LedgerReason::passive()), "passive", "Qel-time", "Active use", "pawprint.fill"},
        {line(7, LedgerReason::passive(), 7), "passive", "Qel-time", "7 Fish for active minutes", "pawprint.fill"},
        {line(5, LedgerReason::goldenFish()), "goldenFish", "Golden Fish", "Caught in the header", "fish.fill"},
        {line(80, LedgerReason::carryover()), "carryover", "Earlier history", "Older entries, combined",
         "tray.full.fill"},
    };
    for (const Case& c : cases) {
        const EarnHistoryItem item = Shop::historyItem(c.entry);
        EXPECT_EQ(item.id, c.entry.id);
        EXPECT_EQ(item.amount, c.entry.amount);
        EXPECT_EQ(item.kind, c.kind);
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.detail, c.detail) << c.title;
        EXPECT_EQ(item.symbol, c.symbol) << c.title;
    }
}

TEST(ShopOverviewTest, GathersEveryPart)
{
    StoreHarness h;
    // The 40 are dated yesterday and the 5 today, so the balance is 45 while earnedToday is 5.
    ShopState state = withLedger({line(40, LedgerReason::checkIn(5), 1, 1), line(5, LedgerReason::goldenFish())});
    state.lifetime.metersRun = 21097.5;
    // Kilometres, where the lifetime distance above is in metres. Both are half of a marathon's
    // 42.195 km, hence the fraction of 0.5.
    state.achievementProgress[AchievementID::marathon] = 21.0975;
    state.today.day = "2026-10-01";
    state.today.metersRun = 300;
    Shop& shop = h.make(ShopLoadResult{state, std::nullopt, {ShopNoticeKind{ShopNoticeKind::ClockBehind{}}}});
    const ShopOverview overview = shop.overview();
    EXPECT_EQ(overview.balance, 45);
    EXPECT_EQ(overview.ledgerSum, 45);
    EXPECT_TRUE(overview.ledgerIntact);
    EXPECT_EQ(overview.equipped, MascotID("cat"));
    EXPECT_EQ(overview.ownedCount, 1);
    EXPECT_EQ(overview.earnedToday, 5);
    EXPECT_EQ(overview.distance.todayMeters, 300);
    EXPECT_EQ(overview.distance.lifetimeMeters, 21097.5);
    EXPECT_DOUBLE_EQ(overview.distance.marathonFraction, 0.5);
    EXPECT_EQ(overview.history.size(), 2u);
    EXPECT_EQ(overview.history[0].kind, "goldenFish");
    EXPECT_EQ(overview.achievements.size(), kAchievementCount);
    EXPECT_EQ(overview.catalog, shop.catalogSections());
    // The list holds the ClockBehind from loading, so this does not merely compare two empty
    // lists.
    EXPECT_EQ(overview.notices, shop.notices());
    EXPECT_EQ(overview.streak, shop.economy().checkIn().streakWeek());
    EXPECT_EQ(overview.nextFish, shop.economy().passiveIncome().nextFish());
    // A ClockBehind notice from loading is just a message; the clock's own state is still fine.
    EXPECT_TRUE(overview.clock.isOk());
}

} // namespace shop_read_model_test
} // namespace qelvane
