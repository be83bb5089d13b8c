/*
 * Checks the JSON form of the shop's read models through its structure and round trips: which keys
 * appear, how cases with payloads are nested, and what the readers accept or refuse. A helper
 * drives a store until its overview has something in each part, and that overview is written,
 * parsed from text and read back. Smaller tests build single records by hand, then remove or alter
 * one key at a time to show where reading is strict and where it is lenient.
 */
#include "StoreHarness.h"

#include "Shop/State/CatalogReadModelJSON.h"
#include "Shop/State/EarnReadModelJSON.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qelvane {
namespace read_model_json_test {

using ::testing::ElementsAre;
using testing::stateWithBalance;
using testing::StoreHarness;
using json = nlohmann::json;
using namespace std::chrono_literals;
namespace E = EarnReadModelJSON;
namespace C = CatalogReadModelJSON;

// Expected both when two known cases stand side by side and when the only key is unknown, for
// catalog statuses as well as clock statuses.
const std::string kWrongKeyCount = "Invalid number of keys found, expected one.";

// Keys come out in the object's own order. nlohmann's default object sorts them by name, which
// lets a test list them alphabetically.
std::vector<std::string> keysOf(const json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// A store with something in every part of the overview: a swimming golden fish, an unlocked achievement,
// a locked and a secret mascot, an optional-free streak card and two notices.
ShopOverview busyOverview(StoreHarness& h)
{
    ShopState state = stateWithBalance(300);
    state.goldenFish.threshold = 3;
    state.owned = {MascotID("fox")};
    Shop& shop = h.make(ShopLoadResult{state,
                                       std::nullopt,
                                       {ShopNoticeKind{ShopNoticeKind::RestoredFromBackup{"shop.old.json"}},
                                        ShopNoticeKind{ShopNoticeKind::LedgerRepaired{-2}}}});
    shop.start(); // gift and "Hello, Human"
    shop.economy().handle(AppEvent::panelOpened());
    h.loop.advanceBy(3s);
    // Failures are reported with EXPECT here because the ASSERT macros return without a value,
    // which a function returning ShopOverview cannot do.
    EXPECT_TRUE(shop.economy().goldenFish().active());
    EXPECT_TRUE(shop.startTryOn(MascotID("robot")).ok());
    return shop.overview();
}

TEST(ReadModelJSONTest, OverviewHasItsFifteenKeysAndReadsBackEqual)
{
    StoreHarness h;
    const ShopOverview overview = busyOverview(h);
    const json written = C::write(overview);
    // The match is exact apart from order: a missing key fails, and so does an additional one.
    EXPECT_THAT(keysOf(written),
                ::testing::UnorderedElementsAre("balance", "ledgerSum", "ledgerIntact", "equipped", "ownedCount",
                                                "earnedToday", "nextFish", "streak", "goldenFish", "distance", "clock",
                                                "history", "achievements", "catalog", "notices"));
    // Goes through dump and parse so that the reader sees what real text yields, not the in-memory
    // object.
    const auto read = C::readShopOverview(json::parse(written.dump()));
    ASSERT_TRUE(read.ok()) << read.error().message;
    // Dates are written in whole seconds (the fish's swim ends 4.2 s after its spawn), so compare as written.
    EXPECT_EQ(C::write(read.value()), written);
    // Checked before the fish is replaced below, since the replacement would hide a fish lost in
    // reading.
    EXPECT_TRUE(read.value().goldenFish.active);
    ShopOverview withoutFish = read.value();
    // Only the active fish is swapped for the one in memory, because its end time lost its
    // fraction. All other fields must then be equal without allowance.
    withoutFish.goldenFish.active = overview.goldenFish.active;
    EXPECT_EQ(withoutFish, overview);
}

TEST(ReadModelJSONTest, EntryStatusesAsOneKeyObjects)
{
    using S = CatalogEntryStatus;
    const UnlockProgress progress{UnlockCondition{UnlockCondition::Streak{30}}, 12, 30};
    EXPECT_EQ(C::write(S{S::Equipped{}}), json::parse(R"({"equipped":{}})"));
    EXPECT_EQ(C::write(S{S::Affordable{250}}), json::parse(R"({"affordable":{"price":250}})"));
    EXPECT_EQ(C::write(S{S::Unaffordable{2000, 1500, 9}}),
              json::parse(R"({"unaffordable":{"price":2000,"missing":1500,"estimatedDays":9}})"));
    // The unnamed payload sits under the key "_0". Comparing parsed JSON treats 12 and 12.0 as
    // equal, so this checks structure and values but not number formatting.
    EXPECT_EQ(C::write(S{S::Locked{progress}}),
              json::parse(R"({"locked":{"_0":{"condition":{"streak":{"days":30}},"current":12.0,"target":30.0}}})"));
    const auto secret = C::readCatalogEntryStatus(C::write(S{S::Secret{progress}}));
    ASSERT_TRUE(secret.ok());
    EXPECT_EQ(secret.value(), (S{S::Secret{progress}}));

    // The first text has two known cases, the second has none. Both are refused with the same
    // message.
    for (const char* bad : {R"({"owned":{},"equipped":{}})", R"({"sold":{}})"}) {
        const auto read = C::readCatalogEntryStatus(json::parse(bad));
        ASSERT_FALSE(read.ok()) << bad;
        EXPECT_EQ(read.error().message, kWrongKeyCount) << bad;
    }
    // The case key is valid here, but the payload lacks estimatedDays, and a missing number is an
    // error rather than 0.
    EXPECT_FALSE(C::readCatalogEntryStatus(json::parse(R"({"unaffordable":{"price":5,"missing":2}})")).ok());
}

TEST(ReadModelJSONTest, ClockStatusCases)
{
    const ClockStatus behind = ClockStatus::behind(testing::kStoreStart);
    EXPECT_EQ(E::write(behind), json::parse(R"({"behind":{"until":"2026-10-01T09:00:00Z"}})"));
    EXPECT_EQ(E::readClockStatus(E::write(behind)).value(), behind);
    EXPECT_EQ(E::write(ClockStatus::jumpedForward()), json::parse(R"({"jumpedForward":{}})"));
    // An unknown key next to a known one is ignored, so "later" does not count towards the one key
    // expected.
    EXPECT_EQ(E::readClockStatus(json::parse(R"({"ok":{},"later":1})")).value(), ClockStatus::ok());
    for (const char* bad : {R"({"ok":{},"jumpedForward":{}})", R"({"sideways":{}})"}) {
        const auto read = E::readClockStatus(json::parse(bad));
        ASSERT_FALSE(read.ok()) << bad;
        EXPECT_EQ(read.error().message, kWrongKeyCount);
    }
}

TEST(ReadModelJSONTest, AbsentOptionalsWriteNoKeyAndReadBackFromMissingOrNull)
{
    StreakWeek week;
    // One dot with a day and one without, so both forms of the optional are written in the same
    // array.
    week.dots = {StreakDot{1, 1, 10, StreakDot::State::available, true, "2026-10-01"},
                 StreakDot{2, 2, 15, StreakDot::State::upcoming, false, std::nullopt}};
    const json written = E::write(week);
    EXPECT_FALSE(written.contains("collectReward"));
    EXPECT_FALSE(written["dots"][1].contains("day"));
    EXPECT_EQ(written["dots"][0]["state"], "available");
    EXPECT_EQ(E::readStreakWeek(written).value(), week);
    json withNull = written;
    // An explicit null must read the same as the absent key.
    withNull["collectReward"] = nullptr;
    EXPECT_EQ(E::readStreakWeek(withNull).value(), week);

    // The two empty optionals belong to the two keys that must be absent below. Reading them back
    // has to give empty optionals again, not zeros.
    const GoldenFishStatus status{std::nullopt, 1, 3, 2, 9, std::nullopt, true};
    EXPECT_FALSE(E::write(status).contains("active"));
    EXPECT_FALSE(E::write(status).contains("openSecondsUntilNext"));
    EXPECT_EQ(E::readGoldenFishStatus(E::write(status)).value(), status);
}

TEST(ReadModelJSONTest, StrictReadingOfRequiredKeysAndTypes)
{
    // A valid dot to start from. Each variant below copies it and changes one thing, so a refusal
    // has one possible cause.
    const json dot = E::write(StreakDot{1, 1, 10, StreakDot::State::collected, false, std::nullopt});
    json missing = dot;
    missing.erase("reward");
    EXPECT_EQ(E::readStreakDot(missing).error().message, "No value associated with key \"reward\".");
    json wrongType = dot;
    // The number 1 is not taken as true.
    wrongType["isToday"] = 1;
    EXPECT_FALSE(E::readStreakDot(wrongType).ok());
    json unknownState = dot;
    unknownState["state"] = "lost";
    EXPECT_FALSE(E::readStreakDot(unknownState).ok());
    // Unknown keys are tolerated, unlike unknown state words, so a text with additional fields can
    // still be read.
    json extra = dot;
    extra["future"] = true;
    EXPECT_TRUE(E::readStreakDot(extra).ok());
}

TEST(ReadModelJSONTest, HistoryItemsAndTryOnsReadBack)
{
    LedgerEntry entry{Uuid::random(), testing::kStoreStart, -250, LedgerReason::purchase(MascotID("shiba")), 50, 1};
    const EarnHistoryItem item = Shop::historyItem(entry);
    const json written = E::write(item);
    // 32 hexadecimal digits and 4 hyphens make 36 characters.
    EXPECT_EQ(written["id"].get<std::string>().size(), 36u);
    for (char c : written["id"].get<std::string>())
        EXPECT_FALSE(c >= 'a' && c <= 'f') << "identifiers are upper case";
    // Full equality works here because the entry's date falls on a whole second, so writing it
    // loses nothing.
    EXPECT_EQ(E::readEarnHistoryItem(written).value(), item);

    const TryOnSession session{MascotID("fox"), testing::kStoreStart, testing::kStoreStart.addingSeconds(30)};
    // ElementsAre also checks order, which holds because the object keeps its keys sorted.
    EXPECT_THAT(keysOf(C::write(session)), ElementsAre("endsAt", "id", "startedAt"));
    EXPECT_EQ(C::readTryOnSession(C::write(session)).value(), session);
}

} // namespace read_model_json_test
} // namespace qelvane
