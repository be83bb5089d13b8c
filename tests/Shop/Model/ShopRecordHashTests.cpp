#include "Shop/Model/Achievement.h"
#include "Shop/Model/LedgerReason.h"
#include "Shop/Model/ShopState.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qelvane {
namespace shop_record_hash_test {

template<typename T>
using Edit = std::pair<const char*, std::function<void(T&)>>;

// `base` and each of its one-field edits are different keys: they hash apart, and a set keyed by them keeps
// them all and finds each again from an equal copy.
template<typename T>
void expectEveryFieldCounts(const T& base, const std::vector<Edit<T>>& edits)
{
    const std::hash<T> hash;
    std::vector<std::pair<std::string, T>> keys{{"base", base}};
    for (const auto& [field, edit] : edits) {
        T changed = base;
        edit(changed);
        EXPECT_NE(changed, base) << field;
        EXPECT_NE(hash(changed), hash(base)) << field;
        keys.emplace_back(field, changed);
    }
    std::set<std::size_t> hashes;
    std::unordered_set<T> set;
    for (const auto& [name, key] : keys) {
        hashes.insert(hash(key));
        EXPECT_TRUE(set.insert(key).second) << name;
    }
    EXPECT_EQ(hashes.size(), keys.size());
    for (const auto& [name, key] : keys) {
        const T twin = key;
        EXPECT_EQ(hash(twin), hash(key)) << name;
        EXPECT_FALSE(set.insert(twin).second) << name;
    }
    EXPECT_EQ(set.size(), keys.size());
}

// Each edit leaves a value equal to `base` (minus zero for zero), so it must hash as `base` does.
template<typename T>
void expectEqualValuesHashAlike(const T& base, const std::vector<Edit<T>>& edits)
{
    const std::hash<T> hash;
    std::unordered_set<T> set{base};
    for (const auto& [field, edit] : edits) {
        T same = base;
        edit(same);
        ASSERT_EQ(same, base) << field;
        EXPECT_EQ(hash(same), hash(base)) << field;
        EXPECT_EQ(set.count(same), 1u) << field;
    }
}

const Date moment = Date::fromUnixSeconds(1790000000);

TEST(ShopRecordHash, StreakStateHashesEveryField)
{
    const StreakState base;
    expectEveryFieldCounts<StreakState>(base, {
        {"lastCheckInDay", [](StreakState& s) { s.lastCheckInDay = "2026-10-01"; }},
        {"current", [](StreakState& s) { s.current = 1; }},
        {"best", [](StreakState& s) { s.best = 1; }},
        {"lastSaverDay", [](StreakState& s) { s.lastSaverDay = "2026-10-01"; }},
        {"checkInDays", [](StreakState& s) { s.checkInDays = {"2026-10-01"}; }},
        {"savedDays", [](StreakState& s) { s.savedDays = {"2026-10-01"}; }},
        {"totalCheckIns", [](StreakState& s) { s.totalCheckIns = 1; }},
        {"day lists in another order", [](StreakState& s) { s.checkInDays = {"2026-10-02", "2026-10-01"}; }},
    });
}

TEST(ShopRecordHash, DailyCountersHashEveryField)
{
    const DailyCounters base;
    expectEveryFieldCounts<DailyCounters>(base, {
        {"day", [](DailyCounters& d) { d.day = "2026-10-01"; }},
        {"passiveFish", [](DailyCounters& d) { d.passiveFish = 1; }},
        {"activeSeconds", [](DailyCounters& d) { d.activeSeconds = 1; }},
        {"passiveProgress", [](DailyCounters& d) { d.passiveProgress = 1; }},
        {"goldenFishCaught", [](DailyCounters& d) { d.goldenFishCaught = 1; }},
        {"goldenFishSpawned", [](DailyCounters& d) { d.goldenFishSpawned = 1; }},
        {"metersRun", [](DailyCounters& d) { d.metersRun = 1; }},
        {"secondsAsleep", [](DailyCounters& d) { d.secondsAsleep = 1; }},
        {"panelOpenSeconds", [](DailyCounters& d) { d.panelOpenSeconds = 1; }},
        {"panicMoments", [](DailyCounters& d) { d.panicMoments = 1; }},
        {"peakCPU", [](DailyCounters& d) { d.peakCPU = 0.5; }},
        {"peakCPUAt", [](DailyCounters& d) { d.peakCPUAt = moment; }},
        {"peakCPUProcess", [](DailyCounters& d) { d.peakCPUProcess = "make"; }},
        // Zero is a reading, not the absence of one.
        {"hottestC", [](DailyCounters& d) { d.hottestC = 0; }},
        {"hottestAt", [](DailyCounters& d) { d.hottestAt = moment; }},
    });
    expectEqualValuesHashAlike<DailyCounters>(base, {
        {"activeSeconds", [](DailyCounters& d) { d.activeSeconds = -0.0; }},
        {"peakCPU", [](DailyCounters& d) { d.peakCPU = -0.0; }},
    });
    DailyCounters zeroHottest;
    zeroHottest.hottestC = 0;
    expectEqualValuesHashAlike<DailyCounters>(zeroHottest, {{"hottestC", [](DailyCounters& d) { d.hottestC = -0.0; }}});
}

TEST(ShopRecordHash, LifetimeStatsHashEveryField)
{
    const LifetimeStats base;
    expectEveryFieldCounts<LifetimeStats>(base, {
        {"metersRun", [](LifetimeStats& l) { l.metersRun = 1; }},
        {"metersByMascot", [](LifetimeStats& l) { l.metersByMascot = {{"cat", 1}}; }},
        {"metersByMascot key", [](LifetimeStats& l) { l.metersByMascot = {{"fox", 0}}; }},
        {"panelOpens", [](LifetimeStats& l) { l.panelOpens = 1; }},
        {"pets", [](LifetimeStats& l) { l.pets = 1; }},
        {"processesQuit", [](LifetimeStats& l) { l.processesQuit = 1; }},
        {"goldenFishCaught", [](LifetimeStats& l) { l.goldenFishCaught = 1; }},
        {"goldenFishMissed", [](LifetimeStats& l) { l.goldenFishMissed = 1; }},
        {"bytesDownloaded", [](LifetimeStats& l) { l.bytesDownloaded = 1; }},
        {"secondsAsleep", [](LifetimeStats& l) { l.secondsAsleep = 1; }},
        {"activeSeconds", [](LifetimeStats& l) { l.activeSeconds = 1; }},
        {"panicMoments", [](LifetimeStats& l) { l.panicMoments = 1; }},
        {"overheatMoments", [](LifetimeStats& l) { l.overheatMoments = 1; }},
        {"fishEarned", [](LifetimeStats& l) { l.fishEarned = 1; }},
        {"fishSpent", [](LifetimeStats& l) { l.fishSpent = 1; }},
    });
    LifetimeStats ran;
    ran.metersByMascot = {{"cat", 0}};
    expectEqualValuesHashAlike<LifetimeStats>(ran, {
        {"metersRun", [](LifetimeStats& l) { l.metersRun = -0.0; }},
        {"metersByMascot", [](LifetimeStats& l) { l.metersByMascot["cat"] = -0.0; }},
    });
}

TEST(ShopRecordHash, ClockAnchorHashesEveryField)
{
    const ClockAnchor base{moment, 5'000'000'000, "boot-1"};
    expectEveryFieldCounts<ClockAnchor>(base, {
        {"wall", [](ClockAnchor& c) { c.wall = moment.addingSeconds(1); }},
        {"monotonicNanos", [](ClockAnchor& c) { c.monotonicNanos += 1; }},
        {"bootSession", [](ClockAnchor& c) { c.bootSession = "boot-2"; }},
    });
    expectEqualValuesHashAlike<ClockAnchor>(ClockAnchor{}, {
        {"wall", [](ClockAnchor& c) { c.wall = Date::fromSecondsSinceReferenceDate(-0.0); }},
    });
}

TEST(ShopRecordHash, GoldenFishStateHashesEveryField)
{
    const GoldenFishState base;
    expectEveryFieldCounts<GoldenFishState>(base, {
        {"bankedOpenSeconds", [](GoldenFishState& g) { g.bankedOpenSeconds = 1; }},
        {"threshold", [](GoldenFishState& g) { g.threshold = 181; }},
        {"rngState", [](GoldenFishState& g) { g.rngState += 1; }},
        {"nextSpawnID", [](GoldenFishState& g) { g.nextSpawnID = 2; }},
    });
    expectEqualValuesHashAlike<GoldenFishState>(base, {
        {"bankedOpenSeconds", [](GoldenFishState& g) { g.bankedOpenSeconds = -0.0; }},
    });
}

TEST(ShopRecordHash, LedgerReasonsHashByCaseAndPayload)
{
    const LedgerReason base = LedgerReason::checkIn(1);
    expectEveryFieldCounts<LedgerReason>(base, {
        {"streak day", [](LedgerReason& r) { r = LedgerReason::checkIn(2); }},
        {"welcomeGift", [](LedgerReason& r) { r = LedgerReason::welcomeGift(); }},
        {"passive", [](LedgerReason& r) { r = LedgerReason::passive(); }},
        {"goldenFish", [](LedgerReason& r) { r = LedgerReason::goldenFish(); }},
        {"achievement", [](LedgerReason& r) { r = LedgerReason::achievement(AchievementID::helloHuman); }},
        {"another achievement", [](LedgerReason& r) { r = LedgerReason::achievement(AchievementID::catNap); }},
        {"purchase", [](LedgerReason& r) { r = LedgerReason::purchase(MascotID{"fox"}); }},
        {"another purchase", [](LedgerReason& r) { r = LedgerReason::purchase(MascotID{"shiba"}); }},
        {"debug", [](LedgerReason& r) { r = LedgerReason::debug("qa soak"); }},
        {"another debug", [](LedgerReason& r) { r = LedgerReason::debug("qa grant"); }},
        {"correction with the debug text", [](LedgerReason& r) { r = LedgerReason::correction("qa soak"); }},
        {"carryover", [](LedgerReason& r) { r = LedgerReason::carryover(); }},
    });
}

TEST(ShopRecordHash, AchievementRowsHashEveryField)
{
    const Achievement base = Achievement::definition(AchievementID::curiousPaws);
    expectEveryFieldCounts<Achievement>(base, {
        {"id", [](Achievement& a) { a.id = AchievementID::goodKitty; }},
        {"title", [](Achievement& a) { a.title = "Curious Paw"; }},
        {"detail", [](Achievement& a) { a.detail = "Open the panel 26 times"; }},
        {"reward", [](Achievement& a) { a.reward = 26; }},
        {"goal", [](Achievement& a) { a.goal = 25.5; }},
        {"unit", [](Achievement& a) { a.unit = std::nullopt; }},
        {"symbol", [](Achievement& a) { a.symbol = "pawprint"; }},
    });
    Achievement noGoal = base;
    noGoal.goal = 0;
    expectEqualValuesHashAlike<Achievement>(noGoal, {{"goal", [](Achievement& a) { a.goal = -0.0; }}});

    // The table's fourteen rows are fourteen keys.
    const std::unordered_set<Achievement> rows(Achievement::all().begin(), Achievement::all().end());
    EXPECT_EQ(rows.size(), Achievement::all().size());
    for (const Achievement& row : Achievement::all())
        EXPECT_EQ(rows.count(Achievement::definition(row.id)), 1u) << rawValue(row.id);
}

} // namespace shop_record_hash_test
} // namespace qelvane
