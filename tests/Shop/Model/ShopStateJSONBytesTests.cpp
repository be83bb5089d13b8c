#include "Core/Util/ISO8601.h"
#include "Shop/Model/ShopStateJSON.h"
#include "Support/GoldenPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Pins the save file's bytes and what its reader makes of damaged or hand-edited files, so a change to how
// the records are described cannot change either unseen.
namespace qelvane {
namespace {

using nlohmann::json;

struct Case {
    const char* input;
    const char* expected;
};

#include "ShopStateJSONBytesCases.inc"

std::string outcome(const json& input)
{
    const auto read = ShopStateJSON::read(input);
    if (!read.ok())
        return std::string(read.error().unknownContent ? "unknown: " : "error: ") + read.error().message;
    return ShopStateJSON::write(read.value()).dump();
}

TEST(ShopStateJSONBytes, OddFilesReadAsBefore)
{
    int n = 0;
    for (const Case& c : kCases) {
        const std::string got = outcome(json::parse(c.input));
        test::printGolden("case" + std::to_string(n++), got);
        EXPECT_EQ(got, c.expected) << c.input;
    }
}

TEST(ShopStateJSONBytes, EveryFieldWritesTheSameBytes)
{
    const Date day = *ISO8601::parseWholeSeconds("2026-10-01T09:00:00Z");
    ShopState state;
    state.balance = 40;
    state.ledger = {LedgerEntry{*Uuid::fromText("0A1B2C3D-0000-4000-8000-ABCDEFABCDE1"), day, 50,
                                LedgerReason::achievement(AchievementID::helloHuman), 50, 1},
                    LedgerEntry{*Uuid::fromText("0A1B2C3D-0000-4000-8000-ABCDEFABCDE2"), day.addingSeconds(0.75), -10,
                                LedgerReason::debug("x/y"), 40, 2}};
    state.owned = {MascotID{"cat"}, MascotID{"fox"}};
    state.equipped = MascotID{"fox"};
    state.achievementProgress = {{AchievementID::marathon, 1.25}, {AchievementID::helloHuman, 1}};
    state.unlockedAchievements = {{AchievementID::helloHuman, day}};
    state.streak = {"2026-10-01", 2, 5, "2026-09-30", {"2026-09-29", "2026-10-01"}, {"2026-09-30"}, 9};
    state.today.day = "2026-10-01";
    state.today.activeSeconds = 0.1;
    state.today.peakCPU = 0.97;
    state.today.peakCPUAt = day;
    state.today.peakCPUProcess = "make \"all\"\t\xc3\xa9";
    state.today.hottestC = 88.5;
    state.today.hottestAt = day.addingSeconds(59.9);
    state.today.metersRun = std::nan("");
    state.lifetime.metersByMascot = {{"fox", 1e-9}, {"cat", 123456.789}};
    state.lifetime.bytesDownloaded = 1.5e12;
    state.lifetime.activeSeconds = -std::numeric_limits<double>::infinity();
    state.welcomeGiftGranted = true;
    state.lastSeen = day;
    state.clockAnchor = ClockAnchor{day, 1ULL << 63, "boot-1"};
    state.goldenFish = {12.5, std::numeric_limits<double>::infinity(), 0xFFFFFFFFFFFFFFFFULL, 7};
    state.createdAt = day;
    const std::vector<std::string> got{ShopStateJSON::write(state).dump(), ShopStateJSON::write(ShopState()).dump()};
    test::printGolden("kStates", got);
    EXPECT_EQ(got, kStates);
}

} // namespace
} // namespace qelvane
