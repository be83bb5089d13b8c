/*
 * Compares the exact JSON text of the earn and catalog read models with stored expectations. One
 * test feeds odd inputs through a table of named readers and compares the rewritten record or the
 * error. Another builds a busy shop overview, fixes its random identifiers, and checks its text
 * both when written and after reading it back. The last one covers numbers that JSON cannot
 * express.
 */
#include "StoreHarness.h"

#include "Shop/State/CatalogReadModelJSON.h"
#include "Shop/State/EarnReadModelJSON.h"
#include "Support/GoldenPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

// Pins the bytes the read models' JSON writes and what their readers make of odd input, so a change to how
// the records are described cannot change either unseen.
namespace qelvane {
namespace read_model_json_bytes_test {

using testing::stateWithBalance;
using testing::StoreHarness;
using json = nlohmann::json;
using namespace std::chrono_literals;
namespace E = EarnReadModelJSON;
namespace C = CatalogReadModelJSON;

// What a reader made of a text: the record written again, or the error (marked when it is unknown content).
template<typename T>
std::string outcome(const ReadResult<T>& read)
{
    // The value may be used only after this check. The prefix keeps the two kinds of error apart
    // in the expected texts.
    if (!read.ok())
        return std::string(read.error().unknownContent ? "unknown: " : "error: ") + read.error().message;
    if constexpr (std::is_same_v<T, StreakDot::State>)
        return E::write(read.value()).dump();
    else if constexpr (requires { E::write(read.value()); })
        return E::write(read.value()).dump();
    else
        return C::write(read.value()).dump();
}

using Read = std::function<std::string(const json&)>;

// Built once, on first use. Lookups go through at(), so a case naming an unlisted reader throws
// instead of passing unnoticed.
const std::map<std::string, Read>& readers()
{
    static const std::map<std::string, Read> table{
        {"nextFish", [](const json& j) { return outcome(E::readNextFishProgress(j)); }},
        {"dotState", [](const json& j) { return outcome(E::readStreakDotState(j)); }},
        {"dot", [](const json& j) { return outcome(E::readStreakDot(j)); }},
        {"week", [](const json& j) { return outcome(E::readStreakWeek(j)); }},
        {"history", [](const json& j) { return outcome(E::readEarnHistoryItem(j)); }},
        {"achievement", [](const json& j) { return outcome(E::readAchievementProgress(j)); }},
        {"spawn", [](const json& j) { return outcome(E::readGoldenFishSpawn(j)); }},
        {"golden", [](const json& j) { return outcome(E::readGoldenFishStatus(j)); }},
        {"clock", [](const json& j) { return outcome(E::readClockStatus(j)); }},
        {"distance", [](const json& j) { return outcome(E::readDistanceStats(j)); }},
        {"unlock", [](const json& j) { return outcome(C::readUnlockProgress(j)); }},
        {"status", [](const json& j) { return outcome(C::readCatalogEntryStatus(j)); }},
        {"entry", [](const json& j) { return outcome(C::readCatalogEntry(j)); }},
        {"section", [](const json& j) { return outcome(C::readCatalogSection(j)); }},
        {"tryOn", [](const json& j) { return outcome(C::readTryOnSession(j)); }},
        {"overview", [](const json& j) { return outcome(C::readShopOverview(j)); }},
    };
    return table;
}

// Declared ahead of the include below, and in the same namespace, so that the included text can
// use it.
struct Case {
    const char* reader;
    const char* input;
    const char* expected;
};

#include "ReadModelJSONBytesCases.inc"

TEST(ReadModelJSONBytesTest, OddInputsReadAsBefore)
{
    int n = 0;
    for (const Case& c : kCases) {
        // json::parse throws on malformed text, so an input must be valid JSON and odd only in its
        // content.
        const std::string got = readers().at(c.reader)(json::parse(c.input));
        // Numbering starts at 0 and follows the order of kCases, so inserting a case renames those
        // after it.
        test::printGolden("case" + std::to_string(n++), got);
        EXPECT_EQ(got, c.expected) << c.reader << " " << c.input;
    }
}

// The busy overview with its random ledger identifiers replaced by fixed ones.
std::string busyOverviewText()
{
    StoreHarness h;
    ShopState state = stateWithBalance(300);
    // A threshold of 3, together with the opened panel and the three seconds of loop time below,
    // lets a golden fish appear in the overview.
    state.goldenFish.threshold = 3;
    state.owned = {MascotID("fox")};
    Shop& shop = h.make(ShopLoadResult{state,
                                       std::nullopt,
                                       {ShopNoticeKind{ShopNoticeKind::RestoredFromBackup{"shop.old.json"}},
                                        ShopNoticeKind{ShopNoticeKind::LedgerRepaired{-2}}}});
    shop.start();
    shop.economy().handle(AppEvent::panelOpened());
    h.loop.advanceBy(3s);
    EXPECT_TRUE(shop.startTryOn(MascotID("robot")).ok());
    ShopOverview overview = shop.overview();
    int n = 0;
    // The counter becomes the last digit of the identifier, so this holds for at most ten items, 0
    // to 9. An eleventh would make the text one character too long for a UUID.
    for (EarnHistoryItem& item : overview.history)
        item.id = *Uuid::fromText("00000000-0000-4000-8000-00000000000" + std::to_string(n++));
    return C::write(overview).dump();
}

TEST(ReadModelJSONBytesTest, TheBusyOverviewWritesTheSameBytesAndReadsBackToThem)
{
    const std::string written = busyOverviewText();
    test::printGolden("kBusyOverview", written);
    // Compares text, not parsed JSON, so key order and number formatting count too.
    EXPECT_EQ(written, kBusyOverview);
    // Reading and writing again must lose nothing: a field the reader dropped would be missing
    // from the second text.
    EXPECT_EQ(readers().at("overview")(json::parse(kBusyOverview)), kBusyOverview);
}

TEST(ReadModelJSONBytesTest, NonFiniteNumbersAreWrittenClamped)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    NextFishProgress progress;
    progress.fraction = nan;
    progress.secondsRemaining = inf;
    progress.multiplier = -inf;
    GoldenFishStatus status;
    status.openSecondsUntilNext = nan;
    // Puts an infinity and a NaN into the nested spawn, so clamping must reach inner records as
    // well as the outer status.
    status.active = GoldenFishSpawn{4, Date(), Date(), inf, false, nan, 3};
    AchievementProgress achievement;
    achievement.current = nan;
    // A finite time with a fraction, which pins what becomes of the .75 in the written date.
    achievement.unlockedAt = Date::fromUnixSeconds(1.75);
    const std::vector<std::string> got{E::write(progress).dump(), E::write(status).dump(),
                                       E::write(DistanceStats{nan, inf, -inf}).dump(), E::write(achievement).dump(),
                                       C::write(UnlockProgress{UnlockCondition{UnlockCondition::Streak{3}}, nan, inf})
                                           .dump()};
    test::printGolden("kNonFinite", got);
    EXPECT_EQ(got, kNonFinite);
}

} // namespace read_model_json_bytes_test
} // namespace qelvane
